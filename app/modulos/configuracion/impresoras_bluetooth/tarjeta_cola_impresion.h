#pragma once

#include "core/impresion/cola_impresion_service.h"
#include "core/ui/modelo_lista.h"

#include <QFrame>
#include <QProperty>
#include <QStyledItemDelegate>
#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace nuvra {

// El estado de un trabajo como lo lee la fila: "En cola", "Imprimiendo 40%", "Cancelando…",
// "Terminado", "Cancelado" o "Error: …".
QString textoEstadoTrabajo(const TrabajoImpresion& trabajo);

class ModeloTrabajosImpresion : public ModeloLista<TrabajoImpresionPtr> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const TrabajoImpresionPtr& trabajo, int rol) const override;
};

// Una fila de la cola: icono, título, estado y destino, la barra mientras imprime y el botón
// de cancelar mientras se puede.
class DelegadoTrabajoImpresion : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int alto = 64;
    static QRect botonCancelar(const QRect& fila);
    static bool cancelable(const TrabajoImpresion& trabajo);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;
};

// La cola de impresión: sus trabajos, el más nuevo arriba, cada uno siguiendo su estado.
class TarjetaColaImpresion : public QFrame {
    Q_OBJECT
public:
    explicit TarjetaColaImpresion(ColaImpresionService& cola, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    ModeloTrabajosImpresion* modelo() const { return modelo_; }

private:
    void recargar_();

    ColaImpresionService& cola_;
    ModeloTrabajosImpresion* modelo_ = nullptr;
    QListView* lista_ = nullptr;
    QWidget* vacia_ = nullptr;
    QPushButton* cancelarTodo_ = nullptr;
    std::vector<QPropertyNotifier> vigias_;
};

} // namespace nuvra
