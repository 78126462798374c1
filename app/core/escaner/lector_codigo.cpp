#include "core/escaner/lector_codigo.h"

namespace nuvra {

QString LectorCodigo::normalizar(const QString& texto) {
    if (texto.trimmed().toLower() == u"pda") return QStringLiteral("pda");
    return QStringLiteral("camara");
}

} // namespace nuvra
