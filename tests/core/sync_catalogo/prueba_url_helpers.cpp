/*
 * Exercises the helpers that turn raw text into usable addresses: article images, web links to
 * open, and API paths that may be relative. Most cases are table rows giving an input and its
 * exact expected output. They depend on the API base and the image storage host that are set
 * before each test. Opening a link goes through a replaceable function, so no real browser is
 * needed.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/network/url_helpers.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
// 64 hexadecimal characters in mixed case. The mix shows that the helpers keep the token's case,
// and the length is the one a row below shortens by one to get a rejected token.
const QString kToken = QStringLiteral("ab12CD34ef56AB78cd90EF12ab34CD56ef78AB90cd12EF34ab56CD78ef90AB12");
}

class PruebaUrlHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        ApiConfig::fijar(QStringLiteral("https://api.negocio.mx"));
        ImagenesConfig::fijarHostAlmacen(QStringLiteral("fotos.negocio.mx"));
    }
    // Runs even when a check has failed and left its test early. An opener that captures a local
    // list by reference must not stay installed after that test returns.
    void cleanup() {
        ImagenesConfig::fijarHostAlmacen({});
        ponerAbridorUrl({});
    }

    void imagenes_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<QString>("compartir");
        const QString proxy = QStringLiteral("https://api.negocio.mx/articulos/imagen-storage/") + kToken;
        // The host matches without regard to case, the outer blanks go, and the trailing /x.jpg is
        // dropped. Only the token is carried into the proxy address, with formato=movil for the
        // screen and formato=jpg for sharing.
        QTest::newRow("almacén, token en mayúsculas y minúsculas")
            << QStringLiteral("  https://FOTOS.negocio.mx/storage/api/share/") + kToken + QStringLiteral("/x.jpg ")
            << proxy + QStringLiteral("?formato=movil") << proxy + QStringLiteral("?formato=jpg");
        // An address that is already a proxy one has its formato replaced, not a second one
        // appended.
        QTest::newRow("proxy en jpg") << proxy + QStringLiteral("?formato=jpg") << proxy + QStringLiteral("?formato=movil")
                                      << proxy + QStringLiteral("?formato=jpg");
        // The right host and path but no token after them: the address comes back as it was.
        const QString tres = QStringLiteral("https://fotos.negocio.mx/storage/api/share");
        QTest::newRow("tres tramos") << tres << tres << tres;
        const QString corto = QStringLiteral("https://fotos.negocio.mx/storage/api/share/") + kToken.left(63);
        QTest::newRow("token de 63") << corto << corto << corto;
        // The path looks like the proxy's but the host is not the API's, so the only change is the
        // trimming of the space and the tab.
        const QString otro = QStringLiteral("https://otro.mx/articulos/imagen-storage/") + kToken;
        QTest::newRow("otro servidor") << QStringLiteral(" ") + otro + QStringLiteral("\t") << otro << otro;
        QTest::newRow("vacía") << QStringLiteral("  ") << QString() << QString();
    }
    void imagenes() {
        QFETCH(QString, entrada);
        QFETCH(QString, pantalla);
        QFETCH(QString, compartir);
        QCOMPARE(urlImagenArticuloPantalla(entrada), pantalla);
        QCOMPARE(urlImagenArticuloCompartir(entrada), compartir);
    }

    void enlaceWeb_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida"); // vacío: rechazado
        // The blank inside the address is removed as well as the outer ones, and https is added
        // because there is no scheme.
        QTest::newRow("sin esquema con blancos") << QStringLiteral("  tienda.mx/ producto ") << QStringLiteral("https://tienda.mx/producto");
        QTest::newRow("barras al inicio") << QStringLiteral("//tienda.mx/a") << QStringLiteral("https://tienda.mx/a");
        QTest::newRow("http se queda") << QStringLiteral("HTTP://Tienda.mx/A") << QStringLiteral("HTTP://Tienda.mx/A");
        QTest::newRow("ftp") << QStringLiteral("ftp://tienda.mx/a") << QString();
        // It must be refused as another scheme, not taken for an address without one and prefixed
        // with https.
        QTest::newRow("correo") << QStringLiteral("mailto:ventas@tienda.mx") << QString();
        QTest::newRow("host sin punto") << QStringLiteral("https://localhost/a") << QString();
        QTest::newRow("vacío") << QStringLiteral(" \n ") << QString();
    }
    void enlaceWeb() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        // An empty salida stands for a refused link, which the helper reports as an empty
        // optional. For the other rows the <nada> fallback makes an unexpected refusal show up
        // clearly in the failure message.
        const auto r = normalizarUrlWebArticulo(entrada);
        if (salida.isEmpty())
            QVERIFY(!r);
        else
            QCOMPARE(r.value_or(QStringLiteral("<nada>")), salida);
    }

    void enlaceLargoSeCorta() {
        // The prefix has 18 characters, so 18 + 782 gives 800. The result must be the first 700: a
        // long link is cut, not refused.
        const QString largo = QStringLiteral("https://tienda.mx/") + QString(782, QLatin1Char('a'));
        QCOMPARE(largo.size(), 800);
        QCOMPARE(normalizarUrlWebArticulo(largo).value_or(QString()), largo.left(700));
    }

    void abrirEnlace() {
        QList<QUrl> abiertas;
        ponerAbridorUrl([&](const QUrl& u) {
            abiertas << u;
            return true;
        });
        QVERIFY(esperar(abrirUrlWebArticulo(QStringLiteral("tienda.mx/a"))));
        // The refused scheme must never reach the opener, which is why the list still holds a
        // single entry afterwards.
        QVERIFY(!esperar(abrirUrlWebArticulo(QStringLiteral("ftp://tienda.mx"))));
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas[0].toString(), QStringLiteral("https://tienda.mx/a"));
        // An exception from the opener has to come back as false instead of escaping to the
        // caller.
        ponerAbridorUrl([](const QUrl&) -> bool { throw std::runtime_error("sin navegador"); });
        QVERIFY(!esperar(abrirUrlWebArticulo(QStringLiteral("tienda.mx/a"))));
    }

    void resolverRelativas_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("salida");
        QTest::newRow("relativa") << QStringLiteral(" docs/a.pdf ") << QStringLiteral("https://api.negocio.mx/docs/a.pdf");
        QTest::newRow("con barra") << QStringLiteral("/docs/a.pdf") << QStringLiteral("https://api.negocio.mx/docs/a.pdf");
        // A double slash names another host, so it gets https and not the API base, unlike the
        // single slash above.
        QTest::newRow("doble barra") << QStringLiteral("//cdn.mx/a.pdf") << QStringLiteral("https://cdn.mx/a.pdf");
        QTest::newRow("HTTP") << QStringLiteral("  HTTP://cdn.mx/A ") << QStringLiteral("HTTP://cdn.mx/A");
        QTest::newRow("vacía") << QStringLiteral("   ") << QString();
    }
    void resolverRelativas() {
        QFETCH(QString, entrada);
        QFETCH(QString, salida);
        QCOMPARE(resolverUrlPublicaApi(entrada), salida);
        // With both addresses given, the first one wins and is trimmed; the internal one must not
        // be shown.
        QCOMPARE(urlDocumentoIngresoVisible(QStringLiteral(" https://x.mx/r "), QStringLiteral("s3://interno")),
                 QStringLiteral("https://x.mx/r"));
    }
};

NUVRA_PRUEBA(PruebaUrlHelpers)
#include "prueba_url_helpers.moc"
