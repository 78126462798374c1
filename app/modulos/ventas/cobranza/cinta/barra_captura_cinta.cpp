/*
 * Draws and drives the capture area of the tape: the SAT strip, the list of products found, the
 * entry line, and a separate footer with the IVA switch. The widgets hold little state of their
 * own: reactive blocks read the shared CobranzaCintaController, and user actions go back to it,
 * many of them through lanzar. BarraCapturaCinta feeds the strip and the product list through
 * their poner methods, so neither looks up the edited line or the results by itself. What the
 * strip says and allows is worked out by textosFranjaSatCinta from the line alone, and it is
 * evaluated again on a click so that display and action follow the same rules.
 */
#include "modulos/ventas/cobranza/cinta/barra_captura_cinta.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "modulos/ventas/cobranza/cinta/gestos_lista_cinta.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenBarraCinta = QStringLiteral("Cinta");

// Spaces around the key are ignored, but what remains must be exactly eight digits: " 12345678 "
// passes, while "1234567" and "1234-5678" do not. The pattern is static so it is built once and
// not on each redraw.
bool claveOchoDigitosCinta(const QString& clave) {
    static const QRegularExpression ocho(QStringLiteral("^\\d{8}$"));
    return ocho.match(clave.trimmed()).hasMatch();
}

// The Ignored horizontal policy keeps a long text from widening the whole bar: the label takes the
// width its layout gives it instead of asking for the width of its text.
QLabel* textoBarraCinta(int px, bool negrita, QWidget* parent = nullptr) {
    auto* l = new QLabel(parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(negrita);
    l->setFont(f);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// Works on a copy of the label's current palette, so only the text colour changes and the other
// roles stay as they were.
void colorTextoCinta(QLabel* l, const QColor& color) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
}

} // namespace

// --- Franja SAT ---

TextosFranjaSatCinta textosFranjaSatCinta(const CintaCxcMovimiento& linea) {
    TextosFranjaSatCinta t;
    const auto& sat = linea.conceptoSat;
    // A missing origin sale and an id of zero or less both count as "not from a sale".
    const bool deVenta = linea.idVentaOrigen.value_or(0) > 0;
    const bool deArticulo = sat && sat->esArticulo();
    // This flag can be true only when conceptoSat is present, which is what lets the code below
    // dereference sat after testing the flag alone.
    t.claveCompleta = sat && claveOchoDigitosCinta(sat->claveProdServ);
    t.muestraArticulo = linea.articulo.has_value() && !deVenta;
    // A line that came from a sale never shows its article as a removable link, even if it has
    // one; if its keys belong to the article, they are locked as well.
    t.fijadoPorVenta = deArticulo && deVenta;
    const QString claves = t.claveCompleta
                               ? sat->claveProdServ.trimmed() + QStringLiteral(" · ") + sat->claveUnidad +
                                     QStringLiteral(" · ") + etiquetaObjetoImpSat(sat->objetoImp)
                               : QString();
    // The order of the cases matters: a linked article wins over the keys, and the keys over the
    // "nothing assigned" text. An article without a full key still shows its name, with the lack
    // of keys told in the subtitle.
    if (t.muestraArticulo) {
        t.titulo = linea.articulo->nombre;
        t.subtitulo = t.claveCompleta ? claves : QStringLiteral("Producto sin claves SAT");
        // The discount from stock is added to either subtitle, so a line that took 3 units ends in
        // " · −3 inventario".
        if (linea.stockDescontado > 0)
            t.subtitulo += QStringLiteral(" · −%1 inventario").arg(linea.stockDescontado);
    } else if (t.claveCompleta) {
        // Keys taken from an article get a fixed title; keys assigned by hand use their own
        // description, or "Concepto" when it is blank.
        const QString descripcion = sat->descripcion.trimmed();
        t.titulo = deArticulo ? QStringLiteral("Del artículo")
                              : (descripcion.isEmpty() ? QStringLiteral("Concepto") : descripcion);
        t.subtitulo = claves;
    } else {
        t.titulo = QStringLiteral("Sin claves SAT");
        t.subtitulo = QStringLiteral("Liga un producto o asigna claves (se pedirán al facturar)");
    }
    // Leaving here keeps boton and quitar at ninguno, and the strip hides both controls for that
    // reason.
    if (t.fijadoPorVenta) return t;
    // The "Producto / SAT" button is offered only when there is neither a full key nor a visible
    // article; in the other cases there is something to replace, so it reads "Cambiar".
    t.boton = !t.claveCompleta && !t.muestraArticulo ? TextosFranjaSatCinta::Boton::productoSat
                                                     : TextosFranjaSatCinta::Boton::cambiar;
    if (t.muestraArticulo) {
        t.quitar = TextosFranjaSatCinta::Quitar::articulo;
        t.tooltipQuitar = linea.stockDescontado > 0
                              ? QStringLiteral("Desligar producto y regresar inventario")
                              : QStringLiteral("Desligar producto");
    } else if (sat) {
        // Removal depends on there being a SAT concept, not on its key being complete. With a key
        // such as "1234" the title says "Sin claves SAT", the button offers to assign keys, and
        // the incomplete concept can still be removed.
        t.quitar = TextosFranjaSatCinta::Quitar::claves;
        t.tooltipQuitar = QStringLiteral("Quitar claves SAT");
    }
    return t;
}

