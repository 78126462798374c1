#pragma once

#include "marco/controlador.h"

#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Entrega archivos PDF a la hoja de compartir del sistema junto con la imagen de su
// primera página (así el chat muestra la vista previa) y abre WhatsApp con un texto. Sin
// estado; vive lo que el proceso.
class ShareTicketService : public Servicio {
    Q_OBJECT
public:
    // El texto se acepta y no pasa a la hoja: solo van la vista previa y el PDF.
    QCoro::Task<> compartirArchivoPdf(QString archivo, QString texto = {});
    // Comparte con un límite de 90 s (pasado el límite vuelve sin más) y después pide al
    // usuario elegir WhatsApp y el chat.
    QCoro::Task<> compartirPdfPorWhatsApp(QString archivo);
    QCoro::Task<> abrirWhatsAppConTexto(QString texto);

    // El límite del paso de compartir para WhatsApp; cero vuelve a 90 s (las pruebas lo
    // acortan).
    static void ponerLimiteCompartir(std::chrono::milliseconds limite);
};

} // namespace nuvra
