#include "core/ui/cmb_busqueda_clave_sat.h"

#include "core/sat/catalogo_claves_sat.h"
#include "core/services/enlace_servicio.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace nuvra {

QString extraerClaveDeEtiquetaSat(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    qsizetype i = t.indexOf(QStringLiteral(" - "));
    if (i <= 0) i = t.indexOf(QStringLiteral(" — "));
    if (i <= 0) return t;
    return t.left(i).trimmed();
}

QString CmbBusquedaClaveSat::etiquetaConGuion(const ClaveSatItem& item) {
    if (item.descripcion.trimmed().isEmpty()) return item.clave;
    return item.clave + QStringLiteral(" - ") + item.descripcion;
}

class ModeloResultadosClaveSat : public ModeloLista<ClaveSatItem> {
public:
    using ModeloLista<ClaveSatItem>::ModeloLista;

protected:
    QVariant dato(const ClaveSatItem& item, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return CmbBusquedaClaveSat::etiquetaConGuion(item);
        default:
            return {};
        }
    }
};

namespace {

// Las medidas de una fila de resultado: el texto con 3 de aire a los lados, como lo dejaba
// el estilo de las listas, y la fila del alto de su texto. El alto de la lista cuenta al
// menos 24 por fila.
struct MedidasResultadoClaveSat {
    static constexpr int kAireLado = 3, kAltoMinimo = 24, kAltoMaximoLista = 200;
    // Una clave o palabra más larga que la fila también se parte, como en el estilo.
    static QTextOption ajuste() {
        QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return o;
    }
};

// Las descripciones del SAT son largas y se parten en renglones: cada fila mide lo que su
// texto ocupa al ancho de la lista.
class DelegadoResultadoClaveSat : public QStyledItemDelegate {
public:
    using M = MedidasResultadoClaveSat;

    explicit DelegadoResultadoClaveSat(QListView* vista)
        : QStyledItemDelegate(vista)
        , vista_(vista) {}

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const int ancho = qMax(opcion.rect.width(), vista_->viewport()->width());
        // Se mide renglón por renglón, igual que el estilo mide el texto de una fila.
        QTextLayout renglones(indice.data(Qt::DisplayRole).toString(), opcion.font);
        renglones.setTextOption(M::ajuste());
        qreal alto = 0;
        renglones.beginLayout();
        for (QTextLine r = renglones.createLine(); r.isValid(); r = renglones.createLine()) {
            r.setLineWidth(qMax(1, ancho - 2 * M::kAireLado));
            alto += r.height();
        }
        renglones.endLayout();
        return {ancho, qRound(alto)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& c = AppTheme::actual().colores;
        const bool elegida = opcion.state.testFlag(QStyle::State_Selected);
        p->save();
        if (elegida) {
            p->fillRect(opcion.rect, c.primaryContainer);
        } else if (opcion.state.testFlag(QStyle::State_MouseOver)) {
            QColor capa = c.onSurface;
            capa.setAlphaF(capa.alphaF() * 0.08);
            p->fillRect(opcion.rect, capa);
        }
        p->setFont(opcion.font);
        p->setPen(elegida ? c.onPrimaryContainer : c.onSurface);
        p->drawText(QRectF(opcion.rect.adjusted(M::kAireLado, 0, -M::kAireLado, 0)),
                    indice.data(Qt::DisplayRole).toString(), M::ajuste());
        p->restore();
    }

private:
    QListView* vista_;
};

} // namespace

