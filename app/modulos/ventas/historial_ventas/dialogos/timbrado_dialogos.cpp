/*
 * Builds the dialogs around stamping an invoice: who it is billed to, what is missing, the block
 * by SAT lists, the payment afterwards, and two cards of read-only text. Each is opened by a
 * coroutine that looks for a window, creates the dialog and waits on DialogoKit::abrirYEsperar;
 * without a window it ends at once. Buttons finish the wait through cerrarCon: a QString becomes
 * the returned value, and an empty any becomes nullopt where a result is expected. The helpers at
 * the top give the dialogs the same veil, labels, buttons and cards.
 */
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"
#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <any>

namespace nuvra {

namespace {

// Black at 54 % opacity: 255 × 0.54 = 137.7, rounded to an alpha of 138. The paintEvents share it
// so that the dialogs dim the window alike.
QColor veloTimbrado() {
    return QColor(0, 0, 0, qRound(255 * 0.54));
}

// Plain text is forced because folios, validation messages and notices pass through here; with
// Qt's automatic format, a text that looks like HTML would be rendered as markup. A null estilo
// leaves the estiloTexto property unset.
QLabel* textoTimbrado(const QString& texto, QWidget* parent, const char* estilo = nullptr) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

QLabel* tituloTimbrado(const QString& texto, QWidget* parent) {
    auto* l = textoTimbrado(texto, parent, "tituloMediano");
    l->setObjectName(QStringLiteral("titulo"));
    l->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(AppColors::tituloSegunTema().name()));
    return l;
}

QPushButton* botonTimbrado(const QString& objeto, const QString& texto, const char* tipo, QWidget* parent,
                           const QString& icono = {}) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(objeto);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press one the user did not choose.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty()) b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.primary, 18));
    return b;
}

// "dialogo" is a dynamic property that style sheets can match; FaltantesFacturaDialogo turns it
// off again when its card fills the window.
QFrame* tarjetaTimbrado(QWidget* parent, const QString& objeto) {
    auto* t = new QFrame(parent);
    t->setObjectName(objeto);
    t->setProperty("dialogo", true);
    return t;
}

// Centra la tarjeta en la zona con el ancho dado (o menos si no cabe) y la altura que pide.
void centrarTarjetaTimbrado(QFrame* tarjeta, const QRect& zona, int ancho) {
    // The 48 px keep at least 24 free on each side. In a zone 800 wide starting at 0, an ancho of
    // 500 gives w = 500 and x = 150; in one 400 wide, w drops to 352 and x to 24.
    const int w = std::max(0, std::min(ancho, zona.width() - 48));
    const int altoMax = std::max(0, zona.height() - 48);
    // Wrapped labels make the height depend on the width, so it is asked for with w already
    // limited. A negative answer becomes 0 and a tall one is cut at altoMax.
    const int pedido =
        tarjeta->hasHeightForWidth() ? tarjeta->heightForWidth(w) : tarjeta->sizeHint().height();
    const int h = std::min(altoMax, std::max(pedido, 0));
    tarjeta->setGeometry(zona.x() + (zona.width() - w) / 2, zona.y() + (zona.height() - h) / 2, w, h);
}

// The scroll area takes ownership of contenido. setWidgetResizable makes the content follow the
// visible width, so long labels wrap and grow downwards instead of needing the horizontal bar,
// which is off.
QScrollArea* desplazableTimbrado(QWidget* contenido, QWidget* parent) {
    auto* d = new QScrollArea(parent);
    d->setFrameShape(QFrame::NoFrame);
    d->setWidgetResizable(true);
    d->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->setWidget(contenido);
    return d;
}

} // namespace

// --- La hoja del receptor ---

