#include "core/offline/zona_sin_cola_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "services/api_flota_service.h"

namespace nuvra {

namespace {

void ponerSiHay(Json& cuerpo, const char* clave, const QString& texto) {
    if (!texto.isEmpty()) cuerpo[clave] = texto;
}

void ponerSiHay(Json& cuerpo, const char* clave, const std::optional<QString>& texto) {
    if (texto) cuerpo[clave] = *texto;
}

// Los tres avisos de un guardado: con fallos, sin documentos y con todos subidos.
struct AvisosGuardadoServicio {
    const char* conFallos;
    const char* sinDocumentos;
    const char* conDocumentos;
};

void avisarGuardadoServicio(const AvisosGuardadoServicio& avisos, std::pair<int, int> cuenta) {
    const auto [subidos, fallidos] = cuenta;
    QString texto;
    if (fallidos > 0)
        texto = QString::fromUtf8(avisos.conFallos).arg(subidos).arg(fallidos);
    else if (subidos == 0)
        texto = QString::fromUtf8(avisos.sinDocumentos);
    else
        texto = QString::fromUtf8(avisos.conDocumentos).arg(subidos);
    AppSnackbar::banner(tituloAvisoFlota(), texto);
}

} // namespace

Json FlotaController::cuerpoAltaServicio(const ServicioBitacora& d) {
    Json c = Json::object();
    c["tipo"] = d.tipo;
    c["odometroKm"] = d.odometroKm;
    c["fecha"] = d.fecha;
    ponerSiHay(c, "titulo", d.titulo);
    if (d.costo) c["costo"] = *d.costo;
    ponerSiHay(c, "mecanico", d.mecanico);
    ponerSiHay(c, "marcaPieza", d.marcaPieza);
    ponerSiHay(c, "proveedor", d.proveedor);
    ponerSiHay(c, "numeroSerie", d.numeroSerie);
    ponerSiHay(c, "garantiaPiezaHasta", d.garantiaPiezaHasta);
    ponerSiHay(c, "garantiaServicioHasta", d.garantiaServicioHasta);
    ponerSiHay(c, "notas", d.notas);
    return c;
}

// El cambio manda siempre los textos y el costo, para que un campo vaciado se borre; una
// garantía quitada simplemente no viaja.
Json FlotaController::cuerpoCambioServicio(const ServicioBitacora& d) {
    Json c = Json::object();
    c["tipo"] = d.tipo;
    c["odometroKm"] = d.odometroKm;
    c["fecha"] = d.fecha;
    c["titulo"] = d.titulo.value_or(QString());
    c["costo"] = d.costo ? Json(*d.costo) : Json(nullptr);
    c["mecanico"] = d.mecanico;
    c["marcaPieza"] = d.marcaPieza;
    c["proveedor"] = d.proveedor;
    c["numeroSerie"] = d.numeroSerie;
    ponerSiHay(c, "garantiaPiezaHasta", d.garantiaPiezaHasta);
    ponerSiHay(c, "garantiaServicioHasta", d.garantiaServicioHasta);
    c["notas"] = d.notas;
    return c;
}

QCoro::Task<std::pair<int, int>> FlotaController::subirDocumentosServicio_(qint64 idUnidad, qint64 idServicio,
                                                                          QList<FlotaDocumentoPendiente> docs) {
    int subidos = 0;
    int fallidos = 0;
    for (const FlotaDocumentoPendiente& doc : docs) {
        auto tarea = api.subirDocumentoServicio(idUnidad, idServicio, doc.bytes, doc.nombre,
                                                doc.tipoDocumento, doc.caption);
        const auto subido = co_await intentar(tarea);
        if (subido)
            ++subidos;
        else
            ++fallidos;
    }
    co_return std::pair{subidos, fallidos};
}

QCoro::Task<std::optional<QString>> FlotaController::registrarServicio(qint64 idUnidad, ServicioBitacora datos) {
    const Json cuerpo = cuerpoAltaServicio(datos);
    auto tarea = api.crearServicio(idUnidad, cuerpo, ZonaSinColaHttp::activa());
    const auto r = co_await intentar(tarea);
    if (!r) {
        avisarFalloFlota(r.fallo(), QStringLiteral("No se registró el servicio: "));
        co_return QStringLiteral("No se registró el servicio: ") + textoFalloFlota(r.fallo());
    }
    const Json* id = json::campo(*r, "idServicio");
    const qint64 idServicio = id ? idDe(*id).value_or(0) : 0;
    std::pair<int, int> cuenta{0, 0};
    if (idServicio >= 1 && !datos.documentos.isEmpty()) {
        auto subida = subirDocumentosServicio_(idUnidad, idServicio, datos.documentos);
        cuenta = co_await std::move(subida);
    }
    auto recarga = abrirDetalle(idUnidad);
    co_await std::move(recarga);
    avisarGuardadoServicio({"Servicio guardado. Documentos: %1 ok, %2 fallaron", "Servicio registrado en bitácora",
                            "Servicio registrado con %1 documento(s)"},
                           cuenta);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FlotaController::actualizarServicio(qint64 idUnidad, qint64 idServicio,
                                                                        ServicioBitacora datos) {
    const Json cuerpo = cuerpoCambioServicio(datos);
    auto tarea = api.actualizarServicio(idUnidad, idServicio, cuerpo, ZonaSinColaHttp::activa());
    const auto hecho = co_await intentar(tarea);
    if (!hecho) {
        avisarFalloFlota(hecho.fallo(), QStringLiteral("No se actualizó la bitácora: "));
        co_return QStringLiteral("No se actualizó la bitácora: ") + textoFalloFlota(hecho.fallo());
    }
    std::pair<int, int> cuenta{0, 0};
    if (!datos.documentos.isEmpty()) {
        auto subida = subirDocumentosServicio_(idUnidad, idServicio, datos.documentos);
        cuenta = co_await std::move(subida);
    }
    auto recarga = abrirDetalle(idUnidad);
    co_await std::move(recarga);
    avisarGuardadoServicio({"Bitácora actualizada. Documentos: %1 ok, %2 fallaron", "Bitácora actualizada",
                            "Bitácora actualizada con %1 documento(s) nuevo(s)"},
                           cuenta);
    co_return std::nullopt;
}

} // namespace nuvra
