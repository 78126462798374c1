// A quién se factura y las listas del SAT antes de timbrar.
#include "core/offline/error_red_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"
#include "modulos/ventas/historial_ventas/resultado_pre_chequeo_efos.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"
#include "modulos/ventas/services/venta_lista_sat_reglas.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "services/api_ventas_service.h"

#include <QRegularExpression>
#include <algorithm>
#include <chrono>

namespace nuvra {

namespace {

const QString kRfcPublicoReceptor = QStringLiteral("XAXX010101000");

// Three or four letters (& and Ñ included), six digits and three alphanumerics, anchored at both
// ends. XAXX010101000 passes as XAXX + 010101 + 000, so a match alone does not tell a real
// receiver from the generic one. Lower case or surrounding spaces fail, hence the trim and upper
// case done before the call in receptorCambiableAlTimbrar.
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

// A missing client gives an empty RFC, which is malformed and so changeable. A well-formed RFC is
// changeable only when it is the generic one; any other keeps its receiver.
bool VentaTimbradoService::receptorCambiableAlTimbrar(const VentaDocumentoResumen& fila,
                                                      const std::optional<Cliente>& cliente) {
    if (!ventaContadoReceptor(fila)) return false;
    const QString rfc = cliente ? cliente->rfcCliente.trimmed().toUpper() : QString();
    return rfcBienFormadoReceptor(rfc) ? rfc == kRfcPublicoReceptor : true;
}

// Decides whether the missing-data dialog may offer another receiver. The RFC is compared as
// received, so the caller must pass it trimmed and in upper case.
bool VentaTimbradoService::puedeCambiarClienteParaFacturar(const VentaDocumentoResumen& fila,
                                                           const ResultadoValidacionFactura& validacion,
                                                           const QString& rfc) {
    if (!ventaContadoReceptor(fila)) return false;
    // Depends on the literal prefix "Cliente:" in the validation texts; rewording them there would
    // silently turn this option off.
    const bool faltaCliente =
        std::any_of(validacion.faltantes.begin(), validacion.faltantes.end(),
                    [](const QString& f) { return f.startsWith(QStringLiteral("Cliente:")); });
    return faltaCliente && (!rfcBienFormadoReceptor(rfc) || rfc == kRfcPublicoReceptor);
}

// Returns a copy of the row with the new receiver, or nullopt when there is no overlay window, the
// user backs out, the screen closes or the lookup fails. With opcionElegida the option sheet is
// skipped, because the caller has already asked.
QCoro::Task<std::optional<VentaDocumentoResumen>>
VentaTimbradoService::elegirReceptorParaFacturar_(VentaDocumentoResumen fila,
                                                  std::optional<QString> opcionElegida) {
    if (!ventanaParaOverlay()) co_return std::nullopt;
    // Lo que sigue es de la pantalla que timbra, que puede cerrarse antes que este servicio.
    const auto vivo = [this] { return sigueVivo_(); };
    QString opcion;
    if (opcionElegida) {
        opcion = *opcionElegida;
    } else {
        auto hoja = elegirOpcionReceptorFactura(fila.folio);
        const std::optional<QString> elegida = co_await std::move(hoja);
        if (!vivo() || !elegida) co_return std::nullopt;
        opcion = *elegida;
    }
    // Empty id means general public: the name is already set and the id is looked up further down.
    // Choosing from the catalogue fills both here.
    std::optional<qint64> id;
    QString nombre = QStringLiteral("PUBLICO EN GENERAL");
    if (opcion == opcionReceptorCatalogo) {
        SelectorCliente::Opciones op;
        op.titulo = QStringLiteral("Cliente a facturar");
        op.permitirAltaRapida = true;
        auto selector = SelectorCliente::mostrarDialogo(nullptr, op);
        const std::optional<Cliente> cliente = co_await std::move(selector);
        // A client without a server id of at least 1 cannot be billed, so it ends like a cancelled
        // selection.
        if (!vivo() || !cliente || !cliente->idCliente || *cliente->idCliente < 1) co_return std::nullopt;
        id = cliente->idCliente;
        nombre = cliente->nombreCliente.trimmed().toUpper();
    }
    ocupado_(true);
    if (!id) {
        auto tareaPublico = buscar<ApiVentasService>().obtenerIdClientePublicoGeneralFactura();
        const auto publico = co_await intentar(tareaPublico);
        if (!vivo()) co_return std::nullopt;
        // Two separate failures: the request itself failed, or it answered with an id below 1,
        // which carries no error and needs its own text. Both must release the busy state before
        // leaving.
        if (!publico || *publico < 1) {
            // De una petición, su texto técnico; de otra falla, su propio texto.
            if (!publico)
                avisarFallo(publico, {.titulo = QStringLiteral("Facturar"),
                                      .texto = TextoDeFallo::tecnico,
                                      .textoPropio = true});
            else
                AppSnackbar::banner(QStringLiteral("Facturar"), QStringLiteral("No se pudo obtener el cliente"));
            ocupado_(false);
            co_return std::nullopt;
        }
        id = *publico;
    }
    ocupado_(false);
    co_return fila.conReceptorFactura(id, nombre);
}

// Returns true when stamping may go on. A false has already been explained to the user, unless the
// screen closed, so the caller adds no message.
QCoro::Task<bool> VentaTimbradoService::revisarListaSat_(VentaDocumentoResumen fila,
                                                         std::optional<Cliente> cliente,
                                                         std::optional<qint64> idClienteReceptor) {
    // A client already marked as blocked is stopped here without asking the server.
    if (cliente && cliente->estaBloqueadoListaSat()) {
        const ResultadoRestriccionListaSat regla =
            evaluarRestriccionListaSat(AccionListaSat::facturar, cliente->severidadListaSat);
        DatosBloqueoEfos datos{fila.folio, regla.mensaje};
        datos.rfcReceptor = cliente->rfcCliente;
        auto dialogo = mostrarBloqueoEfos(std::move(datos));
        co_await std::move(dialogo);
        co_return false;
    }
    auto tareaConsulta =
        buscar<ApiVentasService>().verificarEfosAntesFacturar(fila.idVenta, idClienteReceptor);
    auto consulta = co_await intentar(tareaConsulta);
    if (!sigueVivo_()) co_return false;
    // Sin red, el servidor vuelve a revisar al timbrar; solo se deja pasar si hay cola.
    const auto* e = consulta.falloDe<ErrorHttp>();
    // Both conditions are needed: an HTTP error that is not a network one stops the flow, and so
    // does a network error without a queue.
    const bool pasaSinRed = e && esErrorDeRedOffline(*e) && colaOfflineDisponible();
    if (!consulta && !pasaSinRed) {
        // Como toda falla de la preparación: de una petición, su texto técnico; de otra, el suyo.
        avisarFallo(
            consulta,
            {.titulo = QStringLiteral("Facturar"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
        co_return false;
    }
    // Without a reply an empty object goes through the same reading, so the two checks below serve
    // both paths.
    const Json respuesta = consulta ? *consulta : Json::object();
    const ResultadoPreChequeoEfos r = json::leerRegistro<ResultadoPreChequeoEfos>(respuesta);
    if (r.bloqueado) {
        DatosBloqueoEfos datos{fila.folio, r.mensaje, r.alertas, r.oficios, r.rfcEmisor, r.rfcReceptor};
        auto dialogo = mostrarBloqueoEfos(std::move(datos));
        co_await std::move(dialogo);
        co_return false;
    }
    if (r.tieneAdvertencia) {
        QString mensaje = r.mensaje;
        // At most three alerts are added, one per line: with five, the last two are left out. A
        // warning only informs, and the flow continues.
        if (!r.alertas.isEmpty()) mensaje += QLatin1Char('\n') + r.alertas.mid(0, 3).join(QLatin1Char('\n'));
        AppSnackbar::OpcionesBanner op;
        op.duration = std::chrono::seconds(6);
        AppSnackbar::banner(QStringLiteral("Advertencia SAT"), mensaje, op);
    }
    co_return true;
}

} // namespace nuvra
