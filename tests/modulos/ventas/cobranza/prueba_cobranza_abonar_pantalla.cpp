/*
 * Drives the cobranza payment screen and its separate pieces (bar, filters, grids, history)
 * through real widgets against a fake backend. Most tests write straight to the observable fields
 * of a CobranzaController, let the event loop turn with asentar(), and read back widgets found by
 * object name. Others go the opposite way: a click or a key enters the widget, and the controller
 * field or the recorded request is checked. The controller has to be in Registro before the screen
 * is built, because the screen takes no argument, while the pieces receive it by reference. The
 * last test needs neither: it checks a plain function that turns a subgroup into detail rows.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_barra_abonar.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_detalle_grupo.h"
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"
#include "modulos/ventas/cobranza/cobranza_filtros.h"
#include "modulos/ventas/cobranza/cobranza_grilla_abonos.h"
#include "modulos/ventas/cobranza/cobranza_grilla_notas.h"
#include "modulos/ventas/cobranza/cobranza_historial.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Total and balance are separate so that a note can be partly paid: (6, 100, 40) is a note of 100
// with 60 already covered. The folio follows from the id, so id 5 gives "F-5".
VentaDocumentoResumen notaPrueba(qint64 id, double total, double saldo) {
    VentaDocumentoResumen n;
    n.idVenta = id;
    n.folio = QStringLiteral("F-") + QString::number(id);
    n.idCliente = 7;
    n.total = total;
    n.saldoPendiente = saldo;
    return n;
}

// The total is the signed sum of the amounts, so {-500, 250.5} gives -249.5. An empty list gives a
// subgroup with no movements, which detalleDeUnSubgrupo uses as its empty case.
CintaCxcGrupo grupoPrueba(qint64 id, const QString& nombre, QList<double> montos) {
    CintaCxcGrupo g;
    g.idCuenta = id;
    g.nombreGrupo = nombre;
    for (double m : montos) {
        CintaCxcMovimiento mov;
        // The size is read before the movement is appended, so ids start at id * 10: subgroup 3
        // with two amounts gets 30 and 31. More than ten amounts would run into the ids of
        // subgroup id + 1.
        mov.idMovimiento = id * 10 + g.movimientos.size();
        mov.monto = m;
        mov.textoCaptura = QString::number(m) + QStringLiteral(" renglon");
        g.movimientos << mov;
        g.total += m;
    }
    return g;
}

// Los redibujos van en la siguiente vuelta del ciclo de eventos.
void asentar() {
    // The first round runs the redraw queued by a field change; the second gives a turn to
    // whatever that redraw posted in its place. Checks made right after a field change would still
    // see the old widgets.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// visualRect() answers in viewport coordinates, so the point is for clicks sent to
// lista->viewport(), not to the list itself. The list must already be laid out with its rows,
// hence the asentar() before its use.
QPoint centroFila(QListView* lista, int fila) {
    return lista->visualRect(lista->model()->index(fila, 0)).center();
}

} // namespace

// The private slots are the tests, and init() and cleanup() run around each of them, and around
// each data row where a test has a _data function. MontajeCliente provides backend_, which holds
// the programmed answers and the requests received.
class PruebaCobranzaAbonarPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    CobranzaController* c_ = nullptr;

    // Starts with cargarAlIniciar off, so no initial load competes with the state a test writes by
    // hand. Registro owns the controller; c_ and the returned reference only borrow it and stop
    // being valid once cleanup() removes it.
    CobranzaController& controlador() {
        c_ = &Registro::instancia().poner(std::make_unique<CobranzaController>(
            OpcionesCobranza{.argumentos = QVariant(QVariantMap{}), .cargarAlIniciar = false}));
        return *c_;
    }

private Q_SLOTS:
    // The tests compare absolute request counts (0, then 1), so they count on a backend mounted
    // anew before each one.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
    }
    // The controller goes before the backend it talks to. The widgets are locals of each test, so
    // they are already destroyed here, even when a failed check returned early.
    void cleanup() {
        Registro::instancia().quitar<CobranzaController>();
        desmontarBackend();
    }

    // Takes one bar through four situations in a row: nothing selected, adjustment, subgroup
    // selected, and saving. Each step starts from the state the previous one left, so the order of
    // the blocks matters.
    void barraSegunSeleccion() {
        auto& c = controlador();
        CobranzaAbonarPantalla p;
        p.resize(900, 700);
        p.show();
        asentar();
        auto* boton = p.findChild<QPushButton*>(QStringLiteral("registrarMovimiento"));
        auto* metodo = p.findChild<QComboBox*>(QStringLiteral("metodoPago"));
        QVERIFY(boton && metodo);
        QVERIFY(!boton->isEnabled());
        QVERIFY(p.findChild<QLabel*>(QStringLiteral("pistaBarra"))->isVisible());

        // With nothing selected a discount can still be registered, and the global discount line
        // says so. An increase cannot: switching the sense to INCREMENTO turns the same button off
        // again.
        c.cambiarModoCobro(ModoCobroCobranza::ajuste);
        asentar();
        QVERIFY(boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("Desc."));
        QVERIFY(p.findChild<QLabel*>(QStringLiteral("lineaDescuentoGlobal"))->isVisible());
        c.cambiarSentidoAjuste(QStringLiteral("INCREMENTO"));
        asentar();
        QVERIFY(!boton->isEnabled());
        QCOMPARE(boton->text(), QStringLiteral("Subir"));

        // Con un subgrupo la terminal sale de la lista y se muestra "Tarjeta" sin cambiar el método.
        c.terminalMpHabilitada = true;
        c.metodoPago = QStringLiteral("TERMINAL_MP");
        c.gruposCxc = QList<CintaCxcGrupo>{grupoPrueba(3, QStringLiteral("Renta"), {500})};
        // Selecting the subgroup is enough to move the button from a disabled "Subir" to an
        // enabled "Abonar", although the test does not change the mode back itself.
        c.seleccionarGrupoCxc(c.gruposCxc.value().first());
        asentar();
        // Cash, transfer and card remain; the terminal is left out even though
        // terminalMpHabilitada is true. The field keeps TERMINAL_MP, so what the combo shows and
        // what the controller holds differ on purpose here.
        QCOMPARE(metodo->count(), 3);
        QCOMPARE(metodo->currentText(), QStringLiteral("Tarjeta"));
        QCOMPARE(c.metodoPago.value(), QStringLiteral("TERMINAL_MP"));
        QCOMPARE(boton->text(), QStringLiteral("Abonar"));
        QVERIFY(boton->isEnabled());
        QCOMPARE(p.findChild<TextoLineas*>(QStringLiteral("encabezadoBarra"))->texto(), QStringLiteral("Subgrupo Renta"));
        QCOMPARE(p.findChild<QLabel*>(QStringLiteral("conteoBarra"))->text(), QStringLiteral("1 subg."));

        // Mientras se registra, el botón solo gira y no se puede pulsar.
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 100, 100)};
        c.cargando = true;
        asentar();
        QVERIFY(!boton->isEnabled());
        QVERIFY(boton->text().isEmpty());
        QVERIFY(p.findChild<QWidget*>(QStringLiteral("girandoBarra"))->isVisible());
    }

    // Enter en la cantidad registra el abono, como el botón; sin nota elegida no manda nada.
    void enterEnLaCantidadAbona() {
        backend_->responder("GET", "/ventas/5/abonos", 200, Json::array());
        backend_->responder("POST", "/ventas/5/abonos", 200, Json{{"idVenta", 5}});
        auto& c = controlador();
        // Every question is answered with no, and the POST is still expected further down:
        // registering this payment must not depend on a confirmation.
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return false; };
        CobranzaAbonarPantalla p;
        p.resize(900, 700);
        p.show();
        asentar();
        auto* cantidad = p.findChild<QLineEdit*>(QStringLiteral("montoAbonoCtrl"));
        QVERIFY(cantidad);
        QTest::keyClick(cantidad, Qt::Key_Return);
        asentar();
        QCOMPARE(backend_->cuantas("POST", "/ventas/5/abonos"), 0);

        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 100, 100)};
        // Goes through the controller's own selection, a coroutine that has to finish first,
        // instead of writing notaSeleccionada directly. The programmed GET of the note's payments
        // is there for it.
        esperar(c.seleccionarNota(notaPrueba(5, 100, 100)));
        asentar();
        QTRY_VERIFY(cantidad->isEnabled());
        cantidad->setFocus();
        // The typed digits must replace whatever the field already holds; without the selection,
        // 40 would be added to that text and another amount would be sent.
        cantidad->selectAll();
        QTest::keyClicks(cantidad, QStringLiteral("40"));
        // Checks that typing has reached the controller's own text before Enter is pressed, so a
        // wrong amount in the request can be told apart from a field that was not connected.
        QCOMPARE(c.montoAbonoCtrl.texto(), QStringLiteral("40"));
        QTest::keyClick(cantidad, Qt::Key_Return);
        // The request leaves asynchronously after the key, so the count is polled instead of read
        // once.
        QTRY_COMPARE(backend_->cuantas("POST", "/ventas/5/abonos"), 1);
        QCOMPARE(
            backend_->peticiones("POST", "/ventas/5/abonos").first().json().at("montoAbono").get<double>(),
            40.0);
    }

    // Un código corto de puras cifras escaneado en la cantidad (con Enter o con tabulador) no es
    // un abono: la cantidad queda como estaba, nada va al servidor y se dice por qué; la misma
    // cantidad tecleada por una persona sí abona.
    void escaneoEnLaCantidadNoAbona_data() { filasFinalDeEscaneo(); }
    void escaneoEnLaCantidadNoAbona() {
        // filasFinalDeEscaneo() supplies this column: the key that closes the scan. It is stored
        // as an int and turned back into Qt::Key when the scan is sent.
        QFETCH(int, final);
        backend_->responder("GET", "/ventas/5/abonos", 200, Json::array());
        backend_->responder("POST", "/ventas/5/abonos", 200, Json{{"idVenta", 5}});
        // The scanning and the human typing helpers both receive this clock, so the pace of the
        // keys is set by the test and not by the speed of the machine.
        auto reloj = instalarRelojFalso();
        // A named object, so that it lives until the end of the test; an unnamed temporary would
        // be destroyed on this same line.
        const LectorInstalado lector;
        auto& c = controlador();
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return false; };
        CobranzaAbonarPantalla p;
        p.resize(900, 700);
        p.show();
        // The keys are sent to the window handle and reach whichever field has the focus, and a
        // widget only holds the focus in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&p));
        // The balance of 200 leaves room for 150. As a number "0150" would also be a valid payment
        // of 150, so its rejection can only be put down to the scan, not to the amount.
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 200, 200)};
        esperar(c.seleccionarNota(notaPrueba(5, 200, 200)));
        auto* cantidad = p.findChild<QLineEdit*>(QStringLiteral("montoAbonoCtrl"));
        QTRY_VERIFY(cantidad && cantidad->isEnabled());
        cantidad->setFocus();
        QTRY_VERIFY(cantidad->hasFocus());
        const QString antes = cantidad->text();
        escanearEnVentana(p.windowHandle(), *reloj, QStringLiteral("0150"), Qt::Key(final));
        asentar();
        // Both sides are compared, because a field restored on screen while the controller kept
        // "0150" would send the wrong amount on the next Enter.
        QCOMPARE(cantidad->text(), antes);
        QCOMPARE(c.montoAbonoCtrl.texto(), antes);
        // The expected text comes from the same function that builds the notice, so the wording
        // can change without touching this test.
        QCOMPARE(mensajeDelAviso(), EntradaLectorTeclado::textoCampoCifra(QStringLiteral("0150")));
        QCOMPARE(backend_->cuantas("POST", "/ventas/5/abonos"), 0);
        // Also holds for the row that ends in a tab: that key belongs to the scan and must not
        // move the focus to the next field.
        QVERIFY(cantidad->hasFocus());

        cantidad->selectAll();
        QVERIFY(teclearComoPersona(p.windowHandle(), *reloj, QStringLiteral("150")));
        teclaDePersona(p.windowHandle(), *reloj, Qt::Key_Return);
        QTRY_COMPARE(backend_->cuantas("POST", "/ventas/5/abonos"), 1);
        QCOMPARE(
            backend_->peticiones("POST", "/ventas/5/abonos").first().json().at("montoAbono").get<double>(),
            150.0);
        Reloj::reemplazar(nullptr);
    }

    void listaDeMetodosConTerminal() {
        auto& c = controlador();
        CobranzaBarraAbonar barra(c);
        barra.show();
        c.terminalMpHabilitada = true;
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 1234.5, 1234.5)};
        // Written directly instead of through seleccionarNota(), so no payments are requested and
        // the bar can be tried without programming any answer.
        c.notaSeleccionada = c.notas.value().first();
        asentar();
        QCOMPARE(barra.codigosMetodos(), (QStringList{QStringLiteral("EFECTIVO"), QStringLiteral("TRANSFERENCIA"),
                                                      QStringLiteral("TARJETA"), QStringLiteral("TERMINAL_MP")}));
        auto* metodo = barra.findChild<QComboBox*>(QStringLiteral("metodoPago"));
        QCOMPARE(metodo->itemText(3), QStringLiteral("Terminal Mercado Pago"));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The signal is emitted by hand so that the bar treats this as a real choice and
        // updates the controller.
        metodo->setCurrentIndex(3);
        Q_EMIT metodo->activated(3);
        asentar();
        QCOMPARE(c.metodoPago.value(), QStringLiteral("TERMINAL_MP"));
        // The open list reads "Terminal Mercado Pago", while the closed combo shows this shorter
        // text for the same code.
        QCOMPARE(metodo->currentText(), QStringLiteral("Terminal MP"));
        QCOMPARE(barra.findChild<QLabel*>(QStringLiteral("conteoBarra"))->text(), QStringLiteral("1 notas"));

        // Al liquidar la terminal se vuelve tarjeta y el efectivo toma el saldo.
        QTest::mouseClick(barra.findChild<QPushButton*>(QStringLiteral("modoLiquidar")), Qt::LeftButton);
        asentar();
        QCOMPARE(c.metodoPago.value(), QStringLiteral("TARJETA"));
        QCOMPARE(barra.codigosMetodos().size(), 3);
        // The balance 1234.5 is written with two decimals and no thousands separator, unlike the
        // amounts shown in labels, because this is an editable field.
        QCOMPARE(barra.findChild<QLineEdit*>(QStringLiteral("efectivoCtrl"))->text(), QStringLiteral("1234.50"));
        QCOMPARE(barra.findChild<QPushButton*>(QStringLiteral("registrarMovimiento"))->text(),
                 QStringLiteral("Liquidar"));
    }

    // The two rows sit on either side of the limit, so moving it by a single pixel, or swapping <
    // for <=, makes one of them fail.
    void acomodoPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("ladoALado");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void acomodoPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, ladoALado);
        // The result is not needed, but the call is: it puts the controller in Registro before the
        // screen is built.
        controlador();
        CobranzaAbonarPantalla p;
        p.resize(ancho, 700);
        p.show();
        asentar();
        QCOMPARE(p.ladoALado(), ladoALado);
        QCOMPARE(p.pestanaMovilNotasAbonos() != nullptr, !ladoALado);
        // Visibility is only demanded in the wide layout. The pointer is used in both rows,
        // though, so the note grid has to exist in the narrow layout too.
        QVERIFY(p.findChild<CobranzaGrillaNotas*>()->isVisible() == true || !ladoALado);
    }

    void pestanasMovilesSiguenAlControlador() {
        auto& c = controlador();
        CobranzaAbonarPantalla p;
        p.resize(600, 700);
        p.show();
        asentar();
        PestanaMovilNotasAbonos* movil = p.pestanaMovilNotasAbonos();
        QVERIFY(movil);
        QCOMPARE(movil->pestanaActual(), 0);
        c.pestanaMovil = 1;
        asentar();
        QCOMPARE(movil->pestanaActual(), 1);
        QVERIFY(p.findChild<CobranzaGrillaAbonos*>()->isVisible());
        // The opposite direction: a change of tab writes to the controller at once, which is why
        // the next check needs no asentar().
        movil->barra()->setCurrentIndex(0);
        QCOMPARE(c.pestanaMovil.value(), 0);

        // Al caber lado a lado se va; la nueva empieza desde el valor del controlador.
        p.resize(1000, 700);
        asentar();
        // From here on the pointer movil is no longer used: the narrow widget has been dropped,
        // and the accessor is asked again when a new one is expected.
        QVERIFY(!p.pestanaMovilNotasAbonos());
        QVERIFY(p.findChild<CobranzaGrillaNotas*>()->isVisible());
        QVERIFY(p.findChild<CobranzaGrillaAbonos*>()->isVisible());
        // The field changes while there is no narrow widget to hear about it, so the one created
        // by the next resize must read the current value when it is built.
        c.pestanaMovil = 1;
        p.resize(700, 700);
        asentar();
        QVERIFY(p.pestanaMovilNotasAbonos());
        QCOMPARE(p.pestanaMovilNotasAbonos()->pestanaActual(), 1);
    }

    void soloEsperaEnLaPrimeraCarga() {
        auto& c = controlador();
        CobranzaAbonarPantalla p;
        p.resize(900, 700);
        p.show();
        c.cargando = true;
        asentar();
        auto* espera = p.findChild<QWidget*>(QStringLiteral("cargandoCobranza"));
        QVERIFY(espera->isVisible());
        QVERIFY(!p.findChild<CobranzaFiltros*>()->isVisible());
        // cargando is still true at this point. The arrival of a note is what removes the waiting
        // page, so later reloads leave the content in view.
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 100, 100)};
        asentar();
        QVERIFY(!espera->isVisible());
        QVERIFY(p.findChild<CobranzaFiltros*>()->isVisible());

        // Las dos pestañas quedan hechas; la activa se ve.
        QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("pestanaHistorial")), Qt::LeftButton);
        asentar();
        QCOMPARE(c.pestana.value(), 1);
        QVERIFY(p.findChild<CobranzaHistorial*>()->isVisible());
        QVERIFY(!p.findChild<CobranzaBarraAbonar*>()->isVisible());
    }

    void cuadroDeDeuda() {
        auto& c = controlador();
        CobranzaFiltros f(c);
        asentar();
        // Without a client the box shows a dash instead of a zero, so "no one chosen" does not
        // read as "owes nothing".
        QCOMPARE(f.renglonesDeuda(), (QStringList{QStringLiteral("Deuda"), QStringLiteral(u"—")}));
        c.clienteSeleccionado = ClienteCxcResumen{};
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 1250.5, 1250.5)};
        asentar();
        QCOMPARE(f.renglonesDeuda(), (QStringList{QStringLiteral("Deuda"), QStringLiteral("$1,250.50")}));
        // One cent is enough to split the box into three lines: 1250.50 - 0.01 = 1250.49. The
        // discount carries the typographic minus sign (U+2212), not a hyphen, so the comparison
        // fails if the two are mixed.
        c.gruposCxcAFavor = QList<CintaCxcGrupo>{grupoPrueba(9, QStringLiteral("Descuentos"), {-0.01})};
        asentar();
        QCOMPARE(f.renglonesDeuda(),
                 (QStringList{QStringLiteral("Subt. $1,250.50"), QStringLiteral(u"Desc. \u22120.01"),
                              QStringLiteral("Deuda $1,250.49")}));
    }

    void presionLargaMarcaParaUnir() {
        auto& c = controlador();
        CobranzaGrillaNotas g(c);
        g.resize(500, 400);
        g.show();
        // A balance of 40 on a total of 100 means the note already has payments, which rules it
        // out for joining. Notes 5 and 8 owe their full total and do qualify.
        auto pagada = notaPrueba(6, 100, 40);
        c.notas = QList<VentaDocumentoResumen>{notaPrueba(5, 100, 100), pagada, notaPrueba(8, 80, 80)};
        asentar();
        QListView* lista = g.lista();
        QCOMPARE(g.modelo().rowCount(), 3);

        QTest::mousePress(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 0));
        // Press and release are sent apart because mouseClick() would not hold the button. The
        // extra 150 ms leave the timer room to fire before the release.
        QTest::qWait(CobranzaGrillaNotas::kMsPresionLarga + 150);
        QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 0));
        asentar();
        QVERIFY(c.modoUnirNotas.value());
        // Note 5 is still marked after the release, so letting go of a long press must not count
        // as a tap that removes the mark.
        QCOMPARE(c.notasParaUnir.value(), (IdsMarcadosCobranza{5}));
        auto* unir = g.findChild<QPushButton*>(QStringLiteral("unirNotas"));
        QCOMPARE(unir->text(), QStringLiteral(u"Unir…"));
        QCOMPARE(g.findChild<QLabel*>(QStringLiteral("pistaUnir"))->text(),
                 QStringLiteral(u"Elige ≥2 notas sin abonos ni factura"));

        // En el modo de unir, una nota con abonos no reacciona; un toque marca otra.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 1));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 2));
        asentar();
        QCOMPARE(c.notasParaUnir.value(), (IdsMarcadosCobranza{5, 8}));
        QCOMPARE(unir->text(), QStringLiteral("Unir (2)"));
        // In joining mode a tap marks and does not select, so the payment bar is not left pointing
        // at a note.
        QVERIFY(!c.notaSeleccionada.value());

        // Con una sola marcada, "Unir" sale del modo y borra la marca.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, centroFila(lista, 2));
        // The tap before this one took the mark off note 8, leaving {5}. Two are needed to join,
        // so the button acts as a way out here.
        QTest::mouseClick(unir, Qt::LeftButton);
        asentar();
        QVERIFY(!c.modoUnirNotas.value());
        QVERIFY(c.notasParaUnir.value().isEmpty());
        QCOMPARE(unir->text(), QStringLiteral("Unir"));
    }

    void subgruposYNotasEnLaLista() {
        auto& c = controlador();
        CobranzaGrillaNotas g(c);
        g.resize(500, 400);
        g.show();
        asentar();
        QCOMPARE(g.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("sinNotasNiSubgrupos"));
        c.gruposCxc = QList<CintaCxcGrupo>{grupoPrueba(3, QStringLiteral("Renta"), {500, 250})};
        asentar();
        QStringList textos;
        for (int i = 0; i < g.modelo().rowCount(); ++i)
            textos << g.modelo().index(i).data().toString();
        // Both sections keep their heading: the notes one stays with a notice although it is
        // empty. The subgroup is therefore row 1, not row 0, and the clicks below rely on that.
        QCOMPARE(textos, (QStringList{QStringLiteral("Subgrupos (cinta)"), QStringLiteral("Renta"), QString(),
                                      QStringLiteral("Notas de venta"), QStringLiteral("Sin notas activas")}));
        // 500 + 250 = 750, and the count is the number of movements in the subgroup.
        QCOMPARE(g.modelo().index(1).data(ModeloGrillaNotas::RolSubtitulo).toString(),
                 QStringLiteral(u"Saldo $750 · 2 renglones"));

        // Tocar el subgrupo lo elige; en el modo de unir no reacciona.
        QListView* lista = g.lista();
        c.alternarModoUnirNotas();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(40, centroFila(lista, 1).y()));
        QVERIFY(!c.grupoCxcSeleccionado.value());
        c.alternarModoUnirNotas();
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(40, centroFila(lista, 1).y()));
        QCOMPARE(c.grupoCxcSeleccionado.value()->idCuenta, 3);
    }

    void movimientosDeUnSubgrupo() {
        auto& c = controlador();
        CobranzaGrillaAbonos a(c);
        a.show();
        asentar();
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("avisoMovimientos"))->text(),
                 QStringLiteral("Selecciona una nota o subgrupo"));
        // The field is written directly, so this grid is tested on its own and nothing has to
        // select the subgroup through the controller.
        c.grupoCxcSeleccionado = grupoPrueba(3, QStringLiteral("Renta"), {-500, 250.5});
        asentar();
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("tituloMovimientos"))->text(), QStringLiteral(u"Renglones · Renta"));
        // A negative movement lowers the debt and is painted green. The sign goes in front of the
        // currency symbol, and whole amounts drop their decimals: -500 gives "- $500" and 250.5
        // gives "+ $250.50".
        QCOMPARE(a.modelo().index(0).data(RolMontoFilaCobranza).toString(), QStringLiteral("- $500"));
        QCOMPARE(a.modelo().index(0).data(RolColorMontoFilaCobranza).value<QColor>(), QColor(0x2E, 0x7D, 0x32));
        QCOMPARE(a.modelo().index(1).data(RolMontoFilaCobranza).toString(), QStringLiteral("+ $250.50"));
        // An increase returns no colour at all, not a default one, which leaves the choice of
        // colour to whoever paints the row.
        QVERIFY(!a.modelo().index(1).data(RolColorMontoFilaCobranza).isValid());
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("saldoSubgrupo"))->text(), QStringLiteral("Saldo -$249.50"));

        // Una nota: sus abonos, el elegido resaltado y el pie con su id.
        c.grupoCxcSeleccionado = std::nullopt;
        c.notaSeleccionada = notaPrueba(5, 100, 60);
        VentaAbono abono;
        abono.idVentaAbono = 12;
        abono.montoAbono = 40;
        abono.fechaAbono = QDateTime(QDate(2025, 3, 7), QTime(12, 0));
        c.abonosNota = QList<VentaAbono>{abono};
        asentar();
        QCOMPARE(a.modelo().index(0).data().toString(), QStringLiteral("Abono #12"));
        QCOMPARE(a.modelo().index(0).data(RolSubtituloFilaCobranza).toString(),
                 QStringLiteral(u"07/03/2025 · Efectivo $40 · Desc. $0"));
        QTest::mouseClick(a.lista()->viewport(), Qt::LeftButton, {}, QPoint(30, centroFila(a.lista(), 0).y()));
        asentar();
        QCOMPARE(c.abonoSeleccionado.value()->idVentaAbono, 12);
        QVERIFY(a.modelo().index(0).data(RolResaltadaFilaCobranza).toBool());
        QCOMPARE(a.findChild<QLabel*>(QStringLiteral("abonoSeleccionado"))->text(), QStringLiteral("Seleccionado: #12"));
    }

    void botonesDelHistorial() {
        auto& c = controlador();
        VentaAbonoHistorial cinta;
        cinta.nombreCliente = QStringLiteral("TALLER");
        cinta.folio = QStringLiteral("CINTA");
        // The copy differs in its sale id and folio. That id is what makes it a sale row: a
        // movement without a sale offers the cinta invoice as well as the reprint.
        VentaAbonoHistorial venta = cinta;
        venta.abono.idVenta = 40;
        venta.folio = QStringLiteral("F-40");
        c.historialAbonos = QList<VentaAbonoHistorial>{cinta, venta};
        CobranzaHistorial h(c);
        asentar();
        using B = ModeloHistorialCobranza::Boton;
        QCOMPARE(ModeloHistorialCobranza::botones(cinta), (QList<B>{B::facturaCinta, B::reimprimir}));
        QCOMPARE(ModeloHistorialCobranza::botones(venta), (QList<B>{B::reimprimir}));
        QCOMPARE(h.modelo().index(1).data().toString(), QStringLiteral(u"TALLER · Folio F-40 · Abono"));
        // No asentar() follows: the model must read the flag when it is asked for the buttons, not
        // keep an earlier answer.
        c.cargando = true;
        const auto botones = h.modelo().index(0).data(RolBotonesFilaCobranza).value<QList<BotonFilaCobranza>>();
        QCOMPARE(botones.size(), 2);
        QVERIFY(!botones[0].habilitado && !botones[1].habilitado);
    }

    void detalleDeUnSubgrupo() {
        auto g = grupoPrueba(3, QStringLiteral("Renta"), {1250.5});
        g.aplicaIva = true;
        // Replaces the sum made by grupoPrueba() with the total including tax: 1250.50 * 1.16 =
        // 1450.58. The closing row must show this stored total, not add up the movements again.
        g.total = 1450.58;
        const QList<FilaCintaDetalle> filas = filasCintaDetalle(g);
        QCOMPARE(filas.size(), 2);
        QCOMPARE(filas[0].monto, QStringLiteral("+ 1,250.50"));
        QVERIFY(filas[0].subrayar && !filas[0].total);
        QCOMPARE(filas[1].etiqueta, QStringLiteral("Total Renta"));
        QCOMPARE(filas[1].monto, QStringLiteral("+ 1,450.58"));
        g.aplicaIva = false;
        // The stored total stays as it was, since after this point only the first amount and the
        // closing label are checked. The label depends on aplicaIva: "Total" with tax, "Subtotal"
        // without it.
        g.movimientos.first().monto = -80;
        QCOMPARE(filasCintaDetalle(g).first().monto, QStringLiteral("- 80"));
        QCOMPARE(filasCintaDetalle(g).last().etiqueta, QStringLiteral("Subtotal Renta"));
        // Without movements there are no rows whatsoever, not even a closing one with a zero.
        QVERIFY(filasCintaDetalle(grupoPrueba(4, QStringLiteral("Luz"), {})).isEmpty());
    }
};

NUVRA_PRUEBA(PruebaCobranzaAbonarPantalla)
#include "prueba_cobranza_abonar_pantalla.moc"