// Creates the child widgets once, without texts; poner fills them in for each line, and the
// reactive block swaps the two buttons for the spinner while a link is in progress.
FranjaSatRenglon::FranjaSatRenglon(CobranzaCintaController& c, QWidget* parent)
    : QFrame(parent)
    , c_(c) {
    setObjectName(QStringLiteral("franjaSatRenglon"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 4, 6, 4);
    fila->setSpacing(8);
    icono_ = new QLabel;
    fila->addWidget(icono_);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    titulo_ = textoBarraCinta(12, true);
    titulo_->setObjectName(QStringLiteral("tituloFranjaSat"));
    subtitulo_ = textoBarraCinta(11, false);
    subtitulo_->setObjectName(QStringLiteral("subtituloFranjaSat"));
    // En un teléfono la explicación baja a otro renglón en lugar de cortarse junto al botón.
    subtitulo_->setWordWrap(true);
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo_);
    fila->addLayout(textos, 1);
    giro_ = new IndicadorCircular(16, 2);
    giro_->setObjectName(QStringLiteral("vinculandoFranjaSat"));
    fila->addWidget(giro_);
    boton_ = new QPushButton;
    boton_->setObjectName(QStringLiteral("capturarSatRenglon"));
    boton_->setProperty("tipo", QStringLiteral("texto"));
    // linea_ is read when the click happens, so the action applies to the line last given to
    // poner.
    connect(boton_, &QPushButton::clicked, this,
            [this] { lanzar(c_.capturarSatRenglon(linea_), QStringLiteral("Claves SAT")); });
    fila->addWidget(boton_);
    quitar_ = new BotonIcono(QStringLiteral("link_off"), QString(), QStringLiteral("quitarFranjaSat"));
    connect(quitar_, &QToolButton::clicked, this, [this] {
        // The same button removes either the article or the keys, so the case is worked out again
        // from the current line instead of being stored at drawing time.
        if (textosFranjaSatCinta(linea_).quitar == TextosFranjaSatCinta::Quitar::articulo)
            lanzar(c_.quitarArticuloRenglon(linea_), QStringLiteral("Producto"));
        else
            lanzar(c_.quitarSatRenglon(linea_), QStringLiteral("Claves SAT"));
    });
    fila->addWidget(quitar_);
    // The block runs again when vinculandoRenglon changes, but linea_ is a plain member and cannot
    // trigger it. That is why poner repeats the visibility rules; a change to them has to be made
    // in both places.
    parteReactiva(this, [this] {
        const bool vinculando = c_.vinculandoRenglon.value();
        const auto t = textosFranjaSatCinta(linea_);
        giro_->setVisible(vinculando);
        boton_->setVisible(!vinculando && t.boton != TextosFranjaSatCinta::Boton::ninguno);
        quitar_->setVisible(!vinculando && t.quitar != TextosFranjaSatCinta::Quitar::ninguno);
    });
}

