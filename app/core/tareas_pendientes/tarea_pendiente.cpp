#include "core/tareas_pendientes/tarea_pendiente.h"

#include "marco/json/json.h"

#include <QVariantList>

namespace nuvra {

Json jsonDesdeVariante(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QVariantMap: {
        Json o = Json::object();
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o[it.key().toStdString()] = jsonDesdeVariante(it.value());
        return o;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Json a = Json::array();
        const QVariantList l = v.toList();
        for (const auto& e : l)
            a.push_back(jsonDesdeVariante(e));
        return a;
    }
    default:
        return nullptr;
    }
}

QVariant varianteDesdeJson(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_unsigned()) return QVariant::fromValue(static_cast<qint64>(j.get<quint64>()));
    if (j.is_number_integer()) return QVariant::fromValue(j.get<qint64>());
    if (j.is_number_float()) return j.get<double>();
    if (j.is_string()) return json::textoDe(j);
    if (j.is_object()) {
        QVariantMap m;
        for (auto it = j.begin(); it != j.end(); ++it)
            m.insert(json::qs(it.key()), varianteDesdeJson(it.value()));
        return m;
    }
    if (j.is_array()) {
        QVariantList l;
        for (const auto& e : j)
            l << varianteDesdeJson(e);
        return l;
    }
    return QVariant();
}

Json TareaPendiente::toJson() const {
    Json o = Json::object();
    o["id"] = id;
    o["tipo"] = tipo;
    o["titulo"] = titulo;
    o["subtitulo"] = subtitulo;
    o["ruta"] = ruta;
    o["claveRecurso"] = claveRecurso;
    o["actualizadoEnMs"] = actualizadoEnMs;
    o["args"] = jsonDesdeVariante(QVariant(args));
    return o;
}

TareaPendiente TareaPendiente::fromJson(const Json& j) {
    const auto texto = [&](const char* k) {
        const Json* v = json::campo(j, k);
        return v ? json::textoDe(*v) : QString();
    };
    TareaPendiente t;
    t.id = texto("id");
    t.tipo = texto("tipo");
    t.titulo = texto("titulo");
    t.subtitulo = texto("subtitulo");
    t.ruta = texto("ruta");
    const Json* clave = json::campo(j, "claveRecurso");
    t.claveRecurso = (!clave || clave->is_null()) ? QStringLiteral("nuevo") : json::textoDe(*clave);
    if (const Json* ms = json::campo(j, "actualizadoEnMs")) {
        if (ms->is_number_integer() || ms->is_number_unsigned()) {
            t.actualizadoEnMs = ms->get<qint64>();
        } else {
            bool ok = false;
            const qint64 n = json::textoDe(*ms).trimmed().toLongLong(&ok);
            t.actualizadoEnMs = ok ? n : 0;
        }
    }
    if (const Json* a = json::campo(j, "args"); a && a->is_object()) t.args = varianteDesdeJson(*a).toMap();
    return t;
}

} // namespace nuvra
