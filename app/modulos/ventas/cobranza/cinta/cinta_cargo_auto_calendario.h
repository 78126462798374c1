#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Fechas y textos de los cargos automáticos de la cinta. Todo es día de calendario (QDate):
// nunca se suman horas.
namespace nuvra {

// Lo que describe un cargo: lo tecleado sin el monto del principio o, si no queda nada, el
// concepto sin la forma de producto que arma el lector de renglones.
QString descripcionCargoAuto(const QString& concepto, const QString& textoCaptura);
// "5 mar"; vacío cuando el texto no es fecha.
QString etiquetaFechaCargoAuto(const QString& fecha);
// "mar 2025"; vacío cuando el texto no es fecha.
QString etiquetaMesAnioCargoAuto(const QString& fecha);
// La fecha siguiente a `fecha`: siete días después en un cargo semanal; si no, el mes
// siguiente en el día `diaMes` (o el de `fecha`), recortado al último día de ese mes.
QDate siguienteFechaCargoAuto(std::optional<qint64> diaMes, const QDate& fecha, const QString& frecuencia);
// La primera fecha de un cargo nuevo a partir de `inicio`.
QDate primeraFechaCargoAuto(const QDate& inicio, qint64 diaMes, qint64 diaSemana, const QString& frecuencia);

// Piezas internas del calendario, a la vista para sus pruebas.
namespace cargo_auto_detalle {
// La fecha con que empieza el texto (sus primeros diez caracteres), o nada.
std::optional<QDate> ymd_(const std::optional<QString>& texto);
// "5 mar 2025".
QString etiquetaDiaMesAnio_(const QDate& fecha);
// El monto como se teclea en un renglón: 300, 150.50.
QString montoTexto_(double monto);
// Ese día de ese mes, recortado al último día del mes.
QDate fechaEnMes_(int anio, int mes, qint64 dia);
} // namespace cargo_auto_detalle

} // namespace nuvra
