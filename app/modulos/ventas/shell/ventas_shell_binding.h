#pragma once

namespace nuvra {

// Registra lo que necesita el shell, en este orden: su controlador (permanente), las
// pantallas en segundo plano, el menú de ventas, el inicio, la lista de artículos con el
// ingreso rápido, el historial y el editor. Solo registra lo que falta.
class VentasShellBinding {
public:
    void dependencies();

    // Los pasos de la sesión que atiende el shell: si está registrado, cómo registrarlo,
    // cómo refrescarlo al volver y cómo quitarlo al cerrar la sesión. Quedan puestos al
    // cargar el programa.
    static void instalarGanchos();
};

} // namespace nuvra
