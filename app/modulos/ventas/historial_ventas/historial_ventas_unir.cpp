// La selección de documentos para unir y la unión en el servidor.
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_ventas_service.h"

#include <algorithm>

namespace nuvra {

namespace {

const QString kTituloUnirHistorial = QStringLiteral("Unir");

} // namespace

bool HistorialVentasController::documentoMarcadoParaUnir(qint64 idVenta) const {
    return idsSeleccionUnir.value().contains(idVenta);
}

// With no active type an empty text is converted instead, and a conversion without a value
// compares unequal to cotizacion, so no missing value is ever dereferenced.
bool HistorialVentasController::seleccionUnirEsCotizacion() const {
    return tipoDocumentoVentaDeTexto(tipoDocumentoUnirActivo().value_or(QString())) == TipoDocumentoVenta::cotizacion;
}

// Long press only adds. On a document that is already marked it leaves both lists alone and just
// repeats the hint; taking one out is the work of toggleDocumentoParaUnir.
void HistorialVentasController::iniciarSeleccionUnirConLongPress(const VentaDocumentoResumen& fila) {
    if (!documentoElegibleParaUnir(fila)) {
        AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral(u"Mantén pulsada una cotización abierta (mismo cliente) o una "
                                                        u"venta a crédito pendiente sin abonos ni factura."));
        return;
    }
    modoSeleccionUnir = true;
    if (!documentoMarcadoParaUnir(fila.idVenta)) {
        // The lists are edited as copies and assigned back whole, documents before ids, so when a
        // new id shows up in idsSeleccionUnir its row can already be found.
        DocumentosSeleccionUnir docs = documentosSeleccionUnir.value();
        docs.push_back({fila.idVenta, fila});
        QList<qint64> ids = idsSeleccionUnir.value();
        ids.push_back(fila.idVenta);
        documentosSeleccionUnir = docs;
        idsSeleccionUnir = ids;
    }
    AppSnackbar::banner(kTituloUnirHistorial, tipoDocumentoVentaDeTexto(fila.tipoDocumento) == TipoDocumentoVenta::cotizacion
                                         ? QStringLiteral(u"Selecciona otra cotización del mismo cliente y toca Unir")
                                         : QStringLiteral("Selecciona otra venta del mismo cliente y toca Unir"));
}

void HistorialVentasController::toggleDocumentoParaUnir(const VentaDocumentoResumen& fila) {
    const bool marcado = documentoMarcadoParaUnir(fila.idVenta);
    // Eligibility is asked only when adding. A marked row can be taken out even if it no longer
    // qualifies.
    if (!marcado && !documentoElegibleParaUnir(fila)) {
        const std::optional<QString> activo = tipoDocumentoUnirActivo();
        // Without an active type this stays empty and matches neither case below, which leaves the
        // general message in place.
        const auto tipo = activo ? tipoDocumentoVentaDeTexto(*activo) : std::nullopt;
        QString mensaje = QStringLiteral(u"Mantén pulsada una cotización o una venta a crédito pendiente");
        if (tipo == TipoDocumentoVenta::cotizacion)
            mensaje = QStringLiteral(u"Solo cotizaciones abiertas del mismo cliente (sin venta generada)");
        else if (tipo == TipoDocumentoVenta::venta)
            mensaje = QStringLiteral(u"Solo ventas a crédito pendientes, sin abonos ni factura");
        AppSnackbar::banner(kTituloUnirHistorial, mensaje);
        return;
    }
    DocumentosSeleccionUnir docs = documentosSeleccionUnir.value();
    QList<qint64> ids = idsSeleccionUnir.value();
    const qint64 id = fila.idVenta;
    if (marcado) {
        ids.removeAll(id);
        docs.removeIf([id](const QPair<qint64, VentaDocumentoResumen>& d) { return d.first == id; });
    } else {
        ids.push_back(id);
        docs.push_back({id, fila});
        modoSeleccionUnir = true;
    }
    documentosSeleccionUnir = docs;
    idsSeleccionUnir = ids;
    // Taking out the last document also leaves the mode: with only 7 selected, toggling 7 empties
    // the list and turns the flag off.
    if (ids.isEmpty()) modoSeleccionUnir = false;
}

// Here the mode goes on with nothing selected yet, so an active mode does not imply that the lists
// have content.
void HistorialVentasController::activarModoSeleccionUnir() {
    modoSeleccionUnir = true;
    AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral(u"Mantén pulsada ≥2 cotizaciones abiertas o ≥2 ventas a crédito "
                                                    u"del mismo cliente"));
}

void HistorialVentasController::limpiarSeleccionUnir() {
    idsSeleccionUnir = QList<qint64>{};
    documentosSeleccionUnir = DocumentosSeleccionUnir{};
    modoSeleccionUnir = false;
}

// Returns the title first and the message second. With folios A1 and A2 the message counts 2 and
// lists "A1, A2"; for sales the same list appears again inside the concept.
QPair<QString, QString> HistorialVentasController::confirmacionUnir(bool cotizaciones, const QStringList& folios) {
    const QString n = QString::number(folios.size());
    const QString f = folios.join(QStringLiteral(", "));
    if (cotizaciones)
        return {QStringLiteral("Unir cotizaciones"),
                QStringLiteral(u"Se unirán ") + n + QStringLiteral(" cotizaciones (") + f +
                    QStringLiteral(u") en una sola cotización abierta.\nLas originales se cancelan. Luego podrás "
                                   u"confirmar la venta.\n¿Continuar?")};
    return {QStringLiteral("Unir ventas"),
            QStringLiteral(u"Se unirán ") + n + QStringLiteral(" ventas (") + f +
                QStringLiteral(u") en una sola venta a crédito.\nEl nuevo documento llevará en el concepto: «Unión de "
                               u"ventas folios ") +
                f + QStringLiteral(u"».\n¿Continuar?")};
}

