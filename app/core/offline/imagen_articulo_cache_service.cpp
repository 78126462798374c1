/*
 * Keeps article pictures on disk and hands them back when the network is away. `init` opens the
 * folder and builds an in-memory index from key to path, and has to finish before lookups or
 * downloads do anything. `precargar` walks a list of addresses and leaves each missing one to
 * `descargar_`, which writes the file and then adds it to the index. `imagenArticuloConCacheLocal`
 * reads through `archivo` and picks between a plain label and the network widget. An empty
 * `carpeta_` turns lookups and preloading off.
 */
#include "core/offline/imagen_articulo_cache_service.h"

#include "core/network/url_helpers.h"
#include "core/offline/connectivity_service.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <stdexcept>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

quint32 fnv1a(const QString& texto, quint32 base) {
    // The hash consumes whole UTF-16 units rather than bytes, and the unsigned product wraps
    // modulo 2^32. Changing either would give other keys and orphan the files already saved.
    quint32 h = base;
    for (const QChar c : texto) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QString hex8(quint32 v) {
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0'));
}

void anotar(const QString& linea) {
    qDebug().noquote() << linea;
}

// Without a registered connectivity service the answer is false, so callers behave as if online.
bool desconectado() {
    auto* c = buscarSiExiste<ConnectivityService>();
    return c && !c->online.value();
}

} // namespace

QString claveImagenArticulo(const QString& url) {
    // Each hash is padded to 8 digits, so the length starts at character 17: an address of 60
    // characters gives a key ending in "3c".
    return hex8(fnv1a(url, 2166136261u)) + hex8(fnv1a(url, 84696351u)) + QString::number(url.size(), 16);
}

ImagenArticuloCacheService* ImagenArticuloCacheService::instancia() {
    return buscarSiExiste<ImagenArticuloCacheService>();
}

QCoro::Task<ImagenArticuloCacheService*> ImagenArticuloCacheService::init() {
    OpcionesClienteHttp o;
    o.limiteConexion = 15s;
    o.limiteRecepcion = 30s;
    http_.emplace(o);
    try {
        const QString ruta = QDir(CarpetasApp::soporte()).filePath(nombreCarpeta());
        QDir dir(ruta);
        if (!dir.exists() && !QDir().mkpath(ruta)) throw std::runtime_error("no se pudo crear " + ruta.toStdString());
        if (!dir.isReadable()) throw std::runtime_error("no se puede leer " + ruta.toStdString());
        // The index is filled locally and moved in only after the folder proved usable, so a
        // failure on the way never leaves a half-built one.
        QHash<QString, QString> indice;
        const QFileInfoList archivos = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // `completeBaseName` drops just the last suffix, which turns "<clave>.img" back into the
        // key that `archivo` looks up.
        for (const QFileInfo& f : archivos)
            indice.insert(f.completeBaseName(), f.absoluteFilePath());
        carpeta_ = dir.absolutePath();
        indice_ = std::move(indice);
    } catch (const std::exception& e) {
        anotar(QStringLiteral("[imagen-cache] no disponible: ") + QString::fromUtf8(e.what()));
        carpeta_.reset();
    }
    co_return this;
}

std::optional<QString> ImagenArticuloCacheService::archivo(const QString& url) const {
    // Trimmed as in `precargar`; otherwise an address with stray spaces would hash to a different
    // key.
    const QString u = url.trimmed();
    if (!carpeta_ || u.isEmpty()) return std::nullopt;
    const auto it = indice_.constFind(claveImagenArticulo(u));
    if (it == indice_.cend()) return std::nullopt;
    return *it;
}

