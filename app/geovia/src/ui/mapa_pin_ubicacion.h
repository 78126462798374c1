#pragma once

#include "geovia/src/maps/osm_geocoder.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace nuvra {

class IndicadorCircular;
class MapaController;
class MapaVista;

struct PosicionMapa {
    double latitud = 0;
    double longitud = 0;
};

// El pin rojo cuya punta marca el centro del mapa; los toques pasan al mapa.
class PinPuntaAlCentro : public QWidget {
    Q_OBJECT
public:
    PinPuntaAlCentro(int tamano, QWidget* mapa);
    int tamano() const { return tamano_; }
    // Se coloca con la punta en el centro del mapa.
    void colocar();

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int tamano_;
};

// El cuadro de búsqueda de lugares del campo y de la página a pantalla completa: texto,
// "Buscar", aviso y resultados; al escribir busca sola tras 450 ms desde 3 caracteres.
class BusquedaPinUbicacion : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        QString avisoSinRed;
        int altoMaxResultados = 180;
        bool lineaSinRed = true;
        std::function<void(const OsmLugar&)> alAplicar;
    };
    BusquedaPinUbicacion(Opciones opciones, QWidget* parent = nullptr);

    QString texto() const;
    // Escribe sin buscar.
    void escribir(const QString& texto);
    void limpiarResultadosYAviso();
    void ponerAviso(const QString& aviso);
    QString aviso() const { return aviso_; }
    const QList<OsmLugar>& resultados() const { return resultados_; }
    // Lista los lugares para que el usuario elija uno.
    void ponerResultados(QList<OsmLugar> lugares);
    bool buscando() const { return buscando_; }
    QTimer& espera() { return espera_; }
    // Sin red según la configuración del GPS: la búsqueda por dirección no se puede.
    static bool sinRed();
    void refrescar();

    QCoro::Task<> buscar(bool aplicarUnico);

private:
    void alCambiarTexto_();
    void mostrar_();

    Opciones op_;
    QLineEdit* caja_ = nullptr;
    QPushButton* boton_ = nullptr;
    IndicadorCircular* giro_ = nullptr;
    QLabel* lineaSinRed_ = nullptr;
    QLabel* avisoEtiqueta_ = nullptr;
    QListWidget* lista_ = nullptr;
    QTimer espera_;
    QList<OsmLugar> resultados_;
    QString aviso_;
    bool buscando_ = false;
    bool escribiendo_ = false;
};

// El campo de ubicación de un sitio: un mapa con el pin al centro, la búsqueda de lugares o
// coordenadas, "Mi ubicación" y el mapa a pantalla completa. La posición y su texto entran por
// las opciones (o por actualizar cuando el formulario los cambia) y cada cambio sale entero por
// alCambiar.
class MapaPinUbicacionCampo : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        std::optional<PosicionMapa> posicion{};
        QString texto;
        // Recibe la posición nueva y su texto completo.
        std::function<void(PosicionMapa, QString)> alCambiar;
        // Sin él no se ofrece "Quitar".
        std::function<void()> alQuitar;
        int altoMapa = 220;
        QString tituloMapa;
        QString nota;
        bool mostrarTituloYNota = true;
    };

    static inline const LatLng centroPorOmision{19.4326, -99.1332};

    explicit MapaPinUbicacionCampo(Opciones opciones, QWidget* parent = nullptr);
    ~MapaPinUbicacionCampo() override;

    std::optional<PosicionMapa> posicion() const { return posicion_; }
    QString etiqueta() const { return etiqueta_; }
    // El formulario pasa su posición y su texto nuevos; el campo los sigue.
    void actualizar(std::optional<PosicionMapa> posicion, const QString& etiqueta);

    // "19.43260, -99.13320".
    static QString textoCoordenadas(PosicionMapa p);
    // Coordenadas escritas ("lat, lng", "lat lng", "lat;lng"); nada si no se entiende.
    static std::optional<PosicionMapa> leerCoordenadas(const QString& texto);
    // Más de 80 caracteres: los 77 primeros y "…".
    static QString etiquetaCorta(const QString& texto);

    MapaVista* mapa() const { return mapa_; }
    MapaController* camara() const { return camara_; }
    BusquedaPinUbicacion* busqueda() const { return busqueda_; }

    QCoro::Task<> irAMiUbicacion();
    QCoro::Task<> ampliarMapa();

private:
    void centrarEn_(LatLng p, double zoom);
    void moverPin_(LatLng p);
    void aplicarLugar_(const OsmLugar& lugar);
    void actualizarPinDesdeCentroMapa_();
    void cambiar_(LatLng p, const QString& etiqueta);
    void redibujar_();

    Opciones op_;
    std::optional<PosicionMapa> posicion_;
    QString etiqueta_;
    BusquedaPinUbicacion* busqueda_ = nullptr;
    MapaVista* mapa_ = nullptr;
    MapaController* camara_ = nullptr;
    PinPuntaAlCentro* pin_ = nullptr;
    QToolButton* miUbicacion_ = nullptr;
    IndicadorCircular* giroUbicacion_ = nullptr;
    QLabel* leyenda_ = nullptr;
    QPushButton* quitar_ = nullptr;
    bool localizando_ = false;
    bool moviendo_ = false;
};

} // namespace nuvra
