/*
 * Shows one photo in a square slot and keeps it in step with the data its host supplies. New data
 * goes through actualizar_, which refreshes the captions and, if the photo's source changed,
 * starts a local decode or a remote download as a coroutine. Each outcome ends in ponerVista_,
 * which sets the view state and the visibility of the placeholder, AVIF mark and ring, while
 * paintEvent draws the background and the finished image. A turn counter shared by the loads lets
 * a late result from an earlier photo be dropped.
 */
#include "core/ui/app_photo_slot.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/marcas_acomodo.h"
#include "core/ui/vigia_tema.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace nuvra {

namespace {

// Used for both the painted outline and the caption's lower corners, so the two curves match.
constexpr int radio = 10;
constexpr int altoLeyenda = 22;
constexpr int ladoQuitar = 24;

QFont fuentePx(qreal px, int peso) {
    QFont f;
    f.setPixelSize(qRound(px));
    f.setWeight(static_cast<QFont::Weight>(peso));
    return f;
}

// These labels let the mouse through, so a click on an icon or text reaches the slot's own
// mouseReleaseEvent.
QLabel* etiquetaTransparente(QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

} // namespace

// The order matters: the fixed size comes first because construir_ copies rect() into its
// children, and the children must exist before pintarIconos_ and actualizar_ use them. The first
// update is forced because nothing has been loaded yet.
AppPhotoSlot::AppPhotoSlot(DatosHuecoFoto datos, QWidget* parent)
    : QWidget(parent)
    , datos_(std::move(datos)) {
    setObjectName(QStringLiteral("huecoFoto%1").arg(datos_.numero));
    setFixedSize(lado, lado);
    setCursor(Qt::PointingHandCursor);
    construir_();
    pintarIconos_();
    // The icon pixmaps have the theme colours baked in, so they are made again on a theme change.
    // The update() call repaints the background, which paintEvent reads from the theme.
    alCambiarTema(this, [this] {
        pintarIconos_();
        update();
    });
    actualizar_(true);
}

AppPhotoSlot::~AppPhotoSlot() = default;

void AppPhotoSlot::construir_() {
    placeholder_ = new QWidget(this);
    placeholder_->setObjectName(QStringLiteral("placeholderFoto"));
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The slot has no layout of its own. Since its size never changes, geometry set once here
    // stays right.
    placeholder_->setGeometry(rect());
    auto* col = new QVBoxLayout(placeholder_);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(4);
    col->addStretch(1);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(2);
    fila->addStretch(1);
    iconoAnadir_ = etiquetaTransparente(placeholder_);
    iconoCamara_ = etiquetaTransparente(placeholder_);
    fila->addWidget(iconoAnadir_);
    fila->addWidget(iconoCamara_);
    fila->addStretch(1);
    col->addLayout(fila);
    textoAnadir_ = etiquetaTransparente(placeholder_);
    textoAnadir_->setObjectName(QStringLiteral("textoAnadirFoto"));
    textoAnadir_->setFont(fuentePx(11, 400));
    textoAnadir_->setWordWrap(true);
    col->addWidget(textoAnadir_);
    col->addStretch(1);

    indicadorAvif_ = new QWidget(this);
    indicadorAvif_->setObjectName(QStringLiteral("indicadorAvif"));
    marcarEncimaDeHermanos(indicadorAvif_);
    indicadorAvif_->setAttribute(Qt::WA_TransparentForMouseEvents);
    indicadorAvif_->setGeometry(rect());
    auto* colAvif = new QVBoxLayout(indicadorAvif_);
    colAvif->setSpacing(2);
    colAvif->addStretch(1);
    iconoAvif_ = etiquetaTransparente(indicadorAvif_);
    textoAvif_ = etiquetaTransparente(indicadorAvif_);
    textoAvif_->setText(QStringLiteral("AVIF"));
    textoAvif_->setFont(fuentePx(12, 700));
    colAvif->addWidget(iconoAvif_);
    colAvif->addWidget(textoAvif_);
    colAvif->addStretch(1);

    anillo_ = new IndicadorCircular(28, 2, this);
    anillo_->setObjectName(QStringLiteral("cargandoFoto"));
    anillo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centred by hand: (100 - 28) / 2 = 36, so the ring covers 36 to 64 on both axes.
    anillo_->setGeometry((lado - 28) / 2, (lado - 28) / 2, 28, 28);

    leyenda_ = etiquetaTransparente(this);
    leyenda_->setObjectName(QStringLiteral("leyendaCambiarFoto"));
    leyenda_->setGeometry(0, lado - altoLeyenda, lado, altoLeyenda);
    leyenda_->setFont(fuentePx(10, 600));
    leyenda_->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(0, 0, 0, 115); color: white; "
                       "border-bottom-left-radius: %1px; border-bottom-right-radius: %1px; }")
            .arg(radio));

    quitar_ = new QToolButton(this);
    quitar_->setObjectName(QStringLiteral("quitarFoto"));
    quitar_->setCursor(Qt::PointingHandCursor);
    quitar_->setAutoRaise(true);
    quitar_->setIconSize(QSize(16, 16));
    // With a side of 100, x is 100 - 4 - 24 = 72, which leaves 4 px to the top and right edges.
    // The corner radius of half the side, 12, makes the button round.
    quitar_->setGeometry(lado - 4 - ladoQuitar, 4, ladoQuitar, ladoQuitar);
    quitar_->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 140); border: none; "
                                          "border-radius: %1px; padding: 0; }")
                               .arg(ladoQuitar / 2));
    // The callback is looked up at click time, so one replaced through ponerDatos takes effect
    // without reconnecting.
    connect(quitar_, &QToolButton::clicked, this, [this] {
        if (datos_.alQuitar) datos_.alQuitar();
    });
}

