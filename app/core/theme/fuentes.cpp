#include "core/theme/fuentes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>
#include <optional>

#ifdef NUVRA_CON_FONTCONFIG
#include "marco/hilo_adelantado.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <future>
#include <mutex>
#include <vector>
#endif

namespace nuvra {

namespace {

struct EstadoFuentes {
    bool todas = false;
    QString texto = QStringLiteral("Roboto");
    QString iconos = QStringLiteral("Material Icons");
};

// Llena la base de fuentes del sistema y registra las del programa. Pide la aplicación
// gráfica; la base de fuentes admite que sea desde otro hilo.
EstadoFuentes registrar() {
    EstadoFuentes e;
    // Primero la base de fuentes del sistema: si las nuestras se registran antes, al llenarse
    // la base una familia del sistema con el mismo nombre queda por encima de la nuestra. Con
    // los iconos eso significa abrir la copia WOFF2 del sistema (unos 20 ms de descompresión
    // en el primer dibujo) en lugar de la que trae el programa.
    QFontDatabase::families();
    const QStringList archivos{
        QStringLiteral(":/fuentes/Roboto-Regular.ttf"),
        QStringLiteral(":/fuentes/Roboto-Medium.ttf"),
        QStringLiteral(":/fuentes/Roboto-Bold.ttf"),
    };
    e.todas = true;
    for (const auto& a : archivos) {
        const int id = agregarFuenteDeRecurso(a);
        if (id < 0) {
            e.todas = false;
            continue;
        }
        const auto familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) e.texto = familias.first();
    }
    const int id = agregarFuenteDeRecurso(QStringLiteral(":/fuentes/MaterialIcons-Regular.ttf"));
    if (id < 0) {
        e.todas = false;
    } else {
        const auto familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) e.iconos = familias.first();
    }
    return e;
}

#ifdef NUVRA_CON_FONTCONFIG
// El hilo del arranque: lee la configuración de fontconfig y, en cuanto existe la aplicación
// gráfica, llena la base de fuentes y registra las del programa, mientras la ventana se arma.
// Después corre lo que se le haya dejado para entonces (trasRegistrarFuentes); quien usa las
// fuentes espera solo el registro.
struct Preparacion {
    HiloAdelantado hilo;
    // Verdadero: ya hay aplicación y el hilo registra las fuentes; falso: solo fontconfig.
    std::promise<bool> aplicacion;
    // Se cumple al quedar registradas las fuentes (solo si el hilo registra).
    std::promise<void> registradas;
    // Solo los toca el hilo principal.
    bool iniciada = false;
    bool avisada = false;
    bool registra = false;
    bool esperada = false;
    // Lo escribe el hilo; se lee después de esperar el registro.
    std::optional<EstadoFuentes> resultado;
    // Lo que corre en el hilo tras el registro; cerradas: el hilo ya no toma más.
    std::mutex candadoTareas;
    std::vector<std::function<void(const QString&, const QString&)>> tareas;
    bool tareasCerradas = false;

    void correrTareas() {
        for (;;) {
            std::function<void(const QString&, const QString&)> tarea;
            {
                const std::lock_guard<std::mutex> cerrado(candadoTareas);
                if (tareas.empty()) {
                    tareasCerradas = true;
                    return;
                }
                tarea = std::move(tareas.front());
                tareas.erase(tareas.begin());
            }
            tarea(resultado->texto, resultado->iconos);
        }
    }

    void avisar(bool hayAplicacion) {
        if (avisada) return;
        avisada = true;
        registra = hayAplicacion;
        aplicacion.set_value(hayAplicacion);
    }
    // Un hilo que aún espera el aviso no queda colgado al salir.
    ~Preparacion() {
        avisar(false);
        hilo.esperar();
    }
};

Preparacion& preparacion() {
    static Preparacion p;
    return p;
}

// El arrancador del programa en Linux empezó a leer la configuración en su propio hilo antes
// de cargar Qt: se espera a que termine en lugar de leerla otra vez. Sin él (las pruebas
// enlazan la biblioteca directamente), se lee aquí.
void leerConfiguracionFontconfig() {
    using Espera = void (*)();
    if (const auto espera = reinterpret_cast<Espera>(dlsym(RTLD_DEFAULT, "nuvra_esperar_fontconfig")))
        espera();
    else
        FcInit();
}
#endif

