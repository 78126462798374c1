#pragma once

#include <QDate>
#include <QPushButton>

class QLabel;

namespace nuvra {

// Un renglón "Desde"/"Hasta" de los diálogos de periodo: el título, la fecha debajo y el
// icono del calendario al final; pulsarlo abre el calendario.
class FilaFechaReporte : public QPushButton {
public:
    FilaFechaReporte(const QString& titulo, const QString& nombre);

    void ponerFecha(QDate dia);
    QSize sizeHint() const override;

private:
    QLabel* fecha_ = nullptr;
};

} // namespace nuvra
