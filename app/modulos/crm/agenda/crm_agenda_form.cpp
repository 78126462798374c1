/*
 * Lets the user create, edit or reschedule a CRM appointment in a full-screen modal and gives the
 * caller the resulting CrmAgendaItem, leaving its storage to that caller. The constructor fills
 * the state from the arguments, builds the widgets and then launches the slow reads: contact
 * catalogue, session user and device position. Edits change the state first, and the redraw
 * methods then bring the widgets into line with it. guardar validates that state, asks before
 * reopening a closed appointment and passes the result to alGuardar, which closes the modal.
 * registrarFormularioCitaCrm publishes the same path to other CRM code through EntradasAgendaCrm.
 */
#include "modulos/crm/agenda/crm_agenda_form.h"

#include "core/formato/formato_cantidad.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/ventana_overlay.h"
#include "data/auth/auth_session_store.h"
#include "geovia/src/capture/fuente_ubicacion_gps.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/widgets/mapa_pin_ubicacion_campo.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "services/api_cliente_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kTituloFormCita = QStringLiteral("Agenda");
// These values must match the data of the preset_ entries built in construir_. A value listed here
// but absent there would make findData return -1 in redibujarMinutos_ and leave the combo with no
// selection.
const QList<int> kPresetsMinutosCita{0, 15, 30, 60, 120};

// The default covers text that does not parse, not a parsed zero: with omision 60, a text without
// a number gives 60, while a parsed 0 stays 0. Callers that need a minimum apply it themselves.
int enteroOCita(const QString& texto, int omision) {
    return parsearEnteroCapturado(texto).value_or(omision);
}

// Tells a default title from one the user wrote, so that changing to a provider does not overwrite
// a personal title. The comparison is exact after trimming: " Cita " counts as generic, "Cita
// urgente" does not.
bool tituloGenericoCita(const QString& titulo) {
    const QString t = titulo.trimmed();
    return t.isEmpty() || t == u"Cita" || t == u"Cita con cliente";
}

QLabel* notaFormCita(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setProperty("tono", QStringLiteral("tenue"));
    return l;
}

QLabel* encabezadoFormCita(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// La posición del equipo para el destino de una cita nueva: con el servicio apagado, sin
// permiso o sin posición no hay destino (en el escritorio, que no tiene receptor, nunca).
QCoro::Task<std::optional<std::pair<double, double>>> posicionEquipoCita() {
    // The checks go from cheap to slow: service, permission, a fresh reading and finally the last
    // known position. An early exit avoids asking for permission when the service is off anyway.
    auto& fuente = FuenteUbicacionGps::actual();
    if (!co_await fuente.servicioActivo()) co_return std::nullopt;
    PermisoUbicacionGps permiso = co_await fuente.permiso();
    // A plain denial can still be asked about, so the answer replaces the first value and the next
    // check judges both cases. A permanent denial skips the request.
    if (permiso == PermisoUbicacionGps::denegado) permiso = co_await fuente.pedirPermiso();
    if (permiso == PermisoUbicacionGps::denegado || permiso == PermisoUbicacionGps::denegadoParaSiempre)
        co_return std::nullopt;
    // The wait for a fresh reading is limited to 12 seconds. intentar turns a failure into an
    // empty result, so the code goes on to the last known position instead of leaving with an
    // exception.
    auto pedido = fuente.posicionActual(std::chrono::seconds(12));
    const auto fix = co_await intentar(pedido);
    if (fix) co_return std::make_pair(fix->lat, fix->lng);
    const std::optional<FixGps> ultima = co_await fuente.ultimaConocida();
    if (!ultima) co_return std::nullopt;
    co_return std::make_pair(ultima->lat, ultima->lng);
}

// Los clientes para elegir: los de la copia local sin conexión, si no los del servidor.
QCoro::Task<QList<Cliente>> clientesParaCita() {
    QList<Cliente> clientes;
    auto* con = buscarSiExiste<ConnectivityService>();
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    // The local copy needs three things at once: a connectivity service that reports offline, an
    // open database and a registered cache. If one is missing, the server branch is tried even
    // while offline. With no client service either, the list comes back empty.
    if (con && !con->online.value() && OfflineDb::abiertaEnRegistro() && cache) {
        auto lectura = cache->listarClientesCache();
        const QList<Json> filas = co_await std::move(lectura);
        for (const Json& j : filas)
            clientes << Cliente::fromJson(j);
    } else if (auto* api = buscarSiExiste<ApiClienteService>()) {
        auto lectura = api->obtenerClientes();
        clientes = co_await std::move(lectura);
    }
    co_return clientes;
}

} // namespace

