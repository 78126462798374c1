#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La hoja de opciones del cliente en el editor de ventas: dar de alta uno nuevo o buscarlo
// en la lista. Sube desde abajo sobre un velo; tocar fuera o Esc la cierran sin elección.
class OpcionesClienteVentaSheet : public DialogoTarjeta {
    Q_OBJECT
public:
    static inline const QString kAlta = QStringLiteral("alta");
    static inline const QString kBuscar = QStringLiteral("buscar");

    explicit OpcionesClienteVentaSheet(QWidget* ventana);

    // "alta", "buscar" o nada (cerrada sin elegir, o sin ventana donde abrir).
    static QCoro::Task<std::optional<QString>> mostrar(QWidget* contexto = nullptr);
};

} // namespace nuvra
