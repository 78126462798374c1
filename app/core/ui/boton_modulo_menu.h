#pragma once

#include "core/ui/boton_fila.h"

#include <QString>
#include <functional>

namespace nuvra {

// Una entrada de un menú de módulo: la tarjeta con el icono, el título, la descripción y el
// galón. La resaltada va sobre el color del contenedor secundario.
class BotonModuloMenu : public BotonFila {
    Q_OBJECT
public:
    struct Datos {
        QString nombre; // objectName del botón
        QString titulo;
        QString descripcion;
        QString icono;
        bool resaltado = false;
    };

    BotonModuloMenu(const Datos& datos, std::function<void()> alTocar, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    bool resaltado_;
};

} // namespace nuvra
