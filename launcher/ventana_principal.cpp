#include "ventana_principal.h"

#include "nuvra/version.h"

#include <QIcon>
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
    setMinimumSize(kMinimo - bordes);
    resize(kTamano - bordes);
    move(kOrigen);
}

QString VentanaPrincipal::titulo() {
    return QStringLiteral("Nuvra v%1-b%2").arg(QString::fromLatin1(version::kVersion)).arg(version::kBuild);
}

void VentanaPrincipal::ponerIcono() {
    setWindowIcon(QIcon(QStringLiteral(":/lanzador/nuvra.png")));
}

void VentanaPrincipal::traerAlFrente() {
    showNormal();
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
