/*
 * Exercises saving, copying and opening an article's image, first through direct calls to
 * AccionesImagenArticulo and then through the viewer's context menu and the product gallery's
 * buttons. A case programs the backend's answer for an image path, runs the action, and reads the
 * outcome from the file and clipboard fakes or from the banner text. The fakes sit behind static
 * replacement points, so init installs new ones and cleanup withdraws them. The viewer and gallery
 * cases run the dialog as a detached coroutine, drive its widgets, and must see its end flag turn
 * true before they return.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/portapapeles_imagen_falso.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "marco/plataforma/portapapeles_imagen.h"
#include "modulos/articulos/galeria/acciones_imagen_articulo.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/galeria/galeria_producto_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Encodes an 8 by 6 solid blue picture entirely in memory. copiar checks that same size after
// decoding, so the two must change together.
QByteArray imagen(const char* formato) {
    QImage img(QSize(8, 6), QImage::Format_ARGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes straight into bytes through the pointer, so bytes has to be declared first
    // and outlive it.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

// An empty tipo leaves the Content-Type header out of the response instead of sending a blank one;
// the row "sin tipo ni nombre" depends on that.
RespuestaFalsa foto(const QByteArray& cuerpo, const QByteArray& tipo) {
    RespuestaFalsa r = RespuestaFalsa::vacia(200);
    r.cuerpo = cuerpo;
    if (!tipo.isEmpty()) r.conCabecera("Content-Type", tipo);
    return r;
}

} // namespace

// QObject has to stay the first base class, because moc requires it under multiple inheritance.
class PruebaAccionesImagenArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Ownership of both fakes is shared with the replacement points, so the test inspects the very
    // objects on which the actions recorded their calls.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::shared_ptr<PortapapelesImagenFalso> portapapeles_;

    // Needs a mounted backend, since its base address is put in front of the route.
    QString url(const char* ruta) const { return backend_->url() + QString::fromLatin1(ruta); }

private Q_SLOTS:
    // Qt Test runs this before every test and again before every data row, so no row inherits
    // saved files, offered images or callbacks from the one before.
    void init() {
        montarBackend();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        portapapeles_ = std::make_shared<PortapapelesImagenFalso>();
        // Copying succeeds by default; copiar turns this off at its end to get the refusal.
        portapapeles_->acepta = true;
        PortapapelesImagen::reemplazar(portapapeles_);
    }
    void cleanup() {
        // The current banner is reached statically, and guardarCanceladoYFallido requires that
        // there be none, so a leftover message must not pass into the next test.
        AppBanner::cerrarActual();
        // What init put into these static points would otherwise stay installed after the test.
        PlataformaArchivos::reemplazar(nullptr);
        PortapapelesImagen::reemplazar(nullptr);
        ventana_.reset();
        desmontarBackend();
    }

    // The rows pin down the cleaning rule: outer blanks go, and a run of other characters shrinks
    // to one underscore. " _a__b-c/ " is trimmed to "_a__b-c/", its double underscore becomes one
    // and the slash becomes another, giving "_a_b-c_"; the hyphen stays.
    void nombreSeguro_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("acentos y espacios") << u"Cámara IP 2MP"_qs << "C_mara_IP_2MP";
        QTest::newRow("solo símbolos") << "***" << "_";
        // Blank differs from symbols only: nothing is left after trimming, so the fallback word is
        // used, whereas "***" still leaves one underscore.
        QTest::newRow("vacío") << "  " << "imagen";
        QTest::newRow("guiones bajos seguidos y bordes") << " _a__b-c/ " << "_a_b-c_";
        QTest::newRow("ruta") << "../../etc/passwd" << "_etc_passwd";
    }
    void nombreSeguro() {
        QFETCH(QString, nombre);
        QFETCH(QString, esperado);
        QCOMPARE(AccionesImagenArticulo::nombreSeguro(nombre), esperado);
    }

    // El nombre propuesto sale del tipo que contesta el servidor; los bytes van sin tocar.
    void guardarProponeNombrePorTipo_data() {
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("propuesto");
        // The parameter after the semicolon must not leak into the extension.
        QTest::newRow("PNG con parámetro") << QByteArray("image/png; charset=binary") << u"Cámara IP 2MP"_qs
                                           << "C_mara_IP_2MP.png";
        // The body is a PNG here too, so the .jpg shows that the extension follows the declared
        // type, with .jpg as the fallback, and not the content.
        QTest::newRow("tipo que no es imagen") << QByteArray("application/octet-stream") << "***" << "_.jpg";
        QTest::newRow("sin tipo ni nombre") << QByteArray() << "" << "imagen.jpg";
        // The media type is matched without regard to case, and a single underscore already in the
        // name is kept.
        QTest::newRow("webp") << QByteArray("IMAGE/WEBP") << "Cable_2" << "Cable_2.webp";
    }
    void guardarProponeNombrePorTipo() {
        QFETCH(QByteArray, tipo);
        QFETCH(QString, nombre);
        QFETCH(QString, propuesto);
        const QByteArray png = imagen("PNG");
        backend_->responder("GET", "/img/a", foto(png, tipo));
        // A non-empty path plays the user accepting the dialog. guardarCanceladoYFallido leaves it
        // unset, which counts as cancelling.
        archivos_->rutaAlGuardar = QStringLiteral("/elegida/por/el/usuario");
        esperar(AccionesImagenArticulo::guardar(url("/img/a"), nombre));
        QCOMPARE(archivos_->guardados.size(), 1);
        const auto& g = archivos_->guardados.first();
        QCOMPARE(g.titulo, QStringLiteral("Guardar imagen"));
        QCOMPARE(g.nombrePropuesto, propuesto);
        QCOMPARE(g.bytes, png);
        // The dialog offers further image formats whatever extension was proposed, so these two
        // are expected in each row.
        QVERIFY(g.extensiones.contains(QStringLiteral("apng")) && g.extensiones.contains(QStringLiteral("tiff")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Imagen guardada"));
    }

    // Cancelar no dice nada; una descarga vacía o fallida avisa y no abre el diálogo.
    void guardarCanceladoYFallido() {
        backend_->responder("GET", "/img/a", foto(imagen("PNG"), "image/png"));
        // With no path chosen the request to save is still recorded, hence one entry, but no
        // banner follows.
        esperar(AccionesImagenArticulo::guardar(url("/img/a"), QStringLiteral("x")));
        QCOMPARE(archivos_->guardados.size(), 1);
        QVERIFY(!AppBanner::actual());
        backend_->responder("GET", "/img/vacia", foto(QByteArray(), "image/png"));
        backend_->responder("GET", "/img/rota", 500, Json::object());
        // The banner is closed at the end of each turn; otherwise the message from the empty
        // download could satisfy the check for the failed one.
        for (const char* ruta : {"/img/vacia", "/img/rota"}) {
            esperar(AccionesImagenArticulo::guardar(url(ruta), QStringLiteral("x")));
            QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo descargar la imagen."));
            AppBanner::cerrarActual();
        }
        // Still the single entry of the cancelled save, so neither failure got as far as the
        // dialog.
        QCOMPARE(archivos_->guardados.size(), 1);
    }

    // Un PNG pasa al portapapeles sin convertir; un JPEG servido como bytes sueltos se
    // decodifica y llega como PNG; lo que no es imagen no se copia.
    void copiar() {
        const QByteArray png = imagen("PNG");
        backend_->responder("GET", "/img/png", foto(png, "image/png; charset=binary"));
        backend_->responder("GET", "/img/jpg", foto(imagen("JPEG"), "application/octet-stream"));
        backend_->responder("GET", "/img/texto", foto("no es una imagen", "text/plain"));
        esperar(AccionesImagenArticulo::copiar(url("/img/png")));
        QCOMPARE(portapapeles_->ofrecidas.size(), 1);
        // Comparing bytes, not pixels, is what shows that the PNG was not encoded again.
        QCOMPARE(portapapeles_->ofrecidas.last(), png);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Imagen copiada"));
        esperar(AccionesImagenArticulo::copiar(url("/img/jpg")));
        QCOMPARE(portapapeles_->ofrecidas.size(), 2);
        // Naming the format forces the PNG reader: JPEG bytes would give a null image with size 0
        // by 0. Size is compared because JPEG compression may alter the pixels.
        QCOMPARE(QImage::fromData(portapapeles_->ofrecidas.last(), "PNG").size(), QSize(8, 6));
        esperar(AccionesImagenArticulo::copiar(url("/img/texto")));
        // The count stays at 2, so the text was turned down before being offered to the clipboard.
        QCOMPARE(portapapeles_->ofrecidas.size(), 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo copiar la imagen."));
        // El equipo que no acepta imágenes tampoco se da por copiado.
        portapapeles_->acepta = false;
        // This address was copied successfully above, which leaves the clipboard's refusal as the
        // only cause of the failure.
        esperar(AccionesImagenArticulo::copiar(url("/img/png")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo copiar la imagen."));
    }

    // Solo http y https van al sistema, sin reescribir la dirección.
    void abrir_data() {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("entregada");
        // The outer blanks are dropped before the scheme is judged, and the system receives the
        // trimmed address.
        QTest::newRow("https") << " https://cdn.x.mx/a.jpg " << true;
        QTest::newRow("http") << "http://cdn.x.mx/a.jpg" << true;
        QTest::newRow("archivo del equipo") << "file:///etc/passwd" << false;
        QTest::newRow("otro esquema") << "javascript:alert(1)" << false;
        // A missing scheme is refused; it is not completed with http.
        QTest::newRow("sin esquema") << "cdn.x.mx/a.jpg" << false;
        QTest::newRow("vacía") << "" << false;
    }
    void abrir() {
        QFETCH(QString, direccion);
        QFETCH(bool, entregada);
        QList<QUrl> abiertas;
        // The callback writes to a local by reference, so the action has to finish inside this
        // function. Its return value tells the action whether the system took the address.
        archivos_->alAbrirUrl = [&](const QUrl& u) {
            abiertas << u;
            return true;
        };
        esperar(AccionesImagenArticulo::abrir(direccion));
        QCOMPARE(abiertas.size(), entregada ? 1 : 0);
        if (entregada)
            QCOMPARE(abiertas.first().toString(), direccion.trimmed());
        else
            QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir la imagen."));
    }

    // El sistema que no la abre también avisa.
    void abrirRehusado() {
        archivos_->alAbrirUrl = [](const QUrl&) { return false; };
        esperar(AccionesImagenArticulo::abrir(QStringLiteral("https://cdn.x.mx/a.jpg")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir la imagen."));
    }

    // El clic derecho sobre la foto del visor abre el menú con las tres acciones, y
    // "Guardar imagen" propone el nombre de esa foto.
    void menuDelVisor() {
        backend_->responder("GET", "/img/2.png", foto(imagen("PNG"), "image/png"));
        // The viewer opens at index 1, which is the second address and the one whose image the
        // backend was told to serve.
        const QStringList urls{url("/img/1.png"), url("/img/2.png")};
        bool fin = false;
        // The lambda captures nothing and takes its data as parameters, because the closure dies
        // at the end of this statement while the coroutine goes on; parameters live in the
        // coroutine frame. f is a reference, so fin must outlive the viewer.
        [](QStringList u, bool& f) -> QCoro::Task<> {
            auto tarea = GaleriaArticuloVisorCompleto::mostrar(1, QStringLiteral("Cable"), u);
            co_await std::move(tarea);
            f = true;
        }(urls, fin);
        QWidget* visor = nullptr;
        // The macro keeps processing events and repeats the search until the viewer exists,
        // refreshing the pointer at each attempt.
        QTRY_VERIFY((visor = ventana_->findChild<QWidget*>(QStringLiteral("visorGaleriaArticulo"))) != nullptr);
        auto* area = visor->findChild<QWidget*>(QStringLiteral("areaZoomImagen"));
        // Sending only the button release is enough to bring up the menu.
        QTest::mouseRelease(area, Qt::RightButton, {}, area->rect().center());
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = visor->findChild<QMenu*>(QStringLiteral("menuImagenArticulo"))) != nullptr);
        QStringList textos;
        for (QAction* a : menu->actions())
            textos << a->text();
        QCOMPARE(textos, (QStringList{"Copiar imagen", "Guardar imagen", "Abrir en navegador"}));
        menu->findChild<QAction*>(QStringLiteral("guardarImagenMenu"))->trigger();
        menu->close();
        // Triggering the action returns before the download ends, so the result is polled.
        QTRY_COMPARE(archivos_->guardados.size(), 1);
        // "Cable" plus the position of index 1 counted from one gives "Cable_2", and the served
        // type adds ".png".
        QCOMPARE(archivos_->guardados.first().nombrePropuesto, QStringLiteral("Cable_2.png"));
        visor->findChild<QToolButton*>(QStringLiteral("cerrarVisorGaleria"))->click();
        // Returning earlier would leave the coroutine with a reference to a dead local.
        QTRY_VERIFY(fin);
    }

    // Los botones de la galería del producto copian y guardan la foto a la vista.
    void botonesDeLaGaleria() {
        backend_->responder("GET", "/img/unica.png", foto(imagen("PNG"), "image/png"));
        ArticuloListaItem a;
        a.nombre = QStringLiteral(u"Cámara IP 2MP");
        bool fin = false;
        // The two empty arguments are the share callback and the description loader, neither of
        // which this case uses.
        [](ArticuloListaItem art, QStringList u, bool& f) -> QCoro::Task<> {
            auto tarea = GaleriaProductoDialog::mostrar({}, {}, art, u);
            co_await std::move(tarea);
            f = true;
        }(a, {url("/img/unica.png")}, fin);
        QWidget* dialogo = nullptr;
        QTRY_VERIFY((dialogo = ventana_->findChild<QWidget*>(QStringLiteral("galeriaProductoDialog"))) != nullptr);
        auto* guardar = dialogo->findChild<QToolButton*>(QStringLiteral("guardarGaleriaProducto"));
        QCOMPARE(guardar->toolTip(), QStringLiteral("Guardar imagen"));
        guardar->click();
        QTRY_COMPARE(archivos_->guardados.size(), 1);
        // A lone photo gets no position number, unlike "Cable_2.png" in the viewer; only the
        // cleaned article name and the extension remain.
        QCOMPARE(archivos_->guardados.first().nombrePropuesto, QStringLiteral("C_mara_IP_2MP.png"));
        dialogo->findChild<QToolButton*>(QStringLiteral("copiarGaleriaProducto"))->click();
        QTRY_COMPARE(portapapeles_->ofrecidas.size(), 1);
        dialogo->findChild<QToolButton*>(QStringLiteral("cerrarGaleriaProducto"))->click();
        QTRY_VERIFY(fin);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included after it,
// as the last line does.
NUVRA_PRUEBA(PruebaAccionesImagenArticulo)
#include "prueba_acciones_imagen_articulo.moc"
