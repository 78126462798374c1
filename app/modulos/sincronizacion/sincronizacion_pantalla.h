#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace nuvra {

class SincronizacionController;

// "Nube ↔ dispositivo": una columna de tarjetas con el estado de la conexión, la
// actualización de la app, el catálogo SAT, la subida y la bajada, lo que el servidor
// rechazó o marcó, el respaldo de la cola y, para administradores, los equipos. Cada
// control llama a una acción del controlador; la pantalla no guarda estado propio.
class SincronizacionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit SincronizacionPantalla(QWidget* parent = nullptr);

private:
    void construir_();

    QPointer<SincronizacionController> c_;
    QWidget* contenido_ = nullptr;
    QVBoxLayout* lista_ = nullptr;
};

} // namespace nuvra
