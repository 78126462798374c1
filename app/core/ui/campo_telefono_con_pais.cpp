/*
 * Lays out a country drop-down beside a digits-only number field. The country travels in a loop: a
 * choice by the user goes out through alElegirPais_, and the owner brings it back with setPais,
 * which moves the drop-down and rewrites the prefix in the number's label. The observable variant
 * closes that loop by calling setPais on each change of a property. Flag or plain code is decided
 * once, while the drop-down is being filled.
 */
#include "core/ui/campo_telefono_con_pais.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/vigia_tema.h"
#include "marco/reactivo.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace nuvra {

namespace {

constexpr int anchoSelectorPais = 108;
constexpr int separacion = 8;
constexpr int maximoCifras = 10;

// Deja solo cifras y corta a 10. Filtra en lugar de rechazar para que pegar
// «(55) 1234-5678» deje «5512345678». No se usa maxLength: QLineEdit cortaría el texto
// pegado antes de quitarle la puntuación.
class SoloCifras : public QValidator {
public:
    using QValidator::QValidator;

    // QLineEdit adopts the text and cursor that a validator rewrites, and this is how the
    // filtering reaches the field. The cursor moves to the count of digits that were before it: in
    // "(55) 1234-5678" with the cursor at 6, after the "1", the text becomes "5512345678" and the
    // cursor 3. The result is Acceptable even for an empty or short number, so a complete length
    // has to be checked elsewhere.
    State validate(QString& entrada, int& posicion) const override {
        QString cifras;
        int cifrasAntesDelCursor = 0;
        for (qsizetype i = 0; i < entrada.size(); ++i) {
            const QChar c = entrada[i];
            // Compared with ASCII '0' to '9' instead of QChar::isDigit, which would also let
            // through digits of other scripts.
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
            cifras += c;
            if (i < posicion) ++cifrasAntesDelCursor;
        }
        cifras.truncate(maximoCifras);
        entrada = cifras;
        // The cut can leave the cursor beyond the end: with 12 digits pasted and the cursor after
        // the last, 12 is lowered to 10.
        posicion = std::min<int>(cifrasAntesDelCursor, static_cast<int>(cifras.size()));
        return Acceptable;
    }
};

// One holder for the whole process, created on first use and returned by reference so that
// ponerPruebaGlifoPais can replace its content. While it is empty, fuenteTieneGlifo asks the font
// itself.
std::function<bool(const QFont&, char32_t)>& pruebaGlifoPais() {
    static std::function<bool(const QFont&, char32_t)> prueba;
    return prueba;
}

bool fuenteTieneGlifo(const QFont& fuente, char32_t c) {
    if (const auto& prueba = pruebaGlifoPais()) return prueba(fuente, c);
    return QFontMetrics(fuente).inFontUcs4(c);
}

QString prefijo(PaisTelefonoCliente pais) {
    return pais == PaisTelefonoCliente::usa ? QStringLiteral("+1") : QStringLiteral("+52");
}

} // namespace

// It affects only texts built afterwards; drop-downs already filled keep theirs.
void ponerPruebaGlifoPais(std::function<bool(const QFont&, char32_t)> prueba) {
    pruebaGlifoPais() = std::move(prueba);
}

// The flag is all or nothing: one letter without a glyph, a character outside A-Z or a length
// other than 2 returns the code exactly as it came.
QString textoPaisDesplegable(const QString& codigo, const QFont& fuente) {
    if (codigo.size() != 2) return codigo;
    // Cada letra tiene su símbolo indicador regional a partir de U+1F1E6 (A); la pareja es la bandera.
    QString bandera;
    for (const QChar letra : codigo.toUpper()) {
        if (letra < u'A' || letra > u'Z') return codigo;
        // For "MX", M is 12 places after A and gives U+1F1F2, and X is 23 places after and gives
        // U+1F1FD. These values do not fit in one QChar, hence fromUcs4 below.
        const char32_t regional = U'\U0001F1E6' + char32_t(letra.unicode() - u'A');
        if (!fuenteTieneGlifo(fuente, regional)) return codigo;
        bandera += QString::fromUcs4(&regional, 1);
    }
    return bandera + u' ' + codigo;
}

