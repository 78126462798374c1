#pragma once

#include "marco/json/json.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace nuvra::pruebas {

// Una petición tal como llegó al servidor falso.
struct PeticionRecibida {
    struct Parte {
        QString nombre;
        QString nombreArchivo;
        QString tipoContenido;
        QByteArray datos;
    };

    QString metodo;
    // La ruta decodificada, sin la consulta.
    QString ruta;
    // La ruta tal como llegó, con sus códigos "%" (segmentos codificados).
    QString rutaCruda;
    // Los parámetros decodificados, en el orden en que llegaron.
    QList<QPair<QString, QString>> consulta;
    QList<QPair<QString, QString>> cabeceras;
    QByteArray cuerpo;

    // El primer valor del parámetro; vacío si no vino.
    QString parametro(const QString& nombre) const;
    bool tieneParametro(const QString& nombre) const;
    // La cabecera sin distinguir mayúsculas; vacía si no vino.
    QString cabecera(const QString& nombre) const;
    bool tieneCabecera(const QString& nombre) const;
    // El cuerpo como JSON; null si no lo es.
    Json json() const;
    // Las partes de un cuerpo multipart/form-data.
    QList<Parte> partes() const;
};

// Lo que contesta el servidor falso a una petición.
struct RespuestaFalsa {
    enum class Accion {
        responder,
        cortar, // cierra la conexión sin contestar
        callar, // deja la conexión abierta y nunca contesta
    };

    int estado = 200;
    QByteArray cuerpo;
    QList<QPair<QByteArray, QByteArray>> cabeceras;
    int retrasoMs = 0;
    Accion accion = Accion::responder;
    // Con más de un trozo, el cuerpo sale en partes iguales separadas por la pausa (una
    // respuesta lenta pero viva, o una descarga con avance).
    int trozos = 1;
    int pausaTrozosMs = 0;
    // Un cuerpo de relleno de este tamaño, escrito a medida que el cliente lo lee (no se
    // guarda entero en ningún lado); con `sinLargo`, sin Content-Length: termina al cerrar.
    qint64 relleno = 0;
    bool sinLargo = false;

    static RespuestaFalsa json(int estado, const Json& cuerpo);
    static RespuestaFalsa texto(int estado, const QString& cuerpo,
                                const QByteArray& tipo = QByteArrayLiteral("text/plain; charset=utf-8"));
    static RespuestaFalsa vacia(int estado = 200);
    static RespuestaFalsa corte();
    static RespuestaFalsa silencio();
    // Una redirección con su destino en "Location".
    static RespuestaFalsa redireccion(int estado, const QString& destino);
    // Un cuerpo enorme de relleno con este tipo (ver `relleno`).
    static RespuestaFalsa enorme(qint64 bytes, const QByteArray& tipo = QByteArrayLiteral("application/json"),
                                 bool conLargo = true);
    // Una imagen PNG (image/png) con estos bytes.
    static RespuestaFalsa png(const QByteArray& bytes);
    // Los bytes de un PNG de un solo color.
    static QByteArray pngLiso(QSize tam, const QColor& color);

    RespuestaFalsa& conCabecera(const QByteArray& nombre, const QByteArray& valor);
    RespuestaFalsa& conRetraso(int ms);
    RespuestaFalsa& enTrozos(int cantidad, int pausaMs);
};

// El servidor del backend para las pruebas: escucha en 127.0.0.1 en un puerto libre,
// contesta lo que la prueba le prepara por método y ruta y anota cada petición.
//
//     BackendFalso backend;
//     ApiConfig::fijar(backend.url());
//     backend.responder("GET", "/auth/me", 200, Json{{"usuario", Json::object()}});
//     backend.responderUnaVez("GET", "/ventas", RespuestaFalsa::json(401, {}));
//     backend.retrasar("GET", "/ventas", 300);
//     ...
//     QCOMPARE(backend.cuantas("GET", "/auth/me"), 1);
//     QCOMPARE(backend.ultima().cabecera("X-Id-Empresa"), "7");
//
// El método "*" vale para cualquiera; una ruta que empieza con "^" es una expresión
// regular. Se busca primero en las respuestas de una sola vez (en el orden en que se
// prepararon) y luego en las fijas, prefiriendo la ruta exacta. Sin guion contesta 404
// sin cuerpo.
//
// Lee las peticiones HTTP/1.1 él mismo sobre un QTcpServer (igual en Linux y en Windows):
// cuerpo por Content-Length o en trozos (chunked), varias peticiones por conexión y
// "100 Continue" a quien lo espera. Una petición mal formada recibe 400 y se cierra.
class BackendFalso : public QObject {
public:
    using Manejador = std::function<RespuestaFalsa(const PeticionRecibida&)>;

