/*
 * Supplies the building blocks that sales documents and reports share, in three groups that meet
 * only in the caller. The loaders are coroutines that turn a company setting or the installation's
 * ini file into bytes and then into an image, and answer with an empty optional when a step fails.
 * The block builders take those images, the company settings and the sale line, and return layout
 * blocks without loading pictures themselves. The text helpers format dates, licence numbers and
 * file names. No state is kept between calls: settings and the ini file are read again each time.
 */
#include "core/pdf/pdf_venta_documentos_shared.h"

#include "config/api_config.h"
#include "core/empresa/empresa_activa.h"
#include "core/settings/app_settings_service.h"
#include "marco/http/peticion_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "models/venta_documento.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

namespace nuvra {

namespace {

constexpr int ladoLogoPdf = 160;
constexpr int altoFirmaPdf = 72;

// The member pointer selects which setting to read. A missing settings service and a blank setting
// both come back as an empty string, so callers need only test isEmpty().
QString ajusteEmpresaPdf(QProperty<QString> AppSettingsService::*campo) {
    auto* a = buscarSiExiste<AppSettingsService>();
    return a ? (a->*campo).value().trimmed() : QString();
}

std::optional<QImage> imagenDeBytesPdf(const QByteArray& bytes) {
    QImage img;
    if (bytes.isEmpty() || !img.loadFromData(bytes) || img.isNull()) return std::nullopt;
    return img;
}

// La firma recortada a su trazo con 4 px de margen; nada cuando no hay tinta o el recorte
// quedaría de menos de 8 × 8.
std::optional<QImage> recortarFirmaAlTrazo(const QImage& imagen) {
    // A fixed 32-bit format lets each scan line be read as QRgb below. Converting does not move
    // pixels, so the box found here is valid for cutting the image that was passed in.
    const QImage img = imagen.convertToFormat(QImage::Format_ARGB32);
    // The box starts inside out, so the first ink pixel sets all four sides. If der is still -1
    // after the scan, no ink was found.
    int izq = img.width(), arr = img.height(), der = -1, aba = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = fila[x];
            const bool casiBlanco = qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
            // Ink needs alpha above 24 and at least one channel at 245 or less: opaque (250, 250,
            // 240) counts, (250, 250, 250) does not.
            if (qAlpha(p) <= 24 || casiBlanco) continue;
            izq = std::min(izq, x);
            der = std::max(der, x);
            arr = std::min(arr, y);
            aba = std::max(aba, y);
        }
    }
    if (der < 0) return std::nullopt;
    constexpr int margen = 4;
    // The margin is clamped to the image. In an image 52 px wide with ink from x = 2 to 50, the
    // box becomes 0 to 51, not -2 to 54.
    izq = std::max(0, izq - margen);
    arr = std::max(0, arr - margen);
    der = std::min(img.width() - 1, der + margen);
    aba = std::min(img.height() - 1, aba + margen);
    const int ancho = der - izq + 1, alto = aba - arr + 1;
    // The size is tested with the margin included: a lone dot in the middle gives 4 + 1 + 4 = 9 px
    // per side and passes, while one in the corner gives 5 and is rejected.
    if (ancho < 8 || alto < 8) return std::nullopt;
    return imagen.copy(izq, arr, ancho, alto);
}

// Lowercases and then drops spaces, dots, digits and letters outside the two sets, so "Ing. José"
// becomes "ingjosé". Accents are kept, not folded: "jose" and "josé" remain different.
QString normalizarNombreAutorizador(const QString& nombre) {
    static const QString acentos = QStringLiteral(u"áéíóúüñ");
    QString r;
    for (const QChar c : nombre.toLower())
        if ((c >= u'a' && c <= u'z') || acentos.contains(c)) r.append(c);
    return r;
}

