#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace nuvra {

class DeudasController;
class DeudasHistorialVista;

class ModeloTitularesCxp : public ModeloLista<TitularCxp> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;
    // La llave de identidad de cada tarjeta: "deuda-" y la clave del titular.
    static constexpr int RolLlave = Qt::UserRole + 1;

protected:
    QVariant dato(const TitularCxp& t, int rol) const override;
};

// La tarjeta de un titular: avatar, nombre, tipo y vencimiento, saldo, "Abonar" (con permiso y
// saldo) y "Cinta". Mientras se desliza, el fondo rojo con "Eliminar".
class DelegadoFilaTitular : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acciones {
        bool puedeMutar = false;
        std::function<bool()> abonando;
        // El corrimiento (negativo) de la tarjeta que se desliza; 0 las demás.
        std::function<int(const TitularCxp&)> corrimiento;
        std::function<void(const TitularCxp&)> alCinta;
        std::function<void(const TitularCxp&)> alAbonar;
    };
    explicit DelegadoFilaTitular(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    static QRect rectBotonCinta(const QRect& fila);
    static QRect rectBotonAbonar(const QRect& fila);
    static bool conAbonar(const TitularCxp& t, bool puedeMutar);

private:
    Acciones acciones_;
};

// "/deudas": "Lo que debo", con las pestañas "Saldos" e "Historial".
class DeudasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DeudasPantalla(QWidget* parent = nullptr);
    ~DeudasPantalla() override;

    DeudasController& controlador() const { return c_; }
    QTabBar* pestanas() const { return pestanas_; }
    QListView* lista() const { return lista_; }
    DeudasHistorialVista* historial() const { return historial_; }
    // El corrimiento de la tarjeta deslizada (por su clave); 0 sin deslizar.
    int corrimiento(const QString& clave) const { return clave == claveDeslizada_ ? corrimiento_ : 0; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirSaldos_();
    void redibujar_();
    QCoro::Task<> terminarDeslizar_(TitularCxp titular);
    void soltar_();

    DeudasController& c_;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    DeudasHistorialVista* historial_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QList<QPushButton*> chips_;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloTitularesCxp* modelo_ = nullptr;
    QWidget* filaPorCobrar_ = nullptr;
    QLabel* alcanza_ = nullptr;
    QLabel* montoAlcanza_ = nullptr;
    QLabel* porCobrar_ = nullptr;
    QLabel* totales_ = nullptr;
    QLabel* totalPagar_ = nullptr;

    // El deslizamiento en curso: dónde empezó, sobre qué tarjeta y cuánto va.
    std::optional<QPoint> inicioArrastre_;
    std::optional<TitularCxp> titularArrastre_;
    bool deslizando_ = false;
    QString claveDeslizada_;
    int corrimiento_ = 0;
    bool esperandoPin_ = false;
};

} // namespace nuvra
