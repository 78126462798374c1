/*
 * Holds the CFDI use and tax regime catalogues and answers questions about them: labels,
 * selectable lists, whether a use fits a regime, and whether a customer counts as general public.
 * The lookups share helpers that compare keys exactly, so the label and list functions normalise
 * the code before calling them. Both catalogues are built once, on first use, and returned by
 * reference.
 */
#include "core/sat/catalogo_cfdi_sat.h"

#include <QRegularExpression>

namespace nuvra {

namespace {

QList<ClaveSatItem> construir(std::initializer_list<std::pair<const char16_t*, const char16_t*>> filas) {
    QList<ClaveSatItem> l;
    l.reserve(int(filas.size()));
    for (const auto& [c, d] : filas)
        l.append({QString::fromUtf16(c), QString::fromUtf16(d)});
    return l;
}

// Returns a copy of the row, or nothing. The comparison is case sensitive and does not trim.
std::optional<ClaveSatItem> buscarEn(const QList<ClaveSatItem>& lista, const QString& clave) {
    for (const auto& e : lista)
        if (e.clave == clave) return e;
    return std::nullopt;
}

// An unknown code is shown as it is, so a saved value that is not in the catalogue stays visible.
QString etiquetaDe(const QList<ClaveSatItem>& lista, const QString& codigo) {
    if (codigo.isEmpty()) return QStringLiteral("Sin definir");
    if (auto e = buscarEn(lista, codigo)) return e->etiqueta();
    return codigo;
}

// Keeps a saved value selectable when the catalogue lacks it, by placing it first with a label
// that says so. An empty or known value adds no row. The result is a separate list, and the shared
// catalogue does not change.
QList<ClaveSatItem> conValor(const QList<ClaveSatItem>& lista, const QString& valor) {
    if (valor.isEmpty() || buscarEn(lista, valor)) return lista;
    QList<ClaveSatItem> l;
    l.reserve(lista.size() + 1);
    l.append({valor, QStringLiteral("Valor guardado (no catálogo)")});
    l.append(lista);
    return l;
}

// The whole name must match after raising case and joining blanks: "público   en general" counts,
// "Publico en general sur" does not. Both accented and plain spellings are listed because toUpper
// keeps the accent.
bool esNombrePublico(const QString& texto) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return false;
    t.replace(blancos, QStringLiteral(" "));
    return t == u"PUBLICO EN GENERAL" || t == u"PUBLICO GENERAL" || t == u"PÚBLICO EN GENERAL" ||
           t == u"PÚBLICO GENERAL";
}

} // namespace

const QList<ClaveSatItem>& CatalogoCfdiSat::usos() {
    // Keys are written in capitals because callers raise the code before searching. A new use that
    // some regimes exclude must also be added to the list in usoCompatibleConRegimen, which is
    // separate.
    static const QList<ClaveSatItem> l = construir({
        {u"G01", u"Adquisición de mercancías"},
        {u"G02", u"Devoluciones, descuentos o bonificaciones"},
        {u"G03", u"Gastos en general"},
        {u"I01", u"Construcciones"},
        {u"I02", u"Mobilario y equipo de oficina por inversiones"},
        {u"I03", u"Equipo de transporte"},
        {u"I04", u"Equipo de cómputo y accesorios"},
        {u"I05", u"Dados, troqueles, moldes, matrices y herramental"},
        {u"I06", u"Comunicaciones telefónicas"},
        {u"I07", u"Comunicaciones satelitales"},
        {u"I08", u"Otra maquinaria y equipo"},
        {u"D01", u"Honorarios médicos, dentales y gastos hospitalarios"},
        {u"D02", u"Gastos médicos por incapacidad o discapacidad"},
        {u"D03", u"Gastos funerales"},
        {u"D04", u"Donativos"},
        {u"D05", u"Intereses reales efectivamente pagados por créditos hipotecarios (casa habitación)"},
        {u"D06", u"Aportaciones voluntarias al SAR"},
        {u"D07", u"Primas por seguros de gastos médicos"},
        {u"D08", u"Gastos de transportación escolar obligatoria"},
        {u"D09", u"Depósitos en cuentas para el ahorro, primas que tengan como base planes de pensiones"},
        {u"D10", u"Pagos por servicios educativos (colegiaturas)"},
        {u"S01", u"Sin efectos fiscales"},
        {u"CP01", u"Pagos"},
        {u"CN01", u"Nómina"},
    });
    return l;
}

