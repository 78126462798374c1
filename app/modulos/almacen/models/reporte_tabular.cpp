/*
 * Turns the raw values of a report into text: formatearCeldaReporte for what is seen,
 * valorCsvReporte for the CSV. Both leave an absent value empty and then read the rest as text,
 * number or date according to the column's format. The CSV path writes money and percentages
 * itself and leaves the other formats to the display path, so a change there reaches both outputs.
 */
#include "modulos/almacen/models/reporte_tabular.h"

#include "core/formato/formato_moneda.h"
#include "marco/json/json.h"
#include "models/almacen_models.h"

#include <QDate>
#include <QMetaType>
#include <QRegularExpression>
#include <cmath>

namespace nuvra {

namespace {

// Booleans are not in the list, so they take the text path in numeroCeldaReporte.
bool esNumeroVariante(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Checked before any format, so a missing value leaves a blank cell and not a zero.
bool ausenteReporte(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Un número tal cual; cualquier otra cosa como texto recortado; lo que no se deja leer es 0,
// y también lo que no es finito.
double numeroCeldaReporte(const QVariant& v) {
    const double n =
        esNumeroVariante(v) ? v.toDouble() : numAlmacen(Json(v.toString().trimmed().toStdString()));
    return std::isfinite(n) ? n : 0.0;
}

QString dosDigitosReporte(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> fechaDesdeValorReporte(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    }
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        // A date without a time becomes the first instant of that local day, so the short date
        // still shows the same day.
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Un día del calendario, sin zona: medianoche local, sin conversión.
    static const QRegularExpression soloDia(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (soloDia.match(t).hasMatch()) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        // "2025-02-30" fits the pattern but is no real day: it ends here with no date and isn't
        // passed on to fechaAlmacen.
        if (d.isValid()) return d.startOfDay();
        return std::nullopt;
    }
    return fechaAlmacen(Json(t.toStdString()));
}

QString enteroReporte(double n) {
    // std::round redondea las mitades lejos del cero.
    const double r = std::round(n);
    // -0.4 rounds to minus zero, which equals 0, so it comes out as "0" and not "-0".
    if (r == 0) return QStringLiteral("0");
    return QString::number(r, 'f', 0);
}

// Con los decimales fijos, sin "-0.00".
QString decimalesFijosReporte(double n, int decimales) {
    // With two decimals, -0.004 gives "-0.00"; the scan finds only zeros and the point, so the
    // sign goes. -0.01 gives "-0.01" and keeps it.
    QString t = QString::number(n, 'f', decimales);
    if (t.startsWith(u'-')) {
        bool soloCeros = true;
        for (qsizetype i = 1; i < t.size() && soloCeros; ++i)
            soloCeros = t[i] == u'0' || t[i] == u'.';
        if (soloCeros) t.remove(0, 1);
    }
    return t;
}

} // namespace

// The flag must be a real boolean: the text "true" or the number 1 doesn't highlight the row.
bool filaResaltadaReporte(const FilaReporte& fila) {
    const auto it = fila.constFind(claveResaltarReporte);
    return it != fila.constEnd() && it->typeId() == QMetaType::Bool && it->toBool();
}

// Adds the rows of each table; the optional totals row is held apart and doesn't count.
qsizetype ReporteTabular::totalFilas() const {
    qsizetype total = 0;
    for (const TablaReporte& t : tablas)
        total += t.filas.size();
    return total;
}

QString fechaCortaAlmacen(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return {};
    const QDate d = fecha->date();
    return dosDigitosReporte(d.day()) + u'/' + dosDigitosReporte(d.month()) + u'/' +
           QString::number(d.year());
}

// Seconds are cut, not rounded: 16:05:59 shows as 16:05.
QString fechaHoraAlmacen(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return {};
    const QTime h = fecha->time();
    return fechaCortaAlmacen(fecha) + u' ' + dosDigitosReporte(h.hour()) + u':' +
           dosDigitosReporte(h.minute());
}

QString formatearCeldaReporte(const QVariant& valor, FormatoColumna formato) {
    if (ausenteReporte(valor)) return {};
    switch (formato) {
    case FormatoColumna::enBlanco:
        return {};
    case FormatoColumna::texto:
        return valor.toString();
    case FormatoColumna::entero:
        return enteroReporte(numeroCeldaReporte(valor));
    case FormatoColumna::cantidad:
        return cantidadAlmacen(numeroCeldaReporte(valor));
    case FormatoColumna::moneda:
        return formatoMoneda(numeroCeldaReporte(valor));
    case FormatoColumna::porcentaje:
        return decimalesFijosReporte(numeroCeldaReporte(valor), 1) + u'%';
    case FormatoColumna::fecha:
        return fechaCortaAlmacen(fechaDesdeValorReporte(valor));
    case FormatoColumna::fechaHora:
        return fechaHoraAlmacen(fechaDesdeValorReporte(valor));
    }
    return {};
}

// Money of 1234.5 gives "1234.50" and a percentage of 12.34 gives "12.3", without the "%" that the
// display text carries.
QString valorCsvReporte(const QVariant& valor, FormatoColumna formato) {
    if (ausenteReporte(valor)) return {};
    switch (formato) {
    case FormatoColumna::moneda:
        return decimalesFijosReporte(numeroCeldaReporte(valor), 2);
    case FormatoColumna::porcentaje:
        return decimalesFijosReporte(numeroCeldaReporte(valor), 1);
    default:
        return formatearCeldaReporte(valor, formato);
    }
}

} // namespace nuvra
