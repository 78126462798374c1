#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace nuvra {

class DeudasHistorialController;
class ListaHistorial;

// La pestaña "Historial" de "Lo que debo": la búsqueda, los chips de clase y la lista.
class DeudasHistorialVista : public QWidget {
    Q_OBJECT
public:
    explicit DeudasHistorialVista(QWidget* parent = nullptr);

    DeudasHistorialController& controlador() const { return c_; }
    ListaHistorial* lista() const { return lista_; }

private:
    DeudasHistorialController& c_;
    // El controlador es de la ruta y se quita antes de que se borre la vista: un redibujo
    // ya programado no debe leerlo entonces.
    QPointer<DeudasHistorialController> vivo_;
    QLineEdit* busqueda_ = nullptr;
    QList<QPushButton*> clases_;
    ListaHistorial* lista_ = nullptr;
};

} // namespace nuvra
