#include "core/contact/abrir_llamada.h"
#include "core/contact/abrir_whatsapp.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/validators/telefono_internacional.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "services/api_flota_service.h"

namespace nuvra {

namespace {

const QString kSinTelefonoOperadorFlota = QStringLiteral("El operador no tiene teléfono registrado");

// La asignación de hoy de la unidad; nulo si no es un objeto.
const Json* asignacionDeHoyFlota(const Json& unidad) {
    const Json* a = json::campo(unidad, "asignacionHoy");
    return a && a->is_object() ? a : nullptr;
}

} // namespace

QString FlotaController::nombreOperadorDeUnidad(const Json& unidad) const {
    const Json* a = asignacionDeHoyFlota(unidad);
    if (!a) return {};
    const QString nombre = textoClaveFlota(*a, "nombreChofer").trimmed();
    if (!nombre.isEmpty()) return nombre;
    return textoClaveFlota(*a, "usuarioChofer").trimmed();
}

QString FlotaController::telefonoOperadorDeUnidad(const Json& unidad) const {
    const Json* a = asignacionDeHoyFlota(unidad);
    if (!a) return {};
    const QString propio = textoClaveFlota(*a, "telefonoChofer").trimmed();
    if (!propio.isEmpty()) return propio;
    const Json* idChofer = json::campo(*a, "idUsuarioChofer");
    const auto id = idChofer ? idDe(*idChofer) : std::nullopt;
    if (!id) return {};
    for (const Json& u : usuarios.value()) {
        const Json* idUsuario = json::campo(u, "idUsuario");
        if (!idUsuario || idDe(*idUsuario) != id) continue;
        const QString telefono = textoClaveFlota(u, "telefono").trimmed();
        if (!telefono.isEmpty()) return telefono;
    }
    return {};
}

void FlotaController::cerrarDetalle() {
    unidadSeleccionada = std::nullopt;
}

QCoro::Task<> FlotaController::llamarOperadorUnidad(Json unidad) {
    const QString telefono = telefonoOperadorDeUnidad(unidad);
    if (telefono.isEmpty()) {
        AppSnackbar::banner(tituloAvisoFlota(), kSinTelefonoOperadorFlota);
        co_return;
    }
    auto tarea = abrirLlamadaConTelefono(telefono);
    co_await std::move(tarea);
}

QString FlotaController::mensajeWhatsappOperador(const Json& unidad, const std::optional<Json>& fallo) {
    const QString nombre = textoClaveFlota(unidad, "nombre", QStringLiteral("unidad")).trimmed();
    const QString titulo = fallo ? textoClaveFlota(*fallo, "titulo").trimmed() : QString();
    if (!titulo.isEmpty())
        return QStringLiteral("Hola, te contacto por el fallo \"") + titulo + QStringLiteral("\" en ") +
               nombre + QLatin1Char('.');
    return QStringLiteral("Hola, te contacto por la unidad ") + nombre + QLatin1Char('.');
}

QCoro::Task<> FlotaController::whatsappOperadorUnidad(Json unidad, std::optional<Json> fallo) {
    const QString telefono = telefonoOperadorDeUnidad(unidad);
    if (telefono.isEmpty()) {
        AppSnackbar::banner(tituloAvisoFlota(), kSinTelefonoOperadorFlota);
        co_return;
    }
    auto tarea = abrirWhatsAppConTelefonoPais(PaisTelefonoCliente::mexico, telefono,
                                              mensajeWhatsappOperador(unidad, fallo));
    co_await std::move(tarea);
}

QCoro::Task<> FlotaController::agregarNotaUnidad(qint64 idUnidad, QString texto) {
    // Una clave por nota: reenviada desde la cola no se agrega dos veces.
    const QString clave = clavesAlta_.clave(QStringLiteral("flota-nota"), QString::number(idUnidad),
                                            QStringLiteral("flota-nota|%1|").arg(idUnidad) + texto);
    auto tarea = clavesAlta_.esperar(clave, api.crearNota(idUnidad, texto, clave));
    const auto hecha = co_await intentar(tarea);
    if (!hecha) {
        // Guardada para después ya está hecha: el aviso de la cola solo, sin invitar a repetirla.
        avisarFalloEscrituraFlota(hecha, QStringLiteral("No se agregó la nota: "));
        co_return;
    }
    auto recarga = abrirDetalle(idUnidad);
    co_await std::move(recarga);
}

QCoro::Task<> FlotaController::subirFotoUnidadActual(QByteArray bytes, QString nombreArchivo) {
    const std::optional<Json> u = unidadSeleccionada.value();
    const Json* idValor = u ? json::campo(*u, "idUnidad") : nullptr;
    const auto id = idValor ? idDe(*idValor) : std::nullopt;
    if (!id) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Selecciona una unidad"));
        co_return;
    }
    ocupado = true;
    auto envio = subirFotoYReleer_(*id, std::move(bytes), nombreArchivo);
    const auto subida = co_await intentar(envio);
    if (!subida) avisarFalloFlota(subida.fallo(), QStringLiteral("No se pudo subir la foto: "));
    ocupado = false;
}

QCoro::Task<> FlotaController::subirFotoYReleer_(qint64 idUnidad, QByteArray bytes, QString nombreArchivo) {
    auto tarea = api.subirFotoUnidad(idUnidad, bytes,
                                     nombreArchivo.isEmpty() ? QStringLiteral("unidad.jpg") : nombreArchivo);
    co_await std::move(tarea);
    auto detalle = abrirDetalle(idUnidad);
    co_await std::move(detalle);
    auto lista = cargarUnidades();
    co_await std::move(lista);
    AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Foto actualizada"));
}

} // namespace nuvra
