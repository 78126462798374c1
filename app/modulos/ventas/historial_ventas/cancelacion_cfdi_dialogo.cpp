/*
 * Shows the dialog that asks why a CFDI is being cancelled and, when the reason demands it, for
 * the UUID of the document that replaces it. mostrar opens it and waits; confirmar checks the
 * fields and closes it with a ResultadoCancelacionCfdi, while Cerrar closes it with an empty value
 * that mostrar turns into nullopt. Nothing is sent to the SAT here: the caller receives the reason
 * and the UUID. A change of reason shows or hides the UUID block and resizes the card.
 */
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

CancelacionCfdiDialogo::CancelacionCfdiDialogo(QWidget* ventana, const QString& folio, const QString& uuidCfdi,
                                               const std::optional<QString>& documento)
    : DialogoTarjeta(ventana, kAnchoMaximo_) {
    setObjectName(QStringLiteral("cancelacionCfdiDialogo"));
    tarjeta()->setStyleSheet(QStringLiteral("QFrame#tarjetaDialogo { border-radius: 20px; }"));

    auto* titulo = new QLabel(QStringLiteral("Cancelar CFDI"), tarjeta());
    titulo->setObjectName(QStringLiteral("tituloCancelacionCfdi"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    columna()->addWidget(titulo);

    // A given documento replaces the whole "Venta " + folio text, and the UUID goes on a second
    // line only when it is not blank. Folio A12 with a UUID of spaces gives just "Venta A12".
    QString referencia = documento ? *documento : QStringLiteral("Venta ") + folio;
    if (!uuidCfdi.trimmed().isEmpty()) referencia += QStringLiteral("\nUUID: ") + uuidCfdi.trimmed();
    auto* ref = new QLabel(referencia, tarjeta());
    ref->setObjectName(QStringLiteral("referenciaCancelacionCfdi"));
    ref->setWordWrap(true);
    ref->setTextInteractionFlags(Qt::TextSelectableByMouse);
    columna()->addWidget(ref);

    auto* ayuda = new QLabel(
        QStringLiteral(u"Inicia la cancelación del CFDI ante el SAT (motivo 01–04; a veces pide UUID sustituto)."),
        tarjeta());
    ayuda->setObjectName(QStringLiteral("ayudaCancelacionCfdi"));
    ayuda->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    ayuda->setWordWrap(true);
    columna()->addWidget(ayuda);

    auto* etiquetaMotivo = new QLabel(QStringLiteral(u"Motivo de cancelación"), tarjeta());
    etiquetaMotivo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    motivo_ = new QComboBox(tarjeta());
    motivo_->setObjectName(QStringLiteral("motivoCancelacion"));
    // En una ventana angosta el motivo se recorta en lugar de ensanchar la tarjeta.
    motivo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    motivo_->setMinimumContentsLength(12);
    motivo_->setAccessibleName(etiquetaMotivo->text());
    for (const CodigoEtiquetaSat& m : motivosCancelacionCfdi())
        motivo_->addItem(m.etiqueta, m.codigo);
    // Preselects by code and not by position, so the order of the list can change. It runs before
    // the signal is connected, which is why the constructor ends with its own call to
    // mostrarSustituto_.
    motivo_->setCurrentIndex(motivo_->findData(QStringLiteral("02")));
    auto* bloqueMotivo = new QVBoxLayout;
    bloqueMotivo->setSpacing(4);
    bloqueMotivo->addWidget(etiquetaMotivo);
    bloqueMotivo->addWidget(motivo_);
    columna()->addLayout(bloqueMotivo);

    // El campo se oculta con otro motivo pero conserva lo escrito.
    bloqueSustituto_ = new QWidget(tarjeta());
    bloqueSustituto_->setObjectName(QStringLiteral("bloqueUuidSustituto"));
    auto* colSustituto = new QVBoxLayout(bloqueSustituto_);
    colSustituto->setContentsMargins(0, 0, 0, 0);
    colSustituto->setSpacing(6);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("uuidSustituto");
    op.etiqueta = QStringLiteral("UUID del CFDI sustituto");
    op.pista = QStringLiteral("xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx");
    op.autocorregir = false;
    uuid_ = new AppTextfieldRedondeado(op, bloqueSustituto_);
    colSustituto->addWidget(uuid_);
    auto* nota = new QLabel(QStringLiteral(u"Motivo 01 exige el UUID del comprobante que sustituye a este."),
                            bloqueSustituto_);
    nota->setObjectName(QStringLiteral("notaUuidSustituto"));
    nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    nota->setWordWrap(true);
    colSustituto->addWidget(nota);
    columna()->addWidget(bloqueSustituto_);

    auto* acciones = new QHBoxLayout;
    acciones->addStretch();
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), tarjeta());
    cerrar->setObjectName(QStringLiteral("cerrarCancelacionCfdi"));
    cerrar->setProperty("tipo", QStringLiteral("texto"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar CFDI"), tarjeta());
    cancelar->setObjectName(QStringLiteral("confirmarCancelacionCfdi"));
    cancelar->setProperty("tipo", QStringLiteral("lleno"));
    acciones->addWidget(cerrar);
    acciones->addWidget(cancelar);
    columna()->addLayout(acciones);

    connect(cerrar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
    connect(cancelar, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(motivo_, &QComboBox::currentIndexChanged, this, [this] { mostrarSustituto_(); });
    mostrarSustituto_();
}

void CancelacionCfdiDialogo::mostrarSustituto_() {
    bloqueSustituto_->setVisible(motivoRequiereUuidSustituto(motivo_->currentData().toString()));
    // La tarjeta crece o se encoge con el campo al momento.
    ajustarTarjeta_();
}

// Leaves 24 px free on each side up to the maximum, with a floor of 200: a 1000 px window gives
// 480, one of 400 gives 352 and one of 220 gives 200. The width is set first because the height of
// wrapped labels is computed from it.
void CancelacionCfdiDialogo::ajustarTarjeta_() {
    const int ancho = qMax(200, qMin(kAnchoMaximo_, width() - 48));
    tarjeta()->setFixedWidth(ancho);
    // Los textos que se parten en renglones piden su alto según el ancho.
    if (QLayout* l = tarjeta()->layout(); l && l->hasHeightForWidth()) {
        // Drops the cached sizes, which may still count the block as it was before being shown or
        // hidden.
        l->invalidate();
        tarjeta()->setMinimumHeight(l->totalHeightForWidth(ancho));
    }
}

void CancelacionCfdiDialogo::resizeEvent(QResizeEvent* evento) {
    // A lo más 480 px, y nunca más ancha que la ventana.
    ajustarTarjeta_();
    DialogoTarjeta::resizeEvent(evento);
}

// If the reason needs a UUID and the one typed is invalid, only the banner appears and the dialog
// stays open with its contents. Spaces around the UUID are removed before the check, so the result
// carries it trimmed.
void CancelacionCfdiDialogo::confirmar() {
    const QString motivo = motivo_->currentData().toString();
    const QString uuid = uuid_->texto().trimmed();
    const bool requiere = motivoRequiereUuidSustituto(motivo);
    if (requiere && !esUuidCfdiValido(uuid)) {
        AppSnackbar::banner(QStringLiteral("Cancelar"),
                            QStringLiteral(u"Capture un UUID sustituto válido (36 caracteres)."));
        return;
    }
    // A UUID typed under 01 stays in the hidden field after switching to 02, so it is dropped here
    // and uuidSustituto goes out empty.
    cerrarCon(ResultadoCancelacionCfdi{motivo, requiere ? uuid : QString()});
}

// Calls DialogoKit directly, past the immediate base, so whatever DialogoTarjeta does on a press
// does not run.
void CancelacionCfdiDialogo::mousePressEvent(QMouseEvent* evento) {
    // Un toque en el velo no lo cierra.
    DialogoKit::mousePressEvent(evento);
}

// The strings come in by value because the coroutine may resume after the caller's arguments are
// gone. After the wait only r is read, not dialogo; the pointer form of any_cast gives null for an
// empty value instead of throwing.
QCoro::Task<std::optional<ResultadoCancelacionCfdi>>
CancelacionCfdiDialogo::mostrar(QString folio, QString uuidCfdi, std::optional<QString> documento) {
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new CancelacionCfdiDialogo(ventana, folio, uuidCfdi, documento);
    const std::any r = co_await DialogoKit::abrirYEsperar(dialogo);
    if (const auto* c = std::any_cast<ResultadoCancelacionCfdi>(&r)) co_return *c;
    co_return std::nullopt;
}

} // namespace nuvra
