#pragma once

#include <QDateTime>
#include <memory>

namespace nuvra {

// El reloj del programa. Todo lo que decide por la hora la pide aquí, así las pruebas
// pueden fijarla o adelantarla.
class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() const = 0;
    qint64 ahoraMs() const { return ahora().toMSecsSinceEpoch(); }
    // Microsegundos desde 1970; QDateTime no baja del milisegundo, así que cada reloj da
    // la precisión que tenga.
    virtual qint64 ahoraUs() const { return ahoraMs() * 1000; }

    static Reloj& actual();
    // Sustituye el reloj del proceso; con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<Reloj> reloj);
};

class RelojSistema : public Reloj {
public:
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }
    qint64 ahoraUs() const override;
};

inline QDateTime ahora() {
    return Reloj::actual().ahora();
}

} // namespace nuvra
