// Los datos de empresa sin servidor: la pantalla de un administrador con dos empresas, la de
// un usuario de solo lectura, la hoja para elegir la cuenta y el PDF de datos bancarios.

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/datos_empresa/datos_empresa_binding.h"
#include "modulos/datos_empresa/datos_empresa_controller.h"
#include "modulos/datos_empresa/datos_empresa_pantalla.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"

#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the company data captures without a server and registers them. For the screen, the
// services and permissions are prepared first, then the controller is renewed and the widget
// created; a second step, given the main window, writes the sample companies into that controller
// once the initial load has failed. The account sheet is drawn directly inside a page, and the
// bank PDF is generated by a coroutine, waited for in a local event loop and shown as an image.
// The Registro is shared, so existing services are reused but the permissions are assigned again
// each time.
void serviciosDatosEmpresa(const QString& rol, const QStringList& codigos) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
    if (!r.registrado<AuthTokenProvider>()) r.crear<AuthTokenProvider>();
    if (!r.registrado<AuthApiService>()) r.crear<AuthApiService>();
    if (!r.registrado<AuthRepository>()) r.crear<AuthRepository>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    if (!r.registrado<ApiEmpresaService>()) r.crear<ApiEmpresaService>();
    AppCapacidades::Datos d;
    d.rol = rol;
    for (const auto& k : codigos)
        d.permisos.insert(k);
    // With no codes the permissions come from the role. With codes they are exactly those given:
    // VENDEDOR with mod.empresa holds that single permission, not the ones its role would bring.
    buscar<CapacidadesService>().capacidades =
        codigos.isEmpty() ? AppCapacidades::desdeRol(rol) : AppCapacidades(d);
}

// The two sample companies differ in id, name and base. The name arrives as UTF-8 bytes, hence
// fromUtf8.
Empresa empresaMuestra(qint64 id, const char* nombre, bool base) {
    Empresa e;
    e.idEmpresa = id;
    e.nombreEmpresa = QString::fromUtf8(nombre);
    e.esEmpresaBase = base;
    e.direccionEmpresa = QStringLiteral(u"Av. Juárez 120, Guadalajara, Jal.");
    e.telefonoEmpresa = QStringLiteral("3312345678");
    e.emailEmpresa = QStringLiteral("ventas@refaccionesnorte.mx");
    e.webEmpresa = QStringLiteral("https://refaccionesnorte.mx");
    e.bancoNormal = QStringLiteral("BBVA");
    e.titularNormal = QStringLiteral(u"Ana López Ruiz");
    e.clabeNormal = QStringLiteral("012320001234567891");
    e.bancoFiscal = QStringLiteral("Banorte");
    e.titularFiscal = QStringLiteral("Refacciones del Norte SA de CV");
    e.clabeFiscal = QStringLiteral("072320001234567892");
    e.rfcFiscal = QStringLiteral("RNO180101AB1");
    e.serieFactura = QStringLiteral("A");
    // Only the base company has invoicing configured; the other keeps null strings for the masked
    // keys, so both states of that section can be drawn.
    e.facturacion.estaConfigurada = base;
    e.facturacion.apiKeyEnmascarada = base ? QStringLiteral("pk_****a91f") : QString();
    e.facturacion.signingSecretEnmascarado = base ? QStringLiteral("****77") : QString();
    e.facturacion.ambiente = QStringLiteral("sandbox");
    return e;
}

// Sin servidor las cargas fallan al momento; encima van los datos de muestra.
QWidget* pantallaDatosEmpresa(const QString& rol, const QStringList& codigos) {
    serviciosDatosEmpresa(rol, codigos);
    // Removed before the binding runs, so that the role flags and the selected company of the
    // previous capture do not carry over.
    Registro::instancia().quitar<DatosEmpresaController>();
    DatosEmpresaBinding().dependencies();
    return new DatosEmpresaPantalla;
}

void llenarDatosEmpresa(bool admin) {
    // El aviso de la carga fallida (no hay servidor) no es parte de la pantalla.
    AppBanner::cerrarActual();
    auto* c = buscarSiExiste<DatosEmpresaController>();
    // Without a controller there is nothing to fill, and the capture goes on with the screen as it
    // is.
    if (!c) return;
    const QList<Empresa> lista{empresaMuestra(1, "Refacciones del Norte", true),
                               empresaMuestra(2, "Norte Sucursal Centro", false)};
    c->empresasNegocio = lista;
    // The list is assigned first and the company for editing is taken from it. The role flags come
    // afterwards, so they have the last word over anything the selection changes.
    c->seleccionarEmpresaParaEditar(lista.first());
    c->puedeEditar = admin;
    c->esAdministrador = admin;
    c->rolUsuario = admin ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("VENDEDOR");
    c->cargando = false;
}