// Redraws the strip for a line. It can be called as often as needed, since each text, icon and
// visibility is set again from scratch.
void FranjaSatRenglon::poner(const CintaCxcMovimiento& linea) {
    // The strip keeps its own copy, which the click handlers and the reactive block use after this
    // call has returned.
    linea_ = linea;
    const auto t = textosFranjaSatCinta(linea);
    // This one colour is shared by the icon, the title, the button's icon and the background tint
    // in paintEvent.
    acento_ = t.claveCompleta ? AppTheme::actual().colores.primary : kNaranjaSinClaves;
    icono_->setPixmap(
        iconoMaterial(t.muestraArticulo ? QStringLiteral("inventory_2") : QStringLiteral("qr_code"), acento_,
                      18)
            .pixmap(18, 18));
    titulo_->setText(t.titulo);
    colorTextoCinta(titulo_, acento_);
    subtitulo_->setText(t.subtitulo);
    const bool vinculando = c_.vinculandoRenglon.value();
    const bool cambiar = t.boton == TextosFranjaSatCinta::Boton::cambiar;
    boton_->setText(cambiar ? QStringLiteral("Cambiar") : QStringLiteral("Producto / SAT"));
    boton_->setIcon(iconoMaterial(cambiar ? QStringLiteral("edit") : QStringLiteral("add"), acento_, 16));
    boton_->setVisible(!vinculando && t.boton != TextosFranjaSatCinta::Boton::ninguno);
    quitar_->setToolTip(t.tooltipQuitar);
    quitar_->setVisible(!vinculando && t.quitar != TextosFranjaSatCinta::Quitar::ninguno);
    // Assigning acento_ does not repaint anything by itself; without this call the tint could keep
    // the previous line's colour.
    update();
}

// Paints the background by hand so it can follow acento_: a 7 % tint over the whole strip and then
// a one-pixel line along the bottom edge. The tint goes first, or it would cover the line.
void FranjaSatRenglon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor tinte = acento_;
    tinte.setAlphaF(0.07);
    p.fillRect(rect(), tinte);
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::actual().colores.outlineVariant);
}

// --- Productos encontrados ---

QString TileProductoCinta::detalle(const ArticuloListaItem& a) {
    // A blank SKU is left out along with its separator. A service with SKU "A1" gives "SKU A1 ·
    // Servicio", and without a SKU just "Servicio"; services show no stock.
    QStringList partes;
    if (!a.sku.trimmed().isEmpty()) partes << QStringLiteral("SKU ") + a.sku;
    partes << (a.esServicio ? QStringLiteral("Servicio")
                            : QStringLiteral("Stock ") + formatoCantidadStock(a.stock));
    return partes.join(QStringLiteral(" · "));
}

// A tile is filled once from its article and has no way to be updated; new results need new tiles,
// which is what ListaBusquedaProductoCinta::poner creates.
TileProductoCinta::TileProductoCinta(const ArticuloListaItem& a, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("tileProductoCinta"));
    setAccessibleName(a.nombre);
    setCursor(Qt::PointingHandCursor);
    const auto& c = AppTheme::actual().colores;
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 4, 10, 4);
    fila->setSpacing(8);
    // La miniatura del catálogo: la foto recortada, la caja de un producto o la foto rota.
    fila->addWidget(new MiniaturaArticuloSat(a.primeraImagenDisponible(), 40));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* nombre = textoBarraCinta(13, false);
    QFont f = nombre->font();
    f.setWeight(QFont::DemiBold);
    nombre->setFont(f);
    nombre->setText(a.nombre);
    auto* detalle = textoBarraCinta(11, false);
    // The class name is required here because the local label called detalle hides the static
    // method of the same name.
    detalle->setText(TileProductoCinta::detalle(a));
    colorTextoCinta(detalle, c.onSurfaceVariant);
    textos->addWidget(nombre);
    textos->addWidget(detalle);
    fila->addLayout(textos, 1);
    auto* precio = new QLabel(formatoMoneda(a.precioVenta));
    QFont fp = precio->font();
    fp.setBold(true);
    precio->setFont(fp);
    colorTextoCinta(precio, c.primary);
    fila->addWidget(precio);
}

// A tap counts on release, and only if the pointer is still inside the tile, so pressing and
// dragging away cancels it.
void TileProductoCinta::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT tocado();
    QFrame::mouseReleaseEvent(e);
}

