/*
 * Checks the search by photo from the upload to what the user sees. The first half sends image
 * bytes through the controller to a fake backend and looks at the multipart request, the busy flag
 * and the result. The second half hands a result to the presenter, which reports through the
 * banner and fills the search box. Some tests skip the network and build the result or match by
 * hand, to pin down rounding, fallback text and the choice of photo.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/resultados_busqueda_imagen.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json coincidenciaJson(qint64 id, const std::string& nombre, const std::string& sku, double similitud) {
    return Json{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}, {"similitud", similitud}, {"slotCoincidente", 1}};
}

// By default the index is complete (100 of 100, none pending), so the message of a match carries
// no indexing notice unless a test asks for one.
Json respuestaImagen(const Json& articulos, int indexados = 100, int pendientes = 0, int total = 100) {
    return Json{{"articulos", articulos}, {"indexados", indexados}, {"pendientes", pendientes}, {"totalFotos", total}};
}

// Gives an empty string both when there is no banner and when it lacks that part, so a comparison
// with real text fails in either case.
QString parteBanner(const char* parte) {
    auto* b = AppBanner::actual();
    auto* t = b ? b->findChild<TextoLineas*>(QString::fromLatin1(parte)) : nullptr;
    return t ? t->texto() : QString();
}

} // namespace

class PruebaBusquedaImagen : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BackendFalso> backend_;
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;

    // An empty optional means that no result was obtained, either because the server failed or
    // because another search was running. The bytes need not be a real PNG: the upload test
    // expects them to arrive unchanged.
    std::optional<ResultadoBusquedaImagen> buscar(const QString& nombre = QStringLiteral("toma.png")) {
        return esperar(c_->buscarPorImagen(QByteArray("PNGDATA"), QStringLiteral("image/png"), nombre));
    }

    // The result is taken by value so that it lives in this coroutine's frame until the presenter
    // finishes. A QCoro task cannot be copied, hence the move.
    QCoro::Task<> presentar(ResultadoBusquedaImagen r) {
        auto tarea = ResultadosBusquedaImagen::presentar(*c_, QByteArray(), std::move(r), ventana_.get());
        co_await std::move(tarea);
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        // The backend gets its address when it is created, so the configuration is set here,
        // before a controller exists that could send requests.
        ApiConfig::fijar(backend_->url());
        backend_->responder("GET", "/articulos", 200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        c_ = std::make_unique<ListarArticulosController>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    void cleanup() {
        // Waiting comes first because applying a match can leave a catalogue load running, and
        // that load needs the controller, the services and the backend removed below.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        c_.reset();
        AppBanner::cerrarActual();
        ventana_.reset();
        Registro::instancia().limpiar();
        backend_.reset();
    }

    void peticionMultiparteYUnaCoincidencia() {
        backend_->responder("POST", "/articulos/buscar-por-imagen", 200,
                            respuestaImagen(Json::array({coincidenciaJson(3, "Camara domo", "CAM-3", 0.876)})));
        const auto r = buscar();
        QVERIFY(r);
        QVERIFY(!c_->buscandoPorImagen.value());
        // The request is read before presenting the result, so nothing sent afterwards can take
        // its place as the last one.
        const auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes.first().nombre, QStringLiteral("file"));
        QCOMPARE(partes.first().nombreArchivo, QStringLiteral("toma.png"));
        QCOMPARE(partes.first().tipoContenido, QStringLiteral("image/png"));
        QCOMPARE(partes.first().datos, QByteArray("PNGDATA"));
        esperar(presentar(*r));
        // The similarity 0.876 is shown as 88%, and the search box receives the SKU rather than
        // the name.
        QCOMPARE(parteBanner("mensajeBanner"), QStringLiteral("Coincidencia 88%: Camara domo"));
        QCOMPARE(c_->textoBuscador.value(), QStringLiteral("CAM-3"));
    }

    // A SKU made of spaces counts as missing. Without that rule the search box would be filled
    // with blanks.
    void coincidenciaSinSkuPoneSuNombre() {
        CoincidenciaImagenArticulo m;
        m.articulo.idArticulo = 4;
        m.articulo.nombre = QStringLiteral("Fuente 12V");
        m.articulo.sku = QStringLiteral("  ");
        c_->aplicarCoincidenciaImagen(m);
        QCOMPARE(c_->textoBuscador.value(), QStringLiteral("Fuente 12V"));
    }

    // With 97 photos indexed and 3 pending out of 100, the notice is added as a second line below
    // the message about no matches.
    void sinCoincidenciasConAvisoDeIndice() {
        ResultadoBusquedaImagen r;
        r.indexados = 97;
        r.pendientes = 3;
        r.totalFotos = 100;
        esperar(presentar(r));
        QCOMPARE(parteBanner("mensajeBanner"),
                 QStringLiteral(u"Sin coincidencias en el catálogo\nIndexando catálogo: 97 de 100 fotos, los "
                                u"resultados pueden estar incompletos"));
    }

    void segundoToqueDuranteLaBusquedaNoEnvia() {
        backend_->responder("POST", "/articulos/buscar-por-imagen",
                            RespuestaFalsa::json(200, respuestaImagen(Json::array())).conRetraso(200));
        // The task runs up to its first suspension before returning, so the flag is already raised
        // on the next line. The 200 ms delay keeps this search open while the second one is tried.
        auto primera = c_->buscarPorImagen(QByteArray("A"), QStringLiteral("image/jpeg"), QString());
        QVERIFY(c_->buscandoPorImagen.value());
        QVERIFY(!buscar());
        // An answer without matches is still a result, so the optional has a value; only the
        // rejected second call came back empty.
        QVERIFY(esperar(std::move(primera)));
        QCOMPARE(backend_->cuantas("POST", "/articulos/buscar-por-imagen"), 1);
        // Sin nombre, el archivo se llama foto.jpg.
        QCOMPARE(backend_->ultima().partes().first().nombreArchivo, QStringLiteral("foto.jpg"));
        QVERIFY(!c_->buscandoPorImagen.value());
    }

    // The flag must drop on failure too, since a raised flag makes further searches return without
    // sending.
    void falloDelServidorSinBusquedaEnCurso() {
        backend_->responder("POST", "/articulos/buscar-por-imagen", 500, Json::object());
        QVERIFY(!buscar());
        QVERIFY(!c_->buscandoPorImagen.value());
        QCOMPARE(parteBanner("tituloBanner"), QStringLiteral(u"Búsqueda por imagen"));
    }

    // The value is scaled to 100, rounded and kept within 0 to 100: 1.2 would give 120 and becomes
    // 100, -0.3 becomes 0. The case 0.125 is exact in binary, so 12.5 is a true tie and must go up
    // to 13.
    void porcentajeYFotoCoincidente_data() {
        QTest::addColumn<double>("similitud");
        QTest::addColumn<int>("porcentaje");
        QTest::newRow("0.876") << 0.876 << 88;
        QTest::newRow("1.2") << 1.2 << 100;
        QTest::newRow("negativa") << -0.3 << 0;
        QTest::newRow("0.125") << 0.125 << 13;
    }
    void porcentajeYFotoCoincidente() {
        QFETCH(double, similitud);
        QFETCH(int, porcentaje);
        CoincidenciaImagenArticulo m;
        m.similitud = similitud;
        QCOMPARE(m.porcentaje(), porcentaje);
    }

    void fotoDelLugarCoincidente() {
        CoincidenciaImagenArticulo m;
        m.articulo.imagenUrl2 = QStringLiteral("https://x/2.jpg");
        // The first extra image is left blank, so an index off by one would not return the
        // expected address. Slot 5 corresponds to index 1 of this list, and its address comes back
        // trimmed.
        m.articulo.imagenesExtra = {ImagenArticulo{}, ImagenArticulo{}};
        m.articulo.imagenesExtra[1].url = QStringLiteral(" https://x/extra1.jpg ");
        m.slotCoincidente = 5;
        QCOMPARE(ResultadosBusquedaImagen::urlSlotCoincidente(m), QStringLiteral("https://x/extra1.jpg"));
        m.slotCoincidente = 1;
        // The main address is empty here, so slot 1 falls back to the first image the article does
        // have.
        QCOMPARE(ResultadosBusquedaImagen::urlSlotCoincidente(m), m.articulo.primeraImagenDisponible());
    }
};

NUVRA_PRUEBA(PruebaBusquedaImagen)
#include "prueba_busqueda_imagen.moc"
