/*
 * Turns units, assignments, freed ids and users into one card value per unit, lets the delegate
 * paint them, and opens a driver menu when a card's box is clicked or Enter is pressed on it. The
 * box is only drawn, so painting, mouse handling and keyboard handling must agree on its
 * rectangle. A choice in the menu starts a controller task and does not touch the card: what is
 * shown is rebuilt by construir_ from the controller's properties. The delegate's narrow flag is
 * shared state too, since it sets the row height and the text layout.
 */
#include "modulos/flota/flota_asignaciones_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_pintura_tarjetas.h"
#include "modulos/flota/flota_recorridos.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenAsignaciones = QStringLiteral("Flota asignaciones");

// These roles are the only channel between dato() and the delegate's paint(), which never sees the
// card itself; a new painted value needs a role here and a case in dato().
enum RolAsignacion {
    rolSubtitulo = Qt::UserRole,
    rolDesplegable,
    rolEsSugerencia,
    rolHabilitado,
};

// Missing, null and blank values all come out as an empty string, so one isEmpty() check is enough
// for the callers' fallbacks.
QString textoNoVacio(const Json& registro, std::string_view clave) {
    const Json* v = json::campo(registro, clave);
    if (!v || v->is_null()) return {};
    return json::textoDe(*v).trimmed();
}

// A missing key and a value that does not read as an integer both give nullopt.
std::optional<qint64> idDe(const Json& registro, std::string_view clave) {
    const Json* v = json::campo(registro, clave);
    return v ? FlotaController::idDe(*v) : std::nullopt;
}

} // namespace

// Resolves the chosen value to its option's label. The suggestion also covers a chosen value that
// no option carries.
QString TarjetaAsignacionFlota::textoDesplegable() const {
    if (elegido) {
        for (const auto& o : opciones)
            if (o.valor == *elegido) return o.etiqueta;
    }
    return sugerencia;
}

// Joins the four lists by id. The driver options are built once and copied into each card, because
// the "Dejar libre" entry depends on the unit.
QList<TarjetaAsignacionFlota> tarjetasAsignacionesFlota(const QList<Json>& unidades,
                                                        const QList<Json>& asignaciones,
                                                        const QSet<qint64>& liberadas,
                                                        const QList<Json>& usuarios) {
    QList<OpcionChoferFlota> choferes;
    for (const Json& u : usuarios) {
        const auto id = idDe(u, "idUsuario");
        // The id is what asignar() receives, so a user without a readable one cannot be offered. A
        // missing name only leaves the label empty.
        if (!id) continue;
        const Json* n = json::campo(u, "nombre");
        choferes.append({*id, n && !n->is_null() ? json::textoDe(*n) : QString()});
    }
    QList<TarjetaAsignacionFlota> tarjetas;
    tarjetas.reserve(unidades.size());
    for (const Json& u : unidades) {
        TarjetaAsignacionFlota t;
        t.idUnidad = idDe(u, "idUnidad").value_or(0);
        t.nombre = textoNoVacio(u, "nombre");
        if (t.nombre.isEmpty()) t.nombre = QStringLiteral("Unidad");
        // Con varias asignaciones de la misma unidad vale la última.
        const Json* asignacion = nullptr;
        // The comparison is between an optional and a number: an assignment without a readable id
        // is nullopt and matches no unit, not even one whose id fell back to 0.
        for (const Json& a : asignaciones)
            if (idDe(a, "idUnidad") == t.idUnidad) asignacion = &a;
        // An assignment wins over the freed list: if unit 7 appears in both, liberada is false and
        // the card names its driver.
        t.liberada = !asignacion && liberadas.contains(t.idUnidad);
        std::optional<qint64> chofer;
        if (asignacion) {
            t.subtitulo = textoNoVacio(*asignacion, "nombreChofer");
            if (t.subtitulo.isEmpty()) t.subtitulo = textoNoVacio(*asignacion, "usuarioChofer");
            chofer = idDe(*asignacion, "idUsuarioChofer");
        } else {
            t.subtitulo =
                t.liberada ? QStringLiteral("Libre (taller / no sale)") : QStringLiteral("Sin chofer");
        }
        t.opciones = choferes;
        // A unit that is already free is not offered the same action again. With no users loaded,
        // such a card therefore ends with no options and a disabled box, while the other cards
        // keep at least this one.
        if (!t.liberada) t.opciones.append({kValorDejarLibre, QStringLiteral("Dejar libre")});
        if (chofer) {
            // The driver counts as chosen only if the options include him. If driver 12 is
            // assigned but the users are 5 and 8, elegido stays empty and the box reads "Chofer",
            // while the subtitle still names the driver.
            for (const auto& o : t.opciones)
                if (o.valor == *chofer) t.elegido = chofer;
        }
        t.sugerencia = t.liberada ? QStringLiteral("Libre") : QStringLiteral("Chofer");
        tarjetas.append(std::move(t));
    }
    return tarjetas;
}

