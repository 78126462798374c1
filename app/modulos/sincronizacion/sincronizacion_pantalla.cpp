/*
 * Builds the synchronization page as one scrolling column and redraws that column whole whenever
 * an observable it read, or the theme, changes. construir_() empties the column and fills it again
 * from the controller, the connectivity service and the cache pull service, so no card keeps state
 * between two passes. Button presses run the other way: they start coroutines of the controller or
 * of the update service through lanzar, guarded by a QPointer. The queue, the rejected items and
 * the devices are painted rows inside list views, and there measuring, painting and hit testing
 * must share one geometry, taken from MedidasFilaSync and areaBotonConflicto.
 */
#include "modulos/sincronizacion/sincronizacion_pantalla.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/vigia_tema.h"
#include "core/update/app_update_service.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/sincronizacion/sincronizacion_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Origin passed to lanzar with the controller's coroutines; the app update passes
// AppUpdateService::fuente instead, since that work belongs to the service.
const QString kOrigenPantalla = QStringLiteral("Sincronizacion");

// Looks the theme up on each call instead of caching it, so models and delegates that call it
// while painting get the colours in force at that moment.
const EsquemaColores& colores() {
    return AppTheme::actual().colores;
}

// A theme may leave tertiary as an invalid QColor; falling back to secondary keeps the offline and
// warning icons tinted with a real colour.
QColor terciario() {
    const QColor t = colores().tertiary;
    return t.isValid() ? t : colores().secondary;
}

// The label has no parent, so the caller must add it to a layout that will own it. The role
// travels as a dynamic property for the application style sheet to select on, while an explicit
// colour goes inline. HexArgb keeps the alpha: black at alpha 128 becomes #80000000, which a plain
// name() would turn into opaque black.
QLabel* etiqueta(const QString& texto, const QString& nombre = {}, RolTexto rol = RolTexto::cuerpoMediano,
                 std::optional<QColor> color = std::nullopt) {
    auto* l = new QLabel(texto);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    if (color) l->setStyleSheet(QStringLiteral("color: %1;").arg(color->name(QColor::HexArgb)));
    return l;
}

// setStyleSheet replaces the label's whole inline sheet. Nothing is lost here because etiqueta is
// called without a colour; if one were passed, this line would drop it.
QLabel* seccion(const QString& texto) {
    auto* l = etiqueta(texto, {}, RolTexto::tituloMediano);
    l->setStyleSheet(QStringLiteral("font-weight: 700; margin-top: 12px;"));
    return l;
}

// Returns the frame and hands its inner layout back through capa, overwriting whatever pointer
// came in. The frame owns the layout, so callers fill capa and then add only the frame to the
// column.
QFrame* tarjeta(const QString& nombre, QVBoxLayout*& capa) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    capa = new QVBoxLayout(t);
    capa->setContentsMargins(16, 12, 16, 12);
    capa->setSpacing(8);
    return t;
}

// Icono, título y subtítulo, como una fila de lista.
QWidget* filaEstado(const QString& icono, const QColor& colorIcono, const QString& titulo,
                    const QString& subtitulo, const QString& nombre,
                    std::optional<QColor> colorSubtitulo = std::nullopt) {
    // The three object names derive from nombre: "red" gives icono_red, titulo_red and
    // subtitulo_red. Rows built in a loop with one nombre share these names, so a findChild by
    // name reaches just one of them.
    auto* fila = new QWidget;
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* i = new QLabel;
    i->setFixedSize(28, 28);
    i->setPixmap(iconoMaterial(icono, colorIcono, 28).pixmap(28, 28));
    i->setObjectName(QStringLiteral("icono_") + nombre);
    // A pixmap doesn't reveal which icon it came from, so the name is kept beside it as a
    // property.
    i->setProperty("icono", icono);
    // Top alignment keeps the icon next to the first line when the text wraps into several.
    h->addWidget(i, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(etiqueta(titulo, QStringLiteral("titulo_") + nombre, RolTexto::tituloPequeno));
    // An empty subtitle gets no label at all, because an empty one would still take its line and
    // the 2 px of spacing under the title.
    if (!subtitulo.isEmpty())
        textos->addWidget(etiqueta(subtitulo, QStringLiteral("subtitulo_") + nombre, RolTexto::cuerpoPequeno,
                                   colorSubtitulo));
    h->addLayout(textos, 1);
    return fila;
}

// accion must be callable, since a click invokes it without checking. The button is also the
// context object of the connection, so the callback and whatever it captured go away with the
// button on the next rebuild. The icon is tinted once, here, which is one reason a theme change
// has to rebuild the page.
QPushButton* botonTexto(const QString& texto, const QString& icono, const QString& nombre,
                        std::function<void()> accion, bool habilitado = true) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", "texto");
    if (!icono.isEmpty()) b->setIcon(iconoMaterial(icono, colores().primary, 18));
    b->setEnabled(habilitado);
    QObject::connect(b, &QPushButton::clicked, b, [accion = std::move(accion)] { accion(); });
    return b;
}

// A range of 0 to 0 is how Qt asks for a busy bar with no percentage. A caller that knows the
// progress sets a real range afterwards, as the update card does.
QProgressBar* barraIndeterminada() {
    auto* p = new QProgressBar;
    p->setRange(0, 0);
    p->setTextVisible(false);
    p->setFixedHeight(4);
    return p;
}

