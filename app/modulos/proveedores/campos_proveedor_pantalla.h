#pragma once

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace nuvra {

struct CamposProveedor;

// Pone en la columna los seis campos del proveedor, en el orden del alta, enlazados a los
// del controlador. La deuda lleva la etiqueta que cada formulario le da.
void ponerCamposProveedor(QVBoxLayout* columna, CamposProveedor& campos, const QString& etiquetaDeuda);

// La columna desplazable de los formularios de proveedores, sin barra horizontal.
QScrollArea* desplazableProveedor(QWidget* columna, const QString& nombre);

} // namespace nuvra
