/*
 * Drives the client form in two modes, create and edit, chosen by whether idClienteEdicion holds
 * an id of 1 or more. Route arguments fill the fields on opening; saving validates them, settles
 * the credit, builds a Cliente and sends it to the API. clienteOriginal, creditoOriginal and
 * creditoAutorizado are the shared baseline: they supply values the form does not edit and decide
 * whether a credit change still needs a PIN. Tax data typed by hand, preset or read from a PDF
 * goes through one SAT check, whose result in resultadoSat ends up in the saved record.
 */
#include "modulos/clientes/agregar_cliente/agregar_cliente_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/offline/offline_cache_repository.h"
#include "core/platform/plataforma_archivos.h"
#include "core/sat/validar_datos_fiscales_receptor.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/nomenclatura_nombre.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenAgregarCliente = QStringLiteral("AgregarCliente");
constexpr double kToleranciaCredito = 0.009;

// The exact type comparison matters because canConvert alone also accepts values that merely have
// a conversion to Cliente. Anything else, including an empty QVariant, gives nullopt.
std::optional<Cliente> clienteDeArgumento(const QVariant& v) {
    if (v.canConvert<Cliente>() && v.metaType() == QMetaType::fromType<Cliente>()) return v.value<Cliente>();
    return std::nullopt;
}

// Without a number of seconds the duration keeps the default of OpcionesBanner.
AppSnackbar::OpcionesBanner abajoAgregarCliente(std::optional<int> segundos = std::nullopt) {
    AppSnackbar::OpcionesBanner op;
    op.snackPosition = SnackPosition::bottom;
    if (segundos) op.duration = std::chrono::seconds(*segundos);
    return op;
}

} // namespace

// Both ways of leaving the screen are stored as callables and called through the members, so they
// can be replaced without touching the save logic. The default irARaiz does nothing when there is
// no current navigator.
AgregarClienteController::AgregarClienteController(OpcionesAgregarCliente opciones)
    : salir([](AppNav::OpcionesFallback op) { AppNav::popRouteOrFallback(op); })
    , irARaiz([] {
        if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(QStringLiteral("/"));
    })
    , api_(buscar<ApiClienteService>())
    , opciones_(std::move(opciones)) {}

AgregarClienteController::~AgregarClienteController() = default;

void AgregarClienteController::onInit() {
    Controlador::onInit();
    // Connected before the arguments are applied, so an RFC loaded from a client already passes
    // through the general public rule.
    connect(&rfcCtrl, &TextoEditable::textoCambiado, this, [this] { sincronizarRfcPublicoGeneral_(); });
    QVariant argumentos;
    QString ruta;
    auto* nav = Navegador::actual();
    // Values given in the options win over the navigator's, for the arguments and the route name
    // separately; with neither source they stay empty and the form opens in create mode.
    if (opciones_.argumentos)
        argumentos = *opciones_.argumentos;
    else if (nav)
        argumentos = nav->argumentos();
    if (opciones_.rutaActual)
        ruta = *opciones_.rutaActual;
    else if (nav)
        ruta = nav->nombreActual();
    aplicarArgumentos_(argumentos);
    // Opening without a client sets no RFC text, so the flag is computed here once rather than
    // waiting for a change.
    sincronizarRfcPublicoGeneral_();
    // The edit route needs a client with a valid id. It is checked after aplicarArgumentos_,
    // because that call is what sets the edit id.
    if (!esActualizar() && ruta == u"/actualizar-cliente") {
        // Justo después del arranque: la ruta todavía se está armando.
        QTimer::singleShot(0, this, [this] {
            // The callback runs in a later turn of the event loop, and the controller may have
            // been closed by then; navigating from it would move whatever screen is showing.
            if (cerrado()) return;
            AppSnackbar::banner(QStringLiteral("Ruta"),
                                QStringLiteral("Elige un cliente en el listado o consulta para actualizar."));
            salir(AppNav::OpcionesFallback{});
        });
    }
}

void AgregarClienteController::onClose() {
    // Drops every connection made from these fields' signals, including the RFC one from onInit,
    // so later text changes no longer reach the controller.
    for (TextoEditable* t :
         {&nombreCtrl, &aliasCtrl, &direccionCtrl, &telefonoCtrl, &notasActivasCtrl, &deudaCtrl, &creditoCtrl,
          &nombreFacturacionCtrl, &rfcCtrl, &codigoPostalCtrl, &emailCtrl})
        t->disconnect();
}

