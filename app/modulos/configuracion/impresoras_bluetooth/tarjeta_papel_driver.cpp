/*
 * Builds the paper and driver form and keeps it equal to the saved settings. Control handlers only
 * call the controller; when a setting changes, its subscription runs refrescar, which writes the
 * current values back into the controls and decides which groups are visible. That return path
 * must not look like user input, so refrescar blocks signals around the check boxes, segment
 * groups and combos. The controller is held in a QPointer and tested before each use, since
 * handlers may run after it is gone.
 */
#include "modulos/configuracion/impresoras_bluetooth/tarjeta_papel_driver.h"

#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/impresora_destino.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/configuracion/impresoras_bluetooth/modulo_impresoras_bluetooth_controller.h"
#include "modulos/configuracion/piezas_configuracion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

// The position here is also the row in the model combo: the constructor fills it in this order and
// refrescar looks the index up in this list. The first entry is what the combo shows for a family
// not found here.
const QStringList kFamilias{QStringLiteral("GENERAL"), QStringLiteral("EPSON"), QStringLiteral("POS80"),
                            QStringLiteral("TERMICA")};

QLabel* textoCard(const QString& t, const char* estilo, const QString& nombre = {}) {
    return piezas_configuracion::texto(t, estilo, nombre);
}

QFrame* divisor() {
    auto* d = new QFrame;
    d->setFrameShape(QFrame::HLine);
    return d;
}

// Un selector de segmentos: un botón marcable por opción, con su valor en el grupo.
QButtonGroup* segmentos(QWidget* dueno, QBoxLayout* fila, const QString& nombre,
                        const QList<std::pair<QString, int>>& opciones) {
    // The group belongs to dueno, while each button gets its parent from the layout it is added
    // to.
    auto* g = new QButtonGroup(dueno);
    g->setExclusive(true);
    for (const auto& [texto, valor] : opciones) {
        auto* b = new QPushButton(texto);
        // Names join the prefix and the value, as in "anchoPapel58" or "intensidad2", so each
        // button can be found by name.
        b->setObjectName(nombre + QString::number(valor));
        b->setProperty("tipo", QStringLiteral("segmento"));
        b->setCheckable(true);
        b->setAutoDefault(false);
        // The value doubles as the button id, so idClicked delivers the millimetres or the level
        // directly. Values must not be -1, which Qt takes as a request to assign an id itself.
        g->addButton(b, valor);
        fila->addWidget(b);
    }
    return g;
}

void marcar(QButtonGroup* g, int valor) {
    // Keeps the group's listeners from seeing a change made by code. The exclusive group still
    // unchecks the previous button, and a value with no button leaves the selection as it was.
    const QSignalBlocker b(g);
    if (auto* boton = g->button(valor)) boton->setChecked(true);
}

QCheckBox* interruptor(QVBoxLayout* col, const QString& titulo, const QString& subtitulo, const QString& nombre,
                       QLabel** sub = nullptr) {
    return piezas_configuracion::interruptor(col, titulo, subtitulo, nombre, sub);
}

} // namespace

QString TarjetaPapelDriver::textoMargen(double mm) {
    // The tolerance absorbs floating-point residue, so a value such as 2.0000000001 reads "2 mm".
    // A half step such as 2.5 takes the other branch and reads "2.5 mm".
    const bool entero = std::abs(mm - std::round(mm)) < 1e-9;
    return (entero ? QString::number(std::lround(mm)) : QString::number(mm, 'f', 1)) + QStringLiteral(" mm");
}

