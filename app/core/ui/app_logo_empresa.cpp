/*
 * Downloads a company's logo, decodes it away from the widget and draws it in a fixed box. Each
 * change of company or address creates a new Carga, which a coroutine fills in; mostrar_ then
 * chooses between the ring, the image and the placeholder. The current Carga is compared by
 * pointer, so a result that arrives late for an earlier company is dropped. Painting works from a
 * pixmap scaled to the screen's density.
 */
#include "core/ui/app_logo_empresa.h"

#include "config/api_config.h"
#include "core/pdf/imagen_pdf.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"

#include <QPainter>

namespace nuvra {

QCoro::Task<std::optional<QByteArray>> cargarBytesLogoEmpresaParaUi(int idEmpresa, QString urlGuardada) {
    if (urlGuardada.trimmed().isEmpty()) co_return std::nullopt;
    const QStringList candidatas = urlsCandidatasLogoEmpresa(urlGuardada, ApiConfig::baseUrl(), idEmpresa);
    for (const QString& url : candidatas) {
        auto tarea = descargarBytesLogoEmpresaDesdeUrl(url);
        const auto bytes = co_await std::move(tarea);
        // The first candidate that returns bytes wins. A missing or empty answer moves on to the
        // next, so the order of the list sets the priority.
        if (bytes && !bytes->isEmpty()) co_return bytes;
    }
    co_return std::nullopt;
}

AppLogoEmpresa::AppLogoEmpresa(int idEmpresa, QString urlLogo, qreal ancho, qreal alto, QWidget* placeholder,
                               Ajuste ajuste, QWidget* parent)
    : QWidget(parent)
    , idEmpresa_(idEmpresa)
    , urlLogo_(std::move(urlLogo))
    , tamano_(qRound(ancho), qRound(alto))
    , ajuste_(ajuste)
    , placeholder_(placeholder) {
    setObjectName(QStringLiteral("logoEmpresa"));
    setFixedSize(tamano_);
    if (placeholder_) {
        placeholder_->setParent(this);
        placeholder_->setGeometry(rect());
    }
    anillo_ = new IndicadorCircular(18, 2, this);
    anillo_->setObjectName(QStringLiteral("cargandoLogo"));
    anillo_->setGeometry((tamano_.width() - 18) / 2, (tamano_.height() - 18) / 2, 18, 18);
    programarCarga_();
}

AppLogoEmpresa::~AppLogoEmpresa() = default;

void AppLogoEmpresa::ponerEmpresa(int idEmpresa, QString urlLogo) {
    idEmpresa_ = idEmpresa;
    urlLogo_ = std::move(urlLogo);
    programarCarga_();
}

void AppLogoEmpresa::programarCarga_() {
    const QString url = urlLogo_.trimmed();
    const QString clave = QString::number(idEmpresa_) + u'|' + url;
    // The same company and trimmed address do not start again, even if the earlier load ended
    // without a logo.
    if (clave == clave_ && carga_) return;
    clave_ = clave;
    // La carga anterior no se cancela: al terminar ve que ya no es la vigente y no se muestra.
    carga_ = std::make_shared<Carga>();
    const bool pedir = !url.isEmpty() || idEmpresa_ > 0;
    // Called while the new load is still unfinished, so the ring appears and the old logo stops
    // being drawn before the download begins.
    mostrar_();
    // A lo más tres píxeles de pantalla por punto: lo que el logo llega a dibujar.
    lanzar(correrCarga_(carga_, idEmpresa_, url, pedir, tamano_ * 3, ajuste_ == Ajuste::cubrir),
           QStringLiteral("AppLogoEmpresa"));
}

// Holds its own reference to the load, so it can finish writing there even after ponerEmpresa has
// replaced it. Only the load that is still current refreshes the widget.
QCoro::Task<> AppLogoEmpresa::correrCarga_(std::shared_ptr<Carga> carga, int id, QString url, bool pedir,
                                           QSize lectura, bool cubrir) {
    std::optional<QByteArray> bytes;
    if (pedir) {
        auto tarea = cargarBytesLogoEmpresaParaUi(id, url);
        bytes = co_await std::move(tarea);
    }
    if (bytes) {
        auto lectura2 = decodificarImagenEnSegundoPlano(*bytes, {}, false, lectura,
                                                        cubrir ? AjusteImagen::llenar : AjusteImagen::contener);
        ImagenDecodificada leida = co_await std::move(lectura2);
        carga->imagen = std::move(leida.imagen);
    }
    carga->bytes = std::move(bytes);
    // Set after the image and the bytes, because mostrar_ and vista read them only once this is
    // true.
    carga->terminada = true;
    if (carga_ == carga) mostrar_();
}

void AppLogoEmpresa::mostrar_() {
    const bool terminada = carga_ && carga_->terminada;
    // When the bytes match those already on display, the image and its scaled copy are kept.
    if (terminada && carga_->bytes && *carga_->bytes != bytesVista_) {
        // Bytes que no son imagen (o una demasiado grande) dejan el respaldo, igual que no tener logo.
        bytesVista_ = carga_->imagen.isNull() ? QByteArray() : *carga_->bytes;
        imagen_ = carga_->imagen;
        escalada_ = {};
    }
    // The bytes are checked as well as the image: a load without a logo leaves the previous
    // company's image in imagen_, and it must not be shown.
    const bool conImagen = terminada && carga_->bytes && !imagen_.isNull();
    anillo_->setVisible(!terminada);
    if (placeholder_) placeholder_->setVisible(terminada && !conImagen);
    update();
}

QString AppLogoEmpresa::vista() const {
    if (!carga_ || !carga_->terminada) return QStringLiteral("cargando");
    return carga_->bytes && !imagen_.isNull() ? QStringLiteral("imagen") : QStringLiteral("placeholder");
}

void AppLogoEmpresa::resizeEvent(QResizeEvent*) {
    escalada_ = {};
    if (placeholder_) placeholder_->setGeometry(rect());
}

void AppLogoEmpresa::paintEvent(QPaintEvent*) {
    if (vista() != u"imagen") return;
    const qreal dpr = devicePixelRatioF();
    // The size is in device pixels: a 40 × 40 box on a screen with ratio 2 asks for 80 × 80, which
    // keeps the logo sharp.
    const QSize destino(qRound(width() * dpr), qRound(height() * dpr));
    if (escalada_.isNull() || escalada_.size() != destino) {
        const QImage img = ajuste_ == Ajuste::cubrir
                               ? cubrirTamano(imagen_, destino)
                               : imagen_.scaled(destino, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        escalada_ = QPixmap::fromImage(img);
        escalada_.setDevicePixelRatio(dpr);
    }
    QPainter p(this);
    // Back to logical units to centre it. With ratio 2, an 80 × 40 pixmap measures 40 × 20 and in
    // a 40 × 40 box is drawn at y = 10.
    const QSizeF logico = QSizeF(escalada_.size()) / dpr;
    p.drawPixmap(QPointF((width() - logico.width()) / 2, (height() - logico.height()) / 2), escalada_);
}

} // namespace nuvra
