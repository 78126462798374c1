/*
 * Exercises the printer settings screen from the outside: it opens the screen through the
 * navigator, clicks or fills its widgets, and checks stored settings, banners, queued jobs and
 * what a loopback printer receives. The fixture rebuilds the backend, service registry, fake
 * system printing, window and navigator before each test row and takes them apart afterwards, so
 * no row relies on another. A test normally prepares settings and the fake printer list first,
 * then calls abrir, because the screen runs a silent printer search as it starts. Work that ends
 * in the event loop is awaited with the QTRY macros, while plain comparisons right after a click
 * require an immediate effect.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/impresion/canal_impresion.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_pantalla.h"
#include "modulos/configuracion/impresoras_bluetooth/selector_impresora_windows.h"
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_cola_impresion.h"
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_papel_driver.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Un canal que no termina de abrir hasta que la prueba lo suelta: el trabajo se queda
// imprimiéndose.
class CanalDetenido : public CanalImpresion {
public:
    // Shared by all instances, because the queue takes ownership of the channel and the test keeps
    // no pointer to it. The QPointer turns null when the timer dies with the coroutine.
    static inline QPointer<QTimer> espera;
    static void soltar() {
        // Restarting the pending timer at 0 ms ends the wait on a later pass of the event loop, so
        // abrir does not resume inside this call. With nothing waiting the call has no effect.
        if (espera) espera->start(0);
    }
    // Parks the job by awaiting a timer that lives in the coroutine frame. The 30 seconds are an
    // upper limit for the case in which soltar is never called.
    QCoro::Task<> abrir() override {
        QTimer t;
        t.setSingleShot(true);
        espera = &t;
        // Has to run before the await: QCoro does not suspend on an inactive timer, so the channel
        // would open at once.
        t.start(std::chrono::seconds(30));
        co_await t;
    }
    // Discards the data and finishes immediately, as cerrar does, so abrir is the one place where
    // a job on this channel can stall.
    QCoro::Task<> enviar(QByteArray) override { co_return; }
    QCoro::Task<> cerrar() override { co_return; }
};

// Lo que dice una herramienta de poppler ("pdftotext", "pdfinfo") del PDF.
QString leerPdf(const char* herramienta, const QByteArray& pdf) {
    // The file is deleted when this object is destroyed, so it has to outlive the process that
    // reads it by name.
    QTemporaryFile archivo;
    if (!archivo.open()) return {};
    archivo.write(pdf);
    // The tool reads the file from disk in another process, so bytes still in Qt's buffer would be
    // missing from what it sees.
    archivo.flush();
    QStringList args{archivo.fileName()};
    // The dash sends the extracted text to standard output; without it pdftotext writes a text
    // file next to the PDF and there is nothing to read here. pdfinfo already prints to standard
    // output.
    if (qstrcmp(herramienta, "pdftotext") == 0) args << QStringLiteral("-");
    QProcess p;
    pruebas::iniciarHerramienta(p, QString::fromLatin1(herramienta), args);
    // A tool that does not finish within 20 seconds gives an empty string, which then fails the
    // caller's contains checks instead of blocking the run.
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Fixture and test cases in one class: Qt Test runs the private slots, calling init and cleanup
// around each data row, and pairs a slot with the one of the same name ending in _data. The
// protected base supplies the backend that init mounts.
class PruebaModuloImpresoras : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the QStackedWidget that belongs to ventana_, so it must be destroyed before the
    // window.
    std::unique_ptr<Navegador> nav_;
    // The same object is handed to ImpresionSistemaPlataforma, so a test can change the printer
    // list or inspect the recorded calls while the screen is open.
    std::shared_ptr<ImpresionSistemaFalsa> sistema_;

    // Navigates and returns the screen once its first printer search is over. It gives nullptr if
    // navigation is refused, another screen ends up on top or the search does not finish, so
    // callers verify the pointer before using it. Settings that the screen should find on opening
    // must be assigned before this call.
    ModuloImpresorasBluetoothPantalla* abrir(const QString& ruta = QStringLiteral("/modulo-impresoras-bluetooth"),
                                             const QVariant& argumentos = {}) {
        if (!nav_->irA(ruta, argumentos)) return nullptr;
        auto* p = qobject_cast<ModuloImpresorasBluetoothPantalla*>(nav_->pantallaActual());
        if (!p) return nullptr;
        // La búsqueda silenciosa del arranque.
        if (!hastaQue([] { return !buscar<ModuloImpresorasBluetoothController>().buscandoImpresoras.value(); }))
            return nullptr;
        // Lets events posted by the end of the search run before the test looks at the widgets.
        QCoreApplication::processEvents();
        return p;
    }
    // Looked up on each call instead of stored: the controller goes away with its screen, so a
    // kept reference would dangle after navigating. Needs the screen to be open.
    ModuloImpresorasBluetoothController& c() { return buscar<ModuloImpresorasBluetoothController>(); }
    AppSettingsService& ajustes() { return buscar<AppSettingsService>(); }
    // Searches the whole subtree by object name and type, hidden widgets included. A wrong name or
    // type yields nullptr, and most callers dereference the result directly.
    template <class T> T* w(QWidget* p, const char* nombre) {
        return p->findChild<T*>(QString::fromLatin1(nombre));
    }

private Q_SLOTS:
    // Services go into the registry, and the fake printing into place, before the navigator
    // exists, since screens look them up when they open.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiArticuloService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/articulos", 200, Json::array());
        sistema_ = std::make_shared<ImpresionSistemaFalsa>();
        // Must happen before any screen opens, or the startup search would list the printers of
        // the machine running the tests.
        ImpresionSistemaPlataforma::reemplazar(sistema_);
        ventana_ = abrirVentanaPrueba(1280, 900);
        // setCentralWidget passes ownership to the window, which is why the stack is created with
        // a bare new.
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        // A banner left by the previous row would otherwise be read by mensajeDelAviso as if this
        // row had caused it.
        AppBanner::cerrarActual();
    }
    // Qt Test calls this after a failed row too, so it has to cope with a test that stopped
    // halfway. Screens and window go first, then the fake printing, then pending jobs, and the
    // backend last.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // Asks whether a queue exists instead of creating one, as many rows never print anything.
        if (auto* cola = buscarSiExiste<ColaImpresionService>()) {
            cola->cancelarTodo();
            // Cancelling alone does not end a job parked in CanalDetenido. If a row failed before
            // its own release, the wait below would depend on the 30 second limit of the channel.
            CanalDetenido::soltar();
            QVERIFY(hastaQue([cola] { return cola->pendientes() == 0; }));
        }
        desmontarBackend();
    }

    // La sección sale de los argumentos; la ruta vieja llega aquí sin ellos.
    void seccionDeLaRuta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<QString>("seccion");
        const QString nueva = QStringLiteral("/modulo-impresoras-bluetooth");
        QTest::newRow("etiquetas") << nueva << QVariant(QVariantMap{{QStringLiteral("seccion"), QStringLiteral("etiquetas")}})
                                   << "etiquetas";
        QTest::newRow("sin argumentos") << nueva << QVariant() << "tickets";
        QTest::newRow("otro valor") << nueva << QVariant(QVariantMap{{QStringLiteral("seccion"), QStringLiteral("x")}})
                                    << "tickets";
        QTest::newRow("ruta vieja") << QStringLiteral("/configuracion-impresora") << QVariant() << "tickets";
    }
    void seccionDeLaRuta() {
        QFETCH(QString, ruta);
        QFETCH(QVariant, argumentos);
        QFETCH(QString, seccion);
        auto* p = abrir(ruta, argumentos);
        QVERIFY(p);
        // Compared with the new path in every row, so the old route has to end up as the new one
        // and not as a second name for the same screen.
        QCOMPARE(nav_->rutaActual(), QStringLiteral("/modulo-impresoras-bluetooth"));
        QCOMPARE(c().seccion.value(), seccion);
        // Both visibility checks derive from the same expected value, so exactly one section may
        // be showing. For the argument "x" that is tickets visible and etiquetas hidden.
        QCOMPARE(w<QWidget>(p, "seccionEtiquetas")->isVisible(), seccion == QLatin1String("etiquetas"));
        QCOMPARE(w<QWidget>(p, "seccionTickets")->isVisible(), seccion == QLatin1String("tickets"));
    }

    // Desde el usuario: la tarjeta "Impresoras" del inicio y los botones de la pantalla de
    // etiquetas abren esta pantalla, los de etiquetas en su sección.
    void seAbreDesdeInicioYEtiquetas() {
        // Stays empty if no card has that title, and the comparison after the loop then fails.
        QString destino;
        for (const auto& t : HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == QLatin1String("Impresoras")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/modulo-impresoras-bluetooth"));
        QVERIFY(abrir(destino));
        QCOMPARE(c().seccion.value(), QStringLiteral("tickets"));
        // De vuelta (la pantalla se va con su controlador) y a etiquetas.
        QVERIFY(nav_->reemplazarTodoCon(QStringLiteral("/etiquetas")));
        QWidget* etiquetas = nav_->pantallaActual();
        QVERIFY(etiquetas);
        // Found by object name below the current screen, so the test follows the button a user
        // would press instead of calling the route itself.
        auto* ajustesEtiquetas = etiquetas->findChild<QToolButton*>(QStringLiteral("impresoraEtiquetas"));
        QVERIFY(ajustesEtiquetas);
        ajustesEtiquetas->click();
        // The click may complete the navigation in a later pass of the event loop, so the screen
        // type is polled. Only after that does c() refer to the new controller.
        QTRY_VERIFY(qobject_cast<ModuloImpresorasBluetoothPantalla*>(nav_->pantallaActual()));
        QCOMPARE(c().seccion.value(), QStringLiteral("etiquetas"));
    }

    // Lo que no sea "RED" se muestra y se trata como "SISTEMA", con sus tarjetas.
    void tarjetasPorTipo_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("red");
        QTest::newRow("RED") << "RED" << true;
        QTest::newRow("SISTEMA") << "SISTEMA" << false;
        QTest::newRow("BLUETOOTH") << "BLUETOOTH" << false;
        QTest::newRow("otro") << "USB" << false;
    }
    void tarjetasPorTipo() {
        QFETCH(QString, guardado);
        QFETCH(bool, red);
        // Assigned before opening, so this covers how a stored value is read and not how a click
        // changes it. For "USB" the controller must report "SISTEMA", check that button and show
        // the ticket selector.
        ajustes().impresoraTipo = guardado;
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(c().tipo(), red ? QStringLiteral("RED") : QStringLiteral("SISTEMA"));
        QVERIFY(w<QPushButton>(p, red ? "tipo_RED" : "tipo_SISTEMA")->isChecked());
        QCOMPARE(w<QWidget>(p, "grupoRed")->isVisible(), red);
        QCOMPARE(w<QWidget>(p, "grupoCola")->isVisible(), red);
        QCOMPARE(w<QWidget>(p, "selectorTicket")->isVisible(), !red);
        // Visible for both types: the sheet printer is chosen separately from the way tickets are
        // printed.
        QVERIFY(w<QWidget>(p, "selectorHoja")->isVisible());
    }

    // Un puerto fuera de 1..65535 o que no es número se guarda y se muestra como 9100; una
    // dirección con "://" o un espacio se rechaza y un nombre de equipo se acepta.
    void guardarRed_data() {
        // The last column matters only for accepted rows; the 0 in the rejected ones is a filler
        // that is never compared.
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("puerto");
        QTest::addColumn<bool>("aceptada");
        QTest::addColumn<int>("guardado");
        QTest::newRow("puerto 0") << "192.168.1.50" << "0" << true << 9100;
        QTest::newRow("puerto 70000") << "192.168.1.50" << "70000" << true << 9100;
        QTest::newRow("puerto letras") << "192.168.1.50" << "abc" << true << 9100;
        QTest::newRow("puerto propio") << "192.168.1.50" << "9200" << true << 9200;
        QTest::newRow("nombre de equipo") << "caja-2" << "9100" << true << 9100;
        QTest::newRow("esquema") << "http://192.168.1.50" << "9100" << false << 0;
        QTest::newRow("espacio") << "192.168. 1.50" << "9100" << false << 0;
        QTest::newRow("vacía") << "" << "9100" << false << 0;
    }
    // Fills both fields and presses Return in the address field, which has to save address and
    // port together. A port of 70000 with a valid address is stored as 9100 and the field is
    // rewritten to "9100"; 9200 stays as typed.
    void guardarRed() {
        QFETCH(QString, ip);
        QFETCH(QString, puerto);
        QFETCH(bool, aceptada);
        QFETCH(int, guardado);
        ajustes().impresoraTipo = QStringLiteral("RED");
        auto* p = abrir();
        QVERIFY(p);
        auto* campoIp = w<QLineEdit>(p, "ipImpresora");
        auto* campoPuerto = w<QLineEdit>(p, "puertoImpresora");
        campoIp->clear();
        QTest::keyClicks(campoIp, ip);
        campoPuerto->clear();
        // setText puts the raw text in without passing through a validator, so "abc" really
        // reaches the saving code.
        campoPuerto->setText(puerto);
        // setText emits textChanged but not textEdited, so the edit signal is sent by hand to make
        // the change count as typed by the user.
        Q_EMIT campoPuerto->textEdited(puerto);
        QTest::keyClick(campoIp, Qt::Key_Return);
        if (aceptada) {
            QCOMPARE(ajustes().impresoraIp.value(), ip);
            QCOMPARE(ajustes().impresoraPuerto.value(), guardado);
            QCOMPARE(campoPuerto->text(), QString::number(guardado));
        } else {
            // A rejected address must leave the settings untouched; the banner is the only visible
            // result.
            QCOMPARE(ajustes().impresoraIp.value(), QString());
            QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe una IP válida, ej. 192.168.1.50"));
        }
    }

    // La prueba de conexión no manda nada; un puerto cerrado se avisa dentro de 4 s. Un
    // segundo toque mientras corre no hace nada.
    void probarConexion() {
        ImpresoraLoopback impresora;
        ajustes().impresoraTipo = QStringLiteral("RED");
        auto* p = abrir();
        QVERIFY(p);
        // The controller's fields are set directly, since typing into the widgets is covered by
        // guardarRed.
        c().ipCtrl = QStringLiteral("127.0.0.1");
        c().puertoCtrl = QString::number(impresora.puerto());
        w<QPushButton>(p, "probarConexionRed")->click();
        // Checked straight after the click without polling, so the busy state must be set before
        // the click returns.
        QVERIFY(!w<QPushButton>(p, "probarConexionRed")->isEnabled());
        // El segundo toque mientras corre no cambia lo guardado ni conecta otra vez. (Mientras
        // se conecta a la impresora que contesta: un puerto cerrado de 127.0.0.1 puede
        // rechazarse en la llamada misma, como en wine, y la prueba habría terminado ya.)
        c().puertoCtrl = QStringLiteral("9999");
        // The second request runs while 9999 is in the field. If it were not ignored, the stored
        // port would become 9999 or the printer would count two connections; the checks below rule
        // out both.
        esperar(c().probarConexionRed());
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Conexión correcta con 127.0.0.1:%1").arg(impresora.puerto()));
        QTRY_VERIFY(w<QPushButton>(p, "probarConexionRed")->isEnabled());
        QCOMPARE(impresora.conexiones(), 1);
        // One connection and no bytes: the check opens the socket and closes it without printing.
        QVERIFY(impresora.recibido().isEmpty());
        QCOMPARE(ajustes().impresoraPuerto.value(), impresora.puerto());

        const int rechazado = ImpresoraLoopback::puertoRechazado();
        c().puertoCtrl = QString::number(rechazado);
        QElapsedTimer reloj;
        reloj.start();
        w<QPushButton>(p, "probarConexionRed")->click();
        QTRY_VERIFY(mensajeDelAviso().startsWith(QStringLiteral("No responde 127.0.0.1:")));
        // Half a second more than the 4 second limit, to allow for the event loop and a slow
        // machine.
        QVERIFY(reloj.elapsed() < 4500);
        QCOMPARE(ajustes().impresoraPuerto.value(), rechazado);
    }

    // Con "SISTEMA" y sin impresora de tickets, "Probar cajón" se apaga y el subtítulo pide
    // elegirla; el interruptor sigue respondiendo.
    void cajonSinImpresoraDeTickets() {
        auto* p = abrir();
        QVERIFY(p);
        // No type is set here, so the row starts from the default, "SISTEMA", with no ticket
        // printer stored.
        QVERIFY(!w<QPushButton>(p, "probarCajon")->isEnabled());
        QCOMPARE(w<QLabel>(p, "subtituloCajon")->text(),
                 QStringLiteral("Elige primero la impresora de tickets; el cajón va conectado a ella."));
        w<QCheckBox>(p, "abrirCajon")->click();
        QVERIFY(ajustes().impresoraAbrirCajon.value());
        // Saved while the screen is open. The button and subtitle are compared at once, so they
        // have to follow the setting without reopening or searching again.
        ajustes().guardarImpresoraSistemaTicket(QStringLiteral("Térmica"), QStringLiteral("ipp://termica"));
        QVERIFY(w<QPushButton>(p, "probarCajon")->isEnabled());
        QCOMPARE(w<QLabel>(p, "subtituloCajon")->text(),
                 QStringLiteral("Se abre al cerrar una venta de contado. A crédito no se abre."));
    }

    // Una guardada que ya no está sale una vez, elegida; elegirla no cambia nada y
    // "Preguntar" borra URL y nombre.
    void impresoraQueYaNoEsta() {
        // The third field marks the default printer, shown with a suffix, and the fourth is false
        // for one that is unavailable. "Apagada" must therefore not appear in the list below.
        sistema_->lista = {ImpresoraSistema{QStringLiteral("ipp://oficina"), QStringLiteral("Oficina"), true},
                           ImpresoraSistema{QStringLiteral("ipp://apagada"), QStringLiteral("Apagada"), false, false}};
        ajustes().guardarImpresoraSistemaHoja(QStringLiteral("Láser vieja"), QStringLiteral("ipp://vieja"));
        auto* p = abrir();
        QVERIFY(p);
        auto* lista = w<SelectorImpresoraWindows>(p, "selectorHoja")->lista();
        QStringList textos;
        for (int i = 0; i < lista->count(); ++i)
            textos << lista->itemText(i);
        // Fixed order: the ask entry at 0, then the available printers, and the stored but missing
        // one appended last, here at 2.
        QCOMPARE(textos, (QStringList{QStringLiteral("Preguntar (mostrar diálogo)"), QStringLiteral("Oficina (predeterminada)"),
                                      QStringLiteral("Láser vieja (no encontrada)")}));
        QCOMPARE(lista->currentIndex(), 2);
        // activated is the signal Qt sends for a choice made by the user; changing the index from
        // code would not emit it.
        Q_EMIT lista->activated(2);
        QCOMPARE(ajustes().impresoraSistemaHojaUrl.value(), QStringLiteral("ipp://vieja"));
        Q_EMIT lista->activated(1);
        QCOMPARE(ajustes().impresoraSistemaHojaUrl.value(), QStringLiteral("ipp://oficina"));
        QCOMPARE(ajustes().impresoraSistemaHojaNombre.value(), QStringLiteral("Oficina"));
        // The combo is asked for again after the save instead of reusing the earlier pointer.
        // Index 0 is the entry that asks each time, so name and URL must both be emptied.
        lista = w<SelectorImpresoraWindows>(p, "selectorHoja")->lista();
        Q_EMIT lista->activated(0);
        QCOMPARE(ajustes().impresoraSistemaHojaUrl.value(), QString());
        QCOMPARE(ajustes().impresoraSistemaHojaNombre.value(), QString());
    }

    // "Cancelar todo" solo mientras hay un trabajo activo; uno cancelándose no tiene botón.
    void colaDeImpresion() {
        ajustes().impresoraTipo = QStringLiteral("RED");
        auto* p = abrir();
        QVERIFY(p);
        auto* tarjeta = w<TarjetaColaImpresion>(p, "tarjetaColaImpresion");
        QVERIFY(w<QWidget>(p, "colaVacia")->isVisible());
        QVERIFY(!w<QPushButton>(p, "cancelarTodo")->isVisible());
        auto& cola = ColaImpresionService::compartida();
        // Two blocks of data, none of which can be sent while the channel is opening, so progress
        // stays at 0%. The queue takes the channel; the returned pointer lets the test watch the
        // job.
        auto t = cola.encolar({"a", "b"}, std::make_unique<CanalDetenido>(), QStringLiteral("Red 127.0.0.1"),
                              QStringLiteral("ticket_1"));
        QTRY_COMPARE(t->estado.value(), EstadoTrabajoImpresion::imprimiendo);
        QTRY_VERIFY(w<QPushButton>(p, "cancelarTodo")->isVisible());
        QCOMPARE(textoEstadoTrabajo(*t), QStringLiteral("Imprimiendo 0%"));
        QVERIFY(DelegadoTrabajoImpresion::cancelable(*t));
        QCOMPARE(tarjeta->modelo()->rowCount(), 1);
        // Cancelling takes effect in two steps: the text changes immediately and the job stops
        // being cancellable, but it stays active until the channel returns.
        cola.cancelar(t);
        QCOMPARE(textoEstadoTrabajo(*t), QStringLiteral("Cancelando…"));
        QVERIFY(!DelegadoTrabajoImpresion::cancelable(*t));
        // Lets abrir finish, after which the queue can notice the cancellation and close the job.
        CanalDetenido::soltar();
        QTRY_COMPARE(t->estado.value(), EstadoTrabajoImpresion::cancelado);
        QTRY_VERIFY(!w<QPushButton>(p, "cancelarTodo")->isVisible());
        QCOMPARE(textoEstadoTrabajo(*t), QStringLiteral("Cancelado"));
        // A finished job stays listed until it is cleared, so the empty notice returns only after
        // this click.
        w<QPushButton>(p, "limpiarCola")->click();
        QTRY_VERIFY(w<QWidget>(p, "colaVacia")->isVisible());
    }

    // La hoja carta de prueba leída de vuelta: título, destino y fecha.
    void hojaDePrueba() {
        // A fixed moment makes the date line predictable. Single digits check the zero padding,
        // 9:05:07 becoming 09:05:07, and the 250 ms check the three decimals.
        const QDateTime momento(QDate(2026, 3, 4), QTime(9, 5, 7, 250));
        // With no destination given, the sheet must name the print dialog as its target.
        const QByteArray pdf = esperar(ModuloImpresorasBluetoothController::pdfPruebaHoja(QString(), momento));
        const QString texto = leerPdf("pdftotext", pdf);
        QVERIFY2(texto.contains(QStringLiteral("Nuvra · Prueba de hoja carta")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Destino: diálogo de impresión")));
        QVERIFY(texto.contains(QStringLiteral("Fecha: 2026-03-04 09:05:07.250")));
        const QString info = leerPdf("pdfinfo", pdf);
        // 612 by 792 points at 72 points per inch is 8.5 by 11 inches, the letter size. The second
        // argument of the macro prints the whole output when the check fails.
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
        // Por la impresión de hojas, con su nombre de trabajo.
        auto* p = abrir();
        QVERIFY(p);
        w<QPushButton>(p, "probarHoja")->click();
        // The fake records each request instead of printing, so the job name can be read back from
        // it.
        QTRY_COMPARE(sistema_->llamadas.size(), 1);
        QCOMPARE(sistema_->llamadas.first().trabajo, QStringLiteral("prueba_hoja"));
        QTRY_VERIFY(w<QPushButton>(p, "probarHoja")->isEnabled());
    }

    // "Papel y driver" en una instalación nueva y tras cambiar de tipo.
    void papelDeInstalacionNueva() {
        auto* p = abrir();
        QVERIFY(p);
        auto* t = w<TarjetaPapelDriver>(p, "tarjetaPapelDriver");
        QCOMPARE(w<QLabel>(t, "subtituloAncho")->text(), QStringLiteral("58 mm o 80 mm · 32 caracteres"));
        QVERIFY(w<QPushButton>(t, "anchoPapel58")->isChecked());
        QVERIFY(w<QCheckBox>(t, "negritas")->isChecked());
        QCOMPARE(w<QLabel>(t, "valorMargenIzq")->text(), QStringLiteral("0 mm"));
        QCOMPARE(w<QLabel>(t, "valorMargenDer")->text(), QStringLiteral("0 mm"));
        // At 0 mm the margin is at its lower end, so the minus button must be off.
        QVERIFY(!w<QToolButton>(t, "menosMargenIzq")->isEnabled());
        QVERIFY(w<QPushButton>(t, "intensidad1")->isChecked());
        QVERIFY(!w<QCheckBox>(t, "engrosar")->isChecked());
        QCOMPARE(w<QComboBox>(t, "modeloCabeza")->currentText(), QStringLiteral("General (sin comandos)"));
        // The lookup also finds hidden widgets, so this proves that the button exists and is not
        // shown while the general model is selected.
        QVERIFY(!w<QPushButton>(t, "densidadCabeza1")->isVisible());
        QVERIFY(!w<QPushButton>(t, "velocidadCabeza0")->isVisible());
        QVERIFY(!w<QCheckBox>(t, "autocorte")->isChecked());
        QVERIFY(w<QCheckBox>(t, "windowsDirecto")->isVisible());
        QVERIFY(!w<QComboBox>(t, "perfilDriver")->isVisible());
        w<QPushButton>(p, "tipo_RED")->click();
        // With nothing chosen by the user, the cutter setting takes its default from the type: off
        // for the system printer, on for the network one.
        QVERIFY(w<QCheckBox>(t, "autocorte")->isChecked());
        QVERIFY(!w<QCheckBox>(t, "windowsDirecto")->isVisible());
        QVERIFY(w<QComboBox>(t, "perfilDriver")->isVisible());
        QCOMPARE(w<QComboBox>(t, "perfilDriver")->currentText(), QStringLiteral("Genérico ESC/POS"));
        // Una vez elegido, el autocorte ya no sigue al tipo.
        w<QCheckBox>(t, "autocorte")->click();
        w<QPushButton>(p, "tipo_SISTEMA")->click();
        w<QPushButton>(p, "tipo_RED")->click();
        QVERIFY(!w<QCheckBox>(t, "autocorte")->isChecked());
    }

    void caracteresPorAnchoYPerfil_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("texto");
        // The width and the profile together decide the count: at 58 mm this profile gives 28
        // characters, while an unknown one falls back to the generic 32.
        QTest::newRow("58 TM-P20") << 58 << "EPSON_TM_P20" << "58 mm o 80 mm · 28 caracteres";
        QTest::newRow("80 TM-P20") << 80 << "EPSON_TM_P20" << "58 mm o 80 mm · 48 caracteres";
        QTest::newRow("58 desconocido") << 58 << "OTRO" << "58 mm o 80 mm · 32 caracteres";
    }
    void caracteresPorAnchoYPerfil() {
        QFETCH(int, ancho);
        QFETCH(QString, perfil);
        QFETCH(QString, texto);
        ajustes().impresoraTipo = QStringLiteral("RED");
        // Width and profile are stored before opening, so the subtitle must be right from the
        // first display.
        ajustes().guardarImpresoraAnchoMm(ancho);
        ajustes().impresoraDriverPerfil = perfil;
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(w<QLabel>(p, "subtituloAncho")->text(), texto);
        // Un perfil desconocido se muestra como el genérico y se queda guardado.
        if (perfil == QLatin1String("OTRO")) {
            QCOMPARE(w<QComboBox>(p, "perfilDriver")->currentText(), QStringLiteral("Genérico ESC/POS"));
            QCOMPARE(ajustes().impresoraDriverPerfil.value(), perfil);
        }
    }

    // Veinte veces "Más" llegan a 10 mm con decimal en las impares; 3.3 se ve 3.5 y 12, 10.
    void margenes() {
        auto* p = abrir();
        QVERIFY(p);
        auto* mas = w<QToolButton>(p, "masMargenIzq");
        auto* valor = w<QLabel>(p, "valorMargenIzq");
        // Each click adds 0.5 mm, so click 7 shows 3.5 and click 8 shows 4 with no decimal point.
        // Click 20 reaches 10 mm, where the plus button switches off.
        for (int i = 1; i <= 20; ++i) {
            mas->click();
            QCOMPARE(valor->text(), TarjetaPapelDriver::textoMargen(i * 0.5));
            QCOMPARE(valor->text().contains(u'.'), i % 2 == 1);
        }
        QCOMPARE(valor->text(), QStringLiteral("10 mm"));
        QVERIFY(!mas->isEnabled());
        // The right margin must not move with the left one.
        QCOMPARE(w<QLabel>(p, "valorMargenDer")->text(), QStringLiteral("0 mm"));
        // Values written from elsewhere are fitted for display: 3.3 is 6.6 steps of 0.5, rounded
        // to 7, giving 3.5; 12 is cut to the 10 mm limit.
        ajustes().impresoraMargenIzqMm = 3.3;
        ajustes().impresoraMargenDerMm = 12;
        QCOMPARE(valor->text(), QStringLiteral("3.5 mm"));
        QCOMPARE(w<QLabel>(p, "valorMargenDer")->text(), QStringLiteral("10 mm"));
    }

    // La densidad con todo modelo menos "GENERAL"; la velocidad solo con Epson y la térmica.
    void modeloDeCabezal_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<bool>("densidad");
        QTest::addColumn<bool>("velocidad");
        QTest::newRow("GENERAL") << "GENERAL" << false << false;
        QTest::newRow("EPSON") << "EPSON" << true << true;
        QTest::newRow("POS80") << "POS80" << true << false;
        QTest::newRow("TERMICA") << "TERMICA" << true << true;
    }
    // One button of each group stands for the whole group when checking what the chosen model
    // shows.
    void modeloDeCabezal() {
        QFETCH(QString, familia);
        QFETCH(bool, densidad);
        QFETCH(bool, velocidad);
        auto* p = abrir();
        QVERIFY(p);
        // Stored before the model is picked, so the last check can prove that hiding the density
        // buttons, as "GENERAL" does, leaves the value alone.
        c().cambiarCabezaDensidad(2);
        auto* modelo = w<QComboBox>(p, "modeloCabeza");
        // The entry is located by its stored key and not by its visible text, then reported as a
        // user choice.
        Q_EMIT modelo->activated(modelo->findData(familia));
        QCOMPARE(ajustes().cabezaFamilia.value(), familia);
        QCOMPARE(w<QPushButton>(p, "densidadCabeza2")->isVisible(), densidad);
        QCOMPARE(w<QPushButton>(p, "velocidadCabeza0")->isVisible(), velocidad);
        // Lo oculto sigue guardado.
        QCOMPARE(ajustes().cabezaDensidad.value(), 2);
    }

    // Las dos pruebas de papel en la impresora de red: guardan la red, llegan a la impresora
    // como un solo trabajo de la cola aunque se pulse dos veces y no dejan aviso de error.
    void pruebasEnLaImpresoraDeRed_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("trabajo");
        QTest::newRow("ticket de prueba") << "imprimirPrueba" << "prueba_impresora";
        QTest::newRow("prueba de modelos") << "probarModelos" << "prueba_modelos";
    }
    void pruebasEnLaImpresoraDeRed() {
        QFETCH(QString, boton);
        QFETCH(QString, trabajo);
        ImpresoraLoopback impresora;
        ajustes().impresoraTipo = QStringLiteral("RED");
        auto* p = abrir();
        QVERIFY(p);
        c().ipCtrl = QStringLiteral("127.0.0.1");
        c().puertoCtrl = QString::number(impresora.puerto());
        // The name comes from the data row as a QString, so findChild is called directly; the w
        // helper takes a C string.
        auto* b = p->findChild<QPushButton*>(boton);
        QVERIFY(b);
        b->click();
        // Ocupado desde el clic mismo: un segundo clic no arma otra prueba.
        QVERIFY(!b->isEnabled());
        // Qt ignores click on a disabled button, so this would start a second job only if the busy
        // state arrived late. The single queue entry below confirms that it did not.
        b->click();
        QCOMPARE(ajustes().impresoraIp.value(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ajustes().impresoraPuerto.value(), int(impresora.puerto()));
        // Waits for the printer side to see the connection closed, so the received data is
        // complete before it is examined.
        QTRY_VERIFY_WITH_TIMEOUT(impresora.cerradas() == 1, 30000);
        QVERIFY(!impresora.recibido().isEmpty());
        QTRY_VERIFY(b->isEnabled());
        const auto trabajos = ColaImpresionService::compartida().trabajos.value();
        QCOMPARE(trabajos.size(), 1);
        QCOMPARE(trabajos.first()->titulo, trabajo);
        QCOMPARE(trabajos.first()->estado.value(), EstadoTrabajoImpresion::terminado);
        // Only an error text is ruled out, because the wording of the success banner is not what
        // this test covers.
        QVERIFY(!mensajeDelAviso().startsWith(QStringLiteral("No se pudo")));
    }

    // Cada prueba avisa su propio fallo con su título, escribe su línea de depuración y suelta
    // su indicador; con una IP que no sirve no llega a la cola.
    void fallosDeLasPruebas_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("depuracion");
        const QString necesita = QStringLiteral(
            "La prueba de modelos necesita impresora de red, Bluetooth o la impresora de tickets elegida en "
            "la app de Windows.");
        // This row fails for lack of a chosen ticket printer, and the same sentence goes to the
        // banner and the debug line, each with its own prefix. The address rows expect no debug
        // line, hence their empty last column.
        QTest::newRow("modelos sin impresora de tickets")
            << "SISTEMA" << "" << "probarModelos" << "Prueba de modelos"
            << QStringLiteral("No se pudo imprimir: ") + necesita
            << QStringLiteral("[impresora prueba modelos] ") + necesita;
        QTest::newRow("ticket con IP inválida") << "RED" << "://" << "imprimirPrueba" << "Impresora de red"
                                                << "Escribe una IP válida, ej. 192.168.1.50" << "";
        QTest::newRow("modelos con IP inválida") << "RED" << "192.168.1 .5" << "probarModelos"
                                                 << "Impresora de red" << "Escribe una IP válida, ej. 192.168.1.50"
                                                 << "";
    }
    void fallosDeLasPruebas() {
        QFETCH(QString, tipo);
        QFETCH(QString, ip);
        QFETCH(QString, boton);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        QFETCH(QString, depuracion);
        ajustes().impresoraTipo = tipo;
        auto* p = abrir();
        QVERIFY(p);
        c().ipCtrl = ip;
        // Has to be registered before the click. Qt Test fails the row if the announced message
        // never appears, so this is also the check that the debug line is written, word for word.
        if (!depuracion.isEmpty()) QTest::ignoreMessage(QtDebugMsg, depuracion.toUtf8().constData());
        auto* b = p->findChild<QPushButton*>(boton);
        QVERIFY(b);
        b->click();
        QTRY_COMPARE_WITH_TIMEOUT(mensajeDelAviso(), mensaje, 20000);
        QCOMPARE(tituloDelAviso(), titulo);
        QTRY_VERIFY(b->isEnabled());
        // Both flags are checked whichever button was pressed, since one left on would keep its
        // test busy.
        QVERIFY(!c().imprimiendoPrueba.value() && !c().probandoModelos.value());
        QVERIFY(ColaImpresionService::compartida().trabajos.value().isEmpty());
    }

    // "Probar cajón" manda el pulso aunque el interruptor esté apagado, a la red guardada, sin
    // guardar lo que haya en los campos de red.
    void pulsoDelCajonEnLaRed() {
        ImpresoraLoopback impresora;
        ajustes().impresoraTipo = QStringLiteral("RED");
        ajustes().guardarImpresoraRed(QStringLiteral("127.0.0.1"), impresora.puerto());
        auto* p = abrir();
        QVERIFY(p);
        // Confirms the starting point: the automatic opening is off, and the final check makes
        // sure the test button did not turn it on.
        QVERIFY(!ajustes().impresoraAbrirCajon.value());
        c().ipCtrl = QStringLiteral("10.0.0.9");
        c().puertoCtrl = QStringLiteral("9101");
        w<QPushButton>(p, "probarCajon")->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Pulso enviado al cajón."));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Cajón"));
        QTRY_COMPARE(impresora.cerradas(), 1);
        // The length is given explicitly because the third byte is zero; built from the bare
        // literal, the array would end after two bytes and the comparison would be wrong.
        QCOMPARE(impresora.recibido(), QByteArray("\x1b\x70\x00\x19\xfa", 5));
        QCOMPARE(ajustes().impresoraIp.value(), QStringLiteral("127.0.0.1"));
        QCOMPARE(ajustes().impresoraPuerto.value(), int(impresora.puerto()));
        QVERIFY(!ajustes().impresoraAbrirCajon.value());
    }

    // La búsqueda del arranque calla; "Buscar impresoras" avisa la lista vacía (o sin ninguna
    // disponible) y, si la lista no se puede leer, lo dice y deja la anterior.
    void buscarImpresoras_data() {
        QTest::addColumn<bool>("apagada");
        QTest::addColumn<QString>("fallo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("quedan");
        const QString vacia = QStringLiteral("Windows no reporta impresoras instaladas.");
        QTest::newRow("vacía") << false << "" << vacia << 0;
        QTest::newRow("ninguna disponible") << true << "" << vacia << 0;
        QTest::newRow("no se puede leer") << false << "sin servicio de impresión"
                                          << "No se pudo leer la lista: sin servicio de impresión" << 1;
    }
    // Opens with one available printer and changes the fake afterwards, so the outcome belongs to
    // the button's search and not to the one at startup. Starting from one entry also tells a kept
    // list (1) from an emptied one (0).
    void buscarImpresoras() {
        QFETCH(bool, apagada);
        QFETCH(QString, fallo);
        QFETCH(QString, mensaje);
        QFETCH(int, quedan);
        sistema_->lista = {ImpresoraSistema{QStringLiteral("ipp://oficina"), QStringLiteral("Oficina"), true}};
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(c().impresorasSistema.value().size(), 1);
        sistema_->lista.clear();
        if (apagada)
            sistema_->lista << ImpresoraSistema{QStringLiteral("ipp://apagada"), QStringLiteral("Apagada"), false, false};
        if (!fallo.isEmpty()) {
            sistema_->falloLista = fallo;
            // The debug line with the failure is expected too: the row fails if it does not appear
            // with exactly this text.
            QTest::ignoreMessage(QtDebugMsg,
                                 (QStringLiteral("[impresoras windows] listPrinters: ") + fallo).toUtf8().constData());
        }
        w<QPushButton>(p, "buscarImpresoras")->click();
        QTRY_COMPARE(mensajeDelAviso(), mensaje);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Impresoras"));
        // The unavailable printer is returned by the fake but does not count, so that row ends
        // with 0 just like the empty list.
        QCOMPARE(c().impresorasSistema.value().size(), quedan);
        QTRY_VERIFY(w<QPushButton>(p, "buscarImpresoras")->isEnabled());
    }

    // Con la lista vacía desde el arranque, la búsqueda silenciosa no deja aviso.
    void busquedaDelArranqueSinAviso() {
        sistema_->lista = {};
        auto* p = abrir();
        QVERIFY(p);
        QVERIFY(c().impresorasSistema.value().isEmpty());
        // A further pass of the event loop gives a delayed banner the chance to appear before its
        // absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(mensajeDelAviso().isEmpty());
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp;
// without that include its meta-object code would be missing when linking.
NUVRA_PRUEBA(PruebaModuloImpresoras)
#include "prueba_modulo_impresoras.moc"
