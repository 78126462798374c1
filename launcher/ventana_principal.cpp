#include "ventana_principal.h"

#include "nuvra/version.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWindow>

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace nuvra::lanzador {

VentanaPrincipal::VentanaPrincipal() {
    setWindowTitle(titulo());
    // La ventana nativa existe desde ahora (oculta): se conocen los bordes de su marco, y en
    // Windows la barra de título toma el tema del sistema antes de verse.
    winId();
#ifdef Q_OS_WIN
    win32::aplicarTemaBarraTitulo(reinterpret_cast<void*>(winId()));
#endif
    // Qt mide el área de la ventana sin su marco; el lugar y los tamaños son de la ventana
    // entera.
    const QMargins marco = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize bordes(marco.left() + marco.right(), marco.top() + marco.bottom());
    // Con la pantalla escalada (150 % en 1920 × 1080 deja 1280 × 720 lógicos, menos la barra
    // de tareas) 1280 × 720 en (10, 10) se saldría: el lugar y el mínimo caben en el área libre.
    QScreen* pantalla = QGuiApplication::screenAt(kOrigen);
    if (!pantalla) pantalla = QGuiApplication::primaryScreen();
    const QRect disponible = pantalla ? pantalla->availableGeometry() : QRect();
    const QRect lugar = lugarInicial(disponible);
    setMinimumSize(minimoEn(disponible) - bordes);
    resize(lugar.size() - bordes);
    move(lugar.topLeft());
}

QRect VentanaPrincipal::lugarInicial(const QRect& disponible) {
    const QRect propio(kOrigen, kTamano);
    if (disponible.isEmpty() || disponible.contains(propio)) return propio;
    const QSize tamano = kTamano.boundedTo(disponible.size());
    const QPoint centrado = disponible.topLeft() + QPoint((disponible.width() - tamano.width()) / 2,
                                                          (disponible.height() - tamano.height()) / 2);
    return {centrado, tamano};
}

QSize VentanaPrincipal::minimoEn(const QRect& disponible) {
    return disponible.isEmpty() ? kMinimo : kMinimo.boundedTo(disponible.size());
}

QString VentanaPrincipal::titulo() {
    return QStringLiteral("Nuvra v%1-b%2").arg(QString::fromLatin1(version::kVersion)).arg(version::kBuild);
}

void VentanaPrincipal::ponerIcono() {
    setWindowIcon(QIcon(QStringLiteral(":/lanzador/nuvra.png")));
}

void VentanaPrincipal::traerAlFrente() {
    // Lo que hace SW_RESTORE: la minimizada vuelve a como estaba antes de minimizarse
    // (maximizada, si lo estaba: Qt guarda ese estado junto al de minimizada), y la maximizada,
    // a su tamaño normal.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    else
        setWindowState(Qt::WindowNoState);
    show();
    raise();
    activateWindow();
}

#ifdef Q_OS_WIN
bool VentanaPrincipal::nativeEvent(const QByteArray& tipo, void* mensaje, qintptr* resultado) {
    win32::atenderMensajeNativo(mensaje);
    return QMainWindow::nativeEvent(tipo, mensaje, resultado);
}
#endif

} // namespace nuvra::lanzador
