#pragma once

#include "models/cliente.h"
#include "models/resultado_chequeo_rfc_cliente.h"
#include "services/api_cliente_base.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ConsultaClientesPaginado {
    int pagina = 1;
    int limite = 40;
    QString q;
};

struct NuevaSucursalCliente {
    qint64 idCliente = 0;
    QString nombreSucursal;
    QString direccionTexto;
    std::optional<double> latitud;
    std::optional<double> longitud;
};

struct DatosChequeoRfc {
    std::optional<QString> rfc;
    std::optional<qint64> idCliente;
    QString nombreFacturacion;
    QString regimenFiscalCliente;
    QString codigoPostalFiscal;
    QString usoCfdiCliente;
    QString emailCliente;
    bool enviarFacturaEmail = false;
    bool enviarCotizacionEmail = false;
    bool enviarVentaEmail = false;
};

// Cliente del servidor para todo lo que cuelga de un cliente: el registro, sus
// sucursales, los chequeos fiscales y la cinta de cuentas por cobrar
// (api_cliente_service_cinta.cpp).
class ApiClienteService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiClienteService();

    QCoro::Task<QList<Cliente>> obtenerClientes(bool incluirOcultos = false);
    QCoro::Task<ClientesListadoPaginado> obtenerClientesPaginado(ConsultaClientesPaginado consulta);
    QCoro::Task<Cliente> obtenerClientePorId(qint64 idCliente);
    QCoro::Task<Cliente> crearCliente(Cliente cliente, std::optional<QString> idempotencyKey = {},
                                      std::optional<QString> uuid = {});
    QCoro::Task<Cliente> actualizarCliente(qint64 idCliente, Cliente cliente);
    QCoro::Task<Cliente> ocultarCliente(qint64 idCliente);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarCliente(qint64 idCliente);

    QCoro::Task<QList<ClienteSucursal>> listarSucursales(qint64 idCliente);
    QCoro::Task<ClienteSucursal> crearOReutilizarSucursal(NuevaSucursalCliente datos);
    QCoro::Task<ClienteSucursal> actualizarSucursal(qint64 idSucursal, ClienteSucursal sucursal);

    QCoro::Task<ResultadoChequeoRfcCliente> verificarRfcCompliance(DatosChequeoRfc datos);
    QCoro::Task<DatosConstanciaFiscal> parsearConstanciaFiscal(QByteArray bytes, QString nombreArchivo);
    QCoro::Task<QList<AlertaListaSatCliente>> obtenerAlertasListaSat();
};

} // namespace nuvra
