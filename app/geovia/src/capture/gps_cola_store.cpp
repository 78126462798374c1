#include "geovia/src/capture/gps_cola_store.h"

#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/candado_archivo.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <qcoro/qcorotimer.h>


namespace nuvra {

namespace {

GpsColaStore::Renombrador& renombradorCola() {
    static GpsColaStore::Renombrador r;
    return r;
}

// Reemplaza el archivo de un solo paso: nunca hay un momento sin cola en disco.
bool renombrarSobreCola(const QString& desde, const QString& hacia) {
    if (renombradorCola()) return renombradorCola()(desde, hacia);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(desde.toStdWString()),
                            std::filesystem::path(hacia.toStdWString()), ec);
    return !ec;
}

template <class F> auto conCandadoCola(F accion) -> decltype(accion()) {
    const QString ruta = GpsColaStore::archivoCandado();
    if (ruta.isEmpty()) throw GpsColaLockException(QStringLiteral("sin directorio de cola"));
    auto candado = std::make_unique<CandadoArchivo>();
    if (!candado->abrir(ruta)) throw GpsColaLockException(QStringLiteral("sin directorio de cola"));
    bool tomado = false;
    for (int intento = 0; intento < 60; ++intento) {
        if (candado->intentar()) {
            tomado = true;
            break;
        }
        if (intento < 59) co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    }
    if (!tomado) throw GpsColaLockException(QStringLiteral("timeout mutex cola GPS"));
    // El candado se suelta al salir, también cuando la acción falla.
    auto tarea = accion();
    co_return co_await std::move(tarea);
}

Json leerColaSinCandado() {
    try {
        QFile f(GpsColaStore::archivo());
        if (f.fileName().isEmpty() || !f.exists() || !f.open(QIODevice::ReadOnly)) return Json::array();
        const QByteArray texto = f.readAll();
        if (texto.trimmed().isEmpty()) return Json::array();
        const auto j = json::parsear(texto);
        Json lista = Json::array();
        if (!j || !j->is_array()) return lista;
        for (const auto& x : *j) {
            if (x.is_object()) lista.push_back(x);
        }
        return lista;
    } catch (...) {
        return Json::array();
    }
}

void escribirColaSinCandado(const Json& lista) {
    const QString ruta = GpsColaStore::archivo();
    if (ruta.isEmpty()) throw std::logic_error("gps_cola: sin archivo");
    const QString tmp = ruta + QStringLiteral(".tmp");
    for (const QString& archivo : {tmp, ruta}) {
        if (const auto fallo = revisarArchivoPropio(archivo))
            throw std::runtime_error(("gps_cola: " + fallo->causa).toStdString());
    }
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw std::runtime_error(("gps_cola: " + f.errorString()).toStdString());
    }
    const QByteArray bytes = json::aBytes(lista);
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        throw std::runtime_error(("gps_cola: " + f.errorString()).toStdString());
    }
#ifndef Q_OS_WIN
    ::fsync(f.handle());
#endif
    f.close();
    if (!renombrarSobreCola(tmp, ruta)) {
        QFile::remove(tmp);
        throw std::runtime_error("gps_cola: no se pudo reemplazar la cola");
    }
}

void migrarPrefsColaSiHaceFalta() {
    try {
        QFile f(GpsColaStore::archivo());
        if (f.exists() && f.open(QIODevice::ReadOnly)) {
            const QByteArray texto = f.readAll().trimmed();
            f.close();
            if (!texto.isEmpty() && texto != "[]") return;
        }
        auto& prefs = AlmacenPreferencias::actual();
        const QString guardada = prefs.texto(GpsColaStore::clavePrefAntigua).value_or(QString());
        if (guardada.isEmpty()) return;
        const auto j = json::parsear(guardada);
        if (!j || !j->is_array() || j->empty()) {
            prefs.quitar(GpsColaStore::clavePrefAntigua);
            return;
        }
        Json lista = Json::array();
        for (const auto& x : *j) {
            if (x.is_object()) lista.push_back(x);
        }
        escribirColaSinCandado(lista);
        if (leerColaSinCandado().size() == lista.size()) prefs.quitar(GpsColaStore::clavePrefAntigua);
    } catch (...) {
        // La preferencia queda para otro intento.
    }
}

std::optional<double> dobleColaGps(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    return v ? json::aDoble(*v) : std::nullopt;
}

std::optional<qint64> enteroColaGps(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    if (!v || v->is_null()) return std::nullopt;
    bool ok = false;
    const qint64 n = json::textoDe(*v).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

bool repiteUltimoPuntoCola(const Json& ultimo, const Json& punto) {
    const auto la = dobleColaGps(ultimo, "lat"), lo = dobleColaGps(ultimo, "lng");
    const auto pa = dobleColaGps(punto, "lat"), po = dobleColaGps(punto, "lng");
    if (!la || !lo || !pa || !po) return false;
    const qint64 dt = enteroColaGps(punto, "t").value_or(0) - enteroColaGps(ultimo, "t").value_or(0);
    const double dy = (*pa - *la) * 111000.0, dx = (*po - *lo) * 111000.0;
    return std::llabs(dt) < 2000 && dy * dy + dx * dx < 9.0;
}

} // namespace

GpsColaLockException::GpsColaLockException(const QString& m)
    : std::runtime_error(("GpsColaLockException: " + m).toStdString())
    , mensaje(m) {}

