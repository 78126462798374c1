#pragma once

#include "core/offline/error_red_offline.h"
#include "core/offline/operacion_guardada_offline.h"
#include "marco/json/json.h"
#include "marco/trabajo_comprometido.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct DatosVentaOffline;
struct DeltasRespaldoOffline;
struct PeticionHttp;

// Las escrituras comprometidas que salieron al servidor y aún no tienen respuesta guardada.
// Antes de mandar la petición se anota su clave de idempotencia, lo que hace falta para su
// respaldo sin red y de quién es (el usuario, la empresa y la sesión que la comprometieron);
// se borra cuando la respuesta queda guardada (un éxito, un rechazo o la copia en la cola).
//
// Cada corrida del programa tiene sus notas mientras vive (un candado en la carpeta de la
// base que el sistema suelta si el proceso muere). Una que quedó de una corrida muerta (se
// cerró, se cortó la luz, se mató el proceso mientras esperaba), o que su corrida abandonó
// (quien esperaba se fue sin respuesta), está en duda: la sincronización la toma (la marca
// como suya en un solo paso, así dos programas sobre la misma base no la reponen los dos) y
// la pasa a la cola con la misma clave, así el servidor que sí la recibió no hace otra. Solo
// se repone con su usuario y su empresa en la sesión, y su copia lleva esos mismos. La que no
// se deja leer entera no se manda nunca: queda apartada y se le dice una vez a su usuario.
//
// Anotan aquí las vías de respaldo sin red de lo comprometido: la venta (su alta y su
// confirmación), las operaciones que guarda OfflineOperacionesRepository, las escrituras
// con clave de idempotencia de la cola genérica y las que tienen su propia copia en el
// equipo (el alta de un cliente o de un artículo, el abono con comprobante a una cinta) o
// ninguna (el timbrado, que se vuelve a pedir con la clave de su venta). Una escritura sin
// clave de idempotencia ni UUID no se anota: repetirla podría hacerla dos veces.
//
// Sin base local no anota nada (tampoco hay respaldo que hacer). Una nota que no se puede
// escribir (el disco lleno) es ErrorGuardadoOffline con la causa dicha para el usuario, y la
// escritura no sale.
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

    // El alta de un cliente: el registro tal como se mandó. Su copia es la del alta sin red.
    static inline const QString tipoClienteAlta = QStringLiteral("cliente.alta");
    // El alta de un artículo: la fila del catálogo del equipo con lo que se mandó.
    static inline const QString tipoArticuloAlta = QStringLiteral("articulo.alta");

    // Una escritura que la cola genérica no guarda (un formulario con su archivo, un timbrado)
    // y que se repite por su propia clase de fila del outbox: anotada con la fila que se pondría
    // (notaFila). Repuesta, la fila lleva la clave en su payload y su id local sale de ella.
    static inline const QString tipoFila = QStringLiteral("fila");
    static Json notaFila(const QString& entidad, const QString& op, const Json& payload);

    // Anota (o reemplaza, con la misma clave) la escritura de esta corrida, de
    // ContextoOffline::duenoActual(); sin base local no anota y devuelve false.
    static bool anotar(const QString& tipo, const QString& clave, const Json& cuerpo);
    // Lo mismo con un cuerpo grande (un archivo adjunto en base64): `cuerpo` lo arma y se
    // escribe en el hilo de la base, sin detener la ventana. `cuerpo` corre en ese hilo: solo
    // con copias, nada del registro.
    static QCoro::Task<bool> anotarEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo);
    // Lo que queda en duda de la anotada cambia (la cotización de una venta ya está en el
    // servidor: falta su confirmación); sigue siendo de quien la anotó.
    static void cambiar(const QString& clave, const QString& tipo, const Json& cuerpo);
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
    // La nota de una petición JSON que la cola genérica no guarda (un timbrado), para que en
    // duda pase a la cola como su fila "http", con su clave; su UUID sale de la clave.
    static Json notaPeticion(const PeticionHttp& p, const QString& descripcion);

    // Las de su usuario y su empresa que otras corridas ya muertas dejaron (y las abandonadas
    // en esta) pasan a la cola, cada una con su clave; devuelve cuántas.
    static QCoro::Task<int> reponerEnDuda();
    // La anotada en esta corrida con esa clave pasa ya a su copia en el equipo, con su usuario
    // y su empresa (aunque la sesión sea ya de otro), por la misma vía que una en duda (sin
    // cerrarla: eso es de quien la anotó).
    static QCoro::Task<> reponerAhora(QString clave);

    // El id local (un UUID) de la copia en el equipo de la escritura con esa clave: siempre el
    // mismo, así reponerla dos veces (se cortó antes de cerrar la nota) no deja dos copias.
    static QString idLocalDeClave(const QString& clave);

    // Lo que se dice cuando la respuesta no llega (se cortó la conexión, se agotó el tiempo):
    // la escritura se queda en el equipo y se manda después. Con copia, pasa ya a la suya; sin
    // ella, queda la nota en duda para la siguiente sincronización. En ambos casos termina con
    // OperacionGuardadaOffline(mensaje), nunca como falla.
    struct SinRespuesta {
        QString mensaje;
        bool conCopia = false;
    };

    // La nota de una escritura mientras espera respuesta. Si quien espera se va sin ella (su
    // espera se destruye), la nota queda en duda para la siguiente sincronización.
    class Nota {
    public:
        Nota() = default;
        Nota(const Nota&) = delete;
        Nota& operator=(const Nota&) = delete;
        ~Nota();
        void anotar(const QString& tipo, const QString& clave, const Json& cuerpo);
        QCoro::Task<> anotarEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo);
        void anotarOperacion(const QString& opUuid, const QString& descripcion, const QString& tipo,
                             const Json& payload, const DeltasRespaldoOffline& deltas);
        bool activa() const { return !clave_.isEmpty(); }
        const QString& clave() const { return clave_; }
        void cerrar();
        void abandonar();
        // Cómo terminó la escritura: sin respuesta del servidor y sin copia en la cola, sigue en
        // duda; si no, se cierra. `deRespaldo`: la falla es la del guardado de la copia.
        void concluir(std::exception_ptr fallo, bool deRespaldo = false);

    private:
        QString clave_;
    };

    // Manda una escritura comprometida con su nota: anotada (tipo, clave y cuerpo) antes de
    // salir y cerrada con la respuesta, sea un éxito o un rechazo. Si la conexión se corta sin
    // respuesta (o el programa la corta al salir), termina como dice `sinRespuesta`. Sin clave
    // o sin base local, solo la manda.
    //
    // `envio` arma la petición cuando se le llama: una tarea de QCoro empieza al crearse, y la
    // nota tiene que estar escrita antes.
    template <class T>
    static QCoro::Task<T> enviarAnotada(QString tipo, QString clave, Json cuerpo, SinRespuesta sinRespuesta,
                                        std::function<QCoro::Task<T>()> envio) {
        Nota nota;
        nota.anotar(tipo, clave, cuerpo);
        auto tarea = enviarConNota_<T>(nota, std::move(sinRespuesta), std::move(envio));
        co_return co_await std::move(tarea);
    }
    // Lo mismo con un cuerpo grande, armado y escrito en el hilo de la base (anotarEnTrabajador):
    // la petición sale solo cuando la nota ya quedó escrita.
    template <class T>
    static QCoro::Task<T> enviarAnotadaEnTrabajador(QString tipo, QString clave, std::function<Json()> cuerpo,
                                                    SinRespuesta sinRespuesta,
                                                    std::function<QCoro::Task<T>()> envio) {
        Nota nota;
        auto escritura = nota.anotarEnTrabajador(std::move(tipo), std::move(clave), std::move(cuerpo));
        co_await std::move(escritura);
        auto tarea = enviarConNota_<T>(nota, std::move(sinRespuesta), std::move(envio));
        co_return co_await std::move(tarea);
    }
    // Las anotadas ahora (de cualquier corrida, sin las apartadas); para las pruebas y el
    // diagnóstico.
    static int anotadas();
    // Las apartadas porque no se dejan leer.
    static int apartadas();

    static Json ventaOfflineComoJson(const DatosVentaOffline& d);
    static DatosVentaOffline ventaOfflineDesdeJson(const Json& j);
    // La corrida del programa: otra distinta anotó lo que hay en duda. Las pruebas simulan un
    // arranque nuevo con otra (la anterior queda como muerta).
    static QString corrida();
    static void nuevaCorrida();

    // El texto de la nota que no se pudo escribir.
    static QString textoNoAnotada(const QString& causa);

