/*
 * Fetches an article photo over HTTP and hands it to the clipboard, to a save dialog or, as a bare
 * address, to the browser. A context menu attached to the photo's view reads the current address
 * and name, then launches one coroutine per chosen action. Copying and saving share the same
 * download step; copying adds a conversion to PNG on a worker thread. Expected failures travel as
 * empty optionals or caught exceptions, end in a debug line where there is an error text, and
 * reach the user as one short notice. The actions keep no state between them, so several may run
 * at once.
 */
#include "modulos/articulos/galeria/acciones_imagen_articulo.h"

#include "core/network/url_helpers.h"
#include "core/platform/plataforma_archivos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/portapapeles_imagen.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyleHints>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <exception>

namespace nuvra {

namespace {

void avisarImagen(const QString& mensaje) {
    AppSnackbar::banner(QStringLiteral("Imagen"), mensaje);
}

QString textoErrorImagen(const std::exception_ptr& e) {
    if (const auto* x = falloDe<std::exception>(e)) return QString::fromUtf8(x->what());
    return QStringLiteral("error desconocido");
}

// Lee el primer cuadro y lo escribe en PNG; sin valor si el codificador no da nada.
std::optional<QByteArray> primerCuadroEnPng(const QByteArray& bytes) {
    QBuffer entrada;
    entrada.setData(bytes);
    entrada.open(QIODevice::ReadOnly);
    QImageReader lector(&entrada);
    const QImage primera = lector.read();
    // Bytes that cannot be decoded leave by exception, carrying the reader's own text, while a
    // failed encoding returns an empty value. aPng turns both into "no PNG", but only the
    // exception gets logged.
    if (primera.isNull()) throw std::runtime_error(lector.errorString().toStdString());
    QByteArray png;
    QBuffer salida(&png);
    // The buffer writes straight into png, which is declared first and therefore outlives it.
    salida.open(QIODevice::WriteOnly);
    if (!primera.save(&salida, "PNG") || png.isEmpty()) return std::nullopt;
    return png;
}

// False covers three cases: nothing to put (no value or zero bytes), a clipboard that refused, and
// a clipboard call that threw. Only the last one is logged.
bool copiarNativoImagen(const QString& url, const std::optional<QByteArray>& pendientes) {
    if (!pendientes || pendientes->isEmpty()) return false;
    const auto puesta = intentarAhora([&] { return PortapapelesImagen::actual().ponerPng(*pendientes); });
    // The result has two levels: puesta says the call finished without throwing, *puesta says
    // whether the image was really placed.
    if (puesta) return *puesta;
    qDebug().noquote() << QStringLiteral(u"ImagenArticulo: no se copió ") + url + QStringLiteral(": ") +
                              textoErrorImagen(puesta.fallo());
    return false;
}

// La foto de `destino` con su tipo; sin valor si llegó vacía.
QCoro::Task<std::optional<AccionesImagenArticulo::ImagenBytes>> bajarImagen(QString destino) {
    // Un cliente suelto: la foto es pública y la sesión no debe salir hacia otro servidor.
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(30), {}});
    PeticionHttp p = PeticionHttp::get(destino);
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    p.seguirRedirecciones = true;
    // La foto puede estar en el almacén de archivos, en otro servidor: sin credencial, se sigue.
    p.redireccionesAOtroServidor = true;
    // Only 200 to 299 counts as a good answer, so the body of a 404 page is not taken for a photo.
    p.validarEstado = [](int estado) { return estado >= 200 && estado <= 299; };
    auto envio = cliente.enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(envio);
    // A body that is not raw bytes is treated like an empty one and ends in the same "no value"
    // exit.
    const QByteArray bytes = r.esBytes() ? r.bytes() : QByteArray();
    if (bytes.isEmpty()) {
        qDebug().noquote() << QStringLiteral(u"ImagenArticulo: respuesta vacía de ") + destino;
        co_return std::nullopt;
    }
    // Parameters are cut off and case is flattened: "Image/PNG; charset=x" becomes "image/png".
    // extensionDeTipo and aPng compare the type exactly, so they depend on this form.
    QString tipo = r.cabeceras.valor(QStringLiteral("content-type")).section(u';', 0, 0).trimmed().toLower();
    // A missing header or something like "application/octet-stream" becomes image/jpeg. This keeps
    // the promise that tipoMime starts with "image/".
    if (!tipo.startsWith(QLatin1String("image/"))) tipo = QStringLiteral("image/jpeg");
    co_return AccionesImagenArticulo::ImagenBytes{bytes, tipo};
}

} // namespace

