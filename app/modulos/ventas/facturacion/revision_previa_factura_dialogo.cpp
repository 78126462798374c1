/*
 * Builds the pre-invoice review window: client and company checklists, the concepts with their SAT
 * status, the payment, CFDI use and IVA choices, and the buttons. RevisionPreviaFacturaVentana
 * keeps the choices in its own fields; cuerpo_ copies them into a DatosBloquePago, and the static
 * methods of RevisionPreviaFacturaDialogo turn that into widgets. A choice in a combo returns
 * through a callback that stores the code and redraws, so the widgets hold no state of their own.
 * The result leaves through cerrarCon as a SeleccionTimbradoCfdi.
 */
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// A function and not a constant, because the theme is read at each call: a redraw after a theme
// change picks up the other tone. The dark theme gets the lighter colour of the pair. The same
// holds for the two functions below.
QColor verdeRevision() {
    return QColor(AppTheme::actual().oscuro ? 0x81C784 : 0x2E7D32);
}
QColor naranjaRevision() {
    return QColor(AppTheme::actual().oscuro ? 0xFFB74D : 0xE65100);
}
QColor rojoChipRevision() {
    return QColor(AppTheme::actual().oscuro ? 0xE57373 : 0xC62828);
}
// These two stay the same in both themes, which is why they can be constants.
const QColor kVerdeSelloRevision(0x43A047);
const QColor kTealEmpresaRevision(0x00897B);

// font() gives a read-only reference, so the font is copied, made bold and set back; changing the
// copy alone would leave the label as it was.
QLabel* negritaRevision(const QString& texto, QWidget* parent = nullptr) {
    auto* l = textoRevisionFactura(texto, nullptr, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Un campo de elección con su etiqueta encima. Cada etiqueta cabe en un renglón.
QComboBox* campoEleccionRevision(QVBoxLayout* col, const QString& objeto, const QString& etiqueta,
                                 QWidget* parent) {
    auto* titulo = textoRevisionFactura(etiqueta, "etiquetaMediana", parent);
    // The label's object name derives from the field's, so "modoIva" gives "modoIvaEtiqueta" and
    // both can be found by name.
    titulo->setObjectName(objeto + QStringLiteral("Etiqueta"));
    col->addWidget(titulo);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objeto);
    // The visible title is a separate label with no buddy link to the combo, so the combo carries
    // the same text as its accessible name.
    combo->setAccessibleName(etiqueta);
    // The width hint comes from 12 characters and not from the longest entry, so a long SAT label
    // cannot force the dialog wider. The popup list elides on the right what does not fit.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->view()->setTextElideMode(Qt::ElideRight);
    col->addWidget(combo);
    return combo;
}

// La elección del usuario llega con su código; una sin valor no avisa a nadie.
void alElegirRevision(QComboBox* combo, const AlElegirCodigo& accion) {
    if (!accion) return;
    // activated is emitted only when the user picks an entry, so filling the combo or calling
    // setCurrentIndex from code never runs the action. The lambda keeps its own copy of accion,
    // which lets the caller's DatosBloquePago die once the block is built. With combo as context,
    // the connection ends with it.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, accion](int i) {
        const QString codigo = combo->itemData(i).toString();
        if (codigo.isEmpty()) return;
        accion(codigo);
    });
}

// The icon is aligned to the top so that it stays beside the first line when the text takes
// several.
QWidget* filaInfoRevision(const QString& objeto, const QString& texto, QWidget* parent) {
    auto* fila = new QWidget(parent);
    fila->setObjectName(objeto);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(iconoRevisionFactura(QStringLiteral("info"), AppTheme::actual().colores.primary, 18, fila),
                 0, Qt::AlignTop);
    auto* l = textoRevisionFactura(texto, "cuerpoPequeno", fila);
    l->setObjectName(objeto + QStringLiteral("Texto"));
    h->addWidget(l, 1);
    return fila;
}

QFrame* tarjetaRevision(const QString& objeto, QWidget* parent) {
    auto* t = new QFrame(parent);
    t->setObjectName(objeto);
    t->setProperty("tarjeta", true);
    return t;
}

// Una sección de renglones "Etiqueta: valor": la etiqueta en su columna de 118 y el valor
// en seminegrita; el renglón sin separador va entero.
QWidget* seccionRevision(const QString& objeto, const QString& icono, const QColor& colorIcono,
                         const QString& titulo, const QStringList& lineas, QWidget* parent) {
    auto* t = tarjetaRevision(objeto, parent);
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    cab->addWidget(iconoRevisionFactura(icono, colorIcono, 20, t));
    cab->addWidget(negritaRevision(titulo, t), 1);
    cab->addWidget(iconoRevisionFactura(QStringLiteral("verified"), kVerdeSelloRevision, 20, t));
    v->addLayout(cab);
    v->addWidget(divisorRevisionFactura(t));
    for (const QString& linea : lineas) {
        // The search starts at position 1, so a separator at the very start does not produce an
        // empty label. Only the first match cuts: "RFC: XAXX010101000" gives corte 3, label
        // left(3) = "RFC" and value mid(5) = "XAXX010101000"; in "A: B: C" the value is "B: C".
        // With no match corte is -1 and the line goes in whole.
        const qsizetype corte = linea.indexOf(QStringLiteral(": "), 1);
        if (corte < 1) {
            auto* l = textoRevisionFactura(linea, nullptr, t);
            l->setObjectName(QStringLiteral("lineaSeccion"));
            v->addWidget(l);
            continue;
        }
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        auto* etiqueta = textoRevisionFactura(linea.left(corte), "cuerpoPequeno", t);
        etiqueta->setObjectName(QStringLiteral("etiquetaLineaSeccion"));
        etiqueta->setFixedWidth(118);
        auto* valor = textoRevisionFactura(linea.mid(corte + 2), nullptr, t);
        valor->setObjectName(QStringLiteral("valorLineaSeccion"));
        QFont f = valor->font();
        f.setWeight(QFont::DemiBold);
        valor->setFont(f);
        fila->addWidget(etiqueta, 0, Qt::AlignTop);
        fila->addWidget(valor, 1);
        v->addLayout(fila);
    }
    return t;
}

} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The code travels as item data in the combo and the label is only shown; the
// comparisons with "PUE" and "PPD" elsewhere depend on these exact codes.
const QList<CodigoEtiquetaSat>& RevisionPreviaFacturaDialogo::metodosPagoSat() {
    static const QList<CodigoEtiquetaSat> metodos{
        {QStringLiteral("PUE"), QStringLiteral(u"PUE — Pago en una sola exhibición")},
        {QStringLiteral("PPD"), QStringLiteral(u"PPD — Pago en parcialidades o diferido")},
    };
    return metodos;
}

