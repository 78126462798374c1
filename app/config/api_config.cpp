/*
 * Resolves the installation's settings from the environment and up to two ini files, falling back
 * to a built-in value or an empty string. valoresInstalacion() gathers the raw candidates in
 * order, and a getter trims them and takes the first that passes its own test, so a bad value in
 * one source does not hide a good one in the next. The server addresses are resolved together on
 * first use and kept in a shared cache until recargar() or fijar() changes it; the other settings
 * are read again on each call.
 */
#include "config/api_config.h"

#include "marco/plataforma/carpetas_app.h"

#include <QDebug>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>
#include <functional>
#include <optional>

namespace nuvra {

namespace {

struct Direcciones {
    QString base;
    QString update;
    // Vacía: la del servidor.
    QString publica;
};

// Holds the one copy shared by direcciones(), recargar() and fijar(). An empty optional means not
// resolved yet, so nothing is read before the first request.
std::optional<Direcciones>& cache() {
    static std::optional<Direcciones> c;
    return c;
}

QString quitarDiagonalFinal(QString s) {
    while (s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

// Primer valor aceptable entre el entorno y los archivos de configuración.
QString elegir(const char* variable, const QString& clave, const QString& porOmision, bool quitarDiagonal) {
    for (QString c : ApiConfig::valoresInstalacion(variable, QStringLiteral("api/") + clave)) {
        c = c.trimmed();
        // An unset source arrives as an empty string and is skipped without the warning, which is
        // kept for values that were written but refused.
        if (c.isEmpty()) continue;
        if (ApiConfig::direccionAceptable(c)) return quitarDiagonal ? quitarDiagonalFinal(c) : c;
        qWarning().noquote() << "Dirección de servidor descartada (solo https, o http local):" << c;
    }
    return porOmision;
}

// The reference points into the cache, so callers must not hold it across recargar() or fijar().
const Direcciones& direcciones() {
    auto& c = cache();
    if (!c) {
        // The update address keeps its ending because it names a document, not a base to append
        // paths to. The public address has no built-in value: empty tells urlPublicaServidor() to
        // use the base.
        c = Direcciones{
            elegir("NUVRA_API_URL", QStringLiteral("base_url"), ApiConfig::baseUrlPorOmision(), true),
            elegir("NUVRA_UPDATE_URL", QStringLiteral("update_manifest_url"), ApiConfig::updateUrlPorOmision(),
                   false),
            elegir("NUVRA_PUBLIC_URL", QStringLiteral("public_url"), QString(), true)};
    }
    return *c;
}

} // namespace

// The environment value comes first, empty when unset, then one entry per existing ini file, empty
// when the key is missing: two files give three entries. Callers must therefore expect blanks.
QStringList ApiConfig::valoresInstalacion(const char* variable, const QString& claveIni) {
    QStringList valores{qEnvironmentVariable(variable)};
    for (const auto& ruta : archivosInstalacion()) {
        QSettings ini(ruta, QSettings::IniFormat);
        valores << ini.value(claveIni).toString();
    }
    return valores;
}

QStringList ApiConfig::archivosInstalacion() {
    QStringList r;
    for (const auto& ruta : {CarpetasApp::programa() + QStringLiteral("/nuvra.ini"),
                             CarpetasApp::configuracion() + QStringLiteral("/nuvra.ini")})
        if (QFileInfo::exists(ruta)) r << ruta;
    return r;
}

namespace {
// A blank never reaches acepta, and a refused value is passed over silently in favour of the next
// source.
QString primerAjusteWhatsapp(const char* variable, const QString& clave,
                             const std::function<bool(const QString&)>& acepta) {
    for (QString v : ApiConfig::valoresInstalacion(variable, QStringLiteral("whatsapp/") + clave)) {
        v = v.trimmed();
        if (!v.isEmpty() && acepta(v)) return v;
    }
    return {};
}
} // namespace

QString ApiConfig::numeroWhatsappAdministrador() {
    return primerAjusteWhatsapp("NUVRA_WHATSAPP_ADMIN", QStringLiteral("numero_administrador"), [](const QString& v) {
        if (v.size() != 12 || !v.startsWith(QStringLiteral("52"))) return false;
        // A leading plus sign already fails the length test. The range is spelled out because
        // QChar::isDigit() would also let digits of other scripts through.
        for (QChar c : v)
            if (c < u'0' || c > u'9') return false;
        return true;
    });
}

QString ApiConfig::plantillaBienvenidaPredeterminada() {
    return primerAjusteWhatsapp("NUVRA_WHATSAPP_PLANTILLA_BIENVENIDA", QStringLiteral("plantilla_bienvenida"),
                                [](const QString&) { return true; });
}

QString ApiConfig::plantillaConfirmacionPredeterminada() {
    return primerAjusteWhatsapp("NUVRA_WHATSAPP_PLANTILLA_CONFIRMACION", QStringLiteral("plantilla_confirmacion"),
                                [](const QString&) { return true; });
}

QString ApiConfig::endpointWhatsappPredeterminado() {
    const QString base = primerAjusteWhatsapp("NUVRA_WHATSAPP_PASARELA", QStringLiteral("pasarela"), [](const QString& v) {
        const QUrl url(v);
        return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.userInfo().isEmpty();
    });
    // Without this return, an unset gateway would yield a bare path with no host instead of the
    // empty string callers can test for.
    if (base.isEmpty()) return {};
    QString r = base;
    while (r.endsWith(QLatin1Char('/')))
        r.chop(1);
    return r + QStringLiteral("/v1/api/messages/sendTemplate2");
}

QString ApiConfig::baseUrlEmailPredeterminada() {
    for (QString v : valoresInstalacion("NUVRA_EMAIL_BASE_URL", QStringLiteral("email/base_url"))) {
        v = v.trimmed();
        const QUrl url(v);
        if (v.isEmpty() || !url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") ||
            url.host().isEmpty())
            continue;
        // Only the outer spaces are gone; a trailing slash stays for the caller to handle.
        return v;
    }
    return {};
}

QString ApiConfig::pistaApiKeyEmail() {
    for (QString v : valoresInstalacion("NUVRA_EMAIL_PISTA_API_KEY", QStringLiteral("email/pista_api_key"))) {
        v = v.trimmed();
        if (!v.isEmpty()) return v;
    }
    return {};
}

QString ApiConfig::urlVerificacionCfdiSat() {
    for (QString v : valoresInstalacion("NUVRA_SAT_VERIFICACION_CFDI_URL", QStringLiteral("sat/verificacion_cfdi_url"))) {
        v = v.trimmed();
        const QUrl url(v);
        if (v.isEmpty() || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) continue;
        // Rebuilt from scheme and authority, so a port survives but a configured path or query is
        // dropped: a value ending in ":8443/otra?x=1" comes out ending in ":8443/default.aspx".
        return url.scheme() + QStringLiteral("://") + url.authority() + QStringLiteral("/default.aspx");
    }
    return QStringLiteral("https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx");
}

QString ApiConfig::origenMapas() {
    for (QString v : valoresInstalacion("NUVRA_MAPAS_ORIGEN", QStringLiteral("mapas/origen"))) {
        const QUrl url(v.trimmed());
        // User info is refused here because authority() would carry it into the returned origin.
        if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || !url.userInfo().isEmpty())
            continue;
        return url.scheme() + QStringLiteral("://") + url.authority();
    }
    return QStringLiteral("https://www.google.com");
}

QString ApiConfig::origenServicioFacturacion() {
    for (QString v : valoresInstalacion("NUVRA_FACTURACION_ORIGEN", QStringLiteral("facturacion/origen"))) {
        const QUrl url(v.trimmed());
        if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || !url.userInfo().isEmpty())
            continue;
        return url.scheme() + QStringLiteral("://") + url.authority();
    }
    return {};
}

namespace {
QString ajusteFacturacion(const char* variable, const QString& clave) {
    for (QString v : ApiConfig::valoresInstalacion(variable, QStringLiteral("facturacion/") + clave))
        if (!(v = v.trimmed()).isEmpty()) return v;
    return {};
}
} // namespace

QString ApiConfig::prefijoApiKeyFacturacion() {
    return ajusteFacturacion("NUVRA_FACTURACION_PREFIJO_API_KEY", QStringLiteral("prefijo_api_key"));
}

QString ApiConfig::prefijoSigningSecretFacturacion() {
    return ajusteFacturacion("NUVRA_FACTURACION_PREFIJO_SECRET", QStringLiteral("prefijo_secret"));
}

QString ApiConfig::hostVerificacionCfdiSat() { return QUrl(urlVerificacionCfdiSat()).host(); }

QString ApiConfig::baseUrlPorOmision() { return QStringLiteral("https://api.nuvra.mx"); }

QString ApiConfig::updateUrlPorOmision() {
    return QStringLiteral("https://descargas.nuvra.mx/nuvra/version-windows.json");
}

QString ApiConfig::baseUrl() { return direcciones().base; }

QString ApiConfig::updateVersionWindowsUrl() { return direcciones().update; }

QString ApiConfig::urlPublicaServidor() {
    const Direcciones& d = direcciones();
    return d.publica.isEmpty() ? d.base : d.publica;
}

void ApiConfig::recargar() { cache().reset(); }

// Fills the cache directly, so the environment and files are not consulted until recargar()
// empties it. The public address is left empty and therefore follows baseUrl.
void ApiConfig::fijar(const QString& baseUrl, const QString& updateUrl) {
    cache() = Direcciones{quitarDiagonalFinal(baseUrl), updateUrl.isEmpty() ? updateUrlPorOmision() : updateUrl, {}};
}

bool ApiConfig::direccionAceptable(const QString& texto) {
    // Strict mode refuses malformed text that QUrl's default tolerant mode would try to repair.
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString esquema = url.scheme().toLower();
    if (esquema == u"https") return true;
    if (esquema != u"http") return false;
    const QString host = url.host().toLower();
    if (host == u"localhost") return true;
    // A host name that is not an IP literal leaves the address null and is refused without any DNS
    // lookup; over http only localhost and loopback literals get through.
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

} // namespace nuvra
