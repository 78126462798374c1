/*
 * Moves company data between the form's properties, the local settings and the server. The form
 * opens with the local values, then the server's list replaces them, and company answers enter
 * through aplicarEmpresa_. Operations with a busy flag check their conditions first, raise the
 * flag, await the work through intentar and lower the flag on success and failure alike.
 * idEmpresaEditada ties them together: it says which company is saved, tested or given a logo, and
 * a value below 1 selects the calls without an id.
 */
#include "modulos/datos_empresa/datos_empresa_controller.h"

#include "config/api_config.h"
#include "core/diagnostics/redaccion_secretos.h"
#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/validators/telefono_mexico_10.h"
#include "data/auth/auth_repository.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/pdf/share_ticket_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QTimer>

namespace nuvra {

namespace {

const QString kOrigen = QStringLiteral("DatosEmpresa");
const QString kAdministrador = QStringLiteral("ADMINISTRADOR");
const QString kTelefonoInvalido = QStringLiteral(u"El teléfono debe estar vacío o tener 10 dígitos");

QString rutaAmbiente(const QString& ambiente) {
    // The comparison is exact, and whatever is not the production constant gets the sandbox path,
    // so an unexpected value cannot reach production from here.
    return ambiente == DatosEmpresaController::ambienteProduccion
               ? QStringLiteral("/facturacion/api/v1/integration")
               : QStringLiteral("/facturacion/api/v1/integration/sandbox");
}

// Un miembro del JSON como texto: las cadenas tal cual, lo demás escrito; nulo o ausente, vacío.
std::optional<QString> textoMiembro(const Json& objeto, const char* clave) {
    if (!objeto.is_object() || !objeto.contains(clave) || objeto.at(clave).is_null()) return std::nullopt;
    const Json& v = objeto.at(clave);
    // Strings are taken out directly because dump() would leave them in quotes. Other values use
    // dump(), so the number 40 gives "40" and true gives "true".
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

} // namespace

// These three services are looked up once and kept. EmpresaContextoService is instead looked up at
// each use with buscarSiExiste, since the code also works without it.
DatosEmpresaController::DatosEmpresaController()
    : ajustes_(buscar<AppSettingsService>())
    , api_(buscar<ApiEmpresaService>())
    , auth_(buscar<AuthRepository>()) {}

DatosEmpresaController::~DatosEmpresaController() = default;

bool DatosEmpresaController::puedeAccederModulo_() const {
    // Judges by rolUsuario as it stands now. onInit asks before the profile has arrived, so
    // cargarPermisosUsuario_ repeats the check with the role the server gives.
    return CapacidadesService::deSesion(rolUsuario.value()).puedeVerDatosEmpresa();
}

void DatosEmpresaController::cerrarSinPermiso_() {
    AppNav::cerrarTope();
    AppSnackbar::banner(QStringLiteral("Sin permiso"),
                        QStringLiteral(u"Datos de empresa solo está disponible para administradores"));
}

void DatosEmpresaController::onInit() {
    // Without access neither load is started and the properties are left as they were.
    if (!puedeAccederModulo_()) {
        // La ruta aún se está abriendo: se cierra al terminar este paso.
        QTimer::singleShot(0, this, [this] { cerrarSinPermiso_(); });
        return;
    }
    lanzar(cargarPermisosUsuario_(), kOrigen);
    // The local copy gives the form something to show while the server answers. It has to be
    // assigned before cargarDatosEmpresa is launched, or it could overwrite fresher data. The
    // invoice series, payment form and billing settings are not in this copy and wait for the
    // server.
    nombre = ajustes_.empresaNombre.value();
    direccion = ajustes_.empresaDireccion.value();
    telefono = ajustes_.empresaTelefono.value();
    email = ajustes_.empresaEmail.value();
    web = ajustes_.empresaWeb.value();
    urlLogo = ajustes_.empresaLogoUrl.value().trimmed();
    bancoNormal = ajustes_.empresaBancoNormal.value();
    titularNormal = ajustes_.empresaTitularNormal.value();
    clabeNormal = ajustes_.empresaClabeNormal.value();
    cuentaNormal = ajustes_.empresaCuentaNormal.value();
    rfcNormal = ajustes_.empresaRfcNormal.value();
    bancoFiscal = ajustes_.empresaBancoFiscal.value();
    titularFiscal = ajustes_.empresaTitularFiscal.value();
    clabeFiscal = ajustes_.empresaClabeFiscal.value();
    cuentaFiscal = ajustes_.empresaCuentaFiscal.value();
    rfcFiscal = ajustes_.empresaRfcFiscal.value();
    lanzar(cargarDatosEmpresa(), kOrigen);
}

void DatosEmpresaController::onClose() {
    // The loop goes over pointers because a QProperty cannot be copied. The list includes the API
    // key and secret typed by the user, so the controller stops holding them once the screen
    // closes. A new text field that should not outlive the screen belongs here too.
    for (QProperty<QString>* entrada :
         {&nombre, &direccion, &telefono, &email, &web, &bancoNormal, &titularNormal, &clabeNormal,
          &cuentaNormal, &rfcNormal, &bancoFiscal, &titularFiscal, &clabeFiscal, &cuentaFiscal, &rfcFiscal,
          &serieFactura, &apiKeyNueva, &secretNuevo, &nombreNuevaEmpresa})
        *entrada = QString();
}

ComoAvisarFallo DatosEmpresaController::avisoFalla_(const QString& titulo) const {
    // Las credenciales que el usuario tecleó no salen en el aviso aunque el servidor las repita.
    const QStringList secretos{apiKeyNueva.value().trimmed(), secretNuevo.value().trimmed()};
    // The tapar function owns copies of both secrets, so it needs neither the controller nor the
    // current fields when it runs. Blank secrets are skipped because there is nothing to look for
    // in the text.
    return {.titulo = titulo,
            .siNo = QStringLiteral("Error desconocido"),
            .texto = TextoDeFallo::tecnicoDePeticion,
            .textoPropio = true,
            .tapar = [secretos](const QString& texto) {
                QString r = texto;
                for (const QString& secreto : secretos)
                    if (!secreto.isEmpty()) r = redaccion::quitarSecreto(r, secreto);
                return r;
            }};
}

QString DatosEmpresaController::nombreMostrado_() const {
    // A blank name gives the default company name. The local copy and the transfer PDF use this,
    // while guardar refuses a blank name before sending anything.
    const QString n = nombre.value().trimmed();
    return n.isEmpty() ? AppSettingsService::nombreEmpresaPorOmision() : n;
}

QCoro::Task<> DatosEmpresaController::cargarPermisosUsuario_() {
    auto tarea = auth_.obtenerPerfil();
    // intentar turns an exception into a failed result that can be tested. The task is kept in a
    // named local so that it lives until the await ends.
    const auto perfil = co_await intentar(tarea);
    // On failure the role and both permission flags keep their earlier values.
    if (!perfil) {
        avisarFallo(perfil, avisoFalla_(QStringLiteral("Empresa")));
        co_return;
    }
    // The role is normalised before it is stored, so " administrador " becomes "ADMINISTRADOR" and
    // matches kAdministrador.
    rolUsuario = perfil->rol.trimmed().toUpper();
    const AppCapacidades caps = CapacidadesService::deSesion(rolUsuario.value());
    const bool admin = caps.rol().trimmed().toUpper() == kAdministrador;
    // Two levels of permission come out of this: a user with this capability who is not an
    // administrator may edit the general data and logo, but esAdministrador stays false and the
    // billing operations refuse them.
    puedeEditar = admin || caps.tiene(QStringLiteral("pag.empresa.datos"));
    esAdministrador = admin;
    // The screen may already be open on the strength of the earlier role, so it is closed here if
    // the role just received has no access.
    if (!caps.puedeVerDatosEmpresa()) cerrarSinPermiso_();
}

QCoro::Task<> DatosEmpresaController::cargarDatosEmpresa() {
    cargando = true;
    auto tarea = cargarDatosEmpresa_();
    const auto cargados = co_await intentar(tarea);
    // The failure ends here and is not passed on, so crearNuevaEmpresa_ can await this reload and
    // continue even if it fails.
    if (!cargados) avisarFallo(cargados, avisoFalla_(QStringLiteral("Empresa")));
    cargando = false;
}

QCoro::Task<> DatosEmpresaController::cargarDatosEmpresa_() {
    const QList<Empresa> lista = co_await api_.listarEmpresas();
    empresasNegocio = lista;
    // With no companies the form keeps the local values, and neither the saved copy nor the
    // company context is touched.
    if (lista.isEmpty()) co_return;
    auto* contexto = buscarSiExiste<EmpresaContextoService>();
    qint64 buscado = idEmpresaEditada.value();
    // The company already being edited wins over the active one, so a reload does not switch the
    // form to another company.
    if (buscado < 1 && contexto) buscado = contexto->idEmpresaActiva.value();
    // The first company is the fallback when the wanted id is not in the list. With nothing edited
    // yet, active id 7 and a list of 3 and 7, the form shows 7; if the list held only 3 and 5, it
    // would show 3.
    Empresa mostrada = lista.first();
    for (const Empresa& e : lista)
        if (e.idEmpresa.value_or(0) == buscado) {
            mostrada = e;
            break;
        }
    aplicarEmpresa_(mostrada);
    // Must follow aplicarEmpresa_, because it takes what it saves from the form's properties and
    // not from the company received.
    persistirCacheLocal_();
    if (contexto) co_await contexto->cargarEmpresas(true);
}

void DatosEmpresaController::aplicarEmpresa_(const Empresa& e) {
    // A company without an id leaves 0 here, which sends later saves and logo uploads through the
    // calls that take no id. The assignments below replace the form's contents, including edits
    // not yet saved.
    idEmpresaEditada = e.idEmpresa.value_or(0);
    nombre =
        e.nombreEmpresa.trimmed().isEmpty() ? AppSettingsService::nombreEmpresaPorOmision() : e.nombreEmpresa;
    direccion = e.direccionEmpresa;
    telefono = e.telefonoEmpresa;
    email = e.emailEmpresa;
    web = e.webEmpresa;
    urlLogo = e.logoUrl.trimmed();
    bancoNormal = e.bancoNormal;
    titularNormal = e.titularNormal;
    clabeNormal = e.clabeNormal;
    cuentaNormal = e.cuentaNormal;
    rfcNormal = e.rfcNormal;
    bancoFiscal = e.bancoFiscal;
    titularFiscal = e.titularFiscal;
    clabeFiscal = e.clabeFiscal;
    cuentaFiscal = e.cuentaFiscal;
    rfcFiscal = e.rfcFiscal;
    serieFactura = e.serieFactura;
    formaPagoSat = e.formaPagoSatDefault;
    const EmpresaFacturacionConfig& f = e.facturacion;
    facturacionConfigurada = f.estaConfigurada;
    // Only the masked key and secret go to the form. They are kept apart from apiKeyNueva and
    // secretNuevo, so a masked text is never sent back as if it were a new credential.
    apiKeyActual = f.apiKeyEnmascarada;
    secretActual = f.signingSecretEnmascarado;
    urlServicioFacturacion = f.baseUrl;
    // Either sign is enough for the sandbox: a base URL containing "/sandbox" selects it even if
    // the environment field is empty.
    ambienteFacturacion = f.ambiente == ambienteSandbox || f.baseUrl.contains(QStringLiteral("/sandbox"))
                              ? ambienteSandbox
                              : ambienteProduccion;
}

void DatosEmpresaController::persistirCacheLocal_() {
    // Lo guardado es lo que imprimen tickets y documentos de la empresa activa: otra empresa
    // mostrada en el formulario no lo pisa.
    const auto* contexto = buscarSiExiste<EmpresaContextoService>();
    const qint64 activa = contexto ? contexto->idEmpresaActiva.value() : 0;
    const qint64 mostrada = idEmpresaEditada.value();
    // With company 2 active and company 5 on the form, nothing is saved. If either id is below 1
    // there is no known conflict and the saving goes ahead.
    if (activa >= 1 && mostrada >= 1 && mostrada != activa) return;
    ajustes_.guardarDatosEmpresa({
        .nombre = nombreMostrado_(),
        .direccion = direccion.value().trimmed(),
        .telefono = telefono.value().trimmed(),
        .email = email.value().trimmed(),
        .web = web.value().trimmed(),
        .logoUrl = urlLogo.value().trimmed(),
        .bancoNormal = bancoNormal.value().trimmed(),
        .titularNormal = titularNormal.value().trimmed(),
        .clabeNormal = clabeNormal.value().trimmed(),
        .cuentaNormal = cuentaNormal.value().trimmed(),
        .rfcNormal = rfcNormal.value().trimmed(),
        .bancoFiscal = bancoFiscal.value().trimmed(),
        .titularFiscal = titularFiscal.value().trimmed(),
        .clabeFiscal = clabeFiscal.value().trimmed(),
        .cuentaFiscal = cuentaFiscal.value().trimmed(),
        .rfcFiscal = rfcFiscal.value().trimmed(),
    });
}

QCoro::Task<> DatosEmpresaController::guardar() {
    if (!puedeEditar.value()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral("Solo administradores pueden modificar los datos de empresa"));
        co_return;
    }
    if (nombre.value().trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("El nombre de empresa es obligatorio"));
        co_return;
    }
    // An empty result means an invalid phone, whereas a blank phone is valid and gives an empty
    // string. What is sent later is this returned value, not the text of the field.
    const std::optional<QString> tel = TelefonoMexico10::vacioO10Digitos(telefono.value());
    if (!tel) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), kTelefonoInvalido);
        co_return;
    }
    guardando = true;
    // The request is a copy taken before the wait, so typing during the save does not alter what
    // is sent. The id travels as a separate argument, and the logo has its own upload in
    // seleccionarLogoGaleria.
    Empresa d;
    d.nombreEmpresa = nombre.value().trimmed();
    d.direccionEmpresa = direccion.value().trimmed();
    d.telefonoEmpresa = *tel;
    d.emailEmpresa = email.value().trimmed();
    d.webEmpresa = web.value().trimmed();
    d.bancoNormal = bancoNormal.value().trimmed();
    d.titularNormal = titularNormal.value().trimmed();
    d.clabeNormal = clabeNormal.value().trimmed();
    d.cuentaNormal = cuentaNormal.value().trimmed();
    d.rfcNormal = rfcNormal.value().trimmed();
    d.bancoFiscal = bancoFiscal.value().trimmed();
    d.titularFiscal = titularFiscal.value().trimmed();
    d.clabeFiscal = clabeFiscal.value().trimmed();
    d.cuentaFiscal = cuentaFiscal.value().trimmed();
    d.rfcFiscal = rfcFiscal.value().trimmed();
    d.serieFactura = serieFactura.value().trimmed();
    if (d.serieFactura.isEmpty()) d.serieFactura = QStringLiteral("A");
    d.formaPagoSatDefault = formaPagoSat.value();
    CredencialesFacturacion credenciales;
    // An editor who is not an administrator sends these credentials as constructed, without the
    // environment's URL or any typed key.
    if (esAdministrador.value()) {
        credenciales.baseUrl = urlAmbienteSeleccionado_();
        credenciales.apiKey = apiKeyNueva.value();
        credenciales.signingSecret = secretNuevo.value();
    }
    auto tarea = guardar_(idEmpresaEditada.value(), std::move(d), std::move(credenciales));
    const auto guardado = co_await intentar(tarea);
    if (!guardado) avisarFallo(guardado, avisoFalla_(QStringLiteral("Error")));
    guardando = false;
}

