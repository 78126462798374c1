#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/barra_meta_ahorro.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

namespace nuvra {

namespace {

const QString kOrigenCintaAhorro = QStringLiteral("Ahorros");

class AdaptadorCintaAhorro : public AdaptadorVistaCinta {
public:
    explicit AdaptadorCintaAhorro(AhorrosCintaController& c)
        : c_(c) {}

    TipoVistaCinta tipo() const override { return TipoVistaCinta::ahorro; }
    TextoEditable& campoCaptura() override { return c_.campoCaptura; }
    QObject* controlador() override { return &c_; }

    EstadoVistaCinta estado() const override {
        EstadoVistaCinta e;
        const std::optional<CintaAhorro> cinta = c_.cinta.value();
        e.hayCinta = cinta.has_value();
        e.cargando = c_.cargando.value();
        e.ocupado = c_.ocupado.value();
        e.puedeMutar = c_.puedeMutar();
        const std::optional<QString> sel = c_.grupoSeleccionado.value();
        e.fuenteCaptura = c_.fuenteCaptura.value();
        e.etiquetaFuente = etiquetaFuenteCapturaAhorro(c_.textoCapturaActual.value());
        e.destinoCaptura = grupoDestinoCapturaAhorro(sel, c_.gruposCaptura());
        if (!cinta) return e;
        const CuentaAhorro& cuenta = cinta->cuenta;
        e.iconoEncabezado = cuenta.privada ? QStringLiteral("lock") : QStringLiteral("savings");
        e.tituloEncabezado = cuenta.nombre;
        QStringList partes;
        if (cuenta.privada) partes << QStringLiteral("Privado");
        if (!cuenta.nombreDueno.trimmed().isEmpty()) partes << cuenta.nombreDueno;
        if (const auto rec = cuenta.descripcionRecordatorio()) {
            QString t = QStringLiteral("Recordatorio: ") + *rec;
            if (cuenta.recordatorioMonto)
                t += QStringLiteral(" (") + formatoMoneda(*cuenta.recordatorioMonto) + QStringLiteral(")");
            partes << t;
        }
        if (!cuenta.notas.trimmed().isEmpty()) partes << cuenta.notas;
        e.subtituloEncabezado = partes.join(QStringLiteral(u" · "));
        if (tieneMetaAhorro(cuenta)) e.meta = cuenta;
        for (const GrupoAhorro& g : cinta->grupos)
            e.chips << ChipVistaCinta{
                g.nombreGrupo, g.total, sel == std::optional<QString>(g.nombreGrupo), {}};
        e.etiquetaSaldo = QStringLiteral("Ahorrado ") + formatoMoneda(cuenta.saldo);
        if (e.puedeMutar) {
            AhorrosCintaController* c = &c_;
            e.botonesSaldo << BotonSaldoCinta{QStringLiteral("retirar"),
                                              QStringLiteral("Retirar"),
                                              QStringLiteral("arrow_upward"),
                                              false,
                                              !e.ocupado && cuenta.saldo > kUmbralSaldoCinta,
                                              [c] { lanzar(c->retirar(), kOrigenCintaAhorro); }};
            e.botonesSaldo << BotonSaldoCinta{QStringLiteral("depositar"),
                                              QStringLiteral("Depositar"),
                                              QStringLiteral("arrow_downward"),
                                              true,
                                              !e.ocupado,
                                              [c] { lanzar(c->depositar(), kOrigenCintaAhorro); }};
        }
        return e;
    }

