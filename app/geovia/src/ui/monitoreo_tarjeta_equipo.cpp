/*
 * Draws the team list as cards that a delegate paints, and gives an open card a real widget with
 * interval buttons and log controls. ListaEquipo takes a fresh list of cards, passes it to
 * ModeloEquipo and animates an open fraction per employee id; that fraction decides which rows
 * hold a persistent editor and how tall they are. The delegate derives painting, row heights,
 * editor placement and the bell's hit area from one geometry function. Taps and button clicks
 * leave through AccionesTarjetaEquipo, and their effect shows when new cards are passed in.
 */
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_texto_cortado.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace nuvra::monitoreo {

namespace {

// SeccionFocoEquipo also uses this padding to convert between its own width and the card's: a 400
// px card holds a 376 px section. Changing it moves the painted header and the section together.
constexpr int kRelleno = 12;
constexpr int kSeparacionTarjetas = 10;
constexpr int kCuadro = 40;
// The chip strip is 26 px high but the bell is 28, so at full scale the bell overhangs the strip
// by 1 px above and below: (26 - 28) / 2 = -1.
constexpr int kAltoChips = 26;
constexpr int kCampana = 28;
constexpr int kEspacioChips = 6;

// The theme is looked up on each call, so a colour obtained while painting follows the current
// theme.
QColor tono(QColor claro, QColor oscuro) {
    return AppTheme::actual().oscuro ? oscuro : claro;
}

// Multiplies the alpha the colour already has instead of replacing it: a colour at 0.5 with factor
// 0.4 ends up at 0.2.
QColor conAlfa(QColor c, double alfa) {
    c.setAlphaF(float(c.alphaF() * alfa));
    return c;
}

// Shared by the measuring and the painting of the name; with different fonts the text would no
// longer match the rectangle computed for it.
QFont fuenteNombre() {
    QFont f = AppTheme::actual().fuente(RolTexto::tituloPequeno);
    f.setWeight(QFont::Bold);
    return f;
}

QFont fuenteEstado() {
    return AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
}

QFont fuenteChip() {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaPequena);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

// Builds the chips in display order, starting with exactly one signal chip. Both the width
// calculation and the painting call it, so they work from the same list. A card with fresh signal,
// no label, in focus, a 5-minute interval and a speed of 42.4 gives "En señal", "En foco" and "42
// km/h".
QList<MetaChip> MetaChip::deTarjeta(const EquipoEmpleadoCard& t) {
    const auto& c = AppTheme::actual().colores;
    QList<MetaChip> r;
    if (t.senalFresca) r.append({QStringLiteral("En señal"), true, verdeSenal()});
    else r.append({QStringLiteral("Offline"), false, grisSinSenal()});
    if (!t.etiqueta.isEmpty()) r.append({t.etiqueta, false, c.onSurfaceVariant});
    if (t.enFoco) r.append({QStringLiteral("En foco"), true, c.primary});
    if (t.intervaloMinutos == 0) r.append({QStringLiteral("Tiempo real"), true, verdeAzulado()});
    if (t.velocidad) r.append({textoVelocidad(*t.velocidad), true, naranjaVelocidad()});
    return r;
}

namespace {

// The extra 16 px leave 8 on each side of the centred text.
int anchoChip(const QFontMetrics& fm, const MetaChip& ch) {
    return fm.horizontalAdvance(ch.texto) + 16;
}

// El ancho natural de la fila de chips (con la campana) y la escala que la hace caber.
double escalaChips(const EquipoEmpleadoCard& t, int disponible, int* natural = nullptr) {
    // Must be the font paint() sets for the chips, or the computed scale would not match the drawn
    // widths.
    const QFontMetrics fm(fuenteChip());
    int total = 0;
    const auto chips = MetaChip::deTarjeta(t);
    for (const auto& ch : chips) total += anchoChip(fm, ch) + kEspacioChips;
    // Each chip was added with a gap after it. The bell sits after the last gap, so that gap
    // stays; without a bell it is removed. Chips of 60 and 50 px give 66 + 56 = 122, then 150 with
    // the bell or 116 without.
    if (t.conAviso) total += kCampana;
    else if (!chips.isEmpty()) total -= kEspacioChips;
    if (natural) *natural = total;
    // The strip is never enlarged, and an empty one gets scale 1 instead of a division by zero. A
    // natural width of 150 in 100 available px gives 0.667.
    if (total <= 0 || total <= disponible) return 1.0;
    return double(disponible) / total;
}

// The half-pixel inset keeps the 1 px outline inside the rectangle and sharp. It leaves pen and
// brush changed and expects the painter to have the chip font already set; the caller saves and
// restores the painter around it.
void pintarMetaChip(QPainter* p, const QRectF& r, const MetaChip& ch) {
    QPainterPath camino;
    camino.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (ch.lleno) p->fillPath(camino, conAlfa(ch.color, 0.14));
    p->setPen(QPen(conAlfa(ch.color, ch.lleno ? 0.22 : 0.32), 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(camino);
    p->setPen(ch.color);
    p->drawText(r, Qt::AlignCenter, ch.texto);
}

QString numeroConPunto(double v, int decimales) {
    // QString::number no usa el locale: siempre punto decimal.
    return QString::number(v, 'f', decimales);
}

QWidget* titulo(const QString& texto, const QString& nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    return l;
}

} // namespace

QString textoVelocidad(double kmh) {
    return QString::number(qint64(std::round(kmh))) + QStringLiteral(" km/h");
}
QString textoPuntos(qint64 puntos) {
    return QString::number(puntos) + QStringLiteral(" pts");
}
QString textoKm(double km) {
    return numeroConPunto(km, 1) + QStringLiteral(" km");
}
// Keeps two decimals, unlike distance and consumption, which keep one: 3.456 gives "3.46 L".
QString textoLitros(double litros) {
    return numeroConPunto(litros, 2) + QStringLiteral(" L");
}
QString textoConsumo(double lPor100) {
    return numeroConPunto(lPor100, 1) + QStringLiteral(" L/100");
}

QColor verdeSenal() {
    return tono(QColor(0x38, 0x8E, 0x3C), QColor(0x81, 0xC7, 0x84));
}
QColor grisSinSenal() {
    return tono(QColor(0x75, 0x75, 0x75), QColor(0xBD, 0xBD, 0xBD));
}
QColor verdeAzulado() {
    return tono(QColor(0x00, 0x79, 0x6B), QColor(0x4D, 0xB6, 0xAC));
}
QColor naranjaVelocidad() {
    return tono(QColor(0xE6, 0x4A, 0x19), QColor(0xFF, 0x8A, 0x65));
}
QColor indigoAviso() {
    return tono(QColor(0x39, 0x49, 0xAB), QColor(0x9F, 0xA8, 0xDA));
}

// --- StatChip -------------------------------------------------------------------------

StatChip::StatChip(const QString& texto, std::optional<QColor> color, QWidget* parent)
    : QLabel(texto, parent)
    , color_(color.value_or(AppTheme::actual().colores.onSurfaceVariant)) {
    QFont f = AppTheme::actual().fuente(RolTexto::etiquetaPequena);
    f.setWeight(QFont::Bold);
    setFont(f);
    // These margins do two jobs: they enlarge the size hint the label asks for, and they define
    // the contentsRect() in which paintEvent centres the text.
    setContentsMargins(8, 3, 8, 3);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Replaces the label's own painting, so the font and text are taken from QLabel but the background
// and colour come from color_.
void StatChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath camino;
    camino.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(camino, conAlfa(color_, 0.10));
    p.setPen(color_);
    p.setFont(font());
    p.drawText(contentsRect(), Qt::AlignCenter, text());
}

// --- IntervaloMinutoBoton -------------------------------------------------------------

IntervaloMinutoBoton::IntervaloMinutoBoton(int minutos, QWidget* parent)
    : QAbstractButton(parent)
    , minutos_(minutos) {
    setObjectName(QStringLiteral("intervalo%1").arg(minutos));
    setCursor(Qt::PointingHandCursor);
    // The natural width is ignored, so the equal stretch given in the section's row makes the
    // buttons the same width however narrow the card is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Focus arrives with the Tab key and not with a click, so the focus ring drawn in paintEvent
    // marks keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(minutos == 0 ? QStringLiteral("Tiempo real") : QStringLiteral("%1 min").arg(minutos));
}

// Keeps its own enabled flag instead of calling setEnabled(): the button still receives events and
// the handlers below decide what to do with them. An unchanged state returns early and saves a
// repaint.
void IntervaloMinutoBoton::poner(bool seleccionado, bool habilitado) {
    if (seleccionado == seleccionado_ && habilitado == habilitado_) return;
    seleccionado_ = seleccionado;
    habilitado_ = habilitado;
    setCursor(habilitado ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void IntervaloMinutoBoton::paintEvent(QPaintEvent*) {
    const auto& t = AppTheme::actual();
    const auto& c = t.colores;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath camino;
    camino.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor fondo;
    QColor frente;
    if (seleccionado_) {
        fondo = minutos_ == 0 ? QColor(0x00, 0x79, 0x6B) : c.primary;
        frente = minutos_ == 0 ? QColor(Qt::white) : c.onPrimary;
    } else {
        fondo = conAlfa(c.surfaceContainerHighest, 0.55);
        frente = c.onSurface;
    }
    p.fillPath(camino, fondo);
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.drawPath(camino);
    }
    // The 0 option shows an icon instead of a number, centred by hand: half of its 18 px is
    // subtracted from the middle of each side.
    if (minutos_ == 0) {
        iconoMaterial(QStringLiteral("bolt"), frente, 18).paint(&p, QRect(width() / 2 - 9, height() / 2 - 9, 18, 18));
        return;
    }
    QFont f = t.fuente(RolTexto::etiquetaGrande);
    f.setWeight(seleccionado_ ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(frente);
    p.drawText(rect(), Qt::AlignCenter, QString::number(minutos_));
}

void IntervaloMinutoBoton::mousePressEvent(QMouseEvent* e) {
    if (!habilitado_) {
        // Accepting the event stops it here. If it were ignored it would travel up to the section,
        // which treats a left release as a tap on the card.
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
}

void IntervaloMinutoBoton::mouseReleaseEvent(QMouseEvent* e) {
    if (!habilitado_) {
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void IntervaloMinutoBoton::keyPressEvent(QKeyEvent* e) {
    // Swallows just the keys that would press the button; the others, such as those that move the
    // focus, still reach the base class.
    if (!habilitado_ && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// --- SeccionFocoEquipo ----------------------------------------------------------------

SeccionFocoEquipo::SeccionFocoEquipo(AccionesTarjetaEquipo* acciones, QWidget* parent)
    : QWidget(parent)
    , acciones_(acciones) {
    setObjectName(QStringLiteral("seccionFocoEquipo"));
    setAutoFillBackground(false);
    const auto& c = AppTheme::actual().colores;
    // El contenido tiene siempre su alto entero; mientras la sección abre o cierra, este
    // widget es más bajo y lo recorta.
    contenido_ = new QWidget(this);
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // The two blocks get a layout of their own so that ponerDireccion_ can turn it from stacked to
    // side by side without touching the column around it.
    auto* filaBloques = new QWidget;
    bloques_ = new QBoxLayout(QBoxLayout::TopToBottom, filaBloques);
    bloques_->setContentsMargins(0, 0, 0, 0);
    bloques_->setSpacing(12);
    col->addWidget(filaBloques);

    bloqueIntervalo_ = new QWidget;
    bloqueIntervalo_->setObjectName(QStringLiteral("bloqueIntervalo"));
    auto* ci = new QVBoxLayout(bloqueIntervalo_);
    ci->setContentsMargins(0, 0, 0, 0);
    ci->setSpacing(6);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(titulo(QStringLiteral("Intervalo GPS"), QStringLiteral("tituloIntervalo")));
    cabecera->addStretch(1);
    tipoIntervalo_ = new QLabel;
    tipoIntervalo_->setObjectName(QStringLiteral("tipoIntervalo"));
    tipoIntervalo_->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    cabecera->addWidget(tipoIntervalo_);
    ci->addLayout(cabecera);
    auto* filaBotones = new QHBoxLayout;
    filaBotones->setSpacing(4);
    // Los minutos que se pueden elegir; 0 es tiempo real.
    static constexpr int kOpcionesIntervalo[] = {0, 1, 5, 8, 10, 15};
    for (int m : kOpcionesIntervalo) {
        auto* b = new IntervaloMinutoBoton(m);
        // The handler reads tarjeta_ at the moment of the click, not when the button is built, so
        // it acts on the employee and permissions last given to poner(). It also repeats the
        // saving check, so no second change is sent while one is being stored.
        connect(b, &QAbstractButton::clicked, this, [this, m] {
            if (tarjeta_.id && tarjeta_.conIntervalo && !tarjeta_.guardandoIntervalo && acciones_)
                acciones_->intervalo(*tarjeta_.id, m);
        });
        botones_.append(b);
        filaBotones->addWidget(b, 1);
    }
    ci->addLayout(filaBotones);
    ci->addStretch(1);

    bloqueBitacora_ = new QWidget;
    bloqueBitacora_->setObjectName(QStringLiteral("bloqueBitacora"));
    auto* cb = new QVBoxLayout(bloqueBitacora_);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(6);
    cb->addWidget(titulo(QStringLiteral("Bitácora"), QStringLiteral("tituloBitacora")));
    auto* filaLog = new QHBoxLayout;
    filaLog->setSpacing(6);
    fecha_ = new BotonTextoCortado;
    fecha_->setObjectName(QStringLiteral("fechaBitacora"));
    fecha_->setProperty("tipo", QStringLiteral("contorno"));
    fecha_->setIcon(iconoMaterial(QStringLiteral("calendar_today"), c.primary, 16));
    fecha_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fecha_->setMinimumHeight(36);
    connect(fecha_, &QPushButton::clicked, this, [this] {
        if (acciones_) acciones_->elegirFecha();
    });
    filaLog->addWidget(fecha_, 1);
    ver_ = new QPushButton(QStringLiteral("Ver"));
    ver_->setObjectName(QStringLiteral("verRecorrido"));
    ver_->setProperty("tipo", QStringLiteral("tonal"));
    ver_->setMinimumHeight(36);
    // The width of the word "Ver" is fixed as a minimum because poner() empties the text while
    // loading; otherwise the button would shrink and the row would shift.
    ver_->setMinimumWidth(ver_->sizeHint().width());
    // The spinner is a child of the button but belongs to no layout, so poner() has to place it.
    giroVer_ = new IndicadorCircular(16, 2, ver_);
    giroVer_->hide();
    connect(ver_, &QPushButton::clicked, this, [this] {
        if (tarjeta_.id && tarjeta_.conRuta && acciones_) acciones_->verRuta(*tarjeta_.id);
    });
    filaLog->addWidget(ver_);
    generar_ = new QPushButton(QStringLiteral("Generar"));
    generar_->setObjectName(QStringLiteral("generarBitacora"));
    generar_->setProperty("tipo", QStringLiteral("lleno"));
    generar_->setMinimumHeight(36);
    connect(generar_, &QPushButton::clicked, this, [this] {
        if (tarjeta_.id && tarjeta_.conBitacora && acciones_) acciones_->generarBitacora(*tarjeta_.id);
    });
    filaLog->addWidget(generar_);
    cb->addLayout(filaLog);
    cifras_ = new QWidget;
    cifras_->setObjectName(QStringLiteral("cifrasBitacora"));
    // The layout installs itself on cifras_ through its parent argument, so no pointer is kept;
    // construirCifras_ gets it back with layout().
    new FilaAjustable(cifras_, 6, Qt::AlignLeft);
    cb->addWidget(cifras_);

    bloques_->addWidget(bloqueIntervalo_, 5);
    bloques_->addWidget(bloqueBitacora_, 6);

    quitarRuta_ = new QPushButton(QStringLiteral("Quitar ruta"));
    quitarRuta_->setObjectName(QStringLiteral("quitarRuta"));
    quitarRuta_->setProperty("tipo", QStringLiteral("texto"));
    connect(quitarRuta_, &QPushButton::clicked, this, [this] {
        if (acciones_) acciones_->quitarRuta();
    });
    auto* filaQuitar = new QHBoxLayout;
    filaQuitar->addStretch(1);
    filaQuitar->addWidget(quitarRuta_);
    col->addLayout(filaQuitar);
}

// Brings the controls in line with a new card. The delegate calls it when it creates the editor
// and again when the row's data changes, so it must cope with repeated calls.
void SeccionFocoEquipo::poner(const EquipoEmpleadoCard& t) {
    // Compared before tarjeta_ is overwritten, since afterwards there would be no old figures
    // left. puesta_ forces the first build even when the new card's figures equal the initial
    // ones. When nothing differs, the chips are kept instead of being destroyed and created again.
    const bool mismasCifras = puesta_ && t.puntos == tarjeta_.puntos && t.km == tarjeta_.km &&
                              t.litros == tarjeta_.litros && t.consumo == tarjeta_.consumo &&
                              t.bitacoraGuardada == tarjeta_.bitacoraGuardada;
    tarjeta_ = t;
    puesta_ = true;
    tipoIntervalo_->setText(t.intervaloPersonal ? QStringLiteral("Personal") : QStringLiteral("Global"));
    // If the interval is not among the options, for example 3, no button is marked.
    for (auto* b : botones_)
        b->poner(b->minutos() == t.intervaloMinutos, t.conIntervalo && !t.guardandoIntervalo);
    fecha_->ponerTextoCompleto(t.fechaBitacora);
    fecha_->setEnabled(!t.cargandoRecorrido);
    ver_->setEnabled(!t.cargandoRecorrido && t.conRuta);
    ver_->setText(t.cargandoRecorrido ? QString() : QStringLiteral("Ver"));
    giroVer_->setVisible(t.cargandoRecorrido);
    // Centres the 16 px spinner: in a button 60 px wide it starts at x = 22.
    giroVer_->move((ver_->width() - 16) / 2, (ver_->height() - 16) / 2);
    generar_->setEnabled(!t.cargandoRecorrido && t.conBitacora);
    if (!mismasCifras) construirCifras_();
    quitarRuta_->setVisible(t.tieneRuta);
    // The section is two paddings narrower than its card, so they are added back to obtain the
    // card width that acomodarPara expects. It runs last because new figures can change the height
    // of the content.
    acomodarPara(width() + 2 * kRelleno);
}

void SeccionFocoEquipo::construirCifras_() {
    auto* fila = cifras_->layout();
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. Index 0 is taken each time because the remaining items move down; the loop ends when
    // it returns null.
    while (auto* item = fila->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& t = tarjeta_;
    fila->addWidget(new StatChip(textoPuntos(t.puntos)));
    fila->addWidget(new StatChip(textoKm(t.km)));
    fila->addWidget(new StatChip(textoLitros(t.litros)));
    fila->addWidget(new StatChip(textoConsumo(t.consumo)));
    if (t.bitacoraGuardada) fila->addWidget(new StatChip(QStringLiteral("Guardada"), AppTheme::actual().colores.primary));
}

// Side by side, the blocks share the width 5 to 6: with 562 px and the 12 px gap, about 250 and
// 300. Stacked, the stretch goes back to 0, because there it would divide the height. It does
// nothing if the direction is unchanged, which avoids needless relayouts during the animation.
void SeccionFocoEquipo::ponerDireccion_(int anchoTarjeta) {
    const bool lado = anchoTarjeta >= kAnchoLadoALado;
    if (lado == ladoALado_) return;
    ladoALado_ = lado;
    bloques_->setDirection(lado ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    bloques_->setStretch(0, lado ? 5 : 0);
    bloques_->setStretch(1, lado ? 6 : 0);
}

// Takes the card's width, not the section's. The content gets its full height even when this
// widget is lower, so an opening section reveals it from the top instead of squeezing it.
void SeccionFocoEquipo::acomodarPara(int anchoTarjeta) {
    const int ancho = std::max(anchoTarjeta - 2 * kRelleno, 0);
    contenido_->setGeometry(0, 0, ancho, altoPara(anchoTarjeta));
}

// Returns the full height of the open section for a card of that width, regardless of how far it
// is open. It may turn the blocks as a side effect, and must do so before measuring because the
// height depends on their direction. activate() makes the layout take in pending changes before it
// is asked.
int SeccionFocoEquipo::altoPara(int anchoTarjeta) {
    ponerDireccion_(anchoTarjeta);
    const int ancho = std::max(anchoTarjeta - 2 * kRelleno, 0);
    auto* l = contenido_->layout();
    l->activate();
    return l->hasHeightForWidth() ? l->totalHeightForWidth(ancho) : l->totalSizeHint().height();
}

void SeccionFocoEquipo::mouseReleaseEvent(QMouseEvent* e) {
    // El espacio libre de la sección es parte de la tarjeta: tocarlo es tocar la tarjeta.
    if (e->button() == Qt::LeftButton && acciones_) {
        acciones_->tocar(tarjeta_.id);
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

// --- ModeloEquipo ---------------------------------------------------------------------

void ModeloEquipo::actualizar(QList<EquipoEmpleadoCard> nuevas) {
    bool mismos = nuevas.size() == tarjetas_.size();
    for (qsizetype i = 0; mismos && i < nuevas.size(); ++i) mismos = nuevas.at(i).id == tarjetas_.at(i).id;
    if (!mismos) {
        beginResetModel();
        tarjetas_ = std::move(nuevas);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < nuevas.size(); ++i) {
        if (nuevas.at(i) == tarjetas_.at(i)) continue;
        tarjetas_[i] = nuevas.at(i);
        // One signal per row matters: for a single changed index the view calls setEditorData on
        // its open editor, which is how the section receives new data. A range covering several
        // rows would not refresh it.
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// Cards without id cannot be looked up: an empty id gives -1, as does one that is not in the list.
int ModeloEquipo::filaDe(std::optional<qint64> id) const {
    if (!id) return -1;
    for (qsizetype i = 0; i < tarjetas_.size(); ++i)
        if (tarjetas_.at(i).id == id) return int(i);
    return -1;
}

int ModeloEquipo::rowCount(const QModelIndex& padre) const {
    // The list is flat, so a valid parent has no children.
    return padre.isValid() ? 0 : int(tarjetas_.size());
}

QVariant ModeloEquipo::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= tarjetas_.size()) return {};
    const auto& t = tarjetas_.at(i.row());
    // The cards are painted straight from the model's structs; this text serves generic readers
    // such as accessibility tools.
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) return t.nombre + QStringLiteral(" · ") + t.estado;
    return {};
}

// --- DelegadoTarjetaEquipo ------------------------------------------------------------

DelegadoTarjetaEquipo::DelegadoTarjetaEquipo(ListaEquipo* lista)
    : QStyledItemDelegate(lista)
    , lista_(lista) {}

// Computes the rectangles of a card from the left, top and width of its row; the row height is not
// used, so sizeHint can pass 0. A closed card measures 12 + 40 + 10 + 26 + 12 = 100 px, and a 200
// px section adds 210 with its gap. Rectangles of absent parts, such as the bell or the section,
// stay null.
GeometriaTarjetaEquipo DelegadoTarjetaEquipo::medir(const QRect& fila, const EquipoEmpleadoCard& t,
                                                    int altoSeccion) {
    GeometriaTarjetaEquipo g;
    const int x = fila.left() + kRelleno;
    const int ancho = fila.width() - 2 * kRelleno;
    int y = fila.top() + kRelleno;
    g.cuadro = QRect(x, y, kCuadro, kCuadro);
    // QRect::right() is the last pixel inside, one less than left + width, hence the + 1. In a row
    // of 400 px starting at 0 the arrow takes x from 364 to 387, leaving 12 px of padding.
    g.flecha = QRect(fila.right() - kRelleno - 24 + 1, y + (kCuadro - 24) / 2, 24, 24);
    int xNombre = g.cuadro.right() + 1 + 12;
    if (t.colorRastro) {
        // The trail dot pushes the name 14 px to the right, while the status line keeps its place
        // under the name's original start.
        g.punto = QRect(xNombre, y + 7, 8, 8);
        xNombre += 14;
    }
    const int hNombre = QFontMetrics(fuenteNombre()).height();
    const int hEstado = QFontMetrics(fuenteEstado()).height();
    g.nombre = QRect(xNombre, y + std::max(0, (kCuadro - hNombre - hEstado) / 2), g.flecha.left() - 8 - xNombre, hNombre);
    g.estado = QRect(g.cuadro.right() + 13, g.nombre.bottom() + 1, g.flecha.left() - 8 - g.cuadro.right() - 13, hEstado);
    y += kCuadro + 10;
    g.chips = QRect(x, y, ancho, kAltoChips);
    // paint() draws the bell under a scaled painter, so its horizontal place is worked out here in
    // real pixels for the click test. With a natural width of 150 in 100 px the scale is 0.667:
    // the side is floor(18.67) = 18 and the bell spans the last 18 px of the strip.
    if (t.conAviso) {
        int natural = 0;
        const double escala = escalaChips(t, ancho, &natural);
        const int lado = int(std::floor(kCampana * escala));
        const int finChips = x + int(std::round(natural * escala));
        g.campana = QRect(finChips - lado, y + (kAltoChips - lado) / 2, lado, lado);
    }
    y += kAltoChips;
    if (altoSeccion > 0) {
        y += 10;
        g.seccion = QRect(x, y, ancho, altoSeccion);
        y += altoSeccion;
    }
    y += kRelleno;
    g.tarjeta = QRect(fila.left(), fila.top(), fila.width(), y - fila.top());
    return g;
}

// The row height follows the animation: the section's full height times its open fraction, rounded
// up. Thanks to the rounding, even the tiny starting fraction yields 1 px, so the section already
// has a place. If the editor does not exist yet the row is measured as closed.
QSize DelegadoTarjetaEquipo::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    if (!lista_ || !i.isValid()) return {};
    const auto& t = lista_->modelo()->en(i.row());
    const int ancho = lista_->viewport()->width() > 0 ? lista_->viewport()->width() : o.rect.width();
    int seccion = 0;
    if (t.id) {
        const double f = lista_->fraccionSeccion(*t.id);
        if (f > 0) {
            if (auto* s = lista_->seccionDe(t.id)) seccion = int(std::ceil(s->altoPara(ancho) * f));
        }
    }
    const auto g = medir(QRect(0, 0, ancho, 0), t, seccion);
    // The gap between cards is part of the row; paint, editor geometry and click handling subtract
    // the same amount to get back to the card.
    return {ancho, g.tarjeta.height() + kSeparacionTarjetas};
}

void DelegadoTarjetaEquipo::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    if (!lista_ || !i.isValid()) return;
    const auto& t = lista_->modelo()->en(i.row());
    const auto& c = AppTheme::actual().colores;
    // Leaves out the gap below the card, which stays unpainted.
    const QRect fila = o.rect.adjusted(0, 0, 0, -kSeparacionTarjetas);
    int seccion = 0;
    if (t.id && lista_->fraccionSeccion(*t.id) > 0)
        if (auto* s = lista_->seccionDe(t.id)) seccion = s->height();
    const auto g = medir(fila, t, seccion);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);

    QColor fondo, borde;
    // Focus takes precedence over signal: a card in focus uses the primary colour even when its
    // signal is fresh.
    if (t.enFoco) {
        fondo = conAlfa(c.primaryContainer, 0.28);
        borde = conAlfa(c.primary, 0.55);
    } else if (t.senalFresca) {
        fondo = conAlfa(verdeSenal(), 0.04);
        borde = conAlfa(verdeSenal(), 0.35);
    } else {
        fondo = conAlfa(c.surfaceContainerHighest, 0.35);
        borde = conAlfa(c.outline, 0.65);
    }
    QPainterPath caja;
    caja.addRoundedRect(QRectF(fila).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p->fillPath(caja, fondo);
    const bool conFocoTeclado = o.state.testFlag(QStyle::State_HasFocus);
    p->setPen(QPen(conFocoTeclado ? c.primary : borde, conFocoTeclado ? 2 : 1));
    p->drawPath(caja);

    // Cabecera: el cuadro con el icono, el punto del rastro, el nombre, el estado y la flecha.
    const QColor colorSenal = t.senalFresca ? verdeSenal() : grisSinSenal();
    // The trail colour, when there is one, replaces the signal colour in the square and its icon;
    // the status text keeps the signal colour.
    const QColor colorCuadro = t.colorRastro.value_or(colorSenal);
    QPainterPath cuadro;
    cuadro.addRoundedRect(QRectF(g.cuadro).adjusted(1.25, 1.25, -1.25, -1.25), 10, 10);
    p->fillPath(cuadro, conAlfa(colorCuadro, 0.15));
    if (t.colorRastro) {
        p->setPen(QPen(*t.colorRastro, 2.5));
        p->drawPath(cuadro);
    }
    iconoMaterial(t.icono.isEmpty() ? QStringLiteral("person") : t.icono, colorCuadro, 22)
        .paint(p, QRect(g.cuadro.center().x() - 10, g.cuadro.center().y() - 10, 22, 22));
    if (t.colorRastro) {
        p->setPen(Qt::NoPen);
        p->setBrush(*t.colorRastro);
        p->drawEllipse(QRectF(g.punto));
    }
    p->setFont(fuenteNombre());
    p->setPen(t.senalFresca ? c.onSurface : grisSinSenal());
    p->drawText(g.nombre, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(t.nombre, Qt::ElideRight, g.nombre.width()));
    p->setFont(fuenteEstado());
    p->setPen(colorSenal);
    p->drawText(g.estado, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(p->font()).elidedText(t.estado, Qt::ElideRight, g.estado.width()));
    iconoMaterial(t.enFoco ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                  t.enFoco ? c.primary : c.onSurfaceVariant, 24)
        .paint(p, g.flecha);

    // Chips en un renglón; si no caben, el renglón entero se encoge.
    const auto chips = MetaChip::deTarjeta(t);
    const double escala = escalaChips(t, g.chips.width());
    // From here the strip is drawn in natural coordinates from its own corner and the painter
    // shrinks it. The inner save and restore limit the scale to the chips; the outer pair returns
    // the painter to the view as it came.
    p->save();
    p->translate(g.chips.topLeft());
    p->scale(escala, escala);
    p->setFont(fuenteChip());
    const QFontMetrics fm(p->font());
    int x = 0;
    const int alto = int(std::round(kAltoChips));
    for (const auto& ch : chips) {
        const int w = anchoChip(fm, ch);
        pintarMetaChip(p, QRectF(x, (alto - 24) / 2.0, w, 24), ch);
        x += w + kEspacioChips;
    }
    if (t.conAviso) {
        // x already includes the gap after the last chip, as in the width calculation. The 28 px
        // box less 5 px per side leaves the 18 px of the icon.
        const QRectF r(x, (alto - kCampana) / 2.0, kCampana, kCampana);
        QPainterPath b;
        b.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QColor indigo = indigoAviso();
        if (t.avisoEnLinea) {
            p->fillPath(b, conAlfa(indigo, 0.12));
            p->setPen(QPen(indigo, 1));
            p->drawPath(b);
        }
        iconoMaterial(t.avisoEnLinea ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
                      t.avisoEnLinea ? indigo : c.onSurfaceVariant, 18)
            .paint(p, r.toRect().adjusted(5, 5, -5, -5));
    }
    p->restore();
    p->restore();
}

// The view calls this when seguirFoco_ opens a persistent editor. The section is filled at once,
// so it can be measured from the start.
QWidget* DelegadoTarjetaEquipo::createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const {
    if (!lista_ || !i.isValid()) return nullptr;
    auto* s = new SeccionFocoEquipo(lista_->acciones(), padre);
    s->poner(lista_->modelo()->en(i.row()));
    return s;
}

void DelegadoTarjetaEquipo::setEditorData(QWidget* editor, const QModelIndex& i) const {
    if (!lista_ || !i.isValid()) return;
    // The cast relies on createEditor making no other kind of editor.
    static_cast<SeccionFocoEquipo*>(editor)->poner(lista_->modelo()->en(i.row()));
}

// Gives the section its visible, partly open height, while acomodarPara keeps the content at full
// height inside it. A fraction of 0.5 over 201 px shows 101. With fraction 0 the section is
// flattened below the chips and hidden.
void DelegadoTarjetaEquipo::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o,
                                                 const QModelIndex& i) const {
    if (!lista_ || !i.isValid()) return;
    const auto& t = lista_->modelo()->en(i.row());
    auto* s = static_cast<SeccionFocoEquipo*>(editor);
    const QRect fila = o.rect.adjusted(0, 0, 0, -kSeparacionTarjetas);
    const int entero = s->altoPara(fila.width());
    const double f = t.id ? lista_->fraccionSeccion(*t.id) : 0.0;
    const auto g = medir(fila, t, int(std::ceil(entero * f)));
    s->setGeometry(g.seccion.isNull() ? QRect(g.chips.left(), g.chips.bottom(), g.chips.width(), 0) : g.seccion);
    s->acomodarPara(fila.width());
    s->setVisible(f > 0);
}

// Returning true marks the event as handled. It is reached through the view and also directly from
// ListaEquipo::mouseReleaseEvent for rows with an open editor.
bool DelegadoTarjetaEquipo::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& o,
                                        const QModelIndex& i) {
    if (!lista_ || !i.isValid() || !lista_->acciones()) return false;
    if (e->type() == QEvent::MouseButtonDblClick) return true;
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Space) return false;
        // A copy, not a reference, so it does not depend on the model's list if the action leads
        // to new cards.
        const auto t = lista_->modelo()->en(i.row());
        lista_->acciones()->tocar(t.id);
        return true;
    }
    if (e->type() != QEvent::MouseButtonRelease) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() != Qt::LeftButton) return false;
    const auto t = lista_->modelo()->en(i.row());
    const QRect fila = o.rect.adjusted(0, 0, 0, -kSeparacionTarjetas);
    // A release in the 10 px gap between cards is consumed without doing anything.
    if (!fila.contains(m->position().toPoint())) return true;
    // The section height can be 0 here because the bell lies above the section and does not move
    // with it.
    const auto g = medir(fila, t, 0);
    // The bell is tested before the card, with 2 px of tolerance around it, because it lies inside
    // the card and a tap on it must not also count as a card tap. The action receives the opposite
    // of the current state.
    if (t.id && t.conAviso && g.campana.adjusted(-2, -2, 2, 2).contains(m->position().toPoint())) {
        lista_->acciones()->avisoEnLinea(*t.id, !t.avisoEnLinea);
        return true;
    }
    lista_->acciones()->tocar(t.id);
    return true;
}

// --- ListaEquipo ----------------------------------------------------------------------

ListaEquipo::ListaEquipo(AccionesTarjetaEquipo* acciones, QWidget* parent)
    : QListView(parent)
    , acciones_(acciones) {
    setObjectName(QStringLiteral("listaEquipo"));
    modelo_ = new ModeloEquipo(this);
    setModel(modelo_);
    setItemDelegate(new DelegadoTarjetaEquipo(this));
    setFrameShape(QFrame::NoFrame);
    // The list asks for the sum of its rows in sizeHint and has a fixed vertical policy, so it is
    // laid out at full height and shows no scroll bars.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // User gestures open no editors; sections appear just through openPersistentEditor in
    // seguirFoco_.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // An open card is taller than a closed one, so the view must ask for each row's height.
    setUniformItemSizes(false);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

// The focus and the need for a reset are worked out first, against the old model and before the
// list is moved into it. The animations start after the model update because they look for rows in
// the new data. When focus passes from 7 to 9, one section closes while the other opens.
void ListaEquipo::actualizar(QList<EquipoEmpleadoCard> tarjetas) {
    std::optional<qint64> foco;
    for (const auto& t : tarjetas)
        if (t.enFoco && t.id) foco = t.id;
    const bool reinicio = [&] {
        if (tarjetas.size() != modelo_->tarjetas().size()) return true;
        for (qsizetype i = 0; i < tarjetas.size(); ++i)
            if (tarjetas.at(i).id != modelo_->tarjetas().at(i).id) return true;
        return false;
    }();
    modelo_->actualizar(std::move(tarjetas));
    if (foco != enfocado_) {
        if (enfocado_) animar_(*enfocado_, 0.0);
        enfocado_ = foco;
        if (foco) animar_(*foco, 1.0);
    }
    // Tras un reinicio del modelo los editores se cerraron: vuelven los de las filas abiertas.
    if (reinicio) seguirFoco_();
    reacomodar_();
}

// Gives null both for an unknown id and for a row whose section is not open, so callers must
// check.
SeccionFocoEquipo* ListaEquipo::seccionDe(std::optional<qint64> id) const {
    const int fila = modelo_->filaDe(id);
    if (fila < 0) return nullptr;
    return qobject_cast<SeccionFocoEquipo*>(indexWidget(modelo_->index(fila)));
}

// Matches editors to fractions: a row has one while its fraction is above 0. It can be repeated
// freely, since rows already in the right state are skipped.
void ListaEquipo::seguirFoco_() {
    for (int fila = 0; fila < modelo_->rowCount(); ++fila) {
        const auto& t = modelo_->en(fila);
        const QModelIndex i = modelo_->index(fila);
        const bool abierta = t.id && fracciones_.value(*t.id, 0.0) > 0;
        if (abierta && !isPersistentEditorOpen(i)) openPersistentEditor(i);
        if (!abierta && isPersistentEditorOpen(i)) closePersistentEditor(i);
    }
}

void ListaEquipo::animar_(qint64 id, double hasta) {
    // Stopping a running animation leaves its last fraction in place and the new one starts there:
    // a section caught at 0.4 while opening closes from 0.4, without a jump.
    if (auto a = animaciones_.value(id)) a->stop();
    const double desde = fracciones_.value(id, 0.0);
    if (hasta > 0) {
        // The small positive value makes the row count as open, so seguirFoco_ creates the editor
        // before the first frame needs its height.
        fracciones_[id] = std::max(desde, 0.0001);
        seguirFoco_();
    }
    auto* a = new QVariantAnimation(this);
    a->setDuration(kDuracionSeccionMs);
    a->setEasingCurve(QEasingCurve::InOutCubic);
    a->setStartValue(desde);
    a->setEndValue(hasta);
    connect(a, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& v) {
        // The same floor keeps the fraction above 0 until the end; at 0 the row would count as
        // closed and the editor could be removed before the animation finished.
        fracciones_[id] = std::max(v.toDouble(), 0.0001);
        reacomodar_();
    });
    connect(a, &QVariantAnimation::finished, this, [this, id, hasta] {
        // Order matters: the animation is about to delete itself, so it leaves the map first. Then
        // the fraction is settled, removed when closed or exactly 1 when open, and seguirFoco_ can
        // close the editor of a section that reached zero.
        animaciones_.remove(id);
        if (hasta <= 0) fracciones_.remove(id);
        else fracciones_[id] = 1.0;
        seguirFoco_();
        reacomodar_();
    });
    // Registered before start(), so that the finished handler finds the entry to remove even if
    // the run were to end inside that call.
    animaciones_[id] = a;
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// Each step covers a different part: the first recomputes row heights and editor positions, the
// second tells the surrounding layout that sizeHint changed, and the third repaints the cards. It
// runs on each animation frame, so it should stay cheap.
void ListaEquipo::reacomodar_() {
    doItemsLayout();
    updateGeometry();
    viewport()->update();
}

// Adds up the rows as the delegate measures them, including the gap under the last one: two closed
// cards ask for 220 px, and 430 if one has a 200 px section fully open.
QSize ListaEquipo::sizeHint() const {
    int alto = 0;
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    for (int i = 0; i < modelo_->rowCount(); ++i) alto += itemDelegate()->sizeHint(o, modelo_->index(i)).height();
    return {QListView::sizeHint().width(), std::max(alto, 0)};
}

void ListaEquipo::mouseReleaseEvent(QMouseEvent* e) {
    // Una fila con su editor abierto no pasa los toques al delegado (la vista solo le da el
    // foco al editor): la cabecera y los chips de la enfocada se atienden aquí.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && isPersistentEditorOpen(i)) {
        QStyleOptionViewItem o;
        initViewItemOption(&o);
        // The option is filled by hand, and the delegate computes the card and the bell from this
        // rectangle; without it the hit test would use the wrong place.
        o.rect = visualRect(i);
        if (itemDelegate()->editorEvent(e, modelo_, o, i)) {
            e->accept();
            return;
        }
    }
    QListView::mouseReleaseEvent(e);
}

void ListaEquipo::resizeEvent(QResizeEvent* e) {
    // The base class goes first so that the viewport already has its new width when the delegate
    // reads it to measure.
    QListView::resizeEvent(e);
    // Las alturas dependen del ancho (chips encogidos, bloques lado a lado o apilados).
    reacomodar_();
}

} // namespace nuvra::monitoreo
