#pragma once

#include <QWidget>

namespace nuvra {

class HistorialCortesController;

// "Historial de cortes": la búsqueda, los cortes de la página como tarjetas con su botón
// de PDF y la fila de páginas.
class HistorialCortesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit HistorialCortesPantalla(QWidget* parent = nullptr);

private:
    HistorialCortesController& c_;
};

} // namespace nuvra
