#pragma once

#include "models/articulo_lista_item.h"

#include <QByteArray>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los textos que describen un artículo en la foto que se comparte; uno vacío no se dibuja
// (el nombre y el precio siempre).
struct InfoArticuloCompartir {
    QString nombre;
    QString lineaSku;
    QString lineaPrecio;
    QString descripcion;
    QString lineaDisponibilidad;
};

// El precio dado si es mayor que cero; si no, el de venta del artículo. Un servicio nunca
// lleva la línea de disponibilidad.
InfoArticuloCompartir infoArticuloParaCompartir(const ArticuloListaItem& articulo, bool incluirDescripcion,
                                                bool incluirDisponibilidad, std::optional<double> precio = {});

// Las medidas de la foto con los datos: ancho del lienzo (a lo más 1280, nunca agranda),
// tamaño base, margen, hueco entre bloques, ancho del texto y alto de la foto dibujada.
struct MedidasInfoArticulo {
    int ancho = 0;
    double base = 0;
    double margen = 0;
    double hueco = 0;
    double anchoTexto = 0;
    double altoFoto = 0;
};
MedidasInfoArticulo medidasInfoArticulo(QSize foto);

// Los renglones de un texto a ese ancho: con `maximo` mayor que cero, a lo más tantos, y el
// último termina en "…" si el texto no cupo.
QStringList renglonesBloqueInfo(const QString& texto, const QFont& fuente, double ancho, int maximo);

// La foto con los datos del artículo debajo, sobre blanco, en JPEG 88; sin valor si algo
// falla (nunca lanza). Todo el trabajo de la imagen corre fuera del hilo de la ventana.
QCoro::Task<std::optional<QByteArray>> componerImagenConInfoArticulo(QByteArray bytes, InfoArticuloCompartir info);

// La foto sobre fondo blanco (sin transparencia) en JPEG 88, a lo más 1600 de lado; sin
// valor si no se puede leer. Corre fuera del hilo de la ventana.
QCoro::Task<std::optional<QByteArray>> convertirAJpegFondoBlanco(QByteArray bytes);
// Las medidas que da la conversión a una foto de ese tamaño.
QSize medidasJpegCompartir(QSize original);

} // namespace nuvra
