/*
 * Manages compatibility groups over HTTP: lists, creates, renames, hides and permanently removes
 * them, mostly through shared api helpers. Creation goes through claves_, which supplies the
 * idempotency key and follows the send.
 */
#include "services/api_grupo_compatibilidad_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaGrupoCompatibilidad(qint64 id) {
    return QStringLiteral("/grupos-compatibilidad/%1").arg(id);
}

} // namespace

ApiGrupoCompatibilidadService::ApiGrupoCompatibilidadService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<GrupoCompatibilidad>> ApiGrupoCompatibilidadService::obtener(bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    auto tarea = dio().get(QStringLiteral("/grupos-compatibilidad"), consulta);
    const auto r = co_await std::move(tarea);
    // An element that is not an object is skipped, so one odd entry does not discard the rest of
    // the list.
    co_return api::leerLista<GrupoCompatibilidad>(api::listaDe(r), &GrupoCompatibilidad::fromJson,
                                                  api::ElementoNoObjeto::omitir);
}

QCoro::Task<GrupoCompatibilidad> ApiGrupoCompatibilidadService::crear(QString nombre) {
    Json cuerpo = Json::object();
    cuerpo["nombreGrupoCompatibilidad"] = nombre;
    // Just creation sends this field; actualizar leaves it out, so a rename says nothing about it.
    cuerpo["eliminado"] = "N";
    const QString clave = claves_.clave(QStringLiteral("grupo-compatibilidad"), nombre);
    // The same key goes to esperar and to the request, so what claves_ tracks is exactly what the
    // server receives. Different keys would break the link between a retry and its first attempt.
    auto envio = claves_.esperar(
        clave, dio().enviar(api::alta(QStringLiteral("/grupos-compatibilidad"), std::move(cuerpo), clave)));
    const RespuestaHttp r = co_await envio;
    co_return api::registroDe<GrupoCompatibilidad>(r);
}

QCoro::Task<GrupoCompatibilidad> ApiGrupoCompatibilidadService::actualizar(qint64 idGrupoCompatibilidad,
                                                                           QString nombre) {
    Json cuerpo = Json::object();
    cuerpo["nombreGrupoCompatibilidad"] = nombre;
    auto tarea = dio().put(rutaGrupoCompatibilidad(idGrupoCompatibilidad), std::move(cuerpo));
    co_return api::registroDe<GrupoCompatibilidad>(co_await std::move(tarea));
}

QCoro::Task<> ApiGrupoCompatibilidadService::ocultar(qint64 idGrupoCompatibilidad) {
    auto tarea = dio().enviar(api::ocultarSinLeerRespuesta(rutaGrupoCompatibilidad(idGrupoCompatibilidad)));
    co_await std::move(tarea);
}

QCoro::Task<> ApiGrupoCompatibilidadService::eliminarPermanente(qint64 idGrupoCompatibilidad) {
    // Unlike ocultar, this hands the client itself to the helper, with the message for a removal
    // that fails.
    auto tarea = api::eliminarPermanente(dio(), rutaGrupoCompatibilidad(idGrupoCompatibilidad),
                                         QStringLiteral("No se pudo eliminar el grupo de compatibilidad"));
    co_await std::move(tarea);
}

// Has the same two limits as the groups client but sets them separately, so changing one does not
// affect the other.
ApiCategoriaCompatibleService::ApiCategoriaCompatibleService()
    : ApiClienteBase(15s, 15s) {}

} // namespace nuvra
