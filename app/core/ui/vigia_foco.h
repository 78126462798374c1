#pragma once

#include <QObject>

class QWidget;

namespace nuvra {

// El teclado nunca se queda en lo que no se ve. Qt deja poner el foco en un widget de una
// página oculta (una pestaña de atrás en una pila, una ruta tapada por otra): un campo que se
// enfoca solo al construirse, o la página que vuelve a enfocar «su» último control, se quedan
// con lo que se teclea o se escanea en otra pantalla, y nadie lo ve. La vigía devuelve el foco
// al control que lo tenía o, si ese tampoco se ve, a la página visible: su campo principal, su
// último control enfocado, su primer campo o la página misma.
//
// El campo principal de una página (el buscador del editor de ventas) toma además el foco al
// mostrarse su página, salvo que ya se esté escribiendo en otro campo, y cuando se cierra el
// último diálogo abierto sobre él.
class VigiaFoco : public QObject {
    Q_OBJECT
public:
    // Una por proceso; instalarla otra vez no hace nada.
    static VigiaFoco& instalar();

    static void marcarCampoPrincipal(QWidget* campo);
    static bool esCampoPrincipal(const QWidget* campo);
    // El campo principal que se ve en `ventana` (también bajo un diálogo), o nada.
    static QWidget* campoPrincipalVisible(const QWidget* ventana);

    // Oculto de verdad: él o alguno de los suyos se escondió (una página de atrás en su pila).
    // Un widget recién creado que aún no se muestra, en una página visible, no lo está.
    static bool oculto(const QWidget* w);

    // Mueve el foco, que quedó en `perdido` (oculto), a lo que se ve.
    static void llevarAVisible(QWidget* perdido, QWidget* anterior = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    VigiaFoco();
    void alCambiarFoco_(QWidget* anterior, QWidget* ahora);

    bool moviendo_ = false;
};

} // namespace nuvra
