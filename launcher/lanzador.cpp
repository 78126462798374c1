#include "lanzador.h"

#include "core/navigation/app_bootstrap_pantalla.h"
#include "core/offline/franja_estado/alto_franja.h"
#include "core/theme/app_theme.h"
#include "core/theme/fuentes.h"
#include "ventana_principal.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPainter>
#include <QString>
#include <QVBoxLayout>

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

namespace {

// El fondo de las páginas, pintado por ella misma: con un fondo que Qt supiera opaco (el de la
// paleta con autoFillBackground) la ventana, que queda entera debajo, ya no recibiría su propio
// evento de pintado, y con él se sabe que el primer fotograma ya se dibujó.
class EnvolturaArranque : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), AppTheme::actual().fondoPagina);
    }
};

} // namespace

void ponerPantallaDeArranque(QMainWindow& ventana) {
    // El icono de la pantalla se pinta en el hilo de las fuentes mientras se arma lo demás.
    AppBootstrapPantalla::adelantarIcono();
    // Como la primera pantalla de la aplicación: en su envoltura, sobre el fondo de las páginas,
    // con el renglón de la franja de estado apartado encima.
    auto* envoltura = new EnvolturaArranque;
    envoltura->setObjectName(QStringLiteral("envolturaArranque"));
    auto* columna = new QVBoxLayout(envoltura);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addSpacing(kAltoFranjaEstado);
    auto* pantalla = new AppBootstrapPantalla;
    columna->addWidget(pantalla, 1);
    ventana.setCentralWidget(envoltura);
    // Su tema (las hojas de estilo) se pone ya, en su lugar, mientras el hilo de las fuentes aún
    // las registra; el icono y el texto esperan a ese registro.
    pantalla->ensurePolished();
    cargarFuentes();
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
