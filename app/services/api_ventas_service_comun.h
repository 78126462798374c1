#pragma once

// Piezas que comparten los archivos del cliente de ventas.

#include "core/network/idempotency_key.h"
#include "marco/http/peticion_http.h"
#include "marco/json/json.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>

namespace nuvra::ventas_http {

inline Json lineasJson(const QList<VentaLinea>& items) {
    Json lista = Json::array();
    for (const VentaLinea& l : items)
        lista.push_back(l.toJson());
    return lista;
}

// El texto recortado, solo cuando no queda en blanco.
inline void ponerRecortado(Json& destino, const char* clave, const QString& valor) {
    const QString t = valor.trimmed();
    if (!t.isEmpty()) destino[clave] = t;
}

// Un monto con dos decimales exactos, sin separador de miles: «1234.50».
inline QString dosDecimales(double monto) {
    return QString::number(monto, 'f', 2);
}

} // namespace nuvra::ventas_http
