/*
 * Checks how files enter and leave the application: preparing a chosen image, cleaning file names,
 * sharing text and PDFs, opening a PDF in the viewer and picking images. A fake
 * PlataformaArchivos, renewed for each test, takes the place of the system dialogs and keeps a
 * list of what it was given. The functions under test write real files in the temporary folder, so
 * the tests compare both the recorded calls and what is on disk. Tests with a _data companion run
 * once for each row of its table.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/contenido_pdf.h"
#include "core/platform/abrir_pdf_visor_nativo.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/camara_escritorio.h"
#include "core/platform/pdf_previo_whatsapp.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/ventana_prueba.h"
#include "marco/plataforma/carpetas_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
#include <QTest>

using namespace nuvra;
using namespace Qt::StringLiterals;

namespace {

// El sistema de mentiras: anota lo compartido y lo abierto y contesta lo preparado.
class PlataformaFalsa : public PlataformaArchivos {
public:
    // One inner list per call to compartir, so compartidos[1][0] is the first file of the second
    // share.
    QList<QList<ArchivoCompartir>> compartidos;
    QStringList textos;
    QStringList abiertos;
    ResultadoAbrirArchivo respuesta;
    QStringList elegidos;
    QList<bool> variosPedidos;

    QCoro::Task<> compartir(QList<ArchivoCompartir> archivos, QString texto, QString) override {
        compartidos << archivos;
        textos << texto;
        co_return;
    }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        abiertos << ruta;
        // A copy goes out and the prepared answer stays for later calls: copiasDelVisor sets it
        // once and then opens three times.
        ResultadoAbrirArchivo r = respuesta;
        co_return r;
    }
    bool abrirUrl(const QUrl&) override { return true; }
    // The extension filter is ignored, so a test can return paths that a real dialog might have
    // hidden, such as a .heic.
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool varios) override {
        variosPedidos << varios;
        // Copia: co_return de un miembro lo movería.
        QStringList r = elegidos;
        co_return r;
    }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// The page size decides the width of the preview drawn from this PDF, which is why the receipt
// test passes its own.
QByteArray pdfDePrueba(QPageSize pagina = QPageSize(QPageSize::Letter)) {
    return textoCuerpoPdf(QStringLiteral("Factura de prueba")).comoPdf(pagina);
}

} // namespace

class PruebaArchivos : public QObject {
    Q_OBJECT
    std::shared_ptr<PlataformaFalsa> plataforma_;
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        plataforma_ = std::make_shared<PlataformaFalsa>();
        PlataformaArchivos::reemplazar(plataforma_);
    }
    void cleanup() { PlataformaArchivos::reemplazar(nullptr); }

    // Cada archivo que se elige como imagen pasa por la misma preparación: lo que no es una
    // imagen, lo vacío y lo cortado se rechazan con su texto; lo que entero no cabe en la
    // memoria del lector se abre reducido (un JPEG) o se rechaza (un PNG); nunca sale tal cual.
    void imagenElegida_data() {
        // A non-empty error means the row expects a rejection. The last three columns are then
        // left blank and the test does not read them.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limiteMb");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("nombreFinal");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<bool>("reducida");
        const QByteArray jpeg = pruebas::bytesImagenPrueba("JPEG", QSize(40, 30));
        QTest::newRow("JPEG bueno") << "foto.jpg" << jpeg << 128 << "" << "foto.jpg" << "image/jpeg" << false;
        // The type comes from the content and not from the extension: PNG bytes called foto.jpg
        // give image/png, and the name stays as it was.
        QTest::newRow("PNG con extensión de JPEG")
            << "foto.jpg" << pruebas::bytesImagenPrueba("PNG") << 128 << "" << "foto.jpg" << "image/png" << false;
        QTest::newRow("PDF renombrado") << "falso.png" << QByteArray("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n")
                                        << 128 << u"«falso.png» no es una imagen que se pueda abrir."_s << "" << ""
                                        << false;
        QTest::newRow("vacío") << "vacio.jpg" << QByteArray() << 128 << u"«vacio.jpg» está vacío."_s << "" << ""
                               << false;
        // Two thirds of a valid JPEG keep its header, so the file still looks like an image and
        // only the missing data gives it away.
        QTest::newRow("JPEG cortado") << "cortada.jpg" << jpeg.left(jpeg.size() * 2 / 3) << 128
                                      << u"«cortada.jpg» está incompleta: el archivo se cortó."_s << "" << ""
                                      << false;
        // At 4 bytes per pixel, 20,000 × 20,000 needs about 1,526 MB, far above the 128 MB
        // allowed.
        QTest::newRow("PNG de 20,000 × 20,000")
            << "enorme.png" << pruebas::pngEnormePrueba() << 128 << u"«enorme.png» es demasiado grande para abrirse."_s << ""
            << "" << false;
        // Con el límite del lector en 1 MB, una foto de 1000 × 800 (3.2 MB abierta) no cabe.
        QTest::newRow("JPEG que entero no cabe")
            << "foto grande.jpeg" << pruebas::bytesImagenPrueba("JPEG", QSize(1000, 800)) << 1 << ""
            << "foto grande.jpg" << "image/jpeg" << true;
    }
    void imagenElegida() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(int, limiteMb);
        QFETCH(QString, error);
        QFETCH(QString, nombreFinal);
        QFETCH(QString, mime);
        QFETCH(bool, reducida);
        // The limit is a static setting of QImageReader, shared by the whole process. The guard
        // puts it back on every exit, including the early return of a failed QVERIFY; otherwise
        // the 1 MB row would affect later tests.
        const int limiteAntes = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(limiteMb);
        const auto restaurar = qScopeGuard([limiteAntes] { QImageReader::setAllocationLimit(limiteAntes); });
        const QString ruta = pruebas::carpetaArchivos() + u'/' + nombre;
        QDir().mkpath(pruebas::carpetaArchivos());
        {
            // The inner block closes the file, which flushes it to disk before leerImagenElegida
            // opens the same path.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const auto ventana = abrirVentanaPrueba();
        const std::optional<ImagenElegida> r = pruebas::esperar(leerImagenElegida(ruta, QStringLiteral("Imagen")));
        // An unexpected rejection fails here and prints the notice shown to the user, which tells
        // more than an empty optional.
        QVERIFY2(r || !error.isEmpty(), qPrintable(pruebas::mensajeDelAviso()));
        if (!error.isEmpty()) {
            QVERIFY(!r);
            QCOMPARE(pruebas::mensajeDelAviso(), error);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->nombre, nombreFinal);
        QCOMPARE(r->mime, mime);
        QCOMPARE(r->reducida, reducida);
        QVERIFY(!r->imagen.isNull());
        if (!reducida) {
            // An image that fits is passed through without encoding it again: same bytes, same
            // path.
            QCOMPARE(r->bytes, bytes);
            QCOMPARE(r->ruta, ruta);
            return;
        }
        // La reducida es otra: un JPEG más chico en la carpeta temporal, y el original queda.
        QVERIFY(r->imagen.width() < 1000 && r->imagen.width() * 4 * r->imagen.height() < 1024 * 1024);
        // The bound checked above is the 1 MB limit at 4 bytes per pixel. The original needs 1000
        // × 800 × 4 = 3,200,000 bytes against 1,048,576; with its proportions kept, about 572 ×
        // 458 is the largest size that fits.
        QVERIFY(r->ruta != ruta);
        QFile copia(r->ruta);
        QVERIFY(copia.open(QIODevice::ReadOnly));
        // The file on disk, the bytes in memory and the decoded image must describe the same
        // picture, since a caller may use any of the three.
        QCOMPARE(copia.readAll(), r->bytes);
        QCOMPARE(QImage::fromData(r->bytes).size(), r->imagen.size());
        QCOMPARE(QFileInfo(ruta).size(), qint64(bytes.size()));
    }

    // An empty extension means that none is required, so the name keeps whatever it has.
    void nombresSeguros_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("seguro");
        QTest::newRow("sube carpetas") << "../../etc/passwd" << "" << "passwd";
        // The backslash counts as a separator too, whatever the platform running the test.
        QTest::newRow("barra invertida") << "..\\..\\x.pdf" << "pdf" << "x.pdf";
        // Nothing usable is left of the two dots, so a default base name takes their place before
        // the extension is added.
        QTest::newRow("solo puntos") << ".." << "pdf" << "archivo.pdf";
        QTest::newRow("sin extensión") << "ticket_A-12" << "pdf" << "ticket_A-12.pdf";
        // The extension is compared without regard to case, so the result is not factura.PDF.pdf,
        // and the capitals are kept.
        QTest::newRow("extensión en mayúsculas") << "factura.PDF" << "pdf" << "factura.PDF";
        // Forbidden characters are dropped, not replaced: a:b*c? becomes abc.
        QTest::newRow("prohibidos") << "a:b*c?.txt" << "" << "abc.txt";
    }
    void nombresSeguros() {
        QFETCH(QString, nombre);
        QFETCH(QString, extension);
        QFETCH(QString, seguro);
        QCOMPARE(nombreArchivoSeguro(nombre, extension), seguro);
    }

    void nombreDeFueraQuedaEnLaCarpetaPrivada() {
        pruebas::esperar(compartirTextoComoArchivo(QStringLiteral("pedido"), QStringLiteral("../../../fuera.txt"), "hola"));
        QCOMPARE(plataforma_->compartidos.size(), 1);
        const QString ruta = plataforma_->compartidos[0][0].ruta;
        // The folder is compared as an absolute path: the three climbs in the name must not move
        // the file out of the temporary folder.
        QCOMPARE(QFileInfo(ruta).absolutePath(), QDir(CarpetasApp::temporal()).absolutePath());
        QCOMPARE(QFileInfo(ruta).fileName(), QStringLiteral("fuera.txt"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("pedido"));
        QCOMPARE(plataforma_->textos[0], QStringLiteral("hola"));
        QVERIFY(!QFileInfo::exists(CarpetasApp::temporal() + "/../../../fuera.txt"));
    }

    void pdfConVistaPrevia() {
        pruebas::esperar(compartirPdfDesdeBytes(pdfDePrueba(), QStringLiteral("factura.PDF")));
        // value(0) gives an empty list if nothing was shared, so the size check fails instead of
        // an index running out of range.
        const auto archivos = plataforma_->compartidos.value(0);
        // The order matters: the preview image goes first and the PDF second.
        QCOMPARE(archivos.size(), 2);
        QCOMPARE(QFileInfo(archivos[0].ruta).fileName(), QStringLiteral("previo_factura.jpg"));
        QCOMPARE(archivos[0].mime, QStringLiteral("image/jpeg"));
        QCOMPARE(QFileInfo(archivos[1].ruta).fileName(), QStringLiteral("factura.PDF"));
        QImage previo(archivos[0].ruta);
        // Letter paper is 8.5 inches wide, and 8.5 × 144 = 1224. That lies between 900 and 1400,
        // so the width is not adjusted.
        QCOMPARE(previo.width(), 1224); // carta a 144 ppp
        // Sin primera página que dibujar, solo el PDF.
        pruebas::esperar(compartirPdfDesdeBytes(QByteArray("no es pdf"), QStringLiteral("roto")));
        QCOMPARE(plataforma_->compartidos.value(1).size(), 1);
        QCOMPARE(QFileInfo(plataforma_->compartidos[1][0].ruta).fileName(), QStringLiteral("roto.pdf"));
    }

    void previoDeTicketSeAgranda() {
        // An 80 mm page at 144 dpi is about 454 pixels wide, below the minimum, so the preview is
        // enlarged to 900. Empty bytes have no page to draw and give no image.
        const auto jpg = pruebas::esperar(jpegPrimeraPaginaParaWhatsApp(pdfDePrueba(QPageSize(QSizeF(80, 120), QPageSize::Millimeter))));
        QVERIFY(jpg);
        QCOMPARE(QImage::fromData(*jpg).width(), 900);
        QVERIFY(!pruebas::esperar(jpegPrimeraPaginaParaWhatsApp({})));
    }

    // Widths from 900 to 1400, both included, stay as they are. 1401 comes down to 1400 and 450
    // goes up to 900.
    void anchosDelPrevio_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("esperado");
        QTest::newRow("900") << 900 << 900;
        QTest::newRow("1400") << 1400 << 1400;
        QTest::newRow("1401") << 1401 << 1400;
        QTest::newRow("450") << 450 << 900;
    }
    void anchosDelPrevio() {
        QFETCH(int, ancho);
        QFETCH(int, esperado);
        QImage img(ancho, 100, QImage::Format_RGB32);
        QCOMPARE(ajustarAnchoPrevio(img).width(), esperado);
    }

    void copiasDelVisor() {
        // The age of the copies is measured with this clock, so the test can jump over an hour
        // without waiting.
        auto reloj = pruebas::instalarRelojFalso(QDateTime::currentDateTime());
        plataforma_->respuesta = {ResultadoAbrirArchivo::Tipo::hecho, "done"};
        pruebas::esperar(abrirPdfDesdeBytes(pdfDePrueba(), QStringLiteral("../doc")));
        pruebas::esperar(abrirPdfDesdeBytes(pdfDePrueba(), QStringLiteral("doc")));
        QCOMPARE(plataforma_->abiertos.size(), 2);
        // Both openings ask for the same final name, doc.pdf, yet each gets its own folder under
        // visor_pdf, so the second does not overwrite a file the viewer may still have open.
        QVERIFY(plataforma_->abiertos[0] != plataforma_->abiertos[1]);
        QVERIFY(plataforma_->abiertos[0].startsWith(CarpetasApp::temporal() + "/visor_pdf/"));
        QVERIFY(plataforma_->abiertos[0].endsWith("/doc.pdf"));
        const QDir visor(CarpetasApp::temporal() + "/visor_pdf");
        QCOMPARE(visor.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        // Más de una hora después, la siguiente apertura se lleva las dos copias viejas.
        reloj->avanzarMs(3602 * 1000);
        pruebas::esperar(abrirPdfDesdeBytes(pdfDePrueba(), QStringLiteral("doc")));
        // The clock moved 3602 seconds, two past the hour. The two old folders go and the new one
        // stays: 2 - 2 + 1 = 1.
        QCOMPARE(visor.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        // Sin visor no es un error para quien llama: el aviso del kit dice dónde quedó el PDF.
        plataforma_->respuesta = {ResultadoAbrirArchivo::Tipo::sinAplicacion, "sin visor"};
        pruebas::esperar(abrirPdfDesdeBytes(pdfDePrueba(), "x"));
        // Two openings, one after the jump and this one make 4: the request did reach the
        // platform, and its failure came back without an exception.
        QCOMPARE(plataforma_->abiertos.size(), 4);
    }

    void mimePorExtension_data() {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("mime");
        // The capitals and the trailing blank are ignored when looking up the type.
        QTest::newRow("JPG con blanco") << "JPG " << "image/jpeg";
        QTest::newRow("tiff") << "tif" << "image/tiff";
        QTest::newRow("pdf") << "pdf" << "application/pdf";
        QTest::newRow("heic") << "heic" << "";
    }
    void mimePorExtension() {
        QFETCH(QString, ext);
        QFETCH(QString, mime);
        // An extension with no known type yields no value, which value_or turns into the empty
        // text of the heic row.
        QCOMPARE(mimeImagenPorExtension(ext).value_or(QString()), mime);
        QVERIFY(!extensionesImagen().contains("heic"));
    }

    void selectorYCamara() {
        // Four entries, one of them blank. The blank is discarded, so a limit of 2 leaves foto.JPG
        // and b.png, while 0 means no limit and leaves three.
        plataforma_->elegidos = {"/f/foto.JPG ", "  ", "/f/b.png", "/f/c.heic"};
        auto varias = pruebas::esperar(seleccionarImagenesGaleria(nullptr, 2));
        QCOMPARE(varias.size(), 2);
        QCOMPARE(varias[0].mime.value_or(QString()), QStringLiteral("image/jpeg"));
        QCOMPARE(pruebas::esperar(seleccionarImagenesGaleria(nullptr, 0)).size(), 3);
        // The heic file is still returned when chosen, but without a type.
        QCOMPARE(pruebas::esperar(seleccionarImagenesGaleria(nullptr)).last().mime, std::nullopt);

        // The delegate is cleared first, so the one found below was put there by
        // instalarCamaraEscritorio.
        DelegadoCamara::poner(nullptr);
        instalarCamaraEscritorio();
        QVERIFY(dynamic_cast<CamaraComoArchivo*>(DelegadoCamara::actual()));
        plataforma_->elegidos = {"/f/b.png"};
        const auto foto = pruebas::esperar(seleccionarImagen(OrigenImagen::camara));
        QCOMPARE(foto->ruta, QStringLiteral("/f/b.png"));
        // On the desktop the camera is answered by the file dialog, and it must ask for a single
        // file.
        QCOMPARE(plataforma_->variosPedidos.last(), false);
        // An empty selection is what a cancelled dialog looks like, and it gives no image.
        plataforma_->elegidos = {};
        QVERIFY(!pruebas::esperar(seleccionarImagenGaleria()));
    }
};

NUVRA_PRUEBA(PruebaArchivos)
#include "prueba_archivos.moc"