// The order matters: permissions and initial values come first because construir_ reads them, the
// widget texts come after it because the widgets do not exist before, and the asynchronous loads
// come last because they look at the state already decided.
FormularioCitaCrm::FormularioCitaCrm(bool clienteObligatorio, ArgumentosFormularioCitaCrm argumentos,
                                     QList<UsuarioAsignableCita> usuarios, QWidget* parent)
    : QWidget(parent)
    , confirmarReagenda([] {
        // Default question, kept in a member that guardar calls when a date change would reopen an
        // appointment that is no longer pending. It yields true to go on and false to return to
        // the form with nothing handed over.
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        return ConfirmacionDialogo::mostrar(
            QStringLiteral(u"Al cambiar la fecha/hora esta cita se reabrirá como pendiente. ¿Continuar?"),
            QStringLiteral(u"Sí, reagendar"), QStringLiteral("Reagendar cita"), op);
    })
    , posicionDispositivo(posicionEquipoCita)
    , clienteObligatorio_(clienteObligatorio)
    , args_(std::move(argumentos))
    , usuarios_(std::move(usuarios)) {
    setObjectName(QStringLiteral("formularioCitaCrm"));
    puedeProveedor_ = CapacidadesService::deSesion().puedeCitaProveedor();
    const auto& e = args_.editar;
    // A new appointment starts one hour from now: opened at 10:20, it proposes 11:20. An edited
    // one keeps its own start.
    fecha_ = e ? e->fechaHoraInicio : ahora().addSecs(3600);
    // Stays empty for a new appointment, which is how guardar knows there is no earlier date to
    // compare with.
    if (e) fechaOriginal_ = e->fechaHoraInicio;
    // A fixed client from the caller wins over the client of the appointment being edited, and the
    // name follows the same order of preference.
    idCliente_ = args_.idClienteFijo ? args_.idClienteFijo : (e ? e->idCliente : std::nullopt);
    nombreCliente_ = args_.nombreClienteFijo.value_or(e ? e->nombreCliente : QString());
    if (e) {
        idProveedor_ = e->idProveedor;
        nombreProveedor_ = e->nombreProveedor;
        // The coordinates are dereferenced without a further check, so tieneDestino has to be
        // asked first. With no destination, destino_ stays empty and the device position is looked
        // up at the end of the constructor.
        if (e->tieneDestino()) {
            destino_ = std::make_pair(*e->latitud, *e->longitud);
            direccionDestino_ = e->direccionTexto;
        }
        idUsuarioAsignado_ = e->idUsuario;
        asignadaATodos_ = e->asignadaATodos;
    }
    const int minutosIniciales = e ? int(e->recordarMinutosAntes) : 60;
    // A stored reminder outside the presets opens the form in custom mode: 60 selects its preset,
    // while 90 shows the minutes field with 90 in it.
    minutosPersonalizados_ = !kPresetsMinutosCita.contains(minutosIniciales);

    // The client has priority if both contacts are present. A provider on an appointment edited by
    // someone without the provider permission does not select the provider type; guardar carries
    // that provider over from args_.editar instead.
    if (args_.idClienteFijo.value_or(0) > 0 || idCliente_.value_or(0) > 0) {
        tipo_ = TipoContacto::cliente;
    } else if (idProveedor_.value_or(0) >= 1 && puedeProveedor_) {
        tipo_ = TipoContacto::proveedor;
    }
    // Must run after the fields above are set, since it reads the permission, the date and the
    // destination, and before the lines below, which write into the widgets it creates.
    construir_();
    titulo_->setText(e ? e->titulo
                       : (args_.idClienteFijo ? QStringLiteral("Cita con cliente") : QStringLiteral("Cita")));
    if (e) static_cast<QPlainTextEdit*>(notas_)->setPlainText(e->notas);
    // This fires textChanged and so redibujarMinutos_, which reads minutosPersonalizados_. That
    // flag therefore has to be decided before the text is set.
    minutos_->setText(QString::number(minutosIniciales));
    duracion_->setText(QString::number(e ? e->duracionMinutos : 60));
    diaAntes_->setChecked(e ? e->avisarUnDiaAntes : true);
    if (tipo_ == TipoContacto::cliente && !nombreCliente_.isEmpty()) buscar_w->setText(nombreCliente_);
    if (tipo_ == TipoContacto::proveedor && !nombreProveedor_.isEmpty()) buscar_w->setText(nombreProveedor_);
    redibujarContacto_();
    redibujarMinutos_();

    // The suggested user fills a gap and does not replace a choice: it is ignored if the
    // appointment is for everyone or already has a user.
    if (!asignadaATodos_ && idUsuarioAsignado_.value_or(0) < 1 && args_.idUsuarioInicial.value_or(0) > 0)
        idUsuarioAsignado_ = args_.idUsuarioInicial;
    if (asignar_) {
        const int i = asignadaATodos_ ? 0 : asignar_->findData(QVariant::fromValue(idUsuarioAsignado_.value_or(-2)));
        asignar_->setCurrentIndex(i);
    }
    QPointer<FormularioCitaCrm> yo(this);
    if (!idUsuarioAsignado_ && !asignadaATodos_) lanzar(cargarUsuarioSesion_(), kTituloFormCita);
    lanzar(cargarCatalogo_(), kTituloFormCita);
    if (!destino_) {
        // The zero timer delays the lookup until control returns to the event loop, so
        // posicionDispositivo is read after the constructor has finished and a replacement set
        // right after construction is used. Having the form as context cancels the timer if the
        // form is destroyed first.
        QTimer::singleShot(0, this, [this] { lanzar(centrarEnMiUbicacion_(), kTituloFormCita); });
    }
}

