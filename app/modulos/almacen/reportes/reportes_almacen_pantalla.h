#pragma once

#include <QWidget>

namespace nuvra {

// "Reportes de almacén": el tipo, sus filtros y las tres salidas.
class ReportesAlmacenPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ReportesAlmacenPantalla(QWidget* parent = nullptr);
};

} // namespace nuvra
