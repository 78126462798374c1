/*
 * Turns one article into a WhatsApp share: a text message, either with a link to its photo or with
 * prepared image files. onInit() publishes the entry point through EnlacesArticulos, and
 * compartirArticulo() wraps the flow with the compartiendo flag and the failure notice. Inside,
 * compartir_() settles the image URL, asks which photos to send, has them downloaded, composed and
 * written to the temporary folder, then builds the message and hands over. A photo that fails to
 * download is dropped and the rest continue, while a failed file write throws and ends the whole
 * share.
 */
#include "modulos/articulos/services/articulo_compartir_service.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/services/descripcion_html_service.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "marco/segundo_plano.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <vector>

namespace nuvra {

namespace {

// Expects a MIME type already stripped of parameters, as descargarImagen_() leaves it;
// "image/jpeg; q=1" would not match. Case is folded here because that method keeps the server's
// spelling.
bool esJpeg(const QString& mime) {
    const QString m = mime.toLower();
    return m == u"image/jpeg" || m == u"image/jpg";
}

// La carpeta temporal privada del usuario, donde quedan las fotos para el chat.
QString carpetaCompartir() {
    const QString carpeta = QDir(CarpetasApp::temporal()).filePath(QStringLiteral("compartir"));
    // mkpath also succeeds when the folder already exists, so it can run on each share.
    QDir().mkpath(carpeta);
    return carpeta;
}

} // namespace

QStringList imagenesSeleccionadasEnOrden(const QStringList& urls, const QSet<int>& seleccion) {
    QStringList r;
    // Walks the list rather than the set because QSet has no defined order. With urls {a, b, c}
    // and selection {2, 0} the result is {a, c}; positions outside the list are ignored.
    for (int i = 0; i < urls.size(); ++i)
        if (seleccion.contains(i)) r << urls.at(i);
    return r;
}

void ArticuloCompartirService::onInit() {
    Servicio::onInit();
    // The link is held outside this object and may be called after the service is gone; the
    // QPointer then reads null and the call does nothing.
    QPointer<ArticuloCompartirService> yo(this);
    EnlacesArticulos::actuales().compartirArticulo = [yo](std::optional<QString> imagen, ArticuloListaItem a,
                                                          bool descripcion, bool disponibilidad,
                                                          std::optional<double> precio) -> QCoro::Task<> {
        if (!yo) co_return;
        auto tarea =
            yo->compartirArticulo(std::move(imagen), std::move(a), descripcion, disponibilidad, precio);
        co_await std::move(tarea);
    };
}

QString ArticuloCompartirService::construirMensajeCompartirArticulo(const std::optional<QString>& urlImagen,
                                                                    const ArticuloListaItem& a,
                                                                    bool incluirDescripcion,
                                                                    bool incluirDisponibilidad,
                                                                    std::optional<double> precio) {
    // A missing, zero or negative price falls back to the sale price: precio 0 with precioVenta
    // 150 shows 150.
    const double valor = precio && *precio > 0 ? *precio : a.precioVenta;
    QString m;
    // WhatsApp renders text between asterisks as bold and between underscores as italics, so the
    // markers must stay paired on the same line.
    m += QLatin1Char('*') + a.nombre + QStringLiteral("*\n");
    m += QStringLiteral("_SKU: ") + a.sku + QStringLiteral("_\n");
    m += QStringLiteral("*Precio: ") + formatoMoneda(valor, {.conMiles = false}) + QStringLiteral("*\n");
    if (incluirDescripcion) {
        const QString texto = DescripcionHtmlService::htmlATextoPlano(a.descripcion);
        // A description holding nothing but markup can come out empty, and then adds no blank
        // line.
        if (!texto.isEmpty()) m += texto + QLatin1Char('\n');
    }
    // A service has no stock to report, so the line is left out even when availability was
    // requested.
    if (incluirDisponibilidad && !a.esServicio)
        m += QStringLiteral("*Disponible:* ") + formatoCantidadStock(a.stock) + QStringLiteral(" pzas\n");
    const QString link = urlImagen.value_or(QString()).trimmed();
    if (!link.isEmpty()) m += QStringLiteral("*Imagen:* ") + link + QLatin1Char('\n');
    return m.trimmed();
}

QString ArticuloCompartirService::extensionDesdeContentType(const QString& tipo) {
    // Drops parameters after the semicolon, so "Image/PNG; charset=x" is looked up as "image/png".
    const QString t = tipo.toLower().section(QLatin1Char(';'), 0, 0).trimmed();
    static const QHash<QString, QString> tabla{
        {QStringLiteral("image/jpeg"), QStringLiteral(".jpg")}, {QStringLiteral("image/jpg"), QStringLiteral(".jpg")},
        {QStringLiteral("image/png"), QStringLiteral(".png")},  {QStringLiteral("image/webp"), QStringLiteral(".webp")},
        {QStringLiteral("image/gif"), QStringLiteral(".gif")},  {QStringLiteral("image/bmp"), QStringLiteral(".bmp")},
        {QStringLiteral("image/heic"), QStringLiteral(".heic")}, {QStringLiteral("image/heif"), QStringLiteral(".heif")},
        {QStringLiteral("image/avif"), QStringLiteral(".avif")}};
    // An unknown type gives an empty string, which tells descargarImagen_() to try the URL next.
    return tabla.value(t);
}

QString ArticuloCompartirService::extensionDesdeUrl(const QString& url) {
    if (url.trimmed().isEmpty()) return {};
    const QUrl u(url.trimmed());
    if (!u.isValid()) return {};
    // path() leaves out the query and fragment, so "/fotos/a.PNG?v=2" yields the segment "a.PNG"
    // and finally ".png".
    const QStringList segmentos = u.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segmentos.isEmpty()) return {};
    const QString ultimo = segmentos.last();
    const qsizetype punto = ultimo.lastIndexOf(QLatin1Char('.'));
    // Neither "foto" nor "foto." has an extension to offer. With several dots the last one counts:
    // "a.tar.gz" gives ".gz".
    if (punto < 0 || punto == ultimo.size() - 1) return {};
    const QString ext = ultimo.mid(punto).toLower();
    static const QRegularExpression segura(QStringLiteral("^\\.[a-z0-9]{1,7}$"));
    return segura.match(ext).hasMatch() ? ext : QString();
}

