#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace nuvra {

class MenuReportesController;

// "Reportes": las fechas del periodo, las tarjetas del balance operativo y los más
// vendidos del periodo.
class MenuReportesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuReportesPantalla(QWidget* parent = nullptr);

private:
    QPointer<MenuReportesController> c_;
    QScrollArea* desplazable_ = nullptr;
};

} // namespace nuvra
