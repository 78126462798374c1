#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class GpsComparacionController;
enum class GpsDiscrepanciaSeveridad;

// "GPS · dispositivo vs nube": el día del archivo del equipo contra el del servidor, con sus
// filtros por severidad y las dos salidas compartidas.
class GpsComparacionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit GpsComparacionPantalla(QWidget* parent = nullptr);

    static QColor colorSeveridad(GpsDiscrepanciaSeveridad s);

private:
    void redibujarDias_();
    void redibujarEstado_();
    void redibujarLista_();

    GpsComparacionController* c_ = nullptr;
    QHBoxLayout* filaDias_ = nullptr;
    QStackedWidget* estado_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* resumen_ = nullptr;
    QLabel* aviso_ = nullptr;
    QWidget* chips_ = nullptr;
    QList<QPushButton*> botonesChip_;
    QStackedWidget* listaArea_ = nullptr;
    QListWidget* lista_ = nullptr;
};

} // namespace nuvra
