#pragma once

namespace nuvra {

// Arma la configuración de la biblioteca de GPS con los servicios de la aplicación, la instala
// y la mantiene al tanto de los cambios de capacidades del usuario. Va justo después de
// CapacidadesService en el registro de arranque. También llena el gancho de sesión que dice si
// el administrador apagó el GPS.
void instalarGeoviaNuvra();

// Tras registrar el cliente del monitoreo, el canal en vivo y la captura: llena los ganchos de
// la sesión que los usan (la captura tras entrar y al salir, el apagado del administrador) y
// pone la subida de fondo del GPS.
void enlazarServiciosGps();

} // namespace nuvra
