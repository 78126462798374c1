#pragma once

#include "core/ui/modelo_lista.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>
#include <type_traits>
#include <utility>

namespace nuvra {

// El delegado de una lista de tarjetas sobre un modelo `Modelo` (un ModeloLista), leído por
// `kRolRegistro`, así que también detrás de un proxy: cada fila es una tarjeta con el fondo y
// el borde del tema, y un clic izquierdo que se suelta sobre ella le llega a quien hereda con
// una copia del registro, porque la acción puede recargar el modelo. Quien hereda pinta lo de
// adentro y decide qué hace el clic.
template <typename Modelo> class DelegadoTarjetaLista : public QStyledItemDelegate {
public:
    using Registro = std::decay_t<decltype(std::declval<const Modelo&>().en(0))>;

    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kMargenTarjeta = kMargenTarjetaDeLista;
    static QRect rectTarjeta(const QRect& fila) { return rectTarjetaDeLista(fila); }
    static QFont fuenteTarjeta(const QFont& base, int px, QFont::Weight peso = QFont::Normal) {
        return fuenteTarjetaDeLista(base, px, peso);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const std::optional<Registro> registro = registroDeFila<Registro>(indice);
        if (!registro) return;
        const QRect t = rectTarjeta(opcion.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        pintarTarjetaDeLista(p, t, opcion.state.testFlag(QStyle::State_HasFocus));
        pintarContenido(p, opcion, t, *registro);
        p->restore();
    }

    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override {
        const auto tipo = evento->type();
        if (tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonPress &&
            tipo != QEvent::MouseButtonDblClick)
            return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
        const auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() != Qt::LeftButton) return false;
        // Una copia: la acción puede recargar el modelo.
        const std::optional<Registro> registro = registroDeFila<Registro>(indice);
        if (!registro) return false;
        if (tipo != QEvent::MouseButtonRelease) return true;
        alSoltarClic(*registro, opcion, *raton);
        return true;
    }

protected:
    // Lo de adentro de la tarjeta `tarjeta`, ya pintada; el pintor queda guardado alrededor.
    virtual void pintarContenido(QPainter* p, const QStyleOptionViewItem& opcion, const QRect& tarjeta,
                                 const Registro& registro) const = 0;
    // El clic izquierdo soltado sobre la fila de `registro`.
    virtual void alSoltarClic(const Registro& registro, const QStyleOptionViewItem& opcion,
                              const QMouseEvent& raton) = 0;
};

} // namespace nuvra
