#include "modulos/formularios/guardado_registro.h"

#include "core/offline/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"

namespace nuvra {

DesenlaceGuardado desenlaceDeFalloGuardado(std::exception_ptr fallo, const TextosFallaGuardado& textos) {
    DesenlaceGuardado d;
    try {
        std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        if (auto guardada = e.causaComo<OperacionGuardadaOffline>())
            d.guardadaOffline = guardada->mensaje();
        else
            d.falla = textos.deErrorHttp(e);
    } catch (const std::exception& e) {
        d.falla = textos.deOtraFalla ? *textos.deOtraFalla : QString::fromStdString(e.what());
    } catch (...) {
        if (!textos.deOtraFalla) throw;
        d.falla = *textos.deOtraFalla;
    }
    return d;
}

bool avisarDesenlaceGuardado(const DesenlaceGuardado& desenlace, const QString& textoHecho) {
    if (desenlace.falla) {
        AppSnackbar::banner(QStringLiteral("Error"), *desenlace.falla);
        return false;
    }
    if (desenlace.guardadaOffline)
        AppSnackbar::banner(QStringLiteral("Offline"), *desenlace.guardadaOffline);
    else
        AppSnackbar::banner(QStringLiteral("OK"), textoHecho);
    return true;
}

} // namespace nuvra