QCoro::Task<> DatosEmpresaController::guardar_(qint64 id, Empresa d, CredencialesFacturacion credenciales) {
    // Sin co_await dentro de un condicional: g++ 12 suelta antes de tiempo lo que devuelve.
    Empresa r;
    if (id < 1) {
        auto tarea = api_.actualizarEmpresa(std::move(d), std::move(credenciales));
        r = co_await std::move(tarea);
    } else {
        auto tarea2 = api_.actualizarEmpresaPorId(id, std::move(d), std::move(credenciales));
        r = co_await std::move(tarea2);
    }
    // These steps run only if the server accepted the save, since an exception leaves the
    // coroutine at the await above. The order matters: the form takes the server's version first,
    // and persistirCacheLocal_ then saves that version.
    aplicarEmpresa_(r);
    // The typed credentials are emptied only after a successful save. A failed one leaves them in
    // the form for another try, and a later save does not send them again.
    apiKeyNueva = QString();
    secretNuevo = QString();
    persistirCacheLocal_();
    if (auto* contexto = buscarSiExiste<EmpresaContextoService>()) co_await contexto->cargarEmpresas(true);
    AppSnackbar::banner(QStringLiteral("Datos empresa"), QStringLiteral("Datos guardados correctamente"));
}

QCoro::Task<> DatosEmpresaController::seleccionarLogoGaleria() {
    if (!puedeEditar.value()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral("Solo administradores y vendedores pueden modificar el logotipo"));
        co_return;
    }
    if (!TelefonoMexico10::vacioO10Digitos(telefono.value())) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), kTelefonoInvalido);
        co_return;
    }
    const std::optional<ArchivoElegido> archivo = co_await seleccionarImagenGaleria();
    // Cancelling the gallery ends quietly. The busy flag has not been raised yet, so there is
    // nothing to lower on this exit or the next one.
    if (!archivo) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, QStringLiteral("Logo"));
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return;
    subiendoLogo = true;
    // The id is read after the gallery closes and before the upload, so the logo goes to the
    // company shown at that moment.
    const qint64 id = idEmpresaEditada.value();
    // The conditional only chooses which task to create; the await stays outside it, as guardar_
    // also requires.
    auto tarea = id < 1 ? api_.subirLogoEmpresa(imagen->ruta) : api_.subirLogoEmpresaPorId(id, imagen->ruta);
    const auto r = co_await intentar(tarea);
    if (r) {
        // The answer is a whole company, so the text fields are refreshed along with the logo URL.
        aplicarEmpresa_(*r);
        persistirCacheLocal_();
        AppSnackbar::banner(QStringLiteral("Logo"), QStringLiteral("Logotipo actualizado correctamente"));
    } else {
        avisarFallo(r, avisoFalla_(QStringLiteral("Error")));
    }
    subiendoLogo = false;
}

