/*
 * Downloads a unit's photo, shrinks it in the background and paints it as a 16:9 button; failed
 * loads go to the log with addresses cut at their query or fragment. The constructor starts
 * `cargar_`, which waits for `descargarFoto_`, settles `foto_` and `rota_` and asks for a repaint.
 * `paintEvent` only reads those two fields, so it can run at any point of the download. On
 * failure, `cargar_` passes the address and the error to `logErrorImagenFlota`, which shares its
 * text-cutting helpers with `textoFalloSinConsultas`.
 */
#include "modulos/flota/flota_imagen.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/vigia_tema.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>

namespace nuvra {

namespace {

// Cualquier dirección dentro de un texto, sin su consulta ni su fragmento: el mensaje del
// cliente HTTP repite la dirección completa.
QString textoSinConsultas(const QString& texto) {
    // Group 1 keeps the scheme, host and path up to the first "?" or "#"; the rest is matched up
    // to the next whitespace and dropped, so the words after the address survive.
    static const QRegularExpression direccion(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*)[?#]\S*)"));
    QString r = texto;
    r.replace(direccion, QStringLiteral("\\1"));
    return r;
}

// El mismo error con el mensaje limpio, para que la consola no guarde la firma.
std::exception_ptr errorSinConsultas(std::exception_ptr error) {
    // Errors of another type come back untouched; the callers still pass their final text through
    // `textoSinConsultas`.
    const auto* e = falloDe<ErrorHttp>(error);
    if (!e) return error;
    const QString limpio = textoSinConsultas(e->mensaje());
    if (limpio == e->mensaje()) return error;
    // Only the message changes. Type, request, response (copied if there is one) and cause are
    // carried over, so code that looks at them finds the same values.
    return std::make_exception_ptr(
        ErrorHttp(e->tipo(), e->peticion(), limpio,
                  e->respuesta() ? std::optional<RespuestaHttp>(*e->respuesta()) : std::nullopt, e->causa()));
}

} // namespace

QString direccionSinConsulta(const QString& url) {
    qsizetype corte = url.size();
    // The earlier of the two marks wins: in "a.jpg?k=1#z" they sit at 5 and 9, so the cut is 5 and
    // "a.jpg" remains. With neither mark, `corte` stays at the full length and the text is
    // returned whole.
    for (const QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = url.indexOf(c);
        if (i >= 0) corte = std::min(corte, i);
    }
    return url.left(corte);
}

QString textoFalloSinConsultas(std::exception_ptr error) {
    return textoSinConsultas(mensajeDesdeDio(errorSinConsultas(std::move(error))));
}

void logErrorImagenFlota(const QString& url, std::exception_ptr error) noexcept {
    // The function is `noexcept`, so an exception leaving it would end the program; the whole body
    // therefore runs inside `intentarAhora`.
    const auto apuntado = intentarAhora([&] {
        const QString limpia = direccionSinConsulta(url);
        const std::exception_ptr limpio = errorSinConsultas(error);
        qDebug().noquote() << QStringLiteral("Flota: no cargó imagen ") + limpia +
                                  QStringLiteral(" (visible: ") + direccionSinConsulta(url.trimmed()) +
                                  QStringLiteral("): ") + textoSinConsultas(mensajeDesdeDio(limpio));
        registrarFalloImagenRemota(limpio, QStringLiteral("Flota"), limpia);
    });
    ignorarFallo(apuntado, "apuntar el fallo nunca es otro fallo: lo que falle al escribirlo se deja");
}

// --- Marco de la foto de la unidad ---

namespace {

constexpr int kRadioMarcoFoto = 12;
// La foto se guarda a lo más al doble del marco más grande (pantallas de alta densidad).
const QSize kTopeFotoMarco(MarcoFotoUnidad::kAnchoMaximo * 2, MarcoFotoUnidad::kAnchoMaximo * 9 / 8);

// El rectángulo de `tam` centrado y entero dentro de `caja`.
QRectF enteraEnMarcoFoto(const QSizeF& tam, const QRectF& caja) {
    // An empty size has no proportion to keep, so it gives an empty rectangle. A 400 by 400 photo
    // in a 638 by 358 box becomes 358 by 358, with 140 free on each side.
    if (tam.isEmpty()) return {};
    const QSizeF cabe = tam.scaled(caja.size(), Qt::KeepAspectRatio);
    return {caja.center().x() - cabe.width() / 2, caja.center().y() - cabe.height() / 2, cabe.width(),
            cabe.height()};
}

} // namespace

MarcoFotoUnidad::MarcoFotoUnidad(QString url, QWidget* parent)
    : QAbstractButton(parent)
    , url_(url.trimmed()) {
    setObjectName(QStringLiteral("fotoUnidadDetalle"));
    setToolTip(QStringLiteral("Ver foto"));
    setAccessibleName(QStringLiteral("Ver foto de la unidad"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    setMaximumWidth(kAnchoMaximo);
    alCambiarTema(this, [this] { update(); });
    // A blank address is marked broken at once: nothing is downloaded and nothing is logged.
    if (url_.isEmpty())
        rota_ = true;
    else
        lanzar(cargar_(), QStringLiteral("MarcoFotoUnidad"));
}

int MarcoFotoUnidad::heightForWidth(int ancho) const {
    // The width is capped first, so 800 counts as 640 and gives 360. Multiplying before dividing
    // keeps the integer result from collapsing to zero.
    return std::min(ancho, kAnchoMaximo) * 9 / 16;
}

QSize MarcoFotoUnidad::sizeHint() const {
    return {kAnchoMaximo, heightForWidth(kAnchoMaximo)};
}

QSize MarcoFotoUnidad::minimumSizeHint() const {
    return {160, 90};
}

QCoro::Task<> MarcoFotoUnidad::cargar_() {
    const QString url = url_;
    auto descarga = descargarFoto_(url);
    // `intentar` turns a failure into a value, so the lines below settle both outcomes in one
    // path.
    auto foto = co_await intentar(descarga);
    if (!foto) logErrorImagenFlota(url, foto.fallo());
    // This must be read before `foto` is moved from. A failed load leaves a null image, which is
    // what `cargada` and `paintEvent` test.
    rota_ = !foto;
    foto_ = std::move(foto).valorO(QImage());
    update();
}

QCoro::Task<QImage> MarcoFotoUnidad::descargarFoto_(QString url) {
    auto descarga = descargarImagenRemota(url, QSize());
    QImage entera = co_await std::move(descarga);
    // Una foto del teléfono se achica una sola vez, fuera del hilo de la ventana.
    auto achicar = [entera] {
        // The limit is 1280 by 720: a 4000 by 3000 photo becomes 960 by 720, while one that
        // already fits is kept as it is and never enlarged.
        return entera.width() > kTopeFotoMarco.width() || entera.height() > kTopeFotoMarco.height()
                   ? entera.scaled(kTopeFotoMarco, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   : entera;
    };
    auto tarea = enSegundoPlano(std::move(achicar));
    co_return co_await std::move(tarea);
}

void MarcoFotoUnidad::keyPressEvent(QKeyEvent* e) {
    // The base button handles the space bar itself; Enter is routed to `click()` so it emits the
    // same signals as the mouse.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void MarcoFotoUnidad::paintEvent(QPaintEvent*) {
    const auto& col = AppTheme::actual().colores;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The inset of 1 leaves room for the outer half of the focus ring, whose pen is 2 wide.
    const QRectF caja = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath marco;
    marco.addRoundedRect(caja, kRadioMarcoFoto, kRadioMarcoFoto);
    p.save();
    p.setClipPath(marco);
    p.fillRect(caja, QColor(0xEE, 0xEE, 0xEE));
    // With neither a photo nor a failure the load is still under way, and only the grey background
    // shows.
    if (!foto_.isNull()) {
        p.drawImage(enteraEnMarcoFoto(foto_.size(), caja), foto_);
    } else if (rota_) {
        // A quarter of the height, kept between 24 and 48: a height of 360 gives 48 and one of 90
        // gives 24.
        const int lado = std::clamp(height() / 4, 24, 48);
        iconoMaterial(QStringLiteral("broken_image"), QColor(0x61, 0x61, 0x61), lado)
            .paint(&p, QRect(width() / 2 - lado / 2, height() / 2 - lado / 2, lado, lado));
    }
    if (isDown()) p.fillRect(caja, QColor(0, 0, 0, 40));
    // Lifts the rounded clip, which would otherwise cut off the outer half of the focus ring.
    p.restore();

    // La lupa: dice que se abre en grande.
    const int diametro = 32;
    const QRectF lupa(caja.right() - 8 - diametro, caja.bottom() - 8 - diametro, diametro, diametro);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(lupa);
    iconoMaterial(QStringLiteral("zoom_in"), Qt::white, 20).paint(&p, lupa.toRect().adjusted(6, 6, -6, -6));

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(col.primary, 2));
        p.drawRoundedRect(caja, kRadioMarcoFoto, kRadioMarcoFoto);
    }
}

} // namespace nuvra
