/*
 * Builds the frame shared by the savings dialogs and the controls placed inside it. The
 * constructor chooses once, from the window width, between a full-screen page and a centred card;
 * armar then receives the content and both buttons and lays out the chosen form, so it has to run
 * once before the dialog is shown. Painting follows that same choice, while outside clicks and
 * resizing depend on tarjeta_, which armar sets for the card form. The free functions create the
 * fields, labels, group combo and buttons, and turn captured amount text into a number.
 */
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/vigia_tema.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace nuvra {

namespace {

constexpr int kAnchoTarjetaAhorro = 440;
// Serves as both the field's limit and the counter's denominator, so the two stay in step.
constexpr int kLargoNotaAhorro = 120;

// Deja pasar solo cifras, "." y ","; lo demás se quita de lo tecleado o pegado.
class FiltroMontoAhorro : public QValidator {
public:
    using QValidator::QValidator;
    // Always answers Acceptable because the text is cleaned in place rather than rejected. Pasting
    // "$1,250.50" with the cursor at 9 leaves "1,250.50" with the cursor at 8. Only characters are
    // checked, not their order, so "1..2" also passes and is left to the parsing in
    // montoDesdeTexto.
    State validate(QString& texto, int& pos) const override {
        QString limpio;
        limpio.reserve(texto.size());
        int nuevaPos = pos;
        for (int i = 0; i < texto.size(); ++i) {
            const QChar c = texto.at(i);
            if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',') {
                limpio.append(c);
            } else if (i < pos) {
                // A character dropped before the cursor pulls it back one place; one dropped after
                // it does not move it.
                --nuevaPos;
            }
        }
        texto = limpio;
        pos = std::clamp(nuevaPos, 0, int(texto.size()));
        return Acceptable;
    }
};

// Vuelve a colocar el prefijo cada vez que el campo cambia de tamaño.
class FiltroPrefijoMonto : public QObject {
public:
    // The line edit is the parent, so the filter is destroyed along with the field it watches.
    FiltroPrefijoMonto(QLineEdit* linea, QLabel* prefijo)
        : QObject(linea)
        , linea_(linea)
        , prefijo_(prefijo) {}
    // Returns false so the line edit still handles the event. On Resize the widget already has its
    // new height, which acomodar reads.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == linea_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) acomodar();
        return false;
    }
    void acomodar() {
        const int ancho = prefijo_->fontMetrics().horizontalAdvance(prefijo_->text()) + 2;
        prefijo_->setGeometry(10, 0, ancho, linea_->height());
    }

private:
    QLineEdit* linea_;
    QLabel* prefijo_;
};

} // namespace

int anchoParaDialogoAhorro(const QWidget* ventana) {
    return ventana ? ventana->width() : kAnchoDialogoCentradoAhorro;
}

// Text that cannot be parsed gives 0, so a caller cannot tell it from a typed zero.
double montoDesdeTexto(const QString& texto) {
    return parsearMontoCapturado(texto).value_or(0.0);
}

double centavosAhorro(double monto) {
    return redondearDecimales(monto, 2);
}

DialogoAdaptableAhorro::DialogoAdaptableAhorro(QWidget* ventana, int anchoVentana, const QString& titulo,
                                               const QString& tooltipCerrar)
    : DialogoKit(ventana, !esPantallaCompleta(anchoVentana))
    , pantallaCompleta_(esPantallaCompleta(anchoVentana))
    , tooltipCerrar_(tooltipCerrar) {
    setAccessibleName(titulo);
    setProperty("pantallaCompleta", pantallaCompleta_);
    // Created without a parent; armar gives it one in either form.
    titulo_ = new QLabel(titulo);
    titulo_->setObjectName(QStringLiteral("tituloDialogo"));
    titulo_->setWordWrap(true);
}

