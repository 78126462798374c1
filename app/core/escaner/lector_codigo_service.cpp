/*
 * Builds the capture dialog and turns the value it closes with into an optional code. The reader's
 * Enter and the Aceptar button both close it with the trimmed text of the field. The reading
 * coroutine waits for that value and unpacks it, so cancelling and confirming a blank field both
 * end as no code.
 */
#include "core/escaner/lector_codigo_service.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

DialogoTarjeta* LectorCodigoService::crearDialogo(QWidget* ventana, const QString& titulo) {
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoLectorCodigo"));
    auto* encabezado = new QLabel(titulo);
    encabezado->setObjectName(QStringLiteral("titulo"));
    encabezado->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    encabezado->setWordWrap(true);

    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("codigo");
    op.pista = QStringLiteral("Escanee con el lector o escriba el código");
    op.iconoInicio = QStringLiteral("qr_code_scanner");
    op.autofocus = true;
    op.autocorregir = false;
    // Lo que manda el lector llega tal cual: sus renglones y tabuladores separan lo que se lee.
    op.textoCrudo = true;
    // El Enter con que el lector cierra su ráfaga confirma, igual que Aceptar.
    QPointer<DialogoTarjeta> dp = d;
    // The guarded pointer becomes null when the dialog is destroyed, so a late Enter does nothing.
    op.alEnviar = [dp](const QString& t) {
        if (dp) dp->cerrarCon(t.trimmed());
    };
    auto* campo = new AppTextfieldRedondeado(op);

    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"));
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setProperty("tipo", QStringLiteral("lleno"));
    // Sin botón por omisión: el Enter del campo ya confirma y no debe hacerlo dos veces.
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    // The dialog is the context object, so this connection ends with it and the raw field pointer
    // is not used afterwards.
    QObject::connect(aceptar, &QPushButton::clicked, d, [dp, campo] {
        if (dp) dp->cerrarCon(campo->texto().trimmed());
    });
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(aceptar);

    d->columna()->addWidget(encabezado);
    d->columna()->addWidget(campo);
    d->columna()->addLayout(pie);
    // The default mode hands over the scan together with its Enter, and that Enter is what
    // triggers alEnviar. With soloTexto the code would wait in the field until Aceptar is pressed.
    EntradaLectorTeclado::marcarTomaCodigos(campo->lineaEdicion());
    if (auto* linea = campo->lineaEdicion()) linea->setFocus();
    return d;
}

// The title is taken by value so that the coroutine owns it across the wait; contexto is not read
// again after the co_await.
QCoro::Task<std::optional<QString>> LectorCodigoService::leer(QWidget* contexto, QString titulo) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogo(ventana, titulo));
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so closing without a text ends as nullopt.
    const QString* texto = std::any_cast<QString>(&r);
    if (!texto) co_return std::nullopt;
    const QString t = texto->trimmed();
    if (t.isEmpty()) co_return std::nullopt;
    co_return t;
}

} // namespace nuvra
