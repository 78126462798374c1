// La entrada rápida de existencias con un artículo de muestra, sin servidor.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "services/capacidades_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Writes the article, the rights and the lists by hand and gives them to the page's own controller
// through mostrarDatosCargados. The article goes in twice, to the constructor and inside datos, so
// both must be the same one.
QWidget* pantallaIngresoRapido() {
    ArticuloListaItem a;
    a.idArticulo = 7;
    a.nombre = QStringLiteral(u"Cámara domo 4MP exterior");
    a.sku = QStringLiteral("CAM-DOMO-4MP");
    a.codigoBarras = QStringLiteral("7501234567890");
    a.claveProdServ = QStringLiteral("46171610");
    a.precioVenta = 1290;
    a.precioCompra = 860;
    a.stock = 6;
    a.stockMinimo = 2;
    a.ubicacion = QStringLiteral("A-3-2");
    // Matches the id of the department added to datos below; with another number the article would
    // point to a department missing from the list.
    a.idDepartamento = 3;
    // Un administrador ve todos los campos.
    auto& r = Registro::instancia();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Set before the page is constructed, so the fields are decided with these rights.
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    auto* p = new IngresoStockRapidoPantalla(a);
    IngresoStockRapidoDatosDialogo datos;
    datos.articulo = a;
    datos.proveedores = {{4, QStringLiteral("Distribuidora del Norte")}};
    Departamento d;
    d.idDepartamento = 3;
    d.nombreDepartamento = QStringLiteral("SEGURIDAD");
    datos.departamentos = {d};
    p->controlador().mostrarDatosCargados(datos);
    return p;
}

} // namespace

NUVRA_CAPTURA(articulosIngresoRapido,
              {"articulos-ingreso-rapido", [] { return pantallaIngresoRapido(); }, {}, 1400})
