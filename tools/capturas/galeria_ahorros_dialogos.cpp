// Los diálogos de ahorros y deudas con datos de muestra: el formulario del ahorro (crear y
// editar, a 600 y 599), los cuatro de operaciones, el abono a una deuda (con y sin
// subgrupos) y el selector de titulares.

#include "core/ui/app_textfield_redondeado.h"
#include "galeria.h"
#include "models/ahorro.h"
#include "models/cuenta_cxp.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/dialogos/dialogos_operacion_ahorro.h"
#include "modulos/ahorros/dialogos/selector_comprobante_ahorro.h"
#include "modulos/deudas/dialogos/dialogo_abonar_deuda.h"
#include "modulos/deudas/dialogos/dialogo_elegir_titular.h"

#include <QDate>
#include <functional>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Turns the dialog into an ordinary widget, so it is laid out as the window's content instead of
// opening as a window of its own. It returns the same pointer so it can wrap a constructor call.
QWidget* incrustadoAhorro(QWidget* d) {
    d->setWindowFlags(Qt::Widget);
    return d;
}

// Cada diálogo a un ancho de teléfono (página entera) y a uno de escritorio (tarjeta).
int registrarDialogoAhorro(const QString& nombre, std::function<QWidget*(int)> construir, int alto,
                           QList<int> anchos = {420, 1280}) {
    // The dialog receives its width when it is constructed, but construir takes no arguments, so
    // each width becomes a separate page with that single width in anchos. The default list gives
    // two pages with the same name, one for 420 and one for 1280. The lambda copies construir and
    // ancho because it runs long after this function has returned.
    for (int ancho : anchos) {
        registrarPagina(
            {nombre, [construir, ancho] { return incrustadoAhorro(construir(ancho)); }, {}, alto, {ancho}});
    }
    // A fixed value, not a count of pages: it only lets the call initialise a constant at
    // namespace scope.
    return 1;
}

CuentaAhorro cuentaMuestraAhorro() {
    return CuentaAhorro::fromJson(Json{{"idAhorro", 4},
                                       {"nombre", "Camioneta"},
                                       {"notas", "Enganche de la camioneta de reparto"},
                                       {"privada", true},
                                       {"metaMonto", 85000},
                                       {"metaFecha", "2027-06-30"},
                                       {"recordatorioFrecuencia", "QUINCENAL"},
                                       {"recordatorioDia", 15},
                                       {"recordatorioMonto", 1500},
                                       {"saldo", 32150.5}});
}

// Only a deposit carries a personal amount available (300); a withdrawal leaves it without a
// value, which is not the same as zero. The initial group is one of the listed groups.
DialogoOperacionAhorro::Datos datosOperacionAhorro(bool retiro) {
    DialogoOperacionAhorro::Datos d;
    d.retiro = retiro;
    d.nombre = QStringLiteral("Camioneta");
    d.saldo = 32150.5;
    d.disponiblePersonal = retiro ? std::nullopt : std::optional<double>(300);
    d.grupos = {QStringLiteral("Quincenas"), QStringLiteral("Aguinaldo")};
    d.grupoInicial = QStringLiteral("Quincenas");
    return d;
}

// The amount of 500 is above the 300 that datosOperacionAhorro gives as personally available, so
// the page shows a deposit larger than its source.
QWidget* depositoMuestraAhorro(int ancho) {
    auto* d = new DialogoOperacionAhorro(nullptr, ancho, datosOperacionAhorro(false));
    d->metodoFuente()->elegirFuente(QStringLiteral("PERSONAL"));
    d->campoMonto()->setTexto(QStringLiteral("500"));
    d->selectorComprobante()->ponerComprobante(comprobanteDeFoto(
        QByteArrayLiteral("jpg"), QStringLiteral("ticket_deposito_marzo_sucursal_centro.jpg"), {}));
    return d;
}

TitularCxp titularMuestraAhorro() {
    TitularCxp t;
    t.tipo = TipoTitularCxp::proveedor;
    t.nombre = QStringLiteral("Distribuidora del Bajío");
    t.saldo = 1200.5;
    return t;
}

