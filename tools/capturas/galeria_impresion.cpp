// La impresión de tickets: el aviso de la cola con un trabajo imprimiéndose y otro en
// espera, la elección del formato y los PDF de prueba (ticket de 58 mm y una tira de
// familia de cabezal).

#include "core/impresion/aviso_cola_impresion.h"
#include "core/impresion/canal_impresion.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/impresion_ticket_service.h"
#include "galeria.h"
#include "marco/plataforma/modulo_salida.h"
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"

#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::capturas;

namespace nuvra::capturas {

// Runs a coroutine to its end from ordinary code: it starts the task, spins a local event loop
// while the task is pending, and returns the bytes. If generar's task throws, the caller gets an
// empty QByteArray instead of the exception.
QByteArray esperarPdfImpresion(std::function<QCoro::Task<QByteArray>()> generar) {
    // The optional tells "not finished yet" from "finished with empty bytes"; a plain QByteArray
    // could not.
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    // The lambda needs a name that lives as long as the wait, because the coroutine reads its
    // captures through the lambda object after each suspension.
    auto correr = [&]() -> QCoro::Task<> {
        auto tarea = generar();
        try {
            r = co_await std::move(tarea);
        } catch (...) {
            // Storing an empty value still marks the task as finished, so the check before exec
            // works for failures too.
            r = QByteArray();
        }
        ciclo.quit();
    };
    auto t = correr();
    // A QCoro task starts running as soon as it is called and may be done by now. In that case
    // quit() has already run, which has no effect on a loop not yet started, and exec() would wait
    // forever.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

// Draws one page, counted from zero, at ancho pixels wide. Returns a null image if the PDF does
// not open or lacks that page: with one page, 0 is drawn and 1 is not.
QImage paginaPdfImpresion(const QByteArray& bytes, int ancho, int pagina) {
    const auto pdf = moduloSalida().abrirPdf(bytes);
    if (!pdf || pdf->paginas() <= pagina) return {};
    const QSizeF puntos = pdf->tamanoPuntos(pagina);
    // The height keeps the page's proportions, cut to a whole pixel: at 300 pixels wide, a page of
    // 150 x 400 points gives 300 x 800.
    const QSize tam(ancho, int(ancho * puntos.height() / puntos.width()));
    // El papel sale transparente: va sobre blanco, como en el visor.
    QImage hoja(tam, QImage::Format_RGB32);
    // A new QImage of a given size has uninitialised pixels, so the fill must come before the
    // drawing.
    hoja.fill(Qt::white);
    QPainter p(&hoja);
    p.drawImage(0, 0, pdf->dibujar(pagina, tam));
    return hoja;
}

// If the page cannot be drawn, the null image becomes an empty pixmap and the capture shows the
// title alone.
QWidget* galeriaPdfImpresion(const QString& titulo, const QByteArray& pdf) {
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(24, 24, 24, 24);
    auto* t = new QLabel(titulo);
    t->setObjectName(QStringLiteral("tituloGaleria"));
    capa->addWidget(t);
    auto* hoja = new QLabel;
    hoja->setPixmap(QPixmap::fromImage(paginaPdfImpresion(pdf, 300)));
    hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    capa->addWidget(hoja, 1);
    return w;
}

} // namespace nuvra::capturas

namespace {

// Un canal que nunca termina de abrir: el trabajo se queda imprimiéndose.
class CanalDetenidoCaptura : public CanalImpresion {
public:
    // Waits one hour on a timer without blocking the event loop, so the window keeps painting
    // while the job stays in this step.
    QCoro::Task<> abrir() override {
        QTimer t;
        t.setSingleShot(true);
        t.start(std::chrono::hours(1));
        co_await t;
    }
    QCoro::Task<> enviar(QByteArray) override { co_return; }
    QCoro::Task<> cerrar() override { co_return; }
};

// The queue is static and is never deleted, so its suspended jobs outlive the window that shows
// them. Jobs are added just when the list is empty; a second call reuses them instead of piling up
// more.
void avisoColaCaptura(QMainWindow& ventana) {
    static auto* cola = new ColaImpresionService;
    if (cola->trabajos.value().isEmpty()) {
        // The order makes the picture: the first job gets stuck opening its channel and the second
        // stays waiting behind it.
        cola->encolar({QByteArray("a"), QByteArray("b")}, std::make_unique<CanalDetenidoCaptura>(),
                      QStringLiteral("Red 192.168.1.50:9100"), QStringLiteral("Ticket V-1024"));
        cola->encolar({QByteArray("c")}, std::make_unique<CanalDetenidoCaptura>(),
                      QStringLiteral("Red 192.168.1.50:9100"), QStringLiteral("cajon"));
    }
    (new AvisoColaImpresion(&ventana, *cola))->show();
}

void formatoCaptura(QMainWindow& ventana) {
    auto* d = new FormatoImpresionDialogo(&ventana, 80, QStringLiteral("Red 192.168.1.50:9100"),
                                          QStringLiteral("Imprimir venta V-1024"));
    // Turns the dialog into a plain child painted inside the window. Changing the flags hides a
    // widget, so show() has to come after; the geometry goes last, to prevail over the size taken
    // on showing.
    d->setWindowFlags(Qt::Widget);
    d->show();
    d->setGeometry(ventana.rect());
}

} // namespace

// The page is an empty widget in these two, since what is captured is placed over the window by
// the second step.
NUVRA_CAPTURA(impresionAvisoCola, {"impresion-aviso-cola", [] { return new QWidget; }, avisoColaCaptura, 360})
NUVRA_CAPTURA(impresionFormato, {"impresion-formato", [] { return new QWidget; }, formatoCaptura, 480})
NUVRA_CAPTURA(impresionTicketPrueba,
              {"impresion-ticket-prueba",
               [] {
                   // The PDF is generated while the page is being built, so the nested event loop
                   // runs inside this builder and the label already has its image on return.
                   return galeriaPdfImpresion(
                       QStringLiteral("Ticket de prueba 58 mm"), esperarPdfImpresion([] {
                           return pdfPrueba(58, QStringLiteral("Red 192.168.1.50:9100"),
                                            QStringLiteral("EPSON_TM_P20"));
                       }));
               },
               {},
               0})
NUVRA_CAPTURA(impresionTiraModelo, {"impresion-tira-modelo",
                                    [] {
                                        // Same path as the test ticket, with the 80 mm strip as
                                        // the source.
                                        return galeriaPdfImpresion(
                                            QStringLiteral("Tira de familia 80 mm"), esperarPdfImpresion([] {
                                                return pdfTiraModelo(80, QStringLiteral("2. Epson"));
                                            }));
                                    },
                                    {},
                                    0})
