#pragma once

#include "core/ui/modelo_lista.h"

#include <QList>
#include <QStackedWidget>
#include <QString>

class QLabel;
class QListView;

namespace nuvra {

// La vista de una lista de tarjetas pintadas por un delegado: sin marco ni selección, con
// desplazamiento por píxel y sin barra horizontal.
void prepararVistaDeTarjetas(QListView* lista);

// La página de "no hay nada" de una lista: `texto` centrado, con el nombre `nombre`.
QLabel* avisoListaVacia(const QString& texto, const QString& nombre);

// Las páginas de la pila de una lista de tarjetas.
enum PaginaPilaLista { kPaginaCargandoLista = 0, kPaginaRegistrosLista = 1, kPaginaListaVacia = 2 };

// La pila de una lista con sus tres páginas en ese orden.
QStackedWidget* pilaDeLista(QWidget* cargando, QWidget* lista, QWidget* vacio);

// La página que toca: la rueda mientras carga sin nada que enseñar, el aviso si no hay filas
// y, si no, la lista.
inline PaginaPilaLista paginaDeLista(bool cargando, bool sinFilas) {
    if (!sinFilas) return kPaginaRegistrosLista;
    return cargando ? kPaginaCargandoLista : kPaginaListaVacia;
}

// Muestra `registros` en la pila de una lista: la rueda mientras carga sin nada que enseñar,
// el aviso si no hay registros y, si no, la lista con ellos.
template <typename T>
void mostrarRegistrosEnPila(QStackedWidget* pila, ModeloLista<T>* modelo, bool cargando,
                            const QList<T>& registros) {
    const PaginaPilaLista pagina = paginaDeLista(cargando, registros.isEmpty());
    // Durante una recarga siguen a la vista los renglones de antes.
    if (pagina != kPaginaCargandoLista) modelo->reemplazar(registros);
    pila->setCurrentIndex(pagina);
}

} // namespace nuvra
