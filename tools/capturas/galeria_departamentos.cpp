// La pantalla de departamentos: cargando, vacía y con un departamento oculto en la lista.
#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/departamentos/departamentos_controller.h"
#include "modulos/articulos/departamentos/departamentos_pantalla.h"
#include "services/api_departamento_service.h"

#include <QMainWindow>

using namespace nuvra;

namespace {

// Captures the departments screen in three states that share one builder and one controller.
// departamentosCaptura makes sure the controller exists and creates the screen; then
// alMostrarDepartamentos, called with the main window, writes the list and the flags for the
// requested state. The controller is reused between captures, so that second step must set every
// field it depends on, including those that go back to empty or false.
enum class EstadoDepartamentos { cargando, vacia, lista };

// Returns the controller already in the Registro or places a new one. Reusing it means a second
// call does not pull it from under a screen in use.
DepartamentosController& departamentosMuestra() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiDepartamentoService>()) r.crear<ApiDepartamentoService>();
    auto* existente = r.buscarSiExiste<DepartamentosController>();
    return existente ? *existente : r.poner(std::make_unique<DepartamentosController>());
}

// Las cargas de muestra fallan enseguida contra un puerto cerrado: los datos se ponen
// después, ya con la pantalla a la vista.
void alMostrarDepartamentos(EstadoDepartamentos estado) {
    auto& c = departamentosMuestra();
    QList<Departamento> lista;
    if (estado == EstadoDepartamentos::lista) {
        const std::pair<const char*, const char*> filas[] = {
            {"ELECTRÓNICA", "N"}, {"FERRETERÍA", "N"}, {"LIMPIEZA", "S"}, {"SEGURIDAD", "N"}};
        // Ids follow the row order, from 1 to 4. The third row, marked S, is the hidden
        // department.
        qint64 id = 1;
        for (const auto& [nombre, eliminado] : filas) {
            Departamento d;
            d.idDepartamento = id++;
            d.nombreDepartamento = QString::fromUtf8(nombre);
            d.eliminado = QString::fromUtf8(eliminado);
            lista << d;
        }
    }
    // Loading and empty both get an empty list; cargando is what tells them apart.
    c.departamentos = lista;
    // Turned on just for the list, since the hidden department is meant to be seen there.
    c.mostrarOcultos = estado == EstadoDepartamentos::lista;
    c.cargando = estado == EstadoDepartamentos::cargando;
    // Closes the notice left by the failed load so that it does not cover the screen.
    AppBanner::cerrarActual();
}

QWidget* departamentosCaptura() {
    // The controller is prepared before the screen, whose constructor receives nothing.
    departamentosMuestra();
    return new DepartamentosPantalla;
}

} // namespace

NUVRA_CAPTURA(departamentosCargando,
              {QStringLiteral("departamentos-cargando"), departamentosCaptura,
               [](QMainWindow&) { alMostrarDepartamentos(EstadoDepartamentos::cargando); }, 600})
NUVRA_CAPTURA(departamentosVacia,
              {QStringLiteral("departamentos-vacia"), departamentosCaptura,
               [](QMainWindow&) { alMostrarDepartamentos(EstadoDepartamentos::vacia); }, 600})
NUVRA_CAPTURA(departamentosLista,
              {QStringLiteral("departamentos-lista"), departamentosCaptura,
               [](QMainWindow&) { alMostrarDepartamentos(EstadoDepartamentos::lista); }, 600})
