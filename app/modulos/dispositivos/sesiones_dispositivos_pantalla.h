#pragma once

#include <QRect>
#include <QWidget>

class QListView;

namespace nuvra {

class SesionesDispositivosController;

// "Dispositivos y sesiones": la nota, el resumen y una tarjeta por inicio de sesión abierto, con
// su botón para cerrarlo.
class SesionesDispositivosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit SesionesDispositivosPantalla(QWidget* parent = nullptr);

    // Dónde está el botón de cerrar sesión dentro de la tarjeta de `fila`.
    static QRect zonaCerrar(const QRect& fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    SesionesDispositivosController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
