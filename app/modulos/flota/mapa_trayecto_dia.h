#pragma once

#include "geovia/src/maps/geodesia.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;
class QStackedLayout;

namespace nuvra {

class MapaController;
class MapaVista;

// El trayecto de un día sobre el mapa: la ruta limpia con sus flechas, el inicio y la meta,
// encuadrada sola. Con menos de dos puntos, una caja con "Sin trayecto GPS". Ocupa lo que le
// da su padre.
class MapaTrayectoDia : public QWidget {
    Q_OBJECT
public:
    MapaTrayectoDia(QList<LatLng> puntos, bool mostrarAmpliar, QString tituloAmpliado,
                    QWidget* parent = nullptr);
    ~MapaTrayectoDia() override;

    // Rehace la vista con otra lista de puntos. Otra lista (aunque traiga los mismos puntos)
    // vuelve a encuadrar después del cuadro siguiente; la misma lista compartida no.
    void actualizar(QList<LatLng> puntos);

    const QList<LatLng>& puntos() const { return puntos_; }
    bool encuadrado() const { return encuadrado_; }
    MapaVista* mapa() const { return mapa_; }
    MapaController* camara() const { return camara_; }

    // Abre el mismo mapa a pantalla completa, sin botón de ampliar; termina al cerrarse.
    QCoro::Task<> ampliar();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void construir_();
    void encuadrarSiHayPuntos_();
    void encuadrarTrasCuadro_(bool aunqueYaEncuadrado);

    QList<LatLng> puntos_;
    bool mostrarAmpliar_;
    QString tituloAmpliado_;
    bool encuadrado_ = false;
    bool primerCuadro_ = true;
    QWidget* contenido_ = nullptr;
    MapaVista* mapa_ = nullptr;
    // Sin padre: se suelta al terminar el cuadro en curso, no con el widget.
    MapaController* camara_ = nullptr;
};

} // namespace nuvra