QCoro::Task<> ArticuloCompartirService::abrirWhatsApp_(QString texto) {
    // When the hook is set it replaces the real opening entirely.
    if (abrirWhatsApp) {
        auto tarea = abrirWhatsApp(std::move(texto));
        co_return co_await std::move(tarea);
    }
    auto tarea2 = abrirWhatsAppConTexto(std::move(texto));
    co_await std::move(tarea2);
}

QCoro::Task<> ArticuloCompartirService::compartirArticulo(std::optional<QString> urlImagen, ArticuloListaItem a,
                                                          bool incluirDescripcion, bool incluirDisponibilidad,
                                                          std::optional<double> precio) {
    // There is no suspension between this test and the assignment below, so a second tap during a
    // share returns at once without queuing.
    if (compartiendo.value()) co_return;
    compartiendo = true;
    auto envio =
        compartir_(std::move(urlImagen), std::move(a), incluirDescripcion, incluirDisponibilidad, precio);
    // intentar() hands the failure back as a value, so control still reaches the line that clears
    // compartiendo; an exception escaping here would leave the flag set and block later shares.
    const auto hecho = co_await intentar(envio);
    if (!hecho)
        avisarFallo(hecho, {.titulo = QStringLiteral("Compartir"),
                            .siNo = QStringLiteral(u"No se pudo completar el envío"),
                            .texto = TextoDeFallo::fijo});
    compartiendo = false;
}