HojaReceptorFactura::HojaReceptorFactura(QWidget* ventana, const QString& folio)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("hojaReceptorFactura"));
    const QString titulo = QStringLiteral(u"¿A quién se factura la venta ") + folio + QStringLiteral("?");
    setAccessibleName(titulo);
    hoja_ = new QFrame(this);
    hoja_->setObjectName(QStringLiteral("hoja"));
    // The Window colour of the palette is painted only with autoFillBackground on; without it the
    // veil would show through the sheet.
    hoja_->setAutoFillBackground(true);
    QPalette pal = hoja_->palette();
    pal.setColor(QPalette::Window, AppTheme::actual().colores.surface);
    hoja_->setPalette(pal);
    auto* v = new QVBoxLayout(hoja_);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(4);
    v->addWidget(tituloTimbrado(titulo, hoja_));
    // Adds one choice to the sheet, with the subtitle as a second line of the button. This lambda
    // borrows the constructor's locals by reference because it is called only here, but the click
    // handler outlives the constructor and so copies valor. A value closes the sheet with a
    // QString; nullopt, as in Cancelar, closes it with an empty any.
    const auto entrada = [&](const QString& objeto, const QString& texto, const QString& subtitulo,
                             const QString& icono, std::optional<QString> valor) {
        auto* b = botonTimbrado(objeto, subtitulo.isEmpty() ? texto : texto + QLatin1Char('\n') + subtitulo,
                                "texto", hoja_, icono);
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
        connect(b, &QPushButton::clicked, this,
                [this, valor] { cerrarCon(valor ? std::any(*valor) : std::any()); });
        v->addWidget(b);
    };
    entrada(QStringLiteral("receptorPublico"), QStringLiteral(u"Público en general"),
            QStringLiteral("RFC XAXX010101000"), QStringLiteral("storefront"), opcionReceptorPublico);
    entrada(QStringLiteral("receptorCatalogo"), QStringLiteral(u"Elegir cliente del catálogo"),
            QStringLiteral("La venta queda en su historial (contado)"), QStringLiteral("person_search"),
            opcionReceptorCatalogo);
    entrada(QStringLiteral("cancelar"), QStringLiteral("Cancelar"), {}, QStringLiteral("close"),
            std::nullopt);
}

void HojaReceptorFactura::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), veloTimbrado());
}

// A press off the sheet counts as cancelling. The sheet is a direct child of the dialog, so its
// geometry and the event position use the same coordinates.
void HojaReceptorFactura::mousePressEvent(QMouseEvent* evento) {
    if (!hoja_->geometry().contains(evento->position().toPoint())) {
        cerrarCon({});
        return;
    }
    DialogoKit::mousePressEvent(evento);
}

// Pins the sheet to the bottom edge, centred and at most 640 wide: a dialog 1000 wide gives x =
// 180. If the sheet asks for more height than there is, it gets the full height.
void HojaReceptorFactura::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    const int w = std::min(width(), 640);
    const int h = std::min(height(), hoja_->sizeHint().height());
    hoja_->setGeometry((width() - w) / 2, height() - h, w, h);
}

// Gives back opcionReceptorPublico or opcionReceptorCatalogo. Cancelar, a press outside the sheet
// and the lack of a window all arrive as nullopt, so the caller cannot tell them apart.
QCoro::Task<std::optional<QString>> elegirOpcionReceptorFactura(QString folio, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    auto* hoja = new HojaReceptorFactura(ventana, folio);
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    if (const QString* s = std::any_cast<QString>(&r)) co_return *s;
    co_return std::nullopt;
}

// --- Lo que falta corregir ---

