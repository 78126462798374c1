#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class MercadoPagoConciliacionController;
class ModeloCobrosConciliacionMp;

// "Conciliación Mercado Pago": el rango, el filtro local, los totales del servidor y una
// tarjeta por cobro visible con sus acciones.
class MercadoPagoConciliacionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MercadoPagoConciliacionPantalla(QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    ModeloCobrosConciliacionMp* modelo() const { return modelo_; }

    // El selector del rango: del 1 de enero del año antepasado a hoy, abierto en el rango
    // dado. Nada si se descarta.
    static QCoro::Task<std::optional<std::pair<QDate, QDate>>> pedirRango(QWidget* contexto, QDate desde,
                                                                          QDate hasta);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirContenido_();
    QWidget* tarjetaTotales_();
    void elegirRango_();
    QCoro::Task<> pedirYCambiarRango_(QDate desde, QDate hasta);

    QPointer<MercadoPagoConciliacionController> c_;
    QListView* lista_ = nullptr;
    ModeloCobrosConciliacionMp* modelo_ = nullptr;
    QStackedWidget* estado_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* vacio_ = nullptr;
    int jalon_ = 0;
};

} // namespace nuvra
