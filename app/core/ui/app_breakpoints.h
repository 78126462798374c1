#pragma once

namespace nuvra {

// Los anchos de ventana en los que cambia el acomodo de las pantallas.
class AppBreakpoints {
public:
    AppBreakpoints() = delete;

    // Desde aquí caben dos columnas (menús laterales, diálogos en lugar de páginas).
    static constexpr double ancho = 768;
    // Desde aquí el acomodo de escritorio (panel explicativo, vista previa).
    static constexpr double escritorio = 980;
    // Ventanas más anchas que esto centran su contenido en `anchoMaximoCentrado`.
    static constexpr double limiteCentrado = 1199;
    static constexpr double anchoMaximoCentrado = 1240;

    // Un ancho entre 767 y 768 todavía es angosto: solo cuenta llegar al límite.
    static bool esAncho(double anchoVentana) { return anchoVentana >= ancho; }
    static bool esEscritorio(double anchoVentana) { return anchoVentana >= escritorio; }

    // El ancho que puede usar el contenido centrado.
    static double anchoContenidoMaximo(double disponible) {
        return disponible > limiteCentrado ? anchoMaximoCentrado : disponible;
    }
};

} // namespace nuvra
