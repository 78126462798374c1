/*
 * Holds the table of the app's routes, each with its guards, and joins screens to it by route
 * name. Screens can be attached before or after the table exists: early ones wait in a pending
 * map, and the first call to paginas builds the table, takes them in and empties the map; later
 * ones are written straight into the table. Route names are checked against a separate list, so
 * attaching a screen does not build the table. The map and the table live for the whole process
 * and are shared by all callers.
 */
#include "routes/app_pages.h"

#include "core/navigation/auth_middleware.h"
#include "core/navigation/config_ia_middleware.h"
#include "core/navigation/pagina_ruta_helper.h"
#include "core/navigation/permiso_middleware.h"
#include "core/navigation/redirect_configuracion_impresora_middleware.h"
#include "core/navigation/redirect_menu_principal_ventas_middleware.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace nuvra {

using namespace Qt::StringLiterals;

namespace {

PaginaRuta publica(const QString& nombre) {
    return paginaPublica(nombre);
}

PaginaRuta protegida(const QString& nombre, std::vector<std::shared_ptr<const GuardiaRuta>> extra = {}) {
    return paginaProtegida(nombre, std::move(extra));
}

// The whole list of codes goes into one PermisoMiddleware, so how several codes combine is decided
// there and not by the number of guards here.
PaginaRuta conPermisos(const QString& nombre, QStringList codigos) {
    return paginaProtegida(nombre, {std::make_shared<PermisoMiddleware>(std::move(codigos))});
}

// Los adjuntos que llegan antes de que se arme la tabla (las pantallas se adjuntan al
// cargar la biblioteca) esperan aquí.
QHash<QString, AppPages::Adjunto>& adjuntosPendientes() {
    // Being local to the function, the map is created at its first use, so an attachment made
    // while static objects are still being initialised finds it ready whatever the order of the
    // source files.
    static QHash<QString, AppPages::Adjunto> p;
    return p;
}

// Null until tabla has finished building; reemplazarAdjunto reads it to choose between the pending
// map and the table, without building the table just to ask.
std::vector<PaginaRuta>*& tablaArmada() {
    static std::vector<PaginaRuta>* t = nullptr;
    return t;
}

// Builds a new vector with new guard objects at each call, so the copy kept by tabla is the one
// that counts for navigation. A screen can be attached only to a name listed here, so a new route
// needs its entry first. Only /arranque and /auth-usuarios are public; the rest go through
// paginaProtegida.
std::vector<PaginaRuta> armar() {
    return {
        publica(u"/arranque"_s),
        publica(u"/auth-usuarios"_s),
        protegida(u"/"_s),
        protegida(u"/configuracion"_s),
        protegida(u"/sincronizacion"_s),
        protegida(u"/configuracion-impresora"_s,
                  {std::make_shared<RedirectConfiguracionImpresoraMiddleware>()}),
        protegida(u"/modulo-impresoras-bluetooth"_s),
        conPermisos(u"/etiquetas"_s,
                    {u"pag.articulos.etiquetas"_s, u"mod.articulos"_s, u"pag.articulos.listar"_s}),
        conPermisos(u"/menu-almacen"_s, {u"mod.almacen"_s, u"pag.almacen.menu"_s}),
        conPermisos(u"/almacen/reportes"_s, {u"acc.almacen.reportes"_s, u"mod.almacen"_s}),
        conPermisos(u"/almacen/kardex"_s, {u"acc.almacen.kardex"_s, u"acc.inventario.ajustar"_s}),
        conPermisos(u"/almacen/ajuste-stock"_s, {u"acc.inventario.ajustar"_s, u"acc.articulos.mutar"_s}),
        conPermisos(u"/almacen/conteos"_s, {u"acc.inventario.ajustar"_s, u"acc.articulos.mutar"_s}),
        conPermisos(u"/almacen/conteo-detalle"_s, {u"acc.inventario.ajustar"_s, u"acc.articulos.mutar"_s}),
        conPermisos(u"/almacen/devoluciones"_s, {u"acc.almacen.devoluciones"_s, u"acc.articulos.mutar"_s}),
        conPermisos(u"/almacen/devolucion-nueva"_s,
                    {u"acc.almacen.devoluciones"_s, u"acc.articulos.mutar"_s}),
        conPermisos(u"/almacen/series"_s, {u"acc.almacen.series"_s, u"acc.articulos.mutar"_s}),
        protegida(u"/lector-codigo"_s),
        protegida(u"/consola-sistema"_s),
        protegida(u"/gps-log"_s),
        protegida(u"/perfil"_s),
        conPermisos(u"/datos-empresa"_s, {u"mod.empresa"_s, u"pag.empresa.datos"_s}),
        conPermisos(u"/menu-reportes"_s, {u"mod.reportes"_s, u"pag.reportes.menu"_s}),
        conPermisos(u"/reportes-dinero"_s, {u"mod.reportes"_s, u"pag.reportes.menu"_s, u"acc.reportes.nl"_s,
                                            u"acc.reportes.proyecciones"_s, u"acc.reportes.anomalias"_s}),
        conPermisos(u"/administracion-usuarios"_s,
                    {u"mod.usuarios"_s, u"pag.usuarios.admin"_s, u"acc.usuarios.admin"_s}),
        conPermisos(u"/configuracion-whatsapp"_s, {u"mod.whatsapp"_s, u"pag.whatsapp.config"_s}),
        conPermisos(u"/configuracion-email"_s, {u"mod.correo"_s, u"pag.correo.config"_s}),
        protegida(u"/configuracion-mercadopago"_s,
                  {std::make_shared<PermisoMiddleware>(PermisoMiddleware::admin())}),
        conPermisos(u"/conciliacion-mercadopago"_s, {u"pag.ventas.historial"_s, u"pag.ventas.crear"_s,
                                                     u"pag.ventas.cobranza"_s, u"mod.cobranza"_s}),
        protegida(u"/configuracion-ia"_s, {std::make_shared<ConfigIaMiddleware>()}),
        protegida(u"/menu-principal-clientes"_s),
        protegida(u"/listar-clientes"_s),
        protegida(u"/agregar-cliente"_s),
        protegida(u"/actualizar-cliente"_s),
        protegida(u"/eliminar-cliente"_s),
        protegida(u"/menu-principal-articulos"_s),
        protegida(u"/agregar-articulo"_s),
        protegida(u"/listar-articulos"_s),
        protegida(u"/detalle-articulo"_s),
        protegida(u"/departamentos-articulos"_s),
        protegida(u"/etiquetas-articulos"_s),
        conPermisos(u"/compatibilidad-articulos"_s, {u"pag.articulos.menu"_s, u"acc.articulos.mutar"_s}),
        protegida(u"/precargas-ventas"_s),
        protegida(u"/precarga-formulario"_s),
        protegida(u"/kits-ventas"_s),
        protegida(u"/kit-formulario"_s),
        protegida(u"/menu-principal-ventas"_s, {std::make_shared<RedirectMenuPrincipalVentasMiddleware>()}),
        protegida(u"/crear-venta"_s),
        protegida(u"/abonos-venta"_s),
        conPermisos(u"/cobranza"_s, {u"mod.cobranza"_s, u"pag.ventas.cobranza"_s, u"acc.ventas.cobrar"_s}),
        conPermisos(u"/cobranza/abonar"_s,
                    {u"mod.cobranza"_s, u"pag.ventas.cobranza"_s, u"acc.ventas.cobrar"_s}),
        conPermisos(u"/cobranza/cargos-auto"_s,
                    {u"mod.cobranza"_s, u"pag.ventas.cobranza"_s, u"acc.ventas.cobrar"_s}),
        conPermisos(u"/cobranza/cinta"_s,
                    {u"mod.cobranza"_s, u"pag.ventas.cobranza"_s, u"acc.ventas.cobrar"_s}),
        protegida(u"/historial-ventas"_s),
        conPermisos(u"/historial-cortes"_s, {u"acc.ventas.ver_todas"_s, u"acc.reportes.historial_cortes"_s}),
        protegida(u"/mas-vendidos"_s),
        protegida(u"/configuracion-ventas"_s),
        protegida(u"/menu-principal-proveedores"_s),
        protegida(u"/agregar-proveedor"_s),
        protegida(u"/listar-proveedores"_s),
        protegida(u"/actualizar-proveedor"_s),
        protegida(u"/eliminar-proveedor"_s),
        protegida(u"/deuda-proveedor"_s),
        protegida(u"/ingreso-mercancia"_s),
        protegida(u"/historial-ingresos-mercancia"_s),
        protegida(u"/detalle-ingreso-mercancia"_s),
        protegida(u"/pedidos-proveedor"_s),
        protegida(u"/pedido-proveedor-detalle"_s),
        conPermisos(u"/articulos-links"_s, {u"campo.articulos.url_web"_s}),
        conPermisos(u"/deudas"_s, {u"mod.deudas"_s, u"pag.deudas.panel"_s}),
        conPermisos(u"/deudas/cinta"_s, {u"mod.deudas"_s, u"pag.deudas.panel"_s}),
        conPermisos(u"/ahorros"_s, {u"mod.ahorros"_s, u"pag.ahorros.panel"_s}),
        conPermisos(u"/ahorros/cinta"_s, {u"mod.ahorros"_s, u"pag.ahorros.panel"_s}),
        conPermisos(u"/etiquetas-cable"_s, {u"mod.etiquetas_cable"_s, u"pag.etiquetas_cable.panel"_s}),
        protegida(u"/crm-expediente"_s),
        conPermisos(u"/crm-agenda"_s, {u"mod.crm"_s, u"pag.crm.agenda"_s}),
        conPermisos(u"/hojas-trabajo"_s, {u"mod.crm"_s, u"pag.crm.hojas"_s}),
        conPermisos(u"/crm-servicio-detalle"_s, {u"mod.crm"_s, u"pag.crm.hojas"_s}),
        conPermisos(u"/crm-tareas"_s, {u"mod.tareas"_s, u"pag.tareas.lista"_s, u"pag.tareas.equipo"_s}),
        conPermisos(u"/crm-monitoreo"_s, {u"mod.monitoreo"_s, u"pag.monitoreo.mapa"_s}),
        conPermisos(u"/sesiones-dispositivos"_s, {u"mod.dispositivos"_s, u"pag.dispositivos.sesiones"_s,
                                                  u"mod.usuarios"_s, u"pag.usuarios.admin"_s}),
        conPermisos(u"/flota"_s, {u"mod.flota"_s, u"pag.flota.unidades"_s, u"pag.flota.hoja_dia"_s}),
        conPermisos(u"/menu-principal-licencias"_s,
                    {u"mod.licencias"_s, u"pag.licencias.menu"_s, u"pag.licencias.listar"_s}),
        conPermisos(u"/listar-licencias"_s, {u"mod.licencias"_s, u"pag.licencias.listar"_s}),
        conPermisos(u"/listar-garantias-composturas"_s,
                    {u"mod.garantias_composturas"_s, u"pag.garantias_composturas.listar"_s}),
        conPermisos(u"/formulario-garantia-compostura"_s,
                    {u"mod.garantias_composturas"_s, u"pag.garantias_composturas.listar"_s,
                     u"acc.garantias_composturas.mutar"_s}),
        conPermisos(u"/agregar-licencia"_s, {u"mod.licencias"_s, u"pag.licencias.listar"_s,
                                             u"acc.licencias.crear"_s, u"acc.licencias.mutar"_s}),
        conPermisos(u"/panel-saldos-negocio"_s,
                    {u"mod.reportes"_s, u"pag.reportes.menu"_s, u"acc.reportes.saldos"_s}),
        conPermisos(u"/lista-reinversion-compra"_s,
                    {u"mod.reportes"_s, u"pag.reportes.menu"_s, u"acc.reportes.saldos"_s}),
    };
}

std::vector<PaginaRuta>& tabla() {
    // The lambda runs once, at the first call. From then on the vector keeps its size and only the
    // pantalla and enlace of its elements change, so a reference handed out by paginas stays valid
    // and sees later attachments.
    static std::vector<PaginaRuta> t = [] {
        auto armada = armar();
        for (auto& p : armada) {
            const auto it = adjuntosPendientes().constFind(p.nombre);
            if (it == adjuntosPendientes().constEnd()) continue;
            // Copied, not moved, because the iterator is const; the clear below lets go of the
            // map's copies.
            p.pantalla = it->pantalla;
            p.enlace = it->enlace;
        }
        adjuntosPendientes().clear();
        return armada;
    }();
    // Set only after the static is built, so an attachment cannot reach a half-filled table. Later
    // calls store the same address again.
    tablaArmada() = &t;
    return t;
}

// The match is exact and case-sensitive: /perfil is found, while /perfil/ and /perfil?id=1 are
// not. The names come from a throwaway call to armar, made once.
bool esRutaDeLaTabla(const QString& ruta) {
    // Sin armar la tabla: adjuntar corre al cargar la biblioteca.
    static const QStringList nombres = [] {
        QStringList l;
        for (const auto& p : armar())
            l << p.nombre;
        return l;
    }();
    return nombres.contains(ruta);
}

} // namespace

