/*
 * Builds and runs the form that adds or edits a CRM task, from opening its page to sending the
 * data through the tasks controller. The opening function reads users and work sheets first, then
 * creates the form inside a full-screen page and waits until that page closes. Most input lives in
 * the form's own fields: handlers change them and call redibujar_(), which copies them to the
 * widgets. construir_() has to run before redibujar_(), because it creates those widgets.
 * guardar() checks the input, fills either a repeating series or a single task, and calls
 * alTerminar only when the send succeeds.
 */
#include "modulos/crm/tareas/crm_tareas_form.h"

#include "core/formato/formato_cantidad.h"
#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_session_store.h"
#include "geovia/src/maps/ubicacion_actual.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_piezas.h"
#include "modulos/crm/widgets/mapa_pin_ubicacion_campo.h"
#include "services/api_crm_service.h"
#include "services/api_usuarios_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenFormTarea = QStringLiteral("CrmTareaForm");
const QString kTareaForm = QStringLiteral("Tarea");
// Same point as the initial latitud_ and longitud_ in the class declaration. activarUbicacion()
// goes back to it when the location is turned off, so both places have to change together.
constexpr double kLatitudCentro = 19.4326;
constexpr double kLongitudCentro = -99.1332;

// Five fixed decimals, zeros included: 19.4326 and -99.1332 give "19.43260, -99.13320".
QString coordenadasTarea(double lat, double lng) {
    return QString::number(lat, 'f', 5) + QStringLiteral(", ") + QString::number(lng, 'f', 5);
}

// Default for posicionDispositivo. This one gives a pair or fails, but the return type also admits
// an empty answer, and activarUbicacion() handles all three outcomes.
QCoro::Task<std::optional<std::pair<double, double>>> posicionEquipoTarea() {
    const LatLng p = co_await obtenerLatLngActual();
    co_return std::make_pair(p.lat, p.lng);
}

// Sheet 12 titled "  Bomba " reads "#12 · Bomba". A blank title is replaced by the label of the
// sheet's type, and a sheet without an id shows as #0.
QString etiquetaHojaEnFormTarea(const CrmServicio& h) {
    const QString titulo = h.titulo.trimmed();
    return QStringLiteral("#") + QString::number(h.idServicio.value_or(0)) + QStringLiteral(u" · ") +
           (titulo.isEmpty() ? etiquetaTipoHojaTrabajo(h.tipo) : titulo);
}

} // namespace

std::optional<QTime> FormularioTareaCrm::parseHora_(const QString& texto) {
    // Anchored at the start and with two digits required for the minutes: "7:05:30" gives 7:05,
    // while "8:5" and "123:45" do not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})"));
    const auto m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    // The pattern only counts digits, so "24:10" and "9:75" get this far and are turned away here,
    // before a QTime is built from them.
    if (h > 23 || min >= 60) return std::nullopt;
    return QTime(h, min);
}

