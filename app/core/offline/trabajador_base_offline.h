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
//   códigos en articulo_codigo, cliente_cache, id_map de artículos y clientes, las bajas que
//   trae la descarga y, en la misma transacción de cada página, su cursor en sync_estado;
//   también la lista entera de clientes cuando el servidor no da páginas), el llenado de
//   articulo_codigo al subir de versión y, de cada lote de operaciones que sube el motor,
//   la toma de sus filas (procesando) y los estados que deja la respuesta de las filas sin
//   gancho de su clase: hecho, error o conflicto en el outbox, su fila en la tabla local de
//   la operación (ajuste_local, abono_local…) y el borrado de sus cambios pendientes de
//   existencias y saldos. También la purga de lo ya sincronizado al final de cada corrida y
//   las lecturas que crecen con los datos (las filas por subir, el recuento de pendientes a
//   media subida, muchas filas del catálogo).
// - La de la ventana escribe todo lo demás: lo que el usuario guarda sin red, el outbox al
//   encolar, el reinicio de los cursores de la descarga, y de un lote las filas cuyo
//   resultado cambia tablas de otros repositorios (ventas, altas de artículos y clientes y
//   lo que ligan en id_map), cada una con su estado en la misma transacción. Hace además
//   las lecturas cortas por índice.
// Lo de la ventana está en el disco al confirmarse; lo de aquí llega con el siguiente volcado
// (nadie lo espera fila por fila, y tras un corte de luz se baja o se sube otra vez).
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
    // Otra conexión confirmó escrituras: que el hilo del volcado las copie a la base.
    void avisarVolcado();

private:
    class Hilo;
    std::unique_ptr<Hilo> hilo_;
};

} // namespace nuvra
