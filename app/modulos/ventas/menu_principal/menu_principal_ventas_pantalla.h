#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QScrollArea;

namespace nuvra {

class AppCapacidades;
class HistorialVentasContenido;

// Un atajo del menú: tarjeta entera tocable, resaltada o lisa, completa o compacta.
class AtajoModulo : public QFrame {
    Q_OBJECT
public:
    AtajoModulo(const QString& clave, const QString& titulo, const QString& subtitulo, const QString& icono,
                std::function<void()> accion, bool resaltado, bool compacto, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    std::function<void()> accion_;
};

// La casilla «Por folio»: sigue el orden del historial y lo invierte al tocarla.
class AtajoCasillaFolio : public QFrame {
    Q_OBJECT
public:
    explicit AtajoCasillaFolio(bool compacto, QWidget* parent = nullptr);
    QCheckBox* casilla() const { return casilla_; }

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    QCheckBox* casilla_ = nullptr;
};

// Los atajos que las capacidades dejan ver, en su orden: (título, acción).
struct AtajoVisibleMenuVentas {
    QString clave; // ASCII fijo: da el nombre del objeto, nunca el título visible
    QString titulo;
    QString subtitulo;
    QString icono;
    bool resaltado = false;
    void (*accion)() = nullptr;
};
QList<AtajoVisibleMenuVentas> atajosMenuVentas(const AppCapacidades& capacidades);

// El cuerpo de la pestaña Venta: los atajos y el historial, lado a lado desde 980 px y, en
// ventanas más angostas, la tira de atajos arriba.
class MenuPrincipalVentasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuPrincipalVentasPantalla(bool embebido = false, QWidget* parent = nullptr);

    bool amplio() const { return amplio_ == 1; }
    static constexpr int kAnchoAmplio = 980;

private:
    void acomodar_(int anchoVentana);
    QWidget* panelAtajos_(bool compacto);

    bool embebido_;
    int amplio_ = -1;
    QBoxLayout* raiz_ = nullptr;
    QWidget* cuerpo_ = nullptr;
};

} // namespace nuvra
