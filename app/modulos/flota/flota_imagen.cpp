#include "modulos/flota/flota_imagen.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/mensajes_error_http.h"
#include "marco/http/error_http.h"

#include <QDebug>
#include <QRegularExpression>

namespace nuvra {

namespace {

// Cualquier dirección dentro de un texto, sin su consulta ni su fragmento: el mensaje del
// cliente HTTP repite la dirección completa.
QString textoSinConsultas(const QString& texto) {
    static const QRegularExpression direccion(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*)[?#]\S*)"));
    QString r = texto;
    r.replace(direccion, QStringLiteral("\\1"));
    return r;
}

// El mismo error con el mensaje limpio, para que la consola no guarde la firma.
std::exception_ptr errorSinConsultas(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ErrorHttp& e) {
        const QString limpio = textoSinConsultas(e.mensaje());
        if (limpio == e.mensaje()) return error;
        return std::make_exception_ptr(ErrorHttp(
            e.tipo(), e.peticion(), limpio,
            e.respuesta() ? std::optional<RespuestaHttp>(*e.respuesta()) : std::nullopt, e.causa()));
    } catch (...) {
    }
    return error;
}

} // namespace

QString direccionSinConsulta(const QString& url) {
    qsizetype corte = url.size();
    for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = url.indexOf(c);
        if (i >= 0) corte = std::min(corte, i);
    }
    return url.left(corte);
}

QString textoFalloSinConsultas(std::exception_ptr error) {
    return textoSinConsultas(mensajeDesdeDio(errorSinConsultas(std::move(error))));
}

void logErrorImagenFlota(const QString& url, std::exception_ptr error) noexcept {
    try {
        const QString limpia = direccionSinConsulta(url);
        const std::exception_ptr limpio = errorSinConsultas(error);
        qDebug().noquote() << QStringLiteral("Flota: no cargó imagen ") + limpia +
                                  QStringLiteral(" (visible: ") + direccionSinConsulta(url.trimmed()) +
                                  QStringLiteral("): ") + textoSinConsultas(mensajeDesdeDio(limpio));
        registrarFalloImagenRemota(limpio, QStringLiteral("Flota"), limpia);
    } catch (...) {
    }
}

} // namespace nuvra
