#pragma once

#include <QWidget>

class QListView;
class QPoint;

namespace nuvra {

class PrecargasController;

// "Precargas": las precargas de venta con su menú de editar, usar como base y quitar; el
// botón de las ocultas, recargar y "Nueva precarga".
class PrecargasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PrecargasPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    void abrirMenuDe(int fila, const QPoint& dondeEnLista);

private:
    PrecargasController& c_;
    QListView* lista_ = nullptr;
};

} // namespace nuvra
