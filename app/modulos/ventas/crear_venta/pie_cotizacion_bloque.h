#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace nuvra {

class ParteReactiva;
class VentaPieCotizacionService;

// Lo que hace el editor con cada botón del pie. Lo que no se da va directo al servicio; el
// controlador del editor pone aquí sus pasos (guardar el borrador, subir el IVA con la
// cuenta fiscal).
struct AccionesPieCotizacion {
    // El controlador del editor sigue registrado y abierto; sin él el bloque no muestra nada.
    std::function<bool()> activo{};
    std::function<void()> restaurarPiePredeterminado{};
    std::function<void()> restaurarLineaFacturaPredeterminada{};
    std::function<void()> restaurarLineaAdvertenciaPredeterminada{};
    std::function<void()> limpiarLineaAdvertencia{};
    std::function<void()> agregarLineaAzul{};
    std::function<void(int, const QString&)> actualizarLineaAzul{};
    std::function<void(int)> eliminarLineaAzul{};
    std::function<void(const QString&)> seleccionarTipoCuentaBancaria{};
    std::function<void(bool)> seleccionarIncluirDatosBancarios{};
};

// La tarjeta "Pie de cotizacion" del editor de ventas: línea de factura, línea de
// advertencia, nota libre, líneas azules y datos bancarios. Se redibuja sola cuando cambian
// las líneas azules o la elección de datos bancarios, y cuando el editor pide redibujar su
// parte "pie" (reconstruir).
class PieCotizacionBloque : public QWidget {
    Q_OBJECT
public:
    explicit PieCotizacionBloque(VentaPieCotizacionService& pie, AccionesPieCotizacion acciones = {},
                                 QWidget* parent = nullptr);

    void reconstruir();

private:
    void construir_();
    bool activo_() const;

    QPointer<VentaPieCotizacionService> pie_;
    AccionesPieCotizacion acciones_;
    QVBoxLayout* raiz_ = nullptr;
    QPointer<QWidget> contenido_;
    ParteReactiva* parte_ = nullptr;
};

} // namespace nuvra
