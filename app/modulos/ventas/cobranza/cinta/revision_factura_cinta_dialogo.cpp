/*
 * Shows the review window that comes before invoicing a tape document and closes it with the
 * chosen payment method, form and use. The constructor sets the starting choices and draws;
 * header, body and footer are then built from validacion_ and eleccion_, and each change of choice
 * stores its value and draws again. faltantesBloqueanFacturaCinta is the shared gate: the state in
 * the header, the list of data to correct and the continue button all depend on it, so they agree.
 */
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta_dialogo.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "marco/lanzar.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

// Names this screen as the origin of the tasks started with lanzar, both capture and preview.
const QString kOrigenRevisionCinta = QStringLiteral(u"Revisión de cinta");

// El color del estado, opaco, según el tema.
QColor colorEstadoRevisionCinta(RevisionFacturaCintaVentana::Estado estado) {
    const bool oscuro = AppTheme::actual().oscuro;
    switch (estado) {
    case RevisionFacturaCintaVentana::Estado::listo: return QColor(oscuro ? 0x81C784 : 0x2E7D32);
    case RevisionFacturaCintaVentana::Estado::bloqueado: return QColor(oscuro ? 0xE57373 : 0xC62828);
    // This state leaves the switch and takes the orange below, which also gives the function a
    // return value on every path.
    case RevisionFacturaCintaVentana::Estado::soloClavesSat: break;
    }
    return QColor(oscuro ? 0xFFB74D : 0xE65100);
}

// alpha() returns 0 to 255, a scale that Qt style sheets accept in rgba: an opacity of 0.45 is
// written as 115.
QString rgbaRevisionCinta(QColor c, double opacidad) {
    c.setAlphaF(float(opacidad));
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

QCoro::Task<std::optional<SeleccionTimbradoCfdi>>
RevisionFacturaCintaDialogo::mostrar(EntradaRevisionFacturaCinta entrada, QWidget* contexto) {
    return VentanaRevisionFactura::mostrarYEsperar<RevisionFacturaCintaVentana>(std::move(entrada), contexto);
}

// The base class is initialised before entrada_, so entrada.validacion is read while entrada is
// still whole; the move comes afterwards.
RevisionFacturaCintaVentana::RevisionFacturaCintaVentana(QWidget* ventana, EntradaRevisionFacturaCinta entrada)
    : VentanaRevisionFactura(ventana,
                             {QStringLiteral("tarjetaRevisionCinta"), QStringLiteral("contenidoRevisionCinta"),
                              QStringLiteral("cuerpoRevisionCinta")},
                             680, entrada.validacion)
    , entrada_(std::move(entrada)) {
    setObjectName(QStringLiteral("revisionFacturaCinta"));
    setAccessibleName(QStringLiteral(u"Revisión antes de facturar"));
    // The order matters: the list of uses is worked out from the starting choice, and drawing
    // comes last because the body reads both.
    eleccion_ = eleccionInicialFacturaCinta(entrada_.formaPagoEmpresa, entrada_.esPublicoGeneral,
                                            entrada_.regimenFiscalCliente, entrada_.usoCfdiCliente);
    usosCfdi_ = usosCfdiParaFacturaVenta(eleccion_.regimenUsos, eleccion_.usoCfdi);
    redibujar_();
}

// Having nothing missing is checked first. After that, one blocking item is enough for bloqueado;
// what remains is the case where each missing item belongs to a row that lacks just SAT keys,
// which does not stop the user.
RevisionFacturaCintaVentana::Estado RevisionFacturaCintaVentana::estado() const {
    if (validacion_.faltantes.isEmpty()) return Estado::listo;
    if (!faltantesBloqueanFacturaCinta(validacion_).isEmpty()) return Estado::bloqueado;
    return Estado::soloClavesSat;
}

QWidget* RevisionFacturaCintaVentana::encabezado_() {
    // The state is worked out anew each time the header is built, so the title follows the current
    // validation.
    const bool bloquea = estado() == Estado::bloqueado;
    return encabezadoRevision_(
        QStringLiteral("encabezadoRevisionCinta"), QStringLiteral("fact_check"), 4,
        [this, bloquea](QWidget* cab, QVBoxLayout* col) {
            auto* titulo = textoRevisionFactura(bloquea ? QStringLiteral("Falta corregir para facturar")
                                                        : QStringLiteral(u"Revisión antes de facturar"),
                                                "tituloMediano", cab);
            titulo->setObjectName(QStringLiteral("tituloRevisionCinta"));
            QFont f = titulo->font();
            f.setBold(true);
            titulo->setFont(f);
            col->addWidget(titulo);
            auto* sub = textoRevisionFactura(
                entrada_.titulo + QStringLiteral(u" · ") + formatoMoneda(entrada_.total), nullptr, cab);
            sub->setObjectName(QStringLiteral("documentoRevisionCinta"));
            col->addWidget(sub);
            col->addWidget(chipEstado_(cab), 0, Qt::AlignLeft);
        });
}

QWidget* RevisionFacturaCintaVentana::chipEstado_(QWidget* padre) {
    const Estado e = estado();
    const QColor color = colorEstadoRevisionCinta(e);
    const bool oscuro = AppTheme::actual().oscuro;
    // The starting text and icon are those of soloClavesSat; the other two states replace them.
    QString texto = QStringLiteral("Faltan claves SAT por capturar");
    QString icono = QStringLiteral("edit_note");
    if (e == Estado::listo) {
        texto = QStringLiteral("Todo listo para facturar");
        icono = QStringLiteral("check_circle");
    } else if (e == Estado::bloqueado) {
        texto = QStringLiteral("Falta corregir para facturar");
        icono = QStringLiteral("error_outline");
    }
    auto* chip = new QFrame(padre);
    chip->setObjectName(QStringLiteral("chipEstadoRevisionCinta"));
    // The selector names the object, so the border and background apply to the chip and not to the
    // frames or labels inside it.
    chip->setStyleSheet(QStringLiteral("QFrame#chipEstadoRevisionCinta { background: %1; border: 1px solid %2; "
                                       "border-radius: 14px; }")
                            .arg(rgbaRevisionCinta(color, oscuro ? 0.18 : 0.12), rgbaRevisionCinta(color, 0.45)));
    // El texto va sobre el tinte del chip, no sobre el diálogo: se mide contra él.
    const QColor textoLegible =
        colorLegibleSobre(color, mezclaOpaca(AppTheme::actual().dialogo.fondo, color, oscuro ? 0.18 : 0.12));
    auto* h = new QHBoxLayout(chip);
    h->setContentsMargins(10, 4, 12, 4);
    h->setSpacing(6);
    h->addWidget(iconoRevisionFactura(icono, color, 16, chip));
    auto* l = textoRevisionFactura(texto, "etiquetaMediana", chip);
    // Without wrapping, the text stays on one line and the chip keeps its pill shape.
    l->setWordWrap(false);
    l->setObjectName(QStringLiteral("textoChipEstadoRevisionCinta"));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(textoLegible.name()));
    h->addWidget(l);
    return chip;
}

