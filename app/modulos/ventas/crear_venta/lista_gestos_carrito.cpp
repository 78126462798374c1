#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"

#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace nuvra {

namespace {

constexpr int kToleranciaToqueCarrito = 8;

} // namespace

void ModeloLineasCarrito::ponerLineas(QList<VentaLinea> lineas) {
    beginResetModel();
    lineas_ = std::move(lineas);
    endResetModel();
}

int ModeloLineasCarrito::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(lineas_.size());
}

QVariant ModeloLineasCarrito::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= lineas_.size()) return {};
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return lineas_.at(indice.row()).nombreArticulo;
    if (rol == kRolRegistro) return QVariant::fromValue(lineas_.at(indice.row()));
    return {};
}

ListaGestosCarrito::ListaGestosCarrito(QWidget* parent)
    : QListView(parent)
    , temporizadorLargo_(new QTimer(this)) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    setDragEnabled(false);
    // Crece con sus renglones: nunca se corre para mostrar uno.
    setAutoScroll(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // El tabulador llega a los renglones: ↑/↓ los recorren y Enter, + y − actúan sobre el
    // enfocado, sin ratón.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Los renglones dibujan su propio fondo: la lista no lleva marco ni relleno.
    setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    temporizadorLargo_->setSingleShot(true);
    temporizadorLargo_->setInterval(msPulsacionLarga);
    connect(temporizadorLargo_, &QTimer::timeout, this, [this] {
        if (filaPulsada_ < 0 || movido_ || filaArrastrada_ >= 0) return;
        largoHecho_ = true;
        Q_EMIT pulsacionLarga(filaPulsada_, zonaPulsada_);
    });
}

int ListaGestosCarrito::umbralDeslizar() const {
    return std::max(60, viewport()->width() * 2 / 5);
}

void ListaGestosCarrito::ajustarAlto() {
    int alto = 0;
    if (model()) {
        for (int i = 0; i < model()->rowCount(); ++i)
            alto += sizeHintForRow(i);
    }
    alto_ = alto;
    if (desplazable_) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        // Con otro ancho los renglones miden otro alto: el que debía verse se busca de nuevo.
        if (model() && renglonALaVista_ >= 0 && renglonALaVista_ < model()->rowCount())
            scrollTo(model()->index(renglonALaVista_, 0));
    } else {
        setFixedHeight(alto + 2 * frameWidth());
        verticalScrollBar()->setValue(0);
    }
    updateGeometry();
}

void ponerLineasConservandoFoco(ListaGestosCarrito& lista, ModeloLineasCarrito& modelo, QList<VentaLinea> lineas) {
    const int enfocada = lista.currentIndex().isValid() ? lista.currentIndex().row() : -1;
    modelo.ponerLineas(std::move(lineas));
    if (enfocada >= 0 && modelo.rowCount() > 0)
        lista.setCurrentIndex(modelo.index(std::min(enfocada, modelo.rowCount() - 1), 0));
    lista.doItemsLayout();
    lista.ajustarAlto();
}

