/*
 * Builds the label screen, passes what the user does to the controller and shows the controller's
 * state. The constructor creates the widgets and connects them; from then on redibujar_ is what
 * updates texts, visibility and the active page of the two stacks, following the properties it
 * reads. Clicks therefore change the controller and the screen changes as a consequence. The
 * preview runs apart as a coroutine that opens its own dialog, generates a PDF and draws it page
 * by page. The route at the end ties the path to the screen and to the registration of its
 * controller.
 */
#include "modulos/etiquetas/etiquetas_pantalla.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/settings/app_settings_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/etiquetas/etiquetas_binding.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_tabla.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"
#include "routes/app_pages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

// Plain text matters because some of these labels show article codes and error messages: with the
// automatic format, QLabel could take a "<" in them for markup.
QLabel* texto(const QString& t, const QString& nombre, const char* estilo = "cuerpoMediano") {
    auto* l = new QLabel(t);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Un aviso: su icono y su texto.
QWidget* filaAviso(const QString& icono, QLabel* etiqueta) {
    // The row takes ownership of the label passed in. The icon stays at the top, next to the first
    // line, when the text wraps.
    auto* w = new QWidget;
    auto* f = new QHBoxLayout(w);
    f->setContentsMargins(0, 0, 0, 0);
    f->setSpacing(8);
    auto* i = new QLabel;
    i->setPixmap(iconoMaterial(icono, AppTheme::actual().colores.onSurfaceVariant, 18).pixmap(18, 18));
    f->addWidget(i, 0, Qt::AlignTop);
    f->addWidget(etiqueta, 1);
    return w;
}

QPushButton* boton(const QString& t, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(t);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// This has to run before the screen is built, since the constructor looks the controller up in the
// registry.
void EtiquetasBinding::dependencies() {
    Registro::instancia().perezoso<EtiquetasController>(
        [] { return std::make_unique<EtiquetasController>(); }, true);
}

// Creates the widgets with their fixed texts and leaves the changing ones empty for redibujar_.
// The handlers test c_ before using it, so an action without a controller does nothing.
EtiquetasPantalla::EtiquetasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<EtiquetasController>()) {
    setObjectName(QStringLiteral("etiquetasPantalla"));
    auto& c = *c_;

    recargar_ = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar catálogo"),
                               QStringLiteral("recargarCatalogo"));
    // The true asks for a forced load; the Retry button on the error page makes the same call.
    connect(recargar_, &QToolButton::clicked, this, [this] {
        if (c_) lanzar(c_->cargarCatalogo(true), QStringLiteral("Etiquetas"));
    });
    auto* impresora = new BotonIcono(QStringLiteral("settings"), QStringLiteral("Impresora de etiquetas"),
                                     QStringLiteral("impresoraEtiquetas"));
    connect(impresora, &QToolButton::clicked, this, [this] { abrirConfiguracion_(); });
    AppTituloAppbar::Opciones op;
    op.acciones = {recargar_, impresora};
    op.ruta = QStringLiteral("/etiquetas");
    auto* barraApp = new AppTituloAppbar(QStringLiteral("Etiquetas"), op);

    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // Destino y prueba.
    auto* filaDestino = new QHBoxLayout;
    chipDestino_ = boton(QString(), QStringLiteral("chipDestino"), "chip");
    connect(chipDestino_, &QPushButton::clicked, this, [this] { abrirConfiguracion_(); });
    filaDestino->addWidget(chipDestino_, 0);
    auto* prueba = new QToolButton;
    prueba->setObjectName(QStringLiteral("menuPrueba"));
    prueba->setText(QStringLiteral("Prueba"));
    prueba->setToolTip(QStringLiteral("Prueba"));
    // The button has no action of its own: a click opens the menu directly.
    prueba->setPopupMode(QToolButton::InstantPopup);
    prueba->setStyleSheet(estilos_kit::flechaMenuAlFinal());
    auto* menu = new QMenu(prueba);
    auto* ver = menu->addAction(QStringLiteral("Ver en pantalla"));
    ver->setObjectName(QStringLiteral("pruebaVerEnPantalla"));
    ver->setToolTip(QStringLiteral("Vista aproximada; para ver la real usa Imprimir 1 de prueba"));
    auto* una = menu->addAction(QStringLiteral("Imprimir 1 de prueba"));
    una->setObjectName(QStringLiteral("pruebaImprimirUna"));
    una->setToolTip(QStringLiteral("Del artículo seleccionado o de muestra"));
    // QMenu hides the tooltips of its actions by default, so without this the two explanations
    // above would not be seen.
    menu->setToolTipsVisible(true);
    prueba->setMenu(menu);
    connect(ver, &QAction::triggered, this, [this] {
        // The sample goes through the same preview as the table, so looking at it sends nothing to
        // the printer.
        if (c_) lanzar(vistaPrevia(this, {c_->etiquetaDePrueba()}, QStringLiteral("Prueba de etiqueta")));
    });
    connect(una, &QAction::triggered, this, [this] {
        if (c_) lanzar(c_->imprimirPrueba(), QStringLiteral("Etiquetas"));
    });
    filaDestino->addWidget(prueba);
    filaDestino->addStretch(1);
    col->addLayout(filaDestino);

    // Búsqueda.
    auto* filaBusqueda = new QHBoxLayout;
    busqueda_ = new QLineEdit;
    busqueda_->setObjectName(QStringLiteral("busquedaEtiquetas"));
    busqueda_->setPlaceholderText(QStringLiteral(u"Filtrar por nombre, código o código de barras"));
    busqueda_->setClearButtonEnabled(true);
    // textEdited reports what the user edits, not what setText writes. That lets
    // busquedaReemplazada replace the text below without the change coming back to the controller
    // as a new search.
    connect(busqueda_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (c_) c_->cambiarBusqueda(t);
    });
    connect(busqueda_, &QLineEdit::returnPressed, this, [this] {
        if (c_) c_->enterEnBusqueda();
    });
    connect(&c, &EtiquetasController::busquedaReemplazada, busqueda_, &QLineEdit::setText);
    filaBusqueda->addWidget(busqueda_, 1);
    escanear_ = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear"),
                               QStringLiteral("escanearEtiqueta"));
    connect(escanear_, &QToolButton::clicked, this, [this] {
        if (c_) lanzar(c_->escanear(this), QStringLiteral("Etiquetas"));
    });
    filaBusqueda->addWidget(escanear_);
    marcadas_ = boton(QString(), QStringLiteral("chipMarcadas"), "chip");
    marcadas_->setCheckable(true);
    // clicked is used because toggled would also fire when redibujar_ calls setChecked, and would
    // flip the filter again. The button changes its own state on the click, but the property is
    // what finally sets it.
    connect(marcadas_, &QPushButton::clicked, this, [this] {
        if (c_) c_->alternarSoloMarcadas();
    });
    filaBusqueda->addWidget(marcadas_);
    col->addLayout(filaBusqueda);

    // Avisos.
    avisoActualizando_ = new QWidget;
    avisoActualizando_->setObjectName(QStringLiteral("avisoActualizando"));
    auto* fa = new QHBoxLayout(avisoActualizando_);
    fa->setContentsMargins(0, 0, 0, 0);
    fa->addWidget(new IndicadorCircular(16, 2));
    fa->addWidget(texto(QStringLiteral(u"Actualizando catálogo…"), QStringLiteral("textoActualizando")), 1);
    col->addWidget(avisoActualizando_);
    avisoSinConexion_ = texto(QString(), QStringLiteral("avisoSinConexion"));
    // The whole row is kept, since hiding only the label would leave its icon on screen.
    filaSinConexion_ = filaAviso(QStringLiteral("cloud_off"), avisoSinConexion_);
    col->addWidget(filaSinConexion_);
    textoExtras_ = texto(QString(), QStringLiteral("textoExtras"));
    avisoExtras_ = filaAviso(QStringLiteral("checklist"), textoExtras_);
    avisoExtras_->setObjectName(QStringLiteral("avisoExtras"));
    // The cast relies on filaAviso building its row with a QHBoxLayout; if that layout changes
    // type, this line must change too.
    auto* fe = static_cast<QHBoxLayout*>(avisoExtras_->layout());
    auto* quitar = boton(QStringLiteral("Quitar"), QStringLiteral("quitarExtras"), "texto");
    connect(quitar, &QPushButton::clicked, this, [this] {
        if (c_) c_->quitarExtras();
    });
    fe->addWidget(quitar);
    col->addWidget(avisoExtras_);

    // Cuerpo: cargando, error o la tabla.
    cuerpo_ = new QStackedWidget;
    cuerpo_->setObjectName(QStringLiteral("cuerpoEtiquetas"));
    auto* cargando = new QWidget;
    auto* fc = new QVBoxLayout(cargando);
    fc->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* error = new QWidget;
    auto* fer = new QVBoxLayout(error);
    fer->addStretch(1);
    textoError_ = texto(QString(), QStringLiteral("textoErrorCarga"));
    textoError_->setAlignment(Qt::AlignCenter);
    fer->addWidget(textoError_);
    auto* reintentar = boton(QStringLiteral("Reintentar"), QStringLiteral("reintentarCatalogo"), "contorno");
    connect(reintentar, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->cargarCatalogo(true), QStringLiteral("Etiquetas"));
    });
    fer->addWidget(reintentar, 0, Qt::AlignCenter);
    fer->addStretch(1);
    tabla_ = new EtiquetasTabla(c);
    // ↑/↓ en la búsqueda recorren las filas (la tabla o, en angosto, la lista) y Enter suma una
    // etiqueta a la marcada, como un escaneo; sin flechas, Enter sigue siendo de la búsqueda
    // (el código exacto suma, lo demás filtra).
    for (QAbstractItemView* vista : {static_cast<QAbstractItemView*>(tabla_->vista()),
                                     static_cast<QAbstractItemView*>(tabla_->lista())}) {
        EleccionConTeclado teclado;
        teclado.filaActualSinFlechas = false;
        teclado.fila = [this, vista](int fila) {
            // The view may still have no model when the key arrives.
            if (!c_ || !vista->model()) return;
            // The row number is only a position in the view, so the article's id is read from the
            // model at that moment, through the first column.
            const qint64 id = vista->model()->index(fila, 0).data(EtiquetasModelo::rolId).toLongLong();
            // A row without an id converts to 0, which is taken as no article.
            if (id == 0) return;
            c_->sumar(id, 1);
            c_->seleccionar(id);
        };
        elegirConTeclado(busqueda_, vista, std::move(teclado));
    }
    EntradaLectorTeclado::marcarTomaCodigos(busqueda_);
    // redibujar_ picks these pages by number, so their order is fixed: 0 loading, 1 error, 2
    // table.
    cuerpo_->addWidget(cargando);
    cuerpo_->addWidget(error);
    cuerpo_->addWidget(tabla_);
    col->addWidget(cuerpo_, 1);

    // Barra de acciones.
    barra_ = new QStackedWidget;
    barra_->setObjectName(QStringLiteral("barraAccionesEtiquetas"));
    auto* avance = new QWidget;
    auto* fav = new QHBoxLayout(avance);
    auto* colAvance = new QVBoxLayout;
    textoProgreso_ = texto(QString(), QStringLiteral("textoProgreso"));
    progreso_ = new QProgressBar;
    progreso_->setObjectName(QStringLiteral("barraProgreso"));
    progreso_->setTextVisible(false);
    // Progress is shown in thousandths, a scale independent of the number of blocks; redibujar_
    // converts to it.
    progreso_->setRange(0, 1000);
    colAvance->addWidget(textoProgreso_);
    colAvance->addWidget(progreso_);
    fav->addLayout(colAvance, 1);
    cancelar_ = boton(QStringLiteral("Cancelar"), QStringLiteral("cancelarImpresion"), "texto");
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (c_) c_->cancelarImpresion();
    });
    fav->addWidget(cancelar_);
    auto* generando = new QWidget;
    auto* fg = new QHBoxLayout(generando);
    fg->addWidget(new IndicadorCircular(16, 2));
    fg->addWidget(texto(QStringLiteral(u"Generando etiquetas…"), QStringLiteral("textoGenerando")), 1);
    auto* botones = new QWidget;
    auto* fb = new QHBoxLayout(botones);
    limpiar_ = new BotonIcono(QStringLiteral("clear_all"), QStringLiteral("Limpiar cantidades"),
                              QStringLiteral("limpiarCantidades"));
    connect(limpiar_, &QToolButton::clicked, this, [this] {
        if (c_) c_->limpiarCantidades();
    });
    previa_ = new BotonIcono(QStringLiteral("visibility"), QStringLiteral("Vista previa"),
                             QStringLiteral("vistaPrevia"));
    connect(previa_, &QToolButton::clicked, this, [this] {
        if (c_) lanzar(vistaPrevia(this, c_->etiquetasAImprimir()));
    });
    imprimirActual_ = boton(QStringLiteral("Imprimir actual"), QStringLiteral("imprimirActual"), "contorno");
    connect(imprimirActual_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirActual(), QStringLiteral("Etiquetas"));
    });
    imprimirTabla_ = boton(QString(), QStringLiteral("imprimirTabla"), "lleno");
    connect(imprimirTabla_, &QPushButton::clicked, this, [this] {
        if (c_) lanzar(c_->imprimirTabla(), QStringLiteral("Etiquetas"));
    });
    // With the Ignored policy the text does not impose a minimum width, so a narrow window can
    // shrink the buttons. acomodarBotones_ asks for their size hints itself to decide when to
    // stack them.
    for (auto* b : {imprimirActual_, imprimirTabla_})
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fb->addWidget(limpiar_);
    fb->addWidget(previa_);
    // The direction is only the starting one; acomodarBotones_ changes it according to the
    // available width.
    filaImprimir_ = new QBoxLayout(QBoxLayout::LeftToRight);
    filaImprimir_->addWidget(imprimirActual_, 1);
    filaImprimir_->addWidget(imprimirTabla_, 1);
    fb->addLayout(filaImprimir_, 1);
    // Resizes of this row, not of the screen, are what decide the arrangement of the buttons;
    // eventFilter receives them.
    botones->installEventFilter(this);
    // Another order that redibujar_ depends on: 0 progress, 1 generating, 2 buttons.
    barra_->addWidget(avance);
    barra_->addWidget(generando);
    barra_->addWidget(botones);

    auto* cuerpo = new AppResponsivePageBody(
        QStringLiteral("Etiquetas de artículos"),
        QStringLiteral(
            "Escribe en la columna Etiquetas cuántas imprimir y usa Imprimir tabla. Con pistola o PDA cada "
            "lectura suma una."),
        contenido, 1200, false);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(barraApp);
    // The body takes the spare height, and the action bar stays below it, outside the page
    // content.
    raiz->addWidget(cuerpo, 1);
    raiz->addWidget(barra_);

    auto* ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    // The shortcut responds only while the focus is on this screen or one of its children, not
    // anywhere in the window.
    ctrlP->setContext(Qt::WidgetWithChildrenShortcut);
    connect(ctrlP, &QShortcut::activated, this, [this] {
        if (c_) lanzar(c_->imprimirTabla(), QStringLiteral("Etiquetas"));
    });

    // Goes last because redibujar_ uses the widgets created above without checking them for null.
    parteReactiva(this, [this] { redibujar_(); });
}

