/*
 * Turns a failed save into the text shown to the user, then announces how the save ended. A filled
 * falla is what marks a failure, so a failing path that left it empty would be announced as saved.
 */
#include "modulos/formularios/guardado_registro.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"

namespace nuvra {

DesenlaceGuardado desenlaceDeFalloGuardado(std::exception_ptr fallo, const TextosFallaGuardado& textos) {
    DesenlaceGuardado d;
    d.fallo = fallo;
    // The HTTP case goes first so that deOtraFalla cannot replace its text; deErrorHttp is called
    // without a check, so the caller must set it.
    if (const auto* e = falloDe<ErrorHttp>(fallo))
        d.falla = textos.deErrorHttp(*e);
    else if (textos.deOtraFalla)
        d.falla = *textos.deOtraFalla;
    else if (const auto* e = falloDe<std::exception>(fallo))
        d.falla = QString::fromStdString(e->what());
    else
        d.falla = QStringLiteral("Error desconocido");
    return d;
}

bool avisarDesenlaceGuardado(const DesenlaceGuardado& desenlace, const QString& textoHecho) {
    if (desenlace.falla) {
        // El texto ya lo eligió el formulario con sus funciones de falla.
        avisarFallo(desenlace.fallo, {.siNo = *desenlace.falla, .texto = TextoDeFallo::fijo});
        return false;
    }
    if (desenlace.guardadaOffline)
        AppSnackbar::banner(QStringLiteral("Offline"), *desenlace.guardadaOffline);
    else
        AppSnackbar::banner(QStringLiteral("OK"), textoHecho);
    return true;
}

} // namespace nuvra
