/*
 * Lets the user give a sale line its SAT keys by one of three routes: link a catalogue article,
 * pick a saved concept, or type the keys by hand. The constructor normalises the line's current
 * keys into members, builds the widgets once and starts the first suggestion load; from then on
 * handlers change members and call the refrescar methods, which repaint from that state. Searches
 * wait for a pause in typing and run as coroutines that check abierto_ before repainting. Each
 * route ends in cerrarCon with a CapturaSatLinea, which mostrar reads back. Creating a concept is
 * the one route that first runs committed session work, with guardando_ holding the dialog open
 * meanwhile.
 */
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/offline/contexto_offline.h"
#include "core/sat/articulo_sat_datos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/cliente_http.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>
#include <cmath>

namespace nuvra {

namespace {

// The closed list of accepted codes. The constructor and elegirArticulo check against it and the
// combo is filled from it, so objetoImp_ always has a matching entry. It is static because callers
// get a reference.
const QStringList& objetosImpCaptura() {
    static const QStringList codigos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                     QStringLiteral("04")};
    return codigos;
}

// The last return serves "04" and would also catch an unknown code; the one caller walks
// objetosImpCaptura, so a code added to that list needs its own branch here.
QString etiquetaObjetoImpCaptura(const QString& codigo) {
    if (codigo == QStringLiteral("01")) return QStringLiteral(u"01 — No objeto de impuesto");
    if (codigo == QStringLiteral("02")) return QStringLiteral(u"02 — Sí objeto de impuesto");
    if (codigo == QStringLiteral("03")) return QStringLiteral(u"03 — Sí objeto, no desglose");
    return QStringLiteral(u"04 — Sí objeto, no causa impuesto");
}

// Text is forced to plain so that a product name containing markup shows literally instead of
// being rendered. With maxRenglones the label is capped by height, not by characters: at a line
// spacing of 16, two lines give 16 * 2 + 2 = 34 pixels and the rest is cut off.
QLabel* textoCaptura(const QString& texto, const char* estilo, QWidget* parent, int maxRenglones = 0) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    if (maxRenglones > 0) l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * maxRenglones + 2);
    return l;
}

QLabel* iconoCaptura(const QString& nombre, const QColor& color, int px, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(iconoMaterial(nombre, color, px).pixmap(px, px));
    l->setFixedSize(px, px);
    return l;
}

QPushButton* botonCaptura(const QString& objeto, const QString& texto, const char* tipo, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(objeto);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    // Push buttons inside a QDialog are auto-default, so Enter in one of the search fields would
    // press one of them; turning it off leaves Enter harmless while typing.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Un campo de búsqueda con su giro al final.
QLineEdit* campoBusquedaCaptura(const QString& objeto, const QString& pista, QWidget* parent,
                                IndicadorCircular** giro, QVBoxLayout* destino) {
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    auto* campo = new QLineEdit(parent);
    campo->setObjectName(objeto);
    campo->setPlaceholderText(pista);
    campo->addAction(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18),
                     QLineEdit::LeadingPosition);
    fila->addWidget(campo, 1);
    *giro = new IndicadorCircular(16, 2, parent);
    (*giro)->hide();
    fila->addWidget(*giro);
    destino->addLayout(fila);
    return campo;
}

// Una tarjeta que se toca entera; sus textos dejan pasar el clic.
QPushButton* tarjetaTocableCaptura(const QString& objeto, QWidget* parent, QHBoxLayout** fila) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objeto);
    b->setProperty("tipo", QStringLiteral("contorno"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    *fila = new QHBoxLayout(b);
    (*fila)->setContentsMargins(10, 8, 10, 8);
    (*fila)->setSpacing(10);
    return b;
}

// Reaches the descendants that exist at the moment of the call, at any depth, so it has to run
// after the card has all its labels and its thumbnail. A child added later would swallow the click
// meant for the button.
void transparenteAlClicCaptura(QWidget* w) {
    for (QWidget* hijo : w->findChildren<QWidget*>())
        hijo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Empties a box so the refrescar methods can fill it again. It disposes of widgets that are direct
// items of the layout; widgets inside a nested layout would be left behind, so what goes into
// these boxes is always added with addWidget.
void vaciarCaptura(QWidget* caja) {
    if (!caja || !caja->layout()) return;
    while (QLayoutItem* item = caja->layout()->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once so old and new content don't show together, but deleted later because
            // the click being handled may come from this same widget, as with a result card or the
            // button that removes the chosen article.
            w->hide();
            w->deleteLater();
        }
        // takeAt gives up ownership of the item, so it is deleted here; that does not delete the
        // widget it pointed to.
        delete item;
    }
}

QString textoStockCaptura(const ArticuloListaItem& a) {
    return a.esServicio ? QStringLiteral("Servicio")
                        : QStringLiteral("Stock ") + formatoCantidadStock(a.stock);
}

} // namespace

// --- Miniatura ---

MiniaturaArticuloSat::MiniaturaArticuloSat(const std::optional<QString>& url, int lado, QWidget* parent)
    : QWidget(parent)
    , lado_(lado) {
    // The thumbnail moves between four states kept in vista_: "sinFoto" is final from the start,
    // while "cargando" ends in "imagen" or "fallo". paintEvent decides what to draw from that
    // value alone.
    setObjectName(QStringLiteral("miniaturaArticulo"));
    setFixedSize(lado, lado);
    // A missing address and one made of blanks are treated alike: no ring is created and no
    // download starts.
    const QString direccion = url.value_or(QString()).trimmed();
    if (direccion.isEmpty()) {
        vista_ = QStringLiteral("sinFoto");
        return;
    }
    vista_ = QStringLiteral("cargando");
    anillo_ = new IndicadorCircular(16, 2, this);
    // Centres the 16 pixel ring by hand, as there is no layout: for a side of 44 it lands at (44 -
    // 16) / 2 = 14 on both axes.
    anillo_->move((lado - 16) / 2, (lado - 16) / 2);
    lanzar(cargar_(direccion), QStringLiteral("CapturaSat"));
}

// The address comes by value because the coroutine outlives the constructor's local string; its
// frame keeps its own copy while the download is pending.
QCoro::Task<> MiniaturaArticuloSat::cargar_(QString url) {
    // The size is asked for in physical pixels so the photo stays sharp on dense screens: a side
    // of 44 at a ratio of 1.5 requests 66 x 66.
    const qreal dpr = devicePixelRatioF();
    const QSize destino(qRound(lado_ * dpr), qRound(lado_ * dpr));
    auto tareaImagen = descargarImagenRemota(url, destino);
    const auto imagen = co_await intentar(tareaImagen);
    if (imagen) {
        imagen_ = *imagen;
        // Marks the pixels as belonging to that density. paintEvent measures the image with
        // deviceIndependentSize, so a 66 pixel image at 1.5 counts as 44 there.
        imagen_.setDevicePixelRatio(dpr);
        vista_ = QStringLiteral("imagen");
        anillo_->hide();
        update();
        co_return;
    }
    // A photo that fails does not interrupt the user: the detail goes to the debug output and the
    // square shows the broken image icon.
    qDebug().noquote() << QStringLiteral("[CapturaSat] imagen ") + url + QStringLiteral(": ") +
                              textoDeFallo(imagen.fallo(), QString(), TextoDeFallo::tecnico, true);
    vista_ = QStringLiteral("fallo");
    anillo_->hide();
    update();
}

