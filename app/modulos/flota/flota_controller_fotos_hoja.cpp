// Las fotos de la hoja del día: agregar, ver, cambiar la observación, retomar, anotar y quitar.

#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/widgets/editor_anotacion_evidencia.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_imagen.h"
#include "modulos/flota/visor_foto_unidad.h"
#include "services/api_flota_service.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace nuvra {

namespace {

// Every change to a photo of the day sheet takes the same path: check that hojaDia holds an open,
// editable sheet, collect what the user must give (image, annotation, text or confirmation), send
// it through api, then reload with cargarHoja so the photo list comes from the server again.
// Replacing, annotating and removing share enviarCambioFoto_, which raises ocupado and reports
// failures; upload and caption editing handle their own. abrirFotoHoja only shows the viewer and
// hands it these operations as callbacks. Ids are read before the dialogs open, so a change goes
// to the sheet the user started from.
constexpr int kCalidadFoto = 90;
// Applies to newly picked images only. The bytes that anotarFotoHoja sends come straight from the
// editor and do not pass through this limit.
constexpr int kAnchoMaximoFoto = 2000;

void avisar(const QString& texto) {
    AppSnackbar::banner(tituloAvisoFlota(), texto);
}

// The bytes may be swapped for the annotated version while nombre stays that of the picked file.
// nombre can be empty, so callers supply a default.
struct FotoElegida {
    QByteArray bytes;
    QString nombre;
};

// Passes a nullopt from the reader straight on, so the caller treats an unreadable image like a
// choice that was not made.
QCoro::Task<std::optional<FotoElegida>> leerElegida(ArchivoElegido archivo) {
    auto lectura = leerImagenElegida(archivo.ruta, tituloAvisoFlota());
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return std::nullopt;
    co_return FotoElegida{imagen->bytes, imagen->nombre};
}

// Fuente, imagen y, con ventana, la anotación; nada si el usuario no eligió.
QCoro::Task<std::optional<FotoElegida>> elegirFotoNueva(FlotaController& c, QString tituloEditor) {
    auto fuente = c.elegirFuenteFoto_();
    const auto origen = co_await std::move(fuente);
    if (!origen) co_return std::nullopt;
    auto eleccion = seleccionarImagen(*origen, kAnchoMaximoFoto, kCalidadFoto, c.picker.get());
    const auto archivo = co_await std::move(eleccion);
    if (!archivo) co_return std::nullopt;
    auto lectura = leerElegida(*archivo);
    auto foto = co_await std::move(lectura);
    if (!foto) co_return std::nullopt;
    // Without a window the photo goes on as picked. An empty result from the editor also keeps the
    // picked bytes, so leaving the annotation blank does not cancel the photo.
    if (ventanaParaOverlay()) {
        auto editor = mostrarEditorAnotacionEvidencia(ventanaParaOverlay(), foto->bytes, tituloEditor);
        const QByteArray anotada = co_await std::move(editor);
        if (!anotada.isEmpty()) foto->bytes = anotada;
    }
    co_return foto;
}

} // namespace

// Takes a request that was already created by the caller and wraps it in the busy flag. intentar
// turns an exception into a value, so ocupado is lowered on success and on failure alike, and
// before the failure notice appears.
template <class T> QCoro::Task<> FlotaController::enviarCambioFoto_(QCoro::Task<T> envio, QString aviso) {
    ocupado = true;
    auto cambio = cambiarFotoYReleer_(std::move(envio), std::move(aviso));
    const auto hecho = co_await intentar(cambio);
    ocupado = false;
    if (!hecho) avisarFalloFlota(hecho.fallo(), QString());
}

// The send is awaited first: if it throws, the reload and the success notice are skipped and the
// exception reaches intentar in enviarCambioFoto_. cargarHoja reports its own read failures, so
// aviso still appears after a reload that failed.
template <class T> QCoro::Task<> FlotaController::cambiarFotoYReleer_(QCoro::Task<T> envio, QString aviso) {
    co_await std::move(envio);
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    avisar(aviso);
}

