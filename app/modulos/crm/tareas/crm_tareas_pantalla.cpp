/*
 * Draws a task screen whose state lives in a controller: tabs, an employee filter, and one list
 * that mixes task cards, a header and recurring-series cards. Changes in the controller's
 * properties call redibujar_, which rebuilds the rows, hands them to the model and picks the page
 * to show. The delegate measures a card and paints it with the same measuring functions, so the
 * height given by sizeHint fits what paint draws. Clicks and Enter reach tocarFila, which opens
 * the series editor, settles a pending task after a confirmation, or opens the task detail. The
 * constructor must create the list, the model and the pages before its first redibujar_, which
 * uses them all.
 */
#include "modulos/crm/tareas/crm_tareas_pantalla.h"

#include "core/formato/formato_hora.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_detalle.h"
#include "modulos/crm/tareas/crm_tareas_form.h"
#include "modulos/crm/tareas/crm_tareas_piezas.h"
#include "modulos/crm/tareas/crm_tareas_serie_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaTareas = QStringLiteral("CrmTareas");
// Las tarjetas de color son claras en los dos temas: su texto va siempre oscuro.
const QColor kTextoTarjetaTarea(0xFF1C1B1F);
const QColor kTextoTenueTarjetaTarea(0xFF45464F);
// Shared by the text column width, the minimum card height and rectLiquidar; changing it moves all
// three together.
constexpr int kBotonLiquidar = 40;
// Side of the square reserved at the left of a series card; the 26 px glyph is centred in it with
// 7 px on each side.
constexpr int kIconoSerie = 40;

// A missing id counts as 0, so an absent, zero or negative id means there is no sheet.
bool tieneHojaTarea(const CrmTarea& t) {
    return t.idServicio.value_or(0) > 0;
}

} // namespace

QColor colorFondoTarjetaTarea(const CrmTarea& t) {
    return t.esPendiente() ? QColor::fromRgba(0xFFFFF3CD) : QColor::fromRgba(0xFFD4EDDA);
}

QColor colorBordeTarjetaTarea(const CrmTarea& t) {
    return t.esPendiente() ? QColor::fromRgba(0xFFFFE08A) : QColor::fromRgba(0xFFA3D9A5);
}

// Builds the texts from the task alone, so sizeHint and paint can each call it and get the same
// lines. Optional lines are skipped when their data is absent, and the closing hint is added in
// every case, so subtitulo is never empty.
TextosTarjetaTarea textosTarjetaTarea(const CrmTarea& t) {
    TextosTarjetaTarea x;
    x.titulo = t.titulo;
    x.chipCita = t.idAgenda.value_or(0) > 0;
    x.chipHoja = tieneHojaTarea(t);
    if (!t.nombreAsignado.isEmpty()) x.subtitulo << t.nombreAsignado;
    if (x.chipHoja) {
        // Dereferencing idServicio relies on chipHoja, which is true just when the id has a value
        // above 0. Without a title, id 12 gives "Hoja #12".
        x.subtitulo << (t.tituloServicio.isEmpty() ? QStringLiteral("Hoja #") + QString::number(*t.idServicio)
                                                   : QStringLiteral("Hoja: ") + t.tituloServicio);
    }
    if (t.fechaProgramada) {
        QString prog = QStringLiteral("Prog: ") + fechaCortaTarea(t.fechaProgramada->date());
        // The time is joined to the date line instead of taking a line of its own, so a time
        // without a scheduled date is not shown.
        if (t.tieneHoraProgramada()) prog += QStringLiteral(u" · ") + horaAmPmDesdeHhMm(t.horaRecordatorio);
        x.subtitulo << prog;
    }
    if (!t.descripcion.isEmpty()) x.subtitulo << t.descripcion;
    if (t.latitud && t.longitud) x.subtitulo << QStringLiteral("Tiene pin OSM");
    x.subtitulo << QStringLiteral("Toca para notas / reprogramar");
    return x;
}

