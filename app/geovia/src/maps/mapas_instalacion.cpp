/*
 * Reads the map service settings of an installation, trying the candidates from ApiConfig in the
 * order given and keeping the first usable one. Origins end up empty when nothing qualifies, while
 * the texts fall back to a built-in default.
 */
#include "geovia/src/maps/mapas_instalacion.h"

#include "config/api_config.h"

#include <QUrl>

namespace nuvra {

namespace {

// Rejected values are skipped, so a later candidate can still win. Path and query are dropped:
// scheme HTTPS, port 8443 and path /v1 give lowercase https, the host and 8443.
QString origenDe(const char* variable, const QString& clave) {
    for (const QString& v : ApiConfig::valoresInstalacion(variable, clave)) {
        const QString t = v.trimmed();
        if (t.isEmpty() || !ApiConfig::direccionAceptable(t)) continue;
        const QUrl url(t);
        return url.scheme().toLower() + QStringLiteral("://") + url.authority();
    }
    return {};
}

QString textoDe(const char* variable, const QString& clave, const QString& porOmision) {
    for (const QString& v : ApiConfig::valoresInstalacion(variable, clave)) {
        // Other characters are dropped rather than rejecting the value: "Geovía 2" becomes "Geova
        // 2".
        QString t;
        // Va en una cabecera: solo ASCII imprimible.
        for (QChar c : v.trimmed())
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f) t += c;
        if (!t.isEmpty()) return t;
    }
    return porOmision;
}

} // namespace

QString MapasInstalacion::origenTiles() {
    return origenDe("NUVRA_MAPAS_TILES", QStringLiteral("mapas/tiles"));
}

QString MapasInstalacion::origenGeocodificador() {
    return origenDe("NUVRA_MAPAS_GEOCODER", QStringLiteral("mapas/geocoder"));
}

QString MapasInstalacion::idAplicacion() {
    return textoDe("NUVRA_MAPAS_APP_ID", QStringLiteral("mapas/app_id"), QStringLiteral("mx.nuvra.escritorio"));
}

QString MapasInstalacion::webFabricante() {
    return textoDe("NUVRA_MAPAS_WEB", QStringLiteral("mapas/web"), QStringLiteral("https://nuvra.mx"));
}

QString MapasInstalacion::atribucion() {
    // Not filtered through textoDe, which would strip the © sign and accents.
    for (const QString& v : ApiConfig::valoresInstalacion("NUVRA_MAPAS_ATRIBUCION", QStringLiteral("mapas/atribucion")))
        if (!v.trimmed().isEmpty()) return v.trimmed();
    return QStringLiteral(u"Tiles © de su proveedor");
}

} // namespace nuvra
