#include "modulos/almacen/compartido/con_controlador_texto.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace nuvra {

ConControladorTexto::ConControladorTexto(const QString& inicial, Constructor construir, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("conControladorTexto"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // Hijo de este contenido: se va con el diálogo aunque el constructor no lo coloque.
    campo_ = new QLineEdit(inicial, this);
    QWidget* contenido = construir ? construir(this, campo_) : nullptr;
    if (contenido) v->addWidget(contenido);
    if (!contenido || !contenido->isAncestorOf(campo_)) v->insertWidget(0, campo_);
}

} // namespace nuvra
