#include "core/theme/fuentes.h"
#include "instancia_unica.h"
#include "lanzador.h"
#include "marco/aplicacion.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/preferencias_pendientes.h"
#include "resto_programa.h"
#include "ventana_principal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#ifdef NUVRA_PROGRAMA_EN_BIBLIOTECA
#include <dlfcn.h>
#endif

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace {

// Con NUVRA_MEDIR_ARRANQUE el programa informa cuánto tardó en dibujar su primer
// fotograma (la pantalla de arranque) y su memoria pico, y termina cuando la aplicación ya
// dibujó su propia primera pantalla y arrancó lo que esperaba a ese dibujo. Lo usa la prueba de
// rendimiento de arranque.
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
    }

    const QElapsedTimer& reloj_;
    bool visto_ = false;
};

#if defined(__GNUC__)
// Lo primero del programa, antes aún de los constructores de sus globales (la tabla de rutas, los
// recursos): la configuración de fontconfig, lo más largo antes del primer fotograma, empieza a
// leerse en otro hilo en cuanto las bibliotecas están listas. Las de Qt y fontconfig ya
// corrieron los suyos; el hilo no toca nada del programa hasta que exista la aplicación. Con el
// arrancador de Linux la lectura ya empezó antes de cargar las bibliotecas y el hilo la espera.
__attribute__((constructor(101))) void adelantarFuentes() {
    nuvra::prepararFuentesEnSegundoPlano();
}
#endif

// El resto del programa; nada, tras decir por qué, si no se pudo cargar. En Linux es la
// biblioteca de la aplicación, junto a esta.
const nuvra::lanzador::RestoPrograma* cargarResto() {
#ifdef NUVRA_PROGRAMA_EN_BIBLIOTECA
    static const nuvra::lanzador::RestoPrograma* resto = [] {
        const char nombre[] = NUVRA_BIBLIOTECA_APLICACION;
        Dl_info propia{};
        std::string ruta;
        if (dladdr(reinterpret_cast<void*>(&cargarResto), &propia) && propia.dli_fname) {
            ruta = propia.dli_fname;
            ruta.erase(ruta.rfind('/') + 1);
        }
        using Entrada = const nuvra::lanzador::RestoPrograma* (*)();
        void* biblioteca = ruta.empty() ? nullptr : dlopen((ruta + nombre).c_str(), RTLD_LAZY | RTLD_LOCAL);
        const auto entrada =
            biblioteca ? reinterpret_cast<Entrada>(dlsym(biblioteca, "nuvra_resto_programa")) : nullptr;
        if (!entrada) {
            const char* causa = dlerror();
            std::fprintf(stderr, "Nuvra no pudo abrir su biblioteca %s junto al programa: %s\n", nombre,
                         causa ? causa : "no se halló la carpeta del programa");
            return static_cast<const nuvra::lanzador::RestoPrograma*>(nullptr);
        }
        return entrada();
    }();
    return resto;
#else
    return nuvra_resto_programa();
#endif
}

int arrancar(int argc, char** argv) {
    QElapsedTimer reloj;
    reloj.start();
    // Lo primero: la configuración de fontconfig se lee en otro hilo mientras se arma todo lo
    // demás (si ya hay otra instancia, se espera a ese hilo al salir). Con GCC o clang el hilo
    // ya arrancó antes de main y esto no hace nada.
    nuvra::prepararFuentesEnSegundoPlano();
    nuvra::AplicacionNuvra::configurarIdentidad();

    // Una instancia por sesión: si ya hay una en marcha, se le pide traer su ventana al
    // frente y este arranque termina sin abrir otra.
    nuvra::lanzador::InstanciaUnica instancia;
#ifdef Q_OS_WIN
    // El mutex es del hilo que lo crea: se toma en este.
    if (!instancia.tomar()) {
        QCoreApplication aviso(argc, argv);
        if (const auto* resto = cargarResto()) resto->avisarALaEnMarcha();
        return 0;
    }
    nuvra::win32::conectarConsola();
    const bool com = nuvra::win32::iniciarCom();
#else
    // El candado escribe su archivo y lo lleva al disco: se toma en otro hilo mientras Qt
    // arranca, y se sabe si este arranque es el primero antes de armar la ventana.
    std::future<bool> primera = std::async(std::launch::async, [&instancia] { return instancia.tomar(); });
#endif
    const std::vector<std::string> argumentos = nuvra::lanzador::argumentosDelPrograma(argc, argv);

    // Las preferencias se leen mientras Qt arranca.
    nuvra::AlmacenPreferencias::leerArchivoPorAdelantado();
    nuvra::AplicacionNuvra app(argc, argv);
#ifndef Q_OS_WIN
    if (!primera.get()) {
        if (const auto* resto = cargarResto()) resto->avisarALaEnMarcha();
        return 0;
    }
#endif
    // Con la aplicación creada, el hilo de las fuentes también llena la base de fuentes y
    // registra las del programa mientras se arma la ventana.
    nuvra::registrarFuentesEnSegundoPlano();

    auto ventana = std::make_unique<nuvra::lanzador::VentanaPrincipal>();

    // El primer fotograma es la pantalla de arranque, que solo pide Qt Widgets y lo de esta
    // biblioteca. Ya dibujada, se carga el resto del programa, que arma la aplicación sobre la
    // misma ventana. El medidor se instala después, así que ve el pintado antes e informa antes
    // de que eso arranque.
    const nuvra::lanzador::RestoPrograma* resto = nullptr;
    const bool medir = qEnvironmentVariableIsSet("NUVRA_MEDIR_ARRANQUE");
    nuvra::AplicacionNuvra::alPintarsePorPrimeraVez(*ventana, [&] {
        resto = cargarResto();
        if (!resto) {
            QCoreApplication::exit(1);
            return;
        }
        try {
            resto->abrir(*ventana, instancia, argumentos);
        } catch (...) {
            // Como si la ventana no se hubiera podido crear: el programa termina con 1.
            QCoreApplication::exit(1);
            return;
        }
        if (medir)
            nuvra::AplicacionNuvra::trasPrimerFotograma(ventana.get(), [] { QCoreApplication::quit(); });
    });
    MedidorPrimerFotograma medidor(reloj);
    if (medir) ventana->installEventFilter(&medidor);

    const int estado = nuvra::lanzador::correr(
        *ventana,
        [](QMainWindow& v, const std::vector<std::string>&) { nuvra::lanzador::ponerPantallaDeArranque(v); },
        argumentos);
    // El hilo de las fuentes (y lo que se le dejó para después de registrarlas) termina aquí,
    // con la aplicación todavía viva, aunque la entrada haya fallado antes de usarlas.
    nuvra::terminarFuentesEnSegundoPlano();
    if (resto) resto->antesDeCerrarVentana();
    // Primero la interfaz, cuyos widgets observan a los controladores; luego los servicios.
    ventana.reset();
    if (resto) resto->trasCerrarVentana();
    // Lo que los servicios guardaron al cerrarse llega al disco antes de salir.
    nuvra::guardarPreferenciasPendientes();
#ifdef Q_OS_WIN
    if (com) nuvra::win32::terminarCom();
#endif
    return estado;
}

} // namespace

#ifdef NUVRA_PROGRAMA_EN_BIBLIOTECA
// En Linux el programa es un arrancador mínimo (arrancador.cpp) que abre esta biblioteca y
// entra por aquí.
extern "C" __attribute__((visibility("default"))) int nuvra_programa(int argc, char** argv) {
    return arrancar(argc, argv);
}
#else
int main(int argc, char** argv) {
    return arrancar(argc, argv);
}
#endif
