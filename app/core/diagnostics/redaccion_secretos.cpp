/*
 * Decides which field names hold secrets and replaces their values with marca in JSON, query
 * strings and free text. esCampoSecreto is the single rule behind the three: each finds its names
 * in its own way and asks it. quitarSecreto works the other way round, erasing a value the caller
 * already knows whatever surrounds it. The functions return new values and leave their input
 * unchanged.
 */
#include "core/diagnostics/redaccion_secretos.h"

#include "marco/json/json.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace nuvra::redaccion {

namespace {

// Brings spellings together before comparing: "Access_Token" and "access-token" both become
// "accesstoken", and "Contraseña" becomes "contrasena".
QString normalizar(const QString& nombre) {
    QString r;
    r.reserve(nombre.size());
    for (QChar c : nombre) {
        if (c == u'_' || c == u'-' || c == u' ' || c == u'.') continue;
        if (c == u'ñ' || c == u'Ñ') c = u'n';
        r += c.toLower();
    }
    return r;
}

// Compared with the whole name, since short words turn up inside harmless ones: "pin" matches
// "PIN" but not "shipping". Entries here and in the two lists below must be in normalized form, or
// they would never match.
const QSet<QString>& exactos() {
    static const QSet<QString> s{
        QStringLiteral("clave"),
        QStringLiteral("clavenueva"),
        QStringLiteral("claveactual"),
        QStringLiteral("claveanterior"),
        QStringLiteral("claveconfirmacion"),
        QStringLiteral("confirmarclave"),
        QStringLiteral("pass"),
        QStringLiteral("passwd"),
        QStringLiteral("pwd"),
        QStringLiteral("secreto"),
        QStringLiteral("tokensesion"),
        QStringLiteral("authorization"),
        QStringLiteral("pin"),
        QStringLiteral("nip"),
        QStringLiteral("numerotarjeta"),
        QStringLiteral("cvv"),
        QStringLiteral("cvc"),
        QStringLiteral("cvv2"),
    };
    return s;
}

const QStringList& prefijos() {
    static const QStringList l{QStringLiteral("contrasena"), QStringLiteral("password")};
    return l;
}

// "access_token" matches through its ending, while "token_type" becomes "tokentype" and stays
// visible.
const QStringList& sufijos() {
    static const QStringList l{QStringLiteral("apikey"), QStringLiteral("secret"), QStringLiteral("token"),
                               QStringLiteral("password"), QStringLiteral("contrasena")};
    return l;
}

} // namespace

bool esCampoSecreto(const QString& nombre) {
    const QString n = normalizar(nombre);
    if (n.isEmpty()) return false;
    if (exactos().contains(n)) return true;
    for (const auto& p : prefijos()) {
        if (n.startsWith(p)) return true;
    }
    for (const auto& s : sufijos()) {
        if (n.endsWith(s)) return true;
    }
    return false;
}

Json redactarJson(const Json& valor) {
    if (valor.is_object()) {
        Json r = Json::object();
        for (auto it = valor.begin(); it != valor.end(); ++it) {
            // A secret field is replaced whole, even when it holds a number or an object. A null
            // stays null, so the log still shows that no value was there.
            if (!it.value().is_null() && esCampoSecreto(QString::fromStdString(it.key()))) {
                r[it.key()] = marca;
            } else {
                r[it.key()] = redactarJson(it.value());
            }
        }
        return r;
    }
    if (valor.is_array()) {
        Json r = Json::array();
        for (const auto& v : valor)
            r.push_back(redactarJson(v));
        return r;
    }
    return valor;
}

QString redactarConsulta(const QString& consulta) {
    if (consulta.isEmpty()) return consulta;
    QStringList partes = consulta.split(u'&');
    for (QString& parte : partes) {
        const qsizetype igual = parte.indexOf(u'=');
        if (igual < 0) continue;
        QString nombre = parte.left(igual);
        nombre.replace(u'+', u' ');
        // The name is decoded just for the check, so "api%5Fkey=1" is recognized as "api_key"; the
        // part keeps its original encoding up to the equals sign.
        if (esCampoSecreto(QUrl::fromPercentEncoding(nombre.toUtf8()))) parte = parte.left(igual + 1) + marca;
    }
    return partes.join(u'&');
}

QString redactarTexto(const QString& texto) {
    if (texto.isEmpty()) return texto;
    QString r = texto;

    const QString recortado = texto.trimmed();
    if (recortado.startsWith(u'{') || recortado.startsWith(u'[')) {
        if (auto j = json::parsear(recortado); j && (j->is_object() || j->is_array())) {
            const Json limpio = redactarJson(*j);
            // The text is rewritten only if something was redacted; otherwise it keeps its
            // original spacing.
            if (limpio != *j) r = json::aTexto(limpio);
        }
    }

    static const QRegularExpression credencial(QStringLiteral(R"((\b(?:Bearer|Basic)\s+)[^\s",;]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    r.replace(credencial, QStringLiteral("\\1") + marca);

    // "campo": "valor" o "campo": 123 dentro de un texto que no es JSON completo.
    static const QRegularExpression parJson(
        QStringLiteral(R"re(("([^"\\]{1,64})"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))re"));
    // campo=valor, como en una consulta o un formulario.
    static const QRegularExpression parIgual(
        QStringLiteral(R"(((?:^|[^\w.\-])([A-Za-z_][\w.\-]{0,63})=)([^&\s;,)\]}"']+))"));

    // Both patterns must capture the same groups: 1 is everything before the value, 2 the field
    // name, 3 the value. With entreComillas a quoted value keeps its quotes: "pin": "1234" becomes
    // "pin": "marca", and "pin": 1234 gets the mark without quotes.
    auto reemplazar = [](const QString& entrada, const QRegularExpression& re, bool entreComillas) {
        QString salida;
        qsizetype desde = 0;
        auto it = re.globalMatch(entrada);
        while (it.hasNext()) {
            const auto m = it.next();
            salida += entrada.mid(desde, m.capturedStart() - desde);
            const QString valor = m.captured(3);
            if (esCampoSecreto(m.captured(2)) && valor != u"null" && valor != marca &&
                valor != u'"' + marca + u'"') {
                salida +=
                    m.captured(1) + (entreComillas && valor.startsWith(u'"') ? u'"' + marca + u'"' : marca);
            } else {
                salida += m.captured(0);
            }
            desde = m.capturedEnd();
        }
        // Copies what follows the last match; with no matches this is the whole input.
        salida += entrada.mid(desde);
        return salida;
    };
    r = reemplazar(r, parJson, true);
    r = reemplazar(r, parIgual, false);
    return r;
}

QString quitarSecreto(const QString& texto, const QString& secreto) {
    // Un secreto de un par de letras reemplazaría medio texto sin proteger nada.
    if (secreto.size() < 4) return texto;
    QString r = texto;
    r.replace(secreto, marca);
    return r;
}

} // namespace nuvra::redaccion
