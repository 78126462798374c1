/*
 * Tests the article search box inside a shown main window: its suggestion panel, focus handling,
 * scans, signals and thumbnails. abrir builds the window, and the panel then needs both
 * suggestions and focus in the field, which abrirPanel provides together. The cases act through
 * simulated mouse and keys and read the outcome from signal spies and from children found by
 * object name. The panel may open, close or be rebuilt after the call that causes it, so many
 * checks wait with hastaQue and ask for panel() again. The tag search field is tested alone,
 * without the window.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/lector_prueba.h"
#include "apoyo/prueba.h"
#include "core/theme/app_theme.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The query is fixed, so two results built here differ only in their phrases; the case about equal
// suggestions depends on that.
SugerenciasBuscador sugerencias(const QStringList& frases) {
    SugerenciasBuscador s;
    s.consulta = QStringLiteral("cab");
    s.frases = frases;
    return s;
}

// La fila de la frase en la vista de frases: la vista y el rectángulo de su renglón.
struct FilaFrase {
    QListView* vista = nullptr;
    QRect rect;
    // False when the view is missing or the rectangle is the default invalid one, so a phrase that
    // was not found fails a plain QVERIFY.
    explicit operator bool() const { return vista && rect.isValid(); }
};

FilaFrase filaFrase(QWidget* panel, const QString& frase) {
    auto* vista = panel->findChild<QListView*>(QStringLiteral("frasesSugeridas"));
    if (!vista) return {};
    for (int i = 0; i < vista->model()->rowCount(); ++i) {
        const QModelIndex indice = vista->model()->index(i, 0);
        // visualRect answers in viewport coordinates, so a click on this rectangle has to be sent
        // to the view's viewport and not to the view.
        if (indice.data().toString() == frase) return {vista, vista->visualRect(indice)};
    }
    return {};
}

QByteArray pngSugerencia() {
    return RespuestaFalsa::pngLiso(QSize(40, 30), Qt::blue);
}

ArticuloListaItem articuloConFoto(qint64 id, const QString& url) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = QStringLiteral("Cable con foto");
    // An empty url leaves imagenUrl as it was created, which is how the cases get an article
    // without a photo.
    if (!url.isEmpty()) a.imagenUrl = url;
    return a;
}

} // namespace

class PruebaBuscadorArticulos : public QObject {
    Q_OBJECT

    void abrir(int ancho = 1000) {
        ventana_ = std::make_unique<QMainWindow>();
        auto* centro = new QWidget;
        auto* v = new QVBoxLayout(centro);
        buscador_ = new BuscadorArticulos(centro);
        otro_ = new QPushButton(QStringLiteral("Otro"), centro);
        otro_->setObjectName(QStringLiteral("otro"));
        v->addWidget(buscador_);
        // The stretch keeps the second button at the bottom of the window, away from the box, so
        // that it can serve as a place outside the panel to click or focus.
        v->addStretch(1);
        v->addWidget(otro_);
        ventana_->setCentralWidget(centro);
        ventana_->resize(ancho, 700);
        ventana_->show();
        // Keyboard focus only takes effect in an active window, so the window must be on screen
        // and activated before a case asks for focus.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        ventana_->activateWindow();
        QApplication::setActiveWindow(ventana_.get());
    }

    // Enfoca el campo con sugerencias y espera a que el panel aparezca.
    void abrirPanel(const QStringList& frases = {"cable utp", "cable hdmi"}) {
        buscador_->setSugerencias(sugerencias(frases));
        buscador_->campo()->setFocus(Qt::MouseFocusReason);
        QVERIFY(hastaQue([&] { return buscador_->panel() && buscador_->panel()->isVisible(); }));
        QVERIFY(buscador_->enfocado());
    }

private Q_SLOTS:
    void init() { reiniciarEntorno(); }
    void cleanup() {
        // The window and its widgets are destroyed while the registry is still filled, in case one
        // of them uses a service on its way out.
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    void elPanelSeAbreBajoElCuadroSinQuitarElFoco() {
        abrir();
        otro_->setFocus(); // la ventana da el foco al campo al abrirse
        QVERIFY(hastaQue([&] { return !buscador_->enfocado(); }));
        buscador_->setSugerencias(sugerencias({"cable utp"}));
        // Gives the event loop time to open a panel, so its absence is not just a matter of
        // checking too early.
        QTest::qWait(20);
        QVERIFY(!buscador_->panel()); // sin foco no hay panel
        abrirPanel();
        QWidget* panel = buscador_->panel();
        // The panel's geometry is compared with a point mapped to the window: aligned with the
        // left edge of the box and 2 px under it.
        const QPoint abajo = buscador_->mapTo(ventana_.get(), QPoint(0, buscador_->height() + 2));
        QCOMPARE(panel->geometry().topLeft(), abajo);
        QCOMPARE(panel->width(), buscador_->width());
        // The height is 38 % of the window's, held between 160 and 320. A window of 700 gives 266;
        // the one of 400 further down would give 152 and is raised to 160.
        QCOMPARE(panel->height(), std::clamp(int(700 * 0.38), 160, 320));
        QVERIFY(buscador_->campo()->hasFocus());
        QVERIFY(filaFrase(panel, "cable hdmi"));

        // La ventana cambia de tamaño: el panel la sigue.
        ventana_->resize(600, 400);
        QVERIFY(hastaQue(
            [&] { return buscador_->panel() && buscador_->panel()->width() == buscador_->width(); }));
        QCOMPARE(buscador_->panel()->height(), 160);
        QCOMPARE(buscador_->esperaPerdidaFocoMs(), 220);
    }

    // El buscador de productos toma códigos: lo escaneado llega entero y busca, como su Enter,
    // con cualquier final.
    void unEscaneoBuscaElCodigoEntero_data() { filasFinalDeEscaneo(); }
    void unEscaneoBuscaElCodigoEntero() {
        QFETCH(int, final);
        // Scans are told from typing by their timing, so a fake clock is installed before the
        // window exists and passed to the simulated scan. It is withdrawn at the end so that later
        // cases do not inherit it.
        auto reloj = instalarRelojFalso();
        const LectorInstalado lector;
        abrir();
        QSignalSpy busquedas(buscador_, &BuscadorArticulos::buscar);
        buscador_->campo()->setFocus();
        QTRY_VERIFY(buscador_->campo()->hasFocus());
        escanearEnVentana(ventana_->windowHandle(), *reloj, QStringLiteral("NV-0005"), Qt::Key(final));
        QCOMPARE(buscador_->campo()->text(), QStringLiteral("NV-0005"));
        // Exactly one search: the closing key of the scan must not launch a second one for the
        // same code.
        QCOMPARE(busquedas.size(), 1);
        QCOMPARE(busquedas.first().first().toString(), QStringLiteral("NV-0005"));
        Reloj::reemplazar(nullptr);
    }

    void elegirUnaFrase() {
        abrir();
        QSignalSpy elegida(buscador_, &BuscadorArticulos::fraseElegida);
        abrirPanel();
        const FilaFrase fila = filaFrase(buscador_->panel(), "cable hdmi");
        QVERIFY(fila);
        // The list does not accept focus, so pressing a phrase cannot take it from the field by
        // itself; the loss checked below comes from the choice.
        QCOMPARE(fila.vista->focusPolicy(), Qt::NoFocus);
        // Only a press is sent, with no release: that alone must choose the phrase. The 5 px
        // offset keeps the point inside the row.
        QTest::mousePress(fila.vista->viewport(), Qt::LeftButton, {}, fila.rect.topLeft() + QPoint(5, 5));
        QCOMPARE(elegida.size(), 1);
        QCOMPARE(elegida.first().first().toString(), QStringLiteral("cable hdmi"));
        QVERIFY(!buscador_->campo()->hasFocus());
        QVERIFY(hastaQue([&] { return !buscador_->panel() && !buscador_->enfocado(); }));
    }

    void elegirElProductoYAgregarlo() {
        abrir();
        QSignalSpy producto(buscador_, &BuscadorArticulos::productoElegido);
        QSignalSpy carrito(buscador_, &BuscadorArticulos::agregarAlCarrito);
        SugerenciasBuscador s = sugerencias({"cable utp"});
        ArticuloListaItem a;
        a.idArticulo = 9;
        a.nombre = QStringLiteral("Cable UTP Cat6");
        s.producto = a;
        // The same article is both the main product and the one tied to the phrase, which is why
        // the panel is expected to hold two add buttons.
        s.productosPorFrase.insert(QStringLiteral("cable utp"), a);
        buscador_->setSugerencias(s);
        buscador_->campo()->setFocus();
        QVERIFY(hastaQue([&] { return buscador_->panel() && buscador_->panel()->isVisible(); }));
        auto botones = buscador_->panel()->findChildren<QPushButton*>(QStringLiteral("agregarAlCarrito"));
        QCOMPARE(botones.size(), 2);
        QTest::mouseClick(botones.last(), Qt::LeftButton);
        QCOMPARE(carrito.size(), 1);
        QVERIFY(buscador_->panel()); // agregar no cierra ni quita el foco
        QWidget* fila = buscador_->panel()->findChild<QWidget*>(QStringLiteral("filaProductoSugerido"));
        // A point near the corner lands on the row itself and not on its add button, so the
        // product is chosen instead of added again.
        QTest::mouseClick(fila, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(producto.size(), 1);
        QCOMPARE(producto.first().first().value<ArticuloListaItem>().idArticulo, qint64(9));
    }

    // Un clic fuera cierra el panel y aun así llega al botón tocado.
    void clicFueraCierraYPasa() {
        abrir();
        abrirPanel();
        QSignalSpy clic(otro_, &QPushButton::clicked);
        QTest::mouseClick(otro_, Qt::LeftButton);
        QCOMPARE(clic.size(), 1);
        // The panel must already be gone when the click returns, while enfocado is allowed to
        // change later.
        QVERIFY(!buscador_->panel());
        QVERIFY(hastaQue([&] { return !buscador_->enfocado(); }));
    }

    void volverAlCampoDentroDeLaEsperaNoCierra() {
        abrir();
        abrirPanel();
        QWidget* panel = buscador_->panel();
        otro_->setFocus();
        QTest::qWait(30);
        buscador_->campo()->setFocus();
        // Focus was away for about 30 ms, well inside the 220 ms of grace. Waiting past the whole
        // period proves that coming back cancelled the pending close instead of merely running
        // ahead of it.
        QTest::qWait(buscador_->esperaPerdidaFocoMs() + 60);
        QVERIFY(buscador_->enfocado());
        QVERIFY(buscador_->panel());
        Q_UNUSED(panel);
        // Leaving again without returning must still close the panel, so the earlier return
        // cancelled that one loss and nothing more.
        otro_->setFocus();
        QVERIFY(hastaQue([&] { return !buscador_->enfocado() && !buscador_->panel(); }));
    }

    void sugerenciasIgualesNoRehacenElPanel() {
        abrir();
        abrirPanel({"a uno", "a dos"});
        // QPointer turns null if the panel is deleted. A plain pointer could match a new panel
        // created at the same address and hide the rebuild.
        QPointer<QWidget> antes = buscador_->panel();
        buscador_->setSugerencias(sugerencias({"a uno", "a dos"}));
        QTest::qWait(20);
        QCOMPARE(buscador_->panel(), antes.data());
        // The same phrases in another order count as a change, because the order is what the user
        // sees.
        buscador_->setSugerencias(sugerencias({"a dos", "a uno"}));
        QVERIFY(hastaQue([&] { return buscador_->panel() && buscador_->panel() != antes.data(); }));
        // With nothing left to suggest, the panel disappears at once, without waiting and without
        // the field having to lose focus.
        buscador_->setSugerencias(sugerencias({}));
        QVERIFY(!buscador_->panel());
    }

    void botonesYPista() {
        abrir();
        QSignalSpy limpiar(buscador_, &BuscadorArticulos::limpiar);
        QSignalSpy opcion(buscador_, &BuscadorArticulos::incluirDescripcionCambiada);
        auto* boton = buscador_->findChild<QWidget*>(QStringLiteral("limpiarBusqueda"));
        // isVisibleTo asks about the button relative to the box, so the answer does not depend on
        // whether the window itself is visible.
        QVERIFY(!boton->isVisibleTo(buscador_));
        QTest::keyClicks(buscador_->campo(), "ca");
        QVERIFY(boton->isVisibleTo(buscador_));
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(limpiar.size(), 1);
        QCOMPARE(buscador_->campo()->placeholderText(),
                 QStringLiteral(u"Buscar por título, SKU interno o SKU proveedor"));
        QTest::mouseClick(buscador_->findChild<QCheckBox*>(QStringLiteral("casillaIncluirDescripcion")),
                          Qt::LeftButton);
        QCOMPARE(opcion.size(), 1);
        QCOMPARE(opcion.first().first().toBool(), true);
        // The hint depends on this option: it names the description only while descriptions are
        // included in the search.
        buscador_->setIncluirDescripcion(true);
        QCOMPARE(buscador_->campo()->placeholderText(),
                 QStringLiteral(u"Buscar por título, SKU, SKU proveedor o descripción"));
    }

    void campoDeEtiquetas() {
        QStringList recibidos;
        CampoBusquedaChipsEtiquetas campo([&](const QString& t) { recibidos << t; });
        // Clearing an empty field changes nothing and must not notify. The short wait catches a
        // notice that might be delivered later.
        campo.limpiar();
        QTest::qWait(10);
        QVERIFY(recibidos.isEmpty());
        QTest::keyClicks(campo.campo(), "ip");
        QCOMPARE(recibidos, (QStringList{"i", "ip"}));
        campo.limpiar();
        QVERIFY(campo.campo()->text().isEmpty());
        // Each key was notified at once, but the notice for clearing may arrive after limpiar
        // returns, hence the wait for the third entry.
        QVERIFY(hastaQue([&] { return recibidos.size() == 3; }));
        QCOMPARE(recibidos.last(), QString());
    }

    // La foto del producto y la de la frase con artículo salen de una sola descarga por tamaño,
    // y el panel rehecho con cada pausa no la vuelve a pedir.
    void miniaturasConFoto() {
        BackendFalso backend;
        backend.responder("GET", "/img/cable.png",
                          RespuestaFalsa{200, pngSugerencia(), {{"Content-Type", "image/png"}}});
        abrir();
        SugerenciasBuscador s = sugerencias({"cable utp", "cable sin foto"});
        const ArticuloListaItem conFoto = articuloConFoto(5, backend.url("/img/cable.png"));
        s.producto = conFoto;
        s.productosPorFrase.insert(QStringLiteral("cable utp"), conFoto);
        // This phrase has an article but no photo, so it must not add to the number of requests
        // counted below.
        s.productosPorFrase.insert(QStringLiteral("cable sin foto"), articuloConFoto(6, {}));
        buscador_->setSugerencias(s);
        buscador_->campo()->setFocus();
        QVERIFY(hastaQue([&] { return buscador_->panel() && buscador_->panel()->isVisible(); }));
        // Looks the thumbnail up on every call, because new suggestions can replace the panel and
        // a stored pointer would be left dangling.
        auto miniatura = [&] {
            return buscador_->panel()->findChild<QWidget*>(QStringLiteral("miniaturaProductoSugerido"));
        };
        QCOMPARE(miniatura()->size(), QSize(36, 36));
        QVERIFY(hastaQue([&] { return miniatura()->property("estadoFoto").toString() == u"imagen"; }));
        // 36 del producto y 28 de la frase.
        QVERIFY(hastaQue([&] { return backend.cuantas("GET", "/img/cable.png") == 2; }));

        s.frases = QStringList{"cable utp"};
        buscador_->setSugerencias(s);
        QVERIFY(hastaQue([&] { return buscador_->panel() && miniatura(); }));
        // Compared without waiting: the rebuilt thumbnail must show its picture straight away from
        // what was already downloaded, not pass through a loading state.
        QCOMPARE(miniatura()->property("estadoFoto").toString(), QStringLiteral("imagen"));
        QTest::qWait(50);
        QCOMPARE(backend.cuantas("GET", "/img/cable.png"), 2);
    }

    void miniaturaSinFotoYRota() {
        BackendFalso backend;
        backend.responder("GET", "/img/rota.png", 404);
        abrir();
        SugerenciasBuscador s = sugerencias({"cable utp"});
        s.producto = articuloConFoto(7, {});
        buscador_->setSugerencias(s);
        buscador_->campo()->setFocus();
        QVERIFY(hastaQue([&] { return buscador_->panel() && buscador_->panel()->isVisible(); }));
        auto miniatura = [&] {
            return buscador_->panel()->findChild<QWidget*>(QStringLiteral("miniaturaProductoSugerido"));
        };
        QCOMPARE(miniatura()->property("estadoFoto").toString(), QStringLiteral("sinFoto"));

        const QString rota = backend.url("/img/rota.png");
        // The message has to be announced before the failing download starts, and the test fails
        // if it does not arrive. The address is escaped because its dots would otherwise match any
        // character.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral(u"^\\[Sugerencias\\] Error imagen artículo 7 \\(") +
                                                QRegularExpression::escape(rota) + QStringLiteral("\\): .+")));
        // The article keeps id 7 and only its photo changes, which must be enough to refresh the
        // thumbnail.
        s.producto = articuloConFoto(7, rota);
        buscador_->setSugerencias(s);
        QVERIFY(hastaQue([&] { return miniatura() && miniatura()->property("estadoFoto").toString() == u"fallo"; }));
    }

    // Una frase larga ocupa dos renglones y no más; la altura de su fila lo sigue.
    void frasesEnHastaDosRenglones() {
        abrir(420);
        const QString corta = QStringLiteral("cable utp");
        const QString larga = QStringLiteral("cable utp cat6 exterior doble forro bobina de trescientos cinco metros");
        // Three copies of the long phrase would need more than two lines if nothing limited them,
        // so its row matching the second one proves the limit.
        const QString muyLarga = larga + QStringLiteral(" ") + larga + QStringLiteral(" ") + larga;
        abrirPanel({corta, larga, muyLarga});
        auto* vista = buscador_->panel()->findChild<QListView*>(QStringLiteral("frasesSugeridas"));
        QVERIFY(vista);
        // Rows after the first are one pixel taller. fila > 0 counts as 1 there and removes it,
        // leaving heights that can be compared.
        auto alto = [&](int fila) { return vista->visualRect(vista->model()->index(fila, 0)).height() - (fila > 0); };
        const int renglon = QFontMetrics(AppTheme::actual().textos.cuerpoMediano.fuente()).lineSpacing();
        // Con 6 arriba y 6 abajo, y al menos el alto de la lupa.
        QCOMPARE(alto(0), std::max(28, renglon) + 12);
        // With a line spacing of 20, for example, the first row is max(28, 20) + 12 = 40 and this
        // one max(28, 40) + 12 = 52.
        QCOMPARE(alto(1), std::max(28, 2 * renglon) + 12);
        QCOMPARE(alto(2), alto(1));
        int suma = 0;
        for (int i = 0; i < 3; ++i)
            suma += vista->visualRect(vista->model()->index(i, 0)).height();
        // The sum uses the full row heights, extra pixels included, so the view must be exactly
        // tall enough to show all its rows.
        QCOMPARE(vista->height(), suma);
    }

private:
    std::unique_ptr<QMainWindow> ventana_;
    // Both raw pointers belong to the window through its central widget. They dangle once cleanup
    // resets ventana_, and abrir gives them new values.
    BuscadorArticulos* buscador_ = nullptr;
    QPushButton* otro_ = nullptr;
};

NUVRA_PRUEBA(PruebaBuscadorArticulos)

#include "prueba_buscador_articulos.moc"
