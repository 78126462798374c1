#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "apoyo/raiz_prueba.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/rueda_solo_con_foco.h"
#include "marco/alcance.h"
#include "marco/aplicacion.h"
#include "services/tipos_sync_app.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <unistd.h>
#include <vector>

namespace nuvra::pruebas {

namespace {
struct Registrada {
    const char* nombre;
    FabricaPrueba fabrica;
};
std::vector<Registrada>& registradas() {
    static std::vector<Registrada> r;
    return r;
}
// Una hoja de estilo que Qt no entiende deja al widget sin su fondo y solo lo dice en la
// consola: cualquier aviso así hace fallar el ejecutable, aunque sus pruebas pasen.
QStringList& avisosDeEstilo() {
    static QStringList a;
    return a;
}
QtMessageHandler manejadorPrevio = nullptr;

// La clase que corre ahora, para decir dónde cayó el programa.
const char* claseEnCurso = "";

void escribirError(const char* texto) {
    if (texto) (void)!::write(STDERR_FILENO, texto, std::strlen(texto));
}

// "Clase::funcion(dato)" de la prueba en curso, en stderr. Solo escribe (write es seguro
// dentro de un manejador de señales); las cadenas son de QtTest y siguen vivas.
void escribirPruebaEnCurso() {
    escribirError(claseEnCurso);
    if (const char* f = QTest::currentTestFunction()) {
        escribirError("::");
        escribirError(f);
        escribirError("(");
        escribirError(QTest::currentDataTag());
        escribirError(")");
    }
}

// Una señal de falla (sin el manejador de QtTest: encadenado en cada qExec, con una excepción
// sin atrapar volvía a entrar en sí mismo sin fin y llenaba el registro hasta el plazo) dice
// una vez en qué prueba cayó y termina el programa con la misma señal.
void alCaer(int senal) {
    escribirError("\nEl programa de prueba cayó con la señal ");
    char numero[8];
    const int n = std::snprintf(numero, sizeof numero, "%d", senal);
    if (n > 0) escribirError(numero);
    escribirError(" en ");
    escribirPruebaEnCurso();
    escribirError("\n");
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

void alTerminar() {
    escribirError("\nExcepción sin atrapar en ");
    escribirPruebaEnCurso();
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            escribirError(": ");
            escribirError(x.what());
        } catch (...) {
        }
    }
    escribirError("\n");
    std::signal(SIGABRT, SIG_DFL);
    std::_Exit(134);
}

void instalarAvisoDeCaida() {
    std::set_terminate(alTerminar);
    // Con AddressSanitizer, SIGSEGV y SIGBUS son suyos: su informe dice más que el nuestro.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUVRA_MAIN_CON_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NUVRA_MAIN_CON_ASAN)
    const int senales[] = {SIGABRT, SIGFPE, SIGILL};
#elif defined(Q_OS_WIN)
    const int senales[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV};
#else
    const int senales[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGBUS};
#endif
#ifdef Q_OS_WIN
    // Windows no tiene sigaction: signal() deja el manejador de omisión al entrar (alCaer lo
    // pone de todos modos antes de volver a levantar la señal).
    for (int s : senales)
        std::signal(s, alCaer);
#else
    for (int s : senales) {
        struct sigaction accion {};
        accion.sa_handler = alCaer;
        sigemptyset(&accion.sa_mask);
        accion.sa_flags = SA_RESETHAND;
        sigaction(s, &accion, nullptr);
    }
#endif
}
void vigilarEstilos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("Could not parse stylesheet")) ||
        texto.contains(QLatin1String("Could not parse application stylesheet")))
        avisosDeEstilo() << texto;
    if (manejadorPrevio) manejadorPrevio(tipo, contexto, texto);
}
} // namespace

namespace {
// Las funciones de prueba de `objeto` (sus slots privados sin argumentos, como las busca
// QtTest) menos las de `sin` que son suyas; vacío si ninguna de `sin` es de esta clase (corren
// todas, sin nombrarlas).
std::vector<QByteArray> funcionesMenos(const QObject& objeto, const char* clase, const QList<QByteArray>& sin) {
    QList<QByteArray> fuera;
    const QByteArray prefijo = QByteArray(clase) + "::";
    for (const QByteArray& s : sin)
        if (s.startsWith(prefijo)) fuera << s.mid(prefijo.size());
    std::vector<QByteArray> r;
    if (fuera.isEmpty()) return r;
    static const QList<QByteArray> especiales{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QMetaObject* mo = objeto.metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0 ||
            m.returnType() != QMetaType::Void)
            continue;
        const QByteArray nombre = m.name();
        if (nombre.endsWith("_data") || especiales.contains(nombre) || fuera.contains(nombre)) continue;
        r.push_back(nombre);
    }
    return r;
}
} // namespace

