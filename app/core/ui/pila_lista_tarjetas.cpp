/*
 * Sets up the view of a card list and the stack that alternates it with a loading page and an
 * empty notice.
 */
#include "core/ui/pila_lista_tarjetas.h"

#include <QLabel>
#include <QListView>

namespace nuvra {

void prepararVistaDeTarjetas(QListView* lista) {
    lista->setFrameShape(QFrame::NoFrame);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QStackedWidget* pilaDeLista(QWidget* cargando, QWidget* lista, QWidget* vacio) {
    // The order of the addWidget calls must match PaginaPilaLista, because mostrarRegistrosEnPila
    // passes that enum directly as the page index.
    auto* pila = new QStackedWidget;
    pila->addWidget(cargando);
    pila->addWidget(lista);
    pila->addWidget(vacio);
    return pila;
}

QLabel* avisoListaVacia(const QString& texto, const QString& nombre) {
    auto* vacio = new QLabel(texto);
    vacio->setObjectName(nombre);
    vacio->setAlignment(Qt::AlignCenter);
    return vacio;
}

} // namespace nuvra
