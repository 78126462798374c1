/*
 * Shows the daily sheet tab as one of three views: the supervisor's list of units, the list of
 * free units, or a single unit's sheet. A reactive block throws the view away and builds a new one
 * when a controller property it reads changes, and vistaPara picks which one from the response and
 * the user's role. The two lists share a model and a delegate that measures, paints and handles
 * taps. Buttons launch controller coroutines, whose changes to those properties lead to the next
 * rebuild. What the user types or ticks is kept in the controller, so it survives that.
 */
#include "modulos/flota/flota_hoja_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/layout_centrado.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_fotos_hoja_tira.h"
#include "modulos/flota/flota_hoja_recorrido.h"
#include "modulos/flota/flota_pintura_tarjetas.h"
#include "modulos/flota/flota_recorridos.h"
#include "modulos/flota/flota_unidades_tab.h"
#include "services/capacidades_service.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenHoja = QStringLiteral("Flota hoja");

// Starts at Qt::UserRole so that these values don't collide with the roles Qt itself asks for.
enum RolHoja {
    rolSubtituloHoja = Qt::UserRole,
    rolIconoHoja,
    rolIdValido,
};

// Accepts a null record so that the result of objeto can be passed straight in. A missing key, a
// JSON null and a text of spaces all come out empty.
QString textoRecortado(const Json* registro, std::string_view clave) {
    if (!registro) return {};
    const Json* v = json::campo(*registro, clave);
    return v && !v->is_null() ? json::textoDe(*v).trimmed() : QString();
}

// The pointer leads inside r: it is valid only while r lives and is left unchanged. A value of
// another type counts as missing.
const Json* objeto(const Json& r, std::string_view clave) {
    const Json* o = json::campo(r, clave);
    return o && o->is_object() ? o : nullptr;
}

// Not the same as having text: an empty string is present, so the fallbacks guarded by this check
// don't replace it.
bool presente(const Json& r, std::string_view clave) {
    const Json* o = json::campo(r, clave);
    return o && !o->is_null();
}

// A name that is missing, null or blank gives way to the user name; if that is blank too the
// result is empty, and callers test for that.
QString choferDe(const Json* asignacion) {
    QString n = textoRecortado(asignacion, "nombreChofer");
    return n.isEmpty() ? textoRecortado(asignacion, "usuarioChofer") : n;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, const QString& nombre, const QString& estilo = {}) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    if (!estilo.isEmpty()) l->setProperty("estiloTexto", estilo);
    return l;
}

QFrame* divisor(QWidget* padre) {
    auto* d = new QFrame(padre);
    d->setFrameShape(QFrame::HLine);
    d->setObjectName(QStringLiteral("divisorHoja"));
    return d;
}

QPushButton* boton(QWidget* padre, const QString& texto, const QString& nombre, const QString& tipo,
                   const QString& icono = {}) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setProperty("tipo", tipo);
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        // A filled button has the primary colour behind it, so its icon needs the contrasting one;
        // the other types draw the icon in primary.
        b->setIcon(iconoMaterial(icono, tipo == QStringLiteral("lleno") ? c.onPrimary : c.primary, 18));
    }
    return b;
}

} // namespace

QVariant ModeloHojaFlota::dato(const TarjetaHojaFlota& t, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return t.titulo;
    case rolSubtituloHoja:
        return t.subtitulo;
    case rolIconoHoja:
        return t.icono;
    case rolIdValido:
        // Ids start at 1 here. The delegate reads this role both to paint the button and to decide
        // whether a tap counts, so the two can't disagree.
        return t.idUnidad.has_value() && *t.idUnidad >= 1;
    // The badges are painted by hand and are not part of the title or subtitle, so their figures
    // are added here for screen readers.
    case Qt::AccessibleTextRole: {
        QString texto = t.titulo + QStringLiteral(u" · ") + t.subtitulo;
        if (t.recorrido)
            texto += QStringLiteral(u" · ") + BadgesRecorrido::textoKm(*t.recorrido, {}) +
                     QStringLiteral(u" · ") + BadgesRecorrido::textoLitros(*t.recorrido);
        return texto;
    }
    default:
        return {};
    }
}

