// La pantalla "/etiquetas" con un catálogo de muestra: la tabla (escritorio) y la lista
// (teléfono) con los avisos, un trabajo imprimiéndose, la vista previa y la pregunta de las
// partes. El controlador es uno que no carga: el catálogo es el de muestra.

#include "core/impresion/cola_impresion_service.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_pantalla.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Captures the label screen with a sample catalogue in several states: with notices, without them,
// generating, printing, and with two dialogs open. This controller overrides its start-up with
// nothing, so the data set by hand stays. Each page factory gets a fresh controller from
// etiquetasMuestra, changes the fields its state needs and then builds the screen. The dialogs are
// opened later, once the window exists, and use the controller the page left in the registry.
class EtiquetasMuestra : public EtiquetasController {
public:
    void onInit() override {}
};

// The price comes from the id, so each article has its own: 187.5 for the first and 450 for the
// eighth.
ArticuloListaItem articuloMuestra(qint64 id, const char* nombre, const char* sku, const char* codigo,
                                  double stock, double minimo = 2) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QString::fromUtf8(nombre);
    a.sku = QString::fromUtf8(sku);
    a.codigoBarras = QString::fromUtf8(codigo);
    a.precioVenta = 150 + double(id) * 37.5;
    a.stock = stock;
    a.stockMinimo = minimo;
    return a;
}

// Un controlador nuevo en cada página, con el catálogo, las copias y la impresora de red.
EtiquetasController& etiquetasMuestra(bool conAvisos) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    auto& ajustes = r.buscar<AppSettingsService>();
    // Changes only these four settings in a copy and assigns it back; everything else in the
    // configuration stays as it was.
    ajustes.configEtiquetas = ajustes.configEtiquetas.value().copyWith([](auto& c) {
        c.tipo = QStringLiteral("RED");
        c.ip = QStringLiteral("192.168.1.60");
        c.puerto = 9100;
        c.incluirPrecio = true;
    });
    r.quitar<EtiquetasController>(QString(), true);
    // Registered under the base type, which is how abrirVistaPrevia looks it up afterwards.
    auto& c = r.poner<EtiquetasController>(std::make_unique<EtiquetasMuestra>());
    // Covers the stock cases against a minimum of 2: article 2 is below it with 1, article 3 has
    // none and article 6 is exactly on it. Articles 3 and 7 have no barcode.
    c.asignarCatalogo({
        articuloMuestra(1, "Cable UTP categoría 6 exterior, bobina de 305 m con chaqueta doble", "UTP-C6-EXT",
                        "7501234567890", 14),
        articuloMuestra(2, "Cámara domo 2 MP", "CAM-DOMO-2", "7501234567891", 1),
        articuloMuestra(3, "Conector RJ45 blindado (bolsa de 100)", "RJ45-BL-100", "", 0),
        articuloMuestra(4, "Fuente de poder 12 V 5 A", "FTE-12-5", "7501234567893", 8),
        articuloMuestra(5, "Grabador NVR de 8 canales con disco de 1 TB", "NVR-8-1TB", "7501234567894", 3),
        articuloMuestra(6, "Switch PoE de 8 puertos", "SW-POE-8", "7501234567895", 2),
        articuloMuestra(7, "Canaleta 20 x 10 mm blanca", "CAN-20-10", "", 40),
        articuloMuestra(8, "Caja de registro exterior", "CAJA-EXT", "7501234567897", 6),
    });
    // Copies are assigned by article id, so the catalogue must already be in place. The amounts
    // run from 3 to 500.
    c.fijarCopias(1, 12);
    c.fijarCopias(2, 3);
    c.fijarCopias(5, 500);
    c.seleccionar(2);
    // The notices and the extra label, which belongs to no catalogue article, appear only in this
    // variant.
    if (conAvisos) {
        c.avisoSinConexion = QStringLiteral("Sin conexión: se muestra el catálogo guardado");
        c.extras = QList<DatosEtiquetaArticulo>{
            DatosEtiquetaArticulo{QStringLiteral("Servicio de instalación"), QStringLiteral("INST-01"),
                                  QString(), 450.0, 2, 0}};
    }
    return c;
}

