#include "modulos/whatsapp/lib/config/almacen_config_whatsapp_local.h"

#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/almacen_seguro.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/empresa_contexto_service.h"

#include <exception>

namespace nuvra {

namespace {

QString clavePorEmpresaWhatsapp(qint64 id, const QString& clave) {
    return id > 0 ? QStringLiteral("e%1.%2").arg(id).arg(clave) : clave;
}

// La configuración de la copia local `texto`, con su llave del almacén seguro.
QCoro::Task<std::optional<ConfigWhatsapp>> leerConfigGuardada(QString texto, QString clave, QString segura) {
    auto& prefs = AlmacenPreferencias::actual();
    std::optional<Json> o = json::parsear(texto);
    if (!o || !o->is_object()) co_return std::nullopt;
    ConfigWhatsapp c;
    if (const Json* n = json::campo(*o, "numerosTelefonicos"); n && n->is_array())
        for (const Json& e : *n)
            c.numerosTelefonicos.push_back(json::textoDe(e));
    auto tarea = AlmacenSeguro::actual().leer(segura);
    const std::optional<QString> leida = co_await std::move(tarea);
    c.apiKey = leida.value_or(QString());
    if (c.apiKey.isEmpty()) {
        const Json* vieja = json::campo(*o, "apiKey");
        const QString llave = vieja ? json::textoDe(*vieja) : QString();
        if (!llave.isEmpty()) {
            // Copia de una versión anterior: la llave pasa al almacén seguro.
            auto tarea = AlmacenSeguro::actual().escribir(segura, llave);
            co_await std::move(tarea);
            o->erase("apiKey");
            prefs.ponerTexto(clave, json::aTexto(*o));
            c.apiKey = llave;
        }
    }
    const auto leer = [&](const char* k, const QString& porOmision) {
        const Json* v = json::campo(*o, k);
        return v ? json::textoDe(*v) : porOmision;
    };
    const ConfigWhatsapp omision = ConfigWhatsapp::desdeMapa(Json::object(), {});
    c.endPoint = leer("endPoint", {});
    c.username = leer("username", {});
    c.plantilla3Parametros = leer("plantilla3Parametros", omision.plantilla3Parametros);
    c.plantillaCorteDia = leer("plantillaCorteDia", omision.plantillaCorteDia);
    c.plantillaBienvenida = leer("plantillaBienvenida", omision.plantillaBienvenida);
    c.plantillaConfirmacion = leer("plantillaConfirmacion", omision.plantillaConfirmacion);
    co_return c;
}

} // namespace

qint64 AlmacenConfigWhatsappLocal::idEmpresaActiva() {
    auto* e = buscarSiExiste<EmpresaContextoService>();
    const qint64 id = e ? e->idEmpresaActiva.value() : 0;
    return id > 0 ? id : 0;
}

QString AlmacenConfigWhatsappLocal::clavePreferenciaActiva() {
    return clavePorEmpresaWhatsapp(idEmpresaActiva(), clavePreferencia);
}

QString AlmacenConfigWhatsappLocal::claveSeguraActiva() { return clavePorEmpresaWhatsapp(idEmpresaActiva(), claveSegura); }

QCoro::Task<> AlmacenConfigWhatsappLocal::guardar(ConfigWhatsapp c) {
    Json numeros = Json::array();
    for (const QString& n : c.numerosTelefonicos)
        numeros.push_back(n.toStdString());
    const Json o{{"endPoint", c.endPoint.toStdString()},
                 {"username", c.username.toStdString()},
                 {"plantilla3Parametros", c.plantilla3Parametros.toStdString()},
                 {"plantillaCorteDia", c.plantillaCorteDia.toStdString()},
                 {"plantillaBienvenida", c.plantillaBienvenida.toStdString()},
                 {"plantillaConfirmacion", c.plantillaConfirmacion.toStdString()},
                 {"numerosTelefonicos", numeros}};
    const QString clave = clavePreferenciaActiva();
    const QString segura = claveSeguraActiva();
    AlmacenPreferencias::actual().ponerTexto(clave, json::aTexto(o));
    const QString llave = c.apiKey.trimmed();
    if (!llave.isEmpty()) {
        auto tarea = AlmacenSeguro::actual().escribir(segura, c.apiKey);
        co_await std::move(tarea);
    } else {
        auto tarea2 = AlmacenSeguro::actual().quitar(segura);
        co_await std::move(tarea2);
    }
}

QCoro::Task<> AlmacenConfigWhatsappLocal::migrarLegacySiAplica() {
    const qint64 id = idEmpresaActiva();
    if (id <= 0) co_return;
    auto& prefs = AlmacenPreferencias::actual();
    const QString clave = clavePorEmpresaWhatsapp(id, clavePreferencia);
    if (prefs.contiene(clave)) co_return;
    const QString viejo = prefs.texto(clavePreferencia).value_or(QString());
    if (!viejo.isEmpty()) prefs.ponerTexto(clave, viejo);
    auto tarea = AlmacenSeguro::actual().leer(claveSegura);
    const std::optional<QString> leida = co_await std::move(tarea);
    const QString llave = leida.value_or(QString());
    if (!llave.isEmpty()) {
        auto tarea2 = AlmacenSeguro::actual().escribir(clavePorEmpresaWhatsapp(id, claveSegura), llave);
        co_await std::move(tarea2);
    }
}

QCoro::Task<std::optional<ConfigWhatsapp>> AlmacenConfigWhatsappLocal::cargar() {
    co_await migrarLegacySiAplica();
    auto& prefs = AlmacenPreferencias::actual();
    const QString clave = clavePreferenciaActiva();
    const QString segura = claveSeguraActiva();
    const QString texto = prefs.texto(clave).value_or(QString());
    if (texto.isEmpty()) co_return std::nullopt;
    // Una copia dañada o un almacén seguro que no responde: no hay configuración guardada.
    auto lectura = leerConfigGuardada(texto, clave, segura);
    auto leida = co_await intentar(lectura);
    co_return std::move(leida).valorO(std::nullopt);
}

} // namespace nuvra
