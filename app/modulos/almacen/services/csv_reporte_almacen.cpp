/*
 * Flattens a tabular report into one CSV text and hands its bytes to guardarCsvReporte. Text from
 * the title, the filters, table titles and text columns first gets an apostrophe where a
 * spreadsheet would run it; after that, commas, quotes and line breaks are escaped. The building
 * works on a report moved into a background job, and the awaiting coroutine then does the saving.
 */
#include "modulos/almacen/services/csv_reporte_almacen.h"

#include "marco/segundo_plano.h"
#include "modulos/almacen/services/guardar_csv_io.h"

#include <QRegularExpression>
#include <QStringList>

namespace nuvra {

namespace {

QString escaparCsvReporte(const QString& texto) {
    if (!texto.contains(u',') && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    // Inner quotes are doubled and the whole cell is wrapped in quotes: 5" tubo becomes "5""
    // tubo".
    QString t = texto;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString lineaCsvReporte(const QStringList& celdas) {
    QString linea;
    for (qsizetype i = 0; i < celdas.size(); ++i) {
        if (i > 0) linea += u',';
        linea += escaparCsvReporte(celdas[i]);
    }
    return linea;
}

// La hoja de cálculo corre como fórmula una celda que empieza con "=", "+", "-", "@", un
// tabulador o un retorno de carro, y los nombres, notas y usuarios llegan de fuera. Un
// apóstrofo delante la deja como texto; un número simple ("-3.5") sigue siendo número.
QString textoSeguroCsvReporte(const QString& texto) {
    if (texto.isEmpty()) return texto;
    const QChar c = texto.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r') return texto;
    static const QRegularExpression numero(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    if (numero.match(texto).hasMatch()) return texto;
    return u'\'' + texto;
}

// In a texto column, =A1,B1 first becomes '=A1,B1 and is then quoted because of its comma; a
// moneda value keeps its leading minus untouched. The enBlanco columns are skipped here and in the
// titles loop of construirCsvReporte: both must skip the same ones, or values slide under the
// wrong title.
QString lineaFilaCsvReporte(const QList<ColumnaReporte>& columnas, const FilaReporte& fila) {
    QStringList celdas;
    celdas.reserve(columnas.size());
    for (const ColumnaReporte& c : columnas) {
        if (c.formato == FormatoColumna::enBlanco) continue;
        const QString valor = valorCsvReporte(fila.value(c.clave), c.formato);
        celdas << (c.formato == FormatoColumna::texto ? textoSeguroCsvReporte(valor) : valor);
    }
    return lineaCsvReporte(celdas);
}

} // namespace

QString construirCsvReporte(const ReporteTabular& reporte) {
    QStringList lineas;
    // The 16 is just spare room for titles, filters and blank lines; beyond it the list simply
    // grows.
    lineas.reserve(reporte.totalFilas() + 16);
    lineas << lineaCsvReporte({textoSeguroCsvReporte((reporte.titulo + u' ' + reporte.subtitulo).trimmed())});
    for (const QString& f : reporte.filtros)
        lineas << lineaCsvReporte({textoSeguroCsvReporte(f)});
    for (const TablaReporte& t : reporte.tablas) {
        lineas << QString();
        if (!t.titulo.isEmpty()) lineas << lineaCsvReporte({textoSeguroCsvReporte(t.titulo)});
        QStringList titulos;
        for (const ColumnaReporte& c : t.columnas)
            if (c.formato != FormatoColumna::enBlanco) titulos << c.titulo;
        lineas << lineaCsvReporte(titulos);
        for (const FilaReporte& fila : t.filas)
            lineas << lineaFilaCsvReporte(t.columnas, fila);
        if (t.totales) lineas << lineaFilaCsvReporte(t.columnas, *t.totales);
    }
    if (!reporte.resumen.isEmpty()) {
        lineas << QString();
        for (const EntradaResumenReporte& e : reporte.resumen)
            lineas << lineaCsvReporte({e.clave, e.valor});
    }
    const QString fin = QStringLiteral("\r\n");
    return QChar(0xFEFF) + lineas.join(fin) + fin;
}

QCoro::Task<QString> exportarCsvReporte(ReporteTabular reporte) {
    // Copied out before the report is moved into the lambda below; read after the move, the name
    // could come back empty.
    const QString nombre = reporte.nombreArchivo + QStringLiteral(".csv");
    auto armar = [r = std::move(reporte)] { return construirCsvReporte(r).toUtf8(); };
    auto trabajo = enSegundoPlano(std::move(armar));
    const QByteArray bytes = co_await std::move(trabajo);
    auto guardado = guardarCsvReporte(bytes, nombre);
    co_return co_await std::move(guardado);
}

} // namespace nuvra
