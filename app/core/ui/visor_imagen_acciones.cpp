/*
 * Shows a remote picture in a full-screen dialog with zoom and runs the share, save,
 * open-in-browser and copy-link actions on it. mostrar opens the dialog, whose constructor builds
 * the layers and starts cargarImagen_, which fetches and decodes the bytes and hands the result to
 * the zoom area. Save and share go through ejecutar_ and correr_, which allow one of them at a
 * time and let it outlive the dialog. Each of those downloads its own copy with descargar, so
 * neither depends on what is on screen. Failures leave technical detail in the console and a fixed
 * sentence for the user.
 */
#include "core/ui/visor_imagen_acciones.h"

#include "core/navigation/app_nav.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_icono.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/marcas_acomodo.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QWheelEvent>
#include <exception>

namespace nuvra {

namespace {

const QString tituloAviso = QStringLiteral("Imagen");

// El texto técnico para la consola.
QString textoError(const std::exception_ptr& e) {
    return textoDeFallo(e, {}, TextoDeFallo::tecnico, true);
}

// The options are filled by position, so reordering the fields of OpcionesClienteHttp would
// silently change what the two 30-second limits apply to.
ClienteHttp clientePlano() {
    // Un cliente suelto: la imagen puede estar en cualquier servidor y no debe llevarse
    // la sesión ni la dirección del backend.
    return ClienteHttp(OpcionesClienteHttp{{}, std::chrono::seconds(30), std::chrono::seconds(30), {}});
}

// The radius is half the fixed side, 20 of 40, which makes the button a circle; change both
// together. The menu indicator is suppressed so that the button with a menu looks like its
// neighbours.
void estiloBotonVisor(QToolButton* b) {
    b->setFixedSize(40, 40);
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 138); border: none; "
                                    "border-radius: 20px; }"
                                    "QToolButton::menu-indicator { image: none; width: 0; }"));
}

} // namespace

// ---- Nombre seguro y descarga ----

QString VisorImagenAcciones::nombreSeguro(const QString& nombreBase) {
    // Two passes are needed because the first one leaves existing underscores alone: "a_ b"
    // becomes "a__b" and only the second turns it into "a_b". "Folio 12/A" ends as "Folio_12_A".
    // Dots are replaced too, so the only extension is the one descargar appends.
    static const QRegularExpression otros(QStringLiteral("[^A-Za-z0-9_-]+"));
    static const QRegularExpression guiones(QStringLiteral("_+"));
    QString s = nombreBase.trimmed();
    s.replace(otros, QStringLiteral("_"));
    s.replace(guiones, QStringLiteral("_"));
    // Un nombre de solo símbolos queda en "_": tampoco dice nada.
    return s.isEmpty() || s == u"_" ? QStringLiteral("imagen") : s;
}

// The arguments are taken by value because the coroutine suspends during the request and
// references could outlive the caller's strings. There is no value on a failed request or an empty
// body; the caller decides what to tell the user.
QCoro::Task<std::optional<ImagenDescargada>> VisorImagenAcciones::descargar(QString url, QString nombreBase) {
    const QString u = url.trimmed();
    ClienteHttp cliente = clientePlano();
    PeticionHttp p = PeticionHttp::get(u);
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    p.seguirRedirecciones = true;
    // La imagen puede estar en cualquier servidor; la petición no lleva credencial.
    p.redireccionesAOtroServidor = true;
    // Only 200 to 299 counts as a picture; the body of an error page must not end up saved as one.
    p.validarEstado = [](int estado) { return estado >= 200 && estado <= 299; };
    auto tarea = cliente.enviar(std::move(p));
    const auto r = co_await intentar(tarea);
    if (!r) {
        qDebug().noquote() << QStringLiteral(u"VisorImagen: no se descargó ") + u + u' ' + textoError(r.fallo());
        co_return std::nullopt;
    }
    // A response that holds something other than bytes is treated like an empty one.
    const QByteArray bytes = r->esBytes() ? r->bytes() : QByteArray();
    if (bytes.isEmpty()) {
        qDebug().noquote() << QStringLiteral(u"VisorImagen: respuesta vacía de ") + u;
        co_return std::nullopt;
    }
    // Drops parameters and normalises case: "image/PNG; q=1" gives "image/png" and then ".png". A
    // type outside image/, such as "application/octet-stream", or a missing header is handled as
    // JPEG, so mime is never empty for the share step.
    QString mime = r->cabeceras.valor(QStringLiteral("content-type")).section(u';', 0, 0).trimmed().toLower();
    if (!mime.startsWith(QLatin1String("image/"))) mime = QStringLiteral("image/jpeg");
    QString extension = QStringLiteral(".jpg");
    if (mime == u"image/png")
        extension = QStringLiteral(".png");
    else if (mime == u"image/webp")
        extension = QStringLiteral(".webp");
    else if (mime == u"image/gif")
        extension = QStringLiteral(".gif");
    else if (mime == u"image/heic")
        extension = QStringLiteral(".heic");
    co_return ImagenDescargada{bytes, mime, nombreSeguro(nombreBase) + extension};
}

