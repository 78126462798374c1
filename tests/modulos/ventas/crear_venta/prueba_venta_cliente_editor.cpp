/*
 * Exercises the quick customer form, the application of a customer to the sale editor and the
 * payment dialogs, using real widgets against a fake backend. A case first registers the backend
 * replies it needs, then starts the task of a dialog or of the controller and keeps it unawaited
 * while it finds the visible window, fills it and clicks. Only then does it wait for the task and
 * compare the result, the requests received and the editor state. The controller, the window and
 * the backend are rebuilt around every case, so nothing set in one should reach the next.
 */
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/campo_telefono_con_pais.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/crear_venta/aviso_lista_sat_dialogo.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/crear_venta/pregunta_cobro_venta_dialogo.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "montaje_editor.h"
#include "services/api_cliente_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Finds the field by object name anywhere below the given widget; the payment dialogs use it too.
// An unknown name gives null, and callers use the result directly.
QLineEdit* campoAlta(QWidget* raiz, const char* nombre) {
    return raiz->findChild<QLineEdit*>(QString::fromLatin1(nombre));
}

// The same JSON serves as the server reply and as the source of the local Cliente, so both sides
// agree on credit and debt. The phone carries 13 digits so that a case can check that the editor
// keeps the last ten.
Json clienteServidor(qint64 id, double credito, double deuda, const std::string& rfc = "") {
    return Json{{"idCliente", id},         {"nombreCliente", "JUAN"}, {"aliasCliente", "JUANITO"},
                {"creditoCliente", credito}, {"deudaCliente", deuda}, {"rfcCliente", rfc},
                {"telefonoCliente", "5215512345678"}};
}

} // namespace

// QObject has to stay the first base class, because moc requires it when there is multiple
// inheritance.
class PruebaVentaClienteEditor : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    // Owned here, unlike c_, which only points at the editor that crearEditor() returns by
    // reference.
    std::unique_ptr<QMainWindow> ventana_;

    // Llena el alta rápida abierta y toca "Guardar".
    static void llenarAlta(QWidget* pagina, const QString& alias, const QString& titulo, const QString& nombre,
                           const QString& credito, const QString& rfc, const QString& telefono = {}) {
        campoAlta(pagina, "aliasAltaCliente")->setText(alias);
        auto* t = pagina->findChild<QComboBox*>(QStringLiteral("tituloAltaCliente"));
        // The title is matched by item data, not by visible text. A title with no match gives
        // index -1, which leaves the combo without a selection.
        t->setCurrentIndex(t->findData(titulo));
        campoAlta(pagina, "nombreAltaCliente")->setText(nombre);
        campoAlta(pagina, "creditoAltaCliente")->setText(credito);
        campoAlta(pagina, "rfcAltaCliente")->setText(rfc);
        // Written even when the argument is omitted, so the number ends up empty instead of
        // keeping earlier text.
        pagina->findChild<CampoTelefonoConPais*>()->campoNumero()->setText(telefono);
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("guardarAltaCliente")), Qt::LeftButton);
    }
    // Polls until a modal page is visible, since it may appear only after events have run. On
    // timeout the test is marked as failed and null comes back.
    static PaginaModal* pagina() {
        PaginaModal* p = nullptr;
        // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in
        // one that returns a pointer. The lambda absorbs that return.
        [&] { QTRY_VERIFY((p = visibleDeTipo<PaginaModal>())); }();
        return p;
    }
    static AvisoListaSatDialogo* aviso() {
        AvisoListaSatDialogo* a = nullptr;
        // Same lambda as in pagina(), for the same reason.
        [&] { QTRY_VERIFY((a = visibleDeTipo<AvisoListaSatDialogo>())); }();
        return a;
    }
    static QString tituloDe(AvisoListaSatDialogo* a) {
        return a->findChild<QLabel*>(QStringLiteral("tituloAvisoListaSat"))->text();
    }
    static QString mensajeDe(AvisoListaSatDialogo* a) {
        return a->findChild<QLabel*>(QStringLiteral("mensajeAvisoListaSat"))->text();
    }
    static void entendido(AvisoListaSatDialogo* a) {
        QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("entendidoAvisoListaSat")), Qt::LeftButton);
    }

