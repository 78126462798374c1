/*
 * Checks document preloading, which uploads files and polls a server job until it ends, and the
 * cable label service, which keeps unsent print records in a queue. The preload tests register an
 * answer for the upload and usually one for the job, then count the requests made. The queue tests
 * write records straight into the in-memory preferences under the service's own key, let it
 * synchronise and read back what is left. That store is created anew for each test and shared by
 * the helpers, so the order in which records are queued is the order the expectations rely on.
 */
#include "apoyo/prueba.h"
#include "apoyo_operaciones.h"
#include "services/api_etiquetas_cable_service.h"
#include "services/api_precarga_compra_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiPrecargaEtiquetas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> preferencias_;

    // Replaces the pause between polls with a coroutine that returns at once. Otherwise the test
    // that goes through 120 polls would really wait between them.
    ApiPrecargaCompraService& precarga() {
        auto& api = servicio<ApiPrecargaCompraService>();
        api.ponerEspera([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        return api;
    }
    static QList<ArchivoPrecarga> archivos(int n) {
        QList<ArchivoPrecarga> lista;
        for (int i = 0; i < n; ++i)
            lista.push_back({QByteArray("pdf") + QByteArray::number(i), QStringLiteral("f%1.pdf").arg(i),
                             QStringLiteral("application/pdf")});
        return lista;
    }
    // The id contains a space on purpose: the later poll and cancel routes match only if it
    // survives being placed in a URL.
    void trabajoAceptado() {
        backend_->responder("POST", "/precarga-compra/analizar-async", 200, Json{{"idTrabajo", "t 1"}});
    }
    QStringList rutasCola() {
        QStringList rutas;
        for (const auto& r : buscar<ApiEtiquetasCableService>().pendientes())
            rutas.push_back(r.ruta);
        return rutas;
    }
    // Appends to the stored JSON without going through the service, so a test can choose the route
    // and idempotency key. A store that is missing or cannot be parsed counts as an empty array,
    // and existing records keep their place.
    void encolar(const QString& ruta, const QString& clave) {
        Json cola = json::parsear(preferencias_->leer(ApiEtiquetasCableService::clavePendientes)
                                      .value_or(QVariant(QStringLiteral("[]")))
                                      .toString())
                        .value_or(Json::array());
        cola.push_back(Json{{"metodo", "POST"}, {"ruta", ruta}, {"datos", {{"copias", 1}}}, {"idempotencyKey", clave}});
        preferencias_->escribir(ApiEtiquetasCableService::clavePendientes, json::aTexto(cola));
    }

private Q_SLOTS:
    void init() { preferencias_ = montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void subidaDeHastaSeisArchivos() {
        auto& api = precarga();
        trabajoAceptado();
        backend_->responder("GET", "/precarga-compra/trabajo/t 1", 200,
                            Json{{"estado", "listo"}, {"lineas", Json::array({Json{{"codigo", "A"}}})}, {"motor", "m"}});
        // Eight files are offered and six parts are expected, so the last two are dropped without
        // an error. A blank name becomes "documento", and "pdf" is not a type/subtype pair, so
        // that part goes without a declared type or with the generic binary one.
        auto lista = archivos(8);
        lista[1].nombre = QStringLiteral("  ");
        lista[2].mime = QStringLiteral("pdf");
        QStringList avances;
        const auto r = esperar(api.analizarAsync(lista, [] { return false; }, [&](QString t) { avances << t; }));
        QCOMPARE(r.lineas.size(), 1);
        QCOMPARE(r.nombreMotor, QStringLiteral("m"));
        QCOMPARE(avances, QStringList{QStringLiteral("En cola")});
        const auto partes = backend_->peticiones("POST", "/precarga-compra/analizar-async").at(0).partes();
        QCOMPARE(partes.size(), 6);
        QCOMPARE(partes[0].nombre, QStringLiteral("archivos"));
        QCOMPARE(partes[1].nombreArchivo, QStringLiteral("documento"));
        QCOMPARE(partes[0].tipoContenido, QStringLiteral("application/pdf"));
        QVERIFY(partes[2].tipoContenido.isEmpty() || partes[2].tipoContenido == QStringLiteral("application/octet-stream"));
        // A finished job that has lines ends the polling at the first answer.
        QCOMPARE(backend_->cuantas("GET", "/precarga-compra/trabajo/t 1"), 1);
    }

    void sinIdDeTrabajoNoConsulta() {
        auto& api = precarga();
        // An id of blanks counts as no id. The total of one request shows that the call stops
        // after the upload and does not poll a route without an id.
        backend_->responder("POST", "/precarga-compra/analizar-async", 200, Json{{"idTrabajo", "   "}});
        auto e = fallaCon<ErrorHttp>(api.analizarAsync(archivos(1), {}, {}));
        QVERIFY(e);
        QCOMPARE(e->mensaje(), QStringLiteral("El servidor no devolvió idTrabajo"));
        QCOMPARE(backend_->cuantas(), 1);
    }

    // Un trabajo que nunca termina se consulta exactamente 120 veces; "listo" sin líneas
    // cuenta como pendiente.
    void limiteDeConsultas() {
        auto& api = precarga();
        trabajoAceptado();
        // The blank status text must not reach the progress callback, which is why 120 answers
        // produce a single notice.
        backend_->responder("GET", "/precarga-compra/trabajo/t 1", 200,
                            Json{{"estado", "listo"}, {"mensajeEstado", "   "}});
        int preguntas = 0;
        QStringList avances;
        // The cancel callback is asked once per poll, so both counts reach 120. Running out of
        // polls has its own message and is not typed as a cancellation, which lets callers tell
        // the two apart.
        auto e = fallaCon<ErrorHttp>(
            api.analizarAsync(archivos(1), [&] { ++preguntas; return false; }, [&](QString t) { avances << t; }));
        QVERIFY(e);
        QCOMPARE(e->mensaje(), QStringLiteral("Tiempo de espera agotado al leer el documento"));
        QVERIFY(e->tipo() != TipoErrorHttp::cancelado);
        QCOMPARE(backend_->cuantas("GET", "/precarga-compra/trabajo/t 1"), 120);
        QCOMPARE(preguntas, 120);
        QCOMPARE(avances.size(), 1);
    }

    void cancelarAntesDeConsultar() {
        auto& api = precarga();
        trabajoAceptado();
        // Cancelling on the server is a best effort: its 500 does not replace the cancellation
        // error that the caller receives. The callback is consulted before the first poll, hence
        // no GET.
        backend_->responder("POST", "/precarga-compra/trabajo/t 1/cancelar", 500, Json::object());
        auto e = fallaCon<ErrorHttp>(api.analizarAsync(archivos(1), [] { return true; }, {}));
        QVERIFY(e);
        QCOMPARE(e->tipo(), TipoErrorHttp::cancelado);
        QCOMPARE(e->mensaje(), QStringLiteral("Precarga cancelada"));
        QCOMPARE(backend_->cuantas("POST", "/precarga-compra/trabajo/t 1/cancelar"), 1);
        QCOMPARE(backend_->cuantas("GET", "/precarga-compra/trabajo/t 1"), 0);
    }

    // Both end states surface as ErrorHttp, and the type separates a cancelled job from a failed
    // one. The server's text is used when present, otherwise a fixed message.
    void finalesDelTrabajo_data() {
        QTest::addColumn<QByteArray>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("cancelacion");
        QTest::newRow("error sin texto") << QByteArray(R"({"estado":"error"})") << "No se pudo leer el documento" << false;
        QTest::newRow("error con texto") << QByteArray(R"({"estado":"error","errorMsg":"ilegible"})") << "ilegible" << false;
        QTest::newRow("cancelado") << QByteArray(R"({"estado":"cancelado"})") << "Precarga cancelada" << true;
    }
    void finalesDelTrabajo() {
        QFETCH(QByteArray, estado);
        QFETCH(QString, mensaje);
        QFETCH(bool, cancelacion);
        auto& api = precarga();
        trabajoAceptado();
        backend_->responder("GET", "/precarga-compra/trabajo/t 1", 200, *json::parsear(estado));
        // Empty callbacks are accepted: the caller needs to pass neither a cancel check nor a
        // progress listener.
        auto e = fallaCon<ErrorHttp>(api.analizarAsync(archivos(1), {}, {}));
        QVERIFY(e);
        QCOMPARE(e->mensaje(), mensaje);
        QCOMPARE(e->tipo() == TipoErrorHttp::cancelado, cancelacion);
        QCOMPARE(backend_->cuantas("GET", "/precarga-compra/trabajo/t 1"), 1);
    }

    void aliasVaciosNoPiden() {
        auto& api = precarga();
        // With nothing to save, the answer is 0 and no request is made.
        QCOMPARE(esperar(api.guardarAlias(3, {})), qint64(0));
        QCOMPARE(backend_->cuantas(), 0);
        backend_->responder("POST", "/precarga-compra/alias", 200, Json{{"guardados", "2"}});
        // The saved count must be a JSON number: the text "2" is read as 0, although the aliases
        // were sent.
        QCOMPARE(esperar(api.guardarAlias(3, {AliasPrecargaLinea{QStringLiteral("C1"), {}, 4, {}, 1}})), qint64(0));
        QCOMPARE(backend_->ultima().json().at("idProveedor"), Json(3));
        // Sin proveedor los alias van con "idProveedor" nulo.
        esperar(api.guardarAlias(std::nullopt, {AliasPrecargaLinea{QStringLiteral("C1"), {}, 4, {}, 1}}));
        QVERIFY(backend_->ultima().json().at("idProveedor").is_null());
        // Supplier 0 is treated like no supplier and also goes out as null.
        esperar(api.guardarAlias(0, {AliasPrecargaLinea{QStringLiteral("C1"), {}, 4, {}, 1}}));
        QVERIFY(backend_->ultima().json().at("idProveedor").is_null());
    }

    void lecturaDeEtiquetas() {
        // Numeric text is accepted for the width. Both faces and a 74 mm flag are the defaults for
        // missing fields, and a blank second line adds no separator to the full text.
        EtiquetaCable e = EtiquetaCable::fromJson(Json{{"anchoMm", "9"}, {"linea1", "CABLE 1"}, {"linea2", " "}});
        QVERIFY(e.dobleCara);
        QCOMPARE(e.anchoMm, 9.0);
        QCOMPARE(e.banderaMm, 74.0);
        QCOMPARE(e.textoCompleto(), QStringLiteral("CABLE 1"));
        // A numeric 0 switches double face off, and a width that is not a number falls back to
        // 12.5.
        e = EtiquetaCable::fromJson(Json{{"dobleCara", 0}, {"anchoMm", "ancho"}, {"linea1", "CABLE 1"}, {"linea2", "RACK A"}});
        QVERIFY(!e.dobleCara);
        QCOMPARE(e.anchoMm, 12.5);
        QCOMPARE(e.textoCompleto(), QStringLiteral("CABLE 1 / RACK A"));
        QCOMPARE(EtiquetaCableEvento::fromJson(Json{{"tipo", "impresion"}}).tipo, TipoEventoEtiquetaCable::impresion);
        QCOMPARE(EtiquetaCableEvento::fromJson(Json{{"tipo", "BORRADO"}}).tipo, TipoEventoEtiquetaCable::otro);

        auto& api = servicio<ApiEtiquetasCableService>();
        // The stray 3 is skipped. The text "true" is not a boolean, so hayMas stays false. The
        // missing and blank filters are left out, which leaves one query parameter.
        backend_->responder("GET", "/etiquetas-cable", 200, Json{{"items", {{{"idEtiquetaCable", 4}}, 3}}, {"hayMas", "true"}});
        const auto pagina = esperar(api.listar(std::nullopt, QStringLiteral("   ")));
        QCOMPARE(pagina.items.size(), 1);
        QVERIFY(!pagina.hayMas);
        QCOMPARE(backend_->ultima().consulta.size(), 1);
    }

    void impresionSinRedQuedaEnCola() {
        auto& api = servicio<ApiEtiquetasCableService>();
        // The route is cut and the backend then destroyed, so the print cannot be delivered. The
        // call does not throw: it gives an empty result and leaves the record in the queue with
        // its data and a key that starts from the label's first line.
        backend_->cortar("POST", "/etiquetas-cable");
        backend_.reset();
        DisenoEtiquetaCableDto d;
        d.linea1 = QStringLiteral("CABLE 1");
        QVERIFY(!esperar(api.registrarImpresion(d, 2, QStringLiteral("Zebra"))));
        const auto cola = api.pendientes();
        QCOMPARE(cola.size(), 1);
        QCOMPARE(cola[0].metodo, QStringLiteral("POST"));
        QCOMPARE(cola[0].ruta, QStringLiteral("/etiquetas-cable"));
        QCOMPARE(cola[0].datos.at("copias"), Json(2));
        QVERIFY(cola[0].idempotencyKey.startsWith(QStringLiteral("etiqueta-cable-CABLE")));
    }

    void rechazoDelServidorNoSeEncola() {
        auto& api = servicio<ApiEtiquetasCableService>();
        // A 422 is an answer from the server, not a lost connection, so it goes to the caller as
        // an error and nothing is queued for repetition.
        backend_->responder("POST", "/etiquetas-cable/5/reimprimir", 422, Json{{"mensaje", "no"}});
        QVERIFY(fallaCon<ErrorHttp>(api.registrarReimpresion(5, 1, QString())));
        QVERIFY(api.pendientes().isEmpty());
    }

    // Se conservan los registros tras un 503 o un 429 (su clave hace seguro el reintento); un
    // 422 los descarta.
    void repeticionConservaLoQuePuedeReintentarse_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("enviados");
        QTest::addColumn<QStringList>("quedan");
        const QString a = QStringLiteral("/etiquetas-cable/1/reimprimir");
        const QString b = QStringLiteral("/etiquetas-cable/2/reimprimir");
        const QString c = QStringLiteral("/etiquetas-cable/3/reimprimir");
        // Record 1 is sent and record 2 fails. With 503 or 429 the run stops there, so 2 and 3
        // stay in their order. With 422 record 2 is dropped and 3 is still sent, which makes two
        // sent and an empty queue.
        QTest::newRow("503") << 503 << 1 << QStringList{b, c};
        QTest::newRow("429") << 429 << 1 << QStringList{b, c};
        QTest::newRow("422") << 422 << 2 << QStringList{};
    }
    void repeticionConservaLoQuePuedeReintentarse() {
        QFETCH(int, estado);
        QFETCH(int, enviados);
        QFETCH(QStringList, quedan);
        auto& api = servicio<ApiEtiquetasCableService>();
        encolar(QStringLiteral("/etiquetas-cable/1/reimprimir"), QStringLiteral("k1"));
        encolar(QStringLiteral("/etiquetas-cable/2/reimprimir"), QStringLiteral("k2"));
        encolar(QStringLiteral("/etiquetas-cable/3/reimprimir"), QStringLiteral("k3"));
        backend_->responder("POST", "^/etiquetas-cable/\\d+/reimprimir$", 200, Json{{"idEtiquetaCable", 1}});
        // Overrides the general answer above for record 2 alone, so 1 and 3 still succeed.
        backend_->responder("POST", "/etiquetas-cable/2/reimprimir", estado, Json{{"mensaje", "x"}});
        QCOMPARE(esperar(api.sincronizarPendientes()), enviados);
        QCOMPARE(rutasCola(), quedan);
        // The repeated request carries the key stored with the record, not a new one, so the
        // server can recognise a record that it already handled.
        QCOMPARE(backend_->peticiones("POST", "/etiquetas-cable/2/reimprimir").at(0).cabecera("Idempotency-Key"),
                 QStringLiteral("k2"));
    }

    void repeticionSinConexionConservaElResto() {
        auto& api = servicio<ApiEtiquetasCableService>();
        encolar(QStringLiteral("/etiquetas-cable/1/reimprimir"), QStringLiteral("k1"));
        encolar(QStringLiteral("/etiquetas-cable/2/reimprimir"), QStringLiteral("k2"));
        encolar(QStringLiteral("/etiquetas-cable/3/reimprimir"), QStringLiteral("k3"));
        // Each record meets a different fate: 1 is accepted, 2 is rejected and dropped, and 3
        // finds no connection and stays. The result counts accepted records only, so it is 1
        // although two have left the queue.
        backend_->responder("POST", "/etiquetas-cable/1/reimprimir", 200, Json::object());
        backend_->responder("POST", "/etiquetas-cable/2/reimprimir", 422, Json::object());
        backend_->cortar("POST", "/etiquetas-cable/3/reimprimir");
        QCOMPARE(esperar(api.sincronizarPendientes()), 1);
        QCOMPARE(rutasCola(), QStringList{QStringLiteral("/etiquetas-cable/3/reimprimir")});

        backend_->responder("POST", "/etiquetas-cable/3/reimprimir", 200, Json::object());
        QCOMPARE(esperar(api.sincronizarPendientes()), 1);
        // An emptied queue is stored as an empty array; the entry itself is not removed.
        QCOMPARE(preferencias_->leer(ApiEtiquetasCableService::clavePendientes)->toString(), QStringLiteral("[]"));
    }

    // Lo que se encola mientras la cola se repite no se pierde al escribirla de vuelta.
    void encoladoDuranteLaRepeticionSeConserva() {
        auto& api = servicio<ApiEtiquetasCableService>();
        encolar(QStringLiteral("/etiquetas-cable/1/reimprimir"), QStringLiteral("k1"));
        // The delay keeps the first request open, and waiting for its arrival ensures that record
        // 9 is added while the run is under way. The run sends 1 and must then remove just that
        // record from the stored queue: writing back the list it began with, minus 1, would erase
        // 9.
        backend_->responder("POST", "/etiquetas-cable/1/reimprimir", RespuestaFalsa::json(200, Json::object()).conRetraso(150));
        auto repeticion = api.sincronizarPendientes();
        QVERIFY(backend_->esperarPeticiones(1));
        encolar(QStringLiteral("/etiquetas-cable/9/reimprimir"), QStringLiteral("k9"));
        QCOMPARE(esperar(std::move(repeticion)), 1);
        QCOMPARE(rutasCola(), QStringList{QStringLiteral("/etiquetas-cable/9/reimprimir")});
    }
};

// As this Q_OBJECT class also lives in a .cpp file, the .moc include that follows has to stay for
// the program to link.
NUVRA_PRUEBA(PruebaApiPrecargaEtiquetas)
#include "prueba_api_precarga_etiquetas.moc"
