#pragma once

namespace nuvra {

// Registra en la tabla del outbox las clases de fila que suben por los clientes del servidor
// (registrarTiposSyncApp) y pone en la descarga del catálogo y en los pasos de la sesión las
// llamadas a los clientes que ellos usan: las altas y cambios guardados sin red salen por el
// mismo cliente que usaría la pantalla en línea, con la zona sin cola y la empresa fijada de
// cada corrida. Lo llama el arranque una vez registrados los clientes y los servicios sin
// conexión; una fila cuyo cliente falta espera en la cola. También deja dicho a la subida de
// fondo qué clientes registrar si faltan.
void enlazarClientesSync();

} // namespace nuvra
