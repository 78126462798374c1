// La hoja de trabajo: el recuadro de firma (diálogo en escritorio, página completa en teléfono),
// la pregunta de la cotización al cerrar y la elección de contado o crédito.

#include "galeria.h"
#include "marco/lanzar.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_visor.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"
#include "modulos/crm/widgets/firma_cliente_pad.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QMainWindow>
#include <cmath>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages the dialogs of the worksheet for eight captures. Each one uses this plain label as its
// background and a second function that opens the real dialog or page over it with sample data.
// The opening functions launch a coroutine that waits for the dialog to close, so control returns
// to the gallery while it is still visible. The results are discarded. Signature and annotations
// are produced by calling the widgets' own stroke and drag methods, in the same order as a user's
// gesture: start, follow, finish.
QWidget* fondoGaleriaHoja() {
    return new QLabel(QStringLiteral("Hoja de trabajo"));
}

// The signature is drawn before the dialog opens, so it is already there when shown. Each stroke
// has to be finished before the next one starts, otherwise the wave and the underline would be
// joined.
void abrirFirmaGaleria(QMainWindow& ventana) {
    auto* d = new DialogoFirmaCliente(&ventana, QStringLiteral("Firma del cliente"));
    auto* pad = d->pad();
    // Una rúbrica de muestra: una onda y un subrayado.
    pad->empezarTrazo(QPointF(40, 90));
    // The wave advances 6 units per step, from x 46 to x 280, and its height stays between 60 and
    // 120. Dividing by 4.0 matters: an integer division would turn the curve into steps.
    for (int i = 1; i <= 40; ++i) pad->seguirTrazo(QPointF(40 + i * 6, 90 - 30 * std::sin(i / 4.0)));
    pad->terminarTrazo();
    pad->empezarTrazo(QPointF(50, 140));
    pad->seguirTrazo(QPointF(280, 130));
    pad->terminarTrazo();
    lanzar(
        [](DialogoKit* dialogo) -> QCoro::Task<> {
            auto espera = DialogoKit::abrirYEsperar(dialogo);
            co_await std::move(espera);
        }(d),
        QStringLiteral("GaleriaFirma"));
}

void abrirPreguntaCotizacion(QMainWindow&) {
    lanzar(
        []() -> QCoro::Task<> {
            auto pregunta = preguntarVentaOCotizacionAlCerrarHoja(QStringLiteral(u"Instalación de cámaras · Bodega Norte"));
            co_await std::move(pregunta);
        }(),
        QStringLiteral("GaleriaCierreHoja"));
}

// With credit, the available 25000 covers the total of 18450.50; without it, the available amount
// is 0. The reason text is filled in both cases, so it is up to the dialog whether to show it.
void abrirContadoOCredito(QMainWindow&, bool credito) {
    DatosContadoOCredito d;
    d.nombreCliente = QStringLiteral("TALLER NORTE");
    d.total = 18450.5;
    d.permiteCredito = credito;
    d.disponible = credito ? 25000 : 0;
    d.motivo = QStringLiteral(u"Crédito autorizado agotado (deuda >= límite).");
    // The data travels as a parameter by value, so the coroutine keeps its own copy after this
    // function and its local variable are gone.
    lanzar(
        [](DatosContadoOCredito datos) -> QCoro::Task<> {
            auto eleccion = elegirContadoOCreditoAlCerrarHoja(std::move(datos));
            co_await std::move(eleccion);
        }(d),
        QStringLiteral("GaleriaCierreHoja"));
}

// The branch has id, address and coordinates already set, so the editor opens on an existing
// branch and not on a blank form.
void abrirEditorSucursalGaleria(QMainWindow& ventana) {
    DatosEditorSucursalHoja d;
    d.idCliente = 7;
    d.idSucursal = 3;
    d.nombreSucursal = QStringLiteral("Bodega Norte");
    d.direccionSucursal = QStringLiteral(u"Carretera Federal km 12, San Andrés Cholula");
    d.latitud = 19.0432;
    d.longitud = -98.1981;
    lanzar(
        [](DatosEditorSucursalHoja datos, QWidget* contexto) -> QCoro::Task<> {
            auto pagina = mostrarEditorSucursalHoja(std::move(datos), contexto);
            co_await std::move(pagina);
        }(d, ventana.centralWidget()),
        QStringLiteral("GaleriaSucursalHoja"));
}

// Una foto de muestra: un rack con un cable marcado.
QByteArray fotoMuestraHoja() {
    // The photo is drawn in code, so the gallery needs no image file and gets the same picture on
    // each run.
    QImage img(1200, 800, QImage::Format_RGB32);
    img.fill(QColor(70, 78, 90));
    QPainter p(&img);
    p.fillRect(QRect(300, 100, 600, 600), QColor(30, 32, 38));
    // Eight bars, one each 70 pixels. The last starts at 620 and ends at 660, still inside the
    // rack, which reaches 700.
    for (int i = 0; i < 8; ++i) p.fillRect(QRect(330, 130 + i * 70, 540, 40), QColor(110, 120, 135));
    p.setPen(QPen(QColor(240, 200, 40), 10));
    p.drawLine(200, 700, 420, 300);
    // Painting is closed before the image is encoded, so nothing is still drawing on it when it is
    // saved.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded JPEG is what gets returned, not raw
    // pixels.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return bytes;
}

