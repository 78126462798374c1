/*
 * Qt Test suite that triggers the row actions of the sales history and checks their visible
 * results: banners, dialogs, requests, files and print jobs. Most tests follow one path: they load
 * the controller from a fake backend, clear the recorded requests, pick a menu value for a sample
 * row and poll until a result appears. PIN authorisation, file handling and system printing are
 * replaced by fakes that record what reached them. The per-test setup registers these fakes before
 * a controller is created, and the teardown removes them, so recorded state does not pass from one
 * data row to the next. Some cases also run with the offline layer raised and check what is kept
 * locally instead of sent.
 */
#include "apoyo/altas_por_clave.h"
#include "apoyo/archivos_falsos.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo/xml_cfdi_prueba.h"
#include "apoyo/zip_prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/platform/plataforma_archivos.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/mercadopago_config/reembolso_terminal_dialogo.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_ventas_service.h"
#include "services/ventas/apoyo_ventas.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// One UUID shared by the stamped sample rows and the fake server answers, so names, labels and
// banners can be compared with it. The PIN test expects only its first eight characters, 11111111,
// followed by an ellipsis.
const QString kUuidCfdi = QStringLiteral("11111111-2222-3333-4444-555555555555");

// Builds a row in the JSON shape the list endpoint returns. estadoCobro is derived from saldo, so
// the two cannot disagree: saldo 100 gives PENDIENTE and the default 0 gives PAGADO. idCliente is
// fixed at 3, which makes any two rows belong to the same customer unless a test overwrites the
// field, as the union test does.
Json renglonAcciones(qint64 id, const QString& folio, const QString& tipo, const QString& estado,
                     const QString& formaPago = QStringLiteral("CONTADO"), double total = 100, double saldo = 0) {
    return Json{{"idVenta", id},
                {"folio", folio},
                {"tipoDocumento", tipo},
                {"estadoDocumento", estado},
                {"formaPago", formaPago},
                {"estadoCobro", saldo > 0 ? "PENDIENTE" : "PAGADO"},
                {"idCliente", 3},
                {"total", total},
                {"saldoPendiente", saldo},
                {"formaPagoSat", "01"},
                {"fechaDocumento", "2026-03-01T10:00:00"}};
}

// Goes through fromJson instead of filling the fields by hand, so a sample row is parsed from the
// same keys that the fake server sends.
VentaDocumentoResumen filaAcciones(const Json& j) { return VentaDocumentoResumen::fromJson(j); }

// Works on its own copy, so the row passed in stays unstamped and a test can compare both. It sets
// the state and the UUID but no series or folio of the invoice, which is why file names for these
// rows fall back to the UUID.
VentaDocumentoResumen timbradaAcciones(VentaDocumentoResumen r) {
    r.estadoFactura = QStringLiteral("TIMBRADA");
    r.uuidCfdi = kUuidCfdi;
    return r;
}

// Marks a copy of the row as existing only on the device. idVenta keeps whatever value the row
// had, so a local row can carry 5 as well as a negative id such as -3; esLocal is what sets it
// apart.
VentaDocumentoResumen localAcciones(VentaDocumentoResumen r) {
    r.esLocal = true;
    r.localId = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-00000000abcd");
    return r;
}

// Gives an empty string when no banner is up or it lacks the label, so polling code can compare
// the result directly while the banner has not appeared yet.
QString bannerTituloAcciones() {
    auto* b = AppBanner::actual();
    auto* t = b ? b->findChild<TextoLineas*>(QStringLiteral("tituloBanner")) : nullptr;
    return t ? t->texto() : QString();
}

QString bannerMensajeAcciones() {
    auto* b = AppBanner::actual();
    auto* t = b ? b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner")) : nullptr;
    return t ? t->texto() : QString();
}

// Finds the first visible widget of type T, whether it is a window of its own or nested inside
// one. It returns nullptr when there is none, which is how the tests check both that a dialog
// appeared and that none did. The pointer is borrowed and stops being valid once the dialog is
// destroyed.
template <class T> T* visibleAcciones() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
        // findChildren searches the whole tree below the window, so a dialog embedded in the main
        // window is found too. Hidden instances are skipped, since a closed dialog may still exist
        // for a while.
        for (T* t : w->findChildren<T*>())
            if (t->isVisible()) return t;
    }
    return nullptr;
}

// Contesta el PIN sin ventana ni WhatsApp, y anota lo que se le pidió.
class PinFalsoHistorial : public ServicioAutorizacionPin {
public:
    // Answer for esAdministrador. A test changes it after init and before choosing the action.
    bool admin = true;
    // Answer for solicitar; false stands for a PIN that was refused.
    bool autoriza = true;
    // Flat list of what was requested: for each call the title first and then its parameters, in
    // order.
    QStringList pedidos;
    // The request is noted before answering, so a refused PIN leaves the same trace as an accepted
    // one and the tests can check the text in both cases.
    QCoro::Task<bool> solicitar(QWidget*, QStringList parametros, QString, QString titulo) override {
        pedidos << titulo << parametros;
        co_return autoriza;
    }
    QCoro::Task<bool> esAdministrador() override { co_return admin; }
};

// "venta", "credito", "cotizacion", "cotizacion cancelada", "venta abierta", "sin id", con
// "local " o "timbrada " delante.
VentaDocumentoResumen filaDeMuestra(QString nombre) {
    // The prefixes are stripped in a fixed order, local first and timbrada second. A name with
    // both must therefore read "local timbrada venta"; in the reverse order "local venta" would be
    // left over after the second step and would match no branch below.
    bool esLocal = false;
    bool esTimbrada = false;
    if (nombre.startsWith(u"local ")) {
        esLocal = true;
        // 6 is the length of "local " with its space, so "local credito" leaves "credito".
        nombre = nombre.mid(6);
    }
    if (nombre.startsWith(u"timbrada ")) {
        esTimbrada = true;
        // 9 is the length of "timbrada " with its space, so "timbrada venta" leaves "venta".
        nombre = nombre.mid(9);
    }
    // Each name has its own id and folio, so a failure shows which row was used. "venta" has no
    // branch: it is the final else, sale 5, closed and paid in cash. Any unknown name ends there
    // too, so a new kind of row needs its own branch before it is used in a data table.
    VentaDocumentoResumen r;
    if (nombre == u"credito")
        r = filaAcciones(renglonAcciones(6, "V-6", "VENTA", "CERRADA", "CREDITO", 100, 100));
    else if (nombre == u"cotizacion")
        r = filaAcciones(renglonAcciones(7, "C-7", "COTIZACION", "ABIERTA"));
    else if (nombre == u"cotizacion cancelada")
        r = filaAcciones(renglonAcciones(8, "C-8", "COTIZACION", "CANCELADA"));
    else if (nombre == u"venta abierta")
        r = filaAcciones(renglonAcciones(9, "V-9", "VENTA", "ABIERTA"));
    else if (nombre == u"sin id")
        r = filaAcciones(renglonAcciones(0, "V-0", "VENTA", "CERRADA"));
    else
        r = filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA"));
    // The marks are applied after parsing and touch different fields, so a row can be both stamped
    // and local.
    if (esTimbrada) r = timbradaAcciones(r);
    if (esLocal) r = localAcciones(r);
    return r;
}

