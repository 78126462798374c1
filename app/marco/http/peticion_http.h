#pragma once

#include "marco/http/cabeceras_http.h"
#include "marco/json/json.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace nuvra {

struct RespuestaHttp;

// Cómo se entrega el cuerpo de la respuesta. Con `json`, un cuerpo que es JSON (por su
// tipo de contenido o, sin tipo, porque empieza como objeto o lista y se deja leer) llega
// decodificado y cualquier otro como texto; `texto` y `bytes` lo entregan tal cual.
enum class TipoRespuestaHttp { json, texto, bytes };

// Un formulario multiparte (subidas): campos de texto y archivos, estos desde una ruta
// del disco o desde bytes en memoria, con su nombre de archivo y su tipo de contenido.
class FormularioMultiparte {
public:
    struct Campo {
        QString nombre;
        QString valor;
    };
    struct Archivo {
        QString campo;
        QString nombreArchivo;
        QString tipoContenido;
        // Uno de los dos: la ruta se lee al enviar.
        QString ruta;
        QByteArray datos;
    };

    FormularioMultiparte& campo(const QString& nombre, const QString& valor);
    // Sin nombre de archivo se usa el último tramo de la ruta.
    FormularioMultiparte& archivo(const QString& campo, const QString& ruta,
                                  const QString& nombreArchivo = {}, const QString& tipoContenido = {});
    FormularioMultiparte& bytes(const QString& campo, const QByteArray& datos, const QString& nombreArchivo,
                                const QString& tipoContenido = {});

    const QList<Campo>& campos() const { return campos_; }
    const QList<Archivo>& archivos() const { return archivos_; }

private:
    QList<Campo> campos_;
    QList<Archivo> archivos_;
};

// El cuerpo de una petición: nada, JSON, bytes con su tipo, o un formulario multiparte.
class CuerpoHttp {
public:
    struct Bytes {
        QByteArray datos;
        QString tipoContenido;
    };

    CuerpoHttp() = default;
    // Un JSON nulo es "sin cuerpo", como lo es no dar ninguno.
    CuerpoHttp(Json json);
    CuerpoHttp(FormularioMultiparte formulario);
    static CuerpoHttp bytes(QByteArray datos, QString tipoContenido = {});
    // JSON ya escrito (json::aBytes): sale con el tipo de contenido de un cuerpo JSON. Quien
    // lo escribe puede hacerlo en otro hilo; es bytes, no JSON, para los interceptores.
    static CuerpoHttp jsonEscrito(QByteArray datos);
    // El tipo de contenido con que sale un cuerpo JSON.
    static QString tipoContenidoJson();
    // ¿Son bytes con el tipo de un cuerpo JSON (jsonEscrito)?
    bool esJsonEscrito() const;

    bool vacio() const { return std::holds_alternative<std::monostate>(valor_); }
    bool esJson() const { return std::holds_alternative<Json>(valor_); }
    bool esBytes() const { return std::holds_alternative<Bytes>(valor_); }
    bool esMultiparte() const { return std::holds_alternative<FormularioMultiparte>(valor_); }

    const Json* json() const { return std::get_if<Json>(&valor_); }
    const Bytes* datos() const { return std::get_if<Bytes>(&valor_); }
    const FormularioMultiparte* formulario() const { return std::get_if<FormularioMultiparte>(&valor_); }

private:
    std::variant<std::monostate, Json, Bytes, FormularioMultiparte> valor_;
};

// Cancelación pedida por quien hizo la petición. Se comparte entre la pantalla y la
// petición; cancelar una petición en curso la termina con un ErrorHttp `cancelado`.
class CancelacionHttp : public QObject {
    Q_OBJECT
public:
    void cancelar();
    bool cancelada() const { return cancelada_; }

Q_SIGNALS:
    void alCancelar();

private:
    bool cancelada_ = false;
};

namespace detalle {
std::shared_ptr<CancelacionHttp>& cancelacionHttpDelAmbito();
} // namespace detalle

// Llama a `crear` de modo que las peticiones que salgan durante la llamada sin cancelación
// propia lleven `cancelacion`. Sirve donde quien espera (una pantalla, un diálogo) no arma la
// PeticionHttp: la tarea del cliente arranca en el acto, así que quedan cubiertas las
// peticiones que `crear` lanza antes de su primera espera; las de después, no.
template <class F> decltype(auto) conCancelacionHttp(std::shared_ptr<CancelacionHttp> cancelacion, F&& crear) {
    struct Restaurar {
        std::shared_ptr<CancelacionHttp> previa;
        ~Restaurar() { detalle::cancelacionHttpDelAmbito() = std::move(previa); }
    } restaurar{std::exchange(detalle::cancelacionHttpDelAmbito(), std::move(cancelacion))};
    return std::forward<F>(crear)();
}

// La cancelación que llevarían ahora las peticiones sin una propia. Una corrutina que lanza
// peticiones después de una espera la toma al empezar (cuando todavía corre dentro del
// conCancelacionHttp de quien la llamó) y la vuelve a poner con conCancelacionHttp en cada
// llamada que hace tras esa espera.
inline std::shared_ptr<CancelacionHttp> cancelacionHttpActual() {
    return detalle::cancelacionHttpDelAmbito();
}

