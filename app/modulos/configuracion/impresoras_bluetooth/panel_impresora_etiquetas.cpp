/*
 * Builds the label printer settings as a column of cards and repaints them from the controller.
 * Edits go out to the controller, either as the raw text of a field or as a whole modified copy of
 * the current configuration, and reactive values bring the result back through refrescar. That one
 * method decides which groups are visible, which options are marked and which step buttons are
 * enabled, so the constructor must create the widgets before its first call. The signals are
 * chosen, or blocked, so that a repaint isn't taken for a user edit.
 */
#include "modulos/configuracion/impresoras_bluetooth/panel_impresora_etiquetas.h"

#include "core/impresion/config_etiqueta.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "modulos/configuracion/impresoras_bluetooth/selector_impresora_windows.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace pz = piezas_configuracion;

namespace {

// Un campo de texto con su etiqueta encima, en una columna.
QLineEdit* campoEtiquetado(QBoxLayout* fila, const QString& etiqueta, const QString& nombre, int estirar) {
    // The new field has no parent yet; Qt adopts it once the enclosing layout is installed on a
    // widget. The returned pointer is for access only. The stretch factor shares out the width, as
    // with 3 for the IP and 1 for the port.
    auto* col = new QVBoxLayout;
    col->addWidget(pz::texto(etiqueta, "etiquetaGrande"));
    auto* campo = new QLineEdit;
    campo->setObjectName(nombre);
    col->addWidget(campo);
    fila->addLayout(col, estirar);
    return campo;
}

// Los campos de la pantalla siguen a su valor del controlador sin pisar lo que se teclea.
void ponerSiCambio(QLineEdit* campo, const QString& valor) {
    // A focused field keeps what the user is typing. The comparison also avoids a needless
    // setText, which would move the cursor and drop the selection.
    if (!campo->hasFocus() && campo->text() != valor) campo->setText(valor);
}

} // namespace

// The number's format is left to TamanoEtiqueta::mm, so the gap reads like the label measures;
// only the unit is added here.
QString PanelImpresoraEtiquetas::textoGap(double mm) {
    return TamanoEtiqueta::mm(mm) + QStringLiteral(" mm");
}

