/*
 * Shows the print queue as a card: one painted row per job, or a placeholder when there are no
 * jobs, above the buttons that act on the whole queue. The queue's trabajosCambiaron signal leads
 * to recargar_, which hands the model a reversed copy of the job list and subscribes to each job's
 * progress. Rows hold shared job pointers, so the delegate reads live values whenever it paints
 * and a progress change needs just a repaint, with no model update. Painting, clicks and tooltips
 * in a row use the same button rectangle and the same cancelable test.
 */
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_cola_impresion.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

QString iconoEstado(EstadoTrabajoImpresion e) {
    switch (e) {
    case EstadoTrabajoImpresion::enCola: return QStringLiteral("schedule");
    case EstadoTrabajoImpresion::imprimiendo: return QStringLiteral("print");
    case EstadoTrabajoImpresion::terminado: return QStringLiteral("check_circle");
    case EstadoTrabajoImpresion::cancelado: return QStringLiteral("block");
    case EstadoTrabajoImpresion::error: return QStringLiteral("error");
    }
    // Reached only by a value outside the listed enumerators; it also gives the function a result
    // on every path.
    return QStringLiteral("print");
}

TrabajoImpresionPtr trabajoDe(const QModelIndex& i) {
    // An index that carries no job gives a null pointer, so callers test the result before using
    // it.
    return registroDeFila<TrabajoImpresionPtr>(i).value_or(nullptr);
}

} // namespace

// A requested cancellation takes the place of the percentage only while the job is printing; in
// the other states the text depends on the state alone.
QString textoEstadoTrabajo(const TrabajoImpresion& t) {
    switch (t.estado.value()) {
    case EstadoTrabajoImpresion::enCola: return QStringLiteral("En cola");
    case EstadoTrabajoImpresion::imprimiendo:
        if (t.cancelacionSolicitada.value()) return QStringLiteral(u"Cancelando…");
        // Rounds to the nearest whole number: progress 0.256 becomes 25.6 and reads "Imprimiendo
        // 26%". arg replaces %1 and leaves the last % as text.
        return QStringLiteral("Imprimiendo %1%").arg(std::lround(t.progreso() * 100));
    case EstadoTrabajoImpresion::terminado: return QStringLiteral("Terminado");
    case EstadoTrabajoImpresion::cancelado: return QStringLiteral("Cancelado");
    case EstadoTrabajoImpresion::error: return QStringLiteral("Error: ") + t.mensajeError;
    }
    return {};
}

// The delegate paints from the job itself, not from these roles. The tooltip text is what the base
// helpEvent shows when the pointer is off the cancel button.
QVariant ModeloTrabajosImpresion::dato(const TrabajoImpresionPtr& t, int rol) const {
    if (rol == Qt::DisplayRole) return t->titulo;
    if (rol == Qt::ToolTipRole) return textoEstadoTrabajo(*t) + QStringLiteral(" · ") + t->destino;
    return {};
}

// Turns false as soon as a cancellation is requested, even if the job is still active, so the
// button disappears and a second click on that spot does nothing.
bool DelegadoTrabajoImpresion::cancelable(const TrabajoImpresion& t) {
    return t.activo() && !t.cancelacionSolicitada.value();
}

QRect DelegadoTrabajoImpresion::botonCancelar(const QRect& fila) {
    // QRect::right() is the last pixel inside the row, hence the + 1. In a row from x 0 and 300
    // wide, right() is 299, so the button covers 256 to 291 and leaves 8 pixels free.
    return QRect(fila.right() - 8 - 36 + 1, fila.center().y() - 18, 36, 36);
}

// The height must stay fixed: recargar_ multiplies it by the number of jobs to size the list, and
// the view is told that its items are uniform.
QSize DelegadoTrabajoImpresion::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex&) const {
    return QSize(opcion.rect.width(), alto);
}

