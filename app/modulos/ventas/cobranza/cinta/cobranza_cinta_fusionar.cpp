/*
 * Fuses several subgroups and sales of a customer's cinta into one destination, or joins sales
 * into a single folio. Chips toggle ids in fusionCuentas and fusionVentas, and continuarFusionar
 * picks the path: with sales alone it first asks what to do, otherwise it opens the destination
 * dialog. That dialog saves through guardarFusion_ while still open, and the result comes back
 * through a shared optional. guardando marks a request in progress, and on the dialog path it is
 * raised in one method and lowered in another.
 */
#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/dialogo_fusionar_cinta.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloFusionarCinta = QStringLiteral("Fusionar");

// QSet has no dependable order. Sorting makes the same selection give the same key seed, and makes
// the first id the lowest one.
QList<qint64> idsOrdenadosFusion(const QSet<qint64>& ids) {
    QList<qint64> r(ids.begin(), ids.end());
    std::sort(r.begin(), r.end());
    return r;
}

// Ids 4 and 9 give «4-9»; an empty list gives an empty text.
QString unirIdsFusion(const QList<qint64>& ids) {
    QStringList t;
    for (qint64 id : ids)
        t.append(QString::number(id));
    return t.join(u'-');
}

} // namespace

// The two questions to the user go through members, so they must be assigned before
// continuarFusionar can reach them.
void CobranzaCintaController::ponerFusionCinta_() {
    elegirDestinoFusion = DialogoFusionarCinta::mostrar;
    preguntarFusionSoloVentas = preguntarFusionSoloVentasCinta;
}

// Accepts a sale with a valid id, not cancelled, with no stamped invoice or CFDI, and with its
// balance still equal to its total, that is, with no payments applied.
bool CobranzaCintaController::ventaElegibleParaFusion(const VentaDocumentoResumen& venta) const {
    if (venta.tieneFacturaTimbrada() || !venta.uuidCfdi.trimmed().isEmpty()) return false;
    if (venta.estadoDocumento.toUpper() == u"CANCELADA") return false;
    // One cent of difference is allowed, and 1e-9 absorbs binary error: 100.00 − 99.99 comes out
    // slightly above 0.01 and still passes, while a balance of 99.98 does not.
    return std::fabs(venta.saldoPendiente - venta.total) <= 0.01 + 1e-9 && venta.idVenta > 0;
}

void CobranzaCintaController::toggleChipFusion(const QString& chip) {
    const QString t = chip.trimmed();
    if (t == kChipResumenCinta) return;
    // A chip is looked up as a sale first and as a manual subgroup second. chipSeleccionadoFusion
    // uses the same order, so the chip shown as marked is the one toggled here.
    if (const auto venta = ventaDeChip(t)) {
        if (!ventaElegibleParaFusion(*venta)) {
            AppSnackbar::banner(kTituloFusionarCinta, QStringLiteral("La ") + chipDeVentaCinta(*venta) +
                                                          QStringLiteral(" tiene abonos o CFDI; no se puede fusionar"));
            return;
        }
        QSet<qint64> s = fusionVentas.value();
        if (!s.remove(venta->idVenta)) s.insert(venta->idVenta);
        fusionVentas = s;
        return;
    }
    const auto g = grupoManualPorNombre(t);
    // A text that matches nothing, or a group without a real account id, is ignored without a
    // message.
    if (!g || g->idCuenta < 1) return;
    if (g->nombreGrupo == u"Descuentos") {
        AppSnackbar::banner(kTituloFusionarCinta, QStringLiteral("\"Descuentos\" no se puede fusionar"));
        return;
    }
    // As with sales, remove tells whether the id was present, so a second tap unmarks the group.
    QSet<qint64> s = fusionCuentas.value();
    if (!s.remove(g->idCuenta)) s.insert(g->idCuenta);
    fusionCuentas = s;
}

bool CobranzaCintaController::chipSeleccionadoFusion(const QString& chip) const {
    const QString t = chip.trimmed();
    if (const auto venta = ventaDeChip(t)) return fusionVentas.value().contains(venta->idVenta);
    if (const auto g = grupoManualPorNombre(t)) return fusionCuentas.value().contains(g->idCuenta);
    return false;
}

int CobranzaCintaController::totalSeleccionFusion() const {
    return int(fusionCuentas.value().size() + fusionVentas.value().size());
}