const QList<ClaveSatItem>& CatalogoCfdiSat::regimenes() {
    static const QList<ClaveSatItem> l = construir({
        {u"601", u"General de Ley Personas Morales"},
        {u"603", u"Personas Morales con Fines no Lucrativos"},
        {u"605", u"Sueldos y Salarios e Ingresos Asimilados a Salarios"},
        {u"606", u"Arrendamiento"},
        {u"607", u"Régimen de Enajenación o Adquisición de Bienes"},
        {u"608", u"Demás ingresos"},
        {u"610", u"Residentes en el Extranjero sin Establecimiento Permanente en México"},
        {u"611", u"Ingresos por Dividendos (socios y accionistas)"},
        {u"612", u"Régimen de las Personas Físicas con Actividades Empresariales y Profesionales"},
        {u"614", u"Ingresos por intereses"},
        {u"615", u"Régimen de los ingresos por obtención de premios"},
        {u"616", u"Sin obligaciones fiscales"},
        {u"620", u"Sociedades Cooperativas de Producción que optan por diferir sus ingresos"},
        {u"621", u"Incorporación Fiscal"},
        {u"622", u"Actividades Agrícolas, Ganaderas, Silvícolas y Pesqueras"},
        {u"623", u"Opcional para Grupos de Sociedades"},
        {u"624", u"Coordinados"},
        {u"625",
         u"Régimen de las Actividades Empresariales con ingresos a través de Plataformas Tecnológicas"},
        {u"626", u"Régimen Simplificado de Confianza"},
    });
    return l;
}

QString CatalogoCfdiSat::etiquetaUso(const QString& codigo) {
    return etiquetaDe(usos(), codigo.toUpper().trimmed());
}

QString CatalogoCfdiSat::etiquetaRegimen(const QString& codigo) {
    // Regime keys are digits only, so trimming is enough and case does not matter.
    return etiquetaDe(regimenes(), codigo.trimmed());
}

QList<ClaveSatItem> CatalogoCfdiSat::usosConValor(const QString& valor) {
    return conValor(usos(), valor.toUpper().trimmed());
}

QList<ClaveSatItem> CatalogoCfdiSat::regimenesConValor(const QString& valor) {
    return conValor(regimenes(), valor.trimmed());
}

bool CatalogoCfdiSat::esUsoDeCatalogo(const QString& clave) {
    // The key is not normalised here: "g03" is not found, although etiquetaUso would find it.
    // Callers must pass it trimmed and in capitals.
    return buscarEn(usos(), clave).has_value();
}

bool CatalogoCfdiSat::esRegimenDeCatalogo(const QString& clave) {
    return buscarEn(regimenes(), clave).has_value();
}

bool CatalogoCfdiSat::usoCompatibleConRegimen(const QString& usoCrudo, const QString& regimenCrudo) {
    const QString uso = usoCrudo.trimmed().toUpper();
    const QString regimen = regimenCrudo.trimmed();
    // With either value still blank there is nothing to contradict, so the pair is accepted.
    if (uso.isEmpty() || regimen.isEmpty()) return true;
    // Regime 616 is the strictest case: it admits S01 and rejects the rest, unknown uses included.
    if (regimen == u"616") return uso == u"S01";
    static const QStringList deducciones{QStringLiteral("D01"), QStringLiteral("D02"), QStringLiteral("D03"),
                                         QStringLiteral("D04"), QStringLiteral("D05"), QStringLiteral("D06"),
                                         QStringLiteral("D07"), QStringLiteral("D08"), QStringLiteral("D09"),
                                         QStringLiteral("D10"), QStringLiteral("CN01")};
    static const QStringList morales{QStringLiteral("601"), QStringLiteral("603"), QStringLiteral("620"),
                                     QStringLiteral("622"), QStringLiteral("623"), QStringLiteral("624")};
    // Rejected only when both lists match: D01 with 601 is false, D01 with 605 is true and G03
    // with 601 is true. A code in neither list passes, so this does not prove that the keys exist.
    return !(deducciones.contains(uso) && morales.contains(regimen));
}

bool CatalogoCfdiSat::esIdentidadPublicoGeneral(std::optional<qint64> idCliente, const QString& nombre,
                                                const QString& alias, const QString& nombreFacturacion,
                                                const QString& rfc) {
    // A missing, zero or negative id means there is no registered customer, and the names and RFC
    // are not looked at.
    if (!idCliente || *idCliente <= 0) return true;
    // A non-blank alias takes precedence over the name.
    const QString mostrado = alias.trimmed().isEmpty() ? nombre.trimmed() : alias.trimmed();
    // A visible name decides alone. A customer with id 7 named "Taller" is not general public,
    // even with the generic RFC.
    if (!mostrado.isEmpty()) return esNombrePublico(mostrado);
    const QString r = rfc.trimmed().toUpper();
    // Reached only when alias and name are both blank. Either generic RFC is enough; otherwise the
    // billing name decides, and a blank one gives false.
    if (r == QLatin1String(rfcPublicoGeneral) || r == QLatin1String(rfcExtranjero)) return true;
    return esNombrePublico(nombreFacturacion);
}

} // namespace nuvra