namespace {

// Looks for a name in order: the one in the series itself, then the employee list by id, then the
// bare id. With id 7 and no match in the list the result is "Usuario #7"; with no id it is "Sin
// asignar".
QString asignadoSerie(const Json& s, const QList<UsuarioAdmin>& empleados) {
    const QString nombre = json::leerTexto(s, "nombreAsignado").trimmed();
    if (!nombre.isEmpty()) return nombre;
    const auto id = json::leerEnteroOpcional(s, "idUsuarioAsignado");
    if (!id) return QStringLiteral("Sin asignar");
    for (const UsuarioAdmin& u : empleados) {
        if (u.idUsuario == *id) return u.nombreParaMostrar();
    }
    return QStringLiteral("Usuario #") + QString::number(*id);
}

QString diasSerie(const Json& s) {
    QStringList nombres;
    for (const QString& p : partesDiasSemana(json::leerTexto(s, "diasSemana"))) {
        bool ok = false;
        const int d = p.toInt(&ok);
        // Sunday may come as 0 or as 7, and both give the name of day 7.
        if (ok && d == 0)
            nombres << nombreCortoDiaSemana(7);
        else if (ok && d >= 1 && d <= 7 && p == QString::number(d))
            nombres << nombreCortoDiaSemana(d);
        else
            nombres << p;
    }
    return nombres.isEmpty() ? QStringLiteral(u"Sin días") : nombres.join(QStringLiteral(", "));
}

// Accepts two spellings for each kind of limit, in upper or lower case. A missing type defaults to
// INDEFINIDO, and an unknown one falls through to the same "Indefinido" text.
QString limiteSerie(const Json& s) {
    const QString tipo = json::leerTexto(s, "tipoLimite", QStringLiteral("INDEFINIDO")).toUpper();
    if (tipo == u"FECHA" || tipo == u"HASTA_FECHA") {
        const QString fin = json::leerTexto(s, "fechaFin").trimmed();
        return fin.isEmpty() ? QStringLiteral("Hasta fecha") : QStringLiteral("Hasta ") + fin;
    }
    if (tipo == u"REPETICIONES" || tipo == u"N_VECES") {
        // Without a maximum there is no "done / total" to show, so it falls back to "N veces".
        // With 3 generated and a maximum of 10 the text is "Repeticiones: 3 / 10".
        const Json* max = json::campo(s, "maxRepeticiones");
        if (!max || max->is_null()) return QStringLiteral("N veces");
        return QStringLiteral("Repeticiones: ") +
               json::leerTexto(s, "repeticionesGeneradas", QStringLiteral("0")) + QStringLiteral(" / ") +
               json::leerTexto(s, "maxRepeticiones");
    }
    return QStringLiteral("Indefinido");
}

} // namespace

// Needs the employee list because a series may carry just the id of its assignee. The title and
// the assignee, days, limit and hint lines have fallbacks or fixed text; the time and the
// description are left out when blank.
TextosTarjetaSerie textosTarjetaSerie(const Json& s, const QList<UsuarioAdmin>& empleados) {
    TextosTarjetaSerie x;
    x.titulo = json::leerTexto(s, "titulo").trimmed();
    if (x.titulo.isEmpty()) x.titulo = QStringLiteral("Serie recurrente");
    x.subtitulo << QStringLiteral("Asignado: ") + asignadoSerie(s, empleados);
    x.subtitulo << QStringLiteral(u"Días: ") + diasSerie(s);
    const QString hora = json::leerTexto(s, "horaRecordatorio").trimmed();
    if (!hora.isEmpty()) x.subtitulo << QStringLiteral("Hora: ") + horaAmPmDesdeHhMm(hora);
    x.subtitulo << QStringLiteral(u"Límite: ") + limiteSerie(s);
    const QString desc = json::leerTexto(s, "descripcion").trimmed();
    if (!desc.isEmpty()) x.subtitulo << desc;
    x.subtitulo << QStringLiteral("Toca para editar");
    return x;
}

QVariant ModeloListaTareas::dato(const FilaListaTareas& f, int rol) const {
    // The prefix keeps a task and a series with the same number apart: id 5 gives "tarea-card-5"
    // or "serie-5". A record without an id uses its position within its own group instead.
    if (rol == RolLlave) {
        if (f.tipo == FilaListaTareas::Tipo::tarea)
            return QStringLiteral("tarea-card-") + QString::number(f.tarea.idTarea.value_or(f.posicion));
        if (f.tipo == FilaListaTareas::Tipo::serie)
            return QStringLiteral("serie-") +
                   QString::number(json::leerEntero(f.serie, "idSerie", f.posicion));
        return QStringLiteral("series-recurrentes");
    }
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole) {
        if (f.tipo == FilaListaTareas::Tipo::tarea) return f.tarea.titulo;
        if (f.tipo == FilaListaTareas::Tipo::serie) return textosTarjetaSerie(f.serie, empleados).titulo;
        return QStringLiteral("Series recurrentes");
    }
    // The model builds these texts because it holds the employee list; the delegate asks for them
    // through this role. For a task or the header the role gives an empty QVariant.
    if (rol == RolTextosSerie && f.tipo == FilaListaTareas::Tipo::serie)
        return QVariant::fromValue(textosTarjetaSerie(f.serie, empleados));
    return {};
}

