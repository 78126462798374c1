#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>

namespace nuvra {

// El resultado de revisar el RFC de un receptor en las listas del SAT y en los datos
// fiscales capturados.
struct ResultadoChequeoRfcCliente {
    QString rfc;
    QString severidad = QStringLiteral("limpio");
    QString mensaje;
    QString tipoLista;
    bool disponible = true;
    QStringList faltantes;

    static ResultadoChequeoRfcCliente fromJson(const Json& j);

    bool tieneFaltantesLocales() const { return !faltantes.isEmpty(); }
    bool bloqueaEfos() const { return severidad.trimmed().toLower() == u"bloquea"; }
    bool advertenciaEfos() const { return severidad.trimmed().toLower() == u"advertencia"; }
};

// Un cliente señalado en las listas del SAT.
struct AlertaListaSatCliente {
    QString nombreCliente;
    QString rfcCliente;

    static AlertaListaSatCliente fromJson(const Json& j);
};

} // namespace nuvra
