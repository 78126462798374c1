#pragma once

#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// "Datos SAT del artículo": las tres claves de un artículo de la captura, con las que trajo
// el XML del proveedor como punto de partida.
class CapturaSatArticuloDialog {
public:
    CapturaSatArticuloDialog() = delete;

    // Lo que falta para guardar, o nada si las claves sirven (la unidad ya recortada y en
    // mayúsculas).
    static std::optional<QString> validar(ClavesSatCapturadas& claves);

    static DialogoTarjeta* crear(QWidget* ventana, std::optional<QString> claveProdServDocumento,
                                 std::optional<QString> claveUnidadDocumento, ClavesSatCapturadas valoresIniciales,
                                 QString nombreArticulo);
    static QCoro::Task<std::optional<ClavesSatCapturadas>>
    mostrar(std::optional<QString> claveProdServDocumento, std::optional<QString> claveUnidadDocumento,
            ClavesSatCapturadas valoresIniciales, QString nombreArticulo);
};

} // namespace nuvra
