#include "apoyo/servidor_tls.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace nuvra::pruebas {

namespace {

// Una sola clave EC para los tres; los certificados son de prueba y no valen en ningún lado.
const char* const kClave = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgb70CxCtRyI3MlqOW
Anmr12nBoStTtFgVgOIfoxmM01qhRANCAASk9EiBlgtc2/g9T3n7I8pSR4jo4HKP
wB46mfkt3xhAD6ygvcUkTzvSXGUooqegQM3DIiFPOdkEYMOUdEtUGa+h
-----END PRIVATE KEY-----)";

// Para 127.0.0.1, hasta 2126, firmado por sí mismo.
const char* const kPropio = R"(-----BEGIN CERTIFICATE-----
MIIBPzCB5aADAgECAhQJ+wURWntAoXUdoEzoK2AnIrYbBzAKBggqhkjOPQQDAjAU
MRIwEAYDVQQDDAkxMjcuMC4wLjEwIBcNMjYwMTAxMDAwMDAwWhgPMjEyNjAxMDEw
MDAwMDBaMBQxEjAQBgNVBAMMCTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49
AwEHA0IABKT0SIGWC1zb+D1PefsjylJHiOjgco/AHjqZ+S3fGEAPrKC9xSRPO9Jc
ZSiip6BAzcMiIU852QRgw5R0S1QZr6GjEzARMA8GA1UdEQQIMAaHBH8AAAEwCgYI
KoZIzj0EAwIDSQAwRgIhAKuF/7VAdFMZnHbd8NUGRWG8Tu7inKXonXQgRiw58+7B
AiEAin3WGNNG4ZYc9dYFmJHHi+ywO5CnLs1PvvVyBFW5Fxo=
-----END CERTIFICATE-----)";
// Para 127.0.0.1, vencido en 2021.
const char* const kVencido = R"(-----BEGIN CERTIFICATE-----
MIIBOzCB46ADAgECAhQtruCbr2ThYBYeS4VXj5v/6iyErjAKBggqhkjOPQQDAjAU
MRIwEAYDVQQDDAkxMjcuMC4wLjEwHhcNMjAwMTAxMDAwMDAwWhcNMjEwMTAxMDAw
MDAwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjOPQMB
BwNCAASk9EiBlgtc2/g9T3n7I8pSR4jo4HKPwB46mfkt3xhAD6ygvcUkTzvSXGUo
oqegQM3DIiFPOdkEYMOUdEtUGa+hoxMwETAPBgNVHREECDAGhwR/AAABMAoGCCqG
SM49BAMCA0cAMEQCIHD6s3Zt5eeOFCwZcvhYQkNqH6UQMVqhFNDStlqJ3KTaAiB5
LJPVFXK3qy9C5LBrgotd+aQtUw9Qao8Kp0gEh/1uxQ==
-----END CERTIFICATE-----)";
// Para otro.ejemplo.mx, no para 127.0.0.1.
const char* const kDeOtroServidor = R"(-----BEGIN CERTIFICATE-----
MIIBVjCB/KADAgECAhQOIsOVg61y7jrwPa+zWWbTTrRrbjAKBggqhkjOPQQDAjAa
MRgwFgYDVQQDDA9vdHJvLmVqZW1wbG8ubXgwIBcNMjYwMTAxMDAwMDAwWhgPMjEy
NjAxMDEwMDAwMDBaMBoxGDAWBgNVBAMMD290cm8uZWplbXBsby5teDBZMBMGByqG
SM49AgEGCCqGSM49AwEHA0IABKT0SIGWC1zb+D1PefsjylJHiOjgco/AHjqZ+S3f
GEAPrKC9xSRPO9JcZSiip6BAzcMiIU852QRgw5R0S1QZr6GjHjAcMBoGA1UdEQQT
MBGCD290cm8uZWplbXBsby5teDAKBggqhkjOPQQDAgNJADBGAiEAn79SUKqm+MWw
BKtIUfpN4sr6VksxHKEM66TmWOUOkykCIQDttGrsmkM2h+vJCU16ifEjQn1WDLRQ
qXN3TsnhKFwcbA==
-----END CERTIFICATE-----)";

} // namespace

ServidorTls::ServidorTls(Certificado certificado) {
    const char* pem = certificado == Certificado::propio    ? kPropio
                      : certificado == Certificado::vencido ? kVencido
                                                            : kDeOtroServidor;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(QByteArray(pem)));
    config.setPrivateKey(QSslKey(QByteArray(kClave), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    servidor_.setSslConfiguration(config);
    connect(&servidor_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = servidor_.nextPendingConnection()) {
            s->setParent(this);
            connect(s, &QTcpSocket::readyRead, s, [this, s] { descifrados_ += s->readAll().size(); });
        }
    });
    servidor_.listen(QHostAddress::LocalHost, 0);
}

QString ServidorTls::url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(servidor_.serverPort());
}

} // namespace nuvra::pruebas
