#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

// Falló el almacén seguro. `sinAlmacen` distingue "este equipo no tiene almacén seguro"
// (sin servicio de secretos, sin bus de sesión) de un fallo del almacén que sí existe
// (acceso negado, no se pudo borrar…).
class ErrorAlmacenSeguro : public std::runtime_error {
public:
    ErrorAlmacenSeguro(const QString& mensaje, bool sinAlmacen)
        : std::runtime_error(mensaje.toStdString())
        , sinAlmacen_(sinAlmacen) {}

    bool sinAlmacen() const { return sinAlmacen_; }

private:
    bool sinAlmacen_;
};

// Almacén clave-valor para secretos (el token de sesión, llaves de cifrado). Leer una
// clave que no está da nullopt; borrar una que no está no hace nada.
class AlmacenSeguro {
public:
    virtual ~AlmacenSeguro() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<QString>> leer(QString clave) = 0;
    [[nodiscard]] virtual QCoro::Task<> escribir(QString clave, QString valor) = 0;
    [[nodiscard]] virtual QCoro::Task<> quitar(QString clave) = 0;

    // El almacén del proceso: el del sistema, con respaldo en memoria cuando el equipo no
    // tiene uno.
    static AlmacenSeguro& actual();
    static void reemplazar(std::shared_ptr<AlmacenSeguro> almacen);

    // Se llama una sola vez, la primera vez que el almacén del proceso descubre que el
    // equipo no tiene almacén seguro y pasa a guardar en memoria.
    using AvisoSoloMemoria = std::function<void(const QString& detalle)>;
    static void ponerAvisoSoloMemoria(AvisoSoloMemoria aviso);
    static void avisarSoloMemoria(const QString& detalle);
};

// Secretos en memoria: pruebas, y el respaldo de un equipo sin almacén seguro.
class AlmacenSeguroMemoria : public AlmacenSeguro {
public:
    [[nodiscard]] QCoro::Task<std::optional<QString>> leer(QString clave) override;
    [[nodiscard]] QCoro::Task<> escribir(QString clave, QString valor) override;
    [[nodiscard]] QCoro::Task<> quitar(QString clave) override;

    bool contiene(const QString& clave) const { return valores_.contains(clave); }
    std::optional<QString> valor(const QString& clave) const;

    // Para probar los fallos: con `sinAlmacen`, cada operación falla como en un equipo sin
    // almacén seguro; con `fallar`, como un almacén que existe pero rechaza la operación.
    bool sinAlmacen = false;
    bool fallar = false;
    int operaciones = 0;

private:
    void comprobar_();
    QHash<QString, QString> valores_;
};

// El almacén seguro del sistema operativo (llavero de Windows, servicio de secretos o
// KWallet) a través de QtKeychain. Cada operación es un trabajo de QtKeychain esperado
// por su señal; nunca bloquea.
class AlmacenSeguroSistema : public AlmacenSeguro {
public:
    explicit AlmacenSeguroSistema(QString servicio = QStringLiteral("Nuvra"));

    [[nodiscard]] QCoro::Task<std::optional<QString>> leer(QString clave) override;
    [[nodiscard]] QCoro::Task<> escribir(QString clave, QString valor) override;
    [[nodiscard]] QCoro::Task<> quitar(QString clave) override;

private:
    QString servicio_;
};

// Envuelve otro almacén. La primera vez que ese almacén resulta no existir en el equipo,
// avisa una vez y sigue en memoria el resto de la vida del proceso: el secreto no se
// pierde durante la sesión y nunca cae a un archivo en claro.
class AlmacenSeguroConRespaldo : public AlmacenSeguro {
public:
    explicit AlmacenSeguroConRespaldo(std::shared_ptr<AlmacenSeguro> base);

    [[nodiscard]] QCoro::Task<std::optional<QString>> leer(QString clave) override;
    [[nodiscard]] QCoro::Task<> escribir(QString clave, QString valor) override;
    [[nodiscard]] QCoro::Task<> quitar(QString clave) override;

    bool soloMemoria() const { return soloMemoria_; }

private:
    void pasarAMemoria_(const QString& detalle);

    std::shared_ptr<AlmacenSeguro> base_;
    AlmacenSeguroMemoria memoria_;
    bool soloMemoria_ = false;
};

} // namespace nuvra
