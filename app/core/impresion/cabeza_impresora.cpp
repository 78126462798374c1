/*
 * Turns a density, a printer family and a speed into the raw bytes that set up a thermal head.
 * Family text is normalized first in each function that takes it, so callers may pass it as
 * stored. An empty result means there is nothing to send.
 */
#include "core/impresion/cabeza_impresora.h"

namespace nuvra {

QString normalizarFamiliaCabeza(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"EPSON" || t == u"POS80" || t == u"TERMICA") return t;
    return QStringLiteral("GENERAL");
}

QByteArray comandosCabezaImpresora(int densidad, const QString& familia, int velocidad) {
    // Keeps nivel within 0 to 2, because it indexes the three-entry tables below.
    const int nivel = densidad == 0 || densidad == 2 ? densidad : 1;
    const bool lenta = velocidad == 1;
    const QString f = normalizarFamiliaCabeza(familia);
    QByteArray b;
    if (f == u"EPSON") {
        // GS ( K: función 49 densidad de impresión; con lenta, función 50 velocidad 3.
        static constexpr char densidades[] = {0, 3, 6};
        // The explicit length matters: the sequence holds a zero byte, where a plain C string
        // would end. With densidad 2 and velocidad 1 the result is 1D 28 4B 02 00 31 06, then 1D
        // 28 4B 02 00 32 03.
        b = QByteArray::fromRawData("\x1d\x28\x4b\x02\x00\x31", 6);
        b.append(densidades[nivel]);
        if (lenta) b.append(QByteArray::fromRawData("\x1d\x28\x4b\x02\x00\x32\x03", 7));
    } else if (f == u"POS80") {
        // DC2 # n
        static constexpr char n[] = {8, 12, 15};
        b = QByteArray::fromRawData("\x12\x23", 2);
        b.append(n[nivel]);
    } else if (f == u"TERMICA") {
        // ESC 7: puntos de calentamiento, tiempo e intervalo.
        static constexpr char tiempos[] = {80, 120, char(160)};
        b = QByteArray::fromRawData("\x1b\x37", 2);
        // With densidad 0 and velocidad 1 the result is 1B 37 03 50 14.
        b.append(char(lenta ? 3 : 7));
        b.append(tiempos[nivel]);
        b.append(char(lenta ? 20 : 2));
    }
    return b;
}

bool familiaCabezaTieneVelocidad(const QString& familia) {
    const QString f = normalizarFamiliaCabeza(familia);
    return f == u"EPSON" || f == u"TERMICA";
}

QString etiquetaFamiliaCabeza(const QString& familia) {
    const QString f = normalizarFamiliaCabeza(familia);
    if (f == u"EPSON") return QStringLiteral("Epson y compatibles");
    if (f == u"POS80") return QStringLiteral("POS-80 / Xprinter / ELEGATE");
    if (f == u"TERMICA") return QStringLiteral(u"Térmica genérica (calentamiento)");
    return QStringLiteral("General (sin comandos)");
}

} // namespace nuvra
