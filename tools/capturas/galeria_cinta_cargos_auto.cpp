// Las ventanas de los cargos automáticos de la cinta con datos de muestra: la hoja de un
// cargo activo, en pausa y terminado, el formulario de un cargo nuevo, la edición, el
// subgrupo donde sigue, el adelanto y la pregunta por un cargo en pausa.

#include "core/ui/dialogo_kit.h"
#include "galeria.h"
#include "models/cinta_cxc.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_dialogos.h"

#include <QMainWindow>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Puts each window of an automatic charge over an empty background, with one capture for each
// window and state. Each capture pairs the bare widget from fondoCargoAuto with a function that
// receives the main window, builds a dialogue for it and passes that dialogue to
// sobreVentanaCargoAuto. The charge comes from cargoMuestraGaleria, which varies a few fields by
// state; the form for a new charge starts from EstadoFormCargoAuto instead.
CintaCargoAuto cargoMuestraGaleria(const QString& estado) {
    CintaCargoAuto c;
    c.idCargo = 7;
    c.idCliente = 15;
    c.nombreCliente = QStringLiteral("TALLER NORTE");
    c.idCuenta = 3;
    c.nombreGrupo = QStringLiteral("Renta");
    c.monto = 1500;
    c.concepto = QStringLiteral("renta local");
    // The captured text is the amount followed by the concept, so it has to change together with
    // monto and concepto.
    c.textoCaptura = QStringLiteral("1500 renta local");
    c.diaMes = 5;
    c.estado = estado;
    c.nombreUsuarioCreador = QStringLiteral("Laura");
    // Only an active charge gets a next date, an end date, a skipped date and an advance that can
    // be undone. TERMINADO matches neither branch and keeps just the common fields above.
    if (estado == u"ACTIVO") {
        c.proximaFecha = QStringLiteral("2026-04-05");
        // Written as a fixed number, not counted from today, so the sheet reads the same on
        // whatever day it is drawn.
        c.diasParaProximo = 3;
        c.fechaFin = QStringLiteral("2026-12-05");
        // The skipped date, the next one and the end date all fall on day 5, in agreement with
        // diaMes.
        c.saltados = {QStringLiteral("2026-02-05")};
        c.pagadoHasta = QStringLiteral("2026-03-31");
        c.puedeDeshacerAdelanto = true;
    } else if (estado == u"PAUSADO_SIN_SUBGRUPO") {
        c.nombreGrupo = QStringLiteral("Local 2");
    }
    return c;
}

void sobreVentanaCargoAuto(QMainWindow& ventana, DialogoKit* d) {
    // Without window flags the dialogue is drawn inside the main window. Changing the flags hides
    // a widget in Qt, so show() has to come after this line.
    d->setWindowFlags(Qt::Widget);
    d->show();
    // rect() starts at 0,0 in the window's own coordinates, which are the ones a child is placed
    // with, so the dialogue covers the whole window.
    d->setGeometry(ventana.rect());
}

QWidget* fondoCargoAuto() {
    return new QWidget;
}

void formularioGaleria(QMainWindow& v) {
    // A fixed date in place of the current one keeps the form equal from one run to the next.
    auto e = EstadoFormCargoAuto::nuevo(QDate(2026, 3, 10));
    e.captura = QStringLiteral("1500 renta local");
    // Day 31 is the top of the range and is missing from five months of the year, such as April.
    e.diaMes = 31;
    sobreVentanaCargoAuto(v, cargo_auto_ventanas::paginaFormulario(&v, QStringLiteral("Renta"), e));
}

} // namespace

NUVRA_CAPTURA(cargoAutoMenuActivo,
              {QStringLiteral("cinta-cargo-auto-menu-activo"), fondoCargoAuto,
               [](QMainWindow& v) {
                   sobreVentanaCargoAuto(v, cargo_auto_ventanas::hojaMenu(&v, cargoMuestraGaleria(QStringLiteral("ACTIVO")), false));
               },
               720})
NUVRA_CAPTURA(cargoAutoMenuPausado,
              {QStringLiteral("cinta-cargo-auto-menu-pausado"), fondoCargoAuto,
               [](QMainWindow& v) {
                   sobreVentanaCargoAuto(
                       v, cargo_auto_ventanas::hojaMenu(&v, cargoMuestraGaleria(QStringLiteral("PAUSADO_SIN_SUBGRUPO")), false));
               },
               560})
NUVRA_CAPTURA(cargoAutoMenuTerminado,
              {QStringLiteral("cinta-cargo-auto-menu-terminado"), fondoCargoAuto,
               [](QMainWindow& v) {
                   sobreVentanaCargoAuto(v, cargo_auto_ventanas::hojaMenu(&v, cargoMuestraGaleria(QStringLiteral("TERMINADO")), true));
               },
               480})
NUVRA_CAPTURA(cargoAutoFormulario,
              {QStringLiteral("cinta-cargo-auto-formulario"), fondoCargoAuto, formularioGaleria, 760})
NUVRA_CAPTURA(cargoAutoEdicion, {QStringLiteral("cinta-cargo-auto-edicion"), fondoCargoAuto,
                                 [](QMainWindow& v) {
                                     sobreVentanaCargoAuto(
                                         v, cargo_auto_ventanas::paginaEdicion(&v, cargoMuestraGaleria(QStringLiteral("ACTIVO"))));
                                 },
                                 420})
NUVRA_CAPTURA(cargoAutoSubgrupo,
              {QStringLiteral("cinta-cargo-auto-subgrupo"), fondoCargoAuto,
               [](QMainWindow& v) {
                   // The charge arrives with the group "Local 2", which is not among the two names
                   // offered here, so neither option is its present group.
                   sobreVentanaCargoAuto(v, cargo_auto_ventanas::paginaSubgrupo(
                                                &v, cargoMuestraGaleria(QStringLiteral("PAUSADO_SIN_SUBGRUPO")),
                                                {QStringLiteral("Renta"), QStringLiteral("Luz")}));
               },
               480})
NUVRA_CAPTURA(cargoAutoAdelanto, {QStringLiteral("cinta-cargo-auto-adelanto"), fondoCargoAuto,
                                  [](QMainWindow& v) {
                                      sobreVentanaCargoAuto(
                                          v, cargo_auto_ventanas::paginaAdelanto(&v, cargoMuestraGaleria(QStringLiteral("ACTIVO"))));
                                  },
                                  520})
NUVRA_CAPTURA(cargoAutoPausado,
              {QStringLiteral("cinta-cargo-auto-pausado"), fondoCargoAuto,
               [](QMainWindow& v) {
                   sobreVentanaCargoAuto(
                       v, cargo_auto_ventanas::paginaPausado(&v, cargoMuestraGaleria(QStringLiteral("PAUSADO_SIN_SUBGRUPO"))));
               },
               480})