ListaBusquedaProductoCinta::ListaBusquedaProductoCinta(CobranzaCintaController& c, QWidget* parent)
    : QFrame(parent)
    , c_(c) {
    setObjectName(QStringLiteral("listaBusquedaProductoCinta"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* contenido = new QWidget;
    filas_ = new QVBoxLayout(contenido);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(0);
    auto* desliza = new QScrollArea;
    desliza->setWidget(contenido);
    // Lets the content follow the width of the visible area, which fits with the horizontal scroll
    // bar being switched off.
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    raiz->addWidget(desliza);
    setMaximumHeight(kAltoMaximo);
    QColor fondo = AppTheme::actual().colores.surfaceContainerHigh;
    // Slightly see-through, 235 out of 255. The palette colour is painted only because
    // autoFillBackground is switched on just below.
    fondo.setAlpha(235);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, fondo);
    setPalette(pal);
}

// Replaces the whole list, tiles and separators included. An empty list leaves the widget hidden.
void ListaBusquedaProductoCinta::poner(const QList<ArticuloListaItem>& articulos) {
    // takeAt hands over the layout item but does not destroy its widget, so each is released
    // separately. Hiding takes the old row off the screen at once, while deleteLater waits for the
    // event loop, so a tile whose tap is still being handled is not destroyed under its own
    // handler.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    int alto = 0;
    for (qsizetype i = 0; i < articulos.size(); ++i) {
        if (i > 0) {
            auto* linea = new QFrame;
            linea->setFrameShape(QFrame::HLine);
            linea->setFixedHeight(1);
            filas_->addWidget(linea);
            alto += 1;
        }
        auto* tile = new TileProductoCinta(articulos[i]);
        // The lambda captures its own copy of the article because the list received by reference
        // may be gone by the time the tile is tapped.
        const ArticuloListaItem a = articulos[i];
        connect(tile, &TileProductoCinta::tocado, this,
                [this, a] { lanzar(c_.agregarArticuloDesdeCatalogo(a), QStringLiteral("Producto")); });
        filas_->addWidget(tile);
        alto += tile->sizeHint().height();
    }
    // The height is the sum of the rows up to the limit. Three tiles of 50 with two separators
    // give 152; ten tiles with nine separators add up to 509, so the list stays at 220 and
    // scrolls.
    setFixedHeight(qMin(kAltoMaximo, alto));
    setVisible(!articulos.isEmpty());
}

// --- Barra de captura ---

BarraCapturaCinta::BarraCapturaCinta(CobranzaCintaController& c, QWidget* parent)
    : QFrame(parent)
    , c_(c) {
    setObjectName(QStringLiteral("barraCapturaCinta"));
    const auto& col = AppTheme::actual().colores;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, col.surfaceContainer);
    setPalette(pal);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // The strip and the product list are added above the entry line and take up no room while
    // hidden, so the bar grows and shrinks with them.
    franja_ = new FranjaSatRenglon(c_);
    raiz->addWidget(franja_);
    productos_ = new ListaBusquedaProductoCinta(c_);
    raiz->addWidget(productos_);

    auto* filaW = new QWidget;
    auto* fila = new QHBoxLayout(filaW);
    fila->setContentsMargins(6, 6, 8, 6);
    fila->setSpacing(6);
    cancelar_ = new BotonIcono(QStringLiteral("close"), QStringLiteral("Cancelar edición"),
                               QStringLiteral("cancelarEdicion"));
    connect(cancelar_, &QToolButton::clicked, this, [this] { c_.cancelarEdicion(); });
    fila->addWidget(cancelar_);
    modoProducto_ = new QCheckBox;
    modoProducto_->setObjectName(QStringLiteral("modoBuscarProducto"));
    // clicked is used because it answers the user alone: the setChecked call in redibujar_ does
    // not emit it, so a redraw never sends the mode back to the controller.
    connect(modoProducto_, &QCheckBox::clicked, this,
            [this](bool marcado) { c_.setModoBuscarProducto(marcado); });
    fila->addWidget(modoProducto_);
    etiquetaProducto_ = new QLabel(QStringLiteral("Producto"));
    etiquetaProducto_->setObjectName(QStringLiteral("etiquetaProducto"));
    etiquetaProducto_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse release is picked up in eventFilter to make the
    // word work like the checkbox.
    etiquetaProducto_->installEventFilter(this);
    fila->addWidget(etiquetaProducto_);
    campo_ = new QLineEdit;
    campo_->setObjectName(QStringLiteral("capturaCinta"));
    QFont f = campo_->font();
    f.setPixelSize(14);
    campo_->setFont(f);
    campo_->setClearButtonEnabled(false);
    campo_->installEventFilter(this);
    fila->addWidget(campo_, 1);
    buscando_ = new IndicadorCircular(14, 2);
    buscando_->setObjectName(QStringLiteral("buscandoProductos"));
    fila->addWidget(buscando_);
    enviar_ = new QPushButton;
    enviar_->setObjectName(QStringLiteral("enviarRenglon"));
    enviar_->setProperty("tipo", QStringLiteral("lleno"));
    // Inside a dialog an auto-default button also reacts to Enter, which the field already handles
    // through returnPressed; the line could then be sent twice.
    enviar_->setAutoDefault(false);
    connect(enviar_, &QPushButton::clicked, this, [this] { lanzar(c_.enviarRenglon(), kOrigenBarraCinta); });
    fila->addWidget(enviar_);
    raiz->addWidget(filaW);

    // The signal connected further down reports only later changes, so text already held by the
    // controller has to be copied in here.
    campo_->setText(c_.capturaCtrl.texto());
    // textEdited fires for the user's edits and not for setText, so correcting the field in this
    // handler does not call it again. Line breaks are dropped before the text reaches the
    // controller: "200\n recarga" becomes "200 recarga".
    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString limpio = t;
        limpio.remove(u'\n').remove(u'\r');
        if (limpio != t) campo_->setText(limpio);
        c_.capturaCtrl.ponerTexto(limpio);
        c_.onCapturaProductoCambiada(limpio);
    });
    // The way back, for when the controller clears or replaces the text. The comparison matters:
    // setText moves the cursor to the end, so writing back the same text would disturb someone
    // typing in the middle.
    connect(&c_.capturaCtrl, &TextoEditable::textoCambiado, campo_, [this](const QString& t) {
        if (campo_->text() != t) campo_->setText(t);
    });
    connect(campo_, &QLineEdit::returnPressed, this,
            [this] { lanzar(c_.enviarRenglon(), kOrigenBarraCinta); });
    connect(&c_, &CobranzaCintaController::focoCapturaPedido, this, [this] { enfocar(); });

    // Two separate blocks, so that a change in the edited line or the saving state does not
    // rebuild the product tiles, and new results do not redraw the rest of the bar.
    parteReactiva(this, [this] { redibujar_(); });
    parteReactiva(this, [this] {
        // Outside product mode an empty list is passed whatever the last search found, which hides
        // the list.
        productos_->poner(c_.modoBuscarProducto.value() ? c_.productosEncontrados.value()
                                                        : QList<ArticuloListaItem>{});
    });
}