// Creates the widgets without deciding state. Two parts are conditional: asignar_ exists only with
// a user list, and the contact section only without a fixed client, so code that touches those
// widgets has to allow for their absence.
void FormularioCitaCrm::construir_() {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral(u"Título"), this));
    titulo_ = new QLineEdit(this);
    titulo_->setObjectName(QStringLiteral("tituloCtrl"));
    l->addWidget(titulo_);

    if (!usuarios_.isEmpty()) {
        l->addWidget(new QLabel(QStringLiteral("Asignar a"), this));
        asignar_ = new QComboBox(this);
        asignar_->setObjectName(QStringLiteral("asignarA"));
        asignar_->addItem(QStringLiteral("Todos"), QVariant::fromValue(qint64(-1)));
        for (const auto& u : usuarios_)
            asignar_->addItem(u.nombre, QVariant::fromValue(u.idUsuario));
        connect(asignar_, &QComboBox::activated, this, [this](int i) {
            const qint64 v = asignar_->itemData(i).toLongLong();
            asignadaATodos_ = v == -1;
            idUsuarioAsignado_ = v == -1 ? std::nullopt : std::optional<qint64>(v);
        });
        l->addWidget(asignar_);
    } else {
        l->addWidget(notaFormCita(QStringLiteral(u"La cita quedará asignada a ti (aparece en tus tareas)."), this));
    }

    l->addWidget(new QLabel(QStringLiteral("Anotaciones"), this));
    auto* notas = new AppTextFieldExpandible(QStringLiteral("notasCtrl"), 2, false, {}, this);
    notas->setPlaceholderText(QStringLiteral("Notas de la cita, acuerdos, etc."));
    notas_ = notas;
    l->addWidget(notas_);

    // With a fixed client the contact is shown read-only and seccionContacto_ is not created.
    // redibujarContacto_ uses that null pointer to leave early, and cargarCatalogo_ skips its
    // reads under the same condition.
    if (args_.idClienteFijo.value_or(0) >= 1) {
        l->addWidget(new QLabel(QStringLiteral("Cliente"), this));
        auto* fijo = new QLineEdit(nombreCliente_.isEmpty() ? QStringLiteral("Cliente #") +
                                                                 QString::number(*args_.idClienteFijo)
                                                           : nombreCliente_,
                                   this);
        fijo->setObjectName(QStringLiteral("clienteFijo"));
        fijo->setReadOnly(true);
        l->addWidget(fijo);
    } else {
        seccionContacto_ = new QWidget(this);
        auto* c = new QVBoxLayout(seccionContacto_);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(encabezadoFormCita(QStringLiteral("Contacto"), seccionContacto_));
        c->addWidget(notaFormCita(puedeProveedor_ ? QStringLiteral("En citas a proveedor no uses cliente: elige Proveedor.")
                                          : QStringLiteral("Contacto opcional: ninguno o cliente."),
                          seccionContacto_));
        auto* fila = new QHBoxLayout;
        const QList<std::pair<QString, TipoContacto>> tipos{
            {QStringLiteral("Ninguno"), TipoContacto::ninguno},
            {QStringLiteral("Cliente"), TipoContacto::cliente},
            {QStringLiteral("Proveedor"), TipoContacto::proveedor}};
        const QStringList nombres{QStringLiteral("contactoNinguno"), QStringLiteral("contactoCliente"),
                                  QStringLiteral("contactoProveedor")};
        for (int i = 0; i < tipos.size(); ++i) {
            // The provider is last in the list, so skipping it does not shift the other buttons.
            // redibujarContacto_ pairs botonesTipo_ with its own order by index and depends on
            // this.
            if (tipos[i].second == TipoContacto::proveedor && !puedeProveedor_) continue;
            auto* b = new QPushButton(tipos[i].first, seccionContacto_);
            b->setObjectName(nombres[i]);
            b->setProperty("tipo", QStringLiteral("chip"));
            b->setCheckable(true);
            const TipoContacto t = tipos[i].second;
            connect(b, &QPushButton::clicked, this, [this, t] { cambiarTipoContacto(t); });
            botonesTipo_ << b;
            fila->addWidget(b);
        }
        fila->addStretch();
        c->addLayout(fila);
        etiquetaBuscar_ = new QLabel(seccionContacto_);
        c->addWidget(etiquetaBuscar_);
        auto* filaBuscar = new QHBoxLayout;
        buscar_w = new QLineEdit(seccionContacto_);
        buscar_w->setObjectName(QStringLiteral("buscarClienteCtrl"));
        // textEdited fires when the user types but not on setText. With textChanged, writing the
        // chosen name into the field would call buscar_, which drops the chosen id.
        connect(buscar_w, &QLineEdit::textEdited, this, [this](const QString& t) { buscar_(t); });
        filaBuscar->addWidget(buscar_w, 1);
        quitarContacto_ = new QPushButton(QStringLiteral("✕"), seccionContacto_);
        quitarContacto_->setObjectName(QStringLiteral("quitarContacto"));
        // Removes the contact of the current type along with the search text and the suggestions,
        // so no id is left behind an empty field. The type itself stays selected, ready for
        // another search.
        connect(quitarContacto_, &QPushButton::clicked, this, [this] {
            if (tipo_ == TipoContacto::cliente) {
                idCliente_.reset();
                nombreCliente_.clear();
            } else {
                idProveedor_.reset();
                nombreProveedor_.clear();
            }
            buscar_w->clear();
            clientesSugeridos_.clear();
            proveedoresSugeridos_.clear();
            redibujarContacto_();
        });
        filaBuscar->addWidget(quitarContacto_);
        altaCliente_w = new QPushButton(QStringLiteral("+"), seccionContacto_);
        altaCliente_w->setObjectName(QStringLiteral("altaCliente"));
        altaCliente_w->setToolTip(QStringLiteral(u"Alta rápida de cliente"));
        connect(altaCliente_w, &QPushButton::clicked, this, [this] { lanzar(altaCliente_(), kTituloFormCita); });
        filaBuscar->addWidget(altaCliente_w);
        c->addLayout(filaBuscar);
        ayudaBuscar_ = notaFormCita(QString(), seccionContacto_);
        c->addWidget(ayudaBuscar_);
        listaSugerencias_ = new QListWidget(seccionContacto_);
        listaSugerencias_->setObjectName(QStringLiteral("sugerencias"));
        listaSugerencias_->setMaximumHeight(180);
        // The row serves directly as an index because buscar_ fills just one of the two suggestion
        // lists, according to tipo_, and redibujarContacto_ adds the items in the same order. The
        // size checks ignore a row with no matching suggestion.
        connect(listaSugerencias_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            const int i = listaSugerencias_->row(item);
            if (tipo_ == TipoContacto::cliente && i < clientesSugeridos_.size()) elegirCliente(clientesSugeridos_[i]);
            if (tipo_ == TipoContacto::proveedor && i < proveedoresSugeridos_.size())
                elegirProveedor(proveedoresSugeridos_[i]);
        });
        c->addWidget(listaSugerencias_);
        cargandoCatalogo_ = new QProgressBar(seccionContacto_);
        // A range of 0 to 0 turns the bar into Qt's busy indicator, with no percentage.
        // ponerCatalogo hides it, also when the reads failed and the lists are empty.
        cargandoCatalogo_->setRange(0, 0);
        cargandoCatalogo_->setTextVisible(false);
        cargandoCatalogo_->setFixedHeight(2);
        c->addWidget(cargandoCatalogo_);
        l->addWidget(seccionContacto_);
    }

    l->addWidget(new QLabel(QStringLiteral("Fecha y hora"), this));
    fechaBoton_ = new QPushButton(this);
    fechaBoton_->setObjectName(QStringLiteral("fechaHora"));
    fechaBoton_->setText(textoFecha_());
    connect(fechaBoton_, &QPushButton::clicked, this, [this] { lanzar(elegirFechaHora_(), kTituloFormCita); });
    l->addWidget(fechaBoton_);

    l->addWidget(new QLabel(QStringLiteral(u"Duración (minutos)"), this));
    duracion_ = new QLineEdit(this);
    duracion_->setObjectName(QStringLiteral("duracionCtrl"));
    l->addWidget(duracion_);

    l->addWidget(encabezadoFormCita(QStringLiteral(u"Ubicación destino"), this));
    // The map has its own layout so that ponerMapa_ can put a new one in the same place, instead
    // of at the end of the form.
    contenedorMapa_ = new QVBoxLayout;
    l->addLayout(contenedorMapa_);
    ponerMapa_();

    l->addWidget(encabezadoFormCita(QStringLiteral("Recordatorios"), this));
    l->addWidget(notaFormCita(QStringLiteral("Se programan respecto a la fecha y hora de la cita."), this));
    l->addWidget(new QLabel(QStringLiteral("Avisar antes de la cita"), this));
    preset_ = new QComboBox(this);
    preset_->setObjectName(QStringLiteral("avisarAntes"));
    const QList<std::pair<QString, int>> entradas{{QStringLiteral("No avisar"), 0},
                                                   {QStringLiteral("15 minutos antes"), 15},
                                                   {QStringLiteral("30 minutos antes"), 30},
                                                   {QStringLiteral("1 hora antes"), 60},
                                                   {QStringLiteral("2 horas antes"), 120},
                                                   {QStringLiteral("Otro (minutos personalizados)"), -1}};
    for (const auto& [texto, valor] : entradas)
        preset_->addItem(texto, valor);
    // The flag is set before the text because setText fires textChanged, and redibujarMinutos_
    // then reads the flag. Going from "No avisar" to the custom entry finds 0 in the field and
    // proposes 60; coming from 30 keeps 30 as the starting point.
    connect(preset_, &QComboBox::activated, this, [this](int i) {
        const int v = preset_->itemData(i).toInt();
        if (v == -1) {
            minutosPersonalizados_ = true;
            if (enteroOCita(minutos_->text(), 0) < 1) minutos_->setText(QStringLiteral("60"));
        } else {
            minutosPersonalizados_ = false;
            minutos_->setText(QString::number(v));
        }
        redibujarMinutos_();
    });
    l->addWidget(preset_);
    l->addWidget(notaFormCita(QStringLiteral("Ej. 1 hora antes = te avisa 60 min previos"), this));
    filaMinutos_ = new QWidget(this);
    auto* fm = new QVBoxLayout(filaMinutos_);
    fm->setContentsMargins(0, 0, 0, 0);
    fm->addWidget(new QLabel(QStringLiteral("Minutos antes de la cita"), filaMinutos_));
    minutos_ = new QLineEdit(filaMinutos_);
    minutos_->setObjectName(QStringLiteral("minutosCtrl"));
    minutos_->setPlaceholderText(QStringLiteral("Ej. 90"));
    connect(minutos_, &QLineEdit::textChanged, this, [this] { redibujarMinutos_(); });
    fm->addWidget(minutos_);
    fm->addWidget(notaFormCita(QStringLiteral(u"Cuántos minutos antes de la hora programada"), filaMinutos_));
    l->addWidget(filaMinutos_);

    diaAntes_ = new QCheckBox(QStringLiteral(u"También avisar 1 día antes"), this);
    diaAntes_->setObjectName(QStringLiteral("avisarUnDiaAntes"));
    l->addWidget(diaAntes_);
    l->addWidget(notaFormCita(QStringLiteral("Notificación aparte, 24 horas antes de la cita"), this));
}

