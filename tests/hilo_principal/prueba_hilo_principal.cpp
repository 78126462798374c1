// La lectura anticipada de las preferencias corre en otro hilo antes de que exista la
// aplicación: ese hilo no debe quedar como el principal de Qt aunque siga leyendo cuando
// la aplicación se crea.
#include "marco/aplicacion.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {
std::atomic<bool> fueraDelHiloPrincipal{false};

void vigilarMensajes(QtMsgType, const QMessageLogContext&, const QString& mensaje) {
    if (mensaje.contains(QLatin1String("not created in the main() thread"))) fueraDelHiloPrincipal = true;
}
} // namespace

int main(int argc, char** argv) {
    const QTemporaryDir datos;
    qputenv("XDG_DATA_HOME", datos.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", datos.path().toUtf8());
    qInstallMessageHandler(vigilarMensajes);
    nuvra::AplicacionNuvra::configurarIdentidad();
    {
        // Un archivo grande: el lector sigue ocupado cuando se crea la aplicación.
        std::ofstream ini((nuvra::CarpetasApp::datos() + QStringLiteral("/preferencias.ini")).toStdString());
        ini << "[General]\n";
        for (int i = 0; i < 100000; ++i) ini << "clave" << i << "=valor de relleno " << i << "\n";
    }
    nuvra::AlmacenPreferencias::leerArchivoPorAdelantado();
    // El lector arranca y crea sus objetos de Qt antes que este hilo.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    QCoreApplication app(argc, argv);
    (void)nuvra::AlmacenPreferencias::actual().texto(QStringLiteral("clave1"));
    if (fueraDelHiloPrincipal) {
        std::fprintf(stderr, "la aplicación quedó fuera del hilo principal de Qt\n");
        return 1;
    }
    return 0;
}
