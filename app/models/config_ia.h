#pragma once

#include "marco/json/json.h"

#include <QList>
#include <QString>

namespace nuvra {

// Los ajustes de un proveedor de IA tal como los devuelve el servidor (la llave nunca
// llega: solo si hay una guardada).
struct ConfigIaProveedor {
    QString proveedor;
    QString modelo;
    bool activo = false;
    int orden = 0;
    // El objeto completo, para lo que la pantalla muestre además.
    Json datos = Json::object();

    static ConfigIaProveedor fromJson(const Json& j);
};

struct ConfigIa {
    QList<ConfigIaProveedor> proveedores;
    bool cifradoDisponible = false;
    bool ocrLocalActivo = true;
    bool ocrLocalDisponible = false;
    int timeoutMs = 25000;

    static ConfigIa fromJson(const Json& j);
};

// El cambio de un proveedor al guardar. La llave viaja solo cuando el usuario escribió una.
struct ConfigIaProveedorCambio {
    QString proveedor;
    QString modelo;
    bool activo = false;
    int orden = 0;
    QString apiKey;
    bool borrarLlave = false;

    Json toJson() const;
};

struct CuotaProveedorIa {
    QString proveedor;
    QString estado;
    QString mensaje;
    QString reiniciaEnTexto;
    QList<Json> metricas;

    static CuotaProveedorIa fromJson(const Json& j);
};

struct ResultadoPruebaIa {
    bool ok = false;
    QString mensaje;

    static ResultadoPruebaIa fromJson(const Json& j);
};

} // namespace nuvra
