/*
 * Connects the work sheet with its sales documents and materials: opening, creating, linking and
 * unlinking documents, hiding a material and showing a document's PDF. Actions that alter the
 * sheet on the server reload it with cargar instead of patching the local copy. Coming back from
 * the sales editor goes through refrescarTrasVolverDeDocumento, which merges the server's sheet
 * into the local one so that texts being worked on are not replaced. A closed sheet takes a
 * different path in abrirDocumentoMateriales, where a linked document is only viewed.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/ui/avisar_fallo.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/widgets/selector_documento_venta.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Si el cambio de la hoja se hizo en el servidor. Lo que quedó en el equipo sube al volver la
// conexión y se dice con su aviso; una falla, con su texto técnico o el suyo.
template <class T> bool seHizoEnHoja(const Resultado<T>& r, const QString& titulo) {
    // The failure is told here, so callers just skip their success steps when this returns false.
    if (!r) avisarFallo(r, comoAvisarFalloCrm(titulo));
    return r.ok();
}

} // namespace

CrmServicio fusionarHojaTrasDocumento(const CrmServicio& local, const CrmServicio& fresca) {
    // The local sheet is the base, so fields not touched below, such as informe,
    // observacionesTrabajo and estado, keep their local values.
    CrmServicio s = local;
    s.idCliente = fresca.idCliente;
    s.materiales = fresca.materiales;
    s.documentosVinculados = fresca.documentosVinculados;
    s.evidencias = fresca.evidencias;
    s.folioVenta = fresca.folioVenta;
    s.tipoDocumentoVenta = fresca.tipoDocumentoVenta;
    s.direccionSucursal = fresca.direccionSucursal;
    // From here to the names, a value the server did not send leaves the local one in place. The
    // fields above are copied even when they come empty.
    if (fresca.idVenta) s.idVenta = fresca.idVenta;
    if (fresca.latitudSucursal) s.latitudSucursal = fresca.latitudSucursal;
    if (fresca.longitudSucursal) s.longitudSucursal = fresca.longitudSucursal;
    if (fresca.fichaCotizacion) s.fichaCotizacion = fresca.fichaCotizacion;
    if (fresca.fichaCamaras) s.fichaCamaras = fresca.fichaCamaras;
    if (fresca.fichaComputo) s.fichaComputo = fresca.fichaComputo;
    if (fresca.fichaSoftware) s.fichaSoftware = fresca.fichaSoftware;
    if (fresca.fichaLevantamiento) s.fichaLevantamiento = fresca.fichaLevantamiento;
    if (!fresca.nombreCliente.trimmed().isEmpty()) s.nombreCliente = fresca.nombreCliente;
    if (!fresca.nombreSucursal.trimmed().isEmpty()) s.nombreSucursal = fresca.nombreSucursal;
    // This has to run after the copies above, because it undoes them: without a valid branch id,
    // the name, address and coordinates are cleared together. A local branch 7 against a fresh
    // sheet with no branch ends with no branch data at all, not with the old coordinates.
    if (!fresca.idSucursal || *fresca.idSucursal < 1) {
        s.idSucursal = std::nullopt;
        s.nombreSucursal.clear();
        s.direccionSucursal.clear();
        s.latitudSucursal = std::nullopt;
        s.longitudSucursal = std::nullopt;
    } else {
        s.idSucursal = fresca.idSucursal;
    }
    return s;
}

// Resolves to the id of the pressed document, or to nothing when cancelled or when there is no
// window to show the dialog over.
QCoro::Task<std::optional<qint64>> mostrarDialogoAbrirDocumentoHoja(QList<CrmDocumentoVinculado> documentos,
                                                                   QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 360);
    d->setObjectName(QStringLiteral("dialogoAbrirDocumentoHoja"));
    auto* titulo = new QLabel(QStringLiteral("Abrir documento"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
    d->columna()->addWidget(titulo);
    auto* opciones = new QVBoxLayout;
    opciones->setSpacing(0);
    for (const auto& doc : documentos) {
        auto* b = new QPushButton(doc.etiqueta());
        b->setObjectName(QStringLiteral("documento%1").arg(doc.idVenta));
        b->setProperty("tipo", QStringLiteral("texto"));
        // Each button captures its own copy of the id, since doc only lives for one turn of the
        // loop.
        const qint64 id = doc.idVenta;
        QObject::connect(b, &QPushButton::clicked, d, [d, id] { d->cerrarCon(std::any(id)); });
        opciones->addWidget(b);
    }
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    opciones->addWidget(cancelar);
    d->columna()->addLayout(opciones);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for the empty value sent by "Cancelar" instead of
    // throwing. The stored type must be exactly qint64, which is why the buttons wrap that type.
    if (const qint64* id = std::any_cast<qint64>(&r)) co_return *id;
    co_return std::nullopt;
}

QCoro::Task<std::optional<qint64>>
CrmServicioDetalleController::elegirDocumentoVinculadoParaAbrir(QList<CrmDocumentoVinculado> documentos) {
    // No documents gives nothing, a single one is returned without asking, and two or more open
    // the choice. An empty result can therefore mean "none to choose" or "cancelled", and the
    // caller tells them apart by the list.
    if (documentos.isEmpty()) co_return std::nullopt;
    if (documentos.size() == 1) co_return documentos.first().idVenta;
    auto dialogo = elegirEntreDocumentos(std::move(documentos));
    co_return co_await std::move(dialogo);
}

QCoro::Task<> CrmServicioDetalleController::abrirDocumentoMateriales(bool forzarNuevo,
                                                                   std::optional<qint64> idVentaPreferido) {
    // Only a new document demands an editable sheet at this point. Opening an existing one must
    // also work on a closed sheet, which shows the PDF.
    if (forzarNuevo && !exigirEditable()) co_return;
    auto pendiente = guardarAvancePendiente();
    co_await std::move(pendiente);
    // Read after the pending save has finished, so the lines and client below come from the sheet
    // as that step left it.
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    const bool cerrada = s->estaCerrada();

    std::optional<qint64> elegido;
    if (!forzarNuevo) {
        if (idVentaPreferido && *idVentaPreferido > 0) {
            elegido = idVentaPreferido;
        } else {
            const auto documentos = s->documentosEfectivos();
            auto eleccion = elegirDocumentoVinculadoParaAbrir(documentos);
            elegido = co_await std::move(eleccion);
            // Documents existed and none was chosen, so the user backed out. With an empty list
            // the flow goes on and opens the editor without a preferred document.
            if (!documentos.isEmpty() && !elegido) co_return;
        }
    }
    // A closed sheet with a chosen document ends here with its PDF, before the permission to
    // create sales documents is asked. A closed sheet without one continues to the editor with
    // hojaCerrada set.
    if (cerrada && elegido) {
        auto pdf = verPdfDocumentoVinculado(*elegido);
        co_await std::move(pdf);
        co_return;
    }
    if (!exigirPuedeCrearDocumentoVenta()) co_return;

    QVariantList lineas;
    for (const auto& m : s->materiales) {
        QVariantMap l{{QStringLiteral("descripcion"), m.descripcion},
                      {QStringLiteral("cantidad"), m.cantidad},
                      {QStringLiteral("precioUnitario"), m.precioUnitario}};
        // The article key is present only for materials tied to an article; the others travel as
        // free description lines.
        if (m.idArticulo) l.insert(QStringLiteral("idArticulo"), *m.idArticulo);
        lineas << l;
    }
    DatosVentaDesdeHoja datos;
    datos.descripcion = QStringLiteral("Hoja de trabajo #") + QString::number(*s->idServicio);
    datos.hojaCerrada = cerrada;
    datos.idCliente = s->idCliente;
    datos.idServicio = *s->idServicio;
    datos.idDocumentoPreferido = elegido;
    datos.materiales = lineas;
    datos.nombreCliente = s->nombreClienteMostrar();
    datos.tipoHoja = s->tipo;
    auto editor = abrirEditorVenta(std::move(datos));
    const std::optional<qint64> guardado = co_await std::move(editor);
    // The sheet is refreshed even if the editor was left without saving, because the refresh also
    // asks for the edit lock again. The result is examined afterwards.
    auto refresco = refrescarTrasVolverDeDocumento();
    co_await std::move(refresco);
    if (!guardado || *guardado <= 0) co_return;
    // Only a closed sheet that is not a quotation gets the "Documento" message.
    if (cerrada && !hojaTrabajoEsCotizacion(s->tipo)) {
        AppSnackbar::banner(QStringLiteral("Documento"), QStringLiteral("Documento vinculado a la hoja (cerrada)"));
    } else {
        AppSnackbar::banner(QStringLiteral("Cotizacion"), QStringLiteral("Cotizacion vinculada a la hoja"));
    }
}

QCoro::Task<> CrmServicioDetalleController::crearNuevoDocumentoMateriales() {
    // Checked before starting. With the true argument, the linked documents are not consulted and
    // the editor opens without a preferred one.
    if (!exigirEditable()) co_return;
    auto abrir = abrirDocumentoMateriales(true);
    co_await std::move(abrir);
}

QCoro::Task<> CrmServicioDetalleController::refrescarTrasVolverDeDocumento() {
    const auto local = servicio.value();
    // Falls back to the id the controller was opened with when no sheet is loaded. Zero or less
    // means there is nothing to read.
    const qint64 id = local && local->idServicio ? *local->idServicio : idServicio;
    if (id <= 0) co_return;
    auto leida = co_await intentar(crm_.obtenerServicio(id));
    // A failed read leaves the sheet on screen as it was and does not reach the lock request
    // below.
    if (!leida) {
        avisarFallo(leida, comoAvisarFalloCrm(QStringLiteral("Hoja de trabajo")));
        co_return;
    }
    auto lectura = enriquecerNombreCliente(std::move(leida).valor());
    const CrmServicio fresca = co_await std::move(lectura);
    // Taken after both waits, so the merge starts from what the user has now, not from the copy
    // read at the start. If no sheet is loaded, the fresh one is used whole.
    const auto actual = servicio.value();
    ponerServicio_(actual ? fusionarHojaTrasDocumento(*actual, fresca) : fresca);
    // Tasks load on their own, without holding up the lock request that follows.
    lanzar(cargarTareasVinculadas(), QStringLiteral("CrmServicioDetalle"));
    co_await asegurarBloqueoEdicion();
}

QCoro::Task<> CrmServicioDetalleController::vincularVentaExistente() {
    if (!exigirPuedeCrearDocumentoVenta() || !exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    auto selector = elegirDocumentoVenta(s->idCliente);
    const auto doc = co_await std::move(selector);
    if (!doc) co_return;
    const auto efectivos = s->documentosEfectivos();
    // Choosing a document that is already linked stops here with a notice and sends no request.
    // The comparison is by sale id, so folio and type play no part.
    if (std::any_of(efectivos.begin(), efectivos.end(),
                    [&](const CrmDocumentoVinculado& d) { return d.idVenta == doc->idVenta; })) {
        AppSnackbar::banner(QStringLiteral("Venta"), QStringLiteral(u"Ese documento ya está vinculado"));
        co_return;
    }
    cargando = true;
    auto vinculo = crm_.vincularVenta(*s->idServicio, doc->idVenta);
    const auto vinculada = co_await intentar(vinculo);
    if (seHizoEnHoja(vinculada, QStringLiteral("Venta"))) {
        // Reloading brings in what the server changed because of the link. The banner waits for
        // it, so it appears over the updated sheet.
        co_await cargar();
        AppSnackbar::banner(QStringLiteral("Venta"), QStringLiteral("Documento vinculado"));
    }
    cargando = false;
}

// The document is received by value because the row that launched this can be rebuilt while the
// question is open.
QCoro::Task<> CrmServicioDetalleController::desvincularDocumento(CrmDocumentoVinculado doc) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio || doc.idVenta <= 0) co_return;
    auto pregunta = confirmar(QStringLiteral(u"¿Quitar ") + doc.etiqueta() + QStringLiteral(" de esta hoja?"),
                              QStringLiteral("Desvincular"), QStringLiteral("Desvincular"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    cargando = true;
    auto desvinculo = crm_.desvincularVenta(*s->idServicio, doc.idVenta);
    const auto desvinculada = co_await intentar(desvinculo);
    if (seHizoEnHoja(desvinculada, QStringLiteral("Venta"))) {
        co_await cargar();
        AppSnackbar::banner(QStringLiteral("Venta"), QStringLiteral("Documento desvinculado"));
    }
    cargando = false;
}

// The material is hidden through the API and the sheet reloaded, so rows and total come from the
// same read. One without an id cannot be addressed on the server and is ignored. Success shows no
// banner.
QCoro::Task<> CrmServicioDetalleController::eliminarMaterial(CrmServicioMaterial m) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio || !m.idMaterial) co_return;
    cargando = true;
    auto ocultar = crm_.ocultarMaterial(*s->idServicio, *m.idMaterial);
    const auto oculto = co_await intentar(ocultar);
    if (seHizoEnHoja(oculto, QStringLiteral("Material")))
        co_await cargar();
    cargando = false;
}

QCoro::Task<> CrmServicioDetalleController::verPdfDocumentoVinculado(qint64 idVenta) {
    if (idVenta <= 0) co_return;
    cargando = true;
    // Reading the ticket and opening the PDF live in one inner coroutine, so a failure in either
    // arrives here as a single result and the busy flag is cleared afterwards.
    const auto abierto = co_await intentar(abrirPdfDocumentoVinculado_(idVenta));
    // Una petición fallida con su texto técnico; cualquier otra falla, la frase de siempre.
    if (!abierto)
        avisarFallo(abierto, {.titulo = QStringLiteral("PDF"),
                              .siNo = QStringLiteral("No se pudo generar el PDF"),
                              .texto = TextoDeFallo::tecnico});
    cargando = false;
}

QCoro::Task<> CrmServicioDetalleController::abrirPdfDocumentoVinculado_(qint64 idVenta) {
    ApiVentasService* ventas = &ventas_;
    // Kept as a named local because a coroutine lambda reads its captures from the closure object,
    // which must still exist while the ticket is being read. The overlay covers that reading; the
    // PDF opens once the wait is over.
    auto leer = [ventas, idVenta]() -> QCoro::Task<VentaTicket> {
        auto lectura = ventas->obtenerTicket(idVenta);
        co_return co_await std::move(lectura);
    };
    auto conOverlay = conOverlayCargaSimple(leer, QStringLiteral(u"Cargando documento…"));
    VentaTicket ticket = co_await std::move(conOverlay);
    auto pdf = abrirPdfDocumento(std::move(ticket));
    co_await std::move(pdf);
}

} // namespace nuvra
