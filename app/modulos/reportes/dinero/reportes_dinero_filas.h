#pragma once

#include "core/ui/modelo_lista.h"
#include "marco/json/json.h"
#include "modulos/reportes/dinero/reportes_dinero_borrador.h"

#include <QStyledItemDelegate>

namespace nuvra {

// Roles de las filas compactas del reorden y de las anomalías.
enum RolFilaDinero { rolDetalleDinero = Qt::UserRole, rolDerechaDinero, rolIconoDinero, rolColorDinero };

// Una línea de la proyección: marca de urgente, "sku · nombre", el detalle y el capital.
class ModeloLineasReorden : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;
    static QString titulo(const Json& linea);
    static QString detalle(const Json& linea);

protected:
    QVariant dato(const Json& linea, int rol) const override;
};

// Una alerta: aviso rojo si es "alta", información naranja si no; mensaje y código.
class ModeloAlertasDinero : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Json& alerta, int rol) const override;
};

// Icono, título, detalle y un valor opcional a la derecha, con divisor abajo.
class DelegadoFilaDinero : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 56}; }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

// Los mensajes del chat; con `pensando` una burbuja más del asistente al final.
class ModeloChatNl : public ModeloLista<MensajeChatNl> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const MensajeChatNl& m, int rol) const override;
};

// La burbuja: a la derecha en el contenedor primario para el usuario, a la izquierda en
// los colores de error para "sistema" y en la superficie más alta para lo demás.
class DelegadoBurbujaChat : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
};

} // namespace nuvra
