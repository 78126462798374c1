/*
 * Checks what a cobranza leaves behind: the movement a receipt is issued for, the complement of a
 * stamped note, the joining of several notes and the ticket of a cinta. Two tests script HTTP
 * replies on backend_, build the controller through abrir, swap its dialog callbacks for
 * coroutines that answer at once, and then look at requests, state and banner text. Replies must
 * be registered before the call that triggers them. The other two tests call static functions of
 * CobranzaController on hand-made movements.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json deudorComprobanteJson() {
    return Json{{"idCliente", 15},  {"nombreCliente", "ANA"},    {"aliasCliente", ""},
                {"deudaCliente", 800}, {"saldoPendienteTotal", 800}, {"notasActivasCliente", 2}};
}

// Total and saldo are the same figure, so the note starts with nothing paid. With timbrada it
// carries both a status and a UUID; otherwise both are empty strings.
Json notaComprobanteJson(qint64 id, const QString& folio, double saldo, bool timbrada = false) {
    return Json{{"idVenta", id},          {"folio", folio},          {"tipoDocumento", "VENTA"},
                {"estadoDocumento", "ABIERTA"}, {"formaPago", "CREDITO"},   {"estadoCobro", "PENDIENTE"},
                {"idCliente", 15},        {"nombreCliente", "ANA"},  {"total", saldo},
                {"saldoPendiente", saldo}, {"estadoFactura", timbrada ? "TIMBRADA" : ""},
                {"uuidCfdi", timbrada ? "UUID-NOTA" : ""}};
}

// An empty fecha leaves fechaAbono unset, which is how the rows without a date are made. The
// active flag travels as text, "N" or "S", not as a bool.
VentaAbono movimientoComprobante(qint64 id, const QString& tipo, const QString& fecha, bool activo = true) {
    VentaAbono a;
    a.idVentaAbono = id;
    a.tipoMovimiento = tipo;
    if (!fecha.isEmpty()) a.fechaAbono = QDateTime::fromString(fecha, Qt::ISODate);
    a.eliminado = activo ? QStringLiteral("N") : QStringLiteral("S");
    return a;
}

// Gives an empty string both when there is no banner and when the banner has no label with that
// object name, so an empty result does not tell the two cases apart.
QString textoBannerComprobante(const char* nombre) {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

} // namespace

class PruebaCobranzaComprobantes : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // The replies go in before the controller exists because it starts loading without being told
    // to by the test. Pass at least one note: with an empty array the first wait below runs for
    // its whole 3000 ms.
    CobranzaController& abrir(Json notas) {
        backend_->responder("GET", "/clientes/cxc/resumen", 200, Json::array({deudorComprobanteJson()}));
        backend_->responder("GET", "/ventas", 200, std::move(notas));
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200, Json{{"idCliente", 15}, {"grupos", Json::array()}});
        auto& c = Registro::instancia().poner(
            std::make_unique<CobranzaController>(OpcionesCobranza{.argumentos = QVariant(QVariantMap{})}));
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        hastaQue([&] { return !c.cargando.value() && !c.notas.value().isEmpty(); }, 3000);
        // Should cargando drop between two loads, these 20 ms of event loop let a queued one start
        // before the flag is looked at again.
        QTest::qWait(20);
        hastaQue([&] { return !c.cargando.value(); });
        return c;
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row as well as each plain test, so a row
    // starts with its own backend and no controller from the previous one.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    // Teardown lives here because QCOMPARE and QVERIFY leave the test function at the first
    // failure, and cleanup runs even then. The controller goes before the backend it talks to.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        Registro::instancia().quitar<CobranzaController>();
        desmontarBackend();
    }

    void movimientoDelComprobante_data() {
        QTest::addColumn<QList<VentaAbono>>("movimientos");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("esperado");
        // Movement 4 has the latest date but is deleted, so it must lose. Movement 2 has its type
        // in lower case and is newer than 1: getting 2 for ABONO proves that case is ignored.
        const QList<VentaAbono> varios{movimientoComprobante(1, "ABONO", "2025-03-01T10:00:00"),
                                       movimientoComprobante(2, "abono", "2025-03-05T10:00:00"),
                                       movimientoComprobante(3, "AJUSTE", "2025-03-09T10:00:00"),
                                       movimientoComprobante(4, "ABONO", "2025-03-10T10:00:00", false)};
        QTest::newRow("el más nuevo del tipo por fecha") << varios << QStringLiteral("ABONO") << qint64(2);
        // No movement has this type, so the type stops counting and the newest of the active ones
        // (1, 2 and 3) is chosen, which is 3, of 9 March.
        QTest::newRow("sin el tipo: el más nuevo activo") << varios << QStringLiteral("LIQUIDACION") << qint64(3);
        QTest::newRow("sin fecha: por id")
            << QList<VentaAbono>{movimientoComprobante(8, "ABONO", ""), movimientoComprobante(9, "ABONO", "")}
            << QStringLiteral("ABONO") << qint64(9);
        QTest::newRow("ninguno activo") << QList<VentaAbono>{movimientoComprobante(4, "ABONO", "", false)}
                                        << QStringLiteral("ABONO") << qint64(0);
    }
    void movimientoDelComprobante() {
        QFETCH(QList<VentaAbono>, movimientos);
        QFETCH(QString, tipo);
        QFETCH(qint64, esperado);
        const auto m = CobranzaController::buscarAbonoParaComprobante(movimientos, tipo);
        // No match comes back as an empty result and is turned into 0 to fit the column; the
        // movements in the rows have ids above 0, so the two cannot be confused.
        QCOMPARE(m ? m->idVentaAbono : 0, esperado);
    }

    // Un abono de todo el saldo de una nota timbrada: la nota sale de la lista y aun así se
    // ofrece y se timbra el complemento.
    void complementoDeNotaQueSalioDeLaLista() {
        auto& c = abrir(Json::array({notaComprobanteJson(101, "101", 500, true)}));
        esperar(c.seleccionarNota(c.notas.value().first()));
        backend_->responder("POST", "/ventas/101/abonos", 200, Json{{"idVenta", 101}});
        // Replaces the list with an empty one for the reload after the payment. It has to wait
        // until the note is selected, since abrir needs the first reply to fill the list.
        backend_->responder("GET", "/ventas", 200, Json::array());
        // The reply to the payment carries just idVenta, so the id 77 in the stamping URL has to
        // come from the movement inside this ticket.
        backend_->responder("GET", "/ventas/101/ticket", 200,
                            Json{{"idVenta", 101},
                                 {"folio", "101"},
                                 {"abonos", Json::array({Json{{"idVentaAbono", 77},
                                                              {"idVenta", 101},
                                                              {"montoAbono", 500},
                                                              {"tipoMovimiento", "ABONO"},
                                                              {"eliminado", "N"}}})}});
        backend_->responder("POST", "/ventas/abonos/77/facturar-pago", 200, Json{{"uuidCfdiPago", "UUID-P"}});
        QStringList titulos;
        // Says no to the printed receipt and keeps the title. Stamping still goes ahead because it
        // is asked through confirmarComplemento, a separate callback.
        c.confirmar = [&](QString, QString, QString titulo, QString) -> QCoro::Task<bool> {
            titulos.append(titulo);
            co_return false;
        };
        c.confirmarComplemento = []() -> QCoro::Task<bool> { co_return true; };
        c.elegirFormaPagoSat = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("03"); };
        c.montoAbonoCtrl.ponerTexto(QStringLiteral("500"));
        esperar(c.registrarMovimiento());
        QCOMPARE(titulos, QStringList{QStringLiteral("Comprobante")});
        QVERIFY(!c.notaSeleccionada.value());
        QCOMPARE(backend_->cuantas("POST", "/ventas/abonos/77/facturar-pago"), 1);
        const auto p = backend_->peticiones("POST", "/ventas/abonos/77/facturar-pago").first();
        QCOMPARE(p.json().at("formaPagoSat"), Json("03"));
        // The key names the movement (77); its tail is left unchecked.
        QVERIFY(p.cabecera("Idempotency-Key").startsWith(QStringLiteral("cobranza-cfdi-p-77-")));
        QCOMPARE(textoBannerComprobante("tituloBanner"), QStringLiteral("CFDI P"));
        QCOMPARE(textoBannerComprobante("mensajeBanner"), QStringLiteral("UUID: UUID-P"));
        QVERIFY(!c.cargando.value());
    }

    void unirNotas_data() {
        QTest::addColumn<QList<qint64>>("marcadas");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("envios");
        QTest::newRow("una sola") << QList<qint64>{102} << QStringLiteral("Selecciona al menos 2 notas") << 0;
        // Note 999 is not in the list. One missing note blocks the whole join, even though 102 is
        // there.
        QTest::newRow("una ya no está") << QList<qint64>{102, 999}
                                        << QStringLiteral(u"Alguna nota ya no está en la lista") << 0;
        QTest::newRow("dos en orden de marcado") << QList<qint64>{102, 101} << QString() << 1;
    }
    void unirNotas() {
        QFETCH(QList<qint64>, marcadas);
        QFETCH(QString, banner);
        QFETCH(int, envios);
        auto& c = abrir(Json::array({notaComprobanteJson(101, "101", 300), notaComprobanteJson(102, "102", 500)}));
        // The total 800 is 300 + 500. The /ventas reply keeps listing 101 and 102, so the selected
        // note 300 checked below comes from this reply and not from a reload.
        backend_->responder("POST", "/ventas/unir-notas", 200,
                            Json{{"idVenta", 300}, {"folio", "300"}, {"total", 800}, {"saldoPendiente", 800},
                                 {"formaPago", "CREDITO"}, {"descripcion", ""}});
        backend_->responder("GET", "/ventas/300/abonos", 200, Json::array());
        c.modoUnirNotas = true;
        c.notasParaUnir = IdsMarcadosCobranza(marcadas.begin(), marcadas.end());
        esperar(c.unirNotasSeleccionadas());
        QCOMPARE(backend_->cuantas("POST", "/ventas/unir-notas"), envios);
        if (!envios) {
            QCOMPARE(textoBannerComprobante("mensajeBanner"), banner);
            return;
        }
        const auto p = backend_->peticiones("POST", "/ventas/unir-notas").first();
        // Marking order rules, not list order: 102 was marked first, so it leads in the body and
        // also in the key.
        QCOMPARE(p.json().at("idsVenta"), Json::array({102, 101}));
        QVERIFY(p.cabecera("Idempotency-Key").startsWith(QStringLiteral("cobranza-unir-102-101-")));
        QVERIFY(!c.modoUnirNotas.value());
        QVERIFY(c.notasParaUnir.value().isEmpty());
        QCOMPARE(c.notaSeleccionada.value()->idVenta, qint64(300));
        QCOMPARE(textoBannerComprobante("mensajeBanner"),
                 QStringLiteral("Nota unida folio 300. Concepto con folios de origen."));
    }

    void ticketDeLaCinta() {
        VentaAbono a = movimientoComprobante(5, "ABONO", "2025-03-07T12:00:00");
        a.montoAbono = 250;
        a.montoDescuento = 50;
        VentaAbonoHistorial h;
        h.folio = QStringLiteral("  C-9 ");
        h.idCliente = 15;
        h.nombreCliente = QStringLiteral("ANA");
        const VentaTicket t = CobranzaController::ticketLiquidacionCinta(a, h);
        QCOMPARE(t.folio, QStringLiteral("C-9"));
        QCOMPARE(t.tipoDocumento, QStringLiteral("CINTA"));
        QCOMPARE(t.estadoCobro, QStringLiteral("PAGADO"));
        // What was paid plus the discount: 250 + 50 = 300. The discount is also kept apart in
        // descuentoMonto.
        QCOMPARE(t.total, 300.0);
        QCOMPARE(t.descuentoMonto, 50.0);
        QCOMPARE(t.idCliente, std::optional<qint64>(15));
        QCOMPARE(t.abonos.size(), 1);
        // Without a history record there is no folio to trim, and the ticket falls back to a fixed
        // one.
        QCOMPARE(CobranzaController::ticketLiquidacionCinta(a, std::nullopt).folio, QStringLiteral("CINTA"));
    }
};

// The Q_OBJECT class lives in this .cpp, so its moc output has to be included after it; otherwise
// its meta-object code is not compiled in.
NUVRA_PRUEBA(PruebaCobranzaComprobantes)
#include "prueba_cobranza_comprobantes.moc"
