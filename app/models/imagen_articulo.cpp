/*
 * Reads article photos from JSON, dropping unusable entries one by one, and works out which ones
 * are extras beyond the fixed places. Both ways of finding the extras go through listaDesdeJson,
 * so they accept the same entries.
 */
#include "models/imagen_articulo.h"

#include "models/lectores_modelo.h"

namespace nuvra {

std::optional<ImagenArticulo> ImagenArticulo::fromJsonONull(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    const QString url = json::porTipo::texto(valor, "url").value_or(QString()).trimmed();
    if (url.isEmpty()) return std::nullopt;
    ImagenArticulo img;
    img.url = url;
    const auto id = json::porTipo::entero(valor, "idRecurso");
    // An id below 1 is discarded but the photo stays, because only the url is required.
    if (id && *id >= 1) img.idRecurso = id;
    return img;
}

QList<ImagenArticulo> ImagenArticulo::listaDesdeJson(const Json& valor) {
    QList<ImagenArticulo> salida;
    if (!valor.is_array()) return salida;
    for (const Json& e : valor) {
        if (auto img = fromJsonONull(e)) salida.push_back(std::move(*img));
    }
    return salida;
}

Json ImagenArticulo::toJson() const {
    return Json{{"idRecurso", modelo::opcionalJson(idRecurso)}, {"url", url}};
}

QList<ImagenArticulo> imagenesExtraDesdeJson(const Json& articulo) {
    // An empty "imagenesExtra" list still wins: the result is empty and "imagenes" is not looked
    // at.
    if (const Json* extra = json::campo(articulo, "imagenesExtra"); extra && extra->is_array())
        return ImagenArticulo::listaDesdeJson(*extra);
    const Json* lista = json::campo(articulo, "imagenes");
    QList<ImagenArticulo> todas = lista ? ImagenArticulo::listaDesdeJson(*lista) : QList<ImagenArticulo>{};
    if (todas.isEmpty()) return todas;
    // El servidor pone primero las fotos de los lugares fijos; solo cuenta cuántos hay.
    qsizetype llenos = 0;
    // Filled places are counted, whichever they are, and urls are not compared. With five readable
    // photos and only imagenUrl and imagenUrl3 filled, llenos is 2 and the last three are
    // returned.
    for (const char* clave : {"imagenUrl", "imagenUrl2", "imagenUrl3"}) {
        if (!modelo::texto(articulo, clave).trimmed().isEmpty()) ++llenos;
    }
    if (todas.size() <= llenos) return {};
    return todas.mid(llenos);
}

Json imagenesExtraAJson(const QList<ImagenArticulo>& imagenes) {
    Json salida = Json::array();
    for (const ImagenArticulo& i : imagenes)
        salida.push_back(i.toJson());
    return salida;
}

} // namespace nuvra
