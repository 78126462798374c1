/*
 * Loads, creates and opens the tasks linked to a work sheet, and draws them in a card. The
 * controller coroutines write to two observables, the task list and the loading flag, and the card
 * subscribes to both and redraws itself from them. Clicks go the other way: the card launches a
 * controller coroutine, which opens a form or a detail and then reloads the list. The card
 * therefore never edits its rows directly.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_tareas.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_fila.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/resultado.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/tareas/crm_tareas_detalle.h"
#include "modulos/crm/tareas/crm_tareas_form.h"
#include "services/api_crm_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenTareasHoja = QStringLiteral("CrmServicioDetalle");

// Normalises the state for comparing and showing: " pendiente " becomes "PENDIENTE", and an empty
// state counts as "PENDIENTE" too.
QString estadoTareaHoja(const CrmTarea& t) {
    const QString e = t.estado.trimmed().toUpper();
    return e.isEmpty() ? QStringLiteral("PENDIENTE") : e;
}

} // namespace

QCoro::Task<> CrmServicioDetalleController::cargarTareasVinculadas() {
    const auto s = servicio.value();
    // The loaded sheet's id wins; idServicio serves while no sheet is loaded or it carries no id.
    // With 0 or less it returns before raising the loading flag, so the card does not change.
    const qint64 id = s && s->idServicio ? *s->idServicio : idServicio;
    if (id <= 0) co_return;
    cargandoTareas = true;
    FiltrosTareasCrm f;
    f.idServicio = id;
    auto lectura = crm_.listarTareas(f);
    // A failed read comes back as a result to test, so the line that lowers the loading flag is
    // still reached and the progress bar does not stay on.
    auto lista = co_await intentar(lectura);
    // Sin aviso: la tarjeta se queda con lo que tenía.
    if (lista) tareasVinculadas = std::move(lista).valor();
    cargandoTareas = false;
}

QCoro::Task<> CrmServicioDetalleController::crearTareaDesdeHoja() {
    const auto s = servicio.value();
    // A task needs a sheet id to link to, so a sheet without one opens no form.
    if (!s || !s->idServicio) co_return;
    QWidget* vista = contextoDialogos ? contextoDialogos() : nullptr;
    if (!vista) co_return;
    // When set, this hook takes the place of the standard form and receives just the id and title.
    if (formularioTarea) {
        auto espera = formularioTarea(*s->idServicio, s->titulo);
        co_await std::move(espera);
    } else {
        OpcionesFormularioTareaCrm o;
        o.idServicio = s->idServicio;
        o.tituloServicio = s->titulo;
        auto espera = mostrarFormularioTareaCrm(vista, o);
        co_await std::move(espera);
    }
    // Reloads without asking whether the form saved anything; a cancelled form costs one extra
    // read.
    co_await cargarTareasVinculadas();
}

// The task is taken by value because the reload at the end rebuilds the rows; the coroutine keeps
// its own copy across the suspension. A set detalleTarea hook replaces the standard detail.
QCoro::Task<> CrmServicioDetalleController::abrirDetalleTarea(CrmTarea tarea) {
    auto detalle = detalleTarea ? detalleTarea(std::move(tarea)) : mostrarDetalleTareaCrm(std::move(tarea));
    co_await std::move(detalle);
    co_await cargarTareasVinculadas();
}

// Builds the fixed parts once: title, progress bar, empty text, row container and button. It
// starts no load; it shows what the controller already holds and follows later changes.
TarjetaTareasVinculadas::TarjetaTareasVinculadas(CrmServicioDetalleController& controlador, QWidget* parent)
    : QFrame(parent)
    , c_(controlador) {
    setObjectName(QStringLiteral("tarjetaTareasVinculadas"));
    setProperty("tarjeta", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* titulo = new QLabel(QStringLiteral("Tareas vinculadas"), this);
    titulo->setObjectName(QStringLiteral("tarjetaTareasVinculadasTitulo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    col->addWidget(titulo);
    progreso_ = new QProgressBar(this);
    progreso_->setObjectName(QStringLiteral("cargandoTareasHoja"));
    // Equal minimum and maximum put a QProgressBar in busy mode, with no percentage.
    progreso_->setRange(0, 0);
    progreso_->setTextVisible(false);
    progreso_->setFixedHeight(3);
    col->addWidget(progreso_);
    vacio_ = new QLabel(QStringLiteral("Sin tareas ligadas a esta hoja"), this);
    vacio_->setObjectName(QStringLiteral("sinTareasHoja"));
    vacio_->setWordWrap(true);
    col->addWidget(vacio_);
    filas_ = new QVBoxLayout;
    filas_->setSpacing(0);
    col->addLayout(filas_);
    auto* nueva = new QPushButton(QStringLiteral("Nueva tarea de esta hoja"), this);
    nueva->setObjectName(QStringLiteral("nuevaTareaHoja"));
    nueva->setProperty("tipo", QStringLiteral("texto"));
    // Inside a QDialog a push button is auto-default, and Enter could then open the new task form.
    nueva->setAutoDefault(false);
    QPointer<QPushButton> pn(nueva);
    // The icon is painted with a fixed colour, so a theme change has to build it again.
    alCambiarTema(nueva, [pn] {
        if (pn)
            pn->setIcon(iconoMaterial(QStringLiteral("add_task"), AppTheme::actual().colores.primary, 18));
    });
    nueva->setIcon(iconoMaterial(QStringLiteral("add_task"), AppTheme::actual().colores.primary, 18));
    connect(nueva, &QPushButton::clicked, this,
            [this] { lanzar(c_.crearTareaDesdeHoja(), kOrigenTareasHoja); });
    auto* filaBoton = new QHBoxLayout;
    filaBoton->addWidget(nueva);
    filaBoton->addStretch(1);
    col->addLayout(filaBoton);
    // One load can redraw the card up to three times: flag raised, list replaced, flag lowered.
    alCambiar(this, c_.tareasVinculadas, [this](const auto&) { redibujar_(); });
    alCambiar(this, c_.cargandoTareas, [this](bool) { redibujar_(); });
    // c_ is a plain reference and cannot tell whether the controller still exists. A theme change
    // can arrive after it is gone, and redibujar_ reads from it, hence the guarded pointer.
    QPointer<CrmServicioDetalleController> vivo(&c_);
    alCambiarTema(this, [this, vivo] {
        if (vivo) redibujar_();
    });
    redibujar_();
}

// Rebuilds the rows from scratch on every call, so it can run at any time and in any order of
// notifications.
void TarjetaTareasVinculadas::redibujar_() {
    const auto& colores = AppTheme::actual().colores;
    const QList<CrmTarea> tareas = c_.tareasVinculadas.value();
    const bool cargando = c_.cargandoTareas.value();
    progreso_->setVisible(cargando);
    // An empty list shows the bar alone while loading and the text once done. A reload over
    // existing tasks shows the bar above the old rows.
    vacio_->setVisible(tareas.isEmpty() && !cargando);
    vacio_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colores.onSurfaceVariant.name()));
    // takeAt hands over the layout item but does not delete its widget, so both are released here.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Fuera del árbol ya: quien busque por nombre encuentra solo lo nuevo.
            w->hide();
            w->setParent(nullptr);
            // Deferred deletion, since the redraw may have been set off by a click on this very
            // row.
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < tareas.size(); ++i) {
        const CrmTarea t = tareas.at(i);
        auto* fila = new BotonFila(this);
        // A task without an id is named by its position: the third row becomes "tareaHoja2".
        fila->setObjectName(QStringLiteral("tareaHoja") + QString::number(t.idTarea.value_or(i)));
        fila->setProperty("tipo", QStringLiteral("texto"));
        fila->setCursor(Qt::PointingHandCursor);
        auto* l = new QHBoxLayout(fila);
        l->setContentsMargins(4, 6, 4, 6);
        const QString estado = estadoTareaHoja(t);
        auto* icono = new QLabel(fila);
        icono->setObjectName(QStringLiteral("iconoEstado"));
        // Two looks only: any state other than "PENDIENTE" takes the check icon and the primary
        // colour.
        icono->setProperty("icono", estado == u"PENDIENTE" ? QStringLiteral("task_alt")
                                                           : QStringLiteral("check_circle"));
        icono->setPixmap(iconoMaterial(icono->property("icono").toString(),
                                       estado == u"PENDIENTE" ? colores.onSurfaceVariant : colores.primary,
                                       22)
                             .pixmap(22, 22));
        // Without this on the three labels they would receive the mouse themselves, and the row
        // button would miss clicks made on its text or icon.
        icono->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icono, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto* titulo = new QLabel(t.titulo, fila);
        titulo->setObjectName(QStringLiteral("tituloTarea"));
        titulo->setWordWrap(true);
        titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
        textos->addWidget(titulo);
        QString sub = estado;
        if (!t.nombreAsignado.isEmpty()) sub += QStringLiteral(u" · ") + t.nombreAsignado;
        auto* subtitulo = new QLabel(sub, fila);
        subtitulo->setObjectName(QStringLiteral("subtituloTarea"));
        subtitulo->setWordWrap(true);
        subtitulo->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
        subtitulo->setStyleSheet(
            QStringLiteral("QLabel { color: %1; }").arg(colores.onSurfaceVariant.name()));
        subtitulo->setAttribute(Qt::WA_TransparentForMouseEvents);
        textos->addWidget(subtitulo);
        l->addLayout(textos, 1);
        // The lambda owns a copy of the task, so it does not refer to the local list, which dies
        // with this call.
        connect(fila, &QPushButton::clicked, this,
                [this, t] { lanzar(c_.abrirDetalleTarea(t), kOrigenTareasHoja); });
        filas_->addWidget(fila);
    }
}

} // namespace nuvra
