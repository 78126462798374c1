#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace nuvra {

class SeriesController;

// "Números de serie": buscar dónde está una serie, registrar series nuevas y ligarlas a
// una venta.
class SeriesPantalla : public QWidget {
    Q_OBJECT
public:
    explicit SeriesPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* panelBuscar_();
    QWidget* panelCaptura_();
    void menuEstado_(int fila, const QPoint& donde);

    QPointer<SeriesController> c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
