#pragma once

#include "marco/controlador.h"

#include <QString>
#include <functional>

namespace nuvra {

// El menú de licencias no guarda nada: solo abre sus rutas encima.
class MenuPrincipalLicenciasController : public Controlador {
    Q_OBJECT
public:
    MenuPrincipalLicenciasController();

    void abrirRuta(const QString& ruta);

    std::function<void(QString ruta)> alAbrirRuta;
};

} // namespace nuvra
