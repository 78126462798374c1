// La caja de cobranza de un cliente de muestra: deudor elegido con dos notas y un subgrupo de
// la cinta con deuda, un descuento global y una nota elegida con sus abonos. A 899 px las
// notas y los movimientos van en pestañas; a 900, lado a lado. El controlador no carga.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

CintaCxcGrupo grupoMuestraCobranza(qint64 id, const QString& nombre, QList<std::pair<double, QString>> renglones) {
    CintaCxcGrupo g;
    g.idCuenta = id;
    g.nombreGrupo = nombre;
    for (const auto& [monto, texto] : renglones) {
        CintaCxcMovimiento m;
        m.idMovimiento = id * 10 + g.movimientos.size();
        m.monto = monto;
        m.textoCaptura = texto;
        m.concepto = texto.section(u' ', 1);
        g.movimientos << m;
        g.total += monto;
    }
    g.subtotal = g.total;
    return g;
}

VentaDocumentoResumen notaMuestraCobranza(qint64 id, const QString& folio, double total, double saldo,
                                          const QString& descripcion, QDate fecha) {
    VentaDocumentoResumen n;
    n.idVenta = id;
    n.folio = folio;
    n.idCliente = 15;
    n.nombreCliente = QStringLiteral("TALLER NORTE");
    n.tipoDocumento = QStringLiteral("VENTA");
    n.formaPago = QStringLiteral("CREDITO");
    n.total = total;
    n.saldoPendiente = saldo;
    n.descripcion = descripcion;
    n.fechaDocumento = QDateTime(fecha, QTime(10, 0));
    return n;
}

QWidget* cobranzaAbonarGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiClienteService>()) r.crear<ApiClienteService>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    r.quitar<CobranzaController>(QString(), true);
    auto& c = r.poner(std::make_unique<CobranzaController>(
        OpcionesCobranza{.argumentos = QVariant(QVariantMap{}), .cargarAlIniciar = false}));
    ClienteCxcResumen cliente;
    cliente.idCliente = 15;
    cliente.nombreCliente = QStringLiteral("TALLER NORTE");
    cliente.aliasCliente = QStringLiteral("Taller Norte");
    cliente.deudaCliente = 4130;
    cliente.notasActivasCliente = 2;
    c.clientes = QList<ClienteCxcResumen>{cliente};
    c.clienteSeleccionado = cliente;
    c.clienteCtrl.ponerTexto(cliente.aliasCliente);
    c.fechaInicio = QDate(2026, 1, 1);
    c.fechaFin = QDate(2026, 4, 30);
    c.nombreSesion = QStringLiteral("Laura");
    c.gruposCxc = QList<CintaCxcGrupo>{grupoMuestraCobranza(
        3, QStringLiteral("Renta"),
        {{1500, QStringLiteral("1500 renta marzo")}, {1500, QStringLiteral("1500 renta abril")},
         {-800, QStringLiteral("-800 abono efectivo")}})};
    c.gruposCxcAFavor =
        QList<CintaCxcGrupo>{grupoMuestraCobranza(4, QStringLiteral("Descuentos"), {{-150, QStringLiteral("-150 pronto pago")}})};
    const auto nota = notaMuestraCobranza(120, QStringLiteral("V-120"), 1000, 600, QStringLiteral("Cableado bodega"),
                                          QDate(2026, 3, 5));
    c.notas = QList<VentaDocumentoResumen>{
        nota, notaMuestraCobranza(131, QStringLiteral("V-131"), 1330, 1330, QString(), QDate(2026, 4, 2))};
    c.notaSeleccionada = nota;
    c.efectivoCtrl.ponerTexto(QStringLiteral("600.00"));
    VentaAbono abono;
    abono.idVentaAbono = 88;
    abono.idVenta = 120;
    abono.montoAbono = 400;
    abono.fechaAbono = QDateTime(QDate(2026, 3, 20), QTime(13, 0));
    c.abonosNota = QList<VentaAbono>{abono};
    c.abonoSeleccionado = abono;
    return new CobranzaAbonarPantalla;
}

} // namespace

NUVRA_CAPTURA(cobranzaAbonar, {QStringLiteral("cobranza-abonar"), [] { return cobranzaAbonarGaleria(); }, {}, 760,
                               {899, 900}})
