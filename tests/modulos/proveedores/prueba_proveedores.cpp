/*
 * Runs the supplier module's controllers, screens and field validation against a fake HTTP backend
 * and a fake clock, then checks the requests that went out, the banner that appeared and the state
 * left behind. A typical test sets the backend's answers, puts a controller in the Registro, waits
 * for its initial load, acts on it and inspects the result. Answers have to be in place before the
 * action that asks for them, and recorded requests are forgotten just before a step whose traffic
 * is counted. The banner, the registry, the clock and the offline context are reached through
 * static calls, so setup and teardown around each test matter.
 */
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_controller.h"
#include "modulos/proveedores/delegado_fila_proveedor.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_pantalla.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_pantalla.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_pantalla.h"
#include "modulos/proveedores/sin_red_proveedores.h"
#include "services/api_proveedor_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds a supplier as the server would send it. Phone, address and contact are fixed, so tests
// can expect "5512345678" and "Luis" without passing them in; changing them here breaks the
// idempotency key and list text checks further down.
Json proveedorJson(qint64 id, const char* nombre, double deuda = 0, const char* eliminado = "N") {
    return Json{{"idProveedor", id},
                {"nombreProveedor", nombre},
                {"telefonoProveedor", "5512345678"},
                {"direccionProveedor", "Centro"},
                {"contactoProveedor", "Luis"},
                {"deudaProveedor", deuda},
                {"eliminadoProveedor", eliminado},
                {"rfcProveedor", ""}};
}

// Reads one text of the current banner by object name, "tituloBanner" or "mensajeBanner". With no
// banner, or no such child, it returns an empty string, so a comparison fails with a readable
// message instead of dereferencing null.
QString textoBannerProveedor(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// Overwrites four fields, and the RFC is blanked when the argument is omitted. Contact and address
// are left alone, so a test that needs them sets them itself, as altaMandaClaveYCuerpo does with
// the contact.
void llenar(CamposProveedor& c, const QString& nombre, const QString& telefono, const QString& deuda,
            const QString& rfc = {}) {
    c.nombre.ponerTexto(nombre);
    c.telefono.ponerTexto(telefono);
    c.deuda.ponerTexto(deuda);
    c.rfc.ponerTexto(rfc);
}

} // namespace

// QTest runs each private slot as a test, with init() before and cleanup() after every one,
// including each row of a data-driven test. A slot ending in _data supplies the rows for the slot
// of the same name. Because Q_OBJECT sits in a .cpp, the .moc include at the bottom has to stay.
class PruebaProveedores : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // Kept so a test can read the same instant the controllers see and rebuild the time suffix of
    // an idempotency key exactly.
    std::shared_ptr<RelojFalso> reloj_;

    // Counts the rows of the outbox table directly, so a test can tell a queued operation from one
    // that was merely announced in a banner.
    int enCola() { return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(); }

