#pragma once

#include "apoyo/backend_falso.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"

#include <QWidget>

namespace nuvra::pruebas {

// El controlador de flota de una prueba: sin códigos de flota su arranque solo relee las
// capacidades, y la prueba pone el estado que lee.
inline FlotaController& ponerControladorFlota(BackendFalso& backend) {
    backend.responder("GET", "/capacidades/me", 200,
                      Json{{"rol", "INSTALADOR"}, {"permisos", Json::array()}});
    return Registro::instancia().poner(std::make_unique<FlotaController>());
}

// Una pestaña sobre la ventana de la prueba, mostrada y del tamaño de la ventana.
template <class Tab> Tab* mostrarPestanaFlota(FlotaController& c, QWidget* ventana) {
    auto* tab = new Tab(c, ventana);
    tab->resize(ventana->size());
    tab->show();
    QCoreApplication::processEvents();
    return tab;
}

} // namespace nuvra::pruebas
