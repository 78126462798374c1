#include "core/impresion/cabeza_impresora.h"

namespace nuvra {

QString normalizarFamiliaCabeza(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t == u"EPSON" || t == u"POS80" || t == u"TERMICA") return t;
    return QStringLiteral("GENERAL");
}

} // namespace nuvra
