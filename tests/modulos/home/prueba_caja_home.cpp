/*
 * Exercises the cash hand-over and the cash cut of the home screen, with HomeController and its
 * two dialogs running against canned HTTP replies, a fake clock and a file platform that records
 * what it is asked to open. init() builds that setting anew for each test and cleanup() takes it
 * down, so nothing carries over between tests. A test sets the replies it needs, then either
 * awaits the controller directly or launches a dialog and works its fields and buttons. The
 * outcome is read from the requests that went out, the notice on screen, the controller's figures
 * and the captured PDFs.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/trabajo_comprometido.h"
#include "modulos/home/caja_home_dialogos.h"
#include "modulos/home/home_controller.h"
#include "services/api_ventas_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Anota los archivos que se abren, sin tocar el sistema.
class ArchivosFalsosCaja : public PlataformaArchivos {
public:
    // Gets each path even when its file could not be read, whereas pdfs grows only after a
    // successful open. An empty list here therefore proves that no opening was requested at all.
    QStringList abiertos;
    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    // The bytes are copied during the call, so a test can inspect the PDF later without depending
    // on the file still being on disk.
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly)) pdfs << f.readAll();
        abiertos << ruta;
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
    QList<QByteArray> pdfs;
};

// Only the role is set; the other fields of Datos keep their defaults, so what a test is allowed
// to do follows from the role alone.
AppCapacidades capacidadesCaja(const QString& rol) {
    AppCapacidades::Datos d;
    d.rol = rol;
    return AppCapacidades(d);
}

// The amounts agree with each other: 300 contado + 50 abonos = 350 cobrado, and 350 − 100
// entregado − 20 reserva = 230 pendiente. Keep that balance when changing one of them, since the
// tests look for $350.
Json corteCajaJson(qint64 id, qint64 folio, bool conUsuarios) {
    Json c{{"idCorte", id},     {"folio", folio},      {"fecha", "2026-12-15"}, {"cerradoEn", "2026-12-15T16:00:00Z"},
           {"documentos", 3},   {"contado", 300.0},   {"abonos", 50.0},        {"cobrado", 350.0},
           {"entregado", 100.0}, {"reserva", 20.0},   {"pendiente", 230.0},    {"usuarioCierre", "ana"}};
    // Both forms carry the key; without users it is an empty array, not null. The tests use the
    // empty form as the reply to the POST and the full one as the reply to the later read by id.
    c["porUsuario"] = conUsuarios ? Json::array({Json{{"idUsuario", 4}, {"usuario", "ana"}, {"cobrado", 350.0},
                                                      {"pendiente", 230.0}}})
                                  : Json::array();
    return c;
}

} // namespace

// QObject has to stay the first base, because moc requires it under multiple inheritance. Qt Test
// runs init() and cleanup() around each test slot, and once per row where a matching _data slot
// supplies rows.
class PruebaCajaHome : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Shared with PlataformaArchivos, so the test keeps its own handle to look at what was opened.
    std::shared_ptr<ArchivosFalsosCaja> archivos_;
    std::shared_ptr<RelojFalso> reloj_;
    // Remembers that sinRed() raised the offline layer, so that cleanup() lowers it only in the
    // tests that used it.
    bool offline_ = false;

    // Call it before creating the HomeController under test. The layer goes up first and the
    // connectivity service is looked up afterwards to be switched off.
    void sinRed() {
        levantarCapaOffline();
        offline_ = true;
        buscar<ConnectivityService>().online = false;
    }
    // Lo que el corte lee además de crearse: la previa sin terminal, el corte 12 y la recarga del día.
    void responderLecturasDelCorte() {
        // The failed preview must not block the cut: the dialog still opens with the team's
        // figures and simply has no terminal section.
        backend_->responder("GET", "/ventas/cortes/previsualizar", 500, Json{{"mensaje", "sin terminal"}});
        // The 12 in the path matches the idCorte given in the POST replies; change both together
        // or the re-read finds no reply here.
        backend_->responder("GET", "/ventas/cortes/12", 200, corteCajaJson(12, 7, true));
        backend_->responder("GET", "/ventas/resumen/hoy", 200, Json::object());
        backend_->responder("GET", "/ventas/abonos", 200, Json::array());
        backend_->responder("GET", "/ventas", 200, Json::array());
    }
    // Polls, because notices appear asynchronously, and checks title and text in the same pass so
    // that two different notices cannot satisfy it between them. The match is exact; tests whose
    // message ends in variable text compare with startsWith instead.
    bool esperarBanner(const QString& titulo, const QString& mensaje) {
        return hastaQue([&] { return tituloDelAviso() == titulo && mensajeDelAviso() == mensaje; });
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        reloj_ = instalarRelojFalso();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        archivos_ = std::make_shared<ArchivosFalsosCaja>();
        PlataformaArchivos::reemplazar(archivos_);
        // The user's own box. Its pendiente of 120 is what the hand-over dialog proposes as
        // "120.00" when a test leaves the controller's figures alone.
        backend_->responder("GET", "/ventas/entrega-caja/hoy", 200,
                            Json{{"ventas", 100.0}, {"abonos", 20.0}, {"cobrado", 120.0}, {"pendiente", 120.0}});
        // The team's box, source of the "Real: $350" that the cut dialog shows.
        backend_->responder("GET", "/ventas/entrega-caja/equipo/hoy", 200,
                            Json{{"totales", {{"cobrado", 350.0}, {"pendiente", 230.0}}}, {"porUsuario", Json::array()}});
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 800);
        ventana_->show();
        // The dialogs get this window as their parent and the tests search for visible widgets, so
        // it has to be on screen before a test starts.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    // Runs after a failed check too, so it cannot assume that the test closed its dialog or its
    // notice. The notice is closed while the window still exists.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        PlataformaArchivos::reemplazar(nullptr);
        if (offline_) bajarCapaOffline();
        offline_ = false;
    }

    // La entrega lleva los cuatro valores y un uuid, sin llave; las cifras son las nuevas.
    void entregaEnviadaSinLlave() {
        // The pendiente in the reply is 120 − 80 = 40, the figure expected in the controller
        // afterwards.
        backend_->responder("POST", "/ventas/entrega-caja", 200,
                            Json{{"resumen", {{"ventas", 100.0}, {"cobrado", 120.0}, {"entregado", 80.0}, {"pendiente", 40.0}}}});
        HomeController c;
        c.cajaPendiente = 120;
        QVERIFY(esperar(c.entregarCaja(QStringLiteral("gasolina"), QStringLiteral("turno 1"), 80, 0)));
        const auto p = backend_->peticiones("POST", "/ventas/entrega-caja");
        QCOMPARE(p.size(), 1);
        // Compares the whole list in order, so an extra, missing or moved key fails. montoReserva
        // is expected although the reserve is 0: zero values are sent, not dropped.
        QCOMPARE(clavesDe(p.first().json()),
                 (QStringList{"montoEntregado", "montoReserva", "detalleReserva", "observaciones", "uuid"}));
        QCOMPARE(p.first().json()["montoEntregado"].get<double>(), 80.0);
        QCOMPARE(p.first().json()["detalleReserva"].get<std::string>(), "gasolina");
        QVERIFY(!p.first().tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(c.cajaPendiente.value(), 40.0);
        QVERIFY(!c.entregandoCaja.value());
        QVERIFY(esperarBanner(QStringLiteral("Caja"), QStringLiteral("Entrega registrada")));
    }

    // Sin red queda guardada, cuenta como hecha y las cifras no cambian.
    void entregaSinRedDejaLasCifras() {
        sinRed();
        HomeController c;
        // Starting values that would give a change away: subtracting the 50 and the 10 here would
        // leave 60 instead of 120.
        c.cajaPendiente = 120;
        c.cajaEntregado = 5;
        // The result is true although no POST goes out, so callers treat a queued hand-over like
        // an accepted one.
        QVERIFY(esperar(c.entregarCaja({}, {}, 50, 10)));
        QCOMPARE(backend_->cuantas("POST", "/ventas/entrega-caja"), 0);
        QCOMPARE(c.cajaPendiente.value(), 120.0);
        QCOMPARE(c.cajaEntregado.value(), 5.0);
        QVERIFY(hastaQue([] { return tituloDelAviso() == u"Entrega pendiente"; }));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral(u"guardado sin conexión")));
    }

    // Un monto o una reserva negativos se detienen en el diálogo, que sigue abierto.
    void entregaNegativaNoSeEnvia_data() {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("reserva");
        // Each row has one negative value and one valid one, so both fields are checked
        // separately. In the second row the sum is 10 − 5 = 5, which a check on the total alone
        // would let through.
        QTest::newRow("monto") << "-10" << "0";
        QTest::newRow("reserva") << "10" << "-5";
    }
    void entregaNegativaNoSeEnvia() {
        QFETCH(QString, monto);
        QFETCH(QString, reserva);
        HomeController c;
        // Launched rather than awaited, so the test can go on and operate the dialog while it is
        // open.
        lanzar(mostrarDialogEntregarDinero(c, ventana_.get()));
        EntregarDineroDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<EntregarDineroDialogo>()) != nullptr; }));
        // No figure was set on the controller, so this 120.00 comes from the pendiente served by
        // init().
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("120.00"));
        d->campoMonto()->setTexto(monto);
        d->campoReserva()->setTexto(reserva);
        // Buttons are found by object name; renaming one in the dialog makes findChild return null
        // here.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("registrarEntrega")), Qt::LeftButton);
        QVERIFY(esperarBanner(QStringLiteral("Entregar dinero"), QStringLiteral("El monto y la reserva no pueden ser negativos.")));
        QVERIFY(d->isVisible());
        QCOMPARE(backend_->cuantas("POST", "/ventas/entrega-caja"), 0);
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelarEntrega")), Qt::LeftButton);
        // The dialog was handed c, a local of this test, so its closing is awaited before c goes
        // out of scope. The count that follows shows that cancelling sends nothing either.
        QVERIFY(hastaQue([] { return primeroVisible<EntregarDineroDialogo>() == nullptr; }));
        QCOMPARE(backend_->cuantas("POST", "/ventas/entrega-caja"), 0);
    }

    // Enter en el monto pulsa "Registrar" (aquí se detiene en su validación).
    void entregarDineroRegistraConEnter() {
        HomeController c;
        lanzar(mostrarDialogEntregarDinero(c, ventana_.get()));
        EntregarDineroDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<EntregarDineroDialogo>()) != nullptr; }));
        d->campoMonto()->setTexto(QStringLiteral("-10"));
        // The key goes to the inner line editor, not to the wrapper around it. With a negative
        // amount, the validation notice is the proof that Enter reached "Registrar", and no
        // request is needed.
        QTest::keyClick(d->campoMonto()->lineaEdicion(), Qt::Key_Return);
        QVERIFY(esperarBanner(QStringLiteral("Entregar dinero"),
                              QStringLiteral("El monto y la reserva no pueden ser negativos.")));
        QVERIFY(d->isVisible());
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelarEntrega")), Qt::LeftButton);
        QVERIFY(hastaQue([] { return primeroVisible<EntregarDineroDialogo>() == nullptr; }));
    }

    // Una entrega que el servidor rechaza (500) deja el diálogo abierto con lo tecleado; la
    // siguiente, aceptada, lo cierra.
    void entregaFallidaConservaElDialogo() {
        HomeController c;
        backend_->responder("POST", "/ventas/entrega-caja", 500, Json{{"message", "Falla interna"}});
        lanzar(mostrarDialogEntregarDinero(c, ventana_.get()));
        EntregarDineroDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<EntregarDineroDialogo>()) != nullptr; }));
        d->campoMonto()->setTexto(QStringLiteral("80"));
        d->campoReserva()->setTexto(QStringLiteral("15"));
        d->campoDetalle()->setTexto(QStringLiteral("gasolina"));
        auto* registrar = d->findChild<QPushButton*>(QStringLiteral("registrarEntrega"));
        QTest::mouseClick(registrar, Qt::LeftButton);
        // Both conditions matter: the count reaches 1 while the reply may still be on its way, and
        // guardando() alone could be false before the saving starts.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/entrega-caja") == 1 && !d->guardando(); }));
        QVERIFY(d->isVisible());
        // "80" and not "80.00": the text must stay as typed, without being reformatted.
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("80"));
        QCOMPARE(d->campoReserva()->texto(), QStringLiteral("15"));
        QCOMPARE(d->campoDetalle()->texto(), QStringLiteral("gasolina"));
        QVERIFY(tituloDelAviso() == u"Caja" && mensajeDelAviso().startsWith(u"No se pudo registrar: "));
        QVERIFY(!c.entregandoCaja.value());
    }

    // El tope solo cuenta mientras hubo algo cobrado, con 0.009 de holgura.
    void topeDeEntrega_data() {
        QTest::addColumn<double>("cobrado");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("reserva");
        QTest::addColumn<bool>("rechaza");
        // With 100 collected the limit is 100.009: 80 + 20.005 = 100.005 passes and 90 + 10.01 =
        // 100.01 is rejected. With nothing collected there is no limit, so 500 passes.
        QTest::newRow("justo con holgura") << 100.0 << 80.0 << 20.005 << false;
        QTest::newRow("pasado") << 100.0 << 90.0 << 10.01 << true;
        QTest::newRow("sin cobrado") << 0.0 << 500.0 << 0.0 << false;
    }
    void topeDeEntrega() {
        QFETCH(double, cobrado);
        QFETCH(double, monto);
        QFETCH(double, reserva);
        QFETCH(bool, rechaza);
        HomeController c;
        c.cajaCobrado = cobrado;
        // Fixed at 100 in every row. The row without cobrado accepts 500 all the same, which shows
        // that the limit comes from cobrado and not from pendiente.
        c.cajaPendiente = 100;
        QCOMPARE(c.rechazoEntrega(monto, reserva).has_value(), rechaza);
    }

    // Reading trims spaces and drops the thousands comma, and text that is no number counts as 0.
    // The initial amount is rounded to two decimals, with a bare "0" for zero. montoTodo subtracts
    // the second value from the first and stops at zero: 30 − 50 gives "0.00", 30 − 10 gives
    // "20.00".
    void montosDeCaja() {
        QCOMPARE(HomeController::leerMontoCaja(QStringLiteral(" 1,250.50 ")), 1250.5);
        QCOMPARE(HomeController::leerMontoCaja(QStringLiteral("abc")), 0.0);
        QCOMPARE(EntregarDineroDialogo::montoInicial(123.456), QStringLiteral("123.46"));
        QCOMPARE(EntregarDineroDialogo::montoInicial(0), QStringLiteral("0"));
        QCOMPARE(EntregarDineroDialogo::montoTodo(30, 50), QStringLiteral("0.00"));
        QCOMPARE(EntregarDineroDialogo::montoTodo(30, 10), QStringLiteral("20.00"));
    }

    // El corte confirmado va con su llave, se relee sin usuarios y su PDF lleva folio y total.
    void corteConLlaveYPdf() {
        responderLecturasDelCorte();
        // This reply has no users, which is what makes the controller read cut 12 again before
        // building the PDF.
        backend_->responder("POST", "/ventas/cortes", 200, Json{{"corte", corteCajaJson(12, 7, false)}});
        HomeController c;
        c.capacidades = capacidadesCaja(QStringLiteral("ADMINISTRADOR"));
        lanzar(mostrarDialogRealizarCorte(c, ventana_.get()));
        RealizarCorteDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<RealizarCorteDialogo>()) != nullptr; }));
        // Absent because the preview answered 500.
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("terminalCorte")));
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("cifrasCorte"))->text().contains(QStringLiteral("Real: $350")));
        QTest::mouseClick(d->botonConfirmar(), Qt::LeftButton);
        // The PDF is the last step of the chain, so waiting for it covers the POST, the re-read
        // and the rendering. The longer limit leaves time for producing the document.
        QVERIFY(hastaQue([&] { return !archivos_->pdfs.isEmpty(); }, 15000));
        const auto p = backend_->peticiones("POST", "/ventas/cortes");
        QCOMPARE(p.size(), 1);
        // The key is a fixed prefix, the day and the clock's milliseconds. It can be compared
        // exactly because the fake clock moves only when a test advances it.
        QCOMPARE(p.first().cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("corte-caja-2026-12-15-") + QString::number(reloj_->ahoraMs()));
        QCOMPARE(backend_->cuantas("GET", "/ventas/cortes/12"), 1);
        const QString texto = textoDePagina(archivos_->pdfs.first());
        // The document shows the folio, 7, and not the id, 12. If it fails, the extracted text is
        // printed.
        QVERIFY2(texto.contains(QStringLiteral("C-7")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("$350")), qPrintable(texto));
        QVERIFY(!c.realizandoCorte.value());
    }

    // Un corte que el servidor rechaza (500) deja el diálogo abierto para confirmarlo otra vez;
    // el siguiente, registrado, lo cierra y abre el PDF.
    void corteFallidoConservaElDialogo() {
        responderLecturasDelCorte();
        backend_->responder("POST", "/ventas/cortes", 500, Json{{"message", "Falla interna"}});
        HomeController c;
        c.capacidades = capacidadesCaja(QStringLiteral("ADMINISTRADOR"));
        lanzar(mostrarDialogRealizarCorte(c, ventana_.get()));
        RealizarCorteDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<RealizarCorteDialogo>()) != nullptr; }));
        QTest::mouseClick(d->botonConfirmar(), Qt::LeftButton);
        // Waits until the failed attempt is over, not just sent; otherwise the second click below
        // could land while the dialog is still saving.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/cortes") == 1 && !d->guardando(); }));
        QVERIFY(d->isVisible());
        QVERIFY(tituloDelAviso() == u"Corte" && mensajeDelAviso().startsWith(u"No se pudo realizar: "));
        QVERIFY(!c.realizandoCorte.value());
        QVERIFY(archivos_->pdfs.isEmpty());

        // Takes the place of the 500 for the same route, so the second confirmation succeeds.
        backend_->responder("POST", "/ventas/cortes", 200, Json{{"corte", corteCajaJson(12, 7, false)}});
        QTest::mouseClick(d->botonConfirmar(), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !archivos_->pdfs.isEmpty(); }, 15000));
        QCOMPARE(backend_->cuantas("POST", "/ventas/cortes"), 2);
        // Checked without waiting: the dialog must already be closed by the time the PDF is
        // opened.
        QVERIFY(!primeroVisible<RealizarCorteDialogo>());
    }

    // Un corte sin respuesta clara (503) se reintenta con la misma llave, también desde otro
    // inicio: la llave es de la sesión, no de la pantalla, y no sale otra vez de la hora.
    void corteEnDudaSeReintentaConLaMismaLlave() {
        responderLecturasDelCorte();
        backend_->responder("POST", "/ventas/cortes", 503, Json{{"message", "En mantenimiento"}});
        {
            // The inner block destroys this controller before the second attempt, so a key kept
            // inside it would be lost.
            HomeController c;
            c.capacidades = capacidadesCaja(QStringLiteral("ADMINISTRADOR"));
            QVERIFY(!esperar(c.realizarCorteCaja()));
        }
        // A key built again from the clock would now end in a number 60,000 higher, and the
        // comparison at the end would fail.
        reloj_->avanzarMs(60'000);
        backend_->responder("POST", "/ventas/cortes", 200, Json{{"corte", corteCajaJson(12, 7, false)}});
        HomeController otro;
        otro.capacidades = capacidadesCaja(QStringLiteral("ADMINISTRADOR"));
        QVERIFY(esperar(otro.realizarCorteCaja()));
        const auto p = backend_->peticiones("POST", "/ventas/cortes");
        QCOMPARE(p.size(), 2);
        QCOMPARE(p.at(1).cabecera(QStringLiteral("Idempotency-Key")), p.at(0).cabecera(QStringLiteral("Idempotency-Key")));
    }

    // "Entregar dinero" es de la sesión: el inicio se cierra mientras espera y la entrega
    // llega igual al servidor, una vez, y el shell dice cómo terminó.
    void entregaSigueTrasCerrarElInicio_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        // The notice is compared by its beginning, so the rejected row does not depend on the
        // detail that follows the colon.
        QTest::newRow("registrada") << 200 << "Caja" << "Entrega registrada";
        QTest::newRow("rechazada") << 422 << "Caja" << "No se pudo registrar: ";
    }
    void entregaSigueTrasCerrarElInicio() {
        QFETCH(int, estado);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        // The 150 ms delay holds the request open long enough to destroy the controller while it
        // is in flight.
        backend_->responder("POST", "/ventas/entrega-caja",
                            RespuestaFalsa::json(estado, estado == 200 ? Json{{"resumen", {{"entregado", 80.0}}}}
                                                                      : Json{{"message", "Monto inválido"}})
                                .conRetraso(150));
        auto c = std::make_unique<HomeController>();
        c->cajaPendiente = 120;
        lanzar(c->entregarCaja({}, {}, 80, 0));
        // The request must have left before the reset; otherwise the test would cover a hand-over
        // that had not yet started sending.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/entrega-caja") == 1; }));
        c.reset();
        // Waits for the committed work to drain, so that the final count of one POST would also
        // catch a repeated send.
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QVERIFY(hastaQue([&] { return tituloDelAviso() == titulo && mensajeDelAviso().startsWith(mensaje); }));
        QCOMPARE(backend_->cuantas("POST", "/ventas/entrega-caja"), 1);
    }

    // Sin red el corte queda guardado y no abre PDF.
    void corteSinRedSinPdf() {
        sinRed();
        HomeController c;
        c.capacidades = capacidadesCaja(QStringLiteral("ADMINISTRADOR"));
        // Empty although the cut was queued: there is no registered cut to return. The hand-over
        // differs, since it reports true when queued.
        const auto corte = esperar(c.realizarCorteCaja());
        QVERIFY(!corte);
        QVERIFY(hastaQue([] { return tituloDelAviso() == u"Corte pendiente"; }));
        QVERIFY(!c.realizandoCorte.value());
        // Uses the paths rather than pdfs, so even an attempt to open an unreadable file would
        // fail the test.
        QVERIFY(archivos_->abiertos.isEmpty());
        QCOMPARE(backend_->cuantas("POST", "/ventas/cortes"), 0);
    }

    // The controller itself refuses, without any dialog involved: the role alone stops the cut
    // before a POST and leaves the reason in a notice.
    void corteSinPermisoNoPide() {
        HomeController c;
        c.capacidades = capacidadesCaja(QStringLiteral("VENDEDOR"));
        QVERIFY(!esperar(c.realizarCorteCaja()));
        QVERIFY(esperarBanner(QStringLiteral("Corte"), QStringLiteral("No tienes permiso para cortar la caja del equipo")));
        QCOMPARE(backend_->cuantas("POST", "/ventas/cortes"), 0);
    }

    // Las líneas del diálogo: umbrales, terminal y el tope de ocho usuarios.
    void lineasDelCorte() {
        CifrasCorteCaja f;
        // Too small to earn a line of its own, so "Pagos de deudas" must not appear.
        f.pagosDeuda = 0.009;
        // A negative saving keeps its line, with the sign before the currency symbol: -$25.
        f.ahorro = -25;
        f.pendiente = 100;
        for (int i = 0; i < 9; ++i) {
            CajaUsuarioResumen u;
            u.usuario = QStringLiteral("u%1").arg(i);
            f.porUsuario << u;
        }
        CorteCaja previa;
        // More than the pendiente of 100: the cash left without the terminal would be 100 − 150 =
        // −50, and the line must show $0.
        previa.totalTerminalMp = 150;
        previa.cobrosTerminalMp = 3;
        const auto l = LineasCorteCaja::de(f, previa);
        QVERIFY(!l.cifras.join(u'|').contains(QStringLiteral("Pagos de deudas")));
        QVERIFY(l.cifras.contains(QStringLiteral("Ahorro (de caja): -$25")));
        QCOMPARE(l.terminal.first(), QStringLiteral("Cobrado: $150 (3 cobros)"));
        QCOMPARE(l.terminal.last(), QStringLiteral("Pendiente en efectivo (sin terminal): $0"));
        // Nine users give eight lines plus the closing "… y 1 más", hence nine entries.
        QCOMPARE(l.usuarios.size(), 9);
        QCOMPARE(l.usuarios.last(), QStringLiteral(u"… y 1 más"));
        // An amount this small hides the whole terminal section, even though cobrosTerminalMp is
        // still 3.
        previa.totalTerminalMp = 0.004;
        // Down to exactly eight users, all of them fit and no closing line is added.
        f.porUsuario.removeLast();
        const auto sin = LineasCorteCaja::de(f, previa);
        QVERIFY(sin.terminal.isEmpty());
        QCOMPARE(sin.usuarios.size(), 8);
    }
};

// The .moc include that follows is required because a class with Q_OBJECT is declared in a .cpp;
// without it the meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaCajaHome)

#include "prueba_caja_home.moc"
