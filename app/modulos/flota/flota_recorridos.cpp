/*
 * Turns the JSON records of fleet trips into the titles, figure lines, map points and report
 * labels that the interface shows. The functions keep no state between calls, and mostly answer
 * incomplete data with a substitute text, an empty list or no value. A report is identified by a
 * key of unit, start and end: claveReporteRecorridos joins it, partesClaveReporte splits it, and
 * etiquetaReporteRecorridos turns it into readable text. Changing the separator or the order of
 * the parts means changing all three.
 */
#include "modulos/flota/flota_recorridos.h"
#include "geovia/src/maps/coordenadas.h"

#include "core/formato/formato_hora.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"

#include <QStringList>
#include <array>

namespace nuvra {

// Tries the exact date first and rolls over only if that date does not exist. "2024-02-30" goes to
// 1 February plus 29 days, 1 March 2024; "2024-13-32" goes to January 2025 plus 31 days, 1
// February 2025.
std::optional<QDate> parseYmdRecorridos(const QString& texto) {
    const QStringList partes = texto.split(u'-');
    if (partes.size() != 3) return std::nullopt;
    bool ok[3] = {false, false, false};
    const int anio = partes[0].toInt(&ok[0]);
    const int mes = partes[1].toInt(&ok[1]);
    const int dia = partes[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2]) return std::nullopt;
    const QDate exacta(anio, mes, dia);
    if (exacta.isValid()) return exacta;
    // Un mes o un día fuera de rango se corren a los siguientes, como lo hace el servidor.
    const QDate corrida = QDate(anio, 1, 1).addMonths(mes - 1).addDays(dia - 1);
    // Rolling over cannot rescue a year QDate does not have, such as 0, so that still gives
    // nothing.
    if (!corrida.isValid()) return std::nullopt;
    return corrida;
}

QString tituloDiaRecorridos(const QString& dia) {
    static const std::array<QString, 7> nombres = {
        QStringLiteral("Lunes"),   QStringLiteral("Martes"),  QStringLiteral("Miércoles"),
        QStringLiteral("Jueves"),  QStringLiteral("Viernes"), QStringLiteral(u"Sábado"),
        QStringLiteral("Domingo"),
    };
    // The cut to ten characters drops a time suffix, which would make the day part fail as an
    // integer: "05T08:00" is not a number.
    const auto fecha = parseYmdRecorridos(dia.left(10));
    if (!fecha) return dia;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, while the array starts at 0: a Tuesday is
    // 2 and reads index 1.
    return nombres[std::size_t(fecha->dayOfWeek() - 1)] + u' ' +
           fecha->toString(QStringLiteral("dd/MM/yyyy"));
}

QString claveReporteRecorridos(qint64 idUnidad, const QString& desde, const QString& hasta) {
    return QString::number(idUnidad) + u'|' + desde + u'|' + hasta;
}

// Rules run in order (unit, both dates present, start not after end) and the first failure is the
// one reported. Equal dates pass as a one-day range. Trimming affects only the local copies, so
// the caller's texts keep their spaces.
std::optional<QString> validarRangoRecorridos(std::optional<qint64> idUnidad, const QString& desde,
                                              const QString& hasta) {
    if (!idUnidad) return QStringLiteral("Selecciona una unidad");
    const QString d = desde.trimmed();
    const QString h = hasta.trimmed();
    if (d.isEmpty() || h.isEmpty()) return QStringLiteral("Indica el rango de fechas");
    if (QString::compare(d, h, Qt::CaseSensitive) > 0)
        return QStringLiteral("Desde no puede ser mayor que hasta");
    return std::nullopt;
}

QString cifraRecorrido(const Json& registro, const char* clave) {
    return textoClaveFlota(registro, clave, QStringLiteral("0"));
}

QString lineaCifrasDiaRecorrido(const Json& dia) {
    return cifraRecorrido(dia, "km") + QStringLiteral(u" km · ") + cifraRecorrido(dia, "litros") +
           QStringLiteral(u" L · ") + cifraRecorrido(dia, "consumoLPor100") + QStringLiteral(u" L/100 · ") +
           cifraRecorrido(dia, "puntosGps") + QStringLiteral(" pts");
}

QString choferDiaRecorrido(const Json& dia) {
    return textoClaveFlota(dia, "chofer", QStringLiteral(u"—"));
}