namespace {

// Dónde va cada cosa de una tarjeta para un ancho dado: lo mismo mide y pinta.
struct MedidaTarjetaTarea {
    QRect tarjeta;
    QRect titulo;
    // Stays a null rectangle when the task has no chips; paint tests this before drawing them.
    QRect chips;
    // One rectangle per entry of subtitulo, in the same order; paint indexes both lists with the
    // same i.
    QList<QRect> lineas;
    // Height of the whole row, including the 4 px margins above and below the card.
    int alto = 0;
};

// The huge height leaves the width as the one real limit, so the result is the full height of the
// wrapped text.
int altoTextoTarea(const QString& texto, const QFont& f, int ancho) {
    return QFontMetrics(f).boundingRect(QRect(0, 0, ancho, 100000), Qt::TextWordWrap, texto).height();
}

QFont fuenteChipTarea(const QFont& base) {
    QFont f = base;
    // pointSizeF is -1 for a font sized in pixels; 10 pt is then taken as the base, which gives
    // 8.5 pt.
    f.setPointSizeF((base.pointSizeF() > 0 ? base.pointSizeF() : 10) * 0.85);
    return f;
}

int anchoChipTarea(const QString& texto, const QFont& f) {
    // Left padding, icon, gap, text and right padding. A 30 px text gives a 62 px chip;
    // pintarChipTarea starts the text at 24 = 6 + 14 + 4, so both must change together.
    return 6 + 14 + 4 + QFontMetrics(fuenteChipTarea(f)).horizontalAdvance(texto) + 8;
}

QFont negritaTarea(const QFont& f) {
    QFont n = f;
    n.setBold(true);
    return n;
}

// Uses the left, top and width of the row but not its height, so sizeHint can pass a dummy height
// and paint the real rectangle with equal results. The liquidar flag must be the same in both
// calls, or the text would wrap at another width and outgrow its row.
MedidaTarjetaTarea medirTarjetaTarea(const TextosTarjetaTarea& t, bool liquidar, const QRect& fila,
                                     const QFont& f) {
    MedidaTarjetaTarea m;
    m.tarjeta = fila.adjusted(12, 4, -12, -4);
    const int x = m.tarjeta.left() + 14;
    // For a 360 px row the card is 336 px wide, leaving 308 px of text, or 264 px when the button
    // needs its 44. The floor of 80 keeps a very narrow view from giving a zero or negative width.
    const int ancho = std::max(80, m.tarjeta.width() - 28 - (liquidar ? kBotonLiquidar + 4 : 0));
    int y = m.tarjeta.top() + 12;
    const QFont negrita = negritaTarea(f);
    int anchoChips = 0;
    // Each chip adds 6 px for the gap after it, matching the step pintarChipTarea takes between
    // chips.
    if (t.chipCita) anchoChips += anchoChipTarea(QStringLiteral("Cita"), f) + 6;
    if (t.chipHoja) anchoChips += anchoChipTarea(QStringLiteral("Hoja"), f) + 6;
    const int altoChip = QFontMetrics(fuenteChipTarea(f)).height() + 6;
    const int anchoTitulo = QFontMetrics(negrita).horizontalAdvance(t.titulo);
    // The chips share the title's line just when the unwrapped title, an 8 px gap and the chips
    // fit. With 264 px available and 100 px of chips, a 150 px title shares the line (258) and a
    // 160 px one does not (268), so the title wraps and the chips go below.
    if (anchoChips > 0 && anchoTitulo + 8 + anchoChips <= ancho) {
        const int alto = std::max(QFontMetrics(negrita).height(), altoChip);
        m.titulo = QRect(x, y, anchoTitulo + 2, alto);
        m.chips = QRect(x + anchoTitulo + 8, y, anchoChips, alto);
        y += alto;
    } else {
        const int alto = altoTextoTarea(t.titulo, negrita, ancho);
        m.titulo = QRect(x, y, ancho, alto);
        y += alto;
        if (anchoChips > 0) {
            m.chips = QRect(x, y + 2, anchoChips, altoChip);
            y += altoChip + 2;
        }
    }
    y += 2;
    for (const QString& l : t.subtitulo) {
        const int alto = altoTextoTarea(l, f, ancho);
        m.lineas << QRect(x, y, ancho, alto);
        y += alto;
    }
    // A card with the button is at least 40 + 24 px high so the button fits even beside a short
    // text; the final 8 restores the two 4 px margins, giving a row of at least 72 px.
    m.alto = std::max(y + 12 - m.tarjeta.top(), liquidar ? kBotonLiquidar + 24 : 0) + 8;
    return m;
}

// Same contract as medirTarjetaTarea, with the text starting after the icon square: in a 360 px
// row x is 12 + 14 + 40 + 12 = 78 and the text width is 255. The chips rectangle is left null.
MedidaTarjetaTarea medirTarjetaSerie(const TextosTarjetaSerie& t, const QRect& fila, const QFont& f) {
    MedidaTarjetaTarea m;
    m.tarjeta = fila.adjusted(12, 4, -12, -4);
    const int x = m.tarjeta.left() + 14 + kIconoSerie + 12;
    const int ancho = std::max(80, m.tarjeta.right() - 14 - x);
    int y = m.tarjeta.top() + 12;
    const int altoTitulo = altoTextoTarea(t.titulo, negritaTarea(f), ancho);
    m.titulo = QRect(x, y, ancho, altoTitulo);
    y += altoTitulo + 2;
    for (const QString& l : t.subtitulo) {
        const int alto = altoTextoTarea(l, f, ancho);
        m.lineas << QRect(x, y, ancho, alto);
        y += alto;
    }
    m.alto = std::max(y + 12 - m.tarjeta.top(), kIconoSerie + 24) + 8;
    return m;
}

// Draws one chip at the left edge of r and then moves that edge forward, so successive calls with
// the same r place the chips side by side. The caller passes a copy because r is modified.
void pintarChipTarea(QPainter* p, QRect& r, const QString& texto, const QString& icono, const QFont& f) {
    const int ancho = anchoChipTarea(texto, f);
    const QFont fc = fuenteChipTarea(f);
    const int alto = QFontMetrics(fc).height() + 6;
    const QRect chip(r.left(), r.center().y() - alto / 2, ancho, alto);
    p->setPen(QPen(kTextoTenueTarjetaTarea, 1));
    p->setBrush(QColor(255, 255, 255, 140));
    p->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), alto / 2.0, alto / 2.0);
    iconoMaterial(icono, kTextoTarjetaTarea, 14)
        .paint(p, QRect(chip.left() + 6, chip.center().y() - 7, 14, 14));
    p->setFont(fc);
    p->setPen(kTextoTarjetaTarea);
    p->drawText(QRect(chip.left() + 24, chip.top(), ancho - 28, alto), Qt::AlignVCenter | Qt::AlignLeft,
                texto);
    // QRect::right() is left + width - 1, so adding 7 leaves the 6 px gap counted in
    // medirTarjetaTarea.
    r.setLeft(chip.right() + 7);
}

} // namespace