// Replaces the whole map widget, since its position and text are handed over when it is built.
// Call it after changing destino_ from code; changes made on the map itself come back through its
// callbacks.
void FormularioCitaCrm::ponerMapa_() {
    if (mapa_) {
        // deleteLater leaves the old map alive until the event loop runs, so it is hidden at once
        // to avoid showing two maps meanwhile.
        mapa_->hide();
        mapa_->deleteLater();
    }
    MapaPinUbicacionCampo::Opciones o;
    if (destino_) o.posicion = PosicionMapa{destino_->first, destino_->second};
    o.texto = direccionDestino_;
    o.tituloMapa = QStringLiteral(u"Ubicación destino");
    o.nota = QStringLiteral(u"Opcional. Busca o marca el pin para abrir cómo llegar en Maps.");
    o.altoMapa = 220;
    // Both callbacks change the coordinates and the address together. Updating one alone could
    // save an appointment with the address of another place.
    o.alCambiar = [this](PosicionMapa p, QString texto) {
        destino_ = std::make_pair(p.latitud, p.longitud);
        direccionDestino_ = texto;
    };
    o.alQuitar = [this] {
        destino_.reset();
        direccionDestino_.clear();
    };
    mapa_ = new MapaPinUbicacionCampo(o, this);
    mapa_->setObjectName(QStringLiteral("destinoCita"));
    contenedorMapa_->addWidget(mapa_);
}

