// Hueco de foto, logo de la empresa y visor de imagen con fotos de muestra. Las fotos
// "del servidor" las sirve un servidor mínimo en 127.0.0.1: la galería no sale a la red.

#include "core/ui/app_logo_empresa.h"
#include "core/ui/app_photo_slot.h"
#include "core/ui/visor_imagen_acciones.h"
#include "galeria.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Una foto inventada: cielo, suelo y una caja, para que se note el recorte y el zoom.
QByteArray fotoMuestra(QSize tam, QColor cielo, QColor caja) {
    // The pixels start undefined, but the gradient below covers the whole rectangle.
    QImage img(tam, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, tam.height());
    g.setColorAt(0, cielo.lighter(140));
    g.setColorAt(0.6, cielo);
    // This stop sits just after the one at 0.6, so sky turns to ground almost at once and the
    // horizon looks sharp. In a photo 420 high it falls near row 252.
    g.setColorAt(0.61, QColor(0x6B, 0x5B, 0x45));
    g.setColorAt(1, QColor(0x4A, 0x3F, 0x30));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(caja);
    const int l = tam.height() / 2;
    // The box is a square half as high as the photo, centred, with three quarters of it above the
    // horizon. For 640 x 420 the side is 210, x is 215 and y is 252 - 157 = 95.
    p.drawRoundedRect(QRect((tam.width() - l) / 2, tam.height() * 6 / 10 - l * 3 / 4, l, l), 12, 12);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPoint(tam.width() * 4 / 5, tam.height() / 5), tam.height() / 12, tam.height() / 12);
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Contesta cualquier GET con la misma foto.
class ServidorFoto : public QTcpServer {
public:
    explicit ServidorFoto(QByteArray png)
        : png_(std::move(png)) {
        // Port 0 lets the system pick a free one, so the number is known only after listening, and
        // url() asks for it each time. LocalHost keeps the server on the loopback interface.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n")) return;
                    // The path is never looked at, so /logo.png and /fotos/3.png get the same
                    // picture. The length is the byte count of the PNG and must match what follows
                    // the headers.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: "
                             "close\r\nContent-Length: " +
                             QByteArray::number(png_.size()) + "\r\n\r\n" + png_);
                    // Qt sends what is still waiting to be written before it closes, so the reply
                    // is not cut short. Closing also fulfils the "Connection: close" header.
                    s->disconnectFromHost();
                });
                // The socket is destroyed once it disconnects, and its lambda goes with it because
                // the socket is also the context of that connection.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // The path is appended straight after the port, so it must begin with a slash.
    QString url(const QString& ruta) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(ruta);
    }

private:
    QByteArray png_;
};

// Created on first use and kept until the process ends, so URLs already handed out stay valid. It
// replies through signals, so the event loop must keep running while a photo loads.
ServidorFoto& servidor() {
    static auto* s =
        new ServidorFoto(fotoMuestra({640, 420}, QColor(0x3B, 0x82, 0xC4), QColor(0xE0, 0x7A, 0x1F)));
    return *s;
}

QLabel* etiqueta(const QString& texto, const char* estilo) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setWordWrap(true);
    return l;
}

// Places one slot per case in a row, then the logo with and without an address.
QWidget* galeriaFoto() {
    auto* p = new QWidget;
    auto* c = new QVBoxLayout(p);
    c->setContentsMargins(20, 20, 20, 24);
    c->setSpacing(12);
    c->addWidget(etiqueta(QStringLiteral("Fotos del artículo"), "titularPequeno"));
    c->addWidget(
        etiqueta(QStringLiteral(u"Vacío, elegida en el equipo, guardada en el servidor y un AVIF que no "
                                u"se pudo leer."),
                 "cuerpoMediano"));

    auto* filaHuecos = new QHBoxLayout;
    filaHuecos->setSpacing(10);
    DatosHuecoFoto vacio;
    vacio.numero = 1;
    // An empty action instead of none, so the slot has a callback set although a tap does nothing
    // here.
    vacio.alTocar = [] {};
    filaHuecos->addWidget(new AppPhotoSlot(vacio));

    DatosHuecoFoto local;
    local.numero = 2;
    local.alTocar = [] {};
    local.alQuitar = [] {};
    // A portrait photo, unlike the landscape one from the server, so both proportions can be seen
    // side by side.
    local.bytesLocal = fotoMuestra({300, 400}, QColor(0x2E, 0x9E, 0x6B), QColor(0xC6, 0x28, 0x28));
    local.mimeLocal = QStringLiteral("image/png");
    filaHuecos->addWidget(new AppPhotoSlot(local));

    DatosHuecoFoto remota;
    remota.numero = 3;
    remota.alTocar = [] {};
    remota.alQuitar = [] {};
    // Only the address is given, with no local bytes, so this picture has to arrive through the
    // local server.
    remota.urlRemota = servidor().url(QStringLiteral("/fotos/3.png"));
    filaHuecos->addWidget(new AppPhotoSlot(remota));

    DatosHuecoFoto avif;
    avif.numero = 4;
    avif.alTocar = [] {};
    // Plain text declared as AVIF: it cannot be decoded whatever image plugins are installed,
    // which brings out the unreadable photo case every time.
    avif.bytesLocal = QByteArray("no es un AVIF");
    avif.mimeLocal = QStringLiteral("image/avif");
    filaHuecos->addWidget(new AppPhotoSlot(avif));
    filaHuecos->addStretch(1);
    c->addLayout(filaHuecos);

    c->addSpacing(8);
    c->addWidget(etiqueta(QStringLiteral("Logo de la empresa"), "tituloMediano"));
    auto* filaLogos = new QHBoxLayout;
    filaLogos->setSpacing(16);
    filaLogos->addWidget(new AppLogoEmpresa(0, servidor().url(QStringLiteral("/logo.png")), 160, 64,
                                            etiqueta(QStringLiteral("Sin logo"), "cuerpoMediano")));
    // The same logo with an empty address, next to the one that has a picture. Each gets its own
    // "Sin logo" label, since a widget cannot sit in two places.
    filaLogos->addWidget(
        new AppLogoEmpresa(0, QString(), 160, 64, etiqueta(QStringLiteral("Sin logo"), "cuerpoMediano")));
    filaLogos->addStretch(1);
    c->addLayout(filaLogos);
    c->addStretch(1);
    return p;
}

QWidget* galeriaVisor() {
    auto* visor =
        new VisorImagenDialogo(nullptr, QStringLiteral("unidad_"), QStringLiteral("Unidad 12 · Frente"),
                               servidor().url(QStringLiteral("/unidad-12.png")));
    // A dialog is a top-level window by default; with this flag it becomes an ordinary widget that
    // can be placed inside the capture window.
    visor->setWindowFlags(Qt::Widget);
    return visor;
}

} // namespace

// Defined outside the unnamed namespace so other galleries can get sample addresses while the
// server itself stays private to these captures.
QString nuvra::capturas::urlFotoMuestra(const QString& ruta) {
    return servidor().url(ruta);
}

NUVRA_CAPTURA(kitFoto, {QStringLiteral("kit-foto"), galeriaFoto, {}, 420})
NUVRA_CAPTURA(kitVisorImagen, {QStringLiteral("kit-visor-imagen"), galeriaVisor, {}, 560})
