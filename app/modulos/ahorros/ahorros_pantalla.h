#pragma once

#include "core/ui/modelo_lista.h"
#include "models/ahorro.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"

#include <QSortFilterProxyModel>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabBar;

namespace nuvra {

class AhorrosController;
class AhorrosHistorialVista;

// La línea bajo el nombre: "Privado", el dueño y el recordatorio, unidos por " · ".
QString sublineaFilaAhorro(const CuentaAhorro& cuenta);
// "3 ahorro(s)" del resumen entero; vacío sin resumen.
QString textoCuentaAhorros(const std::optional<ResumenAhorro>& resumen);

class ModeloCuentasAhorro : public ModeloLista<CuentaAhorro> {
    Q_OBJECT
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const CuentaAhorro& c, int rol) const override;
};

// La búsqueda de la lista sobre el modelo de las cuentas, en el orden del resumen.
class FiltroCuentasAhorro : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void ponerFiltro(const QString& filtro);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    QString consulta_;
};

// Un renglón de cuenta: icono, nombre y su línea, saldo, "Depositar" (con permiso), "Cinta" y,
// con meta, su barra debajo.
class DelegadoFilaAhorro : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Acciones {
        bool puedeMutar = false;
        std::function<void(const CuentaAhorro&)> alCinta;
        std::function<void(const CuentaAhorro&)> alDepositar;
    };
    explicit DelegadoFilaAhorro(Acciones acciones, QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;

    static QRect rectBotonCinta(const QRect& fila);
    static QRect rectBotonDepositar(const QRect& fila);

private:
    Acciones acciones_;
};

// "/ahorros": "Lo que guardo", con las pestañas "Saldos" e "Historial".
class AhorrosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AhorrosPantalla(QWidget* parent = nullptr);
    ~AhorrosPantalla() override;

    AhorrosController& controlador() const { return c_; }
    QTabBar* pestanas() const { return pestanas_; }
    QListView* lista() const { return lista_; }
    // Nada hasta que se muestra la pestaña "Historial".
    AhorrosHistorialVista* historial() const { return historial_; }

private:
    QWidget* construirSaldos_();
    void redibujar_();

    AhorrosController& c_;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    AhorrosHistorialVista* historial_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QLabel* vacio_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloCuentasAhorro* modelo_ = nullptr;
    FiltroCuentasAhorro* filtro_ = nullptr;
    QLabel* cuenta_ = nullptr;
    QLabel* total_ = nullptr;
};

} // namespace nuvra
