/*
 * Opens a full-screen modal to edit or deactivate a repeating task series. The entry coroutine
 * checks the id and the permissions, waits for the staff load and then builds the form from the
 * series JSON. The form keeps days, time, assignee, limit mode and end date in its own fields, and
 * redibujar_ pushes that state to the widgets, while title, description and count stay in their
 * inputs until saving. Saving validates, fills a DatosSerieTareaCrm and awaits the controller;
 * `cerrar` then closes the page. The controller is held by reference, so it must outlive the form.
 */
#include "modulos/crm/tareas/crm_tareas_serie_editor.h"

#include "core/formato/formato_cantidad.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_piezas.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenSerie = QStringLiteral("CrmTareaSerie");
const QString kSerieEditor = QStringLiteral("Serie");

} // namespace

// Minutes need two digits, and whatever follows them is ignored: "14:30:00" gives 14:30, "25:70"
// is clamped to 23:59, and "7:5" does not match and gives 08:00.
QTime FormularioEditarSerie::parseHora_(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return QTime(8, 0);
    return QTime(std::clamp(m.captured(1).toInt(), 0, 23), std::clamp(m.captured(2).toInt(), 0, 59));
}

QDate FormularioEditarSerie::fechaFinDe_(const QString& texto) {
    const QStringList p = texto.trimmed().split(u'-');
    const QDateTime ya = ahora();
    // 2592000 seconds are 30 days of 86400. An empty text also ends here, because splitting it
    // gives a single piece.
    if (p.size() != 3) return ya.addSecs(2592000).date();
    bool ok = false;
    // Each piece that is not a number falls back on its own: the current year, month 1 or day 1.
    // "2025-xx-10" becomes 10 January 2025.
    int anio = p.at(0).toInt(&ok);
    if (!ok) anio = ya.date().year();
    int mes = p.at(1).toInt(&ok);
    if (!ok) mes = 1;
    int dia = p.at(2).toInt(&ok);
    if (!ok) dia = 1;
    // Un mes o un día fuera de rango se pasan a los siguientes (el 32 de enero es el 1 de febrero).
    return QDate(anio, 1, 1).addMonths(mes - 1).addDays(dia - 1);
}

