#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace nuvra {

class CarritoLocalService;

// El botón redondo del carrito con la insignia de piezas. Cada alta en el carrito lo hace
// latir (480 ms): crece, rebota y se ilumina hacia los colores de resalte.
class CarritoFabAnimado : public QWidget {
    Q_OBJECT
public:
    struct Colores {
        QColor fondo;
        QColor fondoResalte;
        QColor icono;
        QColor iconoResalte;
    };

    CarritoFabAnimado(CarritoLocalService& carrito, int piezas, Colores colores, double diametro = 56,
                      QWidget* parent = nullptr);

    void ponerPiezas(int piezas);
    int piezas() const { return piezas_; }
    // Los valores del momento de la animación (0 a 1 de su duración).
    static double escalaEn(double t);
    static double resalteEn(double t);
    bool animando() const;
    QString textoInsignia() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    void actualizarNombreAccesible_();

    Colores colores_;
    double diametro_;
    int piezas_ = 0;
    QVariantAnimation* animacion_ = nullptr;
};

// Envoltura que toma todo toque en su área: un arrastre mueve el botón paso a paso y un
// toque abre el carrito, salvo que el mismo gesto ya se haya arrastrado 8 px o más.
class CarritoFabArrastrable : public QWidget {
    Q_OBJECT
public:
    static constexpr double umbralArrastre = 8;

    CarritoFabArrastrable(std::function<void()> alTocar,
                          std::function<void(double dx, double dy)> alArrastrar, QWidget* hijo,
                          QWidget* parent = nullptr);

    // El gesto, por si lo manda otra fuente (pruebas, accesibilidad).
    void inicioArrastre();
    void pasoArrastre(double dx, double dy);
    void finArrastre();
    void toque();

    bool arrastrado() const { return arrastrado_; }
    QPointF desplazamientoAcumulado() const { return acumulado_; }

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    std::function<void()> alTocar_;
    std::function<void(double, double)> alArrastrar_;
    bool arrastrado_ = false;
    QPointF acumulado_;
    QPointF ultimo_;
    bool presionado_ = false;
};

} // namespace nuvra
