#include "services/api_empresa_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/offline/zona_sin_cola_http.h"
#include "core/settings/app_settings_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

Empresa empresaDe(const RespuestaHttp& r) {
    return json::leerRegistro<Empresa>(api::miembroObjeto(api::objetoDe(r), "empresa"));
}

// Solo lo que trae texto: un campo en blanco deja el valor guardado como está.
void ponerSiHay(Json& cuerpo, const char* clave, const std::optional<QString>& valor) {
    if (!valor) return;
    const QString t = valor->trimmed();
    if (!t.isEmpty()) cuerpo[clave] = t;
}

QCoro::Task<DatosEmpresaPreferencias> empresaActivaParaSesion() {
    auto tarea = buscar<ApiEmpresaService>().obtenerEmpresa();
    const Empresa e = co_await std::move(tarea);
    co_return DatosEmpresaPreferencias{
        .nombre = e.nombreEmpresa,
        .direccion = e.direccionEmpresa,
        .telefono = e.telefonoEmpresa,
        .email = e.emailEmpresa,
        .web = e.webEmpresa,
        .logoUrl = e.logoUrl,
        .bancoNormal = e.bancoNormal,
        .titularNormal = e.titularNormal,
        .clabeNormal = e.clabeNormal,
        .cuentaNormal = e.cuentaNormal,
        .rfcNormal = e.rfcNormal,
        .bancoFiscal = e.bancoFiscal,
        .titularFiscal = e.titularFiscal,
        .clabeFiscal = e.clabeFiscal,
        .cuentaFiscal = e.cuentaFiscal,
        .rfcFiscal = e.rfcFiscal,
    };
}

} // namespace

ApiEmpresaService::ApiEmpresaService()
    : ApiClienteBase(15s, 15s) {}

void ApiEmpresaService::onInit() {
    ApiClienteBase::onInit();
    GanchosSesion::actuales().obtenerEmpresaActiva = &empresaActivaParaSesion;
}

QCoro::Task<Empresa> ApiEmpresaService::obtenerEmpresa() {
    auto tarea = dio().get(QStringLiteral("/empresa"));
    co_return empresaDe(co_await std::move(tarea));
}

QCoro::Task<QList<Empresa>> ApiEmpresaService::listarEmpresas() {
    auto tarea = dio().get(QStringLiteral("/empresas"));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return api::leerLista<Empresa>(api::miembroLista(respuesta, "empresas", api::ElementoNoObjeto::omitir),
                                      &Empresa::fromJson, api::ElementoNoObjeto::omitir);
}

QCoro::Task<Empresa> ApiEmpresaService::actualizarEmpresa(Empresa datos,
                                                          CredencialesFacturacion credenciales) {
    auto tarea = actualizar_(QStringLiteral("/empresa"), std::move(datos), std::move(credenciales));
    co_return co_await std::move(tarea);
}

QCoro::Task<Empresa> ApiEmpresaService::actualizarEmpresaPorId(qint64 idEmpresa, Empresa datos,
                                                               CredencialesFacturacion credenciales) {
    auto tarea =
        actualizar_(QStringLiteral("/empresas/%1").arg(idEmpresa), std::move(datos), std::move(credenciales));
    co_return co_await std::move(tarea);
}

QCoro::Task<Empresa> ApiEmpresaService::actualizar_(QString ruta, Empresa d,
                                                    CredencialesFacturacion credenciales) {
    Json cuerpo{{"nombreEmpresa", d.nombreEmpresa},
                {"direccionEmpresa", d.direccionEmpresa},
                {"telefonoEmpresa", d.telefonoEmpresa},
                {"emailEmpresa", d.emailEmpresa},
                {"webEmpresa", d.webEmpresa},
                {"bancoNormal", d.bancoNormal},
                {"titularNormal", d.titularNormal},
                {"clabeNormal", d.clabeNormal},
                {"cuentaNormal", d.cuentaNormal},
                {"rfcNormal", d.rfcNormal},
                {"bancoFiscal", d.bancoFiscal},
                {"titularFiscal", d.titularFiscal},
                {"clabeFiscal", d.clabeFiscal},
                {"cuentaFiscal", d.cuentaFiscal},
                {"rfcFiscal", d.rfcFiscal},
                {"serieFactura", d.serieFactura},
                {"formaPagoSatDefault", d.formaPagoSatDefault}};
    ponerSiHay(cuerpo, "facturacionBaseUrl", credenciales.baseUrl);
    ponerSiHay(cuerpo, "facturacionApiKey", credenciales.apiKey);
    ponerSiHay(cuerpo, "facturacionSigningSecret", credenciales.signingSecret);
    const bool llevaSecreto =
        cuerpo.contains("facturacionApiKey") || cuerpo.contains("facturacionSigningSecret");
    PeticionHttp p = PeticionHttp::put(ruta, std::move(cuerpo));
    // Un secreto nunca espera en la cola sin conexión: sin red, el guardado falla y el
    // usuario lo repite.
    if (llevaSecreto) ZonaSinColaHttp::activa().marcar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return empresaDe(co_await std::move(tarea));
}

QCoro::Task<Empresa> ApiEmpresaService::crearEmpresa(QString nombreEmpresa) {
    const Json cuerpo{{"nombreEmpresa", nombreEmpresa},
                      {"direccionEmpresa", ""},
                      {"telefonoEmpresa", ""},
                      {"emailEmpresa", ""},
                      {"webEmpresa", ""}};
    auto tarea = dio().post(QStringLiteral("/empresas"), cuerpo);
    co_return empresaDe(co_await std::move(tarea));
}

QCoro::Task<Json> ApiEmpresaService::probarFacturacion(QString apiKey, QString baseUrl, QString signingSecret,
                                                       std::optional<qint64> idEmpresa) {
    Json cuerpo = Json::object();
    ponerSiHay(cuerpo, "facturacionApiKey", apiKey);
    ponerSiHay(cuerpo, "facturacionSigningSecret", signingSecret);
    ponerSiHay(cuerpo, "facturacionBaseUrl", baseUrl);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/empresa/facturacion/probar"), std::move(cuerpo));
    // Lleva credenciales: nunca espera en la cola sin conexión.
    OpcionesEnvio{.zona = ZonaSinColaHttp::activa(), .idEmpresa = idEmpresa}.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<Empresa> ApiEmpresaService::borrarCredencialesFacturacion(std::optional<qint64> idEmpresa) {
    PeticionHttp p = PeticionHttp::eliminar(QStringLiteral("/empresa/facturacion/credenciales"));
    OpcionesEnvio{.idEmpresa = idEmpresa}.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return empresaDe(co_await std::move(tarea));
}

QCoro::Task<Empresa> ApiEmpresaService::subirLogoEmpresa(QString rutaLocal) {
    auto tarea = subirLogo_(QStringLiteral("/empresa/logo"), std::move(rutaLocal));
    co_return co_await std::move(tarea);
}

QCoro::Task<Empresa> ApiEmpresaService::subirLogoEmpresaPorId(qint64 idEmpresa, QString rutaLocal) {
    auto tarea = subirLogo_(QStringLiteral("/empresas/%1/logo").arg(idEmpresa), std::move(rutaLocal));
    co_return co_await std::move(tarea);
}

QCoro::Task<Empresa> ApiEmpresaService::subirLogo_(QString ruta, QString rutaLocal) {
    FormularioMultiparte f = api::formularioArchivo(ruta, rutaLocal);
    auto tarea = dio().post(ruta, std::move(f));
    co_return empresaDe(co_await std::move(tarea));
}

} // namespace nuvra
