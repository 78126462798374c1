#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una descarga en curso y lo que terminó dando; todos los que la esperan leen lo mismo.
class DescargaCompartida : public QObject {
    Q_OBJECT
public:
    bool terminada = false;
    bool resultado = false;
    std::exception_ptr error;

Q_SIGNALS:
    void termino();
};

// Reparte una sola descarga del catálogo entre todos los que la piden mientras corre: el
// arranque, el inicio de sesión, el motor de sincronización y la pantalla de
// sincronización no abren dos descargas a la vez. Al terminar (bien o mal) queda libre y
// la siguiente petición arranca otra.
class PullEnVuelo {
public:
    using Iniciar = std::function<QCoro::Task<bool>()>;

    // Sin descarga en curso llama a `iniciar`; con una, la comparte y no llama a nada.
    // Cada llamada recibe el mismo resultado o la misma falla.
    QCoro::Task<bool> compartir(Iniciar iniciar);
    bool enVuelo() const { return static_cast<bool>(*ranura_); }

private:
    // La ranura sobrevive al dueño: la descarga que termina después de él no escribe en
    // memoria ya liberada.
    std::shared_ptr<std::shared_ptr<DescargaCompartida>> ranura_ =
        std::make_shared<std::shared_ptr<DescargaCompartida>>();
};

// Si una descarga que terminó cuenta como fallida: solo cuando no dio true y dejó un
// texto de error que no está en blanco.
bool esFalloDescargaCatalogo(const std::optional<QString>& error, std::optional<bool> ok);

} // namespace nuvra
