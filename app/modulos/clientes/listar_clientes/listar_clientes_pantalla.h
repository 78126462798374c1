/*
 * Declares the client list screen, which holds pointers to the widgets it updates after
 * construction and a reference to the controller that owns the data.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QProgressBar;
class QStackedWidget;

namespace nuvra {

class AppBarraPaginacion;
class AppTextfieldRedondeado;
class BotonIcono;
class ListarClientesController;
class ModeloClientesLista;

// "Clientes Guardados": la búsqueda, la página de clientes y la barra de paginación.
class ListarClientesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListarClientesPantalla(QWidget* parent = nullptr);
    ~ListarClientesPantalla() override;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void redibujar_();
    void ajustarAltoVacio_();

    // A reference, not owned: destroying the screen leaves the controller alone.
    ListarClientesController& c_;
    QStackedWidget* pila_ = nullptr;
    AppTextfieldRedondeado* busqueda_ = nullptr;
    BotonIcono* limpiar_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    // Holds the rows and the empty message, one visible at a time.
    QStackedWidget* listaOVacio_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloClientesLista* modelo_ = nullptr;
    QLabel* vacio_ = nullptr;
    AppBarraPaginacion* paginacion_ = nullptr;
};

} // namespace nuvra