// The handlers test c_ before using it because it is a QPointer, which turns null if the
// controller is destroyed before the panel. The reference c is only used while the constructor
// runs.
PanelImpresoraEtiquetas::PanelImpresoraEtiquetas(ModuloImpresorasBluetoothController& c, QWidget* parent)
    : QWidget(parent)
    , c_(&c) {
    setObjectName(QStringLiteral("panelImpresoraEtiquetas"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    // 1. Destino.
    col->addWidget(pz::tituloSeccion(QStringLiteral("Destino de etiquetas")));
    auto* filaTipo = new QHBoxLayout;
    tipo_ = pz::segmentos(this, filaTipo, QStringLiteral("tipoEtiquetas_"),
                          {{QStringLiteral("Red"), QStringLiteral("RED")}, {QStringLiteral("PDF"), QStringLiteral("SISTEMA")}});
    // These icons pair with the segments by position: "lan" goes to RED and "picture_as_pdf" to
    // SISTEMA. Adding or reordering a segment means changing this list too.
    const QStringList iconosTipo{QStringLiteral("lan"), QStringLiteral("picture_as_pdf")};
    for (int i = 0; i < iconosTipo.size(); ++i)
        tipo_->button(i)->setIcon(iconoMaterial(iconosTipo[i], AppTheme::actual().colores.onSurfaceVariant, 18));
    col->addLayout(filaTipo);
    // buttonClicked answers to clicks and not to a setChecked from code, so marking the current
    // segment in refrescar doesn't change the destination again.
    connect(tipo_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        if (c_) c_->cambiarTipoEtiquetas(b->property("valor").toString());
    });

    // 2. Impresora de Windows, solo con "SISTEMA".
    grupoSistema_ = new QWidget;
    grupoSistema_->setObjectName(QStringLiteral("grupoSistemaEtiquetas"));
    auto* cs = new QVBoxLayout(grupoSistema_);
    cs->setContentsMargins(0, 0, 0, 0);
    cs->addWidget(pz::tituloSeccion(QStringLiteral("Impresora de etiquetas en Windows")));
    auto* tSistema = pz::tarjeta(QStringLiteral("tarjetaSistemaEtiquetas"));
    auto* cts = new QVBoxLayout(tSistema);
    cts->setContentsMargins(16, 12, 16, 12);
    // The callback receives an optional printer: empty when the user picks the row that asks each
    // time, otherwise the chosen entry. Both cases go to the controller unchanged.
    selector_ = new SelectorImpresoraWindows(QStringLiteral("selectorEtiquetas"), [this](const auto& i) {
        if (c_) c_->elegirImpresoraEtiqueta(i);
    });
    cts->addWidget(selector_);
    cs->addWidget(tSistema);
    col->addWidget(grupoSistema_);

    // 3. Red, solo con "RED".
    grupoRed_ = new QWidget;
    grupoRed_->setObjectName(QStringLiteral("grupoRedEtiquetas"));
    auto* cr = new QVBoxLayout(grupoRed_);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->addWidget(pz::tituloSeccion(QStringLiteral("Impresora de etiquetas en red")));
    auto* tRed = pz::tarjeta(QStringLiteral("tarjetaRedEtiquetas"));
    auto* ctr = new QVBoxLayout(tRed);
    ctr->setContentsMargins(16, 12, 16, 12);
    auto* campos = new QHBoxLayout;
    ip_ = campoEtiquetado(campos, QStringLiteral("IP"), QStringLiteral("ipEtiquetas"), 3);
    ip_->setPlaceholderText(QStringLiteral("192.168.1.60"));
    ip_->setInputMethodHints(Qt::ImhPreferNumbers);
    puerto_ = campoEtiquetado(campos, QStringLiteral("Puerto"), QStringLiteral("puertoEtiquetas"), 1);
    // The pattern also accepts an empty text, and that matters for Enter: QLineEdit emits
    // returnPressed only when its validator finds the input acceptable. The validator is a child
    // of the field because setValidator doesn't take ownership.
    puerto_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), puerto_));
    ctr->addLayout(campos);
    ctr->addWidget(pz::texto(QStringLiteral("Impresoras TSPL (RT-420BE, TSC, Xprinter de etiquetas) usan el puerto 9100."),
                             "cuerpoPequeno"));
    auto* filaProbar = new QHBoxLayout;
    filaProbar->addStretch(1);
    probarRed_ = pz::boton(QStringLiteral("Probar conexión"), QStringLiteral("probarConexionRedEtiquetas"), "",
                           QStringLiteral("lan"));
    filaProbar->addWidget(probarRed_);
    ctr->addLayout(filaProbar);
    cr->addWidget(tRed);
    col->addWidget(grupoRed_);
    // textEdited fires for typing but not for setText, so the refresh that follows each keystroke
    // can't echo back here. Typing only updates the controller's text; pressing Enter in either
    // field is what calls guardarRedEtiquetas.
    connect(ip_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->ipEtiquetasCtrl = t;
    });
    connect(puerto_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->puertoEtiquetasCtrl = t;
    });
    for (auto* campo : {ip_, puerto_})
        connect(campo, &QLineEdit::returnPressed, this, [this] {
            if (c_) c_->guardarRedEtiquetas();
        });
    // The button isn't disabled here. Its busy look follows probandoRedEtiquetas, which triggers
    // refrescar when it changes.
    connect(probarRed_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->probarConexionRedEtiquetas(), QStringLiteral("Impresoras"));
    });

    // 5. Tamaño.
    col->addWidget(pz::tituloSeccion(QStringLiteral("Tamaño de etiqueta")));
    auto* tTamano = pz::tarjeta(QStringLiteral("tarjetaTamanoEtiqueta"));
    auto* ctt = new QVBoxLayout(tTamano);
    ctt->setContentsMargins(16, 12, 16, 12);
    ctt->setSpacing(8);
    auto* filaChips = new FilaAjustable(nullptr, 8, Qt::AlignLeft);
    // Each pair holds the visible text and the key. The key ends up in the chip's "valor"
    // property, which refrescar compares with claveTamano, so "personalizado" must be spelled the
    // same in both places.
    QList<std::pair<QString, QString>> opciones;
    for (const auto& t : TamanoEtiqueta::predefinidos())
        opciones.append({t.etiqueta(), t.clave});
    opciones.append({QStringLiteral("Personalizado"), QStringLiteral("personalizado")});
    for (const auto& [texto, clave] : opciones) {
        auto* chip = new QPushButton(texto);
        chip->setObjectName(QStringLiteral("tamano_") + clave);
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setProperty("valor", clave);
        // The chips belong to no exclusive button group. It is refrescar that leaves checked only
        // those whose key matches the configuration.
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        filaChips->addWidget(chip);
        chips_.append(chip);
        // Un toque sobre el ya elegido también vuelve a aplicar su tamaño (y a llenar los
        // campos); el chip no se desmarca.
        connect(chip, &QPushButton::clicked, this, [this, clave] {
            if (c_) c_->cambiarTamanoEtiqueta(clave);
            // A click has already flipped the checkable chip by the time this runs. If the chosen
            // size equals the current one, there may be no change to announce, so the direct call
            // restores the mark.
            refrescar();
        });
    }
    ctt->addLayout(filaChips);
    grupoPersonalizado_ = new QWidget;
    grupoPersonalizado_->setObjectName(QStringLiteral("grupoTamanoPersonalizado"));
    auto* filaMedidas = new QHBoxLayout(grupoPersonalizado_);
    filaMedidas->setContentsMargins(0, 0, 0, 0);
    ancho_ = campoEtiquetado(filaMedidas, QStringLiteral("Ancho (mm)"), QStringLiteral("anchoEtiqueta"), 1);
    alto_ = campoEtiquetado(filaMedidas, QStringLiteral("Alto (mm)"), QStringLiteral("altoEtiqueta"), 1);
    for (auto* campo : {ancho_, alto_})
        campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* guardar = pz::boton(QStringLiteral("Guardar"), QStringLiteral("guardarTamano"), "");
    filaMedidas->addWidget(guardar, 0, Qt::AlignBottom);
    ctt->addWidget(grupoPersonalizado_);
    // Width and height travel as typed text and don't touch the configuration from here. The
    // Guardar button hands over to guardarTamanoPersonalizado, which works from the controller's
    // own values.
    connect(ancho_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->anchoCtrl = t;
    });
    connect(alto_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->altoCtrl = t;
    });
    connect(guardar, &QPushButton::clicked, this, [this] {
        if (c_) c_->guardarTamanoPersonalizado();
    });
    // El texto pequeño del tema es de 12.
    actual_ = pz::texto(QString(), "cuerpoPequeno", QStringLiteral("tamanoActual"));
    ctt->addWidget(actual_);
    col->addWidget(tTamano);

    // 6. Contenido.
    col->addWidget(pz::tituloSeccion(QStringLiteral("Contenido")));
    auto* tContenido = pz::tarjeta(QStringLiteral("tarjetaContenidoEtiqueta"));
    auto* ctc = new QVBoxLayout(tContenido);
    ctc->setContentsMargins(16, 12, 16, 12);
    ctc->setSpacing(6);
    auto* filaQr = new QHBoxLayout;
    filaQr->setSpacing(12);
    auto* iconoQr = new BotonIcono(QStringLiteral("qr_code_2"), {}, QStringLiteral("iconoQr"), nullptr, 22);
    // The icon is decoration with no click handler, so it stays out of the keyboard's tab order.
    iconoQr->setFocusPolicy(Qt::NoFocus);
    filaQr->addWidget(iconoQr, 0, Qt::AlignTop);
    auto* textosQr = new QVBoxLayout;
    textosQr->setSpacing(2);
    textosQr->addWidget(pz::texto(QStringLiteral("QR con NOMBRE|SKU"), "tituloPequeno"));
    textosQr->addWidget(pz::texto(
        QStringLiteral("Se lee con la cámara o el PDA y encuentra el artículo por su clave sin mezclar búsquedas."),
        "cuerpoPequeno"));
    filaQr->addLayout(textosQr, 1);
    ctc->addLayout(filaQr);
    ctc->addWidget(pz::divisor());
    precio_ = new QCheckBox(QStringLiteral("Imprimir precio de venta"));
    precio_->setObjectName(QStringLiteral("incluirPrecio"));
    ctc->addWidget(precio_);
    barras_ = new QCheckBox(QStringLiteral("Imprimir código de barras (Code 128)"));
    barras_->setObjectName(QStringLiteral("incluirCodigoBarras"));
    ctc->addWidget(barras_);
    auto* subBarras = pz::texto(QStringLiteral("Solo si el artículo tiene código de barras capturado"), "cuerpoPequeno");
    subBarras->setContentsMargins(24, 0, 0, 0);
    ctc->addWidget(subBarras);
    col->addWidget(tContenido);
    // toggled also fires when code calls setChecked, unlike clicked. That is why refrescar blocks
    // the signals of both boxes while it sets them. The copy starts from the configuration in
    // force at that moment, so the other settings are kept.
    connect(precio_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) guardar_(c_->configEtiquetas().copyWith([v](auto& x) { x.incluirPrecio = v; }));
    });
    connect(barras_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) guardar_(c_->configEtiquetas().copyWith([v](auto& x) { x.incluirCodigoBarras = v; }));
    });

    // 7. Ajustes TSPL, salvo con "SISTEMA".
    grupoTspl_ = new QWidget;
    grupoTspl_->setObjectName(QStringLiteral("grupoTspl"));
    auto* cg = new QVBoxLayout(grupoTspl_);
    cg->setContentsMargins(0, 0, 0, 0);
    cg->addWidget(pz::tituloSeccion(QStringLiteral("Ajustes TSPL")));
    auto* tTspl = pz::tarjeta(QStringLiteral("tarjetaTspl"));
    auto* ctl = new QVBoxLayout(tTspl);
    ctl->setContentsMargins(16, 12, 16, 12);
    ctl->setSpacing(6);
    gap_ = filaPaso_(ctl, QStringLiteral("Separación entre etiquetas (GAP)"), QStringLiteral("Gap"));
    densidad_ = filaPaso_(ctl, QStringLiteral("Densidad (oscuridad)"), QStringLiteral("Densidad"));
    velocidad_ = filaPaso_(ctl, QStringLiteral("Velocidad"), QStringLiteral("Velocidad"));
    celda_ = filaPaso_(ctl, QStringLiteral("Tamaño de celda QR"), QStringLiteral("CeldaQr"));
    // El selector va bajo su título: junto a él no cabe en un teléfono.
    ctl->addWidget(pz::texto(QStringLiteral("Corrección de error QR"), "cuerpoMediano"));
    auto* segmentosEcc = new QHBoxLayout;
    ecc_ = pz::segmentos(this, segmentosEcc, QStringLiteral("eccQr_"),
                         {{QStringLiteral("L"), QStringLiteral("L")},
                          {QStringLiteral("M"), QStringLiteral("M")},
                          {QStringLiteral("Q"), QStringLiteral("Q")},
                          {QStringLiteral("H"), QStringLiteral("H")}});
    ctl->addLayout(segmentosEcc);
    cg->addWidget(tTspl);
    col->addWidget(grupoTspl_);
    // As with the destination, only a click gets here, so marking the saved level during a refresh
    // saves nothing.
    connect(ecc_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        const QString nivel = b->property("valor").toString();
        if (c_) guardar_(c_->configEtiquetas().copyWith([&](auto& x) { x.nivelEccQr = nivel; }));
    });
    // Connects one step button to one change. The change is stored in the connection, but the
    // configuration is read at each click, so repeated clicks build on the latest value and not on
    // the one present when the panel was built.
    auto paso = [this](QToolButton* b, auto cambio) {
        connect(b, &QToolButton::clicked, this, [this, cambio] {
            if (c_) guardar_(c_->configEtiquetas().copyWith(cambio));
        });
    };
    // Half-millimetre steps within 0 to 20: 2.0 goes down to 1.5, and 0.3 would give -0.2 but
    // stops at 0. The limits in this block are repeated in refrescar, which disables the button at
    // each end, so change both together.
    paso(gap_.menos, [](auto& x) { x.gapMm = std::clamp(x.gapMm - 0.5, 0.0, 20.0); });
    paso(gap_.mas, [](auto& x) { x.gapMm = std::clamp(x.gapMm + 0.5, 0.0, 20.0); });
    // Clamping after the step also pulls in a stored value outside the range: a density of 18
    // becomes 17 and then 15 on the first press of the minus button.
    paso(densidad_.menos, [](auto& x) { x.densidad = std::clamp(x.densidad - 1, 0, 15); });
    paso(densidad_.mas, [](auto& x) { x.densidad = std::clamp(x.densidad + 1, 0, 15); });
    // Speed and cell size start at 1 and not at 0, unlike the gap and the density.
    paso(velocidad_.menos, [](auto& x) { x.velocidad = std::clamp(x.velocidad - 1, 1, 10); });
    paso(velocidad_.mas, [](auto& x) { x.velocidad = std::clamp(x.velocidad + 1, 1, 10); });
    paso(celda_.menos, [](auto& x) { x.celdaQr = std::clamp(x.celdaQr - 1, 1, 10); });
    paso(celda_.mas, [](auto& x) { x.celdaQr = std::clamp(x.celdaQr + 1, 1, 10); });

    // 8. Prueba.
    auto* filaPrueba = new QHBoxLayout;
    prueba_ = pz::boton(QStringLiteral("Imprimir etiqueta de prueba"), QStringLiteral("imprimirPruebaEtiquetas"),
                        "contorno", QStringLiteral("label"));
    filaPrueba->addWidget(prueba_);
    filaPrueba->addStretch(1);
    col->addLayout(filaPrueba);
    // La sección de tickets es más alta: lo que sobra queda debajo, no entre las tarjetas.
    col->addStretch(1);
    connect(prueba_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirPruebaEtiquetas(), QStringLiteral("Impresoras"));
    });

    auto& a = c.ajustes;
    // Whatever changes, the whole panel is repainted and the new value is ignored, since refrescar
    // reads everything from the controller. Subscribing comes after the widgets are built because
    // refrescar uses them without null checks.
    auto rehacer = [this](const auto&) { refrescar(); };
    alCambiar(this, a.configEtiquetas, rehacer);
    alCambiar(this, a.impresoraSistemaEtiquetaUrl, rehacer);
    alCambiar(this, a.impresoraSistemaEtiquetaNombre, rehacer);
    alCambiar(this, c.impresorasSistema, rehacer);
    // The text fields are watched too, so a value the controller fills in or corrects reaches the
    // screen without a user edit.
    for (auto* p : {&c.ipEtiquetasCtrl, &c.puertoEtiquetasCtrl, &c.anchoCtrl, &c.altoCtrl})
        alCambiar(this, *p, rehacer);
    for (auto* p : {&c.probandoRedEtiquetas, &c.imprimiendoPruebaEtiquetas})
        alCambiar(this, *p, rehacer);
    // The first paint can't wait for a change: until now the value labels are empty and no group
    // has been shown or hidden according to the configuration.
    refrescar();
}