private Q_SLOTS:
    // Qt Test runs this before each case and each data row. The services are registered before the
    // editor is created, and the controller is kept only as a pointer.
    void init() {
        montarBase();
        servicio<ApiClienteService>();
        registrarServiciosEditor();
        c_ = &crearEditor();
        ventana_ = abrirVentanaPrueba();
    }
    // Runs even when a check has failed, which is why the restoring is done here and not at the
    // end of a case. Dialogs go before the window because some are created as its children.
    void cleanup() {
        c_ = nullptr;
        borrarDialogosPrueba();
        ventana_.reset();
        desmontarBackend();
        // These lookups are static and would outlive the case that set them, so empty functions
        // replace them.
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    // --- Alta rápida ---

    void altaEnElServidorConSuCuerpo() {
        // Echoes the received body with id 50 added, so the reply always agrees with what the form
        // sent.
        backend_->responderCon("POST", "/clientes", [](const PeticionRecibida& p) {
            Json r = p.json();
            r["idCliente"] = 50;
            return RespuestaFalsa::json(200, r);
        });
        auto tarea = VentaAltaClienteDialogo::mostrar();
        // The alias is empty on purpose: a name alone is enough to save.
        llenarAlta(pagina(), QString(), QStringLiteral("Ing."), QStringLiteral(" juan pérez "),
                   QStringLiteral("1,500"), QStringLiteral("XAXX010101000"), QStringLiteral("5512345678"));
        const auto creado = esperar(std::move(tarea));
        QVERIFY(creado);
        QCOMPARE(creado->idCliente, std::optional<qint64>(50));
        const Json cuerpo = backend_->ultima().json();
        // QStringList equality counts order as well as content, so an added, dropped or moved
        // field fails here.
        QCOMPARE(clavesDe(cuerpo),
                 (QStringList{"nombreCliente", "aliasCliente", "nombreFacturacion", "direccionCliente",
                              "telefonoCliente", "notasActivasCliente", "eliminadoCliente", "deudaCliente",
                              "creditoCliente", "rfcCliente", "regimenFiscalCliente", "codigoPostalFiscal",
                              "usoCfdiCliente", "emailCliente", "enviarFacturaEmail", "enviarCotizacionEmail",
                              "enviarVentaEmail"}));
        // The title is put in front, the outer spaces go and the text is upper-cased: "Ing." and "
        // juan pérez " become "ING. JUAN PÉREZ".
        QCOMPARE(json::leerTexto(cuerpo, "nombreCliente"), QStringLiteral(u"ING. JUAN PÉREZ"));
        QCOMPARE(json::leerTexto(cuerpo, "aliasCliente"), QString());
        // The comma is read as a thousands separator: "1,500" is sent as the number 1500.
        QCOMPARE(cuerpo["creditoCliente"].get<double>(), 1500.0);
        QCOMPARE(json::leerTexto(cuerpo, "telefonoCliente"), QStringLiteral("5512345678"));
        // Neither this value nor the next one was entered by llenarAlta; the form supplies both.
        QCOMPARE(json::leerTexto(cuerpo, "regimenFiscalCliente"), QStringLiteral("616"));
        QCOMPARE(json::leerTexto(cuerpo, "usoCfdiCliente"), QStringLiteral("S01"));
        for (const char* bandera : {"enviarFacturaEmail", "enviarCotizacionEmail", "enviarVentaEmail"})
            QCOMPARE(json::leerTexto(cuerpo, bandera), QStringLiteral("N"));
    }

    void altaRechazaDatosMalos_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("mensaje");
        // Eleven characters, one short of the minimum. The phone is empty in this row and is not
        // what gets reported.
        QTest::newRow("RFC de 11") << "ANA" << "0" << "ABC12345678" << ""
                                   << QStringLiteral("RFC inválido (12 o 13 caracteres SAT)");
        // A single space counts as an empty alias, and the case always leaves the name empty.
        QTest::newRow("sin alias ni nombre") << " " << "0" << "" << "" << "Captura al menos el alias del cliente";
        QTest::newRow("crédito negativo") << "ANA" << "-5" << "" << ""
                                          << QStringLiteral("El crédito inicial debe ser un número válido");
        // An empty credit is an error, not a zero; it gets the same message as a negative one.
        QTest::newRow("crédito vacío") << "ANA" << "" << "" << ""
                                       << QStringLiteral("El crédito inicial debe ser un número válido");
        QTest::newRow("teléfono de 9") << "ANA" << "0" << "" << "551234567"
                                       << QStringLiteral("El teléfono debe tener 10 dígitos");
    }
    void altaRechazaDatosMalos() {
        QFETCH(QString, alias);
        QFETCH(QString, credito);
        QFETCH(QString, rfc);
        QFETCH(QString, telefono);
        QFETCH(QString, mensaje);
        auto tarea = VentaAltaClienteDialogo::mostrar();
        auto* p = pagina();
        llenarAlta(p, alias, QString(), QString(), credito, rfc, telefono);
        // Retried because the banner may show after the click has returned.
        QTRY_COMPARE(textoBannerEditor(), mensaje);
        // A rejected form stays open, so the data can be corrected, and nothing is sent to the
        // server.
        QVERIFY(p->isVisible());
        QCOMPARE(backend_->cuantas("POST", "/clientes"), 0);
        // The task is still waiting on the open page. Cancelling ends it, with an empty result.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("cancelarAltaCliente")), Qt::LeftButton);
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Without a connection the customer is stored locally under a negative id, which cannot be
    // confused with the positive ids used for server customers here.
    void altaSinRedConIdTemporal() {
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 7; });
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        // Has to follow registrarConectividadFalsa(), since the switch is made on the registered
        // service.
        buscar<ConnectivityService>().online = false;
        auto tarea = VentaAltaClienteDialogo::mostrar(nullptr, QStringLiteral(" taller sur "));
        auto* p = pagina();
        // The suggested text arrives already trimmed and upper-cased in the alias field.
        QCOMPARE(campoAlta(p, "aliasAltaCliente")->text(), QStringLiteral("TALLER SUR"));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("guardarAltaCliente")), Qt::LeftButton);
        const auto creado = esperar(std::move(tarea));
        QVERIFY(creado && creado->idCliente && *creado->idCliente < 0);
        QCOMPARE(creado->severidadListaSat, QStringLiteral("limpio"));
        QCOMPARE(backend_->cuantas("POST", "/clientes"), 0);
        // Exactly one local row, together with zero POST requests: the signup was kept and not
        // sent.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM cliente_cache")).toInt(), 1);
    }

    // --- Cliente en el editor ---

    void advertenciaMuestraDosAvisos() {
        backend_->responder("GET", "/clientes/8", 200, clienteServidor(8, 0, 0, "ABC010101AB1"));
        backend_->responder("POST", "/clientes/check-rfc", 200,
                            Json{{"chequeo", {{"severidad", "advertencia"}, {"mensaje", "Revise 69-B"}}}});
        Cliente elegido = Cliente::fromJson(clienteServidor(8, 0, 0, "ABC010101AB1"));
        auto tarea = c_->aplicarClienteSeleccionado(elegido);
        auto* primero = aviso();
        QCOMPARE(tituloDe(primero), QStringLiteral("Aviso SAT 69-B"));
        QCOMPARE(mensajeDe(primero), QStringLiteral("Revise 69-B"));
        entendido(primero);
        // Waits until the first notice is hidden or another one has taken its place; otherwise the
        // next search could find the same dialog again.
        QTRY_VERIFY(!primero->isVisible() || visibleDeTipo<AvisoListaSatDialogo>() != primero);
        AvisoListaSatDialogo* segundo = nullptr;
        QTRY_VERIFY((segundo = visibleDeTipo<AvisoListaSatDialogo>()) && segundo != primero);
        QCOMPARE(tituloDe(segundo), QStringLiteral("Aviso SAT 69-B"));
        // This text differs from the "Revise 69-B" sent by the server, which is how the two
        // notices are told apart.
        QCOMPARE(mensajeDe(segundo), QStringLiteral(u"Advertencia SAT (Art. 69). Revise el RFC antes de operar."));
        entendido(segundo);
        esperar(std::move(tarea));
        QCOMPARE(c_->clienteSeleccionado->severidadListaSat, QStringLiteral("advertencia"));
        // The alias is preferred to the name: JUANITO, not JUAN.
        QCOMPARE(c_->nombreClienteController().texto(), QStringLiteral("JUANITO"));
        // The leading 521 is dropped: 5215512345678 becomes 5512345678.
        QCOMPARE(c_->telefonoClienteController().texto(), QStringLiteral("5512345678"));
    }

    void deudaMayorQueElLimite() {
        backend_->responder("GET", "/clientes/9", 200, clienteServidor(9, 200, 250));
        esperar(c_->aplicarClienteSeleccionado(Cliente::fromJson(clienteServidor(9, 200, 250))));
        QCOMPARE(c_->limiteCredito.value(), 200.0);
        // 200 of limit minus 250 of debt would be -50; the available credit stops at 0.
        QCOMPARE(c_->creditoDisponible.value(), 0.0);
        // The options depend on having a limit, not on having credit left, so they show with 0
        // available.
        QVERIFY(c_->muestraOpcionesCredito());
        c_->cambiarFormaPago(FormaPagoVenta::credito);
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::credito);
        c_->lineasService().asignarLineas({lineaEditor(1, QStringLiteral("FOCO"), 10, 1)});
        // Choosing credit was accepted above; the shortage shows once there is a line, here priced
        // at 10 against 0 available.
        QVERIFY(c_->creditoInsuficiente());
        // El público en general vuelve a contado.
        c_->aplicarPublicoGeneral();
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::contado);
        QCOMPARE(c_->nombreClienteParaDocumento(), CrearVentaController::publicoGeneral);
        QVERIFY(!c_->muestraOpcionesCredito());
    }

    void respuestaLentaDeOtroClienteSeDescarta() {
        // The first customer answers 300 ms late, so its reply arrives after the second one has
        // been applied.
        backend_->responder("GET", "/clientes/10",
                            RespuestaFalsa::json(200, clienteServidor(10, 900, 0)).conRetraso(300));
        backend_->responder("GET", "/clientes/11", 200, clienteServidor(11, 0, 0));
        // Both selections are started before either is awaited, so that they overlap.
        auto lenta = c_->aplicarClienteSeleccionado(Cliente::fromJson(clienteServidor(10, 900, 0)));
        auto rapida = c_->aplicarClienteSeleccionado(Cliente::fromJson(clienteServidor(11, 0, 0)));
        esperar(std::move(rapida));
        // The slow one is awaited too, so its late reply has been handled before the checks. If it
        // were applied, the limit would be 900 instead of 0.
        esperar(std::move(lenta));
        QCOMPARE(c_->idClienteController().texto(), QStringLiteral("11"));
        QCOMPARE(c_->clienteSeleccionado->idCliente, std::optional<qint64>(11));
        QCOMPARE(c_->limiteCredito.value(), 0.0);
        QVERIFY(!c_->muestraOpcionesCredito());
    }

    void clienteSinIdSeRechaza() {
        // A default Cliente has no id. It is reported in the banner and the selection stays empty.
        esperar(c_->aplicarClienteSeleccionado(Cliente{}));
        QCOMPARE(textoBannerEditor(), QStringLiteral("No se pudo obtener el id del cliente"));
        QVERIFY(!c_->clienteSeleccionado);
    }

    // La regla de listas del SAT ante una acción: el aviso (si lo hay) se espera y el
    // bloqueo detiene la acción.
    void clientePermiteAccion_data() {
        QTest::addColumn<bool>("conCliente");
        QTest::addColumn<QString>("severidad");
        QTest::addColumn<bool>("credito");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("permite");
        QTest::newRow("sin cliente") << false << "" << true << "" << true;
        QTest::newRow("limpio a crédito") << true << "limpio" << true << "" << true;
        // The spaces and capitals check that the severity is normalized before it is compared.
        QTest::newRow("bloquea a crédito") << true << " BLOQUEA " << true << "RFC en lista SAT" << false;
        // The same severity only warns in a cash sale; it is the credit sale that gets refused.
        QTest::newRow("bloquea de contado") << true << "bloquea" << false << "Aviso SAT 69-B" << true;
        QTest::newRow("advertencia a crédito") << true << "advertencia" << true << "Aviso SAT 69-B" << true;
    }
    void clientePermiteAccion() {
        QFETCH(bool, conCliente);
        QFETCH(QString, severidad);
        QFETCH(bool, credito);
        QFETCH(QString, titulo);
        QFETCH(bool, permite);
        if (conCliente) {
            Cliente c = Cliente::fromJson(clienteServidor(8, 0, 0));
            // Set directly on the selected customer, without aplicarClienteSeleccionado(), so the
            // rule is tested without requests or earlier notices.
            c.severidadListaSat = severidad;
            c_->clienteSeleccionado = c;
        }
        auto tarea = c_->clientePermiteAccion(credito ? AccionListaSat::ventaCredito : AccionListaSat::ventaContado);
        // An empty title means that no notice is expected. The others must be acknowledged, even
        // the blocking one, before the task can give its answer.
        if (!titulo.isEmpty()) {
            auto* a = aviso();
            QCOMPARE(tituloDe(a), titulo);
            entendido(a);
        }
        QCOMPARE(esperar(std::move(tarea)), permite);
    }

    // --- Forma de pago ---

    void terminacionDeTresCifras() {
        auto tarea = FormaPagoVentaDialogo::mostrar({.claveInicial = QStringLiteral("04")});
        auto* p = pagina();
        QVERIFY(p->findChild<QRadioButton*>(QStringLiteral("opcionPago_04"))->isChecked());
        // The terminal option is absent unless permitirTerminalMp is requested, as
        // referenciaCortadaA40 does.
        QVERIFY(!p->findChild<QRadioButton*>(QStringLiteral("opcionPago_MP")));
        campoAlta(p, "terminacionTarjeta")->setText(QStringLiteral("123"));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("continuarFormaPago")), Qt::LeftButton);
        QVERIFY(p->isVisible());
        auto* campo = campoAlta(p, "terminacionTarjeta");
        AppTextfieldRedondeado* envoltura = nullptr;
        // The error state belongs to the wrapper, not to the inner QLineEdit, so the search climbs
        // through the parents until it finds one of that type.
        for (QWidget* w = campo; w && !envoltura; w = w->parentWidget())
            envoltura = qobject_cast<AppTextfieldRedondeado*>(w);
        QVERIFY(envoltura && envoltura->enError());
        QVERIFY(p->findChild<QLabel*>(QStringLiteral("terminacionTarjetaAyuda"))->text().contains(
            QStringLiteral(u"Indica los 4 dígitos de la terminación del voucher")));
        // Cambiar a efectivo quita el error y devuelve 01 sin datos.
        p->findChild<QRadioButton*>(QStringLiteral("opcionPago_01"))->click();
        QVERIFY(!envoltura->enError());
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("continuarFormaPago")), Qt::LeftButton);
        const auto r = esperar(std::move(tarea));
        // The "123" typed for the card does not leak into the cash result: both middle fields come
        // back empty.
        QCOMPARE(r, std::optional<FormaPagoCobroVenta>(
                        FormaPagoCobroVenta{QStringLiteral("01"), {}, {}, QStringLiteral("EFECTIVO"), false}));
    }

    // Enter, como en una caja: la forma de pago abre en la opción marcada y Enter continúa; la
    // pregunta de contado o crédito abre en su botón de confirmar y Enter la confirma.
    void formaDePagoConEnter() {
        auto tarea = FormaPagoVentaDialogo::mostrar({.claveInicial = QStringLiteral("01")});
        auto* p = pagina();
        auto* efectivo = p->findChild<QRadioButton*>(QStringLiteral("opcionPago_01"));
        // Focus may arrive after the page is shown, so it is awaited before the key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(efectivo));
        QTest::keyClick(efectivo, Qt::Key_Return);
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->formaPagoSat, QStringLiteral("01"));
    }
    void preguntaDeCobroConEnter_data() {
        QTest::addColumn<bool>("credito");
        QTest::newRow("contado") << false;
        QTest::newRow("crédito") << true;
    }
    void preguntaDeCobroConEnter() {
        QFETCH(bool, credito);
        auto* d = new PreguntaCobroVentaDialogo(ventana_.get(), PreguntaCobroVentaDialogo::tipoPago(credito));
        auto tarea = DialogoKit::abrirYEsperar(d);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("confirmarPreguntaCobro"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The dialog result travels as std::any; any_cast throws if it does not hold exactly a
        // bool.
        const std::any r = esperar(std::move(tarea));
        QCOMPARE(std::any_cast<bool>(r), true);
    }

    void referenciaCortadaA40() {
        auto tarea = FormaPagoVentaDialogo::mostrar(
            {.claveInicial = QStringLiteral("03"), .permitirTerminalMp = true, .tipoCobroInicial = QStringLiteral("deposito")});
        auto* p = pagina();
        // Key 03 alone does not pick the option: together with the type "deposito" it marks 03D.
        QVERIFY(p->findChild<QRadioButton*>(QStringLiteral("opcionPago_03D"))->isChecked());
        QVERIFY(p->findChild<QRadioButton*>(QStringLiteral("opcionPago_MP")));
        auto* folio = campoAlta(p, "folioPago");
        // Raises the limit of the widget so that the 46 characters fit and the cut being tested is
        // the one made by the dialog.
        folio->setMaxLength(100);
        folio->setText(QStringLiteral(" ") + QString(45, u'R'));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("continuarFormaPago")), Qt::LeftButton);
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        // The space is removed before cutting: 46 characters become 45 and then 40. Cutting first
        // would leave only 39 letters.
        QCOMPARE(r->folioPago, QString(40, u'R'));
        // The option suffix is not returned: 03D comes back as key 03 plus the type in capitals.
        QCOMPARE(r->formaPagoSat, QStringLiteral("03"));
        QCOMPARE(r->tipoCobro, QStringLiteral("DEPOSITO"));
    }

    void comprobanteCredito() {
        auto tarea = SalidaComprobanteCreditoDialogo::mostrar();
        auto* p = pagina();
        // This button both chooses and closes; there is no separate step to continue.
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("comprobanteAmbos")), Qt::LeftButton);
        QCOMPARE(esperar(std::move(tarea)), std::optional<SalidaComprobanteCredito>(SalidaComprobanteCredito::ambos));
    }
};

NUVRA_PRUEBA(PruebaVentaClienteEditor)

#include "prueba_venta_cliente_editor.moc"
