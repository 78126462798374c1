/*
 * Builds the two dialogs that can follow a barcode scan and turns the way each was closed into a
 * typed answer. confirmarAlta and elegir first look for a host window, then build their card with
 * the matching crearDialogo function and suspend until it closes. The buttons pass their result to
 * cerrarCon, and it comes back as a std::any that the waiting coroutine unpacks. The type put in
 * by a button must therefore match the type read after the wait: bool for the registration offer,
 * int for the article choice.
 */
#include "modulos/articulos/dialogos_resultado_escaneo.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

QLabel* tituloDialogoEscaneo(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setObjectName(QStringLiteral("titulo"));
    l->setProperty("estiloTexto", QStringLiteral("titularPequeno"));
    l->setWordWrap(true);
    return l;
}

// The object name identifies the button, while the "tipo" property selects its look. Turning
// autoDefault off keeps Qt from making it the button that Enter presses in a dialog, which matters
// here because many scanners end a code with Enter.
QPushButton* botonDialogoEscaneo(const QString& texto, const QString& nombre, const QString& tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", tipo);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Un renglón del selector: nombre (dos líneas a lo más), detalle y precio a la derecha.
QPushButton* renglonArticuloEscaneo(const ArticuloListaItem& a, int indice) {
    // The whole row is one button with labels laid out inside it. Each label is made transparent
    // to the mouse so that a click on the name, detail or price reaches the button; without that
    // attribute the label under the pointer would be the one to receive the event.
    auto* fila = new QPushButton;
    fila->setObjectName(QStringLiteral("articuloEscaneo%1").arg(indice));
    fila->setProperty("tipo", QStringLiteral("texto"));
    fila->setAutoDefault(false);
    fila->setCursor(Qt::PointingHandCursor);
    fila->setMinimumHeight(56);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(12, 6, 12, 6);
    auto* columna = new QVBoxLayout;
    columna->setSpacing(2);
    // El alto de sus dos renglones sale de la letra con que se dibuja (la del estilo), no de
    // la que tenía al crearse: así "g", "p" y "q" no pierden su parte de abajo.
    auto* nombre = new TextoLineas(a.nombre);
    nombre->setObjectName(QStringLiteral("nombre"));
    nombre->setLineasMaximas(2);
    nombre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* detalle = new QLabel(DialogosResultadoEscaneo::detalleRenglon(a));
    detalle->setObjectName(QStringLiteral("detalle"));
    detalle->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    detalle->setAttribute(Qt::WA_TransparentForMouseEvents);
    columna->addWidget(nombre);
    columna->addWidget(detalle);
    auto* precio = new QLabel(formatoMoneda(a.precioVenta));
    precio->setObjectName(QStringLiteral("precio"));
    precio->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addLayout(columna, 1);
    h->addWidget(precio);
    return fila;
}

} // namespace

// SKU and barcode are left out when blank, while the stock part is always added, so the line is
// never empty. An article with SKU A1, no barcode and a visible stock of 5 gives "SKU A1 · Stock
// 5".
QString DialogosResultadoEscaneo::detalleRenglon(const ArticuloListaItem& a) {
    QStringList partes;
    if (!a.sku.trimmed().isEmpty()) partes << QStringLiteral("SKU ") + a.sku;
    if (!a.codigoBarras.trimmed().isEmpty()) partes << QStringLiteral("CB ") + a.codigoBarras;
    partes << QStringLiteral("Stock ") + a.stockVisible();
    return partes.join(QStringLiteral(u" · "));
}

