// Dibuja cada página registrada en claro y oscuro, a 420 px (teléfono) y 1280 px
// (escritorio), en <carpeta>/<pagina>-<tema>-<ancho>.png. Uso:
//     capturas [carpeta] [parte-del-nombre]

#include "core/settings/modo_tema.h"
#include "core/theme/aplicador_tema.h"
#include "galeria.h"
#include "marco/aplicacion.h"
#include "marco/registro.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QTextStream>
#include <QTimer>
#include <vector>

namespace nuvra::capturas {

namespace {
std::vector<PaginaGaleria>& paginas() {
    static std::vector<PaginaGaleria> p;
    return p;
}

// Deja correr el ciclo de eventos (animaciones de entrada, acomodos diferidos).
void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

int altoNatural(QWidget* contenido, int ancho) {
    int alto = contenido->hasHeightForWidth() ? contenido->heightForWidth(ancho) : -1;
    if (alto <= 0 && contenido->layout() && contenido->layout()->hasHeightForWidth())
        alto = contenido->layout()->totalHeightForWidth(ancho);
    if (alto <= 0) alto = contenido->sizeHint().height();
    return qBound(320, alto, 3200);
}
} // namespace

int registrarPagina(PaginaGaleria pagina) {
    paginas().push_back(std::move(pagina));
    return int(paginas().size());
}

} // namespace nuvra::capturas

namespace {

// Dibuja la galería y devuelve el estado del programa. Los servicios que registran las
// pantallas se cierran después, con la aplicación todavía viva.
int dibujarCapturas(int argc, char** argv) {
    using namespace nuvra;
    using namespace nuvra::capturas;
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/capturas");
    const QString filtro = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(carpeta);
    QTextStream salida(stdout);

    AplicadorTema aplicador;
    int hechas = 0;
    for (const auto& [modo, tema] :
         {std::pair{ModoTema::light, "claro"}, std::pair{ModoTema::dark, "oscuro"}}) {
        aplicador.aplicar(modo);
        const QList<int> anchosBase{420, 1280};
        QList<int> anchos = anchosBase;
        for (const auto& p : paginas())
            for (int a : p.anchos)
                if (!anchos.contains(a)) anchos.push_back(a);
        for (int ancho : anchos) {
            for (const auto& p : paginas()) {
                if (!filtro.isEmpty() && !p.nombre.contains(filtro)) continue;
                if (!(p.anchos.isEmpty() ? anchosBase : p.anchos).contains(ancho)) continue;
                QMainWindow ventana;
                ventana.setWindowTitle(p.nombre);
                QWidget* contenido = p.construir();
                ventana.setCentralWidget(contenido);
                const int alto = p.alto > 0 ? p.alto : altoNatural(contenido, ancho);
                ventana.resize(ancho, alto);
                ventana.show();
                esperar(60);
                // Sin foco en ningún campo: la captura muestra el estado de reposo.
                if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
                if (p.alMostrar) p.alMostrar(ventana);
                esperar(420);
                if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
                const QString archivo = QDir(carpeta).filePath(
                    QStringLiteral("%1-%2-%3.png").arg(p.nombre, QLatin1String(tema)).arg(ancho));
                if (!ventana.grab().save(archivo)) {
                    salida << "No se pudo guardar " << archivo << Qt::endl;
                    return 1;
                }
                ++hechas;
            }
        }
    }
    salida << hechas << " capturas en " << QDir(carpeta).absolutePath() << Qt::endl;
    return hechas > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    nuvra::AplicacionNuvra app(argc, argv);
    const int estado = dibujarCapturas(argc, argv);
    nuvra::cerrarRegistroAlSalir();
    return estado;
}
