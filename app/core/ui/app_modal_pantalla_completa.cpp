/*
 * Builds a full-window modal page and returns the value it was closed with. mostrarSinTipo creates
 * the page and waits for it; the page assembles its bar and body from the caller's builder
 * functions. The cross, Esc and the window's close event all end in intentarCerrar, which may
 * first wait for the caller's closing task. The content can instead finish directly through
 * cerrarCon.
 */
#include "core/ui/app_modal_pantalla_completa.h"

#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"

#include <QCloseEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

PaginaModal::PaginaModal(QWidget* ventana, const QString& titulo, ConstructorContenidoModal contenido,
                         ConstructorAccionesModal accionesBarra, AlCerrarModal alCerrar)
    : DialogoKit(ventana, false)
    , alCerrar_(std::move(alCerrar)) {
    setObjectName(QStringLiteral("appModalPantallaCompleta"));
    setAccessibleName(titulo);

    auto* cerrar =
        new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"), QStringLiteral("cerrar"));
    connect(cerrar, &QToolButton::clicked, this, &PaginaModal::intentarCerrar);

    AppTituloAppbar::Opciones op;
    op.botonInicial = cerrar;
    // Runs before barra_ is assigned, so barra() is still null inside this builder. The content
    // builder below runs later and can already use it.
    if (accionesBarra) op.acciones = accionesBarra(*this);
    barra_ = new AppTituloAppbar(titulo, op, this);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    columna->addWidget(barra_);
    auto* linea = new QFrame(this);
    linea->setProperty("divisor", true);
    columna->addWidget(linea);
    if (contenido) {
        // A builder may return null; the page then has just its bar and divider.
        if (QWidget* cuerpo = contenido(*this)) {
            cuerpo->setParent(this);
            columna->addWidget(cuerpo, 1);
        }
    }
}

void PaginaModal::intentarCerrar() {
    // Covers both a page that has already finished and a second request while the closing task is
    // running, so that task is not launched twice.
    if (cerrando_ || estado()->terminado) return;
    cerrando_ = true;
    if (!alCerrar_) {
        cerrarCon({});
        return;
    }
    lanzar(correrAlCerrar(this, alCerrar_), QStringLiteral("AppModalPantallaCompleta"));
}

// a mano: lo de cerrar es de quien abrió la página, no de ella, y no se corta si la página se va
// mientras corre; por eso no se liga a la página y la mira a mano al volver.
QCoro::Task<> PaginaModal::correrAlCerrar(QPointer<PaginaModal> pagina, AlCerrarModal alCerrar) {
    auto tarea = alCerrar();
    auto valor = co_await intentar(tarea);
    // The page may have been destroyed during the wait, and the QPointer is then null. This check
    // has to come before any use of it.
    if (!pagina) co_return;
    if (!valor) {
        ignorarFallo(valor, "quien cierra avisa su falla; la página no se cierra y se puede volver a intentar");
        // Reopens the way for another attempt; otherwise intentarCerrar would go on returning at
        // once and the page could not be closed by the user.
        pagina->cerrando_ = false;
        co_return;
    }
    pagina->cerrarCon(std::move(valor).valor());
}

void PaginaModal::reject() {
    // Esc es la petición de «volver»: pasa por el mismo camino que la cruz.
    intentarCerrar();
}

void PaginaModal::closeEvent(QCloseEvent* evento) {
    if (estado()->terminado) {
        evento->accept();
        return;
    }
    // The close is refused for now because the closing task may take time or fail. The event is
    // accepted only once the page has a result.
    evento->ignore();
    intentarCerrar();
}

QCoro::Task<std::any> AppModalPantallaCompleta::mostrarSinTipo(ConstructorContenidoModal contenido,
                                                               QString titulo,
                                                               ConstructorAccionesModal accionesBarra,
                                                               AlCerrarModal alCerrar, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    // With no window the caller gets an empty value at once, and none of the builders run.
    if (!ventana) co_return std::any();
    auto* pagina =
        new PaginaModal(ventana, titulo, std::move(contenido), std::move(accionesBarra), std::move(alCerrar));
    co_return co_await DialogoKit::abrirYEsperar(pagina);
}

ConstructorContenidoModal AppModalPantallaCompleta::cuerpoConAcciones(ConstructorAccionesModal acciones,
                                                                      ConstructorContenidoModal contenido) {
    // Returns a builder rather than a widget, since the page does not exist yet. Both functions
    // move into the lambda and run when PaginaModal calls it from its constructor.
    return
        [acciones = std::move(acciones), contenido = std::move(contenido)](PaginaModal& pagina) -> QWidget* {
            auto* cuerpo = new QWidget;
            cuerpo->setObjectName(QStringLiteral("cuerpoConAcciones"));
            auto* columna = new QVBoxLayout(cuerpo);
            columna->setContentsMargins(0, 0, 0, 0);
            columna->setSpacing(0);

            auto* desplazable = new QScrollArea(cuerpo);
            // The inner widget follows the width of the scroll area, and takes its full height
            // when the content is shorter.
            desplazable->setWidgetResizable(true);
            desplazable->setFrameShape(QFrame::NoFrame);
            auto* interior = new QWidget;
            auto* margen = new QVBoxLayout(interior);
            margen->setContentsMargins(16, 12, 16, 16);
            margen->setSpacing(0);
            if (contenido) {
                if (QWidget* w = contenido(pagina)) margen->addWidget(w);
            }
            // Absorbs the spare height, so short content stays at the top instead of spreading
            // out.
            margen->addStretch(1);
            desplazable->setWidget(interior);
            // Only the scroll area stretches; the divider and the footer stay outside it, in view
            // while the content scrolls.
            columna->addWidget(desplazable, 1);

            auto* linea = new QFrame(cuerpo);
            linea->setProperty("divisor", true);
            columna->addWidget(linea);

            auto* pie = new QWidget(cuerpo);
            pie->setObjectName(QStringLiteral("accionesModal"));
            auto* fila = new FilaAjustable(pie, 8, Qt::AlignRight);
            fila->setContentsMargins(16, 12, 16, 12);
            if (acciones) {
                for (QWidget* w : acciones(pagina)) {
                    // Null entries are skipped, so a builder can leave out an action without
                    // rebuilding its list.
                    if (!w) continue;
                    w->setParent(pie);
                    fila->addWidget(w);
                }
            }
            columna->addWidget(pie);
            return cuerpo;
        };
}

} // namespace nuvra