FormularioEditarSerie::FormularioEditarSerie(CrmTareasController& controlador, const Json& s, QWidget* parent)
    : QWidget(parent)
    , confirmarDesactivar([] {
        // Default question, kept in a public member so that it can be replaced; desactivar() only
        // needs the awaited bool.
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        op.destructiva = true;
        return ConfirmacionDialogo::mostrar(
            QStringLiteral(u"¿Dejar de generar esta repetición? Las tareas ya creadas no se borran."),
            QStringLiteral("Desactivar"), QStringLiteral("Desactivar serie"), op);
    })
    , c_(controlador) {
    setObjectName(QStringLiteral("formularioEditarSerie"));
    idSerie_ = json::leerEntero(s, "idSerie", 0);
    // Pieces that are not numbers from 1 to 7 are dropped and the set removes repeats: "1,3,9,x,3"
    // leaves 1 and 3.
    for (const QString& p : partesDiasSemana(json::leerTexto(s, "diasSemana"))) {
        bool ok = false;
        const int d = p.toInt(&ok);
        if (ok && d >= 1 && d <= 7) dias_.insert(d);
    }
    // With no usable day the form starts on today's weekday, so it does not open in a state that
    // guardar() would reject.
    if (dias_.isEmpty()) dias_.insert(ahora().date().dayOfWeek());
    hora_ = parseHora_(json::leerTexto(s, "horaRecordatorio", QStringLiteral("08:00")));
    asignado_ = json::leerEnteroOpcional(s, "idUsuarioAsignado");
    const QString tipo = json::leerTexto(s, "tipoLimite", QStringLiteral("INDEFINIDO")).toUpper();
    // Two spellings are read for each limit, but guardar() writes only REPETICIONES or FECHA. Any
    // other text keeps the indefinite mode.
    if (tipo == u"REPETICIONES" || tipo == u"N_VECES") modo_ = nVeces;
    if (tipo == u"FECHA" || tipo == u"HASTA_FECHA") modo_ = hasta;
    // Worked out in the other modes too, so the date row already has a value when the user
    // switches to "Hasta".
    fechaFin_ = fechaFinDe_(json::leerTexto(s, "fechaFin"));

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(new QLabel(QStringLiteral(u"Título"), this));
    titulo_ = new QLineEdit(json::leerTexto(s, "titulo"), this);
    titulo_->setObjectName(QStringLiteral("tituloSerie"));
    l->addWidget(titulo_);
    l->addWidget(new QLabel(QStringLiteral(u"Descripción"), this));
    auto* desc = new AppTextFieldExpandible(QStringLiteral("descripcionSerie"), 2, false, {}, this);
    desc->setMaximumHeight(QFontMetrics(desc->font()).lineSpacing() * 4 + 24);
    desc->setPlainText(json::leerTexto(s, "descripcion"));
    descripcion_ = desc;
    l->addWidget(descripcion_);

    l->addWidget(new QLabel(QStringLiteral("Asignado a"), this));
    asignar_ = new QComboBox(this);
    asignar_->setObjectName(QStringLiteral("asignadoSerie"));
    // An invalid QVariant stands for "nobody"; the handler below turns it back into an empty
    // optional.
    asignar_->addItem(QStringLiteral("Sin asignar"), QVariant());
    const QList<UsuarioAdmin> staff = c_.empleados.value();
    const bool enLista = asignado_ && std::any_of(staff.begin(), staff.end(), [this](const UsuarioAdmin& u) {
                             return u.idUsuario == *asignado_;
                         });
    // An assignee who is not in the staff list gets an entry of their own. Without it the box
    // would show "Sin asignar" while asignado_ still held the id that guardar() sends.
    if (asignado_ && !enLista) {
        const QString nombre = json::leerTexto(s, "nombreAsignado").trimmed();
        asignar_->addItem(nombre.isEmpty() ? QStringLiteral("Usuario #") + QString::number(*asignado_)
                                           : nombre,
                          QVariant::fromValue(*asignado_));
    }
    for (const UsuarioAdmin& u : staff)
        asignar_->addItem(u.nombreParaMostrar(), QVariant::fromValue(u.idUsuario));
    // findData gives -1 when nothing matches, and max turns that into the first entry.
    asignar_->setCurrentIndex(asignado_ ? std::max(0, asignar_->findData(QVariant::fromValue(*asignado_)))
                                        : 0);
    // activated comes only from a choice by the user, so selecting an index from code does not
    // touch asignado_.
    connect(asignar_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = asignar_->itemData(i);
        asignado_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });
    l->addWidget(asignar_);

    l->addWidget(encabezadoTarea(QStringLiteral(u"Días de la semana"), this));
    // The chips work directly on dias_, so guardar() finds the taps already applied.
    chips_ = std::make_unique<ChipsDiasSemana>(this, dias_);
    l->addWidget(chips_->widget());

    // The call also fills valorHora_, which redibujar_ uses without a null check.
    l->addWidget(filaCambiarTarea(
        QStringLiteral("schedule"), QStringLiteral("Hora"), QStringLiteral("horaSerie"), valorHora_,
        [this] { lanzar(elegirHora(), kOrigenSerie); }, this));

    l->addWidget(encabezadoTarea(QStringLiteral(u"Límite de repetición"), this));
    auto* fila = new QHBoxLayout;
    fila->setSpacing(4);
    // The order of the texts must match Modo, because the button position is the id that
    // cambiarModo stores: 0 indefinite, 1 N times, 2 until a date.
    modos_ =
        segmentosTarea(this, fila, QStringLiteral("limiteSerie"),
                       {QStringLiteral("Indefinido"), QStringLiteral("N veces"), QStringLiteral("Hasta")});
    // idClicked answers user clicks only, so the setChecked in redibujar_ does not come back here.
    connect(modos_, &QButtonGroup::idClicked, this, [this](int id) { cambiarModo(id); });
    l->addLayout(fila);

    seccionVeces_ = new QWidget(this);
    auto* v = new QVBoxLayout(seccionVeces_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Cantidad de veces"), seccionVeces_));
    veces_ = new QLineEdit(json::leerTexto(s, "maxRepeticiones", QStringLiteral("8")), seccionVeces_);
    veces_->setObjectName(QStringLiteral("cantidadVeces"));
    // This is only a hint for on-screen keyboards; the number is really checked in guardar().
    veces_->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(veces_);
    l->addWidget(seccionVeces_);
    seccionHasta_ = filaCambiarTarea(
        QStringLiteral("event"), QStringLiteral("Hasta fecha"), QStringLiteral("hastaFecha"), valorFechaFin_,
        [this] { lanzar(elegirFechaFin(), kOrigenSerie); }, this);
    l->addWidget(seccionHasta_);

    guardar_ = new AppButtonPrimary(
        QStringLiteral("Guardar cambios"), [this] { lanzar(guardar(), kOrigenSerie); },
        QStringLiteral("guardarSerie"), false, this);
    l->addWidget(guardar_);
    desactivar_ = new QPushButton(QStringLiteral("Desactivar serie"), this);
    desactivar_->setObjectName(QStringLiteral("desactivarSerie"));
    desactivar_->setProperty("tipo", QStringLiteral("contorno"));
    desactivar_->setAutoDefault(false);
    connect(desactivar_, &QPushButton::clicked, this, [this] { lanzar(desactivar(), kOrigenSerie); });
    l->addWidget(desactivar_);
    // Must come last, since it touches the chips, the mode group, both optional sections and both
    // buttons.
    redibujar_();
}