QWidget* RevisionFacturaCintaVentana::cuerpo_() {
    const auto& colores = AppTheme::actual().colores;
    const QStringList bloqueos = faltantesBloqueanFacturaCinta(validacion_);
    QStringList mostrados;
    // Los problemas de renglones se ven en la tarjeta de conceptos.
    for (const QString& b : bloqueos)
        if (!b.startsWith(QStringLiteral("Artículo"))) mostrados.append(b);

    auto* cuerpo = new QWidget;
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(20, 12, 20, 8);
    v->setSpacing(10);

    auto* aviso = new QWidget(cuerpo);
    aviso->setObjectName(QStringLiteral("avisoPropositoCinta"));
    auto* ha = new QHBoxLayout(aviso);
    ha->setContentsMargins(0, 0, 0, 0);
    ha->setSpacing(8);
    ha->addWidget(iconoRevisionFactura(QStringLiteral("info"), colores.primary, 18, aviso), 0, Qt::AlignTop);
    ha->addWidget(
        textoRevisionFactura(
            QStringLiteral(u"Esta pantalla es solo para ver y corregir los datos de cliente, empresa y "
                           u"artículos. En el siguiente paso podrás elegir el tipo, el uso CFDI y la "
                           u"forma de pago de la factura."),
            "cuerpoPequeno", aviso),
        1);
    v->addWidget(aviso);

    if (!mostrados.isEmpty()) {
        auto* t = new QFrame(cuerpo);
        t->setObjectName(QStringLiteral("tarjetaFaltantesCinta"));
        // One value feeds both the card background and the contrast calculation for its title, so
        // the two cannot drift apart.
        const double tinte = AppTheme::actual().oscuro ? 0.18 : 0.08;
        t->setStyleSheet(QStringLiteral("QFrame#tarjetaFaltantesCinta { background: %1; border: 1px solid %2; "
                                        "border-radius: 12px; }")
                             .arg(rgbaRevisionCinta(colores.error, tinte), rgbaRevisionCinta(colores.error, 0.45)));
        auto* tv = new QVBoxLayout(t);
        tv->setContentsMargins(14, 12, 14, 12);
        tv->setSpacing(6);
        auto* titulo =
            textoRevisionFactura(QStringLiteral("Corrige estos datos antes de continuar:"), nullptr, t);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        // The title colour is adjusted against the opaque mix of dialog background and tint, which
        // is what the reader sees behind the letters.
        titulo->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;")
                                  .arg(colorLegibleSobre(colores.error,
                                                         mezclaOpaca(AppTheme::actual().dialogo.fondo, colores.error, tinte))
                                           .name()));
        tv->addWidget(titulo);
        for (const QString& p : mostrados) {
            auto* fila = new QHBoxLayout;
            fila->setSpacing(8);
            fila->addWidget(iconoRevisionFactura(QStringLiteral("error"), colores.error, 16, t), 0,
                            Qt::AlignTop);
            auto* l = textoRevisionFactura(p, "cuerpoPequeno", t);
            l->setObjectName(QStringLiteral("faltanteCinta"));
            l->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
            fila->addWidget(l, 1);
            tv->addLayout(fila);
        }
        v->addWidget(t);
    }

    if (!validacion_.checklistCliente.isEmpty())
        v->addWidget(RevisionPreviaFacturaDialogo::tarjetaChecklist(
            QStringLiteral("seccionCliente"), QStringLiteral("person"), colores.primary,
            QStringLiteral("Cliente (receptor)"), validacion_.checklistCliente));
    // The checklist uses the form from seleccionActual, not the raw field, so with PPD it is built
    // with "99", the same form that will be sent on.
    const QStringList empresa = VentaFacturacionValidacionService::checklistEmpresaConFormaPago(
        validacion_.checklistEmpresa, seleccionActual().formaPagoSat);
    if (!empresa.isEmpty())
        v->addWidget(RevisionPreviaFacturaDialogo::tarjetaChecklist(
            QStringLiteral("seccionEmpresa"), QStringLiteral("business"), QColor(0x00897B),
            QStringLiteral("Datos para facturar"), empresa));

    // The callbacks below may outlive the window. QPointer becomes null when the window is
    // destroyed, so they check it before touching any member.
    QPointer<RevisionFacturaCintaVentana> yo(this);
    // renglonCapturableCinta decides which rows offer capture, and capturando_ tells the list
    // whether a capture is under way.
    v->addWidget(RevisionPreviaFacturaDialogo::listaConceptosRevision(
        validacion_.conceptos, capturando_,
        [yo](const ConceptoRevisionFactura& c) {
            if (yo) lanzar(yo->capturar_(yo->entrada_.onCapturar, c), kOrigenRevisionCinta);
        },
        renglonCapturableCinta));

    // Cada elección se guarda y la revisión se dibuja de nuevo.
    auto guardar = [yo](QString EleccionPagoFacturaCinta::*campo) {
        return [yo, campo](const QString& valor) {
            if (!yo) return;
            (yo->eleccion_.*campo) = valor;
            yo->redibujar_();
        };
    };
    v->addWidget(RevisionPreviaFacturaDialogo::bloquePagoUsoCfdi(
        eleccion_.formaPago, eleccion_.metodoPago, guardar(&EleccionPagoFacturaCinta::formaPago),
        guardar(&EleccionPagoFacturaCinta::metodoPago), guardar(&EleccionPagoFacturaCinta::usoCfdi),
        entrada_.esPublicoGeneral, eleccion_.usoCfdi, usosCfdi_));

    // Holds just in the soloClavesSat state: something is missing, but nothing that blocks. It
    // explains why the user can continue with items still pending.
    if (bloqueos.isEmpty() && !validacion_.faltantes.isEmpty()) {
        auto* nota = textoRevisionFactura(
            QStringLiteral(
                u"Las claves SAT faltantes también se pueden capturar en el formulario de timbrado."),
            "cuerpoPequeno", cuerpo);
        nota->setObjectName(QStringLiteral("notaClavesSatCinta"));
        v->addWidget(nota);
    }
    // The stretch takes up the spare height, so the cards stay together at the top.
    v->addStretch(1);
    return cuerpo;
}

