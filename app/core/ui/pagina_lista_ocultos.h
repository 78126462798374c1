#pragma once

#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/pila_lista_tarjetas.h"
#include "marco/reactivo.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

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
inline QVBoxLayout* armarPagina(QWidget* pantalla, QProperty<bool>& mostrarOcultos,
                                std::function<void(bool)> alCambiarOcultos, Barra barra) {
    auto* raiz = new QVBoxLayout(pantalla);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones opciones;
    auto* ocultos = new AppBotonMostrarOcultos(mostrarOcultos, std::move(alCambiarOcultos), true,
                                               barra.ocultosEnFemenino);
    ocultos->setObjectName(barra.nombreOcultos);
    auto* recargar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), barra.nombreRecargar);
    QObject::connect(recargar, &QToolButton::clicked, pantalla, std::move(barra.alRecargar));
    auto* nuevo = new AppBarAccionPrincipal(QStringLiteral("add"), barra.etiquetaNuevo,
                                            std::move(barra.alNuevo), barra.nombreNuevo, 520);
    opciones.acciones = {ocultos, recargar, nuevo};
    raiz->addWidget(new AppTituloAppbar(barra.titulo, opciones, pantalla));
    return raiz;
}

// Lo mismo para la lista de `lista` (con `mostrarOcultos`, `cambiarFiltroOcultos(bool)` y
// `contextoDialogos`): si nadie dijo dónde, sus diálogos se abren sobre `pantalla`.
template <class Lista> QVBoxLayout* armarPagina(QWidget* pantalla, Lista& lista, Barra barra) {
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

struct Cuerpo {
    QString titulo;
    QString subtitulo;
    QString textoVacio;
    QString nombreVacio;
};

// Agrega a `raiz` el cuerpo de la página con la pila de `lista`; ocupa el alto que sobra.
// `cargando` de `controlador` y sus `filas` eligen la página; cerrado el controlador, la pila
// se queda como está.
template <class Controlador, class T>
void agregarCuerpo(QBoxLayout* raiz, QWidget* lista, Controlador& controlador, const QProperty<QList<T>>& filas,
                   Cuerpo cuerpo) {
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* pila = pilaDeLista(cargando, lista, avisoListaVacia(cuerpo.textoVacio, cuerpo.nombreVacio));
    QPointer<Controlador> pc(&controlador);
    parteReactiva(pila, [pc, filas = &filas, pila] {
        if (pc) pila->setCurrentIndex(paginaDeLista(pc->cargando.value(), filas->value().isEmpty()));
    });
    raiz->addWidget(new AppResponsivePageBody(cuerpo.titulo, cuerpo.subtitulo, pila, 920, true), 1);
}

} // namespace pagina_lista_ocultos

} // namespace nuvra
