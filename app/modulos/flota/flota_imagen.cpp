#include "modulos/flota/flota_imagen.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/mensajes_error_http.h"

#include <QDebug>

namespace nuvra {

QString direccionSinConsulta(const QString& url) {
    qsizetype corte = url.size();
    for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = url.indexOf(c);
        if (i >= 0) corte = std::min(corte, i);
    }
    return url.left(corte);
}

void logErrorImagenFlota(const QString& url, std::exception_ptr error) noexcept {
    try {
        const QString limpia = direccionSinConsulta(url);
        qDebug().noquote() << QStringLiteral("Flota: no cargó imagen ") + limpia +
                                  QStringLiteral(" (visible: ") + direccionSinConsulta(url.trimmed()) +
                                  QStringLiteral("): ") + mensajeDesdeDio(error);
        registrarFalloImagenRemota(error, QStringLiteral("Flota"), limpia);
    } catch (...) {
    }
}

} // namespace nuvra
