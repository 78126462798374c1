/*
 * Feeds the generic tape view with one holder's debt. An adapter over DeudasCintaController turns
 * the current CintaCxp into header, chips, balance button, rows and menus, and sends taps back
 * through lanzar(), which starts the controller's coroutines. The adapter keeps no copy of the
 * debt: it reads the controller's cinta and grupoSeleccionado on each call to estado() and
 * elementos(). Its callbacks hold a raw pointer to the controller, so the controller must outlive
 * the view and its menus.
 */
#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/cintas_saldo/adaptador_cinta_saldo.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"

#include <QPointer>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenCintaDeuda = QStringLiteral("Deudas");

// An origin outside these four gives an empty label instead of showing the raw server code.
QString etiquetaOrigenDeuda(const QString& origen) {
    if (origen == QStringLiteral("ABONO")) return QStringLiteral("Abono");
    if (origen == QStringLiteral("PAGO")) return QStringLiteral("Pago");
    if (origen == QStringLiteral("INGRESO_CREDITO")) return QStringLiteral(u"Compra a crédito");
    if (origen == QStringLiteral("AJUSTE")) return QStringLiteral("Ajuste");
    return {};
}

// The date is tested first, so a subgroup without one gets no mark whatever its estadoVencimiento
// says. A date whose state is neither vencida nor pronto gets the normal mark.
MarcaFechaCinta marcaDe(const GrupoCxp& g) {
    if (!g.fechaVencimiento) return MarcaFechaCinta::ninguna;
    if (g.estadoVencimiento == EstadoVencimientoCxp::vencida) return MarcaFechaCinta::vencida;
    if (g.estadoVencimiento == EstadoVencimientoCxp::pronto) return MarcaFechaCinta::pronto;
    return MarcaFechaCinta::normal;
}

class AdaptadorCintaDeuda : public AdaptadorCintaSaldo<DeudasCintaController> {
public:
    AdaptadorCintaDeuda(DeudasCintaController& c, QWidget* contexto)
        : AdaptadorCintaSaldo(c, kOrigenCintaDeuda)
        , contexto_(contexto) {}

    TipoVistaCinta tipo() const override { return TipoVistaCinta::deuda; }

    // Starts from the base state and fills in the debt details. The capture target is set before
    // the early return, so it is present even while no tape is loaded.
    EstadoVistaCinta estado() const override {
        EstadoVistaCinta e = estadoBase_();
        const std::optional<CintaCxp> cinta = c_.cinta.value();
        const std::optional<QString> sel = c_.grupoSeleccionado.value();
        e.destinoCaptura = c_.grupoDestinoCaptura();
        if (!cinta) return e;
        const bool proveedor = cinta->tipo == TipoTitularCxp::proveedor;
        e.iconoEncabezado = proveedor ? QStringLiteral("local_shipping") : QStringLiteral("person");
        e.tituloEncabezado = cinta->nombre;
        // Blank parts are skipped so no separator is left dangling: a supplier without a phone and
        // with the notes "paga viernes" reads "Proveedor · paga viernes".
        QStringList partes{proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro")};
        if (!cinta->telefono.trimmed().isEmpty()) partes << cinta->telefono;
        if (!cinta->notas.trimmed().isEmpty()) partes << cinta->notas;
        e.subtituloEncabezado = partes.join(QStringLiteral(u" · "));
        // With no subgroup selected, sel is empty and equals no name, so no chip is highlighted.
        for (const GrupoCxp& g : cinta->grupos)
            e.chips << ChipVistaCinta{g.nombreGrupo, g.total, sel == std::optional<QString>(g.nombreGrupo),
                                      marcaDe(g)};
        e.etiquetaSaldo = QStringLiteral("Debo ") + formatoMoneda(cinta->saldo);
        if (e.puedeMutar) {
            DeudasCintaController* c = &c_;
            // The button is missing without permission to change, but only disabled while another
            // change runs or when the balance does not exceed the threshold.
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
        // Shown only when no subgroup is selected. The absolute value lets a negative remainder
        // appear too, while rounding dust under the threshold stays hidden.
        if (!c_.grupoSeleccionado.value() && std::fabs(cinta->saldoSinDetalle) > kUmbralSaldoCinta) {
            ElementoVistaCinta p;
            p.tipo = ElementoVistaCinta::Tipo::previo;
            p.titulo = QStringLiteral("Saldo anterior sin detalle");
            p.subtitulo = QStringLiteral("Deuda registrada antes de usar la cinta");
            p.monto = cinta->saldoSinDetalle;
            salida << p;
        }
        agregarGrupos_(salida, QStringLiteral(u"Sin renglones. Escribe abajo lo que debes, por ejemplo:\n500 "
                                              u"préstamo   ó   3*120 cajas"));
        return salida;
    }

    void pdf() override { lanzar(c_.pdfEstadoCuenta(), kOrigenCintaDeuda); }

    QList<EntradaMenuCinta> menuMas() override { return menuFinal_(); }

protected:
    QString origenRenglon_(const RenglonCxp& r) const override { return etiquetaOrigenDeuda(r.origen); }
    bool fuenteConAhorro_() const override { return true; }

    // The callbacks copy g, because the tape may be replaced while the menu is open. ctx is a
    // QPointer, so it turns null if the widget is destroyed first, and fijarVencimiento() also
    // takes null by default.
    void completarCabecera_(ElementoVistaCinta& cab, const GrupoCxp& g, bool mutar) const override {
        DeudasCintaController* c = &c_;
        QPointer<QWidget> ctx = contexto_;
        // A subgroup in state pronto still reads "Pagar antes del"; only its mark sets it apart
        // from a normal one.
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
                cab.menu << EntradaMenuCinta{QStringLiteral("Quitar fecha de pago"),
                                             [c, g] { lanzar(c->quitarVencimiento(g), kOrigenCintaDeuda); }};
            // System subgroups can still get a payment date, but Renombrar is withheld from them.
            if (!esGrupoReservadoCxp(g.nombreGrupo))
                cab.menu << EntradaMenuCinta{QStringLiteral("Renombrar"),
                                             [c, g] { lanzar(c->renombrarGrupo(g), kOrigenCintaDeuda); }};
        }
    }

    // The editable test wins: an editable row gets Editar and Quitar even if it is a payment. A
    // payment that is not editable can only be voided, and other rows get no actions here.
    void completarRenglon_(ElementoVistaCinta& f, const RenglonCxp& r, bool mutar) const override {
        DeudasCintaController* c = &c_;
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
    }

private:
    QPointer<QWidget> contexto_;
};

} // namespace

std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaDeuda(DeudasCintaController& controlador,
                                                         QWidget* contexto) {
    return std::make_unique<AdaptadorCintaDeuda>(controlador, contexto);
}

// Takes the controller from the registry, so it must be registered before this constructor runs.
// The other constructor accepts one directly.
DeudasCintaPantalla::DeudasCintaPantalla(QWidget* parent)
    : DeudasCintaPantalla(buscar<DeudasCintaController>(), parent) {}

// The adapter is built with a null context, so the date dialog opened from this screen receives no
// widget.
DeudasCintaPantalla::DeudasCintaPantalla(DeudasCintaController& controlador, QWidget* parent)
    : VistaCinta(adaptadorCintaDeuda(controlador, nullptr), parent) {
    setObjectName(QStringLiteral("deudasCintaPantalla"));
}

} // namespace nuvra
