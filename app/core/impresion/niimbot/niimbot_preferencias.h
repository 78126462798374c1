#pragma once

#include "core/impresion/niimbot/niimbot_catalogo_rollos.h"

#include <QHash>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los ajustes de la impresora de etiquetas de cable en las preferencias. Un texto dañado se
// lee como vacío y los números fuera de rango se acotan al leer.
class NiimbotPreferencias {
public:
    NiimbotPreferencias() = delete;

    static QCoro::Task<QHash<QString, RolloNiimbot>> rollosAsociados();
    static QCoro::Task<> asociarRollo(QString codigo, RolloNiimbot rollo);
    static QCoro::Task<std::optional<RolloNiimbot>> rolloManual();
    // Desfase de impresión en mm, de −10 a 10.
    static QCoro::Task<double> desfaseMm();
    static QCoro::Task<bool> colaPrimero();
    // De 1 a 3.
    static QCoro::Task<int> densidad();
};

} // namespace nuvra