CampoTelefonoConPais::CampoTelefonoConPais(PaisTelefonoCliente pais, AccionPais alElegirPais,
                                           const QString& etiqueta, const QString& pista,
                                           QAction* botonInicio, QWidget* parent)
    : QWidget(parent)
    , pais_(pais)
    , alElegirPais_(std::move(alElegirPais))
    , etiqueta_(etiqueta)
    , pista_(pista) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(separacion);

    // La etiqueta del país va como las etiquetas flotantes del campo estándar, así las dos
    // columnas quedan a la misma altura.
    auto* columnaPais = new QVBoxLayout;
    columnaPais->setContentsMargins(0, 0, 0, 0);
    columnaPais->setSpacing(4);
    auto* etiquetaPais = new QLabel(QStringLiteral("País"), this);
    etiquetaPais->setObjectName(QStringLiteral("etiquetaPais"));
    auto pintarEtiqueta = [etiquetaPais] {
        etiquetaPais->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 600; }")
                                        .arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    };
    pintarEtiqueta();
    alCambiarTema(etiquetaPais, pintarEtiqueta);
    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("pais"));
    selector_->setFixedWidth(anchoSelectorPais);
    selector_->setAccessibleName(QStringLiteral("País"));
    // Each entry carries its country as data, and both reading and selecting go through that data,
    // so the order of the entries can change freely.
    selector_->addItem(textoPaisDesplegable(QStringLiteral("MX"), selector_->font()),
                       static_cast<int>(PaisTelefonoCliente::mexico));
    selector_->addItem(textoPaisDesplegable(QStringLiteral("US"), selector_->font()),
                       static_cast<int>(PaisTelefonoCliente::usa));
    etiquetaPais->setBuddy(selector_);
    columnaPais->addWidget(etiquetaPais);
    columnaPais->addWidget(selector_);
    columnaPais->addStretch(1);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("numero");
    op.pista = pista_;
    op.etiqueta = etiqueta_;
    op.teclado = Qt::ImhDialableCharactersOnly;
    op.filtro = new SoloCifras(this);
    campo_ = new AppTextfieldRedondeado(op, this);
    campo_->etiquetaFlotante()->setObjectName(QStringLiteral("etiquetaNumero"));
    numero_ = campo_->lineaEdicion();
    if (botonInicio) {
        numero_->addAction(botonInicio, QLineEdit::LeadingPosition);
        // addAction does not return the button it creates inside the line edit, so it is found by
        // its action in order to name it.
        for (auto* boton : numero_->findChildren<QToolButton*>()) {
            if (boton->defaultAction() == botonInicio) boton->setObjectName(QStringLiteral("botonInicio"));
        }
    }

    fila->addLayout(columnaPais);
    fila->addWidget(campo_, 1, Qt::AlignTop);

    // activated fires only when the user chooses, not when setCurrentIndex is called, so setPais
    // does not call the owner back. pais_ is left alone here: pais() keeps the old country until
    // the owner calls setPais.
    connect(selector_, &QComboBox::activated, this, [this](int indice) {
        if (indice < 0 || !alElegirPais_) return;
        alElegirPais_(static_cast<PaisTelefonoCliente>(selector_->itemData(indice).toInt()));
    });
    // It uses selector_ and campo_, so it must come after both have been created.
    mostrarPais();
}

void CampoTelefonoConPais::setPais(PaisTelefonoCliente pais) {
    pais_ = pais;
    mostrarPais();
}

void CampoTelefonoConPais::mostrarPais() {
    {
        // Keeps this move silent for whoever listens to the drop-down's index through
        // selectorPais().
        const QSignalBlocker bloqueo(selector_);
        selector_->setCurrentIndex(selector_->findData(static_cast<int>(pais_)));
    }
    // Built from the original etiqueta_ each time, so prefixes do not pile up: "Teléfono" becomes
    // "Teléfono (+52)" and later "Teléfono (+1)".
    const QString etiqueta = etiqueta_ + QStringLiteral(" (") + prefijo(pais_) + QLatin1Char(')');
    // El campo estándar ya calla la pista cuando repite la etiqueta.
    campo_->setEtiqueta(etiqueta);
}

CampoTelefonoConPaisObx::CampoTelefonoConPaisObx(QProperty<PaisTelefonoCliente>& pais,
                                                 AccionPais alElegirPais, const QString& etiqueta,
                                                 const QString& pista, QAction* botonInicio, QWidget* parent)
    : CampoTelefonoConPais(pais.value(), std::move(alElegirPais), etiqueta, pista, botonInicio, parent) {
    // The base starts with the property's current value, and this covers the later ones. setPais
    // touches only the drop-down and the label, which is why the written number survives.
    alCambiar(this, pais, [this](PaisTelefonoCliente p) { setPais(p); });
}

} // namespace nuvra
