/*
 * Runs the synchronisation screen, its controller, the sync engine and the offline queue together
 * against a fake HTTP server and a SQLite file in the test folder. A queue case puts operations in
 * the outbox, opens the screen, presses its buttons and then checks the banner, the row's state in
 * the table and the requests the server received. init registers the services from the database up
 * to the engine, and cleanup removes the window first and the server last. The screen is redrawn
 * as the controller changes, so conditions are polled and widgets looked up again after each
 * change.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/navigation/apoyo_navegacion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/update/app_update_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/sincronizacion/sincronizacion_controller.h"
#include "modulos/sincronizacion/sincronizacion_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_sat_catalogo_service.h"
#include "services/api_sync_service.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El selector de archivos del sistema: anota lo que se le pidió guardar.
// Con la máquina ocupada, la subida o la revisión de versión pueden tardar más que los 5 s
// que QTRY espera por omisión.
constexpr int kEsperaLarga = 15000;

// Only saving is recorded. The other operations finish at once with an empty result, so no system
// dialog can stop a test.
class ArchivosFalsos : public PlataformaArchivos {
public:
    QString nombre;
    QString titulo;
    QByteArray bytes;
    // Tells "never asked to save" from "asked with empty data", which the three fields above
    // cannot do.
    int guardados = 0;

    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString, QString) override {
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl&) override { return false; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    // Answers with the suggested name, as if the user had accepted it, and writes nothing to disk;
    // the bytes stay in memory for the test to read.
    QCoro::Task<std::optional<QString>> guardarArchivo(QString t, QString n, QStringList,
                                                       QByteArray b) override {
        titulo = t;
        nombre = n;
        bytes = b;
        ++guardados;
        co_return n;
    }
};

} // namespace

class PruebaSincronizacion : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFalso> backend_;
    // Owns the screen once it is the central widget, so resetting the window also destroys the
    // screen and ends the life of the pointer given by abrirPantalla.
    std::unique_ptr<QMainWindow> ventana_;
    // Shared with PlataformaArchivos, so a case can read what was recorded after the controller
    // has saved.
    std::shared_ptr<ArchivosFalsos> archivos_;

    // Looked up on each call instead of being stored, because init fills the registry anew for
    // each case.
    OutboxRepository& outbox() { return buscar<OutboxRepository>(); }
    SincronizacionController& ctl() { return buscar<SincronizacionController>(); }

    // Queues a "sync_op" operation and returns the id of its outbox row. The same uuid goes into
    // the stored JSON, the second argument and the options, so the opUuid that pushAceptado echoes
    // back names this very row. The call waits for the insert, so the row can be marked or read
    // straight away.
    qint64 operacion(const QString& tipo, Json payload = Json::object()) {
        const QString uuid = offline::nuevoUuid();
        Json guardado = Json::object();
        guardado["opUuid"] = uuid;
        guardado["tipo"] = tipo;
        guardado["payload"] = std::move(payload);
        OpcionesEncolar o;
        o.opUuid = uuid;
        return esperar(outbox().encolar(QStringLiteral("sync_op"), uuid, tipo, guardado, o));
    }
    // Reads the table itself and not the controller, so it checks what was stored, not what the
    // screen believes.
    QString estado(qint64 id) {
        return buscar<OfflineDb>()
            .valor(QStringLiteral("SELECT estado FROM outbox WHERE id = ?"), {id})
            .toString();
    }
    // Searches all the widgets of the application, since a modal need not hang from the screen
    // under test. Null means none is visible yet, which lets callers poll it.
    static PaginaModal* modalVisible() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* m = qobject_cast<PaginaModal*>(w); m && m->isVisible()) return m;
        }
        return nullptr;
    }
    // La fila de la lista que se ve, ya con tamaño, para leerla y pulsar sus botones.
    static QModelIndex filaDe(QWidget* p, const char* lista, int fila = 0) {
        // No visible list, no model, too few rows or a row not laid out yet all give an invalid
        // index, so callers only need to poll isValid().
        auto* vista = hijoVisible<QListView>(p, lista);
        if (!vista || !vista->model() || vista->model()->rowCount() <= fila) return {};
        const QModelIndex i = vista->model()->index(fila, 0);
        return vista->visualRect(i).isValid() ? i : QModelIndex();
    }
    // Cada cambio del controlador vuelve a dibujar la pantalla: la lista de antes se queda oculta
    // entre los hijos hasta borrarse. El clic va a la lista que se ve; uno en la oculta no le
    // llega a nadie. Falso si no apareció ninguna con su fila.
    [[nodiscard]] static bool pulsarBotonConflicto(QWidget* p, int boton) {
        // Both are filled by the last turn of the wait and used right after it, with no event loop
        // in between, so the list that was measured is the one that gets the click. Button 0
        // retries and button 1 discards.
        QListView* vista = nullptr;
        QModelIndex fila;
        const bool lista = hastaQue([&] {
            // En una máquina cargada la lista puede no haber tomado aún su ancho: se asientan los
            // acomodos pendientes antes de calcular dónde queda el botón.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            vista = hijoVisible<QListView>(p, "listaConflictos");
            // QListView puts off its layout; without forcing it here, visualRect could answer with
            // positions worked out for an earlier width.
            if (vista) vista->doItemsLayout();
            fila = filaDe(p, "listaConflictos");
            return fila.isValid();
        });
        if (!lista) return false;
        // The button is found by computing its area from the row's rectangle, not by looking for a
        // widget. visualRect gives viewport coordinates, so the click must go to the viewport and
        // not to the list.
        const QRect area = detalle_sincronizacion::areaBotonConflicto(vista->visualRect(fila), boton);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, area.center());
        return true;
    }
    // El servidor acepta cada operación que le llega.
    static RespuestaFalsa pushAceptado(const PeticionRecibida& p) {
        Json resultados = Json::array();
        const Json cuerpo = p.json();
        // One result for each operation, tied to it by opUuid. The body is const, so the lookup
        // cannot create a missing key: the request must carry "operaciones".
        for (const Json& op : cuerpo["operaciones"]) {
            Json r = Json::object();
            r["opUuid"] = op["opUuid"];
            r["estado"] = "ok";
            resultados.push_back(r);
        }
        return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
    }
    SincronizacionPantalla* abrirPantalla() {
        // The controller is registered before the screen is built. A case that needs another
        // service, a reply or a different database must set it up before calling this.
        Registro::instancia().crear<SincronizacionController>();
        auto* p = new SincronizacionPantalla;
        ventana_->setCentralWidget(p);
        ventana_->show();
        return p;
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        // These three hooks are static and set apart from the services registered below, so they
        // are emptied by hand before each case.
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
        SyncEngine::ponerDescargaCatalogo({});
        backend_ = std::make_unique<BackendFalso>();
        // The address is known only once the fake server exists, and it is set before the services
        // that will use it are created.
        ApiConfig::fijar(backend_->url());
        archivos_ = std::make_shared<ArchivosFalsos>();
        PlataformaArchivos::reemplazar(archivos_);
        // The database is opened and waited for before the repositories and the engine are
        // registered.
        auto& db = Registro::instancia().poner(
            std::make_unique<OfflineDb>(carpetaArchivos() + QStringLiteral("/nuvra_offline.db")));
        esperar(db.init());
        Registro::instancia().crear<ConnectivityService>();
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        Registro::instancia().crear<OfflineCacheRepository>();
        Registro::instancia().crear<OfflineVentaRepository>();
        Registro::instancia().crear<ApiSyncService>();
        Registro::instancia().crear<ApiSatCatalogoService>();
        Registro::instancia().crear<SyncEngine>();
        // Answered for each case because the screen asks for the catalogue state on opening. The
        // counts are large enough to show the thousands separator: 52345 is read later as
        // "52,345".
        backend_->responder(
            "GET", "/sat/estado-catalogo", 200,
            Json::parse(R"({"conteos":{"prodServ":{"activos":52345},"unidad":{"activos":1234}},
                                            "autoUpdate":true,"diaMes":3})"));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 800);
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // The window goes before the controller, so the screen is never left alive with its
        // controller gone. The events still pending are handled between the two steps.
        ventana_.reset();
        QCoreApplication::processEvents();
        Registro::instancia().quitar<SincronizacionController>();
        // Only one case creates this service; in the others there is nothing to remove and the
        // call has no effect.
        Registro::instancia().quitar<AppUpdateService>();
        Registro::instancia().quitar<SyncEngine>();
        PlataformaArchivos::reemplazar(nullptr);
        // Lo que la pantalla pidió al abrir (el estado del catálogo SAT, la cola) puede seguir en
        // camino en una máquina cargada: termina contra el servidor falso todavía en pie, en lugar
        // de reintentar contra uno cerrado hasta el tope de la limpieza del registro.
        hastaQue([] { return peticionesHttpEnCurso() == 0; });
        backend_.reset();
    }

    // Una operación rechazada aparece en "Rechazadas por el servidor"; Reintentar la vuelve
    // pendiente y la subida la entrega al servidor.
    void unConflictoSeReintentaYSeSube() {
        int pushes = 0;
        backend_->responderCon("POST", "/sync/push", [&pushes](const PeticionRecibida& p) {
            ++pushes;
            return pushAceptado(p);
        });
        const qint64 id = operacion(QStringLiteral("venta.abono"), Json{{"descripcion", "Abono de Ana"}});
        // Leaves the row as a rejected one with its reason and 8 attempts, the two values that the
        // subtitle must show at its start and its end.
        esperar(outbox().marcarConflicto(id, QStringLiteral("Stock insuficiente"), 8));

        auto* p = abrirPantalla();
        QVERIFY(hastaQue([&] { return filaDe(p, "listaConflictos").isValid(); }));
        const QString sub =
            filaDe(p, "listaConflictos").data(detalle_sincronizacion::RolSubtitulo).toString();
        QVERIFY(sub.startsWith(QStringLiteral("Stock insuficiente\n")));
        QVERIFY(sub.endsWith(QStringLiteral("Intentos: 8")));
        // The catalogue counts come from a request of their own, so they may arrive after the list
        // and have to be polled.
        QVERIFY(hastaQue([&] {
            auto* l = hijoVisible<QLabel>(p, "titulo_sat");
            return l && l->text() == u"52,345 ClaveProdServ · 1,234 unidades";
        }));

        QVERIFY(pulsarBotonConflicto(p, 0));
        QTRY_COMPARE_WITH_TIMEOUT(avisoActual().second, QStringLiteral("Se volverá a intentar subir"), kEsperaLarga);
        QTRY_VERIFY(!p->findChild<QWidget*>(QStringLiteral("tarjetaConflictos")));
        // SyncEngine::init is not called in this case, so the retried row stays pending until the
        // upload button is pressed. The next case does call it and sees the row go up by itself.
        QCOMPARE(estado(id), QStringLiteral("pendiente"));

        // Closes the retry banner so that the next text read belongs to the upload.
        AppBanner::cerrarActual();
        auto* subir = p->findChild<QPushButton*>(QStringLiteral("botonSubir"));
        QVERIFY(subir && subir->isEnabled());
        subir->click();
        QTRY_COMPARE_WITH_TIMEOUT(avisoActual().second, QStringLiteral("Pendientes subidos correctamente"), kEsperaLarga);
        QVERIFY(pushes >= 1);
        QCOMPARE(estado(id), QStringLiteral("hecho"));
    }

    // "Subir pendientes" mientras aún sube la corrida que lanzó el reintento: la espera y dice
    // lo que de verdad quedó, en lugar de volver sin subir nada y avisar que quedan pendientes.
    void subirMientrasSubeLaCorridaAutomaticaLaEspera() {
        // The 1.5 s delay keeps the automatic run open long enough to press the button while it is
        // still uploading.
        backend_->responderCon("POST", "/sync/push",
                               [](const PeticionRecibida& p) { return pushAceptado(p).conRetraso(1500); });
        const qint64 id = operacion(QStringLiteral("venta.abono"), Json{{"descripcion", "Abono de Ana"}});
        esperar(outbox().marcarConflicto(id, QStringLiteral("Stock insuficiente"), 8));
        // El motor como al arrancar el programa: lo que vuelve a quedar pendiente sube solo.
        esperar(buscar<SyncEngine>().init());
        auto* p = abrirPantalla();
        QVERIFY(hastaQue([&] { return filaDe(p, "listaConflictos").isValid(); }));
        QVERIFY(pulsarBotonConflicto(p, 0));
        // Waits until the request has reached the server: from then on, and until the delay ends,
        // the engine is surely in the middle of its run.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/sync/push") == 1; }, kEsperaLarga));
        QVERIFY(buscar<SyncEngine>().enCurso());
        QPushButton* subir = nullptr;
        // trabajando belongs to the controller and is separate from the engine's enCurso: the
        // button can be enabled while the automatic run is still uploading, and that is the moment
        // this case needs.
        QVERIFY(hastaQue([&] {
            subir = p->findChild<QPushButton*>(QStringLiteral("botonSubir"));
            return subir && subir->isEnabled() && !ctl().trabajando.value();
        }));
        AppBanner::cerrarActual();
        subir->click();
        QTRY_COMPARE_WITH_TIMEOUT(avisoActual().second, QStringLiteral("Pendientes subidos correctamente"), kEsperaLarga);
        QCOMPARE(estado(id), QStringLiteral("hecho"));
    }

    // Un cliente creado sin red que el servidor rechaza con 403 no se pierde: tras "Sincronizar
    // todo" queda en la lista de rechazadas con "No tiene permiso para esta operación", la
    // corrida no termina en error, y el usuario lo descarta desde ahí.
    void sinPermisoQuedaALaVistaYSeDescarta() {
        backend_->responder("POST", "/clientes", 403, Json{{"mensaje", "Sin permiso"}});
        // init does not register this service. A "cliente" entry is sent to POST /clientes, not to
        // /sync/push, so this case needs it.
        Registro::instancia().crear<ApiClienteService>();
        const qint64 id = esperar(outbox().encolar(QStringLiteral("cliente"), QStringLiteral("c-1"),
                                                   QStringLiteral("crear"), Json{{"nombreCliente", "Ana"}}));
        auto* p = abrirPantalla();
        QPushButton* todo = nullptr;
        // A click on a disabled button does nothing, so this waits for the work started on opening
        // to finish. The button is looked up on each turn because a redraw may replace it.
        QVERIFY(hastaQue([&] {
            todo = p->findChild<QPushButton*>(QStringLiteral("botonSincronizarTodo"));
            return todo && todo->isEnabled() && !ctl().trabajando.value();
        }));
        todo->click();
        QVERIFY(hastaQue([&] { return filaDe(p, "listaConflictos").isValid(); }, kEsperaLarga));
        QVERIFY(filaDe(p, "listaConflictos")
                    .data(detalle_sincronizacion::RolSubtitulo)
                    .toString()
                    .startsWith(QStringLiteral(u"No tiene permiso para esta operación")));
        // The row can appear in the list before the run has ended; the connectivity state is final
        // only after that.
        QTRY_VERIFY(!ctl().trabajando.value());
        QVERIFY(buscar<ConnectivityService>().estado.value() != OfflineSyncEstado::error);

        QVERIFY(pulsarBotonConflicto(p, 1));
        PaginaModal* modal = nullptr;
        // The assignment inside the check is deliberate: it polls until a modal is visible and
        // keeps the pointer for the click. The inner parentheses mark it as intended.
        QTRY_VERIFY((modal = modalVisible()));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
        QTRY_VERIFY(!p->findChild<QWidget*>(QStringLiteral("tarjetaConflictos")));
        QCOMPARE(estado(id), QStringLiteral("hecho"));
    }

    void descartarPideConfirmacionYNoSube() {
        const qint64 id = operacion(QStringLiteral("venta.abono"), Json{{"descripcion", "Abono de Ana"}});
        esperar(outbox().marcarConflicto(id, QStringLiteral("Saldo distinto"), 8));
        auto* p = abrirPantalla();
        QVERIFY(hastaQue([&] { return filaDe(p, "listaConflictos").isValid(); }));
        QVERIFY(pulsarBotonConflicto(p, 1));
        PaginaModal* modal = nullptr;
        QTRY_VERIFY((modal = modalVisible()));
        // Only the end is compared. The line closes with the readable type, "Abono", and not with
        // the payload's description, "Abono de Ana".
        QVERIFY(
            modal->findChild<TextoLineas*>(QStringLiteral("mensaje"))
                ->texto()
                .endsWith(QStringLiteral(
                    "Abono\n\nNo se subirá al servidor. Exporta la cola antes si necesitas conservarla.")));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
        QTRY_VERIFY(!p->findChild<QWidget*>(QStringLiteral("tarjetaConflictos")));
        // A discarded row ends in the same state as an uploaded one. What tells them apart is the
        // error column, which keeps the prefix checked next.
        QCOMPARE(estado(id), QStringLiteral("hecho"));
        QVERIFY(buscar<OfflineDb>()
                    .valor(QStringLiteral("SELECT error FROM outbox WHERE id = ?"), {id})
                    .toString()
                    .startsWith(QStringLiteral("Descartada por el usuario: ")));
    }

    void sinRedLasAccionesSoloAvisan() {
        auto* p = abrirPantalla();
        buscar<ConnectivityService>().online = false;
        // The label may be missing in the middle of a redraw, so its existence is checked before
        // its text on each turn.
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("titulo_red")) &&
                    p->findChild<QLabel*>(QStringLiteral("titulo_red"))->text() == u"Sin internet");
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("subtitulo_red"))->text(),
                 QStringLiteral("Puedes seguir trabajando offline; sincroniza al reconectar"));
        p->findChild<QPushButton*>(QStringLiteral("botonSincronizarTodo"))->click();
        QTRY_COMPARE(avisoActual().first, QStringLiteral("Sin internet"));
        QCOMPARE(avisoActual().second, QStringLiteral("Conéctate para sincronizar nube ↔ dispositivo"));
        // Read after the banner has appeared, when the action has already decided not to upload.
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 0);
    }

    // La base de este equipo cerrada porque otro programa la tiene tomada se dice con su causa;
    // solo sin base en esta plataforma se dice que la plataforma no la tiene.
    void baseCerradaSeDicePorSuCausa_data() {
        QTest::addColumn<bool>("bloqueada");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("tomada por otro programa")
            << true << QStringLiteral("Cola local apagada: otro programa tiene ocupada la base local")
            << QStringLiteral(
                   u"El modo sin conexión queda apagado: otro programa tiene ocupada la base local.");
        QTest::newRow("sin base en la plataforma")
            << false << QStringLiteral("Cola local deshabilitada en esta plataforma")
            << QStringLiteral(
                   "Sincronización local no disponible en esta plataforma (p. ej. web). Usa la app "
                   "móvil para cola offline.");
    }
    void baseCerradaSeDicePorSuCausa() {
        QFETCH(bool, bloqueada);
        QFETCH(QString, subtitulo);
        QFETCH(QString, texto);
        // Removes the database that init opened. In the second row nothing takes its place, and
        // that absence is what stands for a platform without a local database.
        Registro::instancia().quitar<OfflineDb>({}, true);
        const QString ruta = carpetaArchivos() + QStringLiteral("/tomada.db");
        const QString otro = QStringLiteral("otro_programa");
        if (bloqueada) {
            // SQLite locks apply between connections, so a second one in this same process can
            // play the other program. It needs a name of its own because Qt identifies connections
            // by name.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otro);
            d.setDatabaseName(ruta);
            QVERIFY(d.open());
            QSqlQuery q(d);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE suya (x)")));
            // Holds the lock until the connection is closed, as nothing commits it. The handles d
            // and q end with the block, but the named connection stays open and keeps the file
            // taken.
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // With 50 ms the opening gives up quickly instead of slowing the test. The value is
            // static, so it is set to 5 s right after and does not reach the following cases.
            OfflineDb::ponerEsperaOcupadaArranque(std::chrono::milliseconds(50));
            esperar(Registro::instancia().poner(std::make_unique<OfflineDb>(ruta)).init());
            OfflineDb::ponerEsperaOcupadaArranque(std::chrono::seconds(5));
        }
        auto* p = abrirPantalla();
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("textoSinLocal")));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("subtitulo_red"))->text(), subtitulo);
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("textoSinLocal"))->text(), texto);
        ventana_->show();
        esperar(ctl().sincronizarTodo());
        // With the file taken, the banner repeats the whole text of the screen; with no database
        // it gives a shorter sentence, without the example or the advice.
        QCOMPARE(avisoActual().second,
                 bloqueada ? texto : QStringLiteral("Sincronización local no disponible en esta plataforma"));
        if (bloqueada) {
            Registro::instancia().quitar<OfflineDb>({}, true);
            // The handle used here is a temporary that dies with the statement. removeDatabase
            // below needs that, since Qt warns when a connection is removed while handles to it
            // remain.
            QSqlDatabase::database(otro).close();
        }
        // Also runs in the row that never added the connection, where Qt finds no such name and
        // does nothing.
        QSqlDatabase::removeDatabase(otro);
    }

    void elRespaldoVaAlArchivoQueElijaElUsuario() {
        Registro::instancia().crear<SincronizacionController>();
        ventana_->show();
        esperar(ctl().exportarCola());
        QCOMPARE(avisoActual().second, QStringLiteral("No hay operaciones sin subir"));
        // An empty queue ends in a banner, before the user is asked for a file.
        QCOMPARE(archivos_->guardados, 0);

        // The payload carries a password on purpose: the export must leave it out, and the last
        // check of this case looks for it.
        operacion(QStringLiteral("cliente.crear"), Json{{"nombre", "Ana"}, {"password", "secreta"}});
        esperar(ctl().exportarCola());
        QCOMPARE(archivos_->guardados, 1);
        QVERIFY(archivos_->nombre.startsWith(QStringLiteral("nuvra_cola_offline_")));
        QVERIFY(archivos_->nombre.endsWith(QStringLiteral(".json")));
        // Windows does not allow a colon in file names, and a plain time of day would bring one
        // in.
        QVERIFY(!archivos_->nombre.contains(u':'));
        QCOMPARE(archivos_->titulo, QStringLiteral("Respaldo cola offline Nuvra (1 operaciones)"));
        const auto j = json::parsear(archivos_->bytes);
        QVERIFY(j && j->is_object());
        QCOMPARE((*j)["operaciones"].size(), 1u);
        // Searches the raw bytes instead of one field, so the value would be found at whatever
        // depth it was written.
        QVERIFY(!archivos_->bytes.contains("secreta"));
    }

    void elPanelDeEquiposMuestraTreintaProblemas() {
        Json problemas = Json::array();
        // 45 problems against the 30 rows expected below, so the cut is really put to work.
        for (int i = 0; i < 45; ++i)
            problemas.push_back(Json{{"tipo", "venta.crear"}, {"estado", "error"}, {"error", "x"}});
        backend_->responder(
            "GET", "/sync/dispositivos", 200,
            Json{{"dispositivos", Json::array({Json{{"nombreUsuario", "ana"}, {"plataforma", "windows"}}})},
                 {"operacionesConProblema", problemas},
                 {"ventasParaRevision", Json::array({Json{{"idVenta", 77}}, 3})}});
        auto* p = abrirPantalla();
        // No user is logged in here, so the administrator flag is set by hand and the panel is
        // loaded with a direct call that can be waited for.
        ctl().esAdmin = true;
        esperar(ctl().cargarPanelDispositivos());
        QTRY_COMPARE(p->findChildren<QLabel*>(QStringLiteral("filaProblema")).size(), 30);
        // The server list holds an object and a bare number 3; the number is skipped instead of
        // failing, which leaves one sale.
        QCOMPARE(ctl().ventasParaRevision.value().size(), 1);
        // The sale brings only its id, so nothing follows the separator.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("titulo_ventaRevision"))->text(),
                 QStringLiteral("Folio 77 · "));
        QTRY_VERIFY(filaDe(p, "listaDispositivos").isValid());
        QCOMPARE(filaDe(p, "listaDispositivos").data().toString(), QStringLiteral("ana · windows"));
        // The device came without version, last sync or pending count: the first two are shown as
        // a dash and the third as 0.
        QVERIFY(filaDe(p, "listaDispositivos")
                    .data(detalle_sincronizacion::RolSubtitulo)
                    .toString()
                    .startsWith(QStringLiteral("App — · última sync —\nPendientes: 0")));
    }

    void laRutaAbreLaPantallaYSeLlevaSuControlador() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        // Gives the navigator a page to start from, so that volver() has somewhere to return to.
        // It is declared before nav and therefore outlives it.
        PantallaDeMuestra perfil(QStringLiteral("/perfil"));
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        QVERIFY(nav.reemplazarTodoCon(QStringLiteral("/perfil")));
        QVERIFY(nav.irA(QStringLiteral("/sincronizacion")));
        QVERIFY(qobject_cast<SincronizacionPantalla*>(nav.pantallaActual()));
        // abrirPantalla is not used here, so a controller can only have come from opening the
        // route. The QPointer then turns null when leaving the page destroys it, which may take
        // some turns of the event loop.
        QPointer<SincronizacionController> c(buscarSiExiste<SincronizacionController>());
        QVERIFY(c);
        QVERIFY(nav.volver());
        QTRY_VERIFY(!c);
    }

    // Sin servicio de actualización la tarjeta solo explica que aquí no aplica.
    void sinServicioDeActualizacionNoHayBoton() {
        // init does not register AppUpdateService, and that absence is the condition under test.
        auto* p = abrirPantalla();
        QTRY_VERIFY(p->findChild<QLabel*>(QStringLiteral("titulo_actualizacion")));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("titulo_actualizacion"))->text(),
                 QStringLiteral("Solo en Android y Windows"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("subtitulo_actualizacion"))->text(),
                 QStringLiteral("La actualización in-app no aplica en esta plataforma"));
        QVERIFY(!p->findChild<AppButtonPrimary*>(QStringLiteral("botonActualizarApp")));
    }

    void tarjetaDeActualizacion_data() {
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("tituloTrasBoton");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("versión nueva: el botón baja el instalador")
            << 400 << "Nueva versión disponible"
            << "Instalada: 1.0.0-b399\nDisponible: 1.1.0"
            << "Actualizar ahora"
            << "Nueva versión: no se pudo actualizar" << QString();
        // Both rows offer version name 1.1.0, so the decision rests on the code: 400 against the
        // installed 399 is new, while 399 is up to date even though the names differ.
        QTest::newRow("al día: el botón solo lo confirma") << 399 << "App al día"
                                                           << "Instalada: 1.0.0-b399\nDisponible: 1.1.0"
                                                           << "Buscar e instalar si hay nueva"
                                                           << "App al día"
                                                           << "Ya tienes la última versión";
    }
    // La pantalla pide la revisión al abrir y dibuja lo que el servicio sabe; su botón
    // reutiliza esa revisión reciente y sigue con la descarga cuando hay versión nueva.
    void tarjetaDeActualizacion() {
        QFETCH(int, versionCode);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        QFETCH(QString, boton);
        QFETCH(QString, tituloTrasBoton);
        QFETCH(QString, aviso);
        const QString manifiesto = QStringLiteral("/nuvra/version-windows.json");
        // The second address is the one of the version manifest. It is set before the service is
        // created and the screen opened, because opening already asks for it.
        ApiConfig::fijar(backend_->url(), backend_->url(manifiesto));
        backend_->responder(
            "GET", manifiesto, 200,
            Json{{"versionCode", versionCode}, {"versionName", "1.1.0"}, {"setupFile", "setup.exe"}});
        // The download is made to fail, so no installer is ever obtained; the row with a new
        // version must end in "no se pudo actualizar".
        backend_->responder("GET", "/nuvra/setup.exe", 503, Json::object());
        auto& u = Registro::instancia().crear<AppUpdateService>();
        u.ponerFuenteVersion([] { return AppUpdateService::InfoVersion{"1.0.0", "399"}; });

        auto* p = abrirPantalla();
        // Looks the label up on each call and gives an empty text when it is missing, so it can be
        // polled while the section is being rebuilt.
        const auto texto = [p](const char* nombre) {
            auto* l = p->findChild<QLabel*>(QString::fromLatin1(nombre));
            return l ? l->text() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(texto("titulo_actualizacion"), titulo, kEsperaLarga);
        QCOMPARE(texto("subtitulo_actualizacion"), subtitulo);
        // La sección de la versión se vuelve a armar cuando llega el manifiesto: el botón se busca
        // en cada vuelta, no se guarda uno que ya puede no existir.
        const auto botonActualizar = [p] {
            return p->findChild<AppButtonPrimary*>(QStringLiteral("botonActualizarApp"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(botonActualizar() && botonActualizar()->isEnabled(), kEsperaLarga);
        // Used for the label and the click with no event loop in between, so the pointer is still
        // good; after the click it is not touched again.
        auto* b = botonActualizar();
        QCOMPARE(b->etiqueta(), boton);

        b->click();
        QTRY_COMPARE_WITH_TIMEOUT(texto("titulo_actualizacion"), tituloTrasBoton, kEsperaLarga);
        // An empty text in the table means that the row does not fix the banner's wording; its
        // title is compared in both rows.
        if (!aviso.isEmpty()) QTRY_COMPARE_WITH_TIMEOUT(avisoActual().second, aviso, kEsperaLarga);
        QCOMPARE(avisoActual().first, QStringLiteral("Actualización"));
        // Opening the screen and pressing the button add up to one manifest request, which proves
        // that the recent check was reused. The installer is asked for once with 400 and not at
        // all with 399.
        QCOMPARE(backend_->cuantas("GET", manifiesto), 1);
        QCOMPARE(backend_->cuantas("GET", "/nuvra/setup.exe"), versionCode > 399 ? 1 : 0);
    }

    void miles_data() {
        // The rows cover both sides of the separator: 999 has none, 1234 has one and 1234567 has
        // two, while 100000 checks that the zeros of a group are kept.
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1234") << qint64(1234) << "1,234";
        QTest::newRow("100000") << qint64(100000) << "100,000";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
    }
    void miles() {
        QFETCH(qint64, n);
        QFETCH(QString, texto);
        QCOMPARE(SincronizacionController::formatearMiles(n), texto);
    }
};

NUVRA_PRUEBA(PruebaSincronizacion)
#include "prueba_sincronizacion.moc"
