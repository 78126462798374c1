/*
 * Builds the monitoring screen, which shows a notice to users without permission and the
 * administrator's column to the rest. The column is created the first time the permission is seen
 * and kept afterwards. MonitoreoController holds all team state: buttons and cards call it, and
 * reactive parts read it back to refresh the selector, the buttons, the map area and the cards.
 * Card taps travel through an actions object, which must exist before the list is built. Each
 * employee's JSON is turned into a plain card value, so the list never reads the JSON itself.
 */
#include "geovia/src/ui/monitoreo_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/origen_cliente.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "geovia/src/ui/monitoreo_controller.h"
#include "geovia/src/ui/monitoreo_mapas.h"
#include "geovia/src/ui/monitoreo_tarjeta_equipo.h"
#include "routes/app_pages.h"

#include <QBitmap>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantalla = QStringLiteral("MonitoreoPantalla");
constexpr int kAltoMapa = 320;
// Widest the central column gets, in pixels; beyond it, the space goes to the sides.
constexpr int kAnchoMaximo = 920;

// The look comes from the dynamic property estiloTexto, not from a font set here, and the object
// name lets the label be found later.
QLabel* nota(const QString& texto, const QString& nombre, const char* estilo = "cuerpoPequeno") {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    return l;
}

// Las esquinas redondeadas del mapa incrustado: el mapa pinta tiles hasta la orilla, así que
// se recorta con una máscara de su tamaño.
class EsquinasRedondas : public QObject {
public:
    // The watched widget becomes the parent and so owns the filter; callers create it with new and
    // need not keep the pointer.
    EsquinasRedondas(QWidget* w, int radio)
        : QObject(w)
        , radio_(radio) {
        w->installEventFilter(this);
    }
    // A mask does not follow its widget's size, so it is computed again on each resize. The event
    // is then passed on, not consumed, and the widget still handles its own resize.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            // The cast holds because the constructor installs the filter on a QWidget and on
            // nothing else.
            auto* w = static_cast<QWidget*>(o);
            QPainterPath camino;
            camino.addRoundedRect(QRectF(w->rect()), radio_, radio_);
            w->setMask(QRegion(camino.toFillPolygon().toPolygon()));
        }
        return QObject::eventFilter(o, e);
    }

private:
    int radio_;
};

// A missing field counts as false. The field's text is trimmed and compared without regard to
// case, so " True " is true while "1" or "yes" is not.
bool textoEsVerdadero(const Json& m, std::string_view clave) {
    using namespace json;
    const Json* v = campo(m, clave);
    return v && textoDe(*v).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Los toques de las tarjetas, hacia el controlador.
class AccionesDeControlador : public monitoreo::AccionesTarjetaEquipo {
public:
    // Both pointers are guarded, so an action that arrives after the controller is gone does
    // nothing.
    AccionesDeControlador(MonitoreoController& c, QWidget* pantalla)
        : c_(&c)
        , pantalla_(pantalla) {}

    void tocar(std::optional<qint64> id) override {
        if (c_) c_->seleccionarEmpleado(id);
    }
    void intervalo(qint64 id, int minutos) override {
        if (c_) lanzar(c_->setIntervaloUsuario(id, minutos), kOrigenPantalla);
    }
    void elegirFecha() override {
        // No camera is passed from here, whereas the fullscreen page hands over its own in the
        // same call.
        if (c_) lanzar(c_->elegirFechaBitacora(pantalla_, nullptr), kOrigenPantalla);
    }
    void verRuta(qint64 id) override {
        // The card's id goes in explicitly, so the request names its employee instead of depending
        // on the current focus. It asks for a view fit and is not silent.
        if (c_) lanzar(c_->cargarRecorridoDia(monitoreo::opcionesRuta(nullptr, id, true, false)), kOrigenPantalla);
    }
    void generarBitacora(qint64 id) override {
        // The permission is checked again at the tap, because the card may have been built before
        // it changed.
        if (c_ && c_->puedeGenerarBitacora()) lanzar(c_->generarBitacoraDia(id, nullptr), kOrigenPantalla);
    }
    void quitarRuta() override {
        if (c_) c_->limpiarRecorrido();
    }
    void avisoEnLinea(qint64 id, bool activo) override {
        if (c_) c_->setAvisarEnLinea(id, activo);
    }

private:
    QPointer<MonitoreoController> c_;
    QPointer<QWidget> pantalla_;
};

} // namespace

