#pragma once

#include "models/resultado_busqueda_imagen.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;
class ListarArticulosController;

// El aviso de que el servidor aún indexa fotos del catálogo.
class AvisoIndexandoCatalogo {
public:
    static QString texto(const ResultadoBusquedaImagen& resultado);
    static QWidget* crear(const ResultadoBusquedaImagen& resultado, QWidget* parent = nullptr);
};

// La hoja con las coincidencias de una búsqueda por imagen: la foto buscada arriba y un
// renglón por artículo; tocar uno cierra la hoja y lo aplica.
class ResultadosBusquedaImagen {
public:
    using AlElegir = std::function<void(const CoincidenciaImagenArticulo&)>;

    static QCoro::Task<> mostrar(QWidget* context, QByteArray foto, AlElegir alElegir,
                                 ResultadoBusquedaImagen resultado);
    static DialogoTarjeta* crearDialogo(QWidget* ventana, const QByteArray& foto,
                                        const ResultadoBusquedaImagen& resultado);

    // La foto del artículo que coincidió (1 a 3 sus lugares fijos, 4 en adelante las extra);
    // vacío ese lugar, la primera que tenga.
    static std::optional<QString> urlSlotCoincidente(const CoincidenciaImagenArticulo& coincidencia);

    // Lo que sigue a la respuesta del servidor: aviso sin coincidencias, la única aplicada
    // con su aviso, o la hoja para elegir entre varias (si `context` sigue a la vista).
    static QCoro::Task<> presentar(ListarArticulosController& controlador, QByteArray foto,
                                   ResultadoBusquedaImagen resultado, QWidget* context);
};

} // namespace nuvra
