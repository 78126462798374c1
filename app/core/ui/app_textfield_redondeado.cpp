#include "core/ui/app_textfield_redondeado.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/vigia_tema.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace nuvra {

namespace {

// El rótulo sobre el campo: en una línea mientras cabe y, en una columna más angosta que él,
// partido en renglones; su largo no fija el ancho mínimo del campo (con una letra algo más
// ancha, como la de Windows, un rótulo largo empujaba fuera de su área la columna entera).
class RotuloCampo : public QLabel {
public:
    explicit RotuloCampo(QWidget* padre)
        : QLabel(padre) {
        setWordWrap(true);
    }
    // Con renglones partidos QLabel propone un ancho a ojo (una fracción del texto): el
    // rótulo pide el de su texto en una sola línea.
    QSize sizeHint() const override {
        ensurePolished();
        if (text().isEmpty()) return QLabel::sizeHint();
        const int bordes = width() - contentsRect().width() + 2 * margin();
        const int ancho = fontMetrics().horizontalAdvance(text()) + 1 + bordes;
        return {ancho, heightForWidth(ancho)};
    }
};

// Captura con mayúsculas al inicio de palabra u oración, como pide el campo.
class FiltroMayusculasIniciales : public QValidator {
public:
    FiltroMayusculasIniciales(bool porPalabra, QObject* padre)
        : QValidator(padre)
        , porPalabra_(porPalabra) {}

    State validate(QString& entrada, int&) const override {
        bool inicio = true;
        for (qsizetype i = 0; i < entrada.size(); ++i) {
            const QChar c = entrada[i];
            if (c.isLetter()) {
                if (inicio) entrada[i] = c.toUpper();
                inicio = false;
            } else if (porPalabra_
                           ? c.isSpace()
                           : (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'))) {
                inicio = true;
            }
        }
        return Acceptable;
    }

private:
    bool porPalabra_;
};

bool esControl(QChar c) {
    return c.category() == QChar::Other_Control;
}

// Lo pegado en una línea no trae saltos ni tabuladores: van como espacios.
class FiltroUnaLinea : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& entrada, int& cursor) const override {
        if (std::any_of(entrada.cbegin(), entrada.cend(), esControl))
            entrada = textoDeUnaLinea(entrada, int(entrada.size()));
        cursor = std::min<int>(cursor, int(entrada.size()));
        return Acceptable;
    }
};

class FiltroLineasAcotadas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Polish)
            if (auto* linea = qobject_cast<QLineEdit*>(objeto)) acotarUnaLinea(linea);
        return false;
    }
};

} // namespace

QString textoDeUnaLinea(const QString& texto, int largo) {
    QString r;
    r.reserve(std::min<qsizetype>(texto.size(), largo));
    for (qsizetype i = 0; i < texto.size() && r.size() < largo; ++i) {
        const QChar c = texto[i];
        // Un par sustituto no se parte al cortar.
        if (c.isHighSurrogate() && r.size() + 1 >= largo) break;
        r += esControl(c) ? QLatin1Char(' ') : c;
    }
    return r;
}

void acotarUnaLinea(QLineEdit* linea) {
    // Uno de solo lectura muestra lo que el programa le pone, entero; nadie teclea ahí.
    if (!linea || linea->isReadOnly()) return;
    if (linea->maxLength() > kLargoMaximoUnaLinea) {
        // Qt vuelve a poner el texto al cambiar el máximo y el cursor se iría al final; nadie
        // que escuche al campo debe tomarlo por un movimiento del usuario.
        const QSignalBlocker callado(linea);
        const int cursor = linea->cursorPosition();
        linea->setMaxLength(kLargoMaximoUnaLinea);
        linea->setCursorPosition(std::min(cursor, int(linea->text().size())));
    }
    if (!linea->validator() && !linea->property(kPropiedadTextoCrudo).toBool())
        linea->setValidator(new FiltroUnaLinea(linea));
}