// Opens the printer settings directly at the label section. Without a current navigator it does
// nothing.
void EtiquetasPantalla::abrirConfiguracion_() {
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/modulo-impresoras-bluetooth"),
                 QVariantMap{{QStringLiteral("seccion"), QStringLiteral("etiquetas")}});
}

// Reading a property here is also what makes the screen follow it, so a new piece of state has to
// be read in this method to refresh the screen.
void EtiquetasPantalla::redibujar_() {
    if (!c_) return;
    auto& c = *c_;
    // La configuración vive en los ajustes: leerla aquí hace que el chip la siga.
    if (auto* a = buscarSiExiste<AppSettingsService>()) (void)a->configEtiquetas.value();
    const bool configurado = c.destinoConfigurado();
    chipDestino_->setText(configurado ? c.destino()
                                      : QStringLiteral("Falta configurar la impresora de etiquetas"));
    chipDestino_->setProperty("configurado", configurado);
    recargar_->setEnabled(!c.cargando.value() && !c.actualizando.value());
    escanear_->setEnabled(!c.buscando.value());
    (void)c.copias.value();
    // Counts marked articles, not labels: with 3 copies of one article and 1 of another it shows
    // 2.
    marcadas_->setText(QStringLiteral("Marcadas (%1)").arg(c.marcadas()));
    marcadas_->setChecked(c.soloMarcadas.value());

    avisoActualizando_->setVisible(c.actualizando.value());
    filaSinConexion_->setVisible(c.avisoSinConexion.value().has_value());
    avisoSinConexion_->setText(c.avisoSinConexion.value().value_or(QString()));
    const auto& extras = c.extras.value();
    // The notice gives both figures: two extras with 3 and 5 copies read as 2 articles and 8
    // labels.
    int copiasExtras = 0;
    for (const auto& e : extras)
        copiasExtras += e.copias;
    avisoExtras_->setVisible(!extras.isEmpty());
    textoExtras_->setText(
        QStringLiteral("%1 artículo(s) fuera del catálogo: %2 etiqueta(s) incluidas al imprimir la tabla")
            .arg(extras.size())
            .arg(copiasExtras));

    // Loading comes first. An error takes the whole body only when there is no catalogue to show;
    // if a reload fails with articles already loaded, the table stays usable.
    if (c.cargando.value())
        cuerpo_->setCurrentIndex(0);
    else if (c.errorCarga.value() && c.catalogo.value().isEmpty()) {
        textoError_->setText(*c.errorCarga.value());
        cuerpo_->setCurrentIndex(1);
    } else
        cuerpo_->setCurrentIndex(2);

    (void)c.filtro.value();
    (void)c.soloMarcadas.value();
    (void)c.seleccionado.value();
    // A job in progress takes precedence over generating, and both over the buttons, so the print
    // buttons are hidden while either lasts.
    if (const auto t = c.trabajo.value()) {
        // At least 1, so that a job without blocks does not cause a division by zero in the
        // progress bar.
        const int n = std::max<int>(1, int(t->bloques.size()));
        // These are the blocks already sent, so the text names the next one: with 2 of 5 sent it
        // says "3 de 5" and the bar stands at 400. With all 5 sent, the clamp keeps the text at "5
        // de 5".
        const int k = t->enviados.value();
        const bool cancelando = t->cancelacionSolicitada.value();
        textoProgreso_->setText(
            cancelando
                ? QStringLiteral(u"Cancelando…")
                : QStringLiteral(u"Imprimiendo artículo %1 de %2").arg(std::clamp(k + 1, 1, n)).arg(n));
        progreso_->setValue(int(std::lround(1000.0 * k / n)));
        // Once cancellation is requested the button is disabled, so the request is not repeated
        // while the job stops.
        cancelar_->setEnabled(!cancelando);
        barra_->setCurrentIndex(0);
    } else if (c.generando.value()) {
        barra_->setCurrentIndex(1);
    } else {
        const int total = c.totalEtiquetas();
        // Extras alone are enough to enable clearing, even with no quantity in the table.
        limpiar_->setEnabled(!c.copias.value().isEmpty() || !extras.isEmpty());
        previa_->setEnabled(total >= 1);
        imprimirActual_->setEnabled(c.seleccionado.value().has_value());
        // The text is set before arranging the buttons, because the width they need depends on the
        // digits of the total.
        imprimirTabla_->setText(QStringLiteral("Imprimir tabla (%1)").arg(total));
        acomodarBotones_();
        imprimirTabla_->setEnabled(total >= 1);
        barra_->setCurrentIndex(2);
    }
}

