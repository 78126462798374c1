#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QMainWindow;
class QWidget;

namespace nuvra {
struct LatLng;
}

namespace nuvra::capturas {

// Una página de la galería: cómo construir su contenido (con sus datos de muestra) y, si
// hace falta, qué hacer con la ventana ya mostrada (abrir un aviso, una insignia…).
struct PaginaGaleria {
    QString nombre;
    std::function<QWidget*()> construir;
    std::function<void(QMainWindow&)> alMostrar;
    // Alto de la ventana; 0: el que pida el contenido.
    int alto = 0;
    // Anchos de la ventana; vacío: teléfono y escritorio (420 y 1280).
    QList<int> anchos = {};
};

int registrarPagina(PaginaGaleria pagina);

// Los PDF de muestra: esperar el que se arma (vacío si falla), su primera página a un ancho
// en pixeles y una página de galería con su título y esa página.
QByteArray esperarPdfImpresion(std::function<QCoro::Task<QByteArray>()> generar);
QImage paginaPdfImpresion(const QByteArray& bytes, int ancho);
QWidget* galeriaPdfImpresion(const QString& titulo, const QByteArray& pdf);

// Tiles de calles de muestra alrededor de un centro, en los niveles dados: los mapas de la
// galería no salen a la red.
void precargarTilesMuestra(LatLng centro, int zMin, int zMax, int radio = 5);

// La dirección de una foto de muestra en un servidor local (cualquier ruta da la misma foto):
// las fotos de la galería cargan sin salir a la red.
QString urlFotoMuestra(const QString& ruta);

} // namespace nuvra::capturas

// Una línea por página, en cualquier .cpp de esta carpeta:
//     NUVRA_CAPTURA(kitBotones, {"kit-botones", [] { return new MiGaleria; }})
#define NUVRA_CAPTURA(id, ...)                                                                               \
    static const int nuvra_captura_registrada_##id = ::nuvra::capturas::registrarPagina(__VA_ARGS__);
