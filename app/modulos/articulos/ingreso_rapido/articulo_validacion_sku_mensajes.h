#pragma once

#include <QWidget>
#include <optional>

class QLabel;

namespace nuvra {

class IndicadorCircular;

// Lo que se sabe de los códigos escritos: si se están comprobando y si están libres.
struct EstadoValidacionSku {
    bool validandoSku = false;
    std::optional<bool> skuDisponible{};
    bool validandoSkuProveedor = false;
    std::optional<bool> skuProveedorDisponible{};
    // Una línea de ayuda mientras no se sabe nada del código.
    bool mostrarHint = false;
    bool mostrarSkuProveedor = false;
};

// Las líneas bajo los campos de SKU que dicen si el código escrito ya lo tiene otro
// artículo. Con el SKU de proveedor visible se muestran dos columnas.
class ArticuloValidacionSkuMensajes : public QWidget {
    Q_OBJECT
public:
    explicit ArticuloValidacionSkuMensajes(QWidget* parent = nullptr);

    void mostrar(const EstadoValidacionSku& estado);

    // El texto de un código, vacío cuando no hay nada que decir.
    static QString texto(bool validando, std::optional<bool> disponible, bool mostrarHint,
                         const QString& nombre);

private:
    struct Columna {
        QWidget* contenedor = nullptr;
        IndicadorCircular* giro = nullptr;
        QLabel* texto = nullptr;
    };
    Columna crearColumna_(const QString& nombre);
    static void pintar_(Columna& c, bool validando, std::optional<bool> disponible, bool mostrarHint,
                        const QString& nombre);

    Columna sku_;
    Columna skuProveedor_;
};

} // namespace nuvra
