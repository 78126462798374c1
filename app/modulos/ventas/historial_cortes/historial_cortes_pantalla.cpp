/*
 * Builds the screen that lists registered cash cuts, with a search box, one card per cut and a row
 * of page buttons. The screen keeps no data of its own: it reads the properties of
 * HistorialCortesController and sends user actions back to it, the asynchronous ones as coroutines
 * handed to lanzar. What a load brings comes back through those properties, which refill the
 * model, choose between spinner, empty notice and list, and refresh the page row. The model takes
 * its texts from the controller's static functions and the delegate paints them.
 */
#include "modulos/ventas/historial_cortes/historial_cortes_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/historial_cortes/historial_cortes_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaCortes = QStringLiteral("HistorialCortesPantalla");

// Carries the two texts of a card under standard roles: the title as DisplayRole and the subtitle
// as ToolTipRole. Because of that second role, hovering over a row also shows the subtitle as a
// tooltip. Other roles get an invalid QVariant, which leaves Qt its defaults.
class ModeloCortesCaja : public ModeloLista<CorteCaja> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const CorteCaja& c, int rol) const override {
        if (rol == Qt::DisplayRole) return HistorialCortesController::tituloCorte(c);
        if (rol == Qt::ToolTipRole) return HistorialCortesController::subtituloCorte(c);
        return {};
    }
};

// La tarjeta de un corte: título, dos líneas y el botón de PDF a la derecha. Toda la
// tarjeta abre el PDF, así que el botón es solo dibujo.
class DelegadoCorteCaja : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // paint shares out these 84 px: 8 go to the gap between cards and 16 to inner padding, which
    // leaves 60 for the title and the subtitle lines. A larger font or a third line needs more
    // height here.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, 84}; }
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& col = AppTheme::actual().colores;
        // The view paints its rows with the same painter, so the font and pen changes must be
        // undone by the restore at the end.
        p->save();
        const QRect tarjeta = op.rect.adjusted(0, 4, 0, -4);
        pintarTarjetaDeLista(p, tarjeta, op.state.testFlag(QStyle::State_HasFocus));
        // Keeps 56 px free on the right for the PDF mark, which starts 52 px before the card's
        // edge. With that edge at 400, the texts end at 344 and the mark begins at 348.
        const QRect r = tarjeta.adjusted(14, 8, -56, -8);
        QFont f = op.font;
        QFont titulo = f;
        titulo.setWeight(QFont::DemiBold);
        p->setFont(titulo);
        p->setPen(col.onSurface);
        const QFontMetrics fmT(titulo);
        p->drawText(QRect(r.left(), r.top(), r.width(), fmT.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fmT.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        f.setPixelSize(12);
        p->setFont(f);
        p->setPen(col.onSurfaceVariant);
        const QFontMetrics fm(f);
        const QStringList lineas = i.data(Qt::ToolTipRole).toString().split(QLatin1Char('\n'));
        int y = r.top() + fmT.height() + 4;
        for (const QString& l : lineas) {
            p->drawText(QRect(r.left(), y, r.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(l, Qt::ElideRight, r.width()));
            y += fm.height() + 2;
        }
        QFont icono = f;
        icono.setPixelSize(13);
        icono.setBold(true);
        p->setFont(icono);
        p->setPen(col.primary);
        p->drawText(QRect(tarjeta.right() - 52, tarjeta.top(), 44, tarjeta.height()), Qt::AlignCenter,
                    QStringLiteral("PDF"));
        p->restore();
    }
};

} // namespace

