/*
 * Checks the warehouse reports at two levels: the functions that turn parameters and JSON replies
 * into queries, filter lines and tables, and the screen with its controller, run against a fake
 * backend. The first level takes fixed dates and a fixed "now", so file names, subtitles and
 * totals come out the same on each run. The second puts token, capabilities and services in the
 * registry before navigating to the route, then drives chips and buttons, waits on the event loop
 * and counts the requests that left.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/almacen/reportes/reportes_almacen_controller.h"
#include "modulos/almacen/reportes/reportes_almacen_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_departamento_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "marco/json/json.h"
#include "modulos/almacen/reportes/reportes_almacen_definiciones.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace Qt::StringLiterals;

namespace {

using T = TipoReporteAlmacen;

// The hours are not midnight on purpose: the expected queries carry plain dates, so 18:00 on the
// 31st must still give fechaHasta=2025-03-31. Fields left unset keep the struct's defaults, and
// the expected texts lean on them, as with top=50 and agrupar=articulo.
ParametrosReporte parametrosMarzo() {
    ParametrosReporte p;
    p.desde = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    p.hasta = QDateTime(QDate(2025, 3, 31), QTime(18, 0));
    p.fecha = QDateTime(QDate(2025, 3, 5), QTime(9, 0));
    return p;
}

// Keeps the order in which queryReporte() yields the pairs and encodes nothing, so comparing the
// text also checks the order of the parameters and that none is left over.
QString consultaTexto(T tipo, const ParametrosReporte& p) {
    QStringList partes;
    for (const auto& [clave, valor] : queryReporte(tipo, p))
        partes << clave + u'=' + valor.toString();
    return partes.join(u'&');
}

// Returns the visible titles in table order, not the field keys. That is why a test looks for
// "Costo" here but for "valorCosto" in the totals.
QStringList clavesColumnas(const TablaReporte& t) {
    QStringList l;
    for (const ColumnaReporte& c : t.columnas)
        l << c.titulo;
    return l;
}

// The marker text tells a missing entry from one whose value is empty, so comparing against it
// proves that the entry was never added.
QString resumenDe(const ReporteTabular& r, const QString& clave) {
    for (const EntradaResumenReporte& e : r.resumen)
        if (e.clave == clave) return e.valor;
    return u"<sin entrada>"_s;
}

// Text that does not parse becomes an empty object, so a mistyped literal acts like a reply
// without data instead of stopping the test.
Json respuesta(const char* texto) {
    return json::parsear(QString::fromUtf8(texto)).value_or(Json::object());
}

// Stands in for the clock. It is one day after the cut date of parametrosMarzo(), so a file name
// ending in 20250306 came from "now" and one ending in 20250305 from the parameters.
const QDateTime ahoraPrueba(QDate(2025, 3, 6), QTime(10, 30));

} // namespace

class PruebaReportesAlmacen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keys are trimmed and matched without regard to case, so " Hoja_Conteo " is found. The
    // underscore still counts: "hojaConteo", the name of the enum value, is not a key.
    void claves() {
        QCOMPARE(tipoReporteDesdeClave(u"a_fecha"_s), std::optional(T::existenciasAFecha));
        QCOMPARE(tipoReporteDesdeClave(u" Hoja_Conteo "_s), std::optional(T::hojaConteo));
        QVERIFY(!tipoReporteDesdeClave(u"existencias"_s));
        QVERIFY(!tipoReporteDesdeClave(u"hojaConteo"_s));
        QVERIFY(!tipoReporteDesdeClave(std::nullopt));
        // The argument says whether costs may be seen. Without it there are 11 types; utilidad and
        // rotacion are the two held back, which gives 13 with it.
        QCOMPARE(tiposReporteDisponibles(false).size(), 11);
        QVERIFY(!tiposReporteDisponibles(false).contains(T::utilidad));
        QVERIFY(!tiposReporteDisponibles(false).contains(T::rotacion));
        QCOMPARE(tiposReporteDisponibles(true).size(), 13);
    }

    // The type travels as an int and is cast back in consultas(), which spares registering the
    // enum with the meta-type system. A department of 0 means that none was chosen.
    void consultas_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("departamento");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("bajo stock, depto 7") << int(T::bajoStock) << 7 << u"idDepartamento=7&filtro=bajo&orden=departamento"_s;
        // A provider that was not chosen leaves no parameter at all, neither an empty one nor a
        // zero.
        QTest::newRow("ingresos sin elegir") << int(T::ingresos) << 0 << u"fechaDesde=2025-03-01&fechaHasta=2025-03-31"_s;
        QTest::newRow("mas vendidos con top") << int(T::masVendidos) << 0
                                              << u"fechaDesde=2025-03-01&fechaHasta=2025-03-31&top=50"_s;
        QTest::newRow("hoja sin conteo a ciegas") << int(T::hojaConteo) << 0 << u"filtro=todos&orden=ubicacion"_s;
        // This report asks for a single day: the period is also set in the parameters, yet neither
        // fechaDesde nor fechaHasta may appear.
        QTest::newRow("a fecha") << int(T::existenciasAFecha) << 3 << u"fecha=2025-03-05&idDepartamento=3"_s;
        QTest::newRow("ventas") << int(T::ventasPeriodo) << 0
                                << u"fechaDesde=2025-03-01&fechaHasta=2025-03-31&agrupar=articulo"_s;
    }
    void consultas() {
        QFETCH(int, tipo);
        QFETCH(int, departamento);
        QFETCH(QString, esperada);
        ParametrosReporte p = parametrosMarzo();
        if (departamento) p.idDepartamento = departamento;
        QCOMPARE(consultaTexto(T(tipo), p), esperada);
    }

    // Un departamento que ya no está en la lista se manda igual y su línea queda sin nombre.
    void departamentoPerdidoYLineas() {
        ParametrosReporte p = parametrosMarzo();
        p.idDepartamento = 99;
        p.agrupar = u"dia"_s;
        // The period and the grouping by day are set too, but the general inventory takes neither,
        // so they must not leak into its query.
        QCOMPARE(consultaTexto(T::inventarioGeneral, p), u"idDepartamento=99&filtro=todos&orden=nombre"_s);
        QCOMPARE(filtrosTextoReporte(T::ventasPeriodo, p),
                 (QStringList{u"Del 01/03/2025 al 31/03/2025"_s, u"Departamento: "_s, u"Agrupado por día"_s}));
        QCOMPARE(filtrosTextoReporte(T::ingresos, parametrosMarzo()),
                 (QStringList{u"Del 01/03/2025 al 31/03/2025"_s, u"Proveedor: Todos"_s}));
    }

    // An empty result means that the period is valid; otherwise the message comes back. The limit
    // is 366 days between calendar dates. From noon on 1 January 2024 to midnight on 2 January
    // 2025 only 366 and a half days elapse, yet the dates are 367 apart and the period is refused,
    // so hours must not enter the count.
    void periodo() {
        ParametrosReporte p = parametrosMarzo();
        p.desde = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
        p.hasta = QDateTime(QDate(2024, 12, 31), QTime(8, 0)); // 365 días
        QVERIFY(!validarPeriodoReporte(T::ventasPeriodo, p));
        p.hasta = QDateTime(QDate(2025, 1, 1), QTime(8, 0)); // 366
        QVERIFY(!validarPeriodoReporte(T::ventasPeriodo, p));
        p.hasta = QDateTime(QDate(2025, 1, 2), QTime(0, 0)); // 367
        QCOMPARE(validarPeriodoReporte(T::ventasPeriodo, p), std::optional(u"El periodo máximo es de un año."_s));
        // The same 367 days pass here because the low stock report has no period to validate.
        QVERIFY(!validarPeriodoReporte(T::bajoStock, p));
        p.hasta = QDateTime(QDate(2023, 1, 1), QTime(0, 0));
        QCOMPARE(validarPeriodoReporte(T::rotacion, p), std::optional(u"La fecha final es antes que la inicial."_s));
    }

    // Sin "verCostos" no hay columnas, entradas ni totales de costo, y sin "filas" las cuentas son 0.
    void sinCostosNiFilas() {
        const ParametrosReporte p = parametrosMarzo();
        // The text "true" is not the boolean true, so costs stay hidden even though the reply
        // carries valorCosto. There is no "filas" either, so the article count can only come from
        // the totals.
        const Json vacia = respuesta(R"({"verCostos":"true","totales":{"articulos":128.9,"unidades":5,"valorCosto":9}})");
        const ReporteTabular inv = construirReporteTabular(T::inventarioGeneral, p, vacia, ahoraPrueba);
        QVERIFY(!inv.compacto);
        QVERIFY(!clavesColumnas(inv.tablas.at(0)).contains(u"Costo"_s));
        QVERIFY(!inv.tablas.at(0).totales->contains(u"valorCosto"_s));
        // The count is cut, not rounded: 128.9 gives 128.
        QCOMPARE(inv.tablas.at(0).totales->value(u"nombreArticulo"_s).toString(), u"128 artículos"_s);
        QCOMPARE(inv.nombreArchivo, u"inventario_general_20250306"_s);
        QCOMPARE(inv.totalFilas(), 0);
        const ReporteTabular val = construirReporteTabular(T::existenciasValorizadas, p, Json::object(), ahoraPrueba);
        QCOMPARE(val.tablas.size(), 2);
        // With an empty reply a plain count still shows as 0, while the cost entry is missing
        // altogether, so nobody reads a hidden cost as a cost of zero.
        QCOMPARE(resumenDe(val, u"Artículos con stock"_s), u"0"_s);
        QCOMPARE(resumenDe(val, u"Valor a costo"_s), u"<sin entrada>"_s);
        const ReporteTabular conCosto = construirReporteTabular(
            T::inventarioGeneral, p, respuesta(R"({"verCostos":true})"), ahoraPrueba);
        // A real boolean brings the cost columns in, ten columns in all, and the wider table
        // switches to the compact layout.
        QVERIFY(conCosto.compacto);
        QCOMPARE(conCosto.tablas.at(0).columnas.size(), 10);
    }

    // Covers the values the builder works out by itself instead of copying them from the reply.
    void derivados() {
        const ParametrosReporte p = parametrosMarzo();
        const ReporteTabular sin = construirReporteTabular(
            T::sinExistencia, p, respuesta(R"({"filas":[{"stock":0},{"stock":-2},{"stock":"0"}]})"), ahoraPrueba);
        // Stock is compared as a number, so the text "0" counts beside the plain 0 and gives two,
        // while -2 is the single negative. Only that negative row is highlighted.
        QCOMPARE(resumenDe(sin, u"En cero"_s), u"2"_s);
        QCOMPARE(resumenDe(sin, u"Negativos"_s), u"1"_s);
        QCOMPARE(filaResaltadaReporte(sin.tablas.at(0).filas.at(1)), true);
        QCOMPARE(filaResaltadaReporte(sin.tablas.at(0).filas.at(0)), false);

        const ReporteTabular bajo = construirReporteTabular(
            T::bajoStock, p, respuesta(R"({"verCostos":true,"filas":[{"faltante":4,"precioCompra":"12.5"}]})"), ahoraPrueba);
        // The cost of restocking is the shortage times the purchase price, 4 × 12.5 = 50. The
        // price arrives as text and must still be multiplied, and the format drops empty decimals.
        QCOMPARE(formatearCeldaReporte(bajo.tablas.at(0).filas.at(0).value(u"costoReposicion"_s), FormatoColumna::moneda),
                 u"$50"_s);

        const ReporteTabular mas = construirReporteTabular(
            T::masVendidos, p,
            respuesta(R"({"filas":[{"cantidad":3,"importe":10},{"cantidad":2,"importe":5.5}],"totales":{"cantidad":999}})"),
            ahoraPrueba);
        // Totals are added up from the rows, 3 + 2 = 5 and 10 + 5.5 = 15.5. The 999 sent in the
        // reply is there to show that it is not used.
        QCOMPARE(mas.tablas.at(0).totales->value(u"cantidad"_s).toDouble(), 5.0);
        QCOMPARE(mas.tablas.at(0).totales->value(u"importe"_s).toDouble(), 15.5);
        QCOMPARE(mas.subtitulo, u"TOP 50"_s);

        // A copy, so that grouping by day does not reach the utilidad report below, whose file
        // name expects articulo.
        ParametrosReporte dia = p;
        dia.agrupar = u"dia"_s;
        const ReporteTabular ventas = construirReporteTabular(
            T::ventasPeriodo, dia, respuesta(R"({"filas":[{"nombre":"2025-03-07"},{"nombre":"ayer"}]})"), ahoraPrueba);
        // When grouping by day the name is read as an ISO date and rewritten as day/month/year.
        // Text that is no date, such as "ayer", leaves the cell empty instead of passing through.
        QCOMPARE(ventas.tablas.at(0).filas.at(0).value(u"nombre"_s).toString(), u"07/03/2025"_s);
        QCOMPARE(ventas.tablas.at(0).filas.at(1).value(u"nombre"_s).toString(), QString());
        QCOMPARE(clavesColumnas(ventas.tablas.at(0)), (QStringList{u"Día"_s, u"Docs"_s, u"Cantidad"_s, u"Importe"_s}));
        QCOMPARE(ventas.subtitulo, u"POR DÍA"_s);

        const ReporteTabular util = construirReporteTabular(
            T::utilidad, p,
            respuesta(R"({"verCostos":true,"filas":[{"nombre":"a","utilidad":1},{"nombre":"b","utilidad":9},{"nombre":"c","utilidad":1}],"totales":{"margen":23.44}})"),
            ahoraPrueba);
        QCOMPARE(util.nombreArchivo, u"utilidad_articulo_20250301_20250331"_s);
        QStringList orden;
        for (const FilaReporte& f : util.tablas.at(0).filas)
            orden << f.value(u"nombre"_s).toString();
        // Rows are sorted by profit from high to low. "a" and "c" tie at 1 and keep the order of
        // the reply, so the sort has to be stable.
        QCOMPARE(orden, (QStringList{u"b"_s, u"a"_s, u"c"_s}));
        QCOMPARE(resumenDe(util, u"Margen"_s), u"23.4%"_s);
        QVERIFY(util.compacto);
    }

    // With detail on, each document is followed by its lines in the same table: document 123, its
    // two lines, then document 124, four rows in all.
    void ingresosConDetalle() {
        ParametrosReporte p = parametrosMarzo();
        p.detalle = true;
        const ReporteTabular r = construirReporteTabular(
            T::ingresos, p,
            respuesta(R"({"filas":[{"idIngresoMercancia":123,"folioProveedor":"","referencia":"F-4567","fechaIngreso":"2025-03-02",
                "nombreProveedor":"Acme","lineas":[{"sku":"A1","nombre":"Tornillo","cantidad":5,"costoTotal":10},{"sku":"B2","nombre":"Tuerca","cantidad":1}]},
                {"idIngresoMercancia":124}]})"),
            ahoraPrueba);
        const auto& filas = r.tablas.at(0).filas;
        QCOMPARE(filas.size(), 4);
        // The supplier folio is empty, so the reference takes its place after the number. Document
        // 124 has neither and shows the number alone.
        QCOMPARE(filas.at(0).value(u"documento"_s).toString(), u"#123 F-4567"_s);
        QVERIFY(filaResaltadaReporte(filas.at(0)));
        QCOMPARE(filas.at(1).value(u"nombreProveedor"_s).toString(), u"   A1 Tornillo"_s);
        // A line leaves these keys out instead of storing blanks, so document and date appear just
        // once, on the highlighted row that heads its lines.
        QVERIFY(!filas.at(1).contains(u"documento"_s));
        QVERIFY(!filas.at(1).contains(u"fechaIngreso"_s));
        QVERIFY(!filaResaltadaReporte(filas.at(1)));
        QCOMPARE(filas.at(3).value(u"documento"_s).toString(), u"#124"_s);
        QCOMPARE(r.tablas.at(0).columnas.at(2).titulo, u"Proveedor / artículo"_s);
    }

    void hojaRotacionHistorial() {
        const ParametrosReporte p = parametrosMarzo();
        const ReporteTabular hoja = construirReporteTabular(T::hojaConteo, p, Json::object(), ahoraPrueba);
        QCOMPARE(clavesColumnas(hoja.tablas.at(0)),
                 (QStringList{u"Ubic."_s, u"SKU"_s, u"Artículo"_s, u"Contado"_s, u"Dif."_s, u"Notas"_s}));
        QCOMPARE(hoja.subtitulo, u"TODO EL ALMACÉN"_s);
        // The signature line travels as the last of the filters, so code that adds filters to this
        // report must keep it at the end.
        QCOMPARE(hoja.filtros.last(), u"Contó: ______________________   Revisó: ______________________"_s);
        ParametrosReporte conStock = p;
        conStock.conteoCiego = false;
        conStock.idDepartamento = 2;
        conStock.nombreDepartamento = u"Tornillería"_s;
        const ReporteTabular hoja2 = construirReporteTabular(T::hojaConteo, conStock, Json::object(), ahoraPrueba);
        // With the blind count off, "Stock" takes index 3, where the blind sheet has "Contado".
        QCOMPARE(hoja2.tablas.at(0).columnas.at(3).titulo, u"Stock"_s);
        QCOMPARE(hoja2.subtitulo, u"TORNILLERÍA"_s);

        const ReporteTabular rot = construirReporteTabular(
            T::rotacion, p, respuesta(R"({"dias":31,"totales":{"rotacion":3.254}})"), ahoraPrueba);
        QVERIFY(rot.compacto);
        QCOMPARE(resumenDe(rot, u"Rotación"_s), u"3.25 veces"_s);
        // The reply has no days of inventory, and that reads as "Sin ventas" rather than as 0
        // days. When the value is there it is cut: 12.8 gives 12.
        QCOMPARE(resumenDe(rot, u"Días de inventario"_s), u"Sin ventas"_s);
        QCOMPARE(resumenDe(rot, u"Días del periodo"_s), u"31"_s);
        const ReporteTabular rot2 = construirReporteTabular(
            T::rotacion, p, respuesta(R"({"totales":{"diasInventario":12.8}})"), ahoraPrueba);
        QCOMPARE(resumenDe(rot2, u"Días de inventario"_s), u"12 días"_s);

        const ReporteTabular af = construirReporteTabular(T::existenciasAFecha, p, Json::object(), ahoraPrueba);
        // Name and subtitle follow the cut date of the parameters, 5 March, not the 6 March of
        // ahoraPrueba.
        QCOMPARE(af.nombreArchivo, u"inventario_al_20250305"_s);
        QCOMPARE(af.subtitulo, u"AL 05/03/2025"_s);

        const ReporteTabular hist = construirReporteTabular(
            T::historialPrecios, p, respuesta(R"({"filas":[{"tipo":"COSTO"},{"tipo":"costo"},{}]})"), ahoraPrueba);
        QCOMPARE(hist.subtitulo, u"PRECIOS"_s);
        // The type is compared with exact case: "COSTO" is a cost, while "costo" falls to the sale
        // price.
        QCOMPARE(hist.tablas.at(0).filas.at(0).value(u"tipoTexto"_s).toString(), u"Costo"_s);
        QCOMPARE(hist.tablas.at(0).filas.at(1).value(u"tipoTexto"_s).toString(), u"Precio venta"_s);
    }
};

// QTest runs init() and cleanup() around each slot, so every test has its own backend and registry
// contents. The mounting base supplies backend_, servicio() and buscar().
class PruebaPantallaReportesAlmacen : public QObject, protected pruebas::MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() {
        // The controller leaves first, while the backend and services it works with are still
        // mounted.
        Registro::instancia().quitar<ReportesAlmacenController>(QString(), true);
        desmontarBackend();
    }

    // Sin derechos de costo: once chips, y "reporte=utilidad" se ignora. Los cambios de tipo
    // cuidan la agrupación y borran "Último"; un periodo al revés no pide nada.
    void pantallaSinCostos() {
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(u"tok"_s);
        AppCapacidades::Datos d;
        d.rol = u"ALMACEN"_s;
        d.permisos = {u"mod.almacen"_s};
        r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
        servicio<ApiAlmacenService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiProveedorService>();
        backend_->responder("GET", u"/departamentos"_s, 200, Json::array());
        // The provider list fails on purpose: the screen has to open and produce reports without
        // it.
        backend_->responder("GET", u"/proveedores"_s, 500, Json::object());
        QMainWindow ventana;
        ventana.resize(900, 700);
        auto* pila = new QStackedWidget;
        ventana.setCentralWidget(pila);
        ventana.show();
        // Declared after the window, so it is destroyed before it, while the stack it navigates,
        // owned by the window, still exists.
        Navegador nav(*pila, AppPages::paginas());
        QVERIFY(nav.irA(u"/almacen/reportes?reporte=utilidad"_s));
        QTRY_VERIFY(qobject_cast<ReportesAlmacenPantalla*>(nav.pantallaActual()));
        QWidget* pantalla = nav.pantallaActual();
        int chips = 0;
        for (auto* b : pantalla->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"chipReporte_"_s)) ++chips;
        QCOMPARE(chips, 11);
        auto& c = buscar<ReportesAlmacenController>();
        QCOMPARE(c.tipo.value(), T::inventarioGeneral);

        c.elegirTipo(T::ventasPeriodo);
        // Grouping by day does not fit utilidad, so changing type puts articulo back, and
        // returning to sales does not revive the old choice.
        c.agrupar = u"dia"_s;
        c.elegirTipo(T::utilidad);
        QCOMPARE(c.agrupar.value(), u"articulo"_s);
        c.elegirTipo(T::ventasPeriodo);
        QCOMPARE(c.agrupar.value(), u"articulo"_s);

        // Set by hand to test the label without a request. The current type is sales, so the text
        // proves that the label names the finished report, not the chosen type.
        c.ultimo = construirReporteTabular(T::bajoStock, c.parametros(), Json::object(), ahoraPrueba);
        auto* ultimo = pantalla->findChild<QLabel*>(u"ultimoReporte"_s);
        QVERIFY(ultimo);
        QTRY_VERIFY(ultimo->isVisible());
        QCOMPARE(ultimo->text(), u"Último: existencias bajo stock · 0 renglones"_s);
        pantalla->findChild<QPushButton*>(u"chipReporte_ingresos"_s)->click();
        QTRY_VERIFY(!ultimo->isVisible());
        QVERIFY(!c.ultimo.value());
        QVERIFY(pantalla->findChild<QWidget*>(u"detalleReporte"_s));

        // Drops what opening the screen requested, so the count of 0 below speaks only of this
        // click.
        backend_->olvidarPeticiones();
        c.desde = c.hasta.value().addDays(1);
        pantalla->findChild<QPushButton*>(u"botonCsvReporte"_s)->click();
        QTRY_COMPARE(pruebas::mensajeDelAviso(), u"La fecha final es antes que la inicial."_s);
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!c.generando.value());

        // Dos toques seguidos de "Excel (CSV)": una petición, un archivo, y el último nombrado.
        c.desde = c.hasta.value().addDays(-3);
        // The delay of 150 ms keeps the first request in flight while the second touch arrives.
        backend_->responder("GET", u"/almacen/reportes/ingresos"_s,
                            RespuestaFalsa::json(200, Json{{"filas", Json::array({Json{{"idIngresoMercancia", 5}}})}})
                                .conRetraso(150));
        auto* csv = pantalla->findChild<QPushButton*>(u"botonCsvReporte"_s);
        csv->click();
        QTRY_VERIFY(!csv->isEnabled());
        QVERIFY(!ultimo->isVisible() || !c.ultimo.value());
        // The button is already disabled and would swallow a click, so the second touch goes
        // straight to the controller to test its own guard.
        c.generar(SalidaReporte::csv);
        QTRY_VERIFY_WITH_TIMEOUT(!c.generando.value(), 5000);
        QCOMPARE(backend_->cuantas(u"GET"_s, u"/almacen/reportes/ingresos"_s), 1);
        QCOMPARE(pruebas::tituloDelAviso(), u"Excel (CSV)"_s);
        QTRY_VERIFY(csv->isEnabled());
        QTRY_COMPARE(ultimo->text(), u"Último: ingresos de mercancía · 1 renglones"_s);

        // Un periodo de 367 días se rechaza en la pantalla sin pedir nada; 366 sí se pide.
        pantalla->findChild<QPushButton*>(u"chipReporte_ventas"_s)->click();
        QTRY_VERIFY(!ultimo->isVisible());
        backend_->olvidarPeticiones();
        backend_->responder("GET", u"/almacen/reportes/ventas"_s, 200, Json{{"filas", Json::array()}});
        // From 1 March 2024 to 1 March 2025 there are 365 days, as the leap day falls before the
        // start. The 3rd therefore makes 367 and the 2nd makes 366, the last length accepted.
        c.desde = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        c.hasta = QDateTime(QDate(2025, 3, 3), QTime(12, 0));
        csv->click();
        QTRY_COMPARE(pruebas::mensajeDelAviso(), u"El periodo máximo es de un año."_s);
        QCOMPARE(backend_->cuantas(), 0);
        c.hasta = QDateTime(QDate(2025, 3, 2), QTime(12, 0));
        csv->click();
        QTRY_COMPARE(backend_->cuantas(u"GET"_s, u"/almacen/reportes/ventas"_s), 1);
        // Lets the report finish before cleanup() removes the controller.
        QTRY_VERIFY(!c.generando.value());
    }

    // La hoja de conteo sale a ciegas por omisión: sin la columna "Stock" y sin mandar el
    // interruptor al servidor. Al apagarlo, la columna vuelve.
    void hojaConteoACiegas() {
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(u"tok"_s);
        AppCapacidades::Datos d;
        d.rol = u"ALMACEN"_s;
        d.permisos = {u"mod.almacen"_s};
        r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
        servicio<ApiAlmacenService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiProveedorService>();
        backend_->responder("GET", u"/departamentos"_s, 200, Json::array());
        backend_->responder("GET", u"/proveedores"_s, 200, Json::array());
        // The reply carries the stock even for a blind sheet: hiding it is done on this side, by
        // leaving the column out.
        backend_->responder("GET", u"/almacen/reportes/existencias"_s, 200,
                            Json{{"filas", Json::array({Json{{"sku", "A1"}, {"stock", 4}}})}});
        QMainWindow ventana;
        ventana.resize(900, 700);
        auto* pila = new QStackedWidget;
        ventana.setCentralWidget(pila);
        ventana.show();
        Navegador nav(*pila, AppPages::paginas());
        QVERIFY(nav.irA(u"/almacen/reportes?reporte=hoja_conteo"_s));
        QTRY_VERIFY(qobject_cast<ReportesAlmacenPantalla*>(nav.pantallaActual()));
        QWidget* pantalla = nav.pantallaActual();
        auto& c = buscar<ReportesAlmacenController>();
        QCOMPARE(c.tipo.value(), T::hojaConteo);
        QCheckBox* ciego = nullptr;
        // The assignment inside the condition runs again on each try, so the pointer ends up on
        // the checkbox once it has been built.
        QTRY_VERIFY((ciego = pantalla->findChild<QCheckBox*>(u"conteoCiegoReporte"_s)));
        QVERIFY(ciego->isChecked());
        auto* csv = pantalla->findChild<QPushButton*>(u"botonCsvReporte"_s);

        // Generates once through the button and returns the column titles. It waits for one
        // request more than before, then for the end of the work, because the report of an earlier
        // run may still be in "ultimo" and would pass for the new one.
        const auto generarYColumnas = [&] {
            const int antes = backend_->cuantas(u"GET"_s, u"/almacen/reportes/existencias"_s);
            // El botón se vuelve a habilitar en el repintado de la vuelta siguiente a la que
            // terminó la anterior; pulsado antes, no hace nada.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(csv->isEnabled(), 15000); }();
            csv->click();
            // Con la máquina cargada la hoja tarda: se le dan 15 s.
            [&] {
                // On failure the QTRY macros leave with a bare return, which does not fit a lambda
                // that returns a list, so each wait sits in a void lambda of its own.
                QTRY_COMPARE_WITH_TIMEOUT(backend_->cuantas(u"GET"_s, u"/almacen/reportes/existencias"_s), antes + 1,
                                          15000);
            }();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!c.generando.value() && c.ultimo.value(), 15000); }();
            // A failed wait leaves only its inner lambda, so this line can be reached without a
            // report; the empty list avoids reading an empty optional.
            return c.ultimo.value() ? clavesColumnas(c.ultimo.value()->tablas.at(0)) : QStringList{};
        };
        const QStringList aCiegas = generarYColumnas();
        QVERIFY2(!aCiegas.contains(u"Stock"_s), qPrintable(aCiegas.join(u',')));
        QCOMPARE(aCiegas.size(), 6);
        for (const PeticionRecibida& pet : backend_->peticiones())
            QVERIFY(!pet.tieneParametro(u"conteoCiego"_s));

        // La tarjeta de filtros se rehace con cada cambio: el interruptor se busca de nuevo.
        ciego = pantalla->findChild<QCheckBox*>(u"conteoCiegoReporte"_s);
        QVERIFY(ciego);
        ciego->click();
        QTRY_VERIFY(!c.conteoCiego.value());
        QVERIFY(generarYColumnas().contains(u"Stock"_s));
        // Nothing was forgotten in between, so this covers the requests of both sheets: the switch
        // stays local when it is off as well.
        for (const PeticionRecibida& pet : backend_->peticiones())
            QVERIFY(!pet.tieneParametro(u"conteoCiego"_s));
    }
};

// The classes with Q_OBJECT live in this .cpp, so the generated .moc has to be included after
// them; without it their meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaPantallaReportesAlmacen)
NUVRA_PRUEBA(PruebaReportesAlmacen)
#include "prueba_reportes_almacen.moc"
