#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace nuvra {

class TextoLineas;

struct TramoResaltado {
    int inicio = 0;
    int largo = 0;
    bool operator==(const TramoResaltado&) const = default;
};

// Dónde aparece la búsqueda (recortada, sin importar mayúsculas) dentro del texto, de
// izquierda a derecha y sin encimarse. Búsqueda en blanco: ninguno.
QList<TramoResaltado> tramosResaltados(const QString& busqueda, const QString& texto);

// El texto de un resultado con cada aparición de la búsqueda en negrita extra y color
// primario, cortado al máximo de líneas con «…». Sin fuente o color propios, los del
// cuerpo mediano del tema.
TextoLineas* textoResaltadoBusqueda(const QString& busqueda, QWidget* contexto,
                                    const std::optional<QFont>& fuente, const std::optional<QColor>& color,
                                    int lineasMaximas, const QString& texto);

} // namespace nuvra