// Widgets are created first and the observers attached last, since their lambdas capture raw
// pointers to the list, the stack and the labels. c_ refers to a controller obtained from buscar,
// and nothing here deletes it.
HistorialCortesPantalla::HistorialCortesPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<HistorialCortesController>()) {
    setObjectName(QStringLiteral("historialCortesPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Becomes null if the controller is destroyed before the screen, so the lambdas that capture
    // it test it first.
    QPointer<HistorialCortesController> pc(&c_);

    AppTituloAppbar::Opciones ob;
    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volverCortes"));
    connect(volver, &QToolButton::clicked, this, [pc] {
        if (pc) pc->regresar();
    });
    ob.botonInicial = volver;
    ob.botonInicialPropio = false;
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), QStringLiteral("recargarCortes"));
    connect(recargar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargar(), kOrigenPantallaCortes);
    });
    ob.acciones = {recargar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Historial de cortes"), ob, this));

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);

    AppTextfieldRedondeado::Opciones oBuscar;
    oBuscar.nombre = QStringLiteral("buscarCortes");
    oBuscar.pista = QStringLiteral("Buscar folio, fecha o usuario");
    oBuscar.iconoInicio = QStringLiteral("search");
    oBuscar.compacto = true;
    oBuscar.autocorregir = false;
    TextoEditable* editable = &c_.buscarCtrl();
    oBuscar.alCambiar = [editable](const QString& t) { editable->ponerTexto(t); };
    auto* campo = new AppTextfieldRedondeado(oBuscar, contenido);
    // The field starts with the text the controller already holds. This comes before the cursor
    // and selection signals are connected, so filling the field does not restart the search wait
    // through them.
    campo->setTexto(editable->texto());
    // El cursor y la selección también vuelven a esperar la búsqueda.
    connect(campo->lineaEdicion(), &QLineEdit::cursorPositionChanged, this, [pc] {
        if (pc) pc->alAvisarBusqueda();
    });
    connect(campo->lineaEdicion(), &QLineEdit::selectionChanged, this, [pc] {
        if (pc) pc->alAvisarBusqueda();
    });
    col->addWidget(campo);

    auto* zona = new QWidget(contenido);
    auto* pila = new QStackedLayout(zona);
    auto* girando = new QWidget;
    auto* colGira = new QVBoxLayout(girando);
    colGira->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QWidget;
    auto* colVacio = new QVBoxLayout(vacio);
    colVacio->addSpacing(160);
    auto* textoVacio = new QLabel(QStringLiteral("No hay cortes registrados"));
    textoVacio->setObjectName(QStringLiteral("sinCortes"));
    colVacio->addWidget(textoVacio, 0, Qt::AlignHCenter);
    colVacio->addStretch();
    auto* lista = new QListView;
    lista->setObjectName(QStringLiteral("listaCortes"));
    // setModel and setItemDelegate do not take ownership, so the list is passed as parent to both
    // objects and they die with it.
    auto* modelo = new ModeloCortesCaja(lista);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoCorteCaja(lista));
    lista->setFrameShape(QFrame::NoFrame);
    // Valid only while the delegate's sizeHint is the same for every row, because the view
    // measures one and reuses the result.
    lista->setUniformItemSizes(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(lista, &QListView::clicked, this, [pc, modelo](const QModelIndex& i) {
        // abrirPdf takes the cut by value, so the coroutine keeps its own copy even if a reload
        // replaces the rows meanwhile.
        if (pc && i.isValid()) lanzar(pc->abrirPdf(modelo->en(i.row())), kOrigenPantallaCortes);
    });
    pila->addWidget(girando);
    pila->addWidget(vacio);
    pila->addWidget(lista);
    col->addWidget(zona, 1);

    auto* paginas = new QWidget(contenido);
    paginas->setObjectName(QStringLiteral("filaPaginasCortes"));
    auto* filaP = new QHBoxLayout(paginas);
    filaP->setContentsMargins(0, 0, 0, 0);
    auto* cuenta = new QLabel;
    cuenta->setObjectName(QStringLiteral("cuentaCortes"));
    cuenta->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    auto* anterior = new BotonIcono(QStringLiteral("chevron_left"), QStringLiteral("Anterior"), QStringLiteral("paginaAnteriorCortes"));
    auto* textoPagina = new QLabel;
    textoPagina->setObjectName(QStringLiteral("paginaCortes"));
    auto* siguiente = new BotonIcono(QStringLiteral("chevron_right"), QStringLiteral("Siguiente"), QStringLiteral("paginaSiguienteCortes"));
    filaP->addWidget(cuenta, 1);
    filaP->addWidget(anterior);
    filaP->addWidget(textoPagina);
    filaP->addWidget(siguiente);
    col->addWidget(paginas);
    connect(anterior, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->paginaAnterior(), kOrigenPantallaCortes);
    });
    connect(siguiente, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->paginaSiguiente(), kOrigenPantallaCortes);
    });

    observar(lista, c_.cortes, [modelo](const QList<CorteCaja>& cortes) { modelo->reemplazar(cortes); });
    parteReactiva(zona, [pc, pila, girando, vacio, lista] {
        if (!pc) return;
        const QList<CorteCaja> cortes = pc->cortes.value();
        const bool cargando = pc->cargando.value();
        // The spinner appears only for a load with nothing to show. Loading with 20 cuts still in
        // the property keeps the list visible; no load and zero cuts gives the notice.
        pila->setCurrentWidget(cargando && cortes.isEmpty() ? girando : cortes.isEmpty() ? vacio : static_cast<QWidget*>(lista));
    });
    parteReactiva(paginas, [pc, paginas, cuenta, anterior, textoPagina, siguiente] {
        if (!pc) return;
        const qint64 total = pc->total.value();
        const int pagina = pc->pagina.value();
        const int totalPaginas = pc->totalPaginas();
        paginas->setVisible(total >= 1);
        cuenta->setText(QString::number(total) + QStringLiteral(" corte(s)"));
        textoPagina->setText(QString::number(pagina) + QStringLiteral(" / ") + QString::number(totalPaginas));
        // On page 1 of 3 the text reads "1 / 3", Anterior is off and Siguiente is on; on page 3 it
        // is the reverse. With a single page both are off.
        anterior->setEnabled(pagina >= 2);
        siguiente->setEnabled(pagina < totalPaginas);
    });

    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Cortes de dinero"),
                        QStringLiteral("Snapshots inmutables de la caja del equipo. Busca por folio, fecha o usuario y abre el PDF carta."),
                        contenido, 920, true),
                    1);
}

} // namespace nuvra
