/*
 * Bills charge lines of a customer's cinta: it keeps the set of chosen lines, can show a PDF
 * preview, creates the document and then has it stamped as a CFDI. iniciarFacturarSubgrupo selects
 * a subgroup's billable lines, waits for the review, and hands the answer to
 * crearYTimbrarSeleccion_, which ends in the retry loop of timbrarDocumentoCinta_. The steps share
 * seleccionFacturar, cinta and the busy flag guardando. Creation and stamping are separate
 * requests, so a document can exist without a CFDI; the loop then lets the user retry, release the
 * lines or leave them reserved.
 */
#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/factura_cinta.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta_dialogo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/services/previa_factura_pdf.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "services/api_cliente_service.h"

#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <any>

namespace nuvra {

namespace {

const QString kTituloFacturarCinta = QStringLiteral("Facturar");

// Gives the controller's method the free-function shape that ponerFacturaCinta_ assigns to
// timbrarDocumento. historial is held by reference across the co_await, so it must outlive the
// task; the other parameters are kept by value.
QCoro::Task<bool> timbrarDocumentoCintaConHistorial(HistorialVentasController& historial, qint64 idVenta,
                                                    std::optional<SeleccionTimbradoCfdi> seleccion) {
    auto tarea = historial.facturarDocumentoPorId(idVenta, std::move(seleccion));
    co_return co_await std::move(tarea);
}

QCoro::Task<CobranzaCintaController::AccionSinTimbrar> preguntarSinTimbrarCinta(QString folio) {
    using Accion = CobranzaCintaController::AccionSinTimbrar;
    // With no window to host the page the question cannot be asked, so the answer is dejar and the
    // stamping loop ends with the document untouched.
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return Accion::dejar;
    const std::any r = co_await DialogoKit::abrirYEsperar(paginaFacturaSinTimbrarCinta(ventana, folio));
    // Cerrarla sin elegir es «Después».
    const int* elegida = std::any_cast<int>(&r);
    // The pointer form of any_cast gives null instead of throwing when the page closes without an
    // int, and that becomes dejar. The buttons must therefore keep closing with exactly an int: a
    // value stored as the enum itself would also be read as dejar.
    co_return elegida ? static_cast<Accion>(*elegida) : Accion::dejar;
}

} // namespace

// «Factura sin timbrar»: Después, Liberar o Reintentar.
DialogoKit* paginaFacturaSinTimbrarCinta(QWidget* ventana, const QString& folio) {
    using Accion = CobranzaCintaController::AccionSinTimbrar;
    const QString mensaje = QStringLiteral("Los renglones quedaron reservados en el documento ") + folio +
                            QStringLiteral(" sin CFDI.\nPuedes reintentar el timbrado o liberarlos para editarlos.");
    auto acciones = [](PaginaModal& pagina) -> QList<QWidget*> {
        auto boton = [&pagina](const QString& texto, const QString& tipo, Accion accion) {
            auto* b = new QPushButton(texto);
            b->setProperty("tipo", tipo);
            // The page is the connection's context object, so Qt drops the connection when the
            // page is destroyed and the captured pointer is not used after that. The enum is cast
            // to int because preguntarSinTimbrarCinta reads an int back.
            QObject::connect(b, &QPushButton::clicked, &pagina,
                             [p = &pagina, accion] { p->cerrarCon(static_cast<int>(accion)); });
            return b;
        };
        // Built before the list so that setDefault can be applied to it; in the list it still goes
        // last, after Después and Liberar.
        auto* reintentar = boton(QStringLiteral("Reintentar"), QStringLiteral("lleno"), Accion::reintentar);
        reintentar->setDefault(true);
        return {boton(QStringLiteral("Después"), QStringLiteral("texto"), Accion::dejar),
                boton(QStringLiteral("Liberar"), QStringLiteral("texto"), Accion::liberar), reintentar};
    };
    // The text is captured by copy, so the builder does not depend on this function's local
    // variable still existing when it runs.
    auto contenido = [mensaje](PaginaModal&) -> QWidget* {
        auto* texto = new TextoLineas(mensaje);
        texto->setObjectName(QStringLiteral("mensaje"));
        return texto;
    };
    return new PaginaModal(ventana, QStringLiteral("Factura sin timbrar"),
                           AppModalPantallaCompleta::cuerpoConAcciones(acciones, contenido), {}, {});
}

// Fills the three replaceable steps that reach the user or the sales history.
// timbrarDocumentoCinta_ calls the first two through these members, so they need a value before
// any stamping starts.
void CobranzaCintaController::ponerFacturaCinta_() {
    timbrarDocumento = timbrarDocumentoCintaConHistorial;
    preguntarDocumentoSinTimbrar = preguntarSinTimbrarCinta;
    mostrarRevisionFactura = [](EntradaRevisionFacturaCinta entrada) {
        return RevisionFacturaCintaDialogo::mostrar(std::move(entrada));
    };
}

// --- Selección ---

void CobranzaCintaController::toggleSeleccionFacturar(const CintaCxcMovimiento& linea) {
    // The limit sits just under one cent: 0.01 can be billed, while 0.00, a rounding residue such
    // as 0.004 and negative amounts cannot. A blocked line is refused whatever its amount, and its
    // own message takes priority in the banner.
    const bool facturable = linea.monto > 0.009 && !linea.estaBloqueado();
    if (!facturable) {
        AppSnackbar::banner(kTituloFacturarCinta,
                            linea.estaBloqueado()
                                ? mensajeRenglonBloqueado_(linea)
                                : QStringLiteral("Solo se facturan renglones de cargo (monto positivo)"));
        return;
    }
    QSet<qint64> s = seleccionFacturar.value();
    // remove returns false when the id was absent, so this one line toggles: with {4, 7}, choosing
    // 7 leaves {4} and choosing 9 gives {4, 7, 9}. The work is done on a copy and assigned back as
    // one complete new value.
    if (!s.remove(linea.idMovimiento)) s.insert(linea.idMovimiento);
    seleccionFacturar = s;
}

// Crosses the stored ids with the lines that can be billed now in the open subgroup. An id that is
// no longer billable, or belongs to another subgroup, stays in the set but does not come back from
// here. Preview, totals and creation all start from this list, so they agree on what is selected.
QList<CintaCxcMovimiento> CobranzaCintaController::movimientosSeleccionadosFacturar() const {
    if (!viendoSubgrupoManual()) return {};
    const auto g = grupoActual();
    if (!g) return {};
    const QSet<qint64> s = seleccionFacturar.value();
    QList<CintaCxcMovimiento> r;
    for (const auto& m : g->movimientosFacturables())
        if (s.contains(m.idMovimiento)) r.append(m);
    return r;
}

double CobranzaCintaController::baseSeleccionFacturar() const {
    return baseFacturaCinta(movimientosSeleccionadosFacturar());
}

double CobranzaCintaController::totalSeleccionFacturar() const {
    // Outside a manual subgroup g is empty, the selection is empty too, and the total is worked
    // out without IVA.
    const auto g = viendoSubgrupoManual() ? grupoActual() : std::nullopt;
    return totalFacturaCinta(baseSeleccionFacturar(), g && g->aplicaIva);
}

QString CobranzaCintaController::textoBarraFacturar() const {
    return textoBarraFacturarCinta(int(movimientosSeleccionadosFacturar().size()), totalSeleccionFacturar());
}

// Leaves the mode and forgets the selection together, so marks do not reappear the next time the
// mode opens.
void CobranzaCintaController::cancelarModoFacturar() {
    modoFacturar = false;
    seleccionFacturar = QSet<qint64>{};
}

QCoro::Task<> CobranzaCintaController::previaFacturar(std::optional<SeleccionTimbradoCfdi> seleccion) {
    const auto lineas = movimientosSeleccionadosFacturar();
    const QString titulo = QStringLiteral("Previa factura");
    if (lineas.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("Selecciona al menos un renglón"));
        co_return;
    }
    // The flag is raised further down with no co_await in between, so a second click on the same
    // thread finds it set and leaves without sending another request.
    if (generandoPrevia.value()) co_return;
    PreviaFacturaCinta datos;
    datos.idCliente = idCliente;
    for (const auto& m : lineas)
        datos.idMovimientos.append(m.idMovimiento);
    // Sorted so that the same selection sends the same list, whatever order the group returns its
    // lines in.
    std::sort(datos.idMovimientos.begin(), datos.idMovimientos.end());
    // Without a seleccion the three SAT fields keep the defaults of PreviaFacturaCinta.
    if (seleccion) {
        datos.formaPagoSat = seleccion->formaPagoSat;
        datos.metodoPagoSat = seleccion->metodoPagoSat;
        datos.usoCfdi = seleccion->usoCfdi;
    }
    generandoPrevia = true;
    ApiClienteService* api = &apiCliente_;
    // A lambda's captures live in the closure, not in the coroutine frame. Here both are read
    // before the first co_await; using them further down would require the closure to be still
    // alive at that point.
    auto tarea = [api, datos]() -> QCoro::Task<bool> {
        auto peticion = api->previaFacturarMovimientosCintaCxc(datos);
        Json previa = co_await std::move(peticion);
        auto& r = Registro::instancia();
        // The service is registered on the first preview that finds it missing; later previews
        // reuse that registration.
        if (!r.registrado<VentaDocumentoSalidaService>())
            r.perezoso<VentaDocumentoSalidaService>(
                [] { return std::make_unique<VentaDocumentoSalidaService>(); }, true);
        // Each check guards the next: at would throw on a missing key and get on a value that is
        // not a string. Any mismatch gives an empty name and the label «Cinta», whereas «Lote 3»
        // gives «Cinta Lote 3». This has to be read before previa is moved into
        // abrirPdfPreviaFactura.
        const QString nombre =
            previa.is_object() && previa.contains("nombreGrupo") && previa.at("nombreGrupo").is_string()
                ? QString::fromStdString(previa.at("nombreGrupo").get<std::string>()).trimmed()
                : QString();
        const QString etiqueta =
            nombre.isEmpty() ? QStringLiteral("Cinta") : QStringLiteral("Cinta ") + nombre;
        auto abrir =
            abrirPdfPreviaFactura(etiqueta, std::move(previa), r.buscar<VentaDocumentoSalidaService>());
        co_return co_await std::move(abrir);
    };
    auto conAviso = conOverlayCargaSimple(std::move(tarea), QStringLiteral(u"Generando previa de factura…"));
    const auto abierta = co_await intentar(conAviso);
    if (!abierta)
        avisarFallo(abierta, {.titulo = titulo,
                              .siNo = QStringLiteral("No se pudo generar la previa"),
                              .texto = TextoDeFallo::tecnico});
    // Reached after success and after a failure reported through intentar. Leaving it raised would
    // make the check at the top ignore every later preview.
    generandoPrevia = false;
}

