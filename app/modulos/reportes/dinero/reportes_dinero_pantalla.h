#pragma once

#include <QPointer>
#include <QWidget>

class QListView;
class QStackedWidget;
class QTabBar;

namespace nuvra {

class ReportesDineroController;

// "Dinero e IA": las pestañas "Preguntar", "Reorden" y "Anomalías" sobre un mismo
// controlador. La barra de pestañas y el índice del controlador se siguen en ambos
// sentidos, así un borrador restaurado abre en su pestaña.
class ReportesDineroPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ReportesDineroPantalla(QWidget* parent = nullptr);

    QTabBar* barraPestanas() const { return tbcDinero_; }

private:
    QWidget* crearTabNl_();
    QWidget* crearTabReorden_();
    QWidget* crearTabAnomalias_();
    void scrollAlFinal_();

    QPointer<ReportesDineroController> c_;
    QTabBar* tbcDinero_ = nullptr;
    QStackedWidget* vistas_ = nullptr;
    QListView* chat_ = nullptr;
};

} // namespace nuvra
