/*
 * Builds the screen of one physical count and ties it to ConteoDetalleController. Widgets write
 * into the controller's properties or launch its coroutines, and reactive blocks read those
 * properties back to refresh the widgets. The lines flow from the controller into a source model,
 * through a filter proxy and into a list painted by its own delegate. A click or Enter goes the
 * other way: visible row, article id, then the controller's line. The controller must be
 * registered before the constructor runs, because it is looked up there and used at once.
 */
#include "modulos/almacen/conteos/conteo_detalle_pantalla.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/conteos/conteo_detalle_controller.h"
#include "modulos/almacen/conteos/modelo_lineas_conteo.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenConteoDetallePantalla = QStringLiteral("ConteoDetalle");

// Una línea del conteo: el nombre con su ubicación, SKU y stock del sistema debajo, y al
// final lo contado con la marca de la diferencia.
class DelegadoLineaConteo : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Gap between cards, kept inside each row: sizeHint adds it and paint cuts it off the bottom,
    // so both must use the same value.
    static constexpr int kAire = 6;

    // A weight of zero or less keeps the one the role brings. Measuring and painting both take
    // their fonts from here, which keeps row height and drawn text in step.
    static QFont fuente(RolTexto rol, int peso = -1) {
        QFont f = AppTheme::actual().fuente(rol);
        if (peso > 0) f.setWeight(QFont::Weight(peso));
        return f;
    }

    // The row is as tall as its taller side plus padding and gap. With text heights of 20 and 16
    // on the left and 24 and 16 on the right, the sides are 38 and 40, so the row is 10 + 40 + 10
    // + 6 = 66. The index is ignored and the mark is counted even for rows without one: all rows
    // get the same height, which setUniformItemSizes on the list relies on.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        const int izquierda = QFontMetrics(fuente(RolTexto::tituloPequeno)).height() + 2 +
                              QFontMetrics(fuente(RolTexto::cuerpoPequeno)).height();
        const int derecha = QFontMetrics(fuente(RolTexto::tituloMediano)).height() +
                            QFontMetrics(fuente(RolTexto::cuerpoPequeno, 600)).height();
        return {o.rect.width(), 10 + qMax(izquierda, derecha) + 10 + kAire};
    }

    // The right-hand block is measured first and the name and detail share what width is left, so
    // the counted quantity is not cut short by a long name.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        // The view uses one painter for many rows; without the save and the final restore, the
        // font, pen and antialiasing set here would leak into the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        // The 10 pixels above and below are the same ones sizeHint adds; changing one without the
        // other would clip or misplace the text.
        const QRect dentro = tarjeta.adjusted(12, 10, -12, -10);
        const QFont fCant = fuente(RolTexto::tituloMediano);
        const QFont fMarca = fuente(RolTexto::cuerpoPequeno, 600);
        const QFont fTit = fuente(RolTexto::tituloPequeno);
        const QFont fPeq = fuente(RolTexto::cuerpoPequeno);
        const QFontMetrics mCant(fCant), mMarca(fMarca), mTit(fTit), mPeq(fPeq);
        const QString cantidad = i.data(RolCantidadLineaConteo).toString();
        const QString marca = i.data(RolMarcaLineaConteo).toString();
        const int anchoFin = qMax(mCant.horizontalAdvance(cantidad), mMarca.horizontalAdvance(marca)) + 2;
        // With no mark the block is only as tall as the quantity, so the number ends up centred in
        // the card instead of sitting above an empty line.
        const int altoFin = mCant.height() + (marca.isEmpty() ? 0 : mMarca.height());
        const int arribaFin = dentro.top() + (dentro.height() - altoFin) / 2;
        // QRect::right() is left + width - 1, hence the + 1. With dentro from 12 to 311 and
        // anchoFin at 40, the block starts at 272 and also ends at 311.
        const QRect fin(dentro.right() - anchoFin + 1, arribaFin, anchoFin, altoFin);
        p->setFont(fCant);
        p->setPen(t.colores.onSurface);
        p->drawText(QRect(fin.left(), fin.top(), fin.width(), mCant.height()), Qt::AlignRight | Qt::AlignVCenter,
                    cantidad);
        if (!marca.isEmpty()) {
            // Zero takes the green, a positive sign the blue and a negative one the error colour.
            const int signo = i.data(RolSignoLineaConteo).toInt();
            // Verde 700, azul 700 y el color de error, llevados a leerse sobre la tarjeta.
            const QColor deseado = signo == 0  ? QColor(0x38, 0x8E, 0x3C)
                                   : signo > 0 ? QColor(0x19, 0x76, 0xD2)
                                               : t.colores.error;
            p->setFont(fMarca);
            p->setPen(colorLegibleSobre(deseado, t.tarjeta.fondo));
            p->drawText(QRect(fin.left(), fin.top() + mCant.height(), fin.width(), mMarca.height()),
                        Qt::AlignRight | Qt::AlignVCenter, marca);
        }
        const int altoTexto = mTit.height() + 2 + mPeq.height();
        const int arriba = dentro.top() + (dentro.height() - altoTexto) / 2;
        // Leaves 12 pixels between the texts and the quantity: an inner width of 300 with anchoFin
        // at 40 gives a column of 248. The name and the detail are both elided to this width.
        const QRect columna(dentro.left(), arriba, dentro.width() - anchoFin - 12, altoTexto);
        p->setFont(fTit);
        p->setPen(t.colores.onSurface);
        p->drawText(QRect(columna.left(), columna.top(), columna.width(), mTit.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mTit.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, columna.width()));
        p->setFont(fPeq);
        p->setPen(t.colores.onSurfaceVariant);
        p->drawText(QRect(columna.left(), columna.top() + mTit.height() + 2, columna.width(), mPeq.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    mPeq.elidedText(i.data(RolDetalleLineaConteo).toString(), Qt::ElideRight, columna.width()));
        p->restore();
    }
};

