#pragma once

#include "marco/json/json_fwd.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nuvra {

// Lo que contesta el servidor al revisar, antes de timbrar, si el RFC del receptor está en
// las listas del SAT (EFOS/EDOS, artículo 69-B).
struct ResultadoPreChequeoEfos {
    bool bloqueado = false;
    // Nunca junto con bloqueado.
    bool tieneAdvertencia = false;
    QString mensaje;
    QString rfcReceptor;
    QString rfcEmisor;
    QStringList alertas;
    // Los oficios del SAT, número y texto, en el orden en que llegaron.
    QList<QPair<QString, QString>> oficios;

    static ResultadoPreChequeoEfos fromJson(const Json& j);
};

} // namespace nuvra
