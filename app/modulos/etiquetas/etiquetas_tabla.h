#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTableView;

namespace nuvra {

class EtiquetasController;

// Los artículos del catálogo con su stock y sus etiquetas, en el orden del controlador.
class EtiquetasModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { codigo, barras, articulo, stock, etiquetas, imprimir, columnas };
    static constexpr int rolId = Qt::UserRole + 1;

    explicit EtiquetasModelo(EtiquetasController& ctrl, QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    // El catálogo del controlador cambió entero.
    void reiniciar() {
        beginResetModel();
        endResetModel();
    }

private:
    EtiquetasController& ctrl_;
};

// La regla de `visibles` del controlador sobre el modelo: una fila filtrada sigue siendo la
// misma fila, así que el editor abierto de sus copias conserva lo tecleado.
class EtiquetasFiltro : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit EtiquetasFiltro(EtiquetasController& ctrl, QObject* parent = nullptr);
    void refiltrar() { invalidateRowsFilter(); }

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    EtiquetasController& ctrl_;
};

// La tabla de la pantalla de etiquetas: las seis columnas, las copias editables en la fila
// actual (Enter guarda y pasa a la siguiente) y los colores de stock.
class EtiquetasTabla : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetasTabla(EtiquetasController& ctrl, QWidget* parent = nullptr);

    QTableView* vista() const { return vista_; }
    EtiquetasFiltro* filtro() const { return filtro_; }
    // Abre el editor de copias de la fila visible `fila` y le da el foco.
    void editarCopias(int fila);

private:
    void refrescar_();

    QPointer<EtiquetasController> ctrl_;
    EtiquetasModelo* modelo_ = nullptr;
    EtiquetasFiltro* filtro_ = nullptr;
    QTableView* vista_ = nullptr;
    QLabel* vacio_ = nullptr;
    QStackedWidget* pila_ = nullptr;
};

} // namespace nuvra
