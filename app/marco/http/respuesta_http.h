#pragma once

#include "marco/http/cabeceras_http.h"
#include "marco/json/json.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace nuvra {

// Una respuesta del servidor (o la que da un interceptor en su lugar): estado, cabeceras
// y el cuerpo ya decodificado según lo que pidió la petición.
struct RespuestaHttp {
    using Cuerpo = std::variant<std::monostate, Json, QString, QByteArray>;

    int estado = 0;
    QString mensajeEstado;
    CabecerasHttp cabeceras;
    Cuerpo cuerpo;

    bool vacio() const { return std::holds_alternative<std::monostate>(cuerpo); }
    bool esJson() const { return std::holds_alternative<Json>(cuerpo); }
    bool esTexto() const { return std::holds_alternative<QString>(cuerpo); }
    bool esBytes() const { return std::holds_alternative<QByteArray>(cuerpo); }

    // El cuerpo JSON; null si el cuerpo no es JSON.
    const Json& json() const;
    // El cuerpo de texto; vacío si el cuerpo no es texto.
    QString texto() const;
    // Los bytes del cuerpo: los recibidos, o el texto o el JSON codificados.
    QByteArray bytes() const;

    static RespuestaHttp conJson(int estado, Json cuerpo);
    static RespuestaHttp conTexto(int estado, QString cuerpo);
};

} // namespace nuvra
