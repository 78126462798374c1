/*
 * Follows the two routes to a tape's history PDF through the controller, from the HTTP answers to
 * the text inside the generated file. One archives the settled lines and opens their PDF; the
 * other asks for a period and gathers its payments page by page. The fake file platform records
 * the paths that would be opened, and the tests read those files back to check the totals. The
 * order in which answers are prepared matters, because loading a tape already triggers an archive
 * request.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/pdf/herramientas_pdf.h"
#include "core/ui/app_banner.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json grupoRentaHistorialPdf(const QList<double>& montos) {
    Json movs = Json::array();
    double suma = 0;
    for (qsizetype i = 0; i < montos.size(); ++i) {
        // Ids start at 100, matching the archived lines that the first test sends back as 100, 101
        // and 102.
        movs.push_back(Json{{"idMovimiento", 100 + i}, {"monto", montos[i]}, {"concepto", "renta"}});
        suma += montos[i];
    }
    return Json{{"idCuenta", 1},   {"nombreGrupo", "Renta"}, {"aplicaIva", false}, {"subtotal", suma},
                {"ivaMonto", 0.0}, {"total", suma},          {"movimientos", movs}};
}

Json cintaHistorialPdf(const QList<double>& montos) {
    double suma = 0;
    for (double m : montos)
        suma += m;
    return Json{{"idCliente", 15},
                {"nombreCliente", "ANA"},
                {"aliasCliente", ""},
                {"totalCliente", suma},
                {"grupos", Json::array({grupoRentaHistorialPdf(montos)})}};
}

// A file that cannot be opened gives empty bytes, so the failure surfaces later, when the expected
// text is not found.
QByteArray leerArchivoHistorialPdf(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PruebaCintaHistorialPdf : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // Shared with PlataformaArchivos: the program writes to it while the test keeps its own
    // pointer to read abiertos.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;

    CobranzaCintaController& abrir(const Json& cinta) {
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200, cinta);
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(
            OpcionesCobranzaCinta{.argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}})}));
        hastaQue([&] { return !c.cargando.value() && c.cinta.value().has_value(); }, 3000);
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        archivos_.reset();
        ventana_.reset();
        desmontarBackend();
    }

    void archivarSaldadosAbreSuPdf() {
        // La carga intenta archivar sola; sin respuesta preparada, la cinta queda como se leyó.
        auto& c = abrir(cintaHistorialPdf({500, -200, -300, 100}));
        const QString archivar = QStringLiteral("/clientes/15/cuentas-cxc/archivar-saldados");
        // Waits for the automatic attempt before preparing the answer below; otherwise that
        // attempt could take it and archive before the test does.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", archivar) == 1; }));
        // Gives the unanswered attempt time to end, so that the count that follows shows the tape
        // was left untouched.
        QTest::qWait(20);
        QCOMPARE(c.cantidadRenglonesSaldados(), 3);
        c.confirmar = [](QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        Json archivados = Json::array();
        // These are the lines that cancel out, 500 - 200 - 300 = 0; the server's new tape keeps
        // just the remaining 100.
        for (const auto& [id, monto] : QList<std::pair<int, double>>{{100, 500}, {101, -200}, {102, -300}})
            archivados.push_back(Json{{"idMovimiento", id},
                                      {"idCuenta", 1},
                                      {"orden", id},
                                      {"nombreGrupo", "Renta"},
                                      {"monto", monto}});
        backend_->responder(
            "POST", archivar, 200,
            Json{{"cinta", cintaHistorialPdf({100})}, {"archivados", archivados}, {"totalArchivados", 3}});
        const auto reloj = instalarRelojFalso(QDateTime(QDate(2031, 7, 4), QTime(9, 30)));
        esperar(c.archivarSaldadosYPdf());
        // The last request is the one made by hand; the first was the automatic attempt during
        // loading.
        const PeticionRecibida envio = backend_->peticiones("POST", archivar).last();
        QVERIFY(
            envio.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("archivar-cinta")));
        QVERIFY(envio.cabecera(QStringLiteral("Idempotency-Key")).contains(QStringLiteral("15")));
        // The controller has adopted the tape from the answer: one line where there were four.
        QCOMPARE(c.grupos().first().movimientos.size(), 1);
        QCOMPARE(archivos_->abiertos.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("/historial_cinta_15_\\d+\\.pdf$"))
                    .match(archivos_->abiertos.first())
                    .hasMatch());
        // El nombre del archivo lleva la hora del reloj del programa.
        QVERIFY(archivos_->abiertos.first().endsWith(
            QStringLiteral("/historial_cinta_15_%1.pdf").arg(reloj->ahoraMs())));
        const QString texto = textoDePagina(leerArchivoHistorialPdf(archivos_->abiertos.first()));
        // Payments are the negative lines shown as a positive sum, 200 + 300. The charge happens
        // to be 500 as well, but it is not part of this figure.
        QVERIFY(QRegularExpression(QStringLiteral("Total abonos\\s+\\$500")).match(texto).hasMatch());
    }

    void historialDelPeriodoSumaTodasLasPaginasDePagos() {
        auto& c = abrir(cintaHistorialPdf({100}));
        // Stands in for the period dialog and answers at once with January 2025.
        c.pedirPeriodoHistorial = [](QString) -> QCoro::Task<std::optional<std::pair<QDate, QDate>>> {
            co_return std::make_pair(QDate(2025, 1, 1), QDate(2025, 1, 31));
        };
        // With nothing archived in the period, the whole total has to come from the pages of
        // payments.
        backend_->responder("GET", "/clientes/15/cuentas-cxc/archivados", 200,
                            Json{{"items", Json::array()}});
        // Los abonos a las ventas fallan: el PDF sale igual y sin aviso.
        backend_->responder("GET", "/ventas/abonos", 500, Json{{"mensaje", "caído"}});
        backend_->responderCon("GET", "/cuentas-cxc/movimientos", [](const PeticionRecibida& p) {
            const QString antes = p.parametro(QStringLiteral("antesDe"));
            const int cursor = antes.isEmpty() ? 1000 : antes.toInt();
            // Cursors 1000 and 700 get full pages and 400 gets the last 50, so three requests must
            // bring 650 payments of 1 each.
            const int cuantos = cursor == 400 ? 50 : 300;
            Json items = Json::array();
            for (int i = 0; i < cuantos; ++i)
                items.push_back(Json{{"idMovimiento", cursor - 1 - i},
                                     {"nombreGrupo", "Renta"},
                                     {"monto", -1.0},
                                     {"tipo", "PAGO"}});
            return RespuestaFalsa::json(200, Json{{"items", items}, {"hayMas", cuantos == 300}});
        });
        esperar(c.verPdfHistorialArchivado());
        QCOMPARE(backend_->cuantas("GET", "/cuentas-cxc/movimientos"), 3);
        QCOMPARE(archivos_->abiertos.size(), 1);
        // The failed request for sales payments must leave no banner behind, although its data is
        // absent from the PDF.
        QVERIFY(!AppBanner::actual());
        const QString texto = textoDePagina(leerArchivoHistorialPdf(archivos_->abiertos.first()));
        // \b rejects a longer figure such as $6500 but still accepts decimals after the 650.
        // Stopping at the first page would give $300.
        QVERIFY(QRegularExpression(QStringLiteral("Total abonos\\s+\\$650\\b")).match(texto).hasMatch());
    }
};

NUVRA_PRUEBA(PruebaCintaHistorialPdf)
#include "prueba_cinta_historial_pdf.moc"
