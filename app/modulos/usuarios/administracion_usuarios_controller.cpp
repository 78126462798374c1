/*
 * Carries out user administration through ApiUsuariosService and holds the state the screen shows:
 * the users, the loading flag and the search text. An operation that alters what the cards display
 * ends by reloading the list, so the screen shows the server's answer and not a local guess.
 * Failures take one path: `intentar` turns them into a result, `avisarFallo` reports it and the
 * operation stops before any reload. The form is the one case in two steps: its save callback runs
 * `persistirFormulario`, and the reload waits until the page has closed with true.
 */
#include "modulos/usuarios/administracion_usuarios_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/usuarios/dialogo_clave_usuario.h"
#include "services/api_usuarios_service.h"

#include <QPointer>
#include <exception>

namespace nuvra {

namespace {

const QString kOrigenAdminUsuarios = QStringLiteral("AdministracionUsuariosController");
const QString kTituloError = QStringLiteral("Error");
const QString kTituloUsuario = QStringLiteral("Usuario");
constexpr int kLargoMinimoUsuario = 2;
// Shared by creation and by the password reset. The notices spell out the figures 2 and 8 in their
// texts, so a change to either constant must be carried into those texts too.
constexpr int kLargoMinimoClave = 8;

// Trimming serves only the test: "   " gives nullopt, while " Ana " comes back with its spaces.
std::optional<QString> noVacio(const QString& t) {
    if (t.trimmed().isEmpty()) return std::nullopt;
    return t;
}

// El detalle de la petición o el texto del error.
ComoAvisarFallo avisoFallaUsuarios() {
    return {.titulo = kTituloError,
            .siNo = QStringLiteral("Error desconocido"),
            .texto = TextoDeFallo::tecnicoDePeticion,
            .textoPropio = true};
}

} // namespace

// The strings are both the menu labels and the values sent to the service. The list is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const QStringList& AdministracionUsuariosController::roles() {
    static const QStringList r{QStringLiteral("ADMINISTRADOR"), QStringLiteral("VENDEDOR"),
                               QStringLiteral("COBRADOR"), QStringLiteral("INSTALADOR")};
    return r;
}

void AdministracionUsuariosController::onReady() {
    lanzar(cargarLista(), kOrigenAdminUsuarios);
}

void AdministracionUsuariosController::onClose() {
    busquedaCtrl.ponerTexto(QString());
}

QCoro::Task<> AdministracionUsuariosController::cargarLista() {
    // Raised before the first wait, so the screen can show the load from the start; it is lowered
    // after success and after a reported failure alike.
    cargando = true;
    auto pedido = buscar<ApiUsuariosService>().listarUsuarios(busquedaCtrl.texto(), true);
    auto lista = co_await intentar(pedido);
    if (lista)
        usuarios = std::move(lista).valor();
    else
        avisarFallo(lista, avisoFallaUsuarios());
    cargando = false;
}

QCoro::Task<> AdministracionUsuariosController::abrirAltaUsuario() {
    auto tarea = abrirFormularioUsuario_(std::nullopt);
    co_await std::move(tarea);
}

QCoro::Task<> AdministracionUsuariosController::abrirEdicionUsuario(UsuarioAdmin usuario) {
    auto tarea = abrirFormularioUsuario_(std::move(usuario));
    co_await std::move(tarea);
}

// Serves creation and editing: nullopt opens an empty form, a user opens that user's. It stays
// suspended while the page is open and resumes when the page delivers its result.
QCoro::Task<>
AdministracionUsuariosController::abrirFormularioUsuario_(std::optional<UsuarioAdmin> existente) {
    // The callbacks below may run after the controller is gone; the QPointer turns null then,
    // where a captured `this` would dangle.
    QPointer<AdministracionUsuariosController> yo(this);
    const QString titulo =
        existente ? QStringLiteral("Usuario · ") + existente->usuario : QStringLiteral("Nuevo usuario");
    auto contenido = [yo, existente](PaginaModal& pagina) -> QWidget* {
        QPointer<PaginaModal> pp(&pagina);
        // Guarda el controlador mientras siga vivo; la página del formulario no es suya.
        auto alGuardar = [yo, existente](DatosFormularioUsuario datos) {
            // Both branches must return a task, so this one builds a coroutine that just yields
            // false, meaning not saved. Its lambda captures nothing, so the task does not depend
            // on the temporary that made it.
            if (!yo) return []() -> QCoro::Task<bool> { co_return false; }();
            return yo->persistirFormulario(std::move(datos), existente);
        };
        return new FormularioUsuarioCuerpo(existente, std::move(alGuardar), [pp] {
            if (pp) pp->cerrarCon(true);
        });
    };
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(std::move(contenido), titulo);
    const std::optional<bool> r = co_await std::move(pagina);
    // A page closed without a result gives nullopt, which counts as false: nothing was saved, so
    // there is nothing to reload.
    if (!r.value_or(false)) co_return;
    co_await cargarLista();
}