// Sets the fields first, then builds the widgets, then fills the texts, and draws last. The order
// matters: construir_() reads the edit state, the weekdays, the linked sheet and the location to
// decide what to create, and the text fields do not exist until it has run.
FormularioTareaCrm::FormularioTareaCrm(QList<UsuarioAsignableTarea> usuarios, QList<CrmServicio> hojas,
                                       OpcionesFormularioTareaCrm opciones, QWidget* parent)
    : QWidget(parent)
    , posicionDispositivo(posicionEquipoTarea)
    , usuarios_(std::move(usuarios))
    , hojas_(std::move(hojas))
    , editar_(std::move(opciones.editar))
    , tituloServicio_(opciones.tituloServicio) {
    setObjectName(QStringLiteral("formularioTareaCrm"));
    const QDateTime ya = ahora();
    // Seconds are dropped, because the form works in hours and minutes.
    const QTime ahoraHm(ya.time().hour(), ya.time().minute());
    fechaFin_ = ya.date().addDays(30);
    if (editar_) {
        asignado_ = editar_->idUsuarioAsignado;
        // The task's own sheet wins; the one given in the options is used only when the task has
        // none.
        idServicio_ = editar_->idServicio ? editar_->idServicio : opciones.idServicio;
        fecha_ = editar_->fechaProgramada ? editar_->fechaProgramada->date() : ya.date();
        // An empty or unreadable reminder time falls back to the current hour and minute instead
        // of leaving hora_ invalid.
        hora_ = parseHora_(editar_->horaRecordatorio).value_or(ahoraHm);
        // Both coordinates are needed. With only one of them the form opens with the location off
        // and the centre point in its fields.
        if (editar_->latitud && editar_->longitud) {
            ubicacion_ = true;
            latitud_ = *editar_->latitud;
            longitud_ = *editar_->longitud;
            // A blank address would leave the pin without a text, so the coordinates take its
            // place.
            lugar_ = editar_->direccionTexto.trimmed().isEmpty() ? coordenadasTarea(latitud_, longitud_)
                                                                 : editar_->direccionTexto;
        }
    } else {
        idServicio_ = opciones.idServicio;
        fecha_ = ya.date().addDays(2);
        hora_ = ahoraHm;
        // Qt numbers the days from 1 (Monday) to 7 (Sunday). Today starts chosen, so switching to
        // repeat does not begin with an empty set, which guardar() rejects.
        dias_.insert(ya.date().dayOfWeek());
    }
    // An edited task opens on its own date. A task in editar_ without idTarea is not an edit for
    // esEdicion(): its data fills the form, but it opens on "Hoy" and saving creates a new task.
    modo_ = esEdicion() ? int(fecha) : int(hoy);
    construir_();
    if (editar_) {
        titulo_->setText(editar_->titulo);
        notas_->setPlainText(editar_->descripcion);
    } else if (idServicio_ && !tituloServicio_.trimmed().isEmpty()) {
        titulo_->setText(QStringLiteral("Seguimiento: ") + tituloServicio_);
    }
    // New tasks only: an edited one keeps whoever it was assigned to, even if that is nobody.
    if (!editar_) preseleccionarAsignadoSesion_();
    redibujar_();
}

FormularioTareaCrm::~FormularioTareaCrm() = default;

// Picks the session's user only if that user is in the list. With no session store, no user data
// or no match, asignado_ stays empty and the selector shows nothing chosen.
void FormularioTareaCrm::preseleccionarAsignadoSesion_() {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) return;
    const auto d = sesion->datosUsuarioRecord();
    if (!d) return;
    for (const auto& u : usuarios_) {
        if (u.idUsuario == d->idUsuario) {
            asignado_ = d->idUsuario;
            return;
        }
    }
}

