/*
 * Runs the part of a sales-record list that doesn't depend on the record type: first load, reload
 * on a company change, hidden-records filter, form and removal. These paths lead back to
 * `cargar()`, which the derived class supplies. Loads that nobody awaits go through `lanzar` with
 * `datos_.origen`. After waiting for the form or a removal, the code checks that the list still
 * exists and is open before reloading it.
 */
#include "modulos/articulos/compartido/lista_registros_venta_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"

#include <QVariantMap>

namespace nuvra {

ListaRegistrosVentaBase::ListaRegistrosVentaBase(DatosListaRegistrosVenta datos)
    : datos_(std::move(datos)) {}

void ListaRegistrosVentaBase::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The service keeps this step after `onInit` returns, so it captures a QPointer: once the
        // list is destroyed it reads null and the step does nothing.
        QPointer<ListaRegistrosVentaBase> yo(this);
        empresa->ponerPaso(datos_.paso, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->cargar();
        });
    }
    lanzar(cargar(), datos_.origen);
}

void ListaRegistrosVentaBase::onClose() {
    // Takes out the step under the same key that `onInit` used, before the base class closes.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(datos_.paso);
    Controlador::onClose();
}

void ListaRegistrosVentaBase::avisarFalloCarga_(std::exception_ptr fallo) const {
    // An exception_ptr can't be inspected directly; rethrowing it lets the catch clauses pick
    // between the HTTP message and the list's own text.
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        AppSnackbar::banner(QStringLiteral("Error"), datos_.falloCarga);
    }
}

void ListaRegistrosVentaBase::cambiarFiltroOcultos(bool valor) {
    // Set before `cargar()` is called, so that the load sees the new value.
    mostrarOcultos = valor;
    lanzar(cargar(), datos_.origen);
}

QCoro::Task<> ListaRegistrosVentaBase::abrirFormulario_(QVariant argumentos) {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QPointer<ListaRegistrosVentaBase> yo(this);
    auto espera = nav->irAYEsperar(datos_.rutaFormulario, std::move(argumentos));
    const QVariant resultado = co_await std::move(espera);
    // The list may have been closed while the form was open; then there is no notice and no
    // reload.
    if (!yo || yo->cerrado()) co_return;
    auto aviso = yo->trasGuardar(resultado);
    co_await std::move(aviso);
}

QCoro::Task<> ListaRegistrosVentaBase::abrirNuevo() {
    auto formulario = abrirFormulario_(QVariant());
    co_await std::move(formulario);
}

QCoro::Task<> ListaRegistrosVentaBase::abrirFormularioCon_(QString clave, qint64 id) {
    QVariantMap argumentos;
    argumentos.insert(clave, QVariant::fromValue(id));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

QCoro::Task<> ListaRegistrosVentaBase::trasGuardar(QVariant resultado) {
    // Only a real string counts as a result. Without the type check, a number such as 5 would
    // become "5" and be compared as text.
    const QString r = resultado.typeId() == QMetaType::QString ? resultado.toString() : QString();
    if (r == datos_.resultadoCreado)
        AppSnackbar::banner(datos_.titulo, datos_.avisoCreado, piezas_kit::avisoAbajo());
    else if (r == datos_.resultadoActualizado)
        AppSnackbar::banner(datos_.titulo, datos_.avisoActualizado, piezas_kit::avisoAbajo());
    else
        co_return;
    co_await cargar();
}

QCoro::Task<bool> ListaRegistrosVentaBase::confirmarQuitarRegistro_(QString nombre) {
    auto pregunta = piezas_kit::confirmarQuitar(datos_.tituloQuitar, std::move(nombre),
                                                contextoDialogos ? contextoDialogos() : nullptr);
    co_return co_await std::move(pregunta);
}

QCoro::Task<> ListaRegistrosVentaBase::terminarQuitar_(QCoro::Task<> peticion) {
    QPointer<ListaRegistrosVentaBase> yo(this);
    // Los textos se copian antes de esperar: la lista puede cerrarse mientras tanto.
    const QString titulo = datos_.titulo;
    const QString avisoQuitado = datos_.avisoQuitado;
    const bool falloAbajo = datos_.falloQuitarAbajo;
    try {
        co_await std::move(peticion);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e),
                            falloAbajo ? piezas_kit::avisoAbajo() : AppSnackbar::OpcionesBanner{});
        // A failed request leaves the list as it was, without a reload. Exceptions other than
        // ErrorHttp pass to whoever awaits this task.
        co_return;
    }
    AppSnackbar::banner(titulo, avisoQuitado, piezas_kit::avisoAbajo());
    // The notice above appears even if the list has closed; only the reload needs it alive.
    if (yo && !yo->cerrado()) co_await yo->cargar();
}

} // namespace nuvra