namespace {

constexpr int kEntreTarjetasHoja = 8;
constexpr int kRellenoVHoja = 8;

// The cast is unchecked: the index must come straight from a ModeloHojaFlota. Putting a proxy
// model between it and the list would break this.
const TarjetaHojaFlota& tarjetaHojaDe(const QModelIndex& i) {
    return static_cast<const ModeloHojaFlota*>(i.model())->en(i.row());
}

// An empty subtitle gives no lines at all, not one blank line, so nothing is passed on to be
// measured or painted for it.
QStringList renglonesHojaDe(const TarjetaHojaFlota& t) {
    return t.subtitulo.isEmpty() ? QStringList() : QStringList{t.subtitulo};
}

// Los textos y, debajo, los globos del recorrido: sus altos a un ancho.
struct BloqueTarjetaHoja {
    int textos = 0;
    int globos = 0;
    // The gap above the badges counts only when there are badges: a card without them is as tall
    // as its texts.
    int alto() const { return globos > 0 ? textos + BadgesRecorrido::kSeparacionArriba + globos : textos; }
};

// Used by both sizeHint and paint. Measuring in one place keeps the reserved height equal to what
// is painted, as long as both pass the same font and width.
BloqueTarjetaHoja bloqueHojaDe(const TarjetaHojaFlota& t, const QFont& base, int ancho) {
    BloqueTarjetaHoja b;
    b.textos = altoTextosTarjetaFlota(base, ancho, t.titulo, renglonesHojaDe(t), true);
    if (t.recorrido) b.globos = BadgesRecorrido::alto(*t.recorrido, {}, ancho);
    return b;
}

} // namespace

DelegadoHojaFlota::DelegadoHojaFlota(bool conBotonUsar, QObject* parent)
    : QStyledItemDelegate(parent)
    , conBotonUsar_(conBotonUsar) {}

// Shared by painting and tap handling, so the button is where it looks. With a row of 360 × 88 at
// the origin the card is 80 high and its right edge is 359, so the button starts at x = 359 - 12 -
// 76 = 271 and y = 39 - 18 = 21.
QRect DelegadoHojaFlota::rectUsar(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -kEntreTarjetasHoja);
    return QRect(tarjeta.right() - 12 - 76, tarjeta.center().y() - 18, 76, 36);
}

// The text starts after the icon and its margins, at 14 + 24 + 14 = 52. In a row 360 wide it ends
// at 271 - 8 = 263 with the button, leaving 211, or at 359 - 40 = 319 with the chevron, leaving
// 267. The floor of 40 keeps the width positive in a very narrow list.
QRect DelegadoHojaFlota::zonaTextos(const QRect& fila) const {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -kEntreTarjetasHoja);
    const int izquierda = tarjeta.left() + 14 + 24 + 14;
    const int derecha = conBotonUsar_ ? rectUsar(fila).left() - 8 : tarjeta.right() - 40;
    return {izquierda, tarjeta.top() + kRellenoVHoja, std::max(40, derecha - izquierda),
            tarjeta.height() - 2 * kRellenoVHoja};
}

QSize DelegadoHojaFlota::sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const {
    // El ancho es el de la lista: los renglones y los globos que bajan dependen de él.
    const auto* vista = qobject_cast<const QAbstractItemView*>(op.widget);
    // Before the list has a width, 360 stands in for it so that the texts can still be measured.
    const int ancho = vista && vista->viewport()->width() > 0 ? vista->viewport()->width() : 360;
    // Only the width of this zone is used, and it doesn't depend on the row's height, so kAlto is
    // good enough as a provisional height.
    const int textos = zonaTextos(QRect(0, 0, ancho, kAlto)).width();
    const int alto =
        bloqueHojaDe(tarjetaHojaDe(i), op.font, textos).alto() + 2 * kRellenoVHoja + kEntreTarjetasHoja;
    // kAlto is a minimum: short cards share one height and only those whose texts or badges need
    // more grow.
    return {ancho, std::max(kAlto, alto)};
}

void DelegadoHojaFlota::paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    const TarjetaHojaFlota& t = tarjetaHojaDe(i);
    // Pen, brush, font and render hint change below; the matching restore keeps them from leaking
    // into the next row, which uses the same painter.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect tarjeta = op.rect.adjusted(0, 0, 0, -kEntreTarjetasHoja);
    pintarTarjetaDeLista(p, tarjeta, (op.state & QStyle::State_HasFocus) != 0);
    const QRect icono(tarjeta.left() + 14, tarjeta.center().y() - 12, 24, 24);
    iconoMaterial(t.icono, c.primary, 24).paint(p, icono);
    const QRect zona = zonaTextos(op.rect);
    const BloqueTarjetaHoja bloque = bloqueHojaDe(t, op.font, zona.width());
    // Textos y globos juntos, centrados en el alto de la tarjeta.
    const int y = zona.top() + std::max(0, (zona.height() - bloque.alto()) / 2);
    pintarTextosTarjetaFlota(p, QRect(zona.left(), y, zona.width(), bloque.textos), op.font, t.titulo,
                             renglonesHojaDe(t), true);
    if (t.recorrido)
        BadgesRecorrido::pintar(p,
                                QRect(zona.left(), y + bloque.textos + BadgesRecorrido::kSeparacionArriba,
                                      zona.width(), bloque.globos),
                                *t.recorrido, {});
    if (conBotonUsar_) {
        const QRect b = rectUsar(op.rect);
        // editorEvent refuses taps under the same two conditions, so a greyed button is also one
        // that doesn't respond. Keep both in step.
        const bool activo = !ocupado && i.data(rolIdValido).toBool();
        QColor fondo = activo ? c.primary : c.onSurface;
        if (!activo) fondo.setAlphaF(0.12);
        p->setPen(Qt::NoPen);
        p->setBrush(fondo);
        p->drawRoundedRect(QRectF(b), 18, 18);
        QColor letra = activo ? c.onPrimary : c.onSurface;
        if (!activo) letra.setAlphaF(0.38);
        p->setPen(letra);
        p->setFont(fuenteTarjetaFlota(op.font, 14, true));
        p->drawText(b, Qt::AlignCenter, QStringLiteral("Usar"));
    } else {
        iconoMaterial(QStringLiteral("chevron_right"), c.onSurfaceVariant, 24)
            .paint(p, QRect(tarjeta.right() - 34, tarjeta.center().y() - 12, 24, 24));
    }
    p->restore();
}

