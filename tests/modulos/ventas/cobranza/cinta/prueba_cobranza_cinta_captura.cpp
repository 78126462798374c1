/*
 * Drives CobranzaCintaController against a fake HTTP server and checks which requests an action
 * sends, what they carry, and what the banner, capture field and account tape show afterwards.
 * init mounts the server, services, fixed clock and window; abrir then programs the two initial
 * reads, registers the controller and waits for it to settle; cleanup takes it all down.
 * Successful writes are answered with a complete tape, which the controller takes as its new
 * state. A reply has to be programmed before the action that needs it. The last cases test text
 * helpers directly, without a controller.
 */
#include "apoyo/altas_por_clave.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/barra_captura_cinta.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/texto_captura_articulo_cinta.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The client id 15 in these routes is repeated in the tape built by cintaCaptura and in the
// arguments given to the controller, so the three have to change together.
const QString kRutaCintaCaptura = QStringLiteral("/clientes/15/cuentas-cxc");
const QString kRutaMovimientos = QStringLiteral("/clientes/15/cuentas-cxc/movimientos");

Json movimientoCaptura(qint64 id, double monto, const QString& captura, Json extra = Json::object()) {
    Json m{{"idMovimiento", id}, {"monto", monto}, {"concepto", "renglón"}, {"textoCaptura", captura}};
    // extra is merged last, so it can add fields such as estadoFactura and also replace one of the
    // base fields.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m[it.key()] = it.value();
    return m;
}

// subtotal is also used as the total, since the group carries no tax. It is not computed from the
// movements: with the default it stays 0 even when rows are present, which lets a test tell a
// local sum from the server's figure.
Json grupoCaptura(qint64 idCuenta, const QString& nombre, Json movimientos, double subtotal = 0) {
    return Json{{"idCuenta", idCuenta},      {"nombreGrupo", nombre}, {"aplicaIva", false},
                {"subtotal", subtotal},      {"ivaMonto", 0.0},       {"total", subtotal},
                {"movimientos", movimientos}};
}

Json cintaCaptura(Json grupos, double total = 0) {
    return Json{{"idCliente", 15}, {"nombreCliente", "ANA"}, {"totalCliente", total}, {"grupos", grupos}};
}

// Gives an empty string both when no banner is open and when the banner has no text item with that
// name, so a match with a real message proves both exist.
QString bannerCaptura(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// Coroutine that finishes at once, used in place of a dialog the user would answer. The value is
// taken by copy so that it lives in the coroutine frame and not in a caller that may already have
// returned.
template <class T> QCoro::Task<T> listoCon(T valor) {
    co_return valor;
}

// Una captura que acepta `r` como la de verdad: lo guarda con ella abierta y lo devuelve si
// se guardó.
QCoro::Task<std::optional<CapturaSatLinea>> aceptarCon(std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar,
                                                       CapturaSatLinea r) {
    // Both parameters are taken by value because the coroutine can be suspended while the save is
    // under way. r is passed as a copy, since it is still needed for the result.
    auto tarea = guardar(r);
    // A save that reports false ends without a capture, so the caller does not take the values as
    // accepted.
    if (!co_await std::move(tarea)) co_return std::nullopt;
    co_return r;
}

} // namespace

