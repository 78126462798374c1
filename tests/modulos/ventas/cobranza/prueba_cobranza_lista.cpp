/*
 * Exercises the debtor list of the collections module end to end against a fake backend: search,
 * totals, reload, ranking, payment reminder, the debts PDF, the account statement and the screen
 * itself. Server answers are queued first, then a controller is registered and loads from them,
 * and the test acts on it and reads its observable values, the banner, the clipboard or the fakes.
 * The controllers and the fake statement service share one registry, so what a test registers, and
 * when, decides what the controller finds. The last test asks for the same statement from the
 * cashier controller instead of the list.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_fila.h"
#include "modulos/ventas/cobranza/cobranza_lista_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_lista_pdf_relacion_deudas.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds one debtor as the server would send it. The pending balance and the debt are separate
// fields, so a test can set them apart and see which one the code uses. The count of 2 active
// notes is fixed, and both the PDF row check and the statement test rely on it.
Json deudorLista(qint64 id, const QString& nombre, double pendiente, double deuda = 0,
                 const QString& alias = {}) {
    return Json{{"idCliente", id},
                {"nombreCliente", nombre.toStdString()},
                {"aliasCliente", alias.toStdString()},
                {"deudaCliente", deuda},
                {"saldoPendienteTotal", pendiente},
                {"notasActivasCliente", 2},
                {"telefonoCliente", ""}};
}

// Goes through fromJson, so a row built without the backend is parsed the same way as one that
// came from a response.
ClienteCxcResumen filaLista(qint64 id, const QString& nombre, double pendiente, double deuda = 0) {
    return ClienteCxcResumen::fromJson(deudorLista(id, nombre, pendiente, deuda));
}

// Returns an empty string when there is no banner or it has no such label, so a comparison with
// the expected text fails cleanly instead of dereferencing null.
QString textoBannerLista(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// El estado de cuenta de mentira: anota cada llamada y, si se le pide, espera a que lo suelten.
class EstadoCuentaFalso : public PdfEstadoCuentaClienteService {
public:
    // Keeps the dates both as QDate and as ISO text, because the service receives both and the
    // tests check that they agree.
    struct Llamada {
        Cliente cliente;
        QString desdeIso;
        QDate desde;
        QDate hasta;
        QString hastaIso;
    };
    QList<Llamada> llamadas;
    // Read again on each turn of the wait loop, so a test can raise it before the call and lower
    // it later to let the call finish.
    bool detener = false;

    QCoro::Task<> generarYAbrirDelServidor(Cliente cliente, QString desdeIso, QDate desde, QDate hasta,
                                           QString hastaIso) override {
        // The call is noted before any waiting, so a test can see that generation has begun while
        // it is still being held.
        llamadas.append({cliente, desdeIso, desde, hasta, hastaIso});
        // Checks the flag every 10 ms. The coroutine is suspended between checks, which leaves the
        // event loop free for the test to go on. With the flag down it finishes without
        // suspending.
        while (detener) {
            auto pausa = QCoro::sleepFor(std::chrono::milliseconds(10));
            co_await std::move(pausa);
        }
    }
};

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, so a test
// starts with a new window and a newly mounted backend.
class PruebaCobranzaLista : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Registers the list controller and waits for its first load. The reference points to an
    // object owned by the registry, so it is good only while the controller stays registered.
    CobranzaListaController& abrir(const Json& resumen) {
        // The answer must be in place before the controller exists, because the controller starts
        // its first load without being asked.
        backend_->responder("GET", "/clientes/cxc/resumen", 200, resumen);
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaListaController>());
        c.contextoDialogos = [this] { return ventana_.get(); };
        // Checking the loading flag alone is not enough: it could be down because the load has not
        // started yet. Requiring at least one request rules that out.
        hastaQue([&] { return backend_->cuantas() > 0 && !c.cargando.value(); });
        return c;
    }

    // Registers the fake under its base type, the one the controllers look up. The cast back is
    // valid because the object just handed over is an EstadoCuentaFalso. Until this runs, asking
    // for a statement ends in the "no disponible" banner.
    EstadoCuentaFalso& estadoCuentaFalso() {
        return static_cast<EstadoCuentaFalso&>(Registro::instancia().poner<PdfEstadoCuentaClienteService>(
            std::make_unique<EstadoCuentaFalso>()));
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // Runs even when a check made the test return early, so the fake file platform and any open
    // banner do not carry over into the next test.
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        ventana_.reset();
        desmontarBackend();
    }

    void busqueda_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QList<qint64>>("ids");
        // The expected ids follow the order of the server's answer, not numeric order: the filter
        // removes rows but does not sort them.
        QTest::newRow("vacía: todos") << QString() << QList<qint64>{12, 7, 112, 5, 6, 120};
        // The id is matched as a piece of text, so "12" finds 12, 112 and 120 rather than just the
        // exact id.
        QTest::newRow("el id como texto") << QStringLiteral("12") << QList<qint64>{12, 112, 120};
        // The search text is trimmed and case is ignored, so " MARÍA " finds both "María López"
        // and "maría".
        QTest::newRow("mayúsculas con acento") << QStringLiteral(u" MARÍA ") << QList<qint64>{5, 6};
        QTest::newRow("sin acento no pliega") << QStringLiteral("maria") << QList<qint64>{};
        QTest::newRow("alias") << QStringLiteral("taller") << QList<qint64>{7};
    }
    void busqueda() {
        QFETCH(QString, texto);
        QFETCH(QList<qint64>, ids);
        auto& c =
            abrir(Json::array({deudorLista(12, "Ana", 10), deudorLista(7, "Beto", 20, 0, "  Taller Sur "),
                               deudorLista(112, "Carla", 30), deudorLista(5, u8"María López", 40),
                               deudorLista(6, u8"maría", 50), deudorLista(120, "Dora", 60)}));
        // The filtered list is read right after this with no wait, so the controller has to apply
        // the search synchronously.
        c.busquedaCtrl.ponerTexto(texto);
        QList<qint64> vistos;
        for (const auto& f : c.clientesFiltrados.value())
            vistos << f.idCliente;
        QCOMPARE(vistos, ids);
    }

    void saldoDelRenglonYTotal() {
        auto& c = abrir(Json::array({deudorLista(1, "Ana", 0, 350), deudorLista(2, "Beto", 120, 900)}));
        // Ana has no pending balance, so her debt of 350 counts; Beto has one, so his 120 counts
        // and his 900 is ignored. 350 + 120 = 470.
        QCOMPARE(c.deudaTotalCartera(), 470.0);
        c.busquedaCtrl.ponerTexto(QStringLiteral("beto"));
        // The total follows the search: with only Beto visible it drops from 470 to 120.
        QCOMPARE(c.deudaTotalCartera(), 120.0);
        QCOMPARE(textoConteoDeudores(c.clientesFiltrados.value().size()), QStringLiteral("1 cliente"));
        c.busquedaCtrl.ponerTexto(QStringLiteral("nadie"));
        QCOMPARE(textoVacioDeudores(c.busqueda.value()), QStringLiteral(u"Sin coincidencias en la búsqueda"));
        QCOMPARE(textoVacioDeudores(QString()), QStringLiteral("Nadie debe por ahora"));
    }

    void recargaFallidaConservaYRankingPideCincuenta() {
        auto& c = abrir(Json::array({deudorLista(1, "Ana", 10)}));
        // Answering the same route again replaces the earlier 200, so the reload below gets the
        // error. The row already loaded must survive it.
        backend_->responder("GET", "/clientes/cxc/resumen", 500, Json{{"mensaje", "caído"}});
        esperar(c.cargarResumenCxc());
        QCOMPARE(c.clientes.value().size(), 1);
        QCOMPARE(textoBannerLista("tituloBanner"), QStringLiteral("Cobranza"));

        Json ranking = Json::array();
        for (int i = 1; i <= 50; ++i)
            ranking.push_back(deudorLista(i, QStringLiteral("C%1").arg(i), i));
        // The ranking comes wrapped in an object under "ranking", while the summary is a bare
        // array.
        backend_->responder("GET", "/clientes/cxc/ranking", 200, Json{{"ranking", ranking}});
        esperar(c.alternarModoRanking());
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("limite")), QStringLiteral("50"));
        QCOMPARE(c.clientesFiltrados.value().size(), 50);
    }

    void recordatorioSinTelefonoQuedaEnElPortapapeles() {
        auto& c = abrir(Json::array({deudorLista(15, "Ana", 100)}));
        // Puts unrelated text in the clipboard first, so the later check can pass only if the
        // reminder really wrote there.
        QGuiApplication::clipboard()->setText(QStringLiteral("otra cosa"));
        backend_->responder("POST", "/clientes/15/cxc/borrador-cobro", 200,
                            Json{{"texto", "  Hola Ana, tu saldo es $100  "}, {"telefonoCliente", nullptr}});
        // The answer brings text padded with spaces and a null phone. The text must reach the
        // clipboard trimmed, and the banner must tell the user to send it by hand.
        esperar(c.abrirBorradorWhatsApp(c.clientes.value().first()));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hola Ana, tu saldo es $100"));
        QCOMPARE(textoBannerLista("mensajeBanner"),
                 QStringLiteral(u"El cliente no tiene teléfono. Copia el texto manualmente."));
        QVERIFY(!c.cargando.value());
    }

    void relacionDeDeudasEnPdf() {
        QList<ClienteCxcResumen> filas;
        double total = 0;
        // 90 deudores: varias páginas. El saldo sube con el id, salvo el 4321, que solo trae deuda.
        for (int i = 1; i <= 90; ++i) {
            filas << filaLista(1000 + i, QStringLiteral("Cliente%1").arg(i), i * 10.0);
            total += i * 10.0;
        }
        // 455 falls between Cliente46 (460) and Cliente45 (450), so its place in the PDF shows
        // that the debt is used for sorting when the pending balance is 0.
        filas << filaLista(4321, QStringLiteral("SoloDeuda"), 0, 455);
        total += 455;
        auto& servicio = PdfRelacionDeudasService::asegurar();
        const QByteArray pdf = esperar(servicio.generarPdfBytes(filas));
        const QString todo = textoDePagina(pdf);

        // Del mayor saldo al menor; el de solo deuda cuenta con su deuda.
        QVERIFY(todo.indexOf(QStringLiteral("Cliente90")) < todo.indexOf(QStringLiteral("Cliente46")));
        QVERIFY(todo.indexOf(QStringLiteral("Cliente46")) < todo.indexOf(QStringLiteral("SoloDeuda")));
        QVERIFY(todo.indexOf(QStringLiteral("SoloDeuda")) < todo.indexOf(QStringLiteral("Cliente45")));
        // The space after "Cliente1" keeps the search from stopping at Cliente10 to Cliente19.
        QVERIFY(todo.indexOf(QStringLiteral("Cliente45")) < todo.indexOf(QStringLiteral("Cliente1 ")));
        // "#" es el id del cliente, no un consecutivo.
        QVERIFY(QRegularExpression(QStringLiteral("\\b4321\\s+SoloDeuda\\s+2\\s+\\$455\\b"))
                    .match(todo)
                    .hasMatch());
        // The total is 10 + 20 + ... + 900 = 40950, plus 455, which gives 41405. It is escaped
        // because a formatted amount can hold characters with a meaning in a pattern, such as $ or
        // the point.
        QVERIFY(
            QRegularExpression(QStringLiteral("TOTAL\\s+") + QRegularExpression::escape(formatoMoneda(total)))
                .match(todo)
                .hasMatch());

        // La cabecera de continuación solo desde la página 2; el pie, en todas.
        const QRegularExpression marca(QStringLiteral(u"EMPRESA\\s+·\\s+Relación de deudas"));
        // Counts one form feed per page of extracted text. The mark is then expected once on page
        // 1, from the footer, and twice on later pages, from header and footer.
        const int paginas = int(todo.count(u'\f'));
        QVERIFY(paginas >= 2);
        QCOMPARE(int(textoDePagina(pdf, 1).count(marca)), 1);
        for (int p = 2; p <= paginas; ++p) {
            const QString texto = textoDePagina(pdf, p);
            QCOMPARE(int(texto.count(marca)), 2);
            // Case matters here: the rows say "Cliente", so only a repeated column heading in
            // capitals satisfies this.
            QVERIFY(texto.contains(QStringLiteral("CLIENTE")));
        }
    }

    void relacionDeTodosLosCargadosYNombreDelDia() {
        // El nombre y la fecha de emisión salen del reloj del programa.
        instalarRelojFalso(QDateTime(QDate(2031, 7, 4), QTime(9, 30)));
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        auto& c = abrir(Json::array({deudorLista(1, "Ana", 10), deudorLista(2, "Beto", 20)}));
        // The search hides both debtors, yet the PDF must still include Beto: the report is built
        // from the loaded customers, not the filtered ones.
        c.busquedaCtrl.ponerTexto(QStringLiteral("nadie"));
        esperar(c.generarRelacionDeudasPdf());
        QCOMPARE(archivos->abiertos.size(), 1);
        const QString ruta = PdfRelacionDeudasService::asegurar().ultimoArchivo();
        QVERIFY2(ruta.endsWith(QStringLiteral("/relacion_deudas_20310704.pdf")), qPrintable(ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString primera = textoDePagina(f.readAll());
        QVERIFY(primera.contains(QStringLiteral("Beto")));
        QVERIFY(primera.contains(QStringLiteral("04/07/2031")));
        // Closed so that the same QFile can be opened again after the second report, reading the
        // new content from the start.
        f.close();
        QVERIFY(!c.generandoPdf.value());

        // El mismo día, el mismo archivo: la segunda relación reemplaza a la primera.
        c.clientes = QList<ClienteCxcResumen>{filaLista(3, QStringLiteral("Carla"), 30)};
        esperar(c.generarRelacionDeudasPdf());
        QCOMPARE(archivos->abiertos.size(), 2);
        QCOMPARE(PdfRelacionDeudasService::asegurar().ultimoArchivo(), ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString segunda = textoDePagina(f.readAll());
        QVERIFY(segunda.contains(QStringLiteral("Carla")));
        QVERIFY(!segunda.contains(QStringLiteral("Beto")));

        // With nothing loaded the user gets a banner and no file is opened, so the count stays at
        // 2.
        c.clientes = QList<ClienteCxcResumen>{};
        esperar(c.generarRelacionDeudasPdf());
        QCOMPARE(textoBannerLista("mensajeBanner"), QStringLiteral("No hay clientes con deuda"));
        QCOMPARE(archivos->abiertos.size(), 2);
    }

    void estadoCuentaDesdeLaLista() {
        auto& c = abrir(Json::array({deudorLista(15, "Ana", 100, 80, "  Anita ")}));
        // Must come before the fake is registered, since this first call checks what happens with
        // no statement service.
        esperar(c.generarEstadoCuentaPdf(c.clientes.value().first()));
        QCOMPARE(textoBannerLista("mensajeBanner"), QStringLiteral("Servicio de PDF no disponible"));

        auto& falso = estadoCuentaFalso();
        QString tituloPedido;
        // The title is captured by reference and the closure is kept in the controller, so both
        // are still alive while this coroutine runs.
        c.pedirPeriodo = [&tituloPedido](QWidget*,
                                         QString titulo) -> QCoro::Task<std::optional<RangoFechasReporte>> {
            tituloPedido = titulo;
            co_return RangoFechasReporte(QDate(2025, 2, 3), QDate(2025, 5, 15));
        };
        esperar(c.generarEstadoCuentaPdf(c.clientes.value().first()));
        QCOMPARE(tituloPedido, QStringLiteral(u"Estado de cuenta · periodo"));
        QCOMPARE(falso.llamadas.size(), 1);
        const auto& l = falso.llamadas.first();
        QCOMPARE(l.desdeIso, QStringLiteral("2025-02-03"));
        QCOMPARE(l.desde, QDate(2025, 2, 3));
        QCOMPARE(l.hasta, QDate(2025, 5, 15));
        QCOMPARE(l.hastaIso, QStringLiteral("2025-05-15"));
        // The customer is rebuilt from the list row. The alias arrives untrimmed, and the debt is
        // the 80 of deudaCliente, not the pending 100. The fields the row lacks take defaults:
        // "N", "limpio" and no update date.
        QCOMPARE(l.cliente.idCliente, std::optional<qint64>(15));
        QCOMPARE(l.cliente.aliasCliente, QStringLiteral("  Anita "));
        QCOMPARE(l.cliente.notasActivasCliente, qint64(2));
        QCOMPARE(l.cliente.deudaCliente, 80.0);
        QCOMPARE(l.cliente.telefonoCliente, QString());
        QCOMPARE(l.cliente.eliminadoCliente, QStringLiteral("N"));
        QCOMPARE(l.cliente.severidadListaSat, QStringLiteral("limpio"));
        QVERIFY(!l.cliente.lastUpdate);
        QVERIFY(!c.generandoPdf.value());
    }

    void laBanderaDelPdfIgnoraLaSegundaPulsacion() {
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        auto& c = abrir(Json::array({deudorLista(15, "Ana", 100)}));
        auto& falso = estadoCuentaFalso();
        falso.detener = true;
        int periodos = 0;
        c.pedirPeriodo = [&periodos](QWidget*, QString) -> QCoro::Task<std::optional<RangoFechasReporte>> {
            ++periodos;
            co_return RangoFechasReporte(QDate(2025, 1, 1), QDate(2025, 1, 31));
        };
        const ClienteCxcResumen fila = c.clientes.value().first();
        // Launched without waiting, because the fake holds it; waiting here would never end while
        // detener is up.
        lanzar(c.generarEstadoCuentaPdf(fila));
        QVERIFY(hastaQue([&] { return falso.llamadas.size() == 1; }));
        QVERIFY(c.generandoPdf.value());
        // Both calls must return at once while the first is still held. The period count staying
        // at 1 shows that the flag is checked before the user is asked for dates, and the same
        // flag also blocks the debts PDF.
        esperar(c.generarEstadoCuentaPdf(fila));
        esperar(c.generarRelacionDeudasPdf());
        QCOMPARE(periodos, 1);
        QCOMPARE(falso.llamadas.size(), 1);
        QVERIFY(archivos->abiertos.isEmpty());
        // Lets the held coroutine finish and lower the flag before the test ends, while the local
        // counter it was given still exists.
        falso.detener = false;
        QVERIFY(hastaQue([&] { return !c.generandoPdf.value(); }));
    }

    void pantallaConteoTotalYBotonDeCinta() {
        auto& c =
            abrir(Json::array({deudorLista(15, "Ana", 0, 350, "  Anita "), deudorLista(20, "Beto", 120)}));
        QList<std::pair<QString, QVariant>> abiertas;
        // Returns immediately, as if the user had opened the ribbon and come straight back, so the
        // reload that follows can be observed.
        c.abrirRutaYEsperar = [&abiertas](QString ruta, QVariant argumentos) -> QCoro::Task<> {
            abiertas.append({ruta, argumentos});
            co_return;
        };
        auto* pantalla = new CobranzaPantalla(ventana_.get());
        pantalla->resize(600, 500);
        pantalla->show();
        auto* conteo = pantalla->findChild<QLabel*>(QStringLiteral("conteoCobranza"));
        auto* total = pantalla->findChild<QLabel*>(QStringLiteral("totalRecuperar"));
        auto* ranking = pantalla->findChild<QToolButton*>(QStringLiteral("modoRanking"));
        QCOMPARE(conteo->text(), QStringLiteral("2 clientes"));
        QCOMPARE(total->text(), formatoMoneda(470));
        QCOMPARE(ranking->toolTip(), QStringLiteral(u"Priorizar cobro (antigüedad)"));

        // El botón de la cinta del primer renglón abre su cinta y, al volver, recarga.
        const int lecturas = backend_->cuantas("GET", "/clientes/cxc/resumen");
        auto* vista = pantalla->lista();
        // The row button is not a widget, so it cannot be found by name. The click is aimed at the
        // rectangle the delegate computes from the row's area, and is sent to the viewport, whose
        // coordinates visualRect uses.
        const QRect fila = vista->visualRect(vista->model()->index(0, 0));
        const QPoint punto =
            DelegadoDeudorCobranza::rectBoton(fila, DelegadoDeudorCobranza::Boton::cinta).center();
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/clientes/cxc/resumen") == lecturas + 1; }));
        QCOMPARE(abiertas.size(), 1);
        QCOMPARE(abiertas.first().first, QStringLiteral("/cobranza/cinta"));
        const QVariantMap args = abiertas.first().second.toMap();
        QCOMPARE(args.value(QStringLiteral("idCliente")).toLongLong(), 15);
        // The trimmed alias is passed as the name when there is one: "  Anita " becomes "Anita" in
        // place of "Ana".
        QCOMPARE(args.value(QStringLiteral("nombreCliente")).toString(), QStringLiteral("Anita"));

        QTest::keyClicks(pantalla->findChild<QLineEdit*>(QStringLiteral("busquedaCobranza")),
                         QStringLiteral("zz"));
        // The label may take a moment to follow the typing, so the check waits up to a second
        // instead of reading it at once.
        QVERIFY(hastaQue([&] { return conteo->text() == QStringLiteral("Sin resultados"); }, 1000));
        QCOMPARE(pantalla->findChild<QLabel*>(QStringLiteral("vacioCobranza"))->text(),
                 QStringLiteral(u"Sin coincidencias en la búsqueda"));
        QCOMPARE(total->text(), formatoMoneda(0));
        // Destroying the screen takes it out of its parent's children, so the window does not
        // delete it a second time in cleanup.
        delete pantalla;
    }

    void estadoCuentaDesdeLaCaja() {
        // The cashier controller needs the summary, the sales and the customer's accounts, so the
        // three answers are queued before it is created.
        backend_->responder("GET", "/clientes/cxc/resumen", 200,
                            Json::array({deudorLista(15, "ANA", 300, 250)}));
        backend_->responder("GET", "/ventas", 200, Json::array());
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15}, {"grupos", Json::array()}});
        // The idCliente argument makes the controller select customer 15 by itself, with no user
        // action.
        auto& caja = Registro::instancia().poner(std::make_unique<CobranzaController>(
            OpcionesCobranza{.argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}})}));
        QVERIFY(
            hastaQue([&] { return !caja.cargando.value() && caja.clienteSeleccionado.value().has_value(); }));
        // The loading flag can be down for a moment between two loads. The short pause gives a
        // follow-up load time to raise it before waiting again.
        QTest::qWait(20);
        QVERIFY(hastaQue([&] { return !caja.cargando.value(); }));
        esperar(caja.generarEstadoCuentaPdfCliente());
        QCOMPARE(textoBannerLista("mensajeBanner"), QStringLiteral("Servicio de PDF no disponible"));

        auto& falso = estadoCuentaFalso();
        // The period comes from the controller's own dates here, where the list asks for it
        // through pedirPeriodo.
        caja.fechaInicio = QDate(2026, 1, 1);
        caja.fechaFin = QDate(2026, 3, 9);
        esperar(caja.generarEstadoCuentaPdfCliente());
        QCOMPARE(falso.llamadas.size(), 1);
        const auto& l = falso.llamadas.first();
        QCOMPARE(l.cliente.idCliente, std::optional<qint64>(15));
        QCOMPARE(l.cliente.nombreCliente, QStringLiteral("ANA"));
        // As in the list, the customer carries deudaCliente (250) and not the pending balance
        // (300).
        QCOMPARE(l.cliente.deudaCliente, 250.0);
        QCOMPARE(l.desdeIso, QStringLiteral("2026-01-01"));
        QCOMPARE(l.desde, QDate(2026, 1, 1));
        QCOMPARE(l.hasta, QDate(2026, 3, 9));
        QCOMPARE(l.hastaIso, QStringLiteral("2026-03-09"));
        QVERIFY(!caja.cargando.value());
        // caja refers to the object removed here, so it must not be used after this line.
        Registro::instancia().quitar<CobranzaController>();
    }
};

// The .moc include below gives the class its meta-object, through which Qt Test finds the private
// slots to run.
NUVRA_PRUEBA(PruebaCobranzaLista)
#include "prueba_cobranza_lista.moc"
