#pragma once

#include <QListView>
#include <QStackedWidget>

class QAbstractItemModel;

namespace nuvra {

// El contenido de las dos listas de proveedores: el indicador mientras carga sin filas,
// "No hay proveedores" sin ellas, y la lista.
class ListaProveedoresPagina : public QStackedWidget {
    Q_OBJECT
public:
    ListaProveedoresPagina(QAbstractItemModel* modelo, const QString& nombreLista, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    void mostrar(bool cargando, bool hayFilas);

private:
    QListView* lista_ = nullptr;
};

} // namespace nuvra
