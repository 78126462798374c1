/*
 * Connects the worksheet list to its route, its controller and its dialogs. Entering the route
 * runs dependencies(), which registers the controller lazily and hands it two callbacks: one asks
 * for an assignee, the other shows a worksheet's materials. The controller thus gets its answers
 * through coroutines and needs no widget code of its own. Apart from the route, a static
 * initialiser registers the new-worksheet form, so other CRM screens can open it without this list
 * ever being visited.
 */
#include "modulos/crm/hojas_trabajo/hojas_trabajo_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_controller.h"
#include "modulos/crm/hojas_trabajo/hojas_trabajo_lista_pantalla.h"
#include "modulos/crm/hojas_trabajo/nueva_hoja_trabajo_formulario.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"
#include "routes/app_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Plain text is forced because QLabel would otherwise detect rich text, and a description
// containing tags would be rendered instead of shown as typed. The label has no parent until a
// layout takes it.
QLabel* textoVista(const QString& t, const char* estilo = nullptr) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

// The text column has stretch 1 and takes the spare width, while the amount keeps its natural
// width at the right.
QWidget* renglonImporte(const QString& titulo, const QString& sub, const QString& importe) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 4, 0, 4);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(textoVista(titulo, "cuerpoGrande"));
    col->addWidget(textoVista(sub, "cuerpoPequeno"));
    h->addLayout(col, 1);
    auto* i = textoVista(importe, "tituloPequeno");
    // Undoes the wrapping set by textoVista, so an amount is not split over two lines.
    i->setWordWrap(false);
    h->addWidget(i, 0, Qt::AlignVCenter);
    return w;
}

// "Materiales · …": lo de la hoja y, si lo hay, el documento ligado.
QWidget* vistaMaterialesHoja(const MaterialesHojaVista& v) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("materialesHojaVista"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pagina = new QWidget;
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(pagina);
    // An error replaces the whole view: neither materials nor document are drawn. The stretches
    // above and below keep the message vertically centred.
    if (!v.error.isEmpty()) {
        auto* e = textoVista(v.error);
        e->setAlignment(Qt::AlignCenter);
        col->addStretch(1);
        col->addWidget(e);
        col->addStretch(1);
        return scroll;
    }
    col->addWidget(textoVista(QStringLiteral("Materiales de la hoja"), "tituloMediano"));
    if (v.materiales.isEmpty()) {
        col->addWidget(textoVista(QStringLiteral("Sin materiales registrados en la hoja")));
    } else {
        double total = 0;
        for (const auto& m : v.materiales) {
            // Adds the unformatted products, not the amounts as displayed. For example, 2 x 10.50
            // and 1 x 4.00 add up to 25.00.
            total += m.cantidad * m.precioUnitario;
            col->addWidget(renglonImporte(m.descripcion,
                                          cantidadDecimalHoja(m.cantidad) + QStringLiteral(" x ") +
                                              formatoMoneda(m.precioUnitario),
                                          formatoMoneda(m.cantidad * m.precioUnitario)));
        }
        auto* t = textoVista(QStringLiteral("Total hoja: ") + formatoMoneda(total), "tituloPequeno");
        t->setAlignment(Qt::AlignRight);
        col->addWidget(t);
    }
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    col->addWidget(divisor);
    // With no document there are two cases: a folio that isn't blank means one is linked but its
    // detail is missing, so the reference is still shown; a blank folio means nothing is linked.
    if (!v.documento) {
        col->addWidget(textoVista(QStringLiteral(u"Cotización / venta vinculada"), "tituloMediano"));
        col->addWidget(textoVista(!v.folioVenta.trimmed().isEmpty()
                                      ? QStringLiteral("Referencia: ") + v.tipoDocumentoVenta + u' ' +
                                            v.folioVenta + QStringLiteral(" (no se pudo cargar el detalle)")
                                      : QStringLiteral(u"Esta hoja no tiene cotización ni venta vinculada")));
    } else {
        const auto& d = *v.documento;
        col->addWidget(textoVista(d.tipoDocumento + u' ' + d.folio, "tituloMediano"));
        col->addWidget(textoVista(d.nombreCliente + QStringLiteral(u" · ") + d.estadoDocumento));
        if (d.items.isEmpty()) {
            col->addWidget(textoVista(QStringLiteral(u"El documento no tiene líneas")));
        } else {
            for (const auto& l : d.items)
                col->addWidget(renglonImporte(l.nombreArticulo,
                                              cantidadDecimalHoja(l.cantidad) + QStringLiteral(" x ") +
                                                  formatoMoneda(l.precioUnitario),
                                              formatoMoneda(l.cantidad * l.precioUnitario)));
            // This total is the document's own field, not a sum of the lines above, so the two can
            // differ.
            auto* t =
                textoVista(QStringLiteral("Total documento: ") + formatoMoneda(d.total), "tituloPequeno");
            t->setAlignment(Qt::AlignRight);
            col->addWidget(t);
        }
    }
    col->addStretch(1);
    return scroll;
}

