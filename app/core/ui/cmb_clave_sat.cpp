#include "core/ui/cmb_clave_sat.h"

#include "core/theme/app_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace nuvra {

CmbClaveSat::CmbClaveSat(const QString& valor, QList<ClaveSatItem> items, const QString& titulo,
                         const QString& textoVacio, std::function<void(const QString&)> alCambiar,
                         bool habilitado, QWidget* parent)
    : QWidget(parent)
    , textoVacio_(textoVacio)
    , alCambiar_(std::move(alCambiar)) {
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setObjectName(QStringLiteral("titulo"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    combo_ = new QComboBox;
    combo_->setObjectName(QStringLiteral("combo"));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(12);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    columna->addWidget(etiqueta);
    columna->addWidget(combo_);
    actualizar(valor, std::move(items));
    setHabilitado(habilitado);
    // activated solo llega cuando elige el usuario.
    connect(combo_, &QComboBox::activated, this, [this](int i) {
        if (alCambiar_) alCambiar_(combo_->itemData(i).toString());
    });
}

void CmbClaveSat::actualizar(const QString& valor, QList<ClaveSatItem> items) {
    const QSignalBlocker bloqueo(combo_);
    combo_->clear();
    combo_->addItem(textoVacio_, QString());
    combo_->setItemData(0, AppTheme::actual().colores.onSurfaceVariant, Qt::ForegroundRole);
    const QString actual = valor.trimmed();
    int elegido = 0;
    for (const auto& it : items) {
        combo_->addItem(it.etiqueta(), it.clave);
        combo_->setItemData(combo_->count() - 1, it.etiqueta(), Qt::ToolTipRole);
        if (elegido == 0 && !actual.isEmpty() && it.clave == actual) elegido = combo_->count() - 1;
    }
    combo_->setCurrentIndex(elegido);
}

void CmbClaveSat::setHabilitado(bool habilitado) {
    combo_->setEnabled(habilitado);
}

QString CmbClaveSat::valorSeleccionado() const {
    return combo_->currentData().toString();
}

} // namespace nuvra
