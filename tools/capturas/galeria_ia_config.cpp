// Los proveedores de IA sin servidor: con cifrado y sin él, una tarjeta con sugerencias y
// cuotas, y una prueba fallida.

#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/ia_config/ia_config_binding.h"
#include "modulos/ia_config/ia_config_controller.h"
#include "modulos/ia_config/ia_config_pantalla.h"
#include "services/api_sistema_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Removes the previous IaConfigController before the binding runs, so what llenarIa wrote for one
// capture is not carried into the next. The API service is treated differently: it is created when
// absent and otherwise kept. Both captures of this file build their page here and differ only in
// what llenarIa writes afterwards.
QWidget* pantallaIa() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiSistemaService>()) r.crear<ApiSistemaService>();
    r.quitar<IaConfigController>();
    IaConfigBinding().dependencies();
    return new IaConfigPantalla;
}

// Works on the controller that pantallaIa left in the registry, so it has to run after the page is
// built; the captures pass it as their window step. It builds three providers from JSON, adds
// quotas and perhaps a failed test, and then writes the controller's fields directly. cifrado sets
// two fields at once, cifradoDisponible and ocrLocalDisponible.
void llenarIa(bool cifrado, bool conPruebaFallida) {
    // A banner left up from before would otherwise be in the picture.
    AppBanner::cerrarActual();
    auto* c = buscarSiExiste<IaConfigController>();
    // Without a registered controller the page stays exactly as it was built.
    if (!c) return;
    // The fullest case: stored key, last test passed and two suggested models. The second model
    // carries just id and etiqueta, so the card is also seen with a suggestion that has no help,
    // quota or recommendation.
    const Json gemini{{"proveedor", "gemini"},
                      {"orden", 1},
                      {"activo", true},
                      {"modelo", "gemini-2.5-flash"},
                      {"modeloPorDefecto", "gemini-2.5-flash"},
                      {"tieneLlave", true},
                      {"origenLlave", "bd"},
                      {"llaveEnmascarada", "AIza••••••••3f9Q"},
                      {"ultimoResultadoPrueba", "ok"},
                      {"fechaUltimaPrueba", "2026-12-15T20:05:00Z"},
                      {"modelosSugeridos",
                       Json::array({Json{{"id", "gemini-2.5-flash"},
                                         {"etiqueta", "Gemini 2.5 Flash (visión, rápido)"},
                                         {"ayuda", "Lee fotos de tickets con buena precisión y poca espera."},
                                         {"cuotaAprox", "Aprox. 250 peticiones al día en el plan gratuito"},
                                         {"recomendado", true}},
                                    Json{{"id", "gemini-2.5-pro"}, {"etiqueta", "Gemini 2.5 Pro"}}})}};
    // The key comes from the environment while llaveBdIlegible is set, and the last test ended in
    // error with its message. There is no modelo and no modelosSugeridos, so those fields take
    // whatever fromJson gives for absent keys.
    const Json groq{{"proveedor", "groq"},
                    {"orden", 2},
                    {"activo", true},
                    {"tieneLlave", true},
                    {"origenLlave", "env"},
                    {"llaveEnmascarada", "gsk_••••••••a81"},
                    {"llaveBdIlegible", true},
                    {"ultimoResultadoPrueba", "error"},
                    {"mensajeUltimaPrueba", "Límite de peticiones por minuto alcanzado"}};
    // The smallest case: inactive, with no key and no test result.
    const Json openai{{"proveedor", "openai"}, {"orden", 3}, {"activo", false}};
    ProveedoresIa lista;
    // The order counts: the lines below reach the providers by position, 0 for gemini and 1 for
    // groq. Reordering this list would put the quotas on the wrong cards.
    for (const Json& j : {gemini, groq, openai})
        lista.append(std::make_shared<ProveedorIaEdicion>(ConfigIaProveedor::fromJson(j)));
    // The figures of each metric add up and should keep doing so when edited: 231 + 19 = 250,
    // 180000 + 70000 = 250000 and 2 + 8 = 10. The first metric alone says when it restarts.
    lista[0]->cuota =
        CuotaProveedorIa::fromJson(Json{{"proveedor", "gemini"},
                                        {"estado", "disponible"},
                                        {"metricas", Json::array({Json{{"etiqueta", "Peticiones por día"},
                                                                       {"limite", 250},
                                                                       {"usados", 231},
                                                                       {"restante", 19},
                                                                       {"reiniciaEnTexto", "4 h 12 min"}},
                                                                  Json{{"etiqueta", "Tokens por minuto"},
                                                                       {"limite", 250000},
                                                                       {"usados", 180000},
                                                                       {"restante", 70000}},
                                                                  Json{{"etiqueta", "Peticiones por minuto"},
                                                                       {"limite", 10},
                                                                       {"usados", 2},
                                                                       {"restante", 8}}})}});
    // A saturated quota without metrics: the message and the restart text sit on the quota itself
    // instead of inside a metric.
    lista[1]->cuota =
        CuotaProveedorIa::fromJson(Json{{"proveedor", "groq"},
                                        {"estado", "saturado"},
                                        {"mensaje", "El servicio está saturado; reintenta en un minuto."},
                                        {"reiniciaEnTexto", "mañana a las 6:00 p. m."}});
    // This is the result held by the item being edited, apart from the stored
    // ultimoResultadoPrueba that groq already brings from its JSON.
    if (conPruebaFallida)
        lista[1]->resultadoPrueba =
            ResultadoPruebaIa{false, QStringLiteral("La llave no es válida para este proveedor (HTTP 401).")};
    // The list is handed over once its items are complete. The fields after it replace whatever
    // the controller held from its start, including a pending message or a loading state.
    c->proveedores = lista;
    c->cifradoDisponible = cifrado;
    c->ocrLocalDisponible = cifrado;
    c->timeoutSegundos = 25;
    c->mensaje = QString();
    c->cargando = false;
}

} // namespace

// The flags are opposite in the two captures: (true, false) shows encryption without a failed
// test, and (false, true) shows the failed test without encryption.
NUVRA_CAPTURA(iaConfig,
              {QStringLiteral("ia-config"), pantallaIa, [](QMainWindow&) { llenarIa(true, false); }, 2600})
NUVRA_CAPTURA(iaConfigSinCifrado, {QStringLiteral("ia-config-sin-cifrado"), pantallaIa,
                                   [](QMainWindow&) { llenarIa(false, true); }, 2600})