namespace monitoreo {

// Turns one member's JSON into the values its card shows, filling gaps from the controller. Route
// state belongs to one employee at a time, so those fields are filled only for the focused card.
// When called inside a reactive part, the controller values read here are part of what triggers
// the next rebuild.
EquipoEmpleadoCard tarjetaEquipoDe(const MonitoreoController& c, const Json& m) {
    using namespace json;
    EquipoEmpleadoCard t;
    t.id = MonitoreoController::idDe_(m);
    t.nombre = MonitoreoController::nombreDe(m);
    t.estado = MonitoreoController::estadoDe(m);
    const std::optional<qint64> unidad = leerEnteroOpcional(m, "idUnidad");
    const QString origen = leerTexto(m, "origenCliente");
    // Only an id of 1 or more counts as an assigned unit. With a missing idUnidad or a 0, the
    // label and icon come from the client origin instead.
    if (unidad && *unidad >= 1) {
        // A blank unit name still needs a label, hence the generic "Unidad".
        const QString nombreUnidad = leerTexto(m, "nombreUnidad").trimmed();
        t.etiqueta = nombreUnidad.isEmpty() ? QStringLiteral("Unidad") : nombreUnidad;
        t.icono = QStringLiteral("directions_car");
    } else {
        t.etiqueta = OrigenCliente::etiquetaUi(origen);
        t.icono = OrigenCliente::iconoUi(origen);
    }
    t.senalFresca = MonitoreoController::senalFresca(m);
    const std::optional<qint64> foco = c.seleccionado.value();
    // The check on t.id matters: two empty optionals compare equal, so without it a member with no
    // id would look focused whenever nobody is selected.
    t.enFoco = t.id && t.id == foco;
    t.intervaloPersonal = textoEsVerdadero(m, "intervaloPersonalizado");
    // A member without an interval of its own takes the global one; the card then works in
    // minutes.
    const qint64 seg = leerEntero(m, "intervaloSeg", c.intervaloSegGlobal.value());
    t.intervaloMinutos = MonitoreoController::minutosDeSeg(int(seg));
    // Same guard as for the focus: without it, a member with no id would show as saving whenever
    // no save is under way.
    t.guardandoIntervalo = t.id && t.id == c.guardandoIntervaloDe.value();
    t.fechaBitacora = c.fecha.value();
    t.cargandoRecorrido = t.enFoco && c.cargandoRecorrido.value();
    if (t.id) t.colorRastro = MonitoreoController::colorRastroDe(*t.id);
    // Speed is read only when the signal is fresh and the interval comes out as 0 minutes;
    // otherwise the field keeps its default.
    if (t.senalFresca && t.intervaloMinutos == 0) t.velocidad = leerDobleOpcional(m, "velocidadKmh");
    t.puntos = leerEntero(m, "puntosGpsHoy", 0);
    t.km = leerDoble(m, "kmHoy", 0);
    t.litros = leerDoble(m, "litrosHoy", 0);
    // The controller keeps one set of figures, for the loaded route, so only the focused card may
    // use them. The larger value wins field by field: 12 points in the list and 30 in the
    // controller show 30, while 4.2 km against 3.9 shows 4.2.
    if (t.enFoco) {
        t.puntos = std::max<qint64>(t.puntos, c.puntosGps.value());
        t.km = std::max(t.km, c.km.value());
        t.litros = std::max(t.litros, c.litros.value());
    }
    // The member's own consumption comes first; the controller's value is the fallback.
    t.consumo = leerDoble(m, "consumoLPor100", c.consumoLPor100.value());
    t.bitacoraGuardada = t.enFoco && c.bitacoraGuardada.value();
    t.tieneRuta = t.enFoco && !c.recorrido.value().isEmpty();
    t.avisoEnLinea = c.quiereAvisoEnLinea(t.id);
    // Without an id there is nobody to act on, so a member lacking one gets a card with no
    // interval, route, log or alert controls. The log also needs the permission.
    t.conIntervalo = t.id.has_value();
    t.conRuta = t.id.has_value();
    t.conBitacora = t.id.has_value() && c.puedeGenerarBitacora();
    t.conAviso = t.id.has_value();
    return t;
}

} // namespace monitoreo

