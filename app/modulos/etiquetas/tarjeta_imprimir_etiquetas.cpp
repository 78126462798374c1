/*
 * Builds a small card that prints labels for the article being edited, with a typed quantity and
 * four quick amounts. Enter in the quantity field and the print button both launch the same
 * coroutine, which checks the quantity, asks the caller's callback for the article data and hands
 * a single line to the print service. A shared busy flag lets one job run at a time and decides
 * whether the button shows its icon or a spinner. Theme changes repaint the card without touching
 * that flag.
 */
#include "modulos/etiquetas/tarjeta_imprimir_etiquetas.h"

#include "core/formato/formato_cantidad.h"
#include "core/impresion/cola_impresion_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"
#include "services/capacidades_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString tituloBanner = QStringLiteral("Etiquetas");

// The label is created without a parent; the layout it is added to gives it one. Plain text format
// keeps Qt from reading markup in the string.
QLabel* texto(const QString& t, const char* estilo, const QString& nombre) {
    auto* l = new QLabel(t);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Answers no when the capabilities service is not registered. It reads the value at the moment of
// the call, so a later change needs another call.
bool TarjetaImprimirEtiquetas::permitida() {
    const auto* s = buscarSiExiste<CapacidadesService>();
    return s && s->capacidades.value().puedeImprimirEtiquetas();
}

// The callback is only stored here. It runs on each print, so the label carries what the form
// holds then and not what it held when the card was built.
TarjetaImprimirEtiquetas::TarjetaImprimirEtiquetas(FuenteDatos datosEtiqueta, QWidget* parent)
    : QFrame(parent)
    , datosEtiqueta_(std::move(datosEtiqueta)) {
    setObjectName(QStringLiteral("tarjetaImprimirEtiquetas"));
    setProperty("tarjeta", true);
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(8);

    auto* encabezado = new QHBoxLayout;
    encabezado->setSpacing(8);
    auto* icono = new QLabel;
    icono->setObjectName(QStringLiteral("iconoEtiquetas"));
    encabezado->addWidget(icono);
    encabezado->addWidget(texto(QStringLiteral("Imprimir etiquetas"), "tituloPequeno",
                                QStringLiteral("tituloTarjetaEtiquetas")),
                          1);
    c->addLayout(encabezado);
    c->addWidget(texto(QStringLiteral("Solo imprime; no guarda la cantidad ni cambia el stock."),
                       "cuerpoPequeno", QStringLiteral("notaTarjetaEtiquetas")));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(10);
    auto* columnaCantidad = new QVBoxLayout;
    columnaCantidad->setSpacing(2);
    columnaCantidad->addWidget(
        texto(QStringLiteral("Cantidad"), "etiquetaPequena", QStringLiteral("etiquetaCantidad")));
    cantidad_ = new QLineEdit(QStringLiteral("1"));
    cantidad_->setObjectName(QStringLiteral("cantidadEtiquetas"));
    cantidad_->setFixedWidth(90);
    cantidad_->setAlignment(Qt::AlignCenter);
    // This is a hint for on-screen keyboards and does not stop other characters, so imprimir_
    // still has to parse the text.
    cantidad_->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(cantidad_, &QLineEdit::returnPressed, this,
            [this] { lanzar(imprimir_(), QStringLiteral("Etiquetas")); });
    columnaCantidad->addWidget(cantidad_);
    fila->addLayout(columnaCantidad);
    botonImprimir_ = new QPushButton(QStringLiteral("Imprimir"));
    botonImprimir_->setObjectName(QStringLiteral("imprimirEtiquetas"));
    botonImprimir_->setCursor(Qt::PointingHandCursor);
    connect(botonImprimir_, &QPushButton::clicked, this,
            [this] { lanzar(imprimir_(), QStringLiteral("Etiquetas")); });
    // The spinner is a child of the button placed by hand, outside any layout, so showing it does
    // not move the row.
    girando_ = new IndicadorCircular(16, 2, botonImprimir_);
    girando_->setObjectName(QStringLiteral("imprimiendoEtiquetas"));
    girando_->move(12, 9);
    girando_->hide();
    fila->addWidget(botonImprimir_, 0, Qt::AlignBottom);
    fila->addStretch(1);
    c->addLayout(fila);

    auto* rapidas = new QHBoxLayout;
    rapidas->setSpacing(6);
    for (int n : {1, 2, 5, 10}) {
        auto* b = new QPushButton(QString::number(n));
        b->setObjectName(QStringLiteral("cantidadRapidaEtiquetas%1").arg(n));
        b->setProperty("tipo", QStringLiteral("chip"));
        b->setCursor(Qt::PointingHandCursor);
        // A quick amount replaces the text and does not print.
        connect(b, &QPushButton::clicked, cantidad_, [this, n] { cantidad_->setText(QString::number(n)); });
        rapidas->addWidget(b);
    }
    rapidas->addStretch(1);
    c->addLayout(rapidas);

    // Must come after the button and the spinner exist, since it uses both.
    aplicarTema_();
    alCambiarTema(this, [this, icono] {
        aplicarTema_();
        icono->setPixmap(
            iconoMaterial(QStringLiteral("label"), AppTheme::actual().colores.primary, 20).pixmap(20, 20));
    });
    icono->setPixmap(
        iconoMaterial(QStringLiteral("label"), AppTheme::actual().colores.primary, 20).pixmap(20, 20));
}

TarjetaImprimirEtiquetas::~TarjetaImprimirEtiquetas() = default;

void TarjetaImprimirEtiquetas::aplicarTema_() {
    botonImprimir_->setStyleSheet(estilos_kit::botonTonal(AppTheme::actual(), 12, 14));
    // The button's icon takes its colour from the theme, so it is drawn again here, respecting a
    // job in progress.
    pintarImprimiendo_();
}

void TarjetaImprimirEtiquetas::pintarImprimiendo_() {
    const bool ocupado = *imprimiendo_;
    botonImprimir_->setEnabled(!ocupado);
    girando_->setVisible(ocupado);
    botonImprimir_->setIcon(ocupado ? QIcon()
                                    : iconoMaterial(QStringLiteral("print"),
                                                    AppTheme::actual().colores.onSecondaryContainer, 18));
}

QCoro::Task<> TarjetaImprimirEtiquetas::imprimir_() {
    // Disabling the button does not block Enter in the quantity field; this check does.
    if (*imprimiendo_) co_return;
    // Text that does not parse counts as 0 and gets the same message as a typed 0.
    const int n = parsearEnteroCapturado(cantidad_->text()).value_or(0);
    if (n <= 0) {
        AppSnackbar::banner(tituloBanner, QStringLiteral(u"Escribe cuántas etiquetas imprimir"));
        co_return;
    }
    if (n > EtiquetasImpresionService::maximoCopiasLinea) {
        // The limit is written out in this text, so it must change together with the constant.
        AppSnackbar::banner(tituloBanner, QStringLiteral("Máximo 500 etiquetas a la vez"));
        co_return;
    }
    // Without a callback the label is empty and stops at the next check, where either a name or an
    // SKU is enough.
    const DatosEtiquetaArticulo etiqueta = datosEtiqueta_ ? datosEtiqueta_() : DatosEtiquetaArticulo{};
    if (etiqueta.nombre.trimmed().isEmpty() && etiqueta.sku.trimmed().isEmpty()) {
        AppSnackbar::banner(tituloBanner, QStringLiteral("Escribe el nombre o el SKU primero"));
        co_return;
    }
    *imprimiendo_ = true;
    // The flag is already set before the first wait, so a second Enter during printing returns at
    // once.
    pintarImprimiendo_();
    EtiquetasImpresionService servicio;
    // The typed quantity sets the copies: with 5 in the field, one line goes out with 5 copies.
    auto impresion = servicio.imprimir({etiqueta.conCopias(n)}, QStringLiteral("etiquetas_formulario"));
    const auto impreso = co_await intentar(impresion);
    if (!impreso)
        avisarFallo(impreso, {.titulo = tituloBanner,
                              .texto = TextoDeFallo::propio,
                              .prefijo = QStringLiteral("No se pudieron imprimir: ")});
    *imprimiendo_ = false;
    // Reached after success and after a reported failure alike, so the button becomes usable
    // again.
    pintarImprimiendo_();
}

} // namespace nuvra
