/*
 * Stops a paged download that repeats its cursor or exceeds the page limit by throwing from
 * siguiente.
 */
#include "core/offline/guardia_paginas.h"

#include <utility>

namespace nuvra {

GuardiaPaginas::GuardiaPaginas(QString etiqueta, QString cursorInicial)
    : etiqueta_(std::move(etiqueta))
    , cursor_(std::move(cursorInicial)) {}

void GuardiaPaginas::siguiente(const QString& cursor) {
    if (cursor == cursor_) {
        throw ErrorDescargaSinAvance(
            QStringLiteral(u"La descarga de %1 no avanza: el servidor repite la misma "
                           u"página. Se detuvo.")
                .arg(etiqueta_));
    }
    // paginas_ starts at 1 for the first page, requested without this call; 9,999 calls can pass
    // and the next throws.
    if (paginas_ >= maximoPaginas) {
        throw ErrorDescargaSinAvance(QStringLiteral(u"La descarga de %1 pasó de %2 páginas. Se detuvo.")
                                         .arg(etiqueta_)
                                         .arg(maximoPaginas));
    }
    cursor_ = cursor;
    ++paginas_;
}

} // namespace nuvra
