/*
 * Runs the invoicing flow of the sales history from start to end against a fake server: choosing
 * the receiver, checking the data and the SAT list, confirming, stamping, and collecting
 * afterwards. It also covers the actions on an existing CFDI, namely opening its PDF, mailing it
 * and reading its status. The tests start a task of HistorialVentasController and wait for it
 * while Guion, from a timer, presses the buttons of the dialogs and notes the banners. init()
 * builds the server, the clock, the services and the window anew for each test, and cleanup()
 * takes them down. Assertions then look at the requests received, the notices seen and the files
 * opened.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo/xml_cfdi_prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/resultado_pre_chequeo_efos.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The routes in this file spell this id out as "/ventas/10/...", and expected keys such as
// "nuvra-venta-10" contain it too, so changing it means changing those texts.
constexpr qint64 kIdVenta = 10;

Json renglon(const QString& formaPago = QStringLiteral("CONTADO"),
             std::optional<qint64> idCliente = std::nullopt, double saldo = 0) {
    Json j{{"idVenta", kIdVenta},          {"folio", "V-10"},        {"tipoDocumento", "VENTA"},
           {"estadoDocumento", "CERRADA"}, {"formaPago", formaPago}, {"total", 116.0},
           {"saldoPendiente", saldo},      {"formaPagoSat", "01"}};
    // The field is left out altogether when there is no client. That is the case that makes the
    // flow ask who the invoice is for; the tests that pass 5 skip that question.
    if (idCliente) j["idCliente"] = *idCliente;
    return j;
}

// Builds the row by way of fromJson() so that the tests use rows read the same way as JSON data,
// with the defaults that the parser gives to absent fields.
VentaDocumentoResumen fila(const QString& formaPago = QStringLiteral("CONTADO"),
                           std::optional<qint64> idCliente = std::nullopt, double saldo = 0) {
    return VentaDocumentoResumen::fromJson(renglon(formaPago, idCliente, saldo));
}

// The amounts agree with each other: one item of 100 plus 16 % makes the total of 116. The line
// also has its product, unit and tax keys, so the data check finds nothing missing in it.
Json ventaCompleta() {
    return Json{{"idVenta", kIdVenta},
                {"folio", "V-10"},
                {"ivaPorcentaje", 16},
                {"total", 116.0},
                {"items", Json::array({Json{{"idVentaDetalle", 501},
                                            {"nombreArticulo", "CABLE"},
                                            {"cantidad", 1},
                                            {"precioUnitario", 100.0},
                                            {"claveProdServ", "43223300"},
                                            {"claveUnidad", "H87"},
                                            {"objetoImp", "02"}}})},
                {"abonos", Json::array()}};
}

// XAXX010101000 is the generic RFC that SAT sets for sales to the general public. The use S01
// given here is the one expected later in the stamping request.
Json clientePublico(qint64 id) {
    return Json{{"idCliente", id},
                {"nombreCliente", "PUBLICO EN GENERAL"},
                {"rfcCliente", "XAXX010101000"},
                {"nombreFacturacion", "PUBLICO EN GENERAL"},
                {"regimenFiscalCliente", "616"},
                {"codigoPostalFiscal", "37000"},
                {"usoCfdiCliente", "S01"}};
}

// A client with its fiscal data complete, so the flow goes past the check for missing data without
// opening that dialog.
Json clienteFiscal(qint64 id, const QString& nombre = QStringLiteral("COMERCIAL BAJIO")) {
    return Json{{"idCliente", id},
                {"nombreCliente", nombre},
                {"rfcCliente", "CBA090512KJ3"},
                {"nombreFacturacion", nombre},
                {"regimenFiscalCliente", "601"},
                {"codigoPostalFiscal", "37000"},
                {"usoCfdiCliente", "G03"}};
}

// The postal code comes inside the address text and not in a field of its own, and the series is
// given at both levels.
Json empresa() {
    return Json{{"empresa",
                 {{"direccionEmpresa", "Centro, CP 37000"},
                  {"serieFactura", "A"},
                  {"formaPagoSatDefault", "03"},
                  {"facturacion", {{"estaConfigurada", true}, {"serieFactura", "A"}}}}}};
}

// Repeats the invoice data inside "venta", from where series A and folio 15 reach the notice as "F
// A-15".
Json respuestaTimbrado() {
    return Json{{"uuid", "UUID-1"},
                {"estadoFactura", "TIMBRADA"},
                {"venta",
                 {{"idVenta", kIdVenta},
                  {"folio", "V-10"},
                  {"estadoFactura", "TIMBRADA"},
                  {"uuidCfdi", "UUID-1"},
                  {"serieFactura", "A"},
                  {"folioCfdi", 15}}}};
}

// Pulsa los diálogos del flujo conforme aparecen y anota los avisos que se muestran.
class Guion : public QObject {
public:
    using Accion = std::function<void(QWidget&)>;

    // The flow waits for someone to answer its dialogs while the test waits for the flow. A timer
    // can act in between, because the event loop keeps running during the wait.
    Guion() {
        reloj_.setInterval(15);
        connect(&reloj_, &QTimer::timeout, this, [this] { revisar(); });
        reloj_.start();
    }
    // Cuando aparezca la ventana con ese nombre, corre la acción (una vez).
    Guion& cuando(const QString& ventana, Accion accion) {
        // Steps form a queue and only the first one is looked for. They have to be added in the
        // order in which the windows will appear; one added too early holds back all those behind
        // it.
        pasos_.append({ventana, std::move(accion)});
        return *this;
    }
    Guion& pulsar(const QString& ventana, const QString& boton) {
        // The button is searched for when the window shows up, not when the step is added. If it
        // is missing there is a warning and the step counts as done, so the test has to notice
        // through its own checks.
        return cuando(ventana, [boton](QWidget& w) {
            auto* b = w.findChild<QPushButton*>(boton);
            if (b)
                b->click();
            else
                qWarning("Sin botón %s", qPrintable(boton));
        });
    }
    // True means that all expected windows appeared, and it is also true for a script without
    // steps. A step leaves the queue just before its action runs.
    bool terminado() const { return pasos_.isEmpty(); }
    // Holds entries of the form "title: message" in order of appearance. They are collected on the
    // timer's beat, so a test should retry the check for a while after the flow ends.
    QStringList avisos;
    QStringList vistos;

private:
    struct Paso {
        QString ventana;
        Accion accion;
    };
    void revisar() {
        // Banners are noted before the steps are looked at, so they are still collected when the
        // script has run out or was empty from the start.
        if (auto* b = AppBanner::actual()) {
            auto* t = b->findChild<TextoLineas*>(QStringLiteral("tituloBanner"));
            auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
            const QString aviso =
                (t ? t->texto() : QString()) + QStringLiteral(": ") + (m ? m->texto() : QString());
            // A banner stays on screen for many beats of 15 ms. Comparing with the last entry
            // records it once, and also merges two equal banners that follow one another.
            if (avisos.isEmpty() || avisos.last() != aviso) avisos << aviso;
        }
        if (pasos_.isEmpty()) return;
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->isVisible() || w->objectName() != pasos_.first().ventana) continue;
            // Takes its own copy out of the queue before acting, since the action may change the
            // queue. It returns after one step because the action can close windows, and the rest
            // of the list could then point to widgets that no longer exist.
            const Paso p = pasos_.takeFirst();
            vistos << p.ventana;
            p.accion(*w);
            return;
        }
    }
    QList<Paso> pasos_;
    QTimer reloj_;
};

} // namespace

class PruebaTimbradoHistorial : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Shared with the platform layer, so the test can read from here which files the code asked to
    // open while nothing is opened on the machine.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;

    // An embedded controller does not load the list of sales when created, which lets tests
    // compare the total number of requests with exact figures. The tag is the one used later to
    // find it again or to remove it.
    HistorialVentasController& embebido() {
        return Registro::instancia().poner<HistorialVentasController>(
            std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}),
            QStringLiteral("crear-venta-factura"));
    }

    // Lo que un timbrado de contado sin problemas pide al servidor.
    void prepararVentaLista(const Json& cliente) {
        // These are the answers a clean run needs before stamping. The empty object for check-efos
        // means neither block nor warning. A test can then set another answer for one of these
        // routes, but must do so after this call.
        backend_->responder("GET", "/ventas/10", 200, ventaCompleta());
        backend_->responder("GET", QStringLiteral("/clientes/%1").arg(json::leerEntero(cliente, "idCliente")),
                            200, cliente);
        backend_->responder("GET", "/empresa", 200, empresa());
        backend_->responder("GET", "/ventas/10/facturar/check-efos", 200, Json::object());
    }

    // Counts the stamping requests that arrived, whatever the answer was, so rejected and repeated
    // ones are included.
    QList<PeticionRecibida> timbrados() const { return backend_->peticiones("POST", "/ventas/10/facturar"); }

private Q_SLOTS:
    void init() {
        // The server goes first because the services created below are meant to talk to it. Tests
        // that need a database or a PDF service add them on their own afterwards.
        montarBackend();
        // Fixes the time because it becomes part of some idempotency keys. The same number,
        // 1765000000000, ends the expected keys in the credit test.
        instalarRelojFalso(QDateTime::fromMSecsSinceEpoch(1765000000000));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
        servicio<ApiEmpresaService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
        ventana_->activateWindow();
    }
    // Undoes init() in the opposite direction: the banner and the window go before the server.
    // Resetting the file platform keeps this test's fake from reaching the next one.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Each row spoils a single field of a sale that could otherwise be invoiced, so the notice can
    // be put down to that field.
    void revisionesAntesDeTimbrar_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("local") << "esLocal"
                               << ""
                               << "Facturar: Sincroniza el documento antes de facturar";
        QTest::newRow("cotizacion") << "tipoDocumento"
                                    << "COTIZACION"
                                    << QStringLiteral(
                                           u"Facturar: Confirma la cotización como venta antes de facturar");
        // The state is in lower case, so the check has to ignore case to catch it.
        QTest::newRow("cancelada") << "estadoDocumento"
                                   << "cancelada"
                                   << "Facturar: No se puede facturar un documento cancelado";
        // The UUID alone marks the document as stamped, even though the row has no invoice state.
        QTest::newRow("con uuid") << "uuidCfdi"
                                  << "U-9"
                                  << "Facturar: Este documento ya tiene CFDI timbrado";
    }
    void revisionesAntesDeTimbrar() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        QFETCH(QString, aviso);
        Json j = renglon(QStringLiteral("CONTADO"), 5);
        // esLocal is not written into the JSON like the other fields; it is set on the finished
        // row below. Client 5 is given so that the question about the receiver cannot come first.
        if (campo != QStringLiteral("esLocal")) j[campo.toStdString()] = valor;
        VentaDocumentoResumen f = VentaDocumentoResumen::fromJson(j);
        f.esLocal = campo == QStringLiteral("esLocal");
        Guion g;
        QVERIFY(!esperar(embebido().iniciarFacturacion(f)));
        // Retries because Guion picks the banner up at its next beat, which may come after the
        // task has already returned.
        QTRY_VERIFY(g.avisos.contains(aviso));
        // These refusals have to be decided from the row itself, before anything is asked of the
        // server.
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Contado sin cliente: a quién se factura → público en general (su id del servidor) →
    // revisión → timbrado con la clave fija → aviso con la etiqueta.
    void contadoSinClienteAlPublicoGeneral() {
        // The server sends the id as the text "77". It has to be read as a number, since the
        // stamping body is expected to carry the integer 77.
        backend_->responder("GET", "/ventas/cliente-factura/publico-general", 200, Json{{"idCliente", "77"}});
        prepararVentaLista(clientePublico(77));
        backend_->responder("POST", "/ventas/10/facturar", 200, respuestaTimbrado());
        Guion g;
        g.pulsar("hojaReceptorFactura", "receptorPublico").pulsar("revisionPreviaFactura", "timbrarCfdi");
        QVERIFY(esperar(embebido().iniciarFacturacion(fila())));
        QCOMPARE(timbrados().size(), 1);
        const PeticionRecibida p = timbrados().first();
        // The key is built from the sale id and nothing that varies, so a second attempt for the
        // same sale is recognised as the same operation.
        QCOMPARE(p.cabecera("Idempotency-Key"), QStringLiteral("nuvra-venta-10"));
        // Compares the whole list of keys and not just their presence, so a field added to the
        // request by accident also fails.
        QCOMPARE(clavesDe(p.json()),
                 (QStringList{"formaPagoSat", "metodoPagoSat", "usoCfdi", "idClienteReceptor"}));
        QCOMPARE(p.json()["idClienteReceptor"].get<int>(), 77);
        QCOMPARE(p.json()["usoCfdi"].get<std::string>(), "S01");
        // In the embedded controller nothing is requested after the stamping, so the list is not
        // reloaded as it is in timbradoActualizaYRecargaLaLista().
        QCOMPARE(backend_->ultima().ruta, QStringLiteral("/ventas/10/facturar"));
        // The sale has no client of its own, so the check against the SAT list must be told who
        // was chosen; otherwise it could not look at the right RFC.
        QCOMPARE(backend_->peticiones("GET", "/ventas/10/facturar/check-efos")
                     .first()
                     .parametro("idClienteReceptor"),
                 QStringLiteral("77"));
        QTRY_VERIFY(g.avisos.contains(QStringLiteral(u"CFDI timbrado: V-10 · F A-15")));
    }

    // Cerrar la hoja no avisa nada; el público en general con id 0 se queda sin cliente.
    void receptorSinRespuesta() {
        Guion g;
        g.pulsar("hojaReceptorFactura", "cancelar");
        QVERIFY(!esperar(embebido().iniciarFacturacion(fila())));
        // Closing the sheet is a decision of the user and not an error, so it leaves no notice and
        // no request.
        QVERIFY(g.avisos.isEmpty());
        QCOMPARE(backend_->cuantas(), 0);

        // An id of 0 means that there is no client. It must stop the flow with a notice instead of
        // travelling on as a receiver.
        backend_->responder("GET", "/ventas/cliente-factura/publico-general", 200, Json{{"idCliente", 0}});
        g.pulsar("hojaReceptorFactura", "receptorPublico");
        // Takes the same controller from the registry to show that the cancelled attempt left it
        // ready for another one.
        auto& c = *Registro::instancia().buscarSiExiste<HistorialVentasController>(
            QStringLiteral("crear-venta-factura"));
        QVERIFY(!esperar(c.iniciarFacturacion(fila())));
        QTRY_VERIFY(g.avisos.contains("Facturar: No se pudo obtener el cliente"));
        // The one request is the search for the general public. Nothing about the sale was asked
        // after the bad id, and the busy flag is off again.
        QCOMPARE(backend_->cuantas(), 1);
        QVERIFY(!c.cargando.value());
    }

    // Un reintento manda la misma clave; el servidor contesta lo mismo que a la primera, y
    // mientras esa sigue en curso, "idempotency_in_progress".
    void reintentoConLaMismaClave() {
        prepararVentaLista(clienteFiscal(5));
        int llamadas = 0;
        backend_->responderIdempotente("POST", "/ventas/10/facturar", [&llamadas](const PeticionRecibida&) {
            ++llamadas;
            // The delay of 600 ms keeps the first stamping open long enough for the second request
            // to find it in progress.
            return RespuestaFalsa::json(200, respuestaTimbrado()).conRetraso(600);
        });
        auto& c = embebido();
        Guion g;
        // One step for each of the two attempts that overlap. The third attempt adds its own step
        // further down.
        g.pulsar("revisionPreviaFactura", "timbrarCfdi").pulsar("revisionPreviaFactura", "timbrarCfdi");
        const VentaDocumentoResumen f = fila(QStringLiteral("CONTADO"), 5);
        // La primera corre sola mientras la segunda pregunta por la misma venta.
        auto primero = std::make_shared<std::optional<bool>>();
        // The task and the result go in as parameters because a coroutine keeps its parameters in
        // its own frame. Captures would live in this temporary lambda, which is gone before the
        // task ends.
        lanzar([](QCoro::Task<bool> t, std::shared_ptr<std::optional<bool>> r) -> QCoro::Task<> {
            *r = co_await std::move(t);
        }(c.iniciarFacturacion(f), primero));
        // The second attempt starts once the first request has reached the server. Without this
        // wait the two could arrive in the other order and the test would not show the overlap.
        QVERIFY(hastaQue([&] { return timbrados().size() == 1; }));
        // The second attempt ends as false with a notice to wait, while the first goes on
        // undisturbed and finishes as true below.
        QVERIFY(!esperar(c.iniciarFacturacion(f)));
        QTRY_VERIFY(
            g.avisos.contains(QStringLiteral(u"Facturar: Timbrado en curso; espere e intente de nuevo")));
        QVERIFY(hastaQue([&] { return primero->has_value(); }));
        QVERIFY(**primero);
        g.pulsar("revisionPreviaFactura", "timbrarCfdi");
        // By now the first stamping has its answer, so the repeated key gets that same answer and
        // the attempt counts as a success.
        QVERIFY(esperar(c.iniciarFacturacion(f)));
        // Three requests reached the server but the stamping ran once. That difference is what the
        // shared key achieves.
        QCOMPARE(llamadas, 1);
        QCOMPARE(timbrados().size(), 3);
        for (const auto& p : timbrados())
            QCOMPARE(p.cabecera("Idempotency-Key"), QStringLiteral("nuvra-venta-10"));
    }

    void rechazoDelTimbrado_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("bloqueo");
        QTest::addColumn<QString>("texto");
        // A block is recognised in two ways: by the code efos_blocked, as here, or by "69-B" in
        // the message even with another code, as in the next row.
        QTest::newRow("efos_blocked")
            << QByteArray(R"({"error":{"codigo":"efos_blocked"},"mensaje":"RFC en 69-B"})") << true
            << "RFC en 69-B";
        QTest::newRow("mensaje 69-B")
            << QByteArray(R"({"error":{"codigo":"pac_error"},"mensaje":"Lista 69-B"})") << true
            << "Lista 69-B";
        // This answer brings no message, so the text shown comes from the client. It is a wait and
        // not a block, hence a notice and no dialog.
        QTest::newRow("en curso") << QByteArray(R"({"error":{"codigo":"idempotency_in_progress"}})") << false
                                  << QStringLiteral(
                                         u"Facturar: Timbrado en curso; espere e intente de nuevo");
    }
    void rechazoDelTimbrado() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, bloqueo);
        QFETCH(QString, texto);
        prepararVentaLista(clienteFiscal(5));
        backend_->responder("POST", "/ventas/10/facturar", 409, *json::parsear(cuerpo));
        Guion g;
        QStringList lineas;
        g.pulsar("revisionPreviaFactura", "timbrarCfdi");
        // The step is added only for the rows that open the dialog. In the other row it would stay
        // in the queue and terminado() would be false.
        if (bloqueo)
            g.cuando("bloqueoEfos", [&lineas](QWidget& w) {
                for (auto* l : w.findChildren<QLabel*>(QStringLiteral("lineaBloqueo")))
                    lineas << l->text();
                w.findChild<QPushButton*>(QStringLiteral("entendido"))->click();
            });
        auto& c = embebido();
        QVERIFY(!esperar(c.iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5))));
        QVERIFY(g.terminado());
        if (bloqueo) {
            // The server's message goes in the middle, between the sale it refers to and the
            // advice on what to do next.
            QCOMPARE(lineas,
                     (QStringList{
                         "Venta V-10", texto,
                         QStringLiteral(u"No se abrió el timbrado. Corrija el RFC o use otro cliente.")}));
        } else {
            QTRY_VERIFY(g.avisos.contains(texto));
        }
        // A rejection must release the busy flag just as a success does, or the screen would stay
        // locked.
        QVERIFY(!c.cargando.value());
    }

    // La revisión previa de la lista del SAT: el bloqueo, la advertencia que deja seguir y la
    // revisión que no se alcanza.
    void preChequeoEfos() {
        prepararVentaLista(clienteFiscal(5));
        // Six alerts of mixed kinds: texts, an object with its own "mensaje" and an empty one. The
        // empty one is dropped and the first three of the rest are shown, which gives a1, a2 and
        // a3 below the main message.
        backend_->responder("GET", "/ventas/10/facturar/check-efos", 200,
                            Json{{"tieneAdvertencia", true},
                                 {"mensaje", "RFC con aviso"},
                                 {"alertas", {"a1", Json{{"mensaje", "a2"}}, "", "a3", "a4", "a5"}}});
        Guion g;
        // A warning does not stop the flow, so the confirmation dialog still opens. Cancelling it
        // there ends the task as false without stamping.
        g.pulsar("revisionPreviaFactura", "cancelar");
        auto& c = embebido();
        QVERIFY(!esperar(c.iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5))));
        QVERIFY(g.terminado());
        QVERIFY(g.avisos.contains("Advertencia SAT: RFC con aviso\na1\na2\na3"));
        QVERIFY(timbrados().isEmpty());

        // The answer carries a block and a warning together, and the block has to win. There is no
        // "mensaje" either, so the dialog falls back on its own text.
        backend_->responder(
            "GET", "/ventas/10/facturar/check-efos", 200,
            Json{{"code", "efos_blocked"}, {"tieneAdvertencia", true}, {"rfcReceptor", "CBA090512KJ3"}});
        QStringList lineas;
        g.cuando("bloqueoEfos", [&lineas](QWidget& w) {
            for (auto* l : w.findChildren<QLabel*>(QStringLiteral("lineaBloqueo")))
                lineas << l->text();
            w.findChild<QPushButton*>(QStringLiteral("entendido"))->click();
        });
        QVERIFY(!esperar(c.iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5))));
        // Skips the first line, which names the sale, and checks the default text and the receiver
        // built from rfcReceptor.
        QCOMPARE(lineas.mid(1, 2),
                 (QStringList{"RFC en lista negra EFOS/EDOS (Art. 69-B). No se permite facturar.",
                              "Receptor: CBA090512KJ3"}));
        QVERIFY(!c.cargando.value());
    }

    void preChequeoSinRespuesta_data() {
        QTest::addColumn<bool>("conCola");
        QTest::newRow("con cola") << true;
        QTest::newRow("sin cola") << false;
    }
    // When the check against the list gets no answer, the outcome depends on the offline store.
    // With it the flow goes on to the confirmation dialog, without it the flow stops with a
    // timeout notice.
    void preChequeoSinRespuesta() {
        QFETCH(bool, conCola);
        prepararVentaLista(clienteFiscal(5));
        backend_->callar("GET", "/ventas/10/facturar/check-efos");
        if (conCola) {
            // The database has to be open before the repositories that work on it are registered.
            abrirBaseOffline();
            registrarRepositoriosOffline();
        }
        // La espera corta del cliente para no aguardar los 20 s de verdad.
        auto corto = std::make_shared<InterceptorFunciones>();
        corto->pedir = [](PeticionHttp& p) -> QCoro::Task<DecisionHttp> {
            // Shortens the wait for this route alone. The other requests keep their normal limit,
            // so a slow machine does not make them fail as well.
            if (p.ruta.endsWith(QStringLiteral("check-efos")))
                p.limiteRecepcion = std::chrono::milliseconds(150);
            co_return DecisionHttp::seguir();
        };
        buscar<ApiVentasService>().dio().agregarInterceptor(corto);
        Guion g;
        // With the store the dialog does open and the script cancels it, so both rows return
        // false. What tells them apart are the checks after the call.
        if (conCola) g.pulsar("revisionPreviaFactura", "cancelar");
        QVERIFY(!esperar(embebido().iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5))));
        if (conCola) {
            QVERIFY(g.terminado());
        } else {
            QVERIFY(g.vistos.isEmpty());
            // Compares the beginning, since the notice goes on with more text after naming the
            // timeout.
            QTRY_VERIFY(!g.avisos.isEmpty() && g.avisos.last().startsWith(QStringLiteral(
                                                   u"Facturar: La operación tardó demasiado (timeout).")));
        }
    }

    // A un cliente sin datos fiscales le falta corregir; elegir otro con datos fiscales vuelve
    // a empezar con él como receptor en todo lo que sigue.
    void faltantesCambiaAlClienteConDatos() {
        // Client 5 has a name and nothing else. The missing RFC is what allows the dialog to offer
        // another receiver.
        Json incompleto{{"idCliente", 5}, {"nombreCliente", "ANA"}};
        prepararVentaLista(incompleto);
        backend_->responder("GET", "/clientes/8", 200, clienteFiscal(8, QStringLiteral("Beto Fiscal")));
        // Client 8 is served twice: here in the list that the selector shows, and above on its own
        // route, which the flow reads after the choice.
        backend_->responder("GET", "/clientes", 200,
                            Json::array({clienteFiscal(8, QStringLiteral("Beto Fiscal"))}));
        backend_->responder("GET", "/ventas/10/facturar/preview-stamp", 200,
                            Json{{"stampBody", Json::object()}});
        backend_->responder("POST", "/ventas/10/facturar", 200, respuestaTimbrado());
        Guion g;
        QStringList faltantes;
        // The steps follow the path of the flow: what is missing, the client selector, and the
        // confirmation for the new receiver. The flow starts over after the choice, which is why
        // the confirmation comes last.
        g.cuando("faltantesFactura",
                 [&faltantes](QWidget& w) {
                     for (auto* l : w.findChildren<QLabel*>(QStringLiteral("textoFaltante")))
                         faltantes << l->text();
                     // Con RFC vacío se ofrecen los dos receptores.
                     QVERIFY(w.findChild<QPushButton*>(QStringLiteral("receptorPublico")));
                     w.findChild<QPushButton*>(QStringLiteral("receptorCatalogo"))->click();
                 })
            .cuando(
                "selectorCliente",
                [](QWidget& w) {
                    auto* lista = w.findChild<QListView*>(QStringLiteral("listaClientes"));
                    // The selector becomes visible before its clients arrive. Clicking earlier
                    // would find no row, so the action waits for the single expected one.
                    QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 1; }));
                    // Works out where the row is drawn and clicks inside it on the viewport, whose
                    // coordinates visualRect() uses. The offset of 20 keeps the click off the
                    // border.
                    const QRect r = lista->visualRect(lista->model()->index(0, 0));
                    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(20, 20));
                })
            .cuando("revisionPreviaFactura", [](QWidget& w) {
                // La previa también va con el receptor nuevo.
                w.findChild<QPushButton*>(QStringLiteral("previa"))->click();
                // Stamping is pressed right after the preview without waiting for its answer, so
                // both requests may be on their way together. That is why the count of previews is
                // retried further down.
                w.findChild<QPushButton*>(QStringLiteral("timbrarCfdi"))->click();
            });
        // Allows 15 seconds because the run goes through three dialogs and fetches two clients.
        QVERIFY(esperar(embebido().iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5)), 15000));
        QVERIFY(faltantes.contains("Cliente: falta RFC"));
        QCOMPARE(backend_->cuantas("GET", "/clientes/8"), 1);
        // Looks at the last check, since the one that matters is made after the change of
        // receiver. Client 8 has to appear here, in the preview and in the stamping body.
        QCOMPARE(backend_->peticiones("GET", "/ventas/10/facturar/check-efos")
                     .last()
                     .parametro("idClienteReceptor"),
                 QStringLiteral("8"));
        QTRY_COMPARE(backend_->cuantas("GET", "/ventas/10/facturar/preview-stamp"), 1);
        QCOMPARE(backend_->peticiones("GET", "/ventas/10/facturar/preview-stamp")
                     .first()
                     .parametro("idClienteReceptor"),
                 QStringLiteral("8"));
        QCOMPARE(timbrados().first().json()["idClienteReceptor"].get<int>(), 8);
    }

    // Crédito PPD: el cobro tras la factura con sus montos, la liquidación con su clave y el
    // complemento de pago de ese movimiento.
    void creditoPpdLiquidaYTimbraComplemento() {
        prepararVentaLista(clienteFiscal(5));
        backend_->responder("POST", "/ventas/10/facturar", 200, respuestaTimbrado());
        Json ticket{{"idVenta", kIdVenta},
                    {"folio", "V-10"},
                    {"totales", {{"total", 116.0}, {"saldoPendiente", 116.0}}}};
        // The ticket is read twice and the answers are used up in order: first with 116 owed,
        // before the collection, and then the one prepared below, settled and with its movements.
        backend_->responderUnaVez("GET", "/ventas/10/ticket", RespuestaFalsa::json(200, ticket));
        ticket["totales"]["saldoPendiente"] = 0.0;
        // Two movements so that the right one has to be picked: 899 is a plain payment and 900 the
        // settlement. The payment complement must be requested for 900.
        ticket["abonos"] = Json::array(
            {Json{{"idVentaAbono", 899}, {"tipoMovimiento", "ABONO"}, {"montoAbono", 1}},
             Json{{"idVentaAbono", 900}, {"tipoMovimiento", "LIQUIDACION"}, {"montoAbono", 116}}});
        backend_->responderUnaVez("GET", "/ventas/10/ticket", RespuestaFalsa::json(200, ticket));
        backend_->responder("POST", "/ventas/10/liquidar", 200, Json{{"idVenta", kIdVenta}});
        backend_->responder("POST", "/ventas/abonos/900/facturar-pago", 200, Json{{"uuidCfdiPago", "P-1"}});
        Guion g;
        QStringList montos;
        QString metodo;
        bool nota = false;
        // Four windows in order: confirm the invoice, offer to settle, confirm the settlement, and
        // choose the payment form for the complement.
        g.pulsar("revisionPreviaFactura", "timbrarCfdi")
            .cuando("liquidarTrasFactura",
                    [&](QWidget& w) {
                        // Collects the amounts of the rows that exist. Nothing had been paid, so
                        // the row of earlier payments is absent and two amounts are expected, both
                        // $116.
                        for (const char* n : {"renglonMontoFactura", "renglonYaAbonado", "renglonALiquidar"})
                            if (auto* r = w.findChild<QWidget*>(QString::fromLatin1(n)))
                                montos << r->findChild<QLabel*>(QStringLiteral("monto"))->text();
                        // The cast relies on the object name found by the script belonging to this
                        // dialog class, so the name must not be reused for another window.
                        metodo = static_cast<LiquidarTrasFacturaDialogo&>(w).metodoActual();
                        nota = w.findChild<QLabel*>(QStringLiteral("notaPue")) != nullptr;
                        w.findChild<QPushButton*>(QStringLiteral("liquidarAhora"))->click();
                    })
            .pulsar("appModalPantallaCompleta", "confirmar")
            .pulsar("dialogoFormaPagoComplemento", "formaPagoSat03");
        // The pending balance of 116 on a credit sale is what makes the invoice PPD and opens the
        // collection afterwards.
        QVERIFY(esperar(embebido().iniciarFacturacion(fila(QStringLiteral("CREDITO"), 5, 116)), 15000));
        QVERIFY(g.terminado());
        const Json timbre = timbrados().first().json();
        QCOMPARE(timbre["metodoPagoSat"].get<std::string>(), "PPD");
        // The row says "01", but a PPD invoice goes with "99" because the payment has not been
        // made yet. The real form travels later in the complement.
        QCOMPARE(timbre["formaPagoSat"].get<std::string>(), "99");
        QCOMPARE(montos, (QStringList{"$116", "$116"}));
        QCOMPARE(metodo, QStringLiteral("EFECTIVO"));
        QVERIFY(!nota);
        const PeticionRecibida liq = backend_->peticiones("POST", "/ventas/10/liquidar").first();
        // Made of the sale id and the time of the fixed clock. Unlike the stamping key it changes
        // from one collection to another.
        QCOMPARE(liq.cabecera("Idempotency-Key"), QStringLiteral("venta-liq-fact-10-1765000000000"));
        QCOMPARE(liq.json()["montoEfectivo"].get<double>(), 116.0);
        QCOMPARE(liq.json()["nota"].get<std::string>(), std::string("Liquidación tras CFDI A-15"));
        const PeticionRecibida p = backend_->peticiones("POST", "/ventas/abonos/900/facturar-pago").first();
        // This key uses the movement id, 900, and not the sale id, so the complements of two
        // payments of one sale do not collide.
        QCOMPARE(p.cabecera("Idempotency-Key"), QStringLiteral("venta-cfdi-p-900-1765000000000"));
        QCOMPARE(p.json(), (Json{{"formaPagoSat", "03"}}));
        QTRY_VERIFY(g.avisos.contains("CFDI P: UUID: P-1"));
        QVERIFY(g.avisos.contains(QStringLiteral(u"Cobro registrado: Venta V-10 liquidada ($116)")));
    }

    // La pantalla que la creó se cierra con la revisión abierta: el flujo termina sin tocar
    // el controlador ni mandar nada.
    void controladorCerradoDuranteLaRevision() {
        prepararVentaLista(clienteFiscal(5));
        auto& c = embebido();
        const VentaDocumentoResumen f = fila(QStringLiteral("CONTADO"), 5);
        // Shared with the coroutine, which can finish after this function has moved on. Empty
        // means still running, and that is told apart from a result of false.
        auto resultado = std::make_shared<std::optional<bool>>();
        // The cancellation comes out of the task as an exception. It is turned into false here so
        // that the wait below ends in both cases.
        lanzar([](QCoro::Task<bool> t, std::shared_ptr<std::optional<bool>> r) -> QCoro::Task<> {
            // Cerrar el controlador cancela su flujo (el "cancelado" del kit): termina sin timbrar.
            try {
                *r = co_await std::move(t);
            } catch (const TrabajoCanceladoPorCierre&) {
                *r = false;
            }
        }(c.iniciarFacturacion(f), resultado));
        QWidget* revision = nullptr;
        QVERIFY(hastaQue([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (w->isVisible() && w->objectName() == QStringLiteral("revisionPreviaFactura"))
                    revision = w;
            return revision != nullptr;
        }));
        // Removes the controller while its flow is waiting for the dialog. The window is still
        // there, and the next line presses its button with nobody left to attend to it.
        QVERIFY(Registro::instancia().quitar<HistorialVentasController>(QStringLiteral("crear-venta-factura"),
                                                                        true));
        revision->findChild<QPushButton*>(QStringLiteral("timbrarCfdi"))->click();
        QVERIFY(hastaQue([&] { return resultado->has_value(); }));
        // The result has to arrive, so the flow does not hang, and it has to be false, with no
        // stamping request sent by the late click.
        QVERIFY(!**resultado);
        QVERIFY(timbrados().isEmpty());
    }

    // The SAT form suggests the method just for PUE: 04 gives card and 03 transfer. A form without
    // an equivalent, such as 99, and any PPD invoice start with cash.
    void metodoInicialDelCobro_data() {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("esperado");
        // " pue " has blanks and lower case, so the method has to be normalised before it is
        // compared.
        QTest::newRow("PUE 04") << "04"
                                << " pue "
                                << "TARJETA";
        QTest::newRow("PUE 03") << "03"
                                << "PUE"
                                << "TRANSFERENCIA";
        QTest::newRow("PUE sin forma") << "99"
                                       << "PUE"
                                       << "EFECTIVO";
        // The same 04 that gave card above gives cash here, because in PPD the form of the invoice
        // says nothing about the later payment.
        QTest::newRow("PPD") << "04"
                             << "PPD"
                             << "EFECTIVO";
    }
    void metodoInicialDelCobro() {
        QFETCH(QString, forma);
        QFETCH(QString, metodo);
        QFETCH(QString, esperado);
        QCOMPARE(LiquidarTrasFacturaDialogo::metodoInicial(forma, metodo), esperado);
    }

    // El timbrado en una lista cargada: el renglón cambia antes de volver a pedir la lista.
    void timbradoActualizaYRecargaLaLista() {
        Json lista = Json::array({renglon(QStringLiteral("CONTADO"), 5)});
        QString estadoAlRecargar;
        HistorialVentasController* c = nullptr;
        // Notes, at the moment the list is requested, what the controller holds in its first row.
        // The pointer is null during the first load and the list can be empty, so both are checked
        // before reading.
        backend_->responderCon("GET", "/ventas", [&](const PeticionRecibida&) {
            if (c && !c->historial.value().isEmpty())
                estadoAlRecargar = c->historial.value().first().estadoFactura;
            // The server goes on sending the row without an invoice. The TIMBRADA noted on reload
            // can therefore come only from the controller having updated its own row first.
            return RespuestaFalsa::json(200, lista);
        });
        prepararVentaLista(clienteFiscal(5));
        backend_->responder("POST", "/ventas/10/facturar", 200, respuestaTimbrado());
        // Without the embedded option the controller loads its list by itself, so the test waits
        // for the row and for the busy flag before it goes on.
        c = &Registro::instancia().poner<HistorialVentasController>(
            std::make_unique<HistorialVentasController>());
        QVERIFY(hastaQue([&] { return c->historial.value().size() == 1 && !c->cargando.value(); }));
        // Kept as a base so that the check below counts the reloads caused by the stamping,
        // exactly one.
        const int cargas = backend_->cuantas("GET", "/ventas");
        Guion g;
        g.pulsar("revisionPreviaFactura", "timbrarCfdi");
        QVERIFY(esperar(c->iniciarFacturacion(c->historial.value().first())));
        QCOMPARE(backend_->cuantas("GET", "/ventas"), cargas + 1);
        QCOMPARE(estadoAlRecargar, QStringLiteral("TIMBRADA"));
    }

    // Tras timbrar, el ticket para el PDF sale del servidor: con la copia vieja en el equipo y
    // el servidor sin contestar no se saca esa copia; se ofrece reintentar y sale la nueva.
    void ticketTrasTimbrarSaleDelServidor() {
        if (!Registro::instancia().registrado<PdfTicketService>())
            Registro::instancia().crear<PdfTicketService>();
        abrirBaseOffline();
        registrarRepositoriosOffline();
        // The note tells the two versions apart in the finished PDF, where the text is searched
        // for at the end.
        const auto ticket = [](const char* nota, double total) {
            Json t = ventaCompleta();
            t["tipoDocumento"] = "VENTA";
            t["notas"] = nota;
            t["total"] = total;
            return t;
        };
        backend_->responder("GET", "/ventas/10/ticket", 200, ticket("COPIA VIEJA", 100.0));
        auto& api = buscar<ApiVentasService>();
        // This first read also leaves the copy on the device. Without it there would be nothing
        // old for the later steps to pick up by mistake.
        QCOMPARE(esperar(api.obtenerTicket(kIdVenta)).notas, QStringLiteral("COPIA VIEJA"));
        prepararVentaLista(clienteFiscal(5));
        backend_->responder("POST", "/ventas/10/facturar", 200, respuestaTimbrado());
        Guion g;
        g.pulsar("revisionPreviaFactura", "timbrarCfdi");
        QVERIFY(esperar(embebido().iniciarFacturacion(fila(QStringLiteral("CONTADO"), 5))));
        // After stamping, the sale is marked so that its ticket is read from the server, since the
        // copy on the device predates the invoice.
        QVERIFY(api.ticketSoloDelServidor(kIdVenta));

        // With the server out of reach, an ordinary read could be served from the copy. For this
        // sale it must end in a question to the user instead.
        backend_->cortar("GET", "/ventas/10/ticket");
        VentaDocumentoResumen timbrada =
            fila(QStringLiteral("CONTADO"), 5)
                .conEstadoFactura(QStringLiteral("TIMBRADA"), QStringLiteral("UUID-1"), QStringLiteral("A"),
                                  15);
        auto& c = embebido();
        // The task is kept and not awaited yet, because it stops at the question. Waiting for it
        // here would leave nobody to press the button.
        auto pdf = c.crearPdfYAbrir(timbrada);
        QWidget* pregunta = nullptr;
        QVERIFY(hastaQue([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (w->isVisible() && w->objectName() == QStringLiteral("appModalPantallaCompleta"))
                    pregunta = w;
            return pregunta != nullptr;
        }));
        auto* mensaje = pregunta->findChild<TextoLineas*>(QStringLiteral("mensaje"));
        QVERIFY(mensaje && mensaje->texto().contains(QStringLiteral("se acaba de timbrar")));
        // While the question is open no PDF may have been opened, which proves that the old copy
        // was not used in the meantime.
        QVERIFY(archivos_->abiertos.isEmpty());
        // The route has to answer again before the retry button is pressed, because the retry asks
        // for the ticket at once.
        backend_->responder("GET", "/ventas/10/ticket", 200, ticket("COPIA NUEVA", 116.0));
        pregunta->findChild<QPushButton*>(QStringLiteral("confirmar"))->click();
        esperar(std::move(pdf), 30000);
        QVERIFY(hastaQue([&] { return archivos_->abiertos.size() == 1; }, 20000));
        QProcess pdftotext;
        // The final "-" makes pdftotext write to its standard output, from where the text is read.
        // The tool has to be installed for this test to run.
        pruebas::iniciarHerramienta(pdftotext, QStringLiteral("pdftotext"),
                                    {archivos_->abiertos.first(), QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(20000));
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(texto.contains(QStringLiteral("COPIA NUEVA")), qPrintable(texto.left(600)));
        // Leída la nueva (que queda como copia del equipo), las lecturas vuelven a ser las de siempre.
        QVERIFY(!api.ticketSoloDelServidor(kIdVenta));
    }

    // Two questions for each row: whether the receiver can be changed when confirming and whether
    // it can be changed when data is missing. A cash sale with the generic RFC or none answers yes
    // to both; a client with its own RFC and a credit sale answer no.
    void receptorCambiable_data() {
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<bool>("revision");
        QTest::addColumn<bool>("faltantes");
        QTest::newRow("publico general") << "CONTADO"
                                         << " xaxx010101000 " << true << true;
        QTest::newRow("rfc propio") << "CONTADO"
                                    << "CBA090512KJ3" << false << false;
        QTest::newRow("sin rfc") << "CONTADO"
                                 << "" << true << true;
        QTest::newRow("credito") << "CREDITO"
                                 << "" << false << false;
    }
    void receptorCambiable() {
        QFETCH(QString, formaPago);
        QFETCH(QString, rfc);
        QFETCH(bool, revision);
        QFETCH(bool, faltantes);
        Cliente c;
        c.rfcCliente = rfc;
        ResultadoValidacionFactura v;
        v.faltantes = {QStringLiteral("Cliente: falta RFC")};
        const VentaDocumentoResumen f = fila(formaPago, 5);
        // The RFC goes in as it was typed, with blanks and lower case, so this function has to
        // normalise it. The next one is handed the RFC already trimmed and in capitals.
        QCOMPARE(VentaTimbradoService::receptorCambiableAlTimbrar(f, c), revision);
        QCOMPARE(VentaTimbradoService::puedeCambiarClienteParaFacturar(f, v, rfc.trimmed().toUpper()),
                 faltantes);
        // The missing data now belongs to the company. Changing the client would not solve it, so
        // the answer is no in every row, even with an empty RFC.
        v.faltantes = {QStringLiteral("Facturación: falta serie de factura")};
        QVERIFY(!VentaTimbradoService::puedeCambiarClienteParaFacturar(f, v, QString()));
    }

    void lecturaDelPreChequeo() {
        // Input with the wrong shapes that must not fail: a severity with blanks still counts as a
        // warning, and a text where a list was expected gives no alerts.
        const auto r = ResultadoPreChequeoEfos::fromJson(
            Json{{"severidad", " Advertencia "},
                 {"alertas", "no es lista"},
                 {"oficios", {{"500-05", " Oficio A "}, {"vacio", " "}, {"nulo", nullptr}, {"n", 7}}}});
        QVERIFY(!r.bloqueado);
        QVERIFY(r.tieneAdvertencia);
        QVERIFY(r.alertas.isEmpty());
        // Of the four entries two remain. " Oficio A " is trimmed, the blank and the null are
        // dropped, and the number 7 becomes text.
        QCOMPARE(r.oficios, (QList<QPair<QString, QString>>{{"500-05", "Oficio A"}, {"n", "7"}}));
        // An empty answer is read as nothing to report, which is what prepararVentaLista() relies
        // on.
        const auto vacio = ResultadoPreChequeoEfos::fromJson(Json::object());
        QVERIFY(!vacio.bloqueado && !vacio.tieneAdvertencia);
    }

    // --- Archivos del CFDI ---

    void xmlVacioNoSigue() {
        VentaDocumentoResumen f = fila();
        f = f.conEstadoFactura(QStringLiteral("TIMBRADA"), QStringLiteral("U-1"));
        // The answer is a 200 with two blanks, so the status does not reveal the problem; the
        // content has to be trimmed and checked.
        backend_->responderTexto("GET", "/ventas/10/factura/xml", 200, QStringLiteral("  "));
        Guion g;
        esperar(embebido().abrirPdfFacturaCfdi(f));
        QTRY_VERIFY2(g.avisos.contains(QStringLiteral(u"Factura: El XML está vacío; no se puede continuar")),
                     qPrintable(g.avisos.join(u'|')));
        QVERIFY(archivos_->abiertos.isEmpty());
    }

    // Un XML dañado no se abre como si estuviera entero: el aviso dice qué tiene.
    void xmlDanadoNoSeAbre() {
        VentaDocumentoResumen f = fila().conEstadoFactura(QStringLiteral("TIMBRADA"), QStringLiteral("U-1"));
        // Puts a "<" inside an attribute value, which XML does not allow. The rest of the document
        // stays intact, so a reader that stops halfway without saying so could show an invoice
        // with parts missing.
        const QString danado =
            QString::fromUtf8(xmlCompletoCfdi)
                .replace(QStringLiteral("Descripcion=\"Vacío\""), QStringLiteral("Descripcion=\"<Vacío\""));
        backend_->responderTexto("GET", "/ventas/10/factura/xml", 200, danado, "application/xml");
        Guion g;
        esperar(embebido().abrirPdfFacturaCfdi(f), 30000);
        // Searches for part of the message because the notice goes on with the detail of the
        // damage.
        QTRY_VERIFY2(std::any_of(g.avisos.begin(), g.avisos.end(),
                                 [](const QString& a) {
                                     return a.contains(QStringLiteral(u"El XML de la factura está dañado"));
                                 }),
                     qPrintable(g.avisos.join(u'|')));
        QVERIFY(archivos_->abiertos.isEmpty());
    }

    void abreElPdfDeLaFactura() {
        VentaDocumentoResumen f = fila();
        // The invoice is cancelled and its PDF still has to open. The series holds a slash, which
        // would act as a folder separator in a file name, so it becomes "_" and the result is
        // "A_B-15".
        f = f.conEstadoFactura(QStringLiteral("CANCELADA"), QStringLiteral("U-1"), QStringLiteral("A/B"), 15);
        QCOMPARE(HistorialVentasController::slugArchivoCfdi(f), QStringLiteral("A_B-15"));
        backend_->responderTexto("GET", "/ventas/10/factura/xml", 200, QString::fromUtf8(xmlCompletoCfdi),
                                 "application/xml");
        auto& c = embebido();
        esperar(c.abrirPdfFacturaCfdi(f), 30000);
        QVERIFY(!c.cargando.value());
        QCOMPARE(archivos_->abiertos.size(), 1);
        QVERIFY(archivos_->abiertos.first().endsWith(QStringLiteral("/factura_A_B-15.pdf")));
        QProcess pdftotext;
        // Converts the PDF to text to make sure that it has real content with the UUID in it, and
        // not just that a file was produced.
        pruebas::iniciarHerramienta(pdftotext, QStringLiteral("pdftotext"),
                                    {archivos_->abiertos.first(), QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(20000));
        const QString texto = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(texto.contains(QStringLiteral("U-1")), qPrintable(texto.left(400)));

        // Sin serie-folio ni UUID, el id.
        QCOMPARE(HistorialVentasController::slugArchivoCfdi(fila()), QStringLiteral("10"));
    }

    void correoSinPdfAdjunto_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QString>("aviso");
        // The mail was sent but the list of attachments has no PDF, and the user has to be told
        // so.
        QTest::newRow("solo xml") << QByteArray(
                                         R"({"emailFactura":{"enviado":true,"adjuntos":["factura.xml"]}})")
                                  << "Correo CFDI: No se adjuntó el PDF. Adjuntos: factura.xml";
        // "F.PDF" counts as a PDF in spite of the capitals. The job id goes at the end in
        // brackets.
        QTest::newRow("con pdf")
            << QByteArray(
                   R"({"emailFactura":{"enviado":true,"jobId":"j7","adjuntos":["factura.xml","F.PDF"]}})")
            << QStringLiteral(u"Correo CFDI: Correo encolado · Adjuntos: factura.xml, F.PDF (j7)");
        // When the server gives a reason for leaving the PDF out, that reason is the whole
        // message.
        QTest::newRow("motivo")
            << QByteArray(R"({"emailFactura":{"enviado":false,"pdfOmitidoMotivo":"Muy grande"}})")
            << "Correo CFDI: Muy grande";
    }
    void correoSinPdfAdjunto() {
        QFETCH(QByteArray, respuesta);
        QFETCH(QString, aviso);
        VentaDocumentoResumen f = fila().conEstadoFactura(QStringLiteral("TIMBRADA"), QStringLiteral("U-1"));
        backend_->responderTexto("GET", "/ventas/10/factura/xml", 200, QString::fromUtf8(xmlCompletoCfdi),
                                 "application/xml");
        backend_->responder("POST", "/ventas/10/factura/enviar-email", 200, *json::parsear(respuesta));
        Guion g;
        auto& c = embebido();
        esperar(c.enviarFacturaPorCorreo(f), 30000);
        QTRY_VERIFY2(g.avisos.contains(aviso), qPrintable(g.avisos.join('|')));
        // The last request is the mail itself. Its body must carry a PDF made here from the XML,
        // and the decoded data has to begin with the mark of that format.
        const QByteArray pdf = QByteArray::fromBase64(
            QByteArray::fromStdString(backend_->ultima().json()["pdfBase64"].get<std::string>()));
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(!c.cargando.value());
    }

    void estadoDeLaFactura() {
        backend_->responder(
            "GET", "/ventas/10/factura", 200,
            Json{{"estadoFactura", "ERROR"}, {"codigoErrorFactura", " CFDI40147 "}, {"nota", " revisar "}});
        Guion g;
        QStringList lineas;
        bool ocupadoAbierto = false;
        auto& c = embebido();
        g.cuando("estadoFactura", [&](QWidget& w) {
            // Read while the dialog is open: the controller stays busy until the user closes it,
            // and the check after the call makes sure that it is released.
            ocupadoAbierto = c.cargando.value();
            for (auto* l : w.findChildren<QLabel*>(QStringLiteral("lineaEstado")))
                lineas << l->text();
            w.findChild<QPushButton*>(QStringLiteral("cerrar"))->click();
        });
        VentaDocumentoResumen f = fila();
        // Series and folio are set but no UUID, as in an attempt that failed, so the second line
        // has to say that it is not stamped yet.
        f.serieFactura = QStringLiteral("A");
        f.folioCfdi = 15;
        esperar(c.consultarEstadoFactura(f));
        QVERIFY(ocupadoAbierto);
        QVERIFY(!c.cargando.value());
        // Five lines: invoice, UUID, state, error code and note. The code and the note arrive with
        // blanks around them and are shown trimmed.
        QCOMPARE(lineas.size(), 5);
        QCOMPARE(lineas[0], QStringLiteral("Factura A-15"));
        QCOMPARE(lineas[1], QStringLiteral(u"UUID: (sin UUID — aún no timbrada)"));
        QVERIFY(lineas[2].startsWith(QStringLiteral("Estado: ")));
        QCOMPARE(lineas.mid(3), (QStringList{QStringLiteral(u"Código: CFDI40147"), "revisar"}));
    }

    void dosPreviasSeguidasUnaPeticion() {
        RespuestaFalsa r = RespuestaFalsa::json(200, Json{{"advertencias", Json::array()}});
        // The delay of 300 ms keeps the first preview pending while the second one is asked for.
        backend_->responder("GET", "/ventas/10/facturar/preview-stamp", r.conRetraso(300));
        auto& c = embebido();
        // Both tasks begin when they are called and not when they are awaited, so the second finds
        // the first in progress. Both have to finish although a single request is made.
        auto primera = c.previaFactura(fila());
        auto segunda = c.previaFactura(fila());
        esperar(std::move(segunda));
        esperar(std::move(primera));
        QCOMPARE(backend_->cuantas("GET", "/ventas/10/facturar/preview-stamp"), 1);
        QCOMPARE(backend_->ultima().parametro("formaPagoSat"), QStringLiteral("01"));
        // The mark has to be cleared at the end, or later previews would be taken for repeated
        // ones and never be sent.
        QVERIFY(!c.previaEnCurso());
    }
};

NUVRA_PRUEBA(PruebaTimbradoHistorial)
#include "prueba_timbrado_historial.moc"
