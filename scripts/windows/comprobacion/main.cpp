// Comprobación de lo que scripts/qt-windows.sh compila para Windows. Corre en wine, sin pantalla
// (QT_QPA_PLATFORM=offscreen), y escribe "ok" o "falla" por cada pieza; sale con 1 si alguna
// falla.
#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QHostAddress>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <avif/avif.h>
#include <cstdio>
#include <cstring>
#include <future>
#include <nlohmann/json.hpp>
#include <qcoro/qcoroabstractsocket.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <qt6keychain/keychain.h>
#include <sodium.h>
#include <sqlite3.h>
#include <zint.h>

// El dibujo de PDF del programa, que corre aquí sobre pdfium.
#include "salida/motores_salida.h"

namespace {

// Raised only by informar and read once by main for the exit code. A failed check does not stop
// the run, so one pass reports on the later pieces too. The rendering threads in comprobarPdfium
// never report, so a plain int is enough.
int fallas = 0;

// Both labels are five characters wide, which keeps the piece names in one column. The detail is
// printed on success as well. The temporaries made by toUtf8 live until the printf statement ends,
// so their pointers stay valid during the call.
void informar(const QString& pieza, bool bien, const QString& detalle = {}) {
    std::printf("%s %s%s%s\n", bien ? "ok   " : "falla", pieza.toUtf8().constData(), detalle.isEmpty() ? "" : ": ",
                detalle.toUtf8().constData());
    // Output sent to a pipe or file is buffered; flushing after each line keeps the earlier
    // results even if a later check brings the process down.
    std::fflush(stdout);
    if (!bien) ++fallas;
}

// Registered with zero arguments, so the count and the value array are ignored. The constant is
// what comprobarSqlite looks for in the query result.
void responder42(sqlite3_context* contexto, int, sqlite3_value**) {
    sqlite3_result_int(contexto, 42);
}

// El controlador QSQLITE y el programa usan la misma DLL de SQLite: una función registrada con la
// que enlaza este programa sobre la conexión de Qt se puede llamar desde una consulta de Qt.
void comprobarSqlite() {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("comprobacion"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) {
        informar(QStringLiteral("sqlite"), false, QStringLiteral("QSQLITE no abre"));
        return;
    }
    // The handle comes as a QVariant whose type depends on the driver. The type name has to be
    // checked before the cast below, because constData is an untyped pointer.
    const QVariant manija = db.driver()->handle();
    if (qstrcmp(manija.typeName(), "sqlite3*") != 0) {
        informar(QStringLiteral("sqlite"), false, QStringLiteral("la conexión no es de SQLite"));
        return;
    }
    // The variant stores a sqlite3*, so constData points to that pointer and needs one
    // dereference. The connection still belongs to the Qt driver and must not be closed here.
    sqlite3* conexion = *static_cast<sqlite3* const*>(manija.constData());
    QSqlQuery q(db);
    const bool registrada = sqlite3_create_function(conexion, "nuvra_prueba", 0, SQLITE_UTF8, nullptr,
                                                     responder42, nullptr, nullptr) == SQLITE_OK;
    // The order of the chain matters: the function must be registered before the query names it,
    // and value(0) is valid only after next() has moved to the first row.
    const bool compartida = registrada && q.exec(QStringLiteral("SELECT nuvra_prueba()")) && q.next() &&
                            q.value(0).toInt() == 42;
    const bool version = q.exec(QStringLiteral("SELECT sqlite_version()")) && q.next() &&
                         q.value(0).toString() == QLatin1String(sqlite3_libversion());
    // Creating the table fails if the FTS5 module is not built into the library. It runs whatever
    // the two earlier results were, so the detail can tell the causes apart.
    const bool fts5 = q.exec(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(x)"));
    informar(QStringLiteral("sqlite %1").arg(QLatin1String(sqlite3_libversion())), compartida && version && fts5,
             QStringLiteral("misma DLL que Qt: %1, FTS5: %2").arg(compartida && version).arg(fts5));
}

void comprobarImagenes() {
    const auto lectores = QImageReader::supportedImageFormats();
    const auto escritores = QImageWriter::supportedImageFormats();
    for (const char* formato : {"png", "jpeg", "gif", "bmp", "webp", "tiff"}) {
        // Being listed as readable is the minimum. Formats that Qt can also write get a round trip
        // below; gif, which Qt only reads, passes on this line alone.
        bool bien = lectores.contains(formato);
        if (bien && escritores.contains(formato)) {
            QImage imagen(8, 8, QImage::Format_RGB32);
            imagen.fill(Qt::red);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // Only the size is compared, not the pixels, so a lossy format such as JPEG passes: 8
            // × 8 in, 8 × 8 out.
            bien = imagen.save(&buffer, formato) && QImage::fromData(bytes, formato).size() == imagen.size();
        }
        informar(QStringLiteral("imagen %1").arg(QLatin1String(formato)), bien);
    }
}

void comprobarQt() {
    informar(QStringLiteral("plataforma offscreen"), QGuiApplication::platformName() == u"offscreen",
             QGuiApplication::platformName());
    const QString complementos = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    // The process runs on the offscreen platform, so qwindows is not the plugin in use; this looks
    // only for its file in the plugins folder.
    informar(QStringLiteral("complemento qwindows"), QFile::exists(complementos + QStringLiteral("/platforms/qwindows.dll")),
             complementos);
    QLabel etiqueta(QStringLiteral("Nuvra"));
    // grab paints the label into a pixmap without showing it, so no screen is needed.
    informar(QStringLiteral("widgets"), !etiqueta.grab().isNull());
    const QStringList tls = QSslSocket::availableBackends();
    informar(QStringLiteral("tls"), tls.contains(u"schannel") && QSslSocket::supportsSsl(), tls.join(u' '));
    const QString traducciones = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogo : {"qtbase", "qt"}) {
        // load tries the most specific name first and then shortens it, so a catalogue for plain
        // Spanish serves the Mexican locale.
        QTranslator traductor;
        informar(QStringLiteral("traducción %1_es").arg(QLatin1String(catalogo)),
                 traductor.load(QLocale(QLocale::Spanish, QLocale::Mexico), QLatin1String(catalogo),
                                QStringLiteral("_"), traducciones));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("prueba.pdf"));
    {
        // The inner block ends the painter first and the printer second, the reverse of their
        // declaration. The PDF is complete only after that, so its size is read outside the block.
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(pdf);
        QPainter pintor(&impresora);
        pintor.drawText(100, 100, QStringLiteral("Nuvra"));
    }
    informar(QStringLiteral("printsupport"), QFile(pdf).size() > 0);
}

template <typename Trabajo>
void correr(Trabajo& trabajo) {
    // The jobs live on the caller's stack and are read after they finish; with automatic deletion
    // the job would try to delete itself.
    trabajo.setAutoDelete(false);
    QEventLoop bucle;
    // Connected before start so the signal cannot be missed. The quit must arrive while exec is
    // running, since a quit on a loop that has not started has no effect.
    QObject::connect(&trabajo, &QKeychain::Job::finished, &bucle, &QEventLoop::quit);
    trabajo.start();
    bucle.exec();
}

void comprobarLlavero() {
    const QString servicio = QStringLiteral("nuvra-comprobacion");
    QKeychain::WritePasswordJob escribir(servicio);
    escribir.setKey(QStringLiteral("clave"));
    escribir.setTextData(QStringLiteral("secreto"));
    // Each job runs to its end before the next one starts: the read needs the stored entry, and
    // the delete removes it so that no test credential stays behind.
    correr(escribir);
    QKeychain::ReadPasswordJob leer(servicio);
    leer.setKey(QStringLiteral("clave"));
    correr(leer);
    QKeychain::DeletePasswordJob borrar(servicio);
    borrar.setKey(QStringLiteral("clave"));
    correr(borrar);
    informar(QStringLiteral("llavero"),
             escribir.error() == QKeychain::NoError && leer.textData() == u"secreto" &&
                 borrar.error() == QKeychain::NoError,
             escribir.errorString());
}

QCoro::Task<bool> conectarLocal(quint16 puerto) {
    // Awaits two kinds of object, a timer and then a socket. Both live in the coroutine frame, so
    // they survive the suspensions and are destroyed when it finishes.
    QTimer timer;
    timer.start(1);
    co_await timer;
    QTcpSocket socket;
    co_return co_await qCoro(socket).connectToHost(QHostAddress(QHostAddress::LocalHost), puerto);
}

void comprobarQCoro() {
    QTcpServer servidor;
    // No port is given, so the system picks a free one and serverPort reports it. The server must
    // outlive waitFor, which runs the event loop until the coroutine ends. If listening fails, the
    // coroutine is never created.
    const bool escucha = servidor.listen(QHostAddress::LocalHost);
    informar(QStringLiteral("qcoro"), escucha && QCoro::waitFor(conectarLocal(servidor.serverPort())));
}

void comprobarSodium() {
    unsigned char huella[crypto_generichash_BYTES];
    // sodium_init must come before any other use; it returns 0 the first time, 1 if already
    // initialised and -1 on failure, hence the >= 0. The digest itself is not compared with a
    // known value.
    const bool bien = sodium_init() >= 0 &&
                      crypto_generichash(huella, sizeof huella, reinterpret_cast<const unsigned char*>("abc"), 3,
                                         nullptr, 0) == 0;
    informar(QStringLiteral("sodium %1").arg(QLatin1String(sodium_version_string())), bien);
}

void comprobarZint() {
    zint_symbol* simbolo = ZBarcode_Create();
    simbolo->symbology = BARCODE_QRCODE;
    // A length of 0 makes zint measure the text up to its terminating NUL; the last argument is
    // the rotation.
    const int r = ZBarcode_Encode_and_Buffer(simbolo, reinterpret_cast<const unsigned char*>("Nuvra"), 0, 0);
    // Codes below ZINT_ERROR are success or warnings, so a warning still passes. The bitmap
    // belongs to the symbol and must be read before the delete.
    informar(QStringLiteral("zint"), r < ZINT_ERROR && simbolo->bitmap_width > 0);
    ZBarcode_Delete(simbolo);
}

// Codifica y decodifica una imagen chica: aom va dentro de la DLL de libavif.
void comprobarAvif() {
    avifImage* imagen = avifImageCreate(16, 16, 8, AVIF_PIXEL_FORMAT_YUV420);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, imagen);
    // Devuelve avifResult desde libavif 1.0 y nada antes: se mira el búfer.
    (void)avifRGBImageAllocatePixels(&rgb);
    bool bien = rgb.pixels != nullptr;
    // The size uses rowBytes, which is the real stride of the buffer. The cast makes the
    // multiplication run in size_t.
    if (bien) std::memset(rgb.pixels, 128, size_t(rgb.rowBytes) * rgb.height);
    // From here each step runs only if the earlier ones worked, while the releases at the end run
    // in every case. A new step should keep this pattern instead of returning early.
    bien = bien && avifImageRGBToYUV(imagen, &rgb) == AVIF_RESULT_OK;
    avifRWData salida = AVIF_DATA_EMPTY;
    avifEncoder* codificador = avifEncoderCreate();
    codificador->speed = AVIF_SPEED_FASTEST;
    bien = bien && avifEncoderWrite(codificador, imagen, &salida) == AVIF_RESULT_OK;
    avifImage* leida = avifImageCreateEmpty();
    avifDecoder* decodificador = avifDecoderCreate();
    bien = bien && avifDecoderReadMemory(decodificador, leida, salida.data, salida.size) == AVIF_RESULT_OK &&
           leida->width == 16;
    informar(QStringLiteral("avif %1").arg(QLatin1String(avifVersion())), bien,
             QLatin1String(avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE)));
    avifDecoderDestroy(decodificador);
    avifImageDestroy(leida);
    avifEncoderDestroy(codificador);
    avifRWDataFree(&salida);
    avifRGBImageFreePixels(&rgb);
    avifImageDestroy(imagen);
}

