// La pantalla de configuración para un administrador y para un vendedor, la confirmación de
// la descarga SQL, una zona de mapas bajándose y los diálogos de sinónimos y de avisos push. El controlador no lee el perfil ni los
// mapas: los valores son los de muestra.

#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/configuracion/general/configuracion_controller.h"
#include "modulos/configuracion/general/configuracion_pantalla.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stands in for the real settings controller with fixed values, so the screen can be drawn for
// either role and with a map download in progress. configuracionCaptura sets the role's
// capabilities, registers this subclass under its base type and builds the screen. The dialog
// captures then act on that finished screen through hooks, some of them using texts that the real
// controller's static functions compose from sample data. Role and controller have to be in place
// before the screen is created.
class ConfiguracionMuestra : public ConfiguracionController {
public:
    ConfiguracionMuestra(bool admin, bool bajando)
        : admin_(admin)
        , bajando_(bajando) {}
    // Replaces the base method without calling it, so whatever the base would do at start-up
    // doesn't happen. A value the screen needs has to be assigned here or it keeps its default.
    void onInit() override {
        esAdministrador = admin_;
        etiquetaVersion = QStringLiteral("1.0.0-b399");
        resumenAprendizaje = QStringLiteral("24 términos | 61 sinónimos aprendidos");
        infoTamanoMapas = QStringLiteral("37.4 MB / 200 MB máx.");
        infoZonaMapa = QStringLiteral(u"Zona 25 km · z11–14 · 05/03/2025 4:07 p. m.");
        if (bajando_) {
            descargandoZonaMapa = true;
            // Must agree with the text below: 48 of 120 tiles is 0.4.
            progresoZonaMapa = 0.4;
            textoProgresoZonaMapa = QStringLiteral("48 / 120 tiles");
        }
    }

private:
    bool admin_;
    bool bajando_;
};

QWidget* configuracionCaptura(bool admin, bool bajando = false) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Written on every call, even when the service already existed. The service is shared, so a
    // seller capture would otherwise inherit the administrator's capabilities from the one before.
    buscar<CapacidadesService>().capacidades =
        AppCapacidades::desdeRol(admin ? QStringLiteral("ADMINISTRADOR") : QStringLiteral("VENDEDOR"));
    r.quitar<ConfiguracionController>(QString(), true);
    // The explicit template argument registers the object as ConfiguracionController, although it
    // is a ConfiguracionMuestra. Code that looks up the base type, such as the SQL capture below,
    // then finds this instance.
    r.poner<ConfiguracionController>(std::make_unique<ConfiguracionMuestra>(admin, bajando));
    return new ConfiguracionPantalla;
}

// Abre uno de los diálogos de texto de la pantalla sobre la ventana ya mostrada.
std::function<void(QMainWindow&)> abrirDialogo(std::function<DialogoTextoConfiguracion()> armar) {
    // The builder is captured by value because the returned function outlives this call; a
    // reference to the parameter would dangle. The dialog's content is put together when the hook
    // runs, not when the capture is declared.
    return [armar](QMainWindow&) { lanzar(mostrarDialogoTextoConfiguracion(armar()), QStringLiteral("Galería")); };
}

DialogoTextoConfiguracion sinonimosMuestra() {
    // QMap goes through its keys in ascending order, so camara, disco and domo come in that order
    // whatever the order written here, while the QSet values have no fixed order. The entry vacio
    // tests a term with no synonyms.
    const QMap<QString, QSet<QString>> mapa{
        {QStringLiteral("camara"), {QStringLiteral("camra"), QStringLiteral("camaras"), QStringLiteral("cámara")}},
        {QStringLiteral("domo"), {QStringLiteral("domos")}},
        {QStringLiteral("disco"), {QStringLiteral("discos"), QStringLiteral("disko")}},
        {QStringLiteral("grabador"), {QStringLiteral("grabadora"), QStringLiteral("grbador")}},
        {QStringLiteral("inalambrico"), {QStringLiteral("inalambrica"), QStringLiteral("inhalambrico")}},
        {QStringLiteral("vacio"), {}},
    };
    return ConfiguracionController::dialogoSinonimos(mapa);
}