// Creates the row but connects nothing; the constructor attaches the steps afterwards. The key
// completes the object names, so "Gap" gives menosGap, valorGap and masGap. The returned struct
// only carries pointers to widgets that end up owned by the card.
PanelImpresoraEtiquetas::FilaPaso PanelImpresoraEtiquetas::filaPaso_(QVBoxLayout* col, const QString& titulo,
                                                                     const QString& clave) {
    FilaPaso f;
    auto* fila = new QHBoxLayout;
    fila->setSpacing(4);
    fila->addWidget(pz::texto(titulo, "cuerpoMediano"), 1);
    f.menos = new BotonIcono(QStringLiteral("remove"), QStringLiteral("Menos"), QStringLiteral("menos") + clave);
    f.valor = pz::texto(QString(), "tituloPequeno", QStringLiteral("valor") + clave);
    f.valor->setWordWrap(false);
    // A fixed minimum width and centred text keep the buttons from shifting as the value goes from
    // 9 to 10, for example.
    f.valor->setMinimumWidth(56);
    f.valor->setAlignment(Qt::AlignCenter);
    f.mas = new BotonIcono(QStringLiteral("add"), QStringLiteral("Más"), QStringLiteral("mas") + clave);
    fila->addWidget(f.menos);
    fila->addWidget(f.valor);
    fila->addWidget(f.mas);
    col->addLayout(fila);
    return f;
}

