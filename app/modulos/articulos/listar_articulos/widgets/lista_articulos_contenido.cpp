/*
 * Supplies the article list with its model, photo loading, row painting and mouse handling. The
 * delegate asks the model for the article and its photo; the first request for a photo starts a
 * coroutine, and its signal makes the model repaint the rows that use that url. The delegate turns
 * presses into taps, long presses or horizontal drags and reports them through the callbacks in
 * opciones. The view adds the pull-down and wheel gestures that reload, and measures the rows
 * again when its width changes. Layout, painting and hit tests share the same tile objects, so
 * they have to be given the same width.
 */
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"

#include "core/network/url_helpers.h"
#include "core/offline/imagen_articulo_cache_service.h"
#include "core/ui/imagen_segundo_plano.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace nuvra {

// The result is the key for stored, requested and failed photos and for the cambio signal, so they
// must all use this function. An imagenUrl of "  " counts as missing and gives way to the first
// available image; with neither, the result is empty.
QString FotosRenglonesArticulo::urlDe(const ArticuloListaItem& a) {
    const QString propia = a.imagenUrl.value_or(QString()).trimmed();
    return propia.isEmpty() ? a.primeraImagenDisponible().value_or(QString()) : propia;
}

ModeloListaArticulos::ModeloListaArticulos(QObject* parent)
    : QAbstractListModel(parent)
    , fotos_(new FotosRenglonesArticulo(this)) {
    connect(fotos_, &FotosRenglonesArticulo::cambio, this, [this](const QString& url) {
        // The loop goes on after a match because several articles may share one url.
        for (int i = 0; i < articulos_.size(); ++i)
            if (FotosRenglonesArticulo::urlDe(articulos_[i]) == url) Q_EMIT dataChanged(index(i), index(i));
    });
}

// An equal list only repaints, which spares the view a reset and the new measuring of its rows.
// The repaint is still needed, since what the delegate shows also depends on its opciones, which
// may have changed.
void ModeloListaArticulos::ponerArticulos(QList<ArticuloListaItem> articulos) {
    if (articulos == articulos_) {
        refrescar();
        return;
    }
    beginResetModel();
    articulos_ = std::move(articulos);
    endResetModel();
}

void ModeloListaArticulos::refrescar() {
    // With no rows, index(0) would be invalid and the range would end at -1.
    if (articulos_.isEmpty()) return;
    Q_EMIT dataChanged(index(0), index(int(articulos_.size()) - 1));
}

int ModeloListaArticulos::rowCount(const QModelIndex& padre) const {
    // A flat list: rows have no children, so a valid parent gives 0.
    return padre.isValid() ? 0 : int(articulos_.size());
}

QVariant ModeloListaArticulos::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= articulos_.size()) return {};
    const auto& a = articulos_.at(indice.row());
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return a.nombre;
    if (rol == Qt::UserRole) return a.idArticulo;
    if (rol == RolArticulo) return QVariant::fromValue(a);
    // Asking for this role is what starts the load, so only the photos of rows that get painted
    // are fetched. Until one arrives the pixmap is null.
    if (rol == RolFoto) return fotos_->foto(a);
    if (rol == RolFotoFallida) return fotos_->fallida(a);
    return {};
}

QPixmap FotosRenglonesArticulo::foto(const ArticuloListaItem& a) const {
    if (!a.primeraImagenDisponible()) return {};
    return fotoDeUrl(urlDe(a));
}

QPixmap FotosRenglonesArticulo::fotoDeUrl(const QString& url) const {
    if (url.isEmpty()) return {};
    if (const auto it = fotos_.constFind(url); it != fotos_.constEnd()) return *it;
    // Each repaint passes through here; the url is noted before launching so that a second paint
    // does not start a second load. cargar_ leaves it noted even when it fails, so a broken photo
    // is not requested again on every paint.
    if (!pedidas_.contains(url)) {
        pedidas_.insert(url);
        lanzar(const_cast<FotosRenglonesArticulo*>(this)->cargar_(url), QStringLiteral("ListaArticulos"));
    }
    return {};
}

