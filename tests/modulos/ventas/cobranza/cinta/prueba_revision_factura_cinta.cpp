/*
 * Checks how the rows of a client's tape become an invoice: selection, review, creation and
 * stamping. The first tests drive the real controller against a fake backend and replace its
 * review and stamping hooks with functions that record what they receive, so the order and content
 * of the requests can be verified. The later ones look at the option sheets and build the review
 * window directly, reading its widgets by object name. init and cleanup rebuild the backend, the
 * parent window and the recorded state around each run.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta_dialogo.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/api_ventas_service.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Client 15 is the same one used in cintaRevision and in the arguments of abrir. The preview and
// the creation have separate paths, so a test can prove that one happened without the other.
const QString kRutaCintaRevision = QStringLiteral("/clientes/15/cuentas-cxc");
const QString kRutaPreviaRevision = QStringLiteral("/clientes/15/cuentas-cxc/facturar/previa");
const QString kRutaCrearRevision = QStringLiteral("/clientes/15/cuentas-cxc/facturar");

// Folio and invoice id are filled in even for free rows, so estadoFactura is the field that tells
// a free row from a reserved one.
Json renglonRevision(qint64 id, double monto, const char* estado = "LIBRE") {
    return Json{{"idMovimiento", id}, {"monto", monto}, {"concepto", "renta"}, {"estadoFactura", estado},
                {"folioFactura", "D-40"}, {"idVentaFactura", 40}};
}

// "Renta" con dos cargos libres y un abono; "Luz" con todo reservado.
Json cintaRevision(const char* estado = "LIBRE") {
    // The ids come as 7, 3, 5 so that sorting is noticeable later. The two charges add up to 60 +
    // 40 = 100, which with IVA gives the 116 the review must show; the payment of -10 stays out.
    // The parameter changes only those two charges: the payment is always free and the row of
    // "Luz" always reserved.
    return Json{{"idCliente", 15},
                {"nombreCliente", "ANA"},
                {"grupos", Json::array({Json{{"idCuenta", 3},
                                             {"nombreGrupo", "Renta"},
                                             {"aplicaIva", true},
                                             {"movimientos", Json::array({renglonRevision(7, 60, estado),
                                                                          renglonRevision(3, 40, estado),
                                                                          renglonRevision(5, -10)})}},
                                        Json{{"idCuenta", 6},
                                             {"nombreGrupo", "Luz"},
                                             {"movimientos", Json::array({renglonRevision(8, 20, "RESERVADO")})}}})}};
}

// An empty problem leaves the list empty instead of adding a blank entry. The line points to
// movement 7, one of the charges of "Renta".
ConceptoRevisionFactura conceptoRevision(bool listo, bool soloSat, const QString& problema) {
    ConceptoRevisionFactura c;
    c.etiqueta = QStringLiteral("Artículo 1");
    c.listo = listo;
    c.soloFaltaSat = soloSat;
    if (!problema.isEmpty()) c.problemas = {problema};
    c.linea.idMovimientoCinta = 7;
    return c;
}

} // namespace

// The fake hooks installed by abrir capture this and write to the members below, so the tests read
// there what the controller passed on.
class PruebaRevisionFacturaCinta : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // What the controller handed to the review. While it is empty, the review was never opened,
    // and several tests rely on that.
    std::optional<EntradaRevisionFacturaCinta> entrada_;
    // What the fake review answers. Empty stands for a cancelled review, which is the state init
    // leaves.
    std::optional<SeleccionTimbradoCfdi> respuesta_;
    // One entry for each stamping call, including calls that bring no selection.
    QList<std::optional<SeleccionTimbradoCfdi>> timbrados_;
    bool recapturaAjena_ = false;

    CobranzaCintaController& abrir() {
        // The answers are registered before the controller is created, since its initial load
        // already asks for them.
        backend_->responder("GET", kRutaCintaRevision, 200, cintaRevision());
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(OpcionesCobranzaCinta{
            .argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15},
                                               {QStringLiteral("nombreCliente"), QStringLiteral("ANA")},
                                               {QStringLiteral("grupoActivo"), QStringLiteral("Resumen")}})}));
        // cargando by itself could still be false before the load begins, so the wait also
        // requires that the tape was requested. The second wait covers a load that starts right
        // after.
        hastaQue([&] { return !c.cargando.value() && backend_->cuantas("GET", kRutaCintaRevision) > 0; });
        hastaQue([&] { return !c.cargando.value(); });
        // La revisión falsa pide la previa con lo elegido, intenta capturar un renglón que no
        // está en la selección y contesta lo que diga la prueba.
        c.mostrarRevisionFactura =
            [this](EntradaRevisionFacturaCinta e) -> QCoro::Task<std::optional<SeleccionTimbradoCfdi>> {
            // The lambda is a coroutine, so it receives its argument by value: the copy lives in
            // the coroutine and remains valid after each co_await. Here it is also saved for the
            // test to inspect.
            entrada_ = e;
            SeleccionTimbradoCfdi s;
            // These values differ from the ones the end-to-end test answers with, so the preview
            // body can be told apart from the final choice.
            s.metodoPagoSat = QStringLiteral("PPD");
            s.formaPagoSat = QStringLiteral("99");
            s.usoCfdi = QStringLiteral("S01");
            auto previa = e.onPrevia(s);
            co_await std::move(previa);
            // Movement 99 is in no group of the tape. The capture must come back empty, and
            // recapturaAjena_ records that refusal.
            ConceptoRevisionFactura ajeno;
            ajeno.linea.idMovimientoCinta = 99;
            auto captura = e.onCapturar(ajeno);
            const auto r = co_await std::move(captura);
            recapturaAjena_ = !r.has_value();
            co_return respuesta_;
        };
        // Stamping is replaced by a note of the selection received and reported as successful, so
        // the flow continues to its end.
        c.timbrarDocumento = [this](HistorialVentasController&, qint64,
                                    std::optional<SeleccionTimbradoCfdi> s) -> QCoro::Task<bool> {
            timbrados_.append(s);
            co_return true;
        };
        return c;
    }

    // Builds the window without going through the controller. The calling test deletes it once it
    // has looked at it.
    RevisionFacturaCintaVentana* ventanaRevision(ResultadoValidacionFactura v, const QString& forma = {}) {
        EntradaRevisionFacturaCinta e;
        e.validacion = std::move(v);
        e.formaPagoEmpresa = forma;
        e.titulo = QStringLiteral("Cinta Renta");
        e.total = 116;
        return new RevisionFacturaCintaVentana(ventana_.get(), e);
    }

private Q_SLOTS:
    // Qt Test calls this before each test and before each data row, so answers, recorded calls and
    // selections do not pass from one to the next. The 800 pixel width gives the normal layout;
    // the compact one is tested by narrowing this window to 420.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiEmpresaService>();
        entrada_.reset();
        respuesta_.reset();
        timbrados_.clear();
        recapturaAjena_ = false;
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 760);
        ventana_->show();
    }
    // The window and its children go before the backend is taken down, so no widget outlives the
    // services mounted in init.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    void subgrupoFacturadoDeExtremoAExtremo() {
        auto& c = abrir();
        // The RFC arrives in lower case and with blanks around it, and must still be recognised as
        // the generic one for the general public, XAXX010101000.
        backend_->responder("GET", "/clientes/15", 200,
                            Json{{"idCliente", 15}, {"nombreCliente", "ANA"}, {"rfcCliente", " xaxx010101000 "},
                                 {"regimenFiscalCliente", "601"}, {"usoCfdiCliente", "G03"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"formaPagoSatDefault", "01"}}}});
        backend_->responder("POST", kRutaPreviaRevision, 200, Json::object());
        // The creation answers with the tape already updated, its two charges now reserved.
        backend_->responder("POST", kRutaCrearRevision, 200,
                            Json{{"idVenta", 40}, {"folio", "D-40"}, {"cinta", cintaRevision("RESERVADO")}});
        SeleccionTimbradoCfdi elegida;
        elegida.metodoPagoSat = QStringLiteral("PUE");
        elegida.formaPagoSat = QStringLiteral("01");
        // The review will return PUE and 01, while its preview was sent with PPD and 99.
        respuesta_ = elegida;
        // The loads made so far are counted here so that only those caused by invoicing are
        // compared later.
        const int cargas = backend_->cuantas("GET", kRutaCintaRevision);

        esperar(c.iniciarFacturarSubgrupo(c.grupoManualPorNombre(QStringLiteral("Renta"))));

        QVERIFY(entrada_.has_value());
        QVERIFY(entrada_->esPublicoGeneral);
        QCOMPARE(entrada_->titulo, QStringLiteral("Cinta Renta"));
        QCOMPARE(entrada_->total, 116.0);
        QCOMPARE(entrada_->formaPagoEmpresa, QStringLiteral("01"));
        // Two concepts for three rows: charges 7 and 3 enter, the payment does not.
        QCOMPARE(entrada_->validacion.conceptos.size(), 2);
        QVERIFY(recapturaAjena_);
        const auto previas = backend_->peticiones("POST", kRutaPreviaRevision);
        QCOMPARE(previas.size(), 1);
        const Json cuerpo = previas[0].json();
        // The tape lists 7 before 3, but the request carries them in ascending order. The preview
        // also has to take the values chosen in the review, 99 and S01, not the company's 01.
        QVERIFY(cuerpo.at("idMovimientos") == Json::array({3, 7}));
        QCOMPARE(QString::fromStdString(cuerpo.at("formaPagoSat").get<std::string>()), QStringLiteral("99"));
        QCOMPARE(QString::fromStdString(cuerpo.at("usoCfdi").get<std::string>()), QStringLiteral("S01"));
        const auto creadas = backend_->peticiones("POST", kRutaCrearRevision);
        QCOMPARE(creadas.size(), 1);
        // The key contains the client and the sorted movements, 15-3-7, so the order in which rows
        // were picked does not alter that part.
        QVERIFY(creadas[0].cabecera("Idempotency-Key").contains(QStringLiteral("15-3-7")));
        QCOMPARE(timbrados_.size(), 1);
        // Stamping receives the selection returned by the review, 01, and not the 99 used for the
        // preview.
        QCOMPARE(timbrados_[0]->formaPagoSat, QStringLiteral("01"));
        // Exactly one more load of the tape is expected after invoicing, and the selection mode
        // and review flag must both be off.
        QCOMPARE(backend_->cuantas("GET", kRutaCintaRevision), cargas + 1);
        QVERIFY(!c.modoFacturar.value());
        QVERIFY(!c.revisandoFactura.value());
    }

    void revisionCanceladaOFallidaNoCrea_data() {
        QTest::addColumn<int>("estadoEmpresa");
        QTest::addColumn<bool>("revisada");
        // Cancelling needs no special setup: init left respuesta_ empty and the fake review
        // returns it. In the other row the company request fails, so the review must not open at
        // all.
        QTest::newRow("cancelada") << 200 << true;
        QTest::newRow("empresa falla") << 500 << false;
    }
    void revisionCanceladaOFallidaNoCrea() {
        QFETCH(int, estadoEmpresa);
        QFETCH(bool, revisada);
        auto& c = abrir();
        backend_->responder("GET", "/clientes/15", 200, Json{{"idCliente", 15}, {"nombreCliente", "ANA"}});
        backend_->responder("GET", "/empresa", estadoEmpresa, Json{{"empresa", Json::object()}});
        backend_->responder("POST", kRutaPreviaRevision, 200, Json::object());
        esperar(c.iniciarFacturarSubgrupo(c.grupoManualPorNombre(QStringLiteral("Renta"))));
        QCOMPARE(entrada_.has_value(), revisada);
        // This client has no RFC, which must not be confused with the general public. When the
        // review never opened, a notice has to explain why.
        if (revisada) QVERIFY(!entrada_->esPublicoGeneral);
        else QVERIFY(!mensajeDelAviso().isEmpty());
        // This is the central check: without a confirmed review there is no creation request.
        QCOMPARE(backend_->cuantas("POST", kRutaCrearRevision), 0);
        // La selección sigue para volver a intentar.
        QVERIFY(c.modoFacturar.value());
        QCOMPARE(c.movimientosSeleccionadosFacturar().size(), 2);
        QVERIFY(!c.revisandoFactura.value());
    }

    void subgrupoSinRenglonesPorFacturarOOcupado() {
        auto& c = abrir();
        // The only row in "Luz" is reserved, so there is nothing to select and the mode must not
        // be switched on.
        esperar(c.iniciarFacturarSubgrupo(c.grupoManualPorNombre(QStringLiteral("Luz"))));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Este subgrupo no tiene renglones por facturar"));
        QVERIFY(!c.modoFacturar.value());
        // Ocupada, la selección queda lista y no se revisa.
        c.guardando = true;
        esperar(c.iniciarFacturarSubgrupo(c.grupoManualPorNombre(QStringLiteral("Renta"))));
        QVERIFY(c.modoFacturar.value());
        // The payment, movement 5, stays out although it is free. The comparison uses sets, so
        // order does not matter.
        QCOMPARE(c.seleccionFacturar.value(), (QSet<qint64>{7, 3}));
        QVERIFY(!entrada_.has_value());
        c.guardando = false;
        // The mode remains on with nothing chosen, which is the way to reach the notice for an
        // empty selection.
        c.seleccionFacturar = QSet<qint64>{};
        esperar(c.continuarFacturar());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Selecciona al menos un renglón"));
    }

    void hojasOfrecenFacturarYFusionar() {
        auto& c = abrir();
        QStringList titulos;
        for (const auto& e : entradasHojaSubgrupoCinta(*c.grupoManualPorNombre(QStringLiteral("Renta"))))
            titulos.append(e.titulo);
        QVERIFY(titulos.contains(QStringLiteral("Facturar")));
        QVERIFY(titulos.contains(QStringLiteral(u"Fusionar con…")));
        titulos.clear();
        for (const auto& e : entradasHojaSubgrupoCinta(*c.grupoManualPorNombre(QStringLiteral("Luz"))))
            titulos.append(e.titulo);
        // "Luz" has only a reserved row, so the option to invoice is absent from its sheet, not
        // merely disabled.
        QVERIFY(!titulos.contains(QStringLiteral("Facturar")));
        CintaCxcGrupo descuentos;
        descuentos.idCuenta = 9;
        descuentos.nombreGrupo = QStringLiteral("Descuentos");
        QCOMPARE(entradasHojaSubgrupoCinta(descuentos).size(), 4);
        // The merge option of a sale is kept in the list but disabled, and its title carries the
        // reason. It is read as the last entry, so its position is part of what is checked.
        const auto venta = entradasHojaVentaCinta(VentaDocumentoResumen{}, false);
        QCOMPARE(venta.last().titulo, QStringLiteral("Fusionar (no disponible: tiene abonos o CFDI)"));
        QVERIFY(!venta.last().habilitada);
    }

    void estadosDeLaRevision_data() {
        QTest::addColumn<QStringList>("faltantes");
        QTest::addColumn<bool>("soloSat");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("continuar");
        QTest::addColumn<bool>("tarjetaFaltantes");
        QTest::addColumn<bool>("nota");
        // The rows separate three kinds of missing data: SAT keys leave the button enabled and add
        // a note, a missing description blocks it, and a missing client detail blocks it and adds
        // a separate card.
        QTest::newRow("listo") << QStringList{} << false << "Todo listo para facturar" << true << false << false;
        QTest::newRow("solo claves") << QStringList{"Artículo 1: falta ClaveProdServ"} << true
                                     << "Faltan claves SAT por capturar" << true << false << true;
        QTest::newRow("sin descripción") << QStringList{"Artículo 1: falta descripción"} << false
                                         << "Falta corregir para facturar" << false << false << false;
        QTest::newRow("cliente") << QStringList{"Cliente: falta RFC"} << false << "Falta corregir para facturar"
                                 << false << true << false;
    }
    void estadosDeLaRevision() {
        QFETCH(QStringList, faltantes);
        QFETCH(bool, soloSat);
        QFETCH(QString, chip);
        QFETCH(bool, continuar);
        QFETCH(bool, tarjetaFaltantes);
        QFETCH(bool, nota);
        ResultadoValidacionFactura v;
        v.faltantes = faltantes;
        // The prefix decides where the problem belongs: to a row, and then it travels inside the
        // concept, or to the client, and then the concept is ready.
        const bool deRenglon = !faltantes.isEmpty() && faltantes[0].startsWith(u"Artículo");
        // mid(12) skips "Artículo 1: ", twelve characters, so "Artículo 1: falta descripción"
        // reaches the concept as "falta descripción".
        v.conceptos = {conceptoRevision(!deRenglon, soloSat, deRenglon ? faltantes[0].mid(12) : QString())};
        auto* d = ventanaRevision(v);
        d->show();
        auto* textoChip = d->findChild<QLabel*>(QStringLiteral("textoChipEstadoRevisionCinta"));
        QCOMPARE(textoChip->text(), chip);
        QCOMPARE(d->findChild<QPushButton*>(QStringLiteral("continuar"))->isEnabled(), continuar);
        // The card and the note are checked by existence, not visibility: when they do not apply,
        // the window must not contain them.
        QCOMPARE(d->findChild<QFrame*>(QStringLiteral("tarjetaFaltantesCinta")) != nullptr, tarjetaFaltantes);
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("notaClavesSatCinta")) != nullptr, nota);
        // When invoicing is blocked, the title repeats the text of the chip; otherwise it keeps
        // the general one, even if SAT keys are still missing.
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloRevisionCinta"))->text(),
                 continuar ? QStringLiteral(u"Revisión antes de facturar") : chip);
        // The card has a maximum width and does not stretch to the 800 pixels of the parent.
        QVERIFY(d->tarjeta()->width() <= 520);
        delete d;
    }

    void ppdDaForma99YAngostaSeCierra() {
        ResultadoValidacionFactura v;
        v.checklistEmpresa = {QStringLiteral("RFC: AAA010101AAA")};
        auto* d = ventanaRevision(v, QStringLiteral("02"));
        // The company default of 02 is not kept: the window is expected to start with 03.
        QCOMPARE(d->seleccionActual().formaPagoSat, QStringLiteral("03"));
        auto* metodo = d->findChild<QComboBox*>(QStringLiteral("metodoPagoSat"));
        const int ppd = metodo->findData(QStringLiteral("PPD"));
        metodo->setCurrentIndex(ppd);
        // setCurrentIndex does not emit activated, which Qt reserves for the user's choice, so the
        // signal is sent by hand.
        Q_EMIT metodo->activated(ppd);
        QCOMPARE(d->seleccionActual().formaPagoSat, QStringLiteral("99"));
        QCOMPARE(d->seleccionActual().metodoPagoSat, QStringLiteral("PPD"));
        bool forma99 = false;
        for (auto* l : d->findChildren<QLabel*>(QStringLiteral("valorLineaSeccion")))
            forma99 = forma99 || (l->isVisibleTo(d) && l->text().startsWith(u"99"));
        QVERIFY(forma99);
        // It is deleted before the next part because that part searches the same parent for a
        // window of this type and must not find this one.
        delete d;

        ventana_->resize(420, 760);
        // The task is kept unfinished while the test operates the window, and is awaited only
        // after closing it.
        auto espera = RevisionFacturaCintaDialogo::mostrar(EntradaRevisionFacturaCinta{}, ventana_.get());
        RevisionFacturaCintaVentana* angosta = nullptr;
        // The window may take a few turns of the event loop to appear, so the condition searches
        // again each time and stores the pointer when it finds it.
        QVERIFY(hastaQue([&] { return (angosta = ventana_->findChild<RevisionFacturaCintaVentana*>()) != nullptr; }));
        QVERIFY(angosta->pantallaCompacta());
        QTest::mouseClick(angosta->findChild<QToolButton*>(QStringLiteral("cerrar")), Qt::LeftButton);
        // Closing with the button ends the task without a selection, the same empty result that
        // the controller treats as a cancelled review.
        QVERIFY(!esperar(std::move(espera)).has_value());
    }
};

NUVRA_PRUEBA(PruebaRevisionFacturaCinta)
#include "prueba_revision_factura_cinta.moc"
