#pragma once

#include "models/cinta_cxc.h"

#include <QFrame>
#include <QScrollArea>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace nuvra {

// "Pago próximo" o "Pagos próximos (4)".
QString encabezadoPagosProximosCinta(int pagos);
// Lo que dice un pago del aviso: el monto y la descripción (en negritas) y, aparte, el
// subgrupo, cuándo toca y su fecha.
QString textoPrincipalPagoProximo(const CintaCargoAuto& cargo);
QString textoDetallePagoProximo(const CintaCargoAuto& cargo);
// Un elemento de la franja: monto y descripción, frecuencia, próximo cobro, pagado hasta.
QString textoFranjaCargoAuto(const CintaCargoAuto& cargo);

// El aviso de pagos próximos de la cinta: hasta tres pagos con sus botones y, si hay más,
// "Ver N más". No guarda nada: dibuja lo que le dan y pasa cada acción a quien lo puso.
class BannerPagosProximosCinta : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPagosVisibles = 3;

    explicit BannerPagosProximosCinta(QWidget* parent = nullptr);

    // Sin pagos no se ve ni ocupa lugar.
    void poner(const QList<CintaCargoAuto>& pagos);
    const QList<CintaCargoAuto>& pagos() const { return pagos_; }

Q_SIGNALS:
    void cobrarYaPedido(const CintaCargoAuto& cargo);
    void adelantarPedido(const CintaCargoAuto& cargo);
    void dejarASuFechaPedido(const CintaCargoAuto& cargo);
    void menuCargoPedido(const CintaCargoAuto& cargo);
    void verTodosPedido();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirFila_(const CintaCargoAuto& cargo, int indice);

    QList<CintaCargoAuto> pagos_;
    QVBoxLayout* columna_ = nullptr;
};

// Donde va el aviso en la columna de la cinta: pide el alto entero del aviso al ancho que
// tiene y, si la ventana no lo deja, se desplaza en vez de apretar los renglones de botones
// (la lista y la barra de captura siguen a la vista). Sin aviso no ocupa lugar.
class AreaPagosProximosCinta : public QScrollArea {
public:
    explicit AreaPagosProximosCinta(BannerPagosProximosCinta* banner, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    int altoContenido_(int ancho) const;

    BannerPagosProximosCinta* banner_ = nullptr;
    int altoPedido_ = -1;
};

// La franja de los cargos activos del subgrupo que se ve: un elemento por cargo, que abre su
// menú al tocarlo.
class FranjaCargosAutoGrupo : public QWidget {
    Q_OBJECT
public:
    explicit FranjaCargosAutoGrupo(QWidget* parent = nullptr);

    // Sin cargos no se ve ni ocupa lugar.
    void poner(const QList<CintaCargoAuto>& cargos);
    const QList<CintaCargoAuto>& cargos() const { return cargos_; }

Q_SIGNALS:
    void menuCargoPedido(const CintaCargoAuto& cargo);

private:
    QList<CintaCargoAuto> cargos_;
};

} // namespace nuvra
