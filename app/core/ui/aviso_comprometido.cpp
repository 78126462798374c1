#include "core/ui/aviso_comprometido.h"

#include "core/network/mensajes_error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"

namespace nuvra {

void avisarHechoComprometido(const QString& titulo, const QString& mensaje) {
    AppSnackbar::banner(titulo, mensaje);
}

void avisarFalloComprometido(std::exception_ptr fallo, const QString& tituloPendiente) {
    if (!fallo || esCancelacionPorCierre(fallo)) return;
    try {
        std::rethrow_exception(fallo);
    } catch (const OperacionGuardadaOffline& o) {
        AppSnackbar::banner(tituloPendiente, o.mensaje());
    } catch (const ErrorHttp& e) {
        if (const auto o = e.causaComo<OperacionGuardadaOffline>()) {
            AppSnackbar::banner(tituloPendiente, o->mensaje());
        } else {
            AppSnackbar::banner(QStringLiteral("Error"), mensajeDesdeDio(e));
        }
    } catch (const std::exception& e) {
        AppSnackbar::banner(QStringLiteral("Error"), QString::fromUtf8(e.what()));
    } catch (...) {
        AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo guardar"));
    }
}

} // namespace nuvra
