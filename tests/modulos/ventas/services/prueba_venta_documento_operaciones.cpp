#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/ids/uuid.h"
#include "core/network/claves_en_duda.h"
#include "core/network/mensajes_error_http.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_cache_repository.h"
#include "marco/operacion_guardada_offline.h"
#include "core/offline/sync_engine.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "services/api_sync_service.h"
#include "services/api_ventas_service.h"

#include <QHash>
#include <QSqlQuery>
#include <QTest>
#include <chrono>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

VentaLinea renglonPrueba(qint64 idArticulo, double precio, double cantidad) {
    VentaLinea l;
    l.idArticulo = idArticulo;
    l.nombreArticulo = QStringLiteral("FOCO");
    l.precioUnitario = precio;
    l.cantidad = cantidad;
    return l;
}

int filas(const QString& tabla) {
    return consultar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt();
}

// Las operaciones tipadas de la cola, por su tipo.
QStringList tiposEnCola() {
    QStringList tipos;
    buscar<OfflineDb>().recorrer(QStringLiteral("SELECT payloadJson FROM outbox ORDER BY id"), {},
                                 [&](const QSqlQuery& q) {
                                     const Json sobre = *json::parsear(q.value(0).toString());
                                     tipos << json::leerTexto(sobre, "tipo", QStringLiteral("http"));
                                 });
    return tipos;
}

// Un servidor que, como el real, reconoce por su "Idempotency-Key" lo que ya hizo: una
// cotización que repite su clave no se crea otra vez, tampoco cuando la clave llega en una
// operación subida por la cola. Cuenta los documentos que quedan en su historial.
struct ServidorVentasIdempotente {
    struct Documento {
        qint64 id = 0;
        QString tipo;
    };
    QList<Documento> documentos;
    QHash<QString, qint64> porClave;

    Documento& alta(const QString& clave) {
        if (!clave.isEmpty() && porClave.contains(clave)) {
            for (auto& d : documentos)
                if (d.id == porClave.value(clave)) return d;
        }
        documentos.append({500 + documentos.size(), QStringLiteral("COTIZACION")});
        if (!clave.isEmpty()) porClave.insert(clave, documentos.last().id);
        return documentos.last();
    }
    Documento* porId(qint64 id) {
        for (auto& d : documentos)
            if (d.id == id) return &d;
        return nullptr;
    }
    static Json respuesta(const Documento& d) {
        return Json{{"idVenta", d.id},
                    {"folio", QStringLiteral("V-%1").arg(d.id)},
                    {"tipoDocumento", d.tipo},
                    {"formaPago", "CONTADO"},
                    {"estadoDocumento", d.tipo == u"VENTA" ? "CERRADA" : "ABIERTA"},
                    {"items", Json::array({renglonPrueba(10, 50, 3).toJson()})}};
    }

    void montar(BackendFalso& backend, int retrasoCotizarMs, int retrasoConfirmarMs) {
        backend.responderCon("POST", "/ventas/cotizar", [this, retrasoCotizarMs](const PeticionRecibida& p) {
            return RespuestaFalsa::json(200, respuesta(alta(p.cabecera(QStringLiteral("Idempotency-Key")))))
                .conRetraso(retrasoCotizarMs);
        });
        backend.responderCon(
            "POST", "^/ventas/\\d+/confirmar$", [this, retrasoConfirmarMs](const PeticionRecibida& p) {
                Documento* d = porId(p.ruta.section(QLatin1Char('/'), 2, 2).toLongLong());
                if (!d) return RespuestaFalsa::json(404, Json::object());
                d->tipo = QStringLiteral("VENTA");
                return RespuestaFalsa::json(200, respuesta(*d)).conRetraso(retrasoConfirmarMs);
            });
        backend.responderCon("POST", "/sync/push", [this](const PeticionRecibida& p) {
            Json resultados = Json::array();
            const Json cuerpo = p.json();
            for (const Json& op : cuerpo["operaciones"]) {
                const Json& datos = op["payload"];
                Documento* d = nullptr;
                if (op["tipo"] == "venta.crear") {
                    d = &alta(json::leerTexto(op, "idempotencyKey"));
                    if (datos.contains("confirmar") && datos["confirmar"].is_object())
                        d->tipo = QStringLiteral("VENTA");
                } else if (op["tipo"] == "venta.confirmar") {
                    d = porId(json::leerEntero(datos, "idVenta"));
                    if (d) d->tipo = QStringLiteral("VENTA");
                }
                Json r{{"opUuid", op["opUuid"]}, {"estado", d ? "ok" : "rechazado"}};
                if (d) {
                    r["idEntidad"] = d->id;
                    r["respuesta"] = Json{{"folio", QStringLiteral("V-%1").arg(d->id)}};
                }
                resultados.push_back(r);
            }
            return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
        });
    }
};

