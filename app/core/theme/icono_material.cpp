#include "core/theme/icono_material.h"

#include "core/theme/fuentes.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>

namespace nuvra {

namespace {

// Pinta el glifo en el momento, así el icono sale nítido a cualquier escala.
class MotorIconoMaterial : public QIconEngine {
public:
    MotorIconoMaterial(QString texto, QColor color, int px)
        : texto_(std::move(texto))
        , color_(color)
        , px_(px) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const int lado = qMin(rect.width(), rect.height());
        if (lado <= 0) return;
        QFont fuente(familiaIconos());
        fuente.setPixelSize(lado);
        fuente.setStyleStrategy(QFont::NoFontMerging);
        QColor color = color_;
        if (mode == QIcon::Disabled) color.setAlphaF(color.alphaF() * 0.38);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(fuente);
        painter->setPen(color);
        const QRect cuadro(rect.x() + (rect.width() - lado) / 2, rect.y() + (rect.height() - lado) / 2, lado,
                           lado);
        painter->drawText(cuadro, Qt::AlignCenter, texto_);
        painter->restore();
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int lado = qMin(size.width(), size.height());
        return QSize(lado, lado);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        const QSize lado = actualSize(size, mode, state);
        QPixmap pm(lado * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        if (!pm.isNull()) {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), lado), mode, state);
        }
        return pm;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(px_, px_)}; }

    QIconEngine* clone() const override { return new MotorIconoMaterial(texto_, color_, px_); }

    QString key() const override { return QStringLiteral("nuvra.iconoMaterial"); }

private:
    QString texto_;
    QColor color_;
    int px_;
};

} // namespace

QIcon iconoMaterial(const QString& nombre, const QColor& color, int px) {
    cargarFuentes();
    return QIcon(new MotorIconoMaterial(nombre, color, qMax(1, px)));
}

QIcon iconoMaterial(char32_t codigo, const QColor& color, int px) {
    return iconoMaterial(QString::fromUcs4(&codigo, 1), color, px);
}

} // namespace nuvra
