#include "modulos/whatsapp/lib/screens/campo_api_key_enmascarado.h"

#include "core/ui/app_textfield_redondeado.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace nuvra {

CampoApiKeyEnmascarado::CampoApiKeyEnmascarado(const QString& valorInicial,
                                               std::function<void(const QString&)> alCambiar,
                                               const QString& etiqueta, QWidget* parent)
    : QWidget(parent)
    , real_(valorInicial)
    , alCambiar_(std::move(alCambiar)) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("campoApiKey");
    op.etiqueta = etiqueta;
    op.autocorregir = false;
    campo_ = new AppTextfieldRedondeado(op);
    col->addWidget(campo_);
    mostrarMascara_();
    // textEdited solo llega por lo que hace el usuario, no por lo que el campo reescribe.
    connect(campo_->lineaEdicion(), &QLineEdit::textEdited, this, [this](const QString& t) { alEditar_(t); });
}

QLineEdit* CampoApiKeyEnmascarado::linea() const {
    return campo_->lineaEdicion();
}

QString CampoApiKeyEnmascarado::mascara(const QString& llave) {
    if (llave.size() <= 4) return llave;
    return QString(llave.size() - 4, QLatin1Char('*')) + llave.right(4);
}

void CampoApiKeyEnmascarado::ponerValor(const QString& llave) {
    real_ = llave;
    mostrarMascara_();
}

void CampoApiKeyEnmascarado::mostrarMascara_() {
    reescribiendo_ = true;
    const QString m = mascara(real_);
    campo_->lineaEdicion()->setText(m);
    campo_->lineaEdicion()->setCursorPosition(int(m.size()));
    reescribiendo_ = false;
}

void CampoApiKeyEnmascarado::alEditar_(const QString& texto) {
    if (reescribiendo_) return;
    const QString actual = mascara(real_);
    if (texto.isEmpty()) {
        real_.clear();
    } else if (!texto.contains(QLatin1Char('*'))) {
        real_ = texto.trimmed();
    } else if (texto.size() > actual.size()) {
        QString nuevo = texto.mid(actual.size());
        nuevo.remove(QLatin1Char('*'));
        real_ += nuevo;
    } else if (texto.size() < actual.size()) {
        real_ = texto.size() < real_.size() ? real_.left(texto.size()) : QString();
    } else if (texto != actual) {
        mostrarMascara_();
        return;
    }
    if (alCambiar_) alCambiar_(real_);
    mostrarMascara_();
}

} // namespace nuvra