DialogoTarjeta* DialogosResultadoEscaneo::crearDialogoAlta(QWidget* ventana, const QString& codigo,
                                                           bool puedeDarDeAlta) {
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoArticuloNoEncontrado"));
    auto* texto = new QLabel(QStringLiteral(u"No existe ningún artículo con el código:\n") + codigo);
    texto->setObjectName(QStringLiteral("mensaje"));
    texto->setWordWrap(true);
    // The code comes from outside and may contain characters such as "<"; plain text shows them
    // literally instead of letting the label detect them as markup.
    texto->setTextFormat(Qt::PlainText);
    // The click handlers hold a guarded pointer, which turns null if the dialog is destroyed
    // before they run.
    QPointer<DialogoTarjeta> dp = d;
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cerrar =
        botonDialogoEscaneo(QStringLiteral("Cerrar"), QStringLiteral("cerrar"), QStringLiteral("texto"));
    QObject::connect(cerrar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon(false);
    });
    pie->addWidget(cerrar);
    // Without permission the button is not created at all, so true cannot come out of this dialog.
    if (puedeDarDeAlta) {
        auto* alta = botonDialogoEscaneo(QStringLiteral("Dar de alta"), QStringLiteral("darDeAlta"),
                                         QStringLiteral("lleno"));
        alta->setProperty("icono", QStringLiteral("add"));
        QObject::connect(alta, &QPushButton::clicked, d, [dp] {
            if (dp) dp->cerrarCon(true);
        });
        pie->addWidget(alta);
    }
    d->columna()->addWidget(tituloDialogoEscaneo(QStringLiteral(u"Artículo no encontrado")));
    d->columna()->addWidget(texto);
    d->columna()->addLayout(pie);
    return d;
}

DialogoTarjeta* DialogosResultadoEscaneo::crearDialogoElegir(QWidget* ventana,
                                                             const QList<ArticuloListaItem>& articulos) {
    auto* d = new DialogoTarjeta(ventana, 520);
    d->setObjectName(QStringLiteral("dialogoElegirArticulo"));
    QPointer<DialogoTarjeta> dp = d;
    auto* lista = new QWidget;
    auto* columna = new QVBoxLayout(lista);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    for (int i = 0; i < articulos.size(); ++i) {
        if (i > 0) {
            auto* divisor = new QFrame;
            divisor->setFrameShape(QFrame::HLine);
            divisor->setProperty("divisor", true);
            columna->addWidget(divisor);
        }
        auto* fila = renglonArticuloEscaneo(articulos.at(i), i);
        // The row position in the received list is the result, so elegir must index the same list,
        // in the same order, that was passed here.
        QObject::connect(fila, &QPushButton::clicked, d, [dp, i] {
            if (dp) dp->cerrarCon(i);
        });
        columna->addWidget(fila);
    }
    columna->addStretch(1);
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("listaArticulos"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(lista);
    // Reserves 64 pixels per article up to 360: three articles ask for 192, while six would ask
    // for 384 and are held at 360, with the rest reached by scrolling.
    desplazable->setMinimumHeight(std::min(360, 64 * int(articulos.size())));
    auto* cancelar =
        botonDialogoEscaneo(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), QStringLiteral("texto"));
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        if (dp) dp->cerrarCon({});
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    d->columna()->addWidget(tituloDialogoEscaneo(QStringLiteral(u"Elige el artículo")));
    d->columna()->addWidget(desplazable, 1);
    d->columna()->addLayout(pie);
    return d;
}

// The code is taken by value because the coroutine suspends while the dialog is open, and a
// reference could outlive the caller's string.
QCoro::Task<bool> DialogosResultadoEscaneo::confirmarAlta(QString codigo, bool puedeDarDeAlta,
                                                          QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return false;
    const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogoAlta(ventana, codigo, puedeDarDeAlta));
    // The pointer form of any_cast gives null instead of throwing when the result holds no bool,
    // so a dialog closed without an answer counts as a refusal.
    const bool* si = std::any_cast<bool>(&r);
    co_return si&&* si;
}

QCoro::Task<std::optional<ArticuloListaItem>>
DialogosResultadoEscaneo::elegir(QList<ArticuloListaItem> articulos, QWidget* context) {
    if (articulos.isEmpty()) co_return std::nullopt;
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(crearDialogoElegir(ventana, articulos));
    const int* indice = std::any_cast<int>(&r);
    // A missing index means no choice was made. The range is tested before at(), which requires a
    // valid position.
    if (!indice || *indice < 0 || *indice >= articulos.size()) co_return std::nullopt;
    co_return articulos.at(*indice);
}

} // namespace nuvra