// While the state is "cargando" just the rounded background is painted; the ring is a child widget
// and draws itself on top.
void MiniaturaArticuloSat::paintEvent(QPaintEvent*) {
    const auto& c = AppTheme::actual().colores;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(forma, c.surfaceContainerHighest);
    const QRect centro((lado_ - 22) / 2, (lado_ - 22) / 2, 22, 22);
    if (vista_ == QStringLiteral("imagen") && !imagen_.isNull()) {
        p.setClipPath(forma);
        // Recortada para llenar el cuadro.
        const QSizeF tam = imagen_.deviceIndependentSize();
        // The larger of the two ratios makes the image cover the square. A 88 x 44 photo in a side
        // of 44 gives max(0.5, 1) = 1, is drawn 88 wide from x = -22, and the clip path trims 22
        // on each side.
        const qreal escala = std::max(lado_ / tam.width(), lado_ / tam.height());
        const QSizeF dibujo = tam * escala;
        p.drawImage(QRectF((lado_ - dibujo.width()) / 2, (lado_ - dibujo.height()) / 2, dibujo.width(),
                           dibujo.height()),
                    imagen_);
    } else if (vista_ == QStringLiteral("fallo")) {
        iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, 22).paint(&p, centro);
    } else if (vista_ == QStringLiteral("sinFoto")) {
        iconoMaterial(QStringLiteral("inventory_2"), c.onSurfaceVariant, 22).paint(&p, centro);
    }
}

// --- Diálogo ---

QString CapturaSatLineaDialogo::textoCantidad(double x) {
    // Values within 0.0001 of a whole number lose their decimals, which hides floating point
    // residue: 2.99996 is shown as "3", while 2.5 goes through numeroComoTexto. The same text
    // fills the quantity field and the linked article's detail.
    const double entero = std::round(x);
    if (std::abs(x - entero) < 0.0001) return QString::number(static_cast<qint64>(entero));
    return json::numeroComoTexto(x);
}

CapturaSatLineaDialogo::CapturaSatLineaDialogo(QWidget* ventana, VentaLinea linea,
                                               std::optional<ArticuloLigadoSat> articuloLigado,
                                               double cantidadSugerida, bool permitirArticulo)
    : DialogoKit(ventana, true)
    , linea_(std::move(linea))
    , articuloLigado_(std::move(articuloLigado))
    , permitirArticulo_(permitirArticulo) {
    setObjectName(QStringLiteral("capturaSatLinea"));
    setAccessibleName(QStringLiteral("Claves SAT del concepto"));
    // An incomplete product key is dropped rather than shown, so the field starts empty and
    // errorClaves_ will ask for one. The unit and the tax object do get defaults, "ACT" and "02";
    // elegirArticulo later relies on "ACT" to tell that the unit may still be replaced.
    const QString prodServ = linea_.claveProdServ.trimmed();
    claveProdServ_ = claveProdServSatCompleta(prodServ) ? prodServ : QString();
    const QString unidad = linea_.claveUnidad.trimmed().toUpper();
    claveUnidad_ = unidad.isEmpty() ? QStringLiteral("ACT") : unidad;
    const QString objeto = linea_.objetoImp.trimmed();
    objetoImp_ = objetosImpCaptura().contains(objeto) ? objeto : QStringLiteral("02");
    // Decided once, from the window's width at opening. construir_, acomodar_ and paintEvent all
    // read this value, so a later resize does not switch between the full window and the centred
    // card.
    compacto_ = anchoVentana(ventana) < kAnchoDialogo;

    // Both timers fire once and are restarted by each keystroke, so a search goes out when typing
    // pauses and not for every letter.
    esperaConceptos_.setSingleShot(true);
    esperaConceptos_.setInterval(kEsperaBusquedaMs);
    esperaArticulos_.setSingleShot(true);
    esperaArticulos_.setInterval(kEsperaBusquedaMs);

    // Has to come after the keys are normalised, because seccionClaves_ already hands them to the
    // pickers, and before the texts below, because it creates the fields they go into.
    construir_();
    txtDescripcion_->setText(linea_.nombreArticulo.trimmed());
    // The quantity already recorded with the linked article wins over the suggested one; the
    // suggestion is used when there is no link or the link has no quantity.
    const double cantidad =
        articuloLigado_ && articuloLigado_->cantidad ? *articuloLigado_->cantidad : cantidadSugerida;
    // The quantity field belongs to the article section, which is not built when permitirArticulo_
    // is false.
    if (txtCantidad_) txtCantidad_->setText(textoCantidad(cantidad));

    QPointer<CapturaSatLineaDialogo> yo(this);
    connect(&esperaConceptos_, &QTimer::timeout, this, [yo] {
        // The text is read when the timer fires, not when the key was pressed, so the search
        // carries what the field says after the pause.
        if (yo) lanzar(yo->cargarSugerencias_(yo->txtBuscarConcepto_->text()), QStringLiteral("CapturaSat"));
    });
    connect(&esperaArticulos_, &QTimer::timeout, this, [yo] {
        if (yo)
            lanzar(yo->buscarArticulos_(yo->txtBuscarArticulo_->text().trimmed()),
                   QStringLiteral("CapturaSat"));
    });
    refrescar_();
    // The first load has no search text; cargarSugerencias_ still sends the line's name as
    // context. A line that already has an article does not show concepts, so it skips the request.
    if (muestraConceptos()) lanzar(cargarSugerencias_(QString()), QStringLiteral("CapturaSat"));
}

// A missing movement id and one of zero or less both mean the line does not come from the tape.
// Together with tieneArticulo_ this decides whether saving creates a concept or just returns the
// keys.
bool CapturaSatLineaDialogo::esCinta_() const {
    return linea_.idMovimientoCinta.value_or(0) > 0;
}
bool CapturaSatLineaDialogo::tieneArticulo_() const {
    return linea_.idArticulo.value_or(0) >= 1;
}
// Concepts and articles exclude each other: the section disappears when the line already has an
// article or as soon as one is chosen here, and returns if the choice is removed.
bool CapturaSatLineaDialogo::muestraConceptos() const {
    return !tieneArticulo_() && !articuloElegido_;
}

// Opens the dialog and waits for its answer. The optional guardar is installed before opening,
// wrapped so that it receives the typed capture instead of the generic value the kit handles.
QCoro::Task<std::optional<CapturaSatLinea>>
CapturaSatLineaDialogo::mostrar(VentaLinea linea, std::optional<ArticuloLigadoSat> articuloLigado,
                                double cantidadSugerida, bool permitirArticulo, QWidget* context,
                                Guardar guardar) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    auto* d = new CapturaSatLineaDialogo(ventana, std::move(linea), std::move(articuloLigado),
                                         cantidadSugerida, permitirArticulo);
    if (guardar) d->guardarAntesDeCerrar(guardadoQueLee<CapturaSatLinea>(std::move(guardar)));
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null instead of throwing when there is no capture inside,
    // which is the case when the dialog closes with cerrarCon({}); that becomes nullopt.
    if (const auto* c = std::any_cast<CapturaSatLinea>(&r)) co_return *c;
    co_return std::nullopt;
}

