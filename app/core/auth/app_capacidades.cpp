/*
 * Decides what a session may do from its role and the permission codes sent by the server. An
 * object is built by desdeRol(), desdeJson() or sesionCerrada(), and the puede...() methods then
 * ask tieneAlguno(), which asks tiene() for each code. tiene() grants everything to
 * administrators, looks in the code set when there is one, and otherwise applies the role's
 * defaults through fallbackCodigo(). An empty code set therefore means "use the role", not
 * "nothing allowed", and that distinction runs through the whole class.
 */
#include "core/auth/app_capacidades.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

const QString kAdministrador = QStringLiteral("ADMINISTRADOR");
const QString kVendedor = QStringLiteral("VENDEDOR");
const QString kCobrador = QStringLiteral("COBRADOR");
const QString kInstalador = QStringLiteral("INSTALADOR");

// Role comparisons are exact, so both factories pass the received text through here: " vendedor "
// becomes "VENDEDOR".
QString normalizarRol(const QString& rol) {
    return rol.trimmed().toUpper();
}

// Expects a role already normalized. One that matches none of the four constants gets false in
// every flag set here, so a new server role has no access until it is added.
AppCapacidades::Datos banderasDeRol(const QString& rol) {
    AppCapacidades::Datos d;
    d.rol = rol;
    const bool admin = rol == kAdministrador;
    d.puedeUsuarios = admin;
    d.puedeReportes = admin;
    d.puedeEditarArticulos = admin;
    d.puedeEliminarArticulos = admin;
    d.verPrecioCompra = admin;
    d.puedeCobranza = admin || rol == kCobrador;
    d.puedeVentas = admin || rol == kVendedor;
    d.puedeCrm = admin || rol == kVendedor || rol == kInstalador;
    d.verProveedor = admin || rol == kVendedor;
    return d;
}

bool en(const QString& codigo, std::initializer_list<const char*> lista) {
    for (const char* c : lista) {
        if (codigo == QLatin1String(c)) return true;
    }
    return false;
}

// Lista de un miembro que puede faltar (o venir nulo); cualquier otro tipo es un error.
const Json* listaOpcional(const Json& o, const char* clave) {
    // Missing and null both give a null pointer, while an empty list gives a valid one;
    // desdeJson() ends up treating the three alike.
    const Json* v = json::campo(o, clave);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_array()) throw ErrorFormato(std::string("\"") + clave + "\" no es una lista");
    return v;
}

