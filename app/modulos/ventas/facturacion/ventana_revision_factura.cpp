/*
 * Gives the review windows shown before invoicing their common frame, along with small builders
 * for their icons, texts, dividers and buttons. A derived window supplies a header, a body and a
 * footer; redibujar_ discards the previous three, asks for new ones, sizes the card through
 * acomodar_ and puts the scroll position back. capturar_ wraps an asynchronous capture between two
 * of those redraws and adopts the validation it brings. Cancelling or closing hands over an empty
 * result, which mostrarYEsperar turns into nullopt.
 */
#include "modulos/ventas/facturacion/ventana_revision_factura.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/ancho_ventana.h"
#include "core/ui/fila_ajustable.h"
#include "marco/errores_globales.h"
#include "marco/resultado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace nuvra {

QLabel* iconoRevisionFactura(const QString& nombre, const QColor& color, int px, QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setPixmap(iconoMaterial(nombre, color, px).pixmap(px, px));
    l->setFixedSize(px, px);
    return l;
}

QLabel* textoRevisionFactura(const QString& texto, const char* estilo, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    // Under Qt's default AutoText, a string that looks like HTML would be rendered as rich text;
    // here it is shown letter by letter.
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

QFrame* divisorRevisionFactura(QWidget* padre) {
    auto* d = new QFrame(padre);
    d->setProperty("divisor", true);
    d->setFixedHeight(1);
    return d;
}

QPushButton* botonRevisionFactura(const QString& objeto, const QString& texto, const QString& icono,
                                  const char* tipo, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(objeto);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    // Push buttons inside a QDialog are auto-default, so Enter could press one of them; this turns
    // that off.
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        b->setIcon(iconoMaterial(icono, qstrcmp(tipo, "lleno") == 0 ? c.onPrimary : c.primary, 18));
    }
    return b;
}

// Only the card and its empty column are made here, because the virtual methods of the derived
// class can't be reached from a base constructor. The width test is strict: at 599 px the window
// is compact, at 600 px it isn't.
VentanaRevisionFactura::VentanaRevisionFactura(QWidget* ventana, Nombres nombres, int altoMaximo,
                                               ResultadoValidacionFactura validacion)
    : DialogoKit(ventana, true)
    , validacion_(std::move(validacion))
    , nombres_(std::move(nombres))
    , altoMaximo_(altoMaximo)
    // Se decide una vez, al abrir: un cambio de tamaño después no cambia la forma.
    , compacta_(anchoVentana(ventana) < kAnchoCompacto) {
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(nombres_.tarjeta);
    tarjeta_->setProperty("dialogo", !compacta_);
    if (compacta_) {
        // In compact mode paintEvent draws nothing behind the card and its "dialogo" property is
        // false, so the card fills its own background from the palette.
        tarjeta_->setAutoFillBackground(true);
        QPalette pal = tarjeta_->palette();
        pal.setColor(QPalette::Window, AppTheme::actual().dialogo.fondo);
        tarjeta_->setPalette(pal);
    }
    columna_ = new QVBoxLayout(tarjeta_);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(0);
}

namespace {

// Lo desplazado de cada área (por su nombre) antes de rehacer el contenido.
QHash<QString, int> desplazamientos(QWidget* contenido) {
    QHash<QString, int> r;
    if (!contenido) return r;
    // The name is the only link between an old area and its replacement, so unnamed areas are
    // skipped. If two share a name, the last one found wins.
    for (QScrollArea* a : contenido->findChildren<QScrollArea*>())
        if (!a->objectName().isEmpty()) r.insert(a->objectName(), a->verticalScrollBar()->value());
    return r;
}

// El área nueva vuelve a donde estaba la anterior en cuanto su contenido es lo bastante alto:
// el rango de la barra llega hasta después de acomodarse, no al crearla.
void restaurarDesplazamientos(QWidget* contenido, const QHash<QString, int>& valores) {
    for (QScrollArea* a : contenido->findChildren<QScrollArea*>()) {
        const int valor = valores.value(a->objectName(), 0);
        // An area that was at the top, or that has no saved value, already starts at 0 and needs
        // no listeners.
        if (valor <= 0) continue;
        QScrollBar* barra = a->verticalScrollBar();
        // The lambda has to disconnect the connection that connect returns only after the lambda
        // exists, so both share the handle through a pointer filled in afterwards.
        auto conexion = std::make_shared<QMetaObject::Connection>();
        *conexion =
            QObject::connect(barra, &QScrollBar::rangeChanged, barra, [barra, valor, conexion](int, int max) {
                // With 300 saved, a first range of 120 moves the bar to 120 and keeps listening; a
                // later range of 500 moves it to 300 and ends the connection.
                barra->setValue(std::min(valor, max));
                if (max >= valor) QObject::disconnect(*conexion);
            });
        // Si el usuario desplaza antes, manda lo suyo.
        QObject::connect(barra, &QScrollBar::actionTriggered, barra,
                         [conexion] { QObject::disconnect(*conexion); });
        // This covers a range that is already known. setValue doesn't emit actionTriggered, so
        // restoring isn't mistaken for the user scrolling.
        barra->setValue(std::min(valor, barra->maximum()));
    }
}

} // namespace

