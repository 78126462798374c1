#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nuvra {

// Un documento de compra elegido para que el servidor lo lea.
struct ArchivoPrecarga {
    QByteArray bytes;
    QString nombre;
    QString mime;
};

// Un artículo del catálogo que el servidor propone para una línea del documento.
struct PrecargaArticulo {
    qint64 idArticulo = 0;
    QString nombreArticulo;
    QString sku;
    QString skuProveedor;
    std::optional<double> precioCompra;
    std::optional<QString> imagenUrl;
    qint64 stock = 0;
    bool esServicio = false;

    static PrecargaArticulo fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const PrecargaArticulo&) const = default;
};

// El encabezado del documento tal como se leyó.
struct PrecargaDocumentoLeido {
    QString proveedorTexto;
    std::optional<QString> rfcEmisor;
    std::optional<QString> folio;
    std::optional<QString> uuid;
    std::optional<QDateTime> fecha;
    bool preciosIncluyenIva = false;
    std::optional<double> total;

    static PrecargaDocumentoLeido fromJson(const Json& j);
    bool operator==(const PrecargaDocumentoLeido&) const = default;
};

struct PrecargaProveedorSugerido {
    qint64 idProveedor = 0;

    static PrecargaProveedorSugerido fromJson(const Json& j);
    bool operator==(const PrecargaProveedorSugerido&) const = default;
};

// Un ingreso ya guardado con el mismo documento.
struct PrecargaIngresoDuplicado {
    qint64 idIngresoMercancia = 0;
    std::optional<QDateTime> fechaIngreso;

    static PrecargaIngresoDuplicado fromJson(const Json& j);
    bool operator==(const PrecargaIngresoDuplicado&) const = default;
};

// Una línea del documento tal como se leyó.
struct PrecargaLineaLeida {
    QString codigo;
    QString descripcion;
    double cantidad = 1;
    QString unidad;
    std::optional<QString> claveProdServ;
    std::optional<QString> claveUnidad;
    double costoUnitario = 0;
    std::optional<double> tasaIva;
    std::optional<PrecargaArticulo> articuloSugerido;
    QList<PrecargaArticulo> candidatos;
    QString confianza = QStringLiteral("sin_match");
    double factorConversion = 1;
    std::optional<QString> unidadProveedor;

    static PrecargaLineaLeida fromJson(const Json& j);
    bool operator==(const PrecargaLineaLeida&) const = default;
};

// La lectura de los documentos que hizo el servidor. Una de las cuatro claves de lista con
// otra cosa que una lista (o null) hace fallar toda la lectura con ErrorFormato.
struct ResultadoPrecargaCompra {
    QString motor;
    QString nombreMotor;
    PrecargaDocumentoLeido documento;
    std::optional<PrecargaProveedorSugerido> proveedorSugerido;
    std::optional<PrecargaIngresoDuplicado> duplicadoPorUuid;
    std::optional<PrecargaIngresoDuplicado> duplicadoPorFolio;
    QList<qint64> idsRecursoDocumento;
    QList<PrecargaLineaLeida> lineas;
    QStringList advertencias;
    // La respuesta tal como llegó: el borrador la guarda y la vuelve a leer igual.
    Json json = Json::object();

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
    std::optional<QString> unidadProveedor;
    double factorConversion = 1;

    Json toJson() const;
    bool operator==(const AliasPrecargaLinea&) const = default;
};

// Lo que el ingreso guardado lleva del documento leído: su folio, su UUID, los archivos
// guardados y los alias que el servidor debe aprender.
struct PrecargaAplicada {
    std::optional<QString> folioProveedor;
    std::optional<QString> uuidCfdi;
    QList<qint64> idsRecursoDocumento;
    QList<AliasPrecargaLinea> alias;

    bool operator==(const PrecargaAplicada&) const = default;
};

enum class EstadoLineaPrecarga { verde, amarillo, rojo };

// Una línea del documento en revisión: lo que dice el documento, cuántas piezas trae cada
// unidad del proveedor y a qué artículo va.
struct LineaRevisionPrecarga {
    qint64 uid = 0;
    QString codigo;
    QString descripcion;
    QString unidad;
    std::optional<QString> claveProdServ;
    std::optional<QString> claveUnidad;
    double cantidadDocumento = 1;
    double costoDocumento = 0;
    std::optional<double> tasaIva;
    double factorConversion = 1;
    std::optional<QString> unidadProveedor;
    QString confianza = QStringLiteral("sin_match");
    QList<PrecargaArticulo> candidatos;
    std::optional<qint64> idArticulo;
    QString tituloArticulo;
    QString skuArticulo;
    std::optional<QString> imagenUrl;
    bool confirmadaPorUsuario = false;

    static LineaRevisionPrecarga desdeLeida(qint64 uid, const PrecargaLineaLeida& linea);
    bool tieneArticulo() const { return idArticulo && *idArticulo > 0; }
    EstadoLineaPrecarga estado() const;
    bool cantidadEsEntera() const;
    qint64 cantidadInventario() const;
    double costoInventario(bool preciosIncluyenIva, bool registrarConIva) const;
    void asignarArticulo(qint64 id, std::optional<QString> imagen, QString skuNuevo, QString titulo);

    Json toJson() const;
    static LineaRevisionPrecarga fromJson(const Json& j);
    bool operator==(const LineaRevisionPrecarga&) const = default;
};

// La diferencia (a dos decimales) entre lo que suman las líneas y el total del documento,
// cuando pasa de la tolerancia (1 % del total, al menos 1); nada si cuadra o no hay total.
std::optional<double> diferenciaTotalDocumento(const PrecargaDocumentoLeido& documento,
                                               const QList<LineaRevisionPrecarga>& lineas);

// Un número para las tarjetas y notas: entero sin decimales, si no 4 decimales sin ceros al final.
QString numeroCortoPrecarga(double valor);

// Mitad lejos del cero a `decimales`.
double redondearPrecarga(double valor, int decimales);

} // namespace nuvra
