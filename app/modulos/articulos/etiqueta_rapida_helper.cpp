#include "modulos/articulos/etiqueta_rapida_helper.h"

#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"
#include "services/api_grupo_etiqueta_service.h"

#include <QPointer>
#include <exception>

namespace nuvra {

QString idempotencyKeyEtiquetaRapida(const QString& nombre) {
    return crearIdempotencyKeySeguro(QStringLiteral("etiqueta"), nombre);
}

QCoro::Task<std::optional<Etiqueta>> solicitarYCrearEtiquetaRapida(ApiGrupoEtiquetaService& api,
                                                                   GrupoEtiqueta grupo,
                                                                   std::optional<qint64> idSubGrupo,
                                                                   OpcionesEtiquetaRapida opciones) {
    if (!grupo.idGrupoEtiqueta || *grupo.idGrupoEtiqueta < 1) co_return std::nullopt;
    const auto avisar = [&opciones](const QString& titulo, const QString& mensaje) {
        if (opciones.avisar) {
            opciones.avisar(titulo, mensaje);
        } else {
            AppSnackbar::banner(titulo, mensaje);
        }
    };
    QPointer<ApiGrupoEtiquetaService> cliente(&api);
    std::optional<QString> nombre;
    if (opciones.pedirNombre) {
        nombre = co_await opciones.pedirNombre(grupo.nombreGrupo);
    } else {
        nombre = co_await mostrarDialogoCrearEtiquetaRapida(grupo.nombreGrupo, opciones.context);
    }
    if (nombre) *nombre = nombre->trimmed();
    if (!nombre || nombre->isEmpty() || !cliente) co_return std::nullopt;

    Etiqueta nueva;
    nueva.nombreEtiqueta = *nombre;
    nueva.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
    if (idSubGrupo && *idSubGrupo >= 1) nueva.idSubGrupo = idSubGrupo;
    nueva.eliminado = QStringLiteral("N");
    std::optional<Etiqueta> creada;
    QString fallo;
    try {
        creada = co_await cliente->crearEtiqueta(nueva, idempotencyKeyEtiquetaRapida(*nombre));
    } catch (const ErrorHttp& e) {
        fallo = mensajeDesdeDio(e);
    } catch (...) {
        fallo = QStringLiteral("No se pudo crear la etiqueta");
    }
    if (!creada) {
        avisar(QStringLiteral("Error"), fallo);
        co_return std::nullopt;
    }
    avisar(QStringLiteral("Listo"), QStringLiteral(u"Etiqueta «") + *nombre + QStringLiteral(u"» agregada"));
    co_return creada;
}

} // namespace nuvra
