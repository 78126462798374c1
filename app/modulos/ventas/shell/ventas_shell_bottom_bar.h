#pragma once

#include <QFrame>
#include <QList>
#include <functional>

class QHBoxLayout;
class QToolButton;

namespace nuvra {

class AppCapacidades;
class BotonConInsignia;

// La barra de navegación del shell bajo cada pantalla: un destino por pestaña que el
// usuario puede abrir, el botón de las pantallas en segundo plano y el botón del carrito.
// No guarda estado: marca `indice` y avisa del índice tocado.
class VentasShellBottomBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int alto = 64;
    static constexpr int anchoDestino = 96;
    // Hasta este ancho los destinos se reparten la fila.
    static constexpr int anchoCompacto = 767;

    struct Destino {
        QString etiqueta;
        QString icono;
        QString iconoSel;
        int indice = 0;
    };
    // Inicio siempre; Venta, Productos y Crear según las capacidades, con su índice.
    static QList<Destino> destinosPara(const AppCapacidades& capacidades);

    VentasShellBottomBar(int indice, std::function<void(int)> alSeleccionar, QWidget* parent = nullptr);

    int indice() const { return indice_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construirDestinos_();
    void construirPendientes_();
    void construirCarrito_();
    void acomodar_();

    int indice_;
    std::function<void(int)> alSeleccionar_;
    QWidget* zonaDestinos_ = nullptr;
    QHBoxLayout* filaDestinos_ = nullptr;
    QList<QToolButton*> destinos_;
    QWidget* hueco_ = nullptr;
    BotonConInsignia* pendientes_ = nullptr;
    QWidget* ranuraCarrito_ = nullptr;
};

} // namespace nuvra