QWidget* bloqueCambiarReceptor(QWidget* parent, bool mostrarPublico,
                               std::function<void(const QString&)> alElegir) {
    const auto& c = AppTheme::actual().colores;
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("bloqueCambiarReceptor"));
    // The selector names this one frame, so the background and the rounded corners do not spread
    // to the labels and buttons inside it.
    panel->setStyleSheet(
        QStringLiteral("QFrame#bloqueCambiarReceptor { background: %1; border-radius: 12px; }")
            .arg(c.secondaryContainer.name()));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(8);
    auto* titulo = textoTimbrado(QStringLiteral(u"¿A quién se factura?"), panel);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titulo);
    v->addWidget(textoTimbrado(
        QStringLiteral(
            u"Cambia el receptor de esta venta sin salir de aquí; la venta sigue de contado y pagada."),
        panel, "cuerpoPequeno"));
    if (mostrarPublico) {
        auto* publico = botonTimbrado(QStringLiteral("receptorPublico"),
                                      QStringLiteral(u"Público en general (XAXX010101000)"), "texto", panel,
                                      QStringLiteral("storefront"));
        // The handler keeps its own copy of alElegir, and panel as context drops the connection
        // when the panel is destroyed. The option values are the same ones HojaReceptorFactura
        // uses, so one piece of code can answer both routes.
        QObject::connect(publico, &QPushButton::clicked, panel,
                         [alElegir] { alElegir(opcionReceptorPublico); });
        v->addWidget(publico, 0, Qt::AlignLeft);
    }
    auto* catalogo =
        botonTimbrado(QStringLiteral("receptorCatalogo"), QStringLiteral("Elegir cliente con datos fiscales"),
                      "lleno", panel, QStringLiteral("person_search"));
    QObject::connect(catalogo, &QPushButton::clicked, panel,
                     [alElegir] { alElegir(opcionReceptorCatalogo); });
    v->addWidget(catalogo, 0, Qt::AlignLeft);
    return panel;
}

// The members must be filled before the body is built, because cuerpo_ reads validacion_ and the
// receptor flags, and acciones_ reads compacta_. There are two layouts: a window narrower than
// kAnchoCompacto gets a full-size page with a bar on top, and the rest get a centred card.
FaltantesFacturaDialogo::FaltantesFacturaDialogo(QWidget* ventana, QString folio, bool mostrarPublico,
                                                 AccionPreviaFaltantes onPrevia, bool puedeCambiarReceptor,
                                                 ResultadoValidacionFactura validacion)
    : DialogoKit(ventana, true)
    , folio_(std::move(folio))
    , mostrarPublico_(mostrarPublico)
    , onPrevia_(std::move(onPrevia))
    , puedeCambiarReceptor_(puedeCambiarReceptor)
    , validacion_(std::move(validacion)) {
    setObjectName(QStringLiteral("faltantesFactura"));
    const QString titulo = QStringLiteral("Falta corregir para facturar (") + folio_ + QLatin1Char(')');
    setAccessibleName(titulo);
    // Measured once, here. paintEvent and acomodar_ reuse the answer on later resizes, since the
    // widgets are built for one layout and are not rebuilt.
    compacta_ = anchoVentana(ventana) < kAnchoCompacto;
    tarjeta_ = tarjetaTimbrado(this, QStringLiteral("tarjetaFaltantes"));
    tarjeta_->setProperty("dialogo", !compacta_);
    tarjeta_->setAutoFillBackground(true);
    QPalette pal = tarjeta_->palette();
    pal.setColor(QPalette::Window, AppTheme::actual().dialogo.fondo);
    tarjeta_->setPalette(pal);
    auto* v = new QVBoxLayout(tarjeta_);
    v->setSpacing(12);
    if (compacta_) {
        v->setContentsMargins(0, 0, 0, 0);
        auto* barra = new QFrame(tarjeta_);
        barra->setProperty("barraApp", true);
        auto* h = new QHBoxLayout(barra);
        h->setContentsMargins(16, 4, 4, 4);
        auto* t = tituloTimbrado(titulo, barra);
        h->addWidget(t, 1);
        auto* cerrar = new QToolButton(barra);
        cerrar->setObjectName(QStringLiteral("cerrar"));
        cerrar->setToolTip(QStringLiteral("Cerrar"));
        cerrar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurface, 20));
        connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
        h->addWidget(cerrar);
        v->addWidget(barra);
        auto* cuerpo = cuerpo_();
        cuerpo->setContentsMargins(16, 0, 16, 0);
        // Only the body scrolls. The bar and the actions sit outside the scroll area, so a long
        // list does not push them out of reach.
        v->addWidget(desplazableTimbrado(cuerpo, tarjeta_), 1);
        v->addWidget(acciones_());
    } else {
        v->setContentsMargins(24, 20, 24, 16);
        v->addWidget(tituloTimbrado(titulo, tarjeta_));
        auto* cuerpo = cuerpo_();
        cuerpo->setFixedWidth(kAnchoCuerpo);
        auto* d = desplazableTimbrado(cuerpo, tarjeta_);
        // Con la barra vertical a la vista, el cuerpo sigue entero a lo ancho.
        d->setMinimumWidth(kAnchoCuerpo + d->verticalScrollBar()->sizeHint().width());
        // A short body reserves just the height it asks for and a long one leaves the rest to
        // scrolling: a hint of 300 gives a minimum of 300, one of 900 gives 420.
        d->setMinimumHeight(std::min(420, cuerpo->sizeHint().height()));
        v->addWidget(d, 1);
        v->addWidget(acciones_());
    }
}

