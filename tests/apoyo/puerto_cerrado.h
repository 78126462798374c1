#pragma once

#include <QString>

namespace nuvra::pruebas {

// Un puerto de 127.0.0.1 en el que nadie escucha mientras el objeto vive: conectar a él se
// rechaza al momento. Queda tomado por un socket ligado que no escucha; un puerto que solo se
// abrió y cerró puede tomarlo en seguida el servidor de otra prueba que corre a la vez, y
// entonces sí contesta.
class PuertoCerrado {
public:
    PuertoCerrado();
    ~PuertoCerrado();
    PuertoCerrado(const PuertoCerrado&) = delete;
    PuertoCerrado& operator=(const PuertoCerrado&) = delete;

    quint16 numero() const { return numero_; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(numero_); }

private:
    qintptr descriptor_ = -1;
    quint16 numero_ = 0;
};

} // namespace nuvra::pruebas