// Gives the button area in the coordinates of the row passed in. paint and eventFilter both use
// it, so the drawn icon and the clickable zone coincide. In a 360 px row it starts at x = 299,
// clear of the text, which ends before 290.
QRect DelegadoListaTareas::rectLiquidar(const QRect& fila) {
    const QRect t = fila.adjusted(12, 4, -12, -4);
    return QRect(t.right() - 8 - kBotonLiquidar, t.top() + 8, kBotonLiquidar, kBotonLiquidar);
}

QSize DelegadoListaTareas::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
    const std::optional<FilaListaTareas> registro = registroDeFila<FilaListaTareas>(indice);
    // The row height depends on the wrapping width, which is taken from the viewport of the parent
    // view; without a view as parent, 360 px is assumed.
    const auto* vista = qobject_cast<const QAbstractItemView*>(parent());
    const int ancho = vista ? vista->viewport()->width() : 360;
    if (!registro) return QSize(ancho, 80);
    const FilaListaTareas& f = *registro;
    // The height of 10 is a filler: the measuring functions do not read it.
    const QRect fila(0, 0, ancho, 10);
    switch (f.tipo) {
    case FilaListaTareas::Tipo::encabezado:
        return QSize(ancho, QFontMetrics(negritaTarea(opcion.font)).height() + 20);
    case FilaListaTareas::Tipo::serie: {
        // The texts come from the model, not from the record, because they may need an employee's
        // name.
        const auto t = indice.data(ModeloListaTareas::RolTextosSerie).value<TextosTarjetaSerie>();
        return QSize(ancho, medirTarjetaSerie(t, fila, opcion.font).alto);
    }
    case FilaListaTareas::Tipo::tarea:
        break;
    }
    return QSize(
        ancho, medirTarjetaTarea(textosTarjetaTarea(f.tarea), f.tarea.esPendiente(), fila, opcion.font).alto);
}

