#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"

#include "core/network/mensajes_error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cliente_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenEliminarCliente = QStringLiteral("EliminarCliente");
const QString kSinRedEliminarCliente = QStringLiteral("Error de red");

QCoro::Task<bool> confirmarConDialogoKit(QString mensaje, QString confirmar, QString titulo,
                                         std::optional<QColor> colorConfirmar) {
    ConfirmacionDialogo::Opciones op;
    op.colorConfirmar = colorConfirmar;
    op.destructiva = true;
    auto tarea =
        ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(confirmar), std::move(titulo), op);
    co_return co_await std::move(tarea);
}

bool sinIdEliminarCliente(const Cliente& cliente) {
    if (cliente.idCliente) return false;
    AppSnackbar::banner(QStringLiteral("Cliente"), QStringLiteral("Cliente sin id; recarga la lista"));
    return true;
}

QString lineaIdEliminarCliente(const Cliente& cliente) {
    return QStringLiteral("#%1 %2")
        .arg(*cliente.idCliente)
        .arg(EliminarClienteController::nombreMostrado(cliente));
}

} // namespace

EliminarClienteController::EliminarClienteController(OpcionesEliminarCliente opciones)
    : confirmar(confirmarConDialogoKit)
    , autorizar(autorizarConPinSiNoTienePermiso)
    , api_(buscar<ApiClienteService>())
    , opciones_(opciones) {}

EliminarClienteController::~EliminarClienteController() = default;

void EliminarClienteController::onInit() {
    Controlador::onInit();
    if (opciones_.cargarAlIniciar) lanzar(recargarListar(), kOrigenEliminarCliente);
}

QString EliminarClienteController::nombreMostrado(const Cliente& cliente) {
    const QString alias = cliente.aliasCliente.trimmed();
    return alias.isEmpty() ? cliente.nombreCliente : alias;
}

QString EliminarClienteController::lineaSecundaria(const Cliente& cliente) {
    const QString id = cliente.idCliente ? QString::number(*cliente.idCliente) : QString();
    const auto fiscal = cliente.nombreFiscalSiDifiere();
    if (!fiscal || fiscal->isEmpty())
        return QStringLiteral(u"id: %1 — eliminadoCliente: %2").arg(id, cliente.eliminadoCliente);
    return QStringLiteral(u"Factura: %1 · id: %2").arg(*fiscal, id);
}

QString EliminarClienteController::mensajeConfirmarMostrar(const Cliente& cliente) {
    return QStringLiteral(
               u"¿Volver a mostrar a \"%1\" en los listados normales?\n\nQuedará eliminadoCliente = N.")
        .arg(nombreMostrado(cliente));
}

QString EliminarClienteController::mensajeConfirmarOcultar(const Cliente& cliente) {
    return QStringLiteral(u"¿Ocultar a \"%1\"?\n\nQuedará eliminadoCliente = S (borrado lógico).\n"
                          u"Requiere permiso ACL o código WhatsApp.")
        .arg(nombreMostrado(cliente));
}

QString EliminarClienteController::mensajeConfirmarEliminar(const Cliente& cliente) {
    return QStringLiteral(
               u"Borrar definitivamente a \"%1\"?\n\nEsto ejecuta un DELETE y no se puede deshacer "
               u"desde la app.\nRequiere permiso ACL o código WhatsApp.")
        .arg(nombreMostrado(cliente));
}

void EliminarClienteController::avisarFalla_(const ErrorHttp& error) {
    // Sin conexión la capa offline guarda el cambio para mandarlo después. Ocultar es un
    // interruptor en el servidor: si esto se viera como un error, repetirlo encolaría otro
    // cambio que desharía el primero.
    if (const auto guardada = error.causaComo<OperacionGuardadaOffline>()) {
        AppSnackbar::banner(QStringLiteral("Offline"), guardada->mensaje());
        return;
    }
    // Un borrado que el servidor aceptó sin 204 trae cuerpo de éxito: lo que cuenta es el
    // motivo del cliente.
    if (const RespuestaHttp* r = error.respuesta();
        r && r->estado >= 200 && r->estado < 300 && !error.mensaje().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Error"), error.mensaje());
        return;
    }
    AppSnackbar::banner(QStringLiteral("Error"), textoCuerpoODescripcion(error, kSinRedEliminarCliente));
}

