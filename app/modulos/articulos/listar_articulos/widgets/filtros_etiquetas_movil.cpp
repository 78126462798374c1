/*
 * Builds a button that shows how many labels are applied as a filter and, when clicked, opens a
 * full-screen dialog to choose them. The dialog edits the controller's pending selection, and its
 * apply button asks the controller to turn that into the applied one. mostrar resets the pending
 * selection and the search text before opening and again after closing, so choices have to be
 * applied before the page closes. Both parts look up ListarArticulosController and hold it through
 * QPointer, because a click or a resumed coroutine may find it already destroyed.
 */
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_movil.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/buscador_articulos.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"
#include "modulos/articulos/listar_articulos/widgets/filtros_etiquetas_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Lo pendiente vuelve a lo aplicado y la búsqueda de etiquetas queda vacía.
void restablecerDialogoEtiquetas(ListarArticulosController* c) {
    if (!c) return;
    c->sincronizarEtiquetasPendientesDesdeAplicadas();
    // The side menu's tree reads this same property, so a word left here would keep that tree
    // filtered after the dialog closes.
    c->busquedaChipsEtiquetas = QString();
}

// The page reference is used only while the body is being built; the click handlers keep QPointers
// to the page and the controller instead. Their connections have the body as context, so they end
// with it.
QWidget* cuerpoFiltrosEtiquetasMovil(QPointer<ListarArticulosController> c, PaginaModal& pagina) {
    const TemaApp& t = AppTheme::actual();
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoFiltrosEtiquetasMovil"));
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(8);

    auto* cabeza = new QLabel;
    cabeza->setObjectName(QStringLiteral("departamentoFiltrosEtiquetas"));
    cabeza->setWordWrap(true);
    col->addWidget(cabeza);

    // The field starts empty and is not given the controller's text; the two agree because mostrar
    // empties the search before the page is built.
    auto* campo = new CampoBusquedaChipsEtiquetas([c](const QString& texto) {
        if (c) c->busquedaChipsEtiquetas = texto;
    });
    campo->campo()->setPlaceholderText(QStringLiteral(u"Buscar etiqueta…"));
    col->addWidget(campo);

    auto* area = new QStackedWidget;
    auto* vacio = new QLabel;
    vacio->setObjectName(QStringLiteral("textoSinEtiquetasDialogo"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    auto* arbol = new ArbolEtiquetasFiltroLista;
    area->addWidget(vacio);
    area->addWidget(arbol);
    col->addWidget(area, 1);

    auto* barra = new QHBoxLayout;
    auto* limpiar = new QPushButton(QStringLiteral("Limpiar"));
    limpiar->setObjectName(QStringLiteral("limpiarEtiquetasPendientes"));
    limpiar->setProperty("tipo", QStringLiteral("texto"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelarFiltrosEtiquetas"));
    cancelar->setProperty("tipo", QStringLiteral("contorno"));
    auto* aplicar = new QPushButton(iconoMaterial(QStringLiteral("check"), t.colores.onPrimary, 18),
                                    QStringLiteral("Aplicar filtros"));
    aplicar->setObjectName(QStringLiteral("aplicarFiltrosEtiquetas"));
    aplicar->setProperty("tipo", QStringLiteral("lleno"));
    // An autoDefault button inside a QDialog can be triggered by Enter, for instance while typing
    // in the search field.
    for (QPushButton* b : {limpiar, cancelar, aplicar})
        b->setAutoDefault(false);
    barra->addWidget(limpiar);
    barra->addStretch(1);
    barra->addWidget(cancelar);
    barra->addWidget(aplicar);
    col->addLayout(barra);

    QPointer<PaginaModal> pp(&pagina);
    QObject::connect(limpiar, &QPushButton::clicked, cuerpo, [c] {
        if (c) c->limpiarEtiquetasPendientes();
    });
    QObject::connect(cancelar, &QPushButton::clicked, cuerpo, [c, pp] {
        restablecerDialogoEtiquetas(c);
        if (pp) pp->cerrarCon({});
    });
    // Applying has to come before closing, because mostrar copies the applied selection over the
    // pending one once the page is closed. With {3} applied and {3, 7} pending, applying first
    // leaves {3, 7} in both; closing first would lose the 7.
    QObject::connect(aplicar, &QPushButton::clicked, cuerpo, [c, pp] {
        if (c) {
            c->aplicarFiltrosEtiquetasPendientes();
            c->busquedaChipsEtiquetas = QString();
        }
        if (pp) pp->cerrarCon({});
    });

    parteReactiva(cuerpo, [c, cabeza, vacio, area, arbol, aplicar] {
        if (!c) return;
        const QString depto = c->filtroDepartamento.value().trimmed();
        const bool esDepto = !depto.isEmpty() && depto != u"todos" && depto != u"sin_departamento";
        cabeza->setText(esDepto ? depto
                                : QStringLiteral(u"Toca cada departamento y categoria para ver sus grupos de etiquetas."));
        ArbolEtiquetasFiltroLista::Config k = configArbolEtiquetasFiltro(*c, true);
        const QString busqueda = c->busquedaChipsEtiquetas.value().trimmed();
        // The tree is examined here because k is moved from further down.
        if (k.arbol.isEmpty()) {
            vacio->setText(busqueda.isEmpty()
                               ? QStringLiteral("No hay etiquetas disponibles para este filtro.")
                               : QStringLiteral(u"No hay etiquetas que coincidan con «") + busqueda + QStringLiteral(u"»."));
            area->setCurrentWidget(vacio);
        } else {
            area->setCurrentWidget(arbol);
        }
        // The configuration is handed over even when the tree is empty and hidden, so the widget
        // does not keep rows from the previous filter.
        arbol->setConfig(std::move(k));
        aplicar->setEnabled(c->hayCambiosEtiquetasPendientes());
    });
    return cuerpo;
}

} // namespace

BotonFiltrosEtiquetasMovil::BotonFiltrosEtiquetasMovil(QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("botonFiltrosEtiquetasMovil"));
    setProperty("tipo", QStringLiteral("contorno"));
    setAutoDefault(false);
    QPointer<ListarArticulosController> c = buscarSiExiste<ListarArticulosController>();
    // lanzar starts the dialog's coroutine and the click handler returns without waiting for it to
    // close.
    connect(this, &QPushButton::clicked, this, [this] {
        lanzar(FiltrosEtiquetasMovilDialog::mostrar(this), QStringLiteral("FiltrosEtiquetasMovilDialog"));
    });
    parteReactiva(this, [this, c] {
        if (!c) return;
        const TemaApp& t = AppTheme::actual();
        setVisible(c->sidebarEtiquetasVisible());
        const qsizetype n = c->etiquetasFiltroAplicadas.value().size();
        // With no applied labels the text is "Etiquetas"; with three it is "Etiquetas (3)".
        setText(n == 0 ? QStringLiteral("Etiquetas") : QStringLiteral("Etiquetas (%1)").arg(n));
        setIcon(iconoMaterial(QStringLiteral("menu"), t.colores.primary, 18));
        // The tint also appears with nothing applied if there are pending changes.
        const bool tinte = n > 0 || c->hayCambiosEtiquetasPendientes();
        setProperty("conTinte", tinte);
        QColor fondo = t.colores.primaryContainer;
        fondo.setAlphaF(0.5f);
        // HexArgb keeps the half transparency, which the plain name() would drop. The empty sheet
        // removes the tint when it no longer applies.
        setStyleSheet(tinte ? QStringLiteral("QPushButton{background:%1;}").arg(fondo.name(QColor::HexArgb)) : QString());
    });
}

QCoro::Task<> FiltrosEtiquetasMovilDialog::mostrar(QWidget* context) {
    // a mano: el controlador es de la lista, no de este diálogo; al cerrarse el diálogo restablece
    // lo pendiente si el controlador sigue.
    QPointer<ListarArticulosController> c = buscarSiExiste<ListarArticulosController>();
    if (!c) co_return;
    restablecerDialogoEtiquetas(c);
    AppModalPantallaCompleta::Opciones<bool> op;
    op.context = context;
    // La cruz y «volver» también descartan lo pendiente.
    op.alCerrar = [c]() -> QCoro::Task<std::optional<bool>> {
        restablecerDialogoEtiquetas(c);
        // No value is returned: the effect of the dialog is in the controller, and mostrar ignores
        // the result.
        co_return std::nullopt;
    };
    const ConstructorContenidoModal contenido = [c](PaginaModal& pagina) { return cuerpoFiltrosEtiquetasMovil(c, pagina); };
    auto tarea =
        AppModalPantallaCompleta::mostrar<bool>(contenido, QStringLiteral("Filtros por etiqueta"), op);
    co_await std::move(tarea);
    // Runs after every way of closing, including apply, where pending and applied already match.
    // The controller may have been destroyed during the wait, which the function checks.
    restablecerDialogoEtiquetas(c);
}

} // namespace nuvra
