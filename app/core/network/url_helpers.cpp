/*
 * Rewrites, checks and opens addresses. An image address that belongs to the image store or to the
 * API's own proxy is reduced to its token and rebuilt on the API base with the format wanted;
 * others pass through trimmed. Web links are normalized before they reach the opener, and relative
 * paths are completed with the API base. The fixed host and the opener are process-wide values
 * that the setters replace and later calls read.
 */
#include "core/network/url_helpers.h"

#include "config/api_config.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QStringList>

namespace nuvra {

namespace {

QString& hostFijado() {
    static QString h;
    return h;
}

AbridorUrl& abridor() {
    static AbridorUrl a;
    return a;
}

// Exactly 64 hexadecimal digits in either case; 63 or 65 do not count.
bool esToken(const QString& s) {
    static const QRegularExpression patron(QStringLiteral("^[a-fA-F0-9]{64}$"));
    return patron.match(s).hasMatch();
}

// Removes every trailing slash, so callers can append a path that starts with one without doubling
// it.
QString baseSinBarra() {
    QString base = ApiConfig::baseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Recognizes an address that already goes through the proxy, so it can be rebuilt with another
// format. It looks at the last three segments, whatever path prefix the API base has.
std::optional<QString> tokenProxyApiDe(const QUrl& u, const QStringList& segmentos) {
    const QString hostApi = QUrl(ApiConfig::baseUrl()).host();
    if (hostApi.isEmpty() || u.host().compare(hostApi, Qt::CaseInsensitive) != 0) return std::nullopt;
    const qsizetype n = segmentos.size();
    // Keeps the `n - 3` index below from going negative.
    if (n < 3) return std::nullopt;
    if (segmentos[n - 3] != u"articulos" || segmentos[n - 2] != u"imagen-storage") return std::nullopt;
    if (!esToken(segmentos[n - 1])) return std::nullopt;
    return segmentos[n - 1];
}

std::optional<QString> tokenShareStorageDe(const QString& url) {
    const QUrl u(url, QUrl::TolerantMode);
    if (!u.isValid() || u.host().isEmpty()) return std::nullopt;
    // Without empty parts, a doubled or trailing slash does not shift the positions compared
    // below.
    const QStringList segmentos = u.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (u.host().compare(ImagenesConfig::hostAlmacen(), Qt::CaseInsensitive) == 0) {
        if (segmentos.size() >= 4 && segmentos[0] == u"storage" && segmentos[1] == u"api" &&
            segmentos[2] == u"share" && esToken(segmentos[3]))
            return segmentos[3];
        return std::nullopt;
    }
    return tokenProxyApiDe(u, segmentos);
}

// The original query is lost on purpose of the rebuild: a proxy address ending in `?formato=jpg`
// asked for as "movil" ends in `?formato=movil`.
QString urlImagen(const QString& url, QStringView formato) {
    const QString limpia = url.trimmed();
    const auto token = tokenShareStorageDe(limpia);
    if (!token) return limpia;
    return baseSinBarra() + QStringLiteral("/articulos/imagen-storage/") + *token + QStringLiteral("?formato=") +
           formato.toString();
}

} // namespace

QString ImagenesConfig::hostAlmacenPorOmision() {
    return QStringLiteral("almacen.nuvra.mx");
}

// The fixed host wins, then the environment variable, then the default. The variable is read on
// each call without a fixed host; a blank one counts as unset.
QString ImagenesConfig::hostAlmacen() {
    if (!hostFijado().isEmpty()) return hostFijado();
    const QString env = qEnvironmentVariable("NUVRA_IMAGENES_HOST").trimmed();
    return env.isEmpty() ? hostAlmacenPorOmision() : env;
}

void ImagenesConfig::fijarHostAlmacen(const QString& host) {
    hostFijado() = host.trimmed();
}

QString urlImagenArticuloPantalla(const QString& url) {
    return urlImagen(url, u"movil");
}

QString urlImagenArticuloCompartir(const QString& url) {
    return urlImagen(url, u"jpg");
}

std::optional<QString> normalizarUrlWebArticulo(const QString& valor) {
    QString t;
    t.reserve(valor.size());
    // Drops whitespace inside the text too, so a link pasted with line breaks is joined again.
    for (const QChar c : valor)
        if (!c.isSpace()) t.append(c);
    if (t.isEmpty()) return std::nullopt;
    static const QRegularExpression esquema(QStringLiteral("^[a-z][a-z0-9+.\\-]*:"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Without a scheme, leading slashes are removed before adding https, so text starting with
    // "//" does not end up with four slashes.
    if (!esquema.match(t).hasMatch()) {
        qsizetype i = 0;
        while (i < t.size() && t[i] == QLatin1Char('/'))
            ++i;
        t = QStringLiteral("https://") + t.mid(i);
    }
    const QUrl u(t, QUrl::TolerantMode);
    if (!u.isValid()) return std::nullopt;
    const QString s = u.scheme().toLower();
    if (s != u"http" && s != u"https") return std::nullopt;
    if (u.host().isEmpty() || !u.host().contains(QLatin1Char('.'))) return std::nullopt;
    // The limit includes an added scheme: 695 characters without one become 703 and are cut to
    // 700.
    if (t.size() > 700) t.truncate(700);
    return t;
}

QCoro::Task<bool> abrirUrlWebArticulo(QString valor) {
    const auto url = normalizarUrlWebArticulo(valor);
    if (!url) co_return false;
    try {
        const QUrl u(*url, QUrl::TolerantMode);
        // An empty std::function tests as false, which leaves the opening to the system. An
        // exception from either opener becomes false.
        if (const auto& a = abridor()) co_return a(u);
        co_return QDesktopServices::openUrl(u);
    } catch (...) {
        co_return false;
    }
}

void ponerAbridorUrl(AbridorUrl a) {
    abridor() = std::move(a);
}

QString resolverUrlPublicaApi(const QString& url) {
    const QString t = url.trimmed();
    if (t.isEmpty()) return {};
    if (t.startsWith(u"http://", Qt::CaseInsensitive) || t.startsWith(u"https://", Qt::CaseInsensitive)) return t;
    // Must be tested before the single slash, which would also match and glue another host's
    // address onto the API base.
    if (t.startsWith(u"//")) return QStringLiteral("https:") + t;
    if (t.startsWith(u'/')) return baseSinBarra() + t;
    return baseSinBarra() + QLatin1Char('/') + t;
}

QString urlDocumentoIngresoVisible(const QString& urlAcceso, const QString& urlGuardada) {
    Q_UNUSED(urlGuardada);
    return urlAcceso.trimmed();
}

} // namespace nuvra
