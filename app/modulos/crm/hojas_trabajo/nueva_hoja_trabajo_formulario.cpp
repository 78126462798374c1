/*
 * Builds the form that creates a CRM work sheet and sends it through the API, either embedded or
 * inside a full-screen modal. User actions and finished loads change member state (client, branch,
 * pin, assignee) and then call redibujar_, which derives visibility, texts and lists from that
 * state. The client comes first, because choosing one launches the read of its branches and
 * earlier sheets, and a counter discards answers that belong to an older choice. crear validates
 * the title, locks the buttons, resolves the branch to an id and only then sends the sheet.
 * Whoever opened the form learns the outcome through alTerminar_: a sheet, or nothing when it was
 * cancelled or stored for later.
 */
#include "modulos/crm/hojas_trabajo/nueva_hoja_trabajo_formulario.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/selector_cliente.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"
#include "modulos/crm/widgets/controles_ficha.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_usuarios_service.h"
#include "services/capacidades_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenNuevaHoja = QStringLiteral("NuevaHojaTrabajo");
// The order here is the order of the combo, and each value is stored as the data of its entry, so
// tipo_ holds these keys and not the visible labels.
const QStringList kTiposNuevaHoja{QStringLiteral("SOFTWARE"), QStringLiteral("CAMARAS"),
                                  QStringLiteral("COMPUTO"), QStringLiteral("COTIZACION"),
                                  QStringLiteral("SERVICIOS")};

// The alias wins over the name, and an alias made only of blanks counts as missing.
QString nombreDeCliente(const Cliente& c) {
    const QString alias = c.aliasCliente.trimmed();
    return alias.isEmpty() ? c.nombreCliente.trimmed() : alias;
}

// Empties a layout by taking its first item until none is left, so redibujar_ can refill the same
// box. Because it removes whatever it finds, only boxes whose whole content is rebuilt on each
// redraw should be passed to it.
void vaciarCaja(QLayout* l) {
    while (auto* item = l->takeAt(0)) {
        // Fuera de la caja ya no se ve, aunque su borrado espere al ciclo de eventos: si no,
        // se quedaría pintado donde estaba, encima de lo que ahora ocupa ese lugar.
        if (auto* w = item->widget()) {
            w->hide();
            // The deletion waits for the event loop because redibujar_ often runs inside the click
            // of one of these very buttons: a touched row calls seleccionarCliente, which redraws
            // and empties the box holding that row. Deleting it at once would destroy the button,
            // and the lambda with its captured data, while its signal is still being delivered.
            w->deleteLater();
        }
        // For a nested layout the item is the layout itself, so its contents must be emptied
        // before the delete that follows.
        if (auto* sub = item->layout()) vaciarCaja(sub);
        delete item;
    }
}

// Plain text is forced because these labels also show names that come from data: with Qt's
// automatic format, a name containing tags would be rendered as rich text instead of being shown
// literally.
QLabel* textoFormulario(const QString& t, const char* estilo = nullptr) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

// Un renglón que se toca: icono, título y subtítulo.
QPushButton* renglonTocable(const QString& icono, const QColor& color, const QString& titulo,
                            const QString& sub, const QString& nombre) {
    // The caller connects the click. The object name carries the position in the list, such as
    // coincidenciaCliente0, so a row can be located but its name does not identify the record it
    // shows.
    auto* b = new QPushButton;
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setIcon(iconoMaterial(icono, color, 20));
    // With a subtitle the text takes two lines; without one no line break is added, so the row
    // keeps a single line.
    b->setText(sub.isEmpty() ? titulo : titulo + u'\n' + sub);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 8px; }"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Converts to local time before taking the day, since 02:00 UTC still belongs to the previous day
// in a UTC-6 zone. Day and month go without zero padding: day 5 of month 3 gives 5/3 followed by
// the year.
QString fechaCortaHoja(const QDateTime& f) {
    const QDate d = f.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

} // namespace

QCoro::Task<> altaRapidaHoja(FormularioNuevaHojaTrabajo& f);

// Watches the editors of the two search fields and scrolls the one that gains focus into view,
// leaving room for the matches listed below it. The event is only observed: it goes on to the base
// class, so the editor still receives its focus. The null tests matter because buscarCliente_ does
// not exist when the client is fixed.
bool FormularioNuevaHojaTrabajo::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        if (buscarCliente_ && objeto == buscarCliente_->editor()) subirCampoALaVista_(buscarCliente_);
        if (nombreSucursalCampo_ && objeto == nombreSucursalCampo_->editor())
            subirCampoALaVista_(nombreSucursalCampo_);
    }
    return QWidget::eventFilter(objeto, evento);
}

// Normalises the requested type so that " camaras " becomes CAMARAS, and anything outside
// kTiposNuevaHoja becomes SOFTWARE. The result is therefore always in the list, which is what lets
// construir_ look up its index without handling -1.
QString FormularioNuevaHojaTrabajo::tipoInicialDe(const QString& tipo) {
    const QString t = tipo.trimmed().toUpper();
    return kTiposNuevaHoja.contains(t) ? t : QStringLiteral("SOFTWARE");
}

// Prepares the state, builds the widgets and launches the loads, in that order. altaCliente and
// abrirHistorial start with the real dialog and the real navigation, but they are replaceable
// functions, and the code that calls them checks first that they are not empty.
FormularioNuevaHojaTrabajo::FormularioNuevaHojaTrabajo(
    OpcionesNuevaHojaTrabajo opciones, std::function<void(std::optional<CrmServicio>)> alTerminar,
    QWidget* parent)
    : QWidget(parent)
    , altaCliente([](QWidget* contexto, QString nombre) {
        return VentaAltaClienteDialogo::mostrar(contexto, nombre.isEmpty() ? std::nullopt
                                                                           : std::optional<QString>(nombre));
    })
    , abrirHistorial([](qint64 id) {
        if (auto* nav = Navegador::actual())
            nav->irA(
                QStringLiteral("/crm-servicio-detalle?idServicio=%1").arg(id),
                QVariantMap{{QStringLiteral("idServicio"), id}, {QStringLiteral("desdeHojasTrabajo"), true}});
    })
    , opciones_(std::move(opciones))
    , alTerminar_(std::move(alTerminar)) {
    setObjectName(QStringLiteral("formularioNuevaHojaTrabajo"));
    tipo_ = tipoInicialDe(opciones_.tipoInicial);
    // Must be decided before construir_, which leaves out the client search, the general public
    // chip and the add button when the client is fixed. An id of 0 or less does not count as
    // fixed, so the form then behaves as if none had been given.
    clienteFijo_ = opciones_.idClienteFijo && *opciones_.idClienteFijo >= 1;
    // The widgets have to exist before any load is launched: QCoro tasks start running at once,
    // and the loads call redibujar_ before their first wait or soon after it, which uses these
    // pointers without checking them.
    construir_();
    if (clienteFijo_) {
        idCliente_ = *opciones_.idClienteFijo;
        nombreCliente_ = opciones_.nombreClienteFijo.value_or(QString()).trimmed();
        // A fixed client without a name still needs something to show: id 42 gives "Cliente #42".
        if (nombreCliente_.isEmpty())
            nombreCliente_ = QStringLiteral("Cliente #") + QString::number(*idCliente_);
        // This branch reads no catalogue, so nothing else would lower the flag.
        cargandoClientes_ = false;
        lanzar(cargarSucursalesYHistorial_(), kOrigenNuevaHoja);
    } else {
        lanzar(cargarCatalogo_(), kOrigenNuevaHoja);
    }
    lanzar(inicializarAsignacion_(), kOrigenNuevaHoja);
    redibujar_();
}

