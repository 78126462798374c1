/*
 * Builds the precargas list page and sends its clicks to PrecargasController as launched tasks.
 * The controller's precargas property is the single source: an observer turns it into model rows
 * in the same order, so a row number is also an index into that list. Tapping a row edits it and
 * its menu offers further actions, but hidden precargas answer to neither. The controller must
 * already be registered when the page is constructed, because the reference c_ is bound there.
 */
#include "modulos/articulos/precargas/precargas_pantalla.h"

#include "core/ui/menu_acciones_fila.h"
#include "core/ui/pagina_lista_ocultos.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/articulos/precargas/precargas_controller.h"

#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPrecargasPantalla = QStringLiteral("PrecargasPantalla");

} // namespace

PrecargasPantalla::PrecargasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PrecargasController>()) {
    setObjectName(QStringLiteral("precargasPantalla"));
    // The callbacks below hold this QPointer instead of c_ because it turns null if the controller
    // is destroyed, and each of them tests it before use.
    QPointer<PrecargasController> pc(&c_);
    auto* raiz = pagina_lista_ocultos::armarPagina(
        this, c_,
        {
            .titulo = QStringLiteral("Precargas"),
            .nombreOcultos = QStringLiteral("mostrarOcultasPrecargas"),
            .ocultosEnFemenino = true,
            .nombreRecargar = QStringLiteral("recargarPrecargas"),
            .etiquetaNuevo = QStringLiteral("Nueva precarga"),
            .nombreNuevo = QStringLiteral("nuevaPrecarga"),
            .alRecargar =
                [pc] {
                    if (pc) lanzar(pc->cargar(), kOrigenPrecargasPantalla);
                },
            .alNuevo =
                [pc] {
                    if (pc) lanzar(pc->abrirNuevo(), kOrigenPrecargasPantalla);
                },
        });

    lista_ = piezas_kit::crearListaFilasKit(
        QStringLiteral("listaPrecargas"),
        [pc](int fila) {
            // The row comes from the view, so it is checked against the list as it is now: with 3
            // precargas, only 0 to 2 pass.
            if (!pc || fila < 0 || fila >= pc->precargas.value().size()) return;
            const PrecargaVenta p = pc->precargas.value().at(fila);
            // Una precarga oculta no ofrece nada: ni toque ni menú.
            if (!p.estaOculta()) lanzar(pc->abrirEditar(p), kOrigenPrecargasPantalla);
        },
        [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); });
    // An unchecked cast: it relies on crearListaFilasKit giving the view a ModeloFilasKit. Change
    // both together.
    auto* modelo = static_cast<piezas_kit::ModeloFilasKit*>(lista_->model());
    // Rows are rebuilt whole from the property and none is skipped, not even a hidden one.
    // Filtering or sorting here would make the tap and menu callbacks act on the wrong precarga.
    observar(lista_, c_.precargas, [modelo](const QList<PrecargaVenta>& precargas) {
        QList<piezas_kit::FilaListaKit> filas;
        for (const PrecargaVenta& p : precargas)
            filas << piezas_kit::FilaListaKit{QStringLiteral("checklist"), p.nombrePrecarga,
                                              PrecargasController::subtitulo(p), p.estaOculta(),
                                              !p.estaOculta()};
        modelo->reemplazar(filas);
    });

    pagina_lista_ocultos::agregarCuerpo(
        raiz, lista_, c_, c_.precargas,
        {
            .titulo = QStringLiteral("Precargas de venta"),
            .subtitulo =
                QStringLiteral("Kits con artículos, cantidades, precios y nombres para cargar en Crear venta."),
            .textoVacio = QStringLiteral("No hay precargas"),
            .nombreVacio = QStringLiteral("sinPrecargas"),
        });
}

void PrecargasPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    if (fila < 0 || fila >= c_.precargas.value().size()) return;
    // Taken by value, since the menu's answer arrives later and the list may have been reloaded by
    // then; the action still applies to the precarga that was clicked.
    const PrecargaVenta p = c_.precargas.value().at(fila);
    if (p.estaOculta()) return;
    QPointer<PrecargasController> pc(&c_);
    // Each pair is the visible text and the value handed to the callback, so these values must
    // match the comparisons below. "Usar como base" travels as "duplicar".
    abrirMenuAccionesFila(
        lista_, QStringLiteral("menuPrecarga"),
        {{"Editar", "editar"}, {"Usar como base", "duplicar"}, {"Quitar", "quitar"}}, this,
        [pc, p](const QString& v) {
            if (!pc) return;
            if (v == u"editar")
                lanzar(pc->abrirEditar(p), kOrigenPrecargasPantalla);
            else if (v == u"duplicar")
                lanzar(pc->abrirDuplicar(p), kOrigenPrecargasPantalla);
            else if (v == u"quitar")
                lanzar(pc->quitar(p), kOrigenPrecargasPantalla);
        },
        lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
