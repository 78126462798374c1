#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace nuvra {

class PanelSaldosNegocioController;

// Una cifra del panel: el icono en su insignia, el título, la explicación y la cifra.
class FilaSaldo : public QFrame {
    Q_OBJECT
public:
    FilaSaldo(const QString& titulo, const QString& cifra, const QString& subtitulo, const QString& icono,
              const QColor& color, std::function<void()> alTocar = {}, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    std::function<void()> alTocar_;
};

// "Saldos del negocio": inventario, cuentas por cobrar, reinversión, deuda y salud.
class PanelSaldosNegocioPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PanelSaldosNegocioPantalla(QWidget* parent = nullptr);

private:
    void redibujar_();

    PanelSaldosNegocioController& c_;
    QVBoxLayout* columna_ = nullptr;
    QWidget* cargando_ = nullptr;
    QWidget* lista_ = nullptr;
};

} // namespace nuvra
