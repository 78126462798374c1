/*
 * Builds the frame of the purchase list screen once and redraws its rows from the controller's
 * state. The constructor sets up the title bar and a stack holding a loading page and a scrolling
 * list; a reactive block then picks the page and calls redibujar_(), which empties the column and
 * fills it again. Buttons only launch controller coroutines, and their results come back as
 * property changes. The controller must already be registered when the screen is constructed.
 */
#include "modulos/inventario_negocio/lista_reinversion_compra_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_controller.h"
#include "modulos/inventario_negocio/piezas_saldos_pantalla.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenReinversion = QStringLiteral("ListaReinversionCompra");

QLabel* textoReinversion(const QString& texto, RolTexto rol, const char* nombre) {
    auto* l = new QLabel(texto);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    return l;
}

} // namespace

ListaReinversionCompraPantalla::ListaReinversionCompraPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<ListaReinversionCompraController>()) {
    setObjectName(QStringLiteral("listaReinversionCompraPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                     QStringLiteral("actualizarReinversion"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenReinversion); });
    // The button is off while a load runs, so it cannot start a second one on top.
    observar(refrescar, c_.cargando, [refrescar](bool v) { refrescar->setEnabled(!v); });
    AppTituloAppbar::Opciones op;
    op.acciones = {refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral(u"Lista de reinversión"), op, this));

    auto* pila = new QStackedWidget;
    cargando_ = paginaCargandoCentrada(QStringLiteral("cargandoReinversion"));
    pila->addWidget(cargando_);
    // columna_ is handed over by address to be filled in here, so this has to come before the
    // reactive block, whose redraw writes into it.
    lista_ = listaDesplazableSaldos(
        QStringLiteral("listaReinversion"), [this] { lanzar(c_.cargar(), kOrigenReinversion); }, &columna_);
    pila->addWidget(lista_);
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Compra con fondos"),
            QStringLiteral(u"Detalles CRECER de la lista abierta y artículos bajo stock mínimo (REPONER)."),
            pila, 920, true),
        1);
    parteReactiva(this, [this, pila] {
        const bool vacio = c_.detalles.value().isEmpty() && c_.reponer.value().isEmpty();
        // The loading page shows only when there is nothing else to show. With three rows on
        // screen, a refresh keeps them visible until the new ones arrive.
        pila->setCurrentWidget(c_.cargando.value() && vacio ? cargando_ : lista_);
        redibujar_();
    });
}

void ListaReinversionCompraPantalla::redibujar_() {
    // Everything is rebuilt on each redraw, so no pointer to a row widget may be kept between
    // calls.
    vaciarColumnaSaldos(columna_);
    int i = 0;
    // Widgets go in at a running index from 0 instead of being appended, so anything the emptied
    // column still holds stays below them.
    auto poner = [this, &i](QWidget* w) { columna_->insertWidget(i++, w); };
    const QString error = c_.error.value();
    if (!error.isEmpty()) poner(tarjetaErrorSaldos(error));
    poner(textoReinversion(c_.encabezado(), RolTexto::tituloGrande, "encabezadoReinversion"));
    const auto confirmando = c_.confirmando.value();
    // Captures local variables by reference, so it is valid only during this call and must not be
    // stored or connected to a signal.
    auto tarjeta = [&](const Json& fila, bool confirmable) {
        auto* t = new QFrame;
        t->setObjectName(QStringLiteral("filaDetalleReinversion"));
        t->setProperty("tarjeta", true);
        auto* h = new QHBoxLayout(t);
        h->setContentsMargins(14, 10, 10, 10);
        h->setSpacing(8);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(textoReinversion(ListaReinversionCompraController::titulo(fila),
                                           RolTexto::tituloMediano, "tituloDetalleReinversion"));
        textos->addWidget(textoReinversion(ListaReinversionCompraController::subtitulo(fila),
                                           RolTexto::cuerpoPequeno, "subtituloDetalleReinversion"));
        h->addLayout(textos, 1);
        if (confirmable) {
            const auto id = ListaReinversionCompraController::idDetalle(fila);
            // Both ids must exist and match. A row without a valid id never shows the ring, and
            // confirmarDetalle() ignores a click on it.
            const bool esta = confirmando && id && *confirmando == *id;
            if (esta) {
                auto* anillo = new IndicadorCircular(18, 2);
                anillo->setObjectName(QStringLiteral("confirmandoReinversion"));
                h->addWidget(anillo, 0, Qt::AlignVCenter);
            }
            auto* b = new QPushButton(QStringLiteral("Confirmar"));
            b->setObjectName(QStringLiteral("confirmarReinversion"));
            b->setProperty("tipo", QStringLiteral("texto"));
            // Only the row in progress is disabled. If row 7 is being confirmed, the button of row
            // 8 still takes clicks, but confirmarDetalle() drops them until 7 is done.
            b->setEnabled(!esta);
            // The row is captured by value because the click comes long after the loop's reference
            // has ended. Using this as context drops the connection if the screen is destroyed.
            connect(b, &QPushButton::clicked, this,
                    [this, fila] { lanzar(c_.confirmarDetalle(fila), kOrigenReinversion); });
            h->addWidget(b, 0, Qt::AlignVCenter);
        }
        poner(t);
    };
    poner(textoReinversion(QStringLiteral("CRECER / compra"), RolTexto::tituloMediano, "seccionCrecer"));
    if (c_.detalles.value().isEmpty())
        poner(textoReinversion(QStringLiteral(u"No hay renglones pendientes."), RolTexto::cuerpoMediano,
                               "sinDetallesReinversion"));
    for (const Json& fila : c_.detalles.value())
        tarjeta(fila, true);
    poner(textoReinversion(QStringLiteral(u"REPONER (bajo mínimo)"), RolTexto::tituloMediano,
                           "seccionReponer"));
    if (c_.reponer.value().isEmpty())
        poner(textoReinversion(QStringLiteral(u"Ningún artículo bajo stock mínimo."), RolTexto::cuerpoMediano,
                               "sinReponerReinversion"));
    // These rows are for information only: without the confirm flag they get neither button nor
    // ring, and their id is not read.
    for (const Json& fila : c_.reponer.value())
        tarjeta(fila, false);
}

} // namespace nuvra
