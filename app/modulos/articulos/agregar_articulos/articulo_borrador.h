#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Lo que se guarda de un formulario de artículo que el usuario dejó en pendientes: los
// textos tal como estaban escritos, el inventario, la clasificación y las fotos. No guarda
// etiquetas, relacionados, banderas ni proveedor; al editar, esos los trae el artículo.
struct ArticuloBorradorDatos {
    std::optional<qint64> idArticulo{};
    QString nombre{};
    QString descripcionHtml{};
    QString notasInternas{};
    QString urlWeb{};
    QString sku{};
    QString skuProveedor{};
    QString codigoBarras{};
    QString claveProdServ{};
    QString claveUnidad = QStringLiteral("H87");
    QString objetoImp = QStringLiteral("02");
    QString precioCompra{};
    QString precioVenta{};
    double stock = 0;
    QString stockDecimalTexto = QStringLiteral("0");
    QString unidadMedida = QStringLiteral("PIEZA");
    bool permiteDecimales = false;
    QString stockMinimo = QStringLiteral("0");
    QString ubicacion{};
    std::optional<qint64> idDepartamento{};
    std::optional<qint64> idCategoria{};
    std::optional<qint64> idSubCategoria{};
    // Una entrada por hueco de foto, en su orden; null donde el hueco es del otro tipo.
    QList<std::optional<QString>> rutasImagenLocal{};
    QList<std::optional<QString>> urlsImagenRemota{};

    // Las claves en el orden de los campos.
    Json toJson() const;
    // Tolerante: lo que falta o no se lee toma el valor por omisión.
    static ArticuloBorradorDatos fromJson(const Json& j);
};

// Los borradores en las preferencias, uno por usuario, empresa y artículo (o "nuevo").
class ArticuloBorradorStore {
public:
    static inline const QString prefijo = QStringLiteral("app.articulos.borrador.");

    // Sin borrador, en blanco, que no sea un objeto o ilegible: nada.
    std::optional<ArticuloBorradorDatos> cargar(std::optional<qint64> idArticulo) const;
    void guardar(const ArticuloBorradorDatos& datos) const;
    void limpiar(std::optional<qint64> idArticulo) const;
    // prefijo + usuario + "." + empresa + "." + parte (0 sin sesión o sin empresa).
    QString clave(const QString& parte) const;
    QString claveDe(std::optional<qint64> idArticulo) const;
};

} // namespace nuvra
