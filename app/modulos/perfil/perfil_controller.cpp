/*
 * Loads and edits the signed-in user's profile through AuthRepository and publishes the outcome in
 * properties that the screen observes. Profile answers, whether from loading, saving or a photo
 * upload, end in aplicarPerfil(), so fields and properties follow the server. Input is checked
 * before a request is made, and each operation has its own busy flag, raised before the wait and
 * lowered after it.
 */
#include "modulos/perfil/perfil_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/validators/telefono_mexico_10.h"
#include "data/auth/auth_repository.h"
#include "data/auth/perfil_usuario.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenPerfil = QStringLiteral("Perfil");

// Default for elegirImagen; an empty optional means there is no image to upload.
QCoro::Task<std::optional<ArchivoElegido>> elegirImagenDeGaleria() {
    auto pedido = seleccionarImagenGaleria();
    co_return co_await std::move(pedido);
}

// Lets the user write separators: "33 1234-5678" becomes "3312345678", and a text without digits
// becomes empty, which counts as having no phone.
QString soloDigitosPerfil(const QString& texto) {
    QString r;
    for (const QChar c : texto)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

PerfilController::PerfilController()
    : PerfilController(Opciones{}) {}

PerfilController::PerfilController(Opciones opciones)
    : elegirImagen(elegirImagenDeGaleria)
    , opciones_(opciones) {}

void PerfilController::onInit() {
    Controlador::onInit();
    if (opciones_.cargarAlIniciar) lanzar(cargarPerfil(), kOrigenPerfil);
}

void PerfilController::onClose() {
    // Las claves escritas no se quedan en memoria después de cerrar la pantalla.
    for (TextoEditable* t : {&telefonoCtrl, &direccionCtrl, &claveActualCtrl, &claveNuevaCtrl, &claveConfirmarCtrl}) {
        // Disconnect first: the clearing on the next line then no longer signals the fields bound
        // to these texts.
        t->disconnect();
        t->ponerTexto(QString());
    }
}

// Replaces what the phone and address fields hold, including text not yet saved; a value missing
// from the profile leaves its field empty.
void PerfilController::aplicarPerfil(const PerfilUsuario& perfil) {
    usuario = perfil.usuario;
    telefonoCtrl.ponerTexto(perfil.telefono.value_or(QString()));
    direccionCtrl.ponerTexto(perfil.direccion.value_or(QString()));
    // A role outside rolesConocidos is shown as VENDEDOR.
    rol = rolesConocidos.contains(perfil.rol) ? perfil.rol : QStringLiteral("VENDEDOR");
    fotoUrl = perfil.fotoUrl;
}

namespace {

// El detalle de la petición o el texto del error.
ComoAvisarFallo avisoFallaPerfil() {
    return {.siNo = QStringLiteral("Error desconocido"), .texto = TextoDeFallo::tecnico, .textoPropio = true};
}

} // namespace

QCoro::Task<> PerfilController::cargarPerfil() {
    cargando = true;
    auto pedido = buscar<AuthRepository>().obtenerPerfil();
    const auto perfil = co_await intentar(pedido);
    if (perfil)
        aplicarPerfil(*perfil);
    else
        avisarFallo(perfil, avisoFallaPerfil());
    // Reached on success and on failure alike, because intentar() returns the exception as a
    // result; otherwise the screen would stay on its loading page.
    cargando = false;
}

QCoro::Task<> PerfilController::guardarPerfil() {
    const QString telefono = soloDigitosPerfil(telefonoCtrl.texto());
    // Nine digits stop here with a notice and nothing is sent; an empty phone passes.
    if (!TelefonoMexico10::esValidoOpcional(telefono)) {
        AppSnackbar::banner(QStringLiteral("Validación"), QStringLiteral(u"El teléfono debe estar vacío o tener 10 dígitos"));
        co_return;
    }
    const QString direccion = direccionCtrl.texto().trimmed();
    // Measured after trimming, so outer spaces don't count: 255 characters pass, 256 are refused.
    if (direccion.size() > largoMaximoDireccion) {
        AppSnackbar::banner(QStringLiteral("Validación"),
                            QStringLiteral(u"La dirección no puede superar 255 caracteres"));
        co_return;
    }
    auto pedido = buscar<AuthRepository>().actualizarPerfil(direccion, telefono);
    auto tarea = aplicarRespuesta_(std::move(pedido), guardandoPerfil,
                                   QStringLiteral("Perfil actualizado correctamente"));
    co_await std::move(tarea);
}

QCoro::Task<> PerfilController::seleccionarFotoGaleria() {
    auto eleccion = elegirImagen();
    const std::optional<ArchivoElegido> archivo = co_await std::move(eleccion);
    // Closing the gallery without choosing is not an error, so it ends without a notice.
    if (!archivo || archivo->ruta.isEmpty()) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, QStringLiteral("Foto de perfil"));
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return;
    // Uploads the path given by leerImagenElegida(), not the one the gallery returned.
    auto pedido = buscar<AuthRepository>().subirFotoPerfil(imagen->ruta);
    auto tarea =
        aplicarRespuesta_(std::move(pedido), subiendoFoto, QStringLiteral("Foto de perfil actualizada"));
    co_await std::move(tarea);
}