QString FormularioCitaCrm::textoFecha_() const {
    // Day and month carry no leading zero: 5 March 2025 reads 5/3/2025, followed by the separator
    // and the time.
    const QDate d = fecha_.date();
    return QString::number(d.day()) + u'/' + QString::number(d.month()) + u'/' + QString::number(d.year()) +
           QStringLiteral(u" · ") + formatearHoraAmPm(fecha_.time());
}

// Returns the data of a preset_ entry, not the minutes to save: -1 selects the custom entry.
// Unparsable text counts as 60, the same default guardar uses, so the combo and the saved value
// agree.
int FormularioCitaCrm::presetMinutosAntes() const {
    if (minutosPersonalizados_) return -1;
    const int n = enteroOCita(minutos_->text(), 60);
    return kPresetsMinutosCita.contains(n) ? n : -1;
}

void FormularioCitaCrm::redibujarMinutos_() {
    const int i = preset_->findData(presetMinutosAntes());
    // Selecting from code does not emit activated, so this cannot come back through the preset
    // handler and rewrite the minutes.
    if (preset_->currentIndex() != i) preset_->setCurrentIndex(i);
    // Visibility follows the flag and not the number. A user in custom mode who types 30 on the
    // way to 300 would otherwise see the field disappear halfway.
    filaMinutos_->setVisible(minutosPersonalizados_);
}

void FormularioCitaCrm::redibujarContacto_() {
    if (!seccionContacto_) return;
    // Must keep the order in which construir_ creates the type buttons. Without the provider
    // permission there are two buttons, and the last entry goes unused.
    static const QList<TipoContacto> orden{TipoContacto::ninguno, TipoContacto::cliente, TipoContacto::proveedor};
    for (int i = 0; i < botonesTipo_.size(); ++i)
        botonesTipo_[i]->setChecked(orden[i] == tipo_);
    // The contact counts as chosen with an id of 1 or more; the text in the field is not enough.
    // That decides the label and whether the remove button appears.
    const bool cliente = tipo_ == TipoContacto::cliente;
    const bool proveedor = tipo_ == TipoContacto::proveedor;
    const bool elegido = cliente ? idCliente_.value_or(0) >= 1 : idProveedor_.value_or(0) >= 1;
    for (QWidget* w : QList<QWidget*>{etiquetaBuscar_, buscar_w, ayudaBuscar_})
        w->setVisible(cliente || proveedor);
    altaCliente_w->setVisible(cliente);
    quitarContacto_->setVisible((cliente || proveedor) && elegido);
    quitarContacto_->setToolTip(cliente ? QStringLiteral("Quitar cliente") : QStringLiteral("Quitar proveedor"));
    if (cliente) {
        etiquetaBuscar_->setText(elegido ? QStringLiteral("Cliente") : QStringLiteral("Buscar cliente"));
        buscar_w->setPlaceholderText(QStringLiteral("Nombre, alias o ID"));
        ayudaBuscar_->setText(QStringLiteral(u"Opcional si aún no sabes con quién es"));
        // Overrides the visibility set above, because the hint calls the client optional and would
        // be false when it is required.
        ayudaBuscar_->setVisible(!clienteObligatorio_);
    } else if (proveedor) {
        etiquetaBuscar_->setText(elegido ? QStringLiteral("Proveedor") : QStringLiteral("Buscar proveedor"));
        buscar_w->setPlaceholderText(QStringLiteral("Nombre o contacto del proveedor"));
        ayudaBuscar_->setText(QStringLiteral("No crees un cliente: elige uno del catálogo de proveedores"));
    }
    listaSugerencias_->clear();
    // Every suggestion takes two lines: the name, then the phone, or the id if there is no phone.
    // A client with id 42 and no phone shows "ID: 42" below the name.
    for (const Cliente& c : clientesSugeridos_) {
        const QString id = QString::number(c.idCliente.value_or(0));
        listaSugerencias_->addItem(c.nombreCliente + u'\n' +
                                   (c.telefonoCliente.isEmpty() ? QStringLiteral("ID: ") + id : c.telefonoCliente));
    }
    for (const Proveedor& p : proveedoresSugeridos_) {
        const QString id = QString::number(p.idProveedor.value_or(0));
        listaSugerencias_->addItem(p.nombreProveedor + u'\n' +
                                   (p.telefonoProveedor.isEmpty() ? QStringLiteral("ID: ") + id : p.telefonoProveedor));
    }
    listaSugerencias_->setVisible(listaSugerencias_->count() > 0);
}

void FormularioCitaCrm::cambiarTipoContacto(TipoContacto tipo) {
    // The button is not built without this permission, but the method can also be called from
    // code, so the rule is enforced here too.
    if (tipo == TipoContacto::proveedor && !puedeProveedor_) return;
    tipo_ = tipo;
    clientesSugeridos_.clear();
    proveedoresSugeridos_.clear();
    if (buscar_w) buscar_w->clear();
    // An appointment has at most one kind of contact. Moving from client to provider forgets the
    // client, and choosing none forgets both, so guardar does not find an old id left over from
    // another type.
    if (tipo != TipoContacto::cliente) {
        idCliente_.reset();
        nombreCliente_.clear();
    }
    if (tipo != TipoContacto::proveedor) {
        idProveedor_.reset();
        nombreProveedor_.clear();
    }
    if (tipo == TipoContacto::proveedor && tituloGenericoCita(titulo_->text()))
        titulo_->setText(QStringLiteral("Cita a proveedor"));
    redibujarContacto_();
}

