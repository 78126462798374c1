/*
 * Builds an invoice preview from the issuer data and the stamping request body. The lines are read
 * first, accumulating subtotal and taxes rounded to cents, and the header is then filled with
 * those sums and with fallbacks for place, series and folio. Missing texts stay empty, while a
 * malformed number in a line aborts the whole preview.
 */
#include "modulos/ventas/services/cfdi_previa_desde_stamp.h"

#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QRegularExpression>
#include <cmath>
#include <string>

namespace nuvra {

namespace {

// El texto de un valor del mapa, recortado; falta o null dan vacío.
QString textoPreviaCfdi(const Json& mapa, std::string_view clave) {
    const Json* v = json::campo(mapa, clave);
    return v ? json::textoDe(*v).trimmed() : QString();
}

// Missing and null both count as 0, but a number sent as text, such as "12", throws.
double numeroPreviaCfdi(const Json& linea, const char* clave) {
    const Json* v = json::campo(linea, clave);
    if (!v || v->is_null()) return 0;
    if (!v->is_number())
        throw ErrorFormato(std::string("La línea de la previa trae \"") + clave + "\" que no es número");
    return v->get<double>();
}

} // namespace

double redondearMontoCfdi(double x) {
    return std::round(x * 100) / 100;
}

QString fechaCfdiLocalAhora() {
    return ahora().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString extraerCodigoPostalTexto(const QString& texto) {
    // The word boundaries reject longer runs: "C.P. 06600, Centro" gives 06600, while "123456"
    // gives nothing.
    static const QRegularExpression cp(QStringLiteral("\\b([0-9]{5})\\b"));
    const auto m = cp.match(texto);
    return m.hasMatch() ? m.captured(1) : QString();
}

CfdiRepresentacion cfdiPreviaDesdeStamp(const Json& emisor, const QString& folio, const QString& serie,
                                        const Json& stampBody) {
    // Static because the receptor reference below may bind to it and is used until the end of the
    // function.
    static const Json vacio = Json::object();
    const Json* receptorCampo = json::campo(stampBody, "receptor");
    const Json& receptor = receptorCampo && receptorCampo->is_object() ? *receptorCampo : vacio;

    CfdiRepresentacion r;
    double subtotal = 0;
    double impuestos = 0;
    const Json* lineas = json::campo(stampBody, "lines");
    if (lineas && lineas->is_array()) {
        for (const Json& l : *lineas) {
            if (!l.is_object()) continue;
            const double q = numeroPreviaCfdi(l, "cantidad");
            const double p = numeroPreviaCfdi(l, "valorUnitario");
            const double tasa = numeroPreviaCfdi(l, "tasaIva");
            CfdiConceptoRep c;
            // The amount is rounded before the tax is taken from it, so the printed figures add
            // up. With quantity 3, price 10.333 and rate 0.16 the amount is 31.00, the tax 4.96
            // and the line adds 35.96 to the total.
            c.importe = redondearMontoCfdi(q * p);
            const double impuesto = std::round(tasa * c.importe * 100) / 100;
            subtotal = redondearMontoCfdi(subtotal + c.importe);
            impuestos = redondearMontoCfdi(impuestos + impuesto);
            const Json* clave = json::campo(l, "claveUnidad");
            // H87 stands in only when the key is missing or null; an empty text stays empty. The
            // unit then shows "Pieza" for H87 and the key itself for other values.
            c.claveUnidad = clave && !clave->is_null() ? json::textoDe(*clave).trimmed() : QStringLiteral("H87");
            c.unidad = c.claveUnidad == u"H87" ? QStringLiteral("Pieza") : c.claveUnidad;
            c.claveProdServ = textoPreviaCfdi(l, "claveProdServ");
            c.descripcion = textoPreviaCfdi(l, "descripcion");
            c.cantidad = q;
            c.valorUnitario = p;
            r.conceptos << c;
        }
    }

    // Three sources in order of preference: the issuer's own field, a five-digit group inside its
    // address, and finally the recipient's postal code.
    r.lugarExpedicion = textoPreviaCfdi(emisor, "lugarExpedicion");
    if (r.lugarExpedicion.isEmpty()) r.lugarExpedicion = extraerCodigoPostalTexto(textoPreviaCfdi(emisor, "direccion"));
    if (r.lugarExpedicion.isEmpty()) r.lugarExpedicion = textoPreviaCfdi(receptor, "codigoPostal");

    r.serie = serie.trimmed();
    // The argument wins over the series in the body, and "A" is used when neither is given.
    if (r.serie.isEmpty()) {
        const Json* s = json::campo(stampBody, "serie");
        r.serie = s && !s->is_null() ? json::textoDe(*s).trimmed() : QStringLiteral("A");
    }
    r.folio = folio.trimmed().isEmpty() ? QStringLiteral("PREVIA") : folio.trimmed();
    r.fecha = fechaCfdiLocalAhora();
    r.formaPago = textoPreviaCfdi(stampBody, "formaPago");
    r.metodoPago = textoPreviaCfdi(stampBody, "metodoPago");
    r.subTotal = subtotal;
    r.totalImpuestosTrasladados = impuestos;
    r.total = redondearMontoCfdi(subtotal + impuestos);
    r.descuento = 0;
    r.emisorRfc = textoPreviaCfdi(emisor, "rfc").toUpper();
    r.emisorNombre = textoPreviaCfdi(emisor, "nombre");
    r.emisorRegimenFiscal = textoPreviaCfdi(emisor, "regimenFiscal");
    r.receptorRfc = textoPreviaCfdi(receptor, "rfc").toUpper();
    r.receptorNombre = textoPreviaCfdi(receptor, "razonSocial");
    r.receptorDomicilioFiscal = textoPreviaCfdi(receptor, "codigoPostal");
    r.receptorRegimenFiscal = textoPreviaCfdi(receptor, "regimenFiscal");
    r.usoCfdi = textoPreviaCfdi(receptor, "usoCfdi").toUpper();
    return r;
}

} // namespace nuvra
