#pragma once

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace nuvra {

// Si una escritura que falló pudo quedar hecha en el servidor: se agotó el tiempo, se
// cortó la conexión o el servidor falló (5xx) quizá después de escribir. Una respuesta
// clara (un 4xx, una cancelación, una operación guardada para cuando vuelva la red) no
// deja duda.
bool desenlaceIncierto(std::exception_ptr fallo);

// Las "Idempotency-Key" de las altas cuyo último intento terminó sin saberse si llegó.
// Mientras la duda sigue, el siguiente intento del mismo alta lleva la misma clave y el
// servidor lo reconoce como repetición en lugar de hacer un segundo registro. Un alta
// hecha o una respuesta clara sueltan la clave: el intento siguiente es otra petición.
class ClavesEnDuda {
public:
    // Las de la sesión para una acción: las comparten todas las pantallas que la hacen y no se
    // van con ninguna. Son de cada usuario (el de lo que se compromete ahora) y se guardan en la
    // base local: sobreviven a la salida de la sesión y al cierre del programa, así el reintento
    // del mismo usuario lleva la misma clave; otro usuario no las ve ni las usa. Sin base local,
    // viven mientras viva el programa.
    static ClavesEnDuda deSesion(const QString& accion);

    // Las de un solo objeto (una pantalla que no compromete nada): se van con él.
    ClavesEnDuda() = default;

    // La clave para un intento: la que quedó en duda para esa firma o, si no hay, una nueva
    // de crearIdempotencyKeySeguro(operacion, semilla). Sin firma, el mismo alta es la
    // misma operación con la misma semilla.
    QString clave(const QString& operacion, const QString& semilla = {},
                  const std::optional<QString>& firma = std::nullopt);
    // Lo mismo con una clave nueva de la forma que arma quien llama.
    QString clave(const QString& firma, const std::function<QString()>& nueva);
    // Espera la petición que lleva esa clave y anota cómo terminó; la falla sigue su camino.
    // Lo anotado vale aunque quien espera ya no exista al terminar.
    template <class T> QCoro::Task<T> esperar(const QString& clave, QCoro::Task<T> peticion) const {
        return esperar_(accion_, pendientes_, clave, std::move(peticion));
    }

private:
    // firma → clave.
    using Pendientes = QHash<QString, QString>;

    // Cómo terminó el intento que llevó esa clave; sin falla, hecho.
    static void concluir_(const QString& accion, Pendientes& pendientes, const QString& clave,
                          std::exception_ptr fallo);

    template <class T>
    static QCoro::Task<T> esperar_(QString accion, std::shared_ptr<Pendientes> pendientes, QString clave,
                                   QCoro::Task<T> peticion) {
        std::exception_ptr fallo;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(peticion);
                concluir_(accion, *pendientes, clave, nullptr);
                co_return;
            } else {
                T r = co_await std::move(peticion);
                concluir_(accion, *pendientes, clave, nullptr);
                co_return r;
            }
        } catch (...) {
            fallo = std::current_exception();
        }
        concluir_(accion, *pendientes, clave, fallo);
        std::rethrow_exception(fallo);
    }

    // Vacía: las de este objeto, en `pendientes_`. Con nombre: las de la sesión, por usuario.
    QString accion_;
    std::shared_ptr<Pendientes> pendientes_ = std::make_shared<Pendientes>();
};

} // namespace nuvra
