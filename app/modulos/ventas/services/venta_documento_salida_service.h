#pragma once

#include "core/validators/telefono_internacional.h"
#include "marco/controlador.h"
#include "marco/resultado.h"

#include <QByteArray>
#include <QList>
#include <QProperty>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ControlDialogoProgreso;
struct VentaLinea;
struct VentaTicket;

// La salida de los documentos de venta fuera de la impresora: el último PDF generado y el
// chat de WhatsApp con el cliente. Un solo servicio sin etiqueta, que registra quien lo
// necesita primero y se queda para el resto del proceso.
class VentaDocumentoSalidaService : public Servicio {
    Q_OBJECT
public:
    // El registrado; si no hay, lo crea y lo registra.
    static VentaDocumentoSalidaService& asegurar();

    // Ruta del último PDF generado; vacía al principio y tras limpiarArchivoPdf.
    QProperty<QString> archivoPdf;
    // Lo comparten las operaciones que muestran el diálogo de progreso.
    QProperty<bool> ocupado{false};

    void limpiarArchivoPdf();

    // Sin teléfono avisa y no abre nada; con él, el chat (que exige 10 cifras).
    QCoro::Task<> abrirWhatsAppCliente(PaisTelefonoCliente pais, QString telefono);

    // --- Lista de texto para el proveedor ---
    // "pedido_proveedor_" + el sufijo (sin él, los milisegundos de ahora) + ".txt"; avisa sin
    // renglones o sin códigos útiles.
    QCoro::Task<> generarTxtProveedor(QList<VentaLinea> lineas,
                                      std::optional<QString> sufijoNombreArchivo = std::nullopt);
    // Escribe el texto en la carpeta temporal privada y lo abre; avisa del resultado.
    static QCoro::Task<> generarTxtDesdeContenido(QString contenido, QString nombreArchivo);

    // --- Los PDF del documento (venta_documento_salida_service_pdf.cpp) ---
    // Las cuatro operaciones con diálogo de progreso avisan sus propios fallos y no hacen
    // nada si otra está en curso. Generar tiene un límite de 60 s.
    QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket);
    QCoro::Task<> generarPdfYAbrir(VentaTicket ticket);
    QCoro::Task<> generarPdfCompraCreditoCartaYAbrir(VentaTicket ticket);
    QCoro::Task<> ofrecerComprobanteCredito(VentaTicket ticket, QWidget* context = nullptr);
    QCoro::Task<> abrirPdfBytesGenerados(QByteArray bytes, QString nombreArchivo);
    QCoro::Task<> enviarDocumentoPorWhatsApp(VentaTicket ticket);
    // El visor o la hoja de compartir tapan la ventana: al salir y al volver se suelta el
    // diálogo que haya quedado de una operación ya terminada.
    void alCambiarEstadoAplicacion(Qt::ApplicationState estado);
    void onInit() override;
    void onClose() override;
    // El límite de la generación; cero vuelve a 60 s (las pruebas lo acortan).
    static void ponerLimiteGeneracion(std::chrono::milliseconds limite);

private:
    // Un paso da como valor por qué no terminó (la generación cancelada, a destiempo o fallida);
    // lo demás que falle, lo lanza.
    using PasoSalida_ = std::function<QCoro::Task<Resultado<void>>(ControlDialogoProgreso&)>;
    QCoro::Task<> conProgreso_(QString mensaje, PasoSalida_ paso, std::function<void(std::exception_ptr)> avisar);
    // Lo que corre con el diálogo: mostrarlo y dar el paso.
    QCoro::Task<Resultado<void>> mostrarYCorrer_(ControlDialogoProgreso& control, QString mensaje,
                                                 PasoSalida_ paso);
    // Los pasos: el PDF del ticket (o la carta de compra a crédito) generado y abierto tras
    // cerrar el diálogo; los bytes ya hechos, escritos y abiertos igual.
    QCoro::Task<Resultado<void>> generarYAbrirPdf_(ControlDialogoProgreso& control, VentaTicket ticket,
                                                   bool cartaCredito);
    QCoro::Task<Resultado<void>> abrirBytes_(ControlDialogoProgreso& control, QByteArray bytes,
                                             QString nombreArchivo);
    std::shared_ptr<ControlDialogoProgreso> progreso_;
    bool enCurso_ = false;
};

} // namespace nuvra