// Las escrituras esperadas como las esperan lo comprometido con la sesión y las claves en duda:
// el documento, o su falla (o lo guardado para después) lanzada.
class OperacionesQueLanzan : public VentaDocumentoOperacionesService {
public:
    QCoro::Task<VentaDocumento> crearOActualizarCotizacion(DatosCrearOActualizarCotizacion d) {
        return lanzandoSuFalla(VentaDocumentoOperacionesService::crearOActualizarCotizacion(std::move(d)));
    }
    QCoro::Task<VentaDocumento> confirmarCotizacion(DatosConfirmarCotizacion d) {
        return lanzandoSuFalla(VentaDocumentoOperacionesService::confirmarCotizacion(std::move(d)));
    }
    QCoro::Task<VentaDocumento> crearVentaConfirmada(DatosVentaConfirmada d) {
        return lanzandoSuFalla(VentaDocumentoOperacionesService::crearVentaConfirmada(std::move(d)));
    }
};

} // namespace

class PruebaVentaDocumentoOperaciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    ApiVentasService* api_ = nullptr;
    std::unique_ptr<OperacionesQueLanzan> ops_;

    void sinRed() { buscar<ConnectivityService>().online = false; }

    DatosCrearOActualizarCotizacion cotizacion() {
        return {.descripcion = QStringLiteral("Instalación"),
                .formaPago = QStringLiteral("CONTADO"),
                .items = {renglonPrueba(10, 100, 2)},
                .nombreCliente = QStringLiteral("PUBLICO GENERAL"),
                .notas = QStringLiteral("NOTA"),
                .idempotencyKeyCrear = QStringLiteral("venta-cotizar-1")};
    }
    DatosVentaConfirmada venta() {
        return {.descripcion = QStringLiteral("Mostrador"),
                .formaPago = QStringLiteral("CONTADO"),
                .formaPagoSat = QStringLiteral("01"),
                .claveConfirmar = [](qint64 id) { return QStringLiteral("venta-confirmar-%1").arg(id); },
                .idempotencyKeyCrear = QStringLiteral("venta-cotizar-2"),
                .items = {renglonPrueba(10, 50, 3)},
                .nombreCliente = QStringLiteral("PUBLICO GENERAL")};
    }
    template <class T> ErrorHttp errorDe(QCoro::Task<T> tarea) {
        auto e = fallaCon<ErrorHttp>(std::move(tarea));
        if (!e) throw std::runtime_error("no falló con ErrorHttp");
        return *e;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 9; });
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        api_ = &servicio<ApiVentasService>();
        // Los límites del cliente son de 20 s: las pruebas de tiempo agotado no esperan tanto.
        auto limites = std::make_shared<InterceptorFunciones>();
        limites->pedir = [](PeticionHttp& p) -> QCoro::Task<DecisionHttp> {
            p.limiteRecepcion = 300ms;
            co_return DecisionHttp::seguir();
        };
        api_->dio().agregarInterceptor(limites);
        ops_ = std::make_unique<OperacionesQueLanzan>();
    }
    void cleanup() {
        ops_.reset();
        desmontarBackend();
        ponerFabricaInterceptorOffline({});
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    void sinRedLaCotizacionNuevaQuedaEnElEquipo() {
        sinRed();
        const VentaDocumento d = esperar(ops_->crearOActualizarCotizacion(cotizacion()));
        QVERIFY(d.idVenta < 0);
        QVERIFY(d.folio.startsWith(QStringLiteral("OFF-")));
        QCOMPARE(d.tipoDocumento, QStringLiteral("COTIZACION"));
        QCOMPARE(d.total, 200.0);
        QCOMPARE(d.items.size(), 1);
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(consultar("SELECT estadoSync FROM venta_local").toString(),
                 QStringLiteral("pendiente_cotizar"));
        QCOMPARE(tiposEnCola(), QStringList{"venta.crear"});

        // El ticket de ese documento sale de la base local.
        const VentaTicket t = esperar(ops_->obtenerTicketHidratado(d.idVenta));
        QCOMPARE(t.folio, d.folio);
        QCOMPARE(t.notas, QStringLiteral("NOTA"));
        const ErrorHttp e = errorDe(ops_->obtenerTicketHidratado(d.idVenta - 1));
        QCOMPARE(e.mensaje(), QStringLiteral("Ticket offline no encontrado"));
        QCOMPARE(e.peticion().ruta, QStringLiteral("/ventas/offline"));
        QCOMPARE(e.tipo(), TipoErrorHttp::desconocido);
    }

    void elClienteOfflineLlegaConSuIdLocal() {
        const QString localCliente =
            esperar(buscar<OfflineCacheRepository>().guardarClienteOffline(Json{{"nombreCliente", "Ana"}}));
        const qint64 idTemporal = OfflineCacheRepository::idTemporalDesdeLocalId(localCliente);
        sinRed();
        auto datos = cotizacion();
        datos.idCliente = idTemporal;
        esperar(ops_->crearOActualizarCotizacion(datos));
        const Json guardado = *json::parsear(
            consultar("SELECT payloadJson FROM venta_local WHERE tipoDocumento = 'COTIZACION'").toString());
        QCOMPARE(guardado.at("clienteLocalId"), Json(localCliente));

        datos.idCliente = 7;
        esperar(ops_->crearOActualizarCotizacion(datos));
        const Json otro = *json::parsear(
            consultar("SELECT payloadJson FROM venta_local WHERE payloadJson LIKE '%\"idCliente\":7%'")
                .toString());
        QVERIFY(otro.at("clienteLocalId").is_null());
    }

    void altaQueTardaQuedaConElUuidQueSeMando_data() {
        QTest::addColumn<bool>("tiempoAgotado");
        QTest::newRow("tiempo de recepción agotado") << true;
        QTest::newRow("conexión cortada") << false;
    }
    void altaQueTardaQuedaConElUuidQueSeMando() {
        QFETCH(bool, tiempoAgotado);
        if (tiempoAgotado)
            backend_->callar("POST", "/ventas/cotizar");
        else
            backend_->cortar("POST", "/ventas/cotizar");
        const VentaDocumento d = esperar(ops_->crearOActualizarCotizacion(cotizacion()));
        QVERIFY(d.idVenta < 0);
        const auto enviadas = backend_->peticiones("POST", "/ventas/cotizar");
        QVERIFY(!enviadas.isEmpty());
        const QString uuid = json::leerTexto(enviadas.first().json(), "uuid");
        QVERIFY(!uuid.isEmpty());
        QCOMPARE(enviadas.first().cabecera("Idempotency-Key"), QStringLiteral("venta-cotizar-1"));
        QCOMPARE(consultar("SELECT localId FROM venta_local").toString(), uuid);
        QCOMPARE(d.idVenta, OfflineCacheRepository::idTemporalDesdeLocalId(uuid));
        QCOMPARE(tiposEnCola(), QStringList{"venta.crear"});
    }

    // El alta en línea sale, el servidor la hace pero contesta después del límite del
    // cliente, y la venta queda en el equipo. Al subirla, la cola lleva la clave de esa
    // primera petición: el servidor termina con un solo documento, no con una cotización
    // abierta y además una venta. Igual cuando lo que quedó sin respuesta fue la confirmación.
    void altaSinRespuestaNoDuplicaAlSubir_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("tipoFinal");
        QTest::newRow("cotización") << "cotizacion"
                                    << "COTIZACION";
        QTest::newRow("venta de una vez") << "venta"
                                          << "VENTA";
        QTest::newRow("confirmación de la venta recién cotizada") << "confirmacion"
                                                                  << "VENTA";
    }
    void altaSinRespuestaNoDuplicaAlSubir() {
        QFETCH(QString, caso);
        QFETCH(QString, tipoFinal);
        ServidorVentasIdempotente servidor;
        servidor.montar(*backend_, caso == u"confirmacion" ? 0 : 800, caso == u"confirmacion" ? 800 : 0);
        servicio<ApiSyncService>();
        auto& motor = Registro::instancia().crear<SyncEngine>();

        const VentaDocumento d = caso == u"cotizacion"
                                     ? esperar(ops_->crearOActualizarCotizacion(cotizacion()))
                                     : esperar(ops_->crearVentaConfirmada(venta()));
        if (caso == u"confirmacion")
            QCOMPARE(d.idVenta, 500);
        else
            QVERIFY(d.idVenta < 0);
        // El servidor ya hizo lo que se le pidió, aunque el cliente no lo supo.
        QCOMPARE(servidor.documentos.size(), 1);
        QCOMPARE(filas("outbox"), 1);

        esperar(motor.sincronizarAhora());
        QCOMPARE(consultar("SELECT estado FROM outbox").toString(), QStringLiteral("hecho"));
        QCOMPARE(servidor.documentos.size(), 1);
        QCOMPARE(servidor.documentos.first().tipo, tipoFinal);
        QCOMPARE(consultar("SELECT serverId FROM venta_local").toLongLong(), 500);
        const auto subida = backend_->peticiones("POST", "/sync/push").first().json()["operaciones"][0];
        const QString clave = caso == u"cotizacion" ? QStringLiteral("venta-cotizar-1")
                              : caso == u"venta"    ? QStringLiteral("venta-cotizar-2")
                                                    : QStringLiteral("venta-confirmar-500");
        QCOMPARE(json::leerTexto(subida, "idempotencyKey"), clave);
        Registro::instancia().quitar<SyncEngine>();
    }

    void elAltaUsaElUuidDeQuienLlama() {
        const QString dado = QStringLiteral("018f3a2b-7c4d-7e5f-8a9b-0c1d2e3f4a5b");
        auto datos = venta();
        datos.uuid = QStringLiteral(" 018F3A2B-7C4D-7E5F-8A9B-0C1D2E3F4A5B ");
        backend_->cortar("POST", "/ventas/cotizar");
        const VentaDocumento d = esperar(ops_->crearVentaConfirmada(datos));
        QCOMPARE(json::leerTexto(backend_->peticiones("POST", "/ventas/cotizar").first().json(), "uuid"),
                 dado);
        QCOMPARE(consultar("SELECT localId FROM venta_local").toString(), dado);
        QCOMPARE(d.idVenta, OfflineCacheRepository::idTemporalDesdeLocalId(dado));

        // Lo que no es un UUID no se manda: se hace uno nuevo.
        auto cotizacionMala = cotizacion();
        cotizacionMala.uuid = QStringLiteral("no-es-uuid");
        backend_->olvidarPeticiones();
        esperar(ops_->crearOActualizarCotizacion(cotizacionMala));
        const QString enviado =
            json::leerTexto(backend_->peticiones("POST", "/ventas/cotizar").first().json(), "uuid");
        QVERIFY(esUuidValido(enviado));
        QVERIFY(enviado != dado);
    }

    void cambioDeCotizacionSinRedNoSeGuarda_data() {
        QTest::addColumn<bool>("conectividadOffline");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin conexión: ni se intenta")
            << true
            << QStringLiteral(u"No se puede editar una cotización del servidor sin internet. Crea una nueva "
                              u"cotización offline.");
        QTest::newRow("la red se cae al mandarla")
            << false
            << QStringLiteral(
                   u"Sin red al actualizar cotización. Reintenta cuando haya internet; no se creó un "
                   u"documento offline duplicado.");
    }
    void cambioDeCotizacionSinRedNoSeGuarda() {
        QFETCH(bool, conectividadOffline);
        QFETCH(QString, mensaje);
        backend_->cortar("PUT", "/ventas/44/cotizacion");
        if (conectividadOffline) sinRed();
        auto datos = cotizacion();
        datos.esEdicion = true;
        datos.idCotizacion = 44;
        const ErrorHttp e = errorDe(ops_->crearOActualizarCotizacion(datos));
        QCOMPARE(e.mensaje(), mensaje);
        if (conectividadOffline) {
            QCOMPARE(e.peticion().ruta, QStringLiteral("/ventas/offline"));
            QCOMPARE(backend_->cuantas(), 0);
        } else {
            // Conserva la petición y la clase de la falla de red.
            QCOMPARE(e.tipo(), TipoErrorHttp::errorConexion);
            QCOMPARE(e.peticion().ruta, QStringLiteral("/ventas/44/cotizacion"));
            QVERIFY(!e.causaComo<OperacionGuardadaOffline>());
        }
        QCOMPARE(filas("outbox"), 0);
        QCOMPARE(filas("venta_local"), 0);
    }

    void cambioDeCotizacionEnLinea() {
        backend_->responder("PUT", "/ventas/44/cotizacion", 200, Json{{"idVenta", 44}, {"folio", "C-44"}});
        auto datos = cotizacion();
        datos.esEdicion = true;
        datos.idCotizacion = 44;
        QCOMPARE(esperar(ops_->crearOActualizarCotizacion(datos)).folio, QStringLiteral("C-44"));
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        // Sin id no es un cambio: es un alta.
        backend_->responder("POST", "/ventas/cotizar", 200, Json{{"idVenta", 45}});
        datos.idCotizacion.reset();
        QCOMPARE(esperar(ops_->crearOActualizarCotizacion(datos)).idVenta, 45);
    }

    void confirmacionFallidaTrasCotizacionCreadaSoloSeEncola() {
        backend_->responder("POST", "/ventas/cotizar", 200,
                            Json{{"idVenta", 31},
                                 {"folio", "C-31"},
                                 {"formaPago", "CONTADO"},
                                 {"total", 150},
                                 {"items", Json::array({renglonPrueba(10, 50, 3).toJson()})}});
        backend_->cortar("POST", "/ventas/31/confirmar");
        const VentaDocumento d = esperar(ops_->crearVentaConfirmada(venta()));
        QCOMPARE(d.idVenta, 31);
        QCOMPARE(d.folio, QStringLiteral("C-31"));
        QCOMPARE(d.estadoDocumento, QStringLiteral("CERRADA"));
        QCOMPARE(d.estadoCobro, QStringLiteral("PAGADO"));
        QCOMPARE(backend_->peticiones("POST", "/ventas/31/confirmar").first().cabecera("Idempotency-Key"),
                 QStringLiteral("venta-confirmar-31"));

        QCOMPARE(tiposEnCola(), QStringList{"venta.confirmar"});
        QCOMPARE(filas("venta_local"), 1);
        QCOMPARE(
            consultar("SELECT serverId || '|' || folio || '|' || estadoSync FROM venta_local").toString(),
            QStringLiteral("31|C-31|pendiente_confirmar"));
        QCOMPARE(
            consultar("SELECT group_concat(idArticulo || '=' || delta) FROM stock_delta_local").toString(),
            QStringLiteral("10=-3.0"));
    }

    void ventaSinCotizacionCreadaSeGuardaEntera() {
        backend_->cortar("POST", "/ventas/cotizar");
        const VentaDocumento d = esperar(ops_->crearVentaConfirmada(venta()));
        QVERIFY(d.idVenta < 0);
        QCOMPARE(d.tipoDocumento, QStringLiteral("VENTA"));
        for (const auto& p : backend_->peticiones())
            QCOMPARE(p.ruta, QStringLiteral("/ventas/cotizar"));
        QCOMPARE(tiposEnCola(), QStringList{"venta.crear"});
        QCOMPARE(consultar("SELECT localId FROM venta_local").toString(),
                 json::leerTexto(backend_->peticiones("POST", "/ventas/cotizar").first().json(), "uuid"));
    }

    // Sin red y sin poder guardar en el equipo: el aviso dice lo segundo, nunca el de red, y
    // tras una falla de red la clave del alta sigue en duda (el servidor pudo recibirla).
    void ventaQueNoQuedaEnElEquipoDicePorQue_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("ventaDeUnaVez");
        QTest::addColumn<QString>("causa");
        QTest::addColumn<bool>("enDuda");
        const QString carpeta = QStringLiteral("no se puede escribir en la carpeta de datos");
        QTest::newRow("base sin abrir, venta") << "cerrada" << true << carpeta << true;
        QTest::newRow("base sin abrir, cotización") << "cerrada" << false << carpeta << true;
        QTest::newRow("disco lleno tras la falla de red") << "lleno" << true << QStringLiteral(u"el disco está lleno") << true;
        QTest::newRow("disco lleno sin red") << "sinRedLleno" << true << QStringLiteral(u"el disco está lleno") << false;
    }
    void ventaQueNoQuedaEnElEquipoDicePorQue() {
        QFETCH(QString, caso);
        QFETCH(bool, ventaDeUnaVez);
        QFETCH(QString, causa);
        QFETCH(bool, enDuda);
        if (caso == u"cerrada") {
            // Una carpeta de datos donde nada puede escribirse: la base queda cerrada.
            const QString archivo = carpetaSinEscritura();
            Registro::instancia().quitar<OfflineDb>({}, true);
            QVERIFY(!abrirBaseOffline(archivo + QStringLiteral("/nuvra_offline.db")).abierta());
        } else {
            // SQLite sin páginas libres: cualquier fila nueva falla como con el disco lleno.
            auto& db = buscar<OfflineDb>();
            db.valor(QStringLiteral("PRAGMA max_page_count = %1")
                         .arg(db.valor(QStringLiteral("PRAGMA page_count")).toInt()));
            // Las tablas que escribe la venta, llenas hasta el último hueco de sus páginas.
            int n = 0;
            for (int largo : {2000, 200, 1}) {
                try {
                    for (int i = 0; i < 2000; ++i, ++n) {
                        const QString relleno(largo, QLatin1Char('r'));
                        db.ejecutar(QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, "
                                                   "estadoSync, payloadJson, createdAt, updatedAt) VALUES "
                                                   "(?, 'R', 'VENTA', 'x', ?, 'c', 'u')"),
                                    {QStringLiteral("r%1").arg(n), relleno});
                    }
                    QFAIL("la base debía llenarse");
                } catch (const ErrorSqlOffline&) {
                }
            }
        }
        if (caso == u"sinRedLleno") sinRed();
        backend_->cortar("POST", "/ventas/cotizar");
        std::exception_ptr fallo;
        try {
            if (ventaDeUnaVez)
                esperar(ops_->crearVentaConfirmada(venta()));
            else
                esperar(ops_->crearOActualizarCotizacion(cotizacion()));
            QFAIL("debía fallar");
        } catch (const ErrorHttp&) {
            fallo = std::current_exception();
        }
        const QString mensaje = mensajeDesdeDio(fallo);
        QVERIFY2(mensaje.startsWith(QStringLiteral(u"No se pudo guardar sin conexión: ") + causa), qPrintable(mensaje));
        QVERIFY(mensaje.endsWith(u'.'));
        QVERIFY(!mensaje.contains(QStringLiteral("No se pudo conectar con el servidor")));
        QCOMPARE(desenlaceIncierto(fallo), enDuda);
        if (buscar<OfflineDb>().abierta()) {
            QCOMPARE(filas("venta_local WHERE folio <> 'R'"), 0);
            QCOMPARE(filas("outbox"), 0);
        }
    }

    void fallaConEstadoPasaSinEncolar_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("ventaDeUnaVez");
        QTest::newRow("409 al confirmar") << 409 << false;
        QTest::newRow("500 al confirmar") << 500 << false;
        QTest::newRow("409 al confirmar la venta recién cotizada") << 409 << true;
    }
    void fallaConEstadoPasaSinEncolar() {
        QFETCH(int, estado);
        QFETCH(bool, ventaDeUnaVez);
        backend_->responder("POST", "/ventas/cotizar", 200, Json{{"idVenta", 31}, {"folio", "C-31"}});
        backend_->responder("POST", "/ventas/31/confirmar", estado, Json{{"mensaje", "Ya confirmada"}});
        VentaDocumento cotizada;
        cotizada.idVenta = 31;
        cotizada.folio = QStringLiteral("C-31");
        const ErrorHttp e =
            ventaDeUnaVez
                ? errorDe(ops_->crearVentaConfirmada(venta()))
                : errorDe(ops_->confirmarCotizacion(
                      {.idVenta = 31, .formaPago = QStringLiteral("CONTADO"), .documento = cotizada}));
        QCOMPARE(e.estadoHttp(), estado);
        QCOMPARE(filas("outbox"), 0);
        QCOMPARE(filas("venta_local"), 0);
    }

    void confirmacionSinRed_data() {
        QTest::addColumn<bool>("conDocumento");
        QTest::newRow("con la cotización del editor") << true;
        QTest::newRow("sin ella") << false;
    }
    void confirmacionSinRed() {
        QFETCH(bool, conDocumento);
        sinRed();
        VentaDocumento cotizada;
        cotizada.idVenta = 31;
        cotizada.folio = QStringLiteral("C-31");
        cotizada.formaPago = QStringLiteral("CREDITO");
        DatosConfirmarCotizacion datos{.idVenta = 31, .formaPago = QStringLiteral("  ")};
        if (conDocumento) datos.documento = cotizada;
        if (conDocumento) {
            const VentaDocumento d = esperar(ops_->confirmarCotizacion(datos));
            QCOMPARE(d.idVenta, 31);
            QCOMPARE(d.estadoCobro, QStringLiteral("PENDIENTE"));
            QCOMPARE(tiposEnCola(), QStringList{"venta.confirmar"});
        } else {
            QCOMPARE(errorDe(ops_->confirmarCotizacion(datos)).mensaje(),
                     QStringLiteral(u"Confirmar cotización requiere internet"));
            QCOMPARE(filas("outbox"), 0);
        }
        QCOMPARE(backend_->cuantas(), 0);
    }

    void cancelarIdNegativoSiempreQuedaGuardado() {
        const auto guardada = fallaCon<OperacionGuardadaOffline>(ops_->cancelarDocumento(-77));
        QVERIFY(guardada);
        QCOMPARE(guardada->mensaje(),
                 OperacionGuardadaOffline::mensajeOperacion(QStringLiteral("Cancelar venta")));
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(tiposEnCola(), QStringList{"venta.cancelar"});
        const Json sobre = *json::parsear(consultar("SELECT payloadJson FROM outbox").toString());
        QCOMPARE(sobre.at("payload").dump(), Json({{"idVenta", -77}, {"body", Json::object()}}).dump());
        QCOMPARE(sobre.at("descripcion"), Json("Cancelar venta -77"));
    }

    void cancelarEnLinea() {
        backend_->responder("PATCH", "/ventas/8/cancelar", 200,
                            Json{{"idVenta", 8}, {"estadoDocumento", "CANCELADA"}});
        QCOMPARE(esperar(ops_->cancelarDocumento(8)).estadoDocumento, QStringLiteral("CANCELADA"));
        QCOMPARE(filas("outbox"), 0);
    }

    void detalleDeCreditoSoloEnLinea() {
        sinRed();
        ErrorHttp e = errorDe(ops_->actualizarDetalleCredito(12, QStringLiteral("k"), {}, {}, 0, 16));
        QCOMPARE(e.peticion().ruta, QStringLiteral("/ventas/12/credito-detalle"));
        QCOMPARE(
            e.mensaje(),
            QStringLiteral(
                u"Sin internet no se puede editar una venta a crédito. Reintenta cuando haya conexión."));
        QCOMPARE(backend_->cuantas(), 0);

        // Con conexión pero sin red de verdad: la falla pasa y la cola genérica no se queda con ella.
        buscar<ConnectivityService>().online = true;
        backend_->cortar("PUT", "/ventas/12/credito-detalle");
        e = errorDe(
            ops_->actualizarDetalleCredito(12, QStringLiteral("k"), {renglonPrueba(1, 2, 3)}, {}, 0, 16));
        QCOMPARE(e.tipo(), TipoErrorHttp::errorConexion);
        QVERIFY(!e.causaComo<OperacionGuardadaOffline>());
        QCOMPARE(filas("outbox"), 0);
    }
};

NUVRA_PRUEBA(PruebaVentaDocumentoOperaciones)
#include "prueba_venta_documento_operaciones.moc"
