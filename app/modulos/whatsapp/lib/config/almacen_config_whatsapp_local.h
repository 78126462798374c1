#pragma once

#include "models/config_whatsapp.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La copia local de la última configuración de WhatsApp, por empresa: los textos en las
// preferencias y la llave de la pasarela solo en el almacén seguro.
class AlmacenConfigWhatsappLocal {
public:
    static inline const QString clavePreferencia = QStringLiteral("whatsapp_config_local");
    static inline const QString claveSegura = QStringLiteral("whatsapp_api_key_seguro");

    QCoro::Task<std::optional<ConfigWhatsapp>> cargar();
    QCoro::Task<> guardar(ConfigWhatsapp config);

    // Las claves de la empresa activa ("e7." delante; sin empresa, sin prefijo).
    static QString clavePreferenciaActiva();
    static QString claveSeguraActiva();

private:
    static qint64 idEmpresaActiva();
    QCoro::Task<> migrarLegacySiAplica();
};

} // namespace nuvra
