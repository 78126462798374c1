#include "core/ui/avisar_fallo.h"

#include "core/network/mensajes_error_http.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"

namespace nuvra {

QString textoDeFallo(const std::exception_ptr& fallo, const QString& siNo, TextoDeFallo como) {
    switch (como) {
    case TextoDeFallo::fijo:
        return siNo;
    case TextoDeFallo::tecnico:
        return mensajeDesdeDio(fallo);
    case TextoDeFallo::servidor:
        if (const auto* e = falloDe<ErrorHttp>(fallo)) return textoCuerpoODescripcion(*e, siNo);
        return siNo;
    case TextoDeFallo::peticion:
        if (const auto* e = falloDe<ErrorHttp>(fallo)) return mensajeUsuarioDesdeDio(*e);
        return siNo;
    case TextoDeFallo::usuario:
        if (const auto* e = falloDe<ErrorHttp>(fallo)) return mensajeUsuarioDesdeDio(*e);
        if (const auto* e = falloDe<std::exception>(fallo)) {
            const QString texto = QString::fromUtf8(e->what());
            if (!texto.isEmpty()) return texto;
        }
        return siNo;
    }
    return siNo;
}

void avisarFallo(const std::exception_ptr& fallo, const ComoAvisarFallo& como) {
    if (alcanceEnCursoCerrando()) return;
    const QString texto = como.prefijo + textoDeFallo(fallo, como.siNo, como.texto);
    if (como.comoError) {
        AppSnackbar::error(texto, nullptr, como.titulo);
    } else {
        AppSnackbar::banner(como.titulo, texto, como.opciones);
    }
}

} // namespace nuvra