// Each branch after save() must call restore() before leaving, or its pen, font and brush would
// leak into the next row painted.
void DelegadoListaTareas::paint(QPainter* p, const QStyleOptionViewItem& opcion,
                                const QModelIndex& indice) const {
    const std::optional<FilaListaTareas> fila = registroDeFila<FilaListaTareas>(indice);
    if (!fila) return;
    const FilaListaTareas& f = *fila;
    const auto& c = AppTheme::actual().colores;
    const bool enfocada = opcion.state.testFlag(QStyle::State_HasFocus);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (f.tipo == FilaListaTareas::Tipo::encabezado) {
        p->setFont(negritaTarea(opcion.font));
        p->setPen(c.onSurface);
        p->drawText(opcion.rect.adjusted(16, 8, -16, -4), Qt::AlignLeft | Qt::AlignBottom,
                    QStringLiteral("Series recurrentes"));
        p->restore();
        return;
    }
    if (f.tipo == FilaListaTareas::Tipo::serie) {
        const auto t = indice.data(ModeloListaTareas::RolTextosSerie).value<TextosTarjetaSerie>();
        const MedidaTarjetaTarea med = medirTarjetaSerie(t, opcion.rect, opcion.font);
        // Series cards take their colours from the theme, unlike task cards, whose light
        // background forces fixed dark text.
        pintarTarjetaDeLista(p, med.tarjeta, enfocada);
        iconoMaterial(QStringLiteral("repeat"), c.primary, 26)
            .paint(p, QRect(med.tarjeta.left() + 14 + 7, med.tarjeta.top() + 12 + 7, 26, 26));
        p->setFont(negritaTarea(opcion.font));
        p->setPen(c.onSurface);
        p->drawText(med.titulo, Qt::AlignLeft | Qt::TextWordWrap, t.titulo);
        p->setFont(opcion.font);
        p->setPen(c.onSurfaceVariant);
        for (int i = 0; i < t.subtitulo.size(); ++i)
            p->drawText(med.lineas.at(i), Qt::AlignLeft | Qt::TextWordWrap, t.subtitulo.at(i));
        p->restore();
        return;
    }
    const CrmTarea& tarea = f.tarea;
    const TextosTarjetaTarea t = textosTarjetaTarea(tarea);
    const bool pendiente = tarea.esPendiente();
    const MedidaTarjetaTarea med = medirTarjetaTarea(t, pendiente, opcion.rect, opcion.font);
    // These cards draw their own focus mark: a 2 px border in the primary colour replaces the 1 px
    // border of the state.
    p->setPen(QPen(enfocada ? c.primary : colorBordeTarjetaTarea(tarea), enfocada ? 2 : 1));
    p->setBrush(colorFondoTarjetaTarea(tarea));
    p->drawRoundedRect(QRectF(med.tarjeta).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p->setFont(negritaTarea(opcion.font));
    p->setPen(kTextoTarjetaTarea);
    p->drawText(med.titulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, t.titulo);
    if (!med.chips.isNull()) {
        // A working copy, since pintarChipTarea shifts its left edge after each chip.
        QRect r = med.chips;
        if (t.chipCita) pintarChipTarea(p, r, QStringLiteral("Cita"), QStringLiteral("event"), opcion.font);
        if (t.chipHoja)
            pintarChipTarea(p, r, QStringLiteral("Hoja"), QStringLiteral("description"), opcion.font);
    }
    p->setFont(opcion.font);
    p->setPen(kTextoTenueTarjetaTarea);
    for (int i = 0; i < t.subtitulo.size(); ++i)
        p->drawText(med.lineas.at(i), Qt::AlignLeft | Qt::TextWordWrap, t.subtitulo.at(i));
    if (pendiente) {
        const QRect b = rectLiquidar(opcion.rect);
        // The 40 px button zone minus 6 px per side leaves exactly the 28 px of the icon, so the
        // clickable area is larger than the drawing.
        iconoMaterial(QStringLiteral("check_circle"), QColor(0xFF2E7D32), 28)
            .paint(p, b.adjusted(6, 6, -6, -6));
    }
    p->restore();
}

CrmTareasPantalla::CrmTareasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CrmTareasController>()) {
    setObjectName(QStringLiteral("crmTareasPantalla"));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    AppTituloAppbar::Opciones op;
    op.acciones << new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                  QStringLiteral("recargarTareas"));
    // acciones.last() is the refresh button just until nuevaTarea_ is appended, so this connection
    // has to stay before that step.
    connect(static_cast<BotonIcono*>(op.acciones.last()), &QToolButton::clicked, this,
            [this] { lanzar(c_.cargar(), kOrigenPantallaTareas); });
    nuevaTarea_ = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nueva tarea"),
        [this] { lanzar(mostrarFormularioTareaCrm(this), kOrigenPantallaTareas); },
        QStringLiteral("nuevaTarea"), 520);
    op.acciones << nuevaTarea_;
    barra_ = new AppTituloAppbar(QStringLiteral("Tareas"), op, this);
    raiz_->addWidget(barra_);

    sinPermiso_ = new QLabel(QStringLiteral("No tienes permiso para ver tareas."), this);
    sinPermiso_->setObjectName(QStringLiteral("sinPermisoTareas"));
    static_cast<QLabel*>(sinPermiso_)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel*>(sinPermiso_)->setWordWrap(true);
    raiz_->addWidget(sinPermiso_, 1);

    cuerpo_ = new QWidget(this);
    auto* col = new QVBoxLayout(cuerpo_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    filtro_ = new QWidget(cuerpo_);
    filtro_->setObjectName(QStringLiteral("filtroEquipo"));
    {
        auto* f = new QVBoxLayout(filtro_);
        f->setContentsMargins(16, 8, 16, 8);
        f->addWidget(new QLabel(QStringLiteral("Empleado"), filtro_));
        empleado_ = new QComboBox(filtro_);
        empleado_->setObjectName(QStringLiteral("filtroEmpleado"));
        connect(empleado_, &QComboBox::activated, this, [this](int i) {
            const QVariant v = empleado_->itemData(i);
            c_.filtrarEquipo(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
        });
        f->addWidget(empleado_);
    }
    col->addWidget(filtro_);

    area_ = new QStackedWidget(cuerpo_);
    area_->setObjectName(QStringLiteral("areaTareas"));
    // The order of the addWidget calls on area_ fixes the page numbers used in redibujar_: 0
    // loading, 1 error, 2 list, 3 empty.
    area_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoTareas")));
    // Builds a scrollable page with centred text and returns it, storing the label through the
    // texto reference so redibujar_ can change the message later. With conError it also adds the
    // icon and the retry button.
    const auto bloque = [this](const QString& nombre, QLabel*& texto, bool conError) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(nombre);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(24, 24, 24, 24);
        l->addStretch(1);
        if (conError) {
            auto* icono = new QLabel;
            icono->setObjectName(QStringLiteral("iconoSinRed"));
            icono->setAlignment(Qt::AlignCenter);
            // The QPointer becomes null when the label is destroyed, so a later call of pintar
            // does nothing instead of touching a dead widget.
            QPointer<QLabel> pi(icono);
            const auto pintar = [pi] {
                if (pi)
                    pi->setPixmap(iconoMaterial(QStringLiteral("cloud_off"),
                                                AppTheme::actual().colores.onSurfaceVariant, 40)
                                      .pixmap(40, 40));
            };
            pintar();
            alCambiarTema(icono, pintar);
            l->addWidget(icono);
        }
        texto = new QLabel;
        texto->setObjectName(nombre + QStringLiteral("Texto"));
        texto->setAlignment(Qt::AlignCenter);
        texto->setWordWrap(true);
        l->addWidget(texto);
        if (conError) {
            auto* reintentar = new QPushButton(QStringLiteral("Reintentar"));
            reintentar->setObjectName(QStringLiteral("reintentarTareas"));
            QPointer<QPushButton> pb(reintentar);
            const auto pintar = [pb] {
                if (!pb) return;
                const auto& t = AppTheme::actual();
                pb->setStyleSheet(estilos_kit::botonTonal(t, 17, 16));
                pb->setIcon(iconoMaterial(QStringLiteral("refresh"), t.colores.onSecondaryContainer, 18));
            };
            pintar();
            alCambiarTema(reintentar, pintar);
            connect(reintentar, &QPushButton::clicked, this,
                    [this] { lanzar(c_.cargar(), kOrigenPantallaTareas); });
            auto* fila = new QHBoxLayout;
            fila->addStretch(1);
            fila->addWidget(reintentar);
            fila->addStretch(1);
            l->addLayout(fila);
        }
        l->addStretch(1);
        scroll->setWidget(w);
        instalarRecargaConRueda(scroll, [this] { lanzar(c_.cargar(), kOrigenPantallaTareas); });
        return scroll;
    };
    area_->addWidget(bloque(QStringLiteral("errorTareas"), textoError_, true));
    {
        auto* conLista = new QWidget;
        auto* l = new QVBoxLayout(conLista);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        progreso_ = new QProgressBar;
        progreso_->setObjectName(QStringLiteral("progresoTareas"));
        // A range of 0 to 0 puts QProgressBar in its busy mode, with no percentage.
        progreso_->setRange(0, 0);
        progreso_->setTextVisible(false);
        progreso_->setFixedHeight(3);
        l->addWidget(progreso_);
        lista_ = new QListView;
        lista_->setObjectName(QStringLiteral("listaTareas"));
        modelo_ = new ModeloListaTareas(lista_);
        lista_->setModel(modelo_);
        // The list must be the delegate's parent: sizeHint reads the viewport width from it.
        lista_->setItemDelegate(new DelegadoListaTareas(lista_));
        lista_->setFrameShape(QFrame::NoFrame);
        lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lista_->setSelectionMode(QAbstractItemView::NoSelection);
        // Lays the rows out again when the view is resized, since a new width changes the wrapping
        // and so the card heights.
        lista_->setResizeMode(QListView::Adjust);
        // Two filters are needed because mouse events arrive at the viewport and key events at the
        // list itself.
        lista_->viewport()->installEventFilter(this);
        lista_->installEventFilter(this);
        instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargar(), kOrigenPantallaTareas); });
        l->addWidget(lista_, 1);
        area_->addWidget(conLista);
    }
    area_->addWidget(bloque(QStringLiteral("vacioTareas"), textoVacio_, false));
    col->addWidget(area_, 1);
    raiz_->addWidget(cuerpo_, 1);

    // Any of these properties triggers a full redraw. The notifiers are kept in vigias_ because
    // destroying a QPropertyNotifier cancels its subscription.
    for (QUntypedBindable b :
         {QUntypedBindable(&c_.tareas), QUntypedBindable(&c_.series), QUntypedBindable(&c_.cargando),
          QUntypedBindable(&c_.error), QUntypedBindable(&c_.tab), QUntypedBindable(&c_.capacidades),
          QUntypedBindable(&c_.empleados), QUntypedBindable(&c_.filtroIdUsuario)}) {
        vigias_.push_back(b.addNotifier([this] { redibujar_(); }));
    }
    // The delegate reads the theme colours on each paint, so a repaint is enough and the rows need
    // no rebuilding.
    alCambiarTema(this, [this] { lista_->viewport()->update(); });
    // addNotifier reports later changes but not the current value, so the first state has to be
    // drawn by hand.
    redibujar_();
}