// Creates the sections from top to bottom, then subscribes to the settings and refreshes once.
// refrescar uses nearly every member pointer without a null check, so a new control must be
// created before that last call.
TarjetaPapelDriver::TarjetaPapelDriver(ModuloImpresorasBluetoothController& c, QWidget* parent)
    : QFrame(parent)
    , c_(&c) {
    setObjectName(QStringLiteral("tarjetaPapelDriver"));
    setProperty("tarjeta", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(6);

    // 1. Ancho de papel.
    auto* filaAncho = new QHBoxLayout;
    auto* textosAncho = new QVBoxLayout;
    textosAncho->addWidget(textoCard(QStringLiteral("Ancho de papel"), "tituloPequeno"));
    subAncho_ = textoCard(QString(), "cuerpoPequeno", QStringLiteral("subtituloAncho"));
    textosAncho->addWidget(subAncho_);
    filaAncho->addLayout(textosAncho, 1);
    ancho_ = segmentos(this, filaAncho, QStringLiteral("anchoPapel"), {{QStringLiteral("58"), 58}, {QStringLiteral("80"), 80}});
    col->addLayout(filaAncho);
    // idClicked answers to clicks, not to setChecked. Pressing the segment already marked also
    // emits it, so the controller can receive the current width again.
    connect(ancho_, &QButtonGroup::idClicked, this, [this](int mm) {
        if (c_) c_->cambiarAnchoMm(mm);
    });
    col->addWidget(divisor());

    // 2. Negritas.
    negritas_ = interruptor(col, QStringLiteral("Letra en negritas"),
                            QStringLiteral("Recomendado: el ticket se lee bien en cualquier impresora térmica sin ajustarla."),
                            QStringLiteral("negritas"));
    // toggled, unlike idClicked, also fires when code changes the box. That is why refrescar
    // blocks it.
    connect(negritas_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) c_->cambiarTicketNegritas(v);
    });
    col->addWidget(divisor());

    // 3. Márgenes.
    auto filaMargen = [&](const QString& titulo, bool izquierdo, QToolButton*& menos, QLabel*& valor,
                          QToolButton*& mas) {
        // The lambda serves both sides: it returns the new widgets through its reference
        // parameters, straight into the members. The click handlers outlive this call, so they
        // copy izquierdo instead of referring to it.
        auto* f = new QHBoxLayout;
        f->setSpacing(4);
        f->addWidget(textoCard(titulo, "cuerpoMediano"), 1);
        const QString lado = izquierdo ? QStringLiteral("Izq") : QStringLiteral("Der");
        menos = new BotonIcono(QStringLiteral("remove"), QStringLiteral("Menos"), QStringLiteral("menosMargen") + lado);
        valor = textoCard(QString(), "tituloPequeno", QStringLiteral("valorMargen") + lado);
        valor->setWordWrap(false);
        // A fixed width keeps the plus and minus buttons still when the text grows from "1 mm" to
        // "1.5 mm".
        valor->setFixedWidth(56);
        valor->setAlignment(Qt::AlignCenter);
        mas = new BotonIcono(QStringLiteral("add"), QStringLiteral("Más"), QStringLiteral("masMargen") + lado);
        f->addWidget(menos);
        f->addWidget(valor);
        f->addWidget(mas);
        col->addLayout(f);
        connect(menos, &QToolButton::clicked, this, [this, izquierdo] {
            // Sends a step and not a final value; the label changes when the setting does. From
            // 1.0, a click asks for -0.5.
            if (c_) c_->moverMargen(izquierdo, -0.5);
        });
        connect(mas, &QToolButton::clicked, this, [this, izquierdo] {
            if (c_) c_->moverMargen(izquierdo, 0.5);
        });
    };
    filaMargen(QStringLiteral("Margen izquierdo"), true, menosIzq_, valorIzq_, masIzq_);
    filaMargen(QStringLiteral("Margen derecho"), false, menosDer_, valorDer_, masDer_);
    col->addWidget(textoCard(QStringLiteral("Súbelo si tu impresora corta texto en la orilla. El ticket se reduce para "
                                            "caber; usa \"Imprimir prueba\" para calibrar."),
                             "cuerpoPequeno"));
    col->addWidget(divisor());

    // 4. Intensidad.
    col->addWidget(textoCard(QStringLiteral("Intensidad"), "tituloPequeno"));
    col->addWidget(textoCard(QStringLiteral("Sube si letras finas o acentos salen claros o punteados."), "cuerpoPequeno"));
    auto* filaIntensidad = new QHBoxLayout;
    intensidad_ = segmentos(this, filaIntensidad, QStringLiteral("intensidad"),
                            {{QStringLiteral("Normal"), 0}, {QStringLiteral("Oscura"), 1}, {QStringLiteral("Máxima"), 2}});
    filaIntensidad->addStretch(1);
    col->addLayout(filaIntensidad);
    connect(intensidad_, &QButtonGroup::idClicked, this, [this](int n) {
        if (c_) c_->cambiarIntensidad(n);
    });
    col->addWidget(divisor());

    // 5. Reforzar.
    engrosar_ = interruptor(col, QStringLiteral("Reforzar letra chica"),
                            QStringLiteral("Engruesa un punto cada trazo: sellos SAT, cadena y letra fina se marcan "
                                           "aunque la cabeza caliente poco."),
                            QStringLiteral("engrosar"));
    connect(engrosar_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) c_->cambiarEngrosar(v);
    });

    // 6. Envío directo, solo con "SISTEMA".
    grupoDirecto_ = new QWidget;
    auto* cd = new QVBoxLayout(grupoDirecto_);
    cd->setContentsMargins(0, 0, 0, 0);
    cd->addWidget(divisor());
    directo_ = interruptor(cd, QStringLiteral("Envío directo ESC/POS"),
                           QStringLiteral("El ticket va a la térmica sin el driver de Windows: sale nítido y respeta "
                                          "densidad/velocidad. Apágalo si la impresora no es ESC/POS (láser, PDF)."),
                           QStringLiteral("windowsDirecto"));
    connect(directo_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) c_->cambiarWindowsDirecto(v);
    });
    col->addWidget(grupoDirecto_);
    col->addWidget(divisor());

    // 7. Cabezal.
    col->addWidget(textoCard(QStringLiteral("Modelo de impresora (avanzado)"), "etiquetaGrande"));
    modelo_ = new QComboBox;
    modelo_->setObjectName(QStringLiteral("modeloCabeza"));
    // Sizes the combo by the 12 character minimum below and not by its longest entry, so a long
    // model name does not force the card wider.
    modelo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    modelo_->setMinimumContentsLength(12);
    for (const auto& f : kFamilias)
        modelo_->addItem(etiquetaFamiliaCabeza(f), f);
    col->addWidget(modelo_);
    // activated reports a choice by the user, not setCurrentIndex. The item data holds the family
    // code to save, which keeps the visible label out of the settings.
    connect(modelo_, &QComboBox::activated, this, [this](int i) {
        if (c_) c_->cambiarCabezaFamilia(modelo_->itemData(i).toString());
    });
    col->addWidget(textoCard(
        QStringLiteral("Si el ticket sale tenue, usa \"Probar modelos\": imprime una tira por modelo con su nombre. "
                       "Elige el que salga más oscuro. Si arriba de una tira sale una letra o símbolo suelto (á, #, x), "
                       "tu impresora no entiende ese modelo: no lo elijas. \"General\" no cambia nada en la impresora."),
        "cuerpoPequeno"));
    grupoDensidad_ = new QWidget;
    auto* cDen = new QVBoxLayout(grupoDensidad_);
    cDen->setContentsMargins(0, 0, 0, 0);
    cDen->addWidget(textoCard(QStringLiteral("Densidad de la cabeza"), "tituloPequeno"));
    cDen->addWidget(textoCard(QStringLiteral("Más calor = más oscuro."), "cuerpoPequeno"));
    auto* fDen = new QHBoxLayout;
    densidad_ = segmentos(this, fDen, QStringLiteral("densidadCabeza"),
                          {{QStringLiteral("Normal"), 0}, {QStringLiteral("Alta"), 1}, {QStringLiteral("Máxima"), 2}});
    fDen->addStretch(1);
    cDen->addLayout(fDen);
    col->addWidget(grupoDensidad_);
    connect(densidad_, &QButtonGroup::idClicked, this, [this](int n) {
        if (c_) c_->cambiarCabezaDensidad(n);
    });
    grupoVelocidad_ = new QWidget;
    auto* cVel = new QVBoxLayout(grupoVelocidad_);
    cVel->setContentsMargins(0, 0, 0, 0);
    cVel->addWidget(textoCard(QStringLiteral("Velocidad"), "tituloPequeno"));
    cVel->addWidget(textoCard(QStringLiteral("Lenta suele imprimir más parejo y oscuro."), "cuerpoPequeno"));
    auto* fVel = new QHBoxLayout;
    velocidad_ = segmentos(this, fVel, QStringLiteral("velocidadCabeza"),
                           {{QStringLiteral("Normal"), 0}, {QStringLiteral("Lenta"), 1}});
    fVel->addStretch(1);
    cVel->addLayout(fVel);
    col->addWidget(grupoVelocidad_);
    connect(velocidad_, &QButtonGroup::idClicked, this, [this](int n) {
        if (c_) c_->cambiarCabezaVelocidad(n);
    });
    auto* filaModelos = new QHBoxLayout;
    probarModelos_ = new QPushButton(QStringLiteral("Probar modelos"));
    probarModelos_->setObjectName(QStringLiteral("probarModelos"));
    probarModelos_->setProperty("tipo", QStringLiteral("contorno"));
    probarModelos_->setAutoDefault(false);
    // The spinner is a child of the button placed by hand, outside any layout, over the spot the
    // icon leaves free while the test runs.
    giraModelos_ = new IndicadorCircular(16, 2, probarModelos_);
    giraModelos_->move(10, 10);
    giraModelos_->hide();
    filaModelos->addWidget(probarModelos_);
    filaModelos->addStretch(1);
    col->addLayout(filaModelos);
    connect(probarModelos_, &QPushButton::clicked, this, [this] {
        // Only starts the work. The disabled button and the spinner follow from probandoModelos,
        // through refrescar.
        if (c_) lanzar(c_->imprimirPruebaModelos(), QStringLiteral("Impresoras"));
    });
    col->addWidget(divisor());

    // 8. Autocorte.
    autocorte_ = interruptor(col, QStringLiteral("Autocorte al terminar"), QString(), QStringLiteral("autocorte"),
                             &subAutocorte_);
    // The subtitle was created empty because its wording depends on the printer type; refrescar
    // fills it in through subAutocorte_.
    connect(autocorte_, &QCheckBox::toggled, this, [this](bool v) {
        if (c_) c_->cambiarAutocorte(v);
    });

    // 9. Perfil, salvo con "SISTEMA".
    grupoPerfil_ = new QWidget;
    auto* cPer = new QVBoxLayout(grupoPerfil_);
    cPer->setContentsMargins(0, 0, 0, 0);
    cPer->addWidget(divisor());
    cPer->addWidget(textoCard(QStringLiteral("Driver / perfil"), "etiquetaGrande"));
    perfil_ = new QComboBox;
    perfil_->setObjectName(QStringLiteral("perfilDriver"));
    // The code travels as item data: the handler saves it and refrescar finds the row by it, so
    // the order of the profiles does not matter.
    for (const auto& p : DriverPerfilOption::todos())
        perfil_->addItem(p.nombre, p.codigo);
    cPer->addWidget(perfil_);
    connect(perfil_, &QComboBox::activated, this, [this](int i) {
        if (c_) c_->seleccionarPerfilDriver(perfil_->itemData(i).toString());
    });
    nombrePerfil_ = textoCard(QString(), "tituloPequeno", QStringLiteral("nombrePerfil"));
    descripcionPerfil_ = textoCard(QString(), "cuerpoPequeno", QStringLiteral("descripcionPerfil"));
    cPer->addWidget(nombrePerfil_);
    cPer->addWidget(descripcionPerfil_);
    col->addWidget(grupoPerfil_);

    auto& a = c.ajustes;
    // The generic parameter lets one lambda serve settings of different types; its value is
    // ignored because refrescar reads them all again. A full refresh is needed since one setting
    // affects several controls: the type, for instance, changes two groups and the autocut text. A
    // new setting shown here needs its own subscription, or its control goes stale.
    auto rehacer = [this](const auto&) { refrescar(); };
    alCambiar(this, a.impresoraTipo, rehacer);
    alCambiar(this, a.impresoraAnchoMm, rehacer);
    alCambiar(this, a.ticketNegritas, rehacer);
    alCambiar(this, a.impresoraMargenIzqMm, rehacer);
    alCambiar(this, a.impresoraMargenDerMm, rehacer);
    alCambiar(this, a.impresoraIntensidad, rehacer);
    alCambiar(this, a.impresoraEngrosar, rehacer);
    alCambiar(this, a.impresoraWindowsDirecto, rehacer);
    alCambiar(this, a.cabezaFamilia, rehacer);
    alCambiar(this, a.cabezaDensidad, rehacer);
    alCambiar(this, a.cabezaVelocidad, rehacer);
    alCambiar(this, a.impresoraAutocorte, rehacer);
    alCambiar(this, a.impresoraDriverPerfil, rehacer);
    // This one is a passing state of the controller, not a setting, but it takes the same route to
    // the button and spinner.
    alCambiar(this, c.probandoModelos, rehacer);
    refrescar();
}