// The url is taken by value because the coroutine goes on after the caller's string may be gone.
// After each wait yo is checked before members are touched, since the list can be closed
// meanwhile.
QCoro::Task<> FotosRenglonesArticulo::cargar_(QString url) {
    QPointer<FotosRenglonesArticulo> yo(this);
    // Cada foto se lee fuera de la ventana y ya del tamaño del renglón: una de 4000x4000 no pasa
    // entera por la memoria ni detiene el desplazamiento.
    const QSize tamano(ladoFoto, ladoFoto);
    QImage foto;
    // La copia del equipo primero: sin red se sigue viendo.
    auto* cache = ImagenArticuloCacheService::instancia();
    if (const auto archivo = cache ? cache->archivo(url) : std::nullopt) {
        auto lectura = decodificarImagenEnSegundoPlano({}, *archivo, false, tamano, AjusteImagen::llenar);
        ImagenDecodificada leida = co_await std::move(lectura);
        foto = std::move(leida.imagen);
        if (!yo) co_return;
    }
    // Reached both without a local copy and with one that could not be decoded, so a damaged file
    // still leads to a download.
    if (foto.isNull()) {
        // Sin foto (sin red, ilegible, demasiado grande): el icono de imagen rota.
        auto descarga = descargarImagenRemota(urlImagenArticuloPantalla(url), tamano, AjusteImagen::llenar);
        auto bajada = co_await intentar(descarga);
        if (!yo) co_return;
        foto = std::move(bajada).valorO(QImage());
    }
    // Stored under the url received, not the one adapted for the download, because the model
    // compares it with urlDe. The pixmap is made here, back in the window's thread, where QPixmap
    // belongs.
    if (foto.isNull())
        fallidas_.insert(url);
    else
        fotos_.insert(url, QPixmap::fromImage(std::move(foto)));
    // Also emitted on failure, so that the row changes from waiting to the broken image icon.
    Q_EMIT cambio(url);
}

// ---------------------------------------------------------------------------------------

DelegadoArticuloListTile::DelegadoArticuloListTile(QObject* parent)
    : QStyledItemDelegate(parent) {
    pulsacionLarga_.setSingleShot(true);
    pulsacionLarga_.setInterval(msPulsacionLarga);
    connect(&pulsacionLarga_, &QTimer::timeout, this, [this] {
        // The press may have ended, lost its row or become a drag before the timer fires; none of
        // those counts as a long press.
        if (!pulsado_ || !indicePulsado_.isValid() || filaArrastre_ >= 0) return;
        const std::optional<ArticuloListaItem> a = articuloDe(indicePulsado_);
        if (!a) return;
        // Set even without an alMantener callback: the release that follows will not count as a
        // tap.
        largaDisparada_ = true;
        if (opciones.alMantener) opciones.alMantener(*a);
    });
}

// The tile is rebuilt from opciones for each measure, paint or hit test, so option changes need no
// copying, only a repaint or a new layout. Missing callbacks give 0 in the cart and no best match.
ArticuloListTile DelegadoArticuloListTile::tarjeta(const ArticuloListaItem& a) const {
    ArticuloListTile t;
    t.articulo = a;
    t.busqueda = opciones.busqueda;
    t.acciones = opciones.acciones;
    t.enCarrito = opciones.enCarrito ? opciones.enCarrito(a.idArticulo) : 0;
    t.ocultarCosto = opciones.ocultarCosto;
    t.mostrarClaveProveedor = opciones.mostrarClaveProveedor;
    t.mejorCoincidencia = opciones.mejorCoincidencia && opciones.mejorCoincidencia(a);
    return t;
}

ArticuloListTileCompacto DelegadoArticuloListTile::compacto(const ArticuloListaItem& a) const {
    ArticuloListTileCompacto t;
    t.articulo = a;
    t.busqueda = opciones.busqueda;
    t.acciones = opciones.acciones;
    t.enCarrito = opciones.enCarrito ? opciones.enCarrito(a.idArticulo) : 0;
    t.mostrarClaveProveedor = opciones.mostrarClaveProveedor;
    return t;
}

AcomodoTileArticulo DelegadoArticuloListTile::acomodo(const ArticuloListaItem& a, int ancho) const {
    return opciones.compacto ? compacto(a).acomodar(ancho) : tarjeta(a).acomodar(ancho);
}

// The point is relative to the row's corner and the width must be the painted one, or the boxes
// would not match the screen. Buttons are tested before the image, so they win if the two overlap.
// An image without the gallery action counts as part of the tile and gives tocar.
AccionTileArticulo DelegadoArticuloListTile::accionEn(const ArticuloListaItem& a, int ancho, QPoint punto) const {
    const AcomodoTileArticulo ac = acomodo(a, ancho);
    for (const auto& b : ac.botones)
        if (b.caja.contains(punto)) return b.accion;
    if (ac.imagen.contains(punto) && opciones.acciones.galeria) return AccionTileArticulo::galeria;
    return AccionTileArticulo::tocar;
}

