#pragma once

#include <QWidget>

namespace nuvra {

class HistorialVentasContenido;

// "/historial-ventas": barra con «Volver» y el historial en el cuerpo de página.
class HistorialVentasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit HistorialVentasPantalla(QWidget* parent = nullptr);

    HistorialVentasContenido* contenido() const { return contenido_; }

private:
    HistorialVentasContenido* contenido_ = nullptr;
};

} // namespace nuvra