// Creates every section once, including those that start hidden; redibujar_() later decides which
// are seen. It runs a single time, from the constructor, and what it leaves out (the assignee
// selector, the repeat button, the sheet selector) does not appear later.
void FormularioTareaCrm::construir_() {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);

    l->addWidget(new QLabel(QStringLiteral(u"Título"), this));
    titulo_ = new QLineEdit(this);
    titulo_->setObjectName(QStringLiteral("tituloCtrl"));
    l->addWidget(titulo_);

    l->addWidget(new QLabel(QStringLiteral("Notas"), this));
    auto* notas = new AppTextFieldExpandible(QStringLiteral("notasCtrl"), 2, false, {}, this);
    notas_ = notas;
    l->addWidget(notas_);

    if (!usuarios_.isEmpty()) {
        l->addWidget(new QLabel(QStringLiteral("Asignar a"), this));
        asignar_ = new QComboBox(this);
        asignar_->setObjectName(QStringLiteral("asignarA"));
        for (const auto& u : usuarios_)
            asignar_->addItem(u.nombre, QVariant::fromValue(u.idUsuario));
        // activated fires only when the user picks an entry, so the setCurrentIndex() in
        // redibujar_() does not write back into asignado_.
        connect(asignar_, &QComboBox::activated, this,
                [this](int i) { asignado_ = asignar_->itemData(i).toLongLong(); });
        l->addWidget(asignar_);
        l->addWidget(notaTarea(QStringLiteral(u"Se le enviará notificación push al asignado"), this));
    } else {
        auto* nota = notaTarea(QStringLiteral(u"La tarea quedará asignada a ti."), this);
        nota->setObjectName(QStringLiteral("asignadaATi"));
        l->addWidget(nota);
    }

    l->addWidget(encabezadoTarea(QStringLiteral("Programar"), this));
    {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(4);
        QStringList textos{QStringLiteral("Hoy"), QStringLiteral(u"Mañana"), QStringLiteral("Fecha")};
        // Each button's id is its Modo value, not its position: "Fecha" is third in the row but
        // has id 3, and "Repetir" is fourth with id 2. textos and valores have to stay in the same
        // order.
        QList<int> valores{hoy, manana, fecha};
        // An existing task cannot become a series, so the button is not offered; cambiarModo() and
        // guardar() keep the same rule.
        if (!esEdicion()) {
            textos << QStringLiteral("Repetir");
            valores << repetir;
        }
        modos_ = new QButtonGroup(this);
        modos_->setExclusive(true);
        for (int i = 0; i < textos.size(); ++i) {
            auto* b = new QPushButton(textos.at(i));
            b->setObjectName(QStringLiteral("modo") + QString::number(valores.at(i)));
            b->setProperty("tipo", QStringLiteral("segmento"));
            b->setCheckable(true);
            b->setAutoDefault(false);
            modos_->addButton(b, valores.at(i));
            fila->addWidget(b);
        }
        fila->addStretch(1);
        // idClicked answers to clicks and not to the setChecked() in redibujar_(), so drawing does
        // not open the date picker. Clicking "Fecha" again reopens it, even when that mode is
        // already chosen.
        connect(modos_, &QButtonGroup::idClicked, this, [this](int id) {
            cambiarModo(id);
            if (id == fecha) lanzar(elegirFechaEspecifica(), kOrigenFormTarea);
        });
        l->addLayout(fila);
    }

    seccionFecha_ = filaCambiarTarea(
        QStringLiteral("event"), QStringLiteral("Fecha programada"), QStringLiteral("fechaProgramada"),
        valorFecha_, [this] { lanzar(elegirFechaEspecifica(), kOrigenFormTarea); }, this);
    l->addWidget(seccionFecha_);

    seccionRepetir_ = new QWidget(this);
    {
        auto* r = new QVBoxLayout(seccionRepetir_);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(8);
        r->addWidget(new QLabel(QStringLiteral(u"Días de la semana"), seccionRepetir_));
        // dias_ must already hold its starting day here. The days chosen through the chips are the
        // ones guardar() reads from dias_.
        chipsDias_ = std::make_unique<ChipsDiasSemana>(seccionRepetir_, dias_);
        r->addWidget(chipsDias_->widget());
        r->addWidget(new QLabel(QStringLiteral(u"Límite de repetición"), seccionRepetir_));
        auto* fila = new QHBoxLayout;
        fila->setSpacing(4);
        // The id of the clicked button reaches cambiarLimite() as a Limite value, so the texts
        // follow the order of that enum.
        limites_ = segmentosTarea(
            seccionRepetir_, fila, QStringLiteral("limite"),
            {QStringLiteral("Indefinido"), QStringLiteral("N veces"), QStringLiteral("Hasta")});
        connect(limites_, &QButtonGroup::idClicked, this, [this](int id) { cambiarLimite(id); });
        r->addLayout(fila);
        seccionVeces_ = new QWidget(seccionRepetir_);
        auto* v = new QVBoxLayout(seccionVeces_);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(QStringLiteral(u"Número de repeticiones"), seccionVeces_));
        veces_ = new QLineEdit(QStringLiteral("8"), seccionVeces_);
        veces_->setObjectName(QStringLiteral("repeticionesCtrl"));
        veces_->setInputMethodHints(Qt::ImhDigitsOnly);
        v->addWidget(veces_);
        v->addWidget(notaTarea(QStringLiteral(u"Ej. 8 = se crea 8 veces y termina"), seccionVeces_));
        r->addWidget(seccionVeces_);
        seccionHasta_ = filaCambiarTarea(
            QStringLiteral("event"), QStringLiteral(u"Fecha límite"), QStringLiteral("fechaLimite"),
            valorFechaFin_, [this] { lanzar(elegirFechaFin(), kOrigenFormTarea); }, seccionRepetir_);
        r->addWidget(seccionHasta_);
        r->addWidget(notaTarea(QStringLiteral(u"Al liquidarla no vuelve a Hoy hasta el próximo día elegido."),
                               seccionRepetir_));
    }
    l->addWidget(seccionRepetir_);

    auto* filaHora = filaCambiarTarea(
        QStringLiteral("schedule"), QString(), QStringLiteral("horaTarea"), valorHora_,
        [this] { lanzar(elegirHora(), kOrigenFormTarea); }, this);
    // The row is created with an empty title and its label is looked up by name, because the text
    // depends on the mode. redibujar_() allows for the label not being found.
    tituloHora_ = filaHora->findChild<QLabel*>(QStringLiteral("horaTareaTitulo"));
    l->addWidget(filaHora);
    notaAgenda_ = notaTarea(QStringLiteral(u"Se agregará también a la agenda con esa fecha y hora."), this);
    l->addWidget(notaAgenda_);

    interruptorUbicacion_ = new QCheckBox(QStringLiteral(u"¿Tiene ubicación?"), this);
    interruptorUbicacion_->setObjectName(QStringLiteral("tieneUbicacion"));
    interruptorUbicacion_->setProperty("interruptor", true);
    // clicked, not toggled: redibujar_() calls setChecked(), and with toggled that would start
    // activarUbicacion() again.
    connect(interruptorUbicacion_, &QCheckBox::clicked, this,
            [this](bool on) { lanzar(activarUbicacion(on), kOrigenFormTarea); });
    l->addWidget(interruptorUbicacion_);
    subtituloUbicacion_ = notaTarea(QString(), this);
    subtituloUbicacion_->setObjectName(QStringLiteral("subtituloUbicacion"));
    l->addWidget(subtituloUbicacion_);

    seccionMapa_ = new QWidget(this);
    {
        auto* m = new QVBoxLayout(seccionMapa_);
        m->setContentsMargins(0, 0, 0, 0);
        auto* cabeza = new QHBoxLayout;
        cabeza->addWidget(encabezadoTarea(QStringLiteral(u"Ubicación en el mapa"), seccionMapa_), 1);
        auto* quitar = new QPushButton(QStringLiteral("Quitar"), seccionMapa_);
        quitar->setObjectName(QStringLiteral("quitarUbicacion"));
        quitar->setProperty("tipo", QStringLiteral("texto"));
        quitar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.primary, 18));
        quitar->setAutoDefault(false);
        connect(quitar, &QPushButton::clicked, this,
                [this] { lanzar(activarUbicacion(false), kOrigenFormTarea); });
        cabeza->addWidget(quitar);
        m->addLayout(cabeza);
        contenedorMapa_ = new QVBoxLayout;
        m->addLayout(contenedorMapa_);
    }
    l->addWidget(seccionMapa_);

    seccionHoja_ = new QWidget(this);
    {
        auto* h = new QVBoxLayout(seccionHoja_);
        h->setContentsMargins(0, 0, 0, 0);
        if (!hojas_.isEmpty()) {
            h->addWidget(new QLabel(QStringLiteral("Hoja de trabajo (opcional)"), seccionHoja_));
            hoja_ = new QComboBox(seccionHoja_);
            hoja_->setObjectName(QStringLiteral("hojaTrabajo"));
            // Keeps a long sheet title from widening the form. The closed selector may then cut
            // the text, which is why each entry also carries it as a tooltip.
            hoja_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            hoja_->setMinimumContentsLength(12);
            // Id 0 stands for no sheet: the handler below turns it into an empty idServicio_, and
            // redibujar_() looks for 0 when idServicio_ is empty.
            hoja_->addItem(QStringLiteral("Sin vincular"), QVariant::fromValue(qint64(0)));
            for (const CrmServicio& s : hojas_) {
                const QString texto = etiquetaHojaEnFormTarea(s);
                hoja_->addItem(texto, QVariant::fromValue(s.idServicio.value_or(0)));
                hoja_->setItemData(hoja_->count() - 1, texto, Qt::ToolTipRole);
            }
            connect(hoja_, &QComboBox::activated, this, [this](int i) {
                const qint64 id = hoja_->itemData(i).toLongLong();
                idServicio_ = id > 0 ? std::optional<qint64>(id) : std::nullopt;
            });
            // With no sheets to offer, an existing link is shown as plain text. idServicio_ stays
            // as it is and is still sent with a single task.
            h->addWidget(hoja_);
        } else if (idServicio_) {
            QString texto = QStringLiteral("Vinculada a hoja #") + QString::number(*idServicio_);
            if (!tituloServicio_.isEmpty()) texto += QStringLiteral(u" · ") + tituloServicio_;
            auto* nota = notaTarea(texto, seccionHoja_);
            nota->setObjectName(QStringLiteral("vinculadaAHoja"));
            h->addWidget(nota);
        }
    }
    l->addWidget(seccionHoja_);

    // Created without a parent, since the page places them in its own bar through the public
    // pointers.
    botonCancelar = new QPushButton(QStringLiteral("Cancelar"));
    botonCancelar->setObjectName(QStringLiteral("cancelar"));
    botonCancelar->setProperty("tipo", QStringLiteral("texto"));
    botonCancelar->setAutoDefault(false);
    botonGuardar = new AppButtonPrimary(
        esEdicion() ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar"),
        [this] { lanzar(guardar(), kOrigenFormTarea); }, QStringLiteral("guardar"));
    // Los botones viven en el pie de la página; se van con el formulario.
    connect(this, &QObject::destroyed, botonGuardar, &QObject::deleteLater);
    connect(this, &QObject::destroyed, botonCancelar, &QObject::deleteLater);
    // Only an edited task with coordinates gets here with the location on; otherwise the map is
    // created the first time it is turned on.
    if (ubicacion_) ponerMapa_();
}