// --- Modo ---

bool AgregarClienteController::esActualizar() const {
    // A missing id, 0 or a negative number all mean create mode. When this returns true,
    // dereferencing idClienteEdicion is valid, and the update methods rely on that.
    const auto id = idClienteEdicion.value();
    return id && *id >= 1;
}

QString AgregarClienteController::tituloAppBar() const {
    return esActualizar() ? QStringLiteral("Actualizar cliente") : QStringLiteral("Agregar cliente");
}

QString AgregarClienteController::tituloIntro() const {
    return esActualizar() ? QStringLiteral("Actualizar cliente") : QStringLiteral("Nuevo cliente");
}

QString AgregarClienteController::descripcionIntro() const {
    return esActualizar()
               ? QStringLiteral("Edita los datos y guarda los cambios con PUT /clientes/:id.")
               : QStringLiteral("Captura los datos del cliente o carga el PDF de la constancia fiscal SAT.");
}

QString AgregarClienteController::etiquetaBotonGuardar() const {
    return esActualizar() ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar en servidor");
}

// --- Carga ---

void AgregarClienteController::aplicarArgumentos_(const QVariant& argumentos) {
    // The argument may be a bare Cliente or a map with the keys "cliente" and "retornarCliente". A
    // bare Cliente without a valid id ends here too and leaves the form blank in create mode.
    if (auto c = clienteDeArgumento(argumentos)) {
        if (c->idCliente && *c->idCliente >= 1) cargarClienteParaActualizar_(*c);
        return;
    }
    if (argumentos.metaType() != QMetaType::fromType<QVariantMap>()) return;
    const QVariantMap mapa = argumentos.toMap();
    const QVariant retornar = mapa.value(QStringLiteral("retornarCliente"));
    // Only a real bool counts: the text "true" or the number 1, which toBool would accept, leaves
    // the flag off.
    retornarCliente = retornar.metaType() == QMetaType::fromType<bool>() && retornar.toBool();
    if (auto c = clienteDeArgumento(mapa.value(QStringLiteral("cliente"))))
        if (c->idCliente && *c->idCliente > 0) cargarClienteParaActualizar_(*c);
}

void AgregarClienteController::cargarClienteParaActualizar_(const Cliente& c) {
    // Kept whole because the form does not show every field: armarClienteDesdeFormulario takes the
    // deletion mark and last update from it, and a credit-only update sends it as its base.
    clienteOriginal = c;
    idClienteEdicion = c.idCliente;
    // The title is split from the name so each can be edited apart; armarClienteDesdeFormulario
    // joins them again when saving.
    const NombreConTitulo partes = NomenclaturaNombre::separar(c.nombreCliente);
    nomenclatura = partes.titulo;
    nombreCtrl.ponerTexto(partes.nombre.toUpper());
    aliasCtrl.ponerTexto(c.aliasCliente.toUpper());
    nombreFacturacionCtrl.ponerTexto(c.nombreFacturacion.toUpper());
    direccionCtrl.ponerTexto(c.direccionCliente.toUpper());
    // Country and local digits are both derived from the same stored number, so they must be set
    // together; saving combines them again.
    paisTelefono = TelefonoInternacional::detectarPaisAlmacenado(c.telefonoCliente);
    telefonoCtrl.ponerTexto(TelefonoInternacional::digitosLocalesDesdeAlmacenado(c.telefonoCliente));
    notasActivasCtrl.ponerTexto(QString::number(c.notasActivasCliente));
    deudaCtrl.ponerTexto(json::numeroComoTexto(c.deudaCliente));
    // The loaded credit becomes the baseline for detecting changes, and any earlier authorization
    // is dropped so it cannot carry over to this client.
    creditoOriginal = c.creditoCliente;
    creditoAutorizado.reset();
    creditoCtrl.ponerTexto(json::numeroComoTexto(c.creditoCliente));
    rfcCtrl.ponerTexto(c.rfcCliente.toUpper());
    regimenSeleccionado = c.regimenFiscalCliente.trimmed();
    codigoPostalCtrl.ponerTexto(c.codigoPostalFiscal);
    usoCfdiSeleccionado = c.usoCfdiCliente.trimmed().toUpper();
    emailCtrl.ponerTexto(c.emailCliente.trimmed().toLower());
    enviarFactura = c.enviarFacturaEmail;
    enviarVenta = c.enviarVentaEmail;
    enviarCotizacion = false;
    Q_EMIT modoCambiado();
    // Launched without waiting, so the loaded data is on screen while the SAT check runs. It must
    // come after the fields are filled, since the check reads them.
    lanzar(verificarDatosFacturacionSat(), kOrigenAgregarCliente);
}

