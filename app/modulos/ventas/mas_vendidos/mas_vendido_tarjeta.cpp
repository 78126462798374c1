/*
 * Supplies the best-seller list with data and paints each article as a card. ModeloMasVendidos
 * holds the items and answers by role with texts, figures and the state of the photo;
 * MasVendidoTarjeta::paint takes the article's data only through those roles. Photos are
 * identified by the address that urlFoto builds. When fotos_ announces a change for an address,
 * the model emits dataChanged for the rows that use it, and the view paints them again with the
 * new state.
 */
#include "modulos/ventas/mas_vendidos/mas_vendido_tarjeta.h"

#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/modelo_lista.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"

#include <QPainter>
#include <QPainterPath>

namespace nuvra {

ModeloMasVendidos::ModeloMasVendidos(QObject* parent)
    : QAbstractListModel(parent)
    , fotos_(new FotosRenglonesArticulo(this)) {
    connect(fotos_, &FotosRenglonesArticulo::cambio, this, [this](const QString& url) {
        // The whole list is searched because several articles may share one photo, and because the
        // items may have been replaced since it was requested. If no row uses the address, nothing
        // is emitted.
        for (int i = 0; i < items_.size(); ++i)
            if (urlFoto(items_[i]) == url) Q_EMIT dataChanged(index(i), index(i));
    });
}

// The swap happens between the reset calls so that views discard their old indexes; changing
// items_ outside them would leave views with a stale row count.
void ModeloMasVendidos::reemplazar(QList<MasVendidoItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int ModeloMasVendidos::rowCount(const QModelIndex& padre) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return padre.isValid() ? 0 : int(items_.size());
}

// An empty result means "no photo", and paint then draws the placeholder icon. The photo lookups
// and the cambio handler must use this same function, or their addresses would not match.
QString ModeloMasVendidos::urlFoto(const MasVendidoItem& item) {
    const QString absoluta = resolverUrlPublicaApi(item.imagenUrl.value_or(QString()));
    return absoluta.isEmpty() ? QString() : urlImagenArticuloPantalla(absoluta);
}

QVariant ModeloMasVendidos::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= items_.size()) return {};
    const MasVendidoItem& m = items_.at(indice.row());
    switch (rol) {
    case Qt::DisplayRole: return m.nombreArticulo;
    case rolSku: return QStringLiteral("SKU ") + m.sku;
    // Zero decimals rounds the figure, so 2.75 units are shown as 3.
    case rolCantidad: return QString::number(m.totalCantidad, 'f', 0);
    case rolImporte: return formatoMoneda(m.totalImporte);
    // The place comes from the row, not from the item: row 0 is place 1. The order of the list
    // given to reemplazar is therefore the ranking.
    case rolPuesto: return indice.row() + 1;
    case rolUrlFoto: return urlFoto(m);
    case rolFoto: return fotos_->fotoDeUrl(urlFoto(m));
    case rolFotoFallida: return fotos_->fallidaUrl(urlFoto(m));
    default: return {};
    }
}

namespace {

// Un chip de cifra: icono, etiqueta y el valor en negritas sobre un tinte.
int pintarChipMasVendido(QPainter* p, QPoint origen, const QString& icono, const QString& etiqueta,
                         const QString& valor, const QColor& tinte, const QFont& base) {
    const auto& col = AppTheme::actual().colores;
    QFont normal = base;
    normal.setPixelSize(12);
    QFont fuerte = normal;
    fuerte.setBold(true);
    const QFontMetrics fmN(normal);
    const QFontMetrics fmF(fuerte);
    const QString texto = etiqueta + QLatin1Char(' ');
    // Left padding, icon, gap, label, bold value and right padding. With a 40 px label and a 30 px
    // value: 8 + 14 + 4 + 40 + 30 + 10 = 106.
    const int ancho = 8 + 14 + 4 + fmN.horizontalAdvance(texto) + fmF.horizontalAdvance(valor) + 10;
    const QRect r(origen, QSize(ancho, 24));
    QColor fondo = tinte;
    fondo.setAlphaF(0.14);
    p->setPen(Qt::NoPen);
    p->setBrush(fondo);
    p->drawRoundedRect(r, 12, 12);
    p->drawPixmap(r.left() + 8, r.top() + 5, iconoMaterial(icono, tinte, 14).pixmap(14, 14));
    int x = r.left() + 8 + 14 + 4;
    p->setFont(normal);
    p->setPen(col.onSurfaceVariant);
    p->drawText(QRect(x, r.top(), fmN.horizontalAdvance(texto), r.height()), Qt::AlignVCenter, texto);
    x += fmN.horizontalAdvance(texto);
    p->setFont(fuerte);
    p->setPen(col.onSurface);
    // The 2 spare pixels keep the bold value from being clipped at its edge; they come out of the
    // 10 px right padding.
    p->drawText(QRect(x, r.top(), fmF.horizontalAdvance(valor) + 2, r.height()), Qt::AlignVCenter, valor);
    // The caller uses the width to place the next chip. The painter's font, pen and brush stay
    // changed, and paint undoes that with its final restore.
    return ancho;
}

} // namespace

