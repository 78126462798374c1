/*
 * Derives readable colours by measuring WCAG contrast and blending. Channels are linearised and
 * weighted into a luminance, two luminances give the ratio, and colorLegibleSobre repeats that
 * test on successive blends until one passes.
 */
#include "core/theme/contraste.h"

#include <cmath>

namespace nuvra {

namespace {

double canalLineal(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminancia(const QColor& c) {
    return 0.2126 * canalLineal(c.redF()) + 0.7152 * canalLineal(c.greenF()) +
           0.0722 * canalLineal(c.blueF());
}

} // namespace

QColor mezclaOpaca(const QColor& a, const QColor& b, double t) {
    const auto canal = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(canal(a.redF(), b.redF())), float(canal(a.greenF(), b.greenF())),
                            float(canal(a.blueF(), b.blueF())));
}

double razonContraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a) + 0.05;
    const double lb = luminancia(b) + 0.05;
    // The lighter colour goes on top, so argument order is irrelevant: white on black gives 1.05 /
    // 0.05 = 21.
    return la > lb ? la / lb : lb / la;
}

QColor colorLegibleSobre(const QColor& deseado, const QColor& fondo, double minimo) {
    const QColor base = mezclaOpaca(fondo, deseado, deseado.alphaF());
    if (razonContraste(base, fondo) >= minimo) return deseado;
    const QColor negro(Qt::black);
    const QColor blanco(Qt::white);
    const QColor extremo = razonContraste(negro, fondo) >= razonContraste(blanco, fondo) ? negro : blanco;
    // Pasos de 5 %: la primera mezcla que alcanza es la más parecida al color pedido.
    for (int paso = 1; paso <= 20; ++paso) {
        const QColor c = mezclaOpaca(base, extremo, paso / 20.0);
        if (razonContraste(c, fondo) >= minimo) return c;
    }
    // Black's and white's ratios against one background multiply to 21, so the better is at least
    // about 4.58; only a higher minimum ends here.
    return extremo;
}

} // namespace nuvra
