#pragma once

namespace nuvra {

// Pone en el motor de sincronización, en la descarga del catálogo y en los pasos de la
// sesión las llamadas a los clientes del servidor que ellos usan: las altas y cambios
// guardados sin red salen por el mismo cliente que usaría la pantalla en línea, con la
// zona sin cola y la empresa fijada de cada corrida. Lo llama el arranque una vez
// registrados los clientes y los servicios sin conexión; un cliente que falta deja su
// gancho vacío. También deja dicho a la subida de fondo qué clientes registrar si faltan.
void enlazarClientesSync();

} // namespace nuvra
