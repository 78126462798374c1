#pragma once

#include "core/theme/app_theme.h"
#include "models/proveedor.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QLabel;
class QWidget;

namespace nuvra {

// Un texto de las pantallas de pedidos con su estilo y su nombre, que parte renglones.
QLabel* textoDePedido(const QString& texto, RolTexto rol, const char* nombre);

// Manda lo aceptado con el diálogo aún abierto; con false el diálogo sigue con lo escrito.
using GuardarTextoPedido = std::function<QCoro::Task<bool>(QString)>;
using GuardarEncabezadoPedido = std::function<QCoro::Task<bool>(std::pair<QString, QString>)>;

// Un diálogo de un solo campo: "Crear", "Guardar" o "Enviar" y Enter lo cierran con lo
// escrito (vacío incluido); "Cancelar", Esc o un toque fuera, sin valor. Con `guardar`, lo
// escrito se manda antes de cerrar y solo cierra si se guardó.
struct OpcionesTextoPedido {
    QString titulo;
    QString etiqueta;
    QString pista;
    QString texto;
    QString aceptar;
    Qt::InputMethodHints teclado = Qt::ImhNone;
    QString nombre;
    GuardarTextoPedido guardar;
};
QCoro::Task<std::optional<QString>> pedirTextoPedido(OpcionesTextoPedido opciones,
                                                     QWidget* contexto = nullptr);

// "Nuevo pedido" con su título opcional; con `guardar`, como el de un solo campo.
QCoro::Task<std::optional<QString>> pedirTituloNuevoPedido(GuardarTextoPedido guardar = {},
                                                           QWidget* contexto = nullptr);

// "Datos del pedido": título y notas; sin valor si no se eligió "Guardar". Con `guardar`,
// como el de un solo campo.
QCoro::Task<std::optional<std::pair<QString, QString>>> pedirEncabezadoPedido(QString titulo, QString notas,
                                                                              GuardarEncabezadoPedido guardar = {},
                                                                              QWidget* contexto = nullptr);

// "Mover a proveedor": el id elegido (0 para "Sin proveedor"); sin valor si se descarta.
QCoro::Task<std::optional<qint64>> elegirProveedorPedido(QList<Proveedor> proveedores, qint64 actual,
                                                         QWidget* contexto = nullptr);

} // namespace nuvra
