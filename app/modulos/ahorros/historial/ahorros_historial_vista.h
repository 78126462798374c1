#pragma once

#include "modulos/ahorros/historial/ahorros_historial_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QPushButton;

namespace nuvra {

class ListaHistorial;

// El texto del chip de fechas: "Fechas" sin rango, si no «2026-03-01 → 2026-03-06».
QString textoChipRangoAhorro(const std::optional<RangoHistorialAhorro>& rango);

// La pestaña "Historial" de "Lo que guardo": los filtros, los chips de fuente y la lista.
class AhorrosHistorialVista : public QWidget {
    Q_OBJECT
public:
    explicit AhorrosHistorialVista(QWidget* parent = nullptr);

    AhorrosHistorialController& controlador() const { return c_; }
    ListaHistorial* lista() const { return lista_; }

    // El selector de fechas, de 1 de enero de hace cinco años a hoy; las pruebas lo cambian.
    std::function<QCoro::Task<std::optional<RangoHistorialAhorro>>(std::optional<RangoHistorialAhorro>)>
        elegirRango;

private:
    void redibujarFiltros_();
    QCoro::Task<> elegirRango_();
    QCoro::Task<std::optional<RangoHistorialAhorro>> pedirRango_(std::optional<RangoHistorialAhorro> actual);

    AhorrosHistorialController& c_;
    // El controlador es de la ruta y se quita antes de que se borre la vista: un redibujo
    // ya programado no debe leerlo entonces.
    QPointer<AhorrosHistorialController> vivo_;
    QComboBox* cuentas_ = nullptr;
    QComboBox* tipos_ = nullptr;
    QPushButton* fechas_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QList<QPushButton*> fuentes_;
    ListaHistorial* lista_ = nullptr;
};

} // namespace nuvra
