#include "core/ui/boton_texto_cortado.h"

#include "core/ui/marcas_acomodo.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <algorithm>

namespace nuvra {

namespace {

// El texto es un dato (el nombre de un proveedor puede llevar "&"): ningún carácter es atajo.
QString sinAtajos(QString texto) {
    return texto.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

BotonTextoCortado::BotonTextoCortado(QWidget* padre)
    : QPushButton(padre) {
    marcarTextoElidible(this);
    // Un QPushButton no baja de su sizeHint; este sí, hasta su minimumSizeHint.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

BotonTextoCortado::BotonTextoCortado(const QString& texto, QWidget* padre)
    : BotonTextoCortado(padre) {
    ponerTextoCompleto(texto);
}

void BotonTextoCortado::ponerTextoCompleto(const QString& texto) {
    completo_ = texto;
    // El texto llega de fuera: en el tooltip también es texto y no marcado.
    setToolTip(Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal));
    updateGeometry();
    cortar_();
}

// Como mide QPushButton, pero con el texto que se pida en lugar del que muestra.
QSize BotonTextoCortado::medidaCon_(const QString& texto) const {
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    opcion.text = sinAtajos(texto);
    int ancho = 0;
    int alto = 0;
    if (!icon().isNull()) {
        ancho += opcion.iconSize.width() + 4;
        alto = std::max(alto, opcion.iconSize.height());
    }
    if (menu()) ancho += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opcion, this);
    const QSize letras = fontMetrics().size(0, texto.isEmpty() ? QStringLiteral("XXXX") : texto);
    if (!texto.isEmpty() || icon().isNull()) {
        ancho += texto.isEmpty() && !icon().isNull() ? 0 : letras.width();
        alto = std::max(alto, letras.height());
    }
    opcion.rect.setSize(QSize(ancho, alto));
    return style()->sizeFromContents(QStyle::CT_PushButton, &opcion, QSize(ancho, alto), this);
}

QSize BotonTextoCortado::sizeHint() const {
    return medidaCon_(completo_);
}

QSize BotonTextoCortado::minimumSizeHint() const {
    // Lo bastante para el icono y unas letras con su "…".
    const QString corto = completo_.left(3) + QStringLiteral("…");
    return medidaCon_(completo_.size() > 4 ? corto : completo_);
}

void BotonTextoCortado::resizeEvent(QResizeEvent* evento) {
    QPushButton::resizeEvent(evento);
    cortar_();
}

void BotonTextoCortado::changeEvent(QEvent* evento) {
    QPushButton::changeEvent(evento);
    // Otra letra u otra hoja de estilo cambian lo que cabe.
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) {
        updateGeometry();
        cortar_();
    }
}

void BotonTextoCortado::cortar_() {
    QString mostrado = completo_;
    if (const int entero = medidaCon_(completo_).width(); entero > width()) {
        // Lo que el botón pone alrededor del texto (icono, relleno, borde) no cambia al cortarlo.
        const int alrededor = entero - fontMetrics().horizontalAdvance(completo_);
        mostrado = fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(width() - alrededor, 0));
    }
    mostrado = sinAtajos(mostrado);
    if (mostrado != text()) setText(mostrado);
}

} // namespace nuvra