// Defined here because the header only forward-declares ChipsDiasSemana, and unique_ptr needs the
// complete type to destroy it.
FormularioEditarSerie::~FormularioEditarSerie() = default;

// Copies the fields to the widgets and is called after a change made in code. It leaves the title,
// description, assignee and count inputs alone, so a redraw does not overwrite what the user
// typed.
void FormularioEditarSerie::redibujar_() {
    chips_->redibujar();
    valorHora_->setText(formatearHoraAmPm(hora_));
    if (auto* b = modos_->button(modo_)) b->setChecked(true);
    seccionVeces_->setVisible(modo_ == nVeces);
    seccionHasta_->setVisible(modo_ == hasta);
    valorFechaFin_->setText(fechaYmdTarea(fechaFin_));
    guardar_->setOcupado(guardando_);
    guardar_->setEnabled(!guardando_);
    desactivar_->setEnabled(!guardando_);
}

void FormularioEditarSerie::cambiarModo(int modo) {
    modo_ = modo;
    redibujar_();
}

QCoro::Task<> FormularioEditarSerie::elegirHora() {
    auto pedir =
        SelectoresTarea::actuales().hora(ventanaParaOverlay(this), QStringLiteral("Hora de la serie"), hora_);
    const std::optional<QTime> h = co_await std::move(pedir);
    // Cancelling gives no value and leaves the time as it was.
    if (!h) co_return;
    // Rebuilt from hour and minute so that seconds are dropped.
    hora_ = QTime(h->hour(), h->minute());
    redibujar_();
}

QCoro::Task<> FormularioEditarSerie::elegirFechaFin() {
    const QDateTime ya = ahora();
    // The calendar runs from today to 157680000 seconds ahead, which is 1825 days or five years of
    // 365.
    auto pedir =
        SelectoresTarea::actuales().fecha(ventanaParaOverlay(this), QStringLiteral(u"Hasta cuándo se repite"),
                                          ya.date(), fechaFin_, ya.addSecs(157680000).date());
    const std::optional<QDate> d = co_await std::move(pedir);
    if (!d) co_return;
    fechaFin_ = *d;
    redibujar_();
}