QVariant ModeloAsignacionesFlota::dato(const TarjetaAsignacionFlota& t, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return t.nombre;
    case rolSubtitulo:
        return t.subtitulo;
    case rolDesplegable:
        return t.textoDesplegable();
    case rolEsSugerencia:
        return !t.elegido.has_value();
    case rolHabilitado:
        return !t.opciones.isEmpty();
    case Qt::AccessibleTextRole:
        return t.nombre + QStringLiteral(u" · ") + t.subtitulo;
    default:
        return {};
    }
}

// --- Delegado ---

DelegadoAsignacionesFlota::DelegadoAsignacionesFlota(QObject* parent)
    : QStyledItemDelegate(parent) {}

// The box takes 36 % of the card's width, held between 130 and 220 px. For a row of 400 x 86 at
// the origin the card is 400 x 76, the width is 400 * 9 / 25 = 144, and the box starts at x = 399
// - 12 - 144 = 243, y = 37 - 20 = 17. paint(), editorEvent() and the tab's eventFilter() all call
// this, so the clickable area stays equal to the painted one.
QRect DelegadoAsignacionesFlota::rectDesplegable(const QRect& fila) {
    const QRect tarjeta = fila.adjusted(0, 0, 0, -10);
    const int ancho = std::clamp(tarjeta.width() * 9 / 25, 130, 220);
    return QRect(tarjeta.right() - 12 - ancho, tarjeta.center().y() - 20, ancho, 40);
}

// Before the view has a width, 360 stands in for it. Both heights include the 10 px gap below the
// card.
QSize DelegadoAsignacionesFlota::sizeHint(const QStyleOptionViewItem& op, const QModelIndex&) const {
    return {op.rect.width() > 0 ? op.rect.width() : 360, angosto ? kAltoAngosto : kAlto};
}