void VentanaRevisionFactura::redibujar_() {
    // Rehacer el contenido tras cada elección no debe devolver la lista al principio.
    const QHash<QString, int> desplazado = desplazamientos(contenido_);
    if (contenido_) {
        // deleteLater keeps the old content alive until control returns to the event loop, so it
        // is hidden and taken out of the column now to avoid sharing the card with the new one.
        contenido_->hide();
        columna_->removeWidget(contenido_);
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(tarjeta_);
    contenido_->setObjectName(nombres_.contenido);
    auto* v = new QVBoxLayout(contenido_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The three parts are remembered for acomodar_ to measure. Being QPointers, they turn null if
    // their widget is destroyed.
    encabezado_actual_ = encabezado_();
    v->addWidget(encabezado_actual_);
    auto* desplazable = new QScrollArea(contenido_);
    desplazable->setObjectName(nombres_.cuerpo);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport; with the horizontal bar switched off, anything
    // that can't shrink to it is cut.
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cuerpo_actual_ = cuerpo_();
    desplazable->setWidget(cuerpo_actual_);
    // The stretch of 1 gives the spare height to the body, and when height runs short the body
    // scrolls.
    v->addWidget(desplazable, 1);
    pie_actual_ = pie_();
    v->addWidget(pie_actual_);
    columna_->addWidget(contenido_);
    // Sizing needs the three new parts in place, and restoring comes last because it looks for the
    // areas inside the new content.
    acomodar_();
    restaurarDesplazamientos(contenido_, desplazado);
}

QWidget* VentanaRevisionFactura::encabezadoRevision_(
    const QString& objeto, const QString& icono, int espaciado,
    const std::function<void(QWidget* encabezado, QVBoxLayout* columna)>& llenar) {
    const auto& colores = AppTheme::actual().colores;
    auto* cab = new QWidget;
    cab->setObjectName(objeto);
    auto* h = new QHBoxLayout(cab);
    h->setContentsMargins(20, 16, pantallaCompacta() ? 8 : 20, 8);
    h->setSpacing(12);
    auto* cuadro = new QFrame(cab);
    cuadro->setFixedSize(44, 44);
    cuadro->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(colores.primaryContainer.name()));
    auto* hc = new QHBoxLayout(cuadro);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->addWidget(iconoRevisionFactura(icono, colores.onPrimaryContainer, 24, cuadro), 0, Qt::AlignCenter);
    h->addWidget(cuadro, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout;
    col->setSpacing(espaciado);
    // The column belongs to no widget until addLayout runs below, so llenar also receives the
    // header to use as parent.
    llenar(cab, col);
    h->addLayout(col, 1);

    if (pantallaCompacta()) {
        auto* cerrar = new QToolButton(cab);
        cerrar->setObjectName(QStringLiteral("cerrar"));
        cerrar->setToolTip(QStringLiteral("Cerrar"));
        cerrar->setAccessibleName(QStringLiteral("Cerrar"));
        cerrar->setIcon(iconoMaterial(QStringLiteral("close"), colores.onSurface, 22));
        cerrar->setAutoRaise(true);
        connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
        h->addWidget(cerrar, 0, Qt::AlignTop);
    }
    return cab;
}

// The footer is returned without a parent; it gets one when redibujar_ adds it to the content
// layout. The caller keeps filling the returned column below the divider.
VentanaRevisionFactura::PieRevision
VentanaRevisionFactura::pieRevision_(const QString& objeto, const QMargins& margenes, int espaciado) {
    auto* pie = new QWidget;
    pie->setObjectName(objeto);
    auto* v = new QVBoxLayout(pie);
    v->setContentsMargins(margenes);
    v->setSpacing(espaciado);
    v->addWidget(divisorRevisionFactura(pie));
    return {pie, v};
}

QPushButton* VentanaRevisionFactura::botonCancelar_(QWidget* pie) {
    auto* cancelar =
        botonRevisionFactura(QStringLiteral("cancelar"), QStringLiteral("Cancelar"), {}, "texto", pie);
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon({}); });
    return cancelar;
}

