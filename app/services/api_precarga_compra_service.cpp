/*
 * Uploads purchase documents, follows the server's job by polling, and saves line aliases.
 * analizarAsync drives the flow: it builds the multipart form, takes idTrabajo from the response,
 * then alternates a pause with obtenerEstadoTrabajo until there is a result, an error, a
 * cancellation or no queries left. The pause goes through espera_, which can be replaced, so any
 * replacement must be in place before the analysis starts. guardarAlias is independent of that
 * flow.
 */
#include "services/api_precarga_compra_service.h"

#include "services/api_operaciones_comun.h"

#include <QRegularExpression>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

const QString rutaSubida = QStringLiteral("/precarga-compra/analizar-async");

// token "/" token, con parámetros opcionales.
bool tipoValido(const QString& tipo) {
    // The pattern accepts lower case letters only, so the type must be lowercased first, as
    // formularioSubida does. "application/pdf" and "text/plain; charset=utf-8" match; "image/"
    // doesn't, because the second token is empty.
    static const QRegularExpression re(QStringLiteral(
        R"(^[a-z0-9!#$&^_.+-]+/[a-z0-9!#$&^_.+-]+(\s*;\s*[a-z0-9!#$&^_.+-]+=("[^"]*"|[^;\s"]+))*$)"));
    return re.match(tipo).hasMatch();
}

FormularioMultiparte formularioSubida(const QList<ArchivoPrecarga>& archivos) {
    FormularioMultiparte f;
    // Files past maximoArchivos are left out without an error: with 8 files, the first 6 are
    // uploaded.
    const qsizetype n = std::min<qsizetype>(archivos.size(), ApiPrecargaCompraService::maximoArchivos);
    for (qsizetype i = 0; i < n; ++i) {
        const ArchivoPrecarga& a = archivos[i];
        const QString nombre = a.nombre.trimmed().isEmpty() ? QStringLiteral("documento") : a.nombre;
        QString tipo = a.mime.trimmed().toLower();
        // A type with a slash must be well formed, or the upload stops here before any request is
        // sent. One without a slash, such as "pdf", is cleared and the file goes with an empty
        // type.
        if (tipo.contains(QLatin1Char('/'))) {
            if (!tipoValido(tipo)) {
                throw ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp::post(rutaSubida),
                                QStringLiteral("Tipo de archivo no válido: ") + tipo);
            }
        } else {
            tipo.clear();
        }
        f.bytes(QStringLiteral("archivos"), a.bytes, nombre, tipo);
    }
    return f;
}

ErrorHttp falla(const PeticionHttp& subida, const QString& mensaje,
                TipoErrorHttp tipo = TipoErrorHttp::desconocido) {
    return ErrorHttp(tipo, subida, mensaje);
}

} // namespace

ApiPrecargaCompraService::ApiPrecargaCompraService()
    : ApiClienteBase(20s, 30s)
    , espera_([](std::chrono::milliseconds pausa) -> QCoro::Task<> { co_await QCoro::sleepFor(pausa); }) {}

