#pragma once

#include <QPushButton>
#include <QString>

namespace nuvra {

// Un botón cuyo texto puede ser más largo que el lugar que tiene (un nombre que llega de fuera,
// una fecha con su rango): pide el ancho de su texto entero, acepta menos y entonces lo corta con
// "…" al ancho que le tocó, con el texto entero en su tooltip. Al volver a tener lugar lo
// muestra entero otra vez.
class BotonTextoCortado : public QPushButton {
    Q_OBJECT
public:
    explicit BotonTextoCortado(QWidget* padre = nullptr);
    explicit BotonTextoCortado(const QString& texto, QWidget* padre = nullptr);

    void ponerTextoCompleto(const QString& texto);
    QString textoCompleto() const { return completo_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    // Lo que mide el botón con ese texto, con su icono, su relleno y su borde.
    QSize medidaCon_(const QString& texto) const;
    void cortar_();
    QString completo_;
};

} // namespace nuvra
