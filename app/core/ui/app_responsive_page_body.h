#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace nuvra {
class LayoutCentrado;
}

namespace nuvra {

// El panel teñido de la mitad izquierda de las páginas de escritorio: el título de la
// página y una frase que la explica, centrados en vertical.
class PanelExplicativo : public QFrame {
    Q_OBJECT
public:
    PanelExplicativo(const QString& titulo, const QString& texto, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// El cuerpo de las páginas: en ventanas angostas solo el contenido, de orilla a orilla; en
// escritorio (980 px o más) el contenido con margen o, con el panel lateral, dos mitades:
// el panel explicativo y el contenido arriba al centro, sin pasar del ancho máximo.
class AppResponsivePageBody : public QWidget {
    Q_OBJECT
public:
    enum class Acomodo { angosto, escritorio, escritorioConPanel };

    AppResponsivePageBody(const QString& titulo, const QString& subtitulo, QWidget* contenido,
                          int anchoMaximo = 920, bool panelLateral = true, QWidget* parent = nullptr);

    Acomodo acomodo() const { return acomodo_; }
    // Una lista que en media ventana no cabe pide el panel lateral solo desde `ancho`; más
    // angosta (y ya de escritorio) usa todo el ancho, sin panel.
    void mostrarPanelDesde(int ancho);
    QWidget* contenido() const { return contenido_; }

    static Acomodo acomodoPara(double anchoVentana, bool panelLateral);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    // El tabulador recorre la página en orden de lectura y al final sale a lo que la rodea.
    bool focusNextPrevChild(bool siguiente) override;

private:
    void aplicar(int anchoVentana);
    void ajustarAnchoContenido();

    int anchoMaximo_;
    bool panelLateral_;
    int anchoPanel_ = 0;
    Acomodo acomodo_ = Acomodo::angosto;
    PanelExplicativo* panel_ = nullptr;
    QWidget* derecha_ = nullptr;
    LayoutCentrado* columnaDerecha_ = nullptr;
    QPointer<QWidget> contenido_;
};

} // namespace nuvra
