/*
 * Checks how a company's bank details become a PDF and reach the share sheet, from the plain data
 * object up to clicks on the real screen. The tests load one company from the fake server through
 * the controller, change form fields in memory, and then look at the PDF text, the on-screen
 * notice and the list of shared files. The PDFs are written under fixed names in the app's
 * temporary folder, so a file left by one test can be seen by the next. Text and page size are
 * read with the external programs pdftotext and pdfinfo.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "apoyo_datos_empresa.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/datos_empresa/datos_empresa_pantalla.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The final "-" sends the text to standard output, and -layout keeps labels and values on the same
// line. A run longer than 20 seconds gives an empty string, so callers should check for expected
// text before checking that something is absent.
QString textoPdf(const QString& ruta) {
    QProcess p;
    pruebas::iniciarHerramienta(p, QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Cuántas veces se entregó a la hoja de compartir un PDF con ese nombre.
int pdfsCompartidos(const QStringList& compartidos, const QString& nombre) {
    int n = 0;
    // The slash before the name makes the whole file name match, so "otros_datos.pdf" is not
    // counted when looking for "datos.pdf".
    for (const auto& r : compartidos)
        if (r.endsWith(QLatin1Char('/') + nombre)) ++n;
    return n;
}

} // namespace

class PruebaDatosBancarios : public QObject, protected MontajeDatosEmpresa {
    Q_OBJECT

    DatosEmpresaController& abrirCon(Json empresa) {
        // Role and company list must be in place before abrir(), which builds the controller and
        // waits for its first load.
        comoUsuario(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/empresas", 200, listaEmpresas(Json::array({std::move(empresa)})));
        return abrir();
    }

private Q_SLOTS:
    void init() { montarDatosEmpresa(); }
    void cleanup() { desmontarDatosEmpresa(); }

    // Bank, holder and CLABE decide whether the data is complete; the account number may be blank.
    // A CLABE of "012" is enough here, so estaCompleta() does not check its length. Rows are
    // trimmed (" BBVA " becomes "BBVA") and blank ones are dropped, which leaves three rows until
    // the RFC adds a last one.
    void filasYCompleta() {
        DatosFacturacionPdf d;
        d.banco = QStringLiteral(" BBVA ");
        d.titular = QStringLiteral("Ana");
        QVERIFY(!d.estaCompleta());
        d.clabe = QStringLiteral("012");
        d.cuenta = QStringLiteral("  ");
        QVERIFY(d.estaCompleta());
        const QList<FilaDatoFacturacion> esperadas{{QStringLiteral("Banco"), QStringLiteral("BBVA")},
                                                   {QStringLiteral("Titular"), QStringLiteral("Ana")},
                                                   {QStringLiteral("CLABE"), QStringLiteral("012")}};
        QCOMPARE(d.filas(), esperadas);
        d.rfc = QStringLiteral("XAXX010101000");
        QCOMPARE(d.filas().last().etiqueta, QStringLiteral("RFC"));
    }

    // Sin cuenta ni RFC el PDF lleva tres renglones; el nombre en blanco es el de omisión en
    // el encabezado, el pie y el mensaje. Lo que sale es lo tecleado, guardado o no.
    void pdfDeLaCuentaPersonal() {
        // The CLABE and the phone are set on the controller and are missing from the server's
        // reply, so finding them in the PDF proves that it is built from the form.
        auto& c = abrirCon(empresaJson(2, " ", {{"bancoNormal", "Banorte"}, {"titularNormal", "Ana Ruiz"}}));
        c.clabeNormal = QStringLiteral("072580001234567891");
        c.telefono = QStringLiteral("3312345678");
        const DatosFacturacionPdf d = c.datosFacturacionDeTipo(TipoCuentaFacturacion::personal);
        const QString omision = AppSettingsService::nombreEmpresaPorOmision();
        QCOMPARE(d.nombreEmpresa, omision);
        QCOMPARE(mensajeWhatsAppDatosFacturacion(d),
                 omision + QStringLiteral(u" — Cuenta personal. Adjunto los datos para transferencia."));
        const QString ruta = esperar(c.pdf().generarPdf(d));
        QCOMPARE(ruta, CarpetasApp::temporal() + QStringLiteral("/datos_cuenta_personal.pdf"));
        const QString texto = textoPdf(ruta);
        QVERIFY2(texto.contains(omision.toUpper()), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("DATOS BANCARIOS")));
        QVERIFY(texto.contains(QStringLiteral("DATOS PARA TRANSFERENCIA")));
        QVERIFY(texto.contains(QStringLiteral("CUENTA PERSONAL")));
        QVERIFY(texto.contains(QStringLiteral("Tel. 3312345678")));
        QVERIFY(texto.contains(QStringLiteral("072580001234567891")));
        // El pie: pdftotext junta los dos blancos a cada lado del punto medio.
        QVERIFY2(QRegularExpression(QRegularExpression::escape(omision.toUpper()) +
                                    QStringLiteral(u"\\s+·\\s+Cuenta personal"))
                     .match(texto)
                     .hasMatch(),
                 qPrintable(texto));
        for (const char* etiqueta : {"Banco", "Titular", "CLABE"})
            QVERIFY2(texto.contains(QString::fromLatin1(etiqueta)), etiqueta);
        QVERIFY(!texto.contains(QStringLiteral("RFC")));
        // Looks for an account row: "Cuenta" at the start of a line, then two or more blanks and a
        // value. "Cuenta personal" has a single blank and does not match. The multiline option
        // lets ^ match at each line, not just at the start of the text.
        QVERIFY(
            !QRegularExpression(QStringLiteral("^\\s*Cuenta\\s\\s+\\S"), QRegularExpression::MultilineOption)
                 .match(texto)
                 .hasMatch());

        // La misma hoja, media carta.
        QProcess info;
        // At 72 points per inch, 396 x 612 is 5.5 x 8.5 inches.
        pruebas::iniciarHerramienta(info, QStringLiteral("pdfinfo"), {ruta});
        QVERIFY(info.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("396 x 612 pts")));
    }

    // Sin CLABE se rechaza con el tipo en minúsculas y no se escribe nada; un segundo toque
    // mientras se envía no hace nada.
    void envioGuardado() {
        auto& c = abrirCon(empresaJson(2, "Sur",
                                       {{"bancoFiscal", "HSBC"},
                                        {"titularFiscal", "Sur SA"},
                                        {"bancoNormal", "BBVA"},
                                        {"titularNormal", "Ana"}}));
        const QString fiscal = CarpetasApp::temporal() + QStringLiteral("/datos_facturacion_fiscal.pdf");
        // An earlier test may have left this same file behind, and the later check that nothing
        // was written would then fail.
        QFile::remove(CarpetasApp::temporal() + QStringLiteral("/datos_cuenta_personal.pdf"));
        esperar(c.enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion::personal));
        QCOMPARE(avisoDatosEmpresa(),
                 std::pair(QStringLiteral("Datos de transferencia"),
                           QStringLiteral("Faltan banco, titular o CLABE de la cuenta personal")));
        QVERIFY(!QFile::exists(CarpetasApp::temporal() + QStringLiteral("/datos_cuenta_personal.pdf")));
        QVERIFY(archivos_->compartidos.isEmpty());

        c.clabeFiscal = QStringLiteral("002180000000000001");
        // El segundo toque llega mientras la hoja de compartir está abierta.
        bool ocupadoAlCompartir = false;
        archivos_->alEntregar = [&] {
            // The flag has to be read during the delivery, because it is already down again when
            // the outer send returns.
            ocupadoAlCompartir = c.enviandoDatos.value();
            archivos_->alEntregar = nullptr;
            lanzar(c.enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion::fiscal));
        };
        esperar(c.enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion::fiscal));
        QVERIFY(!c.enviandoDatos.value());
        QVERIFY(ocupadoAlCompartir);
        // Gives the second send time to deliver a PDF if it were going to; without the pause, a
        // late duplicate would escape the count.
        QTest::qWait(50);
        QCOMPARE(pdfsCompartidos(archivos_->compartidos, QStringLiteral("datos_facturacion_fiscal.pdf")), 1);
        QVERIFY(QFile::exists(fiscal));
        QVERIFY(ocupadoAlCompartir);
    }

    // La hoja de cuentas se abre con el botón y elige la cuenta que se toca.
    void hojaDeCuentas() {
        auto& c = abrirCon(empresaJson(
            2, "Sur",
            {{"bancoFiscal", "HSBC"}, {"titularFiscal", "Sur SA"}, {"clabeFiscal", "002180000000000001"}}));
        auto* pantalla = new DatosEmpresaPantalla;
        // The window takes ownership of the screen, so it is destroyed with ventana_ during
        // cleanup.
        ventana_->setCentralWidget(pantalla);
        auto* enviar = pantalla->findChild<QPushButton*>(QStringLiteral("btnEnviarDatos"));
        QVERIFY(hastaQue([&] { return enviar->isVisible(); }));
        QTest::mouseClick(enviar, Qt::LeftButton);
        QWidget* opcion = nullptr;
        // The sheet appears some time after the click, so every top-level widget is searched again
        // until the option exists and is visible.
        QVERIFY(hastaQue([&] {
            for (auto* w : QApplication::topLevelWidgets())
                if (auto* o = w->findChild<QWidget*>(QStringLiteral("opcionCuentaFiscal"));
                    o && o->isVisible())
                    opcion = o;
            return opcion != nullptr;
        }));
        QTest::mouseClick(opcion, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(hastaQue([&] {
            return pdfsCompartidos(archivos_->compartidos, QStringLiteral("datos_facturacion_fiscal.pdf")) ==
                   1;
        }));
        // Waits for the send to finish before cleanup takes down the services it uses.
        QVERIFY(hastaQue([&] { return !c.enviandoDatos.value(); }));
    }
};

NUVRA_PRUEBA(PruebaDatosBancarios)
#include "prueba_datos_bancarios.moc"