CrmTareasPantalla::~CrmTareasPantalla() = default;

// Rebuilds the tab bar just when the number of tabs changes, that is, when the permission to see
// the team's tasks is gained or lost; otherwise the existing bar is kept.
void CrmTareasPantalla::construirPestanas_() {
    const bool equipo = c_.capacidades.value().puedeVerEquipoTareas();
    const int cuantas = equipo ? 5 : 4;
    if (pestanas_ && cuantas == cuantasPestanas_) return;
    if (pestanas_) {
        // deleteLater waits for the event loop, so the old bar is hidden now to avoid showing two
        // at once.
        pestanas_->hide();
        pestanas_->deleteLater();
    }
    cuantasPestanas_ = cuantas;
    pestanas_ = new QTabBar(cuerpo_);
    pestanas_->setObjectName(QStringLiteral("tareas-tabs-") + QString::number(cuantas));
    pestanas_->setDrawBase(false);
    pestanas_->setExpanding(false);
    pestanas_->setUsesScrollButtons(true);
    QStringList nombres{QStringLiteral("Hoy"), QStringLiteral("Pendientes"), QStringLiteral("Programados"),
                        QStringLiteral("Historial")};
    if (equipo) nombres << QStringLiteral("Equipo");
    for (const QString& n : nombres)
        pestanas_->addTab(n);
    // Done before connecting, so neither adding tabs nor this selection calls cambiarTab. Index 4
    // exists just in the five-tab bar, hence the check.
    if (c_.tab.value() < cuantas) pestanas_->setCurrentIndex(c_.tab.value());
    connect(pestanas_, &QTabBar::currentChanged, this, [this](int i) {
        // The index is -1 when the bar has no current tab, and an index equal to the controller's
        // is not a change to report.
        if (i >= 0 && c_.tab.value() != i) c_.cambiarTab(i);
    });
    // Position 0 puts the bar above the filter and the list, also when it replaces an earlier one.
    static_cast<QVBoxLayout*>(cuerpo_->layout())->insertWidget(0, pestanas_);
}

