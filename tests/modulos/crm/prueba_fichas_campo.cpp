/*
 * Checks the field forms of a service sheet in two layers: first the chip rows and text helpers
 * alone, then whole forms against a fake backend. In the second layer a click or keystroke makes
 * the form build its record, the detail controller sends it with a PUT, and the reply updates the
 * sheet and shows a banner. The tests look at both ends, the request body and the controller's
 * state. The forms point into the controller, which lives in the registry, so cleanup destroys the
 * window with its forms before it takes the backend down.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/widgets/controles_ficha.h"
#include "modulos/crm/widgets/formularios_ficha.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Keys in extra are written over the base ones: "estado" replaces ABIERTA, while "fichaSoftware"
// adds a new key.
Json hojaFicha(qint64 id, const char* tipo, Json extra = Json::object()) {
    Json j{{"idServicio", id},     {"idCliente", 7}, {"nombreCliente", "TALLER NORTE"},
           {"titulo", "Revisión"}, {"tipo", tipo},   {"estado", "ABIERTA"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// The lock belongs to user 4, the same id that init stores as usuario_id, so the sheet is locked
// by the current user and can be edited.
Json candadoPropio() {
    return Json{
        {"idServicio", 42}, {"idUsuarioBloqueo", 4}, {"nombreUsuarioBloqueo", "Yo"}, {"bloqueoActivo", "S"}};
}

// Sends real key events, so the field goes through the same edits as with a person typing, unlike
// setTexto. A field without a line edit is a multi-line one and takes the keys in its text area.
void escribir(AppTextfieldRedondeado* campo, const QString& texto) {
    if (auto* l = campo->lineaEdicion()) {
        l->setFocus();
        QTest::keyClicks(l, texto);
    } else {
        QTest::keyClicks(campo->areaEdicion(), texto);
    }
}

// The name belongs to the inner editor, not to the wrapper that is returned. Gives null when no
// field matches, and the callers use the result directly, so the name must exist in the form.
template <class W> AppTextfieldRedondeado* campo(W* w, const char* nombre) {
    for (auto* c : w->template findChildren<AppTextfieldRedondeado*>()) {
        if (c->editor() && c->editor()->objectName() == QLatin1String(nombre)) return c;
    }
    return nullptr;
}

} // namespace

class PruebaFichasCampo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QWidget> ventana_;
    // The store that montarBackend returns, kept to seed the user and to read back what a form
    // saved.
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    // The reply for the sheet has to be registered before cargar asks for it. Loading on start is
    // turned off so that the load is the one awaited here. The registry owns the controller and
    // the tests hold a reference.
    CrmServicioDetalleController& abrirHoja(const Json& hoja) {
        backend_->responder("GET", "/crm/servicios/42", 200, hoja);
        auto& c = Registro::instancia().poner(
            std::make_unique<CrmServicioDetalleController>(OpcionesCrmServicioDetalle{
                .argumentos = QVariantMap{{QStringLiteral("idServicio"), 42}}, .cargarAlIniciar = false}));
        // Replaces the periodic heartbeat with an empty object, so no timed requests get mixed
        // into the counts. It has to be set before the load.
        c.crearLatido = [](std::chrono::milliseconds, std::function<void()>) {
            return std::make_unique<QObject>();
        };
        esperar(c.cargar());
        return c;
    }
    template <class F> F* mostrar(F* f) {
        // The window becomes the owner: a form that the test does not delete goes away with it in
        // cleanup.
        f->setParent(ventana_.get());
        f->resize(700, 1400);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }

private Q_SLOTS:
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(720, 1400);
        ventana_->show();
        // Comes first because it provides the preferences that the next lines fill; the user is
        // stored before the session and API services are created.
        prefs_ = montarBackend();
        prefs_->ponerEntero(QStringLiteral("usuario_id"), 4);
        prefs_->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("tecnico"));
        servicio<AuthSessionStore>();
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiCrmService>();
        // Replies for taking and releasing the lock of sheet 42, common to the form tests.
        backend_->responder("POST", "/crm/servicios/42/bloqueo", 200, candadoPropio());
        backend_->responder("DELETE", "/crm/servicios/42/bloqueo", 200, Json::object());
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        // These hooks are global. Emptying them keeps the offline interceptor and the key of one
        // test out of the next.
        ponerFabricaInterceptorOffline({});
        CifradoLocal::ponerProveedorClave({});
        desmontarBackend();
    }

    // ------------------------------------------------------------ renglones de chips

    void triEstado_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("toque");
        QTest::addColumn<QString>("reporta");
        // The stored value is lower case and still counts as S, so the tap removes the answer and
        // reports an empty text.
        QTest::newRow("s elige S; tocar S la quita") << "s"
                                                     << "S"
                                                     << "";
        QTest::newRow("tocar N") << "s"
                                 << "N"
                                 << "N";
        QTest::newRow("N/A es NP") << "s"
                                   << "NP"
                                   << "NP";
        QTest::newRow("sin respuesta") << ""
                                       << "S"
                                       << "S";
    }
    void triEstado() {
        QFETCH(QString, valor);
        QFETCH(QString, toque);
        QFETCH(QString, reporta);
        QStringList avisos;
        ChipTriEstado fila(
            QStringLiteral("Enciende"), valor, [&](const QString& v) { avisos << v; },
            QStringLiteral("enciende"));
        QCOMPARE(fila.chip(QStringLiteral("S"))->seleccionado(), valor.toUpper() == u"S");
        QCOMPARE(fila.chip(QStringLiteral("NP"))->text(), QStringLiteral("N/A"));
        QTest::mouseClick(fila.chip(toque), Qt::LeftButton);
        // One tap gives exactly one report.
        QCOMPARE(avisos, QStringList{reporta});
        // El renglón no cambia solo: se dibuja del valor que le den.
        QCOMPARE(fila.valor(), valor);
    }

    void opcionesYVarias_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("toque");
        QTest::addColumn<QString>("reporta");
        QTest::addColumn<QStringList>("elegidos");
        // The result follows the order of the options, not the order of the text or of the taps.
        // The value is read with semicolons, commas or bars, as these rows show, and is written
        // back with commas.
        QTest::newRow("orden de las opciones")
            << "camaras; software"
            << "COMPUTO"
            << "SOFTWARE,CAMARAS,COMPUTO" << QStringList{"SOFTWARE", "CAMARAS"};
        // ALARMAS is not among the options, so it has no chip to show as selected, but it must
        // survive the edit and goes last.
        QTest::newRow("ajeno al final") << "ALARMAS,camaras"
                                        << "SOFTWARE"
                                        << "SOFTWARE,CAMARAS,ALARMAS" << QStringList{"CAMARAS"};
        QTest::newRow("quitar") << "SOFTWARE|CAMARAS"
                                << "SOFTWARE"
                                << "CAMARAS" << QStringList{"SOFTWARE", "CAMARAS"};
        // OTRO inside the value is not shown as selected. Its tap runs the separate callback, so
        // the reported column is not used in this row.
        QTest::newRow("otro no cambia nada") << "OTRO,SOFTWARE"
                                             << "OTRO"
                                             << "" << QStringList{"SOFTWARE"};
    }
    void opcionesYVarias() {
        QFETCH(QString, valor);
        QFETCH(QString, toque);
        QFETCH(QString, reporta);
        QFETCH(QStringList, elegidos);
        QStringList avisos;
        int otros = 0;
        const QStringList opciones{"SOFTWARE", "CAMARAS", "COMPUTO", "OTRO"};
        ChipMultiOpcionesFicha fila(
            QStringLiteral("Rubro"), opciones, valor, [&](const QString& v) { avisos << v; },
            QStringLiteral("OTRO"), [&] { ++otros; }, QStringLiteral("rubro"));
        QStringList vistos;
        // Collects the selected codes in chip order, which is why elegidos is written in the order
        // of the options.
        for (auto* c : fila.chips())
            if (c->seleccionado()) vistos << c->property("codigo").toString();
        QCOMPARE(vistos, elegidos);
        QTest::mouseClick(fila.chip(toque), Qt::LeftButton);
        if (toque == u"OTRO") {
            QCOMPARE(otros, 1);
            QVERIFY(avisos.isEmpty());
        } else {
            QCOMPARE(avisos, QStringList{reporta});
        }
    }

    // The underscore becomes a space in the label while the code keeps it. Tapping the selected
    // chip clears the choice and reports an empty text.
    void opcionUnicaConGuionBajo() {
        QStringList avisos;
        ChipOpcionesFicha fila(
            QStringLiteral("Modalidad"), {"REPARACION", "INSTALACION_SOFTWARE"},
            QStringLiteral("INSTALACION_SOFTWARE"), [&](const QString& v) { avisos << v; },
            QStringLiteral("modalidad"));
        auto* chip = fila.chip(QStringLiteral("INSTALACION_SOFTWARE"));
        QCOMPARE(chip->text(), QStringLiteral("INSTALACION SOFTWARE"));
        QVERIFY(chip->seleccionado());
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(avisos, QStringList{QString()});
    }

    void accesorios_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("toque");
        QTest::addColumn<QString>("reporta");
        // Here a new item goes at the end in order of arrival, joined with a comma and a space,
        // unlike the option rows above.
        QTest::newRow("al final") << "Mouse, Cargador"
                                  << "USB"
                                  << "Mouse, Cargador, USB";
        // Case matters for accessories: "cargador" is another item, so the Cargador chip is not
        // selected and the tap adds it instead of removing it.
        QTest::newRow("minúsculas se quedan") << "cargador"
                                              << "Cargador"
                                              << "cargador, Cargador";
        QTest::newRow("quitar") << "Mouse, Cargador"
                                << "Mouse"
                                << "Cargador";
    }
    void accesorios() {
        QFETCH(QString, valor);
        QFETCH(QString, toque);
        QFETCH(QString, reporta);
        QStringList avisos;
        ChipMultiAccesorios fila(
            valor, [&](const QString& v) { avisos << v; }, QStringLiteral("accesorios"));
        QCOMPARE(fila.chips().size(), 8);
        // Has an effect just in the lower case row; for the others the first half is already
        // false.
        QVERIFY(!(valor == u"cargador" && fila.chip(QStringLiteral("Cargador"))->seleccionado()));
        QTest::mouseClick(fila.chip(toque), Qt::LeftButton);
        QCOMPARE(avisos, QStringList{reporta});
    }

    void estiloDelChip() {
        EsquemaColores claro;
        claro.oscuro = false;
        claro.surfaceContainerHighest = QColor(0xE0, 0xE0, 0xE0);
        claro.outlineVariant = QColor(0xCA, 0xC4, 0xD0);
        // A copy that differs in one flag, so a different color for a selected chip can come from
        // the dark mode alone.
        EsquemaColores oscuro = claro;
        oscuro.oscuro = true;
        QCOMPARE(EstiloChipEleccionFicha::de(claro, true).colorFondo, QColor(0xFF, 0xCC, 0x80));
        QCOMPARE(EstiloChipEleccionFicha::de(oscuro, true).colorFondo, QColor(0xFF, 0xB7, 0x4D));
        QCOMPARE(EstiloChipEleccionFicha::de(claro, true).colorBorde, QColor(0xFB, 0x8C, 0x00));
        QCOMPARE(EstiloChipEleccionFicha::de(oscuro, true).anchoBorde, 1.5);
        const auto no = EstiloChipEleccionFicha::de(claro, false);
        // The unselected background is translucent. QCOMPARE allows a small tolerance for floats,
        // which covers the rounding of the stored alpha.
        QCOMPARE(no.colorFondo.alphaF(), 0.45f);
        QCOMPARE(no.colorBorde, claro.outlineVariant);
        QCOMPARE(no.pesoEtiqueta, 500);
    }

    void direccionSugerida_data() {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("sugerida");
        // "Sin sucursal" stands for having no branch and is not put in front of the address. The
        // last row shows that its case does not matter.
        QTest::newRow("sin sucursal") << "Calle 5"
                                      << "Sin sucursal"
                                      << "Calle 5";
        QTest::newRow("con nombre") << " Calle 5 "
                                    << "Matriz" << QStringLiteral(u"Matriz · Calle 5");
        // The address already contains the name, ignoring case, so it is not repeated.
        QTest::newRow("ya lo nombra") << "Local Matriz, Calle 5"
                                      << "matriz"
                                      << "Local Matriz, Calle 5";
        QTest::newRow("solo nombre") << ""
                                     << "Matriz"
                                     << "Matriz";
        QTest::newRow("nada") << "  "
                              << "SIN SUCURSAL"
                              << "";
    }
    void direccionSugerida() {
        QFETCH(QString, direccion);
        QFETCH(QString, nombre);
        QFETCH(QString, sugerida);
        QCOMPARE(direccionSugeridaDesdeSucursal(direccion, nombre), sugerida);
    }

    // Sin sugerencia: la pista con la calle de ejemplo y sin botón de la sucursal.
    void campoDeDireccion() {
        // The row comes back without a parent, so the test has to own it.
        std::unique_ptr<QWidget> sin(
            campoDireccionVisita(QStringLiteral("Dirección"), QString(), QString(), QStringLiteral("dir"))
                .fila);
        QVERIFY(!sin->findChild<QToolButton*>(QStringLiteral("dirUsarSucursal")));
        QCOMPARE(pistaDireccionVisita(QString()),
                 QStringLiteral("Escribe la calle (ej. ") + calleEjemploDireccionFicha() + u')');
        const auto con = campoDireccionVisita(QStringLiteral("Dirección"), QString(),
                                              QStringLiteral(" Calle 5 "), QStringLiteral("dir"));
        // Owns the whole row, including the button and the field used below; con.campo must not be
        // used once this is gone.
        std::unique_ptr<QWidget> dueno(con.fila);
        auto* boton = con.fila->findChild<QToolButton*>(QStringLiteral("dirUsarSucursal"));
        QVERIFY(boton);
        QCOMPARE(boton->toolTip(), QStringLiteral(u"Usar dirección de la sucursal"));
        // The suggestion is copied without its outer spaces.
        boton->click();
        QCOMPARE(con.campo->texto(), QStringLiteral("Calle 5"));
    }

    void normalizarRubro_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        // Spaces become underscores and letters go to upper case; accents and hyphens are kept, as
        // the next rows show.
        QTest::newRow("espacios") << "redes y wifi"
                                  << "REDES_Y_WIFI";
        QTest::newRow("acentos") << QStringLiteral(u" cámaras ip ") << QStringLiteral(u"CÁMARAS_IP");
        QTest::newRow("guion") << "control-acceso"
                               << "CONTROL-ACCESO";
        // A long name is cut to 32 characters.
        QTest::newRow("40 letras") << QString(40, u'a') << QString(32, u'A');
        // Gives an empty code, so a custom category cannot collide with the OTRO chip that opens
        // the question.
        QTest::newRow("otro") << " otro "
                              << "";
        QTest::newRow("símbolos") << "#$%&!"
                                  << "";
        // Runs of spaces and underscores shrink to one underscore and those at the ends are
        // dropped, which leaves A_B.
        QTest::newRow("guiones bajos") << "__a  __ b__"
                                       << "A_B";
    }
    void normalizarRubro() {
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QCOMPARE(normalizarRubroCotizacionPersonalizado(texto), codigo);
    }

    void horasDeSoftware_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("horas");
        QTest::newRow("punto") << "1.5" << 1.5;
        // A comma works as decimal mark just like a point. Text that is not a number gives 0
        // instead of an error.
        QTest::newRow("coma") << "1,5" << 1.5;
        QTest::newRow("palabras") << "dos" << 0.0;
        QTest::newRow("vacío") << " " << 0.0;
        QTest::newRow("entero") << " 3 " << 3.0;
    }
    void horasDeSoftware() {
        QFETCH(QString, texto);
        QFETCH(double, horas);
        QCOMPARE(FichaSoftwareFormulario::leerHoras(texto), horas);
        QCOMPARE(FichaSoftwareFormulario::textoHoras(3), QStringLiteral("3.0"));
        // Zero hours is shown as an empty field, and blank text is read back as 0, so the two
        // agree.
        QCOMPARE(FichaSoftwareFormulario::textoHoras(0), QString());
    }

    // ------------------------------------------------------------ formularios contra el servidor

    // Escribir sin pausas de 900 ms manda una sola ficha, 900 ms después de la última tecla;
    // "Guardar" antes la manda ya y no sale nada después.
    void cotizacionSeGuardaSola() {
        auto& c = abrirHoja(hojaFicha(42, "COTIZACION"));
        // The server echoes the body with an id added, so what ends up in the sheet is what the
        // form sent.
        backend_->responderCon("PUT", "/crm/servicios/42/ficha-cotizacion", [](const PeticionRecibida& p) {
            Json r = p.json();
            r["idFicha"] = 9;
            return RespuestaFalsa::json(200, r);
        });
        CrmFichaCotizacion vacia;
        vacia.idServicio = 42;
        // Receiving the controller lets the form install flushFichaCotizacion in it, the hook that
        // sends pending edits on request.
        auto* f = mostrar(new FichaCotizacionFormulario(
            vacia, [&c](CrmFichaCotizacion fi, bool s) { return c.guardarFichaCotizacion(std::move(fi), s); },
            &c.guardandoFicha, QString(), &c));
        QVERIFY(c.flushFichaCotizacion);
        // Building the form fills its fields, and that must not count as an edit.
        QVERIFY(!f->temporizadorAutoGuardado().isActive());
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("guardarFichaCotizacion"))->text(),
                 QStringLiteral("Guardar ficha de visita"));
        QVERIFY(f->findChild<QWidget*>(QStringLiteral("bloqueDatosCotizacion"))->isHidden());
        QCOMPARE(f->armar().vigenciaDias, qint64(15));

        auto* alcance = campo(f, "alcanceSolicitado");
        // A key restarts the wait, so sixteen keys in a row leave a single pending save and no PUT
        // yet.
        for (QChar ch : QStringLiteral("camaras en patio")) {
            QTest::keyClicks(alcance->areaEdicion(), QString(ch));
            QVERIFY(f->temporizadorAutoGuardado().isActive());
            QCOMPARE(f->temporizadorAutoGuardado().interval(), 900);
            QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion"), 0);
        }
        // Emits the timer's signal by hand instead of waiting 900 ms.
        QVERIFY(QMetaObject::invokeMethod(&f->temporizadorAutoGuardado(), "timeout"));
        // Waits for the sheet rather than for the request, so the reply has already been processed
        // when the checks run.
        QVERIFY(hastaQue([&] { return c.servicio.value()->fichaCotizacion.has_value(); }));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion"), 1);
        QCOMPARE(backend_->ultima().json().at("alcanceSolicitado"), Json("camaras en patio"));
        QVERIFY(!c.guardandoFicha.value());

        QTest::keyClicks(alcance->areaEdicion(), QStringLiteral("!"));
        QVERIFY(f->temporizadorAutoGuardado().isActive());
        f->findChild<QPushButton*>(QStringLiteral("guardarFichaCotizacion"))->click();
        // The click has to stop the pending timer; otherwise the same text would be sent again 900
        // ms later.
        QVERIFY(!f->temporizadorAutoGuardado().isActive());
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion") == 2; }));
        QVERIFY(hastaQue([&] { return tituloDelAviso() == u"Ficha"; }));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Ficha de cotización guardada"));
        QCOMPARE(c.servicio.value()->fichaCotizacion->alcanceSolicitado, QStringLiteral("camaras en patio!"));

        // Marcar la casilla muestra vigencia y condiciones, cambia el botón y programa.
        f->findChild<QCheckBox*>(QStringLiteral("incluyeCotizacion"))->click();
        QVERIFY(!f->findChild<QWidget*>(QStringLiteral("bloqueDatosCotizacion"))->isHidden());
        QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("guardarFichaCotizacion"))->text(),
                 QStringLiteral(u"Guardar ficha cotización"));
        QVERIFY(f->temporizadorAutoGuardado().isActive());
        // Vaciar la vigencia manda 15.
        campo(f, "vigenciaDias")->setTexto(QString());
        QCOMPARE(f->armar().vigenciaDias, qint64(15));
        // The controller outlives the form, so the form has to withdraw its hook when it is
        // destroyed; a later flush would otherwise call a deleted object.
        delete f;
        QVERIFY(!c.flushFichaCotizacion);
    }

    // Un guardado pedido mientras otro no ha contestado sale después, con la ficha más nueva;
    // lo que queda en el servidor y en la hoja es lo último que se escribió.
    void guardadosQueSeEncimanSalenEnOrden() {
        auto& c = abrirHoja(hojaFicha(42, "COTIZACION"));
        int n = 0;
        backend_->responderCon("PUT", "/crm/servicios/42/ficha-cotizacion", [&n](const PeticionRecibida& p) {
            Json r = p.json();
            r["idFicha"] = 9;
            // Delays just the first reply by 300 ms, so the other two saves are requested while it
            // is still pending.
            return RespuestaFalsa::json(200, r).conRetraso(++n == 1 ? 300 : 0);
        });
        CrmFichaCotizacion a;
        a.idServicio = 42;
        a.observaciones = QStringLiteral("uno");
        CrmFichaCotizacion b = a;
        b.observaciones = QStringLiteral("dos");
        CrmFichaCotizacion d = a;
        d.observaciones = QStringLiteral("tres");
        auto primero = c.guardarFichaCotizacion(a, true);
        // Lets the first PUT leave before the next saves are requested; without this wait the
        // three could merge before anything was sent.
        QVERIFY(backend_->esperarPeticiones(3));
        auto segundo = c.guardarFichaCotizacion(b, true);
        auto tercero = c.guardarFichaCotizacion(d, true);
        // Awaited from last to first. The save of "dos" has to finish too, although its content is
        // replaced before being sent.
        esperar(std::move(tercero));
        esperar(std::move(segundo));
        esperar(std::move(primero));
        const auto puts = backend_->peticiones("PUT", "/crm/servicios/42/ficha-cotizacion");
        // Three saves give two PUTs: "uno", which was already on its way, and "tres", which took
        // the place of "dos" in the queue.
        QCOMPARE(puts.size(), 2);
        QCOMPARE(puts.last().json().at("observaciones"), Json("tres"));
        QCOMPARE(c.servicio.value()->fichaCotizacion->observaciones, QStringLiteral("tres"));
    }

    // Un guardado callado de una hoja cerrada no manda ni muestra nada; con aviso, el motivo.
    void hojaCerradaNoGuarda() {
        // The state is written in mixed case and still has to count as closed.
        auto& c = abrirHoja(hojaFicha(42, "COTIZACION", Json{{"estado", "Cerrada"}}));
        CrmFichaCotizacion f;
        f.idServicio = 42;
        // The second argument is the silent flag, true for the form's automatic saves; the call
        // still has to finish normally.
        esperar(c.guardarFichaCotizacion(f, true));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion"), 0);
        QVERIFY(tituloDelAviso().isEmpty());
        QVERIFY(!c.guardandoFicha.value());
        // Another kind of record goes through the same check, this time with the banner allowed.
        esperar(c.guardarFichaCamaras(CrmFichaCamaras{}, false));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Hoja cerrada: solo lectura hasta reabrir"));
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-camaras"), 0);
    }

    // Una falla deja la ficha que tenía la hoja y lo escrito en el formulario.
    void fallaMuestraElMensaje() {
        auto& c = abrirHoja(
            hojaFicha(42, "SOFTWARE", Json{{"fichaSoftware", {{"idFicha", 3}, {"tiempoEstimadoHoras", 3}}}}));
        backend_->responder("PUT", "/crm/servicios/42/ficha-software", 500, Json{{"mensaje", "caído"}});
        // This form expects a callback that returns nothing, so lanzar starts the save without
        // waiting and the test follows it through guardandoFicha.
        auto* f = mostrar(new FichaSoftwareFormulario(
            *c.servicio.value()->fichaSoftware,
            [&c](CrmFichaSoftware fi) { lanzar(c.guardarFichaSoftware(fi)); }, &c.guardandoFicha));
        QCOMPARE(campo(f, "tiempoEstimadoHoras")->texto(), QStringLiteral("3.0"));
        campo(f, "tiempoEstimadoHoras")->setTexto(QStringLiteral("1,5"));
        escribir(campo(f, "sistemaModulo"), QStringLiteral("Nomina"));
        f->findChild<QPushButton*>(QStringLiteral("guardarFichaSoftware"))->click();
        QVERIFY(hastaQue([&] { return !c.guardandoFicha.value(); }));
        // The text "1,5" has to arrive as the number 1.5, not as text.
        QCOMPARE(backend_->ultima().json().at("tiempoEstimadoHoras"), Json(1.5));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Ficha"));
        QVERIFY(!mensajeDelAviso().isEmpty());
        // The sheet takes a new record just from a successful reply, so it still says 3.0 after
        // the 500, while the form keeps what was typed for another attempt.
        QCOMPARE(c.servicio.value()->fichaSoftware->tiempoEstimadoHoras, 3.0);
        QCOMPARE(campo(f, "sistemaModulo")->texto(), QStringLiteral("Nomina"));
    }

    // El bloque de impresora sale con IMPRESORA o MULTIFUNCIONAL; escondido, sus respuestas
    // se siguen mandando. La clave del equipo va tal cual en el PUT y en ningún otro lado.
    void computoConImpresoraYClave() {
        // Sets up the offline pieces: database, company, connectivity, repositories, interceptor
        // and key. They have to be in place before the API service is built again below.
        abrirBaseOffline(rutaBaseOffline(QStringLiteral("nuvra_offline_fichas.db")));
        ContextoOffline::ponerConsultaEmpresa([] { return qint64(1); });
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        // A constant key, so the queued body can be decrypted at the end of the test.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x3c'); });
        // init already created this service, when no interceptor factory was set. It is removed
        // and created again so that its client picks up the interceptor.
        Registro::instancia().quitar<ApiCrmService>(QString(), true);
        servicio<ApiCrmService>();
        auto& consola = Registro::instancia().crear<AppConsoleService>();
        auto& c = abrirHoja(hojaFicha(
            42, "COMPUTO", Json{{"fichaComputo", {{"idFicha", 5}, {"tipoEquipo", "multifuncional"}}}}));
        auto* f = mostrar(new FichaComputoFormulario(
            *c.servicio.value()->fichaComputo,
            [&c](CrmFichaComputo fi) { lanzar(c.guardarFichaComputo(fi)); }, &c.guardandoFicha));
        // The stored type is lower case and must still show the printer block and select its chip.
        QVERIFY(f->bloqueImpresoraVisible());
        QVERIFY(f->findChild<FilaChipsFicha*>(QStringLiteral("tipoEquipo"))
                    ->chip(QStringLiteral("MULTIFUNCIONAL"))
                    ->seleccionado());
        // Answers a printer question and then hides the block by choosing LAPTOP; the body below
        // must still carry the N.
        f->findChild<FilaChipsFicha*>(QStringLiteral("imprime"))->chip(QStringLiteral("N"))->click();
        f->findChild<FilaChipsFicha*>(QStringLiteral("tipoEquipo"))->chip(QStringLiteral("LAPTOP"))->click();
        QVERIFY(!f->bloqueImpresoraVisible());
        auto* clave = campo(f, "contrasenaEquipo");
        QCOMPARE(clave->lineaEdicion()->echoMode(), QLineEdit::Password);
        // The outer spaces are part of the password, so a trim on the way would change it.
        escribir(clave, QStringLiteral(" pin-8841 "));
        f->findChild<QToolButton*>(QStringLiteral("verContrasenaEquipo"))->click();
        QCOMPARE(clave->lineaEdicion()->echoMode(), QLineEdit::Normal);
        escribir(campo(f, "marca"), QStringLiteral(" HP "));

        // The error reply repeats the body, password included, so the console has to mask it in
        // what comes back as well as in what is sent.
        backend_->responderCon("PUT", "/crm/servicios/42/ficha-computo", [](const PeticionRecibida& p) {
            Json r = p.json();
            r["mensaje"] = "revisa";
            return RespuestaFalsa::json(422, r);
        });
        f->findChild<QPushButton*>(QStringLiteral("guardarFichaComputo"))->click();
        QVERIFY(hastaQue([&] { return !c.guardandoFicha.value(); }));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("contrasenaEquipo"), Json(" pin-8841 "));
        QCOMPARE(cuerpo.at("marca"), Json(" HP "));
        QCOMPARE(cuerpo.at("tipoEquipo"), Json("LAPTOP"));
        QCOMPARE(cuerpo.at("imprime"), Json("N"));
        // The masked form must appear at least once. Without this, the loop would also pass if the
        // console had logged nothing about the request.
        bool vista = false;
        for (const auto& e : consola.entradas.value()) {
            QVERIFY2(!e.msg.contains(QStringLiteral("pin-8841")), qPrintable(e.msg));
            vista = vista || e.msg.contains(QStringLiteral("\"contrasenaEquipo\":\"***\""));
        }
        QVERIFY(vista);

        // From here the same save cannot reach the server and has to end up as one row in the
        // outbox.
        buscar<ConnectivityService>().online = false;
        f->findChild<QPushButton*>(QStringLiteral("guardarFichaComputo"))->click();
        QVERIFY(hastaQue([&] { return !c.guardandoFicha.value(); }));
        QVERIFY(mensajeDelAviso().contains(QStringLiteral("sin conexión")));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 1);
        // Searches the raw stored text, where the password must not be readable.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE payloadJson LIKE '%pin-8841%'"))
                     .toInt(),
                 0);
        // The table holds a single row, as checked above, so the query needs no filter. Decrypting
        // gives back the password with its spaces, ready to be sent later.
        const Json guardada = CifradoLocal::descifrarCampos(
            *json::parsear(consultar(QStringLiteral("SELECT payloadJson FROM outbox")).toString()));
        QCOMPARE(guardada["data"]["contrasenaEquipo"], Json(" pin-8841 "));
    }

    // Las cámaras vacías van como 0 y una dirección vaciada manda la sugerida.
    void camarasVaciasYDireccion() {
        auto& c = abrirHoja(hojaFicha(42, "CAMARAS"));
        backend_->responderCon("PUT", "/crm/servicios/42/ficha-camaras", [](const PeticionRecibida& p) {
            Json r = p.json();
            r["idFicha"] = 2;
            return RespuestaFalsa::json(200, r);
        });
        CrmFichaCamaras vacia;
        vacia.idServicio = 42;
        auto* f = mostrar(new FichaCamarasFormulario(
            vacia, [&c](CrmFichaCamaras fi) { lanzar(c.guardarFichaCamaras(fi)); }, &c.guardandoFicha,
            QStringLiteral(u"Matriz · Calle 5")));
        // The record has no address, so the field starts with the suggested one.
        QCOMPARE(campo(f, "direccionSitio")->texto(), QStringLiteral(u"Matriz · Calle 5"));
        QCOMPARE(campo(f, "camarasEstimadas")->texto(), QStringLiteral("0"));
        campo(f, "camarasEstimadas")->setTexto(QString());
        // Spaces alone count as an emptied field.
        campo(f, "direccionSitio")->setTexto(QStringLiteral("  "));
        f->findChild<QPushButton*>(QStringLiteral("guardarFichaCamaras"))->click();
        // The banner comes after a successful reply, so the sheet can be checked without another
        // wait.
        QVERIFY(hastaQue([&] { return mensajeDelAviso() == u"Ficha CCTV guardada"; }));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(cuerpo.at("camarasEstimadas"), Json(0));
        QCOMPARE(cuerpo.at("direccionSitio"), Json("Matriz · Calle 5"));
        QCOMPARE(c.servicio.value()->fichaCamaras->idFicha, std::optional<qint64>(2));
    }

    // Un rubro propio se elige, se guarda en el equipo y otra hoja lo ofrece sin elegir.
    void rubroPropio() {
        auto& c = abrirHoja(hojaFicha(42, "COTIZACION"));
        CrmFichaCotizacion f0;
        f0.idServicio = 42;
        f0.rubroCotizado = QStringLiteral("software");
        auto* f = mostrar(new FichaCotizacionFormulario(
            f0, [&c](CrmFichaCotizacion fi, bool s) { return c.guardarFichaCotizacion(std::move(fi), s); },
            &c.guardandoFicha, QString(), &c));
        // Replaces the dialog that asks for the name, so the test gets an answer without a window
        // that blocks it.
        f->pedirRubroOtro = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("redes");
        };
        f->findChild<FilaChipsFicha*>(QStringLiteral("rubroCotizado"))->chip(QStringLiteral("OTRO"))->click();
        // The answer "redes" is normalized to REDES and added to the current choice, itself raised
        // to upper case: SOFTWARE,REDES.
        QVERIFY(hastaQue([&] { return f->rubro() == u"SOFTWARE,REDES"; }));
        // The new category goes before OTRO, which stays last.
        QCOMPARE(f->opcionesRubro(), (QStringList{"SOFTWARE", "CAMARAS", "COMPUTO", "REDES", "OTRO"}));
        QCOMPARE(prefs_->listaTextos(FichaCotizacionFormulario::kClaveRubrosExtra),
                 std::optional<QStringList>(QStringList{"REDES"}));
        // Choosing a category counts as an edit and schedules a save like typing does.
        QVERIFY(f->temporizadorAutoGuardado().isActive());

        CrmFichaCotizacion otra;
        otra.idServicio = 43;
        otra.rubroCotizado = QStringLiteral("camaras|alarmas");
        // Has no save callback and no controller, because here the form is just built and read.
        std::unique_ptr<FichaCotizacionFormulario> g(
            new FichaCotizacionFormulario(otra, {}, nullptr, QString(), nullptr));
        // The order is the fixed options, then those found in this record, then those saved on the
        // device, with OTRO at the end.
        QCOMPARE(g->opcionesRubro(),
                 (QStringList{"SOFTWARE", "CAMARAS", "COMPUTO", "ALARMAS", "REDES", "OTRO"}));
        auto* fila = g->findChild<FilaChipsFicha*>(QStringLiteral("rubroCotizado"));
        QVERIFY(fila->chip(QStringLiteral("ALARMAS"))->seleccionado());
        // Being remembered on the device makes a category available, not chosen.
        QVERIFY(!fila->chip(QStringLiteral("REDES"))->seleccionado());
    }

    // Al cambiar de identidad el formulario nuevo empieza antes de que el viejo se vaya: la
    // puesta que queda es la del nuevo.
    void puestaSigueAlFormularioVivo() {
        auto& c = abrirHoja(hojaFicha(42, "COTIZACION"));
        CrmFichaCotizacion f0;
        f0.idServicio = 42;
        // Both forms share the callback and the controller, so the hook is what tells them apart.
        auto guardar = [&c](CrmFichaCotizacion fi, bool s) {
            return c.guardarFichaCotizacion(std::move(fi), s);
        };
        auto* viejo = mostrar(new FichaCotizacionFormulario(f0, guardar, &c.guardandoFicha, QString(), &c));
        auto* nuevo = mostrar(new FichaCotizacionFormulario(f0, guardar, &c.guardandoFicha, QString(), &c));
        // The new form has already put its hook over the old one. The old form must notice that
        // the installed hook is no longer its own and leave it alone; clearing it would lose the
        // pending edits of the visible form.
        delete viejo;
        QVERIFY(c.flushFichaCotizacion);
        backend_->responder("PUT", "/crm/servicios/42/ficha-cotizacion", 200, Json{{"idFicha", 1}});
        // Runs the installed hook. One PUT shows that it reaches the form that is still alive.
        esperar(c.guardarAvancePendiente());
        QCOMPARE(backend_->cuantas("PUT", "/crm/servicios/42/ficha-cotizacion"), 1);
        delete nuevo;
        // This time the hook does belong to the form being destroyed, so it has to go.
        QVERIFY(!c.flushFichaCotizacion);
    }
};

NUVRA_PRUEBA(PruebaFichasCampo)
#include "prueba_fichas_campo.moc"
