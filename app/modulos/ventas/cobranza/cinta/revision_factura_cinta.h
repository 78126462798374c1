#pragma once

#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QString>
#include <QStringList>

// Lo que decide la revisión antes de crear un documento de cinta: qué faltantes impiden
// seguir, qué renglón se puede capturar y las elecciones de pago con que empieza.
namespace nuvra {

// Los faltantes en su orden, sin los de renglones a los que solo les faltan claves SAT:
// esas se capturan todavía en el formulario de timbrado.
QStringList faltantesBloqueanFacturaCinta(const ResultadoValidacionFactura& validacion);

// Un renglón de la cinta que no está listo ofrece capturar sus claves.
bool renglonCapturableCinta(const ConceptoRevisionFactura& concepto);

// Método, forma y uso de pago de la revisión.
struct EleccionPagoFacturaCinta {
    QString metodoPago = QStringLiteral("PUE");
    QString formaPago = QStringLiteral("03");
    QString usoCfdi;
    // El régimen con el que se ofrecen los usos.
    QString regimenUsos;

    // Con "PPD" la forma siempre es "99".
    SeleccionTimbradoCfdi seleccionActual() const;
};

EleccionPagoFacturaCinta eleccionInicialFacturaCinta(const QString& formaPagoEmpresa, bool publicoGeneral,
                                                     const QString& regimenCliente, const QString& usoCliente);

} // namespace nuvra