// `existente` picks the path: without it the data is validated and a user created, with it that
// user is updated. A false return follows a notice that says why; the list is not reloaded here
// but by `abrirFormularioUsuario_`.
QCoro::Task<bool>
AdministracionUsuariosController::persistirFormulario(DatosFormularioUsuario datos,
                                                      std::optional<UsuarioAdmin> existente) {
    if (!existente) {
        // `size` counts UTF-16 units: "a" is refused and "ab" passes. The name and password are
        // checked only here, because the update path sends neither.
        if (datos.usuario.size() < kLargoMinimoUsuario) {
            AppSnackbar::banner(QStringLiteral("Validación"),
                                QStringLiteral("El usuario debe tener al menos 2 caracteres"));
            co_return false;
        }
        if (datos.clave.size() < kLargoMinimoClave) {
            AppSnackbar::banner(QStringLiteral("Validación"),
                                QStringLiteral("La clave debe tener al menos 8 caracteres"));
            co_return false;
        }
        // For user "ana" at clock value 1000 the key is "usuario-ana-1000"; an attempt in another
        // millisecond gets a different key.
        const QString llave = QStringLiteral("usuario-") + datos.usuario + QLatin1Char('-') +
                              QString::number(Reloj::actual().ahoraMs());
        // Optional data left blank goes out as absent, not as an empty text.
        DatosUsuarioNuevo extra;
        extra.nombreCompleto = noVacio(datos.nombreCompleto);
        extra.telefono = noVacio(datos.telefono);
        extra.direccion = noVacio(datos.direccion);
        extra.email = noVacio(datos.email);
        extra.cedulaProfesional = noVacio(datos.cedulaProfesional);
        auto tarea = buscar<ApiUsuariosService>().crearUsuario(datos.usuario, datos.clave, datos.rol,
                                                               llave, std::move(extra));
        const auto creado = co_await intentar(tarea);
        if (!creado) {
            avisarFallo(creado, avisoFallaUsuarios());
            co_return false;
        }
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Usuario creado"));
        co_return true;
    }
    // Unlike in creation, blanks are passed on as they are: a phone the user has emptied reaches
    // the service as an empty string, which tells it apart from a field that was not touched.
    CambiosUsuario cambios;
    cambios.nombreCompleto = datos.nombreCompleto;
    cambios.telefono = datos.telefono;
    cambios.direccion = datos.direccion;
    cambios.email = datos.email;
    cambios.cedulaProfesional = datos.cedulaProfesional;
    cambios.rol = datos.rol;
    auto tarea = buscar<ApiUsuariosService>().actualizarUsuario(existente->idUsuario, std::move(cambios));
    const auto actualizado = co_await intentar(tarea);
    if (!actualizado) {
        avisarFallo(actualizado, avisoFallaUsuarios());
        co_return false;
    }
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Usuario actualizado"));
    co_return true;
}

// Applied at once, without asking for confirmation. Only the id of `usuario` is used, so an
// outdated copy does no harm to the request.
QCoro::Task<> AdministracionUsuariosController::cambiarRol(UsuarioAdmin usuario, QString rol) {
    auto pedido = buscar<ApiUsuariosService>().cambiarRol(usuario.idUsuario, rol);
    const auto hecho = co_await intentar(pedido);
    if (!hecho) {
        avisarFallo(hecho, avisoFallaUsuarios());
        co_return;
    }
    co_await cargarLista();
}

// Asks for the new password first; a dismissed dialog gives nullopt and ends it silently. No
// reload follows, since the cards show nothing that depends on the password.
QCoro::Task<> AdministracionUsuariosController::restablecerClave(UsuarioAdmin usuario) {
    auto dialogo = pedirClaveNuevaUsuario(usuario.usuario);
    const std::optional<QString> clave = co_await std::move(dialogo);
    if (!clave) co_return;
    if (clave->size() < kLargoMinimoClave) {
        AppSnackbar::banner(QStringLiteral("Validación"),
                            QStringLiteral("La clave debe tener al menos 8 caracteres"));
        co_return;
    }
    // User 7 at clock value 1000 gives "reset-7-1000".
    const QString llave = QStringLiteral("reset-") + QString::number(usuario.idUsuario) + QLatin1Char('-') +
                          QString::number(Reloj::actual().ahoraMs());
    auto pedido = buscar<ApiUsuariosService>().restablecerClave(*clave, usuario.idUsuario, llave);
    const auto hecho = co_await intentar(pedido);
    if (!hecho) {
        avisarFallo(hecho, avisoFallaUsuarios());
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral("Clave restablecida y sesiones cerradas"));
}