// Can run as often as needed: it reads settings and writes controls, and saves nothing.
void TarjetaPapelDriver::refrescar() {
    if (!c_) return;
    auto& c = *c_;
    auto& a = c.ajustes;
    const QString tipo = c.tipo();
    const bool sistema = tipo == QLatin1String("SISTEMA");
    // Any width other than 80 is shown as 58, so a stored 72 marks the 58 segment. The stored
    // value is not touched.
    const int ancho = a.impresoraAnchoMm.value() == 80 ? 80 : 58;
    const auto& perfil = c.perfilActual();
    // The count depends on the profile as well as the width, so a change of either has to pass
    // through here.
    subAncho_->setText(QStringLiteral("58 mm o 80 mm · %1 caracteres").arg(caracteresAnchoPapel(ancho, perfil.codigo)));
    marcar(ancho_, ancho);
    {
        // Without the blockers, a setting that changes elsewhere would make setChecked emit
        // toggled, and the handler would save it again in the middle of the refresh. They last
        // until the closing brace, so the user's next click is heard.
        const QSignalBlocker b1(negritas_), b2(engrosar_), b3(directo_), b4(autocorte_);
        negritas_->setChecked(a.ticketNegritas.value());
        engrosar_->setChecked(a.impresoraEngrosar.value());
        directo_->setChecked(a.impresoraWindowsDirecto.value());
        autocorte_->setChecked(c.autocorte());
    }
    // Margins are normalized before being shown or compared, so the label and the button limits
    // agree on one number.
    const double izq = normalizarMargenImpresoraMm(a.impresoraMargenIzqMm.value());
    const double der = normalizarMargenImpresoraMm(a.impresoraMargenDerMm.value());
    valorIzq_->setText(textoMargen(izq));
    valorDer_->setText(textoMargen(der));
    // Each button is disabled at its own end of the 0 to 10 range: at 0 only plus works, at 10
    // only minus, and at 9.5 both do.
    menosIzq_->setEnabled(izq > 0);
    masIzq_->setEnabled(izq < 10);
    menosDer_->setEnabled(der > 0);
    masDer_->setEnabled(der < 10);
    const int nivel = a.impresoraIntensidad.value();
    // Levels 0 and 2 are kept and everything else falls to the middle one: 1, 5 and -1 all mark
    // "Oscura".
    marcar(intensidad_, nivel == 0 || nivel == 2 ? nivel : 1);
    grupoDirecto_->setVisible(sistema);
    const QString familia = normalizarFamiliaCabeza(a.cabezaFamilia.value());
    {
        const QSignalBlocker b(modelo_);
        // indexOf gives -1 for a family outside the list, and that index would leave the combo
        // blank; max turns it into row 0.
        modelo_->setCurrentIndex(std::max<int>(0, int(kFamilias.indexOf(familia))));
    }
    const bool general = familia == QLatin1String("GENERAL");
    grupoDensidad_->setVisible(!general);
    // Speed needs two conditions: a family other than "GENERAL", and one that has a speed setting.
    // Density needs only the first.
    grupoVelocidad_->setVisible(!general && familiaCabezaTieneVelocidad(familia));
    const int densidad = a.cabezaDensidad.value();
    // The fallbacks differ: an unexpected density marks 1, "Alta", while an unexpected speed on
    // the next line marks 0, "Normal".
    marcar(densidad_, densidad == 0 || densidad == 2 ? densidad : 1);
    marcar(velocidad_, a.cabezaVelocidad.value() == 1 ? 1 : 0);
    const bool probando = c.probandoModelos.value();
    probarModelos_->setEnabled(!probando);
    giraModelos_->setVisible(probando);
    // The icon is removed during the test because the spinner occupies its place, and drawn again
    // afterwards in the theme's current primary color.
    probarModelos_->setIcon(probando ? QIcon() : iconoMaterial(QStringLiteral("compare"), AppTheme::actual().colores.primary, 18));
    subAutocorte_->setText(sistema ? QStringLiteral("Manda el corte a la impresora de tickets. Apágalo si el driver de "
                                                    "Windows ya corta solo.")
                                   : QStringLiteral("Corta el papel al final de cada ticket."));
    // The opposite of grupoDirecto_: with "SISTEMA" the direct sending switch is visible and the
    // profile is not; with any other type it is the reverse.
    grupoPerfil_->setVisible(!sistema);
    {
        const QSignalBlocker b(perfil_);
        // A profile code missing from the combo gives -1 and falls back to the first row. The name
        // and description below come from perfil itself, not from the selected row.
        perfil_->setCurrentIndex(std::max<int>(0, perfil_->findData(perfil.codigo)));
    }
    nombrePerfil_->setText(perfil.nombre);
    descripcionPerfil_->setText(perfil.descripcion);
}

} // namespace nuvra
