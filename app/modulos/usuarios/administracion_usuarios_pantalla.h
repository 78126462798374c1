#pragma once

#include <QRect>
#include <QWidget>

class QListView;

namespace nuvra {

class AdministracionUsuariosController;

// "Administración de usuarios": la búsqueda y una tarjeta por usuario con su menú.
class AdministracionUsuariosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AdministracionUsuariosPantalla(QWidget* parent = nullptr);

    // Dónde está el botón del menú dentro de la tarjeta de `fila`.
    static QRect zonaMenu(const QRect& fila);
    // Abre el menú de la fila (como el botón de la tarjeta).
    void abrirMenu(int fila);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void tocar_(const QPoint& punto);

    AdministracionUsuariosController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
