/*
 * Exercises the photo slot, the image viewer with its save, share and open actions, the decoding
 * and downloading of images, and the company logo. Each row gets its own BackendFalso, which
 * serves pictures and counts requests, and a PlataformaFalsa, which records what would have gone
 * to the operating system. Pictures are generated as flat colours, so sampling one pixel is enough
 * to tell which one was painted. Loading is asynchronous, so tests wait with hastaQue or esperar
 * before looking at views, counters or banners. The viewer runs as a task in the background, and a
 * test that opens it must wait for it to close before returning.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_logo_empresa.h"
#include "core/ui/app_photo_slot.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <avif/avif.h>
#include <zlib.h>

using namespace nuvra;
using pruebas::BackendFalso;
using pruebas::hastaQue;
using pruebas::RespuestaFalsa;

namespace {

QByteArray pngDeColor(const QColor& color, QSize tam = {40, 40}) {
    return RespuestaFalsa::pngLiso(tam, color);
}

// Un AVIF de verdad, hecho aquí con el codificador de libavif.
QByteArray avifDeColor(const QColor& color) {
    // Full-resolution chroma (4:4:4) avoids mixing colours between neighbouring pixels, which
    // helps the decoded colour stay close to the one asked for.
    avifImage* img = avifImageCreate(16, 16, 8, AVIF_PIXEL_FORMAT_YUV444);
    avifRGBImage rgb;
    // The defaults take the size from img and also set format and depth, so the overrides come
    // after this call. They must precede the allocation, which works out the buffer from them.
    avifRGBImageSetDefaults(&rgb, img);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    // (libavif 1 devuelve si pudo; un fallo aquí se ve al codificar.)
    (void)avifRGBImageAllocatePixels(&rgb);
    for (uint32_t y = 0; y < rgb.height; ++y) {
        // Rows are rowBytes apart, which need not equal width * 4, so each row start is computed
        // from it.
        uint8_t* fila = rgb.pixels + y * rgb.rowBytes;
        for (uint32_t x = 0; x < rgb.width; ++x) {
            fila[x * 4 + 0] = static_cast<uint8_t>(color.red());
            fila[x * 4 + 1] = static_cast<uint8_t>(color.green());
            fila[x * 4 + 2] = static_cast<uint8_t>(color.blue());
            fila[x * 4 + 3] = 255;
        }
    }
    (void)avifImageRGBToYUV(img, &rgb);
    // The conversion left img with its own YUV planes, so the RGB buffer is no longer needed for
    // encoding.
    avifRGBImageFreePixels(&rgb);
    avifEncoder* enc = avifEncoderCreate();
    enc->speed = AVIF_SPEED_FASTEST;
    enc->minQuantizer = enc->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
    avifRWData salida = AVIF_DATA_EMPTY;
    QByteArray bytes;
    // QByteArray copies the data here, before salida is freed below. If encoding fails, the result
    // stays empty and avif() stops on it.
    if (avifEncoderWrite(enc, img, &salida) == AVIF_RESULT_OK)
        bytes = QByteArray(reinterpret_cast<const char*>(salida.data), static_cast<qsizetype>(salida.size));
    avifRWDataFree(&salida);
    avifEncoderDestroy(enc);
    avifImageDestroy(img);
    return bytes;
}

// Un PNG que dice medir ancho x alto y no trae imagen: lo que pesa es lo que pediría abrirlo.
QByteArray pngQueDiceMedir(quint32 ancho, quint32 alto) {
    // The type goes in the same buffer as the data because a PNG checksum covers both, but not the
    // length in front of them.
    QByteArray ihdr("IHDR");
    // PNG numbers go high byte first: 20000 is 0x4E20 and is written as 00 00 4E 20.
    for (const quint32 v : {ancho, alto})
        for (int corrimiento = 24; corrimiento >= 0; corrimiento -= 8) ihdr.append(char((v >> corrimiento) & 0xFF));
    // The explicit length is needed because the literal contains zero bytes, and the first of them
    // would otherwise end it. The same goes for the 12 bytes of the signature and length below.
    // Width, height and these five bytes make 4 + 4 + 5 = 13, the 0x0d announced there.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size())));
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png.append(ihdr);
    for (int corrimiento = 24; corrimiento >= 0; corrimiento -= 8) png.append(char((crc >> corrimiento) & 0xFF));
    // libpng lee la cabecera hasta el primer IDAT: uno vacío.
    const auto anexar = [&png](const char* tipo, const QByteArray& datos) {
        for (int corrimiento = 24; corrimiento >= 0; corrimiento -= 8)
            png.append(char((quint32(datos.size()) >> corrimiento) & 0xFF));
        // The length written above counts just the data, while the checksum below is taken over
        // type and data together.
        const QByteArray trozo = QByteArray(tipo) + datos;
        png.append(trozo);
        const auto c = quint32(crc32(0, reinterpret_cast<const Bytef*>(trozo.constData()), uInt(trozo.size())));
        for (int corrimiento = 24; corrimiento >= 0; corrimiento -= 8) png.append(char((c >> corrimiento) & 0xFF));
    };
    // qCompress puts four bytes with the size ahead of its output, and mid(4) drops them because a
    // PNG chunk has no such prefix.
    anexar("IDAT", qCompress(QByteArray()).mid(4));
    anexar("IEND", {});
    return png;
}

// Each channel may differ by up to 11, which absorbs the rounding of scaling and AVIF: for a red
// of 240, 229 passes and 228 does not.
bool colorCercano(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// grab() paints the widget even when it was never shown, so the slot can be checked without
// opening a window.
QColor colorEnHueco(AppPhotoSlot& hueco) {
    // Arriba a la izquierda: lejos de la leyenda y del botón de quitar.
    return hueco.grab().toImage().pixelColor(20, 30);
}

// Gives an empty string both when there is no banner and when it has no message child, so a
// comparison with the expected text fails instead of dereferencing null.
QString mensajeBanner() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// Answers at once and shows no system dialog. Saving and opening an address report success and
// leave a record; opening a file and choosing files return default, empty results.
class PlataformaFalsa : public PlataformaArchivos {
public:
    struct Guardado {
        QString titulo;
        QString nombre;
        QStringList extensiones;
        QByteArray bytes;
    };
    QList<Guardado> guardados;
    // One entry per call, each with its own list of files, so [0][0] is the first file of the
    // first call. The subject of call i is at asuntos[i].
    QList<QList<ArchivoCompartir>> compartidos;
    QStringList asuntos;
    QList<QUrl> abiertas;

    QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString, QString asunto) override {
        compartidos << archivos;
        asuntos << asunto;
        co_return;
    }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString, QString) override {
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl& url) override {
        abiertas << url;
        return true;
    }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString titulo, QString nombre,
                                                       QStringList extensiones, QByteArray bytes) override {
        guardados << Guardado{titulo, nombre, extensiones, bytes};
        // The path is made up and nothing is written to disk; the bytes are kept in guardados for
        // the test to compare.
        co_return QStringLiteral("/elegida/") + nombre;
    }
};

} // namespace

class PruebaFoto : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendFalso> backend_;
    // Shared with PlataformaArchivos, so the test can still read the records after the program has
    // used it.
    std::shared_ptr<PlataformaFalsa> plataforma_;

    // Abre el visor sin esperarlo y devuelve su diálogo ya con la imagen a la vista.
    VisorImagenDialogo* abrirVisor(const QString& base, const QString& titulo, const QString& url,
                                   bool* cerrado) {
        // The lambda takes parameters and captures nothing because the coroutine outlives this
        // function: parameters are kept in the coroutine frame, while captures would die with the
        // lambda object. The bool behind the pointer belongs to the caller, which has to wait for
        // it to turn true before leaving.
        auto tarea = [](QString b, QString t, QString u, bool* fin) -> QCoro::Task<> {
            auto visor = VisorImagenAcciones::mostrar(b, t, u);
            co_await std::move(visor);
            *fin = true;
        };
        lanzar(tarea(base, titulo, url, cerrado));
        VisorImagenDialogo* visor = nullptr;
        // The wait is for the dialog, not for its picture; callers that need the picture wait on
        // estadoImagen(). If the dialog never appears this returns null, so callers verify the
        // result first.
        hastaQue([&] { return (visor = visibleDeTipo<VisorImagenDialogo>()) != nullptr; });
        return visor;
    }

private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        // The address is known once the server exists, so it is set after creating it. With a new
        // server per row, request counts start from zero.
        ApiConfig::fijar(backend_->url());
        plataforma_ = std::make_shared<PlataformaFalsa>();
        PlataformaArchivos::reemplazar(plataforma_);
    }
    // Runs after each row, failed ones included, so neither a banner nor the fake platform reaches
    // the next one.
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        backend_.reset();
    }

    void hueco_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("rutaRemota");
        QTest::addColumn<bool>("conQuitar");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("pedidas");
        const QByteArray rojo = pngDeColor(Qt::red);
        // The remote address is valid here, and the 0 requests prove that it is not even asked for
        // when there are local bytes.
        QTest::newRow("local gana a la remota")
            << rojo << "/img/azul.png" << true << "imagen" << QColor(Qt::red) << 0;
        QTest::newRow("remota sin quitar")
            << QByteArray() << "/img/azul.png" << false << "imagen" << QColor(Qt::blue) << 1;
        // An invalid colour tells the test body to skip the pixel check, as there is no picture to
        // sample.
        QTest::newRow("remota que no carga")
            << QByteArray() << "/img/no-existe.png" << true << "placeholder" << QColor() << 1;
        QTest::newRow("solo blancos") << QByteArray() << "   " << true << "placeholder" << QColor() << 0;
    }
    void hueco() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, rutaRemota);
        QFETCH(bool, conQuitar);
        QFETCH(QString, vista);
        QFETCH(QColor, color);
        QFETCH(int, pedidas);
        backend_->responder("GET", "/img/azul.png",
                            RespuestaFalsa{200, pngDeColor(Qt::blue), {{"Content-Type", "image/png"}}});
        DatosHuecoFoto d;
        d.numero = 2;
        d.alTocar = [] {};
        if (conQuitar) d.alQuitar = [] {};
        // A local path made of blanks has to count as no path, in each row.
        d.rutaLocal = QStringLiteral("  ");
        d.bytesLocal = bytes;
        // The blank address is passed as it is: joined to the server address it would no longer be
        // blank and would cause a request.
        d.urlRemota = rutaRemota.trimmed().isEmpty() ? rutaRemota : backend_->url(rutaRemota);
        AppPhotoSlot hueco(d);
        QVERIFY(hastaQue([&] { return hueco.vista() == vista; }));
        QCOMPARE(backend_->cuantas(), pedidas);

        // The legend and the remove button follow what was given, not what loaded. In the row
        // whose remote picture fails, both are visible together with the invitation to add a
        // photo.
        const bool conFoto = !bytes.isEmpty() || !rutaRemota.trimmed().isEmpty();
        auto* leyenda = hueco.findChild<QLabel*>(QStringLiteral("leyendaCambiarFoto"));
        auto* quitar = hueco.findChild<QToolButton*>(QStringLiteral("quitarFoto"));
        auto* anadir = hueco.findChild<QLabel*>(QStringLiteral("textoAnadirFoto"));
        // isVisibleTo answers as if the slot itself were shown. isVisible would be false
        // throughout, because the slot never is.
        QCOMPARE(leyenda->isVisibleTo(&hueco), conFoto);
        QCOMPARE(leyenda->text(), QStringLiteral("Cambiar (2)"));
        QCOMPARE(quitar->isVisibleTo(&hueco), conFoto && conQuitar);
        QCOMPARE(quitar->toolTip(), QStringLiteral("Quitar foto 2"));
        QCOMPARE(anadir->isVisibleTo(&hueco), vista == u"placeholder");
        QCOMPARE(anadir->text(), QStringLiteral(u"Añadir foto 2"));
        if (color.isValid())
            QVERIFY2(colorCercano(colorEnHueco(hueco), color), qPrintable(colorEnHueco(hueco).name()));
    }

    void huecoSigueSusEntradas() {
        DatosHuecoFoto d;
        d.numero = 1;
        d.alTocar = [] {};
        d.bytesLocal = pngDeColor(Qt::red);
        AppPhotoSlot hueco(d);
        QVERIFY(hastaQue(
            [&] { return hueco.vista() == u"imagen" && colorCercano(colorEnHueco(hueco), Qt::red); }));
        d.bytesLocal = pngDeColor(Qt::green);
        hueco.ponerDatos(d);
        // The view already said "imagen" for the red picture, so just the colour can tell that the
        // new bytes arrived.
        QVERIFY(hastaQue([&] { return colorCercano(colorEnHueco(hueco), Qt::green); }));
        // Bytes que no son imagen: la invitación a añadir, no un cuadro roto.
        d.bytesLocal = QByteArray("no es imagen");
        hueco.ponerDatos(d);
        QVERIFY(hastaQue([&] { return hueco.vista() == u"placeholder"; }));
    }

    void quitarNoDisparaTocar() {
        auto ventana = abrirVentanaPrueba();
        int tocado = 0, quitado = 0;
        DatosHuecoFoto d;
        d.numero = 1;
        d.alTocar = [&] { ++tocado; };
        d.alQuitar = [&] { ++quitado; };
        d.bytesLocal = pngDeColor(Qt::red);
        auto* hueco = new AppPhotoSlot(d, ventana->centralWidget());
        hueco->show();
        // The button lies inside the slot, so a click that leaked to its parent would raise tocado
        // as well.
        QTest::mouseClick(hueco->findChild<QToolButton*>(QStringLiteral("quitarFoto")), Qt::LeftButton);
        QCOMPARE(quitado, 1);
        QCOMPARE(tocado, 0);
        // This point falls on the slot but off the button, which gives the opposite case: tocado
        // goes up and quitado stays at 1.
        QTest::mouseClick(hueco, Qt::LeftButton, {}, QPoint(30, 50));
        QCOMPARE(tocado, 1);
        QCOMPARE(quitado, 1);
    }

    void avif_data() {
        QTest::addColumn<bool>("desdeArchivo");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("dañado");
        QTest::addColumn<QString>("vista");
        QTest::newRow("bytes con su MIME") << false << "image/avif" << false << "imagen";
        QTest::newRow("archivo .AVIF sin MIME") << true << "" << false << "imagen";
        // The type in capitals, like the .AVIF extension in the file rows, requires recognition
        // that ignores case. A broken AVIF gets its own indicator and not the usual placeholder.
        QTest::newRow("bytes dañados") << false << "IMAGE/AVIF" << true << "indicadorAvif";
        QTest::newRow("archivo dañado") << true << "" << true << "indicadorAvif";
    }
    void avif() {
        QFETCH(bool, desdeArchivo);
        QFETCH(QString, mime);
        QFETCH(bool, dañado);
        QFETCH(QString, vista);
        const QColor naranja(240, 120, 20);
        QByteArray bytes = avifDeColor(naranja);
        QVERIFY(!bytes.isEmpty());
        // Keeping the first half leaves the start of the file intact while cutting off data the
        // decoder needs.
        if (dañado) bytes = bytes.left(bytes.size() / 2);
        DatosHuecoFoto d;
        d.numero = 4;
        d.alTocar = [] {};
        d.mimeLocal = mime;
        if (desdeArchivo) {
            d.rutaLocal = QDir(pruebas::carpetaArchivos()).filePath(QStringLiteral("foto.AVIF"));
            QFile f(d.rutaLocal);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            // Closing flushes the content, so the slot finds the whole file when it reads it.
            f.close();
            // The spaces are added once the file exists, so the slot has to trim the path to find
            // it.
            d.rutaLocal += QStringLiteral("  ");
        } else {
            d.bytesLocal = bytes;
        }
        AppPhotoSlot hueco(d);
        QVERIFY(hastaQue([&] { return hueco.vista() == vista; }));
        auto* indicador = hueco.findChild<QWidget*>(QStringLiteral("indicadorAvif"));
        QCOMPARE(indicador->isVisibleTo(&hueco), dañado);
        if (!dañado)
            QVERIFY2(colorCercano(colorEnHueco(hueco), naranja), qPrintable(colorEnHueco(hueco).name()));
    }

    void nombreSeguro_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("nombre");
        // A run of unsuitable characters becomes one underscore: the space, slash and space before
        // "Frente" leave a single one.
        QTest::newRow("espacios y barra") << "Unidad 12 / Frente"
                                          << "Unidad_12_Frente";
        // When nothing usable remains, the name falls back to "imagen" instead of staying empty or
        // being a lone underscore.
        QTest::newRow("solo símbolos") << " /*?  "
                                       << "imagen";
        QTest::newRow("guiones bajos seguidos") << "servicio__ A-7"
                                                << "servicio_A-7";
        // The whole "../../" shrinks to one underscore, so the result has no separators and cannot
        // climb out of a folder.
        QTest::newRow("sale de la carpeta") << "../../etc/x"
                                            << "_etc_x";
    }
    void nombreSeguro() {
        QFETCH(QString, base);
        QFETCH(QString, nombre);
        QCOMPARE(VisorImagenAcciones::nombreSeguro(base), nombre);
    }

    void descarga_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<bool>("conCuerpo");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("png con parámetros")
            << 200 << QByteArray("image/png; charset=binary") << true << "image/png"
            << "foto_1.png";
        QTest::newRow("webp en mayúsculas") << 200 << QByteArray(" IMAGE/WEBP ") << true << "image/webp"
                                            << "foto_1.webp";
        // A type that is not an image does not stop the download: it is treated as JPEG, in both
        // type and extension.
        QTest::newRow("tipo que no es imagen")
            << 200 << QByteArray("application/octet-stream") << true << "image/jpeg"
            << "foto_1.jpg";
        // Type and extension part ways here: the MIME is still avif, but the file is named .jpg.
        QTest::newRow("avif queda como jpg") << 200 << QByteArray("image/avif") << true << "image/avif"
                                             << "foto_1.jpg";
        // An empty expected name means that no result should come back at all.
        QTest::newRow("cuerpo vacío") << 200 << QByteArray("image/png") << false << ""
                                      << "";
        QTest::newRow("estado de error") << 500 << QByteArray("image/png") << true << ""
                                         << "";
    }
    void descarga() {
        QFETCH(int, estado);
        QFETCH(QByteArray, tipo);
        QFETCH(bool, conCuerpo);
        QFETCH(QString, mime);
        QFETCH(QString, archivo);
        const QByteArray cuerpo = conCuerpo ? pngDeColor(Qt::red) : QByteArray();
        backend_->responder("GET", "/f", RespuestaFalsa{estado, cuerpo, {{"Content-Type", tipo}}});
        // The leading space checks that the address is trimmed, and "foto 1" becomes foto_1 on its
        // way to the file name.
        const auto r = pruebas::esperar(VisorImagenAcciones::descargar(
            QStringLiteral(" ") + backend_->url("/f"), QStringLiteral("foto 1")));
        QCOMPARE(r.has_value(), !archivo.isEmpty());
        // Rows that expect no result end here, because the checks below dereference it.
        if (!r) return;
        QCOMPARE(r->mime, mime);
        QCOMPARE(r->nombreArchivo, archivo);
        QCOMPARE(r->bytes, cuerpo);
        // Cliente suelto: nada de la sesión.
        QVERIFY(!backend_->ultima().tieneCabecera("Authorization"));
    }

    // Una foto se lee ya del tamaño en que se muestra (nunca más grande que la original), y la
    // que para abrirse pediría más memoria de la que hay para eso se rechaza sin abrirla, con
    // "imagen demasiado grande"; lo mismo al descargarla.
    void fotoDelTamanoEnQueSeMuestra_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<int>("ajuste");
        QTest::addColumn<QSize>("leida"); // vacía: rechazada
        // The enum travels as a plain number, so the column needs no type registration; the body
        // turns it back into AjusteImagen.
        const int cubrir = int(AjusteImagen::cubrir), llenar = int(AjusteImagen::llenar),
                  contener = int(AjusteImagen::contener);
        QTest::newRow("miniatura recortada") << QSize(1200, 800) << QSize(100, 100) << cubrir << QSize(100, 100);
        // Filling takes the larger factor, 100/800, and does not crop: 1200 x 800 becomes 150 x
        // 100. The cropped row cuts that down to 100 x 100.
        QTest::newRow("llena sin recortar") << QSize(1200, 800) << QSize(100, 100) << llenar << QSize(150, 100);
        // Fitting inside takes the smaller factor, 300/1200, which gives 300 x 200.
        QTest::newRow("cabe dentro") << QSize(1200, 800) << QSize(300, 300) << contener << QSize(300, 200);
        QTest::newRow("más chica no se agranda") << QSize(120, 80) << QSize(300, 300) << contener << QSize(120, 80);
        // Covering does enlarge, 40 to 80, because the thumbnail has to be filled. Fitting inside
        // leaves a small original as it is.
        QTest::newRow("más chica que la miniatura la llena") << QSize(40, 40) << QSize(80, 80) << cubrir
                                                             << QSize(80, 80);
        // With no size given, the long side is capped at 2560, and 1500 * 2560 / 3000 gives 1280.
        QTest::newRow("sin tamaño, a lo más el visor") << QSize(3000, 1500) << QSize() << cubrir << QSize(2560, 1280);
        // At four bytes per pixel this picture would take about 1.6 GB.
        QTest::newRow("20000x20000") << QSize(20000, 20000) << QSize(100, 100) << cubrir << QSize();
    }
    void fotoDelTamanoEnQueSeMuestra() {
        QFETCH(QSize, original);
        QFETCH(QSize, tamano);
        QFETCH(int, ajuste);
        QFETCH(QSize, leida);
        // The huge case uses a PNG with a header and no picture, so the test itself does not have
        // to build one of that size.
        const QByteArray png = original.width() > 5000 ? pngQueDiceMedir(original.width(), original.height())
                                                        : pngDeColor(Qt::darkCyan, original);
        const ImagenDecodificada r =
            pruebas::esperar(decodificarImagenEnSegundoPlano(png, {}, false, tamano, AjusteImagen(ajuste)));
        // A null image is turned into QSize(), the same value the rejected row carries in its
        // column, so one comparison covers both outcomes.
        QCOMPARE(r.imagen.isNull() ? QSize() : r.imagen.size(), leida);
        if (leida.isEmpty()) QCOMPARE(r.error, QStringLiteral("imagen demasiado grande"));
        else QVERIFY(colorCercano(r.imagen.pixelColor(0, 0), QColor(Qt::darkCyan)));

        backend_->responder("GET", "/foto.png", RespuestaFalsa::png(png));
        std::optional<QImage> bajada;
        QString error;
        // Decoding reports a rejection in the error field of its result, whereas the download
        // throws. The optional then stays empty and the message is taken from the exception.
        try {
            bajada = pruebas::esperar(
                descargarImagenRemota(backend_->url("/foto.png"), tamano, AjusteImagen(ajuste)));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(bajada ? bajada->size() : QSize(), leida);
        if (leida.isEmpty()) QCOMPARE(error, QStringLiteral("imagen demasiado grande"));
    }

    void visorGuardaLaImagenDescargada() {
        auto ventana = abrirVentanaPrueba();
        const QByteArray png = pngDeColor(Qt::darkGreen);
        backend_->responder("GET", "/img/frente", RespuestaFalsa{200, png, {{"Content-Type", "image/png"}}});
        bool cerrado = false;
        auto* visor = abrirVisor(QStringLiteral("Unidad 12 / Frente"), QStringLiteral("Unidad 12"),
                                 backend_->url("/img/frente"), &cerrado);
        QVERIFY(visor);
        QVERIFY(hastaQue([&] { return visor->estadoImagen() == u"imagen"; }));

        QTest::mouseClick(visor->findChild<QToolButton*>(QStringLiteral("guardarImagen")), Qt::LeftButton);
        // The record appears before the viewer has finished, so both conditions are awaited; the
        // banner is read further down, once the action is over.
        QVERIFY(hastaQue([&] { return !plataforma_->guardados.isEmpty() && !visor->ocupado(); }));
        const auto g = plataforma_->guardados.first();
        QCOMPARE(g.titulo, QStringLiteral("Guardar imagen"));
        QCOMPARE(g.nombre, QStringLiteral("Unidad_12_Frente.png"));
        // What gets saved is exactly what the server sent, not the decoded picture encoded again.
        QCOMPARE(g.bytes, png);
        QVERIFY(g.extensiones.contains(QStringLiteral("avif")));
        QCOMPARE(mensajeBanner(), QStringLiteral("Imagen guardada"));

        QTest::mouseClick(visor->findChild<QToolButton*>(QStringLiteral("cerrarVisor")), Qt::LeftButton);
        // The background task writes to the local cerrado when it ends, so the test has to wait
        // for that before returning.
        QVERIFY(hastaQue([&] { return cerrado; }));
    }

    void visorUnaAccionALaVez() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/img/lenta",
                            RespuestaFalsa{200, pngDeColor(Qt::red), {{"Content-Type", "image/png"}}});
        bool cerrado = false;
        auto* visor = abrirVisor(QStringLiteral("unidad_"), QStringLiteral("Lenta"),
                                 backend_->url("/img/lenta"), &cerrado);
        QVERIFY(visor);
        QVERIFY(hastaQue([&] { return visor->estadoImagen() == u"imagen"; }));
        // The delay is set once the picture has loaded, so it slows just the download made by the
        // action and leaves time to try a second one meanwhile.
        backend_->retrasar("GET", "/img/lenta", 300);
        const int antes = backend_->cuantas("GET", "/img/lenta");

        visor->compartir();
        QVERIFY(visor->ocupado());
        QVERIFY(!visor->findChild<QToolButton*>(QStringLiteral("guardarImagen"))->isEnabled());
        // Called directly because the button is already disabled: the method itself has to refuse
        // while another action is running.
        visor->guardar();
        QVERIFY(hastaQue([&] { return !visor->ocupado(); }));
        // One request more than before means that sharing downloaded the picture and the refused
        // save did not.
        QCOMPARE(backend_->cuantas("GET", "/img/lenta"), antes + 1);
        QVERIFY(plataforma_->guardados.isEmpty());
        QCOMPARE(plataforma_->compartidos.size(), 1);
        QCOMPARE(plataforma_->compartidos[0][0].mime, QStringLiteral("image/png"));
        QCOMPARE(QFileInfo(plataforma_->compartidos[0][0].ruta).fileName(), QStringLiteral("unidad_.png"));
        QCOMPARE(plataforma_->asuntos[0], QStringLiteral("Lenta"));

        // Una imagen que ya no está: aviso, sin guardar nada.
        backend_->responder("GET", "/img/lenta", 404);
        visor->guardar();
        QVERIFY(hastaQue([&] { return !visor->ocupado(); }));
        QVERIFY(plataforma_->guardados.isEmpty());
        // The picture stays on screen, but saving downloads it again, so the 404 shows up now.
        QCOMPARE(mensajeBanner(), QStringLiteral("No se pudo descargar la imagen."));

        visor->cerrarCon({});
        QVERIFY(hastaQue([&] { return cerrado; }));
    }

    void visorAbreSoloEnlacesWeb() {
        auto ventana = abrirVentanaPrueba();
        // The server answers 200, so it is the decoding that fails and leads to the "fallo" state.
        backend_->responder("GET", "/img/rota", RespuestaFalsa::texto(200, "no es imagen"));
        bool cerrado = false;
        auto* visor = abrirVisor({}, {}, backend_->url("/img/rota"), &cerrado);
        QVERIFY(visor);
        QVERIFY(hastaQue([&] { return visor->estadoImagen() == u"fallo"; }));
        QVERIFY(visor->findChild<QLabel*>(QStringLiteral("imagenRota"))->isVisible());
        visor->abrirEnNavegador();
        // value(0) gives an empty address if nothing was opened, so a failure shows up as a
        // difference and not as an access out of range.
        QCOMPARE(plataforma_->abiertas.value(0), QUrl(backend_->url("/img/rota")));
        visor->cerrarCon({});
        QVERIFY(hastaQue([&] { return cerrado; }));

        cerrado = false;
        visor = abrirVisor({}, {}, QStringLiteral("file:///etc/passwd"), &cerrado);
        QVERIFY(visor);
        visor->abrirEnNavegador();
        QCOMPARE(plataforma_->abiertas.size(), 1);
        QCOMPARE(mensajeBanner(), QStringLiteral("No se pudo abrir el enlace."));
        visor->copiarEnlace();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("file:///etc/passwd"));
        QCOMPARE(mensajeBanner(), QStringLiteral("Enlace copiado"));
        visor->cerrarCon({});
        QVERIFY(hastaQue([&] { return cerrado; }));
    }

    void zoomEntreUnoYCincoYDobleClicLoRestablece() {
        AreaZoomImagen area;
        area.resize(400, 300);
        area.ponerImagen(QImage::fromData(pngDeColor(Qt::red)));
        // Half of 1.0 would be 0.5, so the scale is held at its lower bound.
        area.acercar(0.5, {200, 150});
        QCOMPARE(area.escala(), 1.0);
        area.acercar(10, {400, 300});
        QCOMPARE(area.escala(), 5.0);
        // Acercado desde la esquina, la esquina queda donde estaba.
        QCOMPARE(area.desplazamiento(), QPointF(-1600, -1200));
        QTest::mouseDClick(&area, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(area.escala(), 1.0);
        QCOMPARE(area.desplazamiento(), QPointF());
    }

    void visorConDireccionEnBlancoNoAbre() {
        auto ventana = abrirVentanaPrueba();
        // The task has to finish by itself here: nobody is going to close a viewer that should not
        // open.
        pruebas::esperar(
            VisorImagenAcciones::mostrar(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("  ")));
        QCOMPARE(visibleDeTipo<VisorImagenDialogo>(), nullptr);
    }

    void logoYSuClaveDeCarga() {
        const QString guardada = backend_->url("/logos/7.png");
        // El logo de la empresa en el backend va primero; vacío, sigue la dirección guardada.
        backend_->responder("GET", "/empresas/7/logo", RespuestaFalsa::vacia(200));
        backend_->responder("GET", "/logos/7.png",
                            RespuestaFalsa{200, pngDeColor(Qt::red), {{"Content-Type", "image/png"}}});
        auto* respaldo = new QLabel(QStringLiteral("Sin logo"));
        AppLogoEmpresa logo(7, QStringLiteral(" ") + guardada + QStringLiteral(" "), 120, 60, respaldo);
        // The key is the company number, a bar and the address already trimmed, so surrounding
        // spaces do not make a different load.
        QCOMPARE(logo.claveCarga(), QStringLiteral("7|") + guardada);
        QCOMPARE(logo.vista(), QStringLiteral("cargando"));
        QVERIFY(hastaQue([&] { return logo.vista() == u"imagen"; }));
        // The first answer was 200 with an empty body, which does not count as a logo, so a second
        // request follows for the saved address.
        QCOMPARE(backend_->cuantas(), 2);
        QCOMPARE(backend_->peticiones()[0].ruta, QStringLiteral("/empresas/7/logo"));
        QCOMPARE(backend_->peticiones()[1].ruta, QStringLiteral("/logos/7.png"));
        QVERIFY(!respaldo->isVisibleTo(&logo));
        QVERIFY(colorCercano(logo.grab().toImage().pixelColor(60, 30), Qt::red));

        // La misma empresa y la misma dirección recortada: la misma carga.
        logo.ponerEmpresa(7, guardada + QStringLiteral("   "));
        // Checked right after the change: the picture is still there, without going back through
        // "cargando".
        QCOMPARE(logo.vista(), QStringLiteral("imagen"));
        // A request that must not happen cannot be waited for, so a short pause gives it the
        // chance to show up before counting.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 2);

        // Sin dirección guardada: el respaldo al momento y ninguna petición.
        logo.ponerEmpresa(7, QStringLiteral("  "));
        QCOMPARE(logo.claveCarga(), QStringLiteral("7|"));
        QCOMPARE(logo.vista(), QStringLiteral("placeholder"));
        QVERIFY(respaldo->isVisibleTo(&logo));
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 2);
    }
};

NUVRA_PRUEBA(PruebaFoto)
#include "prueba_foto.moc"
