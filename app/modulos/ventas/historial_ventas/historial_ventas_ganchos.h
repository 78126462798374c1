#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace nuvra {

struct VentaDocumentoResumen;

// Las acciones de las tarjetas y de la selección para unir que el historial entrega a quien
// las implementa (el despachador del menú, la selección para unir y la vista previa). Lo
// que no está puesto no hace nada y deja una advertencia en la bitácora.
struct GanchosHistorialVentas {
    std::function<void(QWidget* contexto, const QString& valor, const VentaDocumentoResumen& renglon)>
        menuSeleccionado;
    std::function<void(const VentaDocumentoResumen& renglon)> toggleDocumentoParaUnir;
    std::function<void(const VentaDocumentoResumen& renglon)> iniciarSeleccionUnirConLongPress;
    std::function<void(QWidget* contexto, const VentaDocumentoResumen& renglon)> abrirVistaPreviaDocumento;
    std::function<void()> activarModoSeleccionUnir;
    std::function<void()> limpiarSeleccionUnir;
    std::function<void(QWidget* contexto)> unirNotasSeleccionadas;
    // Si los documentos marcados son cotizaciones (la pista de la selección).
    std::function<bool()> seleccionUnirEsCotizacion;

    static GanchosHistorialVentas& actuales();
};

} // namespace nuvra
