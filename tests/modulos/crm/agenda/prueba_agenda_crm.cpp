/*
 * Four QtTest classes exercise the CRM agenda from controller to screen: requests and stale
 * answers, saving without a connection, the appointment form, and the card, menu and navigation
 * around them. They share MontajeCliente, which supplies the fake server `backend_`, and the
 * global Registro through which services find each other. Each `init` therefore rebuilds backend,
 * clock and services, and each `cleanup` takes them down before the next test. A test normally
 * prepares role, connectivity or answers first and obtains the controller or screen afterwards,
 * because that is what starts the requests. Dialogs and forms are replaced by coroutines assigned
 * to the controller, so no test waits for a person.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_crm_outbox.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "core/platform/notificador_local.h"
#include "core/push/push_router.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/crm/agenda/crm_agenda_calendario.h"
#include "modulos/crm/agenda/crm_agenda_controller.h"
#include "modulos/crm/agenda/crm_agenda_form.h"
#include "modulos/crm/agenda/crm_agenda_pantalla.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"
#include "modulos/crm/services/crm_agenda_sync_helper.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_crm_service.h"
#include "services/api_empresa_service.h"
#include "services/api_sync_service.h"
#include "services/empresa_contexto_service.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds an appointment as the server would send it. It asks for no advance reminder (0 minutes
// and "N" for the day before), so tests differ only in id, time, state and title.
Json citaJsonAgenda(qint64 id, const QDateTime& inicio, const char* estado = "PENDIENTE", const char* titulo = "Visita") {
    return Json{{"idAgenda", id},
                {"titulo", titulo},
                {"estado", estado},
                {"fechaHoraInicio", wallClockIso(inicio)},
                {"recordarMinutosAntes", 0},
                {"avisarUnDiaAntes", "N"}};
}

// Builds the model directly, without going through JSON. `completada` is derived from `estado` so
// the two cannot disagree, and a `nullopt` id stands for an appointment that has not been saved
// yet.
CrmAgendaItem citaAgenda(std::optional<qint64> id, const QDateTime& inicio, const QString& estado = QStringLiteral("PENDIENTE")) {
    CrmAgendaItem c;
    c.idAgenda = id;
    c.titulo = QStringLiteral("Visita");
    c.fechaHoraInicio = inicio;
    c.estado = estado;
    c.completada = estado == u"COMPLETADA";
    return c;
}

} // namespace

// El controlador de la agenda contra el servidor falso.
class PruebaAgendaController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    // The session is saved before any controller exists, since the agenda filters by the signed-in
    // user: id 5 here is the value that later appears as `idUsuario=5` in the requests. The clock
    // is fixed at 15 December 2026, 10:00, so December is the current month in these tests. The
    // agenda answers with an empty list until a test replaces that answer.
    void init() {
        prefs_ = montarBackend();
        ventana_ = abrirVentanaPrueba();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        SesionParaGuardar s;
        s.idUsuario = 5;
        s.usuario = QStringLiteral("ana");
        s.token = QStringLiteral("tok");
        s.rol = QStringLiteral("VENDEDOR");
        esperar(buscar<AuthSessionStore>().guardarSesion(s));
        r.crear<ApiCrmService>();
        backend_->responder("GET", "/crm/agenda", 200, Json::array());
    }
    void cleanup() {
        desmontarBackend();
        ventana_.reset();
    }

    void elVisorDeEquipoCambiaConTodos() {
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        auto& c = controlador();
        QTRY_COMPARE(backend_->cuantas("GET", "/crm/agenda"), 4);
        QCOMPARE(c.tituloAgenda(), QStringLiteral("Mi agenda CRM"));
        for (const auto& p : backend_->peticiones("GET", "/crm/agenda").mid(0, 3)) {
            QCOMPARE(p.parametro("idUsuario"), QStringLiteral("5"));
            QVERIFY(!p.tieneParametro("todos"));
        }
        // Clears the request log so that the next count of 4 belongs to the reload alone;
        // otherwise the total would reach 8 and the first three entries would still be those of
        // the own agenda.
        backend_->olvidarPeticiones();
        c.filtrarAgendaUsuario(std::nullopt);
        // The title is compared without waiting, so it has to change within the call itself and
        // not when the answers arrive.
        QCOMPARE(c.tituloAgenda(), QStringLiteral("Agenda de todos"));
        QTRY_COMPARE(backend_->cuantas("GET", "/crm/agenda"), 4);
        for (const auto& p : backend_->peticiones("GET", "/crm/agenda").mid(0, 3)) {
            QCOMPARE(p.parametro("todos"), QStringLiteral("1"));
            QVERIFY(!p.tieneParametro("idUsuario"));
        }
    }

    // Two filter changes in a row leave two requests in flight, and the older one answers last.
    // The controller must drop that late answer instead of letting it overwrite the list of the
    // filter now chosen.
    void soloLaUltimaRespuestaDePendientesCuenta() {
        auto& c = controlador();
        // Lets the opening requests leave first, so that they are not counted among the ones the
        // two filter changes cause below.
        QTRY_VERIFY(backend_->cuantas("GET", "/crm/agenda") >= 3);
        // The "vencidas" answer carries id 1 and takes 300 ms, while any other request gets id 2
        // at once. The ids are what tells afterwards which answer ended up in the list.
        backend_->responderCon("GET", "/crm/agenda", [](const PeticionRecibida& p) {
            if (p.tieneParametro("vencidas"))
                return RespuestaFalsa::json(200, Json::array({citaJsonAgenda(1, QDateTime(QDate(2026, 12, 1), QTime(9, 0)))}))
                    .conRetraso(300);
            return RespuestaFalsa::json(200, Json::array({citaJsonAgenda(2, QDateTime(QDate(2026, 12, 20), QTime(9, 0)))}));
        });
        c.cambiarFiltroPendientes(QStringLiteral("vencidas"));
        c.cambiarFiltroPendientes(QStringLiteral("proximas"));
        QTRY_COMPARE(c.citasPendientes.value().size(), 1);
        // The wait has to outlast the 300 ms of the slow answer. Checking earlier would pass even
        // if the late answer were going to replace the list a moment later.
        QTest::qWait(400);
        QCOMPARE(c.citasPendientes.value().value(0).idAgenda, std::optional<qint64>(2));
    }

    // Paging quickly to January and back to December leaves January's slow load running behind
    // December's quick one. The indicator and the month's list must follow the last page asked
    // for, whatever the order in which answers arrive.
    void alPaginarElIndicadorSigueHastaLaUltimaCarga() {
        auto& c = controlador();
        QTRY_VERIFY(!c.cargando.value());
        // January answers in 400 ms with id 11 and everything else in 50 ms with id 10. Both
        // appointments have the same date, so only the id and the delay distinguish the two loads.
        backend_->responderCon("GET", "/crm/agenda", [](const PeticionRecibida& p) {
            const bool enero = p.parametro("fechaDesde").startsWith(u"2027-01");
            return RespuestaFalsa::json(200, Json::array({citaJsonAgenda(enero ? 11 : 10, QDateTime(QDate(2026, 12, 3), QTime(9, 0)))}))
                .conRetraso(enero ? 400 : 50);
        });
        c.onPageChanged(QDate(2027, 1, 1));
        c.onPageChanged(QDate(2026, 12, 1));
        // Checked before the event loop runs again: the indicator must be on as soon as the page
        // changes, not when the request is answered.
        QVERIFY(c.cargando.value());
        QTRY_COMPARE(c.citasMes.value().size(), 1);
        QCOMPARE(c.citasMes.value()[0].idAgenda, std::optional<qint64>(10));
        // At this point December has arrived and January is still on its way. The indicator must
        // already be off, because the pending load no longer matters to the page shown.
        QVERIFY(!c.cargando.value());
        // 450 ms is longer than January's 400 ms, so its answer has come in by now and id 10 must
        // still be the one in the list.
        QTest::qWait(450);
        QCOMPARE(c.citasMes.value()[0].idAgenda, std::optional<qint64>(10));
    }

    // An edit whose form reports a new date is announced as a rescheduling, and the calendar moves
    // with it: the selected day becomes 9 February 2027 and the focused one the first of that
    // month. A single PUT must be sent for it.
    void unaEdicionQueMueveLaFechaReagenda() {
        auto& c = controlador();
        QTRY_VERIFY(backend_->cuantas("GET", "/crm/agenda") >= 3);
        const QDateTime nueva(QDate(2027, 2, 9), QTime(16, 0));
        backend_->responder("PUT", "/crm/agenda/40", 200, citaJsonAgenda(40, nueva));
        c.formulario = [nueva](ArgumentosFormularioCitaCrm a) -> QCoro::Task<std::optional<CrmAgendaFormResultado>> {
            CrmAgendaItem cita = *a.editar;
            cita.fechaHoraInicio = nueva;
            co_return CrmAgendaFormResultado{cita, true};
        };
        const CrmAgendaItem editar = citaAgenda(40, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
        esperar(c.nuevaCita(editar));
        QCOMPARE(backend_->cuantas("PUT", "/crm/agenda/40"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cita reagendada"));
        QCOMPARE(c.diaSeleccionado.value(), QDate(2027, 2, 9));
        QCOMPARE(c.diaEnfocado.value(), QDate(2027, 2, 1));
    }

    // Coming from a notification, the controller has to find the appointment even though it lies
    // outside the month on display, go to that month and highlight it.
    void elAvisoDeOtroMesAbreEseDia() {
        auto& c = controlador();
        QTRY_VERIFY(backend_->cuantas("GET", "/crm/agenda") >= 3);
        // Id 15 appears only in the pending list and in the month starting in March 2027; other
        // ranges are empty. The appointment can thus be reached by two queries, and the day's list
        // must still show it once.
        backend_->responderCon("GET", "/crm/agenda", [](const PeticionRecibida& p) {
            if (p.tieneParametro("pendientes") || p.parametro("fechaDesde").startsWith(u"2027-03"))
                return RespuestaFalsa::json(200, Json::array({citaJsonAgenda(15, QDateTime(QDate(2027, 3, 4), QTime(12, 0)))}));
            return RespuestaFalsa::json(200, Json::array());
        });
        // Starts from another tab so that the later comparison with 0 proves the switch to the
        // calendar tab and not just the initial value.
        c.pestana = 2;
        esperar(c.enfocarCitaDesdeNotificacion(15));
        QCOMPARE(c.pestana.value(), 0);
        QCOMPARE(c.idCitaResaltada.value(), std::optional<qint64>(15));
        QCOMPARE(c.diaSeleccionado.value(), QDate(2027, 3, 4));
        QCOMPARE(c.citasDelDia(QDate(2027, 3, 4)).size(), 1);
    }

    void lasUrlsDeComoLlegar() {
        // `section('?', 1)` keeps what follows the question mark, so only the parameters are
        // compared. The whole-number longitude must be written as -99.0, with its decimal, and
        // with a dot whatever the locale.
        QCOMPARE(CrmAgendaController::urlComoLlegar(19.5, -99.0).section(u'?', 1),
                 QStringLiteral("api=1&destination=19.5,-99.0"));
    }

private:
    // Obtaining the controller starts its first load, so a test calls this after setting up the
    // role and anything else that load depends on. The confirmation always answers yes, which lets
    // deletions and completions run without a dialog.
    CrmAgendaController& controlador() {
        Registro::instancia().perezoso<CrmAgendaController>([] { return std::make_unique<CrmAgendaController>(); }, true);
        auto& c = buscar<CrmAgendaController>();
        c.confirmar = [](QString, QString) -> QCoro::Task<bool> { co_return true; };
        return c;
    }
};

// Sin conexión, con la cola del equipo.
class PruebaAgendaSinConexion : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    // Prepares the online part only. The offline database, the connectivity and the repositories
    // are left to each test, because one of them checks precisely what happens when there is no
    // local database.
    void init() {
        montarBackend();
        ventana_ = abrirVentanaPrueba();
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        ContextoOffline::ponerConsultaUsuario({});
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<ApiCrmService>();
        backend_->responder("GET", "/crm/agenda", 200, Json::array());
    }
    void cleanup() {
        // The sync engine leaves the registry before the fake server is taken down. The call also
        // runs after a test that registered no engine.
        Registro::instancia().quitar<SyncEngine>();
        desmontarBackend();
        ventana_.reset();
    }

    // Creada y editada sin red: al subir se crea una vez y el cambio va sobre su id real.
    void altaYEdicionSinRedSeSubenSinConflicto() {
        // Database, connectivity and repositories are ready before the controller is obtained, so
        // that it finds the queue from the start. `online = false` only changes what the
        // application believes: the fake server keeps answering, which is why the opening GET
        // requests can still be awaited below and why a later count of zero requests is
        // meaningful.
        abrirBaseOffline();
        auto& red = registrarConectividadFalsa();
        registrarRepositoriosOffline();
        red.online = false;
        auto& c = controlador();
        QTRY_VERIFY(backend_->cuantas("GET", "/crm/agenda") >= 3);
        backend_->olvidarPeticiones();
        c.formulario = [](ArgumentosFormularioCitaCrm a) -> QCoro::Task<std::optional<CrmAgendaFormResultado>> {
            CrmAgendaItem cita = a.editar ? *a.editar : citaAgenda(std::nullopt, QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
            cita.titulo = a.editar ? QStringLiteral("Visita editada") : QStringLiteral("Visita");
            co_return CrmAgendaFormResultado{cita, false};
        };
        esperar(c.nuevaCita());
        // Without arguments the count covers every method and path, so zero means that saving
        // offline sent nothing at all.
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(c.citasMes.value().size(), 1);
        const CrmAgendaItem local = c.citasMes.value()[0];
        // An appointment saved offline gets a negative provisional id, which cannot clash with the
        // server's positive ones. `value_or(0)` makes a missing id fail as well, since 0 is not
        // below 0.
        QVERIFY(local.idAgenda.value_or(0) < 0);
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral(u"Cita guardada offline (con ubicación si la marcaste). Se subirá al tener internet."));
        esperar(c.nuevaCita(local));
        // The appointment is read again from the list because `local` is a copy taken before the
        // edit and still has the old title.
        esperar(c.completar(c.citasMes.value()[0]));
        QCOMPARE(backend_->cuantas(), 0);

        QList<Json> creadas;
        QList<std::pair<qint64, Json>> cambios;
        // The server gives the new appointment id 77. The handler stores the body by reference in
        // `creadas`, so a second upload of the same creation would show up as a second element.
        backend_->responderCon("POST", "/crm/agenda", [&](const PeticionRecibida& p) {
            creadas << p.json();
            return RespuestaFalsa::json(200, citaJsonAgenda(77, QDateTime(QDate(2026, 12, 18), QTime(9, 0))));
        });
        // The route itself checks the id: a change sent with the provisional negative id would go
        // to another path, this handler would not run and `cambios` would stay empty.
        backend_->responderCon("PUT", "/crm/agenda/77", [&](const PeticionRecibida& p) {
            cambios.append(std::make_pair(qint64(77), p.json()));
            return RespuestaFalsa::json(200, citaJsonAgenda(77, QDateTime(QDate(2026, 12, 18), QTime(9, 0))));
        });
        const auto filas = esperar(buscar<OutboxRepository>().listarPendientes(true));
        // Three actions (create, edit, complete) leave two rows, not three: the creation and a
        // single change. Both carry the same `localId`, which is what lets the change find the
        // real id once the creation has been uploaded.
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas[0].localId, filas[1].localId);
        // The connection comes back before the engine is created and asked to synchronise; the
        // upload then happens inside the awaited call, so the results can be compared straight
        // away.
        red.online = true;
        Registro::instancia().crear<ApiSyncService>();
        esperar(Registro::instancia().crear<SyncEngine>().sincronizarAhora());
        QCOMPARE(creadas.size(), 1);
        QCOMPARE(cambios.size(), 1);
        QCOMPARE(cambios[0].first, 77);
        // The change must carry the last title although completing came after editing, that is,
        // completing must not bring back the earlier one.
        QCOMPARE(json::leerTexto(cambios[0].second, "titulo"), QStringLiteral("Visita editada"));
        // Nothing may remain in the queue, neither as pending nor as a conflict, even though the
        // change was queued against an id the server never knew.
        QCOMPARE(esperar(buscar<OutboxRepository>().contarConflictos()), 0);
        QCOMPARE(esperar(buscar<OutboxRepository>().contarPendientes()), 0);
    }

    // Being offline is not enough to queue: without a local database there is nowhere to keep the
    // appointment, so the save has to try the server. Here the server does answer, and the notice
    // is the ordinary "Cita creada" and not the offline one.
    void sinBaseLocalElGuardadoVaEnLinea() {
        auto& red = registrarConectividadFalsa();
        red.online = false;
        backend_->responder("POST", "/crm/agenda", 200, citaJsonAgenda(90, QDateTime(QDate(2026, 12, 18), QTime(9, 0))));
        auto& c = controlador();
        c.formulario = [](ArgumentosFormularioCitaCrm) -> QCoro::Task<std::optional<CrmAgendaFormResultado>> {
            co_return CrmAgendaFormResultado{citaAgenda(std::nullopt, QDateTime(QDate(2026, 12, 18), QTime(9, 0))), false};
        };
        esperar(c.nuevaCita());
        QCOMPARE(backend_->cuantas("POST", "/crm/agenda"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cita creada"));
    }

private:
    // Called once connectivity and, where the test uses it, the offline database are in place, for
    // the controller loads data as soon as it is obtained.
    CrmAgendaController& controlador() {
        Registro::instancia().perezoso<CrmAgendaController>([] { return std::make_unique<CrmAgendaController>(); }, true);
        auto& c = buscar<CrmAgendaController>();
        c.confirmar = [](QString, QString) -> QCoro::Task<bool> { co_return true; };
        return c;
    }
};

// El formulario de la cita.
class PruebaFormularioCita : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    // The form is built directly by each test, without controller or window, so only the clock and
    // the role are needed. The administrator role is registered first because the form is
    // constructed afterwards.
    void init() {
        montarBackend();
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    }
    void cleanup() { desmontarBackend(); }

    // Covers how stored minutes are shown and how unusable text is saved. 45 matches none of the
    // presets, so the selector gives -1, shows the custom option and puts the number in its own
    // field.
    void minutosDuracionYPresets() {
        CrmAgendaItem e = citaAgenda(8, QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        e.recordarMinutosAntes = 45;
        ArgumentosFormularioCitaCrm a;
        a.editar = e;
        FormularioCitaCrm f(false, a, {});
        QCOMPARE(f.presetMinutosAntes(), -1);
        auto* preset = f.findChild<QComboBox*>(QStringLiteral("avisarAntes"));
        QCOMPARE(preset->currentText(), QStringLiteral("Otro (minutos personalizados)"));
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("minutosCtrl"))->text(), QStringLiteral("45"));

        std::optional<CrmAgendaFormResultado> r;
        // The result is handed over through this callback. `r` starts empty, so checking it before
        // reading its contents also proves that the form accepted the save.
        f.alGuardar = [&r](CrmAgendaFormResultado x) { r = x; };
        // Unreadable or negative numbers do not block the save: "abc" as duration becomes 60
        // minutes and "-5" as reminder becomes 0. The date was not touched, so the result must not
        // report a change of date.
        f.findChild<QLineEdit*>(QStringLiteral("duracionCtrl"))->setText(QStringLiteral("abc"));
        f.findChild<QLineEdit*>(QStringLiteral("minutosCtrl"))->setText(QStringLiteral("-5"));
        esperar(f.guardar());
        QVERIFY(r);
        QCOMPARE(r->cita.duracionMinutos, 60);
        QCOMPARE(r->cita.recordarMinutosAntes, 0);
        QVERIFY(!r->fechaCambiada);
    }

    // The title is filled in automatically only while it still holds a generic text. "Cita con
    // cliente" turns into "Cita a proveedor" with the contact type; choosing the supplier leaves
    // that text alone, but a bare "Cita" becomes "Cita · Aceros del Norte".
    void elTituloSigueAlContacto() {
        ArgumentosFormularioCitaCrm a;
        FormularioCitaCrm f(false, a, {});
        auto* titulo = f.findChild<QLineEdit*>(QStringLiteral("tituloCtrl"));
        titulo->setText(QStringLiteral("Cita con cliente"));
        f.cambiarTipoContacto(FormularioCitaCrm::TipoContacto::proveedor);
        QCOMPARE(titulo->text(), QStringLiteral("Cita a proveedor"));
        Proveedor p;
        p.idProveedor = 3;
        p.nombreProveedor = QStringLiteral("Aceros del Norte");
        f.elegirProveedor(p);
        QCOMPARE(titulo->text(), QStringLiteral("Cita a proveedor"));
        // Puts back the bare title by hand and chooses the same supplier again, so the different
        // outcome depends on the title alone.
        titulo->setText(QStringLiteral("Cita"));
        f.elegirProveedor(p);
        QCOMPARE(titulo->text(), QStringLiteral(u"Cita · Aceros del Norte"));
    }

    // Of the names "Cliente 1" to "Cliente 130", twelve contain "12": 12, 112 and 120 to 129. The
    // list must stop at eight and keep the catalogue order, so it ends at 125.
    void lasSugerenciasSonLasPrimerasOcho() {
        ArgumentosFormularioCitaCrm a;
        FormularioCitaCrm f(false, a, {});
        f.cambiarTipoContacto(FormularioCitaCrm::TipoContacto::cliente);
        QList<Cliente> clientes;
        for (int i = 1; i <= 130; ++i) {
            Cliente c;
            c.idCliente = i;
            c.nombreCliente = QStringLiteral("Cliente %1").arg(i);
            clientes << c;
        }
        f.ponerCatalogo(clientes, {});
        auto* buscar = f.findChild<QLineEdit*>(QStringLiteral("buscarClienteCtrl"));
        // The text is typed key by key, as a user would, so the suggestions pass through "1"
        // before settling on "12"; the list compared is the one for the full text.
        QTest::keyClicks(buscar, QStringLiteral("12"));
        QCOMPARE(f.sugerencias(),
                 (QStringList{"Cliente 12", "Cliente 112", "Cliente 120", "Cliente 121", "Cliente 122", "Cliente 123",
                              "Cliente 124", "Cliente 125"}));
    }

    void unaCitaNuevaTomaLaPosicionDelEquipo() {
        ArgumentosFormularioCitaCrm a;
        FormularioCitaCrm f(false, a, {});
        // Replaces the device's position with fixed coordinates that have six decimals, one more
        // than the text shows: 19.432608 must be rounded to 19.43261 and -99.133209 to -99.13321.
        f.posicionDispositivo = []() -> QCoro::Task<std::optional<std::pair<double, double>>> {
            co_return std::make_pair(19.432608, -99.133209);
        };
        std::optional<CrmAgendaFormResultado> r;
        f.alGuardar = [&r](CrmAgendaFormResultado x) { r = x; };
        // The position arrives asynchronously, so an early save may still lack a destination.
        // Saving is repeated until the result has one; `r` is overwritten on each pass and the
        // checks below use the last.
        QVERIFY(hastaQue([&] {
            esperar(f.guardar());
            return r && r->cita.tieneDestino();
        }));
        QCOMPARE(r->cita.direccionTexto, QStringLiteral(u"Mi ubicación · 19.43261, -99.13321"));
        QCOMPARE(r->cita.titulo, QStringLiteral("Cita"));
        QCOMPARE(r->cita.estado, QStringLiteral("PENDIENTE"));
    }

    // The question depends on the date having changed, not on the appointment being completed.
    // Saving it untouched asks nothing and keeps "COMPLETADA"; moving it to the 21st at 11:30 asks
    // once, and accepting returns it to "PENDIENTE".
    void reagendarUnaCompletadaPreguntaYLaReabre() {
        CrmAgendaItem e = citaAgenda(8, QDateTime(QDate(2026, 12, 20), QTime(9, 0)), QStringLiteral("COMPLETADA"));
        ArgumentosFormularioCitaCrm a;
        a.editar = e;
        FormularioCitaCrm f(false, a, {});
        int preguntas = 0;
        f.confirmarReagenda = [&preguntas]() -> QCoro::Task<bool> {
            ++preguntas;
            co_return true;
        };
        std::optional<CrmAgendaFormResultado> r;
        f.alGuardar = [&r](CrmAgendaFormResultado x) { r = x; };
        esperar(f.guardar());
        QCOMPARE(preguntas, 0);
        QCOMPARE(r->cita.estado, QStringLiteral("COMPLETADA"));
        f.ponerFecha(QDateTime(QDate(2026, 12, 21), QTime(11, 30)));
        esperar(f.guardar());
        QCOMPARE(preguntas, 1);
        QCOMPARE(r->cita.estado, QStringLiteral("PENDIENTE"));
        QVERIFY(r->fechaCambiada);
    }
};

// La pantalla y lo que la abre.
class PruebaAgendaPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on a stack owned by `ventana_`, so it has to be destroyed before the window.
    std::unique_ptr<Navegador> nav_;
    // Keeps what was attached to the "/" page so that `cleanup` can put it back; the page table is
    // shared by the whole process and would otherwise keep the substitute for later tests.
    AppPages::Adjunto previo_;
    QString ruta_;

private Q_SLOTS:
    // Any agenda request returns the same two appointments of today, at 8:00 and 9:00, with the
    // clock at 10:00: one pending and already overdue, one completed. The screen tests rely on
    // those two rows.
    void init() {
        montarBackend();
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("INSTALADOR"));
        r.crear<ApiCrmService>();
        backend_->responder("GET", "/crm/agenda", 200,
                            Json::array({citaJsonAgenda(15, QDateTime(QDate(2026, 12, 15), QTime(8, 0))),
                                         citaJsonAgenda(16, QDateTime(QDate(2026, 12, 15), QTime(9, 0)), "COMPLETADA")}));
        ventana_ = abrirVentanaPrueba(1280, 800);
        // The start page becomes a plain label, so the navigator has somewhere to begin without
        // building the real home. It must be replaced before the navigator shows "/".
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        // The hook outlives the navigator for a moment during `cleanup`, hence the null check: it
        // then reports an empty route instead of using a destroyed object.
        GanchosSesion::actuales().rutaActual = [this] { return nav_ ? nav_->nombreActual() : QString(); };
    }
    // The navigator goes before the window that owns its stack, and only then is the original "/"
    // page restored. Notifier, push router and page table are global, so leaving any of them
    // changed would reach the next test.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        NotificadorLocal::reemplazar(nullptr);
        PushRouter::limpiar();
        desmontarBackend();
    }

    // Checks the colour priority of a day and the text limits of a card. With the clock on the
    // 15th, a pending appointment of the 14th is overdue and wins over a completed one; completed
    // wins over cancelled; a day without appointments gives an invalid colour, meaning no marker.
    void marcadoresYTextosDeLaTarjeta() {
        const QColor primario(0x123456);
        CrmAgendaItem vencida = citaAgenda(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        CrmAgendaItem hecha = citaAgenda(2, QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QStringLiteral("COMPLETADA"));
        CrmAgendaItem cancelada = citaAgenda(3, QDateTime(QDate(2026, 12, 14), QTime(11, 0)), QStringLiteral("CANCELADA"));
        QCOMPARE(colorMarcadorDia({vencida, hecha}, primario), QColor(0xFF9800));
        QCOMPARE(colorMarcadorDia({cancelada}, primario), QColor(0x9E9E9E));
        QCOMPARE(colorMarcadorDia({hecha, cancelada}, primario), QColor(0x4CAF50));
        QVERIFY(!colorMarcadorDia({}, primario).isValid());

        CrmAgendaItem c = citaAgenda(4, QDateTime(QDate(2026, 12, 16), QTime(15, 5)));
        // One character past the limit: 81 are cut to 80 plus an ellipsis, while the 80 tried
        // further down stay whole. With coordinates but no address, the destination line says that
        // it was marked on the map.
        c.notas = QString(81, u'x');
        c.latitud = 19.4;
        c.longitud = -99.1;
        const TextosTileCita t = textosTileCita(c);
        QCOMPARE(t.subtitulo.value(0), QStringLiteral("Sin contacto"));
        // The time 15:05 is shown on a twelve-hour clock, as 3:05 p. m., with day and month in two
        // digits.
        QCOMPARE(t.subtitulo.value(1), QStringLiteral(u"16/12/2026 3:05 p. m. · Pendiente"));
        QCOMPARE(t.subtitulo.value(2), QStringLiteral("Destino: marcado en mapa"));
        QCOMPARE(t.subtitulo.value(3), QString(80, u'x') + QStringLiteral(u"…"));
        c.notas = QString(80, u'x');
        QCOMPARE(textosTileCita(c).subtitulo.value(3), QString(80, u'x'));
        QStringList valores;
        for (const auto& e : entradasMenuTileCita(c, false))
            valores << e.first;
        // Comparing the lists checks the order of the entries as well as which ones are present.
        QCOMPARE(valores, (QStringList{"editar", "llegar", "eliminar"}));
    }

    // Takes the path a user takes: the destination comes from the home card and not from a
    // constant, so a renamed route or a lost card breaks the test. If no card has that title,
    // `destino` stays empty and the first comparison fails.
    void laTarjetaDeInicioAbreLaAgenda() {
        QString destino;
        for (const auto& t : HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("VENDEDOR")), 0, 0))
            if (t.titulo == QStringLiteral("Agenda CRM")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/crm-agenda"));
        HomeController::abrirRuta(destino);
        QTRY_VERIFY(dynamic_cast<CrmAgendaPantalla*>(nav_->pantallaActual()));
        auto* p = static_cast<CrmAgendaPantalla*>(nav_->pantallaActual());
        // The rows arrive after the screen, once the server has answered, so the count is awaited.
        // Both appointments belong to the day selected at opening, the clock's 15 December.
        QTRY_COMPARE(p->listaDia()->model()->rowCount(), 2);
        QVERIFY(!p->findChild<QWidget*>(QStringLiteral("bandaAgendaDe"))->isVisible());
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("tituloDia"))->text(), QStringLiteral("Citas del 15/12/2026"));

        // Cerrar el menú de una tarjeta tocándola no abre el formulario.
        int formularios = 0;
        // Returning `nullopt` is the same as closing the form without saving, so the test counts
        // openings and causes no upload.
        buscar<CrmAgendaController>().formulario =
            [&formularios](ArgumentosFormularioCitaCrm) -> QCoro::Task<std::optional<CrmAgendaFormResultado>> {
            ++formularios;
            co_return std::nullopt;
        };
        p->abrirMenuDe(p->listaDia(), 0);
        QTRY_VERIFY(primeroVisible<QMenu>());
        primeroVisible<QMenu>()->close();
        const QRect r = p->listaDia()->visualRect(p->listaDia()->model()->index(0, 0));
        // This click stands for the touch that closes the menu. It lands about a quarter of the
        // way into the card, on the same point as the second click, so only the moment differs
        // between them.
        QTest::mouseClick(p->listaDia()->viewport(), Qt::LeftButton, {}, r.center() - QPoint(r.width() / 4, 0));
        QCOMPARE(formularios, 0);
        // The screen stops ignoring touches by itself after a while. Waiting for that shows the
        // block is temporary: the very same click must then open the form once.
        QTRY_VERIFY(!p->ignorandoToques());
        QTest::mouseClick(p->listaDia()->viewport(), Qt::LeftButton, {}, r.center() - QPoint(r.width() / 4, 0));
        QTRY_COMPARE(formularios, 1);
    }

    // Changing company must reload an agenda that is already open, and the new requests must name
    // the new company. The company services are registered before navigating, so the screen finds
    // them when it opens.
    void unCambioDeEmpresaRecargaLaAgendaAbierta() {
        Registro::instancia().crear<ApiEmpresaService>();
        Registro::instancia().crear<EmpresaContextoService>();
        QVERIFY(nav_->irA(QStringLiteral("/crm-agenda")));
        QTRY_VERIFY(dynamic_cast<CrmAgendaPantalla*>(nav_->pantallaActual()));
        // The opening requests must all have left before the log is cleared. One of them arriving
        // late would be the first in the log and would lack the header of company 5.
        QTRY_VERIFY(backend_->cuantas("GET", "/crm/agenda") >= 4);
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(buscar<EmpresaContextoService>().cambiarEmpresa(e));
        // Not awaited on purpose of the rule being tested: by the time the company change
        // completes, the requests of the reload must already have reached the server.
        QVERIFY(backend_->cuantas("GET", "/crm/agenda") >= 3);
        QCOMPARE(backend_->peticiones("GET", "/crm/agenda").first().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("5"));
    }

    // Tocado en la pantalla de entrada: tras entrar, la agenda abre en esa cita.
    void elAvisoTocadoAntesDeEntrarAbreLaCita() {
        // The route stays at "/" here, so what holds the opening back is the empty token. The
        // payload is kept as pending, and once the token is back the session hook consumes it,
        // opens the agenda and highlights appointment 15.
        auto n = NotificadorLocal::actual();
        auto& s = Registro::instancia().crear<CrmAgendaNotificacionesService>(n);
        esperar(s.init());
        CrmAgendaSyncHelper::instalarGanchos();
        buscar<AuthTokenProvider>().establecerTokenEnMemoria(QString());
        esperar(s.abrirDestinoDesdePayload(QStringLiteral("crm-agenda:15")));
        QVERIFY(s.payloadPendiente());
        buscar<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        esperar(GanchosSesion::actuales().consumirDestinoAgendaPendiente());
        QTRY_VERIFY(dynamic_cast<CrmAgendaPantalla*>(nav_->pantallaActual()));
        auto& c = buscar<CrmAgendaController>();
        QTRY_COMPARE(c.idCitaResaltada.value(), std::optional<qint64>(15));
        QCOMPARE(c.diaSeleccionado.value(), QDate(2026, 12, 15));
        // The agenda's entry points installed by this test are global and `cleanup` does not reset
        // them, so they are emptied here.
        EntradasAgendaCrm::actuales() = {};
    }
};

// Each class is handed to the test runner by its own line; a class left out would compile and not
// run. The `.moc` include has to stay after the classes, because the `Q_OBJECT` code it brings
// needs their full definitions.
NUVRA_PRUEBA(PruebaAgendaController)
NUVRA_PRUEBA(PruebaAgendaSinConexion)
NUVRA_PRUEBA(PruebaFormularioCita)
NUVRA_PRUEBA(PruebaAgendaPantalla)

#include "prueba_agenda_crm.moc"
