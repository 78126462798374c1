#pragma once

#include "apoyo/entorno.h"

#include <QList>
#include <QSslServer>
#include <QSslSocket>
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

// Al principio de una prueba de un saludo TLS que se rechaza: se salta sin TLS y en wine, cuyo
// TLS (schannel sobre GnuTLS) no carga el certificado del servidor de prueba ni avisa de un
// saludo fallido: la conexión se queda callada hasta su plazo.
#define NUVRA_SALTAR_SIN_TLS_DE_PRUEBA()                                                                     \
    do {                                                                                                    \
        if (!QSslSocket::supportsSsl()) QSKIP("Sin TLS en este equipo");                                    \
        if (::nuvra::pruebas::enWine())                                                                     \
            QSKIP("El TLS de wine no carga el certificado del servidor de prueba ni avisa de un saludo "   \
                  "fallido");                                                                               \
    } while (false)
