#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace nuvra {

class OfflineDb;

// El hilo de la base local: una segunda conexión a la misma base, abierta y usada solo en
// su hilo, para el trabajo de SQLite que crece con los datos y no puede detener la ventana
// más de un cuadro. Las tareas corren una tras otra en el orden en que llegaron.
//
// Quién escribe qué:
// - Esta conexión escribe la caché del catálogo mientras se descarga (articulo_cache, sus
//   códigos en articulo_codigo, id_map de artículos, las bajas que trae la descarga y, en
//   la misma transacción de cada página, su cursor en sync_estado), los
//   estados del outbox de cada lote que sube el motor (procesando, hecho, error, conflicto,
//   los cambios locales de existencias y saldos que se borran y lo que cada resultado
//   aplica a las tablas locales) y el llenado de articulo_codigo al subir de versión.
//   También lee lo que crece con los datos: la lectura de muchas filas del catálogo.
// - La de la ventana escribe todo lo demás (lo que el usuario guarda sin red, el outbox al
//   encolar, los demás cursores) y hace las lecturas cortas por índice.
// Las dos pueden escribir a la vez: WAL deja leer a una mientras la otra escribe, y cada
// escritura toma el candado de escritura de SQLite al empezar su transacción (BEGIN
// IMMEDIATE) con espera de ocupado, así que una espera a que la otra confirme y ninguna
// ve a medias lo de la otra. Por eso las transacciones de aquí son cortas (una página, un
// lote) y ninguna de la ventana espera (co_await) con una transacción abierta.
class TrabajadorBaseOffline {
public:
    explicit TrabajadorBaseOffline(QString ruta);
    // Termina las tareas ya encargadas, cierra la conexión en su hilo y espera al hilo.
    ~TrabajadorBaseOffline();
    TrabajadorBaseOffline(const TrabajadorBaseOffline&) = delete;
    TrabajadorBaseOffline& operator=(const TrabajadorBaseOffline&) = delete;

    // Corre `trabajo` en el hilo de la base con su conexión; nullptr si no pudo abrirse.
    void encargar(std::function<void(OfflineDb*)> trabajo);

private:
    class Hilo;
    std::unique_ptr<Hilo> hilo_;
};

} // namespace nuvra