CmbBusquedaClaveSat::CmbBusquedaClaveSat(TipoBusquedaClaveSat tipo, const QString& claveActual,
                                         const QString& titulo, const QString& pista,
                                         std::function<void(const QString&)> alCambiar, QWidget* parent)
    : QWidget(parent)
    , tipo_(tipo)
    , alCambiar_(std::move(alCambiar)) {
    setObjectName(QStringLiteral("cmbBusquedaClaveSat"));
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setObjectName(QStringLiteral("titulo"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));

    txtBusqueda_ = new QLineEdit;
    txtBusqueda_->setObjectName(QStringLiteral("busquedaClaveSat"));
    txtBusqueda_->setPlaceholderText(pista);
    txtBusqueda_->installEventFilter(this);
    auto* finalFila = new QHBoxLayout(txtBusqueda_);
    finalFila->setContentsMargins(0, 0, 10, 0);
    finalFila->addStretch(1);
    giro_ = new IndicadorCircular(16, 2);
    giro_->setObjectName(QStringLiteral("buscando"));
    giro_->hide();
    auto* lupa = new QLabel;
    lupa->setObjectName(QStringLiteral("lupa"));
    lupa->setPixmap(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18)
                        .pixmap(18, 18));
    finalFila->addWidget(giro_, 0, Qt::AlignVCenter);
    finalFila->addWidget(lupa, 0, Qt::AlignVCenter);
    txtBusqueda_->setTextMargins(0, 0, 24, 0);

    panel_ = new QFrame;
    panel_->setObjectName(QStringLiteral("panelResultados"));
    panel_->setProperty("tarjeta", true);
    panel_->setStyleSheet(QStringLiteral("QFrame#panelResultados { border-radius: 8px; }"));
    auto* sombra = new QGraphicsDropShadowEffect(panel_);
    sombra->setBlurRadius(8);
    sombra->setOffset(0, 2);
    sombra->setColor(QColor(0, 0, 0, 60));
    panel_->setGraphicsEffect(sombra);
    modelo_ = new ModeloResultadosClaveSat(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("resultadosClaveSat"));
    lista_->setModel(modelo_);
    lista_->setItemDelegate(new DelegadoResultadoClaveSat(lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setWordWrap(true);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Sin foco propio: tocar una fila no le quita el foco al campo.
    lista_->setFocusPolicy(Qt::NoFocus);
    auto* columnaPanel = new QVBoxLayout(panel_);
    columnaPanel->setContentsMargins(0, 4, 0, 4);
    columnaPanel->addWidget(lista_);
    panel_->hide();

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    columna->addWidget(etiqueta);
    columna->addWidget(txtBusqueda_);
    columna->addWidget(panel_);

    espera_.setSingleShot(true);
    espera_.setInterval(kEsperaMs);
    connect(&espera_, &QTimer::timeout, this,
            [this] { lanzar(buscar_(txtBusqueda_->text()), QStringLiteral("Clave SAT")); });
    // textEdited solo llega por lo que escribe el usuario, nunca por setText.
    connect(txtBusqueda_, &QLineEdit::textEdited, this, [this](const QString& t) { onTextoCambiado_(t); });
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) { seleccionar_(i.row()); });

    aplicarClaveInicial_(claveActual);
}

const QList<ClaveSatItem>& CmbBusquedaClaveSat::resultados() const {
    return modelo_->elementos();
}

void CmbBusquedaClaveSat::setClaveActual(const QString& clave) {
    if (clave == claveActual_ || txtBusqueda_->hasFocus()) return;
    aplicarClaveInicial_(clave);
}

void CmbBusquedaClaveSat::aplicarClaveInicial_(const QString& claveCruda) {
    claveActual_ = claveCruda;
    const QString clave = claveCruda.trimmed();
    const quint64 vuelta = ++vueltaResolucion_;
    txtBusqueda_->setText(clave);
    if (clave.isEmpty() || !EnlaceServicio<CatalogoClavesSat>::actual()) return;
    lanzar(resolver_(clave, vuelta), QStringLiteral("Clave SAT"));
}

QCoro::Task<> CmbBusquedaClaveSat::resolver_(QString clave, quint64 vuelta) {
    auto* api = EnlaceServicio<CatalogoClavesSat>::actual();
    if (!api) co_return;
    // Sin resolución queda la clave sola.
    auto consulta = tipo_ == TipoBusquedaClaveSat::prodServ ? api->resolverClaveProdServ(clave)
                                                            : api->resolverClaveUnidad(clave);
    const auto item = co_await intentar(consulta);
    // Una clave más nueva o lo que el usuario ya escribió mandan sobre esta respuesta.
    if (vueltaResolucion_ != vuelta || txtBusqueda_->text() != clave) co_return;
    if (item && *item) txtBusqueda_->setText(etiquetaConGuion(**item));
}

