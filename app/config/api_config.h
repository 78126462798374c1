#pragma once

#include <QString>
#include <QStringList>

namespace nuvra {

// Las direcciones de la instalación: el servidor de la empresa y el manifiesto de
// actualización. Se leen, en este orden de preferencia, de las variables de entorno
// NUVRA_API_URL y NUVRA_UPDATE_URL, del archivo "nuvra.ini" junto al programa y del
// mismo archivo en la carpeta de configuración (sección [api], claves base_url y
// update_manifest_url). Solo se aceptan direcciones https, o http hacia la propia
// máquina; cualquier otra se descarta y queda la de fábrica.
//
// La dirección pública del servidor (NUVRA_PUBLIC_URL, clave public_url) es la que ven
// los servicios de fuera, como los avisos de pago de la terminal de tarjetas; sin ella
// vale la del servidor.
class ApiConfig {
public:
    static QString baseUrl();
    static QString urlPublicaServidor();
    static QString updateVersionWindowsUrl();

    // Vuelve a leer la configuración (pruebas, o tras cambiar el archivo).
    static void recargar();
    // Fija las direcciones a mano (pruebas contra el servidor falso).
    static void fijar(const QString& baseUrl, const QString& updateUrl = {});

    // Regla de aceptación de una dirección de servidor.
    static bool direccionAceptable(const QString& url);

    // Los valores de un ajuste de la instalación en su orden de preferencia: la variable de
    // entorno y la clave ("seccion/clave") del "nuvra.ini" junto al programa y del de la
    // carpeta de configuración. Sin filtrar: cada quien decide cuál acepta.
    static QStringList valoresInstalacion(const char* variable, const QString& claveIni);
    // Los "nuvra.ini" de la instalación que existen, en el mismo orden de preferencia.
    static QStringList archivosInstalacion();

    // Ajustes de WhatsApp de la instalación, sin valor de fábrica (sección [whatsapp]).
    // El número del administrador que recibe los PIN: "52" y los 10 dígitos nacionales
    // (NUVRA_WHATSAPP_ADMIN o numero_administrador); vacío si falta o no tiene esa forma.
    static QString numeroWhatsappAdministrador();
    // Los nombres de plantilla por omisión (NUVRA_WHATSAPP_PLANTILLA_BIENVENIDA o
    // plantilla_bienvenida; NUVRA_WHATSAPP_PLANTILLA_CONFIRMACION o plantilla_confirmacion).
    static QString plantillaBienvenidaPredeterminada();
    static QString plantillaConfirmacionPredeterminada();
    // El envío de plantillas de la pasarela de la instalación: su dirección base
    // (NUVRA_WHATSAPP_PASARELA o pasarela; solo https) y "/v1/api/messages/sendTemplate2";
    // vacío sin ella.
    static QString endpointWhatsappPredeterminado();

    // El canal de correo de la instalación (sección [email]), sin valor de fábrica: la
    // dirección del servicio de envío (NUVRA_EMAIL_BASE_URL o base_url; http o https) y la
    // pista del prefijo de su llave (NUVRA_EMAIL_PISTA_API_KEY o pista_api_key).
    static QString baseUrlEmailPredeterminada();
    static QString pistaApiKeyEmail();

    // La página de verificación de CFDI del SAT que lleva el QR de las facturas
    // (NUVRA_SAT_VERIFICACION_CFDI_URL o sat/verificacion_cfdi_url; solo https). Su ruta es
    // "/default.aspx"; sin ajuste, la dirección pública del SAT.
    static QString urlVerificacionCfdiSat();
    // El nombre de host de esa página (se imprime bajo el QR).
    static QString hostVerificacionCfdiSat();

    // El servicio de mapas al que van los enlaces "Cómo llegar" (NUVRA_MAPAS_ORIGEN o
    // mapas/origen; solo https), sin ruta; sin ajuste, el público.
    static QString origenMapas();

    // El servicio de timbrado de la instalación (sección [facturacion]). Su origen, esquema y
    // host (NUVRA_FACTURACION_ORIGEN u origen; solo https), sin ruta; vacío si falta. Los
    // prefijos de su llave de API y de su secreto de firma que se muestran en las pistas
    // (NUVRA_FACTURACION_PREFIJO_API_KEY o prefijo_api_key; NUVRA_FACTURACION_PREFIJO_SECRET
    // o prefijo_secret).
    static QString origenServicioFacturacion();
    static QString prefijoApiKeyFacturacion();
    static QString prefijoSigningSecretFacturacion();

    static QString baseUrlPorOmision();
    static QString updateUrlPorOmision();
};

} // namespace nuvra
