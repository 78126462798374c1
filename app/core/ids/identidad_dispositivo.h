#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Lo que el equipo dice de sí mismo al sincronizar: su id permanente y la versión del
// programa. Ambos se calculan una vez y quedan en memoria para todo el proceso.
class IdentidadDispositivo {
public:
    // El id del equipo ("nuvra.sync.idDispositivo"): se crea la primera vez y dura lo que
    // dure la instalación. Un valor guardado que no es UUID se reemplaza.
    static QCoro::Task<QString> id();
    // "<versión>.<compilación>", "<versión>" sin número de compilación, o "0".
    static QCoro::Task<QString> versionApp();

    // Olvida lo que hay en memoria (pruebas, o tras cambiar las preferencias por debajo).
    static void olvidar();

    static QString claveId();
};

} // namespace nuvra
