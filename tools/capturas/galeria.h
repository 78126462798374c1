#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class QMainWindow;
class QWidget;

namespace nuvra {
struct LatLng;
struct VentaDocumentoResumen;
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
    // No es una pantalla sino un documento (la página de un PDF) o una muestra de piezas del
    // kit, que se dibuja a su tamaño: no va en la ventana de escritorio de alto fijo.
    bool aSuTamano = false;
};

int registrarPagina(PaginaGaleria pagina);

// Los documentos de muestra del historial de ventas (ventas, cotizaciones, facturadas,
// canceladas, uno sin subir), para las páginas que lo muestran con datos.
QList<VentaDocumentoResumen> muestrasHistorialGaleria();

// Las páginas registradas, en el orden en que se registraron.
const std::vector<PaginaGaleria>& paginasGaleria();

// El ancho de escritorio de las capturas. Cada página que se dibuja a ese ancho se dibuja
// también en las ventanas de `ventanasEscritorio()`, donde todo debe caber entero (salvo lo
// que va a su tamaño).
constexpr int anchoEscritorio = 1280;
constexpr int altoVentanaEscritorio = 720;
QList<int> anchosDePagina(const PaginaGaleria& p);

// Las ventanas de escritorio donde cada pantalla debe verse entera: la de siempre, la de un
// portátil de 1920×1080 al 150 % y el mínimo de la ventana del programa.
QList<QSize> ventanasEscritorio();
QString nombreDeVentana(QSize tam);

// Deja correr el ciclo de eventos (animaciones de entrada, acomodos diferidos) `ms`.
void dejarCorrer(int ms);

// Construye la página en `ventana`, la muestra a `tam` (alto 0: el de la página o el que
// pida su contenido), sin foco en ningún campo, y deja correr lo que arranca en ella
// durante `esperaMs`.
void mostrarPaginaGaleria(QMainWindow& ventana, const PaginaGaleria& p, QSize tam, int esperaMs);
// Tras cambiar el tamaño de la ventana ya mostrada: deja correr `esperaMs`, espera las
// animaciones de entrada y hace los borrados y acomodos pendientes.
void asentarPaginaGaleria(QMainWindow& ventana, int esperaMs);

// Las muestras de piezas del kit en una página que se desplaza en una ventana baja, como toda
// pantalla; a su alto natural (las capturas por ancho) pide el alto entero de su contenido.
QWidget* desplazableGaleria(QWidget* contenido);

// Los PDF de muestra: esperar el que se arma (vacío si falla), una de sus páginas (la primera
// por omisión) a un ancho en pixeles, sobre papel blanco y dibujada por el módulo de salida del
// programa (el mismo motor de PDF en cada sistema), y una página de galería con su título y
// su primera página.
QByteArray esperarPdfImpresion(std::function<QCoro::Task<QByteArray>()> generar);
QImage paginaPdfImpresion(const QByteArray& bytes, int ancho, int pagina = 0);
QWidget* galeriaPdfImpresion(const QString& titulo, const QByteArray& pdf);

// Tiles de calles de muestra alrededor de un centro, en los niveles dados: los mapas de la
// galería no salen a la red.
void precargarTilesMuestra(LatLng centro, int zMin, int zMax, int radio = 5);

// Una foto inventada (cielo, suelo y una caja de color) y la dirección http de 127.0.0.1 con
// la que un servidor mínimo de la galería la sirve: las fotos "del servidor" no salen a la
// red. Sin `png`, la ruta sirve la foto de muestra de siempre.
QByteArray pngFotoMuestra(QSize tam, QColor cielo, QColor caja);
QString urlFotoMuestra(const QString& ruta, const QByteArray& png = {});

} // namespace nuvra::capturas

// Una línea por página, en cualquier .cpp de esta carpeta:
//     NUVRA_CAPTURA(kitBotones, {"kit-botones", [] { return new MiGaleria; }})
#define NUVRA_CAPTURA(id, ...)                                                                               \
    static const int nuvra_captura_registrada_##id = ::nuvra::capturas::registrarPagina(__VA_ARGS__);
