#pragma once

#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "models/empresa.h"
#include "modulos/datos_empresa/datos_facturacion_pdf.h"
#include "modulos/datos_empresa/pdf_datos_facturacion_service.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiEmpresaService;
class AppSettingsService;
class AuthRepository;
struct CredencialesFacturacion;

// Una forma de pago SAT que se ofrece por omisión.
struct FormaPagoSatOpcion {
    QString valor;
    QString texto;
};

// Los datos de las empresas del negocio: nombre y contacto, logo, las dos cuentas bancarias
// y el emisor de CFDI. El formulario muestra siempre una empresa (idEmpresaEditada; 0 es la
// activa sin id conocido).
//
// La llave de API y el secreto de firma que se teclean viven solo en apiKeyNueva y
// secretNuevo: no se anotan, no van a preferencias, cola ni caché, y se vacían tras un
// guardado bueno o al cerrar.
class DatosEmpresaController : public Controlador {
    Q_OBJECT
public:
    DatosEmpresaController();
    ~DatosEmpresaController() override;

    static inline const QString ambienteSandbox = QStringLiteral("sandbox");
    static inline const QString ambienteProduccion = QStringLiteral("produccion");

    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<bool> subiendoLogo{false};
    QProperty<bool> probandoConexion{false};
    QProperty<bool> enviandoDatos{false};
    QProperty<bool> puedeEditar{false};
    QProperty<bool> esAdministrador{false};
    QProperty<QString> rolUsuario;
    QProperty<qint64> idEmpresaEditada{0};
    QProperty<QList<Empresa>> empresasNegocio;
    QProperty<QString> urlLogo;
    QProperty<QString> formaPagoSat{QStringLiteral("03")};
    QProperty<bool> facturacionConfigurada{false};
    QProperty<QString> apiKeyActual;
    QProperty<QString> secretActual;
    QProperty<QString> urlServicioFacturacion;
    QProperty<QString> ambienteFacturacion{ambienteSandbox};

    // Las diecinueve entradas del formulario.
    QProperty<QString> nombre;
    QProperty<QString> direccion;
    QProperty<QString> telefono;
    QProperty<QString> email;
    QProperty<QString> web;
    QProperty<QString> bancoNormal;
    QProperty<QString> titularNormal;
    QProperty<QString> clabeNormal;
    QProperty<QString> cuentaNormal;
    QProperty<QString> rfcNormal;
    QProperty<QString> bancoFiscal;
    QProperty<QString> titularFiscal;
    QProperty<QString> clabeFiscal;
    QProperty<QString> cuentaFiscal;
    QProperty<QString> rfcFiscal;
    QProperty<QString> serieFactura;
    QProperty<QString> apiKeyNueva;
    QProperty<QString> secretNuevo;
    QProperty<QString> nombreNuevaEmpresa;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> cargarDatosEmpresa();
    QCoro::Task<> guardar();
    QCoro::Task<> seleccionarLogoGaleria();
    QCoro::Task<> crearNuevaEmpresa();
    void seleccionarEmpresaParaEditar(const Empresa& empresa);

    // Facturación CFDI.
    static const QList<FormaPagoSatOpcion>& formasPagoSat();
    static QString etiquetaPosDeAmbiente(const QString& ambiente);
    static QString prefijoApiKeyDeAmbiente(const QString& ambiente, const QString& apiKeyEnmascarada);
    // La dirección del servicio de timbrado de un ambiente; vacía sin origen en la instalación.
    static QString urlDeAmbiente(const QString& ambiente);
    QString etiquetaPosAmbiente() const { return etiquetaPosDeAmbiente(ambienteFacturacion.value()); }
    QString prefijoApiKeyAmbiente() const {
        return prefijoApiKeyDeAmbiente(ambienteFacturacion.value(), apiKeyActual.value());
    }
    void elegirAmbiente(const QString& ambiente);
    QCoro::Task<> probarConexionFacturacion();
    QCoro::Task<> borrarCredencialesFacturacion();

    // Datos bancarios.
    DatosFacturacionPdf datosFacturacionDeTipo(TipoCuentaFacturacion tipo) const;
    QCoro::Task<> enviarDatosFacturacionPorWhatsApp(TipoCuentaFacturacion tipo);
    const PdfDatosFacturacionService& pdf() const { return pdf_; }

private:
    bool puedeAccederModulo_() const;
    void cerrarSinPermiso_();
    QCoro::Task<> cargarPermisosUsuario_();
    // El trabajo de cada acción; su falla la avisa quien lo espera.
    QCoro::Task<> cargarDatosEmpresa_();
    QCoro::Task<> guardar_(qint64 id, Empresa datos, CredencialesFacturacion credenciales);
    QCoro::Task<> crearNuevaEmpresa_(QString nombreNueva);
    QCoro::Task<> enviarDatosFacturacion_(DatosFacturacionPdf datos);
    void aplicarEmpresa_(const Empresa& empresa);
    void persistirCacheLocal_();
    QString urlAmbienteSeleccionado_() const { return urlDeAmbiente(ambienteFacturacion.value()); }
    // El texto de una falla, sin rastro de lo tecleado en la llave o el secreto.
    ComoAvisarFallo avisoFalla_(const QString& titulo) const;
    // El nombre del formulario, o el de omisión en blanco.
    QString nombreMostrado_() const;

    AppSettingsService& ajustes_;
    ApiEmpresaService& api_;
    AuthRepository& auth_;
    PdfDatosFacturacionService pdf_;
};

} // namespace nuvra
