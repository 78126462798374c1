/*
 * Turns the state of a collection tape held by a controller into a picture, either inside a widget
 * or as PNG bytes. The controller is first flattened into an ordered list of pieces, then one
 * layout pass measures them and one painting routine draws them, so the widget and the PNG share
 * the same geometry. Controller, theme and fonts are read before work moves to the background,
 * where the PNG is built in strips spread over threads. The coroutines at the end wrap that
 * capture with a progress dialog, try the clipboard first and fall back to the share sheet. The
 * screen's action buttons start those flows and hold weak pointers, because controller and screen
 * can go away meanwhile.
 */
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_captura_imagen.h"

#include "core/formato/formato_moneda.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/lanzar.h"
#include "marco/plataforma/portapapeles_imagen.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/monto_cinta_alineado.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>
#include <zlib.h>

namespace nuvra {

namespace {

using PiezaImagenCinta = CintaImagenContenido::Pieza;
using TipoPiezaImagenCinta = CintaImagenContenido::Pieza::Tipo;

constexpr qreal kDprImagenCinta = 2.5;
constexpr int kMargenImagenCinta = 12;
constexpr int kSangriaImagenCinta = 20;
constexpr int kMaxConceptoImagenCinta = 42;
const QColor kAzulDescuentoImagenCinta{0x15, 0x65, 0xC0};
const QColor kGrisSeparadorImagenCinta{0x9E, 0x9E, 0x9E};

QFont fuenteImagenCinta(qreal tamano, int peso, bool italica = false) {
    EstiloTexto e;
    e.tamano = tamano;
    e.peso = peso;
    QFont f = e.fuente();
    f.setItalic(italica);
    return f;
}

EstiloTexto estiloMontoImagenCinta(bool negrita, const QColor& color) {
    EstiloTexto e;
    e.tamano = negrita ? 13.0 : 12.0;
    e.peso = negrita ? 900 : 700;
    e.altoLinea = 1.1;
    e.color = color;
    return e;
}

QFont fuenteEtiquetaImagenCinta(bool negrita) {
    return fuenteImagenCinta(12, negrita ? 800 : 400);
}

// Falls back to onSurface when the theme leaves onSurfaceVariant unset, so secondary text is not
// given an invalid colour.
QColor tenueImagenCinta() {
    const auto& c = AppTheme::actual().colores;
    return c.onSurfaceVariant.isValid() ? c.onSurfaceVariant : c.onSurface;
}

// The pair \r\n goes first so that it becomes one space; replacing the single characters first
// would leave two.
QString unaLineaImagenCinta(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\n', u' ');
    texto.replace(u'\r', u' ');
    return texto;
}

// The cut counts UTF-16 units and comes before the dots: a 50-unit concept keeps 42, loses any
// spaces left at the cut and gains "...", so the result has at most 45. Exactly 42 units pass
// untouched.
QString conceptoParaImagenCinta(const QString& texto, bool truncar) {
    QString t = unaLineaImagenCinta(texto).trimmed();
    if (truncar && t.size() > kMaxConceptoImagenCinta) {
        t = t.left(kMaxConceptoImagenCinta);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        t += QStringLiteral("...");
    }
    return t;
}

// Recognises total rows by their text, ignoring case and outer spaces. All but ABONOS must match
// whole, so "Total Mesa" is not one, while "Abonos del mes" is. filaRenglonImagenCinta uses the
// answer to leave such labels untruncated.
bool esEtiquetaTotalesImagenCinta(const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    return t == u"SUBTOTAL" || t == u"IVA" || t == u"TOTAL" || t == u"DESCUENTO" || t == u"SALDO" ||
           t.startsWith(QStringLiteral("ABONOS"));
}

// Callers fill this with designated initialisers, which must follow the declaration order of the
// fields. A color left empty means the theme's text colour, resolved when painting.
struct OpcionesFilaImagenCinta {
    std::optional<QColor> color{};
    bool lineaSuperior = false;
    bool subrayar = false;
    bool truncarProducto = false;
};

PiezaImagenCinta filaMontoImagenCinta(const QString& etiqueta, bool negrita, double monto,
                                      const OpcionesFilaImagenCinta& op = {}) {
    PiezaImagenCinta p;
    p.tipo = TipoPiezaImagenCinta::monto;
    p.texto = conceptoParaImagenCinta(etiqueta, op.truncarProducto);
    p.monto = monto;
    p.negrita = negrita;
    p.lineaSuperior = op.lineaSuperior;
    p.subrayar = op.subrayar;
    p.color = op.color;
    return p;
}

PiezaImagenCinta piezaTextoImagenCinta(TipoPiezaImagenCinta tipo, const QString& texto, bool negrita = false) {
    PiezaImagenCinta p;
    p.tipo = tipo;
    p.texto = texto;
    p.negrita = negrita;
    return p;
}

// Notes keep their full length and carry no amount. Of the amount rows, just those neither
// highlighted nor recognised as totals have their label cut.
PiezaImagenCinta filaRenglonImagenCinta(const RenglonVentaCinta& r) {
    if (r.esNota) return piezaTextoImagenCinta(TipoPiezaImagenCinta::nota, unaLineaImagenCinta(r.texto), r.destacado);
    return filaMontoImagenCinta(r.texto, r.destacado, r.monto,
                                {.lineaSuperior = r.lineaSuperior,
                                 .subrayar = r.subrayar,
                                 .truncarProducto = !(r.destacado || esEtiquetaTotalesImagenCinta(r.texto))});
}

// Builds the rows for one of three views: the summary, the active sale or the active group, tested
// in that order. The result is a detached copy of what the controller held, so measuring and
// painting need no further access to it.
QList<PiezaImagenCinta> piezasImagenCinta(const CobranzaCintaController& c) {
    const QColor error = AppTheme::actual().colores.error;
    QList<PiezaImagenCinta> r;
    const QString nombre = c.nombreCliente.value().trimmed();
    PiezaImagenCinta cabecera = piezaTextoImagenCinta(TipoPiezaImagenCinta::encabezado,
                                                      nombre.isEmpty() ? QStringLiteral("Cliente") : nombre, true);
    cabecera.textoDerecho = formatoMoneda(c.totalCliente());
    r << cabecera << piezaTextoImagenCinta(TipoPiezaImagenCinta::espacio, {});

    if (c.viendoResumen()) {
        const QList<SeccionResumenCinta> secciones = c.seccionesResumen();
        for (qsizetype i = 0; i < secciones.size(); ++i) {
            const SeccionResumenCinta& s = secciones.at(i);
            r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, s.titulo);
            for (const auto& renglon : s.renglones)
                r << filaRenglonImagenCinta(renglon);
            // Sections whose title starts with "venta" get no closing rows here, just their own
            // lines.
            if (!s.titulo.trimmed().toLower().startsWith(QStringLiteral("venta"))) {
                if (s.aplicaIva) {
                    // Without an explicit subtotal it is derived from the total: 1160 with 160 of
                    // tax gives 1000.
                    r << filaMontoImagenCinta(QStringLiteral("Subtotal"), true, s.subtotal.value_or(s.monto - s.ivaMonto))
                      << filaMontoImagenCinta(QStringLiteral("IVA 16%"), false, s.ivaMonto)
                      << filaMontoImagenCinta(QStringLiteral("Total ") + s.titulo, true, s.monto,
                                              {.lineaSuperior = true});
                } else {
                    r << filaMontoImagenCinta(QStringLiteral("Subtotal ") + s.titulo, true, s.monto);
                }
            }
            // The separator goes between sections, not after the last: three sections give two.
            if (i + 1 < secciones.size()) r << piezaTextoImagenCinta(TipoPiezaImagenCinta::separador, QStringLiteral("-------"));
        }
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::espacio, {})
          << piezaTextoImagenCinta(TipoPiezaImagenCinta::etiqueta, QStringLiteral(u"Cómo va la cuenta"));
        const DesgloseCuentaCliente desglose = c.desgloseCuenta();
        const QList<SeccionResumenCinta> cuentas = c.seccionesCuentas();
        // The last account is underlined just when discounts exist, since a subtotal row then
        // follows it. Without discounts the Total row brings its own line above and a second rule
        // would double it.
        for (qsizetype i = 0; i < cuentas.size(); ++i)
            r << filaMontoImagenCinta(cuentas.at(i).titulo, false, cuentas.at(i).monto,
                                      {.subrayar = desglose.tieneDescuentos() && i + 1 == cuentas.size()});
        if (desglose.tieneDescuentos()) {
            r << filaMontoImagenCinta(QStringLiteral("Subtotal"), false, desglose.subtotal);
            for (const auto& s : c.seccionesDescuentos())
                r << filaMontoImagenCinta(s.titulo, true, s.monto, {.color = kAzulDescuentoImagenCinta});
        }
        r << filaMontoImagenCinta(QStringLiteral("Total"), true, c.totalCliente(),
                                  {.color = error, .lineaSuperior = true});
    } else if (const auto venta = c.ventaActiva()) {
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, chipDeVentaCinta(*venta));
        for (const auto& renglon : c.renglonesVentaActiva())
            r << filaRenglonImagenCinta(renglon);
    } else {
        const QString grupo = c.grupoActivo.value().trimmed();
        r << piezaTextoImagenCinta(TipoPiezaImagenCinta::titulo, grupo.isEmpty() ? QStringLiteral("Grupo") : grupo);
        const QList<CintaCxcMovimiento> lineas = c.movimientosGrupo();
        // Only the last movement is underlined, to close the sum above SUBTOTAL; with no movements
        // no rule is drawn.
        for (qsizetype i = 0; i < lineas.size(); ++i)
            r << filaMontoImagenCinta(conceptoVisibleCinta(lineas.at(i).concepto, lineas.at(i).textoCaptura), false,
                                      lineas.at(i).monto,
                                      {.subrayar = i + 1 == lineas.size(), .truncarProducto = true});
        r << filaMontoImagenCinta(QStringLiteral("SUBTOTAL"), false, c.subtotalGrupo());
        // Read once, so the tax row and the choice of total below cannot disagree.
        const bool iva = c.aplicaIva.value();
        if (iva) r << filaMontoImagenCinta(QStringLiteral("IVA 16%"), false, c.ivaCuentaVisible());
        r << filaMontoImagenCinta(QStringLiteral("Total"), true, iva ? c.totalConIvaVisible() : c.totalCliente(),
                                  {.color = error, .lineaSuperior = true});
    }
    return r;
}

