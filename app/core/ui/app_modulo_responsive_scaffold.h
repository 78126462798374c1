#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace nuvra {

class AppTituloAppbar;
class LayoutCentrado;
class PanelExplicativo;
class TextoLineas;

// La página de los menús de módulo (artículos, clientes, almacén…): barra de título y, en
// escritorio, el panel explicativo a la izquierda y las entradas en una tarjeta de a lo
// sumo 620 px a la derecha; en ventanas angostas, la descripción y las entradas en una
// lista desplazable.
class AppModuloResponsiveScaffold : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        QString tituloBarra;
        QString tituloPanel;
        QString descripcion;
        QList<QWidget*> entradas;
        QList<QWidget*> acciones;
        QWidget* botonInicial = nullptr;
    };

    static constexpr int anchoTarjeta = 620;

    explicit AppModuloResponsiveScaffold(const Datos& datos, QWidget* parent = nullptr);

    bool escritorio() const { return escritorio_; }
    AppTituloAppbar* barra() const { return barra_; }

private:
    void aplicar(int anchoVentana);

    bool escritorio_ = false;
    bool aplicado_ = false;
    AppTituloAppbar* barra_ = nullptr;
    QWidget* entradas_ = nullptr;
    // Escritorio.
    QWidget* escritorioW_ = nullptr;
    PanelExplicativo* panel_ = nullptr;
    QWidget* tarjeta_ = nullptr;
    QVBoxLayout* columnaTarjeta_ = nullptr;
    // Angosto.
    QScrollArea* movil_ = nullptr;
    QVBoxLayout* columnaMovil_ = nullptr;
    TextoLineas* descripcionMovil_ = nullptr;
};

} // namespace nuvra
