/*
 * Assembles the frame shared by the balance screens and the small pieces that go inside it.
 * armarPantallaSaldos stacks the title bar over a body with two tabs, and each tab shows the page
 * of the same index. The search strip and the empty-state area are built apart, for the caller to
 * place within the page it passes in. abrirCintaYRecargar closes the loop by refreshing the data
 * after a visit to another route.
 */
#include "modulos/ahorros/pantalla_saldos_comun.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/controlador.h"
#include "marco/navegacion/navegador.h"
#include "marco/texto_editable.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace nuvra {

// The options are taken by value, and the callbacks are copied into the connections, so the caller
// need not keep them. The page in op.saldos is handed over to the stack, which becomes its parent.
QTabBar* armarPantallaSaldos(QWidget* pantalla, OpcionesPantallaSaldos op) {
    auto* raiz = new QVBoxLayout(pantalla);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* volver = new BotonIcono(QStringLiteral("arrow_back"), QStringLiteral("Volver"), QStringLiteral("volver"));
    // Using the screen as context object drops the connection when the screen is destroyed, so the
    // callback cannot fire after that.
    QObject::connect(volver, &QToolButton::clicked, pantalla, op.regresar);
    auto* pdf = new BotonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral(u"PDF relación"),
                               QStringLiteral("pdfRelacion"));
    QObject::connect(pdf, &QToolButton::clicked, pantalla, op.pdf);
    auto* refrescar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Refrescar"), QStringLiteral("refrescar"));
    QObject::connect(refrescar, &QToolButton::clicked, pantalla, op.refrescar);
    AppTituloAppbar::Opciones barra;
    barra.botonInicial = volver;
    barra.acciones = {pdf, refrescar};
    // An empty text leaves out the button altogether, and op.principal is then not used.
    if (!op.textoPrincipal.isEmpty())
        barra.acciones << new AppBarAccionPrincipal(QStringLiteral("add"), op.textoPrincipal, op.principal,
                                                    op.nombrePrincipal, 520);
    raiz->addWidget(new AppTituloAppbar(op.tituloBarra, barra, pantalla));

    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto* pestanas = new QTabBar;
    pestanas->setObjectName(QStringLiteral("pestanas") + op.nombre);
    pestanas->setExpanding(true);
    pestanas->setDrawBase(false);
    pestanas->addTab(QStringLiteral("Saldos"));
    pestanas->addTab(QStringLiteral("Historial"));
    columna->addWidget(pestanas);
    auto* paginas = new QStackedWidget;
    // This page must go in first: it takes index 0, the same as its tab.
    paginas->addWidget(op.saldos);
    columna->addWidget(paginas, 1);
    // El historial (y su controlador) nacen la primera vez que se abre su pestaña.
    QObject::connect(pestanas, &QTabBar::currentChanged, paginas, [paginas, crear = op.crearHistorial](int i) {
        // A count of 1 means only the balances page exists. The new page then gets index 1,
        // matching its tab, and later visits find a count of 2 and reuse it.
        if (i == 1 && paginas->count() == 1) paginas->addWidget(crear());
        paginas->setCurrentIndex(i);
    });
    raiz->addWidget(new AppResponsivePageBody(op.titulo, op.introduccion, contenido, 920, true), 1);
    return pestanas;
}

// The strip is returned without a parent, so whoever places it in a layout gives it one. The line
// edit belongs to the strip, and the pointer left in campo is valid only as long as it lives.
QWidget* franjaBusquedaSaldos(const QString& nombre, const QString& pista, TextoEditable& texto, QLineEdit** campo) {
    auto* franja = new QWidget;
    auto* fila = new QVBoxLayout(franja);
    fila->setContentsMargins(12, 0, 12, 0);
    auto* busqueda = new QLineEdit;
    busqueda->setObjectName(nombre);
    busqueda->setPlaceholderText(pista);
    busqueda->setClearButtonEnabled(true);
    busqueda->addAction(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18),
                        QLineEdit::LeadingPosition);
    enlazarLinea(busqueda, texto);
    fila->addWidget(busqueda);
    if (campo) *campo = busqueda;
    return franja;
}

QScrollArea* areaVaciaSaldos(const QString& nombre, std::function<void()> recargar, QLabel** etiqueta) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // Lets the label grow to fill the area; otherwise it would keep its own size and the centred
    // text would not sit in the middle.
    area->setWidgetResizable(true);
    auto* texto = new QLabel;
    texto->setObjectName(nombre);
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    texto->setContentsMargins(24, 24, 24, 24);
    // The area takes ownership of the label here, so the pointer given through etiqueta must not
    // be used once the area is gone.
    area->setWidget(texto);
    instalarRecargaConRueda(area, std::move(recargar));
    if (etiqueta) *etiqueta = texto;
    return area;
}

// Route, arguments and callback come by value because the coroutine stays suspended while the
// other screen is open, and references to the caller's locals could be dead by then.
QCoro::Task<> abrirCintaYRecargar(Controlador& /*dueno*/, QString ruta, QVariantMap argumentos,
                                  std::function<QCoro::Task<>()> recargar) {
    auto* nav = Navegador::actual();
    // Without a navigator nothing was opened, so there is nothing to refresh either.
    if (!nav) co_return;
    auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
    co_await std::move(espera);
    auto recarga = recargar();
    co_await std::move(recarga);
}

} // namespace nuvra
