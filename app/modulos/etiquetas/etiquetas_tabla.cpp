#include "modulos/etiquetas/etiquetas_tabla.h"

#include "core/formato/formato_cantidad.h"
#include "core/theme/app_theme.h"
#include "core/ui/zebra_tabla.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/etiquetas/etiquetas_controller.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// El editor de copias: solo dígitos, tres a lo más, a la derecha y en negrita. Enter guarda
// y pasa a la fila siguiente.
class DelegadoCopias : public QStyledItemDelegate {
public:
    DelegadoCopias(EtiquetasTabla& tabla)
        : QStyledItemDelegate(&tabla)
        , tabla_(tabla) {}

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("editorCopias"));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), e));
        e->setMaxLength(3);
        e->setPlaceholderText(QStringLiteral("0"));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        e->installEventFilter(const_cast<DelegadoCopias*>(this));
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        // Solo al abrir: una lectura que suma copias mientras se teclea no pisa lo escrito.
        auto* e = static_cast<QLineEdit*>(editor);
        if (e->property("iniciado").toBool()) return;
        e->setProperty("iniciado", true);
        e->setText(indice.data(Qt::EditRole).toString());
        e->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        modelo->setData(indice, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* e = qobject_cast<QLineEdit*>(objeto);
        if (e && evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                const int fila = tabla_.vista()->currentIndex().row();
                Q_EMIT const_cast<DelegadoCopias*>(this)->commitData(e);
                Q_EMIT const_cast<DelegadoCopias*>(this)->closeEditor(e, QAbstractItemDelegate::NoHint);
                // Con el editor ya cerrado: la fila siguiente o, en la última, la misma.
                const int siguiente = fila + 1 < tabla_.vista()->model()->rowCount() ? fila + 1 : fila;
                QPointer<EtiquetasTabla> tabla(&tabla_);
                QTimer::singleShot(0, &tabla_, [tabla, siguiente] {
                    if (tabla) tabla->editarCopias(siguiente);
                });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }

private:
    EtiquetasTabla& tabla_;
};

} // namespace

// --- Modelo ---

EtiquetasModelo::EtiquetasModelo(EtiquetasController& ctrl, QObject* parent)
    : QAbstractTableModel(parent)
    , ctrl_(ctrl) {}

int EtiquetasModelo::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(ctrl_.catalogo.value().size());
}

int EtiquetasModelo::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : columnas;
}