void comprobarJson() {
    const auto j = nlohmann::json::parse(R"({"a": [1, 2]})");
    informar(QStringLiteral("json"), j.at("a").at(1) == 2);
}

// Un ticket como los del programa (QPdfWriter, 216 × 288 pt): texto en la fuente `familia`, que
// va incrustada, un rectángulo negro y una foto roja, que Qt guarda en JPEG.
QByteArray escribirPdfTicket(const QString& familia) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&buffer);
    // At 72 dots per inch one drawing unit is one point, so the coordinates below are points on a
    // 216 × 288 page.
    escritor.setResolution(72);
    // ExactMatch keeps Qt from swapping the size for a similar standard one, and the empty margins
    // put the origin at the corner of the page.
    escritor.setPageLayout(
        QPageLayout(QPageSize(QSizeF(216, 288), QPageSize::Point, {}, QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter pintor(&escritor);
    pintor.setFont(QFont(familia, 14));
    pintor.drawText(QPointF(20, 30), QStringLiteral("Nuvra: ticket 0001"));
    pintor.fillRect(QRectF(20, 60, 100, 40), Qt::black);
    QImage foto(64, 64, QImage::Format_RGB32);
    foto.fill(QColor(220, 30, 30));
    pintor.drawImage(QRectF(20, 120, 64, 64), foto);
    // Ending the painter writes the last part of the PDF into the buffer; returning the bytes
    // before this would give a truncated document.
    pintor.end();
    return bytes;
}

// Un PDF escrito a mano: una página de 200 × 100 pt girada 90° (/Rotate), con la mitad izquierda
// negra. Ya girada mide 100 × 200 y esa mitad queda arriba.
QByteArray escribirPdfGirado() {
    const QByteArray contenido = "0 0 0 rg 0 0 100 100 re f\n";
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate 90 /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(contenido.size()) + " >>\nstream\n" + contenido + "endstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posiciones;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The cross-reference table needs the byte offset where each object starts, so it is noted
        // before appending. The header takes 9 bytes, so the first offset is 9.
        posiciones << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so four objects give five entries, and the same count
    // goes in /Size.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype p : posiciones)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Oscuro y opaco: lo dibujado en negro. Transparente: lo que la página no tiene.
bool oscuro(QRgb p) {
    // The alpha test is needed because a fully transparent pixel usually has zero colour and would
    // otherwise count as black.
    return qAlpha(p) == 255 && qGray(p) < 64;
}
bool transparente(QRgb p) {
    return qAlpha(p) == 0;
}

// pdfium dibuja los PDF en Windows: el código del programa (app/salida/pdf_pdfium.cpp)
// abre un ticket de QPdfWriter, con la fuente y la foto incrustadas, y lo escala a 576 px de ancho.
void comprobarPdfium() {
    const QString archivoFuente = QCoreApplication::applicationDirPath() + QStringLiteral("/DejaVuSans.ttf");
    // A font that cannot be loaded gives the id -1, and the families of that id are an empty list,
    // so the single check below covers both calls.
    const QStringList familias =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(archivoFuente));
    if (familias.isEmpty()) {
        informar(QStringLiteral("pdfium"), false, QStringLiteral("no se pudo registrar ") + archivoFuente);
        return;
    }
    const QByteArray ticket = escribirPdfTicket(familias.first());
    const auto documento = nuvra::salida::abrirPdfPdfium(ticket);
    if (!documento) {
        informar(QStringLiteral("pdfium"), false, QStringLiteral("no abre el PDF de QPdfWriter"));
        return;
    }
    const QSizeF puntos = documento->tamanoPuntos(0);
    // Both sides grow by the same factor, 576 / 216 = 768 / 288 = 8 / 3, so the page is not
    // distorted.
    const QSize px(576, 768);
    const QImage hoja = documento->dibujar(0, px);
    // De puntos a píxeles: 576 / 216.
    const auto en = [&hoja](double x, double y) {
        return hoja.pixel(int(x * 576 / 216), int(y * 576 / 216));
    };
    // Counts dark pixels in the band of the text, whose baseline is at 30 pt. Multiplying before
    // the integer division keeps the scale: rows 37 to 89 and columns 53 to 532.
    int tinta = 0;
    if (!hoja.isNull())
        for (int y = 14 * 576 / 216; y < 34 * 576 / 216; ++y)
            for (int x = 20 * 576 / 216; x < 200 * 576 / 216; ++x)
                tinta += oscuro(hoja.pixel(x, y));
    // The centre of the photo: 20 + 32 and 120 + 32 points. A null page gives 0, whose red is too
    // low to pass.
    const QRgb foto = hoja.isNull() ? 0 : en(52, 152);
    // The null test precedes the pixel reads. Transparent corners show that the background is not
    // painted. The point (70, 80) lands on pixel (186, 213), inside the black rectangle. The
    // colour limits leave room for JPEG loss around (220, 30, 30), and the last two searches
    // confirm a JPEG stream and an embedded TrueType font.
    const bool bien = documento->paginas() == 1 && qAbs(puntos.width() - 216) < 0.01 &&
                      qAbs(puntos.height() - 288) < 0.01 && !hoja.isNull() && hoja.size() == px &&
                      transparente(hoja.pixel(0, 0)) && transparente(hoja.pixel(575, 767)) &&
                      oscuro(en(70, 80)) && tinta > 300 && qRed(foto) > 170 && qGreen(foto) < 80 &&
                      qBlue(foto) < 80 && ticket.contains("/DCTDecode") && ticket.contains("/FontFile2");
    informar(QStringLiteral("pdfium"), bien,
             QStringLiteral("%1 × %2 px, texto %3 px, foto #%4")
                 .arg(hoja.width())
                 .arg(hoja.height())
                 .arg(tinta)
                 .arg(foto & 0xffffff, 6, 16, QLatin1Char('0')));

    // Desde otros hilos, a la vez: el documento lleva su candado y dibuja lo mismo.
    auto otra = std::async(std::launch::async, [&] { return documento->dibujar(0, px); });
    // launch::async forces a separate thread; the default policy could postpone the call until
    // get. The lambdas capture by reference, and the futures wait for their threads when
    // destroyed, before the document goes away, even if the comparison below stops at the first
    // result.
    auto tercera = std::async(std::launch::async, [&] { return documento->dibujar(0, px); });
    informar(QStringLiteral("pdfium desde otros hilos"), otra.get() == hoja && tercera.get() == hoja);

    // El giro de la página cuenta en el tamaño y en el dibujo.
    const auto girado = nuvra::salida::abrirPdfPdfium(escribirPdfGirado());
    // One pixel per point of the turned page. The point (50, 50) falls in the black upper half and
    // (50, 150) in the empty lower half; without the rotation they would not.
    const QImage vertical = girado ? girado->dibujar(0, QSize(100, 200)) : QImage();
    informar(QStringLiteral("pdfium página girada"),
             girado && girado->tamanoPuntos(0) == QSizeF(100, 200) && vertical.size() == QSize(100, 200) &&
                 oscuro(vertical.pixel(50, 50)) && transparente(vertical.pixel(50, 150)));

    // Bytes that are not a PDF and an empty array must both yield no document.
    informar(QStringLiteral("pdfium sin PDF"),
             !nuvra::salida::abrirPdfPdfium(QByteArrayLiteral("no es un PDF")) &&
                 !nuvra::salida::abrirPdfPdfium(QByteArray()));
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before the checks and outlive them: widgets, fonts and the event loops of the
    // keychain and QCoro checks depend on it.
    QApplication app(argc, argv);
    comprobarQt();
    comprobarImagenes();
    comprobarSqlite();
    comprobarLlavero();
    comprobarQCoro();
    comprobarSodium();
    comprobarZint();
    comprobarAvif();
    comprobarJson();
    comprobarPdfium();
    return fallas == 0 ? 0 : 1;
}
