#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListView;
class QStackedWidget;

namespace nuvra {

class AppTextfieldRedondeado;
class CargosAutoController;
class ModeloPanelCargosAuto;

// "/cobranza/cargos-auto": los cargos automáticos de la empresa o de un cliente. De arriba
// abajo: la barra de título, la búsqueda, los chips de cliente y de estado, la lista por
// cliente (o su aviso vacío) y la barra de resumen.
class CargosAutoPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CargosAutoPantalla(QWidget* parent = nullptr);
    ~CargosAutoPantalla() override;

    CargosAutoController& controlador() const { return c_; }
    ModeloPanelCargosAuto& modelo() const { return *modelo_; }
    QListView* lista() const { return lista_; }

private:
    QWidget* construirChips_();
    QWidget* construirResumen_();
    void redibujarChips_();
    void redibujarLista_();

    CargosAutoController& c_;
    AppTextfieldRedondeado* busqueda_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloPanelCargosAuto* modelo_ = nullptr;
    QWidget* resumen_ = nullptr;
    QLabel* resumenConteos_ = nullptr;
    QLabel* resumenTotal_ = nullptr;
};

} // namespace nuvra