// Typing undoes the previous choice before searching. If "Ana" was chosen and the user adds a
// letter, her id is dropped; otherwise the form would show one name and save another contact.
void FormularioCitaCrm::buscar_(const QString& texto) {
    const QString q = texto.trimmed().toLower();
    if (tipo_ == TipoContacto::cliente) {
        idCliente_.reset();
        nombreCliente_.clear();
    } else if (tipo_ == TipoContacto::proveedor) {
        idProveedor_.reset();
        nombreProveedor_.clear();
    }
    clientesSugeridos_.clear();
    proveedoresSugeridos_.clear();
    if (!q.isEmpty() && tipo_ == TipoContacto::cliente) {
        // Filters the catalogue in memory, in its own order, and stops at 8 matches. Both sides
        // are in lower case, and the id matches by fragment: "12" finds client 312 as well as
        // client 12.
        for (const Cliente& c : clientes_) {
            if (clientesSugeridos_.size() >= 8) break;
            if (c.nombreCliente.toLower().contains(q) || c.aliasCliente.toLower().contains(q) ||
                QString::number(c.idCliente.value_or(0)).contains(q))
                clientesSugeridos_ << c;
        }
    } else if (!q.isEmpty() && tipo_ == TipoContacto::proveedor) {
        // Same limit and matching as for clients, with the provider's contact person in place of
        // the alias. Empty text leaves no suggestions, rather than the first 8.
        for (const Proveedor& p : proveedores_) {
            if (proveedoresSugeridos_.size() >= 8) break;
            if (p.nombreProveedor.toLower().contains(q) || p.contactoProveedor.toLower().contains(q) ||
                QString::number(p.idProveedor.value_or(0)).contains(q))
                proveedoresSugeridos_ << p;
        }
    }
    redibujarContacto_();
}

QStringList FormularioCitaCrm::sugerencias() const {
    QStringList s;
    for (const auto& c : clientesSugeridos_)
        s << c.nombreCliente;
    for (const auto& p : proveedoresSugeridos_)
        s << p.nombreProveedor;
    return s;
}

// The argument may be an element of clientesSugeridos_, as when a suggestion is clicked, so the
// list is cleared after the last use of the client. Clearing it earlier would leave the reference
// pointing at a destroyed element.
void FormularioCitaCrm::elegirCliente(const Cliente& cliente) {
    idCliente_ = cliente.idCliente;
    nombreCliente_ = cliente.nombreCliente;
    if (buscar_w) buscar_w->setText(cliente.nombreCliente);
    clientesSugeridos_.clear();
    redibujarContacto_();
}

void FormularioCitaCrm::elegirProveedor(const Proveedor& proveedor) {
    idProveedor_ = proveedor.idProveedor;
    nombreProveedor_ = proveedor.nombreProveedor;
    if (buscar_w) buscar_w->setText(proveedor.nombreProveedor);
    proveedoresSugeridos_.clear();
    if (tituloGenericoCita(titulo_->text())) titulo_->setText(QStringLiteral(u"Cita · ") + proveedor.nombreProveedor);
    redibujarContacto_();
}

// Changes the date and its button together; writing fecha_ alone would leave the old date on
// screen while guardar saves the new one.
void FormularioCitaCrm::ponerFecha(const QDateTime& fecha) {
    fecha_ = fecha;
    fechaBoton_->setText(textoFecha_());
}

// Replaces both lists at once and does not touch the contact already chosen, so a catalogue that
// arrives late does not undo the user's selection.
void FormularioCitaCrm::ponerCatalogo(QList<Cliente> clientes, QList<Proveedor> proveedores) {
    clientes_ = std::move(clientes);
    proveedores_ = std::move(proveedores);
    if (cargandoCatalogo_) cargandoCatalogo_->hide();
}

QCoro::Task<> FormularioCitaCrm::cargarUsuarioSesion_() {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) co_return;
    const auto datos = sesion->datosUsuarioRecord();
    if (!asignadaATodos_ && !idUsuarioAsignado_ && datos && datos->idUsuario > 0) idUsuarioAsignado_ = datos->idUsuario;
}

QCoro::Task<> FormularioCitaCrm::cargarCatalogo_() {
    if (args_.idClienteFijo.value_or(0) >= 1) co_return;
    auto lecturaClientes = clientesParaCita();
    // Each read is caught on its own: if the clients fail, their list stays empty and the
    // providers are still requested. The form remains usable because a failed catalogue does not
    // stop the rest.
    auto leidos = co_await intentar(lecturaClientes);
    QList<Cliente> clientes = std::move(leidos).valorO({});
    QList<Proveedor> proveedores;
    // Providers are requested only with the permission, since without it there is no provider
    // button to search from.
    if (puedeProveedor_) {
        if (auto* api = buscarSiExiste<ApiProveedorService>()) {
            auto lectura = api->obtenerProveedores();
            auto leidosProveedores = co_await intentar(lectura);
            proveedores = std::move(leidosProveedores).valorO({});
        }
    }
    ponerCatalogo(std::move(clientes), std::move(proveedores));
}

QCoro::Task<> FormularioCitaCrm::centrarEnMiUbicacion_() {
    // An existing destination is not replaced by the current position, and an empty function turns
    // the lookup off.
    if (!posicionDispositivo || destino_) co_return;
    auto pedir = posicionDispositivo();
    const auto posicion = co_await intentar(pedir);
    if (!posicion) co_return;
    const std::optional<std::pair<double, double>>& p = *posicion;
    // destino_ is checked again because the wait can take many seconds and the user may have
    // placed the pin meanwhile; that pin wins. There are two levels of "nothing" here: the request
    // failed, handled above, or it finished without a position.
    if (!p || destino_) co_return;
    destino_ = p;
    // Five decimals are just for the visible text: 19.4326077 reads 19.43261, while destino_ keeps
    // the full value that is saved.
    direccionDestino_ = QStringLiteral(u"Mi ubicación · ") + QString::number(p->first, 'f', 5) + QStringLiteral(", ") +
                        QString::number(p->second, 'f', 5);
    ponerMapa_();
}