void CobranzaCintaController::iniciarFusionar(QString chipOrigen) {
    cancelarModoFacturar();
    // Both sets are emptied before the origin is toggled; otherwise an origin already marked would
    // end up unmarked.
    fusionCuentas = QSet<qint64>{};
    fusionVentas = QSet<qint64>{};
    modoFusionar = true;
    QString origen = chipOrigen.trimmed();
    // Without an explicit chip, the origin is whatever is open: the manual subgroup or, failing
    // that, the active sale.
    if (origen.isEmpty()) {
        if (viendoSubgrupoManual()) {
            if (const auto g = grupoActual()) origen = g->nombreGrupo;
        } else if (const auto v = ventaActiva()) {
            origen = chipDeVentaCinta(*v);
        }
    }
    // Going through the toggle applies the same rules as a tap. An origin that cannot be fused
    // shows its banner and the mode opens with nothing selected.
    if (!origen.isEmpty()) toggleChipFusion(origen);
}

void CobranzaCintaController::cancelarModoFusionar() {
    modoFusionar = false;
    fusionCuentas = QSet<qint64>{};
    fusionVentas = QSet<qint64>{};
}

QCoro::Task<> CobranzaCintaController::continuarFusionar() {
    if (guardando.value()) co_return;
    const QList<qint64> cuentas = idsOrdenadosFusion(fusionCuentas.value());
    const QList<qint64> ventas = idsOrdenadosFusion(fusionVentas.value());
    // Must come before the minimum of two: a single sale is valid here because it can still be
    // passed to the cinta. One subgroup alone falls through to the banner, and one subgroup plus
    // one sale goes on to the dialog.
    if (cuentas.isEmpty() && !ventas.isEmpty()) {
        auto soloVentas = fusionarSoloVentas_(ventas);
        co_await std::move(soloVentas);
        co_return;
    }
    if (cuentas.size() + ventas.size() < 2) {
        AppSnackbar::banner(kTituloFusionarCinta, QStringLiteral("Selecciona al menos dos elementos"));
        co_return;
    }
    auto enCinta = fusionarEnCinta_(cuentas, ventas);
    co_await std::move(enCinta);
}

