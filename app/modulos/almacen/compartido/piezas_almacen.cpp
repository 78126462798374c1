/*
 * Builds the shared widgets of the warehouse screens and turns failures into the text or notice
 * the user sees. The builders hand back widgets that are already named and tagged with properties,
 * so the style sheet can dress them and callers can find them by object name. An article card is
 * made first and filled later: its labels take names derived from the card's own, and the text
 * setter looks them up that way. Choosing a period runs as a coroutine that waits for the range
 * dialog and then for the caller's callback. The failure functions drop the caller's prefix when a
 * request failed over HTTP.
 */
#include "modulos/almacen/compartido/piezas_almacen.h"

#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_rango_fechas.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace piezas_almacen {

// The text is forced to plain so that an article name or server message containing "<b>" shows as
// typed; QLabel would otherwise guess the format and might render it as markup.
QLabel* etiqueta(const QString& texto, const QString& nombre, const char* rol, bool ajustar) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(rol));
    l->setWordWrap(ajustar);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* boton(const QString& texto, const QString& nombre, const QString& tipo, const QString& icono) {
    return prepararBoton(new QPushButton(texto), nombre, tipo, icono);
}

// Auto-default is turned off because a QPushButton inside a QDialog has it on, and Enter in a text
// field could then press the button. The icon colour is read from the theme now, so a later theme
// change does not recolour it.
QPushButton* prepararBoton(QPushButton* b, const QString& nombre, const QString& tipo, const QString& icono) {
    b->setObjectName(nombre);
    b->setProperty("tipo", tipo);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        b->setIcon(iconoMaterial(icono, tipo == u"lleno" ? c.onPrimary : c.primary, 18));
    }
    return b;
}

QFrame* tarjeta(const QString& nombre) {
    auto* f = new QFrame;
    f->setObjectName(nombre);
    f->setProperty("tarjeta", true);
    return f;
}

namespace {

// El botón mide lo que mide su tarjeta: QPushButton calcula su tamaño con su propio texto
// (aquí vacío) y no con el layout de dentro. El alto sale del layout al ancho que tiene, así
// los renglones ya con la fuente de la hoja de estilo y, si bajan de renglón, se ven enteros.
class BotonTarjetaArticuloAlmacen : public QPushButton {
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        if (!layout()) return QPushButton::minimumSizeHint();
        const QSize m = layout()->minimumSize();
        // The height is computed at the width the button will really have, never below the
        // layout's minimum: at a current width of 0 and a minimum of 120, it asks for the height
        // at 120.
        return {m.width(), layout()->totalHeightForWidth(qMax(width(), m.width()))};
    }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    int heightForWidth(int ancho) const override {
        return layout() ? layout()->totalHeightForWidth(ancho) : QPushButton::heightForWidth(ancho);
    }
};

} // namespace

QPushButton* tarjetaArticulo(const QString& nombre) {
    // Un botón plano que contiene la tarjeta: se enfoca y se pulsa con el teclado.
    auto* b = new BotonTarjetaArticuloAlmacen;
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    b->setObjectName(nombre);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    auto* fondo = tarjeta(nombre + QStringLiteral("Fondo"));
    // The frame covers the whole button, so it must let mouse events through; otherwise the frame
    // and its labels would receive the click in place of the button.
    fondo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* h = new QHBoxLayout(fondo);
    h->setContentsMargins(16, 12, 12, 12);
    h->setSpacing(12);
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    // These suffixes are a contract with ponerTextosTarjetaArticulo: a card named "pieza" holds
    // "piezaTitulo" and "piezaDetalle".
    v->addWidget(etiqueta({}, nombre + QStringLiteral("Titulo"), "tituloMediano"));
    v->addWidget(etiqueta({}, nombre + QStringLiteral("Detalle"), "cuerpoPequeno"));
    h->addLayout(v, 1);
    auto* lupa = new QLabel;
    lupa->setPixmap(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 22)
                        .pixmap(22, 22));
    h->addWidget(lupa, 0, Qt::AlignVCenter);
    auto* dentro = new QVBoxLayout(b);
    dentro->setContentsMargins(0, 0, 0, 0);
    dentro->addWidget(fondo);
    return b;
}

