#include "geovia/src/archive/gps_punto_dia.h"
#include "geovia/src/maps/coordenadas.h"

#include "marco/json/json.h"

#include <QByteArrayView>
#include <QHash>
#include <algorithm>

namespace nuvra {

namespace {

// El texto de un valor leído como en el archivo: los números también pueden venir entre comillas.
std::optional<double> dobleLineaGps(const Json* v) {
    return v ? json::aDoble(*v) : std::nullopt;
}

std::optional<qint64> enteroLineaGps(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    // Una hora escrita con punto o exponente no es hora.
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = json::textoDe(*v).toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

std::optional<QString> textoNoVacioGps(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    const QString s = json::textoDe(*v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

} // namespace

Json GpsPuntoDia::toJsonLineaAlta() const {
    Json j = Json::object();
    j["i"] = id.toStdString();
    j["t"] = tMs;
    j["lat"] = lat;
    j["lng"] = lng;
    if (acc) j["acc"] = *acc;
    if (velKmh) j["v"] = *velKmh;
    j["tr"] = tiempoReal;
    j["e"] = estado.toStdString();
    j["o"] = origen.toStdString();
    if (enBd && !enBd->isEmpty()) j["bd"] = enBd->toStdString();
    return j;
}

Json GpsPuntoDia::toJsonLineaUpdate() const {
    Json j = Json::object();
    j["i"] = id.toStdString();
    j["e"] = estado.toStdString();
    if (enBd && !enBd->isEmpty()) j["bd"] = enBd->toStdString();
    return j;
}

GpsPuntoDia GpsPuntoDia::copyWith(std::optional<std::optional<QString>> nuevoEnBd,
                                  std::optional<QString> nuevoEstado) const {
    GpsPuntoDia p = *this;
    if (nuevoEnBd) p.enBd = *nuevoEnBd;
    if (nuevoEstado) p.estado = *nuevoEstado;
    return p;
}

std::optional<QString> GpsPuntoDia::diaBd() const {
    if (!enBd) return std::nullopt;
    const QString s = enBd->trimmed();
    if (s.size() < 10) return std::nullopt;
    return s.left(10);
}

namespace {

QString idLineaGps(const Json& m) {
    const Json* vi = json::campo(m, "i");
    if (!vi || vi->is_null()) return {};
    if (vi->is_string()) return QString::fromUtf8(vi->get_ref<const std::string&>()).trimmed();
    return json::textoDe(*vi).trimmed();
}

// Sin `descartes`, una posición que no sirve se deja fuera sin contarla.
std::optional<GpsPuntoDia> puntoDeLineaGps(const Json& m, QString id, DescartesCoordenadas* descartes = nullptr) {
    if (id.isEmpty()) return std::nullopt;
    const auto t = enteroLineaGps(json::campo(m, "t"));
    const auto lat = dobleLineaGps(json::campo(m, "lat"));
    const auto lng = dobleLineaGps(json::campo(m, "lng"));
    if (!t || !lat || !lng) return std::nullopt;
    const LatLng posicion{*lat, *lng};
    if (descartes ? !descartes->admite(posicion) : !coordenadaValida(posicion)) return std::nullopt;
    GpsPuntoDia p;
    p.id = std::move(id);
    p.tMs = *t;
    p.lat = *lat;
    p.lng = *lng;
    p.acc = dobleLineaGps(json::campo(m, "acc"));
    p.velKmh = dobleLineaGps(json::campo(m, "v"));
    const Json* tr = json::campo(m, "tr");
    p.tiempoReal = tr && tr->is_boolean() && tr->get<bool>();
    const Json* e = json::campo(m, "e");
    if (e && !e->is_null()) p.estado = json::textoDe(*e);
    const Json* o = json::campo(m, "o");
    if (o && !o->is_null()) p.origen = json::textoDe(*o);
    p.enBd = textoNoVacioGps(json::campo(m, "bd"));
    return p;
}

// Un renglón más del plegado: alta de un id nuevo o cambio de estado y hora del servidor.
void plegarRenglonGps(QByteArrayView crudo, QList<GpsPuntoDia>& puntos, QHash<QString, qsizetype>& porId,
                      DescartesCoordenadas& descartes) {
    const QByteArrayView linea = crudo.trimmed();
    if (linea.isEmpty()) return;
    const Json m = json::parsear(linea.toByteArray()).value_or(Json());
    if (!m.is_object()) return;
    QString id = idLineaGps(m);
    if (id.isEmpty()) return;
    const auto it = porId.constFind(id);
    if (it == porId.constEnd()) {
        auto p = puntoDeLineaGps(m, id, &descartes);
        if (!p) return;
        porId.insert(id, puntos.size());
        puntos.append(std::move(*p));
        return;
    }
    GpsPuntoDia& p = puntos[*it];
    if (auto e = textoNoVacioGps(json::campo(m, "e"))) p.estado = *e;
    if (auto bd = textoNoVacioGps(json::campo(m, "bd"))) p.enBd = *bd;
}

void ordenarPorHoraGps(QList<GpsPuntoDia>& puntos) {
    std::stable_sort(puntos.begin(), puntos.end(),
                     [](const GpsPuntoDia& a, const GpsPuntoDia& b) { return a.tMs < b.tMs; });
}

} // namespace

std::optional<GpsPuntoDia> GpsPuntoDia::fromJsonLinea(const Json& m) {
    return puntoDeLineaGps(m, idLineaGps(m));
}

QList<GpsPuntoDia> GpsPuntoDia::plegarLineas(const QByteArrayList& lineas) {
    QList<GpsPuntoDia> puntos;
    QHash<QString, qsizetype> porId;
    DescartesCoordenadas descartes(QStringLiteral("Archivo GPS del día"));
    for (const QByteArray& linea : lineas)
        plegarRenglonGps(linea, puntos, porId, descartes);
    ordenarPorHoraGps(puntos);
    return puntos;
}

QList<GpsPuntoDia> GpsPuntoDia::plegarTexto(const QByteArray& contenido) {
    QList<GpsPuntoDia> puntos;
    QHash<QString, qsizetype> porId;
    // Un día de tiempo real tiene unos 17 000 puntos: se reserva para no crecer a saltos.
    const qsizetype renglones = contenido.count('\n') + 1;
    puntos.reserve(renglones / 2 + 1);
    porId.reserve(renglones / 2 + 1);
    DescartesCoordenadas descartes(QStringLiteral("Archivo GPS del día"));
    qsizetype desde = 0;
    while (desde <= contenido.size()) {
        qsizetype hasta = contenido.indexOf('\n', desde);
        if (hasta < 0) hasta = contenido.size();
        plegarRenglonGps(QByteArrayView(contenido).sliced(desde, hasta - desde), puntos, porId, descartes);
        desde = hasta + 1;
    }
    ordenarPorHoraGps(puntos);
    return puntos;
}

} // namespace nuvra
