#pragma once

#include <QPointer>
#include <QProperty>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace nuvra {

class ColaImpresionService;

// Abre el aviso flotante de la cola de impresión (uno solo para todo el programa) y vuelve
// en el acto. Sin cola registrada, o con el aviso ya abierto, no hace nada; se cierra solo
// cuando la cola se queda sin trabajos activos.
void mostrarAvisoColaImpresion();

// El aviso a la vista, o nullptr.
class AvisoColaImpresion* avisoColaImpresionAbierto();

// La tarjeta oscura de abajo: qué se imprime, su avance, cuántos esperan y "Cancelar".
class AvisoColaImpresion : public QWidget {
    Q_OBJECT
public:
    AvisoColaImpresion(QWidget* ventana, ColaImpresionService& cola);

    QString textoPrincipal() const;
    QString textoEnCola() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void redibujar_();
    void colocar_();

    QPointer<ColaImpresionService> cola_;
    QLabel* principal_ = nullptr;
    QProgressBar* barra_ = nullptr;
    QLabel* enCola_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPropertyNotifier avance_;
    QPropertyNotifier cancelando_;
};

} // namespace nuvra
