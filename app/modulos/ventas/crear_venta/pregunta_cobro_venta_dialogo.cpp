/*
 * Asks a yes or no question during the charge of a sale and turns the answer into a bool. tipoPago
 * and cobroAprobado prepare the texts and the colour, mostrar opens the card with them and waits,
 * and each button closes it with its own bool.
 */
#include "modulos/ventas/crear_venta/pregunta_cobro_venta_dialogo.h"

#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

PreguntaCobroVentaDialogo::PreguntaCobroVentaDialogo(QWidget* ventana, const Datos& datos)
    : DialogoTarjeta(ventana, 420) {
    setObjectName(datos.nombre);
    if (datos.fondo) {
        // The selectors only apply if the card's object name is tarjetaDialogo. name() gives the
        // colour as hex text, so the credit one, 0xF5, 0x7C, 0x00, is written as #f57c00.
        tarjeta()->setStyleSheet(QStringLiteral("QFrame#tarjetaDialogo { background: %1; border-radius: 16px; }"
                                                "QFrame#tarjetaDialogo QLabel { color: white; }")
                                     .arg(datos.fondo->name()));
    }
    auto* titulo = new QLabel(datos.titulo, tarjeta());
    titulo->setObjectName(QStringLiteral("tituloPreguntaCobro"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    columna()->addWidget(titulo);
    auto* texto = new QLabel(datos.texto, tarjeta());
    texto->setObjectName(QStringLiteral("textoPreguntaCobro"));
    texto->setWordWrap(true);
    columna()->addWidget(texto);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* cancelar = new QPushButton(datos.cancelar, tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarPreguntaCobro"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* confirmar = new QPushButton(datos.confirmar, tarjeta());
    confirmar->setObjectName(QStringLiteral("confirmarPreguntaCobro"));
    // Confirmar es lo que sigue en el cobro: el foco abre ahí y Enter lo pulsa.
    confirmar->setDefault(true);
    // The card's white letter rule covers labels, not buttons. Confirm inverts the colours, with
    // the card's colour on white, so it stands out from cancel.
    if (datos.fondo) {
        const QString blanco = QStringLiteral("QPushButton { color: white; }");
        cancelar->setStyleSheet(blanco);
        confirmar->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: white; border-radius: 8px;"
                                                " padding: 6px 14px; }")
                                     .arg(datos.fondo->name()));
    }
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(false); });
    connect(confirmar, &QPushButton::clicked, this, [this] { cerrarCon(true); });
    fila->addWidget(cancelar);
    fila->addWidget(confirmar);
    columna()->addLayout(fila);
    setAccessibleName(datos.titulo);
}

PreguntaCobroVentaDialogo::Datos PreguntaCobroVentaDialogo::tipoPago(bool credito) {
    if (credito) {
        // The values fill Datos by position: name, title, text, cancel, confirm, background. The
        // first five are all QString, so swapping two would still compile and show the wrong text.
        return {QStringLiteral("confirmarTipoPagoVenta"), QStringLiteral("VENTA DE CREDITO"),
                QStringLiteral(u"La venta se registrará a CRÉDITO.\nQuedará saldo pendiente por cobrar."),
                QStringLiteral("Cancelar"), QStringLiteral(u"Confirmar crédito"), QColor(0xF5, 0x7C, 0x00)};
    }
    return {QStringLiteral("confirmarTipoPagoVenta"), QStringLiteral("VENTA DE CONTADO"),
            QStringLiteral(u"La venta se cobrará de CONTADO.\nSe pedirá la forma de pago al confirmar."),
            QStringLiteral("Cancelar"), QStringLiteral("Confirmar contado"), QColor(0x2E, 0x7D, 0x32)};
}

PreguntaCobroVentaDialogo::Datos PreguntaCobroVentaDialogo::cobroAprobado(const QString& mensaje) {
    // Without a background the card and its buttons get no colours of their own here. The cancel
    // button means choosing another form of payment, so a false from this question is not only a
    // plain cancellation.
    return {QStringLiteral("cobroYaAprobado"), QStringLiteral("Cobro ya aprobado"), mensaje,
            QStringLiteral("Elegir otra forma"), QStringLiteral("Usar cobro aprobado"), std::nullopt};
}

void PreguntaCobroVentaDialogo::mousePressEvent(QMouseEvent* evento) {
    // Tocar fuera no responde por el usuario.
    evento->accept();
}

QCoro::Task<bool> PreguntaCobroVentaDialogo::mostrar(Datos datos, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return false;
    auto espera = DialogoKit::abrirYEsperar(new PreguntaCobroVentaDialogo(ventana, datos));
    const std::any r = co_await std::move(espera);
    // An empty result or one of another type gives a null pointer, which counts as no just like an
    // explicit false.
    const bool* si = std::any_cast<bool>(&r);
    co_return si && *si;
}

} // namespace nuvra