// The line itself is drawn by the style sheet through the "divisor" property; this only fixes its
// height at 1 px.
QWidget* divisor() {
    auto* d = new QFrame;
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

// siFalta covers two cases alike, a field that is absent and one that is null. Any other value
// goes through json::textoDe as it is, so the fallback does not step in for a field that is
// present but blank.
QString valor(const Json& o, const char* k, const QString& siFalta = {}) {
    const Json* v = json::campo(o, k);
    if (!v || v->is_null()) return siFalta;
    return json::textoDe(*v);
}

// Joins one piece per conflicting field. With revision false, a field "precio" whose valorServidor
// is 12 reads "precio: servidor 12"; with revision true it names the winner instead. Any ganador
// other than "dispositivo", a missing one included, is told as the server's win. With no conflicts
// the result is empty, and callers use that to skip the line.
QString conflictosTexto(const OutboxItem& fila, bool revision) {
    QStringList partes;
    for (const Json& c : fila.conflictos()) {
        const QString campo = valor(c, "campo");
        if (revision) {
            partes << campo + (valor(c, "ganador") == u"dispositivo" ? QStringLiteral(": ganó este equipo")
                                                                     : QStringLiteral(": ganó el servidor"));
        } else {
            partes << campo + QStringLiteral(": servidor ") + valor(c, "valorServidor");
        }
    }
    return partes.join(QStringLiteral(" · "));
}

// Las medidas de las filas pintadas: las mismas de la fila de icono, título y subtítulo
// con widgets, 8 de aire entre filas como en la tarjeta, y los botones de icono de 20 con
// el tamaño y la separación que les daba el estilo (34 de lado, 9 entre uno y otro).
struct MedidasFilaSync {
    static constexpr int kIcono = 28, kTrasIcono = 12, kEntreTextos = 2, kAire = 8;
    static constexpr int kIconoBoton = 20, kAntesBotones = 6, kEntreBotones = 9;
    static constexpr int kLadoBoton = 34;
    // 6 + 2 * 34 + 9 = 83 px, taken from the text column only in rows that have buttons.
    // areaBotonConflicto places the buttons with the same constants, so changing one here moves
    // both the text limit and the click areas.
    static constexpr int kAnchoBotones = kAntesBotones + 2 * kLadoBoton + kEntreBotones;

    // Height the text needs once wrapped to ancho. The 100000 is just a ceiling high enough not to
    // limit the result, and qMax keeps the width valid before the view has one. The font and the
    // TextWordWrap flag must match those of the drawText that paints the text; otherwise lines
    // would be cut or leave gaps. Empty text measures 0, not one blank line.
    static int altoTexto(const QFont& f, int ancho, const QString& texto) {
        if (texto.isEmpty()) return 0;
        return QFontMetrics(f)
            .boundingRect(QRect(0, 0, qMax(1, ancho), 100000), Qt::TextWordWrap, texto)
            .height();
    }
};

// La vista se alarga a todo su contenido: la página ya se desplaza entera y una lista con
// su propia barra dentro de ella escondería filas.
class VistaFilasSync : public QListView {
public:
    // Sets the list up to look like plain content of the card: no frame, no selection, no focus,
    // no scroll bars.
    explicit VistaFilasSync(const QString& nombre) {
        setObjectName(nombre);
        setFrameShape(QFrame::NoFrame);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFocusPolicy(Qt::NoFocus);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Adjust lays the rows out again on each resize. With QListView's default they would keep
        // the heights measured for the earlier width, and rewrapped text would no longer fit them.
        setResizeMode(QListView::Adjust);
        setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
        QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Tells layouts that the height depends on the width: the narrower the page, the more
        // lines the rows wrap into.
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    // Uses the current width, so the answer goes stale when the width changes; resizeEvent asks
    // for a new one.
    QSize sizeHint() const override { return {QListView::sizeHint().width(), heightForWidth(width())}; }
    // Lets the column get narrower than QListView's own minimum, so the list does not force the
    // page wider.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QListView::resizeEvent(e);
        // Only a new width changes the wrapping. Height changes are usually the layout's reply to
        // this same hint, and announcing them again would just cause further layout passes.
        if (e->size().width() != e->oldSize().width()) updateGeometry();
    }
};

// Base for rows that paint themselves. A subclass supplies alto(), which feeds two readers that
// must agree: sizeHint(), for the height of one row, and VistaFilasSync::heightForWidth(), for the
// height of the whole list. If they differed, the last rows would be cut off, with no scroll bar
// to reach them.
class DelegadoBaseSync : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    using M = MedidasFilaSync;

    // Full height of the row at that width, including the gap from aire(), because paint() takes
    // that gap off again with sinAire().
    virtual int alto(const QModelIndex& indice, int ancho) const = 0;

    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        // The viewport's width is the one the rows are painted at, so the text is measured with
        // it. The option's rectangle is only the fallback for when no item view comes with the
        // option.
        const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
        const int ancho = vista ? vista->viewport()->width() : opcion.rect.width();
        return {qMax(0, ancho), alto(indice, ancho)};
    }

protected:
    // El aire va arriba de cada fila menos la primera, como el espaciado de la tarjeta.
    static int aire(const QModelIndex& indice) { return indice.row() > 0 ? M::kAire : 0; }
    // Leaves the part of the row that is drawn and clicked. A row other than the first with top
    // 100 and height 42 gives a rectangle with top 108 and height 34; row 0 comes back unchanged.
    static QRect sinAire(const QRect& r, const QModelIndex& indice) {
        return r.adjusted(0, aire(indice), 0, 0);
    }
};

// Adds up the rows as the delegate measures them: three rows of 34 px of content give 34 + 42 + 42
// = 118, since the second and third carry 8 px of gap. It is 0 until both model and delegate are
// set. The cast is dynamic_cast because the delegate classes have no Q_OBJECT, which qobject_cast
// needs. The body sits here because it requires the full definition of DelegadoBaseSync.
int VistaFilasSync::heightForWidth(int ancho) const {
    auto* d = dynamic_cast<DelegadoBaseSync*>(itemDelegate());
    if (!d || !model()) return 0;
    int total = 0;
    for (int i = 0; i < model()->rowCount(); ++i)
        total += d->alto(model()->index(i, 0), ancho);
    return total;
}

// Un renglón de la cola: texto pequeño, apagado o en rojo si trae error.
class DelegadoLineaSync : public DelegadoBaseSync {
public:
    using DelegadoBaseSync::DelegadoBaseSync;

    // Measures with the same font and the same text that paint() draws; a change to either belongs
    // in both methods.
    int alto(const QModelIndex& indice, int ancho) const override {
        return aire(indice) + M::altoTexto(AppTheme::actual().fuente(RolTexto::cuerpoPequeno), ancho,
                                           indice.data().toString());
    }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        // The view hands one painter to all its rows, so font and pen are restored at the end to
        // keep them from leaking into the next.
        p->save();
        p->setFont(AppTheme::actual().fuente(RolTexto::cuerpoPequeno));
        p->setPen(indice.data(detalle_sincronizacion::RolColorTexto).value<QColor>());
        p->drawText(sinAire(opcion.rect, indice), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    indice.data().toString());
        p->restore();
    }
};

