#include "modulos/ventas/crear_venta/lista_gestos_carrito.h"

#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace nuvra {

namespace {

constexpr int kToleranciaToqueCarrito = 8;

} // namespace

namespace {

// Lo que el renglón muestra: si no cambió, no se vuelve a pintar.
bool mismoRenglonCarrito(const VentaLinea& a, const VentaLinea& b) {
    return a.idArticulo == b.idArticulo && a.idKit == b.idKit && a.nombreArticulo == b.nombreArticulo &&
           a.imagenUrl == b.imagenUrl && a.sku == b.sku && a.precioUnitario == b.precioUnitario &&
           a.cantidad == b.cantidad && a.esDineroPersonal == b.esDineroPersonal;
}

} // namespace

void ModeloLineasCarrito::ponerLineas(QList<VentaLinea> lineas) {
    // Entre una lista y la siguiente cambia casi siempre un tramo: un renglón que llega al
    // final, uno que suma, uno que se quita. Solo ese tramo avisa a la vista, que repinta y
    // acomoda lo suyo y no la lista entera.
    const qsizetype antes = lineas_.size();
    const qsizetype ahora = lineas.size();
    qsizetype inicio = 0;
    while (inicio < antes && inicio < ahora && mismoRenglonCarrito(lineas_.at(inicio), lineas.at(inicio)))
        ++inicio;
    qsizetype finAntes = antes;
    qsizetype finAhora = ahora;
    while (finAntes > inicio && finAhora > inicio &&
           mismoRenglonCarrito(lineas_.at(finAntes - 1), lineas.at(finAhora - 1))) {
        --finAntes;
        --finAhora;
    }
    const qsizetype quitados = finAntes - inicio;
    const qsizetype puestos = finAhora - inicio;
    if (quitados == puestos) {
        lineas_ = std::move(lineas);
        if (puestos > 0) Q_EMIT dataChanged(index(int(inicio), 0), index(int(finAhora - 1), 0));
    } else if (quitados == 0) {
        beginInsertRows({}, int(inicio), int(finAhora - 1));
        lineas_ = std::move(lineas);
        endInsertRows();
    } else if (puestos == 0) {
        beginRemoveRows({}, int(inicio), int(finAntes - 1));
        lineas_ = std::move(lineas);
        endRemoveRows();
    } else {
        beginResetModel();
        lineas_ = std::move(lineas);
        endResetModel();
    }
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { seguirALaVista_(); });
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
    // El renglón que se movió (otro llegó antes que él) sigue enfocado; si se quitó, el que
    // quedó en su lugar.
    if (enfocada >= 0 && modelo.rowCount() > 0 && !lista.currentIndex().isValid())
        lista.setCurrentIndex(modelo.index(std::min(enfocada, modelo.rowCount() - 1), 0));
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
        evento->accept();
        // Nunca sobre un renglón que no se ve: primero se muestra, y la tecla siguiente actúa.
        if (!renglonALaVista(actual.row())) {
            mostrarEnfocado_();
            return;
        }
        Q_EMIT tocado(actual.row(), zona);
        return;
    }
    QListView::keyPressEvent(evento);
}

void ListaGestosCarrito::focusInEvent(QFocusEvent* evento) {
    QListView::focusInEvent(evento);
    // La página que la contiene también puede correrse con la rueda: el foco la sigue.
    if (QScrollArea* pagina = paginaQueLaContiene_(); pagina && pagina != pagina_) {
        pagina_ = pagina;
        connect(pagina->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { seguirALaVista_(); });
    }
    mostrarEnfocado_();
}

void ListaGestosCarrito::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QListView::currentChanged(actual, anterior);
    if (hasFocus() && !ajustandoFoco_) mostrarEnfocado_();
}

QScrollArea* ListaGestosCarrito::paginaQueLaContiene_() const {
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
        if (p->isWindow()) break;
    }
    return nullptr;
}

QRect ListaGestosCarrito::zonaALaVista_() const {
    const QRect propia = viewport()->rect();
    if (desplazable_) return propia;
    const QScrollArea* pagina = paginaQueLaContiene_();
    if (!pagina || !pagina->viewport()->isAncestorOf(viewport())) return propia;
    const QRect enPagina(viewport()->mapFrom(pagina->viewport(), QPoint(0, 0)), pagina->viewport()->size());
    return propia.intersected(enPagina);
}

bool ListaGestosCarrito::renglonALaVista(int fila) const {
    if (!model() || fila < 0 || fila >= model()->rowCount()) return false;
    // Solo cuenta lo vertical: el renglón mide lo ancho de la lista, o más.
    const QRect r = visualRect(model()->index(fila, 0));
    const QRect zona = zonaALaVista_();
    if (zona.isEmpty()) return false;
    // Un renglón más alto que la vista cuenta si algo suyo se ve.
    if (r.height() > zona.height()) return r.bottom() >= zona.top() && r.top() <= zona.bottom();
    return r.top() >= zona.top() && r.bottom() <= zona.bottom();
}

void ListaGestosCarrito::mostrarEnfocado_() {
    const QModelIndex i = currentIndex();
    if (!i.isValid()) return;
    if (desplazable_) {
        // También al volver a acomodarse (otro ancho): es el renglón que debe verse.
        renglonALaVista_ = i.row();
        scrollTo(i);
        return;
    }
    QScrollArea* pagina = paginaQueLaContiene_();
    if (!pagina || !pagina->widget()) return;
    const QRect r = visualRect(i);
    const QPoint centro = viewport()->mapTo(pagina->widget(), r.center());
    pagina->ensureVisible(centro.x(), centro.y(), 0, r.height() / 2 + 2);
}

void ListaGestosCarrito::seguirALaVista_() {
    if (!hasFocus() || ajustandoFoco_ || !model()) return;
    const QModelIndex i = currentIndex();
    if (!i.isValid() || renglonALaVista(i.row())) return;
    const int n = model()->rowCount();
    const bool arriba = visualRect(i).top() < zonaALaVista_().top();
    // El más cercano del lado por donde salió.
    int elegido = -1;
    for (int k = 0; k < n; ++k) {
        const int fila = arriba ? k : n - 1 - k;
        if (renglonALaVista(fila)) {
            elegido = fila;
            break;
        }
    }
    if (elegido < 0) return;
    ajustandoFoco_ = true;
    setCurrentIndex(model()->index(elegido, 0));
    ajustandoFoco_ = false;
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