// Only a JSON boolean true counts; the number 1, the text "true", null and a missing member all
// give false.
bool esVerdadero(const Json* v) {
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace

AppCapacidades::AppCapacidades(Datos datos)
    : d_(std::move(datos)) {}

AppCapacidades AppCapacidades::desdeRol(const std::optional<QString>& rol) {
    // A missing role is taken as INSTALADOR, but an empty text is not: it stays an unknown role,
    // with no flags granted.
    return AppCapacidades(banderasDeRol(rol ? normalizarRol(*rol) : kInstalador));
}

AppCapacidades AppCapacidades::desdeJson(const Json& r) {
    const Json* rolJson = json::campo(r, "rol");
    const QString rol =
        (!rolJson || rolJson->is_null()) ? kInstalador : normalizarRol(json::textoDe(*rolJson));

    // Codes are trimmed and blanks dropped, so a list holding only blanks counts as empty and
    // leads to the role's defaults. Repeated codes merge in the set.
    QSet<QString> permisos;
    if (const Json* lista = listaOpcional(r, "permisos")) {
        for (const auto& item : *lista) {
            const QString c = json::textoDe(item).trimmed();
            if (!c.isEmpty()) permisos.insert(c);
        }
    }
    // The result is ignored on purpose: the call only makes a response whose "empresas" is not a
    // list fail with ErrorFormato.
    listaOpcional(r, "empresas");

    const Json* camposJson = json::campo(r, "campos");
    // Anything other than an object is replaced by an empty one, so both lookups below simply
    // yield false instead of failing.
    const Json campos = camposJson && camposJson->is_object() ? *camposJson : Json::object();
    const bool campoPrecioCompra = esVerdadero(json::campo(campos, "verPrecioCompra"));
    const bool campoProveedor = esVerdadero(json::campo(campos, "verProveedor"));
    const bool superAdmin = esVerdadero(json::campo(r, "esSuperAdmin"));

    // With no codes the flags come from the role alone, and the values read from "campos" are not
    // used. permisos stays empty in the result, which keeps tiene() on the fallback path.
    if (permisos.isEmpty()) {
        Datos d = banderasDeRol(rol);
        d.esSuperAdmin = superAdmin;
        return AppCapacidades(std::move(d));
    }

    // With codes present, the flags are derived from them, and the role only adds to those marked
    // with admin. A VENDEDOR whose only code is "mod.cobranza" gets puedeCobranza but not
    // puedeVentas, although the role alone would give the reverse.
    const bool admin = rol == kAdministrador;
    auto hay = [&](std::initializer_list<const char*> codigos) {
        for (const char* c : codigos) {
            if (permisos.contains(QLatin1String(c))) return true;
        }
        return false;
    };
    Datos d;
    d.rol = rol;
    d.puedeUsuarios = hay({"acc.usuarios.admin", "mod.usuarios"}) || admin;
    d.puedeReportes = hay({"mod.reportes", "pag.reportes.menu"});
    d.puedeEditarArticulos = hay({"acc.articulos.mutar", "pag.articulos.editar"});
    d.puedeEliminarArticulos = hay({"acc.articulos.eliminar"}) || admin;
    d.puedeCobranza = hay({"mod.cobranza", "acc.ventas.cobrar", "pag.ventas.cobranza"});
    d.puedeVentas = hay({"pag.ventas.crear", "acc.ventas.confirmar"});
    d.puedeCrm = hay({"mod.crm", "pag.crm.agenda", "pag.crm.hojas", "mod.tareas", "pag.tareas.lista"});
    d.verPrecioCompra = campoPrecioCompra || hay({"campo.articulos.precio_compra"});
    d.verProveedor = campoProveedor || hay({"campo.articulos.proveedor"}) || admin;
    d.esSuperAdmin = superAdmin;
    // Must come after the last use of hay, which reads this same set by reference; moving it
    // earlier would leave the remaining flags checking an emptied set.
    d.permisos = std::move(permisos);
    return AppCapacidades(std::move(d));
}

AppCapacidades AppCapacidades::sesionCerrada() {
    Datos d;
    d.rol = kInstalador;
    // The set must not be empty, or tiene() would fall back to what INSTALADOR has by default. No
    // check here asks for this code, so every tieneAlguno() query is denied.
    d.permisos = {QStringLiteral("acl.sesion_cerrada")};
    return AppCapacidades(std::move(d));
}

bool AppCapacidades::esAdministrador() const {
    return d_.rol == kAdministrador;
}

// The order matters: administrators pass even when the code is absent from their list, and once
// any code exists the role's defaults no longer count. Matching is exact, including case.
bool AppCapacidades::tiene(const QString& codigo) const {
    if (esAdministrador()) return true;
    if (d_.permisos.isEmpty()) return fallbackCodigo(codigo);
    return d_.permisos.contains(codigo);
}

// One match is enough. An empty list gives false, even for an administrator, because tiene() is
// never asked.
bool AppCapacidades::tieneAlguno(std::initializer_list<const char*> codigos) const {
    for (const char* c : codigos) {
        if (tiene(QString::fromLatin1(c))) return true;
    }
    return false;
}

// Lo que cada rol tiene por omisión cuando el servidor no dio ningún código. Las reglas
// salen de las banderas del propio rol; los códigos de equipo (".equipo" y la cancelación
// de tareas) son solo de administradores y vendedores aunque el instalador vea su CRM, y
// todo código no listado es solo de administradores.
bool AppCapacidades::fallbackCodigo(const QString& codigo) const {
    // Recomputed from the role instead of read from d_, so the defaults depend on nothing else.
    // tiene() has already answered for administrators before calling here.
    const Datos f = banderasDeRol(d_.rol);
    const bool admin = d_.rol == kAdministrador;
    const bool vendedor = d_.rol == kVendedor;

    // Either side of the sales module opens it, so COBRADOR gets in through collection and
    // VENDEDOR through selling.
    if (codigo == u"mod.ventas") return f.puedeVentas || f.puedeCobranza;
    if (en(codigo, {"mod.cobranza", "pag.ventas.cobranza", "acc.ventas.cobrar"})) return f.puedeCobranza;
    if (en(codigo, {"mod.articulos", "pag.articulos.etiquetas"})) {
        // INSTALADOR is named explicitly because none of the flags used here would cover the
        // catalogue for that role; COBRADOR stays out.
        return admin || vendedor || d_.rol == kInstalador;
    }
    if (en(codigo, {"mod.tareas", "mod.crm", "pag.tareas.lista", "pag.crm.agenda", "pag.crm.hojas"})) {
        return f.puedeCrm;
    }
    if (en(codigo,
           {"pag.tareas.equipo", "pag.crm.agenda.equipo", "pag.crm.hojas.equipo", "acc.tareas.cancelar"})) {
        return admin || vendedor;
    }
    if (en(codigo, {"acc.tareas.crear", "acc.tareas.liquidar"})) return f.puedeCrm;
    // This fleet page follows CRM access, so VENDEDOR and INSTALADOR reach it by default, unlike
    // the other fleet codes, which end at the last line.
    if (codigo == u"pag.flota.hoja_dia") return f.puedeCrm || admin;
    if (en(codigo, {"mod.usuarios", "pag.usuarios.admin", "acc.usuarios.admin"})) return f.puedeUsuarios;
    if (en(codigo, {"pag.articulos.editar", "pag.articulos.departamentos", "pag.articulos.menu",
                    "acc.articulos.mutar"})) {
        return f.puedeEditarArticulos;
    }
    if (codigo == u"campo.articulos.proveedor") return f.puedeEditarArticulos || admin || vendedor;
    // Codes with no rule above end here, so a newly added code is denied to other roles by default
    // until it gets its own line. "mod.almacen", for instance, gives false for VENDEDOR.
    return admin;
}

bool AppCapacidades::puedeVerMonitoreo() const {
    return tieneAlguno({"mod.monitoreo"});
}
bool AppCapacidades::puedeConfigurarMonitoreo() const {
    return tieneAlguno({"acc.monitoreo.config"});
}
// Any one fleet page is enough to show the section. Without server codes an INSTALADOR enters
// through "pag.flota.hoja_dia", while "mod.flota" and "pag.flota.unidades" are refused.
bool AppCapacidades::puedeVerFlota() const {
    return tieneAlguno({"mod.flota", "pag.flota.hoja_dia", "pag.flota.unidades"});
}
bool AppCapacidades::puedeVerFlotaHoja() const {
    return tieneAlguno({"pag.flota.hoja_dia", "mod.flota"});
}
bool AppCapacidades::puedeVerFlotaAdmin() const {
    return tieneAlguno({"pag.flota.unidades"});
}
bool AppCapacidades::puedeAsignarFlota() const {
    return tieneAlguno({"acc.flota.asignar"});
}
// Managing units or assigning them already implies seeing the route, so those codes work without
// the specific one; clearing GPS data follows the same rule.
bool AppCapacidades::puedeVerTrayectoFlota() const {
    return tieneAlguno({"acc.flota.ver_trayecto", "pag.flota.unidades", "acc.flota.asignar"});
}
bool AppCapacidades::puedeLimpiarGpsFlota() const {
    return tieneAlguno({"acc.flota.limpiar_gps", "pag.flota.unidades", "acc.flota.asignar"});
}
bool AppCapacidades::puedeVerTareas() const {
    return tieneAlguno({"mod.tareas", "pag.tareas.lista"});
}
// Separate from puedeVerTareas(): by default an INSTALADOR sees the task list but not the team's.
bool AppCapacidades::puedeVerEquipoTareas() const {
    return tieneAlguno({"pag.tareas.equipo"});
}
bool AppCapacidades::puedeCrearTareas() const {
    return tieneAlguno({"acc.tareas.crear"});
}
bool AppCapacidades::puedeVerEquipoAgenda() const {
    return tieneAlguno({"pag.crm.agenda.equipo"});
}
bool AppCapacidades::puedeVerEquipoHojas() const {
    return tieneAlguno({"pag.crm.hojas.equipo"});
}
bool AppCapacidades::puedeCitaProveedor() const {
    return tieneAlguno({"acc.crm.cita_proveedor"});
}
bool AppCapacidades::puedeTabVenta() const {
    return tieneAlguno({"pag.ventas.historial", "pag.ventas.crear", "pag.ventas.cobranza"});
}
bool AppCapacidades::puedeTabCrearVenta() const {
    return tieneAlguno({"pag.ventas.crear"});
}
bool AppCapacidades::puedeVerTodasVentas() const {
    return esAdministrador() || tieneAlguno({"acc.ventas.ver_todas"});
}
bool AppCapacidades::puedeTabProductos() const {
    return tieneAlguno({"mod.articulos", "pag.articulos.listar"});
}
// Access to the product tab also allows printing labels, so a session with only
// "pag.articulos.listar" can print them.
bool AppCapacidades::puedeImprimirEtiquetas() const {
    return tieneAlguno({"pag.articulos.etiquetas"}) || puedeTabProductos();
}
bool AppCapacidades::puedeAgregarArticulo() const {
    return tieneAlguno({"pag.articulos.editar", "acc.articulos.mutar"});
}
bool AppCapacidades::puedeVerMenuArticulos() const {
    return tieneAlguno({"pag.articulos.menu"});
}
bool AppCapacidades::puedeVerDepartamentosArticulos() const {
    return tieneAlguno({"pag.articulos.departamentos"});
}
bool AppCapacidades::puedeVerNotasInternasArticulo() const {
    return tieneAlguno({"campo.articulos.notas_internas"});
}
bool AppCapacidades::puedeVerUrlWebArticulo() const {
    return tieneAlguno({"campo.articulos.url_web"});
}
bool AppCapacidades::puedeListarProveedores() const {
    return tieneAlguno({"mod.proveedores", "pag.proveedores.listar"});
}
bool AppCapacidades::puedeVerAlmacen() const {
    return tieneAlguno({"mod.almacen", "pag.almacen.menu"});
}
// The module code alone opens reports and series, whereas "pag.almacen.menu" shows the warehouse
// without granting either.
bool AppCapacidades::puedeReportesAlmacen() const {
    return tieneAlguno({"acc.almacen.reportes", "mod.almacen"});
}
bool AppCapacidades::puedeSeriesAlmacen() const {
    return tieneAlguno({"acc.almacen.series", "mod.almacen"});
}
bool AppCapacidades::puedeDevolverAProveedor() const {
    return tieneAlguno({"acc.almacen.devoluciones", "acc.articulos.mutar"});
}
// Whoever may adjust stock with "acc.inventario.ajustar" can also see its movements; the reverse
// does not hold, since the kardex code does not allow adjusting.
bool AppCapacidades::puedeVerKardex() const {
    return tieneAlguno({"acc.almacen.kardex", "acc.inventario.ajustar"});
}
bool AppCapacidades::puedeAjustarInventario() const {
    return tieneAlguno({"acc.inventario.ajustar", "acc.articulos.mutar"});
}
bool AppCapacidades::puedeVerDeudas() const {
    return tieneAlguno({"mod.deudas", "pag.deudas.panel"});
}
// Viewing and changing are independent here: the panel codes do not allow edits, and this code
// does not open the panel. Savings, repairs and cable labels are split the same way.
bool AppCapacidades::puedeMutarDeudas() const {
    return tieneAlguno({"acc.deudas.mutar"});
}
bool AppCapacidades::puedeVerAhorros() const {
    return tieneAlguno({"mod.ahorros", "pag.ahorros.panel"});
}
bool AppCapacidades::puedeMutarAhorros() const {
    return tieneAlguno({"acc.ahorros.mutar"});
}
bool AppCapacidades::puedeVerGarantiasComposturas() const {
    return tieneAlguno({"mod.garantias_composturas", "pag.garantias_composturas.listar"});
}
bool AppCapacidades::puedeMutarGarantiasComposturas() const {
    return tieneAlguno({"acc.garantias_composturas.mutar"});
}
bool AppCapacidades::puedeVerLicencias() const {
    return esAdministrador() || tieneAlguno({"mod.licencias", "pag.licencias.listar", "pag.licencias.menu"});
}
bool AppCapacidades::puedeCrearLicencias() const {
    return esAdministrador() || tieneAlguno({"acc.licencias.crear"});
}
bool AppCapacidades::puedeEditarLicencias() const {
    return esAdministrador() || tieneAlguno({"acc.licencias.mutar"});
}
bool AppCapacidades::puedeVerEtiquetasCable() const {
    return tieneAlguno({"mod.etiquetas_cable", "pag.etiquetas_cable.panel"});
}
bool AppCapacidades::puedeMutarEtiquetasCable() const {
    return tieneAlguno({"acc.etiquetas_cable.mutar"});
}
bool AppCapacidades::puedeVerDatosEmpresa() const {
    return esAdministrador() || tieneAlguno({"mod.empresa", "pag.empresa.datos"});
}
bool AppCapacidades::puedeConfigurarIa() const {
    // The super administrator flag is consulted only here and opens none of the code checks. No
    // permission code grants this access, so it cannot be delegated through the server's list.
    return d_.esSuperAdmin || esAdministrador();
}

} // namespace nuvra
