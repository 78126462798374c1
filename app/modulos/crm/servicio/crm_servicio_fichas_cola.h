#pragma once

#include <QObject>
#include <optional>

namespace nuvra {

// El turno de guardado de una ficha de campo: cuál va en vuelo, cuál espera y cuál terminó.
// Sobrevive al controlador, así lo que quedó pendiente al salir todavía se manda.
class AvisoColaFicha : public QObject {
    Q_OBJECT
public:
    bool enVuelo = false;
    // Cada pedido lleva un número; `hecho` es el del último que terminó.
    qint64 pedidos = 0;
    qint64 hecho = 0;
    bool ok = false;

Q_SIGNALS:
    void avanzo();
};

template <class T> class ColaFicha : public AvisoColaFicha {
public:
    std::optional<T> pendiente;
    qint64 numeroPendiente = 0;
};

} // namespace nuvra
