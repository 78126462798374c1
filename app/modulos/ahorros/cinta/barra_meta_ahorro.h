#pragma once

#include "models/ahorro.h"

#include <QColor>
#include <QWidget>

namespace nuvra {

// El verde del dinero ahorrado y de la meta cumplida, legible sobre la superficie del tema.
QColor verdeAhorro();

// Lo que muestra la barra de meta de una cuenta: el avance (0 a 1), si está cumplida y
// el texto de abajo («Meta $10,000 · faltan $2,500 · para 2026-12-31»).
struct LecturaMetaAhorro {
    double avance = 0;
    bool cumplida = false;
    QString texto;
};
LecturaMetaAhorro lecturaMetaAhorro(const CuentaAhorro& cuenta);
// Solo una meta mayor que 0 lleva barra.
inline bool tieneMetaAhorro(const CuentaAhorro& cuenta) {
    return cuenta.metaMonto && *cuenta.metaMonto > 0;
}

// La barra delgada de la meta con su texto debajo; la usan la cinta y la lista de ahorros.
class BarraMetaAhorro : public QWidget {
    Q_OBJECT
public:
    explicit BarraMetaAhorro(const CuentaAhorro& cuenta, QWidget* parent = nullptr);
    void ponerCuenta(const CuentaAhorro& cuenta);
    const LecturaMetaAhorro& lectura() const { return lectura_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // También la pintan los delegados de las listas.
    static void pintar(QPainter& p, const QRect& rect, const LecturaMetaAhorro& lectura, const QFont& fuente);
    static int alto(const QFont& fuente);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LecturaMetaAhorro lectura_;
};

} // namespace nuvra