// --- Registro ---

Cliente AgregarClienteController::armarClienteDesdeFormulario(const QString& telefono, double credito) const {
    // The phone and credit arrive as parameters because guardarCliente has already normalized the
    // first and settled the second; reading the fields here would bypass both steps.
    Cliente c;
    c.idCliente = idClienteEdicion.value();
    const QString nombre = nombreCtrl.texto().trimmed();
    // An empty name stays empty instead of becoming just the title, otherwise the check in
    // guardarCliente for a missing name and alias would let a lone title through.
    c.nombreCliente = nombre.isEmpty()
                          ? QString()
                          : NomenclaturaNombre::componer(nombre, nomenclatura.value()).trimmed().toUpper();
    c.aliasCliente = aliasCtrl.texto().trimmed().toUpper();
    c.nombreFacturacion = nombreFacturacionCtrl.texto().trimmed().toUpper();
    c.direccionCliente = direccionCtrl.texto().trimmed().toUpper();
    c.telefonoCliente = telefono;
    bool ok = false;
    const qint64 notas = notasActivasCtrl.texto().trimmed().toLongLong(&ok);
    // Text that is not a whole number counts as 0: "12" gives 12, "abc" or an empty field gives 0.
    c.notasActivasCliente = ok ? notas : 0;
    c.eliminadoCliente = clienteOriginal ? clienteOriginal->eliminadoCliente : QStringLiteral("N");
    const double deuda = QString(deudaCtrl.texto().trimmed()).replace(u',', u'.').toDouble(&ok);
    c.deudaCliente = ok ? deuda : 0;
    c.creditoCliente = credito;
    c.rfcCliente = rfcCtrl.texto().trimmed().toUpper();
    c.regimenFiscalCliente = regimenSeleccionado.value().trimmed();
    c.codigoPostalFiscal = codigoPostalCtrl.texto().trimmed();
    c.usoCfdiCliente = usoCfdiSeleccionado.value().trimmed().toUpper();
    c.emailCliente = emailCtrl.texto().trimmed().toLower();
    c.enviarFacturaEmail = enviarFactura.value();
    c.enviarCotizacionEmail = enviarCotizacion.value();
    c.enviarVentaEmail = enviarVenta.value();
    const auto& sat = resultadoSat.value();
    // The latest check wins, then what the loaded client had, then the default for a new one. The
    // same order applies to the type and message below, so the three values come from one source.
    c.severidadListaSat =
        sat ? sat->severidad
            : (clienteOriginal ? clienteOriginal->severidadListaSat : QStringLiteral("limpio"));
    c.tipoListaSat = sat ? sat->tipoLista : (clienteOriginal ? clienteOriginal->tipoListaSat : QString());
    c.mensajeListaSat = sat ? sat->mensaje : (clienteOriginal ? clienteOriginal->mensajeListaSat : QString());
    c.fechaChequeoListaSat.reset();
    c.lastUpdate = clienteOriginal ? clienteOriginal->lastUpdate : std::nullopt;
    return c;
}

QString AgregarClienteController::crearIdempotencyKey(const Cliente& c) {
    // Una sola alta por formulario: si el intento anterior quedó en duda, la clave se repite
    // aunque los datos se hayan corregido después, porque el cliente pudo quedar creado y una
    // clave nueva haría otro.
    return claves_.clave(QStringLiteral("cliente"),
                         c.nombreCliente + u'|' + c.aliasCliente + u'|' + c.telefonoCliente + u'|' +
                             c.rfcCliente + u'|' + json::numeroComoTexto(c.creditoCliente),
                         QStringLiteral("alta"));
}

