/*
 * Builds the debtor list screen once and afterwards only refreshes it. Toolbar buttons, the search
 * field, the wheel reload and the row actions all end in a call to the controller, and none of
 * them touches the widgets that show the result. The way back is redibujar_, which copies the
 * controller's reactive values into the model, labels and icons. It uses the member pointers
 * without checking them, so each one has to be assigned before the reactive part is set up at the
 * end of the constructor.
 */
#include "modulos/ventas/cobranza/cobranza_lista_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"
#include "modulos/ventas/cobranza/cobranza_lista_fila.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaCobranza = QStringLiteral("Cobranza");
// Los colores corporativos de la barra del total.
const QColor kMarinoBarraCobranza{0x0B, 0x1F, 0x3A};
const QColor kNaranjaBarraCobranza{0xF1, 0x5A, 0x24};

QFrame* divisorCobranzaLista() {
    auto* d = new QFrame;
    d->setFrameShape(QFrame::HLine);
    d->setFixedHeight(1);
    return d;
}

} // namespace

// The controller comes from the registry and is kept as a reference, so it must be registered
// before this screen is built and must outlive it.
CobranzaPantalla::CobranzaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CobranzaListaController>()) {
    setObjectName(QStringLiteral("cobranzaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* agregar = new BotonIcono(QStringLiteral("person_add"), QStringLiteral("Agregar deuda"),
                                   QStringLiteral("agregarDeuda"));
    connect(agregar, &QToolButton::clicked, this,
            [this] { lanzar(c_.abrirAgregarDeuda(this), kOrigenPantallaCobranza); });
    // El botón del PDF y su anillo ocupan el mismo lugar: se ve uno u otro.
    auto* pdf = new QWidget;
    // A box layout gives hidden widgets no room, so whichever of the two is visible takes the
    // whole place and the title bar does not show a gap.
    auto* pilaPdf = new QHBoxLayout(pdf);
    pilaPdf->setContentsMargins(0, 0, 0, 0);
    relacionPdf_ = new BotonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral(u"Relación de deudas PDF"),
                                  QStringLiteral("relacionDeudasPdf"));
    connect(relacionPdf_, &QToolButton::clicked, this,
            [this] { lanzar(c_.generarRelacionDeudasPdf(), kOrigenPantallaCobranza); });
    generandoPdf_ = new IndicadorCircular(18, 2);
    generandoPdf_->setObjectName(QStringLiteral("generandoPdf"));
    generandoPdf_->setToolTip(QStringLiteral(u"Relación de deudas PDF"));
    pilaPdf->addWidget(relacionPdf_);
    pilaPdf->addWidget(generandoPdf_);
    auto* abonar =
        new BotonIcono(QStringLiteral("payments"), QStringLiteral("Abonar"), QStringLiteral("abonar"));
    connect(abonar, &QToolButton::clicked, this, [this] { lanzar(c_.irAAbonar(), kOrigenPantallaCobranza); });
    auto* cargos = new BotonIcono(QStringLiteral("event_repeat"), QStringLiteral(u"Cargos automáticos"),
                                  QStringLiteral("cargosAuto"));
    connect(cargos, &QToolButton::clicked, this, [this] { c_.abrirCargosAuto(); });
    // The tooltip starts empty because redibujar_ sets both it and the icon according to the
    // current mode.
    ranking_ = new BotonIcono(QStringLiteral("priority_high"), QString(), QStringLiteral("modoRanking"));
    connect(ranking_, &QToolButton::clicked, this,
            [this] { lanzar(c_.alternarModoRanking(), kOrigenPantallaCobranza); });
    auto* refrescar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"), QStringLiteral("refrescar"));
    connect(refrescar, &QToolButton::clicked, this,
            [this] { lanzar(c_.cargarResumenCxc(), kOrigenPantallaCobranza); });
    AppTituloAppbar::Opciones op;
    op.acciones = {agregar, pdf, abonar, cargos, ranking_, refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Cobranza"), op, this));

    // Page 0 is the loading ring and page 1 the body added further down. redibujar_ selects them
    // by number, so the order of the addWidget calls matters.
    pila_ = new QStackedWidget;
    pila_->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoCobranza")));

    auto* cuerpo = new QWidget;
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    AppTextfieldRedondeado::Opciones campo;
    campo.nombre = QStringLiteral("busquedaCobranza");
    campo.pista = QStringLiteral("Buscar cliente por nombre, alias o id");
    campo.iconoInicio = QStringLiteral("search");
    campo.compacto = true;
    // Typing and pressing Enter write the same text to the controller, so Enter adds no different
    // search of its own.
    campo.alCambiar = [this](const QString& t) { c_.busquedaCtrl.ponerTexto(t); };
    campo.alEnviar = [this](const QString& t) { c_.busquedaCtrl.ponerTexto(t); };
    busqueda_ = new AppTextfieldRedondeado(campo);
    // Starts the field with the text the controller already holds, so that what is written in the
    // box agrees with the filter applied to the rows.
    busqueda_->setTexto(c_.busquedaCtrl.texto());
    auto* margen = new QVBoxLayout;
    margen->setContentsMargins(12, 8, 12, 4);
    margen->addWidget(busqueda_);
    conteo_ = new QLabel;
    conteo_->setObjectName(QStringLiteral("conteoCobranza"));
    margen->addWidget(conteo_);
    v->addLayout(margen);
    v->addWidget(divisorCobranzaLista());

    // Here index 0 is the list and index 1 the empty notice; the reactive part below relies on
    // that order.
    auto* listaOVacio = new QStackedWidget;
    // setModel does not take ownership, so the screen is made the parent that deletes the model.
    modelo_ = new ModeloDeudoresCobranza(this);
    DelegadoDeudorCobranza::Acciones acciones;
    // Touching a row passes that debtor's id to irAAbonar, while the toolbar button calls it with
    // no client.
    acciones.alTocar = [this](const ClienteCxcResumen& f) {
        lanzar(c_.irAAbonar(f.idCliente), kOrigenPantallaCobranza);
    };
    acciones.alWhatsapp = [this](const ClienteCxcResumen& f) {
        lanzar(c_.abrirBorradorWhatsApp(f), kOrigenPantallaCobranza);
    };
    acciones.alCinta = [this](const ClienteCxcResumen& f) {
        lanzar(c_.irACinta(f), kOrigenPantallaCobranza);
    };
    acciones.alEstadoCuenta = [this](const ClienteCxcResumen& f) {
        lanzar(c_.generarEstadoCuentaPdf(f), kOrigenPantallaCobranza);
    };
    lista_ = new QListView;
    lista_->setObjectName(QStringLiteral("listaDeudores"));
    lista_->setModel(modelo_);
    // The view does not own its delegate either; giving it lista_ as parent ties their lifetimes
    // together.
    lista_->setItemDelegate(new DelegadoDeudorCobranza(std::move(acciones), lista_));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, the view would get mouse moves only while a button is held down.
    lista_->setMouseTracking(true);
    // Lets the view measure one row and reuse the size, which is right only while every row has
    // the same height.
    lista_->setUniformItemSizes(true);
    instalarRecargaConRueda(lista_, [this] { lanzar(c_.cargarResumenCxc(), kOrigenPantallaCobranza); });
    listaOVacio->addWidget(lista_);
    vacio_ = new QLabel;
    vacio_->setObjectName(QStringLiteral("vacioCobranza"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    vacio_->setContentsMargins(24, 24, 24, 24);
    listaOVacio->addWidget(vacio_);
    v->addWidget(listaOVacio, 1);
    pila_->addWidget(cuerpo);
    raiz->addWidget(pila_, 1);
    // The total bar sits outside pila_, so changing page does not hide it; redibujar_ has to do so
    // itself.
    raiz->addWidget(construirBarraTotal_());

    // Comes last because redibujar_ needs all the widgets above. The page depends on the filtered
    // rows: with 40 debtors loaded and a search that matches none, the notice at index 1 is shown.
    parteReactiva(this, [this, listaOVacio] {
        redibujar_();
        listaOVacio->setCurrentIndex(c_.clientesFiltrados.value().isEmpty() ? 1 : 0);
    });
}

CobranzaPantalla::~CobranzaPantalla() = default;

// Creates barraTotal_ and total_ and returns the bar without a parent; the caller's addWidget
// gives it one. It must run before the first redibujar_, which writes to both.
QWidget* CobranzaPantalla::construirBarraTotal_() {
    barraTotal_ = new QWidget;
    barraTotal_->setObjectName(QStringLiteral("barraTotalRecuperar"));
    auto* v = new QVBoxLayout(barraTotal_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* regla = new QFrame;
    regla->setFixedHeight(2);
    // A plain frame does not fill itself with its palette's Window colour unless this is on;
    // without it the orange rule and the navy band below would not show.
    regla->setAutoFillBackground(true);
    QPalette pr = regla->palette();
    pr.setColor(QPalette::Window, kNaranjaBarraCobranza);
    regla->setPalette(pr);
    v->addWidget(regla);
    auto* banda = new QFrame;
    banda->setAutoFillBackground(true);
    QPalette pb = banda->palette();
    pb.setColor(QPalette::Window, kMarinoBarraCobranza);
    pb.setColor(QPalette::WindowText, Qt::white);
    banda->setPalette(pb);
    auto* fila = new QHBoxLayout(banda);
    fila->setContentsMargins(16, 10, 16, 10);
    auto* leyenda = new QLabel(QStringLiteral("Total a recuperar"));
    leyenda->setStyleSheet(QStringLiteral("color: white;"));
    total_ = new QLabel;
    total_->setObjectName(QStringLiteral("totalRecuperar"));
    total_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 16px;"));
    fila->addWidget(leyenda, 1);
    fila->addWidget(total_);
    v->addWidget(banda);
    return barraTotal_;
}

void CobranzaPantalla::redibujar_() {
    const bool cargando = c_.cargando.value();
    const QList<ClienteCxcResumen>& cargados = c_.clientes.value();
    const QList<ClienteCxcResumen> vistos = c_.clientesFiltrados.value();
    // Only a load with nothing to show yet counts as waiting. A reload with 40 debtors already
    // present keeps the list and the total in view instead of going back to the ring.
    const bool espera = cargando && cargados.isEmpty();
    pila_->setCurrentIndex(espera ? 0 : 1);
    modelo_->reemplazar(vistos);
    conteo_->setText(textoConteoDeudores(vistos.size()));
    vacio_->setText(textoVacioDeudores(c_.busqueda.value()));
    barraTotal_->setVisible(!espera);
    // The amount is asked of the controller, not added up from the rows in vistos.
    total_->setText(formatoMoneda(c_.deudaTotalCartera()));

    const bool pdf = c_.generandoPdf.value();
    // The button is disabled as well as hidden while a PDF is being made, and the ring takes its
    // place.
    relacionPdf_->setVisible(!pdf);
    relacionPdf_->setEnabled(!pdf);
    generandoPdf_->setVisible(pdf);

    const bool ranking = c_.modoRanking.value();
    // Tooltip and icon announce what the next click will do, not the mode in force: with ranking
    // on, they offer the normal order.
    ranking_->setToolTip(ranking ? QStringLiteral("Orden normal")
                                 : QStringLiteral(u"Priorizar cobro (antigüedad)"));
    ranking_->setNombreIcono(ranking ? QStringLiteral("sort") : QStringLiteral("priority_high"));
}

} // namespace nuvra
