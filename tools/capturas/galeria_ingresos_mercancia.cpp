// El ingreso de mercancía con datos de muestra: la captura con líneas, avisos SAT y una
// precarga ligada; el diálogo de claves SAT; el historial; un detalle con documentos; y la
// revisión de un documento leído con duplicado, advertencias y líneas de los tres colores.
// Nada se carga del servidor.

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/dialogo_tarjeta.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/proveedores/ingresos_mercancia/captura_sat_articulo_dialog.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_pantalla.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_pantalla.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_revision_pantalla.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Los derechos de administrador mientras vive la página.
void derechosIngresoMientrasViva(QWidget* pagina) {
    // Replaces the registered capabilities instead of changing them, and removes them when pagina
    // is destroyed, so administrator rights do not leak into later captures. The previous service
    // is not put back.
    auto& r = Registro::instancia();
    r.quitar<CapacidadesService>(QString(), true);
    r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    QObject::connect(pagina, &QObject::destroyed,
                     [] { Registro::instancia().quitar<CapacidadesService>(QString(), true); });
}

// Builds a page with the rights already in place. The page does not exist yet when they are
// needed, so a helper widget is tied to them first and becomes a child of the page afterwards;
// destroying the page destroys the helper, and that removes the rights.
template <class F> QWidget* conDerechosIngreso(F construir) {
    auto* dueno = new QWidget;
    derechosIngresoMientrasViva(dueno);
    QWidget* p = construir();
    // From here on the page owns the helper. Without a parent it would never be deleted and the
    // rights would stay registered.
    dueno->setParent(p);
    // An explicit hide keeps the helper from being shown along with its parent, where it would
    // cover a corner of the page.
    dueno->hide();
    return p;
}

// The sale price is derived from the cost with a factor of 1.6: a cost of 2450 gives 3920.
ArticuloListaItem articuloIngresoMuestra(qint64 id, const QString& nombre, const QString& sku, double compra,
                                         const QString& prodServ) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.precioCompra = compra;
    a.precioVenta = compra * 1.6;
    a.claveProdServ = prodServ;
    return a;
}

// Prepares the controller before the page: it is created without initial loading, then gets
// supplier and articles, and the lines are added through the same methods the page has for it, so
// they pass through the controller's own logic rather than being written by hand.
QWidget* capturaIngresoGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    buscar<AppSettingsService>().etiquetasAlGuardarIngreso = true;
    r.quitar<IngresoMercanciaController>(QString(), true);
    IngresoMercanciaController::Opciones o;
    // Without this the controller would load on starting, and the capture uses sample data alone.
    o.cargarAlIniciar = false;
    o.argumentos = QVariant();
    auto& c = r.poner(std::make_unique<IngresoMercanciaController>(o));
    Proveedor p;
    p.idProveedor = 4;
    p.nombreProveedor = QStringLiteral("Distribuidora de Redes del Norte");
    c.proveedores = QList<Proveedor>{p};
    c.cambiarProveedor(p);
    c.aCredito = true;
    // Three cases of SAT key: a complete one of eight digits, one cut to four, and none. They give
    // the lines different notices.
    c.articulos = QList<ArticuloListaItem>{
        articuloIngresoMuestra(1, QStringLiteral("Cable UTP categoría 6, caja de 305 m"), QStringLiteral("UTP-C6/305"),
                               2450, QStringLiteral("26121600")),
        articuloIngresoMuestra(2, QStringLiteral("Conector RJ45 blindado"), QStringLiteral("RJ45-B"), 3.75,
                               QStringLiteral("2612")),
        articuloIngresoMuestra(3, QStringLiteral("Canaleta adhesiva 20 mm"), QStringLiteral("CAN-20"), 38,
                               QString())};
    // Keys read from the document for article 2, the one whose own key is incomplete, so that line
    // has a value to propose.
    c.satDocumento = QHash<qint64, ClavesSatDocumento>{
        {2, ClavesSatDocumento{QStringLiteral("26121609"), QStringLiteral("H87")}}};
    c.campoReferencia.ponerTexto(QStringLiteral("F-12"));
    c.precargaAplicada = PrecargaAplicada{QStringLiteral("A-77"), QStringLiteral("UUID"), {31, 32}, {}};
    // Pairs of article id and quantity. At the costs above they come to 2 x 2450 = 4900, 800 x
    // 3.75 = 3000 and 12 x 38 = 456.
    const QList<std::pair<qint64, int>> lineas{{1, 2}, {2, 800}, {3, 12}};
    for (const auto& [id, cantidad] : lineas) {
        // The article found is dereferenced without a check, so each id in the pairs must exist in
        // c.articulos. agregarLinea takes no arguments: it works from the article and quantity set
        // just before, so the three calls keep this order.
        c.elegirArticuloDesdeBusqueda(*c.articuloPorId(id));
        c.campoCantidad.ponerTexto(QString::number(cantidad));
        c.agregarLinea();
    }
    // The positions rely on the loop having added three lines. The change goes by the line's
    // clave, not by its position.
    c.cambiarEtiquetaLinea(c.lineas.value()[2].clave, false);
    c.notaCtrlLinea(c.lineas.value()[0]).ponerTexto(QStringLiteral("2 CJA x 1"));
    c.campoBuscador.ponerTexto(QStringLiteral("cable"));
    return new IngresoMercanciaPantalla;
}

