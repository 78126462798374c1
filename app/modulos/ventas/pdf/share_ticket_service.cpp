#include "modulos/ventas/pdf/share_ticket_service.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/resultado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/limite_tiempo.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace nuvra {

namespace {

std::chrono::milliseconds& limiteCompartirWhatsApp() {
    static std::chrono::milliseconds limite{90000};
    return limite;
}

} // namespace

void ShareTicketService::ponerLimiteCompartir(std::chrono::milliseconds limite) {
    limiteCompartirWhatsApp() = limite.count() > 0 ? limite : std::chrono::milliseconds(90000);
}

QCoro::Task<> ShareTicketService::compartirArchivoPdf(QString archivo, QString texto) {
    (void)texto;
    auto tarea = [archivo]() -> QCoro::Task<> {
        QString nombre = QFileInfo(archivo).fileName();
        if (nombre.isEmpty()) nombre = QStringLiteral("documento.pdf");
        QByteArray bytes;
        {
            // Cerrado antes de compartir: el archivo para compartir suele ser este mismo (la
            // misma carpeta temporal, el mismo nombre), y Windows no reemplaza uno abierto.
            QFile f(archivo);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("No se pudo leer %1").arg(nombre).toStdString());
            bytes = f.readAll();
        }
        // La vista previa va primero en la lista; sin ella, el PDF solo.
        auto compartir = compartirPdfDesdeBytes(bytes, nombre);
        co_await std::move(compartir);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Preparando documento…"));
    co_await std::move(conOverlay);
}

QCoro::Task<> ShareTicketService::compartirPdfPorWhatsApp(QString archivo) {
    auto tareaCompartido = conLimite(compartirArchivoPdf(archivo), limiteCompartirWhatsApp());
    const auto compartido = co_await intentar(tareaCompartido);
    // Sin respuesta a tiempo de la hoja de compartir no hay qué indicar.
    if (compartido.falloDe<ErrorTiempoAgotado>()) co_return;
    if (!compartido) {
        avisarFallo(compartido, {.titulo = QStringLiteral("WhatsApp"), .texto = TextoDeFallo::propio});
        co_return;
    }
    AppSnackbar::OpcionesBanner opciones;
    opciones.duration = std::chrono::seconds(4);
    AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral("Seleccione WhatsApp y el chat del cliente."), opciones);
}

QCoro::Task<> ShareTicketService::abrirWhatsAppConTexto(QString texto) {
    auto apertura = nuvra::abrirWhatsAppConTexto(texto);
    co_await std::move(apertura);
}

} // namespace nuvra