// Returns at most one note, the first that applies, or an empty string, which makes
// bloqueFormaPago_ leave out the row. A credit sale with a pending balance and PUE gets the first
// note, a cash sale with PPD the second. Credit with a balance and PPD, or cash with PUE, gets
// none.
QString RevisionPreviaFacturaDialogo::notaMetodoPago(const DatosBloquePago& d) {
    const bool ppd = d.metodoPagoSat == QStringLiteral("PPD");
    if (d.creditoPpd && !ppd)
        return QStringLiteral(u"La venta tiene saldo pendiente: con PUE no se podrán emitir complementos de "
                              u"pago por los abonos.");
    if (d.esContado && ppd) return QStringLiteral(u"Con PPD cada cobro requerirá complemento de pago.");
    if (d.creditoLiquidadoSinCfdi && !ppd)
        return QStringLiteral(u"Crédito ya liquidado sin CFDI: normalmente se factura como PUE.");
    return {};
}

// Explains in words and amounts what the chosen IVA mode does. Both IVA estimates arrive computed
// in d; here they are only added to the total or the balance. With no IVA options there is no IVA
// field either, so there is no note.
QString RevisionPreviaFacturaDialogo::notaIva(const DatosBloquePago& d) {
    if (d.opcionesIva.isEmpty()) return {};
    const QString saldo = formatoMoneda(d.saldoPendiente);
    const QString total = formatoMoneda(d.totalVenta);
    const QString agregado = formatoMoneda(d.ivaAgregadoEstimado);
    const QString ivaDeuda = formatoMoneda(d.ivaSobreDeudaEstimado);
    const bool agregar = d.modoIva == modoIvaAgregar;
    const bool desglosar = d.modoIva == modoIvaDesglosar;
    // This case goes before the others because without a chosen base it is not yet known which
    // amount would be invoiced; the later texts would state a figure the user has not picked.
    if ((agregar || desglosar) && d.mostrarBaseIva && d.baseIva.isEmpty())
        return QStringLiteral(u"La venta ya tiene abonos: elige si se factura el total (") + total +
               QStringLiteral(u") o solo el saldo (") + saldo + QStringLiteral(u").");
    if (agregar) {
        // Only the balance is invoiced, and the IVA is that of the balance. With a balance of 400
        // and ivaSobreDeudaEstimado 64, nuevo is 464, which is shown both as the invoice amount
        // and as the new debt.
        if (d.mostrarBaseIva && d.baseIva == baseIvaDeuda) {
            const QString nuevo = formatoMoneda(d.saldoPendiente + d.ivaSobreDeudaEstimado);
            return QStringLiteral(u"Factura solo el saldo: ") + saldo + QStringLiteral(u" + IVA ") +
                   ivaDeuda + QStringLiteral(u" = ") + nuevo +
                   QStringLiteral(u". Los artículos se ajustan a ese monto y la deuda pasa a ") + nuevo +
                   QStringLiteral(u".");
        }
        // From here the whole sale is the base. With a total of 1000, an IVA of 160 and a balance
        // of 400, the invoice is 1160 and, if there are previous payments, the debt goes from 400
        // to 560. A cash sale shows the same 1160 but its balance stays at 0.
        const QString totalConIva = formatoMoneda(d.totalVenta + d.ivaAgregadoEstimado);
        if (d.mostrarBaseIva)
            return QStringLiteral(u"Factura ") + total + QStringLiteral(u" + IVA ") + agregado +
                   QStringLiteral(u" = ") + totalConIva + QStringLiteral(u". La deuda pasa de ") + saldo +
                   QStringLiteral(u" a ") + formatoMoneda(d.saldoPendiente + d.ivaAgregadoEstimado) +
                   QStringLiteral(u".");
        if (d.esContado)
            return QStringLiteral(u"Cobra al cliente el IVA: ") + total + QStringLiteral(u" + IVA ") +
                   agregado + QStringLiteral(u" = ") + totalConIva +
                   QStringLiteral(u". Al timbrar, el total de la venta y el corte suben ") + agregado +
                   QStringLiteral(u"; el saldo sigue en 0.");
        // Reached by a credit sale for which the base question is not asked: total and debt rise
        // by the same amount, so one figure is enough.
        return QStringLiteral(u"Al timbrar, el total y la deuda suben ") + agregado +
               QStringLiteral(u" de IVA.");
    }
    if (desglosar) {
        if (d.mostrarBaseIva && d.baseIva == baseIvaDeuda)
            return QStringLiteral(u"Factura solo el saldo: ") + saldo +
                   QStringLiteral(
                       u" con IVA incluido. Los artículos se ajustan a ese monto y la deuda no cambia.");
        return QStringLiteral(u"La factura separa base + IVA 16% y el total queda igual al de la venta.");
    }
    if (d.modoIva == modoIvaSinIva)
        return QStringLiteral(
            u"La factura saldrá con IVA tasa 0%: solo para productos que realmente tienen tasa 0.");
    // An empty or unknown mode gives no note.
    return {};
}