// Created without a parent and changed to a plain widget, so the dialog serves as the page itself
// instead of opening as a window. The first two initial keys equal the ones proposed by the
// document.
QWidget* dialogoSatIngresoGaleria() {
    ClavesSatCapturadas iniciales{QStringLiteral("26121609"), QStringLiteral("H87"), QStringLiteral("02")};
    DialogoTarjeta* d = CapturaSatArticuloDialog::crear(nullptr, QStringLiteral("26121609"), QStringLiteral("H87"),
                                                        iniciales, QStringLiteral("Conector RJ45 blindado"));
    d->setWindowFlags(Qt::Widget);
    return d;
}

void prepararIngresosGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiIngresoMercanciaService>()) r.crear<ApiIngresoMercanciaService>();
}

// The service is registered first, then a new controller, and the rows are written straight into
// it before the page is made.
QWidget* historialIngresosGaleria() {
    prepararIngresosGaleria();
    auto& r = Registro::instancia();
    r.quitar<HistorialIngresosMercanciaController>(QString(), true);
    auto& c = r.poner(std::make_unique<HistorialIngresosMercanciaController>(
        HistorialIngresosMercanciaController::Opciones{false}));
    QList<IngresoMercanciaResumenItem> filas;
    const char* proveedores[] = {"Distribuidora de Redes del Norte", "Ferretería López", "Papelería y Consumibles del Centro"};
    // Each row steps back one id and one day, from 120 on March 6 to 115 on March 1; a seventh row
    // would ask for day 0, which is not a valid date. Suppliers repeat every three rows, and odd
    // rows have no reference, so both forms are seen: F-900, none, F-902.
    for (int i = 0; i < 6; ++i) {
        IngresoMercanciaResumenItem f;
        f.idIngresoMercancia = 120 - i;
        f.nombreProveedor = QString::fromUtf8(proveedores[i % 3]);
        f.referencia = i % 2 ? QString() : QStringLiteral("F-%1").arg(900 + i);
        f.fechaIngreso = QDateTime(QDate(2026, 3, 6 - i), QTime(10, 0));
        f.totalPiezas = 12 * (i + 1);
        f.totalCosto = 18450.5 * (i + 1);
        filas << f;
    }
    c.ingresos = filas;
    return new HistorialIngresosMercanciaPantalla;
}

