#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"

#include <QList>
#include <QProperty>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;

// El pie de cotización por defecto y los colores de las tarjetas del historial.
class ConfiguracionVentasController : public Controlador {
    Q_OBJECT
public:
    ConfiguracionVentasController();
    ~ConfiguracionVentasController() override;

    void onInit() override;
    void onClose() override;

    std::unique_ptr<TextoEditable> lineaFactura;
    std::unique_ptr<TextoEditable> lineaAdvertencia;
    // Un editor por línea azul, en orden; el controlador es su dueño.
    QProperty<QList<TextoEditable*>> lineasAzules;

    void agregarLineaAzul();
    void eliminarLineaAzul(int indice);
    QCoro::Task<> guardarTodoElPie();
    QCoro::Task<> restaurarPiePorDefectoDeFabrica();

    QCoro::Task<> guardarHistorialColorCotizacion(quint32 argb);
    QCoro::Task<> guardarHistorialColorVentaCredito(quint32 argb);
    QCoro::Task<> guardarHistorialColorVentaContado(quint32 argb);
    QCoro::Task<> guardarHistorialColorVentaFacturada(quint32 argb);
    QCoro::Task<> guardarHistorialColorCancelada(quint32 argb);
    QCoro::Task<> guardarHistorialColorFacturaCancelada(quint32 argb);
    QCoro::Task<> guardarHistorialColorUnida(quint32 argb);
    QCoro::Task<> restaurarHistorialColoresTarjetaPorDefecto();

    // «FFE0E0E0»: los 32 bits bajos en hexadecimal de 8 cifras, mayúsculas.
    static QString hexArgb_(quint32 argb);
    // Sin «#» ni blancos; 6 cifras llevan FF delante; solo 8 cifras hexadecimales valen.
    static std::optional<quint32> parseArgbHex_(const QString& texto);

private:
    void cargarValoresActuales_();
    void soltarLineasAzules_();
    AppSettingsService& ajustes_;
};

} // namespace nuvra
