#pragma once

#include "modulos/articulos/listar_articulos/widgets/arbol_etiquetas_filtro_lista.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QStackedWidget;

namespace nuvra {

class CampoBusquedaChipsEtiquetas;
class ListarArticulosController;

// El árbol conectado al controlador: en el menú lateral cambia lo aplicado; en el diálogo,
// lo pendiente.
ArbolEtiquetasFiltroLista::Config configArbolEtiquetasFiltro(ListarArticulosController& c, bool dialogo);

// El menú lateral de etiquetas (284 de ancho): cada toque cambia el filtro aplicado.
class FiltrosEtiquetasSidebar : public QFrame {
    Q_OBJECT
public:
    explicit FiltrosEtiquetasSidebar(QWidget* parent = nullptr);
    ArbolEtiquetasFiltroLista* arbol() const { return arbol_; }

private:
    void actualizar_();

    QPointer<ListarArticulosController> c_;
    QWidget* leyenda_ = nullptr;
    QLabel* pildoraFiltro_ = nullptr;
    QLabel* pildoraProducto_ = nullptr;
    QLabel* insigniaDepartamento_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QLabel* vacio_ = nullptr;
    ArbolEtiquetasFiltroLista* arbol_ = nullptr;
};

} // namespace nuvra