// With no window in view there is nothing to attach the dialog to, so the task ends at once, just
// as with a blank address.
QCoro::Task<> VisorImagenAcciones::mostrar(QString nombreBase, QString titulo, QString url) {
    const QString u = url.trimmed();
    if (u.isEmpty()) co_return;
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return;
    auto* visor = new VisorImagenDialogo(ventana, std::move(nombreBase), std::move(titulo), u);
    co_await DialogoKit::abrirYEsperar(visor);
}

// ---- Área con zoom ----

AreaZoomImagen::AreaZoomImagen(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("areaZoomImagen"));
}

void AreaZoomImagen::ponerImagen(const QImage& imagen) {
    imagen_ = imagen;
    update();
}

void AreaZoomImagen::restablecer() {
    escala_ = 1;
    desplazamiento_ = {};
    update();
}

// Works in two coordinate systems: a point on the widget equals desplazamiento_ plus escala_ times
// the content point. With scale 1, no offset, factor 2 and centre (100, 50), the content point is
// (100, 50) and the new offset is (-100, -50), so that point stays under the cursor.
void AreaZoomImagen::acercar(qreal factor, QPointF centro) {
    const qreal nueva = std::clamp(escala_ * factor, 1.0, 5.0);
    // At either limit the clamp returns the present scale, for example 5 × 1.25 goes back to 5,
    // and there is nothing to move or repaint.
    if (qFuzzyCompare(nueva, escala_)) return;
    // El punto bajo el cursor queda donde estaba.
    const QPointF contenido = (centro - desplazamiento_) / escala_;
    // The content point above has to be computed with the old scale, so the assignment can't move
    // up.
    escala_ = nueva;
    desplazamiento_ = centro - contenido * escala_;
    acotar_();
    update();
}

// An area 400 wide at scale 2 may shift from -400 to 0. At scale 1 both ends are 0, so an unzoomed
// picture can't be dragged. The min with 0 keeps the lower bound from passing the upper one, which
// std::clamp requires. Call it after any change of scale, offset or size.
void AreaZoomImagen::acotar_() {
    // La vista nunca deja ver más allá del borde del área ampliada.
    const qreal minX = width() - width() * escala_;
    const qreal minY = height() - height() * escala_;
    desplazamiento_.setX(std::clamp(desplazamiento_.x(), std::min(minX, 0.0), 0.0));
    desplazamiento_.setY(std::clamp(desplazamiento_.y(), std::min(minY, 0.0), 0.0));
}

void AreaZoomImagen::paintEvent(QPaintEvent*) {
    if (imagen_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Translate goes before scale so that the offset stays in widget pixels, the same relation
    // acercar solves for. In the other order the offset would be multiplied by the zoom.
    p.translate(desplazamiento_);
    p.scale(escala_, escala_);
    // The fit is recomputed from the current size at each paint, so a resize needs no stored
    // rectangle. An 800×400 picture in a 400×300 area becomes 400×200 and starts at (0, 50).
    const QSizeF tam = QSizeF(imagen_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF destino(QPointF((width() - tam.width()) / 2, (height() - tam.height()) / 2), tam);
    p.drawImage(destino, imagen_);
}

void AreaZoomImagen::wheelEvent(QWheelEvent* e) {
    // A usual wheel notch reports 120, so two notches up give 1.25² = 1.5625 and one down gives
    // 0.8. Finer devices send fractions of a notch and get a proportional zoom.
    const qreal pasos = e->angleDelta().y() / 120.0;
    if (pasos != 0) acercar(std::pow(1.25, pasos), e->position());
    e->accept();
}

// arrastre_ doubles as the "dragging" flag: it has a value only between a left press and the next
// release.
void AreaZoomImagen::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) arrastre_ = e->position();
}

void AreaZoomImagen::mouseMoveEvent(QMouseEvent* e) {
    if (!arrastre_) return;
    // Adds only the movement since the previous event, which is why arrastre_ moves along with the
    // cursor. Measuring from the initial press would add the same distance again on each event.
    desplazamiento_ += e->position() - *arrastre_;
    arrastre_ = e->position();
    acotar_();
    update();
}

