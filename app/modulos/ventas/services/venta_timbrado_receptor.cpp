// A quién se factura y las listas del SAT antes de timbrar.
#include "core/network/mensajes_error_http.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/historial_ventas/resultado_pre_chequeo_efos.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"
#include "modulos/ventas/services/venta_lista_sat_reglas.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>

namespace nuvra {

namespace {

const QString kRfcPublicoReceptor = QStringLiteral("XAXX010101000");

bool rfcBienFormadoReceptor(const QString& rfc) {
    static const QRegularExpression patron(QStringLiteral(u"^[A-Z&Ñ]{3,4}\\d{6}[A-Z0-9]{3}$"));
    return patron.match(rfc).hasMatch();
}

// Solo una venta de contado puede cambiar de receptor.
bool ventaContadoReceptor(const VentaDocumentoResumen& fila) {
    return tipoDocumentoVentaDeTexto(fila.tipoDocumento) == TipoDocumentoVenta::venta &&
           formaPagoVentaDeTexto(fila.formaPago) != FormaPagoVenta::credito;
}

} // namespace

bool VentaTimbradoService::receptorCambiableAlTimbrar(const VentaDocumentoResumen& fila,
                                                      const std::optional<Cliente>& cliente) {
    if (!ventaContadoReceptor(fila)) return false;
    const QString rfc = cliente ? cliente->rfcCliente.trimmed().toUpper() : QString();
    return rfcBienFormadoReceptor(rfc) ? rfc == kRfcPublicoReceptor : true;
}

bool VentaTimbradoService::puedeCambiarClienteParaFacturar(const VentaDocumentoResumen& fila,
                                                           const ResultadoValidacionFactura& validacion,
                                                           const QString& rfc) {
    if (!ventaContadoReceptor(fila)) return false;
    const bool faltaCliente =
        std::any_of(validacion.faltantes.begin(), validacion.faltantes.end(),
                    [](const QString& f) { return f.startsWith(QStringLiteral("Cliente:")); });
    return faltaCliente && (!rfcBienFormadoReceptor(rfc) || rfc == kRfcPublicoReceptor);
}

QCoro::Task<std::optional<VentaDocumentoResumen>>
VentaTimbradoService::elegirReceptorParaFacturar_(VentaDocumentoResumen fila,
                                                  std::optional<QString> opcionElegida) {
    if (!ventanaParaOverlay()) co_return std::nullopt;
    QPointer<VentaTimbradoService> yo(this);
    const auto vivo = [&yo] { return yo && yo->sigueVivo_(); };
    QString opcion;
    if (opcionElegida) {
        opcion = *opcionElegida;
    } else {
        auto hoja = elegirOpcionReceptorFactura(fila.folio);
        const std::optional<QString> elegida = co_await std::move(hoja);
        if (!vivo() || !elegida) co_return std::nullopt;
        opcion = *elegida;
    }
    std::optional<qint64> id;
    QString nombre = QStringLiteral("PUBLICO EN GENERAL");
    if (opcion == opcionReceptorCatalogo) {
        SelectorCliente::Opciones op;
        op.titulo = QStringLiteral("Cliente a facturar");
        op.permitirAltaRapida = true;
        auto selector = SelectorCliente::mostrarDialogo(nullptr, op);
        const std::optional<Cliente> cliente = co_await std::move(selector);
        if (!vivo() || !cliente || !cliente->idCliente || *cliente->idCliente < 1) co_return std::nullopt;
        id = cliente->idCliente;
        nombre = cliente->nombreCliente.trimmed().toUpper();
    }
    ocupado_(true);
    try {
        if (!id) {
            auto consulta = buscar<ApiVentasService>().obtenerIdClientePublicoGeneralFactura();
            const qint64 publico = co_await std::move(consulta);
            if (!vivo()) co_return std::nullopt;
            if (publico < 1) {
                AppSnackbar::banner(QStringLiteral("Facturar"),
                                    QStringLiteral("No se pudo obtener el cliente"));
                ocupado_(false);
                co_return std::nullopt;
            }
            id = publico;
        }
    } catch (const ErrorHttp& e) {
        if (!vivo()) co_return std::nullopt;
        AppSnackbar::banner(QStringLiteral("Facturar"), mensajeDesdeDio(e));
        ocupado_(false);
        co_return std::nullopt;
    } catch (const std::exception& e) {
        if (!vivo()) co_return std::nullopt;
        AppSnackbar::banner(QStringLiteral("Facturar"), QString::fromUtf8(e.what()));
        ocupado_(false);
        co_return std::nullopt;
    }
    ocupado_(false);
    co_return fila.conReceptorFactura(id, nombre);
}

QCoro::Task<bool> VentaTimbradoService::revisarListaSat_(VentaDocumentoResumen fila,
                                                         std::optional<Cliente> cliente,
                                                         std::optional<qint64> idClienteReceptor) {
    QPointer<VentaTimbradoService> yo(this);
    if (cliente && cliente->estaBloqueadoListaSat()) {
        const ResultadoRestriccionListaSat regla =
            evaluarRestriccionListaSat(AccionListaSat::facturar, cliente->severidadListaSat);
        DatosBloqueoEfos datos{fila.folio, regla.mensaje};
        datos.rfcReceptor = cliente->rfcCliente;
        auto dialogo = mostrarBloqueoEfos(std::move(datos));
        co_await std::move(dialogo);
        co_return false;
    }
    Json respuesta = Json::object();
    try {
        auto consulta =
            buscar<ApiVentasService>().verificarEfosAntesFacturar(fila.idVenta, idClienteReceptor);
        respuesta = co_await std::move(consulta);
    } catch (const ErrorHttp& e) {
        // Sin red, el servidor vuelve a revisar al timbrar; solo se deja pasar si hay cola.
        if (!esErrorDeRedOffline(e) || !colaOfflineDisponible()) throw;
    }
    if (!yo || !sigueVivo_()) co_return false;
    const ResultadoPreChequeoEfos r = json::leerRegistro<ResultadoPreChequeoEfos>(respuesta);
    if (r.bloqueado) {
        DatosBloqueoEfos datos{fila.folio, r.mensaje, r.alertas, r.oficios, r.rfcEmisor, r.rfcReceptor};
        auto dialogo = mostrarBloqueoEfos(std::move(datos));
        co_await std::move(dialogo);
        co_return false;
    }
    if (r.tieneAdvertencia) {
        QString mensaje = r.mensaje;
        if (!r.alertas.isEmpty()) mensaje += QLatin1Char('\n') + r.alertas.mid(0, 3).join(QLatin1Char('\n'));
        AppSnackbar::OpcionesBanner op;
        op.duration = std::chrono::seconds(6);
        AppSnackbar::banner(QStringLiteral("Advertencia SAT"), mensaje, op);
    }
    co_return true;
}

} // namespace nuvra