QCoro::Task<> CobranzaCintaController::iniciarFacturarSubgrupo(std::optional<CintaCxcGrupo> grupo) {
    // Names are compared trimmed, so outer spaces do not cause a needless change of group. The
    // change is awaited because the code below reads grupoActual, which must already be the
    // requested one. Without a grupo, the open subgroup is used.
    if (grupo && grupo->nombreGrupo.trimmed() != grupoActivo.value().trimmed()) {
        auto elegir = seleccionarGrupo(grupo->nombreGrupo);
        co_await std::move(elegir);
    }
    const auto actual = viendoSubgrupoManual() ? grupoActual() : std::nullopt;
    if (!actual || !grupoPuedeFacturar(*actual)) {
        AppSnackbar::banner(kTituloFacturarCinta, QStringLiteral("Este subgrupo no tiene renglones por facturar"));
        co_return;
    }
    // Fusing and billing exclude each other; iniciarFusionar does the reverse. The line being
    // edited and the typed text are dropped as well, so a half-made edit does not carry over into
    // this mode.
    cancelarModoFusionar();
    idMovimientoEditando = std::nullopt;
    capturaCtrl.ponerTexto(QString());
    QSet<qint64> s;
    for (const auto& m : actual->movimientosFacturables())
        s.insert(m.idMovimiento);
    // Starts with every billable line marked, replacing any earlier selection. It is assigned
    // before modoFacturar so the mode opens with its selection in place.
    seleccionFacturar = s;
    modoFacturar = true;
    // Ocupada o revisando, la selección queda lista y no se hace nada más.
    if (guardando.value() || revisandoFactura.value()) co_return;
    auto revisar = revisarAntesDeFacturar_();
    const std::optional<SeleccionTimbradoCfdi> eleccion = co_await std::move(revisar);
    // An empty answer means the review gave no choice: nothing is created, and the mode and its
    // selection remain.
    if (!eleccion) co_return;
    auto crear = crearYTimbrarSeleccion_(*eleccion);
    co_await std::move(crear);
}