// Returns a widget without parent, which the constructor passes to the scroll area. The closing
// stretch keeps the rows together at the top when there is height to spare.
QWidget* FaltantesFacturaDialogo::cuerpo_() {
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoFaltantes"));
    auto* v = new QVBoxLayout(cuerpo);
    v->setSpacing(10);
    v->addWidget(textoTimbrado(QStringLiteral("Completa o corrige estos datos antes de continuar:"), cuerpo));
    if (!validacion_.conceptos.isEmpty())
        v->addWidget(RevisionPreviaFacturaDialogo::listaConceptosRevision(validacion_.conceptos));
    const QColor colorError = AppTheme::actual().colores.error;
    for (const QString& item : validacion_.faltantes) {
        // The match is case-sensitive and includes the accent, so it depends on how the validation
        // words its messages: "Artículo 3" is left out of these rows, while "RFC" at the start
        // gets one.
        if (item.startsWith(QStringLiteral(u"Artículo"))) continue;
        auto* fila = new QWidget(cuerpo);
        fila->setObjectName(QStringLiteral("faltante"));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* icono = new QLabel(fila);
        icono->setPixmap(iconoMaterial(QStringLiteral("error_outline"), colorError, 18).pixmap(18, 18));
        h->addWidget(icono, 0, Qt::AlignTop);
        auto* t = textoTimbrado(item, fila);
        t->setObjectName(QStringLiteral("textoFaltante"));
        h->addWidget(t, 1);
        v->addWidget(fila);
    }
    if (puedeCambiarReceptor_) {
        // The block keeps this callback in its buttons, so a QPointer checks that the dialog still
        // exists. A choice closes the dialog with that option, which mostrarFaltantesFactura
        // returns.
        QPointer<FaltantesFacturaDialogo> yo(this);
        v->addWidget(bloqueCambiarReceptor(cuerpo, mostrarPublico_, [yo](const QString& opcion) {
            if (yo) yo->cerrarCon(opcion);
        }));
    }
    v->addStretch(1);
    return cuerpo;
}