// Combines two sources that differ: the server reports push as enabled and its account as correct,
// while the last registration attempt on this side ended as disabled. The dialog has to present
// both.
DialogoTextoConfiguracion diagnosticoMuestra() {
    const Json estado{{"enabled", true}, {"serviceAccountOk", true}};
    const PushRegistroResultado ultimo{
        QStringLiteral("disabled"),
        QStringLiteral("Los avisos push solo llegan a la app del teléfono: este programa de escritorio no registra "
                       "tokens (NUVRA_FCM no está activo). Para registrar uno, genera la app del teléfono con "
                       "NUVRA_FCM=true."),
        QString()};
    return ConfiguracionController::dialogoDiagnosticoFcm(estado, ultimo);
}

DialogoTextoConfiguracion auditoriaMuestra() {
    // The rows run from the highest id to the lowest and cover three results: no tokens, ok with
    // an empty detail, and an error. The dates also come in two forms, one with a space and one in
    // ISO style with T and Z, so the dialog text is tried with both.
    const QList<Json> filas{
        Json{{"idFcmAuditoria", 412}, {"idUsuario", 3}, {"tipo", "prueba"}, {"resultado", "sin_tokens"},
             {"detalle", "El usuario no tiene tokens activos"}, {"createdAt", "2026-12-16 18:42:07"}},
        Json{{"idFcmAuditoria", 411}, {"idUsuario", 7}, {"tipo", "agenda"}, {"resultado", "ok"}, {"detalle", ""},
             {"createdAt", "2026-12-16 09:00:00"}},
        Json{{"idFcmAuditoria", 410}, {"idUsuario", 3}, {"tipo", "venta"}, {"resultado", "error"},
             {"detalle", "messaging/registration-token-not-registered"}, {"createdAt", "2026-12-15T21:13:55Z"}},
    };
    return ConfiguracionController::dialogoAuditoriaFcm(filas);
}

} // namespace

NUVRA_CAPTURA(configuracionAdmin, {QStringLiteral("configuracion-administrador"), [] { return configuracionCaptura(true); },
                                   {}, 3300})
NUVRA_CAPTURA(configuracionVendedor, {QStringLiteral("configuracion-vendedor"), [] { return configuracionCaptura(false); },
                                      {}, 2700})
NUVRA_CAPTURA(configuracionZona, {QStringLiteral("configuracion-zona-descargando"),
                                  [] { return configuracionCaptura(false, true); }, {}, 1400})
NUVRA_CAPTURA(configuracionSql,
              {QStringLiteral("configuracion-dialogo-sql"), [] { return configuracionCaptura(true); },
               [](QMainWindow&) {
                   // Calls the real download action on the controller registered by the previous
                   // lambda, so the screen must have been built first. Nothing here waits for the
                   // confirmation to be answered, and it stays open over the window.
                   lanzar(buscar<ConfiguracionController>().descargarRespaldoDatosSql(), QStringLiteral("Galería"));
               },
               900})
NUVRA_CAPTURA(configuracionSinonimos, {QStringLiteral("configuracion-dialogo-sinonimos"),
                                      [] { return configuracionCaptura(true); }, abrirDialogo(sinonimosMuestra), 900})
NUVRA_CAPTURA(configuracionPush, {QStringLiteral("configuracion-dialogo-push"), [] { return configuracionCaptura(true); },
                                  abrirDialogo(diagnosticoMuestra), 900})
NUVRA_CAPTURA(configuracionAuditoriaPush, {QStringLiteral("configuracion-auditoria-push"),
                                           [] { return configuracionCaptura(true); }, abrirDialogo(auditoriaMuestra),
                                           900})
