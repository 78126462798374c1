#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace nuvra {

class AppTextfieldRedondeado;
class CobranzaController;

// La barra de filtros de la caja: las fechas del historial con la deuda del cliente, el
// campo "Cliente o folio" con su búsqueda y el estado de cuenta, y las sugerencias de
// clientes mientras las haya.
class CobranzaFiltros : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaFiltros(CobranzaController& c, QWidget* parent = nullptr);

    // El texto del cuadro de deuda, renglón por renglón.
    QStringList renglonesDeuda() const { return renglonesDeuda_; }

private:
    QPushButton* chipFecha_(const QString& titulo, const QString& nombre, QLabel*& fecha);
    void redibujarDeuda_();
    void redibujarSugerencias_();
    void buscarOElegir_();

    CobranzaController& c_;
    QLabel* fechaInicio_ = nullptr;
    QLabel* fechaFin_ = nullptr;
    QLabel* chipDeuda_ = nullptr;
    QStringList renglonesDeuda_;
    AppTextfieldRedondeado* campo_ = nullptr;
    QScrollArea* sugerencias_ = nullptr;
    QHBoxLayout* filaSugerencias_ = nullptr;
};

} // namespace nuvra
