/*
 * Checks the folder of saved article pictures: precargar downloads them, archivo finds them by
 * URL, and imagenArticuloConCacheLocal chooses between the saved copy and the network widget. init
 * leaves the folder deleted and does not start the service; each test that needs it calls iniciar
 * when its own files are in place. Tests that depend on connectivity register a
 * ConnectivityService and change its online flag by hand. cleanup empties the registry before it
 * removes the folder.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/fuente_red.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Always answers that there is a network, so the real state of the machine does not enter the
// tests; they set online themselves.
class RedFija : public FuenteRed {
public:
    bool hayRed() override { return true; }
};

RespuestaFalsa imagen(const QByteArray& datos, const QByteArray& tipo = "image/png") {
    RespuestaFalsa r;
    r.cuerpo = datos;
    // An empty type means no Content-Type header at all, which is a different case from a wrong
    // type.
    if (!tipo.isEmpty()) r.cabeceras << qMakePair(QByteArray("Content-Type"), tipo);
    return r;
}

// One test compares the saved file with a second call to this function, so equal arguments must
// give equal bytes.
QByteArray png() {
    return RespuestaFalsa::pngLiso(QSize(4, 4), Qt::red);
}

QString carpetaImagenes() {
    return QDir(CarpetasApp::soporte()).filePath(ImagenArticuloCacheService::nombreCarpeta());
}

} // namespace

class PruebaImagenArticuloCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        QDir(carpetaImagenes()).removeRecursively();
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
    }
    void cleanup() {
        Registro::instancia().limpiar();
        backend_.reset();
        QDir(carpetaImagenes()).removeRecursively();
    }

    void claveConocida() {
        // Pins the key for a known text. File names come from this key, so a change in how it is
        // computed would leave the pictures already saved on disk impossible to find.
        QCOMPARE(claveImagenArticulo(QStringLiteral("abc")), QStringLiteral("1a47e90bb9de73113"));
        QCOMPARE(claveImagenArticulo(QString()).size(), 17);
    }

    void saltaRepetidasBlancasYSinHttp() {
        auto& cache = iniciar();
        backend_->responder("GET", "/img/a.png", imagen(png()));
        const QString a = backend_->url(QStringLiteral("/img/a.png"));
        // Of the five entries one request remains: the first two are the same URL once trimmed,
        // two are blank or empty, and ftp is not accepted.
        const int guardadas = esperar(cache.precargar(
            {QStringLiteral(" ") + a, a, QStringLiteral("   "), QStringLiteral("ftp://x/b.png"), QString()}));
        QCOMPARE(guardadas, 1);
        QCOMPARE(backend_->cuantas(), 1);
        const auto archivo = cache.archivo(QStringLiteral("  ") + a);
        QVERIFY(archivo);
        // The file name comes from the trimmed URL, so a lookup with spaces in front reaches the
        // same file.
        QCOMPARE(QFileInfo(*archivo).fileName(), claveImagenArticulo(a) + QStringLiteral(".img"));
        QFile f(*archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), png());
        QVERIFY(!cache.archivo(QStringLiteral(" ")));
        // Lo guardado ya no se pide.
        QCOMPARE(esperar(cache.precargar({a})), 0);
        QCOMPARE(backend_->cuantas(), 1);
    }

    void tipoYTamano() {
        auto& cache = iniciar();
        // The limit is inclusive: a picture of exactly tamanoMaximo bytes is saved and one byte
        // more is refused.
        const QByteArray limite(ImagenArticuloCacheService::tamanoMaximo, 'x');
        backend_->responder("GET", "/img/html", imagen("<html>", "text/html"));
        backend_->responder("GET", "/img/sin-tipo", imagen("datos", QByteArray()));
        backend_->responder("GET", "/img/justa", imagen(limite));
        backend_->responder("GET", "/img/grande", imagen(limite + 'x'));
        backend_->responder("GET", "/img/vacia", imagen(QByteArray()));
        backend_->responder("GET", "/img/caida", 500);
        QStringList urls;
        for (const char* r : {"/img/html", "/img/sin-tipo", "/img/justa", "/img/grande", "/img/vacia", "/img/caida"})
            urls << backend_->url(QString::fromLatin1(r));
        // The two saved are the reply without a type and the one that just fits. A missing type is
        // accepted, whereas "text/html" is not.
        QCOMPARE(esperar(cache.precargar(urls)), 2);
        QVERIFY(!cache.archivo(urls[0]));
        QVERIFY(cache.archivo(urls[1]));
        QVERIFY(cache.archivo(urls[2]));
        QVERIFY(!cache.archivo(urls[3]));
        // Lo que no se guardó se vuelve a pedir en la corrida siguiente.
        backend_->olvidarPeticiones();
        QCOMPARE(esperar(cache.precargar(urls)), 0);
        // Four requests: html, the oversized one, the empty one and the 500. The two already saved
        // are not asked for again.
        QCOMPARE(backend_->cuantas(), 4);
        QCOMPARE(backend_->peticiones("GET", "/img/html").size(), 1);
    }

    void cuatrocientasPorCorrida() {
        auto& cache = iniciar();
        backend_->responderCon("GET", "^/img/n", [](const PeticionRecibida&) { return imagen("i"); });
        QStringList urls;
        for (int i = 0; i < 450; ++i)
            urls << backend_->url(QStringLiteral("/img/n%1").arg(i));
        // One run takes at most 400 of the 450. The second skips those already on disk and fetches
        // the other 50, so the total of 450 requests proves that none was repeated.
        QCOMPARE(esperar(cache.precargar(urls), 60000), 400);
        QCOMPARE(esperar(cache.precargar(urls), 30000), 50);
        QCOMPARE(backend_->cuantas(), 450);
    }

    void archivoPuestoAManoSeHallaAlArrancar() {
        // init deleted the folder, so it is made here, and the file is written and closed before
        // the service starts. Only its name ties it to the URL.
        QDir().mkpath(carpetaImagenes());
        const QString url = QStringLiteral("https://fotos.mx/a.jpg");
        QFile f(QDir(carpetaImagenes()).filePath(claveImagenArticulo(url) + QStringLiteral(".img")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png());
        f.close();
        auto& cache = iniciar();
        QVERIFY(cache.archivo(url));
    }

    // Un enlace puesto en la carpeta con el nombre de una imagen (a la de otro usuario) no se
    // lee: la vista queda como sin copia guardada.
    void enlaceEnLaCarpetaNoSeLee() {
        QDir().mkpath(carpetaImagenes());
        const QString ajena = carpetaArchivos() + QStringLiteral("/de-otro/foto.png");
        QDir().mkpath(QFileInfo(ajena).absolutePath());
        {
            // The inner block closes the file, so its bytes are on disk before the link is made.
            QFile f(ajena);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(RespuestaFalsa::pngLiso(QSize(8, 8), Qt::green));
        }
        const QString url = QStringLiteral("https://fotos.mx/a.jpg");
        NUVRA_ENLAZAR_O_SALTAR(
            ajena, QDir(carpetaImagenes()).filePath(claveImagenArticulo(url) + QStringLiteral(".img")));
        iniciar();
        auto& con =
            Registro::instancia().poner(std::make_unique<ConnectivityService>(std::make_unique<RedFija>()));
        // Offline, a saved copy would be shown without calling the network builder. That makes the
        // call to red the sign that the link was passed over.
        con.online = false;
        QPixmap respaldo(2, 2);
        respaldo.fill(Qt::blue);
        QSize tamanoFalla;
        ConstructorImagenRed red = [&](const QPixmap& siFalla) -> QWidget* {
            tamanoFalla = siFalla.size();
            return new QLabel;
        };
        std::unique_ptr<QWidget> w(imagenArticuloConCacheLocal(respaldo, red, url));
        // The local label may be the returned widget itself, and findChild only searches below it,
        // so both places are checked.
        QVERIFY(!w->findChild<QLabel*>(QStringLiteral("imagenArticuloLocal")) &&
                w->objectName() != QStringLiteral("imagenArticuloLocal"));
        // 2x2 is the fallback given by the test; the linked picture is 8x8, so its size would give
        // it away.
        QCOMPARE(tamanoFalla, QSize(2, 2));
    }

    void sinCarpetaQuedaSinUso() {
        // Un archivo donde debería ir la carpeta: no se puede crear.
        QDir().mkpath(CarpetasApp::soporte());
        QFile f(carpetaImagenes());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto& cache = iniciar();
        QVERIFY(!cache.disponible());
        // With no folder the service still answers, but it saves nothing and does not even send
        // the request.
        QCOMPARE(esperar(cache.precargar({backend_->url(QStringLiteral("/img/a"))})), 0);
        QCOMPARE(backend_->cuantas(), 0);
        // removeRecursively works on directories and would leave this plain file in place,
        // blocking the folder for the tests that follow.
        QFile::remove(carpetaImagenes());
    }

    void vistaConCopiaLocal() {
        auto& cache = iniciar();
        auto& con = Registro::instancia().poner(std::make_unique<ConnectivityService>(std::make_unique<RedFija>()));
        backend_->responder("GET", "/img/a.png", imagen(png()));
        const QString url = backend_->url(QStringLiteral("/img/a.png"));
        QPixmap respaldo(2, 2);
        respaldo.fill(Qt::blue);
        // Counts how often the network widget is built; the size of the fallback it receives tells
        // which picture was passed.
        int construidas = 0;
        QSize tamanoFalla;
        ConstructorImagenRed red = [&](const QPixmap& siFalla) -> QWidget* {
            ++construidas;
            tamanoFalla = siFalla.size();
            return new QLabel;
        };
        // Sin archivo: la imagen de red con el respaldo dado.
        std::unique_ptr<QWidget> w(imagenArticuloConCacheLocal(respaldo, red, url));
        QCOMPARE(construidas, 1);
        QCOMPARE(tamanoFalla, QSize(2, 2));

        QCOMPARE(esperar(cache.precargar({url})), 1);
        backend_->olvidarPeticiones();
        con.online = false;
        w.reset(imagenArticuloConCacheLocal(respaldo, red, url));
        // Still 1: offline with a saved copy, the builder is not called and the 4x4 picture comes
        // from disk.
        QCOMPARE(construidas, 1);
        auto* local = qobject_cast<QLabel*>(w.get());
        QVERIFY(local);
        QCOMPARE(local->pixmap().size(), QSize(4, 4));
        QCOMPARE(backend_->cuantas(), 0);

        con.online = true;
        w.reset(imagenArticuloConCacheLocal(respaldo, red, url));
        // Back online the network widget is built again, but now its fallback is the saved 4x4
        // picture instead of the 2x2 one.
        QCOMPARE(construidas, 2);
        QCOMPARE(tamanoFalla, QSize(4, 4));
    }

    void sinRedNoPrecarga() {
        auto& cache = iniciar();
        // Registered after the cache has started, so the connection state has to be looked up when
        // precargar runs, not when the service is created.
        auto& con = Registro::instancia().poner(std::make_unique<ConnectivityService>(std::make_unique<RedFija>()));
        con.online = false;
        QCOMPARE(esperar(cache.precargar({backend_->url(QStringLiteral("/img/a"))})), 0);
        QCOMPARE(backend_->cuantas(), 0);
    }

private:
    // Called by the tests and not by init, so that they can first fill or block the folder. The
    // reference is valid until cleanup empties the registry.
    ImagenArticuloCacheService& iniciar() {
        auto& c = Registro::instancia().crear<ImagenArticuloCacheService>();
        esperar(c.init());
        return c;
    }

    std::unique_ptr<BackendFalso> backend_;
};

NUVRA_PRUEBA(PruebaImagenArticuloCache)
#include "prueba_imagen_articulo_cache.moc"