FormularioNuevaHojaTrabajo::~FormularioNuevaHojaTrabajo() = default;

// Creates the widgets and connects them, without deciding what is visible; that is left to
// redibujar_. The fields live in a scrolling column, while the divider and the footer hang from
// the outer layout so that the buttons stay in sight however long the history grows.
void FormularioNuevaHojaTrabajo::construir_() {
    const auto& colores = AppTheme::actual().colores;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* pagina = new QWidget;
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    scroll_->setWidget(pagina);
    raiz->addWidget(scroll_, 1);

    col->addWidget(textoFormulario(QStringLiteral("Tipo de trabajo"), "etiquetaGrande"));
    tipoCombo_ = new QComboBox;
    tipoCombo_->setObjectName(QStringLiteral("tipoHoja"));
    for (const QString& t : kTiposNuevaHoja)
        tipoCombo_->addItem(etiquetaTipoHojaTrabajo(t), t);
    tipoCombo_->setCurrentIndex(int(kTiposNuevaHoja.indexOf(tipo_)));
    // Connected after the initial index is set, so the signal does not fire during construction
    // and tipo_ changes only when the combo does.
    connect(tipoCombo_, &QComboBox::currentIndexChanged, this,
            [this](int) { tipo_ = tipoCombo_->currentData().toString(); });
    col->addWidget(tipoCombo_);
    {
        AppTextfieldRedondeado::Opciones o;
        o.nombre = QStringLiteral("tituloHoja");
        o.etiqueta = QStringLiteral(u"Título");
        titulo_ = new AppTextfieldRedondeado(o);
        col->addWidget(titulo_);
        AppTextfieldRedondeado::Opciones d;
        d.nombre = QStringLiteral("descripcionHoja");
        d.etiqueta = QStringLiteral(u"Descripción");
        d.expandible = true;
        d.lineasMinimas = 2;
        d.lineasMaximas = std::nullopt;
        descripcion_ = new AppTextfieldRedondeado(d);
        col->addWidget(descripcion_);
    }
    bloqueAsignar_ = new QWidget;
    {
        auto* b = new QVBoxLayout(bloqueAsignar_);
        b->setContentsMargins(0, 0, 0, 0);
        barraUsuarios_ = new QProgressBar;
        // A range from 0 to 0 puts the bar in its busy mode, without a percentage, as the users
        // call reports no progress.
        barraUsuarios_->setRange(0, 0);
        barraUsuarios_->setFixedHeight(4);
        barraUsuarios_->setTextVisible(false);
        b->addWidget(barraUsuarios_);
        auto* etiqueta = textoFormulario(QStringLiteral("Asignar a"), "etiquetaGrande");
        b->addWidget(etiqueta);
        asignarCombo_ = new QComboBox;
        asignarCombo_->setObjectName(QStringLiteral("asignarA"));
        // Uses activated and not currentIndexChanged because redibujar_ refills the combo and
        // moves its index; activated fires only when the user chooses, so those changes made by
        // code cannot overwrite idAsignado_.
        connect(asignarCombo_, &QComboBox::activated, this, [this](int i) {
            const QVariant v = asignarCombo_->itemData(i);
            if (v.isValid()) idAsignado_ = v.toLongLong();
        });
        b->addWidget(asignarCombo_);
        auto* apoyo = textoFormulario(
            QStringLiteral(u"Quedará en la lista de ese usuario; tú también la ves con permiso de equipo"),
            "cuerpoPequeno");
        apoyo->setObjectName(QStringLiteral("apoyoAsignar"));
        b->addWidget(apoyo);
        asignarNota_ = textoFormulario(QStringLiteral(u"La hoja quedará asignada a ti."), "cuerpoPequeno");
        asignarNota_->setObjectName(QStringLiteral("notaAsignar"));
        b->addWidget(asignarNota_);
        etiqueta->setObjectName(QStringLiteral("etiquetaAsignar"));
    }
    col->addWidget(bloqueAsignar_);

    // El cliente.
    if (!clienteFijo_) {
        publico_ = new ChipEleccionFicha(QStringLiteral(u"Público general"), false);
        publico_->setObjectName(QStringLiteral("publicoGeneral"));
        // The click asks for the opposite of what the chip shows, but does not paint it:
        // marcarPublicoGeneral changes the client and the redraw sets the chip from idCliente_.
        // The chip thus also switches off when a client is picked by another route.
        connect(publico_, &QAbstractButton::clicked, this,
                [this] { marcarPublicoGeneral(!publico_->seleccionado()); });
        col->addWidget(publico_, 0, Qt::AlignLeft);
        auto* fila = new QHBoxLayout;
        AppTextfieldRedondeado::Opciones o;
        o.nombre = QStringLiteral("buscarCliente");
        o.etiqueta = QStringLiteral("Buscar cliente");
        o.pista = QStringLiteral(u"Alias, nombre o id · o Público general");
        o.iconoInicio = QStringLiteral("search");
        // setTexto also reaches this callback, so code that writes into the field raises
        // ajustando_ first. Without that filter, filling in the name of a chosen client would be
        // handled as a new search typed by the user.
        o.alCambiar = [this](const QString& t) {
            if (!ajustando_) onBusquedaCliente_(t);
        };
        auto* quitar = new QToolButton;
        quitar->setObjectName(QStringLiteral("quitarCliente"));
        quitar->setToolTip(QStringLiteral("Quitar cliente"));
        quitar->setIcon(iconoMaterial(QStringLiteral("close"), colores.onSurfaceVariant, 18));
        connect(quitar, &QToolButton::clicked, this, [this] { quitarCliente_(); });
        o.controlFinal = quitar;
        buscarCliente_ = new AppTextfieldRedondeado(o);
        buscarCliente_->editor()->installEventFilter(this);
        fila->addWidget(buscarCliente_, 1);
        auto* agregar = new QPushButton(QStringLiteral("Agregar cliente"));
        agregar->setObjectName(QStringLiteral("agregarCliente"));
        agregar->setIcon(iconoMaterial(QStringLiteral("person_add"), colores.onSecondaryContainer, 18));
        agregar->setStyleSheet(estilos_kit::botonTonal(AppTheme::actual(), 18, 12));
        connect(agregar, &QPushButton::clicked, this, [this] {
            lanzar(altaRapidaHoja(*this), kOrigenNuevaHoja);
        });
        fila->addWidget(agregar, 0, Qt::AlignVCenter);
        col->addLayout(fila);
    }
    lineaCliente_ = textoFormulario(QString(), "cuerpoMediano");
    lineaCliente_->setObjectName(QStringLiteral("lineaCliente"));
    col->addWidget(lineaCliente_);
    // These nested boxes stay empty here. redibujar_ empties and refills them, which avoids
    // rebuilding the rest of the column, along with the text and focus of its fields, at each
    // keystroke.
    coincidenciasCaja_ = new QVBoxLayout;
    coincidenciasCaja_->setSpacing(0);
    col->addLayout(coincidenciasCaja_);

    // La sucursal y las órdenes anteriores.
    bloqueSucursal_ = new QWidget;
    bloqueSucursal_->setObjectName(QStringLiteral("bloqueSucursal"));
    {
        auto* b = new QVBoxLayout(bloqueSucursal_);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(8);
        b->addWidget(textoFormulario(QStringLiteral("Sucursal / negocio"), "tituloPequeno"));
        b->addWidget(textoFormulario(
            QStringLiteral(u"Escribe el nombre del sitio. Si ya existe, se agrupa automáticamente "
                           u"con las órdenes anteriores."),
            "cuerpoPequeno"));
        AppTextfieldRedondeado::Opciones o;
        o.nombre = QStringLiteral("nombreSucursal");
        o.etiqueta = QStringLiteral("Nombre de sucursal");
        o.pista = QStringLiteral(u"Ej. Matriz, Sucursal Norte…");
        o.iconoInicio = QStringLiteral("store");
        o.alCambiar = [this](const QString& t) {
            if (!ajustando_) onBusquedaSucursal_(t);
        };
        auto* quitar = new QToolButton;
        quitar->setObjectName(QStringLiteral("quitarSucursal"));
        quitar->setToolTip(QStringLiteral("Quitar sucursal"));
        quitar->setIcon(iconoMaterial(QStringLiteral("close"), colores.onSurfaceVariant, 18));
        // Clearing the branch is not enough, because the history on screen may be filtered by it.
        // The reload runs with idSucursal_ already empty and so brings the earlier sheets of the
        // whole client.
        connect(quitar, &QToolButton::clicked, this, [this] {
            limpiarSucursal_(true);
            lanzar(cargarSucursalesYHistorial_(), kOrigenNuevaHoja);
        });
        o.controlFinal = quitar;
        nombreSucursalCampo_ = new AppTextfieldRedondeado(o);
        nombreSucursalCampo_->editor()->installEventFilter(this);
        b->addWidget(nombreSucursalCampo_);
        lineaSucursal_ = textoFormulario(QString(), "cuerpoMediano");
        lineaSucursal_->setObjectName(QStringLiteral("lineaSucursal"));
        lineaSucursal_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colores.primary.name()));
        b->addWidget(lineaSucursal_);
        sucursalesCaja_ = new QVBoxLayout;
        b->addLayout(sucursalesCaja_);
        mapaCaja_ = new QVBoxLayout;
        b->addLayout(mapaCaja_);
        tituloHistorial_ = textoFormulario(QString(), "tituloPequeno");
        tituloHistorial_->setObjectName(QStringLiteral("tituloHistorial"));
        b->addWidget(tituloHistorial_);
        historialCaja_ = new QVBoxLayout;
        historialCaja_->setSpacing(0);
        b->addLayout(historialCaja_);
    }
    col->addWidget(bloqueSucursal_);
    col->addStretch(1);

    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    raiz->addWidget(divisor);
    auto* pie = new QWidget;
    auto* fp = new FilaAjustable(pie, 8, Qt::AlignRight);
    fp->setContentsMargins(16, 8, 16, 8);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"));
    cancelar_->setObjectName(QStringLiteral("cancelar"));
    cancelar_->setProperty("tipo", QStringLiteral("texto"));
    crear_ = new QPushButton(QStringLiteral("Crear"));
    crear_->setObjectName(QStringLiteral("crear"));
    crear_->setProperty("tipo", QStringLiteral("lleno"));
    fp->addWidget(cancelar_);
    fp->addWidget(crear_);
    raiz->addWidget(pie);
    // Cancelling ends with an empty result and leaves the closing to whoever supplied the
    // callback.
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (alTerminar_) alTerminar_(std::nullopt);
    });
    connect(crear_, &QPushButton::clicked, this, [this] { lanzar(crear(), kOrigenNuevaHoja); });
}

