// La administración de usuarios sin servidor: la lista, el formulario de alta y el de un
// usuario existente, el editor de permisos con un filtro y el diálogo de la clave nueva.

#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/usuarios/administracion_usuarios_binding.h"
#include "modulos/usuarios/administracion_usuarios_controller.h"
#include "modulos/usuarios/administracion_usuarios_pantalla.h"
#include "modulos/usuarios/dialogo_clave_usuario.h"
#include "modulos/usuarios/formulario_usuario_cuerpo.h"
#include "modulos/usuarios/permisos_usuario_editor.h"
#include "services/api_usuarios_service.h"

#include <QComboBox>
#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the user administration pages with invented data, so the gallery can draw them with no
// server behind them. Small builders produce sample users and permission entries, the page
// functions put them into real widgets, and the registrations at the end give each page its name.
// The list goes through the registry: its page is built on a newly registered controller, and a
// second step fills that controller once there is a window. The forms and the permission editor
// instead receive their data in the constructor.
UsuarioAdmin usuarioMuestra(qint64 id, const char* login, const char* nombre, const char* rol, bool activo,
                            const char* tel = nullptr, const char* email = nullptr) {
    // The name, phone and email are assigned only when a pointer is given, so a null leaves the
    // field as the struct initialises it. Login and name are read as UTF-8, while role, phone and
    // email are read as Latin-1, so an accent in those three would come out garbled.
    UsuarioAdmin u;
    u.idUsuario = id;
    u.usuario = QString::fromUtf8(login);
    if (nombre) u.nombreCompleto = QString::fromUtf8(nombre);
    u.rol = QString::fromLatin1(rol);
    u.activo = activo ? QStringLiteral("S") : QStringLiteral("N");
    if (tel) u.telefono = QString::fromLatin1(tel);
    if (email) u.email = QString::fromLatin1(email);
    return u;
}

QWidget* pantallaUsuarios() {
    auto& r = Registro::instancia();
    // The service is created once and reused, because main shows the same page again for each
    // theme and size.
    if (!r.registrado<ApiUsuariosService>()) r.crear<ApiUsuariosService>();
    // The old controller is dropped before the binding runs, so the rows or loading state of one
    // capture don't carry over to the next.
    r.quitar<AdministracionUsuariosController>();
    AdministracionUsuariosBinding().dependencies();
    return new AdministracionUsuariosPantalla;
}

void llenarUsuarios() {
    // Any banner still open is closed first, so it doesn't end up over the list in the image.
    AppBanner::cerrarActual();
    // The lookup can come back empty if the page's controller isn't registered; the step then
    // leaves the page as it is.
    auto* c = buscarSiExiste<AdministracionUsuariosController>();
    if (!c) return;
    // The four rows vary on purpose: caja1 has no name, phone or email, roberto is inactive, and
    // tecnico.norte has a long name and no phone.
    c->usuarios = QList<UsuarioAdmin>{
        usuarioMuestra(1, "admin", "Ing. Ana Lucía Hernández Ruiz", "ADMINISTRADOR", true, "3312345678",
                       "ana.hernandez@refaccionesnorte.mx"),
        usuarioMuestra(2, "caja1", nullptr, "VENDEDOR", true),
        usuarioMuestra(3, "roberto", "Roberto Salinas", "COBRADOR", false, "5512345678"),
        usuarioMuestra(4, "tecnico.norte", "Tec. Luis Ángel Domínguez Villaseñor", "INSTALADOR", true,
                       nullptr, "luis@correo.mx"),
    };
    c->cargando = false;
}

// The keys descripcion and soloAdmin are left out altogether unless requested, so the catalogue
// mixes entries with and without them.
Json entradaMuestra(const char* codigo, const char* tipo, const char* etiqueta, const char* ayuda = nullptr,
                    bool soloAdmin = false) {
    Json e{{"codigo", codigo}, {"tipo", tipo}, {"etiqueta", etiqueta}};
    if (ayuda) e["descripcion"] = ayuda;
    if (soloAdmin) e["soloAdmin"] = true;
    return e;
}