void AreaZoomImagen::mouseReleaseEvent(QMouseEvent*) {
    arrastre_.reset();
}

void AreaZoomImagen::mouseDoubleClickEvent(QMouseEvent*) {
    restablecer();
}

// The permitted offset depends on the size: at scale 2, shrinking from 400 to 200 wide moves the
// limit from -400 to -200, and an old offset could show an empty strip.
void AreaZoomImagen::resizeEvent(QResizeEvent*) {
    acotar_();
}

// ---- Diálogo ----

VisorImagenDialogo::VisorImagenDialogo(QWidget* ventana, QString nombreBase, QString titulo, QString url)
    : DialogoKit(ventana, false)
    , nombreBase_(std::move(nombreBase))
    , titulo_(std::move(titulo))
    , url_(std::move(url)) {
    setObjectName(QStringLiteral("visorImagen"));
    setAccessibleName(titulo_);

    // All layers share cell (0, 0), and siblings created later are drawn above earlier ones:
    // picture, spinner, broken-image icon and finally the bar. Creation order is therefore the
    // stacking order.
    auto* capas = new QGridLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);

    area_ = new AreaZoomImagen(this);
    capas->addWidget(area_, 0, 0);

    cargando_ = new IndicadorCircular(40, 4, this);
    cargando_->setObjectName(QStringLiteral("cargandoImagen"));
    cargando_->setColor(QColor(255, 255, 255, 179));
    // The spinner and the broken-image icon sit over the zoom area; letting the mouse through
    // keeps wheel and drag working there.
    cargando_->setAttribute(Qt::WA_TransparentForMouseEvents);
    capas->addWidget(cargando_, 0, 0, Qt::AlignCenter);

    rota_ = new QLabel(this);
    rota_->setObjectName(QStringLiteral("imagenRota"));
    rota_->setPixmap(
        iconoMaterial(QStringLiteral("broken_image"), QColor(255, 255, 255, 138), 64).pixmap(64, 64));
    rota_->setAttribute(Qt::WA_TransparentForMouseEvents);
    rota_->hide();
    capas->addWidget(rota_, 0, 0, Qt::AlignCenter);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("barraVisor"));
    // El título y los botones van en blanco encima de la foto: un velo oscuro bajo la barra
    // los deja leer también sobre una foto clara.
    barra->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name so that the veil doesn't cascade to the buttons and
    // labels inside the bar.
    barra->setStyleSheet(QStringLiteral("QWidget#barraVisor { background: rgba(0, 0, 0, 0.55); }"));
    marcarEncimaDeHermanos(barra);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(4, 4, 4, 0);
    fila->setSpacing(4);

    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                                  QStringLiteral("cerrarVisor"), barra);
    cerrar->setColorIcono(Qt::white);
    estiloBotonVisor(cerrar);
    connect(cerrar, &QToolButton::clicked, this, &VisorImagenDialogo::cerrar_);
    fila->addWidget(cerrar);
    // The row already puts 4 between items, so adding 8 - 4 leaves 8 in total before the title.
    fila->addSpacing(8 - fila->spacing());

    auto* textoTitulo = new TextoLineas(titulo_, barra);
    textoTitulo->setObjectName(QStringLiteral("tituloVisor"));
    textoTitulo->setLineasMaximas(1);
    textoTitulo->setEstilo(AppTheme::actual().fuente(RolTexto::tituloMediano), QColor(Qt::white));
    // The title is the only stretching item, which pushes the buttons to the far end and makes a
    // long title give way to them.
    textoTitulo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fila->addWidget(textoTitulo, 1, Qt::AlignVCenter);

    anilloOcupado_ = new IndicadorCircular(20, 2, barra);
    anilloOcupado_->setObjectName(QStringLiteral("ocupadoVisor"));
    anilloOcupado_->setColor(QColor(Qt::white));
    anilloOcupado_->hide();
    fila->addWidget(anilloOcupado_, 0, Qt::AlignVCenter);

    compartir_ = new BotonIcono(QStringLiteral("share"), QStringLiteral("Compartir"),
                                QStringLiteral("compartirImagen"), barra);
    compartir_->setColorIcono(Qt::white);
    estiloBotonVisor(compartir_);
    connect(compartir_, &QToolButton::clicked, this, &VisorImagenDialogo::compartir);
    fila->addWidget(compartir_);

    guardar_ = new BotonIcono(QStringLiteral("download"), QStringLiteral("Guardar"),
                              QStringLiteral("guardarImagen"), barra);
    guardar_->setColorIcono(Qt::white);
    estiloBotonVisor(guardar_);
    connect(guardar_, &QToolButton::clicked, this, &VisorImagenDialogo::guardar);
    fila->addWidget(guardar_);

    auto* mas = new BotonIcono(QStringLiteral("more_vert"), QStringLiteral(u"Más acciones"),
                               QStringLiteral("masAcciones"), barra);
    mas->setColorIcono(Qt::white);
    estiloBotonVisor(mas);
    // Without this mode a plain click would not open the menu, since the button has no clicked
    // handler of its own.
    mas->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(mas);
    auto* abrir = menu->addAction(QStringLiteral("Abrir en navegador"));
    abrir->setObjectName(QStringLiteral("abrirEnNavegador"));
    connect(abrir, &QAction::triggered, this, &VisorImagenDialogo::abrirEnNavegador);
    auto* copiar = menu->addAction(QStringLiteral("Copiar enlace"));
    copiar->setObjectName(QStringLiteral("copiarEnlace"));
    connect(copiar, &QAction::triggered, this, &VisorImagenDialogo::copiarEnlace);
    mas->setMenu(menu);
    fila->addWidget(mas);

    capas->addWidget(barra, 0, 0, Qt::AlignTop);

    // Must stay last: a QCoro task starts running on the call itself, and cargarImagen_ uses the
    // area, the spinner and the broken-image icon created above.
    lanzar(cargarImagen_(), QStringLiteral("VisorImagen"));
}

