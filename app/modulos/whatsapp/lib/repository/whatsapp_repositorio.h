#pragma once

#include "models/config_whatsapp.h"
#include "modulos/whatsapp/lib/puerto_datos_whatsapp.h"

#include <memory>

namespace nuvra {

// Lee y guarda la configuración completa de WhatsApp por el puerto de datos.
class WhatsappRepositorio {
public:
    explicit WhatsappRepositorio(std::shared_ptr<PuertoDatosWhatsapp> puerto);

    QCoro::Task<std::optional<ConfigWhatsapp>> obtenerConfiguracion();
    QCoro::Task<QList<DestinatarioWhatsapp>> listarDestinatarios();
    // Los siete textos, luego borrar los destinatarios y uno por número no vacío.
    QCoro::Task<ResultadoAccionWhatsapp> guardarConfiguracion(ConfigWhatsapp config);

    // El entero de una fila: tal cual, acotado a 64 bits con signo, o leído de su texto
    // (0 si falta o no es número).
    static qint64 enteroDeFila(const Json* valor);

private:
    std::shared_ptr<PuertoDatosWhatsapp> puerto_;
};

} // namespace nuvra
