#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Cómo sugiere el campo las mayúsculas al teclado en pantalla; el texto escrito no cambia.
enum class CapitalizacionTexto { oraciones, caracteres };

// Lo que da el diálogo de grupo nuevo: el nombre (recortado, nunca vacío) y si un artículo
// puede llevar varias etiquetas del grupo a la vez.
struct ResultadoGrupoEtiquetaRapida {
    QString nombre;
    bool permiteMultiples = true;
};

// Las páginas que piden el nombre de un nivel nuevo de la clasificación. Enter no envía; el
// botón de crear con el nombre en blanco deja la página abierta; cerrar o cancelar no da nada.
QCoro::Task<std::optional<QString>>
mostrarDialogoNombreRapido(QString etiqueta, QString pista, QString titulo,
                           CapitalizacionTexto capitalizacion = CapitalizacionTexto::oraciones,
                           QWidget* context = nullptr);

// "Nueva etiqueta en …": "Agregar" da el nombre recortado.
QCoro::Task<std::optional<QString>> mostrarDialogoCrearEtiquetaRapida(QString nombreGrupo,
                                                                      QWidget* context = nullptr);

// "Nuevo grupo de etiquetas", con el interruptor de varias por artículo encendido al abrir.
QCoro::Task<std::optional<ResultadoGrupoEtiquetaRapida>>
mostrarDialogoCrearGrupoEtiquetaRapida(QWidget* context = nullptr);

} // namespace nuvra
