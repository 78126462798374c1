#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Copiar, guardar o abrir en el navegador la foto de un artículo. Cada acción baja su propia
// copia con un cliente suelto (sin sesión ni empresa) y avisa con el aviso «Imagen».
class AccionesImagenArticulo {
public:
    AccionesImagenArticulo() = delete;

    static inline const QString etiquetaGuardar = QStringLiteral("Guardar imagen");

    // Una foto bajada: sus bytes y su tipo, que siempre empieza con "image/".
    struct ImagenBytes {
        QByteArray bytes;
        QString tipoMime;
    };

    static QCoro::Task<> copiar(QString url);
    static QCoro::Task<> guardar(QString url, QString nombreArchivo);
    // Solo direcciones http y https van al sistema; lo demás no se abre.
    static QCoro::Task<> abrir(QString url);

    // Recortado; cada tramo de lo que no sea A–Z, a–z, 0–9, "_" o "-" queda en un "_", y los
    // "_" seguidos en uno; vacío, "imagen".
    static QString nombreSeguro(const QString& nombre);
    // La extensión con que se propone guardar una foto de ese tipo.
    static QString extensionDeTipo(const QString& tipoMime);
    // Sin `urlDescarga`, la dirección de pantalla de `url`. Sin valor si falla o llega vacía.
    static QCoro::Task<std::optional<ImagenBytes>> descargar(QString url, std::optional<QString> urlDescarga = {});
    // Los bytes en PNG (sin tocar si ya lo son), decodificados fuera del hilo de la ventana.
    static QCoro::Task<std::optional<QByteArray>> aPng(ImagenBytes imagen);
};

// El menú de una foto (clic derecho o dejar presionado): copiar, guardar y abrir en el
// navegador. Se pone sobre la vista de la foto, que sigue recibiendo sus toques, dobles
// clics y zoom; la dirección y el nombre se leen al abrir el menú, porque un carrusel cambia
// de foto sin cambiar de vista.
class MenuContextualImagenArticulo : public QObject {
    Q_OBJECT
public:
    MenuContextualImagenArticulo(QWidget* contenido, std::function<QString()> url,
                                 std::function<QString()> nombreArchivo);

    QWidget* contenido() const { return contenido_; }
    // Abre el menú en ese punto de la pantalla (sin dirección no abre nada).
    void mostrarMenu(QPoint global);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* contenido_;
    std::function<QString()> url_;
    std::function<QString()> nombreArchivo_;
    QTimer presionLarga_;
    QPoint puntoPresion_;
};

} // namespace nuvra
