/*
 * Builds the printer settings screen and keeps it in step with its controller, with one section
 * for tickets and one for labels. The constructor creates the widgets, connects user actions to
 * controller calls, subscribes to the settings and properties it shows, and then paints the first
 * state. From there data runs in a loop: a click or key changes the controller or the settings,
 * the change notification calls refrescar_, and refrescar_ rewrites the widgets. The signals used,
 * or a signal blocker, keep those rewrites from counting as user input. The binding has to be
 * registered before the screen is built, because the constructor looks the controller up.
 */
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_pantalla.h"

#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_binding.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/impresoras_bluetooth/panel_impresora_etiquetas.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "modulos/configuracion/impresoras_bluetooth/selector_impresora_windows.h"
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_cola_impresion.h"
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_papel_driver.h"
#include "routes/app_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

using piezas_configuracion::marcarValor;
using piezas_configuracion::ocupar;
using piezas_configuracion::tarjeta;
using piezas_configuracion::tituloSeccion;

// These three wrappers forward to the shared configuration pieces under short names that do not
// collide with the local variables of the constructor.
QLabel* textoP(const QString& t, const char* estilo, const QString& nombre = {}) {
    return piezas_configuracion::texto(t, estilo, nombre);
}
QPushButton* botonP(const QString& t, const QString& nombre, const char* tipo, const QString& icono = {}) {
    return piezas_configuracion::boton(t, nombre, tipo, icono);
}
QButtonGroup* segmentosP(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                         const QList<std::pair<QString, QString>>& opciones) {
    return piezas_configuracion::segmentos(dueno, fila, nombre, opciones);
}

} // namespace

// Registers a factory, not an instance: the controller is created when it is first looked up,
// which here happens in the screen's constructor.
void ModuloImpresorasBluetoothBinding::dependencies() {
    Registro::instancia().perezoso<ModuloImpresorasBluetoothController>(
        [] { return std::make_unique<ModuloImpresorasBluetoothController>(); }, true);
}