void AppPhotoSlot::pintarIconos_() {
    const auto& c = AppTheme::actual().colores;
    iconoAnadir_->setPixmap(iconoMaterial(QStringLiteral("add"), c.onSurfaceVariant, 20).pixmap(20, 20));
    iconoCamara_->setPixmap(
        iconoMaterial(QStringLiteral("photo_camera"), c.onSurfaceVariant, 22).pixmap(22, 22));
    QPalette pal = textoAnadir_->palette();
    pal.setColor(QPalette::WindowText, c.onSurfaceVariant);
    textoAnadir_->setPalette(pal);
    iconoAvif_->setPixmap(iconoMaterial(QStringLiteral("image"), c.primary, 28).pixmap(28, 28));
    pal = textoAvif_->palette();
    pal.setColor(QPalette::WindowText, c.primary);
    textoAvif_->setPalette(pal);
    quitar_->setIcon(iconoMaterial(QStringLiteral("close"), Qt::white, 16));
}

// Replaces the whole set, callbacks included, so a host must pass every field again and not just
// the one that changed.
void AppPhotoSlot::ponerDatos(DatosHuecoFoto datos) {
    datos_ = std::move(datos);
    actualizar_(false);
}

// Either sign is enough and case is ignored: an empty MIME with "FOTO.AVIF" gives true. The path
// must end in the extension, so actualizar_ passes it already trimmed.
bool AppPhotoSlot::esAvif(const QString& mime, const QString& ruta) {
    return mime.toLower().contains(QLatin1String("avif")) || ruta.toLower().endsWith(QLatin1String(".avif"));
}

QString AppPhotoSlot::vista() const {
    switch (vista_) {
    case Vista::cargando:
        return QStringLiteral("cargando");
    case Vista::imagen:
        return QStringLiteral("imagen");
    case Vista::indicadorAvif:
        return QStringLiteral("indicadorAvif");
    case Vista::placeholder:
        break;
    }
    return QStringLiteral("placeholder");
}

// Captions and buttons are refreshed on every call; the photo itself is reloaded only when forced
// or when its source differs from the recorded one.
void AppPhotoSlot::actualizar_(bool forzar) {
    const int n = datos_.numero;
    textoAnadir_->setText(QStringLiteral(u"Añadir foto %1").arg(n));
    leyenda_->setText(QStringLiteral("Cambiar (%1)").arg(n));
    quitar_->setToolTip(QStringLiteral("Quitar foto %1").arg(n));
    quitar_->setAccessibleName(quitar_->toolTip());

    const bool local = datos_.tieneFotoLocal();
    const bool remota = datos_.tieneFotoRemota();
    leyenda_->setVisible(local || remota);
    quitar_->setVisible((local || remota) && static_cast<bool>(datos_.alQuitar));

    // La foto se vuelve a leer solo cuando cambia lo que la define; cambiar el número o
    // las acciones no la recarga.
    const QString url = remota ? urlImagenArticuloPantalla(datos_.urlRemota) : QString();
    const QString ruta = local ? datos_.rutaLocal.trimmed() : QString();
    const QByteArray bytes = local ? datos_.bytesLocal : QByteArray();
    const QString mime = local ? datos_.mimeLocal : QString();
    if (!forzar && hayVista_ && url == urlVista_ && ruta == rutaVista_ && mime == mimeVista_ &&
        bytes == bytesVista_) {
        update();
        return;
    }
    hayVista_ = true;
    urlVista_ = url;
    rutaVista_ = ruta;
    bytesVista_ = bytes;
    mimeVista_ = mime;
    // The turn advances before the branches, so switching to the empty placeholder also cancels
    // the effect of a load still running. Clearing the image keeps the old photo from being held
    // meanwhile.
    const std::uint64_t turno = ++turno_;
    imagen_ = {};

    if (local) {
        const bool avif = esAvif(mime, ruta);
        if (avif && bytes.isEmpty() && ruta.isEmpty()) {
            ponerVista_(Vista::indicadorAvif);
            return;
        }
        // Mientras se lee, el cuadro queda liso: un archivo local tarda poco.
        ponerVista_(Vista::cargando);
        lanzar(cargarLocal_(turno, ruta, bytes, avif), QStringLiteral("AppPhotoSlot"));
    } else if (remota) {
        // No fraction is known until the download reports one, so any value left by an earlier
        // photo is cleared.
        anillo_->setValor(std::nullopt);
        ponerVista_(Vista::cargando);
        lanzar(cargarRemota_(turno, url), QStringLiteral("AppPhotoSlot"));
    } else {
        ponerVista_(Vista::placeholder);
    }
}

