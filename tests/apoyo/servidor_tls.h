#pragma once

#include <QList>
#include <QSslServer>
#include <QString>

namespace nuvra::pruebas {

// Un servidor TLS en 127.0.0.1 con un certificado que ningún cliente acepta: firmado por sí
// mismo, vencido o de otro servidor. Cuenta los bytes que llegan ya descifrados: un cliente
// que rechaza el certificado no manda nada.
class ServidorTls : public QObject {
public:
    enum class Certificado { propio, vencido, deOtroServidor };

    explicit ServidorTls(Certificado certificado);
    QString url() const;
    qint64 bytesDescifrados() const { return descifrados_; }

private:
    QSslServer servidor_;
    qint64 descifrados_ = 0;
};

} // namespace nuvra::pruebas