// Icono, título y subtítulo; con botones, Reintentar y Descartar a la derecha.
class DelegadoFilaEstadoSync : public DelegadoBaseSync {
public:
    using AlPulsar = std::function<void(int boton, const QModelIndex& indice)>;

    // An alPulsar callback is what gives the rows buttons. Its presence decides the text width,
    // the minimum height, the two painted icons, the mouse handling and the tooltips, so without
    // it the same delegate serves as a read-only row.
    explicit DelegadoFilaEstadoSync(QObject* padre, AlPulsar alPulsar = {})
        : DelegadoBaseSync(padre)
        , alPulsar_(std::move(alPulsar)) {}

    // The tallest of three things rules: the 28 px icon, the texts and, with buttons, their 34 px
    // side. A title of 18 and a subtitle of 16 make 18 + 2 + 16 = 36, so the row takes 36, or 44
    // if it is not the first.
    int alto(const QModelIndex& indice, int ancho) const override {
        const int columna = anchoTextos(ancho);
        const auto& t = AppTheme::actual();
        int textos = M::altoTexto(t.fuente(RolTexto::tituloPequeno), columna, indice.data().toString());
        const QString sub = indice.data(detalle_sincronizacion::RolSubtitulo).toString();
        if (!sub.isEmpty())
            textos += M::kEntreTextos + M::altoTexto(t.fuente(RolTexto::cuerpoPequeno), columna, sub);
        int fila = qMax(M::kIcono, textos);
        if (alPulsar_) fila = qMax(fila, M::kLadoBoton);
        return aire(indice) + fila;
    }

    // Repeats the arithmetic of alto() step by step: same column width, same fonts, same 2 px
    // between title and subtitle. Whatever is added here must be added there too, or it will be
    // drawn over the next row.
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override {
        const auto& t = AppTheme::actual();
        const QRect fila = sinAire(opcion.rect, indice);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        iconoMaterial(indice.data(detalle_sincronizacion::RolIcono).toString(),
                      indice.data(detalle_sincronizacion::RolColorIcono).value<QColor>(), M::kIcono)
            .paint(p, QRect(fila.left(), fila.top(), M::kIcono, M::kIcono));
        const int x = fila.left() + M::kIcono + M::kTrasIcono;
        const int columna = anchoTextos(fila.width());
        const QFont fuenteTitulo = t.fuente(RolTexto::tituloPequeno);
        const QString titulo = indice.data().toString();
        // The title is measured again because its wrapped height decides where the subtitle
        // starts.
        const int altoTitulo = M::altoTexto(fuenteTitulo, columna, titulo);
        p->setFont(fuenteTitulo);
        p->setPen(t.textos.de(RolTexto::tituloPequeno).color);
        p->drawText(QRect(x, fila.top(), columna, altoTitulo),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, titulo);
        const QString sub = indice.data(detalle_sincronizacion::RolSubtitulo).toString();
        if (!sub.isEmpty()) {
            // A model may give no colour for the subtitle, as the devices one does. The empty
            // QVariant then turns into an invalid QColor and the colour of the text role is used.
            const QColor propio = indice.data(detalle_sincronizacion::RolColorTexto).value<QColor>();
            p->setFont(t.fuente(RolTexto::cuerpoPequeno));
            p->setPen(propio.isValid() ? propio : t.textos.de(RolTexto::cuerpoPequeno).color);
            // This rectangle reaches below the row, which does no harm: the text is aligned to the
            // top and alto() already reserved the space it really takes.
            p->drawText(QRect(x, fila.top() + altoTitulo + M::kEntreTextos, columna, fila.height()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sub);
        }
        if (alPulsar_) {
            int i = 0;
            // The position in this list is the button number: 0 retries and 1 discards.
            // helpEvent() and the callback given by construir_() rely on the same order, so the
            // three must change together.
            for (const auto* icono : {"replay", "delete"}) {
                const QRect area = detalle_sincronizacion::areaBotonConflicto(fila, i++);
                // (34 - 20) / 2 = 7 px on each side, which centres the 20 px icon inside the 34 px
                // click area.
                const int margen = (M::kLadoBoton - M::kIconoBoton) / 2;
                iconoMaterial(QString::fromLatin1(icono), t.colores.onSurfaceVariant, M::kIconoBoton)
                    .paint(p, area.adjusted(margen, margen, -margen, -margen));
            }
        }
        p->restore();
    }

    // The buttons are only painted, so clicks are matched against the rectangles paint() used.
    // Returning true marks the event as handled; a left click elsewhere in the row, or another
    // mouse button, returns false.
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override {
        if (!alPulsar_ ||
            (evento->type() != QEvent::MouseButtonRelease && evento->type() != QEvent::MouseButtonPress))
            return QStyledItemDelegate::editorEvent(evento, modelo, opcion, indice);
        // The cast is valid because only mouse presses and releases get past the check above.
        const auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() != Qt::LeftButton) return false;
        const QRect fila = sinAire(opcion.rect, indice);
        for (int boton = 0; boton < 2; ++boton) {
            if (!detalle_sincronizacion::areaBotonConflicto(fila, boton)
                     .contains(raton->position().toPoint()))
                continue;
            // Se actúa al soltar, como un botón; la pulsación solo se queda aquí.
            if (evento->type() == QEvent::MouseButtonRelease) alPulsar_(boton, indice);
            return true;
        }
        return false;
    }

