#pragma once

#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListView;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class BannerPagosProximosCinta;
class BarraCapturaCinta;
class BotonIcono;
class CobranzaCintaController;
class FranjaCargosAutoGrupo;
class PieTotalConIva;
class IndicadorCircular;
class PieCuentaResumenCinta;

// Un chip de la fila de chips: de elección (marcado o no) o de acción. El clic secundario o
// mantenerlo presionado pide su menú.
class ChipCinta : public QPushButton {
    Q_OBJECT
public:
    ChipCinta(const QString& etiqueta, bool seleccionado, const QString& icono = {}, bool accion = false,
              QWidget* parent = nullptr);

    QString etiqueta() const { return etiqueta_; }

Q_SIGNALS:
    void menuPedido(const QString& etiqueta, const QPoint& global);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString etiqueta_;
    QTimer presion_;
    QPoint puntoPresion_;
    bool menuPorPresion_ = false;
};

// "/cobranza/cinta": la cinta de un cliente. De arriba abajo: el nombre y el total, el aviso
// de pagos próximos, la fila de chips, la franja de cargos automáticos del subgrupo, la cinta
// (una sola lista: resumen, venta o subgrupo), su pie y la barra inferior. Las franjas, el pie
// del subgrupo y las barras de captura, facturar y fusionar se ponen en sus lugares.
class CobranzaCintaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaCintaPantalla(QWidget* parent = nullptr);
    ~CobranzaCintaPantalla() override;

    CobranzaCintaController& controlador() const { return c_; }
    ModeloListaCinta& modeloLista() const { return *modelo_; }
    QListView* lista() const { return lista_; }
    BarraCapturaCinta* barraCaptura() const { return barraCaptura_; }

    // Lugares de las piezas que se suman a la pantalla.
    QVBoxLayout* lugarPagosProximos() const { return lugarPagos_; }
    QVBoxLayout* lugarCargosGrupo() const { return lugarCargos_; }
    QVBoxLayout* lugarPieSubgrupo() const { return lugarPieSubgrupo_; }
    QVBoxLayout* lugarBarraInferior() const { return lugarBarra_; }
    QHBoxLayout* accionesBarra() const { return acciones_; }
    BannerPagosProximosCinta* bannerPagosProximos() const { return bannerPagos_; }
    FranjaCargosAutoGrupo* franjaCargosGrupo() const { return franjaCargos_; }

Q_SIGNALS:
    // Fuera del modo de fusionar: el menú de un chip de venta o de subgrupo.
    void menuChipPedido(const QString& chip, const QPoint& global);
    // Un toque en un renglón del subgrupo (su edición, su menú o su marca para facturar).
    void movimientoTocado(const CintaCxcMovimiento& movimiento);

private:
    QWidget* construirCabecera_();
    QWidget* construirChips_();
    QWidget* construirCuerpo_();
    void redibujarChips_();
    void redibujarLista_();
    void tocarElemento_(int fila);
    // Las barras de facturar y de fusionar, el chip "Fusionar" y "Facturar subgrupo".
    void ponerSeleccionCinta_(QHBoxLayout* filaChips);

    CobranzaCintaController& c_;
    QStackedWidget* pila_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* total_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    ChipCinta* chipResumen_ = nullptr;
    QProgressBar* progresoDetalle_ = nullptr;
    IndicadorCircular* cargandoVenta_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloListaCinta* modelo_ = nullptr;
    DelegadoListaCinta* delegado_ = nullptr;
    PieCuentaResumenCinta* pieCuenta_ = nullptr;
    BotonIcono* facturarVenta_ = nullptr;
    QHBoxLayout* acciones_ = nullptr;
    QVBoxLayout* lugarPagos_ = nullptr;
    QVBoxLayout* lugarCargos_ = nullptr;
    QVBoxLayout* lugarPieSubgrupo_ = nullptr;
    QVBoxLayout* lugarBarra_ = nullptr;
    QPushButton* chipSubgrupo_ = nullptr;
    BarraCapturaCinta* barraCaptura_ = nullptr;
    PieTotalConIva* pieIva_ = nullptr;
    BannerPagosProximosCinta* bannerPagos_ = nullptr;
    FranjaCargosAutoGrupo* franjaCargos_ = nullptr;
};

// Un pie de renglones de subtotal y total, pintados como en la cinta: «Cómo va la cuenta»
// del resumen y el «Total» del detalle de una venta.
class PieCuentaResumenCinta : public QWidget {
    Q_OBJECT
public:
    explicit PieCuentaResumenCinta(QWidget* parent = nullptr);

    // Sin encabezado, solo los renglones.
    void poner(const QString& encabezado, const QList<ElementoListaCinta>& renglones);
    QString encabezado() const { return encabezado_; }
    const QList<ElementoListaCinta>& renglones() const { return renglones_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString encabezado_;
    QList<ElementoListaCinta> renglones_;
};

} // namespace nuvra