QCoro::Task<int> ImagenArticuloCacheService::precargar(QStringList urls) {
    // The flag covers the suspension at `co_await`: a second call arriving meanwhile returns 0
    // instead of downloading the same pictures twice.
    if (!carpeta_ || precargando_) co_return 0;
    if (desconectado()) co_return 0;
    precargando_ = true;
    int guardadas = 0;
    try {
        QSet<QString> vistas;
        for (const QString& cruda : urls) {
            // The cap counts saved pictures, not attempts, so failed downloads do not use it up.
            if (guardadas >= maximoPorCorrida) break;
            const QString url = cruda.trimmed();
            if (!url.startsWith(u"http")) continue;
            if (vistas.contains(url)) continue;
            // Remembers attempts too: a repeated address that failed is not in the index and would
            // otherwise be requested again in this run.
            vistas.insert(url);
            if (indice_.contains(claveImagenArticulo(url))) continue;
            auto tarea = descargar_(url);
            if (co_await std::move(tarea)) ++guardadas;
        }
    } catch (...) {
        // Reset before rethrowing, or every later run would stop at the first check.
        precargando_ = false;
        throw;
    }
    precargando_ = false;
    co_return guardadas;
}

QCoro::Task<bool> ImagenArticuloCacheService::descargar_(QString url) {
    const QString visible = urlImagenArticuloPantalla(url);
    try {
        PeticionHttp p = PeticionHttp::get(visible);
        p.tipoRespuesta = TipoRespuestaHttp::bytes;
        auto tarea = http_->enviar(std::move(p));
        const RespuestaHttp r = co_await std::move(tarea);
        const QByteArray datos = r.bytes();
        // A body of exactly 3145728 bytes (3 MiB) is still accepted; one byte more is not.
        if (datos.isEmpty() || datos.size() > tamanoMaximo) co_return false;
        // Only a declared type other than an image is refused; an answer without the header
        // passes.
        if (const auto tipo = r.cabeceras.buscar(QStringLiteral("content-type"));
            tipo && !tipo->startsWith(u"image/")) {
            anotar(QStringLiteral("[imagen-cache] ") + visible + QStringLiteral(" respondió ") + *tipo);
            co_return false;
        }
        if (!carpeta_) co_return false;
        // The key comes from the original address, not from `visible`, because `archivo` is asked
        // with the original.
        const QString clave = claveImagenArticulo(url);
        const QString ruta = QDir(*carpeta_).filePath(clave + QStringLiteral(".img"));
        if (const auto fallo = reemplazarArchivoEntero(ruta, datos))
            throw std::runtime_error(fallo->causa.toStdString());
        // Indexed only after the write succeeded, so a failed write adds no path to the index.
        indice_.insert(clave, ruta);
        co_return true;
    } catch (const ErrorHttp& e) {
        const QString motivo = e.respuesta() ? QString::number(e.respuesta()->estado) : nombreTipoErrorHttp(e.tipo());
        anotar(QStringLiteral("[imagen-cache] ") + motivo + QStringLiteral(" ") + visible);
    } catch (const std::exception& e) {
        anotar(QStringLiteral("[imagen-cache] ") + visible + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QWidget* imagenArticuloConCacheLocal(const QPixmap& respaldo, const ConstructorImagenRed& red, const QString& url,
                                     QWidget* padre) {
    auto* cache = ImagenArticuloCacheService::instancia();
    const auto archivo = cache ? cache->archivo(url) : std::nullopt;
    if (!archivo) return red(respaldo);
    // Solo un archivo propio de la caché: por un enlace puesto en la carpeta se leería lo de otro.
    if (revisarArchivoPropio(*archivo)) return red(respaldo);
    QPixmap local;
    // A file that cannot be decoded is replaced by `respaldo`, and the choice between label and
    // network widget stays the same.
    if (!local.load(*archivo)) local = respaldo;
    if (desconectado()) {
        auto* etiqueta = new QLabel(padre);
        etiqueta->setObjectName(QStringLiteral("imagenArticuloLocal"));
        etiqueta->setPixmap(local);
        etiqueta->setAlignment(Qt::AlignCenter);
        return etiqueta;
    }
    return red(local);
}

} // namespace nuvra