QString GpsColaLockException::texto() const {
    return QStringLiteral("GpsColaLockException: ") + mensaje;
}

Json PuntoGpsCola::toJson() const {
    Json j = Json::object();
    j["lat"] = lat;
    j["lng"] = lng;
    if (acc) j["acc"] = *acc;
    if (vel) j["vel"] = *vel;
    j["t"] = t;
    j["tr"] = tr;
    if (ia && !ia->isEmpty()) j["ia"] = ia->toStdString();
    return j;
}

std::optional<PuntoGpsCola> PuntoGpsCola::fromJson(const Json& m) {
    const auto lat = dobleColaGps(m, "lat"), lng = dobleColaGps(m, "lng");
    const auto t = enteroColaGps(m, "t");
    if (!lat || !lng || !t) return std::nullopt;
    PuntoGpsCola p;
    p.lat = *lat;
    p.lng = *lng;
    p.t = *t;
    p.acc = dobleColaGps(m, "acc");
    p.vel = dobleColaGps(m, "vel");
    const Json* tr = json::campo(m, "tr");
    p.tr = tr && tr->is_boolean() && tr->get<bool>();
    if (const Json* ia = json::campo(m, "ia"); ia && !ia->is_null()) {
        const QString s = json::textoDe(*ia).trimmed();
        if (!s.isEmpty()) p.ia = s;
    }
    return p;
}

QString GpsColaStore::dir() {
    return carpetaSoporteGeovia(carpeta);
}

QString GpsColaStore::archivo() {
    const QString d = dir();
    return d.isEmpty() ? QString() : d + QLatin1Char('/') + nombreArchivo;
}

QString GpsColaStore::archivoCandado() {
    const QString d = dir();
    return d.isEmpty() ? QString() : d + QLatin1Char('/') + nombreCandado;
}

void GpsColaStore::ponerRenombrador(Renombrador r) {
    renombradorCola() = std::move(r);
}

Json GpsColaStore::downsample(const Json& lista) {
    const int n = static_cast<int>(lista.size());
    if (n < 4) return lista;
    const int objetivo = std::clamp(1400, 100, 1999);
    if (n <= objetivo) return lista;
    const int paso = std::clamp((n + objetivo - 1) / objetivo, 2, 50);
    Json r = Json::array();
    r.push_back(lista[0]);
    int ultimoTomado = 0;
    for (int i = paso; i < n - 1; i += paso) {
        r.push_back(lista[static_cast<size_t>(i)]);
        ultimoTomado = i;
    }
    if (ultimoTomado != n - 1) r.push_back(lista[static_cast<size_t>(n - 1)]);
    return r;
}

QCoro::Task<std::optional<Json>> GpsColaStore::leer() {
    try {
        auto lectura = conCandadoCola([]() -> QCoro::Task<Json> {
            migrarPrefsColaSiHaceFalta();
            co_return leerColaSinCandado();
        });
        Json lista = co_await std::move(lectura);
        co_return lista;
    } catch (const GpsColaLockException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> GpsColaStore::encolar(Json punto, std::function<void(QString)> onSaturada) {
    try {
        auto escritura = conCandadoCola([&punto, &onSaturada]() -> QCoro::Task<bool> {
            migrarPrefsColaSiHaceFalta();
            Json lista = leerColaSinCandado();
            if (!lista.empty() && repiteUltimoPuntoCola(lista.back(), punto)) co_return true;
            if (static_cast<int>(lista.size()) >= maxPuntos) {
                if (onSaturada)
                    onSaturada(QStringLiteral("cola saturada (2000): downsample antes de encolar"));
                lista = downsample(lista);
            }
            lista.push_back(punto);
            escribirColaSinCandado(lista);
            co_return true;
        });
        const bool ok = co_await std::move(escritura);
        co_return ok;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<Json>> GpsColaStore::removerPrefijo(int n) {
    if (n <= 0) {
        auto lectura = leer();
        co_return co_await std::move(lectura);
    }
    try {
        auto recorte = conCandadoCola([n]() -> QCoro::Task<Json> {
            const Json lista = leerColaSinCandado();
            Json resto = Json::array();
            if (static_cast<size_t>(n) < lista.size()) resto = Json(lista.begin() + n, lista.end());
            escribirColaSinCandado(resto);
            co_return resto;
        });
        Json resto = co_await std::move(recorte);
        co_return resto;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> GpsStreamLatido::marcar(QDateTime momento) {
    try {
        AlmacenPreferencias::actual().ponerEntero(clave, momento.toMSecsSinceEpoch());
    } catch (...) {
    }
    co_return;
}

QCoro::Task<bool> GpsStreamLatido::estaVivo() {
    try {
        co_return vivoDesde(AlmacenPreferencias::actual().entero(clave), Reloj::actual().ahoraMs());
    } catch (...) {
        co_return false;
    }
}

bool GpsStreamLatido::vivoDesde(std::optional<qint64> valor, qint64 ahoraMs) {
    if (!valor || *valor <= 0) return false;
    const qint64 edad = ahoraMs - *valor;
    return edad >= 0 && edad <= vigenciaMs;
}

QCoro::Task<> GpsStreamLatido::limpiar() {
    try {
        AlmacenPreferencias::actual().quitar(clave);
    } catch (...) {
    }
    co_return;
}

} // namespace nuvra
