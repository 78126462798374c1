#pragma once

#include <QString>

namespace nuvra {

// El SKU que propone el servidor para un nombre de artículo, y quién lo propuso.
struct SugerenciaSkuArticulo {
    QString sku;
    QString fuente;
    QString motor;
    QString nombreMotor;
};

// Las claves SAT de producto y unidad que propone el servidor.
struct SugerenciaClaveSatArticulo {
    QString claveProdServ;
    QString etiquetaProdServ;
    QString claveUnidad;
    QString etiquetaUnidad;
    QString fuente;
    QString motor;
    QString nombreMotor;
};

// El cierre del trabajo que genera sinónimos de búsqueda con IA.
struct ResultadoGenerarSinonimosIa {
    QString motor;
    QString nombreMotor;
    qint64 guardados = 0;
    QString mensaje;
};

} // namespace nuvra
