#pragma once

#include "marco/json/json_fwd.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class IndicadorCircular;
class MonitoreoController;
class MonitoreoMapaIncrustado;

namespace monitoreo {
struct EquipoEmpleadoCard;
class AccionesTarjetaEquipo;
class ListaEquipo;

// La tarjeta de un empleado tal como la arma la pantalla a partir de su registro.
EquipoEmpleadoCard tarjetaEquipoDe(const MonitoreoController& c, const Json& miembro);
} // namespace monitoreo

// "Monitoreo": el mapa del equipo, el selector de foco, los rastros y una tarjeta por
// empleado. No guarda estado: todo se lee del controlador y cada control llama a una de sus
// operaciones.
class MonitoreoPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MonitoreoPantalla(QWidget* parent = nullptr);
    ~MonitoreoPantalla() override;

    QComboBox* foco() const { return foco_; }
    monitoreo::ListaEquipo* lista() const { return lista_; }
    MonitoreoMapaIncrustado* mapa() const { return mapa_; }

private:
    QWidget* construirCuerpoAdmin_();
    void construirFoco_();
    void construirTarjetas_();

    QPointer<MonitoreoController> c_;
    std::unique_ptr<monitoreo::AccionesTarjetaEquipo> acciones_;
    QStackedWidget* cuerpo_ = nullptr;
    QWidget* admin_ = nullptr;
    QComboBox* foco_ = nullptr;
    QPushButton* actualizar_ = nullptr;
    IndicadorCircular* giroActualizar_ = nullptr;
    QPushButton* rastros_ = nullptr;
    QPushButton* limpiarRastros_ = nullptr;
    QStackedWidget* zonaMapa_ = nullptr;
    MonitoreoMapaIncrustado* mapa_ = nullptr;
    QStackedWidget* zonaEquipo_ = nullptr;
    monitoreo::ListaEquipo* lista_ = nullptr;
};

} // namespace nuvra
