/*
 * Runs AppSettingsService against a fake HTTP backend and checks how the server's copy of the
 * preferences lands on the local ones. The tests that call sincronizarPreferenciasConServidor
 * prepare the replies first, wait for the call to end, then look at the local values and at the
 * GET or PUT requests the backend counted. The table test skips the network and hands JSON
 * straight to aplicarPreferenciasRemotas. init and cleanup rebuild the environment, backend,
 * registry and token around each test, so values set in one do not reach the next.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// La copia de las preferencias del usuario en el servidor: lo que baja se aplica encima de
// lo local, clave por clave, y nunca se devuelve al servidor.
class PruebaPreferenciasRemotas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        backend_ = std::make_unique<BackendFalso>();
        // The address comes from the backend, so the backend has to exist first; it is set before
        // the services are created.
        ApiConfig::fijar(backend_->url());
        ajustes_ = &Registro::instancia().crear<AppSettingsService>();
        tokens_ = &Registro::instancia().crear<AuthTokenProvider>();
        Registro::instancia().crear<AuthApiService>();
        tokens_->establecerTokenEnMemoria(QStringLiteral("tok-1"));
    }
    void cleanup() {
        // The registry is emptied while the backend is still alive, so the services do not outlast
        // the server they talk to. ajustes_ and tokens_ must not be used from here until init
        // assigns them again.
        Registro::instancia().limpiar();
        backend_.reset();
    }

    void unUsuarioSinCopiaRecibeLaDelEquipoSinEsperar() {
        backend_->responder("GET", "/auth/me/preferencias", 200, Json::parse(R"({"preferencias":null})"));
        backend_->responder("PUT", "/auth/me/preferencias", 200, Json::object());
        ajustes_->tonoNotificacionesAgenda = QStringLiteral("personalizado");

        // The PUT is counted as soon as this wait ends, with no extra pause: the first upload
        // belongs to the awaited call and is not left for later.
        esperar(ajustes_->sincronizarPreferenciasConServidor());

        QCOMPARE(backend_->cuantas("PUT", "/auth/me/preferencias"), 1);
        const Json enviado = backend_->peticiones("PUT", "/auth/me/preferencias").first().json();
        // The tone "personalizado" stays on this machine: the copy that goes up says
        // "predeterminado", while the local setting keeps its value.
        QCOMPARE(enviado["preferencias"]["tonoNotificacionesAgenda"], Json("predeterminado"));
        QCOMPARE(ajustes_->tonoNotificacionesAgenda.value(), QStringLiteral("personalizado"));
    }

    void sinTokenNoPreguntaNada() {
        // Takes away the token that init set. The count below has no method or path, so it covers
        // GET and PUT alike.
        tokens_->establecerTokenEnMemoria(std::nullopt);
        esperar(ajustes_->sincronizarPreferenciasConServidor());
        QCOMPARE(backend_->cuantas(), 0);
    }

    void loQueBajaSeAplicaYNoVuelveASubir() {
        // The three keys take different routes: the theme arrives as text, 0 is read as false, and
        // "ocultarCosto..." true is stored the other way round, as "mostrarCosto..." false.
        backend_->responder("GET", "/auth/me/preferencias", 200,
                            Json::parse(R"({"preferencias":{"themeMode":"dark","verUrlWebArticulos":0,
                                "ocultarCostoCompraDetalleArticulo":true}})"));
        esperar(ajustes_->sincronizarPreferenciasConServidor());
        QCOMPARE(ajustes_->modoTema.value(), ModoTema::dark);
        // The downloaded theme must also reach the preference store, not just the value in memory.
        QCOMPARE(prefs_->texto(QStringLiteral("app.theme.mode")),
                 std::optional<QString>(QStringLiteral("dark")));
        QCOMPARE(ajustes_->verUrlWebArticulos.value(), false);
        QCOMPARE(ajustes_->mostrarCostoCompraDetalleArticulo.value(), false);
        // Gives a delayed upload time to show up. Without the pause, the zero below could pass
        // merely because the PUT had not gone out yet.
        QTest::qWait(700);
        QCOMPARE(backend_->cuantas("PUT", "/auth/me/preferencias"), 0);
    }

    void unFalloDelServidorDejaLoLocal() {
        backend_->responder("GET", "/auth/me/preferencias", 500, Json::object());
        ajustes_->verUrlWebArticulos = true;
        esperar(ajustes_->sincronizarPreferenciasConServidor());
        QCOMPARE(ajustes_->verUrlWebArticulos.value(), true);
        // A 500 is not the same as "preferencias": null. If it were treated as a missing copy, the
        // local values would be uploaded over what the server holds.
        QCOMPARE(backend_->cuantas("PUT", "/auth/me/preferencias"), 0);
    }

    // "ajuste" picks the reader in the test's own table of lambdas, so a new row needs a key that
    // exists there. Rows that expect nothing to change rely on the starting values the test sets
    // before applying the JSON.
    void valoresDescargados_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QVariant>("esperado");
        QTest::newRow("bool 0") << R"({"verUrlWebArticulos":0})"
                                << "verUrlWebArticulos" << QVariant(false);
        QTest::newRow("bool en texto se ignora") << R"({"verUrlWebArticulos":"true"})"
                                                 << "verUrlWebArticulos" << QVariant(true);
        // 4293454582 is 0xFFE8EAF6. As the cancelled colour it is replaced by 0xFFE53935, even
        // when it comes as decimal text; the next row shows the same number kept as it is for
        // "contado".
        QTest::newRow("cancelada en texto se repara") << R"({"historialTarjetaCanceladaArgb":"4293454582"})"
                                                      << "cancelada" << QVariant(0xFFE53935u);
        QTest::newRow("contado tal cual") << R"({"historialTarjetaVentaContadoArgb":4293454582})"
                                          << "contado" << QVariant(0xFFE8EAF6u);
        QTest::newRow("color en hexadecimal") << R"({"historialTarjetaVentaContadoArgb":"0xFF112233"})"
                                              << "contado" << QVariant(0xFF112233u);
        // 4294959282 is 0xFFFFE0B2, which is swapped for 0xFFFFF59D on the way in.
        QTest::newRow("facturada antigua") << R"({"historialTarjetaVentaFacturadaArgb":4294959282})"
                                           << "facturada" << QVariant(0xFFFFF59Du);
        // A null theme and a missing one differ: null sets "light", while a JSON without the key
        // leaves the "system" set beforehand.
        QTest::newRow("tema null es claro") << R"({"themeMode":null})"
                                            << "tema" << QVariant("light");
        QTest::newRow("sin tema no cambia") << R"({"vibrarNotificacionesAgenda":1})"
                                            << "tema" << QVariant("system");
        QTest::newRow("tono recortado") << R"({"tonoNotificacionesAgenda":" Timbre "})"
                                        << "tono" << QVariant("timbre");
        // An unknown tone is dropped and the earlier "alarma" stays; the row above shows that
        // spaces and capitals are tidied up before the name is compared.
        QTest::newRow("tono desconocido") << R"({"tonoNotificacionesAgenda":"campana"})"
                                          << "tono" << QVariant("alarma");
        QTest::newRow("lineas en texto se ignoran") << R"({"pieLineasAzules":"a"})"
                                                    << "lineas" << QVariant(QStringList{"x", "y"});
        // An empty list is a real value and clears the lines, unlike the text in the row above,
        // which leaves x and y in place.
        QTest::newRow("lista vacia vacia") << R"({"pieLineasAzules":[]})"
                                           << "lineas" << QVariant(QStringList{});
        // Items are trimmed, blank ones are dropped and numbers become text: " a ", "" and 3 end
        // as "a" and "3".
        QTest::newRow("lineas limpias") << R"({"pieLineasAzules":[" a ","",3]})"
                                        << "lineas" << QVariant(QStringList{"a", "3"});
        QTest::newRow("pie null vacio") << R"({"pieFacturaCotizacion":null})"
                                        << "pieFactura" << QVariant("");
    }
    void valoresDescargados() {
        QFETCH(QString, json);
        QFETCH(QString, ajuste);
        QFETCH(QVariant, esperado);
        ajustes_->modoTema = ModoTema::system;
        ajustes_->verUrlWebArticulos = true;
        ajustes_->tonoNotificacionesAgenda = QStringLiteral("alarma");
        ajustes_->pieLineasAzules = QStringList{QStringLiteral("x"), QStringLiteral("y")};
        ajustes_->pieFacturaCotizacion = QStringLiteral("antes");

        // The local QString called json does not hide json::, because a name before :: is only
        // looked up among namespaces and types. The result is dereferenced unchecked, so each row
        // must hold valid JSON.
        ajustes_->aplicarPreferenciasRemotas(*json::parsear(json));

        const QHash<QString, std::function<QVariant()>> leer{
            {"verUrlWebArticulos", [&] { return QVariant(ajustes_->verUrlWebArticulos.value()); }},
            {"cancelada", [&] { return QVariant(ajustes_->historialTarjetaCanceladaArgb.value()); }},
            {"contado", [&] { return QVariant(ajustes_->historialTarjetaVentaContadoArgb.value()); }},
            {"facturada", [&] { return QVariant(ajustes_->historialTarjetaVentaFacturadaArgb.value()); }},
            {"tema", [&] { return QVariant(textoModoTema(ajustes_->modoTema.value())); }},
            {"tono", [&] { return QVariant(ajustes_->tonoNotificacionesAgenda.value()); }},
            {"lineas", [&] { return QVariant(ajustes_->pieLineasAzules.value()); }},
            {"pieFactura", [&] { return QVariant(ajustes_->pieFacturaCotizacion.value()); }},
        };
        // Only the chosen lambda runs, after the JSON was applied. An unknown key would give an
        // empty std::function, and calling it throws.
        QCOMPARE(leer.value(ajuste)(), esperado);
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<BackendFalso> backend_;
    // Not owned: it points to the object created through the registry and is valid only between
    // init and cleanup.
    AppSettingsService* ajustes_ = nullptr;
    AuthTokenProvider* tokens_ = nullptr;
};

NUVRA_PRUEBA(PruebaPreferenciasRemotas)
#include "prueba_preferencias_remotas.moc"