// Los dos botones de imprimir van lado a lado mientras sus textos quepan enteros; si no
// (el teléfono, un total de cuatro cifras), uno sobre otro.
void EtiquetasPantalla::acomodarBotones_() {
    // The layout has a parent widget only after it has been added to the button row.
    if (!filaImprimir_ || !filaImprimir_->parentWidget()) return;
    QWidget* fila = filaImprimir_->parentWidget();
    const QMargins m = fila->layout()->contentsMargins();
    // A layout can report a negative spacing when the style decides it for each pair of widgets;
    // that counts as zero here.
    const int espacio = std::max(0, fila->layout()->spacing());
    // What remains for the print buttons after the margins, the two icon buttons and the two gaps
    // that separate the three elements of the row.
    const int disponible = fila->width() - m.left() - m.right() - limpiar_->sizeHint().width() -
                           previa_->sizeHint().width() - 2 * espacio;
    // Both buttons get the same width, so the wider text counts twice, plus the gap between them.
    // With hints of 150 and 200 and a gap of 6, 406 px are needed: 490 available keeps them side
    // by side, 370 stacks them.
    const int necesario =
        2 * std::max(imprimirActual_->sizeHint().width(), imprimirTabla_->sizeHint().width()) + espacio;
    filaImprimir_->setDirection(necesario <= disponible ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// The event is only observed and continues on its way. Stacking the buttons can change the height
// of the row and cause another resize, but the calculation uses only the width, so it gives the
// same result and settles.
bool EtiquetasPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Resize && filaImprimir_ && objeto == filaImprimir_->parentWidget())
        acomodarBotones_();
    return QWidget::eventFilter(objeto, evento);
}