void DialogoAdaptableAhorro::armar(QWidget* contenido, QPushButton* cancelar, QPushButton* aceptar) {
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("contenidoDialogo"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* interior = new QWidget;
    interior->setObjectName(QStringLiteral("interiorDialogo"));
    auto* margen = new QVBoxLayout(interior);
    margen->setSpacing(0);
    margen->addWidget(contenido);
    // Absorbs the spare height, keeping short content at the top.
    margen->addStretch(1);
    // The interior gets its layout before this call, because a scroll area may not show a widget
    // whose layout arrives later.
    area->setWidget(interior);

    // This row has no owner until one of the two branches below adds it to the card or the footer.
    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    botones->addStretch(1);
    botones->addWidget(cancelar);
    botones->addWidget(aceptar);

    if (!pantallaCompleta_) {
        auto* tarjeta = new QFrame(this);
        tarjeta->setObjectName(QStringLiteral("tarjetaDialogo"));
        tarjeta->setProperty("dialogo", true);
        tarjeta_ = tarjeta;
        auto* columna = new QVBoxLayout(tarjeta);
        columna->setContentsMargins(24, 20, 24, 16);
        columna->setSpacing(16);
        titulo_->setProperty("estiloTexto", QStringLiteral("tituloGrande"));
        columna->addWidget(titulo_);
        margen->setContentsMargins(0, 0, 0, 0);
        columna->addWidget(area, 1);
        columna->addLayout(botones);
        auto* centro = new QVBoxLayout(this);
        centro->setContentsMargins(24, 24, 24, 24);
        // Centring keeps the card at its own size, and the area around it still belongs to the
        // dialog, which receives the clicks there. The 24 margins on both sides are the 48 that
        // resizeEvent subtracts.
        centro->addWidget(tarjeta, 0, Qt::AlignCenter);
        return;
    }

    // A close tooltip selects the cross; an empty one selects the back arrow with "Volver".
    const bool cruz = !tooltipCerrar_.isEmpty();
    auto* volver =
        new BotonIcono(cruz ? QStringLiteral("close") : QStringLiteral("arrow_back"),
                       cruz ? tooltipCerrar_ : QStringLiteral("Volver"), QStringLiteral("cerrarDialogo"));
    // The lambda drops the checked flag of clicked, so the dialog closes without a result.
    connect(volver, &QToolButton::clicked, this, [this] { cerrar(); });
    AppTituloAppbar::Opciones op;
    op.botonInicial = volver;
    op.botonInicialPropio = false;
    auto* barra = new AppTituloAppbar(titulo_->text(), op, this);
    barra->setObjectName(QStringLiteral("barraDialogo"));
    // The bar shows its own copy of the title. The label is hidden explicitly so that showing the
    // dialog does not reveal it, and parented so it is freed with the dialog.
    titulo_->hide();
    titulo_->setParent(this);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra);
    margen->setContentsMargins(20, 16, 20, 16);
    columna->addWidget(area, 1);
    auto* linea = new QFrame(this);
    linea->setProperty("divisor", true);
    columna->addWidget(linea);
    auto* pie = new QWidget(this);
    pie->setObjectName(QStringLiteral("pieDialogo"));
    botones->setContentsMargins(16, 12, 16, 12);
    pie->setLayout(botones);
    columna->addWidget(pie);
}

void DialogoAdaptableAhorro::cerrar(const QVariant& resultado) {
    // Navigation is asked to close its top entry only while this dialog is the active modal, so
    // another one opened above is not closed by mistake. If it declines, the dialog closes itself
    // below.
    if (QApplication::activeModalWidget() == this && AppNav::cerrarTope(resultado)) return;
    // An invalid QVariant becomes an empty std::any, meaning no result; otherwise the any holds
    // the QVariant itself, not the value inside it.
    cerrarCon(resultado.isValid() ? std::any(resultado) : std::any());
}

void DialogoAdaptableAhorro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (pantallaCompleta_) {
        p.fillRect(rect(), AppTheme::actual().fondoPagina);
    } else {
        // The veil's alpha is 255 * 0.54 = 137.7, rounded to 138, so what lies behind shows
        // through.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
    }
}

