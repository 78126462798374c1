/*
 * Reduces raw scanner text to one clean line, splits it into name and key, and proposes the fields
 * of a new article. Each stage starts from the one before: prellenadoAlta calls partir, which
 * calls normalizar, which first picks a line. A bar decides the path: with one, the text is a QR
 * label whose key passes its own filter; without one, the whole text is judged either code or
 * name.
 */
#include "core/escaner/codigo_escaneado.h"

#include <QRegularExpression>
#include <QStringList>

namespace nuvra {

namespace {

const QRegularExpression& acentos() {
    static const QRegularExpression r(
        QStringLiteral(u"[áàäâãéèëêíìïîóòöôõúùüûýÿñÁÀÄÂÃÉÈËÊÍÌÏÎÓÒÖÔÕÚÙÜÛÝŸÑ]"));
    return r;
}

const QRegularExpression& claveCaracteres() {
    static const QRegularExpression r(QStringLiteral("^[A-Za-z0-9\\-_./]+$"));
    return r;
}

const QRegularExpression& blancos() {
    static const QRegularExpression r(QStringLiteral("\\s+"));
    return r;
}

constexpr QChar barraAncha(0xFF5C);
constexpr QChar acentoGrave(0x0060);

} // namespace

QString CodigoEscaneado::extraerLineaUtil_(const QString& crudo) {
    QString t = crudo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lineas;
    for (const QString& l : t.split(u'\n')) {
        const QString recortada = l.trimmed();
        if (!recortada.isEmpty()) lineas.append(recortada);
    }
    // The substitutes count here because normalizar turns them into bars only afterwards.
    // "750\nClavo|C-1" yields the second line; with no bar anywhere, the first non-blank line
    // wins.
    for (const QString& l : lineas)
        if (l.contains(u'|') || l.contains(barraAncha) || l.contains(acentoGrave)) return l;
    if (!lineas.isEmpty()) return lineas.first();
    return crudo.trimmed();
}

QString CodigoEscaneado::normalizar(const QString& crudo) {
    QString t = extraerLineaUtil_(crudo);
    t.replace(barraAncha, u'|');
    t.replace(acentoGrave, u'|');
    t.replace(QChar(0xFFFD), u'N');
    t.replace(QStringLiteral(u"Ã‘"), QStringLiteral("N"));
    t.replace(QStringLiteral(u"Ã±"), QStringLiteral("N"));
    // By default \s matches ASCII blanks only, so the no-break space must become a plain one
    // before blancos() collapses runs.
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t'), QChar(0x00A0)})
        t.replace(c, u' ');
    return t.replace(blancos(), QStringLiteral(" ")).trimmed();
}

bool CodigoEscaneado::pareceClaveOBarras(const QString& texto) {
    const QString t = texto;
    if (t.isEmpty()) return false;
    if (t.contains(u'|') || t.contains(u' ')) return false;
    if (acentos().match(t).hasMatch()) return false;
    static const QRegularExpression soloLetras(QStringLiteral("^[A-Za-z]+$"));
    if (soloLetras.match(t).hasMatch()) return false;
    // Short codes pass here at any length, such as "7" or "AB12".
    static const QRegularExpression letrasYDigitos(QStringLiteral("^[A-Za-z]{0,3}[0-9]+$"));
    if (letrasYDigitos.match(t).hasMatch()) return true;
    static const QRegularExpression codigo(QStringLiteral("^[A-Za-z0-9\\-_.]+$"));
    // Other mixtures need four characters and a digit: "TOR-15" is a code, while "A-1" ends up as
    // a name.
    if (t.size() >= 4 && codigo.match(t).hasMatch()) {
        return std::any_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }
    return false;
}

QString CodigoEscaneado::aplanar_(const QString& texto) {
    return texto.toLower().replace(blancos(), QStringLiteral(" ")).trimmed();
}

bool CodigoEscaneado::esClaveUtilDeQr_(const QString& candidato, const QString& parteClave,
                                       const std::optional<QString>& nombre) {
    if (candidato.isEmpty()) return false;
    static const QStringList vacias{QStringLiteral("sin clave"), QStringLiteral("null"),
                                    QStringLiteral("n/a"), QStringLiteral("-"), QStringLiteral("0")};
    // The whole part is checked too, because "sin clave" reaches here as the candidate "sin",
    // which would otherwise pass as a key.
    if (vacias.contains(candidato.toLower()) || vacias.contains(parteClave.toLower())) return false;
    // A label that repeats its name after the bar, ignoring case, has no key of its own.
    if (nombre && aplanar_(candidato) == aplanar_(*nombre)) return false;
    return claveCaracteres().match(candidato).hasMatch();
}

PartesCodigoEscaneado CodigoEscaneado::partir(const QString& crudo) {
    PartesCodigoEscaneado p;
    p.texto = normalizar(crudo);
    if (p.texto.isEmpty()) return p;
    // Cutting at the last bar lets the name contain bars: "A|B|C1" gives name "A|B" and key "C1".
    const qsizetype barra = p.texto.lastIndexOf(u'|');
    if (barra < 0) {
        if (pareceClaveOBarras(p.texto))
            p.clave = p.texto;
        else
            p.nombre = p.texto;
        return p;
    }
    p.esQr = true;
    const QString nombre = p.texto.left(barra).trimmed();
    if (!nombre.isEmpty()) p.nombre = nombre;
    const QString parteClave = p.texto.mid(barra + 1).trimmed();
    // Only the first word can be the key, so "Clavo|C-1 caja" gives "C-1".
    const QString candidato = parteClave.isEmpty() ? QString() : parteClave.split(blancos()).first();
    if (esClaveUtilDeQr_(candidato, parteClave, p.nombre)) p.clave = candidato;
    return p;
}

PrellenadoAltaEscaneo CodigoEscaneado::prellenadoAlta(const QString& crudo) {
    const PartesCodigoEscaneado partes = partir(crudo);
    PrellenadoAltaEscaneo p;
    if (partes.texto.isEmpty()) return p;
    if (partes.esQr) {
        // A rejected key leaves the SKU unset, yet the name is still proposed.
        if (partes.clave) p.sku = partes.clave->toUpper();
        if (partes.nombre) p.nombre = partes.nombre->toUpper();
        return p;
    }
    if (partes.clave) {
        p.codigoBarras = partes.clave->toUpper();
    } else {
        p.nombre = partes.texto.toUpper();
    }
    return p;
}

} // namespace nuvra