// The id given as argument, 118, is the same as in the JSON. With loading turned off, the detail
// assigned here is what the page shows.
QWidget* detalleIngresoGaleria() {
    prepararIngresosGaleria();
    auto& r = Registro::instancia();
    r.quitar<DetalleIngresoMercanciaController>(QString(), true);
    DetalleIngresoMercanciaController::Opciones o;
    o.cargarAlIniciar = false;
    o.argumentos = QVariant(qint64(118));
    auto& c = r.poner(std::make_unique<DetalleIngresoMercanciaController>(o));
    // The parse result is dereferenced directly, so the text must remain valid JSON. It is also a
    // raw literal, which ends at the first closing parenthesis followed by a quote; no sample text
    // may contain that pair. The second document has no name and no address, to show that case
    // beside a complete one.
    c.detalle = IngresoMercanciaDetalle::fromJson(*json::parsear(QByteArray(R"({
      "idIngresoMercancia":118,"nombreProveedor":"Distribuidora de Redes del Norte","referencia":"F-12",
      "observaciones":"Llegó una caja golpeada","fechaIngreso":"2026-03-06T02:00:00Z","totalPiezas":814,
      "totalCosto":13875.5,"folioProveedor":"A-77","uuidCfdi":"6F2A1C3E-9B7D-4E21-A5C8-0D14F3B2E9A7",
      "aCredito":true,"montoCredito":13875.5,
      "documentos":[{"idRecurso":31,"nombre":"factura-A-77.xml","mimeType":"text/xml","accessUrl":"https://docs.ejemplo.mx/31"},
                    {"idRecurso":32,"nombre":"","mimeType":"application/pdf","accessUrl":""}],
      "lineas":[{"idArticulo":1,"titulo":"Cable UTP categoría 6, caja de 305 m","sku":"UTP-C6/305","cantidad":2,
                 "costoCompraUnitario":2450,"costoCompraTotal":4900,"stockAntes":3,"stockDespues":5,"notaLinea":"2 CJA x 1"},
                {"idArticulo":2,"titulo":"Conector RJ45 blindado","sku":"RJ45-B","cantidad":800,
                 "costoCompraUnitario":3.75,"costoCompraTotal":3000,"stockAntes":1250.5,"stockDespues":1010}]})")));
    return new DetalleIngresoMercanciaPantalla;
}

QWidget* revisionPrecargaGaleria() {
    auto& r = Registro::instancia();
    r.quitar<PrecargaRevisionController>(QString(), true);
    // The three lines cover the three levels: high confidence with a suggested article, medium
    // with a suggestion and another candidate, and one with neither confidence nor suggestion. The
    // duplicate is by folio, against entry 97.
    const ResultadoPrecargaCompra lectura = ResultadoPrecargaCompra::fromJson(*json::parsear(QByteArray(R"({
      "motor":"cfdi_xml","nombreMotor":"XML del SAT","idsRecursoDocumento":[31,32,33],
      "advertencias":["El XML trae 2 conceptos sin clave de unidad"],
      "duplicado":{"porFolio":{"idIngresoMercancia":97,"fechaIngreso":"2026-02-20"}},
      "documento":{"proveedorTexto":"Tornillos y Anclajes del Bajío","rfcEmisor":"TAB010203AB1","folio":"A-77",
                   "fecha":"2026-03-04","preciosIncluyenIva":true,"total":5000},
      "lineas":[{"codigo":"TOR-12","descripcion":"Tornillo cabeza hexagonal 1/4 caja","unidad":"CJA","cantidad":3,
                 "costoUnitario":116,"factorConversion":12,"confianza":"alta",
                 "articuloSugerido":{"idArticulo":1,"nombreArticulo":"Tornillo hexagonal 1/4","sku":"TH-14"}},
                {"codigo":"RON-1","descripcion":"Rondana plana","cantidad":100,"costoUnitario":0.85,"confianza":"media",
                 "articuloSugerido":{"idArticulo":2,"nombreArticulo":"Rondana plana 1/4","sku":"RP-14"},
                 "candidatos":[{"idArticulo":5,"nombreArticulo":"Rondana de presión 1/4"}]},
                {"codigo":"","descripcion":"Cable de acero por metro","unidad":"M","cantidad":2.5,"costoUnitario":18}]})")));
    // args is completed before the controller is constructed, since the controller receives it
    // there. The supplier added is not the one named in the document, so the text read and the
    // list do not coincide.
    PrecargaRevisionArgs args{lectura, std::nullopt, {}, {}, true};
    Proveedor p;
    p.idProveedor = 4;
    p.nombreProveedor = QStringLiteral("Distribuidora de Redes del Norte");
    args.proveedores = {p};
    auto& c = r.poner(std::make_unique<PrecargaRevisionController>(args));
    // The same day as the document's date, March 4, at midnight local time.
    c.cambiarFecha(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
    return new PrecargaRevisionPantalla;
}

} // namespace

// The pages go through conDerechosIngreso, passed as a function so that it runs after the rights
// are set. The SAT dialog is built without them.
NUVRA_CAPTURA(ingresoCaptura, {"ingreso-mercancia-captura", [] { return conDerechosIngreso(capturaIngresoGaleria); }, {}, 2400})
NUVRA_CAPTURA(ingresoDialogoSat, {"ingreso-mercancia-dialogo-sat", [] { return dialogoSatIngresoGaleria(); }, {}, 700})
NUVRA_CAPTURA(ingresoHistorial, {"ingreso-mercancia-historial", [] { return conDerechosIngreso(historialIngresosGaleria); }, {}, 900})
NUVRA_CAPTURA(ingresoDetalle, {"ingreso-mercancia-detalle", [] { return conDerechosIngreso(detalleIngresoGaleria); }, {}, 1300})
// La rondana es la línea actual: su tarjeta va con botones y campos de verdad.
void lineaActualRevision(QMainWindow& ventana) {
    // Row 1 is the second line, as rows count from zero. If the view is not found, nothing
    // changes.
    if (auto* vista = ventana.findChild<VistaLineasRevision*>()) vista->setCurrentIndex(vista->model()->index(1, 0));
}

// The one capture here with a window step: the current row can be chosen only once the view exists
// inside the window.
NUVRA_CAPTURA(precargaRevision,
              {"precarga-compra-revision", [] { return conDerechosIngreso(revisionPrecargaGaleria); }, lineaActualRevision, 2000})