// Reads the fields as they stand and returns just the first error, so the user sees one message
// per attempt; nullopt means the data passed.
std::optional<QString> AgregarClienteController::validarDatosFiscales() const {
    DatosFiscalesReceptor d;
    d.codigoPostalFiscal = codigoPostalCtrl.texto();
    d.email = emailCtrl.texto();
    d.enviarCotizacionEmail = enviarCotizacion.value();
    d.enviarFacturaEmail = enviarFactura.value();
    d.enviarVentaEmail = enviarVenta.value();
    d.nombreFacturacion = nombreFacturacionCtrl.texto();
    d.regimenFiscal = regimenSeleccionado.value();
    d.rfc = rfcCtrl.texto();
    d.usoCfdi = usoCfdiSeleccionado.value();
    const auto r = validarDatosFiscalesReceptor(d);
    if (r.errores.isEmpty()) return std::nullopt;
    return r.errores.first();
}

// --- Guardado ---

QCoro::Task<> AgregarClienteController::guardarCliente() {
    // No value means the number was rejected. The normalized result is also what the new client is
    // matched by later, when the server gives no id.
    const auto telefono =
        TelefonoInternacional::paraGuardarEnClienteOpcional(paisTelefono.value(), telefonoCtrl.texto());
    if (!telefono) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral(u"Si capturas teléfono, debe tener 10 dígitos"));
        co_return;
    }
    // Un crédito que no es número no se guarda como 0.
    if (!montoCapturadoVacioOLegible(creditoCtrl.texto())) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Escribe un número válido"));
        co_return;
    }
    // Comes after the credit text has been checked, since an unreadable amount would otherwise
    // parse as 0. It may put the field back to the original credit and return that, so the save
    // goes on with the other data.
    const double credito = co_await creditoParaGuardar_();
    Cliente registro = armarClienteDesdeFormulario(*telefono, credito);
    // Either one is enough: a client with an alias and no name is accepted.
    if (registro.nombreCliente.trimmed().isEmpty() && registro.aliasCliente.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("Captura al menos el alias del cliente"));
        co_return;
    }
    if (const auto error = validarDatosFiscales()) {
        AppSnackbar::banner(QStringLiteral("Datos fiscales"), *error);
        co_return;
    }
    if (esActualizar()) {
        auto tarea = actualizarEnServidor_(std::move(registro));
        co_await std::move(tarea);
    } else {
        auto tarea2 = crearEnServidor_(std::move(registro), *telefono);
        co_await std::move(tarea2);
    }
}

void AgregarClienteController::avisarFallaGuardado_(const std::exception_ptr& fallo) {
    // Una petición fallida con lo que contestó el servidor; cualquier otra, con su propio texto.
    avisarFallo(fallo, {.siNo = QStringLiteral("Error de red"), .textoPropio = true});
}

// When the opener asked for the client, it travels back as the route result, with "/" as the
// fallback destination; otherwise the whole navigation stack is replaced by the root.
void AgregarClienteController::terminarAlta_(const Cliente& cliente) {
    if (retornarCliente)
        salir(AppNav::OpcionesFallback{QVariant::fromValue(cliente), QStringLiteral("/"), true});
    else
        irARaiz();
}