// Looks the photo up in the sheet loaded last, not in the copy the viewer was opened with. Gives
// nullopt with no sheet, or when the photo is no longer in its list.
std::optional<Json> FlotaController::fotoEnHoja_(qint64 idFoto) const {
    // This local copy must outlive the hoja pointer below, which points inside it; for the same
    // reason the photo found is returned by value.
    const auto h = hojaDia.value();
    const Json* hoja = h ? json::campo(*h, "hoja") : nullptr;
    if (!hoja || !hoja->is_object()) return std::nullopt;
    for (const Json& f : mapasClaveFlota(*hoja, "fotos")) {
        const Json* id = json::campo(f, "idFoto");
        if (id && idDe(*id) == idFoto) return f;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<OrigenImagen>> FlotaController::elegirFuenteFoto_() {
    co_return co_await elegirFuenteFotoHoja(ventanaParaOverlay());
}

// A nullopt and an empty text are kept apart here, but subirFotoApertura treats both as no
// caption.
QCoro::Task<std::optional<QString>> FlotaController::pedirObservacionFoto_() {
    auto tarea =
        pedirObservacionFotoHoja(ventanaParaOverlay(), QStringLiteral("Qué muestra esta foto de la unidad…"));
    co_return co_await std::move(tarea);
}

// Turns every failure of pedirBytesUrl_ into nullopt plus a log line, so the caller needs a single
// check. Address and error text go through the helpers that drop the query before they are logged.
QCoro::Task<std::optional<QByteArray>> FlotaController::descargarBytesUrl_(QString direccion) {
    const QString u = direccion.trimmed();
    auto descarga = pedirBytesUrl_(u);
    auto bytes = co_await intentar(descarga);
    // The value is itself an optional: a response without bytes arrives here as a success holding
    // nullopt, and leaves no log line.
    if (bytes) co_return std::move(*bytes);
    qDebug().noquote() << QStringLiteral("Flota descarga foto falló (") + direccionSinConsulta(u) +
                              QStringLiteral("): ") + textoFalloSinConsultas(bytes.fallo());
    co_return std::nullopt;
}

// Throws on an unusable address or a failed request, and returns nullopt when the response arrives
// but brings no bytes.
QCoro::Task<std::optional<QByteArray>> FlotaController::pedirBytesUrl_(QString u) {
    // Solo direcciones web: la foto la sirve el backend a cualquiera que tenga su enlace.
    const QUrl url(u);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != u"http" && esquema != u"https") || url.host().isEmpty())
        throw std::runtime_error("La dirección de la foto no es http ni https");
    // The client lives in this coroutine's frame, so it stays alive while the request is
    // suspended.
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(60), {}});
    PeticionHttp p = PeticionHttp::get(u);
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    p.seguirRedirecciones = true;
    // El enlace puede llevar al almacén de archivos, en otro servidor: sin credencial, se sigue.
    p.redireccionesAOtroServidor = true;
    auto envio = cliente.enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(envio);
    const QByteArray bytes = r.esBytes() ? r.bytes() : QByteArray();
    if (bytes.isEmpty()) co_return std::nullopt;
    co_return bytes;
}

// The sheet is checked before the picker opens, so nobody chooses and annotates a photo that could
// not be sent. Without a window the upload still works, with no annotation and an empty caption.
QCoro::Task<> FlotaController::subirFotoApertura() {
    const auto idHoja = idHojaActual_();
    if (!idHoja) {
        avisar(QStringLiteral("Abre la hoja antes de subir fotos"));
        co_return;
    }
    if (!hojaEditable_()) {
        avisar(QStringLiteral("La hoja ya está cerrada"));
        co_return;
    }
    auto eleccion = elegirFotoNueva(*this, QStringLiteral("Anotar foto de unidad"));
    auto foto = co_await std::move(eleccion);
    if (!foto) co_return;
    QString caption;
    if (ventanaParaOverlay()) {
        auto pagina = pedirObservacionFoto_();
        const auto texto = co_await std::move(pagina);
        // Closing the caption page does not cancel the upload: nullopt becomes an empty caption,
        // the same as text made only of spaces.
        caption = texto.value_or(QString()).trimmed();
    }
    const QString nombre = foto->nombre.isEmpty() ? QStringLiteral("unidad.png") : foto->nombre;
    // Raised only now, so the flag covers the upload and the reload but not the time spent in the
    // dialogs.
    ocupado = true;
    auto envio = subirFotoHoja_(*idHoja, foto->bytes, nombre, caption);
    const auto subida = co_await intentar(envio);
    ocupado = false;
    if (subida) co_return;
    // La frase de una petición fallida va sola.
    avisarFalloFlota(subida.fallo(),
                     subida.falloDe<ErrorHttp>() ? QString() : QStringLiteral("No se subió la foto: "));
}

