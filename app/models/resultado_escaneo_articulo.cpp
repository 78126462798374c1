/*
 * Turns the match text of a scan into a ViaEscaneo; missing, blank or unknown text gives ninguno,
 * without an error.
 */
#include "models/resultado_escaneo_articulo.h"

namespace nuvra {

ViaEscaneo viaEscaneoDesdeTexto(const std::optional<QString>& texto) {
    const QString t = texto.value_or(QString()).trimmed().toLower();
    if (t == u"barras") return ViaEscaneo::barras;
    if (t == u"qr") return ViaEscaneo::qr;
    if (t == u"clave") return ViaEscaneo::clave;
    if (t == u"nombre") return ViaEscaneo::nombre;
    return ViaEscaneo::ninguno;
}

} // namespace nuvra