bool BarraCapturaCinta::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == etiquetaProducto_ && evento->type() == QEvent::MouseButtonRelease) {
        // Toggles from the controller's value, not from the checkbox, which catches up in the next
        // redraw. Returning true ends the handling of the event here.
        c_.setModoBuscarProducto(!c_.modoBuscarProducto.value());
        return true;
    }
    // Supr al final del texto de un renglón que se corrige: quitar ese renglón.
    if (objeto == campo_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete && !campo_->hasSelectedText() &&
        campo_->cursorPosition() == campo_->text().size()) {
        // With no line being corrected, the key falls through to the field as usual. The
        // conditions above pick the one position where Delete has nothing to erase, so normal
        // editing is not affected.
        if (const auto linea = c_.movimientoEditando()) {
            lanzar(pedirEliminarRenglonCinta(c_, *linea), kOrigenBarraCinta);
            return true;
        }
    }
    return QFrame::eventFilter(objeto, evento);
}

// Leaves the cursor after the text with nothing selected, ready to go on typing. With a line being
// corrected, this is also the position where Delete asks to remove it.
void BarraCapturaCinta::enfocar() {
    campo_->setFocus();
    campo_->end(false);
}

// Must run inside the reactive block of the constructor: the values it reads are what decide when
// it runs again.
void BarraCapturaCinta::redibujar_() {
    const auto& col = AppTheme::actual().colores;
    const bool editando = c_.idMovimientoEditando.value().has_value();
    const bool modo = c_.modoBuscarProducto.value();
    // The two values read and discarded next add the tape and the active group as dependencies, so
    // the strip is refreshed when the edited line changes without its id changing.
    const auto linea = c_.movimientoEditando();
    (void)c_.cinta.value();
    (void)c_.grupoActivo.value();
    // The strip is only for charges: a line with a zero or negative amount hides it and poner is
    // not called.
    franja_->setVisible(linea && linea->monto > 0);
    if (linea && linea->monto > 0) franja_->poner(*linea);
    cancelar_->setVisible(editando);
    modoProducto_->setChecked(modo);
    QFont f = etiquetaProducto_->font();
    f.setBold(modo);
    etiquetaProducto_->setFont(f);
    colorTextoCinta(etiquetaProducto_, modo ? col.primary : col.onSurfaceVariant);
    // Correcting a line takes precedence over product mode, so with both active the hint is the
    // one for corrections.
    campo_->setPlaceholderText(editando ? QStringLiteral("Corrige y Enter")
                               : modo   ? QStringLiteral("6* nombre…  o  SKU / producto")
                                        : QStringLiteral("200 recarga…  o  6*300 archivos"));
    buscando_->setVisible(modo && c_.buscandoProductos.value());
    enviar_->setText(editando ? QStringLiteral("OK") : QStringLiteral("Enter"));
    // Disabled while a save is in progress, so a second click cannot send the line again.
    enviar_->setEnabled(!c_.guardando.value());
}

