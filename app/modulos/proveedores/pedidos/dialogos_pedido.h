#pragma once

#include "core/theme/app_theme.h"
#include "models/proveedor.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QLabel;
class QWidget;

namespace nuvra {

// Un texto de las pantallas de pedidos con su estilo y su nombre, que parte renglones.
QLabel* textoDePedido(const QString& texto, RolTexto rol, const char* nombre);

// Un diálogo de un solo campo: "Crear", "Guardar" o "Enviar" y Enter lo cierran con lo
// escrito (vacío incluido); "Cancelar", Esc o un toque fuera, sin valor.
struct OpcionesTextoPedido {
    QString titulo;
    QString etiqueta;
    QString pista;
    QString texto;
    QString aceptar;
    Qt::InputMethodHints teclado = Qt::ImhNone;
    QString nombre;
};
QCoro::Task<std::optional<QString>> pedirTextoPedido(OpcionesTextoPedido opciones,
                                                     QWidget* contexto = nullptr);

// "Nuevo pedido" con su título opcional.
QCoro::Task<std::optional<QString>> pedirTituloNuevoPedido(QWidget* contexto = nullptr);

// "Datos del pedido": título y notas; sin valor si no se eligió "Guardar".
QCoro::Task<std::optional<std::pair<QString, QString>>> pedirEncabezadoPedido(QString titulo, QString notas,
                                                                              QWidget* contexto = nullptr);

// "Mover a proveedor": el id elegido (0 para "Sin proveedor"); sin valor si se descarta.
QCoro::Task<std::optional<qint64>> elegirProveedorPedido(QList<Proveedor> proveedores, qint64 actual,
                                                         QWidget* contexto = nullptr);

} // namespace nuvra
