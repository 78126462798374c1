#pragma once

#include "marco/controlador.h"

#include <chrono>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Decide la primera pantalla: sin sesión guardada, el inicio de sesión; con sesión, la
// valida con el servidor (10 s como mucho) y abre "/"; si el servidor la rechaza (401), el
// inicio de sesión; sin respuesta a tiempo o sin red, "/" con la sesión guardada y los
// datos sin conexión. Luego arranca en segundo plano los permisos, el mapa y el destino
// que una notificación dejó pendiente.
class AppBootstrapController : public Controlador {
    Q_OBJECT
public:
    // Cuánto se espera la validación con el servidor antes de seguir sin conexión.
    static inline std::chrono::milliseconds limiteValidacion{10000};

    // Exige AuthRepository registrado.
    AppBootstrapController();

    // Programa la decisión para después del primer fotograma, sin esperarla.
    void onInit() override;

    // La decisión. No toca el controlador: el controlador se va con "/arranque" en cuanto
    // se abre el destino.
    static QCoro::Task<> resolverRutaInicial();

private:
    static QCoro::Task<> irAShell_(bool arrancarGps);
    static QCoro::Task<> irAlLogin_();
    static void verificarPermisosEnSegundoPlano_();
    static void descargarMapaLocalEnSegundoPlano_();
    static void abrirCitaDesdeNotificacionPendiente_();
};

} // namespace nuvra
