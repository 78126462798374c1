#include "apoyo/prueba.h"

#include "apoyo/entorno.h"

#include "marco/aplicacion.h"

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
} // namespace

int registrarPrueba(const char* nombre, FabricaPrueba fabrica) {
    registradas().push_back({nombre, std::move(fabrica)});
    return static_cast<int>(registradas().size());
}

} // namespace nuvra::pruebas

int main(int argc, char** argv) {
    using namespace nuvra::pruebas;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", "America/Mexico_City");
    // Nada de configuración del equipo en las pruebas: la dirección del servidor la
    // pone cada prueba.
    qunsetenv("NUVRA_API_URL");
    qunsetenv("NUVRA_UPDATE_URL");

    // El mismo objeto aplicación que el programa: atrapa excepciones de eventos y sabe
    // cuándo se está pintando.
    nuvra::AplicacionNuvra app(argc, argv);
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
    std::printf("%s\n", fallidas == 0 ? "Todas las clases de prueba pasaron" : "Hubo pruebas fallidas");
    return fallidas == 0 ? 0 : 1;
}
