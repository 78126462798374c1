// La cinta de un cliente con datos de muestra: el resumen (con un subgrupo de descuentos y una
// venta a crédito), el detalle de esa venta, un subgrupo con renglones facturados y reservados
// y un subgrupo vacío. El controlador no carga: la cinta es la de muestra.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <cmath>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

CintaCxcMovimiento movimientoMuestraCinta(qint64 id, double monto, const QString& captura,
                                          const QString& estado = QStringLiteral("LIBRE")) {
    CintaCxcMovimiento m;
    m.idMovimiento = id;
    m.monto = monto;
    m.textoCaptura = captura;
    m.concepto = captura.section(u' ', 1);
    m.estadoFactura = estado;
    if (estado != u"LIBRE") {
        m.idVentaFactura = 900 + id;
        m.folioFactura = estado == u"FACTURADO" ? QStringLiteral("A-1203") : QStringLiteral("T-88");
    }
    return m;
}

CintaCxcGrupo grupoMuestraCinta(qint64 id, const QString& nombre, QList<CintaCxcMovimiento> movimientos,
                                bool iva = false) {
    CintaCxcGrupo g;
    g.idCuenta = id;
    g.nombreGrupo = nombre;
    g.aplicaIva = iva;
    for (const auto& m : movimientos)
        g.subtotal += m.monto;
    g.ivaMonto = iva ? std::round(g.subtotal * 16) / 100 : 0;
    g.total = g.subtotal + g.ivaMonto;
    g.movimientos = std::move(movimientos);
    return g;
}

CobranzaCintaController& cintaMuestra(const QString& chip) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    r.quitar<CobranzaCintaController>(QString(), true);
    auto& c =
        r.poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
    CintaCxcCliente cinta;
    cinta.idCliente = 15;
    cinta.nombreCliente = QStringLiteral("TALLER NORTE");
    auto renta = grupoMuestraCinta(
        3, QStringLiteral("Renta"),
        {movimientoMuestraCinta(1, 1500, QStringLiteral("1500 renta marzo"), QStringLiteral("FACTURADO")),
         movimientoMuestraCinta(2, 1500, QStringLiteral("1500 renta abril"), QStringLiteral("RESERVADO")),
         movimientoMuestraCinta(3, 6 * 85.5, QStringLiteral("6*85.50 cable UTP 12 abr")),
         movimientoMuestraCinta(4, -800, QStringLiteral("-800 abono efectivo")),
         movimientoMuestraCinta(5, 350, QStringLiteral("350 mantenimiento 23 abr"))},
        true);
    renta.movimientos[4].idCargoAuto = 7;
    auto descuentos =
        grupoMuestraCinta(4, QStringLiteral("Descuentos"),
                          {movimientoMuestraCinta(6, -150, QStringLiteral("-150 pronto pago"))});
    auto luz = grupoMuestraCinta(5, QStringLiteral("Luz"), {});
    cinta.grupos = {renta, descuentos, luz};
    cinta.totalCliente = renta.total + descuentos.total;
    c.cinta = cinta;
    c.nombreCliente = cinta.nombreCliente;

    VentaDocumentoResumen venta;
    venta.idVenta = 120;
    venta.folio = QStringLiteral("V-120");
    venta.tipoDocumento = QStringLiteral("VENTA");
    venta.formaPago = QStringLiteral("CREDITO");
    venta.descripcion = QStringLiteral("Cableado bodega");
    venta.total = 1000;
    venta.saldoPendiente = 600;
    venta.fechaDocumento = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    c.ventasConSaldo = QList<VentaDocumentoResumen>{venta};
    c.grupoActivo = chip;
    c.aplicaIva = chip == u"Renta";
    return c;
}

QWidget* cintaGaleria(const QString& chip) {
    cintaMuestra(chip);
    return new CobranzaCintaPantalla;
}

} // namespace

NUVRA_CAPTURA(cintaResumen, {QStringLiteral("cinta-resumen"),
                             [] { return cintaGaleria(QStringLiteral("Resumen")); },
                             {},
                             760})
NUVRA_CAPTURA(cintaVenta, {QStringLiteral("cinta-venta"),
                           [] { return cintaGaleria(QStringLiteral("venta #V-120")); },
                           {},
                           520})
NUVRA_CAPTURA(cintaSubgrupo, {QStringLiteral("cinta-subgrupo"),
                              [] { return cintaGaleria(QStringLiteral("Renta")); },
                              {},
                              520})
NUVRA_CAPTURA(cintaSubgrupoVacio, {QStringLiteral("cinta-subgrupo-vacio"),
                                   [] { return cintaGaleria(QStringLiteral("Luz")); },
                                   {},
                                   420})