// Reads the client catalogue once, when the form opens with no fixed client. The user can type
// meanwhile, so on arrival the matches are computed from the text the field holds at that moment.
// A failure only shows a notice: the form remains usable and can still create the sheet as general
// public.
QCoro::Task<> FormularioNuevaHojaTrabajo::cargarCatalogo_() {
    ++pendientes_;
    cargandoClientes_ = true;
    auto carga = SelectorCliente::cargarCatalogo();
    auto leida = co_await intentar(carga);
    const std::optional<QList<Cliente>> lista = std::move(leida).comoOpcional();
    --pendientes_;
    cargandoClientes_ = false;
    if (!lista) {
        AppSnackbar::desdeContexto(this, QStringLiteral("No se pudo cargar la lista de clientes"),
                                   QStringLiteral("Cliente"));
    } else {
        catalogo_ = *lista;
        coincidencias_ =
            SelectorCliente::filtrar(catalogo_, buscarCliente_ ? buscarCliente_->texto() : QString());
    }
    redibujar_();
}

// Settles who gets the sheet and, if the user may assign to others, loads the list to choose from.
// Everything before the first wait runs inside the constructor, so a default assignee is already
// in place when the form first appears.
QCoro::Task<> FormularioNuevaHojaTrabajo::inicializarAsignacion_() {
    // The capabilities service is optional: when it is not registered, the permissions of the
    // session are used instead.
    const AppCapacidades caps = buscarSiExiste<CapacidadesService>()
                                    ? buscar<CapacidadesService>().capacidades.value()
                                    : CapacidadesService::deSesion();
    puedeAsignar_ = caps.tiene(QStringLiteral("pag.crm.hojas.equipo"));
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (const auto d = sesion->datosUsuarioRecord()) idUsuarioPropio_ = d->idUsuario;
    }
    // The assignee requested by the caller has priority, provided its id is at least 1; then comes
    // the user of the session. If neither exists idAsignado_ stays empty, and the sheet is sent
    // without an assignee.
    if (opciones_.idUsuarioAsignadoInicial && *opciones_.idUsuarioAsignadoInicial >= 1) {
        idAsignado_ = *opciones_.idUsuarioAsignadoInicial;
    } else if (idUsuarioPropio_ >= 1) {
        idAsignado_ = idUsuarioPropio_;
    }
    if (!puedeAsignar_) {
        redibujar_();
        co_return;
    }
    ++pendientes_;
    cargandoUsuarios_ = true;
    redibujar_();
    // The list stays empty if the service is not registered or the read fails. redibujar_ then
    // hides the combo and shows the note in its place, so this error does not block the creation.
    QList<UsuarioAsignableHoja> lista;
    if (auto* usuarios = buscarSiExiste<ApiUsuariosService>()) {
        auto lectura = usuarios->listarUsuarios(std::nullopt, false);
        const auto leidos = co_await intentar(lectura);
        if (leidos) {
            for (const auto& u : *leidos) {
                const QString completo = u.nombreCompleto.value_or(QString()).trimmed();
                // A user with a blank full name is listed by the login name, so the combo has no
                // empty entries on that account.
                lista << UsuarioAsignableHoja{u.idUsuario, completo.isEmpty() ? u.usuario : completo};
            }
        }
    }
    --pendientes_;
    usuarios_ = lista;
    if (!idAsignado_ && idUsuarioPropio_ >= 1) idAsignado_ = idUsuarioPropio_;
    cargandoUsuarios_ = false;
    redibujar_();
}