QWidget* FaltantesFacturaDialogo::acciones_() {
    auto* barra = new QWidget(tarjeta_);
    barra->setObjectName(QStringLiteral("accionesFaltantes"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(compacta_ ? 16 : 0, 4, compacta_ ? 16 : 0, compacta_ ? 12 : 0);
    h->addStretch(1);
    auto* previa = botonTimbrado(QStringLiteral("previa"), QStringLiteral("Previa"), "texto", barra,
                                 QStringLiteral("picture_as_pdf"));
    // Previa does not close the dialog, so the list is still there after looking at the preview.
    // An empty onPrevia_ is skipped.
    connect(previa, &QPushButton::clicked, this, [this] {
        if (onPrevia_) lanzar(onPrevia_(), QStringLiteral("Facturar"));
    });
    h->addWidget(previa);
    auto* entendido = botonTimbrado(QStringLiteral("entendido"), QStringLiteral("Entendido"), "lleno", barra);
    connect(entendido, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    h->addWidget(entendido);
    return barra;
}

void FaltantesFacturaDialogo::paintEvent(QPaintEvent*) {
    // The compact card covers the whole dialog, so a veil behind it would not be seen.
    if (compacta_) return;
    QPainter p(this);
    p.fillRect(rect(), veloTimbrado());
}

void FaltantesFacturaDialogo::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    acomodar_();
}

void FaltantesFacturaDialogo::acomodar_() {
    if (compacta_) {
        tarjeta_->setGeometry(rect());
        return;
    }
    // Of the 56 px added to the body, 48 are the side margins of 24 set in the constructor.
    centrarTarjetaTimbrado(tarjeta_, rect(), kAnchoCuerpo + 56);
}

// A string means the user wants another receptor and says which option; nullopt means the dialog
// was closed without a choice or there was no window.
QCoro::Task<std::optional<QString>>
mostrarFaltantesFactura(QString folio, bool mostrarPublico, AccionPreviaFaltantes onPrevia,
                        bool puedeCambiarReceptor, ResultadoValidacionFactura validacion, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    // folio, onPrevia and validacion are moved into the dialog, so they must not be read after
    // this statement.
    auto* d = new FaltantesFacturaDialogo(ventana, std::move(folio), mostrarPublico, std::move(onPrevia),
                                          puedeCambiarReceptor, std::move(validacion));
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const QString* s = std::any_cast<QString>(&r)) co_return *s;
    co_return std::nullopt;
}

// --- El bloqueo por las listas del SAT ---

QStringList BloqueoEfosDialogo::lineas(const DatosBloqueoEfos& d) {
    // A blank message, spaces included, is replaced by the standard notice, so the second line is
    // not left empty.
    QString mensaje = d.mensaje.trimmed();
    if (mensaje.isEmpty())
        mensaje = QStringLiteral("RFC en lista negra EFOS/EDOS (Art. 69-B). No se permite facturar.");
    QStringList l{QStringLiteral("Venta ") + d.folio, mensaje};
    // Optional data add a line only when present, and a heading only when it has items under it.
    // Folio 15 with one alert and no RFC or oficios gives five lines: the sale, the message,
    // "Alertas:", the alert and the closing advice.
    if (!d.rfcReceptor.isEmpty()) l << QStringLiteral("Receptor: ") + d.rfcReceptor;
    if (!d.rfcEmisor.isEmpty()) l << QStringLiteral("Emisor: ") + d.rfcEmisor;
    if (!d.alertas.isEmpty()) {
        l << QStringLiteral("Alertas:");
        for (const QString& a : d.alertas)
            l << QStringLiteral(u"• ") + a;
    }
    if (!d.oficios.isEmpty()) {
        l << QStringLiteral("Oficios:");
        for (const auto& [clave, valor] : d.oficios)
            l << QStringLiteral(u"• ") + clave + QStringLiteral(": ") + valor;
    }
    l << QStringLiteral(u"No se abrió el timbrado. Corrija el RFC o use otro cliente.");
    return l;
}

BloqueoEfosDialogo::BloqueoEfosDialogo(QWidget* ventana, const DatosBloqueoEfos& datos)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("bloqueoEfos"));
    setAccessibleName(QStringLiteral(u"Facturación bloqueada"));
    auto* centro = new QVBoxLayout(this);
    centro->setContentsMargins(24, 24, 24, 24);
    auto* tarjeta = tarjetaTimbrado(this, QStringLiteral("tarjetaBloqueo"));
    tarjeta->setFixedWidth(420);
    auto* v = new QVBoxLayout(tarjeta);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    auto* cab = new QHBoxLayout;
    auto* icono = new QLabel(tarjeta);
    icono->setPixmap(
        iconoMaterial(QStringLiteral("block"), AppTheme::actual().colores.error, 24).pixmap(24, 24));
    cab->addWidget(icono);
    cab->addWidget(tituloTimbrado(QStringLiteral(u"Facturación bloqueada"), tarjeta), 1);
    v->addLayout(cab);
    auto* contenido = new QWidget;
    auto* cv = new QVBoxLayout(contenido);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(6);
    // The texts come from lineas, which needs no window, and this loop only turns each one into a
    // label. They are selectable so that an RFC or a folio can be copied.
    for (const QString& linea : lineas(datos)) {
        auto* l = textoTimbrado(linea, contenido);
        l->setObjectName(QStringLiteral("lineaBloqueo"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cv->addWidget(l);
    }
    auto* d = desplazableTimbrado(contenido, tarjeta);
    // Reserves the height of the text plus 8 px up to a limit of 360, and the rest scrolls: a hint
    // of 200 gives 208, one of 500 gives 360.
    d->setMinimumHeight(std::min(360, contenido->sizeHint().height() + 8));
    v->addWidget(d, 1);
    auto* boton = botonTimbrado(QStringLiteral("entendido"), QStringLiteral("Entendido"), "lleno", tarjeta);
    connect(boton, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    v->addWidget(boton, 0, Qt::AlignRight);
    centro->addStretch(1);
    centrarTarjetaEnCapa(centro, tarjeta);
    centro->addStretch(1);
}

void BloqueoEfosDialogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), veloTimbrado());
}