void instalarLineasAcotadas() {
    // Uno por aplicación: vive con ella.
    static QPointer<FiltroLineasAcotadas> filtro;
    if (!qApp || filtro) return;
    filtro = new FiltroLineasAcotadas(qApp);
    qApp->installEventFilter(filtro);
}

AppTextfieldRedondeado::Lineas AppTextfieldRedondeado::lineasPara(bool expandible, std::optional<int> minimo,
                                                                  std::optional<int> maximo) {
    Lineas l;
    l.multilinea = expandible || (maximo && *maximo > 1) || (minimo && *minimo > 1);
    if (expandible) {
        l.minimo = minimo.value_or(1);
    } else if (!l.multilinea) {
        l.maximo = maximo;
        l.minimo = minimo;
    } else if (maximo && *maximo > 1) {
        l.maximo = maximo;
        l.minimo = minimo.value_or(2);
    } else {
        l.minimo = minimo;
    }
    return l;
}

QString AppTextfieldRedondeado::pistaVisible(const std::optional<QString>& etiqueta, const QString& pista) {
    if (!etiqueta || etiqueta->trimmed().isEmpty()) return pista;
    return pista.trimmed() != etiqueta->trimmed() ? pista : QString();
}

AppTextfieldRedondeado::AppTextfieldRedondeado(const Opciones& opciones, QWidget* parent)
    : QWidget(parent)
    , op_(opciones)
    , lineas_(lineasPara(opciones.expandible, opciones.lineasMinimas, opciones.lineasMaximas)) {
    const QString nombre = op_.nombre.isEmpty() ? QStringLiteral("campo") : op_.nombre;
    setObjectName(nombre + QStringLiteral("Campo"));
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);

    etiqueta_ = new RotuloCampo(this);
    etiqueta_->setObjectName(nombre + QStringLiteral("Etiqueta"));
    etiqueta_->setTextFormat(Qt::PlainText);
    columna->addWidget(etiqueta_);

    if (lineas_.multilinea)
        construirArea();
    else
        construirLinea();
    editor()->setObjectName(nombre);
    if (area_ && op_.controlFinal) {
        // En varios renglones el control va a la derecha del área, arriba: dentro de ella
        // taparía el texto y la barra de desplazamiento.
        auto* fila = new QHBoxLayout;
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(6);
        fila->addWidget(area_, 1);
        fila->addWidget(op_.controlFinal, 0, Qt::AlignTop);
        columna->addLayout(fila);
    } else {
        columna->addWidget(editor());
    }
    // Un área no lleva filtro de captura; aun así el filtro es del campo.
    if (area_ && op_.filtro) op_.filtro->setParent(this);
    etiqueta_->setBuddy(editor());

    ayuda_ = new QLabel(this);
    ayuda_->setObjectName(nombre + QStringLiteral("Ayuda"));
    ayuda_->setWordWrap(true);
    ayuda_->setTextFormat(Qt::PlainText);
    columna->addWidget(ayuda_);
    // Con más alto del que pide (una columna sin otro elemento que crezca), lo que sobra
    // queda debajo: la etiqueta no se separa de su campo.
    columna->addStretch(1);

    editor()->installEventFilter(this);
    setFocusProxy(editor());
    setEtiqueta(op_.etiqueta.value_or(QString()));
    pintarEstado();
    alCambiarTema(this, [this] { pintarEstado(); });
    if (op_.autofocus) QTimer::singleShot(0, editor(), [e = editor()] { e->setFocus(Qt::OtherFocusReason); });
}

QWidget* AppTextfieldRedondeado::editor() const {
    return linea_ ? static_cast<QWidget*>(linea_) : static_cast<QWidget*>(area_);
}

