/*
 * Shows a notice card about the SAT lists and lets a coroutine wait until it is dismissed. mostrar
 * finds the window, builds the dialog and awaits it; the Entendido button closes it with an empty
 * result, which nobody reads.
 */
#include "modulos/ventas/crear_venta/aviso_lista_sat_dialogo.h"

#include "core/ui/ventana_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

AvisoListaSatDialogo::AvisoListaSatDialogo(QWidget* ventana, const QString& mensaje, bool bloqueado)
    : DialogoTarjeta(ventana, 420) {
    setObjectName(QStringLiteral("avisoListaSat"));
    auto* titulo = new QLabel(tituloPara(bloqueado), tarjeta());
    titulo->setObjectName(QStringLiteral("tituloAvisoListaSat"));
    titulo->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    titulo->setWordWrap(true);
    columna()->addWidget(titulo);
    auto* texto = new QLabel(mensaje, tarjeta());
    texto->setObjectName(QStringLiteral("mensajeAvisoListaSat"));
    texto->setWordWrap(true);
    columna()->addWidget(texto);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* entendido = new QPushButton(QStringLiteral("Entendido"), tarjeta());
    entendido->setObjectName(QStringLiteral("entendidoAvisoListaSat"));
    entendido->setProperty("tipo", QStringLiteral("texto"));
    connect(entendido, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
    fila->addWidget(entendido);
    columna()->addLayout(fila);
    setAccessibleName(tituloPara(bloqueado));
}

// Gives the visible title and the accessible name the same wording, so both follow the bloqueado
// flag together.
QString AvisoListaSatDialogo::tituloPara(bool bloqueado) {
    return bloqueado ? QStringLiteral("RFC en lista SAT") : QStringLiteral("Aviso SAT 69-B");
}

// The base handler is deliberately not called, and accepting the event keeps the click from
// travelling on to the parent widget.
void AvisoListaSatDialogo::mousePressEvent(QMouseEvent* evento) {
    // Un toque en el velo no lo cierra.
    evento->accept();
}

// The message is taken by value so that the coroutine frame owns it.
QCoro::Task<> AvisoListaSatDialogo::mostrar(QString mensaje, bool bloqueado, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return;
    co_await DialogoKit::abrirYEsperar(new AvisoListaSatDialogo(ventana, mensaje, bloqueado));
}

} // namespace nuvra
