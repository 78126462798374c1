#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Un documento de compra elegido para que el servidor lo lea.
struct ArchivoPrecarga {
    QByteArray datos;
    QString nombre;
    QString tipoMime;
};

// La lectura de los documentos que hizo el servidor.
struct ResultadoPrecargaCompra {
    QString motor;
    QString nombreMotor;
    Json documento = Json::object();
    Json proveedorSugerido = Json::object();
    Json duplicadoPorUuid;
    Json duplicadoPorFolio;
    QList<qint64> idsRecursoDocumento;
    QList<Json> lineas;
    QStringList advertencias;
    Json crudo = Json::object();

    static ResultadoPrecargaCompra fromJson(const Json& j);
};

struct EstadoTrabajoPrecarga {
    QString estado;
    QString mensajeEstado;
    QString errorMsg;
    std::optional<ResultadoPrecargaCompra> resultado;

    static EstadoTrabajoPrecarga fromJson(const Json& j);
};

// Un alias aprendido: el código del proveedor y el artículo del negocio que le toca.
struct AliasPrecargaLinea {
    QString codigo;
    QString descripcion;
    qint64 idArticulo = 0;
    QString unidadProveedor;
    double factorConversion = 1;

    Json toJson() const;
};

} // namespace nuvra