void AppPhotoSlot::ponerVista_(Vista v) {
    vista_ = v;
    placeholder_->setVisible(v == Vista::placeholder);
    indicadorAvif_->setVisible(v == Vista::indicadorAvif);
    // The ring appears only for downloads, because urlVista_ is empty during a local read. This is
    // why actualizar_ records the source before it calls here.
    anillo_->setVisible(v == Vista::cargando && !urlVista_.isEmpty());
    // La leyenda y el botón van encima de la foto.
    leyenda_->raise();
    quitar_->raise();
    update();
}

// The parameters are taken by value because the coroutine outlives the caller's locals; references
// would dangle after the first suspension.
QCoro::Task<> AppPhotoSlot::cargarLocal_(std::uint64_t turno, QString ruta, QByteArray bytes, bool avif) {
    const qreal dpr = devicePixelRatioF();
    // The target is in physical pixels: at a device ratio of 1.5 the 100-unit side asks for 150 ×
    // 150, which keeps the photo sharp.
    const QSize destino(qRound(lado * dpr), qRound(lado * dpr));
    auto tarea = decodificarImagenEnSegundoPlano(bytes, ruta, avif, destino);
    const ImagenDecodificada r = co_await std::move(tarea);
    // actualizar_ may have run during the wait. A different turn means another photo owns the
    // slot, so nothing is touched.
    if (turno_ != turno) co_return;
    if (r.imagen.isNull()) {
        if (avif) {
            qDebug().noquote() << (bytes.isEmpty() ? QStringLiteral(u"AppPhotoSlot AVIF file falló: ")
                                                   : QStringLiteral(u"AppPhotoSlot AVIF memory falló: ")) +
                                      r.error;
        }
        // A failed AVIF still shows its own mark, which tells the user a file was chosen; other
        // formats fall back to the placeholder.
        ponerVista_(avif ? Vista::indicadorAvif : Vista::placeholder);
        co_return;
    }
    imagen_ = r.imagen;
    imagen_.setDevicePixelRatio(dpr);
    ponerVista_(Vista::imagen);
}

QCoro::Task<> AppPhotoSlot::cargarRemota_(std::uint64_t turno, QString url) {
    const qreal dpr = devicePixelRatioF();
    const QSize destino(qRound(lado * dpr), qRound(lado * dpr));
    // El progreso llega desde la descarga, que no es del hueco: lo mira a mano.
    auto progreso = [yo = QPointer<AppPhotoSlot>(this), turno](qint64 recibidos, qint64 total) {
        if (!yo || yo->turno_ != turno) return;
        // A total of zero or less means the size is unknown, so no fraction is given and no
        // division by zero occurs. With 50 of 200 bytes the ring gets 0.25.
        if (total > 0)
            yo->anillo_->setValor(static_cast<double>(recibidos) / static_cast<double>(total));
        else
            yo->anillo_->setValor(std::nullopt);
    };
    auto descarga = descargarImagenRemota(url, destino, std::move(progreso));
    const auto imagen = co_await intentar(descarga);
    // Un hueco que ya muestra otra cosa no anota el fallo de la foto vieja.
    if (turno_ != turno) co_return;
    if (!imagen) {
        registrarFalloImagenRemota(imagen.fallo(), QStringLiteral("AppPhotoSlot Image.network"), url);
        // The URL stays recorded as the current source, so receiving the same data again does not
        // start another download.
        ponerVista_(Vista::placeholder);
        co_return;
    }
    imagen_ = *imagen;
    imagen_.setDevicePixelRatio(dpr);
    ponerVista_(Vista::imagen);
}

void AppPhotoSlot::paintEvent(QPaintEvent*) {
    const auto& c = AppTheme::actual().colores;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), radio, radio);
    p.fillPath(forma, c.surface);
    // The clip is what rounds the photo's corners, so it must be set before the image or the AVIF
    // background is drawn. In the other two views only the surface colour is painted and the child
    // widgets supply the rest.
    p.setClipPath(forma);
    if (vista_ == Vista::indicadorAvif) {
        p.fillRect(rect(), c.surfaceContainerHighest.isValid() ? c.surfaceContainerHighest : c.surface);
    } else if (vista_ == Vista::imagen && !imagen_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), imagen_);
    }
}

void AppPhotoSlot::mouseReleaseEvent(QMouseEvent* e) {
    // The widget that took the press also gets the release, even outside its bounds, so the rect
    // test lets the user cancel by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && datos_.alTocar)
        datos_.alTocar();
}

} // namespace nuvra
