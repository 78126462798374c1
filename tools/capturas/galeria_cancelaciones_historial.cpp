// Las dos cancelaciones del historial: la confirmación de cancelar una venta a crédito con
// abonos y el motivo de cancelación de un CFDI (con el 02 de entrada y con el 01 y su UUID).

#include "core/theme/app_theme.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/confirmacion_dialogo.h"
#include "galeria.h"
#include "models/venta_documento.h"
#include "modulos/ventas/historial_ventas/cancelacion_cfdi_dialogo.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include <QComboBox>
#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows two ways of cancelling from sample documents. The sale confirmation is only the dialog's
// body placed in a page, with its text produced by the history controller from the sale summary.
// The CFDI reason is the dialog itself, laid over the capture window, and a flag chooses between
// its initial state and the replacement case.
QWidget* confirmacionCancelarVentaCaptura() {
    VentaDocumentoResumen r;
    r.idVenta = 1024;
    r.folio = QStringLiteral("V-1024");
    r.tipoDocumento = QStringLiteral("VENTA");
    r.estadoDocumento = QStringLiteral("CERRADA");
    r.formaPago = QStringLiteral("CREDITO");
    r.total = 1000;
    // With a total of 1000, a balance of 400 means 600 has already been paid, the case the
    // confirmation text has to deal with.
    r.saldoPendiente = 400;
    ConfirmacionDialogo::Opciones op;
    op.textoCancelar = QStringLiteral("No");
    op.colorConfirmar = AppTheme::actual().colores.error;
    auto* pagina = new PaginaModal(
        nullptr, QStringLiteral("Cancelar venta"),
        ConfirmacionDialogo::cuerpo(HistorialVentasController::textoConfirmacionCancelarVenta(r),
                                    QStringLiteral(u"Sí, cancelar"), op),
        {}, {});
    // Makes the page embeddable as a plain widget.
    pagina->setWindowFlags(Qt::Widget);
    return pagina;
}

void cancelacionCfdiCaptura(QMainWindow& ventana, bool sustituto) {
    auto* d = new CancelacionCfdiDialogo(&ventana, QStringLiteral("V-1024"),
                                         QStringLiteral("5F3A9C21-7B4E-4D2A-9E61-0C8B7A6D5E41"), std::nullopt);
    if (sustituto) {
        // Looks the reason up by its stored code, so neither the order nor the visible labels
        // matter. An unknown code would give −1 and leave the combo with no selection.
        d->motivo()->setCurrentIndex(d->motivo()->findData(QStringLiteral("01")));
        // Filled once the reason is 01, the one that goes with a replacement UUID.
        d->campoUuid()->setTexto(QStringLiteral("A1B2C3D4-E5F6-4789-ABCD-0123456789EF"));
    }
    // Flags first, then show, then geometry: the flag change hides the dialog, and the final size
    // must win over the one it had when shown.
    d->setWindowFlags(Qt::Widget);
    d->show();
    d->setGeometry(ventana.rect());
}

} // namespace

NUVRA_CAPTURA(historialCancelarVenta,
              {QStringLiteral("historial-cancelar-venta"), [] { return confirmacionCancelarVentaCaptura(); }, {}, 560})
NUVRA_CAPTURA(historialCancelarCfdi,
              {QStringLiteral("historial-cancelar-cfdi"), [] { return new QWidget; },
               [](QMainWindow& v) { cancelacionCfdiCaptura(v, false); }, 560})
NUVRA_CAPTURA(historialCancelarCfdiSustituto,
              {QStringLiteral("historial-cancelar-cfdi-sustituto"), [] { return new QWidget; },
               [](QMainWindow& v) { cancelacionCfdiCaptura(v, true); }, 640})
