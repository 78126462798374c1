/*
 * Builds a small card dialog with three quantity buttons and turns the chosen one into a cart
 * line. The coroutine makes the dialog, waits for it to close and reads the std::any it closed
 * with. An int there is the quantity that goes to the sale side of the cart; any other result
 * leaves the cart untouched.
 */
#include "modulos/articulos/listar_articulos/widgets/selector_cantidad_rapida_sheet.h"

#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

DialogoTarjeta* SelectorCantidadRapidaSheet::crearDialogo(QWidget* ventana) {
    auto* d = new DialogoTarjeta(ventana, 320);
    d->setObjectName(QStringLiteral("cantidadRapida"));
    auto* titulo = new QLabel(QStringLiteral(u"Cantidad rápida"));
    titulo->setObjectName(QStringLiteral("titulo"));
    titulo->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    QPointer<DialogoTarjeta> dp = d;
    for (const int n : {1, 2, 5}) {
        auto* b = new QPushButton(QString::number(n));
        b->setObjectName(QStringLiteral("cantidad%1").arg(n));
        b->setProperty("tipo", QStringLiteral("lleno"));
        b->setAutoDefault(false);
        // n is captured by value, so each button keeps its own quantity: pressing "cantidad5"
        // closes with an int 5. The type matters, because mostrar looks for exactly an int.
        QObject::connect(b, &QPushButton::clicked, d, [dp, n] {
            if (dp) dp->cerrarCon(n);
        });
        fila->addWidget(b);
    }
    fila->addStretch(1);
    d->columna()->addWidget(titulo);
    d->columna()->addLayout(fila);
    return d;
}

QCoro::Task<> SelectorCantidadRapidaSheet::mostrar(CarritoLocalService& carrito, ArticuloListaItem articulo,
                                                   QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    // Ligada al carrito (su primer parámetro): sigue vivo al volver del diálogo.
    const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogo(ventana));
    // The pointer form of any_cast gives null instead of throwing when the dialog closed without
    // an int.
    if (const int* n = std::any_cast<int>(&r)) carrito.agregarConCantidad(articulo, *n, DestinoCarrito::venta);
}

} // namespace nuvra
