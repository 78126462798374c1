/*
 * Exercises the GPS console and the comparison of an archived day against the server, with a fake
 * backend, in-memory preferences and a fake file platform standing in for the outside world. init
 * builds those pieces and a visible window; a test then seeds data and reaches the controller
 * through its binding, or the console through its route. Checks read the controller's observable
 * values and look widgets up by object name, so renaming a widget breaks them. Replies and redraws
 * come through the event loop, which is why results are awaited with esperar or retried with the
 * QTRY macros.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "services/capacidades_service.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/ui/gps_comparacion_controller.h"
#include "geovia/src/ui/gps_comparacion_pantalla.h"
#include "geovia/src/ui/gps_log_controller.h"
#include "geovia/src/ui/gps_log_pantalla.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "routes/app_pages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaConsolaGps : public QObject, protected MontajeCliente {
    Q_OBJECT
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Shared with PlataformaArchivos, so a test can still change alEntregar or read compartidos on
    // the very object the code under test is using.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::unique_ptr<QMainWindow> ventana_;

    // The lambdas copy the URL instead of reaching into the fixture, so they stay valid whatever
    // happens to backend_. The backend must already be mounted when this runs, because its address
    // is read here once.
    void instalarGeovia() {
        GeoviaCallbacks cb;
        const QString url = backend_->url();
        cb.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url}); };
        cb.baseUrlFn = [url] { return url; };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
    }
    // Writes through the static entry point before the console is opened. Statuses alternate from
    // "capturado": three lines give renglón 0 capturado, 1 enviado and 2 capturado, so two lines
    // are enough to have both statuses.
    void sembrarHoy(int renglones) {
        for (int i = 0; i < renglones; ++i)
            GpsCaptureLogService::registrar(QStringLiteral("renglón %1").arg(i),
                                            i % 2 ? QStringLiteral("enviado") : QStringLiteral("capturado"));
    }
    // The binding goes first because the screen needs its controller in the registry. The main
    // window owns the returned page: the pointer dies with the window or when another central
    // widget replaces it.
    GpsLogPantalla* abrirConsola() {
        GpsLogBinding().dependencies();
        auto* p = new GpsLogPantalla;
        ventana_->setCentralWidget(p);
        p->show();
        return p;
    }

private Q_SLOTS:
    void init() {
        // Comes before instalarGeovia, which reads the address of the backend mounted here.
        prefs_ = montarBackend();
        instalarGeovia();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
        // Visibility and scroll range are checked later, and both depend on a window that is
        // really on screen. If this fails, QtTest skips the test function.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        AppBanner::cerrarActual();
    }
    void cleanup() {
        // The page goes away before the backend and the file double are taken down, so no widget
        // is left looking at pieces already dismantled.
        ventana_.reset();
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    void elIndiceVaDelMasNuevoAlMasViejo() {
        // The days are stored as 02, 04, 03, which is neither ascending nor descending, so the
        // order checked below has to come from sorting in init and not from how they were saved.
        prefs_->ponerListaTextos(GpsCaptureLogService::claveDias,
                                 {QStringLiteral("2025-03-02"), QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03")});
        auto& log = Registro::instancia().crear<GpsCaptureLogService>();
        esperar(log.init());
        QCOMPARE(log.dias.value(), (QStringList{QStringLiteral("2025-03-04"), QStringLiteral("2025-03-03"),
                                                 QStringLiteral("2025-03-02")}));
        // Loading the index alone selects its newest entry; opening the page is what moves the
        // selection to today.
        QCOMPARE(log.diaSeleccionado.value(), QStringLiteral("2025-03-04"));
        // La página abre siempre el día de hoy.
        auto* p = abrirConsola();
        QTRY_COMPARE(log.diaSeleccionado.value(), GpsCaptureLogService::hoyYmd());
        QTRY_VERIFY(p->findChild<QPushButton*>(QStringLiteral("diaConsola0")));
        // Today is selected but has no lines, so it does not take a button of its own: the first
        // one still belongs to the newest stored day, and the empty text is shown.
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("diaConsola0"))->text(), QStringLiteral("2025-03-04"));
        QTRY_COMPARE(p->findChild<QLabel*>(QStringLiteral("vacioConsola"))->isVisible(), true);
    }

    void lineasEnVivoYAutoScrollManual() {
        sembrarHoy(120);
        auto* p = abrirConsola();
        auto& c = Registro::instancia().buscar<GpsLogController>();
        // There is one text block per log line. An empty document already counts one block, so
        // waiting for 120 cannot be satisfied before the lines are loaded.
        QTRY_COMPARE(p->lineas()->document()->blockCount(), 120);
        QScrollBar* barra = p->lineas()->verticalScrollBar();
        // The range must be well above the 80 pixels used further down; with a short log the bar
        // could not move far enough from the end to switch following off.
        QTRY_VERIFY(barra->maximum() > 200);
        QTRY_COMPARE(barra->value(), barra->maximum());
        QVERIFY(p->lineas()->toPlainText().contains(QStringLiteral("[enviado]")));
        QVERIFY(p->lineas()->toHtml().contains(QStringLiteral("font-weight:700")));

        // Un renglón nuevo aparece y se sigue.
        GpsCaptureLogService::registrar(QStringLiteral("en vivo"), QStringLiteral("error"));
        QTRY_COMPARE(p->lineas()->document()->blockCount(), 121);
        QVERIFY(p->lineas()->document()->lastBlock().text().contains(QStringLiteral("en vivo")));
        QTRY_COMPARE(barra->value(), barra->maximum());

        // Following tolerates a distance of up to 80 pixels from the end: at maximum - 80 it stays
        // on and at maximum - 81 it goes off. The bar reports its change synchronously, so the
        // value can be checked without waiting.
        barra->setValue(barra->maximum() - 80);
        QVERIFY(c.autoScroll.value());
        barra->setValue(barra->maximum() - 81);
        QVERIFY(!c.autoScroll.value());
        QVERIFY(p->findChild<QLabel*>(QStringLiteral("estadoConsola"))->text().endsWith(QStringLiteral("auto-scroll: OFF")));

        // Un toque en un día lo carga, vuelve a seguir y baja a la última línea.
        barra->setValue(0);
        QTRY_VERIFY(p->findChild<QPushButton*>(QStringLiteral("diaConsola0")));
        p->findChild<QPushButton*>(QStringLiteral("diaConsola0"))->click();
        QTRY_VERIFY(c.autoScroll.value());
        QTRY_COMPARE(barra->value(), barra->maximum());
    }

    // Two fallbacks in one test. No ApiMonitoreoService is created here, so the capture trial can
    // only report that the service is missing; afterwards a share that throws must end as a copy
    // to the clipboard.
    void probarCapturaSinServicioYCopiarConCompartirQueFalla() {
        sembrarHoy(3);
        auto* p = abrirConsola();
        p->findChild<QToolButton*>(QStringLiteral("probarCaptura"))->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Servicio de monitoreo no disponible"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("GPS"));
        // Removes the first notice so that the next message read belongs to the copy.
        AppBanner::cerrarActual();

        archivos_->alEntregar = [] { throw std::runtime_error("sin hoja de compartir"); };
        // Cleared first, so the text found below must have been put there by this click. "renglón
        // 2" is the last of the three seeded lines, numbered from 0.
        QGuiApplication::clipboard()->clear();
        p->findChild<QPushButton*>(QStringLiteral("copiarTodo"))->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Copiado al portapapeles"));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Consola GPS"));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("renglón 2")));
    }

    // Goes through the route table instead of the binding. The session services and an in-memory
    // token are put in the registry before navigating, and the list of notices must stay empty at
    // the end: the route has to open without a complaint.
    void laRutaAbreLaConsolaConLasLineasDeHoy() {
        sembrarHoy(2);
        auto& r = Registro::instancia();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<CapacidadesService>();
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stack, which therefore outlives the local navigator
        // that holds a reference to it.
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        QStringList avisos;
        nav.ponerAviso([&](const QString& m) { avisos << m; });
        QVERIFY(nav.irA(QStringLiteral("/gps-log")));
        auto* pantalla = qobject_cast<GpsLogPantalla*>(nav.pantallaActual());
        QVERIFY(pantalla);
        // A page without a label of that name is accepted; if there is one, its text must match.
        QVERIFY(pantalla->findChild<QLabel*>(QStringLiteral("tituloAppbar")) == nullptr ||
                pantalla->findChild<QLabel*>(QStringLiteral("tituloAppbar"))->text() == QStringLiteral("Consola GPS"));
        QTRY_COMPARE(pantalla->lineas()->document()->blockCount(), 2);
        QVERIFY(avisos.isEmpty());
    }

    // --- Comparación ---

    void comparaUnDiaArchivadoContraElServidor() {
        Registro::instancia().crear<GpsDiaArchivoService>();
        Registro::instancia().crear<ApiMonitoreoService>();
        // El archivo va por el día del reloj.
        instalarRelojFalso(QDateTime(QDate(2025, 3, 4), QTime(18, 0, 30), Qt::UTC));
        // The first point is stamped 18:00:00, thirty seconds before the fake clock, and the
        // second one minute later. Both fall on the day that the clock gives to the archive.
        const qint64 t = QDateTime(QDate(2025, 3, 4), QTime(18, 0), Qt::UTC).toMSecsSinceEpoch();
        const auto id = esperar(GpsDiaArchivoService::archivarEstatico(19.4326, -99.1332, t, 5, 0, QStringLiteral("fg"), false));
        QVERIFY(id);
        // Only the first point is marked as sent, with the same stamp that the server returns in
        // enBd. The second stays unmarked, which leaves enviados at 1.
        esperar(GpsDiaArchivoService::marcarEstatico(*id, QStringLiteral("enviado"), QStringLiteral("2025-03-04 12:00:05")));
        esperar(GpsDiaArchivoService::archivarEstatico(19.5, -99.2, t + 60000, 5, 0, QStringLiteral("fg"), false));
        // The first server point repeats the position and stamp of the one marked as sent; the
        // second is nowhere in the archive. Coordinates come once as text and once as numbers, and
        // totalNube being 2 shows that both forms are read.
        backend_->responder(QStringLiteral("GET"), QStringLiteral("/monitoreo/mi-recorrido"), 200,
                            Json{{"puntos", Json::array({Json{{"lat", "19.4326"}, {"lng", "-99.1332"},
                                                              {"enBd", "2025-03-04 12:00:05"}},
                                                         Json{{"lat", 20.0}, {"lng", -99.0}, {"reportadoEn", "2025-03-04 15:00:00"}}})}});
        GpsComparacionBinding().dependencies();
        auto& c = Registro::instancia().buscar<GpsComparacionController>();
        c.seleccionarDia(QStringLiteral("2025-03-04"));
        esperar(c.comparar());
        QVERIFY2(c.error.value().isEmpty(), qPrintable(c.error.value()));
        const auto r = c.resultado.value();
        QVERIFY(r);
        QCOMPARE(r->emparejados.size(), 1);
        QCOMPARE(r->totalNube, 2);
        QCOMPARE(r->enviados, 1);
        // Two points in the cloud less the one paired leaves one that the device lacks.
        QCOMPARE(r->faltanEnDispositivo(), 1);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("fecha")), QStringLiteral("2025-03-04"));

        // La pantalla: los filtros apagados dejan el resumen y el texto de vacío.
        auto* p = new GpsComparacionPantalla;
        ventana_->setCentralWidget(p);
        // The screen finds the controller already holding a result, so its summary is filled on
        // construction without running another comparison.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("resumenComparacion"))->text(), r->resumenLinea());
        QVERIFY(p->findChild<QListWidget*>(QStringLiteral("discrepanciasComparacion"))->count() >= 1);
        for (const char* chip : {"chipGrave", "chipPendiente", "chipSoloNube", "chipDesfase"})
            p->findChild<QPushButton*>(QString::fromLatin1(chip))->click();
        QVERIFY(c.discrepanciasVisibles().isEmpty());
        // isHidden looks at the label's own state; isVisible would also require the page around it
        // to be on screen, and this page is not shown explicitly.
        QVERIFY(!p->findChild<QLabel*>(QStringLiteral("sinDiscrepancias"))->isHidden());
        // The summary describes the whole result, so switching the four filters off must not alter
        // it.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("resumenComparacion"))->text(), r->resumenLinea());

        // Compartir que falla: el texto queda en el portapapeles.
        archivos_->alEntregar = [] { throw std::runtime_error("sin hoja"); };
        esperar(c.compartirComparacion());
        QCOMPARE(QGuiApplication::clipboard()->text(), r->exportarTexto());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Copiado al portapapeles"));
    }

    // A 404 on this path is turned into advice to update the backend instead of a generic failure.
    // The controller also starts on the current day without anyone selecting it.
    void sinRutaEnElServidorYCsvSinResultado() {
        auto& archivo = Registro::instancia().crear<GpsDiaArchivoService>();
        Q_UNUSED(archivo);
        Registro::instancia().crear<ApiMonitoreoService>();
        backend_->responder(QStringLiteral("GET"), QStringLiteral("/monitoreo/mi-recorrido"), 404, Json::object());
        GpsComparacionBinding().dependencies();
        auto& c = Registro::instancia().buscar<GpsComparacionController>();
        QCOMPARE(c.dia.value(), GpsDiaArchivoService::diaActual());
        esperar(c.comparar());
        QCOMPARE(c.error.value(), QStringLiteral("Servidor sin /monitoreo/mi-recorrido; actualiza el backend."));
        QVERIFY(!c.cargando.value());
        esperar(c.compartirComparacion()); // sin resultado no hace nada
        QVERIFY(archivos_->compartidos.isEmpty());
        // The CSV does not depend on a comparison, unlike the text export above: it is delivered
        // even though resultado is empty.
        esperar(c.compartirCsv());
        QVERIFY(!archivos_->compartidos.isEmpty());
        QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    }

    void unaCorridaViejaNoEscribeSobreOtroDia() {
        Registro::instancia().crear<GpsDiaArchivoService>();
        Registro::instancia().crear<ApiMonitoreoService>();
        // The same point is returned for whatever date is asked, so a stale reply that got through
        // would leave a visible value in resultado.
        backend_->responder(QStringLiteral("GET"), QStringLiteral("/monitoreo/mi-recorrido"), 200,
                            Json{{"puntos", Json::array({Json{{"lat", "1"}, {"lng", "1"}, {"reportadoEn", "2025-03-04 12:00:05"}}})}});
        backend_->retrasar(QStringLiteral("GET"), QStringLiteral("/monitoreo/mi-recorrido"), 150);
        GpsComparacionBinding().dependencies();
        auto& c = Registro::instancia().buscar<GpsComparacionController>();
        c.seleccionarDia(QStringLiteral("2025-03-04"));
        // Started and not awaited: the 150 ms delay keeps the request in flight while the day
        // changes underneath it. Loading is already on when the call returns.
        auto vieja = c.comparar();
        QVERIFY(c.cargando.value());
        c.seleccionarDia(QStringLiteral("2025-03-05"));
        // Changing the day ends the loading state at once, without waiting for the abandoned
        // reply; when that reply comes it must touch neither the result nor the flag.
        QVERIFY(!c.cargando.value());
        esperar(std::move(vieja));
        QVERIFY(!c.resultado.value());
        QVERIFY(!c.cargando.value());
        QCOMPARE(c.dia.value(), QStringLiteral("2025-03-05"));
        // Dos corridas seguidas: solo la segunda escribe. Las dos respuestas pueden llegar en
        // cualquier orden, así que lo que se mira es el final.
        auto primera = c.comparar();
        auto segunda = c.comparar();
        esperar(std::move(primera));
        esperar(std::move(segunda));
        QVERIFY(!c.cargando.value());
        QVERIFY(c.resultado.value());
    }
};

NUVRA_PRUEBA(PruebaConsolaGps)

#include "prueba_consola_gps.moc"
