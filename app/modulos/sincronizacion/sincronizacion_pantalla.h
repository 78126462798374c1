#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QVBoxLayout;

namespace nuvra {

class SincronizacionController;

namespace detalle_sincronizacion {

// Lo que las listas pintadas (cola, rechazadas, equipos) exponen además del título.
enum RolFila { RolSubtitulo = Qt::UserRole + 1, RolIcono, RolColorIcono, RolColorTexto };

// Dónde quedan Reintentar (0) y Descartar (1) dentro del rectángulo de una fila rechazada.
QRect areaBotonConflicto(const QRect& fila, int boton);

} // namespace detalle_sincronizacion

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
