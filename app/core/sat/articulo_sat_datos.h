#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Las claves SAT de un artículo: producto o servicio, unidad y objeto de impuesto.

// Exactamente 8 cifras, sin blancos alrededor.
bool claveProdServSatCompleta(const QString& clave);
// Letras y cifras, de 1 a 20, sin importar mayúsculas.
bool claveUnidadSatCompleta(const QString& clave);
bool articuloTieneDatosSat(const QString& claveProdServ, const QString& claveUnidad);
// «02 — Sí objeto de impuesto»; un código desconocido, tal cual (recortado).
QString etiquetaObjetoImpSat(const QString& codigo);
// «clave - descripción», la clave sola sin descripción, "" sin clave.
QString etiquetaClaveSatConDescripcion(const QString& clave, const std::optional<QString>& descripcion);
// El texto de la insignia SAT de un artículo; nada si alguna clave está incompleta.
std::optional<QString> textoBadgeDatosSat(const QString& claveProdServ, const QString& claveUnidad,
                                          const std::optional<QString>& descripcionProdServ,
                                          const std::optional<QString>& descripcionUnidad);
std::optional<QString> claveSatParaCopiar(const QString& claveProdServ);

} // namespace nuvra
