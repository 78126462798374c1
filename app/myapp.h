#pragma once

class QMainWindow;

namespace nuvra {

class Myapp {
public:
    static void ejecutar(QMainWindow& ventana);
};

} // namespace nuvra