// Example: " Café 1/2 " is trimmed, then "é " and "/" each become "_", giving "Caf_1_2". The
// second pass is needed when a replaced run touches an existing "_": "a_ b" becomes "a__b" and
// then "a_b". Only a blank name yields "imagen"; "***" yields "_".
QString AccionesImagenArticulo::nombreSeguro(const QString& nombre) {
    static const QRegularExpression otros(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression guiones(QStringLiteral("_+"));
    QString s = nombre.trimmed();
    s.replace(otros, QStringLiteral("_"));
    s.replace(guiones, QStringLiteral("_"));
    return s.isEmpty() ? QStringLiteral("imagen") : s;
}

// Expects a lowercase type without parameters. Whatever is not in the list, image/jpeg included,
// gets ".jpg".
QString AccionesImagenArticulo::extensionDeTipo(const QString& tipoMime) {
    if (tipoMime == u"image/png") return QStringLiteral(".png");
    if (tipoMime == u"image/webp") return QStringLiteral(".webp");
    if (tipoMime == u"image/avif") return QStringLiteral(".avif");
    if (tipoMime == u"image/gif") return QStringLiteral(".gif");
    return QStringLiteral(".jpg");
}

// Never lets a download error escape: an exception is logged and becomes an empty value, so
// callers only have to check the optional.
QCoro::Task<std::optional<AccionesImagenArticulo::ImagenBytes>>
AccionesImagenArticulo::descargar(QString url, std::optional<QString> urlDescarga) {
    // A given urlDescarga is used as is, even if empty; only its absence selects the on-screen
    // address.
    const QString destino = urlDescarga ? *urlDescarga : urlImagenArticuloPantalla(url);
    auto bajada = bajarImagen(destino);
    auto imagen = co_await intentar(bajada);
    // The inner value may itself be empty, when the server sent no bytes. That passes through as
    // is, and bajarImagen has already logged it.
    if (imagen) co_return std::move(*imagen);
    qDebug().noquote() << QStringLiteral(u"ImagenArticulo: no se descargó ") + url + QStringLiteral(" (") +
                              destino + QStringLiteral("): ") + textoErrorImagen(imagen.fallo());
    co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> AccionesImagenArticulo::aPng(ImagenBytes imagen) {
    // The decision rests on the declared type alone: bytes labelled image/png are returned without
    // being decoded.
    if (imagen.tipoMime == u"image/png") co_return imagen.bytes;
    const QString tipo = imagen.tipoMime;
    // Decodificar y codificar va al grupo de hilos, sobre una copia de los bytes.
    auto trabajo = [bytes = std::move(imagen.bytes)]() { return primerCuadroEnPng(bytes); };
    auto tarea = enSegundoPlano(std::move(trabajo));
    auto png = co_await intentar(tarea);
    if (png) co_return std::move(*png);
    qDebug().noquote() << QStringLiteral(u"ImagenArticulo: no se convirtió a PNG (") + tipo +
                              QStringLiteral("): ") + textoErrorImagen(png.fallo());
    co_return std::nullopt;
}

// Asks for the sharing address instead of the on-screen one. A failed download and a failed
// conversion both leave png empty, so the single notice at the end covers every outcome.
QCoro::Task<> AccionesImagenArticulo::copiar(QString url) {
    auto descarga = descargar(url, urlImagenArticuloCompartir(url));
    const std::optional<ImagenBytes> bajada = co_await std::move(descarga);
    std::optional<QByteArray> png;
    if (bajada) {
        auto conversion = aPng(*bajada);
        png = co_await std::move(conversion);
    }
    avisarImagen(copiarNativoImagen(url, png) ? QStringLiteral("Imagen copiada") : QStringLiteral("No se pudo copiar la imagen."));
}

// The download comes before the dialog because the proposed extension depends on the type
// received: "Taza roja" with image/webp is offered as "Taza_roja.webp".
QCoro::Task<> AccionesImagenArticulo::guardar(QString url, QString nombreArchivo) {
    auto descarga = descargar(url);
    const std::optional<ImagenBytes> bajada = co_await std::move(descarga);
    if (!bajada) {
        avisarImagen(QStringLiteral("No se pudo descargar la imagen."));
        co_return;
    }
    const QString limpio = nombreSeguro(nombreArchivo);
    static const QStringList extensiones{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
        QStringLiteral("avif"), QStringLiteral("gif"),  QStringLiteral("bmp"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("apng")};
    auto dialogo = PlataformaArchivos::actual().guardarArchivo(
        etiquetaGuardar, limpio + extensionDeTipo(bajada->tipoMime), extensiones, bajada->bytes);
    const auto ruta = co_await intentar(dialogo);
    if (ruta) {
        // An outer success with an empty inner value means that the dialog ended without saving
        // anything, so no notice is shown. A thrown error skips this block and reaches the failure
        // notice below.
        if (*ruta) avisarImagen(QStringLiteral("Imagen guardada"));
        co_return;
    }
    qDebug().noquote() << QStringLiteral(u"ImagenArticulo: no se guardó ") + limpio + QStringLiteral(": ") +
                              textoErrorImagen(ruta.fallo());
    avisarImagen(QStringLiteral("No se pudo guardar la imagen."));
}

QCoro::Task<> AccionesImagenArticulo::abrir(QString url) {
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it, so what is
    // checked below is what was stored, apart from outer spaces.
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    // Al sistema solo van direcciones web: la dirección guardada viene de fuera y con otro
    // esquema podría lanzar cualquier programa o abrir un archivo del equipo.
    const bool web = u.isValid() && (esquema == u"http" || esquema == u"https") && !u.host().isEmpty();
    // The order matters: abrirUrl is not called at all unless the address passed the check. Both
    // refusals give the same notice.
    if (!web || !PlataformaArchivos::actual().abrirUrl(u)) avisarImagen(QStringLiteral("No se pudo abrir la imagen."));
    // With no co_await in the body, this statement is what makes the function a coroutine and lets
    // it return a task.
    co_return;
}

// ---- Menú ----

MenuContextualImagenArticulo::MenuContextualImagenArticulo(QWidget* contenido, std::function<QString()> url,
                                                           std::function<QString()> nombreArchivo)
    : QObject(contenido), contenido_(contenido), url_(std::move(url)), nombreArchivo_(std::move(nombreArchivo)) {
    // The view is the QObject parent, so this object is destroyed with it and the creator does not
    // have to keep the pointer.
    setObjectName(QStringLiteral("menuContextualImagenArticulo"));
    contenido_->installEventFilter(this);
    presionLarga_.setSingleShot(true);
    presionLarga_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    // The timer fires only if the left button stays down, almost still, for the whole platform
    // interval; eventFilter stops it in the other cases.
    connect(&presionLarga_, &QTimer::timeout, this, [this] { mostrarMenu(puntoPresion_); });
}

bool MenuContextualImagenArticulo::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != contenido_) return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(evento);
        if (e->button() == Qt::LeftButton) {
            // The point is kept in screen coordinates because the event no longer exists when the
            // timer opens the menu.
            puntoPresion_ = e->globalPosition().toPoint();
            presionLarga_.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(evento);
        // Un arrastre (cambiar de foto, mover la ampliada) no es dejar presionado.
        if (presionLarga_.isActive() &&
            (e->globalPosition().toPoint() - puntoPresion_).manhattanLength() > QApplication::startDragDistance())
            presionLarga_.stop();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(evento);
        presionLarga_.stop();
        // A right click opens the menu on release, not on press.
        if (e->button() == Qt::RightButton) mostrarMenu(e->globalPosition().toPoint());
        break;
    }
    case QEvent::MouseButtonDblClick:
    // A view hidden in mid-press may not get its release, and the menu would then open over
    // something else.
    case QEvent::Hide:
        presionLarga_.stop();
        break;
    default:
        break;
    }
    // La vista sigue con sus propios gestos.
    return false;
}

