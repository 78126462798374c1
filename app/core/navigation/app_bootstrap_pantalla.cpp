#include "core/navigation/app_bootstrap_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/fuentes.h"
#include "core/theme/icono_material.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmapCache>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString& nombreIcono() {
    static const QString n = QStringLiteral("storefront");
    return n;
}
constexpr int kLadoIcono = 56;

} // namespace

void AppBootstrapPantalla::adelantarIcono() {
    // El tema aún no se elige: se pintan los dos (el segundo sale casi gratis, con la letra
    // ya abierta).
    const QColor claro = AppTheme::light().colores.primary;
    const QColor oscuro = AppTheme::dark().colores.primary;
    const qreal escala = qApp->devicePixelRatio();
    trasRegistrarFuentes([claro, oscuro, escala](const QString&, const QString& iconos) {
        for (const QColor& color : {claro, oscuro})
            adelantarIconoMaterial(iconos, nombreIcono(), color, kLadoIcono, escala);
    });
}

AppBootstrapPantalla::AppBootstrapPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appBootstrapPantalla"));
    setAttribute(Qt::WA_StyledBackground, true);

    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("iconoArranque"));
    icono_->setFixedSize(kLadoIcono, kLadoIcono);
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
    // Una sola hoja para la pantalla y su texto: cada hoja nueva se lee y vuelve a pulir lo que
    // tiene debajo, y esta pantalla es el primer fotograma del programa.
    const QColor color = c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
    setStyleSheet(QStringLiteral("QWidget#appBootstrapPantalla { background-color: %1; }"
                                 " QLabel#textoArranque { color: %2; }")
                      .arg(estilos_kit::css(c.surface), estilos_kit::css(color)));
    // La del lanzador y la de la aplicación, que la reemplaza, muestran el mismo icono: se pinta
    // una vez por color.
    const QString clave = QStringLiteral("nuvra.arranque.%1.%2")
                              .arg(c.primary.name(QColor::HexArgb))
                              .arg(qApp->devicePixelRatio());
    QPixmap icono;
    if (!QPixmapCache::find(clave, &icono)) {
        icono = iconoMaterial(nombreIcono(), c.primary, kLadoIcono).pixmap(kLadoIcono, kLadoIcono);
        QPixmapCache::insert(clave, icono);
    }
    icono_->setPixmap(icono);
    QFont f = tema.fuente(RolTexto::tituloMediano);
    f.setWeight(QFont::DemiBold);
    texto_->setFont(f);
}

} // namespace nuvra
