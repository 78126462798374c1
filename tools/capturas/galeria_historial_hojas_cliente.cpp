// La página del historial de hojas de un cliente: con sucursales (una con dirección, una sin
// nombre) y sin ninguna.

#include "galeria.h"
#include "marco/lanzar.h"
#include "modulos/clientes/dialogo_historial_hojas_cliente.h"

#include <QLabel>
#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Gives the dialog three shapes of branch: name and address (3), null address (4), null name (6).
// The lambda sets client 15 on each one, so a new sample needs only its id and texts.
QList<ClienteSucursal> sucursalesGaleriaHojas() {
    QList<ClienteSucursal> r;
    const auto agregar = [&r](qint64 id, const QString& nombre, const QString& direccion) {
        ClienteSucursal s;
        s.idSucursal = id;
        s.idCliente = 15;
        s.nombreSucursal = nombre;
        s.direccionTexto = direccion;
        r << s;
    };
    agregar(3, QStringLiteral("Matriz Centro"), QStringLiteral(u"Av. Juárez 120, Col. Centro, Puebla, Pue."));
    agregar(4, QStringLiteral("Bodega Norte"), QString());
    agregar(6, QString(), QStringLiteral(u"Carretera Federal km 12"));
    return r;
}

// The coroutine lambda captures nothing and takes the widget and the list as parameters.
// Parameters are moved into the coroutine frame, while captures would stay in a temporary closure
// that is gone once this function returns, with the dialog still open.
void abrirFiltroHojas(QMainWindow& ventana, QList<ClienteSucursal> sucursales) {
    lanzar(
        [](QWidget* contexto, QList<ClienteSucursal> s) -> QCoro::Task<> {
            auto tarea = mostrarDialogoHistorialHojasCliente(
                contexto, std::move(s), QStringLiteral(u"Historial de hojas · TALLER NORTE"));
            co_await std::move(tarea);
        }(ventana.centralWidget(), std::move(sucursales)),
        QStringLiteral("GaleriaHistorialHojas"));
}

QWidget* fondoGaleriaHojas() {
    return new QLabel(QStringLiteral("Clientes"));
}

} // namespace

// Both captures share background and opener. The second passes an empty list, which is how the
// client without branches is shown.
NUVRA_CAPTURA(clientesHistorialHojasSucursales,
              {QStringLiteral("clientes-historial-hojas-sucursales"), fondoGaleriaHojas,
               [](QMainWindow& v) { abrirFiltroHojas(v, sucursalesGaleriaHojas()); }, 760})
NUVRA_CAPTURA(clientesHistorialHojasSinSucursales,
              {QStringLiteral("clientes-historial-hojas-sin-sucursales"), fondoGaleriaHojas,
               [](QMainWindow& v) { abrirFiltroHojas(v, {}); }, 600})
