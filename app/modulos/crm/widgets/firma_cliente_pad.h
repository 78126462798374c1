#pragma once

#include "core/ui/dialogo_kit.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Donde se firma: un recuadro blanco con marco rojo que graba los trazos del ratón, la pluma
// o el dedo. La imagen que exporta lleva solo los trazos, negros sobre blanco, recortada a lo
// dibujado; el marco nunca entra en ella.
class FirmaClientePad : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kGrosorTrazo = 3.0;

    explicit FirmaClientePad(QWidget* parent = nullptr);

    void limpiar();
    bool vacio() const { return trazos_.isEmpty(); }
    const QList<QList<QPointF>>& trazos() const { return trazos_; }
    // PNG de los trazos; vacío sin ninguno.
    QByteArray exportarPng() const;

    // Lo que hacen el ratón, la pluma y el dedo.
    void empezarTrazo(QPointF p);
    void seguirTrazo(QPointF p);
    void terminarTrazo();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;
    bool event(QEvent* e) override;

private:
    QList<QList<QPointF>> trazos_;
    bool trazando_ = false;
};

// Los límites de la caja del diálogo en una ventana de escritorio.
struct LimitesDialogoFirma {
    int minAncho = 0;
    int maxAncho = 0;
    int minAlto = 0;
    int maxAlto = 0;
};
LimitesDialogoFirma constraintsDialogoFirmaEscritorio(QSize ventana);

// El diálogo (o la página a pantalla completa en una ventana con un lado menor a 600) de la
// firma. Se abre con DialogoKit::abrirYEsperar; contesta los bytes PNG o nada.
class DialogoFirmaCliente : public DialogoKit {
    Q_OBJECT
public:
    DialogoFirmaCliente(QWidget* ventana, const QString& titulo);

    FirmaClientePad* pad() const { return pad_; }
    bool pantallaCompleta() const { return pantallaCompleta_; }
    QWidget* caja() const { return caja_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void aceptar_();
    void acomodarCaja_();

    FirmaClientePad* pad_ = nullptr;
    QWidget* caja_ = nullptr;
    bool pantallaCompleta_ = false;
};

// La firma dibujada como PNG; vacío si se cancela o no hay ventana.
QCoro::Task<QByteArray> mostrarDialogoFirmaCliente(QString titulo = QStringLiteral("Firma del cliente"));

} // namespace nuvra
