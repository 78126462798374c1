/*
 * Drives the work sheet controller, its dialogs and its screen against a fake HTTP backend, a fake
 * clock and in-memory preferences. A typical test scripts the backend's answers, opens a
 * controller, replaces its dialog hooks with coroutines that reply at once, and then checks the
 * requests sent, the banner shown and the controller's state. init prepares a lock that is granted
 * to user 4, and a test that needs another outcome scripts a new answer for the same method and
 * path before the action that uses it. The lock's heartbeats run on the fake clock, so 35 seconds
 * pass without waiting. cleanup takes the pieces down in an order that keeps whatever the
 * controller still uses alive until it is gone.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/offline/connectivity_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/app_textfield_redondeado.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "modulos/crm/servicio/crm_servicio_detalle_visor.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Los latidos del candado con el reloj de la prueba: suenan cuando la prueba lo adelanta.
class LatidosFalsos {
public:
    // The clock is shared with the fixture and is the one installed by instalarRelojFalso, so
    // advancing the heartbeats also moves the time that ends up in file names and idempotency
    // keys.
    explicit LatidosFalsos(std::shared_ptr<RelojFalso> reloj) : reloj_(std::move(reloj)) {}

    // The returned function keeps a raw pointer to this object, so the object has to outlive any
    // controller that may still create a heartbeat. cleanup respects that by removing the
    // controller before it resets latidos_.
    FabricaLatidoBloqueo fabrica() {
        return [this](std::chrono::milliseconds periodo, std::function<void()> alSonar) {
            // This empty object is the caller's handle on the heartbeat. Whoever holds the
            // unique_ptr stops the heartbeat by destroying it; the entry below only watches it, so
            // no separate cancel call is needed.
            auto vivo = std::make_unique<QObject>();
            // The first ring is due one full period after creation and never at creation itself.
            // With a period of 35000 and a clock at T, the entry starts with siguiente = T +
            // 35000.
            entradas_.push_back({QPointer<QObject>(vivo.get()), qint64(periodo.count()),
                                 reloj_->ahoraMs() + qint64(periodo.count()), std::move(alSonar)});
            return vivo;
        };
    }
    // Entries are not erased when their handle dies, so the size of the vector says how many
    // heartbeats were ever created. Only those whose handle is still alive are counted here.
    int activos() const {
        int n = 0;
        for (const auto& e : entradas_) n += e.vivo ? 1 : 0;
        return n;
    }
    // Gives the period of the heartbeat created last, even if it has already been stopped, and 0
    // when none was created.
    qint64 periodoMs() const { return entradas_.empty() ? 0 : entradas_.back().periodoMs; }
    // Rings the live heartbeats that fall due in the next ms milliseconds, in order of due time,
    // and leaves the clock exactly ms later. With one heartbeat of 35000 created at T,
    // avanzar(34999) rings nothing, avanzar(1) rings once at T + 35000, and avanzar(70000) rings
    // twice, at T + 70000 and T + 105000.
    void avanzar(qint64 ms) {
        const qint64 fin = reloj_->ahoraMs() + ms;
        for (;;) {
            // The search starts again on each turn because a callback may stop a heartbeat or
            // create a new one. Nothing found in an earlier turn can be relied on afterwards.
            Entrada* proxima = nullptr;
            for (auto& e : entradas_)
                if (e.vivo && e.siguiente <= fin && (!proxima || e.siguiente < proxima->siguiente)) proxima = &e;
            if (!proxima) break;
            // The clock is set to the due time before the callback runs, so the code under test
            // sees the moment of its own ring and not the end of the whole jump.
            reloj_->fijar(QDateTime::fromMSecsSinceEpoch(proxima->siguiente));
            // The next ring is counted from the due time, so long jumps cause no drift. It must
            // move before the callback, and the period must be above zero, or the same entry would
            // be chosen again without end.
            proxima->siguiente += proxima->periodoMs;
            // The callback is copied out before it is called. If it creates a heartbeat, entradas_
            // may reallocate and destroy the function being run; for the same reason proxima is
            // not touched after the call.
            auto f = proxima->alSonar;
            f();
            // Lets queued events run between two rings, so that work started by one ring can
            // progress before the next. Replies from the backend may still take longer, which is
            // why tests also poll with hastaQue.
            QCoreApplication::processEvents();
        }
        // Covers the rest of the interval after the last ring, or all of it when nothing was due.
        reloj_->fijar(QDateTime::fromMSecsSinceEpoch(fin));
    }

private:
    struct Entrada {
        // Becomes null by itself when the owner destroys the handle. That is the only sign that
        // the heartbeat has stopped, and both activos and avanzar test it.
        QPointer<QObject> vivo;
        qint64 periodoMs = 0;
        qint64 siguiente = 0;
        std::function<void()> alSonar;
    };
    std::shared_ptr<RelojFalso> reloj_;
    std::vector<Entrada> entradas_;
};

// Stands in for the PIN dialog: it answers without showing anything and keeps what it was asked,
// so the test can check the exact texts. With respuesta left at false it acts like a dialog closed
// without a valid PIN.
class PinFalso : public ServicioAutorizacionPin {
public:
    bool respuesta = false;
    int pedidos = 0;
    QStringList parametros;
    QString explicacion;
    QString titulo;
    // The texts hold only the latest request while pedidos adds up over all of them. respuesta is
    // read when the call runs, so a test can refuse the first request and accept the second on the
    // same object.
    QCoro::Task<bool> solicitar(QWidget*, QStringList p, QString e, QString t) override {
        ++pedidos;
        parametros = p;
        explicacion = e;
        titulo = t;
        co_return respuesta;
    }
};

// Builds the JSON of a sheet from defaults and then writes the keys of extra over them. The merge
// is only one level deep: a nested array or object replaces the old value whole. Keys can be
// changed or added but not removed, so a test that needs a sheet without idCliente erases it
// afterwards.
Json hoja(qint64 id, Json extra = Json::object()) {
    Json j{{"idServicio", id},     {"idCliente", 7},         {"nombreCliente", "TALLER NORTE"},
           {"titulo", "Revisión"}, {"tipo", "SERVICIOS"},    {"estado", "ABIERTA"},
           {"informe", "<p>Inicio</p>"}, {"observacionesTrabajo", "nota"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    return j;
}

// Builds the server's answer about the lock, with the active flag as S or N text. The controller
// takes the lock as its own when it is active and the user id matches the stored one, so
// candado(4) is a grant under init and candado(9, ...) belongs to somebody else.
Json candado(qint64 idUsuario, const char* nombre = "Yo", bool activo = true) {
    return Json{{"idServicio", 42}, {"idUsuarioBloqueo", idUsuario}, {"nombreUsuarioBloqueo", nombre},
                {"bloqueoActivo", activo ? "S" : "N"}};
}


QString guardarImagenPrueba(const QString& nombre, QSize tam, const char* formato) {
    QImage img(tam, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    const QString ruta = carpetaArchivos() + u'/' + nombre;
    img.save(ruta, formato);
    return ruta;
}


// Returns the first part with that name, or nullptr when there is none. The pointer leads into the
// caller's list, so the list has to stay in a named variable for as long as the pointer is used.
const PeticionRecibida::Parte* parteDe(const QList<PeticionRecibida::Parte>& partes, const QString& nombre) {
    for (const auto& p : partes)
        if (p.nombre == nombre) return &p;
    return nullptr;
}

} // namespace

// Qt Test runs init and cleanup around each data row as well as around each plain test, so these
// members start afresh for every row. The fake backend comes from the protected base.
class PruebaCrmServicioDetalle : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<LatidosFalsos> latidos_;
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Holds one entry per confirmation asked, joined as title, a bar and the message, for example
    // "Desvincular|¿Quitar COTIZACION C-5 de esta hoja?". An empty list proves that no question
    // was asked.
    QStringList confirmaciones_;
    // Read when the confirmation hook runs, not when it is installed, so changing it between two
    // actions changes the answer of the next one.
    bool respuestaConfirmar_ = true;

    // Registers a controller and fits the hooks without loading anything, which leaves the test
    // free to replace more hooks before it calls cargar. The registry owns the controller; the
    // returned reference dies with cerrarControlador.
    CrmServicioDetalleController& abrir(const QVariant& argumentos = QVariantMap{{QStringLiteral("idServicio"), 42}},
                                        QMap<QString, QString> parametros = {}) {
        auto& c = Registro::instancia().poner(std::make_unique<CrmServicioDetalleController>(
            OpcionesCrmServicioDetalle{.argumentos = argumentos, .parametros = parametros, .cargarAlIniciar = false}));
        // Has to be in place before the first load, because taking the lock is what creates the
        // heartbeat. Otherwise the renewals would not follow the fake clock.
        c.crearLatido = latidos_->fabrica();
        // A coroutine lambda reads its captures through the lambda object itself, so that object
        // must live until the coroutine ends. Storing it in the controller's member guarantees
        // this as long as the hook isn't replaced while a question is pending.
        c.confirmar = [this](QString mensaje, QString, QString titulo) -> QCoro::Task<bool> {
            confirmaciones_ << titulo + u'|' + mensaje;
            co_return respuestaConfirmar_;
        };
        return c;
    }
    // Scripts the sheet, opens the controller and waits for the whole load, which for an open
    // sheet includes the request for the lock. A test that wants the lock refused has to script
    // its POST answer before calling this.
    CrmServicioDetalleController& abrirYCargar(Json sheet = hoja(42)) {
        backend_->responder("GET", "/crm/servicios/42", 200, sheet);
        auto& c = abrir();
        esperar(c.cargar());
        return c;
    }
    // Stands for leaving the sheet. cleanup calls it again even after a test has closed the
    // controller itself, so it is also used with nothing registered.
    void cerrarControlador() { Registro::instancia().quitar<CrmServicioDetalleController>(QString(), true); }

private Q_SLOTS:
    // Prepares the surroundings in dependency order: window, backend with preferences, clock,
    // heartbeats, services. The GET of the sheet is left out on purpose of the defaults, since its
    // content changes from test to test and abrirYCargar supplies it.
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
        prefs_ = montarBackend();
        // This id has to match the one in the candado(4) answers scripted below. With any other
        // number each lock would look like another user's and the sheets would open read-only.
        prefs_->ponerEntero(QStringLiteral("usuario_id"), 4);
        prefs_->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("tecnico"));
        reloj_ = instalarRelojFalso();
        latidos_ = std::make_unique<LatidosFalsos>(reloj_);
        servicio<AuthSessionStore>();
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiCrmService>();
        confirmaciones_.clear();
        respuestaConfirmar_ = true;
        // The three defaults cover taking, renewing and releasing the lock, so a test that is not
        // about the lock gets an editable sheet and a quiet exit without scripting anything.
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, candado(4));
        backend_->responder("PUT", "/crm/servicios/42/bloqueo", 200, candado(4));
        backend_->responder("DELETE", "/crm/servicios/42/bloqueo", 200, Json::object());
    }
    // The order matters. The banner goes first so the next test starts with none. The controller
    // goes before latidos_ and ventana_, because its hooks hold raw pointers to them, and the
    // backend goes last because a closing controller may still send its save and release the lock.
    void cleanup() {
        AppBanner::cerrarActual();
        cerrarControlador();
        latidos_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    // The id may come as a number or as text in the arguments, or only in the query. Zero,
    // negative numbers and letters all end as 0, which stands for no sheet.
    void idDeLaRuta_data() {
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<qint64>("id");
        const auto mapa = [](QVariant v) { return QVariant(QVariantMap{{QStringLiteral("idServicio"), v}}); };
        QTest::newRow("entero") << mapa(42) << QString() << qint64(42);
        QTest::newRow("texto") << mapa(QStringLiteral("42")) << QString() << qint64(42);
        QTest::newRow("solo consulta") << QVariant() << QStringLiteral("42") << qint64(42);
        QTest::newRow("cero") << mapa(0) << QString() << qint64(0);
        QTest::newRow("negativo") << mapa(-3) << QString() << qint64(0);
        QTest::newRow("letras") << mapa(QStringLiteral("abc")) << QString() << qint64(0);
    }
    void idDeLaRuta() {
        QFETCH(QVariant, argumentos);
        QFETCH(QString, consulta);
        QFETCH(qint64, id);
        backend_->responder("GET", "/crm/servicios/42", 200, hoja(42));
        QMap<QString, QString> q;
        // An empty column means that the key is absent from the query, not present with an empty
        // value.
        if (!consulta.isEmpty()) q.insert(QStringLiteral("idServicio"), consulta);
        auto& c = abrir(argumentos, q);
        QCOMPARE(c.idServicio, id);
        esperar(c.cargar());
        QCOMPARE(c.servicio.value().has_value(), id > 0);
        // A valid id costs two requests, the GET of the sheet and the POST of the lock; the
        // default sheet already has a client name, so the catalogue is not read. With id 0 the
        // load ends without touching the network.
        QCOMPARE(backend_->cuantas(), id > 0 ? 2 : 0);
    }

    // Al abrir se toma el candado y se renueva cada 35 s, sin renovar al arrancar; el nombre
    // del cliente en blanco se completa con el alias o el nombre del catálogo.
    void cargaTomaYRenuevaElCandado() {
        // The alias consists of blanks, so it does not count and the name from the catalogue wins.
        // The client is read at all only because the sheet below arrives with a blank name.
        backend_->responder("GET", "/clientes/7", 200, Json{{"idCliente", 7}, {"nombreCliente", "Ana Pérez"}, {"aliasCliente", "  "}});
        auto& c = abrirYCargar(hoja(42, Json{{"nombreCliente", " "}}));
        QCOMPARE(c.servicio.value()->nombreCliente, QStringLiteral(u"Ana Pérez"));
        // The signer's field is filled with the completed name, so the order inside the load
        // matters: the client has to be resolved before the field is set.
        QCOMPARE(c.firmanteClienteCtrl.value(), QStringLiteral(u"Ana Pérez"));
        QCOMPARE(c.informeCtrl.value(), QStringLiteral("<p>Inicio</p>"));
        // Goes up by one with each load, 1 here and 2 after the reload further down, even though
        // the report text is the same both times.
        QCOMPARE(c.revisionInforme.value(), 1);
        QCOMPARE(c.idUsuarioActual, qint64(4));
        QVERIFY(c.bloqueoPropio.value());
        QVERIFY(c.puedeEditarHoja());
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/bloqueo"), 1);
        // An ordinary request for the lock sends an empty object. Only taking control adds forzar,
        // so this check makes sure that merely opening a sheet never pushes out another editor.
        QCOMPARE(backend_->peticiones("POST", "/crm/servicios/42/bloqueo").first().json(), Json::object());
        QCOMPARE(latidos_->activos(), 1);
        QCOMPARE(latidos_->periodoMs(), qint64(35000));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/bloqueo"), 0);
        // 34999 ms plus 1 ms places the first renewal exactly on its limit. The later jump of
        // 70000 covers two more periods, which brings the total to three PUTs.
        latidos_->avanzar(34999);
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/bloqueo"), 0);
        latidos_->avanzar(1);
        QVERIFY(hastaQue([&] { return backend_->cuantas("PUT", "/crm/servicios/42/bloqueo") == 1; }));
        latidos_->avanzar(70000);
        QVERIFY(hastaQue([&] { return backend_->cuantas("PUT", "/crm/servicios/42/bloqueo") == 3; }));
        QVERIFY(c.bloqueoPropio.value());

        // Una recarga vuelve a pedir el candado y deja un solo latido.
        esperar(c.cargar());
        QCOMPARE(c.revisionInforme.value(), 2);
        // The reload has to replace the earlier heartbeat. If both stayed alive, the sheet would
        // be renewed twice in every period.
        QCOMPARE(latidos_->activos(), 1);
    }

    // A failed catalogue read must not spoil the load. The sheet opens all the same and the id
    // takes the place of the name, both on screen and in the signer's field.
    void clienteIlegibleQuedaComoNumero() {
        backend_->responder("GET", "/clientes/7", 500, Json{{"mensaje", "caído"}});
        auto& c = abrirYCargar(hoja(42, Json{{"nombreCliente", ""}}));
        QCOMPARE(c.servicio.value()->nombreClienteMostrar(), QStringLiteral("Cliente #7"));
        QCOMPARE(c.firmanteClienteCtrl.value(), QStringLiteral("Cliente #7"));
    }

    // The rows fix where the name of the other user comes from. A name in detalles wins and is
    // trimmed; a name there that is present but empty ends the search, although the message
    // mentions Ana. Only when detalles has no such key is the text after "La está usando" taken,
    // with exact capitals. Otherwise the result is "otro usuario".
    void conflicto_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("detalles") << 409 << QByteArray(R"({"detalles":{"nombreUsuarioBloqueo":" Beto "},"mensaje":"La está usando Ana"})")
                                  << QStringLiteral("Beto");
        QTest::newRow("detalles con nombre vacío")
            << 409 << QByteArray(R"({"detalles":{"nombreUsuarioBloqueo":""},"mensaje":"La está usando Ana"})")
            << QStringLiteral("otro usuario");
        QTest::newRow("mensaje") << 409 << QByteArray(R"({"detalles":{},"mensaje":"Hoja ocupada. La está usando Ana Ruiz "})")
                                 << QStringLiteral("Ana Ruiz");
        QTest::newRow("mensaje en minúsculas") << 409 << QByteArray(R"({"mensaje":"la está usando Ana"})")
                                               << QStringLiteral("otro usuario");
        QTest::newRow("sin nada") << 409 << QByteArray(R"({})") << QStringLiteral("otro usuario");
        QTest::newRow("no es objeto") << 409 << QByteArray(R"(["Ana"])") << QStringLiteral("otro usuario");
        // A 200 does not mean the lock is ours: user 9 is not the stored user 4. This row also
        // sends the active flag as a boolean instead of S or N, and the controller accepts both
        // forms.
        QTest::newRow("éxito de otro sin nombre") << 200 << QByteArray(R"({"idUsuarioBloqueo":9,"bloqueoActivo":true})")
                                                  << QStringLiteral("otro usuario");
        // The lock names our own user but is inactive, so it is not held and there is nobody else
        // to name either. The guard then shows its general read-only text.
        QTest::newRow("éxito inactivo") << 200 << QByteArray(R"({"idUsuarioBloqueo":4,"bloqueoActivo":"N"})") << QString();
    }
    // El candado de otro: solo lectura con su nombre, sin latido; el guardia lo dice.
    void conflicto() {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, nombre);
        // The body is sent as raw text so that a row can answer with something that is no object
        // at all, such as a JSON array.
        backend_->responder("POST", "/crm/servicios/42/bloqueo",
                            RespuestaFalsa::texto(estado, QString::fromUtf8(cuerpo), "application/json"));
        auto& c = abrirYCargar();
        QVERIFY(!c.bloqueoPropio.value());
        QCOMPARE(c.bloqueadaPor.value(), nombre);
        QCOMPARE(latidos_->activos(), 0);
        // The guard both refuses and tells the user: it returns false and leaves the banner that
        // the next line reads.
        QVERIFY(!c.exigirEditable());
        QCOMPARE(mensajeDelAviso(), nombre.isEmpty() ? QStringLiteral("Hoja en solo lectura")
                                                     : QStringLiteral(u"La está usando ") + nombre);
    }

    // Sin usuario guardado el candado nunca es propio; una hoja cerrada no se pide.
    void sinUsuarioYHojaCerrada() {
        // The server goes on granting the lock to user 4. Without a stored id the current user is
        // 0, so the comparison fails and the sheet stays read-only despite the 200.
        prefs_->quitar(QStringLiteral("usuario_id"));
        {
            auto& c = abrirYCargar();
            QCOMPARE(c.idUsuarioActual, qint64(0));
            QVERIFY(!c.bloqueoPropio.value());
            cerrarControlador();
        }
        // Forgets the first sheet's requests; its POST for the lock would otherwise count against
        // the closed sheet below.
        backend_->olvidarPeticiones();
        // The state comes in lower case to show that the comparison ignores capitals. A closed
        // sheet does not even ask for the lock.
        auto& c = abrirYCargar(hoja(42, Json{{"estado", "cerrada"}}));
        QVERIFY(!c.hojaEditable());
        QVERIFY(!c.puedeEditarHoja());
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/bloqueo"), 0);
        QVERIFY(!c.exigirEditable());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja cerrada: solo lectura hasta reabrir"));
        esperar(c.guardarAvancePendiente());
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 0);
    }

    // Una renovación con 409 apaga el latido y vuelve a pedir el candado; otras fallas no
    // cuentan. "Recuperar" y "Tomar control" dicen cómo quedó.
    void renovacionYRecuperacion() {
        auto& c = abrirYCargar();
        backend_->responder("PUT", "/crm/servicios/42/bloqueo", 500, Json::object());
        latidos_->avanzar(35000);
        QVERIFY(hastaQue([&] { return backend_->cuantas("PUT", "/crm/servicios/42/bloqueo") == 1; }));
        // The counter goes up when the request arrives, before its answer has been handled. This
        // short wait gives the 500 time to reach the controller; otherwise the next check could
        // pass before the failure had any chance to take the lock away.
        QTest::qWait(20);
        QVERIFY(c.bloqueoPropio.value());

        // Both answers are needed: the 409 to the renewal makes the controller ask for the lock
        // again with a POST, and it is the refusal of that POST that leaves it without the lock.
        backend_->responder("PUT", "/crm/servicios/42/bloqueo", 409, Json{{"mensaje", "La está usando Beto"}});
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 409, Json{{"mensaje", "La está usando Beto"}});
        latidos_->avanzar(35000);
        // Two POSTs: the one made by the load and the new attempt after the rejected renewal.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/crm/servicios/42/bloqueo") == 2; }));
        QVERIFY(hastaQue([&] { return c.bloqueadaPor.value() == u"Beto"; }));
        QVERIFY(!c.bloqueoPropio.value());
        QCOMPARE(latidos_->activos(), 0);

        esperar(c.recuperarEdicionHoja());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"La está usando Beto"));

        // Tomar control rechazado no pide nada; aceptado y negado por el servidor no celebra.
        respuestaConfirmar_ = false;
        backend_->olvidarPeticiones();
        esperar(c.tomarControlBloqueo());
        QCOMPARE(backend_->cuantas(), 0);
        // Only the start of the message is compared. It has to name the current editor and warn
        // about that person's changes before control is taken.
        QVERIFY(confirmaciones_.last().startsWith(QStringLiteral(u"Tomar control|¿Tomar el control de esta hoja?\n\n"
                                                                 u"La está usando Beto. Sus cambios")));
        respuestaConfirmar_ = true;
        AppBanner::cerrarActual();
        // The user accepts, so the forced request goes out, but the server still answers 409. The
        // success message must depend on the answer and not on the confirmation.
        esperar(c.tomarControlBloqueo());
        QCOMPARE(backend_->peticiones("POST", "/crm/servicios/42/bloqueo").first().json(), (Json{{"forzar", true}}));
        QVERIFY(mensajeDelAviso() != u"Ahora eres el editor de la hoja");

        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, candado(4));
        esperar(c.tomarControlBloqueo());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Ahora eres el editor de la hoja"));
        QVERIFY(c.bloqueoPropio.value());
        // With the POST failing, Carla's name can only come from the answer to the PUT. The check
        // therefore shows that recovery also goes through the renewal, and that a 200 with user 9
        // makes us lose a lock we held.
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 500, Json::object());
        backend_->responder("PUT", "/crm/servicios/42/bloqueo", 200, candado(9, "Carla"));
        esperar(c.recuperarEdicionHoja());
        QCOMPARE(c.bloqueadaPor.value(), QStringLiteral("Carla"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"La está usando Carla"));
    }

    // Al salir, el DELETE del candado sale después de contestado el PUT del informe pendiente,
    // aunque el controlador ya no exista; sin candado no se manda ninguno.
    void salirSueltaElCandadoTrasElUltimoGuardado() {
        auto& c = abrirYCargar();
        // Measures real time, not the fake clock, because the delay of the answer is a real one.
        // Both handlers read the same timer, so their figures can be compared.
        QElapsedTimer reloj;
        reloj.start();
        qint64 putContestado = -1;
        qint64 deleteLlego = -1;
        backend_->responderCon("PUT", "/crm/servicios/42", [&](const PeticionRecibida&) {
            // The answer leaves 300 ms after the request arrives, so that is when the PUT counts
            // as answered. A DELETE sent alongside the PUT would arrive well before that moment
            // and fail the comparison at the end.
            putContestado = reloj.elapsed() + 300;
            return RespuestaFalsa::json(200, hoja(42, Json{{"observacionesTrabajo", "otra"}})).conRetraso(300);
        });
        backend_->responderCon("DELETE", "/crm/servicios/42/bloqueo", [&](const PeticionRecibida&) {
            deleteLlego = reloj.elapsed();
            return RespuestaFalsa::json(200, Json::object());
        });
        // Leaves an unsaved change, with no save fired by the field. It is closing the controller
        // that has to notice and send it.
        c.observacionesCtrl = QStringLiteral("otra");
        cerrarControlador();
        // Both handlers hold references to local variables of this test, so the test has to wait
        // here until the requests have arrived and not return earlier.
        QVERIFY(hastaQue([&] { return deleteLlego >= 0; }));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 1);
        QCOMPARE(backend_->peticiones("PUT", "/crm/servicios/42").first().json()["observacionesTrabajo"], Json("otra"));
        QCOMPARE(backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo"), 1);
        QVERIFY2(deleteLlego >= putContestado, qPrintable(QStringLiteral("%1 < %2").arg(deleteLlego).arg(putContestado)));

        backend_->olvidarPeticiones();
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 409, Json::object());
        abrirYCargar();
        cerrarControlador();
        // The absence of a request cannot be polled for. The wait gives a stray DELETE time to
        // arrive before it is counted.
        QTest::qWait(100);
        QCOMPARE(backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo"), 0);
    }

    // Sin red el candado no entra a la cola: falla como falta de conexión y la hoja queda de
    // solo lectura; el PUT del informe sí se guarda para después.
    void sinRedElCandadoNoVaALaCola() {
        // The local database has to be open before the repositories are registered on it, and all
        // of it before the controller loads, so that the offline queue is really in place and an
        // empty outbox means something.
        abrirBaseOffline();
        auto& conectividad = registrarConectividadFalsa();
        registrarRepositoriosOffline();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        auto& c = abrirYCargar();
        QVERIFY(c.bloqueoPropio.value());
        // The first load ran with a connection and got the lock. From here on the lock calls fail
        // at connection level, not with an HTTP status.
        conectividad.online = false;
        backend_->cortar("POST", "/crm/servicios/42/bloqueo");
        backend_->cortar("PUT", "/crm/servicios/42/bloqueo");
        backend_->cortar("DELETE", "/crm/servicios/42/bloqueo");
        latidos_->avanzar(35000);
        QTest::qWait(300);
        // A renewal that could not reach the server is no refusal, so the lock is kept as after
        // any failure other than a 409.
        QVERIFY(c.bloqueoPropio.value());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
        // Releasing and asking again forces a fresh attempt without a connection. It ends without
        // the lock and without blaming another user, because nobody else is known to hold the
        // sheet.
        esperar(c.liberarBloqueoSilencioso());
        esperar(c.intentarTomarBloqueo());
        QVERIFY(!c.bloqueoPropio.value());
        QVERIFY(c.bloqueadaPor.value().isEmpty());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // Salir del campo de notas guarda una vez en silencio; otra vez sin cambios, nada. Un
    // guardado fallido avisa y queda pendiente para el siguiente disparo.
    void guardadosDelInforme() {
        auto& c = abrirYCargar();
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42, Json{{"observacionesTrabajo", "nueva"}}));
        // The blanks around the text are there to be trimmed: the request carries "nueva" and the
        // field itself shows the trimmed text after the save.
        c.observacionesCtrl = QStringLiteral("  nueva ");
        c.alPerderFocoObservaciones();
        // Leaving the field starts the save without returning a task to wait for, so the test
        // polls the flag that marks a save in progress.
        QVERIFY(hastaQue([&] { return !c.guardandoHoja; }));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        QCOMPARE(cuerpo["observacionesTrabajo"], Json("nueva"));
        QCOMPARE(cuerpo["informe"], Json("<p>Inicio</p>"));
        QCOMPARE(cuerpo["estado"], Json("ABIERTA"));
        // A save of the report leaves the client key out altogether, so it cannot alter which
        // client the sheet has.
        QVERIFY(!cuerpo.contains("idCliente"));
        QCOMPARE(c.observacionesCtrl.value(), QStringLiteral("nueva"));
        QVERIFY(!AppBanner::actual());
        QVERIFY(!c.cargando.value());
        c.alPerderFocoObservaciones();
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 1);

        // Falla en silencio: aviso "Hoja", sigue con cambios y el siguiente disparo lo manda.
        backend_->responder("PUT", "/crm/servicios/42", 500, Json{{"mensaje", "Sin base"}});
        // Goes through the editor's entry point, which only accepts changes while the sheet is
        // editable. The 500 then has to leave the text marked as changed, so that the next trigger
        // sends it again.
        c.actualizarInformeHtml(QStringLiteral("<p>Fin</p>"));
        esperar(c.alPerderFocoEditorInforme());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Hoja"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Sin base (HTTP 500)"));
        QVERIFY(c.informeTieneCambios());
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        AppBanner::cerrarActual();
        esperar(c.guardarInformeDesdeCinta());
        // Three in total: the first good save, the one that failed and the one from the ribbon,
        // which sends what had stayed pending.
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 3);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Trabajo guardado"));
        QVERIFY(!c.informeTieneCambios());
        AppBanner::cerrarActual();
        // With nothing changed the ribbon neither sends a request nor shows "Trabajo guardado" a
        // second time.
        esperar(c.guardarInformeDesdeCinta());
        QVERIFY(!AppBanner::actual());

        // Dos guardados a la vez: solo el primero sale.
        backend_->retrasar("PUT", "/crm/servicios/42", 200);
        // The answer now takes 200 ms, so the first save is still under way when the second one
        // starts. The second finds it running and ends without a request, which makes the total 4
        // and not 5.
        c.observacionesCtrl = QStringLiteral("dos");
        auto primero = c.guardarInforme(true);
        auto segundo = c.guardarInforme(true);
        esperar(std::move(segundo));
        esperar(std::move(primero));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 4);
    }

    // Sin el candado los cambios del editor se pierden y no se guarda nada; una recarga
    // conserva el firmante escrito pero no el informe.
    void soloLecturaYRecarga() {
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 409, Json{{"mensaje", "La está usando Ana"}});
        auto& c = abrirYCargar();
        // The editor's entry point drops the change because the lock belongs to Ana. The notes
        // below are assigned straight to the field instead, past that guard, to check that the
        // saves refuse as well.
        c.actualizarInformeHtml(QStringLiteral("<p>Cambio</p>"));
        QCOMPARE(c.informeCtrl.value(), QStringLiteral("<p>Inicio</p>"));
        c.observacionesCtrl = QStringLiteral("a mano");
        c.alPerderFocoObservaciones();
        esperar(c.guardarAvancePendiente());
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 0);

        c.firmanteClienteCtrl = QStringLiteral("Juan");
        // The reload restores the notes from the server but leaves the signer alone, since the
        // name was typed for a signature and is not part of the sheet's text.
        esperar(c.cargar());
        QCOMPARE(c.firmanteClienteCtrl.value(), QStringLiteral("Juan"));
        QCOMPARE(c.observacionesCtrl.value(), QStringLiteral("nota"));

        // El nombre del cliente para la firma: uno de catálogo sí, público general no.
        c.firmanteClienteCtrl = QString();
        c.usarClienteSeleccionadoEnFirma();
        QCOMPARE(c.firmanteClienteCtrl.value(), QStringLiteral("TALLER NORTE"));
        // The sheet is held as one whole value, so the test changes a copy and assigns it back.
        // Client 0 with no name is how a sheet for the general public looks.
        CrmServicio publico = *c.servicio.value();
        publico.idCliente = 0;
        publico.nombreCliente.clear();
        c.servicio = publico;
        c.firmanteClienteCtrl = QStringLiteral("x");
        c.usarClienteSeleccionadoEnFirma();
        // With no usable name the field keeps what was typed; it is not cleared.
        QCOMPARE(c.firmanteClienteCtrl.value(), QStringLiteral("x"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"No hay un nombre de cliente útil. Cambia el cliente de la hoja "
                                                   u"o escribe el nombre."));
    }

    // La firma sube como PNG con su nombre; cancelar no sube nada.
    void firmas() {
        auto& c = abrirYCargar();
        QStringList titulos;
        QByteArray dibujo;
        // The hook answers with whatever dibujo holds at that moment. It starts empty, which
        // counts as a cancelled signature, and the test fills it in before the second attempt.
        c.pedirFirma = [&](QString titulo) -> QCoro::Task<QByteArray> {
            titulos << titulo;
            const QByteArray copia = dibujo;
            co_return copia;
        };
        esperar(c.capturarFirmaCliente());
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/firma-cliente"), 0);
        // The upload does not need a real picture: what matters is that the same bytes reach the
        // server untouched, which is compared further down.
        dibujo = QByteArrayLiteral("\x89PNG-firma");
        backend_->responder("POST", "/crm/servicios/42/firma-cliente", 200,
                            hoja(42, Json{{"firmaClienteUrl", "https://x/f.png"}, {"idRecursoFirmaCliente", 5}}));
        backend_->responder("POST", "/crm/servicios/42/firma-tecnico", 500, Json{{"mensaje", "No cupo"}});
        esperar(c.capturarFirmaCliente());
        esperar(c.capturarFirmaTecnico());
        // The client's title appears twice because the cancelled attempt also asked; it stopped
        // only after the empty answer.
        QCOMPARE(titulos, (QStringList{QStringLiteral("Firma del cliente"), QStringLiteral("Firma del cliente"),
                                       QStringLiteral(u"Firma de quien realizó el servicio")}));
        const auto partes = backend_->peticiones("POST", "/crm/servicios/42/firma-cliente").first().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes.first().nombre, QStringLiteral("file"));
        QCOMPARE(partes.first().nombreArchivo, QStringLiteral("firma_cliente_42.png"));
        QCOMPARE(partes.first().tipoContenido, QStringLiteral("image/png"));
        QCOMPARE(partes.first().datos, QByteArrayLiteral("\x89PNG-firma"));
        QVERIFY(c.servicio.value()->tieneFirmaCliente());
        // The sheet now comes from the upload's answer, so the signature shows without another
        // GET.
        QCOMPARE(c.servicio.value()->idRecursoFirmaCliente, std::optional<qint64>(5));
        QCOMPARE(backend_->peticiones("POST", "/crm/servicios/42/firma-tecnico").first().partes().first().nombreArchivo,
                 QStringLiteral("firma_tecnico_42.png"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Firma"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No cupo (HTTP 500)"));
        // A failed upload leaves the sheet as it was and must still turn the loading state off.
        QVERIFY(!c.servicio.value()->tieneFirmaTecnico());
        QVERIFY(!c.cargando.value());
    }

    // Only a sheet of type COTIZACION with a linked document promises that the quotation is kept.
    // If either half is missing, the message ends with a plain "CERRADA.".
    void cierreSencillo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("idVenta");
        QTest::addColumn<QString>("final");
        QTest::newRow("cotización con documento") << QStringLiteral("COTIZACION") << 55
                                                  << QStringLiteral(u"CERRADA y la cotización se conserva.");
        QTest::newRow("cotización sin documento") << QStringLiteral("COTIZACION") << 0 << QStringLiteral("CERRADA.");
        QTest::newRow("servicio con venta") << QStringLiteral("SERVICIOS") << 55 << QStringLiteral("CERRADA.");
    }
    // La confirmación simple y el PUT de cierre con la fecha local; el candado sigue.
    void cierreSencillo() {
        QFETCH(QString, tipo);
        QFETCH(int, idVenta);
        QFETCH(QString, final);
        // Marking the linked document as VENTA keeps these rows on the simple path. With
        // COTIZACION the controller would ask what to do with the quotation instead.
        Json extra{{"tipo", tipo}, {"tipoDocumentoVenta", "VENTA"}};
        if (idVenta > 0) extra["idVenta"] = idVenta;
        auto& c = abrirYCargar(hoja(42, extra));
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42, Json{{"estado", "CERRADA"}}));
        c.informeCtrl = QStringLiteral(" <p>Listo</p> ");
        esperar(c.cerrarHojaConConfirmacion());
        QCOMPARE(confirmaciones_.size(), 1);
        QCOMPARE(confirmaciones_.first(),
                 QStringLiteral(u"Cerrar hoja|¿Cerrar la hoja \"Revisión\"?\n\nA continuación la hoja quedará ") + final +
                     QStringLiteral(u"\n\nPara reabrirla después:\n• Administrador: puede reabrir directo.\n"
                                    u"• Otros usuarios: necesitan un PIN enviado por WhatsApp al admin."));
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        QCOMPARE(cuerpo["estado"], Json("CERRADA"));
        // The closing time comes from the fake clock, which is why it can be compared as fixed
        // text. It is sent as local time, with no zone suffix.
        QCOMPARE(cuerpo["fechaCierre"], Json("2026-12-15T10:00:00.000"));
        QCOMPARE(cuerpo["informe"], Json("<p>Listo</p>"));
        QVERIFY(!cuerpo.contains("idCliente"));
        QVERIFY(!c.hojaEditable());
        // The scripted answer carries no closing date, so the value here shows that the controller
        // keeps the one it sent.
        QCOMPARE(c.servicio.value()->fechaCierre, std::optional<QDateTime>(QDateTime(QDate(2026, 12, 15), QTime(10, 0))));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja cerrada"));
        QVERIFY(c.bloqueoPropio.value());
        // Closing makes the sheet read-only but does not give up the lock; in these tests the
        // release goes with leaving the sheet.
        QCOMPARE(backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo"), 0);
        // Ya cerrada: no pregunta ni manda nada.
        backend_->olvidarPeticiones();
        esperar(c.cerrarHojaConConfirmacion());
        QCOMPARE(confirmaciones_.size(), 1);
        QCOMPARE(backend_->cuantas(), 0);
    }

    // El tipo del documento en blanco se lee; con cotización se pregunta qué hacer con ella.
    void cierreConCotizacionPregunta() {
        // The sheet brings idVenta without the document's type, so the controller has to read the
        // sale to learn that it is a quotation.
        backend_->responder("GET", "/ventas/55", 200, Json{{"idVenta", 55}, {"tipoDocumento", "COTIZACION"}});
        auto& c = abrirYCargar(hoja(42, Json{{"idVenta", 55}}));
        QStringList preguntas;
        // The hook captures this variable by reference, so the same hook first cancels and then,
        // after the assignment below, chooses to leave the quotation as it is.
        std::optional<DecisionCerrarHojaConCotizacion> decision = DecisionCerrarHojaConCotizacion::cancelar;
        c.preguntarVentaOCotizacion = [&](QString titulo) -> QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>> {
            preguntas << titulo;
            co_return decision;
        };
        esperar(c.cerrarHojaConConfirmacion());
        QCOMPARE(preguntas, QStringList{QStringLiteral(u"Revisión")});
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 0);
        decision = DecisionCerrarHojaConCotizacion::dejarComoCotizacion;
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42, Json{{"estado", "CERRADA"}}));
        esperar(c.cerrarHojaConConfirmacion());
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 1);
        // The question about the quotation replaces the simple confirmation; the user is not asked
        // twice.
        QVERIFY(confirmaciones_.isEmpty());
        QVERIFY(mensajeCerrarHojaConCotizacion(QStringLiteral("X"))
                    .startsWith(QStringLiteral(u"¿Cerrar la hoja \"X\"?\n\nHay una cotización vinculada.")));
    }

    // The available credit is the limit minus the debt, compared with a total of 1,500. "agotado"
    // gives 5000 - 5000 = 0 and credit is not offered. "supera" gives 2000 - 1000 = 1000: credit
    // is offered, but choosing it is rejected because 1500 does not fit. "sin crédito" picks
    // CREDITO although it was not offered, which shows that the choice is checked again after the
    // dialog.
    void confirmarVentaCredito_data() {
        QTest::addColumn<double>("credito");
        QTest::addColumn<double>("deuda");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<bool>("permite");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("agotado") << 5000.0 << 5000.0 << QString() << false << QString();
        QTest::newRow("supera") << 2000.0 << 1000.0 << QStringLiteral("CREDITO") << true
                                << QStringLiteral("El total ($1,500) supera el crédito disponible ($1,000)");
        QTest::newRow("sin crédito") << 0.0 << 0.0 << QStringLiteral("CREDITO") << false
                                     << QStringLiteral("El cliente no tiene crédito disponible");
    }
    // El crédito del cliente decide qué se ofrece; una negativa deja la hoja abierta.
    void confirmarVentaCredito() {
        QFETCH(double, credito);
        QFETCH(double, deuda);
        QFETCH(QString, forma);
        QFETCH(bool, permite);
        QFETCH(QString, aviso);
        backend_->responder("GET", "/ventas/55/ticket", 200,
                            Json{{"idVenta", 55}, {"tipoDocumento", "COTIZACION"}, {"totales", {{"total", 1500}}}});
        backend_->responder("GET", "/clientes/7", 200,
                            Json{{"idCliente", 7}, {"nombreCliente", "TALLER NORTE"}, {"rfcCliente", "TNO010101AAA"},
                                 {"creditoCliente", credito}, {"deudaCliente", deuda}});
        auto& c = abrirYCargar(hoja(42, Json{{"idVenta", 55}, {"tipoDocumentoVenta", "COTIZACION"}}));
        std::optional<DatosContadoOCredito> visto;
        c.preguntarVentaOCotizacion = [](QString) -> QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>> {
            co_return DecisionCerrarHojaConCotizacion::confirmarComoVenta;
        };
        c.elegirContadoOCredito = [&](DatosContadoOCredito d) -> QCoro::Task<std::optional<QString>> {
            visto = d;
            // An empty forma stands for closing the dialog without choosing. That ends the whole
            // process quietly, so its row expects no banner.
            co_return forma.isEmpty() ? std::nullopt : std::optional<QString>(forma);
        };
        esperar(c.cerrarHojaConConfirmacion());
        QVERIFY(visto);
        QCOMPARE(visto->permiteCredito, permite);
        QCOMPARE(visto->total, 1500.0);
        QCOMPARE(visto->nombreCliente, QStringLiteral("TALLER NORTE"));
        if (credito == 5000.0) {
            QCOMPARE(visto->motivo, QStringLiteral("Crédito autorizado agotado (deuda >= límite)."));
            QCOMPARE(visto->disponible, 0.0);
            QVERIFY(mensajeContadoOCredito(*visto).contains(
                QStringLiteral("Total: $1,500\nCrédito autorizado agotado (deuda >= límite).")));
        }
        if (!aviso.isEmpty()) QCOMPARE(mensajeDelAviso(), aviso);
        // Neither the sale nor the sheet may be touched after a refusal. If the sheet were closed
        // first, it would stay closed over a quotation that was never confirmed.
        QCOMPARE(backend_->cuantas("POST", "/ventas/55/confirmar"), 0);
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 0);
        QVERIFY(c.hojaEditable());
    }

    // La página de contado o crédito ofrece "Crédito" solo cuando se permite.
    void paginaContadoOCredito() {
        for (const bool permite : {false, true}) {
            QStringList botones;
            QString texto;
            // Has to be registered before the page opens: the esperar call below does not return
            // until the page closes, and it is this callback that closes it.
            alAparecer<PaginaModal>([&](PaginaModal* p) {
                for (auto* b : p->findChildren<QPushButton*>())
                    if (b->isVisible()) botones << b->text();
                if (auto* t = p->findChild<QWidget*>(QStringLiteral("mensaje"))) texto = t->property("texto").toString();
                // The value travels in a std::any, so it has to be a real QString: an any gives
                // its content back only as the exact type that was stored.
                p->cerrarCon(std::any(QStringLiteral("CONTADO")));
            });
            DatosContadoOCredito d{QStringLiteral("Sin crédito."), QStringLiteral("Ana"), permite, 200, 100};
            const auto r = esperar(elegirContadoOCreditoAlCerrarHoja(d, ventana_.get()));
            QCOMPARE(r, std::optional<QString>(QStringLiteral("CONTADO")));
            botones.removeAll(QStringLiteral("Cerrar"));
            QCOMPARE(botones, permite ? (QStringList{QStringLiteral("Cancelar"), QStringLiteral(u"Crédito"),
                                                     QStringLiteral("Contado")})
                                      : (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Contado")}));
        }
        // The fields are given in order: reason, client, credit allowed, available credit and
        // total. Whole amounts lose their decimals, so 100 becomes $100 while 1234.5 becomes
        // $1,234.50. The client's name is trimmed, and the reason "m" does not appear because
        // credit is allowed.
        QCOMPARE(mensajeContadoOCredito({QStringLiteral("m"), QStringLiteral(" Ana "), true, 1234.5, 100}),
                 QStringLiteral(u"¿Cómo se cobrará esta venta?\n\nCliente: Ana\nTotal: $100\nCrédito disponible: "
                                u"$1,234.50\n\n• Contado: se pedirá efectivo, transferencia, tarjeta, etc.\n"
                                u"• Crédito: queda saldo pendiente por cobrar."));
    }

    // Público general: solo contado, la confirmación sin cliente ni nombre, su clave por
    // intento; luego la hoja se recarga y se cierra.
    void confirmarVentaPublicoGeneral() {
        backend_->responder("GET", "/ventas/55/ticket", 200,
                            Json{{"idVenta", 55}, {"tipoDocumento", "COTIZACION"}, {"totales", {{"total", 300}}}});
        backend_->responder("POST", "/ventas/55/confirmar", 200,
                            Json{{"idVenta", 55}, {"folio", "V-55"}, {"tipoDocumento", "VENTA"}});
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42, Json{{"estado", "CERRADA"}}));
        Json sinCliente = hoja(42, Json{{"idVenta", 55}, {"tipoDocumentoVenta", "COTIZACION"}, {"nombreCliente", ""}});
        // hoja can only overwrite keys, so the client is removed here to get a sheet that has none
        // at all.
        sinCliente.erase("idCliente");
        auto& c = abrirYCargar(sinCliente);
        std::optional<DatosContadoOCredito> visto;
        QStringList avisosPago;
        c.preguntarVentaOCotizacion = [](QString) -> QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>> {
            co_return DecisionCerrarHojaConCotizacion::confirmarComoVenta;
        };
        c.elegirContadoOCredito = [&](DatosContadoOCredito d) -> QCoro::Task<std::optional<QString>> {
            visto = d;
            co_return QStringLiteral("CONTADO");
        };
        // This hook comes after the choice between cash and credit and supplies how the customer
        // paid. Its code and card digits must reach the confirmation request unchanged.
        c.pedirFormaPago = [&](QString aviso) -> QCoro::Task<std::optional<FormaPagoCobroVenta>> {
            avisosPago << aviso;
            FormaPagoCobroVenta f;
            f.formaPagoSat = QStringLiteral("04");
            f.terminacionTarjeta = QStringLiteral("1234");
            co_return f;
        };
        esperar(c.cerrarHojaConConfirmacion());
        QCOMPARE(visto->motivo, QStringLiteral(u"Sin cliente de catálogo (público general): solo contado."));
        QVERIFY(!visto->permiteCredito);
        QCOMPARE(avisosPago, QStringList{QStringLiteral(u"Venta de CONTADO. Elige cómo pagó el cliente; luego se cierra la hoja.")});
        const auto confirmar = backend_->peticiones("POST", "/ventas/55/confirmar");
        QCOMPARE(confirmar.size(), 1);
        const Json cuerpo = confirmar.first().json();
        QCOMPARE(cuerpo["formaPago"], Json("CONTADO"));
        QCOMPARE(cuerpo["formaPagoSat"], Json("04"));
        QCOMPARE(cuerpo["terminacionTarjeta"], Json("1234"));
        QVERIFY(!cuerpo.contains("idCliente"));
        QVERIFY(!cuerpo.contains("nombreCliente"));
        // The key joins the sale's id with the clock's milliseconds. Since the fake clock stands
        // still during this test, the expected text can be worked out afterwards.
        QCOMPARE(confirmar.first().cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("hoja-cerrar-venta-55-") + QString::number(reloj_->ahoraMs()));
        // Two reads of the sheet: the load and the refresh after the sale is confirmed. Only then
        // comes the PUT that closes it.
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios/42"), 2);
        QCOMPARE(backend_->peticiones("PUT", "/crm/servicios/42").first().json()["estado"], Json("CERRADA"));
    }

    // Reabrir: el administrador confirma; otro usuario pasa por el PIN; al reabrir se toma el
    // candado.
    void reabrir() {
        // The explanation text includes the administrator's number when this variable is set.
        // Clearing it keeps the expected text independent of the machine that runs the tests.
        qunsetenv("NUVRA_WHATSAPP_ADMIN");
        // The fake is registered under the service's interface, which is where the controller
        // looks for it, and is cast back to read what it recorded. The registry owns it.
        auto& pin = static_cast<PinFalso&>(
            Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinFalso>()));
        // The server answers with an empty state on purpose. The sheet has to end as ABIERTA all
        // the same, while the report "<p>S</p>" is taken from this answer.
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42, Json{{"estado", ""}, {"informe", "<p>S</p>"}}));
        {
            auto& abierta = abrirYCargar();
            esperar(abierta.reabrirHoja());
            QCOMPARE(mensajeDelAviso(), QStringLiteral(u"La hoja no está cerrada"));
            cerrarControlador();
        }
        backend_->olvidarPeticiones();
        auto& c = abrirYCargar(hoja(42, Json{{"estado", "CERRADA"}, {"fechaCierre", "2026-12-14T09:00:00"}}));
        // The sheet was loaded closed, so no lock was requested. The single POST counted after
        // reopening must therefore come from the reopening itself.
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/bloqueo"), 0);

        // Usuario: el PIN con sus líneas; cerrado sin PIN no cambia nada.
        esperar(c.reabrirHoja());
        QCOMPARE(pin.pedidos, 1);
        QCOMPARE(pin.titulo, QStringLiteral(u"Reabrir hoja · PIN"));
        QCOMPARE(pin.parametros, (QStringList{QStringLiteral("Reabrir hoja de trabajo"), QStringLiteral(u"Hoja #42: Revisión")}));
        // Sin número del administrador configurado, sin unos paréntesis vacíos.
        QCOMPARE(pin.explicacion,
                 QStringLiteral(u"Solo el administrador puede reabrir sin PIN. Como usuario normal "
                                u"necesitas un PIN que se envía por WhatsApp al admin; él te lo "
                                u"compartirá."));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 0);
        pin.respuesta = true;
        esperar(c.reabrirHoja());
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        QCOMPARE(cuerpo["estado"], Json("ABIERTA"));
        // The request does not mention the closing date, and the local sheet still has to drop the
        // one it had; a reopened sheet that kept it would show a closing that no longer applies.
        QVERIFY(!cuerpo.contains("fechaCierre"));
        QCOMPARE(c.servicio.value()->estado, QStringLiteral("ABIERTA"));
        QVERIFY(!c.servicio.value()->fechaCierre);
        QCOMPARE(c.servicio.value()->informe, QStringLiteral("<p>S</p>"));
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/bloqueo"), 1);
        QVERIFY(c.puedeEditarHoja());
        QVERIFY(!c.guardandoHoja);

        // Administrador: su confirmación, sin PIN.
        cerrarControlador();
        prefs_->ponerTexto(QStringLiteral("usuario_rol"), QStringLiteral("ADMINISTRADOR"));
        auto& admin = abrirYCargar(hoja(42, Json{{"estado", "CERRADA"}}));
        esperar(admin.reabrirHoja());
        // The counter stays at the two requests made by the ordinary user, so the administrator
        // never reached the PIN.
        QCOMPARE(pin.pedidos, 2);
        QCOMPARE(confirmaciones_.last(), QStringLiteral(u"Reabrir hoja|¿Reabrir la hoja \"Revisión\" como administrador?"));
        QVERIFY(admin.hojaEditable());
    }

    // In the column "abierto", -1 means that the editor must not open, 0 that it opens with no
    // preferred document, and any other number is the document it must open with.
    void documentosAlAbrir_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<qint64>("abierto");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("sin documentos") << QByteArray("{}") << false << qint64(0) << false;
        QTest::newRow("solo idVenta") << QByteArray(R"({"idVenta":55})") << false << qint64(55) << false;
        QTest::newRow("dos, cancelado")
            << QByteArray(R"({"documentosVinculados":[{"idVenta":5,"folio":"C-5","tipoDocumento":"COTIZACION"},{"idVenta":6,"folio":"V-6"}]})")
            << true << qint64(-1) << false;
        QTest::newRow("cerrada con documento") << QByteArray(R"({"idVenta":55,"estado":"CERRADA"})") << false
                                               << qint64(-1) << true;
    }
    // Qué documento abre "Materiales": ninguno pregunta nada, uno se abre directo, varios se
    // eligen, y en una hoja cerrada el documento se ve en PDF.
    void documentosAlAbrir() {
        QFETCH(QByteArray, extra);
        QFETCH(bool, pregunta);
        QFETCH(qint64, abierto);
        QFETCH(bool, pdf);
        // Opening sales documents depends on the user's capabilities, so the role is set first;
        // otherwise the permission check could end the action before any of these paths is
        // reached.
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        backend_->responder("GET", "/ventas/55/ticket", 200, Json{{"idVenta", 55}, {"folio", "C-55"}});
        // The extra fields travel through the data table as JSON text and are parsed here before
        // they are merged into the sheet.
        auto& c = abrirYCargar(hoja(42, *json::parsear(QString::fromUtf8(extra))));
        QList<QList<CrmDocumentoVinculado>> preguntas;
        QList<DatosVentaDesdeHoja> editores;
        QList<qint64> pdfs;
        c.elegirEntreDocumentos = [&](QList<CrmDocumentoVinculado> d) -> QCoro::Task<std::optional<qint64>> {
            preguntas << d;
            co_return std::nullopt;
        };
        c.abrirEditorVenta = [&](DatosVentaDesdeHoja d) -> QCoro::Task<std::optional<qint64>> {
            editores << d;
            co_return std::nullopt;
        };
        c.abrirPdfDocumento = [&](VentaTicket t) -> QCoro::Task<> {
            pdfs << t.idVenta;
            co_return;
        };
        // A sheet with only idVenta still yields one linked document. Without a folio its label
        // falls back to the number.
        if (abierto == 55) QCOMPARE(c.servicio.value()->documentosEfectivos().first().etiqueta(), QStringLiteral("Doc #55"));
        esperar(c.abrirDocumentoMateriales());
        QCOMPARE(preguntas.size(), pregunta ? 1 : 0);
        if (pregunta) QCOMPARE(preguntas.first().size(), 2);
        QCOMPARE(editores.size(), abierto >= 0 ? 1 : 0);
        if (abierto >= 0) {
            // An absent preferred document is read as 0, which is how the row without documents
            // expects it.
            QCOMPARE(editores.first().idDocumentoPreferido.value_or(0), abierto);
            QCOMPARE(editores.first().descripcion, QStringLiteral("Hoja de trabajo #42"));
            QCOMPARE(editores.first().nombreCliente, QStringLiteral("TALLER NORTE"));
        }
        QCOMPARE(pdfs, pdf ? QList<qint64>{55} : QList<qint64>{});
    }

    // Lo escrito se guarda antes de abrir el editor y sigue ahí al volver; la hoja toma los
    // materiales del servidor, conserva su estado local y pierde la sucursal que ya no trae.
    void volverDelEditorFusionaLaHoja() {
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        auto& c = abrirYCargar(hoja(42, Json{{"idSucursal", 3}, {"nombreSucursal", "Matriz"}, {"latitudSucursal", 19.4}, {"longitudSucursal", -99.1}}));
        // The local state is set to something different from what the server will answer after the
        // editor closes. Without that difference the test could not tell which of the two survives
        // the merge.
        CrmServicio local = *c.servicio.value();
        local.estado = QStringLiteral("EN_PROCESO");
        c.servicio = local;
        backend_->responder("PUT", "/crm/servicios/42", 200,
                            hoja(42, Json{{"informe", "<p>A mano</p>"}, {"estado", "EN_PROCESO"}}));
        c.informeCtrl = QStringLiteral("<p>A mano</p>");
        // Takes the place of the answer that served the first load and is the one read after the
        // editor closes. It has another report, another state, one material and no branch, so each
        // rule of the merge has something to act on.
        backend_->responder("GET", "/crm/servicios/42", 200,
                            hoja(42, Json{{"informe", "otro"}, {"estado", "ABIERTA"},
                                          {"materiales", Json::array({Json{{"idMaterial", 1}, {"descripcion", "Cable"}}})}}));
        // The hook changes the report while the editor is supposedly open, as a late edit would.
        // Returning 77 stands for a document that was saved in the editor.
        c.abrirEditorVenta = [&](DatosVentaDesdeHoja) -> QCoro::Task<std::optional<qint64>> {
            c.informeCtrl = QStringLiteral("<p>A mano, más</p>");
            co_return qint64(77);
        };
        backend_->olvidarPeticiones();
        esperar(c.abrirDocumentoMateriales(true));
        // The one save is from before the editor opened. The text changed by the hook stays in the
        // field and has not been sent yet.
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42"), 1);
        QCOMPARE(c.informeCtrl.value(), QStringLiteral(u"<p>A mano, más</p>"));
        const CrmServicio s = *c.servicio.value();
        QCOMPARE(s.estado, QStringLiteral("EN_PROCESO"));
        QCOMPARE(s.materiales.size(), 1);
        QVERIFY(!s.idSucursal);
        QVERIFY(s.nombreSucursal.isEmpty());
        QVERIFY(!s.latitudSucursal);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cotizacion vinculada a la hoja"));
        // The fake clock does not move in this test, so this renewal cannot come from the
        // heartbeat: it belongs to the trip to the editor and back.
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/bloqueo"), 1);
    }

    // Ligar, desligar y quitar materiales, con el permiso de ventas y el candado.
    void ligarYDesligar() {
        AppCapacidades::Datos sinVentas;
        sinVentas.rol = QStringLiteral("INSTALADOR");
        sinVentas.permisos = {QStringLiteral("mod.crm")};
        auto& caps = servicio<CapacidadesService>();
        caps.capacidades = AppCapacidades(sinVentas);
        auto& c = abrirYCargar(hoja(42, Json{{"documentosVinculados", Json::array({Json{{"idVenta", 5}, {"folio", "C-5"}, {"tipoDocumento", "COTIZACION"}}})}}));
        qint64 elegido = 5;
        c.elegirDocumentoVenta = [&](qint64) -> QCoro::Task<std::optional<VentaDocumentoResumen>> {
            VentaDocumentoResumen r;
            r.idVenta = elegido;
            co_return r;
        };
        backend_->olvidarPeticiones();
        esperar(c.vincularVentaExistente());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No tienes permiso para crear o abrir cotizaciones/documentos de venta"));
        esperar(c.abrirDocumentoMateriales(false, qint64(5)));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No tienes permiso para crear o abrir cotizaciones/documentos de venta"));
        sinVentas.permisos << QStringLiteral("pag.ventas.crear");
        // The capabilities are replaced while the controller is already open, and the next action
        // sees them. They are therefore consulted at each action and not kept from the load.
        caps.capacidades = AppCapacidades(sinVentas);
        esperar(c.vincularVentaExistente());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Ese documento ya está vinculado"));
        // Up to here nothing has reached the network: the missing permission and the document that
        // was already linked are both refused locally.
        QCOMPARE(backend_->cuantas(), 0);

        elegido = 9;
        backend_->responder("PATCH", "/crm/servicios/42/vincular-venta", 200, hoja(42));
        esperar(c.vincularVentaExistente());
        QCOMPARE(backend_->peticiones("PATCH", "/crm/servicios/42/vincular-venta").first().json(), (Json{{"idVenta", 9}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Documento vinculado"));
        QVERIFY(!c.cargando.value());

        respuestaConfirmar_ = false;
        CrmDocumentoVinculado doc;
        doc.idVenta = 5;
        doc.folio = QStringLiteral("C-5");
        doc.tipoDocumento = QStringLiteral("COTIZACION");
        // The question is built from the document passed in, its type and folio, and a refusal
        // sends nothing. The accepted attempt further down fails on the server and shows its
        // message.
        esperar(c.desvincularDocumento(doc));
        QCOMPARE(confirmaciones_.last(), QStringLiteral(u"Desvincular|¿Quitar COTIZACION C-5 de esta hoja?"));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/desvincular-venta"), 0);
        respuestaConfirmar_ = true;
        backend_->responder("PATCH", "/crm/servicios/42/desvincular-venta", 500, Json{{"mensaje", "No"}});
        esperar(c.desvincularDocumento(doc));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No (HTTP 500)"));

        CrmServicioMaterial m;
        esperar(c.eliminarMaterial(m));
        m.idMaterial = 3;
        backend_->responder("PATCH", "/crm/servicios/42/materiales/3/ocultar", 404, Json{{"mensaje", "Ya no existe"}});
        // The 404 is reported under the title "Material", and the loading state has to end after a
        // failure too.
        esperar(c.eliminarMaterial(m));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/materiales/3/ocultar"), 1);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Material"));
        QVERIFY(!c.cargando.value());
    }

    // "Público general": 0, null y la marca; sin editor de sucursal. Con espacios en el
    // informe se manda el guardado.
    void clientePublicoGeneral() {
        auto& c = abrirYCargar(hoja(42, Json{{"idSucursal", 3}}));
        int editores = 0;
        c.elegirOpcionCliente = []() -> QCoro::Task<std::optional<OpcionClienteHoja>> {
            co_return OpcionClienteHoja::publicoGeneral;
        };
        c.editarSucursal = [&](DatosEditorSucursalHoja) -> QCoro::Task<std::optional<SucursalEditResult>> {
            ++editores;
            co_return std::nullopt;
        };
        // The report field holds only blanks. The request must carry the last saved text,
        // "<p>Inicio</p>", so that changing the client does not wipe the report.
        c.informeCtrl = QStringLiteral("   ");
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        esperar(c.cambiarClienteHoja());
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        QCOMPARE(cuerpo["idCliente"], Json(0));
        // The key has to be present with null: that is an order to clear the branch, while leaving
        // it out would say nothing about it.
        QVERIFY(cuerpo.contains("idSucursal") && cuerpo["idSucursal"].is_null());
        QCOMPARE(cuerpo["marcarPublicoGeneral"], Json(true));
        QCOMPARE(cuerpo["informe"], Json("<p>Inicio</p>"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Hoja en Público general"));
        // The general public has no branches to choose from, so the flow ends without opening that
        // editor.
        QCOMPARE(editores, 0);
        QVERIFY(!c.cargando.value());
    }

    // Un cliente del catálogo sin alias se anuncia con su nombre y abre el editor de sucursal
    // del cliente nuevo, sin sucursal elegida.
    void clienteDelCatalogoAbreLaSucursal() {
        auto& c = abrirYCargar(hoja(42, Json{{"idSucursal", 3}}));
        std::optional<DatosEditorSucursalHoja> editor;
        c.elegirOpcionCliente = []() -> QCoro::Task<std::optional<OpcionClienteHoja>> { co_return OpcionClienteHoja::catalogo; };
        c.elegirCliente = []() -> QCoro::Task<std::optional<Cliente>> {
            Cliente k;
            k.idCliente = 8;
            k.nombreCliente = QStringLiteral("FERRETERA SUR");
            // An alias made of blanks counts as none, so the message falls back to the client's
            // name.
            k.aliasCliente = QStringLiteral(" ");
            co_return k;
        };
        c.editarSucursal = [&](DatosEditorSucursalHoja d) -> QCoro::Task<std::optional<SucursalEditResult>> {
            editor = d;
            co_return std::nullopt;
        };
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        // Served a single time: the read that follows the change of client sees client 8, while
        // the answer to the PUT above still carries the old one.
        backend_->responderUnaVez("GET", "/crm/servicios/42", RespuestaFalsa::json(200, hoja(42, Json{{"idCliente", 8}, {"nombreCliente", "FERRETERA SUR"}})));
        esperar(c.cambiarClienteHoja());
        QCOMPARE(backend_->peticiones("PUT", "/crm/servicios/42").first().json()["idCliente"], Json(8));
        QVERIFY(!backend_->peticiones("PUT", "/crm/servicios/42").first().json().contains("marcarPublicoGeneral"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cliente actualizado: FERRETERA SUR"));
        QVERIFY(editor);
        QCOMPARE(editor->idCliente, qint64(8));
        // Branch 3 was on the sheet with the previous client, so it must not reach the editor that
        // now works on client 8.
        QVERIFY(!editor->idSucursal);
        QVERIFY(!c.cargando.value());
    }

    // The column "conId" says whether the editor still returns the branch's id. With it, branch 3
    // is updated in place; without it, a POST goes to client 7 and the answer supplies id 9, which
    // is the one the sheet must point to.
    void guardarSucursal_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("conId");
        QTest::addColumn<QString>("peticion");
        QTest::addColumn<qint64>("idFinal");
        QTest::newRow("mover el pin") << QStringLiteral("Matriz") << true << QStringLiteral("PUT /clientes/sucursales/3") << qint64(3);
        QTest::newRow("renombrar") << QStringLiteral("Matriz Norte") << false << QStringLiteral("POST /clientes/7/sucursales") << qint64(9);
    }
    // Conservar el nombre actualiza esa sucursal; otro nombre crea o reutiliza; luego la hoja
    // apunta a la sucursal resuelta. Con espacios en el informe se manda vacío.
    void guardarSucursal() {
        QFETCH(QString, nombre);
        QFETCH(bool, conId);
        QFETCH(QString, peticion);
        QFETCH(qint64, idFinal);
        auto& c = abrirYCargar(hoja(42, Json{{"idSucursal", 3}, {"nombreSucursal", "Matriz"}}));
        c.editarSucursal = [&](DatosEditorSucursalHoja d) -> QCoro::Task<std::optional<SucursalEditResult>> {
            SucursalEditResult r;
            r.nombre = nombre;
            r.nombreOriginal = d.nombreSucursal;
            r.direccion = QStringLiteral(" Av. Reforma 10 ");
            // Leaving the id out is how the editor says that the name no longer belongs to the
            // existing branch.
            if (conId) r.idSucursal = d.idSucursal;
            r.latitud = 19.4326;
            r.longitud = -99.1332;
            co_return r;
        };
        backend_->responder("PUT", "/clientes/sucursales/3", 200, Json{{"idSucursal", 3}, {"idCliente", 7}, {"nombreSucursal", "Matriz"}});
        backend_->responder("POST", "/clientes/7/sucursales", 200, Json{{"idSucursal", 9}, {"idCliente", 7}, {"nombreSucursal", "Matriz Norte"}});
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        c.informeCtrl = QStringLiteral("  ");
        backend_->olvidarPeticiones();
        esperar(c.editarSucursalUbicacion());
        // The row stores method and path as one text, so "PUT /clientes/sucursales/3" is split at
        // the blank into the two arguments that peticiones needs.
        const QStringList partes = peticion.split(u' ');
        const auto rama = backend_->peticiones(partes.at(0), partes.at(1));
        QCOMPARE(rama.size(), 1);
        QCOMPARE(rama.first().json()["nombreSucursal"], Json(nombre.toStdString()));
        QCOMPARE(rama.first().json()["direccionTexto"], Json("Av. Reforma 10"));
        QCOMPARE(rama.first().json()["latitud"], Json(19.4326));
        // Adding both counters makes sure that exactly one way was used: an update that also
        // created a branch would give 2.
        QCOMPARE(backend_->cuantas("PUT", "/clientes/sucursales/3") + backend_->cuantas("POST", "/clientes/7/sucursales"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        // The id comes from the answer to the branch request, so the sheet can only be updated
        // after that request has finished.
        QCOMPARE(cuerpo["idSucursal"], Json(idFinal));
        QCOMPARE(cuerpo["informe"], Json(""));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Guardada en TALLER NORTE: ") + nombre);
    }

    void quitarSucursalYSinCliente() {
        auto& c = abrirYCargar(hoja(42, Json{{"idSucursal", 3}}));
        c.editarSucursal = [](DatosEditorSucursalHoja) -> QCoro::Task<std::optional<SucursalEditResult>> {
            SucursalEditResult r;
            // Removing the branch only concerns the sheet: it sends idSucursal as null and leaves
            // the client's own branch record untouched.
            r.quitar = true;
            co_return r;
        };
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        backend_->olvidarPeticiones();
        esperar(c.editarSucursalUbicacion());
        QVERIFY(backend_->peticiones("PUT", "/crm/servicios/42").first().json()["idSucursal"].is_null());
        QCOMPARE(backend_->cuantas("PUT", "/clientes/sucursales/3"), 0);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Sucursal quitada de esta hoja"));
        CrmServicio sin = *c.servicio.value();
        sin.idCliente = 0;
        c.servicio = sin;
        // With client 0 there is no business to store a branch under, so the action stops at the
        // warning.
        esperar(c.editarSucursalUbicacion());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Asigna un cliente primero para guardar la sucursal en ese negocio"));
    }

    // A typed name wins once trimmed. Without one, and only if a position is marked, the address
    // is used: up to 60 characters as it is, and beyond that the first 57 plus an ellipsis, so 75
    // characters become 58. A position with a blank address gives "Sitio"; without a position the
    // result is empty even if there is an address.
    void nombreDelSitio_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("posicion");
        QTest::addColumn<QString>("esperado");
        const QString larga = QString(75, u'x');
        QTest::newRow("escrito") << QStringLiteral("  Matriz ") << QStringLiteral("Calle 1") << true << QStringLiteral("Matriz");
        QTest::newRow("dirección larga") << QString() << larga << true << QString(57, u'x') + QStringLiteral(u"…");
        QTest::newRow("60 justos") << QString() << QString(60, u'y') << true << QString(60, u'y');
        QTest::newRow("pin sin dirección") << QString() << QStringLiteral("  ") << true << QStringLiteral("Sitio");
        QTest::newRow("nada") << QStringLiteral(" ") << QStringLiteral("Calle 1") << false << QString();
    }
    void nombreDelSitio() {
        QFETCH(QString, nombre);
        QFETCH(QString, direccion);
        QFETCH(bool, posicion);
        QFETCH(QString, esperado);
        QCOMPARE(nombreSitioSucursalHoja(nombre, direccion, posicion), esperado);
    }

    // La página de la sucursal: "Quitar" solo con sucursal; renombrar suelta su id; sin nombre
    // ni ubicación avisa y sigue abierta.
    void paginaSucursal() {
        backend_->responder("GET", "/clientes/7/sucursales", 200,
                            Json::array({Json{{"idSucursal", 3}, {"idCliente", 7}, {"nombreSucursal", "Matriz"}}}));
        DatosEditorSucursalHoja d;
        d.idCliente = 7;
        d.idSucursal = 3;
        d.nombreSucursal = QStringLiteral("Matriz");
        bool conQuitar = false;
        // The callback fills in the form and saves, which closes the page and lets the esperar
        // call below return. It has to be set up before the page is shown.
        alAparecer<PaginaModal>([&](PaginaModal* p) {
            conQuitar = p->findChild<QPushButton*>(QStringLiteral("quitarSucursal")) != nullptr;
            auto* campo = p->findChild<AppTextfieldRedondeado*>();
            campo->setTexto(QStringLiteral("Matriz Norte"));
            p->findChild<QPushButton*>(QStringLiteral("guardarSucursal"))->click();
        });
        const auto r = esperar(mostrarEditorSucursalHoja(d, ventana_.get()));
        QVERIFY(conQuitar);
        QVERIFY(r);
        QCOMPARE(r->nombre, QStringLiteral("Matriz Norte"));
        QCOMPARE(r->nombreOriginal, QStringLiteral("Matriz"));
        // Branch 3 went in and no id comes out, because the name changed. The caller will
        // therefore create or reuse a branch under the new name and leave "Matriz" as it was.
        QVERIFY(!r->idSucursal);

        d.idSucursal.reset();
        d.nombreSucursal.clear();
        QString aviso;
        alAparecer<PaginaModal>([&](PaginaModal* p) {
            conQuitar = p->findChild<QPushButton*>(QStringLiteral("quitarSucursal")) != nullptr;
            p->findChild<QPushButton*>(QStringLiteral("guardarSucursal"))->click();
            // The banner is only read if the page is still visible after the click, so an empty
            // text here would mean that the page had closed without a name.
            aviso = p->isVisible() ? mensajeDelAviso() : QString();
            // The rejected save leaves the page open, so the test has to dismiss it; otherwise the
            // wait below would never end.
            p->reject();
        });
        QVERIFY(!esperar(mostrarEditorSucursalHoja(d, ventana_.get())));
        QVERIFY(!conQuitar);
        QCOMPARE(aviso, QStringLiteral(u"Indica el nombre del sitio o marca la ubicación"));
    }

    void comoLlegar() {
        QStringList abiertas;
        auto& c = abrirYCargar();
        // Notes the address and then reports failure, so one call checks both the link that was
        // built and the message shown when it cannot be opened.
        c.abrirUrl = [&](const QString& url) {
            abiertas << url;
            return false;
        };
        esperar(c.abrirUbicacionEnMaps());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Esta sucursal no tiene GPS guardado"));
        CrmServicio s = *c.servicio.value();
        s.latitudSucursal = 19.4326;
        s.longitudSucursal = -99.1332;
        c.servicio = s;
        esperar(c.abrirUbicacionEnMaps());
        // One address in total, which also proves that the first attempt, without coordinates,
        // opened nothing.
        QCOMPARE(abiertas.size(), 1);
        const QUrl url(abiertas.first());
        // The address is checked in pieces, so the order of the query's parameters does not
        // matter. The destination is latitude, comma, longitude, with a decimal point.
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/maps/dir/"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("destination")), QStringLiteral("19.4326,-99.1332"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir Google Maps"));
    }

    // Título y tipo: solo el administrador, que toma el candado sin preguntar; el diálogo
    // empieza en el tipo normalizado y el PUT no lleva cliente.
    void tituloYTipo() {
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 409, Json{{"mensaje", "La está usando Beto"}});
        auto& c = abrirYCargar(hoja(42, Json{{"tipo", "VISITA"}}));
        std::optional<TituloYTipoHoja> visto;
        c.pedirTituloYTipo = [&](TituloYTipoHoja t) -> QCoro::Task<std::optional<TituloYTipoHoja>> {
            visto = t;
            co_return TituloYTipoHoja{QStringLiteral("CAMARAS"), QStringLiteral("Cámaras bodega")};
        };
        esperar(c.editarTituloYTipoAdmin());
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Solo un administrador puede corregir el título o el tipo"));
        QVERIFY(!visto);

        // The role is stored after the controller has loaded and still takes effect on the next
        // call, so it is read at the time of the action.
        prefs_->ponerTexto(QStringLiteral("usuario_rol"), QStringLiteral("ADMINISTRADOR"));
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, candado(4));
        backend_->responder("PUT", "/crm/servicios/42", 200, hoja(42));
        backend_->olvidarPeticiones();
        esperar(c.editarTituloYTipoAdmin());
        QVERIFY(confirmaciones_.isEmpty());
        // The lock is taken by force and with no confirmation. Beto still holds it from the load,
        // and without the forced request the sheet would remain read-only.
        QCOMPARE(backend_->peticiones("POST", "/crm/servicios/42/bloqueo").first().json(), (Json{{"forzar", true}}));
        // The sheet came with VISITA, which the dialog does not receive as it is: it is normalised
        // to COTIZACION before being offered.
        QCOMPARE(visto->tipo, QStringLiteral("COTIZACION"));
        const Json cuerpo = backend_->peticiones("PUT", "/crm/servicios/42").first().json();
        QCOMPARE(cuerpo["tipo"], Json("CAMARAS"));
        QCOMPARE(cuerpo["titulo"], Json("Cámaras bodega"));
        QVERIFY(!cuerpo.contains("idCliente"));
        QVERIFY(!cuerpo.contains("idSucursal"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Título y tipo actualizados"));
    }

    // Una foto nueva, sin anotar, de 3000 px en PNG sale achicada a 2000 y como JPEG con el
    // nombre de siempre; la página de observación cerrada manda el pie vacío.
    void fotoNuevaSaleComoJpeg() {
        auto& c = abrirYCargar();
        const QString ruta = guardarImagenPrueba(QStringLiteral("grande.png"), QSize(3000, 2000), "PNG");
        // Captures the path by value, because the hook stays in the controller and may be called
        // after the local scope that created it has moved on.
        c.elegirImagen = [ruta](OrigenImagen) -> QCoro::Task<std::optional<ArchivoElegido>> {
            co_return ArchivoElegido{ruta, std::nullopt};
        };
        QStringList anotaciones;
        c.anotarFoto = [&](QByteArray, QString titulo) -> QCoro::Task<QByteArray> {
            anotaciones << titulo;
            // An empty result means that nothing was drawn. The upload goes on with the chosen
            // picture and is not cancelled.
            co_return QByteArray();
        };
        c.pedirObservacionFoto = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        c.contextoDialogos = [this] { return ventana_.get(); };
        backend_->responder("POST", "/crm/servicios/42/evidencias", 200, Json{{"idEvidencia", 5}});
        esperar(c.subirFoto(OrigenImagen::galeria));
        QCOMPARE(anotaciones, QStringList{QStringLiteral("Anotar evidencia nueva")});
        const auto partes = backend_->peticiones("POST", "/crm/servicios/42/evidencias").first().partes();
        QCOMPARE(partes.size(), 2);
        const auto* file = parteDe(partes, QStringLiteral("file"));
        QVERIFY(file);
        // The name takes its number from the fake clock, so it can be compared exactly. It ends in
        // .jpg although the chosen file was a PNG and nothing was drawn on it.
        QCOMPARE(file->nombreArchivo,
                 QStringLiteral("evidencia_anotada_") + QString::number(reloj_->ahoraMs()) + QStringLiteral(".jpg"));
        QCOMPARE(file->tipoContenido, QStringLiteral("image/jpeg"));
        QImage img;
        QVERIFY(img.loadFromData(file->datos, "JPEG"));
        // The longer side drops from 3000 to 2000, and the other follows the same ratio: 2000 ×
        // 2000 / 3000 = 1333.
        QCOMPARE(img.size(), QSize(2000, 1333));
        const auto* pie = parteDe(partes, QStringLiteral("caption"));
        // The part must be there even though it is empty, so an upload without a caption still
        // states it explicitly.
        QVERIFY(pie && pie->datos.isEmpty());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto agregada"));

        // The reload loses the lock. The next photo must be refused before anything is uploaded,
        // which keeps the total at one.
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 409, Json::object());
        esperar(c.cargar());
        esperar(c.subirFoto(OrigenImagen::camara));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja en solo lectura"));
        QCOMPARE(backend_->cuantas("POST", "/crm/servicios/42/evidencias"), 1);
    }

    // An untouched picture keeps its own name and format, while a drawn-on one is always JPEG and
    // is named after evidence 5. The last row has JPEG bytes in a file called foto.png: the
    // content decides, so both the name and the type are corrected to JPEG.
    void reemplazarFoto_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("formato");
        QTest::addColumn<bool>("anotar");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("PNG sin anotar") << QStringLiteral("plano.PNG") << QByteArray("PNG") << false << QStringLiteral("   ")
                                        << QStringLiteral("plano.PNG") << QStringLiteral("image/png")
                                        << QStringLiteral("Foto reemplazada");
        QTest::newRow("anotada") << QStringLiteral("plano.png") << QByteArray("PNG") << true << QStringLiteral("rack")
                                 << QStringLiteral("evidencia_anotada_5.jpg") << QStringLiteral("image/jpeg")
                                 << QStringLiteral(u"Foto reemplazada (se conservó la observación)");
        QTest::newRow("extensión que miente") << QStringLiteral("foto.png") << QByteArray("JPEG") << false << QString()
                                              << QStringLiteral("foto.jpg") << QStringLiteral("image/jpeg")
                                              << QStringLiteral("Foto reemplazada");
    }
    void reemplazarFoto() {
        QFETCH(QString, archivo);
        QFETCH(QByteArray, formato);
        QFETCH(bool, anotar);
        QFETCH(QString, caption);
        QFETCH(QString, nombre);
        QFETCH(QString, tipo);
        QFETCH(QString, aviso);
        auto& c = abrirYCargar();
        const QString ruta = guardarImagenPrueba(archivo, QSize(40, 30), formato.constData());
        c.contextoDialogos = [this] { return ventana_.get(); };
        c.elegirFuenteFoto = []() -> QCoro::Task<std::optional<OrigenImagen>> { co_return OrigenImagen::galeria; };
        c.elegirImagen = [ruta](OrigenImagen) -> QCoro::Task<std::optional<ArchivoElegido>> {
            co_return ArchivoElegido{ruta, std::nullopt};
        };
        c.anotarFoto = [anotar](QByteArray, QString) -> QCoro::Task<QByteArray> {
            QByteArray r;
            if (anotar) {
                QImage img(20, 20, QImage::Format_RGB32);
                img.fill(Qt::red);
                // The buffer writes straight into r, so a real JPEG is returned when the row asks
                // for a drawing and an empty array when it does not.
                QBuffer b(&r);
                b.open(QIODevice::WriteOnly);
                img.save(&b, "JPEG", 85);
            }
            co_return r;
        };
        backend_->responder("PUT", "/crm/servicios/42/evidencias/5", 200, Json{{"idEvidencia", 5}});
        CrmEvidencia e;
        e.idEvidencia = 5;
        e.caption = caption;
        esperar(c.cambiarFotoEvidencia(e));
        const auto partes = backend_->peticiones("PUT", "/crm/servicios/42/evidencias/5").first().partes();
        const auto* file = parteDe(partes, QStringLiteral("file"));
        QVERIFY(file);
        QCOMPARE(file->nombreArchivo, nombre);
        QCOMPARE(file->tipoContenido, tipo);
        QImage img;
        QVERIFY(img.loadFromData(file->datos, tipo == u"image/png" ? "PNG" : "JPEG"));
        const bool conCaption = std::any_of(partes.begin(), partes.end(),
                                            [](const PeticionRecibida::Parte& p) { return p.nombre == u"caption"; });
        // A caption made of blanks is treated as none and its part is left out. Only a real one is
        // sent again with the new photo, and the message then says that it was kept.
        QCOMPARE(conCaption, !caption.trimmed().isEmpty());
        QCOMPARE(mensajeDelAviso(), aviso);
    }

    // El pie, quitar y anotar una foto guardada; la descarga fallida no deja la consulta de la
    // dirección (el acceso) en la línea de diagnóstico.
    void pieQuitarYAnotar() {
        auto& c = abrirYCargar();
        c.contextoDialogos = [this] { return ventana_.get(); };
        CrmEvidencia e;
        e.idEvidencia = 5;
        backend_->responder("PATCH", "/crm/servicios/42/evidencias/5/caption", 200, Json{{"idEvidencia", 5}});
        // Clearing a caption is a valid save: the blanks are reduced to an empty text, the request
        // still goes out and the call reports success.
        QVERIFY(esperar(c.guardarObservacionEvidencia(e, QStringLiteral("  "))));
        QCOMPARE(backend_->peticiones("PATCH", "/crm/servicios/42/evidencias/5/caption").first().json(), (Json{{"caption", ""}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Observación guardada"));

        respuestaConfirmar_ = false;
        esperar(c.eliminarEvidencia(e));
        QCOMPARE(confirmaciones_.last(), QStringLiteral(u"Eliminar evidencia|¿Quitar esta foto de la hoja de trabajo?"));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/evidencias/5/ocultar"), 0);
        respuestaConfirmar_ = true;
        backend_->responder("PATCH", "/crm/servicios/42/evidencias/5/ocultar", 200, Json::object());
        esperar(c.eliminarEvidencia(e));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/evidencias/5/ocultar"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Foto eliminada"));

        QList<QByteArray> recibidas;
        c.anotarFoto = [&](QByteArray foto, QString) -> QCoro::Task<QByteArray> {
            recibidas << foto;
            co_return QByteArrayLiteral("anotada");
        };
        // The evidence has no address yet, so the action stops before downloading. The drawing
        // hook is not called either, as the single entry in recibidas shows later.
        esperar(c.anotarEvidencia(e));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La foto no tiene URL"));
        backend_->responder("GET", "/fotos/5.jpg", RespuestaFalsa::texto(200, QStringLiteral("bytes-foto"), "image/jpeg"));
        backend_->responder("PUT", "/crm/servicios/42/evidencias/5", 200, Json{{"idEvidencia", 5}});
        // The address carries a query with the access data. The download has to use it whole,
        // while the diagnostic line checked further down must not show it.
        e.accessUrl = backend_->url(QStringLiteral("/fotos/5.jpg?firma=secreta"));
        esperar(c.anotarEvidencia(e));
        QCOMPARE(recibidas, QList<QByteArray>{QByteArrayLiteral("bytes-foto")});
        const auto partes = backend_->peticiones("PUT", "/crm/servicios/42/evidencias/5").first().partes();
        QCOMPARE(parteDe(partes, QStringLiteral("file"))->nombreArchivo, QStringLiteral("evidencia_anotada_5.jpg"));
        QCOMPARE(parteDe(partes, QStringLiteral("file"))->datos, QByteArrayLiteral("anotada"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Anotación guardada"));

        e.accessUrl = backend_->url(QStringLiteral("/fotos/falta.jpg?firma=secreta"));
        // The expected message has to be announced before the call, and the test fails if it never
        // arrives. The last part of the pattern admits no question mark, so a line that included
        // the query would not match. The port changes from run to run, hence the digits pattern.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Evidencia CRM download HTTP 404 url=http://127\\.0\\.0\\.1:\\d+/fotos/falta\\.jpg: [^?]*$")));
        esperar(c.anotarEvidencia(e));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo descargar la foto"));
        // Still one: after a failed download there is nothing to draw on, so the hook is not
        // called again.
        QCOMPARE(recibidas.size(), 1);
        QVERIFY(!c.cargando.value());
    }

    // El visor: la foto se baja sin sesión y su acceso no va al diagnóstico; un guardado
    // fallido deja el visor abierto con el texto, uno bueno lo cierra, y "Eliminar" lo cierra
    // antes de preguntar.
    void visorDeEvidencia() {
        auto& c = abrirYCargar();
        c.contextoDialogos = [this] { return ventana_.get(); };
        backend_->responder("GET", "/fotos/5.png",
                            RespuestaFalsa::png(RespuestaFalsa::pngLiso(QSize(40, 30), Qt::red)));
        CrmEvidencia e;
        e.idEvidencia = 5;
        e.caption = QStringLiteral("rack");
        // The blanks in front of the address are deliberate; the viewer has to trim them or the
        // photo would not load.
        e.accessUrl = QStringLiteral("  ") + backend_->url(QStringLiteral("/fotos/5.png?firma=secreta"));
        // Looks the viewer up anew each time. It is destroyed when it closes, so a stored pointer
        // would be left dangling, and a null result is also how the test knows that it has closed.
        const auto visor = [this] { return ventana_->findChild<VisorEvidenciaConObservacion*>(); };
        // The task ends only when the viewer closes, so it is kept and not waited for here. The
        // test works with the open page first and waits for the task at the end of this part.
        auto pagina = c.abrirEvidencia(e);
        QTRY_VERIFY(visor() && visor()->fotoCargada());
        QCOMPARE(visor()->observacion(), QStringLiteral("rack"));
        // The photo's address already carries its own access, so the user's session token must not
        // be sent along with it.
        QVERIFY(backend_->peticiones("GET", "/fotos/5.png").first().cabecera("Authorization").isEmpty());

        backend_->responder("PATCH", "/crm/servicios/42/evidencias/5/caption", 500, Json{{"mensaje", "caido"}});
        visor()->findChild<AppTextFieldExpandible*>(QStringLiteral("observacionEvidencia"))
            ->setPlainText(QStringLiteral("rack norte"));
        visor()->findChild<QPushButton*>(QStringLiteral("guardarObservacion"))->click();
        QTRY_COMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/evidencias/5/caption"), 1);
        // The count above goes up when the request arrives; the save is over only when its answer
        // has been handled. Clicking again before that could find the viewer still busy.
        QTRY_VERIFY(!visor()->guardando());
        QCOMPARE(visor()->observacion(), QStringLiteral("rack norte"));
        backend_->responder("PATCH", "/crm/servicios/42/evidencias/5/caption", 200, Json{{"idEvidencia", 5}});
        visor()->findChild<QPushButton*>(QStringLiteral("guardarObservacion"))->click();
        QTRY_VERIFY(!visor());
        QCOMPARE(backend_->peticiones("PATCH", "/crm/servicios/42/evidencias/5/caption").last().json(),
                 (Json{{"caption", "rack norte"}}));
        esperar(std::move(pagina));

        std::optional<bool> visorAbiertoAlPreguntar;
        // Replaces the fixture's confirmation to record whether the viewer was still on screen at
        // the moment of asking. It refuses, so no photo is removed.
        c.confirmar = [&](QString, QString, QString) -> QCoro::Task<bool> {
            visorAbiertoAlPreguntar = visor() && visor()->isVisible();
            co_return false;
        };
        auto otra = c.abrirEvidencia(e);
        QTRY_VERIFY(visor());
        visor()->findChild<QPushButton*>(QStringLiteral("eliminarEvidencia"))->click();
        QTRY_VERIFY(!visor());
        esperar(std::move(otra));
        // The question may come after the viewer's own task has ended, so the test polls until the
        // hook has run before reading the value.
        QTRY_VERIFY(visorAbiertoAlPreguntar.has_value());
        QVERIFY(!*visorAbiertoAlPreguntar);
        QCOMPARE(backend_->cuantas("PATCH", "/crm/servicios/42/evidencias/5/ocultar"), 0);

        e.accessUrl = backend_->url(QStringLiteral("/fotos/falta.png?firma=secreta"));
        // Two messages are expected in this case, one from the failed download and one from the
        // picture that could not be shown. The second pattern ends right after the file name, so
        // the query cannot follow it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Evidencia CRM download HTTP 404 .*")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
            "^Evidencia CRM imagen no cargada url=http://127\\.0\\.0\\.1:\\d+/fotos/falta\\.png$")));
        auto rota = c.abrirEvidencia(e);
        QTRY_VERIFY(visor() && visor()->findChild<QLabel*>(QStringLiteral("iconoFotoEvidencia")));
        QCOMPARE(visor()->findChild<QLabel*>(QStringLiteral("iconoFotoEvidencia"))->property("icono").toString(),
                 QStringLiteral("broken_image"));
        // The viewer stays open with its broken picture icon, so the page has to be closed for the
        // pending task to finish.
        ventana_->findChild<PaginaModal*>()->intentarCerrar();
        esperar(std::move(rota));
    }

    // Desde el expediente se abre la ruta por su nombre: la hoja se carga, se toma el candado,
    // y al volver se suelta.
    void laRutaAbreLaHoja() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("INSTALADOR"));
        backend_->responder("GET", "/crm/servicios/42", 200, hoja(42));
        // Puts a bare label in place of the start page, so the test needs none of the real page's
        // services. The previous entry is kept because the page table is shared beyond this test
        // and is restored at the end.
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        {
            QMainWindow ventana;
            auto* pila = new QStackedWidget(&ventana);
            ventana.setCentralWidget(pila);
            ventana.resize(900, 700);
            // Declared after the window whose stack it refers to, so it is destroyed first when
            // the block ends.
            Navegador nav(*pila, AppPages::paginas());
            ventana.show();
            nav.reemplazarTodoCon(QStringLiteral("/"));
            QVERIFY(nav.irA(QStringLiteral("/crm-servicio-detalle"), QVariantMap{{QStringLiteral("idServicio"), 42}}));
            auto* pantalla = qobject_cast<CrmServicioDetallePantalla*>(nav.pantallaActual());
            QVERIFY(pantalla);
            QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/crm/servicios/42/bloqueo") == 1; }));
            // The label is searched for on each poll, because the title may only appear once the
            // sheet has arrived.
            QVERIFY(hastaQue([&] {
                auto* t = pantalla->findChild<QLabel*>(QStringLiteral("tituloHoja"));
                return t && t->text() == u"Revisión";
            }));
            QCOMPARE(pantalla->findChild<QLabel*>(QStringLiteral("clienteHoja"))->text(), QStringLiteral("TALLER NORTE"));
            // El candado se suelta solo si ya se tiene: la respuesta de la toma llega aparte.
            QVERIFY(hastaQue([&] { return pantalla->controlador().bloqueoPropio.value(); }));
            // Al salir, la ficha de servicios se guarda y después se suelta el candado.
            backend_->responder("PUT", "/crm/servicios/42/ficha-cotizacion", 200, Json{{"idFicha", 3}});
            // Leaving the screen ends the controller, so pantalla is not used from here on; what
            // follows is observed through the backend.
            nav.volver();
            // Allows up to 10000 ms because the release has to wait for the saves that come before
            // it.
            QVERIFY(hastaQue([&] { return backend_->cuantas("DELETE", "/crm/servicios/42/bloqueo") == 1; }, 10000));
            QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion"), 1);
        }
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code generated by moc has to be included at
// the end of this same file, or its meta-object would be missing when linking.
NUVRA_PRUEBA(PruebaCrmServicioDetalle)

#include "prueba_crm_servicio_detalle.moc"