// The parameters are taken by value because a coroutine can outlive its caller's variables;
// references could dangle after the first suspension.
QCoro::Task<> AgregarClienteController::crearEnServidor_(Cliente registro, QString telefono) {
    // Lives until the coroutine ends, whichever co_return is taken, so the busy state covers the
    // full operation.
    BanderaOcupado ocupado(guardando);
    // Computed once and reused for the wait, the request and the temporary id, so all three refer
    // to the same create.
    const QString clave = crearIdempotencyKey(registro);
    // El alta es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto envio = SesionUsuario::actual()->comprometer<Cliente>(
        QStringLiteral("Clientes.alta"),
        [&api = api_, claves = claves_, clave, registro] {
            // The key and the record are captured by value because this work may go on after the
            // controller is gone.
            return claves.esperar(clave, api.crearCliente(registro, clave));
        },
        avisoComprometido<Cliente>(QStringLiteral("OK"), QStringLiteral("Cliente ") + registro.nombreCliente +
                                                             QStringLiteral(" registrado"),
                                   QStringLiteral("Offline")));
    auto alta = co_await intentar(envio);
    // Looked at before the failure branch, so a create stored on the device ends like a finished
    // one: the form is cleared and the opener gets its client.
    if (const auto* g = alta.guardado()) {
        // La conexión se cortó mientras esperaba: el alta quedó en el equipo con su clave y
        // sube después; quien pidió el cliente recibe la copia local con su id temporal.
        Cliente local = registro;
        // Derived from the key, so the local copy can be tied to the create that is uploaded
        // later.
        local.idCliente = OfflineCacheRepository::idTemporalDeAltaEnviada(clave);
        limpiarFormulario();
        AppSnackbar::banner(QStringLiteral("Offline"), g->mensaje());
        terminarAlta_(local);
        co_return;
    }
    if (!alta) {
        avisarFallaGuardado_(alta.fallo());
        co_return;
    }
    Cliente creado = std::move(alta).valor();
    // The id matters here only when the opener is waiting for the client; without that, the extra
    // read is skipped.
    if (retornarCliente && (!creado.idCliente || *creado.idCliente < 1)) {
        // El servidor no dijo el id: se busca por nombre y teléfono.
        auto lectura = api_.obtenerClientes(false);
        const auto todos = co_await intentar(lectura);
        if (!todos) {
            avisarFallaGuardado_(todos.fallo());
            co_return;
        }
        for (const Cliente& c : *todos) {
            // registro.nombreCliente is already trimmed and in upper case, so just the server's
            // side is normalized: " Ana Ruiz " matches "ANA RUIZ" if the phone is equal too. The
            // first match wins; with none, the client is returned without an id.
            if (c.nombreCliente.trimmed().toUpper() == registro.nombreCliente &&
                c.telefonoCliente.trimmed() == telefono) {
                creado = c;
                break;
            }
        }
    }
    // Left until the request has succeeded, so a failed create keeps what the user typed and can
    // be retried.
    limpiarFormulario();
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Cliente creado por id: ") +
                                                  (creado.idCliente ? QString::number(*creado.idCliente) : QString()));
    terminarAlta_(creado);
}

QCoro::Task<> AgregarClienteController::actualizarEnServidor_(Cliente registro) {
    BanderaOcupado ocupado(guardando);
    // Dereferences the edit id without checking it, so this must run in edit mode, as
    // guardarCliente makes sure.
    const auto hecho = co_await intentar(api_.actualizarCliente(*idClienteEdicion.value(), registro));
    if (!hecho) {
        avisarFallaGuardado_(hecho.fallo());
        co_return;
    }
    // The saved record becomes the new baseline, so a later credit comparison starts from what the
    // server now holds and not from what was first loaded.
    clienteOriginal = registro;
    creditoOriginal = registro.creditoCliente;
    creditoAutorizado = registro.creditoCliente;
    AppSnackbar::banner(QStringLiteral("Listo"), QStringLiteral("Cliente actualizado correctamente"));
    // The opener receives true as the result; after a failure the screen stays open and nothing is
    // returned.
    salir(AppNav::OpcionesFallback{QVariant(true), QString(), false});
}

// Called after a create, so it leaves the edit id and clienteOriginal alone, and the phone country
// keeps its selection for the next client.
void AgregarClienteController::limpiarFormulario() {
    for (TextoEditable* t : {&nombreCtrl, &aliasCtrl, &nombreFacturacionCtrl, &direccionCtrl, &telefonoCtrl,
                             &rfcCtrl, &codigoPostalCtrl, &emailCtrl})
        t->ponerTexto(QString());
    nomenclatura = QString();
    regimenSeleccionado = QString();
    usoCfdiSeleccionado = QString();
    notasActivasCtrl.ponerTexto(QStringLiteral("0"));
    deudaCtrl.ponerTexto(QStringLiteral("0"));
    creditoCtrl.ponerTexto(QStringLiteral("0"));
    // With the baseline at 0 and no authorization, any credit typed for the next client counts as
    // a new change.
    creditoOriginal = 0;
    creditoAutorizado.reset();
    resultadoSat = std::nullopt;
    enviarFactura = false;
    enviarCotizacion = false;
    enviarVenta = false;
}

QCoro::Task<> AgregarClienteController::abrirWhatsAppCliente() {
    auto tarea = abrirWhatsAppConTelefonoPais(paisTelefono.value(), telefonoCtrl.texto());
    co_await std::move(tarea);
}

// --- Datos fiscales ---

void AgregarClienteController::sincronizarRfcPublicoGeneral_() {
    // Works in one direction: the general public RFC forces its regime and CFDI use, but changing
    // to another RFC only turns the flag off and keeps the selections. Values are assigned only
    // when they differ.
    const bool publico = rfcCtrl.texto().trimmed().toUpper() == kRfcPublicoGeneral;
    if (publico) {
        if (regimenSeleccionado.value() != kRegimenPublicoGeneral)
            regimenSeleccionado = kRegimenPublicoGeneral;
        if (usoCfdiSeleccionado.value() != kUsoPublicoGeneral) usoCfdiSeleccionado = kUsoPublicoGeneral;
    }
    if (esPublicoGeneral.value() != publico) esPublicoGeneral = publico;
}

