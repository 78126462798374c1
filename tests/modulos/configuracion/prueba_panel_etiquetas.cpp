/*
 * Opens the label section of the printer page and the code reader page in a test window, acts on
 * their widgets, and checks what is shown, what is stored and what reaches a printer. Both test
 * classes build the backend, the registered services, the window and the navigator in init, and
 * take them down in cleanup. Widgets are found by object name, so those names are a contract with
 * the pages. Label settings are compared both in memory and as stored JSON. Test labels leave by
 * one of two paths: the shared queue towards a loopback network printer, or the replaced system
 * printing for PDF.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/config_etiqueta.h"
#include "core/impresion/tspl_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_pantalla.h"
#include "modulos/configuracion/impresoras_bluetooth/selector_impresora_windows.h"
#include "modulos/configuracion/lector_codigo/lector_codigo_pantalla.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Lo que quedó escrito en las preferencias, leído como lo leería el programa al arrancar.
ConfigImpresoraEtiquetas configGuardada() {
    // Reads the stored preference instead of the service's value, so a comparison with this result
    // proves that a change was persisted and not merely shown.
    const auto texto = AlmacenPreferencias::actual().texto(QStringLiteral("app.etiquetas.config"));
    // An absent key and text that does not parse both give the default configuration, so callers
    // need no null check.
    if (!texto) return {};
    const auto j = json::parsear(*texto);
    return j ? ConfigImpresoraEtiquetas::fromJson(*j, true) : ConfigImpresoraEtiquetas{};
}

} // namespace

// La sección "Etiquetas" de la pantalla de impresoras.
class PruebaPanelEtiquetas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Refers to the stacked widget owned by the window. Being declared after ventana_, it is also
    // destroyed before it when members are released implicitly.
    std::unique_ptr<Navegador> nav_;
    // Shared with the platform layer: the test fills its printer list and reads its recorded calls
    // while the page works with the same object.
    std::shared_ptr<ImpresionSistemaFalsa> sistema_;

    // Gives null if navigation fails, another screen is current or the printer search does not end
    // in time, so callers verify the pointer first. Tests that need a given configuration or
    // printer list set it before this call, because the page fills its fields from it while
    // opening.
    QWidget* abrir() {
        const QVariantMap args{{QStringLiteral("seccion"), QStringLiteral("etiquetas")}};
        if (!nav_->irA(QStringLiteral("/modulo-impresoras-bluetooth"), args)) return nullptr;
        auto* p = qobject_cast<ModuloImpresorasBluetoothPantalla*>(nav_->pantallaActual());
        if (!p) return nullptr;
        // Waiting for the search flag to drop keeps a test from reading the printer list while it
        // is still being filled.
        if (!hastaQue([] { return !buscar<ModuloImpresorasBluetoothController>().buscandoImpresoras.value(); }))
            return nullptr;
        // Delivers events already posted, such as pending layout or deferred updates, before the
        // widgets are inspected.
        QCoreApplication::processEvents();
        return p->seccionEtiquetas();
    }
    // Resolved on each call, so no reference to a controller is carried from one test case to the
    // next.
    ModuloImpresorasBluetoothController& c() { return buscar<ModuloImpresorasBluetoothController>(); }
    AppSettingsService& ajustes() { return buscar<AppSettingsService>(); }
    // The in-memory counterpart of configGuardada(); a refused change has to leave this one intact
    // too.
    ConfigImpresoraEtiquetas config() { return ajustes().configEtiquetas.value(); }
    // Matches object name and widget type anywhere below p and gives null if either differs, so
    // renaming a widget in the page means changing the name here as well.
    template <class T> T* w(QWidget* p, const QString& nombre) { return p->findChild<T*>(nombre); }
    void guardar(const ConfigImpresoraEtiquetas& c) { ajustes().guardarConfigEtiquetas(c); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so the nine TSPL
    // rows do not share a window. Services and the fake print system are in place before a page
    // can be opened.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        // The token and the administrator role are set directly, so the pages open as for a
        // signed-in user without a login step.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        sistema_ = std::make_shared<ImpresionSistemaFalsa>();
        // The replacement lasts until cleanup puts nullptr back. It comes before navigation
        // because opening the label section starts the printer search, which must find the fake's
        // list.
        ImpresionSistemaPlataforma::reemplazar(sistema_);
        ventana_ = abrirVentanaPrueba(1280, 900);
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stack here, which is why the bare new above has no
        // matching delete.
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // A notice left over from an earlier case could satisfy a later check on its title or
        // message.
        AppBanner::cerrarActual();
    }
    void cleanup() {
        // The navigator goes first because it was built on a reference to the stack, which is
        // deleted together with the window.
        nav_.reset();
        ventana_.reset();
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // A test that printed nothing may never have created the queue, so this lookup accepts its
        // absence.
        if (auto* cola = buscarSiExiste<ColaImpresionService>()) {
            cola->cancelarTodo();
            // Cancelling does not end a running job at once. The wait lets pending work finish
            // while the backend still exists, and clearing the finished jobs afterwards leaves an
            // empty list for the next case.
            QVERIFY(hastaQue([cola] { return cola->pendientes() == 0; }));
            cola->limpiarTerminados();
        }
        desmontarBackend();
    }

    // Una instalación nueva: PDF con su impresora de Windows, 50 x 25 sin precio ni barras y
    // sin ajustes TSPL; con "Red", la tarjeta de red y los TSPL de fábrica.
    void instalacionNueva() {
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(p->isVisible());
        QVERIFY(w<QPushButton>(p, "tipoEtiquetas_SISTEMA")->isChecked());
        QVERIFY(w<QWidget>(p, "grupoSistemaEtiquetas")->isVisible());
        QVERIFY(w<SelectorImpresoraWindows>(p, "selectorEtiquetas")->isVisible());
        QVERIFY(!w<QWidget>(p, "grupoRedEtiquetas")->isVisible());
        QVERIFY(w<QPushButton>(p, "tamano_50x25")->isChecked());
        QCOMPARE(w<QPushButton>(p, "tamano_50x25")->text(), QStringLiteral("50 x 25 mm"));
        QVERIFY(!w<QPushButton>(p, "tamano_personalizado")->isChecked());
        QVERIFY(!w<QWidget>(p, "grupoTamanoPersonalizado")->isVisible());
        QCOMPARE(w<QLabel>(p, "tamanoActual")->text(), QStringLiteral("Actual: 50 x 25 mm"));
        QVERIFY(!w<QCheckBox>(p, "incluirPrecio")->isChecked());
        QVERIFY(!w<QCheckBox>(p, "incluirCodigoBarras")->isChecked());
        QVERIFY(!w<QWidget>(p, "grupoTspl")->isVisible());

        w<QPushButton>(p, "tipoEtiquetas_RED")->click();
        QCOMPARE(configGuardada().tipo, QStringLiteral("RED"));
        QVERIFY(w<QWidget>(p, "grupoRedEtiquetas")->isVisible());
        QVERIFY(!w<QWidget>(p, "grupoSistemaEtiquetas")->isVisible());
        QVERIFY(w<QWidget>(p, "grupoTspl")->isVisible());
        QCOMPARE(w<QLabel>(p, "valorGap")->text(), QStringLiteral("2 mm"));
        QCOMPARE(w<QLabel>(p, "valorDensidad")->text(), QStringLiteral("8"));
        QCOMPARE(w<QLabel>(p, "valorVelocidad")->text(), QStringLiteral("4"));
        QCOMPARE(w<QLabel>(p, "valorCeldaQr")->text(), QStringLiteral("5"));
        QVERIFY(w<QPushButton>(p, "eccQr_M")->isChecked());
        QCOMPARE(w<QLineEdit>(p, "puertoEtiquetas")->text(), QStringLiteral("9100"));
        // The sample address is a placeholder and not a value, whereas the port is prefilled with
        // a real 9100.
        QCOMPARE(w<QLineEdit>(p, "ipEtiquetas")->placeholderText(), QStringLiteral("192.168.1.60"));

        // Los interruptores y la corrección de error guardan en el acto.
        w<QCheckBox>(p, "incluirPrecio")->click();
        w<QPushButton>(p, "eccQr_H")->click();
        QVERIFY(configGuardada().incluirPrecio);
        QCOMPARE(configGuardada().nivelEccQr, QStringLiteral("H"));
        // The barcode switch was not touched, so saving its neighbours must leave it off.
        QVERIFY(!configGuardada().incluirCodigoBarras);
    }

    // Cada paso desde un valor cerca de su límite: el valor que queda, lo guardado y qué
    // botones siguen encendidos.
    void pasosTspl_data() {
        // The column fila is the suffix shared by three object names: "Gap" gives masGap, menosGap
        // and valorGap. The rows pin the ranges: gap 0 to 20 mm in steps of 0.5, density 0 to 15,
        // speed and QR cell 1 to 10. Starting at 19.5, masGap leads to "20 mm", stores 20.0 and
        // goes disabled while menosGap stays enabled.
        QTest::addColumn<QString>("fila");
        QTest::addColumn<double>("inicio");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("guardado");
        QTest::addColumn<bool>("menos");
        QTest::addColumn<bool>("mas");
        QTest::newRow("gap 19.5 + 0.5") << "Gap" << 19.5 << "mas" << "20 mm" << 20.0 << true << false;
        QTest::newRow("gap 0.5 - 0.5") << "Gap" << 0.5 << "menos" << "0 mm" << 0.0 << false << true;
        QTest::newRow("gap 1 + 0.5") << "Gap" << 1.0 << "mas" << "1.5 mm" << 1.5 << true << true;
        QTest::newRow("densidad 14 + 1") << "Densidad" << 14.0 << "mas" << "15" << 15.0 << true << false;
        QTest::newRow("densidad 1 - 1") << "Densidad" << 1.0 << "menos" << "0" << 0.0 << false << true;
        QTest::newRow("velocidad 2 - 1") << "Velocidad" << 2.0 << "menos" << "1" << 1.0 << false << true;
        QTest::newRow("velocidad 9 + 1") << "Velocidad" << 9.0 << "mas" << "10" << 10.0 << true << false;
        QTest::newRow("celda 2 - 1") << "CeldaQr" << 2.0 << "menos" << "1" << 1.0 << false << true;
        QTest::newRow("celda 9 + 1") << "CeldaQr" << 9.0 << "mas" << "10" << 10.0 << true << false;
    }
    void pasosTspl() {
        QFETCH(QString, fila);
        QFETCH(double, inicio);
        QFETCH(QString, boton);
        QFETCH(QString, texto);
        QFETCH(double, guardado);
        QFETCH(bool, menos);
        QFETCH(bool, mas);
        // Only the setting under test leaves its default. The type must be RED because the TSPL
        // group is hidden for the PDF destination.
        guardar(ConfigImpresoraEtiquetas{}.copyWith([&](auto& x) {
            x.tipo = QStringLiteral("RED");
            if (fila == u"Gap") x.gapMm = inicio;
            // The rows share one double column; the integer settings use whole numbers there, so
            // this conversion loses nothing.
            if (fila == u"Densidad") x.densidad = int(inicio);
            if (fila == u"Velocidad") x.velocidad = int(inicio);
            if (fila == u"CeldaQr") x.celdaQr = int(inicio);
        }));
        auto* p = abrir();
        QVERIFY(p);
        // Joins action and row into the object name, for example "menos" + "CeldaQr" for
        // menosCeldaQr.
        w<QToolButton>(p, boton + fila)->click();
        QCOMPARE(w<QLabel>(p, QStringLiteral("valor") + fila)->text(), texto);
        QCOMPARE(w<QToolButton>(p, QStringLiteral("menos") + fila)->isEnabled(), menos);
        QCOMPARE(w<QToolButton>(p, QStringLiteral("mas") + fila)->isEnabled(), mas);
        const auto g = configGuardada();
        const double valor = fila == u"Gap" ? g.gapMm
                             : fila == u"Densidad" ? g.densidad
                             : fila == u"Velocidad" ? g.velocidad
                                                      : g.celdaQr;
        // QCOMPARE on doubles uses a relative tolerance, which shrinks to nothing at zero. The
        // rows that end at 0 therefore need an exact zero, and 0.5 - 0.5 gives one.
        QCOMPARE(valor, guardado);
    }

    // "Personalizado" desde 40 x 25 conserva las medidas y llena los campos; "100,5" × "30"
    // se guarda; un predefinido después vuelve a llenar los campos. Tocar el chip ya elegido
    // no lo desmarca.
    void tamanoPersonalizado() {
        guardar(ConfigImpresoraEtiquetas{}.conTamano(QStringLiteral("40x25")));
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(w<QPushButton>(p, "tamano_40x25")->isChecked());
        w<QPushButton>(p, "tamano_40x25")->click();
        QVERIFY(w<QPushButton>(p, "tamano_40x25")->isChecked());

        w<QPushButton>(p, "tamano_personalizado")->click();
        QCOMPARE(configGuardada().claveTamano, QStringLiteral("personalizado"));
        QCOMPARE(configGuardada().anchoMm, 40.0);
        QCOMPARE(configGuardada().altoMm, 25.0);
        QVERIFY(w<QPushButton>(p, "tamano_personalizado")->isChecked());
        QVERIFY(!w<QPushButton>(p, "tamano_40x25")->isChecked());
        // Both pointers are used until the end of the test, so the page has to keep these same
        // fields alive across size and section changes.
        auto* ancho = w<QLineEdit>(p, "anchoEtiqueta");
        auto* alto = w<QLineEdit>(p, "altoEtiqueta");
        QVERIFY(ancho->isVisible());
        QCOMPARE(ancho->text(), QStringLiteral("40"));
        QCOMPARE(alto->text(), QStringLiteral("25"));

        ancho->clear();
        // Sends real key events, so the field's own input handling takes part, unlike with
        // setText. The decimal comma has to be accepted here and is stored as 100.5.
        QTest::keyClicks(ancho, QStringLiteral("100,5"));
        alto->clear();
        QTest::keyClicks(alto, QStringLiteral("30"));
        w<QPushButton>(p, "guardarTamano")->click();
        QCOMPARE(configGuardada().anchoMm, 100.5);
        QCOMPARE(configGuardada().altoMm, 30.0);
        QCOMPARE(w<QLabel>(p, "tamanoActual")->text(), QStringLiteral("Actual: 100.5 x 30 mm"));
        // Cambiar de sección no borra lo tecleado.
        c().seccion = QStringLiteral("tickets");
        c().seccion = QStringLiteral("etiquetas");
        // The comma is still there after saving as well, so a save stores the parsed number
        // without rewriting what the user typed.
        QCOMPARE(ancho->text(), QStringLiteral("100,5"));

        w<QPushButton>(p, "tamano_30x20")->click();
        QCOMPARE(configGuardada().claveTamano, QStringLiteral("30x20"));
        QCOMPARE(configGuardada().anchoMm, 30.0);
        QCOMPARE(configGuardada().altoMm, 20.0);
        // The controller's text and the widget's text are checked separately, which shows that the
        // new size reached both. The fields are refilled even though their group is now hidden.
        QCOMPARE(c().anchoCtrl.value(), QStringLiteral("30"));
        QCOMPARE(ancho->text(), QStringLiteral("30"));
        QCOMPARE(alto->text(), QStringLiteral("20"));
        QVERIFY(!w<QWidget>(p, "grupoTamanoPersonalizado")->isVisible());
    }

    void medidasRechazadas_data() {
        QTest::addColumn<QString>("ancho");
        QTest::addColumn<QString>("alto");
        // Each row breaks one limit and keeps the other measure valid: 9.9 is just under the
        // minimum width of 10, 201 just over the maximum of 200, and 4 just under the minimum
        // height of 5.
        QTest::newRow("ancho 9.9") << "9.9" << "25";
        QTest::newRow("ancho 201") << "201" << "25";
        QTest::newRow("alto 4") << "50" << "4";
        QTest::newRow("alto 250") << "50" << "250";
        QTest::newRow("palabra") << "ancho" << "25";
        // Floating-point parsers commonly accept this word as a number, so checking that the text
        // parses is not enough to refuse it.
        QTest::newRow("infinito") << "inf" << "25";
        QTest::newRow("vacío") << "" << "25";
    }
    void medidasRechazadas() {
        QFETCH(QString, ancho);
        QFETCH(QString, alto);
        // The height keeps its default of 25. The unusual width of 62.5 makes it obvious if a
        // refused value, or a default, replaces it.
        guardar(ConfigImpresoraEtiquetas{}.copyWith([](auto& x) {
            x.claveTamano = QStringLiteral("personalizado");
            x.anchoMm = 62.5;
        }));
        auto* p = abrir();
        QVERIFY(p);
        // Goes through the controller instead of the line edit, so saving is tested with the raw
        // string whatever the field would let a user type.
        c().anchoCtrl = ancho;
        c().altoCtrl = alto;
        w<QPushButton>(p, "guardarTamano")->click();
        QCOMPARE(tituloDelAviso(), QStringLiteral("Etiquetas"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Ancho entre 10 y 200 mm y alto entre 5 y 200 mm."));
        // A refusal is total: with width 50 and height 4, the valid 50 must not be stored either.
        QCOMPARE(config().anchoMm, 62.5);
        QCOMPARE(config().altoMm, 25.0);
        QCOMPARE(w<QLabel>(p, "tamanoActual")->text(), QStringLiteral("Actual: 62.5 x 25 mm"));
    }

    // Ida y vuelta del destino: dirección, puerto, tamaño y TSPL siguen en lo guardado.
    void destinoConservaLoDemas() {
        // The port, the label size and the TSPL settings all differ from the defaults, for
        // instance 9200 against 9100 and density 11 against 8, so a value reset by the switch
        // cannot pass unnoticed.
        const auto inicial = ConfigImpresoraEtiquetas{}.copyWith([](auto& x) {
            x.tipo = QStringLiteral("RED");
            x.ip = QStringLiteral("10.0.0.7");
            x.puerto = 9200;
            x.claveTamano = QStringLiteral("personalizado");
            x.anchoMm = 70;
            x.altoMm = 35.5;
            x.gapMm = 3.5;
            x.densidad = 11;
            x.velocidad = 2;
            x.celdaQr = 7;
            x.nivelEccQr = QStringLiteral("Q");
        });
        guardar(inicial);
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(w<QLineEdit>(p, "ipEtiquetas")->text(), QStringLiteral("10.0.0.7"));
        QCOMPARE(w<QLineEdit>(p, "anchoEtiqueta")->text(), QStringLiteral("70"));
        QCOMPARE(w<QLineEdit>(p, "altoEtiqueta")->text(), QStringLiteral("35.5"));
        w<QPushButton>(p, "tipoEtiquetas_SISTEMA")->click();
        // Compares the whole configuration with a copy in which only the type changed, instead of
        // checking field by field.
        QCOMPARE(configGuardada(), inicial.copyWith([](auto& x) { x.tipo = QStringLiteral("SISTEMA"); }));
        w<QPushButton>(p, "tipoEtiquetas_RED")->click();
        QCOMPARE(configGuardada(), inicial);
    }

    // La impresora de etiquetas de Windows se guarda con su nombre; "Preguntar" la borra.
    void impresoraDeWindows() {
        sistema_->lista = {ImpresoraSistema{QStringLiteral("ipp://zebra"), QStringLiteral("Zebra GK420"), false}};
        auto* p = abrir();
        QVERIFY(p);
        auto* lista = w<SelectorImpresoraWindows>(p, "selectorEtiquetas")->lista();
        // One printer gives two entries: index 0 is the "ask" choice and index 1 the printer
        // itself.
        QCOMPARE(lista->count(), 2);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is emitted by hand to imitate the choice without opening the popup.
        Q_EMIT lista->activated(1);
        QCOMPARE(ajustes().impresoraSistemaEtiquetaUrl.value(), QStringLiteral("ipp://zebra"));
        QCOMPARE(ajustes().impresoraSistemaEtiquetaNombre.value(), QStringLiteral("Zebra GK420"));
        // The combo box is looked up again, so this step does not depend on the earlier one
        // surviving the save.
        Q_EMIT w<SelectorImpresoraWindows>(p, "selectorEtiquetas")->lista()->activated(0);
        QCOMPARE(ajustes().impresoraSistemaEtiquetaUrl.value(), QString());
        QCOMPARE(ajustes().impresoraSistemaEtiquetaNombre.value(), QString());
    }

    // Con una dirección que no sirve, ni la prueba de conexión ni la etiqueta de prueba
    // guardan o encolan algo; el puerto que no es número se guarda como 9100.
    void direccionRechazada_data() {
        QTest::addColumn<QString>("boton");
        QTest::newRow("etiqueta de prueba") << "imprimirPruebaEtiquetas";
        QTest::newRow("probar conexión") << "probarConexionRedEtiquetas";
    }
    void direccionRechazada() {
        QFETCH(QString, boton);
        guardar(ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.tipo = QStringLiteral("RED"); }));
        auto* p = abrir();
        QVERIFY(p);
        // An address with a scheme is refused, while the plain host name used further down is
        // accepted: the field takes more than numeric IPs.
        c().ipEtiquetasCtrl = QStringLiteral("http://192.168.1.60");
        w<QPushButton>(p, boton)->click();
        QCOMPARE(tituloDelAviso(), QStringLiteral("Impresora de etiquetas"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe una IP válida, ej. 192.168.1.60"));
        // Leaving early on a bad address must not leave the button stuck in its busy state.
        QVERIFY(w<QPushButton>(p, boton)->isEnabled());
        QCOMPARE(configGuardada().ip, QString());
        QVERIFY(ColaImpresionService::compartida().trabajos.value().isEmpty());

        c().ipEtiquetasCtrl = QStringLiteral("etiquetas-1");
        // A number, but above 65535, the highest TCP port, so it falls back to 9100 just as text
        // would.
        c().puertoEtiquetasCtrl = QStringLiteral("70000");
        // Saves without pressing either button, so nothing tries to connect to the made-up host
        // name.
        QVERIFY(c().guardarRedEtiquetas());
        QCOMPARE(configGuardada().ip, QStringLiteral("etiquetas-1"));
        QCOMPARE(configGuardada().puerto, 9100);
        // The corrected port is also written back to the field, so the user sees the value in use.
        QCOMPARE(w<QLineEdit>(p, "puertoEtiquetas")->text(), QStringLiteral("9100"));
    }

    // La etiqueta de prueba por red: guarda la red y la impresora recibe el programa de la
    // etiqueta de muestra.
    void etiquetaDePruebaEnLaRed() {
        ImpresoraLoopback impresora;
        guardar(ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.tipo = QStringLiteral("RED"); }));
        auto* p = abrir();
        QVERIFY(p);
        c().ipEtiquetasCtrl = QStringLiteral("127.0.0.1");
        // The port is taken from the listener itself, so the test does not rely on a fixed port
        // being free.
        c().puertoEtiquetasCtrl = QString::number(impresora.puerto());
        auto* b = w<QPushButton>(p, "imprimirPruebaEtiquetas");
        b->click();
        // Checked right after the click with no wait: the network settings have to be stored
        // within the click itself, not once the job ends.
        QCOMPARE(configGuardada().ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(configGuardada().puerto, int(impresora.puerto()));
        // Waits for the connection to close and not for the first bytes, so the comparison below
        // sees the complete program.
        QVERIFY(hastaQue([&] { return impresora.cerradas() == 1; }, 30000));
        // The expected bytes come from the same generator and the current configuration. This
        // checks that the right label and settings travel unchanged, not the TSPL syntax itself.
        QCOMPARE(impresora.recibido(), TsplEtiqueta::bloquesLote({etiquetaPrueba()}, config()).join());
        // The printer seeing the connection close and the page leaving its busy state are separate
        // events, so the button needs its own wait.
        QTRY_VERIFY(b->isEnabled());
        const auto trabajos = ColaImpresionService::compartida().trabajos.value();
        // A finished job stays in the list, so exactly one entry is expected here.
        QCOMPARE(trabajos.size(), 1);
        QCOMPARE(trabajos.first()->titulo, QStringLiteral("prueba_etiqueta"));
    }

    // Con PDF la prueba va directo a la impresora de etiquetas de Windows, sin la cola.
    void etiquetaDePruebaEnPdf() {
        sistema_->lista = {ImpresoraSistema{QStringLiteral("ipp://zebra"), QStringLiteral("Zebra"), false}};
        // Name and address equal those of the listed printer, so the saved choice corresponds to
        // one that is available.
        ajustes().guardarImpresoraSistemaEtiqueta(QStringLiteral("Zebra"), QStringLiteral("ipp://zebra"));
        auto* p = abrir();
        QVERIFY(p);
        auto* b = w<QPushButton>(p, "imprimirPruebaEtiquetas");
        b->click();
        // Ocupado desde el clic mismo: un segundo clic no manda otra etiqueta.
        QVERIFY(!b->isEnabled());
        // click() on a disabled button does nothing, which is what stops the second label.
        b->click();
        QTRY_COMPARE_WITH_TIMEOUT(sistema_->llamadas.size(), 1, 20000);
        QCOMPARE(sistema_->llamadas.first().trabajo, QStringLiteral("prueba_etiqueta"));
        // With a printer already chosen, the job has to go out without the print dialog.
        QVERIFY(!sistema_->llamadas.first().dialogo);
        QCOMPARE(sistema_->llamadas.first().impresora.nombre, QStringLiteral("Zebra"));
        QTRY_VERIFY(b->isEnabled());
        // Counted again once the button is back, because a second label could have arrived after
        // the first count.
        QCOMPARE(sistema_->llamadas.size(), 1);
        QVERIFY(ColaImpresionService::compartida().trabajos.value().isEmpty());
    }

    // "Probar conexión" no manda nada; un puerto cerrado se avisa con su línea de depuración.
    void probarConexion() {
        ImpresoraLoopback impresora;
        guardar(ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.tipo = QStringLiteral("RED"); }));
        auto* p = abrir();
        QVERIFY(p);
        auto* b = w<QPushButton>(p, "probarConexionRedEtiquetas");
        c().ipEtiquetasCtrl = QStringLiteral("127.0.0.1");
        c().puertoEtiquetasCtrl = QString::number(impresora.puerto());
        b->click();
        // Disabled as soon as click() returns, so the attempt goes on in the background and cannot
        // be started twice meanwhile.
        QVERIFY(!b->isEnabled());
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Conexión correcta con 127.0.0.1:%1").arg(impresora.puerto()));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Impresora de etiquetas"));
        QTRY_VERIFY(b->isEnabled());
        QCOMPARE(impresora.conexiones(), 1);
        // One connection and no bytes: the check opens the socket and prints nothing.
        QVERIFY(impresora.recibido().isEmpty());

        const int rechazado = ImpresoraLoopback::puertoRechazado();
        c().puertoEtiquetasCtrl = QString::number(rechazado);
        // Must be registered before the click that causes the message. Qt Test also fails the case
        // if the line never appears, so this doubles as a check. The pattern covers only the start
        // of the line and leaves the rest open.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^\\[etiquetas red\\] 127\\.0\\.0\\.1:%1 ").arg(rechazado)));
        b->click();
        QTRY_VERIFY(mensajeDelAviso().startsWith(QStringLiteral("No responde 127.0.0.1:%1. Revisa").arg(rechazado)));
        QTRY_VERIFY(b->isEnabled());
        // The port is stored although nobody answered on it: saving comes before the attempt and
        // does not depend on its result.
        QCOMPARE(configGuardada().puerto, rechazado);
    }
};

// "/lector-codigo": la elección del lector y la lectura de prueba.
class PruebaLectorCodigo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;

    LectorCodigoPantalla* abrir() {
        if (!nav_->irA(QStringLiteral("/lector-codigo"))) return nullptr;
        return qobject_cast<LectorCodigoPantalla*>(nav_->pantallaActual());
    }
    // Several dialogs can share this name if a closed one has not been deleted yet, so only a
    // visible one counts. The search starts at the window because the dialog can outlive the page
    // that opened it.
    DialogoTarjeta* dialogo() {
        for (auto* d : ventana_->findChildren<DialogoTarjeta*>(QStringLiteral("dialogoLectorCodigo")))
            if (d->isVisible()) return d;
        return nullptr;
    }
    // "Probar lectura", el texto en el campo del diálogo y la salida ("aceptar" o "cancelar").
    void leer(QWidget* p, const QString& texto, const QString& salida) {
        p->findChild<QPushButton*>(QStringLiteral("probarLectura"))->click();
        QTRY_VERIFY(dialogo());
        auto* d = dialogo();
        // Set in one go and not typed, because the line break and tab in the two-line reading
        // would act as Enter and Tab keys in the dialog.
        d->findChild<QLineEdit*>(QStringLiteral("codigo"))->setText(texto);
        d->findChild<QPushButton*>(salida)->click();
        QTRY_VERIFY(!dialogo());
        // The dialog can be hidden before its result has reached the page. Running pending events
        // matters most after a cancel, when there is no visible change to wait for.
        QCoreApplication::processEvents();
    }
    QString texto(QWidget* p, const char* nombre) {
        return p->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        ventana_ = abrirVentanaPrueba(1280, 900);
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    void cleanup() {
        // The navigator refers to the stack inside the window, so it has to go before the window
        // does.
        nav_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    // Lo leído tal cual y su interpretación, por el diálogo de captura.
    void interpretaciones_data() {
        // A vertical bar makes the reading a label QR: name on the left, key on the right, and "-"
        // for an empty side, so "|UTP5" gives name "-" and key UTP5. Without a bar, a run of
        // digits is taken as a code and a plain word as text to search by name.
        QTest::addColumn<QString>("leido");
        QTest::addColumn<QString>("interpretacion");
        QTest::newRow("QR de etiqueta") << "CABLE|UTP5" << "QR de etiqueta · nombre: CABLE · clave: UTP5";
        QTest::newRow("QR sin nombre") << "|UTP5" << "QR de etiqueta · nombre: - · clave: UTP5";
        QTest::newRow("QR sin clave") << "Martillo|" << "QR de etiqueta · nombre: Martillo · clave: -";
        QTest::newRow("código de barras") << "7501234567890" << "Código de barras / clave: 7501234567890";
        QTest::newRow("palabra") << "martillo" << "Texto (se buscaría por nombre)";
        // Dos renglones de un lector: se muestra todo, se interpreta el renglón útil.
        QTest::newRow("renglones y tabulador") << "7501234567890\r\n\tLOTE 5"
                                               << "Código de barras / clave: 7501234567890";
        // U+FF5C, the full-width vertical bar, has to split name and key just like the ordinary
        // one.
        QTest::newRow("barra ancha") << QStringLiteral(u"Taladro\uFF5CTAL-20") << "QR de etiqueta · nombre: Taladro · clave: TAL-20";
    }
    void interpretaciones() {
        QFETCH(QString, leido);
        QFETCH(QString, interpretacion);
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("resultadoLectura"))->isVisible());
        leer(p, leido, QStringLiteral("aceptar"));
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("resultadoLectura"))->isVisible());
        // The raw text has to match the reading exactly, line breaks and tab included; only the
        // interpretation picks out a line.
        QCOMPARE(texto(p, "textoLeido"), leido);
        QCOMPARE(texto(p, "interpretacionLectura"), interpretacion);
        // The flags are masked so that other interaction flags do not matter; what counts is that
        // the text can be selected for copying.
        QVERIFY(p->findChild<QLabel*>(QStringLiteral("textoLeido"))->textInteractionFlags() &
                Qt::TextSelectableByMouse);
    }

    // Cancelar o aceptar en blanco no toca el resultado: ausente antes de la primera lectura,
    // el anterior después.
    void cancelarYBlancoConservan() {
        auto* p = abrir();
        QVERIFY(p);
        auto* resultado = p->findChild<QWidget*>(QStringLiteral("resultadoLectura"));
        leer(p, QStringLiteral("ABC123"), QStringLiteral("cancelar"));
        QVERIFY(!resultado->isVisible());
        leer(p, QStringLiteral("ABC123"), QStringLiteral("aceptar"));
        QTRY_VERIFY(resultado->isVisible());
        leer(p, QStringLiteral("martillo"), QStringLiteral("cancelar"));
        // Three spaces are not an empty string, so the page has to look past whitespace to treat
        // this as blank. The checks below cover this step and the cancelled one before it.
        leer(p, QStringLiteral("   "), QStringLiteral("aceptar"));
        QCOMPARE(texto(p, "textoLeido"), QStringLiteral("ABC123"));
        // Letters mixed with digits count as a code, unlike the plain word "martillo", which is
        // read as text.
        QCOMPARE(texto(p, "interpretacionLectura"), QStringLiteral("Código de barras / clave: ABC123"));
        // The page's own record must agree with its labels; it is an optional because there may
        // have been no reading yet.
        QCOMPARE(p->ultimaLectura(), std::optional<QString>(QStringLiteral("ABC123")));
    }

    // Una lectura que vuelve cuando la página ya no está no hace nada.
    void lecturaTrasCerrarLaPagina() {
        auto* p = abrir();
        QVERIFY(p);
        p->findChild<QPushButton*>(QStringLiteral("probarLectura"))->click();
        QTRY_VERIFY(dialogo());
        // QPointer turns null when the object is destroyed, so the wait below proves that the page
        // was deleted and not just hidden.
        QPointer<LectorCodigoPantalla> pagina(p);
        // Replaces the whole navigation stack; going forward with irA could leave the reader page
        // alive underneath.
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/modulo-impresoras-bluetooth")));
        QTRY_VERIFY(!pagina);
        // The dialog is still open after its page has gone, since it hangs from the window.
        auto* d = dialogo();
        QVERIFY(d);
        d->findChild<QLineEdit*>(QStringLiteral("codigo"))->setText(QStringLiteral("CABLE|UTP5"));
        d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        QTRY_VERIFY(!dialogo());
        // No check follows because reaching the end is the result: a handler that used the deleted
        // page would run during this call.
        QCoreApplication::processEvents();
    }

    // La cámara se guarda como "camara"; el PDA no se puede elegir en el escritorio.
    void eleccionDelLector() {
        auto& a = buscar<AppSettingsService>();
        a.lectorCodigo = QStringLiteral("pda");
        auto* p = abrir();
        QVERIFY(p);
        auto* camara = p->findChild<QRadioButton*>(QStringLiteral("camara"));
        auto* pda = p->findChild<QRadioButton*>(QStringLiteral("pda"));
        // The stored value is "pda", yet the page shows the camera as chosen, since the PDA option
        // is disabled here.
        QVERIFY(camara->isChecked());
        QVERIFY(!pda->isEnabled());
        QCOMPARE(texto(p, "pdaSubtitulo"), QStringLiteral("Solo disponible en terminales Android"));
        // The button is already checked, so toggled is not emitted and only clicked is. Storing
        // the choice therefore cannot depend on a change of state.
        camara->click();
        QCOMPARE(a.lectorCodigo.value(), QStringLiteral("camara"));
    }

    // Desde el usuario: la tarjeta "Lector" del inicio abre la página, y una lectura muestra
    // su resultado.
    void seAbreDesdeElInicio() {
        QString destino;
        // The route is taken from the card itself. If no card has that title, destino stays empty
        // and the comparison below fails.
        for (const auto& t : HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == QLatin1String("Lector")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/lector-codigo"));
        QVERIFY(nav_->irA(destino));
        auto* p = qobject_cast<LectorCodigoPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        QCOMPARE(p->findChild<AppTituloAppbar*>()->etiquetaTitulo()->text(), QStringLiteral("Lector de código"));
        leer(p, QStringLiteral("7501234567890"), QStringLiteral("aceptar"));
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("resultadoLectura"))->isVisible());
        QCOMPARE(texto(p, "textoLeido"), QStringLiteral("7501234567890"));
    }
};

// Both Q_OBJECT classes live in this .cpp, so the .moc include has to come after their
// definitions; without it their meta-object code would not be linked.
NUVRA_PRUEBA(PruebaPanelEtiquetas)
NUVRA_PRUEBA(PruebaLectorCodigo)
#include "prueba_panel_etiquetas.moc"
