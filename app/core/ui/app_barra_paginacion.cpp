/*
 * Shows a page-size selector, previous and next buttons and a centred page text, driven by one
 * Datos value. The constructor builds the widgets and ends in ponerDatos, which stores a copy and
 * refreshes the controls from it. The handlers look up their callbacks in that copy, so ponerDatos
 * also replaces what the buttons do.
 */
#include "core/ui/app_barra_paginacion.h"

#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "core/ui/texto_lineas.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace nuvra {

// The numbers are written as given, without clamping. Page 3 of 7 with " 65 items " gives "3/7 ·
// 65 items"; an extra made only of spaces gives "3/7".
QString AppBarraPaginacion::textoCentral(int pagina, int paginas, const QString& extra) {
    QString t = QString::number(pagina) + QLatin1Char('/') + QString::number(paginas);
    const QString e = extra.trimmed();
    if (!e.isEmpty()) t += QStringLiteral(" · ") + e;
    return t;
}

AppBarraPaginacion::AppBarraPaginacion(const Datos& datos, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("appBarraPaginacion"));
    setFixedHeight(40);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(4);

    tamanos_ = new QComboBox(this);
    tamanos_->setObjectName(QStringLiteral("tamanoPagina"));
    tamanos_->setToolTip(QStringLiteral("Registros por página"));
    tamanos_->setAccessibleName(QStringLiteral("Registros por página"));
    tamanos_->setStyleSheet(
        QStringLiteral("QComboBox { min-height: 22px; padding: 4px 8px; border-radius: 10px; }"));
    // This signal comes from a user's choice, not from changes made in code, so refilling the list
    // does not call alCambiarTamano.
    connect(tamanos_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && datos_.alCambiarTamano) datos_.alCambiarTamano(tamanos_->itemData(i).toInt());
    });

    anterior_ = new BotonIcono(QStringLiteral("chevron_left"), QStringLiteral("Anterior"),
                               QStringLiteral("anterior"), this);
    siguiente_ = new BotonIcono(QStringLiteral("chevron_right"), QStringLiteral("Siguiente"),
                                QStringLiteral("siguiente"), this);
    connect(anterior_, &QToolButton::clicked, this, [this] {
        if (datos_.alAnterior) datos_.alAnterior();
    });
    connect(siguiente_, &QToolButton::clicked, this, [this] {
        if (datos_.alSiguiente) datos_.alSiguiente();
    });

    texto_ = new TextoLineas({}, this);
    texto_->setObjectName(QStringLiteral("textoPagina"));
    texto_->setLineasMaximas(1);
    texto_->setAlineacion(Qt::AlignHCenter | Qt::AlignVCenter);
    texto_->setFont(AppTheme::actual().fuente(RolTexto::etiquetaGrande));
    // Ignored keeps a long text from widening the bar; the stretch of 1 below gives it the space
    // the other controls leave.
    texto_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    fila->addWidget(tamanos_);
    fila->addWidget(anterior_);
    fila->addWidget(texto_, 1);
    fila->addWidget(siguiente_);
    ponerDatos(datos);
}

void AppBarraPaginacion::ponerDatos(const Datos& datos) {
    datos_ = datos;
    {
        const QSignalBlocker bloqueo(tamanos_);
        tamanos_->clear();
        for (int t : datos_.tamanos)
            tamanos_->addItem(QString::number(t), t);
        // The lookup is by stored value: 20 in {10, 20, 50} selects index 1, while 25 yields -1
        // and leaves nothing selected.
        tamanos_->setCurrentIndex(tamanos_->findData(datos_.tamano));
    }
    anterior_->setEnabled(datos_.puedeAnterior);
    siguiente_->setEnabled(datos_.puedeSiguiente);
    texto_->setTexto(textoCentral(datos_.pagina, datos_.paginas, datos_.extra));
}

} // namespace nuvra
