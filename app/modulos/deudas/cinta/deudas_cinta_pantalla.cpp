#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QPointer>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenCintaDeuda = QStringLiteral("Deudas");

QString etiquetaOrigenDeuda(const QString& origen) {
    if (origen == QStringLiteral("ABONO")) return QStringLiteral("Abono");
    if (origen == QStringLiteral("PAGO")) return QStringLiteral("Pago");
    if (origen == QStringLiteral("INGRESO_CREDITO")) return QStringLiteral(u"Compra a crédito");
    if (origen == QStringLiteral("AJUSTE")) return QStringLiteral("Ajuste");
    return {};
}

MarcaFechaCinta marcaDe(const GrupoCxp& g) {
    if (!g.fechaVencimiento) return MarcaFechaCinta::ninguna;
    if (g.estadoVencimiento == EstadoVencimientoCxp::vencida) return MarcaFechaCinta::vencida;
    if (g.estadoVencimiento == EstadoVencimientoCxp::pronto) return MarcaFechaCinta::pronto;
    return MarcaFechaCinta::normal;
}

class AdaptadorCintaDeuda : public AdaptadorVistaCinta {
public:
    AdaptadorCintaDeuda(DeudasCintaController& c, QWidget* contexto)
        : c_(c)
        , contexto_(contexto) {}

    TipoVistaCinta tipo() const override { return TipoVistaCinta::deuda; }
    TextoEditable& campoCaptura() override { return c_.campoCaptura; }
    QObject* controlador() override { return &c_; }

