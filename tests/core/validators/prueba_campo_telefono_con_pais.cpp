#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/ui/campo_telefono_con_pais.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace nuvra;

namespace {

QString etiquetaDelNumero(const CampoTelefonoConPais& campo) {
    return campo.findChild<QLabel*>(QStringLiteral("etiquetaNumero"))->text();
}

} // namespace

class PruebaCampoTelefonoConPais : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        // Las banderas no dependen de las fuentes instaladas en el equipo de pruebas.
        ponerPruebaGlifoPais([](const QFont&, char32_t) { return true; });
    }
    void cleanup() { ponerPruebaGlifoPais(nullptr); }

    // Sin los símbolos regionales en la fuente del desplegable, solo las letras: nunca dos cajas vacías.
    void laBanderaSoloConLaFuenteQueLaDibuja_data() {
        QTest::addColumn<QString>("familiaConBanderas");
        QTest::addColumn<QString>("mexico");
        QTest::addColumn<QString>("eeuu");
        QTest::newRow("la fuente del desplegable las tiene")
            << QString() << QStringLiteral(u"🇲🇽 MX") << QStringLiteral(u"🇺🇸 US");
        QTest::newRow("solo otra fuente las tiene")
            << QStringLiteral("FuenteDeEmojis") << QStringLiteral("MX") << QStringLiteral("US");
    }
    void laBanderaSoloConLaFuenteQueLaDibuja() {
        QFETCH(QString, familiaConBanderas);
        QFETCH(QString, mexico);
        QFETCH(QString, eeuu);
        ponerPruebaGlifoPais([familiaConBanderas](const QFont& f, char32_t c) {
            const bool regional = c >= 0x1F1E6 && c <= 0x1F1FF;
            return !regional || familiaConBanderas.isEmpty() || f.family() == familiaConBanderas;
        });
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        auto* pais = campo.selectorPais();
        QCOMPARE(pais->itemText(0), mexico);
        QCOMPARE(pais->itemText(1), eeuu);
        QCOMPARE(textoPaisDesplegable(QStringLiteral("MX"), QFont(familiaConBanderas)),
                 QStringLiteral(u"🇲🇽 MX"));
    }

    void muestraElPaisDado() {
        CampoTelefonoConPais campo(PaisTelefonoCliente::usa, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        campo.show();
        auto* pais = campo.findChild<QComboBox*>(QStringLiteral("pais"));
        auto* numero = campo.findChild<QLineEdit*>(QStringLiteral("numero"));
        QVERIFY(pais && numero);
        QCOMPARE(pais->count(), 2);
        QCOMPARE(pais->itemText(0), QStringLiteral(u"🇲🇽 MX"));
        QCOMPARE(pais->itemText(1), QStringLiteral(u"🇺🇸 US"));
        QCOMPARE(pais->currentIndex(), 1);
        QCOMPARE(pais->width(), 108);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        QCOMPARE(numero->placeholderText(), QStringLiteral("10 dígitos"));
    }

    void elegirPaisAvisaPeroNoCambiaLaEtiqueta() {
        QList<PaisTelefonoCliente> elegidos;
        CampoTelefonoConPais campo(
            PaisTelefonoCliente::mexico, [&](PaisTelefonoCliente p) { elegidos << p; },
            QStringLiteral("Teléfono"), QStringLiteral("10 dígitos"));
        campo.show();
        auto* pais = campo.selectorPais();
        QTest::keyClick(pais, Qt::Key_Down);
        QCOMPARE(elegidos, QList<PaisTelefonoCliente>{PaisTelefonoCliente::usa});
        // El país lo guarda el formulario: hasta que lo devuelva, la etiqueta sigue igual.
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+52)"));
        campo.setPais(PaisTelefonoCliente::usa);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        // Poner el país desde el formulario no cuenta como elección.
        campo.setPais(PaisTelefonoCliente::mexico);
        QCOMPARE(pais->currentIndex(), 0);
        QCOMPARE(elegidos.size(), 1);
    }

    void numeroAceptaSoloDiezCifras_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cifras") << "5512345678"
                                << "5512345678";
        QTest::newRow("puntuación y letras") << "(55) 12a34-5678"
                                             << "5512345678";
        QTest::newRow("más de diez") << "551234567899"
                                     << "5512345678";
    }
    void numeroAceptaSoloDiezCifras() {
        QFETCH(QString, tecleado);
        QFETCH(QString, texto);
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Teléfono"),
                                   QStringLiteral("10 dígitos"));
        campo.show();
        auto* numero = campo.campoNumero();
        QTest::keyClicks(numero, tecleado);
        QCOMPARE(numero->text(), texto);
        numero->clear();
        // Pegar puntuación de golpe deja las cifras, no rechaza todo el texto.
        numero->insert(QStringLiteral("+1 (512) 555-0123"));
        QCOMPARE(numero->text(), QStringLiteral("1512555012"));
    }

    void botonAlInicioDelNumero() {
        QPixmap icono(16, 16);
        icono.fill(Qt::darkGreen);
        QAction whatsapp(QIcon(icono), QStringLiteral("WhatsApp"));
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Celular"),
                                   QStringLiteral("10 dígitos"), &whatsapp);
        campo.show();
        auto* boton = campo.findChild<QToolButton*>(QStringLiteral("botonInicio"));
        QVERIFY(boton);
        QCOMPARE(boton->defaultAction(), &whatsapp);
        QSignalSpy disparos(&whatsapp, &QAction::triggered);
        boton->click();
        QCOMPARE(disparos.size(), 1);
    }

    void laPistaIgualALaEtiquetaNoSeRepite() {
        CampoTelefonoConPais campo(PaisTelefonoCliente::mexico, {}, QStringLiteral("Tel"),
                                   QStringLiteral(" Tel (+52) "));
        QCOMPARE(campo.campoNumero()->placeholderText(), QString());
    }

    void observableSigueAlPaisSinPerderElNumero() {
        QProperty<PaisTelefonoCliente> pais{PaisTelefonoCliente::mexico};
        CampoTelefonoConPaisObx campo(
            pais, [&](PaisTelefonoCliente p) { pais = p; }, QStringLiteral("Teléfono"),
            QStringLiteral("10 dígitos"));
        campo.show();
        campo.campoNumero()->setText(QStringLiteral("5125550123"));
        QTest::keyClick(campo.selectorPais(), Qt::Key_Down);
        QCOMPARE(pais.value(), PaisTelefonoCliente::usa);
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+1)"));
        pais = PaisTelefonoCliente::mexico;
        QCOMPARE(etiquetaDelNumero(campo), QStringLiteral("Teléfono (+52)"));
        QCOMPARE(campo.selectorPais()->currentIndex(), 0);
        QCOMPARE(campo.campoNumero()->text(), QStringLiteral("5125550123"));
    }
};

NUVRA_PRUEBA(PruebaCampoTelefonoConPais)
#include "prueba_campo_telefono_con_pais.moc"
