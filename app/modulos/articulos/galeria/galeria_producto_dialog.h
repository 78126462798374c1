#pragma once

#include "models/articulo_lista_item.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El diálogo de la galería de un artículo: su nombre, las fotos, la descripción que se
// carga aparte y "Compartir", que cierra primero y comparte la foto a la vista 120 ms después.
class GaleriaProductoDialog {
public:
    static QCoro::Task<> mostrar(std::function<void(QString url)> alCompartir,
                                 std::function<QCoro::Task<QString>()> cargaDescripcion, ArticuloListaItem articulo,
                                 QStringList urls);
    // El nombre para guardar la foto n: el del artículo, y con dos o más fotos "_" y n + 1.
    static QString nombreArchivo(const ArticuloListaItem& articulo, const QStringList& urls, int indice);
};

} // namespace nuvra