QCoro::Task<> DatosEmpresaController::crearNuevaEmpresa() {
    if (!esAdministrador.value()) {
        AppSnackbar::banner(QStringLiteral("Empresa"),
                            QStringLiteral("Solo administradores pueden crear empresas"));
        co_return;
    }
    const QString nombreNueva = nombreNuevaEmpresa.value().trimmed();
    if (nombreNueva.isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("Indica el nombre de la nueva empresa"));
        co_return;
    }
    guardando = true;
    // The name is passed by value, so the inner coroutine keeps its own copy after the field is
    // emptied.
    auto tarea = crearNuevaEmpresa_(nombreNueva);
    const auto creada = co_await intentar(tarea);
    if (!creada) avisarFallo(creada, avisoFalla_(QStringLiteral("Error")));
    guardando = false;
}

QCoro::Task<> DatosEmpresaController::crearNuevaEmpresa_(QString nombreNueva) {
    auto tarea = api_.crearEmpresa(nombreNueva);
    const Empresa creada = co_await std::move(tarea);
    // Reached only when the company was created; after a failure the typed name stays in its
    // field.
    nombreNuevaEmpresa = QString();
    co_await cargarDatosEmpresa();
    // The reload keeps showing the company that was being edited, so the form is switched to the
    // new one here, using the reloaded list. Without this check, a created company with no id
    // would match any listed company that also lacks one, because two empty optionals compare
    // equal.
    if (creada.idEmpresa)
        for (const Empresa& e : empresasNegocio.value())
            if (e.idEmpresa == creada.idEmpresa) {
                aplicarEmpresa_(e);
                break;
            }
    AppSnackbar::banner(QStringLiteral("Empresa"), QStringLiteral("Empresa creada (sin productos ni ventas)"));
}

