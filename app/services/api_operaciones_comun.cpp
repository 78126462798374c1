/*
 * Small text and JSON helpers shared by the service clients: one side prepares values for routes
 * and request bodies, the other reads optional text and object lists out of responses.
 */
#include "services/api_operaciones_comun.h"

#include "services/api_cliente_base.h"

#include <QUrl>

namespace nuvra::api {

QString segmento(const QString& valor) {
    // A value such as "a/b" becomes "a%2Fb", so its slash can't open a new route level.
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString segmento(qint64 valor) {
    return QString::number(valor);
}

std::optional<QString> textoSinBlancos(const std::optional<QString>& valor) {
    if (!valor) return std::nullopt;
    const QString t = valor->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

void ponerTextoSiHay(Json& cuerpo, const char* clave, const std::optional<QString>& valor) {
    if (auto t = textoSinBlancos(valor)) cuerpo[clave] = *t;
}

// An empty string still counts as present here; only leerTextoRecortado drops it.
std::optional<QString> leerTextoPresente(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    if (!v || v->is_null()) return std::nullopt;
    return json::textoDe(*v);
}

std::optional<QString> leerTextoRecortado(const Json& objeto, std::string_view clave) {
    return textoSinBlancos(leerTextoPresente(objeto, clave));
}

QList<Json> objetosDeLista(const Json& lista) {
    return leerLista<Json>(lista, &copiaObjeto, ElementoNoObjeto::omitir);
}

} // namespace nuvra::api