void AgregarClienteController::precargarPublicoGeneral() {
    nombreFacturacionCtrl.ponerTexto(QStringLiteral("PUBLICO EN GENERAL"));
    // An alias already typed is kept; the billing name and RFC are replaced regardless.
    if (aliasCtrl.texto().trimmed().isEmpty()) aliasCtrl.ponerTexto(QStringLiteral("PUBLICO GENERAL"));
    // Setting the text triggers the connection from onInit, which also turns esPublicoGeneral on.
    rfcCtrl.ponerTexto(kRfcPublicoGeneral);
    regimenSeleccionado = kRegimenPublicoGeneral;
    usoCfdiSeleccionado = kUsoPublicoGeneral;
    AppSnackbar::banner(
        QStringLiteral(u"Público en general"),
        QStringLiteral(u"Régimen 616 y uso S01 quedan fijos; al facturar se usa el C.P. del lugar "
                       u"de expedición de la empresa."));
    lanzar(verificarDatosFacturacionSat(), kOrigenAgregarCliente);
}

QCoro::Task<> AgregarClienteController::verificarDatosFacturacionSat() {
    const QString rfc = rfcCtrl.texto().trimmed().toUpper();
    // With these five fields blank there is nothing to check: the old result is cleared and no
    // request is sent. Leaving here also skips the busy flag, which has not been set yet.
    if (rfc.isEmpty() && nombreFacturacionCtrl.texto().trimmed().isEmpty() &&
        regimenSeleccionado.value().trimmed().isEmpty() && codigoPostalCtrl.texto().trimmed().isEmpty() &&
        usoCfdiSeleccionado.value().trimmed().isEmpty()) {
        resultadoSat = std::nullopt;
        co_return;
    }
    verificandoSat = true;
    DatosChequeoRfc d;
    d.codigoPostalFiscal = codigoPostalCtrl.texto();
    d.emailCliente = emailCtrl.texto();
    d.enviarCotizacionEmail = enviarCotizacion.value();
    d.enviarFacturaEmail = enviarFactura.value();
    d.enviarVentaEmail = enviarVenta.value();
    d.idCliente = idClienteEdicion.value();
    d.nombreFacturacion = nombreFacturacionCtrl.texto();
    d.regimenFiscalCliente = regimenSeleccionado.value();
    // An empty RFC is left unset rather than sent as text, since the check can also run with just
    // the other fields.
    if (!rfc.isEmpty()) d.rfc = rfc;
    d.usoCfdiCliente = usoCfdiSeleccionado.value();
    auto espera = api_.verificarRfcCompliance(std::move(d));
    const auto chequeo = co_await intentar(espera);
    if (chequeo) {
        const ResultadoChequeoRfcCliente& r = *chequeo;
        resultadoSat = r;
        // The verdict is copied to the baseline as well, because a credit-only update sends
        // clienteOriginal and would otherwise write back the old one.
        if (clienteOriginal && !r.rfc.isEmpty())
            clienteOriginal = clienteOriginal->copyWith(Cliente::Cambios{
                .severidadListaSat = r.severidad, .tipoListaSat = r.tipoLista, .mensajeListaSat = r.mensaje});
    } else {
        // A previous verdict may belong to other data, so it is dropped when the check fails;
        // saving then falls back to the one in clienteOriginal, if there is one.
        resultadoSat = std::nullopt;
        // Solo una petición fallida se avisa, con su frase para el usuario.
        if (chequeo.falloDe<ErrorHttp>())
            avisarFallo(chequeo, {.titulo = QStringLiteral(u"Validación SAT"),
                                  .texto = TextoDeFallo::usuario,
                                  .opciones = abajoAgregarCliente()});
    }
    verificandoSat = false;
}

