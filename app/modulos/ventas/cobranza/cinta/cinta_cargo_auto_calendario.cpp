/*
 * Works out the dates and texts of automatic charges that repeat weekly or monthly. The free
 * functions handle dates, amounts and descriptions, and the CintaCargoAuto methods apply them to
 * the fields of one charge. For paying ahead, previaAdelanto takes its dates from fechasAdelanto,
 * which steps forward with siguienteFechaCargoAuto, so count, total and text rest on the same
 * list. Nothing here reads today's date: the days left until the next charge come as a field.
 */
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"

#include "models/cinta_cxc.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// Los nombres van fijos: no dependen del idioma del equipo.
const QString& mesCortoCargoAuto(int mes) {
    static const QStringList meses{QStringLiteral(u"ene"), QStringLiteral(u"feb"), QStringLiteral(u"mar"),
                                   QStringLiteral(u"abr"), QStringLiteral(u"may"), QStringLiteral(u"jun"),
                                   QStringLiteral(u"jul"), QStringLiteral(u"ago"), QStringLiteral(u"sep"),
                                   QStringLiteral(u"oct"), QStringLiteral(u"nov"), QStringLiteral(u"dic")};
    // Out-of-range months are brought to the nearest end instead of failing: 0 gives "ene" and 13
    // gives "dic".
    return meses.at(std::clamp(mes, 1, 12) - 1);
}

const QString& nombreDiaCargoAuto(qint64 dia) {
    static const QStringList dias{QStringLiteral(u"lunes"),     QStringLiteral(u"martes"),
                                  QStringLiteral(u"miércoles"), QStringLiteral(u"jueves"),
                                  QStringLiteral(u"viernes"),   QStringLiteral(u"sábado"),
                                  QStringLiteral(u"domingo")};
    // Days run from 1 for Monday to 7 for Sunday, the same numbering as QDate::dayOfWeek, which
    // primeraFechaCargoAuto relies on.
    return dias.at(static_cast<int>(std::clamp<qint64>(dia, 1, 7)) - 1);
}

QString etiquetaMesAnioDeFecha(const QDate& f) {
    return mesCortoCargoAuto(f.month()) + u' ' + QString::number(f.year());
}

bool frecuenciaSemanal(const QString& frecuencia) {
    // Case is ignored, and any other value, even an empty one, is treated as monthly.
    return frecuencia.toUpper() == u"SEMANAL";
}

} // namespace

namespace cargo_auto_detalle {

// Reads only the first ten characters, so "2024-03-15T10:00:00" gives 15 March. Missing, short or
// impossible dates such as "2024-02-30" give no value, and callers must handle that.
std::optional<QDate> ymd_(const std::optional<QString>& texto) {
    const QString t = texto.value_or(QString()).trimmed();
    if (t.size() < 10) return std::nullopt;
    const QDate f = QDate::fromString(t.left(10), Qt::ISODate);
    if (!f.isValid()) return std::nullopt;
    return f;
}

QString etiquetaDiaMesAnio_(const QDate& fecha) {
    return QString::number(fecha.day()) + u' ' + etiquetaMesAnioDeFecha(fecha);
}

QString montoTexto_(double monto) {
    // Rounding to whole cents first makes the remainder test reliable: 150 gives "150", 150.5
    // gives "150.50" and 99.999 gives "100" instead of "100.00".
    const double centavos = std::round(monto * 100);
    if (std::fmod(centavos, 100) == 0) return QString::number(static_cast<qint64>(centavos / 100));
    return QString::number(centavos / 100, 'f', 2);
}

// A day the month lacks becomes its last one: day 31 in February 2023 gives the 28th, and day 0
// gives the 1st.
QDate fechaEnMes_(int anio, int mes, qint64 dia) {
    const QDate primero(anio, mes, 1);
    const int ultimo = primero.daysInMonth();
    return QDate(anio, mes, static_cast<int>(std::clamp<qint64>(dia, 1, ultimo)));
}

} // namespace cargo_auto_detalle

