#pragma once

#include <QString>
#include <stdexcept>

namespace nuvra {

// La escritura no llegó al servidor pero quedó guardada en el equipo y se subirá después.
// No es una falla del programa: las pantallas la tratan como éxito y muestran el mensaje.
class OperacionGuardadaOffline : public std::runtime_error {
public:
    explicit OperacionGuardadaOffline(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString())
        , mensaje_(mensaje) {}

    const QString& mensaje() const { return mensaje_; }

    // Una operación tipada guardada; `etiqueta` es la de su tipo ("Abono", "Conteo"…).
    static QString mensajeOperacion(const QString& etiqueta) {
        return etiqueta + QStringLiteral(" guardado sin conexión. Se subirá al volver internet.");
    }
    // Una petición HTTP guardada en la cola; `descripcion` es la que se guardó con ella.
    static QString mensajePeticion(const QString& descripcion) {
        return descripcion + QStringLiteral(" guardado sin conexión. Se enviará al volver internet.");
    }
    // Una escritura que salió y no tuvo respuesta, y que se manda otra vez (con su misma clave)
    // al volver la conexión; `descripcion` dice cuál es ("El timbrado de venta"…).
    static QString mensajePendiente(const QString& descripcion) {
        return descripcion + QStringLiteral(u" quedó pendiente; se enviará al volver la conexión.");
    }
    // El correo de una venta hecha sin red, que espera a que la venta suba.
    static QString mensajeCorreoPendiente(const QString& descripcion) {
        return descripcion + QStringLiteral(" pendiente: se enviará con el folio definitivo cuando la venta suba.");
    }

private:
    QString mensaje_;
};

} // namespace nuvra
