/*
 * Shows the controller's recent searches as a horizontally scrolling row of chips under a small
 * title. The constructor builds the fixed frame once and registers reconstruir_() as a reactive
 * part; that method empties the row and fills it again from the controller. A click hands the
 * chip's text back to the controller.
 */
#include "modulos/articulos/listar_articulos/widgets/busquedas_recientes_articulos.h"

#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

BusquedasRecientesArticulos::BusquedasRecientesArticulos(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("busquedasRecientesArticulos"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral(u"Búsquedas recientes"));
    titulo->setProperty("estiloTexto", QStringLiteral("etiquetaPequena"));
    col->addWidget(titulo);
    chips_ = new QWidget;
    fila_ = new QHBoxLayout(chips_);
    fila_->setContentsMargins(0, 0, 0, 0);
    fila_->setSpacing(6);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(32);
    scroll->setWidget(chips_);
    col->addWidget(scroll);
    hide();
    // Registered last, because reconstruir_() works on the layout in fila_.
    parteReactiva(this, [this] { reconstruir_(); });
}

void BusquedasRecientesArticulos::reconstruir_() {
    QPointer<ListarArticulosController> c = buscarSiExiste<ListarArticulosController>();
    // takeAt() hands over the layout item, so it is deleted here. The chip itself goes through
    // deleteLater(), so a button still emitting clicked is not destroyed under its own signal. The
    // trailing stretch has no widget, hence the check.
    while (QLayoutItem* it = fila_->takeAt(0)) {
        if (QWidget* w = it->widget()) w->deleteLater();
        delete it;
    }
    if (!c) {
        hide();
        return;
    }
    const QStringList recientes = c->busquedasRecientes();
    // A search made only of blanks counts as no search.
    const bool conBusqueda = !c->busqueda.value().trimmed().isEmpty();
    setVisible(!conBusqueda && !recientes.isEmpty());
    int i = 0;
    for (const QString& texto : recientes) {
        auto* chip = new QPushButton(texto, chips_);
        chip->setObjectName(QStringLiteral("busquedaReciente%1").arg(i++));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setFixedHeight(28);
        // The QPointer is captured by copy and turns null with the controller, so a late click
        // does nothing.
        connect(chip, &QPushButton::clicked, this, [c, texto] {
            if (c) c->aplicarBusquedaReciente(texto);
        });
        fila_->addWidget(chip);
    }
    fila_->addStretch(1);
}

} // namespace nuvra
