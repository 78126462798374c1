/*
 * Checks how phone numbers and messages become contact links, in what order those links are tried,
 * and what the user is told when none opens. A fake opener replaces the system one: it notes each
 * address and its abre function decides whether it opens, so a test can act as a machine with the
 * app, with only a browser or with neither. Failures are read from the banner on a real window,
 * since the functions under test report them there. The fake chat addresses and the opener are
 * global and are put back after each test.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/contact/abrir_llamada.h"
#include "core/contact/abrir_whatsapp.h"
#include "core/contact/enlaces_contacto.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El abridor del sistema de las pruebas: anota cada dirección y abre solo las que acepta.
class AbridorFalso : public PlataformaArchivos {
public:
    QStringList pedidas;
    // Refuses everything unless a test says otherwise, so the failure cases need no setup.
    std::function<bool(const QUrl&)> abre = [](const QUrl&) { return false; };

    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString, QString) override {
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl& url) override {
        // Noted before deciding, so refused addresses are listed too. The encoded form is kept
        // because the percent signs are part of what the tests compare.
        pedidas << QString::fromUtf8(url.toEncoded());
        return abre(url);
    }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

// Returns an empty text when there is no banner or it has no message, which lets QTRY_COMPARE keep
// asking until it appears.
QString mensajeBanner() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return t ? t->texto() : QString();
}

} // namespace

class PruebaEnlacesContacto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        // One address ends in a slash and the other does not; the links expected below have a
        // single slash in both cases.
        DireccionesWhatsApp::fijar(QStringLiteral("https://chat.prueba"),
                                   QStringLiteral("https://web.prueba/"));
        abridor_ = std::make_shared<AbridorFalso>();
        PlataformaArchivos::reemplazar(abridor_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->setCentralWidget(new QWidget);
        ventana_->resize(900, 640);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        ventana_->activateWindow();
    }
    // Undoes the global replacements, since the opener and the addresses would otherwise carry
    // over to the next test.
    void cleanup() {
        PlataformaArchivos::reemplazar(nullptr);
        DireccionesWhatsApp::recargar();
        ventana_.reset();
    }

    // The number as typed, reduced to its digits, goes first, followed by the other ways of
    // writing a Mexican mobile: 52 plus ten digits, with or without a 1 between them. Ten bare
    // digits give three candidates. The length decides as well as the prefix: "52551234567" starts
    // with 52 but leaves only nine digits, so it gets no variants.
    void candidatosEnSuOrden_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QStringList>("candidatos");
        QTest::newRow("celular de México") << "5215512345678" << QStringList{"5215512345678", "525512345678"};
        QTest::newRow("con +52, blancos y guiones")
            << "+52 (55) 1234-5678" << QStringList{"525512345678", "5215512345678"};
        QTest::newRow("diez cifras") << "55 1234 5678"
                                     << QStringList{"5512345678", "5215512345678", "525512345678"};
        QTest::newRow("Estados Unidos") << "12125550123" << QStringList{"12125550123"};
        QTest::newRow("once cifras") << "52551234567" << QStringList{"52551234567"};
        QTest::newRow("sin cifras") << "abc" << QStringList{};
    }
    void candidatosEnSuOrden() {
        QFETCH(QString, numero);
        QFETCH(QStringList, candidatos);
        QCOMPARE(candidatosNumeroWhatsApp(numero), candidatos);
    }

    // The ampersand has to become %26, or it would end the text parameter and cut the message
    // short. Letters outside ASCII are encoded as UTF-8 bytes, so one ó gives %C3%B3. The second
    // comparison lists punctuation that must pass through unchanged.
    void mensajeCodificadoComoComponente() {
        QCOMPARE(codificarComponenteUri(QStringLiteral("Hola & adiós")),
                 QStringLiteral("Hola%20%26%20adi%C3%B3s"));
        QCOMPARE(codificarComponenteUri(QStringLiteral("a-b_c.d!e~f*g'h(i)")),
                 QStringLiteral("a-b_c.d!e~f*g'h(i)"));
        // For the first candidate the order is app link, short web link, then the web page's send
        // address.
        const auto intentos =
            intentosChatWhatsApp(QStringLiteral("5215512345678"), QStringLiteral("Hola & adiós"));
        QCOMPARE(QString::fromUtf8(intentos.at(0).url.toEncoded()),
                 QStringLiteral("whatsapp://send?phone=5215512345678&text=Hola%20%26%20adi%C3%B3s"));
        QCOMPARE(QString::fromUtf8(intentos.at(1).url.toEncoded()),
                 QStringLiteral("https://chat.prueba/5215512345678?text=Hola%20%26%20adi%C3%B3s"));
        QCOMPARE(QString::fromUtf8(intentos.at(2).url.toEncoded()),
                 QStringLiteral("https://web.prueba/send?phone=5215512345678&text=Hola%20%26%20adi%C3%B3s"));
    }

    // En el escritorio el primer intento (solo aplicación) no entrega enlaces web: con solo
    // navegador se abre el enlace corto del primer candidato en la segunda vuelta.
    void soloConNavegadorAbreElEnlaceCorto() {
        abridor_->abre = [](const QUrl& u) { return u.scheme() == u"https"; };
        // A message made only of blanks counts as no message, so the links carry no text
        // parameter.
        esperar(abrirWhatsAppConNumeroWaMe(QStringLiteral("5215512345678"), QStringLiteral("   ")));
        QCOMPARE(abridor_->pedidas,
                 (QStringList{"whatsapp://send?phone=5215512345678", "whatsapp://send?phone=525512345678",
                              "https://chat.prueba/5215512345678"}));
    }

    void conLaAppAbreElPrimerEnlace() {
        abridor_->abre = [](const QUrl&) { return true; };
        // A stored ten-digit number gets the Mexican prefix straight away: the first link tried
        // has 521 in front, not the bare digits that candidatosNumeroWhatsApp would put first. As
        // it opens, nothing else is requested.
        esperar(abrirWhatsAppDesdeTelefonoAlmacenado(QStringLiteral("5512345678"), QStringLiteral("Hola")));
        QCOMPARE(abridor_->pedidas, QStringList{"whatsapp://send?phone=5215512345678&text=Hola"});
    }

    // The functions under test take different arguments, so a row gives a case number and the
    // switch below makes the call.
    void fallosTerminanEnAviso_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("nada abre") << 0
                                   << QStringLiteral("No se pudo abrir el chat. ¿Tienes WhatsApp instalado?");
        QTest::newRow("número sin cifras") << 1 << QStringLiteral("Número inválido");
        QTest::newRow("teléfono de 9 cifras")
            << 2 << QStringLiteral("El teléfono debe tener exactamente 10 dígitos.");
        QTest::newRow("sin teléfono para llamar") << 3 << QStringLiteral("No hay teléfono");
        QTest::newRow("el marcador no abre") << 4 << QStringLiteral("No se pudo abrir el marcador");
        QTest::newRow("texto vacío") << 5 << QStringLiteral("Nada que compartir");
    }
    void fallosTerminanEnAviso() {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        switch (caso) {
        case 0:
            // A number from the United States has a single candidate, which keeps the count low:
            // two addresses are refused before the notice appears.
            esperar(abrirWhatsAppConNumeroWaMe(QStringLiteral("12125550123")));
            break;
        case 1:
            esperar(abrirWhatsAppConNumeroWaMe(QStringLiteral("--")));
            break;
        case 2:
            esperar(abrirWhatsAppConTelefonoPais(PaisTelefonoCliente::mexico, QStringLiteral("551234567")));
            break;
        case 3:
            esperar(abrirLlamadaConTelefono(QStringLiteral(" - ")));
            break;
        case 4:
            // The number is valid here, so the failure comes from the opener's default refusal.
            // That is why case 4 is left out of the check for an empty list below.
            esperar(abrirLlamadaConTelefono(QStringLiteral("55-1234 5678")));
            break;
        default:
            esperar(abrirWhatsAppConTexto(QStringLiteral("  ")));
            break;
        }
        // Retries for a while, because the banner may not be in place at the moment the call
        // finishes.
        QTRY_COMPARE(mensajeBanner(), mensaje);
        if (caso == 0) QCOMPARE(abridor_->pedidas.size(), 2);
        // These cases must be rejected by checking the input, before the opener is asked for
        // anything.
        if (caso == 1 || caso == 2 || caso == 3 || caso == 5) QVERIFY(abridor_->pedidas.isEmpty());
    }

    void llamadaConLasCifras() {
        abridor_->abre = [](const QUrl&) { return true; };
        esperar(abrirLlamadaConTelefono(QStringLiteral("55-1234 5678")));
        QCOMPARE(abridor_->pedidas, QStringList{"tel:5512345678"});
    }

    void soloEsquemasDeContacto() {
        abridor_->abre = [](const QUrl&) { return true; };
        QVERIFY(!abrirEnlaceContacto(QUrl(QStringLiteral("file:///etc/passwd")),
                                     ModoApertura::cualquierAplicacion));
        QVERIFY(!abrirEnlaceContacto(QUrl(QStringLiteral("http://chat.prueba/1")),
                                     ModoApertura::cualquierAplicacion));
        QVERIFY(!abrirEnlaceContacto(QUrl(QStringLiteral("whatsapp://otra")), ModoApertura::soloAplicacion));
        QVERIFY(abridor_->pedidas.isEmpty());
        QVERIFY(abrirEnlaceContacto(QUrl(QStringLiteral("https://chat.prueba/1")),
                                    ModoApertura::cualquierAplicacion));
    }

    void compartirTextoSegunLaApp_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("messenger") << "messenger"
                                   << QStringLiteral("No se pudo abrir WhatsApp. ¿Está instalado?");
        QTest::newRow("business") << "business"
                                  << QStringLiteral("No se pudo abrir WhatsApp Business. ¿Está instalado?");
        QTest::newRow("cancelar") << "cancelar" << QString();
    }
    void compartirTextoSegunLaApp() {
        QFETCH(QString, boton);
        QFETCH(QString, mensaje);
        // The task is not awaited yet because it stops at the dialog; waiting here would block
        // before the button can be pressed.
        auto tarea = abrirWhatsAppConTexto(QStringLiteral("Ticket F-1"));
        DialogoTarjeta* d = nullptr;
        // The search is repeated on each retry, and the dialog must also be visible before it is
        // clicked.
        QTRY_VERIFY((d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoAbrirCon"))) &&
                    d->isVisible());
        QTest::mouseClick(d->findChild<QPushButton*>(boton), Qt::LeftButton);
        esperar(std::move(tarea));
        // Cancelling is a choice, not a failure: no address is requested.
        if (mensaje.isEmpty()) {
            QVERIFY(abridor_->pedidas.isEmpty());
            return;
        }
        // With no phone number the links carry only the text. Both buttons lead to the same two
        // addresses, and the choice shows in the wording of the notice.
        QCOMPARE(abridor_->pedidas, (QStringList{"whatsapp://send?text=Ticket%20F-1",
                                                 "https://chat.prueba/?text=Ticket%20F-1"}));
        QTRY_COMPARE(mensajeBanner(), mensaje);
    }

private:
    // Shared with PlataformaArchivos while the test runs, so the test can change abre and read
    // pedidas after the replacement.
    std::shared_ptr<AbridorFalso> abridor_;
    std::unique_ptr<QMainWindow> ventana_;
};

NUVRA_PRUEBA(PruebaEnlacesContacto)
#include "prueba_enlaces_contacto.moc"
