#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El recorrido GPS que el servidor guardó del usuario de la sesión, lo que pide la
// configuración por las herramientas del mapa sin conocer al cliente del servidor que lo
// atiende. Ese cliente la implementa y se da a conocer con
// EnlaceServicio<RecorridoGpsServidor>.
class RecorridoGpsServidor {
public:
    virtual ~RecorridoGpsServidor() = default;

    // El texto de un día ("yyyy-MM-dd") tal como lo da el servidor; vacío si no hay nada.
    virtual QCoro::Task<QString> descargarMiRecorridoTxt(QString dia) = 0;
};

} // namespace nuvra
