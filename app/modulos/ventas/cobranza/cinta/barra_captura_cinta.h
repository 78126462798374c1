#pragma once

#include "models/articulo_lista_item.h"
#include "models/cinta_cxc.h"

#include <QFrame>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class BotonIcono;
class CobranzaCintaController;
class IndicadorCircular;
class PieCuentaResumenCinta;

// Lo que dice y ofrece la franja SAT del renglón que se corrige.
struct TextosFranjaSatCinta {
    enum class Boton { ninguno, productoSat, cambiar };
    enum class Quitar { ninguno, articulo, claves };
    QString titulo;
    QString subtitulo;
    // Con clave completa el color primario; si no, naranja: faltan claves.
    bool claveCompleta = false;
    bool muestraArticulo = false;
    // Las claves vienen del artículo de la venta: no hay acciones.
    bool fijadoPorVenta = false;
    Boton boton = Boton::ninguno;
    Quitar quitar = Quitar::ninguno;
    QString tooltipQuitar;
};

TextosFranjaSatCinta textosFranjaSatCinta(const CintaCxcMovimiento& linea);

// La franja sobre la línea de captura mientras se corrige un cargo: sus claves SAT o su
// artículo ligado y las acciones para cambiarlos o quitarlos.
class FranjaSatRenglon : public QFrame {
    Q_OBJECT
public:
    static inline const QColor kNaranjaSinClaves = QColor(0xEF, 0x6C, 0x00);

    FranjaSatRenglon(CobranzaCintaController& c, QWidget* parent = nullptr);
    void poner(const CintaCxcMovimiento& linea);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CobranzaCintaController& c_;
    CintaCxcMovimiento linea_;
    QColor acento_;
    QLabel* icono_ = nullptr;
    QLabel* titulo_ = nullptr;
    QLabel* subtitulo_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    QPushButton* boton_ = nullptr;
    BotonIcono* quitar_ = nullptr;
};

// Los artículos encontrados en modo producto, a lo más 220 de alto.
class ListaBusquedaProductoCinta : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAltoMaximo = 220;
    explicit ListaBusquedaProductoCinta(CobranzaCintaController& c, QWidget* parent = nullptr);
    void poner(const QList<ArticuloListaItem>& articulos);

private:
    CobranzaCintaController& c_;
    QVBoxLayout* filas_ = nullptr;
};

// Un artículo encontrado: la miniatura, el nombre, «SKU … · Stock …» y el precio.
class TileProductoCinta : public QFrame {
    Q_OBJECT
public:
    TileProductoCinta(const ArticuloListaItem& articulo, QWidget* parent = nullptr);
    static QString detalle(const ArticuloListaItem& articulo);

Q_SIGNALS:
    void tocado();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// La barra de captura al pie de la cinta: la franja SAT, los productos encontrados y la
// línea con «Cancelar edición», «Producto», el campo y el botón de enviar.
class BarraCapturaCinta : public QFrame {
    Q_OBJECT
public:
    explicit BarraCapturaCinta(CobranzaCintaController& c, QWidget* parent = nullptr);
    QLineEdit* campo() const { return campo_; }
    void enfocar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void redibujar_();

    CobranzaCintaController& c_;
    FranjaSatRenglon* franja_ = nullptr;
    ListaBusquedaProductoCinta* productos_ = nullptr;
    BotonIcono* cancelar_ = nullptr;
    QCheckBox* modoProducto_ = nullptr;
    QLabel* etiquetaProducto_ = nullptr;
    QLineEdit* campo_ = nullptr;
    IndicadorCircular* buscando_ = nullptr;
    QPushButton* enviar_ = nullptr;
};

// El pie de un subgrupo: «+IVA» con su subtotal, su IVA y su total.
class PieTotalConIva : public QFrame {
    Q_OBJECT
public:
    explicit PieTotalConIva(CobranzaCintaController& c, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    CobranzaCintaController& c_;
    PieCuentaResumenCinta* desglose_ = nullptr;
    QCheckBox* casilla_ = nullptr;
    QLabel* etiqueta_ = nullptr;
    PieCuentaResumenCinta* total_ = nullptr;
};

} // namespace nuvra