// Uses nothing from the screen instance, and takes the labels by value because the coroutine
// suspends several times and the caller's list may be gone by then.
QCoro::Task<> EtiquetasPantalla::vistaPrevia(QWidget* contexto, QList<DatosEtiquetaArticulo> etiquetas,
                                             QString titulo) {
    const ConfigImpresoraEtiquetas config = buscar<AppSettingsService>().configEtiquetas.value();
    // One copy each of the first twenty lines: a line with 500 copies adds a single page, and a
    // long table does not delay the preview.
    QList<DatosEtiquetaArticulo> primeras;
    for (const auto& e : etiquetas.mid(0, 20))
        primeras << e.conCopias(1);
    QString subtitulo =
        QStringLiteral("%1 x %2 mm").arg(std::lround(config.anchoMm)).arg(std::lround(config.altoMm));
    if (config.incluirPrecio) subtitulo += QStringLiteral(" · con precio");
    if (config.incluirCodigoBarras) subtitulo += QStringLiteral(" · con código de barras");

    // The context is used only here, before the first suspension, so the widget that asked for the
    // preview may disappear later.
    QWidget* ventana = contexto ? contexto->window() : nullptr;
    if (!ventana) co_return;
    // a mano: el diálogo es el que abre esta función; quien la lanza no es su dueño, y el usuario
    // puede cerrarlo mientras se dibujan las páginas.
    QPointer<DialogoTarjeta> d = new DialogoTarjeta(ventana, 480);
    d->setObjectName(QStringLiteral("vistaPreviaEtiquetas"));
    d->tarjeta()->setFixedHeight(560);
    auto* encabezado = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->addWidget(texto(titulo, QStringLiteral("tituloVistaPrevia"), "tituloMediano"));
    textos->addWidget(texto(subtitulo, QStringLiteral("subtituloVistaPrevia"), "cuerpoPequeno"));
    encabezado->addLayout(textos, 1);
    auto* cerrar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cerrar"),
                                  QStringLiteral("cerrarVistaPrevia"));
    QObject::connect(cerrar, &QToolButton::clicked, d, [d] {
        if (d) d->cerrarCon({});
    });
    encabezado->addWidget(cerrar, 0, Qt::AlignTop);
    d->columna()->addLayout(encabezado);
    // Un código que no cabe legible no se imprime como barras: se avisa aquí, antes de imprimir.
    const QStringList sinBarras = PdfEtiquetaArticuloService::codigosQueNoCaben(primeras, config);
    if (!sinBarras.isEmpty())
        d->columna()->addWidget(filaAviso(
            QStringLiteral("warning"),
            texto(QStringLiteral(u"El código de barras no cabe legible en %1 x %2 mm y se imprime solo su texto: ")
                          .arg(TamanoEtiqueta::mm(config.anchoMm), TamanoEtiqueta::mm(config.altoMm)) +
                      sinBarras.join(QStringLiteral(", ")),
                  QStringLiteral("avisoCodigoBarrasVistaPrevia"), "cuerpoPequeno")));
    // Uno con letras fuera de ASCII sí se pinta, pero un lector sin los caracteres extendidos
    // de Code 128 teclea otro código.
    const QStringList extendidas = PdfEtiquetaArticuloService::codigosConLetrasExtendidas(primeras, config);
    if (!extendidas.isEmpty())
        d->columna()->addWidget(
            filaAviso(QStringLiteral("warning"),
                      texto(QStringLiteral(u"El código %1 lleva letras que algunos lectores no leen")
                                .arg(extendidas.join(QStringLiteral(", "))),
                            QStringLiteral("avisoLetrasCodigoVistaPrevia"), "cuerpoPequeno")));
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("paginasVistaPrevia"));
    area->setWidgetResizable(true);
    auto* paginas = new QWidget;
    auto* cp = new QVBoxLayout(paginas);
    cp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* girando = new IndicadorCircular(32, 3);
    cp->addWidget(girando, 0, Qt::AlignCenter);
    area->setWidget(paginas);
    d->columna()->addWidget(area, 1);
    // The dialog opens before the PDF is generated, so the user sees the spinner meanwhile. The
    // result is not awaited until the end, which lets the drawing go on with the dialog open.
    auto espera = DialogoKit::abrirYEsperar(d);

    // Lo que no se pudo dibujar deja el diálogo con las páginas que alcanzaron a salir.
    auto generacion = PdfEtiquetaArticuloService::generar(primeras, config);
    // intentar gives a result that can be tested, so a failure while generating, opening or
    // drawing does not skip the closing steps below.
    auto pdf = co_await intentar(generacion);
    // The optional tells an opening that was never attempted from one that failed; that is why it
    // is checked twice and dereferenced twice further down.
    std::optional<Resultado<std::unique_ptr<RasterizadorPdf>>> pdfAbierto;
    // d is tested again after each wait, since the user may have closed the dialog in the
    // meantime.
    if (pdf && d) {
        auto apertura = RasterizadorPdf::abrir(std::move(*pdf));
        pdfAbierto = co_await intentar(apertura);
    }
    if (pdfAbierto && *pdfAbierto && d) {
        const auto& abierto = **pdfAbierto;
        const int n = abierto->paginas();
        // 400 px de ancho, o el del diálogo si es más angosto (el teléfono): la resolución
        // que da ese ancho a la etiqueta, para que el alto la siga.
        const QMargins m = cp->contentsMargins();
        // Measured now that the dialog is open, because the viewport has no useful width before
        // that. The lower bound keeps the page visible if the area is very narrow.
        const int ancho = std::clamp(area->viewport()->width() - m.left() - m.right(), 160, 400);
        // Pixels over inches, at 25.4 mm each: a 50 mm label at 400 px needs 400 * 25.4 / 50 =
        // 203.2. The minimum of 1 mm avoids dividing by zero.
        const double ppp = ancho * 25.4 / std::max(1.0, config.anchoMm);
        for (int i = 0; i < n && d; ++i) {
            auto dibujo = abierto->pagina(i, ppp, ancho);
            const auto p = co_await intentar(dibujo);
            // Stopping here keeps the pages already added. If the dialog is gone, so is the layout
            // cp points to, and it must not be touched.
            if (!p || !d) break;
            // This image does not copy the pixels: it reads the buffer in p, which has to stay
            // alive until they are painted. Each row takes four bytes per pixel.
            QImage img(reinterpret_cast<const uchar*>(p->rgba.constData()), p->ancho, p->alto, p->ancho * 4,
                       QImage::Format_RGBA8888);
            // The page is painted over an opaque white sheet, so that its transparent parts look
            // like paper and not like the dialog's background.
            QImage hoja(img.size(), QImage::Format_RGB32);
            hoja.fill(Qt::white);
            // The temporary painter is destroyed at the end of this statement, so the sheet is
            // finished before it becomes a pixmap.
            QPainter(&hoja).drawImage(0, 0, img);
            auto* l = new QLabel;
            l->setObjectName(QStringLiteral("paginaVistaPrevia"));
            l->setPixmap(QPixmap::fromImage(hoja));
            cp->addWidget(l, 0, Qt::AlignHCenter);
        }
    }
    // Reached after failures too, so an open dialog is not left with the spinner turning.
    if (d) girando->hide();
    // The coroutine finishes only when the dialog has closed, so whoever awaits it resumes at that
    // point.
    co_await std::move(espera);
}

} // namespace nuvra

// The path is the same one the constructor gives to the title bar. The names are fully qualified
// because the macro is used outside the namespace.
NUVRA_RUTA(
    etiquetas, QStringLiteral("/etiquetas"), [] { return new ::nuvra::EtiquetasPantalla; },
    [] { ::nuvra::EtiquetasBinding().dependencies(); })