// Replaces the map instead of updating it, and leaves none when the location is off. Callers set
// ubicacion_, the coordinates and lugar_ beforehand, because the new map starts from them.
void FormularioTareaCrm::ponerMapa_() {
    if (mapa_) {
        // The old map is hidden at once and destroyed later from the event loop, so it is not seen
        // next to its replacement in the meantime.
        mapa_->hide();
        mapa_->deleteLater();
        mapa_ = nullptr;
    }
    if (!ubicacion_) return;
    MapaPinUbicacionCampo::Opciones o;
    o.posicion = PosicionMapa{latitud_, longitud_};
    o.texto = lugar_;
    o.altoMapa = 200;
    o.tituloMapa = QStringLiteral(u"Ubicación de la tarea");
    o.nota = QStringLiteral(u"Opcional. Busca o marca el pin para abrir cómo llegar en Maps.");
    // Moves made on the map go straight to the fields that guardar() reads. No redraw is needed,
    // as no other widget shows the coordinates or the place.
    o.alCambiar = [this](PosicionMapa p, QString texto) {
        latitud_ = p.latitud;
        longitud_ = p.longitud;
        lugar_ = texto;
    };
    mapa_ = new MapaPinUbicacionCampo(o, seccionMapa_);
    mapa_->setObjectName(QStringLiteral("mapaUbicacionTarea"));
    contenedorMapa_->addWidget(mapa_);
}