QCoro::Task<> EliminarClienteController::recargarListar() {
    cargando = true;
    try {
        auto peticion = api_.obtenerClientes(incluirOcultos.value());
        QList<Cliente> leidos = co_await std::move(peticion);
        if (!cerrado()) clientes = std::move(leidos);
    } catch (const ErrorHttp& e) {
        if (!cerrado())
            AppSnackbar::banner(QStringLiteral("Error"), textoCuerpoODescripcion(e, kSinRedEliminarCliente));
    } catch (const std::exception& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    cargando = false;
}

QCoro::Task<> EliminarClienteController::toggleIncluirOcultos(bool valor) {
    incluirOcultos = valor;
    co_await recargarListar();
}

QCoro::Task<> EliminarClienteController::confirmarAlternarVisibilidad(Cliente cliente) {
    if (sinIdEliminarCliente(cliente)) co_return;
    const bool oculto = cliente.estaOculto();
    bool si = false;
    if (oculto) {
        auto tarea = confirmar(mensajeConfirmarMostrar(cliente), QStringLiteral("Mostrar"),
                               QStringLiteral("Mostrar cliente"), std::nullopt);
        si = co_await std::move(tarea);
    } else {
        auto tarea2 = confirmar(mensajeConfirmarOcultar(cliente), QStringLiteral("Ocultar"),
                                QStringLiteral("Ocultar cliente"), std::nullopt);
        si = co_await std::move(tarea2);
    }
    if (!si || cerrado()) co_return;
    if (!oculto) {
        const QStringList lineas{QStringLiteral("Ocultar cliente"), lineaIdEliminarCliente(cliente)};
        auto tarea = autorizar(lineas, QStringLiteral(u"Ocultar cliente · PIN"));
        const bool autorizado = co_await std::move(tarea);
        if (!autorizado || cerrado()) co_return;
    }
    cargando = true;
    try {
        auto peticion = api_.ocultarCliente(*cliente.idCliente);
        const Cliente respuesta = co_await std::move(peticion);
        AppSnackbar::banner(QStringLiteral("OK"), respuesta.estaOculto()
                                                      ? QStringLiteral(u"Cliente oculto (lógicamente)")
                                                      : QStringLiteral("Cliente visible de nuevo"));
        co_await recargarListar();
    } catch (const ErrorHttp& e) {
        if (!cerrado()) avisarFalla_(e);
    } catch (const std::exception& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    cargando = false;
}

QCoro::Task<> EliminarClienteController::confirmarEliminarPermanentemente(Cliente cliente) {
    if (sinIdEliminarCliente(cliente)) co_return;
    auto tarea = confirmar(mensajeConfirmarEliminar(cliente), QStringLiteral("Eliminar"),
                           QStringLiteral("ELIMINAR PERMANENTEMENTE"), QColor(0xDC, 0x26, 0x26));
    const bool si = co_await std::move(tarea);
    if (!si || cerrado()) co_return;
    const QStringList lineas{QStringLiteral("Eliminar cliente permanente"), lineaIdEliminarCliente(cliente)};
    auto tarea2 = autorizar(lineas, QStringLiteral(u"Eliminar cliente · PIN"));
    const bool autorizado = co_await std::move(tarea2);
    if (!autorizado || cerrado()) co_return;
    cargando = true;
    try {
        auto peticion = api_.eliminarCliente(*cliente.idCliente);
        co_await std::move(peticion);
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Cliente eliminado (DELETE)"));
        co_await recargarListar();
    } catch (const ErrorHttp& e) {
        if (!cerrado()) avisarFalla_(e);
    } catch (const std::exception& e) {
        if (!cerrado()) AppSnackbar::banner(QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    cargando = false;
}

} // namespace nuvra
