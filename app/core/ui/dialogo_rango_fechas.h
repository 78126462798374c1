#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QWidget;

namespace nuvra {

// Pregunta un periodo con dos fechas, abierto en el rango dado, desde `primero` hasta hoy;
// el fin nunca queda antes del inicio. Nada si se cancela o se toca fuera.
struct OpcionesRangoFechas {
    QDate primero;
    QString formato = QStringLiteral("dd/MM/yyyy");
    QString titulo = QStringLiteral("Periodo");
};
[[nodiscard]] QCoro::Task<std::optional<std::pair<QDate, QDate>>> pedirRangoFechas(QWidget* contexto, QDate desde, QDate hasta,
                                                                     OpcionesRangoFechas opciones);

} // namespace nuvra