// Lo que el dibujo lee del tema, tomado en el hilo de la ventana: la imagen se dibuja en otro.
struct ColoresImagenCinta {
    QColor superficie;
    QColor texto;
    QColor error;
    QColor tenue;

    // The values are given by position, so their order must match the fields above. All four share
    // one type, and a swap would still compile.
    static ColoresImagenCinta delTema() {
        const auto& c = AppTheme::actual().colores;
        return {c.surface, c.onSurface, c.error, tenueImagenCinta()};
    }
};

// negrita changes the font just for notes and amounts; the other types have a fixed weight. A type
// with no case here would end up with the amount label's font.
QFont fuentePiezaImagenCinta(TipoPiezaImagenCinta tipo, bool negrita) {
    switch (tipo) {
    case TipoPiezaImagenCinta::encabezado:
        return fuenteImagenCinta(14, 800);
    case TipoPiezaImagenCinta::titulo:
        return fuenteImagenCinta(12, 800);
    case TipoPiezaImagenCinta::etiqueta:
        return fuenteImagenCinta(11, 700);
    case TipoPiezaImagenCinta::nota:
        return fuenteImagenCinta(11, negrita ? 800 : 400, true);
    case TipoPiezaImagenCinta::separador:
    case TipoPiezaImagenCinta::espacio:
        return fuenteImagenCinta(11, 400);
    case TipoPiezaImagenCinta::monto:
        break;
    }
    return fuenteEtiquetaImagenCinta(negrita);
}

