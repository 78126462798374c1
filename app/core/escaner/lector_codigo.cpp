/*
 * Reduces a stored reader choice to one of two fixed words, falling back to the camera for
 * unrecognised text and on equipment that is not a terminal.
 */
#include "core/escaner/lector_codigo.h"

namespace nuvra {

QString LectorCodigo::normalizar(const QString& texto) {
    if (texto.trimmed().toLower() == u"pda") return QStringLiteral("pda");
    return QStringLiteral("camara");
}

QString LectorCodigo::efectivo(const QString& texto, bool esTerminal) {
    if (esTerminal && normalizar(texto) == u"pda") return QStringLiteral("pda");
    return QStringLiteral("camara");
}

bool LectorCodigo::esTerminalAndroid() {
    return false;
}

} // namespace nuvra
