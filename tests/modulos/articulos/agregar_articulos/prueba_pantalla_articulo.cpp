/*
 * Drives the article creation form through its real widgets against scripted backend replies, both
 * as a route inside a navigator and as a modal dialog that yields the created article. Opening the
 * form starts a coroutine that ends when the form closes, so the tests launch it in the
 * background, act on the widgets and then poll for its result. Services live in a global registry,
 * and the page table, form links and session hooks are global too. Setup fills them before a test,
 * and what a test replaces has to be put back before the next one runs.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/formato/formato_moneda.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/agregar_articulos/articulo_borrador.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "routes/app_pages.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_empresa_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Searches the whole application instead of the test window, so it does not depend on where the
// modal is parented. The inner name tells the article form from other PaginaModal windows.
// allWidgets() gives no useful order, so with two article forms visible either one may come back;
// keep a pointer to the first before opening a second.
PaginaModal* modalArticuloVisible() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<PaginaModal*>(w); m && m->isVisible() && m->findChild<QWidget*>(
                                                          QStringLiteral("agregarArticuloDialog")))
            return m;
    return nullptr;
}

// Una corrutina que corre sola; su resultado queda aquí al terminar.
template <class T> struct Pendiente {
    // Both fields are shared pointers because the coroutine writes through its own copy of this
    // struct while the test reads another. The storage lasts as long as either side needs it. T
    // may itself be an optional, so an empty outer value means "not finished" and an empty inner
    // one means "finished with nothing".
    std::shared_ptr<std::optional<T>> valor = std::make_shared<std::optional<T>>();
    std::shared_ptr<bool> hecho = std::make_shared<bool>(false);
};

template <class T> Pendiente<T> correr(QCoro::Task<T> tarea) {
    Pendiente<T> p;
    // The lambda captures nothing and takes its data as parameters: parameters are kept in the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    // The value is written before the flag, so whoever sees hecho as true can read valor. If the
    // task throws, the flag stays false and the polling test times out.
    [](QCoro::Task<T> t, Pendiente<T> p) -> QCoro::Task<> {
        *p.valor = co_await std::move(t);
        *p.hecho = true;
    }(std::move(tarea), p);
    return p;
}

} // namespace

// Qt Test runs each private slot as a test, apart from init, cleanup and the slots ending in
// _data. Q_OBJECT in a .cpp is what makes the .moc include at the end necessary.
class PruebaPantallaArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Declared after ventana_ so that it is destroyed first: it works on a stack widget that the
    // window owns.
    std::unique_ptr<Navegador> nav_;
    // What "/" had before montarNavegador replaced it. It is empty until then, which cleanup has
    // to allow for.
    std::optional<AppPages::Adjunto> raiz_;

    // Replaces the whole capability set, so a later call overrides the role given in init. With no
    // codes, permisos is sent as an empty array, not left out.
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        buscar<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    // The "/" page is swapped for a bare label before the page table is handed to the navigator,
    // so the tests start from a page that needs no services. The window must be shown, since en()
    // ignores hidden widgets.
    void montarNavegador() {
        raiz_ = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(1280, 800);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }

    // Several pages can hold widgets with the same name, so the hidden ones are skipped. It
    // returns null when nothing matches yet, which lets QTRY_VERIFY poll it until the widget
    // appears.
    template <class W> W* en(const QString& nombre) const {
        for (W* w : ventana_->findChildren<W*>(nombre))
            if (w->isVisible()) return w;
        return nullptr;
    }

    // Escribe como el usuario: pasa por el campo y su enlace con el controlador.
    static void escribir(QLineEdit* e, const QString& texto) {
        // QVERIFY only leaves this helper: the test is marked as failed, but the caller goes on to
        // its next line.
        QVERIFY(e);
        e->setFocus();
        QTest::keyClicks(e, texto);
    }

private Q_SLOTS:
    // Runs before each test, and before each data row of the scan test.
    void init() {
        montarBackend();
        levantarCapaOffline();
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<ApiArticuloService>();
        r.crear<ApiDepartamentoService>();
        r.crear<ApiGrupoEtiquetaService>();
        r.crear<ApiCategoriaArticuloService>();
        r.crear<ApiSubCategoriaArticuloService>();
        r.crear<ApiSubGrupoService>();
        r.crear<ApiGrupoCompatibilidadService>();
        r.crear<ApiAlmacenService>();
        r.crear<OfflineArticuloRepository>();
        r.crear<CapacidadesService>();
        // The default role can create articles; the blocking test changes it before it opens the
        // form.
        capacidades(QStringLiteral("ADMINISTRADOR"));
        // One department (3) and one category (4) that belongs to it. The tests choose neither,
        // yet wait for idDepartamento to become 3, so they rely on the form selecting the
        // department by itself.
        backend_->responder("GET", "/departamentos", 200, Json::array({Json{{"idDepartamento", 3}}}));
        backend_->responder("GET", "/categorias-articulo", 200,
                            Json::array({Json{{"idCategoriaArticulo", 4}, {"idDepartamento", 3}}}));
        backend_->responder("GET", "/subcategorias-articulo", 200, Json::array());
        backend_->responder("GET", "/grupos-etiquetas", 200, Json::array());
        backend_->responder("GET", "/articulos", 200, Json::array());
        backend_->responder("GET", "/grupos-compatibilidad", 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", true}});
        // Both checks answer that the code is not taken, so the SKU validation can end with a
        // result and the tests that save can go on.
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        backend_->responder("GET", "/articulos/validar-sku-proveedor", 200, Json{{"existe", false}});
        // The id 50 exists only in this reply. The dialog test expects it back, which proves that
        // the article comes from the backend and not from the form fields.
        backend_->responder("POST", "/articulos", 200, Json{{"idArticulo", 50}, {"nombreArticulo", "CABLE UTP"}});
        // An anchored pattern, so it covers the related articles of whatever numeric id is asked
        // for, such as /articulos/50/relacionados, and not longer paths.
        backend_->responder("GET", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        backend_->responder("PUT", "^/articulos/\\d+/relacionados$", 200, Json{{"relaciones", Json::array()}});
        instalarEnlacesFormularioArticulo();
    }
    // It also runs after a failed test, when a modal may still be open. The modal is closed first,
    // while the window, navigator and services still exist; then the navigator goes before the
    // window that owns its stack, and the backend goes last.
    void cleanup() {
        if (auto* m = modalArticuloVisible()) m->cerrarCon({});
        nav_.reset();
        ventana_.reset();
        if (raiz_) AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(*raiz_));
        // Moving out of the optional leaves it engaged, so it is reset here. Otherwise a later
        // cleanup could reinstall an attachment that has already been moved from.
        raiz_.reset();
        EnlacesArticulos::limpiar();
        desmontarBackend();
    }

    // La ruta abre la pantalla del formulario; lo escrito en ella se guarda con el botón del
    // pie, la página queda vacía para el siguiente y volver dice que algo se guardó.
    void laRutaAbreElFormularioYGuarda() {
        montarNavegador();
        // Not awaited here: it ends only when the page closes, and the test still has to fill in
        // and save the form.
        auto vuelta = correr(nav_->irAYEsperar(AgregarArticulosController::kRuta));
        QTRY_VERIFY(en<QWidget>(QStringLiteral("agregarArticulosPantalla")));
        auto& c = buscar<AgregarArticulosController>();
        // Set before the first key, so the checks started by typing already use the short wait.
        c.validacionSku().fijarEspera(10ms);
        escribir(en<QLineEdit>(QStringLiteral("campoNombreArticulo")), QStringLiteral("Cable utp"));
        escribir(en<QLineEdit>(QStringLiteral("campoSkuArticulo")), QStringLiteral("cab-1"));
        QCOMPARE(c.skuCtrl.texto(), QStringLiteral("CAB-1"));
        escribir(en<QLineEdit>(QStringLiteral("campoPrecioVentaArticulo")), QStringLiteral("116"));
        escribir(en<QLineEdit>(QStringLiteral("campoPrecioCompraArticulo")), QStringLiteral("50"));
        QTRY_VERIFY(en<QWidget>(QStringLiteral("margenGananciaArticulo")));
        // With tax included, 116 is expected to be stored as 100, since 116 / 1.16 = 100. The
        // signal follows the flag so that the help label is recalculated with it, and the same 100
        // is checked later in the posted body.
        c.precioVentaIncluyeIva = true;
        Q_EMIT c.refrescarMargen();
        QTRY_COMPARE(en<QLabel>(QStringLiteral("ayudaPrecioVentaArticulo"))->text(),
                     QStringLiteral("Se guarda ") + formatoMoneda(100) + QStringLiteral(" sin IVA"));
        // La empresa lleva existencias con decimales: la unidad y el interruptor se ofrecen.
        QTRY_VERIFY(en<QWidget>(QStringLiteral("comboUnidadMedida")));
        QTest::mouseClick(en<QPushButton>(QStringLiteral("btnIncrementarStock")), Qt::LeftButton);
        QTest::mouseClick(en<QPushButton>(QStringLiteral("btnIncrementarStock")), Qt::LeftButton);
        QCOMPARE(c.stock.value(), 2.0);
        // Saving waits for the default department and for a finished SKU check: not running any
        // more, and with an answer.
        QTRY_VERIFY(c.idDepartamento.value() == 3 && !c.validandoSku() && c.skuDisponible().has_value());
        // El departamento elegido se ve en su combo, y con él la rama de categorías.
        QTRY_VERIFY(en<QComboBox>(QStringLiteral("comboDepartamentoArticulo")) &&
                    en<QComboBox>(QStringLiteral("comboDepartamentoArticulo"))->currentData().toLongLong() == 3);
        QTRY_VERIFY(en<QComboBox>(QStringLiteral("comboCategoriaArticulo")));

        auto* guardar = en<QPushButton>(QStringLiteral("btnGuardarArticulo"));
        QVERIFY(guardar);
        QCOMPARE(guardar->text(), QStringLiteral("Guardar Producto"));
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_COMPARE(backend_->cuantas("POST", "/articulos"), 1);
        // Read only after the count has reached 1, because first() needs a non-empty list.
        const Json b = backend_->peticiones("POST", "/articulos").first().json();
        QCOMPARE(QString::fromStdString(b["nombreArticulo"].get<std::string>()), QStringLiteral("CABLE UTP"));
        QCOMPARE(b["stock"].get<double>(), 2.0);
        QCOMPARE(b["precioVenta"].get<double>(), 100.0);
        // The emptied name shows that the save has finished, and the pending coroutine shows that
        // saving did not close the page.
        QTRY_COMPARE(en<QLineEdit>(QStringLiteral("campoNombreArticulo"))->text(), QString());
        QVERIFY(!*vuelta.hecho);

        QTest::mouseClick(en<QPushButton>(QStringLiteral("btnVolverFormularioArticulo")), Qt::LeftButton);
        QTRY_VERIFY(*vuelta.hecho);
        // The fallback is an empty QVariant, which converts to false, so a missing result fails
        // here.
        QCOMPARE(vuelta.valor->value_or(QVariant()).toBool(), true);
    }

    // Quien no puede dar de alta ve el bloqueo y la ruta se cierra sola con false.
    void sinPermisoLaRutaSeBloqueaYSeCierra() {
        capacidades(QStringLiteral("VENDEDOR"));
        // Confirms the precondition: if this role could add articles, the rest of the test would
        // not exercise the block.
        QVERIFY(!buscar<CapacidadesService>().capacidades.value().puedeAgregarArticulo());
        montarNavegador();
        auto vuelta = correr(nav_->irAYEsperar(AgregarArticulosController::kRuta));
        QTRY_VERIFY(*vuelta.hecho);
        // The fallback is true on purpose: a route that closed without a result would otherwise
        // pass for an explicit false.
        QCOMPARE(vuelta.valor->value_or(QVariant(true)).toBool(), false);
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        // El diálogo tampoco abre.
        auto dialogo = correr(AgregarArticuloDialog::mostrar(std::nullopt, QStringLiteral("cable")));
        QTRY_VERIFY(*dialogo.hecho);
        QVERIFY(!dialogo.valor->value_or(std::nullopt).has_value());
        QVERIFY(!modalArticuloVisible());
    }

    // El diálogo del editor de ventas: abre con el texto buscado, guarda, se cierra solo y
    // da el artículo creado; su controlador se va con él.
    void elDialogoDevuelveElArticuloCreado() {
        montarNavegador();
        // Opens through the installed link, not the dialog class, so the wiring done in init is
        // tested as well.
        auto abierto = correr(EnlacesArticulos::actuales().mostrarAgregarArticuloDesdeTexto(QStringLiteral("cable")));
        PaginaModal* modal = nullptr;
        // The assignment sits inside the condition so that each retry searches again, and the
        // pointer is kept once the modal appears.
        QTRY_VERIFY((modal = modalArticuloVisible()));
        const QString tag = AgregarArticulosController::kEtiquetaDialogo;
        // The dialog registers its controller under a tag, while the route's controller is looked
        // up without one.
        auto* c = Registro::instancia().buscarSiExiste<AgregarArticulosController>(tag);
        QVERIFY(c);
        QVERIFY(c->modoDialogo);
        c->validacionSku().fijarEspera(10ms);
        auto* nombre = modal->findChild<QLineEdit*>(QStringLiteral("campoNombreArticulo"));
        QCOMPARE(nombre->text(), QStringLiteral("CABLE"));
        // The searched text fills both the name and the SKU, in capitals: "cable" gives "CABLE" in
        // each.
        QCOMPARE(c->skuCtrl.texto(), QStringLiteral("CABLE"));
        auto* guardar = modal->findChild<QPushButton*>(QStringLiteral("btnGuardarDialogoArticulo"));
        QCOMPARE(guardar->text(), QStringLiteral("Guardar producto"));
        QTRY_VERIFY(c->idDepartamento.value() == 3 && !c->validandoSku() && c->skuDisponible().has_value());
        c->precioVentaCtrl.ponerTexto(QStringLiteral("10"));
        c->precioCompraCtrl.ponerTexto(QStringLiteral("5"));
        // Gathers the controller's notices so that, if saving is refused and the wait below runs
        // out, the failure message says why.
        QStringList avisos;
        connect(c, &AgregarArticulosController::aviso, this,
                [&avisos](const QString& t, const QString& m) { avisos << t + QStringLiteral(": ") + m; });
        QTest::mouseClick(guardar, Qt::LeftButton);
        QTRY_VERIFY2(*abierto.hecho, qPrintable(avisos.join(QStringLiteral(" | "))));
        QTRY_VERIFY(*abierto.hecho);
        const auto articulo = abierto.valor->value_or(std::nullopt);
        QVERIFY(articulo.has_value());
        QCOMPARE(articulo->idArticulo, 50);
        QVERIFY(!modalArticuloVisible());
        QVERIFY(!Registro::instancia().registrado<AgregarArticulosController>(tag));
    }

    // En el alta que abre el editor de ventas, el SKU y el código de barras toman el código
    // escaneado entero (con "-" y con cualquier final) y nada más: el formulario no se guarda
    // ni el foco se va del campo.
    void skuYCodigoDeBarrasTomanElEscaneo_data() {
        // Two fields by two final keys give four rows. The key travels as an int and is cast back
        // to Qt::Key when it is used.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("final");
        for (const char* campo : {"campoSkuArticulo", "codigoBarras"}) {
            QTest::newRow((QByteArray(campo) + ", Enter").constData())
                << QString::fromLatin1(campo) << int(Qt::Key_Return);
            QTest::newRow((QByteArray(campo) + ", tabulador").constData())
                << QString::fromLatin1(campo) << int(Qt::Key_Tab);
        }
    }
    void skuYCodigoDeBarrasTomanElEscaneo() {
        QFETCH(QString, campo);
        QFETCH(int, final);
        auto reloj = instalarRelojFalso();
        const LectorInstalado lector;
        montarNavegador();
        // A widget gets keyboard focus only in an active window, so the hasFocus() checks below
        // depend on this.
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        auto abierto =
            correr(EnlacesArticulos::actuales().mostrarAgregarArticuloDesdeTexto(QStringLiteral("cable")));
        PaginaModal* modal = nullptr;
        QTRY_VERIFY((modal = modalArticuloVisible()));
        auto* c = Registro::instancia().buscarSiExiste<AgregarArticulosController>(
            AgregarArticulosController::kEtiquetaDialogo);
        QVERIFY(c);
        c->precioVentaCtrl.ponerTexto(QStringLiteral("10"));
        auto* linea = modal->findChild<QLineEdit*>(campo);
        QVERIFY(linea);
        linea->setFocus();
        QTRY_VERIFY(linea->hasFocus());
        // The SKU opens with the searched text in it; clearing the field lets the comparison
        // demand exactly the scanned code.
        linea->clear();
        // The keys go to the window, not to the field, so they take the same path as a real
        // reader's and end in whichever widget has the focus.
        escanearEnVentana(ventana_->windowHandle(), *reloj, QStringLiteral("NV-0005"), Qt::Key(final));
        QCOMPARE(linea->text(), QStringLiteral("NV-0005"));
        // The controller is checked as well as the widget, because the form saves from the
        // controller; the row decides which of its two fields must hold the code.
        QCOMPARE(campo == u"codigoBarras" ? c->codigoBarrasCtrl.texto() : c->skuCtrl.texto(),
                 QStringLiteral("NV-0005"));
        QVERIFY(linea->hasFocus());
        QVERIFY(modalArticuloVisible());
        // No request and an unfinished coroutine together show that the final key neither saved
        // nor closed the form.
        QCOMPARE(backend_->cuantas("POST", "/articulos"), 0);
        QVERIFY(!*abierto.hecho);
        // Closed here so that the coroutine ends while the reader and the fake clock are still in
        // place; the clock is removed afterwards.
        modal->cerrarCon({});
        QTRY_VERIFY(*abierto.hecho);
        Reloj::reemplazar(nullptr);
    }

    // Dos aperturas seguidas dejan un solo controlador, el segundo; cerrar la primera página
    // después no lo quita. Cerrar sin guardar no da nada.
    void dosAperturasDejanElSegundoControlador() {
        montarNavegador();
        const QString tag = AgregarArticulosController::kEtiquetaDialogo;
        auto primero = correr(AgregarArticuloDialog::mostrar(PrellenadoAltaEscaneo{QStringLiteral("750100"),
                                                                                   std::nullopt, std::nullopt},
                                                             QStringLiteral("no se usa")));
        QTRY_VERIFY(modalArticuloVisible());
        auto* c1 = Registro::instancia().buscarSiExiste<AgregarArticulosController>(tag);
        QVERIFY(c1);
        // Con el escaneo, el texto de búsqueda no se aplica.
        QCOMPARE(c1->codigoBarrasCtrl.texto(), QStringLiteral("750100"));
        QCOMPARE(c1->nombreCtrl.texto(), QString());
        // Kept now because, once the second form opens, the search could return either page.
        PaginaModal* paginaUno = modalArticuloVisible();
        // Becomes null when the controller is deleted, so the destruction can be observed without
        // touching c1, which dangles from then on.
        QPointer<AgregarArticulosController> uno(c1);

        // Three blanks count as no text: the second form must open with an empty name.
        auto segundo = correr(AgregarArticuloDialog::mostrar(std::nullopt, QStringLiteral("   ")));
        QTRY_VERIFY(!uno);
        auto* c2 = Registro::instancia().buscarSiExiste<AgregarArticulosController>(tag);
        QVERIFY(c2);
        QCOMPARE(c2->nombreCtrl.texto(), QString());

        paginaUno->intentarCerrar();
        QTRY_VERIFY(*primero.hecho);
        QVERIFY(!primero.valor->value_or(std::nullopt).has_value());
        // Both dialogs use the same tag, so closing the first page must remove a controller only
        // if it is its own; here c2 has to survive.
        QCOMPARE(Registro::instancia().buscarSiExiste<AgregarArticulosController>(tag), c2);

        auto* paginaDos = modalArticuloVisible();
        QVERIFY(paginaDos);
        QTest::mouseClick(paginaDos->findChild<QPushButton*>(QStringLiteral("btnCancelarDialogoArticulo")),
                          Qt::LeftButton);
        QTRY_VERIFY(*segundo.hecho);
        QVERIFY(!segundo.valor->value_or(std::nullopt).has_value());
        QVERIFY(!Registro::instancia().registrado<AgregarArticulosController>(tag));
    }

    // Cambiar de empresa con el formulario encima lo cierra: sus datos eran de la otra.
    void cambioDeEmpresaCierraElFormulario() {
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        // The role stays ADMINISTRADOR in the new company, so the form cannot be closing because
        // of a lost permission.
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        montarNavegador();
        // The hook reads nav_ through this test object, so it is cleared at the end, before
        // cleanup destroys the navigator.
        GanchosSesion::actuales().rutaActual = [this] { return nav_->nombreActual(); };
        auto vuelta = correr(nav_->irAYEsperar(AgregarArticulosController::kRuta));
        QTRY_VERIFY(en<QWidget>(QStringLiteral("agregarArticulosPantalla")));
        Empresa e;
        e.idEmpresa = 5;
        e.nombreEmpresa = QStringLiteral("Norte");
        esperar(ctx.cambiarEmpresa(e));
        QTRY_VERIFY(*vuelta.hecho);
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        GanchosSesion::limpiar();
    }

    // Abierto sobre una pantalla restaurada de pendientes, el diálogo no lee sus argumentos:
    // no restaura nada ni toma el artículo de abajo.
    void elDialogoNoLeeLosArgumentosDeLaRutaDeAbajo() {
        // Hay un borrador de alta guardado: con los argumentos de abajo se restauraría.
        ArticuloBorradorDatos borrador;
        borrador.nombre = QStringLiteral("BORRADOR GUARDADO");
        ArticuloBorradorStore().guardar(borrador);
        // Without a stored draft, the empty name checked below would prove nothing. nullopt asks
        // for the draft of a new article, not of an existing one.
        QVERIFY(ArticuloBorradorStore().cargar(std::nullopt));
        montarNavegador();
        auto abajo = AppPages::reemplazarAdjunto(QStringLiteral("/ingreso-mercancia"),
                                                 AppPages::Adjunto{[] { return new QLabel; }, {}});
        // Two traps for the dialog: the flag would bring back "BORRADOR GUARDADO", and the other
        // argument offers "de abajo" as a name.
        QVERIFY(nav_->irA(QStringLiteral("/ingreso-mercancia"),
                          QVariantMap{{QStringLiteral("restaurarPendiente"), true},
                                      {QStringLiteral("nombre"), QStringLiteral("de abajo")}}));
        auto abierto = correr(AgregarArticuloDialog::mostrar());
        QTRY_VERIFY(modalArticuloVisible());
        auto* c = Registro::instancia().buscarSiExiste<AgregarArticulosController>(
            AgregarArticulosController::kEtiquetaDialogo);
        QVERIFY(c);
        QVERIFY(!c->editando());
        QCOMPARE(c->nombreCtrl.texto(), QString());
        // Lets pending events run once, so a restore queued for after the opening would show up in
        // the second check.
        QTest::qWait(0);
        QCOMPARE(c->nombreCtrl.texto(), QString());
        modalArticuloVisible()->intentarCerrar();
        QTRY_VERIFY(*abierto.hecho);
        // cleanup only restores "/", so the test puts this route back itself.
        AppPages::reemplazarAdjunto(QStringLiteral("/ingreso-mercancia"), std::move(abajo));
    }
};

NUVRA_PRUEBA(PruebaPantallaArticulo)
#include "prueba_pantalla_articulo.moc"
