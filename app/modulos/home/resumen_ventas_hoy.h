#pragma once

#include "models/venta_documento.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

class AppCapacidades;
class HomeController;

// Un renglón de las listas compactas del resumen: dos líneas, un texto a la derecha (rojo
// cuando es un saldo) y una flecha.
struct FilaCompactaHoy {
    QString linea1;
    QString linea2;
    QString derecha;
};

struct GrupoFormaPagoHoy {
    QString forma;
    double total = 0;
};

// Las dos acciones de la barra del resumen, decididas una vez al abrirlo.
struct AccionesResumenHoy {
    bool corte = false;
    bool entrega = false;
    static AccionesResumenHoy de(const AppCapacidades& capacidades);
};

// "n documento(s) cerrado(s) desde el último corte."
QString lineaDocumentosCerradosHoy(qint64 cantidad);
// Por forma de pago recortada y en mayúsculas ("SIN FORMA" en blanco), la suma mayor primero.
QList<GrupoFormaPagoHoy> gruposFormaPagoHoy(const QList<VentaDocumentoResumen>& ventas);
FilaCompactaHoy filaDocumentoHoy(const VentaDocumentoResumen& venta);
// Un cobro de cinta: folio "CINTA" o sin venta.
bool esAbonoCintaHoy(const VentaAbonoHistorial& abono);
// El monto que muestra un movimiento, con su signo; un ajuste muestra su descuento.
double montoAbonoHoy(const VentaAbonoHistorial& abono);
FilaCompactaHoy filaAbonoHoy(const VentaAbonoHistorial& abono);
// "Ent. $x · Res. $y" y la segunda línea de una entrega de caja.
FilaCompactaHoy filaEntregaCajaHoy(const Json& movimiento);

// "Realizar corte" y "Entregar dinero" de la barra del resumen, según las acciones; sus
// diálogos se abren sobre `pagina`.
QList<QWidget*> accionesBarraResumenHoy(const AccionesResumenHoy& acciones, QPointer<HomeController> c,
                                        QPointer<QWidget> pagina);

// El resumen a pantalla completa "Ventas del último corte"; termina al cerrarlo.
QCoro::Task<> mostrarResumenVentasHoy(QWidget* contexto, HomeController& controller);

// El cuerpo del resumen: todo sale del controlador y se redibuja cuando cambia.
class ResumenVentasHoyCuerpo : public QWidget {
    Q_OBJECT
public:
    explicit ResumenVentasHoyCuerpo(HomeController& controller, QWidget* parent = nullptr);

private:
    void construirArriba_(QVBoxLayout* col);
    void construirAbajo_(QVBoxLayout* col);
    void abrirVistaPreviaVenta_(const VentaDocumentoResumen& venta);
    void abrirVentaDelAbono_(const VentaAbonoHistorial& abono);

    QPointer<HomeController> c_;
    QWidget* busqueda_ = nullptr;
};

} // namespace nuvra
