/*
 * Builds a card dialog from a plain description, waits for it to close and returns the chosen
 * button's name. Sizes come from the overlay window at opening time: first the card width, then
 * the text height measured at that width. Each button closes the card with its own name wrapped in
 * std::any, and the coroutine unwraps that value after the wait. Any other result becomes an empty
 * string.
 */
#include "modulos/configuracion/general/dialogo_texto_configuracion.h"

#include "core/theme/app_theme.h"
#include "core/theme/fuentes.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/configuracion/piezas_configuracion.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

// Taking datos by value keeps it in the coroutine frame, so it outlives the caller's argument
// while the dialog is open.
QCoro::Task<QString> mostrarDialogoTextoConfiguracion(DialogoTextoConfiguracion datos) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return QString();
    // La tarjeta: el texto pedido más sus márgenes, o lo que quepa en la ventana.
    const int margenes = 48;
    const int anchoPedido = datos.anchoTexto > 0 ? datos.anchoTexto + margenes : 720;
    // With no requested width and a 600-pixel window, min(720, 568) gives a 568-pixel card and 520
    // pixels for text. The 240 floor takes over when the window is narrower than 272.
    const int ancho = std::max(240, std::min(anchoPedido, ventana->width() - 32));
    auto* d = new DialogoTarjeta(ventana, ancho);
    d->setObjectName(datos.nombre);

    auto* titulo = piezas_configuracion::texto(datos.titulo, "titularPequeno", QStringLiteral("titulo"));
    d->columna()->addWidget(titulo);

    auto* texto = piezas_configuracion::texto(datos.texto, "cuerpoMediano", QStringLiteral("texto"));
    texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (datos.monoespaciado) {
        QFont f(familiaMonoespaciada());
        f.setPixelSize(12);
        texto->setFont(f);
        // Setting an invalid QVariant removes the dynamic property, so the label no longer carries
        // a named text style beside its explicit font.
        texto->setProperty("estiloTexto", QVariant());
    }
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableTexto"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(texto);
    // Tan alto como el texto, hasta dos tercios de la ventana; lo demás se desplaza.
    const int anchoTexto = ancho - margenes;
    const int altoTexto = texto->heightForWidth(anchoTexto) + 8;
    // In a 900-pixel-high window, a 1000-pixel text gets a minimum of 480 and a maximum of 600,
    // while a 200-pixel text gets a minimum of 200. The 80 floor stops the subtraction from going
    // too low in short windows.
    desplazable->setMinimumHeight(std::min(altoTexto, std::max(80, ventana->height() * 2 / 3 - 120)));
    desplazable->setMaximumHeight(std::max(80, ventana->height() * 2 / 3));
    d->columna()->addWidget(desplazable, 1);

    // El pie se parte en renglones en una ventana angosta: cada botón completo.
    auto* pie = new FilaAjustable(nullptr, 8, Qt::AlignRight);
    QPointer<DialogoTarjeta> dp = d;
    for (const auto& b : datos.botones) {
        auto* boton = new QPushButton(b.texto);
        boton->setObjectName(b.nombre);
        boton->setProperty("tipo", b.destacado ? QStringLiteral("lleno") : QStringLiteral("texto"));
        boton->setAutoDefault(false);
        // The name is copied into the lambda because b is only a loop reference. It must stay a
        // QString, since the any_cast after the wait matches that exact type.
        QObject::connect(boton, &QPushButton::clicked, d, [dp, nombre = b.nombre] {
            if (dp) dp->cerrarCon(std::any(nombre));
        });
        pie->addWidget(boton);
    }
    d->columna()->addLayout(pie);

    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast yields null for an empty or differently typed result instead of
    // throwing.
    if (const auto* nombre = std::any_cast<QString>(&r)) co_return *nombre;
    co_return QString();
}

} // namespace nuvra
