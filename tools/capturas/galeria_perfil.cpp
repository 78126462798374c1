// El perfil con datos de muestra: cargando, y cargado con teléfono, dirección y rol; sin foto
// se ve el icono de la persona. Nada se carga del servidor.

#include "galeria.h"
#include "marco/registro.h"
#include "modulos/perfil/perfil_controller.h"
#include "modulos/perfil/perfil_pantalla.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

QWidget* perfilGaleria(bool cargando) {
    auto& r = Registro::instancia();
    r.quitar<PerfilController>(QString(), true);
    auto& c = r.poner(std::make_unique<PerfilController>(PerfilController::Opciones{.cargarAlIniciar = false}));
    c.cargando = cargando;
    c.usuario = QStringLiteral("ana.martinez");
    c.rol = QStringLiteral("COBRADOR");
    c.telefonoCtrl.ponerTexto(QStringLiteral("3312345678"));
    c.direccionCtrl.ponerTexto(QStringLiteral(u"Av. Juárez 120, Col. Centro, Puebla, Pue."));
    return new PerfilPantalla;
}

} // namespace

NUVRA_CAPTURA(perfilCargando, {QStringLiteral("perfil-cargando"), [] { return perfilGaleria(true); }, {}, 700})
NUVRA_CAPTURA(perfilCargado, {QStringLiteral("perfil-cargado"), [] { return perfilGaleria(false); }, {}, 1150})