// Copies the whole state to the widgets, whatever changed, so handlers only need to set their
// fields and call it. The title, the notes and the number of repetitions are left alone: they live
// in their widgets and are read on saving.
void FormularioTareaCrm::redibujar_() {
    if (auto* b = modos_->button(modo_)) b->setChecked(true);
    if (auto* b = limites_->button(limite_)) b->setChecked(true);
    const bool rep = modo_ == repetir;
    seccionFecha_->setVisible(modo_ == fecha);
    valorFecha_->setText(fechaYmdTarea(fecha_));
    seccionRepetir_->setVisible(rep);
    // This section and the next sit inside seccionRepetir_, so outside repeat mode they stay
    // hidden whatever the limit is.
    seccionVeces_->setVisible(limite_ == nVeces);
    seccionHasta_->setVisible(limite_ == hasta);
    valorFechaFin_->setText(fechaYmdTarea(fechaFin_));
    chipsDias_->redibujar();
    if (tituloHora_)
        tituloHora_->setText(rep ? QStringLiteral(u"Hora cada día elegido")
                                 : QStringLiteral("Hora del recordatorio"));
    valorHora_->setText(formatearHoraAmPm(hora_));
    notaAgenda_->setVisible(!rep);
    interruptorUbicacion_->setChecked(ubicacion_);
    subtituloUbicacion_->setText(ubicacion_
                                     ? QStringLiteral(u"Activo — usa Quitar en el mapa para desactivar")
                                     : QStringLiteral(u"Apagado — no se muestra mapa"));
    seccionMapa_->setVisible(ubicacion_);
    // Hidden in repeat mode because a series is sent without a sheet. idServicio_ is kept, so
    // going back to another mode shows the same link.
    seccionHoja_->setVisible(!rep);
    if (asignar_) {
        // A user who is not in the list gives -1 and the selector goes blank, but asignado_ is
        // unchanged and is what gets sent.
        const int i = asignado_ ? asignar_->findData(QVariant::fromValue(*asignado_)) : -1;
        asignar_->setCurrentIndex(i);
    }
    if (hoja_) {
        const int i = hoja_->findData(QVariant::fromValue(idServicio_.value_or(0)));
        hoja_->setCurrentIndex(i);
    }
    botonCancelar->setEnabled(!guardando_);
    botonGuardar->setEnabled(!guardando_);
    // The public pointer is a plain QPushButton; the cast holds because construir_() creates this
    // button as AppButtonPrimary.
    static_cast<AppButtonPrimary*>(botonGuardar)->setOcupado(guardando_);
}