// --- Pie con IVA ---

PieTotalConIva::PieTotalConIva(CobranzaCintaController& c, QWidget* parent)
    : QFrame(parent)
    , c_(c) {
    setObjectName(QStringLiteral("pieTotalConIva"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Two summaries of the same type: this one holds the subtotal and IVA rows and appears only
    // with IVA on, while total_ stays visible beside the checkbox.
    desglose_ = new PieCuentaResumenCinta;
    desglose_->setObjectName(QStringLiteral("desgloseIvaCinta"));
    raiz->addWidget(desglose_);
    auto* filaW = new QWidget;
    auto* fila = new QHBoxLayout(filaW);
    fila->setContentsMargins(6, 0, 0, 0);
    fila->setSpacing(4);
    casilla_ = new QCheckBox;
    casilla_->setObjectName(QStringLiteral("aplicaIvaCinta"));
    // Qt has already flipped the box when clicked arrives, so marcado is what the user asks for,
    // not what the controller has accepted.
    connect(casilla_, &QCheckBox::clicked, this, [this](bool marcado) {
        lanzar(c_.setAplicaIva(marcado), kOrigenBarraCinta);
        // Si se rechazó, la casilla vuelve a lo que dice el controlador.
        casilla_->setChecked(c_.aplicaIva.value());
    });
    fila->addWidget(casilla_);
    etiqueta_ = new QLabel(QStringLiteral("+IVA"));
    etiqueta_->setObjectName(QStringLiteral("etiquetaIvaCinta"));
    etiqueta_->setCursor(Qt::PointingHandCursor);
    etiqueta_->installEventFilter(this);
    QFont f = etiqueta_->font();
    f.setBold(true);
    etiqueta_->setFont(f);
    fila->addWidget(etiqueta_);
    total_ = new PieCuentaResumenCinta;
    total_->setObjectName(QStringLiteral("totalIvaCinta"));
    fila->addWidget(total_, 1);
    raiz->addWidget(filaW);

    // The amounts come from controller methods, so the tape, its revision and the active group are
    // read explicitly to have the footer recalculated when any of them changes.
    parteReactiva(this, [this] {
        const auto& col = AppTheme::actual().colores;
        const bool iva = c_.aplicaIva.value();
        (void)c_.cinta.value();
        (void)c_.revisionCinta.value();
        (void)c_.grupoActivo.value();
        casilla_->setChecked(iva);
        colorTextoCinta(etiqueta_, iva ? col.primary : col.onSurfaceVariant);
        QList<ElementoListaCinta> desglose;
        if (iva)
            desglose = {elementoResumenCinta(c_.subtotalGrupo(), QStringLiteral("Subtotal")),
                        elementoResumenCinta(c_.ivaCuentaVisible(), QStringLiteral("IVA 16%"))};
        desglose_->poner(QString(), desglose);
        desglose_->setVisible(iva);
        // Without IVA the total is the plain subtotal, so the single row stays correct when the
        // breakdown above is hidden.
        total_->poner(QString(), {elementoResumenCinta(iva ? c_.totalConIvaVisible() : c_.subtotalGrupo(),
                                                       QStringLiteral("Total"), true)});
    });
}

bool PieTotalConIva::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == etiqueta_ && evento->type() == QEvent::MouseButtonRelease) {
        // Unlike the checkbox, the label has not changed its look on the click, so a rejected
        // change leaves nothing to undo.
        lanzar(c_.setAplicaIva(!c_.aplicaIva.value()), kOrigenBarraCinta);
        return true;
    }
    return QFrame::eventFilter(objeto, evento);
}

} // namespace nuvra
