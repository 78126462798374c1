/*
 * Drives the automatic charge forms, menus and confirmations of a client's tape through real
 * widgets against a scripted backend. The usual path is to register a reply, open the controller
 * with abrir, launch an action, find the modal by its accessible name, type and click, and then
 * check the request sent, the notice shown and the tape held by the controller. Replies have to be
 * registered before the step that triggers the request. Replies often carry a tape that differs
 * from the opened one, so that a changed group name proves the reply was taken in. A few tests
 * skip the widgets and check the form state or the menu entries directly.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/reloj.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_dialogos.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVariantMap>
#include <QWidget>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

const QString kRutaCintaCargos = QStringLiteral("/clientes/15/cuentas-cxc");

// The fields agree with each other: idCuenta 3 is the id cintaCargosJson gives its first group,
// and 23 days before 2025-03-05 is 2025-02-10, the day used as today in the form tests. Several
// expected texts are built from these values, such as "5 mar", "$300" and "mensual, día 5", so
// changing one here breaks them.
Json cargoJson(qint64 id, const QString& estado = QStringLiteral("ACTIVO"), const QString& grupo = QStringLiteral("Renta"),
               std::optional<QString> fin = {}) {
    Json j{{"idCargo", id},
           {"idCliente", 15},
           {"idCuenta", 3},
           {"nombreGrupo", grupo},
           {"monto", 300.0},
           {"concepto", "renta"},
           {"textoCaptura", "300 renta"},
           {"frecuencia", "MENSUAL"},
           {"diaMes", 5},
           {"proximaFecha", "2025-03-05"},
           {"diasParaProximo", 23},
           {"estado", estado}};
    // The key is left out altogether when there is no end date, instead of being sent as null.
    if (fin) j["fechaFin"] = *fin;
    return j;
}

// Charges and paused charges go in two separate lists, since a paused one in the second list makes
// the controller ask about it on opening.
Json cintaCargosJson(Json cargos = Json::array(), Json pausados = Json::array(),
                     QStringList grupos = {QStringLiteral("Renta"), QStringLiteral("Descuentos")}) {
    Json gs = Json::array();
    // Groups are numbered from 3 in list order, so with the default names "Renta" is 3 and
    // "Descuentos" is 4. The first one has to stay at 3 to match cargoJson and the idempotency key
    // "cargo-auto-15-3-".
    qint64 id = 3;
    for (const QString& g : grupos)
        gs.push_back(Json{{"idCuenta", id++}, {"nombreGrupo", g}, {"movimientos", Json::array()}});
    return Json{{"idCliente", 15},
                {"nombreCliente", "ANA"},
                {"grupos", gs},
                {"cargosAuto", std::move(cargos)},
                {"cargosAutoPausados", std::move(pausados)}};
}

CintaCargoAuto cargoDe(const Json& j) {
    return CintaCargoAuto::fromJson(j);
}

// Searches all the application's widgets, since the modals are not reached through a pointer the
// tests hold. Hidden modals are skipped, so one that has closed but is not yet deleted does not
// count. Null means it is not there yet, which is why callers poll this inside QTRY_VERIFY.
PaginaModal* modalTitulada(const QString& titulo) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<PaginaModal*>(w); m && m->isVisible() && m->accessibleName() == titulo)
            return m;
    return nullptr;
}

// Counts every visible DialogoKit whatever its title, so a zero rules out an unexpected dialog as
// well as the expected one.
int modalesVisibles() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<DialogoKit*>(w) && w->isVisible()) ++n;
    return n;
}

void tocar(QWidget* raiz, const char* nombre) {
    auto* b = raiz->findChild<QPushButton*>(QString::fromLatin1(nombre));
    // A failed check here marks the test as failed but returns only from this helper; the calling
    // test goes on to its next line.
    QVERIFY2(b, nombre);
    QTest::mouseClick(b, Qt::LeftButton);
}

// A missing label gives an empty string, so comparing with a non-empty text also proves that the
// label exists.
QString textoDe(QWidget* raiz, const char* nombre) {
    auto* l = raiz->findChild<QLabel*>(QString::fromLatin1(nombre));
    return l ? l->text() : QString();
}

} // namespace

class PruebaCintaCargoAutoAcciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;

    // Both replies are registered first because the controller begins loading without any further
    // call from the test. The wait asks for a finished load and a present tape, since tests then
    // dereference cinta.value() without checking it. The registry owns the controller, so the
    // returned reference is good only while it stays registered there.
    CobranzaCintaController& abrir(const Json& cinta) {
        backend_->responder("GET", kRutaCintaCargos, 200, cinta);
        backend_->responder("GET", "/ventas", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<CobranzaCintaController>(
            OpcionesCobranzaCinta{.argumentos = QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}})}));
        hastaQue([&] { return !c.cargando.value() && c.cinta.value().has_value(); }, 3000);
        return c;
    }

private Q_SLOTS:
    // The backend has to be mounted before any test runs, as abrir and the tests register their
    // replies on backend_. The window is shown so that a menu can be opened with a visible widget
    // as its parent.
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 700);
        ventana_->show();
    }
    // Dialogs and the notice go first, while the window and the backend still exist. The clock is
    // reset for every test, because a fake one left behind would change what "today" means in the
    // next.
    void cleanup() {
        borrarDialogosPrueba();
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
        Reloj::reemplazar(nullptr);
    }

    // Two placeholder values mean "leave the form as it came": 0 for the day and an invalid QDate
    // for the end.
    void primerCargoDelFormulario_data() {
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QString>("frecuencia");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("linea");
        QTest::newRow("sin tocar") << QDate(2025, 2, 10) << "MENSUAL" << 0 << QDate()
                                   << "El primer cargo se agrega hoy a la Cinta";
        // February 2025 has no day 31, so the charge falls on its last day, the 28th; the leap
        // year row gives the 29th.
        QTest::newRow("día 31 en febrero") << QDate(2025, 2, 10) << "MENSUAL" << 31 << QDate()
                                           << "Primer cargo: 28 feb 2025";
        QTest::newRow("día 31 en bisiesto") << QDate(2024, 2, 10) << "MENSUAL" << 31 << QDate()
                                            << "Primer cargo: 29 feb 2024";
        QTest::newRow("semanal hoy") << QDate(2025, 2, 10) << "SEMANAL" << 0 << QDate()
                                     << "El primer cargo se agrega hoy a la Cinta";
        // Starting on 10 February with day 20, the first charge would be 20 February, which is
        // later than the end on the 15th, so no date is left to charge.
        QTest::newRow("fin antes del primero") << QDate(2025, 2, 10) << "MENSUAL" << 20 << QDate(2025, 2, 15)
                                               << "Con esa fecha fin no habría ningún cobro";
    }
    void primerCargoDelFormulario() {
        QFETCH(QDate, hoy);
        QFETCH(QString, frecuencia);
        QFETCH(int, dia);
        QFETCH(QDate, fin);
        QFETCH(QString, linea);
        auto e = EstadoFormCargoAuto::nuevo(hoy);
        e.frecuencia = frecuencia;
        if (dia > 0) e.diaMes = dia;
        if (fin.isValid()) e.fechaFin = fin;
        QCOMPARE(e.lineaPrimerCargo(), linea);
        // Un fin antes del primer cobro no impide guardar.
        e.captura = QStringLiteral("300 renta");
        QVERIFY(e.validar().has_value());
    }

    // The same form state is corrected step by step, so each check depends on the values left by
    // the one before.
    void validacionDelFormulario() {
        auto e = EstadoFormCargoAuto::nuevo(QDate(2025, 2, 10));
        e.captura = QStringLiteral("-300 renta");
        e.fechaInicio = QDate(2025, 3, 1);
        e.fechaFin = QDate(2025, 2, 20);
        QVERIFY(!e.validar());
        // The capture and the dates are both wrong at this point, and the capture error is the one
        // reported. The date error shows up only once the capture is valid.
        QCOMPARE(e.error, QStringLiteral("Escribe monto y concepto, ej. 300 renta"));
        e.captura = QStringLiteral("300 renta");
        QVERIFY(!e.validar());
        QCOMPARE(e.error, QStringLiteral("La fecha fin no puede ser antes del inicio"));
        // An end equal to the start is accepted: only an earlier one is refused.
        e.fechaFin = e.fechaInicio;
        const auto d = e.validar();
        QVERIFY(d);
        QCOMPARE(d->fechaFin, std::optional<QString>(QStringLiteral("2025-03-01")));
        // A monthly charge carries no weekday in the validated data.
        QVERIFY(!d->diaSemana);
        // Un inicio después del fin quita el fin.
        e.ponerInicio(QDate(2025, 4, 1));
        // The end was 1 March and the new start is 1 April, so keeping it would leave the form in
        // a state that validar refuses.
        QVERIFY(!e.fechaFin);
    }

    void creaCargoMensualDelDia31() {
        // Fixes today at 10 February 2025, which the expected first charge and the fechaInicio
        // sent both depend on.
        instalarRelojFalso(QDateTime(QDate(2025, 2, 10), QTime(9, 0)));
        auto& c = abrir(cintaCargosJson());
        Json respuesta{{"cargo", cargoJson(40)}, {"cinta", cintaCargosJson(Json::array({cargoJson(40)}))}};
        // Only the reply's own charge gets this date; the copy inside its tape keeps 2025-03-05. A
        // notice saying "28 feb" therefore cannot have been taken from the tape.
        respuesta["cargo"]["proximaFecha"] = "2025-02-28";
        backend_->responder("POST", "/clientes/15/cuentas-cxc/cargos-auto", 200, respuesta);
        // The action stays pending while its modal is open, so it is launched and the test goes on
        // to act as the user. The group lookup is dereferenced directly and relies on "Renta"
        // being in the tape just opened.
        lanzar(c.crearCargoAutoInteractivo(*c.grupoManualPorNombre(QStringLiteral("Renta"))));
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(QStringLiteral("Cargo automático"))));
        p->findChild<QLineEdit*>(QStringLiteral("capturaCargoAuto"))->setText(QStringLiteral("300 renta"));
        auto* dia = p->findChild<QComboBox*>(QStringLiteral("diaMesCargoAuto"));
        // Index 30 is day 31, as the list starts at day 1.
        dia->setCurrentIndex(30);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand to let the form react.
        Q_EMIT dia->activated(30);
        QCOMPARE(textoDe(p, "primerCargoCargoAuto"), QStringLiteral("Primer cargo: 28 feb 2025"));
        tocar(p, "guardarCargoAuto");
        QTRY_COMPARE(backend_->peticiones("POST", "/clientes/15/cuentas-cxc/cargos-auto").size(), 1);
        const auto envio = backend_->peticiones("POST", "/clientes/15/cuentas-cxc/cargos-auto").first();
        // The exact key list also proves what is absent: a monthly charge with no end sends
        // neither a weekday nor an end date.
        QCOMPARE(clavesDe(envio.json()),
                 (QStringList{"idCuenta", "textoCaptura", "concepto", "monto", "frecuencia", "diaMes", "fechaInicio"}));
        // The chosen day is sent, not the 28 that February allows. Sending 28 would lose the 31
        // for the longer months that follow.
        QCOMPARE(envio.json()["diaMes"].get<int>(), 31);
        QCOMPARE(envio.json()["fechaInicio"].get<std::string>(), std::string("2025-02-10"));
        // The prefix joins client 15 and account 3; only the prefix is compared because the rest
        // of the key is not fixed by the test.
        QVERIFY(envio.cabecera("Idempotency-Key").startsWith(QStringLiteral("cargo-auto-15-3-")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Cargo automático creado. Próximo: 28 feb"));
        QCOMPARE(c.cinta.value()->cargosAuto.size(), 1);
        QVERIFY(!c.guardando.value());
    }

    void adelantoDeUnoASesenta() {
        auto& c = abrir(cintaCargosJson(Json::array({cargoJson(7)})));
        backend_->responder("POST", "/cuentas-cxc/cargos-auto/7/adelantar", 200,
                            Json{{"cinta", cintaCargosJson(Json::array({cargoJson(7)}))}});
        // The end date is given only to the charge handed to the action. From 5 March to 5 June
        // there are four dates, the 5th of March, April, May and June, so the suggested 12 brings
        // up the notice about 4 periods.
        lanzar(c.accionCargoAuto(AccionCargoAuto::adelantar, cargoDe(cargoJson(7, "ACTIVO", "Renta", "2025-06-05"))));
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(QStringLiteral("Cobrar por adelantado"))));
        auto* campo = p->findChild<QLineEdit*>(QStringLiteral("periodosAdelantoCargoAuto"));
        QCOMPARE(campo->text(), QStringLiteral("12"));
        QCOMPARE(textoDe(p, "avisoAdelantoCargoAuto"), QStringLiteral("Solo 4 periodos: el cargo termina antes."));
        // Covers one above the limit, one below it and a text that is no number. Each click must
        // leave the modal open, and the count of one request further down proves that none of
        // these three was sent.
        for (const QString& malo : {QStringLiteral("61"), QStringLiteral("0"), QStringLiteral("abc")}) {
            campo->setText(malo);
            QVERIFY(p->findChild<QLabel*>(QStringLiteral("faltaPeriodosCargoAuto"))->isVisibleTo(p));
            tocar(p, "agregarAdelantoCargoAuto");
            QVERIFY(p->isVisible());
        }
        // The upper limit itself is valid and the spaces around it are ignored. The number goes
        // out as 60 although the charge ends after 4 periods, so the form warns about the end date
        // but does not cut the request.
        campo->setText(QStringLiteral(" 60 "));
        tocar(p, "agregarAdelantoCargoAuto");
        QTRY_COMPARE(backend_->peticiones("POST", "/cuentas-cxc/cargos-auto/7/adelantar").size(), 1);
        const auto envio = backend_->peticiones("POST", "/cuentas-cxc/cargos-auto/7/adelantar").first();
        QCOMPARE(envio.json()["periodos"].get<int>(), 60);
        // Charge, next date and number of periods are all part of the key, so asking for a
        // different number of periods gives a different key.
        QVERIFY(envio.cabecera("Idempotency-Key").startsWith(QStringLiteral("cargo-auto-adelanto-7-2025-03-05-60-")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Adelanto agregado"));
    }

    // Los formularios que mandan algo: un 500 deja el formulario abierto con lo tecleado y dice
    // la falla; el reintento que sí guarda lo cierra. `accion` -1 es el cargo nuevo del subgrupo.
    void formularioQueFallaSigueAbierto_data() {
        QTest::addColumn<int>("accion");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        // The typed text in each row has to be valid for its form, otherwise the click would stop
        // at validation and no request would reach the failing reply.
        QTest::newRow("nuevo") << -1 << "ACTIVO" << "Cargo automático" << "capturaCargoAuto" << "450 luz"
                               << "guardarCargoAuto" << "POST" << "/clientes/15/cuentas-cxc/cargos-auto";
        QTest::newRow("editar") << int(AccionCargoAuto::editar) << "ACTIVO" << "Editar cargo automático"
                                << "capturaEdicionCargoAuto" << "450 luz" << "guardarEdicionCargoAuto" << "PATCH"
                                << "/cuentas-cxc/cargos-auto/7";
        QTest::newRow("adelanto") << int(AccionCargoAuto::adelantar) << "ACTIVO" << "Cobrar por adelantado"
                                  << "periodosAdelantoCargoAuto" << "3" << "agregarAdelantoCargoAuto" << "POST"
                                  << "/cuentas-cxc/cargos-auto/7/adelantar";
        // Only a charge paused for lack of a subgroup opens this form, hence the different state
        // in this row.
        QTest::newRow("subgrupo") << int(AccionCargoAuto::reanudar) << "PAUSADO_SIN_SUBGRUPO"
                                  << "Continuar en subgrupo" << "subgrupoCargoAuto" << "Luz" << "continuarCargoAuto"
                                  << "PATCH" << "/cuentas-cxc/cargos-auto/7/reanudar";
    }
    void formularioQueFallaSigueAbierto() {
        QFETCH(int, accion);
        QFETCH(QString, estado);
        QFETCH(QString, titulo);
        QFETCH(QString, campo);
        QFETCH(QString, tecleado);
        QFETCH(QString, boton);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        auto& c = abrir(cintaCargosJson(Json::array({cargoJson(7)})));
        backend_->responder(metodo, ruta, 500, Json{{"message", "caído"}});
        if (accion < 0)
            lanzar(c.crearCargoAutoInteractivo(*c.grupoManualPorNombre(QStringLiteral("Renta"))));
        else
            lanzar(c.accionCargoAuto(AccionCargoAuto(accion), cargoDe(cargoJson(7, estado))));
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(titulo)));
        // The modal may be deleted once it closes, which would leave p dangling. The QPointer
        // turns null instead, so after the retry only it may be asked whether the modal is still
        // visible.
        QPointer<PaginaModal> vigilado(p);
        auto* e = p->findChild<QLineEdit*>(campo);
        QVERIFY(e);
        e->setText(tecleado);
        tocar(p, boton.toLatin1().constData());
        QTRY_COMPARE(backend_->peticiones(metodo, ruta).size(), 1);
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Cargos automáticos"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        // The notice can appear before the form has finished saving, so the test waits for that to
        // end before judging the form and clicking again.
        QTRY_VERIFY(!p->guardando());
        QVERIFY(vigilado && p->isVisible());
        QCOMPARE(e->text(), tecleado);
        // A failed save leaves the tape as it was, still with its one charge.
        QCOMPARE(c.cinta.value()->cargosAuto.size(), 1);

        // Removes the failure notice so that it is not on screen during the retry.
        AppBanner::cerrarActual();
        // Takes the place of the 500 for the same route. Its tape has the single group "Otro",
        // which the opened tape lacks, so seeing that name later proves the reply was applied.
        backend_->responder(metodo, ruta, 200,
                            Json{{"cargo", cargoJson(7)}, {"cinta", cintaCargosJson(Json::array(), Json::array(), {"Otro"})}});
        tocar(p, boton.toLatin1().constData());
        QTRY_VERIFY(!vigilado || !vigilado->isVisible());
        // The backend counts requests over the whole test: one that failed and one that saved.
        QCOMPARE(backend_->peticiones(metodo, ruta).size(), 2);
        QTRY_COMPARE(c.grupos().value(0).nombreGrupo, QStringLiteral("Otro"));
    }

    // Un texto sin monto en la edición no cierra el formulario ni manda nada.
    void edicionSinMontoSigueAbierta() {
        auto& c = abrir(cintaCargosJson(Json::array({cargoJson(7)})));
        lanzar(c.accionCargoAuto(AccionCargoAuto::editar, cargoDe(cargoJson(7))));
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(QStringLiteral("Editar cargo automático"))));
        auto* e = p->findChild<QLineEdit*>(QStringLiteral("capturaEdicionCargoAuto"));
        e->setText(QStringLiteral("renta sin monto"));
        tocar(p, "guardarEdicionCargoAuto");
        // Waits until the form is idle, so that the zero requests counted below is not read
        // halfway through a save.
        QTRY_VERIFY(!p->guardando());
        QVERIFY(p->isVisible());
        QCOMPARE(e->text(), QStringLiteral("renta sin monto"));
        QCOMPARE(backend_->peticiones("PATCH", "/cuentas-cxc/cargos-auto/7").size(), 0);
        // Closing through the cancel button also ends the action that was waiting on the modal.
        tocar(p, "cancelarCargoAuto");
        QTRY_VERIFY(!modalTitulada(QStringLiteral("Editar cargo automático")));
    }

    void confirmaciones_data() {
        QTest::addColumn<int>("accion");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<QString>("ruta");
        QTest::newRow("saltar") << int(AccionCargoAuto::saltar) << "ACTIVO" << "Saltar próxima fecha"
                                << "No se cobrará el 5 mar. Los siguientes siguen normal." << "Saltar" << "PATCH"
                                << "/cuentas-cxc/cargos-auto/7/saltar";
        QTest::newRow("deshacer") << int(AccionCargoAuto::deshacerAdelanto) << "ACTIVO" << "Deshacer adelanto"
                                  << "Se quita el renglón del adelanto de la Cinta y el cargo vuelve a cobrarse "
                                     "desde el primer periodo que cubría."
                                  << "Deshacer" << "POST" << "/cuentas-cxc/cargos-auto/7/deshacer-adelanto";
        // The next two rows run the same action on the same route. Only the charge's state
        // differs, and it changes the title and the button from "Cancelar cargo" to "Terminar".
        QTest::newRow("cancelar") << int(AccionCargoAuto::cancelar) << "ACTIVO" << "Cancelar cargo automático"
                                  << "Ya no se agregará «renta» de $300. Los renglones que ya están en la Cinta "
                                     "se quedan."
                                  << "Cancelar cargo" << "PATCH" << "/cuentas-cxc/cargos-auto/7/cancelar";
        QTest::newRow("terminar") << int(AccionCargoAuto::cancelar) << "PAUSADO_SIN_SUBGRUPO"
                                  << "Terminar cargo automático"
                                  << "Ya no se agregará «renta» de $300. Los renglones que ya están en la Cinta "
                                     "se quedan."
                                  << "Terminar" << "PATCH" << "/cuentas-cxc/cargos-auto/7/cancelar";
    }
    void confirmaciones() {
        QFETCH(int, accion);
        QFETCH(QString, estado);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        QFETCH(QString, boton);
        QFETCH(QString, metodo);
        QFETCH(QString, ruta);
        // The opened tape has no charges, so the action has to work from the charge passed to it
        // and not look it up in the tape.
        auto& c = abrir(cintaCargosJson());
        backend_->responder(metodo, ruta, 200, Json{{"cinta", cintaCargosJson(Json::array(), Json::array(), {"Otro"})}});
        const auto cargo = cargoDe(cargoJson(7, estado));
        // Decir que no no manda nada ni cambia la cinta.
        for (const bool si : {false, true}) {
            // The refusal runs first because requests add up over the test: it can expect zero
            // only while nothing has been sent.
            lanzar(c.accionCargoAuto(AccionCargoAuto(accion), cargo));
            PaginaModal* p = nullptr;
            QTRY_VERIFY((p = modalTitulada(titulo)));
            QCOMPARE(p->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(), mensaje);
            QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("confirmar"))->text(), boton);
            tocar(p, si ? "confirmar" : "cancelar");
            // The modal has to be gone before the next round, or the search by title could find
            // the old one again.
            QTRY_VERIFY(!modalTitulada(titulo));
            if (si) {
                QTRY_COMPARE(backend_->peticiones(metodo, ruta).size(), 1);
            } else {
                // Nothing signals that a request was not made, so a short wait gives a stray one
                // time to show up before counting.
                QTest::qWait(20);
                QCOMPARE(backend_->peticiones(metodo, ruta).size(), 0);
            }
        }
        QTRY_COMPARE(c.grupos().value(0).nombreGrupo, QStringLiteral("Otro"));
    }

    // This action opens no form, so the notice is the only sign of the failure, and both the
    // charge and the group "Renta" must remain.
    void fallaAvisaYDejaLaCinta() {
        auto& c = abrir(cintaCargosJson(Json::array({cargoJson(7)})));
        backend_->responder("POST", "/cuentas-cxc/cargos-auto/7/cobrar-ya", 500, Json{{"message", "caído"}});
        lanzar(c.accionCargoAuto(AccionCargoAuto::cobrarYa, cargoDe(cargoJson(7))));
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Cargos automáticos"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        QCOMPARE(c.cinta.value()->cargosAuto.size(), 1);
        QCOMPARE(c.grupos().value(0).nombreGrupo, QStringLiteral("Renta"));
    }

    void menuCobraYa() {
        auto& c = abrir(cintaCargosJson(Json::array({cargoJson(7)})));
        backend_->responder("POST", "/cuentas-cxc/cargos-auto/7/cobrar-ya", 200,
                            Json{{"cinta", cintaCargosJson(Json::array({cargoJson(7)}))}});
        lanzar(c.menuCargoAuto(ventana_.get(), cargoDe(cargoJson(7))));
        QWidget* hoja = nullptr;
        QTRY_VERIFY((hoja = primeroVisible<DialogoKit>()));
        QCOMPARE(textoDe(hoja, "tituloHojaCargoAuto"), QStringLiteral("renta"));
        QStringList acciones;
        QPushButton* cobrar = nullptr;
        // The action buttons share one object name, so they are told apart by their accessible
        // name, and the order in which they are found is compared too.
        for (auto* b : hoja->findChildren<QPushButton*>(QStringLiteral("accionCargoAuto"))) {
            acciones << b->accessibleName();
            if (b->accessibleName() == u"Cobrar ya") cobrar = b;
        }
        // Sin «Abrir Cinta» desde la cinta.
        QCOMPARE(acciones, (QStringList{"Cobrar ya", "Cobrar por adelantado…", "Saltar próxima fecha",
                                        "Editar monto y concepto", "Cancelar cargo automático"}));
        QTest::mouseClick(cobrar, Qt::LeftButton);
        QTRY_COMPARE(backend_->peticiones("POST", "/cuentas-cxc/cargos-auto/7/cobrar-ya").size(), 1);
        // The key holds the charge and the date being charged, so the same charge on its next date
        // gets another key.
        QVERIFY(backend_->peticiones("POST", "/cuentas-cxc/cargos-auto/7/cobrar-ya")
                    .first()
                    .cabecera("Idempotency-Key")
                    .startsWith(QStringLiteral("cargo-auto-ya-7-2025-03-05-")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Se agregó el cargo del 5 mar"));
    }

    void reanudarAbreElSubgrupo() {
        auto& c = abrir(cintaCargosJson(Json::array(), Json::array(), {"Renta", "Descuentos", "Luz"}));
        // The new group comes second in the reply's tape, so ending with "Agua" active cannot be
        // the result of simply taking the first group.
        Json respuesta{{"cargo", cargoJson(8, "ACTIVO", "Agua")},
                       {"cinta", cintaCargosJson(Json::array(), Json::array(), {"Renta", "Agua"})}};
        backend_->responder("PATCH", "/cuentas-cxc/cargos-auto/8/reanudar", 200, respuesta);
        lanzar(c.accionCargoAuto(AccionCargoAuto::reanudar, cargoDe(cargoJson(8, "PAUSADO_SIN_SUBGRUPO", "Viejo"))));
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(QStringLiteral("Continuar en subgrupo"))));
        auto* campo = p->findChild<QLineEdit*>(QStringLiteral("subgrupoCargoAuto"));
        // The field starts with the name of the subgroup that no longer exists.
        QCOMPARE(campo->text(), QStringLiteral("Viejo"));
        QStringList chips;
        for (auto* b : p->findChildren<QPushButton*>(QStringLiteral("sugerenciaSubgrupoCargoAuto")))
            chips << b->text();
        // "Descuentos" is in the tape but is not offered as a place to continue a charge.
        QCOMPARE(chips, (QStringList{"Renta", "Luz"}));
        // The spaces must be trimmed before sending: the request and the notice both carry plain
        // "Agua".
        campo->setText(QStringLiteral("  Agua "));
        tocar(p, "continuarCargoAuto");
        QTRY_COMPARE(backend_->peticiones("PATCH", "/cuentas-cxc/cargos-auto/8/reanudar").size(), 1);
        QCOMPARE(backend_->peticiones("PATCH", "/cuentas-cxc/cargos-auto/8/reanudar").first().json()["nombreGrupo"]
                     .get<std::string>(),
                 std::string("Agua"));
        QTRY_COMPARE(c.grupoActivo.value(), QStringLiteral("Agua"));
        // Read without waiting, so the notice must already be up by the time the active group is
        // seen to change.
        QCOMPARE(mensajeDelAviso(), QStringLiteral("El cargo sigue en «Agua»"));
    }

    void pausadosUnoTrasOtro() {
        const Json pausados = Json::array({cargoJson(8, "PAUSADO_SIN_SUBGRUPO", "Viejo"),
                                           cargoJson(9, "PAUSADO_SIN_SUBGRUPO", "Otro")});
        // Registered before opening because the questions start as soon as the tape is loaded. The
        // reply still lists both paused charges on purpose: if it dropped them, silence afterwards
        // would not prove that the controller remembers what it asked.
        backend_->responder("PATCH", "/cuentas-cxc/cargos-auto/9/cancelar", 200,
                            Json{{"cinta", cintaCargosJson(Json::array(), pausados)}});
        auto& c = abrir(cintaCargosJson(Json::array(), pausados));
        const QString titulo = QStringLiteral("Cargo automático en pausa");
        PaginaModal* p = nullptr;
        QTRY_VERIFY((p = modalTitulada(titulo)));
        QCOMPARE(textoDe(p, "subgrupoPausadoCargoAuto"), QStringLiteral("El subgrupo «Viejo» ya no existe."));
        QCOMPARE(textoDe(p, "textoPausadoCargoAuto"),
                 QStringLiteral("El cargo renta de $300 (mensual, día 5) quedó en pausa. ¿Sigue agregándose en "
                                "otro subgrupo o se termina?"));
        tocar(p, "despuesCargoPausado");
        const QString otro = QStringLiteral("El subgrupo «Otro» ya no existe.");
        // Both questions have the same title, so the title alone could match the first one.
        // Waiting for the subgroup's text as well makes sure that p points to the question about
        // charge 9.
        QTRY_VERIFY((p = modalTitulada(titulo)) && textoDe(p, "subgrupoPausadoCargoAuto") == otro);
        tocar(p, "terminarCargoPausado");
        // Sin una segunda confirmación.
        QTRY_COMPARE(backend_->peticiones("PATCH", "/cuentas-cxc/cargos-auto/9/cancelar").size(), 1);
        // Leaves time for an unwanted dialog to open after the reply, since its absence cannot be
        // polled for.
        QTest::qWait(50);
        QCOMPARE(modalesVisibles(), 0);
        // Ni la respuesta ni otra carga vuelven a preguntar en esta visita.
        esperar(c.cargar());
        QTest::qWait(50);
        QCOMPARE(modalesVisibles(), 0);
    }

    // Needs no controller or window: the entries are computed from the tape and one of its groups.
    void renglonesDelMenuDeSubgrupo() {
        const auto cinta = CintaCxcCliente::fromJson(
            cintaCargosJson(Json::array({cargoJson(7), cargoJson(8, "PAUSADO_SIN_SUBGRUPO")})));
        const auto renta = entradasCargoAutoHojaSubgrupoCinta(cinta, cinta.grupos.at(0));
        // Both charges belong to "Renta" but only the active one gets an entry. The three entries
        // are the divider, charge 7 and the one that creates a new charge.
        QCOMPARE(renta.size(), 3);
        QCOMPARE(renta.at(0).tipo, EntradaHojaCinta::Tipo::divisor);
        QCOMPARE(renta.at(1).accion, EntradaHojaCinta::Accion::cargoAuto);
        QCOMPARE(renta.at(1).idCargo, std::optional<qint64>(7));
        QCOMPARE(renta.at(1).titulo, QStringLiteral("renta · $300"));
        QCOMPARE(renta.at(2).accion, EntradaHojaCinta::Accion::crearCargoAuto);
        QCOMPARE(renta.at(2).titulo, QStringLiteral("Cargo automático…"));
        // "Descuentos" gets nothing at all, not even the divider or the entry to create a charge.
        QVERIFY(entradasCargoAutoHojaSubgrupoCinta(cinta, cinta.grupos.at(1)).isEmpty());
    }
};

NUVRA_PRUEBA(PruebaCintaCargoAutoAcciones)

#include "prueba_cinta_cargo_auto_acciones.moc"