void DatosEmpresaController::seleccionarEmpresaParaEditar(const Empresa& empresa) {
    // Only the form changes: the active company and the saved local copy stay as they were. From
    // here on, saving, uploading a logo and the billing operations act on this company.
    aplicarEmpresa_(empresa);
}

// --- Facturación CFDI ---

const QList<FormaPagoSatOpcion>& DatosEmpresaController::formasPagoSat() {
    // Built once, on the first call, so the returned reference stays valid after the function
    // ends.
    static const QList<FormaPagoSatOpcion> formas{
        {QStringLiteral("01"), QStringLiteral(u"01 — Efectivo")},
        {QStringLiteral("03"), QStringLiteral(u"03 — Transferencia electrónica")},
        {QStringLiteral("04"), QStringLiteral(u"04 — Tarjeta de crédito")},
        {QStringLiteral("28"), QStringLiteral(u"28 — Tarjeta de débito")}};
    return formas;
}

QString DatosEmpresaController::etiquetaPosDeAmbiente(const QString& ambiente) {
    // Capitals and outer spaces are ignored here, unlike in urlDeAmbiente, which needs the exact
    // constant to choose production.
    return ambiente.trimmed().toLower() == ambienteProduccion ? QStringLiteral(u"POS producción")
                                                              : QStringLiteral("POS pruebas");
}

