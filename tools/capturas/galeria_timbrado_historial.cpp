// Los diálogos del timbrado desde el historial: a quién se factura, lo que falta corregir,
// el bloqueo por las listas del SAT, el cobro tras la factura, el estado del CFDI y el cuerpo
// del timbrado, dibujados sobre la ventana como lo verían a ese ancho.

#include "galeria.h"
#include "modulos/ventas/historial_ventas/dialogos/timbrado_dialogos.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Draws the invoicing dialogs opened from the sales history over an otherwise empty window. The
// page function supplies a blank background; the second step of each capture builds one dialog
// with sample data, as a child of the main window, and hands it to this helper. The helper turns
// the dialog into an ordinary child widget and stretches it over the window, so it is part of what
// the window draws.
void sobreLaVentanaTimbrado(QMainWindow& ventana, DialogoKit* d) {
    // Must come before show(), because changing the window flags hides the widget.
    d->setWindowFlags(Qt::Widget);
    d->show();
    // The window's rect() starts at 0,0, which is the right origin only because the dialog is a
    // child of that same window. Setting it after show() overrides a size chosen while showing.
    d->setGeometry(ventana.rect());
}

// The page has no content of its own; what is seen comes from the dialog placed on top.
QWidget* fondoTimbrado() {
    return new QWidget;
}

void hojaReceptorTimbrado(QMainWindow& ventana) {
    sobreLaVentanaTimbrado(ventana, new HojaReceptorFactura(&ventana, QStringLiteral("V-1042")));
}

// Mixes one article that is ready with three missing customer details, so the dialog has both
// finished and outstanding items to show.
void faltantesTimbrado(QMainWindow& ventana) {
    ResultadoValidacionFactura v;
    ConceptoRevisionFactura listo;
    listo.etiqueta = QStringLiteral(u"Artículo \"CABLE UTP CAT6 305 M\"");
    listo.listo = true;
    listo.resumenSat = QStringLiteral(u"43223300 · H87 · 02 · cant 2");
    // The article is marked as ready, and so none of the missing items below refers to it.
    v.conceptos = {listo};
    v.faltantes = {QStringLiteral("Cliente: falta RFC"), QStringLiteral(u"Cliente: falta régimen fiscal"),
                   QStringLiteral(u"Cliente: falta código postal fiscal")};
    sobreLaVentanaTimbrado(ventana, new FaltantesFacturaDialogo(&ventana, QStringLiteral("V-1042"), true, {}, true, v));
}

// Fills the optional parts of the block too: two alerts, one official letter with its number and
// type, and the tax ids of receiver and issuer.
void bloqueoTimbrado(QMainWindow& ventana) {
    DatosBloqueoEfos d{QStringLiteral("V-1042"), QStringLiteral("El RFC del receptor aparece como EFOS definitivo.")};
    d.alertas = {QStringLiteral("Publicado en el DOF el 12/03/2024"), QStringLiteral("Situación: definitivo")};
    // A list of pairs, here with a single one; the outer braces are the list and the inner ones
    // the pair.
    d.oficios = {{QStringLiteral("500-05-2024-1234"), QStringLiteral("Presunción")}};
    d.rfcReceptor = QStringLiteral("CBA090512KJ3");
    d.rfcEmisor = QStringLiteral("RSC100101AB1");
    sobreLaVentanaTimbrado(ventana, new BloqueoEfosDialogo(&ventana, d));
}

void cobroTimbrado(QMainWindow& ventana) {
    // The fields are filled by position, so their order matters. The three amounts agree with each
    // other: 1160 - 500 = 660.
    sobreLaVentanaTimbrado(
        ventana, new LiquidarTrasFacturaDialogo(&ventana, DatosLiquidarTrasFactura{QStringLiteral("04"),
                                                                                  QStringLiteral("PUE"),
                                                                                  QStringLiteral("A-15"), 500, 1160,
                                                                                  660}));
}

// Uses the general dialog of text lines: the invoice, its UUID and its state are sent as already
// formatted strings.
void estadoTimbrado(QMainWindow& ventana) {
    sobreLaVentanaTimbrado(
        ventana, crearDialogoLineasFactura(&ventana, QStringLiteral("Venta V-1042"),
                                           {QStringLiteral("Factura A-15"),
                                            QStringLiteral("UUID: 6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"),
                                            QStringLiteral("Estado: CFDI timbrada"), QStringLiteral("revisado")}));
}

// The line breaks and indentation are written in the literal, so this function passes text that is
// already laid out and does no JSON formatting.
void jsonTimbrado(QMainWindow& ventana) {
    sobreLaVentanaTimbrado(ventana, crearDialogoJsonStamp(&ventana, QStringLiteral("{\n  \"stampBody\": {\n    "
                                                                                   "\"Serie\": \"A\",\n    "
                                                                                   "\"FormaPago\": \"01\"\n  }\n}")));
}

} // namespace

// The six captures share the blank background and differ in the function that places the dialog;
// those functions match the expected signature and are passed without a lambda.
NUVRA_CAPTURA(timbradoHojaReceptor, {QStringLiteral("timbrado-hoja-receptor"), fondoTimbrado, hojaReceptorTimbrado, 700})
NUVRA_CAPTURA(timbradoFaltantes, {QStringLiteral("timbrado-faltantes"), fondoTimbrado, faltantesTimbrado, 760})
NUVRA_CAPTURA(timbradoBloqueo, {QStringLiteral("timbrado-bloqueo-efos"), fondoTimbrado, bloqueoTimbrado, 700})
NUVRA_CAPTURA(timbradoCobro, {QStringLiteral("timbrado-cobro-tras-factura"), fondoTimbrado, cobroTimbrado, 700})
NUVRA_CAPTURA(timbradoEstado, {QStringLiteral("timbrado-estado-cfdi"), fondoTimbrado, estadoTimbrado, 600})
NUVRA_CAPTURA(timbradoJson, {QStringLiteral("timbrado-json-stamp"), fondoTimbrado, jsonTimbrado, 700})
