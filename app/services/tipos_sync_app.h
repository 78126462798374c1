#pragma once

namespace nuvra {

// Las clases de fila del outbox que suben por los clientes del servidor, cada una registrada
// junto al cliente que la repite. Cada fila espera en la cola mientras su cliente no está
// registrado.
void registrarTiposSyncArticulos();
void registrarTiposSyncClientes();
void registrarTiposSyncVentas();
void registrarTiposSyncCrm();
void registrarTiposSyncCuentasCxp();

// Todas las de arriba; lo hace el arranque con el resto del enlace de los clientes.
void registrarTiposSyncApp();

} // namespace nuvra
