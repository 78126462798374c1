/*
 * Defines the client service and the argument structs its calls take. The structs stand in for
 * long parameter lists and are passed by value, so a coroutine keeps its own copy while it waits.
 * Depending on the field, an unset optional either leaves the key out of the request or is sent as
 * null, so look at the call before changing a field's type. The service never makes an idempotency
 * key; it comes from the caller.
 */
#pragma once

#include "core/ui/catalogo_clientes_servidor.h"
#include "models/cinta_cxc.h"
#include "models/cliente.h"
#include "models/resultado_chequeo_rfc_cliente.h"
#include "models/venta_documento.h"
#include "services/api_cliente_base.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ConsultaClientesPaginado {
    int pagina = 1;
    int limite = 40;
    QString q{};
};

struct NuevaSucursalCliente {
    qint64 idCliente = 0;
    QString nombreSucursal{};
    QString direccionTexto{};
    std::optional<double> latitud{};
    std::optional<double> longitud{};
};

// Values of the tax check as the form holds them; verificarRfcCompliance trims them and changes
// letter case, so callers need not.
struct DatosChequeoRfc {
    std::optional<QString> rfc{};
    std::optional<qint64> idCliente{};
    QString nombreFacturacion{};
    QString regimenFiscalCliente{};
    QString codigoPostalFiscal{};
    QString usoCfdiCliente{};
    QString emailCliente{};
    bool enviarFacturaEmail = false;
    bool enviarCotizacionEmail = false;
    bool enviarVentaEmail = false;
};

// The client id goes into the path and the key into a header; the other four fields make the body.
struct MovimientoCintaNuevo {
    qint64 idCliente = 0;
    // Empty sends the movement without the header, so a repeated call carries nothing that ties it
    // to the first attempt.
    QString idempotencyKey{};
    QString nombreGrupo{};
    QString textoCaptura{};
    QString concepto{};
    double monto = 0;
};

// The movement id goes in the path and no idempotency key is sent. The four other fields are sent
// even when empty, so fill in the unchanged ones too.
struct MovimientoCintaCambio {
    qint64 idMovimiento = 0;
    QString nombreGrupo{};
    QString textoCaptura{};
    QString concepto{};
    double monto = 0;
};

struct ArticuloMovimientoCinta {
    qint64 idMovimiento = 0;
    // Sin artículo se desliga.
    std::optional<qint64> idArticulo{};
    std::optional<double> cantidad{};
    bool descontarStock = false;
    QString claveProdServ{};
    QString claveUnidad{};
    QString objetoImp{};
};

struct PreviaFacturaCinta {
    qint64 idCliente = 0;
    QList<qint64> idMovimientos{};
    QString formaPagoSat{};
    QString metodoPagoSat{};
    QString usoCfdi{};
};

struct FusionCinta {
    qint64 idCliente = 0;
    QList<qint64> idCuentas{};
    QList<qint64> idsVenta{};
    qint64 idCuentaDestino = 0;
    QString nombreGrupoDestino{};
    bool aplicaIva = false;
    QString idempotencyKey{};
};

// Filters for the history. Apart from limite, which is sent each time, a filter left unset or
// empty adds nothing to the query.
struct ConsultaHistorialCinta {
    int limite = 100;
    // Dates are text passed on unchanged, with no format check or time zone change here.
    std::optional<QString> fechaInicio{};
    std::optional<QString> fechaFin{};
    QString q{};
    std::optional<QString> tipo{};
    // Paging cursor: the idMovimiento of the last row already read. Unset, 0 or negative asks for
    // the first page.
    std::optional<qint64> antesDe{};
};

struct ConsultaPanelCargosAuto {
    // The one filter of the panel that is sent in every query, even when it is empty.
    QString estado = QStringLiteral("VIGENTES");
    std::optional<qint64> idCliente{};
    QString q{};
};

// idCliente goes in the path and idCuenta in the body; both are sent without testing for the 0
// default, so they must be filled in.
struct CargoAutoNuevo {
    qint64 idCliente = 0;
    qint64 idCuenta = 0;
    QString textoCaptura{};
    QString concepto{};
    double monto = 0;
    QString frecuencia{};
    // Day of the month and day of the week are separate keys, each sent only if set; nothing here
    // ties them to frecuencia.
    std::optional<int> diaMes{};
    std::optional<int> diaSemana{};
    QString fechaInicio{};
    std::optional<QString> fechaFin{};
    QString idempotencyKey{};
};

// An edit can change only these three values; frequency, dates and account are not part of the
// request.
struct CargoAutoCambio {
    qint64 idCargo = 0;
    QString textoCaptura{};
    QString concepto{};
    double monto = 0;
};

// Cliente del servidor para todo lo que cuelga de un cliente: el registro, sus
// sucursales, los chequeos fiscales y la cinta de cuentas por cobrar
// (api_cliente_service_cinta.cpp). Al crearse se da a conocer al núcleo como su
// CatalogoClientesServidor.
class ApiClienteService : public ApiClienteBase, public CatalogoClientesServidor {
    Q_OBJECT
public:
    ApiClienteService();

