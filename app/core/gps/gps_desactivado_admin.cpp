#include "core/gps/gps_desactivado_admin.h"

#include "data/auth/auth_session_store.h"
#include "marco/plataforma/almacen_preferencias.h"

namespace nuvra {

QCoro::Task<bool> GpsDesactivadoAdmin::aplica() {
    auto& prefs = AlmacenPreferencias::actual();
    if (!prefs.booleano(clave).value_or(false)) co_return false;
    const QString rol =
        prefs.texto(AuthSessionStore::claveUsuarioRol).value_or(QString()).trimmed().toUpper();
    co_return rol.isEmpty() || rol == u"ADMINISTRADOR";
}

QCoro::Task<bool> GpsDesactivadoAdmin::preferenciaGuardada() {
    co_return AlmacenPreferencias::actual().booleano(clave).value_or(false);
}

QCoro::Task<> GpsDesactivadoAdmin::guardar(bool desactivado) {
    AlmacenPreferencias::actual().ponerBool(clave, desactivado);
    co_return;
}

} // namespace nuvra