QCoro::Task<> FormularioCitaCrm::altaCliente_() {
    // The text already typed in the search goes to the dialog, so the user need not write the name
    // again.
    auto alta = VentaAltaClienteDialogo::mostrar(ventanaParaOverlay(this), buscar_w->text().trimmed());
    const std::optional<Cliente> c = co_await std::move(alta);
    if (!c) co_return;
    // Removes an entry with the same id before adding the new one, so the client does not appear
    // twice in searches. Placing it first also keeps it within the limit of 8 suggestions.
    clientes_.removeIf([&c](const Cliente& x) { return x.idCliente == c->idCliente; });
    clientes_.prepend(*c);
    elegirCliente(*c);
}

// Nothing changes until both day and time are confirmed: accepting the day and cancelling the time
// keeps the previous date whole. The day can go from 365 days back to 730 ahead of today.
QCoro::Task<> FormularioCitaCrm::elegirFechaHora_() {
    const QDate hoy = ahora().date();
    auto pedirDia = pedirDiaCalendario(ventanaParaOverlay(this), hoy.addDays(-365), hoy.addDays(730), fecha_.date(),
                                       QStringLiteral("fechaCita"));
    const std::optional<QDate> dia = co_await std::move(pedirDia);
    if (!dia) co_return;
    auto pedirHora = mostrarSelectorHoraAmPm(ventanaParaOverlay(this), QStringLiteral("Hora de la cita"),
                                             QTime(fecha_.time().hour(), fecha_.time().minute()));
    const std::optional<QTime> hora = co_await std::move(pedirHora);
    if (!hora) co_return;
    // Seconds are set to zero because the selector works in hours and minutes: 16:30 is saved as
    // 16:30:00.
    ponerFecha(QDateTime(*dia, QTime(hora->hour(), hora->minute(), 0)));
}

// Works in three steps: validates the contact, builds the appointment and, if it would be
// reopened, asks first. An error or a "No" leaves the form open with what the user wrote.
QCoro::Task<> FormularioCitaCrm::guardar() {
    // The flag is up while the reschedule question is open. A second press of the save button then
    // returns here instead of opening another question.
    if (guardando_) co_return;
    const bool fijo = args_.idClienteFijo.value_or(0) >= 1;
    // The contact rules do not apply with a fixed client, which came from the caller and cannot be
    // changed in the form.
    if (!fijo) {
        QString error;
        if (clienteObligatorio_ && tipo_ == TipoContacto::cliente && idCliente_.value_or(0) < 1)
            error = QStringLiteral("Selecciona un cliente");
        else if (tipo_ == TipoContacto::proveedor && !puedeProveedor_)
            error = QStringLiteral(
                "Citas con proveedor deshabilitadas para tu usuario. Pide que te lo activen en permisos.");
        else if (tipo_ == TipoContacto::proveedor && idProveedor_.value_or(0) < 1)
            error = QStringLiteral("Selecciona un proveedor del catálogo (no es cliente)");
        if (!error.isEmpty()) {
            AppSnackbar::desdeContexto(this, error, kTituloFormCita);
            co_return;
        }
    }
    const int minutos = enteroOCita(minutos_->text(), 60);
    const int duracion = enteroOCita(duracion_->text(), 60);
    QString titulo = titulo_->text().trimmed();
    // An empty title gets a default that depends on the contact type, so a title of blanks is not
    // saved as empty.
    if (titulo.isEmpty())
        titulo = tipo_ == TipoContacto::proveedor ? QStringLiteral("Cita a proveedor") : QStringLiteral("Cita");
    const QString notas = static_cast<QPlainTextEdit*>(notas_)->toPlainText().trimmed();

    CrmAgendaItem c;
    const auto& e = args_.editar;
    // Fills one contact at most. The other fields keep the empty values of a new CrmAgendaItem, so
    // changing from client to provider on an edit also removes the old client from the result.
    if (fijo) {
        c.idCliente = args_.idClienteFijo;
        c.nombreCliente = args_.nombreClienteFijo.value_or(nombreCliente_);
    } else if (tipo_ == TipoContacto::cliente) {
        if (idCliente_.value_or(0) >= 1) {
            c.idCliente = idCliente_;
            c.nombreCliente = nombreCliente_;
        }
    } else if (tipo_ == TipoContacto::proveedor) {
        if (idProveedor_.value_or(0) >= 1) c.idProveedor = idProveedor_;
        c.nombreProveedor = nombreProveedor_;
    } else if (!puedeProveedor_ && e && e->idProveedor.value_or(0) >= 1) {
        // Quien no ve proveedores conserva el de la cita que edita.
        c.idProveedor = e->idProveedor;
        c.nombreProveedor = e->nombreProveedor;
    }
    // Compares instants in milliseconds, so moving the date and returning it to the same instant
    // does not count as a change. For a new appointment fechaOriginal_ is empty and the result is
    // false.
    const bool fechaCambiada = fechaOriginal_ && fecha_.toMSecsSinceEpoch() != fechaOriginal_->toMSecsSinceEpoch();
    const bool esEdicion = e && e->idAgenda.has_value();
    // Asks only when saving would change the state without the user having said so: an existing
    // appointment, no longer pending, with another date. Editing just its notes does not ask.
    if (esEdicion && !e->esPendiente() && fechaCambiada) {
        guardando_ = true;
        auto pregunta = confirmarReagenda();
        const bool si = co_await std::move(pregunta);
        // Lowered before looking at the answer; otherwise a "No" would leave the form unable to
        // save again.
        guardando_ = false;
        if (!si) co_return;
    }
    // Pending is the starting point for new and rescheduled appointments. A closed one whose date
    // did not change keeps its state: correcting its title leaves it closed, while moving it to
    // tomorrow makes it pending again.
    QString estado = QStringLiteral("PENDIENTE");
    if (!fechaCambiada && e && !e->esPendiente()) estado = e->estado.isEmpty() ? QStringLiteral("PENDIENTE") : e->estado;

    // The id travels with the edit, so the result still refers to the same appointment; for a new
    // one it stays empty.
    c.idAgenda = e ? e->idAgenda : std::nullopt;
    c.idServicio = e ? e->idServicio : std::nullopt;
    // An appointment for everyone carries no user id, even if one had been set before, so the two
    // ways of assigning do not contradict each other.
    c.idUsuario = asignadaATodos_ ? std::nullopt : idUsuarioAsignado_;
    c.asignadaATodos = asignadaATodos_;
    c.titulo = titulo;
    c.notas = notas;
    c.fechaHoraInicio = fecha_;
    // Zero or a negative duration becomes 60, like unparsable text. The reminder differs: 0 is
    // valid and means no notice, so only negatives are raised to 0.
    c.duracionMinutos = duracion > 0 ? duracion : 60;
    c.recordarMinutosAntes = std::max(minutos, 0);
    c.avisarUnDiaAntes = diaAntes_->isChecked();
    c.estado = estado;
    c.completada = false;
    // Without a destination the three fields stay unset, and removing the pin on an edit therefore
    // returns an appointment with no coordinates.
    if (destino_) {
        c.latitud = destino_->first;
        c.longitud = destino_->second;
        c.direccionTexto = direccionDestino_;
    }
    c.avisoHoraServidor = false;
    // The second value tells the caller about a reschedule and needs both conditions: an
    // appointment with an id and a changed date. Without alGuardar the result goes nowhere.
    if (alGuardar) alGuardar(CrmAgendaFormResultado{c, esEdicion && fechaCambiada});
}