// Builds the fixed frame of the card: header and line name above, the sections inside a scroll
// area, and the buttons below it, so that saving and cancelling stay in view however long the
// sections grow.
void CapturaSatLineaDialogo::construir_() {
    const auto& colores = AppTheme::actual().colores;
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(QStringLiteral("tarjetaCapturaSat"));
    tarjeta_->setProperty("dialogo", !compacto_);
    // In compact mode the card covers the whole dialog and paintEvent draws nothing behind it, so
    // the card has to fill its own background.
    if (compacto_) {
        tarjeta_->setAutoFillBackground(true);
        QPalette pal = tarjeta_->palette();
        pal.setColor(QPalette::Window, AppTheme::actual().dialogo.fondo);
        tarjeta_->setPalette(pal);
    }
    auto* v = new QVBoxLayout(tarjeta_);
    v->setContentsMargins(20, 16, 20, 14);
    v->setSpacing(10);

    auto* cab = new QHBoxLayout;
    cab->setSpacing(10);
    cab->addWidget(iconoCaptura(QStringLiteral("qr_code_2"), colores.primary, 24, tarjeta_));
    auto* titulo = textoCaptura(QStringLiteral("Claves SAT del concepto"), "tituloMediano", tarjeta_);
    titulo->setObjectName(QStringLiteral("tituloCapturaSat"));
    cab->addWidget(titulo, 1);
    cerrar_ = botonCaptura(QStringLiteral("cerrar"), {}, "texto", tarjeta_);
    cerrar_->setIcon(iconoMaterial(QStringLiteral("close"), colores.onSurface, 22));
    cerrar_->setToolTip(QStringLiteral("Cerrar"));
    cerrar_->setAccessibleName(QStringLiteral("Cerrar"));
    connect(cerrar_, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    cab->addWidget(cerrar_);
    v->addLayout(cab);

    const QString nombre = linea_.nombreArticulo.trimmed();
    auto* lblNombre = textoCaptura(nombre.isEmpty() ? QStringLiteral(u"Renglón sin descripción") : nombre,
                                   nullptr, tarjeta_, 2);
    lblNombre->setObjectName(QStringLiteral("nombreLinea"));
    v->addWidget(lblNombre);

    // Created without a parent because setWidget makes the scroll area its owner further down.
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoCapturaSat"));
    auto* cv = new QVBoxLayout(cuerpo);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(16);
    // Without permission to link, the section's widgets are never created and their pointers stay
    // unset; that is why refrescarArticulo_ and refrescarStock_ check first.
    if (permitirArticulo_) cv->addWidget(seccionArticulo_());
    cv->addWidget(seccionConceptos_());
    cv->addWidget(seccionClaves_());
    cv->addStretch(1);
    // The object name matters beyond styling: acomodar_ finds the scroll area by it to work out
    // the card's height.
    auto* desplazable = new QScrollArea(tarjeta_);
    desplazable->setObjectName(QStringLiteral("desplazableCapturaSat"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setWidget(cuerpo);
    v->addWidget(desplazable, 1);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    botones->addStretch(1);
    cancelar_ = botonCaptura(QStringLiteral("cancelar"), QStringLiteral("Cancelar"), "texto", tarjeta_);
    connect(cancelar_, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    botones->addWidget(cancelar_);
    giroGuardar_ = new IndicadorCircular(16, 2, tarjeta_);
    giroGuardar_->hide();
    botones->addWidget(giroGuardar_);
    guardar_ = botonCaptura(QStringLiteral("guardar"), QStringLiteral("Guardar claves"), "lleno", tarjeta_);
    guardar_->setIcon(iconoMaterial(QStringLiteral("save"), colores.onPrimary, 18));
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarClaves_(); });
    botones->addWidget(guardar_);
    v->addLayout(botones);
}

// Builds three boxes that take turns: the chosen article, the linked one and the search. They are
// all added here, and refrescarArticulo_ decides which one is visible from articuloElegido_,
// articuloLigado_ and cambiandoArticulo_.
QWidget* CapturaSatLineaDialogo::seccionArticulo_() {
    const auto& colores = AppTheme::actual().colores;
    seccionArticulo_w_ = new QWidget;
    seccionArticulo_w_->setObjectName(QStringLiteral("seccionArticulo"));
    auto* v = new QVBoxLayout(seccionArticulo_w_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* titulo = textoCaptura(QStringLiteral("Producto del sistema"), "tituloPequeno", seccionArticulo_w_);
    v->addWidget(titulo);

    // Elegido: la tarjeta se rehace al elegir; cantidad y casilla se quedan.
    elegidoCaja_ = new QWidget(seccionArticulo_w_);
    elegidoCaja_->setObjectName(QStringLiteral("articuloElegido"));
    auto* ev = new QVBoxLayout(elegidoCaja_);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(8);
    auto* tarjetaElegido = new QFrame(elegidoCaja_);
    tarjetaElegido->setObjectName(QStringLiteral("tarjetaArticuloElegido"));
    tarjetaElegido->setStyleSheet(
        QStringLiteral("QFrame#tarjetaArticuloElegido { background: %1; border-radius: 12px; }")
            .arg(colores.primaryContainer.name()));
    // Left empty on purpose: the frame owns this layout and refrescarArticulo_ fills it on each
    // choice. That method casts it back to QHBoxLayout, so the type has to match.
    new QHBoxLayout(tarjetaElegido);
    ev->addWidget(tarjetaElegido);
    auto* filaCantidad = new QHBoxLayout;
    filaCantidad->addWidget(textoCaptura(QStringLiteral("Cantidad"), "etiquetaMediana", elegidoCaja_));
    txtCantidad_ = new QLineEdit(elegidoCaja_);
    txtCantidad_->setObjectName(QStringLiteral("cantidad"));
    txtCantidad_->setAccessibleName(QStringLiteral("Cantidad"));
    txtCantidad_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    txtCantidad_->setFixedWidth(110);
    connect(txtCantidad_, &QLineEdit::textChanged, this, [this] { refrescarStock_(); });
    filaCantidad->addWidget(txtCantidad_);
    filaCantidad->addStretch(1);
    ev->addLayout(filaCantidad);
    auto* chkDescontar = new QCheckBox(QStringLiteral("Descontar del inventario"), elegidoCaja_);
    chkDescontar->setObjectName(QStringLiteral("descontarInventario"));
    // The box writes the member and repaints just the stock line; rebuilding the whole section
    // from here is not needed, since nothing else in it depends on the mark.
    connect(chkDescontar, &QCheckBox::toggled, this, [this](bool marcado) {
        descontarStock_ = marcado;
        refrescarStock_();
    });
    ev->addWidget(chkDescontar);
    auto* lblStock = textoCaptura({}, "cuerpoPequeno", elegidoCaja_);
    lblStock->setObjectName(QStringLiteral("stockRestante"));
    ev->addWidget(lblStock);
    v->addWidget(elegidoCaja_);

    // Ya ligado: no cambia mientras el diálogo vive.
    ligadoCaja_ = new QWidget(seccionArticulo_w_);
    ligadoCaja_->setObjectName(QStringLiteral("articuloLigado"));
    // With no linked article the box stays empty, which is harmless because refrescarArticulo_
    // shows it only when there is one.
    if (articuloLigado_) {
        auto* lv = new QVBoxLayout(ligadoCaja_);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(8);
        auto* tarjeta = new QFrame(ligadoCaja_);
        tarjeta->setProperty("tarjeta", true);
        auto* h = new QHBoxLayout(tarjeta);
        h->setContentsMargins(10, 8, 10, 8);
        const QString url = articuloLigado_->imagenUrl.value_or(QString()).trimmed();
        h->addWidget(new MiniaturaArticuloSat(
            url.isEmpty() ? std::nullopt : std::optional<QString>(urlImagenArticuloPantalla(url)), 44,
            tarjeta));
        auto* col = new QVBoxLayout;
        col->addWidget(textoCaptura(articuloLigado_->nombre, nullptr, tarjeta, 2));
        QStringList partes;
        if (!articuloLigado_->sku.trimmed().isEmpty())
            partes << QStringLiteral("SKU ") + articuloLigado_->sku;
        if (articuloLigado_->cantidad)
            partes << QStringLiteral("Cant. ") + textoCantidad(*articuloLigado_->cantidad);
        // The inventory part is always present, while SKU and quantity may be missing. A line with
        // quantity 2 and 2 units deducted reads "Cant. 2 · −2 del inventario"; anything below 1
        // says that nothing was deducted.
        partes << (articuloLigado_->stockDescontado < 1
                       ? QStringLiteral("sin descontar inventario")
                       : QStringLiteral(u"−") + QString::number(articuloLigado_->stockDescontado) +
                             QStringLiteral(" del inventario"));
        auto* detalle = textoCaptura(partes.join(QStringLiteral(u" · ")), "cuerpoPequeno", tarjeta);
        detalle->setObjectName(QStringLiteral("detalleArticuloLigado"));
        col->addWidget(detalle);
        h->addLayout(col, 1);
        lv->addWidget(tarjeta);
        auto* botonesLigado = new QWidget(ligadoCaja_);
        auto* fila = new FilaAjustable(botonesLigado, 8, Qt::AlignLeft);
        fila->setContentsMargins(0, 0, 0, 0);
        auto* cambiar = botonCaptura(QStringLiteral("cambiarProducto"), QStringLiteral("Cambiar producto"),
                                     "contorno", botonesLigado);
        // Changing only raises a flag that swaps the linked card for the search. The link itself
        // stays as it was until another article is confirmed, which is what lets conservar_ undo
        // it.
        connect(cambiar, &QPushButton::clicked, this, [this] {
            cambiandoArticulo_ = true;
            refrescar_();
        });
        fila->addWidget(cambiar);
        auto* desligar = botonCaptura(QStringLiteral("desligar"),
                                      articuloLigado_->stockDescontado < 1
                                          ? QStringLiteral("Desligar")
                                          : QStringLiteral("Desligar y regresar al inventario"),
                                      "texto", botonesLigado);
        // Unlinking closes straight away with desligar as the one field set; no keys are validated
        // or sent along. Whoever receives the capture carries out the unlinking and any return to
        // inventory.
        connect(desligar, &QPushButton::clicked, this, [this] {
            CapturaSatLinea r;
            r.desligar = true;
            cerrarCon(r);
        });
        fila->addWidget(desligar);
        lv->addWidget(botonesLigado);
    }
    v->addWidget(ligadoCaja_);

    busquedaCaja_ = new QWidget(seccionArticulo_w_);
    busquedaCaja_->setObjectName(QStringLiteral("busquedaArticulo"));
    auto* bv = new QVBoxLayout(busquedaCaja_);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(8);
    bv->addWidget(textoCaptura(
        QStringLiteral(u"Si ya lo tienes en el catálogo, lígalo: toma sus claves SAT y descuenta stock."),
        "cuerpoPequeno", busquedaCaja_));
    txtBuscarArticulo_ = campoBusquedaCaptura(QStringLiteral("buscarArticulo"),
                                              QStringLiteral("Buscar producto (nombre o SKU)"), busquedaCaja_,
                                              &giroArticulos_, bv);
    connect(txtBuscarArticulo_, &QLineEdit::textChanged, this,
            [this](const QString& t) { onBuscarArticuloCambiado_(t); });
    listaResultados_ = new QWidget(busquedaCaja_);
    listaResultados_->setObjectName(QStringLiteral("resultadosArticulo"));
    auto* rl = new QVBoxLayout(listaResultados_);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    bv->addWidget(listaResultados_);
    sinProductos_ =
        textoCaptura(QStringLiteral("Sin productos con ese texto"), "cuerpoPequeno", busquedaCaja_);
    sinProductos_->setObjectName(QStringLiteral("sinProductos"));
    bv->addWidget(sinProductos_);
    conservar_ = botonCaptura(QStringLiteral("conservarProducto"),
                              QStringLiteral("Conservar producto actual"), "texto", busquedaCaja_);
    // Goes back to the linked card by lowering the flag; the search text and its results are left
    // in place for the next time.
    connect(conservar_, &QPushButton::clicked, this, [this] {
        cambiandoArticulo_ = false;
        refrescar_();
    });
    bv->addWidget(conservar_, 0, Qt::AlignLeft);
    v->addWidget(busquedaCaja_);
    return seccionArticulo_w_;
}

QWidget* CapturaSatLineaDialogo::seccionConceptos_() {
    seccionConceptos_w_ = new QWidget;
    seccionConceptos_w_->setObjectName(QStringLiteral("seccionConceptos"));
    auto* v = new QVBoxLayout(seccionConceptos_w_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(textoCaptura(QStringLiteral("Conceptos guardados"), "tituloPequeno", seccionConceptos_w_));
    txtBuscarConcepto_ = campoBusquedaCaptura(QStringLiteral("buscarConcepto"),
                                              QStringLiteral(u"Buscar concepto (recarga, servicio…)"),
                                              seccionConceptos_w_, &giroConceptos_, v);
    // There is no minimum length here, unlike the article search: clearing the field also starts
    // the timer and brings back the suggestions without a filter.
    connect(txtBuscarConcepto_, &QLineEdit::textChanged, this, [this] { esperaConceptos_.start(); });
    sinConceptos_ =
        textoCaptura(QStringLiteral(u"Sin conceptos guardados todavía; captura las claves abajo."),
                     "cuerpoPequeno", seccionConceptos_w_);
    sinConceptos_->setObjectName(QStringLiteral("sinConceptos"));
    v->addWidget(sinConceptos_);
    listaSugerencias_ = new QWidget(seccionConceptos_w_);
    listaSugerencias_->setObjectName(QStringLiteral("sugerenciasConcepto"));
    auto* sl = new QVBoxLayout(listaSugerencias_);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(6);
    v->addWidget(listaSugerencias_);
    chkRecordar_ = new QCheckBox(QStringLiteral(u"Recordar para renglones parecidos"), seccionConceptos_w_);
    chkRecordar_->setObjectName(QStringLiteral("recordar"));
    // The initial mark is set before connecting, so the handler does not run for it and recordar_
    // keeps its default until the user touches the box.
    chkRecordar_->setChecked(recordar_);
    connect(chkRecordar_, &QCheckBox::toggled, this, [this](bool m) { recordar_ = m; });
    v->addWidget(chkRecordar_);
    return seccionConceptos_w_;
}

// Builds the part for capturing keys by hand. Titles and notes start empty because refrescar_
// writes them according to the route in force.
QWidget* CapturaSatLineaDialogo::seccionClaves_() {
    auto* seccion = new QWidget;
    seccion->setObjectName(QStringLiteral("seccionClaves"));
    auto* v = new QVBoxLayout(seccion);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    tituloClaves_ = textoCaptura({}, "tituloPequeno", seccion);
    tituloClaves_->setObjectName(QStringLiteral("tituloClaves"));
    v->addWidget(tituloClaves_);
    notaClaves_ = textoCaptura({}, "cuerpoPequeno", seccion);
    notaClaves_->setObjectName(QStringLiteral("notaClaves"));
    v->addWidget(notaClaves_);
    descripcionCaja_ = new QWidget(seccion);
    auto* dv = new QVBoxLayout(descripcionCaja_);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->setSpacing(4);
    dv->addWidget(
        textoCaptura(QStringLiteral(u"Descripción del concepto"), "etiquetaMediana", descripcionCaja_));
    txtDescripcion_ = new QLineEdit(descripcionCaja_);
    txtDescripcion_->setObjectName(QStringLiteral("descripcionConcepto"));
    txtDescripcion_->setAccessibleName(QStringLiteral(u"Descripción del concepto"));
    txtDescripcion_->setMaxLength(240);
    dv->addWidget(txtDescripcion_);
    v->addWidget(descripcionCaja_);
    pickersCaja_ = new QWidget(seccion);
    pickers_ = new QVBoxLayout(pickersCaja_);
    pickers_->setContentsMargins(0, 0, 0, 0);
    pickers_->setSpacing(8);
    v->addWidget(pickersCaja_);
    v->addWidget(textoCaptura(QStringLiteral("Objeto de impuesto"), "etiquetaMediana", seccion));
    cmbObjetoImp_ = new QComboBox(seccion);
    cmbObjetoImp_->setObjectName(QStringLiteral("objetoImp"));
    cmbObjetoImp_->setAccessibleName(QStringLiteral("Objeto de impuesto"));
    // Each code travels as the item's data, so the handler and findData work with "02" and not
    // with the visible label.
    for (const QString& c : objetosImpCaptura())
        cmbObjetoImp_->addItem(etiquetaObjetoImpCaptura(c), c);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // refrescarClaves_ can move the combo without this handler writing objetoImp_ again.
    connect(cmbObjetoImp_, &QComboBox::activated, this, [this](int i) {
        const QString c = cmbObjetoImp_->itemData(i).toString();
        objetoImp_ = c.isEmpty() ? QStringLiteral("02") : c;
    });
    v->addWidget(cmbObjetoImp_);
    // Goes last because it fills pickersCaja_ and moves cmbObjetoImp_, which have just been
    // created.
    refrescarClaves_();
    return seccion;
}

void CapturaSatLineaDialogo::refrescarClaves_() {
    // Los buscadores se rehacen con los valores de ahora (uno por tipo y artículo elegido).
    vaciarCaptura(pickersCaja_);
    // Zero stands for no chosen article. The id ends up in the object names, so the pickers are
    // "claveProdServ_0" before choosing and carry the article's id afterwards.
    const qint64 idElegido = articuloElegido_ ? articuloElegido_->idArticulo : 0;
    // The picker receives the present key at construction and reports changes through the
    // callback. The member is the value that gets saved, so code that changes it directly must
    // call refrescarClaves_ for the screen to follow.
    auto* prodServ = new CmbBusquedaClaveSat(
        TipoBusquedaClaveSat::prodServ, claveProdServ_, QStringLiteral("ClaveProdServ"),
        QStringLiteral(u"Buscar clave o descripción…"),
        [this](const QString& clave) { claveProdServ_ = clave.trimmed(); }, pickersCaja_);
    prodServ->setObjectName(QStringLiteral("claveProdServ_%1").arg(idElegido));
    pickers_->addWidget(prodServ);
    // The unit is stored trimmed and in capitals, the same form used for the article's unit in
    // ligarArticulo_; without that, "h87" against "H87" would count as a change.
    auto* unidad = new CmbBusquedaClaveSat(
        TipoBusquedaClaveSat::unidad, claveUnidad_, QStringLiteral("ClaveUnidad"),
        QStringLiteral(u"Buscar clave o descripción…"),
        [this](const QString& clave) { claveUnidad_ = clave.trimmed().toUpper(); }, pickersCaja_);
    unidad->setObjectName(QStringLiteral("claveUnidad_%1").arg(idElegido));
    pickers_->addWidget(unidad);
    cmbObjetoImp_->setCurrentIndex(cmbObjetoImp_->findData(objetoImp_));
}

// Repaints everything that depends on the route: the article boxes, the concepts, the titles and
// the buttons. It does not rebuild the key pickers, so whoever changes the keys calls
// refrescarClaves_ before this.
void CapturaSatLineaDialogo::refrescar_() {
    refrescarArticulo_();
    refrescarConceptos_();
    if (articuloElegido_) {
        // The title looks at the key stored in the article, not at the one in the field, so
        // "(faltan)" remains even after the user picks a key here.
        const bool completa = claveProdServSatCompleta(articuloElegido_->claveProdServ.trimmed());
        tituloClaves_->setText(completa ? QStringLiteral(u"Claves SAT del artículo")
                                        : QStringLiteral(u"Claves SAT del artículo (faltan)"));
        tituloClaves_->setStyleSheet(completa ? QString()
                                              : QStringLiteral("color: %1;").arg(QColor(0xE65100).name()));
    } else {
        tituloClaves_->setText(esCinta_() && !tieneArticulo_() ? QStringLiteral("Nuevo concepto")
                                                               : QStringLiteral("Capturar claves"));
        tituloClaves_->setStyleSheet(QString());
    }
    const bool conArticulo = tieneArticulo_() || articuloElegido_;
    notaClaves_->setVisible(conArticulo);
    notaClaves_->setText(
        articuloElegido_ && claveProdServSatCompleta(articuloElegido_->claveProdServ.trimmed())
            ? QStringLiteral(u"Precargadas del catálogo; si las cambias se actualiza el artículo.")
            : QStringLiteral(u"Se guardan en el renglón y también en el artículo del catálogo."));
    // The same condition under which guardarClaves_ goes on to create a concept, so the
    // description is asked for exactly when it will be used.
    descripcionCaja_->setVisible(esCinta_() && !tieneArticulo_() && !articuloElegido_);
    refrescarBotones_();
}

// The order of the branches follows guardarClaves_, so the button's label names what pressing it
// will do. If a route is added there, it needs its text here.
void CapturaSatLineaDialogo::refrescarBotones_() {
    if (articuloElegido_)
        guardar_->setText(QStringLiteral("Ligar producto"));
    else if (esCinta_() && !tieneArticulo_())
        guardar_->setText(QStringLiteral("Guardar concepto"));
    else
        guardar_->setText(QStringLiteral("Guardar claves"));
    // While a concept is being created, every way of ending the dialog with another answer is
    // shut: close, cancel, save and the suggestion cards.
    cerrar_->setEnabled(!guardando_);
    cancelar_->setEnabled(!guardando_);
    guardar_->setEnabled(!guardando_);
    giroGuardar_->setVisible(guardando_);
    for (auto* b : listaSugerencias_->findChildren<QPushButton*>())
        b->setEnabled(!guardando_);
}

void CapturaSatLineaDialogo::refrescarArticulo_() {
    if (!seccionArticulo_w_) return;
    const bool elegido = articuloElegido_.has_value();
    // A chosen article outranks the linked one, and the linked one shows unless the user asked to
    // change it. With a link and cambiandoArticulo_ raised, both flags are false and the search
    // appears; without a link, the search is what shows at the start.
    const bool ligado = !elegido && articuloLigado_ && !cambiandoArticulo_;
    elegidoCaja_->setVisible(elegido);
    ligadoCaja_->setVisible(ligado);
    busquedaCaja_->setVisible(!elegido && !ligado);
    conservar_->setVisible(articuloLigado_.has_value());
    giroArticulos_->setVisible(buscando_);

    // The cards are rebuilt from resultados_ on each call, so that list is the single source of
    // what appears.
    vaciarCaptura(listaResultados_);
    QPointer<CapturaSatLineaDialogo> yo(this);
    for (const ArticuloListaItem& a : resultados_) {
        QHBoxLayout* h = nullptr;
        auto* tarjeta = tarjetaTocableCaptura(QStringLiteral("resultadoArticulo"), listaResultados_, &h);
        h->addWidget(new MiniaturaArticuloSat(
            a.urlsGaleria().isEmpty() ? std::nullopt : std::optional<QString>(a.urlsGaleria().first()), 44,
            tarjeta));
        auto* col = new QVBoxLayout;
        col->addWidget(textoCaptura(a.nombre, nullptr, tarjeta, 2));
        QStringList partes;
        if (!a.sku.trimmed().isEmpty()) partes << a.sku;
        partes << textoStockCaptura(a);
        const QString cps = a.claveProdServ.trimmed();
        partes << (claveProdServSatCompleta(cps) ? QStringLiteral("SAT ") + cps : QStringLiteral("sin SAT"));
        col->addWidget(textoCaptura(partes.join(QStringLiteral(u" · ")), "cuerpoPequeno", tarjeta));
        h->addLayout(col, 1);
        h->addWidget(textoCaptura(formatoMoneda(a.precioVenta), nullptr, tarjeta));
        // Has to wait until the thumbnail and the texts are in, since it affects the children
        // present now.
        transparenteAlClicCaptura(tarjeta);
        // QPushButton works out its size from its own text and icon and ignores the layout placed
        // inside it; without this minimum the card would be squashed to the height of an empty
        // button.
        tarjeta->setMinimumHeight(h->sizeHint().height());
        // The card keeps its own copy because resultados_ may be replaced by another search before
        // the tap arrives.
        const ArticuloListaItem articulo = a;
        connect(tarjeta, &QPushButton::clicked, this, [yo, articulo] {
            if (yo) yo->elegirArticulo(articulo);
        });
        listaResultados_->layout()->addWidget(tarjeta);
    }
    // The notice needs two characters, no results and no search under way, so it does not claim
    // there is nothing before the search has been answered.
    sinProductos_->setVisible(txtBuscarArticulo_->text().trimmed().size() >= 2 && resultados_.isEmpty() &&
                              !buscando_);

    auto* tarjetaElegido = elegidoCaja_->findChild<QFrame*>(QStringLiteral("tarjetaArticuloElegido"));
    vaciarCaptura(tarjetaElegido);
    auto* chk = elegidoCaja_->findChild<QCheckBox*>(QStringLiteral("descontarInventario"));
    if (elegido) {
        const ArticuloListaItem& a = *articuloElegido_;
        auto* h = static_cast<QHBoxLayout*>(tarjetaElegido->layout());
        h->setContentsMargins(10, 8, 10, 8);
        h->addWidget(new MiniaturaArticuloSat(a.primeraImagenDisponible(), 56, tarjetaElegido));
        // The texts get a widget of their own instead of a bare layout because vaciarCaptura
        // disposes of direct widgets; in a nested layout they would remain in the frame after each
        // change.
        auto* info = new QWidget(tarjetaElegido);
        auto* col = new QVBoxLayout(info);
        col->setContentsMargins(0, 0, 0, 0);
        auto* nombre = textoCaptura(a.nombre, nullptr, info, 2);
        QFont f = nombre->font();
        f.setBold(true);
        nombre->setFont(f);
        col->addWidget(nombre);
        QStringList partes;
        if (!a.sku.trimmed().isEmpty()) partes << QStringLiteral("SKU ") + a.sku;
        partes << textoStockCaptura(a) << formatoMoneda(a.precioVenta);
        auto* detalle = textoCaptura(partes.join(QStringLiteral(u" · ")), "cuerpoPequeno", info);
        detalle->setObjectName(QStringLiteral("detalleArticuloElegido"));
        col->addWidget(detalle);
        h->addWidget(info, 1);
        auto* quitar = botonCaptura(QStringLiteral("quitarProducto"), {}, "texto", tarjetaElegido);
        quitar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurface, 20));
        quitar->setToolTip(QStringLiteral("Quitar producto"));
        connect(quitar, &QPushButton::clicked, this, [yo] {
            if (yo) yo->quitarArticuloElegido_();
        });
        h->addWidget(quitar, 0, Qt::AlignTop);
        // A service has no stock to deduct, so the box is hidden for it; elegirArticulo has also
        // set descontarStock_ to false.
        chk->setVisible(!a.esServicio);
        // Blocks toggled while the box is brought in line with the member, so the handler does not
        // treat the repaint as a user's choice; the stock line is refreshed just below anyway.
        const QSignalBlocker bloqueo(chk);
        chk->setChecked(descontarStock_);
    }
    refrescarStock_();
}

// Previews the stock left after linking. It runs on each change of quantity, mark or article, and
// hides when nothing would be deducted.
void CapturaSatLineaDialogo::refrescarStock_() {
    if (!elegidoCaja_) return;
    auto* lbl = elegidoCaja_->findChild<QLabel*>(QStringLiteral("stockRestante"));
    const bool ver = articuloElegido_ && !articuloElegido_->esServicio && descontarStock_;
    lbl->setVisible(ver);
    if (!ver) return;
    // Text that can't be read as an amount counts as zero here, so the preview shows the stock
    // unchanged; ligarArticulo_ is the one that rejects it.
    const double cantidad = parsearMontoCapturado(txtCantidad_->text()).value_or(0);
    // With a stock of 10 and a quantity of 2.6 typed, 3 is subtracted and 7 remains. A negative
    // result is painted in the error colour but does not stop the link.
    const double queda = articuloElegido_->stock - std::round(cantidad);
    lbl->setText(QStringLiteral("Stock ") + formatoCantidadStock(articuloElegido_->stock) +
                 QStringLiteral(u" → ") + json::numeroComoTexto(queda));
    lbl->setStyleSheet(queda < 0 ? QStringLiteral("color: %1;").arg(AppTheme::actual().colores.error.name())
                                 : QString());
}

void CapturaSatLineaDialogo::refrescarConceptos_() {
    const bool ver = muestraConceptos();
    seccionConceptos_w_->setVisible(ver);
    giroConceptos_->setVisible(cargandoSugerencias_);
    // The empty notice waits for the load to end, so it doesn't flash while the first suggestions
    // are on their way.
    sinConceptos_->setVisible(sugerencias_.isEmpty() && !cargandoSugerencias_);
    chkRecordar_->setVisible(esCinta_() && !tieneArticulo_());
    vaciarCaptura(listaSugerencias_);
    const auto& colores = AppTheme::actual().colores;
    QPointer<CapturaSatLineaDialogo> yo(this);
    for (const ConceptoFacturable& c : sugerencias_) {
        QHBoxLayout* h = nullptr;
        auto* tarjeta = tarjetaTocableCaptura(QStringLiteral("sugerenciaConcepto"), listaSugerencias_, &h);
        // The comparison ignores case. It changes the icon and nothing else: a suggestion matched
        // by alias is chosen like the others.
        const bool alias = c.coincidencia.toUpper() == QStringLiteral("ALIAS");
        h->addWidget(alias ? iconoCaptura(QStringLiteral("auto_awesome"), colores.tertiary, 20, tarjeta)
                           : iconoCaptura(QStringLiteral("sell"), colores.onSurfaceVariant, 20, tarjeta));
        auto* col = new QVBoxLayout;
        col->addWidget(textoCaptura(c.descripcion, nullptr, tarjeta, 2));
        col->addWidget(textoCaptura(c.claveProdServ + QStringLiteral(u" · ") + c.claveUnidad +
                                        QStringLiteral(u" · Obj ") + c.objetoImp,
                                    "cuerpoPequeno", tarjeta));
        h->addLayout(col, 1);
        transparenteAlClicCaptura(tarjeta);
        tarjeta->setMinimumHeight(h->sizeHint().height());
        // The cards are new on each repaint and are born enabled, so the lock has to be applied
        // again in case suggestions arrive while a concept is being saved.
        tarjeta->setEnabled(!guardando_);
        const ConceptoFacturable concepto = c;
        connect(tarjeta, &QPushButton::clicked, this, [yo, concepto] {
            if (yo) yo->elegirConcepto_(concepto);
        });
        listaSugerencias_->layout()->addWidget(tarjeta);
    }
}

// Picking a saved concept closes at once with its id and the remember mark. The keys in the fields
// are neither validated nor sent, because the concept brings its own.
void CapturaSatLineaDialogo::elegirConcepto_(const ConceptoFacturable& concepto) {
    CapturaSatLinea r;
    r.idConcepto = concepto.idConcepto;
    r.recordar = recordar_;
    cerrarCon(r);
}

void CapturaSatLineaDialogo::onBuscarArticuloCambiado_(const QString& texto) {
    // Stopped before looking at the text, so a search left pending by a longer text does not go
    // out once the field drops below two characters.
    esperaArticulos_.stop();
    if (texto.trimmed().size() < 2) {
        resultados_.clear();
        refrescarArticulo_();
        return;
    }
    esperaArticulos_.start();
    // Repaints while waiting, for the sake of the notice about missing products; the previous
    // results stay on screen until the new answer replaces them.
    refrescarArticulo_();
}

// Takes the article's keys as the starting point, field by field, and keeps what was captured
// wherever the catalogue has nothing valid. Nothing is saved yet: the link is made on confirming.
void CapturaSatLineaDialogo::elegirArticulo(const ArticuloListaItem& a) {
    articuloElegido_ = a;
    descontarStock_ = !a.esServicio;
    const QString cps = a.claveProdServ.trimmed();
    if (claveProdServSatCompleta(cps)) claveProdServ_ = cps;
    // The article's own unit comes first. If it has none, only the untouched default gives way:
    // "ACT" becomes "E48" for a service or "H87" for a product, while a unit the user had picked,
    // say "KGM", stays.
    const QString unidad = a.claveUnidad.trimmed().toUpper();
    if (!unidad.isEmpty())
        claveUnidad_ = unidad;
    else if (claveUnidad_ == QStringLiteral("ACT"))
        claveUnidad_ = a.esServicio ? QStringLiteral("E48") : QStringLiteral("H87");
    const QString objeto = a.objetoImp.trimmed();
    if (objetosImpCaptura().contains(objeto)) objetoImp_ = objeto;
    // The pickers are rebuilt first because the three keys have just changed outside them;
    // refrescar_ then updates the rest.
    refrescarClaves_();
    refrescar_();
}

void CapturaSatLineaDialogo::quitarArticuloElegido_() {
    articuloElegido_.reset();
    // Lowering this flag returns to the linked card if the line had a link, instead of to the
    // search.
    cambiandoArticulo_ = false;
    refrescarClaves_();
    refrescar_();
    // The concept section may be about to show again, so an empty list is requested once more; one
    // that already has suggestions is reused.
    if (sugerencias_.isEmpty())
        lanzar(cargarSugerencias_(QString()), QStringLiteral("CapturaSat"));
}

// Returns the first problem as text ready to show, or nullopt if there is none. It checks the form
// of the keys, not whether they exist in the SAT catalogue.
std::optional<QString> CapturaSatLineaDialogo::errorClaves_() const {
    if (!claveProdServSatCompleta(claveProdServ_.trimmed()))
        return QStringLiteral(u"Elige una ClaveProdServ SAT (8 dígitos)");
    // Accepts 1 to 20 capitals or digits: "H87" passes, while "H-87" and an empty unit do not. It
    // is static so the expression is built once.
    static const QRegularExpression unidad(QStringLiteral("^[A-Z0-9]{1,20}$"));
    if (!unidad.match(claveUnidad_.trimmed().toUpper()).hasMatch())
        return QStringLiteral("Elige una ClaveUnidad SAT");
    return std::nullopt;
}

// Sends the save down one of three routes: link the chosen article, create a concept for a tape
// line without an article, or return the typed keys. The article goes first because its keys have
// their own rules in ligarArticulo_.
void CapturaSatLineaDialogo::guardarClaves_() {
    if (guardando_) return;
    if (articuloElegido_) {
        ligarArticulo_();
        return;
    }
    if (const auto error = errorClaves_()) {
        AppSnackbar::banner(QStringLiteral("Claves SAT"), *error);
        return;
    }
    // The description becomes the new concept's name, so blanks alone are turned away before any
    // request is made.
    if (esCinta_() && !tieneArticulo_()) {
        if (txtDescripcion_->text().trimmed().isEmpty()) {
            AppSnackbar::banner(QStringLiteral("Concepto"),
                                QStringLiteral(u"Escribe la descripción del concepto"));
            return;
        }
        lanzar(crearConcepto_(), QStringLiteral("CapturaSat"));
        return;
    }
    // For the remaining lines nothing is sent from here: the capture goes back with the three
    // keys, and saving them is up to the receiver or to the guardar that mostrar was given.
    CapturaSatLinea r;
    r.claveProdServ = claveProdServ_;
    r.claveUnidad = claveUnidad_;
    r.objetoImp = objetoImp_;
    cerrarCon(r);
}

void CapturaSatLineaDialogo::ligarArticulo_() {
    const ArticuloListaItem& a = *articuloElegido_;
    const std::optional<double> cantidad = parsearMontoCapturado(txtCantidad_->text());
    // One check covers an empty field, text that isn't an amount, zero and negatives.
    if (!cantidad || *cantidad <= 0) {
        AppSnackbar::banner(QStringLiteral("Producto"), QStringLiteral("Escribe la cantidad (mayor a 0)"));
        return;
    }
    const bool descontar = descontarStock_ && !a.esServicio;
    // Stock is deducted in whole units. With the box marked 1.5 is rejected, and without it the
    // same 1.5 is accepted; the 0.0001 margin forgives floating point residue.
    if (descontar && std::abs(*cantidad - std::round(*cantidad)) > 0.0001) {
        AppSnackbar::banner(QStringLiteral("Producto"),
                            QStringLiteral("Para descontar inventario la cantidad debe ser entera"));
        return;
    }
    const QString cps = a.claveProdServ.trimmed();
    // True when the catalogue's keys are complete and were left as they came. An article without a
    // unit fails this, because elegirArticulo filled in "H87" and the catalogue still says
    // nothing, so the keys are treated as captured.
    const bool propias = claveProdServSatCompleta(cps) && cps == claveProdServ_ &&
                         a.claveUnidad.trimmed().toUpper() == claveUnidad_ &&
                         a.objetoImp.trimmed() == objetoImp_;
    if (!propias) {
        // The article's own unchanged keys skip this check; anything edited or filled in has to
        // pass it.
        if (const auto error = errorClaves_()) {
            AppSnackbar::banner(QStringLiteral(u"Claves SAT del artículo"), *error);
            return;
        }
    }
    CapturaSatLinea r;
    r.idArticulo = a.idArticulo;
    r.cantidad = *cantidad;
    r.descontarStock = descontar;
    // Leaving the keys out tells the receiver that the article's are valid as they stand. They
    // travel only when they differ, since then the catalogue is to be updated too.
    if (!propias) {
        r.claveProdServ = claveProdServ_;
        r.claveUnidad = claveUnidad_;
        r.objetoImp = objetoImp_;
    }
    cerrarCon(r);
}

// Loads suggestions for the text, with the line's name as extra context. It runs from the
// constructor, from the pause in typing and when a chosen article is removed; the text comes by
// value so that it lives through the wait.
QCoro::Task<> CapturaSatLineaDialogo::cargarSugerencias_(QString texto) {
    auto* api = buscarSiExiste<ApiVentasService>();
    if (!api) co_return;
    cargandoSugerencias_ = true;
    // Repaints before the request so the ring appears and the empty notice hides.
    refrescarConceptos_();
    const QString contexto = linea_.nombreArticulo;
    auto lista = co_await intentar(api->listarConceptosFacturables(texto, contexto));
    if (lista) {
        // Gana la última respuesta en llegar, sea del texto que sea.
        if (abierto_) sugerencias_ = std::move(lista).valor();
    } else {
        // Sin sugerencias la captura sigue a mano; la falla queda en la consola.
        qDebug().noquote() << QStringLiteral("[CapturaSat] sugerencias: ") +
                                  textoDeFallo(lista.fallo(), QString(), TextoDeFallo::tecnico, true);
    }
    // Once done has run there is nothing to repaint. For an open dialog the loading flag is
    // lowered on success and on failure alike, or the ring would spin forever.
    if (!abierto_) co_return;
    cargandoSugerencias_ = false;
    refrescarConceptos_();
    refrescarBotones_();
}

// Searches the catalogue and keeps the first kMaxResultados. Here an answer counts only if the
// field still holds the same trimmed text: one for "caf" that arrives when the field says "cafe"
// is discarded.
QCoro::Task<> CapturaSatLineaDialogo::buscarArticulos_(QString texto) {
    auto* api = buscarSiExiste<ApiArticuloService>();
    if (!api) co_return;
    buscando_ = true;
    refrescarArticulo_();
    auto lista = co_await intentar(api->obtenerArticulos(texto));
    if (lista) {
        // Solo si el campo sigue diciendo lo mismo.
        if (abierto_ && txtBuscarArticulo_->text().trimmed() == texto)
            resultados_ = lista->mid(0, kMaxResultados);
    } else {
        // Sin resultados la búsqueda se puede repetir; la falla queda en la consola.
        qDebug().noquote() << QStringLiteral("[CapturaSat] artículos: ") +
                                  textoDeFallo(lista.fallo(), QString(), TextoDeFallo::tecnico, true);
    }
    if (!abierto_) co_return;
    // Lowered even when the answer was discarded or failed, so the ring does not depend on having
    // results.
    buscando_ = false;
    refrescarArticulo_();
}

namespace {

// El renglón de cinta al que se asigna el concepto nuevo, y si antes hay que desligarle un
// artículo (un renglón nunca queda con concepto y artículo a la vez).
struct DestinoConceptoCinta {
    // Zero means the line has no movement; the concept is then created and returned without being
    // assigned to anything.
    qint64 idMovimiento = 0;
    bool desligarArticulo = false;
    bool recordar = true;
};

// El concepto nuevo de un renglón de cinta es lo comprometido: se crea con su clave (la misma si
// el intento anterior quedó sin respuesta, aunque la captura se haya cerrado) y se asigna a su
// renglón en el mismo trabajo. Cerrada la captura o la pantalla, el concepto no queda suelto.
QCoro::Task<ConceptoFacturable> crearConceptoDeCinta(ApiVentasService& api, ClavesEnDuda claves,
                                                     DatosConceptoFacturable datos, DestinoConceptoCinta destino,
                                                     IdentidadSesion quien) {
    // Copied before datos is moved in the next statement. The order in which call arguments are
    // evaluated is not fixed, so reading the key inside that call could find it already emptied.
    const QString clave = datos.idempotencyKey;
    auto alta = claves.esperar(clave, api.crearConceptoFacturable(std::move(datos)));
    // If creation fails, the exception leaves from here and neither the unlinking nor the
    // assignment is attempted.
    const ConceptoFacturable concepto = co_await std::move(alta);
    auto* clientes = buscarSiExiste<ApiClienteService>();
    // Quien lo creó ya no tiene la sesión: el renglón no se toca con la de otro.
    if (concepto.idConcepto < 1 || destino.idMovimiento < 1 || !clientes || !SesionUsuario::esDe(quien))
        co_return concepto;
    if (destino.desligarArticulo) {
        // The request carries the movement and no article, which is how the link is removed.
        ArticuloMovimientoCinta sinArticulo;
        sinArticulo.idMovimiento = destino.idMovimiento;
        auto quitar = clientes->vincularArticuloMovimientoCintaCxc(std::move(sinArticulo));
        // Awaited before assigning, so the concept reaches a line whose article has already been
        // released; a failure here also prevents the assignment.
        co_await std::move(quitar);
    }
    auto asignar = clientes->asignarConceptoMovimientoCintaCxc(destino.idMovimiento, concepto.idConcepto,
                                                               destino.recordar);
    co_await std::move(asignar);
    co_return concepto;
}

} // namespace

// Creates the concept through the session's committed work and then handles four outcomes: stored
// on the device for later, failed, created without a valid id, or created properly. Just the last
// one closes the dialog; the others leave it open with what was typed.
QCoro::Task<> CapturaSatLineaDialogo::crearConcepto_() {
    auto* api = buscarSiExiste<ApiVentasService>();
    if (!api) {
        AppSnackbar::banner(QStringLiteral("Concepto"), QStringLiteral("No se pudo guardar el concepto"));
        co_return;
    }
    const QString descripcion = txtDescripcion_->text().trimmed();
    DatosConceptoFacturable datos;
    datos.descripcion = descripcion;
    datos.claveProdServ = claveProdServ_;
    datos.claveUnidad = claveUnidad_;
    datos.objetoImp = objetoImp_;
    // The lambda further down carries a copy of clavesAlta_, so crearConceptoDeCinta waits on the
    // same key that is obtained here.
    datos.idempotencyKey = clavesAlta_.clave(QStringLiteral("concepto-facturable"), descripcion);
    DestinoConceptoCinta destino;
    destino.idMovimiento = linea_.idMovimientoCinta.value_or(0);
    destino.desligarArticulo = articuloLigado_.has_value();
    destino.recordar = recordar_;
    // Raised before the work starts: from this point guardarClaves_ ignores another press and done
    // refuses a plain cancel.
    guardando_ = true;
    refrescarBotones_();
    auto tarea = SesionUsuario::actual()->comprometer<ConceptoFacturable>(
        QStringLiteral("CapturaSat.concepto"),
        [api, claves = clavesAlta_, datos, destino] {
            return crearConceptoDeCinta(*api, claves, datos, destino, ContextoOffline::duenoActual());
        },
        avisoComprometido<ConceptoFacturable>(QStringLiteral("Concepto"),
                                              QStringLiteral(u"Concepto «") + descripcion + QStringLiteral(u"» guardado"),
                                              QStringLiteral("Concepto")));
    auto creado = co_await intentar(tarea);
    if (const auto* g = creado.guardado()) {
        // Quedó en el equipo: se crea y se asigna al volver la conexión.
        AppSnackbar::banner(QStringLiteral("Concepto"), g->mensaje());
    } else if (!creado) {
        // De una petición, su texto técnico; de otra falla, su propio texto.
        avisarFallo(
            creado,
            {.titulo = QStringLiteral("Concepto"), .texto = TextoDeFallo::tecnico, .textoPropio = true});
    } else if (abierto_) {
        // An answer without a valid id counts as a failure, because there would be no concept to
        // hand to the line.
        if (creado->idConcepto < 1) {
            AppSnackbar::banner(QStringLiteral("Concepto"), QStringLiteral("No se pudo guardar el concepto"));
        } else {
            CapturaSatLinea r;
            r.idConcepto = creado->idConcepto;
            r.recordar = recordar_;
            // Lowered before closing, as done looks at this flag to decide whether the dialog may
            // close.
            guardando_ = false;
            cerrarCon(r);
            co_return;
        }
    }
    // Reached by the outcomes that did not close the dialog; the buttons come back so the user can
    // try again or cancel.
    if (!abierto_) co_return;
    guardando_ = false;
    refrescarBotones_();
}

// Every close passes through here, Escape included. A rejection that carries no result is ignored
// during saving; one that brings a result, or an acceptance, goes on.
void CapturaSatLineaDialogo::done(int resultado) {
    // Mientras se guarda el concepto no se cierra.
    if (guardando_ && resultado == QDialog::Rejected && !estado()->resultado.has_value()) return;
    // Lowered before the base class closes, so a search that answers afterwards finds it false and
    // leaves the lists alone. Stopping the timers keeps a pending pause from starting another one.
    abierto_ = false;
    esperaConceptos_.stop();
    esperaArticulos_.stop();
    DialogoKit::done(resultado);
}

// Places the card by hand, since no layout of the dialog holds it. Compact mode gives it the full
// area; otherwise it is centred within limits that leave 16 pixels on each side and 24 above and
// below.
void CapturaSatLineaDialogo::acomodar_() {
    if (!tarjeta_) return;
    const QRect zona = rect();
    if (compacto_) {
        tarjeta_->setGeometry(zona);
        return;
    }
    // An area 800 wide gives min(560, 768) = 560, and one 500 wide gives 468. The outer max keeps
    // a tiny window from producing a negative size.
    const int ancho = std::max(0, std::min(560, zona.width() - 32));
    const int altoMax = std::max(0, std::min(720, zona.height() - 48));
    // The height is asked for at the final width because the labels wrap: a narrower card needs
    // more lines.
    const int pedido = tarjeta_->layout()->totalHeightForWidth(ancho);
    auto* desplazable = tarjeta_->findChild<QScrollArea*>(QStringLiteral("desplazableCapturaSat"));
    // A scroll area's own hint can fall short of its content. The difference is added so the card
    // grows before scrolling: 400 requested, with a body of 500 against a hint of 300, becomes 600
    // if altoMax allows it. A negative difference is ignored by the max below.
    const int extra = desplazable && desplazable->widget()
                          ? desplazable->widget()->sizeHint().height() - desplazable->sizeHint().height()
                          : 0;
    const int alto = std::min(altoMax, std::max(pedido, pedido + extra));
    tarjeta_->setGeometry(zona.x() + (zona.width() - ancho) / 2, zona.y() + (zona.height() - alto) / 2, ancho,
                          alto);
}

// The card's position depends on the dialog's area, so it is recalculated after the base class has
// handled the new size.
void CapturaSatLineaDialogo::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    acomodar_();
}

// Darkens what lies behind the centred card with black at 54 percent, an alpha of qRound(137.7) =
// 138. In compact mode the card covers everything, so there is nothing to darken.
void CapturaSatLineaDialogo::paintEvent(QPaintEvent*) {
    if (compacto_) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

} // namespace nuvra