// There is no result to return: the caller resumes once the notice has been closed, or right away
// without a window.
QCoro::Task<> mostrarBloqueoEfos(DatosBloqueoEfos datos, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    DialogoKit* d = new BloqueoEfosDialogo(ventana, datos);
    co_await DialogoKit::abrirYEsperar(d);
}

// --- El cobro tras la factura ---

QString LiquidarTrasFacturaDialogo::metodoInicial(const QString& formaPagoSat, const QString& metodoPagoSat) {
    // Only PUE takes the method from the invoice's payment form, and only if
    // metodoPagoCobroDesdeFormaSat returns something for it. " pue " counts as PUE; any other
    // value, or a form without an equivalent, falls to EFECTIVO.
    if (metodoPagoSat.trimmed().toUpper() == QStringLiteral("PUE")) {
        const QString m = metodoPagoCobroDesdeFormaSat(formaPagoSat);
        if (!m.isEmpty()) return m;
    }
    return QStringLiteral("EFECTIVO");
}

QWidget* LiquidarTrasFacturaDialogo::renglonMonto_(QWidget* parent, const QString& etiqueta, double monto,
                                                   bool resaltar) {
    auto* fila = new QWidget(parent);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    const char* estilo = resaltar ? "tituloMediano" : "cuerpoMediano";
    auto* e = textoTimbrado(etiqueta, fila, estilo);
    auto* m = textoTimbrado(formatoMoneda(monto), fila, estilo);
    m->setObjectName(QStringLiteral("monto"));
    m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (resaltar) {
        e->setStyleSheet(QStringLiteral("font-weight: bold;"));
        m->setStyleSheet(QStringLiteral("font-weight: bold;"));
    }
    // The label takes the spare width and the amount does not, which lines up the amounts of the
    // different rows at the right.
    h->addWidget(e, 1);
    h->addWidget(m);
    return fila;
}

