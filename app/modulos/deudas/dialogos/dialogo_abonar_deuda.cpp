/*
 * Collects a payment against a debt in an overlay dialog and hands it back as one DatosAbonoDeuda.
 * mostrar() finds the window, builds the dialog and waits for its result, while the constructor
 * lays out the fields. The "Abonar" button and submitting the amount field both lead to aceptar(),
 * which checks the amount against saldo_, gathers the values and closes with them. A guardar
 * function has to be attached before the wait begins.
 */
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"

#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

DialogoAbonarDeuda::DialogoAbonarDeuda(QWidget* ventana, int anchoVentana, const QString& nombreTitular,
                                       double saldo, const QStringList& grupos,
                                       const std::optional<QString>& grupoInicial)
    : DialogoAdaptableAhorro(ventana, anchoVentana, QStringLiteral("Abonar a ") + nombreTitular,
                             QStringLiteral("Cerrar"))
    , saldo_(saldo)
    , grupoElegido_(grupoInicial) {
    setObjectName(QStringLiteral("dialogoAbonarDeuda"));
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(textoDialogoAhorro(QStringLiteral("Debes ") + formatoMoneda(saldo_),
                                      QStringLiteral("tituloMediano"), QStringLiteral("debes")));

    auto* todo = new QPushButton(QStringLiteral("Todo"));
    todo->setObjectName(QStringLiteral("todo"));
    todo->setProperty("tipo", QStringLiteral("texto"));
    todo->setAutoDefault(false);
    OpcionesCampoMontoAhorro o;
    o.nombre = QStringLiteral("monto");
    o.controlFinal = todo;
    o.alEnviar = [this] { aceptar(); };
    monto_ = campoMontoAhorro(o);
    col->addWidget(monto_);
    connect(todo, &QPushButton::clicked, this, [this] {
        // The number is formatted from its absolute value, so the sign is put in front by hand.
        monto_->setTexto((saldo_ < 0 ? QStringLiteral("-") : QString()) +
                         textoFijoRedondeado(std::abs(saldo_), 2));
        // An error left by an earlier attempt would otherwise stay beside the new amount.
        monto_->setError({});
    });

    metodoFuente_ = new MetodoFuenteAhorro(
        QStringLiteral(u"Salió de"), QStringLiteral(u"Se descuenta de tu «A entregar» en el corte de caja."));
    col->addWidget(metodoFuente_);

    if (!grupos.isEmpty()) {
        col->addWidget(textoDialogoAhorro(QStringLiteral("Aplicar a"), QStringLiteral("etiquetaMediana")));
        // The combo receives a pointer to grupoElegido_, so the member must live as long as the
        // combo. Without subgroups no combo is built, grupo_ stays null and aceptar() sends
        // grupoInicial as it came.
        grupo_ = comboGruposAhorro(this, QStringLiteral("Pagos (general)"), grupos, &grupoElegido_);
        col->addWidget(grupo_);
    }
    nota_ = campoNotaAhorro();
    col->addWidget(nota_);
    comprobante_ = new SelectorComprobanteAhorro;
    col->addWidget(comprobante_);

    auto* cancelar = botonCancelarAhorro();
    auto* abonar = botonAceptarAhorro(QStringLiteral("Abonar"));
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    connect(abonar, &QPushButton::clicked, this, [this] { aceptar(); });
    armar(contenido, cancelar, abonar);
    // Focus waits for the next turn of the event loop, once the constructor has returned; the
    // QPointer covers an editor destroyed before then.
    QTimer::singleShot(0, monto_->editor(), [e = QPointer<QWidget>(monto_->editor())] {
        if (e) e->setFocus(Qt::OtherFocusReason);
    });
}

void DialogoAbonarDeuda::aceptar() {
    const double monto = montoDesdeTexto(monto_->texto());
    if (monto <= 0) {
        monto_->setError(QStringLiteral("Escribe un monto mayor a 0"));
        return;
    }
    if (monto > saldo_ + 0.005) {
        monto_->setError(QStringLiteral("El abono no puede ser mayor que la deuda (") +
                         formatoMoneda(saldo_) + QStringLiteral(")"));
        return;
    }
    monto_->setError({});
    DatosAbonoDeuda r;
    r.monto = centavosAhorro(monto);
    r.metodoPago = metodoFuente_->metodo();
    r.fuente = metodoFuente_->fuente();
    r.nota = nota_->texto().trimmed();
    r.nombreGrupo = grupoElegido_;
    r.comprobante = comprobante_->comprobante();
    // The variant must hold exactly DatosAbonoDeuda, the type mostrar() waits for.
    cerrar(QVariant::fromValue(r));
}

// The arguments are taken by value because a coroutine outlives the call that starts it;
// references to the caller's temporaries would dangle after the first suspension. Without a window
// the answer is an empty optional.
QCoro::Task<std::optional<DatosAbonoDeuda>> DialogoAbonarDeuda::mostrar(QWidget* contexto,
                                                                        QString nombreTitular, double saldo,
                                                                        QStringList grupos,
                                                                        std::optional<QString> grupoInicial,
                                                                        GuardarAbonoDeuda guardar) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* dialogo = new DialogoAbonarDeuda(ventana, anchoParaDialogoAhorro(ventana), nombreTitular, saldo,
                                           grupos, grupoInicial);
    if (guardar) dialogo->guardarAntesDeCerrar(guardadoDeDialogoAhorro<DatosAbonoDeuda>(std::move(guardar)));
    auto espera = esperar<DatosAbonoDeuda>(dialogo);
    co_return co_await std::move(espera);
}

} // namespace nuvra
