/*
 * Gives services one HTTP client each and a common way of reading JSON bodies. The constructor
 * only stores the limits; onInit builds the client and dio() hands it out, so the order is
 * construct, onInit, then requests. On the reading side an absent body becomes an empty object,
 * while a body of the wrong kind throws ErrorFormato, which lets callers read fields without first
 * testing the response.
 */
#include "services/api_cliente_base.h"

#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/interceptor_sesion.h"
#include "marco/http/error_http.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

namespace nuvra {

void OpcionesEnvio::aplicar(PeticionHttp& peticion) const {
    zona.marcar(peticion);
    // An id below 1 counts as no company: with 0 the request gets no extra and follows the active
    // one.
    if (idEmpresa && *idEmpresa >= 1) peticion.extra.insert(InterceptorSesion::claveExtraIdEmpresa, *idEmpresa);
    if (alTomarRespuesta) peticion.alTomarRespuesta = alTomarRespuesta;
}

ApiClienteBase::ApiClienteBase(std::chrono::milliseconds limiteConexion,
                               std::chrono::milliseconds limiteRecepcion, QObject* parent)
    : Servicio(parent)
    , limiteConexion_(limiteConexion)
    , limiteRecepcion_(limiteRecepcion) {}

void ApiClienteBase::onInit() {
    // A second onInit throws instead of replacing the client, since references given out by dio()
    // point into dio_ and emplace would destroy what they refer to.
    if (dio_) throw std::logic_error("El cliente HTTP del servicio ya estaba hecho");
    dio_.emplace(crearClienteDioApi(limiteConexion_, limiteRecepcion_));
}

ClienteHttp& ApiClienteBase::dio() {
    if (!dio_) throw std::logic_error("Servicio del servidor usado antes de registrarse");
    return *dio_;
}

namespace api {

namespace {

// El cuerpo JSON cuando es un objeto; nullptr cuando vale {} (vacío, texto en blanco, null).
// Cualquier otra cosa lanza ErrorFormato.
const Json* cuerpoComoObjeto(const RespuestaHttp& respuesta) {
    if (respuesta.vacio()) return nullptr;
    if (respuesta.esTexto()) {
        if (respuesta.texto().trimmed().isEmpty()) return nullptr;
        throw ErrorFormato("La respuesta no es un objeto JSON");
    }
    if (!respuesta.esJson()) throw ErrorFormato("La respuesta no es un objeto JSON");
    const Json& j = respuesta.json();
    if (j.is_null()) return nullptr;
    if (!j.is_object()) throw ErrorFormato("La respuesta no es un objeto JSON");
    return &j;
}

} // namespace

Json objetoDe(const RespuestaHttp& respuesta) {
    const Json* j = cuerpoComoObjeto(respuesta);
    return j ? *j : Json::object();
}

Json objetoDe(RespuestaHttp&& respuesta) {
    // The check comes first because std::get needs the body to hold Json. Once it passes, the
    // object is moved out and respuesta is left with a moved-from body.
    if (!cuerpoComoObjeto(respuesta)) return Json::object();
    return std::move(std::get<Json>(respuesta.cuerpo));
}

Json miembroObjeto(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    if (v && v->is_object()) return *v;
    return Json::object();
}

const Json& miembroLista(const Json& objeto, std::string_view clave, ElementoNoObjeto modo) {
    // Static so that the returned reference stays valid. The other result points into objeto,
    // which the caller must keep alive while using the list.
    static const Json vacia = Json::array();
    const Json* v = json::campo(objeto, clave);
    if (!v || v->is_null()) return vacia;
    if (v->is_array()) return *v;
    if (modo == ElementoNoObjeto::fallar) throw ErrorFormato("Se esperaba una lista");
    return vacia;
}

QStringList textosDeLista(const Json& lista) {
    QStringList salida;
    if (!lista.is_array()) return salida;
    for (const Json& e : lista)
        salida.push_back(json::textoDe(e));
    return salida;
}

Json copiaObjeto(const Json& objeto) {
    Json salida = Json::object();
    if (!objeto.is_object()) return salida;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        salida[it.key()] = it.value();
    return salida;
}

void ponerIncluirOcultos(Json& consulta, bool incluirOcultos) {
    if (incluirOcultos) consulta["todos"] = "1";
}

QString nombreArchivoDeRuta(const QString& ruta) {
    // lastIndexOf gives -1 when a separator is absent, so the larger value is the last separator
    // of either kind. For C:\docs/a.pdf the positions are 2 and 7, and the text from 8 on is
    // a.pdf; a path ending in a separator gives an empty name.
    const qsizetype corte = std::max(ruta.lastIndexOf(QLatin1Char('/')), ruta.lastIndexOf(QLatin1Char('\\')));
    return corte < 0 ? ruta : ruta.mid(corte + 1);
}

FormularioMultiparte formularioArchivo(const QString& rutaSubida, const QString& rutaLocal,
                                       const QString& campo) {
    const QString ruta = rutaLocal.trimmed();
    if (ruta.isEmpty()) {
        throw ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp::post(rutaSubida),
                        QStringLiteral("No hay archivo para subir"));
    }
    FormularioMultiparte f;
    f.archivo(campo, ruta, nombreArchivoDeRuta(ruta));
    return f;
}

void anotarRegistrosOmitidos(qsizetype cuantos) {
    // The nuvra:: prefix is needed: unqualified lookup would stop at this one-argument function
    // and not reach the outer one.
    nuvra::anotarRegistrosOmitidos(cuantos, QStringLiteral("registros"));
}

} // namespace api
} // namespace nuvra
