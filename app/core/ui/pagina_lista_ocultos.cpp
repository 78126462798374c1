/*
 * Assembles a list page in two steps that share one vertical layout. The first creates the layout
 * and puts the title bar with its three actions on top; the second adds a body that switches
 * between loading, empty and list pages. The caller passes the layout returned by the first step
 * to the second.
 */
#include "core/ui/pagina_lista_ocultos.h"

#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/reactivo.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nuvra::pagina_lista_ocultos {

// `pantalla` must not have a layout yet, since the one created here is installed on it.
QVBoxLayout* armarPagina(QWidget* pantalla, QProperty<bool>& mostrarOcultos,
                         std::function<void(bool)> alCambiarOcultos, Barra barra) {
    auto* raiz = new QVBoxLayout(pantalla);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones opciones;
    auto* ocultos =
        new AppBotonMostrarOcultos(mostrarOcultos, std::move(alCambiarOcultos), true, barra.ocultosEnFemenino);
    ocultos->setObjectName(barra.nombreOcultos);
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), barra.nombreRecargar);
    // `pantalla` is the context, so the reload callback is disconnected when the page is
    // destroyed.
    QObject::connect(recargar, &QToolButton::clicked, pantalla, std::move(barra.alRecargar));
    auto* nuevo = new AppBarAccionPrincipal(QStringLiteral("add"), barra.etiquetaNuevo, std::move(barra.alNuevo),
                                            barra.nombreNuevo, 520);
    opciones.acciones = {ocultos, recargar, nuevo};
    raiz->addWidget(new AppTituloAppbar(barra.titulo, opciones, pantalla));
    return raiz;
}

void agregarCuerpo(QBoxLayout* raiz, QWidget* lista, Cuerpo cuerpo) {
    auto* contenido = new QWidget;
    auto* pila = new QStackedLayout(contenido);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(cuerpo.textoVacio);
    vacio->setObjectName(cuerpo.nombreVacio);
    vacio->setAlignment(Qt::AlignCenter);
    pila->addWidget(cargando);
    pila->addWidget(vacio);
    pila->addWidget(lista);

    // Without a state the visible page stays as it was; at first that is `cargando`, because a
    // stacked layout shows the first widget added.
    parteReactiva(contenido, [estado = std::move(cuerpo.estado), pila, cargando, vacio, lista] {
        const std::optional<EstadoLista> e = estado();
        if (!e) return;
        // The loading page appears only while there are no rows: reloading a list that has 3 rows
        // leaves them in view.
        if (e->cargando && e->sinFilas)
            pila->setCurrentWidget(cargando);
        else if (e->sinFilas)
            pila->setCurrentWidget(vacio);
        else
            pila->setCurrentWidget(lista);
    });

    // The stretch of 1 gives the body the height left over by the bar, which was added with none.
    raiz->addWidget(new AppResponsivePageBody(cuerpo.titulo, cuerpo.subtitulo, contenido, 920, true), 1);
}

} // namespace nuvra::pagina_lista_ocultos
