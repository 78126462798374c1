/*
 * Checks what the debt services produce: the text of two PDF reports, the wording and selection of
 * the due-today notice, and the path from a backend summary to a shown notification and the route
 * its tap leaves pending. Input is built as JSON and parsed by the data types' own fromJson(), and
 * the PDFs are turned back into text to be compared. A fake clock fixes the day, on which file
 * names and due dates depend.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/platform/notificador_local.h"
#include "core/push/push_router.h"
#include "core/ui/app_banner.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"
#include "modulos/deudas/services/deudas_notificaciones_service.h"
#include "modulos/deudas/services/pdf_relacion_cxp_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"

#include <QTest>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Records what mostrarAhora() is asked to show and completes the other calls at once. preparar()
// answers true, so the service under test sees a notifier that is ready.
class NotificadorDeudas : public NotificadorLocal {
public:
    QStringList titulos;
    QString ultimoPayload;
    qint64 ultimoId = 0;
    QCoro::Task<bool> preparar() override { co_return true; }
    QCoro::Task<> programar(qint64, QDateTime, QString, QString, QString) override { co_return; }
    QCoro::Task<> cancelar(qint64) override { co_return; }
    QCoro::Task<> mostrarAhora(qint64 id, QString titulo, QString, QString payload, QString) override {
        titulos << titulo;
        ultimoPayload = payload;
        ultimoId = id;
        co_return;
    }
};

// Goes through fromJson() so the holder is parsed as a reply would be. Null arguments leave their
// key out instead of sending an empty value. The id is 1 for all of them, so tests tell holders
// apart by name.
TitularCxp titular(const char* nombre, double saldo, const char* vence = nullptr,
                   const char* estado = nullptr, const char* tipo = "ACREEDOR") {
    Json j{{"tipo", tipo}, {"idTitular", 1}, {"nombre", nombre}, {"saldo", saldo}};
    if (vence) j["proximoVencimiento"] = vence;
    if (estado) j["estadoVencimiento"] = estado;
    return TitularCxp::fromJson(j);
}

} // namespace

class PruebaServiciosDeuda : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<RelojFalso> reloj_;

private Q_SLOTS:
    void init() {
        montarBackend();
        // 5 March 2026 at 09:00 gives the 20260305 in the file names and makes "2026-03-05" today
        // for the notice.
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup() {
        AppBanner::cerrarActual();
        desmontarBackend();
        // The pending route is reached through static calls, so one left by a tap would still be
        // there in the next test.
        PushRouter::limpiar();
    }

    // Solo los que deben más de 0.009, el mayor primero; vencida y sin fecha.
    void relacionDeDeudas() {
        // The holders are out of order on purpose and sit on both sides of the limit: 0.009 is
        // dropped, 0.01 stays. The three left add up to 3000 + 1200 + 0.01 = 4200.01, the total
        // expected below.
        const QList<TitularCxp> t{titular("Cero", 0),
                                  titular("Casi", 0.009),
                                  titular("Luz", 1200, "2026-03-20", "PRONTO"),
                                  titular("Negativo", -50),
                                  titular("Proveedor A", 3000, "2026-03-01", "VENCIDA", "PROVEEDOR"),
                                  titular("Sin fecha", 0.01)};
        // simplified() turns line breaks and runs of spaces into single spaces, so a table row can
        // be matched as one string.
        const QString s = textoDePagina(esperar(PdfRelacionCxpService().relacionBytes(t))).simplified();
        QVERIFY2(s.contains(QStringLiteral("Titulares: 3")), qPrintable(s));
        QVERIFY(!s.contains(QStringLiteral("Casi")));
        QVERIFY(!s.contains(QStringLiteral("Negativo")));
        // The type PROVEEDOR prints as "Proveedor" and ACREEDOR as "Otro". Only the state VENCIDA
        // adds a mark after the date; the PRONTO of "Luz" adds none, and a missing date prints as
        // a dash.
        QVERIFY(s.contains(QStringLiteral("Proveedor A Proveedor 2026-03-01 (vencida) $3,000")));
        QVERIFY(s.contains(QStringLiteral("Luz Otro 2026-03-20 $1,200")));
        QVERIFY(s.contains(QStringLiteral(u"Sin fecha Otro — $0.01")));
        QVERIFY(s.indexOf(QStringLiteral("Proveedor A")) < s.indexOf(QStringLiteral("Luz")));
        QVERIFY(s.contains(QStringLiteral("TOTAL $4,200.01")));
        QVERIFY(s.contains(QStringLiteral(u"A QUIÉN LE DEBO")));

        // When the filter leaves nobody, a page is still produced, with a message and zero totals.
        const QString vacia =
            textoDePagina(esperar(PdfRelacionCxpService().relacionBytes({titular("Cero", 0)}))).simplified();
        QVERIFY(vacia.contains(QStringLiteral("No hay deudas pendientes.")));
        QVERIFY(vacia.contains(QStringLiteral("Titulares: 0")));
        QVERIFY(vacia.contains(QStringLiteral("Total: $0")));
    }

    void estadoDeCuenta() {
        // The figures agree with each other: the lines of the first group give 6000 - 1000 = 5000,
        // and 5000 + 0 - 150 without detail gives the balance of 4850.
        const Json cinta{
            {"tipo", "ACREEDOR"},
            {"idTitular", 7},
            {"nombre", "Renta"},
            {"saldo", 4850},
            {"saldoSinDetalle", -150},
            {"grupos",
             Json::array({Json{{"idCuentaCxp", 1},
                               {"nombreGrupo", "Renta local"},
                               {"total", 5000},
                               {"fechaVencimiento", "2026-04-15"},
                               {"renglones", Json::array({Json{{"monto", -1000},
                                                               {"concepto", "Transferencia"},
                                                               {"origen", "ABONO"},
                                                               {"idPago", 3}},
                                                          Json{{"monto", 6000}, {"concepto", "Marzo"}}})}},
                          Json{{"idCuentaCxp", 2},
                               {"nombreGrupo", "Pagos"},
                               {"total", 0},
                               {"renglones", Json::array()}}})}};
        const CintaCxp c = CintaCxp::fromJson(cinta);
        const QString s = textoDePagina(esperar(PdfRelacionCxpService().estadoCuentaBytes(c))).simplified();
        // A negative amount carries its sign before the currency symbol.
        QVERIFY2(s.contains(QStringLiteral("Saldo anterior sin detalle: -$150")), qPrintable(s));
        QVERIFY(s.contains(QStringLiteral(u"RENTA LOCAL · VENCE 2026-04-15")));
        // Only the line whose origin is ABONO gets the suffix; "Marzo" has no origin and prints
        // its concept alone.
        QVERIFY(s.contains(QStringLiteral("Transferencia (Abono) -$1,000")));
        QVERIFY(s.contains(QStringLiteral("Marzo $6,000")));
        // A group with no lines keeps its heading and says so, unlike an account with no groups,
        // which gets the message checked at the end.
        QVERIFY(s.contains(QStringLiteral("PAGOS Sin renglones.")));
        QVERIFY(s.contains(QStringLiteral("Tipo: Otro")));
        QVERIFY2(s.contains(QStringLiteral("CUENTA (DEUDA) Titular: Renta")), qPrintable(s));
        // The name is made of the type in lower case, the holder's id and the day from the fake
        // clock.
        QCOMPARE(PdfRelacionCxpService::nombreEstadoCuenta(c),
                 QStringLiteral("estado_cuenta_deuda_acreedor_7_20260305.pdf"));
        QCOMPARE(PdfRelacionCxpService::nombreRelacion(),
                 QStringLiteral("relacion_deudas_por_pagar_20260305.pdf"));

        Json chico = cinta;
        // Half a cent without detail is too small to print, so the previous balance line
        // disappears.
        chico["saldoSinDetalle"] = 0.005;
        chico["grupos"] = Json::array();
        const QString t =
            textoDePagina(esperar(PdfRelacionCxpService().estadoCuentaBytes(CintaCxp::fromJson(chico))))
                .simplified();
        QVERIFY(!t.contains(QStringLiteral("Saldo anterior")));
        QVERIFY(t.contains(QStringLiteral("Sin movimientos registrados en la cinta.")));
    }

    void textosDelAviso() {
        auto a = DeudasNotificacionesService::textoAviso({titular("Renta", 3500)});
        QCOMPARE(a->titulo, QStringLiteral("Hoy vence: Renta"));
        QCOMPARE(a->cuerpo, QStringLiteral("Renta por $3,500. Toca para ver tus deudas."));
        // With several debts the title gives the count and the sum, 250 + 1000 = 1250, and the
        // body lists the largest first, whatever the input order.
        a = DeudasNotificacionesService::textoAviso({titular("Luz", 250), titular("Proveedor A", 1000)});
        QCOMPARE(a->titulo, QStringLiteral(u"Hoy vencen 2 deudas · $1,250"));
        QCOMPARE(a->cuerpo, QStringLiteral(u"Proveedor A $1,000 · Luz $250"));
        // A balance of 0.004 does not count as debt; with nothing else to report there is no
        // notice at all, not an empty one.
        QVERIFY(!DeudasNotificacionesService::textoAviso({titular("Poco", 0.004)}));
        // A name made only of spaces is replaced by a generic word, so the title does not end in a
        // blank.
        QCOMPARE(DeudasNotificacionesService::textoAviso({titular(" ", 10)})->titulo,
                 QStringLiteral("Hoy vence: Deuda"));
        QList<TitularCxp> cinco;
        for (int i = 0; i < 5; ++i)
            cinco << titular("N", 10 - i);
        // Of five holders three are named in the body and the other two are only counted.
        QVERIFY(DeudasNotificacionesService::textoAviso(cinco)->cuerpo.endsWith(QStringLiteral(u" y 2 más")));

        ResumenCxp r;
        // One holder fails on the date, another on the amount; the two left come in the opposite
        // order to the one expected, which proves the sorting.
        r.titulares = {titular("Hoy chico", 10, "2026-03-05"), titular("Mañana", 99, "2026-03-06"),
                       titular("Hoy grande", 90, "2026-03-05"), titular("Nada", 0.004, "2026-03-05")};
        QStringList nombres;
        for (const auto& t : DeudasNotificacionesService::vencenHoy(r, QStringLiteral("2026-03-05")))
            nombres << t.nombre;
        QCOMPARE(nombres, (QStringList{"Hoy grande", "Hoy chico"}));
        DeudasNotificacionesService s(nullptr);
        // The number is 730000 plus the last four digits of the id: 12345 leaves 2345, hence
        // 732345.
        QCOMPARE(s.idNotificacion(12345), qint64(732345));
        s.iniciar();
        // The interval is in milliseconds, so the first check waits 20 seconds after iniciar().
        QCOMPARE(s.timerInicial()->interval(), 20000);
    }

    // Arrancado después de las 08:00 con una deuda de hoy: una notificación, y tocarla
    // lleva "/deudas" al enrutador de avisos.
    void avisoYToque() {
        // The token, the capabilities and the API service are registered before the notification
        // service is created and run. The role is a plain seller, so the notice rests on the
        // mod.deudas permission.
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.deudas")};
        Registro::instancia().crear<CapacidadesService>().capacidades = AppCapacidades(d);
        servicio<ApiCuentasCxpService>();
        backend_->responder("GET", "/cuentas-cxp/resumen", 200,
                            Json{{"titulares", Json::array({Json{{"tipo", "PROVEEDOR"},
                                                                 {"idTitular", 4},
                                                                 {"nombre", "Proveedor A"},
                                                                 {"saldo", 1000},
                                                                 {"proximoVencimiento", "2026-03-05"}}})}});
        auto notificador = std::make_shared<NotificadorDeudas>();
        auto& s = Registro::instancia().crear<DeudasNotificacionesService>(notificador);
        esperar(s.revisarAhora());
        // The second run finds the same debt on the same day and must stay silent: the title list
        // below holds exactly one entry.
        esperar(s.revisarAhora());
        QCOMPARE(notificador->titulos, QStringList{QStringLiteral("Hoy vence: Proveedor A")});
        QCOMPARE(notificador->ultimoId, qint64(730000));
        // Stands in for the user's tap by handing back the payload the service attached. The route
        // may arrive later through the event loop, so the test waits for it.
        NotificadorLocal::tocada(notificador->ultimoPayload);
        QVERIFY(hastaQue([] { return PushRouter::rutaPendiente().value_or(QString()) == u"/deudas"; }));
    }
};

NUVRA_PRUEBA(PruebaServiciosDeuda)
#include "prueba_servicios_deuda.moc"
