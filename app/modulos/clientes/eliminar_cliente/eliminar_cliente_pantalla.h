#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cliente.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QLabel;
class QListView;
class QStackedWidget;

namespace nuvra {

class EliminarClienteController;

class ModeloEliminarClientes : public ModeloLista<Cliente> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Cliente& cliente, int rol) const override;
};

// Un renglón de la depuración: nombre, la línea del id o de la factura, y los botones de
// visibilidad y de borrado, apagados mientras corre una petición.
class DelegadoEliminarCliente : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 60;
    enum class Boton { ninguno, visibilidad, eliminar };

    struct Acciones {
        std::function<void(const Cliente&)> alternarVisibilidad;
        std::function<void(const Cliente&)> eliminar;
        std::function<bool()> ocupado;
    };

    explicit DelegadoEliminarCliente(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    static QRect rectBoton(const QRect& fila, Boton boton);
    static Boton botonEn(const QRect& fila, const QPoint& punto);
    static QString tooltipVisibilidad(const Cliente& cliente);

private:
    Acciones acciones_;
};

// "Eliminar / Ocultar clientes": la lista entera con sus botones de ocultar y borrar.
class EliminarClientePantalla : public QWidget {
    Q_OBJECT
public:
    explicit EliminarClientePantalla(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void redibujar_();

    EliminarClienteController& c_;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloEliminarClientes* modelo_ = nullptr;
    QLabel* vacio_ = nullptr;
};

} // namespace nuvra