QCoro::Task<> AdministracionUsuariosController::reactivarUsuario(UsuarioAdmin usuario) {
    auto pedido = buscar<ApiUsuariosService>().cambiarActivo(usuario.idUsuario, true);
    const auto hecho = co_await intentar(pedido);
    if (!hecho) {
        avisarFallo(hecho, avisoFallaUsuarios());
        co_return;
    }
    AppSnackbar::banner(kTituloUsuario, QStringLiteral("Reactivado"));
    co_await cargarLista();
}

// Despite the name this only switches the active flag off, the reverse of `reactivarUsuario`. An
// inactive user is turned away before the dialog, judged by the copy received and not by asking
// the server.
QCoro::Task<> AdministracionUsuariosController::eliminarUsuario(UsuarioAdmin usuario) {
    if (!usuario.estaActivo()) {
        AppSnackbar::banner(kTituloUsuario, QStringLiteral("Ya está inactivo"));
        co_return;
    }
    ConfirmacionDialogo::Opciones op;
    op.colorConfirmar = AppTheme::actual().colores.error;
    op.destructiva = true;
    const QString mensaje =
        QStringLiteral("¿Desactivar a \"") + usuario.nombreParaMostrar() +
        QStringLiteral(
            "\"?\n\nNo se borra de la base de datos: se conserva el historial (hojas, notas y documentos "
            "asociados). Solo deja de poder iniciar sesión.");
    auto dialogo = ConfirmacionDialogo::mostrar(mensaje, QStringLiteral("Desactivar"),
                                                QStringLiteral("Desactivar usuario"), op);
    const bool si = co_await std::move(dialogo);
    if (!si) co_return;
    auto pedido = buscar<ApiUsuariosService>().cambiarActivo(usuario.idUsuario, false);
    const auto hecho = co_await intentar(pedido);
    if (!hecho) {
        avisarFallo(hecho, avisoFallaUsuarios());
        co_return;
    }
    AppSnackbar::banner(kTituloUsuario, QStringLiteral("Desactivado (conservado en historial)"));
    co_await cargarLista();
}

// Each pair's second text is what `elegirDelMenu` receives back. An active user gets seven
// entries: edit, the four roles, deactivate and reset password; an inactive one gets reactivate in
// the sixth place.
QList<std::pair<QString, QString>>
AdministracionUsuariosController::opcionesMenu(const UsuarioAdmin& usuario) {
    QList<std::pair<QString, QString>> r{{QStringLiteral("Editar"), QStringLiteral("editar")}};
    for (const QString& rol : roles())
        r.append({QStringLiteral("Rol: ") + rol, rol});
    if (usuario.estaActivo())
        r.append({QStringLiteral("Eliminar (desactivar)"), QStringLiteral("eliminar")});
    else
        r.append({QStringLiteral("Reactivar"), QStringLiteral("reactivar")});
    r.append({QStringLiteral("Restablecer clave"), QStringLiteral("clave")});
    return r;
}

// Action values are lower case and roles upper case, so they cannot collide. The last branch
// accepts whatever is left: a new menu action needs its own branch before it, or its value would
// be sent to the server as a role.
QCoro::Task<> AdministracionUsuariosController::elegirDelMenu(UsuarioAdmin usuario, QString valor) {
    if (valor == u"editar") {
        auto tarea = abrirEdicionUsuario(std::move(usuario));
        co_await std::move(tarea);
    } else if (valor == u"eliminar") {
        auto tarea2 = eliminarUsuario(std::move(usuario));
        co_await std::move(tarea2);
    } else if (valor == u"reactivar") {
        auto tarea3 = reactivarUsuario(std::move(usuario));
        co_await std::move(tarea3);
    } else if (valor == u"clave") {
        auto tarea4 = restablecerClave(std::move(usuario));
        co_await std::move(tarea4);
    } else {
        auto tarea5 = cambiarRol(std::move(usuario), std::move(valor));
        co_await std::move(tarea5);
    }
}

// "ana" gives "A"; an empty name gives "?", which also keeps `at(0)` from reading past the end.
QString AdministracionUsuariosController::inicialAvatar(const UsuarioAdmin& usuario) {
    const QString nombre = usuario.nombreParaMostrar();
    if (nombre.isEmpty()) return QStringLiteral("?");
    // La primera letra entera, aunque venga como par sustituto.
    const int largo = nombre.at(0).isHighSurrogate() && nombre.size() > 1 ? 2 : 1;
    return nombre.left(largo).toUpper();
}

// User "ana" without phone or email reads "ana · VENDEDOR · Activo". Null and empty contact data
// are both left out, so no separator is left hanging.
QString AdministracionUsuariosController::subtitulo(const UsuarioAdmin& usuario) {
    QStringList partes{usuario.usuario, usuario.rol,
                       usuario.estaActivo() ? QStringLiteral("Activo") : QStringLiteral("Inactivo")};
    if (usuario.telefono && !usuario.telefono->isEmpty()) partes << *usuario.telefono;
    if (usuario.email && !usuario.email->isEmpty()) partes << *usuario.email;
    return partes.join(QStringLiteral(" · "));
}

} // namespace nuvra