void CmbBusquedaClaveSat::onTextoCambiado_(const QString& texto) {
    ++vueltaResolucion_;
    if (alCambiar_) alCambiar_(extraerClaveDeEtiquetaSat(texto));
    espera_.start();
}

QCoro::Task<> CmbBusquedaClaveSat::buscar_(QString texto) {
    auto* api = EnlaceServicio<CatalogoClavesSat>::actual();
    if (!api) co_return;
    ponerOcupado_(true);
    listaVisible_ = true;
    pintarLista_();
    const QString q = texto.trimmed();
    // Sin respuesta la lista queda vacía.
    auto consulta = tipo_ == TipoBusquedaClaveSat::prodServ ? api->buscarClaveProdServ(q) : api->buscarClaveUnidad(q);
    auto items = co_await intentar(consulta);
    mostrarResultados_(std::move(items).valorO({}));
    ponerOcupado_(false);
}

void CmbBusquedaClaveSat::mostrarResultados_(QList<ClaveSatItem> items) {
    modelo_->reemplazar(std::move(items));
    pintarLista_();
}

void CmbBusquedaClaveSat::pintarLista_() {
    using M = MedidasResultadoClaveSat;
    const bool ver = listaVisible_ && modelo_->rowCount() > 0;
    if (ver) {
        const int filas = modelo_->rowCount();
        int alto = 0;
        for (int i = 0; i < filas && alto < M::kAltoMaximoLista; ++i)
            alto += qMax(lista_->sizeHintForRow(i), M::kAltoMinimo);
        lista_->setFixedHeight(qMin(M::kAltoMaximoLista, alto + 4));
    }
    panel_->setVisible(ver);
}

void CmbBusquedaClaveSat::seleccionar_(int fila) {
    if (!listaVisible_ || fila < 0 || fila >= modelo_->rowCount()) return;
    const ClaveSatItem item = modelo_->en(fila); // copia: el modelo se vacía enseguida
    ++vueltaResolucion_;
    txtBusqueda_->setText(etiquetaConGuion(item));
    modelo_->reemplazar({});
    listaVisible_ = false;
    pintarLista_();
    if (alCambiar_) alCambiar_(item.clave);
    txtBusqueda_->clearFocus();
}

void CmbBusquedaClaveSat::ponerOcupado_(bool ocupado) {
    ocupado_ = ocupado;
    giro_->setVisible(ocupado);
    if (auto* lupa = txtBusqueda_->findChild<QLabel*>(QStringLiteral("lupa"))) lupa->setVisible(!ocupado);
}

// La lista no toma el foco: las flechas y Enter llegan al campo y desde ahí la mueven.
bool CmbBusquedaClaveSat::teclaEnLista_(int tecla) {
    const int filas = modelo_->rowCount();
    if (!listaVisible_ || filas == 0) return false;
    const int actual = lista_->currentIndex().isValid() ? lista_->currentIndex().row() : -1;
    if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) {
        const int nueva = tecla == Qt::Key_Down ? qMin(filas - 1, actual + 1) : qMax(0, actual - 1);
        lista_->setCurrentIndex(modelo_->index(nueva));
        return true;
    }
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && actual >= 0) {
        seleccionar_(actual);
        return true;
    }
    return false;
}

bool CmbBusquedaClaveSat::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtBusqueda_) {
        if (evento->type() == QEvent::KeyPress && teclaEnLista_(static_cast<QKeyEvent*>(evento)->key()))
            return true;
        if (evento->type() == QEvent::MouseButtonPress) {
            lanzar(buscar_(txtBusqueda_->text()), QStringLiteral("Clave SAT"));
        } else if (evento->type() == QEvent::FocusOut) {
            QPointer<CmbBusquedaClaveSat> self = this;
            QTimer::singleShot(kCierreListaMs, this, [self] {
                if (!self || self->txtBusqueda_->hasFocus()) return;
                self->listaVisible_ = false;
                self->pintarLista_();
            });
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
