#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace nuvra {

class AvisoTerminado;

// Una conexión TCP abierta con una impresora de red (el puerto 9100 de ESC/POS). Todo es
// asíncrono: conectar, vaciar lo escrito y cerrar esperan señales, nunca bloquean.
class ConexionImpresoraRed {
public:
    // Conecta con el host recortado; la búsqueda del nombre cuenta dentro del límite.
    static QCoro::Task<std::unique_ptr<ConexionImpresoraRed>>
    abrir(QString host, int puerto, std::chrono::milliseconds limite = std::chrono::seconds(6));
    ~ConexionImpresoraRed();
    ConexionImpresoraRed(const ConexionImpresoraRed&) = delete;
    ConexionImpresoraRed& operator=(const ConexionImpresoraRed&) = delete;

    // Escribe los bytes y espera a que el sistema los acepte todos.
    QCoro::Task<> enviar(QByteArray bytes);
    // Espera el cierre ordenado (con lo pendiente ya enviado) y suelta el socket; si el
    // cierre falla, lo suelta igual y pasa el fallo.
    QCoro::Task<> cerrar();

    // Una impresora que conecta y deja de leer (sin papel) no acepta más bytes: si pasa
    // este tiempo sin que acepte ni uno, el envío o el cierre fallan. Las pruebas lo acortan.
    static std::chrono::milliseconds limiteSinAvance;

private:
    ConexionImpresoraRed();
    QCoro::Task<> esperarAvance_(const char* accion);
    void soltar_();

    std::unique_ptr<AvisoTerminado> aviso_;
    QTcpSocket* socket_ = nullptr;
};

// La prueba de conexión de la pantalla de impresoras: conecta (4 s a lo más) y cierra, sin
// mandar nada. Un fallo o el tiempo agotado llegan a quien llama.
QCoro::Task<> enviarBytesImpresoraRed(QString host, int puerto);

} // namespace nuvra
