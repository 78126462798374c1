/*
 * Tests the sharing of an article by WhatsApp, from the text of the message to the picture files
 * that go with it. The data-driven tests call the static and free helpers directly and need
 * nothing mounted, while the last three run the whole asynchronous share against a fake backend.
 * For those, init registers the settings and the service and swaps the service's hooks for
 * coroutines that record the text or answer at once. Each flow test first sets
 * compartirAdjuntarImagen, then waits for the share with esperar and reads the recorded messages,
 * the files produced, the banner or the request counts.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "marco/registro.h"
#include "modulos/articulos/services/articulo_compartir_service.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds a 200 reply whose body is a real 40x30 PNG, so it can be decoded and measured later. With
// an empty tipo the helper adds no Content-Type, which lets a test serve a picture without
// declaring its format.
RespuestaFalsa foto(const QByteArray& tipo) {
    RespuestaFalsa r = RespuestaFalsa::vacia(200);
    r.cuerpo = RespuestaFalsa::pngLiso(QSize(40, 30), Qt::red);
    if (!tipo.isEmpty()) r.conCabecera("Content-Type", tipo);
    return r;
}

} // namespace

// Q_OBJECT sits in a .cpp, so the .moc include at the end of the file is required; without it the
// meta-object code is not compiled in and linking fails.
class PruebaArticuloCompartir : public QObject, protected MontajeCliente {
    Q_OBJECT

    QStringList mensajes_;
    // Owned here and rebuilt by init for each test, so no widget state passes from one test to the
    // next.
    std::unique_ptr<QWidget> ventana_;
    // Not owned: it points at the instance that init creates in the registry, and it is set again
    // before each test.
    ArticuloCompartirService* s_ = nullptr;

    // Fills the picture fields by position: one address sets only imagenUrl, three set them all,
    // and a fourth would be ignored. The fixed id, SKU, price and stock are the values that the
    // expected texts and file names below rely on.
    ArticuloListaItem camara(QStringList urls) const {
        ArticuloListaItem a;
        a.idArticulo = 77;
        a.nombre = QStringLiteral(u"Cámara IP 2MP");
        a.sku = QStringLiteral("CAM-2");
        a.precioVenta = 1500.5;
        a.stock = 12;
        if (urls.size() > 0) a.imagenUrl = urls.value(0);
        if (urls.size() > 1) a.imagenUrl2 = urls.value(1);
        if (urls.size() > 2) a.imagenUrl3 = urls.value(2);
        return a;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. The same test
    // object serves them all, so the recorded messages must be emptied here or the counts in the
    // flow tests would add up.
    void init() {
        montarBackend();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
        mensajes_.clear();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        s_ = &r.crear<ArticuloCompartirService>();
        // Stands in for opening WhatsApp and keeps the text, so the size of mensajes_ is the
        // number of times the service tried to open it.
        s_->abrirWhatsApp = [this](QString t) -> QCoro::Task<> {
            mensajes_ << t;
            co_return;
        };
        // Answers yes at once whatever number it receives, so a share never waits for a person.
        s_->confirmarWhatsApp = [](int) -> QCoro::Task<bool> { co_return true; };
    }
    // Closes the banner while the window still exists, and takes the backend down last.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void mensaje_data() {
        QTest::addColumn<bool>("disponibilidad");
        QTest::addColumn<QString>("imagen");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("esperado");
        // A price of 0.0 falls back to the article's own 1500.5, written with two decimals as
        // $1500.50. The 12 pieces come from the stock set in camara.
        QTest::newRow("con disponibilidad, sin link")
            << true << "" << 0.0 << u"*Cámara IP 2MP*\n_SKU: CAM-2_\n*Precio: $1500.50*\n*Disponible:* 12 pzas"_qs;
        // Here the price given, 99, replaces the article's and is written without decimals, and
        // the blanks around the link are trimmed.
        QTest::newRow("con link y precio propio")
            << false << " http://x/f.jpg " << 99.0 << u"*Cámara IP 2MP*\n_SKU: CAM-2_\n*Precio: $99*\n*Imagen:* http://x/f.jpg"_qs;
    }
    void mensaje() {
        QFETCH(bool, disponibilidad);
        QFETCH(QString, imagen);
        QFETCH(double, precio);
        QFETCH(QString, esperado);
        // An empty cell becomes nullopt, so the row without a link tests an absent address and not
        // an empty one.
        const auto url = imagen.isEmpty() ? std::nullopt : std::optional<QString>(imagen);
        QCOMPARE(ArticuloCompartirService::construirMensajeCompartirArticulo(url, camara({}), false, disponibilidad,
                                                                             precio),
                 esperado);
    }

    void extensiones_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("esperada");
        // The type is compared without regard to case, and what follows the semicolon is ignored.
        QTest::newRow("tipo con parámetros") << "IMAGE/PNG; charset=binary" << "" << ".png";
        QTest::newRow("jpeg") << "image/jpeg" << "" << ".jpg";
        QTest::newRow("desconocido") << "text/html" << "" << "";
        QTest::newRow("dirección sin punto") << "" << "https://cdn.x/foto" << "";
        QTest::newRow("dirección con extensión") << "" << "https://cdn.x/a/FOTO.WEBP" << ".webp";
        // Once decoded, the escaped slashes would put a path into the extension, and from there
        // into a file name. The expected answer is no extension.
        QTest::newRow("extensión hostil") << "" << "https://cdn.x/a.p%2F..%2Fx" << "";
        // Eight letters after the dot are refused, while the four of WEBP above are accepted.
        QTest::newRow("demasiado larga") << "" << "https://cdn.x/a.abcdefgh" << "";
    }
    void extensiones() {
        QFETCH(QString, tipo);
        QFETCH(QString, url);
        QFETCH(QString, esperada);
        // The url cell decides which function is tested: rows that leave it empty go through the
        // content type.
        QCOMPARE(url.isEmpty() ? ArticuloCompartirService::extensionDesdeContentType(tipo)
                               : ArticuloCompartirService::extensionDesdeUrl(url),
                 esperada);
    }

    void seleccionEnOrden() {
        const QStringList urls{"a", "b", "c"};
        // Indices 2 and 0 give a and then c: the order of the original list wins over the order of
        // choice.
        QCOMPARE(imagenesSeleccionadasEnOrden(urls, {2, 0}), (QStringList{"a", "c"}));
    }

    void conversion_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("final");
        // The longer side is brought down to 1600 and the other follows: 3200x1600 is halved to
        // 1600x800.
        QTest::newRow("ancha") << QSize(3200, 1600) << QSize(1600, 800);
        // Scaling by 1600/5000 would leave a width of 0.32, so the result is held at one pixel; a
        // zero width would be an empty image.
        QTest::newRow("alta y delgada") << QSize(1, 5000) << QSize(1, 1600);
        QTest::newRow("chica") << QSize(800, 600) << QSize(800, 600);
    }
    void conversion() {
        QFETCH(QSize, original);
        QFETCH(QSize, final);
        QCOMPARE(medidasJpegCompartir(original), final);
    }

    // Un PNG transparente sale blanco en el JPEG.
    void transparenteSaleBlanco() {
        const auto jpeg =
            esperar(convertirAJpegFondoBlanco(RespuestaFalsa::pngLiso(QSize(20, 20), Qt::transparent)));
        QVERIFY(jpeg);
        QImage img;
        QVERIFY(img.loadFromData(*jpeg, "JPEG"));
        // The limit is 245 and not 255 because JPEG is lossy and white may come back slightly
        // darker. The pixel read is the centre of the 20x20 picture.
        QVERIFY(qGray(img.pixel(10, 10)) > 245);
        // Bytes that cannot be decoded give an empty result instead of a broken JPEG.
        QVERIFY(!esperar(convertirAJpegFondoBlanco(QByteArray("no es imagen"))));
    }

    // Sin adjuntar fotos se manda solo el texto, con el link de la primera.
    void soloTexto() {
        buscar<AppSettingsService>().compartirAdjuntarImagen = false;
        esperar(s_->compartirArticulo(std::nullopt, camara({backend_->url() + "/img/1.png"}), false, false, std::nullopt));
        QCOMPARE(mensajes_.size(), 1);
        QVERIFY(mensajes_.first().endsWith(QStringLiteral("*Imagen:* ") + backend_->url() + "/img/1.png"));
        // The busy flag must be down again when the share ends, here and after the failed download
        // in ningunaDescarga.
        QVERIFY(!s_->compartiendo.value());
    }

    // Tres fotos con la primera y la tercera elegidas: dos archivos, el PNG convertido.
    void dosDeTresFotos() {
        buscar<AppSettingsService>().compartirAdjuntarImagen = true;
        backend_->responder("GET", "/img/1.png", foto("IMAGE/PNG; charset=binary"));
        backend_->responder("GET", "/img/2.png", foto("image/png"));
        // Neither a Content-Type nor an extension in the address tells the format of this one, and
        // it still has to come out as .jpg.
        backend_->responder("GET", "/img/foto", foto(""));
        const QStringList urls{backend_->url() + "/img/1.png", backend_->url() + "/img/2.png",
                               backend_->url() + "/img/foto"};
        // Replaces the picture chooser: it receives the addresses on offer and returns the first
        // and the third.
        s_->elegirImagenes = [](QString, QStringList u) -> QCoro::Task<std::optional<QStringList>> {
            co_return imagenesSeleccionadasEnOrden(u, {0, 2});
        };
        esperar(s_->compartirArticulo(std::nullopt, camara(urls), false, false, std::nullopt));
        QCOMPARE(s_->ultimosArchivos.size(), 2);
        const QFileInfo uno(s_->ultimosArchivos[0].ruta);
        QVERIFY2(uno.fileName().startsWith(QStringLiteral("articulo_77_")), qPrintable(uno.fileName()));
        QVERIFY(uno.fileName().endsWith(QStringLiteral("_1.jpg")));
        QCOMPARE(s_->ultimosArchivos[0].mime, QStringLiteral("image/jpeg"));
        // The suffix counts the files produced, not the place in the article: the third photo is
        // the second file, so it ends in _2.
        QVERIFY(QFileInfo(s_->ultimosArchivos[1].ruta).fileName().endsWith(QStringLiteral("_2.jpg")));
        QVERIFY(QFile::exists(s_->ultimosArchivos[1].ruta));
        // La primera solo se convirtió; la última lleva debajo los datos del artículo.
        QCOMPARE(QImage(s_->ultimosArchivos[0].ruta).size(), QSize(40, 30));
        const QImage compuesta(s_->ultimosArchivos[1].ruta);
        QCOMPARE(compuesta.width(), 40);
        // The photo takes 30 pixels of height, so a total above 60 means that more than 30 were
        // added below it.
        QVERIFY(compuesta.height() > 30 + 2 * 15);
        QCOMPARE(mensajes_.size(), 1);
        QVERIFY(!mensajes_.first().contains(QStringLiteral("*Imagen:*")));
        // The photo left out is never requested, which shows that the choice comes before the
        // downloads.
        QCOMPARE(backend_->cuantas("GET", "/img/2.png"), 0);
    }

    // Si no baja ninguna, el aviso y no se abre WhatsApp.
    void ningunaDescarga() {
        buscar<AppSettingsService>().compartirAdjuntarImagen = true;
        backend_->responder("GET", "/img/1.png", 404, Json::object());
        esperar(s_->compartirArticulo(std::nullopt, camara({backend_->url() + "/img/1.png"}), false, false, std::nullopt));
        QVERIFY(mensajes_.isEmpty());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo descargar la imagen para adjuntarla."));
        QVERIFY(!s_->compartiendo.value());
    }
};

NUVRA_PRUEBA(PruebaArticuloCompartir)
#include "prueba_articulo_compartir.moc"