// moc needs QObject to be the first base. MontajeCliente supplies the fake server backend_ and the
// helpers that create services.
class PruebaCobranzaCintaCaptura : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // Kept as a member so that a test can move time forward by hand.
    std::shared_ptr<RelojFalso> reloj_;

    // Opens the tape for client 15 with the given chip active. Both replies are programmed first
    // because the controller begins to load once it is registered. The single sale V-7 is what
    // makes the chip "venta #V-7" available to tests.
    CobranzaCintaController& abrir(Json grupos, const QString& chip = QStringLiteral("Renta")) {
        backend_->responder("GET", kRutaCintaCaptura, 200, cintaCaptura(std::move(grupos)));
        backend_->responder("GET", "/ventas", 200,
                            Json::array({Json{{"idVenta", 7},
                                              {"folio", "V-7"},
                                              {"tipoDocumento", "VENTA"},
                                              {"formaPago", "CREDITO"},
                                              {"total", 50.0},
                                              {"saldoPendiente", 50.0}}}));
        // The registry receives ownership of the controller and the tests work with a reference to
        // it, so it must not be used after the registry lets it go.
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{
            .argumentos = QVariant(
                QVariantMap{{QStringLiteral("idCliente"), 15}, {QStringLiteral("grupoActivo"), chip}})}));
        // cargando alone could read false before the load has begun, so this wait also requires
        // that /ventas has reached the server. The second wait covers a load still in progress at
        // that point. Their results are ignored, so a timeout shows up later, in the checks of the
        // test itself.
        hastaQue([&] { return !c.cargando.value() && backend_->cuantas("GET", "/ventas") > 0; });
        hastaQue([&] { return !c.cargando.value(); });
        return c;
    }
    // El servidor contesta la alta de un renglón con la cinta que ya lo tiene.
    void responderAltaConEco(qint64 id = 900) {
        // The id is captured by value because the handler runs when the request arrives, after
        // this function has returned.
        backend_->responderCon("POST", kRutaMovimientos, [id](const PeticionRecibida& p) {
            // Amount and text are copied from the request, so the tape the controller gets back
            // reflects what it really sent. The concept does not: movimientoCaptura sets it to a
            // fixed text.
            const Json b = p.json();
            return RespuestaFalsa::json(
                200, cintaCaptura(Json::array({grupoCaptura(
                         3, "Renta",
                         Json::array({movimientoCaptura(id, b.at("monto").get<double>(),
                                                        QString::fromStdString(b.at("textoCaptura")))}))})));
        });
    }
    // Account 3 is the group behind the "/cuentas-cxc/3/..." routes used in the tests below.
    Json unaRenta(Json movimientos = Json::array()) {
        return Json::array({grupoCaptura(3, "Renta", std::move(movimientos))});
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiArticuloService>();
        // The fixed date is where the "14 dic" in the expected texts comes from. Changing it means
        // changing those texts too.
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // Qt Test runs this after each case, also when the case failed. The banner is closed while the
    // window still exists, and the fake clock is removed last so that the fixed date does not
    // reach other tests.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        Reloj::reemplazar(nullptr);
    }

    // A new row gets the day added to its text and concept, while a correction is sent exactly as
    // typed. "200 recarga" is split into the amount 200 and the concept "recarga 14 dic", and the
    // full text becomes "200 recarga 14 dic".
    void renglonNuevoConFechaYCorreccionSinElla() {
        auto& c = abrir(unaRenta());
        responderAltaConEco();
        c.capturaCtrl.ponerTexto(QStringLiteral("200 recarga"));
        esperar(c.enviarRenglon());
        const auto alta = backend_->peticiones("POST", kRutaMovimientos);
        QCOMPARE(alta.size(), 1);
        const Json b = alta[0].json();
        QCOMPARE(b.at("textoCaptura"), Json("200 recarga 14 dic"));
        QCOMPARE(b.at("concepto"), Json("recarga 14 dic"));
        QCOMPARE(b.at("monto").get<double>(), 200.0);
        QCOMPARE(b.at("nombreGrupo"), Json("Renta"));
        QVERIFY(alta[0].cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("cinta-cxc")));
        QVERIFY(c.capturaCtrl.texto().isEmpty());

        // value(0) returns a default movement when the list is empty, so a missing row fails the
        // id comparison below and does not read out of range.
        const auto linea = c.movimientosGrupo().value(0);
        QCOMPARE(linea.idMovimiento, 900);
        c.empezarEdicion(linea);
        // Editing puts the stored capture text back in the field, date included, not the concept.
        QCOMPARE(c.capturaCtrl.texto(), QStringLiteral("200 recarga 14 dic"));
        QCOMPARE(c.movimientoEditando()->idMovimiento, 900);
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/900", 200, cintaCaptura(unaRenta()));
        c.capturaCtrl.ponerTexto(QStringLiteral("250 recarga"));
        esperar(c.enviarRenglon());
        const auto cambio = backend_->peticiones("PATCH", "/cuentas-cxc/movimientos/900");
        QCOMPARE(cambio.size(), 1);
        QCOMPARE(cambio[0].json().at("textoCaptura"), Json("250 recarga"));
        // Creating a row needs a key so that a repeated request can be recognised. The correction
        // names row 900 in its route, so repeating it leads to the same result and no key is sent.
        QVERIFY(!cambio[0].tieneCabecera(QStringLiteral("Idempotency-Key")));
        // A successful correction leaves edit mode; otherwise the next text typed would overwrite
        // row 900 again.
        QVERIFY(!c.idMovimientoEditando.value());
    }

    void capturasQueNoSeMandan_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        // Qt Test stores a plain char literal as a QString, so these values match the QString
        // columns without a conversion.
        QTest::newRow("sin monto") << "Renta"
                                   << "recarga"
                                   << "Escribe un monto o cuenta al inicio";
        QTest::newRow("resumen") << "Resumen"
                                 << "200 recarga"
                                 << "Elige o crea un subgrupo para capturar renglones.";
        // Sale chips show a sale and take no rows of their own, so they are refused with the same
        // message as the summary.
        QTest::newRow("venta") << "venta #V-7"
                               << "200 recarga"
                               << "Elige o crea un subgrupo para capturar renglones.";
    }
    void capturasQueNoSeMandan() {
        QFETCH(QString, chip);
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        auto& c = abrir(unaRenta(), chip);
        c.capturaCtrl.ponerTexto(texto);
        esperar(c.enviarRenglon());
        QCOMPARE(bannerCaptura("mensajeBanner"), mensaje);
        // The text stays in the field so that the user can correct it or switch group without
        // typing it again.
        QCOMPARE(c.capturaCtrl.texto(), texto);
        QCOMPARE(backend_->cuantas("POST", kRutaMovimientos), 0);
    }

    void dobleEnterMandaUnRenglon() {
        auto& c = abrir(unaRenta());
        // The delay of 150 ms keeps the first request pending while the second Enter arrives. With
        // an instant reply the two sends could run one after the other and the test would prove
        // nothing.
        backend_->responder("POST", kRutaMovimientos,
                            RespuestaFalsa::json(200, cintaCaptura(unaRenta())).conRetraso(150));
        c.capturaCtrl.ponerTexto(QStringLiteral("200 recarga"));
        lanzar(c.enviarRenglon());
        lanzar(c.enviarRenglon());
        // This wait relies on guardando being set by the time the first send returns control; if
        // it were still false here, the wait would end at once and the count below would be taken
        // too early.
        QVERIFY(hastaQue([&] { return !c.guardando.value(); }));
        QCOMPARE(backend_->cuantas("POST", kRutaMovimientos), 1);
    }

    // El mismo renglón tecleado otra vez tras el primer intento; la clave es ASCII imprimible
    // aunque el subgrupo lleve espacios y acentos.
    void renglonTrasUnIntento_data() { filasClaveTrasUnIntento(); }
    // The table comes from a shared helper. Its columns say how the first attempt goes, whether
    // the second must reuse the key, and how many rows the server must hold at the end.
    void renglonTrasUnIntento() {
        QFETCH(int, primera);
        QFETCH(bool, mismaClave);
        QFETCH(int, registros);
        // The space and the accent in the name are the point of the case: the key has to carry
        // them as "Deposito-local".
        auto& c = abrir(Json::array({grupoCaptura(3, "Depósito local", Json::array())}),
                        QStringLiteral(u"Depósito local"));
        AltasPorClave altas{
            primera, [](const PeticionRecibida& p, int n) {
                const Json b = p.json();
                return cintaCaptura(Json::array({grupoCaptura(
                    3, "Depósito local",
                    Json::array({movimientoCaptura(900 + n, b.at("monto").get<double>(),
                                                   QString::fromStdString(b.at("textoCaptura")))}))}));
            }};
        backend_->responderCon("POST", kRutaMovimientos, altas.manejador());
        // Types the same text again, sends it and returns the key of the latest request. Time
        // moves on by one second after each send, so a key freshly made from the clock would
        // differ, and an equal key shows that the first one was kept.
        const auto capturar = [&] {
            c.capturaCtrl.ponerTexto(QStringLiteral(u"200 recarga Telcel"));
            esperar(c.enviarRenglon());
            reloj_->avanzarMs(1000);
            return backend_->peticiones("POST", kRutaMovimientos)
                .last()
                .cabecera(QStringLiteral("Idempotency-Key"));
        };
        const QString primeraClave = capturar();
        // The expected form is prefix, client id, group name without accents or spaces, and a run
        // of digits. QVERIFY2 prints the actual key when it does not match.
        QVERIFY2(QRegularExpression(QStringLiteral("^cinta-cxc-15-Deposito-local-\\d+$"))
                     .match(primeraClave)
                     .hasMatch(),
                 qPrintable(primeraClave));
        altas.primerIntento = false;
        // Compares the outcome with the flag of the table row, so the same line covers both
        // reusing the key and making a new one.
        QCOMPARE(capturar() == primeraClave, mismaClave);
        QCOMPARE(altas.registros.size(), registros);
        QVERIFY(c.capturaCtrl.texto().isEmpty());
    }

    // After a server error the text and the edited id both remain, so pressing Enter again retries
    // the same correction on row 5 and does not create a new row.
    void fallaGuardarConservaTextoYEdicion() {
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(5, 100, "100 luz")})));
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5", 500, Json{{"mensaje", "Sin cuenta"}});
        c.empezarEdicion(c.movimientosGrupo()[0]);
        c.capturaCtrl.ponerTexto(QStringLiteral("120 luz"));
        esperar(c.enviarRenglon());
        // Only the beginning is compared because the banner adds the HTTP status after the
        // server's message.
        QVERIFY(bannerCaptura("mensajeBanner").startsWith(QStringLiteral("Sin cuenta")));
        QCOMPARE(c.capturaCtrl.texto(), QStringLiteral("120 luz"));
        QCOMPARE(c.idMovimientoEditando.value(), std::optional<qint64>(5));
    }

    void renglonGuardadoSinRedVaciaLaCaptura() {
        // La cola genérica de escrituras, como la instala el arranque.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 9; });
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("cinta_offline.db")));
        registrarConectividadFalsa();
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // The service created in init was built before the interceptor factory was set. It is
        // removed and created again so that the new one is built with the offline interceptor in
        // place.
        Registro::instancia().quitar<ApiClienteService>(QString(), true);
        servicio<ApiClienteService>();
        auto& c = abrir(unaRenta());
        // The connection is dropped after abrir because the tape itself has to be read from the
        // server first.
        buscar<ConnectivityService>().online = false;
        c.capturaCtrl.ponerTexto(QStringLiteral("200 recarga"));
        esperar(c.enviarRenglon());
        // The global hooks are cleared before the checks: a failing QCOMPARE returns from the
        // function at once, and the hooks would then stay set for the tests that follow.
        ponerFabricaInterceptorOffline({});
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
        // Nothing reached the server, yet the field is emptied and a banner appears: a write kept
        // in the queue is treated as saved, and leaving the text there would invite the user to
        // enter it twice.
        QCOMPARE(backend_->cuantas("POST", kRutaMovimientos), 0);
        QVERIFY(!bannerCaptura("mensajeBanner").isEmpty());
        QVERIFY(c.capturaCtrl.texto().isEmpty());
        QVERIFY(!c.guardando.value());
    }

    void eliminarRenglonBloqueado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("mensaje");
        // The folio " A12 " is trimmed in both messages. An invoiced row shows it as "F-A12",
        // while a reserved one, not yet stamped, shows plain "A12".
        QTest::newRow("facturado") << "FACTURADO"
                                   << "Renglón facturado en F-A12; cancela el CFDI para modificarlo";
        QTest::newRow("reservado")
            << "RESERVADO"
            << "Renglón reservado en el documento A12 sin timbrar; libéralo o timbra para continuar";
    }
    void eliminarRenglonBloqueado() {
        QFETCH(QString, estado);
        QFETCH(QString, mensaje);
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(
            5, 100, "100 luz", Json{{"estadoFactura", estado.toStdString()}, {"folioFactura", " A12 "}})})));
        esperar(c.eliminarRenglon(c.movimientosGrupo()[0]));
        QCOMPARE(bannerCaptura("mensajeBanner"), mensaje);
        // The state is checked before sending, so a blocked row causes no request at all.
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxc/movimientos/5/ocultar"), 0);
    }

    // Removing the row being edited also has to end the edit and empty the field. If the id stayed
    // set, the next Enter would try to correct a row that is gone from the tape.
    void eliminarElRenglonEditadoVuelveARenglonNuevo() {
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(5, 100, "100 luz")})));
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/ocultar", 200, cintaCaptura(unaRenta()));
        c.empezarEdicion(c.movimientosGrupo()[0]);
        esperar(c.eliminarRenglon(c.movimientosGrupo()[0]));
        QVERIFY(!c.idMovimientoEditando.value());
        QVERIFY(c.capturaCtrl.texto().isEmpty());
        QVERIFY(c.movimientosGrupo().isEmpty());
    }

    void reordenarMuestraAlMomentoYRecargaSiFalla_data() {
        QTest::addColumn<int>("estado");
        QTest::newRow("bien") << 200;
        QTest::newRow("falla") << 500;
    }
    void reordenarMuestraAlMomentoYRecargaSiFalla() {
        QFETCH(int, estado);
        const Json tres = unaRenta(
            Json::array({movimientoCaptura(300, 10.1, "10.1 a"), movimientoCaptura(301, 20.2, "20.2 b"),
                         movimientoCaptura(302, 30.3, "30.3 c")}));
        auto& c = abrir(tres);
        // abrir has already read the tape, so the count is taken here and the last check looks at
        // the difference.
        const int lecturas = backend_->cuantas("GET", kRutaCintaCaptura);
        backend_->responder("PUT", "/cuentas-cxc/3/reordenar",
                            RespuestaFalsa::json(estado, cintaCaptura(tres)).conRetraso(100));
        // With three rows the valid positions are 0 to 2, so moving to 3 is ignored and no request
        // is sent.
        esperar(c.reordenar(0, 3));
        QCOMPARE(backend_->cuantas("PUT", "/cuentas-cxc/3/reordenar"), 0);
        // Started without waiting, because the new order must be visible while the delayed reply
        // is still pending. The target is the final position: moving 0 to 2 turns 300, 301, 302
        // into 301, 302, 300.
        lanzar(c.reordenar(0, 2));
        QList<qint64> ids;
        for (const auto& m : c.movimientosGrupo())
            ids << m.idMovimiento;
        QCOMPARE(ids, (QList<qint64>{301, 302, 300}));
        // The served group says 0, so 60.6 can only come from adding up the rows: 10.1 + 20.2 +
        // 30.3. QCOMPARE tolerates the small rounding error of doubles.
        QCOMPARE(c.subtotalGrupo(), 60.6);
        QCOMPARE(c.totalCinta(), 60.6);
        QVERIFY(hastaQue([&] { return backend_->cuantas("PUT", "/cuentas-cxc/3/reordenar") == 1; }));
        QCOMPARE(backend_->peticiones("PUT", "/cuentas-cxc/3/reordenar")[0].json().at("idsMovimiento"),
                 Json::array({301, 302, 300}));
        QVERIFY(hastaQue([&] { return !c.guardando.value() && !c.cargando.value(); }));
        // A good reply already brings the tape, so there is no further read. After a 500 the
        // controller reads once more, which replaces the order it had shown in advance.
        QCOMPARE(backend_->cuantas("GET", kRutaCintaCaptura), estado == 200 ? lecturas : lecturas + 1);
    }

    void busquedaDeProductos() {
        auto& c = abrir(unaRenta());
        backend_->responder(
            "GET", "/articulos", 200,
            Json::array({Json{{"idArticulo", 1}, {"nombre", "Tornillo"}, {"precioVenta", 2.5}}}));
        c.setModoBuscarProducto(true);
        // The quantity before the asterisk is not part of the search. That leaves a single letter
        // here, too short to search for, and the long wait shows that no request is merely on its
        // way.
        c.onCapturaProductoCambiada(QStringLiteral("6* t"));
        QTest::qWait(450);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 0);
        c.onCapturaProductoCambiada(QStringLiteral("6* tor"));
        // Still no request 200 ms after typing: the search waits for a pause, so it does not call
        // the server for each letter.
        QTest::qWait(200);
        QCOMPARE(backend_->cuantas("GET", "/articulos"), 0);
        QVERIFY(hastaQue([&] { return c.productosEncontrados.value().size() == 1; }));
        // The server receives "tor", without the "6* " in front.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("tor"));

        // Una respuesta que llega después de salir del modo no se muestra.
        backend_->responder(
            "GET", "/articulos",
            RespuestaFalsa::json(200, Json::array({Json{{"idArticulo", 2}, {"nombre", "Tuerca"}}}))
                .conRetraso(200));
        c.onCapturaProductoCambiada(QStringLiteral("tuer"));
        // The mode is left once the second search has reached the server, so its reply is certain
        // to be pending.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/articulos") == 2; }));
        c.setModoBuscarProducto(false);
        // 350 ms outlasts the 200 ms delay of the reply, so the late result has had time to arrive
        // before the list is checked.
        QTest::qWait(350);
        QVERIFY(c.productosEncontrados.value().isEmpty());
        QVERIFY(!c.buscandoProductos.value());
    }

    void articuloTocadoSeCapturaYSeLiga_data() {
        QTest::addColumn<QString>("captura");
        QTest::addColumn<QString>("enviado");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<bool>("descontar");
        // The typed word gives way to the article's name and its price is inserted: "3*cable"
        // becomes "3*120 Cable UTP 14 dic". A whole quantity asks for stock to be deducted, while
        // 2.5 does not.
        QTest::newRow("entera") << "3*cable"
                                << "3*120 Cable UTP 14 dic" << 3.0 << true;
        QTest::newRow("decimal") << "2.5 cable"
                                 << "2.5*120 Cable UTP 14 dic" << 2.5 << false;
    }
    void articuloTocadoSeCapturaYSeLiga() {
        QFETCH(QString, captura);
        QFETCH(QString, enviado);
        QFETCH(double, cantidad);
        QFETCH(bool, descontar);
        auto& c = abrir(unaRenta());
        // The echoed id 901 is the one expected in the link route below. The controller learns it
        // from the reply to the creation, so the row has to be saved before the article can be
        // linked.
        responderAltaConEco(901);
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/901/articulo", 200, cintaCaptura(unaRenta()));
        c.capturaCtrl.ponerTexto(captura);
        ArticuloListaItem a;
        a.idArticulo = 44;
        a.nombre = QStringLiteral("Cable UTP");
        a.precioVenta = 120;
        a.claveProdServ = QStringLiteral("2612");
        esperar(c.agregarArticuloDesdeCatalogo(a));
        QCOMPARE(backend_->peticiones("POST", kRutaMovimientos).value(0).json().at("textoCaptura"),
                 Json(enviado.toStdString()));
        const auto liga = backend_->peticiones("PATCH", "/cuentas-cxc/movimientos/901/articulo");
        QCOMPARE(liga.size(), 1);
        const Json b = liga[0].json();
        // Compares the complete list of fields, so an extra or missing one in the link request
        // fails here.
        QCOMPARE(clavesDe(b), (QStringList{"idArticulo", "cantidad", "descontarStock"}));
        QCOMPARE(b.at("idArticulo"), Json(44));
        QCOMPARE(b.at("cantidad").get<double>(), cantidad);
        QCOMPARE(b.at("descontarStock").get<bool>(), descontar);
    }

    void nombresReservados_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("reservado");
        // Names are trimmed first. "resumen" is refused whatever its capitals, but the sale prefix
        // must be lowercase, so "Venta #V-7" is allowed. "Notas" is reserved only as the whole
        // name.
        QTest::newRow("notas") << "Notas" << true;
        QTest::newRow("resumen con espacios") << " resumen " << true;
        QTest::newRow("chip de venta") << "venta #V-7" << true;
        QTest::newRow("otra mayúscula") << "Venta #V-7" << false;
        QTest::newRow("contiene notas") << "Notas viejas" << false;
    }
    void nombresReservados() {
        QFETCH(QString, nombre);
        QFETCH(bool, reservado);
        auto& c = abrir(unaRenta());
        // The reply already contains the new group 8, which the controller needs in order to make
        // it the active chip. It is programmed for reserved names too, so a count of 0 means that
        // the request was not attempted.
        backend_->responder("POST", "/clientes/15/cuentas-cxc/grupos", 200,
                            cintaCaptura(Json::array({grupoCaptura(3, "Renta", Json::array()),
                                                      grupoCaptura(8, nombre, Json::array())})));
        // Replaces the name dialog and answers at once with the name from the table row.
        c.pedirNombreSubgrupo = [nombre](QString, QString) {
            return listoCon(std::optional<QString>(nombre));
        };
        esperar(c.crearSubgrupoInteractivo());
        QCOMPARE(backend_->cuantas("POST", "/clientes/15/cuentas-cxc/grupos"), reservado ? 0 : 1);
        if (reservado) {
            QCOMPARE(bannerCaptura("mensajeBanner"), QStringLiteral("Ese nombre está reservado"));
            return;
        }
        const auto alta = backend_->peticiones("POST", "/clientes/15/cuentas-cxc/grupos")[0];
        QCOMPARE(alta.json().at("nombreGrupo"), Json(nombre.toStdString()));
        QVERIFY(alta.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("cinta-grupo")));
        QCOMPARE(c.grupoActivo.value(), nombre);
    }

    void renombrarASuMismoNombreNoManda() {
        auto& c = abrir(unaRenta());
        // Returning the initial name is the same as accepting the dialog without changes. It must
        // send nothing and show no banner, not even one for success.
        c.pedirNombreSubgrupo = [](QString, QString inicial) {
            return listoCon(std::optional<QString>(inicial));
        };
        esperar(c.editarSubgrupoInteractivo(*c.grupoActual()));
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxc/3"), 0);
        QVERIFY(!AppBanner::actual());
    }

    // The warning counts charges that belong to the group and are ACTIVO. A paused charge leaves
    // the plain question.
    void eliminarSubgrupoCuentaSusCargosActivos_data() {
        QTest::addColumn<QString>("estadoCargo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin cargos activos") << "PAUSADO" << QStringLiteral("¿Eliminar el subgrupo «Luz»?");
        QTest::newRow("un cargo activo")
            << "ACTIVO"
            << QStringLiteral(
                   "¿Eliminar el subgrupo «Luz»?\n\nTiene 1 cargo(s) automático(s): quedarán en pausa y "
                   "podrás continuarlos en otro subgrupo o terminarlos.");
    }
    void eliminarSubgrupoCuentaSusCargosActivos() {
        QFETCH(QString, estadoCargo);
        QFETCH(QString, mensaje);
        Json cinta = cintaCaptura(
            Json::array({grupoCaptura(3, "Renta", Json::array()), grupoCaptura(4, "Luz", Json::array())}));
        // The charge points to account 4, the group "Luz" that is about to be removed. abrir
        // builds a tape without charges, so this test sets up its own replies and controller.
        cinta["cargosAuto"] =
            Json::array({Json{{"idCargo", 1}, {"idCuenta", 4}, {"estado", estadoCargo.toStdString()}}});
        backend_->responder("GET", kRutaCintaCaptura, 200, cinta);
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{
            .argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15},
                                               {QStringLiteral("grupoActivo"), QStringLiteral("Luz")}})}));
        // Waiting for the tape to have a value guards against cargando being false before the load
        // starts.
        QVERIFY(hastaQue([&] { return c.cinta.value().has_value() && !c.cargando.value(); }));
        backend_->responder("PATCH", "/cuentas-cxc/4/ocultar", 200, cintaCaptura(unaRenta()));
        QString visto;
        // visto is captured by reference, which holds because the call below is waited for before
        // the variable goes out of scope.
        c.confirmar = [&](QString m, QString, QString) {
            visto = m;
            return listoCon(true);
        };
        esperar(c.eliminarSubgrupoInteractivo(*c.grupoManualPorNombre(QStringLiteral("Luz"))));
        QCOMPARE(visto, mensaje);
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxc/4/ocultar"), 1);
        // El chip abierto ya no existe: vuelve al resumen.
        QCOMPARE(c.grupoActivo.value(), QStringLiteral("Resumen"));
    }

    // A row linked to an article has to be unlinked before it can take a concept. The second table
    // row makes the unlinking fail and expects that the concept is then not sent.
    void conceptoSobreArticuloLigadoPrimeroDesliga_data() {
        QTest::addColumn<int>("estadoDesligar");
        QTest::newRow("desliga") << 200;
        QTest::newRow("no desliga") << 500;
    }
    void conceptoSobreArticuloLigadoPrimeroDesliga() {
        QFETCH(int, estadoDesligar);
        // 4 × 25 equals the amount of 100, so 4 is the quantity suggested to the capture. The row
        // also has 4 units of stock deducted, which the capture receives with the linked article.
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(
            5, 100, "4*25 cable",
            Json{{"articulo", Json{{"idArticulo", 44}, {"nombre", "Cable"}, {"sku", "C1"}}},
                 {"cantidadArticulo", 4},
                 {"stockDescontado", 4}})})));
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/articulo", estadoDesligar,
                            cintaCaptura(unaRenta()));
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/concepto", 200, cintaCaptura(unaRenta()));
        std::optional<ArticuloLigadoSat> ligadoVisto;
        double sugerida = 0;
        bool permitido = false;
        VentaLinea lineaVista;
        // Stands in for the capture dialog: it records what the controller passes and accepts
        // concept 12 through the save function it was given, as the real dialog would.
        c.abrirCapturaSat = [&](VentaLinea l, std::optional<ArticuloLigadoSat> ligado, double s, bool p,
                                std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar) {
            lineaVista = l;
            ligadoVisto = ligado;
            sugerida = s;
            permitido = p;
            CapturaSatLinea r;
            r.idConcepto = 12;
            r.recordar = true;
            return aceptarCon(std::move(guardar), r);
        };
        esperar(c.capturarSatRenglon(c.movimientosGrupo()[0]));
        QCOMPARE(sugerida, 4.0);
        QVERIFY(permitido);
        QCOMPARE(ligadoVisto->stockDescontado, 4);
        // The row has no SAT keys of its own, so the line reaches the capture with the defaults
        // "ACT" and "02".
        QCOMPARE(lineaVista.claveUnidad, QStringLiteral("ACT"));
        QCOMPARE(lineaVista.objetoImp, QStringLiteral("02"));
        QCOMPARE(lineaVista.idMovimientoCinta, std::optional<qint64>(5));
        const auto desliga = backend_->peticiones("PATCH", "/cuentas-cxc/movimientos/5/articulo");
        QCOMPARE(desliga.size(), 1);
        // Linking and unlinking share the same route; a null idArticulo is what removes the link.
        QVERIFY(desliga[0].json().at("idArticulo").is_null());
        const auto concepto = backend_->peticiones("PATCH", "/cuentas-cxc/movimientos/5/concepto");
        // The concept request depends on the first reply: one after a 200, none after a 500.
        QCOMPARE(concepto.size(), estadoDesligar == 200 ? 1 : 0);
        if (!concepto.isEmpty()) {
            QCOMPARE(concepto[0].json().at("idConcepto"), Json(12));
            QCOMPARE(concepto[0].json().at("recordar"), Json(true));
        }
    }

    void renglonDeVentaConClavesDelArticuloNoSeCaptura() {
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(
            5, 100, "100 cable",
            Json{{"idVentaOrigen", 7},
                 {"conceptoSat", Json{{"origen", "articulo"}, {"claveProdServ", "43201500"}}}})})));
        bool abierto = false;
        // The capture is replaced by one that just notes it was opened, since the row must be
        // turned away before that point.
        c.abrirCapturaSat = [&](VentaLinea, std::optional<ArticuloLigadoSat>, double, bool,
                                std::function<QCoro::Task<bool>(CapturaSatLinea)>) {
            abierto = true;
            return listoCon(std::optional<CapturaSatLinea>());
        };
        esperar(c.capturarSatRenglon(c.movimientosGrupo()[0]));
        QVERIFY(!abierto);
        QCOMPARE(bannerCaptura("mensajeBanner"),
                 QStringLiteral("Este renglón viene de una venta; cambia sus claves en el catálogo"));
    }

    // La liga se manda con la captura abierta: un 500 la deja con el artículo elegido, la
    // cantidad tecleada y las claves, y el reintento cierra.
    void ligaQueFallaDejaLaCapturaAbierta() {
        // Supplies the parent window for the real dialog, which is used here because the test is
        // about its fields staying filled in.
        auto ventana = abrirVentanaPrueba();
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(5, 100, "100 cable")})));
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/articulo", 500,
                            Json{{"mensaje", "Servidor caído"}});
        QWidget* contexto = ventana.get();
        c.abrirCapturaSat = [contexto](VentaLinea l, std::optional<ArticuloLigadoSat> ligado, double s, bool p,
                                       std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar) {
            return CapturaSatLineaDialogo::mostrar(std::move(l), std::move(ligado), s, p, contexto,
                                                   std::move(guardar));
        };
        // The task is kept and not waited for, since it cannot finish until the dialog closes. It
        // runs up to its first suspension right away, so the dialog can be looked up on the next
        // line.
        auto tarea = c.capturarSatRenglon(c.movimientosGrupo()[0]);
        auto* d = visibleDeTipo<CapturaSatLineaDialogo>();
        QVERIFY(d);
        // The state is held separately from the dialog because it is read again after the dialog
        // has finished.
        const auto estado = d->estado();
        d->elegirArticulo(ArticuloListaItem::fromJson(
            Json{{"idArticulo", 9},          {"nombre", "CABLE UTP"}, {"sku", "SKU-1"},
                 {"claveProdServ", "43223300"}, {"claveUnidad", "H87"}, {"objetoImp", "02"},
                 {"stock", 5},                {"precioVenta", 120}}));
        auto* cantidad = d->findChild<QLineEdit*>(QStringLiteral("cantidad"));
        QVERIFY(cantidad);
        cantidad->setText(QStringLiteral("3"));
        auto* guardar = d->findChild<QPushButton*>(QStringLiteral("guardar"));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return backend_->cuantas("PATCH", "/cuentas-cxc/movimientos/5/articulo") == 1; }));
        // The request count goes up before the reply has been handled, so the test also waits for
        // the dialog to stop saving before it looks at the fields.
        QVERIFY(hastaQue([&] { return !d->guardando(); }));
        QVERIFY(!estado->terminado);
        QCOMPARE(bannerCaptura("mensajeBanner"), QStringLiteral("Servidor caído (HTTP 500)"));
        QCOMPARE(guardar->text(), QStringLiteral("Ligar producto"));
        QCOMPARE(cantidad->text(), QStringLiteral("3"));
        QCOMPARE(d->claveProdServ(), QStringLiteral("43223300"));
        QCOMPARE(d->claveUnidad(), QStringLiteral("H87"));

        // Replaces the earlier 500 for the same route, so the second click succeeds and lets the
        // pending task finish.
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/articulo", 200, cintaCaptura(unaRenta()));
        QTest::mouseClick(guardar, Qt::LeftButton);
        esperar(std::move(tarea));
        QVERIFY(estado->terminado);
        const auto ligas = backend_->peticiones("PATCH", "/cuentas-cxc/movimientos/5/articulo");
        QCOMPARE(ligas.size(), 2);
        // The retry carries the article and quantity left in the dialog, which nobody entered
        // again.
        QCOMPARE(ligas[1].json().at("idArticulo"), Json(9));
        QCOMPARE(ligas[1].json().at("cantidad"), Json(3.0));
    }

    // One invoiced row is enough to lock the tax setting of its group. The refusal comes before
    // the value changes, so aplicaIva stays false and no request is sent.
    void ivaRechazadoConFacturados() {
        Json grupos = unaRenta(
            Json::array({movimientoCaptura(5, 100, "100 luz", Json{{"estadoFactura", "FACTURADO"}})}));
        auto& c = abrir(grupos);
        esperar(c.setAplicaIva(true));
        QCOMPARE(bannerCaptura("mensajeBanner"),
                 QStringLiteral("El subgrupo tiene renglones facturados; el IVA no se puede cambiar"));
        QVERIFY(!c.aplicaIva.value());
        QCOMPARE(backend_->cuantas("PATCH", "/cuentas-cxc/3/aplica-iva"), 0);
    }

    void ivaSeVeAlMomentoYVuelveSiFalla() {
        auto& c = abrir(unaRenta(Json::array({movimientoCaptura(5, 100, "100 luz")})));
        backend_->responder("PATCH", "/cuentas-cxc/3/aplica-iva",
                            RespuestaFalsa::json(500, Json{{"mensaje", "No"}}).conRetraso(100));
        // Started without waiting, so the next check sees the value while the delayed reply is
        // pending. When the 500 arrives, the earlier value is put back.
        lanzar(c.setAplicaIva(true));
        QVERIFY(c.aplicaIva.value());
        QVERIFY(hastaQue([&] { return !c.guardando.value(); }));
        QVERIFY(!c.aplicaIva.value());
    }

    void textosDeCaptura_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        QTest::addColumn<QString>("texto");
        // The quantity prefix is left out for 1 and also for 0. Prices are rounded to cents and
        // lose needless zeros: 99.999 becomes "100" while 10.25 stays as it is.
        QTest::newRow("cantidad") << "Cable HDMI" << 6.0 << 300.0 << "6*300 Cable HDMI";
        QTest::newRow("uno") << "Cable HDMI" << 1.0 << 149.5 << "149.5 Cable HDMI";
        QTest::newRow("sin nombre") << "" << 2.0 << 10.25 << "2*10.25";
        QTest::newRow("redondeo") << " Pila " << 0.0 << 99.999 << "100 Pila";
    }
    void textosDeCaptura() {
        QFETCH(QString, nombre);
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        QFETCH(QString, texto);
        QCOMPARE(armarTextoCapturaArticuloCinta(nombre, cantidad, precio), texto);
    }

    void cantidadCapturada_data() {
        QTest::addColumn<QString>("captura");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("cantidad");
        // The quantity counts only if it explains the amount: 3 × 150 is 450, so the answer is 3,
        // but against an amount of 400 it falls back to 1.
        QTest::newRow("cuadra") << "3*150 cable" << 450.0 << 3.0;
        QTest::newRow("no cuadra") << "3*150 cable" << 400.0 << 1.0;
        // The product does match 450, but the remaining text begins with a sign and so continues
        // the sum; the quantity is again taken as 1.
        QTest::newRow("resto con signo") << "3*150 +5" << 450.0 << 1.0;
        QTest::newRow("decimal") << "2.5*40 tela" << 100.0 << 2.5;
        QTest::newRow("sin multiplicar") << "100 luz" << 100.0 << 1.0;
    }
    void cantidadCapturada() {
        QFETCH(QString, captura);
        QFETCH(double, monto);
        QFETCH(double, cantidad);
        QCOMPARE(cantidadCapturadaCinta(captura, monto), cantidad);
    }

    void franjaSat_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("subtitulo");
        QTest::addColumn<int>("boton");
        QTest::addColumn<int>("quitar");
        // The last two columns are enum values compared as integers, so reordering either enum
        // means updating them. Here there is nothing to remove, and the button value differs from
        // that of rows that already have an article or concept.
        QTest::newRow("sin claves") << R"({})"
                                    << "Sin claves SAT"
                                    << "Liga un producto o asigna claves (se pedirán al facturar)" << 1 << 0;
        QTest::newRow("concepto") << R"({"conceptoSat":{"descripcion":"Renta","claveProdServ":"80131500",
            "claveUnidad":"E48","objetoImp":"02"}})"
                                  << "Renta"
                                  << "80131500 · E48 · 02 — Sí objeto de impuesto" << 2 << 2;
        QTest::newRow("articulo con stock")
            << R"({"articulo":{"idArticulo":4,"nombre":"Cable"},"stockDescontado":3})"
            << "Cable"
            << "Producto sin claves SAT · −3 inventario" << 2 << 1;
        // A row whose keys come from the article of its originating sale offers neither button nor
        // removal. With no description the title falls back to "Del artículo". The origin is
        // uppercase here and lowercase in the capture test, and both are recognised.
        QTest::newRow("fijado por la venta")
            << R"({"idVentaOrigen":7,"conceptoSat":{"origen":"ARTICULO","claveProdServ":"43201500",
            "claveUnidad":"H87","objetoImp":"02"}})"
            << "Del artículo"
            << "43201500 · H87 · 02 — Sí objeto de impuesto" << 0 << 0;
    }
    void franjaSat() {
        QFETCH(QString, json);
        QFETCH(QString, titulo);
        QFETCH(QString, subtitulo);
        QFETCH(int, boton);
        QFETCH(int, quitar);
        Json j = *json::parsear(json.toUtf8());
        // Id and amount are the same in all cases and do not affect the expected texts, so they
        // are added here and left out of the table's JSON.
        j["idMovimiento"] = 1;
        j["monto"] = 100;
        const auto t = textosFranjaSatCinta(CintaCxcMovimiento::fromJson(j));
        QCOMPARE(t.titulo, titulo);
        QCOMPARE(t.subtitulo, subtitulo);
        QCOMPARE(int(t.boton), boton);
        QCOMPARE(int(t.quitar), quitar);
    }
};

NUVRA_PRUEBA(PruebaCobranzaCintaCaptura)
#include "prueba_cobranza_cinta_captura.moc"