void abrirVisorEvidenciaGaleria(QMainWindow& ventana) {
    CrmEvidencia e;
    e.idEvidencia = 5;
    e.caption = QStringLiteral(u"Conector LC dañado en el panel 3; se cambió el jumper.");
    // The .invalid domain is reserved and never resolves, so the image cannot come from the
    // network; the download action below supplies it.
    e.accessUrl = QStringLiteral("https://fotos.invalid/5.jpg");
    // The evidence is captured by value because the page builder can run after this function has
    // returned, when a reference would no longer be valid.
    ConstructorContenidoModal contenido = [e](PaginaModal&) -> QWidget* {
        AccionesVisorEvidencia a;
        // Stands in for the download: it ignores the address it receives and answers at once with
        // the drawn photo.
        a.descargar = [](QString) -> QCoro::Task<std::optional<QByteArray>> { co_return fotoMuestraHoja(); };
        return new VisorEvidenciaConObservacion(e, std::move(a));
    };
    lanzar(
        [](ConstructorContenidoModal c, QWidget* contexto) -> QCoro::Task<> {
            AppModalPantallaCompleta::Opciones<int> op;
            op.context = contexto;
            auto pagina = AppModalPantallaCompleta::mostrar<int>(std::move(c), QStringLiteral("Evidencia"), op);
            co_await std::move(pagina);
        }(contenido, ventana.centralWidget()),
        QStringLiteral("GaleriaVisorEvidencia"));
}

// El editor con una flecha, un círculo y un trazo a mano; con `recorte`, además el área marcada.
void abrirEditorAnotacionGaleria(QMainWindow& ventana, bool recorte) {
    // The builder keeps its own copy of recorte, for the same reason the viewer copies its
    // evidence. The annotations are made while the page content is being built, so the editor
    // appears with them in place.
    ConstructorContenidoModal contenido = [recorte](PaginaModal&) -> QWidget* {
        auto* e = new EditorAnotacionEvidencia(fotoMuestraHoja(), {});
        // Tool, color and thickness are chosen before the drag they apply to. Thickness is set
        // once here and is not set again for the circle or the freehand stroke.
        e->elegirHerramienta(HerramientaAnotacion::flecha);
        e->aplicarColor(0xFFE53935);
        e->aplicarGrosor(8);
        e->empezarArrastre(QPointF(150, 700));
        e->seguirArrastre(QPointF(400, 320));
        e->terminarArrastre();
        e->elegirHerramienta(HerramientaAnotacion::circulo);
        e->aplicarColor(0xFFFFEB3B);
        e->empezarArrastre(QPointF(560, 220));
        e->seguirArrastre(QPointF(860, 380));
        e->terminarArrastre();
        e->elegirHerramienta(HerramientaAnotacion::lapiz);
        e->aplicarColor(0xFF43A047);
        e->empezarArrastre(QPointF(700, 600));
        // The freehand stroke runs from x 700 to x 1000 and swings 25 units around 600.
        for (int i = 1; i <= 30; ++i) e->seguirArrastre(QPointF(700 + i * 10, 600 + 25 * std::sin(i / 3.0)));
        e->terminarArrastre();
        // The crop comes last, over annotations that already exist. Its area goes from (120, 150)
        // to (950, 720), so the arrow and the circle fall inside while the end of the freehand
        // stroke, at x 1000, is left out.
        if (recorte) {
            e->elegirHerramienta(HerramientaAnotacion::recorte);
            e->empezarArrastre(QPointF(120, 150));
            e->seguirArrastre(QPointF(950, 720));
            e->terminarArrastre();
        }
        return e;
    };
    lanzar(
        [](ConstructorContenidoModal c, QWidget* contexto) -> QCoro::Task<> {
            // The page's result type is the bytes of an image, unlike the viewer's int; it has to
            // match the type given to mostrar below.
            AppModalPantallaCompleta::Opciones<QByteArray> op;
            op.context = contexto;
            auto pagina =
                AppModalPantallaCompleta::mostrar<QByteArray>(std::move(c), QStringLiteral("Anotar evidencia"), op);
            co_await std::move(pagina);
        }(contenido, ventana.centralWidget()),
        QStringLiteral("GaleriaEditorAnotacion"));
}

} // namespace

// Functions that take just the window are passed directly; those with an extra bool are wrapped in
// a lambda that fixes it, which gives two captures from one function.
NUVRA_CAPTURA(crmHojaSucursal, {QStringLiteral("crm-hoja-sucursal"), fondoGaleriaHoja, abrirEditorSucursalGaleria, 700})
NUVRA_CAPTURA(crmHojaFirma, {QStringLiteral("crm-hoja-firma"), fondoGaleriaHoja, abrirFirmaGaleria, 800})
NUVRA_CAPTURA(crmHojaCerrarCotizacion,
              {QStringLiteral("crm-hoja-cerrar-cotizacion"), fondoGaleriaHoja, abrirPreguntaCotizacion, 700})
NUVRA_CAPTURA(crmHojaContadoOCredito, {QStringLiteral("crm-hoja-contado-credito"), fondoGaleriaHoja,
                                       [](QMainWindow& v) { abrirContadoOCredito(v, true); }, 640})
NUVRA_CAPTURA(crmHojaSoloContado, {QStringLiteral("crm-hoja-solo-contado"), fondoGaleriaHoja,
                                   [](QMainWindow& v) { abrirContadoOCredito(v, false); }, 640})
NUVRA_CAPTURA(crmHojaEvidencia, {QStringLiteral("crm-hoja-evidencia"), fondoGaleriaHoja, abrirVisorEvidenciaGaleria, 760})
NUVRA_CAPTURA(crmHojaAnotacion, {QStringLiteral("crm-hoja-anotacion"), fondoGaleriaHoja,
                                 [](QMainWindow& v) { abrirEditorAnotacionGaleria(v, false); }, 700})
NUVRA_CAPTURA(crmHojaAnotacionRecorte, {QStringLiteral("crm-hoja-anotacion-recorte"), fondoGaleriaHoja,
                                        [](QMainWindow& v) { abrirEditorAnotacionGaleria(v, true); }, 700})
