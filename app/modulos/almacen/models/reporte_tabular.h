#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace nuvra {

// La forma única de los reportes del almacén (y de la conciliación de la terminal): un
// documento con título, líneas de filtro, tablas de columnas tipadas con totales opcionales
// y un resumen corto. Lleva los valores crudos; el texto de cada celda sale de
// formatearCeldaReporte (PDF) o de valorCsvReporte (CSV). Se arma una vez y los dos
// escritores lo leen sin cambiarlo.

// Los cuatro numéricos (entero, cantidad, moneda, porcentaje) van a la derecha en el PDF.
// `enBlanco` es una columna para llenar a mano en el papel: en el PDF tiene título y ancho,
// sus celdas siempre vacías; en el CSV no aparece.
enum class FormatoColumna { texto, entero, cantidad, moneda, porcentaje, fecha, fechaHora, enBlanco };

struct ColumnaReporte {
    QString titulo;
    QString clave;
    FormatoColumna formato = FormatoColumna::texto;
    // Ancho relativo en el PDF.
    double flex = 1;
};

// Un renglón: de la clave de columna a su valor crudo (número, texto, fecha, booleano o
// nada). La clave "_resaltar" en true marca un renglón resaltado; nunca es columna.
using FilaReporte = QHash<QString, QVariant>;

inline const QString claveResaltarReporte = QStringLiteral("_resaltar");

// Si el renglón trae "_resaltar" como el booleano true.
bool filaResaltadaReporte(const FilaReporte& fila);

struct TablaReporte {
    // Vacío: sin línea de título.
    QString titulo;
    QList<ColumnaReporte> columnas;
    QList<FilaReporte> filas;
    std::optional<FilaReporte> totales;
};

struct EntradaResumenReporte {
    QString clave;
    // Ya con su formato.
    QString valor;
};

struct ReporteTabular {
    QString titulo;
    QString subtitulo;
    // Sin extensión: cada escritor pone ".csv" o ".pdf".
    QString nombreArchivo;
    QList<TablaReporte> tablas;
    QStringList filtros;
    QList<EntradaResumenReporte> resumen;
    // Tablas anchas: el texto de las tablas del PDF a 6.5 pt en lugar de 8.
    bool compacto = false;

    qsizetype totalFilas() const;
};

// El texto que se ve de un valor (celdas del PDF, totales, valores del resumen). Un número
// que no es finito ("NaN", "Infinity") cuenta como 0.
QString formatearCeldaReporte(const QVariant& valor, FormatoColumna formato);
// El texto de un valor en el CSV, antes de las comillas: números simples, con "." y sin
// "$" ni separador de miles.
QString valorCsvReporte(const QVariant& valor, FormatoColumna formato);

// "07/03/2025"; vacío sin fecha.
QString fechaCortaAlmacen(const std::optional<QDateTime>& fecha);
// "07/03/2025 16:05"; vacío sin fecha.
QString fechaHoraAlmacen(const std::optional<QDateTime>& fecha);

} // namespace nuvra
