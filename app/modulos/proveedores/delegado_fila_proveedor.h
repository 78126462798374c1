#pragma once

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace nuvra {

// Un renglón de las listas de proveedores: el nombre (DisplayRole), debajo sus líneas de
// detalle (UserRole, separadas por salto de línea) y al final sus botones de icono, con un
// divisor fino abajo.
class DelegadoFilaProveedor : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Boton {
        QString icono;
        QString tooltip;
        std::optional<QColor> color;
    };
    // Un toque en un botón: la fila, el número del botón y su rectángulo en la vista.
    using AlTocar = std::function<void(int fila, int boton, const QRect& rect)>;

    DelegadoFilaProveedor(QList<Boton> botones, int lineasDetalle, AlTocar alTocar,
                          QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    QRect rectBoton(const QRect& fila, int boton) const;
    int botonEn(const QRect& fila, const QPoint& punto) const;
    // Apaga los botones mientras corre una petición.
    std::function<bool()> ocupado;

private:
    QList<Boton> botones_;
    int lineasDetalle_;
    AlTocar alTocar_;
};

} // namespace nuvra
