// Lo que un TemaApp pone en la aplicación: la paleta de Fusion y la hoja de estilo.

#include "core/theme/app_theme.h"
#include "core/theme/imagen_flecha.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace nuvra {

namespace {

using Valores = std::initializer_list<std::pair<const char*, QString>>;

// Color encima de otro, ya mezclado: los estados (pasar encima, presionar) son capas del
// color del texto sobre el fondo del control.
QColor mezcla(const QColor& base, const QColor& encima, qreal opacidad) {
    // Linear mix per channel that keeps the alpha of the base and ignores that of the upper
    // colour. Black over white at 0.08 leaves 0.92 in each channel, about 235 of 255.
    const qreal b = 1.0 - opacidad;
    return QColor::fromRgbF(base.redF() * b + encima.redF() * opacidad,
                            base.greenF() * b + encima.greenF() * opacidad,
                            base.blueF() * b + encima.blueF() * opacidad, base.alphaF());
}

// Works on a copy, so the theme's own colour stays intact. Unlike mezcla, the result is
// translucent and its final look depends on what is painted below it.
QColor conOpacidadRelativa(QColor c, qreal opacidad) {
    c.setAlphaF(c.alphaF() * opacidad);
    return c;
}

// Qt style sheets read eight digits as #AARRGGBB, with alpha first, which is the order HexArgb
// writes. Black at 0.38 opacity comes out as #61000000, and an opaque colour keeps the short
// six-digit form.
QString css(const QColor& c) {
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// The unit is already in the result, so a template must not add another one after the name.
// Fractions go to the nearest integer: 12.4 gives 12px and 12.5 gives 13px.
QString px(qreal v) {
    return QString::number(qRound(v)) + QStringLiteral("px");
}

// La hoja solo dibuja anchos enteros: 1.5 se vuelve 2.
int anchoEntero(qreal ancho) {
    // Subtracting 0.01 absorbs floating point noise, so 1.0000001 stays at 1 instead of jumping to
    // 2. Any positive width gives at least 1, so a hairline border does not vanish; zero or
    // negative means no border.
    return ancho <= 0 ? 0 : qMax(1, int(std::ceil(ancho - 0.01)));
}

// Returns the whole value of a border property, with "none" when the width is zero. The width goes
// through anchoEntero, the same function used for the size calculations, so what is drawn and what
// is subtracted agree.
QString borde(const Borde& b) {
    const int ancho = anchoEntero(b.ancho);
    if (ancho == 0) return QStringLiteral("none");
    return QStringLiteral("%1px solid %2").arg(ancho).arg(css(b.color));
}

// Yields complete declarations with their final semicolon, which is why the templates place the
// name alone, without a property or a semicolon after it. The colour of the text style is left
// out: each caller writes it separately.
QString fuente(const EstiloTexto& e) {
    return QStringLiteral("font-size: %1; font-weight: %2;").arg(px(e.tamano)).arg(e.peso);
}

// Limited to ASCII on purpose of the syntax: the names are compared as Latin-1 literals, and an
// accented letter or any other sign ends a name.
bool letraAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Sustituye cada $nombre (una letra y luego letras o cifras) de la plantilla por su valor; un
// $ sin letra detrás queda como está. Un nombre sin valor es un error de programación: la hoja
// saldría rota en silencio. Se recorre a mano, sin expresión regular: la hoja se arma antes del
// primer fotograma y compilar el patrón costaba más que armarla.
QString rellenar(const QString& plantilla, const Valores& valores) {
    // A view avoids copying the template, and it stays valid because the caller's string outlives
    // the call.
    const QStringView p(plantilla);
    QString salida;
    // The extra 256 is only a first estimate to save reallocations; the string still grows if the
    // values need more.
    salida.reserve(plantilla.size() + 256);
    // Invariant of the loop: everything in the template before this position has already been
    // written to the output.
    qsizetype desde = 0;
    // In "color: $texto;" the sign is at 7 and the name ends at 13. The loop writes "color: " and
    // the value, sets desde to 13, and the next search starts at 13.
    for (qsizetype i = p.indexOf(u'$'); i >= 0; i = p.indexOf(u'$', i + 1)) {
        qsizetype fin = i + 1;
        // The end check goes first because p[fin] would be out of range for a $ that closes the
        // template. Since desde does not move, the lone sign is copied later with the text around
        // it.
        if (fin == p.size() || !letraAscii(p[fin].unicode())) continue;
        while (fin < p.size() && (letraAscii(p[fin].unicode()) || (p[fin] >= u'0' && p[fin] <= u'9'))) ++fin;
        const QStringView nombre = p.sliced(i + 1, fin - i - 1);
        // Si un nombre se repite, vale el último.
        const QString* valor = nullptr;
        // The name was read as far as it goes, and the comparison is exact, so $texto and
        // $textoTip do not get mixed up. For the same reason a letter or digit glued after a name
        // in a template becomes part of the name.
        for (const auto& [n, v] : valores) {
            if (nombre == QLatin1StringView(n)) valor = &v;
        }
        // Only the missing direction is checked: a value in the list that the template never
        // mentions passes unnoticed.
        if (!valor) throw std::logic_error("hoja de estilo: falta el valor " + nombre.toString().toStdString());
        salida += p.sliced(desde, i - desde);
        salida += *valor;
        desde = fin;
        // The increment in the loop resumes right at fin in the template. Inserted values are
        // never scanned, so a $ inside one of them, such as in the path of an arrow image, stays
        // literal.
        i = fin - 1;
    }
    // Adds the tail after the last name; in a template without names this is the whole text.
    salida += p.sliced(desde);
    return salida;
}

// Relleno interior de los campos: con el foco el borde crece un píxel y el relleno lo
// compensa, así el texto no se mueve.
constexpr int kRellenoCampoV = 8;
// Only single-line controls use this horizontal value; the multi-line editors take the vertical
// one on all four sides.
constexpr int kRellenoCampoH = 12;

// Base rules for plain widgets. They use mostly bare type selectors, which weigh little, so rules
// in later sections that add a property or a parent, such as the labels inside the app bar, win
// over them.
QString seccionGeneral(const TemaApp& t) {
    const auto& c = t.colores;
    // The hover and pressed layers are translucent because the tool button has no fill of its own,
    // so the surface below shows through. The scroll area rule with two nested QWidget levels
    // reaches the viewport and the content widget, letting the page colour show. The progress bar
    // is fixed at 8 px high, its radius of 4 is exactly half of that, and its text is transparent,
    // so any format set on it is not visible.
    return rellenar(QStringLiteral(R"(
QToolTip {
    background-color: $fondoTip; color: $textoTip; border: none; border-radius: 6px; padding: 4px 8px;
}
QMainWindow, QDialog { background-color: $pagina; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QLabel { background: transparent; }
QLabel:disabled { color: $deshabilitado; }
QToolButton {
    background: transparent; border: 1px solid transparent; border-radius: 14px; padding: 4px; color: $texto;
}
QToolButton:hover { background-color: $capaHover; }
QToolButton:pressed { background-color: $capaPresion; }
QToolButton:checked { background-color: $contenedorPrimario; color: $sobreContenedorPrimario; }
QToolButton:focus { background-color: $capaHover; }
QToolButton:disabled { color: $deshabilitado; }
QCalendarWidget QToolButton#qt_calendar_monthbutton { padding-right: 20px; }
QCalendarWidget QToolButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: center right; right: 4px; }
QCheckBox, QRadioButton { spacing: 8px; }
QCheckBox:disabled, QRadioButton:disabled { color: $deshabilitado; }
QProgressBar {
    background-color: $pista; border: none; border-radius: 4px; min-height: 8px; max-height: 8px;
    color: transparent; text-align: center;
}
QProgressBar::chunk { background-color: $primario; border-radius: 4px; }
QSplitter::handle { background-color: $divisor; }
QSplitter::handle:horizontal { width: 1px; }
QSplitter::handle:vertical { height: 1px; }
)"),
                    {
                        {"fondoTip", css(c.inverseSurface)},
                        {"textoTip", css(c.onInverseSurface)},
                        {"pagina", css(t.fondoPagina)},
                        {"texto", css(c.onSurface)},
                        {"deshabilitado", css(conOpacidadRelativa(c.onSurface, 0.38))},
                        {"capaHover", css(conOpacidadRelativa(c.onSurface, 0.08))},
                        {"capaPresion", css(conOpacidadRelativa(c.onSurface, 0.12))},
                        {"contenedorPrimario", css(c.primaryContainer)},
                        {"sobreContenedorPrimario", css(c.onPrimaryContainer)},
                        {"primario", css(c.primary)},
                        {"pista", css(c.surfaceContainerHigh)},
                        {"divisor", css(t.divisor.color)},
                    });
}

// Un radio mayor que la mitad del alto hace que Qt dibuje esquinas rectas: se topa en la
// mitad, que da la forma de píldora que pide el radio grande.
int radioPosible(int radio, int alto) {
    // A radius of 100 on a chip 30 high becomes 15, while a radius of 8 is left alone. An odd
    // height rounds down: 31 also gives 15.
    return qMin(radio, alto / 2);
}

// Alto mínimo de un control con el ajuste de densidad (4 px por unidad).
int altoDenso(const TemaApp& t, int alto) {
    // A vertical density of -0.5 takes 2 px off, so 40 becomes 38 and 32 becomes 30. A very
    // negative density could go below zero, which is why the content heights derived from this are
    // clamped with qMax.
    return alto + qRound(t.densidad.vertical * 4);
}
// Horizontal density is independent of the vertical one and here only affects the minimum width of
// the buttons.
int anchoDenso(const TemaApp& t, int ancho) {
    return ancho + qRound(t.densidad.horizontal * 4);
}

// min-height y min-width de la hoja cuentan solo el contenido: se descuentan borde y
// relleno para que el control completo mida lo que dice el tema.
QString minimos(const TemaApp& t, const EstiloBoton& b, int rellenoH) {
    // A style without a border counts as 1 px, because the filled and text templates draw a 1 px
    // border in any case.
    const int ancho = anchoEntero(b.borde.ancho) > 0 ? anchoEntero(b.borde.ancho) : 1;
    // The padding passed in must equal the horizontal padding written in the template of that
    // button: 16 for outlined and filled, 12 for text. With a minimum of 64 x 40, a 1 px border,
    // padding 16 and densities of 0 horizontal and -0.5 vertical, the content gets 64 - 2 - 32 =
    // 30 wide and 38 - 2 = 36 high.
    return QStringLiteral("min-height: %1px; min-width: %2px;")
        .arg(qMax(0, altoDenso(t, b.tamanoMinimo.height()) - 2 * ancho))
        .arg(qMax(0, anchoDenso(t, b.tamanoMinimo.width()) - 2 * ancho - 2 * rellenoH));
}

// A QPushButton without a property gets the outlined look, and the dynamic property "tipo" selects
// the others. Qt evaluates property selectors when it polishes the widget, so changing "tipo" on a
// visible button needs a new polish before it shows.
QString seccionBotones(const TemaApp& t) {
    const auto& c = t.colores;
    // A hover colour in a style sheet replaces the background instead of lying over it. A
    // translucent layer would therefore erase the fill, so this type uses colours already mixed
    // with mezcla, and its border follows the same colour to avoid a visible rim.
    const auto& lleno = t.botonLleno;
    // Here the hover and pressed colours are the text colour at 8 and 12 % opacity, so the surface
    // behind the button shows through. The pressed rule comes after the hover rule because both
    // weigh the same and a pressed button is usually hovered too: the later one wins.
    const auto& contorno = t.botonContorno;
    // The checked segment rule carries a property as well as a state, so it outweighs the plain
    // hover rule and a chosen segment keeps its fill under the pointer.
    const auto& texto = t.botonTexto;
    // Los botones sin borde llevan uno transparente del mismo ancho: así los tres tipos
    // miden lo mismo y el foco no cambia el tamaño. Un segmento (botón de contorno que se
    // marca, uno de un grupo de opciones) se ve lleno cuando está elegido.
    return rellenar(QStringLiteral(R"(
QPushButton {
    background-color: $contornoFondo; color: $contornoTexto; border: $contornoBorde;
    border-radius: $contornoRadio; padding: 0px 16px; $contornoMinimos $contornoFuente
}
QPushButton:hover { background-color: $contornoHover; }
QPushButton:pressed { background-color: $contornoPresion; }
QPushButton:focus { border-color: $contornoTexto; }
QPushButton:disabled { color: $textoDeshabilitado; border-color: $bordeDeshabilitado; background-color: transparent; }
QPushButton[tipo="lleno"] {
    background-color: $llenoFondo; color: $llenoTexto; border: 1px solid $llenoFondo;
    border-radius: $llenoRadio; padding: 0px 16px; $llenoMinimos $llenoFuente
}
QPushButton[tipo="lleno"]:hover { background-color: $llenoHover; border-color: $llenoHover; }
QPushButton[tipo="lleno"]:pressed { background-color: $llenoPresion; border-color: $llenoPresion; }
QPushButton[tipo="lleno"]:focus { border-color: $llenoFoco; }
QPushButton[tipo="lleno"]:disabled {
    background-color: $fondoDeshabilitado; border-color: transparent; color: $textoDeshabilitado;
}
QPushButton[tipo="texto"] {
    background-color: transparent; color: $textoTexto; border: 1px solid transparent;
    border-radius: $textoRadio; padding: 0px 12px; $textoMinimos $textoFuente
}
QPushButton[tipo="texto"]:hover { background-color: $textoHover; }
QPushButton[tipo="texto"]:pressed { background-color: $textoPresion; }
QPushButton[tipo="texto"]:focus { border-color: $textoHover; }
QPushButton[tipo="texto"]:disabled { color: $textoDeshabilitado; background-color: transparent; }
QPushButton[tipo="segmento"]:checked {
    background-color: $segmentoFondo; color: $segmentoTexto; border-color: $segmentoTexto;
}
QPushButton::menu-indicator { subcontrol-origin: padding; subcontrol-position: center right; right: 8px; }
)"),
                    {
                        {"contornoFondo", css(contorno.fondo)},
                        {"contornoTexto", css(contorno.texto)},
                        {"contornoBorde", borde(contorno.borde)},
                        {"contornoRadio", px(contorno.radio)},
                        {"contornoMinimos", minimos(t, contorno, 16)},
                        {"contornoFuente", fuente(contorno.etiqueta)},
                        {"contornoHover", css(conOpacidadRelativa(contorno.texto, 0.08))},
                        {"contornoPresion", css(conOpacidadRelativa(contorno.texto, 0.12))},
                        {"llenoFondo", css(lleno.fondo)},
                        {"llenoTexto", css(lleno.texto)},
                        {"llenoRadio", px(lleno.radio)},
                        {"llenoMinimos", minimos(t, lleno, 16)},
                        {"llenoFuente", fuente(lleno.etiqueta)},
                        {"llenoHover", css(mezcla(lleno.fondo, lleno.texto, 0.08))},
                        {"llenoPresion", css(mezcla(lleno.fondo, lleno.texto, 0.12))},
                        {"llenoFoco", css(c.onPrimaryContainer)},
                        {"textoTexto", css(texto.texto)},
                        {"textoRadio", px(texto.radio)},
                        {"textoMinimos", minimos(t, texto, 12)},
                        {"textoFuente", fuente(texto.etiqueta)},
                        {"textoHover", css(conOpacidadRelativa(texto.texto, 0.08))},
                        {"textoPresion", css(conOpacidadRelativa(texto.texto, 0.12))},
                        {"textoDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.38))},
                        {"bordeDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.12))},
                        {"segmentoFondo", css(c.primaryContainer)},
                        {"segmentoTexto", css(c.onPrimaryContainer)},
                        {"fondoDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.12))},
                    });
}

// Builds the rules of text fields, combo boxes and spin boxes. Each state has its own border
// width, and the paddings are derived from the difference with the normal width, so a change of
// state leaves both the text and the outer size where they were.
QString seccionCampos(const TemaApp& t) {
    // The four arrows come from imagenFlecha, so building this section can write image files to
    // disk the first time a colour is used. The dimmed pair serves disabled controls and also a
    // spin box arrow that is off, as happens at the end of its range.
    const auto& c = t.colores;
    const auto& f = t.campos;
    // Reference width for all the paddings below; the other three widths only matter by how much
    // they differ from it.
    const int anchoNormal = anchoEntero(f.habilitado.ancho);
    const int anchoFoco = anchoEntero(f.enfocado.ancho);
    const int anchoError = anchoEntero(f.error.ancho);
    const int anchoErrorFoco = anchoEntero(f.errorEnfocado.ancho);
    // Con el borde más grueso, menos relleno: el texto queda quieto.
    auto relleno = [&](int ancho) {
        // With a normal border of 1 and a focused one of 2, d is 1 and the padding becomes 7px
        // 11px: 2 + 7 equals 1 + 8, and 2 + 11 equals 1 + 12. If a state had a thinner border, d
        // would be negative and the padding would grow instead.
        const int d = ancho - anchoNormal;
        return QStringLiteral("%1px %2px").arg(kRellenoCampoV - d).arg(kRellenoCampoH - d);
    };
    // Same compensation with a single value, which the sheet applies to all four sides of the
    // multi-line editors.
    auto rellenoFijo = [&](int ancho) {
        const int d = ancho - anchoNormal;
        return QStringLiteral("%1px").arg(kRellenoCampoV - d);
    };
    // Alto total de un campo denso: 40 menos el ajuste de densidad (38), contando borde y
    // relleno; el contenido se queda con el resto.
    const int altoContenido = qMax(0, altoDenso(t, 40) - 2 * anchoNormal - 2 * kRellenoCampoV);
    // For a height of 38 with a 1 px border the content keeps 38 - 2 - 16 = 20, and with a focused
    // border of 2 the sum is still 20 + 4 + 14 = 38. The rules go from normal to focus, error and
    // error with focus, the last one weighing more because it has both a property and a state. A
    // disabled field marked with an error shows the disabled border: both rules weigh the same and
    // the disabled one is written later.
    return rellenar(
        QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QAbstractSpinBox {
    background-color: $relleno; color: $texto; border: $bordeNormal; border-radius: $radio;
    selection-background-color: $primario; selection-color: $sobrePrimario;
}
QLineEdit, QComboBox, QAbstractSpinBox { padding: $rellenoNormal; min-height: $altoContenido; }
QPlainTextEdit, QTextEdit { padding: $rellenoMultiNormal; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QAbstractSpinBox:focus {
    border: $bordeFoco;
}
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { padding: $rellenoFoco; }
QPlainTextEdit:focus, QTextEdit:focus { padding: $rellenoMultiFoco; }
QLineEdit[error="true"], QPlainTextEdit[error="true"], QTextEdit[error="true"], QComboBox[error="true"],
QAbstractSpinBox[error="true"] {
    border: $bordeError;
}
QLineEdit[error="true"], QComboBox[error="true"], QAbstractSpinBox[error="true"] { padding: $rellenoError; }
QPlainTextEdit[error="true"], QTextEdit[error="true"] { padding: $rellenoMultiError; }
QLineEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus, QTextEdit[error="true"]:focus,
QComboBox[error="true"]:focus, QAbstractSpinBox[error="true"]:focus {
    border: $bordeErrorFoco;
}
QLineEdit[error="true"]:focus, QComboBox[error="true"]:focus, QAbstractSpinBox[error="true"]:focus {
    padding: $rellenoErrorFoco;
}
QPlainTextEdit[error="true"]:focus, QTextEdit[error="true"]:focus { padding: $rellenoMultiErrorFoco; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled {
    border: $bordeDeshabilitado; color: $textoDeshabilitado;
}
QLineEdit[readOnly="true"] { background-color: $rellenoSoloLectura; }
QComboBox::drop-down {
    subcontrol-origin: border; subcontrol-position: top right; width: 32px; border: none; background: transparent;
}
QComboBox::down-arrow { image: url("$flechaAbajo"); width: 12px; height: 12px; }
QComboBox::down-arrow:on { image: url("$flechaArriba"); }
QComboBox::down-arrow:disabled { image: url("$flechaAbajoApagada"); }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    subcontrol-origin: border; width: 28px; border: none; background: transparent;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; margin-top: 4px; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin-bottom: 4px; }
QAbstractSpinBox::up-arrow { image: url("$flechaArriba"); width: 12px; height: 12px; }
QAbstractSpinBox::down-arrow { image: url("$flechaAbajo"); width: 12px; height: 12px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url("$flechaArribaApagada"); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: url("$flechaAbajoApagada"); }
QComboBox QAbstractItemView {
    background-color: $menu; color: $texto; border: 1px solid $bordeMenu; border-radius: 0px; padding: 4px;
    selection-background-color: $contenedorPrimario; selection-color: $sobreContenedorPrimario; outline: none;
}
)"),
        {
            {"flechaAbajo", imagenFlecha(Qt::DownArrow, c.onSurfaceVariant)},
            {"flechaArriba", imagenFlecha(Qt::UpArrow, c.onSurfaceVariant)},
            {"flechaAbajoApagada", imagenFlecha(Qt::DownArrow, conOpacidadRelativa(c.onSurface, 0.38))},
            {"flechaArribaApagada", imagenFlecha(Qt::UpArrow, conOpacidadRelativa(c.onSurface, 0.38))},
            {"relleno", css(f.colorRelleno)},
            {"rellenoSoloLectura", css(mezcla(f.colorRelleno, c.surface, 0.4))},
            {"texto", css(c.onSurface)},
            {"radio", px(f.radio)},
            {"primario", css(c.primary)},
            {"sobrePrimario", css(c.onPrimary)},
            {"bordeNormal", borde(f.habilitado)},
            {"bordeFoco", borde(f.enfocado)},
            {"bordeError", borde(f.error)},
            {"bordeErrorFoco", borde(f.errorEnfocado)},
            {"bordeDeshabilitado", borde(f.deshabilitado)},
            {"rellenoNormal", relleno(anchoNormal)},
            {"rellenoFoco", relleno(anchoFoco)},
            {"rellenoError", relleno(anchoError)},
            {"rellenoErrorFoco", relleno(anchoErrorFoco)},
            {"rellenoMultiNormal", rellenoFijo(anchoNormal)},
            {"rellenoMultiFoco", rellenoFijo(anchoFoco)},
            {"rellenoMultiError", rellenoFijo(anchoError)},
            {"rellenoMultiErrorFoco", rellenoFijo(anchoErrorFoco)},
            {"altoContenido", px(altoContenido)},
            {"textoDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.38))},
            {"menu", css(c.surfaceContainerHighest)},
            {"bordeMenu", css(c.outlineVariant)},
            {"contenedorPrimario", css(c.primaryContainer)},
            {"sobreContenedorPrimario", css(c.onPrimaryContainer)},
        });
}

// A chip is a QPushButton with its own "tipo", so it also matches the plain button rules. Its base
// rule weighs the same as QPushButton:pressed or QPushButton:focus, and it wins only because this
// section goes after the buttons in hojaEstilo.
QString seccionChips(const TemaApp& t) {
    const auto& c = t.colores;
    const auto& ch = t.chips;
    // Chip de 32 de alto con la densidad compacta (30).
    const int altoChip = altoDenso(t, 32);
    // A chip of 30 with a 1 px border gets a content height of 28, since its vertical padding is
    // zero, and a radius of at most 15. The minimum width of 0 cancels the one inherited from the
    // plain button. The rule for checked and hovered together is needed because the checked rule,
    // written after the hover one, would otherwise hide the effect of the pointer on a selected
    // chip.
    return rellenar(QStringLiteral(R"(
QPushButton[tipo="chip"] {
    background-color: $fondo; color: $texto; border: $borde; border-radius: $radio;
    padding: 0px 12px; min-height: $alto; min-width: 0px; $fuente
}
QPushButton[tipo="chip"]:hover { background-color: $hover; }
QPushButton[tipo="chip"]:checked { background-color: $seleccionado; color: $textoSeleccionado; }
QPushButton[tipo="chip"]:checked:hover { background-color: $seleccionadoHover; }
QPushButton[tipo="chip"]:focus { border-color: $primario; }
QPushButton[tipo="chip"]:disabled { background-color: $deshabilitado; color: $textoDeshabilitado; }
)"),
                    {
                        {"fondo", css(ch.fondo)},
                        {"texto", css(ch.etiqueta.color)},
                        {"borde", borde(ch.borde)},
                        {"radio", px(radioPosible(ch.radio, altoChip))},
                        {"alto", px(qMax(0, altoChip - 2 * anchoEntero(ch.borde.ancho)))},
                        {"fuente", fuente(ch.etiqueta)},
                        {"hover", css(mezcla(ch.fondo, c.onSurface, 0.08))},
                        {"seleccionado", css(ch.seleccionado)},
                        {"textoSeleccionado", css(c.onPrimaryContainer)},
                        {"seleccionadoHover", css(mezcla(ch.seleccionado, c.onPrimaryContainer, 0.08))},
                        {"primario", css(c.primary)},
                        {"deshabilitado", css(ch.deshabilitado)},
                        {"textoDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.38))},
                    });
}

// Styles plain frames that declare their role through a dynamic property. The QDialog rule repeats
// a selector from the general section with the same weight, so it replaces the page colour only
// because this section is joined later.
QString seccionTarjetaDialogoSnack(const TemaApp& t) {
    const auto& c = t.colores;
    // The buttons inside a snack are matched through their parent, which outweighs the rules by
    // "tipo", so any kind of button there takes the snack's action colour and loses its minimum
    // width. The divider has no border: its background is the line itself, and equal minimum and
    // maximum sizes fix its thickness. That thickness is rounded by px, so a value under 0.5 would
    // leave nothing to see.
    return rellenar(QStringLiteral(R"(
QFrame[tarjeta="true"] {
    background-color: $tarjetaFondo; border: $tarjetaBorde; border-radius: $tarjetaRadio; margin: $tarjetaMargen;
}
QDialog { background-color: $dialogoFondo; }
QFrame[dialogo="true"] { background-color: $dialogoFondo; border: $dialogoBorde; border-radius: $dialogoRadio; }
QFrame[snack="true"] { background-color: $snackFondo; border: $snackBorde; border-radius: $snackRadio; }
QFrame[snack="true"] QLabel { color: $snackTexto; background: transparent; }
QFrame[snack="true"] QPushButton, QFrame[snack="true"] QToolButton {
    background: transparent; color: $snackAccion; border: 1px solid transparent; min-width: 0px;
}
QFrame[snack="true"] QPushButton:hover, QFrame[snack="true"] QToolButton:hover { background-color: $snackHover; }
QFrame[divisor="true"] {
    background-color: $divisor; border: none; min-height: $divisorEspacio; max-height: $divisorEspacio;
}
QFrame[divisor="vertical"] {
    background-color: $divisor; border: none; min-width: $divisorEspacio; max-width: $divisorEspacio;
}
)"),
                    {
                        {"tarjetaFondo", css(t.tarjeta.fondo)},
                        {"tarjetaBorde", borde(t.tarjeta.borde)},
                        {"tarjetaRadio", px(t.tarjeta.radio)},
                        {"tarjetaMargen", px(t.tarjeta.margen)},
                        {"dialogoFondo", css(t.dialogo.fondo)},
                        {"dialogoBorde", borde(t.dialogo.borde)},
                        {"dialogoRadio", px(t.dialogo.radio)},
                        {"snackFondo", css(t.snack.fondo)},
                        {"snackBorde", borde(t.snack.borde)},
                        {"snackRadio", px(t.snack.radio)},
                        {"snackTexto", css(t.snack.texto)},
                        {"snackAccion", css(c.inversePrimary)},
                        {"snackHover", css(conOpacidadRelativa(t.snack.texto, 0.08))},
                        {"divisor", css(t.divisor.color)},
                        {"divisorEspacio", px(t.divisor.espacio)},
                    });
}

// Styles the top bar and the navigation bar, both recognised by properties on a QFrame. The height
// of each is fixed by giving the same minimum and maximum.
QString seccionBarras(const TemaApp& t) {
    const auto& b = t.barraApp;
    const auto& n = t.nav;
    // La elevación de la barra al desplazarse es una línea de sombra bajo ella; sin
    // elevación (oscuro) la línea no se ve.
    const QColor lineaDesplazado = b.elevacionDesplazado > 0 ? b.sombra : QColor(Qt::transparent);
    // The bottom border of the top bar exists from the start in transparent, so setting
    // "desplazado" changes only its colour and the content does not jump; the frame needs a new
    // polish to notice the property. With a height of 44 the sheet gets 43 plus that 1 px line.
    // The icon size appears twice because it is a width and a height, and Qt applies qproperty
    // values only when the widget is polished. A checked navigation item keeps its indicator under
    // the pointer because its rule comes after the hover one.
    return rellenar(QStringLiteral(R"(
QFrame[barraApp="true"] {
    background-color: $barraFondo; border: none; border-bottom: 1px solid transparent;
    min-height: $barraAlto; max-height: $barraAlto;
}
QFrame[barraApp="true"][desplazado="true"] { border-bottom: 1px solid $barraLinea; }
QFrame[barraApp="true"] QLabel { color: $barraFrente; }
QFrame[barraApp="true"] QLabel[tituloBarra="true"] { color: $barraFrente; $barraTitulo }
QFrame[barraApp="true"] QToolButton { color: $barraFrente; qproperty-iconSize: $barraIcono $barraIcono; }
QFrame[barraNav="true"] {
    background-color: $navFondo; border: none; min-height: $navAlto; max-height: $navAlto;
}
QFrame[barraNav="true"] QToolButton[itemNav="true"] {
    background: transparent; border: 1px solid transparent; border-radius: $navRadio; padding: 4px 12px;
    color: $navTexto; $navFuente qproperty-iconSize: $navIcono $navIcono;
}
QFrame[barraNav="true"] QToolButton[itemNav="true"]:hover { background-color: $navHover; }
QFrame[barraNav="true"] QToolButton[itemNav="true"]:checked {
    background-color: $navIndicador; color: $navTextoSel; $navFuenteSel
}
)"),
                    {
                        {"barraFondo", css(b.fondo)},
                        // La hoja mide sin el borde: la línea inferior entra en los 44.
                        {"barraAlto", px(b.alto - 1)},
                        {"barraLinea", css(lineaDesplazado)},
                        {"barraFrente", css(b.frente)},
                        {"barraTitulo", fuente(b.titulo)},
                        {"barraIcono", px(b.tamanoIconos)},
                        {"navFondo", css(n.fondo)},
                        {"navAlto", px(n.alto)},
                        {"navRadio", px(n.radioIndicador)},
                        {"navTexto", css(n.etiqueta.color)},
                        {"navFuente", fuente(n.etiqueta)},
                        {"navIcono", px(n.tamanoIconos)},
                        {"navHover", css(conOpacidadRelativa(t.colores.onSurface, 0.06))},
                        {"navIndicador", css(n.indicador)},
                        {"navTextoSel", css(n.etiquetaSeleccionada.color)},
                        {"navFuenteSel", fuente(n.etiquetaSeleccionada)},
                    });
}

// The item view rule reaches lists, tables and trees alike. The popup of a combo box matches it
// too, but the rule in seccionCampos names the combo box as parent and so weighs more, even though
// it is written earlier: that popup keeps square corners instead of the 12 px radius.
QString seccionListasYMenus(const TemaApp& t) {
    const auto& c = t.colores;
    // The scroll bar is 10 px thick and its handle has margins of 2 on each side, which leaves 6
    // px and makes the radius of 3 a full round end. The minimum length of 32 keeps the handle
    // usable in very long lists. Unselected tabs carry a transparent 2 px line so that selecting
    // one does not change its height.
    return rellenar(QStringLiteral(R"(
QAbstractItemView {
    background-color: $superficie; color: $texto; border: 1px solid $divisor; border-radius: 12px;
    selection-background-color: $contenedorPrimario; selection-color: $sobreContenedorPrimario;
    alternate-background-color: $alterno; outline: none;
}
QAbstractItemView::item:hover { background-color: $capaHover; }
QAbstractItemView::item:selected { background-color: $contenedorPrimario; color: $sobreContenedorPrimario; }
QHeaderView { background: transparent; border: none; }
QHeaderView::section {
    background-color: $encabezado; color: $textoVariante; border: none; border-bottom: 1px solid $divisor;
    padding: 6px 8px; font-weight: 600;
}
QTableView { gridline-color: $divisor; }
QTableCornerButton::section { background-color: $encabezado; border: none; }
QMenu {
    background-color: $menu; color: $texto; border: 1px solid $bordeMenu; border-radius: 12px; padding: 4px;
}
QMenu::item { padding: 6px 16px; border-radius: 8px; background: transparent; }
QMenu::item:selected { background-color: $capaHover; }
QMenu::item:disabled { color: $textoDeshabilitado; }
QMenu::separator { height: 1px; background-color: $divisor; margin: 4px 8px; }
QTabWidget::pane { border: none; background: transparent; }
QTabBar { background: transparent; }
QTabBar::tab {
    background: transparent; color: $textoVariante; border: none; border-bottom: 2px solid transparent;
    padding: 8px 16px; font-weight: 500;
}
QTabBar::tab:hover { color: $texto; }
QTabBar::tab:selected { color: $primario; border-bottom-color: $primario; font-weight: 600; }
QTabBar::tab:disabled { color: $textoDeshabilitado; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }
QScrollBar::handle { background-color: $barra; border-radius: 3px; }
QScrollBar::handle:hover { background-color: $barraHover; }
QScrollBar::handle:vertical { min-height: 32px; margin: 2px 2px 2px 2px; }
QScrollBar::handle:horizontal { min-width: 32px; margin: 2px 2px 2px 2px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)"),
                    {
                        {"superficie", css(c.surface)},
                        {"texto", css(c.onSurface)},
                        {"textoVariante", css(c.onSurfaceVariant)},
                        {"divisor", css(t.divisor.color)},
                        {"contenedorPrimario", css(c.primaryContainer)},
                        {"sobreContenedorPrimario", css(c.onPrimaryContainer)},
                        {"alterno", css(mezcla(c.surface, c.onSurface, 0.03))},
                        {"capaHover", css(conOpacidadRelativa(c.onSurface, 0.06))},
                        {"encabezado", css(c.surfaceContainerLow)},
                        {"menu", css(c.surfaceContainerHighest)},
                        {"bordeMenu", css(c.outlineVariant)},
                        {"textoDeshabilitado", css(conOpacidadRelativa(c.onSurface, 0.38))},
                        {"primario", css(c.primary)},
                        {"barra", css(c.outline)},
                        {"barraHover", css(c.onSurfaceVariant)},
                    });
}

// Writes one label rule per text role, so a label gets its typography by setting the property
// "estiloTexto" to the name given by nombreRolTexto.
QString seccionTextos(const TemaApp& t) {
    QString s;
    // Walks the enumeration by number with both ends included, so the roles must stay consecutive
    // and between these two. A role added outside that range would get no rule and no warning.
    for (int i = int(RolTexto::exhibicionGrande); i <= int(RolTexto::etiquetaPequena); ++i) {
        const auto rol = RolTexto(i);
        const auto& e = t.textos.de(rol);
        // The three values are substituted in a single call, so a percent sign inside one of them
        // is not taken for another marker. There is no semicolon after %2 because fuente already
        // ends with one.
        s += QStringLiteral("QLabel[estiloTexto=\"%1\"] { %2 color: %3; }\n")
                 .arg(nombreRolTexto(rol), fuente(e), css(e.color));
    }
    return s;
}

} // namespace

// Gives the same colours as the style sheet to whatever is painted from the palette instead of
// from a rule. A colour changed in only one of the two places would make both kinds of painting
// differ.
QPalette TemaApp::paleta() const {
    const auto& c = colores;
    QPalette p;
    // Writes the role in all the colour groups, including the disabled one. The disabled
    // exceptions must therefore come after these calls, or they would be overwritten.
    auto poner = [&](QPalette::ColorRole rol, const QColor& color) { p.setColor(QPalette::All, rol, color); };
    poner(QPalette::Window, fondoPagina);
    poner(QPalette::WindowText, c.onSurface);
    poner(QPalette::Base, c.surface);
    // Same 3 % mix that the sheet uses for alternate rows, so striped views match whichever source
    // paints them.
    poner(QPalette::AlternateBase, mezcla(c.surface, c.onSurface, 0.03));
    poner(QPalette::ToolTipBase, c.inverseSurface);
    poner(QPalette::ToolTipText, c.onInverseSurface);
    poner(QPalette::PlaceholderText, campos.pista.color);
    poner(QPalette::Text, c.onSurface);
    poner(QPalette::Button, c.surfaceContainerLow);
    poner(QPalette::ButtonText, c.onSurface);
    poner(QPalette::BrightText, c.onError);
    poner(QPalette::Light, c.surfaceContainerHighest);
    poner(QPalette::Midlight, c.surfaceContainerHigh);
    poner(QPalette::Mid, c.outline);
    // A factor of 130 divides the brightness by 1.3, so a brightness of 130 becomes 100.
    poner(QPalette::Dark, c.outline.darker(130));
    poner(QPalette::Shadow, oscuro ? QColor(Qt::black) : c.onSurface);
    // Matches the text selection of the fields in the sheet. Item views use the primary container
    // there instead, and the sheet's rule prevails for them.
    poner(QPalette::Highlight, c.primary);
    poner(QPalette::HighlightedText, c.onPrimary);
    poner(QPalette::Link, c.primary);
    poner(QPalette::LinkVisited, c.tertiary);

    // Mixed against the page into a colour with the page's own alpha, where the sheet uses a
    // translucent one. Over the page both look alike: black at 0.38 on white gives about 158 of
    // 255. Over another background they can differ.
    const QColor textoApagado = mezcla(fondoPagina, c.onSurface, 0.38);
    // The placeholder is included so that the hint of a disabled field is dimmed like its text
    // instead of keeping the colour of the active hint.
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        p.setColor(QPalette::Disabled, rol, textoApagado);
    }
    p.setColor(QPalette::Disabled, QPalette::Button, mezcla(fondoPagina, c.onSurface, 0.12));
    // A disabled selection loses the primary colour, so its text has to change as well: onPrimary
    // is meant to be read over primary, not over this faint mix.
    p.setColor(QPalette::Disabled, QPalette::Highlight, mezcla(fondoPagina, c.onSurface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, textoApagado);
    return p;
}

// Builds the text again on each call, without keeping a copy. The call can create the arrow files
// through seccionCampos, and it throws std::logic_error if a template names a value that its list
// lacks.
QString TemaApp::hojaEstilo() const {
    // The order is part of the result, since between rules of equal weight the last one wins.
    // Chips must follow buttons, and the dialog section must follow the general one, for their
    // backgrounds to prevail.
    return seccionGeneral(*this) + seccionBotones(*this) + seccionCampos(*this) + seccionChips(*this) +
           seccionTarjetaDialogoSnack(*this) + seccionBarras(*this) + seccionListasYMenus(*this) +
           seccionTextos(*this);
}

} // namespace nuvra