QString cantidadComponenteKit(double cantidad) {
    // Whole quantities print without decimals, 2.0 as "2". The finite test and the 1e15 limit keep
    // the value well inside qint64 before the cast; the rest, such as 1.5, go through the JSON
    // number writer.
    if (std::isfinite(cantidad) && cantidad == std::floor(cantidad) && std::abs(cantidad) < 1e15)
        return QString::number(qint64(cantidad));
    return json::numeroComoTexto(cantidad);
}

EstiloTramoPdf estiloDocumentoEmpresa(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

} // namespace

AutorizadorDocumentoPdf AutorizadorDocumentoPdf::desdeInstalacion() {
    for (const QString& ruta : ApiConfig::archivosInstalacion()) {
        QSettings ini(ruta, QSettings::IniFormat);
        // The first file with the section supplies everything; keys it lacks stay empty and are
        // not filled in from later files.
        if (!ini.childGroups().contains(QStringLiteral("autorizador"))) continue;
        ini.beginGroup(QStringLiteral("autorizador"));
        AutorizadorDocumentoPdf a;
        a.nombreImpreso = ini.value(QStringLiteral("nombre_impreso")).toString().trimmed();
        a.lineaCedula = ini.value(QStringLiteral("linea_cedula")).toString();
        const QString firma = ini.value(QStringLiteral("imagen_firma")).toString().trimmed();
        // The path is resolved against the folder of the ini file, not the working directory.
        // filePath() leaves an absolute path as it is.
        if (!firma.isEmpty()) a.imagenFirma = QDir::cleanPath(QFileInfo(ruta).absoluteDir().filePath(firma));
        // QSettings splits an unquoted comma-separated INI value into a list, and a value without
        // commas becomes a list of one. Blank items are dropped.
        for (const QString& n : ini.value(QStringLiteral("nombres_coincidencia")).toStringList())
            if (!n.trimmed().isEmpty()) a.nombresCoincidencia << n.trimmed();
        return a;
    }
    return {};
}