VisorImagenDialogo::~VisorImagenDialogo() = default;

void VisorImagenDialogo::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::black);
}

// An empty error string is what lets the flow go on to decoding. A request failure, an empty body
// and a failed decode all meet at the end, where the spinner gives way to the broken-image icon.
// estadoImagen_ leaves "cargando" once, for either "imagen" or "fallo".
QCoro::Task<> VisorImagenDialogo::cargarImagen_() {
    const QString url = url_;
    ClienteHttp cliente = clientePlano();
    PeticionHttp p = PeticionHttp::get(url);
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    auto tarea = cliente.enviar(std::move(p));
    const auto r = co_await intentar(tarea);
    QString error = r ? QString() : textoError(r.fallo());
    const QByteArray bytes = r && r->esBytes() ? r->bytes() : QByteArray();
    if (r && bytes.isEmpty()) error = QStringLiteral("La imagen llegó vacía");
    if (error.isEmpty()) {
        // Una foto grande se decodifica fuera del hilo de la ventana.
        auto tarea2 = decodificarImagenEnSegundoPlano(bytes, {}, false);
        const auto img = co_await intentar(tarea2);
        if (img && !img->imagen.isNull()) {
            area_->ponerImagen(img->imagen);
            cargando_->hide();
            estadoImagen_ = QStringLiteral("imagen");
            co_return;
        }
        error = img ? img->error : textoError(img.fallo());
    }
    qDebug().noquote() << QStringLiteral(u"VisorImagen: no cargó ") + url + u' ' + error;
    cargando_->hide();
    rota_->show();
    estadoImagen_ = QStringLiteral("fallo");
}

void VisorImagenDialogo::cerrar_() {
    // Solo cuando el visor es lo de arriba: si no, cerrarTope cerraría otra cosa.
    if ((DialogoKit::tope() == this || QApplication::activeModalWidget() == this) && AppNav::cerrarTope())
        return;
    // Reached when something else is on top or cerrarTope reported that it closed nothing; the
    // dialog then closes itself with an empty result.
    cerrarCon({});
}

// Locks only share and save, the two that download. Closing, zooming and the menu actions stay
// usable meanwhile.
void VisorImagenDialogo::ponerOcupado_(bool ocupado) {
    ocupado_ = ocupado;
    anilloOcupado_->setVisible(ocupado);
    compartir_->setEnabled(!ocupado);
    guardar_->setEnabled(!ocupado);
}

void VisorImagenDialogo::ejecutar_(Accion accion) {
    // The buttons are disabled while busy, but guardar and compartir are public and can be called
    // directly, so the guard is here as well.
    if (ocupado_) return;
    ponerOcupado_(true);
    lanzar(correr_(this, std::move(accion)), QStringLiteral("VisorImagen"));
}

