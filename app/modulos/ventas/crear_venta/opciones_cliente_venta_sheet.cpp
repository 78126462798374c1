/*
 * Asks how the client of a sale will be chosen, with a card of two rows at the bottom of the
 * window. mostrar looks for a window, opens the sheet over it and suspends until it closes. Each
 * row closes the sheet with its own QString key, kAlta or kBuscar, and that key travels back
 * through the awaited result to the caller.
 */
#include "modulos/ventas/crear_venta/opciones_cliente_venta_sheet.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ventana_overlay.h"
#include "core/ui/vigia_tema.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Una fila de la hoja: icono, título y la línea que explica a dónde lleva.
QPushButton* filaOpcionClienteVenta(const QString& icono, const QString& titulo, const QString& subtitulo,
                                    const QString& nombre, QWidget* padre) {
    auto* boton = new QPushButton(padre);
    boton->setObjectName(nombre);
    boton->setFlat(true);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setAccessibleName(titulo);
    // El botón no mide su acomodo interno, y el mínimo de la hoja de estilo del tema gana a
    // uno puesto en código al pulirlo: el alto del título y la línea de abajo va en su hoja.
    boton->setStyleSheet(QStringLiteral("QPushButton { min-height: 60px; }"));
    auto* fila = new QHBoxLayout(boton);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(16);
    auto* imagen = new QLabel(boton);
    // The icon and both labels cover the button, so they let mouse events through and the press
    // lands on the button itself.
    imagen->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The pixmap carries the theme's primary colour baked in, so the same lambda paints it now and
    // again on each theme change.
    auto pintar = [imagen, icono] {
        imagen->setPixmap(iconoMaterial(icono, AppTheme::actual().colores.primary, 24).pixmap(24, 24));
    };
    pintar();
    alCambiarTema(imagen, pintar);
    fila->addWidget(imagen);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(titulo, boton);
    t->setObjectName(nombre + QStringLiteral("Titulo"));
    t->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* s = new QLabel(subtitulo, boton);
    s->setObjectName(nombre + QStringLiteral("Subtitulo"));
    s->setProperty("estiloTexto", QStringLiteral("cuerpoMediano"));
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(t);
    textos->addWidget(s);
    fila->addLayout(textos, 1);
    return boton;
}

} // namespace

OpcionesClienteVentaSheet::OpcionesClienteVentaSheet(QWidget* ventana)
    : DialogoTarjeta(ventana) {
    setObjectName(QStringLiteral("opcionesClienteVenta"));
    // La tarjeta va pegada abajo, como hoja: fuera el relleno de abajo del acomodo centrado.
    if (auto* centro = qobject_cast<QVBoxLayout*>(layout())) {
        // takeAt only detaches the last layout item and hands over its ownership, hence the
        // delete. With that item gone and a bottom margin of 0, nothing holds the card away from
        // the lower edge.
        delete centro->takeAt(centro->count() - 1);
        centro->setContentsMargins(0, 24, 0, 0);
        centro->setAlignment(tarjeta(), Qt::AlignHCenter | Qt::AlignBottom);
    }
    // A window 1200 wide gives a card of 640, one 500 wide gives 500, and without a window it is
    // 420.
    tarjeta()->setFixedWidth(ventana ? qMin(640, ventana->width()) : 420);
    columna()->setContentsMargins(8, 12, 8, 16);
    columna()->setSpacing(4);
    QPointer<OpcionesClienteVentaSheet> yo(this);
    auto* alta = filaOpcionClienteVenta(QStringLiteral("person_add"), QStringLiteral("Dar de alta cliente"),
                                        QStringLiteral("Abrir formulario de nuevo cliente"),
                                        QStringLiteral("altaClienteOpcion"), tarjeta());
    connect(alta, &QPushButton::clicked, this, [yo] {
        if (yo) yo->cerrarCon(kAlta);
    });
    auto* buscar = filaOpcionClienteVenta(QStringLiteral("person_search"), QStringLiteral("Buscar cliente"),
                                          QStringLiteral("Seleccionar de la lista existente"),
                                          QStringLiteral("buscarClienteOpcion"), tarjeta());
    connect(buscar, &QPushButton::clicked, this, [yo] {
        if (yo) yo->cerrarCon(kBuscar);
    });
    columna()->addWidget(alta);
    columna()->addWidget(buscar);
}

QCoro::Task<std::optional<QString>> OpcionesClienteVentaSheet::mostrar(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(new OpcionesClienteVentaSheet(ventana));
    // The pointer form of any_cast gives null instead of throwing when the result is empty or
    // holds another type, so such a close ends as nullopt.
    if (const QString* v = std::any_cast<QString>(&r)) co_return *v;
    co_return std::nullopt;
}

} // namespace nuvra
