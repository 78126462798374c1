#include "main.h"

#include "marco/aplicacion.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "marco/registro.h"
#include "nuvra/version.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Con NUVRA_MEDIR_ARRANQUE el programa informa cuánto tardó en dibujar su primer
// fotograma y su memoria pico, y termina. Lo usa la prueba de rendimiento de arranque.
class MedidorPrimerFotograma : public QObject {
public:
    explicit MedidorPrimerFotograma(const QElapsedTimer& reloj)
        : reloj_(reloj) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && !visto_) {
            visto_ = true;
            // El pintado termina al volver del filtro; se informa en la siguiente vuelta.
            QTimer::singleShot(0, objeto, [this] { informar(); });
        }
        return false;
    }

private:
    void informar() {
        std::printf("primer-fotograma-ms=%.1f\n", static_cast<double>(reloj_.nsecsElapsed()) / 1e6);
        QFile estado(QStringLiteral("/proc/self/status"));
        if (estado.open(QIODevice::ReadOnly)) {
            for (const QByteArray& linea : estado.readAll().split('\n')) {
                if (linea.startsWith("VmHWM:")) {
                    std::printf("memoria-pico-kb=%s\n",
                                linea.mid(6).trimmed().split(' ').first().constData());
                }
            }
        }
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    const QElapsedTimer& reloj_;
    bool visto_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer reloj;
    reloj.start();
    // Las preferencias se leen del disco mientras Qt arranca.
    nuvra::AplicacionNuvra::configurarIdentidad();
    nuvra::AlmacenPreferencias::leerArchivoPorAdelantado();
    nuvra::AplicacionNuvra app(argc, argv);

    auto ventana = std::make_unique<QMainWindow>();
    ventana->setWindowTitle(QStringLiteral("Nuvra v%1-b%2")
                                .arg(QString::fromLatin1(nuvra::version::kVersion))
                                .arg(nuvra::version::kBuild));
    ventana->setMinimumSize(900, 600);
    ventana->setGeometry(10, 10, 1280, 720);

    // Lo que la primera pantalla no necesita arranca cuando la ventana ya se ve. El medidor
    // se instala después, así que ve el pintado antes e informa antes de que eso arranque.
    nuvra::AplicacionNuvra::vigilarPrimerFotograma(*ventana);
    MedidorPrimerFotograma medidor(reloj);
    if (qEnvironmentVariableIsSet("NUVRA_MEDIR_ARRANQUE")) ventana->installEventFilter(&medidor);

    nuvra::main(*ventana);
    ventana->show();
    const int estado = app.exec();
    // Primero la interfaz, cuyos widgets observan a los controladores; luego los servicios.
    ventana.reset();
    nuvra::cerrarRegistroAlSalir();
    // Lo que los servicios guardaron al cerrarse llega al disco antes de salir.
    nuvra::guardarPreferenciasPendientes();
    return estado;
}
