#include "apoyo/prueba.h"

#include "apoyo/entorno.h"

#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/rueda_solo_con_foco.h"
#include "marco/aplicacion.h"
#include "services/tipos_sync_app.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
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
void vigilarEstilos(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("Could not parse stylesheet")) ||
        texto.contains(QLatin1String("Could not parse application stylesheet")))
        avisosDeEstilo() << texto;
    if (manejadorPrevio) manejadorPrevio(tipo, contexto, texto);
}
} // namespace

int registrarPrueba(const char* nombre, FabricaPrueba fabrica) {
    registradas().push_back({nombre, std::move(fabrica)});
    return static_cast<int>(registradas().size());
}

} // namespace nuvra::pruebas

int main(int argc, char** argv) {
    using namespace nuvra::pruebas;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // La zona horaria y el idioma del equipo no entran: las pruebas leen siempre los mismos,
    // estén en el equipo que estén (un TZ o un LANG de quien las corre no cambia nada).
    qputenv("TZ", "America/Mexico_City");
    qputenv("LANG", "C.UTF-8");
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANGUAGE"})
        qunsetenv(v);
    // Nada de configuración del equipo en las pruebas: la dirección del servidor la
    // pone cada prueba.
    qunsetenv("NUVRA_API_URL");
    qunsetenv("NUVRA_UPDATE_URL");

    // El mismo objeto aplicación que el programa: atrapa excepciones de eventos y sabe
    // cuándo se está pintando.
    nuvra::AplicacionNuvra app(argc, argv);
    // Lo mismo que instala el programa al arrancar.
    nuvra::instalarRuedaSoloConFoco();
    nuvra::instalarLineasAcotadas();
    nuvra::registrarTiposSyncApp();
    manejadorPrevio = qInstallMessageHandler(vigilarEstilos);
    QTemporaryDir raiz;
    prepararProceso(raiz.path());

    QByteArray soloClase;
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        bool esClase = false;
        for (const auto& r : registradas()) {
            if (qstrcmp(argv[i], r.nombre) == 0) {
                soloClase = argv[i];
                esClase = true;
            }
        }
        if (!esClase) args.push_back(argv[i]);
    }

    int fallidas = 0;
    for (const auto& r : registradas()) {
        if (!soloClase.isEmpty() && soloClase != r.nombre) continue;
        auto objeto = r.fabrica();
        fallidas += QTest::qExec(objeto.get(), static_cast<int>(args.size()), args.data());
        reiniciarEntorno();
    }
    // Lo que la última prueba dejó esperando una vuelta del ciclo (un temporizador de 0 ms, un
    // evento en cola) corre antes de salir: la corrutina que esperaba ahí termina, con su dueño
    // ya borrado, en lugar de quedar suspendida para siempre (memoria que nadie suelta).
    QTest::qWait(20);
    if (!avisosDeEstilo().isEmpty()) {
        std::printf("Hojas de estilo que Qt no pudo leer (%d avisos), la primera:\n%s\n",
                    int(avisosDeEstilo().size()), qPrintable(avisosDeEstilo().first()));
        ++fallidas;
    }
    std::printf("%s\n", fallidas == 0 ? "Todas las clases de prueba pasaron" : "Hubo pruebas fallidas");
    return fallidas == 0 ? 0 : 1;
}
