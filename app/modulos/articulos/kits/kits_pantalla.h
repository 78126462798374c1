#pragma once

#include <QWidget>

class QListView;
class QPoint;

namespace nuvra {

class KitsController;

// "Kits": los kits de venta con su menú de editar, duplicar y quitar; el botón de los
// ocultos, recargar y "Nuevo kit".
class KitsPantalla : public QWidget {
    Q_OBJECT
public:
    explicit KitsPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    void abrirMenuDe(int fila, const QPoint& dondeEnLista);

private:
    KitsController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