void AppTextfieldRedondeado::construirLinea() {
    linea_ = new QLineEdit(this);
    linea_->setReadOnly(op_.soloLectura);
    if (op_.largoMaximo) linea_->setMaxLength(*op_.largoMaximo);
    if (op_.textoCrudo) linea_->setProperty(kPropiedadTextoCrudo, true);
    Qt::InputMethodHints hints = op_.teclado.value_or(Qt::ImhNone);
    if (!op_.autocorregir || op_.oculto) hints |= Qt::ImhNoPredictiveText;
    if (op_.filtro) {
        op_.filtro->setParent(linea_);
        linea_->setValidator(op_.filtro);
    } else if (op_.mayusculas == Mayusculas::todas) {
        hints |= Qt::ImhUppercaseOnly;
    } else if (op_.mayusculas != Mayusculas::ninguna) {
        linea_->setValidator(new FiltroMayusculasIniciales(op_.mayusculas == Mayusculas::palabras, linea_));
    }
    if (op_.oculto) {
        linea_->setEchoMode(QLineEdit::Password);
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData;
        // Un punto por carácter, el mismo en todas las plataformas (lo pone pintarEstado).
        if (op_.soloLectura) {
            linea_->setContextMenuPolicy(Qt::NoContextMenu);
            connect(linea_, &QLineEdit::selectionChanged, linea_, [l = linea_] {
                if (l->hasSelectedText()) l->deselect();
            });
        }
    }
    linea_->setInputMethodHints(hints);
    if (!op_.iconoInicio.isEmpty()) {
        auto* accion = new QAction(linea_);
        accion->setObjectName(QStringLiteral("iconoInicio"));
        accion->setProperty("nombreIcono", op_.iconoInicio);
        linea_->addAction(accion, QLineEdit::LeadingPosition);
    }
    if (op_.controlFinal) {
        auto* fila = new QHBoxLayout(linea_);
        fila->setContentsMargins(0, 0, 6, 0);
        fila->addStretch(1);
        op_.controlFinal->setParent(linea_);
        fila->addWidget(op_.controlFinal, 0, Qt::AlignVCenter);
        linea_->setTextMargins(0, 0, op_.controlFinal->sizeHint().width() + 4, 0);
    }
    connect(linea_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (op_.alCambiar) op_.alCambiar(t);
    });
    // Solo quien pide alEnviar escucha Enter: sin nadie conectado, el Enter de un diálogo
    // pulsa su botón predeterminado.
    if (op_.alEnviar)
        connect(linea_, &QLineEdit::returnPressed, this, [this] { op_.alEnviar(linea_->text()); });
}

void AppTextfieldRedondeado::construirArea() {
    area_ = new QPlainTextEdit(this);
    area_->setReadOnly(op_.soloLectura);
    area_->setTabChangesFocus(true);
    area_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Qt::InputMethodHints hints = op_.teclado.value_or(Qt::ImhMultiLine);
    if (!op_.autocorregir) hints |= Qt::ImhNoPredictiveText;
    area_->setInputMethodHints(hints);
    area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(area_, &QPlainTextEdit::textChanged, this, [this] {
        if (op_.largoMaximo && area_->toPlainText().size() > *op_.largoMaximo) {
            QTextCursor c = area_->textCursor();
            const QString corto = area_->toPlainText().left(*op_.largoMaximo);
            const QSignalBlocker bloqueo(area_);
            area_->setPlainText(corto);
            c.setPosition(int(corto.size()));
            area_->setTextCursor(c);
        }
        if (op_.alCambiar) op_.alCambiar(area_->toPlainText());
    });
    connect(area_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { ajustarAltoArea(); });
    ajustarAltoArea();
}