// La impresión del sistema que además anota si había un aviso de progreso encima al
// imprimir.
class ImpresionSistemaHistorial : public ImpresionSistemaFalsa {
public:
    // One entry per print call, true when a progress notice was visible at that moment.
    QList<bool> conProgreso;
    QCoro::Task<bool> imprimirDirecto(ImpresoraSistema impresora, DisposicionImpresion disposicion, QString trabajo,
                                      FormatoPaginaImpresion formato, bool usarPapelDelDriver) override {
        // Read before delegating to the base class, because the question is what was on screen
        // when printing began, not when it finished.
        conProgreso << (visibleAcciones<DialogoProgreso>() != nullptr);
        co_return co_await ImpresionSistemaFalsa::imprimirDirecto(impresora, disposicion, trabajo, formato,
                                                                  usarPapelDelDriver);
    }
    QCoro::Task<> abrirDialogo(DisposicionImpresion disposicion, QString trabajo, FormatoPaginaImpresion formato,
                               bool usarPapelDelDriver) override {
        // The route through the print dialog feeds the same list, so a test can check the progress
        // notice without knowing which route was taken.
        conProgreso << (visibleAcciones<DialogoProgreso>() != nullptr);
        co_await ImpresionSistemaFalsa::abrirDialogo(disposicion, trabajo, formato, usarPapelDelDriver);
    }
};

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the one with the
// same name. The fixture base provides backend_, the polling with hastaQue and the access to
// registered services. Controllers are obtained through abrir, which leaves the request counters
// at zero.
class PruebaHistorialAcciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Borrowed pointer: the registry owns the fake. It is set again in init, so it must not be
    // kept between tests.
    PinFalsoHistorial* pin_ = nullptr;
    // Tells cleanup that the offline layer was raised and has to be taken down. Every test here
    // that calls levantarCapaOffline must set it, as sinRed does.
    bool offline_ = false;
    // Shared with the file platform, so the test can still read the recorded files after the
    // controller has delivered them.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;

    HistorialVentasController& c() { return buscar<HistorialVentasController>(); }

    // El historial registrado con su primera carga hecha; las cuentas empiezan después.
    HistorialVentasController& abrir(const Json& lista = Json::array()) {
        // The answer is set up before the controller exists, because its first load asks for this
        // list.
        backend_->responder("GET", "/ventas", 200, lista);
        servicio<ApiVentasService>();
        auto& h = Registro::instancia().poner(std::make_unique<HistorialVentasController>());
        // Only a warning is possible here: QVERIFY returns without a value on failure, which does
        // not compile in a function that returns a reference.
        if (!hastaQue([&] { return !h.cargando.value(); })) qWarning("La primera carga no terminó");
        // Forgets the first load. From here a count of 0 means the action asked for nothing, and
        // one GET of /ventas means the list was reloaded.
        backend_->olvidarPeticiones();
        return h;
    }
    // Raises the offline layer and then declares the connection down. The tests call it before
    // abrir, so the controller makes even its first load without network.
    void sinRed() {
        levantarCapaOffline();
        offline_ = true;
        buscar<ConnectivityService>().online = false;
    }
    // Counts the requests that could change something on the server. GETs are left out, so a check
    // for 0 writes still holds when the list is reloaded in the meantime.
    int escrituras() const {
        int n = 0;
        for (const auto& p : backend_->peticiones())
            if (p.metodo != u"GET") ++n;
        return n;
    }
    // Title and message are compared in the same poll. Several actions share the title "Ventas",
    // so matching the title alone could accept the wrong notice.
    bool esperarBanner(const QString& titulo, const QString& mensaje) {
        return hastaQue([&] { return bannerTituloAcciones() == titulo && bannerMensajeAcciones() == mensaje; });
    }
    void confirmarPagina() {
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = visibleAcciones<PaginaModal>()) != nullptr; }));
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
    }

    // La impresora del sistema anotada y el ticket de la venta A/15:2 en el servidor.
    std::shared_ptr<ImpresionSistemaHistorial> conImpresoraDelSistema() {
        // The same object goes to the platform and back to the caller, so the test reads the calls
        // made by the controller. cleanup puts the platform back to nullptr.
        auto sistema = std::make_shared<ImpresionSistemaHistorial>();
        ImpresionSistemaPlataforma::reemplazar(sistema);
        // Changes the setting on the service that init created, so the print actions take the
        // system printer route. Without it a ticket ends in the Bluetooth notice checked in
        // valoresQueSoloAvisan.
        buscar<AppSettingsService>().impresoraTipo = QStringLiteral("SISTEMA");
        Registro::instancia().crear<PdfTicketService>();
        // The folio contains a slash and a colon on purpose: neither may reach a file or job name,
        // so the tests expect A_15_2.
        backend_->responder(
            "GET", "/ventas/5/ticket", 200,
            Json{{"idVenta", 5}, {"folio", "A/15:2"}, {"tipoDocumento", "VENTA"}, {"total", 100.0}});
        return sistema;
    }

