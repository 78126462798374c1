#pragma once

#include "marco/json/json_fwd.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace nuvra {

class OfflineDb;

// Los códigos por los que se busca un artículo de la caché sin leer su JSON: el escaneo
// (código de barras, clave propia y del proveedor, tal cual y compactadas) y el id temporal
// de los creados en el equipo. Viven en articulo_codigo, una fila por código, y se
// reescriben con cada escritura de la fila de articulo_cache dentro de su misma
// transacción.
enum class CampoCodigoArticulo : int {
    // En mayúsculas, sin recortar: el escaneo compara así el código de barras.
    barras = 1,
    // Recortada y sin distinguir mayúsculas (plegada).
    sku = 2,
    skuCompacto = 3,
    skuProveedor = 4,
    skuProveedorCompacto = 5,
    idTemporal = 6,
};

namespace codigos_articulo {

// La forma guardada de `texto` para `campo`: la misma que se da al buscar. Vacía, no se
// guarda ni se busca.
QString clave(CampoCodigoArticulo campo, const QString& texto);

// Reescribe los códigos de la fila `localId` a partir de lo guardado en su JSON.
void guardar(OfflineDb& db, const QString& localId, const Json& guardado);
// Los códigos de escaneo de lo guardado (todos menos el id temporal, que sale del localId de
// la fila), en el orden de CampoCodigoArticulo desde `barras`, en su forma guardada y en
// UTF-8; uno vacío no se guarda. Solo lee: puede correr en cualquier hilo.
std::array<QByteArray, 5> codigosDeEscaneo(const Json& guardado);
// Vuelve a llenar la tabla entera desde articulo_cache, en una transacción; para la subida
// de versión de una base que ya tenía catálogo.
void llenarTodos(OfflineDb& db);

} // namespace codigos_articulo

} // namespace nuvra
