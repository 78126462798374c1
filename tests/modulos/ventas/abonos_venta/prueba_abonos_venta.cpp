/*
 * Checks the controller for payments on a sale, along with the text its screen shows for each
 * movement, using a fake backend and a fake PIN service. abrir() leaves sale 57 loaded and the
 * request log empty, so the counts in a test cover just what that test caused. Tests await an
 * operation directly when it can finish alone. When it stops at a dialog or must overlap with
 * another one, they launch it and poll for the dialog, the banner or the cargando flag.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_pantalla.h"
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Contesta el PIN sin ventana ni WhatsApp, y anota lo que se le pidió.
class PinFalsoAbonos : public ServicioAutorizacionPin {
public:
    bool admin = true;
    // Each request adds its title first and then its parameters, so position 0 is the title of the
    // first PIN asked for. An empty list proves that the flow stopped before reaching the PIN.
    QStringList pedidos;
    QCoro::Task<bool> solicitar(QWidget*, QStringList parametros, QString, QString titulo) override {
        pedidos << titulo << parametros;
        co_return true;
    }
    QCoro::Task<bool> siNoEsAdmin(QStringList parametros, QString titulo, std::optional<QString>) override {
        pedidos << titulo << parametros;
        co_return true;
    }
    QCoro::Task<bool> esAdministrador() override { co_return admin; }
};

// The stamped state is what makes the menu offer cancelling the complement. Id 8 reappears in the
// cancellation route, the idempotency key and the final message.
VentaAbono abonoTimbrado() {
    VentaAbono a;
    a.idVentaAbono = 8;
    a.idVenta = 57;
    a.montoAbono = 100;
    a.estadoFacturaPago = QStringLiteral("TIMBRADA");
    a.uuidCfdiPago = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    return a;
}

} // namespace

class PruebaAbonosVenta : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Does not own the object: the registry does, and init() points this at a new one for each
    // test.
    PinFalsoAbonos* pin_ = nullptr;

    // El controlador de la venta 57, ya cargada.
    AbonosVentaController& abrir() {
        backend_->responder("GET", "/ventas/57", 200, Json{{"idVenta", 57}, {"folio", "V-57"}, {"saldoPendiente", 300.0}});
        backend_->responder("GET", "/ventas/57/ticket", 200, Json{{"idVenta", 57}, {"folio", "V-57"}, {"idCliente", 3}});
        backend_->responder("GET", "/ventas/57/abonos", 200, Json::array());
        // The registry keeps the controller and returns a reference, so tests use it without
        // having to release it.
        auto& c = Registro::instancia().poner(std::make_unique<AbonosVentaController>());
        c.idVenta = 57;
        esperar(c.cargarDatos(57));
        // Drops the requests made by the load itself, so later counts start from zero.
        backend_->olvidarPeticiones();
        return c;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        // The fake is registered under the interface type, which is how the controller finds it.
        // The cast recovers the concrete type so tests can change admin and read pedidos.
        pin_ = &static_cast<PinFalsoAbonos&>(r.poner<ServicioAutorizacionPin>(std::make_unique<PinFalsoAbonos>()));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 800);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void montos_data() {
        // A negative amount in the table means that the text must be rejected.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("monto");
        // A comma followed by three digits separates thousands, so "1,250" is 1250, while in "1,5"
        // it is the decimal mark and gives 1.5.
        QTest::newRow("miles") << "1,250" << 1250.0;
        QTest::newRow("coma decimal") << "1,5" << 1.5;
        QTest::newRow("punto") << " 12.5 " << 12.5;
        QTest::newRow("cero") << "0" << -1.0;
        QTest::newRow("negativo") << "-3" << -1.0;
        QTest::newRow("letras") << "abc" << -1.0;
    }
    void montos() {
        QFETCH(QString, texto);
        QFETCH(double, monto);
        const auto leido = AbonosVentaController::leerMontoAbono(texto);
        if (monto < 0)
            QVERIFY(!leido);
        else
            QCOMPARE(leido.value_or(-1), monto);
    }

    void argumentos_data() {
        QTest::addColumn<QVariant>("args");
        // An id of 0 in the table stands for "no sale". Text is not converted, so "57" gives the
        // same result as having no arguments.
        QTest::addColumn<qint64>("id");
        QTest::newRow("entero") << QVariant(QVariantMap{{"idVenta", 57}}) << qint64(57);
        QTest::newRow("cero") << QVariant(QVariantMap{{"idVenta", 0}}) << qint64(0);
        QTest::newRow("texto") << QVariant(QVariantMap{{"idVenta", "57"}}) << qint64(0);
        QTest::newRow("nada") << QVariant() << qint64(0);
    }
    void argumentos() {
        QFETCH(QVariant, args);
        QFETCH(qint64, id);
        QCOMPARE(AbonosVentaController::idVentaDeArgumentos(args).value_or(0), id);
    }

    // Un abono de 100 a la venta 57 lleva la llave con el monto en forma decimal y deja los
    // campos como al principio.
    void abonoConSuLlave() {
        auto& c = abrir();
        backend_->responder("POST", "/ventas/57/abonos", 200, Json{{"idVenta", 57}, {"folio", "V-57"}});
        c.montoCtrl().ponerTexto(QStringLiteral("100"));
        c.notaCtrl().ponerTexto(QStringLiteral(" a cuenta "));
        // Taken before registering, to have a lower bound for the time that ends the key.
        const qint64 antes = QDateTime::currentMSecsSinceEpoch();
        esperar(c.registrarAbono());
        const auto p = backend_->peticiones("POST", "/ventas/57/abonos");
        QCOMPARE(p.size(), 1);
        const QString llave = p.first().cabecera(QStringLiteral("Idempotency-Key"));
        QVERIFY2(llave.startsWith(QStringLiteral("abono-57-100.0-")), qPrintable(llave));
        // The prefix "abono-57-100.0-" is 15 characters long, and what follows is a time in
        // milliseconds. If that tail were not a number it would read as 0 and the comparison would
        // fail.
        QVERIFY(llave.mid(15).toLongLong() >= antes);
        QCOMPARE(p.first().json()["nota"].get<std::string>(), "a cuenta");
        // The amount goes back to "0" and not to empty text, unlike the note.
        QCOMPARE(c.montoCtrl().texto(), QStringLiteral("0"));
        QVERIFY(c.notaCtrl().texto().isEmpty());
        QVERIFY(hastaQue([] { return tituloDelAviso() == u"OK" && mensajeDelAviso() == u"Abono registrado"; }));
        QVERIFY(!c.cargando.value());
    }

    // Mientras corre un abono, una acción del menú no hace nada.
    void accionIgnoradaMientrasOtraCorre() {
        auto& c = abrir();
        backend_->responder("POST", "/ventas/57/abonos",
                            RespuestaFalsa::json(200, Json{{"idVenta", 57}}).conRetraso(400));
        c.montoCtrl().ponerTexto(QStringLiteral("50"));
        // Launched without waiting. The flag is already raised on the next line, so there is no
        // gap in which a second action could slip in.
        lanzar(c.registrarAbono());
        QVERIFY(c.cargando.value());
        VentaAbono activo;
        activo.idVentaAbono = 5;
        esperar(c.ejecutarAccion(QStringLiteral("anular"), activo));
        esperar(c.ejecutarAccion(QStringLiteral("cfdi_p"), activo));
        QVERIFY(pin_->pedidos.isEmpty());
        // The counts are read after the payment ends: no annulment was sent, and the payment went
        // out exactly once despite the attempts in between.
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        QCOMPARE(backend_->cuantas("PATCH", "/ventas/abonos/5/anular"), 0);
        QCOMPARE(backend_->cuantas("POST", "/ventas/57/abonos"), 1);
    }

    // Motivo 01 sin sustituto se detiene antes de pedir el PIN.
    void cancelarComplementoMotivo01SinSustituto() {
        auto& c = abrir();
        // The operation stays suspended until the dialog closes, so awaiting it here would block
        // the test before it could answer.
        lanzar(c.cancelarComplementoPago(abonoTimbrado()));
        CancelacionCfdiDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<CancelacionCfdiDialogo>()) != nullptr; }));
        // Closes the dialog with the result a user would have chosen: motive 01 and an empty
        // substitute.
        d->cerrarCon(ResultadoCancelacionCfdi{QStringLiteral("01"), QString()});
        QVERIFY(hastaQue([] {
            return tituloDelAviso() == u"Cancelar" && mensajeDelAviso() == u"El motivo 01 requiere UUID sustituto válido";
        }));
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        QVERIFY(pin_->pedidos.isEmpty());
        QCOMPARE(backend_->cuantas("POST", "/ventas/abonos/8/factura-pago/cancelar"), 0);
    }

    // Con motivo 02 se pide el PIN (también al administrador) y se envía con su llave.
    void cancelarComplementoEnviado() {
        auto& c = abrir();
        backend_->responder("POST", "/ventas/abonos/8/factura-pago/cancelar", 200, Json{{"ok", true}});
        lanzar(c.cancelarComplementoPago(abonoTimbrado()));
        CancelacionCfdiDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<CancelacionCfdiDialogo>()) != nullptr; }));
        // The substitute is empty here as well; motive 02 does not need one, so the flow goes on
        // to the PIN.
        d->cerrarCon(ResultadoCancelacionCfdi{QStringLiteral("02"), QString()});
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/abonos/8/factura-pago/cancelar") == 1; }));
        // The fake reports an administrator by default, so a recorded title shows that being one
        // does not skip the PIN.
        QCOMPARE(pin_->pedidos.value(0), QStringLiteral(u"Cancelar CFDI P · PIN"));
        const auto p = backend_->peticiones("POST", "/ventas/abonos/8/factura-pago/cancelar").first();
        // The key names the payment, 8, and not the sale, 57.
        QVERIFY(p.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("abono-cfdi-p-cancelar-8-")));
        QCOMPARE(p.json()["motivo"].get<std::string>(), "02");
        QVERIFY(hastaQue([] { return tituloDelAviso() == u"Cancelación enviada"; }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Complemento del abono #8 · motivo 02"));
    }

    void cancelarComplementoSoloAdministrador() {
        auto& c = abrir();
        pin_->admin = false;
        // It can be awaited directly because the refusal comes before any dialog opens.
        esperar(c.cancelarComplementoPago(abonoTimbrado()));
        QVERIFY(hastaQue([] {
            return mensajeDelAviso() == u"Solo el administrador puede cancelar un complemento de pago";
        }));
        QVERIFY(!primeroVisible<CancelacionCfdiDialogo>());
    }

    // El menú según el movimiento y la venta.
    void entradasDelMenu() {
        auto& c = abrir();
        // Keeps the second half of each pair, the value that ejecutarAccion() receives, and
        // preserves the menu order.
        const auto valores = [&](const VentaAbono& a) {
            QStringList r;
            for (const auto& e : c.accionesDe(a))
                r << e.second;
            return r;
        };
        VentaAbono activo;
        QCOMPARE(valores(activo), (QStringList{"anular", "pdf", "share"}));
        VentaAbono eliminado;
        // The deleted mark is the text "S", not a boolean. A deleted payment loses "anular" but
        // can still be printed and shared.
        eliminado.eliminado = QStringLiteral("S");
        QCOMPARE(valores(eliminado), (QStringList{"pdf", "share"}));
        // While the complement is stamped, cancelling it takes the place of annulling the payment.
        QCOMPARE(valores(abonoTimbrado()), (QStringList{"cancelar_cfdi_p", "pdf", "share"}));
        QVERIFY(AbonosVentaPantalla::subtituloMovimiento(abonoTimbrado()).endsWith(QStringLiteral(u" · CFDI P timbrado")));
        VentaAbono cancelado;
        // Written in lower case on purpose: the state is recognised here even though the stamped
        // one arrives in capitals.
        cancelado.estadoFacturaPago = QStringLiteral("cancelada");
        QVERIFY(AbonosVentaPantalla::subtituloMovimiento(cancelado).endsWith(QStringLiteral(u" · CFDI P cancelado")));
    }

    void uuidDelComplemento() {
        QCOMPARE(AbonosVentaController::uuidComplementoDe(Json{{"uuid", "U1"}}), QStringLiteral("U1"));
        // The identifier may also come inside "abono" and under another name. When neither form is
        // present the result is empty text.
        QCOMPARE(AbonosVentaController::uuidComplementoDe(Json{{"abono", {{"uuidCfdiPago", "U2"}}}}), QStringLiteral("U2"));
        QVERIFY(AbonosVentaController::uuidComplementoDe(Json::object()).isEmpty());
    }
};

NUVRA_PRUEBA(PruebaAbonosVenta)

#include "prueba_abonos_venta.moc"
