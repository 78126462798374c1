/*
 * Exercises the form that creates and edits clients, through its controller or through the real
 * screen, with the backend, the PIN service and the file picker replaced. abrir builds a
 * controller for a route and an argument and puts it in the registry, where a screen created
 * afterwards works on it. The tests fill the fields, await an operation such as guardarCliente,
 * and compare the banner, the recorded requests and the recorded exits. Navigation does not
 * happen: the controller's exit callbacks only write to fields of the test class, which init
 * clears before each run.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/cmb_clave_sat.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Takes the label's object name because banners have both a title and a message. No banner and no
// such label both give an empty string.
QString textoBannerFormulario(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// El PIN de mentira: administrador o no, y lo que contesta el PIN.
class PinCreditoFalso : public ServicioAutorizacionPin {
public:
    // By default the user is not an administrator and the PIN is accepted, so a test that needs an
    // administrator only sets admin.
    bool admin = false;
    bool autoriza = true;
    QList<QStringList> pedidos;
    QStringList titulos;
    QStringList explicaciones;

    QCoro::Task<bool> esAdministrador() override { co_return admin; }
    QCoro::Task<bool> siNoEsAdmin(QStringList parametros, QString titulo,
                                  std::optional<QString> texto) override {
        // An administrator gets through before anything is recorded, so an empty pedidos proves
        // that no PIN was asked for.
        if (admin) co_return true;
        pedidos << parametros;
        titulos << titulo;
        // A missing text is stored as an empty string, so the three lists keep the same length and
        // one index describes one request.
        explicaciones << texto.value_or(QString());
        co_return autoriza;
    }
};

// Un selector de archivos que entrega siempre el mismo.
class ArchivosConConstancia : public PlataformaArchivosFalsa {
public:
    QString ruta;
    // The filters and the multiple flag are ignored. An empty ruta gives an empty list, the same
    // as a picker closed without a choice.
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override {
        co_return ruta.isEmpty() ? QStringList{} : QStringList{ruta};
    }
};

// The values are in stored form, to be taken apart on loading: an uppercase title joined to the
// name, a phone with 52 in front of its ten digits, and the quotation mail switched on, which the
// form is expected to turn off.
Cliente clienteCargado(qint64 id) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = QStringLiteral("ING. JUAN PEREZ");
    c.aliasCliente = QStringLiteral("Juanito");
    c.telefonoCliente = QStringLiteral("522221234567");
    c.creditoCliente = 1000;
    c.enviarCotizacionEmail = true;
    return c;
}

// Without an id the key is left out, which is how the tests reproduce a server that creates the
// client but does not say which one it is.
Json respuestaCliente(std::optional<qint64> id) {
    Json j{{"nombreCliente", "ANA"}, {"telefonoCliente", ""}};
    if (id) j["idCliente"] = *id;
    return j;
}

} // namespace

class PruebaAgregarCliente : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Los avisos se montan sobre una ventana visible.
    std::unique_ptr<QWidget> ventana_;

    // Borrowed pointer: the registry owns the object, and init renews it before each test.
    PinCreditoFalso* pin_ = nullptr;
    // One entry for each time the controller asked to leave, with the result it wanted to hand
    // back.
    QList<AppNav::OpcionesFallback> salidas_;
    int raiz_ = 0;

    // Calling it twice in a test puts another controller under the same type, so the reference
    // from the first call is not used after that.
    AgregarClienteController& abrir(std::optional<QVariant> argumento = std::nullopt,
                                    QString ruta = QStringLiteral("/agregar-cliente")) {
        // A default answer for the RFC check. A test that needs another one must register it after
        // calling abrir, or this one would replace it.
        backend_->responder("POST", "/clientes/check-rfc", 200, Json{{"rfc", ""}, {"severidad", "limpio"}});
        auto& c = Registro::instancia().poner(std::make_unique<AgregarClienteController>(
            OpcionesAgregarCliente{.argumentos = argumento.value_or(QVariant()), .rutaActual = ruta}));
        // These are assigned after construction, so an exit decided while loading only reaches
        // them if the controller defers it; actualizarSinClienteCierra depends on that.
        c.salir = [this](AppNav::OpcionesFallback op) { salidas_ << op; };
        c.irARaiz = [this] { ++raiz_; };
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
        // poner returns a reference to the interface, and the cast recovers the concrete type so
        // that tests can set its flags and read its lists. It is valid because the object was
        // created as that type on the next line.
        pin_ = static_cast<PinCreditoFalso*>(
            &Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinCreditoFalso>()));
        // Qt Test runs all the functions and data rows on one object, so whatever is not cleared
        // here would leak into the next test.
        salidas_.clear();
        raiz_ = 0;
    }
    void cleanup() {
        // The clock and the file platform are replaced for the whole process, so both are put back
        // even for tests that never touched them.
        Reloj::reemplazar(nullptr);
        // The banner is mounted over ventana_, so it is closed before the window is destroyed.
        AppBanner::cerrarActual();
        ventana_.reset();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // Del texto de los campos al aviso o al cuerpo que se manda.
    void guardar_data() {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("usa");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("nombreEnviado");
        QTest::addColumn<QString>("telefonoEnviado");
        // A US number gets a 1 in front, so "2221234567" is sent as "12221234567".
        QTest::newRow("teléfono de EE. UU.") << "ana"
                                             << ""
                                             << "" << true << "2221234567"
                                             << ""
                                             << ""
                                             << "12221234567";
        // Nine digits are one short, and a phone is only checked when something was typed; the
        // rows with an empty phone are saved.
        QTest::newRow("nueve cifras") << "ana"
                                      << ""
                                      << "" << false << "222123456"
                                      << QStringLiteral(u"Si capturas teléfono, debe tener 10 dígitos") << ""
                                      << "";
        // A title is not a name: with only spaces beside it, the name goes out empty instead of as
        // "ING.".
        QTest::newRow("título sin nombre") << "ana"
                                           << "Ing."
                                           << "  " << false << ""
                                           << ""
                                           << ""
                                           << "";
        // A name without an alias is enough to save. Title and name are joined and put in
        // uppercase, with the accent kept: "Lic." and "sofía" give "LIC. SOFÍA".
        QTest::newRow("título y nombre") << ""
                                         << "Lic."
                                         << "sofía" << false << ""
                                         << "" << QStringLiteral(u"LIC. SOFÍA") << "";
        // Neither the blank alias nor the title counts as identification, so the save stops with a
        // notice.
        QTest::newRow("ni nombre ni alias")
            << " "
            << "Ing."
            << "" << false << "" << QStringLiteral("Captura al menos el alias del cliente") << ""
            << "";
    }
    void guardar() {
        QFETCH(QString, alias);
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        QFETCH(bool, usa);
        QFETCH(QString, telefono);
        QFETCH(QString, aviso);
        QFETCH(QString, nombreEnviado);
        QFETCH(QString, telefonoEnviado);
        auto& c = abrir();
        backend_->responder("POST", "/clientes", 200, respuestaCliente(31));
        c.aliasCtrl.ponerTexto(alias);
        c.nomenclatura = titulo;
        c.nombreCtrl.ponerTexto(nombre);
        c.paisTelefono = usa ? PaisTelefonoCliente::usa : PaisTelefonoCliente::mexico;
        c.telefonoCtrl.ponerTexto(telefono);
        esperar(c.guardarCliente());
        // A row with a notice expects the save to stop before the network, so the checks on the
        // body and on the emptied form do not apply to it.
        if (!aviso.isEmpty()) {
            QCOMPARE(textoBannerFormulario("mensajeBanner"), aviso);
            QCOMPARE(backend_->cuantas("POST", "/clientes"), 0);
            return;
        }
        QCOMPARE(backend_->cuantas("POST", "/clientes"), 1);
        const Json cuerpo = backend_->peticiones("POST", "/clientes").first().json();
        // The default in value() makes a missing key and an empty string look the same, which is
        // all these rows need.
        QCOMPARE(QString::fromStdString(cuerpo.value("nombreCliente", "")), nombreEnviado);
        QCOMPARE(QString::fromStdString(cuerpo.value("aliasCliente", "")), alias.trimmed().toUpper());
        QCOMPARE(QString::fromStdString(cuerpo.value("telefonoCliente", "")), telefonoEnviado);
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral("Cliente creado por id: 31"));
        // A plain creation goes to the root through irARaiz; salir is used by the return and
        // update modes.
        QCOMPARE(raiz_, 1);
        // El formulario queda vacío.
        QVERIFY(c.aliasCtrl.texto().isEmpty());
        // The credit goes back to "0" and not to blank, so the next client starts from a readable
        // number.
        QCOMPARE(c.creditoCtrl.texto(), QStringLiteral("0"));
    }

    // La cabecera lleva los datos del alta en ASCII imprimible: sin espacios, "|" ni acentos.
    void claveDeAlta() {
        // The key ends with the time, so the clock has to be fixed for the whole text to be
        // predictable.
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc()));
        auto& c = abrir();
        backend_->responder("POST", "/clientes", 200, respuestaCliente(5));
        c.aliasCtrl.ponerTexto(QStringLiteral(u"ferretería lópez"));
        c.telefonoCtrl.ponerTexto(QStringLiteral("2221234567"));
        esperar(c.guardarCliente());
        // The time part is in microseconds, hence the factor of 1000 over the milliseconds Qt
        // returns.
        const qint64 us =
            QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch() * 1000;
        // The parts are joined with hyphens: the alias in uppercase without accents and with its
        // space turned into a hyphen, the phone, the credit written as "0.0", and the time.
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")),
                 QStringLiteral("cliente-FERRETERIA-LOPEZ-2221234567-0.0-%1").arg(us));
        QVERIFY(!backend_->ultima().json().contains("uuid"));
    }

    // El segundo "Guardar" tras el primer intento: con el desenlace en duda lleva la misma
    // clave (también si se corrigió un dato) y el servidor no hace otro cliente; tras una
    // respuesta clara es otra alta con otra clave.
    void claveTrasUnIntento_data() {
        QTest::addColumn<int>("primera"); // 0: se corta la conexión tras crear
        QTest::addColumn<bool>("mismaClave");
        QTest::addColumn<int>("clientesCreados");
        // After a lost reply the client already exists and the repeated key finds it, so there is
        // one. After a 503 or a 422 nothing was created, and the second save makes the only one.
        // After a 200 the second save uses a new key and makes another, two in all.
        QTest::newRow("respuesta perdida") << 0 << true << 1;
        QTest::newRow("servidor caido") << 503 << true << 1;
        QTest::newRow("dato rechazado") << 422 << false << 1;
        QTest::newRow("creado") << 200 << false << 2;
    }
    void claveTrasUnIntento() {
        QFETCH(int, primera);
        QFETCH(bool, mismaClave);
        QFETCH(int, clientesCreados);
        auto reloj = instalarRelojFalso();
        auto& c = abrir();
        // Como el servidor: una clave repetida recibe el cliente que ya creó.
        // Durante el primer "Guardar" contesta como dice la fila (también al reenvío que hace
        // el cliente HTTP por su cuenta cuando se corta la conexión).
        QHash<QString, qint64> creados;
        // The handler captures this by reference and reads it on every request, so setting it to
        // false further down changes the replies from then on.
        bool primerGuardar = true;
        backend_->responderCon("POST", "/clientes", [&](const PeticionRecibida& p) {
            const QString clave = p.cabecera(QStringLiteral("Idempotency-Key"));
            // Answered before creados is touched, because a refused or failed request creates
            // nothing.
            if (primerGuardar && (primera == 503 || primera == 422))
                return RespuestaFalsa::texto(primera, QStringLiteral("No"));
            // The first new key gets id 40 and the second gets 41; a repeated key keeps its own.
            if (!creados.contains(clave)) creados.insert(clave, 40 + creados.size());
            // The cut comes after the insertion, which is what leaves the outcome in doubt: the
            // client exists but the caller never hears of it.
            if (primerGuardar && primera == 0) return RespuestaFalsa::corte();
            return RespuestaFalsa::json(200, respuestaCliente(creados.value(clave)));
        });
        // Both fields are filled on every call because a successful save empties the form.
        const auto guardar = [&](const QString& telefono) {
            c.aliasCtrl.ponerTexto(QStringLiteral(u"FERRETERÍA LÓPEZ"));
            c.telefonoCtrl.ponerTexto(telefono);
            esperar(c.guardarCliente());
            // Five seconds pass between saves, and the phone changes by one digit too, so a newly
            // built key cannot equal the first by chance.
            reloj->avanzarMs(5000);
            return backend_->ultima().cabecera(QStringLiteral("Idempotency-Key"));
        };
        const QString primeraClave = guardar(QStringLiteral("2221234567"));
        primerGuardar = false;
        const QString segundaClave = guardar(QStringLiteral("2221234568"));
        QCOMPARE(segundaClave == primeraClave, mismaClave);
        QCOMPARE(creados.size(), clientesCreados);
        // The banner must name the client linked to the second key: 40 if the key was reused, 41
        // when the first save had already created one with another key.
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral("Cliente creado por id: %1").arg(creados.value(segundaClave)));
    }

    // En modo de regreso, sin id en la respuesta se busca el creado por nombre y teléfono.
    void regresoBuscaPorNombreYTelefono_data() {
        QTest::addColumn<QString>("telefonoListado");
        QTest::addColumn<qint64>("idEsperado");
        QTest::newRow("coincide") << "2221234567" << qint64(99);
        QTest::newRow("no coincide") << "0000000000" << qint64(0);
    }
    void regresoBuscaPorNombreYTelefono() {
        QFETCH(QString, telefonoListado);
        QFETCH(qint64, idEsperado);
        auto& c = abrir(QVariant(QVariantMap{{QStringLiteral("retornarCliente"), true}}));
        QVERIFY(c.retornarCliente);
        // With no id in the reply, the controller has to look the client up in the listing
        // registered next.
        backend_->responder("POST", "/clientes", 200, respuestaCliente(std::nullopt));
        // Client 98 has the right phone but another name, so the phone alone must not be enough. "
        // ana " matches "ana" once spaces and case are ignored, and then the phone decides: with
        // "0000000000" no row fits.
        backend_->responder(
            "GET", "/clientes", 200,
            Json::array(
                {Json{{"idCliente", 98}, {"nombreCliente", "OTRA"}, {"telefonoCliente", "2221234567"}},
                 Json{{"idCliente", 99},
                      {"nombreCliente", " ana "},
                      {"telefonoCliente", telefonoListado.toStdString()}}}));
        c.nombreCtrl.ponerTexto(QStringLiteral("ana"));
        c.telefonoCtrl.ponerTexto(QStringLiteral("2221234567"));
        esperar(c.guardarCliente());
        QCOMPARE(salidas_.size(), 1);
        // A client is handed back even when the search fails; it just has no id, which value_or
        // turns into 0.
        const Cliente devuelto = salidas_.first().result.value<Cliente>();
        QCOMPARE(devuelto.idCliente.value_or(0), idEsperado);
        QCOMPARE(salidas_.first().fallbackRoute, QStringLiteral("/"));
        QVERIFY(salidas_.first().clearStack);
        // "retornarCliente" solo vale con el booleano verdadero.
        auto& otro =
            abrir(QVariant(QVariantMap{{QStringLiteral("retornarCliente"), QStringLiteral("true")}}));
        QVERIFY(!otro.retornarCliente);
    }

    // Editar: el país y las cifras del teléfono guardado, la cotización siempre "N", el PUT
    // sin clave y la salida con verdadero.
    void actualizarManda() {
        auto& c = abrir(QVariant::fromValue(clienteCargado(57)), QStringLiteral("/actualizar-cliente"));
        QVERIFY(c.esActualizar());
        QCOMPARE(c.tituloAppBar(), QStringLiteral("Actualizar cliente"));
        // Loading splits "ING. JUAN PEREZ" into the list's "Ing." and the bare name, and takes the
        // 52 off the phone. The checks on the body show the title joined again and the phone sent
        // with ten digits, without the prefix.
        QCOMPARE(c.nomenclatura.value(), QStringLiteral("Ing."));
        QCOMPARE(c.nombreCtrl.texto(), QStringLiteral("JUAN PEREZ"));
        QCOMPARE(c.telefonoCtrl.texto(), QStringLiteral("2221234567"));
        QCOMPARE(c.creditoCtrl.texto(), QStringLiteral("1000.0"));
        // The loaded client had the quotation mail on, so this proves the form drops that value
        // instead of copying it.
        QVERIFY(!c.enviarCotizacion.value());
        backend_->responder("PUT", "/clientes/57", 200, Json{{"idCliente", 57}});
        esperar(c.guardarCliente());
        const auto put = backend_->peticiones("PUT", "/clientes/57");
        QCOMPARE(put.size(), 1);
        QVERIFY(!put.first().tieneCabecera(QStringLiteral("Idempotency-Key")));
        const Json cuerpo = put.first().json();
        QCOMPARE(cuerpo.value("enviarCotizacionEmail", ""), std::string("N"));
        QCOMPARE(cuerpo.value("telefonoCliente", ""), std::string("2221234567"));
        QCOMPARE(cuerpo.value("nombreCliente", ""), std::string("ING. JUAN PEREZ"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral("Cliente actualizado correctamente"));
        QCOMPARE(salidas_.size(), 1);
        // Editing hands back true, whereas the return mode of a creation hands back the client.
        QCOMPARE(salidas_.first().result, QVariant(true));
    }

    void actualizarSinClienteCierra() {
        abrir(QVariant::fromValue(Cliente{}), QStringLiteral("/actualizar-cliente"));
        // The exit arrives after abrir has returned, so it has to be waited for.
        QVERIFY(hastaQue([this] { return salidas_.size() == 1; }));
        QCOMPARE(textoBannerFormulario("tituloBanner"), QStringLiteral("Ruta"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral("Elige un cliente en el listado o consulta para actualizar."));
    }

    void fallaGuardaLoCapturado() {
        auto& c = abrir();
        // The text of the reply is what the user reads in the banner, so it must get through
        // unchanged.
        backend_->responderTexto("POST", "/clientes", 409, QStringLiteral("RFC duplicado"));
        c.aliasCtrl.ponerTexto(QStringLiteral("ANA"));
        esperar(c.guardarCliente());
        QCOMPARE(textoBannerFormulario("tituloBanner"), QStringLiteral("Error"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral("RFC duplicado"));
        // Unlike a successful save, a failure keeps the fields, releases guardando and does not
        // navigate, so the user can correct the data and save again.
        QCOMPARE(c.aliasCtrl.texto(), QStringLiteral("ANA"));
        QVERIFY(!c.guardando.value());
        QCOMPARE(raiz_, 0);
    }

    // El RFC del público en general, tecleado en minúsculas, fija 616 y S01 y bloquea los dos
    // desplegables.
    void publicoGeneralEnPantalla() {
        // The controller has to be in the registry before the screen is built, because the screen
        // receives no argument and works on the registered one.
        auto& c = abrir();
        AgregarClientePantalla pantalla;
        pantalla.resize(1000, 900);
        pantalla.show();
        auto* rfc = pantalla.findChild<QLineEdit*>(QStringLiteral("rfcCliente"));
        QVERIFY(rfc);
        // Real key events are sent so that the conversion to uppercase and the rule for this RFC
        // run as they do when someone types.
        QTest::keyClicks(rfc, QStringLiteral("xaxx010101000"));
        QCOMPARE(rfc->text(), QStringLiteral("XAXX010101000"));
        QVERIFY(c.esPublicoGeneral.value());
        QCOMPARE(c.regimenSeleccionado.value(), QStringLiteral("616"));
        QCOMPARE(c.usoCfdiSeleccionado.value(), QStringLiteral("S01"));
        auto* regimen = pantalla.findChild<CmbClaveSat*>(QStringLiteral("regimenFiscal"));
        auto* uso = pantalla.findChild<CmbClaveSat*>(QStringLiteral("usoCfdi"));
        QVERIFY(!regimen->combo()->isEnabled());
        QVERIFY(!uso->combo()->isEnabled());
        QCOMPARE(regimen->valorSeleccionado(), QStringLiteral("616"));
        auto* cp = pantalla.findChild<QLineEdit*>(QStringLiteral("codigoPostalFiscal"));
        QCOMPARE(cp->placeholderText(), QStringLiteral("Se usa el C.P. de la empresa al facturar"));
        // Otro RFC libera los desplegables y deja los valores.
        rfc->clear();
        QVERIFY(!c.esPublicoGeneral.value());
        QVERIFY(regimen->combo()->isEnabled());
        QCOMPARE(c.regimenSeleccionado.value(), QStringLiteral("616"));
    }

    // Recorrer el formulario con la rueda pasa sobre "Uso CFDI" sin cambiarlo; con el foco en
    // la lista, la rueda sí elige otro uso.
    void laRuedaNoCambiaElUsoSinFoco() {
        auto& c = abrir();
        c.usoCfdiSeleccionado = QStringLiteral("G03");
        AgregarClientePantalla pantalla;
        // The window is kept short so that the form does not fit and the page has somewhere to
        // scroll.
        pantalla.resize(1280, 500);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pantalla));
        auto* uso = pantalla.findChild<CmbClaveSat*>(QStringLiteral("usoCfdi"));
        QVERIFY(uso);
        QScrollArea* pagina = nullptr;
        // Climbs from the list through its parents and stops at the first scroll area, the one
        // that should receive the wheel when the list lets it pass.
        for (QWidget* w = uso->parentWidget(); w && !pagina; w = w->parentWidget())
            pagina = qobject_cast<QScrollArea*>(w);
        QVERIFY(pagina);
        pagina->ensureWidgetVisible(uso);
        const int desplazado = pagina->verticalScrollBar()->value();
        // There must be room left below; at the end of the page the wheel could not move it and
        // the later comparison would fail for another reason.
        QVERIFY(pagina->verticalScrollBar()->maximum() > desplazado);
        const auto rueda = [uso] {
            QWidget* w = uso->combo();
            const QPointF centro = QPointF(w->rect().center());
            // A vertical angle of -120 is one notch downwards. The event goes straight to the
            // combo box, as if the pointer were over its centre, and sendEvent handles it before
            // returning.
            QWheelEvent e(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &e);
        };
        QVERIFY(!uso->combo()->hasFocus());
        rueda();
        QCOMPARE(c.usoCfdiSeleccionado.value(), QStringLiteral("G03"));
        // The page moved, so the wheel was passed on to it and not merely swallowed by the list.
        QVERIFY(pagina->verticalScrollBar()->value() > desplazado);

        // A widget only gets keyboard focus in an active window, and activation may take a moment,
        // hence the polling below.
        pantalla.activateWindow();
        uso->combo()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(uso->combo()->hasFocus());
        rueda();
        QVERIFY(c.usoCfdiSeleccionado.value() != QStringLiteral("G03"));
    }

    // Un régimen guardado fuera del catálogo se ofrece primero y detiene el guardado.
    void regimenFueraDeCatalogo() {
        // Client 8 gets a regime that the catalogue does not have, while the rest of its data
        // stays as in the other edit tests.
        Cliente cl = clienteCargado(8);
        cl.regimenFiscalCliente = QStringLiteral("999");
        auto& c = abrir(QVariant::fromValue(cl), QStringLiteral("/actualizar-cliente"));
        AgregarClientePantalla pantalla;
        pantalla.show();
        auto* regimen = pantalla.findChild<CmbClaveSat*>(QStringLiteral("regimenFiscal"));
        QVERIFY(regimen);
        bool encontrado = false;
        for (int i = 0; i < regimen->combo()->count(); ++i)
            if (regimen->combo()->itemText(i).contains(QStringLiteral(u"Valor guardado (no catálogo)"))) {
                encontrado = true;
                // Index 1 is also accepted, so one entry may come before the saved value.
                QVERIFY(i <= 1);
            }
        QVERIFY(encontrado);
        esperar(c.guardarCliente());
        QCOMPARE(textoBannerFormulario("tituloBanner"), QStringLiteral("Datos fiscales"));
        QCOMPARE(backend_->cuantas("PUT", "/clientes/8"), 0);
    }

    void correoObligatorioConEnvio() {
        auto& c = abrir();
        c.aliasCtrl.ponerTexto(QStringLiteral("ANA"));
        // The alias alone would be enough to save; what stops it is turning on a mailing while the
        // email is blank.
        c.enviarVenta = true;
        esperar(c.guardarCliente());
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral(u"Email obligatorio porque hay envío de factura, cotización o venta activo"));
    }

    // Sin datos fiscales no se revisa nada; con datos se manda la revisión y un RFC en la
    // respuesta pasa al cliente cargado.
    void revisionSat() {
        auto& c = abrir();
        // Forgets whatever opening the form may have sent, so the count below only covers the
        // check itself.
        backend_->olvidarPeticiones();
        esperar(c.verificarDatosFacturacionSat());
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!c.resultadoSat.value());

        auto& e = abrir(QVariant::fromValue(clienteCargado(9)), QStringLiteral("/actualizar-cliente"));
        // Registered after abrir so that it replaces the default answer. Here the findings come
        // nested under "chequeo", while the default has severidad at the top level.
        backend_->responder(
            "POST", "/clientes/check-rfc", 200,
            Json{{"rfc", "AAA010101AAA"},
                 {"chequeo", {{"severidad", "bloquea"}, {"tipoLista", "EFOS"}, {"mensaje", "Definitivo"}}}});
        e.rfcCtrl.ponerTexto(QStringLiteral("aaa010101aaa"));
        esperar(e.verificarDatosFacturacionSat());
        const Json cuerpo = backend_->ultima().json();
        // The RFC is sent in uppercase although it was typed in lowercase, and the id of the
        // loaded client goes with it.
        QCOMPARE(cuerpo.value("rfc", ""), std::string("AAA010101AAA"));
        QCOMPARE(cuerpo.value("idCliente", 0), 9);
        QVERIFY(e.resultadoSat.value()->bloqueaEfos());
        // The severity is also copied to the loaded client, so its own data agrees with the result
        // on display.
        QCOMPARE(e.clienteOriginal->severidadListaSat, QStringLiteral("bloquea"));
        QCOMPARE(AgregarClientePantalla::tituloBannerSat(*e.resultadoSat.value()),
                 QStringLiteral("RFC en lista EFOS/EDOS (Art. 69-B)"));
    }

    void tituloBannerSat_data() {
        QTest::addColumn<QString>("severidad");
        QTest::addColumn<bool>("disponible");
        QTest::addColumn<QStringList>("faltantes");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("advertencia") << "advertencia" << true << QStringList{} << "Advertencia SAT (Art. 69)";
        // The severity is clean in this row too; the missing data alone is enough to change the
        // title.
        QTest::newRow("faltantes") << "limpio" << true << QStringList{"Falta CP"} << "Datos CFDI por revisar";
        QTest::newRow("limpio") << "limpio" << true << QStringList{} << "RFC sin hallazgos en listas negras";
        // When the service is not available, a clean severity must not be announced as an RFC
        // without findings.
        QTest::newRow("no disponible")
            << "limpio" << false << QStringList{}
            << QStringLiteral(u"Pre-chequeo EFOS no disponible; se validará al timbrar");
    }
    void tituloBannerSat() {
        QFETCH(QString, severidad);
        QFETCH(bool, disponible);
        QFETCH(QStringList, faltantes);
        QFETCH(QString, titulo);
        ResultadoChequeoRfcCliente r;
        r.severidad = severidad;
        r.disponible = disponible;
        r.faltantes = faltantes;
        // A message made of spaces must not add a line, so the lines are exactly the missing data.
        r.mensaje = QStringLiteral("  ");
        QCOMPARE(AgregarClientePantalla::tituloBannerSat(r), titulo);
        QCOMPARE(AgregarClientePantalla::lineasBannerSat(r), faltantes);
    }

    // Una constancia sin uso sugerido llena G03 solo si el uso estaba vacío.
    void constanciaLlenaUsoVacio_data() {
        QTest::addColumn<QString>("usoPrevio");
        QTest::addColumn<QString>("usoEsperado");
        QTest::newRow("vacío") << ""
                               << "G03";
        QTest::newRow("ya elegido") << "CP01"
                                    << "CP01";
    }
    void constanciaLlenaUsoVacio() {
        QFETCH(QString, usoPrevio);
        QFETCH(QString, usoEsperado);
        // The directory and the file in it are deleted when the test function ends, after the
        // import has been awaited.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("constancia.pdf"));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 datos");
        // Closing writes the buffered bytes to disk; otherwise the import could read an empty
        // file.
        f.close();
        auto archivos = std::make_shared<ArchivosConConstancia>();
        archivos->ruta = ruta;
        PlataformaArchivos::reemplazar(archivos);
        auto& c = abrir();
        // Set after abrir and before the import, because the value already there decides whether
        // G03 is filled in.
        c.usoCfdiSeleccionado = usoPrevio;
        c.aliasCtrl.ponerTexto(QStringLiteral("YA ESTABA"));
        // The reply has no suggested use, which is the case under test. The extracted data is
        // fixed here, so the contents of the file do not influence it.
        backend_->responder(
            "POST", "/clientes/parsear-constancia-fiscal", 200,
            Json{{"rfc", "GODE561231GR8"}, {"nombre", "EMILIA GOMEZ"}, {"regimenFiscal", "605"}});
        backend_->responder("POST", "/clientes/check-rfc", 200,
                            Json{{"rfc", "GODE561231GR8"}, {"severidad", "limpio"}});
        esperar(c.importarDesdeConstanciaFiscal());
        QCOMPARE(c.usoCfdiSeleccionado.value(), usoEsperado);
        QCOMPARE(c.rfcCtrl.texto(), QStringLiteral("GODE561231GR8"));
        QCOMPARE(c.regimenSeleccionado.value(), QStringLiteral("605"));
        // The alias was already filled in and the import respects it, although the certificate
        // brings a name.
        QCOMPARE(c.aliasCtrl.texto(), QStringLiteral("YA ESTABA"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral(u"Datos cargados: GODE561231GR8 · SAT OK"));
        QVERIFY(!c.importandoConstancia.value());
    }

    void credito_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        // As with the cart's cost, the digits after a lone comma decide: "1,5" is 1.5 and "1,500"
        // is 1500.
        QTest::newRow("coma decimal") << "1,5" << 1.5;
        QTest::newRow("miles con coma") << "1,500" << 1500.0;
        // parseCredito gives 0 both for unreadable text and for a real zero, so the save needs a
        // check of its own; creditoIlegibleNoSeGuarda covers it.
        QTest::newRow("ilegible") << "abc" << 0.0;
        QTest::newRow("punto") << " 2500.75 " << 2500.75;
    }
    void credito() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        auto& c = abrir();
        c.creditoCtrl.ponerTexto(texto);
        QCOMPARE(c.parseCredito(), valor);
    }

    // Un crédito que no es número no se guarda como 0: se avisa y no se manda nada.
    void creditoIlegibleNoSeGuarda() {
        auto& c = abrir();
        c.aliasCtrl.ponerTexto(QStringLiteral("ANA"));
        // The alias is valid, so the unreadable credit is the only reason for the save to stop.
        c.creditoCtrl.ponerTexto(QStringLiteral("mucho"));
        esperar(c.guardarCliente());
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral(u"Escribe un número válido"));
        QCOMPARE(backend_->cuantas("POST", "/clientes"), 0);
    }

    // Sin ser administrador: un cambio mínimo pasa, uno autorizado pasa, otro vuelve al
    // crédito anterior con su aviso.
    void creditoEnAlta() {
        auto& c = abrir();
        backend_->responder("POST", "/clientes", 200, respuestaCliente(3));
        c.creditoCtrl.ponerTexto(QStringLiteral("5000"));
        // There is no client to update yet, so an accepted PIN sends nothing by itself: the banner
        // says that the credit will be applied on saving. The starting amount of a new client is
        // $0.
        esperar(c.solicitarAutorizacionCredito());
        QCOMPARE(pin_->pedidos.size(), 1);
        QCOMPARE(pin_->pedidos.first(), (QStringList{QStringLiteral(u"Cambio de crédito cliente"),
                                                     QStringLiteral(u"nuevo cliente: $0 → $5,000")}));
        QCOMPARE(pin_->titulos.first(), QStringLiteral(u"Cambiar crédito · PIN"));
        QVERIFY(pin_->explicaciones.first().startsWith(
            QStringLiteral(u"Solo el administrador puede cambiar el crédito sin PIN.")));
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral(u"Al guardar el cliente se aplicará el crédito $5,000"));

        c.aliasCtrl.ponerTexto(QStringLiteral("ANA"));
        // The PIN covered 5000, not 6000, so the save goes through with the earlier credit, 0. The
        // default of -1 in the next check tells a 0 that was sent from a missing key.
        c.creditoCtrl.ponerTexto(QStringLiteral("6000"));
        esperar(c.guardarCliente());
        QCOMPARE(backend_->peticiones("POST", "/clientes").last().json().value("creditoCliente", -1.0), 0.0);

        // The previous save emptied the form, so alias and credit are entered again.
        c.aliasCtrl.ponerTexto(QStringLiteral("ANA"));
        c.creditoCtrl.ponerTexto(QStringLiteral("5000"));
        // Set by hand so that this case does not depend on what the previous save did with the
        // earlier authorization.
        c.creditoAutorizado = 5000;
        esperar(c.guardarCliente());
        QCOMPARE(backend_->peticiones("POST", "/clientes").last().json().value("creditoCliente", -1.0),
                 5000.0);
    }

    void creditoEnEdicion() {
        auto& c = abrir(QVariant::fromValue(clienteCargado(57)), QStringLiteral("/actualizar-cliente"));
        // Sin cambio no se pide nada.
        esperar(c.solicitarAutorizacionCredito());
        QCOMPARE(textoBannerFormulario("mensajeBanner"),
                 QStringLiteral(u"No hay cambio respecto al crédito actual"));
        // Un cambio dentro de la tolerancia se guarda tal cual, sin aviso.
        backend_->responder("PUT", "/clientes/57", 200, Json{{"idCliente", 57}});
        // Removes the previous notice, so the text read after the save can only come from the
        // save.
        AppBanner::cerrarActual();
        // The difference from 1000 is 0.005, inside the tolerance: no PIN is needed, and the value
        // goes out as typed, without rounding.
        c.creditoCtrl.ponerTexto(QStringLiteral("1000.005"));
        esperar(c.guardarCliente());
        QCOMPARE(backend_->ultima().json().value("creditoCliente", 0.0), 1000.005);
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral("Cliente actualizado correctamente"));

        // La llave con un PUT que falla deja el valor autorizado para el botón de guardar.
        auto& e = abrir(QVariant::fromValue(clienteCargado(57)), QStringLiteral("/actualizar-cliente"));
        e.aliasCtrl.ponerTexto(QStringLiteral("FERRETERIA"));
        e.creditoCtrl.ponerTexto(QStringLiteral("5000"));
        backend_->responderTexto("PUT", "/clientes/57", 500, QStringLiteral("caído"));
        // On an existing client an accepted PIN writes at once. With the PUT failing,
        // creditoAutorizado keeps 5000 and creditoOriginal stays at 1000, since the server did not
        // take the change.
        esperar(e.solicitarAutorizacionCredito());
        QCOMPARE(pin_->pedidos.last().last(), QStringLiteral(u"#57 FERRETERIA: $1,000 → $5,000"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral(u"caído"));
        QCOMPARE(e.creditoAutorizado.value_or(0), 5000.0);
        QCOMPARE(e.creditoOriginal, 1000.0);
        backend_->responder("PUT", "/clientes/57", 200, Json{{"idCliente", 57}});
        // The normal save can now send 5000, because the authorization obtained before the failure
        // still covers that amount.
        esperar(e.guardarCliente());
        QCOMPARE(backend_->ultima().json().value("creditoCliente", 0.0), 5000.0);
    }

    // El administrador cambia como tecleó, y la llave escribe en el acto sin diálogo.
    void creditoDelAdministrador() {
        // Set before the form is opened, so the role is already right whenever the controller asks
        // for it.
        pin_->admin = true;
        auto& c = abrir(QVariant::fromValue(clienteCargado(57)), QStringLiteral("/actualizar-cliente"));
        backend_->responder("PUT", "/clientes/57", 200, Json{{"idCliente", 57}});
        c.creditoCtrl.ponerTexto(QStringLiteral("2500"));
        esperar(c.solicitarAutorizacionCredito());
        QVERIFY(pin_->pedidos.isEmpty());
        QCOMPARE(backend_->cuantas("PUT", "/clientes/57"), 1);
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.value("creditoCliente", 0.0), 2500.0);
        // The alias goes out as it was loaded, "Juanito", and not in the uppercase a full save
        // would use.
        QCOMPARE(cuerpo.value("aliasCliente", ""), std::string("Juanito"));
        QCOMPARE(c.creditoCtrl.texto(), QStringLiteral("2500.0"));
        QCOMPARE(textoBannerFormulario("mensajeBanner"), QStringLiteral(u"Crédito actualizado a $2,500"));
        // Changing only the credit keeps the user on the form; leaving belongs to the full save.
        QVERIFY(salidas_.isEmpty());
        // A full save by an administrator also keeps the typed amount, where another user without
        // authorization would go back to the earlier credit.
        c.creditoCtrl.ponerTexto(QStringLiteral("3000"));
        esperar(c.guardarCliente());
        QCOMPARE(backend_->ultima().json().value("creditoCliente", 0.0), 3000.0);
    }
};

// Registers the class with the test runner. The .moc include after it supplies the meta-object
// through which Qt Test finds the slots and their _data functions.
NUVRA_PRUEBA(PruebaAgregarCliente)

#include "prueba_agregar_cliente.moc"
