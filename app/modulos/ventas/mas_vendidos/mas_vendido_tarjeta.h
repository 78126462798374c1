#pragma once

#include "models/venta_documento.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace nuvra {

class FotosRenglonesArticulo;

// El ranking como modelo; las fotos se piden al dibujar cada fila.
class ModeloMasVendidos : public QAbstractListModel {
    Q_OBJECT
public:
    // `rolFoto`: la miniatura bajada (un QPixmap, nulo mientras no llega); `rolFotoFallida`: si
    // no se pudo bajar.
    enum Rol {
        rolSku = Qt::UserRole,
        rolCantidad,
        rolImporte,
        rolPuesto,
        rolUrlFoto,
        rolFoto,
        rolFotoFallida
    };

    explicit ModeloMasVendidos(QObject* parent = nullptr);
    void reemplazar(QList<MasVendidoItem> items);
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    FotosRenglonesArticulo& fotos() const { return *fotos_; }

    // La dirección de pantalla de la foto del renglón; vacía sin foto.
    static QString urlFoto(const MasVendidoItem& item);

private:
    QList<MasVendidoItem> items_;
    FotosRenglonesArticulo* fotos_;
};

// La tarjeta de un renglón: miniatura con el lugar, nombre, SKU y las dos cifras.
class MasVendidoTarjeta : public QStyledItemDelegate {
public:
    static constexpr int kAlto = 96;
    static constexpr int kSeparacion = 8;
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kAlto + kSeparacion};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

} // namespace nuvra
