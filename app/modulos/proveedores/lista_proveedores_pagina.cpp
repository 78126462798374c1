/*
 * Stacks three pages and shows one of them according to two flags. The rows don't pass through
 * here: the list reads them from the model given at construction, so mostrar only has to be told
 * whether there are some.
 */
#include "modulos/proveedores/lista_proveedores_pagina.h"

#include "core/ui/indicador_circular.h"

#include <QLabel>

namespace nuvra {

ListaProveedoresPagina::ListaProveedoresPagina(QAbstractItemModel* modelo, const QString& nombreLista,
                                               QWidget* parent)
    : QStackedWidget(parent) {
    addWidget(paginaCargandoCentrada(nombreLista + QStringLiteral("Cargando")));
    auto* vacio = new QLabel(QStringLiteral("No hay proveedores"));
    vacio->setObjectName(nombreLista + QStringLiteral("Vacia"));
    vacio->setAlignment(Qt::AlignCenter);
    addWidget(vacio);
    lista_ = new QListView;
    lista_->setObjectName(nombreLista);
    lista_->setModel(modelo);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setMouseTracking(true);
    lista_->setUniformItemSizes(true);
    addWidget(lista_);
}

void ListaProveedoresPagina::mostrar(bool cargando, bool hayFilas) {
    // The indexes follow the order of the addWidget calls in the constructor. Rows win over
    // loading: true and true gives 2, so a reload keeps the list in view; true and false gives 0;
    // false and false gives 1.
    setCurrentIndex(hayFilas ? 2 : (cargando ? 0 : 1));
    lista_->viewport()->update();
}

} // namespace nuvra
