#include "core/navigation/app_bootstrap_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace nuvra {

AppBootstrapPantalla::AppBootstrapPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appBootstrapPantalla"));
    setAttribute(Qt::WA_StyledBackground, true);

    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("iconoArranque"));
    icono_->setFixedSize(56, 56);
    icono_->setAlignment(Qt::AlignCenter);

    auto* indicador = new IndicadorCircular(32, 3, this);
    indicador->setObjectName(QStringLiteral("indicadorArranque"));
    indicador->setFixedSize(32, 32);

    texto_ = new QLabel(QStringLiteral(u"Iniciando Nuvra…"), this);
    texto_->setObjectName(QStringLiteral("textoArranque"));
    texto_->setAlignment(Qt::AlignCenter);
    texto_->setTextFormat(Qt::PlainText);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 24, 24, 24);
    columna->setSpacing(0);
    columna->addStretch(1);
    columna->addWidget(icono_, 0, Qt::AlignHCenter);
    columna->addSpacing(24);
    columna->addWidget(indicador, 0, Qt::AlignHCenter);
    columna->addSpacing(16);
    columna->addWidget(texto_, 0, Qt::AlignHCenter);
    columna->addStretch(1);

    // El tema (hojas propias, icono y letra) se pone al pulirse la pantalla por primera vez, ya
    // en su lugar dentro de la ventana: un widget con hoja propia se vuelve a pulir entero cada
    // vez que cambia de padre, y la pantalla se crea suelta y después se envuelve.
    alCambiarTema(this, [this] { aplicarTema(); });
}

bool AppBootstrapPantalla::event(QEvent* evento) {
    if (evento->type() == QEvent::Polish && !temaPuesto_) aplicarTema();
    return QWidget::event(evento);
}

void AppBootstrapPantalla::aplicarTema() {
    temaPuesto_ = true;
    const auto& tema = AppTheme::actual();
    const auto& c = tema.colores;
    setStyleSheet(QStringLiteral("QWidget#appBootstrapPantalla { background-color: %1; }")
                      .arg(estilos_kit::css(c.surface)));
    icono_->setPixmap(iconoMaterial(QStringLiteral("storefront"), c.primary, 56).pixmap(56, 56));
    QFont f = tema.fuente(RolTexto::tituloMediano);
    f.setWeight(QFont::DemiBold);
    texto_->setFont(f);
    const QColor color = c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
    texto_->setStyleSheet(QStringLiteral("color: %1;").arg(estilos_kit::css(color)));
}

} // namespace nuvra
