#pragma once

#include "models/articulo_lista_item.h"
#include "models/articulo_relacion_agrupada.h"

#include <QList>
#include <QSet>
#include <QString>

namespace nuvra {

// Un artículo sugerido como compatible: 1000 si viene de una relación manual, si no el
// puntaje por etiquetas (50 o más), y el grupo que más pesó.
struct ArticuloCompatibleSugerido {
    ArticuloListaItem articulo;
    qint64 puntaje = 0;
    QString grupoPrincipal;
};

// Una pestaña de compatibles: nunca vacía y con 8 artículos a lo más.
struct GrupoArticulosCompatibles {
    QString titulo;
    QList<ArticuloCompatibleSugerido> items;
};

// Qué artículos del catálogo se muestran como compatibles con uno, y en qué pestañas:
// primero las relaciones manuales por grupo de compatibilidad, luego hasta tres pestañas
// por las etiquetas que ambos comparten dentro del mismo departamento. Es un cálculo puro
// sobre lo que ya tiene quien llama: no guarda nada entre llamadas ni cambia lo que recibe.
class ArticulosCompatiblesService {
public:
    static constexpr qint64 kPuntajeRelacionado = 1000;
    static constexpr qint64 kPuntajeMinimo = 50;
    static constexpr int kMaximoPorPestana = 8;
    static constexpr int kMaximoPestanasEtiquetas = 3;

    QList<GrupoArticulosCompatibles>
    calcularCompatiblesAgrupados(const ArticuloListaItem& articulo, const QList<ArticuloListaItem>& catalogo,
                                 const QSet<qint64>& idsExcluidos, const QList<qint64>& idsRelacionados,
                                 const QList<ArticuloRelacionAgrupada>& relacionesAgrupadas = {}) const;

    // El nombre de grupo recortado y en minúsculas; nada más (los acentos cuentan).
    static QString normalizarGrupo(const QString& nombre);
    // El peso de un grupo por su nombre; 10 si no está en la tabla.
    static int pesoGrupo(const QString& nombre);
    // La etiqueta de la pestaña de un grupo ("marca" → "Misma marca", "grupo-12" → "Grupo-12").
    static QString etiquetaPestana(const QString& grupo);
};

// Pone el motor en el enlace de compatibles de la lista de artículos, que usa también el
// editor de ventas.
void instalarMotorCompatibles();

} // namespace nuvra