void CrmTareasPantalla::redibujarFiltro_() {
    const bool equipo = c_.enTabEquipo();
    filtro_->setVisible(equipo);
    if (!equipo) return;
    empleado_->clear();
    empleado_->addItem(QStringLiteral("Todos"), QVariant());
    for (const UsuarioAdmin& u : c_.empleados.value())
        empleado_->addItem(u.nombreParaMostrar(), QVariant::fromValue(u.idUsuario));
    const auto f = c_.filtroIdUsuario.value();
    const int i = f ? empleado_->findData(QVariant::fromValue(*f)) : -1;
    empleado_->setCurrentIndex(i > 0 ? i : 0);
}

// Derives all visible state from the controller's current values, so it can be called any number
// of times and in any order of property changes. Without permission it stops after hiding the body
// and the actions.
void CrmTareasPantalla::redibujar_() {
    const AppCapacidades cap = c_.capacidades.value();
    const bool ver = cap.puedeVerTareas();
    sinPermiso_->setVisible(!ver);
    cuerpo_->setVisible(ver);
    // The button is not held in a member, so it is looked up by the object name given in the
    // constructor.
    for (QWidget* w : barra_->findChildren<QWidget*>(QStringLiteral("recargarTareas")))
        w->setVisible(ver);
    nuevaTarea_->setVisible(ver && cap.puedeCrearTareas());
    if (!ver) return;
    construirPestanas_();
    if (pestanas_->currentIndex() != c_.tab.value() && c_.tab.value() < pestanas_->count()) {
        // The bar is following the controller here, so its signals are blocked to avoid handling
        // the move as a user's choice.
        const QSignalBlocker bloqueo(pestanas_);
        pestanas_->setCurrentIndex(c_.tab.value());
    }
    redibujarFiltro_();

    const QList<CrmTarea> tareas = c_.tareas.value();
    // Series belong to the scheduled tab; in the others the list is left empty even if the
    // controller still holds some.
    const QList<Json> series = c_.enTabProgramados() ? c_.series.value() : QList<Json>{};
    QList<FilaListaTareas> filas;
    for (int i = 0; i < tareas.size(); ++i) {
        FilaListaTareas f;
        f.tarea = tareas.at(i);
        f.posicion = i;
        filas << f;
    }
    // The header separates two groups, so it is left out when either is empty. Two tasks and three
    // series give six rows: tasks in 0 and 1, the header in 2 and series in 3 to 5, with posicion
    // starting again at 0.
    if (!series.isEmpty() && !tareas.isEmpty()) {
        FilaListaTareas f;
        f.tipo = FilaListaTareas::Tipo::encabezado;
        filas << f;
    }
    for (int i = 0; i < series.size(); ++i) {
        FilaListaTareas f;
        f.tipo = FilaListaTareas::Tipo::serie;
        f.serie = series.at(i);
        f.posicion = i;
        filas << f;
    }
    // Set before reemplazar, so the series texts find the employee names when the new rows are
    // asked for.
    modelo_->empleados = c_.empleados.value();
    modelo_->reemplazar(filas);
    const bool cargando = c_.cargando.value();
    const QString error = c_.error.value();
    // Loading and error take the whole area just when there are no tasks. If tasks are already
    // present, a reload or an error keeps the list in view, with the thin bar marking the load.
    // Series alone, with no load and no error, also select the list; with no rows the page stays
    // at 3.
    int pagina = 3;
    if (cargando && tareas.isEmpty() && error.isEmpty())
        pagina = 0;
    else if (!error.isEmpty() && tareas.isEmpty())
        pagina = 1;
    else if (!filas.isEmpty())
        pagina = 2;
    textoError_->setText(error);
    textoVacio_->setText(c_.enTabProgramados() ? QStringLiteral("Sin tareas programadas ni series activas")
                                               : QStringLiteral("Sin tareas"));
    progreso_->setVisible(cargando);
    area_->setCurrentIndex(pagina);
}

