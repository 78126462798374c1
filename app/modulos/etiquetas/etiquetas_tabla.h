#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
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
    static constexpr int rolCopias = Qt::UserRole + 2;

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
    // Las copias o la selección cambiaron: se repintan todas las filas.
    void repintar();

private:
    // Una vista puede sobrevivir un momento al controlador (al cerrar la ventana, su editor
    // abierto aún guarda): sin controlador el modelo queda vacío.
    QPointer<EtiquetasController> ctrl_;
};

// La regla de `visibles` del controlador sobre el modelo: una fila filtrada sigue siendo la
// misma fila, así que el editor abierto de sus copias conserva lo tecleado.
class EtiquetasFiltro : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit EtiquetasFiltro(EtiquetasController& ctrl, QObject* parent = nullptr);
    void refiltrar() { invalidate(); }

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;

private:
    QPointer<EtiquetasController> ctrl_;
};

// La tabla de la pantalla de etiquetas. Hasta 767 de ancho es una lista de filas de dos
// líneas con menos y más; desde 768, las seis columnas con las copias editables en la fila
// actual (Enter guarda y pasa a la siguiente).
class EtiquetasTabla : public QWidget {
    Q_OBJECT
public:
    explicit EtiquetasTabla(EtiquetasController& ctrl, QWidget* parent = nullptr);

    static constexpr int anchoMaximoMovil = 767;
    static constexpr int altoFilaEscritorio = 40;
    static constexpr int altoFilaMovil = 64;
    static bool esAnchoMovil(int ancho) { return ancho <= anchoMaximoMovil; }

    bool esMovil() const { return movil_; }
    EtiquetasController* controlador() const;
    QTableView* vista() const { return vista_; }
    QListView* lista() const { return lista_; }
    EtiquetasFiltro* filtro() const { return filtro_; }
    // El fondo de una fila visible: la seleccionada con el contenedor primario, las demás
    // alternando.
    QColor colorFila(int fila) const;
    // Abre el editor de copias de la fila visible `fila` y le da el foco.
    void editarCopias(int fila);
    // Enter en el editor de la fila `fila`: a la siguiente, o nada en la última.
    void enfocarSiguiente(int fila);
    // El diálogo "Etiquetas" de una fila del teléfono; lo aceptado se guarda.
    QCoro::Task<> editarEnMovil(qint64 id);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void refrescar_();
    bool editorAbierto_(const QModelIndex& celda) const;

    QPointer<EtiquetasController> ctrl_;
    EtiquetasModelo* modelo_ = nullptr;
    EtiquetasFiltro* filtro_ = nullptr;
    QTableView* vista_ = nullptr;
    QListView* lista_ = nullptr;
    QWidget* escritorio_ = nullptr;
    QWidget* telefono_ = nullptr;
    QLabel* vacio_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    bool movil_ = false;
};

} // namespace nuvra
