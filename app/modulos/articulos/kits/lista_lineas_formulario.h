#pragma once

#include <QListView>
#include <QPoint>
#include <QString>
#include <functional>

namespace nuvra {

// La lista de renglones de los formularios de kits y precargas. En el de kits no se desplaza
// sola: mide el alto de sus renglones dentro del formulario. Un renglón arrastrado hacia la izquierda más
// allá del umbral (o Supr con el foco en él) se quita; uno tomado de su asa se reordena al
// soltarlo; un toque va a la zona que el formulario dice (sus botones) o al renglón entero.
class ListaLineasFormulario : public QListView {
    Q_OBJECT
public:
    static constexpr int umbralQuitar = 90;

    explicit ListaLineasFormulario(QWidget* parent = nullptr);

    // La zona de un punto del renglón (relativo al renglón): "asa" empieza el reorden, otro
    // nombre es un botón, vacío es el renglón.
    std::function<QString(int fila, QPoint enFila, QSize tamano)> zonaEn;
    std::function<void(int fila, const QString& zona)> alTocar;
    std::function<void(int fila)> alQuitar;
    // `soltarEn` cuenta los lugares antes de mover: de 0 al número de renglones.
    std::function<void(int desde, int soltarEn)> alSoltar;

    // Para el delegado: el renglón que se desliza y cuánto (negativo), y el que se reordena.
    int filaDeslizada() const { return filaDeslizada_; }
    int desplazamiento() const { return desplazamiento_; }
    int filaReordenada() const { return filaReorden_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return ajustar_ ? sizeHint() : QSize(0, 120); }

    void reajustarAlto();
    // Con false la lista se desplaza sola y toma el alto que le queda.
    void setAjustarAlContenido(bool ajustar);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    int soltarEn_(int y) const;
    void limpiar_();

    QPoint inicio_;
    int filaPulsada_ = -1;
    int filaDeslizada_ = -1;
    int desplazamiento_ = 0;
    int filaReorden_ = -1;
    int yReorden_ = 0;
    bool ajustar_ = true;
};

} // namespace nuvra