QWidget* pantallaCaptura() {
    etiquetasMuestra(true);
    return new EtiquetasPantalla;
}

QWidget* pantallaLimpiaCaptura() {
    etiquetasMuestra(false);
    return new EtiquetasPantalla;
}

// Un trabajo de tres artículos que va en el segundo: "Imprimiendo artículo 2 de 3".
QWidget* imprimiendoCaptura() {
    auto& c = etiquetasMuestra(false);
    // One block per article. The job is built by hand and never handed to a queue, so nothing is
    // sent and its state does not move.
    auto t = std::make_shared<TrabajoImpresion>(
        QStringLiteral("etiquetas"), QStringLiteral("Red 192.168.1.60:9100"),
        BloquesImpresion{QByteArray("a"), QByteArray("b"), QByteArray("c")}, nullptr, std::nullopt);
    t->estado = EstadoTrabajoImpresion::imprimiendo;
    // One of three blocks sent means the second is in progress.
    t->enviados = 1;
    // Must equal the number of blocks in the job above for the progress text to agree with it.
    c.totalTrabajo = 3;
    c.trabajo = t;
    return new EtiquetasPantalla;
}

QWidget* generandoCaptura() {
    auto& c = etiquetasMuestra(false);
    // Set before the screen is built, so it is shown busy from the start; nothing is really being
    // generated.
    c.generando = true;
    return new EtiquetasPantalla;
}

// Espera a que la vista previa dibuje su primera página (el PDF se arma aparte).
void abrirVistaPrevia(QMainWindow& v) {
    auto& c = Registro::instancia().buscar<EtiquetasController>();
    lanzar(EtiquetasPantalla::vistaPrevia(v.centralWidget(), c.etiquetasAImprimir()), QStringLiteral("Capturas"));
    QElapsedTimer t;
    t.start();
    // Processing events here is what lets the dialog appear and its pages arrive while this
    // function waits. It leaves at the first page drawn or after 8 seconds, so a PDF that never
    // arrives does not hang the capture.
    while (t.elapsed() < 8000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* area = v.findChild<QScrollArea*>(QStringLiteral("paginasVistaPrevia"));
        // The scroll area may not exist in the first turns; continue goes back to the time check.
        if (!area) continue;
        bool dibujada = false;
        // A single label with an image is enough, as the other pages are not waited for.
        for (const QLabel* l : area->findChildren<QLabel*>())
            dibujada = dibujada || !l->pixmap().isNull();
        if (dibujada) break;
    }
}

void abrirPartes(QMainWindow&) {
    // The lambda captures nothing, so the coroutine can go on after the temporary lambda is gone.
    // The answer to the question is discarded, since only the open dialog matters.
    lanzar([]() -> QCoro::Task<> { co_await EtiquetasController::confirmarPartesDialogo(2001, 2); }(),
           QStringLiteral("Capturas"));
}

} // namespace

// The variants with a dialog start from the page without notices and add the function that opens
// it; the rest pass an empty one.
NUVRA_CAPTURA(etiquetasPantalla, {QStringLiteral("etiquetas-pantalla"), pantallaCaptura, {}, 820})
NUVRA_CAPTURA(etiquetasPantallaSinAvisos, {QStringLiteral("etiquetas-pantalla-sin-avisos"), pantallaLimpiaCaptura, {}, 820})
NUVRA_CAPTURA(etiquetasImprimiendo, {QStringLiteral("etiquetas-imprimiendo"), imprimiendoCaptura, {}, 820})
NUVRA_CAPTURA(etiquetasGenerando, {QStringLiteral("etiquetas-generando"), generandoCaptura, {}, 820})
NUVRA_CAPTURA(etiquetasVistaPrevia,
              {QStringLiteral("etiquetas-vista-previa-dialogo"), pantallaLimpiaCaptura, abrirVistaPrevia, 820})
NUVRA_CAPTURA(etiquetasPartes, {QStringLiteral("etiquetas-partes-dialogo"), pantallaLimpiaCaptura, abrirPartes, 820})