    // Los botones pintados conservan el aviso que daban los de verdad.
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override {
        // Finds the button under the pointer the same way editorEvent() does. Anywhere else in the
        // row the base class decides.
        if (alPulsar_ && evento->type() == QEvent::ToolTip) {
            const QRect fila = sinAire(opcion.rect, indice);
            for (int boton = 0; boton < 2; ++boton) {
                if (!detalle_sincronizacion::areaBotonConflicto(fila, boton).contains(evento->pos()))
                    continue;
                QToolTip::showText(evento->globalPos(),
                                   boton == 0 ? QStringLiteral("Reintentar") : QStringLiteral("Descartar"),
                                   vista);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(evento, vista, opcion, indice);
    }

private:
    // In a 400 px row this is 400 - 28 - 12 = 360, or 277 with the 83 px of the buttons taken off.
    // Both alto() and paint() must get their column from here so that text wraps equally when
    // measured and when drawn. The minimum of 1 covers views that are still narrower than the
    // icon.
    int anchoTextos(int ancho) const {
        return qMax(1, ancho - M::kIcono - M::kTrasIcono - (alPulsar_ ? M::kAnchoBotones : 0));
    }

    // Called on release with 0 or 1 and the index of the row; empty in rows without buttons.
    AlPulsar alPulsar_;
};

// One line of text per queued operation. The accessible text repeats the visible one because a
// painted row has no label that a screen reader could find.
class ModeloColaSync : public ModeloLista<OutboxItem> {
public:
    using ModeloLista<OutboxItem>::ModeloLista;

protected:
    QVariant dato(const OutboxItem& fila, int rol) const override {
        // An absent error and an empty one are treated alike: no colon after the description, and
        // the muted colour.
        const QString err = fila.error.value_or(QString());
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // The explicit QString gives QVariant a concrete type even in builds where + between
            // strings yields a QStringBuilder.
            return QString(QStringLiteral("• ") + fila.descripcion() +
                           (err.isEmpty() ? QString() : QStringLiteral(": ") + err));
        case detalle_sincronizacion::RolColorTexto:
            return err.isEmpty() ? colores().onSurfaceVariant : colores().error;
        default:
            return {};
        }
    }
};

// Rows for what the server rejected. The subtitle stacks up to three lines: the error, the fields
// in conflict and the number of attempts. The last one is always present, so these rows never lack
// a subtitle.
class ModeloConflictosSync : public ModeloLista<OutboxItem> {
public:
    using ModeloLista<OutboxItem>::ModeloLista;

protected:
    QVariant dato(const OutboxItem& fila, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return fila.descripcion();
        case detalle_sincronizacion::RolSubtitulo: {
            QStringList lineas;
            if (fila.error && !fila.error->isEmpty()) lineas << *fila.error;
            const QString campos = conflictosTexto(fila, false);
            if (!campos.isEmpty()) lineas << campos;
            lineas << QStringLiteral("Intentos: %1").arg(fila.intentos);
            return lineas.join(u'\n');
        }
        case detalle_sincronizacion::RolIcono:
            return QStringLiteral("warning");
        case detalle_sincronizacion::RolColorIcono:
        // The subtitle goes in the error colour like the icon; paint() reads this role for the
        // subtitle only, and the title keeps the colour of its text role.
        case detalle_sincronizacion::RolColorTexto:
            return colores().error;
        default:
            return {};
        }
    }
};

// Rows for the administrator's devices, read straight from the server's JSON, where any field may
// be missing. RolColorTexto gets no answer here, so the subtitle is painted in its normal colour.
class ModeloDispositivosSync : public ModeloLista<Json> {
public:
    using ModeloLista<Json>::ModeloLista;

protected:
    QVariant dato(const Json& d, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // If the user name is missing, the text starts with the separator; trimmed() removes
            // just the outer space it would leave.
            return (valor(d, "nombreUsuario") + QStringLiteral(" · ") + valor(d, "plataforma")).trimmed();
        case detalle_sincronizacion::RolSubtitulo:
            // A dash stands for an unknown text and "0" for an unreported count. An object with
            // none of these fields gives "App — · última sync —" over "Pendientes: 0 · errores
            // último lote: 0".
            return QString(QStringLiteral("App ") + valor(d, "versionApp", QStringLiteral("—")) +
                           QStringLiteral(" · última sync ") + valor(d, "ultimaSync", QStringLiteral("—")) +
                           QStringLiteral("\nPendientes: ") +
                           valor(d, "pendientesReportados", QStringLiteral("0")) +
                           QStringLiteral(" · errores último lote: ") +
                           valor(d, "erroresUltimoLote", QStringLiteral("0")));
        case detalle_sincronizacion::RolIcono:
            return QStringLiteral("devices");
        case detalle_sincronizacion::RolColorIcono:
            return colores().onSurfaceVariant;
        default:
            return {};
        }
    }
};

// El botón de la tarjeta: sin forzar, y si al final no hay nada que instalar se dice por qué.
// Es trabajo del servicio, no de la pantalla: el aviso sale aunque ella ya se haya cerrado.
QCoro::Task<> buscarEInstalar(AppUpdateService& u) {
    auto comprobacion = u.comprobarYOfrecerSiCorresponde();
    co_await std::move(comprobacion);
    // hayActualizacion is read after the check has finished. If there is an update, this ends
    // without a banner; the banner is for the two outcomes with nothing to install, an error or an
    // app already up to date.
    if (u.hayActualizacion.value()) co_return;
    const QString error = u.errorActualizacion.value().value_or(QString()).trimmed();
    AppSnackbar::banner(QStringLiteral("Actualización"),
                        !error.isEmpty() ? error : QStringLiteral("Ya tienes la última versión"));
}