QString DatosEmpresaController::prefijoApiKeyDeAmbiente(const QString& ambiente,
                                                        const QString& apiKeyEnmascarada) {
    const QString enmascarada = apiKeyEnmascarada.trimmed();
    const QString etiqueta = etiquetaPosDeAmbiente(ambiente) + QStringLiteral(": ");
    if (!enmascarada.isEmpty()) return etiqueta + enmascarada;
    // With no stored key to show, the label ends in the general key prefix and an ellipsis, which
    // tells the user how a key for billing begins.
    return etiqueta + ApiConfig::prefijoApiKeyFacturacion() + QStringLiteral(u"…");
}

QString DatosEmpresaController::urlDeAmbiente(const QString& ambiente) {
    const QString origen = ApiConfig::origenServicioFacturacion();
    // Without a configured origin the result is empty, since a path alone would not be a usable
    // address.
    if (origen.isEmpty()) return {};
    return origen + rutaAmbiente(ambiente == ambienteProduccion ? ambienteProduccion : ambienteSandbox);
}

void DatosEmpresaController::elegirAmbiente(const QString& ambiente) {
    if (!esAdministrador.value()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral("Solo administradores pueden cambiar el ambiente de facturación"));
        return;
    }
    // Nothing is sent here. Both properties change together so that the URL on the form matches
    // the chosen environment.
    ambienteFacturacion = ambiente;
    urlServicioFacturacion = urlDeAmbiente(ambiente);
}