// The first call is the one that builds the table and takes in the pending screens.
const std::vector<PaginaRuta>& AppPages::paginas() {
    return tabla();
}

// Puts one attachment in place of another and returns the old one, so a caller can restore it with
// a second call. Before the table is built, attaching A and then B to a route with nothing pending
// returns an empty Adjunto first and A the second time, and B is what stays.
AppPages::Adjunto AppPages::reemplazarAdjunto(const QString& ruta, Adjunto adjunto) {
    if (!esRutaDeLaTabla(ruta)) {
        qWarning("Pantalla adjunta a una ruta que no existe: %s", qUtf8Printable(ruta));
        return {};
    }
    if (!tablaArmada()) {
        // Reads what was pending, or an empty Adjunto, and has to run before insert overwrites the
        // entry.
        Adjunto previo = adjuntosPendientes().value(ruta);
        adjuntosPendientes().insert(ruta, std::move(adjunto));
        return previo;
    }
    auto& t = *tablaArmada();
    // The name was checked above against the same list that armar gives, so the search finds it
    // and the iterator can be used without comparing it with end.
    auto it = std::find_if(t.begin(), t.end(), [&](const PaginaRuta& p) { return p.nombre == ruta; });
    // Copied before the two assignments below, which would otherwise lose the old screen.
    Adjunto previo{it->pantalla, it->enlace};
    it->pantalla = std::move(adjunto.pantalla);
    it->enlace = std::move(adjunto.enlace);
    return previo;
}

// Returns 1 when the screen was attached, also when it replaced another, and 0 when the route is
// not in the table.
int AppPages::adjuntar(const QString& ruta, std::function<QWidget*()> pantalla,
                       std::function<void()> enlace) {
    // Checked here as well, since an empty result from reemplazarAdjunto cannot tell an unknown
    // route from one that had no screen.
    if (!esRutaDeLaTabla(ruta)) {
        qWarning("Pantalla adjunta a una ruta que no existe: %s", qUtf8Printable(ruta));
        return 0;
    }
    reemplazarAdjunto(ruta, Adjunto{std::move(pantalla), std::move(enlace)});
    return 1;
}

} // namespace nuvra
