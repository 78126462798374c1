/*
 * Exercises the per-user, per-company permissions editor against a fake backend, from the pure
 * catalogue functions up to real mouse clicks on the list. init() registers the answers a test
 * starts from, and a test that needs another answer registers it again before the step that
 * triggers the request. abrirEditor() then builds the editor for user 5 and waits for its load,
 * after which tests change the selection, the filter or the company and compare seleccion() or the
 * recorded requests. Company 1 is the one under edit after a normal opening, so its single code,
 * mod.ventas, is the usual starting selection.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "modulos/usuarios/formulario_usuario_cuerpo.h"
#include "modulos/usuarios/permisos_usuario_editor.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds one catalogue entry. The label and help keys are left out altogether when null, so the
// catalogue mixes complete entries with others that carry just a code and a type.
Json entrada(const char* codigo, const char* tipo, const char* etiqueta = nullptr,
             const char* ayuda = nullptr) {
    Json e{{"codigo", codigo}, {"tipo", tipo}};
    if (etiqueta) e["etiqueta"] = etiqueta;
    if (ayuda) e["descripcion"] = ayuda;
    return e;
}

// Holds 12 usable entries (3 modules, 3 pages, 5 actions, 1 field) plus one plain string among the
// actions, which the editor has to drop. The expected lists further down follow this order, so
// moving or adding an entry changes several tests.
Json catalogoDePrueba() {
    return Json{
        {"modulos", Json::array({entrada("mod.ventas", "modulo", "Ventas"),
                                 entrada("mod.reportes", "modulo", "reportes"),
                                 entrada("mod.cobranza", "modulo", "Cobranza")})},
        {"paginas",
         Json::array({entrada("pag.ventas.crear", "pagina", "Crear venta", "Abre el editor de ventas."),
                      entrada("pag.ventas.cobranza", "pagina"), entrada("pag.reportes.menu", "pagina")})},
        {"acciones",
         Json::array({entrada("acc.ventas.ver_todas", "accion"), entrada("acc.ventas.cobrar", "accion"),
                      entrada("acc.ventas.descuento", "accion"), entrada("acc.reportes.ventas", "accion"),
                      entrada("acc.reportes.nl", "accion"), Json("no es mapa")})},
        {"campos", Json::array({entrada("campo.ventas.costo", "campo")})},
    };
}

QList<Json> catalogo() {
    return PermisosUsuarioEditor::catalogoDesdeRespuesta(catalogoDePrueba());
}

// Keeps the order of the entries, so comparing its result checks the sequence as well as the
// contents.
QStringList codigos(const QList<Json>& entradas) {
    QStringList r;
    for (const Json& e : entradas)
        r << PermisosUsuarioEditor::codigoDe(e);
    return r;
}

// The order matters: Matriz comes first and is therefore the company chosen when the user has no
// valid one assigned.
Json empresasNegocio() {
    return Json{{"empresas", Json::array({Json{{"idEmpresa", 1}, {"nombreEmpresa", "Matriz"}},
                                          Json{{"idEmpresa", 2}, {"nombreEmpresa", "Sucursal"}},
                                          Json{{"idEmpresa", 3}, {"nombreEmpresa", "Bodega"}}})}};
}

// The ids are taken as Json and not as integers so that a test can send text or invalid values,
// such as "2", 0 or "x", the way a backend might.
Json asignadas(std::initializer_list<Json> ids) {
    Json l = Json::array();
    for (const Json& id : ids)
        l.push_back(Json{{"idEmpresa", id}});
    return Json{{"empresas", l}};
}

} // namespace

class PruebaPermisosUsuario : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Counts the calls to the callback handed to the editor; guardar() uses it to tell a completed
    // save from a failed one.
    int guardados_ = 0;

    // Permisos por empresa; la respuesta de una empresa puede tardar.
    void responderPermisos(QHash<qint64, QStringList> porEmpresa, QHash<qint64, int> retrasos = {}) {
        // The answer is worked out for each request from its idEmpresa parameter, so one
        // registration serves all companies. A company missing from the tables gets an empty list
        // and no delay. Both tables are captured by value because the handler runs long after this
        // method has returned.
        backend_->responderCon(
            "GET", "/usuarios/5/permisos", [porEmpresa, retrasos](const PeticionRecibida& p) {
                const qint64 id = p.parametro(QStringLiteral("idEmpresa")).toLongLong();
                Json l = Json::array();
                for (const QString& c : porEmpresa.value(id))
                    l.push_back(c.toStdString());
                return RespuestaFalsa::json(200, Json{{"permisos", l}}).conRetraso(retrasos.value(id));
            });
    }

    // Returns the editor once its first load is over, so callers can read seleccion() straight
    // away. Backend answers that must affect that load have to be registered before this call.
    PermisosUsuarioEditor* abrirEditor() {
        auto* e = new PermisosUsuarioEditor(5, QStringLiteral("Ana"), [this] { ++guardados_; });
        // The window takes ownership of the editor, so the returned pointer is valid until
        // cleanup() resets ventana_.
        ventana_->setCentralWidget(e);
        e->accionesBarra();
        hastaQue([e] { return !e->cargando(); });
        return e;
    }

private Q_SLOTS:
    // Runs before each test and each data row, so nothing a test registers or counts reaches the
    // next one. The backend is mounted first because the services and the answers below depend on
    // it.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        backend_->responder("GET", "/capacidades/catalogo", 200, catalogoDePrueba());
        backend_->responder("GET", "/empresas", 200, empresasNegocio());
        // One id is a number and the other is text; cambiarDeEmpresa() expects both to come out as
        // the integers 1 and 2.
        backend_->responder("GET", "/usuarios/5/empresas", 200, asignadas({1, "2"}));
        responderPermisos({{1, {"mod.ventas"}}, {2, {"pag.reportes.menu"}}, {3, {"acc.ventas.descuento"}}});
        ventana_ = abrirVentanaPrueba(420, 800);
        guardados_ = 0;
    }
    // Dialogs go before the window. The deferred deletions are then flushed by hand, because
    // objects released with deleteLater() would otherwise wait for a later event loop and outlive
    // the backend dismantled on the last line.
    void cleanup() {
        borrarDialogosPrueba();
        ventana_.reset();
        AppBanner::cerrarActual();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        desmontarBackend();
    }

    void catalogoPlanoOListas() {
        Json conPlano = catalogoDePrueba();
        // When "plano" is present it replaces the separate lists: of the whole catalogue just
        // mod.crm and acc.crm.x remain, and the number 3 is dropped for not being an object.
        conPlano["plano"] = Json::array({entrada("mod.crm", "modulo"), 3, entrada("acc.crm.x", "accion")});
        QCOMPARE(codigos(PermisosUsuarioEditor::catalogoDesdeRespuesta(conPlano)),
                 (QStringList{"mod.crm", "acc.crm.x"}));
        // A section with the wrong type or absent altogether counts as empty and does not spoil
        // the others. Here pages are a string and actions are missing, yet the module and the
        // field still come through.
        Json parcial{{"modulos", Json::array({entrada("mod.ventas", "modulo")})},
                     {"paginas", "no es lista"},
                     {"campos", Json::array({entrada("campo.ventas.costo", "campo")})}};
        QCOMPARE(codigos(PermisosUsuarioEditor::catalogoDesdeRespuesta(parcial)),
                 (QStringList{"mod.ventas", "campo.ventas.costo"}));
        // The thirteenth element, the plain string among the actions, is not counted.
        QCOMPARE(catalogo().size(), 12);
    }

    void hijosDeModulo_data() {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("hijos");
        // pag.ventas.cobranza and acc.ventas.cobrar carry the ventas prefix but belong to
        // mod.cobranza, so the prefix alone does not decide who the parent is.
        // acc.ventas.ver_todas is left out too, and so is the field.
        QTest::newRow("ventas sin cobranza, excluidos ni campos")
            << "mod.ventas" << QStringList{"pag.ventas.crear", "acc.ventas.descuento"};
        QTest::newRow("cobranza fija")
            << "mod.cobranza" << QStringList{"pag.ventas.cobranza", "acc.ventas.cobrar"};
        // acc.reportes.ventas shares the prefix but is excluded, so marking the reports module
        // never grants it by itself.
        QTest::newRow("reportes sin los excluidos")
            << "mod.reportes" << QStringList{"pag.reportes.menu", "acc.reportes.nl"};
        // A module code with nothing after the dot must yield no children; treating the empty
        // domain as a prefix could match far too much.
        QTest::newRow("módulo vacío") << "mod." << QStringList{};
        QTest::newRow("no es módulo") << "pag.ventas.crear" << QStringList{};
    }
    void hijosDeModulo() {
        QFETCH(QString, modulo);
        QFETCH(QStringList, hijos);
        QCOMPARE(PermisosUsuarioEditor::codigosHijosDeModulo(modulo, catalogo()), hijos);
        // La cobranza no depende del catálogo.
        QCOMPARE(PermisosUsuarioEditor::codigosHijosDeModulo(QStringLiteral("mod.cobranza"), {}),
                 (QStringList{"pag.ventas.cobranza", "acc.ventas.cobrar"}));
    }

    void filtros() {
        // The "show all" option comes first with an empty domain, and the rest are sorted by label
        // ignoring case. The catalogue order is Ventas, reportes, Cobranza, and a case-sensitive
        // sort would have put the lower-case "reportes" last.
        QStringList etiquetas, dominios;
        for (const auto& o : PermisosUsuarioEditor::opcionesFiltroMenu(catalogo())) {
            etiquetas << o.etiqueta;
            dominios << o.dominio;
        }
        QCOMPARE(etiquetas, (QStringList{"Mostrar todas", "Cobranza", "reportes", "Ventas"}));
        QCOMPARE(dominios, (QStringList{"", "cobranza", "reportes", "ventas"}));
        QCOMPARE(PermisosUsuarioEditor::iconoDeDominio(QStringLiteral("ventas")),
                 QStringLiteral("shopping_cart"));
        // An empty domain, the one the "show all" option carries, falls back to the generic icon.
        QCOMPARE(PermisosUsuarioEditor::iconoDeDominio(QString()), QStringLiteral("extension"));

        auto* e = abrirEditor();
        // Filtering by cobranza shows its two fixed codes even though their text says ventas.
        e->ponerFiltro(QStringLiteral("cobranza"));
        QCOMPARE(codigos(e->visibles(QStringLiteral("modulo"))), QStringList{"mod.cobranza"});
        QCOMPARE(codigos(e->visibles(QStringLiteral("pagina"))), QStringList{"pag.ventas.cobranza"});
        QCOMPARE(codigos(e->visibles(QStringLiteral("accion"))), QStringList{"acc.ventas.cobrar"});
        QVERIFY(e->visibles(QStringLiteral("campo")).isEmpty());
        // The ventas filter is wider than the children of mod.ventas: it also shows the collection
        // codes and acc.ventas.ver_todas. Being visible under a filter therefore does not mean
        // being dragged along by the module.
        e->ponerFiltro(QStringLiteral("ventas"));
        QCOMPARE(codigos(e->visibles(QStringLiteral("pagina"))),
                 (QStringList{"pag.ventas.crear", "pag.ventas.cobranza"}));
        QCOMPARE(codigos(e->visibles(QStringLiteral("accion"))),
                 (QStringList{"acc.ventas.ver_todas", "acc.ventas.cobrar", "acc.ventas.descuento"}));
        // No entry belongs to this domain. The model then returns a single row with a message, so
        // a row count of 1 does not imply that there is a permission to show.
        e->ponerFiltro(QStringLiteral("flota"));
        auto* lista = e->findChild<QListView*>(QStringLiteral("listaPermisos"));
        QCOMPARE(lista->model()->rowCount(), 1);
        QCOMPARE(lista->model()->index(0, 0).data().toString(),
                 QStringLiteral("No hay permisos en este menú."));
    }

    // Marcar un módulo arrastra a sus hijos y desmarcarlo los quita, sin tocar los campos.
    void marcarModulosYTodas() {
        auto* e = abrirEditor();
        // The backend returned the module without its children and the load keeps it that way;
        // children are added when the module is marked, not when it is read.
        QCOMPARE(e->seleccion(), QStringList{"mod.ventas"});
        e->marcarCodigo(QStringLiteral("campo.ventas.costo"), true);
        // The module was already selected, so this call adds just what was missing. The selection
        // keeps insertion order, which is why the field marked earlier sits ahead of the two
        // children.
        e->marcarCodigo(QStringLiteral("mod.ventas"), true);
        QCOMPARE(e->seleccion(), (QStringList{"mod.ventas", "campo.ventas.costo", "pag.ventas.crear",
                                              "acc.ventas.descuento"}));
        e->marcarCodigo(QStringLiteral("mod.ventas"), false);
        QCOMPARE(e->seleccion(), QStringList{"campo.ventas.costo"});
        // Marking a page by itself must not leave its module behind: once the page is unmarked,
        // the field is again the whole selection.
        e->marcarCodigo(QStringLiteral("pag.ventas.crear"), true);
        e->marcarCodigo(QStringLiteral("pag.ventas.crear"), false);
        QCOMPARE(e->seleccion(), QStringList{"campo.ventas.costo"});

        // Con filtro, "Seleccionar todas" solo toca los módulos que se ven.
        e->ponerFiltro(QStringLiteral("reportes"));
        QVERIFY(!e->todosModulosMarcados());
        auto* lista = e->findChild<QListView*>(QStringLiteral("listaPermisos"));
        // Row 0 is the header that holds "Seleccionar todas". visualRect() gives viewport
        // coordinates, so the click goes to the viewport, 20 pixels in from the right edge where
        // that control is drawn.
        const QRect encabezado = lista->visualRect(lista->model()->index(0, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          QPoint(encabezado.right() - 20, encabezado.center().y()));
        QCOMPARE(e->seleccion(),
                 (QStringList{"campo.ventas.costo", "mod.reportes", "pag.reportes.menu", "acc.reportes.nl"}));
        QVERIFY(e->todosModulosMarcados());
        // The same call works as a toggle: every visible module is already marked, so it unmarks
        // them together with their children.
        e->seleccionarTodosModulos();
        QCOMPARE(e->seleccion(), QStringList{"campo.ventas.costo"});

        // Tocar una tarjeta la marca; su ayuda abre el diálogo y no marca.
        e->ponerFiltro(QString());
        // The row is looked up by its visible text because headers and cards share the model.
        // Requiring more than 0 rules out both "not found" (-1) and the top header.
        int fila = -1;
        for (int i = 0; i < lista->model()->rowCount(); ++i)
            if (lista->model()->index(i, 0).data().toString() == u"Crear venta") fila = i;
        QVERIFY(fila > 0);
        const QRect r = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 20, r.center().y()));
        QVERIFY(e->seleccion().contains(QStringLiteral("pag.ventas.crear")));
        // Waits longer than the double-click interval so that the next click counts as a separate
        // one and not as the second half of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The rectangle is requested again because marking the card may have changed the layout
        // since r was taken. The help target is in the top right corner, away from the area that
        // marks the card.
        const QRect r2 = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(r2.right() - 20, r2.top() + 20));
        DialogoKit* ayuda = nullptr;
        // The lambda assigns the pointer and checks it on each poll, so once this passes ayuda is
        // the help dialog and can be used below.
        QVERIFY(hastaQue(
            [&] { return (ayuda = DialogoKit::tope()) && ayuda->objectName() == u"dialogoAyudaPermiso"; }));
        QCOMPARE(ayuda->findChild<QLabel*>(QStringLiteral("ayuda"))->text(),
                 QStringLiteral("Abre el editor de ventas."));
        QTest::mouseClick(ayuda->findChild<QPushButton*>(QStringLiteral("entendido")), Qt::LeftButton);
        QVERIFY(hastaQue([] { return DialogoKit::tope() == nullptr; }));
        // The page is still marked, which shows that the click on the help did not toggle the
        // card.
        QVERIFY(e->seleccion().contains(QStringLiteral("pag.ventas.crear")));
    }

    void sinEmpresasAsignadasTomaLaPrimera() {
        // Neither 0 nor "x" is a usable id, so the assigned list ends up empty and the editor
        // takes company 1, the first one in the company list.
        backend_->responder("GET", "/usuarios/5/empresas", 200, asignadas({0, "x"}));
        auto* e = abrirEditor();
        QCOMPARE(e->asignadas(), QList<qint64>{1});
        QCOMPARE(e->empresaEdicion(), std::optional<qint64>(1));
        QCOMPARE(e->seleccion(), QStringList{"mod.ventas"});
        QVERIFY(e->findChild<QCheckBox*>(QStringLiteral("empresa1"))->isChecked());
        QCOMPARE(e->findChild<QComboBox*>(QStringLiteral("empresaEdicion"))->currentText(),
                 QStringLiteral("Matriz"));
        // La última empresa no se puede quitar.
        e->marcarEmpresa(1, false);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Aviso"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Debe quedar al menos una empresa"));
        QCOMPARE(e->asignadas(), QList<qint64>{1});
    }

    // Quitar la empresa editada pasa a la siguiente; cambiar y volver pierde lo no guardado.
    void cambiarDeEmpresa() {
        auto* e = abrirEditor();
        QCOMPARE(e->asignadas(), (QList<qint64>{1, 2}));
        // This mark is never saved. Coming back to company 1 asks the backend again, so the
        // selection returns to mod.ventas alone.
        e->marcarCodigo(QStringLiteral("mod.cobranza"), true);
        esperar(e->cambiarEmpresaEdicion(2));
        QCOMPARE(e->seleccion(), QStringList{"pag.reportes.menu"});
        esperar(e->cambiarEmpresaEdicion(1));
        QCOMPARE(e->seleccion(), QStringList{"mod.ventas"});

        // Assigning another company does not change which one is being edited; removing the edited
        // one does, and 2 is the next in the list.
        e->marcarEmpresa(3, true);
        QCOMPARE(e->empresaEdicion(), std::optional<qint64>(1));
        e->marcarEmpresa(1, false);
        QCOMPARE(e->empresaEdicion(), std::optional<qint64>(2));
        // This change of company does not raise cargando(), so waiting on that flag would return
        // too early. The test waits for the new selection instead.
        QVERIFY(!e->cargando());
        QVERIFY(hastaQue([e] { return e->seleccion() == QStringList{"pag.reportes.menu"}; }));
        QCOMPARE(e->asignadas(), (QList<qint64>{2, 3}));
    }

    // Una respuesta lenta de la empresa que se dejó no pisa los códigos de la que se editó después.
    void unaRespuestaViejaNoPisaLaEmpresaActual() {
        backend_->responder("GET", "/usuarios/5/empresas", 200, asignadas({1, 2, 3}));
        auto* e = abrirEditor();
        // The slow answers are set after opening so that the first load stays quick; from here on,
        // company 2 takes 400 ms to answer.
        responderPermisos({{1, {"mod.ventas"}}, {2, {"pag.reportes.menu"}}, {3, {"acc.ventas.descuento"}}},
                          {{2, 400}});
        e->marcarEmpresa(1, false);
        QCOMPARE(e->empresaEdicion(), std::optional<qint64>(2));
        // The first request came from opening with company 1, so a count of 2 means the one for
        // company 2 is already under way when the next line switches to 3.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios/5/permisos") == 2; }));
        esperar(e->cambiarEmpresaEdicion(3));
        QCOMPARE(e->seleccion(), QStringList{"acc.ventas.descuento"});
        // 600 ms outlast the 400 ms delay, so the late answer has arrived by now. Had it been
        // applied, the selection would be pag.reportes.menu.
        QTest::qWait(600);
        QCOMPARE(e->empresaEdicion(), std::optional<qint64>(3));
        QCOMPARE(e->seleccion(), QStringList{"acc.ventas.descuento"});
    }

    void guardar() {
        auto* e = abrirEditor();
        e->marcarEmpresa(3, true);
        e->marcarCodigo(QStringLiteral("acc.reportes.nl"), true);
        e->marcarCodigo(QStringLiteral("campo.ventas.costo"), true);
        backend_->responder("PUT", "/usuarios/5/empresas", 200,
                            Json{{"idsEmpresas", Json::array({1, 2, 3})}});
        // Companies are accepted and permissions fail, so the first attempt stops halfway.
        backend_->responder("PUT", "/usuarios/5/permisos", 500, Json{{"mensaje", "no"}});
        esperar(e->guardar());
        QCOMPARE(backend_->peticiones("PUT", "/usuarios/5/empresas").last().json().at("idsEmpresas"),
                 Json::array({1, 2, 3}));
        // Codes travel in alphabetical order, not in the order they were marked: mod.ventas was
        // selected first and is sent last.
        QCOMPARE(backend_->peticiones("PUT", "/usuarios/5/permisos").last().json().at("permisos"),
                 Json::array({"acc.reportes.nl", "campo.ventas.costo", "mod.ventas"}));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Error"));
        // A half-finished save does not call the callback, and the three marked codes stay in
        // place so the user can try again.
        QCOMPARE(guardados_, 0);
        QVERIFY(!e->guardando());
        QCOMPARE(e->seleccion().size(), 3);

        // The server answers with fewer codes than it was sent. The editor adopts that answer as
        // its selection, which drops from three codes to one.
        backend_->responder("PUT", "/usuarios/5/permisos", 200,
                            Json{{"permisos", Json::array({"mod.ventas"})}});
        esperar(e->guardar());
        QCOMPARE(e->seleccion(), QStringList{"mod.ventas"});
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Empresas y permisos actualizados"));
        QCOMPARE(guardados_, 1);

        // Restablecer al rol solo pide el restablecimiento.
        const int antes = backend_->cuantas();
        backend_->responder("POST", "/usuarios/5/permisos/restablecer-rol", 200,
                            Json{{"permisos", Json::array({"mod.crm"})}});
        esperar(e->restablecerRol());
        QCOMPARE(backend_->cuantas(), antes + 1);
        // mod.crm is not in the test catalogue, yet it is kept: the selection comes from the
        // response and is not filtered against the catalogue.
        QCOMPARE(e->seleccion(), QStringList{"mod.crm"});
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Permisos restablecidos según rol (esta empresa)"));
    }

    // Desde el formulario de un usuario: la página con su nombre; una carga fallida deja solo su texto.
    void desdeElFormularioYConFallo() {
        // Replaces the answer from init() before the form opens the editor, so the load fails at
        // the company list.
        backend_->responder("GET", "/empresas", 500, Json{{"mensaje", "caído"}});
        UsuarioAdmin u;
        u.idUsuario = 5;
        u.usuario = QStringLiteral("ana");
        u.nombreCompleto = QStringLiteral("Ana López");
        auto* f = new FormularioUsuarioCuerpo(u, {}, {});
        ventana_->setCentralWidget(f);
        QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("permisosAcl")), Qt::LeftButton);
        PaginaModal* pagina = nullptr;
        QVERIFY(
            hastaQue([&] { return (pagina = qobject_cast<PaginaModal*>(DialogoKit::tope())) != nullptr; }));
        QCOMPARE(pagina->barra()->etiquetaTitulo()->text(), QStringLiteral("Permisos · Ana López"));
        auto* e = pagina->findChild<PermisosUsuarioEditor*>();
        QVERIFY(hastaQue([e] { return !e->cargando(); }));
        QVERIFY(!e->error().isEmpty());
        auto* texto = e->findChild<QLabel*>(QStringLiteral("errorPermisos"));
        QVERIFY(texto->isVisible());
        QCOMPARE(texto->text(), e->error());
        // The list must be hidden as well; otherwise an empty list would look like a user without
        // permissions.
        QVERIFY(!e->findChild<QListView*>(QStringLiteral("listaPermisos"))->isVisible());
    }
};

NUVRA_PRUEBA(PruebaPermisosUsuario)
#include "prueba_permisos_usuario.moc"