QCoro::Task<ResultadoPrecargaCompra> ApiPrecargaCompraService::analizarAsync(QList<ArchivoPrecarga> archivos,
                                                                            std::function<bool()> cancelar,
                                                                            std::function<void(QString)> progreso) {
    PeticionHttp subida = PeticionHttp::post(rutaSubida, formularioSubida(archivos));
    subida.limiteEnvio = 60s;
    subida.limiteRecepcion = 60s;
    subida.validarEstado = [](int estado) { return estado >= 200 && estado < 300; };
    // subida is moved into the send below, so later errors need their own request to refer to;
    // this one has the same route but carries no files.
    const PeticionHttp referencia = PeticionHttp::post(rutaSubida);
    auto tarea = dio().enviar(std::move(subida));
    const Json r = api::objetoDe(co_await std::move(tarea));

    const QString idTrabajo = api::leerTextoPresente(r, "idTrabajo").value_or(QString()).trimmed();
    if (idTrabajo.isEmpty()) throw falla(referencia, QStringLiteral("El servidor no devolvió idTrabajo"));
    if (progreso) progreso(api::leerTextoPresente(r, "mensajeEstado").value_or(QStringLiteral("En cola")));

    for (int consultas = 0;; ) {
        // With 120 queries and 2000 ms before each, the pauses alone add up to 240 seconds before
        // this limit is reached. It is checked before cancelar, so after the last query the
        // timeout wins.
        if (consultas >= maximoConsultas)
            throw falla(referencia, QStringLiteral("Tiempo de espera agotado al leer el documento"));
        // Cancellation is looked at once per turn, before the pause; a request made during the
        // pause is noticed only after the next status query, and a result arriving in that query
        // is still returned.
        if (cancelar && cancelar()) {
            auto tarea = cancelarTrabajo(idTrabajo);
            co_await std::move(tarea);
            break;
        }
        co_await espera_(pausaConsultas);
        auto tarea = obtenerEstadoTrabajo(idTrabajo);
        const EstadoTrabajoPrecarga estado = co_await std::move(tarea);
        const QString mensaje = estado.mensajeEstado.trimmed();
        if (!mensaje.isEmpty() && progreso) progreso(mensaje);
        // "listo" without a resultado doesn't end the loop: it keeps asking until one arrives or
        // the queries run out.
        if (estado.estado == QStringLiteral("listo") && estado.resultado) co_return *estado.resultado;
        if (estado.estado == QStringLiteral("error")) {
            throw falla(referencia, estado.errorMsg.isEmpty() ? QStringLiteral("No se pudo leer el documento")
                                                              : estado.errorMsg);
        }
        ++consultas;
        if (estado.estado == QStringLiteral("cancelado")) break;
    }
    // Both breaks end here, whether the caller or the server cancelled, and the cancelado type
    // lets callers tell this apart from a reading failure.
    throw falla(referencia, QStringLiteral("Precarga cancelada"), TipoErrorHttp::cancelado);
}

QCoro::Task<EstadoTrabajoPrecarga> ApiPrecargaCompraService::obtenerEstadoTrabajo(QString idTrabajo) {
    auto tarea = dio().get(QStringLiteral("/precarga-compra/trabajo/") + api::segmento(idTrabajo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<EstadoTrabajoPrecarga>(r);
}

QCoro::Task<> ApiPrecargaCompraService::cancelarTrabajo(QString idTrabajo) {
    try {
        auto tarea = dio().post(QStringLiteral("/precarga-compra/trabajo/") + api::segmento(idTrabajo) +
                                QStringLiteral("/cancelar"));
        co_await std::move(tarea);
    } catch (...) {
        // Cancelar es cortesía con el servidor: la precarga queda cancelada de todos modos.
    }
}

QCoro::Task<qint64> ApiPrecargaCompraService::guardarAlias(std::optional<qint64> idProveedor,
                                                          QList<AliasPrecargaLinea> lineas) {
    if (lineas.isEmpty()) co_return 0;
    Json lista = Json::array();
    for (const auto& l : lineas)
        lista.push_back(l.toJson());
    // Sin proveedor (id menor a 1) los alias quedan del negocio: "idProveedor" va nulo.
    Json cuerpo{{"idProveedor", idProveedor && *idProveedor > 0 ? Json(*idProveedor) : Json()},
                {"lineas", std::move(lista)}};
    auto tarea = dio().post(QStringLiteral("/precarga-compra/alias"), std::move(cuerpo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* g = json::campo(r, "guardados");
    // A missing or non-numeric "guardados" counts as 0. The number is read as double, so 3.0 is
    // accepted and becomes 3.
    co_return g && g->is_number() ? static_cast<qint64>(g->get<double>()) : 0;
}

} // namespace nuvra