LiquidarTrasFacturaDialogo::LiquidarTrasFacturaDialogo(QWidget* ventana, const DatosLiquidarTrasFactura& d)
    : DialogoKit(ventana, true) {
    setObjectName(QStringLiteral("liquidarTrasFactura"));
    const bool pue = d.metodoPagoSat.trimmed().toUpper() == QStringLiteral("PUE");
    // Must be set before the combo is built, which is preselected from it. The same field is what
    // Liquidar ahora returns.
    metodo_ = metodoInicial(d.formaPagoSat, d.metodoPagoSat);
    tarjeta_ = tarjetaTimbrado(this, QStringLiteral("tarjetaLiquidar"));
    auto* v = new QVBoxLayout(tarjeta_);
    v->setContentsMargins(24, 20, 24, 16);
    v->setSpacing(12);
    v->addWidget(
        tituloTimbrado(QStringLiteral("Factura ") + d.folio + QStringLiteral(" timbrada"), tarjeta_));
    v->addWidget(textoTimbrado(
        QStringLiteral(u"¿Deseas liquidar el monto de la factura o dejarlo para después?"), tarjeta_));
    auto* factura = renglonMonto_(tarjeta_, QStringLiteral("Monto de la factura"), d.montoFactura);
    factura->setObjectName(QStringLiteral("renglonMontoFactura"));
    v->addWidget(factura);
    // Leaves out the row when the payments are zero or less than a cent: 0.005 is skipped and 0.01
    // is shown.
    if (d.yaAbonado > 0.009) {
        auto* abonado = renglonMonto_(tarjeta_, QStringLiteral("Ya abonado"), d.yaAbonado);
        abonado->setObjectName(QStringLiteral("renglonYaAbonado"));
        v->addWidget(abonado);
    }
    auto* liquidar = renglonMonto_(tarjeta_, QStringLiteral("A liquidar"), d.aLiquidar, true);
    liquidar->setObjectName(QStringLiteral("renglonALiquidar"));
    v->addWidget(liquidar);
    v->addWidget(textoTimbrado(QStringLiteral(u"Método de cobro"), tarjeta_, "etiquetaMediana"));
    auto* combo = new QComboBox(tarjeta_);
    combo->setObjectName(QStringLiteral("metodoCobro"));
    combo->addItem(QStringLiteral("Efectivo"), QStringLiteral("EFECTIVO"));
    combo->addItem(QStringLiteral("Transferencia"), QStringLiteral("TRANSFERENCIA"));
    combo->addItem(QStringLiteral("Tarjeta"), QStringLiteral("TARJETA"));
    combo->setCurrentIndex(std::max(0, combo->findData(metodo_)));
    // activated fires only when the user picks an entry, not on setCurrentIndex, so the
    // preselection does not write to metodo_. What is stored is the item's code, not its visible
    // label.
    connect(combo, &QComboBox::activated, this,
            [this, combo](int i) { metodo_ = combo->itemData(i).toString(); });
    v->addWidget(combo);
    if (pue) {
        auto* nota = textoTimbrado(
            QStringLiteral(u"Con PUE el SAT considera la factura pagada; si cobrarás después conviene PPD."),
            tarjeta_, "cuerpoPequeno");
        nota->setObjectName(QStringLiteral("notaPue"));
        v->addWidget(nota);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* despues = botonTimbrado(QStringLiteral("dejarParaDespues"), QStringLiteral(u"Dejar para después"),
                                  "texto", tarjeta_);
    connect(despues, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    auto* ahora =
        botonTimbrado(QStringLiteral("liquidarAhora"), QStringLiteral("Liquidar ahora"), "lleno", tarjeta_);
    // metodo_ is read at the moment of the click, so the last choice counts. Dejar para después
    // closes with an empty value instead.
    connect(ahora, &QPushButton::clicked, this, [this] { cerrarCon(metodo_); });
    botones->addWidget(despues);
    botones->addWidget(ahora);
    v->addLayout(botones);
}

// The empty body replaces the inherited one, so a call to reject leaves the dialog open and the
// question still asked.
void LiquidarTrasFacturaDialogo::reject() {
    // Solo sus botones la cierran.
}

void LiquidarTrasFacturaDialogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), veloTimbrado());
}

void LiquidarTrasFacturaDialogo::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    centrarTarjetaTimbrado(tarjeta_, rect(), kAnchoMaximo);
}

// The string is the code of the chosen method, such as TARJETA. nullopt means that payment is left
// for later or that there was no window to ask in.
QCoro::Task<std::optional<QString>> LiquidarTrasFacturaDialogo::mostrar(DatosLiquidarTrasFactura datos,
                                                                        QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    DialogoKit* d = new LiquidarTrasFacturaDialogo(ventana, datos);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const QString* s = std::any_cast<QString>(&r)) co_return *s;
    co_return std::nullopt;
}

// --- Estado del CFDI y cuerpo del timbrado ---

namespace {

// Una tarjeta centrada sobre el velo; Esc y un toque fuera la cierran.
class DialogoTextoFactura : public DialogoKit {
public:
    // Leaves columna_ holding only the title. Rows and buttons are added below it before the
    // dialog is opened.
    DialogoTextoFactura(QWidget* ventana, const QString& titulo)
        : DialogoKit(ventana, true) {
        tarjeta_ = tarjetaTimbrado(this, QStringLiteral("tarjetaTextoFactura"));
        columna_ = new QVBoxLayout(tarjeta_);
        columna_->setContentsMargins(24, 20, 24, 16);
        columna_->setSpacing(12);
        columna_->addWidget(tituloTimbrado(titulo, tarjeta_));
        setAccessibleName(titulo);
        auto* centro = new QVBoxLayout(this);
        centro->setContentsMargins(24, 24, 24, 24);
        centro->addStretch(1);
        // The equal stretches above and below keep the card centred in height. The layout does the
        // placing, so this class needs no resizeEvent.
        centrarTarjetaEnCapa(centro, tarjeta_);
        centro->addStretch(1);
    }
    // Public so that the functions below can fill the card; tarjeta_ is also the parent of what
    // they add.
    QFrame* tarjeta_ = nullptr;
    QVBoxLayout* columna_ = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), veloTimbrado());
    }
    void mousePressEvent(QMouseEvent* evento) override {
        if (!tarjeta_->geometry().contains(evento->position().toPoint())) {
            cerrarCon({});
            return;
        }
        DialogoKit::mousePressEvent(evento);
    }
};

} // namespace