private:
    // La nota ya escrita (o ninguna): manda y la cierra o la deja en duda según la respuesta.
    template <class T>
    static QCoro::Task<T> enviarConNota_(Nota& nota, SinRespuesta sinRespuesta,
                                         std::function<QCoro::Task<T>()> envio) {
        std::exception_ptr fallo;
        std::optional<T> resultado;
        try {
            auto tarea = envio();
            resultado.emplace(co_await std::move(tarea));
        } catch (...) {
            fallo = std::current_exception();
        }
        if (!fallo) {
            nota.cerrar();
            co_return std::move(*resultado);
        }
        if (nota.activa() && esErrorDeRedOffline(fallo)) {
            bool copiada = false;
            if (sinRespuesta.conCopia) {
                try {
                    auto copia = reponerAhora(nota.clave());
                    co_await std::move(copia);
                    copiada = true;
                } catch (...) {
                    // La nota es lo único que queda: la siguiente sincronización lo intenta otra vez.
                }
            }
            if (copiada) {
                nota.cerrar();
            } else {
                nota.abandonar();
            }
            // No se sabe si llegó, pero quedó en el equipo y se manda después con su clave: está
            // pendiente, no falló.
            throw OperacionGuardadaOffline(sinRespuesta.mensaje);
        }
        nota.concluir(fallo);
        std::rethrow_exception(fallo);
    }
};

} // namespace nuvra
