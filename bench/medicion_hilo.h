#pragma once

// Lo que comparten los benches que crecen con los datos: el tamaño que piden en la línea de
// órdenes, la pausa más larga del hilo de la ventana y la memoria residente del proceso.

#include "apoyo_escala.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace nuvra::bench {

// El primer argumento que es un número entero positivo es el tamaño; se quita de la lista
// para que la biblioteca de benchmarks no lo vea. Sin él, `porOmision`.
inline int tamanoDeArgumentos(int& argc, char** argv, int porOmision) {
    for (int i = 1; i < argc; ++i) {
        char* fin = nullptr;
        const long n = std::strtol(argv[i], &fin, 10);
        if (fin == argv[i] || *fin != '\0' || n <= 0) continue;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return int(n);
    }
    return porOmision;
}

// Un temporizador de 1 ms en el hilo de la ventana: la distancia más larga entre dos de sus
// vueltas es lo más que el hilo estuvo sin atender eventos mientras se medía.
class VigiaHiloVentana {
public:
    VigiaHiloVentana() {
        tic_.setInterval(1);
        tic_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tic_, &QTimer::timeout, [this] { marcar(); });
    }
    void empezar() {
        pausaMaxMs_ = 0;
        reloj_.start();
        tic_.start();
    }
    // Cuenta también lo que pasó desde la última vuelta hasta ahora.
    double terminar() {
        marcar();
        tic_.stop();
        return pausaMaxMs_;
    }
    double pausaMaxMs() const { return pausaMaxMs_; }

private:
    void marcar() {
        const double ms = double(reloj_.nsecsElapsed()) / 1e6;
        pausaMaxMs_ = std::max(pausaMaxMs_, ms);
        reloj_.start();
    }
    QTimer tic_;
    QElapsedTimer reloj_;
    double pausaMaxMs_ = 0;
};

} // namespace nuvra::bench