// Only builds the dialog; opening it and waiting is up to the caller, as mostrarLineasFactura
// does. The card may vary between 360 and 520 px wide, and lines longer than that wrap.
DialogoKit* crearDialogoLineasFactura(QWidget* ventana, const QString& titulo, const QStringList& lineas) {
    auto* d = new DialogoTextoFactura(ventana, titulo);
    d->setObjectName(QStringLiteral("estadoFactura"));
    d->tarjeta_->setMinimumWidth(360);
    d->tarjeta_->setMaximumWidth(520);
    for (const QString& linea : lineas) {
        auto* l = textoTimbrado(linea, d->tarjeta_);
        l->setObjectName(QStringLiteral("lineaEstado"));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        d->columna_->addWidget(l);
    }
    auto* cerrar = botonTimbrado(QStringLiteral("cerrar"), QStringLiteral("Cerrar"), "texto", d->tarjeta_);
    QObject::connect(cerrar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    d->columna_->addWidget(cerrar, 0, Qt::AlignRight);
    return d;
}

// titulo and lineas are taken by value so that they live in the coroutine, whatever happens to the
// caller's arguments.
QCoro::Task<> mostrarLineasFactura(QString titulo, QStringList lineas, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    DialogoKit* d = crearDialogoLineasFactura(ventana, titulo, lineas);
    co_await DialogoKit::abrirYEsperar(d);
}

DialogoKit* crearDialogoJsonStamp(QWidget* ventana, const QString& texto) {
    auto* d = new DialogoTextoFactura(ventana, QStringLiteral("Body stamp (JSON)"));
    d->setObjectName(QStringLiteral("jsonStamp"));
    auto* caja = new QPlainTextEdit(d->tarjeta_);
    caja->setObjectName(QStringLiteral("textoJson"));
    caja->setReadOnly(true);
    // Allows the keyboard as well as the mouse, so the text can be selected and copied without the
    // Copiar button.
    caja->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    caja->setFont(mono);
    // 560 × 420, o menos ancho si la ventana no lo tiene.
    caja->setFixedSize(std::max(200, std::min(560, anchoVentana(ventana) - 96)), 420);
    caja->setPlainText(texto);
    d->columna_->addWidget(caja);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* copiar = botonTimbrado(QStringLiteral("copiar"), QStringLiteral("Copiar"), "texto", d->tarjeta_,
                                 QStringLiteral("content_copy"));
    // The handler runs after this function has returned, so it keeps its own copy of texto. The
    // clipboard receives that whole string, whatever is selected in the box.
    QObject::connect(copiar, &QPushButton::clicked, d, [texto] {
        if (auto* p = QApplication::clipboard()) p->setText(texto);
        AppSnackbar::banner(QStringLiteral("Stamp"), QStringLiteral("JSON copiado al portapapeles"));
    });
    auto* cerrar = botonTimbrado(QStringLiteral("cerrar"), QStringLiteral("Cerrar"), "texto", d->tarjeta_);
    QObject::connect(cerrar, &QPushButton::clicked, d, [d] { d->cerrarCon({}); });
    botones->addWidget(copiar);
    botones->addWidget(cerrar);
    d->columna_->addLayout(botones);
    return d;
}

QCoro::Task<> mostrarJsonStamp(QString texto, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return;
    DialogoKit* d = crearDialogoJsonStamp(ventana, texto);
    co_await DialogoKit::abrirYEsperar(d);
}

} // namespace nuvra
