/*
 * Builds the ranking screen: a title bar above a stack of three pages, namely spinner, empty
 * notice and list. The controller owns the data; one observer copies its items into the list model
 * and the header, while a reactive block picks the visible page. The wheel gesture on the list
 * starts another load through the same controller.
 */
#include "modulos/ventas/mas_vendidos/mas_vendidos_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/mas_vendidos/mas_vendido_tarjeta.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nuvra {

// The lookup here needs the controller to be registered already.
MasVendidosPantalla::MasVendidosPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<MasVendidosController>()) {
    setObjectName(QStringLiteral("masVendidosPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Más vendidos"), AppTituloAppbar::Opciones{}, this));
    // The closures below hold this guarded pointer and test it, because they may run after the
    // controller has been destroyed.
    QPointer<MasVendidosController> pc = c_;

    auto* zona = new QWidget;
    auto* pila = new QStackedLayout(zona);
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(QStringLiteral("Aún no hay ventas cerradas para generar el ranking."));
    vacio->setObjectName(QStringLiteral("sinMasVendidos"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    auto* conLista = new QWidget;
    auto* col = new QVBoxLayout(conLista);
    col->setContentsMargins(12, 8, 12, 0);
    col->setSpacing(8);
    auto* encabezado = new QHBoxLayout;
    auto* icono = new QLabel;
    auto* textoEncabezado = new QLabel;
    textoEncabezado->setObjectName(QStringLiteral("encabezadoMasVendidos"));
    textoEncabezado->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    encabezado->addWidget(icono);
    encabezado->addWidget(textoEncabezado, 1);
    col->addLayout(encabezado);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaMasVendidos"));
    // QListView does not take ownership of its model or delegate, so both get the view as parent
    // and are deleted with it.
    auto* modelo = new ModeloMasVendidos(lista_);
    lista_->setModel(modelo);
    lista_->setItemDelegate(new MasVendidoTarjeta(lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    // Holds because the delegate gives one height for every row, 96 + 8 = 104 px; rows of varying
    // height would be laid out wrongly.
    lista_->setUniformItemSizes(true);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    instalarRecargaConRueda(lista_, [pc] {
        if (pc) lanzar(pc->cargarMasVendidos(), QStringLiteral("MasVendidosPantalla"));
    });
    col->addWidget(lista_, 1);
    pila->addWidget(girando);
    pila->addWidget(vacio);
    pila->addWidget(conLista);

    // The model, the count and the icon change together, so the header matches the rows shown.
    observar(lista_, c_->items, [modelo, textoEncabezado, icono](const QList<MasVendidoItem>& items) {
        modelo->reemplazar(items);
        textoEncabezado->setText(MasVendidosController::textoEncabezado(int(items.size())));
        icono->setPixmap(iconoMaterial(QStringLiteral("leaderboard"), AppTheme::actual().colores.primary, 20).pixmap(20, 20));
    });
    parteReactiva(zona, [pc, pila, girando, vacio, conLista] {
        if (!pc) return;
        const bool cargando = pc->cargando.value();
        const bool sinItems = pc->items.value().isEmpty();
        // Loading wins over emptiness: a first load with no items shows the spinner, not the empty
        // notice, and a reload hides the current rows until it ends.
        pila->setCurrentWidget(cargando ? girando : sinItems ? static_cast<QWidget*>(vacio) : conLista);
    });

    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Ranking de ventas"),
                        QStringLiteral("Productos con mayor rotación en ventas cerradas. Ordenados por cantidad vendida."),
                        zona, 920, true),
                    1);
}

} // namespace nuvra
