/*
 * Asks the two questions that come before stamping a payment complement, as coroutines that
 * suspend until their dialog closes. The payment form travels as the dialog's result: each row
 * closes it with its own code, and the waiting coroutine unpacks that value or takes anything else
 * as no choice. The yes/no question goes through the shared confirmation dialog.
 */
#include "modulos/ventas/services/complemento_pago_dialogos.h"

#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

DialogoTarjeta* crearDialogoFormaPagoComplemento(QWidget* ventana) {
    auto* d = new DialogoTarjeta(ventana, 360);
    d->setObjectName(QStringLiteral("dialogoFormaPagoComplemento"));
    const QString textoTitulo = QStringLiteral("Forma de pago del cobro (SAT)");
    d->setAccessibleName(textoTitulo);
    auto* titulo = new QLabel(textoTitulo, d->tarjeta());
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    d->columna()->addWidget(titulo);
    QPointer<DialogoTarjeta> dp = d;
    for (const CodigoEtiquetaSat& forma : formasPagoSatContado()) {
        auto* fila = new QPushButton(forma.etiqueta, d->tarjeta());
        fila->setObjectName(QStringLiteral("formaPagoSat") + forma.codigo);
        fila->setProperty("tipo", QStringLiteral("texto"));
        fila->setAutoDefault(false);
        fila->setCursor(Qt::PointingHandCursor);
        const QString codigo = forma.codigo;
        // With d as context the connection ends with the dialog, and dp is checked so that a click
        // never reaches one already destroyed. The code is captured by value because the loop
        // variable is gone when the click comes.
        QObject::connect(fila, &QPushButton::clicked, d, [dp, codigo] {
            if (dp) dp->cerrarCon(codigo);
        });
        d->columna()->addWidget(fila);
    }
    return d;
}

QCoro::Task<std::optional<QString>> elegirFormaPagoSatComplemento(QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* dialogo = crearDialogoFormaPagoComplemento(ventana);
    const std::any r = co_await DialogoKit::abrirYEsperar(dialogo);
    // The pointer form of any_cast gives null instead of throwing when the result is empty or
    // holds another type, so closing without choosing ends in nullopt. Only an exact QString
    // counts.
    if (const QString* codigo = std::any_cast<QString>(&r)) co_return *codigo;
    co_return std::nullopt;
}

QCoro::Task<bool> confirmarTimbrarComplementoPago(QWidget* context) {
    ConfirmacionDialogo::Opciones opciones;
    opciones.context = context;
    opciones.textoCancelar = QStringLiteral(u"Después");
    auto pregunta = ConfirmacionDialogo::mostrar(
        QStringLiteral(
            u"La venta ya tiene CFDI PPD. ¿Timbrar complemento de pago (CFDI tipo P) de este cobro?"),
        QStringLiteral("Timbrar"), QStringLiteral("Complemento de pago"), opciones);
    co_return co_await std::move(pregunta);
}

} // namespace nuvra
