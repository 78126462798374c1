/*
 * Drives the sales history view with real key presses and clicks over a simulated backend, then
 * checks how many requests went out, the controller's state and the text on screen. Every case
 * calls abrir(), which sets the reply, registers the controller, waits for its first load and then
 * builds the view, so the count of GET /ventas starts at 1 and later checks build on that. Widgets
 * are reached by object name, while the controller comes from the registry. init() mounts the
 * backend before the services are created, and cleanup() takes things down in the opposite
 * direction, with the view first.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_session_store.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_binding.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QMenu>

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds n closed, paid cash sales with ids and folios from 1 to n. The minute is i % 60 padded to
// two digits, so row 7 gets 10:07, and with 120 rows the dates repeat: rows 1 and 61 share 10:01.
// A date alone therefore does not fix the order of long lists.
Json listaContenido(int n) {
    Json l = Json::array();
    for (int i = 1; i <= n; ++i)
        l.push_back(Json{{"idVenta", i},
                         {"folio", QStringLiteral("V-%1").arg(i)},
                         {"tipoDocumento", "VENTA"},
                         {"estadoDocumento", "CERRADA"},
                         {"formaPago", "CONTADO"},
                         {"estadoCobro", "PAGADO"},
                         {"total", 100.0},
                         {"saldoPendiente", 0.0},
                         {"fechaDocumento", QStringLiteral("2026-03-01T10:%1:00").arg(i % 60, 2, 10, QChar(u'0'))}});
    return l;
}

} // namespace

class PruebaHistorialVentasContenido : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Null until abrir() builds it, so hijo() and textoBarra() can be used only after that call.
    std::unique_ptr<HistorialVentasContenido> contenido_;

    HistorialVentasController& c() { return buscar<HistorialVentasController>(); }
    // Counts GET /ventas alone; requests to other routes, such as the one for the cinta, do not
    // alter it.
    int pedidas() const { return int(backend_->peticiones("GET", "/ventas").size()); }
    // Also true before a load has begun, which is why waits that expect a request pair it with
    // pedidas().
    bool quieto() { return !c().cargando.value(); }

    // El controlador del enlace, con su primera carga terminada, y el contenido en pantalla.
    void abrir(int renglones) {
        // The reply must be in place before dependencies(), because registering the controller
        // already starts the first load.
        backend_->responder("GET", "/ventas", 200, listaContenido(renglones));
        HistorialVentasBinding().dependencies();
        QVERIFY(hastaQue([&] { return pedidas() == 1 && quieto(); }));
        contenido_ = std::make_unique<HistorialVentasContenido>(QMargins(12, 12, 12, 12), true);
        contenido_->resize(900, 700);
        // The view has to be really shown: isVisible() is false for children of a hidden parent,
        // and the row rectangles need a finished layout.
        contenido_->show();
        QCoreApplication::processEvents();
    }
    // Both type and object name must match, otherwise the result is null. Renaming an object in
    // the view breaks these lookups at run time, with no compile error.
    template <class T> T* hijo(const char* nombre) {
        return contenido_->findChild<T*>(QString::fromLatin1(nombre));
    }
    QString textoBarra() { return hijo<TextoLineas>("textoPagina")->texto(); }
    // Gives an empty string both when there is no banner and when the banner has no such label, so
    // callers can compare the text without checking pointers.
    static QString mensajeBanner() {
        auto* b = AppBanner::actual();
        auto* t = b ? b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner")) : nullptr;
        return t ? t->texto() : QString();
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        servicio<ApiVentasService>();
        servicio<ApiClienteService>();
    }
    void cleanup() {
        contenido_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // A search is sent when the delay timer ends and the trimmed text differs from the one already
    // applied. Typing "abc" and erasing it ends where it began, so the timer runs out without a
    // request.
    void escribirYBorrarNoPide() {
        abrir(3);
        auto* campo = hijo<QLineEdit>("txtBusqueda");
        QVERIFY(campo);
        QTest::keyClicks(campo, QStringLiteral("abc"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClick(campo, Qt::Key_Return);
        // Proves that the timer did start and that Return did not cut it short; without this, the
        // next wait would pass at once and show nothing.
        QVERIFY(c().temporizadorBusqueda().isActive());
        QVERIFY(hastaQue([&] { return !c().temporizadorBusqueda().isActive(); }));
        // A count that must stay the same cannot be waited for, so this short pause gives a
        // wrongly sent request time to arrive before the comparison.
        QTest::qWait(30);
        QCOMPARE(pedidas(), 1);
        QVERIFY(!c().hayTextoBusqueda.value());

        QTest::keyClicks(campo, QStringLiteral("abc"));
        QVERIFY(hastaQue([&] { return pedidas() == 2 && quieto(); }));
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("abc"));
        // Un espacio al final no cambia el texto recortado.
        QTest::keyClicks(campo, QStringLiteral(" "));
        QVERIFY(hastaQue([&] { return !c().temporizadorBusqueda().isActive(); }));
        QTest::qWait(30);
        QCOMPARE(pedidas(), 2);
        QCOMPARE(c().textoBusqueda.value(), QStringLiteral("abc"));
    }

    // Text entered while a load is under way must not be lost. The expected count is 3: the first
    // load, the one from limpiarFiltros() and the search, which carries q=sol.
    void busquedaDuranteUnaCargaSeAplica() {
        abrir(3);
        // The 600 ms delay holds the reload open, so the text is put while cargando is still true.
        backend_->retrasar("GET", "/ventas", 600);
        c().limpiarFiltros();
        QVERIFY(c().cargando.value());
        c().txtBusqueda.ponerTexto(QStringLiteral("sol"));
        QVERIFY(hastaQue([&] { return pedidas() == 3 && quieto(); }));
        QCOMPARE(backend_->ultima().parametro("q"), QStringLiteral("sol"));
    }

    void limpiarBusqueda() {
        abrir(3);
        // With no search applied there is nothing to clear, so the call makes no request and the
        // count stays at 1.
        c().limpiarTextoBusqueda();
        QCOMPARE(pedidas(), 1);
        c().txtBusqueda.ponerTexto(QStringLiteral("ana"));
        QVERIFY(hastaQue([&] { return pedidas() == 2 && quieto(); }));
        c().pagina = 1;
        // The button has to empty three things together: the field, the applied text and the
        // filtered list, this last one through a new request.
        hijo<QToolButton>("limpiarBusqueda")->click();
        QVERIFY(hastaQue([&] { return pedidas() == 3 && quieto(); }));
        QVERIFY(c().textoBusqueda.value().isEmpty());
        QVERIFY(hijo<QLineEdit>("txtBusqueda")->text().isEmpty());
    }

    // All 120 documents arrive in one reply and are paged in memory: 50 + 50 + 20 gives 3 pages.
    // Neither moving between pages nor changing their size may add a request.
    void paginasEnMemoria() {
        abrir(120);
        QCOMPARE(c().totalPaginas(), 3);
        auto* anterior = hijo<QToolButton>("anterior");
        auto* siguiente = hijo<QToolButton>("siguiente");
        QVERIFY(!anterior->isEnabled());
        QCOMPARE(textoBarra(), QStringLiteral(u"1/3 · 120 doc."));
        siguiente->click();
        // Lets the view settle on page 2 before the second click, since a disabled button would
        // ignore it.
        QCoreApplication::processEvents();
        siguiente->click();
        QVERIFY(hastaQue([&] { return textoBarra() == QStringLiteral(u"3/3 · 120 doc."); }));
        QVERIFY(!siguiente->isEnabled());
        QVERIFY(anterior->isEnabled());
        // Page 3 starts at index (3 - 1) * 50 = 100 and holds rows 100 to 119, hence 20 rows and
        // historial[100] as the first.
        QCOMPARE(contenido_->modelo().rowCount(), 20);
        QCOMPARE(contenido_->modelo().filas().first().renglon.folio, c().historial.value()[100].folio);

        auto* tamanos = hijo<QComboBox>("tamanoPagina");
        const int i20 = tamanos->findData(20);
        QVERIFY(i20 >= 0);
        tamanos->setCurrentIndex(i20);
        // QComboBox emits activated for a user's choice, not for setCurrentIndex(), so the signal
        // is sent by hand. The new size gives 120 / 20 = 6 pages, goes back to page 1 and is saved
        // in the preferences.
        Q_EMIT tamanos->activated(i20);
        QVERIFY(hastaQue([&] { return textoBarra() == QStringLiteral(u"1/6 · 120 doc."); }));
        QCOMPARE(c().pagina.value(), 1);
        QCOMPARE(pedidas(), 1);
        QCOMPARE(AlmacenPreferencias::actual().entero(QStringLiteral("historial_ventas_por_pagina")), 20);
    }

    void tamanoGuardadoFueraDeLista() {
        // Saved before abrir() creates the controller. As 25 is not among the sizes offered, 50 is
        // used instead, but the stored 25 is left as it was.
        prefs_->ponerEntero(QStringLiteral("historial_ventas_por_pagina"), 25);
        abrir(60);
        QCOMPARE(c().porPagina.value(), 50);
        QCOMPARE(hijo<QComboBox>("tamanoPagina")->currentData().toInt(), 50);
        QCOMPARE(prefs_->entero(QStringLiteral("historial_ventas_por_pagina")), 25);
    }

    void vacioSinBarra() {
        abrir(0);
        QVERIFY(hijo<QWidget>("sinDocumentos")->isVisible());
        QVERIFY(!hijo<QWidget>("appBarraPaginacion")->isVisible());
        // An empty list still counts as one page, not zero, so page 1 remains within range.
        QCOMPARE(c().totalPaginas(), 1);
    }

    // Setting the order to false here changes nothing and page 3 is kept; setting it to true sorts
    // the loaded list and returns to page 1. V-120 must come first, whereas a plain descending
    // text sort would put V-99 ahead of it.
    void ordenPorFolioSinPedir() {
        abrir(120);
        c().pagina = 3;
        esperar(c().cambiarOrdenPorFolio(false));
        QCOMPARE(c().pagina.value(), 3);
        esperar(c().cambiarOrdenPorFolio(true));
        QCOMPARE(c().pagina.value(), 1);
        QCOMPARE(c().historial.value().first().folio, QStringLiteral("V-120"));
        QCOMPARE(pedidas(), 1);
        QCOMPARE(prefs_->booleano(QStringLiteral("historial_ventas_ordenar_por_folio")), true);
    }

    // Each row gives the chip pressed beforehand (empty for none), the chip under test, the
    // filters expected afterwards, whether GET /ventas is sent, and which chips end up
    // highlighted. Several rows start from another filter because what matters is what the new one
    // clears or keeps: pending credit drops CERRADA, while Facturado retains it.
    void tocarFiltros_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("credito");
        QTest::addColumn<bool>("facturado");
        QTest::addColumn<bool>("cinta");
        QTest::addColumn<bool>("pide");
        QTest::addColumn<QStringList>("resaltados");
        QTest::newRow("Todos") << "" << "tagTodos" << "" << "" << false << false << false << true
                               << QStringList{"tagTodos", "tagEstadoTodos"};
        QTest::newRow("Ventas") << "" << "tagVentas" << "VENTA" << "" << false << false << false << true
                                << QStringList{"tagVentas", "tagEstadoTodos"};
        QTest::newRow("Ventas otra vez") << "tagVentas" << "tagVentas" << "VENTA" << "" << false << false << false
                                         << true << QStringList{"tagVentas", "tagEstadoTodos"};
        QTest::newRow("Crédito pendiente") << "tagCerradas" << "tagCreditoPendiente" << "VENTA" << "" << true
                                           << false << false << true
                                           << QStringList{"tagCreditoPendiente", "tagEstadoTodos"};
        // Choosing a state turns pending credit off but keeps the VENTA type that it had set, so
        // tagVentas lights up in its place.
        QTest::newRow("Abiertas tras crédito") << "tagCreditoPendiente" << "tagAbiertas" << "VENTA" << "ABIERTA"
                                               << false << false << false << true
                                               << QStringList{"tagVentas", "tagAbiertas"};
        QTest::newRow("Facturado guarda el estado") << "tagCerradas" << "tagFacturado" << "" << "CERRADA" << false
                                                    << true << false << true
                                                    << QStringList{"tagFacturado", "tagCerradas"};
        // The type filter survives beneath the cinta view, though its chip is no longer among the
        // highlighted ones.
        QTest::newRow("Cinta no pide") << "tagCotizaciones" << "tagCinta" << "COTIZACION" << "" << false << false
                                       << true << false << QStringList{"tagCinta"};
        QTest::newRow("Cotizaciones deja la cinta") << "tagCinta" << "tagCotizaciones" << "COTIZACION" << "" << false
                                                    << false << false << true
                                                    << QStringList{"tagCotizaciones", "tagEstadoTodos"};
    }
    void tocarFiltros() {
        QFETCH(QString, antes);
        QFETCH(QString, tag);
        QFETCH(QString, tipo);
        QFETCH(QString, estado);
        QFETCH(bool, credito);
        QFETCH(bool, facturado);
        QFETCH(bool, cinta);
        QFETCH(bool, pide);
        QFETCH(QStringList, resaltados);
        backend_->responder("GET", "/clientes/cinta-cxc/historial", 200, Json{{"movimientos", Json::array()}});
        abrir(3);
        if (!antes.isEmpty()) {
            hijo<QPushButton>(antes.toLatin1().constData())->click();
            QVERIFY(hastaQue([&] { return quieto(); }));
            // The earlier chip may or may not send a request, so there is no count to wait for;
            // the pause lets any load finish before previas is taken.
            QTest::qWait(20);
        }
        const int previas = pedidas();
        hijo<QPushButton>(tag.toLatin1().constData())->click();
        if (pide) QVERIFY(hastaQue([&] { return pedidas() == previas + 1 && quieto(); }));
        // Also runs after the expected request has arrived, to catch a second one sent by the same
        // click.
        QTest::qWait(20);
        QCOMPARE(pedidas(), previas + (pide ? 1 : 0));
        QCOMPARE(c().filtroTipo.value(), tipo);
        QCOMPARE(c().filtroEstado.value(), estado);
        QCOMPARE(c().filtroCreditoPendiente.value(), credito);
        QCOMPARE(c().filtroFacturado.value(), facturado);
        QCOMPARE(c().vistaCinta.value(), cinta);
        QCOMPARE(c().pagina.value(), 1);
        QStringList vistos;
        // isVisibleTo() leaves out chips hidden inside the view, such as a row of states that does
        // not apply, even if they are still marked as selected.
        for (auto* b : contenido_->findChildren<QPushButton*>())
            if (b->objectName().startsWith(u"tag") && b->property("seleccionado").toBool() && b->isVisibleTo(contenido_.get()))
                vistos << b->objectName();
        // findChildren() follows the widget tree and not the order of the table, so both lists are
        // sorted before comparing.
        vistos.sort();
        resaltados.sort();
        QCOMPARE(vistos, resaltados);
        QCOMPARE(hijo<QWidget>("appBarraPaginacion")->isVisible(), !cinta && !c().historial.value().isEmpty());
    }

    void chipsDeUnir() {
        abrir(3);
        auto* unir = hijo<QPushButton>("chipUnir");
        QCOMPARE(unir->text(), QStringLiteral("Unir"));
        QVERIFY(!hijo<QWidget>("chipLimpiarUnir")->isVisible());
        QCOMPARE(hijo<QWidget>("pistaUnir")->property("text").toString(),
                 QStringLiteral(u"Mantén pulsada una cotización o una venta a crédito para unir."));
        // With nothing selected, the first press turns selection mode on and explains it. Later
        // presses depend on the number of ids: one is not enough to merge and gives a warning.
        unir->click();
        QVERIFY(c().modoSeleccionUnir.value());
        QCOMPARE(mensajeBanner(), QStringLiteral(u"Mantén pulsada ≥2 cotizaciones abiertas o ≥2 ventas a crédito del "
                                                 u"mismo cliente"));
        // The selection is written straight into the controller, which checks that the chips, the
        // bar and the hint follow its value without any long press.
        c().idsSeleccionUnir = QList<qint64>{1};
        QVERIFY(hastaQue([&] { return unir->text() == QStringLiteral("Unir (1)"); }));
        QVERIFY(hijo<QWidget>("chipLimpiarUnir")->isVisible());
        QCOMPARE(textoBarra(), QStringLiteral(u"1/1 · 3 doc. · 1 sel."));
        unir->click();
        QVERIFY(hastaQue([&] {
            return mensajeBanner() == QStringLiteral(u"Selecciona al menos 2 cotizaciones o 2 ventas a crédito");
        }));
        c().idsSeleccionUnir = QList<qint64>{1, 2};
        QVERIFY(hastaQue([&] {
            return hijo<QWidget>("pistaUnir")->property("text").toString() ==
                   QStringLiteral("2 seleccionadas. Toca Unir para fusionar.");
        }));
    }

    void cambioDeColorRedibuja() {
        abrir(3);
        auto& s = buscar<AppSettingsService>();
        // El verde de contado se pinta con el tono que deja leer su título blanco.
        QCOMPARE(contenido_->modelo().filas().first().fondo,
                 fondoLegibleTarjetaHistorial(QColor::fromRgba(s.historialTarjetaVentaContadoArgb.value())));
        // This dark blue already lets a white title be read, so the legibility step leaves it
        // unchanged and the background can be compared exactly.
        s.historialTarjetaVentaContadoArgb = 0xFF123456;
        QVERIFY(hastaQue([&] { return contenido_->modelo().filas().first().fondo.rgba() == 0xFF123456u; }));
    }

    void menuDeLaTarjeta() {
        abrir(3);
        auto* lista = hijo<QListView>("listaHistorial");
        const QRect fila = lista->visualRect(contenido_->modelo().index(0));
        // The menu button is painted by the delegate and is not a widget, so its position is
        // worked out with the delegate's own geometry: row, then card, then button. The click goes
        // to the viewport, which receives the list's mouse events.
        const QRect boton = DelegadoTarjetaHistorial::rectBotonMenu(DelegadoTarjetaHistorial::rectTarjeta(fila));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, boton.center());
        QMenu* menu = contenido_->delegado().ultimoMenu();
        QVERIFY(menu);
        QAction* ticket = nullptr;
        // The action is found by its data and not by its text, so a change of label fails in the
        // comparison below and not in the search.
        for (QAction* a : menu->actions())
            if (a->data().toString() == u"imprimir_ticket") ticket = a;
        QVERIFY(ticket);
        QCOMPARE(ticket->text(), QStringLiteral("Generar ticket"));
        ticket->trigger();
        // En el escritorio el ticket Bluetooth solo avisa.
        QVERIFY(hastaQue([&] {
            return mensajeBanner() ==
                   QStringLiteral(u"La impresora Bluetooth solo está disponible en la app para Android o iOS.");
        }));
        menu->close();
    }
};

NUVRA_PRUEBA(PruebaHistorialVentasContenido)
#include "prueba_historial_ventas_contenido.moc"