// --- Documento de cinta ---

QCoro::Task<> CobranzaCintaController::crearYTimbrarSeleccion_(SeleccionTimbradoCfdi seleccion) {
    // Read again instead of being passed in, because the selection or the cinta may have changed
    // while the review was awaited.
    const auto lineas = movimientosSeleccionadosFacturar();
    if (lineas.isEmpty()) {
        AppSnackbar::banner(kTituloFacturarCinta, QStringLiteral("Selecciona al menos un renglón"));
        co_return;
    }
    QList<qint64> ids;
    for (const auto& m : lineas)
        ids.append(m.idMovimiento);
    std::sort(ids.begin(), ids.end());
    QStringList semilla{QString::number(idCliente)};
    for (qint64 id : ids)
        semilla.append(QString::number(id));
    const QString llave = claves_.clave(QStringLiteral("cinta-facturar"), semilla.join(u'-'));
    guardando = true;
    auto envio = claves_.esperar(llave, apiCliente_.facturarMovimientosCintaCxc(idCliente, llave, ids));
    auto hecho = co_await intentar(envio);
    // On failure the mode and selection are left as they were, so the user can send the same lines
    // again.
    if (!hecho) {
        avisarFallo(hecho, {.titulo = kTituloFacturarCinta,
                            .siNo = QStringLiteral("No se pudo preparar la factura"),
                            .texto = TextoDeFallo::tecnico});
        guardando = false;
        co_return;
    }
    cinta = hecho->cinta;
    // The lines now belong to a document, so the selection is dropped before stamping. guardando
    // is lowered here too, since stamping may stop at a question to the user and
    // liberarDocumentoCinta raises the flag itself.
    cancelarModoFacturar();
    guardando = false;
    auto timbrar = timbrarDocumentoCinta_(hecho->idVenta, hecho->folio, seleccion);
    co_await std::move(timbrar);
}

