/*
 * Fetches logo and article pictures over HTTP and shrinks them for embedding in a PDF. An article
 * photo goes through every stage: its address is resolved, its bytes are downloaded, they are
 * reduced and re-encoded as JPEG, and that JPEG is decoded into a QImage. A stage that fails
 * yields an empty value, which ends the chain. The time limit is one process-wide value that the
 * downloader reads when it builds its client, so a change affects later downloads.
 */
#include "core/pdf/imagen_pdf.h"

#include "config/api_config.h"
#include "core/diagnostics/interceptor_consola_http.h"
#include "core/network/url_helpers.h"
#include "core/platform/selector_imagen_galeria.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/cliente_http.h"
#include "marco/registro.h"

#include <QUrl>

namespace nuvra {

namespace {

// Turns a stored address into an absolute one. Relative paths hang from the backend base with
// exactly one slash between: base "B//" with "fotos/a.png" or "/fotos/a.png" gives "B/fotos/a.png"
// both times.
QString normalizarUrlPublicaDescarga(const QString& url) {
    const QString u = url.trimmed();
    if (u.isEmpty()) return {};
    if (u.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        u.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return u;
    // Must come before the single-slash case at the end, which would otherwise glue "//host/x"
    // onto the backend base.
    if (u.startsWith(QLatin1String("//"))) return QStringLiteral("https:") + u;
    QString base = ApiConfig::baseUrl().trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return u.startsWith(u'/') ? base + u : base + u'/' + u;
}

// El origen de una dirección: esquema, host y puerto efectivo (el del esquema si no lo trae).
bool mismoOrigenPdf(const QUrl& a, const QUrl& b) {
    // An address without scheme or host matches nothing, so an unset backend base means no request
    // carries the token.
    if (a.scheme().isEmpty() || b.scheme().isEmpty() || a.host().isEmpty()) return false;
    auto puerto = [](const QUrl& u) {
        // The fallback port makes "https" with no port equal to "https" with an explicit 443.
        return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && puerto(a) == puerto(b);
}

// Returns a reference so that the setter below can overwrite the stored limit.
std::chrono::milliseconds& limiteDescargaPdf() {
    static std::chrono::milliseconds l{12000};
    return l;
}

// Counts redirects, not requests: the loop runs for 0 to 10, so up to eleven GETs go out.
constexpr int maxRedireccionesPdf = 10;

// The session store has priority; the provider's in-memory value is the fallback when the store is
// not registered or its token is blank. An empty result means the request goes out without
// authorization.
QCoro::Task<QString> tokenSesion() {
    QString token;
    if (auto* store = buscarSiExiste<AuthSessionStore>()) {
        if (auto t = co_await store->leerTokenSesion()) token = t->trimmed();
    }
    if (token.isEmpty()) {
        if (auto* prov = buscarSiExiste<AuthTokenProvider>()) token = prov->token.value().value_or(QString()).trimmed();
    }
    co_return token;
}

} // namespace

bool bytesSonPngOJpeg(const QByteArray& b) {
    // The casts matter where char is signed: there 0xFF would read as -1 and the comparison would
    // fail.
    if (b.size() >= 3 && static_cast<uchar>(b[0]) == 0xFF && static_cast<uchar>(b[1]) == 0xD8 &&
        static_cast<uchar>(b[2]) == 0xFF)
        return true;
    return b.size() >= 8 && b.startsWith(QByteArray::fromHex("89504E47"));
}

std::optional<QByteArray> prepararBytesImagenParaPdf(const QByteArray& bytes, int lado) {
    if (bytes.isEmpty() || lado < 8) return std::nullopt;
    QImage img;
    if (!img.loadFromData(bytes) || img.isNull()) return std::nullopt;
    // Fixing the longer side keeps the proportions: 400x200 with lado 96 becomes 96x48. Smaller
    // images skip the scaling but are still re-encoded below.
    if (qMax(img.width(), img.height()) > lado) {
        img = img.width() >= img.height() ? img.scaledToWidth(lado, Qt::SmoothTransformation)
                                          : img.scaledToHeight(lado, Qt::SmoothTransformation);
    }
    QByteArray salida = jpegSobreBlanco(std::move(img), 85);
    if (salida.isEmpty()) return std::nullopt;
    return salida;
}

QStringList urlsCandidatasLogoEmpresa(const QString& urlGuardada, const QString& urlBase, int idEmpresa) {
    const QString guardada = urlGuardada.trimmed();
    QString base = urlBase.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QStringList r;
    if (guardada.isEmpty()) return r;
    // Without a base or a positive company id there is no backend address to build, and the saved
    // one stands alone.
    if (!base.isEmpty() && idEmpresa > 0)
        r << base + QStringLiteral("/empresas/") + QString::number(idEmpresa) + QStringLiteral("/logo");
    // The saved address may already be the backend one; it is then not tried twice.
    if (!r.contains(guardada)) r << guardada;
    return r;
}

QCoro::Task<std::optional<QByteArray>> descargarBytesLogoEmpresaDesdeUrl(QString url) {
    // Los saltos salen tras esperas: llevan la cancelación de quien pidió la imagen.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    try {
        const QString completa = normalizarUrlPublicaDescarga(url);
        if (completa.isEmpty()) co_return std::nullopt;
        QUrl actual(completa);
        const QUrl base(ApiConfig::baseUrl().trimmed());
        // El token solo sale hacia el origen del propio backend: mismo esquema, host y
        // puerto. Las redirecciones se siguen aquí para quitárselo en cuanto salen de él.
        QString token;
        // Decided once, for the starting address. A download that starts elsewhere and is
        // redirected into the backend therefore travels without a token.
        if (mismoOrigenPdf(actual, base)) token = co_await tokenSesion();
        ClienteHttp cliente(OpcionesClienteHttp{{}, limiteDescargaPdf(), limiteDescargaPdf(), {}});
        cliente.agregarInterceptor(crearInterceptorConsolaHttp());
        for (int salto = 0; salto <= maxRedireccionesPdf; ++salto) {
            PeticionHttp p = PeticionHttp::get(actual.toString(QUrl::FullyEncoded));
            p.tipoRespuesta = TipoRespuestaHttp::bytes;
            // The client must not follow redirects itself, or the per-hop check of the
            // Authorization header would be bypassed.
            p.seguirRedirecciones = false;
            // 3xx has to count as valid so the response comes back and its Location can be read.
            p.validarEstado = [](int estado) { return estado >= 200 && estado <= 399; };
            p.cancelacion = cancelacion;
            // Evaluated again on each hop, with the token kept in its variable: for backend, other
            // host, backend, the first and third requests carry it and the second does not.
            if (!token.isEmpty() && mismoOrigenPdf(actual, base))
                p.cabeceras.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
            auto tarea = cliente.enviar(std::move(p));
            const RespuestaHttp r = co_await std::move(tarea);
            const QString destino = r.cabeceras.valor(QStringLiteral("Location")).trimmed();
            // A 3xx without Location is treated as a final answer and its body is read below.
            if (r.estado >= 300 && r.estado <= 399 && !destino.isEmpty()) {
                // Location may be relative; it is resolved against the address just requested, not
                // the first one.
                const QUrl siguiente = actual.resolved(QUrl(destino));
                const QString esquema = siguiente.scheme().toLower();
                if (esquema != u"http" && esquema != u"https") co_return std::nullopt;
                // Como el navegador: de https nunca se baja a http.
                if (actual.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && esquema != u"https")
                    co_return std::nullopt;
                actual = siguiente;
                continue;
            }
            const QByteArray bytes = r.esBytes() ? r.bytes() : QByteArray();
            if (bytes.isEmpty()) co_return std::nullopt;
            co_return bytes;
        }
        // Reached when the eleventh response is still a redirect.
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

void ponerLimiteDescargaImagenPdf(std::chrono::milliseconds limite) {
    // Negative values also restore the 12 s default.
    limiteDescargaPdf() = limite.count() > 0 ? limite : std::chrono::milliseconds(12000);
}

QString resolverUrlImagenProductoPdf(const std::optional<QString>& url) {
    return urlImagenArticuloCompartir(url.value_or(QString()).trimmed());
}

QCoro::Task<std::optional<QImage>> cargarImagenProductoMemoryImage(QString url, int ladoMaxPixels) {
    try {
        const QString u = resolverUrlImagenProductoPdf(url);
        if (u.isEmpty()) co_return std::nullopt;
        auto tarea = descargarBytesLogoEmpresaDesdeUrl(u);
        const auto bytes = co_await std::move(tarea);
        if (!bytes) co_return std::nullopt;
        const auto preparados = prepararBytesImagenParaPdf(*bytes, ladoMaxPixels);
        if (!preparados) co_return std::nullopt;
        QImage img;
        // Decodes the prepared JPEG rather than the download, so the image returned is already
        // reduced and flattened on white.
        if (!img.loadFromData(*preparados)) co_return std::nullopt;
        co_return img;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace nuvra
