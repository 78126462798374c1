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
#include <variant>

namespace nuvra {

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
    // Qué estados cuentan como éxito; sin función, los 2xx.
    std::function<bool(int)> validarEstado;
    bool seguirRedirecciones = true;
    // Sin valor, los del cliente; cero o menos, sin límite.
    std::optional<std::chrono::milliseconds> limiteConexion;
    std::optional<std::chrono::milliseconds> limiteEnvio;
    std::optional<std::chrono::milliseconds> limiteRecepcion;
    std::shared_ptr<CancelacionHttp> cancelacion;
    // Avance de la descarga: recibidos y total (-1 cuando no se sabe).
    std::function<void(qint64, qint64)> alProgresoDescarga;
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