// Reloads before giving the notice, so hojaDia has been asked for again by the time the user reads
// it. A failed upload throws to subirFotoApertura, which words the error.
QCoro::Task<> FlotaController::subirFotoHoja_(qint64 idHoja, QByteArray bytes, QString nombre,
                                              QString caption) {
    auto subida = api.subirFotoHoja(idHoja, bytes, nombre, caption);
    co_await std::move(subida);
    auto hoja = cargarHoja();
    co_await std::move(hoja);
    avisar(QStringLiteral("Foto agregada"));
}

// foto is taken by value, so the coroutine keeps its own copy while the viewer is open. Without a
// window or a readable idFoto nothing opens.
QCoro::Task<> FlotaController::abrirFotoHoja(Json foto) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return;
    const Json* idv = json::campo(foto, "idFoto");
    const std::optional<qint64> id = idv ? idDe(*idv) : std::nullopt;
    if (!id) co_return;
    const QString url = textoClaveFlota(foto, "accessUrl");
    const QString caption = textoClaveFlota(foto, "caption");
    // Becomes null when the controller is destroyed, which the callbacks check before touching it;
    // a plain this would be left dangling in them.
    QPointer<FlotaController> yo(this);
    const qint64 idFoto = *id;
    // Las acciones corren cuando el visor ya cerró: sin controlador no hacen nada.
    const auto accion = [yo, idFoto](QCoro::Task<> (FlotaController::*op)(qint64)) {
        // Binds one member function and the photo id by value, so the callback needs nothing from
        // this frame. data() is there because QPointer has no operator for member pointers.
        return [yo, idFoto, op]() -> QCoro::Task<> {
            if (yo) co_await (yo.data()->*op)(idFoto);
        };
    };
    // Editability is evaluated when the viewer is built and does not follow later changes, which
    // is why each operation checks hojaEditable_ again. Testing yo first keeps hojaEditable_ from
    // running on a destroyed controller.
    ConstructorContenidoModal contenido = [this, yo, idFoto, url, caption, accion](PaginaModal&) -> QWidget* {
        return new VisorFotoUnidad(
            url, caption, yo && hojaEditable_(), accion(&FlotaController::anotarFotoHoja),
            accion(&FlotaController::cambiarFotoHoja), accion(&FlotaController::eliminarFotoHoja),
            [yo, idFoto](QString texto) -> QCoro::Task<bool> {
                if (!yo) co_return false;
                auto tarea = yo->guardarObservacionFotoHoja(idFoto, texto);
                co_return co_await std::move(tarea);
            });
    };
    AppModalPantallaCompleta::Opciones<bool> opciones;
    opciones.context = ventana;
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(
        std::move(contenido), QStringLiteral("Foto de la unidad"), std::move(opciones));
    co_await std::move(pagina);
}

// The result tells the viewer whether the text counts as saved; false is returned after a notice
// with the reason. The text is trimmed, so one made of spaces is sent as empty.
QCoro::Task<bool> FlotaController::guardarObservacionFotoHoja(qint64 idFoto, QString texto) {
    const auto idHoja = idHojaActual_();
    if (!idHoja || !hojaEditable_()) {
        avisar(QStringLiteral("La hoja no admite cambios"));
        co_return false;
    }
    auto envio = api.actualizarCaptionFotoHoja(*idHoja, idFoto, texto.trimmed());
    const auto enviado = co_await intentar(envio);
    // Guardada en la cola: se enviará sola, así que cuenta como guardada y el visor cierra.
    if (const auto* g = enviado.guardado()) {
        avisar(g->mensaje());
        co_return true;
    }
    // Has to come after the queue check: a queued write also fails this test, and would be shown
    // as an error.
    if (!enviado) {
        avisarFalloFlota(enviado.fallo(), QString());
        co_return false;
    }
    // Refreshes the caption held in hojaDia, which cambiarFotoHoja and anotarFotoHoja send back
    // when they replace the image.
    co_await cargarHoja();
    avisar(QStringLiteral("Observación guardada"));
    co_return true;
}

