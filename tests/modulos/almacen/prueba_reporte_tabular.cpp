/*
 * Checks how a ReporteTabular turns into screen text, CSV and PDF, and how the CSV is written to
 * disk and opened. Tests build a report by hand or start from the sample kardex, pass it to the
 * formatter, CSV or PDF functions, and compare the result with literal text. CSV checks work on
 * the exact string or on its lines, while PDF checks read back the text and word boxes of the
 * generated document. The tests share one piece of state, a fake file opener that is installed
 * before each test function and removed after it, so exports are recorded instead of launching an
 * application.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/platform/plataforma_archivos.h"
#include "marco/plataforma/carpetas_app.h"
#include "modulos/almacen/models/reporte_tabular.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El reporte del ejemplo del kardex: título, un filtro, una tabla sin título y un resumen.
ReporteTabular reporteKardex() {
    // Returned by value, so each test can clear rows, rename the file or add a title without
    // affecting the others.
    ReporteTabular r;
    r.titulo = QStringLiteral("KARDEX");
    r.subtitulo = QStringLiteral("SKU-1");
    r.nombreArchivo = QStringLiteral("kardex_SKU-1");
    r.filtros << QStringLiteral("Del 01/03/2025 al 31/03/2025");
    TablaReporte t;
    // The second field of each column is the key that looks up its cell in a row, so it must match
    // the keys used in the rows below.
    t.columnas = {{QStringLiteral("Fecha"), QStringLiteral("fecha"), FormatoColumna::fechaHora, 1.2},
                  {QStringLiteral("Entrada"), QStringLiteral("entrada"), FormatoColumna::cantidad, 1}};
    // Cells hold raw values, not text. The column format decides how they are written: this date
    // comes out as 07/03/2025 16:05 and the number as 2.5.
    t.filas << FilaReporte{{QStringLiteral("fecha"), QDateTime(QDate(2025, 3, 7), QTime(16, 5))},
                           {QStringLiteral("entrada"), 2.5}};
    r.tablas << t;
    // Summary entries carry text that is already formatted and has no column format, so 12 is
    // written exactly as given.
    r.resumen << EntradaResumenReporte{QStringLiteral("Saldo final"), QStringLiteral("12")};
    return r;
}

// Gives the CSV as a list of lines, without the byte order mark and without the empty piece that
// split leaves after the final CR LF. It relies on the CSV ending in CR LF; otherwise removeLast
// would drop a real line. A cell that contained CR LF itself would also be split in two.
QStringList lineasCsv(const ReporteTabular& r) {
    QString t = construirCsvReporte(r);
    t.remove(0, 1); // la marca de orden de bytes
    QStringList l = t.split(QStringLiteral("\r\n"));
    l.removeLast(); // lo que sigue al último CR LF
    return l;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. init and cleanup are special names that wrap each run, once per data row where
// there are rows.
class PruebaReporteTabular : public QObject {
    Q_OBJECT

    std::shared_ptr<PlataformaArchivosFalsa> abridor_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        abridor_ = std::make_shared<PlataformaArchivosFalsa>();
        // The opener answers that no application is available. The export tests still expect a
        // path back, so the result of opening must not decide whether the export succeeds.
        abridor_->respuesta = ResultadoAbrirArchivo{ResultadoAbrirArchivo::Tipo::sinAplicacion, {}};
        PlataformaArchivos::reemplazar(abridor_);
    }
    // Passing nullptr takes the fake out, so it does not stay installed once the test has ended.
    void cleanup() { PlataformaArchivos::reemplazar(nullptr); }

    // Each row gives one value, its format, the screen text and the CSV text. The two outputs
    // differ on purpose: 1234.5 as money is $1,234.50 on screen but 1234.50 in the CSV, with no
    // symbol or thousands separator, so the file keeps a plain number.
    void celdas_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<QString>("csv");
        // The format travels through the table as an int, and celdas casts it back to
        // FormatoColumna.
        const auto f = [](FormatoColumna x) { return int(x); };
        // A missing value gives an empty cell, unlike unreadable text in a numeric column, which
        // the next rows expect to become zero.
        QTest::newRow("sin valor") << QVariant() << f(FormatoColumna::moneda) << ""
                                   << "";
        QTest::newRow("texto en moneda") << QVariant("abc") << f(FormatoColumna::moneda) << "$0"
                                         << "0.00";
        QTest::newRow("texto en cantidad") << QVariant("abc") << f(FormatoColumna::cantidad) << "0"
                                           << "0";
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Rounding to the even
        // neighbour would give 2 and -2 and fail both rows.
        QTest::newRow("mitad positiva") << QVariant(2.5) << f(FormatoColumna::entero) << "3"
                                        << "3";
        QTest::newRow("mitad negativa") << QVariant(-2.5) << f(FormatoColumna::entero) << "-3"
                                        << "-3";
        QTest::newRow("no finito en entero") << QVariant("NaN") << f(FormatoColumna::entero) << "0"
                                             << "0";
        QTest::newRow("infinito en moneda") << QVariant("Infinity") << f(FormatoColumna::moneda) << "$0"
                                            << "0.00";
        QTest::newRow("miles") << QVariant(1234.5) << f(FormatoColumna::moneda) << "$1,234.50"
                               << "1234.50";
        // Whole amounts drop the decimals on screen, while the CSV always writes two.
        QTest::newRow("entero en moneda") << QVariant(7) << f(FormatoColumna::moneda) << "$7"
                                          << "7.00";
        // Numeric text is parsed after ignoring the spaces around it, and the minus sign goes
        // before the currency symbol.
        QTest::newRow("texto numérico") << QVariant(" -15.2 ") << f(FormatoColumna::moneda) << "-$15.20"
                                        << "-15.20";
        // The value is already a percentage and is not multiplied by 100: 0.1234 becomes 0.1%,
        // rounded to one decimal.
        QTest::newRow("porcentaje") << QVariant(0.1234) << f(FormatoColumna::porcentaje) << "0.1%"
                                    << "0.1";
        QTest::newRow("cantidad") << QVariant(0.125) << f(FormatoColumna::cantidad) << "0.125"
                                  << "0.125";
        QTest::newRow("día") << QVariant("2025-03-07") << f(FormatoColumna::fecha) << "07/03/2025"
                             << "07/03/2025";
        // A date without a time counts as midnight when the format asks for the hour.
        QTest::newRow("día con hora")
            << QVariant("2025-03-07") << f(FormatoColumna::fechaHora) << "07/03/2025 00:00"
            << "07/03/2025 00:00";
        // The expected 16:30 is 22:30 UTC minus six hours, so this row depends on the test running
        // in a local zone at UTC-6 on that date.
        QTest::newRow("ISO en UTC a hora local")
            << QVariant("2025-03-07T22:30:00Z") << f(FormatoColumna::fechaHora) << "07/03/2025 16:30"
            << "07/03/2025 16:30";
        QTest::newRow("fecha ilegible") << QVariant("mañana") << f(FormatoColumna::fecha) << ""
                                        << "";
        // A column meant to be filled in by hand stays blank even when the row carries a value for
        // it.
        QTest::newRow("en blanco con valor") << QVariant("x") << f(FormatoColumna::enBlanco) << ""
                                             << "";
        QTest::newRow("número como texto") << QVariant(2.5) << f(FormatoColumna::texto) << "2.5"
                                           << "2.5";
    }
    void celdas() {
        QFETCH(QVariant, valor);
        QFETCH(int, formato);
        QFETCH(QString, pantalla);
        QFETCH(QString, csv);
        QCOMPARE(formatearCeldaReporte(valor, FormatoColumna(formato)), pantalla);
        QCOMPARE(valorCsvReporte(valor, FormatoColumna(formato)), csv);
    }

    void totalFilasSumaTodasLasTablas() {
        ReporteTabular r;
        QCOMPARE(r.totalFilas(), 0);
        // The empty table in the middle checks that it adds nothing: 3 + 0 + 5 = 8. Rows count
        // even when they have no cells.
        for (int n : {3, 0, 5}) {
            TablaReporte t;
            for (int i = 0; i < n; ++i)
                t.filas << FilaReporte{};
            r.tablas << t;
        }
        QCOMPARE(r.totalFilas(), 8);
    }

    void csvDelKardexByteAByte() {
        // Compares bytes rather than lines, so the UTF-8 mark, each CR LF and the blank lines
        // before the table and the summary are all fixed. Title and subtitle share the first line,
        // and a table without a title goes straight to its header.
        const QByteArray esperado = QByteArray("\xEF\xBB\xBF") + "KARDEX SKU-1\r\n"
                                                                 "Del 01/03/2025 al 31/03/2025\r\n"
                                                                 "\r\n"
                                                                 "Fecha,Entrada\r\n"
                                                                 "07/03/2025 16:05,2.5\r\n"
                                                                 "\r\n"
                                                                 "Saldo final,12\r\n";
        QCOMPARE(construirCsvReporte(reporteKardex()).toUtf8(), esperado);
    }

    // Quotes appear only around cells with a comma, a quote or a line break, and inner quotes are
    // doubled: di "hola" is written as "di ""hola""".
    void csvComillasSoloCuandoHacenFalta_data() {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("escrita");
        QTest::newRow("coma") << "a,b"
                              << "\"a,b\"";
        QTest::newRow("comillas") << "di \"hola\""
                                  << "\"di \"\"hola\"\"\"";
        QTest::newRow("salto de línea") << "a\nb"
                                        << "\"a\nb\"";
        QTest::newRow("retorno") << "a\rb"
                                 << "\"a\rb\"";
        QTest::newRow("sin nada especial") << "Cable UTP"
                                           << "Cable UTP";
        QTest::newRow("vacía") << ""
                               << "";
    }
    void csvComillasSoloCuandoHacenFalta() {
        QFETCH(QString, celda);
        QFETCH(QString, escrita);
        ReporteTabular r;
        r.titulo = QStringLiteral("T");
        TablaReporte t;
        t.columnas = {{QStringLiteral("A"), QStringLiteral("a"), FormatoColumna::texto, 1},
                      {QStringLiteral("B"), QStringLiteral("b"), FormatoColumna::texto, 1}};
        t.filas << FilaReporte{{QStringLiteral("a"), celda}, {QStringLiteral("b"), QStringLiteral("x")}};
        r.tablas << t;
        QString csv = construirCsvReporte(r);
        // The CR LF in front ties the match to the start of the line, so a stray character before
        // the cell would fail too.
        QVERIFY(csv.endsWith(QStringLiteral("\r\n") + escrita + QStringLiteral(",x\r\n")));
    }

    // Lo que llega de fuera no debe correr como fórmula en la hoja de cálculo; los números
    // y lo que arma el programa quedan como estaban.
    void csvTextoQueEmpiezaComoFormula_data() {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<QString>("escrita");
        QTest::newRow("igual") << "=1+1" << "'=1+1";
        // A leading sign alone does not trigger the apostrophe. Text that reads as a number, such
        // as -5 or +2.25, stays a number, while -x and +A1 get the prefix.
        QTest::newRow("número negativo") << "-5" << "-5";
        QTest::newRow("decimal negativo") << "-3.5" << "-3.5";
        QTest::newRow("decimal con signo más") << "+2.25" << "+2.25";
        QTest::newRow("guion con texto") << "-x" << "'-x";
        QTest::newRow("arroba") << "@a" << "'@a";
        QTest::newRow("más con texto") << "+A1" << "'+A1";
        QTest::newRow("tabulador") << "\tx" << "'\tx";
        // The apostrophe goes in first and the quotes are added around the result, so it ends up
        // inside them.
        QTest::newRow("retorno, entre comillas") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("con coma, entre comillas") << "=SUMA(A1,B1)" << "\"'=SUMA(A1,B1)\"";
        QTest::newRow("igual en medio") << "a=b" << "a=b";
    }
    void csvTextoQueEmpiezaComoFormula() {
        QFETCH(QString, celda);
        QFETCH(QString, escrita);
        ReporteTabular r;
        r.titulo = QStringLiteral("T");
        TablaReporte t;
        t.columnas = {{QStringLiteral("A"), QStringLiteral("a"), FormatoColumna::texto, 1},
                      {QStringLiteral("B"), QStringLiteral("b"), FormatoColumna::texto, 1}};
        t.filas << FilaReporte{{QStringLiteral("a"), celda}, {QStringLiteral("b"), QStringLiteral("x")}};
        // The same cell also goes in the totals row, in the second column, so the rule is checked
        // for both kinds of row and in either position.
        t.totales = FilaReporte{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b"), celda}};
        r.tablas << t;
        // The first three lines are the title, the blank line and the column header. What remains
        // is the data row and the totals row.
        QCOMPARE(lineasCsv(r).mid(3), (QStringList{escrita + QStringLiteral(",x"), QStringLiteral("x,") + escrita}));
    }

    void csvLineasDeTextoProtegidasYNumerosIntactos() {
        ReporteTabular r;
        r.titulo = QStringLiteral("=TITULO");
        // Title and subtitle are joined before the prefix is decided, so the line gets a single
        // apostrophe at its start.
        r.subtitulo = QStringLiteral("#1");
        r.filtros << QStringLiteral("@filtro") << QStringLiteral("Del 01/03/2025 al 31/03/2025");
        TablaReporte t;
        t.titulo = QStringLiteral("-tabla");
        t.columnas = {{QStringLiteral("-Costo"), QStringLiteral("costo"), FormatoColumna::moneda, 1},
                      {QStringLiteral("Cant."), QStringLiteral("cant"), FormatoColumna::cantidad, 1},
                      {QStringLiteral("Pct"), QStringLiteral("pct"), FormatoColumna::porcentaje, 1}};
        // Negative values in numeric columns keep their minus sign without an apostrophe: -15.2 is
        // written as -15.20.
        t.filas << FilaReporte{{QStringLiteral("costo"), -15.2},
                               {QStringLiteral("cant"), -2},
                               {QStringLiteral("pct"), -0.5}};
        r.tablas << t;
        r.resumen << EntradaResumenReporte{QStringLiteral("Valor"), QStringLiteral("-$20")};
        // Los títulos de columna y el resumen los pone el programa: van tal cual.
        QCOMPARE(lineasCsv(r),
                 (QStringList{QStringLiteral("'=TITULO #1"), QStringLiteral("'@filtro"),
                              QStringLiteral("Del 01/03/2025 al 31/03/2025"), QString(),
                              QStringLiteral("'-tabla"), QStringLiteral("-Costo,Cant.,Pct"),
                              QStringLiteral("-15.20,-2,-0.5"), QString(), QStringLiteral("Valor,-$20")}));
    }

    void csvDeTablasBlancosTotalesYResumen() {
        ReporteTabular r;
        r.titulo = QStringLiteral("HOJA DE CONTEO");
        TablaReporte sinTitulo;
        // Columns with the enBlanco format are left out of the CSV, header included, so only SKU
        // and Costo remain and the 4 stored under contado is never written.
        sinTitulo.columnas = {
            {QStringLiteral("SKU"), QStringLiteral("sku"), FormatoColumna::texto, 1},
            {QStringLiteral("Contado"), QStringLiteral("contado"), FormatoColumna::enBlanco, 1},
            {QStringLiteral("Costo"), QStringLiteral("costo"), FormatoColumna::moneda, 1},
            {QStringLiteral("Nota"), QStringLiteral("nota"), FormatoColumna::enBlanco, 1}};
        sinTitulo.filas << FilaReporte{{QStringLiteral("sku"), QStringLiteral("A1")},
                                       {QStringLiteral("contado"), 4},
                                       {QStringLiteral("costo"), 10},
                                       {claveResaltarReporte, true}};
        sinTitulo.totales =
            FilaReporte{{QStringLiteral("sku"), QStringLiteral("TOTAL")}, {QStringLiteral("costo"), 10}};
        TablaReporte conTitulo;
        // A table with no rows still writes its title and header, after a blank line that
        // separates it from the previous table. As it has no totals, no totals line follows.
        conTitulo.titulo = QStringLiteral("Faltantes");
        conTitulo.columnas = {{QStringLiteral("SKU"), QStringLiteral("sku"), FormatoColumna::texto, 1}};
        r.tablas << sinTitulo << conTitulo;
        // Sin subtítulo el título va solo; sin resumen termina en la última línea de tabla.
        QCOMPARE(lineasCsv(r),
                 (QStringList{QStringLiteral("HOJA DE CONTEO"), QString(), QStringLiteral("SKU,Costo"),
                              QStringLiteral("A1,10.00"), QStringLiteral("TOTAL,10.00"), QString(),
                              QStringLiteral("Faltantes"), QStringLiteral("SKU")}));
    }

    void exportarGuardaEnDescargasReemplazaYAbre() {
        ReporteTabular r = reporteKardex();
        const QString ruta = esperar(exportarCsvReporte(r));
        // The path may use the platform's separators, so it is normalised before comparing it with
        // the downloads folder.
        QCOMPARE(QDir::fromNativeSeparators(ruta),
                 CarpetasApp::descargas() + QStringLiteral("/kardex_SKU-1.csv"));
        QCOMPARE(abridor_->abiertos, QStringList{ruta});
        // Without the summary the second CSV is shorter than the first. Getting the same path and
        // exactly the new content shows that the old file was replaced, with no leftover tail and
        // no second copy under another name.
        r.resumen.clear();
        QCOMPARE(esperar(exportarCsvReporte(r)), ruta);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), construirCsvReporte(r).toUtf8());
    }

    void exportarNoSaleDeDescargas() {
        ReporteTabular r = reporteKardex();
        // Only the last part of the name survives, so ../../fuera ends up as fuera.csv inside the
        // downloads folder.
        r.nombreArchivo = QStringLiteral("../../fuera");
        const QString ruta = esperar(exportarCsvReporte(r));
        QCOMPARE(QDir::fromNativeSeparators(ruta), CarpetasApp::descargas() + QStringLiteral("/fuera.csv"));
    }

    void pdfDeDoscientosRenglonesRepiteEncabezadoYPaginas() {
        ReporteTabular r = reporteKardex();
        r.tablas[0].filas.clear();
        for (int i = 0; i < 200; ++i)
            r.tablas[0].filas << FilaReporte{
                {QStringLiteral("fecha"), QDateTime(QDate(2025, 3, 7), QTime(16, 5))},
                {QStringLiteral("entrada"), 1000 + i}};
        const QByteArray pdf = esperar(generarPdfReporteAlmacen(r));
        const QString todo = textoDePagina(pdf);
        // Pages are counted by form feeds, so this relies on textoDePagina ending each page with
        // one when it is asked for the whole document.
        const int paginas = int(todo.count(u'\f'));
        QVERIFY2(paginas >= 3, qPrintable(QString::number(paginas)));
        for (int p = 1; p <= paginas; ++p) {
            const QString texto = textoDePagina(pdf, p);
            QVERIFY2(texto.contains(QStringLiteral("KARDEX")), qPrintable(QString::number(p)));
            QVERIFY(texto.contains(QStringLiteral("FECHA")));
            // El renglón de títulos de la tabla arriba de cada página.
            QVERIFY(texto.contains(QRegularExpression(QStringLiteral("FECHA\\s+ENTRADA"))));
            // The page total has to be right from the first page on, although it is known only
            // once all the rows have been laid out.
            QVERIFY(texto.contains(QStringLiteral(u"Página %1 de %2").arg(p).arg(paginas)));
        }
        // Todos los renglones, una sola vez.
        for (int i : {1000, 1100, 1199})
            QCOMPARE(todo.count(QString::number(i)), 1);
    }

    void pdfSinRenglonesAvisaYSinTitulos() {
        ReporteTabular r = reporteKardex();
        r.tablas[0].titulo = QStringLiteral("Entradas");
        r.tablas[0].filas.clear();
        const QString texto = textoDePagina(esperar(generarPdfReporteAlmacen(r)));
        QVERIFY(texto.contains(QStringLiteral("Entradas")));
        QVERIFY(texto.contains(QStringLiteral("Sin registros con estos filtros.")));
        // The search is case sensitive, so the title Entradas does not match. Finding ENTRADA
        // would mean that the column header was drawn for a table without rows.
        QVERIFY(!texto.contains(QStringLiteral("ENTRADA")));
        QVERIFY(texto.contains(QStringLiteral("Saldo final")));
    }

    void pdfCompactoAchicaSoloLaTabla() {
        ReporteTabular r = reporteKardex();
        // Both documents come from the same report and differ only in this flag, so any change in
        // word height is due to it.
        r.compacto = true;
        const QList<PalabraPdf> compacto = palabrasDePdf(esperar(generarPdfReporteAlmacen(r)));
        r.compacto = false;
        const QList<PalabraPdf> normal = palabrasDePdf(esperar(generarPdfReporteAlmacen(r)));
        const auto alto = [](const QList<PalabraPdf>& p, const QString& t) {
            const auto w = buscarPalabra(p, t);
            // A word that is not found gives a height of 0 instead of reading an empty result.
            return w ? w->caja.height() : 0.0;
        };
        // The cell must shrink by more than a tenth: if it is 10 high in the normal PDF, it has to
        // be under 9 in the compact one. The summary word must keep its height.
        QVERIFY(alto(compacto, QStringLiteral("2.5")) < alto(normal, QStringLiteral("2.5")) * 0.9);
        QCOMPARE(alto(compacto, QStringLiteral("Saldo")), alto(normal, QStringLiteral("Saldo")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
NUVRA_PRUEBA(PruebaReporteTabular)
#include "prueba_reporte_tabular.moc"
