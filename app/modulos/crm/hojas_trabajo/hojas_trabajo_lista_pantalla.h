#pragma once

#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace nuvra {

class BotonIcono;

// Los renglones de la lista: títulos de grupo y tarjetas de hoja. Guarda la lista de hojas
// tal cual (compartida, sin copiarla) y los renglones con el lugar de cada hoja en ella.
class ModeloFilasHojas : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void reemplazar(QList<CrmServicio> hojas, QList<FilaHojasTrabajo> filas, bool conDireccion, bool equipo);
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    const FilaHojasTrabajo& fila(int i) const { return filas_.at(i); }
    // La hoja del renglón; nullptr en un título de grupo.
    const CrmServicio* hoja(int i) const {
        if (i < 0 || i >= filas_.size() || filas_.at(i).esTitulo()) return nullptr;
        return &hojas_.at(filas_.at(i).hoja);
    }
    bool esHoja(int i) const { return hoja(i) != nullptr; }
    bool conDireccion() const { return conDireccion_; }
    bool equipo() const { return equipo_; }

private:
    QList<CrmServicio> hojas_;
    QList<FilaHojasTrabajo> filas_;
    bool conDireccion_ = false;
    bool equipo_ = false;
};

// Las partes de una tarjeta de hoja, como se pintan.
QString metaTarjetaHoja(const CrmServicio& s, bool conDireccion);
// "dd/MM/yyyy" del cierre o de la fecha programada; vacío sin ninguna.
QString textoFechaCardHoja(const CrmServicio& s);

// Pinta títulos y tarjetas. Los renglones de texto de cada tarjeta se arman una vez por
// ancho y se guardan hasta que el modelo cambia: el alto y el pintado los reusan.
class DelegadoFilasHojas : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    static QRect rectOpciones(const QRect& fila);
    void olvidarMedidas();
    // El desplazamiento de la fila que se arrastra de lado.
    int filaArrastre = -1;
    int desplazamiento = 0;

private:
    struct Medida {
        int ancho = -1;
        QStringList titulo;
        QStringList meta;
        int alto = 0;
    };
    const Medida& medida(const QModelIndex& i, int ancho, const QFont& base) const;
    // `cual`: 0 el título, 1 la línea de datos (cada una con su letra).
    QStringList partir(const QString& texto, const QFont& f, int cual, int ancho) const;

    mutable QList<Medida> medidas_;
    mutable QHash<char16_t, qreal> anchoLetra_[2];
    mutable QFont fuenteMedida_;
};

// La lista con sus gestos: tocar, dejar presionado y deslizar de lado (sin arrastrar y soltar
// del sistema: el movimiento es el propio del ratón sobre la vista).
class VistaFilasHojas : public QListView {
    Q_OBJECT
public:
    static constexpr int kUmbralDeslizar = 96;
    explicit VistaFilasHojas(QWidget* parent = nullptr);

    std::function<void(int fila)> alTocar;
    std::function<void(int fila)> alMantener;
    std::function<void(int fila, QPoint global)> alOpciones;
    // Hacia el final: materiales (siempre vuelve); hacia el inicio: eliminar.
    std::function<void(int fila)> alDeslizarFin;
    std::function<void(int fila)> alDeslizarInicio;

    DelegadoFilasHojas* delegado() const { return delegado_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DelegadoFilasHojas* delegado_ = nullptr;
    QTimer mantener_;
    QPoint inicio_;
    int fila_ = -1;
    bool deslizando_ = false;
    bool mantenido_ = false;
};

// "/hojas-trabajo": la barra, el panel de filtros y las hojas agrupadas.
class HojasTrabajoListaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit HojasTrabajoListaPantalla(QWidget* parent = nullptr);

    HojasTrabajoController& controlador() const { return c_; }
    VistaFilasHojas* vista() const { return vista_; }
    ModeloFilasHojas* modelo() const { return modelo_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void construir_();
    void programar_();
    void redibujar_();
    void redibujarFiltros_();
    void onMenuHoja_(const CrmServicio& s, const QString& valor);

    HojasTrabajoController& c_;
    bool pendiente_ = false;
    QLabel* titulo_ = nullptr;
    QToolButton* historial_ = nullptr;
    QLineEdit* buscar_ = nullptr;
    QToolButton* limpiarBuscar_ = nullptr;
    QPushButton* cliente_ = nullptr;
    QToolButton* quitarCliente_ = nullptr;
    QWidget* filaSucursal_ = nullptr;
    QToolButton* sucursal_ = nullptr;
    QToolButton* quitarSucursal_ = nullptr;
    QWidget* filaUsuario_ = nullptr;
    QComboBox* usuario_ = nullptr;
    QToolButton* tipo_ = nullptr;
    QToolButton* estado_ = nullptr;
    QPushButton* desde_ = nullptr;
    QPushButton* hasta_ = nullptr;
    QPushButton* hoy_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    VistaFilasHojas* vista_ = nullptr;
    ModeloFilasHojas* modelo_ = nullptr;
    bool ajustandoUsuario_ = false;
    QList<CrmServicio> hojasMostradas_;
};

} // namespace nuvra
