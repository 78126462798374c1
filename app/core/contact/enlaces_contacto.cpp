#include "core/contact/enlaces_contacto.h"

#include "config/api_config.h"
#include "core/platform/plataforma_archivos.h"

#include <optional>

namespace nuvra {

namespace {

struct DireccionesChat {
    QString chat;
    QString web;
};

std::optional<DireccionesChat>& cacheChat() {
    static std::optional<DireccionesChat> c;
    return c;
}

QString sinDiagonalFinal(QString s) {
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

bool esHttps(const QString& texto) {
    const QUrl u(texto, QUrl::StrictMode);
    return u.isValid() && u.scheme().compare(u"https", Qt::CaseInsensitive) == 0 && !u.host().isEmpty() &&
           u.userInfo().isEmpty() && !u.hasQuery() && !u.hasFragment();
}

QString elegir(const char* variable, const QString& clave, const QString& porOmision) {
    for (QString c : ApiConfig::valoresInstalacion(variable, QStringLiteral("whatsapp/") + clave)) {
        c = c.trimmed();
        if (!c.isEmpty() && esHttps(c)) return sinDiagonalFinal(c);
    }
    return porOmision;
}

const DireccionesChat& direccionesChat() {
    auto& c = cacheChat();
    if (!c)
        c = DireccionesChat{
            elegir("NUVRA_WHATSAPP_CHAT_URL", QStringLiteral("chat_url"), QStringLiteral("https://wa.me")),
            elegir("NUVRA_WHATSAPP_WEB_URL", QStringLiteral("web_url"),
                   QStringLiteral("https://api.whatsapp.com"))};
    return *c;
}

QString soloDigitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9') d += c;
    return d;
}

QUrl url(const QString& texto) {
    return QUrl::fromEncoded(texto.toUtf8(), QUrl::StrictMode);
}

QString consulta(const QString& numero, const QString& mensajeCodificado) {
    QStringList partes;
    if (!numero.isEmpty()) partes << QStringLiteral("phone=") + numero;
    if (!mensajeCodificado.isEmpty()) partes << QStringLiteral("text=") + mensajeCodificado;
    return partes.join(u'&');
}

QUrl enlaceApp(const QString& n, const QString& m) {
    return url(QStringLiteral("whatsapp://send?") + consulta(n, m));
}

QUrl enlaceCorto(const QString& n, const QString& m) {
    QString s = DireccionesWhatsApp::clickToChat() + u'/' + n;
    if (!m.isEmpty()) s += QStringLiteral("?text=") + m;
    return url(s);
}

QUrl enlaceWeb(const QString& n, const QString& m) {
    return url(DireccionesWhatsApp::webSend() + QStringLiteral("/send?") + consulta(n, m));
}

} // namespace

QString DireccionesWhatsApp::clickToChat() {
    return direccionesChat().chat;
}
QString DireccionesWhatsApp::webSend() {
    return direccionesChat().web;
}
void DireccionesWhatsApp::fijar(const QString& chat, const QString& web) {
    cacheChat() = DireccionesChat{sinDiagonalFinal(chat), sinDiagonalFinal(web)};
}
void DireccionesWhatsApp::recargar() {
    cacheChat().reset();
}

QString codificarComponenteUri(const QString& texto) {
    return QString::fromLatin1(texto.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()")));
}

QStringList candidatosNumeroWhatsApp(const QString& numero) {
    const QString d = soloDigitos(numero);
    QStringList c;
    auto agregar = [&c](const QString& n) {
        if (!n.isEmpty() && !c.contains(n)) c << n;
    };
    agregar(d);
    if (d.size() == 12 && d.startsWith(u"52")) agregar(QStringLiteral("521") + d.mid(2));
    if (d.size() == 13 && d.startsWith(u"521")) agregar(QStringLiteral("52") + d.mid(3));
    if (d.size() == 10) {
        agregar(QStringLiteral("521") + d);
        agregar(QStringLiteral("52") + d);
    }
    return c;
}

QList<IntentoEnlace> intentosChatWhatsApp(const QString& numero, const QString& mensaje) {
    const QString m = mensaje.isEmpty() ? QString() : codificarComponenteUri(mensaje);
    const QStringList candidatos = candidatosNumeroWhatsApp(numero);
    QList<IntentoEnlace> l;
    for (const auto& n : candidatos) {
        l << IntentoEnlace{enlaceApp(n, m), ModoApertura::soloAplicacion}
          << IntentoEnlace{enlaceCorto(n, m), ModoApertura::soloAplicacion}
          << IntentoEnlace{enlaceWeb(n, m), ModoApertura::soloAplicacion};
    }
    for (const auto& n : candidatos)
        l << IntentoEnlace{enlaceCorto(n, m), ModoApertura::cualquierAplicacion};
    return l;
}

QList<IntentoEnlace> intentosTextoWhatsApp(const QString& texto) {
    const QString m = codificarComponenteUri(texto);
    const QUrl corto = url(DireccionesWhatsApp::clickToChat() + QStringLiteral("/?text=") + m);
    return {IntentoEnlace{enlaceApp({}, m), ModoApertura::soloAplicacion},
            IntentoEnlace{corto, ModoApertura::soloAplicacion},
            IntentoEnlace{enlaceWeb({}, m), ModoApertura::soloAplicacion},
            IntentoEnlace{corto, ModoApertura::cualquierAplicacion}};
}

bool abrirEnlaceContacto(const QUrl& url, ModoApertura modo) {
    if (!url.isValid()) return false;
    const QString esquema = url.scheme().toLower();
    const bool web = esquema == u"https" && !url.host().isEmpty();
    const bool app = esquema == u"whatsapp" && url.host() == u"send";
    const bool tel = esquema == u"tel";
    if (!web && !app && !tel) return false;
    if (web && modo == ModoApertura::soloAplicacion) return false;
    try {
        return PlataformaArchivos::actual().abrirUrl(url);
    } catch (...) {
        return false;
    }
}

} // namespace nuvra