// The chips share no button group. Which filter chip shows as checked is set from the controller's
// filtro in the last reactive block of the constructor.
QPushButton* chipConteo(const QString& nombre) {
    auto* b = new QPushButton;
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("chip"));
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// buscar hands back a reference, so the screen only points at the controller and does not own it.
ConteoDetallePantalla::ConteoDetallePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<ConteoDetalleController>()) {
    setObjectName(QStringLiteral("conteoDetallePantalla"));
    // The signal handlers copy this QPointer. It turns null if the controller is destroyed first,
    // and a late click then does nothing.
    QPointer<ConteoDetalleController> c = c_;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear código"),
                                    QStringLiteral("btnEscanearConteo"));
    // lanzar starts the coroutine from a plain slot, which cannot wait for it. The screen goes
    // along as the widget the controller works from.
    connect(escanear, &QToolButton::clicked, this, [this, c] {
        if (c) lanzar(c->escanear(this), kOrigenConteoDetallePantalla);
    });
    auto* documentos =
        new BotonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF y Excel"), QStringLiteral("btnDocumentosConteo"));
    auto* menu = new QMenu(documentos);
    menu->setObjectName(QStringLiteral("menuDocumentosConteo"));
    menu->addAction(QStringLiteral("Hoja para contar (PDF)"), this, [c] {
        if (c) lanzar(c->pdfHoja(), kOrigenConteoDetallePantalla);
    });
    menu->addAction(QStringLiteral("Diferencias (PDF)"), this, [c] {
        if (c) lanzar(c->pdfDiferencias(), kOrigenConteoDetallePantalla);
    });
    menu->addAction(QStringLiteral("Diferencias (Excel CSV)"), this, [c] {
        if (c) lanzar(c->csvDiferencias(), kOrigenConteoDetallePantalla);
    });
    documentos->setMenu(menu);
    // A press opens the menu straight away; the button has no click action of its own.
    documentos->setPopupMode(QToolButton::InstantPopup);
    // La flecha del menú se encimaba en el icono; el icono ya dice que abre documentos.
    documentos->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* actualizar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"), QStringLiteral("btnActualizarConteo"));
    connect(actualizar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->cargar(), kOrigenConteoDetallePantalla);
    });
    AppTituloAppbar::Opciones op;
    op.acciones = {escanear, documentos, actualizar};
    op.botonInicial = volver;
    // No summary is passed yet, only the id. The first reactive block sets the title again with
    // whatever conteo holds.
    auto* barra = new AppTituloAppbar(tituloDetalleConteo(c->idConteo(), std::nullopt), op, this);
    raiz->addWidget(barra);

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoConteo"));
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(12, 8, 12, 8);
    columna->setSpacing(8);
    auto* pila = new QStackedWidget;
    pila->setObjectName(QStringLiteral("cuerpoConteo"));
    auto* cargando = paginaCargandoCentrada(QStringLiteral("cargandoConteo"));
    pila->addWidget(cargando);
    auto* principal = new QWidget;
    auto* pv = new QVBoxLayout(principal);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(8);

    busqueda_ = new QLineEdit;
    busqueda_->setObjectName(QStringLiteral("busquedaConteo"));
    busqueda_->setPlaceholderText(QStringLiteral("Buscar nombre, SKU, código o ubicación"));
    // The field has no visible label, so assistive tools get the placeholder text as its name.
    busqueda_->setAccessibleName(busqueda_->placeholderText());
    busqueda_->addAction(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18),
                         QLineEdit::LeadingPosition);
    busqueda_->setClearButtonEnabled(true);
    EntradaLectorTeclado::marcarTomaCodigos(busqueda_, EntradaLectorTeclado::ModoCodigo::soloTexto);
    // Text travels one way, from the field to busqueda. The filter block picks it up from there
    // and nothing here writes it back into the field.
    connect(busqueda_, &QLineEdit::textChanged, this, [c](const QString& t) {
        if (c) c->busqueda = t;
    });
    pv->addWidget(busqueda_);

    // Los chips bajan de renglón cuando no caben: cada texto se ve entero a cualquier ancho.
    auto* zonaChips = new QWidget;
    zonaChips->setObjectName(QStringLiteral("chipsConteo"));
    auto* chips = new FilaAjustable(zonaChips, 8, Qt::AlignLeft);
    auto* todos = chipConteo(QStringLiteral("chipTodosConteo"));
    auto* sinContar = chipConteo(QStringLiteral("chipSinContarConteo"));
    auto* conDif = chipConteo(QStringLiteral("chipDiferenciaConteo"));
    auto* sumaUno = chipConteo(QStringLiteral("chipSumaUnoConteo"));
    sumaUno->setText(QStringLiteral("Escaneo suma 1"));
    const QList<std::pair<QPushButton*, FiltroLineasConteo>> filtros{{todos, FiltroLineasConteo::todas},
                                                                      {sinContar, FiltroLineasConteo::pendientes},
                                                                      {conDif, FiltroLineasConteo::diferencias}};
    for (const auto& [chip, valor] : filtros) {
        // A structured binding cannot be captured by a lambda before C++20, so the value is copied
        // into an ordinary local.
        const FiltroLineasConteo f = valor;
        connect(chip, &QPushButton::clicked, this, [c, f] {
            if (c) c->filtro = f;
        });
        chips->addWidget(chip);
    }
    // toggled also fires when setChecked is called from code, so this runs as well when the
    // observer of escaneoSumaUno moves the chip. The comparison in that observer ends the round
    // trip.
    connect(sumaUno, &QPushButton::toggled, this, [c](bool on) {
        if (c) c->escaneoSumaUno = on;
    });
    chips->addWidget(sumaUno);
    pv->addWidget(zonaChips);

    auto* avance = new QProgressBar;
    avance->setObjectName(QStringLiteral("avanceConteo"));
    avance->setTextVisible(false);
    // A thousand steps instead of a hundred let the bar move in tenths of a percent, which shows
    // in long counts.
    avance->setRange(0, 1000);
    avance->setFixedHeight(6);
    pv->addWidget(avance);
    auto* soloLectura = piezas_almacen::etiqueta(QStringLiteral("Conteo cerrado: solo lectura."),
                                                 QStringLiteral("soloLecturaConteo"), "cuerpoPequeno");
    pv->addWidget(soloLectura);

    auto* listas = new QStackedWidget;
    // Model and proxy are children of the screen and live as long as it does, so the reactive
    // blocks and the list can hold them as raw pointers.
    auto* modelo = new ModeloLineasConteo(this);
    auto* filtrado = new FiltroLineasConteoProxy(this);
    filtrado->setSourceModel(modelo);
    // Kept so that capturarFila_ can turn a visible row into an index of the filtered model.
    filtrado_ = filtrado;
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaLineasConteo"), filtrado, new DelegadoLineaConteo());
    // Lets the view measure one row and reuse its height for the rest; it holds only while the
    // delegate's sizeHint does not depend on the row.
    lista_->setUniformItemSizes(true);
    lista_->setMinimumHeight(240);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Sends the list's events through eventFilter below, where Enter on a row does the same as a
    // click.
    lista_->installEventFilter(this);
    // The row number belongs to the proxy, not to the source model, and that is what capturarFila_
    // expects.
    connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) capturarFila_(i.row());
    });
    listas->addWidget(lista_);
    auto* nada = piezas_almacen::etiqueta(QStringLiteral("Nada que mostrar"), QStringLiteral("nadaConteo"));
    nada->setAlignment(Qt::AlignCenter);
    listas->addWidget(nada);
    pv->addWidget(listas, 1);
    pila->addWidget(principal);
    columna->addWidget(pila, 1);
    raiz->addWidget(new AppResponsivePageBody(QString(), QString(), contenido, 920, false), 1);

    auto* pie = new QFrame;
    pie->setObjectName(QStringLiteral("barraCierreConteo"));
    pie->setProperty("tarjeta", true);
    auto* ph = new QHBoxLayout(pie);
    ph->setContentsMargins(16, 10, 12, 10);
    ph->setSpacing(12);
    auto* cuentas = piezas_almacen::etiqueta({}, QStringLiteral("cuentasConteo"), "cuerpoMediano");
    ph->addWidget(cuentas, 1);
    auto* cerrar = piezas_almacen::boton(QStringLiteral("Cerrar y ajustar"), QStringLiteral("btnCerrarConteo"),
                                         QStringLiteral("lleno"), QStringLiteral("lock"));
    // Keeps the counts label, which takes the stretch, from squeezing the button below the width
    // of its text.
    cerrar->setMinimumWidth(cerrar->sizeHint().width());
    connect(cerrar, &QPushButton::clicked, this, [this, c] {
        if (c) lanzar(c->cerrar(this), kOrigenConteoDetallePantalla);
    });
    ph->addWidget(cerrar, 0, Qt::AlignVCenter);
    raiz->addWidget(pie);

    // While a close is under way the button stays disabled, so a second click cannot launch
    // another.
    observar(cerrar, c->cerrando, [cerrar](bool ocupado) { cerrar->setEnabled(!ocupado); });
    observar(sumaUno, c->escaneoSumaUno, [sumaUno](bool on) {
        if (sumaUno->isChecked() != on) sumaUno->setChecked(on);
    });
    // With no summary loaded abierto is false, so the scan button, the add-one chip and the footer
    // stay hidden. The read-only note needs a summary as well, so it does not show before one
    // arrives.
    parteReactiva(this, [c, barra, escanear, sumaUno, soloLectura, pie] {
        const std::optional<ConteoResumen> conteo = c->conteo.value();
        const bool abierto = conteo && conteo->abierto();
        barra->setTitulo(tituloDetalleConteo(c->idConteo(), conteo));
        escanear->setVisible(abierto);
        sumaUno->setVisible(abierto);
        pie->setVisible(abierto);
        soloLectura->setVisible(conteo && !abierto);
    });
    // Both the lines and the filter can change how many rows remain, so the two blocks below share
    // this. It counts the proxy's rows, and must therefore be called after the model or the filter
    // has been updated.
    const auto mostrarLista = [this, filtrado, listas, nada] {
        listas->setCurrentWidget(filtrado->rowCount() > 0 ? static_cast<QWidget*>(lista_) : nada);
    };
    // Runs when the lines change: refills the model, then the chip counts, the progress bar and
    // the footer text. These totals cover all the lines, whatever the filter hides.
    parteReactiva(this, [c, modelo, pila, cargando, principal, todos, sinContar, conDif, avance, cuentas,
                         mostrarLista] {
        const QList<ConteoLinea> ls = c->lineas.value();
        modelo->poner(ls);
        const qint64 total = ls.size();
        const qint64 contados = c->contados();
        const qint64 diferentes = c->conDiferencia();
        todos->setText(QStringLiteral("Todos (%1)").arg(total));
        sinContar->setText(QStringLiteral("Sin contar (%1)").arg(total - contados));
        conDif->setText(QStringLiteral("Con diferencia (%1)").arg(diferentes));
        // With 37 of 120 counted, 37 * 1000 / 120 gives 308 of 1000. Multiplying first keeps the
        // integer division from dropping to zero, and an empty count skips the division.
        avance->setValue(total > 0 ? int(contados * 1000 / total) : 0);
        cuentas->setText(
            QStringLiteral("Contados %1 de %2 · %3 con diferencia").arg(contados).arg(total).arg(diferentes));
        // The loading page shows only when there is nothing to display yet. A refresh with lines
        // already on screen leaves them visible.
        pila->setCurrentWidget(c->cargando.value() && ls.isEmpty() ? cargando : principal);
        mostrarLista();
    });
    // Teclear solo vuelve a filtrar: las líneas no se tocan.
    parteReactiva(this, [c, filtrado, todos, sinContar, conDif, mostrarLista] {
        const FiltroLineasConteo f = c->filtro.value();
        // The chip filter and the normalized text are handed over together, so a row has to be
        // judged against both in a single pass.
        filtrado->ponerFiltro(f, normalizarBusquedaConteo(c->busqueda.value()));
        todos->setChecked(f == FiltroLineasConteo::todas);
        sinContar->setChecked(f == FiltroLineasConteo::pendientes);
        conDif->setChecked(f == FiltroLineasConteo::diferencias);
        mostrarLista();
    });
}

// Reached from a click and from Enter. A row that no longer exists, or a controller already gone,
// ends it without doing anything.
void ConteoDetallePantalla::capturarFila_(int filaVisible) {
    if (!c_ || !filtrado_) return;
    const QModelIndex i = filtrado_->index(filaVisible, 0);
    if (!i.isValid()) return;
    const qint64 id = i.data(RolIdArticuloLineaConteo).toLongLong();
    // The line is searched by article id because a visible row is not a position in lineas: with
    // the pending filter on, row 0 may be the fifth line. If the id is no longer there, nothing is
    // launched.
    for (const ConteoLinea& l : c_->lineas.value()) {
        if (l.idArticulo != id) continue;
        lanzar(c_->capturar(this, l), kOrigenConteoDetallePantalla);
        return;
    }
}

// A negative row means the event did not pick one; row 0 is a valid choice, hence the >= 0.
// Returning true consumes the event so the list does not handle it too, and the rest follow the
// normal path.
bool ConteoDetallePantalla::eventFilter(QObject* objeto, QEvent* evento) {
    const int fila = filaElegidaConEnter(lista_, objeto, evento);
    if (fila >= 0) {
        capturarFila_(fila);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
