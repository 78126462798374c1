/*
 * Decides whether a delicate action may go ahead: at once for users with the right role or
 * permission, otherwise by a PIN sent to the administrator. The free functions at the end forward
 * to the registered service, whose siNoEsAdmin and siNoTienePermiso check the user first and fall
 * back on solicitar. That one draws the PIN, builds the message lines and opens the page, and its
 * answer is true only if the page closes with true. Each path without a clear yes ends in false.
 */
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"

#include "config/api_config.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/whatsapp/lib/screens/pin_autorizacion_cuerpo.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QMainWindow>
#include <exception>
#include <sodium.h>

namespace nuvra {

int GeneradorCodigoAutorizacion::generar() {
    // sodium_init may be called repeatedly: it gives 1 when already initialised, and only a
    // negative value is a failure. Throwing then means no PIN is drawn from an unprepared source.
    if (sodium_init() < 0) throw std::runtime_error("No se pudo iniciar la fuente aleatoria del sistema.");
    // The draw runs from 0 to 8999, so the result lies between 1000 and 9999. Without leading
    // zeros, the number and its four typed digits match one to one.
    return static_cast<int>(randombytes_uniform(9000)) + 1000;
}

QString GeneradorCodigoAutorizacion::textoParametroCodigo(int codigo) {
    // WhatsApp shows text between asterisks in bold and between underscores in italics, so the PIN
    // stands out in the message.
    return QStringLiteral("Este es el Codigo de Autorizacion *_%1_*").arg(codigo);
}

// Yields exactly three entries with the PIN last, as the three-parameter template needs. The
// single line "A" gives the heading, "A" and the PIN; no lines at all give the heading twice and
// the PIN.
QStringList GeneradorCodigoAutorizacion::construirParametros(const QStringList& lineas, int codigo) {
    QStringList r;
    for (const QString& l : lineas)
        if (!l.trimmed().isEmpty()) r.push_back(l);
    r.push_back(textoParametroCodigo(codigo));
    while (r.size() < 3)
        r.prepend(QStringLiteral("Autorización Nuvra"));
    // Con más de dos líneas el PIN seguiría siendo el tercero.
    while (r.size() > 3)
        r.removeAt(r.size() - 2);
    return r;
}

ServicioAutorizacionPin& ServicioAutorizacionPin::actual() {
    if (auto* s = buscarSiExiste<ServicioAutorizacionPin>()) return *s;
    return Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<ServicioAutorizacionPin>());
}

QWidget* ServicioAutorizacionPin::contextoRaiz() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && contextoMontado(w)) return w;
    return nullptr;
}

// Skips the first two characters: "525512345678" becomes "5512345678". An empty number stays
// empty, which alAdministrador relies on.
QString ServicioAutorizacionPin::digitosAdministrador() { return ApiConfig::numeroWhatsappAdministrador().mid(2); }

QString ServicioAutorizacionPin::alAdministrador() {
    const QString digitos = digitosAdministrador().trimmed();
    return digitos.isEmpty() ? QStringLiteral("al admin") : QStringLiteral("al admin (") + digitos + u')';
}

QCoro::Task<bool> ServicioAutorizacionPin::solicitar(QWidget* context, QStringList parametros,
                                                     QString textoExplicacion, QString titulo) {
    // Drawn anew for each request, so a PIN from an earlier page does not open this one.
    const int codigo = GeneradorCodigoAutorizacion::generar();
    const QStringList p = GeneradorCodigoAutorizacion::construirParametros(parametros, codigo);
    AppModalPantallaCompleta::Opciones<bool> opciones;
    opciones.context = context;
    // El constructor va en una variable propia: sin temporales dentro del co_await.
    ConstructorContenidoModal contenido = [codigo, p, textoExplicacion](PaginaModal& pagina) -> QWidget* {
        return new PinAutorizacionCuerpo(pagina, codigo, p, textoExplicacion);
    };
    auto tarea = AppModalPantallaCompleta::mostrar<bool>(std::move(contenido), std::move(titulo), std::move(opciones));
    const std::optional<bool> r = co_await std::move(tarea);
    // A page closed without a result counts as a refusal.
    co_return r.value_or(false);
}