QWidget* RevisionFacturaCintaVentana::pie_() {
    const auto [pie, v] = pieRevision_(QStringLiteral("pieRevisionCinta"), QMargins(20, 8, 20, 14), 8);
    auto* nota = textoRevisionFactura(
        QStringLiteral(u"Si cancelas se detiene todo el proceso: no se factura, no se cobra ni se liquida."),
        "cuerpoPequeno", pie);
    nota->setObjectName(QStringLiteral("notaCancelarCinta"));
    v->addWidget(nota);

    auto* cancelar = botonCancelar_(pie);
    // The preview gets the choices as they are at the moment of the click. An empty onPrevia makes
    // the button do nothing.
    auto* previa = botonPrevia_(pie, [this] {
        if (entrada_.onPrevia) lanzar(entrada_.onPrevia(seleccionActual()), kOrigenRevisionCinta);
    });
    auto* continuar = botonRevisionFactura(QStringLiteral("continuar"), QStringLiteral("Continuar"),
                                           QStringLiteral("arrow_forward"), "lleno", pie);
    // Right-to-left layout places the button's icon after its text.
    continuar->setLayoutDirection(Qt::RightToLeft);
    // Missing SAT keys alone do not disable the button. A capture in progress does, so the review
    // cannot be closed from here with data still being edited.
    continuar->setEnabled(faltantesBloqueanFacturaCinta(validacion_).isEmpty() && !capturando_);
    // The selection is read on the click, not when the footer is built, so it carries the latest
    // choices, with "99" as the form when the method is PPD.
    connect(continuar, &QPushButton::clicked, this, [this] { cerrarCon(seleccionActual()); });
    auto* botones = filaBotones_(QStringLiteral("botonesRevisionCinta"), QMargins(0, 0, 0, 0),
                                 {cancelar, previa, continuar}, pie);
    v->addWidget(botones);
    return pie;
}

} // namespace nuvra
