/*
 * Follows the images that end up in a PDF, from download to final size. The first class runs two
 * local HTTP servers, the configured backend and a foreign one, and looks at the requests each
 * received to see where the session token travels, how redirects and timeouts end, and in which
 * order logo addresses are tried. The second needs no network: it builds images in memory, encodes
 * them, and checks the format, size and pixels that the preparation functions return. It also
 * writes a configuration file with a signature image to check how the authoriser is loaded.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

using namespace nuvra;
using pruebas::BackendFalso;
using pruebas::RespuestaFalsa;

namespace {

// The format is given by name because a memory buffer has no file extension from which it could be
// deduced. The buffer writes straight into the array that is returned.
QByteArray codificar(const QImage& img, const char* formato) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b;
}

QByteArray pngMuestra(QSize tam = QSize(40, 20)) {
    return RespuestaFalsa::pngLiso(tam, Qt::darkBlue);
}

// The target goes into Location exactly as given, so the same helper serves absolute redirects to
// another server and relative ones within the same server.
RespuestaFalsa redireccion(const QString& destino) {
    RespuestaFalsa r;
    r.estado = 302;
    r.conCabecera("Location", destino.toUtf8());
    return r;
}

} // namespace

// Descargas contra dos servidores: el backend (A) y uno ajeno (B).
class PruebaDescargaImagenesPdf : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendFalso> backend_;
    // Listens at its own address, so to the downloader it is a different origin from the one set
    // in ApiConfig.
    std::unique_ptr<BackendFalso> ajeno_;

    // Blocks until the asynchronous download ends; nullopt means that no image bytes were
    // obtained, whatever the cause.
    std::optional<QByteArray> descargar(const QString& url) {
        return pruebas::esperar(descargarBytesLogoEmpresaDesdeUrl(url));
    }

private Q_SLOTS:
    // The reset comes first because what follows sets up state for the case: the base address and
    // the token. New servers for each case also mean that request counts start at zero.
    void init() {
        pruebas::reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        ajeno_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok-123"));
    }
    // The registry is emptied while both servers are still alive, so no service outlives the
    // server it was talking to.
    void cleanup() {
        Registro::instancia().limpiar();
        // Undoes the short limit set by the timeout case, which would otherwise apply to the cases
        // after it.
        ponerLimiteDescargaImagenPdf(std::chrono::milliseconds(0));
        ajeno_.reset();
        backend_.reset();
    }

    void elTokenSoloVaAlOrigenDelBackend() {
        backend_->responder("GET", "/img", RespuestaFalsa::png(pngMuestra()));
        ajeno_->responder("GET", "/img", RespuestaFalsa::png(pngMuestra()));

        // A relative path is resolved against the backend's address, and therefore carries the
        // token.
        QVERIFY(descargar(QStringLiteral("/img")));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-123"));

        QVERIFY(descargar(ajeno_->url("/img")));
        // Confirms that the request really arrived; the missing header proves something only if
        // there was a request to look at.
        QCOMPARE(ajeno_->cuantas("GET", "/img"), 1);
        QVERIFY(!ajeno_->ultima().tieneCabecera("Authorization"));
    }

    // The decision to send the token is taken again at each hop, not once for the first address.
    // If the headers were simply copied to the next request, the foreign server would receive the
    // session token.
    void unaRedireccionFueraDelOrigenPierdeElToken() {
        backend_->responder("GET", "/salto", redireccion(ajeno_->url("/img")));
        ajeno_->responder("GET", "/img", RespuestaFalsa::png(pngMuestra()));
        QVERIFY(descargar(backend_->url("/salto")));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-123"));
        QCOMPARE(ajeno_->cuantas("GET", "/img"), 1);
        QVERIFY(!ajeno_->ultima().tieneCabecera("Authorization"));

        // Dentro del mismo origen el token sigue.
        backend_->responder("GET", "/salto-propio", redireccion(QStringLiteral("/img2")));
        backend_->responder("GET", "/img2", RespuestaFalsa::png(pngMuestra()));
        QVERIFY(descargar(QStringLiteral("/salto-propio")));
        // The last request must be the second hop, so the header checked next is the one sent
        // after the redirect and not the one of the first request.
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/img2"));
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-123"));
    }

    void noEncontradoOTiempoAgotadoDanNada() {
        QCOMPARE(descargar(QStringLiteral("/no-existe")), std::nullopt);
        // Shortens the wait to 300 ms, because the server takes the request and never answers; the
        // case would otherwise last as long as the normal limit.
        ponerLimiteDescargaImagenPdf(std::chrono::milliseconds(300));
        ajeno_->callar("GET", "/lenta");
        QCOMPARE(descargar(ajeno_->url("/lenta")), std::nullopt);
        QCOMPARE(descargar(QString()), std::nullopt);
    }

    void logoPruebaCandidatasEnOrden() {
        auto& ajustes = Registro::instancia().crear<AppSettingsService>();
        Registro::instancia().crear<CapacidadesService>();
        Registro::instancia().crear<ApiEmpresaService>();
        auto& contexto = Registro::instancia().crear<EmpresaContextoService>();
        // With company 7 active the backend's own address, /empresas/7/logo, is tried before the
        // saved one. The saved address has spaces around it to check that they are removed before
        // it is requested.
        contexto.idEmpresaActiva = 7;
        ajustes.empresaLogoUrl = QStringLiteral(" /logos/empresa.png ");
        // La primera contesta algo que no es imagen: se pasa a la siguiente.
        backend_->responderTexto("GET", "/empresas/7/logo", 200, QStringLiteral("sin logo"));
        backend_->responder("GET", "/logos/empresa.png", RespuestaFalsa::png(pngMuestra(QSize(400, 200))));

        // The source is a 400 × 200 PNG and the result a 160 × 80 JPEG: the width is limited to
        // 160 and the height follows in proportion. Naming the format when loading makes the check
        // fail if the bytes were still PNG.
        const auto bytes = pruebas::esperar(cargarLogoEmpresaBytes());
        QVERIFY(bytes);
        QImage img;
        QVERIFY(img.loadFromData(*bytes, "JPEG"));
        QCOMPARE(img.size(), QSize(160, 80));
        const auto rutas = backend_->peticiones();
        // Exactly two requests, in this order: the rejected answer is neither retried nor the end
        // of the search.
        QCOMPARE(rutas.size(), 2);
        QCOMPARE(rutas[0].ruta, QStringLiteral("/empresas/7/logo"));
        QCOMPARE(rutas[1].ruta, QStringLiteral("/logos/empresa.png"));

        const auto logo = pruebas::esperar(cargarLogoEmpresaMemoryImage());
        QVERIFY(logo && logo->width() == 160);

        // Sin logo guardado no se pide nada.
        backend_->olvidarPeticiones();
        // Company 7 is still active here, so this shows that a blank saved address stops the whole
        // search, including the backend's own candidate.
        ajustes.empresaLogoUrl = QStringLiteral("  ");
        QCOMPARE(pruebas::esperar(cargarLogoEmpresaBytes()), std::nullopt);
        QCOMPARE(backend_->cuantas(), 0);
    }
};

class PruebaImagenesPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // JPEG has no transparency, so the image has to be painted over white first. Qt::transparent
    // is black with zero alpha: dropping the alpha channel without that step would turn the right
    // half black.
    void pngTransparenteQuedaJpegSobreBlanco() {
        QImage img(3000, 1500, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 1500, 1500), Qt::black);
        // Painting has to be finished before the image is encoded.
        p.end();
        const auto bytes = prepararBytesImagenParaPdf(codificar(img, "PNG"), 160);
        QVERIFY(bytes);
        QVERIFY(bytes->startsWith("\xFF\xD8\xFF"));
        QImage salida;
        QVERIFY(salida.loadFromData(*bytes));
        QCOMPARE(salida.size(), QSize(160, 80));
        // At 160 px wide the black half ends at x = 80, so 150 and 10 are well inside each half.
        // JPEG is lossy, hence thresholds instead of exact 255 and 0.
        QVERIFY(qRed(salida.pixel(150, 40)) > 240);
        QVERIFY(qRed(salida.pixel(10, 40)) < 20);

        QImage chica(100, 50, QImage::Format_RGB32);
        chica.fill(Qt::gray);
        QImage reducida;
        reducida.loadFromData(*prepararBytesImagenParaPdf(codificar(chica, "PNG"), 160));
        // The limit only reduces: an image 100 px wide stays at 100 instead of being enlarged to
        // 160.
        QCOMPARE(reducida.size(), QSize(100, 50));
        // A limit as small as 7 px gives no image at all.
        QCOMPARE(prepararBytesImagenParaPdf(codificar(chica, "PNG"), 7), std::nullopt);
    }

    // The canvas is cropped to the ink before it is scaled, so a small signature on a large canvas
    // isn't printed tiny. Reducing the whole 600 × 300 canvas to 72 px would give a width of 144
    // instead of about 95.
    void firmaRecortadaAlTrazo() {
        QImage lienzo(600, 300, QImage::Format_RGB32);
        lienzo.fill(Qt::white);
        QPainter p(&lienzo);
        p.fillRect(QRect(100, 60, 200, 150), Qt::black);
        p.end();
        const auto png = prepararFirmaResponsableParaPdf(codificar(lienzo, "PNG"));
        QVERIFY(png && png->startsWith("\x89PNG"));
        QImage firma;
        QVERIFY(firma.loadFromData(*png));
        // 208 × 158 con el margen de 4 px; a 72 px de alto, unos 95 de ancho.
        QCOMPARE(firma.height(), 72);
        QVERIFY2(std::abs(firma.width() - 95) <= 1, qPrintable(QString::number(firma.width())));
        QVERIFY(qRed(firma.pixel(0, 0)) > 240);
        // The output is PNG, which is lossless, so the middle of the stroke can be compared with
        // an exact 0.
        QCOMPARE(qRed(firma.pixel(firma.width() / 2, 36)), 0);
        QVERIFY(!firma.hasAlphaChannel());
    }

    // Two canvases that must not be cropped: one without ink, where there is nothing to crop to,
    // and one with a single dark pixel, which would otherwise become a tiny image of one dot.
    void firmaSinRecorte_data() {
        QTest::addColumn<bool>("conTinta");
        QTest::newRow("en blanco") << false;
        QTest::newRow("un punto en la esquina") << true;
    }
    void firmaSinRecorte() {
        QFETCH(bool, conTinta);
        QImage lienzo(600, 300, QImage::Format_ARGB32);
        lienzo.fill(Qt::white);
        if (conTinta) lienzo.setPixel(0, 0, qRgb(0, 0, 0));
        QImage firma;
        QVERIFY(firma.loadFromData(*prepararFirmaResponsableParaPdf(codificar(lienzo, "PNG"))));
        // Toda el área, solo reducida a 72 px de alto.
        QCOMPARE(firma.size(), QSize(144, 72));
    }

    // The whole eight-byte PNG signature is required, and its first four bytes alone aren't
    // enough; for JPEG three bytes suffice.
    void tipoDeImagen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("jpeg de tres bytes") << QByteArray::fromHex("FFD8FF") << true;
        QTest::newRow("png de cuatro bytes") << QByteArray::fromHex("89504E47") << false;
        QTest::newRow("png") << QByteArray::fromHex("89504E470D0A1A0A") << true;
        QTest::newRow("texto") << QByteArray("hola mundo") << false;
    }
    void tipoDeImagen() {
        QFETCH(QByteArray, bytes);
        QTEST(bytesSonPngOJpeg(bytes), "esperado");
    }

    void autorizadorDesdeLaInstalacion() {
        // Before the configuration file exists the authoriser is empty, and loading it doesn't
        // fail.
        QCOMPARE(AutorizadorDocumentoPdf::desdeInstalacion().nombreImpreso, QString());
        const QString carpeta = CarpetasApp::configuracion();
        QImage trazo(300, 120, QImage::Format_RGB32);
        trazo.fill(Qt::white);
        QPainter p(&trazo);
        p.fillRect(QRect(20, 40, 200, 30), Qt::black);
        p.end();
        // QImage::save doesn't create folders, so this one has to exist beforehand.
        QDir(carpeta).mkpath(QStringLiteral("firmas"));
        trazo.save(carpeta + QStringLiteral("/firmas/autoriza.png"));
        QFile ini(carpeta + QStringLiteral("/nuvra.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The accented letter is written as its two UTF-8 bytes, so the test doesn't depend on the
        // encoding of the source. The image path is relative to the configuration folder, and the
        // list of names is split at the comma and trimmed.
        ini.write("[autorizador]\nnombre_impreso=Ing. Ana L\xC3\xB3pez\nlinea_cedula=cedula: 123\n"
                  "imagen_firma=firmas/autoriza.png\nnombres_coincidencia=Ana L\xC3\xB3pez, Ana\n");
        ini.close();
        const auto a = AutorizadorDocumentoPdf::desdeInstalacion();
        QCOMPARE(a.nombreImpreso, QStringLiteral(u"Ing. Ana López"));
        QCOMPARE(a.lineaCedula, QStringLiteral("cedula: 123"));
        QCOMPARE(a.nombresCoincidencia, (QStringList{QStringLiteral(u"Ana López"), QStringLiteral("Ana")}));
        QVERIFY(esNombreAutorizadorDocumento(QStringLiteral(u"ING. ANA LÓPEZ")));
        const auto firma = pruebas::esperar(cargarFirmaCotizacionMemoryImage());
        QVERIFY(firma);
        // The stroke is 200 × 30, which with a 4 px margin on each side becomes 208 × 38. That is
        // already below the 72 px limit, so it stays at 38 and isn't enlarged.
        QCOMPARE(firma->height(), 38);
        // The image file is still there; only the configuration goes. Getting nothing afterwards
        // shows that it is read again on each call and not remembered.
        QFile::remove(carpeta + QStringLiteral("/nuvra.ini"));
        QCOMPARE(pruebas::esperar(cargarFirmaCotizacionMemoryImage()), std::nullopt);
    }
};

NUVRA_PRUEBA(PruebaDescargaImagenesPdf)
NUVRA_PRUEBA(PruebaImagenesPdf)
#include "prueba_imagenes_pdf.moc"
