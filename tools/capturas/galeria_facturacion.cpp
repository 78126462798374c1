// La revisión previa al timbrado y la captura de claves SAT de un renglón, dibujadas sobre
// la ventana como lo verían a ese ancho (pantalla completa en el angosto).

#include "galeria.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "modulos/ventas/facturacion/revision_previa_factura_dialogo.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Opens the invoice check dialog and the SAT key dialog over an empty window, each in several
// states. The helpers build a complete base case by value; every scenario function then changes
// the few fields that define its state, creates the dialog with the window as parent and passes it
// to sobreLaVentana, which makes it fill that window. The captures at the end pair the empty
// background with one scenario each.
ConceptoRevisionFactura conceptoMuestra(const QString& etiqueta, bool listo, qint64 idDetalle) {
    ConceptoRevisionFactura c;
    c.etiqueta = etiqueta;
    c.listo = listo;
    if (listo) {
        c.resumenSat = QStringLiteral(u"43223300 · H87 · 02 · cant 2");
    } else {
        c.problemas = {QStringLiteral("falta ClaveProdServ"), QStringLiteral("falta ClaveUnidad")};
        // The problems listed are both SAT keys, which is why the concept is marked as lacking
        // nothing else.
        c.soloFaltaSat = true;
    }
    c.linea.idVentaDetalle = idDetalle;
    return c;
}

// With faltan set, the second concept turns not ready and the lists of pending items are filled in
// the same call, so the rows and the summary tell the same story. Without it those lists stay
// empty.
ResultadoValidacionFactura validacionMuestra(bool faltan) {
    ResultadoValidacionFactura v;
    v.checklistCliente = {QStringLiteral("Nombre: COMERCIALIZADORA DEL BAJIO"),
                          QStringLiteral("RFC: CBA090512KJ3"),
                          QStringLiteral(u"Régimen: 601 — General de Ley Personas Morales"),
                          QStringLiteral(u"Código postal: 37000")};
    v.checklistEmpresa = {QStringLiteral("Emisor: REDES Y SISTEMAS DEL CENTRO"),
                          QStringLiteral("Forma pago SAT default: 01"),
                          QStringLiteral(u"Lugar de expedición: 37160")};
    v.conceptos = {conceptoMuestra(QStringLiteral(u"Artículo 1 · CABLE UTP CAT6 305 M"), true, 11),
                   conceptoMuestra(QStringLiteral(u"Artículo 2 · INSTALACIÓN DE NODO"), !faltan, 12)};
    if (faltan) {
        v.faltantes = {QStringLiteral(u"Artículo 2 · INSTALACIÓN DE NODO: falta ClaveProdServ")};
        // The one pending item is a SAT key, so the general list and the SAT list hold the same
        // text.
        v.faltantesConceptosSat = v.faltantes;
    }
    return v;
}

// Base case with nothing pending. It is returned by value, so what one scenario changes does not
// reach the others.
EntradaRevisionPreviaFactura entradaMuestra() {
    EntradaRevisionPreviaFactura e;
    e.folio = QStringLiteral("V-2041");
    e.formaPagoInicial = QStringLiteral("03");
    e.totalVenta = 4850;
    e.regimenFiscalCliente = QStringLiteral("601");
    e.usoCfdiInicial = QStringLiteral("G03");
    e.validacion = validacionMuestra(false);
    return e;
}

// El diálogo como hijo de la ventana, para que entre en la captura.
void sobreLaVentana(QMainWindow& ventana, DialogoKit* d) {
    // The order matters: Qt hides a widget when its window flags change, so show() has to come
    // afterwards. The geometry goes last so that the window's full rectangle replaces whatever
    // size the dialog took when shown.
    d->setWindowFlags(Qt::Widget);
    d->show();
    d->setGeometry(ventana.rect());
}

// The estimates follow from the base entry: 16 % of the 4850 total is 776, and 16 % of the 1850
// still owed is 296. If the total or the balance changes, recompute both by hand.
void revisionCreditoPpd(QMainWindow& ventana) {
    EntradaRevisionPreviaFactura e = entradaMuestra();
    e.esCredito = true;
    e.creditoPpd = true;
    e.creditoAdmiteAgregarIva = true;
    e.sinIva = true;
    e.tieneAbonosPrevios = true;
    e.saldoPendiente = 1850;
    e.ivaAgregadoEstimado = 776;
    e.ivaSobreDeudaEstimado = 296;
    sobreLaVentana(ventana, new RevisionPreviaFacturaVentana(&ventana, e));
}

