#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un modelo que el servidor sugiere para un proveedor.
struct ModeloIaSugerido {
    QString id;
    QString etiqueta;
    QString ayuda;
    QString cuotaAprox;
    bool recomendado = false;

    static ModeloIaSugerido fromJson(const Json& j);
};

// La ayuda del campo del modelo; sin objeto, vacía.
struct AyudaModeloIa {
    std::optional<QString> id;
    QString ayuda;
    QString cuotaAprox;

    static AyudaModeloIa fromJson(const Json& j);
};

// Los ajustes de un proveedor de IA tal como los devuelve el servidor (la llave nunca
// llega en claro: solo enmascarada y si hay una).
struct ConfigIaProveedor {
    QString proveedor;
    QString modelo;
    QString modeloPorDefecto;
    QList<ModeloIaSugerido> modelosSugeridos;
    AyudaModeloIa ayudaModelo;
    bool activo = false;
    int orden = 99;
    bool tieneLlave = false;
    QString origenLlave;
    bool llaveBdIlegible = false;
    QString llaveEnmascarada;
    QString ultimoResultadoPrueba;
    QString mensajeUltimaPrueba;
    // En hora local.
    std::optional<QDateTime> fechaUltimaPrueba;

    static ConfigIaProveedor fromJson(const Json& j);

    // El sugerido marcado como recomendado, si no el primero, si no ninguno.
    std::optional<ModeloIaSugerido> recomendado() const;
    std::optional<ModeloIaSugerido> sugeridoPorId(const QString& id) const;
};

struct ConfigIa {
    // Por `orden`, de menor a mayor; los iguales quedan como llegaron.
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

// Un límite contado de la cuota gratuita.
struct MetricaCuotaIa {
    QString etiqueta;
    qint64 limite = 0;
    qint64 restante = 0;
    qint64 usados = 0;
    QString reiniciaEnTexto;

    static MetricaCuotaIa fromJson(const Json& j);
    // usados ÷ límite entre 0 y 1; 0 sin límite.
    double fraccionUsada() const;
};

struct CuotaProveedorIa {
    QString proveedor;
    QString estado;
    QString mensaje;
    QString reiniciaEnTexto;
    QList<MetricaCuotaIa> metricas;

    static CuotaProveedorIa fromJson(const Json& j);
    bool tieneBarras() const { return !metricas.isEmpty(); }
};

struct ResultadoPruebaIa {
    bool ok = false;
    QString mensaje;

    static ResultadoPruebaIa fromJson(const Json& j);
};

} // namespace nuvra
