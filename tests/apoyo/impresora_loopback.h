#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

namespace nuvra::pruebas {

// Una impresora de red de mentira en 127.0.0.1: junta los bytes que recibe, o se porta
// como una que falla.
class ImpresoraLoopback : public QTcpServer {
    Q_OBJECT
public:
    enum class Modo {
        leer,           // recibe y guarda todo
        aceptarSinLeer, // conecta y nunca lee (sin papel)
        cerrar,         // conecta y cierra de inmediato
    };

    explicit ImpresoraLoopback(Modo modo = Modo::leer, QObject* parent = nullptr);
    ~ImpresoraLoopback() override;

    quint16 puerto() const { return serverPort(); }
    QByteArray recibido() const { return recibido_; }
    int conexiones() const { return conexiones_; }
    // Cuántas conexiones ya se cerraron del otro lado (el trabajo terminó de llegar).
    int cerradas() const { return cerradas_; }

    // Un puerto de 127.0.0.1 donde nadie escucha: conectar ahí es rechazado.
    static quint16 puertoRechazado();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Modo modo_;
    QByteArray recibido_;
    int conexiones_ = 0;
    int cerradas_ = 0;
    QList<qintptr> sinLeer_;
};

} // namespace nuvra::pruebas