void MasVendidoTarjeta::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& col = AppTheme::actual().colores;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The strip of kSeparacion pixels left at the bottom of the row is the gap between cards.
    const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kSeparacion);
    pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));

    // Miniatura de 72 con radio 10 y la insignia del lugar saliendo 4 px por la esquina.
    const QRect mini(tarjeta.left() + 12, tarjeta.top() + (tarjeta.height() - 72) / 2, 72, 72);
    QPainterPath marco;
    marco.addRoundedRect(mini, 10, 10);
    p->fillPath(marco, col.surfaceContainerHighest);
    const QString url = i.data(ModeloMasVendidos::rolUrlFoto).toString();
    // Four outcomes, tested in this order: no address, photo ready, photo failed, and otherwise
    // still pending.
    if (url.isEmpty()) {
        QColor gris = col.onSurfaceVariant;
        gris.setAlphaF(0.5);
        p->drawPixmap(mini.center() - QPoint(16, 16), iconoMaterial(QStringLiteral("inventory_2"), gris, 32).pixmap(32, 32));
    } else {
        const QPixmap foto = i.data(ModeloMasVendidos::rolFoto).value<QPixmap>();
        if (!foto.isNull()) {
            p->save();
            p->setClipPath(marco);
            // The photo is scaled to cover the square and the excess is cropped equally on both
            // sides. A 200x100 photo becomes 144x72, and the copy starts at x = (144 - 72) / 2 =
            // 36. The clip path rounds its corners.
            const QPixmap lleno = foto.scaled(mini.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p->drawPixmap(mini, lleno, QRect((lleno.width() - 72) / 2, (lleno.height() - 72) / 2, 72, 72));
            p->restore();
        } else if (i.data(ModeloMasVendidos::rolFotoFallida).toBool()) {
            p->drawPixmap(mini.center() - QPoint(14, 14),
                          iconoMaterial(QStringLiteral("broken_image"), col.onSurfaceVariant, 28).pixmap(28, 28));
        } else {
            p->setPen(QPen(col.primary, 2));
            p->setBrush(Qt::NoBrush);
            // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and runs 270
            // degrees counterclockwise, leaving the upper right quarter open as a waiting mark.
            p->drawArc(QRect(mini.center() - QPoint(9, 9), QSize(18, 18)), 90 * 16, 270 * 16);
        }
    }
    const int puesto = i.data(ModeloMasVendidos::rolPuesto).toInt();
    const EstiloPuesto estilo = MasVendidosController::estiloPuesto(puesto);
    const QRect insignia(mini.left() - 4, mini.top() - 4, 26, 26);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 40));
    p->drawEllipse(insignia.translated(0, 1));
    p->setPen(QPen(col.surface, 2));
    p->setBrush(estilo.fondo);
    // Half of the 2 px outline falls outside the ellipse, so shrinking it by 1 px keeps the ring
    // inside the badge.
    p->drawEllipse(insignia.adjusted(1, 1, -1, -1));
    QFont numero = op.font;
    numero.setPointSize(12);
    numero.setWeight(QFont::ExtraBold);
    p->setFont(numero);
    p->setPen(estilo.texto);
    p->drawText(insignia, Qt::AlignCenter, QString::number(puesto));

    // Textos y cifras a la derecha de la miniatura.
    const int x = mini.right() + 14;
    const int ancho = tarjeta.right() - 12 - x;
    QFont nombre = op.font;
    nombre.setBold(true);
    const QFontMetrics fmN(nombre);
    p->setFont(nombre);
    p->setPen(col.onSurface);
    const QRect rNombre(x, tarjeta.top() + 8, ancho, fmN.height() * 2);
    // Dos líneas como mucho, la segunda con puntos suspensivos.
    const QString completo = i.data(Qt::DisplayRole).toString();
    QString primera = completo;
    QString segunda;
    // The cut moves back one character at a time until the text fits, then to the last space so
    // that no word is split. If "Cable HDMI la" is what fits of "Cable HDMI largo", the cut goes
    // from 13 to 10 and "largo" moves to the second line. A first word wider than the card has no
    // space to go back to and is cut where it stops fitting.
    if (fmN.horizontalAdvance(completo) > ancho) {
        int corte = completo.size();
        while (corte > 0 && fmN.horizontalAdvance(completo.left(corte)) > ancho)
            --corte;
        const int espacio = completo.left(corte).lastIndexOf(QLatin1Char(' '));
        if (espacio > 0) corte = espacio;
        primera = completo.left(corte);
        segunda = fmN.elidedText(completo.mid(corte).trimmed(), Qt::ElideRight, ancho);
    }
    p->drawText(QRect(rNombre.left(), rNombre.top(), ancho, fmN.height()), Qt::AlignLeft | Qt::AlignVCenter, primera);
    // y follows the lines really drawn, so the SKU moves up when the name takes only one.
    int y = rNombre.top() + fmN.height();
    if (!segunda.isEmpty()) {
        p->drawText(QRect(rNombre.left(), y, ancho, fmN.height()), Qt::AlignLeft | Qt::AlignVCenter, segunda);
        y += fmN.height();
    }
    QFont chica = op.font;
    chica.setPixelSize(12);
    const QFontMetrics fmC(chica);
    p->setFont(chica);
    p->setPen(col.onSurfaceVariant);
    p->drawText(QRect(x, y, ancho, fmC.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fmC.elidedText(i.data(ModeloMasVendidos::rolSku).toString(), Qt::ElideRight, ancho));
    // The chips hang from the bottom edge, 8 px of margin plus their 24 px height, so they line up
    // whether the name takes one line or two.
    const int yChips = tarjeta.bottom() - 8 - 24;
    const int anchoCant = pintarChipMasVendido(p, QPoint(x, yChips), QStringLiteral("shopping_cart"),
                                               QStringLiteral("Cant."),
                                               i.data(ModeloMasVendidos::rolCantidad).toString(), col.primary, op.font);
    // The second chip starts 8 px after the first: if that one measured 106, this one begins at x
    // + 114.
    pintarChipMasVendido(p, QPoint(x + anchoCant + 8, yChips), QStringLiteral("payments"), QStringLiteral("Importe"),
                         i.data(ModeloMasVendidos::rolImporte).toString(), QColor(0x2E, 0x7D, 0x32), op.font);
    p->restore();
}

} // namespace nuvra
