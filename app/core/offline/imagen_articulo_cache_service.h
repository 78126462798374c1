#pragma once

#include "marco/controlador.h"
#include "marco/http/cliente_http.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// La clave del archivo de una imagen: dos FNV-1a de 32 bits (con dos bases distintas)
// sobre las unidades UTF-16 del texto y su longitud, todo en hexadecimal.
QString claveImagenArticulo(const QString& url);

// Las fotos principales de los artículos guardadas como archivos ("<clave>.img" en
// "offline_img" de la carpeta de soporte), para que se vean sin red. Sin límite de edad
// ni de espacio: lo guardado se queda.
class ImagenArticuloCacheService : public Servicio {
    Q_OBJECT
public:
    static constexpr qint64 tamanoMaximo = 3145728;
    static constexpr int maximoPorCorrida = 400;

    static ImagenArticuloCacheService* instancia();

    // Nunca falla: sin carpeta, la caché queda sin uso el resto del proceso.
    QCoro::Task<ImagenArticuloCacheService*> init();

    bool disponible() const { return carpeta_.has_value(); }
    // No toca el disco: solo el índice en memoria.
    std::optional<QString> archivo(const QString& url) const;
    // Baja las que faltan; devuelve cuántas guardó.
    QCoro::Task<int> precargar(QStringList urls);

    static QString nombreCarpeta() { return QStringLiteral("offline_img"); }

private:
    QCoro::Task<bool> descargar_(QString url);

    std::optional<ClienteHttp> http_;
    std::optional<QString> carpeta_;
    QHash<QString, QString> indice_;
    bool precargando_ = false;
};

// Construye la imagen de red de una dirección; recibe el dibujo que debe mostrar si esa
// imagen no llega.
using ConstructorImagenRed = std::function<QWidget*(const QPixmap& siFalla)>;

// La foto de un artículo con su copia local: sin red, el archivo guardado solo; con red,
// la imagen de red con el archivo como respaldo. Un archivo dañado cae en `respaldo`.
QWidget* imagenArticuloConCacheLocal(const QPixmap& respaldo, const ConstructorImagenRed& red, const QString& url,
                                     QWidget* padre = nullptr);

} // namespace nuvra
