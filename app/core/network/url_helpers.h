#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El servidor de imágenes de la instalación: se lee de la variable de entorno
// NUVRA_IMAGENES_HOST y, sin ella, queda el de fábrica.
class ImagenesConfig {
public:
    static QString hostAlmacen();
    static QString hostAlmacenPorOmision();
    // Pruebas, o una instalación que lo cambia al arrancar. Vacío vuelve al de fábrica.
    static void fijarHostAlmacen(const QString& host);
};

// Las imágenes de artículos se piden siempre por el proxy del servidor, que entrega el
// tamaño de cada uso; las direcciones de otros servidores pasan tal cual (recortadas).
QString urlImagenArticuloPantalla(const QString& url);
QString urlImagenArticuloCompartir(const QString& url);

// El enlace web de un artículo limpio: sin espacios, con esquema http(s), con un host que
// tenga punto y a lo sumo 700 caracteres. nullopt si no sirve.
std::optional<QString> normalizarUrlWebArticulo(const QString& valor);
// Abre el enlace en el navegador; true si el sistema lo abrió.
QCoro::Task<bool> abrirUrlWebArticulo(QString valor);
// Quién abre direcciones fuera del programa; las pruebas ponen uno falso. Vacío vuelve
// al del sistema.
using AbridorUrl = std::function<bool(const QUrl&)>;
void ponerAbridorUrl(AbridorUrl abridor);

// Dirección absoluta en el servidor para una que puede venir relativa.
QString resolverUrlPublicaApi(const QString& url);
// La dirección con la que se muestra un documento adjunto: la de acceso. La guardada no
// cuenta (puede ser una ruta interna del almacenamiento).
QString urlDocumentoIngresoVisible(const QString& urlAcceso, const QString& urlGuardada);

} // namespace nuvra
