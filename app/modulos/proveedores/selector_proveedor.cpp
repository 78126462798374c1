/*
 * Builds a labelled combo box of suppliers and reports the id the user picks. The constructor
 * wires the callback, and mostrar refills the list and sets the selection in silence.
 */
#include "modulos/proveedores/selector_proveedor.h"

#include "core/theme/app_theme.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nuvra {

SelectorProveedor::SelectorProveedor(std::function<void(qint64)> alElegir, QWidget* parent)
    : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* etiqueta = new QLabel(QStringLiteral("Proveedor"));
    etiqueta->setProperty("estiloTexto", nombreRolTexto(RolTexto::etiquetaGrande));
    lista_ = new QComboBox;
    lista_->setObjectName(QStringLiteral("listaProveedores"));
    // The width follows a minimum of 12 characters, so a long supplier name does not widen the
    // form.
    lista_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista_->setMinimumContentsLength(12);
    etiqueta->setBuddy(lista_);
    v->addWidget(etiqueta);
    v->addWidget(lista_);
    // Qt emits activated only for a user's choice, even when the same item is picked again.
    connect(lista_, &QComboBox::activated, this, [this, alElegir = std::move(alElegir)](int i) {
        const QVariant id = lista_->itemData(i);
        if (id.isValid() && alElegir) alElegir(id.toLongLong());
    });
}

void SelectorProveedor::mostrar(const QList<Proveedor>& proveedores, std::optional<qint64> elegido) {
    const QSignalBlocker bloqueo(lista_);
    lista_->clear();
    for (const Proveedor& p : proveedores)
        if (p.idProveedor) lista_->addItem(p.nombreProveedor, QVariant::fromValue(*p.idProveedor));
    // Qt selects the first item added to an empty combo, so -1 is set explicitly when nothing is
    // chosen; findData also gives -1 for an id not in the list.
    lista_->setCurrentIndex(elegido ? lista_->findData(QVariant::fromValue(*elegido)) : -1);
}

} // namespace nuvra