namespace {

// Both lists travel together so that a single intentar in cargarSucursalesYHistorial_ covers the
// two reads. They run one after the other, and an error in either leaves without a result, so the
// form does not mix new branches with old history.
struct SucursalesEHistorialHoja {
    QList<ClienteSucursal> sucursales;
    QList<CrmServicio> hojas;
};

// Las sucursales del cliente y sus hojas anteriores: las dos o ninguna.
QCoro::Task<SucursalesEHistorialHoja> sucursalesEHistorialHoja(qint64 cliente, std::optional<qint64> sucursal) {
    SucursalesEHistorialHoja r;
    auto lectura = buscar<ApiClienteService>().listarSucursales(cliente);
    r.sucursales = co_await std::move(lectura);
    FiltrosServiciosCrm f;
    f.idCliente = cliente;
    // Without a chosen branch this filter stays empty and the history covers the whole client,
    // which matches the title redibujar_ gives it.
    f.idSucursal = sucursal;
    auto lista = buscar<ApiCrmService>().listarServicios(f);
    r.hojas = co_await std::move(lista);
    co_return r;
}

} // namespace

// Refreshes the branches and the earlier sheets for the current client and branch. It has to be
// launched after idCliente_ and idSucursal_ change, since it reads them on entry. With no client,
// or with general public (id 0), there is nothing to ask for and the lists are emptied.
QCoro::Task<> FormularioNuevaHojaTrabajo::cargarSucursalesYHistorial_() {
    if (!idCliente_ || *idCliente_ < 1) {
        sucursales_.clear();
        historial_.clear();
        redibujar_();
        co_return;
    }
    // Each read takes the next number and compares it on return. If the user picks client A and
    // then B, A's read holds 1 and B's holds 2; when A's answer arrives the counter is already 2
    // and it is dropped, whatever order the two answers come in. The loading flags are left alone
    // in that case, because they belong to the newer read.
    const quint64 numero = ++cargaSucursales_;
    const qint64 cliente = *idCliente_;
    const std::optional<qint64> sucursal = idSucursal_;
    cargandoSucursales_ = true;
    cargandoHistorial_ = true;
    ++pendientes_;
    redibujar_();
    auto lectura = sucursalesEHistorialHoja(cliente, sucursal);
    const auto leidos = co_await intentar(lectura);
    --pendientes_;
    // Una respuesta de una elección anterior ya no vale.
    if (numero != cargaSucursales_) co_return;
    if (leidos) {
        sucursales_ = leidos->sucursales;
        historial_ = leidos->hojas;
        // The branch text may have changed during the wait, so the matches are recomputed against
        // the new list before redrawing.
        filtrarSucursales_();
    }
    // Lowered on success and on failure alike; otherwise the progress bar of the history would
    // stay after an error.
    cargandoSucursales_ = false;
    cargandoHistorial_ = false;
    redibujar_();
}

// Runs on each change typed in the client field. A chosen client survives while the text is still
// its name, or the name with its id: for client 42 called "Taller Sol", both "Taller Sol" and
// "Taller Sol (#42)" keep it. With any other text the choice is undone, so the visible text and
// the client that is sent do not drift apart.
void FormularioNuevaHojaTrabajo::onBusquedaCliente_(const QString& texto) {
    if (idCliente_) {
        const QString t = texto.trimmed();
        const QString conId = nombreCliente_ + QStringLiteral(" (#%1)").arg(*idCliente_);
        if (t != nombreCliente_ && t != conId) {
            idCliente_.reset();
            nombreCliente_.clear();
            // Branches belong to a client, so the branch, its pin and the loaded lists leave with
            // it.
            limpiarSucursal_(true);
            sucursales_.clear();
            historial_.clear();
        }
    }
    coincidencias_ = SelectorCliente::filtrar(catalogo_, texto);
    // The scroll is deferred with a timer, so it measures after the redraw below has changed the
    // layout.
    if (!texto.isEmpty()) subirCampoALaVista_(buscarCliente_);
    redibujar_();
}

