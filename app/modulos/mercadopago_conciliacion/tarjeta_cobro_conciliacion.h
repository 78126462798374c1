#pragma once

#include "core/ui/modelo_lista.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

namespace nuvra {

enum class AccionCobroConciliacionMp { refrescar, aplicar, cancelar, reembolsar };

struct BotonCobroConciliacionMp {
    AccionCobroConciliacionMp accion;
    QString texto;
};

// Los botones de la tarjeta de un cobro según su estado, en su orden.
QList<BotonCobroConciliacionMp> botonesCobroConciliacionMp(const CobroTerminal& cobro);

// Los textos de la tarjeta: monto y liga, estado con su color, datos del pago y de quién y
// cuándo.
struct TextosCobroConciliacionMp {
    QString titulo;
    QString estado;
    QColor colorEstado;
    QString detalle;
    QString origen;
};
TextosCobroConciliacionMp textosCobroConciliacionMp(const CobroTerminal& cobro);

class ModeloCobrosConciliacionMp : public ModeloLista<CobroTerminal> {
public:
    using ModeloLista<CobroTerminal>::ModeloLista;

protected:
    QVariant dato(const CobroTerminal& cobro, int rol) const override;
};

// Pinta cada cobro como tarjeta y atiende sus botones. Mientras el cobro es el que se
// procesa, una barra delgada ocupa el lugar de los botones.
class DelegadoCobroConciliacionMp : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acciones {
        std::function<std::optional<qint64>()> procesando;
        std::function<void(AccionCobroConciliacionMp, const CobroTerminal&)> alPulsar;
    };

    static constexpr int kAltoTarjeta = 132;
    static constexpr int kSeparacion = 8;

    explicit DelegadoCobroConciliacionMp(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    static QRect rectTarjeta(const QRect& renglon);
    // Los rectángulos de los botones de ese cobro dentro de su tarjeta, en su orden.
    static QList<QRect> rectsBotones(const QRect& tarjeta, const CobroTerminal& cobro);
    // Pinta una tarjeta suelta (también para las capturas).
    static void pintarTarjeta(QPainter* p, const QRect& tarjeta, const CobroTerminal& cobro, bool procesando,
                              bool enfocada = false);

private:
    Acciones acciones_;
};

} // namespace nuvra
