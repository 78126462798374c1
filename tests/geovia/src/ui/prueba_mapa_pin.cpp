/*
 * Drives the location field as a person would, with keys, clicks and drags, against a fake server
 * that acts as both geocoder and tile source. The field reports each new place through alCambiar,
 * which the fixture stores in cambios_, and tests compare that list with what the text box, the
 * caption and the map camera show. The search wait is not slept through: tests inspect its timer
 * and fire it by hand. Connectivity is a file-level flag that the installed callbacks read when
 * asked, and init resets it along with the tile cache.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "geovia/fuente_ubicacion_falsa.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/mapa_vista.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "geovia/src/ui/gps_fullscreen_modal.h"
#include "geovia/src/ui/mapa_pin_ubicacion.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// One call to alCambiar, with the position and the label as the field reported them, which may
// differ from the text shown in the box.
struct Cambio {
    PosicionMapa p;
    QString texto;
};

// Lives outside the fixture so the callbacks can read it without capturing anything. They look at
// it on each call, so a test can cut the network halfway, but nothing is notified when it changes.
bool sinRedPrueba = false;

} // namespace

class PruebaMapaPin : public QObject {
    Q_OBJECT
    std::unique_ptr<BackendFalso> servicio_;
    std::unique_ptr<QMainWindow> ventana_;
    QList<Cambio> cambios_;
    int quitados_ = 0;

    // Builds the field with its callbacks tied to the fixture and makes it the central widget, so
    // the window owns it. It returns after the map has been drawn, because tests click on the map
    // right away; if three seconds pass without a drawing it warns and carries on.
    MapaPinUbicacionCampo* campo(std::optional<PosicionMapa> p = {}, QString etiqueta = {}, bool conQuitar = true) {
        MapaPinUbicacionCampo::Opciones o;
        o.posicion = p;
        o.texto = etiqueta;
        o.alCambiar = [this](PosicionMapa p, QString t) { cambios_.append({p, t}); };
        if (conQuitar) o.alQuitar = [this] { ++quitados_; };
        o.tituloMapa = QStringLiteral("Ubicación destino");
        o.nota = QStringLiteral("Opcional. Busca o marca el pin para abrir cómo llegar en Maps.");
        auto* c = new MapaPinUbicacionCampo(o);
        ventana_->setCentralWidget(c);
        c->show();
        if (!hastaQue([c] { return c->mapa()->dibujado(); }, 3000)) qWarning("El mapa no se dibujó");
        QTest::qWait(5);
        return c;
    }
    static QLineEdit* caja(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("busquedaUbicacion")); }
    // Exposes the search timer itself, so a test can tell "waiting to search" from "idle" without
    // letting the 450 ms go by.
    static QTimer* espera(MapaPinUbicacionCampo* c) { return &c->busqueda()->espera(); }
    static void escribirTecla(QLineEdit* e, const QString& texto) { QTest::keyClicks(e, texto); }
    // Stopping first prevents a second shot from the same wait. The direct connection makes the
    // connected code run before this returns, up to the point where it waits for the network.
    static void disparar(QTimer* t) {
        t->stop();
        QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
    }
    // Exactly one match, with its coordinates as text. The count matters: a single result is what
    // lets the "Buscar" button apply it without asking.
    void unLugar(const QString& nombre = QStringLiteral("Puebla, México")) {
        Json j = Json::array();
        j.push_back(Json{{"lat", "19.04"}, {"lon", "-98.2"}, {"display_name", nombre.toStdString()}});
        servicio_->responder(QStringLiteral("GET"), QStringLiteral("/search"), 200, j);
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        servicio_ = std::make_unique<BackendFalso>();
        // Set before a field exists, so searches and tiles go to the local server.
        qputenv("NUVRA_MAPAS_GEOCODER", servicio_->url().toUtf8());
        qputenv("NUVRA_MAPAS_TILES", servicio_->url().toUtf8());
        OsmTileCache::reiniciarEstado();
        // Replaces the cache's pauses with one that finishes at once, so tests do not spend time
        // between tile attempts.
        OsmTileCache::ponerEspera([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        sinRedPrueba = false;
        GeoviaCallbacks cb;
        cb.offlineFn = [] { return sinRedPrueba; };
        cb.onlineFn = [] { return !sinRedPrueba; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(600, 560);
        ventana_->show();
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        cambios_.clear();
        quitados_ = 0;
    }
    void cleanup() {
        // The window goes first, since its field calls back into this fixture and sends requests
        // to the server, which is released last.
        ventana_.reset();
        OsmTileCache::ponerEspera({});
        OsmTileCache::reiniciarEstado();
        FuenteUbicacionGps::reemplazar(nullptr);
        Registro::instancia().limpiar();
        qunsetenv("NUVRA_MAPAS_GEOCODER");
        qunsetenv("NUVRA_MAPAS_TILES");
        servicio_.reset();
    }

    void escribirBuscaDesdeTresCaracteresTrasLaEspera() {
        unLugar();
        auto* c = campo();
        QLineEdit* e = caja(c);
        QTimer* t = espera(c);
        QCOMPARE(t->interval(), 450);
        // Two characters are below the minimum and leave the timer idle; the third starts it.
        escribirTecla(e, QStringLiteral("pu"));
        QVERIFY(!t->isActive());
        escribirTecla(e, QStringLiteral("e"));
        QVERIFY(t->isActive());
        // Stopped by hand, so that finding it active after the next key proves that the key
        // started it again.
        t->stop();
        escribirTecla(e, QStringLiteral("b")); // dentro de la espera: empieza de nuevo
        QVERIFY(t->isActive());
        t->stop();
        e->setCursorPosition(1); // mover el cursor también
        QVERIFY(t->isActive());
        disparar(t);
        QTRY_COMPARE(c->busqueda()->resultados().size(), 1);
        // The earlier waits were stopped before they expired, so a single request goes out, with
        // the text as it stood at the end: "pu" + "e" + "b".
        QCOMPARE(servicio_->cuantas(QStringLiteral("GET"), QStringLiteral("/search")), 1);
        QCOMPARE(servicio_->peticiones(QStringLiteral("GET"), QStringLiteral("/search")).last().parametro(QStringLiteral("q")), QStringLiteral("pueb"));
        // Un solo resultado desde la escritura se lista sin aplicarse.
        QVERIFY(cambios_.isEmpty());
        QVERIFY(c->findChild<QListWidget*>(QStringLiteral("resultadosUbicacion"))->isVisible());

        // Bajar a dos caracteres limpia resultados y aviso.
        e->setText(QStringLiteral("pu"));
        // Falling below three characters also cancels the wait that the previous text had started.
        QVERIFY(!t->isActive());
        QVERIFY(c->busqueda()->resultados().isEmpty());

        // "Buscar" aplica el único resultado.
        e->setText(QStringLiteral("puebla"));
        // Writing "puebla" starts the wait; stopping it leaves the button as the only origin of
        // the search, and the button applies a lone match while typing only lists it.
        t->stop();
        c->findChild<QPushButton*>(QStringLiteral("buscarUbicacion"))->click();
        QTRY_COMPARE(cambios_.size(), 1);
        QCOMPARE(cambios_.first().texto, QStringLiteral("Puebla, México"));
        QVERIFY(c->busqueda()->resultados().isEmpty());
        QCOMPARE(e->text(), QStringLiteral("Puebla, México"));
        QVERIFY(!t->isActive()); // el texto que escribe el campo no busca
    }

    void blancosNoCuentanYSinRedNoEmpiezaNada() {
        auto* c = campo();
        QLineEdit* e = caja(c);
        QTimer* t = espera(c);
        // Five characters typed but two once the blanks are trimmed, so no search is due. The "c"
        // makes three.
        escribirTecla(e, QStringLiteral("   ab"));
        QVERIFY(!t->isActive());
        escribirTecla(e, QStringLiteral("c"));
        QVERIFY(t->isActive());
        // Se cae la red: la espera que ya corría sigue y su búsqueda avisa.
        sinRedPrueba = true;
        e->setText(e->text() + QStringLiteral("d"));
        QVERIFY(t->isActive());
        disparar(t);
        QTRY_VERIFY(!c->busqueda()->aviso().isEmpty());
        QCOMPARE(c->busqueda()->aviso(),
                 QStringLiteral("Sin internet: usa GPS o toca el mapa. La búsqueda de dirección requiere red (las "
                                "coordenadas sí se guardan offline)."));
        // The notice is produced without sending anything to the server.
        QCOMPARE(servicio_->cuantas(QStringLiteral("GET"), QStringLiteral("/search")), 0);
        // The wait was consumed by disparar. Without a network, new text does not start another
        // one, unlike the wait that was already running when the connection fell.
        e->setText(QStringLiteral("otra cosa"));
        QVERIFY(!t->isActive());
        // Flipping the flag told nobody, so the box keeps its old state until it is asked to look
        // at the connection again.
        c->busqueda()->refrescar();
        QVERIFY(!e->isEnabled());
        QCOMPARE(e->placeholderText(), QStringLiteral("Búsqueda requiere internet"));
    }

    void sinPosicionElMapaEstaEnElCentroPorOmisionYArrastrarNoAvisa() {
        auto* c = campo();
        QCOMPARE(c->mapa()->camara().zoom, 11.0);
        QCOMPARE(c->mapa()->camara().centro, MapaPinUbicacionCampo::centroPorOmision);
        QVERIFY(!c->findChild<PinPuntaAlCentro*>()->isVisible());
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("leyendaUbicacion"))->text(),
                 QStringLiteral("Sin destino: toca el mapa, busca o amplía para colocar el pin"));
        QVERIFY(!c->findChild<QPushButton*>(QStringLiteral("quitarUbicacion"))->isVisible());
        MapaVista* m = c->mapa();
        QTest::mousePress(m, Qt::LeftButton, {}, QPoint(100, 100));
        // Built by hand to describe a drag: a move presses no button, hence NoButton, but it has
        // to carry the left one among those held down.
        QMouseEvent mov(QEvent::MouseMove, QPointF(160, 120), m->mapToGlobal(QPointF(160, 120)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m, &mov);
        QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(160, 120));
        // Gives a late callback the chance to arrive before checking that there was none.
        QTest::qWait(10);
        QVERIFY(cambios_.isEmpty());
        // El primer toque pone el lugar.
        QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(cambios_.size(), 1);
        QVERIFY(c->findChild<PinPuntaAlCentro*>()->isVisible());
        QCOMPARE(caja(c)->text(), cambios_.first().texto);
        QVERIFY(c->findChild<QPushButton*>(QStringLiteral("quitarUbicacion"))->isVisible());
    }

    void unToqueRespetaElNombreEscritoPeroNoLasCoordenadas() {
        auto* c = campo(PosicionMapa{19.4, -99.1}, QStringLiteral("19.40000, -99.10000"));
        QLineEdit* e = caja(c);
        // Replaces the coordinates that the box showed with a name typed by the user. The next
        // touch moves the pin and reports coordinates as its label, but the box keeps the name.
        e->setText(QStringLiteral("Casa de la abuela"));
        espera(c)->stop();
        QTest::mouseClick(c->mapa(), Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(cambios_.size(), 1);
        QCOMPARE(e->text(), QStringLiteral("Casa de la abuela"));
        QVERIFY(MapaPinUbicacionCampo::leerCoordenadas(cambios_.last().texto));

        // Text that can be read as coordinates is not treated as a name: leaving it would show a
        // place that is no longer the pin's, so the touch overwrites it.
        e->setText(QStringLiteral("19.4, -99.1"));
        espera(c)->stop();
        QTest::qWait(20);
        QTest::mouseClick(c->mapa(), Qt::LeftButton, {}, QPoint(80, 70));
        QCOMPARE(cambios_.size(), 2);
        QCOMPARE(e->text(), cambios_.last().texto);
        QVERIFY(!espera(c)->isActive());

        // El formulario quita la posición: la caja se limpia.
        c->actualizar(std::nullopt, {});
        QCOMPARE(e->text(), QString());
        QCOMPARE(c->findChild<QLabel*>(QStringLiteral("leyendaUbicacion"))->text(),
                 QStringLiteral("Sin destino: toca el mapa, busca o amplía para colocar el pin"));
    }

    void unaEtiquetaLargaSeAcortaSoloEnLaCaja() {
        const QString larga = QString(100, QChar(u'x'));
        unLugar(larga);
        auto* c = campo(PosicionMapa{19.4, -99.1}, larga);
        // The box shows 77 characters plus the ellipsis, 78 in all; the 100-character label stays
        // whole in what the field reports.
        QCOMPARE(caja(c)->text(), QString(77, QChar(u'x')) + QStringLiteral("…"));
        QVERIFY(!espera(c)->isActive());
        caja(c)->setText(QStringLiteral("puebla"));
        c->findChild<QPushButton*>(QStringLiteral("buscarUbicacion"))->click();
        QTRY_COMPARE(cambios_.size(), 1);
        QCOMPARE(cambios_.first().texto, larga);
        QCOMPARE(caja(c)->text().size(), 78);
        // Cambiar solo la etiqueta reemplaza la caja si aún muestra la vieja.
        c->actualizar(PosicionMapa{19.04, -98.2}, QStringLiteral("Puebla"));
        // The box held the shortened form of the old label and not something typed, so the new
        // label may replace it.
        QCOMPARE(caja(c)->text(), QStringLiteral("Puebla"));
        caja(c)->setText(QStringLiteral("mi texto"));
        espera(c)->stop();
        c->actualizar(PosicionMapa{19.04, -98.2}, QStringLiteral("Cholula"));
        QCOMPARE(caja(c)->text(), QStringLiteral("mi texto"));
    }

    void unaFallaDelGpsSeMuestraYNoCambiaNada() {
        auto ubicacion = std::make_shared<FuenteUbicacionFalsa>();
        ubicacion->activo = false;
        // Installed before the field is created. The test keeps its own pointer to the same
        // object, so it can later turn the source on for a second try.
        FuenteUbicacionGps::reemplazar(ubicacion);
        auto* c = campo(PosicionMapa{19.4, -99.1}, QStringLiteral("Casa"));
        c->findChild<QToolButton*>(QStringLiteral("miUbicacion"))->click();
        QTRY_COMPARE(
            c->busqueda()->aviso(),
            QStringLiteral(
                u"Este equipo no da su ubicación. Busca la dirección o mueve el mapa hasta el lugar."));
        QVERIFY(cambios_.isEmpty());
        QCOMPARE(c->etiqueta(), QStringLiteral("Casa"));
        // A failure must leave the button usable, which the second half of the test relies on.
        QVERIFY(c->findChild<QToolButton*>(QStringLiteral("miUbicacion"))->isEnabled());

        ubicacion->activo = true;
        ubicacion->posicion = fixPrueba(20.5, -100.4, 0);
        c->findChild<QToolButton*>(QStringLiteral("miUbicacion"))->click();
        QTRY_COMPARE(cambios_.size(), 1);
        QCOMPARE(cambios_.first().texto, QStringLiteral("Mi ubicación · 20.50000, -100.40000"));
        QTRY_COMPARE(c->mapa()->camara().zoom, 16.0);
    }

    void laPantallaCompletaSinPosicionEmpiezaEnElCentroPorOmision() {
        auto* c = campo(std::nullopt, QStringLiteral("   "));
        c->findChild<QToolButton*>(QStringLiteral("ampliarMapa"))->click();
        PaginaModal* pagina = nullptr;
        // The assignment sits inside the condition so that each retry searches again; the page
        // appears some time after the click.
        QTRY_VERIFY((pagina = ventana_->findChild<PaginaModal*>(GpsFullscreenModal::nombreRuta)) != nullptr);
        // With no position, the card shows the default centre as its coordinates, while a label
        // made of blanks leaves the search box empty.
        QCOMPARE(pagina->findChild<QLabel*>(QStringLiteral("tarjetaPin"))->text(), QStringLiteral("19.43260, -99.13320"));
        QCOMPARE(caja(pagina)->text(), QString());
        auto* mapa = pagina->findChild<MapaVista*>();
        QTRY_VERIFY(mapa->dibujado());
        QCOMPARE(mapa->camara().centro, MapaPinUbicacionCampo::centroPorOmision);
        QCOMPARE(mapa->camara().zoom, 14.0);
        // "Listo" toma el centro y cierra; el campo queda con ese lugar.
        pagina->findChild<QPushButton*>(QStringLiteral("listoPin"))->click();
        // Searched by name again instead of using the earlier pointer, which is no longer valid
        // once the page closes.
        QTRY_VERIFY(!ventana_->findChild<PaginaModal*>(GpsFullscreenModal::nombreRuta));
        QCOMPARE(cambios_.size(), 1);
        QCOMPARE(cambios_.first().texto, QStringLiteral("19.43260, -99.13320"));
        QVERIFY(c->posicion());
    }
};

NUVRA_PRUEBA(PruebaMapaPin)

#include "prueba_mapa_pin.moc"