// Makes a client the current one, whether it was touched in the matches or has just been
// registered. The order counts: the old branch is cleared before the reload, which would otherwise
// use its id as a filter for the new client.
void FormularioNuevaHojaTrabajo::seleccionarCliente(const Cliente& c) {
    // An empty optional compares as less than any value, so this also rejects a client that has no
    // id.
    if (c.idCliente < 1) return;
    idCliente_ = c.idCliente;
    nombreCliente_ = nombreDeCliente(c);
    ajustando_ = true;
    if (buscarCliente_) buscarCliente_->setTexto(nombreCliente_);
    ajustando_ = false;
    coincidencias_.clear();
    limpiarSucursal_(true);
    if (auto* f = focusWidget()) f->clearFocus();
    lanzar(cargarSucursalesYHistorial_(), kOrigenNuevaHoja);
    redibujar_();
}

// Switches the general public choice. idCliente_ has three states: empty means nobody was chosen,
// 0 is the explicit general public and 1 or more is a real client. The first two both send 0 when
// creating, but here they differ in the chip, the text of the field and the line below it.
void FormularioNuevaHojaTrabajo::marcarPublicoGeneral(bool si) {
    ajustando_ = true;
    if (si) {
        idCliente_ = 0;
        nombreCliente_ = QStringLiteral("PUBLICO GENERAL");
        // This must come before limpiarSucursal_, which lowers ajustando_ when it finishes;
        // written after it, the text would trigger a search.
        if (buscarCliente_) buscarCliente_->setTexto(nombreCliente_);
        coincidencias_.clear();
        limpiarSucursal_(true);
        sucursales_.clear();
        historial_.clear();
        if (auto* f = focusWidget()) f->clearFocus();
    } else {
        idCliente_.reset();
        nombreCliente_.clear();
        if (buscarCliente_) buscarCliente_->setTexto(QString());
        limpiarSucursal_(true);
        historial_.clear();
    }
    ajustando_ = false;
    redibujar_();
}

void FormularioNuevaHojaTrabajo::quitarCliente_() {
    idCliente_.reset();
    nombreCliente_.clear();
    ajustando_ = true;
    if (buscarCliente_) buscarCliente_->setTexto(QString());
    ajustando_ = false;
    // An empty search matches the whole catalogue, so it is restored directly. redibujar_ does not
    // list it until something is typed.
    coincidencias_ = catalogo_;
    limpiarSucursal_(true);
    sucursales_.clear();
    historial_.clear();
    redibujar_();
}

// Forgets the chosen branch together with its address, pin and matches. It neither redraws nor
// reloads; the callers do that afterwards. It also leaves ajustando_ lowered when it clears the
// text, so a caller that raised the flag cannot count on it after this call.
void FormularioNuevaHojaTrabajo::limpiarSucursal_(bool limpiarTexto) {
    idSucursal_.reset();
    nombreSucursal_.clear();
    direccionSucursal_.clear();
    posicion_.reset();
    coincidenciasSucursal_.clear();
    if (limpiarTexto && nombreSucursalCampo_) {
        ajustando_ = true;
        nombreSucursalCampo_->setTexto(QString());
        ajustando_ = false;
    }
    // The map takes its position and text only when it is created. Deleting it makes the next
    // redibujar_ build one from the state just cleared, and the QPointer becomes null by itself,
    // which is the signal to build it.
    if (mapa_) {
        delete mapa_.data();
    }
}

// Keeps the branches whose name or address contains the typed text, ignoring case and outer
// blanks; "norte" finds a "Sucursal Norte" as well as a branch on an avenue with that word. An
// empty text keeps them all.
void FormularioNuevaHojaTrabajo::filtrarSucursales_() {
    const QString t = nombreSucursalCampo_ ? nombreSucursalCampo_->texto().trimmed().toLower() : QString();
    coincidenciasSucursal_.clear();
    for (const auto& s : sucursales_) {
        if (t.isEmpty() || s.nombreSucursal.toLower().contains(t) || s.direccionTexto.toLower().contains(t))
            coincidenciasSucursal_ << s;
    }
}

// Editing the name undoes the choice unless the text still equals the name, or the name with its
// id. Only the id is dropped: the address and the pin stay, and resolverIdSucursal_ sends them
// along with the typed name.
void FormularioNuevaHojaTrabajo::onBusquedaSucursal_(const QString& texto) {
    if (idSucursal_) {
        const QString t = texto.trimmed();
        if (t != nombreSucursal_ && t != nombreSucursal_ + QStringLiteral(" (#%1)").arg(*idSucursal_))
            idSucursal_.reset();
    }
    filtrarSucursales_();
    if (!texto.isEmpty()) subirCampoALaVista_(nombreSucursalCampo_);
    redibujar_();
}

// Adopts an existing branch with its address and pin. The reload that follows narrows the history
// to it, so the id has to be set before launching it.
void FormularioNuevaHojaTrabajo::seleccionarSucursal(const ClienteSucursal& s) {
    if (!s.idSucursal || *s.idSucursal < 1) return;
    idSucursal_ = s.idSucursal;
    nombreSucursal_ = s.nombreSucursal;
    ajustando_ = true;
    nombreSucursalCampo_->setTexto(s.nombreSucursal);
    ajustando_ = false;
    direccionSucursal_ = s.direccionTexto;
    // Both coordinates are required; with only one of them the branch is treated as having no pin.
    posicion_ = s.latitud && s.longitud ? std::optional<PosicionMapa>(PosicionMapa{*s.latitud, *s.longitud})
                                        : std::nullopt;
    coincidenciasSucursal_.clear();
    if (mapa_) delete mapa_.data();
    if (auto* f = focusWidget()) f->clearFocus();
    lanzar(cargarSucursalesYHistorial_(), kOrigenNuevaHoja);
    redibujar_();
}

// Receives the changes made on the map. The address is discarded along with the pin, so text from
// a removed place is not sent. It does not touch mapa_, since the map itself is the caller and
// already shows the change.
void FormularioNuevaHojaTrabajo::ponerPosicion(std::optional<PosicionMapa> posicion,
                                               const QString& direccion) {
    posicion_ = posicion;
    direccionSucursal_ = posicion ? direccion : QString();
}