// Returning true marks the event as handled, and false leaves it to the view. A tap on a card
// whose id isn't valid is therefore swallowed without effect.
bool DelegadoHojaFlota::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& op,
                                    const QModelIndex& i) {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
    // The 8 pixels under each card belong to the row but are only spacing, so a tap there chooses
    // nothing.
    if (!op.rect.adjusted(0, 0, 0, -kEntreTarjetasHoja).contains(pos)) return false;
    if (!i.data(rolIdValido).toBool()) return true;
    if (conBotonUsar_) {
        // In this mode only the button acts; a tap elsewhere on the card is consumed, so a unit
        // isn't taken by touching its text.
        if (rectUsar(op.rect).contains(pos) && !ocupado && alElegir) alElegir(i.row());
        return true;
    }
    if (alElegir) alElegir(i.row());
    return true;
}

// --- Pestaña ---

FlotaHojaTab::Vista FlotaHojaTab::vistaPara(const Json& r, bool supervisor, bool conUnidad,
                                            bool flotillaVacia) {
    // A JSON null counts as absent, so a response with both keys set to null is treated like an
    // empty one.
    const bool sinNada = !presente(r, "asignacion") && !presente(r, "hoja");
    const Json* modo = json::campo(r, "modo");
    const bool modoFlotilla = modo && json::textoDe(*modo) == QStringLiteral("flotilla");
    // For a supervisor with no unit chosen, the "flotilla" mode wins even if the response brings a
    // sheet. With another mode and nothing in the response, the list is shown only if it has
    // units; otherwise the free units view takes over. Anyone else skips this line, so without
    // assignment or sheet they land on the free units.
    if (supervisor && !conUnidad && (modoFlotilla || (sinNada && !flotillaVacia))) return Vista::flotilla;
    if (sinNada) return Vista::libres;
    return Vista::hoja;
}

// Only the first ten characters are used, so a day followed by a time loses the time. Empty text
// gives "-", a short one such as "hoy" comes back as it is, and ten characters that don't parse as
// a day are shown unchanged.
QString FlotaHojaTab::fmtFechaHoja(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QStringLiteral("-");
    if (t.size() < 10) return t;
    const auto fecha = parseYmdRecorridos(t.left(10));
    if (!fecha) return t.left(10);
    return fecha->toString(QStringLiteral("dd/MM/yyyy"));
}

QList<TarjetaHojaFlota> FlotaHojaTab::tarjetasFlotilla(const QList<Json>& filas) {
    QList<TarjetaHojaFlota> r;
    for (const Json& f : filas) {
        TarjetaHojaFlota t;
        const Json* id = json::campo(f, "idUnidad");
        // A unit without a readable id still gets its card, but the card won't respond to taps.
        t.idUnidad = id ? FlotaController::idDe(*id) : std::nullopt;
        t.titulo = textoRecortado(&f, "nombre");
        // The fallback is for a missing or null name only; a name that is present but blank stays
        // blank.
        if (!presente(f, "nombre")) t.titulo = QStringLiteral("Unidad");
        const Json* resumen = objeto(f, "hojaResumen");
        const QString estado = textoRecortado(resumen, "estado");
        t.icono = estado == QStringLiteral("ABIERTA") ? QStringLiteral("assignment_turned_in")
                                                      : QStringLiteral("directions_car");
        QStringList partes;
        const QString placas = textoRecortado(&f, "placas");
        if (!placas.isEmpty()) partes << QStringLiteral("Placas ") + placas;
        const QString chofer = choferDe(objeto(f, "asignacion"));
        // This part and the next are added in both cases, so the subtitle is never empty here. A
        // unit with no plates, driver or sheet reads "Sin chofer asignado · Sin hoja ese día".
        partes << (chofer.isEmpty() ? QStringLiteral("Sin chofer asignado")
                                    : QStringLiteral("Chofer: ") + chofer);
        partes << (resumen ? QStringLiteral("Hoja ") + estado : QStringLiteral("Sin hoja ese día"));
        t.subtitulo = partes.join(QStringLiteral(u" · "));
        // Copied into the card because rec points into the row being read, while the card goes on
        // living in the model.
        if (const Json* rec = objeto(f, "recorridoResumen")) t.recorrido = *rec;
        r.append(std::move(t));
    }
    return r;
}

