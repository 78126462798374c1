/*
 * Checks invoicing and merging of a client's account movements, from the pure functions that build
 * lines, totals and previews up to whole controller flows. In those flows a fake backend answers
 * each route, and the controller's callbacks for stamping and dialogs are replaced by coroutines
 * that record what they were given. A test registers the answers, runs the controller's task to
 * its end with esperar, then reads the recorded requests, the current notice and the controller's
 * state. Answers have to be registered before the call that uses them. The records live in the
 * test object, which Qt Test shares between slots, so they are emptied before each run.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/dialogo_guardado_falso.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/dialogo_fusionar_cinta.h"
#include "modulos/ventas/cobranza/cinta/factura_cinta.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QLineEdit>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Client 15 and document 40 are part of the paths, so they must match idCliente in the JSON
// helpers and the idVentaFactura of each movement.
const QString kRutaCintaFactura = QStringLiteral("/clientes/15/cuentas-cxc");
const QString kRutaFacturarCinta = QStringLiteral("/clientes/15/cuentas-cxc/facturar");
const QString kRutaLiberarCinta = QStringLiteral("/cuentas-cxc/facturas/40/liberar");

// A LIBRE movement has an empty folio and any other state has "D-40"; idVentaFactura is 40 in both
// cases.
Json movimientoFactura(qint64 id, double monto, const QString& estado = QStringLiteral("LIBRE")) {
    return Json{{"idMovimiento", id},  {"monto", monto},          {"concepto", "renta"},
                {"textoCaptura", ""},  {"estadoFactura", estado}, {"folioFactura", estado == "LIBRE" ? "" : "D-40"},
                {"idVentaFactura", 40}};
}

// No movements are given, so the amounts in the merge tests come from the subtotal alone.
Json grupoFusion(qint64 id, const QString& nombre, double subtotal) {
    return Json{{"idCuenta", id}, {"nombreGrupo", nombre}, {"subtotal", subtotal}, {"movimientos", Json::array()}};
}

// The gap between total and saldo is what marks a sale as having payments.
Json ventaFusion(qint64 id, double total, double saldo) {
    return Json{{"idVenta", id},          {"folio", "V-" + std::to_string(id)}, {"tipoDocumento", "VENTA"},
                {"formaPago", "CREDITO"}, {"total", total},                       {"saldoPendiente", saldo}};
}

// The state goes to movements 7 and 3 only; number 5, with -10, stays LIBRE. The ids are unsorted,
// while the invoicing request is expected to carry them in ascending order.
Json cintaFactura(const QString& estado, bool iva = true) {
    return Json{{"idCliente", 15},
                {"nombreCliente", "ANA"},
                {"grupos", Json::array({Json{{"idCuenta", 3},
                                             {"nombreGrupo", "Renta"},
                                             {"aplicaIva", iva},
                                             {"movimientos", Json::array({movimientoFactura(7, 60, estado),
                                                                          movimientoFactura(3, 40, estado),
                                                                          movimientoFactura(5, -10)})}}})}};
}

// The id is fixed at 9, which lineasDesdeRenglones expects to find again in the invoice line.
CintaCxcMovimiento renglonFactura(double monto, const QString& captura, const QString& concepto = {}) {
    CintaCxcMovimiento m;
    m.idMovimiento = 9;
    m.monto = monto;
    m.textoCaptura = captura;
    m.concepto = concepto;
    return m;
}

} // namespace

class PruebaFacturaCinta : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // One entry per stamping attempt, so its size is the number of attempts, including those made
    // without a selection.
    QList<std::optional<SeleccionTimbradoCfdi>> intentos_;

    CobranzaCintaController& abrir(bool iva = true, std::optional<Json> cintaInicial = {},
                                   Json ventas = Json::array()) {
        // Both answers are in place before the controller exists, since it starts loading on its
        // own: nothing here asks it to.
        backend_->responder("GET", kRutaCintaFactura, 200,
                            cintaInicial ? *cintaInicial : cintaFactura(QStringLiteral("LIBRE"), iva));
        backend_->responder("GET", "/ventas", 200, ventas);
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{
            .argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15},
                                               {QStringLiteral("grupoActivo"), QStringLiteral("Renta")}})}));
        // cargando alone can't tell "not started yet" from "finished", so the wait also needs at
        // least one GET to have arrived.
        hastaQue([&] { return !c.cargando.value() && backend_->cuantas("GET", kRutaCintaFactura) > 0; });
        hastaQue([&] { return !c.cargando.value(); });
        return c;
    }
    // El timbrado falso contesta `timbrado` y guarda las elecciones con que se llamó.
    void timbrarCon(CobranzaCintaController& c, bool timbrado) {
        // The captures live in the closure stored in the controller, not in the coroutine's frame,
        // so this callback must not be replaced while a call to it is pending.
        c.timbrarDocumento = [this, timbrado](HistorialVentasController&, qint64,
                                              std::optional<SeleccionTimbradoCfdi> s) -> QCoro::Task<bool> {
            intentos_.append(s);
            co_return timbrado;
        };
    }


    // Subgrupos 7 y 3 y dos ventas: la 8 sin abonos y la 9 con uno.
    CobranzaCintaController& abrirFusion() {
        const Json cinta{{"idCliente", 15},
                         {"nombreCliente", "ANA"},
                         {"grupos", Json::array({grupoFusion(7, "Renta", 100.10), grupoFusion(3, "Luz", 0),
                                                 grupoFusion(4, "Descuentos", 0)})}};
        // Sale 8 owes 50.04 of 50.05 and still counts as unpaid, so a one-cent gap is tolerated.
        // Sale 9 owes 20 of 50 and is rejected.
        auto& c = abrir(false, cinta, Json::array({ventaFusion(8, 50.05, 50.04), ventaFusion(9, 50, 20)}));
        // The account having loaded says nothing about the sales, which arrive by their own
        // request.
        hastaQue([&] { return !c.ventasConSaldo.value().isEmpty(); });
        // Answers cancel every time and notes whether joining was offered, so the sales-only path
        // ends at the question.
        c.preguntarFusionSoloVentas = [this](bool permitirUnir) -> QCoro::Task<CobranzaCintaController::AccionSoloVentas> {
            unirPermitido_.append(permitirUnir);
            co_return CobranzaCintaController::AccionSoloVentas::cancelar;
        };
        // Stands in for the destination dialog. It records the options, the suggested id and both
        // amounts, and ignores the two unnamed integers. It then either cancels or accepts with
        // the prepared answer.
        c.elegirDestinoFusion = [this](QList<OpcionDestinoFusion> opciones, std::optional<qint64> sugerido, int, int,
                                       double subgrupos, double ventas,
                                       std::function<QCoro::Task<bool>(ResultadoDialogoFusion)> guardar)
            -> QCoro::Task<std::optional<ResultadoDialogoFusion>> {
            opcionesFusion_ = opciones;
            sugeridoFusion_ = sugerido;
            montosFusion_ = {subgrupos, ventas};
            if (!respuestaFusion_) co_return std::nullopt;
            // Accepting runs guardar inside the callback, so the merge request is sent before the
            // controller gets the dialog's result, as with a dialog that stays open while saving.
            auto aceptar = aceptarGuardando(std::move(guardar), *respuestaFusion_);
            co_return co_await std::move(aceptar);
        };
        return c;
    }
    QList<bool> unirPermitido_;
    // Empty means the dialog was never requested; rutasDeContinuarFusion relies on that.
    QList<OpcionDestinoFusion> opcionesFusion_;
    std::optional<qint64> sugeridoFusion_;
    // Subgroups first, sales second. Meaningful only after the dialog callback has run.
    QPair<double, double> montosFusion_;
    // Without a value the fake dialog cancels. Set it before continuarFusionar() to make it
    // accept.
    std::optional<ResultadoDialogoFusion> respuestaFusion_;

private Q_SLOTS:
    // Runs before each data row too, so no row sees attempts, questions or answers from the
    // previous one.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        intentos_.clear();
        unirPermitido_.clear();
        opcionesFusion_.clear();
        sugeridoFusion_.reset();
        respuestaFusion_.reset();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    void cleanup() {
        // Closed while the window still exists, and so that the next test doesn't read this one's
        // notice: the merge routes take an empty message to mean that no chip was rejected.
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void lineasDesdeRenglones_data() {
        QTest::addColumn<QString>("captura");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("precio");
        // The captured text is used only if it multiplies out to the amount: 2 × 50 = 100 gives
        // quantity 2 at 50.
        QTest::newRow("cuadra") << "2*50 luz" << 100.0 << 2.0 << 50.0;
        // 2 × 50 is not 120, so the line falls back to quantity 1 at 120 and its total still
        // equals the movement.
        QTest::newRow("no cuadra") << "2*50 luz" << 120.0 << 1.0 << 120.0;
        // 3 × 33.33 = 99.99 must count as a match although these decimals have no exact binary
        // form.
        QTest::newRow("tercios") << "3*33.33" << 99.99 << 3.0 << 33.33;
    }
    void lineasDesdeRenglones() {
        QFETCH(QString, captura);
        QFETCH(double, monto);
        QFETCH(double, cantidad);
        QFETCH(double, precio);
        const auto l = lineasFacturaCintaDesdeMovimientos({renglonFactura(monto, captura)});
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].cantidad, cantidad);
        QCOMPARE(l[0].precioUnitario, precio);
        QCOMPARE(l[0].idMovimientoCinta, std::optional<qint64>(9));
        QCOMPARE(l[0].nombreArticulo, captura.trimmed());
        // A movement without SAT data leaves the unit key empty instead of inventing one.
        QCOMPARE(l[0].claveUnidad, QString());
    }

    void nombreYClavesDeLaLinea() {
        // Captured text and concept are both blank, so the name has to come from the SAT
        // description, trimmed to "Luz".
        auto m = renglonFactura(10, QStringLiteral("  "), QStringLiteral("  "));
        CintaConceptoSat sat;
        sat.descripcion = QStringLiteral(" Luz ");
        sat.claveProdServ = QStringLiteral(" 01010101 ");
        sat.claveUnidad = QStringLiteral("E48");
        m.conceptoSat = sat;
        const auto l = lineasFacturaCintaDesdeMovimientos({m});
        QCOMPARE(l[0].nombreArticulo, QStringLiteral("Luz"));
        QCOMPARE(l[0].claveProdServ, QStringLiteral("01010101"));
        // The test sets no objetoImp, yet the line comes out with "02".
        QCOMPARE(l[0].objetoImp, QStringLiteral("02"));
    }

    void baseYTotal_data() {
        QTest::addColumn<double>("monto");
        QTest::addColumn<bool>("iva");
        QTest::addColumn<double>("total");
        QTest::newRow("cien con iva") << 100.0 << true << 116.0;
        // Tax on 0.05 is 0.008, which rounds to one cent: 0.05 + 0.01 = 0.06.
        QTest::newRow("cinco centavos") << 0.05 << true << 0.06;
        QTest::newRow("sin iva") << 100.0 << false << 100.0;
    }
    void baseYTotal() {
        QFETCH(double, monto);
        QFETCH(bool, iva);
        QFETCH(double, total);
        const double base = baseFacturaCinta({renglonFactura(monto, {})});
        QCOMPARE(base, monto);
        QCOMPARE(totalFacturaCinta(base, iva), total);
    }

    void resumenPrevio() {
        // Client id 0 means no client, so idCliente stays empty. A blank group name adds nothing
        // to "Cinta", while " Renta " below is trimmed and appended.
        const auto r = resumenFacturaCintaPrevio(0, QStringLiteral("ANA"), QStringLiteral("  "), 116);
        QCOMPARE(r.folio, QStringLiteral("Cinta"));
        QVERIFY(!r.idCliente);
        QCOMPARE(r.estadoCobro, QStringLiteral("PAGADO"));
        QCOMPARE(r.tipoDocumento, QStringLiteral("CINTA"));
        QCOMPARE(resumenFacturaCintaPrevio(15, {}, QStringLiteral(" Renta "), 1).folio, QStringLiteral("Cinta Renta"));
        QCOMPARE(resumenFacturaCintaPrevio(15, {}, {}, 1).idCliente, std::optional<qint64>(15));
    }

    void seleccionYBarra() {
        auto& c = abrir();
        c.modoFacturar = true;
        const auto movs = c.grupoActual()->movimientos;
        c.toggleSeleccionFacturar(movs[0]);
        // The first 20 characters end at the dot, which leaves the format of the amount out of the
        // check.
        QCOMPARE(c.textoBarraFacturar().left(20), QStringLiteral("Facturar 1 renglón ·"));
        c.toggleSeleccionFacturar(movs[1]);
        // 60 + 40 = 100 before tax, and 100 × 1.16 = 116 with it.
        QCOMPARE(c.baseSeleccionFacturar(), 100.0);
        QCOMPARE(c.totalSeleccionFacturar(), 116.0);
        QVERIFY(c.textoBarraFacturar().startsWith(QStringLiteral("Facturar 2 renglones · ")));
        // Movement 5 is -10: it is refused with a notice and doesn't enter the set, which still
        // holds two ids at the end.
        c.toggleSeleccionFacturar(movs[2]);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Solo se facturan renglones de cargo (monto positivo)"));
        // Un renglón reservado tras recargar sale de la cuenta pero no del conjunto.
        c.cinta = CintaCxcCliente::fromJson(cintaFactura(QStringLiteral("RESERVADO")));
        QVERIFY(c.movimientosSeleccionadosFacturar().isEmpty());
        QCOMPARE(c.seleccionFacturar.value().size(), 2);
    }

    void creaTimbraYRecarga() {
        auto& c = abrir();
        c.modoFacturar = true;
        c.seleccionFacturar = QSet<qint64>{7, 3};
        backend_->responder("POST", kRutaFacturarCinta, 200,
                            Json{{"idVenta", 40}, {"folio", "D-40"}, {"cinta", cintaFactura("RESERVADO")}});
        timbrarCon(c, true);
        // Counted before the action, because abrir() has already made its own request; only the
        // reload after stamping should add one.
        const int cargas = backend_->cuantas("GET", kRutaCintaFactura);
        SeleccionTimbradoCfdi s;
        s.metodoPagoSat = QStringLiteral("PPD");
        esperar(c.crearYTimbrarSeleccion_(s));
        const auto p = backend_->peticiones("POST", kRutaFacturarCinta);
        QCOMPARE(p.size(), 1);
        // The selection is a QSet with no order of its own, so sorting is what keeps the body and
        // the key the same for the same choice.
        QVERIFY(p[0].json().at("idMovimientos") == Json::array({3, 7}));
        // The key carries the client and the sorted ids. Only that part is checked, as the rest of
        // the key is not fixed here.
        QVERIFY(p[0].cabecera("Idempotency-Key").contains(QStringLiteral("15-3-7")));
        QCOMPARE(intentos_.size(), 1);
        QCOMPARE(intentos_[0]->metodoPagoSat, QStringLiteral("PPD"));
        QCOMPARE(backend_->cuantas("GET", kRutaCintaFactura), cargas + 1);
        QVERIFY(!c.modoFacturar.value());
        QVERIFY(c.seleccionFacturar.value().isEmpty());
    }

    void trasFallarElTimbrado_data() {
        QTest::addColumn<int>("accion");
        QTest::addColumn<int>("liberadas");
        QTest::addColumn<int>("intentos");
        // The enum travels as int, so the column needs no meta type of its own.
        QTest::newRow("liberar") << int(CobranzaCintaController::AccionSinTimbrar::liberar) << 1 << 1;
        QTest::newRow("después") << int(CobranzaCintaController::AccionSinTimbrar::dejar) << 0 << 1;
        // The first failure leads to a retry and the second is left pending: two attempts and
        // nothing released.
        QTest::newRow("reintentar") << int(CobranzaCintaController::AccionSinTimbrar::reintentar) << 0 << 2;
    }
    void trasFallarElTimbrado() {
        QFETCH(int, accion);
        QFETCH(int, liberadas);
        QFETCH(int, intentos);
        auto& c = abrir();
        backend_->responder("POST", kRutaLiberarCinta, 200, cintaFactura("LIBRE"));
        timbrarCon(c, false);
        QStringList folios;
        // The fake stamping fails every time, so answering "retry" without counting would never
        // end. The callback holds these locals by reference, which works because esperar finishes
        // the task before they go out of scope.
        int preguntas = 0;
        c.preguntarDocumentoSinTimbrar = [&](QString folio) -> QCoro::Task<CobranzaCintaController::AccionSinTimbrar> {
            folios.append(folio);
            // Al segundo fallo se deja pendiente.
            co_return ++preguntas > 1 ? CobranzaCintaController::AccionSinTimbrar::dejar
                                       : CobranzaCintaController::AccionSinTimbrar(accion);
        };
        SeleccionTimbradoCfdi s;
        s.formaPagoSat = QStringLiteral("04");
        esperar(c.timbrarDocumentoCinta_(40, QStringLiteral("D-40"), s));
        QCOMPARE(intentos_.size(), intentos);
        // Read from the last attempt, so in the retry row it shows that the chosen payment form is
        // passed on again.
        QCOMPARE(intentos_.last()->formaPagoSat, QStringLiteral("04"));
        QCOMPARE(folios.first(), QStringLiteral("D-40"));
        QCOMPARE(backend_->cuantas("POST", kRutaLiberarCinta), liberadas);
        if (liberadas) QCOMPARE(mensajeDelAviso(), QStringLiteral("Renglones liberados"));
        // Whatever the answer, the busy flag must be lowered or the screen would stay locked as if
        // saving.
        QVERIFY(!c.guardando.value());
    }

    void documentoSinIdNoSeTimbra() {
        auto& c = abrir();
        c.modoFacturar = true;
        c.seleccionFacturar = QSet<qint64>{7};
        // The answer has no idVenta, so there is nothing to stamp, but its account data still
        // counts.
        backend_->responder("POST", kRutaFacturarCinta, 200, Json{{"cinta", cintaFactura("RESERVADO")}});
        timbrarCon(c, true);
        esperar(c.crearYTimbrarSeleccion_({}));
        QVERIFY(intentos_.isEmpty());
        QVERIFY(!c.modoFacturar.value());
        // The GET route still answers LIBRE, so a reserved movement here can only come from the
        // POST answer.
        QVERIFY(c.grupoActual()->movimientos[0].estaReservado());
    }

    void fallaAlCrearConservaElModo() {
        auto& c = abrir();
        c.modoFacturar = true;
        c.seleccionFacturar = QSet<qint64>{7};
        // A failed creation keeps the mode and the selection, so the user can try again without
        // choosing the rows anew.
        backend_->responder("POST", kRutaFacturarCinta, 500, Json{{"message", "sin folios"}});
        esperar(c.crearYTimbrarSeleccion_({}));
        QVERIFY(c.modoFacturar.value());
        QCOMPARE(c.seleccionFacturar.value().size(), 1);
        QVERIFY(!c.guardando.value());
    }
    void rutasDeContinuarFusion_data() {
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<int>("dialogos");
        QTest::addColumn<int>("preguntas");
        QTest::addColumn<QString>("aviso");
        // An empty expected notice means the notice isn't checked in that row.
        QTest::newRow("subgrupo y venta") << QStringList{"Renta", "venta #V-8"} << 1 << 0 << QString();
        // A sale with no subgroup has no destination to choose, so a question replaces the dialog.
        QTest::newRow("una venta") << QStringList{"venta #V-8"} << 0 << 1 << QString();
        QTest::newRow("subgrupo solo") << QStringList{"Renta"} << 0 << 0 << "Selecciona al menos dos elementos";
        QTest::newRow("venta con abono") << QStringList{"venta #V-9"} << 0 << 0
                                         << "La venta #V-9 tiene abonos o CFDI; no se puede fusionar";
        // The notice about "Descuentos" is raised when its chip is touched; touching "Resumen"
        // afterwards doesn't replace it.
        QTest::newRow("descuentos") << QStringList{"Descuentos", "Resumen"} << 0 << 0
                                    << "\"Descuentos\" no se puede fusionar";
    }
    void rutasDeContinuarFusion() {
        QFETCH(QStringList, chips);
        QFETCH(int, dialogos);
        QFETCH(int, preguntas);
        QFETCH(QString, aviso);
        auto& c = abrirFusion();
        // Starting from the summary selects nothing, so the selection is exactly the chips of the
        // row.
        c.iniciarFusionar(QStringLiteral("Resumen"));
        for (const auto& chip : chips)
            c.toggleChipFusion(chip);
        // Un rechazo al tocar el chip; si no, el aviso de Continuar.
        const QString rechazo = mensajeDelAviso();
        esperar(c.continuarFusionar());
        QCOMPARE(opcionesFusion_.isEmpty() ? 0 : 1, dialogos);
        QCOMPARE(unirPermitido_.size(), preguntas);
        // With a single sale there is nothing to join it to, so joining must not be offered.
        if (preguntas) QVERIFY(!unirPermitido_.first());
        if (!aviso.isEmpty()) QCOMPARE(rechazo.isEmpty() ? mensajeDelAviso() : rechazo, aviso);
        // No row prepares a dialog answer, so each one ends in a cancel or a refusal, and merge
        // mode has to survive both.
        QVERIFY(c.modoFusionar.value());
    }

    void fusionEnCintaMandaOrdenadoYEligeElDestino() {
        auto& c = abrirFusion();
        // Starting from a subgroup selects it: with the two chips touched next, the total is 3.
        c.iniciarFusionar(QStringLiteral("Renta"));
        c.toggleChipFusion(QStringLiteral("Luz"));
        c.toggleChipFusion(QStringLiteral("venta #V-8"));
        QVERIFY(c.chipSeleccionadoFusion(QStringLiteral("venta #V-8")));
        QCOMPARE(c.totalSeleccionFusion(), 3);
        // No destination id means a new subgroup by name; the spaces around it must be gone from
        // the request.
        respuestaFusion_ = ResultadoDialogoFusion{std::nullopt, QStringLiteral(" Nuevo "), true};
        const QString ruta = QStringLiteral("/clientes/15/cuentas-cxc/fusionar");
        // The server answers "Luz" although "Nuevo" was typed. The name in the answer is the one
        // used for the notice and the active group.
        backend_->responder("POST", ruta, 200, Json{{"nombreGrupoDestino", "Luz"}});
        esperar(c.continuarFusionar());
        // The suggestion is 3, the lower id, even though the merge was started from subgroup 7.
        QCOMPARE(sugeridoFusion_, std::optional<qint64>(3));
        // Only the two subgroups can be destinations; the sale is merged but never offered.
        QCOMPARE(opcionesFusion_.size(), 2);
        QCOMPARE(montosFusion_.first, 100.10);
        // The sale's full total, 50.05, and not its balance of 50.04.
        QCOMPARE(montosFusion_.second, 50.05);
        const auto p = backend_->peticiones("POST", ruta);
        QCOMPARE(p.size(), 1);
        const Json b = p[0].json();
        QVERIFY(b.at("idCuentas") == Json::array({3, 7}));
        QVERIFY(b.at("idsVenta") == Json::array({8}));
        QVERIFY(b.at("destino") == (Json{{"nombreGrupo", "Nuevo"}}));
        // Client, sorted subgroups, then sales marked with "v", so a sale id can't be confused
        // with a subgroup id.
        QVERIFY(p[0].cabecera("Idempotency-Key").contains(QStringLiteral("15-3-7-v8")));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Fusionado en «Luz»"));
        QVERIFY(!c.modoFusionar.value());
        // The active group may change after the task has ended, hence the wait before comparing.
        hastaQue([&] { return c.grupoActivo.value() == u"Luz"; });
        QCOMPARE(c.grupoActivo.value(), QStringLiteral("Luz"));
    }

    // La fusión se manda con el diálogo abierto: un 500 no lo cierra ni deja el modo de fusionar,
    // y el reintento lleva la misma clave y sí cierra.
    void fusionQueFallaNoCierraElDialogo() {
        auto& c = abrirFusion();
        c.iniciarFusionar(QStringLiteral("Renta"));
        c.toggleChipFusion(QStringLiteral("Luz"));
        respuestaFusion_ = ResultadoDialogoFusion{std::nullopt, QStringLiteral("Nuevo"), false};
        const QString ruta = QStringLiteral("/clientes/15/cuentas-cxc/fusionar");
        backend_->responder("POST", ruta, 500, Json{{"message", "caído"}});
        esperar(c.continuarFusionar());
        QCOMPARE(backend_->peticiones("POST", ruta).size(), 1);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Fusionar"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        QVERIFY(c.modoFusionar.value());
        QVERIFY(!c.guardando.value());
        // Replaces the 500 for the same route. Mode, selection and typed name are unchanged, so
        // the second call repeats the same merge.
        backend_->responder("POST", ruta, 200, Json{{"nombreGrupoDestino", "Nuevo"}});
        esperar(c.continuarFusionar());
        const auto p = backend_->peticiones("POST", ruta);
        QCOMPARE(p.size(), 2);
        // An equal key lets the server recognise the retry as the same operation instead of
        // merging twice.
        QCOMPARE(p[1].cabecera("Idempotency-Key"), p[0].cabecera("Idempotency-Key"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Fusionado en «Nuevo»"));
        QVERIFY(!c.modoFusionar.value());
    }

    void vistaPreviaDeLaFusion() {
        // 100.10 + 50.05 = 150.15; tax at 16 % is 24.024, rounded to 24.02, and the total is
        // 174.17.
        const auto v = vistaPreviaFusionCinta(true, 100.10, 50.05);
        QCOMPARE(v.subtotal, 150.15);
        QCOMPARE(v.iva, 24.02);
        QCOMPARE(v.total, 174.17);
        QCOMPARE(vistaPreviaFusionCinta(false, 1, 2).iva, 0.0);
    }

    void dialogoDeFusionBloqueaElIvaDeUnDestinoFacturado() {
        // The dialog lives on the stack and is destroyed before cleanup() deletes its parent
        // window, so it isn't deleted twice.
        DialogoFusionarCinta d(ventana_.get(),
                               {{5, QStringLiteral("A"), false, false}, {3, QStringLiteral("B"), true, true}}, 3, 2, 0,
                               10, 0);
        QCOMPARE(d.idDestino(), qint64(3));
        QVERIFY(d.aplicaIva());
        QVERIFY(d.ivaBloqueado());
        // -1 picks a new subgroup. The tax lock of destination 3 goes away, but the tax choice it
        // had set stays on.
        d.elegirDestino(-1);
        QVERIFY(!d.ivaBloqueado());
        QVERIFY(d.aplicaIva());
        auto* nombre = d.findChild<QLineEdit*>(QStringLiteral("nombreSubgrupo"));
        QCOMPARE(nombre->maxLength(), 80);
        // Confirming with an empty name shows the notice instead of accepting, since a new
        // subgroup needs one.
        d.confirmar();
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Escribe el nombre del subgrupo destino"));
    }
    void faltantesQueBloquean() {
        ResultadoValidacionFactura v;
        ConceptoRevisionFactura sat;
        sat.etiqueta = QStringLiteral("Artículo 1");
        // This concept lacks only SAT data, which can be filled in during the review, so its entry
        // must not block the invoice.
        sat.soloFaltaSat = true;
        sat.problemas = {QStringLiteral("falta ClaveProdServ")};
        sat.linea.idMovimientoCinta = 7;
        ConceptoRevisionFactura sinNombre;
        sinNombre.etiqueta = QStringLiteral("Artículo 2");
        sinNombre.problemas = {QStringLiteral("falta descripción")};
        v.conceptos = {sat, sinNombre};
        v.faltantes = {QStringLiteral("Cliente: falta RFC"), QStringLiteral("Artículo 1: falta ClaveProdServ"),
                       QStringLiteral("Artículo 2: falta descripción")};
        // Entries have the form label, colon, problem. "Artículo 1: falta ClaveProdServ" is
        // dropped, while the client's entry and the missing description remain.
        QCOMPARE(faltantesBloqueanFacturaCinta(v),
                 (QStringList{QStringLiteral("Cliente: falta RFC"), QStringLiteral("Artículo 2: falta descripción")}));
        QVERIFY(renglonCapturableCinta(sat));
        // Without a movement id there is no account row to capture the data for, so the same
        // concept stops being capturable.
        sat.linea.idMovimientoCinta.reset();
        QVERIFY(!renglonCapturableCinta(sat));
    }

    void eleccionesIniciales_data() {
        QTest::addColumn<QString>("formaEmpresa");
        QTest::addColumn<bool>("publico");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("uso");
        QTest::addColumn<QString>("regimen");
        // Spaces are trimmed from the company's payment form, and " g03 " also becomes upper case.
        QTest::newRow("efectivo") << " 01 " << false << "01" << "G03" << "601";
        // "99" isn't kept as the starting form, because the method starts as PUE; "03" takes its
        // place.
        QTest::newRow("por definir") << "99" << false << "03" << "G03" << "601";
        // For the general public, use S01 and regime 616 win over the client's own G03 and 601.
        QTest::newRow("vale") << "28" << true << "28" << "S01" << "616";
    }
    void eleccionesIniciales() {
        QFETCH(QString, formaEmpresa);
        QFETCH(bool, publico);
        QFETCH(QString, forma);
        QFETCH(QString, uso);
        QFETCH(QString, regimen);
        const auto e = eleccionInicialFacturaCinta(formaEmpresa, publico, QStringLiteral("601"), QStringLiteral(" g03 "));
        QCOMPARE(e.formaPago, forma);
        QCOMPARE(e.usoCfdi, uso);
        QCOMPARE(e.regimenUsos, regimen);
        QCOMPARE(e.metodoPago, QStringLiteral("PUE"));
        // A copy, so e keeps PUE. Under PPD the selection reports form "99" whatever was chosen,
        // and the PUE one still reports its own.
        auto ppd = e;
        ppd.metodoPago = QStringLiteral("PPD");
        QCOMPARE(ppd.seleccionActual().formaPagoSat, QStringLiteral("99"));
        QCOMPARE(e.seleccionActual().formaPagoSat, forma);
    }
    void hojaDelRenglonFacturado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QStringList>("titulos");
        // The whole list is compared, so order matters and the entry with an empty title counts. A
        // stamped movement shows its folio with "F-" in front; a reserved one shows it bare.
        QTest::newRow("facturado") << "FACTURADO"
                                   << QStringList{"Factura F-D-40", "", "Ver PDF de la factura",
                                                  "Enviar factura por correo"};
        QTest::newRow("reservado") << "RESERVADO"
                                   << QStringList{"Documento D-40", "", "Previa factura (PDF)", "Timbrar ahora",
                                                  "Liberar renglones"};
    }
    void hojaDelRenglonFacturado() {
        QFETCH(QString, estado);
        QFETCH(QStringList, titulos);
        const auto m = CintaCxcMovimiento::fromJson(movimientoFactura(7, 60, estado));
        QStringList vistos;
        // The second argument doesn't appear in the titles, so its value is irrelevant here.
        for (const auto& e : entradasHojaRenglonFacturadoCinta(m, QStringLiteral("x")))
            vistos.append(e.titulo);
        QCOMPARE(vistos, titulos);
    }
};

NUVRA_PRUEBA(PruebaFacturaCinta)
#include "prueba_factura_cinta.moc"
