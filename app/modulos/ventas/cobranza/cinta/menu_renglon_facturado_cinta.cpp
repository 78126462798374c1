/*
 * Builds the sheet of actions for a movement tied to an invoice document, shows it and carries out
 * the one action chosen. The row builder only turns the movement into entries, and the coroutine
 * waits for the choice and dispatches on it. Viewing, mailing and previewing first fetch the sale
 * summary and then go through the sales history controller, while stamping and releasing start
 * directly from the sale id.
 */
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "services/api_ventas_service.h"

#include <QPointer>

namespace nuvra {

QList<EntradaHojaCinta> entradasHojaRenglonFacturadoCinta(const CintaCxcMovimiento& linea, const QString& mensaje) {
    using T = EntradaHojaCinta::Tipo;
    using A = EntradaHojaCinta::Accion;
    const QString folio = linea.folioFactura.trimmed();
    const bool facturado = linea.estaFacturado();
    QList<EntradaHojaCinta> l;
    // The heading and the divider leave accion at its default, ninguna, which matches no branch in
    // menuRenglonFacturado.
    l << EntradaHojaCinta{.tipo = T::encabezado,
                          .icono = QStringLiteral("lock"),
                          .titulo = facturado ? QStringLiteral("Factura F-") + folio : QStringLiteral("Documento ") + folio,
                          .subtitulo = mensaje};
    l << EntradaHojaCinta{.tipo = T::divisor};
    // The two sets are exclusive: an invoiced movement can only be viewed or mailed, and any other
    // can be previewed, stamped or released.
    if (facturado) {
        l << EntradaHojaCinta{.accion = A::verPdf, .icono = QStringLiteral("picture_as_pdf"),
                              .titulo = QStringLiteral("Ver PDF de la factura")};
        l << EntradaHojaCinta{.accion = A::enviarCorreo, .icono = QStringLiteral("email"),
                              .titulo = QStringLiteral("Enviar factura por correo")};
    } else {
        l << EntradaHojaCinta{.accion = A::previaFactura, .icono = QStringLiteral("picture_as_pdf"),
                              .titulo = QStringLiteral("Previa factura (PDF)")};
        l << EntradaHojaCinta{.accion = A::timbrarAhora, .icono = QStringLiteral("receipt_long"),
                              .titulo = QStringLiteral("Timbrar ahora")};
        l << EntradaHojaCinta{.accion = A::liberarRenglones, .icono = QStringLiteral("lock_open"),
                              .titulo = QStringLiteral("Liberar renglones")};
    }
    return l;
}

QCoro::Task<> CobranzaCintaController::menuRenglonFacturado(QWidget* contexto, CintaCxcMovimiento linea) {
    using A = EntradaHojaCinta::Accion;
    const QString mensaje = mensajeRenglonBloqueado_(linea);
    // A missing id becomes 0, so absent, zero and negative ids all end the same way: the message
    // appears as a banner and no sheet opens.
    const qint64 idVenta = linea.idVentaFactura.value_or(0);
    if (idVenta <= 0) {
        AppSnackbar::banner(QStringLiteral("Cinta"), mensaje);
        co_return;
    }
    const QString folio = linea.folioFactura.trimmed();
    auto hoja = HojaChipCinta::mostrar(entradasHojaRenglonFacturadoCinta(linea, mensaje), contexto);
    const A accion = co_await std::move(hoja);
    // These three need the full sale summary, so it is requested only after one of them is picked.
    // If the request fails, the failure is reported and nothing is opened or sent.
    if (accion == A::verPdf || accion == A::enviarCorreo || accion == A::previaFactura) {
        const auto fila = co_await intentar(apiVentas_.obtenerResumenVentaPorId(idVenta));
        if (!fila) {
            // De una petición, su texto técnico; de otra falla, su propio texto.
            avisarFallo(
                fila,
                {.titulo = QStringLiteral("Factura"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
            co_return;
        }
        HistorialVentasController& historial = controladorFactura_();
        if (accion == A::verPdf) {
            // fila is a local of this coroutine, so it outlives the awaited task even if that task
            // keeps a reference to it.
            auto t = historial.abrirPdfFacturaCfdi(*fila);
            co_await std::move(t);
        } else if (accion == A::enviarCorreo) {
            auto t = historial.enviarFacturaPorCorreo(*fila);
            co_await std::move(t);
        } else {
            auto t = historial.previaFactura(*fila);
            co_await std::move(t);
        }
    } else if (accion == A::timbrarAhora) {
        auto t = timbrarDocumentoCinta_(idVenta, folio);
        co_await std::move(t);
    } else if (accion == A::liberarRenglones) {
        // Releasing asks first, and declining returns before liberarDocumentoCinta is reached, so
        // the document stays as it was.
        auto pregunta = confirmar(QStringLiteral("El documento ") + folio +
                                      QStringLiteral(" no se timbró. ¿Liberar sus renglones para editarlos o "
                                                     "facturarlos de nuevo?"),
                                  QStringLiteral("Liberar"), QStringLiteral("Liberar renglones"));
        const bool si = co_await std::move(pregunta);
        if (!si) co_return;
        auto t = liberarDocumentoCinta(idVenta);
        co_await std::move(t);
    }
}

} // namespace nuvra
