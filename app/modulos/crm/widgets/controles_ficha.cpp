/*
 * Provides the choice chips, text fields, address helpers and save button of a work sheet form. A
 * chip row holds its value as text and asks its subclass which codes are chosen and what a tap
 * means. A tap does not change the row: the functions in reglas_ficha work out the new text,
 * onChanged_ hands it to the owner, and the chips change when the owner calls ponerValor. The rows
 * differ in how they read that text: single code, upper-case list or free accessory names.
 */
#include "modulos/crm/widgets/controles_ficha.h"

#include "config/api_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>

namespace nuvra {

namespace {

constexpr int kAltoChipFicha = 32;
constexpr int kRellenoChipFicha = 12;
constexpr int kMarcaChipFicha = 16;

// The weight is a parameter because chips are measured at 700 but painted at 500 or 700.
QFont fuenteChipFicha(const QFont& base, int peso) {
    QFont f = base;
    f.setPixelSize(13);
    f.setWeight(QFont::Weight(peso));
    return f;
}

const QString kOtroFicha = QStringLiteral("OTRO");

} // namespace

// ---------------------------------------------------------------- estilo y chip

EstiloChipEleccionFicha EstiloChipEleccionFicha::de(const EsquemaColores& esquema, bool seleccionado) {
    EstiloChipEleccionFicha e;
    // Set before the branch so that both results carry a mark colour.
    e.colorMarca = QColor(0x3E, 0x27, 0x23);
    if (seleccionado) {
        e.colorFondo = esquema.oscuro ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xFF, 0xCC, 0x80);
        e.colorEtiqueta = QColor(0x3E, 0x27, 0x23);
        e.pesoEtiqueta = 700;
        e.colorBorde = esquema.oscuro ? QColor(0xFF, 0xA7, 0x26) : QColor(0xFB, 0x8C, 0x00);
        e.anchoBorde = 1.5;
        return e;
    }
    // A scheme without a valid container colour falls back to the plain surface.
    QColor fondo =
        esquema.surfaceContainerHighest.isValid() ? esquema.surfaceContainerHighest : esquema.surface;
    fondo.setAlphaF(0.45);
    e.colorFondo = fondo;
    e.colorEtiqueta = esquema.onSurface;
    e.pesoEtiqueta = 500;
    e.colorBorde = esquema.outlineVariant;
    e.anchoBorde = 1.0;
    return e;
}

// The button is not checkable: a click only emits the signal, and the selected look changes
// through ponerSeleccionado.
ChipEleccionFicha::ChipEleccionFicha(const QString& texto, bool conMarca, QWidget* parent)
    : QAbstractButton(parent)
    , conMarca_(conMarca) {
    setText(texto);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texto);
}

void ChipEleccionFicha::ponerSeleccionado(bool si) {
    if (seleccionado_ == si) return;
    seleccionado_ = si;
    setProperty("seleccionado", si);
    // A chip with a mark changes width when selected, so the layout has to ask for its size again.
    updateGeometry();
    update();
}

QSize ChipEleccionFicha::sizeHint() const {
    // Se mide con el peso del elegido para que el chip no cambie de ancho al tocarlo.
    const QFontMetrics m(fuenteChipFicha(font(), 700));
    int ancho = kRellenoChipFicha * 2 + m.horizontalAdvance(text());
    // Only the mark changes the width: a 40 px text needs 12 * 2 + 40 = 64 px, or 84 with the 16
    // px mark and its 4 px gap.
    if (conMarca_ && seleccionado_) ancho += kMarcaChipFicha + 4;
    return {ancho, kAltoChipFicha};
}

