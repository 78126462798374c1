// Cambiar el tema después de recorrer pantallas que abren y cierran diálogos, menús y avisos:
// lo que esas pantallas dejan al cerrarse no puede tocarse a medio borrar cuando la hoja de
// estilo de la aplicación cambia.

#include "apoyo/avisos_prueba.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/impresion/aviso_cola_impresion.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/impresion/config_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "core/settings/modo_tema.h"
#include "core/theme/aplicador_tema.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_kit.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_pantalla.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_pantalla.h"
#include "modulos/etiquetas/etiquetas_tabla.h"
#include "modulos/home/caja_home_dialogos.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/resumen_ventas_hoy.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"
#include "modulos/ventas/impresion/formato_impresion_dialogo.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Three closed, fully paid cash sales, which the backend double returns for GET /ventas. The index
// feeds the folio and the minute, so i = 2 gives V-2 at 10:02. The leading 0 in the date pattern
// is fixed text, so the minute keeps two digits only while i stays below 10.
Json ventasRecorrido() {
    Json l = Json::array();
    for (int i = 1; i <= 3; ++i)
        l.push_back(Json{{"idVenta", i},
                         {"folio", QStringLiteral("V-%1").arg(i)},
                         {"tipoDocumento", "VENTA"},
                         {"estadoDocumento", "CERRADA"},
                         {"formaPago", "CONTADO"},
                         {"estadoCobro", "PAGADO"},
                         {"total", 100.0},
                         {"saldoPendiente", 0.0},
                         {"fechaDocumento", QStringLiteral("2026-03-01T10:0%1:00").arg(i)}});
    return l;
}

// The ids start at 1 on purpose: imprimirUnaEtiqueta() edits table row 0 and then expects the
// copies under article 1, so article 1 must exist and land in the first row.
Json articulosRecorrido() {
    Json l = Json::array();
    for (int i = 1; i <= 2; ++i)
        l.push_back(Json{{"idArticulo", i},
                         {"nombreArticulo", QStringLiteral("Artículo %1").arg(i).toStdString()},
                         {"sku", QStringLiteral("A-%1").arg(i).toStdString()},
                         {"stock", 3}});
    return l;
}

