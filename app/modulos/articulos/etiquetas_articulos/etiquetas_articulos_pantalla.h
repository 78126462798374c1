#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTreeView>
#include <QWidget>
#include <memory>

class QFrame;
class QTimer;
class QVariantAnimation;

namespace nuvra {

class EtiquetasArticulosController;
class ModeloArbolJerarquia;
struct NodoJerarquia;

// El árbol de la jerarquía: sigue los nodos abiertos del controlador, pinta cada renglón con
// su delegado y levanta etiquetas, grupos, subgrupos y categorías con una pulsación larga
// en su asa, con una tarjeta que sigue al puntero sobre toda la ventana.
class VistaArbolJerarquia : public QTreeView {
    Q_OBJECT
public:
    VistaArbolJerarquia(EtiquetasArticulosController& c, QWidget* padre = nullptr);
    ~VistaArbolJerarquia() override;

    ModeloArbolJerarquia* modelo() const { return modelo_; }
    // Rehace el árbol de las listas del controlador y vuelve a abrir lo abierto.
    void reconstruir();
    // Lo mismo en la siguiente vuelta del ciclo de eventos; varias peticiones, una sola vez.
    void programarReconstruccion();
    // Abre o cierra los renglones según los nodos abiertos del controlador.
    void seguirExpansion();
    // Lo que se arrastra cambió: avisos, opacidades y altos.
    void arrastreCambiado();

    // Dónde están los controles de un renglón (en coordenadas del área de la vista).
    enum class Region { ninguna, asa, boton, menu, expandir, fila };
    struct Golpe {
        Region region = Region::ninguna;
        int boton = -1;
    };
    Golpe golpe(const QModelIndex& i, const QPoint& punto) const;
    QRect rectRegion(const QModelIndex& i, Region region, int boton = -1) const;
    // Toca un renglón como lo haría el usuario (lo que haya en ese punto).
    void tocar(const QModelIndex& i, Golpe g);
    // Abre o cierra el nodo a mano.
    void alternar(const QModelIndex& i);
    bool arrastrando() const { return arrastrando_; }
    // Cuánto se ve ya el marco de la zona encendida (0 a 1).
    double progresoEncima() const;
    QFrame* tarjetaArrastre() const { return tarjeta_; }
    // La tarjeta del arrastre, en su lugar junto al punto (coordenadas globales).
    void moverTarjeta(const QPoint& global);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void seguirExpansion_(const QModelIndex& padre);
    void levantar_();
    void terminarArrastre_(const QPoint& puntoVista, bool soltar);
    void abrirMenu_(const QModelIndex& i);

    QPointer<EtiquetasArticulosController> c_;
    ModeloArbolJerarquia* modelo_ = nullptr;
    QTimer* pulsacion_ = nullptr;
    QVariantAnimation* fundido_ = nullptr;
    QPersistentModelIndex presionado_;
    Golpe golpePresionado_;
    QPoint puntoPresion_;
    bool arrastrando_ = false;
    QPointer<QFrame> tarjeta_;
    QPoint agarre_;
    int anchoPrevio_ = -1;
    bool reconstruccionPendiente_ = false;
};

// "Etiquetas de artículos": toda la clasificación en un árbol, con sus comandos de crear y
// quitar, la leyenda de niveles y los movimientos por arrastre.
class EtiquetasArticulosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetasArticulosPantalla(QWidget* parent = nullptr);
    ~EtiquetasArticulosPantalla() override;

    VistaArbolJerarquia* arbol() const { return arbol_; }

private:
    EtiquetasArticulosController& c_;
    VistaArbolJerarquia* arbol_ = nullptr;
};

} // namespace nuvra
