/*
 * Handles the photo evidence of a CRM work sheet: adding, captioning, annotating, replacing and
 * removing photos. The controller coroutines first check that the sheet can be edited and has an
 * id, then gather input through dialogs, and only then call crm_. New and replacement photos pass
 * through prepararFotoEvidencia in the background, which settles size, format and file name. After
 * a successful call the sheet is reloaded with cargar() before the success banner appears, so the
 * screen shows the server's state. The cargando flag is raised around network work and lowered
 * again on both outcomes, and it stays down while a dialog waits for the user.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/http/error_http.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "services/api_crm_service.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Limit in pixels for the width alone: a 4000x3000 photo becomes 2000x1500, while a 1500x4000 one
// keeps its size.
constexpr int kAnchoMaximoFoto = 2000;
constexpr int kCalidadFoto = 92;

// El formato que los bytes son, en minúsculas ("jpeg", "png", "webp", "gif"…); vacío si no se sabe.
QByteArray formatoDeBytesFoto(const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    // The reader looks at the content and not at a file name, so a JPEG renamed to .png is still
    // reported as jpeg. The empty answer for unknown bytes matches none of the comparisons made
    // with it below.
    return QImageReader::imageFormat(&b).toLower();
}

// True when the file name's extension agrees with the real content: "a.JPG" holding a JPEG passes,
// "a.png" holding a JPEG does not. Formats other than these four give false, which makes
// prepararFotoEvidencia convert them if they can be decoded.
bool extensionDiceFormato(const QString& nombre, const QByteArray& formato) {
    const QString ext = QFileInfo(nombre).suffix().toLower();
    if (formato == "jpeg" || formato == "jpg") return ext == u"jpg" || ext == u"jpeg";
    if (formato == "png" || formato == "webp" || formato == "gif") return ext == QString::fromLatin1(formato);
    return false;
}

// Swaps only the last extension: "plano.v2.png" gives "plano.v2.jpg". An empty name, or one like
// ".png" with nothing before the dot, gives "evidencia.jpg".
QString conExtensionJpg(const QString& nombre) {
    const QString base = QFileInfo(nombre).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("evidencia") : base) + QStringLiteral(".jpg");
}

// Si el cambio de una evidencia llegó al servidor. Si no, lo dice: lo guardado para después
// con su mensaje (la hoja se recarga cuando sube), la falla con su texto.
template <class T> bool cambioEvidenciaHecho(const Resultado<T>& envio) {
    // Callers reload and announce success only on true. A change kept for later also returns
    // false, because the server does not have it yet and a reload would not show it.
    if (envio) return true;
    avisarFallo(envio, comoAvisarFalloCrm(QStringLiteral("Evidencia")));
    return false;
}

} // namespace

// Decides which bytes and name are uploaded, re-encoding only when needed. With conservarFormato,
// a photo within the width limit whose extension matches its content goes untouched; a narrow JPEG
// called "a.png" keeps its bytes but becomes "a.jpg". Without it, the result is meant to be JPEG,
// so a narrow PNG is re-encoded. It uses only its arguments, which lets callers run it in the
// background.
FotoEvidenciaLista prepararFotoEvidencia(const QByteArray& bytes, const QString& nombre, bool conservarFormato) {
    const QByteArray formato = formatoDeBytesFoto(bytes);
    QImage img;
    img.loadFromData(bytes);
    const bool ancha = !img.isNull() && img.width() > kAnchoMaximoFoto;
    if (!ancha && conservarFormato && extensionDiceFormato(nombre, formato)) return {bytes, nombre};
    // With conservarFormato false the name is kept as given, so the caller must already pass one
    // ending in .jpg, as subirFoto and cambiarFotoEvidencia do.
    const QString destino = conservarFormato ? conExtensionJpg(nombre) : nombre;
    // Bytes that Qt cannot decode are neither resized nor re-encoded; they go on as they came.
    if (img.isNull()) return {bytes, destino};
    // The height follows in proportion: 3000x1500 becomes 2000x1000. From here on the original
    // bytes no longer match img, so a JPEG that was scaled must still be encoded again below.
    if (ancha) img = img.scaledToWidth(kAnchoMaximoFoto, Qt::SmoothTransformation);
    // Ya es JPEG y no hubo que achicarla: sus bytes tal cual.
    if (!ancha && (formato == "jpeg" || formato == "jpg")) return {bytes, destino};
    const QByteArray jpeg = jpegSobreBlanco(img, kCalidadFoto);
    // If encoding yields nothing, the received bytes are used instead of an empty photo.
    return {jpeg.isEmpty() ? bytes : jpeg, destino};
}

// Asks for the optional note of a photo. Continuar returns the trimmed text and the other button
// an empty string; subirFoto treats a missing result like an empty one.
QCoro::Task<std::optional<QString>> pedirObservacionFotoHoja(QWidget* contexto, QString pista) {
    // The content builder fills this pointer and the Continuar button reads it at click time, so
    // the two builders can run in either order. The shared_ptr keeps the slot alive for both
    // lambdas, and the QPointer turns null if the field is destroyed first.
    auto campo = std::make_shared<QPointer<AppTextFieldExpandible>>();
    ConstructorAccionesModal acciones = [campo](PaginaModal& p) -> QList<QWidget*> {
        auto* sin = new QPushButton(QStringLiteral(u"Sin observación"));
        sin->setObjectName(QStringLiteral("sinObservacion"));
        sin->setProperty("tipo", QStringLiteral("texto"));
        // Closes with an empty QString rather than an empty std::any, so the value has the QString
        // type requested from mostrarConAcciones below.
        QObject::connect(sin, &QPushButton::clicked, &p, [pp = &p] { pp->cerrarCon(std::any(QString())); });
        auto* seguir = new QPushButton(QStringLiteral("Continuar"));
        seguir->setObjectName(QStringLiteral("continuar"));
        seguir->setProperty("tipo", QStringLiteral("lleno"));
        QObject::connect(seguir, &QPushButton::clicked, &p, [pp = &p, campo] {
            const QString t = *campo ? (*campo)->toPlainText().trimmed() : QString();
            pp->cerrarCon(std::any(t));
        });
        return {sin, seguir};
    };
    ConstructorContenidoModal contenido = [campo, pista](PaginaModal&) -> QWidget* {
        auto* cuerpo = new QWidget;
        auto* col = new QVBoxLayout(cuerpo);
        col->setContentsMargins(0, 0, 0, 0);
        auto* etiqueta = new QLabel(QStringLiteral(u"Observación (opcional)"));
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
        col->addWidget(etiqueta);
        auto* f = new AppTextFieldExpandible(QStringLiteral("observacionFoto"), 2, false);
        f->setPlaceholderText(pista);
        *campo = f;
        col->addWidget(f);
        col->addStretch(1);
        return cuerpo;
    };
    auto modal = AppModalPantallaCompleta::mostrarConAcciones<QString>(acciones, contenido,
                                                                       QStringLiteral(u"Observación de la foto"), contexto);
    co_return co_await std::move(modal);
}

QCoro::Task<std::optional<OrigenImagen>> elegirFuenteFotoHoja(QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // With no window to hold the dialog nothing can be asked, so the camera is taken as the
    // answer.
    if (!ventana) co_return OrigenImagen::camara;
    auto* d = new DialogoTarjeta(ventana, 320);
    d->setObjectName(QStringLiteral("fuenteFotoHoja"));
    const QColor color = AppTheme::actual().colores.primary;
    // Capturing by reference works because fila is called only before the coroutine suspends. The
    // click handler runs later, so it copies d and valor instead.
    const auto fila = [&](const QString& texto, const char* nombre, const char* icono, OrigenImagen valor) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setIcon(iconoMaterial(QString::fromLatin1(icono), color, 20));
        QObject::connect(b, &QPushButton::clicked, d, [d, valor] { d->cerrarCon(std::any(valor)); });
        d->columna()->addWidget(b);
    };
    fila(QStringLiteral(u"Cámara"), "fuenteCamara", "photo_camera", OrigenImagen::camara);
    fila(QStringLiteral(u"Galería"), "fuenteGaleria", "photo_library", OrigenImagen::galeria);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // any_cast needs exactly the type stored by the buttons. A dialog that ends without an
    // OrigenImagen therefore yields nullopt, which cambiarFotoEvidencia takes as a cancellation.
    if (const auto* o = std::any_cast<OrigenImagen>(&r)) co_return *o;
    co_return std::nullopt;
}

// Adds a new photo: pick, read, annotate, caption, prepare, upload, reload. Cancelling the pick or
// failing to read the file ends the flow, but leaving the editor or the note without a result does
// not.
QCoro::Task<> CrmServicioDetalleController::subirFoto(OrigenImagen origen) {
    // Needs both an editable sheet and bloqueoPropio, and shows its own banner when either is
    // lacking.
    if (!hojaEditable() || !bloqueoPropio.value()) {
        AppSnackbar::banner(QStringLiteral("Hoja"), QStringLiteral("Hoja en solo lectura"));
        co_return;
    }
    const auto s = servicio.value();
    if (!s || !s->idServicio) co_return;
    // Copied before the first dialog, so the upload goes to the sheet on which the action began
    // even if servicio changes during the waits.
    const qint64 id = *s->idServicio;
    auto eleccion = elegirImagen(origen);
    const auto archivo = co_await std::move(eleccion);
    if (!archivo) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, QStringLiteral("Evidencia"));
    const std::optional<ImagenElegida> elegida = co_await std::move(lectura);
    if (!elegida) co_return;
    const QByteArray leidos = elegida->bytes;
    QByteArray bytes = leidos;
    // Without a dialog context the editor and the note are skipped, and the photo goes up as read
    // with an empty caption.
    if (contextoDialogos && contextoDialogos()) {
        auto editor = anotarFoto(leidos, QStringLiteral("Anotar evidencia nueva"));
        const QByteArray anotada = co_await std::move(editor);
        // An empty result from the editor means no annotation, not cancellation: the photo as read
        // is kept.
        if (!anotada.isEmpty()) bytes = anotada;
    }
    QString caption;
    if (contextoDialogos && contextoDialogos()) {
        auto pagina = pedirObservacionFoto();
        const auto texto = co_await std::move(pagina);
        caption = texto.value_or(QString());
    }
    // The clock's milliseconds tell one upload's name from the next. The .jpg ending fits the JPEG
    // conversion requested below.
    const QString nombre = QStringLiteral("evidencia_anotada_") + QString::number(Reloj::actual().ahoraMs()) +
                           QStringLiteral(".jpg");
    // Una foto nueva siempre va como JPEG: se achica y se recodifica lejos de la ventana.
    auto preparar = [bytes, nombre] { return prepararFotoEvidencia(bytes, nombre, false); };
    auto enFondo = enSegundoPlano(std::move(preparar));
    const FotoEvidenciaLista lista = co_await std::move(enFondo);
    cargando = true;
    auto subida = crm_.subirEvidencia(id, lista.bytes, caption, lista.nombre);
    if (cambioEvidenciaHecho(co_await intentar(subida))) {
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Evidencia"), QStringLiteral("Foto agregada"));
    }
    // Also reached when the upload fails, since cambioEvidenciaHecho reports that and returns
    // false.
    cargando = false;
}

// Returns true only once the server has accepted the note and the sheet has been reloaded. An
// empty text is sent like any other.
QCoro::Task<bool> CrmServicioDetalleController::guardarObservacionEvidencia(CrmEvidencia evidencia, QString texto) {
    if (!exigirEditable()) co_return false;
    const auto s = servicio.value();
    // A photo with no id, or with an id of zero or less, cannot be addressed in the call, so
    // nothing is sent.
    if (!s || !s->idServicio || !evidencia.idEvidencia || *evidencia.idEvidencia <= 0) co_return false;
    auto envio = crm_.actualizarCaptionEvidencia(*s->idServicio, *evidencia.idEvidencia, texto.trimmed());
    if (!cambioEvidenciaHecho(co_await intentar(envio))) co_return false;
    auto recarga = cargar();
    co_await std::move(recarga);
    AppSnackbar::banner(QStringLiteral("Evidencia"), QStringLiteral(u"Observación guardada"));
    co_return true;
}

// Fetches the photo's bytes, folding every failure handled here into nullopt so that the caller
// has a single case to report.
QCoro::Task<std::optional<QByteArray>> CrmServicioDetalleController::descargarBytesUrl(QString url) {
    const QString limpia = url.trimmed();
    // La dirección lleva el acceso en su consulta: las líneas de diagnóstico la dejan fuera.
    const QString sinConsulta = QUrl(limpia).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(30), {}});
    PeticionHttp peticion = PeticionHttp::get(limpia);
    peticion.tipoRespuesta = TipoRespuestaHttp::bytes;
    auto envio = cliente.enviar(std::move(peticion));
    const auto r = co_await intentar(envio);
    if (r) {
        const QByteArray bytes = r->bytes();
        // A successful response with no body counts as a failed download, because there would be
        // no image to edit.
        if (bytes.isEmpty()) co_return std::nullopt;
        co_return bytes;
    }
    // Quien pidió la foto dice que no se pudo; el porqué queda en el diagnóstico.
    if (const auto* e = r.falloDe<ErrorHttp>()) {
        // ErrorHttp is tested before the general exception so that the status code reaches the
        // diagnostic line; the other branch has only what() to offer.
        qDebug().noquote() << QStringLiteral("Evidencia CRM download HTTP ") + QString::number(e->estadoHttp()) +
                                  QStringLiteral(" url=") + sinConsulta + QStringLiteral(": ") + e->mensaje();
    } else if (const auto* x = r.falloDe<std::exception>()) {
        qDebug().noquote() << QStringLiteral("Evidencia CRM download error url=") + sinConsulta + QStringLiteral(": ") +
                                  QString::fromUtf8(x->what());
    }
    co_return std::nullopt;
}

// Downloads the stored photo, opens it in the editor and replaces it under the same evidence id.
// Unlike the flows for new photos it needs a dialog context, since without an editor there is
// nothing to do.
QCoro::Task<> CrmServicioDetalleController::anotarEvidencia(CrmEvidencia evidencia) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio || !evidencia.idEvidencia || *evidencia.idEvidencia <= 0) co_return;
    QWidget* contexto = contextoDialogos ? contextoDialogos() : nullptr;
    if (!contexto) co_return;
    if (evidencia.accessUrl.trimmed().isEmpty()) {
        AppSnackbar::desdeContexto(contexto, QStringLiteral("La foto no tiene URL"), QStringLiteral("Evidencia"));
        co_return;
    }
    cargando = true;
    auto descarga = descargarBytesUrl(evidencia.accessUrl);
    const auto bytes = co_await std::move(descarga);
    // Lowered before the editor opens, because that wait belongs to the user, and raised again for
    // the upload.
    cargando = false;
    if (!bytes || bytes->isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Evidencia"), QStringLiteral("No se pudo descargar la foto"));
        co_return;
    }
    auto editor = anotarFoto(*bytes, QStringLiteral("Anotar evidencia"));
    const QByteArray anotada = co_await std::move(editor);
    // Here an empty result does end the flow: the server already has the unedited photo.
    if (anotada.isEmpty()) co_return;
    cargando = true;
    // The existing caption is sent along with the new image. For id 57 the file name is
    // "evidencia_anotada_57.jpg".
    auto envio = crm_.reemplazarEvidencia(*s->idServicio, *evidencia.idEvidencia, anotada, evidencia.caption,
                                          QStringLiteral("evidencia_anotada_") +
                                              QString::number(*evidencia.idEvidencia) + QStringLiteral(".jpg"));
    if (cambioEvidenciaHecho(co_await intentar(envio))) {
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Evidencia"), QStringLiteral(u"Anotación guardada"));
    }
    cargando = false;
}

// Replaces the image of an existing evidence while keeping its id and caption. The source is asked
// first when there is a view; otherwise the camera is used and the editor is skipped.
QCoro::Task<> CrmServicioDetalleController::cambiarFotoEvidencia(CrmEvidencia evidencia) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio || !evidencia.idEvidencia || *evidencia.idEvidencia <= 0) co_return;
    const bool conVista = contextoDialogos && contextoDialogos();
    std::optional<OrigenImagen> origen = OrigenImagen::camara;
    if (conVista) {
        auto fuente = elegirFuenteFoto();
        origen = co_await std::move(fuente);
        if (!origen) co_return;
    }
    auto eleccion = elegirImagen(*origen);
    const auto archivo = co_await std::move(eleccion);
    if (!archivo) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, QStringLiteral("Evidencia"));
    const std::optional<ImagenElegida> elegida = co_await std::move(lectura);
    if (!elegida) co_return;
    const QByteArray leidos = elegida->bytes;
    QByteArray bytes = leidos;
    // Decides both name and format further down: an annotated photo gets a generated .jpg name and
    // becomes JPEG, while an untouched one tries to keep its own.
    bool anotada = false;
    if (conVista) {
        auto editor = anotarFoto(leidos, QStringLiteral("Anotar foto nueva"));
        const QByteArray r = co_await std::move(editor);
        if (!r.isEmpty()) {
            bytes = r;
            anotada = true;
        }
    }
    const QString id = QString::number(*evidencia.idEvidencia);
    QString nombre = elegida->nombre;
    if (anotada) {
        nombre = QStringLiteral("evidencia_anotada_") + id + QStringLiteral(".jpg");
    } else if (nombre.trimmed().isEmpty()) {
        // Only for a picked file without a usable name. If its content is, say, PNG, the .jpg
        // ending disagrees with it and the preparation converts the image to JPEG.
        nombre = QStringLiteral("evidencia_") + id + QStringLiteral(".jpg");
    }
    // The flag is inverted because only an untouched photo may keep its format: "plano.png" 1200
    // wide goes as is, but at 3000 wide it becomes "plano.jpg", 2000 wide.
    auto preparar = [bytes, nombre, anotada] { return prepararFotoEvidencia(bytes, nombre, !anotada); };
    auto enFondo = enSegundoPlano(std::move(preparar));
    const FotoEvidenciaLista lista = co_await std::move(enFondo);
    cargando = true;
    auto envio = crm_.reemplazarEvidencia(*s->idServicio, *evidencia.idEvidencia, lista.bytes, evidencia.caption,
                                          lista.nombre);
    if (cambioEvidenciaHecho(co_await intentar(envio))) {
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Evidencia"), evidencia.caption.trimmed().isEmpty()
                                                             ? QStringLiteral("Foto reemplazada")
                                                             : QStringLiteral(u"Foto reemplazada (se conservó la observación)"));
    }
    cargando = false;
}

// Removes a photo after confirmation. The request made is ocultarEvidencia, and the list changes
// through the reload rather than by editing servicio here.
QCoro::Task<> CrmServicioDetalleController::eliminarEvidencia(CrmEvidencia evidencia) {
    if (!exigirEditable()) co_return;
    const auto s = servicio.value();
    if (!s || !s->idServicio || !evidencia.idEvidencia || *evidencia.idEvidencia <= 0) co_return;
    auto pregunta = confirmar(QStringLiteral(u"¿Quitar esta foto de la hoja de trabajo?"), QStringLiteral("Eliminar"),
                              QStringLiteral("Eliminar evidencia"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    cargando = true;
    auto oculta = crm_.ocultarEvidencia(*s->idServicio, *evidencia.idEvidencia);
    if (cambioEvidenciaHecho(co_await intentar(oculta))) {
        auto recarga = cargar();
        co_await std::move(recarga);
        AppSnackbar::banner(QStringLiteral("Evidencia"), QStringLiteral("Foto eliminada"));
    }
    cargando = false;
}

} // namespace nuvra
