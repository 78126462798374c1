#pragma once

#include <QString>
#include <QToolButton>
#include <functional>
#include <optional>

namespace nuvra {

// «Se guarda $100 sin IVA» cuando el precio escrito ya trae IVA; nada si no.
std::optional<QString> ayudaPrecioSinIva(bool incluyeIva, std::optional<double> precioSinIva);

// El chip «c/IVA» de un campo de precio: dice si el precio escrito ya incluye IVA. No
// guarda estado: el formulario lo vuelve a pintar con setIncluyeIva.
class ChipIvaPrecio : public QToolButton {
    Q_OBJECT
public:
    ChipIvaPrecio(bool incluyeIva, std::function<void(bool)> alCambiar, QWidget* parent = nullptr);
    void setIncluyeIva(bool incluyeIva);
    bool incluyeIva() const { return incluyeIva_; }

private:
    void repintar();

    bool incluyeIva_;
    std::function<void(bool)> alCambiar_;
};

} // namespace nuvra