QList<TarjetaHojaFlota> FlotaHojaTab::tarjetasLibres(const QList<Json>& unidades) {
    QList<TarjetaHojaFlota> r;
    for (const Json& u : unidades) {
        TarjetaHojaFlota t;
        const Json* id = json::campo(u, "idUnidad");
        t.idUnidad = id ? FlotaController::idDe(*id) : std::nullopt;
        t.titulo = presente(u, "nombre") ? textoRecortado(&u, "nombre") : QStringLiteral("Unidad");
        t.icono = QStringLiteral("directions_car");
        QStringList partes;
        const QString placas = textoRecortado(&u, "placas");
        if (!placas.isEmpty()) partes << QStringLiteral("Placas ") + placas;
        // Trimming the joined text covers each gap: with only one of the two no stray space
        // remains, and with neither the single space becomes empty and is skipped.
        const QString marcaModelo =
            (textoRecortado(&u, "marca") + u' ' + textoRecortado(&u, "modelo")).trimmed();
        if (!marcaModelo.isEmpty()) partes << marcaModelo;
        // Can be empty, unlike in the supervisor's list: a unit with no plates, brand or model
        // shows its title alone.
        t.subtitulo = partes.join(QStringLiteral(u" · "));
        r.append(std::move(t));
    }
    return r;
}

FlotaHojaTab::FlotaHojaTab(FlotaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("flotaHojaTab"));
    const PaginaPestanaFlota pagina = paginaPestanaFlota(this, QStringLiteral("Hoja"), 10);
    // A first, empty view, so that the reactive block has something to replace from its first run
    // on.
    contenido_ = new QWidget(pagina.cuerpo);
    pagina.columna->addWidget(contenido_);
    pagina.columna->addStretch(1);
    auto* columna = pagina.columna;
    // The column is captured as a pointer because pagina is local to the constructor and the block
    // runs again later.
    parteReactiva(this, [this, columna] {
        // Cada vez una vista nueva: la anterior se va al terminar este ciclo.
        auto* nuevo = new QWidget;
        nuevo->setObjectName(QStringLiteral("vistaHoja"));
        auto* col = new QVBoxLayout(nuevo);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        // The order matters. The new view takes the old one's place in the layout, then the old
        // one is hidden so that it doesn't linger on screen, and its deletion is deferred because
        // the change may have been started by a signal from one of its own buttons. contenido_
        // must point to the new view before construir_ runs, since that fills whatever it points
        // to.
        sustituirEnAcomodo(columna, contenido_, nuevo);
        contenido_->hide();
        contenido_->deleteLater();
        contenido_ = nuevo;
        construir_();
    });
}

QWidget* FlotaHojaTab::selectorFecha_(QWidget* padre) {
    const auto& c = AppTheme::actual().colores;
    auto* b = new QPushButton(padre);
    b->setObjectName(QStringLiteral("selectorFechaHoja"));
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setIcon(iconoMaterial(QStringLiteral("calendar_today"), c.primary, 20));
    // Shows the controller's date, not one of its own: picking another day changes that property,
    // and the rebuild brings a new button with the new text.
    b->setText(QStringLiteral("Fecha de la hoja\n") + fmtFechaHoja(c_.fechaHoja.value()));
    b->setMinimumHeight(52);
    connect(b, &QPushButton::clicked, this, [this] { lanzar(pickFechaHoja(), kOrigenHoja); });
    return b;
}

void FlotaHojaTab::construir_() {
    const std::optional<Json> respuesta = c_.hojaDia.value();
    // Until there is a response an empty object takes its place, so the code below needs no
    // special case: every lookup simply finds nothing.
    const Json r = respuesta.value_or(Json::object());
    (void)c_.fechaHoja.value();
    (void)c_.ocupado.value();
    // The value is thrown away on purpose: reading it makes this build depend on it, so a change
    // of capabilities redraws the tab. The service is optional, and the tab is built without it
    // too. The two reads above work the same way, whichever view is chosen.
    if (auto* caps = Registro::instancia().buscarSiExiste<CapacidadesService>())
        (void)caps->capacidades.value();
    const bool supervisor = c_.puedeSupervisarHojas();
    vista_ =
        vistaPara(r, supervisor, c_.idUnidadHoja.value().has_value(), c_.unidadesFlotilla.value().isEmpty());
    switch (vista_) {
    case Vista::flotilla:
        vistaFlotilla_(contenido_, r);
        break;
    case Vista::libres:
        vistaLibres_(contenido_, r, supervisor);
        break;
    case Vista::hoja:
        vistaHoja_(contenido_, r, supervisor);
        break;
    }
}

