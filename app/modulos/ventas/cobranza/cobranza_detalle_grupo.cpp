/*
 * Turns a receivables subgroup into a full-screen sheet that reads like an adding-machine tape.
 * filasCintaDetalle flattens the movements into rows of ready text, and the view keeps that list
 * from its construction on, so painting and size computation work from the strings and never go
 * back to the subgroup. mostrarHojaDetalleGrupoCxc wraps the view in a modal, waits for its
 * buttons and hands the caller a short text that names the choice.
 */
#include "modulos/ventas/cobranza/cobranza_detalle_grupo.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <cmath>

namespace nuvra {

namespace {

// The sign is written by hand and the amount goes through abs, so the formatter never sees a
// negative; zero counts as positive and gets "+ ".
QString montoConSignoDetalleGrupo(double monto) {
    return (monto < 0 ? QStringLiteral("- ") : QStringLiteral("+ ")) + formatoMoneda(std::abs(monto), {.simbolo = false});
}

// The label is chosen in order: a concept derived from a simple multiplication in the captured
// text, then the trimmed concept, and the captured text itself when the concept is blank.
QString etiquetaRenglonDetalleGrupo(const CintaCxcMovimiento& m) {
    if (const std::optional<QString> derivado = conceptoDesdeMultiplicacionSimple(m.textoCaptura)) return *derivado;
    const QString concepto = m.concepto.trimmed();
    return concepto.isEmpty() ? m.textoCaptura.trimmed() : concepto;
}

} // namespace

QList<FilaCintaDetalle> filasCintaDetalle(const CintaCxcGrupo& g) {
    QList<FilaCintaDetalle> r;
    // This return must come before r.last(), which may not be called on an empty list; it also
    // keeps a total row from appearing alone.
    if (g.movimientos.isEmpty()) return r;
    for (const CintaCxcMovimiento& m : g.movimientos)
        r << FilaCintaDetalle{montoConSignoDetalleGrupo(m.monto), etiquetaRenglonDetalleGrupo(m), false, false};
    r.last().subrayar = true;
    r << FilaCintaDetalle{montoConSignoDetalleGrupo(g.total),
                          (g.aplicaIva ? QStringLiteral("Total ") : QStringLiteral("Subtotal ")) + g.nombreGrupo, false,
                          true};
    return r;
}

QCoro::Task<QString> mostrarHojaDetalleGrupoCxc(CintaCxcGrupo grupo, QWidget* contexto) {
    // The subgroup is captured by value, so the builder does not depend on the caller's object.
    ConstructorContenidoModal contenido = [grupo](PaginaModal&) -> QWidget* { return new DetalleGrupoCxcVista(grupo); };
    ConstructorAccionesModal acciones = [](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
        cerrar->setObjectName(QStringLiteral("cerrarDetalleGrupo"));
        cerrar->setAutoDefault(false);
        auto* abonar = new QPushButton(QStringLiteral("Abonar"));
        abonar->setObjectName(QStringLiteral("abonarDetalleGrupo"));
        abonar->setProperty("tipo", QStringLiteral("lleno"));
        abonar->setAutoDefault(false);
        // The guarded pointer turns null if the page is destroyed, and a click then does nothing.
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cerrar, &QPushButton::clicked, cerrar, [p] {
            if (p) p->cerrarCon(std::any(QStringLiteral("cerrar")));
        });
        QObject::connect(abonar, &QPushButton::clicked, abonar, [p] {
            if (p) p->cerrarCon(std::any(QStringLiteral("abonar")));
        });
        return {cerrar, abonar};
    };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<QString>(acciones, contenido, grupo.nombreGrupo, contexto);
    const std::optional<QString> r = co_await std::move(modal);
    // Closing without either button leaves no value, which becomes an empty string here.
    co_return r.value_or(QString());
}

DetalleGrupoCxcVista::DetalleGrupoCxcVista(const CintaCxcGrupo& grupo, QWidget* parent)
    : QWidget(parent)
    , filas_(filasCintaDetalle(grupo)) {
    setObjectName(QStringLiteral("detalleGrupoCxc"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DetalleGrupoCxcVista::sizeHint() const {
    if (filas_.isEmpty()) return {240, 40};
    // A list that is not empty always ends in the total, so size() - 1 is the number of movements:
    // three movements give 3 * 18 + 22 + 4 = 80 px. The vertical policy is Fixed, so this height
    // is what layouts honour.
    return {320, int(filas_.size() - 1) * kAltoFila + kAltoTotal + 4};
}

void DetalleGrupoCxcVista::paintEvent(QPaintEvent* evento) {
    QPainter p(this);
    const auto& tema = AppTheme::actual();
    const auto& col = tema.colores;
    if (filas_.isEmpty()) {
        p.setFont(tema.fuente(RolTexto::cuerpoMediano));
        p.setPen(col.onSurfaceVariant);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sin renglones"));
        return;
    }
    QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont etiqueta = tema.fuente(RolTexto::cuerpoMediano);
    int y = 0;
    for (const FilaCintaDetalle& f : filas_) {
        const int alto = f.total ? kAltoTotal : kAltoFila;
        const QRect fila(0, y, width(), alto);
        // y moves on before the visibility test; otherwise a skipped row would shift all the rows
        // below it upwards.
        y += alto;
        if (!fila.intersects(evento->rect())) continue;
        const QRect celda(kSangria, fila.top(), kAnchoMonto, alto);
        QFont fm = fija;
        fm.setPixelSize(f.total ? 13 : 12);
        fm.setWeight(f.total ? QFont::Black : QFont::Bold);
        // La celda es fija: un monto largo se achica hasta caber en un renglón.
        while (fm.pixelSize() > 7 && QFontMetrics(fm).horizontalAdvance(f.monto) > celda.width())
            fm.setPixelSize(fm.pixelSize() - 1);
        p.setFont(fm);
        p.setPen(col.onSurface);
        p.drawText(celda, Qt::AlignRight | Qt::AlignVCenter, f.monto);
        // In a row that starts at y = 0 the cell's bottom() is 17, so the line runs from 16.6 to
        // 18 and ends exactly where the next row starts.
        if (f.subrayar)
            p.fillRect(QRectF(celda.left(), celda.bottom() - 0.4, celda.width(), 1.4), col.onSurface);
        QFont fe = etiqueta;
        fe.setPixelSize(f.total ? 13 : 12);
        fe.setBold(f.total);
        p.setFont(fe);
        p.setPen(f.total ? col.onSurface : col.onSurfaceVariant);
        // right() is the last pixel inside the cell, 20 + 88 - 1 = 107, so the label starts at 114
        // and, in a 320 px widget, gets 320 - 107 - 7 = 206 px.
        const QRect texto(celda.right() + 1 + 6, fila.top(), width() - celda.right() - 7, alto);
        p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fe).elidedText(f.etiqueta, Qt::ElideRight, texto.width()));
    }
}

} // namespace nuvra
