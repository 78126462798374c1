/*
 * Draws and measures the small pieces that the receipt screens share, and prepares label data and
 * date text for them. A thumbnail is painted at once with whatever the shared photo store has, be
 * it the photo, a ring or a broken icon, and the store gets the callback for the later arrival.
 * Tappable rows take their size from their layout instead of from the button text, so a row has to
 * be filled first and then closed with `listo()`.
 */
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/miniaturas_remotas.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "modulos/etiquetas/etiquetas_controller.h"

#include <QDateTime>
#include <QDebug>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace nuvra {

ComoAvisarFallo avisoFallaIngreso(const std::exception_ptr& fallo, const QString& otra) {
    return {.siNo = falloDe<ErrorHttp>(fallo) ? QStringLiteral("Error de red") : otra};
}

namespace {

// Built on the first call and kept until the program ends, so every thumbnail drawn here shares
// the same store. Its failures go on to `registrarFalloImagenRemota`.
MiniaturasRemotas& fotosIngreso() {
    static MiniaturasRemotas fotos(QStringLiteral("Ingresos"),
                                   [](std::exception_ptr fallo, const QString& que, const QString& direccion) {
                                       registrarFalloImagenRemota(std::move(fallo), que, direccion);
                                   });
    return fotos;
}

} // namespace

// The pixmap is sized in device pixels but painted in logical ones: with `lado` 40 and `dpr` 2 it
// holds 80x80 pixels, while the code below still draws from 0 to 40.
QPixmap miniaturaIngreso(const QString& url, int lado, qreal dpr, QObject* guardia, std::function<void()> alLlegar,
                         const QString& iconoSinFoto, int radio) {
    const auto& c = AppTheme::actual().colores;
    const int icono = lado >= 40 ? 22 : 16;
    QPixmap lienzo(QSize(lado, lado) * dpr);
    lienzo.setDevicePixelRatio(dpr);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, lado, lado), radio, radio);
    // The background goes first, so it stays visible around the icon or ring and behind a photo
    // with transparent parts.
    p.fillPath(forma, c.surfaceContainerHighest);
    const QRect centro((lado - icono) / 2, (lado - icono) / 2, icono, icono);
    const QString direccion = url.trimmed();
    // Without an address nothing is requested, so `alLlegar` is never called.
    if (direccion.isEmpty()) {
        iconoMaterial(iconoSinFoto, c.onSurfaceVariant, icono).paint(&p, centro);
        return lienzo;
    }
    QImage imagen;
    const QSize pixeles(qRound(lado * dpr), qRound(lado * dpr));
    switch (fotosIngreso().pedir(urlImagenArticuloPantalla(direccion), pixeles, QStringLiteral("Miniatura ingreso"),
                                 guardia, std::move(alLlegar), &imagen)) {
    case MiniaturasRemotas::Estado::lista: {
        p.setClipPath(forma);
        const QSizeF tam = imagen.deviceIndependentSize();
        // The larger of the two ratios fills the square and the clip trims the rest. An 80x60
        // photo in a 40 square gives 0.5 and 0.667; with 0.667 it measures 53.3x40 and starts at x
        // = -6.7. An empty size uses 1 to avoid dividing by zero.
        const qreal escala = tam.isEmpty() ? 1 : std::max(lado / tam.width(), lado / tam.height());
        const QSizeF dibujo = tam * escala;
        p.drawImage(QRectF((lado - dibujo.width()) / 2, (lado - dibujo.height()) / 2, dibujo.width(), dibujo.height()),
                    imagen);
        break;
    }
    case MiniaturasRemotas::Estado::fallida:
        iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, icono).paint(&p, centro);
        break;
    case MiniaturasRemotas::Estado::cargando: {
        const int d = 16;
        QPen pluma(c.primary, 2);
        pluma.setCapStyle(Qt::RoundCap);
        p.setPen(pluma);
        // Qt counts angles in sixteenths of a degree, and negative spans run clockwise: the arc
        // starts at twelve o'clock and covers three quarters of the ring.
        p.drawArc(QRectF((lado - d) / 2.0, (lado - d) / 2.0, d, d), 90 * 16, -270 * 16);
        break;
    }
    }
    return lienzo;
}

RenglonTocableIngreso::RenglonTocableIngreso(const QString& nombre, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(nombre);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Inside a dialog, an auto-default button could be pressed by Enter; these rows stay out of
    // that.
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; }"));
}

// Reaches nested children too, but only those that exist at this moment: a widget added later
// would take the click itself until this is called again.
void RenglonTocableIngreso::listo() {
    for (QWidget* hijo : findChildren<QWidget*>())
        hijo->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateGeometry();
}

QSize RenglonTocableIngreso::sizeHint() const {
    return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
}

QSize RenglonTocableIngreso::minimumSizeHint() const {
    if (!layout()) return QPushButton::minimumSizeHint();
    const QSize m = layout()->minimumSize();
    // The height is worked out for the current width, but never for less than the layout's
    // minimum: with a minimum of 120, a row 80 wide is measured at 120 and one 300 wide at 300.
    return {m.width(), layout()->totalHeightForWidth(qMax(width(), m.width()))};
}

bool RenglonTocableIngreso::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int RenglonTocableIngreso::heightForWidth(int ancho) const {
    return layout() ? layout()->totalHeightForWidth(ancho) : QPushButton::heightForWidth(ancho);
}

DatosEtiquetaArticulo etiquetaLineaIngreso(const std::optional<ArticuloListaItem>& articulo, const QString& nombre,
                                           const QString& sku, qint64 idArticulo, int copias) {
    // With a catalogue article, the name, SKU and id passed in are ignored; only `copias` is still
    // used.
    if (articulo) return etiquetaDesdeArticulo(*articulo, copias);
    DatosEtiquetaArticulo e;
    e.nombre = nombre;
    e.sku = sku;
    e.idArticulo = idArticulo;
    e.copias = copias;
    return e;
}

QString fechaTextoIngreso(const std::optional<QDateTime>& fecha) {
    // An invalid date is treated like a missing one. Day and month are padded to two digits, so
    // day 5 of month 3 starts "05/03/".
    if (!fecha || !fecha->isValid()) return QStringLiteral("-");
    const QDate d = fecha->date();
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year());
}

} // namespace nuvra
