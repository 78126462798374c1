// La revisión antes de facturar renglones de la cinta (todo listo, faltan claves SAT y falta
// corregir), la pregunta de un documento sin timbrar y los diálogos de fusionar en la cinta,
// sobre una ventana vacía.

#include "galeria.h"
#include "modulos/ventas/cobranza/cinta/dialogo_fusionar_cinta.h"
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta_dialogo.h"

#include <QMainWindow>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Shows the check made before invoicing tape rows, plus the dialogues about an unstamped document
// and about merging. entradaGaleriaCinta builds the complete input for one of three states, using
// conceptoGaleriaCinta for each line, and the review window receives it ready-made. All the
// dialogues end in sobreLaVentanaCinta, which turns them into children of the main window, over a
// page that is just an empty widget.
ConceptoRevisionFactura conceptoGaleriaCinta(const QString& etiqueta, bool listo, bool soloSat,
                                             const QStringList& problemas, qint64 idMovimiento) {
    ConceptoRevisionFactura c;
    c.etiqueta = etiqueta;
    c.listo = listo;
    c.soloFaltaSat = soloSat;
    c.problemas = problemas;
    // Ties the concept to a row of the tape; the two concepts used here carry ids 2 and 3.
    c.linea.idMovimientoCinta = idMovimiento;
    // Only a ready concept has a summary of its SAT keys; in the others the field stays empty and
    // `problemas` tells what is missing.
    if (listo) c.resumenSat = QStringLiteral(u"80131500 · E48 · 02 · cant 1");
    return c;
}

// `estado`: 0 todo listo, 1 faltan claves SAT, 2 falta corregir.
EntradaRevisionFacturaCinta entradaGaleriaCinta(int estado) {
    EntradaRevisionFacturaCinta e;
    e.formaPagoEmpresa = QStringLiteral("01");
    e.regimenFiscalCliente = QStringLiteral("601");
    e.usoCfdiCliente = QStringLiteral("G03");
    e.titulo = QStringLiteral("Cinta Renta");
    // A fixed amount shared by the three states; it is not added up from the concepts.
    e.total = 2337.80;
    // A reference, so the changes below are made on the validation inside `e` and travel with it
    // on return.
    auto& v = e.validacion;
    v.checklistCliente = {QStringLiteral("Nombre: TALLER NORTE SA DE CV"), QStringLiteral("RFC: TNO010101AB1"),
                          QStringLiteral(u"Régimen: 601"), QStringLiteral("CP: 64000")};
    v.checklistEmpresa = {QStringLiteral("Emisor: NUVRA DEMO"), QStringLiteral("Serie: A"),
                          QStringLiteral("Lugar de expedición: 64000")};
    // The first concept is ready in all three states; the second one is what tells them apart.
    v.conceptos = {conceptoGaleriaCinta(QStringLiteral("Artículo 1: renta abril"), true, false, {}, 2)};
    if (estado == 0) {
        v.conceptos.append(conceptoGaleriaCinta(QStringLiteral("Artículo 2: cable UTP"), true, false, {}, 3));
    } else if (estado == 1) {
        // The same text goes to the concept's own problems and, with its label in front, to the
        // general list: "Artículo 2: cable UTP: falta ClaveProdServ".
        const QString p = QStringLiteral("falta ClaveProdServ");
        v.conceptos.append(conceptoGaleriaCinta(QStringLiteral("Artículo 2: cable UTP"), false, true, {p}, 3));
        v.faltantes = {QStringLiteral("Artículo 2: cable UTP: ") + p};
    } else {
        const QString p = QStringLiteral(u"falta descripción");
        // soloFaltaSat is false here, since the missing description is not a SAT key, unlike the
        // case above.
        v.conceptos.append(conceptoGaleriaCinta(QStringLiteral("Artículo 2"), false, false, {p}, 3));
        v.faltantes = {QStringLiteral("Cliente: falta el código postal"), QStringLiteral("Artículo 2: ") + p};
        // Takes out the "CP: 64000" line so the checklist agrees with the missing postal code in
        // `faltantes`. It relies on that line being the last of the list.
        v.checklistCliente.removeLast();
    }
    // The callback has to be a coroutine because of its return type. It finishes at once with
    // nullopt, that is, with no new validation result.
    e.onCapturar = [](ConceptoRevisionFactura) -> QCoro::Task<std::optional<ResultadoValidacionFactura>> {
        co_return std::nullopt;
    };
    return e;
}

