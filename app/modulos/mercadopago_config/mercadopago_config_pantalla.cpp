/*
 * Builds the settings screen and keeps it in step with the controller's properties. Typed text and
 * checkbox changes are written to the properties, clicks start controller coroutines, and
 * observers carry property changes back to the widgets. Fixed controls are updated in place, while
 * the warnings and the terminal cards are emptied and rebuilt whenever a property they read
 * changes. Renaming a terminal opens a dialog that is awaited like any other task, and its answer
 * goes to the controller only if that is still open.
 */
#include "modulos/mercadopago_config/mercadopago_config_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/mercadopago_config/mercadopago_config_controller.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenConfigMp = QStringLiteral("MercadoPagoConfig");

QFrame* avisoConfigMp(const QString& texto, const QString& nombre, const QColor& color) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    // The selector carries the object name because QLabel derives from QFrame: a plain QFrame rule
    // would also draw the border around the labels inside. HexArgb writes the colour as #AARRGGBB,
    // a form style sheets accept, and so keeps its transparency.
    t->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; }")
                         .arg(nombre, color.name(QColor::HexArgb)));
    auto* h = new QHBoxLayout(t);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(10);
    h->addWidget(piezas_mp::icono(QStringLiteral("warning"), color, 22), 0, Qt::AlignTop);
    h->addWidget(piezas_mp::etiqueta(texto, nombre + QStringLiteral("Texto"), RolTexto::cuerpoMediano, color),
                 1);
    return t;
}

// Un interruptor con su línea de ayuda debajo.
QWidget* interruptorConfigMp(const QString& texto, const QString& ayuda, const QString& nombre,
                             QCheckBox*& caja) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    // The checkbox goes back through the reference parameter because the returned widget is only
    // its container, and the caller needs the box itself to connect it.
    caja = new QCheckBox(texto);
    caja->setObjectName(nombre);
    v->addWidget(caja);
    auto* l = piezas_mp::etiqueta(ayuda, nombre + QStringLiteral("Ayuda"), RolTexto::cuerpoPequeno,
                                  AppTheme::actual().colores.onSurfaceVariant);
    l->setContentsMargins(26, 0, 0, 0);
    v->addWidget(l);
    return w;
}

// Un botón cuyo icono cede su lugar a un indicador girando mientras trabaja.
struct BotonOcupableMp {
    // The struct owns neither widget. Copies of it are captured by the observers and all point to
    // the same button and indicator.
    QPushButton* boton = nullptr;
    IndicadorCircular* girando = nullptr;
    QIcon icono;

    // It can be const because it changes the widgets pointed to and not the struct, which also
    // lets a lambda call it on its captured copy.
    void ocupado(bool si) const {
        boton->setIcon(si ? QIcon() : icono);
        girando->setVisible(si);
    }
};

BotonOcupableMp botonOcupableMp(const QString& texto, const QString& nombre, const QString& tipo,
                                const QString& icono) {
    BotonOcupableMp b;
    b.boton = piezas_mp::boton(texto, nombre, tipo, icono);
    // The original icon is kept because ocupado clears the button's icon and has to put it back
    // afterwards.
    b.icono = b.boton->icon();
    // A layout set on the button itself places the indicator over it, at the left; the stretch at
    // the end keeps it there whatever the button's width.
    auto* capa = new QHBoxLayout(b.boton);
    capa->setContentsMargins(12, 0, 0, 0);
    b.girando = new IndicadorCircular(16, 2, b.boton);
    // A filled button needs the colour meant to be read on a primary background.
    if (tipo == u"lleno") b.girando->setColor(AppTheme::actual().colores.onPrimary);
    b.girando->hide();
    capa->addWidget(b.girando, 0, Qt::AlignLeft | Qt::AlignVCenter);
    capa->addStretch(1);
    return b;
}

QWidget* divisorConfigMp() {
    auto* d = new QFrame;
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

} // namespace

