#pragma once

#include "core/ui/boton_icono.h"

#include <QProperty>
#include <functional>

namespace nuvra {

// El botón de las listas que muestra u oculta los registros ocultos. Sigue al observable:
// ojo abierto y «Ocultar …» mientras se muestran, ojo tachado y «Mostrar …» si no.
class AppBotonMostrarOcultos : public BotonIcono {
    Q_OBJECT
public:
    AppBotonMostrarOcultos(QProperty<bool>& mostrandoOcultos, std::function<void(bool)> alCambiar,
                           bool habilitado = true, bool femenino = false, QWidget* parent = nullptr);

    static QString tooltipPara(bool mostrando, bool femenino);

private:
    void pintar(bool mostrando);

    bool femenino_;
};

} // namespace nuvra
