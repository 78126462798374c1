#pragma once

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

class QBoxLayout;
class QVariantAnimation;

namespace nuvra {

class BotonTextoCortado;
class IndicadorCircular;

namespace monitoreo {

// Lo que muestra la tarjeta de un empleado; sin estado propio, se arma de nuevo con cada
// cambio del controlador.
struct EquipoEmpleadoCard {
    std::optional<qint64> id;
    QString nombre;
    QString estado;
    QString etiqueta;
    QString icono;
    bool senalFresca = false;
    bool enFoco = false;
    bool intervaloPersonal = false;
    int intervaloMinutos = 0;
    bool guardandoIntervalo = false;
    QString fechaBitacora;
    bool cargandoRecorrido = false;
    std::optional<QColor> colorRastro;
    std::optional<double> velocidad;
    qint64 puntos = 0;
    double km = 0;
    double litros = 0;
    double consumo = 0;
    bool bitacoraGuardada = false;
    bool tieneRuta = false;
    bool avisoEnLinea = false;
    // Qué acciones tiene (sin id solo queda el toque).
    bool conIntervalo = false;
    bool conRuta = false;
    bool conBitacora = false;
    bool conAviso = false;

    bool operator==(const EquipoEmpleadoCard&) const = default;
};

// Un chip de la fila de la tarjeta, pintado por el delegado: texto, relleno y color.
struct MetaChip {
    QString texto;
    bool lleno = false;
    QColor color;

    // Los chips de una tarjeta, en su orden (la campana va aparte).
    static QList<MetaChip> deTarjeta(const EquipoEmpleadoCard& t);
};

// A dónde van los toques de una tarjeta.
class AccionesTarjetaEquipo {
public:
    virtual ~AccionesTarjetaEquipo() = default;
    virtual void tocar(std::optional<qint64> id) = 0;
    virtual void intervalo(qint64 id, int minutos) = 0;
    virtual void elegirFecha() = 0;
    virtual void verRuta(qint64 id) = 0;
    virtual void generarBitacora(qint64 id) = 0;
    virtual void quitarRuta() = 0;
    virtual void avisoEnLinea(qint64 id, bool activo) = 0;
};

// Los textos de las cifras: "43 km/h" (mitades lejos del cero), " pts", " km" con un
// decimal, " L" con dos, " L/100" con uno; siempre con punto decimal.
QString textoVelocidad(double kmh);
QString textoPuntos(qint64 puntos);
QString textoKm(double km);
QString textoLitros(double litros);
QString textoConsumo(double lPor100);

// Los colores fijos de la tarjeta, con su variante clara en el tema oscuro para que se lean
// sobre la superficie oscura.
QColor verdeSenal();
QColor grisSinSenal();
QColor verdeAzulado();
QColor naranjaVelocidad();
QColor indigoAviso();

// Una cifra pequeña: texto en negritas de su color sobre el mismo color al 10 %.
class StatChip : public QLabel {
    Q_OBJECT
public:
    explicit StatChip(const QString& texto, std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QColor color_;
};

// Un botón de la fila de intervalos: el rayo para 0 minutos, si no el número.
class IntervaloMinutoBoton : public QAbstractButton {
    Q_OBJECT
public:
    IntervaloMinutoBoton(int minutos, QWidget* parent = nullptr);

    int minutos() const { return minutos_; }
    void poner(bool seleccionado, bool habilitado);
    bool seleccionado() const { return seleccionado_; }
    // Inerte no es lo mismo que deshabilitado: se ve igual, solo no responde.
    bool responde() const { return habilitado_; }

    QSize sizeHint() const override { return {40, 36}; }
    QSize minimumSizeHint() const override { return {24, 36}; }

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    int minutos_;
    bool seleccionado_ = false;
    bool habilitado_ = true;
};

// Lo de la tarjeta enfocada que se edita: el bloque del intervalo, el de la bitácora y
// "Quitar ruta". Lado a lado (5 : 6) desde una tarjeta de 520 px, si no uno sobre otro.
class SeccionFocoEquipo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoLadoALado = 520;

    SeccionFocoEquipo(AccionesTarjetaEquipo* acciones, QWidget* parent = nullptr);