QCoro::Task<> ArticuloCompartirService::compartir_(std::optional<QString> urlImagen, ArticuloListaItem a,
                                                   bool incluirDescripcion, bool incluirDisponibilidad,
                                                   std::optional<double> precio) {
    // Only an absent URL is replaced. One that is present but blank stays as it is, and produces
    // neither an attachment nor a link.
    if (!urlImagen) urlImagen = a.primeraImagenDisponible();
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    // Without the settings service the share falls back to text. When this is true urlImagen
    // surely holds a value, which the dereference below relies on.
    const bool adjuntar = ajustes && ajustes->compartirAdjuntarImagen.value() &&
                          !urlImagen.value_or(QString()).trimmed().isEmpty();
    QList<ArchivoCompartir> archivos;
    if (adjuntar) {
        auto eleccion = elegirUrlsParaCompartir_(a, *urlImagen);
        const std::optional<QStringList> urls = co_await std::move(eleccion);
        // No value means the choice was cancelled, so WhatsApp is not opened at all.
        if (!urls) co_return;
        InfoArticuloCompartir info =
            infoArticuloParaCompartir(a, incluirDescripcion, incluirDisponibilidad, precio);
        // A plain lambda, not a coroutine: obtenerImagenesParaCompartir_() takes its parameters by
        // value, so its frame owns copies and does not depend on the lifetime of these captures.
        auto preparar = [this, info, a, lista = *urls]() {
            return obtenerImagenesParaCompartir_(info, a, lista);
        };
        auto tarea = conOverlayCargaSimple(std::move(preparar), QStringLiteral(u"Preparando imágenes…"));
        archivos = co_await std::move(tarea);
        // Having asked for photos and got none, the share stops here instead of degrading to a
        // link. Past this block, an empty archivos therefore means that no attachment was wanted.
        if (archivos.isEmpty()) {
            AppSnackbar::banner(QStringLiteral("Compartir"),
                                QStringLiteral("No se pudo descargar la imagen para adjuntarla."));
            co_return;
        }
        // With 5 chosen and 3 prepared, the notice reports 2 missing and the share goes on.
        if (archivos.size() < urls->size()) {
            AppSnackbar::banner(QStringLiteral("Compartir"),
                                QStringLiteral("No se pudieron descargar ") +
                                    QString::number(urls->size() - archivos.size()) +
                                    QStringLiteral(" foto(s); se envían las demás."));
        }
    }
    // El mensaje lleva el link de la foto o va con los archivos, nunca las dos cosas.
    const QString mensaje = construirMensajeCompartirArticulo(
        archivos.isEmpty() ? urlImagen : std::nullopt, a, incluirDescripcion, incluirDisponibilidad, precio);
    if (!archivos.isEmpty()) {
        auto tarea = compartirWhatsAppConImagenes_(archivos, mensaje);
        co_await std::move(tarea);
    } else {
        auto tarea2 = abrirWhatsApp_(mensaje);
        co_await std::move(tarea2);
    }
}

QCoro::Task<std::optional<QStringList>> ArticuloCompartirService::elegirUrlsParaCompartir_(ArticuloListaItem a,
                                                                                       QString url) {
    const QStringList galeria = a.urlsGaleria();
    // With no gallery or a single photo there is nothing to choose, so the given URL is used
    // without a dialog. With two or more, the result comes from the gallery choice and url is not
    // consulted.
    if (galeria.size() <= 1) co_return QStringList{url};
    if (elegirImagenes) {
        auto tarea = elegirImagenes(a.nombre, galeria);
        co_return co_await std::move(tarea);
    }
    auto tarea2 = mostrarSelectorImagenesCompartir(a.nombre, galeria);
    co_return co_await std::move(tarea2);
}

QCoro::Task<std::optional<ImagenCompartir>> ArticuloCompartirService::descargarImagen_(QString url) {
    // Sin la sesión ni la empresa: la foto es pública y sus cabeceras no deben salir.
    ClienteHttp cliente(OpcionesClienteHttp{{}, std::chrono::seconds(20), std::chrono::seconds(20), {}});
    PeticionHttp peticion = PeticionHttp::get(urlImagenArticuloCompartir(url));
    peticion.tipoRespuesta = TipoRespuestaHttp::bytes;
    peticion.seguirRedirecciones = true;
    // La foto puede estar en el almacén de archivos, en otro servidor: sin credencial, se sigue.
    peticion.redireccionesAOtroServidor = true;
    auto envio = cliente.enviar(std::move(peticion));
    const auto r = co_await intentar(envio);
    // A failure becomes an empty result, not an exception, so that one bad photo does not bring
    // down the others in the batch.
    if (!r) {
        qDebug().noquote() << QStringLiteral("Compartir: no se pudo descargar ") + url +
                                  QStringLiteral(" -> ") +
                                  textoDeFallo(r.fallo(), QString(), TextoDeFallo::propio);
        co_return std::nullopt;
    }
    const QByteArray bytes = r->esBytes() ? r->bytes() : QByteArray();
    if (bytes.isEmpty()) {
        qDebug().noquote() << QStringLiteral(u"Compartir imagen vacía: ") + url;
        co_return std::nullopt;
    }
    const QString tipo = r->cabeceras.valor(QStringLiteral("content-type"));
    QString ext = extensionDesdeContentType(tipo);
    // The extension is taken from the header, then the URL, then ".jpg". The MIME type is settled
    // separately: "application/octet-stream" for "foto.png" gives ".png" but keeps that type, so
    // the photo later goes through JPEG conversion.
    if (ext.isEmpty()) ext = extensionDesdeUrl(url);
    if (ext.isEmpty()) ext = QStringLiteral(".jpg");
    QString mime = tipo.section(QLatin1Char(';'), 0, 0).trimmed();
    if (mime.isEmpty()) mime = QStringLiteral("image/jpeg");
    co_return ImagenCompartir{bytes, ext, mime};
}

