#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

namespace nuvra {

class AreaZoomImagen;
class IndicadorCircular;

// Las fotos de un artículo, una a la vista: se pasan arrastrando o con las flechas (que dan
// la vuelta), con los puntos y el "Imagen n de m" debajo. Acercada una foto (más de 1.05×),
// ni las flechas ni el arrastre cambian de foto; un doble clic la deja como estaba.
class GaleriaArticuloCarrusel : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        QStringList urls;
        int altura = 260;
        std::function<void(int indice)> alCambiarIndice;
        std::function<void(int indice)> alTocar;
        int radio = 12;
        bool mostrarIndicador = true;
        // El visor de pantalla completa: fondo negro, sin flechas ni puntos ni toque.
        bool modoVisor = false;
        // Sin ella, la foto toma lo que deje la posición del alto que le den al carrusel.
        bool alturaDelMarco = true;
        // Con él, la foto lleva el menú de copiar, guardar y abrir; da el nombre con que se
        // propone guardar la foto de esa posición.
        std::function<QString(int indice)> nombreArchivoMenu;
    };
    explicit GaleriaArticuloCarrusel(Opciones opciones, QWidget* parent = nullptr);

    // Con otras direcciones (o en otro orden) vuelve a la primera y lo avisa; con las mismas
    // no cambia nada.
    void ponerUrls(const QStringList& urls);
    void irA(int indice);
    int indiceActual() const { return indice_; }
    bool zoomActivo() const { return zoomActivo_; }
    QStringList urls() const { return o_.urls; }
    // "Imagen n de m".
    static QString textoPosicion(int indice, int total);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostrarActual_();
    void revisarZoom_();
    void pintarIndicador_();
    QCoro::Task<> cargar_(QString url);

    Opciones o_;
    int indice_ = 0;
    bool zoomActivo_ = false;
    QWidget* marco_ = nullptr;
    AreaZoomImagen* area_ = nullptr;
    IndicadorCircular* cargando_ = nullptr;
    QLabel* vacio_ = nullptr;
    QToolButton* izquierda_ = nullptr;
    QToolButton* derecha_ = nullptr;
    QWidget* puntos_ = nullptr;
    QLabel* posicion_ = nullptr;
    QHash<QString, QImage> imagenes_;
    QSet<QString> fallidas_;
    QSet<QString> pedidas_;
    std::optional<QPoint> presion_;
    QTimer toque_;
};

// El visor negro de pantalla completa sobre las fotos, en la foto dada (acotada a la lista);
// termina al cerrarse. Sin fotos no abre nada.
class GaleriaArticuloVisorCompleto {
public:
    static QCoro::Task<> mostrar(int indiceInicial, QString nombreBase, QStringList urls);
};

// Pone el carrusel y el visor en los enlaces de la lista de artículos.
void instalarEnlacesGaleriaArticulo();

} // namespace nuvra
