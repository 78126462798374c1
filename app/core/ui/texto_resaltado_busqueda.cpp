/*
 * Finds where a search term occurs in a text and builds a TextoLineas with those stretches
 * emphasised in the theme's primary colour.
 */
#include "core/ui/texto_resaltado_busqueda.h"

#include "core/theme/app_theme.h"
#include "core/ui/texto_lineas.h"

namespace nuvra {

QList<TramoResaltado> tramosResaltados(const QString& busqueda, const QString& texto) {
    QList<TramoResaltado> r;
    const QString q = busqueda.trimmed();
    // An empty term would match at every position without moving forward, and the loop below would
    // not end.
    if (q.isEmpty()) return r;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype i = texto.indexOf(q, desde, Qt::CaseInsensitive);
        if (i < 0) break;
        r.append({int(i), int(q.size())});
        // Continues after the whole match, so ranges never overlap: searching aa in aaaa gives 0
        // and 2, not 1.
        desde = i + q.size();
    }
    return r;
}

TextoLineas* textoResaltadoBusqueda(const QString& busqueda, QWidget* contexto,
                                    const std::optional<QFont>& fuente, const std::optional<QColor>& color,
                                    int lineasMaximas, const QString& texto) {
    const auto& tema = AppTheme::actual();
    // The new widget is a child of contexto, which deletes it; with a null contexto the caller
    // owns it.
    auto* vista = new TextoLineas(texto, contexto);
    vista->setObjectName(QStringLiteral("textoResaltado"));
    const auto& base = tema.textos.cuerpoMediano;
    vista->setEstilo(
        fuente.value_or(base.fuente()),
        color ? color : std::optional<QColor>(base.color.isValid() ? base.color : tema.colores.onSurface));
    vista->setLineasMaximas(lineasMaximas);
    QList<QTextLayout::FormatRange> formatos;
    for (const auto& t : tramosResaltados(busqueda, texto)) {
        QTextCharFormat f;
        f.setFontWeight(800);
        f.setForeground(tema.colores.primary);
        formatos.append({t.inicio, t.largo, f});
    }
    vista->setFormatos(formatos);
    return vista;
}

} // namespace nuvra
