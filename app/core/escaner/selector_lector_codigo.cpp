/*
 * Shows the two reader choices as radio buttons and keeps them in step with the preferences
 * service. A click only saves the chosen word; the observed preference then calls marcar, which
 * moves the mark. When the service is not registered, the camera is marked and clicks save
 * nothing.
 */
#include "core/escaner/selector_lector_codigo.h"

#include "core/escaner/lector_codigo.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// The button needs its object name and enabled state before this call, because the subtitle copies
// both once: "camara" gives "camaraSubtitulo", and a disabled button gets a disabled subtitle.
QWidget* opcion(QRadioButton* boton, const QString& titulo, const QString& subtitulo) {
    auto* w = new QWidget;
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 4, 0, 4);
    c->setSpacing(0);
    boton->setText(titulo);
    auto* sub = new QLabel(subtitulo);
    sub->setObjectName(boton->objectName() + QStringLiteral("Subtitulo"));
    sub->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    sub->setWordWrap(true);
    sub->setContentsMargins(28, 0, 0, 0);
    sub->setEnabled(boton->isEnabled());
    c->addWidget(boton);
    c->addWidget(sub);
    return w;
}

} // namespace

SelectorLectorCodigo::SelectorLectorCodigo(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("selectorLectorCodigo"));
    const bool terminal = LectorCodigo::esTerminalAndroid();

    auto* encabezado = new QHBoxLayout;
    encabezado->setSpacing(12);
    auto* icono = new BotonIcono(QStringLiteral("qr_code_scanner"), {}, QStringLiteral("icono"), nullptr, 22);
    icono->setColorIcono(AppTheme::actual().colores.primary);
    // Here the icon button is only decoration, so it stays out of the keyboard focus order.
    icono->setFocusPolicy(Qt::NoFocus);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* titulo = new QLabel(QStringLiteral("Lector de código de barras"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    auto* subtitulo = new QLabel(QStringLiteral("Se guarda solo en este dispositivo"));
    subtitulo->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    textos->addWidget(titulo);
    textos->addWidget(subtitulo);
    encabezado->addWidget(icono);
    encabezado->addLayout(textos, 1);

    camara_ = new QRadioButton;
    camara_->setObjectName(QStringLiteral("camara"));
    pda_ = new QRadioButton;
    pda_->setObjectName(QStringLiteral("pda"));
    pda_->setEnabled(terminal);
    // opcion() places each button in a different parent widget, where Qt's automatic exclusivity
    // between siblings would not reach. The group is what keeps a single one checked.
    auto* grupo = new QButtonGroup(this);
    grupo->addButton(camara_);
    grupo->addButton(pda_);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    columna->addLayout(encabezado);
    columna->addWidget(opcion(camara_, QStringLiteral("Cámara celular"),
                              QStringLiteral("Escanea códigos de barras y QR con la cámara")));
    columna->addWidget(opcion(pda_, QStringLiteral("Scanner PDA (láser)"),
                              terminal
                                  ? QStringLiteral("Usa el láser integrado de la terminal (botón de escaneo)")
                                  : QStringLiteral("Solo disponible en terminales Android")));

    auto* ajustes = buscarSiExiste<AppSettingsService>();
    if (ajustes) {
        observar(this, ajustes->lectorCodigo, [this](const QString& v) { marcar(v); });
    } else {
        marcar({});
    }
    // The service is looked up again on each click, so the lambda keeps no pointer to it.
    auto elegir = [](const QString& valor) {
        if (auto* a = buscarSiExiste<AppSettingsService>()) a->guardarLectorCodigo(valor);
    };
    // clicked is not emitted by setChecked, so the marks set in marcar do not write the preference
    // back.
    connect(camara_, &QRadioButton::clicked, this, [elegir] { elegir(QStringLiteral("camara")); });
    connect(pda_, &QRadioButton::clicked, this, [elegir] { elegir(QStringLiteral("pda")); });
}

// Marks the reader in effect, not the saved word: a saved "pda" on equipment that is not a
// terminal shows the camera, and the preference stays as it was.
void SelectorLectorCodigo::marcar(const QString& guardado) {
    const bool pda = LectorCodigo::efectivo(guardado, LectorCodigo::esTerminalAndroid()) == u"pda";
    // The checked button of an exclusive group ignores setChecked(false). Going from laser to
    // camera, this call changes nothing and the next one moves the mark.
    pda_->setChecked(pda);
    camara_->setChecked(!pda);
}

} // namespace nuvra
