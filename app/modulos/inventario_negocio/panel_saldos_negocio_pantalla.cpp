#include "modulos/inventario_negocio/panel_saldos_negocio_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/insignia_icono.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"
#include "modulos/inventario_negocio/piezas_saldos_pantalla.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPanelSaldos = QStringLiteral("PanelSaldosNegocio");

void abrirListaReinversion() {
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/lista-reinversion-compra"));
}

} // namespace

FilaSaldo::FilaSaldo(const QString& titulo, const QString& cifra, const QString& subtitulo,
                     const QString& icono, const QColor& color, std::function<void()> alTocar,
                     QWidget* parent)
    : QFrame(parent)
    , alTocar_(std::move(alTocar)) {
    setProperty("tarjeta", true);
    if (alTocar_) setCursor(Qt::PointingHandCursor);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 12, 14, 12);
    h->setSpacing(12);
    h->addWidget(insigniaIconoTinte(icono, color, AppTheme::actual().tarjeta.fondo), 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(titulo);
    t->setObjectName(QStringLiteral("tituloSaldo"));
    t->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloMediano));
    t->setWordWrap(true);
    auto* s = new QLabel(subtitulo);
    s->setObjectName(QStringLiteral("subtituloSaldo"));
    s->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    s->setWordWrap(true);
    textos->addWidget(t);
    textos->addWidget(s);
    h->addLayout(textos, 1);
    auto* f = new QLabel(cifra);
    f->setObjectName(QStringLiteral("cifraSaldo"));
    f->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloGrande));
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(f, 0, Qt::AlignVCenter);
}

void FilaSaldo::mouseReleaseEvent(QMouseEvent* evento) {
    QFrame::mouseReleaseEvent(evento);
    if (alTocar_ && evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        alTocar_();
}

PanelSaldosNegocioPantalla::PanelSaldosNegocioPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PanelSaldosNegocioController>()) {
    setObjectName(QStringLiteral("panelSaldosNegocioPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* reinversion =
        new BotonIcono(QStringLiteral("shopping_cart"), QStringLiteral(u"Lista de reinversión"),
                       QStringLiteral("abrirListaReinversion"));
    connect(reinversion, &QToolButton::clicked, this, [] { abrirListaReinversion(); });
    auto* refrescar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Actualizar"),
                                     QStringLiteral("actualizarSaldos"));
    connect(refrescar, &QToolButton::clicked, this, [this] { lanzar(c_.cargar(), kOrigenPanelSaldos); });
    observar(refrescar, c_.cargando, [refrescar](bool v) { refrescar->setEnabled(!v); });
    AppTituloAppbar::Opciones op;
    op.acciones = {reinversion, refrescar};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Saldos del negocio"), op, this));

    auto* pila = new QStackedWidget;
    cargando_ = paginaCargandoCentrada(QStringLiteral("cargandoSaldos"));
    pila->addWidget(cargando_);
    lista_ = listaDesplazableSaldos(
        QStringLiteral("listaSaldos"), [this] { lanzar(c_.cargar(), kOrigenPanelSaldos); }, &columna_);
    pila->addWidget(lista_);
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Panel de saldos"),
            QStringLiteral(u"Inventario valorado, CxC, reinversión acumulada y salud indicativa."), pila, 920,
            true),
        1);
    parteReactiva(this, [this, pila] {
        pila->setCurrentWidget(c_.cargando.value() && !c_.panel.value() ? cargando_ : lista_);
        redibujar_();
    });
}

void PanelSaldosNegocioPantalla::redibujar_() {
    vaciarColumnaSaldos(columna_);
    int i = 0;
    const QString error = c_.error.value();
    if (!error.isEmpty()) columna_->insertWidget(i++, tarjetaErrorSaldos(error));
    if (!c_.panel.value()) return;
    auto fila = [this, &i](const char* nombre, const QString& titulo, const char* clave,
                           const QString& subtitulo, const char* icono, QColor color,
                           std::function<void()> alTocar = {}) {
        auto* f = new FilaSaldo(titulo, formatoMoneda(c_.monto(clave)), subtitulo, QString::fromLatin1(icono),
                                color, std::move(alTocar));
        f->setObjectName(QString::fromLatin1(nombre));
        columna_->insertWidget(i++, f);
    };
    fila("filaInventario", QStringLiteral("Inventario (costo)"), "inventarioValorado",
         QString::number(c_.entero()) + QStringLiteral(u" uds · venta ") +
             formatoMoneda(c_.monto("inventarioValorVenta")),
         "inventory_2", QColor(0x17, 0xB2, 0xD1));
    fila("filaCxc", QStringLiteral("Cuentas por cobrar"), "cxcTotal",
         QStringLiteral("Calle (costo) ") + formatoMoneda(c_.monto("stockEnCalleCosto")), "payments",
         QColor(0xFB, 0x8C, 0x00));
    fila("filaReinversion", QStringLiteral(u"Reinversión acumulada"), "reinversionAcumulada",
         QStringLiteral(u"Fondos por artículo listos para recomprar"), "savings", QColor(0x00, 0x89, 0x7B),
         [] { abrirListaReinversion(); });
    fila("filaDeudaProveedores", QStringLiteral("Deuda proveedores"), "deudaProveedores",
         QStringLiteral(u"Pérdidas por ajustes ") + formatoMoneda(c_.monto("perdidasPorAjustes")),
         "local_shipping", QColor(0x39, 0x49, 0xAB));
    fila("filaSalud", QStringLiteral("Salud indicativa"), "saludIndicativa",
         QStringLiteral(u"Inventario + CxC − deuda proveedores"), "health_and_safety",
         QColor(0x43, 0xA0, 0x47));
}

} // namespace nuvra