void AppTextfieldRedondeado::ajustarAltoArea() {
    if (!area_) return;
    // En QPlainTextEdit el alto del documento se cuenta en renglones (ya partidos).
    const int renglones = qMax(1, int(area_->document()->documentLayout()->documentSize().height()));
    int n = qMax(renglones, lineas_.minimo.value_or(1));
    if (lineas_.maximo) n = qMin(n, *lineas_.maximo);
    // La barra solo cuando el texto pasa del máximo: en el resto el campo crece.
    area_->setVerticalScrollBarPolicy(lineas_.maximo && renglones > *lineas_.maximo ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
    const int marco = area_->isVisible() ? area_->height() - area_->viewport()->height() : 2 * (8 + 1);
    const int alto =
        n * area_->fontMetrics().lineSpacing() + marco + 2 * int(area_->document()->documentMargin());
    if (area_->height() != alto) area_->setFixedHeight(alto);
}

QString AppTextfieldRedondeado::texto() const {
    return linea_ ? linea_->text() : area_->toPlainText();
}

void AppTextfieldRedondeado::setTexto(const QString& texto) {
    if (linea_)
        linea_->setText(texto);
    else
        area_->setPlainText(texto);
}

void AppTextfieldRedondeado::setEtiqueta(const QString& etiqueta) {
    op_.etiqueta = etiqueta;
    const bool conEtiqueta = !etiqueta.trimmed().isEmpty();
    etiqueta_->setText(etiqueta);
    etiqueta_->setVisible(conEtiqueta);
    const QString pista = pistaVisible(op_.etiqueta, op_.pista);
    if (linea_)
        linea_->setPlaceholderText(pista);
    else
        area_->setPlaceholderText(pista);
    editor()->setAccessibleName(conEtiqueta ? etiqueta : op_.pista);
}

void AppTextfieldRedondeado::setError(const QString& error) {
    error_ = error.trimmed();
    ponerPropiedadEstilo(editor(), "error", enError());
    pintarEstado();
}

void AppTextfieldRedondeado::pintarEstado() {
    const auto& tema = AppTheme::actual();
    const auto& c = tema.colores;
    const bool foco = editor()->hasFocus();
    QColor colorEtiqueta = enError() ? c.error : (foco ? c.primary : c.onSurfaceVariant);
    etiqueta_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 600; }").arg(colorEtiqueta.name()));
    const QString textoAyuda = enError() ? error_ : op_.ayuda;
    ayuda_->setText(textoAyuda);
    ayuda_->setVisible(!textoAyuda.trimmed().isEmpty());
    ayuda_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; }")
                              .arg((enError() ? c.error : c.onSurfaceVariant).name()));
    if (linea_ && (op_.compacto || op_.oculto)) {
        // Una hoja propia del widget reemplaza las reglas de la hoja general que toca, así
        // que el campo compacto repite el contorno completo con menos relleno.
        QString hoja;
        if (op_.oculto) hoja += QStringLiteral("QLineEdit { lineedit-password-character: 8226; }");
        if (op_.compacto) {
            const auto& f = tema.campos;
            hoja +=
                QStringLiteral("QLineEdit { padding: 3px 10px; min-height: 22px; border-radius: 12px;"
                               " border: 1px solid %1; background-color: %2; }"
                               "QLineEdit:focus { border: 2px solid %3; padding: 2px 9px; }"
                               "QLineEdit[error=\"true\"] { border: 1px solid %4; }")
                    .arg(f.habilitado.color.name(), f.colorRelleno.name(), c.primary.name(), c.error.name());
        }
        if (linea_->styleSheet() != hoja) linea_->setStyleSheet(hoja);
    }
    if (linea_) {
        for (auto* a : linea_->actions()) {
            const QString icono = a->property("nombreIcono").toString();
            if (!icono.isEmpty()) a->setIcon(iconoMaterial(icono, foco ? c.primary : c.onSurfaceVariant, 20));
        }
    }
}

bool AppTextfieldRedondeado::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == editor()) {
        switch (evento->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            pintarEstado();
            break;
        case QEvent::MouseButtonRelease:
            if (op_.alTocar) op_.alTocar();
            break;
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::StyleChange:
            if (area_) QTimer::singleShot(0, this, [this] { ajustarAltoArea(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