QVariant EtiquetasModelo::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal) return {};
    if (rol == Qt::TextAlignmentRole)
        return int((seccion == stock || seccion == etiquetas ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    if (rol != Qt::DisplayRole) return {};
    switch (seccion) {
    case codigo:
        return QStringLiteral("CÓDIGO");
    case barras:
        return QStringLiteral("CÓD. BARRAS");
    case articulo:
        return QStringLiteral("ARTÍCULO");
    case stock:
        return QStringLiteral("STOCK");
    case etiquetas:
        return QStringLiteral("ETIQUETAS");
    default:
        return QString();
    }
}

QVariant EtiquetasModelo::data(const QModelIndex& i, int rol) const {
    const auto& lista = ctrl_.catalogo.value();
    if (!i.isValid() || i.row() >= lista.size()) return {};
    const ArticuloListaItem& a = lista[i.row()];
    const auto estado = a.estadoStock();
    const bool rojo = estado == ArticulosEstadoStock::agotado || estado == ArticulosEstadoStock::negativo;
    const bool ambar = estado == ArticulosEstadoStock::bajo;
    switch (rol) {
    case rolId:
        return a.idArticulo;
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (i.column()) {
        case codigo:
            return a.sku;
        case barras:
            return a.codigoBarras;
        case articulo:
            return a.nombre;
        case stock:
            return a.esServicio ? QStringLiteral("—") : formatoCantidadStock(a.stock);
        case etiquetas: {
            const int n = ctrl_.copiasDe(a.idArticulo);
            return n > 0 ? QString::number(n) : QString();
        }
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (i.column() == imprimir) return QStringLiteral("Imprimir esta");
        return {};
    case Qt::TextAlignmentRole:
        if (i.column() == stock) return int(Qt::AlignCenter);
        if (i.column() == etiquetas) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (i.column() == articulo || i.column() == stock || i.column() == etiquetas) {
            QFont f;
            f.setWeight(i.column() == etiquetas ? QFont::Bold : QFont::DemiBold);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (i.column() == stock && rojo) return QColor(0x9C, 0x00, 0x06);
        if (i.column() == stock && ambar) return QColor(0x5A, 0x46, 0x00);
        if (ctrl_.seleccionado.value() == a.idArticulo) return AppTheme::actual().colores.onPrimaryContainer;
        return {};
    case Qt::BackgroundRole:
        if (i.column() == stock && rojo) return QColor(0xFF, 0xC7, 0xCE);
        if (i.column() == stock && ambar) return QColor(0xFF, 0xEB, 0x9C);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags EtiquetasModelo::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.column() == etiquetas) f |= Qt::ItemIsEditable;
    return f;
}

bool EtiquetasModelo::setData(const QModelIndex& i, const QVariant& valor, int rol) {
    if (rol != Qt::EditRole || i.column() != etiquetas) return false;
    const qint64 id = data(i, rolId).toLongLong();
    bool numero = false;
    const int n = valor.toString().trimmed().toInt(&numero);
    ctrl_.fijarCopias(id, numero ? n : 0);
    Q_EMIT dataChanged(i, i);
    return true;
}

// --- Filtro ---

EtiquetasFiltro::EtiquetasFiltro(EtiquetasController& ctrl, QObject* parent)
    : QSortFilterProxyModel(parent)
    , ctrl_(ctrl) {}

bool EtiquetasFiltro::filterAcceptsRow(int fila, const QModelIndex&) const {
    const auto& lista = ctrl_.catalogo.value();
    return fila < lista.size() && ctrl_.esVisible(lista[fila]);
}

// --- Tabla ---

EtiquetasTabla::EtiquetasTabla(EtiquetasController& ctrl, QWidget* parent)
    : QWidget(parent)
    , ctrl_(&ctrl)
    , modelo_(new EtiquetasModelo(ctrl, this))
    , filtro_(new EtiquetasFiltro(ctrl, this)) {
    setObjectName(QStringLiteral("tablaEtiquetas"));
    filtro_->setSourceModel(modelo_);
    pila_ = new QStackedWidget;
    vista_ = new QTableView;
    vista_->setObjectName(QStringLiteral("vistaEtiquetas"));
    vista_->setModel(filtro_);
    vista_->setItemDelegateForColumn(EtiquetasModelo::etiquetas, new DelegadoCopias(*this));
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::AnyKeyPressed);
    vista_->setAlternatingRowColors(true);
    vista_->verticalHeader()->hide();
    vista_->verticalHeader()->setDefaultSectionSize(40);
    vista_->setShowGrid(false);
    auto* h = vista_->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionResizeMode(EtiquetasModelo::articulo, QHeaderView::Stretch);
    h->resizeSection(EtiquetasModelo::codigo, 130);
    h->resizeSection(EtiquetasModelo::barras, 140);
    h->resizeSection(EtiquetasModelo::stock, 70);
    h->resizeSection(EtiquetasModelo::etiquetas, 90);
    h->resizeSection(EtiquetasModelo::imprimir, 40);
    vacio_ = new QLabel;
    vacio_->setObjectName(QStringLiteral("sinFilasEtiquetas"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    pila_->addWidget(vista_);
    pila_->addWidget(vacio_);
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(pila_);

    connect(vista_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (ctrl_ && actual.isValid())
                    ctrl_->seleccionar(actual.data(EtiquetasModelo::rolId).toLongLong());
            });
    connect(vista_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (ctrl_ && i.column() == EtiquetasModelo::imprimir)
            lanzar(ctrl_->imprimirFila(i.data(EtiquetasModelo::rolId).toLongLong()),
                   QStringLiteral("Etiquetas"));
    });
    // El catálogo nuevo rehace el modelo; el filtro y las copias solo vuelven a filtrar y a
    // pintar, sin tocar las filas que quedan (ni el editor abierto).
    alCambiar(this, ctrl.catalogo, [this](const auto&) {
        modelo_->reiniciar();
        refrescar_();
    });
    auto refiltrar = [this](const auto&) {
        filtro_->refiltrar();
        refrescar_();
    };
    alCambiar(this, ctrl.filtro, refiltrar);
    alCambiar(this, ctrl.soloMarcadas, refiltrar);
    alCambiar(this, ctrl.copias, [this](const auto&) {
        if (ctrl_ && ctrl_->soloMarcadas.value()) filtro_->refiltrar();
        Q_EMIT modelo_->dataChanged(modelo_->index(0, 0),
                                    modelo_->index(modelo_->rowCount() - 1, EtiquetasModelo::columnas - 1));
        refrescar_();
    });
    alCambiar(this, ctrl.seleccionado, [this](const auto&) {
        Q_EMIT modelo_->dataChanged(modelo_->index(0, 0),
                                    modelo_->index(modelo_->rowCount() - 1, EtiquetasModelo::columnas - 1));
    });
    refrescar_();
}

void EtiquetasTabla::refrescar_() {
    if (!ctrl_) return;
    const bool hay = filtro_->rowCount() > 0;
    vacio_->setText(ctrl_->soloMarcadas.value() ? QStringLiteral(u"Ningún artículo con etiquetas marcadas.")
                                                : QStringLiteral(u"Sin artículos que coincidan."));
    pila_->setCurrentWidget(hay ? static_cast<QWidget*>(vista_) : vacio_);
}

void EtiquetasTabla::editarCopias(int fila) {
    const QModelIndex i = filtro_->index(fila, EtiquetasModelo::etiquetas);
    if (!i.isValid()) return;
    vista_->setCurrentIndex(i);
    vista_->scrollTo(i);
    vista_->edit(i);
}

} // namespace nuvra