// La hoja se dibuja dentro de la página para que entre en la captura.
QWidget* hojaCuentas() {
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(0, 24, 0, 0);
    // The stretch goes above the content and pushes it to the bottom edge, where a bottom sheet
    // would sit.
    capa->addStretch(1);
    capa->addWidget(DatosEmpresaPantalla::contenidoHojaCuentas({}));
    return w;
}

// Turns an asynchronous PDF into an image within a plain call: it starts the coroutine, waits if
// it has not finished and then draws the page.
QImage paginaDatosBancarios() {
    DatosFacturacionPdf d;
    d.tipo = TipoCuentaFacturacion::fiscal;
    d.nombreEmpresa = QStringLiteral("Refacciones del Norte");
    d.direccion = QStringLiteral(u"Av. Juárez 120, Guadalajara, Jal.");
    d.telefono = QStringLiteral("3312345678");
    d.email = QStringLiteral("ventas@refaccionesnorte.mx");
    d.banco = QStringLiteral("Banorte");
    d.titular = QStringLiteral("Refacciones del Norte SA de CV");
    d.clabe = QStringLiteral("072320001234567892");
    d.rfc = QStringLiteral("RNO180101AB1");
    // No value means still working; an empty array means finished with nothing to draw. The wait
    // below depends on that difference.
    std::optional<QByteArray> bytes;
    QEventLoop ciclo;
    // The lambda captures by reference, so d, bytes, ciclo and the lambda itself must outlive the
    // coroutine. They do because this function does not return until bytes has a value.
    auto correr = [&]() -> QCoro::Task<> {
        try {
            PdfDatosFacturacionService servicio;
            auto tarea = servicio.generarPdfBytes(d);
            bytes = co_await std::move(tarea);
        } catch (...) {
            // A failure also has to leave a value, or the result would look the same as a PDF
            // still being generated.
            bytes = QByteArray();
        }
        ciclo.quit();
    };
    auto t = correr();
    // QCoro tasks start running when called, so the PDF may already be done here. In that case
    // quit() came before exec() and had no effect, and entering the loop would wait forever.
    if (!bytes) ciclo.exec();
    return paginaPdfImpresion(bytes.value_or(QByteArray()), 396);
}

QWidget* galeriaPdfDatosBancarios() {
    auto* w = new QWidget;
    auto* capa = new QVBoxLayout(w);
    capa->setContentsMargins(12, 12, 12, 12);
    auto* hoja = new QLabel;
    hoja->setObjectName(QStringLiteral("hojaPdf"));
    // The page is complete before the widget is returned, so this builder blocks until the PDF
    // ends.
    hoja->setPixmap(QPixmap::fromImage(paginaDatosBancarios()));
    hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    capa->addWidget(hoja, 1);
    return w;
}

} // namespace

// The first function creates the screen and the second fills it. The window argument goes unused
// because the controller is found through the Registro.
NUVRA_CAPTURA(datosEmpresaAdmin, {QStringLiteral("datos-empresa-admin"),
                                  [] { return pantallaDatosEmpresa(QStringLiteral("ADMINISTRADOR"), {}); },
                                  [](QMainWindow&) { llenarDatosEmpresa(true); }, 2900})
NUVRA_CAPTURA(datosEmpresaLectura, {QStringLiteral("datos-empresa-lectura"),
                                    [] {
                                        return pantallaDatosEmpresa(QStringLiteral("VENDEDOR"),
                                                                    {QStringLiteral("mod.empresa")});
                                    },
                                    [](QMainWindow&) { llenarDatosEmpresa(false); }, 2600})
NUVRA_CAPTURA(datosEmpresaHojaCuentas, {QStringLiteral("datos-empresa-hoja-cuentas"), hojaCuentas, {}, 320})
NUVRA_CAPTURA(datosEmpresaPdf,
              {QStringLiteral("datos-empresa-pdf-bancario"), galeriaPdfDatosBancarios, {}, 660, {420}})