// The controller is looked up in the initialiser list because construirFormulario_ and the
// observers already need it. It must be registered by then, which the route's binding takes care
// of.
MercadoPagoConfigPantalla::MercadoPagoConfigPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<MercadoPagoConfigController>()) {
    setObjectName(QStringLiteral("mercadoPagoConfigPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* conciliacion =
        new BotonIcono(QStringLiteral("receipt_long"), QStringLiteral(u"Conciliación de cobros"),
                       QStringLiteral("btnConciliacionMp"));
    connect(conciliacion, &QToolButton::clicked, this, [] {
        // Without a current navigator the click does nothing.
        if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/conciliacion-mercadopago"));
    });
    AppTituloAppbar::Opciones op;
    op.acciones = {conciliacion};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Terminal Mercado Pago"), op, this));

    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoMp"));
    auto* cv = new QVBoxLayout(cargando);
    cv->addStretch(1);
    cv->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignHCenter);
    cv->addStretch(1);
    raiz->addWidget(cargando, 1);

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("formularioMp"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(new AppResponsivePageBody(
        QStringLiteral("Point Smart"),
        QStringLiteral(
            u"Cobra ventas y abonos de Nuvra en la terminal Point. El monto se envía a la terminal y la "
            u"venta se registra al aprobarse el pago."),
        construirFormulario_()));
    raiz->addWidget(desplazable, 1);

    // The indicator and the form share the layout, and this observer switches both together so
    // that only one takes up the space. The form is hidden and not destroyed, so its widgets and
    // connections survive a reload.
    observar(this, c_->cargando, [cargando, desplazable](bool si) {
        cargando->setVisible(si);
        desplazable->setVisible(!si);
    });
}

QWidget* MercadoPagoConfigPantalla::construirFormulario_() {
    auto* c = c_.data();
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(16, 16, 16, 24);
    v->setSpacing(14);

    auto* avisos = new QWidget;
    auto* av = new QVBoxLayout(avisos);
    av->setContentsMargins(0, 0, 0, 0);
    av->setSpacing(8);
    v->addWidget(avisos);
    parteReactiva(avisos, [c, av, colores] {
        // Emptied before each run; otherwise every change of a property would add the same
        // warnings again.
        piezas_mp::vaciar(av);
        if (!c->cifradoDisponible.value())
            av->addWidget(avisoConfigMp(
                QStringLiteral(u"Falta CONFIG_CIFRADO_KEY en el .env del servidor. No se pueden "
                               u"guardar el token ni la clave secreta."),
                QStringLiteral("avisoSinCifrado"), colores.error));
        // Independent of the check above, so both warnings can appear together.
        if (c->secretosIlegibles.value())
            av->addWidget(avisoConfigMp(QStringLiteral(u"El token guardado no se puede descifrar (¿cambió "
                                                       u"CONFIG_CIFRADO_KEY?). Captúralo de nuevo."),
                                        QStringLiteral("avisoSecretosIlegibles"), colores.tertiary));
    });

    // Los campos secretos se dibujan con "•" y nunca se reconstruyen: lo tecleado solo
    // pasa al controlador.
    auto campoSecreto = [c](const QString& nombre, const QString& etiqueta, const QString& ayuda,
                            QProperty<QString>& valor) {
        AppTextfieldRedondeado::Opciones op;
        op.nombre = nombre;
        op.etiqueta = etiqueta;
        op.ayuda = ayuda;
        op.oculto = true;
        op.autocorregir = false;
        // The handler outlives this call, so it keeps the address of the controller's property,
        // taken from the reference parameter.
        auto* p = &valor;
        op.alCambiar = [p](const QString& t) {
            // The comparison stops the echo between field and property: a text set by the observer
            // below comes back here equal and is not written again.
            if (p->value() != t) *p = t;
        };
        auto* campo = new AppTextfieldRedondeado(op);
        observar(campo, valor, [campo](const QString& t) {
            // The same check in the other direction. When the change came from typing, the texts
            // already match and the field is not rewritten, which could move the cursor in the
            // middle of a word.
            if (campo->texto() != t) campo->setTexto(t);
        });
        Q_UNUSED(c);
        return campo;
    };
    v->addWidget(campoSecreto(QStringLiteral("txtMpAccessToken"), QStringLiteral(u"Access Token (APP_USR-…)"),
                              QStringLiteral("Mercado Pago Developers > Tu aplicación > Credenciales"),
                              c->accessToken));
    v->addWidget(campoSecreto(
        QStringLiteral("txtMpWebhookSecret"), QStringLiteral("Clave secreta del webhook"),
        QStringLiteral("Webhooks > Clave secreta (valida los avisos de pago)"), c->webhookSecret));
    v->addWidget(piezas_mp::etiqueta(
        QStringLiteral("URL del webhook (evento \"Order\"): ") + MercadoPagoConfigController::urlWebhook(),
        QStringLiteral("urlWebhookMp"), RolTexto::cuerpoPequeno, colores.onSurfaceVariant, true));

    // Null until interruptorConfigMp fills it, so the observer and the connection have to come
    // after that call.
    QCheckBox* activo = nullptr;
    v->addWidget(interruptorConfigMp(QStringLiteral("Cobro con terminal activo"),
                                     QStringLiteral("Muestra \"Terminal Mercado Pago\" al cobrar"),
                                     QStringLiteral("swMpActivo"), activo));
    // setChecked emits toggled only when the state really changes, so this observer and the
    // connection after it do not keep triggering each other.
    observar(activo, c->activo, [activo](bool si) { activo->setChecked(si); });
    // Only the property changes here; the value is sent to the server when guardar runs.
    connect(activo, &QCheckBox::toggled, this, [c](bool si) { c->activo = si; });
    QCheckBox* prueba = nullptr;
    v->addWidget(interruptorConfigMp(QStringLiteral("Credenciales de prueba"),
                                     QStringLiteral("Solo informativo: usa el token de prueba"),
                                     QStringLiteral("swMpModoPrueba"), prueba));
    observar(prueba, c->modoPrueba, [prueba](bool si) { prueba->setChecked(si); });
    connect(prueba, &QCheckBox::toggled, this, [c](bool si) { c->modoPrueba = si; });

    auto guardar = botonOcupableMp(QStringLiteral("Guardar"), QStringLiteral("btnMpGuardar"),
                                   QStringLiteral("lleno"), QStringLiteral("save"));
    connect(guardar.boton, &QPushButton::clicked, this, [c] { lanzar(c->guardar(), kOrigenConfigMp); });
    // The struct is captured by copy because the local one ends with this method. Disabling the
    // button backs up the check that guardar makes itself.
    observar(guardar.boton, c->guardando, [guardar](bool si) {
        guardar.ocupado(si);
        guardar.boton->setEnabled(!si);
    });
    v->addWidget(guardar.boton, 0, Qt::AlignLeft);

    v->addWidget(divisorConfigMp());
    auto* encabezado = new QHBoxLayout;
    encabezado->addWidget(piezas_mp::etiqueta(QStringLiteral("Terminales"),
                                              QStringLiteral("tituloTerminales"), RolTexto::tituloMediano),
                          1);
    auto buscarBtn =
        botonOcupableMp(QStringLiteral("Buscar terminales"), QStringLiteral("btnMpBuscarTerminales"),
                        QStringLiteral("contorno"), QStringLiteral("search"));
    connect(buscarBtn.boton, &QPushButton::clicked, this,
            [c] { lanzar(c->buscarTerminales(), kOrigenConfigMp); });
    // The button depends on two properties, so it uses a reactive part and not a single observer.
    // configurado comes with the server's answer: typing a token does not enable the search until
    // a configuration has been received as configured.
    parteReactiva(buscarBtn.boton, [c, buscarBtn]() {
        const bool buscando = c->buscando.value();
        buscarBtn.ocupado(buscando);
        buscarBtn.boton->setEnabled(!buscando && c->configurado.value());
    });
    encabezado->addWidget(buscarBtn.boton);
    v->addLayout(encabezado);

    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("listaTerminalesMp"));
    auto* lv = new QVBoxLayout(lista);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(8);
    v->addWidget(lista);
    parteReactiva(lista, [this, c, lv] {
        piezas_mp::vaciar(lv);
        // A copy of the list, so the loop below does not depend on the property staying unchanged
        // while the cards are built. QList shares its data until one side is modified, which keeps
        // the copy cheap.
        const QList<TerminalMp> ts = c->terminales.value();
        // The value is dropped: reading it is what ties this part to terminalEnCambio, so the
        // cards are rebuilt when a terminal starts or ends a change.
        c->terminalEnCambio.value();
        if (ts.isEmpty()) {
            lv->addWidget(piezas_mp::etiqueta(
                QStringLiteral("Sin terminales. Guarda el token y pulsa \"Buscar terminales\"."),
                QStringLiteral("sinTerminalesMp"), RolTexto::cuerpoMediano,
                AppTheme::actual().colores.onSurfaceVariant));
        }
        // The position becomes part of the card's object name, so the first card is terminalMp_0.
        for (int i = 0; i < ts.size(); ++i)
            lv->addWidget(tarjetaTerminal_(ts.at(i), i));
    });

    auto* estado =
        piezas_mp::etiqueta({}, QStringLiteral("estadoMp"), RolTexto::cuerpoMediano, std::nullopt, true);
    // Hidden when empty, so that a cleared status leaves no blank line in the form.
    observar(estado, c->estado, [estado](const QString& t) {
        estado->setText(t);
        estado->setVisible(!t.isEmpty());
    });
    v->addWidget(estado);
    // Takes up the spare height and keeps the controls at the top when the window is taller than
    // the form.
    v->addStretch(1);
    return w;
}

QWidget* MercadoPagoConfigPantalla::tarjetaTerminal_(const TerminalMp& t, int i) {
    auto* c = c_.data();
    const auto& colores = AppTheme::actual().colores;
    // Evaluated once as the card is built. The card does not watch the property itself; it is
    // replaced by a new one when the list is rebuilt.
    const bool enCambio = c->terminalEnCambio.value() == t.terminalId;
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("terminalMp_%1").arg(i));
    tarjeta->setProperty("tarjeta", true);
    auto* v = new QVBoxLayout(tarjeta);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(8);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(piezas_mp::icono(QStringLiteral("point_of_sale"), colores.primary, 28), 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(
        piezas_mp::etiqueta(t.nombreVisible(), QStringLiteral("tituloTerminal"), RolTexto::tituloPequeno));
    // PDV gets a readable name, an empty mode reads "desconocido", and another value such as
    // "STANDALONE" is shown as it came.
    const QString modo = t.enModoPdv()
                             ? QStringLiteral("integrado (PDV)")
                             : (t.modoOperacion.isEmpty() ? QStringLiteral("desconocido") : t.modoOperacion);
    textos->addWidget(piezas_mp::etiqueta(t.terminalId + QStringLiteral("\nModo: ") + modo,
                                          QStringLiteral("subtituloTerminal"), RolTexto::cuerpoPequeno,
                                          colores.onSurfaceVariant));
    fila->addLayout(textos, 1);
    // The indicator takes the place of the checkbox, so the terminal cannot be switched again
    // while a change is under way.
    if (enCambio) {
        fila->addWidget(new IndicadorCircular(20, 2), 0, Qt::AlignVCenter);
    } else {
        auto* activa = new QCheckBox;
        activa->setObjectName(QStringLiteral("swTerminal"));
        // Set before toggled is connected; the other way round, drawing an active terminal would
        // itself send a change to the server.
        activa->setChecked(t.activo);
        // The terminal is captured by copy because the list may be replaced while the card exists.
        // If the request fails, clearing terminalEnCambio rebuilds the cards and the box returns
        // to the stored state.
        connect(activa, &QCheckBox::toggled, this,
                [c, t](bool si) { lanzar(c->cambiarActiva(t, si), kOrigenConfigMp); });
        fila->addWidget(activa, 0, Qt::AlignVCenter);
    }
    v->addLayout(fila);
    auto* acciones = new QHBoxLayout;
    acciones->addStretch(1);
    auto* nombre = piezas_mp::boton(QStringLiteral("Nombre"), QStringLiteral("btnNombreTerminal"),
                                    QStringLiteral("texto"), QStringLiteral("edit"));
    nombre->setEnabled(!enCambio);
    connect(nombre, &QPushButton::clicked, this, [this, t] { lanzar(renombrarTerminal_(t), kOrigenConfigMp); });
    acciones->addWidget(nombre);
    auto* modoBtn = piezas_mp::boton(
        t.enModoPdv() ? QStringLiteral("Pasar a modo normal") : QStringLiteral("Activar modo PDV"),
        QStringLiteral("btnModoTerminal"), QStringLiteral("texto"), QStringLiteral("swap_horiz"));
    modoBtn->setEnabled(!enCambio);
    // The target is the opposite of the mode this card was drawn with, which matches the text on
    // the button.
    connect(modoBtn, &QPushButton::clicked, this,
            [c, t] { lanzar(c->cambiarModo(t, !t.enModoPdv()), kOrigenConfigMp); });
    acciones->addWidget(modoBtn);
    v->addLayout(acciones);
    return tarjeta;
}

QCoro::Task<> MercadoPagoConfigPantalla::renombrarTerminal_(TerminalMp terminal) {
    auto tarea = pedirNombre(this, terminal.alias);
    // Empty optional means cancelled or closed without an answer. An empty text is an answer too
    // and is passed on, which allows a name to be removed from the field and saved.
    const std::optional<QString> alias = co_await std::move(tarea);
    // El controlador no es de la pantalla: puede haberse cerrado mientras se tecleaba.
    if (alias && c_ && !c_->cerrado()) {
        auto guardado = c_->guardarAlias(terminal, *alias);
        co_await std::move(guardado);
    }
}

QCoro::Task<std::optional<QString>> MercadoPagoConfigPantalla::pedirNombre(QWidget* contexto, QString alias) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // With no window to place the dialog on, the result is the same as cancelling.
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 400);
    d->setObjectName(QStringLiteral("dialogoNombreTerminal"));
    d->columna()->addWidget(piezas_mp::etiqueta(QStringLiteral("Nombre de la terminal"),
                                                QStringLiteral("tituloDialogo"), RolTexto::titularPequeno));
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtAliasTerminal");
    op.pista = QStringLiteral("Ej. Mostrador 1");
    op.autofocus = true;
    auto* campo = new AppTextfieldRedondeado(op);
    campo->setTexto(alias);
    d->columna()->addWidget(campo);
    // The handlers hold a QPointer so that a click handled after the dialog has been destroyed
    // finds null and does nothing.
    QPointer<DialogoTarjeta> dp = d;
    auto* cancelar =
        piezas_mp::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        // The {} closes with an empty std::any, which the cast at the end turns into nullopt.
        if (dp) dp->cerrarCon({});
    });
    auto* guardar =
        piezas_mp::boton(QStringLiteral("Guardar"), QStringLiteral("btnGuardar"), QStringLiteral("lleno"));
    QObject::connect(guardar, &QPushButton::clicked, d, [dp, campo] {
        // The value must be exactly a QString, because any_cast does not convert: a different text
        // type would be read as a cancellation. The field belongs to the dialog's column, so
        // checking the dialog covers it too.
        if (dp) dp->cerrarCon(campo->texto());
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(guardar);
    d->columna()->addLayout(pie);
    // The result stays in a local because the cast below returns a pointer into it.
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null for an empty or different value where the reference
    // form would throw, so closing without saving needs no special case.
    if (const auto* t = std::any_cast<QString>(&r)) co_return *t;
    co_return std::nullopt;
}

} // namespace nuvra