QCoro::Task<QList<ArchivoCompartir>> ArticuloCompartirService::obtenerImagenesParaCompartir_(InfoArticuloCompartir info,
                                                                                         ArticuloListaItem a,
                                                                                         QStringList urls) {
    // Todas a la vez: se lanzan juntas y se esperan en su orden.
    std::vector<QCoro::Task<std::optional<ImagenCompartir>>> descargas;
    // QCoro tasks start running when called, so this loop already launches the downloads; awaiting
    // each call here would make them sequential.
    for (const QString& u : urls)
        descargas.push_back(descargarImagen_(u));
    QList<ImagenCompartir> bajadas;
    for (auto& d : descargas) {
        auto r = co_await std::move(d);
        // Failed downloads leave no gap, and the survivors keep the order of urls.
        if (r) bajadas.push_back(std::move(*r));
    }
    if (bajadas.isEmpty()) co_return {};
    // La última lleva los datos del artículo; si no se pudo componer, se trata como las demás.
    bool compuesta = false;
    {
        // This is the last photo that arrived, not the last requested: if the third of three
        // fails, the second carries the article data.
        auto componer = componerImagenConInfoArticulo(bajadas.last().bytes, info);
        const std::optional<QByteArray> jpeg = co_await std::move(componer);
        if (jpeg) {
            bajadas.last() = ImagenCompartir{*jpeg, QStringLiteral(".jpg"), QStringLiteral("image/jpeg")};
            compuesta = true;
        }
    }
    for (int i = 0; i < bajadas.size(); ++i) {
        // The reference stays valid across the co_await because bajadas belongs to this coroutine
        // and is not resized in the loop.
        ImagenCompartir& img = bajadas[i];
        if ((compuesta && i == bajadas.size() - 1) || esJpeg(img.mime)) continue;
        auto convertir = convertirAJpegFondoBlanco(img.bytes);
        const std::optional<QByteArray> jpeg = co_await std::move(convertir);
        // If conversion fails the photo keeps its original bytes, extension and type, so the three
        // still agree.
        if (jpeg) img = ImagenCompartir{*jpeg, QStringLiteral(".jpg"), QStringLiteral("image/jpeg")};
    }
    const qint64 ms = Reloj::actual().ahoraMs();
    const QString carpeta = carpetaCompartir();
    QList<ArchivoCompartir> archivos;
    for (int i = 0; i < bajadas.size(); ++i) {
        // The timestamp separates one share from another and the position separates photos within
        // it: article 57 at ms 9000 gives "articulo_57_9000_1.jpg" and "articulo_57_9000_2.jpg".
        const QString nombre = QStringLiteral("articulo_") + QString::number(a.idArticulo) + QLatin1Char('_') +
                               QString::number(ms) + QLatin1Char('_') + QString::number(i + 1) + bajadas[i].extension;
        const QString ruta = carpeta + QLatin1Char('/') + nombre;
        // A true result means the write failed. The exception travels up through compartir_() to
        // compartirArticulo(), which shows the notice.
        if (reemplazarArchivoEntero(ruta, bajadas[i].bytes))
            throw std::runtime_error("No se pudo escribir la imagen para compartir");
        archivos.push_back({ruta, bajadas[i].mime});
    }
    // Assigned after the loop, so a failed write leaves the previous list in place.
    ultimosArchivos = archivos;
    co_return archivos;
}

} // namespace nuvra
