#pragma once

#include <QColor>

namespace nuvra {

// Los colores con nombre de un tema. Las pantallas los toman de aquí (a través de
// AppTheme::actual()) y no fijan colores propios, para que el cambio de tema las alcance.
struct EsquemaColores {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    // Fondo de avisos resaltados con texto blanco encima (oscuro en los dos temas).
    QColor tertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;

    // Brillo del esquema: los estilos de componentes eligen su valor claro u oscuro por él.
    bool oscuro = false;
};

} // namespace nuvra