// Returns without a notice if the sheet is not editable, and sends nothing until the user
// confirms.
QCoro::Task<> FlotaController::eliminarFotoHoja(qint64 idFoto) {
    const auto idHoja = idHojaActual_();
    if (!idHoja || !hojaEditable_()) co_return;
    auto pregunta = ConfirmacionDialogo::mostrar(QStringLiteral("¿Quitar esta foto de la hoja del día?"),
                                                 QStringLiteral("Eliminar"), QStringLiteral("Eliminar foto"),
                                                 ConfirmacionDialogo::opcionesDestructivas());
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto envio = api.ocultarFotoHoja(*idHoja, idFoto);
    auto tarea = enviarCambioFoto_(std::move(envio), QStringLiteral("Foto eliminada"));
    co_await std::move(tarea);
}

// Replaces the image under the same idFoto. The photo is looked up first because its caption has
// to travel with the new bytes.
QCoro::Task<> FlotaController::cambiarFotoHoja(qint64 idFoto) {
    const auto idHoja = idHojaActual_();
    const auto foto = fotoEnHoja_(idFoto);
    if (!idHoja || !foto || !hojaEditable_()) co_return;
    auto eleccion = elegirFotoNueva(*this, QStringLiteral("Anotar foto nueva"));
    auto nueva = co_await std::move(eleccion);
    if (!nueva) co_return;
    // With idFoto 42 and no name from the picker, the file is sent as unidad_42.png.
    const QString nombre =
        nueva->nombre.isEmpty() ? QStringLiteral("unidad_%1.png").arg(idFoto) : nueva->nombre;
    auto envio =
        api.reemplazarFotoHoja(*idHoja, idFoto, nueva->bytes, nombre, textoClaveFlota(*foto, "caption"));
    auto tarea = enviarCambioFoto_(std::move(envio), QStringLiteral("Foto actualizada"));
    co_await std::move(tarea);
}

// Downloads the current image, opens it in the editor and sends the result as a replacement under
// the same id and caption.
QCoro::Task<> FlotaController::anotarFotoHoja(qint64 idFoto) {
    const auto idHoja = idHojaActual_();
    const auto foto = fotoEnHoja_(idFoto);
    if (!idHoja || !foto || !hojaEditable_() || !ventanaParaOverlay()) co_return;
    const QString url = textoClaveFlota(*foto, "accessUrl");
    if (url.trimmed().isEmpty()) {
        avisar(QStringLiteral("La foto no tiene URL"));
        co_return;
    }
    // Lowered again before the editor opens, since the user works there without a request running;
    // enviarCambioFoto_ raises it once more for the send.
    ocupado = true;
    auto descarga = descargarBytesUrl_(url);
    const auto bytes = co_await std::move(descarga);
    ocupado = false;
    if (!bytes || bytes->isEmpty()) {
        avisar(QStringLiteral("No se pudo descargar la foto"));
        co_return;
    }
    // The window is asked for again because it may have gone while the download was suspended.
    if (!ventanaParaOverlay()) co_return;
    auto editor = mostrarEditorAnotacionEvidencia(ventanaParaOverlay(), *bytes,
                                                  QStringLiteral("Anotar foto de unidad"));
    const QByteArray anotada = co_await std::move(editor);
    // Here an empty result ends the operation and the stored photo stays as it was, unlike in
    // elegirFotoNueva, where the picked image is still sent.
    if (anotada.isEmpty()) co_return;
    auto envio =
        api.reemplazarFotoHoja(*idHoja, idFoto, anotada, QStringLiteral("unidad_anotada_%1.png").arg(idFoto),
                               textoClaveFlota(*foto, "caption"));
    auto tarea = enviarCambioFoto_(std::move(envio), QStringLiteral("Anotación guardada"));
    co_await std::move(tarea);
}

} // namespace nuvra
