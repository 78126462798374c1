#pragma once

#include "marco/lanzar.h"
#include "models/ahorro.h"
#include "modulos/ahorros/cinta/vista_cinta.h"
#include "modulos/cintas_saldo/cinta_saldo_controller.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Lo que las cintas de saldo dan igual a la vista: el estado de carga y de permisos, los
// subgrupos con sus renglones y subtotales, las acciones de la barra y el final del menú
// «Más». Cada cinta pone sus textos, sus cabeceras y las acciones de sus renglones.
namespace nuvra {

// Un renglón en la vista: su concepto, la línea con `origen`, la fuente, la fecha y quién lo
// capturó, el monto y el comprobante (que abre `controlador`). `fuenteConAhorro` nombra la
// fuente "Ahorro" completa.
inline ElementoVistaCinta elementoRenglonCinta(const RenglonMovimiento& r, const QString& origen,
                                               bool fuenteConAhorro, bool ultimo,
                                               CintaSaldoControllerBase* controlador) {
    ElementoVistaCinta f;
    f.tipo = ElementoVistaCinta::Tipo::renglon;
    f.titulo = conceptoVisibleCinta(r.concepto, r.textoCaptura);
    if (f.titulo.isEmpty()) f.titulo = QStringLiteral("(sin concepto)");
    QStringList partes;
    if (!origen.isEmpty()) partes << origen;
    if (r.fuente) partes << etiquetaFuenteAhorro(*r.fuente, fuenteConAhorro);
    if (const QString d = fechaRenglonCinta(r.creadoEn); !d.isEmpty()) partes << d;
    if (!r.nombreUsuario.trimmed().isEmpty()) partes << r.nombreUsuario;
    f.subtitulo = partes.join(QStringLiteral(u" · "));
    f.monto = r.monto;
    f.ultimo = ultimo;
    f.comprobante = r.comprobante;
    if (r.comprobante)
        f.abrirComprobante = [controlador, comp = *r.comprobante] { controlador->abrirComprobante(comp); };
    return f;
}

// `C`: el controlador de la cinta (un `CintaSaldoController`).
template <class C> class AdaptadorCintaSaldo : public AdaptadorVistaCinta {
public:
    using Grupo = typename C::Grupo;
    using Renglon = typename C::Renglon;

    TextoEditable& campoCaptura() override { return c_.campoCaptura; }
    QObject* controlador() override { return &c_; }

    void elegirGrupo(std::optional<QString> nombre) override { c_.grupoSeleccionado = std::move(nombre); }
    void agregar() override { lanzar(c_.agregarRenglon(), origen_); }
    void cargar() override { lanzar(c_.cargar(), origen_); }
    void nuevoSubgrupo() override { lanzar(c_.nuevoSubgrupo(), origen_); }
    void regresar() override { c_.regresar(); }

protected:
    // `origen`: de dónde se dicen lanzadas las acciones.
    AdaptadorCintaSaldo(C& c, QString origen)
        : c_(c)
        , origen_(std::move(origen)) {}

    // Lo que cada cinta dice de sus subgrupos y renglones.
    virtual QString origenRenglon_(const Renglon& r) const = 0;
    virtual bool fuenteConAhorro_() const = 0;
    // Completa la cabecera de un subgrupo (su línea, su marca, sus acciones).
    virtual void completarCabecera_(ElementoVistaCinta& cabecera, const Grupo& g, bool mutar) const = 0;
    // Pone el menú y el toque de un renglón.
    virtual void completarRenglon_(ElementoVistaCinta& fila, const Renglon& r, bool mutar) const = 0;

    // Lo de carga y permisos.
    EstadoVistaCinta estadoBase_() const {
        EstadoVistaCinta e;
        e.hayCinta = c_.cinta.value().has_value();
        e.cargando = c_.cargando.value();
        e.ocupado = c_.ocupado.value();
        e.puedeMutar = c_.puedeMutar();
        return e;
    }

    // Agrega los subgrupos visibles, cada uno con su cabecera, sus renglones y su subtotal;
    // si al final no hay nada en la lista, el elemento vacío con `textoVacio`.
    void agregarGrupos_(QList<ElementoVistaCinta>& salida, const QString& textoVacio) const {
        const bool mutar = c_.puedeMutar();
        for (const Grupo& g : c_.gruposVisibles()) {
            ElementoVistaCinta cab;
            cab.tipo = ElementoVistaCinta::Tipo::cabecera;
            cab.titulo = g.nombreGrupo;
            completarCabecera_(cab, g, mutar);
            salida << cab;
            for (int i = 0; i < g.renglones.size(); ++i) {
                const Renglon& r = g.renglones[i];
                ElementoVistaCinta f = elementoRenglonCinta(r, origenRenglon_(r), fuenteConAhorro_(),
                                                            i == g.renglones.size() - 1, &c_);
                completarRenglon_(f, r, mutar);
                salida << f;
            }
            ElementoVistaCinta sub;
            sub.tipo = ElementoVistaCinta::Tipo::subtotal;
            sub.titulo = QStringLiteral("Subtotal");
            sub.monto = g.total;
            salida << sub;
        }
        if (salida.isEmpty()) {
            ElementoVistaCinta v;
            v.tipo = ElementoVistaCinta::Tipo::vacio;
            v.titulo = textoVacio;
            salida << v;
        }
    }

    // Las entradas con que termina «Más»: copiar, compartir y refrescar.
    QList<EntradaMenuCinta> menuFinal_() const {
        C* c = &c_;
        const QString origen = origen_;
        return {EntradaMenuCinta{QStringLiteral("Copiar cinta"), [c] { c->copiar(); }},
                EntradaMenuCinta{QStringLiteral("Enviar por WhatsApp"),
                                 [c, origen] { lanzar(c->compartirWhatsApp(), origen); }},
                EntradaMenuCinta{QStringLiteral("Refrescar"), [c, origen] { lanzar(c->cargar(), origen); }}};
    }

    C& c_;
    const QString origen_;
};

} // namespace nuvra
