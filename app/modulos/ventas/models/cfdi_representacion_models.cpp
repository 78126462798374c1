/*
 * Gives the printed invoice its derived texts: the tax name, the joined series and folio, the
 * original string of the stamp and the link behind the QR. The link needs a stamp with a UUID,
 * takes the end of its seal, and passes its text values through the encoder below so that none of
 * their characters can break the query.
 */
#include "modulos/ventas/models/cfdi_representacion_models.h"

#include "config/api_config.h"

namespace nuvra {

QString CfdiImpuestoRep::nombre() const {
    // Both the code and the name are accepted, so "002" and "iva" give "IVA"; an unknown key comes
    // back trimmed.
    const QString clave = impuesto.trimmed();
    if (clave == u"001" || clave.compare(u"ISR", Qt::CaseInsensitive) == 0) return QStringLiteral("ISR");
    if (clave == u"002" || clave.compare(u"IVA", Qt::CaseInsensitive) == 0) return QStringLiteral("IVA");
    if (clave == u"003" || clave.compare(u"IEPS", Qt::CaseInsensitive) == 0) return QStringLiteral("IEPS");
    return clave;
}

QString CfdiTimbreRep::feVerificacion() const {
    const QString sello = selloCfd.trimmed();
    return sello.size() > 8 ? sello.right(8) : sello;
}

QString CfdiTimbreRep::cadenaOriginalComplemento() const {
    const QChar b(u'|');
    return QStringLiteral("||") + version + b + uuid + b + fechaTimbrado + b + rfcProvCertif + b + selloCfd + b +
           noCertificadoSat + QStringLiteral("||");
}

QString CfdiRepresentacion::folioCompleto() const {
    const QString s = serie.trimmed();
    const QString f = folio.trimmed();
    if (s.isEmpty()) return f;
    if (f.isEmpty()) return s;
    return s + u'-' + f;
}

QString CfdiRepresentacion::urlVerificacionSat() const {
    if (!timbre) return {};
    const QString uuid = timbre->uuid.trimmed();
    if (uuid.isEmpty()) return {};
    // The total goes with six decimals, 1160.5 as 1160.500000, and skips the encoder, which leaves
    // digits and points alone anyway.
    return ApiConfig::urlVerificacionCfdiSat() + QStringLiteral("?id=") + codificarComponenteConsultaCfdi(uuid) +
           QStringLiteral("&re=") + codificarComponenteConsultaCfdi(emisorRfc.trimmed()) + QStringLiteral("&rr=") +
           codificarComponenteConsultaCfdi(receptorRfc.trimmed()) + QStringLiteral("&tt=") +
           QString::number(total, 'f', 6) + QStringLiteral("&fe=") +
           codificarComponenteConsultaCfdi(timbre->feVerificacion());
}

QString codificarComponenteConsultaCfdi(const QString& texto) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = texto.toUtf8();
    QString r;
    r.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Without the unsigned cast, a byte above 0x7F would be negative where char is signed, and
        // the shift would index before the table. Ñ is C3 91 in UTF-8 and gives %C3%91.
        const auto c = static_cast<unsigned char>(ch);
        const bool simple = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
        if (simple)
            r += QLatin1Char(char(c));
        else if (c == ' ')
            r += QLatin1Char('+');
        else {
            r += QLatin1Char('%');
            r += QLatin1Char(hex[c >> 4]);
            r += QLatin1Char(hex[c & 0x0F]);
        }
    }
    return r;
}

} // namespace nuvra