private Q_SLOTS:
    // The backend and the clock are installed before any controller exists, because controllers
    // start loading as soon as they are created and their keys depend on the time.
    void init() {
        montarCon<ApiProveedorService>();
        reloj_ = instalarRelojFalso();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    // The banner is closed while the window still exists, and the backend goes after the window.
    // The clock and the two context queries are static state: left in place, they would carry over
    // into the next test.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        Reloj::reemplazar(nullptr);
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    // Lo tecleado y lo que se manda, o el aviso con que se detiene.
    void revision_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("deuda");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("nombreMandado");
        QTest::addColumn<double>("deudaMandada");
        QTest::addColumn<QString>("rfcMandado");
        QTest::newRow("nombre recortado en mayúsculas") << " acme "
                                                        << "5512345678"
                                                        << "0"
                                                        << ""
                                                        << ""
                                                        << "ACME" << 0.0 << "";
        // A comma is read by what follows it: one digit makes it a decimal mark, so "1,5" gives
        // 1.5, while the three digits in the next row make it a thousands separator, so "12,500"
        // gives 12500.
        QTest::newRow("deuda con coma") << "a"
                                        << "5512345678"
                                        << "1,5"
                                        << ""
                                        << ""
                                        << "A" << 1.5 << "";
        QTest::newRow("deuda con miles") << "a"
                                         << "5512345678"
                                         << "12,500"
                                         << ""
                                         << ""
                                         << "A" << 12500.0 << "";
        QTest::newRow("deuda ilegible") << "a"
                                        << "5512345678"
                                        << "abc"
                                        << ""
                                        << u"Validacion|Escribe un número válido"_qs
                                        << "" << 0.0 << "";
        // An empty debt is accepted as 0, unlike "abc", which stops the form with a notice.
        QTest::newRow("deuda vacía") << "a"
                                     << "5512345678"
                                     << ""
                                     << ""
                                     << ""
                                     << "A" << 0.0 << "";
        QTest::newRow("deuda negativa") << "a"
                                        << "5512345678"
                                        << "-3"
                                        << ""
                                        << "Validacion|La deuda no puede ser negativa"
                                        << "" << 0.0 << "";
        // Name, phone and debt are all invalid here, yet the expected notice is the one about the
        // name. The row therefore fixes the order of the checks: the name is reported ahead of the
        // other two.
        QTest::newRow("sin nombre") << "  "
                                    << ""
                                    << "-3"
                                    << ""
                                    << "Validacion|El nombreProveedor es obligatorio"
                                    << "" << 0.0 << "";
        // The phone and RFC notices use the title "Validación" with an accent, while the name and
        // debt ones use "Validacion" without it. The comparison is exact, so the difference has to
        // be kept.
        QTest::newRow("nueve dígitos")
            << "a"
            << "551234567"
            << "0"
            << "" << u"Validación|El teléfono debe tener 10 dígitos"_qs << "" << 0.0 << "";
        QTest::newRow("teléfono con guiones") << "a"
                                              << "55-1234-5678"
                                              << "0"
                                              << ""
                                              << ""
                                              << "A" << 0.0 << "";
        // Hyphens and spaces are dropped and letters raised before the format is checked: "abc-
        // 010101 -a1b" goes out as "ABC010101A1B".
        QTest::newRow("rfc con guiones y espacios") << "a"
                                                    << "5512345678"
                                                    << "0"
                                                    << "abc- 010101 -a1b"
                                                    << ""
                                                    << "A" << 0.0 << "ABC010101A1B";
        QTest::newRow("rfc mal formado")
            << "a"
            << "5512345678"
            << "0"
            << "XYZ" << u"Validación|El RFC no tiene un formato válido"_qs << "" << 0.0 << "";
    }
    void revision() {
        QFETCH(QString, nombre);
        QFETCH(QString, telefono);
        QFETCH(QString, deuda);
        QFETCH(QString, rfc);
        QFETCH(QString, aviso);
        CamposProveedor c;
        llenar(c, nombre, telefono, deuda, rfc);
        const RevisionProveedor r = revisarCamposProveedor(c);
        // A rejected form must yield no supplier at all, not a partly filled one; title and
        // message are joined to match the column's format.
        if (!aviso.isEmpty()) {
            QVERIFY(!r.proveedor);
            QCOMPARE(r.titulo + u'|' + r.mensaje, aviso);
            return;
        }
        QVERIFY(r.proveedor);
        QTEST(r.proveedor->nombreProveedor, "nombreMandado");
        QTEST(r.proveedor->deudaProveedor, "deudaMandada");
        // The "<ninguno>" fallback separates an absent RFC from an empty one. Rows with a blank
        // RFC expect "", so a missing value would fail here.
        QTEST(r.proveedor->rfcProveedor.value_or(QStringLiteral("<ninguno>")), "rfcMandado");
        // Holds for every accepted row, including the one typed as "55-1234-5678", which shows
        // that the hyphens are removed before sending.
        QCOMPARE(r.proveedor->telefonoProveedor, QStringLiteral("5512345678"));
    }

    // El alta manda la clave con la deuda en la forma "150.0" y el RFC vacío como texto.
    void altaMandaClaveYCuerpo() {
        // The registry takes ownership of the controller and hands back a reference, which the
        // test uses from then on.
        auto& c = Registro::instancia().poner(std::make_unique<AgregarProveedorController>());
        llenar(c.campos, QStringLiteral(" acme "), QStringLiteral("5512345678"), QStringLiteral("1500"));
        c.campos.contacto.ponerTexto(QStringLiteral(" Luis "));
        backend_->responder("POST", "/proveedores", 200, proveedorJson(31, "ACME", 1500));
        esperar(c.guardarProveedor());
        const auto p = backend_->ultima();
        // The key is built from the cleaned values, not the typed ones: " acme " appears as ACME
        // and " Luis " as Luis. The debt 1500 is written as 1500.0, and the suffix is the clock's
        // milliseconds times 1000, which is predictable only because the clock is fake.
        QCOMPARE(p.cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("proveedor-ACME-5512345678-Luis-1500.0-") +
                     QString::number(reloj_->ahoraMs() * 1000));
        const Json cuerpo = p.json();
        QCOMPARE(cuerpo.at("rfcProveedor"), Json(""));
        QCOMPARE(cuerpo.at("eliminadoProveedor"), Json("N"));
        // A new supplier has no id yet; the 31 in the banner comes from the server's answer.
        QVERIFY(!cuerpo.contains("idProveedor"));
        QCOMPARE(textoBannerProveedor("mensajeBanner"), QStringLiteral("Proveedor creado con id 31"));
        QVERIFY(!c.guardando.value());
    }

    // La edición sin tocar la deuda manda la que el servidor tenga al guardar; una deuda
    // tecleada va tal cual.
    void edicionNoPisaLaDeudaDelServidor() {
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorJson(5, "UNO", 10), proveedorJson(7, "SIETE", 100)}));
        // This answer serves a single request, the one made while the form opens. The later save
        // asks again and gets whatever is set by then, which lets the test change the debt in
        // between.
        backend_->responderUnaVez("GET", "/proveedores/7",
                                  RespuestaFalsa::json(200, proveedorJson(7, "SIETE", 100)));
        auto& c = Registro::instancia().poner(std::make_unique<ActualizarProveedorController>(
            QVariant(QVariantMap{{QStringLiteral("idProveedor"), 7}})));
        int cerradas = 0;
        c.cerrar = [&cerradas] { ++cerradas; };
        // Waiting for the field text as well as the busy flag makes sure that the load has really
        // filled the form, not just that nothing is running at the moment.
        QVERIFY(hastaQue([&] { return !c.ocupado.value() && c.campos.deuda.texto() == u"100.00"; }));
        QCOMPARE(c.idSeleccionado.value().value_or(0), 7);
        QCOMPARE(c.campos.nombre.texto(), QStringLiteral("SIETE"));
        // Un ingreso a crédito subió la deuda mientras el formulario estaba abierto.
        backend_->responder("GET", "/proveedores/7", 200, proveedorJson(7, "SIETE", 350));
        backend_->responder("PUT", "/proveedores/7", 200, proveedorJson(7, "SIETE", 350));
        c.campos.telefono.ponerTexto(QStringLiteral("5599998888"));
        esperar(c.actualizarProveedor());
        Json cuerpo = backend_->peticiones("PUT", "/proveedores/7").last().json();
        // The form still showed 100.00 when it was saved, but the body carries 350. An untouched
        // debt is taken from a fresh read of the supplier, so the credit added meanwhile is not
        // lost.
        QCOMPARE(cuerpo.at("deudaProveedor").get<double>(), 350.0);
        QCOMPARE(cuerpo.at("telefonoProveedor"), Json("5599998888"));
        // The edit goes out without an idempotency key, unlike the create and the payment.
        QVERIFY(!backend_->ultima().tieneCabecera(QStringLiteral("Idempotency-Key")));
        QCOMPARE(textoBannerProveedor("mensajeBanner"), QStringLiteral("Proveedor actualizado"));
        QCOMPARE(cerradas, 1);

        // Here cerrar only counts, so the same controller can save a second time. The server still
        // answers 350, yet the typed "20,5" wins and is sent as 20.5.
        c.campos.deuda.ponerTexto(QStringLiteral("20,5"));
        esperar(c.actualizarProveedor());
        cuerpo = backend_->peticiones("PUT", "/proveedores/7").last().json();
        QCOMPARE(cuerpo.at("deudaProveedor").get<double>(), 20.5);
    }

    // Sin argumento se elige el primero visible; elegir otro rehace los campos.
    void edicionSinArgumentoYCambioDeProveedor() {
        // The list says 10 for supplier 5 but its own record says 1250. Waiting for "1250.00"
        // proves that the form takes the debt from the single-supplier request and not from the
        // list. Editable fields show two decimals and no thousands separator.
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorJson(5, "UNO", 10), proveedorJson(7, "SIETE", 100)}));
        backend_->responder("GET", "/proveedores/5", 200, proveedorJson(5, "UNO", 1250));
        backend_->responder("GET", "/proveedores/7", 200, proveedorJson(7, "SIETE", 100));
        auto& c = Registro::instancia().poner(std::make_unique<ActualizarProveedorController>(QVariant()));
        QVERIFY(hastaQue([&] { return !c.ocupado.value() && c.campos.deuda.texto() == u"1250.00"; }));
        QCOMPARE(c.idSeleccionado.value().value_or(0), 5);
        esperar(c.seleccionarProveedor(7));
        QCOMPARE(c.campos.nombre.texto(), QStringLiteral("SIETE"));
        QCOMPARE(c.campos.deuda.texto(), QStringLiteral("100.00"));
    }

    // La pantalla de deuda abierta para el 12 lo muestra aunque no sea el primero; un pago
    // con coma va como 150.5 con su clave y deja la deuda que contestó el servidor.
    void deudaYPago() {
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorJson(3, "TRES", 5), proveedorJson(12, "DOCE", 500)}));
        auto& c = Registro::instancia().poner(std::make_unique<DeudaProveedorController>(
            QVariant(QVariantMap{{QStringLiteral("idProveedor"), 12}})));
        // The screen receives no controller as an argument, so the controller is put in the
        // registry before the screen is built.
        DeudaProveedorPantalla pantalla;
        pantalla.resize(900, 700);
        pantalla.show();
        auto* actual = pantalla.findChild<QLabel*>(QStringLiteral("deudaActual"));
        QVERIFY(hastaQue([&] { return !c.ocupado.value() && actual->isVisible(); }));
        QCOMPARE(c.seleccionado.value()->idProveedor.value_or(0), 12);
        // The label drops the decimals of a whole amount, "$500", while the editable field below
        // keeps them, "500.00". After the payment the label shows "$349.50".
        QCOMPARE(actual->text(), QStringLiteral("Deuda actual: $500"));
        QCOMPARE(pantalla.findChild<QLineEdit*>(QStringLiteral("nuevaDeuda"))->text(),
                 QStringLiteral("500.00"));
        QCOMPARE(pantalla.findChild<QComboBox*>(QStringLiteral("listaProveedores"))->currentText(),
                 QStringLiteral("DOCE"));

        // The answer matches the payment: 500 minus 150.5 leaves 349.5.
        backend_->responder("POST", "/proveedores/12/pago", 200, proveedorJson(12, "DOCE", 349.5));
        // La recarga trae un registro viejo: el elegido se queda con el del pago.
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorJson(3, "TRES", 5), proveedorJson(12, "DOCE", 500)}));
        auto* monto = pantalla.findChild<QLineEdit*>(QStringLiteral("montoPago"));
        // Selecting everything makes the typed keys replace the current text; otherwise they would
        // be added to it and the amount would be a different one.
        monto->selectAll();
        QTest::keyClicks(monto, QStringLiteral("150,5"));
        // Forgets the initial load so that the single GET awaited below can only be the reload
        // that follows the payment.
        backend_->olvidarPeticiones();
        pantalla.findChild<QPushButton*>(QStringLiteral("registrarPago"))->click();
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("GET", "/proveedores") == 1 && !c.ocupado.value(); }));
        const auto pago = backend_->peticiones("POST", "/proveedores/12/pago").first();
        QCOMPARE(pago.json().at("montoPago").get<double>(), 150.5);
        // This key uses the clock's milliseconds as they are, whereas the create key multiplies
        // them by 1000. The amount is written in its normalized form, 150.5, not as typed with a
        // comma.
        QCOMPARE(pago.cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("pago-proveedor-12-150.5-") + QString::number(reloj_->ahoraMs()));
        // The reload has just delivered 500 for this supplier, so seeing 349.50 in both the label
        // and the field shows that the payment's answer prevails over the older list.
        QCOMPARE(actual->text(), QStringLiteral("Deuda actual: $349.50"));
        QCOMPARE(c.nuevaDeuda.texto(), QStringLiteral("349.50"));
        QCOMPARE(c.montoPago.texto(), QStringLiteral("0"));
        QCOMPARE(textoBannerProveedor("mensajeBanner"), QStringLiteral("Pago registrado"));
    }

    // Each row fills just one of the two inputs, and the empty one tells the test which action to
    // run. Unreadable text gets the same notice as an out-of-range number, and zero is refused for
    // a payment.
    void validacionesDeDeuda_data() {
        QTest::addColumn<QString>("deuda");
        QTest::addColumn<QString>("pago");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("deuda negativa") << "-1"
                                        << ""
                                        << "deudaProveedor debe ser >= 0";
        QTest::newRow("deuda ilegible") << "abc"
                                        << ""
                                        << "deudaProveedor debe ser >= 0";
        QTest::newRow("pago cero") << ""
                                   << "0"
                                   << "montoPago debe ser > 0";
        QTest::newRow("pago negativo") << ""
                                       << "-5"
                                       << "montoPago debe ser > 0";
        QTest::newRow("pago ilegible") << ""
                                       << "abc"
                                       << "montoPago debe ser > 0";
    }
    void validacionesDeDeuda() {
        QFETCH(QString, deuda);
        QFETCH(QString, pago);
        backend_->responder("GET", "/proveedores", 200, Json::array({proveedorJson(3, "TRES", 5)}));
        auto& c = Registro::instancia().poner(std::make_unique<DeudaProveedorController>(QVariant()));
        // With no argument a supplier is selected once the list arrives. Both actions need that
        // selection, so the test waits for it before going on.
        QVERIFY(hastaQue([&] { return !c.ocupado.value() && c.seleccionado.value(); }));
        backend_->olvidarPeticiones();
        if (!deuda.isEmpty()) {
            c.nuevaDeuda.ponerTexto(deuda);
            esperar(c.ajustarDeuda());
        } else {
            c.montoPago.ponerTexto(pago);
            esperar(c.registrarPago());
        }
        QCOMPARE(textoBannerProveedor("tituloBanner"), QStringLiteral("Validacion"));
        QTEST(textoBannerProveedor("mensajeBanner"), "aviso");
        // Counts requests of any kind since the list was forgotten: a rejected amount must stop
        // before anything reaches the network.
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Sin red el pago queda en la cola una sola vez: "Offline", el campo en "0" y otro
    // toque ya no encola nada.
    void pagoSinRedSeEncolaUnaVez() {
        // Offline handling is mounted before the controller is created. The list answer is still
        // needed, since a payment requires a selected supplier.
        montarProveedoresSinRed();
        backend_->responder("GET", "/proveedores", 200, Json::array({proveedorJson(12, "DOCE", 500)}));
        auto& c = Registro::instancia().poner(std::make_unique<DeudaProveedorController>(QVariant()));
        QVERIFY(hastaQue([&] { return !c.ocupado.value() && c.seleccionado.value(); }));
        backend_->olvidarPeticiones();
        c.montoPago.ponerTexto(QStringLiteral("100"));
        esperar(c.registrarPago());
        QCOMPARE(textoBannerProveedor("tituloBanner"), QStringLiteral("Offline"));
        QVERIFY2(textoBannerProveedor("mensajeBanner")
                     .endsWith(u"guardado sin conexión. Se enviará al volver internet."),
                 qPrintable(textoBannerProveedor("mensajeBanner")));
        QCOMPARE(c.montoPago.texto(), QStringLiteral("0"));
        QCOMPARE(enCola(), 1);
        // The payment is in the outbox and nowhere else; no request reached the backend.
        QCOMPARE(backend_->cuantas(), 0);
        // The field went back to "0" after the first payment, and zero fails the "> 0" check, so a
        // second tap cannot queue a duplicate. Resetting the field is what prevents paying twice.
        esperar(c.registrarPago());
        QCOMPARE(enCola(), 1);
        // A queued payment is not subtracted locally: the debt stays at 500 and not 400 while the
        // operation waits.
        QCOMPARE(c.seleccionado.value()->deudaProveedor, 500.0);
    }

    // Un DELETE contestado con 200 no cuenta: "Error al eliminar proveedor" y el renglón
    // sigue; con 204 se avisa y se recarga.
    void depuracionSoloBorraCon204() {
        backend_->responder("GET", "/proveedores", 200, Json::array({proveedorJson(4, "CUATRO")}));
        auto& c = Registro::instancia().poner(std::make_unique<EliminarProveedorController>());
        QVERIFY(hastaQue([&] { return !c.cargando.value() && c.proveedores.value().size() == 1; }));
        // Any answer other than the expected 204 has to be tried with a success code, because an
        // error code alone would not show that 200 is refused too.
        backend_->responder("DELETE", "/proveedores/4", 200, Json{{"ok", true}});
        backend_->olvidarPeticiones();
        esperar(c.eliminarPermanente(c.proveedores.value().first()));
        QCOMPARE(textoBannerProveedor("tituloBanner"), QStringLiteral("Error"));
        QCOMPARE(textoBannerProveedor("mensajeBanner"), QStringLiteral("Error al eliminar proveedor"));
        // After a failed delete there is neither a reload nor a local removal, so the row is still
        // there for the second attempt below.
        QCOMPARE(backend_->cuantas("GET", "/proveedores"), 0);
        QCOMPARE(c.proveedores.value().size(), 1);

        backend_->responder("DELETE", "/proveedores/4", RespuestaFalsa::vacia(204));
        // The list must be answered as empty before deleting again, because the controller reloads
        // after a 204 and the row would come back with the earlier answer.
        backend_->responder("GET", "/proveedores", 200, Json::array());
        esperar(c.eliminarPermanente(c.proveedores.value().first()));
        QCOMPARE(textoBannerProveedor("mensajeBanner"), QStringLiteral("Proveedor eliminado"));
        QVERIFY(c.proveedores.value().isEmpty());
    }

    // El interruptor de ocultos pide "todos" y los ocultos se ven con "Eliminado: S"; ocultar
    // va sin confirmar.
    void depuracionConOcultos() {
        backend_->responder("GET", "/proveedores", 200, Json::array({proveedorJson(4, "CUATRO", 1500.5)}));
        auto& c = Registro::instancia().poner(std::make_unique<EliminarProveedorController>());
        EliminarProveedorPantalla pantalla;
        pantalla.resize(900, 600);
        pantalla.show();
        auto* lista = pantalla.findChild<QListView*>(QStringLiteral("listaDepuracionProveedores"));
        QVERIFY(hastaQue([&] { return lista->isVisible() && lista->model()->rowCount() == 1; }));
        // The second line of each row is exposed by the model under Qt::UserRole, so the text can
        // be checked without looking at what is painted.
        QCOMPARE(lista->model()->index(0, 0).data(Qt::UserRole).toString(),
                 QStringLiteral("Eliminado: N | Deuda: $1,500.50"));
        auto* ocultos = pantalla.findChild<QToolButton*>(QStringLiteral("mostrarOcultosProveedores"));
        QCOMPARE(ocultos->toolTip(), QStringLiteral("Mostrar ocultos"));
        // The new list is set before the click, since the switch triggers the reload by itself.
        // Supplier 9 is flagged "S" and lands on row 1, the one used from here on.
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({proveedorJson(4, "CUATRO", 0), proveedorJson(9, "OCULTO", 0, "S")}));
        backend_->olvidarPeticiones();
        ocultos->click();
        QVERIFY(hastaQue([&] { return lista->model()->rowCount() == 2 && !c.cargando.value(); }));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("todos")), QStringLiteral("1"));
        QVERIFY(lista->model()->index(1, 0).data(Qt::UserRole).toString().startsWith(u"Eliminado: S"));
        // The tooltip names what the next click will do, so it changes along with the switch.
        QCOMPARE(ocultos->toolTip(), QStringLiteral("Ocultar ocultos"));

        backend_->responder("PATCH", "/proveedores/9/ocultar", 200, proveedorJson(9, "OCULTO", 0, "S"));
        backend_->olvidarPeticiones();
        auto* delegado = qobject_cast<DelegadoFilaProveedor*>(lista->itemDelegate());
        // The row's buttons are areas computed by the delegate, not child widgets that could be
        // found by name. The test asks the delegate for the button's rectangle inside the row and
        // clicks its center on the viewport, whose coordinates visualRect() uses.
        const QPoint ocultar = delegado
                                   ->rectBoton(lista->visualRect(lista->model()->index(1, 0)),
                                               EliminarProveedorPantalla::ocultar)
                                   .center();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ocultar);
        // The request is recorded before its answer has been handled, so the banner needs a wait
        // of its own.
        QVERIFY(hastaQue([&] { return backend_->cuantas("PATCH", "/proveedores/9/ocultar") == 1; }));
        QVERIFY(hastaQue([&] { return textoBannerProveedor("mensajeBanner") == u"Proveedor ocultado"; }));
    }

    // Los renglones de la lista: teléfono y contacto aunque estén vacíos, y la deuda.
    void textosDeLaLista() {
        // A default item has no phone or contact, and their labels are still written, which keeps
        // the row at two lines. The debt follows the same format as elsewhere: 2000 gives "$2,000"
        // and 12.5 gives "$12.50".
        ListarProveedorItem f;
        f.deudaProveedor = 2000;
        QCOMPARE(ModeloListarProveedores::detalle(f), QStringLiteral("Tel:  | Contacto: \nDeuda: $2,000"));
        // Goes through the whole conversion, from JSON to supplier to list item, so a field lost
        // on the way would show up in the text or in the id check.
        f = ListarProveedorItem::desdeProveedor(Proveedor::fromJson(proveedorJson(8, "OCHO", 12.5)));
        QCOMPARE(ModeloListarProveedores::detalle(f),
                 QStringLiteral("Tel: 5512345678 | Contacto: Luis\nDeuda: $12.50"));
        QCOMPARE(f.idProveedor, 8);
    }
};

NUVRA_PRUEBA(PruebaProveedores)

#include "prueba_proveedores.moc"
