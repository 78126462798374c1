/*
 * Draws a toggle from a boolean property owned elsewhere and reports clicks without writing to
 * that property. The look follows the observed value through pintar, not the click itself.
 */
#include "core/ui/app_boton_mostrar_ocultos.h"

#include "marco/reactivo.h"

namespace nuvra {

QString AppBotonMostrarOcultos::tooltipPara(bool mostrando, bool femenino) {
    const QString sustantivo = femenino ? QStringLiteral("ocultas") : QStringLiteral("ocultos");
    // The parentheses are needed because + binds tighter than ?:, and without them the noun would
    // join only "Mostrar ".
    return (mostrando ? QStringLiteral("Ocultar ") : QStringLiteral("Mostrar ")) + sustantivo;
}

AppBotonMostrarOcultos::AppBotonMostrarOcultos(QProperty<bool>& mostrandoOcultos,
                                               std::function<void(bool)> alCambiar, bool habilitado,
                                               bool femenino, QWidget* parent)
    : BotonIcono(QStringLiteral("visibility_off"), {}, QStringLiteral("mostrarOcultos"), parent)
    , femenino_(femenino) {
    setEnabled(habilitado);
    // The property must outlive the button, since each click reads it through this pointer: with
    // false stored, the callback receives true.
    auto* flag = &mostrandoOcultos;
    connect(this, &QToolButton::clicked, this, [flag, alCambiar] {
        if (alCambiar) alCambiar(!flag->value());
    });
    observar(this, mostrandoOcultos, [this](bool v) { pintar(v); });
}

void AppBotonMostrarOcultos::pintar(bool mostrando) {
    setNombreIcono(mostrando ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
    const QString t = tooltipPara(mostrando, femenino_);
    setToolTip(t);
    setAccessibleName(t);
    setProperty("mostrando", mostrando);
}

} // namespace nuvra