std::optional<ArticuloListaItem> DelegadoArticuloListTile::articuloDe(const QModelIndex& indice) {
    const QVariant v = indice.data(ModeloListaArticulos::RolArticulo);
    if (!v.canConvert<ArticuloListaItem>()) return std::nullopt;
    return v.value<ArticuloListaItem>();
}

void DelegadoArticuloListTile::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ArticuloListaItem> articulo = articuloDe(indice);
    if (!articulo) return;
    const ArticuloListaItem& a = *articulo;
    // The gap between tiles is taken from the bottom of the row; sizeHint adds the same amount, so
    // both must change together.
    QRect caja = opcion.rect.adjusted(0, 0, 0, -separacion);
    const int dx = desplazamiento(indice.row());
    if (dx != 0) {
        // El fondo que asoma: verde para agregar, azul para compartir.
        const bool derecha = dx > 0;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(derecha ? QColor(0x43, 0xA0, 0x47) : QColor(0x1E, 0x88, 0xE5));
        p->drawRoundedRect(QRectF(caja), 12, 12);
        p->restore();
        // Only the tile moves, and the colored background stays in place. With dx = 40 the tile is
        // painted 40 further right and green shows in the strip it leaves at the left.
        caja.translate(dx, 0);
    }
    const QPixmap foto = indice.data(ModeloListaArticulos::RolFoto).value<QPixmap>();
    const bool fallida = indice.data(ModeloListaArticulos::RolFotoFallida).toBool();
    if (opciones.compacto)
        compacto(a).pintar(*p, caja, foto, fallida);
    else
        tarjeta(a).pintar(*p, caja, foto, fallida);
}

QSize DelegadoArticuloListTile::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<ArticuloListaItem> a = articuloDe(indice);
    if (!a) return {};
    int ancho = opcion.rect.width();
    // The viewport's width is preferred to the option's rectangle, which may not have the row's
    // final width while measuring. The 600 is used only if neither gives a positive width.
    if (auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget)) ancho = vista->viewport()->width();
    if (ancho <= 0) ancho = 600;
    return QSize(ancho, acomodo(*a, ancho).alto + separacion);
}

// One gesture is kept in members from press to release: the pressed row, the starting point,
// whether the long press fired and the row being dragged, where -1 means none.
bool DelegadoArticuloListTile::editorEvent(QEvent* evento, QAbstractItemModel*, const QStyleOptionViewItem& opcion,
                                          const QModelIndex& indice) {
    if (!indice.isValid() || !articuloDe(indice)) return false;
    const auto tipo = evento->type();
    if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseMove && tipo != QEvent::MouseButtonRelease)
        return false;
    auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint punto = raton->position().toPoint() - opcion.rect.topLeft();
    if (tipo == QEvent::MouseButtonPress) {
        if (raton->button() != Qt::LeftButton) return false;
        pulsado_ = true;
        largaDisparada_ = false;
        inicioPulsacion_ = raton->position().toPoint();
        indicePulsado_ = indice;
        pulsacionLarga_.start();
        return true;
    }
    if (tipo == QEvent::MouseMove) {
        if (!pulsado_ || indicePulsado_ != indice) return false;
        const int dx = raton->position().toPoint().x() - inicioPulsacion_.x();
        // A drag starts beyond 12 pixels sideways and then continues even if the pointer comes
        // back. From x = 100, moving to 110 does nothing, 115 starts the drag with dx = 15, and
        // returning to 105 leaves dx = 5. Compact tiles do not slide.
        if (!opciones.compacto && opciones.alDeslizar && (filaArrastre_ >= 0 || std::abs(dx) > 12)) {
            pulsacionLarga_.stop();
            filaArrastre_ = indice.row();
            arrastreX_ = dx;
            // This signal makes the view lay out again, which repaints the tile at its new offset.
            Q_EMIT sizeHintChanged(indice);
            return true;
        }
        return false;
    }
    // Soltar.
    pulsacionLarga_.stop();
    const bool estabaPulsado = pulsado_ && indicePulsado_ == indice;
    pulsado_ = false;
    if (filaArrastre_ >= 0) {
        // The distance is copied because the drag state is cleared before alDeslizar runs, so the
        // callback finds the tile already at rest.
        const int dx = arrastreX_;
        filaArrastre_ = -1;
        arrastreX_ = 0;
        Q_EMIT sizeHintChanged(indice);
        // La tarjeta regresa a su sitio en los dos sentidos.
        if (std::abs(dx) >= umbralDeslizar && opciones.alDeslizar) opciones.alDeslizar(*articuloDe(indice), dx > 0);
        return true;
    }
    // A release on a row other than the pressed one, or after a long press, is consumed without an
    // action.
    if (!estabaPulsado || largaDisparada_) return true;
    // Un arrastre (por ejemplo, tirar hacia abajo para recargar) no cuenta como toque.
    if ((raton->position().toPoint() - inicioPulsacion_).manhattanLength() > 12) return true;
    // A copy of the article, which stays valid even if alAccion replaces the list.
    const ArticuloListaItem a = *articuloDe(indice);
    const AccionTileArticulo accion = accionEn(a, opcion.rect.width(), punto);
    if (opciones.alAccion) opciones.alAccion(accion, a);
    return true;
}