// Los bytes de respuesta que se aceptan cuando la petición no dice otra cosa: unas decenas de
// megabytes para JSON y texto, que se guardan enteros y se decodifican; más para bytes
// (imágenes, instaladores).
qint64 limiteRespuestaPorOmision(TipoRespuestaHttp tipo);

// Una petición tal como la dio quien llama. El cliente completa lo que falte (dirección
// base y límites de tiempo) antes de pasarla por los interceptores, que pueden cambiarla.
struct PeticionHttp {
    QString metodo = QStringLiteral("GET");
    // La ruta tal como se dio: relativa a la dirección base, o una dirección completa.
    QString ruta;
    // Parámetros de la consulta, en orden. Las listas repiten la clave; los nulos no van.
    Json consulta = Json::object();
    CabecerasHttp cabeceras;
    CuerpoHttp cuerpo;
    // Datos para los interceptores; nunca salen en la petición.
    QVariantMap extra;
    TipoRespuestaHttp tipoRespuesta = TipoRespuestaHttp::json;
    // La respuesta se decodifica en otro hilo aunque sea chica: quien manda muchas seguidas
    // (los lotes de la subida) deja a la ventana solo el viaje de vuelta. Las grandes siempre.
    bool decodificarAparte = false;
    // La petición va por la red en el hilo de red aparte, con su propio gestor de red: quien
    // manda muchas seguidas mientras la ventana trabaja (los lotes de la subida, las páginas
    // de la descarga) deja en ella solo la cadena de interceptores y la respuesta ya
    // decodificada. `validarEstado` corre entonces en ese hilo y solo puede leer lo suyo. Con
    // `alProgresoDescarga` o un formulario multiparte la petición sigue en el hilo que llama.
    bool redAparte = false;
    // Qué estados cuentan como éxito; sin función, los 2xx.
    std::function<bool(int)> validarEstado;
    // Con true se sigue una redirección solo hacia el mismo origen (esquema, servidor y
    // puerto) y solo en un GET o HEAD sin cuerpo: ahí la petición no lleva nada que el
    // servidor de origen no tenga ya. Cualquier otra redirección es un fallo
    // `respuestaInvalida` con textoRedireccionNoSeguida(). Con false la 3xx vuelve tal cual a
    // quien llama, que decide (lo hacen quienes siguen los saltos a mano).
    bool seguirRedirecciones = true;
    // Permite además seguir hacia otro servidor (el almacén de archivos de una foto
    // pública, por ejemplo), pero solo si la petición no lleva credencial (Authorization,
    // Cookie, usuario en la dirección) ni cuerpo, y nunca de https a http.
    bool redireccionesAOtroServidor = false;
    // Sin valor, los del cliente; cero o menos, sin límite.
    std::optional<std::chrono::milliseconds> limiteConexion;
    std::optional<std::chrono::milliseconds> limiteEnvio;
    std::optional<std::chrono::milliseconds> limiteRecepcion;
    // Plazo de toda la petición, saltos incluidos: los límites de arriba son de silencio y un
    // servidor que suelta un byte de vez en cuando los renueva sin fin. Sin valor, el del
    // cliente o, sin ese, el que se deduce de los otros límites (ver ClienteHttp).
    std::optional<std::chrono::milliseconds> limiteTotal;
    // Cuántos bytes de respuesta se aceptan como mucho; sin valor, el de su tipo de
    // respuesta (limiteRespuestaPorOmision). Una respuesta mayor se corta sin guardarla.
    std::optional<qint64> limiteRespuesta;
    std::shared_ptr<CancelacionHttp> cancelacion;
    // Avance de la descarga: recibidos y total (-1 cuando no se sabe).
    std::function<void(qint64, qint64)> alProgresoDescarga;
    // La respuesta aceptada, en el mismo paso en que llega y antes que cualquier interceptor u
    // otra cosa del ciclo de eventos: quien debe dejar constancia de ella (lo que queda en duda
    // ya es otra escritura) lo hace aquí, sin hueco entre la respuesta y su constancia. No debe
    // lanzar (si lanza, se ignora) ni esperar.
    std::function<void(const RespuestaHttp&)> alTomarRespuesta;
    // Dirección base; el cliente pone la suya cuando está vacía.
    QString urlBase;

    // La dirección completa: base + ruta + consulta.
    QUrl url() const;
    QString urlTexto() const { return url().toString(QUrl::FullyEncoded); }
    bool estadoAceptado(int estado) const;
    QString metodoMayusculas() const { return metodo.trimmed().toUpper(); }

    static PeticionHttp get(const QString& ruta, Json consulta = Json::object());
    static PeticionHttp head(const QString& ruta);
    static PeticionHttp post(const QString& ruta, CuerpoHttp cuerpo = {});
    static PeticionHttp put(const QString& ruta, CuerpoHttp cuerpo = {});
    static PeticionHttp patch(const QString& ruta, CuerpoHttp cuerpo = {});
    static PeticionHttp eliminar(const QString& ruta, CuerpoHttp cuerpo = {});
};

} // namespace nuvra
