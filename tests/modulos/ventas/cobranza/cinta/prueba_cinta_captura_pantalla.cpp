/*
 * Drives the tape screen as a user would, with keys, clicks and drags, and checks the requests
 * that reach the fake backend. init() registers a controller that loads nothing by itself,
 * mostrar() fills in its tape and then builds the screen over it, and each test sets the answer
 * for a write before making the gesture that sends it. Questions to the user go through the
 * controller's replaceable functions, which answer at once here.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/barra_captura_cinta.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "modulos/ventas/cobranza/cinta/gestos_lista_cinta.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The concept is what follows the first space of the capture: "100 luz" gives "luz".
CintaCxcMovimiento renglonPantallaCaptura(qint64 id, double monto, const QString& captura) {
    CintaCxcMovimiento m;
    m.idMovimiento = id;
    m.monto = monto;
    m.textoCaptura = captura;
    m.concepto = captura.section(u' ', 1);
    return m;
}

// Answer to the writes: the same client and subgroup, with no movements left. The tests check the
// request sent, not the tape that comes back.
Json cintaVaciaPantalla() {
    return Json{
        {"idCliente", 15},
        {"grupos",
         Json::array({Json{{"idCuenta", 3}, {"nombreGrupo", "Renta"}, {"movimientos", Json::array()}}})}};
}

// Delivers the event synchronously, so the widget has handled it on return and the event can live
// on the stack. `boton` is the button that changed and `botones` those still held, which is why a
// move carries NoButton in the first and a release in the second.
void ratonEnLista(QWidget* vista, QEvent::Type tipo, const QPoint& p, Qt::MouseButton boton,
                  Qt::MouseButtons botones) {
    QMouseEvent e(tipo, QPointF(p), QPointF(vista->mapToGlobal(p)), boton, botones, Qt::NoModifier);
    QCoreApplication::sendEvent(vista, &e);
}

// Aprieta en `desde`, arrastra en pasos hasta `hasta` y suelta.
void arrastrarEnLista(QWidget* vista, const QPoint& desde, const QPoint& hasta) {
    ratonEnLista(vista, QEvent::MouseButtonPress, desde, Qt::LeftButton, Qt::LeftButton);
    // Intermediate moves let the view follow the drag instead of seeing one jump; the fourth step,
    // 4/4, lands exactly on `hasta`.
    for (int i = 1; i <= 4; ++i)
        ratonEnLista(vista, QEvent::MouseMove, desde + (hasta - desde) * i / 4, Qt::NoButton, Qt::LeftButton);
    ratonEnLista(vista, QEvent::MouseButtonRelease, hasta, Qt::LeftButton, Qt::NoButton);
}

// Answers a question without opening a dialog. The value is taken by copy because a coroutine
// keeps its parameters in its own frame.
template <class T> QCoro::Task<T> respuestaFija(T valor) {
    co_return valor;
}

} // namespace

class PruebaCintaCapturaPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    CobranzaCintaController* c_ = nullptr;
    std::unique_ptr<CobranzaCintaPantalla> pantalla_;
    int confirmaciones_ = 0;

    // Subtotal and totals are added up from the movements so the tape is consistent. The
    // controller is filled before the screen is built, and each call replaces the previous screen,
    // leaving pointers to its widgets invalid.
    CobranzaCintaPantalla& mostrar(QList<CintaCxcMovimiento> movimientos) {
        CintaCxcCliente cinta;
        cinta.idCliente = 15;
        CintaCxcGrupo renta;
        renta.idCuenta = 3;
        renta.nombreGrupo = QStringLiteral("Renta");
        renta.movimientos = std::move(movimientos);
        for (const auto& m : renta.movimientos)
            renta.subtotal += m.monto;
        renta.total = renta.subtotal;
        cinta.grupos = {renta};
        cinta.totalCliente = renta.total;
        c_->cinta = cinta;
        c_->idCliente = 15;
        c_->grupoActivo = QStringLiteral("Renta");
        pantalla_ = std::make_unique<CobranzaCintaPantalla>();
        pantalla_->resize(420, 700);
        pantalla_->show();
        (void)QTest::qWaitForWindowExposed(pantalla_.get());
        // Lets pending layout work finish, since the tests compute row positions right after this.
        QCoreApplication::processEvents();
        return *pantalla_;
    }
    // The point is in viewport coordinates, so mouse events that use it must go to
    // lista()->viewport() and not to the list itself.
    QPoint centroFila(int fila) const {
        return pantalla_->lista()->visualRect(pantalla_->modeloLista().index(fila)).center();
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        // The registry owns the controller; c_ only points to it and is set again before each
        // test.
        c_ = &Registro::instancia().poner(
            std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{.cargarAlIniciar = false}));
        confirmaciones_ = 0;
        // Says yes to each confirmation and counts them, so a test can check that removing a line
        // asked exactly once.
        c_->confirmar = [this](QString, QString, QString) {
            ++confirmaciones_;
            return respuestaFija(true);
        };
    }
    void cleanup() {
        pantalla_.reset();
        desmontarBackend();
    }

    void capturaConElCampoYCorreccionDesdeLaLista() {
        auto& p = mostrar({renglonPantallaCaptura(5, 100, QStringLiteral("100 luz"))});
        auto* campo = p.barraCaptura()->campo();
        // The test never sets the focus: the field must take it when the screen opens.
        QVERIFY(hastaQue([&] { return campo->hasFocus(); }));
        auto* enviar = p.findChild<QPushButton*>(QStringLiteral("enviarRenglon"));
        QCOMPARE(enviar->text(), QStringLiteral("Enter"));
        QCOMPARE(campo->placeholderText(), QStringLiteral("200 recarga…  o  6*300 archivos"));

        backend_->responder("POST", "/clientes/15/cuentas-cxc/movimientos", 200, cintaVaciaPantalla());
        QTest::keyClicks(campo, QStringLiteral("50 pan"));
        QCOMPARE(c_->capturaCtrl.texto(), QStringLiteral("50 pan"));
        QTest::keyClick(campo, Qt::Key_Return);
        // A total of one also shows that neither opening the screen nor typing sent a request of
        // its own.
        QVERIFY(hastaQue([&] { return backend_->cuantas() == 1; }));
        QVERIFY(hastaQue([&] { return campo->text().isEmpty(); }));

        mostrar({renglonPantallaCaptura(5, 100, QStringLiteral("100 luz"))});
        QTest::mouseClick(pantalla_->lista()->viewport(), Qt::LeftButton, {}, centroFila(0));
        // The field is fetched again because mostrar() destroyed the earlier screen along with its
        // widgets. Clicking the row has put its captured text here for correction.
        campo = pantalla_->barraCaptura()->campo();
        QCOMPARE(campo->text(), QStringLiteral("100 luz"));
        QVERIFY(hastaQue([&] {
            return pantalla_->findChild<QPushButton*>(QStringLiteral("enviarRenglon"))->text() ==
                   QStringLiteral("OK");
        }));
        QCOMPARE(campo->placeholderText(), QStringLiteral("Corrige y Enter"));
        QVERIFY(pantalla_->findChild<FranjaSatRenglon*>()->isVisible());

        // Supr al final del texto quita el renglón que se corrige.
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/5/ocultar", 200, cintaVaciaPantalla());
        campo->setFocus();
        // Moves the cursor to the end without selecting, so Delete has no character to erase and
        // is taken as removing the line.
        campo->end(false);
        QTest::keyClick(campo, Qt::Key_Delete);
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("PATCH", "/cuentas-cxc/movimientos/5/ocultar") == 1; }));
        QCOMPARE(confirmaciones_, 1);
    }

    void pegadoSinSaltosDeLinea() {
        auto& p = mostrar({});
        auto* campo = p.barraCaptura()->campo();
        campo->setFocus();
        campo->insert(QStringLiteral("200 re\ncarga"));
        // Announces the edit by hand, so the check does not depend on insert() telling the
        // controller about it.
        Q_EMIT campo->textEdited(campo->text());
        QVERIFY(!c_->capturaCtrl.texto().contains(u'\n'));
    }

    void deslizarHaciaElInicioQuita() {
        auto& p = mostrar({renglonPantallaCaptura(5, 100, QStringLiteral("100 luz")),
                           renglonPantallaCaptura(6, 50, QStringLiteral("50 agua"))});
        backend_->responder("PATCH", "/cuentas-cxc/movimientos/6/ocultar", 200, cintaVaciaPantalla());
        // Starts to the right of the centre to leave room for the movement to the left, which goes
        // 20 pixels past the threshold.
        const QPoint inicio = centroFila(1) + QPoint(60, 0);
        arrastrarEnLista(p.lista()->viewport(), inicio,
                         inicio - QPoint(GestosListaCinta::kUmbralDeslizar + 20, 0));
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("PATCH", "/cuentas-cxc/movimientos/6/ocultar") == 1; }));
        QCOMPARE(confirmaciones_, 1);
        // El deslizamiento no cuenta como toque: no empezó una corrección.
        QVERIFY(!c_->idMovimientoEditando.value());
    }

    void arrastrarPorElAsaReordena() {
        auto& p = mostrar({renglonPantallaCaptura(1, 10, QStringLiteral("10 a")),
                           renglonPantallaCaptura(2, 20, QStringLiteral("20 b")),
                           renglonPantallaCaptura(3, 30, QStringLiteral("30 c"))});
        backend_->responder("PUT", "/cuentas-cxc/3/reordenar", 200, cintaVaciaPantalla());
        const QRect fila0 = p.lista()->visualRect(p.modeloLista().index(0));
        // The handle is at the right end of the row; pressing 8 pixels inside the edge grabs it.
        // The drag keeps the same x and changes only the height.
        const QPoint asa(fila0.right() - 8, fila0.center().y());
        arrastrarEnLista(p.lista()->viewport(), asa, QPoint(asa.x(), centroFila(2).y()));
        QVERIFY(hastaQue([&] { return backend_->cuantas("PUT", "/cuentas-cxc/3/reordenar") == 1; }));
        // The request carries the whole new order: moving the first row onto the third turns 1, 2,
        // 3 into 2, 3, 1.
        QCOMPARE(backend_->ultima().json().at("idsMovimiento"), Json::array({2, 3, 1}));
    }

    void hojaDelSubgrupo() {
        auto& p = mostrar({renglonPantallaCaptura(1, 10, QStringLiteral("10 a"))});
        const auto entradas = entradasHojaSubgrupoCinta(*c_->grupoActual());
        QCOMPARE(entradas[0].derecha, QStringLiteral("1 renglones"));
        // The subgroup still has one line, so this entry is disabled and its subtitle says what
        // has to be done first.
        QCOMPARE(entradas[3].subtitulo, QStringLiteral("Primero quita o mueve sus renglones"));
        QVERIFY(!entradas[3].habilitada);

        QString tituloPedido;
        // Returns an empty optional, as when the user gives no name; the test only needs the title
        // of the question.
        c_->pedirNombreSubgrupo = [&](QString titulo, QString) {
            tituloPedido = titulo;
            return respuestaFija(std::optional<QString>());
        };
        Q_EMIT p.menuChipPedido(QStringLiteral("Renta"), QPoint());
        HojaChipCinta* hoja = nullptr;
        // The sheet may take a moment to open, so the top dialog is polled until it exists and is
        // of the expected type; the cast gives null for any other dialog.
        QVERIFY(hastaQue([&] {
            return (hoja = DialogoKit::tope() ? qobject_cast<HojaChipCinta*>(DialogoKit::tope()) : nullptr) !=
                   nullptr;
        }));
        QPushButton* editar = nullptr;
        // The sheet's entries share one object name, so the right one is picked by its accessible
        // name.
        for (auto* b : hoja->findChildren<QPushButton*>(QStringLiteral("entradaHojaCinta")))
            if (b->accessibleName() == u"Editar nombre") editar = b;
        QVERIFY(editar);
        QTest::mouseClick(editar, Qt::LeftButton);
        QVERIFY(hastaQue([&] { return tituloPedido == u"Renombrar subgrupo"; }));
    }
};

NUVRA_PRUEBA(PruebaCintaCapturaPantalla)
#include "prueba_cinta_captura_pantalla.moc"