QCoro::Task<> DatosEmpresaController::probarConexionFacturacion() {
    if (!esAdministrador.value()) {
        AppSnackbar::banner(QStringLiteral(u"Facturación"),
                            QStringLiteral(u"Solo administradores pueden probar la conexión"));
        co_return;
    }
    probandoConexion = true;
    // La prueba es de la empresa que muestra el formulario, no de la activa.
    const qint64 id = idEmpresaEditada.value();
    // The test uses the key and secret as typed, before any save, so they can be tried without
    // storing them through guardar. With id 0 the company argument is left empty.
    auto tarea = api_.probarFacturacion(apiKeyNueva.value(), urlAmbienteSeleccionado_(), secretNuevo.value(),
                                        id >= 1 ? std::optional<qint64>(id) : std::nullopt);
    const auto respuesta = co_await intentar(tarea);
    if (respuesta) {
        const Json& r = *respuesta;
        // Only a real JSON true counts as success. A missing member, the text "true" or the number
        // 1 is shown as a failed connection, even though the request itself was answered.
        const bool ok =
            r.is_object() && r.contains("ok") && r.at("ok").is_boolean() && r.at("ok").get<bool>();
        QString mensaje = textoMiembro(r, "mensaje").value_or(QStringLiteral("Sin mensaje del servidor"));
        const QString modo = textoMiembro(r, "modoTimbrado").value_or(QString()).trimmed();
        const QString ambiente = textoMiembro(r, "ambienteApi").value_or(QString()).trimmed();
        // The details are added only on success and only when present. The message "Listo" with
        // environment "sandbox" and mode "prueba" becomes "Listo (ambiente: sandbox · modo:
        // prueba)"; with the mode blank, the separator disappears too.
        if (ok && (!ambiente.isEmpty() || !modo.isEmpty())) {
            QStringList partes;
            if (!ambiente.isEmpty()) partes << QStringLiteral("ambiente: ") + ambiente;
            if (!modo.isEmpty()) partes << QStringLiteral("modo: ") + modo;
            mensaje += QStringLiteral(" (") + partes.join(QStringLiteral(u" · ")) + QLatin1Char(')');
        }
        AppSnackbar::OpcionesBanner op;
        op.backgroundColor = ok ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28);
        AppSnackbar::banner(ok ? QStringLiteral("Conexión OK") : QStringLiteral(u"Conexión falló"), mensaje,
                            op);
    } else {
        avisarFallo(respuesta, avisoFalla_(QStringLiteral(u"Conexión falló")));
    }
    probandoConexion = false;
}

