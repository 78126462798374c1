#include "main.h"
#include "marco/aplicacion.h"
#include "nuvra/version.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    nuvra::AplicacionNuvra app(argc, argv);

    QMainWindow ventana;
    ventana.setWindowTitle(QStringLiteral("Nuvra v%1-b%2")
                               .arg(QString::fromLatin1(nuvra::version::kVersion))
                               .arg(nuvra::version::kBuild));
    ventana.setMinimumSize(900, 600);
    ventana.setGeometry(10, 10, 1280, 720);

    nuvra::main(ventana);
    ventana.show();
    return app.exec();
}
