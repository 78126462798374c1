/*
 * Builds a title bar from left to right: an optional initial button, the title, then the actions.
 * The initial button is chosen once, in the constructor, from the options and a navigation link
 * that all bars share. That link therefore has to be set before a bar is built, or the bar gets no
 * button of its own. Colours are applied last, because that step looks for buttons already in
 * place, and again on each theme change.
 */
#include "core/ui/app_titulo_appbar.h"

#include "core/theme/app_theme.h"
#include "core/ui/boton_icono.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QLabel>

namespace nuvra {

namespace {

// Created empty on first use and shared by the whole process.
std::optional<EnlaceNavegacionBarra>& enlaceGlobal() {
    static std::optional<EnlaceNavegacionBarra> enlace;
    return enlace;
}

} // namespace

bool AppTituloAppbar::ofreceBotonInicio(bool botonInicialPropio, bool hayNavegador, bool puedeVolver,
                                        const QString& ruta) {
    if (!botonInicialPropio || !hayNavegador || puedeVolver) return false;
    // "/?x=1" is cut to "/", which is a root, so no button is offered; "/ventas?id=3" becomes
    // "/ventas" and gets one.
    const QString nombre = ruta.section(QLatin1Char('?'), 0, 0).trimmed();
    static const QStringList raices{QStringLiteral("/"), QStringLiteral("/menu-principal-ventas"),
                                    QStringLiteral("/arranque"), QStringLiteral("/auth-usuarios")};
    return !nombre.isEmpty() && !raices.contains(nombre);
}

void AppTituloAppbar::ponerNavegacion(std::optional<EnlaceNavegacionBarra> enlace) {
    enlaceGlobal() = std::move(enlace);
}

const std::optional<EnlaceNavegacionBarra>& AppTituloAppbar::navegacion() {
    return enlaceGlobal();
}

AppTituloAppbar::AppTituloAppbar(const QString& titulo, QWidget* parent)
    : AppTituloAppbar(titulo, Opciones{}, parent) {}

AppTituloAppbar::AppTituloAppbar(const QString& titulo, const Opciones& opciones, QWidget* parent)
    : QFrame(parent)
    , opciones_(opciones) {
    setObjectName(QStringLiteral("appTituloAppbar"));
    setProperty("barraApp", true);
    setFixedHeight(opciones_.altoBarra);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(8, 0, 8, 0);
    fila_->setSpacing(4);

    construirBotonInicial();

    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("tituloAppbar"));
    titulo_->setProperty("tituloBarra", true);
    titulo_->setTextFormat(Qt::PlainText);
    // Ignored keeps a long title from widening the bar: the label takes the space left over, down
    // to 40 pixels.
    titulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulo_->setMinimumWidth(40);
    fila_->addSpacing(inicial_ ? 4 : 8);
    fila_->addWidget(titulo_, 1);

    // Null entries are skipped; the others become children of the bar, which then deletes them
    // with itself.
    for (auto* accion : opciones_.acciones) {
        if (!accion) continue;
        accion->setParent(this);
        fila_->addWidget(accion, 0, Qt::AlignVCenter);
    }
    aplicarColores();
    alCambiarTema(this, [this] { aplicarColores(); });
}

void AppTituloAppbar::setTitulo(const QString& titulo) {
    titulo_->setText(titulo);
}

QSize AppTituloAppbar::sizeHint() const {
    return {QFrame::sizeHint().width(), opciones_.altoBarra};
}

void AppTituloAppbar::construirBotonInicial() {
    // An explicit button wins before navigation is consulted, even when botonInicialPropio is
    // false.
    if (opciones_.botonInicial) {
        inicial_ = opciones_.botonInicial;
        inicial_->setParent(this);
        fila_->addWidget(inicial_, 0, Qt::AlignVCenter);
        return;
    }
    const auto& nav = enlaceGlobal();
    const bool hayNavegador = nav.has_value();
    // The link and its function are tested before the call, since calling an empty std::function
    // throws.
    const bool puedeVolver = hayNavegador && nav->puedeVolver && nav->puedeVolver();
    QString ruta = opciones_.ruta;
    if (ruta.trimmed().isEmpty() && hayNavegador && nav->rutaActual) ruta = nav->rutaActual();
    if (ofreceBotonInicio(opciones_.botonInicialPropio, hayNavegador, puedeVolver, ruta)) {
        auto* inicio =
            new BotonIcono(QStringLiteral("home"), QStringLiteral("Inicio"), QStringLiteral("inicio"), this);
        // The link is looked up again at each click, so a replaced one takes effect and a
        // withdrawn one makes the click do nothing.
        connect(inicio, &QToolButton::clicked, this, [] {
            if (const auto& n = enlaceGlobal(); n && n->irAlInicio) n->irAlInicio();
        });
        inicial_ = inicio;
    } else if (opciones_.botonInicialPropio && puedeVolver) {
        // Never competes with the home button, because ofreceBotonInicio returns false whenever
        // going back is possible.
        auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Atrás"),
                                      QStringLiteral("volver"), this);
        connect(volver, &QToolButton::clicked, this, [] {
            if (const auto& n = enlaceGlobal(); n && n->volver) n->volver();
        });
        inicial_ = volver;
    }
    if (inicial_) fila_->addWidget(inicial_, 0, Qt::AlignVCenter);
}

void AppTituloAppbar::aplicarColores() {
    const auto& tema = AppTheme::actual();
    QString hoja;
    if (opciones_.fondo)
        hoja += QStringLiteral("QFrame#appTituloAppbar { background-color: %1; }")
                    .arg(estilos_kit::css(*opciones_.fondo));
    if (opciones_.frente)
        hoja += QStringLiteral("QFrame#appTituloAppbar QLabel#tituloAppbar { color: %1; }")
                    .arg(estilos_kit::css(*opciones_.frente));
    // With neither colour given the sheet is empty, and the bar keeps the look it inherits.
    setStyleSheet(hoja);
    const std::optional<QColor> base =
        opciones_.frente ? opciones_.frente : std::optional<QColor>(tema.barraApp.frente);
    // The search covers nested children too, so icon buttons among the actions get the same base
    // colour as the initial one.
    for (auto* boton : findChildren<BotonIcono*>())
        boton->setColorBase(base);
}

} // namespace nuvra
