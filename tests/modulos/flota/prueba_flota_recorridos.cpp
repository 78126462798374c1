/*
 * Exercises the route report of the fleet module from three sides: the controller that validates,
 * requests and remembers a report, the tab that paints it as day cards, and the dialogs and map
 * that show the path of one day. Test bodies register canned replies on the fake backend, drive
 * the controller or press widgets, and then compare both the widgets and the requests that went
 * out. The backend and the host window are shared through the fixture and rebuilt around every
 * test. Replies arrive through the event loop, so effects that come later are polled with the QTRY
 * macros, while tasks are finished with esperar or launched with lanzar.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo_flota.h"
#include "core/diagnostics/app_console_service.h"
#include "core/ui/app_banner.h"
#include "geovia/src/maps/mapa_vista.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/flota_recorridos_dialogos.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "modulos/flota/mapa_trayecto_dia.h"
#include "services/api_flota_service.h"
#include "services/capacidades_service.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The placeholder takes the unit id. The dates travel as query parameters, so one registered reply
// serves every range of the same unit and the request count adds them up.
const QString kRango = QStringLiteral("/flota/unidades/%1/recorridos");

// With a null name the reply carries no unit at all, which forces the label to find the name
// elsewhere. The totals are fixed and don't follow the days passed in, so a report with a single
// card still reads 120.5 km.
Json reporte(const char* nombreUnidad, Json dias) {
    Json r{{"dias", std::move(dias)},
           {"totales", Json{{"dias", 2}, {"km", 120.5}, {"litros", 14}, {"puntosGps", 980}}}};
    if (nombreUnidad) r["unidad"] = Json{{"nombre", nombreUnidad}};
    return r;
}

// The driver, the 60.25 km and the 7 litres come back in the figures line that mapaDelDia expects,
// so changing them here breaks that test too.
Json diaDe(const char* fecha) {
    return Json{{"fecha", fecha}, {"chofer", "Ana"},        {"km", 60.25},
                {"litros", 7},    {"consumoLPor100", 11.6}, {"puntosGps", 490}};
}

// Searches every widget of the application because dialogs need not hang from the tab. Hidden
// widgets with the same name are skipped, and the null result when nothing matches lets it be
// polled inside QTRY_VERIFY.
template <class T> T* visible(const QString& nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->objectName() == nombre) return t;
    return nullptr;
}

} // namespace

class PruebaFlotaRecorridos : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Prepares a controller with three units chosen for their edge cases: a numeric id with padded
    // plates, an id written as text with blank plates, and an id that is not a number. No unit is
    // selected, so a test that needs one has to set it.
    FlotaController& controlador() {
        auto& c = ponerControladorFlota(*backend_);
        c.unidades = QList<Json>{Json{{"idUnidad", 1}, {"nombre", "Camioneta 1"}, {"placas", " ABC-12 "}},
                                 Json{{"idUnidad", "2"}, {"nombre", "Camioneta 2"}, {"placas", "  "}},
                                 Json{{"idUnidad", "x"}, {"nombre", "Sin id"}}};
        c.recorridosDesde = QStringLiteral("2024-03-01");
        c.recorridosHasta = QStringLiteral("2024-03-07");
        return c;
    }

    FlotaRecorridosTab* abrirTab(FlotaController& c) {
        return mostrarPestanaFlota<FlotaRecorridosTab>(c, ventana_.get());
    }

    QListView* dias(QWidget* tab) {
        return tab->findChild<QListView*>(QStringLiteral("listaDiasRecorridos"));
    }
    QComboBox* combo(QWidget* tab) { return tab->findChild<QComboBox*>(QStringLiteral("unidadRecorridos")); }

private Q_SLOTS:
    // The window is shown up front because Qt reports a child as visible only when its ancestors
    // are, and many checks rely on isVisible. The services are requested once the backend is
    // mounted.
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(720, 900);
        ventana_->show();
        montarBackend();
        servicio<CapacidadesService>();
        servicio<ApiFlotaService>();
    }
    // Goes in the reverse direction: the banner and the window with its widgets disappear while
    // the backend is still mounted, so no widget outlives what it talks to.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // Las reglas del pedido, en su orden; un rango de un día vale.
    void validacion_data() {
        QTest::addColumn<bool>("conUnidad");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("aviso");
        // The range is inverted here as well, so the row passes only if the missing unit is
        // reported before the dates are looked at.
        QTest::newRow("sin unidad") << false << "2024-03-10"
                                    << "2024-03-09"
                                    << "Selecciona una unidad";
        // Two spaces have to count as an empty date.
        QTest::newRow("sin desde") << true << "  "
                                   << "2024-03-09"
                                   << "Indica el rango de fechas";
        QTest::newRow("desde mayor") << true << "2024-03-10"
                                     << "2024-03-09"
                                     << "Desde no puede ser mayor que hasta";
        // The stray spaces are on opposite sides, so the two dates are equal only after trimming.
        // An empty notice means that the request is expected to go out.
        QTest::newRow("un día") << true << " 2024-03-09"
                                << "2024-03-09 " << QString();
    }
    void validacion() {
        QFETCH(bool, conUnidad);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, aviso);
        auto& c = controlador();
        if (conUnidad) c.idUnidadRecorridos = qint64(1);
        c.recorridosDesde = desde;
        c.recorridosHasta = hasta;
        // The reply is registered for rejected rows too; what those rows prove is that the request
        // count stays at zero.
        backend_->responder("GET", kRango.arg(1), 200, reporte(nullptr, Json::array()));
        esperar(c.solicitarReporteRecorridos());
        if (aviso.isEmpty()) {
            QCOMPARE(backend_->cuantas("GET", kRango.arg(1)), 1);
            const auto pedido = backend_->peticiones("GET", kRango.arg(1)).first();
            // Both parameters must reach the server trimmed, not as they were typed.
            QCOMPARE(pedido.parametro("desde"), QStringLiteral("2024-03-09"));
            QCOMPARE(pedido.parametro("hasta"), QStringLiteral("2024-03-09"));
            QVERIFY(c.tieneUltimoReporteRecorridos());
        } else {
            QCOMPARE(mensajeDelAviso(), aviso);
            QCOMPARE(backend_->cuantas("GET", kRango.arg(1)), 0);
        }
    }

    void titulosYEtiqueta() {
        // A time after the date is ignored, and text that is not a date comes back unchanged
        // instead of giving an empty title.
        QCOMPARE(tituloDiaRecorridos(QStringLiteral("2024-03-05T00:00:00")),
                 QStringLiteral("Martes 05/03/2024"));
        QCOMPARE(tituloDiaRecorridos(QStringLiteral("2024-03-10")), QStringLiteral("Domingo 10/03/2024"));
        QCOMPARE(tituloDiaRecorridos(QStringLiteral("sin fecha")), QStringLiteral("sin fecha"));
        QCOMPARE(claveReporteRecorridos(12, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-07")),
                 QStringLiteral("12|2024-03-01|2024-03-07"));
        // The key is unit, from and to joined by bars, and the label is rebuilt from it. The name
        // is taken from the report first, then from the unit list, and last from the id as "Unidad
        // 12".
        const QString clave = QStringLiteral("12|2024-03-01|2024-03-07");
        const QDateTime tarde(QDate(2024, 3, 7), QTime(17, 7));
        QCOMPARE(etiquetaReporteRecorridos(clave, {}, Json::object(), std::nullopt),
                 QStringLiteral(u"Unidad 12 · 2024-03-01 → 2024-03-07"));
        // The id is text here while the key was built from a number, and they still have to match.
        // The time 17:07 is written as 5:07 p. m., and without a time that section is left out.
        const QList<Json> unidades{Json{{"idUnidad", "12"}, {"nombre", "Camioneta 3"}}};
        QCOMPARE(etiquetaReporteRecorridos(clave, unidades, Json::object(), tarde),
                 QStringLiteral(u"Camioneta 3 · 2024-03-01 → 2024-03-07 · 5:07 p. m."));
        QCOMPARE(etiquetaReporteRecorridos(clave, unidades, Json{{"unidad", {{"nombre", "  Torton  "}}}},
                                           std::nullopt),
                 QStringLiteral(u"Torton · 2024-03-01 → 2024-03-07"));
        // Only two of the three parts are present, so the generic text is used even though the
        // unit list and the time are available.
        QCOMPARE(etiquetaReporteRecorridos(QStringLiteral("12|2024"), unidades, Json::object(), tarde),
                 QStringLiteral(u"Último reporte guardado"));
    }

    // El mismo reporte pregunta antes; otra unidad u otra fecha va directo al servidor.
    // "Mostrar último" devuelve unidad, fechas y tarjetas sin pedir nada.
    void mismoReportePreguntaYMuestraElUltimo() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        // Three units go in and two come out: the one whose id is "x" is not offered.
        QCOMPARE(combo(tab)->count(), 2);
        QCOMPARE(combo(tab)->itemText(0), QStringLiteral(u"Camioneta 1 · ABC-12"));
        // Blank plates drop the separator as well, so no dangling dot is left after the name.
        QCOMPARE(combo(tab)->itemText(1), QStringLiteral("Camioneta 2"));
        QCOMPARE(combo(tab)->currentIndex(), -1);
        // The bare 3 among the days is not an object and must be skipped, which is why a single
        // card is expected below.
        backend_->responder("GET", kRango.arg(1), 200,
                            reporte("Camioneta 1", Json::array({diaDe("2024-03-05"), 3})));
        // This reply has no unit name, so the "Camioneta 2" checked further down can come only
        // from the unit list.
        backend_->responder("GET", kRango.arg(2), 200, reporte(nullptr, Json::array()));
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is raised by hand to imitate the pick.
        combo(tab)->activated(0);
        QCOMPARE(c.idUnidadRecorridos.value(), std::optional<qint64>(1));
        tab->findChild<QPushButton*>(QStringLiteral("verReporte"))->click();
        QTRY_COMPARE(dias(tab)->model()->rowCount(), 1);
        QCOMPARE(dias(tab)->model()->index(0, 0).data().toString(), QStringLiteral("Martes 05/03/2024"));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("tituloTotales"))->text(),
                 QStringLiteral("Camioneta 1"));
        QCOMPARE(tab->findChild<QLabel*>(QStringLiteral("totalKm"))->text(), QStringLiteral("Km: 120.5"));
        QTRY_VERIFY(tab->findChild<QWidget*>(QStringLiteral("ultimoReporte"))->isVisible());

        // La misma unidad y fechas: la pregunta; "Mostrar último" no pide nada.
        auto repetido = c.solicitarReporteRecorridos();
        // The request stays suspended while the question is on screen. It is kept in a variable
        // and awaited after the click, since waiting for it first would leave nobody to press the
        // button.
        QPushButton* mostrar = nullptr;
        QTRY_VERIFY((mostrar = visible<QPushButton>(QStringLiteral("mostrarReporteRepetido"))));
        QVERIFY(visible<QLabel>(QStringLiteral("mensajeReporteRepetido"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "Ya generaste este reporte (misma unidad y fechas):\n\nCamioneta 1 · ")));
        mostrar->click();
        esperar(std::move(repetido));
        // Still one request, the original one: the repeated report was served from what was
        // already held.
        QCOMPARE(backend_->cuantas("GET", kRango.arg(1)), 1);

        // Otra unidad: limpia las tarjetas y va directo, sin preguntar.
        combo(tab)->activated(1);
        QTRY_COMPARE(dias(tab)->model()->rowCount(), 0);
        QVERIFY(!tab->findChild<QWidget*>(QStringLiteral("totalesRecorridos"))->isVisible());
        esperar(c.solicitarReporteRecorridos());
        QCOMPARE(backend_->cuantas("GET", kRango.arg(2)), 1);
        QTRY_VERIFY(tab->findChild<QLabel*>(QStringLiteral("sinBitacoras"))->isVisible());

        // Una falla quita las tarjetas y deja la línea del último; mostrarlo devuelve todo.
        c.recorridosHasta = QStringLiteral("2024-03-08");
        // Moving the end date to the 8th makes a different key, so the request goes straight out
        // without a question, and this time it meets the 500 that replaces the earlier reply.
        backend_->responder("GET", kRango.arg(2), 500, Json{{"mensaje", "caído"}});
        esperar(c.solicitarReporteRecorridos());
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo cargar recorridos: ")));
        QTRY_VERIFY(!tab->findChild<QLabel*>(QStringLiteral("sinBitacoras"))->isVisible());
        QVERIFY(!c.recorridos.value());
        QVERIFY(tab->findChild<QWidget*>(QStringLiteral("ultimoReporte"))->isVisible());
        // The range still ends on the 7th: the failed request for the 8th did not take the place
        // of the last good report.
        QVERIFY(tab->findChild<QLabel*>(QStringLiteral("etiquetaUltimoReporte"))
                    ->text()
                    .startsWith(QStringLiteral(u"Último generado: Camioneta 2 · 2024-03-01 → 2024-03-07")));
        // Clears the count so that the zero at the end covers every route, not just this unit's.
        backend_->olvidarPeticiones();
        // Unit and start date are moved away from the saved report on purpose; otherwise the
        // checks after the click would pass even if nothing were restored.
        combo(tab)->activated(0);
        c.recorridosDesde = QStringLiteral("2023-01-01");
        tab->findChild<QPushButton*>(QStringLiteral("mostrarUltimoReporte"))->click();
        QCOMPARE(c.idUnidadRecorridos.value(), std::optional<qint64>(2));
        QCOMPARE(c.recorridosDesde.value(), QStringLiteral("2024-03-01"));
        QCOMPARE(c.recorridosHasta.value(), QStringLiteral("2024-03-07"));
        QTRY_VERIFY(tab->findChild<QLabel*>(QStringLiteral("sinBitacoras"))->isVisible());
        QCOMPARE(combo(tab)->currentIndex(), 1);
        QCOMPARE(backend_->cuantas(), 0);

        // Una unidad que ya no está en la lista: nada elegido en el desplegable.
        c.unidades = QList<Json>{Json{{"idUnidad", 1}, {"nombre", "Camioneta 1"}}};
        QTRY_COMPARE(combo(tab)->count(), 1);
        QCOMPARE(combo(tab)->currentIndex(), -1);
    }

    // Mientras carga el botón dice "Generando…" y no se puede tocar. Una respuesta para la
    // unidad anterior que llega después de cambiarla no pinta nada ni queda como último reporte.
    void respuestaAtrasadaNoPintaOtraUnidad() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        auto* ver = tab->findChild<QPushButton*>(QStringLiteral("verReporte"));
        backend_->responder("GET", kRango.arg(1), 200,
                            reporte("Camioneta 1", Json::array({diaDe("2024-03-05")})));
        // The delay keeps the reply in flight long enough for the unit to be changed under it.
        backend_->retrasar("GET", kRango.arg(1), 400);
        combo(tab)->activated(0);
        auto carga = c.cargarRecorridos();
        QTRY_COMPARE(ver->text(), QStringLiteral(u"Generando…"));
        QVERIFY(!ver->isEnabled());
        // The request must have reached the backend before the unit changes, or there would be no
        // late reply to discard.
        QTRY_COMPARE(backend_->cuantas("GET", kRango.arg(1)), 1);
        combo(tab)->activated(1);
        // The button is released by the change of unit itself, before the task for the old unit is
        // awaited.
        QTRY_VERIFY(ver->isEnabled());
        QCOMPARE(ver->text(), QStringLiteral("Ver reporte"));
        esperar(std::move(carga));
        // Lets queued work run before checking that nothing was painted; without it a late repaint
        // could go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(dias(tab)->model()->rowCount(), 0);
        QVERIFY(!c.recorridos.value());
        QVERIFY(!c.tieneUltimoReporteRecorridos());
    }

    void puntosDelTrayecto() {
        // Coordinates are accepted as numbers or as numeric text. The other four entries fall out:
        // a latitude that is not a number, a missing one, an entry that is not an object, and a
        // null.
        const Json r{{"polyline",
                      Json::array({Json{{"lat", "19.04"}, {"lng", "-98.20"}},
                                   Json{{"lat", 19.05}, {"lng", -98.21}}, Json{{"lat", "x"}, {"lng", -98.2}},
                                   Json{{"lng", -98.2}}, 7, Json{{"lat", nullptr}, {"lng", 1}}})}};
        QCOMPARE(puntosTrayectoDia(r), (QList<LatLng>{{19.04, -98.20}, {19.05, -98.21}}));
        QVERIFY(puntosTrayectoDia(Json{{"polyline", "no"}}).isEmpty());

        // Lo que no es una posición (lejísimos, NaN, infinito, fuera de ±90/±180) se queda
        // fuera del mapa, y la consola dice cuántos.
        auto& consola = servicio<AppConsoleService>();
        // Of seven entries three survive. The pair -90 and 180 is kept because the limits
        // themselves are valid, while 90.5 is already outside.
        const Json malos{{"polyline",
                          Json::array({Json{{"lat", 19.04}, {"lng", -98.20}}, Json{{"lat", 19.04}, {"lng", 1e9}},
                                       Json{{"lat", "nan"}, {"lng", -98.2}}, Json{{"lat", 19.0}, {"lng", "inf"}},
                                       Json{{"lat", 90.5}, {"lng", -98.2}}, Json{{"lat", -90}, {"lng", 180}},
                                       Json{{"lat", 19.05}, {"lng", -98.21}}})}};
        QCOMPARE(puntosTrayectoDia(malos), (QList<LatLng>{{19.04, -98.20}, {-90, 180}, {19.05, -98.21}}));
        QTRY_VERIFY(std::any_of(consola.entradas.value().cbegin(), consola.entradas.value().cend(),
                                [](const AppConsoleEntry& e) {
                                    return e.msg.contains(QStringLiteral("4 puntos sin posición válida"));
                                }));
        // The reply wins over the card, so 3 km is shown and not 9. The driver comes from the card
        // because the reply has none, and the missing litres are written as 0.
        QCOMPARE(lineaCifrasMapaDia(Json{{"km", 3}, {"bitacoraGuardada", true}},
                                    Json{{"chofer", "Ana"}, {"km", 9}}),
                 QStringLiteral(u"Ana · 3 km · 0 L · bitácora del día"));
        // The flag counts only as a real boolean: the text "true" does not add the logbook
        // mention. A missing driver becomes a dash.
        QCOMPARE(lineaCifrasMapaDia(Json{{"bitacoraGuardada", "true"}}, Json::object()),
                 QStringLiteral(u"— · 0 km · 0 L"));
    }

    // Tocar un día abre la espera, la cierra al llegar el trayecto y muestra el mapa; un solo
    // punto da el aviso de que no hay trayecto; una falla solo avisa.
    void mapaDelDia() {
        auto& c = controlador();
        auto* tab = abrirTab(c);
        c.idUnidadRecorridos = qint64(1);
        const QString dia = QStringLiteral("/flota/unidades/1/recorridos/dia");
        // The reply leaves out driver, km and litres, so the figures line further down has to fill
        // them in from the day card.
        backend_->responder("GET", dia, 200,
                            Json{{"polyline", Json::array({Json{{"lat", "19.04"}, {"lng", "-98.20"}},
                                                           Json{{"lat", "19.05"}, {"lng", "-98.19"}}})},
                                 {"unidad", {{"nombre", "Camioneta 1"}}},
                                 {"bitacoraGuardada", true}});
        // Without the delay the waiting dialog could close before the first poll managed to see
        // it.
        backend_->retrasar("GET", dia, 200);
        // Launched rather than awaited, because the test itself has to look at the dialogs and
        // close them meanwhile.
        lanzar(tab->abrirMapaDia(QStringLiteral("2024-03-05"), diaDe("2024-03-05")));
        QTRY_VERIFY(visible<EsperaTrayectoDia>(QStringLiteral("esperaTrayectoDia")));
        DialogoMapaDia* d = nullptr;
        QTRY_VERIFY((d = visible<DialogoMapaDia>(QStringLiteral("dialogoMapaDia"))));
        QVERIFY(!visible<EsperaTrayectoDia>(QStringLiteral("esperaTrayectoDia")));
        QCOMPARE(backend_->peticiones("GET", dia).first().parametro("fecha"), QStringLiteral("2024-03-05"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloMapaDia"))->text(),
                 QStringLiteral(u"Trayecto 2024-03-05 · Camioneta 1"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("cifrasMapaDia"))->text(),
                 QStringLiteral(u"Ana · 60.25 km · 7 L · bitácora del día"));
        QVERIFY(d->mapa());
        QCOMPARE(d->mapa()->puntos().size(), 2);
        // The card keeps 8 pixels of margin inside the dialog and fills nearly all of its width.
        // In a dialog 1000 wide, its right edge may reach 992 and its width must be at least 943.
        const QRect t = d->tarjeta()->geometry();
        QVERIFY(t.left() >= 8 && t.top() >= 8 && t.right() <= d->width() - 8 &&
                t.bottom() <= d->height() - 8);
        QVERIFY(t.width() >= d->width() * 0.96 - 17);
        d->findChild<QToolButton*>(QStringLiteral("cerrarMapaDia"))->click();
        // From here on d is not used until the next lookup assigns it again, so nothing depends on
        // whether the closed dialog still exists.
        QTRY_VERIFY(!visible<DialogoMapaDia>(QStringLiteral("dialogoMapaDia")));

        // One point is not a path: the dialog still opens, but with the notice in place of the
        // map.
        backend_->responder("GET", dia, 200,
                            Json{{"polyline", Json::array({Json{{"lat", 19.0}, {"lng", -98.0}}})}});
        lanzar(tab->abrirMapaDia(QStringLiteral("2024-03-06"), diaDe("2024-03-06")));
        QTRY_VERIFY((d = visible<DialogoMapaDia>(QStringLiteral("dialogoMapaDia"))));
        QVERIFY(!d->mapa());
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("sinTrayectoDia"))->text(),
                 QStringLiteral(u"Sin trayecto GPS para este día"));
        d->cerrarCon({});
        QTRY_VERIFY(!visible<DialogoMapaDia>(QStringLiteral("dialogoMapaDia")));

        backend_->responder("GET", dia, 500, Json{{"mensaje", "caído"}});
        // Awaiting is possible here because a failure opens no map dialog that would need closing.
        esperar(tab->abrirMapaDia(QStringLiteral("2024-03-07"), diaDe("2024-03-07")));
        QVERIFY(mensajeDelAviso().startsWith(QStringLiteral("No se pudo cargar el trayecto: ")));
        QVERIFY(!visible<EsperaTrayectoDia>(QStringLiteral("esperaTrayectoDia")));
        QVERIFY(!visible<DialogoMapaDia>(QStringLiteral("dialogoMapaDia")));
    }

    // Con menos de dos puntos, la caja sin mapa; otra lista de puntos vuelve a encuadrar.
    void vistaDelMapa() {
        // Built on the stack with a window as parent: it is destroyed at the end of the test,
        // before the window, and Qt then removes it from its parent, so it is not deleted twice.
        MapaTrayectoDia uno({{19.0, -98.0}}, true, QStringLiteral("Trayecto"), ventana_.get());
        QVERIFY(!uno.mapa());
        QCOMPARE(uno.findChild<QLabel*>(QStringLiteral("sinTrayectoGps"))->text(),
                 QStringLiteral("Sin trayecto GPS"));
        QVERIFY(!uno.findChild<QToolButton*>(QStringLiteral("ampliarMapa")));

        // The box runs from 19.00 to 19.02 and from -98.00 to -98.01, so its centre is 19.01,
        // -98.005. The middle point lies at -98.01, five times the tolerance away, which tells the
        // two kinds of centring apart.
        const QList<LatLng> ruta{{19.00, -98.00}, {19.01, -98.01}, {19.02, -98.00}};
        MapaTrayectoDia mapa(ruta, true, QStringLiteral("Trayecto"), ventana_.get());
        mapa.resize(500, 400);
        mapa.show();
        QTRY_VERIFY(mapa.encuadrado());
        QVERIFY(mapa.findChild<QToolButton*>(QStringLiteral("ampliarMapa")));
        // Encuadrada: la caja de los puntos queda al centro, no el punto de en medio.
        QTRY_VERIFY(mapa.mapa()->dibujado() && std::abs(mapa.mapa()->camara().centro.lng + 98.005) < 0.001);
        // La misma lista compartida no mueve la cámara; otra lista con los mismos puntos sí.
        mapa.mapa()->mover({18.0, -97.0}, 10);
        mapa.actualizar(mapa.puntos());
        // Two rounds of events give a postponed reframing the chance to happen, so the unchanged
        // latitude of 18 means something.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(mapa.mapa()->camara().centro.lat, 18.0);
        // Copied point by point because assigning a QList shares its data; only this way does the
        // new list have storage of its own.
        QList<LatLng> copia;
        for (const LatLng& p : ruta)
            copia.append(p);
        mapa.actualizar(copia);
        // The camera was left at latitude 18, so getting within 0.005 of 19.01 requires a new
        // framing. The map is fetched again on every attempt and checked for null before use.
        QTRY_VERIFY(mapa.mapa() && mapa.mapa()->dibujado() &&
                    std::abs(mapa.mapa()->camara().centro.lat - 19.01) < 0.005);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp;
// without it the meta-object code would be missing at link time.
NUVRA_PRUEBA(PruebaFlotaRecorridos)
#include "prueba_flota_recorridos.moc"
