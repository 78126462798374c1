/*
 * Drives the dialog that reviews a sale before its CFDI is stamped, finding widgets by object name
 * and acting on them as a user would. The dialog tests start mostrar, which returns a pending
 * task, then take the visible window, choose values, press buttons and finally wait on the task. A
 * press on timbrarCfdi yields the selection, while cancelling or closing yields an empty result.
 * The closing tests call the dialog's static builders directly, with no review open. The functions
 * at the top build the sale and its validation, which the tests copy and adjust.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo_facturacion.h"
#include "core/ui/ventana_prueba.h"
#include "marco/registro.h"
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Gives one of two consistent shapes: ready, with a SAT summary and no problems, or not ready,
// with one problem that only a missing SAT key explains.
ConceptoRevisionFactura conceptoRevision(bool listo, qint64 idDetalle = 5) {
    ConceptoRevisionFactura c;
    c.etiqueta = QStringLiteral(u"Artículo 1 · CABLE UTP");
    c.listo = listo;
    if (listo) {
        c.resumenSat = QStringLiteral(u"43223300 · H87 · 02 · cant 1");
    } else {
        c.problemas = {QStringLiteral("falta ClaveProdServ")};
        c.soloFaltaSat = true;
    }
    // Set in both shapes. The concept list test passes 0 to get a line with no sale detail, for
    // which no capture button is offered by default.
    c.linea.idVentaDetalle = idDetalle;
    return c;
}

// Leaves the faltantes lists unfilled, which is the state in which timbrarCfdi is enabled.
ResultadoValidacionFactura validacionCompleta() {
    ResultadoValidacionFactura v;
    v.checklistCliente = {QStringLiteral("RFC: EKU9003173C9")};
    v.checklistEmpresa = {QStringLiteral("Forma de pago: 01")};
    v.conceptos = {conceptoRevision(true)};
    return v;
}

// The concept and both faltantes lists must tell the same story. Because the two lists are equal,
// everything missing is a SAT key, and the chip can say that keys remain to be captured.
ResultadoValidacionFactura validacionConFaltantes() {
    ResultadoValidacionFactura v = validacionCompleta();
    v.conceptos = {conceptoRevision(false)};
    v.faltantes = {QStringLiteral(u"Artículo 1 · CABLE UTP: falta ClaveProdServ")};
    v.faltantesConceptosSat = v.faltantes;
    return v;
}

// A credit sale of 1160 with 500 still owed. Several tests rely on these two amounts appearing
// inside the expected note texts, so changing them here breaks those strings.
EntradaRevisionPreviaFactura ventaCreditoConSaldo() {
    EntradaRevisionPreviaFactura e;
    e.esCredito = true;
    e.creditoPpd = true;
    e.folio = QStringLiteral("V-120");
    e.formaPagoInicial = QStringLiteral("01");
    e.saldoPendiente = 500;
    e.totalVenta = 1160;
    e.regimenFiscalCliente = QStringLiteral("601");
    // Lowercase matters: the first test gets "G03" back, which shows that the dialog normalizes
    // the code.
    e.usoCfdiInicial = QStringLiteral("g03");
    e.validacion = validacionCompleta();
    return e;
}

} // namespace

// The helpers look widgets up by object name, so renaming one in the dialog still compiles and
// only fails when the tests run.
class PruebaRevisionPreviaFactura : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

    // Finds the window by type among the visible ones, so each test checks the pointer before
    // using it.
    static RevisionPreviaFacturaVentana* abierta() { return visibleDeTipo<RevisionPreviaFacturaVentana>(); }
    static QPushButton* boton(QWidget& d, const char* nombre) {
        return d.findChild<QPushButton*>(QString::fromLatin1(nombre));
    }
    static void tocar(QWidget& d, const char* nombre) {
        auto* b = boton(d, nombre);
        QVERIFY2(b, nombre);
        QTest::mouseClick(b, Qt::LeftButton);
        soltarViejos();
    }
    // A missing label reads as empty text, so only a comparison with non-empty text also proves
    // that the label exists.
    static QString texto(QWidget& d, const char* nombre) {
        auto* l = d.findChild<QLabel*>(QString::fromLatin1(nombre));
        return l ? l->text() : QString();
    }
    // Compares the stored code, not the visible text. The marker for a missing combo keeps it
    // apart from a combo that exists but has nothing chosen, which gives an empty string.
    static QString valorCampo(QWidget& d, const char* nombre) {
        auto* c = d.findChild<QComboBox*>(QString::fromLatin1(nombre));
        return c ? c->currentData().toString() : QStringLiteral("<sin campo>");
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        ventana_ = abrirVentanaPrueba();
    }
    void cleanup() {
        // The window is destroyed first, while the objects in the registry still exist.
        ventana_.reset();
        Registro::instancia().limpiar();
    }

    // Follows the swap of payment form fields: PPD shows a locked combo named formaPagoSat99, and
    // PUE replaces it with an editable one named formaPagoSat.
    void creditoConSaldoAbreEnPpdYPasaAPue() {
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(ventaCreditoConSaldo(), ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(valorCampo(*d, "metodoPagoSat"), QStringLiteral("PPD"));
        auto* forma99 = d->findChild<QComboBox*>(QStringLiteral("formaPagoSat99"));
        QVERIFY(forma99);
        QVERIFY(!forma99->isEnabled());
        QCOMPARE(forma99->currentText(), QStringLiteral(u"99 — Por definir"));
        QVERIFY(!d->findChild<QComboBox*>(QStringLiteral("formaPagoSat")));
        // The sale came with form "01", yet under PPD the selection reports "99".
        QCOMPARE(d->seleccionActual().formaPagoSat, QStringLiteral("99"));
        // La venta ya trae tasa: ni IVA ni base.
        QVERIFY(!d->findChild<QComboBox*>(QStringLiteral("modoIva")));
        // La línea de la empresa muestra la forma que se timbrará.
        QVERIFY(d->findChild<QFrame*>(QStringLiteral("seccionEmpresa")));

        QVERIFY(elegirEnCampo(*d, "metodoPagoSat", QStringLiteral("PUE")));
        QCOMPARE(texto(*d, "notaMetodoTexto"),
                 QStringLiteral(
                     u"La venta tiene saldo pendiente: con PUE no se podrán emitir complementos de pago "
                     u"por los abonos."));
        // The initial "01" was not lost while PPD forced "99"; it comes back once the form can be
        // edited.
        QCOMPARE(valorCampo(*d, "formaPagoSat"), QStringLiteral("01"));
        QVERIFY(elegirEnCampo(*d, "formaPagoSat", QStringLiteral("04")));
        tocar(*d, "timbrarCfdi");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        // The extra parentheses keep the commas of the braced initializer from being read as
        // separate macro arguments.
        QCOMPARE(*r, (SeleccionTimbradoCfdi{
                         {}, QStringLiteral("PUE"), QStringLiteral("04"), QStringLiteral("G03"), {}}));
    }

    // With earlier payments, the mode AGREGAR is preselected but the base is left for the user,
    // and no action goes ahead until it is chosen.
    void creditoSinIvaConAbonosPideLaBase() {
        EntradaRevisionPreviaFactura e = ventaCreditoConSaldo();
        e.sinIva = true;
        e.creditoAdmiteAgregarIva = true;
        e.tieneAbonosPrevios = true;
        // 16% of the 500 balance, so the note expected further down adds 500 + 80 = 580.
        e.ivaSobreDeudaEstimado = 80;
        int previas = 0;
        int jsons = 0;
        e.onPrevia = [&previas](SeleccionTimbradoCfdi) -> QCoro::Task<> {
            ++previas;
            co_return;
        };
        e.onVerJsonStamp = [&jsons](SeleccionTimbradoCfdi) -> QCoro::Task<> {
            ++jsons;
            co_return;
        };
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(e, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(valorCampo(*d, "modoIva"), QStringLiteral("AGREGAR"));
        // Empty, not "<sin campo>": the combo is there with no choice made.
        QCOMPARE(valorCampo(*d, "baseIva"), QString());
        QCOMPARE(texto(*d, "notaIvaTexto"),
                 QStringLiteral(u"La venta ya tiene abonos: elige si se factura el total ($1,160) o solo el "
                                u"saldo ($500)."));
        for (const char* accion : {"previa", "verJsonStamp", "timbrarCfdi"}) {
            // Without closing the previous banner, the message left by one action would satisfy
            // the check for the next.
            AppBanner::cerrarActual();
            tocar(*d, accion);
            QCOMPARE(mensajeBannerFacturacion(),
                     QStringLiteral("Elige si se factura el total de la venta o solo el saldo"));
        }
        // The blocked presses reached neither callback, and the dialog is still open to correct
        // the choice.
        QCOMPARE(previas + jsons, 0);
        QVERIFY(!d->estado()->terminado);

        QVERIFY(elegirEnCampo(*d, "baseIva", QStringLiteral("DEUDA")));
        QCOMPARE(texto(*d, "notaIvaTexto"),
                 QStringLiteral(u"Factura solo el saldo: $500 + IVA $80 = $580. Los artículos se ajustan a "
                                u"ese monto y la deuda pasa a $580."));
        tocar(*d, "previa");
        // The same button that was blocked now runs its callback exactly once, and the dialog
        // stays open for stamping.
        QVERIFY(hastaQue([&] { return previas == 1; }));
        tocar(*d, "timbrarCfdi");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        // The mode and the base leave as a single code: AGREGAR with base DEUDA becomes
        // AGREGAR_SALDO.
        QCOMPARE(r->modoIva, QStringLiteral("AGREGAR_SALDO"));
        QCOMPARE(r->formaPagoSat, QStringLiteral("99"));
    }

    // The general public overrides what the sale brings: "ppd" with "99" goes in, but the method
    // is fixed to PUE and the use to S01. Only the payment form remains open to choice.
    void publicoGeneralFijaPueYS01() {
        EntradaRevisionPreviaFactura e;
        e.esPublicoGeneral = true;
        e.receptorCambiable = true;
        e.metodoPagoInicial = QStringLiteral("ppd");
        e.formaPagoInicial = QStringLiteral("99");
        e.validacion = validacionCompleta();
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(e, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        auto* metodo = d->findChild<QComboBox*>(QStringLiteral("metodoPagoSat"));
        QVERIFY(metodo && !metodo->isEnabled());
        QCOMPARE(metodo->count(), 1);
        auto* uso = d->findChild<QComboBox*>(QStringLiteral("usoCfdi"));
        QVERIFY(uso && !uso->isEnabled());
        QCOMPARE(uso->currentData().toString(), QStringLiteral("S01"));
        // "99" does not survive the change to PUE, so the form starts at "03".
        QCOMPARE(valorCampo(*d, "formaPagoSat"), QStringLiteral("03"));
        QVERIFY(d->findChild<QWidget*>(QStringLiteral("notaPublicoGeneral")));
        // The receiver is already the general public, so only the way to the catalogue is offered.
        QVERIFY(!boton(*d, "receptorPublico"));
        QVERIFY(boton(*d, "receptorCatalogo"));
        QVERIFY(elegirEnCampo(*d, "formaPagoSat", QStringLiteral("28")));
        tocar(*d, "timbrarCfdi");
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(*r, (SeleccionTimbradoCfdi{
                         {}, QStringLiteral("PUE"), QStringLiteral("28"), QStringLiteral("S01"), {}}));
    }

    void capturasQueCompletanHabilitanTimbrar() {
        EntradaRevisionPreviaFactura e = ventaCreditoConSaldo();
        e.validacion = validacionConFaltantes();
        // Captured by reference and read after the pause, so changing it between two presses turns
        // the same callback from a failure into a success.
        bool falla = true;
        e.onCapturar =
            [&falla](ConceptoRevisionFactura) -> QCoro::Task<std::optional<ResultadoValidacionFactura>> {
            // The pause keeps the capture in progress while the checks after the click look at
            // capturando and the disabled button.
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
            if (falla) throw std::runtime_error("sin red");
            co_return validacionCompleta();
        };
        int previas = 0;
        e.onPrevia = [&previas](SeleccionTimbradoCfdi) -> QCoro::Task<> {
            ++previas;
            co_return;
        };
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(e, ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(texto(*d, "textoChipValidacion"), QStringLiteral("Faltan claves SAT por capturar"));
        QVERIFY(!boton(*d, "timbrarCfdi")->isEnabled());

        // Una captura que falla deja la revisión como estaba y usable; la falla sigue su camino.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("sin red")));
        tocar(*d, "capturarClavesSat");
        QVERIFY(d->capturando());
        QVERIFY(!boton(*d, "capturarClavesSat")->isEnabled());
        // The preview still works while a capture is running and with keys missing; only stamping
        // is held back.
        tocar(*d, "previa");
        QVERIFY(hastaQue([&] { return previas == 1; }));
        QVERIFY(hastaQue([&] { return !d->capturando(); }));
        soltarViejos();
        QVERIFY(boton(*d, "capturarClavesSat")->isEnabled());
        // The failed capture left the earlier validation in place, with its one missing item.
        QCOMPARE(d->validacion().faltantes.size(), 1);

        falla = false;
        tocar(*d, "capturarClavesSat");
        QVERIFY(hastaQue([&] { return !d->capturando(); }));
        soltarViejos();
        // The validation returned by the callback replaces the old one, and both chips and the
        // stamping button follow it.
        QCOMPARE(texto(*d, "textoChipValidacion"), QStringLiteral(u"Validación completa"));
        QCOMPARE(texto(*d, "textoChipConceptos"), QStringLiteral("1 concepto(s) listos para CFDI"));
        QVERIFY(boton(*d, "timbrarCfdi")->isEnabled());
        tocar(*d, "cancelar");
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Cada elección rehace el contenido; la lista se queda donde el usuario la dejó.
    void eligeSinVolverArriba() {
        // Replaces the window from init with one small enough for the content to overflow;
        // otherwise there would be nothing to scroll.
        ventana_ = abrirVentanaPrueba(420, 480);
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(ventaCreditoConSaldo(), ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        // Searches again on each call, because every choice replaces the scroll area and a kept
        // pointer would go stale.
        const auto medio = [d] { return d->findChild<QScrollArea*>(QStringLiteral("medioRevision")); };
        QVERIFY(hastaQue([&] { return medio() && medio()->verticalScrollBar()->maximum() > 40; }));
        QScrollBar* barra = medio()->verticalScrollBar();
        // Limited to the maximum, since the bar would clamp a larger value and the later
        // comparisons would fail.
        const int valor = std::min(barra->maximum(), 120);
        barra->setValue(valor);
        QVERIFY(elegirEnCampo(*d, "metodoPagoSat", QStringLiteral("PUE")));
        // A different bar proves that the content was rebuilt. From here on barra serves only for
        // this comparison and must not be dereferenced.
        QVERIFY(medio() && medio()->verticalScrollBar() != barra);
        // The position may be restored after the rebuild, once the new content has its height, so
        // it is waited for.
        QVERIFY(hastaQue([&] { return medio()->verticalScrollBar()->value() == valor; }));
        QVERIFY(elegirEnCampo(*d, "formaPagoSat", QStringLiteral("04")));
        QVERIFY(hastaQue([&] { return medio()->verticalScrollBar()->value() == valor; }));
        QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cerrar")), Qt::LeftButton);
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Both sides of the limit: 599 is still full screen and 600 is already a floating card.
    void anchoDecidePantallaCompleta_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("compacta");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void anchoDecidePantallaCompleta() {
        QFETCH(int, ancho);
        QFETCH(bool, compacta);
        ventana_ = abrirVentanaPrueba(ancho, 800);
        auto tarea = RevisionPreviaFacturaDialogo::mostrar(ventaCreditoConSaldo(), ventana_.get());
        auto* d = abierta();
        QVERIFY(d);
        QCOMPARE(d->pantallaCompacta(), compacta);
        // The close button exists only in full screen; the floating card is left with Escape.
        QCOMPARE(d->findChild<QToolButton*>(QStringLiteral("cerrar")) != nullptr, compacta);
        if (compacta) {
            QCOMPARE(d->tarjeta()->geometry(), d->rect());
            QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("cerrar")), Qt::LeftButton);
        } else {
            QVERIFY(d->tarjeta()->width() <= 520);
            QVERIFY(d->tarjeta()->height() <= 640);
            // Un toque fuera no la cierra; Esc es "Cancelar".
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
            QVERIFY(!d->estado()->terminado);
            QTest::keyClick(d, Qt::Key_Escape);
        }
        QVERIFY(!esperar(std::move(tarea)));
    }

    void tarjetaConceptosSinCapturaNiDetalle() {
        // Each concept is refused a capture button for a different reason: one is ready, one has
        // detail 0, and one lacks more than SAT keys.
        ConceptoRevisionFactura sinDetalle = conceptoRevision(false, 0);
        ConceptoRevisionFactura sinDescripcion = conceptoRevision(false);
        sinDescripcion.soloFaltaSat = false;
        const QList<ConceptoRevisionFactura> conceptos{conceptoRevision(true), sinDetalle, sinDescripcion};
        int capturas = 0;
        // The list comes back as a bare pointer without a parent, so the test owns and destroys
        // it.
        std::unique_ptr<QWidget> conCaptura(RevisionPreviaFacturaDialogo::listaConceptosRevision(
            conceptos, false, [&capturas](const ConceptoRevisionFactura&) { ++capturas; }));
        QCOMPARE(texto(*conCaptura, "textoChipConceptos"),
                 QStringLiteral(u"1 de 3 concepto(s) listos — revisa los marcados"));
        QVERIFY(!conCaptura->findChild<QPushButton*>(QStringLiteral("capturarClavesSat")));
        // Con predicado decide él.
        std::unique_ptr<QWidget> conPredicado(RevisionPreviaFacturaDialogo::listaConceptosRevision(
            conceptos, true, [&capturas](const ConceptoRevisionFactura&) { ++capturas; },
            [](const ConceptoRevisionFactura& c) { return !c.listo; }));
        const auto botones = conPredicado->findChildren<QPushButton*>(QStringLiteral("capturarClavesSat"));
        // The predicate replaces the default rule altogether: it accepts the two that are not
        // ready, even the one with detail 0.
        QCOMPARE(botones.size(), 2);
        // Passing true as the second argument shows the buttons but leaves them disabled.
        QVERIFY(!botones.first()->isEnabled());
        QCOMPARE(conPredicado->findChild<QWidget*>(QStringLiteral("desplazableConceptos"))->maximumHeight(),
                 300);
        std::unique_ptr<QWidget> sinAccion(RevisionPreviaFacturaDialogo::listaConceptosRevision(conceptos));
        QCOMPARE(sinAccion->findChild<QWidget*>(QStringLiteral("desplazableConceptos"))->maximumHeight(),
                 220);
        // An empty list still returns a widget, of zero size, so callers need no null check.
        std::unique_ptr<QWidget> vacia(RevisionPreviaFacturaDialogo::listaConceptosRevision({}));
        QCOMPARE(vacia->size(), QSize(0, 0));
        QCOMPARE(capturas, 0);
    }

    void bloqueSinIvaYUsoAjeno() {
        int avisos = 0;
        // The same counter goes to all three callbacks, so a single zero at the end covers them
        // all, including any call made while building.
        auto cuenta = [&avisos](const QString&) { ++avisos; };
        std::unique_ptr<QWidget> b(RevisionPreviaFacturaDialogo::bloquePagoUsoCfdi(
            QStringLiteral("01"), QStringLiteral("PPD"), cuenta, cuenta, cuenta, false, QStringLiteral("P01"),
            {{QStringLiteral("G03"), QStringLiteral("Gastos en general")}}));
        QCOMPARE(texto(*b, "notaMetodoTexto"),
                 QStringLiteral(u"Con PPD cada cobro requerirá complemento de pago."));
        QVERIFY(!b->findChild<QComboBox*>(QStringLiteral("modoIva")));
        auto* uso = b->findChild<QComboBox*>(QStringLiteral("usoCfdi"));
        // P01 is not among the options, which hold only G03, so nothing is selected instead of
        // falling back to the first.
        QCOMPARE(uso->currentIndex(), -1);
        // Una elección sin valor no avisa.
        Q_EMIT uso->activated(-1);
        QVERIFY(b->findChild<QComboBox*>(QStringLiteral("formaPagoSat99")));
        QCOMPARE(avisos, 0);
    }

    // An unknown mode gives an empty note. For a cash sale, AGREGAR adds 1000 + 160 = 1160 and
    // says that the balance stays at 0.
    void notaIvaDeUnModoAjeno() {
        DatosBloquePago d;
        d.opcionesIva = opcionesModoIvaFactura(true, false);
        d.modoIva = QStringLiteral("OTRO");
        QCOMPARE(RevisionPreviaFacturaDialogo::notaIva(d), QString());
        d.modoIva = QStringLiteral("AGREGAR");
        d.esContado = true;
        d.totalVenta = 1000;
        d.ivaAgregadoEstimado = 160;
        QCOMPARE(RevisionPreviaFacturaDialogo::notaIva(d),
                 QStringLiteral(u"Cobra al cliente el IVA: $1,000 + IVA $160 = $1,160. Al timbrar, el total "
                                u"de la venta y el corte suben $160; el saldo sigue en 0."));
    }
};

NUVRA_PRUEBA(PruebaRevisionPreviaFactura)

#include "prueba_revision_previa_factura.moc"