// a mano: la acción sigue aunque se cierre el visor (trabaja con copias), así que no se liga a él;
// al terminar solo se suelta el visor si sigue.
QCoro::Task<> VisorImagenDialogo::correr_(QPointer<VisorImagenDialogo> visor, Accion accion) {
    // accion lives in this coroutine's frame, and that matters: the lambda is itself a coroutine
    // that reads its captures from the closure, so the closure has to exist until the wait below
    // ends.
    auto tarea = accion();
    // Capturing the failure instead of letting it escape guarantees that the line releasing the
    // buttons is reached.
    const auto hecho = co_await intentar(tarea);
    ignorarFallo(hecho, "las acciones avisan sus propios fallos; aquí solo se suelta el visor");
    if (visor) visor->ponerOcupado_(false);
}

void VisorImagenDialogo::guardar() {
    // Las acciones trabajan con copias: el visor puede cerrarse mientras corren.
    ejecutar_([base = nombreBase_, url = url_]() -> QCoro::Task<> {
        auto tarea = VisorImagenAcciones::descargar(url, base);
        const auto imagen = co_await std::move(tarea);
        if (!imagen) {
            AppSnackbar::banner(tituloAviso, QStringLiteral("No se pudo descargar la imagen."));
            co_return;
        }
        auto guardado = PlataformaArchivos::actual().guardarArchivo(
            QStringLiteral("Guardar imagen"), imagen->nombreArchivo, extensionesImagen(), imagen->bytes);
        const auto ruta = co_await intentar(guardado);
        // Two levels to tell apart: ruta says whether saving failed, and *ruta whether a path came
        // back. Success without a path ends silently, with no "saved" notice.
        if (ruta) {
            if (*ruta) AppSnackbar::banner(tituloAviso, QStringLiteral("Imagen guardada"));
            co_return;
        }
        qDebug().noquote() << QStringLiteral(u"VisorImagen: no se guardó ") + imagen->nombreArchivo + u' ' +
                                  textoError(ruta.fallo());
        avisarFallo(ruta, {.titulo = tituloAviso,
                           .siNo = QStringLiteral("No se pudo guardar la imagen."),
                           .texto = TextoDeFallo::fijo});
    });
}

void VisorImagenDialogo::compartir() {
    ejecutar_([base = nombreBase_, titulo = titulo_, url = url_]() -> QCoro::Task<> {
        auto tarea = VisorImagenAcciones::descargar(url, base);
        const auto imagen = co_await std::move(tarea);
        if (!imagen) {
            AppSnackbar::banner(tituloAviso, QStringLiteral("No se pudo descargar la imagen."));
            co_return;
        }
        // Sharing takes file paths rather than bytes, so the picture goes to a temporary file
        // first, under the already cleaned name.
        const auto ruta = intentarAhora([&] { return escribirBytesTemp(imagen->bytes, imagen->nombreArchivo); });
        // One variable gathers the failure of either step, writing the file or sharing it, so both
        // end in the same log line and notice. A successful share returns before reaching them.
        std::exception_ptr fallo = ruta.fallo();
        if (ruta) {
            QList<ArchivoCompartir> archivos;
            archivos.append(ArchivoCompartir{*ruta, imagen->mime});
            auto compartir = PlataformaArchivos::actual().compartir(archivos, QString(), titulo.trimmed());
            const auto compartido = co_await intentar(compartir);
            if (compartido) co_return;
            fallo = compartido.fallo();
        }
        qDebug().noquote() << QStringLiteral(u"VisorImagen: no se compartió ") + imagen->nombreArchivo +
                                  u' ' + textoError(fallo);
        avisarFallo(fallo, {.titulo = tituloAviso,
                            .siNo = QStringLiteral("No se pudo compartir la imagen."),
                            .texto = TextoDeFallo::fijo});
    });
}

void VisorImagenDialogo::abrirEnNavegador() {
    const QUrl u(url_, QUrl::StrictMode);
    // The scheme is lowered so that "HTTPS" passes; a "file" address or one without a host is
    // refused. Refusal and a failed opening give the same notice.
    const QString esquema = u.scheme().toLower();
    // Al sistema solo van direcciones web: una imagen del servidor no debe poder lanzar
    // otro tipo de programa.
    const bool web = u.isValid() && (esquema == u"http" || esquema == u"https") && !u.host().isEmpty();
    if (!web || !PlataformaArchivos::actual().abrirUrl(u))
        AppSnackbar::banner(tituloAviso, QStringLiteral("No se pudo abrir el enlace."));
}

void VisorImagenDialogo::copiarEnlace() {
    QGuiApplication::clipboard()->setText(url_);
    AppSnackbar::banner(tituloAviso, QStringLiteral("Enlace copiado"));
}

} // namespace nuvra