QCoro::Task<std::optional<QByteArray>> cargarLogoEmpresaBytes() {
    // Taken once at the start and handed to each download in the loop, so all the attempts share
    // the same cancellation.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    try {
        const QString guardada = ajusteEmpresaPdf(&AppSettingsService::empresaLogoUrl);
        if (guardada.isEmpty()) co_return std::nullopt;
        const qint64 idEmpresa = EmpresaActiva::id();
        const QStringList candidatas =
            urlsCandidatasLogoEmpresa(guardada, ApiConfig::baseUrl(), int(std::clamp<qint64>(idEmpresa, 0, INT_MAX)));
        // De una en una y en orden: la primera que da una imagen gana.
        for (const QString& url : candidatas) {
            // The lambda holds url by reference, so the task has to be awaited within this same
            // iteration.
            auto tarea =
                conCancelacionHttp(cancelacion, [&] { return descargarBytesLogoEmpresaDesdeUrl(url); });
            const auto bytes = co_await std::move(tarea);
            if (!bytes || bytes->isEmpty()) continue;
            const auto preparados = prepararBytesImagenParaPdf(*bytes, ladoLogoPdf);
            if (preparados && !preparados->isEmpty()) co_return preparados;
            // Bytes that can't be prepared are still accepted when they are PNG or JPEG; otherwise
            // the loop moves on to the next address.
            if (bytesSonPngOJpeg(*bytes)) co_return bytes;
        }
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QImage>> cargarLogoEmpresaMemoryImage() {
    try {
        const auto bytes = co_await cargarLogoEmpresaBytes();
        if (!bytes || bytes->isEmpty()) co_return std::nullopt;
        // The bytes received may be the raw fallback, so preparation is tried here too before
        // decoding them directly.
        if (const auto preparados = prepararBytesImagenParaPdf(*bytes, ladoLogoPdf))
            co_return imagenDeBytesPdf(*preparados);
        if (bytesSonPngOJpeg(*bytes)) co_return imagenDeBytesPdf(*bytes);
        co_return std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

BloquePdf celdaImagenProductoCuadrada(const std::optional<QImage>& imagen,
                                      const OpcionesCeldaImagenProductoPdf& opciones) {
    OpcionesCajaPdf op;
    op.ancho = 48;
    op.alto = 48;
    op.alinear = Qt::AlignCenter;
    // The border depends on the option alone, so it is drawn around a photo as well as around the
    // "-".
    if (opciones.mostrarBordeVacio) op.bordes = BordesPdf::todos(0.4, QColor(0xBD, 0xBD, 0xBD));
    const BloquePdf contenido = imagen && !imagen->isNull()
                                    ? imagenPdf(*imagen)
                                    : textoPdf(QStringLiteral("-"), estiloDocumentoEmpresa(9, false, QColor(0x61, 0x61, 0x61)));
    OpcionesCajaPdf exterior;
    exterior.relleno = rellenoPdf(opciones.padding);
    // The padding sits on a second box, which keeps it outside the border and the 48 × 48 measure.
    return cajaPdf(cajaPdf(contenido, op), exterior);
}

// Nothing is awaited in the body: the ini file and the image are read in one go, and the task form
// only matches the other loaders.
QCoro::Task<std::optional<QImage>> cargarFirmaCotizacionMemoryImage() {
    try {
        const QString ruta = AutorizadorDocumentoPdf::desdeInstalacion().imagenFirma;
        if (ruta.isEmpty()) co_return std::nullopt;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        const QByteArray bytes = f.readAll();
        if (bytes.isEmpty()) co_return std::nullopt;
        if (const auto preparados = prepararFirmaResponsableParaPdf(bytes); preparados && !preparados->isEmpty())
            co_return imagenDeBytesPdf(*preparados);
        // When preparation gives nothing, the file is decoded as it is; bytes that aren't an image
        // end as an empty optional.
        co_return imagenDeBytesPdf(bytes);
    } catch (...) {
        co_return std::nullopt;
    }
}

std::optional<QByteArray> prepararFirmaResponsableParaPdf(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QImage img;
    if (!img.loadFromData(bytes) || img.isNull()) return std::nullopt;
    // Without a usable crop the whole image is kept. Cropping comes before scaling so that the
    // height limit applies to the stroke and not to the blank paper: a 200 × 144 crop ends as 100
    // × 72.
    if (auto recorte = recortarFirmaAlTrazo(img)) img = *recorte;
    if (img.height() > altoFirmaPdf) img = img.scaledToHeight(altoFirmaPdf, Qt::SmoothTransformation);
    QImage fondo(img.size(), QImage::Format_RGB32);
    // RGB32 has no transparency and a new QImage is uninitialised, so the white fill is what shows
    // through the transparent parts of the signature.
    fondo.fill(Qt::white);
    QPainter p(&fondo);
    p.drawImage(0, 0, img);
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray salida;
    QBuffer buf(&salida);
    buf.open(QIODevice::WriteOnly);
    if (!fondo.save(&buf, "PNG") || salida.isEmpty()) return std::nullopt;
    return salida;
}

// Reads the ini files on each call. To test many names, load the list once and use the other
// overload.
bool esNombreAutorizadorDocumento(const QString& nombre) {
    return esNombreAutorizadorDocumento(nombre, AutorizadorDocumentoPdf::desdeInstalacion().nombresCoincidencia);
}

bool esNombreAutorizadorDocumento(const QString& nombre, const QStringList& nombresCoincidencia) {
    const QString n = normalizarNombreAutorizador(nombre);
    if (n.isEmpty()) return false;
    for (const QString& forma : nombresCoincidencia) {
        const QString f = normalizarNombreAutorizador(forma);
        // An empty form must be skipped because every string contains the empty one, and it would
        // match any name. "Ana Ruiz" becomes "anaruiz", which is found inside "licanaruizsoto".
        if (!f.isEmpty() && n.contains(f)) return true;
    }
    return false;
}

QString formatearCedulaProfesionalParaPdf(const QString& cedulas) {
    static const QRegularExpression separadores(QStringLiteral("[,;]+"));
    QStringList piezas;
    // "123; ,456" splits into "123", " " and "456"; the blank piece is dropped and the result is
    // "cedula: 123, 456".
    for (const QString& p : cedulas.split(separadores))
        if (!p.trimmed().isEmpty()) piezas << p.trimmed();
    if (piezas.isEmpty()) return {};
    return QStringLiteral("cedula: ") + piezas.join(QStringLiteral(", "));
}

BloquePdf encabezadoDocumentoEmpresaPdf(const std::optional<QDateTime>& fecha, const QString& subtitulo,
                                        const std::optional<QImage>& logo, const QString& titulo) {
    QString nombre = ajusteEmpresaPdf(&AppSettingsService::empresaNombre);
    if (nombre.isEmpty()) nombre = QStringLiteral("Empresa");
    QList<BloquePdf> datos{textoPdf(nombre, estiloDocumentoEmpresa(14, true)), espacioVerticalPdf(3)};
    const std::pair<QString, QProperty<QString> AppSettingsService::*> lineas[] = {
        {QString(), &AppSettingsService::empresaDireccion},
        {QStringLiteral("Tel: "), &AppSettingsService::empresaTelefono},
        {QStringLiteral("email: "), &AppSettingsService::empresaEmail},
        {QStringLiteral("web: "), &AppSettingsService::empresaWeb},
    };
    // Blank settings add no line, so the prefix is never printed alone. The address has no prefix.
    for (const auto& [prefijo, campo] : lineas) {
        const QString valor = ajusteEmpresaPdf(campo);
        if (!valor.isEmpty()) datos << textoPdf(prefijo + valor, estiloDocumentoEmpresa(10));
    }

    OpcionesCajaPdf opLogo;
    opLogo.ancho = 72;
    opLogo.alto = 72;
    opLogo.alinear = Qt::AlignCenter;
    // The box keeps its 72 × 72 without a logo, so the company data starts at the same place
    // either way.
    const BloquePdf cajaLogo = cajaPdf(logo && !logo->isNull() ? imagenPdf(*logo) : BloquePdf(), opLogo);

    // Las tres celdas comparten sus líneas: la primera con sus cuatro bordes, las demás sin
    // el izquierdo.
    const BordePdf linea{0.8, Qt::black};
    auto celda = [&](const BloquePdf& contenido, qreal relleno, bool primera, bool centrada) {
        OpcionesCajaPdf op;
        op.relleno = rellenoPdf(relleno);
        op.bordes = BordesPdf{primera ? linea : BordePdf{}, linea, linea, linea};
        if (centrada) op.alinear = Qt::AlignCenter;
        return cajaPdf(contenido, op);
    };
    auto columnaCentrada = [](const QString& arriba, qreal tamArriba, const QString& abajo) {
        const ParrafoPdf centro{Qt::AlignHCenter, 0};
        return columnaPdf({textoPdf(arriba, estiloDocumentoEmpresa(tamArriba, true), centro), espacioVerticalPdf(4),
                           textoPdf(abajo, estiloDocumentoEmpresa(11, true), centro)},
                          {.cruce = CrucePdf::centro});
    };
    const BloquePdf empresa = filaPdf({cajaLogo, espacioHorizontalPdf(10), flexiblePdf(columnaPdf(datos))},
                                      {.cruce = CrucePdf::inicio, .minima = false});
    // The weights 42, 15 and 13 add up to 70, which gives the company cell 60 % of the width.
    // Stretching makes the three cells equally tall, so their shared lines meet.
    return filaPdf({flexiblePdf(celda(empresa, 6, true, false), 42),
                    flexiblePdf(celda(columnaCentrada(titulo, 10, subtitulo), 4, false, true), 15),
                    flexiblePdf(celda(columnaCentrada(QStringLiteral("FECHA"), 10, formatoFechaDocumentoPdf(fecha)), 4,
                                      false, true),
                                13)},
                   {.cruce = CrucePdf::estirar, .minima = false});
}

BloquePdf piePaginaDocumentoEmpresaPdf(const ContextoPaginaPdf& pagina, const std::optional<QDateTime>& fecha) {
    const EstiloTramoPdf e = estiloDocumentoEmpresa(8, false, QColor(0x42, 0x42, 0x42));
    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    op.relleno = QMarginsF(0, 6, 0, 0);
    op.bordes.arriba = BordePdf{0.6, QColor(0x75, 0x75, 0x75)};
    // The flexible gap between the two texts pushes the page number to the right edge.
    return cajaPdf(filaPdf({textoPdf(QStringLiteral(u"Fecha de elaboración: ") + formatoFechaDocumentoPdf(fecha), e),
                            separadorFlexiblePdf(),
                            textoPdf(QStringLiteral(u"Página ") + QString::number(pagina.pagina) +
                                         QStringLiteral(" de ") + QString::number(pagina.paginas),
                                     e)},
                           {.minima = false}),
                   op);
}

QString formatoFechaDocumentoPdf(const std::optional<QDateTime>& fecha) {
    // An invalid date is treated like a missing one.
    if (!fecha || !fecha->isValid()) return QStringLiteral("--/--/----");
    const QDate d = fecha->date();
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year());
}

QString slugArchivoDesdeFolio(const QString& folio, qint64 idDocumento) {
    const QString f = folio.trimmed();
    if (f.isEmpty()) return QString::number(idDocumento);
    // A whole run of forbidden characters becomes a single underscore: "A//12?" gives "A_12_".
    static const QRegularExpression prohibidos(QStringLiteral("[<>:\"\\\\/|?*\\n\\r\\t]+"));
    return QString(f).replace(prohibidos, QStringLiteral("_"));
}

QString nombreArchivoPdfSegunTipo(const VentaTicket& ticket) {
    // With a blank folio and idVenta 57 the name is "ticket_57.pdf". Any type other than
    // COTIZACION, compared without regard to case, takes the ticket prefix.
    const QString parte = slugArchivoDesdeFolio(ticket.folio, ticket.idVenta);
    return (ticket.tipoDocumento.toUpper() == u"COTIZACION" ? QStringLiteral("cotizacion_") : QStringLiteral("ticket_")) +
           parte + QStringLiteral(".pdf");
}

QList<BloquePdf> widgetsSublistaComponentesKit(const VentaLinea& linea, qreal tamano,
                                               const std::optional<QColor>& colorTexto) {
    // The empty list is how celdaDescripcionLineaConKit knows that there is no sublist to add.
    if (!linea.componentesKit || linea.componentesKit->isEmpty()) return {};
    const QColor color = colorTexto.value_or(QColor(Qt::black));
    QList<BloquePdf> r{espacioVerticalPdf(2), textoPdf(QStringLiteral("Incluye:"), estiloDocumentoEmpresa(tamano, true, color))};
    OpcionesCajaPdf sangria;
    sangria.relleno = QMarginsF(8, 1, 0, 0);
    for (const auto& c : *linea.componentesKit)
        r << cajaPdf(textoPdf(QStringLiteral(u"• ") + cantidadComponenteKit(c.cantidad) + QStringLiteral(u"× ") + c.nombre,
                              estiloDocumentoEmpresa(tamano, false, color)),
                     sangria);
    return r;
}

BloquePdf celdaDescripcionLineaConKit(const VentaLinea& linea) {
    const QColor color(0x3D, 0x4F, 0x63);
    const QList<BloquePdf> sublista = widgetsSublistaComponentesKit(linea, 7, color);
    const BloquePdf nombre = textoPdf(linea.nombreArticulo, estiloDocumentoEmpresa(8, false, color));
    OpcionesCajaPdf op;
    op.relleno = rellenoPdf(4);
    if (sublista.isEmpty()) return cajaPdf(nombre, op);
    // The name goes first at 8 pt with the 7 pt sublist below it, under the same padding as a line
    // without a kit.
    return cajaPdf(columnaPdf(QList<BloquePdf>{nombre} + sublista, {.cruce = CrucePdf::inicio}), op);
}

} // namespace nuvra