// Scrolls until the field sits near the top, with a margin of 2% of the visible height: 12 pixels
// in a view 600 high. The field must be inside the scrolled page, because its position is computed
// relative to it.
void FormularioNuevaHojaTrabajo::subirCampoALaVista_(QWidget* campo) {
    QPointer<QWidget> c(campo);
    QPointer<QScrollArea> s(scroll_);
    // The pointers are checked at run time because both calls are deferred and the widgets could
    // have gone by then.
    const auto subir = [c, s] {
        if (!c || !s || !s->widget()) return;
        const int y = c->mapTo(s->widget(), QPoint(0, 0)).y() - int(0.02 * s->viewport()->height());
        auto* anim = new QPropertyAnimation(s->verticalScrollBar(), "value", s);
        anim->setDuration(280);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        // The target is limited to the range of the bar, so a field near the end of a short page
        // goes only as far as the page allows. With no start value set, the movement departs from
        // the current position.
        anim->setEndValue(qBound(0, y, s->verticalScrollBar()->maximum()));
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    };
    // The first pass waits for the current event to finish. The second starts at 320 ms, when the
    // 280 ms of the first animation have passed, and corrects the position if the layout changed
    // meanwhile. With the form as context, neither runs once it is destroyed.
    QTimer::singleShot(0, this, subir);
    QTimer::singleShot(320, this, subir);
}

// Brings the widgets in line with the state, and can be called as often as needed. Rows are thrown
// away and rebuilt, while the fields and the map persist so they do not lose what the user is
// doing in them.
void FormularioNuevaHojaTrabajo::redibujar_() {
    const auto& colores = AppTheme::actual().colores;
    // Asignación.
    bloqueAsignar_->setVisible(puedeAsignar_);
    barraUsuarios_->setVisible(cargandoUsuarios_);
    const bool conUsuarios = !usuarios_.isEmpty();
    asignarCombo_->setVisible(conUsuarios);
    // These labels are found by the object name given in construir_ and used without a null check,
    // so the names must match in both places.
    findChild<QLabel*>(QStringLiteral("etiquetaAsignar"))->setVisible(conUsuarios);
    findChild<QLabel*>(QStringLiteral("apoyoAsignar"))->setVisible(conUsuarios);
    asignarNota_->setVisible(!conUsuarios && !cargandoUsuarios_);
    // The users are loaded once, so a different count means that the combo has not been filled
    // yet. Skipping the refill afterwards avoids rebuilding it at each keystroke.
    if (conUsuarios && asignarCombo_->count() != usuarios_.size()) {
        asignarCombo_->clear();
        for (const auto& u : usuarios_)
            asignarCombo_->addItem(
                u.idUsuario == idUsuarioPropio_ ? u.nombre + QStringLiteral(" (yo)") : u.nombre, u.idUsuario);
    }
    // An assignee missing from the list gives -1 and leaves the combo with nothing selected, but
    // idAsignado_ does not change.
    if (conUsuarios) asignarCombo_->setCurrentIndex(idAsignado_ ? asignarCombo_->findData(*idAsignado_) : -1);

    // Cliente.
    const bool publico = idCliente_ && *idCliente_ == 0 && nombreCliente_ == u"PUBLICO GENERAL";
    if (publico_) publico_->ponerSeleccionado(publico);
    if (clienteFijo_) {
        lineaCliente_->setText(QStringLiteral("Cliente: ") + nombreCliente_ +
                               QStringLiteral(" (#%1)").arg(*idCliente_));
        lineaCliente_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colores.primary.name()));
    } else if (idCliente_ && *idCliente_ >= 1) {
        lineaCliente_->setText(QStringLiteral("Cliente: ") + nombreCliente_ +
                               QStringLiteral(" (#%1)").arg(*idCliente_));
    } else if (publico) {
        lineaCliente_->setText(QStringLiteral(u"Cliente: PUBLICO GENERAL (se puede cambiar después)"));
    } else {
        lineaCliente_->setText(QStringLiteral(u"Sin cliente: se guardará como Público general"));
    }
    if (auto* quitar = findChild<QToolButton*>(QStringLiteral("quitarCliente")))
        quitar->setVisible(idCliente_.has_value());
    vaciarCaja(coincidenciasCaja_);
    // Matches appear only while no client is chosen and something is typed. Waiting for the
    // catalogue keeps "No hay coincidencias" from showing when there was nothing to search in yet.
    if (!clienteFijo_ && !idCliente_ && !cargandoClientes_ && buscarCliente_ &&
        !buscarCliente_->texto().trimmed().isEmpty()) {
        if (coincidencias_.isEmpty()) {
            auto* l = textoFormulario(QStringLiteral("No hay coincidencias"), "cuerpoPequeno");
            l->setObjectName(QStringLiteral("sinCoincidencias"));
            coincidenciasCaja_->addWidget(l);
        }
        for (int i = 0; i < coincidencias_.size() && i < kMaxCoincidencias; ++i) {
            // Copied and captured by value because touching the row clears coincidencias_; a
            // reference to the element would be left dangling in the middle of seleccionarCliente.
            const Cliente c = coincidencias_.at(i);
            const auto fiscal = c.nombreFiscalSiDifiere();
            const QString sub = fiscal ? QStringLiteral("Factura: ") + *fiscal +
                                             QStringLiteral(u" · ID: %1").arg(c.idCliente.value_or(0))
                                       : QStringLiteral("ID: %1").arg(c.idCliente.value_or(0));
            auto* b = renglonTocable(QStringLiteral("person"), colores.onSurfaceVariant, nombreDeCliente(c),
                                     sub, QStringLiteral("coincidenciaCliente%1").arg(i));
            connect(b, &QPushButton::clicked, this, [this, c] { seleccionarCliente(c); });
            coincidenciasCaja_->addWidget(b);
        }
    }

    // Sucursal.
    const bool conCliente = idCliente_ && *idCliente_ >= 1;
    bloqueSucursal_->setVisible(conCliente);
    // Without a real client the block is hidden, so its rows, history and map are not updated
    // until there is one.
    if (!conCliente) return;
    if (auto* quitar = findChild<QToolButton*>(QStringLiteral("quitarSucursal")))
        quitar->setVisible(idSucursal_.has_value() || !nombreSucursalCampo_->texto().isEmpty());
    lineaSucursal_->setVisible(idSucursal_.has_value());
    if (idSucursal_)
        lineaSucursal_->setText(QStringLiteral("Sucursal: ") + nombreSucursal_ +
                                QStringLiteral(" (#%1)").arg(*idSucursal_));
    vaciarCaja(sucursalesCaja_);
    const bool campoVacio = nombreSucursalCampo_->texto().trimmed().isEmpty();
    // While no branch is chosen, typed text lists the matches as rows with their address, and an
    // empty field offers the loaded branches as chips. Once one is chosen neither appears, as the
    // box has just been emptied.
    if (!idSucursal_ && !campoVacio) {
        for (int i = 0; i < coincidenciasSucursal_.size() && i < kMaxSucursales; ++i) {
            const ClienteSucursal s = coincidenciasSucursal_.at(i);
            const bool pin = s.latitud && s.longitud;
            auto* b = renglonTocable(pin ? QStringLiteral("place") : QStringLiteral("store"),
                                     colores.onSurfaceVariant, s.nombreSucursal,
                                     s.direccionTexto.trimmed().isEmpty() ? QStringLiteral(u"Sin dirección")
                                                                          : s.direccionTexto,
                                     QStringLiteral("coincidenciaSucursal%1").arg(i));
            connect(b, &QPushButton::clicked, this, [this, s] { seleccionarSucursal(s); });
            sucursalesCaja_->addWidget(b);
        }
    } else if (!idSucursal_ && campoVacio && !cargandoSucursales_ && !sucursales_.isEmpty()) {
        auto* caja = new QWidget;
        auto* fila = new FilaAjustable(caja, 8, Qt::AlignLeft);
        fila->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < sucursales_.size() && i < kMaxSucursales; ++i) {
            const ClienteSucursal s = sucursales_.at(i);
            auto* chip = new QPushButton(s.nombreSucursal);
            chip->setObjectName(QStringLiteral("chipSucursal%1").arg(i));
            chip->setProperty("tipo", QStringLiteral("chip"));
            chip->setIcon(
                iconoMaterial(s.latitud && s.longitud ? QStringLiteral("place") : QStringLiteral("store"),
                              colores.onSurfaceVariant, 16));
            connect(chip, &QPushButton::clicked, this, [this, s] { seleccionarSucursal(s); });
            fila->addWidget(chip);
        }
        sucursalesCaja_->addWidget(caja);
    }
    // The map is kept between redraws and built again only after limpiarSucursal_ or
    // seleccionarSucursal has deleted it. That is when it reads posicion_ and direccionSucursal_;
    // afterwards changes flow the other way, from the map to ponerPosicion.
    if (!mapa_) {
        MapaPinUbicacionCampo::Opciones op;
        op.posicion = posicion_;
        op.texto = direccionSucursal_;
        op.altoMapa = 220;
        op.tituloMapa = QStringLiteral(u"Ubicación de la sucursal");
        op.nota = QStringLiteral("Opcional. Marca el sitio para identificarlo después.");
        op.alCambiar = [this](PosicionMapa p, QString texto) { ponerPosicion(p, texto); };
        op.alQuitar = [this] { ponerPosicion(std::nullopt, QString()); };
        mapa_ = new MapaPinUbicacionCampo(op);
        mapa_->setObjectName(QStringLiteral("mapaSucursal"));
        mapaCaja_->addWidget(mapa_);
    }
    tituloHistorial_->setText(idSucursal_ ? QStringLiteral("Órdenes anteriores de esta sucursal")
                                          : QStringLiteral("Órdenes anteriores del cliente"));
    vaciarCaja(historialCaja_);
    if (cargandoHistorial_) {
        auto* barra = new QProgressBar;
        barra->setRange(0, 0);
        barra->setFixedHeight(4);
        barra->setTextVisible(false);
        historialCaja_->addWidget(barra);
    } else if (historial_.isEmpty()) {
        auto* l = textoFormulario(QStringLiteral("Sin órdenes previas"), "cuerpoPequeno");
        l->setObjectName(QStringLiteral("sinHistorial"));
        historialCaja_->addWidget(l);
    } else {
        // The list is cut at kMaxHistorial, in the order in which the service returned the sheets.
        for (int i = 0; i < historial_.size() && i < kMaxHistorial; ++i) {
            const CrmServicio h = historial_.at(i);
            const auto estilo = estiloBadgeTipoHojaTrabajo(h.tipo);
            QString sub = etiquetaTipoHojaTrabajo(h.tipo) + QStringLiteral(u" · ");
            if (const QString suc = h.nombreSucursal.trimmed(); !suc.isEmpty())
                sub += suc + QStringLiteral(u" · ");
            // The scheduled date is preferred and the closing date is the substitute. The subtitle
            // joins type, branch, date and state with dots, and a missing branch or date
            // disappears together with its separator.
            const auto fecha = h.fechaProgramada ? h.fechaProgramada : h.fechaCierre;
            sub += fecha ? fechaCortaHoja(*fecha) + QStringLiteral(u" · ") + h.estado : h.estado;
            auto* b = renglonTocable(estilo.icono, estilo.color, h.titulo, sub,
                                     QStringLiteral("ordenAnterior%1").arg(i));
            connect(b, &QPushButton::clicked, this, [this, id = h.idServicio.value_or(0)] {
                // A sheet without an id arrives here as 0 and the touch does nothing.
                if (id >= 1 && abrirHistorial) abrirHistorial(id);
            });
            historialCaja_->addWidget(b);
        }
    }
}

