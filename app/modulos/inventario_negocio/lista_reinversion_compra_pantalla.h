#pragma once

#include <QWidget>

class QVBoxLayout;

namespace nuvra {

class ListaReinversionCompraController;

// "Lista de reinversión": los renglones CRECER con su "Confirmar" y los de REPONER.
class ListaReinversionCompraPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ListaReinversionCompraPantalla(QWidget* parent = nullptr);

private:
    void redibujar_();

    ListaReinversionCompraController& c_;
    QVBoxLayout* columna_ = nullptr;
    QWidget* cargando_ = nullptr;
    QWidget* lista_ = nullptr;
};

} // namespace nuvra
