/*
 * Turns the receiver's raw fiscal fields into a list of messages, empty when the data pass.
 * Trimmed, case-normalised copies go first through the form and catalogue rules, then through the
 * rule that links use and regime, then email, and last the demands of the general-public RFC.
 * Rules add messages without stopping the run, so one call can report several fields at once.
 */
#include "core/sat/validar_datos_fiscales_receptor.h"

#include "core/sat/catalogo_cfdi_sat.h"

#include <QRegularExpression>

namespace nuvra {

namespace {
// hasMatch accepts a match anywhere in the text, so callers must anchor their patterns with ^ and
// $.
bool coincide(const char* patron, const QString& texto) {
    return QRegularExpression(QString::fromUtf8(patron)).match(texto).hasMatch();
}
} // namespace

ResultadoValidacionFiscalReceptor validarDatosFiscalesReceptor(const DatosFiscalesReceptor& d) {
    const QString nombre = d.nombreFacturacion.trimmed();
    const QString rfc = d.rfc.trimmed().toUpper();
    const QString regimen = d.regimenFiscal.trimmed();
    const QString cp = d.codigoPostalFiscal.trimmed();
    const QString uso = d.usoCfdi.trimmed().toUpper();
    const QString email = d.email.trimmed().toLower();
    const bool emailRequerido = d.enviarFacturaEmail || d.enviarCotizacionEmail || d.enviarVentaEmail;

    QStringList e;
    // Three initial letters give 12 characters and four give 13: 3 + 6 + 3 or 4 + 6 + 3.
    if (!rfc.isEmpty() && !coincide("^[A-Z&Ñ]{3,4}\\d{6}[A-Z0-9]{3}$", rfc))
        e << QStringLiteral("RFC inválido (12 o 13 caracteres SAT)");
    if (!regimen.isEmpty()) {
        if (!coincide("^\\d{3}$", regimen))
            e << QStringLiteral("Régimen fiscal debe ser 3 dígitos");
        else if (!CatalogoCfdiSat::esRegimenDeCatalogo(regimen))
            e << QStringLiteral("Régimen fiscal ") + regimen + QStringLiteral(" no está en catálogo SAT");
    }
    if (!cp.isEmpty() && !coincide("^\\d{5}$", cp))
        e << QStringLiteral("Código postal fiscal debe ser 5 dígitos");
    if (!uso.isEmpty() && !CatalogoCfdiSat::esUsoDeCatalogo(uso))
        e << QStringLiteral("Uso CFDI ") + uso + QStringLiteral(" no está en catálogo SAT");
    // Compatibility is judged once both keys are known to the catalogue, so an unknown key does
    // not also earn an incompatibility message.
    if (CatalogoCfdiSat::esRegimenDeCatalogo(regimen) && CatalogoCfdiSat::esUsoDeCatalogo(uso) &&
        !CatalogoCfdiSat::usoCompatibleConRegimen(uso, regimen))
        e << QStringLiteral("Uso CFDI ") + uso + QStringLiteral(" no es compatible con régimen ") + regimen;

    const bool emailValido = coincide("^[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}$", email);
    if (emailRequerido && email.isEmpty())
        e << QStringLiteral("Email obligatorio porque hay envío de factura, cotización o venta activo");
    else if (emailRequerido && !emailValido)
        e << QStringLiteral("Email inválido para envío por correo");
    else if (!emailRequerido && !email.isEmpty() && !emailValido)
        e << QStringLiteral("Email inválido");

    if (rfc == QLatin1String(CatalogoCfdiSat::rfcPublicoGeneral)) {
        // The comparison ignores case but not accents: "Publico en general" passes, "Público en
        // general" does not.
        if (!nombre.isEmpty() && nombre.toUpper() != u"PUBLICO EN GENERAL")
            e << QStringLiteral("Con RFC público en general el nombre debe ser \"PUBLICO EN GENERAL\"");
        if (!regimen.isEmpty() && regimen != u"616")
            e << QStringLiteral("Público en general requiere régimen 616");
        if (!uso.isEmpty() && uso != u"S01") e << QStringLiteral("Público en general requiere uso CFDI S01");
    }
    return {e};
}

} // namespace nuvra