void DelegadoTrabajoImpresion::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& i) const {
    const TrabajoImpresionPtr t = trabajoDe(i);
    if (!t) return;
    const auto& tema = AppTheme::actual();
    const auto& c = tema.colores;
    const QRect caja = opcion.rect;
    // The view uses one painter for many rows, so the font and pen set here must not leak into the
    // next. The null check comes earlier, which keeps save and restore paired.
    p->save();
    iconoMaterial(iconoEstado(t->estado.value()), t->estado.value() == EstadoTrabajoImpresion::error ? c.error : c.primary,
                  22)
        .paint(p, QRect(caja.left() + 12, caja.center().y() - 11, 22, 22));
    const int x = caja.left() + 48;
    const bool boton = cancelable(*t);
    // Text stops 8 pixels before the button, or before the row edge when there is none. For a 300
    // pixel row starting at 0 that is 248 - 48 = 200 with the button and 291 - 48 = 243 without
    // it.
    const int ancho = (boton ? botonCancelar(caja).left() - 8 : caja.right() - 8) - x;
    QFont titulo = tema.fuente(RolTexto::cuerpoMediano);
    titulo.setWeight(QFont::DemiBold);
    p->setFont(titulo);
    p->setPen(c.onSurface);
    const QFontMetrics mT(titulo);
    p->drawText(QRect(x, caja.top() + 8, ancho, mT.height()), Qt::AlignLeft | Qt::AlignVCenter,
                mT.elidedText(t->titulo, Qt::ElideRight, ancho));
    const QFont chica = tema.fuente(RolTexto::cuerpoPequeno);
    p->setFont(chica);
    p->setPen(c.onSurfaceVariant);
    const QFontMetrics mC(chica);
    const QString sub = textoEstadoTrabajo(*t) + QStringLiteral(" · ") + t->destino;
    const QRect rSub(x, caja.top() + 8 + mT.height() + 2, ancho, mC.lineSpacing() * 2);
    QString dos = sub;
    // The subtitle has room for two lines, so it is shortened only when its single-line length
    // exceeds both together. With 200 pixels, text over 400 is cut to 392; the spare 8 make up for
    // some of the space that word wrapping leaves at a line end.
    if (mC.horizontalAdvance(sub) > ancho * 2) dos = mC.elidedText(sub, Qt::ElideRight, ancho * 2 - 8);
    p->drawText(rSub, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, dos);
    if (t->estado.value() == EstadoTrabajoImpresion::imprimiendo) {
        const QRect barra(x, caja.bottom() - 6, ancho, 3);
        p->fillRect(barra, c.surfaceContainerHighest);
        p->fillRect(QRect(barra.left(), barra.top(), int(barra.width() * t->progreso()), barra.height()), c.primary);
    }
    if (boton) {
        const QRect b = botonCancelar(caja);
        // The 36 pixel click area shrinks by 8 on each side to the 20 pixel icon, so the target is
        // larger than the drawing.
        iconoMaterial(QStringLiteral("cancel"), c.onSurfaceVariant, 20).paint(p, b.adjusted(8, 8, -8, -8));
    }
    p->setPen(tema.divisor.color);
    p->drawLine(caja.bottomLeft(), caja.bottomRight());
    p->restore();
}

bool DelegadoTrabajoImpresion::editorEvent(QEvent* evento, QAbstractItemModel*, const QStyleOptionViewItem& opcion,
                                           const QModelIndex& i) {
    // Only a release can cancel. This test must come before the cast below, which is valid for
    // mouse events alone.
    if (evento->type() != QEvent::MouseButtonRelease) return false;
    const TrabajoImpresionPtr t = trabajoDe(i);
    auto* raton = static_cast<QMouseEvent*>(evento);
    // The state is read again at click time, because the job may have ended since the row was last
    // painted. Returning false leaves the event to the view.
    if (!t || !cancelable(*t) || !botonCancelar(opcion.rect).contains(raton->position().toPoint())) return false;
    ColaImpresionService::compartida().cancelar(t);
    return true;
}

