/*
 * Builds a capability object in three ways (from a role, from a JSON reply and as the
 * closed-session value) and checks what it grants. Two helpers call a table of getters and return
 * the names of those that say yes, so one comparison catches a missing right as well as an extra
 * one. Role defaults are checked through data tables; the later tests show how explicit codes in a
 * reply take the place of those defaults. Single codes are asked for with tiene, which does not
 * always agree with the getters, so both sides are checked.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "marco/json/json.h"

#include <QTest>

using namespace nuvra;

namespace {

using Getter = bool (AppCapacidades::*)() const;

// Keeps the name of each getter that returns true, in table order. The expected texts below
// compare the joined list, so they have to follow that order, with usuarios first and superAdmin
// last. Moving a row breaks those comparisons even if no right has changed.
QStringList banderas(const AppCapacidades& c) {
    // Pointers to member functions let one loop call getters with different names. A getter fits
    // here only if it is const, takes no arguments and returns bool, as Getter demands.
    const QList<QPair<const char*, Getter>> todas{
        {"usuarios", &AppCapacidades::puedeUsuarios},
        {"reportes", &AppCapacidades::puedeReportes},
        {"editarArticulos", &AppCapacidades::puedeEditarArticulos},
        {"eliminarArticulos", &AppCapacidades::puedeEliminarArticulos},
        {"cobranza", &AppCapacidades::puedeCobranza},
        {"ventas", &AppCapacidades::puedeVentas},
        {"crm", &AppCapacidades::puedeCrm},
        {"precioCompra", &AppCapacidades::verPrecioCompra},
        {"proveedor", &AppCapacidades::verProveedor},
        {"superAdmin", &AppCapacidades::esSuperAdmin},
    };
    QStringList r;
    for (const auto& [nombre, g] : todas) {
        // The inner parentheses are required: a call binds tighter than .*, so without them the
        // line would not compile.
        if ((c.*g)()) r << QString::fromLatin1(nombre);
    }
    return r;
}

// Las capacidades con nombre que resultan verdaderas.
QStringList nombradas(const AppCapacidades& c) {
    // The number of rows matters: administradorConCodigos expects 44 names, one for each row here.
    // A new getter that an administrator also holds means raising that number, and its place in
    // the table decides its place in the expected texts.
    const QList<QPair<const char*, Getter>> todas{
        {"VerMonitoreo", &AppCapacidades::puedeVerMonitoreo},
        {"ConfigurarMonitoreo", &AppCapacidades::puedeConfigurarMonitoreo},
        {"VerFlota", &AppCapacidades::puedeVerFlota},
        {"VerFlotaHoja", &AppCapacidades::puedeVerFlotaHoja},
        {"VerFlotaAdmin", &AppCapacidades::puedeVerFlotaAdmin},
        {"AsignarFlota", &AppCapacidades::puedeAsignarFlota},
        {"VerTrayectoFlota", &AppCapacidades::puedeVerTrayectoFlota},
        {"LimpiarGpsFlota", &AppCapacidades::puedeLimpiarGpsFlota},
        {"VerTareas", &AppCapacidades::puedeVerTareas},
        {"VerEquipoTareas", &AppCapacidades::puedeVerEquipoTareas},
        {"CrearTareas", &AppCapacidades::puedeCrearTareas},
        {"VerEquipoAgenda", &AppCapacidades::puedeVerEquipoAgenda},
        {"VerEquipoHojas", &AppCapacidades::puedeVerEquipoHojas},
        {"CitaProveedor", &AppCapacidades::puedeCitaProveedor},
        {"TabVenta", &AppCapacidades::puedeTabVenta},
        {"TabCrearVenta", &AppCapacidades::puedeTabCrearVenta},
        {"VerTodasVentas", &AppCapacidades::puedeVerTodasVentas},
        {"TabProductos", &AppCapacidades::puedeTabProductos},
        {"ImprimirEtiquetas", &AppCapacidades::puedeImprimirEtiquetas},
        {"AgregarArticulo", &AppCapacidades::puedeAgregarArticulo},
        {"VerMenuArticulos", &AppCapacidades::puedeVerMenuArticulos},
        {"VerDepartamentosArticulos", &AppCapacidades::puedeVerDepartamentosArticulos},
        {"VerNotasInternasArticulo", &AppCapacidades::puedeVerNotasInternasArticulo},
        {"VerUrlWebArticulo", &AppCapacidades::puedeVerUrlWebArticulo},
        {"ListarProveedores", &AppCapacidades::puedeListarProveedores},
        {"VerAlmacen", &AppCapacidades::puedeVerAlmacen},
        {"ReportesAlmacen", &AppCapacidades::puedeReportesAlmacen},
        {"SeriesAlmacen", &AppCapacidades::puedeSeriesAlmacen},
        {"DevolverAProveedor", &AppCapacidades::puedeDevolverAProveedor},
        {"VerKardex", &AppCapacidades::puedeVerKardex},
        {"AjustarInventario", &AppCapacidades::puedeAjustarInventario},
        {"VerDeudas", &AppCapacidades::puedeVerDeudas},
        {"MutarDeudas", &AppCapacidades::puedeMutarDeudas},
        {"VerAhorros", &AppCapacidades::puedeVerAhorros},
        {"MutarAhorros", &AppCapacidades::puedeMutarAhorros},
        {"VerGarantiasComposturas", &AppCapacidades::puedeVerGarantiasComposturas},
        {"MutarGarantiasComposturas", &AppCapacidades::puedeMutarGarantiasComposturas},
        {"VerLicencias", &AppCapacidades::puedeVerLicencias},
        {"CrearLicencias", &AppCapacidades::puedeCrearLicencias},
        {"EditarLicencias", &AppCapacidades::puedeEditarLicencias},
        {"VerEtiquetasCable", &AppCapacidades::puedeVerEtiquetasCable},
        {"MutarEtiquetasCable", &AppCapacidades::puedeMutarEtiquetasCable},
        {"VerDatosEmpresa", &AppCapacidades::puedeVerDatosEmpresa},
        {"ConfigurarIa", &AppCapacidades::puedeConfigurarIa},
    };
    QStringList r;
    for (const auto& [nombre, g] : todas) {
        if ((c.*g)()) r << QString::fromLatin1(nombre);
    }
    return r;
}

// Parses the text and reads the object from it in one step. Exceptions are not caught here, so
// listasMalFormadas can see the ones that a badly shaped reply causes.
AppCapacidades deJson(const char* texto) {
    return AppCapacidades::desdeJson(Json::parse(texto));
}

} // namespace

// Where a method has a partner ending in _data, Qt Test runs it once per row of that partner's
// table. The values of a row must follow the order and the types of its columns.
class PruebaAppCapacidades : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each data row too, not just once per method, so rows cannot
    // influence one another.
    void init() { pruebas::reiniciarEntorno(); }

    void banderasDelRol_data() {
        QTest::addColumn<QString>("rol");
        // A QString column cannot say that there is no role at all, so this flag does. When it is
        // true the rol column is ignored and desdeRol receives an empty optional.
        QTest::addColumn<bool>("nulo");
        QTest::addColumn<QString>("rolNormal");
        // Comma-joined names as banderas orders them; an empty text means that no flag may be on.
        QTest::addColumn<QString>("esperadas");
        QTest::newRow("administrador")
            << "ADMINISTRADOR" << false << "ADMINISTRADOR"
            << "usuarios,reportes,editarArticulos,eliminarArticulos,cobranza,ventas,crm,"
               "precioCompra,proveedor";
        // The role is trimmed and upper-cased before it is used: " vendedor " becomes "VENDEDOR"
        // and gets that role's three flags.
        QTest::newRow("vendedor con blancos") << " vendedor " << false << "VENDEDOR"
                                              << "ventas,crm,proveedor";
        QTest::newRow("cobrador") << "cobrador" << false << "COBRADOR"
                                  << "cobranza";
        QTest::newRow("instalador") << "INSTALADOR" << false << "INSTALADOR"
                                    << "crm";
        // A missing role counts as INSTALADOR, which is why this row expects the same as the one
        // before it.
        QTest::newRow("sin rol") << "" << true << "INSTALADOR"
                                 << "crm";
        // An unknown role does not fall back to INSTALADOR. It keeps its own upper-cased name and
        // gets no flags.
        QTest::newRow("otro rol") << "gerente" << false << "GERENTE"
                                  << "";
    }
    void banderasDelRol() {
        QFETCH(QString, rol);
        QFETCH(bool, nulo);
        QFETCH(QString, rolNormal);
        QFETCH(QString, esperadas);
        // The explicit optional is needed because nullopt and a plain QString have no common type
        // for the conditional operator.
        const auto c = AppCapacidades::desdeRol(nulo ? std::nullopt : std::optional<QString>(rol));
        QCOMPARE(c.rol(), rolNormal);
        QCOMPARE(banderas(c).join(QLatin1Char(',')), esperadas);
        // Rights that come from the role are not copied into the set of codes, so permisos() stays
        // empty for an object built from a role alone.
        QVERIFY(c.permisos().isEmpty());
    }

    void codigosPorOmisionDelRol_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("tiene");
        // Asks tiene for single codes, which is finer than the flags. COBRADOR has "mod.ventas"
        // here although its only flag is cobranza, and VENDEDOR has "mod.ventas" without
        // "pag.ventas.crear", so a module code does not bring its pages along. The upper-case
        // "MOD.VENTAS" is refused: codes are matched by exact case, unlike roles.
        const QList<std::tuple<const char*, const char*, bool>> casos{
            {"VENDEDOR", "mod.ventas", true},
            {"VENDEDOR", "mod.cobranza", false},
            {"VENDEDOR", "acc.ventas.ver_todas", false},
            {"VENDEDOR", "mod.articulos", true},
            {"VENDEDOR", "mod.crm", true},
            {"VENDEDOR", "pag.crm.agenda.equipo", true},
            {"VENDEDOR", "acc.tareas.cancelar", true},
            {"VENDEDOR", "acc.tareas.crear", true},
            {"VENDEDOR", "mod.monitoreo", false},
            {"VENDEDOR", "mod.licencias", false},
            {"VENDEDOR", "pag.flota.hoja_dia", true},
            {"VENDEDOR", "acc.flota.asignar", false},
            {"VENDEDOR", "mod.usuarios", false},
            {"VENDEDOR", "pag.empresa.datos", false},
            {"VENDEDOR", "acc.reportes.ventas", false},
            {"VENDEDOR", "pag.articulos.editar", false},
            {"VENDEDOR", "acc.inventario.ajustar", false},
            {"VENDEDOR", "campo.articulos.precio_compra", false},
            {"VENDEDOR", "campo.articulos.proveedor", true},
            {"VENDEDOR", "acc.clientes.eliminar", false},
            {"VENDEDOR", "pag.ventas.crear", false},
            {"VENDEDOR", "MOD.VENTAS", false},
            {"COBRADOR", "mod.ventas", true},
            {"COBRADOR", "pag.ventas.cobranza", true},
            {"COBRADOR", "acc.ventas.cobrar", true},
            {"COBRADOR", "mod.articulos", false},
            {"COBRADOR", "pag.tareas.lista", false},
            {"COBRADOR", "pag.tareas.equipo", false},
            {"COBRADOR", "pag.flota.hoja_dia", false},
            {"COBRADOR", "campo.articulos.proveedor", false},
            {"INSTALADOR", "mod.ventas", false},
            {"INSTALADOR", "mod.cobranza", false},
            {"INSTALADOR", "pag.articulos.etiquetas", true},
            {"INSTALADOR", "pag.crm.hojas", true},
            // Ve su CRM pero no el del equipo.
            {"INSTALADOR", "pag.crm.hojas.equipo", false},
            {"INSTALADOR", "pag.tareas.equipo", false},
            {"INSTALADOR", "acc.tareas.cancelar", false},
            {"INSTALADOR", "acc.tareas.liquidar", true},
            {"INSTALADOR", "pag.flota.hoja_dia", true},
            {"INSTALADOR", "campo.articulos.proveedor", false},
            {"GERENTE", "mod.ventas", false},
            {"GERENTE", "mod.articulos", false},
            {"GERENTE", "mod.crm", false},
            {"ADMINISTRADOR", "lo.que.sea", true},
            {"ADMINISTRADOR", "acc.ventas.ver_todas", true},
        };
        for (const auto& [rol, codigo, tiene] : casos) {
            // The row name joins role and code, so a failure report shows which pair broke. The
            // format is printf style and takes the char pointers directly, before they become
            // QString.
            QTest::addRow("%s %s", rol, codigo)
                << QString::fromLatin1(rol) << QString::fromLatin1(codigo) << tiene;
        }
    }
    void codigosPorOmisionDelRol() {
        QFETCH(QString, rol);
        QFETCH(QString, codigo);
        QFETCH(bool, tiene);
        QCOMPARE(AppCapacidades::desdeRol(rol).tiene(codigo), tiene);
    }

    // A reply without the permisos key behaves like desdeRol: same normalised role, same flags,
    // empty set of codes.
    void respuestaSinCodigosUsaElRol() {
        const auto c = deJson(R"({"rol":" vendedor "})");
        QCOMPARE(c.rol(), QStringLiteral("VENDEDOR"));
        QVERIFY(c.permisos().isEmpty());
        QCOMPARE(banderas(c).join(QLatin1Char(',')), QStringLiteral("ventas,crm,proveedor"));
        QVERIFY(c.tiene(QStringLiteral("mod.ventas")));
        QVERIFY(!c.tiene(QStringLiteral("pag.ventas.crear")));
        // The broad flag and the tab getters are decided separately: ventas is in the list above,
        // yet puedeTabVenta is false for the same object.
        QVERIFY(c.puedeTabProductos());
        QVERIFY(!c.puedeTabVenta());
    }

    // Once the reply carries a code, the role's defaults no longer apply. VENDEDOR loses
    // "mod.articulos" and the crm and proveedor flags, and keeps ventas only because
    // "pag.ventas.crear" turns it on.
    void conCodigosNoHayValoresDelRol() {
        const auto c = deJson(R"({"rol":"VENDEDOR","permisos":["pag.ventas.crear"]})");
        QVERIFY(!c.tiene(QStringLiteral("mod.articulos")));
        QVERIFY(c.tiene(QStringLiteral("pag.ventas.crear")));
        QCOMPARE(banderas(c).join(QLatin1Char(',')), QStringLiteral("ventas"));

        // Five entries end up as two codes: the blank one and the null are dropped, "mod.crm " is
        // trimmed and merges with "mod.crm", and the number 7 becomes the text "7". With no role
        // in the reply, INSTALADOR is assumed.
        const auto d = deJson(R"({"permisos":["  ","mod.crm ", "mod.crm", 7, null]})");
        QCOMPARE(d.rol(), QStringLiteral("INSTALADOR"));
        QCOMPARE(d.permisos(), (QSet<QString>{"mod.crm", "7"}));
        QVERIFY(d.puedeCrm());

        // Different kinds of code can switch on a flag, not just module codes. The ventas flag
        // stays off although "acc.ventas.cobrar" is granted, so sharing the ventas part of the
        // name is not enough.
        const auto e = deJson(
            R"({"rol":"VENDEDOR","permisos":["acc.ventas.cobrar","mod.reportes","campo.articulos.proveedor","pag.tareas.lista"]})");
        QCOMPARE(banderas(e).join(QLatin1Char(',')), QStringLiteral("reportes,cobranza,crm,proveedor"));
    }

    // For an administrator the two kinds of question part ways once codes arrive. The flags shrink
    // to four, losing reportes, editarArticulos, cobranza, ventas and precioCompra, while tiene
    // still says yes to a code that is not in the list.
    void administradorConCodigos() {
        const auto c = deJson(R"({"rol":"ADMINISTRADOR","permisos":["mod.crm"]})");
        QCOMPARE(banderas(c).join(QLatin1Char(',')),
                 QStringLiteral("usuarios,eliminarArticulos,crm,proveedor"));
        QVERIFY(c.tiene(QStringLiteral("acc.flota.limpiar_gps")));
        QVERIFY(c.puedeConfigurarIa());
        // With an empty list tiene accepts even an invented code, and nombradas returns its whole
        // table of 44 rows.
        const auto vacio = deJson(R"({"rol":"ADMINISTRADOR","permisos":[]})");
        QVERIFY(vacio.tiene(QStringLiteral("cualquier.cosa")));
        QCOMPARE(nombradas(vacio).size(), 44);
    }

    // A right under campos counts only when it is the JSON boolean true; the text "true" is not
    // converted. Both replies carry a code, so the role's defaults play no part.
    void derechosDeCampoYSuperAdmin() {
        QVERIFY(
            !deJson(R"({"rol":"COBRADOR","permisos":["mod.cobranza"],"campos":{"verPrecioCompra":"true"}})")
                 .verPrecioCompra());
        QVERIFY(deJson(R"({"rol":"COBRADOR","permisos":["mod.cobranza"],"campos":{"verPrecioCompra":true}})")
                    .verPrecioCompra());
        // An array in place of the campos object is tolerated and grants nothing by itself; here
        // the code alone gives the right.
        QVERIFY(deJson(R"({"rol":"COBRADOR","permisos":["campo.articulos.precio_compra"],"campos":[]})")
                    .verPrecioCompra());
        // The code "x" grants nothing of interest. It is there so that the list is not empty,
        // because campos only counts when there are codes.
        QVERIFY(
            deJson(R"({"rol":"COBRADOR","permisos":["x"],"campos":{"verProveedor":true}})").verProveedor());
        // Sin códigos las banderas son las del rol aunque la respuesta traiga campos.
        QVERIFY(!deJson(R"({"rol":"COBRADOR","campos":{"verPrecioCompra":true}})").verPrecioCompra());

        // The role gerente has no rights by default, so whatever appears after adding esSuperAdmin
        // comes from that flag. It adds one name out of 44, ConfigurarIa, and it too must be a
        // real boolean.
        const auto otro = deJson(R"({"rol":"gerente"})");
        QCOMPARE(nombradas(otro), QStringList());
        QVERIFY(!otro.tiene(QStringLiteral("mod.ventas")));
        const auto superAdmin = deJson(R"({"rol":"gerente","esSuperAdmin":true})");
        QVERIFY(superAdmin.esSuperAdmin());
        QCOMPARE(nombradas(superAdmin), QStringList{QStringLiteral("ConfigurarIa")});
        QVERIFY(!deJson(R"({"rol":"gerente","esSuperAdmin":"true"})").esSuperAdmin());
    }

    void capacidadesConNombre() {
        // Sin códigos: lo que el rol instalador ve por omisión.
        QCOMPARE(
            nombradas(AppCapacidades::desdeRol(QStringLiteral("INSTALADOR"))).join(QLatin1Char(',')),
            QStringLiteral("VerFlota,VerFlotaHoja,VerTareas,CrearTareas,TabProductos,ImprimirEtiquetas"));
        // Five codes open twelve getters, since one code may serve several: "acc.flota.asignar"
        // goes with the three fleet names in the result. VerFlota is not among them, so being able
        // to assign does not imply being able to view. The line break inside the raw string is
        // plain JSON white space.
        const auto c = deJson(R"({"rol":"VENDEDOR","permisos":["pag.articulos.listar","acc.articulos.mutar",
            "acc.flota.asignar","mod.almacen","acc.ventas.ver_todas"]})");
        QCOMPARE(nombradas(c).join(QLatin1Char(',')),
                 QStringLiteral("AsignarFlota,VerTrayectoFlota,LimpiarGpsFlota,VerTodasVentas,TabProductos,"
                                "ImprimirEtiquetas,AgregarArticulo,VerAlmacen,ReportesAlmacen,SeriesAlmacen,"
                                "DevolverAProveedor,AjustarInventario"));
    }

    // The role reads INSTALADOR, but its defaults stay off: that role alone would have crm, while
    // here both lists are empty. The marker code is the one thing tiene accepts, which lets
    // callers tell a closed session from a real installer.
    void registroDeSesionCerrada() {
        const auto c = AppCapacidades::sesionCerrada();
        QCOMPARE(c.rol(), QStringLiteral("INSTALADOR"));
        QVERIFY(c.tiene(QStringLiteral("acl.sesion_cerrada")));
        QVERIFY(!c.tiene(QStringLiteral("mod.crm")));
        QVERIFY(!c.tiene(QStringLiteral("mod.articulos")));
        QCOMPARE(banderas(c), QStringList());
        QCOMPARE(nombradas(c), QStringList());
    }

    // A wrong container is an error rather than an empty list: text for permisos or an object for
    // empresas throws ErrorFormato. A null is treated as absent, so the third reply is accepted
    // and its role becomes INSTALADOR.
    void listasMalFormadas() {
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, deJson(R"({"rol":"VENDEDOR","permisos":"mod.ventas"})"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, deJson(R"({"rol":"VENDEDOR","empresas":{}})"));
        QCOMPARE(deJson(R"({"rol":null,"permisos":null,"empresas":[{"id":1}]})").rol(),
                 QStringLiteral("INSTALADOR"));
    }
};

NUVRA_PRUEBA(PruebaAppCapacidades)
#include "prueba_app_capacidades.moc"
