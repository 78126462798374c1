/*
 * Tests the tag editor's controller against a fake backend, through its loads, the node dialogs,
 * the confirmations and the lookups that feed the tree. init registers the services the controller
 * uses and answers the five load routes with empty lists; a test then replaces the answers it
 * needs and opens the editor. Operations that stop at a dialog are started with lanzar, so the
 * test can fill in or answer that dialog, while the ones that end by themselves are awaited with
 * esperar. Results are read from the controller's observable state, from the notice on screen and
 * from the requests the backend recorded. The lookup tests assign lists straight to the controller
 * and skip the network.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_binding.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_prueba.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_empresa_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Null unless the topmost dialog is visible and has this object name. A dialog covered by another,
// or one that is closing, does not count.
DialogoKit* capa(const char* nombre) {
    auto* d = DialogoKit::tope();
    return d && d->isVisible() && d->objectName() == QLatin1String(nombre) ? d : nullptr;
}

DialogoKit* dialogoNodo() {
    return capa("dialogoNodoJerarquia");
}

// Empty text when there is no node dialog, so a comparison fails with a readable value instead of
// following a null pointer.
QString tituloDialogo() {
    auto* d = dialogoNodo();
    auto* t = d ? d->findChild<QLabel*>(QStringLiteral("tituloNodoJerarquia")) : nullptr;
    return t ? t->text() : QString();
}

} // namespace

// El controlador del editor de etiquetas contra el servidor falso: cargas, consultas,
// claves, expansión, diálogos y lo que se oculta o se borra.
class PruebaEtiquetasController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Returns at once, with the initial loads still running, for the test that wants to inspect
    // them. abrirCargado waits for them and then forgets them.
    EtiquetasArticulosController& abrir() {
        EtiquetasArticulosBinding().dependencies();
        auto& c = buscar<EtiquetasArticulosController>();
        // The window is captured as a bare pointer; cleanup removes the controller first so that
        // this pointer is not left dangling.
        c.contextoDialogos = [w = ventana_.get()] { return w; };
        return c;
    }

    EtiquetasArticulosController& abrirCargado() {
        auto* c = abrirEditorEtiquetas(*backend_, ventana_.get());
        // The helper has to return a reference, so there is nothing to hand back on failure.
        // qFatal ends the whole test program, not just the current test.
        if (!c) qFatal("El editor no terminó de cargar");
        return *c;
    }

    void responderVacio() {
        for (const QString& r : kRutasCargaJerarquia)
            backend_->responder("GET", r, 200, Json::array());
    }

    // For buttons that close the dialog: it waits for the dialog, clicks, and waits for it to go.
    // When one of these checks fails it returns from this helper and not from the test that called
    // it.
    void pulsar(const char* boton) {
        QTRY_VERIFY(dialogoNodo());
        dialogoNodo()->findChild<QPushButton*>(QString::fromLatin1(boton))->click();
        QTRY_VERIFY(!dialogoNodo());
    }

    // setText replaces the whole content of the field, including any value the dialog had put
    // there.
    void escribir(const char* campo, const QString& texto) {
        QTRY_VERIFY(dialogoNodo());
        auto* e = dialogoNodo()->findChild<QLineEdit*>(QString::fromLatin1(campo));
        QVERIFY(e);
        e->setText(texto);
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        servicio<ApiGrupoEtiquetaService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiCategoriaArticuloService>();
        servicio<ApiSubCategoriaArticuloService>();
        servicio<ApiSubGrupoService>();
        // Gives the five routes an empty answer before any controller exists, so a test has to
        // define just the ones it cares about.
        responderVacio();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // Comes before the window because the controller keeps a pointer to it. Some tests get
        // here with the controller already removed or never created, so this call also has to work
        // when there is nothing to remove.
        Registro::instancia().quitar<EtiquetasArticulosController>(QString(), true);
        ventana_.reset();
        desmontarBackend();
    }

    // Al abrir salen las cinco cargas; con los ocultos, todas piden "todos=1".
    void lasCincoCargasPidenOcultosConElFiltro() {
        // Uses abrir because abrirCargado would erase the very requests that are checked here.
        auto& c = abrir();
        QVERIFY(backend_->esperarPeticiones(7));
        QTest::qWait(10);
        // A set, because seven requests go out to five routes: the two repeated ones collapse and
        // what remains is which routes were asked.
        QSet<QString> rutas;
        for (const auto& p : backend_->peticiones()) {
            rutas.insert(p.ruta);
            QVERIFY(!p.tieneParametro(QStringLiteral("todos")));
        }
        QCOMPARE(rutas, QSet<QString>(kRutasCargaJerarquia.cbegin(), kRutasCargaJerarquia.cend()));

        backend_->olvidarPeticiones();
        c.cambiarFiltroOcultos(true);
        QVERIFY(backend_->esperarPeticiones(7));
        // Waits for the reload to finish too, so the check covers the repeated requests and no
        // load is left running when the test ends.
        QTRY_VERIFY(!c.cargando.value());
        for (const auto& p : backend_->peticiones())
            QCOMPARE(p.parametro(QStringLiteral("todos")), QStringLiteral("1"));
    }

    // Un árbol que no llega avisa y deja el anterior; las otras listas se vacían en silencio.
    void fallasDeCarga() {
        // Both lists start with one element, which is what lets the test tell "kept" from
        // "emptied" after the failure.
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({grupoJson(1, "Marca")}));
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoJson(1, "SEGURIDAD")}));
        auto& c = abrirCargado();
        QCOMPARE(c.grupos.value().size(), 1);
        QCOMPARE(c.departamentos.value().size(), 1);
        // The two failures differ in form: a 500 with plain text for the groups and a 500 with a
        // JSON body for the departments.
        backend_->responder("GET", "/grupos-etiquetas", RespuestaFalsa::texto(500, QStringLiteral("caído")));
        backend_->responder("GET", "/departamentos", 500, Json::object());
        esperar(c.cargarGrupos());
        esperar(c.cargarDepartamentos());
        // Groups keep their single element and departments end up empty. cargando must also be
        // off, since a failed load that left it on would show the editor as busy for good.
        QCOMPARE(c.grupos.value().size(), 1);
        QVERIFY(c.departamentos.value().isEmpty());
        QVERIFY(!c.cargando.value());
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QVERIFY(!mensajeDelAviso().isEmpty());
    }

    // Un cambio de empresa hecho como lo hace el chip de la barra recarga en su orden
    // mientras el controlador vive; quitado, ya no corre nada de él.
    void cambioDeEmpresaRecargaEnOrden() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        abrirCargado();
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        // esperar returns when the change of company is complete, reloads included, so the
        // recorded requests can be read without a further wait.
        esperar(ctx.cambiarEmpresa(e));
        // The change also asks for capabilities and company data; filtering by the five routes
        // leaves just the reload of the editor.
        QStringList orden;
        for (const auto& p : backend_->peticiones())
            if (kRutasCargaJerarquia.contains(p.ruta)) orden << p.ruta;
        // Subcategories and subgroups appear twice: once in their own load and again after the
        // groups. These are the same seven requests that abrirEditorEtiquetas waits for.
        QCOMPARE(orden,
                 QStringList({"/departamentos", "/categorias-articulo", "/subcategorias-articulo",
                              "/subgrupos", "/grupos-etiquetas", "/subcategorias-articulo", "/subgrupos"}));
        // The reload has to go out under the new company. A request sent before the switch took
        // effect would carry another id, or none, in this header.
        for (const auto& p : backend_->peticiones())
            if (kRutasCargaJerarquia.contains(p.ruta))
                QCOMPARE(p.cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("5"));

        r.quitar<EtiquetasArticulosController>(QString(), true);
        backend_->olvidarPeticiones();
        // A different id from the current 5, so this is a real change and the zero requests are
        // due to the controller being gone.
        e.idEmpresa = 6;
        esperar(ctx.cambiarEmpresa(e));
        for (const QString& ruta : kRutasCargaJerarquia)
            QCOMPARE(backend_->cuantas("GET", ruta), 0);
    }

    // Sin departamento no se pide nada.
    void sinDepartamentoNoSePideNada() {
        auto& c = abrirCargado();
        // Zero and an absent id are treated alike, as "no department": loading gives an empty
        // list, and asking for the container gives nothing and does not create one.
        QVERIFY(esperar(c.cargarCategorias(0)).isEmpty());
        QVERIFY(!esperar(c.asegurarGrupoGlobalesDeDepartamento(0)));
        QVERIFY(!esperar(c.asegurarGrupoGlobalesDeDepartamento(std::nullopt)));
        QVERIFY(!c.grupoGlobalesDeDepartamento(0));
        // Leaves time for a request sent late to be recorded before they are counted.
        QTest::qWait(20);
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Dos aperturas del nodo mientras se crea su contenedor hacen un solo "Globales".
    void dosAperturasCreanUnContenedor() {
        auto& c = abrirCargado();
        // The 150 ms delay keeps the creation in flight while the second call arrives. With an
        // immediate answer the second call could simply find the finished container, and the test
        // would not cover the overlap.
        backend_->responder("POST", "/grupos-etiquetas",
                            RespuestaFalsa::json(200, grupoJson(40, "Globales", 7)).conRetraso(150));
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({grupoJson(40, "Globales", 7)}));
        std::optional<GrupoEtiqueta> primero, segundo;
        // The coroutine lambda captures nothing and takes pointers as parameters: parameters are
        // copied into the coroutine frame, while captures would live in the lambda object, which
        // may not last as long.
        auto pedir = [](EtiquetasArticulosController* c,
                        std::optional<GrupoEtiqueta>* destino) -> QCoro::Task<> {
            *destino = co_await c->asegurarGrupoGlobalesDeDepartamento(7);
        };
        // Both are launched with no turn of the event loop between them, so the second call finds
        // the first one still waiting for its answer.
        lanzar(pedir(&c, &primero));
        lanzar(pedir(&c, &segundo));
        QTRY_VERIFY(primero && segundo);
        // Both callers receive group 40: the second one is not turned away, it gets the result of
        // the same creation.
        QCOMPARE(primero->idGrupoEtiqueta, std::optional<qint64>(40));
        QCOMPARE(segundo->idGrupoEtiqueta, std::optional<qint64>(40));
        const auto altas = backend_->peticiones("POST", "/grupos-etiquetas");
        QCOMPARE(altas.size(), 1);
        const Json cuerpo = altas.first().json();
        QCOMPARE(cuerpo.at("nombreGrupo"), Json("Globales"));
        QCOMPARE(cuerpo.at("idDepartamento"), Json(7));
        QCOMPARE(cuerpo.at("orden"), Json(9999));
        QCOMPARE(cuerpo.at("permiteMultiples"), Json("S"));
        // Only the beginning of the key is compared; the rest of it is left open.
        QVERIFY(
            altas.first().cabecera(QStringLiteral("Idempotency-Key")).startsWith(u"grupo-globales-depto"));
        // Ya creado, otra apertura lo encuentra sin pedir nada.
        backend_->olvidarPeticiones();
        QCOMPARE(esperar(c.asegurarGrupoGlobalesDeDepartamento(7))->idGrupoEtiqueta,
                 std::optional<qint64>(40));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // El diálogo de grupo trae sus propias categorías: las del árbol siguen enteras.
    void lasCategoriasDelArbolSobrevivenAlDialogoDeGrupo() {
        backend_->responder("GET", "/departamentos", 200,
                            Json::array({deptoJson(5, "SEGURIDAD"), deptoJson(6, "PAPELERIA")}));
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD"),
                                         categoriaJson(20, 6, "Cuadernos", "PAPELERIA")}));
        auto& c = abrirCargado();
        QCOMPARE(c.categorias.value().size(), 2);
        // From here the server returns one category instead of two. If the dialog stored its
        // answer in the controller's list, the final count of 2 would drop to 1.
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")}));
        lanzar(c.abrirDialogoCrearGrupoEnCategoria(
            listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")})).first()));
        QTRY_VERIFY(dialogoNodo());
        // The dialog asks for the categories of its own department, 5, unlike the tree, which
        // loads them for the whole catalogue.
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("idDepartamento")), QStringLiteral("5"));
        auto* cat = dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboCategoria"));
        QVERIFY(cat->isVisibleTo(dialogoNodo()));
        QCOMPARE(cat->currentText(), QStringLiteral("Cámaras"));
        // Position 0 is the choice of no particular category; the category the dialog was opened
        // from is already selected.
        QCOMPARE(cat->itemText(0), QStringLiteral("Globales de categorías"));
        QVERIFY(!dialogoNodo()
                     ->findChild<QComboBox*>(QStringLiteral("comboSubCategoria"))
                     ->isVisibleTo(dialogoNodo()));
        // Otro departamento limpia la categoría y trae las suyas.
        backend_->responder("GET", "/categorias-articulo", 200, Json::array());
        auto* dep = dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboDepartamento"));
        QCOMPARE(dep->itemText(0), QStringLiteral("Todos los departamentos"));
        dep->setCurrentIndex(2);
        QTRY_VERIFY(!cat->isVisibleTo(dialogoNodo()));
        // The spaces around the name are trimmed before sending: "  Marca " arrives as "Marca".
        // For a new group, an order that is not a number becomes 0.
        escribir("nombreGrupo", QStringLiteral("  Marca "));
        escribir("ordenGrupo", QStringLiteral("abc"));
        backend_->responder("POST", "/grupos-etiquetas", 200, grupoJson(3, "Marca", 6));
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(backend_->cuantas("POST", "/grupos-etiquetas"), 1);
        const Json cuerpo = backend_->peticiones("POST", "/grupos-etiquetas").first().json();
        QCOMPARE(cuerpo.at("nombreGrupo"), Json("Marca"));
        QCOMPARE(cuerpo.at("idDepartamento"), Json(6));
        // The scope fields travel as explicit nulls. at() requires the key to be present, so
        // leaving them out of the body would also fail.
        QVERIFY(cuerpo.at("idCategoriaArticulo").is_null());
        QVERIFY(cuerpo.at("idSubCategoriaArticulo").is_null());
        QCOMPARE(cuerpo.at("orden"), Json(0));
        QCOMPARE(cuerpo.at("permiteMultiples"), Json("S"));
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Listo"));
        QCOMPARE(c.categorias.value().size(), 2);
    }

    // Editar un grupo: el orden que no es número se queda, los nombres del alcance no viajan
    // y las etiquetas van como se cargaron.
    void editarGrupoConservaOrdenYEtiquetas() {
        backend_->responder(
            "GET", "/grupos-etiquetas", 200,
            Json::array({grupoJson(8, "Color", 5, 10, Json::array({etiquetaJson(1, "Rojo", 8)}))}));
        auto& c = abrirCargado();
        GrupoEtiqueta g = c.grupos.value().first();
        // The loaded order was 0, so it is changed to 4 here: finding 4 in the body shows that the
        // unreadable "x" falls back to the group's own value and not to a default of 0. The
        // department name is filled in to check that it is left out of the body.
        g.orden = 4;
        g.nombreDepartamento = QStringLiteral("SEGURIDAD");
        backend_->responder("PUT", "/grupos-etiquetas/8", 200, grupoJson(8, "Color"));
        // The three empty optionals are department, category and subcategory. They clear the scope
        // the group was loaded with, department 5 and category 10, so the body carries a null
        // department.
        esperar(c.actualizarGrupoDesdeFormulario(g, std::nullopt, std::nullopt, std::nullopt,
                                                 QStringLiteral("Colores"), QStringLiteral("x"), false));
        const Json cuerpo = backend_->peticiones("PUT", "/grupos-etiquetas/8").first().json();
        QCOMPARE(cuerpo.at("orden"), Json(4));
        QCOMPARE(cuerpo.at("nombreGrupo"), Json("Colores"));
        QVERIFY(cuerpo.at("idDepartamento").is_null());
        QVERIFY(!cuerpo.contains("nombreDepartamento"));
        // The form does not deal with tags, yet the body still takes the one the group was loaded
        // with.
        QCOMPARE(cuerpo.at("etiquetas").size(), 1u);
        QCOMPARE(cuerpo.at("permiteMultiples"), Json("N"));
        QCOMPARE(cuerpo.at("eliminado"), Json("N"));
    }

    // El diálogo de etiqueta al editar: otro grupo limpia el subgrupo.
    void editarEtiquetaCambiaDeGrupoSinSubgrupo() {
        // Tag 9 belongs to group 1 and to its subgroup 30, while group 2 has no subgroups. The
        // move from one to the other is what should empty and hide the subgroup combo.
        backend_->responder("GET", "/grupos-etiquetas", 200,
                            Json::array({grupoJson(1, "Marca", std::nullopt, std::nullopt,
                                                   Json::array({etiquetaJson(9, "Hikvision", 1, 30)})),
                                         grupoJson(2, "Color")}));
        backend_->responder(
            "GET", "/subgrupos", 200,
            Json::array({Json{{"idSubGrupo", 30}, {"idGrupoEtiqueta", 1}, {"nombreSubGrupo", "Asia"}}}));
        auto& c = abrirCargado();
        const Etiqueta e = c.grupos.value().first().etiquetas.first();
        lanzar(c.abrirDialogoEditarEtiqueta(e));
        QTRY_VERIFY(dialogoNodo());
        QCOMPARE(tituloDialogo(), QStringLiteral("Editar etiqueta"));
        // The same pointer is used before and after changing group, since the dialog stays open
        // and the combo is hidden, not recreated.
        auto* sub = dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboSubGrupo"));
        QVERIFY(sub->isVisibleTo(dialogoNodo()));
        QCOMPARE(sub->currentText(), QStringLiteral("Asia"));
        auto* g = dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboGrupo"));
        QCOMPARE(g->currentText(), QStringLiteral("Marca"));
        g->setCurrentIndex(1);
        QVERIFY(!sub->isVisibleTo(dialogoNodo()));
        backend_->responder("PUT", "/etiquetas/9", 200, etiquetaJson(9, "Hikvision", 2));
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(backend_->cuantas("PUT", "/etiquetas/9"), 1);
        const Json cuerpo = backend_->peticiones("PUT", "/etiquetas/9").first().json();
        QCOMPARE(cuerpo.at("idGrupoEtiqueta"), Json(2));
        // A null is sent on purpose: subgroup 30 belongs to the old group, and the tag must not
        // stay tied to it.
        QVERIFY(cuerpo.at("idSubGrupo").is_null());
        QVERIFY(!cuerpo.contains("nombreGrupo"));

        // Una etiqueta nueva no ofrece el combo de grupo.
        lanzar(c.abrirDialogoCrearEtiqueta(c.grupos.value().at(1)));
        QTRY_VERIFY(dialogoNodo());
        QCOMPARE(tituloDialogo(), QStringLiteral("Nueva etiqueta en Color"));
        QVERIFY(!dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboGrupo")));
        pulsar("cancelarNodoJerarquia");
    }

    // La primera comprobación que falla es la que se avisa; nada se manda.
    void primeraComprobacionQueFalla_data() {
        // The number picks the dialog in the switch of the test. The first row breaks two rules at
        // once, no department and no name, and expects the department warning, which fixes the
        // order of the checks. Names made of spaces count as missing.
        QTest::addColumn<int>("dialogo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("categoria sin departamento ni nombre")
            << 0 << QString() << QStringLiteral("Selecciona un departamento");
        QTest::newRow("subcategoria sin departamento")
            << 1 << QStringLiteral("Domo") << QStringLiteral("Selecciona un departamento");
        QTest::newRow("subgrupo sin grupo") << 2 << QString() << QStringLiteral("Selecciona un grupo");
        QTest::newRow("departamento en blanco")
            << 3 << QStringLiteral("   ") << QStringLiteral("nombreDepartamento es obligatorio");
        QTest::newRow("grupo en blanco")
            << 4 << QStringLiteral("  ") << QStringLiteral("nombreGrupo es obligatorio");
    }
    void primeraComprobacionQueFalla() {
        QFETCH(int, dialogo);
        QFETCH(QString, nombre);
        QFETCH(QString, aviso);
        // The lists are empty in this test, so the dialogs have no department or group to select.
        auto& c = abrirCargado();
        switch (dialogo) {
        case 0:
            lanzar(c.abrirDialogoCrearCategoria());
            break;
        case 1:
            lanzar(c.abrirDialogoCrearSubCategoria());
            break;
        case 2:
            lanzar(c.abrirDialogoCrearSubGrupo());
            break;
        case 3:
            lanzar(c.abrirDialogoCrearDepartamento());
            break;
        default:
            lanzar(c.abrirDialogoCrearGrupo());
            break;
        }
        QTRY_VERIFY(dialogoNodo());
        // Each dialog names its field differently (nombreDepartamento, nombreGrupo and so on), so
        // it is found by the common start of the object name. A value of spaces is not empty and
        // does get typed.
        if (!nombre.isEmpty()) {
            for (auto* e : dialogoNodo()->findChildren<QLineEdit*>())
                if (e->objectName().startsWith(u"nombre")) e->setText(nombre);
        }
        // pulsar expects the dialog to close even with invalid data: the check runs after it
        // closes and its result arrives as a notice.
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Validación"));
        QTest::qWait(20);
        QCOMPARE(backend_->cuantas(), 0);
        // A rejected save must not leave the controller busy, or the writes that consult guardando
        // would do nothing from then on.
        QVERIFY(!c.guardando.value());
    }

    // Un departamento se manda en mayúsculas; la clave de idempotencia lleva el nombre como se
    // escribió. La subcategoría abierta desde una categoría trae su departamento y su categoría.
    void departamentoEnMayusculasYSubcategoriaDesdeCategoria() {
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoJson(5, "SEGURIDAD")}));
        auto& c = abrirCargado();
        lanzar(c.abrirDialogoCrearDepartamento());
        // The same text takes two forms: " ferreteria " is sent as "FERRETERIA", while the
        // idempotency key uses it trimmed and without the capitals.
        escribir("nombreDepartamento", QStringLiteral(" ferreteria "));
        backend_->responder("POST", "/departamentos", 200, deptoJson(9, "FERRETERIA"));
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(backend_->cuantas("POST", "/departamentos"), 1);
        const auto alta = backend_->peticiones("POST", "/departamentos").first();
        QCOMPARE(alta.json().at("nombreDepartamento"), Json("FERRETERIA"));
        QVERIFY(alta.cabecera(QStringLiteral("Idempotency-Key")).startsWith(u"departamento-ferreteria"));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Departamento creado"));
        // The tree key is another one, with the prefix "depto-" instead of "departamento-"; it
        // also trims the spaces.
        QCOMPARE(EtiquetasArticulosController::claveDepartamento(QStringLiteral(" ferreteria ")),
                 QStringLiteral("depto-ferreteria"));

        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")}));
        // The notice can appear before the save has fully ended, so the test waits for the
        // controller to be free before opening the next dialog.
        QTRY_VERIFY(!c.guardando.value());
        const auto cat =
            listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")})).first();
        lanzar(c.abrirDialogoCrearSubCategoria(cat));
        QTRY_VERIFY(dialogoNodo());
        QCOMPARE(dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboDepartamento"))->currentText(),
                 QStringLiteral("SEGURIDAD"));
        QCOMPARE(dialogoNodo()->findChild<QComboBox*>(QStringLiteral("comboCategoria"))->currentText(),
                 QStringLiteral("Cámaras"));
        escribir("nombreSubCategoria", QStringLiteral("Domo"));
        // An empty order is accepted and sent as 0, the same value a new group gets for text that
        // is not a number.
        escribir("ordenNodo", QString());
        backend_->responder("POST", "/subcategorias-articulo", 200, Json{{"idSubCategoriaArticulo", 3}});
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(backend_->cuantas("POST", "/subcategorias-articulo"), 1);
        const Json cuerpo = backend_->peticiones("POST", "/subcategorias-articulo").first().json();
        QCOMPARE(cuerpo.at("idCategoriaArticulo"), Json(10));
        QCOMPARE(cuerpo.at("idDepartamento"), Json(5));
        QCOMPARE(cuerpo.at("orden"), Json(0));
        QCOMPARE(cuerpo.at("eliminado"), Json("N"));
    }

    // Mientras corre una escritura de los diálogos de nodo, otra que empieza y termina antes no
    // apaga el estado ocupado, y las escrituras que lo consultan no hacen nada.
    void ocupadoMientrasCorraCualquierEscritura() {
        backend_->responder("GET", "/departamentos", 200, Json::array({deptoJson(5, "SEGURIDAD")}));
        auto& c = abrirCargado();
        // A delay of 1500 ms, long enough for a second dialog to be opened, filled in and saved
        // while this write is still pending.
        backend_->responder("POST", "/departamentos",
                            RespuestaFalsa::json(200, deptoJson(9, "A")).conRetraso(1500));
        lanzar(c.abrirDialogoCrearDepartamento());
        escribir("nombreDepartamento", QStringLiteral("A"));
        pulsar("guardarNodoJerarquia");
        QTRY_VERIFY(c.guardando.value());
        // The node dialogs still open and save while another write is running; it is
        // crearGrupoDesdeFormulario, further down, that consults the busy state and gives up.
        lanzar(c.abrirDialogoCrearCategoriaEnDepartamento(5));
        escribir("nombreCategoria", QStringLiteral("Cámaras"));
        backend_->responder("POST", "/categorias-articulo", 200,
                            categoriaJson(11, 5, "Cámaras", "SEGURIDAD"));
        pulsar("guardarNodoJerarquia");
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Categoria creada"));
        // The short wait lets the second write finish its closing steps. A plain on/off flag would
        // be off by now, although the first write has not been answered.
        QTest::qWait(30);
        QVERIFY(c.guardando.value());
        // It can be awaited because it returns without doing anything: no dialog, no request, and
        // therefore no POST for the group.
        esperar(c.crearGrupoDesdeFormulario(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Marca"),
                                            QStringLiteral("0"), true));
        QCOMPARE(backend_->cuantas("POST", "/grupos-etiquetas"), 0);
        // The limit of 3000 ms is twice the delay of the pending answer, so the busy state has
        // time to go off once that answer arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!c.guardando.value(), 3000);
        QCOMPARE(backend_->cuantas("POST", "/departamentos"), 1);
    }

    // Borrar un grupo pregunta con sus etiquetas contadas en el árbol; cancelar no manda nada.
    void borrarGrupoPreguntaConSusEtiquetas() {
        backend_->responder(
            "GET", "/grupos-etiquetas", 200,
            Json::array({grupoJson(8, "Color", std::nullopt, std::nullopt,
                                   Json::array({etiquetaJson(1, "Rojo", 8), etiquetaJson(2, "Azul", 8),
                                                etiquetaJson(3, "Verde", 8)})),
                         grupoJson(9, "Talla")}));
        auto& c = abrirCargado();
        // Launched and not awaited, because the coroutine stops at the confirmation until the test
        // answers it.
        lanzar(c.eliminarGrupoPermanente(c.grupos.value().first()));
        QString mensaje;
        QVERIFY(hastaQue([&] {
            auto* d = DialogoKit::tope();
            auto* t = d && d->isVisible() ? d->findChild<TextoLineas*>(QStringLiteral("mensaje")) : nullptr;
            if (t) mensaje = t->texto();
            return t != nullptr;
        }));
        // The count comes from the tree in memory: group 8 was loaded with three tags, and no
        // request is made to count them.
        QCOMPARE(mensaje,
                 QStringLiteral(u"¿Eliminar permanentemente \"Color\" y sus 3 etiqueta(s)? También se "
                                u"quitarán de los artículos donde estén asignadas. Esta acción no se puede "
                                u"deshacer."));
        QVERIFY(contestarConfirmacionEtiquetas(false));
        // The confirmation must be gone before the next one opens; otherwise
        // contestarConfirmacionEtiquetas could press a button of the old dialog.
        QTRY_VERIFY(!DialogoKit::tope() || !DialogoKit::tope()->isVisible());
        QTest::qWait(20);
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(EtiquetasArticulosController::claveGrupo(8), QStringLiteral("grupo-8"));

        // An empty 204 is what counts as a successful deletion; ocultarRecargaEnSuOrden covers
        // what happens with a 200.
        backend_->responder("DELETE", "/grupos-etiquetas/9", RespuestaFalsa::vacia(204));
        lanzar(c.eliminarGrupoPermanente(c.grupos.value().at(1)));
        QVERIFY(contestarConfirmacionEtiquetas(true));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Grupo eliminado"));
        QTRY_COMPARE(backend_->cuantas("GET", "/grupos-etiquetas"), 1);
    }

    // Ocultar una categoría recarga las categorías y luego los grupos; un departamento sin id
    // no hace nada.
    void ocultarRecargaEnSuOrden() {
        auto& c = abrirCargado();
        // Two kinds of missing id are covered: the optional without a value and the value 0. Both
        // calls are awaited directly, which works because they return before asking for
        // confirmation.
        Departamento sinId;
        sinId.nombreDepartamento = QStringLiteral("X");
        esperar(c.ocultarDepartamento(sinId));
        sinId.idDepartamento = 0;
        esperar(c.eliminarDepartamentoPermanente(sinId));
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!DialogoKit::tope() || !DialogoKit::tope()->isVisible());

        const auto cat =
            listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")})).first();
        // A single PATCH route does the hiding; the two loads that follow use the empty answers
        // from init.
        backend_->responder("PATCH", "/categorias-articulo/10/ocultar", 200,
                            categoriaJson(10, 5, "Cámaras", "SEGURIDAD"));
        lanzar(c.ocultarCategoria(cat));
        QVERIFY(contestarConfirmacionEtiquetas(true));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Categoria ocultada"));
        QTRY_VERIFY(backend_->cuantas("GET", "/grupos-etiquetas") == 1);
        QStringList orden;
        for (const auto& p : backend_->peticiones())
            orden << p.metodo + u' ' + p.ruta;
        // Only the first three requests are compared, because reloading the groups can bring
        // others after them. What matters is that the PATCH comes first and that categories are
        // loaded before groups.
        QCOMPARE(orden.mid(0, 3), QStringList({"PATCH /categorias-articulo/10/ocultar",
                                               "GET /categorias-articulo", "GET /grupos-etiquetas"}));

        // Un borrado que no contesta 204 se avisa como falla y no recarga.
        backend_->olvidarPeticiones();
        // The server answers 200 and not 204, so it is taken as a failure even though it is a
        // success code: the error notice appears and the list is not loaded again.
        backend_->responder("DELETE", "/categorias-articulo/10", 200, Json::object());
        lanzar(c.eliminarCategoriaPermanente(cat));
        QVERIFY(contestarConfirmacionEtiquetas(true));
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Error"));
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas("GET", "/categorias-articulo"), 0);
    }

    // El editor se quita mientras espera lo que oculta, y el servidor falla: ningún aviso
    // sale después de cerrado.
    void cerradoMientrasOcultaNoAvisa() {
        auto& c = abrirCargado();
        const auto cat =
            listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "Cámaras", "SEGURIDAD")})).first();
        // The failure takes 100 ms to arrive, which gives time to remove the controller while its
        // coroutine is still suspended.
        backend_->responder("PATCH", "/categorias-articulo/10/ocultar",
                            RespuestaFalsa::json(500, Json::object()).conRetraso(100));
        lanzar(c.ocultarCategoria(cat));
        QVERIFY(contestarConfirmacionEtiquetas(true));
        // Waits until the PATCH has gone out. Removing the controller earlier would end the
        // operation before it reached the stretch under test.
        QVERIFY(backend_->esperarPeticiones(1));
        Registro::instancia().quitar<EtiquetasArticulosController>(QString(), true);
        // Both counters at zero mean that no coroutine tied to a scope and no pending wait remain.
        // Checking for a notice before that would prove little, as one could still come out later.
        // The qWait(0) then processes what is left in the event queue.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QTest::qWait(0);
        QVERIFY(AppBanner::actual() == nullptr);
    }

    // Las consultas del árbol sobre listas pequeñas.
    void categoriasPorDepartamento() {
        auto& c = abrirCargado();
        // Five department names, one case each: two equal once trimmed, one that differs only in
        // capitals, one absent and one blank.
        c.categorias = listaDe<CategoriaArticulo>(
            Json::array({categoriaJson(1, 5, "b", "SEGURIDAD", 2), categoriaJson(2, 5, "A", " SEGURIDAD ", 2),
                         categoriaJson(3, 5, "c", "seguridad"), categoriaJson(4, 0, "d", std::nullopt),
                         categoriaJson(5, 7, "e", "  ")}));
        const auto grupos = c.categoriasAgrupadasPorDepartamento();
        QStringList claves;
        for (const auto& p : grupos)
            claves << p.first;
        // Spaces are trimmed but capitals are respected, so "SEGURIDAD" and "seguridad" are
        // separate blocks. An absent name becomes "Sin departamento" and a blank one stays as an
        // empty key. The order ignores capitals: by character code, "Sin departamento" would come
        // before "seguridad".
        QCOMPARE(claves, QStringList({"", "SEGURIDAD", "seguridad", "Sin departamento"}));
        QCOMPARE(grupos.at(1).second.size(), 2);
        // Both categories in the block have order 2, so the name decides and "A" goes before "b".
        QCOMPARE(grupos.at(1).second.first().nombreCategoria, QStringLiteral("A"));
        QCOMPARE(c.categoriasDeDepartamento(QStringLiteral("seguridad")).size(), 1);
        c.departamentos = listaDe<Departamento>(Json::array({deptoJson(5, "SEGURIDAD")}));
        // Looking up a department by name is more lenient than grouping: it trims and also ignores
        // capitals, so " seguridad " finds SEGURIDAD.
        QCOMPARE(c.idDepartamentoPorNombre(QStringLiteral(" seguridad ")), std::optional<qint64>(5));
        QVERIFY(!c.idDepartamentoPorNombre(QStringLiteral("nada")));
        QCOMPARE(c.departamentoPorNombre(QStringLiteral("Seguridad "))->idDepartamento,
                 std::optional<qint64>(5));
    }

    void nombresDeDepartamento_data() {
        QTest::addColumn<bool>("ocultos");
        QTest::addColumn<QStringList>("esperado");
        // The filter adds two names: ALMACEN, whose department is hidden, and "Sin departamento",
        // for the category without one. The blank name appears in neither row.
        QTest::newRow("sin ocultos") << false << QStringList({"Papeleria", "SEGURIDAD", "seguridad"});
        QTest::newRow("con ocultos") << true
                                     << QStringList({"ALMACEN", "Papeleria", "SEGURIDAD", "seguridad",
                                                     "Sin departamento"});
    }
    void nombresDeDepartamento() {
        QFETCH(bool, ocultos);
        QFETCH(QStringList, esperado);
        auto& c = abrirCargado();
        // Set directly on the state and not through cambiarFiltroOcultos, which would reload and
        // replace the lists assigned below.
        c.incluirOcultos = ocultos;
        c.departamentos =
            listaDe<Departamento>(Json::array({deptoJson(5, "SEGURIDAD"), deptoJson(6, "ALMACEN", "S"),
                                               deptoJson(7, "  "), deptoJson(8, "Papeleria")}));
        // "seguridad" en minúsculas es otro bloque: su departamento (5) está a la vista.
        c.categorias = listaDe<CategoriaArticulo>(
            Json::array({categoriaJson(1, 5, "a", "seguridad"), categoriaJson(2, 6, "b", "ALMACEN"),
                         categoriaJson(3, 0, "c", std::nullopt), categoriaJson(4, 7, "d", "   ")}));
        // El grupo del departamento oculto no trae bloque sin el filtro; uno sin nombre lo
        // toma de su categoría.
        GrupoEtiqueta g1;
        g1.idGrupoEtiqueta = 1;
        g1.idDepartamento = 6;
        g1.nombreDepartamento = QStringLiteral("ALMACEN");
        // Carries no department of its own. Through category 1 it resolves to "seguridad", a block
        // that already exists, so the expected list does not repeat it.
        GrupoEtiqueta g2;
        g2.idGrupoEtiqueta = 2;
        g2.idCategoriaArticulo = 1;
        c.grupos = QList<GrupoEtiqueta>{g1, g2};
        QCOMPARE(c.nombresDepartamentoEnJerarquia(), esperado);
    }

    void consultasDeGruposYEtiquetas() {
        auto& c = abrirCargado();
        // Ids 1 and 2 have no scope, 3 and 5 are "Globales" containers for a department and a
        // category, 4 is an ordinary group, and 6 holds three tags: one without subgroup, one with
        // subgroup 0 and one in subgroup 30.
        c.grupos = listaDe<GrupoEtiqueta>(
            Json::array({grupoJson(1, "zeta"), grupoJson(2, "Alfa"), grupoJson(3, " globales ", 5),
                         grupoJson(4, "Marca", 5, 10), grupoJson(5, "Globales", 5, 10),
                         grupoJson(6, "Color", 5, std::nullopt,
                                   Json::array({etiquetaJson(7, "rojo", 6), etiquetaJson(8, "Azul", 6, 0),
                                                etiquetaJson(9, "Verde", 6, 30)}))}));
        // grupoJson has no parameter for the subcategory, so it is set on a copy of the list,
        // which is then assigned back. Position 3 is group 4, "Marca".
        QList<GrupoEtiqueta> gs = c.grupos.value();
        gs[3].idSubCategoriaArticulo = 50;
        c.grupos = gs;
        QStringList nombres;
        for (const auto& g : c.gruposGlobalesVisibles())
            nombres << g.nombreGrupo;
        QCOMPARE(nombres, QStringList({"Alfa", "zeta"}));
        // The container is recognised by its name, trimmed and ignoring capitals: " globales "
        // counts. Group 5 has the same department but also a category, so it is the container of
        // category 10 and not of the department.
        QCOMPARE(c.grupoGlobalesDeDepartamento(5)->idGrupoEtiqueta, std::optional<qint64>(3));
        QCOMPARE(c.grupoGlobalesDeCategoria(10)->idGrupoEtiqueta, std::optional<qint64>(5));
        // Category 10 has no groups of its own to list: group 5 is its container and is left out,
        // and group 4 belongs to subcategory 50.
        QVERIFY(c.gruposDeCategoria(10).isEmpty());
        QCOMPARE(c.gruposDeSubCategoria(50).size(), 1);
        QStringList sueltas;
        for (const auto& e : c.etiquetasGlobalesDeSubGrupo(6))
            sueltas << e.nombreEtiqueta;
        // A subgroup of 0 counts as no subgroup, so "Azul" is loose like "rojo"; "Verde", in
        // subgroup 30, is not.
        QCOMPARE(sueltas, QStringList({"Azul", "rojo"}));
        QCOMPARE(c.etiquetasDeSubGrupo(30).size(), 1);
        // All three tags of group 6 are counted here, including the one in a subgroup. The
        // elements are pairs whose first part is the tag.
        QCOMPARE(c.etiquetasGlobalesDeDepartamento(5).size(), 3);
        QCOMPARE(c.etiquetasGlobalesDeDepartamento(5).first().first.nombreEtiqueta, QStringLiteral("Azul"));
    }

    // Checks static functions, so no controller is opened. Two keys are fixed and come out
    // whatever the lists hold. The rest come from the data: " Seguridad " is trimmed and
    // lowercased, and the category without id adds no key, so two unsaved categories cannot end up
    // sharing one.
    void clavesDelArbol() {
        const auto cats = listaDe<CategoriaArticulo>(Json::array(
            {categoriaJson(10, 5, "a", "SEGURIDAD"), categoriaJson(std::nullopt, 5, "b", "SEGURIDAD")}));
        const auto grupos = listaDe<GrupoEtiqueta>(Json::array({grupoJson(3, "Marca")}));
        const QSet<QString> claves =
            EtiquetasArticulosController::clavesNodosJerarquia(cats, grupos, {QStringLiteral(" Seguridad ")});
        QCOMPARE(claves,
                 QSet<QString>({"depto-todos los departamentos", "global-catalogo", "depto-seguridad",
                                "global-depto-seguridad", "categoria-10", "global-categoria-10", "grupo-3"}));
        // Asked for on its own, the key of a category without id does exist, with a fixed ending
        // in place of the number.
        QCOMPARE(EtiquetasArticulosController::claveCategoria(std::nullopt),
                 QStringLiteral("categoria-sin-id"));
        QCOMPARE(EtiquetasArticulosController::claveGlobalesCategoria(std::nullopt),
                 QStringLiteral("global-categoria-sin-id"));
        QCOMPARE(EtiquetasArticulosController::claveGlobalesSubCategoriasDeCategoria(4),
                 QStringLiteral("globales-subcategoria-categoria-4"));
    }

    // La expansión: un renglón hecho de nuevo vuelve abierto tras el fotograma solo si su
    // clave sigue abierta; abrir todo y cerrar todo.
    void expansion() {
        auto& c = abrirCargado();
        int avisos = 0;
        // The handle is kept in a variable because the notifier stops working when it is
        // destroyed.
        auto h = c.nodosExpandidos.addNotifier([&] { ++avisos; });
        c.cambiarExpansionNodo(QStringLiteral("grupo-1"), true);
        c.cambiarExpansionNodo(QStringLiteral("grupo-1"), true);
        c.cambiarExpansionNodo(QStringLiteral("grupo-2"), false);
        // Three calls and a single change: opening what is already open and closing what is not
        // open do not notify.
        QCOMPARE(avisos, 1);
        // Asking for the controller of an open key returns it closed at first; it opens later,
        // once the event loop has run.
        auto* uno = c.obtenerControladorExpansion(QStringLiteral("grupo-1"));
        QVERIFY(!uno->expandido());
        QTRY_VERIFY(uno->expandido());
        c.cambiarExpansionNodo(QStringLiteral("subgrupo-4"), true);
        auto* cuatro = c.obtenerControladorExpansion(QStringLiteral("subgrupo-4"));
        // The key is closed before the pending opening takes place, so when its turn comes the key
        // is looked at again and the node stays closed.
        c.cambiarExpansionNodo(QStringLiteral("subgrupo-4"), false);
        QTest::qWait(20);
        QVERIFY(!cuatro->expandido());
        // The same key gives back the same controller, which is why the pointers uno and cuatro
        // can be used until the end of the test.
        QCOMPARE(c.obtenerControladorExpansion(QStringLiteral("grupo-1")), uno);

        // Cerrar el nodo desde su controlador lo quita del conjunto.
        uno->contraer();
        QVERIFY(!c.estaExpandido(QStringLiteral("grupo-1")));

        c.departamentos = listaDe<Departamento>(Json::array({deptoJson(5, "SEGURIDAD")}));
        c.categorias = listaDe<CategoriaArticulo>(Json::array({categoriaJson(10, 5, "a", "SEGURIDAD")}));
        // Nothing is open at this point, so the toggle opens. With something open it closes, as
        // the second call further down shows.
        c.alternarExpansionArbol();
        QVERIFY(c.estaExpandido(QStringLiteral("categoria-10")));
        QVERIFY(c.estaExpandido(QStringLiteral("depto-seguridad")));
        // subgrupo-4 is not in the lists assigned above; it opens because its controller had
        // already been requested.
        QVERIFY(cuatro->expandido());
        // Un nodo que aparece en los fotogramas siguientes también se abre.
        auto* tarde = c.obtenerControladorExpansion(QStringLiteral("subcategoria-3"));
        QTRY_VERIFY(tarde->expandido());
        QVERIFY(c.estaExpandido(QStringLiteral("subcategoria-3")));
        c.alternarExpansionArbol();
        QVERIFY(!c.hayNodosExpandidos());
        QVERIFY(!tarde->expandido() && !uno->expandido());

        // While dragging, the node has to open straight away: there is no wait before this check,
        // unlike the deferred opening at the start.
        c.expandirParaSoltar(QStringLiteral("grupo-1"));
        QVERIFY(uno->expandido());
        QVERIFY(c.estaExpandido(QStringLiteral("grupo-1")));
    }

    // Empezar un arrastre suelta los otros tres.
    void arrastres() {
        // Default-constructed objects are enough, since the test looks at which drag is active and
        // not at what is being dragged.
        auto& c = abrirCargado();
        c.iniciarArrastreGrupo(GrupoEtiqueta{});
        QVERIFY(c.hayArrastreGrupoActivo());
        c.iniciarArrastreEtiqueta(Etiqueta{});
        QVERIFY(!c.hayArrastreGrupoActivo());
        QVERIFY(c.etiquetaArrastrada.value());
        c.iniciarArrastreCategoria(CategoriaArticulo{});
        QVERIFY(!c.etiquetaArrastrada.value());
        c.iniciarArrastreSubGrupo(SubGrupo{});
        QVERIFY(!c.categoriaArrastrada.value());
        // Ending a drag clears its own state; the other three were already cleared by the starts
        // above.
        c.terminarArrastreSubGrupo();
        QVERIFY(!c.subGrupoArrastrado.value());
    }
};

// As this class also declares Q_OBJECT in a .cpp, the .moc include has to stay after it.
NUVRA_PRUEBA(PruebaEtiquetasController)
#include "prueba_etiquetas_controller.moc"