void DelegadoAsignacionesFlota::paint(QPainter* p, const QStyleOptionViewItem& op,
                                      const QModelIndex& i) const {
    const auto& c = AppTheme::actual().colores;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // Cada tarjeta lleva 10 px de aire debajo.
    const QRect tarjeta = op.rect.adjusted(0, 0, 0, -10);
    pintarTarjetaDeLista(p, tarjeta, (op.state & QStyle::State_HasFocus) != 0);
    const QRect caja = rectDesplegable(op.rect);
    // The text stops 12 px before the box: in the 400 px row it runs from 16 for 243 - 12 - 16 =
    // 215 px.
    const QRect texto(tarjeta.left() + 16, tarjeta.top() + 8, caja.left() - 12 - tarjeta.left() - 16,
                      tarjeta.height() - 16);

    pintarTextosTarjetaFlota(p, texto, op.font, i.data(Qt::DisplayRole).toString(),
                             {i.data(rolSubtitulo).toString()}, angosto);

    // El desplegable: el chofer elegido, o la sugerencia en gris.
    const bool habilitado = i.data(rolHabilitado).toBool();
    QColor borde = c.outline;
    QColor letra = i.data(rolEsSugerencia).toBool() ? c.onSurfaceVariant : c.onSurface;
    // With no options, border, text and arrow fade to 38 %; the arrow follows because it is tinted
    // with the same colour as the text.
    if (!habilitado) {
        borde.setAlphaF(0.38);
        letra.setAlphaF(0.38);
    }
    p->setPen(QPen(borde, 1));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px pen on whole pixels; without it antialiasing would
    // smear the border over two.
    p->drawRoundedRect(QRectF(caja).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont fd = op.font;
    fd.setPixelSize(14);
    p->setFont(fd);
    p->setPen(letra);
    // The 32 px on the right keep the elided text clear of the arrow, which starts 28 px before
    // the edge.
    const QRect interior = caja.adjusted(12, 0, -32, 0);
    p->drawText(
        interior, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(fd).elidedText(i.data(rolDesplegable).toString(), Qt::ElideRight, interior.width()));
    iconoMaterial(QStringLiteral("arrow_drop_down"), letra, 24)
        .paint(p, QRect(caja.right() - 28, caja.center().y() - 12, 24, 24));
    p->restore();
}

// Reacts to the release only. A release on the box is consumed even when the box is disabled;
// outside it, false leaves the event to the view.
bool DelegadoAsignacionesFlota::editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& op,
                                            const QModelIndex& i) {
    if (e->type() != QEvent::MouseButtonRelease) return false;
    const auto* m = static_cast<QMouseEvent*>(e);
    const QRect caja = rectDesplegable(op.rect);
    if (!caja.contains(m->position().toPoint())) return false;
    if (i.data(rolHabilitado).toBool() && alAbrir) alAbrir(i.row(), caja);
    return true;
}

// --- Pestaña ---

FlotaAsignacionesTab::FlotaAsignacionesTab(FlotaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    setObjectName(QStringLiteral("flotaAsignacionesTab"));
    const PaginaPestanaFlota pagina = paginaPestanaFlota(this, QStringLiteral("Asignaciones"), 8);
    QWidget* cuerpo = pagina.cuerpo;
    QVBoxLayout* col = pagina.columna;
    fecha_ = new QLabel(cuerpo);
    fecha_->setObjectName(QStringLiteral("fechaAsignaciones"));
    fecha_->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    col->addWidget(fecha_);
    auto* explicacion = new QLabel(
        QStringLiteral(
            "Asigna un chofer por unidad. Se mantiene al día siguiente hasta que lo cambies. Un chofer solo "
            "puede tener una unidad. Usa \"Dejar libre\" si la unidad está en taller o no sale."),
        cuerpo);
    explicacion->setObjectName(QStringLiteral("explicacionAsignaciones"));
    explicacion->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    explicacion->setWordWrap(true);
    col->addWidget(explicacion);
    col->addSpacing(4);
    lista_ = listaTarjetasFlota(cuerpo, QStringLiteral("listaAsignaciones"));
    // The view does not take ownership of its model or delegate, so both get the list as parent
    // and go away with it.
    modelo_ = new ModeloAsignacionesFlota(lista_);
    delegado_ = new DelegadoAsignacionesFlota(lista_);
    delegado_->alAbrir = [this](int fila, QRect caja) { abrirDesplegable(fila, caja); };
    lista_->setModel(modelo_);
    lista_->setItemDelegate(delegado_);
    lista_->installEventFilter(this);
    col->addWidget(lista_);
    col->addStretch(1);

    // construir_ uses the label, the model and the list without null checks, so it is registered
    // only once all of them exist.
    parteReactiva(this, [this] { construir_(); });
}

// No card state survives between runs: the whole list is derived again from the controller's
// current values. The list is then adjusted, because the number of rows may have changed.
void FlotaAsignacionesTab::construir_() {
    fecha_->setText(QStringLiteral("Fecha: ") + c_.fechaAsignaciones.value());
    modelo_->reemplazar(tarjetasAsignacionesFlota(c_.unidades.value(), c_.asignaciones.value(),
                                                  c_.unidadesLiberadas.value(), c_.usuarios.value()));
    lista_->ajustar();
}