QCoro::Task<> HistorialVentasController::unirNotasSeleccionadas() {
    // Ids and rows are copied before the first suspension, so the list the user confirms is the
    // one that forms the key and is sent, even if the selection changes while the dialog is open.
    const QList<qint64> ids = idsSeleccionUnir.value();
    if (ids.size() < 2) {
        AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral("Selecciona al menos 2 documentos"));
        co_return;
    }
    const DocumentosSeleccionUnir docs = documentosSeleccionUnir.value();
    QList<VentaDocumentoResumen> filas;
    for (const qint64 id : ids) {
        // Rows are rebuilt in the order of the ids. An id without its row stops the merge instead
        // of being left out silently.
        const auto it = std::find_if(docs.cbegin(), docs.cend(), [id](const auto& d) { return d.first == id; });
        if (it == docs.cend()) {
            AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral(u"Algún documento ya no está disponible"));
            co_return;
        }
        filas.push_back(it->second);
    }
    for (const VentaDocumentoResumen& r : filas) {
        if (!documentoElegibleParaUnir(r)) {
            AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral("El documento ") + r.folio +
                                                 QStringLiteral(" no es elegible para unir"));
            co_return;
        }
    }
    // At least two rows exist by now, so first() is valid. Upper case on both sides makes "Venta"
    // and "VENTA" the same type.
    const QString tipo = filas.first().tipoDocumento.toUpper();
    for (const VentaDocumentoResumen& r : filas) {
        if (r.tipoDocumento.toUpper() != tipo) {
            AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral(u"No mezcles cotizaciones y ventas en la misma unión"));
            co_return;
        }
    }
    for (const VentaDocumentoResumen& r : filas) {
        if (r.idCliente != filas.first().idCliente) {
            AppSnackbar::banner(kTituloUnirHistorial, QStringLiteral("Todos los documentos deben ser del mismo cliente"));
            co_return;
        }
    }
    const bool cotizaciones = tipoDocumentoVentaDeTexto(tipo) == TipoDocumentoVenta::cotizacion;
    QStringList folios;
    for (const VentaDocumentoResumen& r : filas)
        folios << r.folio;
    const auto [titulo, mensaje] = confirmacionUnir(cotizaciones, folios);
    auto pregunta = ConfirmacionDialogo::mostrar(mensaje, QStringLiteral("Unir"), titulo);
    const bool confirmado = co_await std::move(pregunta);
    // cargando is read after the answer because another load may have begun while the dialog was
    // open. Nothing suspends between this test and raising the flag.
    if (!confirmado || cargando.value()) co_return;

    cargando = true;
    QStringList partes;
    for (const qint64 id : ids)
        partes << QString::number(id);
    // Ids 12 and 15, picked in that order, give the text "12-15". The resulting key goes both to
    // the wait and to the request, so the two speak of the same operation.
    const QString clave = claves_.clave(QStringLiteral("historial-unir"), partes.join(u'-'));
    auto tareaUnido = claves_.esperar(clave, buscar<ApiVentasService>().unirNotas(clave, ids));
    const auto unido = co_await intentar(tareaUnido);
    // The queued case is asked about first, so that it is taken neither for a failure nor for a
    // finished merge.
    if (const auto* g = unido.guardado()) {
        // La unión guardada para subir después ya está pedida: se suelta la selección para
        // que las mismas notas no se encolen dos veces.
        limpiarSeleccionUnir();
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        cargando = false;
        co_return;
    }
    if (!unido) {
        avisarFallo(unido, {.siNo = QStringLiteral("No se pudieron unir los documentos"),
                            .texto = TextoDeFallo::tecnico});
        cargando = false;
        co_return;
    }
    // The reference points into unido, which lives in the coroutine frame, so it stays valid
    // across the reload below.
    const VentaDocumento& nuevo = *unido;
    limpiarSeleccionUnir();
    txtBusqueda.ponerTexto(nuevo.folio);
    // La búsqueda ya queda aplicada: la espera del campo no tiene nada que hacer.
    esperaBusqueda_.stop();
    textoBusqueda = nuevo.folio;
    hayTextoBusqueda = true;
    // The new folio becomes the search text, and a later page could be empty for such a narrow
    // search, hence the return to the first one.
    pagina = 1;
    cargando = false;
    co_await cargarHistorial();
    const QString descripcion = nuevo.descripcion.trimmed();
    AppSnackbar::banner(QStringLiteral("OK"),
                        cotizaciones ? QStringLiteral("Cotizaciones unidas en folio ") + nuevo.folio +
                                           QStringLiteral(". Ya puedes confirmar la venta.")
                                     : QStringLiteral("Ventas unidas en folio ") + nuevo.folio + QStringLiteral(". ") +
                                           (descripcion.isEmpty() ? QStringLiteral("Concepto con folios de origen.")
                                                                  : nuevo.descripcion));
}

} // namespace nuvra
