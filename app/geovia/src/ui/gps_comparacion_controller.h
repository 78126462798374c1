#pragma once

#include "geovia/src/archive/gps_comparador_dia.h"
#include "marco/controlador.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

class GpsDiaArchivoService;

// El cotejo del día del dispositivo contra el del servidor. Solo la corrida más nueva, y
// mientras el día siga siendo el suyo, escribe resultado, error y `cargando`.
class GpsComparacionController : public Controlador {
    Q_OBJECT
public:
    static inline const GpsComparadorDia comparador{90, 30, 25.0, 20.0, 15.0};

    QProperty<QString> dia;
    QProperty<bool> cargando{false};
    QProperty<std::shared_ptr<const GpsComparacionDia>> resultado;
    QProperty<QString> error;
    QProperty<bool> verGrave{true};
    QProperty<bool> verPendiente{true};
    QProperty<bool> verSoloNube{true};
    QProperty<bool> verDesfase{true};

    void onInit() override;
    GpsDiaArchivoService& archivo() const;

    void seleccionarDia(const QString& dia);
    QCoro::Task<> comparar();
    QList<GpsDiscrepancia> discrepanciasVisibles() const;
    QCoro::Task<> compartirComparacion();
    QCoro::Task<> compartirCsv();

private:
    // Los puntos del equipo y los del servidor de `dia`, cotejados.
    QCoro::Task<std::shared_ptr<const GpsComparacionDia>> compararDia_(QString dia);
    int corrida_ = 0;
};

// Registra el controlador de la comparación en cuanto se abre la página.
class GpsComparacionBinding {
public:
    void dependencies();
};

} // namespace nuvra