    BackendFalso();
    ~BackendFalso() override;

    QString url() const;
    QString url(const QString& ruta) const { return url() + ruta; }
    quint16 puerto() const { return puerto_; }

    // Respuestas fijas: valen para todas las peticiones de esa ruta hasta que se cambian.
    void responder(const QString& metodo, const QString& ruta, int estado, const Json& cuerpo = Json());
    void responderTexto(const QString& metodo, const QString& ruta, int estado, const QString& texto,
                        const QByteArray& tipo = QByteArrayLiteral("text/plain; charset=utf-8"));
    void responder(const QString& metodo, const QString& ruta, RespuestaFalsa respuesta);
    void responderCon(const QString& metodo, const QString& ruta, Manejador manejador);
    // Se gasta con la primera petición que coincide.
    void responderUnaVez(const QString& metodo, const QString& ruta, RespuestaFalsa respuesta);

    // Cambian la respuesta fija de la ruta (si no hay, parten de un 200 sin cuerpo).
    void retrasar(const QString& metodo, const QString& ruta, int ms);
    void cortar(const QString& metodo, const QString& ruta);
    void callar(const QString& metodo, const QString& ruta);

    void olvidarGuion();

    // Como el servidor con una ruta idempotente (el timbrado): la primera petición de cada
    // "Idempotency-Key" se contesta con el manejador; una repetida recibe otra vez esa misma
    // respuesta, o 409 con el código "idempotency_in_progress" mientras la primera no ha
    // terminado (su retraso sigue corriendo).
    void responderIdempotente(const QString& metodo, const QString& ruta, Manejador manejador);
    // Da por terminadas las primeras peticiones idempotentes que siguen en curso: desde ahora
    // la repetida recibe su respuesta, sin esperar a que pase el retraso de la primera. Así una
    // prueba decide cuándo termina el trabajo del servidor en lugar de medirlo con el reloj.
    void terminarEnCurso() { ++*vueltaIdempotente_; }

    QList<PeticionRecibida> peticiones() const { return recibidas_; }
    QList<PeticionRecibida> peticiones(const QString& metodo, const QString& ruta) const;
    int cuantas() const { return static_cast<int>(recibidas_.size()); }
    int cuantas(const QString& metodo, const QString& ruta) const;
    // La última petición recibida (vacía si no hubo).
    PeticionRecibida ultima() const;
    void olvidarPeticiones() { recibidas_.clear(); }
    // Los bytes de cuerpo de relleno que el servidor llegó a escribir.
    qint64 rellenoEnviado() const { return rellenoEnviado_; }
    // Las conexiones de peticiones calladas que el cliente cerró antes de la respuesta.
    int cortadasPorElCliente() const { return cortadasPorElCliente_; }
    // Gira el ciclo de eventos hasta haber recibido n peticiones en total.
    bool esperarPeticiones(int n, int limiteMs = 5000) const;

protected:
    // Contesta una petición completa que llegó por esta conexión.
    void atender(const PeticionRecibida& p, QTcpSocket* socket);

private:
    struct Entrada {
        QString metodo;
        QString ruta;
        std::optional<QRegularExpression> patron;
        Manejador manejador;
        std::optional<RespuestaFalsa> fija;
        bool unaVez = false;
    };

    void conectar(QTcpSocket* socket);
    Entrada& entradaFija(const QString& metodo, const QString& ruta);
    void agregar(const QString& metodo, const QString& ruta, bool unaVez, std::optional<RespuestaFalsa> fija,
                 Manejador manejador);
    static bool coincide(const Entrada& e, const PeticionRecibida& p);
    RespuestaFalsa resolver(const PeticionRecibida& p);
    void escribir(QTcpSocket* socket, const RespuestaFalsa& r, bool esHead);
    void escribirRelleno(QTcpSocket* socket, qint64 bytes, bool cerrarAlFinal);

    QTcpServer* servidor_ = nullptr;
    quint16 puerto_ = 0;
    std::vector<Entrada> entradas_;
    QList<PeticionRecibida> recibidas_;
    qint64 rellenoEnviado_ = 0;
    int cortadasPorElCliente_ = 0;
    // Cuántas veces se dieron por terminadas las peticiones en curso (terminarEnCurso).
    std::shared_ptr<int> vueltaIdempotente_ = std::make_shared<int>(0);
};

} // namespace nuvra::pruebas
