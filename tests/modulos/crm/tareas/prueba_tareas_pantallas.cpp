/*
 * Drives the CRM task form, the task detail, the series editor and the task list screen as real
 * widgets, with a fake backend and a clock fixed at 15 December 2026, 10:00. Both test classes
 * build their services, canned answers and window in init, before any widget exists, and cleanup
 * closes open modals before the backend and window go away. A test finds widgets by object name or
 * runs a coroutine through esperar, then checks the recorded requests, the banner and the text on
 * screen. Shared hooks such as the date pickers and the "/" route are saved and put back, so one
 * test does not leak into the next.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_detalle.h"
#include "modulos/crm/tareas/crm_tareas_form.h"
#include "modulos/crm/tareas/crm_tareas_pantalla.h"
#include "modulos/crm/tareas/crm_tareas_piezas.h"
#include "modulos/crm/tareas/crm_tareas_serie_editor.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_crm_service.h"
#include "services/api_empresa_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Smallest task the tests start from. Its date is the day both init methods fix the clock at, so
// the task counts as due today, and it has no assignee, sheet or coordinates: a test that needs
// those sets them on the parsed task or on the JSON.
Json tareaJsonUi(qint64 id, const char* estado = "PENDIENTE", const char* titulo = "Revisar DVR") {
    return Json{{"idTarea", id},
                {"titulo", titulo},
                {"estado", estado},
                {"fechaProgramada", "2026-12-15"},
                {"horaRecordatorio", "08:00"}};
}

// Grants exactly the listed codes. Tests use it to narrow the ADMINISTRADOR capabilities that init
// installs, so a missing button or tab can be blamed on one absent permission.
AppCapacidades capacidadesCon(const QStringList& codigos) {
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    // The codes go in one by one because the permissions are filled by insertion; an empty list
    // leaves a user with the role and no explicit permission.
    for (const auto& c : codigos)
        d.permisos.insert(c);
    return AppCapacidades(d);
}

// Null when no modal is visible, which is what ends the closing loops in both cleanup methods.
PaginaModal* modalAbierta() {
    return primeroVisible<PaginaModal>();
}

// Gives an empty string while no modal is open, so QTRY_COMPARE can poll it before the page has
// appeared.
QString tituloModal() {
    auto* m = modalAbierta();
    return m ? m->barra()->etiquetaTitulo()->text() : QString();
}

// Null for a null root or an unknown name, so a negated call proves that a widget was not built at
// all. findChild also returns hidden widgets, so a non-null result says nothing about visibility.
template <class T> T* hijo(QWidget* raiz, const char* nombre) {
    return raiz ? raiz->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
}

// Los selectores de fecha y hora contestan lo que la prueba diga y anotan con qué abrieron.
struct SelectoresFalsos {
    // An empty optional plays the user dismissing the picker. Both answers start empty, so a test
    // that needs a date or an hour sets it before the picker opens.
    std::optional<QDate> fecha;
    std::optional<QTime> hora;
    QDate fechaInicial;
    QTime horaInicial;
    // Counts dates and hours together: reprogramming opens one of each and leaves 2 here.
    int abiertos = 0;
    // Replaces the shared pickers with coroutines that finish without showing anything. They
    // capture this and read the answers when called, so a test may change fecha or hora after
    // installing, but the object must outlive every use of the pickers.
    void instalar() {
        SelectoresTarea::actuales().fecha = [this](QWidget*, QString, QDate, QDate inicial,
                                                   QDate) -> QCoro::Task<std::optional<QDate>> {
            ++abiertos;
            fechaInicial = inicial;
            co_return fecha;
        };
        SelectoresTarea::actuales().hora = [this](QWidget*, QString,
                                                  QTime inicial) -> QCoro::Task<std::optional<QTime>> {
            ++abiertos;
            horaInicial = inicial;
            co_return hora;
        };
    }
};

} // namespace

// El formulario, el detalle y el editor de series, con el controlador de tareas registrado.
class PruebaTareasFormularios : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Parent of the forms built by formulario. It is released last in cleanup, after modals and
    // backend.
    std::unique_ptr<QMainWindow> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    // The pickers found before the test, put back by cleanup because SelectoresTarea::actuales()
    // is shared by the whole process.
    SelectoresTarea previos_;
    SelectoresFalsos selectores_;

    // Registers the controller the first time a test asks for it and returns the same one
    // afterwards. hayRed is set to true on every call, so a test that wants it offline must change
    // it after its last call to ctrl().
    CrmTareasController& ctrl() {
        if (!registrado<CrmTareasController>())
            Registro::instancia().poner(std::make_unique<CrmTareasController>(false));
        auto& c = buscar<CrmTareasController>();
        c.hayRed = [] { return true; };
        return c;
    }

    // Builds the form straight in the test window, without its modal page, so alTerminar stays
    // free for the test to observe. The test owns the pointer and deletes it before cleanup. The
    // controller is registered first, and the device position is a fixed pair, so no real location
    // service is asked.
    FormularioTareaCrm* formulario(OpcionesFormularioTareaCrm o = {},
                                   QList<UsuarioAsignableTarea> usuarios = {},
                                   QList<CrmServicio> hojas = {}) {
        ctrl();
        auto* f = new FormularioTareaCrm(usuarios, hojas, std::move(o), ventana_.get());
        f->posicionDispositivo = []() -> QCoro::Task<std::optional<std::pair<double, double>>> {
            co_return std::make_pair(20.5, -100.25);
        };
        f->show();
        return f;
    }

    // Lo que la página abierta marca al cerrarse: vive más que la prueba que la abrió.
    std::shared_ptr<bool> cerrada_;

    // Opens the detail through its public entry point and returns once the body has finished
    // loading. That coroutine does not end until the page closes, so it is launched without
    // waiting, and cerrada_ turns true when it resumes; tests read that flag to know the page is
    // gone.
    DetalleTareaCuerpo* abrirDetalle(const CrmTarea& t, bool& cerrado) {
        ctrl();
        cerrado = false;
        auto marca = std::make_shared<bool>(false);
        cerrada_ = marca;
        // The lambda has no captures on purpose: a coroutine copies its parameters into its own
        // frame, while captures would die with the temporary lambda at the end of this statement,
        // long before the page closes.
        lanzar(
            [](CrmTarea t, std::shared_ptr<bool> c) -> QCoro::Task<> {
                co_await mostrarDetalleTareaCrm(t);
                *c = true;
            }(t, marca),
            QStringLiteral("prueba"));
        DetalleTareaCuerpo* d = nullptr;
        // QTRY_VERIFY leaves the function with a bare return when it fails, which does not compile
        // in a method that returns a pointer, hence the void lambda around it. The search is
        // repeated on each attempt because the body may not exist yet on the first.
        [&] { QTRY_VERIFY((d = primeroVisible<DetalleTareaCuerpo>()) && !d->cargando()); }();
        return d;
    }

private Q_SLOTS:
    // Runs before every test and before every data row, so counters and recorded requests start
    // from zero each time.
    void init() {
        prefs_ = montarBackend();
        ventana_ = abrirVentanaPrueba(900, 700);
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        // Session user 7, "ana", is the assignee the tests expect when the form is given no other
        // one.
        prefs_->ponerEntero(QStringLiteral("usuario_id"), 7);
        prefs_->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("ana"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiCrmService>();
        // Default answers for the calls that most tests trigger in passing. A test that registers
        // the same method and path again replaces them, as the 500 and delayed cases do.
        backend_->responder("POST", "/crm/tareas/reconciliar", 200, Json::object());
        backend_->responder("GET", "/crm/tareas", 200, Json{{"items", Json::array()}});
        backend_->responder("POST", "/crm/tareas", 200, tareaJsonUi(90));
        // The order matters: save the current pickers, clear the answers left by the previous
        // test, then install. Installing binds the lambdas to the member itself, so it has to come
        // after the assignment and not be done on the temporary.
        previos_ = SelectoresTarea::actuales();
        selectores_ = SelectoresFalsos{};
        selectores_.instalar();
    }
    // Closes the pages first and then waits for their coroutine to resume, because it still uses
    // the registry and backend that are dismantled right after. The window goes last, once nothing
    // inside it is waiting.
    void cleanup() {
        SelectoresTarea::actuales() = previos_;
        // Modals can be stacked, so it closes one at a time until none is visible. The empty
        // std::any stands for closing without a result.
        while (auto* m = modalAbierta())
            m->cerrarCon(std::any());
        if (cerrada_) QTRY_VERIFY(*cerrada_);
        cerrada_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
        ventana_.reset();
    }

    // Opens the form the way a work sheet does, with the sheet id and title in the options, and
    // follows it through its modal page up to the body it sends.
    void desdeUnaHojaTituloYHojaVienenPuestos() {
        ctrl();
        Registro::instancia().crear<ApiUsuariosService>();
        // The session user comes back inactive and the other one has spaces around the full name:
        // the two cases the assignee list must cope with.
        backend_->responder(
            "GET", "/usuarios", 200,
            Json::array({Json{{"idUsuario", 7}, {"usuario", "ana"}, {"activo", "N"}},
                         Json{{"idUsuario", 8}, {"usuario", "beto"}, {"nombreCompleto", " Beto Ruiz "}}}));
        backend_->responder(
            "GET", "/crm/servicios", 200,
            Json::array({Json{{"idServicio", 41}, {"titulo", "Vieja"}, {"estado", "CERRADA"}},
                         Json{{"idServicio", 42}, {"titulo", "Revisión"}, {"tipo", "SERVICIOS"}}}));
        OpcionesFormularioTareaCrm o;
        o.idServicio = 42;
        o.tituloServicio = QStringLiteral("Revisión");
        auto cerrado = std::make_shared<bool>(false);
        cerrada_ = cerrado;
        // The options travel by value and the flag by shared pointer, because the coroutine
        // outlives this statement and, if a check fails, also the test body.
        lanzar(
            [](QWidget* v, OpcionesFormularioTareaCrm o, std::shared_ptr<bool> c) -> QCoro::Task<> {
                co_await mostrarFormularioTareaCrm(v, o);
                *c = true;
            }(ventana_.get(), o, cerrado),
            QStringLiteral("prueba"));
        FormularioTareaCrm* f = nullptr;
        QTRY_VERIFY((f = primeroVisible<FormularioTareaCrm>()));
        QCOMPARE(tituloModal(), QStringLiteral("Tarea de hoja"));
        QCOMPARE(hijo<QLineEdit>(f, "tituloCtrl")->text(), QStringLiteral(u"Seguimiento: Revisión"));
        auto* hoja = hijo<QComboBox>(f, "hojaTrabajo");
        // Sheet 41 is closed and 42 is open; the list must end with two entries and with 42
        // selected.
        QCOMPARE(hoja->count(), 2);
        QCOMPARE(hoja->currentText(), QStringLiteral(u"#42 · Revisión"));
        auto* asignar = hijo<QComboBox>(f, "asignarA");
        // "ana" is still selectable and selected although the backend marks her inactive, because
        // she is the session user. "Beto Ruiz" takes position 1 with the outer spaces trimmed.
        QCOMPARE(asignar->count(), 2);
        QCOMPARE(asignar->itemText(1), QStringLiteral("Beto Ruiz"));
        QCOMPARE(asignar->currentText(), QStringLiteral("ana"));
        // A real click on the button, not a call to guardar(), so the path from the button to the
        // closing of the page is covered too.
        QTest::mouseClick(f->botonGuardar, Qt::LeftButton);
        QTRY_VERIFY(*cerrado);
        const Json j = backend_->peticiones("POST", "/crm/tareas").first().json();
        QCOMPARE(json::leerEntero(j, "idServicio"), 42);
        QCOMPARE(json::leerEntero(j, "idUsuarioAsignado"), 7);
        // Nobody chose an hour: 10:00 is the time of the fake clock.
        QCOMPARE(json::leerTexto(j, "horaRecordatorio"), QStringLiteral("10:00"));
    }

    // The clock moves to 31 January at 23:40, so tomorrow must change the month as well: the
    // request carries 2027-02-01, not day 32 or the same day.
    void mananaEsElDiaSiguiente() {
        reloj_->fijar(QDateTime(QDate(2027, 1, 31), QTime(23, 40)));
        auto* f = formulario();
        // With no assignable users given, the form shows this label where it would otherwise offer
        // the list.
        QCOMPARE(hijo<QLabel>(f, "asignadaATi")->text(), QStringLiteral(u"La tarea quedará asignada a ti."));
        hijo<QLineEdit>(f, "tituloCtrl")->setText(QStringLiteral("  Llamar  "));
        f->cambiarModo(FormularioTareaCrm::manana);
        esperar(f->guardar());
        const Json j = backend_->peticiones("POST", "/crm/tareas").first().json();
        QCOMPARE(json::leerTexto(j, "fechaProgramada"), QStringLiteral("2027-02-01"));
        QCOMPARE(json::leerTexto(j, "titulo"), QStringLiteral("Llamar"));
        QCOMPARE(json::leerEntero(j, "idUsuarioAsignado"), 7);
        // at() needs the key to exist, so a task without a sheet has to send an explicit null and
        // not leave the field out.
        QVERIFY(j.at("idServicio").is_null());
        delete f;
    }

    // Zero, nothing and letters are three ways of not giving a count of at least 1, and all three
    // must end in the same message.
    void lasRepeticionesPidenUnNumero_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << QStringLiteral("0");
        QTest::newRow("vacío") << QString();
        QTest::newRow("letras") << QStringLiteral("ocho");
    }
    // Title and mode are filled in first so that the count is the one thing left to complain
    // about. A rejected form must send nothing and must leave the saving state, or the second
    // attempt below would be ignored.
    void lasRepeticionesPidenUnNumero() {
        QFETCH(QString, texto);
        auto* f = formulario();
        hijo<QLineEdit>(f, "tituloCtrl")->setText(QStringLiteral("Ronda"));
        f->cambiarModo(FormularioTareaCrm::repetir);
        f->cambiarLimite(FormularioTareaCrm::nVeces);
        hijo<QLineEdit>(f, "repeticionesCtrl")->setText(texto);
        esperar(f->guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Indica cuántas veces se repite (mín. 1)"));
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas/series"), 0);
        QVERIFY(!f->guardando());
        // Sin días tampoco.
        hijo<QPushButton>(f, "dia2")->click();
        // 15 December 2026 is a Tuesday, day 2 of the week, and the form starts with today's day
        // checked. One click therefore unchecks it and leaves the set of days empty.
        QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("dia2"))->isChecked());
        esperar(f->guardar());
        // The count field still holds the bad text, yet the message is about the days: the days
        // are checked before the count.
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Elige al menos un día para repetir"));
        delete f;
    }

    // The 200 ms delay keeps the first request in flight while the second click and the direct
    // call arrive. Both must be dropped by the saving state, leaving one POST and one alTerminar.
    void dosToquesMandanUnaSolaTarea() {
        backend_->responder("POST", "/crm/tareas",
                            RespuestaFalsa::json(200, tareaJsonUi(90)).conRetraso(200));
        auto* f = formulario();
        hijo<QLineEdit>(f, "tituloCtrl")->setText(QStringLiteral("Llamar"));
        int cerrado = 0;
        f->alTerminar = [&cerrado] { ++cerrado; };
        QTest::mouseClick(f->botonGuardar, Qt::LeftButton);
        QTest::mouseClick(f->botonGuardar, Qt::LeftButton);
        esperar(f->guardar());
        // Waits for the callback because the direct guardar() may return at once, with the first
        // save still pending.
        QTRY_COMPARE(cerrado, 1);
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas"), 1);
        delete f;
    }

    // After a 500 the user must be able to try again: the form does not finish, the saving state
    // is released, the button is enabled and the typed title is still there.
    void unFalloDejaElFormularioAbierto() {
        backend_->responder("POST", "/crm/tareas", 500, Json{{"mensaje", "caído"}});
        auto* f = formulario();
        hijo<QLineEdit>(f, "tituloCtrl")->setText(QStringLiteral("Llamar"));
        bool cerrado = false;
        f->alTerminar = [&cerrado] { cerrado = true; };
        esperar(f->guardar());
        QVERIFY(!cerrado);
        QVERIFY(!f->guardando());
        QVERIFY(f->botonGuardar->isEnabled());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Tarea"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        QCOMPARE(hijo<QLineEdit>(f, "tituloCtrl")->text(), QStringLiteral("Llamar"));
        delete f;
    }

    // A null QTime in the expected column means the text is rejected. The hour may have one digit
    // and seconds are dropped, so " 08:30:00" gives 8:30, but minutes need two digits: "7:5" is
    // refused, and so is "25:70".
    void laHoraGuardada_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("7:05") << QStringLiteral("7:05") << QTime(7, 5);
        QTest::newRow("con segundos") << QStringLiteral(" 08:30:00") << QTime(8, 30);
        QTest::newRow("25:70") << QStringLiteral("25:70") << QTime();
        QTest::newRow("7:5") << QStringLiteral("7:5") << QTime();
        QTest::newRow("vacía") << QString() << QTime();
    }
    // parseHora_ returns an optional; value_or turns the rejection into a null QTime so one
    // comparison serves both outcomes.
    void laHoraGuardada() {
        QFETCH(QString, texto);
        QFETCH(QTime, hora);
        QCOMPARE(FormularioTareaCrm::parseHora_(texto).value_or(QTime()), hora);
    }

    // Checks what editing must change and what it must keep. Switching the location off has to
    // clear it on the server, while the assignee, user 9, must not be replaced by the session
    // user.
    void editarQuitaLaUbicacionYNoRepite() {
        backend_->responder("PUT", "/crm/tareas/5", 200, tareaJsonUi(5));
        CrmTarea t = CrmTarea::fromJson(tareaJsonUi(5));
        t.horaRecordatorio = QStringLiteral("7:05");
        t.latitud = 19.5;
        t.longitud = -99.25;
        t.idUsuarioAsignado = 9;
        OpcionesFormularioTareaCrm o;
        o.editar = t;
        auto* f = formulario(o);
        // The repeat option is not built at all when editing, since an existing task cannot be
        // turned into a series from here.
        QVERIFY(!hijo<QPushButton>(f, "modo2"));
        // The task is for today, but editing opens in specific-date mode and keeps the stored
        // date.
        QCOMPARE(f->modo(), int(FormularioTareaCrm::fecha));
        QCOMPARE(f->fechaElegida(), QDate(2026, 12, 15));
        QCOMPARE(hijo<QLabel>(f, "horaTareaValor")->text(), QStringLiteral("7:05 a. m."));
        QVERIFY(f->ubicacionEncendida());
        QCOMPARE(f->textoLugar(), QStringLiteral("19.50000, -99.25000"));
        // No map is involved: turning the switch off is enough to drop the coordinates before
        // saving.
        esperar(f->activarUbicacion(false));
        esperar(f->guardar());
        const Json j = backend_->peticiones("PUT", "/crm/tareas/5").first().json();
        // An explicit null tells the backend to erase the coordinate; leaving the key out would
        // not pass, because at() requires it.
        QVERIFY(j.at("latitud").is_null());
        QCOMPARE(json::leerTexto(j, "direccionTexto"), QString());
        QCOMPARE(json::leerEntero(j, "idUsuarioAsignado"), 9);
        // The stored "7:05" is sent back padded to two digits.
        QCOMPARE(json::leerTexto(j, "horaRecordatorio"), QStringLiteral("07:05"));
        delete f;
    }

    // With no place chosen yet, switching on takes the position given by posicionDispositivo, here
    // 20.5 and -100.25, and shows it with five decimals.
    void encenderLaUbicacionUsaLaDelEquipo() {
        auto* f = formulario();
        esperar(f->activarUbicacion(true));
        QCOMPARE(f->textoLugar(), QStringLiteral(u"Mi ubicación · 20.50000, -100.25000"));
        QCOMPARE(hijo<QLabel>(f, "subtituloUbicacion")->text(),
                 QStringLiteral(u"Activo — usa Quitar en el mapa para desactivar"));
        delete f;
    }

    // The task was scheduled for 2 November and today is 15 December. The picker must open on
    // today, since it would otherwise start on a day already gone.
    void laFechaEspecificaEmpiezaHoySiQuedoAtras() {
        CrmTarea t = CrmTarea::fromJson(tareaJsonUi(5));
        t.fechaProgramada = QDateTime(QDate(2026, 11, 2), QTime(0, 0));
        OpcionesFormularioTareaCrm o;
        o.editar = t;
        auto* f = formulario(o);
        selectores_.fecha = QDate(2026, 12, 20);
        esperar(f->elegirFechaEspecifica());
        QCOMPARE(selectores_.fechaInicial, QDate(2026, 12, 15));
        QCOMPARE(hijo<QLabel>(f, "fechaProgramadaValor")->text(), QStringLiteral("2026-12-20"));
        delete f;
    }

    // The detail reads the hour more leniently than the form's parseHora_: it falls back or clamps
    // and does not reject. Empty becomes 8:00, "9" becomes 9:00, " 9:5 " becomes 9:05, and "25:70"
    // is cut to 23:59, hour and minute each at its own limit.
    void laHoraDelDetalle_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("vacía") << QString() << QTime(8, 0);
        QTest::newRow("25:70") << QStringLiteral("25:70") << QTime(23, 59);
        QTest::newRow("solo hora") << QStringLiteral("9") << QTime(9, 0);
        QTest::newRow("9:5") << QStringLiteral(" 9:5 ") << QTime(9, 5);
    }
    void laHoraDelDetalle() {
        QFETCH(QString, texto);
        QFETCH(QTime, hora);
        CrmTarea t;
        t.horaRecordatorio = texto;
        QCOMPARE(DetalleTareaCuerpo::horaDesdeTarea_(t), hora);
    }

    // Follows the whole path of completing a task: question, PATCH, closing of the page and
    // reloading of the list.
    void liquidarDesdeElDetalleCierraYRecarga() {
        backend_->responder("GET", "/crm/tareas/5", 200, tareaJsonUi(5));
        backend_->responder("PATCH", "/crm/tareas/5/completar", 200, tareaJsonUi(5, "COMPLETADA"));
        bool cerrado = false;
        auto* d = abrirDetalle(CrmTarea::fromJson(tareaJsonUi(5)), cerrado);
        QCOMPARE(tituloModal(), QStringLiteral("Revisar DVR"));
        // isVisibleTo(d) asks about visibility inside the detail, so the result does not depend on
        // how the modal around it is being shown.
        QVERIFY(hijo<QWidget>(d, "accionesTarea")->isVisibleTo(d));
        QString pregunta;
        // Stands in for the confirmation dialog: it records the three texts and accepts. It must
        // be installed before the click, and pregunta has to live until the page has closed.
        d->confirmar = [&pregunta](QString titulo, QString mensaje, QString boton) -> QCoro::Task<bool> {
            pregunta = titulo + u'|' + mensaje + u'|' + boton;
            co_return true;
        };
        hijo<QPushButton>(d, "liquidar")->click();
        // The click returns before the request is answered, so the checks below wait for the page
        // to finish closing.
        QTRY_VERIFY(*cerrada_);
        QCOMPARE(pregunta,
                 QStringLiteral(u"Liquidar tarea|¿Marcar \"Revisar DVR\" como liquidada?|Liquidar"));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/5/completar"), 1);
        // Una recarga tras liquidar y otra al cerrar.
        QCOMPARE(backend_->cuantas("GET", "/crm/tareas"), 2);
    }

    // The list still holds the task as pending and the backend answers that it is completed. The
    // detail must go by the fetched version: no actions, no way to change the date, and the hour
    // 09:30 instead of the list's 08:00.
    void unaTareaLiquidadaNoOfreceAcciones() {
        Json j = tareaJsonUi(5, "COMPLETADA");
        j["horaRecordatorio"] = "09:30";
        // A latitude without a longitude is not a place, so the button that opens the map must not
        // exist.
        j["latitud"] = 19.4;
        j["notas"] = Json::array(
            {Json{{"texto", "Listo"}, {"nombreUsuario", "Ana"}, {"creadoEn", "2025-03-05T14:30:00"}}});
        backend_->responder("GET", "/crm/tareas/5", 200, j);
        bool cerrado = false;
        auto* d = abrirDetalle(CrmTarea::fromJson(tareaJsonUi(5)), cerrado);
        QVERIFY(!hijo<QWidget>(d, "accionesTarea")->isVisibleTo(d));
        QVERIFY(!hijo<QWidget>(d, "programadaTareaCambiar"));
        QCOMPARE(hijo<QLabel>(d, "programadaTareaTitulo")->text(),
                 QStringLiteral(u"Programada: 15/12/2026 · 9:30 a. m."));
        QVERIFY(!hijo<QPushButton>(d, "abrirMaps"));
        auto* notas = hijo<QListView>(d, "notasTarea");
        QCOMPARE(notas->model()->rowCount(), 1);
        // The footer joins author and date; the T of the stored date becomes a space and
        // milliseconds are added, so 14:30:00 reads 14:30:00.000.
        QCOMPARE(DelegadoNotaTarea::pie(CrmTarea::fromJson(j).notas.first()),
                 QStringLiteral(u"Ana · 2025-03-05 14:30:00.000"));
        modalAbierta()->cerrarCon(std::any());
        QTRY_VERIFY(*cerrada_);
    }

    // When the detail cannot be fetched, the task passed in from the list is shown together with
    // the error, and writing a note still behaves: blank text is not sent, and a failed note stays
    // in the field.
    void sinRedSeVeLaTareaDeLaListaYLaNotaFalla() {
        backend_->cortar("GET", "/crm/tareas/5");
        backend_->cortar("POST", "/crm/tareas/5/notas");
        bool cerrado = false;
        CrmTarea t = CrmTarea::fromJson(tareaJsonUi(5));
        t.nombreAsignado = QStringLiteral("Beto");
        auto* d = abrirDetalle(t, cerrado);
        QVERIFY(!d->textoError().isEmpty());
        QCOMPARE(hijo<QLabel>(d, "errorTarea")->text(), d->textoError());
        QCOMPARE(hijo<QLabel>(d, "asignadoTarea")->text(), QStringLiteral("Asignado: Beto"));
        auto* campo = hijo<QPlainTextEdit>(d, "agregarNota");
        campo->setPlainText(QStringLiteral("   "));
        esperar(d->enviarNota());
        // Three spaces count as empty, so the backend sees no request at all.
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas/5/notas"), 0);
        campo->setPlainText(QStringLiteral("Llegué"));
        esperar(d->enviarNota());
        // The cut connection still records the attempt, which is how this tells a failed send from
        // one that was never made.
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas/5/notas"), 1);
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Nota"));
        QCOMPARE(campo->toPlainText(), QStringLiteral("Llegué"));
    }

    // The fetched task has sheet 42 and the one from the list has none, so seeing the title first
    // proves that the fetched version is on screen.
    void desvincularMandaNuloYLoDice() {
        Json con = tareaJsonUi(5);
        con["idServicio"] = 42;
        con["tituloServicio"] = "Revisión";
        backend_->responder("GET", "/crm/tareas/5", 200, con);
        backend_->responder("GET", "/crm/servicios", 200,
                            Json::array({Json{{"idServicio", 42}, {"estado", "CERRADA"}}}));
        backend_->responder("PATCH", "/crm/tareas/5/vincular-servicio", 200, tareaJsonUi(5));
        bool cerrado = false;
        auto* d = abrirDetalle(CrmTarea::fromJson(tareaJsonUi(5)), cerrado);
        QCOMPARE(hijo<QLabel>(d, "tituloHojaVinculada")->text(), QStringLiteral(u"Revisión"));
        QList<CrmServicio> ofrecidas;
        // The chooser answers 0, which means no sheet. It differs from an empty optional and has
        // to reach the backend as null, not as the number 0.
        d->elegirHoja = [&ofrecidas](QList<CrmServicio> hojas) -> QCoro::Task<std::optional<qint64>> {
            ofrecidas = hojas;
            co_return qint64(0);
        };
        esperar(d->vincularHoja());
        // Solo había cerradas: se ofrecen todas.
        QCOMPARE(ofrecidas.size(), 1);
        QVERIFY(backend_->peticiones("PATCH", "/crm/tareas/5/vincular-servicio")
                    .first()
                    .json()
                    .at("idServicio")
                    .is_null());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Desvinculada"));
        // GET for this task would still answer with the sheet, so the view can only lose it by
        // taking the task returned by the PATCH.
        QTRY_VERIFY(hijo<QLabel>(d, "sinHojaVinculada"));
        QCOMPARE(hijo<QPushButton>(d, "vincularHoja")->text(), QStringLiteral("Vincular hoja"));
    }

    // Both pickers are needed before anything is sent: a date was chosen, the hour was dismissed,
    // and so there is no PATCH and the page stays open.
    void reprogramarSinHoraNoManda() {
        backend_->responder("GET", "/crm/tareas/5", 200, tareaJsonUi(5));
        bool cerrado = false;
        auto* d = abrirDetalle(CrmTarea::fromJson(tareaJsonUi(5)), cerrado);
        selectores_.fecha = QDate(2026, 12, 18);
        selectores_.hora = std::nullopt;
        esperar(d->reprogramarFechaHora());
        QCOMPARE(selectores_.abiertos, 2);
        // The hour picker starts from the task's own 08:00, not from the clock's 10:00.
        QCOMPARE(selectores_.horaInicial, QTime(8, 0));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/5/posponer"), 0);
        QVERIFY(!*cerrada_);
    }

    // Covers how the editor fills gaps in a raw series. modo is 0 without a known limit, 1 for
    // N_VECES and 2 for HASTA_FECHA; the count defaults to 8.
    void laSerieSeLeeDeSuMapa_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("veces");
        QTest::addColumn<QDate>("fin");
        // Default end date: 30 days after the fixed 15 December 2026. A missing date and one
        // written with slashes both fall back to it.
        const QDate en30 = QDate(2027, 1, 14);
        QTest::newRow("comas y punto y coma")
            << R"({"idSerie":3,"diasSemana":"1, 3;5","horaRecordatorio":"9:15","tipoLimite":"N_VECES"})"
            << QList<int>{1, 3, 5} << QTime(9, 15) << 1 << QStringLiteral("8") << en30;
        // None of 0, 8 and x is a day from 1 to 7, so the set would be empty and today's Tuesday,
        // 2, takes its place. The end date is kept even though it is already past.
        QTest::newRow("días fuera de rango")
            << R"({"idSerie":3,"diasSemana":"0,8,x","tipoLimite":"HASTA_FECHA","fechaFin":"2025-07-04"})"
            << QList<int>{2} << QTime(8, 0) << 2 << QStringLiteral("8") << QDate(2025, 7, 4);
        // Here "7:5" falls back to 8:00, unlike the detail, which accepts single-digit minutes. An
        // id given as text and an unknown limit type do not stop the rest from being read.
        QTest::newRow("hora sin dos dígitos")
            << R"({"idSerie":"3","diasSemana":"6","horaRecordatorio":"7:5","tipoLimite":"otro","maxRepeticiones":4,"fechaFin":"2025/07/04"})"
            << QList<int>{6} << QTime(8, 0) << 0 << QStringLiteral("4") << en30;
        // Two-digit minutes make the text readable, and then both parts are clamped: 25 to 23 and
        // 70 to 59.
        QTest::newRow("hora fuera del día")
            << R"({"idSerie":3,"diasSemana":"7","horaRecordatorio":"25:70"})" << QList<int>{7}
            << QTime(23, 59) << 0 << QStringLiteral("8") << en30;
    }
    // The form lives on the stack with no parent or page, since reading the map is all that is
    // tested.
    void laSerieSeLeeDeSuMapa() {
        QFETCH(QString, json);
        QFETCH(QList<int>, dias);
        QFETCH(QTime, hora);
        QFETCH(int, modo);
        QFETCH(QString, veces);
        QFETCH(QDate, fin);
        FormularioEditarSerie f(ctrl(), Json::parse(json.toStdString()));
        // The days are copied and sorted so that the comparison does not depend on the order in
        // which the form keeps them.
        QList<int> leidos(f.dias().begin(), f.dias().end());
        std::sort(leidos.begin(), leidos.end());
        QCOMPARE(leidos, dias);
        QCOMPARE(f.hora(), hora);
        QCOMPARE(f.modo(), modo);
        QCOMPARE(hijo<QLineEdit>(&f, "cantidadVeces")->text(), veces);
        QCOMPARE(f.fechaFin(), fin);
    }

    // Takes one series through a rejected save and a failed one. The series begins with an end
    // date so that changing the limit type can show that the old value is not dragged along.
    void guardarLaSerie() {
        auto& c = ctrl();
        UsuarioAdmin u;
        u.idUsuario = 8;
        u.usuario = QStringLiteral("beto");
        c.empleados = QList<UsuarioAdmin>{u};
        backend_->responder("PUT", "/crm/tareas/series/3", 500, Json{{"mensaje", "caído"}});
        FormularioEditarSerie f(
            c, Json::parse(R"({"idSerie":3,"titulo":"Ronda","diasSemana":"1","horaRecordatorio":"9:15",
                                                  "tipoLimite":"FECHA","fechaFin":"2027-02-01","idUsuarioAsignado":12})"));
        auto* asignado = hijo<QComboBox>(&f, "asignadoSerie");
        // User 12 is not among the loaded employees, where beto is alone. The editor adds an entry
        // for that id, so saving does not silently reassign the series.
        QCOMPARE(asignado->currentText(), QStringLiteral("Usuario #12"));
        QCOMPARE(asignado->count(), 3);
        bool cerrado = false;
        f.cerrar = [&cerrado] { cerrado = true; };
        f.cambiarModo(FormularioEditarSerie::nVeces);
        hijo<QLineEdit>(&f, "cantidadVeces")->setText(QStringLiteral("0"));
        // The zero count is refused before any request, so the first PUT found below belongs to
        // the second save.
        esperar(f.guardar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Indica cuántas veces se repite (mín. 1)"));
        f.cambiarModo(FormularioEditarSerie::indefinido);
        esperar(f.guardar());
        const Json j = backend_->peticiones("PUT", "/crm/tareas/series/3").first().json();
        QCOMPARE(json::leerTexto(j, "tipoLimite"), QStringLiteral("INDEFINIDO"));
        // An unlimited series must not carry limits: neither the end date it arrived with nor the
        // 0 left in the count field may be sent.
        QVERIFY(!j.contains("fechaFin"));
        QVERIFY(!j.contains("maxRepeticiones"));
        QCOMPARE(json::leerTexto(j, "horaRecordatorio"), QStringLiteral("09:15"));
        QCOMPARE(json::leerEntero(j, "idUsuarioAsignado"), 12);
        // El controlador avisó del fallo; el formulario se cierra igual.
        QCOMPARE(tituloDelAviso(), QStringLiteral("Serie"));
        QVERIFY(cerrado);
    }

    // An id of 0 is ignored in silence, while a missing permission is explained in the banner. The
    // first call runs as administrator, so its silence can be due to the id alone.
    void elEditorNoAbreSinIdNiPermiso() {
        auto& c = ctrl();
        esperar(mostrarEditarSerieCrm(ventana_.get(), c, Json{{"idSerie", 0}}));
        QVERIFY(!modalAbierta());
        QVERIFY(tituloDelAviso().isEmpty());
        // Being able to see the task list does not include editing series.
        buscar<CapacidadesService>().capacidades = capacidadesCon({QStringLiteral("pag.tareas.lista")});
        esperar(mostrarEditarSerieCrm(ventana_.get(), c, Json{{"idSerie", 3}}));
        QVERIFY(!modalAbierta());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No tienes permiso para editar series"));
    }
};

// La pantalla "/crm-tareas" y lo que la abre.
class PruebaTareasPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Holds a reference to the stacked widget that the window owns, which is why cleanup releases
    // it before ventana_.
    std::unique_ptr<Navegador> nav_;
    // What "/" had attached before the test; the route table is shared, so cleanup has to return
    // it.
    AppPages::Adjunto previo_;

    // True if any recorded list request carried the parameter. It looks at all of them because
    // loads from different tabs may reach the server out of order.
    bool algunaPidio(const char* miembro) const {
        const auto p = backend_->peticiones("GET", "/crm/tareas");
        return std::any_of(p.cbegin(), p.cend(), [&](const PeticionRecibida& r) {
            return r.tieneParametro(QString::fromLatin1(miembro));
        });
    }

    // Goes through the real route, which also leaves the controller registered. Returns null if
    // navigation is refused; otherwise it polls, as the screen may be placed in the stack later.
    // The void lambda is needed for the same reason as in abrirDetalle.
    CrmTareasPantalla* abrirPantalla() {
        if (!nav_->irA(QStringLiteral("/crm-tareas"))) return nullptr;
        CrmTareasPantalla* p = nullptr;
        [&] { QTRY_VERIFY((p = dynamic_cast<CrmTareasPantalla*>(nav_->pantallaActual()))); }();
        return p;
    }

private Q_SLOTS:
    // Leaves the controller out: navigation registers it, and the test that builds the screen by
    // hand must do it itself. The two canned tasks, one pending and one completed, are what the
    // list shows unless a test replaces them.
    void init() {
        montarBackend();
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiCrmService>();
        backend_->responder("POST", "/crm/tareas/reconciliar", 200, Json::object());
        backend_->responder(
            "GET", "/crm/tareas", 200,
            Json{{"items", Json::array({tareaJsonUi(1), tareaJsonUi(2, "COMPLETADA", "Cableado")})}});
        ventana_ = abrirVentanaPrueba(1280, 800);
        // A plain label replaces the home screen, so starting at "/" does not load anything
        // unrelated to tasks.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        // The hook can still be called while cleanup is running, after nav_ has been released, so
        // it checks the pointer first.
        GanchosSesion::actuales().rutaActual = [this] { return nav_ ? nav_->nombreActual() : QString(); };
    }
    // Modals and the banner go first, then the navigator, then the window that owns its stack. The
    // route and the hook are restored before the backend is dismantled.
    void cleanup() {
        while (auto* m = modalAbierta())
            m->cerrarCon(std::any());
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        GanchosSesion::actuales().rutaActual = {};
        desmontarBackend();
    }

    // Calls the text and colour functions directly, with no screen, changing the same task step by
    // step.
    void lasTarjetasDicenLoQueTienen() {
        CrmTarea t = CrmTarea::fromJson(tareaJsonUi(1));
        t.fechaProgramada = QDateTime(QDate(2025, 3, 5), QTime(0, 0));
        t.idServicio = 42;
        t.idAgenda = 3;
        t.nombreAsignado = QStringLiteral("Ana");
        // A task with an appointment, a sheet and an assignee shows everything: both chips, and
        // one subtitle line for each piece of data, closed by the hint.
        TextosTarjetaTarea x = textosTarjetaTarea(t);
        QVERIFY(x.chipCita && x.chipHoja);
        QCOMPARE(x.subtitulo, (QStringList{"Ana", "Hoja #42", QStringLiteral(u"Prog: 5/3/2025 · 8:00 a. m."),
                                           "Toca para notas / reprogramar"}));
        t.idAgenda.reset();
        t.idServicio.reset();
        t.nombreAsignado.clear();
        // The hour is still 08:00, yet the line no longer shows it once appointment, sheet and
        // assignee are gone. Just below, 09:30 does appear under the same conditions, so 08:00 is
        // treated as an hour not worth showing.
        QCOMPARE(textosTarjetaTarea(t).subtitulo.value(0), QStringLiteral("Prog: 5/3/2025"));
        t.horaRecordatorio = QStringLiteral("09:30");
        t.latitud = 1;
        t.longitud = 2;
        // Both coordinates are set here, and that is what adds the pin line.
        QCOMPARE(textosTarjetaTarea(t).subtitulo,
                 (QStringList{QStringLiteral(u"Prog: 5/3/2025 · 9:30 a. m."), "Tiene pin OSM",
                              "Toca para notas / reprogramar"}));
        QCOMPARE(colorFondoTarjetaTarea(t), QColor::fromRgba(0xFFFFF3CD));
        t.estado = QStringLiteral("COMPLETADA");
        QCOMPARE(colorFondoTarjetaTarea(t), QColor::fromRgba(0xFFD4EDDA));
        QCOMPARE(colorBordeTarjetaTarea(t), QColor::fromRgba(0xFFA3D9A5));

        UsuarioAdmin u;
        u.idUsuario = 8;
        u.usuario = QStringLiteral("beto");
        // The day text mixes separators and spaces, and 0 is read as Sunday, whereas the series
        // editor discards it. With no title a generic one is used, and with no count of
        // repetitions done the limit reads 0 / 8.
        const TextosTarjetaSerie s = textosTarjetaSerie(
            Json::parse(
                R"({"idSerie":1,"diasSemana":"1; 3 ,0","tipoLimite":"N_VECES","maxRepeticiones":8,"idUsuarioAsignado":8,
                            "horaRecordatorio":"14:30"})"),
            {u});
        QCOMPARE(s.titulo, QStringLiteral("Serie recurrente"));
        QCOMPARE(s.subtitulo,
                 (QStringList{"Asignado: beto", QStringLiteral(u"Días: Lun, Mié, Dom"), "Hora: 2:30 p. m.",
                              QStringLiteral(u"Límite: Repeticiones: 0 / 8"), "Toca para editar"}));
        // With no employees the assignee falls back to its id. A missing hour drops its line
        // altogether, while missing days are stated as such.
        QCOMPARE(textosTarjetaSerie(Json{{"idUsuarioAsignado", 12}, {"tipoLimite", "FECHA"}}, {}).subtitulo,
                 (QStringList{"Asignado: Usuario #12", QStringLiteral(u"Días: Sin días"),
                              QStringLiteral(u"Límite: Hasta fecha"), "Toca para editar"}));
    }

    // Starts at the home card and ends inside the screen, checking on the way what a user who can
    // only list tasks gets, and then what changes when the team permission arrives.
    void laTarjetaDeInicioAbreLasTareas() {
        QString destino;
        for (const auto& t :
             HomePantalla::tarjetasPara(capacidadesCon({QStringLiteral("pag.tareas.lista")}), 0, 0))
            if (t.titulo == QStringLiteral("Tareas")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/crm-tareas"));
        // Must come before navigating: init left an administrator, who would not get the four-tab
        // bar.
        buscar<CapacidadesService>().capacidades = capacidadesCon({QStringLiteral("pag.tareas.lista")});
        HomeController::abrirRuta(destino);
        QTRY_VERIFY(dynamic_cast<CrmTareasPantalla*>(nav_->pantallaActual()));
        auto* p = static_cast<CrmTareasPantalla*>(nav_->pantallaActual());
        QTRY_COMPARE(p->modelo()->rowCount(), 2);
        // The object name carries the number of tabs, so it shows whether the bar was rebuilt for
        // the current permissions.
        QCOMPARE(p->pestanas()->objectName(), QStringLiteral("tareas-tabs-4"));
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("nuevaTarea"))->isVisible());
        QCOMPARE(p->modelo()->index(0).data(ModeloListaTareas::RolLlave).toString(),
                 QStringLiteral("tarea-card-1"));

        // Sin derecho a crear sigue el botón de liquidar de la tarjeta pendiente.
        const QRect r = p->lista()->visualRect(p->modelo()->index(0));
        // The card is painted by the delegate and has no child button, so the click goes to the
        // viewport, at the centre of the area the delegate computes for that row.
        QTest::mouseClick(p->lista()->viewport(), Qt::LeftButton, {},
                          DelegadoListaTareas::rectLiquidar(r).center());
        QTRY_COMPARE(tituloModal(), QStringLiteral("Liquidar tarea"));
        // Closing without a result leaves the task as it was.
        modalAbierta()->cerrarCon(std::any());

        // Con el equipo aparece la quinta pestaña, y su filtro solo en ella.
        buscar<CapacidadesService>().capacidades =
            capacidadesCon({QStringLiteral("pag.tareas.lista"), QStringLiteral("pag.tareas.equipo")});
        // Nothing is reopened: the visible screen has to react to the new capabilities by itself.
        QTRY_COMPARE(p->pestanas()->objectName(), QStringLiteral("tareas-tabs-5"));
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("filtroEquipo"))->isVisible());
        p->pestanas()->setCurrentIndex(4);
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("filtroEquipo"))->isVisible());
        // Selecting the fifth tab must also ask the backend for the team's tasks, not just show
        // the filter.
        QTRY_VERIFY(algunaPidio("equipo"));
    }

    // The heading "series-recurrentes" separates two blocks, so it appears only when both have
    // rows: 2 tasks and 3 series give 6 rows, 3 series alone give 3.
    void programadosJuntaTareasYSeries_data() {
        QTest::addColumn<int>("tareas");
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("llaves");
        QTest::newRow("dos y tres") << 2 << 3
                                    << QStringList{"tarea-card-1", "tarea-card-2", "series-recurrentes",
                                                   "serie-1",      "serie-2",      "serie-3"};
        QTest::newRow("solo series") << 0 << 3 << QStringList{"serie-1", "serie-2", "serie-3"};
        QTest::newRow("nada") << 0 << 0 << QStringList{};
    }
    void programadosJuntaTareasYSeries() {
        QFETCH(int, tareas);
        QFETCH(int, series);
        QFETCH(QStringList, llaves);
        Json items = Json::array();
        for (int i = 1; i <= tareas; ++i)
            items.push_back(tareaJsonUi(i));
        Json s = Json::array();
        for (int i = 1; i <= series; ++i)
            s.push_back(Json{{"idSerie", i}, {"titulo", "Ronda"}, {"diasSemana", "1"}});
        // Answers with data just when the request carries "programados" and with an empty list
        // otherwise, so rows loaded by another tab cannot make the test pass. The lists are
        // captured by copy because the server calls this later.
        backend_->responderCon("GET", "/crm/tareas", [items, s](const PeticionRecibida& p) {
            if (p.tieneParametro("programados"))
                return RespuestaFalsa::json(200, Json{{"items", items}, {"series", s}});
            return RespuestaFalsa::json(200, Json{{"items", Json::array()}});
        });
        auto* p = abrirPantalla();
        QVERIFY(p);
        p->pestanas()->setCurrentIndex(2);
        // First the tab must have changed and then the loading must end; checking the loading
        // alone could succeed before the new request has started.
        QTRY_COMPARE(buscar<CrmTareasController>().tab.value(), 2);
        QTRY_VERIFY(!buscar<CrmTareasController>().cargando.value());
        QStringList leidas;
        for (int i = 0; i < p->modelo()->rowCount(); ++i)
            leidas << p->modelo()->index(i).data(ModeloListaTareas::RolLlave).toString();
        QCOMPARE(leidas, llaves);
        // The empty message is specific to this tab and mentions the series too.
        if (llaves.isEmpty()) {
            QCOMPARE(p->findChild<QLabel*>(QStringLiteral("vacioTareasTexto"))->text(),
                     QStringLiteral("Sin tareas programadas ni series activas"));
            QVERIFY(p->findChild<QWidget*>(QStringLiteral("vacioTareas"))->isVisible());
        }
    }

    // The backend would answer normally with an empty list, so the error on screen can only come
    // from the connectivity check.
    void sinRedSeVeElErrorConReintentar() {
        backend_->responder("GET", "/crm/tareas", 200, Json{{"items", Json::array()}});
        auto& con = registrarConectividadFalsa();
        con.online = false;
        auto* p = abrirPantalla();
        QVERIFY(p);
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("errorTareas"))->isVisible());
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("errorTareasTexto"))->text(),
                 QStringLiteral(u"Sin internet. Las tareas necesitan conexión para cargarse."));
        // The network returns and the new answer is in place before the click, since retrying asks
        // straight away.
        con.online = true;
        backend_->responder("GET", "/crm/tareas", 200,
                            Json{{"items", Json::array({tareaJsonUi(1), tareaJsonUi(2)})}});
        p->findChild<QPushButton*>(QStringLiteral("reintentarTareas"))->click();
        QTRY_COMPARE(p->modelo()->rowCount(), 2);
    }

    // Builds the screen without navigating, so the controller has to be registered by hand first.
    // Access to the CRM module alone is not enough to see tasks.
    void sinPermisoSoloLoDice() {
        buscar<CapacidadesService>().capacidades = capacidadesCon({QStringLiteral("mod.crm")});
        Registro::instancia().poner(std::make_unique<CrmTareasController>(false));
        CrmTareasPantalla p(ventana_.get());
        p.show();
        QVERIFY(p.findChild<QWidget*>(QStringLiteral("sinPermisoTareas"))->isVisible());
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("sinPermisoTareas"))->text(),
                 QStringLiteral("No tienes permiso para ver tareas."));
        // The tab bar is not even built, while the new-task button exists but stays hidden.
        QVERIFY(!p.findChild<QTabBar*>());
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("nuevaTarea"))->isVisible());
    }

    // Changing the company must reload the tab being viewed, not the first one, and with the new
    // company in the header.
    void unCambioDeEmpresaRecargaLaPestana() {
        // init does not create these two services, so they are registered before the screen opens.
        Registro::instancia().crear<ApiEmpresaService>();
        Registro::instancia().crear<EmpresaContextoService>();
        auto* p = abrirPantalla();
        QVERIFY(p);
        p->pestanas()->setCurrentIndex(3);
        // La carga de la primera pestaña puede llegar al servidor después de esta (van por dos
        // conexiones): basta con que esta haya llegado.
        QTRY_VERIFY(algunaPidio("historial"));
        QTRY_VERIFY(!buscar<CrmTareasController>().cargando.value());
        // Forgets the requests of the initial loads once they have settled; what is recorded
        // afterwards comes from the company change.
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        // Read without polling: by the time cambiarEmpresa ends, the reload must already have
        // reached the backend.
        const auto pedidas = backend_->peticiones("GET", "/crm/tareas");
        QVERIFY(!pedidas.isEmpty());
        QVERIFY(pedidas.first().tieneParametro("historial"));
        QCOMPARE(pedidas.first().cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("5"));
    }
};

// Both classes declare Q_OBJECT inside a .cpp, so the .moc included at the end is what supplies
// their meta-object code; without it the slots could not be found and linking would fail.
NUVRA_PRUEBA(PruebaTareasFormularios)
NUVRA_PRUEBA(PruebaTareasPantalla)

#include "prueba_tareas_pantallas.moc"
