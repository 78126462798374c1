#pragma once

#include <QWidget>

class QListView;

namespace nuvra {

class LinksRevisionController;

// "Links por revisar": los chips de los filtros con sus cuentas y una tarjeta por enlace,
// con sus acciones de abrir, verificar, corregir y aceptar el cambio.
class LinksRevisionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit LinksRevisionPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    // La acción ("abrir", "verificar", "corregir", "revisado") de la tarjeta n.
    void accionar(int fila, const QString& accion);

private:
    LinksRevisionController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
