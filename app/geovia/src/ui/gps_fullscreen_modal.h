#pragma once

#include "core/ui/app_modal_pantalla_completa.h"

#include <QString>
#include <any>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Una página de mapa a pantalla completa encima de todo: barra con título, la cruz y las
// acciones que se den. Esc, volver y la cruz piden cerrar una sola vez; el cuerpo la puede
// cerrar con un valor (cerrarCon), que es lo que contesta mostrar.
class GpsFullscreenModal {
public:
    GpsFullscreenModal() = delete;

    static inline const QString nombreRuta = QStringLiteral("gps-fullscreen-modal");

    template <class T>
    static QCoro::Task<std::optional<T>> mostrar(QWidget* context, ConstructorContenidoModal constructorPagina,
                                                 QString titulo, ConstructorAccionesModal accionesBarra = {}) {
        auto tarea = mostrarSinTipo(context, std::move(constructorPagina), std::move(titulo),
                                    std::move(accionesBarra));
        const std::any r = co_await std::move(tarea);
        co_return detalle::comoOpcional<T>(r);
    }

    static QCoro::Task<std::any> mostrarSinTipo(QWidget* context, ConstructorContenidoModal constructorPagina,
                                                QString titulo, ConstructorAccionesModal accionesBarra);
};

} // namespace nuvra
