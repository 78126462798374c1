#include "modulos/inventario_negocio/piezas_saldos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/recarga_con_rueda.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

QFrame* tarjetaErrorSaldos(const QString& texto) {
    const auto& c = AppTheme::actual().colores;
    auto* t = new QFrame;
    t->setObjectName(QStringLiteral("tarjetaErrorSaldos"));
    t->setStyleSheet(QStringLiteral("QFrame#tarjetaErrorSaldos { background: %1; border-radius: 12px; }"
                                    "QFrame#tarjetaErrorSaldos QLabel { color: %2; }")
                         .arg(c.errorContainer.name(), c.onErrorContainer.name()));
    auto* v = new QVBoxLayout(t);
    v->setContentsMargins(14, 12, 14, 12);
    auto* l = new QLabel(texto);
    l->setObjectName(QStringLiteral("textoErrorSaldos"));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(l);
    return t;
}

QScrollArea* listaDesplazableSaldos(const QString& nombre, std::function<void()> recargar,
                                    QVBoxLayout** columna) {
    auto* area = new QScrollArea;
    area->setObjectName(nombre);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(10);
    col->addStretch(1);
    area->setWidget(contenido);
    instalarRecargaConRueda(area, std::move(recargar));
    *columna = col;
    return area;
}

void vaciarColumnaSaldos(QVBoxLayout* columna) {
    while (columna->count() > 1) {
        QLayoutItem* item = columna->takeAt(0);
        if (auto* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace nuvra