// Antes de tocar la base de fuentes desde este hilo: lo que se adelantó ya terminó, así Qt no
// lee otra vez la configuración mientras el hilo aún la lee ni registra a la vez que él. Un
// hilo al que aún no se le dio la aplicación ya no registra: lo hace quien espera. Del hilo que
// registra se espera solo el registro: lo que corre después usa la base de fuentes, que admite
// varios hilos a la vez.
void esperarPreparacion() {
#ifdef NUVRA_CON_FONTCONFIG
    auto& p = preparacion();
    p.avisar(false);
    if (!p.registra)
        p.hilo.esperar();
    else if (!p.esperada)
        p.registradas.get_future().wait();
    p.esperada = true;
#endif
}

// Mientras el hilo del arranque registra las fuentes nadie lo ha esperado todavía: las familias
// son las que dan los archivos del programa (las de EstadoFuentes).
bool registroEnCurso() {
#ifdef NUVRA_CON_FONTCONFIG
    const auto& p = preparacion();
    return p.registra && !p.esperada;
#else
    return false;
#endif
}

EstadoFuentes cargar() {
    esperarPreparacion();
#ifdef NUVRA_CON_FONTCONFIG
    if (auto& r = preparacion().resultado) return *r;
#endif
    return registrar();
}

// Sin aplicación gráfica no hay base de fuentes: no se recuerda el intento fallido.
const EstadoFuentes& estado() {
    static std::optional<EstadoFuentes> cargado;
    static const EstadoFuentes sinCargar;
    if (!cargado && QGuiApplication::instance()) cargado = cargar();
    return cargado ? *cargado : sinCargar;
}
} // namespace

void prepararFuentesEnSegundoPlano() {
#ifdef NUVRA_CON_FONTCONFIG
    // FcInit no toca nada de Qt y fontconfig admite varios hilos: si Qt llegara a pedir la
    // configuración mientras tanto, cada uno la armaría y se quedaría con una sola.
    auto& p = preparacion();
    if (p.iniciada || p.avisada) return;
    p.iniciada = true;
    p.hilo.iniciar([&p, aplicacion = p.aplicacion.get_future()]() mutable {
        leerConfiguracionFontconfig();
        if (!aplicacion.get()) return;
        p.resultado = registrar();
        p.registradas.set_value();
        p.correrTareas();
    });
#endif
}

void registrarFuentesEnSegundoPlano() {
#ifdef NUVRA_CON_FONTCONFIG
    auto& p = preparacion();
    if (p.hilo.enMarcha() && QGuiApplication::instance()) p.avisar(true);
#endif
}

void terminarFuentesEnSegundoPlano() {
#ifdef NUVRA_CON_FONTCONFIG
    auto& p = preparacion();
    p.avisar(false);
    p.hilo.esperar();
    p.esperada = true;
#endif
}

bool trasRegistrarFuentes(std::function<void(const QString& texto, const QString& iconos)> tarea) {
#ifdef NUVRA_CON_FONTCONFIG
    auto& p = preparacion();
    if (!p.registra || !p.hilo.enMarcha()) return false;
    const std::lock_guard<std::mutex> cerrado(p.candadoTareas);
    if (p.tareasCerradas) return false;
    p.tareas.push_back(std::move(tarea));
    return true;
#else
    Q_UNUSED(tarea);
    return false;
#endif
}

int agregarFuenteDeRecurso(const QString& ruta) {
    const QResource recurso(ruta);
    if (!recurso.isValid()) return -1;
    const QByteArray datos = recurso.compressionAlgorithm() == QResource::NoCompression
                                 ? QByteArray::fromRawData(reinterpret_cast<const char*>(recurso.data()),
                                                           static_cast<qsizetype>(recurso.size()))
                                 : recurso.uncompressedData();
    return QFontDatabase::addApplicationFontFromData(datos);
}

bool cargarFuentes() {
    return estado().todas;
}

QString familiaTexto() {
    // El tema arma sus letras con el nombre mientras las fuentes aún se registran; medir o
    // dibujar texto pasa antes por cargarFuentes(), que espera al hilo.
    if (registroEnCurso()) return EstadoFuentes().texto;
    return estado().texto;
}

QFont fuenteTexto() {
    return QFont(familiaTexto());
}

QString familiaIconos() {
    return estado().iconos;
}

QString familiaMonoespaciada() {
    static std::optional<QString> familia;
    if (!familia && QGuiApplication::instance()) {
        esperarPreparacion();
        QFontDatabase::families();
        QString nombre = QStringLiteral("Liberation Mono");
        for (const char* archivo : {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
            const int id = agregarFuenteDeRecurso(QStringLiteral(":/fuentes/") + QLatin1String(archivo));
            const QStringList familias = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!familias.isEmpty()) nombre = familias.first();
        }
        familia = nombre;
    }
    return familia.value_or(QStringLiteral("Liberation Mono"));
}

} // namespace nuvra
