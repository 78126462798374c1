/*
 * Reports the outcome of committed work: done and queued go straight to a banner, while a failure
 * goes through avisarFallo with its own fallback text.
 */
#include "core/ui/aviso_comprometido.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/resultado.h"

namespace nuvra {

void avisarHechoComprometido(const QString& titulo, const QString& mensaje) {
    AppSnackbar::banner(titulo, mensaje);
}

void avisarGuardadoComprometido(const OperacionGuardadaOffline& guardado, const QString& tituloPendiente) {
    AppSnackbar::banner(tituloPendiente, guardado.mensaje());
}

void avisarFalloComprometido(std::exception_ptr fallo) {
    // A null pointer has nothing to report, and avisarFallo is not reached for it.
    if (!fallo || esCancelacionPorCierre(fallo)) return;
    avisarFallo(fallo, {.titulo = QStringLiteral("Error"),
                        .siNo = QStringLiteral("No se pudo guardar"),
                        .texto = TextoDeFallo::tecnicoDePeticion,
                        .textoPropio = true});
}

} // namespace nuvra