bool DelegadoArticuloListTile::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                        const QModelIndex& indice) {
    if (evento->type() != QEvent::ToolTip) return false;
    const std::optional<ArticuloListaItem> a = articuloDe(indice);
    if (!a) return false;
    const QPoint punto = evento->pos() - opcion.rect.topLeft();
    // Uses the same layout as accionEn, so the tooltip names the button that a click at that point
    // would trigger. Elsewhere on the tile any visible tooltip is hidden.
    for (const auto& b : acomodo(*a, opcion.rect.width()).botones) {
        if (b.caja.contains(punto)) {
            QToolTip::showText(evento->globalPos(), b.tooltip, vista);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

// ---------------------------------------------------------------------------------------

VistaListaArticulos::VistaListaArticulos(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("listaArticulos"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    // Heights vary with each article's texts; uniform sizes would give every row the height of the
    // first.
    setUniformItemSizes(false);
    // Medir una tarjeta es acomodar sus textos: de una página entera a la vez, el hilo de la
    // ventana se detiene al abrir y al cambiar de ancho. Por tandas, lo que se ve se mide y
    // se pinta primero y el resto entre eventos.
    setLayoutMode(QListView::Batched);
    // For example, 40 articles are laid out in four batches: 12, 12, 12 and 4.
    setBatchSize(12);
    // Taps are handled by the delegate, so the view keeps no selection of its own.
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
}

void VistaListaArticulos::wheelEvent(QWheelEvent* e) {
    // Rueda hacia arriba ya en el tope: recargar, una vez por gesto.
    if (verticalScrollBar()->value() == verticalScrollBar()->minimum() && e->angleDelta().y() > 0 &&
        e->phase() != Qt::ScrollUpdate && alTirarParaRecargar && !recargaPedida_ && e->angleDelta().y() >= 360) {
        // Further wheel events do not reload again for 800 ms. The timer has the view as context,
        // so it does not fire if the view is destroyed first.
        recargaPedida_ = true;
        alTirarParaRecargar();
        QTimer::singleShot(800, this, [this] { recargaPedida_ = false; });
    }
    QListView::wheelEvent(e);
}

// A change of height alone keeps the measured rows.
void VistaListaArticulos::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    // El alto de cada tarjeta depende del ancho: se vuelven a medir todas.
    if (e->oldSize().width() != e->size().width()) scheduleDelayedItemsLayout();
}

// The starting point is kept only if the list is already at the top when pressed; elsewhere a
// downward drag does not reload.
void VistaListaArticulos::mousePressEvent(QMouseEvent* e) {
    inicioTiron_.reset();
    if (verticalScrollBar()->value() == verticalScrollBar()->minimum()) inicioTiron_ = e->position().toPoint();
    QListView::mousePressEvent(e);
}

void VistaListaArticulos::mouseMoveEvent(QMouseEvent* e) {
    QListView::mouseMoveEvent(e);
}

void VistaListaArticulos::mouseReleaseEvent(QMouseEvent* e) {
    if (inicioTiron_ && alTirarParaRecargar) {
        const QPoint d = e->position().toPoint() - *inicioTiron_;
        // The pull must go down more than 80 pixels and be more vertical than horizontal: 20
        // across and 90 down reloads, 100 across and 90 down does not.
        if (d.y() > 80 && std::abs(d.x()) < d.y()) alTirarParaRecargar();
    }
    inicioTiron_.reset();
    // The delegate also receives this release, but its 12 pixel limit keeps a pull this long from
    // counting as a tap.
    QListView::mouseReleaseEvent(e);
}

} // namespace nuvra
