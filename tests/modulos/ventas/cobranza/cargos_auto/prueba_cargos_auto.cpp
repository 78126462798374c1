/*
 * Tests the automatic charges panel at three levels: the pure grouping and monthly-sum functions
 * on hand-built charges, the controller against a fake backend, and the screen drawn over that
 * controller. Before each test init() mounts the client and gives the panel route an empty default
 * answer; abrir() then registers a controller, whose first load is request number one in the
 * counts that follow. Filters, search text and route arguments are checked through the query of
 * the last request the backend received. The screen takes no controller argument, so abrir() has
 * to run before it is built.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_controller.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_lista.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_pantalla.h"
#include "services/api_cliente_service.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Shared by the canned answers and the request counters, so both refer to the same path.
const QString kRutaPanel = QStringLiteral("/cuentas-cxc/cargos-auto");

// The defaults describe an active monthly charge, so a test spells out only the frequency or state
// it varies.
CintaCargoAuto cargoPanel(qint64 idCargo, qint64 idCliente, const QString& nombre, double monto,
                          const QString& frecuencia = QStringLiteral("MENSUAL"),
                          const QString& estado = QStringLiteral("ACTIVO")) {
    CintaCargoAuto c;
    c.idCargo = idCargo;
    c.idCliente = idCliente;
    c.nombreCliente = nombre;
    c.monto = monto;
    c.frecuencia = frecuencia;
    c.estado = estado;
    c.concepto = QStringLiteral("renta");
    return c;
}

Json cargoJson(qint64 idCargo, qint64 idCliente, const QString& nombre) {
    return Json{{"idCargo", idCargo}, {"idCliente", idCliente}, {"nombreCliente", nombre},
                {"monto", 300.0},     {"concepto", "renta"},    {"estado", "ACTIVO"}};
}

// The summary is independent of the list: a test can send no charges with nonzero counts, or
// counts that don't match the charges, to see which of the two the screen uses.
Json panelJson(Json cargos, qint64 activos = 1, qint64 pausados = 0, qint64 clientes = 1) {
    return Json{{"cargos", std::move(cargos)},
                {"resumen", Json{{"activos", activos},
                                 {"pausados", pausados},
                                 {"clientes", clientes},
                                 {"totalMensualEstimado", 900.0}}}};
}

// An empty result means either that no banner is open or that it has no such label, so a caller
// has to wait for the banner before reading its texts.
QString textoBannerPanel(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

} // namespace

// QObject has to stay the first base class, since moc requires it under multiple inheritance.
class PruebaCargosAuto : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<CargosAutoPantalla> pantalla_;

    // The registry takes ownership of the controller and the test works through the returned
    // reference. An answer for the first load must be set before this call; otherwise that load
    // gets the empty panel from init().
    CargosAutoController& abrir(const QVariant& argumentos = QVariantMap{}, bool esperarCarga = true) {
        auto& c = Registro::instancia().poner(
            std::make_unique<CargosAutoController>(OpcionesCargosAuto{.argumentos = argumentos}));
        if (esperarCarga) {
            // Waiting for the request comes first: the loading flag alone could still be down
            // because the load has not begun.
            backend_->esperarPeticiones(1);
            hastaQue([&] { return !c.cargando.value(); });
        }
        return c;
    }
    // Espera la carga siguiente: n peticiones al panel en total.
    bool esperarCargas(CargosAutoController& c, int n) {
        // Both conditions are needed: the count proves that the load was sent, the flag that it
        // finished. The count starts again from zero after olvidarPeticiones(). The result is
        // false if the wait runs out, so it belongs inside QVERIFY.
        return hastaQue([&] { return backend_->cuantas("GET", kRutaPanel) >= n && !c.cargando.value(); });
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        // Default answer for tests that don't care about the content; the others replace it before
        // or after abrir().
        backend_->responder("GET", kRutaPanel, 200, panelJson(Json::array()));
    }
    void cleanup() {
        // The screen goes before the backend it was opened over is taken down.
        pantalla_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // Los bloques salen en el orden del primer cargo de cada cliente y llevan el nombre del
    // último.
    void agrupaPorPrimerCargoDelCliente() {
        // Client 9 sits between the two charges of client 7, so grouping only neighbouring charges
        // would give three blocks instead of two. Block 7 stays first because of charge 1, keeps
        // its charges in the order 1, 3, and takes its name from charge 3.
        const auto grupos = agruparCargosAutoPorCliente(
            {cargoPanel(1, 7, QStringLiteral("Ana"), 100), cargoPanel(2, 9, QStringLiteral("Beto"), 50),
             cargoPanel(3, 7, QStringLiteral("Ana María"), 20)});
        QCOMPARE(grupos.size(), 2);
        QCOMPARE(grupos[0].idCliente, 7);
        QCOMPARE(grupos[0].nombreCliente, QStringLiteral("Ana María"));
        QCOMPARE(grupos[0].cargos.size(), 2);
        QCOMPARE(grupos[0].cargos[0].idCargo, 1);
        QCOMPARE(grupos[0].cargos[1].idCargo, 3);
        QCOMPARE(grupos[1].idCliente, 9);
        QCOMPARE(grupos[1].cargos.size(), 1);
    }

    void mensualDelBloque_data() {
        QTest::addColumn<QList<CintaCargoAuto>>("cargos");
        QTest::addColumn<QString>("texto");
        // A weekly charge counts 52 times a year: 100 * 52 / 12 = 433.33, plus the 50 of the
        // monthly one gives 483.33.
        QTest::newRow("semanal y mensual")
            << QList<CintaCargoAuto>{cargoPanel(1, 7, {}, 100, QStringLiteral("SEMANAL")),
                                     cargoPanel(2, 7, {}, 50)}
            << QStringLiteral("$483.33/mes");
        // With no active charge the header text is empty, not a zero amount.
        QTest::newRow("solo cuentan los activos")
            << QList<CintaCargoAuto>{cargoPanel(1, 7, {}, 100, QStringLiteral("semanal"),
                                                QStringLiteral("PAUSADO_SIN_SUBGRUPO")),
                                     cargoPanel(2, 7, {}, 50, QStringLiteral("MENSUAL"), QStringLiteral("CANCELADO"))}
            << QString();
    }
    void mensualDelBloque() {
        QFETCH(QList<CintaCargoAuto>, cargos);
        QFETCH(QString, texto);
        QCOMPARE(mensualCabeceraCargosAuto(GrupoClienteCargosAuto{7, {}, cargos}), texto);
    }

    // Sin redondeo en el camino: solo la moneda redondea.
    void mensualSinRedondear() {
        const GrupoClienteCargosAuto g{7, {}, {cargoPanel(1, 7, {}, 100, QStringLiteral("SEMANAL")),
                                               cargoPanel(2, 7, {}, 50)}};
        // QCOMPARE on doubles tolerates only a tiny relative difference, so a weekly part rounded
        // early to 433.33 would fail against 433.3333...
        QCOMPARE(g.mensualEstimado(), (100.0 * 52) / 12 + 50);
    }

    void argumentosDeLaRuta_data() {
        QTest::addColumn<QVariant>("argumentos");
        QTest::addColumn<QString>("idCliente");
        QTest::addColumn<QString>("nombre");
        // Without a name the key is left out of the map altogether, rather than inserted with an
        // empty value.
        const auto mapa = [](QVariant id, QVariant nombre = {}) {
            QVariantMap m{{QStringLiteral("idCliente"), id}};
            if (nombre.isValid()) m.insert(QStringLiteral("nombreCliente"), nombre);
            return QVariant(m);
        };
        // The id arrives here as int and in the next row as qint64; both are accepted. The name
        // loses its surrounding spaces.
        QTest::newRow("id y nombre") << mapa(15, QStringLiteral("  Ana ")) << QStringLiteral("15")
                                     << QStringLiteral("Ana");
        QTest::newRow("id sin nombre") << mapa(qint64(15)) << QStringLiteral("15") << QString();
        // Zero is not a client: the filter stays unset and the name that came with it is dropped
        // too.
        QTest::newRow("id cero") << mapa(0, QStringLiteral("Ana")) << QString() << QString();
        // A textual id is not converted, even when it holds a valid number.
        QTest::newRow("id como texto") << mapa(QStringLiteral("15"), QStringLiteral("Ana")) << QString()
                                       << QString();
        QTest::newRow("sin argumentos") << QVariant() << QString() << QString();
    }
    // An empty expected idCliente stands for no filter: the parameter must be missing from the
    // query, not just blank, and the controller's optional must hold no value.
    void argumentosDeLaRuta() {
        QFETCH(QVariant, argumentos);
        QFETCH(QString, idCliente);
        QFETCH(QString, nombre);
        auto& c = abrir(argumentos);
        const auto p = backend_->ultima();
        QCOMPARE(p.parametro(QStringLiteral("estado")), QStringLiteral("VIGENTES"));
        QCOMPARE(p.tieneParametro(QStringLiteral("idCliente")), !idCliente.isEmpty());
        QCOMPARE(p.parametro(QStringLiteral("idCliente")), idCliente);
        QCOMPARE(c.nombreClienteFiltro.value(), nombre);
        QCOMPARE(c.idClienteFiltro.value().has_value(), !idCliente.isEmpty());
    }

    void elChipActualNoRecarga() {
        auto& c = abrir();
        QCOMPARE(backend_->cuantas(), 1);
        c.cambiarFiltro(QStringLiteral("VIGENTES"));
        // Gives an unwanted request time to arrive; checking the count right after the call would
        // prove nothing.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas(), 1);
        c.cambiarFiltro(QStringLiteral("PROXIMOS"));
        QVERIFY(esperarCargas(c, 2));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), QStringLiteral("PROXIMOS"));
    }

    // Cinco teclas seguidas hacen una sola carga, con el texto final, cuando vence la espera.
    void busquedaEsperaALaUltimaTecla() {
        auto& c = abrir();
        // Drops the opening load from the count, so the search load below is number one.
        backend_->olvidarPeticiones();
        for (const QString& t : {QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("ren"),
                                 QStringLiteral("rent"), QStringLiteral("renta ")})
            c.alCambiarBusqueda(t);
        QVERIFY(c.temporizadorBusqueda().isActive());
        QCOMPARE(c.temporizadorBusqueda().interval(), 350);
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas(), 0);
        // Ends the wait by hand instead of letting the 350 ms pass. The last text typed was "renta
        // " and the query carries it trimmed.
        c.vencerBusqueda();
        QVERIFY(esperarCargas(c, 1));
        // Leaves time for a second load sent right behind the first to show up in the count.
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas(), 1);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("q")), QStringLiteral("renta"));
    }

    // Una respuesta lenta que llega después de la de una carga más nueva no la reemplaza.
    void laCargaMasNuevaGana() {
        auto& c = abrir();
        // One-time answers are used up in order: the first cargar() takes LENTA, held back 300 ms,
        // and the second takes NUEVA at once.
        backend_->responderUnaVez("GET", kRutaPanel,
                                  RespuestaFalsa::json(200, panelJson(Json::array({cargoJson(1, 7, "LENTA")})))
                                      .conRetraso(300));
        backend_->responderUnaVez("GET", kRutaPanel,
                                  RespuestaFalsa::json(200, panelJson(Json::array({cargoJson(2, 9, "NUEVA")}))));
        auto lenta = c.cargar();
        // The two requests are the opening load and the slow one. Without this wait the newer load
        // could reach the backend first and take the delayed answer.
        QVERIFY(backend_->esperarPeticiones(2));
        auto nueva = c.cargar();
        esperar(std::move(nueva));
        QCOMPARE(c.panel.value()->cargos.value(0).nombreCliente, QStringLiteral("NUEVA"));
        // The newer load has finished but the slow one is still pending, so the flag must stay up
        // until both are done.
        QVERIFY(c.cargando.value());
        esperar(std::move(lenta));
        QCOMPARE(c.panel.value()->cargos.value(0).nombreCliente, QStringLiteral("NUEVA"));
        QVERIFY(!c.cargando.value());
    }

    void unaFallaConservaLaLista() {
        backend_->responder("GET", kRutaPanel, 200, panelJson(Json::array({cargoJson(1, 7, "ANA")})));
        auto& c = abrir();
        // No panel screen is built in this test; this plain window is the one on show when the
        // banner is raised.
        QWidget ventana;
        ventana.resize(400, 300);
        ventana.show();
        QCOMPARE(c.gruposPorCliente().size(), 1);
        // Replaces the good answer only after the first load, so there is a list to keep when the
        // next one fails.
        backend_->responder("GET", kRutaPanel, 500, Json{{"message", "caído"}});
        esperar(c.cargar());
        QCOMPARE(c.gruposPorCliente().size(), 1);
        QVERIFY(!c.cargando.value());
        QVERIFY(hastaQue([] { return AppBanner::actual() != nullptr; }));
        QCOMPARE(textoBannerPanel("tituloBanner"), QStringLiteral(u"Cargos automáticos"));
        QVERIFY(!textoBannerPanel("mensajeBanner").isEmpty());
    }

    // "Continuar" lee la cinta del cliente y nunca ofrece "Descuentos"; solo una acción que
    // contestó recarga el panel.
    void continuarOfreceLosSubgruposSinDescuentos() {
        // "Descuentos" sits in the middle, so the test also shows that the remaining subgroups
        // keep their order.
        backend_->responder(
            "GET", QStringLiteral("/clientes/7/cuentas-cxc"), 200,
            Json{{"idCliente", 7},
                 {"grupos", Json::array({Json{{"idCuenta", 1}, {"nombreGrupo", "Renta"}},
                                         Json{{"idCuenta", 2}, {"nombreGrupo", "Descuentos"}},
                                         Json{{"idCuenta", 3}, {"nombreGrupo", "Luz"}}})}});
        auto& c = abrir();
        QStringList ofrecidos;
        bool contesta = true;
        // Stands in for the step that asks the user: it records the subgroups it was offered, and
        // with contesta set to false it returns nullopt, as when the action gets no answer.
        c.ejecutarAccion = [&](AccionCargoAuto, CintaCargoAuto,
                               QStringList subgrupos) -> QCoro::Task<std::optional<ResultadoCargoAutoCinta>> {
            ofrecidos = subgrupos;
            if (!contesta) co_return std::nullopt;
            co_return ResultadoCargoAutoCinta{};
        };
        const auto pausado = cargoPanel(4, 7, QStringLiteral("Ana"), 300, QStringLiteral("MENSUAL"),
                                        QStringLiteral("PAUSADO_SIN_SUBGRUPO"));
        esperar(c.accionCargo(AccionCargoAuto::reanudar, pausado));
        QCOMPARE(ofrecidos, (QStringList{QStringLiteral("Renta"), QStringLiteral("Luz")}));
        // Two loads: the opening one and the one that follows the answered action.
        QCOMPARE(backend_->cuantas("GET", kRutaPanel), 2);

        contesta = false;
        esperar(c.accionCargo(AccionCargoAuto::cobrarYa, pausado));
        // Charging now offers no subgroups, so the list recorded by the previous action must have
        // been overwritten with an empty one.
        QVERIFY(ofrecidos.isEmpty());
        QTest::qWait(30);
        QCOMPARE(backend_->cuantas("GET", kRutaPanel), 2);
    }

    // Sin cargos, aunque el resumen traiga números, no hay barra de resumen y sí el aviso.
    void pantallaVaciaYConCargos() {
        backend_->responder("GET", kRutaPanel, 200, panelJson(Json::array(), 3, 1, 2));
        // The client arrives without a name, so the chip has to fall back on a text that begins
        // with "Cliente".
        auto& c = abrir(QVariantMap{{QStringLiteral("idCliente"), 7}});
        pantalla_ = std::make_unique<CargosAutoPantalla>();
        pantalla_->resize(420, 700);
        pantalla_->show();
        QVERIFY(hastaQue([&] { return pantalla_->findChild<QLabel*>("vacioCargosAuto")->isVisible(); }));
        QVERIFY(!pantalla_->findChild<QWidget*>("resumenCargosAuto")->isVisible());
        auto* chip = pantalla_->findChild<QPushButton*>("chipCliente");
        QVERIFY(chip);
        QVERIFY(chip->text().startsWith(QStringLiteral("Cliente")));

        backend_->responder("GET", kRutaPanel, 200,
                            panelJson(Json::array({cargoJson(1, 7, "ANA"), cargoJson(2, 7, "ANA")}), 2, 1, 2));
        esperar(c.cargar());
        QVERIFY(hastaQue([&] { return pantalla_->findChild<QWidget*>("resumenCargosAuto")->isVisible(); }));
        // The counts come from the summary: it says 2 clients although both charges belong to
        // client 7. The total does too, $900 where the two charges of 300 would add up to 600.
        QCOMPARE(pantalla_->findChild<QLabel*>("conteosCargosAuto")->text(),
                 QStringLiteral(u"2 activos · 1 en pausa · 2 clientes"));
        QCOMPARE(pantalla_->findChild<QLabel*>("totalMensualCargosAuto")->text(), QStringLiteral("$900"));
        // Both charges fall in one client block: its header row plus two charge rows make three.
        QCOMPARE(pantalla_->modelo().rowCount(), 3);

        // Clicking the chip removes the client filter and reloads. That is the third load, after
        // the opening one and the explicit cargar() above.
        chip->click();
        QVERIFY(esperarCargas(c, 3));
        QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("idCliente")));
    }
};

NUVRA_PRUEBA(PruebaCargosAuto)
#include "prueba_cargos_auto.moc"