// "Asignar hoja a": una fila por usuario y "Cancelar".
QCoro::Task<std::optional<qint64>> elegirAsignadoHoja(QString titulo, QList<OpcionAsignarHoja> opciones) {
    // With no window to cover, the result is nullopt, the same as cancelling.
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    const auto& colores = AppTheme::actual().colores;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoAsignarHoja"));
    d->columna()->addWidget(textoVista(QStringLiteral("Asignar hoja a"), "tituloGrande"));
    auto* t = textoVista(titulo, "cuerpoMediano");
    // Caps the title at two lines plus 4 pixels: with a line spacing of 18 the limit is 40.
    t->setMaximumHeight(t->fontMetrics().lineSpacing() * 2 + 4);
    d->columna()->addWidget(t);
    for (int i = 0; i < opciones.size(); ++i) {
        const auto& o = opciones.at(i);
        auto* b = new QPushButton(o.actual ? o.nombre + QStringLiteral("\nAsignado actualmente") : o.nombre);
        b->setObjectName(QStringLiteral("asignarA%1").arg(i));
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
        b->setIcon(iconoMaterial(o.actual ? QStringLiteral("check_circle") : QStringLiteral("person"),
                                 o.actual ? colores.primary : colores.onSurfaceVariant, 20));
        // The id is captured by value because o is a reference that ends with its loop turn, long
        // before the click. It must be stored as exactly qint64, or the any_cast at the end won't
        // find it.
        QObject::connect(b, &QPushButton::clicked, d, [d, id = o.idUsuario] { d->cerrarCon(std::any(id)); });
        d->columna()->addWidget(b);
    }
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    // An empty any makes the any_cast below return null, which becomes nullopt. An id of 0 would
    // still count as a choice.
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    d->columna()->addWidget(cancelar, 0, Qt::AlignRight);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* v = std::any_cast<qint64>(&r)) co_return *v;
    co_return std::nullopt;
}

} // namespace

void HojasTrabajoBinding::dependencies() {
    // Al volver a la lista (desde una hoja, otra pantalla o el menú) se lee otra vez.
    GanchosSesion::actuales().recargasAlEntrarRuta.insert(QStringLiteral("/hojas-trabajo"), [] {
        // The controller is looked up when the hook runs, so entering the route before one exists
        // does nothing.
        if (auto* c = buscarSiExiste<HojasTrabajoController>()) c->recargarAlEntrarRuta();
    });
    Registro::instancia().perezoso<HojasTrabajoController>(
        [] {
            auto c = std::make_unique<HojasTrabajoController>();
            c->elegirAsignado = elegirAsignadoHoja;
            // This coroutine lambda captures nothing; what it needs after suspending arrives in
            // by-value parameters kept in its frame.
            c->verMateriales = [](QString titulo, MaterialesHojaVista vista) -> QCoro::Task<> {
                // The page builder holds its own copy of the view data, so it does not depend on
                // this frame.
                auto modal = AppModalPantallaCompleta::mostrar<bool>(
                    [vista](PaginaModal&) -> QWidget* { return vistaMaterialesHoja(vista); }, titulo);
                co_await std::move(modal);
            };
            return c;
        },
        true);
}

} // namespace nuvra

// El formulario de hoja nueva que usan la lista y el expediente del cliente.
static const int nuvra_enlace_hojas_trabajo = [] {
    // Runs during static initialisation, which works because the form's storage is created on
    // first use.
    nuvra::ponerFormularioNuevaHojaTrabajo(nuvra::mostrarFormularioNuevaHojaTrabajoModal);
    return 1;
}();

// The path is also the key of the reload hook in dependencies(); change both together, or
// returning to the list stops refreshing it.
NUVRA_RUTA(
    hojasTrabajo, QStringLiteral("/hojas-trabajo"), [] { return new nuvra::HojasTrabajoListaPantalla; },
    [] { nuvra::HojasTrabajoBinding().dependencies(); })
