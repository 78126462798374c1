// La venta cobrada es de la sesión: el editor que se cierra mientras espera al servidor no la
// pierde, no la repite y el shell avisa cómo terminó.
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/network/interceptor_sesion.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/offline_venta_repository.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_prueba.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/sesion_usuario.h"
#include "montaje_editor.h"
#include "services/api_cliente_service.h"
#include "services/api_mercadopago_service.h"

#include <QSet>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QCoro::Task<bool> respuestaFija(bool valor) {
    co_return valor;
}

QCoro::Task<std::optional<FormaPagoCobroVenta>> formaElegida(std::optional<FormaPagoCobroVenta> f) {
    co_return f;
}

QCoro::Task<std::optional<CobroTerminal>> cobroDeLaTerminal(std::optional<CobroTerminal> c) {
    co_return c;
}

Json documentoDelServidor(qint64 id, const char* folio, const char* tipo) {
    return Json{{"idVenta", id},   {"folio", folio},          {"tipoDocumento", tipo},
                {"estadoDocumento", "ABIERTA"}, {"formaPago", "CONTADO"}, {"total", 100}};
}

CobroTerminal cobroTerminalAprobado(double monto) {
    CobroTerminal c;
    c.idPagoTerminal = 77;
    c.monto = monto;
    c.estado = QStringLiteral("APROBADO");
    c.last4 = QStringLiteral("4242");
    c.tipoTarjeta = QStringLiteral("debit_card");
    return c;
}

// Cómo contesta tarde el servidor.
RespuestaFalsa respuestaTardia(const QString& desenlace, const Json& exito) {
    RespuestaFalsa r = desenlace == u"corte"  ? RespuestaFalsa::corte()
                       : desenlace == u"503" ? RespuestaFalsa::json(503, Json{{"mensaje", "en mantenimiento"}})
                                             : RespuestaFalsa::json(200, exito);
    return r.conRetraso(150);
}

const QString kAvisoVentaOffline = QStringLiteral("Venta guardada offline: OFF-");
const QString kAvisoFallaConCarrito = QStringLiteral(u"; el carrito quedó guardado.");

} // namespace

class PruebaVentaComprometida : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    std::optional<FormaPagoCobroVenta> forma_;
    std::optional<CobroTerminal> cobro_;
    QList<double> montosTerminal_;
    QStringList usosAprobado_;
    int cajones_ = 0;
    // Cuántas escrituras había anotadas en la base cuando llegó cada alta al servidor.
    QList<int> anotadasAlLlegar_;

    CrearVentaController& abrirEditor() {
        c_ = &crearEditor();
        c_->alternarAplicaIva(false);
        c_->pasosCobro.confirmarTipoPago = [](bool) { return respuestaFija(true); };
        c_->pasosCobro.pedirFormaPago = [this](bool) { return formaElegida(forma_); };
        c_->pasosCobro.cobrarEnTerminal = [this](double monto) {
            montosTerminal_ << monto;
            return cobroDeLaTerminal(cobro_);
        };
        c_->pasosCobro.usarCobroAprobado = [this](QString mensaje) {
            usosAprobado_ << mensaje;
            return respuestaFija(true);
        };
        c_->pasosCobro.abrirCajon = [this] { ++cajones_; };
        return *c_;
    }

    void ponerLinea(double precio) {
        c_->lineasService().asignarLineas({lineaEditor(10, QStringLiteral("FOCO"), precio, 1)});
    }

    void salirDelEditor() {
        // Atrás, otra ruta o cerrar sesión: el registro quita el editor (aquí es permanente).
        QVERIFY(Registro::instancia().quitar<CrearVentaController>({}, true));
        c_ = nullptr;
    }

    // Cobra en efectivo una venta de 100 y deja el editor mientras `etapa` (el alta o la
    // confirmación) espera la respuesta que dice `desenlace`, que llega tarde.
    void cobrarYDejarElEditor(const QString& etapa, const QString& desenlace) {
        const Json cotizacion = documentoDelServidor(31, "V-31", "COTIZACION");
        const Json venta = documentoDelServidor(31, "V-31", "VENTA");
        if (etapa == u"alta") {
            altaContesta(respuestaTardia(desenlace, cotizacion));
            backend_->responder("POST", "/ventas/31/confirmar", 200, venta);
        } else {
            altaContesta(RespuestaFalsa::json(200, cotizacion));
            backend_->responder("POST", "/ventas/31/confirmar", respuestaTardia(desenlace, venta));
        }
        ponerLinea(100);
        lanzar(c_->generarVenta());
        const QString ruta = etapa == u"alta" ? QStringLiteral("/ventas/cotizar") : QStringLiteral("/ventas/31/confirmar");
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", ruta) == 1; }));
        salirDelEditor();
    }

    // El alta contesta como se pide y anota cuántas escrituras había en el diario al llegar.
    void altaContesta(RespuestaFalsa r) {
        backend_->responderCon("POST", "/ventas/cotizar", [this, r](const PeticionRecibida&) {
            anotadasAlLlegar_ << DiarioEscrituras::anotadas();
            return r;
        });
    }

    int clavesDistintas(const QString& ruta) const {
        QSet<QString> claves;
        for (const PeticionRecibida& p : backend_->peticiones("POST", ruta))
            claves.insert(p.cabecera("Idempotency-Key"));
        return int(claves.size());
    }

    static int filasEnCola(const QString& op) {
        return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE op = ?"), {op}).toInt();
    }

    static Json payloadEnCola(const QString& op) {
        return json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox WHERE op = ?"), {op}).toString())
            .value_or(Json::object());
    }

    // El carrito guardado del usuario 7 (sin empresa activa).
    bool borradorConLineas() const {
        const auto b = borradorGuardado(VentaBorradorService::construirClavePersistencia(7, 0));
        return b && b->contains("lineas") && !(*b)["lineas"].empty();
    }