void ChipEleccionFicha::paintEvent(QPaintEvent*) {
    const auto e = EstiloChipEleccionFicha::de(AppTheme::actual().colores, seleccionado_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the box moves in by half its width (0.75 for a 1.5
    // border) to avoid clipping.
    const qreal medio = e.anchoBorde / 2;
    const QRectF caja = QRectF(rect()).adjusted(medio, medio, -medio, -medio);
    QPainterPath forma;
    forma.addRoundedRect(caja, 8, 8);
    QColor fondo = e.colorFondo;
    // Multiplies the existing transparency: an unselected 0.45 background becomes 0.27 when
    // disabled.
    if (!isEnabled()) fondo.setAlphaF(fondo.alphaF() * 0.6);
    p.fillPath(forma, fondo);
    // Keyboard focus replaces the border colour but keeps its width.
    QColor borde = hasFocus() ? AppTheme::actual().colores.primary : e.colorBorde;
    p.setPen(QPen(borde, e.anchoBorde));
    p.drawPath(forma);
    int x = kRellenoChipFicha;
    if (conMarca_ && seleccionado_) {
        const QRect marca(x, (height() - kMarcaChipFicha) / 2, kMarcaChipFicha, kMarcaChipFicha);
        iconoMaterial(QStringLiteral("check"), e.colorMarca, kMarcaChipFicha).paint(&p, marca);
        x += kMarcaChipFicha + 4;
    }
    QColor texto = e.colorEtiqueta;
    if (!isEnabled()) texto.setAlphaF(0.6);
    p.setPen(texto);
    p.setFont(fuenteChipFicha(font(), e.pesoEtiqueta));
    // The text box is 2 px wider than the measured text: in a 64 px chip it gets 64 - 12 - 12 + 2
    // = 42 px for 40.
    p.drawText(QRect(x, 0, width() - x - kRellenoChipFicha + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

// ---------------------------------------------------------------- reglas

namespace reglas_ficha {

// Changes only the label, so "DISCO_DURO" reads "DISCO DURO" while the code keeps its underscore.
// A blank code comes back unchanged.
QString etiquetaCodigo(const QString& codigo) {
    if (codigo.trimmed().isEmpty()) return codigo;
    QString r = codigo;
    return r.replace(u'_', u' ');
}

// Tapping the chosen code again clears the value. Only `valor` is raised to upper case, so a code
// must already be in upper case to match.
QString tocarUnico(const QString& valor, const QString& codigo) {
    return valor.toUpper() == codigo ? QString() : codigo;
}

// Reads a list separated by commas, bars or semicolons in upper case: "disco|otro; ram" gives
// DISCO and RAM. Empty pieces and OTRO are dropped, and repeats are kept.
QStringList seleccionMulti(const QString& valor) {
    static const QRegularExpression separadores(QStringLiteral("[,|;]+"));
    QStringList r;
    for (const QString& parte : valor.toUpper().split(separadores)) {
        const QString p = parte.trimmed();
        if (p.isEmpty() || p == kOtroFicha) continue;
        r << p;
    }
    return r;
}

// Toggles one code and rebuilds the list in the order of the options, not of the taps. With
// options A, B, C and the value "b,x", tapping A gives "A,B,X".
QString tocarMulti(const QString& valor, const QStringList& opciones, const QString& valorOtro,
                   const QString& codigo) {
    QStringList sel = seleccionMulti(valor);
    if (sel.contains(codigo)) {
        sel.removeAll(codigo);
    } else {
        sel << codigo;
    }
    QStringList salida;
    for (const QString& o : opciones) {
        if (!valorOtro.isEmpty() && o == valorOtro) continue;
        if (sel.contains(o) && !salida.contains(o)) salida << o;
    }
    // Codes outside the options are kept after the known ones, so a tap does not erase stored
    // values that have no chip. `valorOtro` is left out of both passes.
    for (const QString& s : sel) {
        if (opciones.contains(s) || (!valorOtro.isEmpty() && s == valorOtro) || salida.contains(s)) continue;
        salida << s;
    }
    return salida.join(u',');
}

// These names serve as both chip labels and stored values, so rewording one stops it from matching
// texts already stored.
const QStringList& accesoriosFicha() {
    static const QStringList l{
        QStringLiteral("Cargador"),        QStringLiteral("Cable poder"), QStringLiteral("Mouse"),
        QStringLiteral("Teclado"),         QStringLiteral("USB"),         QStringLiteral("Cable datos"),
        QStringLiteral("Toner/cartuchos"), QStringLiteral("Bandeja")};
    return l;
}

// Splits on commas only and keeps the case, unlike seleccionMulti, so "Toner/cartuchos" remains
// one name.
QStringList seleccionAccesorios(const QString& valor) {
    QStringList r;
    for (const QString& parte : valor.split(u',')) {
        const QString p = parte.trimmed();
        if (!p.isEmpty()) r << p;
    }
    return r;
}

// Names stay in their existing order and new ones go last, including names that have no chip:
// tapping USB on "Mouse, Funda" gives "Mouse, Funda, USB".
QString tocarAccesorio(const QString& valor, const QString& nombre) {
    QStringList sel = seleccionAccesorios(valor);
    if (sel.contains(nombre)) {
        sel.removeAll(nombre);
    } else {
        sel << nombre;
    }
    return sel.join(QStringLiteral(", "));
}

} // namespace reglas_ficha

// ---------------------------------------------------------------- renglones

FilaChipsFicha::FilaChipsFicha(const QString& etiqueta, const QString& valor, const QString& nombre,
                               QWidget* parent)
    : QWidget(parent)
    , valor_(valor) {
    // No chips are made here. Building them ends in a call to elegido, which must reach the
    // subclass, and that cannot happen while the base is being constructed; each subclass calls
    // armarChips itself.
    setObjectName(nombre);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    auto* titulo = new QLabel(etiqueta, this);
    titulo->setObjectName(nombre + QStringLiteral("Etiqueta"));
    titulo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    titulo->setWordWrap(true);
    columna->addWidget(titulo);
    auto* caja = new QWidget(this);
    fila_ = new FilaAjustable(caja, 8, Qt::AlignLeft);
    fila_->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(caja);
}

void FilaChipsFicha::armarChips(const QStringList& codigos, const QStringList& etiquetas, bool conMarca) {
    // The row may be rebuilt from the callback of a chip's own click, so the old chips leave the
    // layout now but are deleted later, once that signal has finished.
    for (auto* c : chips_) {
        fila_->removeWidget(c);
        c->deleteLater();
    }
    chips_.clear();
    codigos_ = codigos;
    for (int i = 0; i < codigos.size(); ++i) {
        // value(i) gives an empty label if there are fewer labels than codes.
        auto* chip = new ChipEleccionFicha(etiquetas.value(i), conMarca, fila_->parentWidget());
        chip->setObjectName(objectName() + QStringLiteral("Chip") + QString::number(i));
        chip->setProperty("codigo", codigos.at(i));
        const QString codigo = codigos.at(i);
        // The code is captured by value, because the lists passed in may be gone by the time of
        // the click.
        connect(chip, &QAbstractButton::clicked, this, [this, codigo] { tocado(codigo); });
        fila_->addWidget(chip);
        chips_ << chip;
    }
    repintar_();
}

// Does not call onChanged_, so the owner can return the accepted value from that callback without
// looping.
void FilaChipsFicha::ponerValor(const QString& valor) {
    valor_ = valor;
    repintar_();
}

ChipEleccionFicha* FilaChipsFicha::chip(const QString& codigo) const {
    // codigos_ and chips_ run in parallel, so the position of the code finds its chip; an unknown
    // code gives null.
    const int i = codigos_.indexOf(codigo);
    return i < 0 ? nullptr : chips_.value(i);
}

void FilaChipsFicha::repintar_() {
    for (int i = 0; i < chips_.size(); ++i)
        chips_.at(i)->ponerSeleccionado(elegido(codigos_.at(i)));
    // Selecting may change chip widths, so the row has to work out its line breaks again.
    fila_->invalidate();
}

ChipTriEstado::ChipTriEstado(const QString& etiqueta, const QString& valor,
                             std::function<void(const QString&)> onChanged, const QString& nombre,
                             QWidget* parent)
    : FilaChipsFicha(etiqueta, valor, nombre, parent) {
    onChanged_ = std::move(onChanged);
    // The third option is stored as "NP" but shown as "N/A".
    armarChips({QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("NP")},
               {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N/A")}, false);
}

bool ChipTriEstado::elegido(const QString& codigo) const {
    return valor_.toUpper() == codigo;
}

// valor_ stays as it was until the owner answers with ponerValor; without that the chips do not
// move.
void ChipTriEstado::tocado(const QString& codigo) {
    if (onChanged_) onChanged_(reglas_ficha::tocarUnico(valor_, codigo));
}

ChipOpcionesFicha::ChipOpcionesFicha(const QString& etiqueta, const QStringList& opciones,
                                     const QString& valor, std::function<void(const QString&)> onChanged,
                                     const QString& nombre, QWidget* parent)
    : FilaChipsFicha(etiqueta, valor, nombre, parent) {
    onChanged_ = std::move(onChanged);
    QStringList etiquetas;
    for (const auto& o : opciones)
        etiquetas << reglas_ficha::etiquetaCodigo(o);
    armarChips(opciones, etiquetas, false);
}

bool ChipOpcionesFicha::elegido(const QString& codigo) const {
    // Options are compared as given against the value in upper case, so a lower-case option would
    // not show as chosen.
    return valor_.toUpper() == codigo;
}

void ChipOpcionesFicha::tocado(const QString& codigo) {
    if (onChanged_) onChanged_(reglas_ficha::tocarUnico(valor_, codigo));
}

ChipMultiOpcionesFicha::ChipMultiOpcionesFicha(const QString& etiqueta, const QStringList& opciones,
                                               const QString& valor,
                                               std::function<void(const QString&)> onChanged,
                                               const QString& valorOtro, std::function<void()> onOtro,
                                               const QString& nombre, QWidget* parent)
    : FilaChipsFicha(etiqueta, valor, nombre, parent)
    , valorOtro_(valorOtro)
    , onOtro_(std::move(onOtro)) {
    // valorOtro_ is already set in the initializer list, which matters because building the chips
    // asks elegido about it.
    onChanged_ = std::move(onChanged);
    ponerOpciones(opciones, valor);
}

void ChipMultiOpcionesFicha::ponerOpciones(const QStringList& opciones, const QString& valor) {
    opciones_ = opciones;
    // Stored before the chips are rebuilt, since armarChips ends by reading it to mark them.
    valor_ = valor;
    QStringList etiquetas;
    for (const auto& o : opciones)
        etiquetas << reglas_ficha::etiquetaCodigo(o);
    armarChips(opciones, etiquetas, true);
}

bool ChipMultiOpcionesFicha::elegido(const QString& codigo) const {
    // The "other" chip does not show as selected, even if the value contains its code.
    if (!valorOtro_.isEmpty() && codigo == valorOtro_) return false;
    return reglas_ficha::seleccionMulti(valor_).contains(codigo);
}

void ChipMultiOpcionesFicha::tocado(const QString& codigo) {
    // Tapping "other" leaves the value alone and only calls onOtro_, which decides what happens
    // next.
    if (!valorOtro_.isEmpty() && codigo == valorOtro_) {
        if (onOtro_) onOtro_();
        return;
    }
    if (onChanged_) onChanged_(reglas_ficha::tocarMulti(valor_, opciones_, valorOtro_, codigo));
}

ChipMultiAccesorios::ChipMultiAccesorios(const QString& valor, std::function<void(const QString&)> onChanged,
                                         const QString& nombre, QWidget* parent)
    : FilaChipsFicha(QStringLiteral("Accesorios entregados"), valor, nombre, parent) {
    onChanged_ = std::move(onChanged);
    armarChips(reglas_ficha::accesoriosFicha(), reglas_ficha::accesoriosFicha(), true);
}

bool ChipMultiAccesorios::elegido(const QString& codigo) const {
    // The comparison is case-sensitive, so "mouse" does not mark the "Mouse" chip but is kept in
    // the text.
    return reglas_ficha::seleccionAccesorios(valor_).contains(codigo);
}

void ChipMultiAccesorios::tocado(const QString& codigo) {
    if (onChanged_) onChanged_(reglas_ficha::tocarAccesorio(valor_, codigo));
}

// ---------------------------------------------------------------- dirección y campos

QString direccionSugeridaDesdeSucursal(const QString& direccionSucursal, const QString& nombreSucursal) {
    const QString dir = direccionSucursal.trimmed();
    QString nombre = nombreSucursal.trimmed();
    // This placeholder name counts as having no branch name.
    if (nombre.compare(QStringLiteral("sin sucursal"), Qt::CaseInsensitive) == 0) nombre.clear();
    if (dir.isEmpty()) return nombre;
    if (nombre.isEmpty()) return dir;
    // Avoids repeating the name: "Centro" with "Av. 5, centro" gives just the address, while
    // "Norte" with "Calle 8" gives "Norte · Calle 8".
    if (dir.toLower().contains(nombre.toLower())) return dir;
    return nombre + QStringLiteral(u" · ") + dir;
}

// A stored address wins over the suggestion unless it is blank; both come back trimmed.
QString textoInicialDireccionSitio(const QString& guardada, const QString& sugerida) {
    const QString g = guardada.trimmed();
    return g.isEmpty() ? sugerida.trimmed() : g;
}

QString calleEjemploDireccionFicha() {
    // The first configured value that is not blank wins; the fixed street below is used when there
    // is none.
    for (const QString& v :
         ApiConfig::valoresInstalacion("NUVRA_CRM_CALLE_EJEMPLO", QStringLiteral("crm/calle_ejemplo"))) {
        if (!v.trimmed().isEmpty()) return v.trimmed();
    }
    return QStringLiteral(u"Av. Juárez 120, Centro");
}

QString pistaDireccionVisita(const QString& sugerida) {
    if (!sugerida.trimmed().isEmpty())
        return QStringLiteral(u"Se toma de la sucursal si está vacío. También puedes escribir la calle.");
    return QStringLiteral("Escribe la calle (ej. ") + calleEjemploDireccionFicha() + u')';
}

AppTextfieldRedondeado* campoFicha(const QString& etiqueta, const QString& texto, const QString& nombre,
                                   QWidget* parent) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.compacto = true;
    auto* campo = new AppTextfieldRedondeado(op, parent);
    campo->setTexto(texto);
    return campo;
}

AppTextfieldRedondeado* campoLargoFicha(const QString& etiqueta, const QString& texto, const QString& nombre,
                                        int minLineas, QWidget* parent) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.expandible = true;
    op.lineasMinimas = minLineas;
    // Cleared on purpose, so only a minimum number of lines is given.
    op.lineasMaximas = std::nullopt;
    auto* campo = new AppTextfieldRedondeado(op, parent);
    campo->setTexto(texto);
    return campo;
}

CampoDireccionVisita campoDireccionVisita(const QString& etiqueta, const QString& texto,
                                          const QString& sugerida, const QString& nombre, QWidget* parent) {
    CampoDireccionVisita r;
    r.fila = new QWidget(parent);
    auto* h = new QHBoxLayout(r.fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.lineasMinimas = 1;
    op.lineasMaximas = 3;
    op.ayuda = pistaDireccionVisita(sugerida);
    r.campo = new AppTextfieldRedondeado(op, r.fila);
    r.campo->setTexto(texto);
    h->addWidget(r.campo, 1);
    // The button exists only when there is something to copy, which is the same condition that
    // picks the help text.
    if (!sugerida.trimmed().isEmpty()) {
        auto* boton =
            new BotonIcono(QStringLiteral("storefront"), QStringLiteral(u"Usar dirección de la sucursal"),
                           nombre + QStringLiteral("UsarSucursal"), r.fila, 20);
        h->addWidget(boton, 0, Qt::AlignVCenter);
        auto* campo = r.campo;
        const QString s = sugerida.trimmed();
        // The field is the context object, so the connection ends with it. The suggestion is
        // copied at this point; a later change of branch does not reach this button.
        QObject::connect(boton, &QToolButton::clicked, campo, [campo, s] {
            campo->setTexto(s);
            // The field may be edited through a multi-line area or a single line, so both are
            // tried. Either way the cursor goes to the end and typing can continue.
            if (auto* area = campo->areaEdicion()) {
                area->moveCursor(QTextCursor::End);
                area->setFocus();
            } else if (auto* linea = campo->lineaEdicion()) {
                linea->setCursorPosition(int(s.size()));
                linea->setFocus();
            }
        });
    }
    return r;
}

QLabel* tituloBloqueFicha(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    l->setWordWrap(true);
    return l;
}

BotonGuardarFicha::BotonGuardarFicha(const QString& texto, const QString& nombre, QWidget* parent)
    : QPushButton(texto, parent)
    , texto_(texto) {
    setObjectName(nombre);
    setProperty("tipo", QStringLiteral("lleno"));
    setIcon(iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.onPrimary, 18));
}

void BotonGuardarFicha::ponerTexto(const QString& texto) {
    texto_ = texto;
    // While saving, the new text is only remembered; ponerGuardando(false) shows it afterwards.
    if (!guardando_) setText(texto);
}

void BotonGuardarFicha::ponerGuardando(bool guardando) {
    guardando_ = guardando;
    // A disabled button emits no clicks, so a save cannot be started again from here until the
    // owner calls this with false.
    setEnabled(!guardando);
    setText(guardando ? QStringLiteral(u"Guardando…") : texto_);
    setIcon(guardando
                ? iconoMaterial(QStringLiteral("hourglass_top"), AppTheme::actual().colores.onPrimary, 18)
                : iconoMaterial(QStringLiteral("save"), AppTheme::actual().colores.onPrimary, 18));
}

} // namespace nuvra
