#pragma once

#include "core/offline/zona_sin_cola_http.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace nuvra {

// Cómo sale una petición que no sigue a la empresa activa ni pasa por la cola sin
// conexión: la subida de lo guardado sin red y la descarga del catálogo, que fijan su
// empresa al empezar. Lo de omisión no cambia nada.
struct OpcionesEnvio {
    ZonaSinColaHttp zona{};
    // Empresa de la petición ("X-Id-Empresa"); sin ella, la activa.
    std::optional<qint64> idEmpresa{};
    // Ver PeticionHttp::alTomarRespuesta.
    std::function<void(const RespuestaHttp&)> alTomarRespuesta{};

    void aplicar(PeticionHttp& peticion) const;
};

// Base de cada cliente del servidor: un servicio permanente con su propio cliente HTTP,
// hecho una sola vez en onInit con los límites de conexión y de recepción del servicio.
// La fábrica pone la dirección base, las cabeceras de sesión y empresa y la capa sin
// conexión; aquí no se pone nada más.
class ApiClienteBase : public Servicio {
    Q_OBJECT
public:
    ApiClienteBase(std::chrono::milliseconds limiteConexion, std::chrono::milliseconds limiteRecepcion,
                   QObject* parent = nullptr);

    void onInit() override;

    // Usarlo antes de onInit es un error de programación.
    ClienteHttp& dio();
    bool iniciado() const { return dio_.has_value(); }

    std::chrono::milliseconds limiteConexion() const { return limiteConexion_; }
    std::chrono::milliseconds limiteRecepcion() const { return limiteRecepcion_; }

private:
    std::chrono::milliseconds limiteConexion_;
    std::chrono::milliseconds limiteRecepcion_;
    std::optional<ClienteHttp> dio_;
};

// Reglas comunes para leer las respuestas.
namespace api {

// Qué se hace con un elemento de una lista que no es un objeto JSON.
enum class ElementoNoObjeto { omitir, fallar };

// El cuerpo como objeto: nulo o vacío cuenta como {}; cualquier otra cosa que no sea
// objeto lanza ErrorFormato.
Json objetoDe(const RespuestaHttp& respuesta);
// Igual, sacando el cuerpo de la respuesta sin copiarlo: para quien ya no la usa (una
// página de la descarga del catálogo son miles de objetos).
Json objetoDe(RespuestaHttp&& respuesta);
// El miembro nombrado cuando es objeto; si falta o no lo es, un objeto vacío, que da los
// valores por omisión del registro.
Json miembroObjeto(const Json& objeto, std::string_view clave);
// La lista del miembro nombrado; nula o ausente da lista vacía. Un valor que no es lista
// lanza ErrorFormato con `fallar` y da lista vacía con `omitir`.
const Json& miembroLista(const Json& objeto, std::string_view clave, ElementoNoObjeto modo);

// Deja en la consola cuántos registros de una lista se omitieron por inválidos.
void anotarRegistrosOmitidos(qsizetype cuantos);

// Lo que leerLista lee, sin anotar en la consola los omitidos: los cuenta en `invalidos`.
// No toca el registro, así que puede correr en otro hilo; quien la llama anota después.
template <class T>
QList<T> leerListaContando(const Json& lista, const std::function<T(const Json&)>& leer, ElementoNoObjeto modo,
                           qsizetype& invalidos) {
    QList<T> salida;
    if (!lista.is_array()) {
        if (lista.is_null() || modo == ElementoNoObjeto::omitir) return salida;
        throw ErrorFormato("Se esperaba una lista");
    }
    for (const Json& e : lista) {
        if (!e.is_object()) {
            if (modo == ElementoNoObjeto::omitir) continue;
            throw ErrorFormato("Se esperaba un objeto en la lista");
        }
        // Un registro fuera de los límites de cordura se omite solo, no tira la lista.
        try {
            json::exigirRegistroCuerdo(e);
            salida.push_back(leer(e));
        } catch (const RegistroInvalido&) {
            ++invalidos;
        }
    }
    return salida;
}

// Los elementos de una lista JSON leídos como registros. Cada fila pasa antes por los límites
// de json::exigirRegistroCuerdo; la que no los cumple, o que el lector rechaza con
// RegistroInvalido, se omite y se cuenta.
template <class T>
QList<T> leerLista(const Json& lista, const std::function<T(const Json&)>& leer, ElementoNoObjeto modo) {
    qsizetype invalidos = 0;
    QList<T> salida = leerListaContando(lista, leer, modo, invalidos);
    anotarRegistrosOmitidos(invalidos);
    return salida;
}

// La forma de texto de cada elemento de una lista; vacía si no es lista.
QStringList textosDeLista(const Json& lista);
// Un objeto copiado con claves de texto (las respuestas que se devuelven tal cual).
Json copiaObjeto(const Json& objeto);

// Agrega "todos" = "1" a la consulta solo cuando se piden también los ocultos.
void ponerIncluirOcultos(Json& consulta, bool incluirOcultos);

// El último tramo de una ruta local; "/" y "\" separan.
QString nombreArchivoDeRuta(const QString& ruta);
// El formulario de una subida desde una ruta local. Con la ruta en blanco no se manda nada
// y falla como una petición, con la ruta de la subida y "No hay archivo para subir".
FormularioMultiparte formularioArchivo(const QString& rutaSubida, const QString& rutaLocal,
                                       const QString& campo = QStringLiteral("file"));

} // namespace api
} // namespace nuvra
