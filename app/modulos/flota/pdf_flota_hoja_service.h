#pragma once

#include "marco/controlador.h"
#include "marco/json/json.h"
#include "modulos/flota/pdf_recorrido_mapa.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El reporte de una unidad en un día ("REPORTE UNIDAD"): una sola hoja carta con el
// encabezado, los datos de apertura de la hoja del día, el recorrido sobre el mapa, las fotos
// y los fallos. Recibe los registros tal como los manda el servidor. No guarda nada; el
// arranque registra uno para siempre.
class PdfFlotaHojaService : public Servicio {
    Q_OBJECT
public:
    PdfFlotaHojaService();
    ~PdfFlotaHojaService() override;

    // Escribe "flota_hoja_<id>.pdf" en la carpeta temporal privada (reemplaza el anterior) y
    // lo abre en el visor. Cada aviso de `progreso` es también donde se detiene si lanza.
    QCoro::Task<> generarYAbrir(std::optional<Json> asignacion, Json hoja, ProgresoRecorridoPdf progreso,
                                std::optional<Json> recorrido);
    QCoro::Task<QByteArray> generarPdfBytes(std::optional<Json> asignacion, Json hoja,
                                            ProgresoRecorridoPdf progreso, std::optional<Json> recorrido);

    // El id se lee como entero (0 si falta o no lo es): el texto del servidor nunca llega a
    // la ruta.
    static QString nombreArchivo(const Json& hoja);
    // Los textos de la hoja: "Sí", "No" o "-"; el número con 1, 2 o 3 decimales según su
    // tamaño ("-" si no es número); " · 12.3 L/100" o nada.
    static QString siNo(const Json* valor);
    static QString fmtNum(const Json* valor);
    static QString consumoPdfSuffix(const Json& recorrido);
};

} // namespace nuvra
