#include "core/theme/proveedor_tema_sistema.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QTimer>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace nuvra {

#ifndef Q_OS_WIN
namespace {

bool paletaOscura(const QPalette& p) {
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

// La paleta que da la plataforma. Una vez que el programa puso la suya, la de la
// aplicación ya no la refleja: se quita un instante (sin volver al ciclo de eventos,
// así que nada llega a pintarse) para leer la de la plataforma y se repone.
bool plataformaOscura() {
    if (!QCoreApplication::testAttribute(Qt::AA_SetPalette)) return paletaOscura(QGuiApplication::palette());
    CambioPaletaPropio propio;
    const QPalette nuestra = QGuiApplication::palette();
    QPalette sinRoles = nuestra;
    sinRoles.setResolveMask(0);
    QApplication::setPalette(sinRoles);
    const bool oscura = paletaOscura(QGuiApplication::palette());
    QApplication::setPalette(nuestra);
    return oscura;
}

} // namespace
#endif

ProveedorTemaSistemaEscritorio::ProveedorTemaSistemaEscritorio(std::function<bool()> lector, QObject* padre)
    : ProveedorTemaSistema(padre)
    , lector_(std::move(lector)) {
    oscuro_ = lector_ ? lector_() : leerSistema();
    if (qApp) qApp->installEventFilter(this);
}

bool ProveedorTemaSistemaEscritorio::leerSistema() {
#ifdef Q_OS_WIN
    const QSettings personalizar(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // Sin el valor (Windows antiguos) las aplicaciones van en claro.
    return personalizar.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    return plataformaOscura();
#endif
}

void ProveedorTemaSistemaEscritorio::revisar() {
    revisionPendiente_ = false;
    const bool ahora = lector_ ? lector_() : leerSistema();
    if (ahora == oscuro_) return;
    oscuro_ = ahora;
    Q_EMIT cambio();
}

bool ProveedorTemaSistemaEscritorio::eventFilter(QObject* objeto, QEvent* evento) {
    // El cambio de paleta cuenta solo en la aplicación: Qt reparte después copias diferidas
    // a cada ventana, que llegan ya fuera de un CambioPaletaPropio y que, si contaran, harían
    // que cada lectura provocara otra.
    const auto tipo = evento->type();
    const bool aviso =
        tipo == QEvent::ThemeChange || (tipo == QEvent::ApplicationPaletteChange && objeto == qApp);
    if (aviso && !CambioPaletaPropio::activo() && !revisionPendiente_) {
        // Un cambio del sistema llega a cada ventana y widget: se revisa una sola vez, en
        // la siguiente vuelta del ciclo de eventos.
        revisionPendiente_ = true;
        QTimer::singleShot(0, this, &ProveedorTemaSistemaEscritorio::revisar);
    }
    return ProveedorTemaSistema::eventFilter(objeto, evento);
}

} // namespace nuvra
