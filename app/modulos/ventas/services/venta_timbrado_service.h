#pragma once

#include "marco/controlador.h"
#include "models/cliente.h"
#include "models/venta_documento.h"
#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct CapturaSatLinea;
struct DatosTimbrarVenta;
struct Empresa;
struct ResultadoValidacionFactura;
struct VentaFacturaResultado;
class ZonaSinColaHttp;

// Lo que el dueño del timbrado aporta; cada paso puede faltar.
struct AnfitrionTimbradoVenta {
    // Se pone mientras un paso lee o escribe y se suelta al terminar.
    std::function<void(bool)> ocupado;
    // Falso en cuanto el dueño cierra: lo que llegue después ya no toca nada.
    std::function<bool()> vivo;
    // El CFDI quedó timbrado con esta respuesta del servidor.
    std::function<void(qint64 idVenta, const VentaFacturaResultado& resultado)> alTimbrar;
    // Al final de un timbrado, tras el cobro que se haya ofrecido.
    std::function<QCoro::Task<>()> recargar;
};

// Confirmar y timbrar una venta: las revisiones del documento, el receptor, la carga de venta,
// cliente y empresa, lo que falta corregir, las listas del SAT, la revisión previa, la petición
// de timbrado con su respuesta y el cobro que sigue a una venta a crédito. Lo usan el historial
// (con su lista) y el editor de ventas (tras cobrar).
class VentaTimbradoService : public Controlador {
    Q_OBJECT
public:
    explicit VentaTimbradoService(AnfitrionTimbradoVenta anfitrion = {}, QObject* parent = nullptr);
    ~VentaTimbradoService() override;

    // El timbrado de una venta por id: lee su renglón del historial y confirma y timbra;
    // verdadero solo cuando quedó timbrado el CFDI (falso también si el servicio se cierra a
    // medio camino).
    QCoro::Task<bool> facturarDocumentoPorId(qint64 idVenta,
                                             std::optional<SeleccionTimbradoCfdi> seleccionInicial = {});
    // Confirmar y timbrar un renglón del historial; `idClienteReceptor` factura a otro cliente
    // en lugar del de la venta.
    QCoro::Task<bool> iniciarFacturacion(VentaDocumentoResumen documento,
                                         std::optional<qint64> idClienteReceptor = {},
                                         std::optional<SeleccionTimbradoCfdi> seleccionInicial = {});
    QCoro::Task<> previaFactura(VentaDocumentoResumen fila, std::optional<qint64> idClienteReceptor = {});
    QCoro::Task<> mostrarPreviaFacturaPdf(QString folio, std::optional<qint64> idClienteReceptor,
                                          qint64 idVenta, QString referenciaPago,
                                          SeleccionTimbradoCfdi seleccion);
    // Mientras se arma la previa de una factura; una segunda petición se ignora.
    bool previaEnCurso() const { return previaEnCurso_; }

    // "nuvra-venta-" y el id: el mismo en cada intento de la venta, desde cualquier equipo.
    static QString crearIdempotencyKeyFactura(qint64 idVenta);
    // Si la revisión puede ofrecer cambiar el receptor.
    static bool receptorCambiableAlTimbrar(const VentaDocumentoResumen& fila,
                                           const std::optional<Cliente>& cliente);
    // Si lo que falta corregir puede ofrecer cambiar el receptor; `rfc` ya recortado y en
    // mayúsculas.
    static bool puedeCambiarClienteParaFacturar(const VentaDocumentoResumen& fila,
                                                const ResultadoValidacionFactura& validacion,
                                                const QString& rfc);

private:
    QCoro::Task<bool> facturarPorId_(qint64 idVenta, std::optional<SeleccionTimbradoCfdi> seleccionInicial);
    QCoro::Task<bool> iniciar_(VentaDocumentoResumen documento, std::optional<qint64> idClienteReceptor,
                               std::optional<SeleccionTimbradoCfdi> seleccionInicial);
    // Lee la venta, su cliente y la empresa, revisa lo que falta y las listas del SAT, y timbra.
    QCoro::Task<bool> prepararYTimbrar_(VentaDocumentoResumen fila, std::optional<qint64> idClienteReceptor,
                                        std::optional<SeleccionTimbradoCfdi> seleccionInicial);
    QCoro::Task<bool> confirmarYTimbrar_(std::optional<Cliente> cliente, VentaDocumento documento,
                                         Empresa empresa, QString formaPago,
                                         std::optional<qint64> idClienteReceptor, VentaDocumentoResumen fila,
                                         ResultadoValidacionFactura validacion,
                                         std::optional<SeleccionTimbradoCfdi> seleccionInicial);
    QCoro::Task<std::optional<ResultadoValidacionFactura>>
    capturarSatLineaYRevalidar_(std::optional<Cliente> cliente, VentaLinea linea, Empresa empresa,
                                VentaDocumentoResumen fila);
    // Lo que la captura de claves corre al aceptar; la venta que contesta queda en `guardada`.
    QCoro::Task<bool> guardarSatLinea_(std::shared_ptr<std::optional<VentaDocumento>> guardada, qint64 idVenta,
                                       qint64 idDetalle, CapturaSatLinea captura);
    QCoro::Task<> mostrarPreviewStampJson_(std::optional<qint64> idClienteReceptor, qint64 idVenta,
                                           SeleccionTimbradoCfdi seleccion);
    QCoro::Task<std::optional<VentaDocumentoResumen>>
    elegirReceptorParaFacturar_(VentaDocumentoResumen fila, std::optional<QString> opcionElegida);
    // Verdadero cuando el timbrado puede seguir.
    QCoro::Task<bool> revisarListaSat_(VentaDocumentoResumen fila, std::optional<Cliente> cliente,
                                       std::optional<qint64> idClienteReceptor);
    QCoro::Task<> ofrecerLiquidarTrasFactura_(QString formaPago, VentaDocumentoResumen fila,
                                              QString folioCfdiCompleto, SeleccionTimbradoCfdi seleccion);
    QCoro::Task<> ofrecerComplementoTrasLiquidar_(qint64 idVenta, QString tipoMovimiento);
    // El cobro tras la factura: la liquidación del saldo o el abono de lo facturado.
    QCoro::Task<> liquidarTrasFactura_(VentaDocumentoResumen fila, QString clave, QString metodo, double saldo,
                                       QString nota, ZonaSinColaHttp zona);
    QCoro::Task<> abonarTrasFactura_(VentaDocumentoResumen fila, QString clave, QString metodo, double monto,
                                     QString nota, ZonaSinColaHttp zona);
    bool sigueVivo_() const { return !anfitrion_.vivo || anfitrion_.vivo(); }
    void ocupado_(bool valor) {
        if (anfitrion_.ocupado) anfitrion_.ocupado(valor);
    }
    // Lo que viaja igual al timbrar y al pedir la previa del timbrado.
    static DatosTimbrarVenta datosTimbrado_(const SeleccionTimbradoCfdi& seleccion,
                                            std::optional<qint64> idClienteReceptor, qint64 idVenta);

    AnfitrionTimbradoVenta anfitrion_;
    bool previaEnCurso_ = false;
};

} // namespace nuvra
