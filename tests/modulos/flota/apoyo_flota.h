#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"

#include <QWidget>

namespace nuvra::pruebas {

// El controlador de flota de una prueba, ya arrancado: sin códigos de flota su arranque solo
// relee las capacidades y lee una hoja vacía. La prueba pone después el estado que lee; las
// peticiones del arranque se olvidan.
inline FlotaController& ponerControladorFlota(BackendFalso& backend) {
    backend.responder("GET", "/capacidades/me", 200, Json{{"rol", "INSTALADOR"}, {"permisos", Json::array()}});
    backend.responder("GET", "/flota/hoja-dia", 200, Json::object());
    auto& c = Registro::instancia().poner(std::make_unique<FlotaController>());
    hastaQue([&] { return c.hojaDia.value().has_value(); });
    backend.olvidarPeticiones();
    return c;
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
