/*
 * Reads the notes of a sales document, splitting them at the first marker into the free note and a
 * JSON footer. Notes without a marker, or with a footer that is empty or does not parse to an
 * object, get the built-in footer and keep their free note, so the caller always receives a
 * complete result. The marker comes from a single function that the detection, extraction and
 * output filters share; changing its text would leave stored documents unrecognised, with their
 * JSON shown as an ordinary note.
 */
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

// La forma de texto de un valor del pie: un número da su texto, null o ausente dan vacío.
QString textoPie(const Json& mapa, std::string_view clave) {
    const Json* v = json::campo(mapa, clave);
    return v ? json::textoDe(*v).trimmed() : QString();
}

// Un elemento de "lineasAzules": un null se lee como el texto "null".
QString textoElementoPie(const Json& v) {
    if (v.is_null()) return QStringLiteral("null");
    return json::textoDe(v).trimmed();
}

PieCotizacionDesdeNotas pieIntegrado(const QString& notaLibre) {
    PieCotizacionDesdeNotas p;
    p.advertencia = advertenciaPieIntegrada();
    p.lineasAzules = lineasAzulesPieIntegradas();
    p.notaLibre = notaLibre;
    return p;
}

} // namespace

QString marcaPieCotizacion() {
    return QStringLiteral("__PIE_COT_V1__");
}

QString advertenciaPieIntegrada() {
    return QStringLiteral("SE COTIZO 1 METRO DE CABLE LA CANTIDAD FINAL QUE SE USE SE SUMARA AL TOTAL.");
}

const QStringList& lineasAzulesPieIntegradas() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const QStringList lineas{
        QStringLiteral("* COTIZACION VALIDA 5 DIAS"),
        QStringLiteral("* 50% ANTICIPO EL FINAL VA CONTRA ENTREGA"),
        QStringLiteral("* DESPUES DE CONFIRMAR SE PIDE MATERIAL PUEDE TARDAR HASTA 7 DIAS HABILES")};
    return lineas;
}

bool DatosBancariosDesdeNotas::tieneContenido() const {
    // Only the five texts count: incluir and tipo always hold some value and say nothing about
    // whether there is data to show. The loop goes over pointers to avoid copying the strings.
    for (const QString* t : {&banco, &titular, &clabe, &cuenta, &rfc}) {
        if (!t->trimmed().isEmpty()) return true;
    }
    return false;
}

DatosBancariosDesdeNotas DatosBancariosDesdeNotas::desdeMapa(const Json& mapa) {
    DatosBancariosDesdeNotas d;
    const Json* incluir = json::campo(mapa, "incluir");
    // Only the JSON boolean true switches it on; an absent key, a null or the text "true" leaves
    // it false.
    d.incluir = incluir && *incluir == Json(true);
    const Json* tipo = json::campo(mapa, "tipo");
    const QString t =
        tipo && !tipo->is_null() ? json::textoDe(*tipo).trimmed().toLower() : QStringLiteral("normal");
    // Reduces whatever was read to the two allowed values: " Fiscal " has already become "fiscal",
    // and any other text falls to "normal".
    d.tipo = t == u"fiscal" ? QStringLiteral("fiscal") : QStringLiteral("normal");
    d.banco = textoPie(mapa, "banco");
    d.titular = textoPie(mapa, "titular");
    d.clabe = textoPie(mapa, "clabe");
    d.cuenta = textoPie(mapa, "cuenta");
    d.rfc = textoPie(mapa, "rfc");
    return d;
}

QString sinBomTexto(const QString& texto) {
    if (!texto.isEmpty() && texto.front() == QChar(0xFEFF)) return texto.mid(1);
    return texto;
}

bool notasTienenPieCotizacion(const QString& notas) {
    return sinBomTexto(notas).trimmed().contains(marcaPieCotizacion());
}

std::optional<QString> extraerJsonPieTrasMarca(const QString& texto) {
    const QString marca = marcaPieCotizacion();
    const qsizetype i = texto.indexOf(marca);
    if (i < 0) return std::nullopt;
    return texto.mid(i + marca.size()).trimmed();
}

QString unirNotaLibreYMarcaPie(const QString& nota, const QString& marca) {
    const QString n = nota.trimmed();
    const QString m = marca.trimmed();
    if (n.isEmpty()) return m;
    if (m.isEmpty()) return n;
    return n + QLatin1Char('\n') + m;
}

