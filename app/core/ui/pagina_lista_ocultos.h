#pragma once

#include <QPointer>
#include <QProperty>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace nuvra {

// El armazón de una página de lista cuyos registros se pueden ocultar: arriba la barra con
// el botón de los ocultos, recargar y la acción principal; abajo, en el cuerpo de la página,
// la pila que muestra el indicador de carga, el aviso de vacío o la lista.
namespace pagina_lista_ocultos {

struct Barra {
    QString titulo;
    QString nombreOcultos;
    // Los tooltips del botón de ocultos en femenino («Mostrar ocultas»).
    bool ocultosEnFemenino = false;
    QString nombreRecargar;
    // La acción principal, con el icono "add".
    QString etiquetaNuevo;
    QString nombreNuevo;
    std::function<void()> alRecargar;
    std::function<void()> alNuevo;
};

// La raíz de `pantalla` (sin márgenes ni espacio) con la barra arriba; el botón de los
// ocultos sigue a `mostrarOcultos` y pide el cambio a `alCambiarOcultos`.
QVBoxLayout* armarPagina(QWidget* pantalla, QProperty<bool>& mostrarOcultos,
                         std::function<void(bool)> alCambiarOcultos, Barra barra);

// Lo mismo para la lista de `lista` (con `mostrarOcultos`, `cambiarFiltroOcultos(bool)` y
// `contextoDialogos`): si nadie dijo dónde, sus diálogos se abren sobre `pantalla`.
template <class Lista>
QVBoxLayout* armarPagina(QWidget* pantalla, Lista& lista, Barra barra) {
    QPointer<QWidget> yo(pantalla);
    if (!lista.contextoDialogos) lista.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    QPointer<Lista> pl(&lista);
    return armarPagina(
        pantalla, lista.mostrarOcultos,
        [pl](bool valor) {
            if (pl) pl->cambiarFiltroOcultos(valor);
        },
        std::move(barra));
}

struct EstadoLista {
    bool cargando = false;
    bool sinFilas = true;
};

struct Cuerpo {
    QString titulo;
    QString subtitulo;
    QString textoVacio;
    QString nombreVacio;
    // Se lee en una parte reactiva: lo que lea la vuelve a correr. El indicador sale mientras
    // carga sin filas; sin filas, el aviso; si no, la lista. Sin valor (ya no hay de dónde
    // leer) la pila se queda como está.
    std::function<std::optional<EstadoLista>()> estado;
};

// Agrega a `raiz` el cuerpo de la página con la pila de `lista`; ocupa el alto que sobra.
void agregarCuerpo(QBoxLayout* raiz, QWidget* lista, Cuerpo cuerpo);

} // namespace pagina_lista_ocultos

} // namespace nuvra
