#pragma once

#include "models/articulo_lista_item.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nuvra {

class IndicadorCircular;
class ListarArticulosController;

// La descripción del artículo elegido en el panel lateral: un encabezado "Descripción" que
// la pliega y despliega y, desplegada, una caja de 180 de alto con la descripción. Si el
// renglón no la trae la pide al inventario; sin descripción no muestra nada.
class DescripcionVistaPreviaExpandible : public QFrame {
    Q_OBJECT
public:
    explicit DescripcionVistaPreviaExpandible(const ArticuloListaItem& articulo, QWidget* parent = nullptr);

    // Otro artículo vuelve a desplegar y a cargar; el mismo no hace nada.
    void setArticulo(const ArticuloListaItem& articulo);
    bool expandida() const { return expandida_; }
    bool cargando() const { return cargando_; }
    QString descripcion() const { return descripcion_; }
    void alternar();

private:
    void cargar();
    QCoro::Task<> leerDescripcion_(QPointer<ListarArticulosController> lista, ArticuloListaItem articulo,
                                   int vuelta);
    void mostrar();

    ArticuloListaItem articulo_;
    bool expandida_ = true;
    bool cargando_ = false;
    int vuelta_ = 0; // descarta respuestas de un artículo anterior
    QString descripcion_;
    QVBoxLayout* caja_ = nullptr;
    IndicadorCircular* progreso_ = nullptr;
    QWidget* encabezado_ = nullptr;
    QToolButton* flecha_ = nullptr;
    QScrollArea* marco_ = nullptr;
};

} // namespace nuvra