// Las letras de cada clase de renglón (su tipo y si va en negrita) y lo que miden, sacadas
// una vez por imagen y no en cada renglón. Las letras se arman en el hilo de la ventana (la
// familia del programa se registra ahí la primera vez); medir y dibujar con ellas puede ir
// en cualquier hilo.
class LetrasImagenCinta {
public:
    // Each type takes two neighbouring slots, regular then bold: type 3 in bold lands in 3 * 2 + 1
    // = 7. clase() uses the same formula, so both must change together.
    LetrasImagenCinta() {
        for (int t = 0; t < kTipos; ++t)
            for (int n = 0; n < 2; ++n)
                clases_[t * 2 + n].fuente = fuentePiezaImagenCinta(TipoPiezaImagenCinta(t), n == 1);
        for (int n = 0; n < 2; ++n)
            montos_[n] = fuenteMontoCinta(estiloMontoImagenCinta(n == 1, {}));
    }

    const QFont& fuente(const PiezaImagenCinta& p) const { return clase(p).fuente; }
    // Creates the metrics on first use, which writes to the cache even though the method is const.
    // The reference stays valid as long as this object does.
    const QFontMetricsF& metricas(const PiezaImagenCinta& p) const { return *medir(clase(p)).fm; }

    // The height depends on type and weight alone, not on the text, so one measurement serves
    // every row of that class. It assumes pieces of a single line.
    int alto(const PiezaImagenCinta& p) const {
        if (p.tipo == TipoPiezaImagenCinta::espacio) return 10;
        Clase& c = medir(clase(p));
        if (!c.alto) {
            const QFontMetricsF& fm = *c.fm;
            if (p.tipo == TipoPiezaImagenCinta::monto) {
                const QFontMetricsF fmMonto(montos_[p.negrita ? 1 : 0]);
                // The taller of figure and label wins: heights of 16 and 15 give max(17.6, 17.25),
                // rounded up to 18, plus 2. Those 2 px are the margin pintarImagenCinta leaves
                // above and below the amount cell.
                c.alto = static_cast<int>(std::ceil(std::max(fmMonto.height() * 1.1, fm.height() * 1.15))) + 2;
            } else {
                const int base = static_cast<int>(std::ceil(fm.height() * 1.2));
                // The 6 extra px separate a title from what precedes it; the painter moves the top
                // of the title's rectangle down by the same 6.
                c.alto = p.tipo == TipoPiezaImagenCinta::titulo ? base + 6 : base;
            }
        }
        return *c.alto;
    }

private:
    // Relies on etiqueta being the last enumerator and on the values running from 0 without gaps.
    // A type added after it would index past the end of clases_.
    static constexpr int kTipos = int(TipoPiezaImagenCinta::etiqueta) + 1;
    struct Clase {
        QFont fuente;
        std::optional<QFontMetricsF> fm;
        std::optional<int> alto;
    };
    Clase& clase(const PiezaImagenCinta& p) const { return clases_[int(p.tipo) * 2 + (p.negrita ? 1 : 0)]; }
    // Metrics are made on demand, so classes that do not appear in the image cost nothing.
    static Clase& medir(Clase& c) {
        if (!c.fm) c.fm.emplace(c.fuente);
        return c;
    }

