/*
 * Tests the venta editor screen through real widgets: which buttons and notes show in each
 * situation, how the totals read, what stays in view at several window sizes, and how mouse,
 * keyboard and focus behave. Most cases prepare the shared controller first, then build the screen
 * on it and look up its children by object name. Some build the cart table alone or call static
 * text functions. Layout and redraws may need turns of the event loop, so checks that depend on
 * them retry, while immediate effects are compared directly.
 */
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_prueba.h"
#include "core/ui/zebra_tabla.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"
#include "modulos/ventas/crear_venta/venta_carrito_tabla.h"
#include "modulos/ventas/crear_venta/venta_carrito_tarjetas.h"
#include "montaje_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// A coroutine that finishes at once with the given answer. It stands in for a dialog in the cobro
// steps, so that no test has to click through one.
QCoro::Task<bool> respuestaPantalla(bool v) {
    co_return v;
}

// The prices 10, 20 and 30 with cantidad 1 add up to a subtotal of 60, which the discount test
// relies on.
QList<VentaLinea> tresLineas() {
    return {lineaEditor(1, QStringLiteral("UNO"), 10, 1), lineaEditor(2, QStringLiteral("DOS"), 20, 1),
            lineaEditor(3, QStringLiteral("TRES"), 30, 1)};
}

// El rectángulo de `w` se ve entero: dentro de la ventana y de la vista de cada desplazamiento
// que lo contiene (lo que pide bajar la página no cuenta como visible).
bool aLaVista(QWidget* w, QWidget* ventana) {
    if (!w || !w->isVisible()) return false;
    // The rectangle is measured in window coordinates and must fit whole: a widget that sticks out
    // by one pixel counts as not visible.
    const QRect enVentana(w->mapTo(ventana, QPoint(0, 0)), w->size());
    if (!ventana->rect().contains(enVentana)) return false;
    // The window check alone is not enough, because a widget scrolled out of its area can still
    // have coordinates inside the window. The walk goes up from the parent and tests the viewport
    // of every scroll area on the way. For example, a field 30 pixels high at y = -10 in a
    // viewport fails although 20 pixels of it show.
    for (QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget()) {
        auto* desliza = qobject_cast<QAbstractScrollArea*>(p);
        if (!desliza) continue;
        QWidget* vista = desliza->viewport();
        if (!vista->rect().contains(QRect(w->mapTo(vista, QPoint(0, 0)), w->size()))) return false;
    }
    return true;
}

// Builds n lines with ids 1 to n and prices 10, 20, 30 and so on, each with cantidad 1. With n = 0
// the list is empty.
QList<VentaLinea> lineasDePrueba(int n) {
    QList<VentaLinea> ls;
    for (int i = 1; i <= n; ++i)
        ls << lineaEditor(i, QStringLiteral("ARTICULO %1").arg(i), 10 * i, 1);
    return ls;
}

} // namespace

class PruebaCrearVentaPantalla : public QObject, protected MontajeEditor {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Borrowed from crearEditor, not owned here. It is valid between init and cleanup.
    CrearVentaController* c_ = nullptr;

    // The window takes ownership of the screen through setCentralWidget, so callers must not
    // delete the returned pointer. Set up the controller before calling this when the test is
    // about the state in which the screen opens.
    CrearVentaPantalla* abrirPantalla() {
        auto* p = new CrearVentaPantalla(true);
        ventana_->setCentralWidget(p);
        p->show();
        return p;
    }
    // Returns null when no descendant has that name and type, so a test that dereferences the
    // result directly depends on the widget existing, even if hidden.
    template <class T> static T* hijo(QWidget* w, const char* nombre) {
        return w->findChild<T*>(QString::fromLatin1(nombre));
    }
    // Uses isVisibleTo, which asks whether the child would show if w were shown, so the result
    // does not depend on the window being on screen. A missing child and a hidden one both give
    // false.
    static bool visible(QWidget* w, const char* nombre) {
        auto* h = hijo<QWidget>(w, nombre);
        return h && h->isVisibleTo(w);
    }

private Q_SLOTS:
    // The services are registered before crearEditor, and the controller exists before any screen
    // is built.
    void init() {
        montarBase();
        ventana_ = abrirVentanaPrueba(1000, 800);
        registrarServiciosEditor();
        c_ = &crearEditor();
    }
    // Destroying the window also destroys the screen inside it, which uses the controller. That
    // has to happen before the pointer is cleared and the backend is taken down.
    void cleanup() {
        ventana_.reset();
        c_ = nullptr;
        desmontarBackend();
    }