bool DelegadoTrabajoImpresion::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                         const QModelIndex& i) {
    const TrabajoImpresionPtr t = trabajoDe(i);
    if (t && cancelable(*t) && botonCancelar(opcion.rect).contains(evento->pos())) {
        QToolTip::showText(evento->globalPos(), QStringLiteral("Cancelar"), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcion, i);
}

// The queue is kept as a reference and must outlive the card.
TarjetaColaImpresion::TarjetaColaImpresion(ColaImpresionService& cola, QWidget* parent)
    : QFrame(parent)
    , cola_(cola) {
    setObjectName(QStringLiteral("tarjetaColaImpresion"));
    setProperty("tarjeta", true);
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(12, 8, 12, 8);
    c->setSpacing(4);
    vacia_ = new QWidget;
    vacia_->setObjectName(QStringLiteral("colaVacia"));
    auto* fv = new QHBoxLayout(vacia_);
    fv->setContentsMargins(0, 8, 0, 8);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("inbox"), AppTheme::actual().colores.onSurfaceVariant, 22).pixmap(22, 22));
    fv->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* t1 = new QLabel(QStringLiteral("Sin trabajos"));
    t1->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    auto* t2 = new QLabel(QStringLiteral("Los tickets por red o Bluetooth aparecen aquí y se pueden cancelar."));
    t2->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    t2->setWordWrap(true);
    textos->addWidget(t1);
    textos->addWidget(t2);
    fv->addLayout(textos, 1);
    c->addWidget(vacia_);
    modelo_ = new ModeloTrabajosImpresion(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaTrabajos"));
    lista_->setModel(modelo_);
    // A view does not take ownership of its delegate, so the list is also given as its parent.
    lista_->setItemDelegate(new DelegadoTrabajoImpresion(lista_));
    lista_->setUniformItemSizes(true);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setAutoFillBackground(false);
    lista_->viewport()->setAutoFillBackground(false);
    c->addWidget(lista_);
    auto* divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    c->addWidget(divisor);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    cancelarTodo_ = new QPushButton(QStringLiteral("Cancelar todo"));
    cancelarTodo_->setObjectName(QStringLiteral("cancelarTodo"));
    cancelarTodo_->setProperty("tipo", QStringLiteral("texto"));
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar"));
    limpiar->setObjectName(QStringLiteral("limpiarCola"));
    limpiar->setProperty("tipo", QStringLiteral("texto"));
    pie->addWidget(cancelarTodo_);
    pie->addWidget(limpiar);
    c->addLayout(pie);
    connect(cancelarTodo_, &QPushButton::clicked, this, [this] { cola_.cancelarTodo(); });
    connect(limpiar, &QPushButton::clicked, this, [this] { cola_.limpiarTerminados(); });
    // The signal reports later changes only, so the direct call after it loads the jobs already
    // queued. That call uses the model, list, placeholder and button, and so has to come after
    // they are built.
    connect(&cola_, &ColaImpresionService::trabajosCambiaron, this, &TarjetaColaImpresion::recargar_);
    recargar_();
}

void TarjetaColaImpresion::recargar_() {
    QList<TrabajoImpresionPtr> nuevos = cola_.trabajos.value();
    // Reverses a local copy; the order in the service does not change.
    std::reverse(nuevos.begin(), nuevos.end());
    // Destroying a notifier removes its callback. Clearing first drops the subscriptions of the
    // previous list, which would otherwise pile up with each reload.
    vigias_.clear();
    bool activo = false;
    // El estado de cada trabajo llega con trabajosCambiaron; el avance y la cancelación pedida
    // solo repintan su fila.
    for (const auto& t : nuevos) {
        activo = activo || t->activo();
        // Capturing this is valid for as long as a notifier lives: vigias_ is a member, so it is
        // destroyed before QWidget deletes the child list.
        auto repintar = [this] { lista_->viewport()->update(); };
        vigias_.push_back(t->enviados.addNotifier(repintar));
        vigias_.push_back(t->cancelacionSolicitada.addNotifier(repintar));
    }
    modelo_->actualizar(nuevos);
    vacia_->setVisible(nuevos.isEmpty());
    lista_->setVisible(!nuevos.isEmpty());
    // The list is as tall as its rows, so it has no need to scroll by itself: three jobs give 3 *
    // 64 + 2 = 194 pixels.
    lista_->setFixedHeight(int(nuevos.size()) * DelegadoTrabajoImpresion::alto + 2);
    cancelarTodo_->setVisible(activo);
}

} // namespace nuvra
