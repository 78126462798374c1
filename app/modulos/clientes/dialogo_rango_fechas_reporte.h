#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// El periodo elegido para un reporte de clientes o de cobranza: del primer al último día,
// ambos incluidos y en fechas locales. El inicio nunca queda después del fin.
class RangoFechasReporte {
public:
    RangoFechasReporte(QDate desde, QDate hasta)
        : desde_(desde), hasta_(hasta) {}

    QDate desde() const { return desde_; }
    QDate hasta() const { return hasta_; }
    // Como se mandan al servidor: año-mes-día.
    QString desdeIso() const;
    QString hastaIso() const;

    bool operator==(const RangoFechasReporte&) const = default;

private:
    QDate desde_;
    QDate hasta_;
};

// "2024-03-05": el año tal cual, mes y día con dos cifras.
QString formatearFechaIsoReporte(QDate fecha);
// "05/03/2024".
QString formatearFechaUiReporte(QDate fecha);

// El 1 de enero del año en curso.
QDate rangoDefaultDesde();
// Hoy, en la fecha local.
QDate rangoDefaultHasta();

// Los límites de los calendarios de los reportes.
inline QDate primerDiaHistorialReporte() { return QDate(2000, 1, 1); }
inline QDate ultimoDiaCalendarioReporte() { return QDate(2100, 1, 1); }
// El primer día del atajo "Últimos 90 días" que termina `hoy`.
QDate desdeUltimos90DiasReporte(QDate hoy);

// Pregunta el periodo con atajos y las dos fechas; da el rango al pulsar "Generar PDF", o
// nada al cancelar o tocar fuera del diálogo. Cada vez empieza del 1 de enero a hoy.
QCoro::Task<std::optional<RangoFechasReporte>> mostrarDialogoRangoFechasReporte(QWidget* context,
                                                                                 QString titulo);

} // namespace nuvra
