/*
 * Tests the customer block of the sales editor in a real window: suggestions while typing,
 * choosing a customer, going back to the general public, the payment form list and the options
 * sheet. User actions are sent as key presses and mouse clicks to the widgets, and the results are
 * read from the controller, from the widgets and from the requests counted by the test backend.
 * The window, the block and the controller are rebuilt for each test. Changes that arrive later
 * are waited for with the QTRY macros, while plain checks cover what must already be true.
 */
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/crear_venta/aviso_lista_sat_dialogo.h"
#include "modulos/ventas/crear_venta/bloque_cliente_venta.h"
#include "modulos/ventas/crear_venta/opciones_cliente_venta_sheet.h"
#include "montaje_editor.h"
#include "services/api_cliente_service.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The debt is 0, so the whole credit counts as available.
Json clienteBloque(qint64 id, const std::string& nombre, double credito = 0) {
    return Json{{"idCliente", id}, {"nombreCliente", nombre}, {"creditoCliente", credito}, {"deudaCliente", 0}};
}

// Doce talleres y uno más que no coincide con "taller".
Json catalogoTalleres() {
    // The ids go from 101 to 112 in the order of the names, so TALLER 3 is 103. With FERRETERIA
    // the list has 13 customers.
    Json lista = Json::array();
    for (int i = 1; i <= 12; ++i)
        lista.push_back(clienteBloque(100 + i, "TALLER " + std::to_string(i)));
    lista.push_back(clienteBloque(300, "FERRETERIA"));
    return lista;
}

} // namespace

class PruebaBloqueClienteVenta : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    // Owns the window and, through setCentralWidget, the block as well. c_ and bloque_ are
    // borrowed pointers: the registry owns the controller.
    std::unique_ptr<QMainWindow> ventana_;
    BloqueClienteVenta* bloque_ = nullptr;

    QLineEdit* campoCliente() const {
        return bloque_->findChild<QLineEdit*>(QStringLiteral("nombreClienteVenta"));
    }
    // Finds a child by type and object name. A wrong name or type gives null, and the callers use
    // the result without checking it.
    template <class T> T* hijo(const char* nombre) const {
        return bloque_->findChild<T*>(QString::fromLatin1(nombre));
    }
    QWidget* tarjetaSugerencias() const { return hijo<QWidget>("tarjetaSugerenciasCliente"); }

    // Escribe "taller" en el cliente y espera las sugerencias.
    void escribirTaller() {
        // The answer is registered before typing, because the typing is what sets off the request.
        backend_->responder("GET", "/clientes", 200, catalogoTalleres());
        campoCliente()->setFocus();
        campoCliente()->clear();
        // Real key presses make the field report an edit by the user; setText emits textChanged
        // but not textEdited.
        QTest::keyClicks(campoCliente(), QStringLiteral("taller"));
        // Of the 13 customers 12 match "taller", and the list stops at 8.
        QTRY_COMPARE(bloque_->sugerencias()->vista()->model()->rowCount(), 8);
        QTRY_VERIFY(tarjetaSugerencias()->isVisible());
    }

