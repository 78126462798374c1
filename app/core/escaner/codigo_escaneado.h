#pragma once

#include "core/escaner/prellenado_alta_escaneo.h"

#include <QString>
#include <optional>

namespace nuvra {

// Lo que trae un escaneo ya limpio: un código, un nombre, o el QR «nombre|clave» de
// nuestras propias etiquetas.
struct PartesCodigoEscaneado {
    QString texto;
    std::optional<QString> nombre;
    std::optional<QString> clave;
    bool esQr = false;

    bool operator==(const PartesCodigoEscaneado&) const = default;
};

// Limpieza del texto que llega de un lector (que teclea), de la cámara o a mano: varias
// líneas, caracteres de control, letras mal decodificadas y sustitutos de la barra.
class CodigoEscaneado {
public:
    static QString normalizar(const QString& crudo);
    static bool pareceClaveOBarras(const QString& texto);
    static PartesCodigoEscaneado partir(const QString& crudo);
    // El alta que sugiere un código sin artículo: del QR, la clave como SKU y el nombre; de
    // un código, el código de barras; de un texto, el nombre. Todo en mayúsculas.
    static PrellenadoAltaEscaneo prellenadoAlta(const QString& crudo);

private:
    friend class PruebaCodigoEscaneado;
    static QString extraerLineaUtil_(const QString& crudo);
    static bool esClaveUtilDeQr_(const QString& candidato, const QString& parteClave,
                                 const std::optional<QString>& nombre);
    static QString aplanar_(const QString& texto);
};

} // namespace nuvra