int registrarPrueba(const char* nombre, FabricaPrueba fabrica) {
    registradas().push_back({nombre, std::move(fabrica)});
    return static_cast<int>(registradas().size());
}

} // namespace nuvra::pruebas

int main(int argc, char** argv) {
    using namespace nuvra::pruebas;
    instalarAvisoDeCaida();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // La zona horaria y el idioma del equipo no entran: las pruebas leen siempre los mismos,
    // estén en el equipo que estén (un TZ o un LANG de quien las corre no cambia nada).
#ifdef Q_OS_WIN
    // La biblioteca de C de Windows no lee nombres de zona como "America/Mexico_City": la hora
    // del centro de México (UTC−6, sin horario de verano desde 2022) va en su formato. QTimeZone
    // lee la zona del sistema, que `make windows-test` pone igual.
    qputenv("TZ", "CST6");
    // (La biblioteca de C lee TZ una vez, la primera vez que convierte una hora, y algo pudo
    // convertir antes de main: que la lea otra vez.)
    _tzset();
#else
    qputenv("TZ", "America/Mexico_City");
#endif
    qputenv("LANG", "C.UTF-8");
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANGUAGE"})
        qunsetenv(v);
    // Nada de configuración del equipo en las pruebas: la dirección del servidor la
    // pone cada prueba.
    qunsetenv("NUVRA_API_URL");
    qunsetenv("NUVRA_UPDATE_URL");

    // Ctest da a cada programa una carpeta temporal (TMPDIR) dentro de la compilación; sin ella,
    // la del sistema. Todo lo de la prueba va en su raíz, y sus procesos hijos y sus
    // QTemporaryDir también (TMPDIR apunta ahí): al salir no queda nada. La raíz se arma antes que
    // la aplicación, que ya pide carpetas (la de ejecución, sin XDG_RUNTIME_DIR, va en TMPDIR).
    //
    // Un hijo que es a su vez un programa de prueba (este mismo, lanzado por una de sus pruebas)
    // pone su raíz dentro de la del padre: si el padre lo mata, lo que deja se va con ella.
    //
    // La ruta de un punto de encuentro local (un socket de Unix) no pasa de 107 bytes, y las
    // pruebas del lanzador abren el suyo (y Qt, a su lado, una carpeta con el suyo de paso)
    // unas 70 letras más abajo de la raíz. En una compilación más honda que eso, la raíz va en la
    // carpeta temporal del sistema, y se borra igual al salir.
    //
    // Lo que dejó un programa de prueba que no llegó a salir (cortado por el plazo de ctest,
    // muerto con kill -9) se borra aquí, al arrancar el siguiente.
    const char* const variableRaizPadre = "NUVRA_PRUEBA_RAIZ";
    const bool hijo = !qEnvironmentVariableIsEmpty(variableRaizPadre);
    QDir().mkpath(QDir::tempPath());
    constexpr qsizetype kLargoMaximoBase = 32;
#ifdef Q_OS_WIN
    // En Windows el punto de encuentro es una tubería con nombre, sin ese límite.
    Q_UNUSED(kLargoMaximoBase);
    const bool honda = false;
    const QString temporalSistema;
#else
    const bool honda = !hijo && QFile::encodeName(QDir::tempPath()).size() > kLargoMaximoBase;
    const QString temporalSistema = QStringLiteral("/tmp");
#endif
    if (!hijo) {
        borrarRaicesHuerfanas(QDir::tempPath());
        if (!temporalSistema.isEmpty() && QDir(temporalSistema) != QDir(QDir::tempPath()))
            borrarRaicesHuerfanas(temporalSistema);
    }
    RaizPrueba raiz(honda ? temporalSistema : QDir::tempPath());
    if (!raiz.valida()) {
        std::fprintf(stderr, "No se pudo crear la carpeta temporal de la prueba en %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    const QString temporales = raiz.ruta() + QStringLiteral("/tmp");
    QDir().mkpath(temporales);
    qputenv("TMPDIR", QFile::encodeName(temporales));
#ifdef Q_OS_WIN
    // Windows toma la carpeta temporal de TMP y TEMP.
    const QByteArray temporalesWindows = QDir::toNativeSeparators(temporales).toLocal8Bit();
    for (const char* variable : {"TMP", "TEMP"})
        qputenv(variable, temporalesWindows);
#endif
    qputenv(variableRaizPadre, QFile::encodeName(raiz.ruta()));

    // El mismo objeto aplicación que el programa: atrapa excepciones de eventos y sabe
    // cuándo se está pintando.
    nuvra::AplicacionNuvra app(argc, argv);
    // Lo mismo que instala el programa al arrancar.
    nuvra::instalarRuedaSoloConFoco();
    nuvra::instalarLineasAcotadas();
    nuvra::registrarTiposSyncApp();
    manejadorPrevio = qInstallMessageHandler(vigilarEstilos);
    // Lo que se dibuja o se mide lleva la letra del programa, como en el programa (que la pone
    // al aplicar el tema), no la que el sistema tenga por omisión.
    QApplication::setFont(nuvra::AppTheme::light().fuente(nuvra::RolTexto::cuerpoMediano));
    prepararProceso(raiz.ruta());

    QByteArray soloClase;
    // Sin el manejador de señales de QtTest (ver alCaer): el nuestro dice en qué prueba cayó.
    static char sinManejador[] = "-nocrashhandler";
    std::vector<char*> args{argv[0], sinManejador};
    // "--sin=Clase::funcion": esa función no corre aquí (ctest la corre aparte, a la vez).
    QList<QByteArray> sin;
    bool conFunciones = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--sin=", 6) == 0) {
            sin << QByteArray(argv[i] + 6);
            continue;
        }
        bool esClase = false;
        for (const auto& r : registradas()) {
            if (qstrcmp(argv[i], r.nombre) == 0) {
                soloClase = argv[i];
                esClase = true;
            }
        }
        if (!esClase) {
            args.push_back(argv[i]);
            if (argv[i][0] != '-') conFunciones = true;
        }
    }

    int fallidas = 0;
    for (const auto& r : registradas()) {
        if (!soloClase.isEmpty() && soloClase != r.nombre) continue;
        claseEnCurso = r.nombre;
        auto objeto = r.fabrica();
        const std::vector<QByteArray> funciones = conFunciones ? std::vector<QByteArray>() : funcionesMenos(*objeto, r.nombre, sin);
        std::vector<char*> argsClase = args;
        for (const QByteArray& f : funciones)
            argsClase.push_back(const_cast<char*>(f.constData()));
        try {
            fallidas += QTest::qExec(objeto.get(), static_cast<int>(argsClase.size()), argsClase.data());
        } catch (const std::exception& e) {
            // QtTest ya dijo "Caught unhandled exception" con el nombre de la función; lo que
            // quedó a medias no se sigue corriendo.
            std::fprintf(stderr, "Excepción sin atrapar en %s: %s\n", r.nombre, e.what());
            return 1;
        } catch (...) {
            std::fprintf(stderr, "Excepción sin atrapar en %s\n", r.nombre);
            return 1;
        }
        reiniciarEntorno();
    }
    // Lo que la última prueba dejó esperando corre antes de salir: una vuelta del ciclo (un
    // temporizador de 0 ms, un evento en cola) o lo que espera una corrutina de un servicio ya
    // cerrado (la sonda de red sigue hasta su respuesta, y en una máquina ocupada tarda más de
    // una vuelta). La corrutina termina, con su dueño ya borrado, en lugar de quedar suspendida
    // para siempre (memoria que nadie suelta). El plazo es corto: lo que al salir espera algo
    // que ya nadie va a terminar no detiene la salida (solo se dice cuántas quedaron).
    if (!nuvra::pruebas::hastaQue(
            [] { return nuvra::corrutinasConAlcanceVivas() == 0 && nuvra::trampolinesDeEsperaVivos() == 0; },
            3000))
        std::fprintf(stderr, "Al salir siguen esperando %d corrutinas ligadas y %d trampolines de espera\n",
                     nuvra::corrutinasConAlcanceVivas(), nuvra::trampolinesDeEsperaVivos());
    QTest::qWait(20);
    if (!avisosDeEstilo().isEmpty()) {
        std::printf("Hojas de estilo que Qt no pudo leer (%d avisos), la primera:\n%s\n",
                    int(avisosDeEstilo().size()), qPrintable(avisosDeEstilo().first()));
        ++fallidas;
    }
    std::printf("%s\n", fallidas == 0 ? "Todas las clases de prueba pasaron" : "Hubo pruebas fallidas");
    return fallidas == 0 ? 0 : 1;
}
