/*
 * Chooses the wording for a failed operation and shows it as a notice. avisarFallo builds the text
 * with textoDeFallo, adds prefix and suffix, applies the optional masking and passes it to
 * mostrar, which picks the kind of notice. avisarGuardado uses the same exit for work that was
 * saved locally. Both return at once while the current scope is closing.
 */
#include "core/ui/avisar_fallo.h"

#include "core/network/mensajes_error_http.h"
#include "marco/alcance.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"

namespace nuvra {

QString textoDeFallo(const std::exception_ptr& fallo, const QString& siNo, TextoDeFallo como, bool textoPropio,
                     const QString& siNoEsPeticion) {
    // These three modes are settled first because they do not depend on whether the failure is an
    // ErrorHttp.
    if (como == TextoDeFallo::fijo) return siNo;
    if (como == TextoDeFallo::facturaPdf) return mensajeUsuarioFacturaPdf(fallo);
    if (como == TextoDeFallo::propio) {
        const auto* e = falloDe<std::exception>(fallo);
        return e ? QString::fromUtf8(e->what()) : siNo;
    }
    if (const auto* e = falloDe<ErrorHttp>(fallo)) {
        switch (como) {
        case TextoDeFallo::servidor:
            return textoCuerpoODescripcion(*e, siNo);
        case TextoDeFallo::usuario:
            return mensajeUsuarioDesdeDio(*e);
        case TextoDeFallo::descripcion: {
            const QString m = e->mensaje().trimmed();
            return m.isEmpty() ? siNo : m;
        }
        // Only the two technical modes arrive here; the other three returned above and are listed
        // so that the switch names every value.
        case TextoDeFallo::tecnico:
        case TextoDeFallo::tecnicoDePeticion:
        case TextoDeFallo::fijo:
        case TextoDeFallo::facturaPdf:
        case TextoDeFallo::propio:
            return mensajeDesdeDio(*e);
        }
    }
    // From here on the failure is not an ErrorHttp.
    const QString& sinTexto = siNoEsPeticion.isEmpty() ? siNo : siNoEsPeticion;
    if (!textoPropio) return sinTexto;
    if (como == TextoDeFallo::tecnico) return mensajeDesdeDio(fallo);
    if (const auto* e = falloDe<std::exception>(fallo)) {
        const QString texto = QString::fromUtf8(e->what());
        if (!texto.isEmpty()) return texto;
    }
    return sinTexto;
}

namespace {

void mostrar(const QString& texto, const ComoAvisarFallo& como, bool comoError) {
    // comoError takes precedence over the context, which is then just passed along.
    if (comoError) {
        AppSnackbar::error(texto, como.contexto, como.titulo);
    } else if (como.contexto) {
        // The cast drops fractions: 1500 ms becomes 1 second.
        const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(como.opciones.duration);
        AppSnackbar::desdeContexto(como.contexto, texto, como.titulo, static_cast<int>(segundos.count()));
    } else {
        AppSnackbar::banner(como.titulo, texto, como.opciones);
    }
}

} // namespace

void avisarFallo(const std::exception_ptr& fallo, const ComoAvisarFallo& como) {
    if (alcanceEnCursoCerrando()) return;
    QString texto = como.prefijo +
                    textoDeFallo(fallo, como.siNo, como.texto, como.textoPropio, como.siNoEsPeticion) +
                    como.sufijo;
    if (como.tapar) texto = como.tapar(texto);
    mostrar(texto, como, como.comoError);
}

void avisarGuardado(const OperacionGuardadaOffline& guardado, const ComoAvisarFallo& como) {
    if (alcanceEnCursoCerrando()) return;
    // Un aviso sin título propio lleva el de la falla, "Error": lo guardado en el equipo no lo es.
    ComoAvisarFallo aviso = como;
    // The comparison is with the default title, so a caller that sets "Error" explicitly also gets
    // "Offline".
    if (aviso.titulo == ComoAvisarFallo{}.titulo) aviso.titulo = QStringLiteral("Offline");
    mostrar(como.tapar ? como.tapar(guardado.mensaje()) : guardado.mensaje(), aviso, false);
}

} // namespace nuvra
