/*
 * Exercises the savings and debt ledger controllers, and the screens built on them, against a fake
 * HTTP backend. Each test queues canned replies, builds a controller through ahorro() or deuda(),
 * runs an action and then inspects the last request, the banner text and the controller's
 * observable state. Dialogs and questions are replaced by lambdas that answer at once, except in
 * two tests that drive the real dialogs to see how they behave after a rejected save. Replies have
 * to be queued before the action that needs them, and the first load is queued before the
 * controller exists. init() and cleanup() rebuild the shared fakes around each test row, so no
 * state passes from one row to the next.
 */
#include "apoyo/altas_por_clave.h"
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/dialogo_guardado_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_prueba.h"
#include "marco/lanzar.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace Qt::StringLiterals;

namespace {

// The concept is left blank, so whatever a test reads back as the row's text comes from captura.
// Rows are editable unless told otherwise; tests that need a locked row write its JSON by hand and
// leave the key out.
Json renglonAhorroJson(qint64 id, double monto, const char* captura, bool editable = true) {
    return Json{{"idMovimiento", id},
                {"monto", monto},
                {"textoCaptura", captura},
                {"concepto", ""},
                {"editable", editable}};
}

// The balance is sent as given and is not added up from the rows, so a test can pair any balance
// with any groups. The id 12 matches the route that ahorro() queues.
Json cintaAhorroJson(double saldo, Json grupos = Json::array(), std::optional<std::string> aviso = {}) {
    Json j{{"idAhorro", 12}, {"nombre", "Vacaciones"}, {"saldo", saldo}, {"grupos", std::move(grupos)}};
    // The key exists only when a notice was passed. That keeps a reply with no notice distinct
    // from one whose notice is blank, a case avisoDeLaRespuesta covers separately.
    if (aviso) j["aviso"] = *aviso;
    return j;
}

// The total stays 0 even when rows are passed, so tests must not rely on it. The sistema flag
// marks a group the user cannot rename, as vistaDeAhorro checks.
Json grupoAhorroJson(qint64 id, const char* nombre, Json renglones = Json::array(), bool sistema = false) {
    return Json{{"idGrupo", id},
                {"nombreGrupo", nombre},
                {"total", 0},
                {"sistema", sistema},
                {"renglones", std::move(renglones)}};
}

// Holder type and id are fixed to PROVEEDOR and 12 because deuda() queues its load at the
// proveedor/12 route. A test that needs another holder has to build its own JSON.
Json cintaCxpJson(double saldo, Json grupos = Json::array(), const char* telefono = "") {
    return Json{{"tipo", "PROVEEDOR"},  {"idTitular", 12}, {"nombre", "Aceros"},
                {"telefono", telefono}, {"saldo", saldo},  {"grupos", std::move(grupos)}};
}

// Keys in extra are laid over the defaults, so they can add a field such as fechaVencimiento or
// replace one. Passing renglones, for example, swaps out the empty array set here.
Json grupoCxpJson(qint64 id, const char* nombre, Json extra = Json::object()) {
    Json g{{"idCuentaCxp", id}, {"nombreGrupo", nombre}, {"total", 0}, {"renglones", Json::array()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        g[it.key()] = it.value();
    return g;
}

// Gives a dialog lambda a task that completes without suspending. The value is taken by copy so
// that it lives in the coroutine frame and not in the caller's scope.
template <class T> QCoro::Task<std::optional<T>> listo(T valor) {
    co_return valor;
}

// Same as listo() but with an empty result, which stands for a dialog that ended without data.
// saldoLimite uses it to count openings without causing a request.
template <class T> QCoro::Task<std::optional<T>> nada() {
    co_return std::nullopt;
}

} // namespace

// Las dos cintas contra el servidor falso: qué manda cada acción, el paso de los cambios de
// uno en uno, los avisos, la selección y lo que ve el usuario.
class PruebaCintasAhorroDeuda : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    // Owns the test window and whatever is set as its central widget. cleanup() destroys it first,
    // while the backend and services that a screen may be using are still mounted.
    std::unique_ptr<QMainWindow> ventana_;
    // Title and message of each confirmation, in the order asked. Tests read its size to prove
    // that a question was or was not put to the user.
    QList<QPair<QString, QString>> confirmaciones_;
    // Answer given to each confirmation. Setting it to false lets a test check the wording of a
    // question without the action going on to send its request.
    bool respuestaConfirmar_ = true;
    // Answer given to each text question, empty until a test sets it. It is copied and not
    // consumed, so it stays in force for later questions until it is reassigned, as
    // seleccionTrasRespuestas does between renames.
    std::optional<RespuestaTextoCinta> respuestaTexto_;
    QList<PedidoTextoCinta> pedidosTexto_;

    // Replaces the controller's questions with coroutines that record what was asked and then
    // answer from the members above. Both lambdas hold this, and the members are read when the
    // question is asked, so a test may change the answers after the controller has been built.
    void preguntasFalsas(PreguntasCinta& p) {
        p.confirmar = [this](QString titulo, QString mensaje) -> QCoro::Task<bool> {
            confirmaciones_.append({titulo, mensaje});
            co_return respuestaConfirmar_;
        };
        p.texto = [this](PedidoTextoCinta pedido) -> QCoro::Task<std::optional<RespuestaTextoCinta>> {
            pedidosTexto_ << pedido;
            co_return respuestaTexto_;
        };
    }

    // Builds a savings controller, hands it to the registry and returns a reference to it once its
    // first load has arrived. No test calls a load for this; the request follows from creating the
    // controller, so the reply must be queued beforehand.
    AhorrosCintaController& ahorro(const QVariant& argumentos = QVariantMap{{QStringLiteral("idAhorro"), 12}},
                                   const Json& cinta = cintaAhorroJson(100)) {
        backend_->responder("GET", "/ahorros/12", 200, cinta);
        OpcionesAhorrosCinta op;
        op.argumentos = argumentos;
        auto& c = Registro::instancia().poner(std::make_unique<AhorrosCintaController>(op));
        preguntasFalsas(c.preguntas);
        // An id of zero or less sends no request, so waiting for a ledger would only time out.
        // QVERIFY expands to a bare return, which does not compile in a function that returns a
        // reference; hence the lambda. A failed wait therefore leaves the lambda, and the
        // reference is still returned.
        if (c.idAhorro > 0) [&] { QVERIFY(hastaQue([&] { return c.cinta.value().has_value(); })); }();
        return c;
    }

    // Debt counterpart of ahorro(). The route queued is fixed to proveedor/12, so arguments naming
    // another holder with a positive id would not find this reply. An idTitular of 0 skips both
    // the load and the wait, which tipoDeTitular uses.
    DeudasCintaController& deuda(const Json& cinta = cintaCxpJson(100),
                                 QVariantMap argumentos = {
                                     {QStringLiteral("tipo"), QStringLiteral("proveedor")},
                                     {QStringLiteral("idTitular"), 12}}) {
        backend_->responder("GET", "/cuentas-cxp/proveedor/12", 200, cinta);
        OpcionesDeudasCinta op;
        op.argumentos = argumentos;
        auto& c = Registro::instancia().poner(std::make_unique<DeudasCintaController>(op));
        preguntasFalsas(c.preguntas);
        if (c.idTitular > 0) [&] { QVERIFY(hastaQue([&] { return c.cinta.value().has_value(); })); }();
        return c;
    }

    // Returns the idempotency key of a request. Tests compare its prefix, which names the
    // operation and the account, and movimientoTrasUnIntento compares whole keys between attempts.
    static QString llave(const PeticionRecibida& p) { return p.cabecera(QStringLiteral("Idempotency-Key")); }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. The backend is mounted
    // first and the two API services are registered next, so that they are in place before any
    // controller is created.
    void init() {
        montarBackend();
        Registro::instancia().crear<ApiAhorrosService>();
        Registro::instancia().crear<ApiCuentasCxpService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        confirmaciones_.clear();
        pedidosTexto_.clear();
        respuestaConfirmar_ = true;
        respuestaTexto_.reset();
        ventana_ = abrirVentanaPrueba(900, 700);
    }
    // Runs after every row, also when the row failed. The order matters: widgets and banner go
    // before the backend they may depend on, and the global file platform is detached before the
    // last pointer held here is dropped.
    void cleanup() {
        ventana_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
        PlataformaArchivos::reemplazar(nullptr);
        archivos_.reset();
    }

    // Covers the shapes in which a route argument may arrive. Numbers and numeric text are
    // accepted, while a missing id or an argument that is not a map gives 0. A bare text "12" is
    // not a map, so it gives 0 as well.
    void argumentosDeLaRuta_data() {
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<int>("id");
        QTest::newRow("número") << QVariant(QVariantMap{{QStringLiteral("idAhorro"), 12}}) << 12;
        // The decimal part is cut, not rounded: 12.7 gives 12 and not 13.
        QTest::newRow("decimal") << QVariant(QVariantMap{{QStringLiteral("idAhorro"), 12.7}}) << 12;
        QTest::newRow("texto") << QVariant(QVariantMap{{QStringLiteral("idAhorro"), QStringLiteral("12")}})
                               << 12;
        QTest::newRow("sin id") << QVariant(QVariantMap{}) << 0;
        QTest::newRow("no es mapa") << QVariant(QStringLiteral("12")) << 0;
        QTest::newRow("cero") << QVariant(QVariantMap{{QStringLiteral("idAhorro"), 0}}) << 0;
        // A negative id is kept as it came and not turned into 0. Callers must therefore test for
        // an id greater than zero, not merely for one different from zero.
        QTest::newRow("negativo") << QVariant(QVariantMap{{QStringLiteral("idAhorro"), -3}}) << -3;
    }
    void argumentosDeLaRuta() {
        QFETCH(QVariant, argumentos);
        QFETCH(int, id);
        auto& c = ahorro(argumentos);
        QCOMPARE(c.idAhorro, qint64(id));
        // Gives an unwanted request time to reach the backend. Without the pause, the zero counts
        // below could pass simply because nothing had arrived yet.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/ahorros/12"), id > 0 ? 1 : 0);
        // Called without arguments, cuantas() counts every request. Together with the line above
        // it proves that the load was the sole traffic for a valid id and that there was none for
        // an invalid one.
        QCOMPARE(backend_->cuantas(), id > 0 ? 1 : 0);
        // Sin cinta ni carga, la pantalla dice que no se pudo.
        AhorrosCintaPantalla p(c);
        QTest::qWait(10);
        auto* aviso = p.findChild<QLabel*>(QStringLiteral("sinCinta"));
        QVERIFY(aviso);
        // isVisibleTo() tells whether the label would show if the screen were shown, so the test
        // does not need to open a window.
        QCOMPARE(aviso->isVisibleTo(&p), id <= 0);
    }

    // Cada acción manda su petición con su llave (prefijo y semilla) y su texto de éxito.
    void peticionesDeCadaAccion() {
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}},
                         cintaAhorroJson(500, Json::array({grupoAhorroJson(3, "Quincenas")})));
        const Json respuesta = cintaAhorroJson(500, Json::array({grupoAhorroJson(3, "Quincenas")}));
        // One reply serves all the changes made below, whatever the method. The pattern also
        // matches the bolsa-personal path, so that one gets its own reply; plain /ahorros has
        // nothing after the slash and falls outside the pattern.
        backend_->responder("*", "^/ahorros/.+", 200, respuesta);
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json{{"disponible", 80}});
        backend_->responder("GET", "/ahorros", 200,
                            Json{{"cuentas", Json::array({Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}},
                                                          Json{{"idAhorro", 30}, {"nombre", "Auto"}}})}});
        backend_->responder(
            "GET", "/cuentas-cxp/resumen", 200,
            Json{{"titulares",
                  Json::array(
                      {Json{{"tipo", "PROVEEDOR"}, {"idTitular", 3}, {"nombre", "Aceros"}, {"saldo", 0.009}},
                       Json{{"tipo", "ACREEDOR"}, {"idTitular", 7}, {"nombre", "Tío"}, {"saldo", 300}}})}});
        std::optional<DialogoOperacionAhorro::Datos> datosOperacion;
        // Keeps what the controller passed to the dialog and then accepts it with fixed data by
        // running the controller's own save callback. Deposit and withdrawal share this lambda, so
        // datosOperacion holds the data of whichever ran last.
        c.dialogos.operacion = [&](DialogoOperacionAhorro::Datos d, DialogoOperacionAhorro::Guardar g) {
            datosOperacion = d;
            return aceptarGuardando(std::move(g),
                                    DatosOperacionAhorro{250, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"),
                                                         QStringLiteral("n"), QStringLiteral("Quincenas"),
                                                         std::nullopt});
        };
        QList<OpcionTitular> opciones;
        // The answer is a position in the offered list, not a holder id. Position 0 turns into
        // creditor 7 below because the list has already dropped the holder with a negligible
        // balance.
        c.dialogos.elegirTitular = [&](QString, QList<OpcionTitular> o) {
            opciones = o;
            return listo<qint64>(0);
        };
        c.dialogos.pagarDeuda = [](QString, TitularCxp, double, DialogoPagarDeudaAhorro::Guardar g) {
            return aceptarGuardando(std::move(g), DatosPagoDeudaAhorro{100, {}});
        };
        c.dialogos.rendimiento = [](QString, DialogoRendimientoAhorro::Guardar g) {
            return aceptarGuardando(std::move(g), DatosRendimientoAhorro{5, {}, std::nullopt});
        };
        QList<QPair<qint64, QString>> destinos;
        c.dialogos.transferir = [&](QList<QPair<qint64, QString>> d, QString, double,
                                    DialogoTransferirAhorro::Guardar g) {
            destinos = d;
            return aceptarGuardando(std::move(g), DatosTransferenciaAhorro{30, 50, {}});
        };

        esperar(c.depositar());
        QVERIFY(datosOperacion);
        // The 80 comes from the bolsa-personal reply, so the deposit has to fetch it before
        // opening its dialog. The account's group names travel to the dialog in the same data.
        QCOMPARE(datosOperacion->disponiblePersonal, std::optional<double>(80));
        QCOMPARE(datosOperacion->grupos, QStringList{QStringLiteral("Quincenas")});
        auto p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/12/deposito"));
        // The prefix holds the operation and the account id; the rest of the key varies, so only
        // the start is compared.
        QVERIFY(llave(p).startsWith(QStringLiteral("ahorro-dep-12-")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Depósito registrado"));

        esperar(c.retirar());
        p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/12/retiro"));
        QVERIFY(llave(p).startsWith(QStringLiteral("ahorro-ret-12-")));
        // The deposit left 80 in this same variable. Finding it empty proves that the withdrawal
        // opened the dialog with data of its own and without the personal balance.
        QVERIFY(!datosOperacion->disponiblePersonal);

        esperar(c.pagarDeuda());
        // Quien debe 0.009 no cuenta: el primero ofrecido es el tío.
        QCOMPARE(opciones.size(), 1);
        QCOMPARE(opciones[0].secundario, QStringLiteral(u"Otro · debes $300"));
        p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/12/pagar-deuda"));
        // In this key the holder's type and id follow the account id with no separator: 12 and
        // acreedor:7 give "12acreedor:7". Payments to different holders from one account thus get
        // different prefixes.
        QVERIFY(llave(p).startsWith(QStringLiteral("ahorro-cxp-12acreedor:7-")));
        QCOMPARE(p.json().value("tipoTitular", ""), "acreedor");
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Pago registrado en Deudas"));

        esperar(c.rendimiento());
        QVERIFY(llave(backend_->ultima()).startsWith(QStringLiteral("ahorro-rend-12-")));

        esperar(c.transferir());
        // The accounts reply lists 12 and 30. The account being viewed is removed from the
        // choices, so money cannot be transferred to the account it leaves.
        QCOMPARE(destinos, (QList<QPair<qint64, QString>>{{30, QStringLiteral("Auto")}}));
        p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/12/transferencia"));
        QVERIFY(llave(p).startsWith(QStringLiteral("ahorro-trf-12-")));
        QCOMPARE(p.json().value("idAhorroDestino", 0), 30);

        // The typed line carries amount and text together. The leading "-200" becomes the monto of
        // -200.0 checked below, sign included.
        c.campoCaptura.ponerTexto(QStringLiteral("-200 gasolina"));
        c.fuenteCaptura = QStringLiteral("BANCO");
        esperar(c.agregarRenglon());
        p = backend_->ultima();
        QCOMPARE(p.metodo, QStringLiteral("POST"));
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/12/movimientos"));
        // Compares the names of the body's fields as a whole, so a field added or lost makes the
        // test fail even if the values checked afterwards are right.
        QCOMPARE(clavesDe(p.json()),
                 (QStringList{"nombreGrupo", "textoCaptura", "concepto", "monto", "fuente", "metodoPago"}));
        QCOMPARE(p.json().value("monto", 0.0), -200.0);
        // The user picked a source, not a payment method. TRANSFERENCIA is derived from the BANCO
        // source, and a change in that mapping shows up here.
        QCOMPARE(p.json().value("metodoPago", ""), "TRANSFERENCIA");
        QCOMPARE(p.json().value("nombreGrupo", ""), "Quincenas");
        // A successful capture empties the text but keeps the chosen source, so several rows from
        // the same source can be typed in a row.
        QCOMPARE(c.campoCaptura.texto(), QString());
        QCOMPARE(c.fuenteCaptura.value(), QStringLiteral("BANCO"));

        // A row with no captured text and no source of its own. The edit prompt then falls back to
        // the bare amount, "500.0", and proposes CAJA as the source.
        RenglonAhorro r;
        r.idMovimiento = 44;
        r.monto = 500;
        r.origen = QStringLiteral("DEPOSITO");
        r.idOperacion = 9;
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral("450 ajuste"), QStringLiteral("PERSONAL")};
        esperar(c.editarRenglon(r));
        QCOMPARE(pedidosTexto_.last().inicial, QStringLiteral("500.0"));
        QCOMPARE(pedidosTexto_.last().fuente, std::optional<QString>(QStringLiteral("CAJA")));
        p = backend_->ultima();
        QCOMPARE(p.metodo, QStringLiteral("PATCH"));
        QCOMPARE(p.ruta, QStringLiteral("/ahorros/movimientos/44"));
        QCOMPARE(p.json().value("fuente", ""), "PERSONAL");
        // Editing goes out without an idempotency key, unlike the movements posted above. The row
        // id in the path already says which record is changed.
        QVERIFY(!p.tieneCabecera(QStringLiteral("Idempotency-Key")));

        r.textoCaptura = QStringLiteral("500 ahorro");
        esperar(c.quitarRenglon(r));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/ahorros/movimientos/44/ocultar"));
        QCOMPARE(confirmaciones_.last().second, QStringLiteral(u"¿Quitar «500 ahorro» de la cinta?"));
        // Undoing uses the operation id, 9, and not the row id, 44. The two differ here so that
        // mixing them up would show in the path.
        esperar(c.anularOperacion(r));
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/ahorros/operaciones/9/anular"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Movimiento anulado"));
    }

    // The title follows the row's origin, and so does the extra sentence: a transfer also warns
    // about the other account, a debt payment about the payment recorded in debts, and a plain
    // deposit adds nothing.
    void mensajesDeAnular_data() {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("depósito") << "DEPOSITO" << u"Anular depósito"_s
                                  << u"El movimiento de $250.50 se revierte. ¿Continuar?"_s;
        QTest::newRow("transferencia")
            << "TRANSFERENCIA" << u"Anular transferencia"_s
            << u"El movimiento de $250.50 se revierte. También se revierte en el otro ahorro. ¿Continuar?"_s;
        QTest::newRow("pago de deuda")
            << "PAGO_DEUDA" << u"Anular pago de deuda"_s
            << u"El movimiento de $250.50 se revierte. El abono en Deudas también se anula. ¿Continuar?"_s;
    }
    void mensajesDeAnular() {
        QFETCH(QString, origen);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        auto& c = ahorro();
        respuestaConfirmar_ = false;
        RenglonAhorro r;
        // Negative on purpose: the expected messages show $250.50, without the sign and with the
        // cents filled to two digits.
        r.monto = -250.5;
        r.origen = origen;
        // With no operation id there is nothing to undo, so the call has to end before asking. The
        // same row is tried again once it has an id.
        esperar(c.anularOperacion(r));
        QVERIFY(confirmaciones_.isEmpty());
        r.idOperacion = 5;
        esperar(c.anularOperacion(r));
        QCOMPARE(confirmaciones_.size(), 1);
        QCOMPARE(confirmaciones_[0].first, titulo);
        QCOMPARE(confirmaciones_[0].second, mensaje);
        // The question was answered with no, so no request may have gone out even though the row
        // now has an operation id.
        QVERIFY(backend_->peticiones("PATCH", "/ahorros/operaciones/5/anular").isEmpty());
    }

    // The amount in the question is shown without its sign: a row of -350 reads as $350. The cents
    // are left out when the amount is whole.
    void anularAbonoSinSigno() {
        auto& c = deuda();
        respuestaConfirmar_ = false;
        RenglonCxp r;
        r.monto = -350;
        r.idPago = 4;
        esperar(c.anularAbono(r));
        // value(0) returns an empty pair if nothing was asked, so a missing question fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(confirmaciones_.value(0).second,
                 QStringLiteral(u"El abono de $350 se revierte y la deuda vuelve a subir. ¿Continuar?"));
    }

    // "aviso" de la respuesta en lugar del texto de éxito; uno en blanco no cuenta.
    void avisoDeLaRespuesta_data() {
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("conExito");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("aviso") << "Meta cumplida" << true << "Meta cumplida";
        QTest::newRow("en blanco") << "   " << true << "Rendimiento registrado";
        QTest::newRow("sin texto de éxito") << "Subgrupo creado antes" << false << "Subgrupo creado antes";
    }
    void avisoDeLaRespuesta() {
        QFETCH(QString, aviso);
        QFETCH(bool, conExito);
        QFETCH(QString, esperado);
        auto& c = ahorro();
        // Both routes return this same ledger, so the only things that vary between rows are the
        // notice and the action chosen. The group "Nuevo" is present because the new subgroup
        // action looks for it in the reply.
        const Json r = cintaAhorroJson(100, Json::array({grupoAhorroJson(1, "Nuevo")}), aviso.toStdString());
        backend_->responder("POST", "/ahorros/12/rendimiento", 200, r);
        backend_->responder("POST", "/ahorros/12/grupos", 200, r);
        c.dialogos.rendimiento = [](QString, DialogoRendimientoAhorro::Guardar g) {
            return aceptarGuardando(std::move(g), DatosRendimientoAhorro{5, {}, std::nullopt});
        };
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral(" Nuevo "), {}};
        // Picks an action that has its own success text (the yield) or one that has none (the new
        // subgroup). With a blank notice the yield falls back to "Rendimiento registrado"; with a
        // real one the notice wins in both.
        esperar(conExito ? c.rendimiento() : c.nuevoSubgrupo());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ahorros"));
        QCOMPARE(mensajeDelAviso(), esperado);
    }

    // Una petición fallida deja la cinta, la selección y lo tecleado.
    void cambioFallidoConservaTodo() {
        auto& c = ahorro(
            QVariantMap{{QStringLiteral("idAhorro"), 12}},
            cintaAhorroJson(100, Json::array({grupoAhorroJson(1, "Enero"), grupoAhorroJson(2, "Febrero")})));
        c.grupoSeleccionado = QStringLiteral("Febrero");
        c.campoCaptura.ponerTexto(QStringLiteral("300 sueldo"));
        backend_->responder("POST", "/ahorros/12/movimientos", 500, Json{{"mensaje", "Sin permiso hoy"}});
        esperar(c.agregarRenglon());
        // The selected group, and not the first one, is what the failed request carried. This
        // shows the selection was in use before the test checks that it survived.
        QCOMPARE(backend_->ultima().json().value("nombreGrupo", ""), "Febrero");
        QCOMPARE(c.campoCaptura.texto(), QStringLiteral("300 sueldo"));
        QCOMPARE(c.grupoSeleccionado.value(), std::optional<QString>(QStringLiteral("Febrero")));
        QCOMPARE(c.cinta.value()->grupos.size(), 2);
        // The busy flag has to be released on failure too. If it stayed set, later changes would
        // be dropped, as unCambioALaVez shows.
        QVERIFY(!c.ocupado.value());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Sin permiso hoy"));
    }

    // Un depósito que el servidor rechaza (500) deja el diálogo abierto con el monto y la nota;
    // el siguiente intento, aceptado, lo cierra.
    void depositoFallidoConservaElDialogo() {
        auto& c = ahorro();
        c.dialogos.operacion = DialogosAhorrosCinta::reales().operacion;
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json::object());
        backend_->responder("POST", "/ahorros/12/deposito", 500, Json{{"message", "Falla interna"}});
        // The task is kept and not awaited, because it cannot finish until the dialog closes and
        // it is the test that has to fill in and accept that dialog. It is awaited at the end,
        // after the second attempt.
        auto deposito = c.depositar();
        DialogoOperacionAhorro* d = nullptr;
        // The pointer is assigned inside the condition on each poll. The cast gives null while no
        // dialog, or one of another type, is on top, so the wait ends with d already usable.
        QVERIFY(hastaQue([&] { return (d = qobject_cast<DialogoOperacionAhorro*>(DialogoKit::tope())) != nullptr; }));
        d->campoMonto()->setTexto(QStringLiteral("150"));
        d->campoNota()->setTexto(QStringLiteral("quincena"));
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptar"));
        aceptar->click();
        // The request is counted when it arrives, before its reply has been handled. Waiting also
        // for guardando() to turn false makes sure that the failure has reached the dialog.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ahorros/12/deposito") == 1 && !d->guardando(); }));
        // Comparing the pointer proves it is the same dialog, not a new one opened after the
        // failure with the values copied over.
        QCOMPARE(DialogoKit::tope(), d);
        QCOMPARE(d->campoMonto()->texto(), QStringLiteral("150"));
        QCOMPARE(d->campoNota()->texto(), QStringLiteral("quincena"));
        QVERIFY(!c.ocupado.value());

        backend_->responder("POST", "/ahorros/12/deposito", 200, cintaAhorroJson(350));
        aceptar->click();
        esperar(std::move(deposito));
        QCOMPARE(backend_->cuantas("POST", "/ahorros/12/deposito"), 2);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Depósito registrado"));
        QVERIFY(!DialogoKit::tope());
    }

    // El rendimiento, la transferencia y los ajustes del ahorro que el servidor rechaza (500)
    // dejan su diálogo abierto con lo tecleado; el siguiente intento, aceptado, lo cierra.
    void dialogoFallidoConservaLoTecleado_data() {
        // Each row names the request to reject and the two fields to fill in. The field names get
        // the suffix "Campo" to form the widgets' object names, which is why the settings row says
        // "notas" where the others say "nota".
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("campoNota");
        QTest::newRow("rendimiento") << "rendimiento" << "POST" << "/ahorros/12/rendimiento" << "monto" << "150"
                                     << "nota";
        QTest::newRow("transferencia") << "transferencia" << "POST" << "/ahorros/12/transferencia" << "monto"
                                       << "30" << "nota";
        QTest::newRow("ajustes") << "ajustes" << "PUT" << "/ahorros/12" << "nombre" << "Vacaciones 2027"
                                 << "notas";
    }
    void dialogoFallidoConservaLoTecleado() {
        QFETCH(QString, caso);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, campoNota);
        auto& c = ahorro();
        const DialogosAhorrosCinta reales = DialogosAhorrosCinta::reales();
        // Only the three dialogs under test are taken from the real set. Only one of them opens in
        // each row, chosen by caso.
        c.dialogos.rendimiento = reales.rendimiento;
        c.dialogos.transferir = reales.transferir;
        c.dialogos.cuenta = reales.cuenta;
        backend_->responder("GET", "/ahorros", 200,
                            Json{{"cuentas", Json::array({Json{{"idAhorro", 12}, {"nombre", "Vacaciones"}},
                                                          Json{{"idAhorro", 30}, {"nombre", "Auto"}}})}});
        const QString& m = metodo;
        const QString& r = ruta;
        backend_->responder(m, r, 500, Json{{"mensaje", "Falla interna"}});
        // Only the chosen branch is evaluated, so a single action starts. Any caso other than the
        // first two ends up in the account settings.
        auto accion = caso == u"rendimiento"     ? c.rendimiento()
                      : caso == u"transferencia" ? c.transferir()
                                                 : c.editarCuenta();
        DialogoKit* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = DialogoKit::tope()) != nullptr; }));
        // The cast succeeds only in the transfer row, where a destination has to be picked before
        // accepting. 30 is the other account in the list queued above.
        if (auto* t = qobject_cast<DialogoTransferirAhorro*>(d)) t->elegirDestino(30);
        auto* principal = d->findChild<AppTextfieldRedondeado*>(campo + QStringLiteral("Campo"));
        auto* nota = d->findChild<AppTextfieldRedondeado*>(campoNota + QStringLiteral("Campo"));
        QVERIFY(principal && nota);
        principal->setTexto(valor);
        nota->setTexto(QStringLiteral("del banco"));
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptar"));
        aceptar->click();
        QVERIFY(hastaQue([&] { return backend_->cuantas(m, r) == 1 && !d->guardando(); }));
        QCOMPARE(DialogoKit::tope(), d);
        QCOMPARE(principal->texto(), valor);
        QCOMPARE(nota->texto(), QStringLiteral("del banco"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Falla interna"));
        QVERIFY(!c.ocupado.value());

        backend_->responder(m, r, 200, cintaAhorroJson(250));
        aceptar->click();
        esperar(std::move(accion));
        QCOMPARE(backend_->cuantas(m, r), 2);
        QVERIFY(!DialogoKit::tope());
        // The new balance is taken from the reply and not worked out locally. In the transfer row,
        // 100 less 30 would be 70, yet the ledger has to show 250.
        QCOMPARE(c.cinta.value()->cuenta.saldo, 250.0);
    }

    // Mientras un cambio corre, un segundo «Agregar» o un depósito confirmado no mandan nada.
    void unCambioALaVez() {
        auto& c = ahorro();
        backend_->responder("POST", "/ahorros/12/movimientos", 200, cintaAhorroJson(400));
        // The 300 ms delay keeps the first change in flight while the other two are tried. Without
        // it the first could finish early and the later ones would be legitimate.
        backend_->retrasar("POST", "/ahorros/12/movimientos", 300);
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json::object());
        c.dialogos.operacion = [](DialogoOperacionAhorro::Datos, DialogoOperacionAhorro::Guardar g) {
            return aceptarGuardando(
                std::move(g), DatosOperacionAhorro{10, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"), {}, {}, {}});
        };
        c.campoCaptura.ponerTexto(QStringLiteral("300 sueldo"));
        // Started without waiting. The busy flag is checked on the very next line, so it has to be
        // set before the coroutine first suspends; otherwise a quick second press would slip
        // through.
        lanzar(c.agregarRenglon());
        QVERIFY(c.ocupado.value());
        lanzar(c.agregarRenglon());
        // The fake dialog accepts at once, so the deposit gets as far as saving. It must stop
        // there because of the running change, not because the user gave up.
        esperar(c.depositar());
        QVERIFY(hastaQue([&] { return !c.ocupado.value(); }));
        QCOMPARE(backend_->cuantas("POST", "/ahorros/12/movimientos"), 1);
        QCOMPARE(backend_->cuantas("POST", "/ahorros/12/deposito"), 0);
        QCOMPARE(c.cinta.value()->cuenta.saldo, 400.0);
        QCOMPARE(c.campoCaptura.texto(), QString());
    }

    // Three ways of having no usable amount: an explicit zero, a text with no number and only
    // blanks. All get the same message, so zero counts as missing and not as a valid movement.
    void capturaRechazada_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << "0 nada";
        QTest::newRow("sin monto") << "hola";
        QTest::newRow("vacío") << "  ";
    }
    void capturaRechazada() {
        QFETCH(QString, texto);
        auto& c = ahorro();
        c.campoCaptura.ponerTexto(texto);
        esperar(c.agregarRenglon());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Cinta"));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("Escribe un monto al inicio, por ejemplo: 500 quincena  o  -200 gasolina"));
        QCOMPARE(c.campoCaptura.texto(), texto);
        // The one request is the initial load. The rejected text is also left in the field, so the
        // user can correct it.
        QCOMPARE(backend_->cuantas(), 1);
    }

    // The selected group is used if rows can be captured in it; otherwise the first capture group
    // is, and "General" if there is none. With "Depósitos" selected and Quincenas and Tandas
    // available, the result is Quincenas.
    void grupoDestino_data() {
        QTest::addColumn<QString>("seleccionado");
        QTest::addColumn<QStringList>("captura");
        QTest::addColumn<QString>("destino");
        QTest::newRow("de captura") << "Tandas" << QStringList{"Quincenas", "Tandas"} << "Tandas";
        QTest::newRow("del sistema") << "Depósitos" << QStringList{"Quincenas", "Tandas"} << "Quincenas";
        QTest::newRow("ninguno") << QString() << QStringList{"Quincenas"} << "Quincenas";
        QTest::newRow("sin captura") << "Depósitos" << QStringList{} << "General";
    }
    void grupoDestino() {
        QFETCH(QString, seleccionado);
        QFETCH(QStringList, captura);
        QFETCH(QString, destino);
        // The null QString of the "ninguno" row stands for no selection. isNull() is used because
        // an empty but non-null text would be a selection with an empty name.
        const std::optional<QString> sel = seleccionado.isNull() ? std::nullopt : std::optional(seleccionado);
        QCOMPARE(grupoDestinoCapturaAhorro(sel, captura), destino);
    }

    // Same choice as in savings, but here the controller itself discards reserved groups. "Pagos"
    // comes first in the ledger, so getting "Renta" with no selection proves it was skipped and
    // not just that the first group was taken.
    void grupoDestinoDeudas_data() {
        QTest::addColumn<QString>("seleccionado");
        QTest::addColumn<QString>("destino");
        QTest::newRow("reservado") << "Pagos"
                                   << "Renta";
        QTest::newRow("otro") << "Renta"
                              << "Renta";
        QTest::newRow("resumen") << QString() << "Renta";
    }
    void grupoDestinoDeudas() {
        QFETCH(QString, seleccionado);
        QFETCH(QString, destino);
        auto& c = deuda(cintaCxpJson(100, Json::array({grupoCxpJson(1, "Pagos"), grupoCxpJson(2, "Renta")})));
        if (!seleccionado.isNull()) c.grupoSeleccionado = seleccionado;
        QCOMPARE(c.grupoDestinoCaptura(), destino);
        // Solo subgrupos reservados: "General".
        c.grupoSeleccionado = std::nullopt;
        // The ledger is replaced directly, with no request. The name is in capitals while other
        // tests write "Compras", so recognising reserved names must ignore case.
        c.cinta = CintaCxp::fromJson(cintaCxpJson(100, Json::array({grupoCxpJson(1, "COMPRAS")})));
        QCOMPARE(c.grupoDestinoCaptura(), QStringLiteral("General"));
    }

    // The label changes only when the line starts with a negative amount: money that leaves the
    // savings goes to a place, otherwise it came from one. Blank text and text without an amount
    // keep the default label.
    void etiquetaDeFuente_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("negativo") << "-50 gasolina"
                                  << "Va a";
        QTest::newRow("positivo") << "50 sueldo" << u"Salió de"_s;
        QTest::newRow("vacío") << "" << u"Salió de"_s;
        QTest::newRow("texto") << "gasolina" << u"Salió de"_s;
    }
    void etiquetaDeFuente() {
        QFETCH(QString, texto);
        QFETCH(QString, etiqueta);
        QCOMPARE(etiquetaFuenteCapturaAhorro(texto), etiqueta);
    }

    // La selección sobrevive a la respuesta que conserva el nombre, sigue al renombrado y
    // toma el subgrupo nuevo aunque el servidor lo escriba con otra caja.
    void seleccionTrasRespuestas() {
        auto& c = ahorro(
            QVariantMap{{QStringLiteral("idAhorro"), 12}},
            cintaAhorroJson(100, Json::array({grupoAhorroJson(1, "Renta"), grupoAhorroJson(2, "Luz")})));
        c.grupoSeleccionado = QStringLiteral("Renta");
        // The group keeps its name but its id goes from 1 to 9. The selection survives because it
        // is held by name; comparing ids would lose it.
        backend_->responder(
            "GET", "/ahorros/12", 200,
            cintaAhorroJson(100, Json::array({grupoAhorroJson(9, "Renta"), grupoAhorroJson(2, "Luz")})));
        esperar(c.cargar());
        QCOMPARE(c.grupoSeleccionado.value(), std::optional<QString>(QStringLiteral("Renta")));
        // Once the name is gone from the reply the selection must be cleared, or the next capture
        // would point at a group that does not exist.
        backend_->responder("GET", "/ahorros/12", 200,
                            cintaAhorroJson(100, Json::array({grupoAhorroJson(2, "Luz")})));
        esperar(c.cargar());
        QVERIFY(!c.grupoSeleccionado.value());

        backend_->responder(
            "POST", "/ahorros/12/grupos", 200,
            cintaAhorroJson(100, Json::array({grupoAhorroJson(2, "Luz"), grupoAhorroJson(3, "Renta")})));
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral("renta"), {}};
        esperar(c.nuevoSubgrupo());
        // What the user typed is sent as is, "renta". The selection then takes the spelling in the
        // reply, "Renta", because later lookups go by the name the ledger holds.
        QCOMPARE(backend_->ultima().json().value("nombreGrupo", ""), "renta");
        QCOMPARE(c.grupoSeleccionado.value(), std::optional<QString>(QStringLiteral("Renta")));

        backend_->responder(
            "PATCH", "/ahorros/grupos/3", 200,
            cintaAhorroJson(100, Json::array({grupoAhorroJson(2, "Luz"), grupoAhorroJson(3, "Casa")})));
        GrupoAhorro g;
        g.idGrupo = 3;
        g.nombreGrupo = QStringLiteral("Renta");
        // Once trimmed, this equals the current name, so there is nothing to rename and no request
        // may go out. The same group is renamed for real right after.
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral(" Renta "), {}};
        esperar(c.renombrarGrupo(g));
        QCOMPARE(backend_->cuantas("PATCH", "/ahorros/grupos/3"), 0);
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral("Casa"), {}};
        esperar(c.renombrarGrupo(g));
        QCOMPARE(c.grupoSeleccionado.value(), std::optional<QString>(QStringLiteral("Casa")));

        // En deudas el renombrado distingue la caja.
        auto& d = deuda(cintaCxpJson(100, Json::array({grupoCxpJson(5, "Renta")})));
        backend_->responder("PATCH", "/cuentas-cxp/grupos/5", 200,
                            cintaCxpJson(100, Json::array({grupoCxpJson(5, "RENTA")})));
        // The new name differs from the old one only in case. It still counts as a change: the
        // request is sent, and the selection follows from "Renta" to "RENTA".
        GrupoCxp gd;
        gd.idCuentaCxp = 5;
        gd.nombreGrupo = QStringLiteral("Renta");
        d.grupoSeleccionado = QStringLiteral("Renta");
        respuestaTexto_ = RespuestaTextoCinta{QStringLiteral("RENTA"), {}};
        esperar(d.renombrarGrupo(gd));
        QCOMPARE(backend_->ultima().json(), (Json{{"nombreGrupo", "RENTA"}}));
        QCOMPARE(d.grupoSeleccionado.value(), std::optional<QString>(QStringLiteral("RENTA")));
    }

    // Con 0.009 no hay dinero: se niegan retiro, pago, transferencia y abono; el rendimiento no.
    void saldoLimite() {
        // 0.009 is under one cent, so it is treated as zero although it is greater than zero.
        // Comparing the balance with exactly 0 would let these actions through.
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}}, cintaAhorroJson(0.009));
        int dialogos = 0;
        c.dialogos.operacion = [&](DialogoOperacionAhorro::Datos, DialogoOperacionAhorro::Guardar) {
            ++dialogos;
            return nada<DatosOperacionAhorro>();
        };
        c.dialogos.rendimiento = [&](QString, DialogoRendimientoAhorro::Guardar) {
            ++dialogos;
            return nada<DatosRendimientoAhorro>();
        };
        esperar(c.retirar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay saldo para retirar"));
        esperar(c.pagarDeuda());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay saldo para pagar"));
        esperar(c.transferir());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay saldo para transferir"));
        QCOMPARE(dialogos, 0);
        esperar(c.rendimiento());
        QCOMPARE(dialogos, 1);
        // Just the initial load. The refused actions sent nothing, not even the lookups for their
        // dialogs, and the yield dialog, which ended without data, sent nothing either.
        QCOMPARE(backend_->cuantas(), 1);

        auto& d = deuda(cintaCxpJson(0.009));
        esperar(d.abonar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No hay saldo pendiente"));

        // En pantalla: «Retirar» y «Abonar» apagados, «Depositar» no.
        AhorrosCintaPantalla pa(c);
        DeudasCintaPantalla pd(d);
        QTest::qWait(10);
        QVERIFY(!pa.findChild<QPushButton*>(QStringLiteral("retirar"))->isEnabled());
        QVERIFY(pa.findChild<QPushButton*>(QStringLiteral("depositar"))->isEnabled());
        QVERIFY(!pd.findChild<QPushButton*>(QStringLiteral("abonar"))->isEnabled());
    }

    // The test is on the size of the balance, not on its sign. 0.005 counts as empty and leads to
    // the question; -0.01 is a whole cent owed and blocks deletion just as a positive balance
    // would.
    void eliminarCuenta_data() {
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("pregunta");
        QTest::newRow("medio centavo") << 0.005 << true;
        QTest::newRow("menos un centavo") << -0.01 << false;
    }
    void eliminarCuenta() {
        QFETCH(double, saldo);
        QFETCH(bool, pregunta);
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}}, cintaAhorroJson(saldo));
        // Answering no lets one count serve both rows: the hide request must be absent when the
        // user declines and also when the question never came up.
        respuestaConfirmar_ = false;
        esperar(c.eliminarCuenta());
        QCOMPARE(confirmaciones_.size(), pregunta ? 1 : 0);
        if (pregunta)
            QCOMPARE(confirmaciones_[0].second,
                     QStringLiteral(u"¿Eliminar «Vacaciones»? El historial se conserva."));
        else
            QCOMPARE(mensajeDelAviso(),
                     QStringLiteral("Retira o transfiere el saldo antes de eliminar el ahorro"));
        QCOMPARE(backend_->cuantas("PATCH", "/ahorros/12/ocultar"), 0);
    }

    // Solo una dirección http o https llega al sistema.
    void comprobantes_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("abre");
        QTest::newRow("https") << " https://archivos.example.com/c/1.png " << true;
        QTest::newRow("http") << "http://archivos.example.com/c/1.png" << true;
        QTest::newRow("archivo local") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:x" << false;
        QTest::newRow("sin esquema") << "archivos/1.png" << false;
        QTest::newRow("programa") << "ms-settings:privacy" << false;
    }
    void comprobantes() {
        QFETCH(QString, url);
        QFETCH(bool, abre);
        QList<QUrl> abiertas;
        // Stands in for the operating system: it records each address it is asked to open and
        // reports success. An address rejected by the controllers never gets here, so the list
        // stays empty.
        archivos_->alAbrirUrl = [&](const QUrl& u) {
            abiertas << u;
            return true;
        };
        auto& c = ahorro();
        auto& d = deuda();
        ComprobanteCxp comp;
        comp.accessUrl = url.trimmed();
        c.abrirComprobante(comp);
        d.abrirComprobante(comp);
        // Two openings, one from each controller. The same receipt goes through both, so the rule
        // on schemes has to hold in savings and in debts alike.
        QCOMPARE(abiertas.size(), abre ? 2 : 0);
        if (abre) QCOMPARE(abiertas[0].toString(), url.trimmed());
    }

    void comprobanteRechazadoPorElSistema() {
        // The address is valid, but the system reports that it could not open it. The user must
        // then be told, since nothing else would show that the press had no effect.
        archivos_->alAbrirUrl = [](const QUrl&) { return false; };
        auto& d = deuda();
        ComprobanteCxp comp;
        comp.accessUrl = QStringLiteral("https://archivos.example.com/c/1.pdf");
        d.abrirComprobante(comp);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Comprobante"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No se pudo abrir el comprobante"));
    }

    // Deudas: fechas de pago, abono con su llave y WhatsApp al teléfono o al compartir.
    void accionesDeDeudas() {
        // The date is close to the end of the year so that the arithmetic has to cross it: seven
        // days after 30 December 2026 is 6 January 2027, the initial date expected below.
        auto reloj = instalarRelojFalso(QDateTime(QDate(2026, 12, 30), QTime(20, 0)));
        auto& d =
            deuda(cintaCxpJson(500, Json::array({grupoCxpJson(5, "Renta"), grupoCxpJson(6, "Compras")})));
        // Later replies hold only "Renta", so every successful change also drops "Compras" from
        // the controller's ledger. The test has to put it back before the payment step.
        backend_->responder("*", "^/cuentas-cxp/.+", 200,
                            cintaCxpJson(500, Json::array({grupoCxpJson(5, "Renta")})));
        QString ayuda;
        QDate minimo, maximo, inicial;
        d.dialogos.fecha = [&](QWidget*, QDate mi, QDate ma, QDate in, QString a) {
            minimo = mi;
            maximo = ma;
            inicial = in;
            ayuda = a;
            // The picked date is earlier than the fake today but inside the allowed range. It must
            // be sent as chosen, in ISO form.
            return listo(QDate(2025, 3, 7));
        };
        GrupoCxp g;
        g.idCuentaCxp = 5;
        g.nombreGrupo = QStringLiteral("Renta");
        esperar(d.fijarVencimiento(g));
        QCOMPARE(minimo, QDate(2025, 1, 1));
        QCOMPARE(maximo, QDate(2031, 1, 1));
        QCOMPARE(inicial, QDate(2027, 1, 6));
        QCOMPARE(ayuda, QStringLiteral(u"Fecha de pago de «Renta»"));
        auto p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/cuentas-cxp/grupos/5"));
        QCOMPARE(p.json(), (Json{{"fechaVencimiento", "2025-03-07"}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Te recordaremos en Tareas"));

        esperar(d.quitarVencimiento(g));
        // Removing the date sends an explicit null. Leaving the field out would give a body that
        // asks for no change at all.
        QCOMPARE(backend_->ultima().json(), (Json{{"fechaVencimiento", nullptr}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Fecha quitada"));

        d.grupoSeleccionado = QStringLiteral("Compras");
        // Starts with a value so that the later check means something: it is empty only if the
        // dialog was really called and received no initial group.
        std::optional<QString> grupoInicial = QStringLiteral("x");
        QStringList grupos;
        d.dialogos.abonar = [&](QString, double, QStringList gs, std::optional<QString> ini, GuardarAbonoDeuda g) {
            grupos = gs;
            grupoInicial = ini;
            return aceptarGuardando(
                std::move(g), DatosAbonoDeuda{100, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"), {}, {}, {}});
        };
        // Restores both groups by hand, because the earlier replies left "Renta" alone. "Compras"
        // is then selected again so that the payment starts from a reserved group, which must be
        // neither offered nor preselected.
        d.cinta = CintaCxp::fromJson(
            cintaCxpJson(500, Json::array({grupoCxpJson(5, "Renta"), grupoCxpJson(6, "Compras")})));
        d.grupoSeleccionado = QStringLiteral("Compras");
        esperar(d.abonar());
        QCOMPARE(grupos, QStringList{QStringLiteral("Renta")});
        QVERIFY(!grupoInicial);
        p = backend_->ultima();
        QCOMPARE(p.ruta, QStringLiteral("/cuentas-cxp/proveedor/12/abono"));
        QVERIFY(llave(p).startsWith(QStringLiteral("cxp-abono-proveedor12-")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Abono registrado"));

        QStringList enviados;
        d.dialogos.whatsAppTelefono = [&](QString tel, QString) -> QCoro::Task<> {
            enviados << QStringLiteral("tel:") + tel;
            co_return;
        };
        d.dialogos.whatsApp = [&](QString) -> QCoro::Task<> {
            enviados << QStringLiteral("compartir");
            co_return;
        };
        esperar(d.compartirWhatsApp());
        // The phone has blanks at both ends and between digits. Only the outer ones are removed: "
        // 55 1234 5678 " is handed over as "55 1234 5678".
        d.cinta = CintaCxp::fromJson(cintaCxpJson(500, Json::array(), " 55 1234 5678 "));
        esperar(d.compartirWhatsApp());
        QCOMPARE(enviados, (QStringList{QStringLiteral("compartir"), QStringLiteral("tel:55 1234 5678")}));
    }

    // El mismo abono a una deuda, o el mismo depósito a un ahorro, otra vez tras el primer
    // intento.
    void movimientoTrasUnIntento_data() { filasClaveTrasUnIntento(); }
    // Sends the same movement twice and compares the keys. The data rows say how the first attempt
    // is answered, whether the second must reuse the key and how many records the fake server
    // should end up with.
    void movimientoTrasUnIntento() {
        QFETCH(int, primera);
        QFETCH(bool, mismaClave);
        QFETCH(int, registros);
        auto reloj = instalarRelojFalso();
        auto& d = deuda(cintaCxpJson(500));
        d.dialogos.abonar = [](QString, double, QStringList, std::optional<QString>, GuardarAbonoDeuda g) {
            return aceptarGuardando(
                std::move(g), DatosAbonoDeuda{100, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"), {}, {}, {}});
        };
        auto& a = ahorro();
        backend_->responder("GET", "/ahorros/bolsa-personal", 200, Json{{"disponible", 500}});
        a.dialogos.operacion = [](DialogoOperacionAhorro::Datos, DialogoOperacionAhorro::Guardar g) {
            return aceptarGuardando(
                std::move(g), DatosOperacionAhorro{250, QStringLiteral("EFECTIVO"), QStringLiteral("CAJA"), {}, {}, {}});
        };
        struct Caso {
            QString ruta;
            // Held as a function and not as a task because the action is run twice, and a QCoro
            // task starts running as soon as it is created.
            std::function<QCoro::Task<>()> hacer;
            Json respuesta;
        };
        const QList<Caso> casos{
            {QStringLiteral("/cuentas-cxp/proveedor/12/abono"), [&] { return d.abonar(); },
             Json{{"cinta", cintaCxpJson(400)}}},
            {QStringLiteral("/ahorros/12/deposito"), [&] { return a.depositar(); }, cintaAhorroJson(350)},
        };
        for (const Caso& caso : casos) {
            AltasPorClave altas{primera, [&caso](const PeticionRecibida&, int) { return caso.respuesta; }};
            backend_->responderCon("POST", caso.ruta, altas.manejador());
            const auto mandar = [&] {
                esperar(caso.hacer());
                // Moves the fake clock one second between attempts. If the second key equals the
                // first, it is because the key was kept, and not because both were made at the
                // same instant.
                reloj->avanzarMs(1000);
                return llave(backend_->peticiones("POST", caso.ruta).last());
            };
            const QString primeraLlave = mandar();
            altas.primerIntento = false;
            // Comparing the equality itself with the expected flag covers both outcomes: rows
            // where the key must be repeated and rows where a new one is due.
            QCOMPARE(mandar() == primeraLlave, mismaClave);
            QCOMPARE(altas.registros.size(), registros);
        }
    }

    void tipoDeTitular_data() {
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<bool>("proveedor");
        QTest::newRow("proveedor") << QVariant(QStringLiteral("PROVEEDOR")) << true;
        QTest::newRow("minúsculas") << QVariant(QStringLiteral("proveedor")) << true;
        QTest::newRow("acreedor") << QVariant(QStringLiteral("acreedor")) << false;
        QTest::newRow("sin tipo") << QVariant() << false;
    }
    void tipoDeTitular() {
        QFETCH(QVariant, tipo);
        QFETCH(bool, proveedor);
        // With id 0 the controller reads its arguments but loads nothing, so the test looks at the
        // type alone and can expect no requests.
        QVariantMap args{{QStringLiteral("idTitular"), 0}};
        // The invalid variant of the last row means leaving the key out altogether, which is
        // different from passing a type with no content. A missing type must not be taken for
        // proveedor.
        if (tipo.isValid()) args[QStringLiteral("tipo")] = tipo;
        auto& d = deuda(cintaCxpJson(1), args);
        QCOMPARE(d.tipo == TipoTitularCxp::proveedor, proveedor);
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Lo que ve el usuario: menús de subgrupos reservados, icono del comprobante, la etiqueta
    // de la fuente y lo que falta a quien solo puede leer.
    void vistaDeDeudas() {
        // The first row has neither concept nor captured text, to force the substitute title, and
        // its MIME type is in capitals, to check that images are recognised whatever the case. The
        // second is a payment, recognisable by its origin and idPago.
        Json renglones = Json::array(
            {Json{{"idMovimiento", 1},
                  {"monto", 50},
                  {"concepto", ""},
                  {"textoCaptura", ""},
                  {"editable", true},
                  {"comprobante", {{"accessUrl", "https://a.example.com/1"}, {"mimeType", "IMAGE/PNG"}}}},
             Json{{"idMovimiento", 2},
                  {"monto", -20},
                  {"origen", "ABONO"},
                  {"idPago", 8},
                  {"fuente", "AHORRO"}}});
        auto& d =
            deuda(cintaCxpJson(100, Json::array({grupoCxpJson(1, "Pagos", Json{{"renglones", renglones}}),
                                                 grupoCxpJson(2, "COMPRAS",
                                                              Json{{"fechaVencimiento", "2026-03-01"},
                                                                   {"estadoVencimiento", "VENCIDA"}}),
                                                 grupoCxpJson(3, "Renta")})));
        DeudasCintaPantalla p(d);
        QTest::qWait(10);
        QList<QStringList> menus;
        QStringList titulos;
        const auto& elementos = p.modelo()->elementos();
        for (const auto& e : elementos) {
            QStringList m;
            for (const auto& [t, a] : e.menu)
                m << t;
            // Only headers are collected, so the position in menus and titulos matches the order
            // of the groups and not that of the list's elements.
            if (e.tipo == ElementoVistaCinta::Tipo::cabecera) {
                menus << m;
                titulos << e.subtitulo;
            }
        }
        QCOMPARE(menus.size(), 3);
        // The three menus separate two independent rules. Reserved groups, "Pagos" and "COMPRAS",
        // lack "Renombrar"; and a group with a due date offers to change or remove it, where the
        // others offer to set it.
        QCOMPARE(menus[0], (QStringList{"Fecha de pago"}));
        QCOMPARE(menus[1], (QStringList{"Cambiar fecha de pago", "Quitar fecha de pago"}));
        QCOMPARE(menus[2], (QStringList{"Fecha de pago", "Renombrar"}));
        QCOMPARE(titulos[1], QStringLiteral("Vencida desde 2026-03-01"));
        const ElementoVistaCinta& primero = elementos[1];
        QCOMPARE(primero.titulo, QStringLiteral("(sin concepto)"));
        QVERIFY(primero.comprobante && primero.comprobante->esImagen());
        QVERIFY(primero.tocar);
        QCOMPARE(elementos[2].subtitulo, QStringLiteral(u"Abono · Ahorro"));
        QCOMPARE(elementos[2].menu.value(0).first, QStringLiteral("Anular abono"));
        // The mark for the last row goes to the second of the two and not to the first, so it is
        // set per group and not on every row.
        QVERIFY(elementos[2].ultimo && !primero.ultimo);
    }

    // El pie de la cinta (lo ahorrado, "Retirar" y "Depositar") queda a la vista sin desplazar
    // la página, con muchos renglones, aun en las ventanas bajas de escritorio.
    void elPieDeLaCintaSeVe_data() {
        QTest::addColumn<QSize>("ventana");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1280x680") << QSize(1280, 680);
        QTest::newRow("900x600") << QSize(900, 600);
    }
    void elPieDeLaCintaSeVe() {
        QFETCH(QSize, ventana);
        Json renglones = Json::array();
        // The forty amounts run from 10 to 400 and add up to 10 × 820 = 8200, the balance given
        // below. Against a goal of 10000 that is the 82.0 percent sent as progress.
        for (int i = 1; i <= 40; ++i)
            renglones.push_back(renglonAhorroJson(i, 10.0 * i, "10 renglon"));
        Json cinta = cintaAhorroJson(
            8200, Json::array({grupoAhorroJson(1, "Enero", renglones), grupoAhorroJson(2, "Febrero")}));
        cinta["metaMonto"] = 10000;
        cinta["avanceMeta"] = 82.0;
        // A long note adds height above the list, so the low windows are tested with little room
        // to spare.
        cinta["notas"] = "Para las vacaciones de diciembre con la familia, sin tocar hasta noviembre";
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}}, cinta);
        ventana_->resize(ventana);
        auto* p = new AhorrosCintaPantalla(c);
        // The main window takes ownership of the screen, which is why it is created with new and
        // not deleted here. It goes away when cleanup() resets the window.
        ventana_->setCentralWidget(p);
        QVERIFY(hastaQue([p] { return p->findChild<QPushButton*>(QStringLiteral("depositar")) != nullptr; }));
        QTest::qWait(20);
        auto* area = p->findChild<QScrollArea*>(QStringLiteral("desplazableCuerpoPagina"));
        QVERIFY(area);
        // Accepts either of two states: there is nothing to scroll, or the page's bar is not
        // showing. The list's own scroll bar is a different one and is not looked at.
        QVERIFY(area->verticalScrollBar()->maximum() == 0 || !area->verticalScrollBar()->isVisible());
        auto* pie = p->findChild<QWidget*>(QStringLiteral("barraSaldoCinta"));
        QVERIFY(pie && pie->isVisible());
        // Converts the footer's position to viewport coordinates, so that contains() compares both
        // rectangles in the same system. The whole footer has to fit, not just a corner of it.
        const QRect enVista(pie->mapTo(area->viewport(), QPoint(0, 0)), pie->size());
        QVERIFY2(area->viewport()->rect().contains(enVista),
                 qPrintable(QStringLiteral("pie en %1,%2 %3x%4; vista %5x%6")
                                .arg(enVista.x())
                                .arg(enVista.y())
                                .arg(enVista.width())
                                .arg(enVista.height())
                                .arg(area->viewport()->width())
                                .arg(area->viewport()->height())));
        for (const char* nombre : {"retirar", "depositar"}) {
            auto* b = p->findChild<QPushButton*>(QString::fromLatin1(nombre));
            QVERIFY(b && b->isVisible());
            QVERIFY(area->viewport()->rect().contains(
                QRect(b->mapTo(area->viewport(), QPoint(0, 0)), b->size())));
        }
        // La lista es la que cede: muestra sus renglones con su propia barra.
        QVERIFY(p->lista()->height() >= 48);
    }

    void vistaDeAhorro() {
        // One row of each kind: editable, born of an operation, and neither. The amounts add up to
        // the balance, 500 + 100 + 7 = 607, which is 60.7 percent of the goal of 1000.
        Json renglones = Json::array({renglonAhorroJson(1, 500, "500 quincena"),
                                      Json{{"idMovimiento", 2},
                                           {"monto", 100},
                                           {"origen", "DEPOSITO"},
                                           {"idOperacion", 9},
                                           {"fuente", "PERSONAL"}},
                                      Json{{"idMovimiento", 3}, {"monto", 7}, {"concepto", "Intereses"}}});
        Json cinta =
            cintaAhorroJson(607, Json::array({grupoAhorroJson(1, "Enero", renglones),
                                              grupoAhorroJson(2, "Transferencias", Json::array(), true)}));
        cinta["metaMonto"] = 1000;
        cinta["avanceMeta"] = 60.7;
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}}, cinta);
        AhorrosCintaPantalla p(c);
        p.resize(800, 700);
        p.show();
        // The window has to be on screen before keystrokes are simulated further down.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const auto& e = p.modelo()->elementos();
        // The list runs header, three rows, subtotal and next header, so "Enero" is element 0, its
        // rows are 1 to 3 and "Transferencias" is 5. The indices below depend on that layout.
        QVERIFY(e[0].renombrar);
        QCOMPARE(e[1].menu.size(), 2);
        QCOMPARE(e[2].menu.size(), 1);
        QCOMPARE(e[2].menu[0].first, QStringLiteral("Anular"));
        QCOMPARE(e[2].subtitulo, QStringLiteral(u"Depósito · Bolsa personal"));
        // This row is not marked editable and has no operation to undo, so it offers no menu and
        // does not react to a tap.
        QVERIFY(e[3].menu.isEmpty() && !e[3].tocar);
        QCOMPARE(e[4].tipo, ElementoVistaCinta::Tipo::subtotal);
        QVERIFY(!e[5].renombrar);

        auto* etiqueta = p.findChild<QLabel*>(QStringLiteral("etiquetaFuenteCaptura"));
        auto* campo = p.findChild<QLineEdit*>(QStringLiteral("campoCaptura"));
        QCOMPARE(etiqueta->text(), QStringLiteral(u"Salió de"));
        QTest::keyClicks(campo, QStringLiteral("-50 gasolina"));
        QVERIFY(hastaQue([&] { return etiqueta->text() == QStringLiteral("Va a"); }));
        // Selects everything and deletes it, as a user would. The label has to return to its
        // default when the field is emptied, not only when a positive amount is typed.
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_Backspace);
        QVERIFY(hastaQue([&] { return etiqueta->text() == QStringLiteral(u"Salió de"); }));
        // Nothing is selected, so the capture goes to the first group that is not a system one.
        // The user sees that destination before adding the row.
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("destinoCaptura"))->text(),
                 QStringLiteral(u"Se anota en «Enero»"));

        // Mientras corre un cambio, campo, «Agregar» y botones del saldo se apagan.
        c.ocupado = true;
        QVERIFY(hastaQue([&] { return !campo->isEnabled(); }));
        QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("depositar"))->isEnabled());
        c.ocupado = false;
        QVERIFY(hastaQue([&] { return campo->isEnabled(); }));
    }

    void soloLectura() {
        // The capabilities are registered and filled in before the controller and screen are
        // created, so both start out with the restricted role.
        auto& caps = Registro::instancia().crear<CapacidadesService>();
        AppCapacidades::Datos datos;
        datos.rol = QStringLiteral("VENDEDOR");
        datos.permisos = {QStringLiteral("mod.ahorros")};
        caps.capacidades = AppCapacidades(datos);
        // The first row says it is editable, yet no menu may appear below. Lack of permission
        // outranks what the server says about each row.
        Json renglones = Json::array({renglonAhorroJson(1, 500, "500 quincena"),
                                      Json{{"idMovimiento", 2},
                                           {"monto", 100},
                                           {"comprobante", {{"accessUrl", "https://a.example.com/1"}}}}});
        auto& c = ahorro(QVariantMap{{QStringLiteral("idAhorro"), 12}},
                         cintaAhorroJson(100, Json::array({grupoAhorroJson(1, "Enero", renglones)})));
        QVERIFY(!c.puedeMutar());
        AhorrosCintaPantalla p(c);
        QTest::qWait(10);
        // The two absences differ: the capture bar exists but is hidden, while the buttons in the
        // next checks are never created, so looking them up gives null.
        QVERIFY(!p.findChild<QWidget*>(QStringLiteral("capturaCinta"))->isVisibleTo(&p));
        QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("depositar")));
        QVERIFY(!p.findChild<QPushButton*>(QStringLiteral("chipNuevoSubgrupo")));
        for (const auto& e : p.modelo()->elementos()) {
            QVERIFY(e.menu.isEmpty());
            QVERIFY(!e.renombrar && !e.tocar);
        }
        // Element 2 is the second row, the one with a receipt. Opening it changes nothing in the
        // ledger, so it stays available to a read-only user.
        QVERIFY(p.modelo()->elementos()[2].abrirComprobante);
        QStringList mas;
        for (const auto& [t, a] : p.adaptador().menuMas())
            mas << t;
        QCOMPARE(mas, (QStringList{"Copiar cinta", "Enviar por WhatsApp", "Refrescar"}));
    }
};

NUVRA_PRUEBA(PruebaCintasAhorroDeuda)
#include "prueba_cintas_ahorro_deuda.moc"