// Passes on the complete configuration and doesn't repaint. The refresh comes from the
// subscription to ajustes.configEtiquetas.
void PanelImpresoraEtiquetas::guardar_(const ConfigImpresoraEtiquetas& config) {
    if (c_) c_->guardarConfigEtiquetas(config);
}

// Can be called at any time after construction and as often as needed: it reads the current state
// and saves nothing. Without a controller it leaves the last painted state in place.
void PanelImpresoraEtiquetas::refrescar() {
    if (!c_) return;
    auto& c = *c_;
    const ConfigImpresoraEtiquetas cfg = c.configEtiquetas();
    // The destination is the one the printing service derives from the configuration, and it
    // governs the groups below. SISTEMA shows the Windows printer alone; RED shows the network
    // card and the TSPL settings.
    const QString tipo = EtiquetasImpresionService::tipoEfectivo(cfg);
    const bool sistema = tipo == QLatin1String("SISTEMA");
    pz::marcarValor(tipo_, tipo);

    grupoSistema_->setVisible(sistema);
    // The selector is updated even while its group is hidden, so it is already current when the
    // destination changes to SISTEMA.
    selector_->actualizar(QStringLiteral("Etiquetas"), c.impresorasSistema.value(),
                          c.ajustes.impresoraSistemaEtiquetaUrl.value(), c.ajustes.impresoraSistemaEtiquetaNombre.value());

    grupoRed_->setVisible(tipo == QLatin1String("RED"));
    ponerSiCambio(ip_, c.ipEtiquetasCtrl.value());
    // El puerto corregido al guardar se ve aunque el campo tenga el foco.
    if (puerto_->text() != c.puertoEtiquetasCtrl.value()) puerto_->setText(c.puertoEtiquetasCtrl.value());
    pz::ocupar(probarRed_, c.probandoRedEtiquetas.value());

    const bool personalizado = cfg.claveTamano == QLatin1String("personalizado");
    for (auto* chip : chips_) {
        const QSignalBlocker b(chip);
        // A key that matches no chip leaves them all unchecked.
        chip->setChecked(chip->property("valor").toString() == cfg.claveTamano);
    }
    grupoPersonalizado_->setVisible(personalizado);
    // The measures are written even with the focus in the field, so a chip or a correction can
    // fill them. Ordinary typing isn't disturbed, because textEdited has already stored the same
    // text in the controller and the comparison finds no difference.
    if (ancho_->text() != c.anchoCtrl.value()) ancho_->setText(c.anchoCtrl.value());
    if (alto_->text() != c.altoCtrl.value()) alto_->setText(c.altoCtrl.value());
    // This line describes the configuration and not the text being typed, so it keeps the old
    // measures until the new ones are saved.
    actual_->setText(QStringLiteral("Actual: ") + TamanoEtiqueta{cfg.claveTamano, cfg.anchoMm, cfg.altoMm}.etiqueta());

    {
        // Without these blockers, setChecked would emit toggled and a repaint would save the
        // configuration again. The braces end the blocking as soon as both boxes are set.
        const QSignalBlocker b1(precio_);
        const QSignalBlocker b2(barras_);
        precio_->setChecked(cfg.incluirPrecio);
        barras_->setChecked(cfg.incluirCodigoBarras);
    }

    // The test is for anything other than SISTEMA, so these settings don't depend on the network
    // card being visible.
    grupoTspl_->setVisible(!sistema);
    auto ponerPaso = [](FilaPaso& f, const QString& texto, bool menos, bool mas) {
        f.valor->setText(texto);
        f.menos->setEnabled(menos);
        f.mas->setEnabled(mas);
    };
    // Each button is enabled only while there is room to move: at a gap of 0 the minus button goes
    // off, and at 20 the plus button does. Limits must match the clamps in the constructor.
    ponerPaso(gap_, textoGap(cfg.gapMm), cfg.gapMm > 0, cfg.gapMm < 20);
    ponerPaso(densidad_, QString::number(cfg.densidad), cfg.densidad > 0, cfg.densidad < 15);
    ponerPaso(velocidad_, QString::number(cfg.velocidad), cfg.velocidad > 1, cfg.velocidad < 10);
    ponerPaso(celda_, QString::number(cfg.celdaQr), cfg.celdaQr > 1, cfg.celdaQr < 10);
    pz::marcarValor(ecc_, cfg.nivelEccQr);

    // Follows the controller's flag, so the button recovers when the flag drops, however the test
    // print ended.
    pz::ocupar(prueba_, c.imprimiendoPruebaEtiquetas.value());
}

} // namespace nuvra
