/*
 * Builds the owner's label, trimming before the emptiness test so that a field of only spaces
 * leaves no dangling separator.
 */
#include "core/escaner/dueno_codigo_barras.h"

#include <QStringList>

namespace nuvra {

QString DuenoCodigoBarras::descripcion() const {
    QStringList partes;
    for (const QString& p : {sku.trimmed(), nombreArticulo.trimmed()}) {
        if (!p.isEmpty()) partes.push_back(p);
    }
    return partes.isEmpty() ? QStringLiteral("otro artículo") : partes.join(QStringLiteral(" - "));
}

} // namespace nuvra