    EstadoVistaCinta estado() const override {
        EstadoVistaCinta e;
        const std::optional<CintaCxp> cinta = c_.cinta.value();
        e.hayCinta = cinta.has_value();
        e.cargando = c_.cargando.value();
        e.ocupado = c_.ocupado.value();
        e.puedeMutar = c_.puedeMutar();
        const std::optional<QString> sel = c_.grupoSeleccionado.value();
        e.destinoCaptura = c_.grupoDestinoCaptura();
        if (!cinta) return e;
        const bool proveedor = cinta->tipo == TipoTitularCxp::proveedor;
        e.iconoEncabezado = proveedor ? QStringLiteral("local_shipping") : QStringLiteral("person");
        e.tituloEncabezado = cinta->nombre;
        QStringList partes{proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro")};
        if (!cinta->telefono.trimmed().isEmpty()) partes << cinta->telefono;
        if (!cinta->notas.trimmed().isEmpty()) partes << cinta->notas;
        e.subtituloEncabezado = partes.join(QStringLiteral(u" · "));
        for (const GrupoCxp& g : cinta->grupos)
            e.chips << ChipVistaCinta{g.nombreGrupo, g.total, sel == std::optional<QString>(g.nombreGrupo),
                                      marcaDe(g)};
        e.etiquetaSaldo = QStringLiteral("Debo ") + formatoMoneda(cinta->saldo);
        if (e.puedeMutar) {
            DeudasCintaController* c = &c_;
            e.botonesSaldo << BotonSaldoCinta{QStringLiteral("abonar"),
                                              QStringLiteral("Abonar"),
                                              QStringLiteral("payments"),
                                              true,
                                              !e.ocupado && cinta->saldo > kUmbralSaldoCinta,
                                              [c] { lanzar(c->abonar(), kOrigenCintaDeuda); }};
        }
        return e;
    }

    QList<ElementoVistaCinta> elementos() const override {
        QList<ElementoVistaCinta> salida;
        const std::optional<CintaCxp> cinta = c_.cinta.value();
        if (!cinta) return salida;
        const bool mutar = c_.puedeMutar();
        DeudasCintaController* c = &c_;
        QPointer<QWidget> ctx = contexto_;
        if (!c_.grupoSeleccionado.value() && std::fabs(cinta->saldoSinDetalle) > kUmbralSaldoCinta) {
            ElementoVistaCinta p;
            p.tipo = ElementoVistaCinta::Tipo::previo;
            p.titulo = QStringLiteral("Saldo anterior sin detalle");
            p.subtitulo = QStringLiteral("Deuda registrada antes de usar la cinta");
            p.monto = cinta->saldoSinDetalle;
            salida << p;
        }
        for (const GrupoCxp& g : c_.gruposVisibles()) {
            ElementoVistaCinta cab;
            cab.tipo = ElementoVistaCinta::Tipo::cabecera;
            cab.titulo = g.nombreGrupo;
            if (g.fechaVencimiento) {
                const bool vencida = g.estadoVencimiento == EstadoVencimientoCxp::vencida;
                cab.subtitulo =
                    (vencida ? QStringLiteral("Vencida desde ") : QStringLiteral("Pagar antes del ")) +
                    *g.fechaVencimiento;
                cab.marca = marcaDe(g);
            }
            if (mutar) {
                cab.menu << EntradaMenuCinta{
                    g.fechaVencimiento ? QStringLiteral("Cambiar fecha de pago")
                                       : QStringLiteral("Fecha de pago"),
                    [c, g, ctx] { lanzar(c->fijarVencimiento(g, ctx), kOrigenCintaDeuda); }};
                if (g.fechaVencimiento)
                    cab.menu << EntradaMenuCinta{QStringLiteral("Quitar fecha de pago"), [c, g] {
                                                     lanzar(c->quitarVencimiento(g), kOrigenCintaDeuda);
                                                 }};
                if (!esGrupoReservadoCxp(g.nombreGrupo))
                    cab.menu << EntradaMenuCinta{QStringLiteral("Renombrar"),
                                                 [c, g] { lanzar(c->renombrarGrupo(g), kOrigenCintaDeuda); }};
            }
            salida << cab;
            for (int i = 0; i < g.renglones.size(); ++i) {
                const RenglonCxp& r = g.renglones[i];
                ElementoVistaCinta f;
                f.tipo = ElementoVistaCinta::Tipo::renglon;
                f.titulo = conceptoVisibleCinta(r.concepto, r.textoCaptura);
                if (f.titulo.isEmpty()) f.titulo = QStringLiteral("(sin concepto)");
                QStringList partes;
                if (const QString o = etiquetaOrigenDeuda(r.origen); !o.isEmpty()) partes << o;
                if (r.fuente) partes << etiquetaFuenteAhorro(*r.fuente, true);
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
                                               [c, r] { lanzar(c->editarRenglon(r), kOrigenCintaDeuda); }};
                    f.menu << EntradaMenuCinta{QStringLiteral("Quitar"),
                                               [c, r] { lanzar(c->ocultarRenglon(r), kOrigenCintaDeuda); }};
                    f.tocar = [c, r] { lanzar(c->editarRenglon(r), kOrigenCintaDeuda); };
                } else if (mutar && r.esAbono()) {
                    f.menu << EntradaMenuCinta{QStringLiteral("Anular abono"),
                                               [c, r] { lanzar(c->anularAbono(r), kOrigenCintaDeuda); }};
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
            v.titulo = QStringLiteral(
                u"Sin renglones. Escribe abajo lo que debes, por ejemplo:\n500 préstamo   ó   3*120 cajas");
            salida << v;
        }
        return salida;
    }

    void elegirGrupo(std::optional<QString> nombre) override { c_.grupoSeleccionado = std::move(nombre); }
    void agregar() override { lanzar(c_.agregarRenglon(), kOrigenCintaDeuda); }
    void cargar() override { lanzar(c_.cargar(), kOrigenCintaDeuda); }
    void nuevoSubgrupo() override { lanzar(c_.nuevoSubgrupo(), kOrigenCintaDeuda); }
    void pdf() override { lanzar(c_.pdfEstadoCuenta(), kOrigenCintaDeuda); }
    void regresar() override { c_.regresar(); }

    QList<EntradaMenuCinta> menuMas() override {
        DeudasCintaController* c = &c_;
        return {
            EntradaMenuCinta{QStringLiteral("Copiar cinta"), [c] { c->copiar(); }},
            EntradaMenuCinta{QStringLiteral("Enviar por WhatsApp"),
                             [c] { lanzar(c->compartirWhatsApp(), kOrigenCintaDeuda); }},
            EntradaMenuCinta{QStringLiteral("Refrescar"), [c] { lanzar(c->cargar(), kOrigenCintaDeuda); }}};
    }

private:
    DeudasCintaController& c_;
    QPointer<QWidget> contexto_;
};

} // namespace

std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaDeuda(DeudasCintaController& controlador,
                                                         QWidget* contexto) {
    return std::make_unique<AdaptadorCintaDeuda>(controlador, contexto);
}

DeudasCintaPantalla::DeudasCintaPantalla(QWidget* parent)
    : DeudasCintaPantalla(buscar<DeudasCintaController>(), parent) {}

DeudasCintaPantalla::DeudasCintaPantalla(DeudasCintaController& controlador, QWidget* parent)
    : VistaCinta(adaptadorCintaDeuda(controlador, nullptr), parent) {
    setObjectName(QStringLiteral("deudasCintaPantalla"));
}

} // namespace nuvra