// `ocupado` is held by reference across the wait, so it must outlive the request; the callers pass
// a property of this same controller.
QCoro::Task<> PerfilController::aplicarRespuesta_(QCoro::Task<PerfilUsuario> pedido, QProperty<bool>& ocupado,
                                                  QString textoOk) {
    ocupado = true;
    const auto perfil = co_await intentar(pedido);
    if (perfil) {
        aplicarPerfil(*perfil);
        AppSnackbar::banner(QStringLiteral("OK"), textoOk);
    } else {
        avisarFallo(perfil, avisoFallaPerfil());
    }
    ocupado = false;
}

// The checks go from empty fields to length to confirmation, and the first that fails gives the
// only notice. A new password of 7 characters is refused, one of 8 goes on.
QCoro::Task<> PerfilController::cambiarContrasena() {
    // Las claves van tal como se escribieron, sin recortar.
    const QString actual = claveActualCtrl.texto();
    const QString nueva = claveNuevaCtrl.texto();
    const QString confirmar = claveConfirmarCtrl.texto();
    if (actual.isEmpty() || nueva.isEmpty() || confirmar.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Validación"), QStringLiteral(u"Completa los tres campos de contraseña"));
        co_return;
    }
    if (nueva.size() < largoMinimoClave) {
        AppSnackbar::banner(QStringLiteral("Validación"),
                            QStringLiteral(u"La nueva contraseña debe tener al menos 8 caracteres"));
        co_return;
    }
    if (confirmar != nueva) {
        AppSnackbar::banner(QStringLiteral("Validación"),
                            QStringLiteral(u"La confirmación no coincide con la nueva contraseña"));
        co_return;
    }
    cambiandoClave = true;
    auto pedido = buscar<AuthRepository>().cambiarClave(actual, nueva);
    const auto cambiada = co_await intentar(pedido);
    if (!cambiada) {
        avisarFallo(cambiada, avisoFallaPerfil());
    } else {
        // Cleared only after a successful change; on failure the three texts stay so the user can
        // correct them.
        for (TextoEditable* t : {&claveActualCtrl, &claveNuevaCtrl, &claveConfirmarCtrl})
            t->ponerTexto(QString());
        AppSnackbar::banner(QStringLiteral("OK"), QStringLiteral(u"Contraseña actualizada"));
    }
    cambiandoClave = false;
}

QCoro::Task<> PerfilController::cerrarSesion() {
    // A second call while the first is still waiting returns here, so logoutManual() isn't started
    // twice.
    if (cerrandoSesion.value()) co_return;
    cerrandoSesion = true;
    auto salida = buscar<AuthRepository>().logoutManual();
    const auto salio = co_await intentar(salida);
    ignorarFallo(salio, "la salida informa su propio fallo; aquí solo se suelta el botón");
    // Si salió, la salida ya quitó este controlador del registro y esto no corre.
    cerrandoSesion = false;
}

} // namespace nuvra
