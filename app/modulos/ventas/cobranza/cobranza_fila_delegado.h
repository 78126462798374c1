#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

namespace nuvra {

// Un botón de icono al final de una fila de la caja.
struct BotonFilaCobranza {
    QString icono;
    QString tooltip;
    bool habilitado = true;
};

// Los datos de una fila que el delegado pide al modelo además del título (Qt::DisplayRole).
enum RolFilaCobranza {
    RolSubtituloFilaCobranza = Qt::UserRole + 40,
    // QList<BotonFilaCobranza> en un QVariant.
    RolBotonesFilaCobranza,
    RolResaltadaFilaCobranza,
    // Un monto en negritas al final (con su color, QColor; sin color, el del texto).
    RolMontoFilaCobranza,
    RolColorMontoFilaCobranza,
};

// Pinta las filas de los movimientos y del historial de la caja: título (dos renglones si no
// hay subtítulo), subtítulo, un monto y los botones al final; una línea delgada entre filas.
class DelegadoFilaCobranza : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QList<QRect> rectsBotones(const QRect& fila, qsizetype cuantos);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;
};

// Los clics sobre la lista de una vista con DelegadoFilaCobranza: un clic en un botón
// habilitado llama a alPulsar (uno apagado no hace nada) y uno en el resto de la fila a alTocar.
class ClicsFilaCobranza : public QObject {
    Q_OBJECT
public:
    using AlPulsar = std::function<void(int fila, int boton)>;
    using AlTocar = std::function<void(int fila)>;
    ClicsFilaCobranza(QAbstractItemView* vista, AlPulsar alPulsar, AlTocar alTocar = {});

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QAbstractItemView* vista_;
    AlPulsar alPulsar_;
    AlTocar alTocar_;
    int filaPresion_ = -1;
};

} // namespace nuvra

Q_DECLARE_METATYPE(QList<nuvra::BotonFilaCobranza>)