// Finds the labels through the card's current object name, so renaming the card after creation
// would make both lookups fail silently. The accessible name is set here because the button's own
// text is empty, and the geometry is refreshed because a longer text may wrap onto more lines.
void ponerTextosTarjetaArticulo(QPushButton* tarjeta, const QString& titulo, const QString& detalle) {
    if (auto* t = tarjeta->findChild<QLabel*>(tarjeta->objectName() + QStringLiteral("Titulo"))) t->setText(titulo);
    if (auto* d = tarjeta->findChild<QLabel*>(tarjeta->objectName() + QStringLiteral("Detalle")))
        d->setText(detalle);
    tarjeta->setAccessibleName(titulo);
    tarjeta->updateGeometry();
}

// takeAt passes ownership of the item to this loop, hence the delete. Widgets go through
// deleteLater, so a button can trigger the emptying from its own click, and they remain until the
// event loop runs again. Nested layouts are emptied before being deleted; the outer layout itself
// stays usable.
void vaciar(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) vaciar(l);
        delete item;
    }
}

QListView* listaTarjetas(const QString& nombre, QAbstractItemModel* modelo, QAbstractItemDelegate* delegado) {
    auto* lista = new QListView;
    lista->setObjectName(nombre);
    lista->setModel(modelo);
    // setItemDelegate does not take ownership, so the parent is set by hand. The model gets no
    // such treatment and must be kept alive by the caller.
    delegado->setParent(lista);
    lista->setItemDelegate(delegado);
    lista->setFrameShape(QFrame::NoFrame);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    return lista;
}

QToolButton* botonVolver(QObject* dueno, std::function<void()> regresar) {
    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("btnVolver"));
    // With `dueno` as context, the connection ends when that object is destroyed, so the callback
    // does not run against a screen that is gone.
    QObject::connect(volver, &QToolButton::clicked, dueno, std::move(regresar));
    return volver;
}

namespace {

// Ligada a la pantalla: cerrada mientras se elige, no cambia nada.
QCoro::Task<> elegirPeriodoEn(QWidget& pantalla, QDate inicio, QDate fin,
                              std::function<QCoro::Task<>(QDateTime, QDateTime)> alElegir) {
    const QDate hoy = ahora().toLocalTime().date();
    auto pregunta = pedirRangoFechas(&pantalla, inicio, fin, {QDate(hoy.year() - 5, 1, 1)});
    const auto rango = co_await std::move(pregunta);
    if (!rango) co_return;
    // The second value is the start of the last day, not its end: choosing 1 to 31 March delivers
    // 31 March at 00:00.
    auto cambio = alElegir(QDateTime(rango->first, QTime(0, 0)), QDateTime(rango->second, QTime(0, 0)));
    co_await std::move(cambio);
}

} // namespace

// Returns without waiting for the choice. `pantalla` is dereferenced here, so it must not be null.
void elegirPeriodo(QWidget* pantalla, const QDateTime& desde, const QDateTime& hasta,
                   std::function<QCoro::Task<>(QDateTime, QDateTime)> cambiar, const QString& origen) {
    lanzar(elegirPeriodoEn(*pantalla, desde.date(), hasta.date(), std::move(cambiar)), origen);
}

} // namespace piezas_almacen

QString textoFallaAlmacen(std::exception_ptr falla) {
    return textoDeFallo(falla, QStringLiteral("Error desconocido"), TextoDeFallo::usuario, true);
}

ComoAvisarFallo avisoFallaAlmacen(const QString& prefijo) {
    return {.siNo = QStringLiteral("Error desconocido"), .texto = TextoDeFallo::usuario, .textoPropio = true,
            .prefijo = prefijo, .comoError = true};
}

void avisarFallaAlmacen(std::exception_ptr falla, const QString& prefijo) {
    // La frase de una petición fallida va sola.
    avisarFallo(falla, avisoFallaAlmacen(falloDe<ErrorHttp>(falla) ? QString() : prefijo));
}

} // namespace nuvra
