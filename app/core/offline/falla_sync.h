#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <exception>
#include <optional>

namespace nuvra {

class ErrorHttp;

// Qué dice un fallo de subida sobre la fila que se intentaba subir. Lo leen las tres pasadas
// del motor (filas de entidad, operaciones tipadas y peticiones guardadas): solo una
// respuesta del servidor sobre la fila misma gasta uno de sus intentos. Lo que no dice nada
// de ella (no hubo respuesta, la pasarela no encontró al servidor, el servidor pide esperar,
// la sesión o la versión del programa no valen) la deja esperar y reintentar sin acercarla
// al conflicto: un servidor caído una hora no convierte en conflictos el trabajo sin red.
enum class ClaseFallaSync {
    // Sin respuesta HTTP: sin red, tiempo agotado, petición cancelada o cortada.
    sinRespuesta,
    // 502, 503 y 504 (la pasarela sin servidor detrás), 408 y 429.
    esperar,
    // 401: la sesión no vale.
    sesion,
    // 426: el programa necesita actualizarse.
    version,
    // 403: el usuario no tiene permiso para lo que la fila hace.
    sinPermiso,
    // Cualquier otro estado HTTP: el servidor contestó sobre la fila.
    respuesta,
    // La fila choca con lo que ya hay (el registro local lo dijo, o el servidor rechazó la
    // operación del lote): no se arregla sola reintentándola.
    conflicto,
    // Un fallo que no es del cliente HTTP (la fila no se pudo preparar, el servidor contestó
    // sin el id esperado…).
    otra,
};

struct FallaSync {
    ClaseFallaSync clase = ClaseFallaSync::otra;
    // El estado HTTP; 0 sin respuesta o cuando no es un fallo HTTP.
    int estado = 0;
    // Un 409 de una petición igual (la misma clave) que el servidor aún está procesando: se
    // reintenta, no es un rechazo.
    bool enCurso = false;
    // Lo que el servidor pidió esperar con Retry-After (`esperar`), ya acotado.
    std::optional<std::chrono::seconds> esperaPedida = std::nullopt;

    // ¿Gasta un intento de la fila?
    bool cuentaIntento() const {
        return clase == ClaseFallaSync::respuesta || clase == ClaseFallaSync::sinPermiso ||
               clase == ClaseFallaSync::conflicto || clase == ClaseFallaSync::otra;
    }
    // Intentos que se anotan en la fila tras este fallo.
    qint64 intentosTras(qint64 intentos) const { return cuentaIntento() ? intentos + 1 : intentos; }
};

FallaSync clasificarFallaSync(const ErrorHttp& error);
FallaSync clasificarFallaSync(std::exception_ptr fallo);

// Lo más que se obedece un Retry-After: más no se le cree al servidor (ni a un reloj suyo
// descompuesto), y lo guardado sube a más tardar entonces.
inline constexpr qint64 esperaPedidaMaximaSegundos = 3600;
// La espera de un Retry-After, en segundos o como fecha HTTP ("Wed, 21 Oct 2015 07:28:00
// GMT"), contada desde `ahora` y acotada a esperaPedidaMaximaSegundos; nada si no se entiende.
std::optional<std::chrono::seconds> esperaDeRetryAfter(const QString& valor, const QDateTime& ahora);
// "El servidor pidió esperar; se reintentará a las 9:30 a. m.".
QString mensajeEsperaServidor(const QDateTime& reintento);

// Lo que queda anotado en una fila de entidad que el servidor rechazó con 403: se queda a la
// vista en la pantalla de sincronización, donde el usuario la descarta.
QString mensajeSinPermisoSync();

} // namespace nuvra