QWidget* RevisionPreviaFacturaDialogo::bloquePagoUsoCfdi(
    const QString& formaPagoSat, const QString& metodoPagoSat, AlElegirCodigo onFormaPagoSatChanged,
    AlElegirCodigo onMetodoPagoSatChanged, AlElegirCodigo onUsoCfdiChanged, bool esPublicoGeneral,
    const QString& usoCfdi, const QList<ClaveSatItem>& usosCfdi) {
    // Reduced entry point for a cash sale: the credit flags are fixed to false and the IVA fields
    // are not set, so they keep the struct's own defaults. d is a local, which is enough because
    // bloqueFormaPago_ reads it during the call and the connections copy the callbacks.
    DatosBloquePago d;
    d.creditoLiquidadoSinCfdi = false;
    d.esContado = true;
    d.formaPagoSat = formaPagoSat;
    d.metodoPagoSat = metodoPagoSat;
    d.onFormaPagoSatChanged = std::move(onFormaPagoSatChanged);
    d.onMetodoPagoSatChanged = std::move(onMetodoPagoSatChanged);
    d.onUsoCfdiChanged = std::move(onUsoCfdiChanged);
    d.esPublicoGeneral = esPublicoGeneral;
    d.creditoPpd = false;
    d.usoCfdi = usoCfdi;
    d.usosCfdi = usosCfdi;
    return bloqueFormaPago_(d);
}

// Draws the block from d alone and never writes to it; each choice goes out through its callback.
// The widget is returned without a parent, so the caller owns it until it is put in a layout or
// given a parent.
QWidget* RevisionPreviaFacturaDialogo::bloqueFormaPago_(const DatosBloquePago& d) {
    auto* bloque = new QWidget;
    bloque->setObjectName(QStringLiteral("bloquePagoUsoCfdi"));
    auto* v = new QVBoxLayout(bloque);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    cab->addWidget(
        iconoRevisionFactura(QStringLiteral("payments"), AppTheme::actual().colores.primary, 20, bloque));
    cab->addWidget(negritaRevision(QStringLiteral("Pago y uso CFDI"), bloque), 1);
    v->addLayout(cab);

    if (d.esPublicoGeneral) {
        auto* nota = textoRevisionFactura(
            QStringLiteral(
                u"Público en general: RFC XAXX010101000, régimen 616, uso S01 y PUE fijos (sin 99). "
                u"Elige la forma real en que pagó. Para cambiarlos asigna un cliente con RFC propio."),
            "cuerpoPequeno", bloque);
        nota->setObjectName(QStringLiteral("notaPublicoGeneral"));
        v->addWidget(nota);
    }

    // Cada dibujo crea el campo de nuevo: así muestra el valor de este momento también
    // cuando cambia el receptor.
    auto* metodo =
        campoEleccionRevision(v, QStringLiteral("metodoPagoSat"), QStringLiteral(u"Método de pago"), bloque);
    for (const CodigoEtiquetaSat& m : metodosPagoSat()) {
        // For the general public PUE is the only entry. The field is also disabled and left
        // without a connection further down, so the method cannot change from here.
        if (d.esPublicoGeneral && m.codigo != QStringLiteral("PUE")) continue;
        metodo->addItem(m.etiqueta, m.codigo);
    }
    // The index is set after the items are in, since findData can only find what is already there.
    // A code that is not in the list gives -1 and the field is shown with nothing selected. The
    // other combos filled below follow the same order.
    metodo->setCurrentIndex(metodo->findData(d.metodoPagoSat));
    metodo->setEnabled(!d.esPublicoGeneral);
    if (!d.esPublicoGeneral) alElegirRevision(metodo, d.onMetodoPagoSatChanged);

    if (d.metodoPagoSat == QStringLiteral("PPD")) {
        // PPD shows a fixed, disabled field with its own object name and no connection.
        // d.formaPagoSat is left alone, so the form the user had picked reappears when the method
        // goes back to PUE.
        auto* forma99 = campoEleccionRevision(v, QStringLiteral("formaPagoSat99"),
                                              QStringLiteral("Forma de pago"), bloque);
        forma99->addItem(QStringLiteral(u"99 — Por definir"), QStringLiteral("99"));
        forma99->setCurrentIndex(0);
        forma99->setEnabled(false);
        auto* nota =
            textoRevisionFactura(QStringLiteral("Con PPD la forma es siempre 99"), "cuerpoPequeno", bloque);
        nota->setObjectName(QStringLiteral("notaForma99"));
        v->addWidget(nota);
    } else {
        auto* forma =
            campoEleccionRevision(v, QStringLiteral("formaPagoSat"), QStringLiteral("Forma de pago"), bloque);
        for (const CodigoEtiquetaSat& f : formasPagoSatContado())
            forma->addItem(f.etiqueta, f.codigo);
        // The list holds plain codes, so surrounding spaces are trimmed before the search;
        // otherwise "01 " would match nothing.
        forma->setCurrentIndex(forma->findData(d.formaPagoSat.trimmed()));
        alElegirRevision(forma, d.onFormaPagoSatChanged);
    }

    auto* uso = campoEleccionRevision(v, QStringLiteral("usoCfdi"),
                                      QStringLiteral("Uso CFDI (solo esta factura)"), bloque);
    for (const ClaveSatItem& u : d.usosCfdi)
        uso->addItem(u.etiqueta(), u.clave);
    uso->setCurrentIndex(uso->findData(d.usoCfdi));
    uso->setEnabled(!d.esPublicoGeneral);
    if (!d.esPublicoGeneral) alElegirRevision(uso, d.onUsoCfdiChanged);

    if (d.mostrarBaseIva) {
        auto* base = campoEleccionRevision(
            v, QStringLiteral("baseIva"), QStringLiteral("Monto a facturar (la venta tiene abonos)"), bloque);
        // The placeholder is visible while the index is -1, which is the case until d.baseIva
        // matches one of the two entries. No default is chosen for the user: revisarBase_ stops
        // the window's actions until there is an answer.
        base->setPlaceholderText(QStringLiteral("Elige total o solo el saldo"));
        for (const QString& b : {baseIvaTotal, baseIvaDeuda})
            base->addItem(etiquetaBaseIvaAgregado(b, d.saldoPendiente, d.totalVenta), b);
        base->setCurrentIndex(base->findData(d.baseIva));
        alElegirRevision(base, d.onBaseIvaChanged);
    }

    if (!d.opcionesIva.isEmpty()) {
        auto* iva = campoEleccionRevision(v, QStringLiteral("modoIva"), QStringLiteral("IVA"), bloque);
        for (const OpcionModoIva& o : d.opcionesIva)
            iva->addItem(o.etiqueta, o.modo);
        // Un modo que no es de la lista muestra el primero sin cambiar el del dueño.
        iva->setCurrentIndex(std::max(0, iva->findData(d.modoIva)));
        // activated is also emitted when the user picks the entry already shown, so choosing the
        // first option reports its mode even if it was on display only as a fallback.
        alElegirRevision(iva, d.onModoIvaChanged);
    }

    // Both notes are worked out from the same d as the fields, so text and selection agree on each
    // redraw. The spacing goes in only with its note, to leave no gap when there is none.
    const QString notaMetodo = notaMetodoPago(d);
    if (!notaMetodo.isEmpty()) {
        v->addSpacing(10);
        v->addWidget(filaInfoRevision(QStringLiteral("notaMetodo"), notaMetodo, bloque));
    }
    const QString notaDeIva = notaIva(d);
    if (!notaDeIva.isEmpty()) {
        v->addSpacing(10);
        v->addWidget(filaInfoRevision(QStringLiteral("notaIva"), notaDeIva, bloque));
    }
    return bloque;
}

