// Las claves SAT y los artículos ligados a los renglones, el IVA del subgrupo y los
// subgrupos mismos (crear, renombrar, eliminar) con sus nombres reservados.

#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "modulos/ventas/cobranza/cinta/texto_captura_articulo_cinta.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "services/api_cliente_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <memory>

namespace nuvra {

namespace {

const QString kTituloLigasCinta = QStringLiteral("Cinta");
const QString kTituloClavesSatCinta = QStringLiteral("Claves SAT");
const QString kTituloProductoCinta = QStringLiteral("Producto");

// A missing sale id and an id of 0 both mean the row was typed in the cinta, so value_or(0) > 0
// answers the two cases with one test.
bool vieneDeVentaCinta(const CintaCxcMovimiento& m) {
    return m.idVentaOrigen.value_or(0) > 0;
}

// Needs exactly eight digits once the outer spaces are gone: " 12345678 " passes, while "1234567"
// and "1234567A" do not. An empty key fails too, which makes agregarArticuloDesdeCatalogo send no
// keys.
bool claveCompletaProductoCinta(const QString& clave) {
    static const QRegularExpression ocho(QStringLiteral("^\\d{8}$"));
    return ocho.match(clave.trimmed()).hasMatch();
}

// El renglón provisional de factura con el que se abre la captura de claves.
VentaLinea lineaProvisionalCinta(const CintaCxcMovimiento& m) {
    VentaLinea l;
    const QString concepto = m.concepto.trimmed();
    l.nombreArticulo = concepto.isEmpty() ? m.textoCaptura.trimmed() : concepto;
    l.sku = QString();
    const auto& sat = m.conceptoSat;
    l.claveProdServ = sat ? sat->claveProdServ : QString();
    // The unit falls back to ACT in two cases, with no concept and with a concept whose unit is
    // empty. The key and objetoImp are taken from the concept as they come, and 02 is used only
    // when there is no concept.
    l.claveUnidad = sat && !sat->claveUnidad.isEmpty() ? sat->claveUnidad : QStringLiteral("ACT");
    l.objetoImp = sat ? sat->objetoImp : QStringLiteral("02");
    // The whole amount goes in as the price of a single unit, so the line total equals the row: a
    // row of 350 opens as 1 x 350. The real quantity of a linked article travels apart, in the
    // ArticuloLigadoSat.
    l.precioUnitario = m.monto;
    l.cantidad = 1;
    l.esDineroPersonal = false;
    l.idMovimientoCinta = m.idMovimiento;
    l.idArticulo = std::nullopt;
    return l;
}

} // namespace

// --- Claves SAT y artículo ---

QCoro::Task<> CobranzaCintaController::capturarSatRenglon(CintaCxcMovimiento linea) {
    // Locked rows leave here with their own message, before the capture opens.
    if (linea.estaBloqueado()) {
        AppSnackbar::banner(kTituloClavesSatCinta, mensajeRenglonBloqueado_(linea));
        co_return;
    }
    const bool deVenta = vieneDeVentaCinta(linea);
    // Only a sale row whose keys come from its article is refused. A sale row without keys, or
    // with keys that are not from an article, goes on with deVenta set, and that flag keeps its
    // article from being offered or unlinked below.
    if (deVenta && linea.conceptoSat && linea.conceptoSat->esArticulo()) {
        AppSnackbar::banner(
            kTituloClavesSatCinta,
            QStringLiteral("Este renglón viene de una venta; cambia sus claves en el catálogo"));
        co_return;
    }
    // Stays empty for a row without an article and also for a sale row that has one.
    std::optional<ArticuloLigadoSat> ligado;
    if (linea.articulo && !deVenta) {
        ArticuloLigadoSat a;
        a.nombre = linea.articulo->nombre;
        a.sku = linea.articulo->sku;
        a.cantidad = linea.cantidadArticulo;
        a.stockDescontado = int(linea.stockDescontado);
        a.imagenUrl = linea.articulo->imagenUrl;
        ligado = a;
    }
    const double sugerida = cantidadCapturadaCinta(linea.textoCaptura, linea.monto);
    // Lo elegido se manda con la captura abierta: si el servidor falla, sigue con el concepto o
    // el artículo, la cantidad y las claves para intentarlo otra vez.
    auto desligado = std::make_shared<bool>(false);
    // The callback can run several times while the capture is open, once per attempt. It holds
    // copies of the row and shares the desligado flag, so a later attempt knows what an earlier
    // one already did.
    std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar =
        [this, linea, deVenta, desligado](CapturaSatLinea r) {
            return guardarCapturaSat_(linea, deVenta, desligado, std::move(r));
        };
    auto captura = abrirCapturaSat(lineaProvisionalCinta(linea), ligado, sugerida, !deVenta, std::move(guardar));
    co_await std::move(captura);
}

// Tries the outcomes in a fixed order: unlink, link an article, assign a concept, nothing. An
// article therefore wins if a concept is also present. The bool tells the capture whether the
// choice was stored.
QCoro::Task<bool> CobranzaCintaController::guardarCapturaSat_(CintaCxcMovimiento linea, bool deVenta,
                                                              std::shared_ptr<bool> desligado, CapturaSatLinea r) {
    // Nothing is sent once the controller is closed, and false reports the choice as not stored.
    if (cerrado()) co_return false;
    if (r.desligar) {
        auto quitar = vincularArticuloRenglon_(linea, std::nullopt);
        co_return co_await std::move(quitar);
    }
    if (r.idArticulo) {
        OpcionesVinculoArticuloCinta op;
        op.cantidad = r.cantidad;
        op.descontarStock = r.descontarStock;
        op.claveProdServ = r.claveProdServ;
        op.claveUnidad = r.claveUnidad;
        op.objetoImp = r.objetoImp;
        auto ligar = vincularArticuloRenglon_(linea, r.idArticulo, op);
        co_return co_await std::move(ligar);
    }
    // Accepting without an article or a concept counts as done and sends no request.
    if (!r.idConcepto) co_return true;
    // Un renglón nunca queda con concepto y artículo a la vez: primero se desliga (una sola
    // vez, aunque el concepto se reintente).
    if (linea.articulo && !deVenta && !*desligado) {
        // The row is the copy taken when the capture opened, so it still shows its article after a
        // successful unlink; only the flag remembers it. If the unlink works and the concept
        // fails, the next attempt goes straight to the concept.
        auto quitar = vincularArticuloRenglon_(linea, std::nullopt);
        const bool hecho = co_await std::move(quitar);
        // With the unlink refused, the concept is not sent and the flag stays false, so the next
        // attempt starts again with the unlink.
        if (!hecho) co_return false;
        *desligado = true;
    }
    auto asignar = asignarConceptoRenglon_(linea, r.idConcepto, r.recordar);
    co_return co_await std::move(asignar);
}

// An empty idConcepto removes the concept from the row, which is how quitarSatRenglon uses it.
QCoro::Task<bool> CobranzaCintaController::asignarConceptoRenglon_(CintaCxcMovimiento linea,
                                                                   std::optional<qint64> idConcepto,
                                                                   bool recordar) {
    // This flag is shared with vincularArticuloRenglon_, so a row link of either kind keeps the
    // other out. There is no suspension between the test and the set, so two calls cannot both
    // pass. A call that finds it busy returns false without a banner.
    if (vinculandoRenglon.value()) co_return false;
    vinculandoRenglon = true;
    auto envio = apiCliente_.asignarConceptoMovimientoCintaCxc(linea.idMovimiento, idConcepto, recordar);
    // The outcome comes back as a Resultado, so success and failure both reach
    // aplicarLigaRenglon_, which lowers the flag raised above.
    auto nueva = co_await intentar(envio);
    co_return aplicarLigaRenglon_(nueva, kTituloClavesSatCinta);
}

// An empty idArticulo is the unlink request; callers then leave the options at their defaults.
QCoro::Task<bool> CobranzaCintaController::vincularArticuloRenglon_(CintaCxcMovimiento linea,
                                                                    std::optional<qint64> idArticulo,
                                                                    OpcionesVinculoArticuloCinta opciones) {
    if (vinculandoRenglon.value()) co_return false;
    vinculandoRenglon = true;
    ArticuloMovimientoCinta d;
    d.idMovimiento = linea.idMovimiento;
    d.idArticulo = idArticulo;
    d.cantidad = opciones.cantidad;
    d.descontarStock = opciones.descontarStock;
    d.claveProdServ = opciones.claveProdServ;
    d.claveUnidad = opciones.claveUnidad;
    d.objetoImp = opciones.objetoImp;
    auto envio = apiCliente_.vincularArticuloMovimientoCintaCxc(std::move(d));
    auto nueva = co_await intentar(envio);
    co_return aplicarLigaRenglon_(nueva, kTituloProductoCinta);
}

// Common ending of the two link requests: on success the answer replaces the whole cinta, on
// failure the old one stays and a notice appears under the given title.
bool CobranzaCintaController::aplicarLigaRenglon_(const Resultado<CintaCxcCliente>& nueva,
                                                  const QString& titulo) {
    // Lowered before cinta changes, so whatever reacts to the new cinta already finds linking
    // free.
    vinculandoRenglon = false;
    // De una petición, su texto técnico; de otra falla, su propio texto.
    if (nueva)
        cinta = *nueva;
    else
        avisarFallo(nueva, {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true});
    return nueva.ok();
}

// The flag is not taken while the question is open. It is raised only after a yes, inside
// asignarConceptoRenglon_.
QCoro::Task<> CobranzaCintaController::quitarSatRenglon(CintaCxcMovimiento linea) {
    auto pregunta = confirmar(QStringLiteral("¿Quitar el concepto SAT de este renglón?"),
                              QStringLiteral("Quitar"), QStringLiteral("Quitar claves SAT"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto quitar = asignarConceptoRenglon_(linea, std::nullopt, false);
    co_await std::move(quitar);
}

QCoro::Task<> CobranzaCintaController::quitarArticuloRenglon(CintaCxcMovimiento linea) {
    if (!linea.articulo) co_return;
    const QString nombre = u'"' + linea.articulo->nombre + u'"';
    // The stock sentence appears only if at least one unit was taken: with 3 it announces that 3
    // go back, with 0 the short question is used. The arg call binds to the last literal alone, so
    // a "%1" inside the article name is left as it is.
    const QString mensaje =
        linea.stockDescontado < 1
            ? QStringLiteral("¿Desligar ") + nombre + QStringLiteral(" de este renglón?")
            : QStringLiteral("¿Desligar ") + nombre +
                  QStringLiteral("? Se regresan %1 al inventario.").arg(linea.stockDescontado);
    auto pregunta = confirmar(mensaje, QStringLiteral("Desligar"), QStringLiteral("Desligar producto"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto quitar = vincularArticuloRenglon_(linea, std::nullopt);
    co_await std::move(quitar);
}

QCoro::Task<> CobranzaCintaController::agregarArticuloDesdeCatalogo(ArticuloListaItem articulo) {
    // Saving the row and linking it are two separate writes, so either one in progress blocks the
    // start.
    if (guardando.value() || vinculandoRenglon.value()) co_return;
    // Refused before the capture text is touched, so what the user had typed is kept.
    if (!(articulo.precioVenta > 0)) {
        AppSnackbar::banner(kTituloProductoCinta, QStringLiteral("«") + articulo.nombre +
                                                      QStringLiteral("» no tiene precio de venta"));
        co_return;
    }
    // The quantity has to be read now: the next line overwrites the text that holds its prefix.
    const double cantidad = extraerPrefijoCantidadBusquedaCinta(capturaCtrl.texto().trimmed()).cantidad;
    capturaCtrl.ponerTexto(armarTextoCapturaArticuloCinta(articulo.nombre, cantidad, articulo.precioVenta));
    limpiarBusquedaProducto_();
    // The row is saved first as an ordinary capture because the link needs the idMovimiento of a
    // stored row.
    auto guardar = guardarRenglonCapturaActual_();
    const std::optional<CintaCxcMovimiento> guardado = co_await std::move(guardar);
    // Without a saved row, or with an amount that is not positive, there is no link; a row that
    // did get saved stays as plain text.
    if (!guardado || !(guardado->monto > 0)) co_return;
    OpcionesVinculoArticuloCinta op;
    op.cantidad = cantidad > 0 ? cantidad : 1;
    // A small tolerance absorbs rounding: 2.00001 is 0.00001 from 2 and counts as whole, 1.5 is
    // 0.5 away and does not. Stock is discounted only for whole quantities of articles that are
    // not services.
    const bool entera = std::fabs(*op.cantidad - std::round(*op.cantidad)) < 0.0001;
    op.descontarStock = entera && !articulo.esServicio;
    // The three SAT values travel together or not at all, decided by the product key alone.
    if (claveCompletaProductoCinta(articulo.claveProdServ)) {
        op.claveProdServ = articulo.claveProdServ;
        op.claveUnidad = articulo.claveUnidad;
        op.objetoImp = articulo.objetoImp;
    }
    auto ligar = vincularArticuloRenglon_(*guardado, articulo.idArticulo, op);
    co_await std::move(ligar);
}

// --- IVA del subgrupo ---

void CobranzaCintaController::sincronizarAplicaIva_() {
    // Gives false outside a manual subgroup and also when the active name matches no subgroup. It
    // reads grupoActivo, so callers must set that first.
    const std::optional<CintaCxcGrupo> g =
        viendoSubgrupoManual() ? grupoManualPorNombre(grupoActivo.value()) : std::optional<CintaCxcGrupo>{};
    aplicaIva = g && g->aplicaIva;
}

QCoro::Task<> CobranzaCintaController::setAplicaIva(bool valor) {
    if (!viendoSubgrupoManual()) co_return;
    const auto g = grupoActual();
    // A subgroup without an account id has nothing to update on the server, so the value is only
    // kept here.
    if (!g || g->idCuenta <= 0) {
        aplicaIva = valor;
        co_return;
    }
    // Only a real change is refused; asking for the value it already has passes this test.
    if (g->tieneFacturados && valor != g->aplicaIva) {
        AppSnackbar::banner(
            kTituloLigasCinta,
            QStringLiteral("El subgrupo tiene renglones facturados; el IVA no se puede cambiar"));
        co_return;
    }
    // The new value shows at once and the previous one is kept to restore it if the write fails.
    const bool previo = aplicaIva.value();
    aplicaIva = valor;
    const qint64 idCuenta = g->idCuenta;
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, idCuenta, valor] {
        return apiCliente_.actualizarAplicaIvaCintaCxc(idCuenta, valor);
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo guardar el IVA"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    // The bump makes redibujarLista_ run again, since it reads revisionCinta.
    if (nueva)
        revisionCinta = revisionCinta.value() + 1;
    else
        aplicaIva = previo;
}

// --- Subgrupos ---

bool CobranzaCintaController::nombreSubgrupoReservado(const QString& nombre) const {
    // Chips are told apart by their text, so a subgroup named like a sale chip or a fixed chip
    // could not be distinguished from it. Sale chips are compared with case, the two fixed names
    // without it: "RESUMEN" is reserved as well.
    const QString n = nombre.trimmed();
    for (const auto& v : ventasConSaldo.value())
        if (chipDeVentaCinta(v) == n) return true;
    const QString minusculas = n.toLower();
    return minusculas == u"notas" || minusculas == u"resumen";
}

QCoro::Task<> CobranzaCintaController::crearSubgrupoInteractivo() {
    auto pregunta = pedirNombreSubgrupo(QStringLiteral("Nuevo subgrupo"), QString());
    const std::optional<QString> nombre = co_await std::move(pregunta);
    if (!nombre) co_return;
    if (nombreSubgrupoReservado(*nombre)) {
        AppSnackbar::banner(kTituloLigasCinta, QStringLiteral("Ese nombre está reservado"));
        co_return;
    }
    // Built from client and name, so client 7 and "Obra" give "7-Obra". It is obtained outside
    // envio, so running envio again sends the same key instead of a new one.
    const QString clave =
        claves_.clave(QStringLiteral("cinta-grupo"), QString::number(idCliente) + u'-' + *nombre);
    const qint64 cliente = idCliente;
    const QString nuevoNombre = *nombre;
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, cliente, clave, nuevoNombre] {
        return claves_.esperar(clave, apiCliente_.crearGrupoCintaCxc(cliente, clave, nuevoNombre));
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo crear el subgrupo"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    if (!nueva) co_return;
    // The new subgroup is opened only after the write succeeds; on failure the chip that was open
    // stays.
    grupoActivo = nuevoNombre;
    ticketVentaActiva = std::nullopt;
    // El IVA que se ve es el del subgrupo que quedó abierto, no el del chip anterior.
    sincronizarAplicaIva_();
    Q_EMIT focoCapturaPedido();
}

QCoro::Task<> CobranzaCintaController::editarSubgrupoInteractivo(CintaCxcGrupo grupo) {
    auto pregunta = pedirNombreSubgrupo(QStringLiteral("Renombrar subgrupo"), grupo.nombreGrupo);
    const std::optional<QString> nombre = co_await std::move(pregunta);
    // Cancelling and leaving the name as it was both end in silence, before the reserved name
    // check.
    if (!nombre || *nombre == grupo.nombreGrupo) co_return;
    if (nombreSubgrupoReservado(*nombre)) {
        AppSnackbar::banner(kTituloLigasCinta, QStringLiteral("Ese nombre está reservado"));
        co_return;
    }
    // The request identifies the subgroup by account, so the name is free to change.
    const qint64 idCuenta = grupo.idCuenta;
    const QString nuevoNombre = *nombre;
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, idCuenta, nuevoNombre] {
        return apiCliente_.renombrarGrupoCintaCxc(idCuenta, nuevoNombre);
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo renombrar el subgrupo"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    if (!nueva) co_return;
    // grupoActivo holds a name and not an id, so it must follow the rename. This also opens the
    // renamed subgroup if another chip was open.
    grupoActivo = nuevoNombre;
    ticketVentaActiva = std::nullopt;
    sincronizarAplicaIva_();
}

QCoro::Task<> CobranzaCintaController::eliminarSubgrupoInteractivo(CintaCxcGrupo grupo) {
    if (!grupo.movimientos.isEmpty()) {
        AppSnackbar::banner(kTituloLigasCinta,
                            QStringLiteral("El subgrupo tiene cuentas; quítalas antes de eliminarlo"));
        co_return;
    }
    const auto& c = cinta.value();
    // Counted before the question is awaited, while the reference to the cinta is fresh; with no
    // cinta loaded it is 0 and the warning is left out.
    const qsizetype cargos = c ? c->cargosDeGrupo(grupo.idCuenta).size() : 0;
    QString mensaje = QStringLiteral("¿Eliminar el subgrupo «") + grupo.nombreGrupo + QStringLiteral("»?");
    if (cargos >= 1)
        mensaje += QStringLiteral("\n\nTiene %1 cargo(s) automático(s): quedarán en pausa y podrás "
                                  "continuarlos en otro subgrupo o terminarlos.")
                       .arg(cargos);
    auto pregunta = confirmar(mensaje, QStringLiteral("Eliminar"), QStringLiteral("Eliminar subgrupo"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    const qint64 idCuenta = grupo.idCuenta;
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, idCuenta] {
        return apiCliente_.ocultarGrupoCintaCxc(idCuenta);
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo eliminar el subgrupo"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    // After a failed removal the cinta is loaded again, so the screen shows what the server really
    // has.
    if (!nueva) {
        co_await cargar();
        co_return;
    }
    // The name is cleared only if the removed subgroup was the open one. asegurarGrupoActivo_ must
    // run after that, and the IVA last, because it is read from the chip that ends up active.
    if (grupoActivo.value().trimmed() == grupo.nombreGrupo) grupoActivo = QString();
    asegurarGrupoActivo_();
    sincronizarAplicaIva_();
}

QCoro::Task<> CobranzaCintaController::editarVentaDesdeChip(VentaDocumentoResumen venta) {
    if (!venta.puedeEditarDetalleCredito()) {
        AppSnackbar::banner(kTituloLigasCinta,
                            venta.tieneFacturaTimbrada()
                                ? QStringLiteral("La venta ya tiene CFDI; no se puede editar")
                                : QStringLiteral("Solo notas a crédito con saldo y sin facturar"));
        co_return;
    }
    QVariantMap argumentos{{QStringLiteral("idVentaEditarCredito"), venta.idVenta}};
    auto abrir = abrirEditorVenta(argumentos);
    co_await std::move(abrir);
    // Reloads however the editor was closed, since the sale may have changed there.
    co_await cargar();
}

void CobranzaCintaController::dejarPagoASuFecha(const CintaCargoAuto& cargo) {
    // Works on a copy and assigns the whole set back, because the assignment is what notifies the
    // change. Nothing is sent: the charge itself stays as it was and only its notice is hidden.
    QSet<qint64> ocultos = pagosProximosOcultos.value();
    ocultos.insert(cargo.idCargo);
    pagosProximosOcultos = ocultos;
}

} // namespace nuvra
