#pragma once

#include <QPointer>
#include <QWidget>

class QListView;

namespace nuvra {

class KardexController;

// "Kardex": el artículo, el periodo, el PDF y el CSV, y los movimientos del más nuevo al
// más viejo con el saldo después de cada uno.
class KardexPantalla : public QWidget {
    Q_OBJECT
public:
    explicit KardexPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }

private:
    void elegirRango_();

    QPointer<KardexController> c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