// Rebuilding is limited to the moment the narrow layout switches, not each pixel of a resize. At a
// switch to narrow, three cards go from 3 * 86 = 258 px to 3 * 112 = 336 px.
void FlotaAsignacionesTab::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    if (!cambioAnchoTarjetasFlota(width(), delegado_->angosto)) return;
    // El alto de las tarjetas cambió: la lista se vuelve a medir.
    modelo_->reemplazar(modelo_->elementos());
    lista_->ajustar();
}

bool FlotaAsignacionesTab::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        // visualRect() is in viewport coordinates, like the delegate's op.rect, so the menu opens
        // at the same place as with the mouse.
        const QRect r = lista_->visualRect(modelo_->index(fila));
        // Enter on a card without options is consumed with no effect, just as a click on its
        // disabled box is.
        if (modelo_->en(fila).opciones.isEmpty()) return true;
        abrirDesplegable(fila, DelegadoAsignacionesFlota::rectDesplegable(r));
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void FlotaAsignacionesTab::abrirDesplegable(int fila, const QRect& caja) {
    // The row comes from outside, so it is checked before en() is used to reach the element.
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const TarjetaAsignacionFlota& t = modelo_->en(fila);
    if (t.opciones.isEmpty()) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuChoferes"));
    // popup() returns at once and no pointer to the menu is kept, so the menu has to delete itself
    // when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto& colores = AppTheme::actual().colores;
    for (const auto& o : t.opciones) {
        QAction* a = nullptr;
        if (o.valor == kValorDejarLibre) {
            a = menu->addAction(iconoMaterial(QStringLiteral("car_repair"), colores.onSurface, 18),
                                o.etiqueta);
            a->setObjectName(QStringLiteral("dejarLibre"));
        } else {
            a = menu->addAction(o.etiqueta);
            a->setObjectName(QStringLiteral("chofer_") + QString::number(o.valor));
        }
        // Only the current driver's entry is checkable, which gives it the tick. Picking it again
        // still triggers the action and calls asignar() with the same value.
        if (t.elegido && *t.elegido == o.valor) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Copied by value because t refers to an element of the model, and construir_ can replace
        // the elements while the menu is open.
        const qint64 idUnidad = t.idUnidad;
        const qint64 valor = o.valor;
        const QString nombre = t.nombre;
        connect(a, &QAction::triggered, this, [this, idUnidad, valor, nombre] {
            if (valor == kValorDejarLibre) {
                lanzar(confirmarLiberar_(idUnidad, nombre), kOrigenAsignaciones);
            } else {
                lanzar(c_.asignar(idUnidad, valor), kOrigenAsignaciones);
            }
        });
    }
    menu->setMinimumWidth(caja.width());
    // The box arrives in viewport coordinates, so it is the viewport, not the list, that maps it
    // to the screen.
    menu->popup(lista_->viewport()->mapToGlobal(caja.bottomLeft()));
}

// The name is taken by value so that it lives in the coroutine's frame; the lambda that passes it
// belongs to a menu that is deleted on closing. Nothing is sent to the controller unless the
// dialog is confirmed.
QCoro::Task<> FlotaAsignacionesTab::confirmarLiberar_(qint64 idUnidad, QString nombre) {
    ConfirmacionDialogo::Opciones op;
    op.context = this;
    op.nombreConfirmar = QStringLiteral("confirmarDejarLibre");
    auto tarea = ConfirmacionDialogo::mostrar(
        nombre + QStringLiteral(
                     " quedará sin chofer (taller o no sale). Seguirá libre los días siguientes hasta que "
                     "le asignes un chofer."),
        QStringLiteral("Dejar libre"), QStringLiteral("Dejar unidad libre"), op);
    const bool si = co_await std::move(tarea);
    if (!si) co_return;
    co_await c_.liberarUnidad(idUnidad);
}

} // namespace nuvra