QWidget* RevisionPreviaFacturaDialogo::tarjetaChecklist(const QString& objeto, const QString& icono,
                                                        const QColor& colorIcono, const QString& titulo,
                                                        const QStringList& lineas) {
    // No parent is given: whoever asks for the card owns it until it is placed.
    return seccionRevision(objeto, icono, colorIcono, titulo, lineas, nullptr);
}

QWidget* RevisionPreviaFacturaDialogo::listaConceptosRevision(const QList<ConceptoRevisionFactura>& conceptos,
                                                              bool capturando, AlCapturar onCapturar,
                                                              PuedeCapturar puedeCapturar) {
    // Unlike the window, which passes no puedeCapturar, this entry lets the caller replace the
    // rule for offering the capture button.
    return tarjetaConceptos_(conceptos, capturando, std::move(onCapturar), std::move(puedeCapturar));
}

QWidget* RevisionPreviaFacturaDialogo::tarjetaConceptos_(const QList<ConceptoRevisionFactura>& conceptos,
                                                         bool capturando, AlCapturar onCapturar,
                                                         PuedeCapturar puedeCapturar) {
    if (conceptos.isEmpty()) {
        // With no concepts the result is a zero-sized widget and not a null pointer, so callers
        // can add it to a layout without checking. It keeps the object name of the real card.
        auto* vacio = new QWidget;
        vacio->setObjectName(QStringLiteral("tarjetaConceptos"));
        vacio->setFixedSize(0, 0);
        return vacio;
    }
    const auto& colores = AppTheme::actual().colores;
    const qsizetype n = conceptos.size();
    // The seal, the chip's colour and its text all come from comparing this count with n. With 3
    // ready out of 5 the text reads "3 de 5 concepto(s) listos" and the seal is the error icon.
    const qsizetype listos = std::count_if(conceptos.begin(), conceptos.end(),
                                           [](const ConceptoRevisionFactura& c) { return c.listo; });
    auto* t = tarjetaRevision(QStringLiteral("tarjetaConceptos"), nullptr);
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(8);
    cab->addWidget(iconoRevisionFactura(QStringLiteral("inventory_2"), colores.primary, 20, t));
    cab->addWidget(negritaRevision(QStringLiteral("Artículos (conceptos)"), t), 1);
    cab->addWidget(listos == n ? iconoRevisionFactura(QStringLiteral("verified"), kVerdeSelloRevision, 20, t)
                               : iconoRevisionFactura(QStringLiteral("error"), colores.error, 20, t));
    v->addLayout(cab);

    const bool todos = listos == n;
    const QColor colorChip = todos ? verdeRevision() : rojoChipRevision();
    auto* chip = new QWidget(t);
    chip->setObjectName(QStringLiteral("chipConceptos"));
    auto* hc = new QHBoxLayout(chip);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(6);
    hc->addWidget(iconoRevisionFactura(todos ? QStringLiteral("check_circle") : QStringLiteral("warning"),
                                       colorChip, 16, chip));
    auto* textoChip =
        textoRevisionFactura(todos ? QString::number(n) + QStringLiteral(" concepto(s) listos para CFDI")
                                   : QString::number(listos) + QStringLiteral(" de ") + QString::number(n) +
                                         QStringLiteral(u" concepto(s) listos — revisa los marcados"),
                             "etiquetaMediana", chip);
    textoChip->setObjectName(QStringLiteral("textoChipConceptos"));
    // The icon keeps the chip colour as it is, while the text passes through colorLegibleSobre
    // with the dialog background.
    textoChip->setStyleSheet(
        QStringLiteral("color: %1;").arg(colorLegibleSobre(colorChip, AppTheme::actual().dialogo.fondo).name()));
    hc->addWidget(textoChip, 1);
    v->addWidget(chip);
    v->addWidget(divisorRevisionFactura(t));

    // Created without a parent because setWidget hands it to the scroll area further down.
    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("listaConceptos"));
    auto* lv = new QVBoxLayout(lista);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(6);
    for (const ConceptoRevisionFactura& c : conceptos) {
        const QColor color = c.listo ? verdeRevision() : colores.error;
        auto* tile = new QWidget(lista);
        tile->setObjectName(c.listo ? QStringLiteral("conceptoListo") : QStringLiteral("conceptoPendiente"));
        auto* h = new QHBoxLayout(tile);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(iconoRevisionFactura(c.listo ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                          color, 20, tile),
                     0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* etiqueta = textoRevisionFactura(c.etiqueta, nullptr, tile);
        etiqueta->setObjectName(QStringLiteral("etiquetaConcepto"));
        QFont f = etiqueta->font();
        f.setWeight(QFont::DemiBold);
        etiqueta->setFont(f);
        // Dos renglones a lo más.
        etiqueta->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 2);
        col->addWidget(etiqueta);
        if (c.listo) {
            if (!c.resumenSat.isEmpty())
                col->addWidget(textoRevisionFactura(c.resumenSat, "cuerpoPequeno", tile));
            auto* listo = textoRevisionFactura(QStringLiteral("Listo para CFDI"), "cuerpoPequeno", tile);
            listo->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
            col->addWidget(listo);
        } else {
            for (const QString& p : c.problemas) {
                auto* l = textoRevisionFactura(QStringLiteral(u"• ") + p, "cuerpoPequeno", tile);
                l->setObjectName(QStringLiteral("problemaConcepto"));
                l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
                col->addWidget(l);
            }
            // The button needs a capture callback. Given one, puedeCapturar decides if present; if
            // not, the concept must lack only its SAT data and have a sale line id above zero.
            // value_or(0) makes a missing id count as 0, so a line without an id gets no button.
            bool ofrece = false;
            if (onCapturar) {
                if (puedeCapturar)
                    ofrece = puedeCapturar(c);
                else
                    ofrece = !c.listo && c.soloFaltaSat && c.linea.idVentaDetalle.value_or(0) > 0;
            }
            if (ofrece) {
                auto* b = botonRevisionFactura(QStringLiteral("capturarClavesSat"),
                                               QStringLiteral("Capturar claves SAT"),
                                               QStringLiteral("edit_note"), "contorno", tile);
                // While a capture is running the button stays visible but cannot start a second
                // one.
                b->setEnabled(!capturando);
                // The click comes after this loop has ended, when the reference c is no longer
                // valid, so the lambda takes its own copy of the concept.
                const ConceptoRevisionFactura concepto = c;
                QObject::connect(b, &QPushButton::clicked, b,
                                 [onCapturar, concepto] { onCapturar(concepto); });
                col->addWidget(b, 0, Qt::AlignLeft);
            }
        }
        h->addLayout(col, 1);
        lv->addWidget(tile);
    }
    auto* desplazable = new QScrollArea(t);
    desplazable->setObjectName(QStringLiteral("desplazableConceptos"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(lista);
    // The list gets more room when concepts can be captured, as the buttons make the rows taller.
    const int maximo = onCapturar ? 300 : 220;
    desplazable->setMaximumHeight(maximo);
    // Tan alta como su contenido mientras quepa.
    desplazable->setMinimumHeight(std::min(maximo, lista->sizeHint().height()));
    v->addWidget(desplazable);
    return t;
}

QCoro::Task<std::optional<SeleccionTimbradoCfdi>>
RevisionPreviaFacturaDialogo::mostrar(EntradaRevisionPreviaFactura entrada, QWidget* context) {
    // Not a coroutine itself: it moves the input on and returns the task of mostrarYEsperar for
    // the caller to await.
    return VentanaRevisionFactura::mostrarYEsperar<RevisionPreviaFacturaVentana>(std::move(entrada), context);
}

// --- La ventana ---

RevisionPreviaFacturaVentana::RevisionPreviaFacturaVentana(QWidget* ventana,
                                                           EntradaRevisionPreviaFactura entrada)
    : VentanaRevisionFactura(ventana,
                             {QStringLiteral("tarjetaRevision"), QStringLiteral("contenidoRevision"),
                              QStringLiteral("medioRevision")},
                             640, entrada.validacion)
    , entrada_(std::move(entrada)) {
    // The base class is initialised before the members, so it reads entrada.validacion before
    // entrada_ takes over the contents by move. From here on only entrada_ may be read; the
    // parameter has been emptied.
    setObjectName(QStringLiteral("revisionPreviaFactura"));
    setAccessibleName(QStringLiteral(u"Revisión previa"));
    // El estado, en este orden (la validación y la captura, en el marco).
    opcionesIva_ = opcionesModoIvaFactura(entrada_.creditoAdmiteAgregarIva, entrada_.contadoAdmiteAgregarIva);
    // Needs opcionesIva_ already filled. The first option is the starting mode only if the sale
    // has no IVA and the list is not empty, as first() on an empty list is not allowed; otherwise
    // the mode is empty.
    modoIva_ = entrada_.sinIva && !opcionesIva_.isEmpty() ? opcionesIva_.first().modo : QString();
    baseIva_.clear();
    // The starting method follows from the sale: PPD for credit marked creditoPpd with a client of
    // its own, PUE for the rest.
    metodoPagoSat_ = entrada_.esCredito && entrada_.creditoPpd && !entrada_.esPublicoGeneral
                         ? QStringLiteral("PPD")
                         : QStringLiteral("PUE");
    if (!entrada_.esPublicoGeneral) {
        // An initial method from the caller wins over the deduced one, but only if it is one of
        // the two codes after trimming and upper-casing: " ppd " counts as PPD, while an empty or
        // different text leaves the deduced value. The general public skips this and stays with
        // PUE.
        const QString inicial = entrada_.metodoPagoInicial.trimmed().toUpper();
        if (inicial == QStringLiteral("PUE") || inicial == QStringLiteral("PPD")) metodoPagoSat_ = inicial;
    }
    const QString forma = entrada_.formaPagoInicial.trimmed();
    // An initial form that is not valid for cash is replaced by "03", so the window does not start
    // from an unusable code.
    formaPagoSat_ = esFormaPagoSatContadoValida(forma) ? forma : QStringLiteral("03");
    usoCfdi_ =
        entrada_.esPublicoGeneral ? QStringLiteral("S01") : entrada_.usoCfdiInicial.trimmed().toUpper();
    // Comes after usoCfdi_ because the list is requested with that use as well as the tax regime.
    // It is requested once; later redraws reuse it.
    usosCfdi_ = usosCfdiParaFacturaVenta(
        entrada_.esPublicoGeneral ? QStringLiteral("616") : entrada_.regimenFiscalCliente, usoCfdi_);
    // Last on purpose: drawing reads the fields set above, so a field filled after this call would
    // not be seen until the next redraw.
    redibujar_();
}

// The question depends on the current mode, so it can appear and disappear as the user changes it.
// baseIva_ is not cleared when that happens: an earlier answer is shown again if the question
// returns.
bool RevisionPreviaFacturaVentana::preguntaBase_() const {
    return entrada_.tieneAbonosPrevios && modoIvaPreguntaBase(modoIva_);
}

bool RevisionPreviaFacturaVentana::faltaBase_() const {
    return preguntaBase_() && baseIva_.isEmpty();
}

// Returns true when the action may go on. On false the user has already been told why through the
// banner, so callers just return.
bool RevisionPreviaFacturaVentana::revisarBase_() const {
    if (!faltaBase_()) return true;
    AppSnackbar::banner(QStringLiteral("Monto a facturar"),
                        QStringLiteral("Elige si se factura el total de la venta o solo el saldo"));
    return false;
}

// The single place where the fields become a result, used for stamping, the preview, the JSON and
// the company checklist. The first field is empty because the recipient does not change here. With
// PPD the form goes out as "99" while formaPagoSat_ keeps, say, "03", which comes back into use on
// returning to PUE.
SeleccionTimbradoCfdi RevisionPreviaFacturaVentana::seleccionActual() const {
    const bool ppd = metodoPagoSat_ == QStringLiteral("PPD");
    return {QString(), metodoPagoSat_, ppd ? QStringLiteral("99") : formaPagoSat_, usoCfdi_,
            modoIvaParaApi(baseIva_, modoIva_)};
}

// Checks the missing SAT keys first and the invoice base second, so only one banner is shown at a
// time. Nothing is stamped here: the window closes with the selection and whoever awaits mostrar
// receives it.
void RevisionPreviaFacturaVentana::timbrar_() {
    if (!validacion_.faltantes.isEmpty()) {
        AppSnackbar::banner(
            QStringLiteral("Claves SAT"),
            QStringLiteral("Captura las claves SAT de los conceptos marcados antes de timbrar"));
        return;
    }
    if (!revisarBase_()) return;
    cerrarCon(seleccionActual());
}

QWidget* RevisionPreviaFacturaVentana::encabezado_() {
    return encabezadoRevision_(
        QStringLiteral("encabezadoRevision"), QStringLiteral("receipt_long"), 2,
        [this](QWidget* cab, QVBoxLayout* col) {
            auto* titulo = negritaRevision(QStringLiteral(u"Revisión previa"), cab);
            titulo->setObjectName(QStringLiteral("tituloRevision"));
            titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
            titulo->setStyleSheet(
                QStringLiteral("color: %1; font-weight: bold;").arg(AppColors::tituloSegunTema().name()));
            col->addWidget(titulo);
            auto* doc = textoRevisionFactura(entrada_.etiquetaDocumento + QLatin1Char(' ') + entrada_.folio,
                                             nullptr, cab);
            doc->setObjectName(QStringLiteral("documentoRevision"));
            col->addWidget(doc);
            col->addWidget(textoRevisionFactura(
                QStringLiteral(u"El folio fiscal (serie) se asignará al timbrar"), "cuerpoPequeno", cab));

            // Uses the same test as timbrar_ and the stamping button, so the chip says "Validación
            // completa" exactly when no keys are missing. The pending colour is orange, as keys
            // still to be captured are work to do and not an error.
            const bool completa = validacion_.faltantes.isEmpty();
            const QColor colorChip = completa ? verdeRevision() : naranjaRevision();
            auto* chip = new QWidget(cab);
            chip->setObjectName(QStringLiteral("chipValidacion"));
            auto* hc = new QHBoxLayout(chip);
            hc->setContentsMargins(0, 4, 0, 0);
            hc->setSpacing(6);
            hc->addWidget(
                iconoRevisionFactura(completa ? QStringLiteral("check_circle") : QStringLiteral("edit_note"),
                                     colorChip, 16, chip));
            auto* textoChip =
                textoRevisionFactura(completa ? QStringLiteral(u"Validación completa")
                                              : QStringLiteral("Faltan claves SAT por capturar"),
                                     "etiquetaMediana", chip);
            textoChip->setObjectName(QStringLiteral("textoChipValidacion"));
            textoChip->setStyleSheet(
        QStringLiteral("color: %1;").arg(colorLegibleSobre(colorChip, AppTheme::actual().dialogo.fondo).name()));
            hc->addWidget(textoChip, 1);
            col->addWidget(chip);
        });
}

QWidget* RevisionPreviaFacturaVentana::cuerpo_() {
    auto* medio = new QWidget;
    auto* v = new QVBoxLayout(medio);
    v->setContentsMargins(20, 16, 20, 8);
    v->setSpacing(0);
    const auto& colores = AppTheme::actual().colores;
    // The callbacks below may run after the window has been destroyed. The QPointer turns null in
    // that case and each of them checks it before touching the window.
    QPointer<RevisionPreviaFacturaVentana> yo(this);

    if (!validacion_.checklistCliente.isEmpty()) {
        v->addWidget(seccionRevision(QStringLiteral("seccionCliente"), QStringLiteral("person"),
                                     colores.primary, QStringLiteral("Cliente (receptor)"),
                                     validacion_.checklistCliente, medio));
    }
    // The form is taken from seleccionActual and not from formaPagoSat_, so with PPD the checklist
    // shows the 99 that will be sent and not the form kept aside.
    const QStringList empresa = VentaFacturacionValidacionService::checklistEmpresaConFormaPago(
        validacion_.checklistEmpresa, seleccionActual().formaPagoSat);
    v->addSpacing(10);
    if (!empresa.isEmpty()) {
        v->addWidget(seccionRevision(QStringLiteral("seccionEmpresa"), QStringLiteral("business"),
                                     kTealEmpresaRevision, QStringLiteral("Datos para facturar"), empresa,
                                     medio));
    }
    v->addSpacing(10);
    v->addWidget(RevisionPreviaFacturaDialogo::tarjetaConceptos_(
        validacion_.conceptos, capturando_,
        [yo](const ConceptoRevisionFactura& c) {
            if (yo) lanzar(yo->capturar_(yo->entrada_.onCapturar, c), QStringLiteral("Revisión previa"));
        },
        {}));
    v->addSpacing(14);

    DatosBloquePago d;
    // This flag, esContado and creditoPpd split the sales so that exactly one is true. Credit with
    // entrada_.creditoPpd false sets only this one; a cash sale sets only esContado, even if
    // entrada_.creditoPpd were true. notaMetodoPago relies on that split.
    d.creditoLiquidadoSinCfdi = entrada_.esCredito && !entrada_.creditoPpd;
    d.esContado = !entrada_.esCredito;
    d.formaPagoSat = formaPagoSat_;
    d.metodoPagoSat = metodoPagoSat_;
    // Cada elección se guarda y la revisión se dibuja de nuevo.
    auto guardar = [yo](QString RevisionPreviaFacturaVentana::*campo) {
        // One setter serves all the text fields: campo is a pointer to the member to write, and
        // each call of guardar returns a callback tied to its own field. yo.data() is needed
        // because QPointer has no ->* operator.
        return [yo, campo](const QString& valor) {
            if (!yo) return;
            (yo.data()->*campo) = valor;
            // Must come after the assignment, since the new widgets are built from the fields. The
            // whole review is redrawn because one choice can alter others: PPD swaps the form
            // field, and an IVA mode can add the base question.
            yo->redibujar_();
        };
    };
    d.onFormaPagoSatChanged = guardar(&RevisionPreviaFacturaVentana::formaPagoSat_);
    d.onMetodoPagoSatChanged = guardar(&RevisionPreviaFacturaVentana::metodoPagoSat_);
    d.onUsoCfdiChanged = guardar(&RevisionPreviaFacturaVentana::usoCfdi_);
    d.esPublicoGeneral = entrada_.esPublicoGeneral;
    d.creditoPpd = entrada_.esCredito && entrada_.creditoPpd;
    d.usoCfdi = usoCfdi_;
    d.usosCfdi = usosCfdi_;
    // For a sale that already has IVA the list is passed empty, which removes both the IVA field
    // and its note.
    d.opcionesIva = entrada_.sinIva ? opcionesIva_ : QList<OpcionModoIva>{};
    d.modoIva = modoIva_;
    d.ivaAgregadoEstimado = entrada_.ivaAgregadoEstimado;
    d.ivaSobreDeudaEstimado = entrada_.ivaSobreDeudaEstimado;
    d.mostrarBaseIva = preguntaBase_();
    d.baseIva = baseIva_;
    d.onModoIvaChanged = guardar(&RevisionPreviaFacturaVentana::modoIva_);
    d.onBaseIvaChanged = guardar(&RevisionPreviaFacturaVentana::baseIva_);
    d.saldoPendiente = entrada_.saldoPendiente;
    d.totalVenta = entrada_.totalVenta;
    v->addWidget(RevisionPreviaFacturaDialogo::bloqueFormaPago_(d));

    if (entrada_.receptorCambiable) {
        v->addSpacing(14);
        auto* receptor = new QWidget(medio);
        receptor->setObjectName(QStringLiteral("bloqueReceptor"));
        auto* rv = new QVBoxLayout(receptor);
        rv->setContentsMargins(0, 0, 0, 0);
        rv->setSpacing(6);
        rv->addWidget(negritaRevision(QStringLiteral(u"¿A quién se factura?"), receptor));
        rv->addWidget(textoRevisionFactura(
            QStringLiteral(u"Cambia el receptor de esta venta sin salir de aquí; la venta "
                           u"sigue de contado y pagada."),
            "cuerpoPequeno", receptor));
        // Offered only when it would change something: a sale already set to the general public
        // shows just the client catalogue.
        if (!entrada_.esPublicoGeneral) {
            auto* publico = botonRevisionFactura(QStringLiteral("receptorPublico"),
                                                 QStringLiteral(u"Público en general (XAXX010101000)"),
                                                 QStringLiteral("storefront"), "contorno", receptor);
            connect(publico, &QPushButton::clicked, this, [this] {
                // Closes with only the recipient action filled in. The method, form, use and IVA
                // mode are left empty, so choices made in this window are not carried over to the
                // new recipient. The catalogue button does the same with its own word.
                cerrarCon(SeleccionTimbradoCfdi{QStringLiteral("publico"), {}, {}, {}, {}});
            });
            rv->addWidget(publico, 0, Qt::AlignLeft);
        }
        auto* catalogo = botonRevisionFactura(QStringLiteral("receptorCatalogo"),
                                              QStringLiteral("Elegir cliente con datos fiscales"),
                                              QStringLiteral("person_search"), "contorno", receptor);
        // Tonal: el contenedor secundario del tema.
        catalogo->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; }")
                                    .arg(AppTheme::actual().colores.secondaryContainer.name(),
                                         AppTheme::actual().colores.onSecondaryContainer.name()));
        connect(catalogo, &QPushButton::clicked, this, [this] {
            cerrarCon(SeleccionTimbradoCfdi{QStringLiteral("catalogo"), {}, {}, {}, {}});
        });
        rv->addWidget(catalogo, 0, Qt::AlignLeft);
        v->addWidget(receptor);
    }
    v->addStretch(1);
    return medio;
}

