#pragma once

#include "core/validators/telefono_internacional.h"
#include "marco/json/json_fwd.h"
#include "models/venta_documento.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nuvra {

// Lo que guarda el borrador del editor de ventas: el documento que se está escribiendo,
// sin su tipo (venta o cotización) ni liga alguna a un documento guardado. Un borrador
// restaurado siempre es un documento nuevo.
struct VentaBorradorDatos {
    QString nombreCliente = QStringLiteral("PUBLICO GENERAL");
    QString descripcionDocumento;
    QString idCliente;
    QString telefonoCliente;
    PaisTelefonoCliente paisTelefonoCliente = PaisTelefonoCliente::mexico;
    QString descuentoOpcional = QStringLiteral("0");
    // El texto guardado: "CONTADO" o "CREDITO".
    QString formaPago = textoFormaPagoVenta(FormaPagoVenta::contado);
    bool aplicaIva = true;
    QList<VentaLinea> lineas;
    QString pieFactura;
    QString pieAdvertencia;
    // Vacía: el borrador no traía líneas azules (se quedan las de la empresa).
    QStringList lineasAzules;

    // Las claves en este orden.
    Json toJson() const;
    // Tolerante: lo que falta o no sirve toma su valor por omisión.
    static VentaBorradorDatos fromJson(const Json& j);
};

} // namespace nuvra
