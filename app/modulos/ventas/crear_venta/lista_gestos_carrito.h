#pragma once

#include "core/ui/modelo_lista.h"
#include "models/venta_documento.h"

#include <QAbstractListModel>
#include <QList>
#include <QListView>
#include <QPoint>
#include <QPointer>
#include <functional>

class QScrollArea;
class QTimer;

namespace nuvra {

// Los renglones del documento tal como se tomaron al armar el carrito.
class ModeloLineasCarrito : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void ponerLineas(QList<VentaLinea> lineas);
    const QList<VentaLinea>& lineas() const { return lineas_; }
    int rowCount(const QModelIndex& padre = {}) const override;
    // El nombre del artículo y, en `kRolRegistro`, la VentaLinea entera.
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QList<VentaLinea> lineas_;
};

// La lista de renglones del carrito del editor, en tarjetas o en tabla, con sus gestos:
// tocar una zona, mantener pulsado, deslizar hacia el inicio para quitar y mover un
// renglón solo desde su asa. Salvo desplazable, no se desplaza sola: crece con sus renglones
// dentro de la página. Con el teclado se recorre renglón por renglón, y el renglón enfocado
// siempre se ve: la lista (o la página que la contiene) se corre hasta él, y si lo que se corre
// es la vista, el foco pasa al renglón a la vista más cercano. El movimiento lo lleva la propia
// lista (sin arrastre del sistema): al soltar avisa el renglón y la posición de destino contada
// antes de quitarlo de su lugar.
class ListaGestosCarrito : public QListView {
    Q_OBJECT
public:
    // Las zonas de un renglón las decide quien dibuja; el asa es común.
    static constexpr int zonaNinguna = 0;
    static constexpr int zonaAsa = 1000;
    static constexpr int msPulsacionLarga = 500;

    explicit ListaGestosCarrito(QWidget* parent = nullptr);

    // La zona del punto (relativo al renglón) en un renglón de ese tamaño.
    std::function<int(int fila, QPoint punto, QSize tamano)> zonaEn;

    int filaDeslizada() const { return filaDeslizada_; }
    // Cuánto se ha corrido el renglón deslizado (negativo, hacia el inicio).
    int desplazamiento() const { return desplazamiento_; }
    int filaArrastrada() const { return filaArrastrada_; }
    // La ranura de destino del movimiento en curso, de 0 a n.
    int ranuraDestino() const { return ranura_; }
    // Lo que falta deslizar para quitar el renglón.
    int umbralDeslizar() const;

    // El alto de todos los renglones, sin barra de desplazamiento (o, desplazable, solo lo
    // recuerda: la lista toma el alto que le den).
    void ajustarAlto();
    QSize sizeHint() const override;

    // Desplazable, la lista ocupa el alto que le dan y se desplaza sola, con la rueda y con
    // el teclado: así el carrito y sus últimos renglones quedan a la vista en el escritorio.
    void setDesplazable(bool desplazable);
    bool desplazable() const { return desplazable_; }
    // Desplazable: deja ese renglón a la vista, también cuando el acomodo le cambie el alto.
    void mostrarRenglon(int fila);

    // El renglón enfocado con el teclado (↑/↓) y lo que hacen con él Enter, + y −: la zona del
    // renglón a la que equivale cada tecla (zonaNinguna: la tecla no es de la lista). Una tecla
    // así solo actúa sobre un renglón a la vista.
    std::function<int(int tecla)> zonaDeTecla;

    // Si el renglón se ve entero (en la lista o en la página que la contiene).
    bool renglonALaVista(int fila) const;

Q_SIGNALS:
    void tocado(int fila, int zona);
    void pulsacionLarga(int fila, int zona);
    void deslizado(int fila);
    void reordenado(int origen, int destino);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;

private:
    // Lo que se ve de la lista, en coordenadas de su vista.
    QRect zonaALaVista_() const;
    QScrollArea* paginaQueLaContiene_() const;
    // Lleva el renglón enfocado a la vista.
    void mostrarEnfocado_();
    // Tras correrse la vista: el foco pasa al renglón a la vista más cercano.
    void seguirALaVista_();
    int zonaDe_(int fila, QPoint enVista) const;
    int ranuraEn_(int y) const;
    void reiniciarGesto_();

    QTimer* temporizadorLargo_ = nullptr;
    QPoint inicio_;
    int filaPulsada_ = -1;
    int zonaPulsada_ = zonaNinguna;
    bool largoHecho_ = false;
    bool movido_ = false;
    int filaDeslizada_ = -1;
    int desplazamiento_ = 0;
    int filaArrastrada_ = -1;
    int ranura_ = -1;
    int alto_ = 0;
    bool desplazable_ = false;
    int renglonALaVista_ = -1;
    QPointer<QScrollArea> pagina_;
    bool ajustandoFoco_ = false;
};

// Pone los renglones en la lista y la acomoda; el renglón enfocado con el teclado sigue siendo
// el mismo (si se quitó, el que quedó en su lugar, o el último si ya no hay tantos).
void ponerLineasConservandoFoco(ListaGestosCarrito& lista, ModeloLineasCarrito& modelo, QList<VentaLinea> lineas);

} // namespace nuvra
