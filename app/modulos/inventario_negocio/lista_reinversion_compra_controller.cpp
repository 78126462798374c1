/*
 * Loads the reinvestment purchase list and publishes it through observable properties. cargar()
 * replaces the list, its rows and the error together; it runs when the controller is ready, from
 * the step registered with the company service, and after a successful confirmation.
 * confirmarDetalle() sends one row at a time and leaves the refresh to cargar(). The static
 * helpers read rows leniently, so a missing field gives a default instead of an error.
 */
#include "modulos/inventario_negocio/lista_reinversion_compra_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/inventario_negocio/lectura_saldos.h"
#include "services/api_reinversion_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QStringList>
#include <cmath>

namespace nuvra {

namespace {

// A missing key or a value that is not an array gives an empty list, and entries that are not
// objects are dropped, so callers can treat each row as an object.
QList<Json> objetosDe(const Json& respuesta, const char* clave) {
    QList<Json> filas;
    const Json& v = valorSaldo(respuesta, clave);
    if (!v.is_array()) return filas;
    for (const Json& e : v)
        if (e.is_object()) filas << e;
    return filas;
}

} // namespace

ListaReinversionCompraController::ListaReinversionCompraController()
    : api_(buscar<ApiReinversionService>()) {}

void ListaReinversionCompraController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The service keeps this callback, so it holds a QPointer instead of a bare this. If the
        // controller is gone or closed, the callback returns a coroutine that does nothing, and
        // the caller still gets a task to await.
        QPointer<ListaReinversionCompraController> yo(this);
        empresa->ponerPaso(PasoEmpresa::listaReinversionCompra, [yo](qint64) {
            return yo && !yo->cerrado() ? yo->cargar() : []() -> QCoro::Task<> { co_return; }();
        });
    }
}

void ListaReinversionCompraController::onReady() {
    Controlador::onReady();
    lanzar(cargar(), QStringLiteral("ListaReinversionCompra"));
}

void ListaReinversionCompraController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::listaReinversionCompra);
}

std::optional<qint64> ListaReinversionCompraController::idDetalle(const Json& fila) {
    const Json& v = valorSaldo(fila, "idListaDet");
    if (v.is_null()) return std::nullopt;
    // Goes through numeroSaldo, so the text "12.0" gives 12 here, where enteroSaldo would give 0.
    // A value of 0.5 truncates to 0 and counts as no id.
    const qint64 id = qint64(std::trunc(numeroSaldo(v)));
    if (id <= 0) return std::nullopt;
    return id;
}

QString ListaReinversionCompraController::titulo(const Json& fila) {
    const QString nombre = textoSaldo(fila, "nombreArticulo");
    return nombre.isEmpty() ? QStringLiteral(u"Artículo") : nombre;
}

QString ListaReinversionCompraController::subtitulo(const Json& fila) {
    QStringList partes;
    const QString sku = textoSaldo(fila, "sku");
    if (!sku.isEmpty()) partes << QStringLiteral("SKU ") + sku;
    for (const char* clave : {"bloque", "estado"}) {
        const QString t = textoSaldo(fila, clave);
        if (!t.isEmpty()) partes << t;
    }
    // Pieces and cost are written even when absent, as 0, unlike the texts above. Pieces lose
    // their fraction: 3.7 shows as "3 pzas".
    partes << QString::number(qint64(std::trunc(numeroSaldo(valorSaldo(fila, "piezas"))))) +
                  QStringLiteral(" pzas");
    partes << formatoMoneda(numeroSaldo(valorSaldo(fila, "costoTotal")));
    return partes.join(QStringLiteral(u" · "));
}

QString ListaReinversionCompraController::encabezado() const {
    const auto& l = lista.value();
    if (!l) return QStringLiteral("Sin lista abierta");
    QString id = textoSaldo(*l, "idLista");
    if (id.isEmpty()) id = QStringLiteral(u"—");
    return QStringLiteral("Lista #") + id + QStringLiteral(u" · ") + textoSaldo(*l, "estado");
}

QCoro::Task<> ListaReinversionCompraController::cargar() {
    cargando = true;
    error = QString();
    const auto respuesta = co_await intentar(api_.listaCompra());
    if (respuesta) {
        const Json& l = valorSaldo(*respuesta, "lista");
        // A successful answer without a "lista" object is not an error; it means there is no open
        // list, and encabezado() says so.
        lista = l.is_object() ? std::optional<Json>(l) : std::nullopt;
        detalles = objetosDe(*respuesta, "detalles");
        reponer = objetosDe(*respuesta, "reponer");
    } else {
        error = textoDeFallo(respuesta.fallo(), QStringLiteral("Error desconocido"), TextoDeFallo::tecnico, true);
        // Old rows are cleared on failure, so nothing from an earlier load can be confirmed beside
        // the error.
        lista = std::nullopt;
        detalles = QList<Json>{};
        reponer = QList<Json>{};
    }
    cargando = false;
}

QCoro::Task<> ListaReinversionCompraController::confirmarDetalle(Json fila) {
    const auto id = idDetalle(fila);
    // One confirmation at a time for the whole list, not per row. There is no co_await between
    // this check and the assignment below, so a second click handled on the same thread finds the
    // mark already set.
    if (!id || confirmando.value()) co_return;
    confirmando = *id;
    const QString clave = claves_.clave(QStringLiteral("reinversion-confirmar"), QString::number(*id));
    // The key is built from the row id, and the same one goes to both the tracker and the request,
    // so the tracker follows exactly what was sent.
    auto peticion = claves_.esperar(clave, api_.confirmarItemLista(*id, clave));
    const auto confirmado = co_await intentar(peticion);
    if (confirmado) {
        AppSnackbar::exito(QStringLiteral(u"Renglón marcado como ingresado"));
        // The mark stays set during this reload, so no other row can be confirmed until the fresh
        // rows have arrived.
        co_await cargar();
    } else {
        avisarFallo(confirmado, {.siNo = QStringLiteral("Error desconocido"),
                                 .texto = TextoDeFallo::tecnico,
                                 .textoPropio = true,
                                 .comoError = true});
    }
    confirmando = std::nullopt;
}

} // namespace nuvra
