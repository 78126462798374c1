#include "modulos/whatsapp/lib/repository/whatsapp_repositorio.h"

#include <limits>

namespace nuvra {

namespace {

const Json* valorFilaWhatsapp(const Json& fila, const char* clave) {
    if (const Json* v = json::campo(fila, clave)) return v;
    const QString buscada = QString::fromLatin1(clave).toLower();
    if (fila.is_object())
        for (auto it = fila.begin(); it != fila.end(); ++it)
            if (QString::fromStdString(it.key()).toLower() == buscada) return &it.value();
    return nullptr;
}

// La misma lectura de texto que la configuración.
QString textoFilaWhatsapp(const Json& fila, const char* clave) {
    const Json* v = valorFilaWhatsapp(fila, clave);
    return v ? json::textoDe(*v) : QString();
}

} // namespace

WhatsappRepositorio::WhatsappRepositorio(std::shared_ptr<PuertoDatosWhatsapp> puerto)
    : puerto_(std::move(puerto)) {}

qint64 WhatsappRepositorio::enteroDeFila(const Json* v) {
    if (!v || v->is_null()) return 0;
    if (v->is_number_unsigned()) {
        const auto u = v->get<quint64>();
        return u > static_cast<quint64>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                             : static_cast<qint64>(u);
    }
    if (v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QCoro::Task<QList<DestinatarioWhatsapp>> WhatsappRepositorio::listarDestinatarios() {
    auto tarea = puerto_->consultarProcedimiento(QStringLiteral("spWhatsapp_ListarDestinatarios"), {});
    const QList<Json> filas = co_await std::move(tarea);
    QList<DestinatarioWhatsapp> r;
    for (const Json& f : filas)
        r.push_back({enteroDeFila(valorFilaWhatsapp(f, "idDestinatario")), textoFilaWhatsapp(f, "telefono"),
                     textoFilaWhatsapp(f, "nombreContacto"), enteroDeFila(valorFilaWhatsapp(f, "orden"))});
    co_return r;
}

QCoro::Task<std::optional<ConfigWhatsapp>> WhatsappRepositorio::obtenerConfiguracion() {
    auto tarea = puerto_->consultarPrimeraFila(QStringLiteral("spWhatsapp_ObtenerConfig"), {});
    const std::optional<Json> fila = co_await std::move(tarea);
    if (!fila) co_return std::nullopt;
    QStringList numeros;
    for (const DestinatarioWhatsapp& d : co_await listarDestinatarios())
        numeros.push_back(d.telefono);
    co_return ConfigWhatsapp::desdeMapa(*fila, numeros);
}

QCoro::Task<ResultadoAccionWhatsapp> WhatsappRepositorio::guardarConfiguracion(ConfigWhatsapp c) {
    ParametrosSpWhatsapp campos;
    for (const QString* t : {&c.endPoint, &c.apiKey, &c.username, &c.plantilla3Parametros, &c.plantillaCorteDia,
                             &c.plantillaBienvenida, &c.plantillaConfirmacion})
        campos.push_back(Json(t->toStdString()));
    auto tarea = puerto_->ejecutarAccionSp(QStringLiteral("spWhatsapp_GuardarConfig"), campos);
    const ResultadoAccionWhatsapp r = co_await std::move(tarea);
    if (!r.exito) co_return r;
    auto tarea2 = puerto_->ejecutarAccionSp(QStringLiteral("spWhatsapp_EliminarTodosDestinatarios"), {});
    co_await std::move(tarea2);
    qint64 orden = 0;
    for (const QString& n : c.numerosTelefonicos) {
        const QString t = n.trimmed();
        if (t.isEmpty()) continue;
        ParametrosSpWhatsapp p;
        p.push_back(Json(t.toStdString()));
        p.push_back(Json());
        p.push_back(Json(orden));
        auto tarea =
            puerto_->ejecutarAccionSp(QStringLiteral("spWhatsapp_GuardarDestinatario"), std::move(p));
        const ResultadoAccionWhatsapp d = co_await std::move(tarea);
        if (!d.exito) co_return d;
        ++orden;
    }
    co_return r;
}

} // namespace nuvra