void FlotaHojaTab::vistaFlotilla_(QWidget* w, const Json& r) {
    // Relies on the reactive block having given the view a QVBoxLayout. Another kind of layout
    // there would make this unchecked cast invalid, here and in the other two views.
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    col->addWidget(etiqueta(w, QStringLiteral("Hojas de la flotilla"), QStringLiteral("tituloFlotilla"),
                            QStringLiteral("tituloMediano")));
    // A message that comes with the response takes precedence over the built-in hint.
    const QString mensaje = textoRecortado(&r, "mensaje");
    col->addWidget(etiqueta(
        w,
        mensaje.isEmpty() ? QStringLiteral("Elige unidad y fecha para ver la hoja como el chofer.") : mensaje,
        QStringLiteral("mensajeFlotilla")));
    col->addWidget(selectorFecha_(w));
    col->addWidget(divisor(w));
    const QList<Json> filas = c_.unidadesFlotilla.value();
    if (filas.isEmpty()) {
        col->addWidget(
            etiqueta(w, QStringLiteral("No hay unidades en la flotilla."), QStringLiteral("flotillaVacia")));
        return;
    }
    // The list is the parent of the model and the delegate, so all three go away with the view.
    // Both are attached before ajustar is called, because the rows come from one and their heights
    // from the other.
    auto* lista = listaTarjetasAltoVariableFlota(w, QStringLiteral("listaFlotilla"));
    auto* modelo = new ModeloHojaFlota(lista);
    auto* delegado = new DelegadoHojaFlota(false, lista);
    modelo->reemplazar(tarjetasFlotilla(filas));
    delegado->alElegir = [this, modelo](int fila) {
        // The row is looked up in the model when the tap comes, and the id is checked again
        // because it is optional.
        if (const auto id = modelo->en(fila).idUnidad) lanzar(c_.abrirHojaUnidad(*id), kOrigenHoja);
    };
    lista->setModel(modelo);
    lista->setItemDelegate(delegado);
    lista->ajustar();
    col->addWidget(lista);
}

void FlotaHojaTab::vistaLibres_(QWidget* w, const Json& r, bool supervisor) {
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    // Only a supervisor can change the day from this view, so the picker is left out for everyone
    // else and their text speaks of today.
    if (supervisor) {
        col->addWidget(selectorFecha_(w));
        col->addWidget(divisor(w));
    }
    const QString mensaje = textoRecortado(&r, "mensaje");
    col->addWidget(etiqueta(w,
                            mensaje.isEmpty()
                                ? QStringLiteral("Elige una unidad libre para hoy e inicia tu recorrido.")
                                : mensaje,
                            QStringLiteral("mensajeLibres")));
    const QList<Json> libres = c_.unidadesDisponibles.value();
    // The list is empty for different reasons depending on the role: a supervisor may be looking
    // at a day without activity, while a driver may find all the units taken, so each gets its own
    // advice.
    if (libres.isEmpty()) {
        col->addWidget(etiqueta(
            w,
            supervisor ? QStringLiteral(
                             "No hay actividad para esa fecha o no hay unidades. Prueba otra fecha o revisa "
                             "Asignaciones.")
                       : QStringLiteral(
                             "No hay unidades libres ahora. Si alguien ya tomó todas, pide a un admin que "
                             "reasigne en Flota → Asignaciones."),
            QStringLiteral("sinUnidadesLibres")));
        return;
    }
    auto* lista = listaTarjetasAltoVariableFlota(w, QStringLiteral("listaUnidadesLibres"));
    auto* modelo = new ModeloHojaFlota(lista);
    auto* delegado = new DelegadoHojaFlota(true, lista);
    // A plain copy taken when the view is built. It stays current because construir_ reads the
    // same property, so a change brings a new view with a new delegate.
    delegado->ocupado = c_.ocupado.value();
    modelo->reemplazar(tarjetasLibres(libres));
    delegado->alElegir = [this, modelo](int fila) {
        if (const auto id = modelo->en(fila).idUnidad) lanzar(c_.tomarUnidad(*id), kOrigenHoja);
    };
    lista->setModel(modelo);
    lista->setItemDelegate(delegado);
    lista->ajustar();
    col->addWidget(lista);
}