void revisionPublicoGeneral(QMainWindow& ventana) {
    EntradaRevisionPreviaFactura e = entradaMuestra();
    e.esPublicoGeneral = true;
    e.receptorCambiable = true;
    // Replaces the whole customer checklist, so the regime and postal code lines of the base case
    // disappear.
    e.validacion.checklistCliente = {QStringLiteral(u"Nombre: PÚBLICO EN GENERAL"),
                                     QStringLiteral("RFC: XAXX010101000")};
    sobreLaVentana(ventana, new RevisionPreviaFacturaVentana(&ventana, e));
}

void revisionFaltanClaves(QMainWindow& ventana) {
    EntradaRevisionPreviaFactura e = entradaMuestra();
    e.validacion = validacionMuestra(true);
    // Stands in for the capture step and answers with no new validation, so the dialog has a
    // callback to hold. The co_return is what turns this lambda into a coroutine.
    e.onCapturar = [](ConceptoRevisionFactura) -> QCoro::Task<std::optional<ResultadoValidacionFactura>> {
        co_return std::nullopt;
    };
    sobreLaVentana(ventana, new RevisionPreviaFacturaVentana(&ventana, e));
}

// The two optional ids define the kind of line: neither for an ordinary sale line, 77 and 88 for a
// tape movement linked to an article, and 88 alone for a tape movement with no article yet. The
// unit key is left empty in all of them.
VentaLinea lineaMuestra(std::optional<qint64> idArticulo, std::optional<qint64> idCinta) {
    VentaLinea l;
    l.idArticulo = idArticulo;
    l.idMovimientoCinta = idCinta;
    l.idVentaDetalle = 12;
    l.nombreArticulo = QStringLiteral(u"INSTALACIÓN DE NODO DE RED EN OFICINA");
    l.claveUnidad = QString();
    l.objetoImp = QStringLiteral("02");
    return l;
}

// Same name and SKU as the linked article in capturaCintaLigada, and id 77 is the one that line
// refers to.
ArticuloListaItem articuloMuestra() {
    ArticuloListaItem a;
    a.idArticulo = 77;
    a.nombre = QStringLiteral("CABLE UTP CAT6 305 M");
    a.sku = QStringLiteral("UTP6-305");
    a.claveProdServ = QStringLiteral("26121600");
    a.claveUnidad = QStringLiteral("H87");
    a.stock = 5;
    a.precioVenta = 2890;
    return a;
}

void capturaRenglonVenta(QMainWindow& ventana) {
    sobreLaVentana(ventana, new CapturaSatLineaDialogo(&ventana, lineaMuestra(std::nullopt, std::nullopt),
                                                       std::nullopt, 1, false));
}

void capturaCintaLigada(QMainWindow& ventana) {
    ArticuloLigadoSat ligado{QStringLiteral("CABLE UTP CAT6 305 M"), QStringLiteral("UTP6-305"), 3.0, 3, {}};
    sobreLaVentana(ventana, new CapturaSatLineaDialogo(&ventana, lineaMuestra(77, 88), ligado, 1, true));
}

void capturaArticuloElegido(QMainWindow& ventana) {
    auto* d = new CapturaSatLineaDialogo(&ventana, lineaMuestra(std::nullopt, 88), std::nullopt, 2, true);
    // Makes the choice from code and before the dialog is shown, so its first display already has
    // the article chosen.
    d->elegirArticulo(articuloMuestra());
    sobreLaVentana(ventana, d);
}

QWidget* fondoVacio() {
    return new QWidget;
}

} // namespace

NUVRA_CAPTURA(revisionCreditoPpd,
              {QStringLiteral("revision-factura-credito-ppd"), fondoVacio, revisionCreditoPpd, 900})
NUVRA_CAPTURA(revisionPublico,
              {QStringLiteral("revision-factura-publico-general"), fondoVacio, revisionPublicoGeneral, 900})
NUVRA_CAPTURA(revisionFaltan,
              {QStringLiteral("revision-factura-faltan-claves"), fondoVacio, revisionFaltanClaves, 900})
NUVRA_CAPTURA(capturaSatVenta,
              {QStringLiteral("captura-sat-renglon-venta"), fondoVacio, capturaRenglonVenta, 820})
NUVRA_CAPTURA(capturaSatLigado,
              {QStringLiteral("captura-sat-cinta-ligada"), fondoVacio, capturaCintaLigada, 820})
NUVRA_CAPTURA(capturaSatElegido,
              {QStringLiteral("captura-sat-articulo-elegido"), fondoVacio, capturaArticuloElegido, 860})
