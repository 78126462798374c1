#include "geovia/src/archive/gps_comparador_dia.h"

#include "geovia/src/maps/geodesia.h"
#include "marco/json/json.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace nuvra {

namespace {

std::optional<qint64> msBd(const std::optional<QString>& enBd) {
    if (!enBd) return std::nullopt;
    return GpsPuntoNube::parseBdMs(*enBd);
}

qint64 tiempoDisp(const GpsPuntoDia& p, qint64 offset) {
    if (const auto ms = msBd(p.enBd)) return *ms;
    return p.tMs + offset;
}

QString cincoDecimales(double lat, double lng) {
    return QString::number(lat, 'f', 5) + u',' + QString::number(lng, 'f', 5);
}

} // namespace

std::optional<qint64> GpsPuntoNube::parseBdMs(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.size() < 19) return std::nullopt;
    const auto num = [&t](int desde, int largo, bool& ok) {
        bool bien = false;
        const int v = t.mid(desde, largo).toInt(&bien);
        ok = ok && bien;
        return v;
    };
    bool ok = true;
    const int anio = num(0, 4, ok), mes = num(5, 2, ok), dia = num(8, 2, ok);
    const int hora = num(11, 2, ok), minuto = num(14, 2, ok), segundo = num(17, 2, ok);
    if (!ok) return std::nullopt;
    const QDate fecha(anio, mes, dia);
    const QTime tiempo(hora, minuto, segundo);
    if (!fecha.isValid() || !tiempo.isValid()) return std::nullopt;
    return QDateTime(fecha, tiempo, Qt::UTC).toMSecsSinceEpoch();
}

GpsPuntoNube GpsPuntoNube::fromMap(const Json& m) {
    GpsPuntoNube p;
    const Json* rep = json::campo(m, "reportadoEn");
    if (!rep || rep->is_null()) rep = json::campo(m, "enBd");
    p.reportadoEn = (rep && !rep->is_null()) ? json::textoDe(*rep).trimmed() : QString();
    const auto real = [&m](const char* clave) {
        const Json* v = json::campo(m, clave);
        if (!v || v->is_null()) return 0.0;
        bool ok = false;
        const double d = json::textoDe(*v).trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    };
    p.lat = real("lat");
    p.lng = real("lng");
    p.bdMs = parseBdMs(p.reportadoEn);
    return p;
}

QString nombreSeveridad(GpsDiscrepanciaSeveridad s) {
    switch (s) {
    case GpsDiscrepanciaSeveridad::grave:
        return QStringLiteral("grave");
    case GpsDiscrepanciaSeveridad::pendiente:
        return QStringLiteral("pendiente");
    case GpsDiscrepanciaSeveridad::esperado:
        return QStringLiteral("esperado");
    case GpsDiscrepanciaSeveridad::soloNube:
        return QStringLiteral("soloNube");
    case GpsDiscrepanciaSeveridad::desfase:
        return QStringLiteral("desfase");
    }
    return {};
}

QString GpsDiscrepancia::lineaResumen() const {
    QString r = u'[' + nombreSeveridad(severidad) + QStringLiteral("] ") + motivo;
    if (dispositivo)
        r += QStringLiteral(" disp=") + cincoDecimales(dispositivo->lat, dispositivo->lng) + QStringLiteral(" [") +
             dispositivo->estado + u']';
    if (nube) r += QStringLiteral(" nube=") + cincoDecimales(nube->lat, nube->lng) + u' ' + nube->reportadoEn;
    if (deltaSeg) r += QStringLiteral(" Δt=") + QString::number(*deltaSeg, 'f', 1) + u's';
    if (distanciaM) r += QStringLiteral(" Δm=") + QString::number(*distanciaM, 'f', 1) + u'm';
    return r;
}

namespace {
int contar(const QList<GpsDiscrepancia>& l, GpsDiscrepanciaSeveridad s) {
    return static_cast<int>(std::count_if(l.cbegin(), l.cend(), [s](const GpsDiscrepancia& d) { return d.severidad == s; }));
}
} // namespace

int GpsComparacionDia::desfases() const {
    return contar(discrepancias, GpsDiscrepanciaSeveridad::desfase);
}

int GpsComparacionDia::faltanEnDispositivo() const {
    return contar(discrepancias, GpsDiscrepanciaSeveridad::soloNube);
}

int GpsComparacionDia::faltanEnNubeGrave() const {
    return contar(discrepancias, GpsDiscrepanciaSeveridad::grave);
}

double GpsComparacionDia::porcentajeEntrega() const {
    if (enviados < 1) return totalNube < 1 ? 100.0 : 0.0;
    const auto entregados = std::count_if(emparejados.cbegin(), emparejados.cend(), [](const GpsEmparejado& e) {
        return e.dispositivo.estado == u"enviado";
    });
    return std::clamp(double(entregados) * 100.0 / double(enviados), 0.0, 100.0);
}

QString GpsComparacionDia::resumenLinea() const {
    return QStringLiteral("disp: %1 · enviados: %2 · nube: %3 · faltan: %4 · solo-nube: %5 · desfase: %6 · entrega: %7%")
        .arg(totalDispositivo)
        .arg(enviados)
        .arg(totalNube)
        .arg(faltanEnNubeGrave())
        .arg(faltanEnDispositivo())
        .arg(desfases())
        .arg(QString::number(porcentajeEntrega(), 'f', 1));
}

QString GpsComparacionDia::exportarTexto() const {
    QString r = QStringLiteral("Nuvra GPS comparación ") + fecha + u'\n' + resumenLinea() + u'\n';
    if (!hayAnclajesBd) r += QStringLiteral("AVISO: offset BD no confiable; posibles falsos desfases.\n");
    for (const GpsDiscrepancia& d : discrepancias) r += d.lineaResumen() + u'\n';
    return r;
}

