#include "core/ui/campo_telefono_con_pais.h"

#include "marco/reactivo.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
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

    State validate(QString& entrada, int& posicion) const override {
        QString cifras;
        int cifrasAntesDelCursor = 0;
        for (qsizetype i = 0; i < entrada.size(); ++i) {
            const QChar c = entrada[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
            cifras += c;
            if (i < posicion) ++cifrasAntesDelCursor;
        }
        cifras.truncate(maximoCifras);
        entrada = cifras;
        posicion = std::min<int>(cifrasAntesDelCursor, static_cast<int>(cifras.size()));
        return Acceptable;
    }
};

QString prefijo(PaisTelefonoCliente pais) {
    return pais == PaisTelefonoCliente::usa ? QStringLiteral("+1") : QStringLiteral("+52");
}

} // namespace

CampoTelefonoConPais::CampoTelefonoConPais(PaisTelefonoCliente pais, AccionPais alElegirPais,
                                           const QString& etiqueta, const QString& pista,
                                           QAction* botonInicio, QWidget* parent)
    : QWidget(parent)
    , pais_(pais)
    , alElegirPais_(std::move(alElegirPais))
    , etiqueta_(etiqueta)
    , pista_(pista) {
    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setHorizontalSpacing(separacion);

    auto* etiquetaPais = new QLabel(QStringLiteral("País"), this);
    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("pais"));
    selector_->setFixedWidth(anchoSelectorPais);
    selector_->setAccessibleName(QStringLiteral("País"));
    selector_->addItem(QStringLiteral(u"🇲🇽 MX"), static_cast<int>(PaisTelefonoCliente::mexico));
    selector_->addItem(QStringLiteral(u"🇺🇸 US"), static_cast<int>(PaisTelefonoCliente::usa));
    etiquetaPais->setBuddy(selector_);

    etiquetaNumero_ = new QLabel(this);
    etiquetaNumero_->setObjectName(QStringLiteral("etiquetaNumero"));
    numero_ = new QLineEdit(this);
    numero_->setObjectName(QStringLiteral("numero"));
    numero_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    numero_->setValidator(new SoloCifras(numero_));
    etiquetaNumero_->setBuddy(numero_);
    if (botonInicio) {
        numero_->addAction(botonInicio, QLineEdit::LeadingPosition);
        for (auto* boton : numero_->findChildren<QToolButton*>()) {
            if (boton->defaultAction() == botonInicio) boton->setObjectName(QStringLiteral("botonInicio"));
        }
    }

    rejilla->addWidget(etiquetaPais, 0, 0);
    rejilla->addWidget(selector_, 1, 0);
    rejilla->addWidget(etiquetaNumero_, 0, 1);
    rejilla->addWidget(numero_, 1, 1);
    rejilla->setColumnStretch(1, 1);

    connect(selector_, &QComboBox::activated, this, [this](int indice) {
        if (indice < 0 || !alElegirPais_) return;
        alElegirPais_(static_cast<PaisTelefonoCliente>(selector_->itemData(indice).toInt()));
    });
    mostrarPais();
}

void CampoTelefonoConPais::setPais(PaisTelefonoCliente pais) {
    pais_ = pais;
    mostrarPais();
}

void CampoTelefonoConPais::mostrarPais() {
    {
        const QSignalBlocker bloqueo(selector_);
        selector_->setCurrentIndex(selector_->findData(static_cast<int>(pais_)));
    }
    const QString etiqueta = etiqueta_ + QStringLiteral(" (") + prefijo(pais_) + QLatin1Char(')');
    etiquetaNumero_->setText(etiqueta);
    numero_->setAccessibleName(etiqueta);
    // Como en el resto de los campos: la pista solo se muestra si dice algo distinto de la
    // etiqueta.
    numero_->setPlaceholderText(pista_.trimmed() != etiqueta.trimmed() ? pista_ : QString());
}

CampoTelefonoConPaisObx::CampoTelefonoConPaisObx(QProperty<PaisTelefonoCliente>& pais,
                                                 AccionPais alElegirPais, const QString& etiqueta,
                                                 const QString& pista, QAction* botonInicio, QWidget* parent)
    : CampoTelefonoConPais(pais.value(), std::move(alElegirPais), etiqueta, pista, botonInicio, parent) {
    alCambiar(this, pais, [this](PaisTelefonoCliente p) { setPais(p); });
}

} // namespace nuvra
