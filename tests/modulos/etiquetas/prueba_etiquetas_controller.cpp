/*
 * Runs EtiquetasController against a scripted backend and a fake system printer. Each test builds
 * its controller through abrir, which applies the arguments and waits for the catalogue load, then
 * acts on it and reads its observable values. The backend, the fake printer and the company number
 * are shared fixture state: init sets them up, and a test changes them midway to simulate a
 * failure or a change of company. cleanup needs its order, with the controller first, then a
 * drained print queue, then the window and the backend.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/impresora_loopback.h"
#include "apoyo/impresoras_falsas.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/offline/contexto_offline.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/dialogo_kit.h"
#include "marco/lanzar.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "services/api_articulo_service.h"

#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Ids run from 1 to 4 in array order, so tests reach an article at index id - 1; keep that when
// adding rows. Articles 2 and 4 share barcode 750222 to make a scan ambiguous, and article 3 is a
// service, so the table shows three rows.
Json catalogoJson() {
    return Json::array({
        Json{
            {"idArticulo", 1}, {"nombreArticulo", "Cable UTP"}, {"sku", "UTP-5"}, {"codigoBarras", "750111"}},
        Json{{"idArticulo", 2},
             {"nombreArticulo", "Conector RJ45"},
             {"sku", "RJ-45"},
             {"codigoBarras", "750222"}},
        Json{{"idArticulo", 3}, {"nombreArticulo", "Instalación"}, {"sku", "INS"}, {"esServicio", true}},
        Json{{"idArticulo", 4},
             {"nombreArticulo", "Tester de red"},
             {"sku", "TES-1"},
             {"codigoBarras", "750222"}},
    });
}

// Builds a label that need not match any catalogue row. Without an id the SKU becomes F-0 and the
// id stays empty, which is different from carrying id 0.
DatosEtiquetaArticulo etiqueta(std::optional<qint64> id, int copias) {
    return {QStringLiteral("Fuera"),
            QStringLiteral("F-%1").arg(id.value_or(0)),
            QString(),
            std::nullopt,
            copias,
            id};
}

} // namespace

class PruebaEtiquetasController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<EtiquetasController> c_;
    // Also handed to ImpresionSistemaPlataforma, so a test can read here the calls that the
    // controller caused.
    std::shared_ptr<ImpresionSistemaFalsa> sistema_;
    std::unique_ptr<QMainWindow> ventana_;
    // The lambda installed in init reads this on each query, so assigning it in the middle of a
    // test is enough to change company.
    qint64 empresa_ = 1;

    // Arguments go in before the catalogue is loaded, and the load has finished on return. A
    // second call destroys the previous controller, so references from an earlier call must not be
    // used afterwards.
    EtiquetasController& abrir(const QVariant& argumentos = {}) {
        c_ = std::make_unique<EtiquetasController>();
        c_->aplicarArgumentos(argumentos);
        esperar(c_->cargarCatalogo());
        return *c_;
    }
    // Compares the whole path, so requests to /articulos/resolver-escaneo do not count as
    // catalogue loads.
    int pedidasDelCatalogo() const {
        int n = 0;
        for (const auto& p : backend_->peticiones())
            if (p.ruta == QLatin1String("/articulos")) ++n;
        return n;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        Registro::instancia().crear<AppSettingsService>();
        Registro::instancia().crear<ApiArticuloService>();
        // Default answer for every test. Registering the same method and path again replaces it,
        // which is how servidorCaido switches between failure and success.
        backend_->responder("GET", "/articulos", 200, catalogoJson());
        // The remembered catalogue outlives the controller. Without this, a test could start with
        // the rows of the previous one and send no request, which would upset the counts in
        // memoriaDelCatalogo.
        EtiquetasController::olvidarCatalogoEnMemoria();
        empresa_ = 1;
        ContextoOffline::ponerConsultaEmpresa([this] { return empresa_; });
        sistema_ = std::make_shared<ImpresionSistemaFalsa>();
        ImpresionSistemaPlataforma::reemplazar(sistema_);
        ventana_ = abrirVentanaPrueba();
    }
    void cleanup() {
        // The controller goes while the window, the backend and the services it works with still
        // exist.
        c_.reset();
        ContextoOffline::ponerConsultaEmpresa({});
        ImpresionSistemaPlataforma::reemplazar(nullptr);
        // A job may still be running after the test body ends, so the teardown waits for it. A
        // queue that was never created counts as drained.
        QVERIFY(hastaQue([] {
            auto* c = buscarSiExiste<ColaImpresionService>();
            return !c || c->pendientes() == 0;
        }));
        ventana_.reset();
        desmontarBackend();
    }

    // El mismo artículo dos veces da 2; un servicio, uno que falta o una etiqueta sin id se
    // van a las de fuera del catálogo con sus copias y dejan de contar como marcadas.
    void argumentosYFueraDelCatalogo() {
        const auto lista = ArticuloListaItem::fromJson(catalogoJson()[0]);
        QVariantMap args{
            {QStringLiteral("articulos"), QVariant::fromValue(QList<ArticuloListaItem>{lista, lista})},
            {QStringLiteral("etiquetas"), QVariant::fromValue(QList<DatosEtiquetaArticulo>{
                                              etiqueta(3, 4), etiqueta(99, 2), etiqueta(std::nullopt, 3)})}};
        auto& c = abrir(args);
        QVERIFY(c.soloMarcadas.value());
        QCOMPARE(c.copiasDe(1), 2);
        // Marked articles are counted by row, not by copies: article 1 has two copies and counts
        // once.
        QCOMPARE(c.marcadas(), 1);
        // Sorted before comparing, so the test does not depend on the order of the extras.
        QList<int> copiasFuera;
        for (const auto& e : c.extras.value())
            copiasFuera << e.copias;
        std::sort(copiasFuera.begin(), copiasFuera.end());
        QCOMPARE(copiasFuera, (QList<int>{2, 3, 4}));
        // 2 copies of article 1 plus 4, 2 and 3 from outside the catalogue.
        QCOMPARE(c.totalEtiquetas(), 11);
        // El servicio no está en la tabla.
        QCOMPARE(c.catalogo.value().size(), 3);
    }

    void filtroLimitaLaTablaPeroNoLasDeFuera() {
        auto& c = abrir(
            QVariantMap{{QStringLiteral("etiquetas"),
                         QVariant::fromValue(QList<DatosEtiquetaArticulo>{etiqueta(std::nullopt, 3)})}});
        c.fijarCopias(1, 5);
        c.fijarCopias(2, 7);
        // The spaces and capitals check that the filter is normalised: " CABLE " has to find
        // "Cable UTP". Article 2 keeps out of the print run despite its 7 copies, so the total is
        // 5 + 3 = 8.
        c.aplicarFiltro(QStringLiteral(" CABLE "));
        const auto e = c.etiquetasAImprimir();
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].idArticulo, std::optional<qint64>(1));
        QCOMPARE(e[0].copias, 5);
        QVERIFY(!e[1].idArticulo);
        QCOMPARE(c.totalEtiquetas(), 8);
    }

    // When suma is true, Enter must add one copy of the article in id. When it is false, the text
    // must end up as the filter, and the id of 0 is not looked at.
    void busquedaYEscaneo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("suma");
        QTest::addColumn<qint64>("id");
        QTest::newRow("código de barras propio") << "750111" << true << qint64(1);
        // 750222 belongs to articles 2 and 4, so Enter cannot tell which one to add.
        QTest::newRow("barras compartidas filtran") << "750222" << false << qint64(0);
        // The part after the bar, TES-1, identifies article 4 even though its barcode is shared
        // with article 2.
        QTest::newRow("QR de etiqueta por su SKU") << "Tester de red|TES-1" << true << qint64(4);
        QTest::newRow("SKU tecleado") << "rj-45" << true << qint64(2);
        QTest::newRow("nombre filtra") << "conector" << false << qint64(0);
    }
    void busquedaYEscaneo() {
        QFETCH(QString, texto);
        QFETCH(bool, suma);
        QFETCH(qint64, id);
        auto& c = abrir();
        c.cambiarBusqueda(texto);
        // Typing leaves a delayed filter pending and Enter has to stop it. Otherwise the timeout
        // could arrive later and filter by text that Enter had already dealt with.
        QVERIFY(c.temporizadorFiltro().isActive());
        QCOMPARE(c.enterEnBusqueda(), suma);
        QVERIFY(!c.temporizadorFiltro().isActive());
        if (suma) {
            QCOMPARE(c.copiasDe(id), 1);
            QCOMPARE(c.seleccionado.value(), std::optional<qint64>(id));
            // After adding, both the box and the filter are empty, so the next scan does not join
            // the previous text.
            QCOMPARE(c.filtro.value(), QString());
            QCOMPARE(c.textoBusqueda(), QString());
        } else {
            QCOMPARE(c.marcadas(), 0);
            QCOMPARE(c.filtro.value(), texto.trimmed().toLower());
        }
    }

    // Lo que no coincide en la tabla lo resuelve el servidor: uno exacto suma, un servicio
    // avisa, varios se eligen (o no), nada o una falla avisan; `buscando` siempre se apaga.
    void buscarYSumarPorElResolvedor_data() {
        // In eleccion, -1 means that no dialog is expected, 0 or more is the index picked in it,
        // and -2 closes it without a choice. A sumado of 0 means that nothing is added, and aviso
        // is the start of the expected message, empty for none.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QList<qint64>>("hallados");
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("eleccion");
        QTest::addColumn<qint64>("sumado");
        QTest::addColumn<QString>("aviso");
        using L = QList<qint64>;
        QTest::newRow("exacto único") << 200 << L{2} << "clave" << -1 << qint64(2) << QString();
        QTest::newRow("un servicio") << 200 << L{3} << "clave" << -1 << qint64(0)
                                     << QStringLiteral("Instalación es un servicio");
        QTest::newRow("nada") << 200 << L{} << "" << -1 << qint64(0) << QStringLiteral("No se encontró \"zz-9\"");
        // A single match by name still goes through the dialog; the exact match by key in the
        // first row is added without asking.
        QTest::newRow("uno por nombre se elige") << 200 << L{4} << "nombre" << 0 << qint64(4) << QString();
        QTest::newRow("varios, el segundo") << 200 << L{1, 2} << "barras" << 1 << qint64(2) << QString();
        QTest::newRow("varios, cancelado") << 200 << L{1, 2} << "barras" << -2 << qint64(0) << QString();
        QTest::newRow("sin permiso") << 403 << L{} << "" << -1 << qint64(0) << QStringLiteral("No se pudo buscar: ");
    }
    void buscarYSumarPorElResolvedor() {
        QFETCH(int, estado);
        QFETCH(QList<qint64>, hallados);
        QFETCH(QString, via);
        QFETCH(int, eleccion);
        QFETCH(qint64, sumado);
        QFETCH(QString, aviso);
        Json articulos = Json::array();
        for (qint64 id : hallados)
            articulos.push_back(catalogoJson()[int(id - 1)]);
        backend_->responder("GET", "/articulos/resolver-escaneo", estado,
                            estado == 200 ? Json{{"articulos", articulos}, {"via", via.toStdString()}}
                                          : Json{{"mensaje", "sin permiso"}});
        auto& c = abrir();
        // A banner left by an earlier row would break the check that no notice appears.
        AppBanner::cerrarActual();
        bool listo = false;
        // The coroutine uses its captures through this lambda object, so it has a name and lives
        // until the end of the test. Launched from a temporary, it would resume with captures
        // already destroyed.
        auto correr = [&]() -> QCoro::Task<> {
            auto tarea = c.buscarYSumar(QStringLiteral("zz-9"));
            co_await std::move(tarea);
            listo = true;
        };
        // Launched without waiting, because the search may stop at a dialog that this same
        // function has to answer below.
        lanzar(correr());
        QVERIFY(c.buscando.value() || listo);
        if (eleccion != -1) {
            QVERIFY(hastaQue([] { return DialogoKit::tope() != nullptr; }));
            // The dialog returns the index inside std::any; an empty one stands for cancelling.
            DialogoKit::tope()->cerrarCon(eleccion >= 0 ? std::any(eleccion) : std::any());
        }
        QVERIFY(hastaQue([&] { return listo; }));
        QVERIFY(!c.buscando.value());
        QCOMPARE(c.marcadas(), sumado ? 1 : 0);
        if (sumado) {
            QCOMPARE(c.copiasDe(sumado), 1);
            QCOMPARE(c.seleccionado.value(), std::optional<qint64>(sumado));
        }
        if (aviso.isEmpty())
            QVERIFY(!AppBanner::actual());
        else
            QVERIFY2(mensajeDelAviso().startsWith(aviso), qPrintable(mensajeDelAviso()));
    }

    void elFiltroEsperaAlUltimoCambio() {
        auto& c = abrir();
        c.cambiarBusqueda(QStringLiteral("ca"));
        c.cambiarBusqueda(QStringLiteral("cab"));
        QCOMPARE(c.filtro.value(), QString());
        // Fires the timer by hand instead of waiting for its interval. The direct call runs the
        // connected slot before the next line, and the filter takes "cab", the last text typed.
        QMetaObject::invokeMethod(&c.temporizadorFiltro(), "timeout", Qt::DirectConnection);
        QCOMPARE(c.filtro.value(), QStringLiteral("cab"));
        QCOMPARE(c.visibles().size(), 1);
    }

    void copiasEntreCeroY500() {
        auto& c = abrir();
        c.fijarCopias(1, 500);
        // Both ends hold: 500 + 1 stays at 500, and 0 - 1 stays at 0 without marking article 2.
        c.sumar(1, 1);
        QCOMPARE(c.copiasDe(1), 500);
        c.sumar(2, -1);
        QCOMPARE(c.copiasDe(2), 0);
        QCOMPARE(c.marcadas(), 1);
        c.fijarCopias(1, 0);
        QCOMPARE(c.marcadas(), 0);
    }

    // Más de 2000 por el sistema pide partes; 2000 justas van en un documento; por red es un
    // solo trabajo.
    void partesDelSistema_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("preguntas");
        QTest::newRow("2001 por el sistema") << "SISTEMA" << 2001 << 1;
        QTest::newRow("2000 por el sistema") << "SISTEMA" << 2000 << 0;
        QTest::newRow("2001 por red") << "RED" << 2001 << 0;
    }
    void partesDelSistema() {
        QFETCH(QString, tipo);
        QFETCH(int, total);
        QFETCH(int, preguntas);
        ImpresoraLoopback impresora;
        auto& ajustes = buscar<AppSettingsService>();
        ajustes.configEtiquetas = ConfigImpresoraEtiquetas{}.copyWith([&](auto& x) {
            x.tipo = tipo;
            x.ip = QStringLiteral("127.0.0.1");
            x.puerto = impresora.puerto();
        });
        QList<DatosEtiquetaArticulo> fuera;
        // Splits the total into lines of at most 500, the limit per line: 2001 gives four of 500
        // and one of 1. A single line of 2001 would be cut down and never reach the threshold.
        for (int resto = total; resto > 0; resto -= 500)
            fuera << etiqueta(std::nullopt, std::min(resto, 500));
        auto& c = abrir(QVariantMap{{QStringLiteral("etiquetas"), QVariant::fromValue(fuera)}});
        QList<QPair<int, int>> pedidas;
        // Records the total and the number of parts it is asked about, then declines, so the 2001
        // row must print nothing.
        c.confirmarPartes = [&](int t, int p) -> QCoro::Task<bool> {
            pedidas << qMakePair(t, p);
            co_return false;
        };
        // The longer wait leaves room for the row that really produces 2000 labels.
        esperar(c.imprimirTabla(), 60000);
        QCOMPARE(int(pedidas.size()), preguntas);
        if (preguntas) {
            QCOMPARE(pedidas.first(), qMakePair(2001, 2));
            QCOMPARE(sistema_->llamadas.size(), 0);
        } else if (tipo == QLatin1String("SISTEMA")) {
            QCOMPARE(sistema_->llamadas.size(), 1);
            QCOMPARE(sistema_->llamadas.first().trabajo, QStringLiteral("etiquetas"));
        } else {
            QCOMPARE(buscar<ColaImpresionService>().trabajos.value().size(), 1);
            // The controller keeps the network job while it is active and lets go of it when it
            // ends, which the next line waits for.
            QVERIFY(c.trabajo.value());
            QVERIFY(hastaQue([&] { return !c.trabajo.value(); }, 10000));
        }
        QVERIFY(!c.generando.value());
    }

    // Dentro de 5 minutos no se vuelve a pedir el catálogo, salvo al recargar o tras cambiar
    // de empresa.
    void memoriaDelCatalogo() {
        abrir();
        QCOMPARE(pedidasDelCatalogo(), 1);
        // This is a new controller, so the lack of a second request shows that the memory is not
        // held by the instance.
        abrir();
        QCOMPARE(pedidasDelCatalogo(), 1);
        QCOMPARE(c_->catalogo.value().size(), 3);
        esperar(c_->cargarCatalogo(true));
        QCOMPARE(pedidasDelCatalogo(), 2);
        empresa_ = 2;
        abrir();
        QCOMPARE(pedidasDelCatalogo(), 3);
    }

    void servidorCaido() {
        backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "caído"}});
        auto& c = abrir();
        // With nothing remembered, a failed load has no rows to show and is reported as an error.
        QCOMPARE(c.errorCarga.value(),
                 std::optional<QString>(QStringLiteral("No se pudo cargar el catálogo")));
        QVERIFY(!c.cargando.value());
        // Con catálogo a la vista se queda, con el aviso.
        backend_->responder("GET", "/articulos", 200, catalogoJson());
        esperar(c.cargarCatalogo(true));
        backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "caído"}});
        // The forced reload fails with three rows in view: they stay, and the failure goes to
        // avisoSinConexion instead of errorCarga.
        esperar(c.cargarCatalogo(true));
        QCOMPARE(c.catalogo.value().size(), 3);
        QVERIFY(!c.errorCarga.value());
        QCOMPARE(c.avisoSinConexion.value(),
                 std::optional<QString>(QStringLiteral("Sin conexión: se muestra el catálogo guardado")));
    }
};

NUVRA_PRUEBA(PruebaEtiquetasController)
#include "prueba_etiquetas_controller.moc"
