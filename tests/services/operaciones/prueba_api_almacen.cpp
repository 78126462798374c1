/*
 * Checks the warehouse and goods receipt services, online through the fake backend and offline
 * through the local database. Offline, a write does not return normally: it stores the operation
 * in its own table, records the stock change per article and throws OperacionGuardadaOffline,
 * which the tests expect and then verify with SQL. The pure readers and the permission for decimal
 * stock, remembered per company, are covered too. Each test starts with the offline layer up and
 * connected, and sinRed has to be called before the operation that should be stored.
 */
#include "apoyo/prueba.h"
#include "apoyo_operaciones.h"
#include "marco/operacion_guardada_offline.h"
#include "core/settings/app_settings_service.h"
#include "services/api_almacen_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QSqlQuery>
#include <QTest>
#include <limits>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiAlmacen : public QObject, protected MontajeCliente {
    Q_OBJECT

    void sinRed() { buscar<ConnectivityService>().online = false; }
    // The table name is joined into the SQL because SQLite cannot bind identifiers; only fixed
    // names are passed. Without WHERE or ORDER BY it suits a table that holds a single operation,
    // as in these tests.
    QString payloadGuardado(const QString& tabla) {
        return consultar(QStringLiteral("SELECT payloadJson FROM %1").arg(tabla)).toString();
    }
    // Reads the pending stock changes in insertion order, so that a test can compare them with the
    // lines of the document one by one. The sign is the effect on stock: negative for what leaves.
    QList<QPair<qint64, double>> deltas() {
        QList<QPair<qint64, double>> salida;
        buscar<OfflineDb>().recorrer(
            QStringLiteral("SELECT idArticulo, delta FROM stock_delta_local ORDER BY rowid"), {},
            [&](const QSqlQuery& q) {
                salida.push_back({q.value(0).toLongLong(), q.value(1).toDouble()});
            });
        return salida;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        levantarCapaOffline();
    }
    void cleanup() { desmontarBackend(); }

    void lectoresTolerantes() {
        // Quantities show up to three decimals, rounded, with no trailing zeros: 1.23456 gives
        // 1.235 and 0.0004 gives 0. The case of 10.0 guards the zero of the whole part, which must
        // not be trimmed along with the decimals.
        QCOMPARE(cantidadAlmacen(3.0), QStringLiteral("3"));
        QCOMPARE(cantidadAlmacen(2.5), QStringLiteral("2.5"));
        QCOMPARE(cantidadAlmacen(1.23456), QStringLiteral("1.235"));
        QCOMPARE(cantidadAlmacen(0.0004), QStringLiteral("0"));
        QCOMPARE(cantidadAlmacen(-1.25), QStringLiteral("-1.25"));
        QCOMPARE(cantidadAlmacen(10.0), QStringLiteral("10"));
        // Una existencia desmedida no cambia de signo al pasar a entero.
        QCOMPARE(cantidadAlmacen(1e19), QStringLiteral("9223372036854775807"));
        QCOMPARE(cantidadAlmacen(-1e19), QStringLiteral("-9223372036854775808"));
        QCOMPARE(idAlmacen(Json(1e19)), std::optional<qint64>(std::numeric_limits<qint64>::max()));
        // An unreadable number counts as 0, but an id has to be usable: 0.9 is cut to 0 and
        // therefore gives no id, while "7.8" gives 7. Blank or unreadable dates give no value.
        QCOMPARE(numAlmacen(Json(" 2.5 ")), 2.5);
        QCOMPARE(numAlmacen(Json("x")), 0.0);
        QVERIFY(!idAlmacen(Json(0.9)));
        QCOMPARE(idAlmacen(Json("7.8")), std::optional<qint64>(7));
        QVERIFY(!fechaAlmacen(Json("  ")));
        QVERIFY(!fechaAlmacen(Json("ayer")));
        QCOMPARE(fechaAlmacen(Json("2026-03-01T10:00:00"))->date(), QDate(2026, 3, 1));

        // A line not yet counted differs from one counted as zero. Missing or null gives no value,
        // but the unreadable text "abc" gives 0.0, so it does pass for counted. For the decimals
        // flag "1" is accepted and the word "true" is not.
        const ConteoLinea sin = ConteoLinea::fromJson(Json{{"permiteDecimales", "1"}});
        QVERIFY(!sin.stockContado);
        QVERIFY(sin.permiteDecimales);
        QVERIFY(
            !ConteoLinea::fromJson(Json{{"stockContado", nullptr}, {"permiteDecimales", "S"}}).stockContado);
        QVERIFY(!ConteoLinea::fromJson(Json{{"permiteDecimales", "true"}}).permiteDecimales);
        QCOMPARE(ConteoLinea::fromJson(Json{{"stockContado", "abc"}}).stockContado,
                 std::optional<double>(0.0));

        // Here null does not mean the same as missing: without the key there is no cost, with null
        // the cost is 0. This is the reverse of stockContado above, where null also means no
        // value.
        QVERIFY(!DevolucionProveedor::fromJson(Json::object()).totalCosto);
        QCOMPARE(DevolucionProveedor::fromJson(Json{{"totalCosto", nullptr}}).totalCosto,
                 std::optional<double>(0.0));
        QVERIFY(!SerieArticulo::fromJson(Json{{"idDevolucion", 0}}).idDevolucion);

        // The same code has a different label as a type and as a reason, so the two lookups cannot
        // share one table. An unknown type is shown as it came and an empty reason stays empty.
        MovimientoInventario m;
        m.tipo = QStringLiteral("CORRECCION");
        m.motivo = QStringLiteral("CORRECCION");
        QCOMPARE(m.tipoLegible(), QStringLiteral("Corrección al editar"));
        QCOMPARE(m.motivoLegible(), QStringLiteral("Corrección"));
        m.tipo = QStringLiteral("RARO");
        m.motivo.clear();
        QCOMPARE(m.tipoLegible(), QStringLiteral("RARO"));
        QCOMPARE(m.motivoLegible(), QString());
    }

    void conteosYListas() {
        auto& api = servicio<ApiAlmacenService>();
        // The reply has lines but no header. The detail is still built, with id 0 and not open, so
        // that nobody edits a count that the server did not describe.
        backend_->responder("GET", "/inventario/conteos/4", 200, Json{{"lineas", {{{"idArticulo", "3"}}}}});
        const ConteoDetalle d = esperar(api.obtenerConteo(4));
        QCOMPARE(d.conteo.idConteo, qint64(0));
        QVERIFY(!d.conteo.abierto());
        QCOMPARE(d.lineas.size(), 1);
        QCOMPARE(d.lineas[0].idArticulo, qint64(3));

        // A stray element or a value that is not a list fails the whole call, since a shortened
        // list of counts would look complete. Only a null body is taken as an empty list.
        backend_->responder("GET", "/inventario/conteos", 200,
                            Json{{"conteos", {{{"estado", "ABIERTO"}}, 5}}});
        QVERIFY(fallaCon<ErrorFormato>(api.obtenerConteos()));
        backend_->responder("GET", "/inventario/conteos", 200, Json{{"conteos", "no"}});
        QVERIFY(fallaCon<ErrorFormato>(api.obtenerConteos()));
        backend_->responder("GET", "/inventario/conteos", 200, Json());
        QVERIFY(esperar(api.obtenerConteos()).isEmpty());

        // An id of 0 means a new count and is left out of the body. The idempotency key is built
        // from the uuid of that same body, so both identify the same attempt.
        backend_->responder("POST", "/inventario/conteos/completo", 200, Json{{"ajustesAplicados", "2"}});
        const Json lineas = Json::array({Json{{"idArticulo", 3}, {"stockContado", 1}}});
        QCOMPARE(esperar(api.registrarConteoCompleto(0, lineas)), qint64(2));
        const auto p = backend_->ultima();
        QVERIFY(!p.json().contains("idConteo"));
        QCOMPARE(p.cabecera("Idempotency-Key"),
                 QStringLiteral("conteo-") + p.json().at("uuid").get<QString>());
    }

    void reporteSoloConFiltrosConValor() {
        auto& api = servicio<ApiAlmacenService>();
        backend_->responder("GET", "/almacen/reportes/valuacion", 200, Json{{"filas", Json::array()}});
        // Of the three filters only the one with a value reaches the query; null and empty text
        // are dropped.
        const Json filtros{{"desde", "2026-03-01"}, {"idDepartamento", nullptr}, {"q", ""}};
        esperar(api.obtenerReporte(QStringLiteral("valuacion"), filtros));
        const auto consulta = backend_->ultima().consulta;
        QCOMPARE(consulta.size(), 1);
        QCOMPARE(consulta[0].first, QStringLiteral("desde"));
    }

    void ajusteConNotaYSinRed() {
        auto& api = servicio<ApiAlmacenService>();
        // With connection the figures come from the server, as text or number, and the note is
        // trimmed. The caller's key goes in the header while the body carries its own uuid.
        backend_->responder("POST", "/inventario/ajustar", 200,
                            Json{{"stockAntes", "4"}, {"stockDespues", 2.5}});
        const auto r =
            esperar(api.ajustarStock(8, Json(-1.5), QStringLiteral("MERMA"), QStringLiteral("  rota  "),
                                     QString(), QStringLiteral("ajuste-stock-8")));
        QCOMPARE(r.stockAntes, 4.0);
        QCOMPARE(r.stockDespues, 2.5);
        const Json enviado = backend_->ultima().json();
        QCOMPARE(enviado.at("nota"), Json("rota"));
        QVERIFY(enviado.contains("uuid"));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("ajuste-stock-8"));

        sinRed();
        // The exception is the normal outcome here: it tells the screen that the adjustment was
        // stored, with the message to show.
        auto guardada = fallaCon<OperacionGuardadaOffline>(api.ajustarStock(
            8, Json(-2), QStringLiteral("MERMA"), QStringLiteral("   "), QString(), QStringLiteral("k")));
        QVERIFY(guardada);
        QCOMPARE(guardada->mensaje(),
                 QStringLiteral("Ajuste de inventario guardado sin conexión. Se subirá al volver internet."));
        // The stored body has neither the uuid nor the blank note. The only local change is the
        // -2: the -1.5 sent earlier was already applied by the server, and recording it here as
        // well would count it twice.
        const Json guardado = *json::parsear(payloadGuardado(QStringLiteral("ajuste_local")));
        QVERIFY(guardado.at("body") == (Json{{"idArticulo", 8}, {"delta", -2}, {"motivo", "MERMA"}}));
        QCOMPARE(consultar(QStringLiteral("SELECT descripcion FROM ajuste_local")).toString(),
                 QStringLiteral("Artículo 8 (-2)"));
        QCOMPARE(deltas(), (QList<QPair<qint64, double>>{{8, -2.0}}));
    }

    void devolucionSinRedDescuentaCadaLinea() {
        auto& api = servicio<ApiAlmacenService>();
        sinRed();
        const auto linea = [](qint64 id, double cantidad, QStringList series) {
            DevolucionLineaCaptura l;
            l.idArticulo = id;
            l.cantidad = cantidad;
            l.series = std::move(series);
            return l;
        };
        // Each line is captured as a positive quantity and recorded as a negative change, because
        // the goods leave the stock: 2 becomes -2 and 0.5 becomes -0.5.
        QList<DevolucionLineaCaptura> lineas{linea(5, 2, {}), linea(6, 0.5, {QStringLiteral("S1")})};
        auto guardada = fallaCon<OperacionGuardadaOffline>(
            api.crearDevolucion(3, QStringLiteral("dañado"), QStringLiteral("R-1"), true, false, lineas,
                                QStringLiteral("dev-1")));
        QVERIFY(guardada);
        QCOMPARE(deltas(), (QList<QPair<qint64, double>>{{5, -2.0}, {6, -0.5}}));
        const Json body = json::parsear(payloadGuardado(QStringLiteral("devolucion_local")))->at("body");
        // Series numbers are stored only for the line that has them; an empty list leaves no key
        // in the other.
        QVERIFY(!body.contains("uuid"));
        QCOMPARE(body.at("lineas").at(1).at("series"), Json::array({"S1"}));
        QVERIFY(!body.at("lineas").at(0).contains("series"));
        QCOMPARE(consultar(QStringLiteral("SELECT descripcion FROM devolucion_local")).toString(),
                 QStringLiteral("Devolución a proveedor 3"));
        // Known to be offline, the service stores the return straight away without trying the
        // network first.
        QCOMPARE(backend_->cuantas(), 0);
    }

    void ingresoSinRedConSusDeltas() {
        auto& api = servicio<ApiIngresoMercanciaService>();
        IngresoMercanciaPayload p;
        p.idProveedor = 2;
        p.fechaIngreso = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
        // The first two values of each line are the article and the quantity, and they are all
        // that the stock change needs. Goods come in, so the changes are positive, unlike those of
        // a return.
        p.lineas = {{10, 3, 12.5, {}}, {11, 1.25, 8, {}}, {12, 2, 1, QStringLiteral("caja")}};
        p.folioProveedor = QStringLiteral("  ");
        sinRed();
        auto guardada = fallaCon<OperacionGuardadaOffline>(api.crearIngreso(p));
        QVERIFY(guardada);
        QCOMPARE(guardada->mensaje(),
                 QStringLiteral("Ingreso de mercancía guardado sin conexión. Se subirá al volver internet."));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM ingreso_local WHERE tipo = 'ingreso.crear'"))
                     .toInt(),
                 1);
        // With a blank folio and no reference the description is left as the bare word, with no
        // trailing space or separator.
        QCOMPARE(consultar(QStringLiteral("SELECT descripcion FROM ingreso_local")).toString(),
                 QStringLiteral("Ingreso"));
        QCOMPARE(deltas(), (QList<QPair<qint64, double>>{{10, 3.0}, {11, 1.25}, {12, 2.0}}));
        const Json body = json::parsear(payloadGuardado(QStringLiteral("ingreso_local")))->at("body");
        QVERIFY(!body.contains("uuid"));
        QVERIFY(!body.contains("folioProveedor"));
        // A whole quantity is stored as the integer 3 and not as 3.0, although the changes above
        // are read as doubles.
        QVERIFY(body.at("lineas").at(0).at("cantidad").is_number_integer());
    }

    void ingresoEnLineaYSuClave() {
        auto& api = servicio<ApiIngresoMercanciaService>();
        backend_->responder("POST", "/ingresos-mercancia", 200, Json{{"idIngresoMercancia", 40}});
        IngresoMercanciaPayload p;
        p.referencia = QStringLiteral(" F-9 ");
        p.aCredito = true;
        QCOMPARE(esperar(api.crearIngreso(p)).idIngresoMercancia, qint64(40));
        // Without a key from the caller no header is sent, yet the body still carries a uuid. The
        // header appears only when the third argument brings a key.
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        QVERIFY(backend_->ultima().json().contains("uuid"));
        QCOMPARE(backend_->ultima().json().at("aCredito"), Json(true));
        esperar(api.crearIngreso(p, {}, QStringLiteral("ingreso-k")));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("ingreso-k"));

        // One element that is not an object fails the whole list, while an empty body is simply a
        // list with no receipts.
        backend_->responder("GET", "/ingresos-mercancia", 200,
                            Json::array({Json{{"idIngresoMercancia", 1}}, "x"}));
        QVERIFY(fallaCon<ErrorFormato>(api.listarIngresos()));
        backend_->responder("GET", "/ingresos-mercancia", RespuestaFalsa::vacia(200));
        QVERIFY(esperar(api.listarIngresos()).isEmpty());
    }

    // El permiso de existencias con decimales es de cada empresa: al cambiar de empresa
    // se pregunta de nuevo, y al volver se usa lo que ya se sabía de la primera.
    void stockDecimalPorEmpresa() {
        servicio<AppSettingsService>();
        servicio<CapacidadesService>();
        servicio<ApiEmpresaService>();
        auto& empresa = servicio<EmpresaContextoService>();
        auto& api = servicio<ApiAlmacenService>();
        empresa.idEmpresaActiva = 1;
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", true}});
        QVERIFY(esperar(api.stockDecimalActivo()));
        QCOMPARE(backend_->ultima().cabecera("X-Id-Empresa"), QStringLiteral("1"));

        // The text "true" is not the boolean true, so company 2 is left without decimals. The
        // header proves that the question was asked on behalf of the new company.
        empresa.idEmpresaActiva = 2;
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", "true"}});
        QVERIFY(!esperar(api.stockDecimalActivo()));
        QCOMPARE(backend_->ultima().cabecera("X-Id-Empresa"), QStringLiteral("2"));

        // Four questions but two requests: each company's answer is remembered apart, and the
        // negative one of company 2 is kept just like the positive one. No new answer is scripted,
        // so mixing them up would show in the results.
        empresa.idEmpresaActiva = 1;
        QVERIFY(esperar(api.stockDecimalActivo()));
        empresa.idEmpresaActiva = 2;
        QVERIFY(!esperar(api.stockDecimalActivo()));
        QCOMPARE(backend_->cuantas("GET", "/almacen/stock-decimal"), 2);

        // Un fallo no deja nada guardado: la siguiente vez se vuelve a preguntar.
        empresa.idEmpresaActiva = 3;
        backend_->responder("GET", "/almacen/stock-decimal", 500, Json());
        QVERIFY(fallaCon<ErrorHttp>(api.stockDecimalActivo()));
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", true}});
        QVERIFY(esperar(api.stockDecimalActivo()));
        // Two requests from before, the one that failed and the repeat that succeeded. A
        // remembered failure would leave the count at 3.
        QCOMPARE(backend_->cuantas("GET", "/almacen/stock-decimal"), 4);
    }
};

NUVRA_PRUEBA(PruebaApiAlmacen)
#include "prueba_api_almacen.moc"
