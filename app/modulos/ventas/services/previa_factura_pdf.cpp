/*
 * Builds a PDF from the JSON preview of an invoice, opens it and then warns about the data still
 * missing. The coroutine takes the issuer and the request body out of the JSON, converts them into
 * the representation that the PDF service draws, waits for the bytes and hands them to the output
 * service. The helpers for the file name and the warning texts depend only on their arguments.
 */
#include "modulos/ventas/services/previa_factura_pdf.h"

#include "core/ui/app_banner.h"
#include "marco/json/json.h"
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"
#include "modulos/ventas/services/cfdi_previa_desde_stamp.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include <chrono>

namespace nuvra {

namespace {

// Gives a reference to the object under the key, or to one shared empty object when it is missing
// or of another type, so callers can read fields without a null check. The preview must outlive
// the reference.
const Json& objetoPreviaFactura(const Json& preview, std::string_view clave) {
    static const Json vacio = Json::object();
    const Json* v = json::campo(preview, clave);
    return v && v->is_object() ? *v : vacio;
}

} // namespace

QString nombreArchivoPreviaFactura(const QString& etiqueta) {
    QString limpia = etiqueta;
    // Works on one UTF-16 unit at a time: "Mesa 5/ñ" becomes "Mesa_5__", and an emoji that takes
    // two units becomes two underscores.
    for (QChar& ch : limpia) {
        const char16_t c = ch.unicode();
        const bool valido = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                            c == u'_' || c == u'-';
        if (!valido) ch = u'_';
    }
    return QStringLiteral("previa_factura_") + limpia + QStringLiteral(".pdf");
}

QStringList advertenciasPreviaFactura(const Json& preview) {
    QStringList r;
    const Json* lista = json::campo(preview, "advertencias");
    if (!lista || !lista->is_array()) return r;
    for (const Json& a : *lista) {
        const QString t = json::textoDe(a).trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

QString tituloAdvertenciasPreviaFactura(const QStringList& advertencias) {
    return QStringLiteral("Previa: faltan ") + QString::number(advertencias.size()) +
           QStringLiteral(" dato(s) para timbrar");
}

QString mensajeAdvertenciasPreviaFactura(const QStringList& advertencias) {
    // With five warnings this gives the first three and then "… y 2 más"; with three or fewer, mid
    // returns whatever there is.
    QString m = advertencias.mid(0, 3).join(u'\n');
    if (advertencias.size() >= 4)
        m += QStringLiteral(u"\n… y ") + QString::number(advertencias.size() - 3) + QStringLiteral(" más");
    return m;
}

void avisarAdvertenciasPreviaFactura(const QStringList& advertencias) {
    if (advertencias.isEmpty()) return;
    AppBanner::mostrar(tituloAdvertenciasPreviaFactura(advertencias), mensajeAdvertenciasPreviaFactura(advertencias),
                       AppBannerTipo::aviso, std::chrono::seconds(7));
}

// The label and the preview are taken by value because the coroutine must own them across its
// waits: cuerpo and emisor refer to data inside preview. The output service is a reference, so the
// caller has to keep it alive until the task ends.
QCoro::Task<bool> abrirPdfPreviaFactura(QString etiqueta, Json preview, VentaDocumentoSalidaService& salida,
                                        QString referenciaPago) {
    const Json& cuerpo = objetoPreviaFactura(preview, "stampBody");
    if (cuerpo.empty()) {
        AppBanner::mostrar(QStringLiteral("Previa factura"), QStringLiteral("No se pudo armar el cuerpo de la factura"),
                           AppBannerTipo::aviso, std::chrono::seconds(4));
        co_return false;
    }
    const Json& emisor = objetoPreviaFactura(preview, "emisor");
    QString serie = json::leerTexto(preview, "serieFactura").trimmed();
    // A serieFactura that is present and not null wins, even if blank. Otherwise the body's serie
    // is used, and "A" only when that is missing or null too.
    if (!json::tiene(preview, "serieFactura") || json::campo(preview, "serieFactura")->is_null()) {
        const Json* s = json::campo(cuerpo, "serie");
        serie = s && !s->is_null() ? json::textoDe(*s).trimmed() : QStringLiteral("A");
    }
    CfdiRepresentacion cfdi =
        cfdiPreviaDesdeStamp(emisor, QStringLiteral("PREVIA (") + etiqueta + u')', serie, cuerpo);
    auto texto = [&emisor](const char* clave) { return json::leerTexto(emisor, clave); };
    // Lives in the coroutine until it returns, so it is still there while the generation is
    // awaited.
    const PdfFacturaCfdiService servicio;
    auto generacion = servicio.generarPdfBytes(std::move(cfdi), texto("direccion"), texto("email"), true,
                                               texto("nombreComercial"), texto("telefono"), texto("web"),
                                               referenciaPago);
    const QByteArray bytes = co_await std::move(generacion);
    auto apertura = salida.abrirPdfBytesGenerados(bytes, nombreArchivoPreviaFactura(etiqueta));
    co_await std::move(apertura);
    // Comes last, so an exception while building or opening the PDF leaves without showing this
    // banner.
    avisarAdvertenciasPreviaFactura(advertenciasPreviaFactura(preview));
    co_return true;
}

} // namespace nuvra