void FormularioTareaCrm::cambiarModo(int modo) {
    if (modo == repetir && esEdicion()) return;
    modo_ = modo;
    redibujar_();
}

void FormularioTareaCrm::cambiarLimite(int limite) {
    limite_ = limite;
    redibujar_();
}

QCoro::Task<> FormularioTareaCrm::activarUbicacion(bool encender) {
    // Each call takes a new number, also when turning off. On, off and on again gives 1, 2 and 3:
    // if the answer to request 1 arrives last, 1 no longer equals 3 and it is dropped, even though
    // the location is on.
    const int pedido = ++pedidoPosicion_;
    if (!encender) {
        ubicacion_ = false;
        // Forgets the previous point, so turning the location on again starts from the centre and
        // not from a place already removed.
        latitud_ = kLatitudCentro;
        longitud_ = kLongitudCentro;
        lugar_.clear();
        ponerMapa_();
        redibujar_();
        co_return;
    }
    ubicacion_ = true;
    // The map appears before the position is asked for, so the user can already use it while the
    // answer is on its way.
    ponerMapa_();
    redibujar_();
    if (!posicionDispositivo) co_return;
    auto pedir = posicionDispositivo();
    const auto posicion = co_await intentar(pedir);
    // A failed request is not reported: the location stays on with the point it had, and the user
    // can set the pin by hand.
    if (!posicion) co_return;
    const std::optional<std::pair<double, double>>& p = *posicion;
    if (!p || !ubicacion_ || pedido != pedidoPosicion_) co_return;
    latitud_ = p->first;
    longitud_ = p->second;
    lugar_ = QStringLiteral(u"Mi ubicación · ") + coordenadasTarea(latitud_, longitud_);
    if (mapa_) mapa_->actualizar(PosicionMapa{latitud_, longitud_}, lugar_);
}

QCoro::Task<> FormularioTareaCrm::elegirHora() {
    auto pedir =
        SelectoresTarea::actuales().hora(ventanaParaOverlay(this), QStringLiteral("Hora de la tarea"), hora_);
    const std::optional<QTime> h = co_await std::move(pedir);
    // Without a chosen time nothing changes; both date pickers below treat an empty answer the
    // same way.
    if (!h) co_return;
    hora_ = QTime(h->hour(), h->minute());
    redibujar_();
}

QCoro::Task<> FormularioTareaCrm::elegirFechaEspecifica() {
    const QDate hoyF = ahora().date();
    // A task dated last week opens the picker on today, since the range starts there. fecha_
    // itself keeps the old date unless another one is picked, so saving without touching it does
    // not move the task.
    auto pedir =
        SelectoresTarea::actuales().fecha(ventanaParaOverlay(this), QStringLiteral("Fecha de la tarea"), hoyF,
                                          fecha_ < hoyF ? hoyF : fecha_, hoyF.addDays(1825));
    const std::optional<QDate> d = co_await std::move(pedir);
    if (!d) co_return;
    fecha_ = *d;
    redibujar_();
}