    // Mutable because the const getters fill it lazily, without a lock. One object must therefore
    // not be used from two threads at once; each thread works on its own copy.
    mutable std::array<Clase, kTipos * 2> clases_;
    std::array<QFont, 2> montos_;
};

// Como en la pantalla de la cinta, la columna de montos toma el ancho del más ancho: un
// millón no se recorta y los puntos decimales siguen uno bajo otro.
int anchoMontosImagenCinta(const QList<PiezaImagenCinta>& piezas) {
    // Starts at the usual column width, so short amounts do not narrow the column and only a wider
    // one stretches it.
    int ancho = MontoCintaAlineado::ancho;
    for (const auto& p : piezas)
        if (p.tipo == TipoPiezaImagenCinta::monto)
            ancho = std::max(ancho, anchoCeldaMontoCinta(partesMontoCinta(p.monto), estiloMontoImagenCinta(p.negrita, {})));
    return ancho;
}

// Repeats the offsets used by pintarImagenCinta; if they drift apart, text gets cut or space is
// wasted. For an amount with a 90 px column and a label of 120.3 px: 20 + 90 + 8 + 121 = 239.
int anchoPiezaImagenCinta(const PiezaImagenCinta& p, const LetrasImagenCinta& letras, int anchoMonto) {
    const QFontMetricsF& fm = letras.metricas(p);
    const auto ancho = [&fm](const QString& t) { return static_cast<int>(std::ceil(fm.horizontalAdvance(t))); };
    switch (p.tipo) {
    case TipoPiezaImagenCinta::encabezado:
        return ancho(p.texto) + 16 + ancho(p.textoDerecho);
    case TipoPiezaImagenCinta::monto:
        return kSangriaImagenCinta + anchoMonto + 8 + ancho(p.texto);
    case TipoPiezaImagenCinta::nota:
        return kSangriaImagenCinta + 4 + ancho(p.texto);
    case TipoPiezaImagenCinta::espacio:
        return 0;
    default:
        return ancho(p.texto);
    }
}

// El tamaño de la imagen y el alto de cada renglón, medidos en una sola pasada.
struct DisposicionImagenCinta {
    QSize tamano;
    // Parallel to the list of pieces: entry i is the height of piece i, so a layout is valid just
    // for the list it was measured from.
    std::vector<int> altos;
    int anchoMonto = 0;
};

// The amount column is settled first because the width of each amount row includes it. A widest
// row of 239 px gives 239 + 2 * 12 = 263 px, unless anchoMinimo is larger. Heights are summed with
// the same margin at top and bottom.
DisposicionImagenCinta disponerImagenCinta(const QList<PiezaImagenCinta>& piezas, const LetrasImagenCinta& letras) {
    DisposicionImagenCinta d;
    d.anchoMonto = anchoMontosImagenCinta(piezas);
    d.altos.reserve(size_t(piezas.size()));
    int ancho = 0;
    int alto = 0;
    for (const auto& p : piezas) {
        ancho = std::max(ancho, anchoPiezaImagenCinta(p, letras, d.anchoMonto));
        d.altos.push_back(letras.alto(p));
        alto += d.altos.back();
    }
    d.tamano = {std::max(CintaImagenContenido::anchoMinimo, ancho + 2 * kMargenImagenCinta),
                alto + 2 * kMargenImagenCinta};
    return d;
}