QWidget* editorPermisos(const QString& filtro) {
    PermisosUsuarioEditor::Datos d;
    // Seven of these nine codes contain "ventas"; mod.cobranza and mod.usuarios don't, which gives
    // the filtered capture something to tell apart.
    d.catalogo = {
        entradaMuestra("mod.ventas", "modulo", "Ventas", "Punto de venta, cotizaciones e historial."),
        entradaMuestra("mod.cobranza", "modulo", "Cobranza"),
        entradaMuestra("mod.usuarios", "modulo", "Usuarios", nullptr, true),
        entradaMuestra(
            "pag.ventas.crear", "pagina", "Crear venta",
            "Abre el editor de ventas y cotizaciones con el carrito, el cliente y la forma de pago."),
        entradaMuestra("pag.ventas.cobranza", "pagina", "Cobranza de ventas"),
        entradaMuestra("acc.ventas.descuento", "accion", "Aplicar descuentos sin PIN"),
        entradaMuestra("acc.ventas.ver_todas", "accion", "Ver las ventas de todos los empleados", nullptr,
                       true),
        entradaMuestra("acc.ventas.cobrar", "accion", "Cobrar"),
        entradaMuestra("campo.ventas.costo", "campo", "Ver el costo de compra"),
    };
    Empresa a;
    a.idEmpresa = 1;
    a.nombreEmpresa = QStringLiteral("Refacciones del Norte");
    Empresa b;
    b.idEmpresa = 2;
    b.nombreEmpresa = QStringLiteral(u"Sucursal Zapopan Centro Comercial Andares");
    d.empresas = {a, b};
    // These numbers must match the idEmpresa values set above; here both companies are assigned.
    d.asignadas = {1, 2};
    // Each code has to be spelled as in the catalogue; three of the nine start out selected.
    d.seleccion = {QStringLiteral("mod.ventas"), QStringLiteral("pag.ventas.crear"),
                   QStringLiteral("acc.ventas.descuento")};
    // The data is moved into the editor, so d must not be read after this line.
    auto* e = new PermisosUsuarioEditor(4, QStringLiteral("Luis Ángel"), {}, nullptr, std::move(d));
    e->ponerFiltro(filtro);
    return e;
}

} // namespace

// The name is the start of the PNG file name and what the command-line filter searches, so
// "permisos" picks both permission captures below. The third element is the step that runs on the
// window; here it fills the list.
NUVRA_CAPTURA(usuariosLista, {QStringLiteral("usuarios-lista"), pantallaUsuarios,
                              [](QMainWindow&) { llenarUsuarios(); }, 760})
NUVRA_CAPTURA(usuariosAlta, {QStringLiteral("usuarios-formulario-alta"),
                             [] { return new FormularioUsuarioCuerpo(std::nullopt, {}, {}); },
                             {},
                             820})
NUVRA_CAPTURA(usuariosEdicion, {QStringLiteral("usuarios-formulario-edicion"),
                                [] {
                                    // Passing a user gives the form its existing-user state, while
                                    // the capture above passes std::nullopt for a new one. This
                                    // user is inactive, so that state is drawn too.
                                    return new FormularioUsuarioCuerpo(
                                        usuarioMuestra(3, "roberto", "Lic. Roberto Salinas", "COBRADOR",
                                                       false, "5512345678", "roberto@correo.mx"),
                                        {}, {});
                                },
                                {},
                                860})
NUVRA_CAPTURA(usuariosPermisos,
              {QStringLiteral("usuarios-permisos"), [] { return editorPermisos(QString()); }, {}, 900})
NUVRA_CAPTURA(usuariosPermisosFiltro, {QStringLiteral("usuarios-permisos-filtro-ventas"),
                                       [] { return editorPermisos(QStringLiteral("ventas")); },
                                       {},
                                       900})
NUVRA_CAPTURA(usuariosClave,
              {QStringLiteral("usuarios-clave-nueva"), [] { return new QWidget; },
               [](QMainWindow& v) { lanzar(pedirClaveNuevaUsuario(QStringLiteral("roberto"), &v)); }, 420})