// Todo sale de los observables del servicio, que la parte reactiva vigila al leerlos aquí.
void construirTarjetaActualizacion(AppUpdateService& u, QVBoxLayout* v) {
    // All the observables are read up front, before any branch. A value read only inside one
    // branch would go unwatched in passes that skip it, and its changes would not redraw the card.
    const auto& col = colores();
    const bool hay = u.hayActualizacion.value();
    const bool predescargando = u.predescargando.value();
    const bool comprobando = u.comprobando.value();
    const bool lista = u.predescargaLista.value();
    const double progreso = u.progresoDescarga.value();
    const QString error = u.errorActualizacion.value().value_or(QString()).trimmed();
    const QString instalada =
        u.versionInstalada.value().isEmpty() ? QStringLiteral("—") : u.versionInstalada.value();
    QString disponible = u.versionDisponible.value();
    if (disponible.isEmpty()) disponible = comprobando ? QStringLiteral("Consultando…") : QStringLiteral("—");

    // The icon and its colour put an error first, whereas the title puts a running or finished
    // download first. With both at once the card shows the error icon and text under a title about
    // the download.
    const QString icono = !error.isEmpty() ? QStringLiteral("error")
                          : !hay           ? QStringLiteral("check_circle")
                                           : QStringLiteral("system_update");
    const QColor colorIcono = !error.isEmpty() ? col.error : !hay ? col.onSurfaceVariant : col.primary;
    QString titulo;
    if (predescargando) {
        titulo = QStringLiteral("Nueva versión: predescargando");
    } else if (lista) {
        titulo = QStringLiteral("Predescarga lista — se actualizará la app");
    } else if (!error.isEmpty()) {
        titulo = hay ? QStringLiteral("Nueva versión: no se pudo actualizar")
                     : QStringLiteral("No se pudo comprobar la actualización");
    } else if (hay) {
        titulo = QStringLiteral("Nueva versión disponible");
    } else if (comprobando) {
        titulo = QStringLiteral("Comprobando…");
    } else {
        titulo = QStringLiteral("App al día");
    }
    const QString subtitulo = !error.isEmpty() ? error + QStringLiteral("\nInstalada: ") + instalada +
                                                     QStringLiteral(" · Disponible: ") + disponible
                                               : QStringLiteral("Instalada: ") + instalada +
                                                     QStringLiteral("\nDisponible: ") + disponible;
    v->addWidget(filaEstado(icono, colorIcono, titulo, subtitulo, QStringLiteral("actualizacion"),
                            !error.isEmpty() ? std::optional<QColor>(col.error) : std::nullopt));

    if (predescargando) {
        auto* barra = barraIndeterminada();
        barra->setObjectName(QStringLiteral("barraPredescarga"));
        // Only a progress strictly between 0 and 1 makes the bar measurable: 0.42 becomes 420 out
        // of 1000, with "42%" in the label. At 0 nothing is known yet and at 1 nothing is left to
        // measure, so the bar stays in busy mode.
        if (progreso > 0 && progreso < 1) {
            barra->setRange(0, 1000);
            barra->setValue(qRound(progreso * 1000));
        }
        v->addWidget(barra);
        v->addWidget(etiqueta(progreso > 0 ? QStringLiteral("Predescargando… %1%").arg(qRound(progreso * 100))
                                           : QStringLiteral("Predescargando…"),
                              QStringLiteral("avancePredescarga"), RolTexto::cuerpoPequeno));
    }

    // Without an update the button offers a search; with one, a finished download wins over a
    // running one. All four texts launch the same coroutine, so only the label depends on the
    // state.
    const QString texto = !hay             ? QStringLiteral("Buscar e instalar si hay nueva")
                          : lista          ? QStringLiteral("Instalar ahora")
                          : predescargando ? QStringLiteral("Predescargando…")
                                           : QStringLiteral("Actualizar ahora");
    const bool ocupado = comprobando || predescargando;
    // The click arrives long after this function returns, so the button holds a QPointer, which
    // becomes null if the service is destroyed, rather than the reference.
    QPointer<AppUpdateService> servicio(&u);
    auto* b = new AppButtonPrimary(
        texto,
        [servicio] {
            if (servicio) lanzar(buscarEInstalar(*servicio), AppUpdateService::fuente);
        },
        QStringLiteral("botonActualizarApp"), ocupado);
    b->setEnabled(!ocupado);
    v->addWidget(b);
}

} // namespace

namespace detalle_sincronizacion {

// Single source of the button rectangles for painting, clicks and tooltips. For a row 400 wide and
// 50 high at the origin, button 1 covers x from 366 to 400 and button 0 from 323 to 357, both with
// y = 8. The text column ends at 317, which leaves the 6 px of kAntesBotones.
QRect areaBotonConflicto(const QRect& fila, int boton) {
    using M = MedidasFilaSync;
    const int y = fila.top() + (fila.height() - M::kLadoBoton) / 2;
    // QRect::right() is left + width - 1, so the 1 is added back to get the real edge; without it
    // both buttons would sit one pixel too far left.
    const int derecha = fila.right() + 1 - (boton == 0 ? M::kLadoBoton + M::kEntreBotones : 0);
    return {derecha - M::kLadoBoton, y, M::kLadoBoton, M::kLadoBoton};
}

} // namespace detalle_sincronizacion

// Builds the fixed frame once: title bar, page body and scroll area. What changes lives in lista_,
// which must exist before parteReactiva is called, because construir_() writes into it. The
// controller is looked up here and may be null, in which case the column stays empty.
SincronizacionPantalla::SincronizacionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscarSiExiste<SincronizacionController>()) {
    setObjectName(QStringLiteral("sincronizacionPantalla"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(new AppTituloAppbar(QStringLiteral("Sincronización"), this));

    auto* desplazable = new QScrollArea;
    // Makes the content follow the width of the scroll area. Labels wrap, and the painted lists
    // compute their height, from that width.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    contenido_ = new QWidget;
    lista_ = new QVBoxLayout(contenido_);
    lista_->setContentsMargins(16, 16, 16, 16);
    lista_->setSpacing(8);
    desplazable->setWidget(contenido_);
    capa->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Nube ↔ dispositivo"),
            QStringLiteral("Sube lo pendiente del celular al servidor, descarga el catálogo (artículos y "
                           "clientes) para usarlo sin internet, y actualiza el catálogo SAT de facturación "
                           "en el servidor."),
            desplazable, 920, true),
        1);

    // Todo sale de los observables: cada cambio vuelve a dibujar la columna.
    parteReactiva(this, [this] { construir_(); });
    // Colours and tinted icons are fixed in the widgets when they are created, so a theme change
    // needs a full rebuild too.
    alCambiarTema(this, [this] { construir_(); });
}

