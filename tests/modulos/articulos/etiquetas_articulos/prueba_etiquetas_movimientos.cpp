/*
 * Runs the label editor's controller and its dialogs against a fake backend, and checks three
 * things: the requests sent, the local tree and the notice shown. A test usually loads the tree
 * with abrirCon, registers the answer to the coming write, starts the move and then compares.
 * Moves run as coroutines: esperar is used where the test can wait for the end, lanzar where it
 * must look at a halfway state or answer a dialog. Delayed answers keep that halfway state open
 * long enough to be observed. The backend, window and controller are shared fixture state, rebuilt
 * around each test and each data row.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "marco/lanzar.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_binding.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_prueba.h"
#include "modulos/articulos/etiquetas_articulos/menu_crear_jerarquia_etiquetas.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Lets the type travel inside a QVariant, which the "grupo" column and its QFETCH rely on. The
// macro has to stay at global scope and ahead of the test class that uses the type.
Q_DECLARE_METATYPE(nuvra::GrupoEtiqueta)

namespace {

// Builds groups that differ only in their three place ids, so a row's result depends on nothing
// else. An empty optional and a 0 are distinct inputs here, and some rows exist to compare them.
GrupoEtiqueta grupoEn(std::optional<qint64> dep, std::optional<qint64> cat, std::optional<qint64> sub) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = 1;
    g.nombreGrupo = QStringLiteral("Marca");
    g.idDepartamento = dep;
    g.idCategoriaArticulo = cat;
    g.idSubCategoriaArticulo = sub;
    return g;
}

// Looks only at the topmost dialog: a layer with the right name that is covered by another, or not
// yet visible, gives nullptr. That makes it usable as a QTRY_VERIFY condition while a sheet is
// still opening.
DialogoKit* capaVisible(const char* nombre) {
    auto* d = DialogoKit::tope();
    return d && d->isVisible() && d->objectName() == QLatin1String(nombre) ? d : nullptr;
}

// The total covers the whole console, so it means something only as a difference: take it before
// the action, take it again after, and subtract.
int erroresEnConsola() {
    int n = 0;
    for (const AppConsoleEntry& e : buscar<AppConsoleService>().entradas.value())
        if (e.src == u"UI" && e.msg.startsWith(u"Error: ")) ++n;
    return n;
}

} // namespace

// Los movimientos del editor y sus hojas: lugares de destino, grupos, etiquetas y categorías
// que cambian de sitio, conversiones y los menús de crear y quitar.
class PruebaEtiquetasMovimientos : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // The answers are registered before the editor opens because opening is what triggers the
    // load. The reference returned belongs to the registry entry that cleanup removes, so it must
    // not outlive the test. Callers compare cuantas() with 0 right afterwards, so they depend on
    // the load's own requests not being in the count.
    EtiquetasArticulosController& abrirCon(const Json& grupos, const Json& departamentos = Json::array(),
                                           const Json& categorias = Json::array(),
                                           const Json& subGrupos = Json::array()) {
        backend_->responder("GET", "/grupos-etiquetas", 200, grupos);
        backend_->responder("GET", "/departamentos", 200, departamentos);
        backend_->responder("GET", "/categorias-articulo", 200, categorias);
        backend_->responder("GET", "/subgrupos", 200, subGrupos);
        auto* c = abrirEditorEtiquetas(*backend_, ventana_.get());
        // There is no controller to return a reference to, so the run is aborted instead of
        // continuing with a null dereference.
        if (!c) qFatal("El editor no terminó de cargar");
        return *c;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row, so no row sees what
    // another left behind. The load routes get an empty list first; abrirCon then replaces the
    // answers a test cares about.
    void init() {
        montarBackend();
        servicio<AppConsoleService>();
        servicio<ApiGrupoEtiquetaService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiCategoriaArticuloService>();
        servicio<ApiSubCategoriaArticuloService>();
        servicio<ApiSubGrupoService>();
        for (const QString& r : kRutasCargaJerarquia)
            backend_->responder("GET", r, 200, Json::array());
        // The sheets and the editor need a parent widget, and capaVisible requires isVisible(), so
        // the window is actually shown rather than just created.
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    // Runs after a failed test too. The controller leaves the registry before the window and the
    // backend go, so it is not left registered while the things it was opened with disappear.
    void cleanup() {
        AppBanner::cerrarActual();
        Registro::instancia().quitar<EtiquetasArticulosController>(QString(), true);
        ventana_.reset();
        desmontarBackend();
    }

    // Si el grupo ya está en el lugar, y si se puede soltar ahí, por cada clase de lugar.
    void mismoLugarYSoltar_data() {
        // "mismo" is what esMismaUbicacionQue must say and "puede" what puedeMoverGrupoADestino
        // must say. A true "mismo" always goes with a false "puede". Rows where both are false are
        // those whose destination lacks an id it needs, so "not the same place" alone does not
        // allow a drop.
        QTest::addColumn<GrupoEtiqueta>("grupo");
        QTest::addColumn<int>("destino");
        QTest::addColumn<bool>("mismo");
        QTest::addColumn<bool>("puede");
        // 0 global; 1 compartido(5); 2 compartido(sin depto); 3 categoria(10,5); 4 compartidoCategoria(10,5);
        // 5 categoria(sin cat); 6 subCategoria(10,5,sin sub); 7 subCategoria(10,5,50); 8
        // compartidoCategoria(sin depto)
        QTest::newRow("global ya global") << grupoEn({}, {}, {}) << 0 << true << false;
        // Ids of 0 in department and category are read as absent, so this group already counts as
        // global and cannot be dropped there again.
        QTest::newRow("global con id 0 cuenta ausente") << grupoEn(0, 0, {}) << 0 << true << false;
        QTest::newRow("global desde categoria") << grupoEn(5, 10, {}) << 0 << false << true;
        QTest::newRow("departamento ya ahi") << grupoEn(5, {}, {}) << 1 << true << false;
        QTest::newRow("departamento desde categoria") << grupoEn(5, 10, {}) << 1 << false << true;
        // Sin departamento en ninguno de los dos, "exactamente igual" se cumple.
        QTest::newRow("departamento sin id") << grupoEn({}, {}, {}) << 2 << true << false;
        // The group has department 5 and the destination has none: the places differ, yet the drop
        // is refused because there is no department to move to.
        QTest::newRow("departamento sin id, grupo con departamento")
            << grupoEn(5, {}, {}) << 2 << false << false;
        QTest::newRow("categoria ya ahi") << grupoEn(5, 10, {}) << 3 << true << false;
        // This row and the next use the same group (5, 10, 0) with opposite results. The plain
        // category destination does not take subcategory 0 as absent, so the move is allowed; the
        // shared one does, so the group is already there.
        QTest::newRow("categoria con subcategoria 0") << grupoEn(5, 10, 0) << 3 << false << true;
        QTest::newRow("compartido categoria con subcategoria 0") << grupoEn(5, 10, 0) << 4 << true << false;
        QTest::newRow("compartido categoria desde subcategoria") << grupoEn(5, 10, 50) << 4 << false << true;
        QTest::newRow("categoria sin categoria") << grupoEn({}, {}, {}) << 5 << false << false;
        QTest::newRow("subcategoria sin subcategoria") << grupoEn({}, {}, {}) << 6 << false << false;
        QTest::newRow("subcategoria ya ahi") << grupoEn(5, 10, 50) << 7 << true << false;
        QTest::newRow("subcategoria desde categoria") << grupoEn(5, 10, {}) << 7 << false << true;
        // Category 10 matches, but the group is in department 6 and the destination in 5. Matching
        // the category id alone is not enough to be the same place.
        QTest::newRow("otro departamento nunca es el mismo") << grupoEn(6, 10, {}) << 3 << false << true;
        QTest::newRow("compartido categoria sin departamento") << grupoEn({}, {}, {}) << 8 << false << false;
    }
    void mismoLugarYSoltar() {
        QFETCH(GrupoEtiqueta, grupo);
        QFETCH(int, destino);
        QFETCH(bool, mismo);
        QFETCH(bool, puede);
        // The position in this list is the number used in the "destino" column, so entries can
        // only be appended, or the rows renumbered with them. The factories take the category
        // first and the department second: categoria(10, 5) is category 10 of department 5.
        const QList<DestinoGrupoEtiquetas> destinos{
            DestinoGrupoEtiquetas::global(),
            DestinoGrupoEtiquetas::compartido(5, QStringLiteral("d")),
            DestinoGrupoEtiquetas::compartido(std::nullopt, QStringLiteral("d")),
            DestinoGrupoEtiquetas::categoria(10, 5, QStringLiteral("c")),
            DestinoGrupoEtiquetas::compartidoCategoria(10, 5, QStringLiteral("c")),
            DestinoGrupoEtiquetas::categoria(std::nullopt, 5, QStringLiteral("c")),
            DestinoGrupoEtiquetas::subCategoria(10, 5, std::nullopt, QStringLiteral("s")),
            DestinoGrupoEtiquetas::subCategoria(10, 5, 50, QStringLiteral("s")),
            DestinoGrupoEtiquetas::compartidoCategoria(10, std::nullopt, QStringLiteral("c")),
        };
        const DestinoGrupoEtiquetas& d = destinos.at(destino);
        QCOMPARE(d.esMismaUbicacionQue(grupo), mismo);
        QCOMPARE(puedeMoverGrupoADestino(grupo, d), puede);
    }

    // A destination leaves empty the levels below its own: global has no ids, a shared department
    // has no category and a category has no subcategory. Those gaps are what a move turns into
    // nulls in the request.
    void constructoresDeDestino() {
        const auto g = DestinoGrupoEtiquetas::global();
        QCOMPARE(g.titulo(), QStringLiteral("Globales de departamentos"));
        QVERIFY(!g.idDepartamento() && !g.idCategoriaArticulo() && !g.idSubCategoriaArticulo());
        const auto c = DestinoGrupoEtiquetas::compartido(5, QStringLiteral("x"));
        QCOMPARE(c.tipo(), TipoDestinoGrupoEtiquetas::compartidoDepartamento);
        QVERIFY(!c.idCategoriaArticulo());
        const auto s = DestinoGrupoEtiquetas::subCategoria(10, 5, 50, QStringLiteral("x"));
        QCOMPARE(s.idSubCategoriaArticulo(), std::optional<qint64>(50));
        QCOMPARE(DestinoGrupoEtiquetas::categoria(10, 5, QStringLiteral("x")).idSubCategoriaArticulo(),
                 std::nullopt);
    }

    // Un grupo llevado a los globales de un departamento manda solo el departamento; sus
    // nombres nuevos se ven antes de que termine la recarga, que llega después.
    void grupoAGlobalesDeDepartamento() {
        auto& c =
            abrirCon(Json::array({grupoJson(3, "Marca", 5, 10, Json::array({etiquetaJson(1, "Rojo", 3)}))}),
                     Json::array({deptoJson(5, "SEGURIDAD"), deptoJson(6, "PAPELERIA")}));
        // Puts a category name into the local group by copying the list, editing it and assigning
        // it back. Without a name there beforehand, the later check that the move clears it would
        // prove nothing.
        QList<GrupoEtiqueta> gs = c.grupos.value();
        gs[0].nombreCategoriaArticulo = QStringLiteral("Cámaras");
        c.grupos = gs;
        backend_->responder("PUT", "/grupos-etiquetas/3", 200, grupoJson(3, "Marca", 6));
        // The reload answers 300 ms late and with an empty list. Until then the tree can only show
        // the local change, and once it is empty the reload is known to have been applied.
        backend_->responder("GET", "/grupos-etiquetas",
                            RespuestaFalsa::json(200, Json::array()).conRetraso(300));
        const qint64 version = c.versionArbol.value();
        // The name is typed in lower case and must still find PAPELERIA, id 6. lanzar returns
        // without waiting for the end, which leaves the test free to inspect the state before the
        // reload.
        lanzar(c.moverGrupoAGlobalesDeDepartamento(c.grupos.value().first(), QStringLiteral("papeleria")));
        QTRY_COMPARE(backend_->cuantas("PUT", "/grupos-etiquetas/3"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/grupos-etiquetas/3").first().json();
        QCOMPARE(cuerpo.at("idDepartamento"), Json(6));
        // The old category 10 has to be sent as an explicit null. at() also requires the key to
        // exist, so leaving the field out would not pass.
        QVERIFY(cuerpo.at("idCategoriaArticulo").is_null());
        QVERIFY(cuerpo.at("idSubCategoriaArticulo").is_null());
        // Names are display data kept in the local tree; only ids describe the place in the
        // request. The group's labels do travel with it, as the next check on the size shows.
        QVERIFY(!cuerpo.contains("nombreDepartamento") && !cuerpo.contains("nombreCategoriaArticulo"));
        QCOMPARE(cuerpo.at("etiquetas").size(), 1u);
        // The tree shows the department as PAPELERIA, while the notice below repeats the text as
        // it was typed, "papeleria".
        QTRY_COMPARE(c.grupos.value().first().nombreDepartamento,
                     std::optional<QString>(QStringLiteral("PAPELERIA")));
        QCOMPARE(c.grupos.value().first().nombreCategoriaArticulo, std::nullopt);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"«Marca» movido a Globales de categorías · papeleria"));
        // Still saving although the PUT has been answered: the flag covers the reload as well, and
        // drops only when that ends.
        QVERIFY(c.guardando.value());
        QTRY_VERIFY(!c.guardando.value());
        QVERIFY(c.grupos.value().isEmpty());
        // The tree changes twice in one move, first with the local edit and then with the reload,
        // and the version rises by two in total.
        QCOMPARE(c.versionArbol.value(), version + 2);
    }

    // Un nombre que no es de ningún departamento no mueve nada; ocupado, tampoco.
    void grupoSinDestinoNoSeMueve() {
        // Neither departments nor categories are loaded, so the name "nada" and the id 99 have
        // nothing to resolve to. cuantas() without arguments counts every request, so not even a
        // reload may go out.
        auto& c = abrirCon(Json::array({grupoJson(3, "Marca", 5, 10)}));
        esperar(c.moverGrupoAGlobalesDeDepartamento(c.grupos.value().first(), QStringLiteral("nada")));
        esperar(c.moverGrupoAGlobalesDeCategoria(c.grupos.value().first(), 99));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Una etiqueta llevada a otro grupo sale de su subgrupo y queda al final del destino.
    void etiquetaAOtroGrupo() {
        auto& c = abrirCon(Json::array(
            {grupoJson(1, "Marca", std::nullopt, std::nullopt, Json::array({etiquetaJson(7, "Rojo", 1, 30)})),
             grupoJson(2, "Color", std::nullopt, std::nullopt, Json::array({etiquetaJson(8, "Azul", 2)}))}));
        // A copy, taken because the moves below rewrite the lists it comes from. It is in subgroup
        // 30 of group 1.
        const Etiqueta rojo = c.grupos.value().first().etiquetas.first();
        // Dropping the label on the group it already belongs to sends nothing, even though it sits
        // in a subgroup of that group.
        esperar(c.moverEtiquetaAGrupo(rojo, c.grupos.value().first()));
        QCOMPARE(backend_->cuantas(), 0);
        backend_->responder("PUT", "/etiquetas/7", 200, etiquetaJson(7, "Rojo", 2));
        backend_->responder("GET", "/grupos-etiquetas",
                            RespuestaFalsa::json(200, Json::array()).conRetraso(300));
        lanzar(c.moverEtiquetaAGrupo(rojo, c.grupos.value().at(1)));
        // Waits for the local change, which is visible only until the delayed reload brings its
        // empty list. The checks that follow have to fit in those 300 ms.
        QTRY_COMPARE(c.grupos.value().at(1).etiquetas.size(), 2);
        const Json cuerpo = backend_->peticiones("PUT", "/etiquetas/7").first().json();
        QVERIFY(cuerpo.at("idSubGrupo").is_null());
        QCOMPARE(cuerpo.at("idGrupoEtiqueta"), Json(2));
        QCOMPARE(cuerpo.at("nombreGrupo"), Json("Color"));
        QVERIFY(c.grupos.value().first().etiquetas.isEmpty());
        // last() checks the position as well as the arrival: Azul was there first and Rojo must
        // come after it.
        const Etiqueta movida = c.grupos.value().at(1).etiquetas.last();
        QCOMPARE(movida.nombreEtiqueta, QStringLiteral("Rojo"));
        QCOMPARE(movida.idSubGrupo, std::nullopt);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"«Rojo» movida a Color"));
    }

    // Un cambio que el servidor rechaza deja el árbol como estaba y avisa una sola vez.
    void rechazoDejaElArbol() {
        auto& c =
            abrirCon(Json::array({grupoJson(3, "Marca", 5, 10)}), Json::array({deptoJson(5, "SEGURIDAD")}));
        const QList<GrupoEtiqueta> antes = c.grupos.value();
        backend_->responder("PUT", "/grupos-etiquetas/3", RespuestaFalsa::texto(409, QStringLiteral("No")));
        // Baseline for the count, since the console may already hold errors from opening the
        // editor.
        const int errores = erroresEnConsola();
        esperar(c.moverGrupoAGlobal(antes.first()));
        QCOMPARE(c.grupos.value(), antes);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QCOMPARE(erroresEnConsola() - errores, 1);
        // A rejected change does not reload: the tree is intact because it was left alone, not
        // because it was fetched again.
        QCOMPARE(backend_->cuantas("GET", "/grupos-etiquetas"), 0);
        QVERIFY(!c.guardando.value());
    }

    // Un grupo con subgrupos no se convierte; un subgrupo sí, y un grupo se elige destino.
    void conversiones() {
        auto& c =
            abrirCon(Json::array({grupoJson(1, "Marca"), grupoJson(2, "Color"), grupoJson(3, "Oculto")}),
                     Json::array(), Json::array(),
                     Json::array({subGrupoJson(30, 1, "Asia"), subGrupoJson(31, 2, " globales ")}));
        // The deletion mark "S" is set on the local list, which turns "Oculto" into a hidden group
        // without needing it from the backend.
        QList<GrupoEtiqueta> gs = c.grupos.value();
        gs[2].eliminado = QStringLiteral("S");
        c.grupos = gs;
        // "Marca" owns the subgroup "Asia", so the conversion stops at the validation notice
        // before any dialog opens. That is why esperar can be used here.
        esperar(c.convertirGrupoASubGrupo(gs[0]));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("Primero convierte o elimina los subgrupos de este grupo"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Validación"));
        // The first argument is the group that would receive, the second the one that would be
        // converted. Marca into Color fails because of Asia; Color into Marca passes because "
        // globales " is recognised despite its spaces and lower case; Color into Oculto fails
        // because the receiver is hidden.
        QVERIFY(!c.puedeConvertirGrupoASubGrupoDe(gs[1], gs[0]));
        QVERIFY(c.puedeConvertirGrupoASubGrupoDe(gs[0], gs[1]));
        QVERIFY(!c.puedeConvertirGrupoASubGrupoDe(gs[2], gs[1]));
        QCOMPARE(backend_->cuantas(), 0);

        // "Color" solo tiene un "Globales": se puede convertir; el oculto no se ofrece.
        backend_->responder("POST", "/grupos-etiquetas/2/convertir-a-subgrupo", 200,
                            subGrupoJson(40, 1, "Color"));
        // The coroutine now stops at a dialog that this same test must answer, so waiting for it
        // with esperar would never get as far as the click.
        lanzar(c.convertirGrupoASubGrupo(gs[1]));
        QTRY_VERIFY(capaVisible("dialogoEleccionJerarquia"));
        auto* d = capaVisible("dialogoEleccionJerarquia");
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloEleccionJerarquia"))->text(),
                 QStringLiteral(u"Convertir «Color» en subgrupo de…"));
        auto* lista = d->findChild<QListView*>();
        // Of three groups only Marca is offered: Color cannot be its own destination and Oculto is
        // hidden.
        QCOMPARE(lista->model()->rowCount(), 1);
        // Emits the view's signal directly, which selects the row without depending on its
        // position on screen. Choosing is not yet converting: a confirmation follows.
        lista->clicked(lista->model()->index(0, 0));
        QVERIFY(contestarConfirmacionEtiquetas(true));
        QTRY_COMPARE(backend_->cuantas("POST", "/grupos-etiquetas/2/convertir-a-subgrupo"), 1);
        QCOMPARE(backend_->peticiones("POST", "/grupos-etiquetas/2/convertir-a-subgrupo").first().json(),
                 Json({{"idGrupoEtiquetaDestino", 1}}));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Grupo convertido en subgrupo"));

        // Soltar un subgrupo en su propio grupo lo vuelve grupo sin preguntar.
        QTRY_VERIFY(!c.guardando.value());
        const SubGrupo asia = c.subGrupos.value().first();
        QVERIFY(c.puedeConvertirSubGrupoAGrupoEnPadre(gs[0], asia));
        QVERIFY(!c.puedeConvertirSubGrupoAGrupoEnPadre(gs[1], asia));
        backend_->responder("POST", "/subgrupos/30/convertir-a-grupo", 200, grupoJson(50, "Asia"));
        // The false argument skips the confirmation, so nothing has to be answered and the call
        // can be awaited. With the default argument, as in ocupadoAvisa, the same method asks
        // first.
        esperar(c.convertirSubGrupoAGrupo(asia, false));
        QCOMPARE(backend_->cuantas("POST", "/subgrupos/30/convertir-a-grupo"), 1);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Subgrupo convertido en grupo"));
    }

    // Con un solo grupo visible no hay destino posible.
    void sinOtroGrupoNoSeConvierte() {
        auto& c = abrirCon(Json::array({grupoJson(1, "Marca")}));
        esperar(c.convertirGrupoASubGrupo(c.grupos.value().first()));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral("Necesitas otro grupo destino para convertirlo en subgrupo"));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Una categoría que cambia de departamento lleva consigo a sus grupos en el árbol local.
    void categoriaCambiaDeDepartamento() {
        // The groups are in the same department but in categories 10 and 11. Only the first may
        // follow category 10, and the second is there to catch an update that goes by department.
        auto& c = abrirCon(Json::array({grupoJson(1, "Marca", 5, 10), grupoJson(2, "Color", 5, 11)}),
                           Json::array({deptoJson(5, "SEGURIDAD"), deptoJson(6, "PAPELERIA")}),
                           Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")}));
        const CategoriaArticulo cat = c.categorias.value().first();
        // Moving to the department it already has is a no-op: no request is sent.
        esperar(c.moverCategoriaADepartamento(cat, 5, QStringLiteral("SEGURIDAD")));
        QCOMPARE(backend_->cuantas(), 0);
        backend_->responder("PUT", "/categorias-articulo/10", 200,
                            categoriaJson(10, 6, "Cámaras", "PAPELERIA"));
        backend_->responder("GET", "/categorias-articulo",
                            RespuestaFalsa::json(200, Json::array()).conRetraso(300));
        lanzar(c.moverCategoriaADepartamento(cat, 6, QStringLiteral("PAPELERIA")));
        // Seen before the categories reload, which is delayed 300 ms. Group 1 goes from department
        // 5 to 6 with its new name, although only the category was written.
        QTRY_COMPARE(c.grupos.value().first().idDepartamento, std::optional<qint64>(6));
        QCOMPARE(c.grupos.value().first().nombreDepartamento,
                 std::optional<QString>(QStringLiteral("PAPELERIA")));
        QCOMPARE(c.grupos.value().at(1).idDepartamento, std::optional<qint64>(5));
        QCOMPARE(c.categorias.value().first().idDepartamento, 6);
        const Json cuerpo = backend_->peticiones("PUT", "/categorias-articulo/10").first().json();
        QCOMPARE(cuerpo.at("idDepartamento"), Json(6));
        QCOMPARE(cuerpo.at("nombreDepartamento"), Json("PAPELERIA"));
        QVERIFY(!cuerpo.contains("lastUpdate"));
        QCOMPARE(mensajeDelAviso(),
                 QStringLiteral(u"«Cámaras» movida a PAPELERIA (con sus grupos y etiquetas)"));
        QTRY_VERIFY(!c.guardando.value());
        QCOMPARE(backend_->cuantas("GET", "/categorias-articulo"), 1);
    }

    // Lo que se suelta o se confirma mientras otro cambio corre no se manda, y lo dice.
    void ocupadoAvisa_data() {
        QTest::addColumn<QString>("accion");
        QTest::newRow("grupo a globales") << QStringLiteral("grupo");
        QTest::newRow("etiqueta a otro grupo") << QStringLiteral("etiqueta");
        QTest::newRow("subgrupo confirmado a grupo") << QStringLiteral("subgrupo");
        QTest::newRow("categoria a otro departamento") << QStringLiteral("categoria");
    }
    void ocupadoAvisa() {
        QFETCH(QString, accion);
        auto& c =
            abrirCon(Json::array({grupoJson(1, "Marca", 5, 10, Json::array({etiquetaJson(7, "Rojo", 1)})),
                                  grupoJson(2, "Color", 5, 10)}),
                     Json::array({deptoJson(5, "SEGURIDAD"), deptoJson(6, "PAPELERIA")}),
                     Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")}),
                     Json::array({subGrupoJson(30, 2, "Asia")}));
        // The 800 ms delay keeps the first change running while the second is attempted. The wait
        // for guardando below makes sure that it has really started.
        backend_->responder("PUT", "/grupos-etiquetas/2",
                            RespuestaFalsa::json(200, grupoJson(2, "Color")).conRetraso(800));
        lanzar(c.moverGrupoAGlobal(c.grupos.value().at(1)));
        QTRY_VERIFY(c.guardando.value());
        // Las escrituras que llegaron, fuera del cambio que corre.
        const auto otrasEscrituras = [this] {
            int n = 0;
            for (const PeticionRecibida& p : backend_->peticiones())
                if (p.metodo != u"GET" && p.ruta != u"/grupos-etiquetas/2") ++n;
            return n;
        };
        if (accion == u"grupo") {
            esperar(c.moverGrupoAGlobal(c.grupos.value().first()));
        } else if (accion == u"etiqueta") {
            esperar(
                c.moverEtiquetaAGrupo(c.grupos.value().first().etiquetas.first(), c.grupos.value().at(1)));
        } else if (accion == u"subgrupo") {
            // This action asks for confirmation even while busy, and is turned down only after the
            // user accepts. The test therefore has to answer the dialog before the notice can
            // appear.
            lanzar(c.convertirSubGrupoAGrupo(c.subGrupos.value().first()));
            QVERIFY(contestarConfirmacionEtiquetas(true));
        } else {
            esperar(
                c.moverCategoriaADepartamento(c.categorias.value().first(), 6, QStringLiteral("PAPELERIA")));
        }
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Espera a que termine el cambio en curso"));
        // The counts are taken once the first change has ended, so a second write that had been
        // queued instead of dropped would show up here.
        QTRY_VERIFY(!c.guardando.value());
        QCOMPARE(otrasEscrituras(), 0);
        QCOMPARE(backend_->cuantas("PUT", "/grupos-etiquetas/2"), 1);
    }

    // Una etiqueta llevada a un subgrupo de otro grupo manda el grupo del subgrupo.
    void etiquetaASubGrupo() {
        auto& c = abrirCon(Json::array({grupoJson(1, "Marca", std::nullopt, std::nullopt,
                                                  Json::array({etiquetaJson(7, "Rojo", 1, 30)})),
                                        grupoJson(2, "Color")}),
                           Json::array(), Json::array(),
                           Json::array({subGrupoJson(30, 1, "Asia"), subGrupoJson(31, 2, "Claros")}));
        const Etiqueta rojo = c.grupos.value().first().etiquetas.first();
        // The label is already in subgroup 30, so nothing is sent.
        esperar(c.moverEtiquetaASubGrupo(rojo, c.subGrupos.value().first()));
        QCOMPARE(backend_->cuantas(), 0);
        // The copy is given its group's name by hand, and the request is expected to carry that
        // name next to group id 2. The label came from group 1, so both the group and the subgroup
        // change in one PUT.
        SubGrupo claros = c.subGrupos.value().at(1);
        claros.nombreGrupo = QStringLiteral("Color");
        backend_->responder("PUT", "/etiquetas/7", 200, etiquetaJson(7, "Rojo", 2, 31));
        esperar(c.moverEtiquetaASubGrupo(rojo, claros));
        const Json cuerpo = backend_->peticiones("PUT", "/etiquetas/7").first().json();
        QCOMPARE(cuerpo.at("idGrupoEtiqueta"), Json(2));
        QCOMPARE(cuerpo.at("nombreGrupo"), Json("Color"));
        QCOMPARE(cuerpo.at("idSubGrupo"), Json(31));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"«Rojo» movida a Claros"));
    }

    // Dos aperturas del "Globales" de una categoría mientras se crea hacen uno solo.
    void globalesDeCategoriaUnaVez() {
        auto& c = abrirCon(Json::array());
        // Builds the category straight from JSON. The controller has no categories loaded, so the
        // method must work from the object it is given.
        const CategoriaArticulo cat =
            listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "a", "S")})).first();
        Json contenedor = grupoJson(40, "Globales", 5, 10);
        // The creation takes 150 ms, which leaves the second call arriving while the first is
        // still waiting for its answer.
        backend_->responder("POST", "/grupos-etiquetas",
                            RespuestaFalsa::json(200, contenedor).conRetraso(150));
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({contenedor}));
        std::optional<GrupoEtiqueta> a, b;
        // The lambda captures nothing and takes everything as parameters, because a coroutine
        // copies its parameters into its own frame but not its captures. The pointers must stay
        // valid until both results arrive, which the wait below guarantees when it succeeds.
        auto pedir = [](EtiquetasArticulosController* c, CategoriaArticulo cat,
                        std::optional<GrupoEtiqueta>* r) -> QCoro::Task<> {
            *r = co_await c->asegurarGrupoGlobalesDeCategoria(cat);
        };
        lanzar(pedir(&c, cat, &a));
        lanzar(pedir(&c, cat, &b));
        // Both callers must receive a group, not just the one whose request went out.
        QTRY_VERIFY(a && b);
        const auto altas = backend_->peticiones("POST", "/grupos-etiquetas");
        QCOMPARE(altas.size(), 1);
        QCOMPARE(altas.first().json().at("idCategoriaArticulo"), Json(10));
        QCOMPARE(altas.first().json().at("orden"), Json(9999));
        QVERIFY(altas.first()
                    .cabecera(QStringLiteral("Idempotency-Key"))
                    .startsWith(u"grupo-globales-categoria"));
    }

    // Las hojas dan lo elegido y nada al cerrarse por fuera.
    void hojaDeNiveles() {
        // The outer optional says whether the sheet has finished and the inner one what was
        // chosen. Closing without choosing is thus a filled outer with an empty inner, which a
        // single optional could not tell apart from still being open.
        std::optional<std::optional<TipoCrearJerarquiaEtiquetas>> r;
        auto abrir = [](QWidget* w,
                        std::optional<std::optional<TipoCrearJerarquiaEtiquetas>>* r) -> QCoro::Task<> {
            *r = co_await mostrarMenuCrearJerarquiaEtiquetas(w);
        };
        lanzar(abrir(ventana_.get(), &r));
        QTRY_VERIFY(capaVisible("hojaNivelesJerarquia"));
        auto* h = capaVisible("hojaNivelesJerarquia");
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("tituloHojaJerarquia"))->text(),
                 QStringLiteral(u"Crear en el catálogo"));
        QCOMPARE(h->findChildren<QPushButton*>().size(), 6);
        h->findChild<QPushButton*>(QStringLiteral("opcionNivel4"))->click();
        QTRY_VERIFY(r);
        QCOMPARE(*r, std::optional(TipoCrearJerarquiaEtiquetas::subGrupo));

        // Empties the outer level; otherwise the next QTRY_VERIFY(r) would pass at once with the
        // previous choice.
        r.reset();
        auto quitar = [](QWidget* w,
                         std::optional<std::optional<TipoCrearJerarquiaEtiquetas>>* r) -> QCoro::Task<> {
            *r = co_await mostrarMenuQuitarJerarquiaEtiquetas(w);
        };
        lanzar(quitar(ventana_.get(), &r));
        QTRY_VERIFY(capaVisible("hojaNivelesJerarquia"));
        // The click lands near the corner of the layer, away from the options, and dismisses the
        // sheet as a user would by clicking outside it.
        QTest::mouseClick(capaVisible("hojaNivelesJerarquia"), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(r);
        QCOMPARE(*r, std::nullopt);
    }

    void hojaDeQuitar_data() {
        QTest::addColumn<bool>("oculto");
        QTest::addColumn<QStringList>("acciones");
        QTest::addColumn<QString>("texto");
        QTest::newRow("visible") << false
                                 << QStringList({"accionOcultarJerarquia", "accionEliminarJerarquia"})
                                 << QStringLiteral(
                                        u"Ocultar lo saca del catálogo. Eliminar lo borra para siempre.");
        // An already hidden item offers only deletion, with its own text. Every row lists all the
        // expected buttons, so an extra one fails as well.
        QTest::newRow("oculto") << true << QStringList({"accionEliminarJerarquia"})
                                << QStringLiteral(u"Ya está oculto. Puedes eliminarlo del todo.");
    }
    void hojaDeQuitar() {
        QFETCH(bool, oculto);
        QFETCH(QStringList, acciones);
        QFETCH(QString, texto);
        std::optional<std::optional<AccionQuitarJerarquia>> r;
        auto abrir = [](QWidget* w, bool oculto,
                        std::optional<std::optional<AccionQuitarJerarquia>>* r) -> QCoro::Task<> {
            auto tarea = mostrarAccionQuitarJerarquia(w, QStringLiteral("Color"), oculto);
            *r = co_await std::move(tarea);
        };
        lanzar(abrir(ventana_.get(), oculto, &r));
        QTRY_VERIFY(capaVisible("hojaAccionQuitarJerarquia"));
        auto* h = capaVisible("hojaAccionQuitarJerarquia");
        QStringList vistos;
        // Compares names and order together: the buttons are gathered in child order, so swapping
        // hide and delete would also break the test.
        for (auto* b : h->findChildren<QPushButton*>())
            vistos << b->objectName();
        QCOMPARE(vistos, acciones);
        QCOMPARE(h->findChild<QLabel*>(QStringLiteral("textoHojaJerarquia"))->text(), texto);
        // Deletion is the one action present in both rows, so the same click serves for visible
        // and hidden items.
        h->findChild<QPushButton*>(QStringLiteral("accionEliminarJerarquia"))->click();
        QTRY_VERIFY(r);
        QCOMPARE(*r, std::optional(AccionQuitarJerarquia::eliminar));
    }

    void selectorDeLista() {
        std::optional<std::optional<int>> r;
        auto abrir = [](QWidget* w, std::optional<std::optional<int>>* r) -> QCoro::Task<> {
            // Locals of a coroutine live in its frame, so these lists last while the sheet stays
            // open.
            const QStringList etiquetas{QStringLiteral("A"), QStringLiteral("B")};
            const QStringList detalles{QStringLiteral("uno"), QStringLiteral("dos")};
            const QString titulo = QStringLiteral("Elige");
            *r = co_await mostrarSelectorListaJerarquia(w, titulo, etiquetas, detalles);
        };
        lanzar(abrir(ventana_.get(), &r));
        QTRY_VERIFY(capaVisible("hojaSelectorJerarquia"));
        auto* lista = capaVisible("hojaSelectorJerarquia")->findChild<QListView*>();
        // Label and detail share one text, separated by a line break. The result is the zero-based
        // position, so choosing "B" gives 1.
        QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("B\ndos"));
        lista->clicked(lista->model()->index(1, 0));
        QTRY_VERIFY(r);
        QCOMPARE(*r, std::optional(1));
        // Cerrada con Esc no da nada.
        r.reset();
        lanzar(abrir(ventana_.get(), &r));
        QTRY_VERIFY(capaVisible("hojaSelectorJerarquia"));
        QTest::keyClick(capaVisible("hojaSelectorJerarquia"), Qt::Key_Escape);
        QTRY_VERIFY(r);
        QCOMPARE(*r, std::nullopt);
    }

    // The three counts are how many items of each kind exist, and an empty "aviso" means that
    // creation may go ahead. The type travels as an int and is cast back to the enum in the test.
    void avisoPrevio_data() {
        QTest::addColumn<int>("categorias");
        QTest::addColumn<int>("departamentos");
        QTest::addColumn<int>("grupos");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("aviso");
        using T = TipoCrearJerarquiaEtiquetas;
        QTest::newRow("categoria sin departamentos")
            << 0 << 0 << 0 << int(T::categoria) << "Primero crea un departamento";
        QTest::newRow("grupo sin nada") << 0 << 0 << 0 << int(T::grupo) << QString();
        QTest::newRow("departamento sin nada") << 0 << 0 << 0 << int(T::departamento) << QString();
        // Having two departments does not help: a subcategory hangs from a category, and there are
        // none. The row after it is the reverse case, one category and no departments, and gives
        // no warning.
        QTest::newRow("subcategoria sin categorias")
            << 0 << 2 << 0 << int(T::subCategoria) << QStringLiteral(u"Primero crea una categoría");
        QTest::newRow("subcategoria con categorias") << 1 << 0 << 0 << int(T::subCategoria) << QString();
        // Categories and departments are plentiful here, to show that only the number of groups
        // counts for subgroups and labels.
        QTest::newRow("subgrupo sin grupos")
            << 3 << 3 << 0 << int(T::subGrupo) << "Primero crea un grupo de etiquetas";
        QTest::newRow("etiqueta sin grupos")
            << 3 << 3 << 0 << int(T::etiqueta) << "Primero crea un grupo de etiquetas";
        QTest::newRow("etiqueta con grupos") << 0 << 0 << 1 << int(T::etiqueta) << QString();
    }
    void avisoPrevio() {
        QFETCH(int, categorias);
        QFETCH(int, departamentos);
        QFETCH(int, grupos);
        QFETCH(int, tipo);
        QFETCH(QString, aviso);
        // value_or turns "no warning" into an empty string so that it can be compared with the
        // column.
        QCOMPARE(
            avisoPrevioCrearJerarquia(categorias, departamentos, grupos, TipoCrearJerarquiaEtiquetas(tipo))
                .value_or(QString()),
            aviso);
    }

    void etiquetasPlanas() {
        // Three labels go in and two come out: the one without an id is dropped from the flat
        // list.
        auto grupos = listaDe<GrupoEtiqueta>(Json::array(
            {grupoJson(1, "Marca", std::nullopt, std::nullopt,
                       Json::array({etiquetaJson(7, "Rojo", 1, 30), Json{{"nombreEtiqueta", "Sin id"}}})),
             grupoJson(2, "Color", std::nullopt, std::nullopt, Json::array({etiquetaJson(8, "Azul", 2)}))}));
        // One label gets a group name of its own. It must keep "Propio" rather than take "Color",
        // while Rojo takes the name of its group, "Marca".
        grupos[1].etiquetas[0].nombreGrupo = QStringLiteral("Propio");
        const QList<Etiqueta> planas = etiquetasPlanasDeGrupos(grupos);
        QCOMPARE(planas.size(), 2);
        QCOMPARE(planas.at(0).nombreGrupo, std::optional<QString>(QStringLiteral("Marca")));
        // Rojo went in with subgroup 30, and the flat list does not keep it.
        QCOMPARE(planas.at(0).idSubGrupo, std::nullopt);
        QCOMPARE(planas.at(1).nombreGrupo, std::optional<QString>(QStringLiteral("Propio")));
        // The mark is accepted in lower case but is not trimmed: "s" hides and " S" does not.
        QVERIFY(estaOcultoJerarquia(QStringLiteral("s")));
        QVERIFY(!estaOcultoJerarquia(QStringLiteral(" S")));
    }
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a .cpp: without
// it, the meta-object code that lets Qt Test find the slots would not be linked in.
NUVRA_PRUEBA(PruebaEtiquetasMovimientos)
#include "prueba_etiquetas_movimientos.moc"
