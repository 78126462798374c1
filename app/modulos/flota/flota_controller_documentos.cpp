#include "core/ui/app_snackbar.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "services/api_flota_service.h"

namespace nuvra {

// A diferencia de la subida tras guardar la bitácora, aquí la primera falla corta la
// secuencia: lo subido antes queda guardado y lo demás no se manda.
QCoro::Task<> FlotaController::agregarDocumentosAServicio(QList<FlotaDocumentoPendiente> documentos,
                                                          qint64 idServicio, qint64 idUnidad) {
    if (documentos.isEmpty()) co_return;
    int subidos = 0;
    for (const FlotaDocumentoPendiente& doc : documentos) {
        auto tarea = api.subirDocumentoServicio(idUnidad, idServicio, doc.bytes, doc.nombre,
                                                doc.tipoDocumento, doc.caption);
        const auto subido = co_await intentar(tarea);
        if (!subido) {
            avisarFalloFlota(subido.fallo(), QStringLiteral("No se subieron los documentos: "));
            co_return;
        }
        ++subidos;
    }
    auto recarga = abrirDetalle(idUnidad);
    co_await std::move(recarga);
    AppSnackbar::banner(tituloAvisoFlota(),
                        QStringLiteral("Se agregaron ") + QString::number(subidos) + QStringLiteral(" documento(s)"));
}

QCoro::Task<> FlotaController::ocultarDocumentoServicio(qint64 idDocumento, qint64 idServicio, qint64 idUnidad) {
    auto tarea = api.ocultarDocumentoServicio(idUnidad, idServicio, idDocumento);
    const auto oculto = co_await intentar(tarea);
    if (!oculto) {
        // Guardado en la cola no es un fracaso: el aviso de la cola va solo.
        avisarFalloEscrituraFlota(oculto, QStringLiteral("No se eliminó el documento: "));
        co_return;
    }
    auto recarga = abrirDetalle(idUnidad);
    co_await std::move(recarga);
}

} // namespace nuvra
