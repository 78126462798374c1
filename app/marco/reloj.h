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

    static Reloj& actual();
    // Sustituye el reloj del proceso; con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<Reloj> reloj);
};

class RelojSistema : public Reloj {
public:
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }
};

inline QDateTime ahora() { return Reloj::actual().ahora(); }

} // namespace nuvra