void DialogoAdaptableAhorro::mousePressEvent(QMouseEvent* evento) {
    // The card is a direct child, so its geometry and the event position share coordinates.
    if (tarjeta_ && !tarjeta_->geometry().contains(evento->position().toPoint())) {
        cerrar();
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

void DialogoAdaptableAhorro::resizeEvent(QResizeEvent* evento) {
    // La tarjeta nunca pasa del ancho de la ventana menos su orilla, ni de su alto.
    if (tarjeta_) {
        // A width of 1000 gives 440, 400 gives 352, and 260 gives 212, raised to the floor of 240.
        tarjeta_->setFixedWidth(std::max(240, std::min(kAnchoTarjetaAhorro, width() - 48)));
        // Only the maximum is set, so a short card stays short and longer content scrolls inside:
        // a height of 600 allows 552.
        tarjeta_->setMaximumHeight(std::max(200, height() - 48));
    }
    DialogoKit::resizeEvent(evento);
}

AppTextfieldRedondeado* campoMontoAhorro(const OpcionesCampoMontoAhorro& o) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = o.nombre;
    op.etiqueta = o.etiqueta;
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.filtro = new FiltroMontoAhorro;
    op.controlFinal = o.controlFinal;
    op.alCambiar = o.alCambiar;
    // Wrapped only when set, since calling an empty std::function throws. The wrapper discards the
    // text the field passes.
    if (o.alEnviar) op.alEnviar = [f = o.alEnviar](const QString&) { f(); };
    auto* campo = new AppTextfieldRedondeado(op);
    // El prefijo "$ " vive dentro del campo, antes del texto.
    QLineEdit* linea = campo->lineaEdicion();
    auto* prefijo = new QLabel(QStringLiteral("$ "), linea);
    prefijo->setObjectName(QStringLiteral("prefijoMonto"));
    // Clicks on the prefix reach the line edit beneath it.
    prefijo->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int ancho = prefijo->fontMetrics().horizontalAdvance(prefijo->text());
    const QMargins m = linea->textMargins();
    // Widens only the left margin so typing starts after the prefix: a margin of 4 and a prefix of
    // 12 give 18.
    linea->setTextMargins(m.left() + ancho + 2, m.top(), m.right(), m.bottom());
    auto* filtro = new FiltroPrefijoMonto(linea, prefijo);
    // Places the prefix at once, without waiting for the first Resize or Show.
    filtro->acomodar();
    linea->installEventFilter(filtro);
    return campo;
}

AppTextfieldRedondeado* campoNotaAhorro(QWidget* padre) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("nota");
    op.etiqueta = QStringLiteral("Nota (opcional)");
    op.largoMaximo = kLargoNotaAhorro;
    auto* campo = new AppTextfieldRedondeado(op, padre);
    // El contador va en su propia línea: la ayuda del campo la rehace el campo mismo.
    auto* contador = new QLabel(QStringLiteral("0/%1").arg(kLargoNotaAhorro), campo);
    contador->setObjectName(QStringLiteral("contadorNota"));
    contador->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    contador->setAlignment(Qt::AlignRight);
    if (campo->layout()) campo->layout()->addWidget(contador);
    // Also follows changes made by code, and the connection ends with the label. "Pago" shows
    // "4/120".
    QObject::connect(campo->lineaEdicion(), &QLineEdit::textChanged, contador, [contador](const QString& t) {
        contador->setText(QStringLiteral("%1/%2").arg(t.size()).arg(kLargoNotaAhorro));
    });
    return campo;
}

QLabel* textoDialogoAhorro(const QString& texto, const QString& estilo, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setWordWrap(true);
    // Without this, QLabel could interpret text containing tags as rich text instead of showing it
    // literally.
    l->setTextFormat(Qt::PlainText);
    if (!estilo.isEmpty()) l->setProperty("estiloTexto", estilo);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// elegido is read now and written at each choice, so it must stay valid while both dueno and the
// combo exist.
QComboBox* comboGruposAhorro(QObject* dueno, const QString& general, const QStringList& grupos,
                             std::optional<QString>* elegido) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("grupo"));
    // The invalid QVariant marks the general entry, keeping it distinct even from a group with the
    // same text.
    combo->addItem(general, QVariant());
    for (const QString& g : grupos)
        combo->addItem(g, g);
    // A name missing from the list gives -1, which max turns into 0, the general entry.
    if (*elegido) combo->setCurrentIndex(std::max(0, combo->findData(**elegido)));
    // activated fires on the user's choice, not on the setCurrentIndex above.
    QObject::connect(combo, &QComboBox::activated, dueno, [combo, elegido](int i) {
        const QVariant v = combo->itemData(i);
        *elegido = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    return combo;
}

QLabel* avisoDialogoAhorro(const QString& nombre) {
    auto* l = textoDialogoAhorro({}, QStringLiteral("cuerpoPequeno"), nombre);
    auto pintar = [l] {
        // Ámbar legible sobre la superficie de cada tema.
        const QColor c = AppTheme::actual().oscuro ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xA1, 0x55, 0x00);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    };
    // Sets the colour for the current theme; the registration after it covers later changes.
    pintar();
    alCambiarTema(l, pintar);
    return l;
}

QPushButton* botonCancelarAhorro() {
    auto* b = new QPushButton(QStringLiteral("Cancelar"));
    b->setObjectName(QStringLiteral("cancelar"));
    b->setProperty("tipo", QStringLiteral("texto"));
    return b;
}

QPushButton* botonAceptarAhorro(const QString& texto) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QStringLiteral("aceptar"));
    b->setProperty("tipo", QStringLiteral("lleno"));
    b->setDefault(false);
    // With both settings off, Qt does not choose this button to be pressed by Enter.
    b->setAutoDefault(false);
    return b;
}

} // namespace nuvra