// Deja correr el ciclo y los borrados pendientes, como entre dos clics de quien usa el programa.
void asentar() {
    // Several rounds, because destroying one object can queue the deletion of another, and that
    // one is only picked up on the next pass.
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(20);
        // Processing events does not by itself dispatch every deleteLater(), so the deferred
        // deletions are flushed explicitly; the null receiver means those of any object in this
        // thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Walks four screens like a cashier and then switches the theme, so that anything half deleted by
// those screens would be touched by the style sheet change. The private helpers are the stages of
// the walk and depend on the window, navigator, printer and canned replies that init() prepares.
// They report through QVERIFY, which only leaves the helper itself, so the test slot has to ask
// after each stage whether it failed.
class PruebaTemaRecorrido : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the stacked widget that belongs to ventana_, so it has to go first: it is declared
    // after the window, and cleanup() resets it before the window.
    std::unique_ptr<Navegador> nav_;
    // Supplies the port that init() stores in the label settings and that the connection test
    // types in, so it has to stay alive for the whole walk.
    std::unique_ptr<ImpresoraLoopback> impresora_;

    // Gives null when no descendant has both that type and that object name, so callers check the
    // result before clicking.
    template <class T> T* w(QWidget* p, const char* nombre) { return p->findChild<T*>(QString::fromLatin1(nombre)); }

    // Impresoras → Etiquetas → "Probar conexión" contra una impresora de red de la máquina.
    void probarConexionEtiquetas() {
        const QVariantMap args{{QStringLiteral("seccion"), QStringLiteral("etiquetas")}};
        QVERIFY(nav_->irA(QStringLiteral("/modulo-impresoras-bluetooth"), args));
        auto* p = qobject_cast<ModuloImpresorasBluetoothPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        auto& c = buscar<ModuloImpresorasBluetoothController>();
        // Opening the screen may start a printer search; the section is only looked up once that
        // search has ended.
        QVERIFY(hastaQue([&c] { return !c.buscandoImpresoras.value(); }));
        QCoreApplication::processEvents();
        QWidget* seccion = p->seccionEtiquetas();
        QVERIFY(seccion);
        auto* probar = w<QPushButton>(seccion, "probarConexionRedEtiquetas");
        QVERIFY(probar);
        // Address and port are written straight into the controller's fields instead of being
        // typed; the click then tests whatever those fields hold.
        c.ipEtiquetasCtrl = QStringLiteral("127.0.0.1");
        c.puertoEtiquetasCtrl = QString::number(impresora_->puerto());
        QTest::mouseClick(probar, Qt::LeftButton);
        QVERIFY(hastaQue([] { return mensajeDelAviso().startsWith(QStringLiteral(u"Conexión correcta")); }));
        // The button must be enabled again before the next click, because a disabled button
        // ignores the mouse and the second attempt would never start.
        QVERIFY(hastaQue([probar] { return probar->isEnabled(); }));
        // Y contra una impresora apagada: el aviso de que no responde.
        const int rechazado = ImpresoraLoopback::puertoRechazado();
        c.puertoEtiquetasCtrl = QString::number(rechazado);
        // Has to be registered before the click that triggers the message. Qt Test also fails the
        // test if the message never arrives, so this doubles as a check that the failed attempt is
        // logged. Only the prefix is matched, leaving the rest of the text free.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[etiquetas red\\] ")));
        QTest::mouseClick(probar, Qt::LeftButton);
        QVERIFY(hastaQue([] { return mensajeDelAviso().startsWith(QStringLiteral("No responde")); }));
        QVERIFY(hastaQue([probar] { return probar->isEnabled(); }));
        // The live port goes back in before saving. The label stage that follows waits for bytes
        // at impresora_, and would get none if the refused port were the one stored.
        c.puertoEtiquetasCtrl = QString::number(impresora_->puerto());
        QVERIFY(c.guardarRedEtiquetas());
        asentar();
    }

    // La pantalla de etiquetas: una etiqueta del artículo elegido.
    void imprimirUnaEtiqueta() {
        QVERIFY(nav_->irA(QStringLiteral("/etiquetas")));
        auto* p = qobject_cast<EtiquetasPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        // The table needs a loaded catalogue before row 0 can be edited.
        QVERIFY(hastaQue([&c] { return !c.catalogo.value().isEmpty(); }));
        QCoreApplication::processEvents();
        // Como en el mostrador: las copias en la celda de la fila y "Imprimir actual".
        ventana_->activateWindow();
        p->tabla()->editarCopias(0);
        // The focused widget is asked for again on each use, not remembered, because the editor
        // appears only after the cell enters edit mode. The cast gives null while the focus is
        // elsewhere or nowhere, hence the double check below.
        const auto editor = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
        QVERIFY(hastaQue([&] { return editor() && editor()->objectName() == QLatin1String("editorCopias"); }));
        QTest::keyClicks(editor(), QStringLiteral("1"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // Return commits the cell. Printing before the value reaches the controller would run
        // without the one copy being asked for.
        QVERIFY(hastaQue([&c] { return c.copiasDe(1) == 1; }));
        // El aviso de la cola se abre y se cierra solo; la hoja de estilo lo olvida al oír su
        // destroyed(), y quien lo escucha aquí debe oírlo igual.
        QPointer<QWidget> aviso;
        bool avisoVisto = false;
        bool avisoOidoAlBorrarse = false;
        auto& cola = buscar<ColaImpresionService>();
        // Connected before printing starts, because the notice closes by itself and could come and
        // go before a later check. Each queue change looks for an open notice, and only the first
        // one seen is tracked.
        const auto vigia = connect(&cola, &ColaImpresionService::trabajosCambiaron, this, [&] {
            if (avisoVisto || !avisoColaImpresionAbierto()) return;
            avisoVisto = true;
            aviso = avisoColaImpresionAbierto();
            connect(aviso, &QObject::destroyed, this, [&avisoOidoAlBorrarse] { avisoOidoAlBorrarse = true; });
        });
        // The handler writes to local variables while its context object, this, outlives the
        // function. A failed QVERIFY returns early, so the disconnection hangs on scope exit and
        // not on reaching the last line.
        const auto soltar = qScopeGuard([vigia] { disconnect(vigia); });
        lanzar(c.imprimirFila(1));
        // The result is kept so that, on a timeout, the failure shows the text of the banner on
        // screen, which usually says more than a bare false.
        const bool llego = hastaQue([this] { return !impresora_->recibido().isEmpty(); }, 15000);
        QVERIFY2(llego, qPrintable(mensajeDelAviso()));
        QVERIFY(hastaQue([&c] { return !c.generando.value() && !c.trabajo.value(); }, 15000));
        asentar();
        QVERIFY(avisoVisto);
        // Three separate facts are checked: no notice is open, the widget has really been deleted,
        // and its destroyed() signal reached this listener. The pointer going null does not prove
        // the last one, since Qt clears it apart from emitting the signal.
        QVERIFY(QTest::qWaitFor([] { return avisoColaImpresionAbierto() == nullptr; }));
        QVERIFY(QTest::qWaitFor([&aviso] { return !aviso; }));
        QVERIFY(avisoOidoAlBorrarse);
    }

    // El ⋮ de una tarjeta del historial, abierto con el ratón; elige la acción `clave`.
    void elegirDelMenuHistorial(const char* clave) {
        auto* lista = ventana_->findChild<QListView*>(QStringLiteral("listaHistorial"));
        QVERIFY(lista);
        auto* contenido = ventana_->findChild<HistorialVentasContenido*>();
        QVERIFY(contenido);
        const QRect fila = lista->visualRect(contenido->modelo().index(0));
        // The ⋮ is not a child widget that could be found by name; its place is computed from the
        // row with the delegate's own geometry functions. visualRect() answers in viewport
        // coordinates, so the click goes to the viewport and not to the list.
        const QRect boton = DelegadoTarjetaHistorial::rectBotonMenu(DelegadoTarjetaHistorial::rectTarjeta(fila));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, boton.center());
        // A guarded pointer, because the wait at the end relies on it turning null when the menu
        // is deleted.
        QPointer<QMenu> menu = contenido->delegado().ultimoMenu();
        QVERIFY(menu);
        QVERIFY(hastaQue([menu] { return menu && menu->isVisible(); }));
        QAction* accion = nullptr;
        // Entries are matched by the key in their data, not by their visible text, so rewording a
        // label does not break the walk. An unknown key leaves the action null and fails just
        // below.
        for (QAction* a : menu->actions())
            if (a->data().toString() == QLatin1String(clave)) accion = a;
        QVERIFY(accion);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(accion).center());
        // Waits for deletion, not just hiding, so the next call cannot pick up this same menu as
        // the latest one.
        QVERIFY(hastaQue([menu] { return !menu; }));
    }

    // Historial de ventas → ⋮ → "Generar ticket", y ⋮ → "Imprimir venta…" → Esc.
    void ticketYCancelarImpresion() {
        QVERIFY(nav_->irA(QStringLiteral("/historial-ventas")));
        auto& c = buscar<HistorialVentasController>();
        QVERIFY(hastaQue([&c] { return !c.cargando.value() && !c.historial.value().isEmpty(); }));
        QCoreApplication::processEvents();
        elegirDelMenuHistorial("imprimir_ticket");
        QVERIFY(hastaQue([] { return mensajeDelAviso().contains(QStringLiteral("Bluetooth")); }));
        asentar();
        elegirDelMenuHistorial("imprimir_venta");
        FormatoImpresionDialogo* formato = nullptr;
        // The lambda stores what it finds while it polls, so when the wait succeeds the pointer
        // already refers to the visible dialog. The summary and money dialogs below are awaited
        // the same way.
        QVERIFY(hastaQue([&] { return (formato = primeroVisible<FormatoImpresionDialogo>()) != nullptr; }));
        QTest::keyClick(formato, Qt::Key_Escape);
        QVERIFY(hastaQue([] { return primeroVisible<FormatoImpresionDialogo>() == nullptr; }));
        asentar();
    }

    // Inicio → "Ventas del último corte" → "Entregar dinero" → Cancelar, y cerrar el resumen.
    void entregarDineroYCancelar() {
        // This controller is a local handed to the summary, so on the passing path the function
        // only returns after the summary page has been deleted.
        HomeController home;
        home.capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        lanzar(mostrarResumenVentasHoy(ventana_.get(), home));
        QWidget* resumen = nullptr;
        QVERIFY(hastaQue([&] { return (resumen = primeroVisible<ResumenVentasHoyCuerpo>()) != nullptr; }));
        // Taken while the summary is the topmost dialog; once the money dialog opens, the top
        // could be a different one. The same pointer later finds the close button and confirms the
        // deletion.
        QPointer<DialogoKit> pagina = DialogoKit::tope();
        QVERIFY(pagina);
        auto* entregar = pagina->findChild<QPushButton*>(QStringLiteral("accionEntregarDineroBoton"));
        QVERIFY(entregar);
        QVERIFY(hastaQue([entregar] { return entregar->isVisible(); }));
        QTest::mouseClick(entregar, Qt::LeftButton);
        EntregarDineroDialogo* d = nullptr;
        QVERIFY(hastaQue([&] { return (d = primeroVisible<EntregarDineroDialogo>()) != nullptr; }));
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cancelarEntrega")), Qt::LeftButton);
        QVERIFY(hastaQue([] { return primeroVisible<EntregarDineroDialogo>() == nullptr; }));
        auto* cerrar = pagina->findChild<QAbstractButton*>(QStringLiteral("cerrar"));
        QVERIFY(cerrar);
        QTest::mouseClick(cerrar, Qt::LeftButton);
        QVERIFY(hastaQue([pagina] { return !pagina; }));
        asentar();
    }

private Q_SLOTS:
    // Runs before every data row. The printer has to exist before the label settings are saved,
    // because they copy its port, and the replies are set before the navigator can open a screen
    // that asks for them.
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        servicio<ApiArticuloService>();
        servicio<ApiVentasService>();
        impresora_ = std::make_unique<ImpresoraLoopback>();
        buscar<AppSettingsService>().guardarConfigEtiquetas(ConfigImpresoraEtiquetas{}.copyWith([this](auto& x) {
            x.tipo = QStringLiteral("RED");
            x.ip = QStringLiteral("127.0.0.1");
            x.puerto = impresora_->puerto();
        }));
        backend_->responder("GET", "/articulos", 200, articulosRecorrido());
        backend_->responder("GET", "/ventas", 200, ventasRecorrido());
        backend_->responder("GET", "/ventas/entrega-caja/hoy", 200,
                            Json{{"ventas", 100.0}, {"abonos", 20.0}, {"cobrado", 120.0}, {"pendiente", 120.0}});
        // This catalogue outlives a single test, so without forgetting it the second data row
        // could start from the articles loaded by the first.
        EtiquetasController::olvidarCatalogoEnMemoria();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1280, 720);
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        ventana_->show();
        // Simulated clicks and the isVisible() checks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    // Also runs after a failed walk, so it cannot assume how far things got. The screens go first,
    // then the print queue is drained, and the backend and the printer go last because pending
    // jobs may still be using them.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        // The queue may not exist if the walk stopped early; looking it up this way does not
        // demand that it does.
        if (auto* cola = buscarSiExiste<ColaImpresionService>()) {
            cola->cancelarTodo();
            QVERIFY(hastaQue([cola] { return cola->pendientes() == 0; }));
            cola->limpiarTerminados();
        }
        desmontarBackend();
        impresora_.reset();
    }

    // El recorrido de la caja y luego el tema, de claro a oscuro y de vuelta, varias veces:
    // el programa sigue en pie y las pantallas que quedan toman la hoja nueva.
    void elTemaCambiaTrasElRecorrido_data() {
        QTest::addColumn<int>("desde");
        // The mode travels as an int in the data table and is cast back to ModoTema in the test.
        QTest::newRow("de claro a oscuro") << int(ModoTema::light);
        QTest::newRow("de oscuro a claro") << int(ModoTema::dark);
    }
    void elTemaCambiaTrasElRecorrido() {
        QFETCH(int, desde);
        AplicadorTema aplicador;
        const auto inicial = static_cast<ModoTema>(desde);
        const auto otro = inicial == ModoTema::light ? ModoTema::dark : ModoTema::light;
        aplicador.aplicar(inicial);
        asentar();

        probarConexionEtiquetas();
        // Without this check a failed stage would let the following ones run from the wrong screen
        // and bury the first error under others.
        if (QTest::currentTestFailed()) return;
        imprimirUnaEtiqueta();
        if (QTest::currentTestFailed()) return;
        ticketYCancelarImpresion();
        if (QTest::currentTestFailed()) return;
        entregarDineroYCancelar();
        if (QTest::currentTestFailed()) return;

        // Each step differs from the mode before it, so all three are real changes. Starting from
        // light the sequence is dark, light, dark, and it ends on the opposite of the initial
        // mode, as the check after the loop expects. Settling between steps lets pending deletions
        // run under each sheet.
        for (const ModoTema modo : {otro, inicial, otro}) {
            aplicador.aplicar(modo);
            QCOMPARE(aplicador.oscuro(), modo == ModoTema::dark);
            asentar();
        }
        QCOMPARE(AppTheme::actual().oscuro, otro == ModoTema::dark);
        QVERIFY(ventana_->isVisible());
        // Compares the window's own colour with the theme's, which shows that the change reached a
        // window created before it and not only the theme object.
        QCOMPARE(ventana_->palette().color(QPalette::Window), AppTheme::actual().paleta().color(QPalette::Window));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its generated meta-object code has to be included
// after it; Qt Test finds the slots through that code.
NUVRA_PRUEBA(PruebaTemaRecorrido)
#include "prueba_tema_recorrido.moc"