// Each turn of the loop is one stamping attempt followed by a reload, whether or not it worked, so
// the cinta shows the document's current state before the question appears. One failure,
// «Reintentar» and then success means two attempts, two reloads and one question.
QCoro::Task<> CobranzaCintaController::timbrarDocumentoCinta_(qint64 idVenta, QString folio,
                                                             std::optional<SeleccionTimbradoCfdi> seleccionCfdi) {
    if (idVenta <= 0) co_return;
    while (true) {
        // seleccionCfdi is copied, not moved, because a retry must send the same choice again.
        auto intento = timbrarDocumento(controladorFactura_(), idVenta, seleccionCfdi);
        const bool timbrado = co_await std::move(intento);
        auto recarga = cargar();
        co_await std::move(recarga);
        if (timbrado) co_return;
        auto pregunta = preguntarDocumentoSinTimbrar(folio);
        const AccionSinTimbrar accion = co_await std::move(pregunta);
        if (accion == AccionSinTimbrar::reintentar) continue;
        if (accion == AccionSinTimbrar::liberar) {
            auto liberar = liberarDocumentoCinta(idVenta);
            co_await std::move(liberar);
        }
        // Both dejar and a finished release end here. With dejar the document is left as it is,
        // without a CFDI.
        co_return;
    }
}

QCoro::Task<> CobranzaCintaController::liberarDocumentoCinta(qint64 idVenta) {
    guardando = true;
    auto nueva = co_await intentar(apiCliente_.liberarFacturaCintaCxc(idVenta));
    if (nueva) {
        // The answer is the updated cinta itself, so no reload is needed. If the request fails,
        // the cinta on screen is kept.
        cinta = *nueva;
        AppSnackbar::banner(QStringLiteral("Cinta"), QStringLiteral("Renglones liberados"));
    } else {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(nueva,
                    {.titulo = QStringLiteral("Cinta"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
    }
    guardando = false;
}

} // namespace nuvra
