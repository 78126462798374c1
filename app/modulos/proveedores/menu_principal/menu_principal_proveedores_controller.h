#pragma once

#include "marco/controlador.h"

#include <QString>

namespace nuvra {

// El menú de proveedores no guarda nada: abre sus rutas y sabe volver.
class MenuPrincipalProveedoresController : public Controlador {
    Q_OBJECT
public:
    // Atrás; sin nada debajo, al inicio con la pila vacía.
    void regresar();
    // Abre una ruta encima del menú, sin argumentos.
    void abrirRuta(const QString& ruta);
};

} // namespace nuvra
