#pragma once

#include "modulos/articulos/listar_articulos/models/etiquetas_filtro_seleccion_util.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

namespace nuvra {

struct TemaApp;

// Un estilo de texto del menú de etiquetas: fuente (con su espaciado) y color.
struct EstiloTextoEtiquetas {
    QFont fuente;
    QColor color;
    double altoLinea = 1.2;
};

// Estilos y nombres del filtro por etiquetas, que usan también los chips de etiquetas.
class EstilosSidebarEtiquetas {
public:
    // Recortado, con un solo blanco entre palabras y cada palabra con mayúscula inicial.
    static QString nombreLegible(const QString& texto);

    static EstiloTextoEtiquetas chip(const TemaApp& tema, bool seleccionado);
    static EstiloTextoEtiquetas grupo(const TemaApp& tema, EstadoSeleccionEtiquetasFiltro estado);
    static EstiloTextoEtiquetas textoAyuda(const TemaApp& tema);
    static EstiloTextoEtiquetas tituloPanel(const TemaApp& tema);
    static EstiloTextoEtiquetas departamento(const TemaApp& tema, EstadoSeleccionEtiquetasFiltro estado);
    static EstiloTextoEtiquetas categoria(const TemaApp& tema, EstadoSeleccionEtiquetasFiltro estado);
    // La hoja de estilo de las filas desplegables: sin líneas, con un resalte tenue.
    static QString temaExpansionElegante(const TemaApp& tema);
};

// Lo pintado a mano del filtro, compartido por sus widgets y por los renglones del árbol.
namespace pintura_etiquetas {

// La casilla de tres estados de un nivel (22 × 22): roja con marca blanca si está marcada
// o a medias.
void casilla(QPainter& p, const QRect& r, EstadoSeleccionEtiquetasFiltro estado, const TemaApp& tema);
// Triángulo, cuadro y punto; el punto rojo si el nivel tiene algo elegido.
void iconoCategoria(QPainter& p, const QRect& r, EstadoSeleccionEtiquetasFiltro estado, const TemaApp& tema);

struct OpcionesChipFiltro {
    bool seleccionada = false;
    bool atenuada = false;
    bool compacta = false;
    std::optional<double> tamanoFuente;
    bool operator==(const OpcionesChipFiltro&) const = default;
};
// Los colores con que se pinta un chip; entre un aspecto y otro se mezclan.
struct ColoresChipEtiqueta {
    QColor fondo;
    QColor borde;
    QColor tinta;
    QColor sombra; // transparente: sin sombra
    double grosor = 1;
};
ColoresChipEtiqueta coloresChipFiltro(const OpcionesChipFiltro& o, const TemaApp& tema);
// `t` de 0 (a) a 1 (b).
ColoresChipEtiqueta mezclarColoresChip(const ColoresChipEtiqueta& a, const ColoresChipEtiqueta& b, double t);
QSize tamanoChipFiltro(const QString& texto, const OpcionesChipFiltro& o);
void chipFiltro(QPainter& p, const QRect& r, const QString& texto, const OpcionesChipFiltro& o, const TemaApp& tema);
void chipFiltro(QPainter& p, const QRect& r, const QString& texto, const OpcionesChipFiltro& o,
                const ColoresChipEtiqueta& colores);
QSize tamanoChipAgregar(std::optional<double> tamanoFuente, bool compacta);
void chipAgregar(QPainter& p, const QRect& r, std::optional<double> tamanoFuente, bool compacta, const TemaApp& tema);

} // namespace pintura_etiquetas

} // namespace nuvra