// Validates first, then locks the form, sends the data and closes only on success. A failed check
// shows a banner and returns with nothing sent and the form still usable.
QCoro::Task<> FormularioEditarSerie::guardar() {
    if (guardando_) co_return;
    const QString titulo = titulo_->text().trimmed();
    if (titulo.isEmpty()) {
        AppSnackbar::banner(kSerieEditor, QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    if (dias_.isEmpty()) {
        AppSnackbar::banner(kSerieEditor, QStringLiteral(u"Elige al menos un día"));
        co_return;
    }
    DatosSerieTareaCrm d;
    if (modo_ == nVeces) {
        // A text that is not a whole number becomes 0 and is rejected by the same check as a count
        // below 1.
        const int n = parsearEnteroCapturado(veces_->text()).value_or(0);
        if (n < 1) {
            AppSnackbar::banner(kSerieEditor, QStringLiteral(u"Indica cuántas veces se repite (mín. 1)"));
            co_return;
        }
        d.tipoLimite = QStringLiteral("REPETICIONES");
        d.maxRepeticiones = n;
    } else if (modo_ == hasta) {
        d.tipoLimite = QStringLiteral("FECHA");
        // Only the chosen mode fills its own limit field; a date or count left over from another
        // mode is not sent.
        d.fechaFin = fechaYmdTarea(fechaFin_);
    } else {
        d.tipoLimite = QStringLiteral("INDEFINIDO");
    }
    // Set after the checks, so their early returns do not leave the buttons disabled, and before
    // the wait, so a second call stops at the first line.
    guardando_ = true;
    redibujar_();
    d.titulo = titulo;
    d.descripcion = descripcion_->toPlainText().trimmed();
    d.idUsuarioAsignado = asignado_;
    QList<int> dias(dias_.begin(), dias_.end());
    // QSet has no fixed order; sorting sends 5, 1, 3 as 1, 3, 5.
    std::sort(dias.begin(), dias.end());
    d.diasSemana = dias;
    d.horaRecordatorio = formatearHoraHhMm(hora_);
    auto espera = c_.editarSerie(idSerie_, std::move(d));
    const auto editada = co_await intentar(espera);
    if (!editada) {
        // After a failure the form is unlocked with its contents intact, ready for another try.
        guardando_ = false;
        redibujar_();
        co_return;
    }
    // guardando_ stays true after success, so the buttons remain disabled while the page closes.
    if (cerrar) cerrar();
}

// Answering no leaves both the series and the form untouched. The form closes only after the
// request has finished; an exception from it would skip the closing.
QCoro::Task<> FormularioEditarSerie::desactivar() {
    auto pregunta = confirmarDesactivar();
    if (!co_await std::move(pregunta)) co_return;
    auto espera = c_.desactivarSerie(idSerie_);
    co_await std::move(espera);
    if (cerrar) cerrar();
}

QCoro::Task<> mostrarEditarSerieCrm(QWidget* contexto, CrmTareasController& c, Json serie) {
    const qint64 id = json::leerEntero(serie, "idSerie", 0);
    if (id < 1) co_return;
    const AppCapacidades cap = c.capacidades.value();
    // Either capability is enough; the banner appears only when both are missing.
    if (!cap.puedeCrearTareas() && !cap.puedeVerEquipoTareas()) {
        AppSnackbar::banner(kSerieEditor, QStringLiteral("No tienes permiso para editar series"));
        co_return;
    }
    // a mano: el contexto es opcional y solo ubica el formulario; el contenido del formulario, que se
    // arma ya abierto el modal, mira que el controlador siga.
    QPointer<QWidget> montado(contexto);
    QPointer<CrmTareasController> ctrl(&c);
    // Awaited before the form exists because its constructor takes the staff list once and does
    // not follow later changes.
    co_await c.cargarEmpleadosEquipo_();
    // Either object may have been destroyed during the wait. A null context is accepted, but one
    // that was given and has since gone ends the call.
    if (!ctrl || (contexto && !montado)) co_return;
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    // Captures the JSON by value and the controller through a QPointer, since the modal may call
    // this after the current statement.
    ConstructorContenidoModal contenido = [ctrl, serie](PaginaModal& pagina) -> QWidget* {
        if (!ctrl) return nullptr;
        auto* f = new FormularioEditarSerie(*ctrl, serie);
        QPointer<PaginaModal> p(&pagina);
        // The form may outlast the page, so the page is reached through a QPointer and a late
        // close does nothing.
        f->cerrar = [p] {
            if (p) p->cerrarCon(std::any());
        };
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("desplazableSerie"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* interior = new QWidget;
        auto* margen = new QVBoxLayout(interior);
        margen->setContentsMargins(16, 12, 16, 16);
        // The layout moves the form under `interior`, and the scroll area then takes `interior`,
        // so the returned widget owns the whole tree.
        margen->addWidget(f);
        // Takes up the spare height so that the form stays at the top.
        margen->addStretch(1);
        scroll->setWidget(interior);
        return scroll;
    };
    AppModalPantallaCompleta::Opciones<int> op;
    op.context = ventana;
    auto espera = AppModalPantallaCompleta::mostrar<int>(contenido, QStringLiteral("Editar serie"), op);
    co_await std::move(espera);
}

} // namespace nuvra