QCoro::Task<std::optional<CrmAgendaFormResultado>> mostrarFormularioCitaCrm(QWidget* contexto,
                                                                           bool clienteObligatorio,
                                                                           ArgumentosFormularioCitaCrm argumentos) {
    // a mano: no tiene dueño propio (es de quien la llama); la ventana solo ubica el formulario y
    // puede cerrarse mientras se leen los usuarios.
    QPointer<QWidget> ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    QList<UsuarioAsignableCita> usuarios;
    if (auto* api = buscarSiExiste<ApiUsuariosService>()) {
        auto lectura = api->listarUsuarios();
        // A failed user list does not block the form: it stays empty, and construir_ shows the
        // note about assigning it to oneself instead of the combo.
        const auto lista = co_await intentar(lectura);
        if (lista) {
            for (const UsuarioAdmin& u : *lista) {
                const QString nombre = u.nombreCompleto.value_or(QString()).trimmed();
                // A missing or blank full name is replaced by the user name, so no row in the
                // combo is left without text for that reason.
                usuarios << UsuarioAsignableCita{u.idUsuario, nombre.isEmpty() ? u.usuario : nombre};
            }
        }
    }
    // Checked again because the window may have closed during the read; going on would open the
    // modal over a window that no longer exists.
    if (!ventana) co_return std::nullopt;
    // Having something in editar is not enough to count as an edit: without idAgenda the modal is
    // titled as a new appointment, the same criterion guardar uses.
    const bool nueva = !argumentos.editar || !argumentos.editar->idAgenda;
    // Content and buttons are built by two separate functions, and this shared holder lets the
    // save button reach the form. It is read on the click, so the building order does not matter,
    // and the QPointer becomes null if the form is destroyed.
    auto formulario = std::make_shared<QPointer<FormularioCitaCrm>>();
    ConstructorContenidoModal contenido = [=](PaginaModal& pagina) -> QWidget* {
        auto* f = new FormularioCitaCrm(clienteObligatorio, argumentos, usuarios);
        QPointer<PaginaModal> p(&pagina);
        f->alGuardar = [p](CrmAgendaFormResultado r) {
            // The std::any must contain exactly CrmAgendaFormResultado, the type
            // mostrarConAcciones is asked for below; another type could not be recovered as the
            // result.
            if (p) p->cerrarCon(std::any(std::move(r)));
        };
        *formulario = f;
        return f;
    };
    ConstructorAccionesModal acciones = [formulario](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cerrar = new QPushButton(QStringLiteral("Cerrar"));
        cerrar->setObjectName(QStringLiteral("cerrar"));
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cerrar, &QPushButton::clicked, cerrar, [p] {
            // Closes with an empty value, which tells leaving without saving apart from a result.
            if (p) p->cerrarCon(std::any());
        });
        auto* guardar = new QPushButton(QStringLiteral("Guardar"));
        guardar->setObjectName(QStringLiteral("guardar"));
        QObject::connect(guardar, &QPushButton::clicked, guardar, [formulario] {
            if (*formulario) lanzar((*formulario)->guardar(), kTituloFormCita);
        });
        return {cerrar, guardar};
    };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<CrmAgendaFormResultado>(
        acciones, contenido, nueva ? QStringLiteral("Nueva cita") : QStringLiteral("Editar / reagendar"), ventana);
    co_return co_await std::move(modal);
}

// Call it before other CRM code uses the formularioCita entry. The function installed translates
// between the option and result types of that entry and those of this form, so callers depend on
// the entry alone.
void registrarFormularioCitaCrm() {
    EntradasAgendaCrm::actuales().formularioCita = [](QWidget* contexto,
                                                      OpcionesFormularioCitaCrm o) -> QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> {
        ArgumentosFormularioCitaCrm a;
        a.editar = o.editar;
        a.idClienteFijo = o.idClienteFijo;
        a.nombreClienteFijo = o.nombreClienteFijo;
        auto abrir = mostrarFormularioCitaCrm(contexto, o.clienteRequerido, a);
        const auto r = co_await std::move(abrir);
        // Closing without saving stays an empty result for the caller, instead of an appointment
        // with default values.
        if (!r) co_return std::nullopt;
        co_return ResultadoFormularioCitaCrm{r->cita, r->fechaCambiada};
    };
}

} // namespace nuvra