// The name and RFC always come from the document. Postal code, regime and email replace the form's
// only if they are not blank, and the suggested CFDI use is applied only when none is chosen, so a
// missing value never erases a captured one.
void AgregarClienteController::aplicarDatosConstancia_(const DatosConstanciaFiscal& d) {
    nombreFacturacionCtrl.ponerTexto(d.nombre);
    rfcCtrl.ponerTexto(d.rfc);
    if (!d.codigoPostalFiscal.trimmed().isEmpty()) codigoPostalCtrl.ponerTexto(d.codigoPostalFiscal);
    if (!d.regimenFiscal.trimmed().isEmpty()) regimenSeleccionado = d.regimenFiscal;
    if (!d.email.trimmed().isEmpty()) emailCtrl.ponerTexto(d.email);
    if (usoCfdiSeleccionado.value().trimmed().isEmpty() && !d.usoCfdiSugerido.trimmed().isEmpty())
        usoCfdiSeleccionado = d.usoCfdiSugerido;
}

QCoro::Task<> AgregarClienteController::importarDesdeConstanciaFiscal() {
    const QString titulo = QStringLiteral("Constancia fiscal");
    auto pregunta = PlataformaArchivos::actual().elegirArchivos({QStringLiteral("pdf")}, false);
    // Un selector que falla es como no elegir nada.
    auto elegidas = co_await intentar(pregunta);
    const QStringList rutas = std::move(elegidas).valorO(QStringList());
    // Cancelling ends quietly, before the busy flag is touched.
    if (rutas.isEmpty() || rutas.first().isEmpty()) co_return;
    QFile archivo(rutas.first());
    QByteArray bytes;
    if (archivo.open(QIODevice::ReadOnly)) bytes = archivo.readAll();
    // A file that cannot be opened and one with no content both leave the buffer empty and get the
    // same message.
    if (bytes.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo leer el archivo PDF"), abajoAgregarCliente());
        co_return;
    }
    importandoConstancia = true;
    auto espera = api_.parsearConstanciaFiscal(bytes, QFileInfo(rutas.first()).fileName());
    const auto datos = co_await intentar(espera);
    if (!datos) {
        // Una petición fallida con su frase para el usuario; cualquier otra falla, la de siempre.
        if (datos.falloDe<ErrorHttp>())
            avisarFallo(
                datos,
                {.titulo = titulo, .texto = TextoDeFallo::usuario, .opciones = abajoAgregarCliente(4)});
        else
            avisarFallo(datos, {.titulo = titulo,
                                .siNo = QStringLiteral("No se pudo procesar el PDF"),
                                .texto = TextoDeFallo::fijo,
                                .opciones = abajoAgregarCliente()});
        // The flag is lowered by hand, so each way out after it is raised must do it, here and at
        // the end.
        importandoConstancia = false;
        co_return;
    }
    aplicarDatosConstancia_(*datos);
    // Awaited rather than launched, because the closing message reads resultadoSat right after.
    co_await verificarDatosFacturacionSat();
    QString sufijo;
    // The most serious finding decides the suffix: a block hides missing data, and "SAT OK" needs
    // neither. If the check failed there is no result and the message ends with the RFC.
    if (const auto& r = resultadoSat.value()) {
        if (r->bloqueaEfos())
            sufijo = QStringLiteral(u" · EFOS: bloqueado");
        else if (!r->faltantes.isEmpty())
            sufijo = QStringLiteral(u" · Revisar datos CFDI");
        else
            sufijo = QStringLiteral(u" · SAT OK");
    }
    AppSnackbar::banner(titulo, QStringLiteral("Datos cargados: ") + datos->rfc + sufijo, abajoAgregarCliente(4));
    importandoConstancia = false;
}

// --- Crédito ---

double AgregarClienteController::parseCredito() const {
    // Con el lector de montos: "1,500" es mil quinientos y "1,5" uno y medio.
    return parsearMontoCapturado(creditoCtrl.texto().trimmed()).value_or(0);
}

bool AgregarClienteController::creditoCambia(double a, double b) {
    return std::abs(a - b) > kToleranciaCredito;
}

// The authorization is tied to an amount, not to the form: one given for 5000 does not cover 5001,
// and typing 5000 again makes it valid once more.
bool AgregarClienteController::creditoQuedaAutorizado(double valor) const {
    return creditoAutorizado && !creditoCambia(*creditoAutorizado, valor);
}