MonitoreoPantalla::MonitoreoPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<MonitoreoController>()) {
    setObjectName(QStringLiteral("monitoreoPantalla"));
    // Has to come before the reactive part below, which may build the column at once and hand this
    // object to the list as a raw pointer.
    acciones_ = std::make_unique<AccionesDeControlador>(*c_, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Monitoreo"), this));

    cuerpo_ = new QStackedWidget;
    cuerpo_->setObjectName(QStringLiteral("cuerpoMonitoreo"));
    auto* soloAdmin = nota(QStringLiteral("El mapa del equipo es solo para administradores (o quien tenga el permiso "
                                          "Monitoreo).\n\nCada empleado comparte su GPS automáticamente al iniciar "
                                          "sesión; no necesita esta pantalla."),
                           QStringLiteral("soloAdministradores"), "cuerpoMediano");
    soloAdmin->setAlignment(Qt::AlignCenter);
    soloAdmin->setContentsMargins(24, 24, 24, 24);
    cuerpo_->addWidget(soloAdmin);
    raiz->addWidget(cuerpo_, 1);

    // Quien gana el permiso con la pantalla abierta ve el mapa sin volver a entrar.
    QPointer<MonitoreoController> pc = c_;
    parteReactiva(cuerpo_, [this, pc, soloAdmin] {
        if (!pc) return;
        // Reading the version subscribes this part to permission changes. The check comes first so
        // that the instance is asked for only when the configuration is registered.
        if (GeoviaConfig::isRegistered()) (void)GeoviaConfig::I().capabilitiesVersion.value();
        // Losing the permission brings the notice back but does not destroy the column, which is
        // shown again if the permission returns.
        if (!pc->esAdmin()) {
            cuerpo_->setCurrentWidget(soloAdmin);
            return;
        }
        // Built once and then reused; a second build would add another page and leave the members
        // pointing to the new widgets.
        if (!admin_) {
            admin_ = construirCuerpoAdmin_();
            cuerpo_->addWidget(admin_);
        }
        cuerpo_->setCurrentWidget(admin_);
    });
}

// Defined here because unique_ptr needs the complete type of what it deletes, and the actions type
// is complete in this file.
MonitoreoPantalla::~MonitoreoPantalla() = default;

// Creates the whole column first and then its reactive parts, since those use the member widgets
// as soon as they run. The widget is returned without a parent; the caller adds it to cuerpo_,
// which takes ownership.
QWidget* MonitoreoPantalla::construirCuerpoAdmin_() {
    QPointer<MonitoreoController> pc = c_;
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("columnaMonitoreo"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lienzo = new QWidget;
    auto* centro = new QHBoxLayout(lienzo);
    centro->setContentsMargins(0, 0, 0, 0);
    centro->setSpacing(0);
    // La columna llena el ancho hasta su máximo; lo que sobra queda repartido a los lados.
    auto* columna = new QWidget;
    columna->setMaximumWidth(kAnchoMaximo);
    columna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The 1 : 1000 : 1 stretch gives the column nearly everything while it is below its maximum:
    // at 600 pixels each side gets about one. At 1400 the column stops at 920 and 240 remain on
    // each side.
    centro->addStretch(1);
    centro->addWidget(columna, 1000);
    centro->addStretch(1);
    desplazable->setWidget(lienzo);
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(12, 12, 12, 16);
    col->setSpacing(10);
    const auto& colores = AppTheme::actual().colores;

    col->addWidget(nota(QStringLiteral("Vista de administrador: ubicaciones del equipo. Los empleados no ven esta "
                                       "pantalla; su GPS se publica solo con la sesión abierta (sin interruptor)."),
                        QStringLiteral("notaAdministrador")));
    col->addWidget(nota(QStringLiteral("Mapa del equipo"), QStringLiteral("tituloMapaEquipo"), "tituloMediano"));
    col->addWidget(nota(QStringLiteral("Se muestran todos con última posición conocida. Puedes enfocar a uno sin "
                                       "ocultar al resto."),
                        QStringLiteral("notaMapaEquipo")));

    auto* etiquetaFoco = nota(QStringLiteral("Enfocar empleado"), QStringLiteral("etiquetaFoco"), "etiquetaMediana");
    col->addWidget(etiquetaFoco);
    foco_ = new QComboBox;
    foco_->setObjectName(QStringLiteral("focoEmpleado"));
    foco_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    foco_->setMinimumContentsLength(10);
    foco_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    etiquetaFoco->setBuddy(foco_);
    connect(foco_, &QComboBox::activated, this, [this, pc](int i) {
        if (!pc) return;
        const QVariant v = foco_->itemData(i);
        pc->seleccionarEmpleado(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt);
    });
    col->addWidget(foco_);

    auto* filaBotones = new QHBoxLayout;
    filaBotones->setSpacing(8);
    actualizar_ = new QPushButton(QStringLiteral("Actualizar"));
    actualizar_->setObjectName(QStringLiteral("actualizarEquipo"));
    actualizar_->setProperty("tipo", QStringLiteral("contorno"));
    actualizar_->setIcon(iconoMaterial(QStringLiteral("refresh"), colores.primary, 18));
    giroActualizar_ = new IndicadorCircular(16, 2, actualizar_);
    giroActualizar_->hide();
    connect(actualizar_, &QPushButton::clicked, this, [pc] {
        if (!pc) return;
        // La primera carga automática ya no hace falta.
        pc->mapaAdminIntentado = true;
        // The argument is true only when nobody is focused, the same rule as the fullscreen
        // refresh button.
        lanzar(pc->cargarMapaAdmin(!pc->seleccionado.value().has_value()), kOrigenPantalla);
    });
    filaBotones->addWidget(actualizar_, 1);
    auto* ajustar = new QPushButton(QStringLiteral("Ajustar vista"));
    ajustar->setObjectName(QStringLiteral("ajustarVista"));
    ajustar->setProperty("tipo", QStringLiteral("contorno"));
    ajustar->setIcon(iconoMaterial(QStringLiteral("fit_screen"), colores.primary, 18));
    connect(ajustar, &QPushButton::clicked, this, [pc] {
        // Always passes true, even with someone focused, while the fullscreen button decides from
        // the focus and the route.
        if (pc) pc->ajustarCamara(nullptr, true);
    });
    filaBotones->addWidget(ajustar, 1);
    col->addLayout(filaBotones);

    auto* completa = new QPushButton(QStringLiteral("Pantalla completa"));
    completa->setObjectName(QStringLiteral("pantallaCompleta"));
    completa->setProperty("tipo", QStringLiteral("lleno"));
    completa->setIcon(iconoMaterial(QStringLiteral("fullscreen"), colores.onPrimary, 18));
    connect(completa, &QPushButton::clicked, this, [this, pc] {
        if (pc) lanzar(pc->abrirMapaPantallaCompleta(this), kOrigenPantalla);
    });
    col->addWidget(completa);

    auto* filaRastros = new QHBoxLayout;
    filaRastros->setSpacing(8);
    rastros_ = new QPushButton;
    rastros_->setObjectName(QStringLiteral("chipRastros"));
    rastros_->setProperty("tipo", QStringLiteral("chip"));
    rastros_->setCheckable(true);
    // activo is the state after the click. The order matters: the flag is set, the trails are
    // brought up to date if they were switched on, and only then does tic advance. The map layers
    // and the cards both read tic, so they redraw with the new data.
    connect(rastros_, &QPushButton::clicked, this, [pc](bool activo) {
        if (!pc) return;
        pc->mostrarRastros = activo;
        if (activo) pc->actualizarRastrosVivos_();
        pc->tic = pc->tic.value() + 1;
    });
    filaRastros->addWidget(rastros_);
    limpiarRastros_ = new QPushButton(QStringLiteral("Limpiar rastros"));
    limpiarRastros_->setObjectName(QStringLiteral("limpiarRastros"));
    limpiarRastros_->setProperty("tipo", QStringLiteral("texto"));
    connect(limpiarRastros_, &QPushButton::clicked, this, [pc] {
        if (pc) pc->limpiarRastrosVivos();
    });
    filaRastros->addWidget(limpiarRastros_);
    filaRastros->addStretch(1);
    col->addLayout(filaRastros);

    col->addWidget(nota(QStringLiteral("Cada unidad/empleado deja un rastro de color distinto (oruga). Al tocar un "
                                       "empleado se carga el recorrido del día con flechas (una sola línea, sin oruga "
                                       "encima); en vivo el trazo termina en el auto. Si solo ves el pin, pulsa «Ver "
                                       "recorrido» en su tarjeta."),
                        QStringLiteral("notaRastros")));

    zonaMapa_ = new QStackedWidget;
    zonaMapa_->setObjectName(QStringLiteral("zonaMapa"));
    // The fixed height keeps everything below in place when the map replaces the waiting spinner.
    zonaMapa_->setFixedHeight(kAltoMapa);
    auto* esperaMapa = new QWidget;
    auto* ce = new QVBoxLayout(esperaMapa);
    ce->addWidget(new IndicadorCircular(32, 3), 0, Qt::AlignCenter);
    zonaMapa_->addWidget(esperaMapa);
    // The mask goes on the stack and not on the map, so it also covers the spinner and the map
    // page added later.
    new EsquinasRedondas(zonaMapa_, 8);
    col->addWidget(zonaMapa_);
    auto* atribucion = nota(monitoreo::atribucionTiles(), QStringLiteral("atribucionMapa"), "etiquetaPequena");
    atribucion->setAlignment(Qt::AlignRight);
    col->addWidget(atribucion);

    col->addWidget(nota(QStringLiteral("Equipo"), QStringLiteral("tituloEquipo"), "tituloMediano"));
    col->addWidget(nota(QStringLiteral("Toca un empleado para expandir intervalo GPS, bitácora y avisos."),
                        QStringLiteral("notaEquipo")));
    zonaEquipo_ = new QStackedWidget;
    auto* vacio = nota(QStringLiteral("Sin empleados en el listado. Pulsa Actualizar."), QStringLiteral("sinEmpleados"),
                       "cuerpoMediano");
    // The order of these two pages is a contract: construirTarjetas_ picks index 0 for the empty
    // notice and 1 for the list.
    zonaEquipo_->addWidget(vacio);
    lista_ = new monitoreo::ListaEquipo(acciones_.get());
    zonaEquipo_->addWidget(lista_);
    col->addWidget(zonaEquipo_);

    auto* verTodos = new QPushButton(QStringLiteral("Ver todos (sin foco)"));
    verTodos->setObjectName(QStringLiteral("verTodos"));
    verTodos->setProperty("tipo", QStringLiteral("texto"));
    connect(verTodos, &QPushButton::clicked, this, [pc] {
        if (pc) pc->seleccionarEmpleado(std::nullopt);
    });
    col->addWidget(verTodos, 0, Qt::AlignLeft);
    col->addWidget(nota(QStringLiteral("El consumo L/100 km para bitácora se toma de la unidad asignada al chofer ese "
                                       "día (módulo Flota)."),
                        QStringLiteral("notaConsumo")));
    col->addStretch(1);

    // "Actualizar": el anillo en lugar del icono mientras carga la lista.
    parteReactiva(actualizar_, [this, pc] {
        if (!pc) return;
        const bool cargando = pc->cargandoEquipo.value();
        actualizar_->setEnabled(!cargando);
        // The icon is removed during the load so the spinner can take its place near the left
        // edge.
        actualizar_->setIcon(cargando ? QIcon()
                                      : iconoMaterial(QStringLiteral("refresh"), AppTheme::actual().colores.primary, 18));
        giroActualizar_->setVisible(cargando);
        // Placed by hand, as the spinner is outside any layout: 16 from the left and centred
        // vertically, so y is 12 in a button 40 high.
        giroActualizar_->move(16, (actualizar_->height() - 16) / 2);
    });
    parteReactiva(foco_, [this, pc] {
        if (!pc) return;
        (void)pc->equipo.value();
        (void)pc->seleccionado.value();
        construirFoco_();
    });
    parteReactiva(rastros_, [this, pc] {
        if (!pc) return;
        // Only trails with points are counted: three trails with one empty give "Rastros (2)".
        // With a count of zero there is nothing to clear, and the clear button is disabled.
        int n = 0;
        for (const auto& rastro : pc->rastros.value())
            if (!rastro.isEmpty()) ++n;
        rastros_->setText(QStringLiteral("Rastros (%1)").arg(n));
        // setChecked does not emit clicked, so following the controller's value here never runs
        // the click handler again.
        rastros_->setChecked(pc->mostrarRastros.value());
        limpiarRastros_->setEnabled(n > 0);
    });
    parteReactiva(zonaMapa_, [this, pc] {
        // The map is created once, when mapaListo first becomes true; until then the spinner page
        // stays. Once mapa_ is set, later runs leave at the first line, so the view is not
        // rebuilt.
        if (!pc || mapa_ || !pc->mapaListo.value()) return;
        mapa_ = new MonitoreoMapaIncrustado(*pc);
        zonaMapa_->addWidget(mapa_);
        zonaMapa_->setCurrentWidget(mapa_);
    });
    // There are no reads here: the subscriptions come from what construirTarjetas_ reads while it
    // runs.
    parteReactiva(zonaEquipo_, [this, pc] { construirTarjetas_(); });
    return desplazable;
}

// Members without an id are skipped here, although they still get a card below, because the
// selector identifies people by id.
void MonitoreoPantalla::construirFoco_() {
    if (!c_) return;
    QList<std::pair<qint64, QString>> entradas;
    for (const Json& m : c_->equipo.value()) {
        if (const auto id = MonitoreoController::idDe_(m))
            entradas.append({*id, MonitoreoController::nombreDe(m) + QStringLiteral(" · ") +
                                      MonitoreoController::subtituloEquipo(m)});
    }
    monitoreo::ponerEntradasFoco(foco_, entradas, c_->seleccionado.value());
}

// Builds every card again from the current list. The two discarded reads subscribe the caller to
// the clock and to the alert ids, so the cards are also refreshed when only those change.
void MonitoreoPantalla::construirTarjetas_() {
    if (!c_) return;
    const QList<Json> equipo = c_->equipo.value();
    (void)c_->tic.value();
    (void)c_->avisarEnLineaIds.value();
    QList<monitoreo::EquipoEmpleadoCard> tarjetas;
    tarjetas.reserve(equipo.size());
    for (const Json& m : equipo) tarjetas.append(monitoreo::tarjetaEquipoDe(*c_, m));
    // Emptiness is checked before the next line, which moves the list away.
    zonaEquipo_->setCurrentIndex(tarjetas.isEmpty() ? 0 : 1);
    lista_->actualizar(std::move(tarjetas));
}

} // namespace nuvra

// The page's constructor gets its controller from buscar instead of receiving it, so a
// MonitoreoController has to be available before the factory runs. The second function sets up the
// dependencies of MonitoreoBinding.
NUVRA_RUTA(crmMonitoreo, QStringLiteral("/crm-monitoreo"), [] { return new nuvra::MonitoreoPantalla; },
           [] { nuvra::MonitoreoBinding().dependencies(); })
