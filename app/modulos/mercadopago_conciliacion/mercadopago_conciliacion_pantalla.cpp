/*
 * Builds the reconciliation screen and keeps it in step with MercadoPagoConciliacionController,
 * which holds the data and does the work. Control goes out as coroutines started with lanzar from
 * buttons, cards and the mouse wheel. Data comes back through the controller's properties: changes
 * to them rebuild the totals, choose the page of estado_ and refill the list model. The
 * constructor builds the title bar and then the content, and the pointers to the list, labels and
 * stack are set during that step. The controller is held through a QPointer because it is not
 * owned here and can disappear before the widget does.
 */
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_rango_fechas.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"
#include "modulos/mercadopago_conciliacion/tarjeta_cobro_conciliacion.h"
#include "modulos/mercadopago_config/piezas_terminal_mp.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <any>

namespace nuvra {

namespace {

const QString kOrigenConciliacionMp = QStringLiteral("ConciliacionMp");

QString textoRangoConciliacionMp(const QDate& desde, const QDate& hasta) {
    return fechaApi(desde) + QStringLiteral(u" → ") + fechaApi(hasta);
}

// The widget is returned without a parent, so the layout that receives it becomes responsible for
// it. The value label gets the given name and its caption the same name plus a suffix:
// "totalNetoMp" and "totalNetoMpEtiqueta".
QWidget* entradaTotalMp(const QString& etiqueta, const QString& valor, const QString& nombre) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(piezas_mp::etiqueta(etiqueta, nombre + QStringLiteral("Etiqueta"), RolTexto::cuerpoPequeno,
                                     AppTheme::actual().colores.onSurfaceVariant));
    auto* l = piezas_mp::etiqueta(valor, nombre, RolTexto::tituloMediano);
    // Bold is set on the font and again in the style sheet, because in Qt a font property coming
    // from a style sheet wins over setFont.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(l);
    return w;
}

} // namespace

MercadoPagoConciliacionPantalla::MercadoPagoConciliacionPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<MercadoPagoConciliacionController>()) {
    setObjectName(QStringLiteral("mercadoPagoConciliacionPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // The title bar lambdas copy this QPointer, not the raw pointer, and test it on each click:
    // once the controller is destroyed it reads as null and the click does nothing.
    QPointer<MercadoPagoConciliacionController> c = c_;
    auto* excel = new BotonIcono(QStringLiteral("table_view"),
                                 QStringLiteral("Exportar a Excel (CSV) para el contador"),
                                 QStringLiteral("btnExportarExcelMp"));
    connect(excel, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->exportarExcel(), kOrigenConciliacionMp);
    });
    auto* pdf = new BotonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral("Reporte PDF"),
                               QStringLiteral("btnReportePdfMp"));
    connect(pdf, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->verPdf(), kOrigenConciliacionMp);
    });
    auto* actualizar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                      QStringLiteral("btnActualizarMp"));
    connect(actualizar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->cargar(), kOrigenConciliacionMp);
    });
    AppTituloAppbar::Opciones op;
    op.acciones = {excel, pdf, actualizar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral(u"Conciliación Mercado Pago"), op, this));

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Cobros con terminal"),
            QStringLiteral(u"Revisa lo cobrado en la Point, la comisión y el neto. Liga cobros aprobados "
                           u"que no quedaron en una venta o abono, y reembolsa cuando haga falta."),
            construirContenido_(), 920),
        1);
}