// Decides which credit gets saved. The unchanged case goes first so an ordinary save does not
// query the user's role. Going from 1000 to 5000 returns 5000 for an administrator or with a PIN
// granted for 5000; otherwise it warns and returns 1000.
QCoro::Task<double> AgregarClienteController::creditoParaGuardar_() {
    const double valor = parseCredito();
    if (!creditoCambia(valor, creditoOriginal)) co_return valor;
    const bool admin = co_await usuarioActualEsAdministrador();
    if (admin) co_return valor;
    if (creditoQuedaAutorizado(valor)) co_return valor;
    AppSnackbar::banner(
        QStringLiteral(u"Crédito"),
        QStringLiteral(u"El cambio de crédito requiere autorización WhatsApp. Usa el icono de llave "
                       u"junto al campo; el resto de datos sí se guardará."));
    // The field is put back too, so the screen shows the amount that is really being saved.
    creditoCtrl.ponerTexto(json::numeroComoTexto(creditoOriginal));
    co_return creditoOriginal;
}

QCoro::Task<> AgregarClienteController::solicitarAutorizacionCredito() {
    // Read once before any wait, so the amount described in the PIN request is the one authorized,
    // even if the field is edited meanwhile.
    const double valor = parseCredito();
    // The shortcut applies to edit mode; for a new client the request goes ahead even when the
    // amount equals the baseline.
    if (!creditoCambia(valor, creditoOriginal) && esActualizar()) {
        AppSnackbar::banner(QStringLiteral(u"Crédito"),
                            QStringLiteral(u"No hay cambio respecto al crédito actual"));
        co_return;
    }
    // The alias is preferred, then the name, then a generic word, so the request never goes out
    // with a blank. Client 7 with alias ABC reads "#7 ABC: " followed by the old and new amounts.
    QString nombre = aliasCtrl.texto().trimmed();
    if (nombre.isEmpty()) nombre = nombreCtrl.texto().trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("cliente");
    const QString referencia =
        esActualizar() ? QStringLiteral("#%1").arg(*idClienteEdicion.value()) : QStringLiteral("nuevo");
    const QString detalle = referencia + u' ' + nombre + QStringLiteral(": ") +
                            formatoMoneda(creditoOriginal) + QStringLiteral(u" → ") + formatoMoneda(valor);
    const QString explicacion =
        QStringLiteral(
            u"Solo el administrador puede cambiar el crédito sin PIN. Como usuario normal necesitas un PIN "
            u"que se envía por WhatsApp ") +
        ServicioAutorizacionPin::alAdministrador() +
        QStringLiteral(
            u"; él te lo compartirá. Si el PIN es válido, el crédito se actualiza automáticamente.");
    const QStringList parametros{QStringLiteral(u"Cambio de crédito cliente"), detalle};
    auto tarea =
        autorizarConPinSiNoEsAdmin(parametros, QStringLiteral(u"Cambiar crédito · PIN"), explicacion);
    const bool autorizado = co_await std::move(tarea);
    if (!autorizado) co_return;
    // Recorded before anything is saved. In create mode there is no record to update yet, so
    // creditoParaGuardar_ picks it up when the client is saved.
    creditoAutorizado = valor;
    if (!esActualizar()) {
        AppSnackbar::banner(QStringLiteral(u"Crédito autorizado"),
                            QStringLiteral(u"Al guardar el cliente se aplicará el crédito ") +
                                formatoMoneda(valor));
        co_return;
    }
    // An existing client is updated right away, without waiting for the save button.
    co_await actualizarCreditoEnServidor_(valor);
}

QCoro::Task<> AgregarClienteController::actualizarCreditoEnServidor_(double credito) {
    BanderaOcupado ocupado(guardando);
    // Starts from the baseline and replaces just the credit, so other edits still pending in the
    // form are not sent along with it.
    const Cliente registro =
        (clienteOriginal ? *clienteOriginal : Cliente{}).copyWith(Cliente::Cambios{.creditoCliente = credito});
    const auto hecho = co_await intentar(api_.actualizarCliente(*idClienteEdicion.value(), registro));
    if (!hecho) {
        avisarFallaGuardado_(hecho.fallo());
        co_return;
    }
    // The baseline moves only after the server accepts the change. Saving the form afterwards then
    // sees no credit difference and asks for no further authorization.
    clienteOriginal = registro;
    creditoOriginal = credito;
    creditoAutorizado = credito;
    creditoCtrl.ponerTexto(json::numeroComoTexto(credito));
    AppSnackbar::banner(QStringLiteral("Listo"), QStringLiteral(u"Crédito actualizado a ") + formatoMoneda(credito));
}

} // namespace nuvra
