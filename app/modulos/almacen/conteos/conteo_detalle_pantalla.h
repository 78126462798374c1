#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QLineEdit;
class QListView;

namespace nuvra {

class ConteoDetalleController;

// Un conteo físico: la búsqueda, los filtros, las líneas con lo contado y su diferencia y,
// mientras está abierto, el escaneo y la barra para cerrarlo.
class ConteoDetallePantalla : public QWidget {
    Q_OBJECT
public:
    explicit ConteoDetallePantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    QLineEdit* campoBusqueda() const { return busqueda_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void capturarFila_(int filaVisible);

    QPointer<ConteoDetalleController> c_;
    QListView* lista_ = nullptr;
    QLineEdit* busqueda_ = nullptr;
    QAbstractItemModel* filtrado_ = nullptr;
};

} // namespace nuvra