QWidget* RevisionPreviaFacturaVentana::pie_() {
    const auto [pie, v] = pieRevision_(QStringLiteral("pieRevision"), QMargins(0, 0, 0, 0), 0);
    auto* cancelar = botonCancelar_(pie);
    auto* previa = botonPrevia_(pie, [this] {
        // The base is checked first, so the user gets the banner even when no preview handler was
        // given. Without a handler nothing else happens.
        if (!revisarBase_() || !entrada_.onPrevia) return;
        lanzar(entrada_.onPrevia(seleccionActual()), QStringLiteral("Revisión previa"));
    });
    auto* json = botonRevisionFactura(QStringLiteral("verJsonStamp"), QStringLiteral("Ver JSON stamp"),
                                      QStringLiteral("data_object"), "contorno", pie);
    connect(json, &QPushButton::clicked, this, [this] {
        if (!revisarBase_() || !entrada_.onVerJsonStamp) return;
        // Sends the same selection that stamping would return, and the window stays open, since
        // cerrarCon is not called.
        lanzar(entrada_.onVerJsonStamp(seleccionActual()), QStringLiteral("Revisión previa"));
    });
    auto* timbrar = botonRevisionFactura(QStringLiteral("timbrarCfdi"), QStringLiteral("Timbrar CFDI"),
                                         QStringLiteral("verified_user"), "lleno", pie);
    // The state is fixed when the footer is drawn, so a capture that starts or ends shows here
    // only after a redraw. timbrar_ checks the missing keys again on the click and does not depend
    // on this button being disabled.
    timbrar->setEnabled(validacion_.faltantes.isEmpty() && !capturando_);
    connect(timbrar, &QPushButton::clicked, this, [this] { timbrar_(); });
    auto* botones = filaBotones_(QStringLiteral("botonesRevision"), QMargins(20, 10, 20, 14),
                                 {cancelar, previa, json, timbrar}, pie);
    v->addWidget(botones);
    return pie;
}

} // namespace nuvra
