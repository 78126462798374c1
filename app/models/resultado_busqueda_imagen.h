#pragma once

#include "models/articulo_lista_item.h"

#include <QList>
#include <QString>

namespace nuvra {

// La foto guardada de una subida: su recurso (0 si no llegó) y su dirección.
struct ResultadoSubidaImagen {
    qint64 idRecurso = 0;
    QString accessUrl;
};

// Un artículo que se parece a la foto buscada. `slotCoincidente`: 1 a 3 los lugares
// fijos, 4 en adelante las fotos extra en orden, 0 si no se dijo.
struct CoincidenciaImagenArticulo {
    ArticuloListaItem articulo;
    double similitud = 0;
    qint64 slotCoincidente = 0;

    // La similitud en por ciento entero, entre 0 y 100.
    int porcentaje() const;
};

struct ResultadoBusquedaImagen {
    QList<CoincidenciaImagenArticulo> articulos;
    qint64 indexados = 0;
    // Fotos aún sin indexar: mientras haya, la búsqueda puede quedarse corta.
    qint64 pendientes = 0;
    qint64 totalFotos = 0;
};

} // namespace nuvra
