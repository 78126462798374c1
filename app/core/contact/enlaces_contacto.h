#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace nuvra {

// Cómo se entrega un enlace al sistema: solo a una aplicación instalada que lo reclame
// (nunca al navegador) o a cualquiera, navegador incluido.
enum class ModoApertura { soloAplicacion, cualquierAplicacion };

struct IntentoEnlace {
    QUrl url;
    ModoApertura modo = ModoApertura::soloAplicacion;
    bool operator==(const IntentoEnlace&) const = default;
};

// Las dos direcciones públicas de WhatsApp son de la instalación: variables de entorno
// NUVRA_WHATSAPP_CHAT_URL y NUVRA_WHATSAPP_WEB_URL, o la sección [whatsapp] (chat_url,
// web_url) de "nuvra.ini". Solo se aceptan direcciones https.
class DireccionesWhatsApp {
public:
    static QString clickToChat();
    static QString webSend();
    static void fijar(const QString& clickToChat, const QString& webSend);
    static void recargar();
};

// encodeURIComponent: UTF-8 con %XX; letras, cifras y - _ . ! ~ * ' ( ) quedan igual.
QString codificarComponenteUri(const QString& texto);

// Los números que se prueban para un chat, en orden y sin repetir. Solo cuentan las cifras.
QStringList candidatosNumeroWhatsApp(const QString& numero);

// Los enlaces de un chat con número en el orden en que se prueban: por candidato, el de la
// app, el corto y el de la web solo en aplicación; luego el corto de cada candidato en
// cualquier aplicación. `mensaje` ya recortado (vacío: sin "text").
QList<IntentoEnlace> intentosChatWhatsApp(const QString& numero, const QString& mensaje);
// Los de un texto sin destinatario.
QList<IntentoEnlace> intentosTextoWhatsApp(const QString& texto);

// Entrega un enlace al abridor del sistema. Solo pasan https, el enlace de la app de
// WhatsApp y tel:; cualquier otro esquema se rechaza. En el escritorio un enlace https
// siempre lo toma el navegador, así que en modo solo aplicación no se entrega. Nunca lanza.
bool abrirEnlaceContacto(const QUrl& url, ModoApertura modo);

} // namespace nuvra