// Runs once, from the constructor, and needs the controller alive, since it reads and observes its
// properties directly. It also fills lista_, modelo_, estado_, error_ and vacio_, which
// eventFilter and the reactive blocks use later.
QWidget* MercadoPagoConciliacionPantalla::construirContenido_() {
    auto* c = c_.data();
    const auto& colores = AppTheme::actual().colores;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("contenidoConciliacionMp"));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);

    // Rango, Excel y filtro. En un teléfono el Excel baja a su propio renglón en lugar de
    // quedar cortado junto al rango.
    auto* zonaFiltros = new QWidget;
    auto* filtros = new FilaAjustable(zonaFiltros, 8, Qt::AlignLeft);
    auto* rango = piezas_mp::boton(QString(), QStringLiteral("btnRangoMp"), QStringLiteral("contorno"),
                                   QStringLiteral("date_range"));
    connect(rango, &QPushButton::clicked, this, [this] { elegirRango_(); });
    filtros->addWidget(rango);
    auto* excel =
        piezas_mp::boton(QStringLiteral("Excel para contador"), QStringLiteral("btnExcelContadorMp"),
                         QStringLiteral("texto"), QStringLiteral("table_view"));
    connect(excel, &QPushButton::clicked, this, [c] { lanzar(c->exportarExcel(), kOrigenConciliacionMp); });
    filtros->addWidget(excel);
    v->addWidget(zonaFiltros);
    auto* filaFiltro = new QHBoxLayout;
    auto* filtro = new QComboBox;
    filtro->setObjectName(QStringLiteral("cmbFiltroMp"));
    // Each entry carries its enum value as item data, so both directions below translate by value
    // and the menu order can change without breaking them.
    for (FiltroConciliacionMp f : filtrosConciliacionMp())
        filtro->addItem(etiquetaFiltroConciliacionMp(f), int(f));
    // activated fires when the user picks an entry, not when the code calls setCurrentIndex, so
    // the observer below can move the combo without writing the filter back.
    connect(filtro, &QComboBox::activated, this,
            [c, filtro](int i) { c->filtro = FiltroConciliacionMp(filtro->itemData(i).toInt()); });
    filaFiltro->addWidget(filtro);
    filaFiltro->addStretch(1);
    v->addLayout(filaFiltro);
    // The minimum width is fixed to what the text needs, so the row has to wrap instead of
    // squeezing the button and cutting its label.
    excel->setMinimumWidth(excel->sizeHint().width());
    // The label depends on both dates, so a change in either one rebuilds it whole. The minimum
    // width is measured after setText because sizeHint follows the new text.
    auto actualizarRango = [c, rango] {
        rango->setText(textoRangoConciliacionMp(c->desde.value(), c->hasta.value()));
        rango->setMinimumWidth(rango->sizeHint().width());
    };
    observar(rango, c->desde, [actualizarRango](const QDate&) { actualizarRango(); });
    observar(rango, c->hasta, [actualizarRango](const QDate&) { actualizarRango(); });
    observar(filtro, c->filtro, [filtro](FiltroConciliacionMp f) {
        // findData gives -1 for a value that is not in the menu, and then the combo stays as it
        // was. It is also left alone when it already shows that entry.
        const int i = filtro->findData(int(f));
        if (i >= 0 && filtro->currentIndex() != i) filtro->setCurrentIndex(i);
    });

    // Totales del rango, tal como los contó el servidor.
    auto* totales = new QWidget;
    auto* tv = new QVBoxLayout(totales);
    tv->setContentsMargins(0, 0, 0, 0);
    v->addWidget(totales);
    // Each run empties the layout before adding the card; without that, every new set of totals
    // would leave another card under the previous one. With no totals the area stays empty.
    parteReactiva(totales, [this, c, tv] {
        piezas_mp::vaciar(tv);
        if (c->totales.value()) tv->addWidget(tarjetaTotales_());
    });

    // Lo que va debajo: cargando, el error, el aviso de vacío o las tarjetas.
    estado_ = new QStackedWidget;
    estado_->setObjectName(QStringLiteral("estadoConciliacionMp"));
    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoConciliacionMp"));
    auto* cv = new QVBoxLayout(cargando);
    cv->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignHCenter | Qt::AlignTop);
    cv->addStretch(1);
    // The loading page must be the first one added: the block that chooses the page selects it by
    // index 0, while the other pages are selected by their widget.
    estado_->addWidget(cargando);
    error_ = piezas_mp::etiqueta(QString(), QStringLiteral("errorConciliacionMp"), RolTexto::cuerpoMediano,
                                 colores.error, true);
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The error and the empty notice get the same filter as the list, because when one of them is
    // showing the list is hidden and receives no wheel events.
    error_->installEventFilter(this);
    estado_->addWidget(error_);
    auto* vacio =
        piezas_mp::etiqueta(QStringLiteral("Sin cobros en el periodo"), QStringLiteral("vacioConciliacionMp"),
                            RolTexto::cuerpoMediano, colores.onSurfaceVariant);
    vacio->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    vacio->installEventFilter(this);
    vacio_ = vacio;
    estado_->addWidget(vacio);

    // The screen is the model's parent because QListView does not take ownership of the model it
    // is given.
    modelo_ = new ModeloCobrosConciliacionMp(this);
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaCobrosMp"));
    lista_->setModel(modelo_);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setMouseTracking(true);
    lista_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    QPointer<QListView> vista = lista_;
    DelegadoCobroConciliacionMp::Acciones acciones;
    // A function rather than a value: the delegate asks again on each paint and each click, so it
    // sees the charge being processed at that moment.
    acciones.procesando = [c] { return c->procesando.value(); };
    // The reference is valid during this call. The controller's tasks take the charge by value, so
    // each coroutine keeps its own copy after the card's record is gone.
    acciones.alPulsar = [c](AccionCobroConciliacionMp accion, const CobroTerminal& cobro) {
        switch (accion) {
        case AccionCobroConciliacionMp::refrescar:
            lanzar(c->refrescar(cobro), kOrigenConciliacionMp);
            break;
        case AccionCobroConciliacionMp::aplicar:
            lanzar(c->aplicar(cobro), kOrigenConciliacionMp);
            break;
        case AccionCobroConciliacionMp::cancelar:
            lanzar(c->cancelar(cobro), kOrigenConciliacionMp);
            break;
        case AccionCobroConciliacionMp::reembolsar:
            lanzar(c->reembolsar(cobro), kOrigenConciliacionMp);
            break;
        }
    };
    // setItemDelegate does not take ownership either, so the delegate hangs from the list and is
    // destroyed with it.
    lista_->setItemDelegate(new DelegadoCobroConciliacionMp(acciones, lista_));
    // In a scroll area the mouse and wheel events arrive at the viewport, so a filter on the list
    // itself would not see them there.
    lista_->viewport()->installEventFilter(this);
    estado_->addWidget(lista_);
    v->addWidget(estado_, 1);

    parteReactiva(estado_, [this, c] {
        // All the properties are read before choosing a branch, so the block depends on every one
        // of them whichever page ends up showing. A filter change while an error is displayed
        // still gets here.
        const bool cargandoAhora = c->cargando.value();
        const std::optional<QString> error = c->error.value();
        (void)c->cobros.value();
        (void)c->filtro.value();
        const QList<CobroTerminal> visibles = c->visibles();
        // The order sets the priority: loading hides everything, an error hides the charges that
        // were already there, and the empty notice appears when neither applies. "Empty" is judged
        // after the filter, so 20 charges of which none pass it also show the notice.
        if (cargandoAhora) {
            estado_->setCurrentIndex(0);
        } else if (error) {
            error_->setText(*error);
            estado_->setCurrentWidget(error_);
        } else if (visibles.isEmpty()) {
            estado_->setCurrentWidget(vacio_);
        } else {
            estado_->setCurrentWidget(lista_);
        }
        // The model is refilled on every run, even with another page in front, so the list already
        // holds the current charges when its page comes back.
        modelo_->reemplazar(visibles);
    });
    // El cobro en proceso cambia solo el dibujo de su tarjeta.
    alCambiar(lista_, c->procesando, [vista](const std::optional<qint64>&) {
        // A repaint is enough because the card keeps its height while busy; the model and the
        // scroll position are not touched.
        if (vista) vista->viewport()->update();
    });
    return w;
}

