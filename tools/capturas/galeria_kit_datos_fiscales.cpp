// Galería de los controles de clientes, claves SAT y códigos de barras del kit.

#include "core/escaner/lector_codigo_service.h"
#include "core/escaner/selector_lector_codigo.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/theme/app_theme.h"
#include "core/ui/articulo_sat_badge.h"
#include "core/ui/articulo_sat_etiquetas_detalle.h"
#include "core/ui/campo_codigo_barras.h"
#include "core/ui/chip_iva_precio.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/cmb_clave_sat.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/icono_whatsapp.h"
#include "core/ui/selector_cliente.h"
#include "galeria.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds three gallery pages from fixed data: the client selector, the SAT key controls and the
// code reader. Loose controls are grouped into cards by this function, while the selector and the
// reader come as dialogs and pass through incrustado, which makes them fit inside a page. The SAT
// page wraps its cards and scrolls; the other two are returned without a scroll area of their own.
// Nothing has to happen after the builders return, so the registrations at the end carry no second
// function.
QFrame* tarjeta(const QString& titulo, const QList<QWidget*>& piezas, int ancho = 380) {
    auto* t = new QFrame;
    t->setProperty("tarjeta", true);
    t->setFixedWidth(ancho);
    auto* c = new QVBoxLayout(t);
    c->setContentsMargins(18, 16, 18, 18);
    c->setSpacing(12);
    auto* l = new QLabel(titulo);
    l->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    c->addWidget(l);
    for (auto* p : piezas)
        c->addWidget(p);
    return t;
}

// The three texts have the same type, so the compiler will not notice if they are swapped: name,
// alias, then billing name. An empty pair of braces leaves that field empty.
Cliente cliente(qint64 id, const QString& nombre, const QString& alias, const QString& fiscal) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = nombre;
    c.aliasCliente = alias;
    c.nombreFacturacion = fiscal;
    return c;
}

// Un diálogo de tarjeta dibujado dentro de la página, sin ventana propia.
QWidget* incrustado(DialogoTarjeta* d) {
    // Done before the dialog is shown, since changing the flags of a visible widget hides it in
    // Qt.
    d->setWindowFlags(Qt::Widget);
    return d;
}

QWidget* galeriaSelectorCliente() {
    // The clients differ in what they carry: one has a billing name, one an alias, one a negative
    // id, and the last just a name and a positive id.
    const QList<Cliente> clientes{
        cliente(1042, QStringLiteral("Ferretería La Paz"), {}, QStringLiteral("FERRETERA LA PAZ SA DE CV")),
        cliente(87, QStringLiteral("Mariana Anaya Contreras"), QStringLiteral("Mariana"), {}),
        cliente(-3, QStringLiteral("Taller Hernández"), {}, {}),
        cliente(5, QStringLiteral("Público en general"), {}, {})};
    SelectorCliente::Opciones op;
    // The letter occurs in all four names, so a search by name has a text to work with and still
    // leaves the list full.
    op.textoBusquedaInicial = QStringLiteral("a");
    return incrustado(SelectorCliente::crearDialogo(nullptr, clientes, op));
}

QWidget* galeriaClavesSat() {
    auto* contenedor = new QWidget;
    auto* rejilla = new FilaAjustable(contenedor, 16, Qt::AlignLeft | Qt::AlignTop);
    // The regime code 699 appears twice, as the selected value and as the argument that builds its
    // list of options. Change both together, or the selection may not be among the options.
    rejilla->addWidget(tarjeta(
        QStringLiteral("Datos fiscales"),
        {new CmbClaveSat(QStringLiteral("G03"), CatalogoCfdiSat::usos(), QStringLiteral("Uso CFDI"),
                         QStringLiteral("Sin uso CFDI"), {}),
         new CmbClaveSat(QStringLiteral("699"), CatalogoCfdiSat::regimenesConValor(QStringLiteral("699")),
                         QStringLiteral("Régimen fiscal"), QStringLiteral("Sin régimen"), {})}));
    // Each control appears in two states: a key search with a value and one without, and the VAT
    // chip with true and with false.
    rejilla->addWidget(
        tarjeta(QStringLiteral("Claves del artículo"),
                {new CmbBusquedaClaveSat(TipoBusquedaClaveSat::prodServ, QStringLiteral("43211507"),
                                         QStringLiteral("Clave producto/servicio"),
                                         QStringLiteral("Buscar clave o descripción…"), {}),
                 new CmbBusquedaClaveSat(TipoBusquedaClaveSat::unidad, {}, QStringLiteral("Clave unidad"),
                                         QStringLiteral("Buscar clave o descripción…"), {}),
                 new ChipIvaPrecio(true, {}), new ChipIvaPrecio(false, {})}));
    // The unit is given in lower case here and in upper case in the detail block below, so the
    // gallery covers both spellings.
    auto* badge = new ArticuloSatBadge(QStringLiteral("43211507"), QStringLiteral("h87"));
    rejilla->addWidget(
        tarjeta(QStringLiteral("Insignias SAT"),
                {badge,
                 new ArticuloSatEtiquetasDetalle(QStringLiteral("43211507"), QStringLiteral("H87"),
                                                 QStringLiteral("02")),
                 new CampoCodigoBarras(std::nullopt, {}), new IconoWhatsapp(28, QColor(0x25, 0xD3, 0x66))},
                // Ancho para que los tres chips del bloque quepan en un renglón.
                720));
    auto* p = new QWidget;
    auto* c = new QVBoxLayout(p);
    c->setContentsMargins(20, 20, 20, 24);
    c->addWidget(contenedor);
    c->addStretch(1);
    return desplazableGaleria(p);
}

// Places the reader selector above the scanning dialog. The outer column has no margins, so the
// dialog reaches the edges.
QWidget* galeriaLectorCodigo() {
    auto* p = new QWidget;
    auto* c = new QVBoxLayout(p);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    auto* selector = new QFrame;
    selector->setProperty("tarjeta", true);
    auto* s = new QVBoxLayout(selector);
    s->setContentsMargins(18, 16, 18, 16);
    s->addWidget(new SelectorLectorCodigo);
    // This extra widget gives the selector card its 20 px margins without applying them to the
    // dialog below.
    auto* margen = new QWidget;
    auto* m = new QVBoxLayout(margen);
    m->setContentsMargins(20, 20, 20, 0);
    m->addWidget(selector);
    c->addWidget(margen);
    // The stretch factor lets the dialog take all the height the selector leaves free.
    c->addWidget(
        incrustado(LectorCodigoService::crearDialogo(nullptr, QStringLiteral("Escanear código de barras"))),
        1);
    return p;
}

} // namespace

NUVRA_CAPTURA(kitSelectorCliente, {QStringLiteral("kit-selector-cliente"), galeriaSelectorCliente, {}, 720})
NUVRA_CAPTURA(kitClavesSat, {QStringLiteral("kit-claves-sat"), galeriaClavesSat, {}, 0})
NUVRA_CAPTURA(kitLectorCodigo, {QStringLiteral("kit-lector-codigo"), galeriaLectorCodigo, {}, 640})
