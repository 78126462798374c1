#pragma once

#include <QString>
#include <optional>

// Los datos del diálogo que junta subgrupos y ventas de la cinta en un subgrupo.
namespace nuvra {

struct OpcionDestinoFusion {
    qint64 idCuenta = 0;
    QString nombreGrupo;
    bool aplicaIva = false;
    bool tieneFacturados = false;
};

struct ResultadoDialogoFusion {
    // Sin valor cuando se pide un subgrupo nuevo.
    std::optional<qint64> idCuenta;
    QString nombreNuevo;
    bool aplicaIva = false;
};

struct VistaPreviaFusionCinta {
    double subtotal = 0;
    double iva = 0;
    double total = 0;
};

// Solo informa: los montos fusionados los calcula el servidor.
VistaPreviaFusionCinta vistaPreviaFusionCinta(bool aplicaIva, double montoSubgrupos, double montoVentas);

} // namespace nuvra