qint64 GpsComparadorDia::estimarOffsetMs(const QList<GpsPuntoDia>& dispositivo) {
    QList<qint64> difs;
    for (const GpsPuntoDia& p : dispositivo) {
        if (p.estado != u"enviado") continue;
        if (const auto ms = msBd(p.enBd)) difs.append(*ms - p.tMs);
    }
    if (difs.isEmpty()) return 0;
    std::sort(difs.begin(), difs.end());
    return difs.at(difs.size() / 2);
}

GpsComparacionDia GpsComparadorDia::comparar(const QList<GpsPuntoDia>& dispositivo, const QString& fecha,
                                             const QList<GpsPuntoNube>& nube) const {
    GpsComparacionDia r;
    r.fecha = fecha;
    r.totalDispositivo = static_cast<int>(dispositivo.size());
    for (const GpsPuntoDia& p : dispositivo) {
        if (p.estado != u"enviado") continue;
        ++r.enviados;
        if (p.enBd && !p.enBd->trimmed().isEmpty()) r.hayAnclajesBd = true;
    }
    const qint64 offset = estimarOffsetMs(dispositivo);

    struct Candidato {
        const GpsPuntoDia* punto;
        qint64 t;
    };
    std::vector<Candidato> disp;
    for (const GpsPuntoDia& p : dispositivo)
        if (p.estado == u"enviado" || p.estado == u"capturado" || p.estado == u"encolado")
            disp.push_back({&p, tiempoDisp(p, offset)});
    std::stable_sort(disp.begin(), disp.end(), [](const Candidato& a, const Candidato& b) { return a.t < b.t; });

    std::vector<const GpsPuntoNube*> nubes;
    for (const GpsPuntoNube& n : nube)
        if (n.bdMs) nubes.push_back(&n);
    std::stable_sort(nubes.begin(), nubes.end(),
                     [](const GpsPuntoNube* a, const GpsPuntoNube* b) { return *a->bdMs < *b->bdMs; });
    std::vector<char> usado(nubes.size(), 0);
    // Los primeros ya tomados al frente no se recorren otra vez.
    size_t primeroLibre = 0;

    QList<const GpsPuntoDia*> sinPar;
    for (const Candidato& c : disp) {
        const double w = c.punto->tiempoReal ? ventanaTiempoRealSeg : ventanaSeg;
        const qint64 wMs = static_cast<qint64>(w * 1000);
        // Los puntos del servidor más viejos que f − W no sirven: se salta hasta ellos.
        auto inicio = std::lower_bound(nubes.begin() + static_cast<std::ptrdiff_t>(primeroLibre), nubes.end(),
                                       c.t - wMs, [](const GpsPuntoNube* n, qint64 v) { return *n->bdMs < v; });
        double mejorCosto = std::numeric_limits<double>::infinity();
        std::optional<size_t> mejor;
        double mejorDt = 0, mejorD = 0;
        for (auto it = inicio; it != nubes.end(); ++it) {
            const size_t i = static_cast<size_t>(it - nubes.begin());
            if (usado[i]) continue;
            const GpsPuntoNube& n = **it;
            const double dt = std::abs(double(*n.bdMs - c.t)) / 1000.0;
            if (dt > w) {
                if (*n.bdMs > c.t + wMs) break;
                continue;
            }
            const double d = distanciaHaversineM({c.punto->lat, c.punto->lng}, {n.lat, n.lng}, 6371000.0);
            if (d > distanciaMaxM) continue;
            const double costo = dt / w + d / distanciaMaxM;
            if (costo < mejorCosto) {
                mejorCosto = costo;
                mejor = i;
                mejorDt = dt;
                mejorD = d;
            }
        }
        if (mejor) {
            usado[*mejor] = 1;
            while (primeroLibre < usado.size() && usado[primeroLibre]) ++primeroLibre;
            r.emparejados.append({*c.punto, *nubes[*mejor], mejorDt, mejorD});
        } else {
            sinPar.append(c.punto);
        }
    }

    for (const GpsEmparejado& e : r.emparejados) {
        if (e.deltaSeg > desfaseMaxSeg || e.distanciaM > desfaseMaxM)
            r.discrepancias.append({GpsDiscrepanciaSeveridad::desfase, QStringLiteral("emparejado con desfase"),
                                    e.dispositivo, e.nube, e.deltaSeg, e.distanciaM});
    }
    for (const GpsPuntoDia* p : sinPar) {
        GpsDiscrepancia d;
        d.dispositivo = *p;
        if (p->estado == u"encolado") {
            d.severidad = GpsDiscrepanciaSeveridad::pendiente;
            d.motivo = QStringLiteral("aún en cola, no en nube");
        } else if (p->estado == u"enviado") {
            d.severidad = GpsDiscrepanciaSeveridad::grave;
            d.motivo = QStringLiteral("enviado en dispositivo, falta en nube");
        } else {
            d.severidad = GpsDiscrepanciaSeveridad::pendiente;
            d.motivo = QStringLiteral("capturado sin confirmación de envío");
        }
        r.discrepancias.append(d);
    }
    for (size_t i = 0; i < nubes.size(); ++i) {
        if (usado[i]) continue;
        GpsDiscrepancia d;
        d.severidad = GpsDiscrepanciaSeveridad::soloNube;
        d.motivo = QStringLiteral("solo en nube (otra sesión o pre-archivo)");
        d.nube = *nubes[i];
        r.discrepancias.append(d);
    }
    r.totalNube = static_cast<int>(nube.size());
    return r;
}

} // namespace nuvra