private Q_SLOTS:
    // The services are registered before the editor is created, and the block needs the editor's
    // controller. The wait for the window matters because visibility checks and mouse clicks
    // depend on it being shown.
    void init() {
        montarBase();
        servicio<ApiClienteService>();
        registrarServiciosEditor();
        c_ = &crearEditor();
        ventana_ = abrirVentanaPrueba();
        bloque_ = new BloqueClienteVenta(*c_);
        ventana_->setCentralWidget(bloque_);
        bloque_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    // Dialogs go first, then the window with its block, and the backend last, so the widgets are
    // destroyed before what they were built on is dismounted.
    void cleanup() {
        bloque_ = nullptr;
        c_ = nullptr;
        borrarDialogosPrueba();
        ventana_.reset();
        desmontarBackend();
    }

    void estadoInicial() {
        QCOMPARE(campoCliente()->text(), CrearVentaController::publicoGeneral);
        QVERIFY(!tarjetaSugerencias()->isVisible());
        QVERIFY(!hijo<QWidget>("filaCreditoCliente")->isVisible());
        // The card has its fixed height even while hidden, so its size does not depend on the
        // suggestions it holds.
        QCOMPARE(tarjetaSugerencias()->height(), SugerenciasClienteVenta::kAlto);
        QVERIFY(hijo<BotonIcono>("opcionesCliente")->isVisible());
    }

    // Teclear muestra a lo más 8; Enter o un clic en una fila la aplica por el controlador.
    void sugerenciaElegida_data() {
        QTest::addColumn<bool>("conEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("clic") << false;
    }
    void sugerenciaElegida() {
        QFETCH(bool, conEnter);
        // The list gives this customer a credit of 0 and this detail answer gives 500, so a limit
        // of 500 shows that the detail was requested after the choice.
        backend_->responder("GET", "/clientes/103", 200, clienteBloque(103, "TALLER 3", 500));
        escribirTaller();
        QCOMPARE(c_->nombreClienteController().texto(), QStringLiteral("taller"));
        // Eight rows in the order of the server end at 100 + 8 = 108.
        QCOMPARE(bloque_->sugerencias()->mostradas().last().idCliente, std::optional<qint64>(108));
        QListView* vista = bloque_->sugerencias()->vista();
        // Rows count from 0, so index 2 is TALLER 3 with id 103.
        const QModelIndex tercera = vista->model()->index(2, 0);
        // Return acts on the current row of the focused list, so both are set first. The click
        // goes to the viewport, which is the widget that receives mouse events in an item view.
        if (conEnter) {
            vista->setFocus();
            vista->setCurrentIndex(tercera);
            QTest::keyClick(vista, Qt::Key_Return);
        } else {
            QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(tercera).center());
        }
        QTRY_COMPARE(c_->idClienteController().texto(), QStringLiteral("103"));
        QTRY_COMPARE(c_->limiteCredito.value(), 500.0);
        QCOMPARE(campoCliente()->text(), QStringLiteral("TALLER 3"));
        QTRY_VERIFY(!tarjetaSugerencias()->isVisible());
        QVERIFY(c_->sugerenciasClientes().value().isEmpty());
        // El cliente con crédito muestra la forma de pago y su disponible.
        QTRY_VERIFY(hijo<QWidget>("filaCreditoCliente")->isVisible());
        QCOMPARE(hijo<QLineEdit>("creditoDisponibleCliente")->text(),
                 QStringLiteral("Credito: $500"));
        // Poner el nombre del cliente elegido en el campo no vuelve a buscar.
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 1);
    }

    void publicoGeneralDesdeElBoton() {
        backend_->responder("GET", "/clientes/101", 200, clienteBloque(101, "TALLER 1", 800));
        // The customer is applied straight through the controller, since this test is about
        // leaving the customer and not about searching for one.
        esperar(c_->aplicarClienteSeleccionado(Cliente::fromJson(clienteBloque(101, "TALLER 1", 800))));
        c_->cambiarFormaPago(FormaPagoVenta::credito);
        QTRY_COMPARE(hijo<QComboBox>("formaPagoCliente")->currentData().toString(), QStringLiteral("CREDITO"));
        QTest::mouseClick(hijo<BotonIcono>("publicoGeneralCliente"), Qt::LeftButton);
        // Checked without waiting: the controller must be back to cash by the time the click
        // returns. The credit row is polled because its hiding may come later.
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::contado);
        QVERIFY(!c_->clienteSeleccionado);
        QCOMPARE(campoCliente()->text(), CrearVentaController::publicoGeneral);
        QTRY_VERIFY(!hijo<QWidget>("filaCreditoCliente")->isVisible());
    }

    // Un cliente bloqueado por el SAT no pasa a crédito: el aviso sale y el desplegable
    // vuelve a mostrar contado.
    void creditoRechazadoVuelveAContado() {
        Cliente c = Cliente::fromJson(clienteBloque(9, "JUAN", 500));
        c.severidadListaSat = QStringLiteral("bloquea");
        backend_->responder("GET", "/clientes/9", 200, clienteBloque(9, "JUAN", 500));
        esperar(c_->aplicarClienteSeleccionado(c));
        // The answer for customer 9 does not carry the severity, so it is set again on the
        // selected customer after applying it.
        c_->clienteSeleccionado->severidadListaSat = QStringLiteral("bloquea");
        auto* combo = hijo<QComboBox>("formaPagoCliente");
        QTRY_VERIFY(combo->isVisible());
        combo->setCurrentIndex(combo->findData(QStringLiteral("CREDITO")));
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
        // test emits it by hand.
        Q_EMIT combo->activated(combo->currentIndex());
        AvisoListaSatDialogo* aviso = nullptr;
        // The assignment inside the macro keeps the dialog found by the last try, ready for the
        // checks below.
        QTRY_VERIFY((aviso = visibleDeTipo<AvisoListaSatDialogo>()));
        QCOMPARE(aviso->findChild<QLabel*>(QStringLiteral("tituloAvisoListaSat"))->text(),
                 QStringLiteral("RFC en lista SAT"));
        QCOMPARE(aviso->findChild<QLabel*>(QStringLiteral("mensajeAvisoListaSat"))->text(),
                 QStringLiteral(u"No venda a crédito: el RFC está en lista EFOS/EDOS (Art. 69-B). Revise el caso."));
        QCOMPARE(c_->formaPago.value(), FormaPagoVenta::contado);
        // The list was moved to CREDITO above, so finding CONTADO here shows that the refusal put
        // it back.
        QCOMPARE(combo->currentData().toString(), QStringLiteral("CONTADO"));
        QTest::mouseClick(aviso->findChild<QPushButton*>(QStringLiteral("entendidoAvisoListaSat")), Qt::LeftButton);
    }

    void clienteFijoNoBuscaNiMuestraBotones() {
        // Set after the block is built, so the buttons and the field have to react to the change.
        c_->clienteFijo = true;
        QTRY_VERIFY(!hijo<BotonIcono>("opcionesCliente")->isVisible());
        QVERIFY(!hijo<BotonIcono>("publicoGeneralCliente")->isVisible());
        QTRY_VERIFY(campoCliente()->isReadOnly());
        // Read-only stops the user's typing, but a text set by the controller must still reach the
        // field.
        c_->nombreClienteController().ponerTexto(QStringLiteral("TALLER"));
        QCOMPARE(campoCliente()->text(), QStringLiteral("TALLER"));
        // Gives a delayed search time to go out before counting; without the wait, a count of 0
        // could simply be too early.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 0);
    }

    // --- Hoja de opciones ---

    void opcionAltaAbreElAltaRapida() {
        QTest::mouseClick(hijo<BotonIcono>("opcionesCliente"), Qt::LeftButton);
        OpcionesClienteVentaSheet* hoja = nullptr;
        QTRY_VERIFY((hoja = visibleDeTipo<OpcionesClienteVentaSheet>()));
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("altaClienteOpcionSubtitulo"))->text(),
                 QStringLiteral("Abrir formulario de nuevo cliente"));
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("altaClienteOpcion")), Qt::LeftButton);
        PaginaModal* alta = nullptr;
        QTRY_VERIFY((alta = visibleDeTipo<PaginaModal>()));
        QVERIFY(alta->findChild<QPushButton*>(QStringLiteral("guardarAltaCliente")));
        // Cancelling the form must leave the sale with the general public, as it was before
        // opening it.
        QTest::mouseClick(alta->findChild<QPushButton*>(QStringLiteral("cancelarAltaCliente")), Qt::LeftButton);
        QTRY_VERIFY(!visibleDeTipo<PaginaModal>());
        QCOMPARE(c_->nombreClienteController().texto(), CrearVentaController::publicoGeneral);
    }

    // "Buscar cliente": el selector compartido con la lista completa; el elegido queda en la
    // venta y el editor se desmonta limpio después (antes, la lambda del cargador se destruía
    // dos veces y corrompía la memoria al cerrar).
    void buscarEnElSelectorAplicaElElegido() {
        backend_->responder("GET", "/clientes", 200, catalogoTalleres());
        // The task is kept running while the test clicks in the picker; it is waited for further
        // down, once a row has been chosen.
        auto tarea = c_->abrirSelectorCliente();
        QListView* lista = nullptr;
        // Waiting for 13 rows shows that the picker lists the whole catalogue, without the limit
        // of 8 that the suggestions have.
        QTRY_VERIFY((lista = ventana_->findChild<QListView*>(QStringLiteral("listaClientes"))) &&
                    lista->isVisible() && lista->model()->rowCount() == 13);
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.topLeft() + QPoint(20, 20));
        esperar(std::move(tarea));
        QCOMPARE(c_->nombreClienteController().texto(), QStringLiteral("TALLER 1"));
    }

    void cerrarLaHojaNoCambiaNada() {
        QTest::mouseClick(hijo<BotonIcono>("opcionesCliente"), Qt::LeftButton);
        OpcionesClienteVentaSheet* hoja = nullptr;
        QTRY_VERIFY((hoja = visibleDeTipo<OpcionesClienteVentaSheet>()));
        // Un toque en el velo, arriba, fuera de la tarjeta.
        QTest::mouseClick(hoja, Qt::LeftButton, {}, QPoint(hoja->width() / 2, 5));
        QTRY_VERIFY(!visibleDeTipo<OpcionesClienteVentaSheet>());
        // Leaves time for a dialog opened late by the closing sheet, so the three checks below
        // don't pass too early.
        QTest::qWait(30);
        QVERIFY(!visibleDeTipo<PaginaModal>());
        QVERIFY(!visibleDeTipo<DialogoTarjeta>());
        QCOMPARE(backend_->cuantas("GET", "/clientes"), 0);
    }
};

NUVRA_PRUEBA(PruebaBloqueClienteVenta)
#include "prueba_bloque_cliente_venta.moc"