// The controller is found, not owned, and the binding ties its life to the route. That is why the
// handlers below and refrescar_ test c_ before using it, while the local reference c serves just
// during construction.
ModuloImpresorasBluetoothPantalla::ModuloImpresorasBluetoothPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ModuloImpresorasBluetoothController>()) {
    setObjectName(QStringLiteral("moduloImpresorasPantalla"));
    auto& c = *c_;
    AppTituloAppbar::Opciones op;
    op.ruta = QStringLiteral("/modulo-impresoras-bluetooth");
    auto* barraApp = new AppTituloAppbar(QStringLiteral("Impresoras"), op);

    // Created without a parent; the scroll area takes ownership of it in setWidget near the end of
    // the constructor.
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto* filaSeccion = new QHBoxLayout;
    // Each pair is the visible text and the value behind it. The click handler reads that value
    // from the button's "valor" property, so the labels can change without touching the logic.
    seccion_ = segmentosP(this, filaSeccion, QStringLiteral("seccion_"),
                          {{QStringLiteral("Tickets"), QStringLiteral("tickets")},
                           {QStringLiteral("Etiquetas"), QStringLiteral("etiquetas")}});
    col->addLayout(filaSeccion);
    // The click just sets the controller's property; the visible page changes when refrescar_
    // hears about it. buttonClicked is emitted for user clicks and not when code checks a button,
    // so marking the segment later does not come back here.
    connect(seccion_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        if (c_) c_->seccion = b->property("valor").toString();
    });

    // Both sections are built once and stay alive in the stack, so switching between them keeps
    // their widgets. Pages are chosen by pointer, so the order in which they are added has no
    // effect on the logic.
    pila_ = new QStackedWidget;
    tickets_ = new QWidget;
    tickets_->setObjectName(QStringLiteral("seccionTickets"));
    etiquetas_ = new QWidget;
    etiquetas_->setObjectName(QStringLiteral("seccionEtiquetas"));
    auto* ce = new QVBoxLayout(etiquetas_);
    ce->setContentsMargins(0, 0, 0, 0);
    ce->addWidget(new PanelImpresoraEtiquetas(c));
    pila_->addWidget(tickets_);
    pila_->addWidget(etiquetas_);
    col->addWidget(pila_);
    col->addStretch(1);

    auto* ct = new QVBoxLayout(tickets_);
    ct->setContentsMargins(0, 0, 0, 0);
    ct->setSpacing(10);

    // Destino.
    ct->addWidget(tituloSeccion(QStringLiteral("Destino")));
    auto* filaTipo = new QHBoxLayout;
    // The button reads "Windows" but its value is "SISTEMA", which is the name the controller and
    // refrescar_ compare against.
    tipo_ = segmentosP(this, filaTipo, QStringLiteral("tipo_"),
                       {{QStringLiteral("Red"), QStringLiteral("RED")}, {QStringLiteral("Windows"), QStringLiteral("SISTEMA")}});
    ct->addLayout(filaTipo);
    connect(tipo_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        if (c_) c_->cambiarTipo(b->property("valor").toString());
    });

    // Red.
    grupoRed_ = new QWidget;
    // The container holds the title and the card together, so refrescar_ can hide the whole block
    // with one call when the type is not RED.
    grupoRed_->setObjectName(QStringLiteral("grupoRed"));
    auto* cr = new QVBoxLayout(grupoRed_);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->addWidget(tituloSeccion(QStringLiteral("Impresora de red")));
    auto* tRed = tarjeta(QStringLiteral("tarjetaRed"));
    auto* ctr = new QVBoxLayout(tRed);
    ctr->setContentsMargins(16, 12, 16, 12);
    auto* campos = new QHBoxLayout;
    auto* cIp = new QVBoxLayout;
    cIp->addWidget(textoP(QStringLiteral("IP"), "etiquetaGrande"));
    ip_ = new QLineEdit;
    ip_->setObjectName(QStringLiteral("ipImpresora"));
    ip_->setPlaceholderText(QStringLiteral("192.168.1.50"));
    ip_->setInputMethodHints(Qt::ImhPreferNumbers);
    cIp->addWidget(ip_);
    auto* cPuerto = new QVBoxLayout;
    cPuerto->addWidget(textoP(QStringLiteral("Puerto"), "etiquetaGrande"));
    puerto_ = new QLineEdit;
    puerto_->setObjectName(QStringLiteral("puertoImpresora"));
    // Accepts digits or an empty field, and does not limit the range: 70000 can be typed here and
    // is settled by the controller on saving. The second argument makes the field the owner of the
    // validator.
    puerto_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), puerto_));
    cPuerto->addWidget(puerto_);
    campos->addLayout(cIp, 3);
    campos->addLayout(cPuerto, 1);
    ctr->addLayout(campos);
    ctr->addWidget(textoP(QStringLiteral("Epson TM y la mayoría de térmicas de red usan el puerto 9100. El teléfono debe "
                                         "estar en la misma red Wi-Fi."),
                          "cuerpoPequeno"));
    auto* filaProbar = new QHBoxLayout;
    filaProbar->addStretch(1);
    probarRed_ = botonP(QStringLiteral("Probar conexión"), QStringLiteral("probarConexionRed"), "",
                        QStringLiteral("lan"));
    filaProbar->addWidget(probarRed_);
    ctr->addLayout(filaProbar);
    cr->addWidget(tRed);
    ct->addWidget(grupoRed_);
    // textEdited is emitted when the user edits and not on setText, so the text written by
    // refrescar_ is not sent back to the controller. Typing updates just ipCtrl; the address
    // reaches the settings when guardarRed runs.
    connect(ip_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->ipCtrl = t;
    });
    connect(puerto_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->puertoCtrl = t;
    });
    // Enter in either field saves both, because guardarRed reads the address and the port
    // together.
    for (auto* campo : {ip_, puerto_})
        connect(campo, &QLineEdit::returnPressed, this, [this] {
            // The result can be ignored here: guardarRed shows the banner itself when the address
            // is not valid.
            if (c_) c_->guardarRed();
        });
    connect(probarRed_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->probarConexionRed(), QStringLiteral("Impresoras"));
    });

    // Windows.
    ct->addWidget(tituloSeccion(QStringLiteral("Impresoras de Windows")));
    auto* tWin = tarjeta(QStringLiteral("tarjetaWindows"));
    auto* cw = new QVBoxLayout(tWin);
    cw->setContentsMargins(16, 12, 16, 12);
    cw->addWidget(textoP(QStringLiteral("Al elegir una impresora, Imprimir manda el trabajo directo sin abrir el diálogo. "
                                        "\"Preguntar\" vuelve a mostrar el diálogo."),
                         "cuerpoPequeno"));
    // The callback receives an optional printer and passes it on as it comes; without a value, the
    // controller clears the saved choice.
    selectorTicket_ = new SelectorImpresoraWindows(QStringLiteral("selectorTicket"), [this](const auto& i) {
        if (c_) c_->elegirImpresoraTicket(i);
    });
    selectorHoja_ = new SelectorImpresoraWindows(QStringLiteral("selectorHoja"), [this](const auto& i) {
        if (c_) c_->elegirImpresoraHoja(i);
    });
    cw->addWidget(selectorTicket_);
    cw->addWidget(selectorHoja_);
    auto* filaWin = new QHBoxLayout;
    filaWin->addStretch(1);
    buscarImpresoras_ = botonP(QStringLiteral("Buscar impresoras"), QStringLiteral("buscarImpresoras"), "texto",
                               QStringLiteral("refresh"));
    probarHoja_ = botonP(QStringLiteral("Probar hoja"), QStringLiteral("probarHoja"), "",
                         QStringLiteral("description"));
    filaWin->addWidget(buscarImpresoras_);
    filaWin->addWidget(probarHoja_);
    cw->addLayout(filaWin);
    ct->addWidget(tWin);
    connect(buscarImpresoras_, &QPushButton::clicked, this, [this] {
        // Not silent, unlike the search made on opening: the user asked for it, so a failure or an
        // empty list is announced.
        if (c_) lanzar(c_->buscarImpresorasSistema(false), QStringLiteral("Impresoras"));
    });
    connect(probarHoja_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirPruebaHoja(), QStringLiteral("Impresoras"));
    });

    // Papel y driver.
    ct->addWidget(tituloSeccion(QStringLiteral("Papel y driver")));
    papel_ = new TarjetaPapelDriver(c);
    ct->addWidget(papel_);

    imprimirPrueba_ = botonP(QStringLiteral("Imprimir prueba"), QStringLiteral("imprimirPrueba"), "lleno",
                             QStringLiteral("receipt"));
    // Replaces the icon given to botonP with one in the onPrimary colour. refrescar_ sets the same
    // icon again whenever no test is running, so a change here has to be repeated there.
    imprimirPrueba_->setIcon(iconoMaterial(QStringLiteral("receipt"), AppTheme::actual().colores.onPrimary, 18));
    ct->addWidget(imprimirPrueba_);
    connect(imprimirPrueba_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirPrueba(), QStringLiteral("Impresoras"));
    });

    // Cajón.
    ct->addWidget(tituloSeccion(QStringLiteral("Cajón de dinero")));
    auto* tCajon = tarjeta(QStringLiteral("tarjetaCajon"));
    auto* cc = new QVBoxLayout(tCajon);
    cc->setContentsMargins(16, 12, 16, 12);
    cajon_ = new QCheckBox(QStringLiteral("Abrir cajón al cobrar"));
    cajon_->setObjectName(QStringLiteral("abrirCajon"));
    cajon_->setIcon(iconoMaterial(QStringLiteral("point_of_sale"), AppTheme::actual().colores.onSurfaceVariant, 18));
    cc->addWidget(cajon_);
    // Starts empty because its text depends on the printer type and the chosen printer; refrescar_
    // fills it in before the constructor ends.
    subCajon_ = textoP(QString(), "cuerpoPequeno", QStringLiteral("subtituloCajon"));
    cc->addWidget(subCajon_);
    auto* divCajon = new QFrame;
    divCajon->setFrameShape(QFrame::HLine);
    cc->addWidget(divCajon);
    auto* filaCajon = new QHBoxLayout;
    filaCajon->addStretch(1);
    probarCajon_ = botonP(QStringLiteral("Probar cajón"), QStringLiteral("probarCajon"), "texto",
                          QStringLiteral("lock_open"));
    filaCajon->addWidget(probarCajon_);
    cc->addLayout(filaCajon);
    ct->addWidget(tCajon);
    // toggled is emitted for changes made by code as well as by the user, so refrescar_ has to
    // block signals when it sets this box.
    connect(cajon_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) c_->cambiarAbrirCajon(v);
    });
    connect(probarCajon_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->probarCajon(), QStringLiteral("Impresoras"));
    });

    // Cola.
    grupoCola_ = new QWidget;
    grupoCola_->setObjectName(QStringLiteral("grupoCola"));
    auto* cq = new QVBoxLayout(grupoCola_);
    cq->setContentsMargins(0, 0, 0, 0);
    cq->addWidget(tituloSeccion(QStringLiteral("Cola de impresión")));
    // The card gets the shared queue, not one that belongs to this controller.
    cola_ = new TarjetaColaImpresion(ModuloImpresorasBluetoothController::cola());
    cq->addWidget(cola_);
    ct->addWidget(grupoCola_);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableImpresoras"));
    desplazable->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport, which goes with turning the horizontal
    // bar off.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(contenido);
    auto* cuerpo = new AppResponsivePageBody(
        QStringLiteral("Impresoras"),
        QStringLiteral("Elige a dónde salen los tickets: red (IP) o una impresora de Windows, y la impresora fija para "
                       "tickets y hojas."),
        desplazable, 920, true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barraApp);
    raiz->addWidget(cuerpo, 1);

    // The subscriptions come after all the widgets exist, because refrescar_ touches nearly all of
    // the member widgets and would otherwise meet pointers not yet set.
    auto& a = c.ajustes;
    // The watched properties have different types, so the lambda takes any value and ignores it;
    // refrescar_ reads the current state again for itself.
    auto rehacer = [this](const auto&) { refrescar_(); };
    alCambiar(this, a.impresoraTipo, rehacer);
    alCambiar(this, a.impresoraIp, rehacer);
    alCambiar(this, a.impresoraPuerto, rehacer);
    alCambiar(this, a.impresoraSistemaTicketUrl, rehacer);
    alCambiar(this, a.impresoraSistemaTicketNombre, rehacer);
    alCambiar(this, a.impresoraSistemaHojaUrl, rehacer);
    alCambiar(this, a.impresoraSistemaHojaNombre, rehacer);
    alCambiar(this, a.impresoraAbrirCajon, rehacer);
    alCambiar(this, c.seccion, rehacer);
    // The port property is watched because saving can rewrite it. ipCtrl is not: saving leaves it
    // as typed, and during editing this field is where its text comes from.
    alCambiar(this, c.puertoCtrl, rehacer);
    alCambiar(this, c.impresorasSistema, rehacer);
    // These are the flags behind the five buttons that refrescar_ passes to ocupar. A new button
    // with a busy state needs its flag in this list, or it will not repaint when the work starts
    // and ends.
    for (auto* p : {&c.probandoRed, &c.imprimiendoPrueba, &c.buscandoImpresoras, &c.probandoHoja, &c.probandoCajon})
        alCambiar(this, *p, rehacer);
    // Paints the starting state without waiting for a first change.
    refrescar_();
}