QCoro::Task<bool> ServicioAutorizacionPin::siNoEsAdmin(QStringList parametros, QString titulo,
                                                       std::optional<QString> textoExplicacion) {
    if (co_await esAdministrador()) co_return true;
    QWidget* raiz = contextoRaiz();
    // Without a mounted main window there is nowhere to ask for the PIN, so the action is refused.
    if (!raiz) co_return false;
    const QString texto = textoExplicacion.value_or(
        QStringLiteral(
            "Solo el administrador puede autorizar sin PIN. Como usuario normal necesitas un PIN que "
            "se envía por WhatsApp ") +
        alAdministrador() + QStringLiteral("; él te lo compartirá."));
    auto tarea = solicitar(raiz, std::move(parametros), texto, std::move(titulo));
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> ServicioAutorizacionPin::siNoTienePermiso(QStringList parametros, QString titulo) {
    // Looks at the permission and not the role, so a user who has been granted it skips the PIN.
    if (CapacidadesService::deSesion().tiene(QStringLiteral("acc.clientes.eliminar"))) co_return true;
    QWidget* raiz = contextoRaiz();
    if (!raiz) co_return false;
    const QString texto =
        QStringLiteral("Puedes eliminar/ocultar sin PIN si te habilitan \"Eliminar / ocultar "
                       "clientes\" en el panel de permisos. Si no, necesitas un PIN por "
                       "WhatsApp ") +
        alAdministrador() + u'.';
    auto tarea = solicitar(raiz, std::move(parametros), texto, std::move(titulo));
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> ServicioAutorizacionPin::esAdministrador() {
    // When registered, the session's capabilities decide alone; the stored role and the profile
    // below are only a fallback.
    if (registrado<CapacidadesService>()) co_return CapacidadesService::deSesion().esAdministrador();
    std::optional<QString> rol;
    if (auto* store = buscarSiExiste<AuthSessionStore>()) rol = store->leerRolUsuario();
    // A blank stored role counts as none and leads to the profile request. It is reset first, so
    // that a failed request leaves no role instead of the blank one.
    if (!rol || rol->trimmed().isEmpty()) {
        rol.reset();
        if (auto* repo = buscarSiExiste<AuthRepository>()) {
            auto lectura = repo->obtenerPerfil();
            // Sin perfil no hay rol: no es administrador.
            const auto perfil = co_await intentar(lectura);
            if (perfil) rol = perfil->rol;
        }
    }
    co_return AppCapacidades::desdeRol(rol).esAdministrador();
}

QCoro::Task<bool> solicitarPinAutorizacionWhatsapp(QWidget* context, QStringList parametros,
                                                   QString textoExplicacion, QString titulo) {
    // Goes through actual(), so a replacement registered in its place receives the call. The four
    // functions simply pass on the service's task and add no wait of their own.
    return ServicioAutorizacionPin::actual().solicitar(context, std::move(parametros), std::move(textoExplicacion),
                                                       std::move(titulo));
}

QCoro::Task<bool> autorizarConPinSiNoEsAdmin(QStringList parametros, QString titulo,
                                             std::optional<QString> textoExplicacion) {
    return ServicioAutorizacionPin::actual().siNoEsAdmin(std::move(parametros), std::move(titulo),
                                                         std::move(textoExplicacion));
}

QCoro::Task<bool> autorizarConPinSiNoTienePermiso(QStringList parametros, QString titulo) {
    return ServicioAutorizacionPin::actual().siNoTienePermiso(std::move(parametros), std::move(titulo));
}

QCoro::Task<bool> usuarioActualEsAdministrador() { return ServicioAutorizacionPin::actual().esAdministrador(); }

} // namespace nuvra
