#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace nuvra {

class CobranzaBarraAbonar;
class CobranzaController;
class CobranzaGrillaAbonos;
class CobranzaGrillaNotas;

// En la caja angosta, las notas y los movimientos en dos pestañas que siguen a `pestanaMovil`
// del controlador (y la mueven cuando el usuario cambia de pestaña). Se crea al mostrarse y se
// va con su suscripción cuando la caja vuelve a caber lado a lado.
class PestanaMovilNotasAbonos : public QWidget {
    Q_OBJECT
public:
    PestanaMovilNotasAbonos(CobranzaController& c, QWidget* notas, QWidget* abonos, QWidget* parent = nullptr);

    int pestanaActual() const;
    QTabBar* barra() const { return barra_; }
    // Devuelve los paneles a quien los toma, antes de irse.
    void soltar(QWidget* notas, QWidget* abonos);

private:
    CobranzaController& c_;
    QTabBar* barra_ = nullptr;
    QStackedWidget* pila_ = nullptr;
};

// La caja de cobranza: filtros, las pestañas "Abonos" e "Historial" y, en "Abonos", la barra
// de abonos con las notas y los movimientos lado a lado desde 900 px o en dos pestañas.
class CobranzaAbonarPantalla : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoLadoALado = 900;

    explicit CobranzaAbonarPantalla(QWidget* parent = nullptr);

    bool ladoALado() const { return ladoALado_; }
    PestanaMovilNotasAbonos* pestanaMovilNotasAbonos() const { return movil_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QPushButton* botonPestana_(const QString& titulo, int indice, const QString& nombre);
    void acomodar_(int ancho);

    CobranzaController& c_;
    QStackedWidget* pila_ = nullptr;
    QStackedWidget* pestanas_ = nullptr;
    QPushButton* botones_[2] = {nullptr, nullptr};
    QWidget* paneles_ = nullptr;
    QWidget* ladoALadoW_ = nullptr;
    QHBoxLayout* ladoALadoL_ = nullptr;
    CobranzaGrillaNotas* notas_ = nullptr;
    CobranzaGrillaAbonos* abonos_ = nullptr;
    QPointer<PestanaMovilNotasAbonos> movil_;
    bool ladoALado_ = false;
    bool acomodado_ = false;
};

} // namespace nuvra