    QList<ElementoVistaCinta> elementos() const override {
        QList<ElementoVistaCinta> salida;
        if (!c_.cinta.value()) return salida;
        const bool mutar = c_.puedeMutar();
        AhorrosCintaController* c = &c_;
        for (const GrupoAhorro& g : c_.gruposVisibles()) {
            ElementoVistaCinta cab;
            cab.tipo = ElementoVistaCinta::Tipo::cabecera;
            cab.titulo = g.nombreGrupo;
            if (mutar && !g.sistema)
                cab.renombrar = [c, g] { lanzar(c->renombrarGrupo(g), kOrigenCintaAhorro); };
            salida << cab;
            for (int i = 0; i < g.renglones.size(); ++i) {
                const RenglonAhorro& r = g.renglones[i];
                ElementoVistaCinta f;
                f.tipo = ElementoVistaCinta::Tipo::renglon;
                f.titulo = conceptoVisibleCinta(r.concepto, r.textoCaptura);
                if (f.titulo.isEmpty()) f.titulo = QStringLiteral("(sin concepto)");
                QStringList partes;
                if (const QString o = r.etiquetaOrigen(); !o.isEmpty()) partes << o;
                if (r.fuente) partes << etiquetaFuenteAhorro(*r.fuente, false);
                if (const QString d = fechaRenglonCinta(r.creadoEn); !d.isEmpty()) partes << d;
                if (!r.nombreUsuario.trimmed().isEmpty()) partes << r.nombreUsuario;
                f.subtitulo = partes.join(QStringLiteral(u" · "));
                f.monto = r.monto;
                f.ultimo = i == g.renglones.size() - 1;
                f.comprobante = r.comprobante;
                if (r.comprobante)
                    f.abrirComprobante = [c, comp = *r.comprobante] { c->abrirComprobante(comp); };
                if (mutar && r.editable) {
                    f.menu << EntradaMenuCinta{QStringLiteral("Editar"),
                                               [c, r] { lanzar(c->editarRenglon(r), kOrigenCintaAhorro); }};
                    f.menu << EntradaMenuCinta{QStringLiteral("Quitar"),
                                               [c, r] { lanzar(c->quitarRenglon(r), kOrigenCintaAhorro); }};
                    f.tocar = [c, r] { lanzar(c->editarRenglon(r), kOrigenCintaAhorro); };
                } else if (mutar && r.idOperacion) {
                    f.menu << EntradaMenuCinta{QStringLiteral("Anular"),
                                               [c, r] { lanzar(c->anularOperacion(r), kOrigenCintaAhorro); }};
                }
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
            v.titulo = QStringLiteral("Sin renglones. Escribe abajo lo que guardas, por ejemplo:\n500 "
                                      "quincena   ·   -200 gasolina");
            salida << v;
        }
        return salida;
    }

    void elegirGrupo(std::optional<QString> nombre) override { c_.grupoSeleccionado = std::move(nombre); }
    void elegirFuente(const QString& fuente) override { c_.fuenteCaptura = fuente; }
    void agregar() override { lanzar(c_.agregarRenglon(), kOrigenCintaAhorro); }
    void cargar() override { lanzar(c_.cargar(), kOrigenCintaAhorro); }
    void nuevoSubgrupo() override { lanzar(c_.nuevoSubgrupo(), kOrigenCintaAhorro); }
    void pdf() override { lanzar(c_.pdfEstado(), kOrigenCintaAhorro); }
    void regresar() override { c_.regresar(); }

    QList<EntradaMenuCinta> menuMas() override {
        AhorrosCintaController* c = &c_;
        QList<EntradaMenuCinta> m;
        if (c_.puedeMutar()) {
            m << EntradaMenuCinta{QStringLiteral("Transferir a otro ahorro"),
                                  [c] { lanzar(c->transferir(), kOrigenCintaAhorro); }};
            m << EntradaMenuCinta{QStringLiteral("Registrar rendimiento"),
                                  [c] { lanzar(c->rendimiento(), kOrigenCintaAhorro); }};
            if (c_.puedePagarDeudas())
                m << EntradaMenuCinta{QStringLiteral("Pagar una deuda"),
                                      [c] { lanzar(c->pagarDeuda(), kOrigenCintaAhorro); }};
            m << EntradaMenuCinta{QStringLiteral("Editar ahorro (meta, recordatorio)"),
                                  [c] { lanzar(c->editarCuenta(), kOrigenCintaAhorro); }};
            m << EntradaMenuCinta{QStringLiteral("Eliminar ahorro"),
                                  [c] { lanzar(c->eliminarCuenta(), kOrigenCintaAhorro); }};
            m << EntradaMenuCinta{QString(), {}};
        }
        m << EntradaMenuCinta{QStringLiteral("Copiar cinta"), [c] { c->copiar(); }};
        m << EntradaMenuCinta{QStringLiteral("Enviar por WhatsApp"),
                              [c] { lanzar(c->compartirWhatsApp(), kOrigenCintaAhorro); }};
        m << EntradaMenuCinta{QStringLiteral("Refrescar"), [c] { lanzar(c->cargar(), kOrigenCintaAhorro); }};
        return m;
    }

private:
    AhorrosCintaController& c_;
};

} // namespace

std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaAhorro(AhorrosCintaController& controlador) {
    return std::make_unique<AdaptadorCintaAhorro>(controlador);
}

AhorrosCintaPantalla::AhorrosCintaPantalla(QWidget* parent)
    : AhorrosCintaPantalla(buscar<AhorrosCintaController>(), parent) {}

AhorrosCintaPantalla::AhorrosCintaPantalla(AhorrosCintaController& controlador, QWidget* parent)
    : VistaCinta(adaptadorCintaAhorro(controlador), parent) {
    setObjectName(QStringLiteral("ahorrosCintaPantalla"));
}

} // namespace nuvra
