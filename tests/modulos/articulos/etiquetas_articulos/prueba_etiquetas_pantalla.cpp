/*
 * Drives the label editor screen through a real navigator while a fake backend returns canned JSON
 * and records the requests it receives. A test registers its answers first, opens the route, then
 * acts on the tree, its model or the controller. What it checks is the controller's observable
 * values, the visible dialogs and the recorded requests. Saving and loading finish later through
 * the event loop, so their results are polled with the QTRY macros, while a drop's effect on the
 * drag state is checked at once. The fixture members are rebuilt before each test and torn down
 * after it in a fixed order.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/etiquetas_articulos/arbol_jerarquia_modelo.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_prueba.h"
#include "routes/app_pages.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Looks only at the topmost dialog: one lying under another, still hidden or with a different
// object name gives null. That makes it usable both as a polled condition and as proof that a
// dialog did not open.
DialogoKit* capaEtiquetas(const char* nombre) {
    auto* d = DialogoKit::tope();
    return d && d->isVisible() && d->objectName() == QLatin1String(nombre) ? d : nullptr;
}

// Delivers the event synchronously, so whatever the widget does in its handler is already done on
// return. Time between a press and its release passes only if the caller waits.
void enviarRaton(QWidget* w, QEvent::Type tipo, const QPoint& punto) {
    // Qt reports the buttons still held after the event, so a release of the left button carries
    // none, while a press or a move carries the left one.
    const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(tipo, QPointF(punto), QPointF(w->mapToGlobal(punto)), Qt::LeftButton, botones,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Un departamento con dos categorías. En CAMARAS, "Marca" (con "Hik") y "Lente"; en
// ALARMAS, "Sirena" con un subgrupo. "Color" es global del catálogo y "Zona" es un grupo
// del departamento sin categoría, con una etiqueta global.
Json gruposDePrueba() {
    // Ids tie the fixture together: a label's third argument is its group, so 100 "Hik" belongs to
    // 1 "Marca". Groups 1 and 2 sit in category 10 and group 4 in category 11, all in department
    // 1. Label 400 also names subgroup 40, which exists only in tests that pass it to abrirCon.
    // Tests reach groups and labels by position too, so reordering this array changes what they
    // drag.
    return Json::array({grupoJson(1, "Marca", 1, 10, Json::array({etiquetaJson(100, "Hik", 1)})),
                        grupoJson(2, "Lente", 1, 10, Json::array({etiquetaJson(200, "2.8 mm", 2)})),
                        grupoJson(3, "Color"),
                        grupoJson(4, "Sirena", 1, 11, Json::array({etiquetaJson(400, "Grave", 4, 40)})),
                        grupoJson(5, "Zona", 1, std::nullopt, Json::array({etiquetaJson(500, "Norte", 5)}))});
}

} // namespace

// La pantalla del editor de etiquetas abierta desde su ruta: estados, árbol, menús,
// arrastres, los contenedores "Globales" y los comandos generales.
class PruebaEtiquetasPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before each test function and cleanup after it, so no test inherits
    // the window, navigator or answers of another.
    void init() {
        montarBackend();
        servicio<AppConsoleService>();
        servicio<ApiGrupoEtiquetaService>();
        servicio<ApiDepartamentoService>();
        servicio<ApiCategoriaArticuloService>();
        servicio<ApiSubCategoriaArticuloService>();
        servicio<ApiSubGrupoService>();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // Each load route starts with an empty list and status 200. A test then replaces only the
        // routes it cares about, and the rest still complete the load.
        for (const QString& r : kRutasCargaJerarquia)
            backend_->responder("GET", r, 200, Json::array());
        // The page table is static and outlives the test, so the former attachment of "/" is kept
        // for cleanup to put back. A bare label takes its place, which keeps the start page out of
        // these tests.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                              AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        pila_ = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila_);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila_, AppPages::paginas());
        nav_->ponerAviso([this](const QString& m) { avisos_ << m; });
        // The window must be shown before anything is checked with isVisible(), which is false for
        // every child of a hidden window.
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        // The loop ends only because deleting a dialog also takes it off the top. Dialogs go
        // first, while the screen and window they were opened over still exist.
        while (auto* d = DialogoKit::tope())
            delete d;
        // The navigator was built on a stack owned by the window, so it has to go before the
        // window does.
        nav_.reset();
        ventana_.reset();
        // The registry is shared by the whole process. Taking the controller out keeps its
        // expanded keys, drag state and loaded data from reaching the next test.
        Registro::instancia().quitar<EtiquetasArticulosController>(QString(), true);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        avisos_.clear();
        desmontarBackend();
    }

    // Desde el navegador: el título, el indicador mientras carga sin nada, el vacío con
    // "Crear departamento" al terminar, y al salir se va el controlador.
    void rutaCargaYVacio() {
        // The 400 ms delay holds the load open long enough to see the indicator. For the same
        // reason this test navigates by itself: abrirCon returns only once loading has ended.
        backend_->retrasar("GET", "/grupos-etiquetas", 400);
        QVERIFY(nav_->irA(QStringLiteral("/etiquetas-articulos")));
        auto* p = qobject_cast<EtiquetasArticulosPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        QVERIFY2(avisos_.isEmpty(), qPrintable(avisos_.join(u'\n')));
        QCOMPARE(p->findChild<AppTituloAppbar*>()->etiquetaTitulo()->text(),
                 QStringLiteral("Etiquetas de artículos"));
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("cargandoEtiquetas"))->isVisible());
        QVERIFY(!p->arbol()->isVisible());
        QTRY_VERIFY(p->findChild<QWidget*>(QStringLiteral("vacioEtiquetas"))->isVisible());
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("textoVacioEtiquetas"))->text(),
                 QStringLiteral("No hay departamentos, categorias ni grupos"));
        p->findChild<QPushButton*>(QStringLiteral("crearDepartamentoVacio"))->click();
        QTRY_VERIFY(capaEtiquetas("dialogoNodoJerarquia"));
        delete DialogoKit::tope();
        // A QPointer becomes null when its object is destroyed, so the end of the controller can
        // be observed without touching freed memory. It is polled because the destruction need not
        // happen inside volver().
        QPointer<EtiquetasArticulosController> controlador(&buscar<EtiquetasArticulosController>());
        nav_->volver();
        QTRY_VERIFY(controlador.isNull());
    }

    // El árbol: la leyenda del departamento cuenta sus categorías y sus etiquetas globales;
    // con los ocultos, un departamento que solo nombra una categoría tiene su bloque, sin id
    // ni "Nueva categoria" ni "Globales de categorías".
    void leyendasYDepartamentoSinId() {
        auto* p = abrirCon(Json::array({grupoJson(5, "Zona", 1, std::nullopt,
                                                  Json::array({etiquetaJson(500, "Norte", 5)}))}),
                           Json::array({deptoJson(1, "SEGURIDAD")}),
                           Json::array({categoriaJson(10, 1, "CAMARAS", "SEGURIDAD"),
                                        categoriaJson(12, 0, "SUELTA", "BODEGA")}));
        auto* m = p->arbol()->modelo();
        // Category 12 has department id 0 and only the name "BODEGA", so nothing in the department
        // list backs that block. It must be absent until hidden items are included.
        QVERIFY(!m->buscarClave(QStringLiteral("depto-bodega")).isValid());
        auto& c = buscar<EtiquetasArticulosController>();
        p->findChild<QToolButton*>(QStringLiteral("mostrarOcultosEtiquetas"))->click();
        QTRY_VERIFY(c.incluirOcultos.value());
        // abrirCon cleared the log, so these seven requests belong to the reload alone. Waiting
        // for them first matters: cargando could still be false from the previous load if it were
        // checked right after the click.
        QVERIFY(backend_->esperarPeticiones(7));
        QTRY_VERIFY(!c.cargando.value());
        QTRY_VERIFY(m->buscarClave(QStringLiteral("depto-bodega")).isValid());
        const QModelIndex depto = m->buscarClave(QStringLiteral("depto-seguridad"));
        QVERIFY(depto.isValid());
        // One category because only CAMARAS belongs to SEGURIDAD, SUELTA being under BODEGA. One
        // global label because "Norte" hangs from "Zona", a group of the department with no
        // category.
        QCOMPARE(depto.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("(1 categoría) · (1 etiqueta global)"));
        const QModelIndex bodega = m->buscarClave(QStringLiteral("depto-bodega"));
        QVERIFY(bodega.isValid());
        QStringList hijos;
        // The child texts are collected whole and compared as a list, so an extra row such as
        // "Nueva categoria" fails the test just as a missing one does.
        for (int f = 0; f < m->rowCount(bodega); ++f)
            hijos << m->index(f, 0, bodega).data().toString();
        QCOMPARE(hijos, QStringList{QStringLiteral("SUELTA")});
    }

    // Mientras se arrastra una etiqueta, las otras no responden a un toque; sin arrastre, el
    // mismo toque abre su diálogo.
    void arrastreDeEtiquetaIgnoraToques() {
        auto* p = abrirCon(gruposDePrueba(), Json::array({deptoJson(1, "SEGURIDAD")}),
                           Json::array({categoriaJson(10, 1, "CAMARAS", "SEGURIDAD")}));
        auto& c = buscar<EtiquetasArticulosController>();
        // The whole chain down to the label's group has to be open, since indiceEtiqueta does not
        // descend into collapsed rows.
        abrirClaves(c, {"depto-seguridad", "categoria-10", "grupo-1", "grupo-2"});
        const QModelIndex lente = indiceEtiqueta(p, 200);
        QVERIFY(lente.isValid());
        // The drag is started on the controller, with no mouse involved, so that the tap below is
        // the only pointer input.
        c.iniciarArrastreEtiqueta(c.grupos.value().at(0).etiquetas.at(0));
        QTest::qWait(5);
        tocarFila(p, lente);
        // An absence cannot be polled for, so the test gives a dialog 60 ms to appear before
        // asserting that none did.
        QTest::qWait(60);
        QVERIFY(!capaEtiquetas("dialogoNodoJerarquia"));
        c.terminarArrastreEtiqueta();
        QTest::qWait(5);
        // The index is looked up again because a model index is not meant to be kept while the
        // event loop may change the model.
        tocarFila(p, indiceEtiqueta(p, 200));
        QTRY_VERIFY(capaEtiquetas("dialogoNodoJerarquia"));
    }

    // El menú de un grupo global del catálogo: un "Mover a Globales de categorías · " por
    // departamento y nunca "Hacer global del catálogo"; un nombre con ":" se manda entero.
    void menuDeGrupoGlobal() {
        auto* p =
            abrirCon(gruposDePrueba(), Json::array({deptoJson(1, "SEGURIDAD"), deptoJson(2, "AUDIO:PRO")}));
        auto& c = buscar<EtiquetasArticulosController>();
        abrirClaves(c, {EtiquetasArticulosController::claveRaizDepartamentos(), "global-catalogo"});
        const QModelIndex color = p->arbol()->modelo()->buscarClave(QStringLiteral("grupo-3"));
        QVERIFY(color.isValid());
        p->arbol()->tocar(color, {VistaArbolJerarquia::Region::menu, -1});
        QMenu* menu = nullptr;
        // The assignment sits inside the polled condition on purpose: the search is repeated until
        // the menu exists, and the pointer is then ready for use.
        QTRY_VERIFY((menu = p->arbol()->findChild<QMenu*>(QStringLiteral("menuNodoJerarquia"))));
        QStringList mover;
        QAction* audio = nullptr;
        for (QAction* a : menu->actions()) {
            QVERIFY(a->text() != QStringLiteral("Hacer global del catálogo"));
            if (a->text().startsWith(QStringLiteral("Mover a Globales de categorías · "))) mover << a->text();
            if (a->text().endsWith(QStringLiteral("AUDIO:PRO"))) audio = a;
        }
        // The departments were supplied as SEGURIDAD, then AUDIO:PRO, yet the menu is expected in
        // alphabetical order. The comparison covers the order as well as the texts.
        QCOMPARE(mover, (QStringList{QStringLiteral("Mover a Globales de categorías · AUDIO:PRO"),
                                     QStringLiteral("Mover a Globales de categorías · SEGURIDAD")}));
        backend_->responder("PUT", "/grupos-etiquetas/3", 200, grupoJson(3, "Color", 2));
        QVERIFY(audio);
        audio->trigger();
        menu->close();
        QTRY_COMPARE(backend_->peticiones("PUT", "/grupos-etiquetas/3").size(), 1);
        // AUDIO:PRO is department 2. Receiving that id shows the colon in the name did not cut
        // short the value carried by the menu action.
        QCOMPARE(backend_->peticiones("PUT", "/grupos-etiquetas/3").first().json().at("idDepartamento"),
                 Json(2));
    }

    // Por las funciones de soltar del modelo: etiqueta a otro grupo, grupo a subgrupo sin
    // confirmar, grupo con subgrupos tomado por la categoría de la tarjeta, subgrupo ajeno
    // rechazado por todas las zonas y una suelta fuera de toda zona.
    void soltarEnLasZonas() {
        auto* p = abrirCon(gruposDePrueba(), Json::array({deptoJson(1, "SEGURIDAD")}),
                           Json::array({categoriaJson(10, 1, "CAMARAS", "SEGURIDAD"),
                                        categoriaJson(11, 1, "ALARMAS", "SEGURIDAD")}),
                           Json::array({subGrupoJson(40, 4, "Tono")}));
        auto& c = buscar<EtiquetasArticulosController>();
        abrirClaves(c, {"depto-seguridad", "categoria-10"});
        auto* m = p->arbol()->modelo();
        // A lambda rather than a stored index: saves between the drops can reload the tree, so the
        // row is found again by key at each use.
        const auto lente = [&] { return m->buscarClave(QStringLiteral("grupo-2")); };
        QVERIFY(lente().isValid());

        // Etiqueta "Hik" del grupo 1 sobre la tarjeta de "Lente".
        backend_->responder("PUT", "/etiquetas/100", 200, etiquetaJson(100, "Hik", 2));
        c.iniciarArrastreEtiqueta(c.grupos.value().at(0).etiquetas.at(0));
        QVERIFY(m->soltarEn(lente()));
        // Checked without polling: soltarEn has to end the drag before it returns, while the PUT
        // it causes is awaited afterwards.
        QVERIFY(!c.etiquetaArrastrada.value());
        QTRY_COMPARE(backend_->peticiones("PUT", "/etiquetas/100").size(), 1);
        QCOMPARE(backend_->peticiones("PUT", "/etiquetas/100").first().json().at("idGrupoEtiqueta"), Json(2));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("«Hik» movida a Lente"));
        // Each step waits for the save to finish before the next drag begins, so one drop's
        // request and reload do not mix with those of the next.
        QTRY_VERIFY(!c.guardando.value());
        QTest::qWait(20);

        // "Marca" sobre "Lente": su subgrupo, sin preguntar.
        backend_->responder("POST", "/grupos-etiquetas/1/convertir-a-subgrupo", 200,
                            subGrupoJson(41, 2, "Marca"));
        c.iniciarArrastreGrupo(c.grupos.value().at(0));
        // Asks which zone would take the current drag over this row, without dropping it. "Marca"
        // has no subgroups, so the card of "Lente" itself accepts it.
        const auto activa = m->zonaActivaEn(lente());
        QVERIFY(activa && activa->nodo->tipo == TipoNodoJerarquia::grupo);
        QVERIFY(m->soltarEn(lente()));
        QTRY_COMPARE(backend_->peticiones("POST", "/grupos-etiquetas/1/convertir-a-subgrupo").size(), 1);
        QCOMPARE(backend_->peticiones("POST", "/grupos-etiquetas/1/convertir-a-subgrupo").first().json(),
                 Json({{"idGrupoEtiquetaDestino", 2}}));
        QVERIFY(!capaEtiquetas("dialogoConfirmacion") && !DialogoKit::tope());
        QTRY_VERIFY(!c.guardando.value());
        QTest::qWait(20);

        // "Sirena" tiene un subgrupo: la conversión no lo toma y sí la categoría CAMARAS.
        backend_->olvidarPeticiones();
        backend_->responder("PUT", "/grupos-etiquetas/4", 200, grupoJson(4, "Sirena", 1, 10));
        // Found by id instead of by position, so this step does not depend on how the list is
        // ordered after the earlier saves.
        GrupoEtiqueta sirena;
        for (const GrupoEtiqueta& g : c.grupos.value())
            if (g.idGrupoEtiqueta == 4) sirena = g;
        c.iniciarArrastreGrupo(sirena);
        // Same row as before but another answer: the group refuses, and the search goes on to the
        // category that holds it. The drop therefore moves "Sirena" from category 11 to 10 instead
        // of converting it.
        const auto tomada = m->zonaActivaEn(lente());
        QVERIFY(tomada && tomada->nodo->tipo == TipoNodoJerarquia::categoria);
        QVERIFY(m->soltarEn(lente()));
        QTRY_COMPARE(backend_->peticiones("PUT", "/grupos-etiquetas/4").size(), 1);
        QCOMPARE(backend_->peticiones("PUT", "/grupos-etiquetas/4").first().json().at("idCategoriaArticulo"),
                 Json(10));
        QTRY_VERIFY(!c.guardando.value());
        QTest::qWait(20);

        // El subgrupo de "Sirena" sobre otro grupo: nadie lo toma; y fuera de toda zona.
        backend_->olvidarPeticiones();
        c.iniciarArrastreSubGrupo(c.subGrupos.value().at(0));
        QVERIFY(!m->zonaActivaEn(lente()));
        QVERIFY(!m->soltarEn(lente()));
        // A refused drop still has to clear the drag, or the tree would remain in dragging state.
        QVERIFY(!c.subGrupoArrastrado.value());
        c.iniciarArrastreEtiqueta(c.grupos.value().at(1).etiquetas.value(0));
        // An invalid index stands for a point outside every row.
        QVERIFY(!m->soltarEn(QModelIndex()));
        QVERIFY(!c.etiquetaArrastrada.value());
        QTest::qWait(30);
        // The log was cleared before these two drops, so any write here would come from them. GETs
        // are allowed because a reload after the previous save may still arrive.
        for (const auto& pet : backend_->peticiones())
            QCOMPARE(pet.metodo, QStringLiteral("GET"));
    }

    // Con el ratón: una pulsación corta en el asa no levanta el grupo; una de 180 ms sí, la
    // tarjeta sigue al puntero, y soltar sobre otro grupo lo vuelve su subgrupo.
    void arrastreConElRaton() {
        auto* p = abrirCon(gruposDePrueba(), Json::array({deptoJson(1, "SEGURIDAD")}),
                           Json::array({categoriaJson(10, 1, "CAMARAS", "SEGURIDAD")}));
        auto& c = buscar<EtiquetasArticulosController>();
        abrirClaves(c, {"depto-seguridad", "categoria-10"});
        auto* v = p->arbol();
        const auto indice = [&](const char* clave) {
            return v->modelo()->buscarClave(QString::fromLatin1(clave));
        };
        const QPoint asa = v->rectRegion(indice("grupo-1"), VistaArbolJerarquia::Region::asa).center();
        QVERIFY(!asa.isNull());
        enviarRaton(v->viewport(), QEvent::MouseButtonPress, asa);
        QTest::qWait(60);
        enviarRaton(v->viewport(), QEvent::MouseButtonRelease, asa);
        // 60 ms held plus 200 ms of waiting goes past the 180 ms threshold, so a timer left
        // running after the release would have lifted the group by now.
        QTest::qWait(200);
        QVERIFY(!c.grupoArrastrado.value());

        backend_->responder("POST", "/grupos-etiquetas/1/convertir-a-subgrupo", 200,
                            subGrupoJson(41, 2, "Marca"));
        enviarRaton(v->viewport(), QEvent::MouseButtonPress, asa);
        // No release is sent, so the press stays held and polling lets the long press mature.
        QTRY_VERIFY(c.grupoArrastrado.value());
        QVERIFY(v->arrastrando() && v->tarjetaArrastre() && v->tarjetaArrastre()->isVisible());
        // The card hangs from the window and not from the viewport, so the edges of the tree do
        // not clip it as it follows the pointer.
        QCOMPARE(v->tarjetaArrastre()->parentWidget(), v->window());
        QTest::qWait(10);
        // The target is measured once the drag is under way, so the point matches the layout at
        // that moment.
        const QPoint destino = v->rectRegion(indice("grupo-2"), VistaArbolJerarquia::Region::fila).center();
        enviarRaton(v->viewport(), QEvent::MouseMove, destino);
        QCOMPARE(v->modelo()->nodoEncima(), v->modelo()->nodo(indice("grupo-2")));
        enviarRaton(v->viewport(), QEvent::MouseButtonRelease, destino);
        QVERIFY(!c.grupoArrastrado.value());
        QVERIFY(!v->arrastrando() && !v->tarjetaArrastre());
        QTRY_COMPARE(backend_->peticiones("POST", "/grupos-etiquetas/1/convertir-a-subgrupo").size(), 1);
    }

    // Abrir dos veces "Globales de categorías" del departamento crea un solo contenedor.
    void globalesDelDepartamentoUnaVez() {
        auto* p = abrirCon(Json::array(), Json::array({deptoJson(1, "SEGURIDAD")}));
        auto& c = buscar<EtiquetasArticulosController>();
        // The answer takes 150 ms, which leaves the first creation pending when the second opening
        // comes. Without the delay the test might not cover two openings that overlap.
        backend_->responder("POST", "/grupos-etiquetas",
                            RespuestaFalsa::json(200, grupoJson(99, "Globales", 1)).conRetraso(150));
        // Registered after abrirCon, whose load had to find no groups. From here on a reload
        // returns container 99, as if the creation had been stored.
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array({grupoJson(99, "Globales", 1)}));
        abrirClaves(c, {"depto-seguridad"});
        const QString clave =
            EtiquetasArticulosController::claveGlobalesDepartamento(QStringLiteral("SEGURIDAD"));
        const auto globales = [&] { return p->arbol()->modelo()->buscarClave(clave); };
        QVERIFY(globales().isValid());
        // Three toggles open, close and open again, which makes two openings before the POST is
        // answered.
        p->arbol()->alternar(globales());
        p->arbol()->alternar(globales());
        p->arbol()->alternar(globales());
        QTRY_COMPARE(backend_->peticiones("POST", "/grupos-etiquetas").size(), 1);
        QCOMPARE(backend_->peticiones("POST", "/grupos-etiquetas").first().json().at("orden"), Json(9999));
        QTRY_VERIFY(c.grupoGlobalesDeDepartamento(1).has_value());
        QTest::qWait(50);
        // Now the container is known to the controller, so another close and open must find it.
        // The 200 ms wait leaves time for a stray POST to show up before the count is checked
        // again.
        p->arbol()->alternar(globales());
        p->arbol()->alternar(globales());
        QTest::qWait(200);
        QCOMPARE(backend_->peticiones("POST", "/grupos-etiquetas").size(), 1);
    }

    // "Quitar" → subgrupo con uno solo cargado va directo a ocultar o eliminar.
    void quitarConUnSubgrupo() {
        auto* p = abrirCon(gruposDePrueba(), Json::array(), Json::array(),
                           Json::array({subGrupoJson(40, 4, "Tono")}));
        p->findChild<QPushButton*>(QStringLiteral("quitarJerarquia"))->click();
        QTRY_VERIFY(capaEtiquetas("hojaNivelesJerarquia"));
        // The option buttons are named by level number, and 4 picks the subgroup level.
        capaEtiquetas("hojaNivelesJerarquia")
            ->findChild<QPushButton*>(QStringLiteral("opcionNivel%1").arg(int(4)))
            ->click();
        QTRY_VERIFY(capaEtiquetas("hojaAccionQuitarJerarquia"));
        // Tono is the only subgroup loaded, so the sheet already carries its name without a step
        // for choosing one.
        QVERIFY(capaEtiquetas("hojaAccionQuitarJerarquia")->accessibleName() == QStringLiteral("Tono"));
    }

private:
    // Opens the screen with the given data and returns once it is loaded and idle, or null if
    // navigation, the page type or the load fails. An empty argument leaves the answer set in
    // init. Answers are registered before irA because opening the route starts the load. The
    // returned screen lives in the navigator's stack and is not the caller's to delete.
    EtiquetasArticulosPantalla* abrirCon(const Json& grupos, const Json& departamentos = Json::array(),
                                         const Json& categorias = Json::array(),
                                         const Json& subGrupos = Json::array()) {
        if (!grupos.empty()) backend_->responder("GET", "/grupos-etiquetas", 200, grupos);
        if (!departamentos.empty()) backend_->responder("GET", "/departamentos", 200, departamentos);
        if (!categorias.empty()) backend_->responder("GET", "/categorias-articulo", 200, categorias);
        if (!subGrupos.empty()) backend_->responder("GET", "/subgrupos", 200, subGrupos);
        if (!nav_->irA(QStringLiteral("/etiquetas-articulos"))) return nullptr;
        auto* p = qobject_cast<EtiquetasArticulosPantalla*>(nav_->pantallaActual());
        if (!p) return nullptr;
        auto& c = buscar<EtiquetasArticulosController>();
        c.contextoDialogos = [w = ventana_.get()] { return w; };
        // The request count is awaited before cargando, which may also be false when the load has
        // not begun yet.
        if (!backend_->esperarPeticiones(7) || !hastaQue([&] { return !c.cargando.value(); })) return nullptr;
        QTest::qWait(20);
        // Clearing the log lets tests count from zero: later counts include only what their own
        // actions cause.
        backend_->olvidarPeticiones();
        return p;
    }

    // Goes through the controller instead of clicking rows, then gives the event loop 20 ms so the
    // view can catch up with the new state.
    void abrirClaves(EtiquetasArticulosController& c, const QStringList& claves) {
        for (const QString& k : claves)
            c.cambiarExpansionNodo(k, true);
        QTest::qWait(20);
    }

    // Depth-first search for a label by id, entering only rows that are open in the view. A label
    // under a collapsed group yields an invalid index, just like an unknown id. std::function is
    // used because the lambda has to call itself.
    QModelIndex indiceEtiqueta(EtiquetasArticulosPantalla* p, qint64 id) {
        auto* m = p->arbol()->modelo();
        std::function<QModelIndex(const QModelIndex&)> buscarEn =
            [&](const QModelIndex& padre) -> QModelIndex {
            for (int f = 0; f < m->rowCount(padre); ++f) {
                const QModelIndex i = m->index(f, 0, padre);
                const NodoJerarquia* n = m->nodo(i);
                if (n->etiqueta && n->etiqueta->idEtiqueta == id) return i;
                if (n->expandible() && p->arbol()->isExpanded(i))
                    if (const QModelIndex r = buscarEn(i); r.isValid()) return r;
            }
            return {};
        };
        return buscarEn(QModelIndex());
    }

    void tocarFila(EtiquetasArticulosPantalla* p, const QModelIndex& i) {
        auto* v = p->arbol();
        // Scrolling comes first because the rectangle is in viewport coordinates and would be out
        // of date after the row moved.
        v->scrollTo(i);
        const QRect r = v->rectRegion(i, VistaArbolJerarquia::Region::fila);
        const QPoint punto(r.center().x(), r.center().y());
        // Press and release go out with no wait between them, which makes this a tap and not the
        // long press that lifts a row.
        enviarRaton(v->viewport(), QEvent::MouseButtonPress, punto);
        enviarRaton(v->viewport(), QEvent::MouseButtonRelease, punto);
    }

    AppPages::Adjunto previo_;
    std::unique_ptr<QMainWindow> ventana_;
    // Owned by ventana_ as its central widget; never deleted here.
    QStackedWidget* pila_ = nullptr;
    // Declared after ventana_, so it is also destroyed before it if cleanup did not run.
    std::unique_ptr<Navegador> nav_;
    QStringList avisos_;
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp, so its
// meta-object code has to be compiled in this same unit.
NUVRA_PRUEBA(PruebaEtiquetasPantalla)
#include "prueba_etiquetas_pantalla.moc"
