/*
 * Drives the user, system, email, WhatsApp and fleet API services against a fake backend and
 * checks both the request each one sends and what it makes of the reply. A test scripts an answer
 * for a method and path, runs the coroutine with esperar, or with fallaCon when an exception is
 * expected, and then reads backend_->ultima() for the body, query, headers or form parts. A
 * scripted answer serves repeated calls until the same route is scripted again, so the order of
 * responder and call matters within a test. The backend is mounted and taken down around each
 * test.
 */
#include "apoyo/prueba.h"
#include "apoyo_operaciones.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/interceptor_offline_generico.h"
#include "services/api_email_service.h"
#include "services/api_flota_service.h"
#include "services/api_sistema_service.h"
#include "services/api_usuarios_service.h"
#include "services/api_whatsapp_service.h"

#include <QTest>
#include <algorithm>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {
// Kept at namespace scope because qInstallMessageHandler takes a plain function pointer, which
// cannot carry state of its own. The test that uses it must empty it first.
QStringList mensajesQt;
void guardarMensaje(QtMsgType, const QMessageLogContext&, const QString& texto) {
    mensajesQt.push_back(texto);
}
} // namespace

class PruebaApiAdministracion : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarBackend(); }
    // The factory is emptied here and not at the end of the test that fills it, because a failed
    // QVERIFY returns from the test at once. Otherwise the next tests would build clients with the
    // offline interceptor still in place.
    void cleanup() {
        ponerFabricaInterceptorOffline({});
        desmontarBackend();
    }

    // Fields the server leaves out take defaults: a missing activo counts as "S" and a missing
    // full name shows the user name instead. Ids may arrive as text and the role is raised to
    // upper case, so "vendedor" is read as "VENDEDOR".
    void usuarioLeidoConSusReglas() {
        UsuarioAdmin u = UsuarioAdmin::fromJson(Json{{"idUsuario", "15"}, {"usuario", "ana"}, {"rol", "vendedor"}});
        QCOMPARE(u.idUsuario, qint64(15));
        QCOMPARE(u.rol, QStringLiteral("VENDEDOR"));
        QCOMPARE(u.activo, QStringLiteral("S"));
        QVERIFY(u.estaActivo());
        QCOMPARE(u.nombreParaMostrar(), QStringLiteral("ana"));

        // Unusable values do not throw. The id "x" becomes 0, a lower case "n" still means
        // inactive, a name made of blanks becomes no value at all, and a null role falls back to
        // INSTALADOR.
        u = UsuarioAdmin::fromJson(
            Json{{"idUsuario", "x"}, {"activo", "n"}, {"nombreCompleto", "   "}, {"usuario", "beto"}, {"rol", nullptr}});
        QCOMPARE(u.idUsuario, qint64(0));
        QVERIFY(!u.estaActivo());
        QVERIFY(!u.nombreCompleto);
        QCOMPARE(u.rol, QStringLiteral("INSTALADOR"));
        QCOMPARE(u.nombreParaMostrar(), QStringLiteral("beto"));
        u = UsuarioAdmin::fromJson(Json{{"nombreCompleto", " Beto Ruiz "}});
        QCOMPARE(u.nombreParaMostrar(), QStringLiteral("Beto Ruiz"));
    }

    void listaDeUsuariosYSuConsulta() {
        auto& api = servicio<ApiUsuariosService>();
        backend_->responder("GET", "/usuarios", 200, Json::array({Json{{"idUsuario", 3}, {"usuario", "ana"}}}));
        // A blank search text and false for the second argument must add nothing to the query, not
        // even empty parameters.
        auto lista = esperar(api.listarUsuarios(QStringLiteral("  "), false));
        QCOMPARE(lista.size(), 1);
        QVERIFY(backend_->ultima().consulta.isEmpty());

        esperar(api.listarUsuarios(QStringLiteral(" ana ")));
        QCOMPARE(backend_->ultima().parametro("todos"), QStringLiteral("1"));
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("ana"));

        // A null body is an empty list, but a list with one element that is not an object fails
        // whole instead of dropping it. An object wrapped around the array is refused too, so this
        // endpoint must answer with a bare array.
        backend_->responder("GET", "/usuarios", 200, Json());
        QVERIFY(esperar(api.listarUsuarios()).isEmpty());
        backend_->responder("GET", "/usuarios", 200, Json::array({Json{{"idUsuario", 3}}, 4}));
        QVERIFY(fallaCon<ErrorFormato>(api.listarUsuarios()));
        backend_->responder("GET", "/usuarios", 200, Json{{"usuarios", Json::array()}});
        QVERIFY(fallaCon<ErrorFormato>(api.listarUsuarios()));
    }

    void altaYCambiosDeUsuario() {
        auto& api = servicio<ApiUsuariosService>();
        backend_->responder("POST", "/usuarios", 200, Json{{"idUsuario", 9}, {"usuario", "ana"}});
        // The name is trimmed and the blank phone disappears, while the password keeps its outer
        // spaces because they are part of it. The whole body is compared below, so an extra key
        // such as an empty telefono would fail the test.
        DatosUsuarioNuevo datos;
        datos.nombreCompleto = QStringLiteral(" Ana Pérez ");
        datos.telefono = QStringLiteral("  ");
        const UsuarioAdmin u = esperar(api.crearUsuario(QStringLiteral("ana"), QStringLiteral(" s3creta "),
                                                        QStringLiteral("ADMIN"), QStringLiteral("usuario-k1"), datos));
        QCOMPARE(u.idUsuario, qint64(9));
        const auto alta = backend_->ultima();
        QCOMPARE(alta.cabecera("Idempotency-Key"), QStringLiteral("usuario-k1"));
        QVERIFY(alta.json() == (Json{{"usuario", "ana"},
                                     {"clave", " s3creta "},
                                     {"rol", "ADMIN"},
                                     {"nombreCompleto", "Ana Pérez"}}));

        // A null reply gives a default user with id 0 and no exception, so a caller cannot take
        // the returned id as proof of what was changed. The boolean travels as text: false is sent
        // as "N".
        backend_->responder("PATCH", "/usuarios/9/activo", 200, Json());
        const UsuarioAdmin vacio = esperar(api.cambiarActivo(9, false));
        QCOMPARE(vacio.idUsuario, qint64(0));
        QVERIFY(backend_->ultima().json() == (Json{{"activo", "N"}}));

        // Editing differs from creating: the phone goes out with its spaces, the role keeps its
        // lower case, and a field that was not set is sent as an explicit null instead of being
        // left out.
        backend_->responder("PUT", "/usuarios/9", 200, Json{{"idUsuario", 9}});
        CambiosUsuario c;
        c.telefono = QStringLiteral(" 555 ");
        c.rol = QStringLiteral("vendedor");
        esperar(api.actualizarUsuario(9, c));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("telefono"), Json(" 555 "));
        QVERIFY(cuerpo.at("nombreCompleto").is_null());
        QCOMPARE(cuerpo.at("rol"), Json("vendedor"));
    }

    // La contraseña nueva no queda en la consola, ni en la cola sin conexión ni en la caché,
    // ni cuando la petición falla ni cuando no hay red.
    void contrasenaNuevaSinRastro() {
        // The offline base and the interceptor factory are in place before the service is
        // requested, so that the calls below run with the offline layer that might store them.
        levantarCapaOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        auto& api = servicio<ApiUsuariosService>();
        const QString clave = QStringLiteral("Zq9-secreto-77");
        mensajesQt.clear();
        const auto anterior = qInstallMessageHandler(guardarMensaje);

        // First case: the server answers, but with an error. The checks on the sent body and key
        // prove that the password really travelled, without which its absence from the logs would
        // show nothing.
        backend_->responder("POST", "/usuarios/4/restablecer-clave", 500,
                            Json{{"mensaje", "falla"}});
        QVERIFY(fallaCon<ErrorHttp>(api.restablecerClave(clave, 4, QStringLiteral("clave-4"))));
        QCOMPARE(backend_->ultima().json().at("claveNueva"), Json(clave));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("clave-4"));

        // Second case: the connection drops. An ordinary write might be queued here and reported
        // through an OperacionGuardadaOffline cause; this one must fail as a plain HTTP error,
        // since queueing it would write the password to disk.
        backend_->cortar("POST", "/usuarios/4/restablecer-clave");
        auto error = fallaCon<ErrorHttp>(api.restablecerClave(clave, 4, QStringLiteral("clave-5")));
        QVERIFY(error);
        QVERIFY(!error->causaComo<OperacionGuardadaOffline>());
        qInstallMessageHandler(anterior);

        // Both the message and the optional st text are searched, because an error dump could
        // carry the request body in either one.
        for (const auto& e : consola.entradas.value()) {
            QVERIFY2(!e.msg.contains(clave), qPrintable(e.msg));
            QVERIFY(!e.st.value_or(QString()).contains(clave));
        }
        for (const auto& m : std::as_const(mensajesQt))
            QVERIFY2(!m.contains(clave), qPrintable(m));
        // The first query covers the queue as a whole, the second looks for the password inside
        // any cached JSON. The password has no % or _, so LIKE matches it literally between the
        // two wildcards.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM http_cache WHERE json LIKE ?"),
                           {QStringLiteral("%") + clave + QStringLiteral("%")})
                     .toInt(),
                 0);
    }

    void sistemaIaYRespaldos() {
        auto& api = servicio<ApiSistemaService>();
        // The provider name holds a space to check that it reaches the right path after encoding.
        // Blank optional arguments are left out, which leaves an empty object as the body, and of
        // the two metrics the bare 1 is skipped and the object is kept.
        backend_->responder("POST", "/sistema/ia/cuota/gem ini", 200, Json{{"proveedor", "g"}, {"metricas", {1, {{"a", 1}}}}});
        const auto cuota = esperar(api.obtenerCuotaProveedorIa(QStringLiteral("gem ini"), QStringLiteral("  "),
                                                               QStringLiteral(" ")));
        QVERIFY(backend_->ultima().json() == Json::object());
        QCOMPARE(cuota.metricas.size(), 1);

        backend_->responder("GET", "/sistema/ia/cuota", 200, Json{{"otro", 1}});
        QVERIFY(esperar(api.obtenerCuotasIa()).isEmpty());

        // The entry "x" is skipped and the rest are sorted by orden, so "a" with 1 comes before
        // "b" with 2 although it arrived later. A timeout sent as the text "9" ends up as 25000,
        // and local OCR counts as active when the server does not mention it.
        backend_->responder("GET", "/sistema/ia/config", 200,
                            Json{{"proveedores", {{{"proveedor", "b"}, {"orden", 2}}, "x", {{"proveedor", "a"}, {"orden", 1}}}},
                                 {"timeoutMs", "9"}});
        const ConfigIa ia = esperar(api.obtenerConfigIa());
        QCOMPARE(ia.proveedores.size(), 2);
        QCOMPARE(ia.proveedores[0].proveedor, QStringLiteral("a"));
        QCOMPARE(ia.timeoutMs, 25000);
        QVERIFY(ia.ocrLocalActivo);

        // An empty body is a valid backup download and gives an empty string; a text body is
        // returned unchanged, without being parsed as JSON.
        backend_->responder("GET", "/sistema/respaldo-sql/datos", RespuestaFalsa::vacia(200));
        QCOMPARE(esperar(api.descargarRespaldoDatosSql()), QString());
        backend_->responderTexto("GET", "/sistema/respaldo-sql/estructura", 200, QStringLiteral("CREATE TABLE t;"));
        QCOMPARE(esperar(api.descargarRespaldoEstructuraSql()), QStringLiteral("CREATE TABLE t;"));
    }

    // The extension is compared without regard to case, so "respaldo.SQL" stays as it is. Any
    // other name gets .sql appended and not swapped, which is why "db.txt" becomes "db.txt.sql".
    void nombreDelRespaldoImportado_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("mayúsculas") << "respaldo.SQL" << "respaldo.SQL";
        QTest::newRow("sin extensión") << "respaldo" << "respaldo.sql";
        QTest::newRow("otra extensión") << "db.txt" << "db.txt.sql";
    }
    void nombreDelRespaldoImportado() {
        QFETCH(QString, nombre);
        QFETCH(QString, enviado);
        auto& api = servicio<ApiSistemaService>();
        backend_->responder("POST", "/sistema/respaldo-sql/importar", 200, Json{{"ok", true}});
        QVERIFY(esperar(api.importarRespaldoSql(QByteArrayLiteral("SELECT 1;"), nombre)) == (Json{{"ok", true}}));
        const auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 1);
        QCOMPARE(partes[0].nombre, QStringLiteral("archivo"));
        QCOMPARE(partes[0].nombreArchivo, enviado);
        QCOMPARE(partes[0].tipoContenido, QStringLiteral("application/sql"));
    }

    void correoDeConfiguracionYPrueba() {
        auto& api = servicio<ApiEmailService>();
        // A reply without the config key means there is no configuration, which is told apart from
        // one with default values. When it is there, the text "1" is read as active and a missing
        // OTP template takes "otp_login".
        backend_->responder("GET", "/email/config", 200, Json{{"otro", 1}});
        QVERIFY(!esperar(api.obtenerConfiguracion()));
        backend_->responder("GET", "/email/config", 200, Json{{"config", {{"activo", "1"}, {"apiKey", "k"}}}});
        const auto leida = esperar(api.obtenerConfiguracion());
        QVERIFY(leida && leida->activo);
        QCOMPARE(leida->plantillaOtp, QStringLiteral("otp_login"));

        // If the reply carries no configuration, the service returns the one that was sent, so the
        // caller still holds the saved values.
        backend_->responder("PUT", "/email/config", 200, Json::object());
        ConfigEmail c;
        c.apiKey = QStringLiteral("k2");
        QVERIFY(esperar(api.guardarConfiguracion(c)) == c);
        QVERIFY(backend_->ultima().json() == c.aMapa());

        // The numeric job id is turned into text, a missing message takes a default wording and a
        // missing status stays without value. The blank second argument does not reach the body.
        backend_->responder("POST", "/email/probar", 200, Json{{"jobId", 42}});
        const auto r = esperar(api.probarEnvio(QStringLiteral("a@b.mx"), QStringLiteral("  ")));
        QCOMPARE(r.jobId, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(r.mensaje, QStringLiteral("Correo encolado"));
        QVERIFY(!r.status);
        QVERIFY(backend_->ultima().json() == (Json{{"to", "a@b.mx"}}));
    }

    void whatsappGuardadoConDestinatarios() {
        auto& api = servicio<ApiWhatsappService>();
        ConfigWhatsapp c;
        c.apiKey = QStringLiteral("llave");
        c.numerosTelefonicos = {QStringLiteral("5511")};
        // The recipients in the reply replace the ones sent: " 5522 " is trimmed, the empty phone
        // is dropped and the bare string "5533" is ignored because it is not an object. The
        // endpoint is also recognised under the upper case key ENDPOINT.
        backend_->responder("PUT", "/whatsapp/config", 200,
                            Json{{"config", {{"ENDPOINT", "https://gw"}}},
                                 {"destinatarios", {{{"telefono", " 5522 "}}, {{"telefono", ""}}, "5533"}}});
        ConfigWhatsapp r = esperar(api.guardarConfiguracion(c));
        QCOMPARE(r.numerosTelefonicos, QStringList{QStringLiteral("5522")});
        QCOMPARE(r.endPoint, QStringLiteral("https://gw"));
        QCOMPARE(r.plantilla3Parametros, QStringLiteral("aviso_3_parametros"));
        QCOMPARE(backend_->ultima().json().at("numerosTelefonicos"), Json::array({"5511"}));

        // With an empty reply both the numbers and the key come from the configuration that was
        // sent, so saving does not wipe them on the caller's side.
        backend_->responder("PUT", "/whatsapp/config", 200, Json::object());
        r = esperar(api.guardarConfiguracion(c));
        QCOMPARE(r.numerosTelefonicos, c.numerosTelefonicos);
        QCOMPARE(r.apiKey, QStringLiteral("llave"));
    }

    void flotaRespuestasYCuerpos() {
        auto& api = servicio<ApiFlotaService>();
        // Unlike the user list, a bare array here is not an error but an empty list: the units are
        // read only from items. Inside it, elements that are not objects, such as the 2, are
        // skipped.
        backend_->responder("GET", "/flota/unidades", 200, Json::array({Json{{"id", 1}}}));
        QVERIFY(esperar(api.listarUnidades()).isEmpty());
        backend_->responder("GET", "/flota/unidades", 200, Json{{"items", {{{"id", 1}}, 2}}});
        QCOMPARE(esperar(api.listarUnidades()).size(), 1);

        backend_->responder("POST", "/flota/asignaciones/tomar", 200, Json::object());
        esperar(api.tomarUnidad(5));
        QVERIFY(backend_->ultima().json() == (Json{{"idUnidad", 5}}));
        backend_->responder("GET", "/flota/hoja-dia", 200, Json::object());
        esperar(api.obtenerHojaDia());
        QVERIFY(backend_->ultima().consulta.isEmpty());
        // A single unit cannot be made from a null body, so this fails where the calls that return
        // plain JSON would give an empty object.
        backend_->responder("GET", "/flota/unidades/5", 200, Json());
        QVERIFY(fallaCon<ErrorFormato>(api.obtenerUnidad(5)));

        // The last argument is an id, and 0 means that none was given, so it is left out and only
        // the date is sent.
        backend_->responder("POST", "/flota/unidades/5/recorridos/dia/limpiar", 200, Json());
        QVERIFY(esperar(api.limpiarRecorridoDiaUnidad(5, QStringLiteral("2026-03-01"), 0)) == Json::object());
        QVERIFY(backend_->ultima().json() == (Json{{"fecha", "2026-03-01"}}));

        // Replacing a photo sends the caption part even when it is empty, whereas uploading a new
        // one drops a blank caption. Hence two parts here and one below; treating both calls alike
        // would break one of the checks.
        backend_->responder("PUT", "/flota/hoja-dia/7/fotos/3", 200, Json::object());
        esperar(api.reemplazarFotoHoja(7, 3, QByteArrayLiteral("jpg"), QStringLiteral("a.jpg"), QString()));
        const auto partes = backend_->ultima().partes();
        QCOMPARE(partes.size(), 2);
        const auto caption = std::find_if(partes.begin(), partes.end(),
                                          [](const auto& p) { return p.nombre == QStringLiteral("caption"); });
        QVERIFY(caption != partes.end());
        QVERIFY(caption->datos.isEmpty());
        backend_->responder("POST", "/flota/hoja-dia/7/fotos", 200, Json::object());
        esperar(api.subirFotoHoja(7, QByteArrayLiteral("jpg"), QStringLiteral("a.jpg"), QStringLiteral("  ")));
        QCOMPARE(backend_->ultima().partes().size(), 1);
    }

    void recorridosPorRangoEnSuSegundoCliente() {
        auto& api = servicio<ApiFlotaService>();
        // The second client is created on first use, so it must not exist yet. The address is kept
        // after the first request and compared after the second to prove that one client serves
        // both.
        QVERIFY(!api.tieneClienteRecorridos());
        backend_->responder("GET", "/flota/unidades/5/recorridos", 200, Json{{"puntos", Json::array()}});
        esperar(api.recorridosUnidad(5, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02")));
        ClienteHttp* primero = &api.dioRecorridos();
        esperar(api.recorridosUnidad(5, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-03")));
        QCOMPARE(&api.dioRecorridos(), primero);
        // Range queries get three minutes to receive and twenty seconds to connect, set on this
        // client's own options.
        QCOMPARE(primero->opciones().limiteRecepcion, std::chrono::milliseconds(180000));
        QCOMPARE(primero->opciones().limiteConexion, std::chrono::milliseconds(20000));
        QCOMPARE(backend_->ultima().parametro("hasta"), QStringLiteral("2026-03-03"));
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc file has to be included here, after the class
// definition.
NUVRA_PRUEBA(PruebaApiAdministracion)
#include "prueba_api_administracion.moc"
