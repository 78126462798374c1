/*
 * Checks how the article photo carousel moves between photos, and how the full viewer and the
 * product gallery wrap it. The carousel cases place one in a shown window and compare its
 * zero-based index with the notices it sends and the one-based text it displays. The viewer and
 * gallery cases start a coroutine that ends when the dialog closes, then find the widgets by
 * object name. A new window per test owns what is placed in it, so dropping the window clears the
 * carousel too.
 */
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/visor_imagen_acciones.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/galeria/galeria_producto_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Direcciones locales que nadie atiende: la foto falla al momento y sin salir del equipo.
QStringList fotos(int n) {
    QStringList l;
    // File names count from 1 while list positions count from 0: fotos(3).at(1) ends in foto2.jpg.
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("http://127.0.0.1:9/foto%1.jpg").arg(i);
    return l;
}

} // namespace

class PruebaGaleriaArticulo : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // The window takes ownership of the carousel through setCentralWidget, so the returned pointer
    // must be neither deleted nor used after cleanup.
    GaleriaArticuloCarrusel* carrusel(QStringList urls, QList<int>* avisos = nullptr) {
        GaleriaArticuloCarrusel::Opciones o;
        o.urls = std::move(urls);
        o.altura = 240;
        // Only the pointer is captured, so the caller's list has to live as long as the index may
        // still change.
        if (avisos) o.alCambiarIndice = [avisos](int i) { avisos->push_back(i); };
        auto* c = new GaleriaArticuloCarrusel(std::move(o));
        ventana_->setCentralWidget(c);
        return c;
    }
    // Searches all descendants and gives null when no child has both that type and that exact
    // object name.
    template <class T> T* hijo(QWidget* w, const char* nombre) { return w->findChild<T*>(QString::fromLatin1(nombre)); }

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    void cleanup() { ventana_.reset(); }

    // Con tres fotos las flechas dan la vuelta y avisan el índice.
    void flechasDanLaVuelta() {
        QList<int> avisos;
        auto* c = carrusel(fotos(3), &avisos);
        auto* izquierda = hijo<QToolButton>(c, "flechaIzquierdaCarrusel");
        auto* derecha = hijo<QToolButton>(c, "flechaDerechaCarrusel");
        // Visibility is asked relative to the carousel, so the state of the window around it does
        // not affect the answer.
        QVERIFY(izquierda->isVisibleTo(c) && derecha->isVisibleTo(c));
        QCOMPARE(izquierda->toolTip(), QStringLiteral("Cambiar imagen"));
        // From index 0 the left arrow wraps to 2, shown as "Imagen 3 de 3"; the right arrow then
        // wraps back to 0.
        izquierda->click();
        QCOMPARE(c->indiceActual(), 2);
        QCOMPARE(hijo<QLabel>(c, "textoPosicionCarrusel")->text(), QStringLiteral("Imagen 3 de 3"));
        derecha->click();
        QCOMPARE(c->indiceActual(), 0);
        QCOMPARE(avisos, (QList<int>{2, 0}));
        QVERIFY(hijo<QWidget>(c, "puntosCarrusel")->isVisibleTo(c));
    }

    // With nothing to move to, the arrows and dots are hidden, but the position text stays.
    void unaSolaFoto() {
        auto* c = carrusel(fotos(1));
        QVERIFY(!hijo<QToolButton>(c, "flechaIzquierdaCarrusel")->isVisibleTo(c));
        QVERIFY(!hijo<QWidget>(c, "puntosCarrusel")->isVisibleTo(c));
        QCOMPARE(hijo<QLabel>(c, "textoPosicionCarrusel")->text(), QStringLiteral("Imagen 1 de 1"));
    }

    // Otras direcciones con la misma cuenta vuelven a la primera; las mismas no mueven nada.
    void nuevasDirecciones() {
        QList<int> avisos;
        auto* c = carrusel(fotos(3), &avisos);
        c->irA(1);
        // This is a newly built list with equal contents, so what counts is the addresses
        // themselves and not the list object.
        c->ponerUrls(fotos(3));
        QCOMPARE(c->indiceActual(), 1);
        QStringList otras = fotos(3);
        otras[2] = QStringLiteral("http://127.0.0.1:9/nueva.jpg");
        c->ponerUrls(otras);
        QCOMPARE(c->indiceActual(), 0);
        // The 1 comes from irA and the 0 from the changed list; the equal list produced no notice.
        QCOMPARE(avisos, (QList<int>{1, 0}));
    }

    // Acercada una foto, las flechas no cambian de foto; el doble clic lo deshace.
    void zoomBloqueaElCambio() {
        auto* c = carrusel(fotos(3));
        auto* area = hijo<AreaZoomImagen>(c, "areaZoomImagen");
        QVERIFY(area);
        const QPointF centro(area->width() / 2.0, area->height() / 2.0);
        // Qt counts 120 units per usual wheel notch, so 240 amounts to two notches forward,
        // applied at the centre of the area.
        QWheelEvent rueda(centro, area->mapToGlobal(centro), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, which is why the event can live on the stack.
        QApplication::sendEvent(area, &rueda);
        QTRY_VERIFY(c->zoomActivo());
        auto* derecha = hijo<QToolButton>(c, "flechaDerechaCarrusel");
        QVERIFY(!derecha->isEnabled());
        // The blocked arrow also drops its "Cambiar imagen" hint.
        QCOMPARE(derecha->toolTip(), QString());
        QTest::mouseDClick(area, Qt::LeftButton, {}, centro.toPoint());
        QTRY_VERIFY(!c->zoomActivo());
        QVERIFY(derecha->isEnabled());
    }

    // El visor acota el índice y sin fotos no abre.
    void visorAcotaElIndice() {
        // With no photos the task ends by itself and can be awaited directly; an open viewer would
        // wait for someone to close it.
        esperar(GaleriaArticuloVisorCompleto::mostrar(0, QStringLiteral("Cable"), {}));
        QVERIFY(!ventana_->findChild<QWidget*>(QStringLiteral("visorGaleriaArticulo")));
        bool fin = false;
        [](bool& f) -> QCoro::Task<> {
            // Index 7 with three photos is brought down to the last one, 2.
            auto tarea = GaleriaArticuloVisorCompleto::mostrar(7, QStringLiteral("Cable"), fotos(3));
            co_await std::move(tarea);
            f = true;
        }(fin);
        QWidget* visor = nullptr;
        QTRY_VERIFY((visor = ventana_->findChild<QWidget*>(QStringLiteral("visorGaleriaArticulo"))) != nullptr);
        auto* c = visor->findChild<GaleriaArticuloCarrusel*>();
        QCOMPARE(c->indiceActual(), 2);
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("textoPosicionCarrusel"))->text(), QStringLiteral("Imagen 3 de 3"));
        visor->findChild<QToolButton*>(QStringLiteral("cerrarVisorGaleria"))->click();
        QTRY_VERIFY(fin);
    }

    // A single photo keeps the bare article name; among several, the position counted from one is
    // appended, so index 1 gives "Cable_2".
    void nombreDeArchivo() {
        ArticuloListaItem a;
        a.nombre = QStringLiteral("Cable");
        QCOMPARE(GaleriaProductoDialog::nombreArchivo(a, fotos(1), 0), QStringLiteral("Cable"));
        QCOMPARE(GaleriaProductoDialog::nombreArchivo(a, fotos(3), 1), QStringLiteral("Cable_2"));
    }

    // "Compartir" en la segunda foto cierra la galería y después da esa dirección; una
    // descripción que no carga se lee "Sin descripción".
    void galeriaCompartePrimeroCierra() {
        ArticuloListaItem a;
        a.nombre = QStringLiteral("Cable");
        QString compartida;
        bool cerradaAlCompartir = false;
        bool fin = false;
        auto alCompartir = [&](QString url) {
            // Looks for the dialog at the very moment of sharing, since checking afterwards could
            // not tell which came first.
            cerradaAlCompartir = !ventana_->findChild<QWidget*>(QStringLiteral("galeriaProductoDialog"));
            compartida = url;
        };
        // The co_return after the throw is never reached but makes the lambda a coroutine. The
        // exception is therefore stored in the task and appears when it is awaited, not at the
        // call.
        auto descripcion = []() -> QCoro::Task<QString> {
            throw std::runtime_error("sin red");
            co_return QString();
        };
        // Both callbacks are taken by value, so the coroutine frame holds its own copies while the
        // gallery is open.
        [](auto f, auto d, ArticuloListaItem art, bool& hecho) -> QCoro::Task<> {
            auto galeria = GaleriaProductoDialog::mostrar(f, d, art, fotos(3));
            co_await std::move(galeria);
            hecho = true;
        }(alCompartir, descripcion, a, fin);
        QWidget* dialogo = nullptr;
        QTRY_VERIFY((dialogo = ventana_->findChild<QWidget*>(QStringLiteral("galeriaProductoDialog"))) != nullptr);
        // The label appears only after the description task has failed, so it has to be waited
        // for.
        QTRY_VERIFY(dialogo->findChild<QLabel*>(QStringLiteral("sinDescripcionGaleria")));
        dialogo->findChild<GaleriaArticuloCarrusel*>()->irA(1);
        QCOMPARE(dialogo->findChild<QLabel*>(QStringLiteral("posicionGaleriaProducto"))->text(),
                 QStringLiteral("Imagen 2 de 3"));
        dialogo->findChild<QPushButton*>(QStringLiteral("compartirGaleriaProducto"))->click();
        QTRY_VERIFY(fin);
        // The shared address belongs to the photo in view after irA(1), not to the one the gallery
        // opened on.
        QCOMPARE(compartida, fotos(3).at(1));
        QVERIFY(cerradaAlCompartir);
    }
};

NUVRA_PRUEBA(PruebaGaleriaArticulo)
#include "prueba_galeria_articulo.moc"