// Goes from top to bottom: navigation, unit and driver, then either the details of the sheet or
// the form to open one, and last the faults. The pointers taken from r are used only during this
// call; the lambdas connected here capture none of them, since they run after r is gone.
void FlotaHojaTab::vistaHoja_(QWidget* w, const Json& r, bool supervisor) {
    auto* col = static_cast<QVBoxLayout*>(w->layout());
    const bool ocupado = c_.ocupado.value();
    // The way back makes sense only for a supervisor who chose a unit; the date picker goes with
    // it, so a driver sees neither.
    if (supervisor && c_.idUnidadHoja.value()) {
        auto* volver = boton(w, QStringLiteral("Flotilla"), QStringLiteral("volverFlotilla"),
                             QStringLiteral("texto"), QStringLiteral("arrow_back"));
        connect(volver, &QPushButton::clicked, this, [this] { lanzar(c_.salirDetalleHoja(), kOrigenHoja); });
        col->addWidget(volver, 0, Qt::AlignLeft);
        col->addWidget(selectorFecha_(w));
        col->addWidget(divisor(w));
    }
    const Json* asignacion = objeto(r, "asignacion");
    const Json* hoja = objeto(r, "hoja");
    QString unidad;
    // The assignment has priority. If it has no name its id is shown instead, so unit 7 reads
    // "Unidad: 7"; only without an assignment is the "unidad" object used, and the plain word is
    // the last resort.
    if (asignacion) {
        unidad = presente(*asignacion, "nombreUnidad") ? textoRecortado(asignacion, "nombreUnidad")
                                                       : textoRecortado(asignacion, "idUnidad");
    } else if (const Json* u = objeto(r, "unidad")) {
        unidad = textoRecortado(u, "nombre");
    } else {
        unidad = QStringLiteral("Unidad");
    }
    col->addWidget(etiqueta(w, QStringLiteral("Unidad: ") + unidad, QStringLiteral("unidadHoja"),
                            QStringLiteral("tituloMediano")));
    const QString chofer = choferDe(asignacion);
    if (!chofer.isEmpty())
        col->addWidget(etiqueta(w, QStringLiteral("Chofer: ") + chofer, QStringLiteral("choferHoja")));

    if (hoja) {
        // The sheet's own day comes before the selected one, which is used only if the sheet has
        // none.
        const QString dia = presente(*hoja, "fecha") ? textoRecortado(hoja, "fecha") : c_.fechaHoja.value();
        col->addWidget(etiqueta(w, QStringLiteral("Día: ") + fmtFechaHoja(dia), QStringLiteral("diaHoja")));
        col->addWidget(etiqueta(w, QStringLiteral("Estado: ") + textoRecortado(hoja, "estado"),
                                QStringLiteral("estadoHoja")));
        const QString odometro =
            presente(*hoja, "odometroKm") ? textoRecortado(hoja, "odometroKm") : QStringLiteral("-");
        col->addWidget(etiqueta(w, QStringLiteral("Odómetro apertura: ") + odometro + QStringLiteral(" km"),
                                QStringLiteral("odometroHoja")));
        // Gets the whole response and not just the sheet, because "recorrido" and "asignacion" sit
        // beside "hoja" and not inside it.
        agregarBloqueRecorridoHoja(w, col, r, unidad, c_.puedeVerTrayecto());
        agregarFotosHoja(col, w, c_, *hoja);
        if (ocupado) {
            auto* fila = new QHBoxLayout;
            fila->addWidget(new IndicadorCircular(18, 2, w));
            fila->addWidget(etiqueta(w, QStringLiteral("Procesando… espera un momento"),
                                     QStringLiteral("procesandoHoja")),
                            1);
            col->addLayout(fila);
        }
        if (c_.puedeVerTrayecto()) {
            auto* pdf =
                boton(w, ocupado ? QStringLiteral("Generando PDF…") : QStringLiteral("PDF reporte de unidad"),
                      QStringLiteral("pdfReporteUnidad"), QStringLiteral("contorno"),
                      QStringLiteral("picture_as_pdf"));
            // While something is in progress the button stays in place but disabled, so a second
            // request can't be started from it and the layout doesn't jump.
            pdf->setEnabled(!ocupado);
            connect(pdf, &QPushButton::clicked, this,
                    [this] { lanzar(c_.generarPdfHojaUnidad(), kOrigenHoja); });
            col->addWidget(pdf, 0, Qt::AlignLeft);
        }
        if (c_.puedeLimpiarGps()) {
            auto* limpiar = boton(w, QStringLiteral("Limpiar GPS del día"), QStringLiteral("limpiarGpsDia"),
                                  QStringLiteral("contorno"), QStringLiteral("delete"));
            limpiar->setEnabled(!ocupado);
            connect(limpiar, &QPushButton::clicked, this, [this] { lanzar(c_.limpiarGpsDiaHoja(), kOrigenHoja); });
            col->addWidget(limpiar, 0, Qt::AlignLeft);
        }
    } else {
        col->addWidget(etiqueta(w, QStringLiteral("Día: ") + fmtFechaHoja(c_.fechaHoja.value()),
                                QStringLiteral("diaHoja")));
        QString linea;
        // Four texts, by whether there is an assignment and whether the user is a supervisor: the
        // supervisor's versions say that the sheet can be opened from here.
        if (asignacion)
            linea = supervisor ? QStringLiteral(
                                     "El chofer aún no abrió la hoja. Como administrador puedes abrirla y "
                                     "editarla desde aquí.")
                               : QStringLiteral("Hay chofer asignado pero aún no abrió la hoja ese día.");
        else
            linea = supervisor ? QStringLiteral(
                                     "Sin hoja ese día. Puedes abrirla como administrador (conviene tener "
                                     "chofer asignado).")
                               : QStringLiteral("Sin hoja ni asignación para esta unidad en esa fecha.");
        col->addWidget(etiqueta(w, linea, QStringLiteral("avisoSinHoja")));
        // A driver with no assignment stops at the notice above: the form is only for an assigned
        // unit or for a supervisor, who can open a sheet without a driver.
        if (asignacion || supervisor) {
            col->addWidget(etiqueta(w,
                                    supervisor ? QStringLiteral("Abrir hoja del día (admin)")
                                               : QStringLiteral("Abre la hoja para iniciar la ruta del día."),
                                    QStringLiteral("tituloApertura"), QStringLiteral("tituloPequeno")));
            col->addWidget(
                etiqueta(w,
                         QStringLiteral("Si no la abren antes, a las 08:00 se inicia sola y a las 23:50 se "
                                        "cierra."),
                         QStringLiteral("ayudaApertura"), QStringLiteral("cuerpoPequeno")));
            // Captures by reference because it is called only within this block. The text goes
            // into an object of the controller, so what was typed isn't lost when a rebuild
            // discards the field.
            auto campo = [&](const QString& rotulo, const QString& nombre, TextoEditable& texto) {
                col->addWidget(etiqueta(w, rotulo, nombre + QStringLiteral("Etiqueta"),
                                        QStringLiteral("etiquetaGrande")));
                auto* e = new QLineEdit(w);
                e->setObjectName(nombre);
                e->setAccessibleName(rotulo);
                e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
                enlazarLinea(e, texto);
                col->addWidget(e);
            };
            campo(QStringLiteral("Odómetro km *"), QStringLiteral("odometroApertura"), c_.odometroCtrl);
            campo(QStringLiteral("Combustible %"), QStringLiteral("combustibleApertura"), c_.combustibleCtrl);
            auto interruptor = [&](const QString& texto, const QString& nombre, QProperty<bool>& valor) {
                auto* s = new QCheckBox(texto, w);
                s->setObjectName(nombre);
                // Set before connecting, so that giving the box its initial state doesn't write
                // back to the property.
                s->setChecked(valor.value());
                // The reference leads to the controller's own property, not to a local, so it
                // remains valid when the box is toggled after this function has returned.
                connect(s, &QCheckBox::toggled, this, [&valor](bool v) { valor = v; });
                col->addWidget(s);
            };
            interruptor(QStringLiteral("Nivel de aceite OK"), QStringLiteral("aceiteOk"), c_.aceiteOk);
            interruptor(QStringLiteral("Refrigerante OK"), QStringLiteral("refrigeranteOk"),
                        c_.refrigeranteOk);
            col->addWidget(etiqueta(w, QStringLiteral("Observaciones"),
                                    QStringLiteral("observacionesEtiqueta"),
                                    QStringLiteral("etiquetaGrande")));
            auto* obs = new QPlainTextEdit(w);
            obs->setObjectName(QStringLiteral("observacionesApertura"));
            obs->setAccessibleName(QStringLiteral("Observaciones"));
            // Tab moves on to the next field instead of inserting a tab character, so the form can
            // be filled in from the keyboard.
            obs->setTabChangesFocus(true);
            obs->setFixedHeight(80);
            enlazarArea(obs, c_.observacionesCtrl);
            col->addWidget(obs);
            auto* abrir =
                boton(w,
                      supervisor ? QStringLiteral("Abrir hoja / iniciar ruta")
                                 : QStringLiteral("Iniciar ruta / abrir hoja"),
                      QStringLiteral("iniciarRuta"), QStringLiteral("lleno"), QStringLiteral("play_arrow"));
            abrir->setEnabled(!ocupado);
            connect(abrir, &QPushButton::clicked, this, [this] { lanzar(c_.iniciarRuta(), kOrigenHoja); });
            col->addWidget(abrir);
        }
    }

    // A sheet that can be edited gets the fault form and one that can't gets the closed notice;
    // without a sheet neither appears. Faults already recorded are listed below in both cases.
    if (hoja && c_.hojaEditable_()) {
        col->addWidget(divisor(w));
        col->addWidget(etiqueta(w, QStringLiteral("Fallos del día"), QStringLiteral("tituloFallos"),
                                QStringLiteral("tituloPequeno")));
        auto* titulo = new QLineEdit(w);
        titulo->setObjectName(QStringLiteral("tituloFallo"));
        titulo->setPlaceholderText(QStringLiteral("Título del fallo"));
        titulo->setAccessibleName(QStringLiteral("Título del fallo"));
        enlazarLinea(titulo, c_.tituloFalloCtrl);
        col->addWidget(titulo);
        auto* descripcion = new QPlainTextEdit(w);
        descripcion->setObjectName(QStringLiteral("descripcionFallo"));
        descripcion->setPlaceholderText(QStringLiteral("Descripción"));
        descripcion->setAccessibleName(QStringLiteral("Descripción"));
        descripcion->setTabChangesFocus(true);
        // Two lines of text plus 16 pixels for the frame and margins: with a line spacing of 18
        // that makes 52.
        descripcion->setFixedHeight(descripcion->fontMetrics().lineSpacing() * 2 + 16);
        enlazarArea(descripcion, c_.descripcionFalloCtrl);
        col->addWidget(descripcion);
        auto* severidad = new QComboBox(w);
        severidad->setObjectName(QStringLiteral("severidadFallo"));
        severidad->setAccessibleName(QStringLiteral("Severidad"));
        // These are the stored values; the labels below must follow the same order, since the
        // index links them. "MEDIA" is at 1 and selects "Media", and an unknown value gives -1,
        // which leaves nothing selected.
        const QStringList valores{QStringLiteral("BAJA"), QStringLiteral("MEDIA"), QStringLiteral("ALTA")};
        severidad->addItems({QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")});
        severidad->setCurrentIndex(int(valores.indexOf(c_.severidadFallo.value())));
        // activated is emitted only when the user chooses, so setting the index above doesn't
        // write to the controller. The list is captured by value because it is local.
        connect(severidad, &QComboBox::activated, this, [this, valores](int i) {
            if (i >= 0 && i < valores.size()) c_.severidadFallo = valores.at(i);
        });
        col->addWidget(severidad);
        auto* agregar = boton(w, QStringLiteral("Agregar fallo"), QStringLiteral("agregarFallo"),
                              QStringLiteral("lleno"));
        agregar->setEnabled(!ocupado);
        connect(agregar, &QPushButton::clicked, this, [this] { lanzar(c_.agregarFallo(), kOrigenHoja); });
        col->addWidget(agregar);
    } else if (hoja) {
        col->addWidget(etiqueta(
            w, QStringLiteral("Hoja cerrada (fin del día 23:59). Los fallos quedan solo de lectura."),
            QStringLiteral("hojaCerrada")));
    }

    if (hoja) {
        // Entries that aren't objects are dropped before counting, so the number in the heading
        // matches the cards below it.
        QList<Json> fallos;
        if (const Json* l = json::campo(*hoja, "fallos"); l && l->is_array())
            for (const Json& f : *l)
                if (f.is_object()) fallos.append(f);
        if (!fallos.isEmpty()) {
            col->addWidget(etiqueta(w,
                                    QStringLiteral("Registrados (") + QString::number(fallos.size()) + u')',
                                    QStringLiteral("tituloRegistrados"), QStringLiteral("tituloPequeno")));
            for (const Json& f : fallos) {
                auto* tarjeta = new QFrame(w);
                tarjeta->setProperty("tarjeta", true);
                tarjeta->setObjectName(QStringLiteral("falloHoja"));
                auto* tc = new QVBoxLayout(tarjeta);
                tc->setContentsMargins(14, 10, 14, 10);
                tc->addWidget(etiqueta(tarjeta, textoRecortado(&f, "titulo"),
                                       QStringLiteral("tituloFalloHoja"), QStringLiteral("tituloPequeno")));
                // A missing field comes out empty but its separator stays, so the order of
                // severity, time and description holds for each fault.
                tc->addWidget(etiqueta(tarjeta,
                                       textoRecortado(&f, "severidad") + QStringLiteral(u" · ") +
                                           textoRecortado(&f, "registradoEn") + u'\n' +
                                           textoRecortado(&f, "descripcion"),
                                       QStringLiteral("detalleFalloHoja"), QStringLiteral("cuerpoPequeno")));
                col->addWidget(tarjeta);
            }
        }
    }
}

QCoro::Task<> FlotaHojaTab::pickFechaHoja() {
    // Read once so that the fallback day and the upper limit are worked out from the same instant.
    const QDateTime ahoraMismo = ahora();
    // If the stored date can't be read, the calendar opens on today.
    const QDate inicial = parseYmdRecorridos(c_.fechaHoja.value()).value_or(ahoraMismo.date());
    // The limit is 86400 seconds from now, one day ahead, so the next day's sheet can also be
    // chosen.
    auto pedido = pedirDiaCalendario(this, QDate(2020, 1, 1), ahoraMismo.addSecs(86400).date(), inicial,
                                     QStringLiteral("calendarioHoja"));
    const std::optional<QDate> dia = co_await std::move(pedido);
    // Closing the calendar without choosing leaves the date and the sheet as they were.
    if (!dia) co_return;
    // Sent in the same year-month-day form in which the stored date is read a few lines above, so
    // the next opening of the calendar starts on the chosen day.
    auto tarea = c_.cambiarFechaHoja(dia->toString(QStringLiteral("yyyy-MM-dd")));
    co_await std::move(tarea);
}

} // namespace nuvra