// A missing polyline, or one that is not an array, gives an empty list. Accepted points keep the
// order of the record, which is the order of the route.
QList<LatLng> puntosTrayectoDia(const Json& registro) {
    QList<LatLng> puntos;
    const Json* lista = json::campo(registro, "polyline");
    if (!lista || !lista->is_array()) return puntos;
    DescartesCoordenadas descartes(QStringLiteral("Trayecto del día"));
    for (const Json& e : *lista) {
        if (!e.is_object()) continue;
        const Json* lat = json::campo(e, "lat");
        const Json* lng = json::campo(e, "lng");
        if (!lat || !lng) continue;
        bool okLat = false;
        bool okLng = false;
        const double la = json::textoDe(*lat).trimmed().toDouble(&okLat);
        const double ln = json::textoDe(*lng).trimmed().toDouble(&okLng);
        // The filter is consulted only once both coordinates have parsed, so it never receives the
        // 0 that a failed conversion returns.
        if (!okLat || !okLng || !descartes.admite(LatLng{la, ln})) continue;
        puntos.append(LatLng{la, ln});
    }
    return puntos;
}

QString lineaCifrasMapaDia(const Json& registro, const Json& dia) {
    // Lo del recorrido manda; lo que le falta sale del día de la lista.
    auto valor = [&](std::string_view clave) -> const Json* {
        const Json* v = json::campo(registro, clave);
        if (v && !v->is_null()) return v;
        v = json::campo(dia, clave);
        if (v && !v->is_null()) return v;
        return nullptr;
    };
    const Json* chofer = valor("chofer");
    const Json* km = valor("km");
    const Json* litros = valor("litros");
    QString t = (chofer ? json::textoDe(*chofer) : QStringLiteral(u"—")) + QStringLiteral(u" · ") +
                (km ? json::textoDe(*km) : QStringLiteral("0")) + QStringLiteral(u" km · ") +
                (litros ? json::textoDe(*litros) : QStringLiteral("0")) + QStringLiteral(" L");
    // Read from the trip record alone, with no fallback to the list day. Only a real boolean true
    // adds the suffix; the text "true" does not.
    const Json* guardada = json::campo(registro, "bitacoraGuardada");
    if (guardada && guardada->is_boolean() && guardada->get<bool>())
        t += QStringLiteral(u" · bitácora del día");
    return t;
}

QString tituloMapaDia(const QString& dia, const Json& registro) {
    QString t = QStringLiteral("Trayecto ") + dia;
    const Json* unidad = json::campo(registro, "unidad");
    if (unidad && unidad->is_object()) {
        const Json* nombre = json::campo(*unidad, "nombre");
        const QString n = nombre && !nombre->is_null() ? json::textoDe(*nombre) : QString();
        if (!n.isEmpty()) t += QStringLiteral(u" · ") + n;
    }
    return t;
}

// Checks only the number of parts, not their content: "12||" is accepted with two empty dates.
std::optional<QStringList> partesClaveReporte(const QString& clave) {
    QStringList partes = clave.split(u'|');
    if (partes.size() != 3) return std::nullopt;
    return partes;
}

// The name is chosen by rising priority: "Unidad 12" from the key, then the name in the unit list,
// then the one inside the report. With neither name, "12|2024-03-01|2024-03-07" gives "Unidad 12 ·
// 2024-03-01 → 2024-03-07".
QString etiquetaReporteRecorridos(const QString& clave, const QList<Json>& unidades, const Json& reporte,
                                  const std::optional<QDateTime>& llegada) {
    const auto partes = partesClaveReporte(clave);
    if (!partes) return QStringLiteral(u"Último reporte guardado");
    QString nombre = QStringLiteral("Unidad ") + partes->at(0);
    bool okId = false;
    const qint64 id = partes->at(0).toLongLong(&okId);
    if (okId) {
        for (const Json& u : unidades) {
            if (FlotaController::idDe(json::campo(u, "idUnidad") ? *json::campo(u, "idUnidad") : Json()) !=
                id)
                continue;
            const Json* n = json::campo(u, "nombre");
            if (n && !n->is_null()) nombre = json::textoDe(*n);
            // Stops at the first unit with this id even if it has no name, leaving the text taken
            // from the key.
            break;
        }
    }
    if (const Json* u = json::campo(reporte, "unidad"); u && u->is_object()) {
        const Json* n = json::campo(*u, "nombre");
        // A blank name in the report counts as none, so it does not erase the one already found.
        const QString propio = n && !n->is_null() ? json::textoDe(*n).trimmed() : QString();
        if (!propio.isEmpty()) nombre = propio;
    }
    QString t = nombre + QStringLiteral(u" · ") + partes->at(1) + QStringLiteral(u" → ") + partes->at(2);
    if (llegada) t += QStringLiteral(u" · ") + horaAmPmDe(*llegada);
    return t;
}

} // namespace nuvra