// Built from scratch each time the totals change. The caller has already checked that there are
// totals; value_or gives default ones if it is called without them.
QWidget* MercadoPagoConciliacionPantalla::tarjetaTotales_() {
    const TotalesCobrosTerminal t = c_->totales.value().value_or(TotalesCobrosTerminal{});
    auto* tarjeta = new QFrame;
    tarjeta->setObjectName(QStringLiteral("totalesConciliacionMp"));
    tarjeta->setProperty("tarjeta", true);
    auto* h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(24);
    h->addWidget(entradaTotalMp(QStringLiteral("Cobrado (%1)").arg(t.cobros),
                                formatoMoneda(t.totalTerminalMp), QStringLiteral("totalCobradoMp")));
    h->addWidget(entradaTotalMp(QStringLiteral(u"Comisión"), formatoMoneda(t.comisionTerminalMp),
                                QStringLiteral("totalComisionMp")));
    h->addWidget(entradaTotalMp(QStringLiteral("Neto"), formatoMoneda(t.netoTerminalMp),
                                QStringLiteral("totalNetoMp")));
    // The fourth figure appears just when something is waiting: with sinAplicar at 0 the card has
    // three entries, with 2 it adds "Sin aplicar" and "2".
    if (t.sinAplicar > 0)
        h->addWidget(entradaTotalMp(QStringLiteral("Sin aplicar"), QString::number(t.sinAplicar),
                                    QStringLiteral("totalSinAplicarMp")));
    h->addStretch(1);
    return tarjeta;
}

