/*
 * Exercises the sales history controller without its view: the query built from the filters, the
 * mixing of server rows with sales stored on the device, overlapping loads, paging, the selection
 * to merge and the administrator check. controlador() registers it, waits for the first load and
 * notes the requests made so far, so pedidas() counts what comes after. Replies, local rows and
 * the offline database must therefore be ready before that call. Cases then change filters or
 * replies, load again and compare the resulting list.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/offline/offline_db.h"
#include "core/offline/sync_engine.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QTest>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// By default a closed, paid cash sale. The date is the same for every row, so cases that care
// about order or filters have to rely on the other fields.
Json renglonServidor(qint64 id, const QString& folio, const QString& tipo = QStringLiteral("VENTA")) {
    return Json{{"idVenta", id},         {"folio", folio},   {"tipoDocumento", tipo},
                {"estadoDocumento", "CERRADA"}, {"formaPago", "CONTADO"}, {"estadoCobro", "PAGADO"},
                {"total", 100.0},        {"saldoPendiente", 0.0}, {"fechaDocumento", "2026-03-01T10:00:00"}};
}

// Gives n rows with consecutive ids from desde, each with its folio: lista(3) yields V-1, V-2 and
// V-3.
Json lista(int n, qint64 desde = 1) {
    Json l = Json::array();
    for (int i = 0; i < n; ++i)
        l.push_back(renglonServidor(desde + i, QStringLiteral("V-%1").arg(desde + i)));
    return l;
}

// An absent banner and a missing label both give an empty string, so an empty result is enough to
// show that no message was displayed.
QString textoBannerHistorial(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

} // namespace

class PruebaHistorialVentasController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<QWidget> ventana_;

    // Total requests, to any route, once the first load is over; pedidas() subtracts it.
    int base_ = 0;

    // Al registrarse, el controlador hace su primera carga: se espera a que termine y las
    // cuentas de peticiones de cada prueba empiezan después.
    HistorialVentasController& controlador(bool embebido = false) {
        // The registry takes ownership, and the reference returned here is valid while the
        // controller stays registered.
        auto& c = Registro::instancia().poner<HistorialVentasController>(
            std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = embebido}));
        // QVERIFY returns without a value and cannot be used in a function that returns a
        // reference, so a timeout is only written to the log.
        if (!hastaQue([&] { return !c.cargando.value(); })) qWarning("La primera carga no terminó");
        base_ = backend_->cuantas();
        return c;
    }
    int pedidas() const { return backend_->cuantas() - base_; }

    // Stores a sale still waiting on the device. With serverId it is the local copy of a document
    // the server already knows; without it the column is NULL and the sale has no server id yet.
    void guardarLocal(const QString& localId, std::optional<qint64> serverId, const QString& folio,
                      const QString& tipo = QStringLiteral("VENTA")) {
        buscar<OfflineDb>().ejecutar(
            QStringLiteral("INSERT INTO venta_local (localId, serverId, folio, tipoDocumento, estadoSync, "
                           "payloadJson, createdAt, updatedAt) VALUES (?, ?, ?, ?, 'pendiente_confirmar', "
                           "'{\"total\": 100, \"nombreCliente\": \"Ana\"}', '2026-01-01T00:00:00', "
                           "'2026-01-01T00:00:00')"),
            {localId, serverId ? QVariant(*serverId) : QVariant(), folio, tipo});
    }

    static QStringList folios(const HistorialVentasController& c) {
        QStringList r;
        for (const auto& d : c.historial.value())
            r << d.folio;
        return r;
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        // The banner is closed while the window still exists, and the backend goes last.
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // Sets every filter at once to fix both the names and the order of the parameters. Pending
    // credit alone adds three: formaPago=CREDITO, estadoCobro=PENDIENTE and soloConSaldo=1.
    void consultaDeLosFiltros() {
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = controlador();
        c.filtroTipo = QStringLiteral("VENTA");
        c.filtroEstado = QStringLiteral("CERRADA");
        c.filtroCreditoPendiente = true;
        c.filtroFacturado = true;
        c.textoBusqueda = QStringLiteral("ana");
        Cliente cliente;
        cliente.idCliente = 5;
        c.clienteFiltro = cliente;
        c.ordenarPorFolio = true;
        esperar(c.cargarHistorial());
        QStringList q;
        for (const auto& [k, v] : backend_->ultima().consulta)
            q << k + u'=' + v;
        QCOMPARE(q, (QStringList{"tipo=VENTA", "estado=CERRADA", "formaPago=CREDITO", "estadoCobro=PENDIENTE", "q=ana",
                                 "idCliente=5", "soloConSaldo=1", "facturado=1", "orden=folio"}));
        QVERIFY(!c.cargando.value());
    }

    // A server row is dropped if a local one has the same id or the same folio. Here 120 goes
    // because of its id and 130 because of its folio OFF-1, which leaves 140. The local rows stay
    // in front even though they were created in January and the server's row is from March.
    void localesDelanteYSinGemelos() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        guardarLocal(QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000001"), 120, QStringLiteral("V-120L"));
        guardarLocal(QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000002"), {}, QStringLiteral("OFF-1"));
        Json servidor = Json::array({renglonServidor(120, "V-120"), renglonServidor(130, "OFF-1"),
                                     renglonServidor(140, "V-140")});
        backend_->responder("GET", "/ventas", 200, servidor);
        auto& c = controlador();
        esperar(c.cargarHistorial());
        const QStringList f = folios(c);
        // Misma fecha: el id 120 antes que el temporal negativo.
        QCOMPARE(f, (QStringList{"V-120L", "OFF-1", "V-140"}));
        QVERIFY(c.historial.value()[0].esLocal && c.historial.value()[1].esLocal);
        // A local sale that has a serverId takes it as its idVenta, which is what makes matching
        // by id possible.
        QCOMPARE(c.historial.value()[0].idVenta, 120);
    }

    // The filter has to be applied to local rows before looking for twins. The local 120 is not
    // invoiced; if it removed the server's 120 first and were then filtered out itself, the
    // invoiced sale would vanish from the list. V-121 is missing from the result because the
    // filter is also applied to what the server returns.
    void localFiltradoNoEsconde() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        guardarLocal(QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000003"), 120, QStringLiteral("V-120L"));
        Json facturada = renglonServidor(120, "V-120");
        facturada["estadoFactura"] = "TIMBRADA";
        facturada["uuidCfdi"] = "UUID-1";
        backend_->responder("GET", "/ventas", 200, Json::array({facturada, renglonServidor(121, "V-121")}));
        auto& c = controlador();
        c.filtroFacturado = true;
        esperar(c.cargarHistorial());
        QCOMPARE(folios(c), QStringList{"V-120"});
    }

    // When the server fails but there are local sales to show, they are listed and the failure is
    // not announced.
    void servidorCaidoMuestraLocalesSinAviso() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        guardarLocal(QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000004"), {}, QStringLiteral("OFF-9"));
        backend_->responder("GET", "/ventas", 500, Json{{"message", "caído"}});
        auto& c = controlador();
        esperar(c.cargarHistorial());
        QCOMPARE(folios(c), QStringList{"OFF-9"});
        QVERIFY(textoBannerHistorial("mensajeBanner").isEmpty());
    }

    // La lista abierta con una venta "pendiente de subir" se pone al día cuando el motor la
    // sube: su folio del servidor aparece sin salir y volver.
    void ventaSubidaPorElMotorSeVe() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        // The engine is registered before the controller, which has to be listening to
        // filasSubidas by the time the signal is emitted.
        auto& motor = Registro::instancia().crear<SyncEngine>();
        guardarLocal(QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-000000000009"), {}, QStringLiteral("OFF-7"));
        backend_->responder("GET", "/ventas", 500, Json{{"message", "caído"}});
        auto& c = controlador();
        // No further load is needed here: controlador() has already waited for the first one,
        // which ended with the local row alone.
        QCOMPARE(folios(c), QStringList{"OFF-7"});
        // Lo que hace la corrida: la venta queda en el servidor y ya no en el equipo.
        buscar<OfflineDb>().ejecutar(QStringLiteral("DELETE FROM venta_local"));
        backend_->responder("GET", "/ventas", 200, Json::array({renglonServidor(77, "V-77")}));
        Q_EMIT motor.filasSubidas();
        QVERIFY(hastaQue([&] { return folios(c) == QStringList{"V-77"}; }));
        // Sin locales a la vista, otra corrida no recarga.
        const int antes = backend_->cuantas("GET", "/ventas");
        Q_EMIT motor.filasSubidas();
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/ventas"), antes);
        // The engine is created in this case alone, so it is removed here and not in cleanup().
        Registro::instancia().quitar<SyncEngine>();
    }

    // Unlike a failing server, a failing local read cancels the whole load. The server's single
    // row arrives correctly, but showing it alone could hide pending sales, so the previous three
    // stay and the error is announced.
    void lecturaLocalRotaConservaLaLista() {
        abrirBaseOffline();
        registrarRepositoriosOffline();
        backend_->responder("GET", "/ventas", 200, lista(3));
        auto& c = controlador();
        esperar(c.cargarHistorial());
        QCOMPARE(c.historial.value().size(), 3);
        buscar<OfflineDb>().ejecutar(QStringLiteral("DROP TABLE venta_local"));
        backend_->responder("GET", "/ventas", 200, lista(1));
        esperar(c.cargarHistorial());
        QCOMPARE(c.historial.value().size(), 3);
        QCOMPARE(textoBannerHistorial("tituloBanner"), QStringLiteral("Error"));
        QCOMPARE(textoBannerHistorial("mensajeBanner"), QStringLiteral("No se pudo cargar historial"));
        // The flag must be released on failure too, or later loads would keep waiting for it.
        QVERIFY(!c.cargando.value());
    }

    // With 10 per page, 50 rows make 5 pages and 32 make 4, the last with 2 rows. Page 5 no longer
    // exists after the reload, so the controller moves to page 4.
    void paginaBajaALaUltima() {
        backend_->responder("GET", "/ventas", 200, lista(50));
        auto& c = controlador();
        c.porPagina = 10;
        esperar(c.cargarHistorial());
        c.pagina = 5;
        backend_->responder("GET", "/ventas", 200, lista(32));
        esperar(c.cargarHistorial());
        QCOMPARE(c.totalPaginas(), 4);
        QCOMPARE(c.pagina.value(), 4);
    }

    // Calls made during a load do not start another at once: they are merged into a single reload
    // that runs afterwards with the current filters. The reply depends on tipo, so the list shows
    // which request had the last word.
    void filtroDuranteCargaLenta() {
        backend_->responderCon("GET", "/ventas", [](const PeticionRecibida& p) {
            return RespuestaFalsa::json(200, p.parametro("tipo") == u"COTIZACION"
                                                 ? Json::array({renglonServidor(2, "C-2", "COTIZACION")})
                                                 : lista(4));
        });
        backend_->retrasar("GET", "/ventas", 200);
        auto& c = controlador();
        // Kept without waiting, so that the filter changes while this load is still in progress.
        auto primera = c.cargarHistorial();
        QTest::qWait(20);
        QVERIFY(c.cargando.value());
        c.filtroTipo = QStringLiteral("COTIZACION");
        esperar(c.cargarHistorial());
        // A second call during the same load adds nothing: the total is 2 requests, not 3.
        esperar(c.cargarHistorial());
        esperar(std::move(primera));
        QVERIFY(hastaQue([&] { return !c.cargando.value() && pedidas() == 2; }));
        // Leaves time for an unwanted third request before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(pedidas(), 2);
        QCOMPARE(folios(c), QStringList{"C-2"});
    }

    void recargaPendienteTrasOtroDueno() {
        // Un paso de timbrado tiene `cargando`: la carga pedida espera a que lo suelte.
        backend_->responder("GET", "/ventas", 200, lista(2));
        auto& c = controlador();
        c.cargando = true;
        // Returns without sending anything because cargando is taken, but the request is
        // remembered. Setting the flag to false is enough to start it, and exactly once.
        esperar(c.cargarHistorial());
        QCOMPARE(pedidas(), 0);
        c.cargando = false;
        QVERIFY(hastaQue([&] { return pedidas() == 1 && !c.cargando.value(); }));
        QCOMPARE(pedidas(), 1);
    }

    void embebidoNoPideNada() {
        // No reply is prepared for /ventas because in embedded mode even an explicit load sends
        // nothing.
        auto& c = controlador(true);
        esperar(c.cargarHistorial());
        QCOMPARE(pedidas(), 0);
    }

    void seleccionSePoda() {
        Json credito = renglonServidor(10, "V-10");
        credito["formaPago"] = "CREDITO";
        credito["estadoCobro"] = "PENDIENTE";
        credito["saldoPendiente"] = 100.0;
        Json otra = credito;
        otra["idVenta"] = 11;
        backend_->responder("GET", "/ventas", 200, Json::array({credito, otra}));
        auto& c = controlador();
        esperar(c.cargarHistorial());
        // A selected document that will not appear in any reply, as happens when a filter leaves
        // it out of the list.
        VentaDocumentoResumen fantasma;
        fantasma.idVenta = 99;
        fantasma.tipoDocumento = QStringLiteral("VENTA");
        // Ids and documents describe the same selection and have to stay in step, so both are
        // filled with the same three sales in the same order.
        c.idsSeleccionUnir = QList<qint64>{10, 99, 11};
        c.documentosSeleccionUnir = DocumentosSeleccionUnir{
            {10, c.historial.value()[0]}, {99, fantasma}, {11, c.historial.value()[1]}};
        // 11 se timbró mientras tanto; 99 ya no viene en la lista.
        Json timbrada = otra;
        timbrada["estadoFactura"] = "TIMBRADA";
        timbrada["uuidCfdi"] = "U";
        credito["descripcion"] = "nueva";
        backend_->responder("GET", "/ventas", 200, Json::array({credito, timbrada}));
        esperar(c.cargarHistorial());
        // 10 is still valid and takes the new description, 11 is removed because it is now
        // invoiced, and 99 is kept: being absent from the list does not prove that it can no
        // longer be merged.
        QCOMPARE(c.idsSeleccionUnir.value(), (QList<qint64>{10, 99}));
        const auto docs = c.documentosSeleccionUnir.value();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs[0].second.descripcion, QStringLiteral("nueva"));
        QCOMPARE(docs[1].first, 99);
    }

    // The sources are listed by priority: capabilities, then the saved role, then the profile
    // asked of the server. If the profile cannot be read, the user is not treated as an
    // administrator.
    void administrador_data() {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<bool>("admin");
        QTest::newRow("capacidades con rol") << "capacidadesRol" << true;
        QTest::newRow("capacidades superadmin") << "capacidadesSuper" << true;
        QTest::newRow("capacidades vendedor") << "capacidadesVendedor" << false;
        QTest::newRow("rol guardado") << "guardado" << true;
        QTest::newRow("rol del perfil") << "perfil" << true;
        QTest::newRow("perfil que falla") << "perfilFalla" << false;
    }
    void administrador() {
        QFETCH(QString, fuente);
        QFETCH(bool, admin);
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& r = Registro::instancia();
        if (fuente.startsWith(u"capacidades")) {
            auto& caps = servicio<CapacidadesService>();
            // In the superadmin case the role is VENDEDOR, so the flag alone has to be enough.
            Json j{{"rol", fuente == u"capacidadesRol" ? "ADMINISTRADOR" : "VENDEDOR"},
                   {"esSuperAdmin", fuente == u"capacidadesSuper"}};
            caps.capacidades = AppCapacidades::desdeJson(j);
            // El rol guardado no cuenta cuando hay capacidades.
            prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, QStringLiteral("ADMINISTRADOR"));
        } else if (fuente == u"guardado") {
            prefs_->ponerTexto(AuthSessionStore::claveUsuarioRol, QStringLiteral("ADMINISTRADOR"));
        } else {
            // No role is saved in this branch, so the check has to reach /auth/me; the token and
            // the authentication services are registered before the controller for that purpose.
            r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
            r.crear<AuthApiService>();
            r.crear<AuthRepository>();
            if (fuente == u"perfil")
                backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"usuario", "ana"}, {"rol", "ADMINISTRADOR"}}}});
            else
                backend_->responder("GET", "/auth/me", 500, Json::object());
        }
        auto& c = controlador();
        c.pagina = 3;
        // Entering the route works out the role again and reloads the list; page 3 ends up as 1.
        esperar(c.recargarAlEntrarRuta());
        QCOMPARE(c.esAdministrador.value(), admin);
        QCOMPARE(c.pagina.value(), 1);
    }
};

NUVRA_PRUEBA(PruebaHistorialVentasController)
#include "prueba_historial_ventas_controller.moc"
