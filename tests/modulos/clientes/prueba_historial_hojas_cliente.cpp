/*
 * Checks the work-sheet history of one client from three sides: the pure label and filter
 * functions, the filter dialog driven by clicks, and the generated PDF read back as text. The last
 * two tests join these parts through the list controller, which reads the branches, asks for a
 * filter, lists the sheets, rereads those that pass and opens the PDF. Each test runs between a
 * mounted and an unmounted fake backend, so replies must be registered before the action that
 * requests them. Asynchronous calls return tasks: a test either waits for one at once or keeps it
 * while it acts on the open dialog.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/clientes/dialogo_historial_hojas_cliente.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <ctime>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Changes the time zone of the whole process for as long as the object lives, so it has to be
// declared before any date is computed and stay in scope until the last one is compared.
class ZonaHorariaHojas {
public:
    explicit ZonaHorariaHojas(const QByteArray& zona)
        : previa_(qgetenv("TZ")) {
        // The earlier value is already in previa_ here, because member initialisers run before the
        // constructor body. tzset makes the C library reread TZ; without it local times could
        // still follow the zone loaded before.
        qputenv("TZ", zona);
        tzset();
    }
    // Runs on every exit from the test, also when a failed QVERIFY returns early, so the zone does
    // not carry over into the tests that follow.
    ~ZonaHorariaHojas() {
        qputenv("TZ", previa_);
        tzset();
    }

private:
    QByteArray previa_;
};

// Builds a branch with only the fields the label, filter and dialog tests look at. An eliminado of
// "S" marks the branches that the dialog leaves out, and the id is optional so that odd ids such
// as 0 can be tried.
ClienteSucursal sucursalHojas(std::optional<qint64> id, const QString& nombre, const QString& eliminado = "N",
                              const QString& direccion = {}) {
    ClienteSucursal s;
    s.idSucursal = id;
    s.nombreSucursal = nombre;
    s.eliminado = eliminado;
    s.direccionTexto = direccion;
    return s;
}

// Every sheet belongs to client 15. Without a closing date fechaCierre stays empty, which is the
// undated case of the ordering test.
CrmServicio hojaDe(std::optional<qint64> id, std::optional<qint64> sucursal,
                   std::optional<QDateTime> cierre = std::nullopt) {
    CrmServicio h;
    h.idServicio = id;
    h.idCliente = 15;
    h.idSucursal = sucursal;
    h.fechaCierre = cierre;
    // The title follows the id, so sheet 4 is "Hoja 4"; a sheet without id would become "Hoja 0".
    h.titulo = QStringLiteral("Hoja %1").arg(id.value_or(0));
    return h;
}

// Keeps the order of the list, so comparing its result checks the order of the sheets as well as
// which ones remain. A missing id turns into 0.
QList<qint64> idsDe(const QList<CrmServicio>& hojas) {
    QList<qint64> r;
    for (const auto& h : hojas) r << h.idServicio.value_or(0);
    return r;
}

// Polls until the full-screen dialog is visible, since it need not be there as soon as the task
// starts. The outcome of hastaQue is dropped and a timeout shows as null, so callers check the
// pointer before using it.
PaginaModal* paginaAbierta() {
    PaginaModal* p = nullptr;
    hastaQue([&] {
        p = visibleDeTipo<PaginaModal>();
        return p != nullptr;
    });
    return p;
}

// Gives an empty string when there is no banner or no message label, so that a comparison fails
// with a readable difference instead of dereferencing null.
QString textoBannerHojas() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

} // namespace

// Lets the list of optional ids travel as a QTest data column. The macro specialises a Qt
// template, so it stands outside the anonymous namespace and ahead of the first addColumn and
// QFETCH that use the type.
Q_DECLARE_METATYPE(QList<IdSucursalFiltro>)

class PruebaHistorialHojasCliente : public QObject, protected MontajeCliente {
    Q_OBJECT

    QString textoPdf(const QList<CrmServicio>& hojas, std::optional<QDateTime> desde = std::nullopt,
                     std::optional<QDateTime> hasta = std::nullopt) {
        // The client name and the "Matriz" label are fixed, so the tests vary only the sheets and
        // the period. simplified() turns line breaks and runs of blanks into one space; without it
        // a phrase wrapped in the PDF would not be found by contains.
        PdfHistorialHojasClienteService s;
        const QByteArray pdf = esperar(s.generarPdfBytes(desde, hasta, hojas, QStringLiteral("TALLER NORTE"),
                                                         QStringLiteral("Matriz"), std::nullopt, std::nullopt));
        return textoDePagina(pdf).simplified();
    }

private Q_SLOTS:
    void init() { montarBackend(); }
    // QTest calls this after each test, failed ones included. The banner and the fake file
    // platform are global state and would otherwise reach the next test.
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        desmontarBackend();
    }

    // The first two rows share an empty list and differ only in the flag: with it the label means
    // all branches, without it none. An empty list alone therefore does not mean "all".
    void etiquetas_data() {
        QTest::addColumn<QList<IdSucursalFiltro>>("ids");
        QTest::addColumn<bool>("todas");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("todas") << QList<IdSucursalFiltro>{} << true << "Todas las sucursales";
        QTest::newRow("ninguna") << QList<IdSucursalFiltro>{} << false << "Sin sucursales";
        // The empty optional counts as one more choice, so branch 3 plus "no branch" makes 2.
        QTest::newRow("dos") << QList<IdSucursalFiltro>{3, std::nullopt} << false << "2 sucursales";
        QTest::newRow("solo sin sucursal") << QList<IdSucursalFiltro>{std::nullopt} << false << "Sin sucursal";
        // Branch 5 does exist but its name is three spaces, so the label falls back to the id. The
        // next row reaches the same fallback with an id that is in no branch of the list.
        QTest::newRow("nombre en blanco") << QList<IdSucursalFiltro>{5} << false << "Sucursal #5";
        QTest::newRow("id que no está") << QList<IdSucursalFiltro>{9} << false << "Sucursal #9";
        // Branch 4 is marked "S" and stored as " Bodega ": being hidden from the dialog does not
        // stop it from giving its name, and the blanks around it are trimmed.
        QTest::newRow("oculta también nombra") << QList<IdSucursalFiltro>{4} << false << "Bodega";
    }
    void etiquetas() {
        QFETCH(QList<IdSucursalFiltro>, ids);
        QFETCH(bool, todas);
        QFETCH(QString, etiqueta);
        const QList<ClienteSucursal> suc{sucursalHojas(3, QStringLiteral("Matriz")),
                                         sucursalHojas(5, QStringLiteral("   ")),
                                         sucursalHojas(4, QStringLiteral(" Bodega "), QStringLiteral("S"))};
        QCOMPARE(etiquetaFiltroSucursales(suc, ids, todas), etiqueta);
    }

    void filtrar_data() {
        QTest::addColumn<QList<IdSucursalFiltro>>("ids");
        QTest::addColumn<bool>("todas");
        QTest::addColumn<QList<qint64>>("quedan");
        QTest::newRow("todas") << QList<IdSucursalFiltro>{} << true << QList<qint64>{1, 2, 3, 4};
        // Sin sucursal y con la sucursal 0 cuentan igual.
        QTest::newRow("sin sucursal") << QList<IdSucursalFiltro>{std::nullopt} << false << QList<qint64>{2, 4};
        // Sheet 1 passes through branch 3, sheets 2 and 4 through the empty optional; sheet 3 is
        // in branch 7 and drops out.
        QTest::newRow("una y sin sucursal")
            << QList<IdSucursalFiltro>{3, std::nullopt} << false << QList<qint64>{1, 2, 4};
        // A choice that matches nothing gives an empty list and does not fall back to all the
        // sheets.
        QTest::newRow("ninguna coincide") << QList<IdSucursalFiltro>{8} << false << QList<qint64>{};
    }
    void filtrar() {
        QFETCH(QList<IdSucursalFiltro>, ids);
        QFETCH(bool, todas);
        QFETCH(QList<qint64>, quedan);
        // One sheet for each case: a chosen branch, no branch, a branch that no row chooses, and
        // branch 0.
        const QList<CrmServicio> hojas{hojaDe(1, 3), hojaDe(2, std::nullopt), hojaDe(3, 7), hojaDe(4, 0)};
        QCOMPARE(idsDe(filtrarHojasPorSucursales(hojas, ids, todas)), quedan);
    }

    // "Últimos 90 días" cuenta días de calendario aunque el periodo cruce el cambio de horario.
    void noventaDiasYSucursalesOfrecidas() {
        // Clocks in Tijuana went forward in March 2025, inside the 90 days. Taking 90 times 24
        // hours from midnight of 15 May would land at 23:00 on 13 February, one day before the
        // expected date.
        ZonaHorariaHojas tz("America/Tijuana");
        // Fixes today before the dialog opens, since the dates it shows are compared with literal
        // ones.
        instalarRelojFalso(QDateTime(QDate(2025, 5, 15), QTime(10, 0)));
        auto v = abrirVentanaPrueba();
        // One branch for each case: normal with address, hidden, with id 0, and without a name.
        // Only 3 and 6 should get a box.
        const QList<ClienteSucursal> suc{sucursalHojas(3, QStringLiteral("Matriz"), "N", QStringLiteral("Av. 5")),
                                         sucursalHojas(4, QStringLiteral("Bodega"), "S"),
                                         sucursalHojas(0, QStringLiteral("Cero")), sucursalHojas(6, QString())};
        // The task is kept and not awaited here: it ends when the dialog closes, and the clicks
        // that close it come further down.
        auto tarea = mostrarDialogoHistorialHojasCliente(v->centralWidget(), suc, QStringLiteral("Historial"));
        auto* p = paginaAbierta();
        QVERIFY(p);
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("filaDesdeTexto"))->text(), QStringLiteral("01/01/2025"));
        p->findChild<QPushButton*>(QStringLiteral("chipUltimos90Dias"))->click();
        // Going back from 15 May, 30 days reach 15 April, 61 reach 15 March, 89 reach 15 February
        // and 90 reach the 14th.
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("filaDesdeTexto"))->text(), QStringLiteral("14/02/2025"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("filaHastaTexto"))->text(), QStringLiteral("15/05/2025"));
        // Ni la oculta ni la de id 0; la de nombre en blanco se llama por su id.
        QVERIFY(p->findChild<QCheckBox*>(QStringLiteral("chkSucursal3")));
        QVERIFY(!p->findChild<QCheckBox*>(QStringLiteral("chkSucursal4")));
        QVERIFY(!p->findChild<QCheckBox*>(QStringLiteral("chkSucursal0")));
        QCOMPARE(p->findChild<QCheckBox*>(QStringLiteral("chkSucursal6"))->text(), QStringLiteral("Sucursal #6"));
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("chkSucursal3Direccion"))->text(), QStringLiteral("Av. 5"));
        // The notice for clients without branches is absent because at least one branch could be
        // offered.
        QVERIFY(!p->findChild<QLabel*>(QStringLiteral("sinSucursalesCliente")));
        auto* sinSucursal = p->findChild<QCheckBox*>(QStringLiteral("chkSinSucursal"));
        // The box for sheets without branch is there but disabled while "Todas" is marked;
        // unmarking that one enables it below.
        QVERIFY(!sinSucursal->isEnabled());

        // Sin "Todas" y sin nada elegido, no se genera.
        p->findChild<QCheckBox*>(QStringLiteral("chkTodasSucursales"))->click();
        QVERIFY(sinSucursal->isEnabled());
        p->findChild<QPushButton*>(QStringLiteral("btnGenerarPdf"))->click();
        QCOMPARE(textoBannerHojas(), QStringLiteral("Elige al menos una sucursal o marca Todas"));
        // The refusal leaves the dialog open, so the same page can be corrected and sent again
        // without starting a new task.
        QVERIFY(p->isVisible());
        sinSucursal->click();
        p->findChild<QPushButton*>(QStringLiteral("btnGenerarPdf"))->click();
        // The second press was accepted, so the pending task now finishes with the filter. It is
        // checked for a value before its fields are read.
        const auto f = esperar(std::move(tarea));
        QVERIFY(f);
        QCOMPARE(f->desde, QDate(2025, 2, 14));
        QCOMPARE(f->hasta, QDate(2025, 5, 15));
        QVERIFY(!f->todasLasSucursales);
        // "No branch" comes back as one empty optional inside the list, which is the form
        // filtrarHojasPorSucursales expects; an empty list would select no sheet.
        QCOMPARE(f->idsSucursales, QList<IdSucursalFiltro>{std::nullopt});
        QCOMPARE(f->etiquetaSucursales, QStringLiteral("Sin sucursal"));
    }

    void sinSucursalesYCancelar() {
        auto v = abrirVentanaPrueba();
        // The only branch is marked "S", so for the dialog the client has none and the notice
        // appears in place of the boxes.
        auto tarea = mostrarDialogoHistorialHojasCliente(v->centralWidget(), {sucursalHojas(2, "X", "S")},
                                                         QStringLiteral("Historial"));
        auto* p = paginaAbierta();
        QVERIFY(p);
        QCOMPARE(p->findChild<QLabel*>(QStringLiteral("sinSucursalesCliente"))->text(),
                 QStringLiteral("Este cliente no tiene sucursales"));
        p->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
        // Cancelling finishes the task with an empty optional, which tells the caller apart from a
        // filter with nothing chosen.
        QVERIFY(!esperar(std::move(tarea)));
    }

    void pdfSinHojas() {
        PdfHistorialHojasClienteService s;
        // QDateTime takes midnight when the date is valid and the time is not, so the period
        // starts at 00:00 on 1 January. The end is left open.
        const QByteArray pdf = esperar(s.generarPdfBytes(QDateTime(QDate(2025, 1, 1), QTime()), std::nullopt, {},
                                                         QStringLiteral("TALLER NORTE"), QString(), std::nullopt,
                                                         std::nullopt));
        // The line break after the 1 matters: without it a document of 10 or 12 pages would match
        // too.
        QVERIFY(correrHerramientaPdf(QStringLiteral("pdfinfo"), {guardarPdfPrueba(pdf)})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        const QString t = textoDePagina(pdf).simplified();
        QVERIFY(t.contains(QStringLiteral("HISTORIAL HOJAS")));
        QVERIFY2(t.contains(QStringLiteral("Hojas: 0")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("CLIENTE")));
        QVERIFY(t.contains(QStringLiteral("No hay hojas de trabajo para este resumen.")));
        // An open end is printed as an ellipsis, and the empty branch label passed above leaves
        // out the "Sucursal filtro" line altogether.
        QVERIFY(t.contains(QStringLiteral(u"Periodo: 01/01/2025 — …")));
        QVERIFY(!t.contains(QStringLiteral("Sucursal filtro")));
        // Without a client id the name uses 0, so the file still gets a valid name.
        QCOMPARE(PdfHistorialHojasClienteService::nombreArchivo({}), QStringLiteral("historial_hojas_cliente_0.pdf"));
    }

    // De la más antigua a la más reciente; a la misma hora, por id; sin fecha, primero y con "-".
    void pdfOrdenYBloques() {
        // Sheets 9 and 4 share this exact time, so only the id can decide between them.
        const QDateTime mismo(QDate(2025, 3, 4), QTime(9, 0));
        auto conInforme = hojaDe(9, 3, mismo);
        // The report is stored as HTML; the PDF must show its text without the tags, even where a
        // tag splits the phrase.
        conInforme.informe = QStringLiteral("<p>Se cambió el <b>disco</b></p>");
        // The equipment data is optional and has to be given a value before its fields can be
        // written through the arrow.
        conInforme.fichaComputo = CrmFichaComputo{};
        conInforme.fichaComputo->marca = QStringLiteral("HP");
        conInforme.fichaComputo->numeroSerie = QStringLiteral(" 123 ");
        // The sheets go in as 9, 4, 2, the reverse of the expected order, so a PDF that kept the
        // input order would fail.
        const QString t = textoPdf({conInforme, hojaDe(4, 3, mismo), hojaDe(2, 3)});
        // The first number is the position in the PDF and the second the sheet id: the undated
        // sheet 2 comes out as "#1 · Hoja #2".
        const qsizetype sinFecha = t.indexOf(QStringLiteral(u"#1 · Hoja #2 · - ·"));
        const qsizetype cuatro = t.indexOf(QStringLiteral(u"#2 · Hoja #4 · 04/03/2025"));
        const qsizetype nueve = t.indexOf(QStringLiteral(u"#3 · Hoja #9 · 04/03/2025"));
        // indexOf gives -1 for a missing text. With the first position at least 0 and each next
        // one greater, this line proves both that the three headings exist and that they are in
        // order.
        QVERIFY2(sinFecha >= 0 && cuatro > sinFecha && nueve > cuatro, qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Trabajo realizado: (Sin informe registrado)")));
        QVERIFY(t.contains(QStringLiteral(u"Se cambió el disco")));
        QVERIFY(t.contains(QStringLiteral("Detalle ficha: Equipo: HP S/N 123")));
        // Only sheet 9 has equipment data, so the other two must not print an empty detail line.
        QCOMPARE(t.count(QStringLiteral("Detalle ficha")), 1);
        QVERIFY(t.contains(QStringLiteral("Sucursal filtro: Matriz")));
    }

    void resumenFichaLargoSeCorta() {
        CrmServicio h;
        h.fichaSoftware = CrmFichaSoftware{};
        // The "Solicitud: " prefix has 11 characters, so the whole summary would take 711 without
        // the cut.
        h.fichaSoftware->solicitudCliente = QString(700, u'a');
        const QString r = PdfHistorialHojasClienteService::resumenFicha(h);
        // The 598 include the final ellipsis: 597 characters of text are kept, 11 of the prefix
        // and 586 letters.
        QCOMPARE(r.size(), 598);
        QVERIFY(r.startsWith(QStringLiteral("Solicitud: aaa")));
        QVERIFY(r.endsWith(u'…'));
    }

    // Desde la lista: sucursales, el filtro, la lista de hojas de todos los usuarios, cada hoja
    // releída (la que falla va como vino) y el PDF abierto.
    void desdeLaLista() {
        servicio<ApiClienteService>();
        servicio<ApiCrmService>();
        Registro::instancia().crear<PdfHistorialHojasClienteService>();
        // The test keeps its own shared pointer to the fake so that it can read which files were
        // opened after the run.
        auto archivos = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos);
        auto v = abrirVentanaPrueba();
        backend_->responder("GET", "/clientes/15/sucursales", 200,
                            Json::array({Json{{"idSucursal", 3}, {"idCliente", 15}, {"nombreSucursal", "Matriz"}}}));
        // The backend returns the sheet of branch 8 as well, although the filter asks for branch
        // 3, so leaving it out has to be done by the client code.
        backend_->responder("GET", "/crm/servicios", 200,
                            Json::array({Json{{"idServicio", 1}, {"idCliente", 15}, {"idSucursal", 3},
                                              {"titulo", "Lista uno"}},
                                         Json{{"idServicio", 2}, {"idCliente", 15}, {"idSucursal", 8},
                                              {"titulo", "Otra sucursal"}},
                                         Json{{"idServicio", 5}, {"idCliente", 15}, {"idSucursal", 3},
                                              {"titulo", "Lista cinco"}}}));
        // The title differs from the one in the list, which shows in the PDF whether the reread
        // sheet was used. Sheet 5 answers 500 and has to keep its "Lista cinco".
        backend_->responder("GET", "/crm/servicios/1", 200,
                            Json{{"idServicio", 1}, {"idCliente", 15}, {"idSucursal", 3}, {"titulo", "Completa uno"}});
        backend_->responderTexto("GET", "/crm/servicios/5", 500, QStringLiteral("no"));
        // Without the initial load the controller sends no request of its own, and those recorded
        // belong to the history.
        auto& lista = Registro::instancia().poner(
            std::make_unique<ListarClientesController>(OpcionesListarClientes{.cargarAlIniciar = false}));
        QWidget* contexto = v->centralWidget();
        lista.contextoDialogos = [contexto] { return contexto; };
        QList<ClienteSucursal> ofrecidas;
        // Takes the place of the dialog: it notes the branches offered and answers at once with
        // branch 3. The variables are captured by reference, so they must outlive the awaited call
        // below.
        lista.pedirFiltroHojas = [&](QWidget*, QList<ClienteSucursal> s,
                                     QString) -> QCoro::Task<std::optional<FiltroHistorialHojasCliente>> {
            ofrecidas = s;
            FiltroHistorialHojasCliente f;
            f.desde = QDate(2025, 1, 1);
            f.hasta = QDate(2025, 6, 30);
            f.todasLasSucursales = false;
            f.idsSucursales = {3};
            f.etiquetaSucursales = QStringLiteral("Matriz");
            co_return f;
        };
        Cliente cliente;
        cliente.idCliente = 15;
        cliente.nombreCliente = QStringLiteral("TALLER NORTE");
        esperar(lista.generarHistorialHojasPdf(cliente));
        QCOMPARE(ofrecidas.size(), 1);
        const auto listado = backend_->peticiones("GET", "/crm/servicios").first();
        QCOMPARE(listado.parametro(QStringLiteral("idCliente")), QStringLiteral("15"));
        QCOMPARE(listado.parametro(QStringLiteral("estado")), QStringLiteral("TODAS"));
        QCOMPARE(listado.parametro(QStringLiteral("todos")), QStringLiteral("1"));
        // Only the start is compared, because the value may go on with a time.
        QVERIFY(listado.parametro(QStringLiteral("fechaDesde")).startsWith(QStringLiteral("2025-01-01")));
        // Sheet 2 was discarded before the rereading, so its detail is not even requested.
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios/2"), 0);
        QCOMPARE(archivos->abiertos.size(), 1);
        QCOMPARE(QFileInfo(archivos->abiertos.first()).fileName(), QStringLiteral("historial_hojas_cliente_15.pdf"));
        QFile f(archivos->abiertos.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        const QString t = textoDePagina(pdf).simplified();
        QVERIFY2(t.contains(QStringLiteral("Completa uno")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Lista cinco")));
        // The text is taken from the file that was opened, so these checks cover what the user
        // would see and not an intermediate list.
        QVERIFY(!t.contains(QStringLiteral("Otra sucursal")));
        QVERIFY(t.contains(QStringLiteral("Sucursal filtro: Matriz")));
        QVERIFY(!lista.generandoPdf.value());
    }

    // Mientras se leen las sucursales no hay capa de progreso: otro botón de documento no manda
    // nada. Un fallo de esa lectura da su aviso y suelta la bandera.
    void mientrasLeeSucursalesNadaMas() {
        servicio<ApiClienteService>();
        servicio<ApiCrmService>();
        Registro::instancia().crear<PdfHistorialHojasClienteService>();
        auto v = abrirVentanaPrueba();
        backend_->responderTexto("GET", "/clientes/15/sucursales", 500, QStringLiteral("caido"));
        // The 300 ms keep the first call waiting for the branches long enough to try the other
        // buttons in the meantime.
        backend_->retrasar("GET", "/clientes/15/sucursales", 300);
        auto& lista = Registro::instancia().poner(
            std::make_unique<ListarClientesController>(OpcionesListarClientes{.cargarAlIniciar = false}));
        QWidget* contexto = v->centralWidget();
        lista.contextoDialogos = [contexto] { return contexto; };
        // Counts how often a period is asked for. It must stay at 0, which shows that the account
        // statement gave up before reaching its dialog.
        int periodos = 0;
        lista.pedirPeriodo = [&](QWidget*, QString) -> QCoro::Task<std::optional<RangoFechasReporte>> {
            ++periodos;
            co_return std::nullopt;
        };
        Cliente cliente;
        cliente.idCliente = 15;
        // Left running on purpose. cliente and the controller are still alive when it is awaited
        // at the end.
        auto tarea = lista.generarHistorialHojasPdf(cliente);
        QVERIFY(backend_->esperarPeticiones(1));
        // The flag is already up while the first request is pending; it is what the next two calls
        // run into.
        QVERIFY(lista.generandoPdf.value());
        // Both calls finish without waiting for the delayed reply, and neither adds a request: the
        // total is still 1 at the end.
        esperar(lista.generarHistorialHojasPdf(cliente));
        esperar(lista.generarEstadoCuentaPdf(cliente));
        QCOMPARE(periodos, 0);
        esperar(std::move(tarea));
        QCOMPARE(backend_->cuantas(), 1);
        // The failed read also lowers the flag; if it stayed up, no other document could be
        // generated from this controller.
        QVERIFY(!lista.generandoPdf.value());
        QVERIFY2(textoBannerHojas().contains(QStringLiteral("HTTP 500")), qPrintable(textoBannerHojas()));
    }
};

// The .moc included below holds the meta-object code of the class. Since the Q_OBJECT class is
// declared in a .cpp, leaving out that include would leave its meta-object undefined at link time.
NUVRA_PRUEBA(PruebaHistorialHojasCliente)
#include "prueba_historial_hojas_cliente.moc"
