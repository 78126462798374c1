#pragma once

#include "core/ui/modelo_lista.h"
#include "models/garantia_compostura.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QListView;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class ListarGarantiasComposturasController;

// "Compostura — equipo" o "Garantía — equipo".
QString tituloTarjetaGarantia(const GarantiaCompostura& g);
// Proveedor, cliente y estado (los que haya), unidos por " · ".
QString subtituloTarjetaGarantia(const GarantiaCompostura& g);

class ModeloGarantiasComposturas : public ModeloLista<GarantiaCompostura> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const GarantiaCompostura& g, int rol) const override;
};

// La tarjeta de un envío: avatar, título, subtítulo y, con permiso, el botón "Ocultar".
class DelegadoGarantiaCompostura : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAlto = 76;

    struct Acciones {
        std::function<bool()> puedeMutar;
        std::function<void(const GarantiaCompostura&)> alTocar;
        std::function<void(const GarantiaCompostura&)> alOcultar;
    };

    explicit DelegadoGarantiaCompostura(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    static QRect rectTarjeta(const QRect& fila);
    static QRect rectOcultar(const QRect& fila);

private:
    Acciones acciones_;
};

// "/listar-garantias-composturas": "Envíos a taller", con los filtros de tipo, estado y
// vencidas, la lista de envíos y, con permiso, "Nueva" y el botón flotante.
class ListarGarantiasComposturasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarGarantiasComposturasPantalla(QWidget* parent = nullptr);
    ~ListarGarantiasComposturasPantalla() override;

    ListarGarantiasComposturasController& controlador() const { return c_; }
    QListView* lista() const { return lista_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QWidget* construirFiltros_();
    void redibujarFiltros_();
    void redibujarLista_();
    void colocarBotonFlotante_();

    ListarGarantiasComposturasController& c_;
    QComboBox* tipo_ = nullptr;
    QComboBox* estado_ = nullptr;
    QCheckBox* vencidas_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloGarantiasComposturas* modelo_ = nullptr;
    QToolButton* flotante_ = nullptr;
};

} // namespace nuvra
