#pragma once

#include "models/config_whatsapp.h"
#include "modulos/whatsapp/lib/models/resultado_envio_whatsapp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Manda plantillas de WhatsApp por la pasarela de la configuración: un POST por
// destinatario (a lo más uno, el primero). La pasarela no es el servidor de la empresa:
// cada envío abre un cliente propio, sin sesión, sin cola sin conexión, sin caché y sin
// bitácora, porque el cuerpo lleva el PIN y las cabeceras la llave. Nunca lanza.
class ServicioPlantillasWhatsapp {
public:
    QCoro::Task<ResultadoEnvioWhatsapp> mandarMensaje3Parametros(ConfigWhatsapp config, QStringList parametros);
    QCoro::Task<ResultadoEnvioWhatsapp> mandarMensajeBienvenida(ConfigWhatsapp config);

    // Las reglas de la respuesta de la pasarela.
    static bool esRespuestaCorrecta(int estado, const QString& cuerpo);
    static QString leerErrorRespuesta(int estado, const QString& cuerpo);
    // El cuerpo decodificado con el juego de caracteres de su Content-Type (Latin-1 sin él).
    static QString decodificarCuerpo(const QByteArray& datos, const QString& tipoContenido);

private:
    static QCoro::Task<ResultadoEnvioWhatsapp> enviar(ConfigWhatsapp config, QString plantilla,
                                                     std::optional<QStringList> parametros);
};

} // namespace nuvra
