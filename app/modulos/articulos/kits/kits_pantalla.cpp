/*
 * Shows the list of kits and sends what the user does to KitsController. Changes in the
 * controller's kits rebuild the rows, while taps and menu choices travel back as a row number that
 * is resolved against that same list. The controller's operations are started through lanzar under
 * one origin name.
 */
#include "modulos/articulos/kits/kits_pantalla.h"

#include "core/ui/menu_acciones_fila.h"
#include "core/ui/pagina_lista_ocultos.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/kits_controller.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"

#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenKitsPantalla = QStringLiteral("KitsPantalla");

} // namespace

KitsPantalla::KitsPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<KitsController>()) {
    setObjectName(QStringLiteral("kitsPantalla"));
    // The callbacks hold a QPointer rather than the reference because they may run after the
    // controller is destroyed; it then reads as null and they do nothing.
    QPointer<KitsController> pc(&c_);
    auto* raiz = pagina_lista_ocultos::armarPagina(
        this, c_,
        {
            .titulo = QStringLiteral("Kits"),
            .nombreOcultos = QStringLiteral("mostrarOcultosKits"),
            .nombreRecargar = QStringLiteral("recargarKits"),
            .etiquetaNuevo = QStringLiteral("Nuevo kit"),
            .nombreNuevo = QStringLiteral("nuevoKit"),
            .alRecargar =
                [pc] {
                    if (pc) lanzar(pc->cargar(), kOrigenKitsPantalla);
                },
            .alNuevo =
                [pc] {
                    if (pc) lanzar(pc->abrirNuevo(), kOrigenKitsPantalla);
                },
        });

    lista_ = piezas_kit::crearListaFilasKit(
        QStringLiteral("listaKits"),
        [pc](int fila) {
            // The row comes from the view, so it is checked against the current list before being
            // used as an index.
            if (!pc || fila < 0 || fila >= pc->kits.value().size()) return;
            const KitVenta k = pc->kits.value().at(fila);
            // Un kit oculto no se abre con un toque; su menú sigue a la mano.
            if (!KitsController::estaOculto(k)) lanzar(pc->abrirEditar(k), kOrigenKitsPantalla);
        },
        [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); });
    // The cast is unchecked: it relies on crearListaFilasKit giving the view a ModeloFilasKit.
    // Changing the model there means changing this line too.
    auto* modelo = static_cast<piezas_kit::ModeloFilasKit*>(lista_->model());
    observar(lista_, c_.kits, [modelo](const QList<KitVenta>& kits) {
        QList<piezas_kit::FilaListaKit> filas;
        // One row per kit, in the same order, because row n is later read as kits[n]. Filtering or
        // sorting here alone would make a tap open another kit.
        for (const KitVenta& k : kits)
            filas << piezas_kit::FilaListaKit{QStringLiteral("inventory_2"), k.nombreKit,
                                              KitsController::subtitulo(k), KitsController::estaOculto(k),
                                              true};
        modelo->reemplazar(filas);
    });

    pagina_lista_ocultos::agregarCuerpo(
        raiz, lista_, c_, c_.kits,
        {
            .titulo = QStringLiteral("Kits de venta"),
            .subtitulo = QStringLiteral("Paquetes con SKU y SAT propios; una sola línea en cotización y venta."),
            .textoVacio = QStringLiteral("No hay kits"),
            .nombreVacio = QStringLiteral("sinKits"),
        });
}

// The point arrives in coordinates of the list's viewport and is mapped to global ones to place
// the menu.
void KitsPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    if (fila < 0 || fila >= c_.kits.value().size()) return;
    // The kit is copied, and the copy goes into the callback, so the choice applies to the kit on
    // which the menu was opened even if the list is reloaded meanwhile.
    const KitVenta k = c_.kits.value().at(fila);
    QPointer<KitsController> pc(&c_);
    abrirMenuAccionesFila(
        lista_, QStringLiteral("menuKit"), {{"Editar", "editar"}, {"Duplicar", "duplicar"}, {"Quitar", "quitar"}},
        this,
        [pc, k](const QString& v) {
            // The values compared below are the second strings of the menu pairs; one without a
            // branch here would do nothing.
            if (!pc) return;
            if (v == u"editar")
                lanzar(pc->abrirEditar(k), kOrigenKitsPantalla);
            else if (v == u"duplicar")
                lanzar(pc->abrirDuplicar(k), kOrigenKitsPantalla);
            else if (v == u"quitar")
                lanzar(pc->quitar(k), kOrigenKitsPantalla);
        },
        lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