private Q_SLOTS:
    // Runs before each test and again before each data row, so every row gets a new backend,
    // settings, session and fakes.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        // poner hands back a reference to the base type. The cast down is valid because the object
        // registered in this same statement is a PinFalsoHistorial.
        pin_ = &static_cast<PinFalsoHistorial&>(
            r.poner<ServicioAutorizacionPin>(std::make_unique<PinFalsoHistorial>()));
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1000, 800);
        ventana_->show();
        // Qt reports a child as visible only when its ancestors are shown. Waiting for the window
        // keeps visibleAcciones from missing a dialog hosted in it.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    // Runs after every row, also when a check failed or the test returned early, so this is the
    // place for anything that must not leak into the next one.
    void cleanup() {
        // A banner left on screen could satisfy the next test that expects the same text before
        // its own action has done anything.
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        PlataformaArchivos::reemplazar(nullptr);
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // The layer is taken down only if this test raised it, and the flag is then cleared
        // because the same object serves all the tests.
        if (offline_) bajarCapaOffline();
        offline_ = false;
    }

    // Lo que se detiene antes de pedir nada: solo su aviso.
    void valoresQueSoloAvisan_data() {
        // valor is the menu value passed to onMenuSeleccionado and fila is a name understood by
        // filaDeMuestra. Each row expects one exact title and message, so the table also fixes
        // which check answers first when several could apply.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        const QString ventas = QStringLiteral("Ventas");
        const QString sincroniza = QStringLiteral("Sincroniza el documento antes de retomarlo");
        // The same quotation without the local mark opens /crear-venta in
        // accionesQueAbrenOtraPantalla, so being local is what stops it here.
        QTest::newRow("local retomar") << "retomar" << "local cotizacion" << ventas << sincroniza;
        QTest::newRow("local retomar artículos") << "retomar_articulos" << "local venta" << ventas << sincroniza;
        // This row has a balance of 100 and is not stamped, and its server twin can be edited. The
        // local mark alone leads to this message, although the text speaks only of balance and
        // invoicing.
        QTest::newRow("local editar crédito") << "editar_credito" << "local credito" << ventas
                                              << QStringLiteral(u"Solo notas a crédito con saldo y sin facturar");
        // The server version of this sale does open the payment dialog, in cambioDeFormaDePago.
        // The credit sale further down gets the same text for another reason, its form of payment.
        QTest::newRow("local forma de pago") << "cambiar_forma_pago" << "local venta" << ventas
                                             << QStringLiteral("No se puede cambiar la forma de pago de este documento");
        QTest::newRow("local cancelar") << "cancelar_venta" << "local venta" << ventas
                                        << QStringLiteral("No se puede cancelar una venta pendiente de subir. "
                                                          "Sincroniza primero o descarta desde el dispositivo.");
        QTest::newRow("local cobranza") << "abonos_cobrar" << "local credito" << ventas
                                        << QStringLiteral("Sincroniza la venta antes de cobranza");
        // No offline layer is raised in this test, so there is no outbox for the mail. With the
        // layer up, a local quotation is queued instead, as correoDelDocumento checks.
        QTest::newRow("local correo sin base") << "documento_email" << "local cotizacion" << "Correo"
                                               << QStringLiteral("El documento debe estar guardado en el servidor");
        QTest::newRow("retomar una venta") << "retomar" << "venta" << ventas << QStringLiteral("Solo se retoman cotizaciones");
        QTest::newRow("retomar cancelada") << "retomar" << "cotizacion cancelada" << ventas
                                           << QStringLiteral("La cotizacion esta cancelada");
        // The credit sale is otherwise the editable one, number 6 with balance 100; the stamp is
        // the only difference.
        QTest::newRow("editar crédito timbrado") << "editar_credito" << "timbrada credito" << ventas
                                                 << QStringLiteral("La venta ya tiene CFDI; no se puede editar");
        QTest::newRow("ticket de cotización") << "imprimir_ticket" << "cotizacion" << "Ticket"
                                              << QStringLiteral("Solo las ventas pueden generar ticket");
        // The printer type is left as init creates it. The tests that reach a printer select
        // SISTEMA first.
        QTest::newRow("ticket bluetooth") << "imprimir_ticket" << "venta" << QStringLiteral(u"Impresión")
                                          << QStringLiteral(u"La impresora Bluetooth solo está disponible en la app "
                                                            u"para Android o iOS.");
        QTest::newRow("imprimir cotización") << "imprimir_venta" << "cotizacion" << "Imprimir"
                                             << QStringLiteral("Solo las ventas se pueden imprimir");
        QTest::newRow("imprimir factura sin CFDI")
            << "imprimir_factura" << "venta" << "Factura SAT"
            << QStringLiteral("No hay factura del SAT: primero debe timbrarse el CFDI correctamente.");
        QTest::newRow("carta de cotización") << "pdf_carta" << "cotizacion" << "PDF"
                                             << QStringLiteral("La carta aplica a ventas");
        // The stamp gets its own instructions instead of the general refusal used for local and
        // credit sales.
        QTest::newRow("forma de pago timbrada")
            << "cambiar_forma_pago" << "timbrada venta" << ventas
            << QStringLiteral("Cancele el CFDI, cancele la venta y cree una nueva para cambiar la forma de pago");
        QTest::newRow("forma de pago a crédito") << "cambiar_forma_pago" << "credito" << ventas
                                                 << QStringLiteral("No se puede cambiar la forma de pago de este documento");
        QTest::newRow("cancelar cotización") << "cancelar_venta" << "cotizacion" << ventas
                                             << QStringLiteral("Solo se pueden cancelar ventas confirmadas");
        QTest::newRow("cancelar abierta") << "cancelar_venta" << "venta abierta" << ventas
                                          << QStringLiteral("Solo se pueden cancelar ventas cerradas desde el historial");
        // The stamped sale is closed and so passes the check on open sales; the CFDI must be
        // cancelled before the sale can be.
        QTest::newRow("cancelar timbrada") << "cancelar_venta" << "timbrada venta" << ventas
                                           << QStringLiteral("Cancele el CFDI antes de cancelar la venta");
        QTest::newRow("cancelar CFDI sin timbrar") << "factura_cancelar" << "venta" << "Factura"
                                                   << QStringLiteral("Solo se puede cancelar un CFDI en estado timbrada.");
        QTest::newRow("XML sin CFDI") << "factura_xml" << "venta" << "Factura SAT"
                                      << QStringLiteral(u"No hay XML del SAT: la venta aún no está timbrada. Use Ver "
                                                        u"estado CFDI o Facturar.");
        // This row has id 0 and is not stamped either, yet the answer is about the document. The
        // id is therefore checked before the stamp; row 5 above, with a valid id and no stamp,
        // gets the message about the missing XML.
        QTest::newRow("XML sin id") << "factura_xml" << "sin id" << "Factura"
                                    << QStringLiteral(u"Documento inválido para descargar XML");
        // Same order for the PDF: with id 0 the invalid document is reported before the missing
        // stamp.
        QTest::newRow("PDF CFDI sin id") << "factura_pdf_share" << "sin id" << "Factura PDF"
                                         << QStringLiteral(u"Documento inválido");
        QTest::newRow("ZIP sin CFDI") << "factura_zip" << "venta" << "Factura SAT"
                                      << QStringLiteral(u"No hay paquete CFDI: la venta aún no está timbrada.");
    }
    void valoresQueSoloAvisan() {
        QFETCH(QString, valor);
        QFETCH(QString, fila);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        auto& h = abrir();
        // Enters through the same menu handler for every row, so the test covers the routing of
        // the value as well as the check behind it.
        HistorialVentasContenido::onMenuSeleccionado(h, valor, filaDeMuestra(fila));
        // On failure the message prints the banner that was actually on screen, which usually
        // tells which check answered instead.
        QVERIFY2(esperarBanner(titulo, mensaje), qPrintable(bannerTituloAcciones() + QStringLiteral(": ") + bannerMensajeAcciones()));
        // The banner may appear before a request that was wrongly launched has reached the
        // backend. The short pause gives it time to arrive, so the count of 0 means something.
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!visibleAcciones<PaginaModal>());
    }

    void elQueNoEsAdministradorNoCancela() {
        auto& h = abrir();
        // The sale is closed, unstamped and on the server, the same kind of row that does reach
        // the confirmation in the cancellation test. Only this flag can cause the refusal.
        pin_->admin = false;
        HistorialVentasContenido::onMenuSeleccionado(h, "cancelar_venta",
                                                     filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA")));
        QVERIFY(esperarBanner("Ventas", "Solo el administrador puede cancelar ventas"));
        QVERIFY(!visibleAcciones<PaginaModal>());
        QCOMPARE(backend_->cuantas(), 0);
    }

    void textoDeLaCancelacion_data() {
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("efecto");
        // The opening is common to all the cases and ends with the bullet already written, so each
        // row adds the text for its own effect on the debt.
        const QString inicio = QStringLiteral(u"¿Cancelar la venta V-5? Esta acción no se puede deshacer.\n\n"
                                              u"- Se devolverán al inventario las cantidades vendidas de cada artículo.\n- ");
        const QString abonos = QStringLiteral(u" en abonos: se eliminarán junto con la venta (devuelva ese dinero al "
                                              u"cliente). Solo se permite si esos abonos no han entrado en un corte de "
                                              u"caja ni en una entrega de cuentas.");
        const QString pagada = QStringLiteral(u"En crédito: la venta ya está pagada; la deuda del cliente no requiere "
                                              u"ajuste adicional al cancelar.");
        // Total 1000 and balance 400: the customer's debt drops by the 400 still owed, and the
        // payments made are 1000 - 400 = 600.
        QTest::newRow("crédito con saldo")
            << "CREDITO" << 1000.0 << 400.0
            << inicio + QStringLiteral(u"En crédito: se restará $400 de la deuda pendiente del cliente (lo que aún no "
                                       u"se había pagado de esta venta).\n- Tiene $600") + abonos;
        // The form of payment comes in lower case with spaces around it and still counts as
        // credit. With balance 0 the payments are the whole total, written with a thousands
        // separator.
        QTest::newRow("crédito pagado") << " credito " << 1000.0 << 0.0
                                        << inicio + pagada + QStringLiteral("\n- Tiene $1,000") + abonos;
        // Boundary case: a balance of 0.005 counts as paid, so no debt is subtracted. The payments
        // are 1000 - 0.005 = 999.995 and are shown as $1,000.
        QTest::newRow("saldo de medio centavo") << "CREDITO" << 1000.0 << 0.005
                                                << inicio + pagada + QStringLiteral("\n- Tiene $1,000") + abonos;
        // A cash sale gets neither the debt text nor the line about payments, even though its
        // total was paid.
        QTest::newRow("contado") << "CONTADO" << 1000.0 << 0.0
                                 << inicio + QStringLiteral("En contado: no aplica deuda del cliente.");
    }
    void textoDeLaCancelacion() {
        QFETCH(QString, formaPago);
        QFETCH(double, total);
        QFETCH(double, saldo);
        QFETCH(QString, efecto);
        VentaDocumentoResumen r = filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA"));
        // Set directly on the parsed row so that the spaces in " credito " reach the function
        // untouched. The function is static and needs no controller or backend.
        r.formaPago = formaPago;
        r.total = total;
        r.saldoPendiente = saldo;
        QCOMPARE(HistorialVentasController::textoConfirmacionCancelarVenta(r), efecto);
    }

    void textosDeLaUnion() {
        // The same two folios are used for both kinds, so the texts differ only because of the
        // first argument: false for sales and true for quotations.
        const QStringList folios{"V-10", "V-11"};
        const auto ventas = HistorialVentasController::confirmacionUnir(false, folios);
        QCOMPARE(ventas.first, QStringLiteral("Unir ventas"));
        // The count 2 comes from the list of folios. For sales the folios appear twice, in the
        // question and in the concept of the new document; for quotations they appear once and the
        // text warns that the originals are cancelled.
        QCOMPARE(ventas.second, QStringLiteral(u"Se unirán 2 ventas (V-10, V-11) en una sola venta a crédito.\nEl nuevo "
                                               u"documento llevará en el concepto: «Unión de ventas folios V-10, "
                                               u"V-11».\n¿Continuar?"));
        const auto cotizaciones = HistorialVentasController::confirmacionUnir(true, folios);
        QCOMPARE(cotizaciones.first, QStringLiteral("Unir cotizaciones"));
        QCOMPARE(cotizaciones.second, QStringLiteral(u"Se unirán 2 cotizaciones (V-10, V-11) en una sola cotización "
                                                     u"abierta.\nLas originales se cancelan. Luego podrás confirmar "
                                                     u"la venta.\n¿Continuar?"));
    }

    void nombresDeArchivosYTrabajos() {
        // The three arguments feed different names. Folio A/15:2 gives the sale names, with slash
        // and colon turned into underscores, while B-9 gives all the invoice names. Id 7 appears
        // in none of them because the folio is not empty.
        const auto n = HistorialVentasController::nombresSalida(QStringLiteral("A/15:2"), 7, QStringLiteral("B-9"));
        QCOMPARE(n.ventaHoja, QStringLiteral("venta_A_15_2"));
        QCOMPARE(n.ventaTicket, QStringLiteral("ticket_A_15_2"));
        QCOMPARE(n.sufijoTxtProveedor, QStringLiteral("A_15_2"));
        QCOMPARE(n.facturaHoja, QStringLiteral("factura_B-9"));
        QCOMPARE(n.facturaTicket, QStringLiteral("factura_ticket_B-9"));
        QCOMPARE(n.facturaPdf, QStringLiteral("factura_B-9.pdf"));
        QCOMPARE(n.paqueteZip, QStringLiteral("B-9_cfdi.zip"));
        QCOMPARE(n.pdfEnZip, QStringLiteral("B-9.pdf"));
        QCOMPARE(n.xmlEnZip, QStringLiteral("B-9.xml"));
        QCOMPARE(n.facturaXml, QStringLiteral("B-9.xml"));
        // Sin folio, el id; un CFDI sin folio ni UUID toma también el id.
        VentaDocumentoResumen sinNada = filaAcciones(renglonAcciones(7, "", "VENTA", "CERRADA"));
        const auto s = HistorialVentasController::nombresSalida(sinNada.folio, sinNada.idVenta,
                                                                HistorialVentasController::slugArchivoCfdi(sinNada));
        QCOMPARE(s.ventaTicket, QStringLiteral("ticket_7"));
        QCOMPARE(s.facturaPdf, QStringLiteral("factura_7.pdf"));
        QCOMPARE(s.paqueteZip, QStringLiteral("7_cfdi.zip"));
        // Timbrado sin serie-folio pero con UUID: el UUID da el nombre de los archivos y trabajos.
        const VentaDocumentoResumen conUuid = timbradaAcciones(sinNada);
        // Stamping adds the UUID but leaves the folio empty. The invoice names change from 7 to
        // the UUID while the sale ticket stays ticket_7, because sale names do not look at the
        // CFDI.
        const auto u = HistorialVentasController::nombresSalida(conUuid.folio, conUuid.idVenta,
                                                                HistorialVentasController::slugArchivoCfdi(conUuid));
        QCOMPARE(u.facturaHoja, QStringLiteral("factura_") + kUuidCfdi);
        QCOMPARE(u.facturaTicket, QStringLiteral("factura_ticket_") + kUuidCfdi);
        QCOMPARE(u.facturaPdf, QStringLiteral("factura_") + kUuidCfdi + QStringLiteral(".pdf"));
        QCOMPARE(u.paqueteZip, kUuidCfdi + QStringLiteral("_cfdi.zip"));
        QCOMPARE(u.pdfEnZip, kUuidCfdi + QStringLiteral(".pdf"));
        QCOMPARE(u.facturaXml, kUuidCfdi + QStringLiteral(".xml"));
        QCOMPARE(u.ventaTicket, QStringLiteral("ticket_7"));
    }

    // Las acciones que solo llevan a otra pantalla, con su único argumento.
    void accionesQueAbrenOtraPantalla_data() {
        // ruta is the screen that must end up on top and argumentos the exact map it must receive;
        // an extra or missing key fails the comparison.
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QVariantMap>("argumentos");
        // Three actions lead to /crear-venta and differ only in the key that carries the id. The
        // key is how that screen can tell them apart, so renaming one breaks the action without
        // changing the route.
        QTest::newRow("retomar") << "retomar" << "cotizacion" << "/crear-venta"
                                 << QVariantMap{{"idVenta", qint64(7)}};
        QTest::newRow("retomar artículos") << "retomar_articulos" << "venta" << "/crear-venta"
                                           << QVariantMap{{"idVentaRetomarArticulos", qint64(5)}};
        QTest::newRow("editar crédito") << "editar_credito" << "credito" << "/crear-venta"
                                        << QVariantMap{{"idVentaEditarCredito", qint64(6)}};
        // Collection receives two values: the sale 6 and its customer, the 3 that renglonAcciones
        // puts in every row.
        QTest::newRow("cobranza") << "abonos_cobrar" << "credito" << "/cobranza/abonar"
                                  << QVariantMap{{"idCliente", qint64(3)}, {"idVenta", qint64(6)}};
    }
    void accionesQueAbrenOtraPantalla() {
        QFETCH(QString, valor);
        QFETCH(QString, fila);
        QFETCH(QString, ruta);
        QFETCH(QVariantMap, argumentos);
        // The routes build empty widgets, so no real screen can send requests and spoil the final
        // count of 0.
        const std::vector<PaginaRuta> tabla{{QStringLiteral("/"), {}, [] { return new QWidget; }, {}},
                                            {QStringLiteral("/crear-venta"), {}, [] { return new QWidget; }, {}},
                                            {QStringLiteral("/cobranza/abonar"), {}, [] { return new QWidget; }, {}}};
        // Declared before the navigator that receives it, so it is destroyed after it.
        QStackedWidget pila;
        Navegador nav(pila, tabla);
        // Puts a starting screen in place, so the later change of route can only come from the
        // action.
        nav.irA(QStringLiteral("/"));
        auto& h = abrir();
        HistorialVentasContenido::onMenuSeleccionado(h, valor, filaDeMuestra(fila));
        // The change of screen need not happen inside the menu call, so the route is polled.
        QVERIFY(hastaQue([&] { return nav.nombreActual() == ruta; }));
        QCOMPARE(nav.argumentos().toMap(), argumentos);
        QCOMPARE(backend_->cuantas(), 0);
    }

    void cambioDeFormaDePago_data() {
        QTest::addColumn<bool>("conRed");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("en línea") << true << "Ventas";
        QTest::newRow("guardado para después") << false << "Offline";
    }
    void cambioDeFormaDePago() {
        QFETCH(bool, conRed);
        QFETCH(QString, titulo);
        // Has to come before abrir, so that the first load already goes through the offline layer.
        if (!conRed) sinRed();
        backend_->responder("PATCH", "/ventas/5/forma-pago-sat", 200, renglonAcciones(5, "V-5", "VENTA", "CERRADA"));
        auto& h = abrir(Json::array({renglonAcciones(5, "V-5", "VENTA", "CERRADA")}));
        // A copy and not a reference: the action reloads the list, which would replace the element
        // while it is still in use.
        VentaDocumentoResumen fila = h.historial.value().first();
        HistorialVentasContenido::onMenuSeleccionado(h, "cambiar_forma_pago", fila);
        FormaPagoVentaCuerpo* cuerpo = nullptr;
        QVERIFY(hastaQue([&] { return (cuerpo = visibleAcciones<FormaPagoVentaCuerpo>()) != nullptr; }));
        // The dialog starts from the code the row already has, the 01 from renglonAcciones.
        // Confirming without touching anything sends that same code.
        QCOMPARE(cuerpo->idOpcion(), QStringLiteral("01"));
        cuerpo->confirmar();
        if (conRed) {
            QVERIFY(hastaQue([&] { return backend_->cuantas("PATCH", "/ventas/5/forma-pago-sat") == 1; }));
            const Json cuerpoEnviado = backend_->peticiones("PATCH", "/ventas/5/forma-pago-sat").first().json();
            QCOMPARE(cuerpoEnviado["formaPagoSat"], Json("01"));
            QVERIFY(esperarBanner(titulo, QStringLiteral("Forma de pago actualizada")));
        } else {
            // Offline the change is accepted but not sent. The title tells it apart from the
            // online case, and only a fragment of the message is compared.
            QVERIFY(hastaQue([&] { return bannerTituloAcciones() == titulo; }));
            QVERIFY(bannerMensajeAcciones().contains(QStringLiteral(u"guardado sin conexión")));
            QCOMPARE(escrituras(), 0);
        }
        // Cuenta como hecho: se suelta la lista y se vuelve a cargar (sin red, desde la copia).
        QVERIFY(hastaQue([&] { return !h.cargando.value() && (!conRed || backend_->cuantas("GET", "/ventas") >= 1); }));
    }

    void cancelarVentaOfreceElReembolsoAntesDeRecargar() {
        Json respuesta = renglonAcciones(5, "V-5", "VENTA", "CANCELADA");
        // This block in the answer to the cancellation is what makes the refund dialog appear.
        respuesta["reembolsoTerminalSugerido"] =
            Json{{"idPagoTerminal", 77}, {"montoSugerido", 100.0}, {"montoDisponible", 100.0}, {"last4", "4242"}};
        backend_->responder("PATCH", "/ventas/5/cancelar", 200, respuesta);
        auto& h = abrir(Json::array({renglonAcciones(5, "V-5", "VENTA", "CERRADA")}));
        HistorialVentasContenido::onMenuSeleccionado(h, "cancelar_venta", h.historial.value().first());
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = visibleAcciones<PaginaModal>()) != nullptr; }));
        // The object names describe the role in the dialog, not the sale: the button named
        // cancelar says "No", and the one named confirmar is the one that cancels the sale.
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("cancelar"))->text(), QStringLiteral("No"));
        QCOMPARE(pagina->findChild<QPushButton*>(QStringLiteral("confirmar"))->text(), QStringLiteral(u"Sí, cancelar"));
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
        ReembolsoTerminalDialogo* reembolso = nullptr;
        QVERIFY(hastaQue([&] { return (reembolso = visibleAcciones<ReembolsoTerminalDialogo>()) != nullptr; }));
        // Checked while the refund dialog is still open: the cancellation went out once, the busy
        // flag is already down and the list has not been asked for again. A reload at this point
        // would break the order the test protects.
        QCOMPARE(backend_->cuantas("PATCH", "/ventas/5/cancelar"), 1);
        QVERIFY(!h.cargando.value());
        QCOMPARE(backend_->cuantas("GET", "/ventas"), 0);
        // Declining the refund does not undo the cancellation, so the list must be reloaded all
        // the same.
        reembolso->reject();
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ventas") == 1; }));
    }

    void cancelarCfdiPidePinYManda_data() {
        // Unlike cancelling a sale, cancelling its CFDI does not require an administrator: the
        // seller row goes through. What decides is the PIN, and a refusal stops even an
        // administrator.
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("autoriza");
        QTest::newRow("administrador") << true << true;
        QTest::newRow("vendedor") << false << true;
        QTest::newRow("PIN rechazado") << true << false;
    }
    void cancelarCfdiPidePinYManda() {
        QFETCH(bool, admin);
        QFETCH(bool, autoriza);
        pin_->admin = admin;
        pin_->autoriza = autoriza;
        backend_->responder("POST", "/ventas/5/factura/cancelar", 200,
                            Json{{"uuid", kUuidCfdi.toStdString()}, {"estadoFactura", "CANCELACION_PENDIENTE"}});
        Json lista = Json::array({renglonAcciones(5, "V-5", "VENTA", "CERRADA")});
        // The stamp is added to the list JSON and not to a parsed row, because this test takes its
        // row from what the controller loaded.
        lista[0]["estadoFactura"] = "TIMBRADA";
        lista[0]["uuidCfdi"] = kUuidCfdi.toStdString();
        auto& h = abrir(lista);
        // Antes de la recarga, el renglón ya muestra lo que contestó el SAT.
        QStringList estados;
        // Collects the state of the first row at each change of the list. The check for an empty
        // list is needed because the list may be emptied during a reload and first() must not be
        // called then. alCambiar is kept in a variable so the subscription lasts through the whole
        // test.
        auto alCambiar = h.historial.onValueChanged([&] {
            if (!h.historial.value().isEmpty()) estados << h.historial.value().first().estadoFactura;
        });
        HistorialVentasContenido::onMenuSeleccionado(h, "factura_cancelar", h.historial.value().first());
        CancelacionCfdiDialogo* dialogo = nullptr;
        QVERIFY(hastaQue([&] { return (dialogo = visibleAcciones<CancelacionCfdiDialogo>()) != nullptr; }));
        dialogo->confirmar();
        QVERIFY(hastaQue([&] { return !pin_->pedidos.isEmpty(); }));
        // Title first and then the two parameters, as the fake notes them. 02 is the reason the
        // dialog has selected on opening, and only the start of the UUID is shown.
        QCOMPARE(pin_->pedidos, (QStringList{QStringLiteral(u"Cancelar CFDI · PIN"), QStringLiteral("Cancelar CFDI venta V-5"),
                                             QStringLiteral(u"Motivo 02 · UUID 11111111…")}));
        if (!autoriza) {
            // Nothing visible marks a refused PIN here, so the test waits briefly and then checks
            // that no write was sent.
            QTest::qWait(50);
            QCOMPARE(escrituras(), 0);
            return;
        }
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/5/factura/cancelar") == 1; }));
        const PeticionRecibida p = backend_->peticiones("POST", "/ventas/5/factura/cancelar").first();
        // With reason 02 the body carries the reason alone, with no field for a substitute UUID.
        QCOMPARE(p.json(), (Json{{"motivo", "02"}}));
        // The key names the operation and the sale 5. The rest varies, so only the prefix can be
        // compared.
        QVERIFY(p.cabecera("Idempotency-Key").startsWith(u"venta-factura-cancelar-5-"));
        QVERIFY(esperarBanner(QStringLiteral(u"Cancelación enviada"), QStringLiteral(u"Motivo 02 · ") + kUuidCfdi));
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/ventas") == 1 && !h.cargando.value(); }));
        // Lo del SAT primero, y luego lo que trae la recarga.
        QVERIFY2(estados.contains(u"CANCELACION_PENDIENTE") && estados.last() == u"TIMBRADA",
                 qPrintable(estados.join(u',')));
    }

    // La misma cancelación otra vez tras el primer intento.
    void cancelarCfdiTrasUnIntento_data() { filasClaveTrasUnIntento(); }
    void cancelarCfdiTrasUnIntento() {
        // The data rows come from a shared helper: primera says how the first attempt ends,
        // mismaClave whether the second must reuse its key, and registros how many records must
        // remain.
        QFETCH(int, primera);
        QFETCH(bool, mismaClave);
        QFETCH(int, registros);
        pin_->admin = true;
        pin_->autoriza = true;
        AltasPorClave altas{
            primera, [](const PeticionRecibida&, int) {
                return Json{{"uuid", kUuidCfdi.toStdString()}, {"estadoFactura", "CANCELACION_PENDIENTE"}};
            }};
        backend_->responderCon("POST", "/ventas/5/factura/cancelar", altas.manejador());
        Json lista = Json::array({renglonAcciones(5, "V-5", "VENTA", "CERRADA")});
        lista[0]["estadoFactura"] = "TIMBRADA";
        lista[0]["uuidCfdi"] = kUuidCfdi.toStdString();
        auto& h = abrir(lista);
        // Runs one complete cancellation from the menu and returns the idempotency key of its
        // request. It returns an empty string if a wait runs out, because QVERIFY cannot be used
        // in a lambda that returns a value.
        const auto cancelar = [&]() -> QString {
            // The total count grows with each attempt, so the new request is recognised by
            // exceeding the earlier count and not by a fixed number.
            const int antes = backend_->cuantas("POST", "/ventas/5/factura/cancelar");
            HistorialVentasContenido::onMenuSeleccionado(h, "factura_cancelar", h.historial.value().first());
            CancelacionCfdiDialogo* dialogo = nullptr;
            if (!hastaQue([&] { return (dialogo = visibleAcciones<CancelacionCfdiDialogo>()) != nullptr; }))
                return {};
            dialogo->confirmar();
            if (!hastaQue([&] {
                    return backend_->cuantas("POST", "/ventas/5/factura/cancelar") > antes &&
                           !h.cargando.value();
                }))
                return {};
            // Tras una cancelación hecha, la lista se vuelve a leer.
            QTest::qWait(100);
            if (!hastaQue([&] { return !h.cargando.value(); })) return {};
            return backend_->peticiones("POST", "/ventas/5/factura/cancelar")
                .last()
                .cabecera("Idempotency-Key");
        };
        const QString primeraClave = cancelar();
        // Also fails if the lambda gave up, since an empty string does not have the prefix.
        QVERIFY(primeraClave.startsWith(u"venta-factura-cancelar-5-"));
        // From here the handler treats requests as later attempts, so the result given by primera
        // applies to the first one only.
        altas.primerIntento = false;
        const QString segundaClave = cancelar();
        QVERIFY(!segundaClave.isEmpty());
        // Compares the equality itself with the expected value, so one line covers the rows that
        // must repeat the key and those that must use a new one.
        QCOMPARE(segundaClave == primeraClave, mismaClave);
        QCOMPARE(altas.registros.size(), registros);
    }

    void dialogoDeCancelacionCfdi() {
        // The task stays pending while the test operates the dialog, and its result is collected
        // later with esperar. The UUID goes in with a leading space that the label must not show.
        auto tarea = CancelacionCfdiDialogo::mostrar(QStringLiteral("V-5"), QStringLiteral(" ") + kUuidCfdi);
        CancelacionCfdiDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = visibleAcciones<CancelacionCfdiDialogo>()) != nullptr; }));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("referenciaCancelacionCfdi"))->text(),
                 QStringLiteral("Venta V-5\nUUID: ") + kUuidCfdi);
        QCOMPARE(d->motivo()->currentData().toString(), QStringLiteral("02"));
        // isVisibleTo asks whether the field itself is hidden inside the dialog, whatever the
        // state of the window.
        QVERIFY(!d->campoUuid()->isVisibleTo(d));
        // Selected by its code and not by its position, so reordering the list of reasons does not
        // affect the test.
        d->motivo()->setCurrentIndex(d->motivo()->findData(QStringLiteral("01")));
        QVERIFY(d->campoUuid()->isVisibleTo(d));
        // Reason 01 requires a substitute UUID. Four characters are not enough, so confirming
        // shows the notice and leaves the dialog open with the task unfinished.
        QTest::keyClicks(d->campoUuid()->lineaEdicion(), QStringLiteral("1234"));
        d->confirmar();
        QVERIFY(esperarBanner("Cancelar", QStringLiteral(u"Capture un UUID sustituto válido (36 caracteres).")));
        QVERIFY(d->isVisible());
        // Un toque fuera de la tarjeta tampoco lo cierra.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(d->isVisible());
        // 36 characters with a space at each end. It is accepted and comes out without the spaces,
        // so the length is measured after trimming.
        d->campoUuid()->setTexto(QStringLiteral(" AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE "));
        d->confirmar();
        // The task is moved because a QCoro task cannot be copied. It finishes once the dialog has
        // been accepted.
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->motivo, QStringLiteral("01"));
        QCOMPARE(r->uuidSustituto, QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));

        // Con el 02, lo escrito se queda en el campo oculto y no sale.
        auto otra = CancelacionCfdiDialogo::mostrar(QStringLiteral("V-5"), QString());
        QVERIFY(hastaQue([&] { return (d = visibleAcciones<CancelacionCfdiDialogo>()) != nullptr; }));
        QVERIFY(!d->findChild<QLabel*>(QStringLiteral("referenciaCancelacionCfdi"))->text().contains(u"UUID"));
        d->motivo()->setCurrentIndex(d->motivo()->findData(QStringLiteral("01")));
        d->campoUuid()->setTexto(QStringLiteral("texto"));
        // "texto" would be rejected under reason 01. Going back to 02 hides the field without
        // clearing it, and neither the check nor the result may take it into account.
        d->motivo()->setCurrentIndex(d->motivo()->findData(QStringLiteral("02")));
        QCOMPARE(d->campoUuid()->texto(), QStringLiteral("texto"));
        d->confirmar();
        const auto r2 = esperar(std::move(otra));
        QVERIFY(r2);
        QCOMPARE(r2->motivo, QStringLiteral("02"));
        QCOMPARE(r2->uuidSustituto, QString());
    }

    void unirMandaLosIdsEnOrden_data() {
        QTest::addColumn<bool>("conRed");
        QTest::newRow("en línea") << true;
        QTest::newRow("guardada para después") << false;
    }
    void unirMandaLosIdsEnOrden() {
        QFETCH(bool, conRed);
        if (!conRed) sinRed();
        // The list has 11 before 10 although the ids must go out as 10, 11, so sending them in
        // list order would fail. V-10 owes 50.005 on a total of 50: half a cent above the total
        // must not keep it out of the union.
        Json lista = Json::array({renglonAcciones(11, "V-11", "VENTA", "CERRADA", "CREDITO", 100, 100),
                                  renglonAcciones(10, "V-10", "VENTA", "CERRADA", "CREDITO", 50, 50.005)});
        backend_->responder("POST", "/ventas/unir-notas", 200,
                            Json{{"idVenta", 12}, {"folio", "V-12"}, {"tipoDocumento", "VENTA"}, {"descripcion", ""}});
        auto& h = abrir(lista);
        const auto v11 = h.historial.value()[0];
        const auto v10 = h.historial.value()[1];
        // The first row both turns on the selection mode and is selected; the banner asks for a
        // second one.
        h.iniciarSeleccionUnirConLongPress(v10);
        QVERIFY(esperarBanner("Unir", "Selecciona otra venta del mismo cliente y toca Unir"));
        h.toggleDocumentoParaUnir(v11);
        QCOMPARE(h.idsSeleccionUnir.value(), (QList<qint64>{10, 11}));
        // Launched without waiting: the coroutine stops at the confirmation page, and the test has
        // to press its button for it to continue.
        lanzar(h.unirNotasSeleccionadas());
        PaginaModal* pagina = nullptr;
        QVERIFY(hastaQue([&] { return (pagina = visibleAcciones<PaginaModal>()) != nullptr; }));
        // Compared with the static function whose wording textosDeLaUnion checks, so here it is
        // enough to see that the page shows the right folios in order.
        QCOMPARE(pagina->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 HistorialVentasController::confirmacionUnir(false, {"V-10", "V-11"}).second);
        QTest::mouseClick(pagina->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
        if (conRed) {
            QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/ventas/unir-notas") == 1; }));
            const PeticionRecibida p = backend_->peticiones("POST", "/ventas/unir-notas").first();
            QCOMPARE(p.json(), (Json{{"idsVenta", {10, 11}}}));
            // The key contains the ids in the order sent, 10-11, before its variable part.
            QVERIFY(p.cabecera("Idempotency-Key").startsWith(u"historial-unir-10-11-"));
            QVERIFY(esperarBanner("OK", "Ventas unidas en folio V-12. Concepto con folios de origen."));
            // After joining, the history searches for the new document. The folio must be in the
            // visible field, in the search value and in the q parameter of the last request, with
            // the page back at 1.
            QCOMPARE(h.txtBusqueda.texto(), QStringLiteral("V-12"));
            QCOMPARE(h.textoBusqueda.value(), QStringLiteral("V-12"));
            QCOMPARE(h.pagina.value(), 1);
            QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("V-12"));
        } else {
            QVERIFY(hastaQue([&] { return bannerTituloAcciones() == u"Offline"; }));
            QCOMPARE(escrituras(), 0);
        }
        // Sent or stored for later, the union ends the same way: nothing selected, selection mode
        // off and not busy.
        QVERIFY(h.idsSeleccionUnir.value().isEmpty());
        QVERIFY(!h.modoSeleccionUnir.value());
        QVERIFY(!h.cargando.value());
    }

    void unirRevisaAntesDePreguntar() {
        Json lista = Json::array({renglonAcciones(21, "C-21", "COTIZACION", "ABIERTA"),
                                  renglonAcciones(22, "C-22", "COTIZACION", "ABIERTA"),
                                  renglonAcciones(23, "V-23", "VENTA", "CERRADA", "CREDITO", 100, 100)});
        // C-22 is given to customer 4 while the others stay with 3, so it has the right kind of
        // document and the wrong customer.
        lista[1]["idCliente"] = 4;
        auto& h = abrir(lista);
        const QList<VentaDocumentoResumen> filas = h.historial.value();
        // Looks in a copy of the list, so it does not depend on what the controller holds later.
        // An unknown folio gives an empty row.
        auto porFolio = [&](const QString& f) {
            for (const auto& r : filas)
                if (r.folio == f) return r;
            return VentaDocumentoResumen{};
        };
        h.iniciarSeleccionUnirConLongPress(porFolio("C-21"));
        // The first row chosen fixes the kind. With a quotation selected, a credit sale is refused
        // at the moment of touching it and does not enter the selection.
        h.toggleDocumentoParaUnir(porFolio("V-23"));
        QVERIFY(esperarBanner("Unir", QStringLiteral("Solo cotizaciones abiertas del mismo cliente (sin venta generada)")));
        h.toggleDocumentoParaUnir(porFolio("C-22"));
        // A different customer is noticed only when joining, so C-22 could be selected. Waiting
        // for the task directly works because it ends with a notice and opens no page that needs a
        // click.
        esperar(h.unirNotasSeleccionadas());
        QVERIFY(esperarBanner("Unir", QStringLiteral("Todos los documentos deben ser del mismo cliente")));
        QVERIFY(!visibleAcciones<PaginaModal>());
        // Touching a selected row removes it. When both are out, the selection mode switches
        // itself off.
        h.toggleDocumentoParaUnir(porFolio("C-22"));
        h.toggleDocumentoParaUnir(porFolio("C-21"));
        QVERIFY(!h.modoSeleccionUnir.value());
        QCOMPARE(escrituras(), 0);
    }

    void correoDelDocumento_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("cotización local en cola")
            << "local" << "Correo"
            << QStringLiteral(u"Correo de cotización pendiente: se enviará con el folio definitivo cuando la venta suba.");
        QTest::newRow("encolado con trabajo") << "enviado" << "Correo comprobante" << "Correo encolado (42)";
        QTest::newRow("no encolado sin motivo") << "rechazado" << "Correo comprobante" << "No se pudo encolar el correo";
    }
    void correoDelDocumento() {
        QFETCH(QString, caso);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        // The mail carries the PDF of the ticket, so the service that makes it has to be
        // registered.
        Registro::instancia().crear<PdfTicketService>();
        // Raises the offline layer but leaves the connection as it is, unlike sinRed. The mail is
        // queued because the quotation is local, not because the network is down.
        if (caso == u"local") levantarCapaOffline();
        offline_ = caso == u"local";
        backend_->responder("GET", "/ventas/5/ticket", 200,
                            Json{{"idVenta", 5}, {"folio", "V-5"}, {"tipoDocumento", "VENTA"}, {"total", 100.0}});
        // The two answers differ in what the banner needs: with jobId the message quotes the
        // number 42, and without a reason it falls back to a general text.
        backend_->responder("POST", "/ventas/5/comprobante/enviar-email", 200,
                            caso == u"enviado" ? Json{{"emailVenta", {{"enviado", true}, {"jobId", "42"}}}}
                                               : Json{{"emailVenta", {{"enviado", false}}}});
        auto& h = abrir();
        // The local row has a negative id, -3, and a provisional folio; the notice promises the
        // definitive one after the upload.
        const VentaDocumentoResumen fila = caso == u"local" ? localAcciones(filaAcciones(renglonAcciones(
                                                                  -3, "OFF-3", "COTIZACION", "ABIERTA")))
                                                            : filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA"));
        HistorialVentasContenido::onMenuSeleccionado(h, "documento_email", fila);
        QVERIFY2(esperarBanner(titulo, mensaje), qPrintable(bannerTituloAcciones() + QStringLiteral(": ") +
                                                            bannerMensajeAcciones()));
        QVERIFY(!h.cargando.value());
        if (caso == u"local") {
            QCOMPARE(backend_->cuantas(), 0);
            // The pending mail must be stored as exactly one row, with no request made.
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        } else {
            const Json enviado = backend_->peticiones("POST", "/ventas/5/comprobante/enviar-email").first().json();
            // Checks that the request really carries a document; the content of the PDF is not
            // examined here.
            QVERIFY(!json::textoDe(enviado["pdfBase64"]).isEmpty());
        }
    }

    void textoParaProveedorConFolioLimpio() {
        backend_->responder("GET", "/ventas/5/ticket", 200,
                            Json{{"idVenta", 5},
                                 {"folio", "A/15:2"},
                                 {"tipoDocumento", "VENTA"},
                                 {"items", Json::array({Json{{"nombreArticulo", "Tornillo"}, {"sku", "T-1"},
                                                             {"cantidad", 2}, {"precioUnitario", 5.0}}})}});
        auto& h = abrir();
        // The folio A/15:2 must come out as A_15_2 in the file name, the same cleaning that
        // nombresDeArchivosYTrabajos checks on its own.
        esperar(h.generarTxtProveedor(filaAcciones(renglonAcciones(5, "A/15:2", "VENTA", "CERRADA"))));
        QCOMPARE(archivos_->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("pedido_proveedor_A_15_2.txt"));
    }

    void imprimirVentaEnElSistema_data() {
        // opcion is the object name of the button in the format dialog, and trabajo the name the
        // print job must have for that format.
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("trabajo");
        QTest::newRow("hoja") << "opcionHoja" << "venta_A_15_2";
        QTest::newRow("ticket") << "opcionTicket" << "ticket_A_15_2";
    }
    void imprimirVentaEnElSistema() {
        QFETCH(QString, opcion);
        QFETCH(QString, trabajo);
        // Prepared before abrir, since it also registers the ticket PDF service.
        const auto sistema = conImpresoraDelSistema();
        auto& h = abrir();
        HistorialVentasContenido::onMenuSeleccionado(h, "imprimir_venta",
                                                     filaAcciones(renglonAcciones(5, "A/15:2", "VENTA", "CERRADA")));
        FormatoImpresionDialogo* formato = nullptr;
        QVERIFY(hastaQue([&] { return (formato = visibleAcciones<FormatoImpresionDialogo>()) != nullptr; }));
        QTest::mouseClick(formato->findChild<QPushButton*>(opcion), Qt::LeftButton);
        // The document is built before it reaches the printer, so this wait gets a longer limit
        // than the default.
        QVERIFY(hastaQue([&] { return !sistema->llamadas.isEmpty(); }, 15000));
        QCOMPARE(sistema->llamadas.first().trabajo, trabajo);
        // Con la impresora del sistema su diálogo sigue enseguida: sin progreso encima.
        QCOMPARE(sistema->conProgreso, QList<bool>{false});
    }

    // La carta y luego la impresión, sobre la misma fila del menú: la segunda salida toma el
    // documento de nuevo y no comparte nada con la primera, que ya terminó.
    void cartaYLuegoImpresionDeLaMismaFila() {
        const auto sistema = conImpresoraDelSistema();
        auto& h = abrir();
        const VentaDocumentoResumen fila = filaAcciones(renglonAcciones(5, "A/15:2", "VENTA", "CERRADA"));
        HistorialVentasContenido::onMenuSeleccionado(h, "pdf_carta", fila);
        // Waits until the letter has been opened, so the two outputs run one after the other and
        // not at the same time.
        QVERIFY(hastaQue([&] { return !archivos_->abiertos.isEmpty(); }, 15000));
        QVERIFY(QFile(archivos_->abiertos.first()).size() > 0);
        HistorialVentasContenido::onMenuSeleccionado(h, "imprimir_venta", fila);
        FormatoImpresionDialogo* formato = nullptr;
        QVERIFY(hastaQue([&] { return (formato = visibleAcciones<FormatoImpresionDialogo>()) != nullptr; }));
        QTest::mouseClick(formato->findChild<QPushButton*>(QStringLiteral("opcionHoja")), Qt::LeftButton);
        QVERIFY(hastaQue([&] { return !sistema->llamadas.isEmpty(); }, 15000));
        QCOMPARE(sistema->llamadas.first().trabajo, QStringLiteral("venta_A_15_2"));
        // One ticket request per output: the second does not reuse the data of the first. The
        // number of opened files stays at 1 because printing opens none.
        QCOMPARE(backend_->peticiones("GET", "/ventas/5/ticket").size(), 2);
        QCOMPARE(archivos_->abiertos.size(), 1);
    }

    void xmlVacioNoHaceArchivo() {
        // Status 200 with two spaces as the body: the request succeeds, so the emptiness has to be
        // found after trimming the text.
        backend_->responderTexto("GET", "/ventas/5/factura/xml", 200, QStringLiteral("  "));
        auto& h = abrir();
        esperar(h.compartirXmlFactura(timbradaAcciones(filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA")))));
        QVERIFY(esperarBanner("Factura", QStringLiteral(u"El XML está vacío")));
        QVERIFY(archivos_->compartidos.isEmpty());
        QVERIFY(!h.cargando.value());
    }

    // El paquete sale del XML que da el servidor y del PDF hecho con él, por la entrega de
    // archivos del timbrado.
    void elZipLlevaPdfYXml() {
        backend_->responderTexto("GET", "/ventas/5/factura/xml", 200, QString::fromUtf8(xmlCompletoCfdi),
                                 "application/xml");
        auto& h = abrir();
        bool libreAlEntregar = false;
        // Runs at the moment the package is handed over and notes whether the controller was
        // already free. If the flag were still up, the history would stay blocked while the system
        // shares the file.
        archivos_->alEntregar = [&] { libreAlEntregar = !h.cargando.value(); };
        // Has series A, number 15 and a UUID. The files are named A-15, so series and number win
        // over the UUID, while the sharing text uses the folio of the sale, V-5.
        const VentaDocumentoResumen fila = filaAcciones(renglonAcciones(5, "V-5", "VENTA", "CERRADA"))
                                               .conEstadoFactura(QStringLiteral("TIMBRADA"), kUuidCfdi,
                                                                 QStringLiteral("A"), 15);
        esperar(h.compartirZipFacturaCfdi(fila), 30000);
        // The XML is requested once, though it serves both as an entry of the package and as the
        // source of the PDF.
        QCOMPARE(backend_->peticiones("GET", "/ventas/5/factura/xml").size(), 1);
        // The two entries belong to a single delivery: first the path of the file and then the
        // text that goes with it.
        QCOMPARE(archivos_->compartidos.size(), 2);
        QCOMPARE(QFileInfo(archivos_->compartidos.first()).fileName(), QStringLiteral("A-15_cfdi.zip"));
        QCOMPARE(archivos_->compartidos.last(), QStringLiteral("Factura CFDI V-5 (PDF + XML)"));
        QVERIFY(libreAlEntregar);
        QVERIFY(!h.cargando.value());
        QFile archivo(archivos_->compartidos.first());
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const auto zip = pruebas::leerZip(archivo.readAll());
        QVERIFY(zip);
        QCOMPARE(zip->size(), 2);
        // The order inside the package is fixed, PDF first and XML second, and both share the base
        // name of the zip.
        QCOMPARE(zip->at(0).nombre, QStringLiteral("A-15.pdf"));
        QVERIFY(zip->at(0).datos.startsWith("%PDF"));
        QCOMPARE(zip->at(1).nombre, QStringLiteral("A-15.xml"));
        // Byte for byte what the server sent: reading the XML to make the PDF must not alter the
        // copy that is delivered.
        QCOMPARE(zip->at(1).datos, QByteArray(xmlCompletoCfdi));
    }

    // Del menú del historial al servidor: la factura sin serie-folio toma el UUID en el nombre.
    void facturaPdfDesdeElMenu() {
        backend_->responderTexto("GET", "/ventas/5/factura/xml", 200, QString::fromUtf8(xmlCompletoCfdi),
                                 "application/xml");
        auto& h = abrir();
        // This row has a UUID but no series or number, so the expected name is factura_ followed
        // by the UUID.
        HistorialVentasContenido::onMenuSeleccionado(h, "factura_pdf", filaDeMuestra("timbrada venta"));
        QVERIFY(hastaQue([&] { return !archivos_->abiertos.isEmpty(); }, 30000));
        QCOMPARE(backend_->peticiones("GET", "/ventas/5/factura/xml").size(), 1);
        QCOMPARE(QFileInfo(archivos_->abiertos.first()).fileName(), QStringLiteral("factura_") + kUuidCfdi +
                                                                        QStringLiteral(".pdf"));
        QVERIFY(hastaQue([&] { return !h.cargando.value(); }));
    }

    void documentoLocalPerdido() {
        // The local database and its repositories exist but hold no document, so looking for OFF-4
        // fails inside the local storage and not for lack of it.
        abrirBaseOffline();
        registrarRepositoriosOffline();
        auto& h = abrir();
        const VentaDocumentoResumen fila = localAcciones(filaAcciones(renglonAcciones(-4, "OFF-4", "VENTA", "CERRADA")));
        HistorialVentasContenido::onMenuSeleccionado(h, "pdf_abrir", fila);
        QVERIFY(esperarBanner("Error", QStringLiteral("Documento offline no encontrado")));
        // Launched without waiting because the preview stays open showing its error, and the test
        // is the one that closes it.
        lanzar(h.abrirVistaPreviaDocumento(ventana_.get(), fila));
        QVERIFY(hastaQue([] {
            return visibleAcciones<QWidget>() && DialogoKit::tope() &&
                   DialogoKit::tope()->findChild<QWidget*>(QStringLiteral("estadoError"));
        }));
        // A local document is not looked up on the server, not even when it is missing on the
        // device.
        QCOMPARE(backend_->cuantas(), 0);
        DialogoKit::tope()->close();
    }
};

// Registers the class with the common test runner. The moc include after it is needed because the
// class uses Q_OBJECT and is defined in a .cpp.
NUVRA_PRUEBA(PruebaHistorialAcciones)
#include "prueba_historial_acciones.moc"