private Q_SLOTS:
    void init() {
        montarBase();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 7; });
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        servicio<ApiClienteService>();
        ventana_ = abrirVentanaPrueba();
        registrarServiciosEditor();
        forma_ = FormaPagoCobroVenta{};
        forma_->formaPagoSat = QStringLiteral("01");
        cobro_.reset();
        montosTerminal_.clear();
        usosAprobado_.clear();
        cajones_ = 0;
        anotadasAlLlegar_.clear();
        abrirEditor();
    }
    void cleanup() {
        c_ = nullptr;
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    // Cobrada en efectivo, el editor se cierra (atrás, otra ruta, cerrar sesión: la ruta se
    // quita) mientras el alta o la confirmación esperan, y la respuesta llega tarde.
    void laVentaSigueTrasCerrarElEditor_data() {
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QString>("desenlace");
        QTest::addColumn<int>("confirmaciones");
        QTest::addColumn<QString>("enCola");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("carritoGuardado");
        QTest::newRow("alta: éxito") << "alta" << "exito" << 1 << "" << "Venta V-31 registrada" << false;
        QTest::newRow("alta: conexión caída") << "alta" << "corte" << 0 << "venta.crear" << kAvisoVentaOffline << false;
        QTest::newRow("alta: 503") << "alta" << "503" << 0 << "" << kAvisoFallaConCarrito << true;
        QTest::newRow("confirmación: éxito") << "confirmar" << "exito" << 1 << "" << "Venta V-31 registrada" << false;
        QTest::newRow("confirmación: conexión caída")
            << "confirmar" << "corte" << 1 << "venta.confirmar" << "Venta V-31 registrada" << false;
        QTest::newRow("confirmación: 503") << "confirmar" << "503" << 1 << "" << kAvisoFallaConCarrito << true;
    }
    void laVentaSigueTrasCerrarElEditor() {
        QFETCH(QString, etapa);
        QFETCH(QString, desenlace);
        QFETCH(int, confirmaciones);
        QFETCH(QString, enCola);
        QFETCH(QString, aviso);
        QFETCH(bool, carritoGuardado);
        cobrarYDejarElEditor(etapa, desenlace);

        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QVERIFY(hastaQue([&] { return textoBannerEditor().contains(aviso); }));
        const QString banner = textoBannerEditor();
        QVERIFY2(aviso.startsWith(u';') ? banner.endsWith(aviso) : banner.startsWith(aviso), qPrintable(banner));
        // La escritura se anotó antes de salir y ya no está en duda.
        QVERIFY(!anotadasAlLlegar_.isEmpty());
        QCOMPARE(anotadasAlLlegar_, QList<int>(anotadasAlLlegar_.size(), 1));
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        // Una sola: en el servidor o en la cola, nunca en los dos ni dos veces. (Tras una
        // conexión cortada Qt reenvía la misma petición, con la misma clave: el servidor la
        // reconoce; lo que cuenta son las claves distintas.)
        QCOMPARE(clavesDistintas(QStringLiteral("/ventas/cotizar")), 1);
        QCOMPARE(clavesDistintas(QStringLiteral("/ventas/31/confirmar")), confirmaciones);
        QCOMPARE(filasEnCola(QStringLiteral("venta.crear")), enCola == u"venta.crear" ? 1 : 0);
        QCOMPARE(filasEnCola(QStringLiteral("venta.confirmar")), enCola == u"venta.confirmar" ? 1 : 0);
        if (!enCola.isEmpty()) {
            // La copia de la cola sube con la clave con que se mandó.
            const QString clave = enCola == u"venta.crear"
                                      ? backend_->peticiones("POST", "/ventas/cotizar").first().cabecera("Idempotency-Key")
                                      : backend_->peticiones("POST", "/ventas/31/confirmar").first().cabecera("Idempotency-Key");
            QCOMPARE(json::leerTexto(payloadEnCola(enCola), "idempotencyKey"), clave);
        }
        QCOMPARE(cajones_, carritoGuardado ? 0 : 1);
        QCOMPARE(borradorConLineas(), carritoGuardado);
    }

    // El cajero 7 (de la empresa 1) cobra, deja el editor y cierra su sesión, y entra el 8 (de la
    // empresa 2) antes de que llegue la respuesta: la venta termina una vez (en el servidor o en
    // la cola) como del 7 y de su empresa, y el 8 no ve lo que se le dice al 7; al volver el 7, sí.
    // La confirmación que sigue a un alta hecha no sale con la sesión del 8: queda en la cola, del 7.
    void laVentaEsDeQuienLaCobro_data() {
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QString>("desenlace");
        QTest::addColumn<QString>("enCola");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("alta: éxito") << "alta" << "exito" << "venta.confirmar" << "Venta V-31 registrada";
        QTest::newRow("alta: conexión caída") << "alta" << "corte" << "venta.crear" << kAvisoVentaOffline;
        QTest::newRow("alta: 503") << "alta" << "503" << "" << kAvisoFallaConCarrito;
        QTest::newRow("confirmación: conexión caída") << "confirmar" << "corte" << "venta.confirmar"
                                                       << "Venta V-31 registrada";
    }
    void laVentaEsDeQuienLaCobro() {
        QFETCH(QString, etapa);
        QFETCH(QString, desenlace);
        QFETCH(QString, enCola);
        QFETCH(QString, aviso);
        qint64 empresa = 1;
        qint64 usuario = 7;
        ContextoOffline::ponerConsultaEmpresa([&empresa] { return empresa; });
        ContextoOffline::ponerConsultaUsuario([&usuario] { return usuario; });
        ponerProveedorEmpresaActiva([&empresa] { return empresa; });
        SesionUsuario::abrir(7);
        cobrarYDejarElEditor(etapa, desenlace);
        AppBanner::cerrarActual();
        SesionUsuario::cerrar();
        usuario = 8;
        empresa = 2;
        SesionUsuario::abrir(8);

        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QVERIFY(hastaQue([] { return SesionUsuario::avisosEnEspera(7) == 1; }));
        QTest::qWait(20);
        QCOMPARE(textoBannerEditor(), QString());
        QCOMPARE(clavesDistintas(QStringLiteral("/ventas/cotizar")), 1);
        QCOMPARE(clavesDistintas(QStringLiteral("/ventas/31/confirmar")), etapa == u"confirmar" ? 1 : 0);
        for (const PeticionRecibida& p : backend_->peticiones())
            if (p.metodo == u"POST") QCOMPARE(p.cabecera("X-Id-Empresa"), QStringLiteral("1"));
        QCOMPARE(filasEnCola(QStringLiteral("venta.crear")), enCola == u"venta.crear" ? 1 : 0);
        QCOMPARE(filasEnCola(QStringLiteral("venta.confirmar")), enCola == u"venta.confirmar" ? 1 : 0);
        if (!enCola.isEmpty()) {
            QCOMPARE(consultar(QStringLiteral("SELECT idUsuario || '/' || idEmpresa FROM outbox WHERE op = ?"), {enCola})
                         .toString(),
                     QStringLiteral("7/1"));
            QCOMPARE(consultar(QStringLiteral("SELECT idEmpresa FROM venta_local")).toLongLong(), 1);
        }
        QCOMPARE(DiarioEscrituras::anotadas(), 0);

        SesionUsuario::cerrar();
        usuario = 7;
        empresa = 1;
        SesionUsuario::abrir(7);
        QVERIFY2(hastaQue([&] { return textoBannerEditor().contains(aviso); }), qPrintable(textoBannerEditor()));
        ponerProveedorEmpresaActiva({});
    }

    // Tras un 503 (en duda) el carrito vuelve al abrir el editor y cobrarlo otra vez es el
    // mismo intento: las mismas claves, así el servidor no hace una segunda venta.
    void elCarritoRestauradoSeCobraConLasMismasClaves() {
        altaContesta(respuestaTardia(QStringLiteral("503"), Json::object()));
        ponerLinea(100);
        lanzar(c_->generarVenta());
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/cotizar") == 1; }));
        salirDelEditor();
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));

        abrirEditor();
        QCOMPARE(c_->lineas().value().size(), 1);
        altaContesta(RespuestaFalsa::json(200, documentoDelServidor(31, "V-31", "COTIZACION")));
        backend_->responder("POST", "/ventas/31/confirmar", 200, documentoDelServidor(31, "V-31", "VENTA"));
        esperar(c_->generarVenta());
        const auto altas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(altas.size(), 2);
        QCOMPARE(altas.at(1).cabecera("Idempotency-Key"), altas.at(0).cabecera("Idempotency-Key"));
        QCOMPARE(json::leerTexto(altas.at(1).json(), "uuid"), json::leerTexto(altas.at(0).json(), "uuid"));
        QVERIFY(c_->lineas().value().isEmpty());
    }

    // La terminal aprobó el cobro y el editor se cerró antes de registrar la venta: al volver,
    // el editor ofrece terminarla con ese cobro y la terminal no cobra otra vez.
    void unCobroAprobadoNuncaSeCobraDosVeces() {
        servicio<ApiMercadoPagoService>();
        backend_->responder("GET", "/mercadopago/config", 200,
                            Json{{"config",
                                  {{"cifradoDisponible", true},
                                   {"configurado", true},
                                   {"activo", true},
                                   {"terminales", Json::array({Json{{"terminalId", "T1"}, {"activo", true}}})}}}});
        backend_->responder("POST", "/mercadopago/cobros/77/aplicar", 200,
                            Json{{"cobro", {{"idPagoTerminal", 77}, {"estado", "APROBADO"}, {"monto", 500}}}});
        forma_->usarTerminal = true;
        cobro_ = cobroTerminalAprobado(500);
        altaContesta(respuestaTardia(QStringLiteral("503"), Json::object()));
        ponerLinea(500);
        lanzar(c_->generarVenta());
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/cotizar") == 1; }));
        salirDelEditor();
        QVERIFY(hastaQue([] { return TrabajoComprometido::enCurso() == 0; }));
        QCOMPARE(montosTerminal_, QList<double>{500.0});

        abrirEditor();
        QVERIFY(c_->cobroTerminalPendiente());
        altaContesta(RespuestaFalsa::json(200, documentoDelServidor(31, "V-31", "COTIZACION")));
        backend_->responder("POST", "/ventas/31/confirmar", 200, documentoDelServidor(31, "V-31", "VENTA"));
        esperar(c_->generarVenta());
        QCOMPARE(usosAprobado_.size(), 1);
        QVERIFY(usosAprobado_.first().startsWith(QStringLiteral(u"La terminal ya cobró $500")));
        QCOMPARE(montosTerminal_, QList<double>{500.0});
        QCOMPARE(backend_->cuantas("POST", "/ventas/31/confirmar"), 1);
        QCOMPARE(backend_->cuantas("POST", "/mercadopago/cobros/77/aplicar"), 1);
        QVERIFY(!c_->cobroTerminalPendiente());
        // Ni al abrir otra vez.
        salirDelEditor();
        abrirEditor();
        QVERIFY(!c_->cobroTerminalPendiente());
    }

    // La ventana se cierra mientras el alta espera: la petición cortada al salir tiene un
    // desenlace incierto (no «el usuario canceló») y la venta cae a la cola con su clave.
    void alCerrarLaVentanaLaVentaQuedaEnLaCola() {
        altaContesta(RespuestaFalsa::silencio());
        ponerLinea(100);
        lanzar(c_->generarVenta());
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/cotizar") == 1; }));
        terminarPeticionesAlSalir();
        salirDelEditor();
        QCOMPARE(TrabajoComprometido::enCurso(), 0);
        QCOMPARE(filasEnCola(QStringLiteral("venta.crear")), 1);
        QCOMPARE(json::leerTexto(payloadEnCola(QStringLiteral("venta.crear")), "idempotencyKey"),
                 backend_->peticiones("POST", "/ventas/cotizar").first().cabecera("Idempotency-Key"));
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // El proceso murió (kill -9, un corte de luz) con el alta anotada y sin respuesta: el
    // siguiente arranque la pasa a la cola una sola vez, con la misma clave y el mismo UUID.
    void loQueQuedoEnDudaSeReponeUnaVez_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("alta") << DiarioEscrituras::tipoVentaAlta;
        QTest::newRow("confirmación") << DiarioEscrituras::tipoVentaConfirmar;
    }
    void loQueQuedoEnDudaSeReponeUnaVez() {
        QFETCH(QString, tipo);
        const QString uuid = QStringLiteral("0190a0b0-c0d0-7e0f-8a1b-2c3d4e5f6a7b");
        const QString clave = QStringLiteral("venta-cotizar-10-1");
        Json cuerpo;
        if (tipo == DiarioEscrituras::tipoVentaAlta) {
            DatosVentaOffline d;
            d.esVentaConfirmada = true;
            d.formaPago = QStringLiteral("CONTADO");
            d.items = {lineaEditor(10, QStringLiteral("FOCO"), 100, 1).toJson()};
            d.nombreCliente = QStringLiteral("PUBLICO GENERAL");
            d.uuid = uuid;
            cuerpo = DiarioEscrituras::ventaOfflineComoJson(d);
        } else {
            cuerpo = Json{{"documento",
                           {{"idVenta", 31},
                            {"folio", "V-31"},
                            {"tipoDocumento", "COTIZACION"},
                            {"items", Json::array({lineaEditor(10, QStringLiteral("FOCO"), 100, 1).toJson()})}}},
                          {"formaPago", "CONTADO"},
                          {"claveConfirmar", "venta-confirmar-31-1"}};
        }
        DiarioEscrituras::anotar(tipo, clave, cuerpo);
        // Las de esta misma corrida aún esperan su respuesta: no se tocan.
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        DiarioEscrituras::nuevaCorrida();
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        const QString op = tipo == DiarioEscrituras::tipoVentaAlta ? QStringLiteral("venta.crear")
                                                                   : QStringLiteral("venta.confirmar");
        QCOMPARE(filasEnCola(op), 1);
        const QString claveEnCola = json::leerTexto(payloadEnCola(op), "idempotencyKey");
        QCOMPARE(claveEnCola, tipo == DiarioEscrituras::tipoVentaAlta ? clave : QStringLiteral("venta-confirmar-31-1"));
        if (tipo == DiarioEscrituras::tipoVentaAlta) {
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local WHERE localId = ?"), {uuid}).toInt(), 1);
        }
    }
};

NUVRA_PRUEBA(PruebaVentaComprometida)

#include "prueba_venta_comprometida.moc"