void ListaGestosCarrito::setDesplazable(bool desplazable) {
    if (desplazable == desplazable_) return;
    desplazable_ = desplazable;
    setVerticalScrollBarPolicy(desplazable ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, desplazable ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    ajustarAlto();
}

void ListaGestosCarrito::mostrarRenglon(int fila) {
    renglonALaVista_ = fila;
    if (desplazable_ && model() && fila >= 0 && fila < model()->rowCount()) scrollTo(model()->index(fila, 0));
}

void ListaGestosCarrito::keyPressEvent(QKeyEvent* evento) {
    const QModelIndex actual = currentIndex();
    const int zona = zonaDeTecla && actual.isValid() ? zonaDeTecla(evento->key()) : zonaNinguna;
    if (zona != zonaNinguna) {
        Q_EMIT tocado(actual.row(), zona);
        evento->accept();
        return;
    }
    QListView::keyPressEvent(evento);
}

QSize ListaGestosCarrito::sizeHint() const {
    // Desplazable no pide el alto de todos sus renglones: cabe en lo que le toque.
    const int alto = desplazable_ ? std::min(alto_, 320) : alto_;
    return {QListView::sizeHint().width(), alto + 2 * frameWidth()};
}

int ListaGestosCarrito::zonaDe_(int fila, QPoint enVista) const {
    if (!zonaEn || !model()) return zonaNinguna;
    const QRect r = visualRect(model()->index(fila, 0));
    return zonaEn(fila, enVista - r.topLeft(), r.size());
}

int ListaGestosCarrito::ranuraEn_(int y) const {
    if (!model()) return 0;
    const int n = model()->rowCount();
    for (int i = 0; i < n; ++i) {
        const QRect r = visualRect(model()->index(i, 0));
        if (y < r.center().y()) return i;
    }
    return n;
}

void ListaGestosCarrito::reiniciarGesto_() {
    temporizadorLargo_->stop();
    filaPulsada_ = -1;
    zonaPulsada_ = zonaNinguna;
    largoHecho_ = false;
    movido_ = false;
    filaDeslizada_ = -1;
    desplazamiento_ = 0;
    filaArrastrada_ = -1;
    ranura_ = -1;
    viewport()->update();
}

void ListaGestosCarrito::mousePressEvent(QMouseEvent* evento) {
    reiniciarGesto_();
    if (evento->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(evento->position().toPoint());
    if (!i.isValid()) return;
    inicio_ = evento->position().toPoint();
    filaPulsada_ = i.row();
    zonaPulsada_ = zonaDe_(filaPulsada_, inicio_);
    if (zonaPulsada_ == zonaAsa) {
        filaArrastrada_ = filaPulsada_;
        ranura_ = filaPulsada_;
        viewport()->update();
        return;
    }
    temporizadorLargo_->start();
}

void ListaGestosCarrito::mouseMoveEvent(QMouseEvent* evento) {
    if (filaPulsada_ < 0) return;
    const QPoint p = evento->position().toPoint();
    const QPoint d = p - inicio_;
    if (filaArrastrada_ >= 0) {
        ranura_ = ranuraEn_(p.y());
        viewport()->update();
        return;
    }
    if (!movido_ && d.manhattanLength() > kToleranciaToqueCarrito) {
        movido_ = true;
        temporizadorLargo_->stop();
    }
    // Solo hacia el inicio (izquierda en escritura de izquierda a derecha) y más de lado que
    // de arriba abajo.
    const int haciaInicio = layoutDirection() == Qt::RightToLeft ? d.x() : -d.x();
    if (movido_ && !largoHecho_ && haciaInicio > 0 && std::abs(d.x()) > std::abs(d.y())) {
        filaDeslizada_ = filaPulsada_;
        desplazamiento_ = layoutDirection() == Qt::RightToLeft ? haciaInicio : -haciaInicio;
        viewport()->update();
    } else if (filaDeslizada_ >= 0) {
        desplazamiento_ = 0;
        viewport()->update();
    }
}

void ListaGestosCarrito::mouseReleaseEvent(QMouseEvent* evento) {
    const int fila = filaPulsada_;
    const int zona = zonaPulsada_;
    const bool largo = largoHecho_;
    const bool movido = movido_;
    const int deslizada = filaDeslizada_;
    const int corrido = std::abs(desplazamiento_);
    const int arrastrada = filaArrastrada_;
    const int ranura = filaArrastrada_ >= 0 ? ranuraEn_(evento->position().toPoint().y()) : -1;
    reiniciarGesto_();
    if (fila < 0 || evento->button() != Qt::LeftButton) return;
    if (arrastrada >= 0) {
        Q_EMIT reordenado(arrastrada, ranura);
        return;
    }
    if (deslizada >= 0 && corrido >= umbralDeslizar()) {
        Q_EMIT deslizado(deslizada);
        return;
    }
    if (!largo && !movido) Q_EMIT tocado(fila, zona);
}

void ListaGestosCarrito::mouseDoubleClickEvent(QMouseEvent* evento) {
    // Dos toques son dos toques: el segundo se atiende como el primero.
    mousePressEvent(evento);
}

void ListaGestosCarrito::wheelEvent(QWheelEvent* evento) {
    // Salvo desplazable, la lista no se desplaza: la rueda es de la página.
    if (desplazable_) {
        QListView::wheelEvent(evento);
        return;
    }
    evento->ignore();
}

void ListaGestosCarrito::resizeEvent(QResizeEvent* evento) {
    QListView::resizeEvent(evento);
    doItemsLayout();
    ajustarAlto();
}

void ListaGestosCarrito::paintEvent(QPaintEvent* evento) {
    QListView::paintEvent(evento);
    if (filaArrastrada_ < 0 || ranura_ < 0 || !model()) return;
    // La raya donde caería el renglón.
    const int n = model()->rowCount();
    int y = 0;
    if (n > 0) {
        y = ranura_ < n ? visualRect(model()->index(ranura_, 0)).top()
                        : visualRect(model()->index(n - 1, 0)).bottom() + 1;
    }
    QPainter p(viewport());
    p.setPen(QPen(AppTheme::actual().colores.primary, 2));
    p.drawLine(0, std::max(1, y), viewport()->width(), std::max(1, y));
}

} // namespace nuvra
