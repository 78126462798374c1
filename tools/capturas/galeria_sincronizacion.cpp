// La pantalla de sincronización y la hoja de pantallas en segundo plano, con datos de
// muestra y sin hablar con nadie.

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_db.h"
#include "core/offline/outbox_repository.h"
#include "core/tareas_pendientes/abanico_tareas_pendientes.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/sincronizacion/sincronizacion_controller.h"
#include "modulos/sincronizacion/sincronizacion_pantalla.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the synchronization screen and the sheet of background tasks, both fed with sample data.
// The screen rests on a real local database started asynchronously, so this helper keeps the event
// loop turning for a given time while such work advances. The page function prepares the local
// layer and a new controller, and a later step overwrites the controller's lists with samples. The
// sheet takes its tasks from the shared pending-tasks service, which is therefore filled before
// the sheet is built.
void girar(int ms) {
    QElapsedTimer t;
    t.start();
    // Each pass handles events for at most about 10 ms, so the total can run slightly over ms.
    // With zero or a negative value the loop does not run.
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Una base local de verdad en una carpeta temporal, para que la pantalla muestre la cola.
void asegurarCapaLocal() {
    // Static so that the folder outlives this call: QTemporaryDir deletes its contents when
    // destroyed, and the registered database keeps its file there.
    static QTemporaryDir carpeta;
    auto& r = Registro::instancia();
    if (!r.registrado<OfflineDb>()) {
        auto& db = r.poner(std::make_unique<OfflineDb>(carpeta.filePath(QStringLiteral("nuvra_offline.db"))));
        // init() is launched and not awaited; the 300 ms of event processing that follow let it
        // advance before the services below are created.
        lanzar(db.init(), QStringLiteral("Capturas"));
        girar(300);
    }
    if (!r.registrado<ConnectivityService>()) r.crear<ConnectivityService>();
    if (!r.registrado<OutboxRepository>()) r.crear<OutboxRepository>();
}

QWidget* pantallaSincronizacion() {
    asegurarCapaLocal();
    auto& r = Registro::instancia();
    // The controller is replaced for a clean start, while the database, connectivity and outbox
    // are reused if they are already registered.
    r.quitar<SincronizacionController>();
    r.crear<SincronizacionController>();
    return new SincronizacionPantalla;
}

// Lo que mostraría un administrador con una operación rechazada y un equipo reportando.
void llenarSincronizacion(QMainWindow&) {
    auto* c = buscarSiExiste<SincronizacionController>();
    if (!c) return;
    // Gives work queued by the new screen time to run first, so the sample values are written
    // after it.
    girar(200);
    OutboxItem fila;
    fila.id = 7;
    fila.entityType = QStringLiteral("sync_op");
    fila.op = QStringLiteral("venta.abono");
    fila.payloadJson = QStringLiteral(R"({"descripcion":"Abono de Ana López"})");
    fila.intentos = 8;
    fila.error = QStringLiteral("La venta ya está liquidada");
    c->conflictos = QList<OutboxItem>{fila};
    // Copied from the rejected row to share its type and operation; id, attempts, error and
    // payload are then changed. The error must be reset, or an operation with 0 attempts would
    // carry the rejection message.
    OutboxItem pendiente = fila;
    pendiente.id = 8;
    pendiente.intentos = 0;
    pendiente.error.reset();
    pendiente.payloadJson = QStringLiteral(R"({"descripcion":"Abono de Luis Pérez"})");
    c->colaPendiente = QList<OutboxItem>{pendiente};
    SatCatalogoEstado sat;
    sat.activosProdServ = 52345;
    sat.activosUnidad = 1234;
    sat.autoUpdate = true;
    sat.diaMes = 3;
    c->estadoSat = sat;
    // Set together with the devices and the sales to review, since the sample represents an
    // administrator's view.
    c->esAdmin = true;
    c->dispositivos = QList<Json>{Json::parse(
        R"({"nombreUsuario":"ana","plataforma":"windows","versionApp":"1.8.0","ultimaSync":"2026-12-15T09:41:00",
            "pendientesReportados":2,"erroresUltimoLote":0})")};
    c->ventasParaRevision =
        QList<Json>{Json::parse(R"({"idVenta":311,"folio":"OFF-1A2B","nombreCliente":"Ana López",
                                    "motivoRevision":"Precio distinto al del servidor","total":"1250.5"})")};
}

QWidget* hojaPendientes() {
    auto& s = TareasPendientesService::asegurarRegistrado();
    // The service is shared with other captures, such as the bottom bar with its ten tasks, so
    // earlier tasks are discarded first.
    s.descartarTodo();
    // Read once so that the three ages share a reference: 90'000 ms is a minute and a half, 5 *
    // 3'600'000 is five hours and 26 * 3'600'000 is just over a day.
    const qint64 ahora = Reloj::actual().ahoraMs();
    s.tareas = QList<TareaPendiente>{
        TareaPendiente{.id = QStringLiteral("a"),
                       .tipo = QStringLiteral("agregar_articulo"),
                       .titulo = QStringLiteral("Editar artículo"),
                       .subtitulo = QStringLiteral("Cable UTP cat 6"),
                       .ruta = QStringLiteral("/agregar-articulo"),
                       .claveRecurso = QStringLiteral("25"),
                       .actualizadoEnMs = ahora - 90'000},
        TareaPendiente{.id = QStringLiteral("b"),
                       .tipo = QStringLiteral("ruta_apilada"),
                       .titulo = QStringLiteral("Listar clientes"),
                       .subtitulo = QStringLiteral("idCliente: 15"),
                       .ruta = QStringLiteral("/listar-clientes"),
                       .claveRecurso = QStringLiteral("/listar-clientes::15"),
                       .actualizadoEnMs = ahora - 5 * 3'600'000LL},
        TareaPendiente{.id = QStringLiteral("c"),
                       .tipo = QStringLiteral("ingreso_mercancia"),
                       .titulo = QStringLiteral("Ingreso mercancía"),
                       .subtitulo = QStringLiteral("3 línea(s)"),
                       .ruta = QStringLiteral("/ingreso-mercancia"),
                       .claveRecurso = QStringLiteral("activo"),
                       .actualizadoEnMs = ahora - 26 * 3'600'000LL},
    };
    // La hoja es un diálogo sobre la ventana; aquí se dibuja dentro de la página para
    // que entre en la captura.
    auto* marco = new QWidget;
    auto* capa = new QVBoxLayout(marco);
    capa->setContentsMargins(0, 0, 0, 0);
    // Built after the tasks are assigned. It starts without a parent and passes to the frame when
    // the layout takes it.
    auto* hoja = new HojaTareasPendientes(nullptr);
    hoja->setWindowFlags(Qt::Widget);
    capa->addWidget(hoja);
    return marco;
}

} // namespace

// Only the synchronization page needs a second step; the sheet is complete when its page function
// returns.
NUVRA_CAPTURA(sincronizacion,
              {"sincronizacion", [] { return pantallaSincronizacion(); }, llenarSincronizacion, 1700})
NUVRA_CAPTURA(hojaTareasPendientes, {"hoja-tareas-pendientes", [] { return hojaPendientes(); }, {}, 720})