    void poner(const EquipoEmpleadoCard& tarjeta);
    const EquipoEmpleadoCard& tarjeta() const { return tarjeta_; }
    // El alto entero del contenido para una tarjeta de ese ancho.
    int altoPara(int anchoTarjeta);
    void acomodarPara(int anchoTarjeta);
    bool ladoALado() const { return ladoALado_; }
    QList<IntervaloMinutoBoton*> botonesIntervalo() const { return botones_; }

protected:
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    void construirCifras_();
    void ponerDireccion_(int anchoTarjeta);

    AccionesTarjetaEquipo* acciones_;
    EquipoEmpleadoCard tarjeta_;
    bool puesta_ = false;
    bool ladoALado_ = false;
    QWidget* contenido_ = nullptr;
    QBoxLayout* bloques_ = nullptr;
    QWidget* bloqueIntervalo_ = nullptr;
    QWidget* bloqueBitacora_ = nullptr;
    QLabel* tipoIntervalo_ = nullptr;
    QList<IntervaloMinutoBoton*> botones_;
    BotonTextoCortado* fecha_ = nullptr;
    QPushButton* ver_ = nullptr;
    IndicadorCircular* giroVer_ = nullptr;
    QPushButton* generar_ = nullptr;
    QWidget* cifras_ = nullptr;
    QPushButton* quitarRuta_ = nullptr;
};

// Las tarjetas del equipo. Se actualizan fila por fila cuando los empleados son los mismos,
// así la sección abierta no se rehace con cada segundo del reloj de estados.
class ModeloEquipo : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void actualizar(QList<EquipoEmpleadoCard> tarjetas);
    const QList<EquipoEmpleadoCard>& tarjetas() const { return tarjetas_; }
    const EquipoEmpleadoCard& en(int fila) const { return tarjetas_.at(fila); }
    int filaDe(std::optional<qint64> id) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    QList<EquipoEmpleadoCard> tarjetas_;
};

// Las medidas de una tarjeta pintada.
struct GeometriaTarjetaEquipo {
    QRect tarjeta;
    QRect cuadro;
    QRect punto;
    QRect nombre;
    QRect estado;
    QRect flecha;
    QRect chips;
    QRect campana;
    QRect seccion;
};

class ListaEquipo;

// Pinta la cabecera y los chips de cada tarjeta; la campana se atiende en editorEvent y la
// sección de la enfocada es un editor abierto solo en esa fila.
class DelegadoTarjetaEquipo : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoTarjetaEquipo(ListaEquipo* lista);

    static GeometriaTarjetaEquipo medir(const QRect& fila, const EquipoEmpleadoCard& t, int altoSeccion);

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override;

protected:
    // La sección no es un campo que se confirme: perder el foco no la cierra (y así el toque
    // siguiente sobre la tarjeta no se toma como el que cerró el editor).
    bool eventFilter(QObject*, QEvent*) override { return false; }

private:
    QPointer<ListaEquipo> lista_;
};

// La lista de tarjetas, sin desplazamiento propio: mide lo que ocupan todas y la columna de
// la pantalla la desplaza. La sección de la enfocada abre y cierra en 220 ms.
class ListaEquipo : public QListView {
    Q_OBJECT
public:
    static constexpr int kDuracionSeccionMs = 220;

    ListaEquipo(AccionesTarjetaEquipo* acciones, QWidget* parent = nullptr);

    ModeloEquipo* modelo() const { return modelo_; }
    AccionesTarjetaEquipo* acciones() const { return acciones_; }
    void actualizar(QList<EquipoEmpleadoCard> tarjetas);

    // Cuánto de su sección muestra la fila (0 cerrada, 1 abierta).
    double fraccionSeccion(qint64 id) const { return fracciones_.value(id, 0.0); }
    SeccionFocoEquipo* seccionDe(std::optional<qint64> id) const;
    // El rectángulo de la fila, para las pruebas que tocan una tarjeta.
    QRect rectDeFila(int fila) const { return visualRect(modelo_->index(fila)); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    void seguirFoco_();
    void animar_(qint64 id, double hasta);
    void reacomodar_();

    AccionesTarjetaEquipo* acciones_;
    ModeloEquipo* modelo_ = nullptr;
    std::optional<qint64> enfocado_;
    QHash<qint64, double> fracciones_;
    QHash<qint64, QPointer<QVariantAnimation>> animaciones_;
};

} // namespace monitoreo
} // namespace nuvra
