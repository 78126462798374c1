#pragma once

#include "marco/controlador.h"

#include <QString>
#include <functional>

namespace nuvra {

// El menú de clientes no guarda nada: solo sabe llevar a editar por la lista.
class MenuPrincipalClientesController : public Controlador {
    Q_OBJECT
public:
    MenuPrincipalClientesController();

    // Editar empieza en un renglón de la lista: primero lo avisa y luego la abre.
    void abrirActualizarCliente();
    // Abre una ruta encima, sin argumentos.
    void abrirRuta(const QString& ruta);

    std::function<void(QString ruta)> alAbrirRuta;
};

} // namespace nuvra