// Replaces the whole column. takeAt() gives up ownership of the item, so it is deleted here, while
// its widget is a separate object that needs its own removal. Items without a widget, such as the
// final stretch, just get deleted.
void SincronizacionPantalla::construir_() {
    while (QLayoutItem* item = lista_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop because the rebuild may have been set off from a
            // click on one of these very buttons, whose handler would still be running. Hiding the
            // widget first keeps the old cards from showing over the new ones meanwhile.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!c_) return;
    SincronizacionController* c = c_;
    const auto& col = colores();
    const QColor apagado = col.onSurfaceVariant;

    // Either service may be missing. Without connectivity the page assumes it is online, idle and
    // free of errors; without the pull service it shows no download and zero cached rows.
    auto* conectividad = buscarSiExiste<ConnectivityService>();
    auto* pull = buscarSiExiste<OfflineCachePullService>();
    const bool local = c->disponibleLocal();
    // La base de este equipo cerrada por algo que se puede resolver se dice con su causa, no
    // como si la plataforma no la tuviera.
    const QString causaCerrada = local ? QString() : c->causaBaseCerrada();
    const bool online = !conectividad || conectividad->online.value();
    const OfflineSyncEstado estado = conectividad ? conectividad->estado.value() : OfflineSyncEstado::idle;
    const QString ultimoError = conectividad ? conectividad->ultimoError.value() : QString();
    const bool descargando = pull && pull->descargando.value();
    // Blocks the sync buttons for work started on this screen and for work started elsewhere.
    // estado and descargando were read into locals above, so both are watched even when trabajando
    // already settles the result.
    const bool ocupado = c->trabajando.value() || estado == OfflineSyncEstado::sincronizando || descargando;
    QPointer<SincronizacionController> ctl(c);
    // Turns a controller method without arguments into a click handler. The QPointer is checked at
    // the moment of the click, since the button may outlive the controller.
    const auto accion = [ctl](QCoro::Task<> (SincronizacionController::*f)()) {
        return [ctl, f] {
            if (ctl) lanzar((ctl.data()->*f)(), kOrigenPantalla);
        };
    };

    // 1. Red.
    {
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaRed"), v);
        // The first condition that holds wins: a known cause for the closed database, then no
        // local support, then no network. The icon and title depend only on the network, so "En
        // línea" can appear over a local queue that is off.
        const QString sub = !causaCerrada.isEmpty() ? QStringLiteral("Cola local apagada: ") + causaCerrada
                            : !local ? QStringLiteral("Cola local deshabilitada en esta plataforma")
                            : !online
                                ? QStringLiteral("Puedes seguir trabajando offline; sincroniza al reconectar")
                                : QStringLiteral("Listo para subir y descargar");
        v->addWidget(filaEstado(online ? QStringLiteral("cloud_done") : QStringLiteral("cloud_off"),
                                online ? col.primary : terciario(),
                                online ? QStringLiteral("En línea") : QStringLiteral("Sin internet"), sub,
                                QStringLiteral("red")));
        lista_->addWidget(t);
    }

    // 2. Actualización de la app.
    {
        lista_->addWidget(seccion(QStringLiteral("Actualización de la app")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaActualizacion"), v);
        if (AppUpdateService* u = c->appUpdate()) {
            construirTarjetaActualizacion(*u, v);
        } else {
            v->addWidget(filaEstado(QStringLiteral("system_update_alt"), apagado,
                                    QStringLiteral("Solo en Android y Windows"),
                                    QStringLiteral("La actualización in-app no aplica en esta plataforma"),
                                    QStringLiteral("actualizacion")));
        }
        lista_->addWidget(t);
    }

    // 3. Catálogo SAT.
    {
        lista_->addWidget(seccion(QStringLiteral("Catálogo SAT (facturación)")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaSat"), v);
        const bool trabajandoSat = c->actualizandoSat.value() || c->consultandoSat.value();
        // An error that is present but empty does not count as a failure.
        const bool fallo = c->errorSat.value() && !c->errorSat.value()->isEmpty();
        const auto& e = c->estadoSat.value();
        // Holds only when a state has been received and it reports no active entries. Before the
        // first answer the icon stays muted instead of taking the warning colour.
        const bool vacio = e && e->activosProdServ < 1;
        const QString icono = fallo           ? QStringLiteral("error")
                              : trabajandoSat ? QStringLiteral("sync")
                                              : QStringLiteral("receipt_long");
        const QColor color = fallo ? col.error : trabajandoSat ? col.primary : vacio ? terciario() : apagado;
        v->addWidget(filaEstado(icono, color, c->etiquetaEstadoSat(), c->subtituloEstadoSat(),
                                QStringLiteral("sat"),
                                fallo ? std::optional<QColor>(col.error) : std::nullopt));
        if (trabajandoSat) {
            v->addWidget(barraIndeterminada());
            v->addWidget(etiqueta(c->actualizandoSat.value()
                                      ? QStringLiteral("Descargando e importando catálogo completo…")
                                      : QStringLiteral("Consultando estado…"),
                                  {}, RolTexto::cuerpoPequeno));
        }
        if (c->esAdmin.value()) {
            auto* b = new AppButtonPrimary(trabajandoSat ? QStringLiteral("Actualizando…")
                                                         : QStringLiteral("Actualizar catálogo SAT ahora"),
                                           accion(&SincronizacionController::actualizarCatalogoSat),
                                           QStringLiteral("botonActualizarSat"), trabajandoSat);
            b->setEnabled(!trabajandoSat);
            v->addWidget(b);
        } else {
            // Until the server's state arrives there is no day to show, and the notice says day 1.
            v->addWidget(
                etiqueta(QStringLiteral("Solo un administrador puede disparar la actualización. La sync "
                                        "automática del servidor corre el día %1 de cada mes.")
                             .arg(e ? e->diaMes : 1),
                         QStringLiteral("avisoSoloAdminSat"), RolTexto::cuerpoPequeno, apagado));
        }
        v->addWidget(botonTexto(QStringLiteral("Consultar estado"), QStringLiteral("refresh"),
                                QStringLiteral("botonConsultarSat"),
                                accion(&SincronizacionController::refrescarEstadoSat), !trabajandoSat),
                     0, Qt::AlignLeft);
        lista_->addWidget(t);
    }

    // 4. Lo local.
    if (!local) {
        // This one card stands in for upload, download, actions, rejected items, warnings and
        // backup. The devices panel further down does not depend on the local database and still
        // appears.
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaSinLocal"), v);
        v->addWidget(
            etiqueta(!causaCerrada.isEmpty()
                         ? textoBaseOfflineApagada(causaCerrada)
                         : QStringLiteral("Sincronización local no disponible en esta plataforma (p. ej. "
                                          "web). Usa la app móvil para cola offline."),
                     QStringLiteral("textoSinLocal")));
        lista_->addWidget(t);
    } else {
        // Subida.
        lista_->addWidget(seccion(QStringLiteral("Dispositivo → nube")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaSubida"), v);
            const bool error = estado == OfflineSyncEstado::error;
            const QString icono = estado == OfflineSyncEstado::sincronizando ? QStringLiteral("upload")
                                  : error                                    ? QStringLiteral("error")
                                                                             : QStringLiteral("cloud_upload");
            const QColor color = estado == OfflineSyncEstado::sincronizando ? col.primary
                                 : error                                    ? col.error
                                                                            : apagado;
            // The last error is shown only while the state is error; one left over from an earlier
            // run stays hidden under the normal description.
            const QString sub =
                error && !ultimoError.isEmpty()
                    ? ultimoError
                    : QStringLiteral("Ventas, cobros, inventario, caja, clientes y productos");
            v->addWidget(filaEstado(icono, color, c->etiquetaEstadoSubida(), sub, QStringLiteral("subida"),
                                    error ? std::optional<QColor>(col.error) : std::nullopt));
            const auto cola = c->colaPendiente.value();
            if (!cola.isEmpty()) {
                v->addWidget(divisor());
                v->addWidget(etiqueta(QStringLiteral("Cola (máx. 10)"), {}, RolTexto::etiquetaMediana));
                // The view does not take ownership of the model or the delegate given to it, so
                // both are created as its children and go away with it on the next rebuild.
                auto* vista = new VistaFilasSync(QStringLiteral("listaCola"));
                auto* modelo = new ModeloColaSync(vista);
                // The rows are a copy taken in this pass. Nothing updates the model later; a
                // change in the queue brings a new view with a new model.
                modelo->reemplazar(cola);
                vista->setModel(modelo);
                vista->setItemDelegate(new DelegadoLineaSync(vista));
                v->addWidget(vista);
            }
            lista_->addWidget(t);
        }
        // Bajada.
        lista_->addWidget(seccion(QStringLiteral("Nube → dispositivo")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaDescarga"), v);
            const QString err = pull ? pull->ultimoError.value().value_or(QString()) : QString();
            // The icon favours a running download and the colour favours the error, so a retry
            // after a failure shows the download icon in the error colour with the earlier
            // message.
            const QString icono = descargando      ? QStringLiteral("download")
                                  : !err.isEmpty() ? QStringLiteral("error")
                                                   : QStringLiteral("cloud_download");
            const QColor color = !err.isEmpty() ? col.error : descargando ? col.primary : apagado;
            const QString sub = !err.isEmpty() ? err
                                               : QStringLiteral("En cache: %1 artículos, %2 clientes")
                                                     .arg(pull ? pull->articulosEnCache.value() : 0)
                                                     .arg(pull ? pull->clientesEnCache.value() : 0);
            v->addWidget(filaEstado(icono, color, c->etiquetaEstadoDescarga(), sub,
                                    QStringLiteral("descarga"),
                                    err.isEmpty() ? std::nullopt : std::optional<QColor>(col.error)));
            lista_->addWidget(t);
        }
        // Acciones.
        lista_->addWidget(seccion(QStringLiteral("Acciones")));
        {
            auto* todo = new AppButtonPrimary(QStringLiteral("Sincronizar todo"),
                                              accion(&SincronizacionController::sincronizarTodo),
                                              QStringLiteral("botonSincronizarTodo"), ocupado);
            auto* bajar = new AppButtonSecondary(QStringLiteral("Descargar de la nube"),
                                                 accion(&SincronizacionController::descargar),
                                                 QStringLiteral("botonDescargar"), ocupado);
            auto* subir = new AppButtonSecondary(QStringLiteral("Subir pendientes"),
                                                 accion(&SincronizacionController::subir),
                                                 QStringLiteral("botonSubir"), ocupado);
            // The casts give the braced list a single element type, without which the loop could
            // not deduce one from two button classes.
            for (auto* b : {static_cast<AppButtonPrimary*>(todo), static_cast<AppButtonPrimary*>(bajar),
                            static_cast<AppButtonPrimary*>(subir)}) {
                b->setEnabled(!ocupado);
                lista_->addWidget(b);
            }
            lista_->addWidget(botonTexto(QStringLiteral("Actualizar estado"), QStringLiteral("refresh"),
                                         QStringLiteral("botonActualizarEstado"),
                                         accion(&SincronizacionController::refrescar), !ocupado),
                              0, Qt::AlignLeft);
        }
        // Rechazadas.
        const auto conflictos = c->conflictos.value();
        if (!conflictos.isEmpty()) {
            lista_->addWidget(seccion(QStringLiteral("Rechazadas por el servidor")));
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaConflictos"), v);
            auto* vista = new VistaFilasSync(QStringLiteral("listaConflictos"));
            auto* modelo = new ModeloConflictosSync(vista);
            modelo->reemplazar(conflictos);
            vista->setModel(modelo);
            // The callback receives the numbers set by areaBotonConflicto. Capturing modelo as a
            // raw pointer works because the model and the delegate are children of the same view,
            // so the model is there whenever a click reaches the delegate.
            vista->setItemDelegate(
                new DelegadoFilaEstadoSync(vista, [ctl, modelo](int boton, const QModelIndex& i) {
                    if (!ctl || !i.isValid()) return;
                    const OutboxItem fila = modelo->en(i.row()); // copia: la acción rehace la lista
                    if (boton == 0)
                        lanzar(ctl->reintentarConflicto(fila), kOrigenPantalla);
                    else
                        lanzar(ctl->descartarConflicto(fila), kOrigenPantalla);
                }));
            v->addWidget(vista);
            lista_->addWidget(t);
        }
        // Subidas con aviso.
        const auto revision = c->paraRevision.value();
        if (!revision.isEmpty()) {
            lista_->addWidget(seccion(QStringLiteral("Subidas con aviso")));
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaRevision"), v);
            // These rows have nothing to press and are built as ordinary widgets. The error is
            // trimmed, so one made only of spaces adds no blank line, and with no conflicts either
            // the row has just its title.
            for (const auto& fila : revision) {
                QStringList lineas;
                const QString err = fila.error.value_or(QString()).trimmed();
                if (!err.isEmpty()) lineas << err;
                const QString campos = conflictosTexto(fila, true);
                if (!campos.isEmpty()) lineas << campos;
                v->addWidget(filaEstado(QStringLiteral("flag"), terciario(), fila.descripcion(),
                                        lineas.join(u'\n'), QStringLiteral("revision")));
            }
            lista_->addWidget(t);
        }
        // Respaldo.
        lista_->addWidget(seccion(QStringLiteral("Respaldo de la cola")));
        {
            QVBoxLayout* v = nullptr;
            auto* t = tarjeta(QStringLiteral("tarjetaRespaldo"), v);
            v->addWidget(
                etiqueta(QStringLiteral("Exporta lo que aún no sube (JSON) antes de reinstalar o cambiar de "
                                        "equipo. Lo ya subido se limpia solo a los 30 días."),
                         {}, RolTexto::cuerpoPequeno));
            // accion() also fits here because exportarCola, like the others passed to it, takes no
            // arguments and returns QCoro::Task<>.
            v->addWidget(new AppButtonSecondary(QStringLiteral("Exportar cola sin subir"),
                                                accion(&SincronizacionController::exportarCola),
                                                QStringLiteral("botonExportarCola")));
            v->addWidget(botonTexto(QStringLiteral("Limpiar lo ya subido (más de 7 días)"),
                                    QStringLiteral("cleaning_services"),
                                    QStringLiteral("botonLimpiarSubidas"),
                                    accion(&SincronizacionController::purgarSincronizadas)),
                         0, Qt::AlignLeft);
            lista_->addWidget(t);
        }
    }

    // 5. Equipos, solo para administradores.
    if (c->esAdmin.value()) {
        lista_->addWidget(seccion(QStringLiteral("Dispositivos (administrador)")));
        QVBoxLayout* v = nullptr;
        auto* t = tarjeta(QStringLiteral("tarjetaDispositivos"), v);
        const bool cargando = c->cargandoDispositivos.value();
        // While loading, the bar is added above whatever devices are already known, so a refresh
        // does not blank the panel.
        if (cargando) v->addWidget(barraIndeterminada());
        const QString err = c->errorDispositivos.value().value_or(QString());
        if (!err.isEmpty())
            v->addWidget(
                etiqueta(err, QStringLiteral("errorDispositivos"), RolTexto::cuerpoPequeno, col.error));
        const auto equipos = c->dispositivos.value();
        // The empty notice waits until loading ends; otherwise the first load would claim there
        // are no devices before the answer arrives.
        if (equipos.isEmpty() && !cargando)
            v->addWidget(etiqueta(QStringLiteral("Sin dispositivos registrados aún"),
                                  QStringLiteral("sinDispositivos")));
        if (!equipos.isEmpty()) {
            auto* vista = new VistaFilasSync(QStringLiteral("listaDispositivos"));
            auto* modelo = new ModeloDispositivosSync(vista);
            modelo->reemplazar(equipos);
            vista->setModel(modelo);
            // No callback, so the rows have no buttons and the text gets back the 83 px they would
            // take.
            vista->setItemDelegate(new DelegadoFilaEstadoSync(vista));
            v->addWidget(vista);
        }
        const auto ventas = c->ventasParaRevision.value();
        if (!ventas.isEmpty()) {
            v->addWidget(divisor());
            v->addWidget(
                etiqueta(QStringLiteral("Ventas offline para revisar"), {}, RolTexto::etiquetaMediana));
            for (const auto& venta : ventas) {
                auto* renglon = new QWidget;
                auto* h = new QHBoxLayout(renglon);
                h->setContentsMargins(0, 0, 0, 0);
                const QString folio = valor(venta, "folio");
                // Uses idVenta when the sale has no folio, so the row can still be told apart.
                h->addWidget(filaEstado(QStringLiteral("flag"), terciario(),
                                        QStringLiteral("Folio ") +
                                            (folio.isEmpty() ? valor(venta, "idVenta") : folio) +
                                            QStringLiteral(" · ") + valor(venta, "nombreCliente"),
                                        valor(venta, "motivoRevision") + QStringLiteral("\nTotal: ") +
                                            valor(venta, "total"),
                                        QStringLiteral("ventaRevision")),
                             1);
                // The sale is captured by copy: ventas is local to this pass and will be gone when
                // the click comes.
                h->addWidget(botonTexto(QStringLiteral("Revisada"), {}, QStringLiteral("botonVentaRevisada"),
                                        [ctl, venta] {
                                            if (ctl) lanzar(ctl->marcarVentaRevisada(venta), kOrigenPantalla);
                                        }));
                v->addWidget(renglon);
            }
        }
        const auto problemas = c->operacionesConProblema.value();
        if (!problemas.isEmpty()) {
            v->addWidget(divisor());
            v->addWidget(etiqueta(QStringLiteral("Operaciones con error o conflicto (servidor)"), {},
                                  RolTexto::etiquetaMediana));
            // Shows at most the first 30, because each one is a real label created again on every
            // rebuild. With 45 problems, the last 15 are not listed.
            for (qsizetype i = 0; i < problemas.size() && i < 30; ++i) {
                const Json& p = problemas.at(i);
                QString linea =
                    QStringLiteral("• ") + valor(p, "tipo") + QStringLiteral(" · ") + valor(p, "estado");
                const QString e = valor(p, "error");
                if (!e.isEmpty()) linea += QStringLiteral(": ") + e;
                v->addWidget(etiqueta(linea, QStringLiteral("filaProblema"), RolTexto::cuerpoPequeno));
            }
        }
        v->addWidget(botonTexto(QStringLiteral("Actualizar panel"), QStringLiteral("refresh"),
                                QStringLiteral("botonActualizarPanel"),
                                accion(&SincronizacionController::cargarPanelDispositivos), !cargando),
                     0, Qt::AlignLeft);
        lista_->addWidget(t);
    }
    // Takes up the spare height so that the cards stay together at the top on a tall window. It
    // must be the last item added; the next pass removes it along with the rest.
    lista_->addStretch(1);
}

} // namespace nuvra