void CrmTareasPantalla::tocarFila(int fila, bool enLiquidar) {
    // Rejects rows outside the current model, which may have been rebuilt with fewer rows since
    // the caller got its number.
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const FilaListaTareas f = modelo_->en(fila);
    if (f.tipo == FilaListaTareas::Tipo::serie) {
        lanzar(mostrarEditarSerieCrm(this, c_, f.serie), kOrigenPantallaTareas);
        return;
    }
    if (f.tipo != FilaListaTareas::Tipo::tarea) return;
    const CrmTarea t = f.tarea;
    // enLiquidar says just where the click fell, and eventFilter computes that zone for rows of
    // any kind. A click there on a task that is not pending opens the detail, like the rest of the
    // card.
    if (enLiquidar && t.esPendiente()) {
        lanzar(liquidarTarea_(t), kOrigenPantallaTareas);
        return;
    }
    lanzar(mostrarDetalleTareaCrm(t), kOrigenPantallaTareas);
}

bool CrmTareasPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        // Returning false lets the list handle the other buttons and clicks on empty space as
        // usual.
        if (m->button() != Qt::LeftButton) return false;
        const QPoint punto = m->position().toPoint();
        const QModelIndex i = lista_->indexAt(punto);
        if (!i.isValid()) return false;
        // visualRect and the event position are both in viewport coordinates, so they can be
        // compared directly even when the list is scrolled.
        const bool enLiquidar = DelegadoListaTareas::rectLiquidar(lista_->visualRect(i)).contains(punto);
        tocarFila(i.row(), enLiquidar);
        return true;
    }
    if (objeto == lista_) {
        // A negative result means the event chose no row, and it then goes on to the base class.
        // Enter calls tocarFila without enLiquidar, so the keyboard opens the detail of a pending
        // task instead of settling it.
        const int fila = filaElegidaConEnter(lista_, objeto, evento);
        if (fila >= 0) {
            tocarFila(fila);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Takes the task by value: the copy lives in the coroutine frame and stays valid while the
// question is open, even if redibujar_ replaces the rows meanwhile.
QCoro::Task<> CrmTareasPantalla::liquidarTarea_(CrmTarea t) {
    auto pregunta = confirmarLiquidarTarea(t, this);
    const bool si = co_await std::move(pregunta);
    // Declining ends the coroutine before the controller is called, so the task is left as it was.
    if (!si) co_return;
    auto espera = c_.liquidar(t);
    co_await std::move(espera);
}

} // namespace nuvra