QCoro::Task<> CobranzaCintaController::fusionarSoloVentas_(QList<qint64> idsVenta) {
    // The argument says whether there are enough sales to join notes. The same condition is
    // checked again on the answer, so a single sale does not reach unirNotas.
    auto pregunta = preguntarFusionSoloVentas(idsVenta.size() >= 2);
    const AccionSoloVentas accion = co_await std::move(pregunta);
    if (accion == AccionSoloVentas::pasarACinta) {
        auto enCinta = fusionarEnCinta_({}, idsVenta);
        co_await std::move(enCinta);
        co_return;
    }
    if (accion != AccionSoloVentas::unirNotas || idsVenta.size() < 2) co_return;
    guardando = true;
    const QString llave = claves_.clave(QStringLiteral("cinta-unir"), unirIdsFusion(idsVenta));
    // There are three outcomes: kept to be sent later, failed, or joined. The mode and its
    // selection survive only a failure, which leaves the same sales ready for another try.
    auto unida = co_await intentar(claves_.esperar(llave, apiVentas_.unirNotas(llave, idsVenta)));
    if (const auto* g = unida.guardado()) {
        // La unión guardada para subir después ya está pedida: se sale del modo para que las
        // mismas notas no se encolen dos veces.
        guardando = false;
        cancelarModoFusionar();
        AppSnackbar::banner(kTituloFusionarCinta, g->mensaje());
        co_return;
    }
    if (!unida) {
        guardando = false;
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(unida,
                    {.titulo = kTituloFusionarCinta, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return;
    }
    cancelarModoFusionar();
    AppSnackbar::banner(kTituloFusionarCinta, QStringLiteral("Ventas unidas en folio ") + unida->folio);
    guardando = false;
    // The answer is used just for its folio, so the cinta has to be loaded again to show the
    // joined sales.
    auto recarga = cargar();
    co_await std::move(recarga);
}

QCoro::Task<> CobranzaCintaController::fusionarEnCinta_(QList<qint64> idCuentas, QList<qint64> idsVenta) {
    double montoSubgrupos = 0;
    QList<OpcionDestinoFusion> opciones;
    // One pass does two jobs: it adds up the selected subgroups and lists the possible
    // destinations. The list also includes subgroups that were not selected, but not «Descuentos»
    // or groups without an account id.
    for (const auto& g : grupos()) {
        if (idCuentas.contains(g.idCuenta)) montoSubgrupos += g.subtotal;
        if (g.nombreGrupo != u"Descuentos" && g.idCuenta >= 1)
            opciones.append({g.idCuenta, g.nombreGrupo, g.aplicaIva, g.tieneFacturados});
    }
    double montoVentas = 0;
    for (const auto& v : ventasConSaldo.value()) {
        if (!idsVenta.contains(v.idVenta)) continue;
        const auto t = ticketsPorVenta_.constFind(v.idVenta);
        // With the ticket at hand, the amount is its subtotal less the discount, for example 200 −
        // 20 = 180; without it, the sale's total is used.
        montoVentas += t != ticketsPorVenta_.constEnd() ? t->subtotal - t->descuentoMonto : v.total;
    }
    std::optional<qint64> sugerido;
    // The ids arrive sorted, so the suggestion is the lowest selected account. With sales alone
    // there is none.
    if (!idCuentas.isEmpty()) sugerido = idCuentas.first();
    // La fusión se manda con el diálogo abierto: si el servidor falla, el diálogo sigue con el
    // destino y el nombre tecleado para intentarlo otra vez.
    auto hecha = std::make_shared<std::optional<ResultadoFusionarCinta>>();
    std::function<QCoro::Task<bool>(ResultadoDialogoFusion)> guardar =
        [this, idCuentas, idsVenta, hecha](ResultadoDialogoFusion r) {
            return guardarFusion_(idCuentas, idsVenta, hecha, std::move(r));
        };
    auto dialogo = elegirDestinoFusion(opciones, sugerido, int(idCuentas.size()), int(idsVenta.size()),
                                       montoSubgrupos, montoVentas, std::move(guardar));
    co_await std::move(dialogo);
    if (!*hecha) co_return;
    const auto& hecho = *hecha;
    cancelarModoFusionar();
    cinta = hecho->cinta;
    AppSnackbar::banner(kTituloFusionarCinta,
                        QStringLiteral("Fusionado en «") + hecho->nombreGrupoDestino + QStringLiteral("»"));
    // Lowers the flag that guardarFusion_ leaves raised on success; without this,
    // continuarFusionar would return at its first check from then on.
    guardando = false;
    auto recarga = cargar();
    co_await std::move(recarga);
    if (hecho->nombreGrupoDestino.isEmpty()) co_return;
    // Done after the reload so that the destination, which may be a new group, is chosen from
    // fresh data.
    auto elegir = seleccionarGrupo(hecho->nombreGrupoDestino);
    co_await std::move(elegir);
}

QCoro::Task<bool> CobranzaCintaController::guardarFusion_(QList<qint64> idCuentas, QList<qint64> idsVenta,
                                                          std::shared_ptr<std::optional<ResultadoFusionarCinta>> hecha,
                                                          ResultadoDialogoFusion r) {
    // The dialog can call back after the controller has closed; in that case nothing is sent and
    // no state is touched.
    if (cerrado()) co_return false;
    FusionCinta datos;
    datos.idCliente = idCliente;
    datos.idCuentas = idCuentas;
    datos.idsVenta = idsVenta;
    // An existing account wins over a typed name. One of the two fields is filled and the other
    // keeps its default.
    if (r.idCuenta && *r.idCuenta >= 1)
        datos.idCuentaDestino = *r.idCuenta;
    else
        datos.nombreGrupoDestino = r.nombreNuevo.trimmed();
    datos.aplicaIva = r.aplicaIva;
    // Customer 12 with accounts 3 and 5 and sale 8 gives «12-3-5-v8». The «-v» separates accounts
    // from sales, so account 8 and sale 8 do not produce the same text.
    const QString semilla = QString::number(idCliente) + u'-' + unirIdsFusion(idCuentas) +
                            QStringLiteral("-v") + unirIdsFusion(idsVenta);
    // The third text adds destination, name and IVA to the seed, for example
    // «cinta-fusionar|12-3-5-v8|3||1». It changes when the user retries the same selection with
    // another destination, while the seed stays the same.
    const QString llave = claves_.clave(
        QStringLiteral("cinta-fusionar"), semilla,
        QStringLiteral("cinta-fusionar|") + semilla + u'|' + QString::number(datos.idCuentaDestino) + u'|' +
            datos.nombreGrupoDestino + u'|' + QString::number(datos.aplicaIva));
    datos.idempotencyKey = llave;
    guardando = true;
    auto tareaRespuesta = claves_.esperar(llave, apiCliente_.fusionarCintaCxc(std::move(datos)));
    auto respuesta = co_await intentar(tareaRespuesta);
    if (!respuesta) {
        // Lowered on failure because the dialog stays open for another try. On success it stays
        // raised until fusionarEnCinta_ has applied the result.
        guardando = false;
        avisarFallo(respuesta,
                    {.titulo = kTituloFusionarCinta, .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return false;
    }
    *hecha = std::move(respuesta).valor();
    co_return true;
}

} // namespace nuvra