QCoro::Task<> FormularioTareaCrm::elegirFechaFin() {
    const QDate hoyF = ahora().date();
    auto pedir =
        SelectoresTarea::actuales().fecha(ventanaParaOverlay(this), QStringLiteral(u"Hasta cuándo se repite"),
                                          hoyF, fechaFin_, hoyF.addDays(1825));
    const std::optional<QDate> d = co_await std::move(pedir);
    if (!d) co_return;
    fechaFin_ = *d;
    redibujar_();
}

// Checks everything before setting guardando_, so a rejected field only shows its notice and
// leaves the form ready to correct. From that point until the send ends, a second call returns at
// once.
QCoro::Task<> FormularioTareaCrm::guardar() {
    if (guardando_) co_return;
    const QString titulo = titulo_->text().trimmed();
    if (titulo.isEmpty()) {
        AppSnackbar::banner(kTareaForm, QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    const bool rep = modo_ == repetir && !esEdicion();
    DatosSerieTareaCrm serie;
    if (rep) {
        if (dias_.isEmpty()) {
            AppSnackbar::banner(kTareaForm, QStringLiteral(u"Elige al menos un día para repetir"));
            co_return;
        }
        if (limite_ == nVeces) {
            // Empty or unreadable text counts as 0 and is rejected along with 0 and negative
            // numbers.
            const int n = parsearEnteroCapturado(veces_->text()).value_or(0);
            if (n < 1) {
                AppSnackbar::banner(kTareaForm, QStringLiteral(u"Indica cuántas veces se repite (mín. 1)"));
                co_return;
            }
            serie.tipoLimite = QStringLiteral("REPETICIONES");
            serie.maxRepeticiones = n;
        } else if (limite_ == hasta) {
            serie.tipoLimite = QStringLiteral("FECHA");
            serie.fechaFin = fechaYmdTarea(fechaFin_);
        } else {
            serie.tipoLimite = QStringLiteral("INDEFINIDO");
        }
    }
    // Set before the first co_await: while the send is pending the event loop keeps running, and
    // another click could otherwise start a second send.
    guardando_ = true;
    redibujar_();
    const QDateTime ya = ahora();
    QDateTime dia;
    // "Hoy" carries the current time, while the other modes use midnight of their day. The time
    // chosen by the user travels apart, in horaRecordatorio: tomorrow at 14:30 is sent as tomorrow
    // 00:00 plus that time.
    if (modo_ == hoy)
        dia = ya;
    else if (modo_ == manana)
        dia = QDateTime(ya.date().addDays(1), QTime(0, 0));
    else
        dia = QDateTime(fecha_, QTime(0, 0));
    const QString hhmm = formatearHoraHhMm(hora_);
    const QString notas = notas_->toPlainText().trimmed();
    // They stay empty with the location off, so the centre point kept in the fields is not sent as
    // if it had been chosen.
    std::optional<double> lat, lng;
    QString lugar;
    if (ubicacion_) {
        lat = latitud_;
        lng = longitud_;
        lugar = lugar_;
    }
    DatosTareaCrm d;
    // Only one of the two structures is filled. The series has weekdays and a limit but no date or
    // sheet; the single task is the reverse.
    if (rep) {
        serie.titulo = titulo;
        serie.descripcion = notas;
        // QSet has no fixed order, so the days may go out as 5, 1, 3.
        serie.diasSemana = QList<int>(dias_.begin(), dias_.end());
        serie.horaRecordatorio = hhmm;
        serie.idUsuarioAsignado = asignado_;
        serie.latitud = lat;
        serie.longitud = lng;
        serie.direccionTexto = lugar;
    } else {
        d.titulo = titulo;
        d.descripcion = notas;
        d.fechaProgramada = dia;
        d.horaRecordatorio = hhmm;
        d.idServicio = idServicio_;
        d.idUsuarioAsignado = asignado_;
        d.latitud = lat;
        d.longitud = lng;
        d.direccionTexto = lugar;
    }
    auto envio = enviar_(rep, std::move(serie), std::move(d));
    // intentar() hands the failure back as a value, which lets the form be unlocked below with all
    // its input intact for another try.
    const auto enviada = co_await intentar(envio);
    if (!enviada) {
        const auto* http = enviada.falloDe<ErrorHttp>();
        AppSnackbar::banner(kTareaForm, http ? mensajeUsuarioDesdeDio(*http)
                                             : QStringLiteral("No se pudo guardar la tarea"));
        guardando_ = false;
        redibujar_();
        co_return;
    }
    // guardando_ stays true after a success, so the buttons remain disabled while the page closes.
    if (alTerminar) alTerminar();
}

// Takes both structures by value, so they live in the coroutine's own frame while it waits.
// Failures are not handled here; they reach guardar() through the co_await.
QCoro::Task<> FormularioTareaCrm::enviar_(bool serieNueva, DatosSerieTareaCrm serie, DatosTareaCrm tarea) {
    auto& c = crmTareasControllerRegistrado();
    if (serieNueva) {
        auto espera = c.crearSerie(std::move(serie));
        co_await std::move(espera);
    } else {
        // esEdicion() has already checked that idTarea holds a value. The last argument is true
        // when the location is off, the same case in which guardar() leaves latitud and longitud
        // empty.
        auto envio = esEdicion() ? c.actualizarCompleta(*editar_->idTarea, std::move(tarea), !ubicacion_)
                                 : c.crearRapida(std::move(tarea));
        co_await std::move(envio);
    }
}

QCoro::Task<> mostrarFormularioTareaCrm(QWidget* contexto, OpcionesFormularioTareaCrm opciones) {
    // a mano: no tiene dueño propio (es de quien la llama, que puede no dar contexto); la ventana
    // solo ubica el formulario y ambos pueden cerrarse mientras se leen los usuarios y las hojas.
    QPointer<QWidget> llamador(contexto);
    QPointer<QWidget> ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    QList<UsuarioAsignableTarea> usuarios;
    // A missing service or a failed read does not stop the form. The list stays empty, the
    // selector is not created, and the note saying the task will be yours takes its place.
    if (auto* api = buscarSiExiste<ApiUsuariosService>()) {
        auto lectura = api->listarUsuarios();
        const auto lista = co_await intentar(lectura);
        if (lista)
            for (const UsuarioAdmin& u : *lista)
                usuarios << UsuarioAsignableTarea{u.idUsuario, u.nombreParaMostrar()};
    }
    // Same approach: without sheets the form still opens, with no selector to link one.
    QList<CrmServicio> hojas;
    if (auto* crm = buscarSiExiste<ApiCrmService>()) {
        auto lectura = hojasParaVincularTarea(*crm, false);
        auto leidas = co_await intentar(lectura);
        hojas = std::move(leidas).valorO({});
    }
    // Either widget may have been destroyed during the reads. contexto is only compared with null
    // here, never dereferenced; llamador is what tells whether that widget still exists.
    if (!ventana || (contexto && !llamador)) co_return;
    // Editing comes first, so a task being edited from a sheet is titled "Editar tarea" and not
    // "Tarea de hoja".
    const QString titulo = opciones.editar       ? QStringLiteral("Editar tarea")
                           : opciones.idServicio ? QStringLiteral("Tarea de hoja")
                                                 : QStringLiteral("Nueva tarea");
    // Shared between the two builders below: the content one stores the form and the actions one
    // takes its buttons. The inner QPointer becomes null if the form is destroyed.
    auto formulario = std::make_shared<QPointer<FormularioTareaCrm>>();
    ConstructorContenidoModal contenido = [=](PaginaModal& pagina) -> QWidget* {
        auto* f = new FormularioTareaCrm(usuarios, hojas, opciones);
        // The callbacks can outlast the page, so they check this pointer before closing it. Saving
        // and cancelling close it alike, with an empty result.
        QPointer<PaginaModal> p(&pagina);
        f->alTerminar = [p] {
            if (p) p->cerrarCon(std::any());
        };
        QObject::connect(f->botonCancelar, &QPushButton::clicked, f, [p] {
            if (p) p->cerrarCon(std::any());
        });
        *formulario = f;
        return f;
    };
    ConstructorAccionesModal acciones = [formulario](PaginaModal&) -> QList<QWidget*> {
        // The buttons exist only once the content builder has created the form; before that the
        // page gets no actions.
        if (!*formulario) return {};
        return {(*formulario)->botonCancelar, (*formulario)->botonGuardar};
    };
    auto espera = AppModalPantallaCompleta::mostrarConAcciones<int>(acciones, contenido, titulo, ventana);
    co_await std::move(espera);
}

} // namespace nuvra