QPushButton* VentanaRevisionFactura::botonPrevia_(QWidget* pie, std::function<void()> alPulsar) {
    auto* previa = botonRevisionFactura(QStringLiteral("previa"), QStringLiteral("Previa"),
                                        QStringLiteral("picture_as_pdf"), "contorno", pie);
    connect(previa, &QPushButton::clicked, this, std::move(alPulsar));
    return previa;
}

QWidget* VentanaRevisionFactura::filaBotones_(const QString& objeto, const QMargins& margenes,
                                              std::initializer_list<QWidget*> botones, QWidget* pie) {
    auto* fila = new QWidget(pie);
    fila->setObjectName(objeto);
    auto* l = new FilaAjustable(fila, 8, Qt::AlignRight);
    l->setContentsMargins(margenes);
    for (QWidget* b : botones)
        l->addWidget(b);
    return fila;
}

QCoro::Task<> VentanaRevisionFactura::capturar_(CapturarConceptoRevision accion, ConceptoRevisionFactura concepto) {
    // One capture at a time: a second request during the wait is dropped, and so is an empty
    // action.
    if (capturando_ || !accion) co_return;
    capturando_ = true;
    redibujar_();
    auto tareaR = accion(std::move(concepto));
    auto r = co_await intentar(tareaR);
    // There are three outcomes: a failure is reported, an empty optional (the user cancelled)
    // leaves the current validation as it was, and a value replaces it. All three go on to clear
    // the flag and redraw.
    if (!r)
        // La captura avisa lo que contestó el servidor al guardar; lo que no esperaba va a la
        // consola de diagnóstico, con la revisión ya desocupada y usable.
        reportarExcepcionPlataforma(r.fallo(), QStringLiteral(u"Revisión previa"));
    else if (*r)
        validacion_ = std::move(**r);
    capturando_ = false;
    redibujar_();
}

void VentanaRevisionFactura::acomodar_() {
    if (!tarjeta_) return;
    const QRect zona = rect();
    if (compacta_) {
        tarjeta_->setGeometry(zona);
        return;
    }
    // A window 1000 px wide gives a 520 px card; one shrunk to 500 px after opening gives 460. The
    // outer max stops a tiny window from producing a negative size.
    const int ancho = std::max(0, std::min(520, zona.width() - 40));
    const int altoMax = std::max(0, std::min(altoMaximo_, zona.height() - 48));
    int alto = altoMax;
    if (contenido_) {
        // Solo la altura que pide el contenido, sin pasar del máximo.
        int pedido = 0;
        for (QWidget* w : {encabezado_actual_.data(), cuerpo_actual_.data(), pie_actual_.data()}) {
            if (!w) continue;
            // Wrapped text gets taller as it narrows, so parts that support it are measured at the
            // card's real width, not by their size hint.
            pedido += w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
        }
        // Parts asking for 450 px give a card of 452; if the limit is 400, the card stays at 400
        // and the body scrolls.
        alto = std::min(altoMax, pedido + 2);
    }
    tarjeta_->setGeometry(zona.x() + (zona.width() - ancho) / 2, zona.y() + (zona.height() - alto) / 2, ancho,
                          alto);
}

void VentanaRevisionFactura::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    acomodar_();
}

void VentanaRevisionFactura::paintEvent(QPaintEvent*) {
    if (compacta_) return;
    QPainter p(this);
    // The veil is black at 54 % opacity, an alpha of 138 out of 255.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

} // namespace nuvra