    QCoro::Task<QList<Cliente>> obtenerClientes(bool incluirOcultos = false, OpcionesEnvio envio = {});
    // CatalogoClientesServidor: obtenerClientes(false).
    QCoro::Task<QList<Cliente>> clientesVisibles() override { return obtenerClientes(false); }
    QCoro::Task<ClientesListadoPaginado> obtenerClientesPaginado(ConsultaClientesPaginado consulta);
    QCoro::Task<Cliente> obtenerClientePorId(qint64 idCliente);
    QCoro::Task<Cliente> crearCliente(Cliente cliente, std::optional<QString> idempotencyKey = {},
                                      std::optional<QString> uuid = {}, OpcionesEnvio envio = {});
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

    // Cinta de cuentas por cobrar: casi todo contesta con la cinta completa ya cambiada.
    QCoro::Task<CintaCxcCliente> obtenerCintaCxc(qint64 idCliente);
    // Creating a group takes the client's id; renaming, hiding, the tax flag and reordering take
    // the account's. Both are qint64, so the compiler does not catch a swap.
    QCoro::Task<CintaCxcCliente> crearGrupoCintaCxc(qint64 idCliente, QString idempotencyKey,
                                                    QString nombreGrupo);
    QCoro::Task<CintaCxcCliente> renombrarGrupoCintaCxc(qint64 idCuenta, QString nombreGrupo);
    QCoro::Task<CintaCxcCliente> ocultarGrupoCintaCxc(qint64 idCuenta);
    QCoro::Task<CintaCxcCliente> actualizarAplicaIvaCintaCxc(qint64 idCuenta, bool aplicaIva);
    QCoro::Task<CintaCxcCliente> reordenarMovimientosCintaCxc(qint64 idCuenta, QList<qint64> idsMovimiento);
    QCoro::Task<CintaCxcCliente> crearMovimientoCintaCxc(MovimientoCintaNuevo datos);
    QCoro::Task<CintaCxcCliente> actualizarMovimientoCintaCxc(MovimientoCintaCambio datos);
    QCoro::Task<CintaCxcCliente> ocultarMovimientoCintaCxc(qint64 idMovimiento);
    QCoro::Task<CintaCxcCliente>
    asignarConceptoMovimientoCintaCxc(qint64 idMovimiento, std::optional<qint64> idConcepto, bool recordar);
    QCoro::Task<CintaCxcCliente> vincularArticuloMovimientoCintaCxc(ArticuloMovimientoCinta datos);
    QCoro::Task<CintaCxcCliente> liberarFacturaCintaCxc(qint64 idVenta);

    // The answer comes back as raw JSON, so a missing key is for the caller to handle.
    QCoro::Task<Json> previaFacturarMovimientosCintaCxc(PreviaFacturaCinta datos);
    QCoro::Task<ResultadoFacturarCinta> facturarMovimientosCintaCxc(qint64 idCliente, QString idempotencyKey,
                                                                    QList<qint64> idMovimientos);
    QCoro::Task<ResultadoFusionarCinta> fusionarCintaCxc(FusionCinta datos);
    QCoro::Task<ResultadoArchivarCinta> archivarSaldadosCintaCxc(qint64 idCliente, QString idempotencyKey);
    QCoro::Task<QList<MovimientoCintaArchivado>>
    listarArchivadosCintaCxc(qint64 idCliente, QString fechaInicio, QString fechaFin);

    // Sin cliente (o con 0), los renglones de todos los clientes.
    QCoro::Task<PaginaHistorialCinta> historialMovimientosCinta(std::optional<qint64> idCliente,
                                                                ConsultaHistorialCinta consulta = {});
    // Gathers the pages of historialMovimientosCinta itself; the caller sees one list and no
    // cursor.
    QCoro::Task<QList<MovimientoCintaHistorial>>
    movimientosCintaPeriodo(qint64 idCliente, QString fechaInicio, QString fechaFin);

    QCoro::Task<PanelCargosAuto> obtenerPanelCargosAuto(ConsultaPanelCargosAuto consulta = {});
    QCoro::Task<ResultadoCargoAutoCinta> crearCargoAutoCinta(CargoAutoNuevo datos);
    QCoro::Task<ResultadoCargoAutoCinta> editarCargoAutoCinta(CargoAutoCambio datos);
    QCoro::Task<ResultadoCargoAutoCinta> reanudarCargoAutoCinta(qint64 idCargo, QString nombreGrupo);
    QCoro::Task<ResultadoCargoAutoCinta> saltarCargoAutoCinta(qint64 idCargo);
    QCoro::Task<ResultadoCargoAutoCinta> cancelarCargoAutoCinta(qint64 idCargo);
    QCoro::Task<ResultadoCargoAutoCinta> adelantarCargoAutoCinta(qint64 idCargo, QString idempotencyKey,
                                                                 int periodos);
    QCoro::Task<ResultadoCargoAutoCinta> deshacerAdelantoCargoAutoCinta(qint64 idCargo);
    QCoro::Task<ResultadoCargoAutoCinta> cobrarYaCargoAutoCinta(qint64 idCargo, QString idempotencyKey);

    // Cobranza.
    QCoro::Task<QList<ClienteCxcResumen>> obtenerResumenCxc();
    QCoro::Task<QList<ClienteCxcResumen>> obtenerRankingCxc();
    QCoro::Task<Json> borradorCobroCxc(qint64 idCliente);
};

} // namespace nuvra
