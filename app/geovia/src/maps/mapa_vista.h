#pragma once

#include "geovia/src/maps/mapa_tipos.h"
#include "geovia/src/maps/osm_cached_tile_provider.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;

namespace nuvra {

// Una línea del mapa: ancho en px, color con su opacidad, puntas y uniones redondas; con
// guiones (largo de trazo y de hueco en px) que se estiran para caber enteros en la línea.
struct PolilineaMapa {
    QList<LatLng> puntos;
    double ancho = 3;
    QColor color = QColor(0x1E, 0x88, 0xE5);
    QList<double> guiones;
};

// Una marca pintada centrada en su punto, sin girar con el mapa; su caja es su zona de toque.
struct MarcadorMapa {
    QString clave;
    LatLng punto;
    QSizeF tamano{24, 24};
    std::function<void(QPainter&, const QRectF&)> pintar;
    std::function<void()> alTocar;
};

// Cómo se arma un mapa: ver osmMapOptions.
struct OpcionesMapa {
    LatLng centroInicial;
    double zoomInicial = 13;
    double minZoom = 4;
    double maxZoom = 16;
    QColor fondo = QColor(0xE0, 0xE0, 0xE0);
    // Esquinas suaves (px); 0, un rectángulo que llena su lugar.
    double radioEsquinas = 0;
    bool gestos = true;
    std::function<void(LatLng punto, QPointF posicion)> onTap;
    std::function<void(const EventoMapa&)> onMapEvent;
    std::function<void()> onMapaListo;
};

// Las opciones de todos los mapas: Web-Mercator, zoom 4..16, fondo #E0E0E0; sin aviso de
// eventos propio, cada mapa pide los tiles alrededor de lo que se mira.
OpcionesMapa osmMapOptions(LatLng centro, double zoom, std::function<void()> alListo = {},
                           std::function<void(const EventoMapa&)> onMapEvent = {},
                           std::function<void(LatLng, QPointF)> onTap = {});

class MapaVista;

// La cámara de un mapa, para quien lo maneja desde fuera. Antes del primer dibujo (o sin
// mapa) los movimientos no se hacen y contestan false.
class MapaController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void adjuntar(MapaVista* mapa);
    MapaVista* mapa() const { return mapa_; }

    bool dibujado() const;
    bool mover(LatLng centro, double zoom);
    // La caja entera a la vista con un margen en px, con el zoom entre los límites dados.
    bool ajustarLimites(const LimitesMapa& limites, double margenPx, double minZoom, double maxZoom);
    std::optional<CamaraMapa> camara() const;

private:
    QPointer<MapaVista> mapa_;
};

// El mapa de tiles de la aplicación: Web-Mercator con tiles de 256 px, zoom fraccionario,
// arrastre, doble clic, rueda, un deslizamiento corto, flechas y +/−; pinta tiles, líneas y
// marcas con QPainter. Los tiles se decodifican fuera del hilo de la ventana.
class MapaVista : public QWidget {
    Q_OBJECT
public:
    MapaVista(OpcionesMapa opciones, CapaTilesMapa capa, QWidget* parent = nullptr);
    ~MapaVista() override;

    void ponerPolilineas(QList<PolilineaMapa> lineas);
    const QList<PolilineaMapa>& polilineas() const { return lineas_; }
    void ponerMarcadores(QList<MarcadorMapa> marcadores);
    const QList<MarcadorMapa>& marcadores() const { return marcadores_; }

    CamaraMapa camara() const;
    bool dibujado() const { return dibujado_; }
    // Mueve sin aviso de fin; false antes del primer dibujo.
    bool mover(LatLng centro, double zoom);
    double zoomParaLimites(const LimitesMapa& limites, double margenPx) const;

    QPointF aPantalla(LatLng p) const;
    LatLng aLatLng(QPointF p) const;

    // Un tile ya decodificado en la caché de imágenes, como si el mapa lo hubiera cargado
    // (tiles de muestra de las capturas y las mediciones).
    static void ponerTileDecodificado(const QString& url, const QPixmap& tile);
    // Dibuja un cuadro tal como se vería (mediciones y capturas).
    void pintarEn(QPainter& p, const QRect& area);
    // Los tiles que se pidieron y aún no llegan.
    int tilesPendientes() const { return static_cast<int>(enCamino_.size()); }

    QSize sizeHint() const override { return {400, 260}; }

Q_SIGNALS:
    void camaraCambio();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void avisar_(TipoEventoMapa tipo);
    void desplazarPx_(QPointF delta);
    void zoomEn_(double nuevoZoom, QPointF ancla);
    void pintarTiles_(QPainter& p, const QRect& area);
    void pintarLineas_(QPainter& p, const QRect& area);
    void pintarMarcadores_(QPainter& p);
    void pedirTile_(const TileXYZ& t, const QString& url);
    QCoro::Task<> cargarTile_(OsmCachedImage imagen);
    void detenerFling_();

    OpcionesMapa op_;
    CapaTilesMapa capa_;
    LatLng centro_;
    double zoom_ = 13;
    bool dibujado_ = false;
    QList<PolilineaMapa> lineas_;
    QList<MarcadorMapa> marcadores_;
    // Las líneas ya trazadas para un zoom, con un margen alrededor de lo visible: mientras no
    // cambien ni las líneas ni el zoom y lo visible quepa en ella, un cuadro solo la pone en su
    // lugar (arrastrar el mapa la corre).
    struct CapaLineas {
        QImage imagen;
        QRectF mundo; // lo que cubre, en px del mundo a ese zoom
        double zoom = -1;
        quint64 version = 0;
        qreal dpr = 0;
    };
    CapaLineas capaLineas_;
    quint64 versionLineas_ = 1;
    QSet<QString> enCamino_;
    QSet<QString> fallidos_;

    // Gesto en curso.
    std::optional<QPointF> presion_;
    QPointF ultimaPos_;
    bool arrastrando_ = false;
    QElapsedTimer relojGesto_;
    QPointF velocidad_; // px por ms
    qint64 ultimoMovMs_ = 0;
    QVariantAnimation* fling_ = nullptr;
};

} // namespace nuvra