// Turns what the branch block holds into the id the sheet needs, or into nothing if it was left
// blank. A chosen branch whose name was not edited is updated with its address and pin; any other
// name is sent to be created or reused. It may write to the server, so it is called only while
// creating a sheet.
QCoro::Task<std::optional<qint64>> FormularioNuevaHojaTrabajo::resolverIdSucursal_(qint64 idCliente) {
    QString texto = nombreSucursalCampo_->texto().trimmed();
    if (texto.isEmpty() && !idSucursal_ && !posicion_) co_return std::nullopt;
    if (texto.isEmpty() && !idSucursal_ && posicion_) {
        // El sitio sin nombre toma el de su dirección (a lo más 60 letras) o "Sitio".
        QString nombre = direccionSucursal_.trimmed();
        if (nombre.isEmpty()) {
            // The limit is checked on the whole address: one of 60 characters stays intact, while
            // one of 75 is cut to 57 plus the ellipsis, 58 in all.
            nombre = QStringLiteral("Sitio");
        } else if (nombre.size() > 60) {
            nombre = nombre.left(57) + u'…';
        }
        // The generated name is treated as if it had been typed, so it follows the create or reuse
        // path below and is also left visible in the field.
        texto = nombre;
        ajustando_ = true;
        nombreSucursalCampo_->setTexto(nombre);
        ajustando_ = false;
        nombreSucursal_ = nombre;
    }
    auto& clientes = buscar<ApiClienteService>();
    if (idSucursal_ && *idSucursal_ >= 1 && texto == nombreSucursal_) {
        // With neither pin nor address there is nothing to update, so the request is saved.
        if (!posicion_ && direccionSucursal_.trimmed().isEmpty()) co_return idSucursal_;
        ClienteSucursal s;
        s.idCliente = idCliente;
        s.nombreSucursal = nombreSucursal_;
        s.direccionTexto = direccionSucursal_.trimmed();
        if (posicion_) {
            s.latitud = posicion_->latitud;
            s.longitud = posicion_->longitud;
        }
        // Kept aside because the wait gives way to the event loop, and idSucursal_ could change
        // during it.
        const qint64 elegida = *idSucursal_;
        auto envio = clientes.actualizarSucursal(elegida, s);
        const auto r = co_await intentar(envio);
        // A failed update does not stop the sheet: the branch already exists, so its id is still
        // valid for linking.
        co_return r && r->idSucursal ? r->idSucursal : std::optional<qint64>(elegida);
    }
    const QString nombre = texto.isEmpty() ? nombreSucursal_ : texto;
    if (nombre.trimmed().isEmpty()) co_return std::nullopt;
    NuevaSucursalCliente n;
    n.idCliente = idCliente;
    n.nombreSucursal = nombre.trimmed();
    n.direccionTexto = direccionSucursal_.trimmed();
    if (posicion_) {
        n.latitud = posicion_->latitud;
        n.longitud = posicion_->longitud;
    }
    auto envio = clientes.crearOReutilizarSucursal(n);
    // Here the error is not caught, unlike in the update: without an id there is no branch to
    // link. It goes up through crearHoja_ to the intentar in crear, and the sheet is not sent.
    const ClienteSucursal r = co_await std::move(envio);
    co_return r.idSucursal;
}

