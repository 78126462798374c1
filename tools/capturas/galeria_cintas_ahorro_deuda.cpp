// Las cintas de ahorro y de deuda con datos de muestra: en resumen y con un subgrupo
// elegido, una cinta vacía y la de un usuario que solo puede verla. Los controladores no
// cargan: la cinta es la de muestra.
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Draws the savings and debt tapes from JSON written here, which fromJson turns into CintaAhorro
// and CintaCxp. paginaAhorro and paginaDeuda follow the same path: register the services, create a
// controller that does not load, give it the tape and the chosen group, and build the screen on
// it. The controller then becomes a child of its screen. For the read-only captures a
// CapacidadesService is added to the Registro and removed when the page is destroyed, so that it
// does not reach other captures.
Json renglonMuestraCinta(qint64 id, double monto, const char* captura, const char* origen = "MANUAL",
                         const char* fuente = "CAJA") {
    // Only MANUAL rows are editable. The conversion to std::string makes the comparison look at
    // the text; two const char* would compare addresses. The concept starts empty and callers fill
    // it in where needed.
    Json r{{"idMovimiento", id},      {"monto", monto},
           {"textoCaptura", captura}, {"concepto", ""},
           {"origen", origen},        {"editable", std::string(origen) == "MANUAL"},
           {"fuente", fuente},        {"creadoEn", "2026-03-06T18:20:00Z"},
           {"nombreUsuario", "Lucía"}};
    return r;
}

CintaAhorro cintaAhorroMuestra(bool vacia) {
    Json grupos = Json::array();
    // With `vacia` the groups stay an empty array, not null, and the balance further down becomes
    // 0.
    if (!vacia) {
        // 1500 + 1500 - 350 = 2650, the total written for this group below. The totals are
        // literals, so a change in a row has to be carried over by hand.
        Json quincenas = Json::array({renglonMuestraCinta(1, 1500, "1500 quincena 1 mar"),
                                      renglonMuestraCinta(2, 1500, "1500 quincena 15 mar", "MANUAL", "BANCO"),
                                      renglonMuestraCinta(3, -350, "-350 gasolina", "MANUAL", "PERSONAL")});
        // Json::array keeps this an array although it has a single row, which is why deps[0] works
        // on the next lines.
        Json deps = Json::array({renglonMuestraCinta(4, 5000, "", "DEPOSITO", "BANCO")});
        // A deposit has an operation, a concept and a receipt that manual rows lack, so they are
        // added to the row after it is made.
        deps[0]["idOperacion"] = 41;
        deps[0]["concepto"] = "Aguinaldo";
        deps[0]["comprobante"] = {{"accessUrl", "https://archivos.example.com/c/41.jpg"},
                                  {"mimeType", "image/jpeg"}};
        grupos = Json::array(
            {Json{{"idGrupo", 1}, {"nombreGrupo", "Quincenas"}, {"total", 2650}, {"renglones", quincenas}},
             Json{{"idGrupo", 2},
                  {"nombreGrupo", "Depósitos"},
                  {"total", 5000},
                  {"sistema", true},
                  {"renglones", deps}}});
    }
    // The balance is the sum of both groups, 2650 + 5000 = 7650, and 7650 out of the goal of 85000
    // is the 9.0 in avanceMeta. Nothing here calculates them, so they must be kept in agreement.
    return CintaAhorro::fromJson(Json{{"idAhorro", 4},
                                      {"nombre", "Camioneta"},
                                      {"notas", "Enganche de la camioneta de reparto"},
                                      {"nombreDueno", "Lucía Pérez"},
                                      {"privada", !vacia},
                                      {"metaMonto", vacia ? 0 : 85000},
                                      {"avanceMeta", 9.0},
                                      {"metaFecha", "2027-06-30"},
                                      {"recordatorioFrecuencia", "QUINCENAL"},
                                      {"recordatorioDia", 15},
                                      {"recordatorioMonto", 1500},
                                      {"saldo", vacia ? 0 : 7650},
                                      {"grupos", grupos}});
}

CintaCxp cintaDeudaMuestra(bool vacia) {
    Json grupos = Json::array();
    if (!vacia) {
        // 3200 + 12 * 85.5 = 3200 + 1026 = 4226, the total of the group Obra Juárez.
        Json compras = Json::array({renglonMuestraCinta(1, 3200, "3200 varilla 3/8"),
                                    renglonMuestraCinta(2, 12 * 85.5, "12*85.50 cemento gris")});
        // A payment is negative because it lowers the debt, and its origin ABONO makes the row not
        // editable.
        Json pagos = Json::array({renglonMuestraCinta(3, -1500, "", "ABONO", "AHORRO")});
        pagos[0]["idPago"] = 9;
        pagos[0]["concepto"] = "Abono en efectivo";
        pagos[0]["comprobante"] = {{"accessUrl", "https://archivos.example.com/c/9.pdf"},
                                   {"mimeType", "application/pdf"}};
        // Covers an overdue group with rows, one close to its date with no rows, and the payments
        // group, which has no due date.
        grupos = Json::array(
            {Json{{"idCuentaCxp", 1},
                  {"nombreGrupo", "Obra Juárez"},
                  {"total", 4226},
                  {"fechaVencimiento", "2026-03-01"},
                  {"estadoVencimiento", "VENCIDA"},
                  {"renglones", compras}},
             Json{{"idCuentaCxp", 2},
                  {"nombreGrupo", "Renta"},
                  {"total", 0},
                  {"fechaVencimiento", "2026-12-20"},
                  {"estadoVencimiento", "PRONTO"},
                  {"renglones", Json::array()}},
             Json{{"idCuentaCxp", 3}, {"nombreGrupo", "Pagos"}, {"total", -1500}, {"renglones", pagos}}});
    }
    // The balance also counts the part without detail: 4226 + 0 - 1500 + 150 = 2876. The empty
    // tape sets both amounts to 0.
    return CintaCxp::fromJson(Json{{"tipo", "PROVEEDOR"},
                                   {"idTitular", 12},
                                   {"nombre", "Materiales del Bajío"},
                                   {"telefono", "477 123 4567"},
                                   {"notas", "Crédito a 30 días"},
                                   {"saldo", vacia ? 0 : 2876},
                                   {"saldoSinDetalle", vacia ? 0 : 150},
                                   {"grupos", grupos}});
}

