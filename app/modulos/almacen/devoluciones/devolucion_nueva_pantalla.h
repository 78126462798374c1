#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace nuvra {

class DevolucionNuevaController;

// "Nueva devolución": proveedor, motivo y referencia, los artículos con su cantidad y series,
// el descuento de la deuda y el botón de guardar.
class DevolucionNuevaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit DevolucionNuevaPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ajustarAltoLista_();

    QPointer<DevolucionNuevaController> c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