void MenuContextualImagenArticulo::mostrarMenu(QPoint global) {
    // Address and name are read once here and copied into the actions. If the carousel moves on
    // while the menu is open, the action still applies to the photo it was opened on.
    const QString url = url_ ? url_() : QString();
    if (url.trimmed().isEmpty()) return;
    const QString nombre = nombreArchivo_ ? nombreArchivo_() : QString();
    const QColor color = AppTheme::actual().colores.onSurface;
    auto* menu = new QMenu(contenido_);
    menu->setObjectName(QStringLiteral("menuImagenArticulo"));
    // popup returns at once, so the menu must live on the heap and delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: 6px 16px; min-height: 36px; }"));
    auto* copiar = menu->addAction(iconoMaterial(QStringLiteral("content_copy"), color, 20),
                                   QStringLiteral("Copiar imagen"));
    copiar->setObjectName(QStringLiteral("copiarImagenMenu"));
    connect(copiar, &QAction::triggered, this,
            [url] { lanzar(AccionesImagenArticulo::copiar(url), QStringLiteral("ImagenArticulo")); });
    auto* guardar = menu->addAction(iconoMaterial(QStringLiteral("download"), color, 20),
                                    AccionesImagenArticulo::etiquetaGuardar);
    guardar->setObjectName(QStringLiteral("guardarImagenMenu"));
    connect(guardar, &QAction::triggered, this,
            [url, nombre] { lanzar(AccionesImagenArticulo::guardar(url, nombre), QStringLiteral("ImagenArticulo")); });
    auto* abrir = menu->addAction(iconoMaterial(QStringLiteral("open_in_new"), color, 20),
                                  QStringLiteral("Abrir en navegador"));
    abrir->setObjectName(QStringLiteral("abrirImagenMenu"));
    connect(abrir, &QAction::triggered, this,
            [url] { lanzar(AccionesImagenArticulo::abrir(url), QStringLiteral("ImagenArticulo")); });
    menu->popup(global);
}

} // namespace nuvra