// Called before a controller is created. A service already registered by another capture is kept,
// not replaced.
void registrarApisCinta() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAhorrosService>()) r.crear<ApiAhorrosService>();
    if (!r.registrado<ApiCuentasCxpService>()) r.crear<ApiCuentasCxpService>();
}

// Solo lectura mientras la página vive: al irse, el servicio de derechos vuelve a faltar.
void soloLecturaMientrasViva(QWidget* pagina) {
    auto& r = Registro::instancia();
    // If the service is already there it is left alone, and no removal is tied to this page, so
    // the function only ever takes away what it created.
    if (r.registrado<CapacidadesService>()) return;
    AppCapacidades::Datos d;
    d.rol = QStringLiteral("VENDEDOR");
    // Both modules are granted, so one set of permissions serves the savings page and the debt
    // page.
    d.permisos = {QStringLiteral("mod.ahorros"), QStringLiteral("mod.deudas")};
    r.crear<CapacidadesService>().capacidades = AppCapacidades(d);
    // `destroyed` is emitted while the page is being deleted. The lambda captures nothing and
    // looks up the Registro again, so it does not touch the page.
    QObject::connect(pagina, &QObject::destroyed,
                     [] { Registro::instancia().quitar<CapacidadesService>(QString(), true); });
}

// An empty `grupo` shows the summary; otherwise it has to be the exact nombreGrupo of a group in
// the sample, such as "Quincenas".
QWidget* paginaAhorro(bool vacia, std::optional<QString> grupo, bool soloLectura) {
    registrarApisCinta();
    auto* c = new AhorrosCintaController(OpcionesAhorrosCinta{.cargarAlIniciar = false});
    c->cinta = cintaAhorroMuestra(vacia);
    c->grupoSeleccionado = grupo;
    auto* p = new AhorrosCintaPantalla(*c);
    // The controller is created without a parent because the screen needs it in its constructor.
    // As a child it is deleted with the page, after the screen's own destructor has run, so the
    // reference the screen received is valid until then.
    c->setParent(p);
    // Comes last because it needs the finished page, whose destruction marks the end of the
    // read-only state.
    if (soloLectura) soloLecturaMientrasViva(p);
    return p;
}

// Same steps as paginaAhorro with the debt controller. The subgroup capture passes "Obra Juárez",
// which must match the name in cintaDeudaMuestra.
QWidget* paginaDeuda(bool vacia, std::optional<QString> grupo, bool soloLectura) {
    registrarApisCinta();
    auto* c = new DeudasCintaController(OpcionesDeudasCinta{.cargarAlIniciar = false});
    c->cinta = cintaDeudaMuestra(vacia);
    c->grupoSeleccionado = grupo;
    auto* p = new DeudasCintaPantalla(*c);
    // Gives the controller an owner; without this line nothing here would delete it.
    c->setParent(p);
    if (soloLectura) soloLecturaMientrasViva(p);
    return p;
}

} // namespace

NUVRA_CAPTURA(cintaAhorroResumen,
              {"cinta-ahorro-resumen", [] { return paginaAhorro(false, {}, false); }, {}, 820})
NUVRA_CAPTURA(cintaAhorroSubgrupo, {"cinta-ahorro-subgrupo",
                                    [] { return paginaAhorro(false, QStringLiteral("Quincenas"), false); },
                                    {},
                                    820})
NUVRA_CAPTURA(cintaAhorroVacia, {"cinta-ahorro-vacia", [] { return paginaAhorro(true, {}, false); }, {}, 700})
NUVRA_CAPTURA(cintaAhorroLectura,
              {"cinta-ahorro-solo-lectura", [] { return paginaAhorro(false, {}, true); }, {}, 760})
NUVRA_CAPTURA(cintaDeudaResumen,
              {"cinta-deuda-resumen", [] { return paginaDeuda(false, {}, false); }, {}, 820})
NUVRA_CAPTURA(cintaDeudaSubgrupo, {"cinta-deuda-subgrupo",
                                   [] { return paginaDeuda(false, QStringLiteral("Obra Juárez"), false); },
                                   {},
                                   760})
NUVRA_CAPTURA(cintaDeudaVacia, {"cinta-deuda-vacia", [] { return paginaDeuda(true, {}, false); }, {}, 700})
NUVRA_CAPTURA(cintaDeudaLectura,
              {"cinta-deuda-solo-lectura", [] { return paginaDeuda(false, {}, true); }, {}, 760})
