#include "core/impresion/impresora_destino.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

QString normalizarImpresoraTipo(const QString& texto, bool esEscritorio) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"RED") return QStringLiteral("RED");
    if (esEscritorio || t == u"SISTEMA") return QStringLiteral("SISTEMA");
    return QStringLiteral("BLUETOOTH");
}

double normalizarMargenImpresoraMm(std::optional<double> mm) {
    if (!mm || !std::isfinite(*mm)) return 0.0;
    const double acotado = std::clamp(*mm, 0.0, 10.0);
    // std::round redondea las mitades lejos de cero; sumar 0.0 quita un posible -0.0.
    return std::round(acotado * 2.0) / 2.0 + 0.0;
}

bool autocorteEfectivo(std::optional<bool> guardado, const QString& destino) {
    if (guardado) return *guardado;
    return destino != u"SISTEMA";
}

} // namespace nuvra