QString descripcionCargoAuto(const QString& concepto, const QString& textoCaptura) {
    // Removes the leading amount or sum from what was typed: "6*300 archivos" leaves "archivos".
    // If only numbers were typed nothing is left, and the concept is used without its product
    // prefix, so "X 6 $300 C/U archivos" also gives "archivos".
    static const QRegularExpression montoInicial(QStringLiteral(R"(^[\s\d+\-*/().,$]+)"));
    static const QRegularExpression formaProducto(QStringLiteral(R"(^\s*X\s+[\d.,]+\s+\$?[\d.,]+\s+C/U\s*)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString captura = textoCaptura;
    captura.remove(montoInicial);
    captura = captura.trimmed();
    if (!captura.isEmpty()) return captura;
    QString c = concepto;
    c.remove(formaProducto);
    return c.trimmed();
}

QString etiquetaFechaCargoAuto(const QString& fecha) {
    const auto f = cargo_auto_detalle::ymd_(fecha);
    if (!f) return {};
    return QString::number(f->day()) + u' ' + mesCortoCargoAuto(f->month());
}

QString etiquetaMesAnioCargoAuto(const QString& fecha) {
    const auto f = cargo_auto_detalle::ymd_(fecha);
    return f ? etiquetaMesAnioDeFecha(*f) : QString();
}

QDate siguienteFechaCargoAuto(std::optional<qint64> diaMes, const QDate& fecha, const QString& frecuencia) {
    if (frecuenciaSemanal(frecuencia)) return fecha.addDays(7);
    // Cada paso parte del día de la plantilla: un mes recortado no corre a los siguientes.
    const int mes = fecha.month() == 12 ? 1 : fecha.month() + 1;
    // With template day 31, 31 January 2023 is followed by 28 February and then 31 March. Without
    // a template day the date's own day is used, so after 28 February would come 28 March.
    const int anio = fecha.month() == 12 ? fecha.year() + 1 : fecha.year();
    return cargo_auto_detalle::fechaEnMes_(anio, mes, diaMes.value_or(fecha.day()));
}

QDate primeraFechaCargoAuto(const QDate& inicio, qint64 diaMes, qint64 diaSemana, const QString& frecuencia) {
    if (frecuenciaSemanal(frecuencia)) {
        // The difference can be negative, and C++ keeps the sign in %, hence the added 7. From a
        // Thursday (4) to Monday (1): -3 + 7 gives 4 days ahead. If the start already falls on
        // that day, the result is 0 and the start itself is used.
        const qint64 dias = ((diaSemana - inicio.dayOfWeek()) % 7 + 7) % 7;
        return inicio.addDays(dias);
    }
    const QDate enMes = cargo_auto_detalle::fechaEnMes_(inicio.year(), inicio.month(), diaMes);
    // The first charge never falls before the start. With day 5 and a start on 20 March, 5 March
    // has passed, so it moves to 5 April.
    if (enMes >= inicio) return enMes;
    return siguienteFechaCargoAuto(diaMes, enMes, frecuencia);
}

bool CintaCargoAuto::esPausado() const {
    return estado == u"PAUSADO_SIN_SUBGRUPO";
}

bool CintaCargoAuto::esVigente() const {
    return esActivo() || esPausado();
}

bool CintaCargoAuto::esSemanal() const {
    return frecuenciaSemanal(frecuencia);
}

QString CintaCargoAuto::descripcion() const {
    return descripcionCargoAuto(concepto, textoCaptura);
}

QString CintaCargoAuto::etiquetaFrecuencia() const {
    // A charge without a stored day is described as Monday or as day 1.
    if (esSemanal()) return QStringLiteral(u"Semanal, ") + nombreDiaCargoAuto(diaSemana.value_or(1));
    return QStringLiteral(u"Mensual, día ") + QString::number(diaMes.value_or(1));
}

QString CintaCargoAuto::etiquetaCuando() const {
    if (!diasParaProximo) return {};
    // Overdue charges, with a negative count, also read "Hoy".
    if (*diasParaProximo <= 0) return QStringLiteral(u"Hoy");
    if (*diasParaProximo == 1) return QStringLiteral(u"Mañana");
    return QStringLiteral(u"En ") + QString::number(*diasParaProximo) + QStringLiteral(u" días");
}

QString CintaCargoAuto::etiquetaPagadoHasta() const {
    const auto f = cargo_auto_detalle::ymd_(pagadoHasta);
    if (!f) return {};
    // A weekly charge needs the exact day to tell one period from another; for a monthly one the
    // month and year are enough.
    return QStringLiteral(u"Pagado hasta ") +
           (esSemanal() ? cargo_auto_detalle::etiquetaDiaMesAnio_(*f) : etiquetaMesAnioDeFecha(*f));
}

int CintaCargoAuto::periodosAdelantoSugeridos() const {
    return esSemanal() ? 52 : 12;
}

// Lists the next charge dates, at most as many as requested. The list is empty without a valid
// next date or with fewer than one period.
QList<QDate> CintaCargoAuto::fechasAdelanto(int periodos) const {
    QList<QDate> r;
    const auto inicio = cargo_auto_detalle::ymd_(proximaFecha);
    if (!inicio || periodos < 1) return r;
    const auto fin = cargo_auto_detalle::ymd_(fechaFin);
    QDate actual = *inicio;
    // The end date itself is included, so the list may come out short: twelve periods of day 31
    // from 31 January to 31 March 2023 give only three dates.
    while (r.size() < periodos && (!fin || actual <= *fin)) {
        r.push_back(actual);
        actual = siguienteFechaCargoAuto(diaMes, actual, frecuencia);
    }
    return r;
}

PreviaAdelantoCargoAuto CintaCargoAuto::previaAdelanto(int periodos) const {
    const QList<QDate> fechas = fechasAdelanto(periodos);
    if (fechas.isEmpty()) return {};
    PreviaAdelantoCargoAuto p;
    // Counts the dates actually obtained, not the periods requested, so total and text do not
    // charge past the end date.
    p.periodos = static_cast<int>(fechas.size());
    p.total = std::round(p.periodos * monto * 100) / 100;
    // A single period keeps what was typed and adds the date: "200 recarga" becomes "200 recarga 5
    // mar". If nothing was typed, the amount takes its place.
    if (p.periodos == 1) {
        QString base = textoCaptura.trimmed();
        if (base.isEmpty()) base = cargo_auto_detalle::montoTexto_(monto);
        p.texto = base + u' ' + QString::number(fechas.first().day()) + u' ' +
                  mesCortoCargoAuto(fechas.first().month());
        return p;
    }
    const auto etiqueta = [this](const QDate& f) {
        return esSemanal() ? cargo_auto_detalle::etiquetaDiaMesAnio_(f) : etiquetaMesAnioDeFecha(f);
    };
    QStringList partes;
    if (const QString d = descripcion(); !d.isEmpty()) partes << d;
    partes << etiqueta(fechas.first()) + QStringLiteral(u" - ") + etiqueta(fechas.last());
    // Several periods are written as quantity times amount, the form the capture field suggests:
    // three monthly charges of 200 give "3*200 recarga ene 2024 - mar 2024". An empty description
    // is left out without leaving a double space.
    p.texto = QString::number(p.periodos) + u'*' + cargo_auto_detalle::montoTexto_(monto) + u' ' +
              partes.join(u' ');
    return p;
}

} // namespace nuvra
