/*
 * Draws the photo and material lists of the work sheet. The models turn each record into role
 * values, and the delegates read those roles back while painting, so the meaning of Qt::UserRole
 * and the role after it must match on both sides. Photos are requested from paint and trigger a
 * repaint of the view when they arrive. Material rows have no child widgets: the bin is painted,
 * and its clicks are recognised by geometry in editorEvent. ListaAltoContenido takes its height
 * from its rows, so it must be adjusted after the model changes.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace nuvra {

namespace {

constexpr int kAltoFotoEvidencia = 104;
constexpr int kAltoFilaMaterial = 60;

// La dirección de una foto sin su consulta: la consulta es el acceso a la foto.
QString direccionSinConsulta(const QString& direccion) {
    // Fragment and user data go too, so the log keeps just the plain location: "foto.png?x=1#y"
    // becomes "foto.png".
    return QUrl(direccion)
        .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

} // namespace

QString cantidadDecimalHoja(double cantidad) {
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads "0.3". A value written with
    // an exponent, such as "1e+20", contains an 'e' and gets no ".0" added.
    QString t = QString::number(cantidad, 'g', 15);
    if (!t.contains(u'.') && !t.contains(u'e')) t += QStringLiteral(".0");
    return t;
}

QString subtituloMaterialHoja(const CrmServicioMaterial& m) {
    // Article and document are optional tails: a material with neither shows only quantity by
    // price.
    QString t = cantidadDecimalHoja(m.cantidad) + QStringLiteral(" x ") + formatoMoneda(m.precioUnitario);
    if (m.idArticulo) t += QStringLiteral(u" · Art #") + QString::number(*m.idArticulo);
    if (!m.folioVenta.isEmpty()) t += QStringLiteral(u" · Doc ") + m.folioVenta;
    return t;
}

QVariant ModeloEvidenciasHoja::dato(const CrmEvidencia& e, int rol) const {
    // A caption made of blanks counts as missing. The delegate gets the photo address through
    // Qt::UserRole.
    if (rol == Qt::DisplayRole)
        return e.caption.trimmed().isEmpty() ? QStringLiteral(u"Sin observación") : e.caption.trimmed();
    if (rol == Qt::UserRole) return e.accessUrl;
    if (rol == Qt::AccessibleTextRole) return QStringLiteral("Evidencia");
    return {};
}

QVariant ModeloMaterialesHoja::dato(const CrmServicioMaterial& m, int rol) const {
    if (rol == Qt::DisplayRole) return m.descripcion;
    if (rol == Qt::UserRole) return subtituloMaterialHoja(m);
    // The row amount is quantity by price, the same product the screen adds up for its total: 3 at
    // 50 gives 150 before formatting.
    if (rol == Qt::UserRole + 1) return formatoMoneda(m.cantidad * m.precioUnitario);
    return {};
}

// The failure callback captures this, and the delegate owns fotos_. It counts the failure and logs
// the address without its query.
DelegadoEvidenciasHoja::DelegadoEvidenciasHoja(QObject* parent)
    : QStyledItemDelegate(parent)
    , fotos_(std::make_unique<MiniaturasRemotas>(
          QStringLiteral("Evidencias de la hoja"),
          [this](std::exception_ptr, const QString&, const QString& direccion) {
              ++fallidas_;
              qDebug().noquote() << "No se pudo cargar la foto de evidencia"
                                 << direccionSinConsulta(direccion);
          })) {}

void DelegadoEvidenciasHoja::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = op.rect;
    const QRect foto(r.left(), r.top(), r.width(), kAltoFotoEvidencia);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(foto), 8, 8);
    const QString url = i.data(Qt::UserRole).toString().trimmed();
    QImage imagen;
    // Starting as failed lets an empty address fall straight through to the placeholder without a
    // request.
    MiniaturasRemotas::Estado estado = MiniaturasRemotas::Estado::fallida;
    if (!url.isEmpty()) {
        // The photo may arrive after the view has been destroyed, so the callback holds a QPointer
        // and checks it. The viewport is what gets updated, since an item view paints its rows
        // there.
        QPointer<QWidget> vista(const_cast<QWidget*>(op.widget));
        estado = fotos_->pedir(
            url, QSize(220, 2 * kAltoFotoEvidencia), QStringLiteral("evidencia"),
            const_cast<QWidget*>(op.widget),
            [vista] {
                if (vista) {
                    if (auto* v = qobject_cast<QAbstractItemView*>(vista.data())) v->viewport()->update();
                }
            },
            &imagen);
    }
    if (estado == MiniaturasRemotas::Estado::lista && !imagen.isNull()) {
        p->setClipPath(forma);
        const QSizeF destino = foto.size();
        // Covers the frame instead of fitting inside it. A 400 by 300 photo in 110 by 104 becomes
        // 138 by 104 and overhangs 14 pixels on each side, which the rounded clip cuts off. The +1
        // below makes up for QRect::center rounding down on even sizes.
        const QSize cubierta = imagen.size().scaled(destino.toSize(), Qt::KeepAspectRatioByExpanding);
        const QRect donde(foto.center().x() - cubierta.width() / 2 + 1,
                          foto.center().y() - cubierta.height() / 2 + 1, cubierta.width(), cubierta.height());
        p->drawImage(donde, imagen);
        // Without this the pencil and the caption below would be clipped to the photo's rounded
        // shape.
        p->setClipping(false);
    } else {
        p->fillPath(forma, QColor(0xEE, 0xEE, 0xEE));
        const QString icono =
            url.isEmpty() ? QStringLiteral("image_not_supported")
                          : (estado == MiniaturasRemotas::Estado::cargando ? QStringLiteral("image")
                                                                           : QStringLiteral("broken_image"));
        const QRect ic(foto.center().x() - 16, foto.center().y() - 16, 32, 32);
        iconoMaterial(icono, QColor(0x75, 0x75, 0x75), 32).paint(p, ic);
    }
    // El lápiz: la foto se puede anotar o cambiar.
    const QRect insignia(foto.right() - 28, foto.bottom() - 28, 24, 24);
    QPainterPath pastilla;
    pastilla.addRoundedRect(QRectF(insignia), 12, 12);
    p->fillPath(pastilla, QColor(0, 0, 0, int(0.54 * 255)));
    iconoMaterial(QStringLiteral("edit"), Qt::white, 14).paint(p, insignia.adjusted(5, 5, -5, -5));
    QFont f = op.font;
    f.setPixelSize(12);
    p->setFont(f);
    p->setPen(c.onSurfaceVariant);
    const QRect pie(r.left(), foto.bottom() + 4, r.width(), r.bottom() - foto.bottom() - 4);
    const QFontMetrics m(f);
    QString texto = i.data(Qt::DisplayRole).toString();
    // Dos renglones como mucho, con puntos suspensivos.
    QStringList lineas;
    QString resto = texto;
    for (int n = 0; n < 2 && !resto.isEmpty(); ++n) {
        int corte = int(resto.size());
        // Goes back one word at a time until the text fits, and one character at a time once no
        // space is left. With room for 12 equal characters, "Cable roto en la caja" is tried at
        // 21, 16 and 13 and cut at 10, leaving "en la caja" for the second line.
        while (corte > 0 && m.horizontalAdvance(resto.left(corte)) > pie.width()) {
            const int espacio = int(resto.lastIndexOf(u' ', corte - 1));
            corte = espacio > 0 ? espacio : corte - 1;
        }
        // At least one character is taken per line, so the loop advances even when the column is
        // narrower than a letter.
        if (corte <= 0) corte = 1;
        // On the second line the whole remainder is elided, rather than cut at a word, so the dots
        // show that text is missing.
        if (n == 1 && corte < resto.size()) {
            lineas << m.elidedText(resto, Qt::ElideRight, pie.width());
            resto.clear();
            break;
        }
        lineas << resto.left(corte);
        resto = resto.mid(corte).trimmed();
    }
    p->drawText(pie, Qt::AlignLeft | Qt::AlignTop, lineas.join(u'\n'));
    if (op.state & QStyle::State_HasFocus) {
        p->setPen(QPen(c.primary, 2));
        p->setBrush(Qt::NoBrush);
        p->drawPath(forma);
    }
    p->restore();
}

DelegadoMaterialesHoja::DelegadoMaterialesHoja(QObject* parent)
    : QStyledItemDelegate(parent) {}

// Used for both painting and hit testing, always with the full row rectangle, so the drawn bin and
// its clickable square coincide. The square is 32 pixels wide and starts 36 pixels before the
// row's right edge.
QRect DelegadoMaterialesHoja::rectEliminar(const QRect& fila) {
    return QRect(fila.right() - 36, fila.center().y() - 16, 32, 32);
}

QSize DelegadoMaterialesHoja::sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const {
    // The option may come without a width; 320 stands in then. The height is constant, as the
    // list's uniform item sizes require.
    return {op.rect.width() > 0 ? op.rect.width() : 320, kAltoFilaMaterial};
}

void DelegadoMaterialesHoja::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    p->save();
    const QRect r = op.rect.adjusted(0, 4, 0, -4);
    const QRect borrar = rectEliminar(op.rect);
    QFont importeFuente = op.font;
    importeFuente.setPixelSize(14);
    importeFuente.setWeight(QFont::DemiBold);
    const QString importe = i.data(Qt::UserRole + 1).toString();
    const int anchoImporte = QFontMetrics(importeFuente).horizontalAdvance(importe);
    // The amount is measured first and the text gets what is left. In a 400 pixel row with a 60
    // pixel amount, the bin starts at 363, the text takes 287 pixels from 4, and the amount begins
    // 4 pixels after it.
    const QRect texto(r.left() + 4, r.top(), borrar.left() - anchoImporte - 16 - r.left(), r.height());
    QFont titulo = op.font;
    titulo.setPixelSize(14);
    p->setFont(titulo);
    p->setPen(c.onSurface);
    const QFontMetrics mt(titulo);
    p->drawText(QRect(texto.left(), texto.top(), texto.width(), texto.height() / 2),
                Qt::AlignLeft | Qt::AlignBottom,
                mt.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
    QFont sub = op.font;
    sub.setPixelSize(12);
    p->setFont(sub);
    p->setPen(c.onSurfaceVariant);
    p->drawText(QRect(texto.left(), texto.center().y() + 2, texto.width(), texto.height() / 2),
                Qt::AlignLeft | Qt::AlignTop,
                QFontMetrics(sub).elidedText(i.data(Qt::UserRole).toString(), Qt::ElideRight, texto.width()));
    p->setFont(importeFuente);
    p->setPen(c.onSurface);
    p->drawText(QRect(borrar.left() - anchoImporte - 8, r.top(), anchoImporte + 2, r.height()),
                Qt::AlignRight | Qt::AlignVCenter, importe);
    QColor icono = habilitado ? c.error : c.onSurfaceVariant;
    if (!habilitado) icono.setAlphaF(0.38);
    iconoMaterial(QStringLiteral("delete"), icono, 20).paint(p, borrar.adjusted(6, 6, -6, -6));
    p->restore();
}

bool DelegadoMaterialesHoja::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& op,
                                         const QModelIndex& i) {
    // The type is checked before the cast because other event kinds also arrive here and are not
    // QMouseEvent.
    if (e->type() != QEvent::MouseButtonRelease) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (!rectEliminar(op.rect).contains(m->position().toPoint())) return false;
    // While disabled, a click on the bin is still reported as handled but removes nothing.
    if (habilitado && alEliminar) alEliminar(i.row());
    return true;
}

ListaAltoContenido::ListaAltoContenido(QWidget* parent)
    : QListView(parent) {
    // The surrounding page does the scrolling, so this list shows no bars of its own and keeps a
    // fixed vertical size.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

QSize ListaAltoContenido::sizeHint() const {
    const int filas = model() ? model()->rowCount() : 0;
    // Multiplies the first row's height, which is valid because rows are uniform: three rows of 60
    // give 180. No model or no rows gives zero.
    const int alto = filas > 0 ? sizeHintForRow(0) * filas : 0;
    return {QListView::sizeHint().width(), alto + 2 * frameWidth()};
}

void ListaAltoContenido::ajustar() {
    // Nothing in this class listens to the model, so the caller must run this after replacing the
    // rows.
    setFixedHeight(sizeHint().height());
    updateGeometry();
}

} // namespace nuvra
