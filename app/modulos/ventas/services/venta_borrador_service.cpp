/*
 * Keeps the editor's draft as JSON text in the preferences, under a key made from the user and the
 * company. The key starts unset, and loading, saving and clearing do nothing until
 * inicializarPersistencia or cambiarContextoEmpresa sets it. Those three then use the stored key
 * without working it out again, so a change of user takes effect only when one of the two setters
 * is called.
 */
#include "modulos/ventas/services/venta_borrador_service.h"

#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

namespace nuvra {

// El almacén junta las escrituras y las lleva al disco en su propio hilo: una tecla solo
// cambia el valor en memoria.
VentaBorradorService::VentaBorradorService(QObject* parent)
    : Controlador(parent) {}

VentaBorradorService::~VentaBorradorService() = default;

void VentaBorradorService::esperarEscrituras() const {
    guardarPreferenciasPendientes();
}

QString VentaBorradorService::construirClavePersistencia(qint64 idUsuario, qint64 idEmpresa) {
    // User 7 with company 3 gives "app.ventas.borrador.7.3"; with company 0 it is
    // "app.ventas.borrador.7".
    QString clave = prefijoClave + QString::number(idUsuario);
    if (idEmpresa >= 1) clave += u'.' + QString::number(idEmpresa);
    return clave;
}

qint64 VentaBorradorService::idUsuarioGuardado_() {
    // Without a session store or a stored user the id is 0, and the key is built with that 0.
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) return 0;
    const auto usuario = sesion->datosUsuarioRecord();
    return usuario ? usuario->idUsuario : 0;
}

std::optional<VentaBorradorDatos> VentaBorradorService::inicializarPersistencia(bool cargarBorrador) {
    // A company chosen through cambiarContextoEmpresa wins over the active one. If neither is 1 or
    // more, the key carries only the user.
    qint64 empresa = idEmpresa_;
    if (empresa < 1) {
        if (auto* e = buscarSiExiste<EmpresaContextoService>()) empresa = e->idEmpresaActiva.value();
    }
    clave_ = construirClavePersistencia(idUsuarioGuardado_(), empresa);
    if (!cargarBorrador) return std::nullopt;
    return cargar();
}

std::optional<VentaBorradorDatos> VentaBorradorService::cargar() const {
    if (!clave_ || clave_->isEmpty()) return std::nullopt;
    // A failed read and an absent value are told apart by the two checks that follow, but both end
    // as no draft.
    auto leidoDelAlmacen = intentarAhora([&] { return AlmacenPreferencias::actual().texto(*clave_); });
    if (!leidoDelAlmacen) return std::nullopt;
    const std::optional<QString>& texto = *leidoDelAlmacen;
    if (!texto || texto->trimmed().isEmpty()) return std::nullopt;
    const auto leido = json::parsear(*texto);
    if (!leido || !leido->is_object()) return std::nullopt;
    return VentaBorradorDatos::fromJson(*leido);
}

void VentaBorradorService::guardar(const VentaBorradorDatos& datos) {
    if (guardadoSuspendido || !clave_ || clave_->isEmpty()) return;
    // The text is built inside the attempt, so a failure in toJson is ignored just like one in the
    // store.
    ignorarFallo(
        intentarAhora([&] { AlmacenPreferencias::actual().ponerTexto(*clave_, json::aTexto(datos.toJson())); }),
        "sin disco el documento sigue en pantalla; la siguiente tecla lo vuelve a intentar");
}

void VentaBorradorService::limpiar() {
    // Unlike guardar, this also acts while guardadoSuspendido is set.
    if (!clave_ || clave_->isEmpty()) return;
    ignorarFallo(intentarAhora([&] { AlmacenPreferencias::actual().quitar(*clave_); }),
                 "un borrador que no se pudo quitar solo vuelve a ofrecerse al abrir el editor");
}

void VentaBorradorService::cambiarContextoEmpresa(qint64 idEmpresa) {
    if (idEmpresa < 1) return;
    // Remembered so that a later inicializarPersistencia keeps this company. The draft under the
    // former key is neither moved nor erased, and the new one is not loaded here.
    idEmpresa_ = idEmpresa;
    clave_ = construirClavePersistencia(idUsuarioGuardado_(), idEmpresa);
}

} // namespace nuvra
