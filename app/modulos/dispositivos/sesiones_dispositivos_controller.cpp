#include "modulos/dispositivos/sesiones_dispositivos_controller.h"

#include "core/formato/formato_hora.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/maps/origen_cliente.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QDateTime>
#include <QPointer>
#include <exception>

namespace nuvra {

namespace {

const QString kOrigenSesionesDispositivos = QStringLiteral("SesionesDispositivosController");
const QString kTituloSesiones = QStringLiteral("Sesiones");

// De una petición, la frase para el usuario; de otra falla, su propio texto.
ComoAvisarFallo avisoSesiones(const QString& prefijo) {
    return {.titulo = kTituloSesiones,
            .siNo = QStringLiteral("Error desconocido"),
            .texto = TextoDeFallo::usuario,
            .textoPropio = true,
            .prefijo = prefijo};
}

QString textoNoVacioSesion(const Json& sesion, std::string_view clave) {
    const Json* v = json::campo(sesion, clave);
    if (!v || v->is_null()) return {};
    return json::textoDe(*v).trimmed();
}

} // namespace

void SesionesDispositivosController::onInit() {
    lanzar(cargarSesiones(), kOrigenSesionesDispositivos);
}

QCoro::Task<> SesionesDispositivosController::cargarSesiones() {
    const quint64 esta = ++cargaActual_;
    cargando = true;
    auto pedido = buscar<ApiMonitoreoService>().listarSesionesActivas();
    auto lista = co_await intentar(pedido);
    if (esta != cargaActual_) co_return;
    if (lista)
        sesiones = std::move(lista).valor();
    else
        avisarFallo(lista, avisoSesiones(QStringLiteral("No se pudieron cargar: ")));
    cargando = false;
}

QCoro::Task<> SesionesDispositivosController::cerrarSesionRemota(Json sesion) {
    const QString id = idSesion(sesion);
    if (id.isEmpty()) co_return;
    const QString origen = OrigenCliente::etiquetaUi(textoNoVacioSesion(sesion, "origenCliente"));
    QString pregunta = QStringLiteral("¿Cerrar la sesión de ") + nombre(sesion);
    if (!origen.isEmpty()) pregunta += QStringLiteral(" en ") + origen;
    pregunta += QStringLiteral("? El dispositivo tendrá que volver a iniciar sesión.");
    const QString boton = QStringLiteral("Cerrar sesión");
    const QString tituloDialogo = QStringLiteral("Cerrar sesión");
    auto dialogo = ConfirmacionDialogo::mostrar(pregunta, boton, tituloDialogo);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    auto pedido = buscar<ApiMonitoreoService>().cerrarSesionRemota(id);
    const auto cerrada = co_await intentar(pedido);
    if (!cerrada) {
        avisarFallo(cerrada, avisoSesiones(QStringLiteral("No se pudo cerrar: ")));
        co_return;
    }
    QList<Json> quedan;
    for (const Json& s : sesiones.value())
        if (idSesion(s) != id) quedan.append(s);
    sesiones = std::move(quedan);
    AppSnackbar::banner(kTituloSesiones, QStringLiteral("Sesión cerrada"));
}

QCoro::Task<> SesionesDispositivosController::cerrarSesionesInactivas() {
    const QString pregunta = QStringLiteral(
        "Se cerrarán las sesiones sin actividad reciente (incluye tokens viejos que nunca reportaron "
        "actividad). Las que están Online ahora se conservan.");
    const QString boton = QStringLiteral("Cerrar inactivas");
    const QString tituloDialogo = QStringLiteral("Cerrar sesiones inactivas");
    auto dialogo = ConfirmacionDialogo::mostrar(pregunta, boton, tituloDialogo);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    auto pedido = buscar<ApiMonitoreoService>().cerrarSesionesInactivas();
    const auto cerradas = co_await intentar(pedido);
    if (!cerradas) {
        avisarFallo(cerradas, avisoSesiones(QStringLiteral("No se pudieron limpiar: ")));
        co_return;
    }
    // La recarga avisa su propia falla.
    auto recarga = cargarSesiones();
    co_await std::move(recarga);
    const QString mensaje =
        QStringLiteral("Se cerraron ") + QString::number(*cerradas) + QStringLiteral(" sesión(es) inactiva(s)");
    AppSnackbar::banner(kTituloSesiones, mensaje);
}

QString SesionesDispositivosController::formatoInicio(const Json& sesion) {
    const auto momento = json::leerFechaHora(sesion, "iniciadoEn");
    if (!momento || !momento->isValid()) return QStringLiteral("Inicio desconocido");
    const QDateTime local = momento->toLocalTime();
    const QDate d = local.date();
    return QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()) + QLatin1Char('/') +
           QString::number(d.year()) + QLatin1Char(' ') + horaAmPmDe(local);
}

QString SesionesDispositivosController::formatoActividad(const Json& sesion) {
    const Json* valor = json::campo(sesion, "haceActividadSegundos");
    const std::optional<qint64> s = valor ? json::aEntero(*valor) : std::nullopt;
    if (enLinea(sesion)) {
        if (!s) return QStringLiteral("Online");
        if (*s < 60) return QStringLiteral("Online · hace ") + QString::number(*s) + QLatin1Char('s');
        return QStringLiteral("Online · hace ") + QString::number(*s / 60) + QStringLiteral(" min");
    }
    if (!s) return QStringLiteral("Token vivo · sin actividad (sesión zombie)");
    if (*s < 3600) return QStringLiteral("Inactiva · hace ") + QString::number(*s / 60) + QStringLiteral(" min");
    return QStringLiteral("Inactiva · hace ") + QString::number(*s / 3600) + QStringLiteral(" h");
}

QString SesionesDispositivosController::idSesion(const Json& sesion) {
    const Json* v = json::campo(sesion, "idUsuarioSesion");
    if (!v || !(v->is_number() || v->is_string())) return {};
    return json::textoDe(*v).trimmed();
}

bool SesionesDispositivosController::enLinea(const Json& sesion) {
    const Json* v = json::campo(sesion, "online");
    return v && v->is_boolean() && v->get<bool>();
}

QString SesionesDispositivosController::nombre(const Json& sesion) {
    QString n = textoNoVacioSesion(sesion, "nombreCompleto");
    if (n.isEmpty()) n = textoNoVacioSesion(sesion, "usuario");
    if (n.isEmpty()) n = idSesion(sesion);
    return n;
}

QString SesionesDispositivosController::titulo(const Json& sesion) {
    const QString origen = OrigenCliente::etiquetaUi(textoNoVacioSesion(sesion, "origenCliente"));
    return origen.isEmpty() ? nombre(sesion) : nombre(sesion) + QStringLiteral(" · ") + origen;
}

QString SesionesDispositivosController::subtitulo(const Json& sesion) {
    QString r = formatoInicio(sesion) + QLatin1Char('\n') + formatoActividad(sesion);
    const QString ip = textoNoVacioSesion(sesion, "ipOrigen");
    if (!ip.isEmpty()) r += QStringLiteral(" · IP ") + ip;
    return r;
}

QString SesionesDispositivosController::resumen(const QList<Json>& sesiones) {
    if (sesiones.isEmpty()) return QStringLiteral("No hay sesiones abiertas.");
    qsizetype online = 0;
    for (const Json& s : sesiones)
        if (enLinea(s)) ++online;
    return QString::number(online) + QStringLiteral(" online · ") + QString::number(sesiones.size() - online) +
           QStringLiteral(" inactivas");
}

} // namespace nuvra
