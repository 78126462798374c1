/*
 * Sends a WhatsApp template message through the HTTP gateway named in the configuration and turns
 * the outcome into counts plus an error text. Both public send methods pick a template name and go
 * through enviar, which builds the JSON body, posts it, decodes the reply and lets
 * esRespuestaCorrecta decide whether the message counts as sent. Only when that says no does
 * leerErrorRespuesta word the reason. Nothing is kept between calls.
 */
#include "modulos/whatsapp/lib/services/servicio_plantillas_whatsapp.h"

#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "marco/resultado.h"

#include <QStringDecoder>
#include <QUrl>
#include <exception>
#include <memory>

namespace nuvra {

namespace {

// Without a parameter list, components is left out altogether; a present list, even an empty one,
// becomes a single body component whose texts keep the order of the list.
Json cuerpoPlantillaWhatsapp(const QString& numero, const QString& plantilla,
                             const std::optional<QStringList>& parametros) {
    Json tpl = Json::object();
    tpl["name"] = plantilla.toStdString();
    tpl["language"] = Json{{"code", "es"}};
    if (parametros) {
        Json lista = Json::array();
        for (const QString& p : *parametros)
            lista.push_back(Json{{"type", "text"}, {"text", p.toStdString()}});
        tpl["components"] = Json::array({Json{{"type", "body"}, {"parameters", std::move(lista)}}});
    }
    Json c = Json::object();
    c["messaging_product"] = "whatsapp";
    c["to"] = numero.toStdString();
    c["type"] = "template";
    c["template"] = std::move(tpl);
    return c;
}

bool tieneMensajesWhatsapp(const Json& o) {
    const Json* m = json::campo(o, "messages");
    return m && m->is_array() && !m->empty();
}

bool estadoCorrectoWhatsapp(int estado) { return estado >= 200 && estado <= 299; }

} // namespace

// For application/json; charset="utf-8" the second part is trimmed, mid(8) drops the eight
// characters of charset= and the quotes go, leaving utf-8. If charset appears twice, the last one
// wins.
QString ServicioPlantillasWhatsapp::decodificarCuerpo(const QByteArray& datos, const QString& tipoContenido) {
    QString juego;
    for (const QString& parte : tipoContenido.split(u';')) {
        const QString p = parte.trimmed();
        if (p.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) {
            juego = p.mid(8).trimmed();
            if (juego.size() >= 2 && juego.startsWith(u'"') && juego.endsWith(u'"')) juego = juego.mid(1, juego.size() - 2);
        }
    }
    if (!juego.isEmpty()) {
        QStringDecoder decodificador(juego.toLatin1().constData());
        // A name QStringDecoder does not know falls through to Latin-1, as if no charset had come.
        if (decodificador.isValid()) return decodificador.decode(datos);
    }
    return QString::fromLatin1(datos);
}

// A 2xx status is not enough: the body must be a JSON object with no error other than null and
// with a non-empty messages array, at the top or inside data. So 200 with {"messages":[]} fails,
// and 200 with {"error":null,"data":{"messages":[{}]}} passes.
bool ServicioPlantillasWhatsapp::esRespuestaCorrecta(int estado, const QString& cuerpo) {
    if (!estadoCorrectoWhatsapp(estado)) return false;
    const QString t = cuerpo.trimmed();
    if (t.isEmpty()) return false;
    const std::optional<Json> j = json::parsear(t);
    if (!j || !j->is_object()) return false;
    const Json* error = json::campo(*j, "error");
    if (error && !error->is_null()) return false;
    if (tieneMensajesWhatsapp(*j)) return true;
    const Json* data = json::campo(*j, "data");
    return data && data->is_object() && tieneMensajesWhatsapp(*data);
}

// Meant for replies that esRespuestaCorrecta turned down; the order of the checks picks the text.
// A blank body comes first whatever the status, so a blank 500 gives the empty-reply text with 500
// in it.
QString ServicioPlantillasWhatsapp::leerErrorRespuesta(int estado, const QString& cuerpo) {
    if (cuerpo.trimmed().isEmpty()) return QStringLiteral("Respuesta vacía (HTTP %1).").arg(estado);
    // The body goes in with the last arg, so a %1 inside it is left as it came.
    if (!estadoCorrectoWhatsapp(estado)) return QStringLiteral("HTTP %1: %2").arg(estado).arg(cuerpo);
    const std::optional<Json> j = json::parsear(cuerpo.trimmed());
    if (j && j->is_object()) {
        const Json* error = json::campo(*j, "error");
        if (error && error->is_object()) {
            const Json* m = json::campo(*error, "message");
            if (m && !m->is_null()) return json::textoDe(*m);
        }
    }
    if (!j) return QStringLiteral("Respuesta inválida (no es JSON): ") + cuerpo;
    return QStringLiteral("La API respondió sin identificador de mensaje enviado.");
}

QCoro::Task<ResultadoEnvioWhatsapp> ServicioPlantillasWhatsapp::mandarMensaje3Parametros(ConfigWhatsapp config,
                                                                                       QStringList parametros) {
    // Copied out before config is moved into the call below, because the order in which arguments
    // are evaluated is not fixed.
    const QString plantilla = config.plantilla3Parametros;
    auto tarea = enviar(std::move(config), plantilla, std::move(parametros));
    co_return co_await std::move(tarea);
}

QCoro::Task<ResultadoEnvioWhatsapp> ServicioPlantillasWhatsapp::mandarMensajeBienvenida(ConfigWhatsapp config) {
    const QString plantilla = config.plantillaBienvenida;
    auto tarea = enviar(std::move(config), plantilla, std::nullopt);
    co_return co_await std::move(tarea);
}

QCoro::Task<ResultadoEnvioWhatsapp> ServicioPlantillasWhatsapp::enviar(ConfigWhatsapp config, QString plantilla,
                                                                      std::optional<QStringList> parametros) {
    if (config.numerosTelefonicos.isEmpty())
        co_return ResultadoEnvioWhatsapp{0, 0, QStringLiteral("No hay números telefónicos configurados.")};
    // After the empty check this is 1: with three numbers configured, only the first gets a
    // message.
    const int limite = std::min<int>(static_cast<int>(config.numerosTelefonicos.size()), 1);
    const QString endPoint = config.endPoint.trimmed();
    const QString apiKey = config.apiKey.trimmed();
    const QString username = config.username.trimmed();

    int enviados = 0;
    QString ultimoError;
    const QUrl url(endPoint, QUrl::StrictMode);
    // A text such as servidor/envio has no scheme, so it is turned down here before any request is
    // made.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        co_return ResultadoEnvioWhatsapp{0, limite, QStringLiteral("La dirección de envío no es válida: %1").arg(endPoint)};
    // Cliente propio y sin interceptores: ni sesión, ni cola, ni caché, ni bitácora.
    auto cliente = std::make_unique<ClienteHttp>();
    for (int i = 0; i < limite; ++i) {
        PeticionHttp p = PeticionHttp::post(
            endPoint, CuerpoHttp::bytes(json::aBytes(cuerpoPlantillaWhatsapp(config.numerosTelefonicos.at(i),
                                                                             plantilla, parametros)),
                                        QStringLiteral("application/json")));
        p.cabeceras.poner(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        p.cabeceras.poner(QStringLiteral("X-API-Key"), apiKey);
        p.cabeceras.poner(QStringLiteral("x-username"), username);
        p.tipoRespuesta = TipoRespuestaHttp::bytes;
        // Every status is accepted as a reply, so that a 4xx or 5xx reaches the checks below and
        // the error text can quote its body.
        p.validarEstado = [](int) { return true; };
        auto tarea = cliente->enviar(std::move(p));
        const auto respuesta = co_await intentar(tarea);
        if (!respuesta) {
            // Lo que ya contestó el servidor vale más que la falla que siguió.
            if (ultimoError.isEmpty()) {
                const auto* e = respuesta.falloDe<std::exception>();
                ultimoError = e ? QString::fromUtf8(e->what())
                                : QStringLiteral("No se pudo enviar el mensaje de WhatsApp.");
            }
            break;
        }
        const RespuestaHttp& r = *respuesta;
        const QString cuerpo = decodificarCuerpo(r.bytes(), r.cabeceras.valor(QStringLiteral("Content-Type")));
        if (esRespuestaCorrecta(r.estado, cuerpo))
            ++enviados;
        else
            ultimoError = leerErrorRespuesta(r.estado, cuerpo);
    }
    co_return ResultadoEnvioWhatsapp{enviados, limite, ultimoError};
}

} // namespace nuvra
