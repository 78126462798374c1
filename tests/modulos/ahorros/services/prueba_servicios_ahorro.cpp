/*
 * Checks the savings services without their screens: the PDF statement and listing, by extracting
 * the page text, and the daily reminder, by watching requests, stored marks and shown
 * notifications. Clock, file platform, preferences and notifier are replaced by fakes that the
 * fixture keeps, so a test can move the time or read what was written. init must run first, since
 * the session helper writes into the preferences it obtains. Reminder tests then go through
 * permission, hour and daily mark before a request is expected.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/platform/notificador_local.h"
#include "core/platform/plataforma_archivos.h"
#include "core/push/push_router.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/control_dialogo_progreso.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/ahorros/services/ahorros_notificaciones_service.h"
#include "modulos/ahorros/services/marco_pdf_ahorro.h"
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"
#include "services/api_ahorros_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// La bandeja de la prueba: anota lo que se mostró y puede «tocarlo».
class NotificadorPrueba : public NotificadorLocal {
public:
    struct Mostrada {
        qint64 id;
        QString titulo;
        QString cuerpo;
        QString payload;
        QString canal;
    };
    // Notifications in the order they were shown; tests read the size and the first entry.
    QList<Mostrada> mostradas;
    // Returned by preparar(), so it stands for whether the notifier can be used at all.
    bool disponible = true;
    QCoro::Task<bool> preparar() override { co_return disponible; }
    // Scheduling and cancelling do nothing, so a reminder reaches the list above only through
    // mostrarAhora().
    QCoro::Task<> programar(qint64, QDateTime, QString, QString, QString) override { co_return; }
    QCoro::Task<> cancelar(qint64) override { co_return; }
    QCoro::Task<> mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                               QString canal) override {
        mostradas << Mostrada{id, titulo, cuerpo, payload, canal};
        co_return;
    }
};

CuentaAhorro cuenta(const Json& j) {
    return CuentaAhorro::fromJson(j);
}

// Builds an account as the server would send it. Without dueno the owner key is left out
// altogether, which is a different case from an owner with another id. The default date equals the
// day the fake clock starts on, so the account is due unless a test says otherwise.
Json cuentaJson(const char* nombre, double saldo, std::optional<qint64> dueno = {},
                const char* proximo = "2026-03-05") {
    Json j{{"idAhorro", 1}, {"nombre", nombre}, {"saldo", saldo}, {"proximoRecordatorio", proximo}};
    if (dueno) j["idUsuarioDueno"] = *dueno;
    return j;
}

} // namespace

class PruebaServiciosAhorro : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<RelojFalso> reloj_;
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::shared_ptr<NotificadorPrueba> notificador_;
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // Gives the reminder service what it looks for: a token, the module permission and a stored
    // user id. The id 12 reappears in the expected mark keys and as the owner of the test
    // accounts. Passing other codes yields a session that is open but lacks the savings
    // permission.
    void conSesion(const QStringList& codigos = {QStringLiteral("mod.ahorros")}) {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        auto& cap = Registro::instancia().crear<CapacidadesService>();
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = QSet<QString>(codigos.begin(), codigos.end());
        cap.capacidades = AppCapacidades(d);
        prefs_->ponerEntero(AuthSessionStore::claveUsuarioId, 12);
    }

private Q_SLOTS:
    void init() {
        prefs_ = montarBackend();
        // Two minutes past 08:00, so the hour does not hold back a review unless a test moves the
        // clock. The same date appears in file names and marks.
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(8, 2)));
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        notificador_ = std::make_shared<NotificadorPrueba>();
        servicio<ApiAhorrosService>();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
        // The replacement is global to the process, so the fake is withdrawn here instead of
        // reaching the next test.
        PlataformaArchivos::reemplazar(nullptr);
        PushRouter::limpiar();
    }

    // La relación: mayor saldo primero, total, "(privado)", la meta o "—".
    void relacionDeAhorros() {
        // The accounts are given out of order (100, 2500, 40) so that the sorting has something to
        // do. Chica has no goal, Viaje has one with a date, and Moneda has one without a date and
        // with progress above 100.
        QList<CuentaAhorro> cuentas{
            cuenta({{"nombre", "Chica"}, {"saldo", 100}}),
            cuenta({{"nombre", "Viaje"},
                    {"saldo", 2500},
                    {"privada", true},
                    {"metaMonto", 5000},
                    {"metaFecha", "2026-12-31"},
                    {"avanceMeta", 20}}),
            cuenta({{"nombre", "Moneda"}, {"saldo", 40}, {"metaMonto", 5000}, {"avanceMeta", 130}})};
        // simplified() folds line breaks and repeated spaces into single spaces, so phrases can be
        // matched even where the page text is broken into lines or columns.
        const QString t =
            textoDePagina(esperar(PdfEstadoAhorroService().relacionBytes(cuentas))).simplified();
        QVERIFY2(t.contains(QStringLiteral("Viaje (privado)")), qPrintable(t));
        QVERIFY(t.indexOf(QStringLiteral("$2,500")) < t.indexOf(QStringLiteral("$100")));
        QVERIFY(t.indexOf(QStringLiteral("$100")) < t.indexOf(QStringLiteral("$40")));
        // 2500 + 100 + 40 = 2,640.
        QVERIFY(t.contains(QStringLiteral("TOTAL $2,640")));
        // The percentage is the avanceMeta received, not a calculation: 2500 of 5000 would be 50%,
        // but the text shows the 20 that was sent.
        QVERIFY(t.contains(QStringLiteral(u"$5,000 para 2026-12-31 · 20%")));
        // A progress of 130 is capped at 100%, and with no goal date the "para" part disappears.
        QVERIFY(t.contains(QStringLiteral(u"$5,000 · 100%")));
        QVERIFY(t.contains(QStringLiteral(u"—")));
        QVERIFY(t.contains(QStringLiteral("LO QUE TENGO AHORRADO")));
        QVERIFY(t.contains(QStringLiteral("Cuentas: 3")));

        // An empty list still produces a document, with its notice, a count of 0 and a total of
        // $0.
        const QString vacia = textoDePagina(esperar(PdfEstadoAhorroService().relacionBytes({}))).simplified();
        QVERIFY(vacia.contains(QStringLiteral("No hay ahorros.")));
        QVERIFY(vacia.contains(QStringLiteral("Cuentas: 0")));
        QVERIFY(vacia.contains(QStringLiteral("Total: $0")));
    }

    // The goal text has three outcomes: fulfilled, in progress with a percentage, or no value when
    // there is no real goal.
    void textoDeMeta() {
        const Json base{{"metaMonto", 5000}, {"metaFecha", "2026-12-31"}};
        Json j = base;
        // Short of the goal by 0.004, less than half a cent, and still counted as fulfilled. A
        // strict comparison with 5000 would leave such an account pending because of rounding.
        j["saldo"] = 4999.996;
        QCOMPARE(textoMetaPdfAhorro(cuenta(j)).value_or(QString()),
                 QStringLiteral("Cumplida ($5,000 para 2026-12-31)"));
        j = base;
        // 1000 of 5000 would be 20%, but avanceMeta is absent and the text says 0%: the progress
        // is never worked out from the balance.
        j["saldo"] = 1000;
        QCOMPARE(textoMetaPdfAhorro(cuenta(j)).value_or(QString()),
                 QStringLiteral(u"$5,000 para 2026-12-31 · 0%"));
        QVERIFY(!textoMetaPdfAhorro(cuenta({{"metaMonto", 0}})));
    }

    // El estado: la leyenda del origen, la fuente, el signo, los grupos sin renglones y la
    // hora UTC en su día local.
    void estadoDeAhorro() {
        // The first group adds up 500 - 250.50 = 249.50. Its second row has a blank concept, so
        // the captured text must take its place, and it has no origin or date. The other two
        // groups separate having no rows from having a single row worth zero.
        const Json cinta{
            {"idAhorro", 42},
            {"nombre", "Viaje"},
            {"saldo", 249.5},
            {"grupos",
             Json::array({Json{{"nombreGrupo", "Quincenas"},
                               {"total", 249.5},
                               {"renglones", Json::array({Json{{"monto", 500},
                                                               {"concepto", "Quincena"},
                                                               {"origen", "DEPOSITO"},
                                                               {"fuente", "CAJA"},
                                                               {"creadoEn", "2026-03-01T03:00:00Z"}},
                                                          Json{{"monto", -250.5},
                                                               {"concepto", "  "},
                                                               {"textoCaptura", "-250.50 gasolina"},
                                                               {"fuente", "TARJETA"}}})}},
                          Json{{"nombreGrupo", "Vacio"}, {"total", 0}, {"renglones", Json::array()}},
                          Json{{"nombreGrupo", "Cero"},
                               {"total", 0},
                               {"renglones", Json::array({Json{{"monto", 0}, {"concepto", "Ajuste"}}})}}})}};
        const QString t =
            textoDePagina(esperar(PdfEstadoAhorroService().estadoBytes(CintaAhorro::fromJson(cinta))))
                .simplified();
        QVERIFY2(t.contains(QStringLiteral(u"Quincena (Depósito)")), qPrintable(t));
        // CAJA has a readable label, while TARJETA is printed as received, so an unmapped source
        // is shown and not dropped.
        QVERIFY(t.contains(QStringLiteral("Caja")));
        QVERIFY(t.contains(QStringLiteral("TARJETA")));
        QVERIFY(t.contains(QStringLiteral("-250.50 gasolina")));
        // The minus sign goes before the currency symbol. The captured text "-250.50 gasolina" is
        // a separate match, without the symbol.
        QVERIFY(t.contains(QStringLiteral("-$250.50")));
        // 03:00 UTC on 1 March is still the evening of 28 February in a zone more than three hours
        // behind UTC. Printing the UTC date would give 01/03/2026, so this check depends on the
        // local zone the tests run with.
        QVERIFY(t.contains(QStringLiteral("28/02/2026")));
        QVERIFY(t.contains(QStringLiteral("QUINCENAS")));
        // Group names are printed in capitals, and a group without rows keeps its heading followed
        // by the notice.
        QVERIFY(t.contains(QStringLiteral("VACIO Sin renglones.")));
        QVERIFY(t.contains(QStringLiteral("SUBTOTAL $0")));
        QVERIFY2(t.startsWith(QStringLiteral("EMPRESA ESTADO DE")), qPrintable(t));
        // A ribbon with just a name, no groups and no id, must still give a page that says there
        // are no movements.
        const QString sinGrupos =
            textoDePagina(
                esperar(PdfEstadoAhorroService().estadoBytes(CintaAhorro::fromJson(Json{{"nombre", "X"}}))))
                .simplified();
        QVERIFY(sinGrupos.contains(QStringLiteral("Sin movimientos registrados en la cinta.")));
    }

    // Tres páginas: la primera sin encabezado de continuación, la segunda con él y su número.
    void estadoDeVariasPaginas() {
        Json renglones = Json::array();
        // Ninety rows are enough to reach a third page and not a fourth. A change in row height or
        // margins can shift that limit and break the page checks below.
        for (int i = 0; i < 90; ++i)
            renglones.push_back(Json{{"monto", 10 + i}, {"concepto", "Renglón"}});
        const Json cinta{
            {"idAhorro", 42},
            {"nombre", "Viaje"},
            {"grupos",
             Json::array({Json{{"nombreGrupo", "Largo"}, {"total", 1}, {"renglones", renglones}}})}};
        const QByteArray pdf = esperar(PdfEstadoAhorroService().estadoBytes(CintaAhorro::fromJson(cinta)));
        const QString p1 = textoDePagina(pdf, 1).simplified();
        const QString p2 = textoDePagina(pdf, 2).simplified();
        QVERIFY(!textoDePagina(pdf, 3).trimmed().isEmpty());
        // Asking for a page past the end gives empty text, which is how the total of three is
        // confirmed.
        QVERIFY(textoDePagina(pdf, 4).trimmed().isEmpty());
        QCOMPARE(p1.count(QStringLiteral(u"EMPRESA · Estado de ahorro")), 1); // solo el pie
        // Page one carries this text once, in the footer. On page two it must also come first,
        // which places it in the continuation heading.
        QVERIFY(p2.startsWith(QStringLiteral(u"EMPRESA · Estado de ahorro")));
        QVERIFY(p2.contains(QStringLiteral(u"Página 2 de 3")));
    }

    // El archivo lleva el id y el día; otro del mismo día lo reemplaza; un fallo al escribir
    // llega a quien llama con el diálogo de progreso ya cerrado.
    void archivoDelEstado() {
        QMainWindow ventana;
        // A visible main window is needed because the progress dialog is later searched for among
        // its children.
        ventana.resize(800, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const CintaAhorro cinta = CintaAhorro::fromJson(Json{{"idAhorro", 42}, {"nombre", "Viaje"}});
        QCOMPARE(PdfEstadoAhorroService::nombreEstado(cinta),
                 QStringLiteral("estado_ahorro_42_20260305.pdf"));
        QCOMPARE(PdfEstadoAhorroService::nombreRelacion(), QStringLiteral("relacion_ahorros_20260305.pdf"));
        // Run twice on the same day on purpose: two openings are expected, but one file on disk,
        // because the name depends only on the id and the date and the second run overwrites the
        // first.
        esperar(PdfEstadoAhorroService().estadoYAbrir(cinta));
        esperar(PdfEstadoAhorroService().estadoYAbrir(cinta));
        QCOMPARE(archivos_->abiertos.size(), 2);
        QCOMPARE(QFileInfo(archivos_->abiertos.last()).fileName(),
                 QStringLiteral("estado_ahorro_42_20260305.pdf"));
        const QString escrito = CarpetasApp::temporal() + QStringLiteral("/estado_ahorro_42_20260305.pdf");
        QVERIFY(QFileInfo::exists(escrito));
        QCOMPARE(QDir(CarpetasApp::temporal())
                     .entryList({QStringLiteral("estado_ahorro_42_*")}, QDir::Files)
                     .size(),
                 1);

        // The file has to be removed first, since a directory cannot be created where a file has
        // that name.
        QFile::remove(escrito);
        QVERIFY(QDir().mkpath(escrito)); // una carpeta con ese nombre: no se puede escribir
        // Without this flag, a call that threw nothing would skip the checks in the catch block
        // and the test would pass.
        bool fallo = false;
        try {
            esperar(PdfEstadoAhorroService().estadoYAbrir(cinta));
        } catch (const std::exception&) {
            fallo = true;
            // Either the dialog no longer exists or it is hidden; both count as closed, since its
            // deletion may come later than its closing.
            QVERIFY(!ventana.findChild<DialogoProgreso*>() ||
                    !ventana.findChild<DialogoProgreso*>()->isVisible());
        }
        QVERIFY(fallo);
        // Still the two openings from before: when writing fails, nothing is handed to the
        // platform to open.
        QCOMPARE(archivos_->abiertos.size(), 2);
    }

    void stamp() {
        QCOMPARE(stampPdfAhorro(QDateTime(QDate(2026, 3, 5), QTime(23, 0))), QStringLiteral("20260305"));
        // The year is not padded to four digits: 987, 11 and 20 give 9871120, seven characters and
        // not eight.
        QCOMPARE(stampPdfAhorro(QDateTime(QDate(987, 11, 20), QTime(1, 0))), QStringLiteral("9871120"));
    }

    void textosDelAviso() {
        // The name has spaces around it that must be trimmed in both texts. What is missing is
        // 10000 - 8800 = 1,200.
        CuentaAhorro viaje = cuenta(
            {{"nombre", " Viaje "}, {"recordatorioMonto", 500}, {"metaMonto", 10000}, {"saldo", 8800}});
        auto a = AhorrosNotificacionesService::textoAviso({viaje});
        QCOMPARE(a->titulo, QStringLiteral("Hoy toca ahorrar: Viaje"));
        QCOMPARE(a->cuerpo, QStringLiteral(u"Guarda $500 en «Viaje». Te faltan $1,200 para tu meta."));
        // With the balance equal to the goal nothing is missing, so that sentence goes away, and
        // without a reminder amount the text names no figure.
        viaje = cuenta({{"nombre", "Viaje"}, {"metaMonto", 100}, {"saldo", 100}});
        QCOMPARE(AhorrosNotificacionesService::textoAviso({viaje})->cuerpo,
                 QStringLiteral(u"Guarda en «Viaje»."));
        // A name made of blanks counts as no name and is replaced by a generic one.
        QCOMPARE(AhorrosNotificacionesService::textoAviso({cuenta({{"nombre", "  "}})})->titulo,
                 QStringLiteral("Hoy toca ahorrar: tu ahorro"));
        QList<CuentaAhorro> cinco;
        for (const char* n : {"A", "B", "C", "D", "E"})
            cinco << cuenta({{"nombre", n}});
        // From several accounts the title gives the count and the body names the first three, so
        // five leave "y 2 más".
        a = AhorrosNotificacionesService::textoAviso(cinco);
        QCOMPARE(a->titulo, QStringLiteral("Hoy toca ahorrar en 5 ahorros"));
        QCOMPARE(a->cuerpo, QStringLiteral(u"A · B · C y 2 más"));
        // With no accounts there is no notice at all, not one with empty texts.
        QVERIFY(!AhorrosNotificacionesService::textoAviso({}));

        const ResumenAhorro r = ResumenAhorro::fromJson(Json{
            {"cuentas", Json::array({cuentaJson("Mia", 1, 12), cuentaJson("Otro", 1, 99),
                                     cuentaJson("Todos", 1), cuentaJson("Mañana", 1, 12, "2026-03-06")})}});
        QStringList nombres;
        for (const auto& c : AhorrosNotificacionesService::tocaHoy(
                 ResumenAhorro{AhorrosNotificacionesService::propias(r.cuentas, 12), 0},
                 QStringLiteral("2026-03-05")))
            nombres << c.nombre;
        QCOMPARE(nombres, (QStringList{"Mia", "Todos"}));
    }

    void idsYClaves() {
        AhorrosNotificacionesService s(notificador_);
        // The id is 740000 plus the company id modulo 10000: 12345 leaves 2345 and gives 742345.
        QCOMPARE(s.idNotificacion(12345), qint64(742345));
        QCOMPARE(s.idNotificacion(0), qint64(740000));
        // C++ gives -3 % 10000 = -3, which would fall below the range. The remainder is brought up
        // to 9997, so the id stays between 740000 and 749999.
        QCOMPARE(s.idNotificacion(-3), qint64(749997));
        QCOMPARE(s.claveMarca(12, 3), QStringLiteral("ahorros.aviso_recordatorio.12.3"));
        s.iniciar();
        // Milliseconds: one first review 25 seconds after starting, then one every five minutes.
        // The daily mark is what keeps this repetition from asking the server each time.
        QCOMPARE(s.timerInicial()->interval(), 25000);
        QVERIFY(s.timerInicial()->isSingleShot());
        QCOMPARE(s.timerPeriodico()->interval(), 300000);
    }

    // Antes de las 08:00 nada; después, una revisión por día, usuario y empresa.
    void revisionDelDia() {
        conSesion();
        servicio<AppSettingsService>();
        servicio<ApiEmpresaService>();
        auto& empresas = Registro::instancia().crear<EmpresaContextoService>();
        // The active company goes into the mark key and the notification id, and it is read at
        // each review, as the change to 4 further down shows.
        empresas.idEmpresaActiva = 3;
        backend_->responder(
            "GET", "/ahorros", 200,
            Json{{"cuentas", Json::array({cuentaJson("Viaje", 100, 12)})}, {"totalAhorrado", 100}});
        auto& s = Registro::instancia().crear<AhorrosNotificacionesService>(notificador_);
        const QString clave = QStringLiteral("ahorros.aviso_recordatorio.12.3");

        reloj_->fijar(QDateTime(QDate(2026, 3, 5), QTime(7, 59)));
        esperar(s.revisarAhora());
        // One minute early there must be no request and also no mark; a mark written here would
        // cancel the real review of that day.
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 0);
        QVERIFY(!prefs_->contiene(clave));

        reloj_->fijar(QDateTime(QDate(2026, 3, 5), QTime(8, 1)));
        esperar(s.revisarAhora());
        QCOMPARE(prefs_->texto(clave).value_or(QString()), QStringLiteral("2026-03-05"));
        QCOMPARE(notificador_->mostradas.size(), 1);
        // 740000 + 3, the active company. The payload is the route of the savings list.
        QCOMPARE(notificador_->mostradas.first().id, qint64(740003));
        QCOMPARE(notificador_->mostradas.first().payload, QStringLiteral("/ahorros"));
        QCOMPARE(notificador_->mostradas.first().canal, QStringLiteral("ahorros_recordatorio"));
        // Same day, user and company: the stored mark stops this review before it reaches the
        // server, so the count stays at 1.
        esperar(s.revisarAhora());
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 1);

        // Company 4 has no mark of its own yet, so the server is asked again on the same day.
        empresas.idEmpresaActiva = 4;
        esperar(s.revisarAhora());
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 2);
        QVERIFY(prefs_->contiene(QStringLiteral("ahorros.aviso_recordatorio.12.4")));
        QVERIFY(!s.revisando());
    }

    // Sin nada que toque, la marca se escribe igual; sin servidor no, y la siguiente reintenta.
    void revisionSinAvisoYSinServidor() {
        conSesion();
        auto& s = Registro::instancia().crear<AhorrosNotificacionesService>(notificador_);
        // The request fails, but the review must end without throwing and with revisando() back to
        // false, or the retry below could not run.
        backend_->cortar("GET", "/ahorros");
        esperar(s.revisarAhora());
        // The key ends in 0 because this test sets no active company.
        QVERIFY(!prefs_->contiene(QStringLiteral("ahorros.aviso_recordatorio.12.0")));
        QVERIFY(!s.revisando());
        // The script is cleared before the good answer is added, so the cut made above does not
        // remain in force.
        backend_->olvidarGuion();
        backend_->responder("GET", "/ahorros", 200, Json{{"cuentas", Json::array()}});
        esperar(s.revisarAhora());
        // The mark means that the day was reviewed, not that something was shown; otherwise a day
        // with nothing due would be asked about again at each interval.
        QCOMPARE(prefs_->texto(QStringLiteral("ahorros.aviso_recordatorio.12.0")).value_or(QString()),
                 QStringLiteral("2026-03-05"));
        QVERIFY(notificador_->mostradas.isEmpty());
    }

    // Sin token o sin permiso no se pregunta nada ni se marca el día.
    void sinSesionOSinPermiso() {
        // The server is ready to answer and the clock is past 08:00, so the zero count can only
        // come from the missing session or permission.
        backend_->responder("GET", "/ahorros", 200, Json{{"cuentas", Json::array()}});
        auto& s = Registro::instancia().crear<AhorrosNotificacionesService>(notificador_);
        esperar(s.revisarAhora());
        // Now there is a token and a user, but the permission belongs to another module.
        conSesion({QStringLiteral("mod.ventas")});
        esperar(s.revisarAhora());
        QCOMPARE(backend_->cuantas("GET", "/ahorros"), 0);
        // Searched by prefix and not by an exact key, so a mark written under another user or
        // company would be noticed too.
        QVERIFY(prefs_->claves().filter(QStringLiteral("ahorros.aviso")).isEmpty());
    }
};

NUVRA_PRUEBA(PruebaServiciosAhorro)
#include "prueba_servicios_ahorro.moc"
