// El ancla del arranque: una ventana de Qt a secas, del tamaño de la del programa, que informa
// su primer fotograma como lo hace el programa con NUVRA_MEDIR_ARRANQUE y termina. Con
// `--texto` la ventana muestra además un renglón con la letra del sistema: lo menos que pinta
// una ventana con texto (la base de letras del sistema y un motor de letra), que la vacía no
// carga nunca.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class Medidor : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint && !visto_) {
            visto_ = true;
            QTimer::singleShot(0, objeto, [] {
                std::printf("primer-fotograma\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool visto_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget ventana;
    ventana.resize(1280, 720);
    if (argc > 1 && std::strcmp(argv[1], "--texto") == 0) {
        auto* renglon = new QLabel(QStringLiteral("Iniciar sesión"), &ventana);
        renglon->move(24, 24);
    }
    Medidor medidor;
    ventana.installEventFilter(&medidor);
    ventana.show();
    return app.exec();
}