QCoro::Task<> DatosEmpresaController::borrarCredencialesFacturacion() {
    if (!esAdministrador.value()) {
        AppSnackbar::banner(QStringLiteral(u"Facturación"),
                            QStringLiteral("Solo administradores pueden borrar credenciales"));
        co_return;
    }
    auto tarea = ConfirmacionDialogo::mostrar(
        QStringLiteral(
            "Se quitarán la API Key y el secret guardados en la base de datos. El servidor usará las "
            "variables FACTURACION_* del entorno, si existen."),
        QStringLiteral("Borrar"), QStringLiteral("Borrar credenciales API"),
        ConfirmacionDialogo::opcionesDestructivas());
    const bool borrar = co_await std::move(tarea);
    if (!borrar) co_return;
    // Raised after the confirmation, so the form is not marked busy while the dialog is open and
    // cancelling needs no cleanup.
    guardando = true;
    // Se borran las de la empresa que muestra el formulario, no las de la activa.
    const qint64 id = idEmpresaEditada.value();
    auto borrado = api_.borrarCredencialesFacturacion(id >= 1 ? std::optional<qint64>(id) : std::nullopt);
    const auto r = co_await intentar(borrado);
    if (r) {
        // This refreshes the masked credentials and billing state on the form. The local copy is
        // not rewritten because it holds none of those billing settings.
        aplicarEmpresa_(*r);
        AppSnackbar::banner(QStringLiteral(u"Facturación"),
                            QStringLiteral("Credenciales eliminadas de la base de datos"));
    } else {
        avisarFallo(r, avisoFalla_(QStringLiteral("Error")));
    }
    guardando = false;
}

// --- Datos bancarios ---

DatosFacturacionPdf DatosEmpresaController::datosFacturacionDeTipo(TipoCuentaFacturacion tipo) const {
    // Reads the form as it stands, so edits not yet saved also reach the PDF. Name, address and
    // contact details are common to both account types; only the five bank fields below depend on
    // this choice.
    const bool fiscal = tipo == TipoCuentaFacturacion::fiscal;
    DatosFacturacionPdf d;
    d.tipo = tipo;
    d.nombreEmpresa = nombreMostrado_();
    d.direccion = direccion.value();
    d.telefono = telefono.value();
    d.email = email.value();
    d.web = web.value();
    // Both branches are properties of the same type, so the conditional yields a reference to one
    // of them and no QProperty is copied.
    d.banco = (fiscal ? bancoFiscal : bancoNormal).value();
    d.titular = (fiscal ? titularFiscal : titularNormal).value();
    d.clabe = (fiscal ? clabeFiscal : clabeNormal).value();
    d.cuenta = (fiscal ? cuentaFiscal : cuentaNormal).value();
    d.rfc = (fiscal ? rfcFiscal : rfcNormal).value();
    return d.recortado();
}

QCoro::Task<> DatosEmpresaController::enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion tipo) {
    // A second press while the first sending is in progress does nothing, which avoids a second
    // PDF and a second share request.
    if (enviandoDatos.value()) co_return;
    // This one copy is both checked for completeness and sent, so later changes on the form cannot
    // slip in between.
    const DatosFacturacionPdf datos = datosFacturacionDeTipo(tipo);
    const QString titulo = QStringLiteral("Datos de transferencia");
    if (!datos.estaCompleta()) {
        AppSnackbar::banner(titulo, QStringLiteral("Faltan banco, titular o CLABE de la ") +
                                        textoTipoCuentaFacturacion(tipo).toLower());
        co_return;
    }
    enviandoDatos = true;
    auto tarea = enviarDatosFacturacion_(datos);
    const auto enviado = co_await intentar(tarea);
    // Unlike the server operations, this notice uses the failure's own text and no tapar, since
    // the typed credentials take no part in the data being shared.
    if (!enviado)
        avisarFallo(
            enviado,
            {.titulo = titulo, .siNo = QStringLiteral("Error desconocido"), .texto = TextoDeFallo::propio});
    enviandoDatos = false;
}

QCoro::Task<> DatosEmpresaController::enviarDatosFacturacion_(DatosFacturacionPdf datos) {
    auto tarea = pdf_.generarPdf(datos);
    // The share step needs the finished file's path, so the PDF is awaited first; if it fails, the
    // exception goes up to the caller and nothing is shared.
    const QString archivo = co_await std::move(tarea);
    auto tarea2 = buscar<ShareTicketService>().compartirArchivoPdf(archivo, mensajeWhatsAppDatosFacturacion(datos));
    co_await std::move(tarea2);
    // The app only hands over the file and message. Choosing WhatsApp and the chat is left to the
    // user, which is why the banner gives an instruction and does not confirm delivery.
    AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral("Seleccione WhatsApp y el chat del cliente."));
}

} // namespace nuvra