// Con `desde`/`hasta` (en px de la vista) solo los renglones que tocan esa franja: los demás
// quedarían fuera de la imagen y no se arman.
void pintarImagenCinta(QPainter& p, const QList<PiezaImagenCinta>& piezas, const DisposicionImagenCinta& d,
                       int anchoTotal, const ColoresImagenCinta& colores, const LetrasImagenCinta& letras,
                       int desde = 0, int hasta = std::numeric_limits<int>::max()) {
    p.setRenderHint(QPainter::TextAntialiasing);
    // The background covers the full height even when one strip is painted; what falls outside the
    // device is clipped.
    p.fillRect(QRect(0, 0, anchoTotal, d.tamano.height()), colores.superficie);
    const int izquierda = kMargenImagenCinta;
    const int derecha = anchoTotal - kMargenImagenCinta;
    int y = kMargenImagenCinta;
    for (qsizetype i = 0; i < piezas.size(); ++i) {
        const PiezaImagenCinta& pieza = piezas.at(i);
        // With a height of 20 and the strip 100 to 200, a row is painted while y lies between 60
        // and 220.
        const int alto = d.altos[size_t(i)];
        // Un renglón de más por cada lado: el texto puede salirse un poco de su renglón.
        if (y + 2 * alto < desde || y - alto > hasta) {
            // A skipped row still moves y on; otherwise the following rows would be drawn too
            // high.
            y += alto;
            continue;
        }
        const QRect fila(izquierda, y, derecha - izquierda, alto);
        p.setFont(letras.fuente(pieza));
        switch (pieza.tipo) {
        case TipoPiezaImagenCinta::encabezado: {
            p.setPen(colores.texto);
            p.drawText(fila, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            // The total follows the name after 16 px rather than sitting at the right edge,
            // matching the width reserved by anchoPiezaImagenCinta.
            const int anchoNombre =
                static_cast<int>(std::ceil(letras.metricas(pieza).horizontalAdvance(pieza.texto)));
            p.setPen(colores.error);
            p.drawText(fila.adjusted(anchoNombre + 16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       pieza.textoDerecho);
            break;
        }
        case TipoPiezaImagenCinta::titulo:
            p.setPen(colores.texto);
            p.drawText(fila.adjusted(0, 6, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case TipoPiezaImagenCinta::etiqueta:
            p.setPen(colores.tenue);
            p.drawText(fila, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case TipoPiezaImagenCinta::nota:
            p.setPen(colores.tenue);
            p.drawText(fila.adjusted(kSangriaImagenCinta + 4, 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case TipoPiezaImagenCinta::separador:
            p.setPen(kGrisSeparadorImagenCinta);
            p.drawText(fila, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        case TipoPiezaImagenCinta::espacio:
            break;
        case TipoPiezaImagenCinta::monto: {
            const QColor color = pieza.color.value_or(colores.texto);
            // One px free above and one below, out of the 2 that LetrasImagenCinta::alto added.
            const QRectF celda(izquierda + kSangriaImagenCinta, y + 1, d.anchoMonto, alto - 2);
            pintarMontoCinta(p, celda, partesMontoCinta(pieza.monto), estiloMontoImagenCinta(pieza.negrita, color),
                             {.subrayar = pieza.subrayar, .lineaSuperior = pieza.lineaSuperior, .color = color});
            // Set again because pintarMontoCinta has received the painter and may leave another
            // font in it.
            p.setFont(letras.fuente(pieza));
            // A row's own colour reaches the label just when it is bold; a regular label stays
            // muted and only the figure takes the colour.
            p.setPen(pieza.negrita ? color : colores.tenue);
            // right() of a QRectF is x + width, without the 1 px less of a QRect: 12 + 20 + 90 + 8
            // puts the label at 130, as measured.
            p.drawText(QRect(static_cast<int>(celda.right()) + 8, y, derecha, alto),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pieza.texto);
            break;
        }
        }
        y += alto;
    }
}

// Corre tarea(0) … tarea(n - 1) en el grupo de hilos y en el hilo que llama, y vuelve cuando
// todas terminaron. Quien llama también toma tareas, así que nunca espera a un hilo que no
// llegó a arrancar (este trabajo ya corre en el grupo y puede estar lleno).
template <class F> void repartirEnHilos(int n, const F& tarea) {
    struct Estado {
        std::atomic<int> siguiente{0};
        int hechas = 0;
        std::mutex m;
        std::condition_variable listo;
    };
    // Shared ownership, because a helper queued in a full pool can start after this function has
    // returned and still reads siguiente. The reference to tarea is not used then, as the index it
    // draws is already n or more.
    auto e = std::make_shared<Estado>();
    // Un ayudante que arranca tarde no encuentra tareas y no toca `tarea`.
    const auto trabajar = [e, n, &tarea] {
        // The atomic increment hands each index to a single thread. Fast threads simply take more,
        // so uneven tasks balance out.
        for (int i = e->siguiente++; i < n; i = e->siguiente++) {
            tarea(i);
            // The lock protects the count and also makes what the task wrote visible to the caller
            // once it wakes.
            std::lock_guard l(e->m);
            if (++e->hechas == n) e->listo.notify_all();
        }
    };
    // The calling thread counts as one worker: 3 tasks on 8 cores start 2 helpers, 12 tasks on 4
    // cores start 3, and a single task starts none.
    const int ayudantes = std::min(n, QThread::idealThreadCount()) - 1;
    for (int k = 0; k < ayudantes; ++k)
        QThreadPool::globalInstance()->start(trabajar);
    trabajar();
    std::unique_lock l(e->m);
    // The condition is checked under the lock before sleeping, so a notification sent before this
    // point is not missed.
    e->listo.wait(l, [&] { return e->hechas == n; });
}

// PNG and the zlib checksum want the most significant byte first: 258 is written as 00 00 01 02,
// whatever the byte order of the machine.
void agregarBe32(QByteArray& b, quint32 v) {
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(c, 4);
}

// The length counts the data alone, while the CRC covers type and data but not the length. That is
// why inicio is taken after the length has been written.
void agregarTrozoPng(QByteArray& png, const char* tipo, const QByteArray& datos) {
    agregarBe32(png, quint32(datos.size()));
    const qsizetype inicio = png.size();
    png.append(tipo, 4);
    png.append(datos);
    agregarBe32(png, quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + inicio),
                                   uInt(png.size() - inicio))));
}

// La imagen de la cinta en PNG (RGB de 8 bits): cada franja de renglones se pinta, se filtra
// y se comprime a la vez que las demás, y los pedazos de deflate se encadenan en un solo
// flujo, como lo haría un compresor en paralelo. El primer renglón de cada franja va sin
// filtro y los demás con el filtro «arriba», así ninguna franja lee otra. Los puntos son los
// de la imagen pintada de una vez; solo cambia cómo se comprimen.
QByteArray pngImagenCinta(const QList<PiezaImagenCinta>& piezas, const ColoresImagenCinta& colores,
                          const LetrasImagenCinta& letras) {
    // Measuring here, before the threads start, also fills the cache of letras. From then on the
    // threads only read that object.
    const DisposicionImagenCinta d = disponerImagenCinta(piezas, letras);
    // Rounded up so the last fraction of a pixel is kept: 263 * 2.5 = 657.5 becomes 658.
    const int ancho = static_cast<int>(std::ceil(d.tamano.width() * kDprImagenCinta));
    const int alto = static_cast<int>(std::ceil(d.tamano.height() * kDprImagenCinta));
    if (ancho <= 0 || alto <= 0) return {};
    // Franjas de 250 px, múltiplo de 2.5: cada una empieza en un px entero de la vista y se
    // pinta con el mismo desplazamiento exacto que tendría en la imagen entera. Ninguna
    // franja necesita a otra, así que la imagen entera nunca existe en memoria.
    constexpr int kFilasFranja = 250;
    // Rounds up: 620 rows give 3 strips of 250, 250 and 120.
    const int franjas = (alto + kFilasFranja - 1) / kFilasFranja;
    // ok starts as false, so a task that returns early already counts as failed. crudos keeps the
    // uncompressed length, which combining the checksums requires.
    struct Franja {
        QByteArray deflate;
        uLong adler = 0;
        uLong crudos = 0;
        bool ok = false;
    };
    std::vector<Franja> salida(static_cast<size_t>(franjas));
    // Each task writes only to its own element and the vector does not change size, so no lock is
    // needed.
    repartirEnHilos(franjas, [&](int k) {
        Franja& f = salida[size_t(k)];
        const int arriba = k * kFilasFranja;
        const int filas = std::min(kFilasFranja, alto - arriba);
        // Opaca (el fondo es el del tema): el PNG lleva tres canales en lugar de cuatro.
        QImage banda(ancho, filas, QImage::Format_RGB32);
        if (banda.isNull()) return;
        // Must precede the painter: with the ratio set, it works in view pixels and the layout's
        // coordinates apply unchanged.
        banda.setDevicePixelRatio(kDprImagenCinta);
        banda.fill(colores.superficie);
        {
            // Strip 2 starts at row 500, view px 200; with 120 rows it reaches 200 + 48 = 248. The
            // inner block ends the painter before the pixels are read.
            const int desde = int(arriba / kDprImagenCinta);
            // A private copy per task, since measuring writes to the cache. It brings along the
            // metrics already computed.
            const LetrasImagenCinta propias = letras;
            QPainter p(&banda);
            p.translate(0, -desde);
            pintarImagenCinta(p, piezas, d, d.tamano.width(), colores, propias, desde,
                              desde + int(std::ceil(filas / kDprImagenCinta)));
        }
        // One filter byte plus three per pixel: 658 px make 1975 bytes. The wide type keeps the
        // products from being computed in int.
        const qsizetype porFila = 1 + 3 * qsizetype(ancho);
        // Left uninitialised because the loop below writes each byte exactly once.
        QByteArray crudo(porFila * filas, Qt::Uninitialized);
        auto* o = reinterpret_cast<uchar*>(crudo.data());
        for (int y = 0; y < filas; ++y) {
            const auto* fila = reinterpret_cast<const QRgb*>(banda.constScanLine(y));
            // Null in the first row of every strip, which selects filter 0 and leaves the raw
            // colours; the others get filter 2, the difference with the row above.
            const auto* previa = y > 0 ? reinterpret_cast<const QRgb*>(banda.constScanLine(y - 1)) : nullptr;
            *o++ = previa ? 2 : 0;
            for (int x = 0; x < ancho; ++x) {
                const QRgb c = fila[x];
                // Differences wrap modulo 256: 10 under 250 is stored as 16, and the decoder gets
                // 250 + 16 = 266, that is 10.
                const QRgb a = previa ? previa[x] : 0;
                *o++ = uchar(qRed(c) - qRed(a));
                *o++ = uchar(qGreen(c) - qGreen(a));
                *o++ = uchar(qBlue(c) - qBlue(a));
            }
        }
        z_stream z{};
        // Negative window bits ask for raw deflate, with no header or checksum per strip, so the
        // pieces can be joined under the single header written below.
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        const bool ultima = k + 1 == franjas;
        // The 64 extra bytes leave room beyond the bound for the marker a sync flush appends, as
        // all output must fit in a single call.
        f.deflate.resize(qsizetype(deflateBound(&z, uLong(crudo.size()))) + 64);
        z.next_in = reinterpret_cast<Bytef*>(crudo.data());
        z.avail_in = uInt(crudo.size());
        z.next_out = reinterpret_cast<Bytef*>(f.deflate.data());
        z.avail_out = uInt(f.deflate.size());
        // A sync flush ends on a byte boundary without marking the final block, so the next piece
        // can follow directly. Only the last strip closes the stream; closing earlier would make a
        // decoder stop there.
        const int r = deflate(&z, ultima ? Z_FINISH : Z_SYNC_FLUSH);
        f.ok = z.avail_in == 0 && (ultima ? r == Z_STREAM_END : r == Z_OK);
        // avail_out is what was left unused, so this trims the buffer to the bytes really written.
        f.deflate.resize(f.deflate.size() - qsizetype(z.avail_out));
        deflateEnd(&z);
        f.crudos = uLong(crudo.size());
        f.adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(crudo.constData()), uInt(crudo.size()));
    });
    // zlib: cabecera de nivel rápido, los pedazos y la suma de todos los bytes filtrados.
    QByteArray flujo("\x78\x01", 2);
    uLong adler = adler32(0, nullptr, 0);
    // Joined in strip order, whichever finished first. One failed strip discards the whole image
    // rather than leaving a hole.
    for (const Franja& f : salida) {
        if (!f.ok) return {};
        flujo += f.deflate;
        // Gives the checksum of the joined data from the two partial ones and the length of the
        // second, without going over the bytes again.
        adler = adler32_combine(adler, f.adler, z_off_t(f.crudos));
    }
    agregarBe32(flujo, quint32(adler));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray cabecera;
    agregarBe32(cabecera, quint32(ancho));
    agregarBe32(cabecera, quint32(alto));
    cabecera.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, filtros básicos, sin entrelazar
    agregarTrozoPng(png, "IHDR", cabecera);
    agregarTrozoPng(png, "IDAT", flujo);
    agregarTrozoPng(png, "IEND", {});
    return png;
}

} // namespace

// Takes a snapshot: later changes in the controller do not reach this widget. anchoMonto_ is
// computed from piezas_, so piezas_ has to be declared before it in the class.
CintaImagenContenido::CintaImagenContenido(const CobranzaCintaController& c, QWidget* parent)
    : QWidget(parent)
    , piezas_(piezasImagenCinta(c))
    , anchoMonto_(anchoMontosImagenCinta(piezas_)) {
    setObjectName(QStringLiteral("cintaImagenContenido"));
    resize(sizeHint());
}

// Returns labels in painting order, separators included. Amounts and the total beside the client's
// name are not in it.
QStringList CintaImagenContenido::textos() const {
    QStringList r;
    for (const auto& p : piezas_)
        if (p.tipo != Pieza::Tipo::espacio) r << p.texto;
    return r;
}

QSize CintaImagenContenido::sizeHint() const {
    return disponerImagenCinta(piezas_, LetrasImagenCinta()).tamano;
}

// Measures again on each paint and uses the widget's current width, which may differ from the one
// the layout proposed.
void CintaImagenContenido::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const LetrasImagenCinta letras;
    pintarImagenCinta(p, piezas_, disponerImagenCinta(piezas_, letras), width(), ColoresImagenCinta::delTema(),
                      letras);
}

// Yields nullopt without a context or when the PNG comes out empty. The controller is read just
// while the lambda's captures are built, before the suspension, so it may disappear during the
// drawing.
QCoro::Task<std::optional<QByteArray>> capturarCintaPng(QWidget* contexto, const CobranzaCintaController& c) {
    if (!contexto) co_return std::nullopt;
    // En el hilo de la ventana solo se leen el controlador, el tema y las letras; medir,
    // dibujar y codificar una cinta larga va fuera de él, sin ventana ni widget: la vista de
    // la cinta se pinta igual sobre la imagen.
    auto dibujar = enSegundoPlano([piezas = piezasImagenCinta(c), colores = ColoresImagenCinta::delTema(),
                                   letras = LetrasImagenCinta()]() -> QByteArray {
        return pngImagenCinta(piezas, colores, letras);
    });
    const QByteArray png = co_await std::move(dibujar);
    if (png.isEmpty()) co_return std::nullopt;
    co_return png;
}

namespace {

// La imagen bajo el aviso de progreso, al portapapeles o a la hoja de compartir.
QCoro::Task<> copiarOCompartirImagenCinta(ControlDialogoProgreso& progreso, QWidget* contexto,
                                          // a mano: cierra su aviso de progreso y dice si no hubo imagen aunque la cinta ya no esté
                                          QPointer<QWidget> ctx, QPointer<const CobranzaCintaController> ctrl,
                                          QString titulo) {
    ControlDialogoProgreso::OpcionesMostrar op;
    op.mostrarCancelar = false;
    op.context = contexto;
    auto apertura = progreso.mostrar(QString(), op);
    co_await std::move(apertura);
    std::optional<QByteArray> png;
    // The controller may have been destroyed while the dialog was opening, hence the weak pointer
    // is checked again after the wait.
    if (ctrl) {
        auto captura = capturarCintaPng(ctx.data(), *ctrl);
        png = co_await std::move(captura);
    }
    // Closed before any banner, on success and on failure alike.
    if (progreso.estaAbierto()) {
        auto cierre = progreso.cerrar();
        co_await std::move(cierre);
    }
    // ctrl is tested once more because the capture and the closing also suspended. No wait lies
    // between this test and the last use of ctrl below, so it remains valid there.
    if (!ctrl || !png || png->isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar la imagen"));
        co_return;
    }
    if (PortapapelesImagen::actual().ponerPng(*png)) {
        AppSnackbar::banner(titulo, QStringLiteral("Imagen copiada al portapapeles"));
        co_return;
    }
    // El portapapeles no toma imágenes: la hoja de compartir con el PNG.
    const QString nombre =
        QStringLiteral("cinta_%1_%2.png").arg(ctrl->idCliente).arg(Reloj::actual().ahoraMs());
    // Built before the next co_await, while ctrl is still known to be alive.
    const QString asunto = QStringLiteral("Cinta ") + ctrl->nombreCliente.value();
    const QString ruta = escribirBytesTemp(*png, nombre);
    QList<ArchivoCompartir> archivos{ArchivoCompartir{ruta, QStringLiteral("image/png")}};
    auto compartir = PlataformaArchivos::actual().compartir(archivos, QString(), asunto);
    co_await std::move(compartir);
    AppSnackbar::banner(titulo, QStringLiteral("Imagen lista para compartir"));
}

} // namespace

// The reference is turned into a weak pointer before the first wait and not used afterwards.
// progreso lives in this coroutine's frame, so it outlasts the steps that borrow it by reference.
QCoro::Task<> copiarImagenCintaAlPortapapeles(QWidget* contexto, const CobranzaCintaController& c) {
    const QString titulo = QStringLiteral("Cinta");
    QPointer<QWidget> ctx(contexto);
    QPointer<const CobranzaCintaController> ctrl(&c);
    ControlDialogoProgreso progreso;
    auto pasos = copiarOCompartirImagenCinta(progreso, contexto, ctx, ctrl, titulo);
    const auto hecho = co_await intentar(pasos);
    // Also reached when the steps ended by reporting that there was no image: that banner has been
    // shown and no second one is wanted.
    if (hecho) co_return;
    // The steps may have stopped before their own closing, which would leave the dialog over the
    // screen.
    if (progreso.estaAbierto()) {
        auto cierre = progreso.cerrar();
        co_await std::move(cierre);
    }
    AppSnackbar::banner(titulo, QStringLiteral("No se pudo capturar la imagen"));
}

// Each connection uses its button as context, so it ends with the button. The controller is held
// weakly and checked on every click: once it is gone, a click does nothing.
QList<QToolButton*> crearAccionesCompartirCinta(CobranzaCintaController& c, QWidget* pantalla) {
    const QString origen = QStringLiteral("Cinta");
    QPointer<CobranzaCintaController> ctrl(&c);
    QPointer<QWidget> contexto(pantalla);
    auto* texto = new BotonIcono(QStringLiteral("content_copy"), QStringLiteral("Copiar texto"),
                                 QStringLiteral("copiarTextoCinta"), pantalla);
    QObject::connect(texto, &QToolButton::clicked, texto, [ctrl, origen] {
        if (ctrl) lanzar(ctrl->copiarCinta(), origen);
    });
    auto* imagen = new BotonIcono(QStringLiteral("image"), QStringLiteral("Copiar imagen al portapapeles"),
                                  QStringLiteral("copiarImagenCinta"), pantalla);
    QObject::connect(imagen, &QToolButton::clicked, imagen, [ctrl, contexto, origen] {
        // The screen pointer can be null here; capturarCintaPng answers that with nullopt.
        if (ctrl) lanzar(copiarImagenCintaAlPortapapeles(contexto.data(), *ctrl), origen);
    });
    auto* whatsapp = new BotonIcono(QStringLiteral("chat"), QStringLiteral("Compartir por WhatsApp"),
                                    QStringLiteral("compartirWhatsAppCinta"), pantalla);
    QObject::connect(whatsapp, &QToolButton::clicked, whatsapp, [ctrl, origen] {
        if (ctrl) lanzar(ctrl->compartirCintaWhatsApp(), origen);
    });
    return {texto, imagen, whatsapp};
}

} // namespace nuvra
