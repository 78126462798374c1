/*
 * Asks for the sale folio that a terminal charge should be linked to. One function builds the
 * dialog without opening it, and the coroutine opens it, waits for it to close and turns its
 * untyped result into an optional string. Both confirmation paths close with the trimmed text,
 * while cancelling closes with an empty value.
 */
#include "modulos/mercadopago_conciliacion/dialogo_folio_venta_mp.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

QString textoFolioVentaMp(const CobroTerminal& cobro) {
    return QStringLiteral("Cobro ") + cobro.folio() + QStringLiteral(" por ") +
           piezas_mp::montoPlano(cobro.monto) +
           QStringLiteral(". Escribe el folio de la venta que pagó (el total debe coincidir).");
}

DialogoTarjeta* construirDialogoFolioVentaMp(QWidget* ventana, const CobroTerminal& cobro) {
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoFolioVentaMp"));
    QPointer<DialogoTarjeta> dp = d;
    d->columna()->addWidget(piezas_mp::etiqueta(QStringLiteral("Ligar a venta"),
                                                QStringLiteral("tituloDialogo"), RolTexto::titularPequeno));
    auto* texto = piezas_mp::etiqueta(textoFolioVentaMp(cobro), QStringLiteral("textoFolioVenta"));
    texto->setWordWrap(true);
    d->columna()->addWidget(texto);
    AppTextfieldRedondeado* campo = nullptr;
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("txtFolioVenta");
    op.etiqueta = QStringLiteral("Folio de venta");
    op.autofocus = true;
    op.autocorregir = false;
    // Enter hands over the text as an argument because the field does not exist yet while its
    // options are being filled in.
    op.alEnviar = [dp](const QString& t) {
        if (dp) dp->cerrarCon(t.trimmed());
    };
    campo = new AppTextfieldRedondeado(op);
    d->columna()->addWidget(campo);
    auto* cancelar =
        piezas_mp::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelar"), QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    auto* ligar =
        piezas_mp::boton(QStringLiteral("Ligar"), QStringLiteral("btnLigar"), QStringLiteral("lleno"));
    // Connected after campo is assigned, since the lambda copies the pointer.
    QObject::connect(ligar, &QPushButton::clicked, d, [dp, campo] {
        if (dp) dp->cerrarCon(campo->texto().trimmed());
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(ligar);
    d->columna()->addLayout(pie);
    return d;
}

// The charge is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<std::optional<QString>> pedirFolioVentaMp(CobroTerminal cobro) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* d = construirDialogoFolioVentaMp(ventana, cobro);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null instead of throwing when no QString came back, which
    // is the cancel case. Confirming a blank field is different: it returns an empty string, not
    // nullopt.
    if (const auto* t = std::any_cast<QString>(&r)) co_return *t;
    co_return std::nullopt;
}

} // namespace nuvra
