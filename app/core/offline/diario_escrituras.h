#pragma once

#include "marco/json/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct DatosVentaOffline;
struct DeltasRespaldoOffline;

// Las escrituras comprometidas que salieron al servidor y aún no tienen respuesta guardada.
// Antes de mandar la petición se anota su clave de idempotencia y lo que hace falta para su
// respaldo sin red; se borra cuando la respuesta queda guardada (un éxito, un rechazo o la
// copia en la cola). Una que sigue anotada de otra corrida del programa (se cerró, se cortó
// la luz, se mató el proceso mientras esperaba) está en duda: el motor de sincronización la
// pasa a la cola con la misma clave, así el servidor que sí la recibió no hace otra.
//
// Anotan aquí las tres vías de respaldo sin red de lo comprometido: la venta (su alta y su
// confirmación), las operaciones que guarda OfflineOperacionesRepository y las escrituras
// con clave de idempotencia de la cola genérica. Una escritura sin clave de idempotencia ni
// UUID no se anota: repetirla podría hacerla dos veces.
//
// Sin base local no anota nada (tampoco hay respaldo que hacer).
class DiarioEscrituras {
public:
    // El alta de una venta (o cotización) nueva: lo que se guardaría en el equipo.
    static inline const QString tipoVentaAlta = QStringLiteral("venta.alta");
    // La confirmación de una cotización del servidor: su documento y el cobro.
    static inline const QString tipoVentaConfirmar = QStringLiteral("venta.confirmar");

    // Una operación con respaldo sin red (un abono, un ingreso, una entrega o un corte de caja,
    // un ajuste...): lo que se pondría en la cola, con el UUID que la identifica allá.
    static inline const QString tipoOperacion = QStringLiteral("operacion");
    // Una escritura que la cola genérica guardaría tal cual (con su clave de idempotencia).
    static inline const QString tipoPeticion = QStringLiteral("peticion");

    // Anota (o reemplaza, con la misma clave) la escritura de esta corrida.
    static void anotar(const QString& tipo, const QString& clave, const Json& cuerpo);
    // La respuesta quedó guardada: ya no está en duda.
    static void cerrar(const QString& clave);
    // Quien esperaba la respuesta se fue sin ella (su espera se canceló): queda en duda ya, y
    // la siguiente sincronización de esta misma corrida la pasa a la cola.
    static void abandonar(const QString& clave);

    // Lo mismo para una operación con respaldo sin red, por su UUID.
    static void anotarOperacion(const QString& opUuid, const QString& descripcion, const QString& tipo,
                                const Json& payload, const DeltasRespaldoOffline& deltas);
    static QString claveOperacion(const QString& opUuid);
    // La clave de la nota de una escritura de la cola genérica, por el UUID de su fila.
    static QString clavePeticion(const QString& uuid);

    // Las de otras corridas (y las abandonadas en esta) pasan a la cola, cada una con su
    // clave; devuelve cuántas.
    static QCoro::Task<int> reponerEnDuda();
    // Las anotadas ahora (de cualquier corrida); para las pruebas y el diagnóstico.
    static int anotadas();

    static Json ventaOfflineComoJson(const DatosVentaOffline& d);
    static DatosVentaOffline ventaOfflineDesdeJson(const Json& j);
    // La corrida del programa: otra distinta anotó lo que hay en duda. Las pruebas simulan un
    // arranque nuevo con otra.
    static QString corrida();
    static void nuevaCorrida();
};

} // namespace nuvra