// The last option has an empty detail, to show a row with only its name beside the ones with a
// debt. The amounts are written by hand and repeat those of the debt pages: 1200.5 and 6500.
QList<OpcionTitular> opcionesMuestraAhorro() {
    return {{1, QStringLiteral("Distribuidora del Bajío"), QStringLiteral(u"Proveedor · debes $1,200.50")},
            {2, QStringLiteral("Renta local"), QStringLiteral(u"Otro · debes $6,500")},
            {3, QStringLiteral("Luz CFE"), QStringLiteral(u"Otro · debes $850")},
            {4, QStringLiteral("Papelería Martínez"), QString()}};
}

// These constants exist for their initialisers, which register the pages at start-up in the order
// written here. The final null pointer means there is no account to edit. The widths 599 and 600
// are one pixel apart, to capture both sides of the change of layout.
const int kGaleriaDialogoAhorro1 = registrarDialogoAhorro(
    QStringLiteral("ahorro-cuenta-crear"), [](int a) { return new DialogoCuentaAhorro(nullptr, a, nullptr); },
    760, {599, 600});
const int kGaleriaDialogoAhorro2 = registrarDialogoAhorro(QStringLiteral("ahorro-cuenta-editar"),
                                                          [](int a) {
                                                              // Static because the dialog is given a pointer: a
                                                              // local account would be gone as soon as the lambda
                                                              // returned. It is built on the first call and shared
                                                              // by both widths.
                                                              static const CuentaAhorro c =
                                                                  cuentaMuestraAhorro();
                                                              return new DialogoCuentaAhorro(nullptr, a, &c);
                                                          },
                                                          860, {599, 600});
// The function is passed as it is, since it already takes the width and returns the widget. With
// no list of widths, 420 and 1280 apply.
const int kGaleriaDialogoAhorro3 =
    registrarDialogoAhorro(QStringLiteral("ahorro-deposito"), depositoMuestraAhorro, 900);
const int kGaleriaDialogoAhorro4 = registrarDialogoAhorro(
    QStringLiteral("ahorro-retiro"),
    [](int a) { return new DialogoOperacionAhorro(nullptr, a, datosOperacionAhorro(true)); }, 860);
const int kGaleriaDialogoAhorro5 = registrarDialogoAhorro(
    QStringLiteral("ahorro-pago-deuda"),
    [](int a) {
        return new DialogoPagarDeudaAhorro(nullptr, a, QStringLiteral("Camioneta"), titularMuestraAhorro(),
                                           350);
    },
    620);
const int kGaleriaDialogoAhorro6 = registrarDialogoAhorro(
    QStringLiteral("ahorro-rendimiento"),
    [](int a) { return new DialogoRendimientoAhorro(nullptr, a, QStringLiteral("Camioneta")); }, 600);
const int kGaleriaDialogoAhorro7 = registrarDialogoAhorro(
    QStringLiteral("ahorro-transferencia"),
    [](int a) {
        // The two possible destinations leave out the source account, Camioneta, whose balance is
        // the same one used in the other pages.
        return new DialogoTransferirAhorro(
            nullptr, a, {{7, QStringLiteral("Emergencias")}, {9, QStringLiteral("Aguinaldo")}},
            QStringLiteral("Camioneta"), 32150.5);
    },
    640);
const int kGaleriaDialogoAhorro8 = registrarDialogoAhorro(
    QStringLiteral("deuda-abonar"),
    [](int a) {
        return new DialogoAbonarDeuda(nullptr, a, QStringLiteral("Distribuidora del Bajío"), 1200.5);
    },
    820);
const int kGaleriaDialogoAhorro9 = registrarDialogoAhorro(
    QStringLiteral("deuda-abonar-subgrupos"),
    [](int a) {
        // Same dialog as the previous page, now with subgroups. The preselected one is the second,
        // so the capture shows that the given choice is respected and not just the first entry.
        return new DialogoAbonarDeuda(nullptr, a, QStringLiteral("Renta local"), 6500,
                                      {QStringLiteral("Enero"), QStringLiteral("Febrero")},
                                      QStringLiteral("Febrero"));
    },
    900);

} // namespace

// This dialog receives no width, so one registration is enough: with anchos empty, anchosDePagina
// returns 420 and 1280 for the same page.
NUVRA_CAPTURA(elegirTitular, {QStringLiteral("deuda-elegir-titular"),
                              [] {
                                  return incrustadoAhorro(new DialogoElegirTitular(
                                      nullptr, QStringLiteral("Elige proveedor"), opcionesMuestraAhorro(),
                                      QStringLiteral("Nuevo acreedor")));
                              },
                              {},
                              640})
