#pragma once

#include "geovia/src/maps/geodesia.h"
#include "geovia/src/maps/mapa_vista.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class BotonIcono;
class BotonTextoCortado;
class IndicadorCircular;
class MonitoreoController;
class PaginaModal;
struct OpcionesCargaRecorrido;

namespace monitoreo {

// Lo que dibujan los dos mapas del equipo encima de los tiles: los rastros, el recorrido del
// día con sus flechas y una marca por empleado. `alTocar` recibe el id de la marca tocada.
struct CapasMapaEquipo {
    QList<PolilineaMapa> lineas;
    QList<MarcadorMapa> marcas;
};
CapasMapaEquipo capasMapaEquipo(MonitoreoController& c, std::function<void(std::optional<qint64>)> alTocar);

// Pone esas capas en el mapa; leídas dentro de una parte reactiva, se repintan con el reloj
// de estados, la lista, los rastros, la ruta y el foco.
void dibujarCapasEquipo(MapaVista* mapa, MonitoreoController& c, std::function<void(std::optional<qint64>)> alTocar);

// Llena un selector de foco con "Todos" y sus entradas (dato: el id). Con las mismas entradas
// solo cambia los textos, así un menú abierto no se cierra con cada sondeo.
void ponerEntradasFoco(QComboBox* combo, const QList<std::pair<qint64, QString>>& entradas,
                       std::optional<qint64> actual);

// Las opciones de una carga de recorrido, en el orden de sus campos.
OpcionesCargaRecorrido opcionesRuta(MapaController* camara, std::optional<qint64> idUsuario, bool ajustarVista,
                                    bool silencioso);

// El texto de la línea de atribución de los tiles.
QString atribucionTiles();

} // namespace monitoreo

// El mapa chico de la pantalla de monitoreo. No tiene controles: lo mueven la pantalla, las
// tarjetas y la cámara propia del controlador.
class MonitoreoMapaIncrustado : public QWidget {
    Q_OBJECT
public:
    explicit MonitoreoMapaIncrustado(MonitoreoController& c, QWidget* parent = nullptr);

    MapaVista* mapa() const { return mapa_; }
    LatLng centroInicial() const { return centro_; }
    double zoomInicial() const { return zoom_; }

private:
    QPointer<MonitoreoController> c_;
    LatLng centro_;
    double zoom_ = 12;
    MapaVista* mapa_ = nullptr;
};

// El mapa del equipo a pantalla completa: la fila del foco, la barra de la bitácora y el mapa
// con su propia cámara, que ocupa el lugar de la pantalla completa en el controlador mientras
// la página está abierta.
class MapaEquipoFullscreen : public QWidget {
    Q_OBJECT
public:
    MapaEquipoFullscreen(MonitoreoController& c, QWidget* parent = nullptr);
    ~MapaEquipoFullscreen() override;

    MapaController* camara() const { return map_; }
    MapaVista* mapa() const { return mapa_; }
    QComboBox* foco() const { return foco_; }

private:
    void construirFoco_();
    void construirBarra_();
    void ajustarVista_();

    QPointer<MonitoreoController> c_;
    QPointer<MapaController> map_;
    MapaVista* mapa_ = nullptr;
    QWidget* filaFoco_ = nullptr;
    QComboBox* foco_ = nullptr;
    BotonTextoCortado* fecha_ = nullptr;
    QPushButton* ver_ = nullptr;
    IndicadorCircular* giroVer_ = nullptr;
    QPushButton* generar_ = nullptr;
    QWidget* segundaFila_ = nullptr;
};

} // namespace nuvra
