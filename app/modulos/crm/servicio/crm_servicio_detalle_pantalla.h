#pragma once

#include <QWidget>

class QLabel;

namespace nuvra {

class CrmServicioDetalleController;

// "/crm-servicio-detalle" mientras llega la pantalla completa de la hoja: el título, el estado
// y el candado. Tenerla abierta es lo que carga la hoja, toma el candado y lo suelta al salir.
class CrmServicioDetallePantalla : public QWidget {
    Q_OBJECT
public:
    explicit CrmServicioDetallePantalla(QWidget* parent = nullptr);

    QString textoEstado() const;

private:
    void redibujar_();

    CrmServicioDetalleController& c_;
    QLabel* estado_ = nullptr;
};

} // namespace nuvra
