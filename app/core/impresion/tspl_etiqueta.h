#pragma once

#include "core/impresion/config_etiqueta.h"
#include "core/impresion/escpos_raster.h"
#include "models/datos_etiqueta_articulo.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace nuvra {

// La etiqueta de un artículo como programa TSPL (203 ppp, 8 puntos por milímetro): el QR a
// la izquierda y, si cabe, el nombre, el SKU, el precio y el código de barras a su derecha.
class TsplEtiqueta {
public:
    TsplEtiqueta() = delete;

    static QString construir(const DatosEtiquetaArticulo& datos, const ConfigImpresoraEtiquetas& config);
    // Un bloque por etiqueta con copias; cada carácter va en un byte (los que no caben, "?").
    static BloquesImpresion bloquesLote(const QList<DatosEtiquetaArticulo>& etiquetas,
                                        const ConfigImpresoraEtiquetas& config);
    // Nombre y SKU separados por "|", rellenado a 42 caracteres (lo usa también el PDF).
    static QString contenidoQr(const DatosEtiquetaArticulo& datos);
    static QStringList partirRenglones(const QString& texto, int ancho, int limite);
    // Los renglones del nombre tal como salen en la etiqueta, ya en mayúsculas y cortados al
    // límite que deja lo demás; la vista previa pinta estos mismos.
    static QStringList lineasNombre(const DatosEtiquetaArticulo& datos,
                                    const ConfigImpresoraEtiquetas& config);

    // Seguro dentro de una cadena TSPL entre comillas.
    static QString limpiar(const QString& texto);
    static QString precio(double monto);
};

} // namespace nuvra
