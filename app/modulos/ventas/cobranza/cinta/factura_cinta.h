#pragma once

#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>

// Los renglones de factura que salen de los renglones de la cinta y el renglón provisional del
// historial con el que se revisa un documento de cinta que aún no existe.
namespace nuvra {

// Un renglón de factura por renglón de la cinta, en el mismo orden; la cantidad tecleada como
// cantidad por precio se conserva y el precio unitario queda al centavo.
QList<VentaLinea> lineasFacturaCintaDesdeMovimientos(const QList<CintaCxcMovimiento>& movimientos);

// El documento «Cinta …» con el total de la selección, ya pagado y de contado.
VentaDocumentoResumen resumenFacturaCintaPrevio(qint64 idCliente, const QString& nombreCliente,
                                                const QString& nombreGrupo, double total);

// La base de unos renglones al centavo y su total: con IVA solo cuando `conIva`.
double baseFacturaCinta(const QList<CintaCxcMovimiento>& movimientos);
double totalFacturaCinta(double base, bool conIva);

// Un subgrupo con cuenta, que no es "Descuentos" y con algún renglón por facturar.
bool grupoFacturableCinta(const CintaCxcGrupo& grupo);

// «Facturar 1 renglón · $…» o «Facturar 3 renglones · $…».
QString textoBarraFacturarCinta(int cantidad, double total);

} // namespace nuvra
