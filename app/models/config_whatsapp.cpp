/*
 * Builds the WhatsApp settings from a JSON object whose keys may arrive in another case, and fills
 * in blank templates. Two templates have fixed default names; the welcome and confirmation ones
 * come from values shared by the whole process, which ponerPlantillasPredeterminadas must set
 * before desdeMapa reads them. Each configuration copies them, so a later change does not alter
 * it.
 */
#include "models/config_whatsapp.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

struct PlantillasDespliegue {
    QString bienvenida;
    QString confirmacion;
};

PlantillasDespliegue& plantillasDespliegue() {
    static PlantillasDespliegue p;
    return p;
}

// La clave exacta y, si no está, la primera igual sin distinguir mayúsculas; "" cuando
// falta o es nula.
QString textoSinMayusculas(const Json& j, const char* clave) {
    if (!j.is_object()) return {};
    // An exact key ends the search even if its value is empty: with "endPoint" present, "ENDPOINT"
    // is not consulted.
    if (const Json* exacta = json::campo(j, clave)) return json::textoDe(*exacta);
    const QString buscada = QString::fromLatin1(clave).toLower();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (QString::fromStdString(it.key()).toLower() == buscada) return json::textoDe(it.value());
    }
    return {};
}

// Text made only of blanks counts as missing; any other is returned untrimmed.
QString oPredeterminada(const QString& valor, const QString& predeterminada) {
    return valor.trimmed().isEmpty() ? predeterminada : valor;
}

} // namespace

void ConfigWhatsapp::ponerPlantillasPredeterminadas(const QString& bienvenida, const QString& confirmacion) {
    // Both are replaced together, so an empty argument erases the earlier default.
    plantillasDespliegue() = {bienvenida, confirmacion};
}

// An empty optional keeps the current value. An optional holding empty text does overwrite it, and
// no default is applied here as it is in desdeMapa.
ConfigWhatsapp ConfigWhatsapp::copiarCon(const CambiosConfigWhatsapp& k) const {
    ConfigWhatsapp c = *this;
    if (k.endPoint) c.endPoint = *k.endPoint;
    if (k.apiKey) c.apiKey = *k.apiKey;
    if (k.username) c.username = *k.username;
    if (k.plantilla3Parametros) c.plantilla3Parametros = *k.plantilla3Parametros;
    if (k.plantillaCorteDia) c.plantillaCorteDia = *k.plantillaCorteDia;
    if (k.plantillaBienvenida) c.plantillaBienvenida = *k.plantillaBienvenida;
    if (k.plantillaConfirmacion) c.plantillaConfirmacion = *k.plantillaConfirmacion;
    if (k.numerosTelefonicos) c.numerosTelefonicos = *k.numerosTelefonicos;
    return c;
}

ConfigWhatsapp ConfigWhatsapp::desdeMapa(const Json& config, const QStringList& numeros) {
    ConfigWhatsapp c;
    c.endPoint = textoSinMayusculas(config, "endPoint");
    c.apiKey = textoSinMayusculas(config, "apiKey");
    c.username = textoSinMayusculas(config, "username");
    c.plantilla3Parametros =
        oPredeterminada(textoSinMayusculas(config, "plantilla3Parametros"), QStringLiteral("aviso_3_parametros"));
    c.plantillaCorteDia =
        oPredeterminada(textoSinMayusculas(config, "plantillaCorteDia"), QStringLiteral("corte_dia_otrosingresos"));
    c.plantillaBienvenida =
        oPredeterminada(textoSinMayusculas(config, "plantillaBienvenida"), plantillasDespliegue().bienvenida);
    c.plantillaConfirmacion =
        oPredeterminada(textoSinMayusculas(config, "plantillaConfirmacion"), plantillasDespliegue().confirmacion);
    // The numbers come from their own argument and are not looked up in the JSON.
    c.numerosTelefonicos = numeros;
    return c;
}

} // namespace nuvra