// Tells a footer that wants no lines from one that merely lacks them. An empty array counts as a
// wish for none only if the three older keys are blank too; a missing or non-array "lineasAzules"
// gives false, so the caller goes on to look at the older keys.
bool mapaPieSinLineasAzules(const Json& mapa) {
    const Json* sin = json::campo(mapa, "sinLineasAzules");
    if (sin && *sin == Json(true)) return true;
    const Json* lineas = json::campo(mapa, "lineasAzules");
    if (!lineas || !lineas->is_array() || !lineas->empty()) return false;
    for (const char* clave : {"validez", "anticipo", "entrega"}) {
        if (!textoPie(mapa, clave).isEmpty()) return false;
    }
    return true;
}

QStringList lineasAzulesDesdeMapaPie(const Json& mapa) {
    if (mapaPieSinLineasAzules(mapa)) return {};
    QStringList salida;
    if (const Json* lineas = json::campo(mapa, "lineasAzules"); lineas && lineas->is_array()) {
        for (const Json& e : *lineas) {
            const QString t = textoElementoPie(e);
            if (!t.isEmpty()) salida << t;
        }
        // The array wins as soon as it yields one line with text. If all its elements are blank,
        // the older keys below are still tried.
        if (!salida.isEmpty()) return salida;
    }
    // Documentos viejos: las tres líneas sueltas.
    for (const char* clave : {"validez", "anticipo", "entrega"}) {
        const QString t = textoPie(mapa, clave);
        if (!t.isEmpty()) salida << t;
    }
    return salida;
}

PieCotizacionDesdeNotas resolverPieDesdeNotas(const QString& notas) {
    // The BOM goes first because trimmed() does not treat U+FEFF as whitespace: left in place, it
    // would open the free note as an invisible character and shield any spaces after it.
    const QString texto = sinBomTexto(notas).trimmed();
    const QString marca = marcaPieCotizacion();
    const qsizetype i = texto.indexOf(marca);
    if (i < 0) return pieIntegrado(texto);

    const QString notaLibre = texto.left(i).trimmed();
    const QString jsonTexto = texto.mid(i + marca.size()).trimmed();
    if (jsonTexto.isEmpty()) return pieIntegrado(notaLibre);
    const auto mapa = json::parsear(jsonTexto);
    // A damaged footer costs only the footer: the note before the marker survives, and the JSON
    // text is dropped rather than shown.
    if (!mapa || !mapa->is_object()) return pieIntegrado(notaLibre);

    PieCotizacionDesdeNotas p;
    p.notaLibre = notaLibre;
    p.factura = textoPie(*mapa, "factura");
    // The test is on the key, not on its text: an "advertencia" that is present but null or blank
    // stays empty, and only a missing key brings the built-in warning.
    p.advertencia =
        json::tiene(*mapa, "advertencia") ? textoPie(*mapa, "advertencia") : advertenciaPieIntegrada();
    p.lineasAzules = lineasAzulesDesdeMapaPie(*mapa);
    const bool sinClavesDeLineas = !json::tiene(*mapa, "lineasAzules") && !json::tiene(*mapa, "validez") &&
                                   !json::tiene(*mapa, "anticipo") && !json::tiene(*mapa, "entrega");
    if (sinClavesDeLineas && p.lineasAzules.isEmpty()) p.lineasAzules = lineasAzulesPieIntegradas();
    // datosBancarios stays nullopt unless the key holds an object, so absent data can be told from
    // an object whose fields are blank.
    if (const Json* b = json::campo(*mapa, "datosBancarios"); b && b->is_object())
        p.datosBancarios = DatosBancariosDesdeNotas::desdeMapa(*b);
    return p;
}

QString textoNotasHumanoParaTicket(const QString& notas) {
    const QString texto = sinBomTexto(notas).trimmed();
    // The whole text is withheld, including any free note before the marker; resolverPieDesdeNotas
    // is the one that separates that note.
    if (texto.contains(marcaPieCotizacion())) return {};
    return texto;
}

QString notaLibreSeguraParaPdf(const QString& nota) {
    const QString texto = nota.trimmed();
    if (texto.contains(marcaPieCotizacion())) return {};
    return texto;
}

} // namespace nuvra
