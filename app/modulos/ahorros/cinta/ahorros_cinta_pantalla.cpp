/*
 * Translates the state of the savings controller into what the generic tape view draws, and the
 * user's gestures into controller actions. The adapter keeps no data of its own: estado() and
 * elementos() read the controller again on each call. Buttons and menu entries hold closures that
 * start the controller's coroutines through lanzar, labelled with kOrigenCintaAhorro. The screen
 * at the end only joins this adapter to VistaCinta.
 */
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/barra_meta_ahorro.h"
#include "modulos/cintas_saldo/adaptador_cinta_saldo.h"

namespace nuvra {

namespace {

const QString kOrigenCintaAhorro = QStringLiteral("Ahorros");

// Holds the controller by reference and does not own it, so the controller must outlive the
// adapter. The closures handed to the view capture a pointer to the controller rather than the
// adapter, so they too depend on the controller's lifetime.
class AdaptadorCintaAhorro : public AdaptadorCintaSaldo<AhorrosCintaController> {
public:
    explicit AdaptadorCintaAhorro(AhorrosCintaController& c)
        : AdaptadorCintaSaldo(c, kOrigenCintaAhorro) {}

    TipoVistaCinta tipo() const override { return TipoVistaCinta::ahorro; }

    EstadoVistaCinta estado() const override {
        EstadoVistaCinta e = estadoBase_();
        const std::optional<CintaAhorro> cinta = c_.cinta.value();
        const std::optional<QString> sel = c_.grupoSeleccionado.value();
        // The capture fields are filled before the tape is checked, so the capture bar has its
        // source, label and destination even while nothing is loaded.
        e.fuenteCaptura = c_.fuenteCaptura.value();
        e.etiquetaFuente = etiquetaFuenteCapturaAhorro(c_.textoCapturaActual.value());
        e.destinoCaptura = grupoDestinoCapturaAhorro(sel, c_.gruposCaptura());
        if (!cinta) return e;
        const CuentaAhorro& cuenta = cinta->cuenta;
        e.iconoEncabezado = cuenta.privada ? QStringLiteral("lock") : QStringLiteral("savings");
        e.tituloEncabezado = cuenta.nombre;
        // Only parts with content are added, so join leaves no stray separators. A private account
        // with the note "Viaje" and no owner or reminder reads "Privado · Viaje".
        QStringList partes;
        if (cuenta.privada) partes << QStringLiteral("Privado");
        if (!cuenta.nombreDueno.trimmed().isEmpty()) partes << cuenta.nombreDueno;
        if (const auto rec = cuenta.descripcionRecordatorio()) {
            QString t = QStringLiteral("Recordatorio: ") + *rec;
            // The amount is shown only inside the reminder; one without a reminder description
            // does not appear.
            if (cuenta.recordatorioMonto)
                t += QStringLiteral(" (") + formatoMoneda(*cuenta.recordatorioMonto) + QStringLiteral(")");
            partes << t;
        }
        if (!cuenta.notas.trimmed().isEmpty()) partes << cuenta.notas;
        e.subtituloEncabezado = partes.join(QStringLiteral(u" · "));
        if (tieneMetaAhorro(cuenta)) e.meta = cuenta;
        // System groups get a chip too, although they take no captures. With one of them selected,
        // its chip is marked while destinoCaptura names another group. With no selection, the
        // empty optional equals no name and no chip is marked.
        for (const GrupoAhorro& g : cinta->grupos)
            e.chips << ChipVistaCinta{
                g.nombreGrupo, g.total, sel == std::optional<QString>(g.nombreGrupo), {}};
        e.etiquetaSaldo = QStringLiteral("Ahorrado ") + formatoMoneda(cuenta.saldo);
        if (e.puedeMutar) {
            AhorrosCintaController* c = &c_;
            // The withdrawal condition repeats the threshold used in operacion_, so the button and
            // the check agree: a balance exactly at the threshold does not allow a withdrawal.
            // Depositing depends only on there being no change under way.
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
        // Without a tape the list is empty and the hint is not used, so an account still loading
        // is not presented as one without lines.
        if (!c_.cinta.value()) return salida;
        agregarGrupos_(salida,
                       QStringLiteral("Sin renglones. Escribe abajo lo que guardas, por ejemplo:\n500 "
                                      "quincena   ·   -200 gasolina"));
        return salida;
    }

    void elegirFuente(const QString& fuente) override { c_.fuenteCaptura = fuente; }
    void pdf() override { lanzar(c_.pdfEstado(), kOrigenCintaAhorro); }

    // Without permission to change savings only the entries of menuFinal_ remain. Paying a debt
    // needs the second capability as well, since it also changes Deudas.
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
        m << menuFinal_();
        return m;
    }

protected:
    QString origenRenglon_(const RenglonAhorro& r) const override { return r.etiquetaOrigen(); }
    bool fuenteConAhorro_() const override { return false; }

    // System groups cannot be renamed, so their header gets no action. The group is captured by
    // value because the closure runs later, when the reference `g` may no longer be valid.
    void completarCabecera_(ElementoVistaCinta& cab, const GrupoAhorro& g, bool mutar) const override {
        AhorrosCintaController* c = &c_;
        if (mutar && !g.sistema) cab.renombrar = [c, g] { lanzar(c->renombrarGrupo(g), kOrigenCintaAhorro); };
    }

    // An editable line can be edited, removed or tapped to edit. One that is not editable but
    // belongs to an operation can only be cancelled as a whole, which also undoes its effects
    // elsewhere. The rest get no actions. The editable case is tested first, so a line that meets
    // both conditions offers no cancelling.
    void completarRenglon_(ElementoVistaCinta& f, const RenglonAhorro& r, bool mutar) const override {
        AhorrosCintaController* c = &c_;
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
    }
};

} // namespace

std::unique_ptr<AdaptadorVistaCinta> adaptadorCintaAhorro(AhorrosCintaController& controlador) {
    return std::make_unique<AdaptadorCintaAhorro>(controlador);
}

// Takes the controller from the registry, so it must be registered before the screen is created;
// the route's binding does that. The other constructor accepts a controller directly and needs no
// registry entry for it.
AhorrosCintaPantalla::AhorrosCintaPantalla(QWidget* parent)
    : AhorrosCintaPantalla(buscar<AhorrosCintaController>(), parent) {}

AhorrosCintaPantalla::AhorrosCintaPantalla(AhorrosCintaController& controlador, QWidget* parent)
    : VistaCinta(adaptadorCintaAhorro(controlador), parent) {
    setObjectName(QStringLiteral("ahorrosCintaPantalla"));
}

} // namespace nuvra