// The dates are read here and passed by value, so the dialog opens on the range in force at the
// click.
void MercadoPagoConciliacionPantalla::elegirRango_() {
    if (!c_) return;
    lanzar(pedirYCambiarRango_(c_->desde.value(), c_->hasta.value()), kOrigenConciliacionMp);
}

QCoro::Task<> MercadoPagoConciliacionPantalla::pedirYCambiarRango_(QDate desde, QDate hasta) {
    auto pregunta = pedirRango(this, desde, hasta);
    // The dialog can stay open for a long time, so what was true of the controller before this
    // wait has to be checked again after it.
    const auto rango = co_await std::move(pregunta);
    // El controlador se va con la ruta, que puede irse antes que la pantalla.
    if (!rango || !c_ || c_->cerrado()) co_return;
    auto cambio = c_->cambiarRango(rango->first, rango->second);
    co_await std::move(cambio);
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>>
MercadoPagoConciliacionPantalla::pedirRango(QWidget* contexto, QDate desde, QDate hasta) {
    // The local date decides the year, which matters around New Year, when UTC may already be in
    // another one. If today is 2025-03-10 the earliest date offered is 2023-01-01.
    const QDate hoy = ahora().toLocalTime().date();
    auto pregunta = pedirRangoFechas(contexto, desde, hasta, {QDate(hoy.year() - 2, 1, 1), QStringLiteral("yyyy-MM-dd")});
    co_return co_await std::move(pregunta);
}

// The event type has to be tested first: the labels receive this filter before lista_ exists, and
// events such as being moved into the stack reach it while that pointer is still null.
bool MercadoPagoConciliacionPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    // Sin gesto de jalar en el escritorio: la rueda hacia arriba estando ya en el tope
    // recarga, también sobre el error o el aviso de vacío.
    if (evento->type() == QEvent::Wheel &&
        (objeto == lista_->viewport() || objeto == error_ || objeto == vacio_)) {
        const auto* rueda = static_cast<QWheelEvent*>(evento);
        // The filter runs before the list scrolls, so this is the position prior to the current
        // step. The step that brings the list to the top does not count; the next one does. The
        // labels do not scroll and count as being at the top.
        const bool enTope = objeto != lista_->viewport() || lista_->verticalScrollBar()->value() == 0;
        if (rueda->angleDelta().y() > 0 && enTope) {
            // A usual wheel notch is 120 units, so three upward notches reload: 120, 240, 360, and
            // the counter returns to zero. Touchpads send smaller amounts that add up the same
            // way.
            jalon_ += rueda->angleDelta().y();
            if (jalon_ >= 360) {
                jalon_ = 0;
                if (c_) lanzar(c_->cargar(), kOrigenConciliacionMp);
            }
        } else {
            // Any step down, sideways or away from the top starts the count again, so ordinary
            // scrolling does not build up to a reload.
            jalon_ = 0;
        }
    }
    // The event is not consumed, not even when it triggers the reload, so the list goes on
    // scrolling normally.
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