// El diálogo como hijo de la ventana, para que entre en la captura.
void sobreLaVentanaCinta(QMainWindow& ventana, DialogoKit* d) {
    // Must come before show(), as changing the flags hides the widget.
    d->setWindowFlags(Qt::Widget);
    d->show();
    // The position is relative to the window, so its rect() makes the dialogue fill it from the
    // corner.
    d->setGeometry(ventana.rect());
}

void revisionGaleriaCinta(QMainWindow& ventana, int estado) {
    sobreLaVentanaCinta(ventana, new RevisionFacturaCintaVentana(&ventana, entradaGaleriaCinta(estado)));
}

void fusionGaleriaCinta(QMainWindow& ventana) {
    // One destination has both flags on and the other both off, so the dialogue shows the two
    // kinds of option together.
    const QList<OpcionDestinoFusion> opciones{{3, QStringLiteral("Renta"), true, true},
                                              {5, QStringLiteral("Luz"), false, false}};
    sobreLaVentanaCinta(ventana, new DialogoFusionarCinta(&ventana, opciones, 3, 2, 1, 2015.50, 1000));
}

void sinTimbrarGaleriaCinta(QMainWindow& ventana) {
    sobreLaVentanaCinta(ventana, paginaFacturaSinTimbrarCinta(&ventana, QStringLiteral("C-1042")));
}

// The two captures that use it differ only in `permitirUnir`, which gives both variants of the
// same dialogue.
void fusionVentasGaleriaCinta(QMainWindow& ventana, bool permitirUnir) {
    sobreLaVentanaCinta(ventana, dialogoFusionSoloVentasCinta(&ventana, permitirUnir));
}

} // namespace

NUVRA_CAPTURA(cintaRevisionLista, {QStringLiteral("cinta-revision-lista"), [] { return new QWidget; },
                                   [](QMainWindow& v) { revisionGaleriaCinta(v, 0); }, 760})
NUVRA_CAPTURA(cintaRevisionClaves, {QStringLiteral("cinta-revision-claves"), [] { return new QWidget; },
                                    [](QMainWindow& v) { revisionGaleriaCinta(v, 1); }, 760})
NUVRA_CAPTURA(cintaRevisionBloqueada, {QStringLiteral("cinta-revision-bloqueada"), [] { return new QWidget; },
                                       [](QMainWindow& v) { revisionGaleriaCinta(v, 2); }, 760})
NUVRA_CAPTURA(cintaDialogoFusionar, {QStringLiteral("cinta-dialogo-fusionar"), [] { return new QWidget; },
                                     [](QMainWindow& v) { fusionGaleriaCinta(v); }, 640})
NUVRA_CAPTURA(cintaFacturaSinTimbrar, {QStringLiteral("cinta-factura-sin-timbrar"), [] { return new QWidget; },
                                      [](QMainWindow& v) { sinTimbrarGaleriaCinta(v); }, 640})
NUVRA_CAPTURA(cintaFusionarVentas, {QStringLiteral("cinta-fusionar-ventas"), [] { return new QWidget; },
                                    [](QMainWindow& v) { fusionVentasGaleriaCinta(v, true); }, 480})
NUVRA_CAPTURA(cintaFusionarUnaVenta, {QStringLiteral("cinta-fusionar-una-venta"), [] { return new QWidget; },
                                      [](QMainWindow& v) { fusionVentasGaleriaCinta(v, false); }, 480})
