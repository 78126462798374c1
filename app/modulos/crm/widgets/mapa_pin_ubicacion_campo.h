#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nuvra {

struct PosicionMapa {
    double latitud = 0;
    double longitud = 0;
};

// El campo de ubicación de un sitio: la posición y su texto entran, los cambios y el "Quitar"
// salen por sus avisos. Esta versión no dibuja mapa: se escribe "lat, lng" a mano.
class MapaPinUbicacionCampo : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        std::optional<PosicionMapa> posicion{};
        QString texto;
        // Recibe la posición nueva y su texto (las coordenadas con cinco decimales).
        std::function<void(PosicionMapa, QString)> alCambiar;
        // Sin él no se ofrece "Quitar".
        std::function<void()> alQuitar;
        int altoMapa = 220;
        QString tituloMapa;
        QString nota;
        bool mostrarTituloYNota = true;
    };

    explicit MapaPinUbicacionCampo(Opciones opciones, QWidget* parent = nullptr);

    std::optional<PosicionMapa> posicion() const { return posicion_; }
    // "19.43260, -99.13320".
    static QString textoCoordenadas(PosicionMapa p);
    // "lat, lng" con números y dentro de rango; nada si no se entiende.
    static std::optional<PosicionMapa> leerCoordenadas(const QString& texto);

private:
    void redibujar_();

    Opciones op_;
    std::optional<PosicionMapa> posicion_;
    QString texto_;
    QLabel* leyenda_ = nullptr;
    QLineEdit* coordenadas_ = nullptr;
    QPushButton* quitar_ = nullptr;
};

} // namespace nuvra
