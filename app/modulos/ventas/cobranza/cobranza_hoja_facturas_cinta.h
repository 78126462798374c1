#pragma once

#include "core/ui/modelo_lista.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QWidget;

namespace nuvra {

class HojaChipCinta;

// El documento elegido en la hoja y qué hacer con él: "pdf" o "correo".
using EleccionFacturaCinta = std::pair<VentaDocumentoResumen, QString>;

// "F A-15 · documento C-3" con folio fiscal, si no "Documento C-3".
QString tituloFacturaCinta(const VentaDocumentoResumen& d);
// "07/03/2025 · $1,160", con " · CANCELADA" si la factura se canceló.
QString subtituloFacturaCinta(const VentaDocumentoResumen& d);

// Las facturas de la cinta, una fila por documento con sus botones de PDF y de correo.
class ModeloFacturasCinta : public ModeloLista<VentaDocumentoResumen> {
public:
    enum Boton { botonPdf = 0, botonCorreo = 1 };
    using ModeloLista<VentaDocumentoResumen>::ModeloLista;

protected:
    QVariant dato(const VentaDocumentoResumen& d, int rol) const override;
};

// La hoja de abajo con el encabezado "Facturas de cinta · " y el nombre, y la lista; cierra
// con un EleccionFacturaCinta (el PDF o un toque en la fila: "pdf"; el correo: "correo").
HojaChipCinta* crearHojaFacturasCinta(QWidget* ventana, const QString& nombreCliente,
                                      const QList<VentaDocumentoResumen>& documentos);

// Muestra la hoja y espera: la elección, o nada si se cierra por fuera.
QCoro::Task<std::optional<EleccionFacturaCinta>> mostrarHojaFacturasCinta(QString nombreCliente,
                                                                         QList<VentaDocumentoResumen> documentos,
                                                                         QWidget* contexto);

} // namespace nuvra