// Validates, locks the form and handles the three possible outcomes: created, stored for later or
// failed. In the first two guardando_ stays raised, so another press cannot start a second
// creation while the form is closing.
QCoro::Task<> FormularioNuevaHojaTrabajo::crear() {
    if (guardando_) co_return;
    const QString titulo = titulo_->texto().trimmed();
    if (titulo.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    // No choice and general public both become 0, and crearHoja_ then skips the branch.
    const qint64 idCliente = idCliente_ && *idCliente_ >= 1 ? *idCliente_ : 0;
    guardando_ = true;
    crear_->setEnabled(false);
    cancelar_->setEnabled(false);
    crear_->setText(QStringLiteral(u"…"));
    auto tarea = crearHoja_(idCliente, titulo);
    const auto creada = co_await intentar(tarea);
    if (creada) {
        // Returns right after the callback without touching any member, since it may close the
        // page that holds this form.
        if (alTerminar_) alTerminar_(*creada);
        co_return;
    }
    if (const auto* g = creada.guardado()) {
        // Guardada para después: el formulario se cierra como hecho, sin hoja que abrir, y un
        // segundo "Crear" ya no guarda otra.
        AppSnackbar::banner(QStringLiteral("Hoja"), g->mensaje());
        if (alTerminar_) alTerminar_(std::nullopt);
        co_return;
    }
    // Only a failure unlocks the form, with the fields as they were, so the user can correct
    // something and try again.
    guardando_ = false;
    crear_->setEnabled(true);
    cancelar_->setEnabled(true);
    crear_->setText(QStringLiteral("Crear"));
    avisarFallo(creada, {.titulo = QStringLiteral("Hoja"),
                         .siNo = QStringLiteral("No se pudo crear la hoja"),
                         .texto = TextoDeFallo::tecnico});
}

// Resolves the branch first and then sends the sheet with its id. It lives apart from crear so
// that one intentar covers both steps. The title arrives by value because the coroutine still
// needs it after waiting for the branch.
QCoro::Task<CrmServicio> FormularioNuevaHojaTrabajo::crearHoja_(qint64 idCliente, QString titulo) {
    std::optional<qint64> idSucursal;
    if (idCliente >= 1) {
        auto resolver = resolverIdSucursal_(idCliente);
        idSucursal = co_await std::move(resolver);
    }
    CrmServicio h;
    h.idCliente = idCliente;
    h.idSucursal = idSucursal;
    h.idUsuarioAsignado = idAsignado_;
    h.tipo = tipo_;
    h.titulo = titulo;
    h.descripcion = descripcion_->texto().trimmed();
    h.estado = QStringLiteral("ABIERTA");
    h.informe = QString();
    h.observacionesTrabajo = QString();
    // La cola conserva la clave para el reenvío; tras un "Crear" sin respuesta el siguiente
    // lleva la misma, aunque se haya corregido un dato, porque la hoja pudo quedar creada.
    const QString clave =
        clavesAlta_.clave(QStringLiteral("crm-servicio-crear"), {}, QStringLiteral("alta"));
    auto envio = clavesAlta_.esperar(clave, buscar<ApiCrmService>().crearServicio(h, clave));
    co_return co_await envio;
}

// Ligada al formulario (su primer parámetro): si se cierra durante el alta, no elige nada.
QCoro::Task<> altaRapidaHoja(FormularioNuevaHojaTrabajo& f) {
    if (!f.altaCliente) co_return;
    auto alta = f.altaCliente(&f, f.buscarCliente_ ? f.buscarCliente_->texto().trimmed() : QString());
    // Closing the dialog without registering anyone gives an empty result, and the client chosen
    // before remains.
    const auto cliente = co_await std::move(alta);
    if (!cliente) co_return;
    // Added to the local catalogue so that later searches find the new client without reading the
    // list again.
    f.catalogo_ << *cliente;
    f.seleccionarCliente(*cliente);
}

QCoro::Task<std::optional<CrmServicio>>
mostrarFormularioNuevaHojaTrabajoModal(QWidget* contexto, OpcionesNuevaHojaTrabajo opciones) {
    // Shows the form in a modal and waits for its result. The options are captured by copy because
    // the function that builds the page keeps them for itself.
    auto modal = AppModalPantallaCompleta::mostrar<CrmServicio>(
        [opciones](PaginaModal& pagina) -> QWidget* {
            // The callback can arrive after a long wait for the server, so it holds a weak pointer
            // and does nothing if the page no longer exists.
            QPointer<PaginaModal> p(&pagina);
            return new FormularioNuevaHojaTrabajo(opciones, [p](std::optional<CrmServicio> hoja) {
                if (!p) return;
                // An empty std::any closes the page without a sheet, which covers both cancelling
                // and a sheet stored for later; the two look the same to the caller.
                p->cerrarCon(hoja ? std::any(*hoja) : std::any());
            });
        },
        QStringLiteral("Nueva hoja de trabajo"),
        AppModalPantallaCompleta::Opciones<CrmServicio>{
            .accionesBarra = {}, .alCerrar = {}, .context = contexto});
    co_return co_await std::move(modal);
}

} // namespace nuvra
