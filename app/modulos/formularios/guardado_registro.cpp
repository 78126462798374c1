#include "modulos/formularios/guardado_registro.h"

#include "marco/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"

namespace nuvra {

DesenlaceGuardado desenlaceDeFalloGuardado(std::exception_ptr fallo, const TextosFallaGuardado& textos) {
    DesenlaceGuardado d;
    if (const auto* e = falloDe<ErrorHttp>(fallo)) {
        if (auto guardada = e->causaComo<OperacionGuardadaOffline>())
            d.guardadaOffline = guardada->mensaje();
        else
            d.falla = textos.deErrorHttp(*e);
    } else if (const auto* e = falloDe<std::exception>(fallo)) {
        d.falla = textos.deOtraFalla ? *textos.deOtraFalla : QString::fromStdString(e->what());
    } else if (textos.deOtraFalla) {
        d.falla = *textos.deOtraFalla;
    } else {
        std::rethrow_exception(fallo);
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
