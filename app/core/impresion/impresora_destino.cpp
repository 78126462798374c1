/*
 * Turns printer settings, as stored or typed, into values that printing code can use directly.
 * Each function works only from its arguments, so the order of calls does not matter. Input
 * outside the expected cases does not raise an error here: it falls back to a default or, for a
 * host, gives false.
 */
#include "core/impresion/impresora_destino.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace nuvra {

QString normalizarImpresoraTipo(const QString& texto, bool esEscritorio) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"RED") return QStringLiteral("RED");
    // RED has already returned, so a desktop keeps it; there, even BLUETOOTH becomes SISTEMA.
    if (esEscritorio || t == u"SISTEMA") return QStringLiteral("SISTEMA");
    return QStringLiteral("BLUETOOTH");
}

double normalizarMargenImpresoraMm(std::optional<double> mm) {
    if (!mm || !std::isfinite(*mm)) return 0.0;
    // Doubling, rounding and halving gives steps of 0.5: 2.3 becomes 4.6, then 5, then 2.5.
    const double acotado = std::clamp(*mm, 0.0, 10.0);
    // std::round redondea las mitades lejos de cero; sumar 0.0 quita un posible -0.0.
    return std::round(acotado * 2.0) / 2.0 + 0.0;
}

bool autocorteEfectivo(std::optional<bool> guardado, const QString& destino) {
    if (guardado) return *guardado;
    // The match is exact, so destino must arrive normalised: "sistema" in lower case would cut.
    return destino != u"SISTEMA";
}

bool hostImpresoraValido(const QString& host) {
    const QString t = host.trimmed();
    if (t.isEmpty() || t.contains(u"://") || t.contains(u' ')) return false;
    // Cuatro grupos de dígitos se leen como IPv4 aunque también pasarían por nombre.
    static const QRegularExpression cuartetoIpv4(
        QStringLiteral(R"(^([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})$)"));
    if (const auto m = cuartetoIpv4.match(t); m.hasMatch()) {
        for (int i = 1; i <= 4; ++i)
            if (m.captured(i).toInt() > 255) return false;
        // Returning here keeps an address away from the name pattern, which would also accept
        // 300.1.1.1.
        return true;
    }
    static const QRegularExpression nombreEquipo(
        QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    return nombreEquipo.match(t).hasMatch();
}

int umbralIntensidadImpresion(int nivel) {
    switch (nivel) {
    case 0:
        return 160;
    case 2:
        return 230;
    default:
        return 200;
    }
}

int puntosAnchoPapel(int anchoMm) {
    return anchoMm == 80 ? 576 : 384;
}

int caracteresAnchoPapel(int anchoMm, const QString& perfilDriver) {
    if (anchoMm == 80) return 48;
    return perfilDriver.trimmed().toUpper() == u"EPSON_TM_P20" ? 28 : 32;
}

} // namespace nuvra