    // No controller is registered under this tag, so ctrlSafe gives null and the screen must build
    // without its main column instead of failing.
    void sinControladorDibujaUnaCajaVacia() {
        CrearVentaPantalla p(true, QStringLiteral("crm_hoja_99"));
        QVERIFY(!p.ctrlSafe());
        QVERIFY(!hijo<QWidget>(&p, "columnaCrearVenta"));
    }

    void f2CobraYEscLimpiaLaBusqueda() {
        int cobros = 0;
        // The replaced step counts how often the question is asked and answers no, so the cobro
        // ends there and the test needs no server replies for a sale.
        c_->pasosCobro.confirmarTipoPago = [&](bool) {
            ++cobros;
            return respuestaPantalla(false);
        };
        c_->lineasService().asignarLineas(tresLineas());
        auto* p = abrirPantalla();
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        auto* buscador = hijo<QWidget>(p, "busquedaArticuloVenta");
        QWidget* foco = buscador ? buscador : hijo<QWidget>(p, "descuentoVenta");
        QVERIFY(foco);
        foco->setFocus();
        QTRY_VERIFY(foco->hasFocus());
        // The key goes to the window and not to a particular widget, so it follows the same route
        // as a real key press. That is why the window must be active and a field must hold the
        // focus beforehand.
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_F2);
        QTRY_COMPARE(cobros, 1);
        c_->busquedaController().ponerTexto(QStringLiteral("foco"));
        QTest::keyClick(ventana_->windowHandle(), Qt::Key_Escape);
        QCOMPARE(c_->busquedaController().texto(), QString());
    }

    void botonesPorSituacion_data() {
        QTest::addColumn<bool>("hoja");
        QTest::addColumn<QString>("tipoHoja");
        QTest::addColumn<bool>("cerrada");
        QTest::addColumn<QString>("primero");
        QTest::addColumn<bool>("cobrarYFacturar");
        QTest::addColumn<bool>("cobrar");
        QTest::addColumn<QString>("nota");
        // The columns after cerrada are the expected results: the text of the first button,
        // whether cobrarYFacturar and cobrar show, and the note. Without a hoja both cobro buttons
        // are offered and there is no note.
        QTest::newRow("sin hoja") << false << "" << false << "Generar Cotizacion" << true << true << "";
        QTest::newRow("hoja que queda en cotización")
            << true << "visita" << false << "Guardar Cotizacion" << false << false
            << QStringLiteral(u"La X o Guardar dejan cotización. Esta hoja no se convierte a venta al cerrarla.");
        QTest::newRow("otra hoja abierta")
            << true << "CAMARAS" << false << "Guardar Cotizacion" << false << false
            << QStringLiteral(u"La X o Guardar dejan cotización vinculada. Al cerrar la hoja se cobrará como venta "
                              u"(forma de pago).");
        // Closing the hoja brings back cobrar but not cobrarYFacturar, which in these rows appears
        // only without a hoja.
        QTest::newRow("otra hoja cerrada")
            << true << "CAMARAS" << true << "Guardar Cotizacion" << false << true
            << QStringLiteral(u"Hoja ya cerrada: puedes Guardar cotización o Generar Venta y quedará vinculada.");
    }
    void botonesPorSituacion() {
        QFETCH(bool, hoja);
        QFETCH(QString, tipoHoja);
        QFETCH(bool, cerrada);
        QFETCH(QString, primero);
        QFETCH(bool, cobrarYFacturar);
        QFETCH(bool, cobrar);
        QFETCH(QString, nota);
        // The id is what says that there is a hoja. In the first row it stays unset, and the type
        // and closed flag alone do not make one.
        if (hoja) c_->idServicioHojaTrabajo = 5;
        c_->tipoHojaTrabajo = tipoHoja;
        c_->hojaCerrada = cerrada;
        auto* p = abrirPantalla();
        QCOMPARE(hijo<AppButtonPrimary>(p, "generarCotizacion")->etiqueta(), primero);
        QVERIFY(visible(p, "cotizacionYPdf"));
        QVERIFY(visible(p, "previoFactura"));
        QCOMPARE(visible(p, "cobrarYFacturar"), cobrarYFacturar);
        QCOMPARE(visible(p, "cobrar"), cobrar);
        QVERIFY(visible(p, "generarTxtProveedor"));
        QVERIFY(!visible(p, "guardarEdicionCredito"));
        // The note's label exists in every situation; with nothing to say it is hidden and its
        // text is empty.
        QCOMPARE(visible(p, "notaHojaTrabajo"), !nota.isEmpty());
        QCOMPARE(hijo<QLabel>(p, "notaHojaTrabajo")->text(), nota);

        // A crédito el botón principal cambia de nombre; ocupado, todos esperan.
        c_->formaPago = FormaPagoVenta::credito;
        // The busy state is checked on buttons that may be hidden in some rows. It works because
        // they are always created and merely hidden.
        c_->cargando = true;
        QTRY_VERIFY(hijo<AppButtonPrimary>(p, "cobrar")->ocupado());
        QCOMPARE(hijo<AppButtonPrimary>(p, "cobrar")->etiqueta(), QStringLiteral("Generar Venta"));
        QVERIFY(hijo<AppButtonPrimary>(p, "generarCotizacion")->ocupado());
        // The TXT button is the exception: it stays enabled while the others are busy.
        QVERIFY(hijo<QWidget>(p, "generarTxtProveedor")->isEnabled());
    }

    void edicionDeCreditoSoloOfreceGuardarla() {
        // This mode replaces the usual set of buttons: saving the edit is offered, while
        // cotización and cobro disappear. The TXT button remains.
        c_->modoEdicionCredito = true;
        auto* p = abrirPantalla();
        QVERIFY(visible(p, "guardarEdicionCredito"));
        QVERIFY(visible(p, "generarTxtProveedor"));
        QVERIFY(!visible(p, "generarCotizacion"));
        QVERIFY(!visible(p, "cobrar"));
        QCOMPARE(hijo<QLabel>(p, "textoEdicionCredito")->text(),
                 QStringLiteral(u"Editando nota a crédito — se cierra al liquidar"));
    }

    void tituloDelIva_data() {
        QTest::addColumn<bool>("aplica");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QString>("titulo");
        // 16.03 is shown as a plain 16, while 8 is written with two decimals. With the IVA turned
        // off the title says 16% even though the stored rate is 8.
        QTest::newRow("16.03 se ve como 16") << true << 16.03 << "Aplicar IVA (16%)";
        QTest::newRow("8") << true << 8.0 << "Aplicar IVA (8.00%)";
        QTest::newRow("apagado") << false << 8.0 << "Aplicar IVA (16%)";
    }
    void tituloDelIva() {
        QFETCH(bool, aplica);
        QFETCH(double, tasa);
        QFETCH(QString, titulo);
        QCOMPARE(CrearVentaPantalla::tituloAplicarIva(aplica, tasa), titulo);
    }

    void ivaDeOchoEnLosTotales() {
        // The figures agree with each other: 8% of 100 is 8 and the total is 108. The folio
        // carries spaces on purpose, and the title further down must show "C-50" without them.
        backend_->responder(
            "GET", "/ventas/50/ticket", 200,
            Json{{"idVenta", 50},
                 {"folio", " C-50 "},
                 {"tipoDocumento", "COTIZACION"},
                 {"formaPago", "CONTADO"},
                 {"totales", {{"subtotal", 100}, {"descuentoMonto", 0}, {"ivaMonto", 8}, {"ivaPorcentaje", 8}, {"total", 108}}},
                 {"items", Json::array({Json{{"idArticulo", 10}, {"nombreArticulo", "FOCO"}, {"precioUnitario", 100},
                                             {"cantidad", 1}}})},
                 {"notas", ""}});
        esperar(c_->cargarDesdeTicket(50));
        auto* p = abrirPantalla();
        // In the totals the rate is written "8%", not "8.00%" as in the title of the switch.
        QTRY_COMPARE(hijo<QLabel>(p, "tituloIvaVenta")->text(), QStringLiteral("IVA (8%)"));
        QCOMPARE(CrearVentaPantalla::tituloDocumento(*c_), QStringLiteral("C-50"));
        // Una cotización no muestra la forma de pago.
        QVERIFY(!visible(p, "formaPagoVenta"));
    }

    void carritoVacioEnAmbasVistas() {
        auto* p = abrirPantalla();
        // The first pass checks the cards, which is the view the editor starts with, and the
        // second checks the table. Each pass ends by switching views, so the cart finishes as it
        // began.
        for (int i = 0; i < 2; ++i) {
            QTRY_VERIFY(visible(p, "carritoVacio"));
            QCOMPARE(hijo<QLabel>(p, "carritoVacio")->text(), QStringLiteral(u"Aún no agregas artículos"));
            c_->alternarVistaCarritoTabla();
        }
    }

    // Tras cobrar (o limpiar) el documento nuevo empieza arriba, en el buscador, aunque el
    // cobro se hizo desde el pie; si el editor no se veía, al volver a mostrarse.
    void documentoNuevoVuelveArribaAlBuscador_data() {
        QTest::addColumn<bool>("oculto");
        QTest::newRow("a la vista") << false;
        QTest::newRow("en el historial") << true;
    }
    void documentoNuevoVuelveArribaAlBuscador() {
        QFETCH(bool, oculto);
        // The window is made small so that the page has to scroll. Without a scroll range the test
        // could not tell going back to the top from never having left it.
        ventana_->resize(420, 520);
        auto* p = abrirPantalla();
        auto* desliza = hijo<QScrollArea>(p, "desplazamientoCrearVenta");
        QVERIFY(desliza);
        QTRY_VERIFY(desliza->verticalScrollBar()->maximum() > 0);
        desliza->verticalScrollBar()->setValue(desliza->verticalScrollBar()->maximum());
        auto* descuento = hijo<QLineEdit>(p, "descuentoVenta");
        QVERIFY(descuento);
        // The focus is put on a field at the foot, so that finding it later in the search box
        // proves that it moved.
        descuento->setFocus();
        QTRY_VERIFY(descuento->hasFocus());
        // Hidden before the new document starts: the screen must remember that it has to go back
        // to the top and do it when it is shown again.
        if (oculto) p->hide();
        esperar(c_->iniciarDocumentoNuevo());
        if (oculto) {
            // While hidden the page has not moved yet; this shows that the return to the top is
            // what happens on show.
            QVERIFY(desliza->verticalScrollBar()->value() > 0);
            p->show();
        }
        QTRY_COMPARE(desliza->verticalScrollBar()->value(), 0);
        QTRY_VERIFY(hijo<QLineEdit>(p, "busquedaArticuloVenta")->hasFocus());
    }

    void tablaEligeSuFormaPorElAncho() {
        // The table is built alone, with its lines and an empty set of actions, since only its
        // width matters here. The change of form lies exactly between 767 and 768 pixels.
        VentaCarritoTabla t(tresLineas(), {});
        t.show();
        t.resize(767, 300);
        QTRY_VERIFY(t.movil());
        t.resize(768, 300);
        QTRY_VERIFY(!t.movil());
        const auto& colores = AppTheme::actual().colores;
        // Rows alternate by index: even ones take surfaceContainerLow and odd ones surface.
        QCOMPARE(colorZebraTabla(colores, 0), colores.surfaceContainerLow);
        QCOMPARE(colorZebraTabla(colores, 1), colores.surface);
    }

    void gestosDeLaTabla() {
        // The table reports gestures through callbacks with row indexes. These lists record the
        // calls, so the checks see both which rows were reported and that nothing was reported
        // twice.
        QList<QPair<int, int>> movidas;
        QList<int> quitadas, personales, textos;
        AccionesCarritoTabla a;
        a.onReordenar = [&](int o, int d) { movidas << qMakePair(o, d); };
        a.onEliminar = [&](int i) { quitadas << i; };
        a.onToggleDineroPersonal = [&](int i) { personales << i; };
        a.onEditarTexto = [&](int i) { textos << i; };
        auto tabla = std::make_unique<VentaCarritoTabla>(tresLineas(), a);
        auto* t = tabla.get();
        t->show();
        t->resize(900, 400);
        QTRY_VERIFY(!t->movil());
        auto* lista = t->lista();
        auto* vp = lista->viewport();
        // Positions are worked out from the list and from the table's own celdas each time they
        // are needed, so the gestures land on the right cell without fixed coordinates.
        const auto fila = [&](int i) { return lista->visualRect(lista->model()->index(i, 0)); };
        const auto celdas = [&](int i) { return VentaCarritoTabla::celdas(fila(i), false); };

        // El asa de la primera fila, soltada bajo la última: destino 3 (antes de quitarla).
        QTest::mousePress(vp, Qt::LeftButton, {}, celdas(0).asa.center());
        // One pixel above the bottom edge keeps the pointer inside the last row, in its lower
        // half. The reported pair {0, 3} is an insertion position counted with the dragged row
        // still in place: UNO, DOS, TRES would become DOS, TRES, UNO.
        QTest::mouseMove(vp, QPoint(celdas(0).asa.center().x(), fila(2).bottom() - 1));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(celdas(0).asa.center().x(), fila(2).bottom() - 1));
        QCOMPARE(movidas, (QList<QPair<int, int>>{{0, 3}}));

        // Deslizar la segunda hacia el inicio la quita.
        const QPoint inicio = celdas(1).subtotal.center();
        QTest::mousePress(vp, Qt::LeftButton, {}, inicio);
        // The drag goes in two steps, 200 and then 500 pixels, like a hand that keeps moving. It
        // starts at the subtotal cell so that there is room to the left for the whole distance.
        QTest::mouseMove(vp, inicio - QPoint(200, 0));
        QTest::mouseMove(vp, inicio - QPoint(500, 0));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, inicio - QPoint(500, 0));
        QCOMPARE(quitadas, QList<int>{1});

        // Un toque corto en el nombre edita el texto; uno largo marca el dinero personal.
        const QPoint nombre = celdas(0).nombre.center();
        QTest::mouseClick(vp, Qt::LeftButton, {}, nombre);
        QCOMPARE(textos, QList<int>{0});
        QTest::mousePress(vp, Qt::LeftButton, {}, nombre);
        // Waits a little longer than the long press limit, so the gesture is recognised before the
        // button is released.
        QTest::qWait(ListaGestosCarrito::msPulsacionLarga + 100);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, nombre);
        QCOMPARE(personales, QList<int>{0});
        // The release after a long press must not count as a short tap too: textos still holds
        // just the first click.
        QCOMPARE(textos, QList<int>{0});
    }

    // Con un renglón o con cincuenta, y en la ventana más chica, el total, el descuento y el
    // botón que cobra se ven sin bajar la página.
    void totalALaVistaEnCadaTamano_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<int>("renglones");
        for (const QSize t : {QSize(900, 600), QSize(1280, 680), QSize(1280, 720)})
            for (const int n : {1, 50})
                QTest::addRow("%dx%d, %d renglones", t.width(), t.height(), n) << t << n;
    }
    void totalALaVistaEnCadaTamano() {
        QFETCH(QSize, tamano);
        QFETCH(int, renglones);
        c_->lineasService().asignarLineas(lineasDePrueba(renglones));
        ventana_->resize(tamano);
        // Built with false, that is, without the shell, so the editor has the whole window to
        // itself.
        auto* p = new CrearVentaPantalla(false);
        ventana_->setCentralWidget(p);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        QCoreApplication::processEvents();
        for (const char* nombre : {"totalVenta", "descuentoVenta", "cobrar", "subtotalVenta"}) {
            QWidget* w = hijo<QWidget>(p, nombre);
            QVERIFY2(w, nombre);
            // Retries because the layout may need more turns of the event loop to reach its final
            // sizes after the window is exposed.
            QTRY_VERIFY2(aLaVista(w, ventana_.get()), nombre);
        }
        // Con cincuenta renglones lo que baja es el carrito, no el total.
        if (renglones == 50) {
            auto* desliza = hijo<QScrollArea>(p, "desplazamientoCrearVenta");
            // The page must really have something to scroll, or the next check would prove
            // nothing. Halfway down, the total has to remain in view, so it cannot move along with
            // the lines.
            QVERIFY(desliza->verticalScrollBar()->maximum() > 0);
            desliza->verticalScrollBar()->setValue(desliza->verticalScrollBar()->maximum() / 2);
            QVERIFY(aLaVista(hijo<QWidget>(p, "totalVenta"), ventana_.get()));
        }
    }

    // En la caja se ve siempre el buscador y, al menos, los últimos cinco renglones, sin bajar
    // la página; tras un escaneo el renglón que llegó (o que sumó) queda a la vista. Dentro del
    // shell la ventana pierde además sus dos barras.
    void carritoALaVistaEnCadaTamano_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<int>("renglones");
        QTest::addColumn<bool>("tabla");
        QTest::addColumn<bool>("enShell");
        for (const QSize t : {QSize(900, 600), QSize(1280, 680), QSize(1280, 720)})
            for (const int n : {1, 30})
                for (const bool shell : {false, true}) {
                    // Each size gives five cases: 1 and 30 lines, with and without the shell, plus
                    // the table with 30 lines outside the shell. With three sizes that makes 15.
                    QTest::addRow("%dx%d, %d renglones%s", t.width(), t.height(), n, shell ? ", en el shell" : "")
                        << t << n << false << shell;
                    if (n == 30 && !shell)
                        QTest::addRow("%dx%d, %d renglones, tabla", t.width(), t.height(), n) << t << n << true << false;
                }
    }
    void carritoALaVistaEnCadaTamano() {
        QFETCH(QSize, tamano);
        QFETCH(int, renglones);
        QFETCH(bool, tabla);
        QFETCH(bool, enShell);
        c_->lineasService().asignarLineas(lineasDePrueba(renglones));
        // The editor starts with cards, so one switch before building the screen makes it open
        // with the table.
        if (tabla) c_->alternarVistaCarritoTabla();
        ventana_->resize(tamano);
        auto* p = new CrearVentaPantalla(enShell);
        if (enShell) {
            // Las barras de arriba y de abajo del shell de ventas.
            auto* marco = new QWidget;
            auto* capas = new QVBoxLayout(marco);
            capas->setContentsMargins(0, 0, 0, 0);
            capas->setSpacing(0);
            // The heights go from top to bottom, and 0 marks the place of the editor, which takes
            // the remaining space. The two bars use 48 + 72 = 120 pixels, so a window 600 high
            // leaves 480 for the editor.
            for (const int alto : {48, 0, 72}) {
                if (alto == 0) {
                    capas->addWidget(p, 1);
                    continue;
                }
                auto* barra = new QWidget;
                barra->setFixedHeight(alto);
                capas->addWidget(barra);
            }
            ventana_->setCentralWidget(marco);
        } else {
            ventana_->setCentralWidget(p);
        }
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        QCoreApplication::processEvents();
        // This first check retries until the layout settles; the ones that follow can then look
        // just once.
        QTRY_VERIFY(aLaVista(hijo<QWidget>(p, "busquedaArticuloVenta"), ventana_.get()));
        QVERIFY(aLaVista(hijo<QWidget>(p, "cobrar"), ventana_.get()));
        QVERIFY(aLaVista(hijo<QWidget>(p, "totalVenta"), ventana_.get()));
        auto* lista = hijo<ListaGestosCarrito>(p, tabla ? "listaCarritoTabla" : "listaCarritoTarjetas");
        QVERIFY(lista);
        // Rows are painted by the list and are not widgets, so aLaVista cannot measure them. This
        // does the same with the row's rectangle: whole inside the list's viewport, inside the
        // window and inside any scroll area further up.
        const auto renglonALaVista = [&](int fila) {
            const QRect r = lista->visualRect(lista->model()->index(fila, 0));
            if (!lista->viewport()->rect().contains(r)) return false;
            const QRect enVentana(lista->viewport()->mapTo(ventana_.get(), r.topLeft()), r.size());
            if (!ventana_->rect().contains(enVentana)) return false;
            // Ninguna área desplazable de más arriba lo deja fuera.
            for (QWidget* w = lista->parentWidget(); w && w != ventana_.get(); w = w->parentWidget())
                if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
                    const QRect enArea(lista->viewport()->mapTo(area->viewport(), r.topLeft()), r.size());
                    if (!area->viewport()->rect().contains(enArea)) return false;
                }
            return true;
        };
        const int n = renglones;
        // With 30 lines it checks rows 25 to 29. With one line, n - 5 would be -4, so the start is
        // held at 0.
        for (int i = std::max(0, n - 5); i < n; ++i)
            QTRY_VERIFY2(renglonALaVista(i), qPrintable(QStringLiteral("renglón %1").arg(i)));
        // The scan checks below need a cart longer than the view; with a single line there is
        // nothing to bring into sight.
        if (n < 30) return;

        // Un escaneo que suma al primero lo trae a la vista; uno nuevo al final, también.
        c_->incrementarCantidad(0);
        QTRY_VERIFY(renglonALaVista(0));
        QList<VentaLinea> mas = c_->lineas().value();
        // Added at the end of a copy of the 30 lines, so its row index is 30, which is n in the
        // last check.
        mas << lineaEditor(99, QStringLiteral("NUEVO"), 5, 1);
        c_->lineasService().asignarLineas(mas);
        // The lines were replaced through the service, so the test itself sends the redraw signal
        // for the lines group. In the step above, incrementarCantidad was enough without it.
        Q_EMIT c_->actualizar(CrearVentaController::GrupoRedibujo::lineas);
        QTRY_VERIFY(renglonALaVista(n));
    }

    // Sin ratón: el tabulador llega a los renglones, ↑/↓ los recorren, + suma uno al enfocado y
    // Enter abre su cantidad para escribirla.
    void cantidadDesdeElTeclado() {
        c_->lineasService().asignarLineas(tresLineas());
        ventana_->resize(1280, 720);
        auto* p = abrirPantalla();
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        auto* lista = hijo<ListaGestosCarrito>(p, "listaCarritoTarjetas");
        QVERIFY(lista);
        // Las teclas, con el carrito ya acomodado en la ventana: solo actúan sobre lo que se ve.
        QTRY_VERIFY(lista->renglonALaVista(2));
        auto* alternar = hijo<QWidget>(p, "alternarVistaCarrito");
        // Starts from the control just before the list in tab order, so that a single Tab must
        // land on the list.
        alternar->setFocus();
        QTRY_VERIFY(alternar->hasFocus());
        QTest::keyClick(alternar, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(lista));
        QTest::keyClick(lista, Qt::Key_Down);
        // One press of ↓ leads to row 1, so the list had row 0 as its current one when it received
        // the focus.
        QCOMPARE(lista->currentIndex().row(), 1);
        QTest::keyClick(lista, Qt::Key_Plus);
        QTRY_COMPARE(c_->lineas().value().at(1).cantidad, 2.0);
        // Changing the cantidad redraws the cart, and the current row must survive it; otherwise
        // the next key would act on another line.
        QCOMPARE(lista->currentIndex().row(), 1);
        QTest::keyClick(lista, Qt::Key_Return);
        AppTextfieldRedondeado* campo = nullptr;
        // The assignment sits inside the condition because the dialog appears later: each retry
        // searches again. The search starts at the window, since the dialog need not be a child of
        // the screen.
        QTRY_VERIFY((campo = ventana_->findChild<AppTextfieldRedondeado*>(QStringLiteral("cantidadCampo"))) &&
                    campo->isVisible());
        campo->setTexto(QStringLiteral("7"));
        auto* aplicar = ventana_->findChild<QAbstractButton*>(QStringLiteral("aplicar"));
        QVERIFY(aplicar);
        aplicar->click();
        // The typed value replaces the previous 2 and is not added to it, and the first line keeps
        // its 1.
        QTRY_COMPARE(c_->lineas().value().at(1).cantidad, 7.0);
        QCOMPARE(c_->lineas().value().at(0).cantidad, 1.0);
    }

    // Un descuento mayor que el subtotal deja el documento en $0: el campo lo dice y el cobro
    // no sigue.
    void descuentoMayorQueElSubtotalSeRechaza() {
        int cobros = 0;
        c_->pasosCobro.confirmarTipoPago = [&](bool) {
            ++cobros;
            return respuestaPantalla(false);
        };
        c_->lineasService().asignarLineas(tresLineas());
        auto* p = abrirPantalla();
        auto* campo = hijo<AppTextfieldRedondeado>(p, "descuentoVentaCampo");
        QVERIFY(campo);
        // The subtotal is 60, so one cent more is the smallest amount that must be refused. The
        // error is checked at once because it follows the change of text directly.
        c_->descuentoController().ponerTexto(QStringLiteral("60.01"));
        QCOMPARE(c_->errorDescuento(), QStringLiteral("El descuento no puede ser mayor que el subtotal"));
        QVERIFY(campo->enError());
        QTest::mouseClick(hijo<QPushButton>(p, "cobrar"), Qt::LeftButton);
        // The click sends the focus to the field that needs correcting. Waiting for that first
        // makes the count of zero below meaningful, since the click has been handled by then.
        QTRY_VERIFY(hijo<QLineEdit>(p, "descuentoVenta")->hasFocus());
        QCOMPARE(cobros, 0);
        // El subtotal entero sí se puede descontar.
        c_->descuentoController().ponerTexto(QStringLiteral("60"));
        QVERIFY(c_->errorDescuento().isEmpty());
        QVERIFY(!campo->enError());
    }

    // El tabulador sigue el orden de lectura: del descuento al botón que cobra, no a un botón
    // que se creó después.
    void tabuladorDelDescuentoAlCobro() {
        c_->lineasService().asignarLineas(tresLineas());
        ventana_->resize(1280, 720);
        auto* p = abrirPantalla();
        QVERIFY(QTest::qWaitForWindowActive(ventana_.get()));
        auto* descuento = hijo<QLineEdit>(p, "descuentoVenta");
        descuento->setFocus();
        QTRY_VERIFY(descuento->hasFocus());
        QTest::keyClick(descuento, Qt::Key_Tab);
        // Checked forwards and then backwards, so the two controls have to be neighbours in both
        // directions.
        QCOMPARE(QApplication::focusWidget(), hijo<QWidget>(p, "cobrar"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(descuento));
    }

    // La cantidad de la tarjeta lleva sus decimales: 2.25 m de cable no es 2.
    void tarjetaMuestraLaCantidadConDecimales() {
        VentaLinea l = lineaEditor(4, QStringLiteral("CABLE"), 10, 2.25);
        // The mark for personal money adds the last part of the detail text, which is checked
        // below.
        l.esDineroPersonal = true;
        QCOMPARE(VentaCarritoTarjetas::textoCantidad(l), QStringLiteral("2.25"));
        const QString detalle = VentaCarritoTarjetas::textoDetalle(l);
        // Only the start and the end of the text are compared, so the way the amounts in the
        // middle are formatted does not affect this test.
        QVERIFY2(detalle.startsWith(QStringLiteral(u"Cant 2.25 · P.U. $")), qPrintable(detalle));
        QVERIFY(detalle.endsWith(QStringLiteral(u" · SKU CABLE · Personal")));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the .moc generated for it has to be included after the
// class definition; without it the meta-object code would not link.
NUVRA_PRUEBA(PruebaCrearVentaPantalla)

#include "prueba_crear_venta_pantalla.moc"
