#include "lanzador.h"

#include "ventana_principal.h"

#include <QCoreApplication>
#include <QString>

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace nuvra::lanzador {

int correr(VentanaPrincipal& ventana, const Entrada& entrada, const std::vector<std::string>& argumentos) {
    try {
        entrada(ventana, argumentos);
    } catch (...) {
        return 1;
    }
    ventana.showMaximized();
    return QCoreApplication::exec();
}

std::vector<std::string> argumentosDelPrograma(int argc, char** argv) {
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return win32::argumentosUtf8();
#else
    std::vector<std::string> argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    return argumentos;
#endif
}

} // namespace nuvra::lanzador