// Rewrites the whole screen from the controller and the settings, whichever value changed. It can
// therefore run any number of times and in any order, provided that nothing it does triggers a
// save.
void ModuloImpresorasBluetoothPantalla::refrescar_() {
    if (!c_) return;
    auto& c = *c_;
    auto& a = c.ajustes;
    // Any section other than "etiquetas" is shown as tickets, so an unexpected value still leaves
    // a visible page and a marked button.
    const bool enEtiquetas = c.seccion.value() == QLatin1String("etiquetas");
    marcarValor(seccion_, enEtiquetas ? QStringLiteral("etiquetas") : QStringLiteral("tickets"));
    pila_->setCurrentWidget(enEtiquetas ? etiquetas_ : tickets_);
    const QString tipo = c.tipo();
    const bool sistema = tipo == QLatin1String("SISTEMA");
    marcarValor(tipo_, tipo);
    grupoRed_->setVisible(tipo == QLatin1String("RED"));
    // Lo que se teclea no se pisa; el puerto sí, cuando guardar lo corrige.
    if (!ip_->hasFocus() && ip_->text() != c.ipCtrl.value()) ip_->setText(c.ipCtrl.value());
    // The port is written even while it has the focus. Each key has already been copied to
    // puertoCtrl, so the texts differ just when code changed the property: after typing 70000 and
    // pressing Enter, the field shows 9100. Comparing first avoids a needless setText, which would
    // move the cursor.
    if (puerto_->text() != c.puertoCtrl.value()) puerto_->setText(c.puertoCtrl.value());
    ocupar(probarRed_, c.probandoRed.value());
    const auto impresoras = c.impresorasSistema.value();
    // Only the ticket selector depends on the type. The sheet selector stays visible with a
    // network printer too, because the sheet printer is a separate choice.
    selectorTicket_->setVisible(sistema);
    selectorTicket_->actualizar(QStringLiteral("Tickets"), impresoras, a.impresoraSistemaTicketUrl.value(),
                                a.impresoraSistemaTicketNombre.value());
    selectorHoja_->actualizar(QStringLiteral("Hojas carta (cotizaciones, facturas, reportes)"), impresoras,
                              a.impresoraSistemaHojaUrl.value(), a.impresoraSistemaHojaNombre.value());
    ocupar(buscarImpresoras_, c.buscandoImpresoras.value());
    ocupar(probarHoja_, c.probandoHoja.value());
    ocupar(imprimirPrueba_, c.imprimiendoPrueba.value());
    // Done after ocupar and just when no test is running, so the button's look during a test is
    // left to ocupar.
    if (!c.imprimiendoPrueba.value())
        imprimirPrueba_->setIcon(iconoMaterial(QStringLiteral("receipt"), AppTheme::actual().colores.onPrimary, 18));
    {
        // Without the blocker, setChecked would emit toggled and the handler would save the
        // setting again in the middle of a repaint. The braces end the block right after the
        // change, so later clicks are heard.
        const QSignalBlocker b(cajon_);
        cajon_->setChecked(a.impresoraAbrirCajon.value());
    }
    // True just for a Windows printer that has not been chosen, counting a name made of spaces as
    // empty. With RED it is false, whatever name is stored.
    const bool sinTicket = sistema && a.impresoraSistemaTicketNombre.value().trimmed().isEmpty();
    subCajon_->setText(sinTicket ? QStringLiteral("Elige primero la impresora de tickets; el cajón va conectado a ella.")
                                 : QStringLiteral("Se abre al cerrar una venta de contado. A crédito no se abre."));
    ocupar(probarCajon_, c.probandoCajon.value());
    // Must stay after ocupar, which works on the same button: this way the missing printer has the
    // last word and the button stays disabled even when no test is running.
    if (sinTicket) probarCajon_->setEnabled(false);
    // The queue is shown for a network printer and hidden for a Windows one.
    grupoCola_->setVisible(!sistema);
}

} // namespace nuvra

// Each route supplies two functions: one creates the screen and the other registers the controller
// that its constructor looks up. The names start with ::nuvra because the macro is used outside
// the namespace.
NUVRA_RUTA(
    modulo_impresoras, QStringLiteral("/modulo-impresoras-bluetooth"),
    [] { return new ::nuvra::ModuloImpresorasBluetoothPantalla; },
    [] { ::nuvra::ModuloImpresorasBluetoothBinding().dependencies(); })

// La ruta vieja de la configuración de impresora muestra la misma pantalla; su guardia la
// lleva antes a la ruta nueva, con los mismos argumentos.
NUVRA_RUTA(
    configuracion_impresora, QStringLiteral("/configuracion-impresora"),
    [] { return new ::nuvra::ModuloImpresorasBluetoothPantalla; },
    [] { ::nuvra::ModuloImpresorasBluetoothBinding().dependencies(); })
