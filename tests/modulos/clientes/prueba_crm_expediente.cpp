/*
 * Exercises the CRM customer record, from its controller and row helpers up to its screen and the
 * customer list that opens it, against replies registered in backend_. A test registers its
 * replies, places the controller in the shared Registro, waits for the coroutine or polls, and
 * then checks controller state, recorded requests and the text of the current banner. Dialogs,
 * confirmations and navigation are replaced by a fake form service and by callbacks assigned on
 * the controller, so nothing waits for a person. Registro outlives a single test, so cleanup
 * removes the controller and the forms before the next test starts.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "modulos/crm/expediente/crm_expediente_filas.h"
#include "modulos/crm/expediente/crm_expediente_pantalla.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"
#include "routes/app_pages.h"
#include "services/api_cliente_service.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Returns an empty string both when there is no banner and when the banner lacks its message
// label, so a missing notice shows up as a failed text comparison instead of a null dereference.
QString bannerExpediente() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// Los formularios de la agenda y de las hojas, con respuestas fijas.
class FormulariosCrmFalsos : public FormulariosCrm {
public:
    // What the two form methods answer. Both start as nullopt, the same as no result, until a test
    // assigns them.
    std::optional<ResultadoFormularioCitaCrm> cita;
    std::optional<CrmServicio> hoja;
    // Recorded calls, oldest first: the options each appointment form was opened with, then the
    // appointments passed to the save hook and to the complete-or-cancel hook.
    QList<OpcionesFormularioCitaCrm> pedidas;
    QList<CrmAgendaItem> guardadas;
    QList<CrmAgendaItem> cerradas;

    QCoro::Task<std::optional<ResultadoFormularioCitaCrm>> formularioCita(QWidget*,
                                                                         OpcionesFormularioCitaCrm o) override {
        pedidas << o;
        // Returns a copy of the current value, so a test can edit cita between two calls and reuse
        // the same fake.
        co_return cita;
    }
    QCoro::Task<std::optional<CrmServicio>> formularioNuevaHoja(QWidget*, OpcionesNuevaHojaTrabajo) override {
        co_return hoja;
    }
    QCoro::Task<> trasGuardar(CrmAgendaItem c) override {
        guardadas << c;
        co_return;
    }
    // Records first and throws afterwards, so a test can prove both that the hook was reached and
    // that its failure was absorbed by the caller.
    QCoro::Task<> trasCompletarOCancelar(CrmAgendaItem c) override {
        cerradas << c;
        throw std::runtime_error("sin calendario");
        // Never reached, but it is what makes this function a coroutine. Without it the exception
        // would leave the call itself instead of being stored in the task and rethrown when the
        // task is awaited.
        co_return;
    }
};

// Builds an appointment with no customer and no coordinates of its own; completada is derived from
// estado so the two cannot disagree. A nullopt id stands for an appointment that has not been
// saved.
CrmAgendaItem citaDe(std::optional<qint64> id, const QString& estado, QDateTime inicio) {
    CrmAgendaItem c;
    c.idAgenda = id;
    c.titulo = QStringLiteral("Revisión");
    c.estado = estado;
    c.completada = estado == u"COMPLETADA";
    c.fechaHoraInicio = inicio;
    return c;
}

} // namespace

class PruebaCrmExpediente : public QObject, protected MontajeCliente {
    Q_OBJECT

    void responderTodo() {
        // Baseline replies for a full load. A test may register the same route again afterwards to
        // replace one of them, as the partial failure test does with the agenda, so this has to be
        // called first.
        backend_->responder("GET", "/clientes/15", 200,
                            Json{{"idCliente", 15}, {"nombreCliente", "TALLER NORTE"}, {"deudaCliente", 100}});
        backend_->responder("GET", "/ventas", 200,
                            Json::array({Json{{"idVenta", 4}, {"folio", "C-4"}, {"tipoDocumento", "COTIZACION"}}}));
        backend_->responder("GET", "/crm/actividades", 200, Json::array({Json{{"idCliente", 15}, {"titulo", "Llamar"}}}));
        backend_->responder("GET", "/crm/agenda", 200, Json::array());
        backend_->responder("GET", "/crm/servicios", 200, Json::array());
        // Two payments, one tied to sale 1 and one with idVenta 0. The controller is expected to
        // keep only the first.
        backend_->responder(
            "GET", "/ventas/abonos", 200,
            Json::array({Json{{"folio", "V-1"}, {"idVenta", 1}, {"montoAbono", 50}},
                         Json{{"folio", "S/V"}, {"idVenta", 0}, {"montoAbono", 70}}}));
        // A balance of 0 is a real answer and differs from having none: it still produces a card
        // on the screen, while a failed request leaves the balance empty.
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200, Json{{"idCliente", 15}, {"totalCliente", 0}});
    }

    // Registers a controller and returns a reference that is valid only while Registro keeps it.
    // With cargar false nothing is loaded and the test calls cargarTodo itself, which lets it
    // prepare state or replies beforehand.
    CrmExpedienteController& abrir(const QVariant& argumento, bool cargar = true) {
        auto& c = Registro::instancia().poner(std::make_unique<CrmExpedienteController>(
            OpcionesCrmExpediente{.argumentos = argumento, .cargarAlIniciar = cargar}));
        // The cuentas-cxc request marks the end of the wait, and an id of 0 or less ends it at
        // once because no request would come. Seeing the request does not mean its reply has been
        // applied, so callers still poll for loaded values.
        if (cargar) hastaQue([&] { return backend_->cuantas("GET", "/clientes/15/cuentas-cxc") > 0 || c.idCliente() <= 0; });
        return c;
    }

    // Los avisos se montan sobre una ventana visible.
    std::unique_ptr<QWidget> ventana_;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every row starts with a
    // new window, backend and set of services.
    void init() {
        ventana_ = std::make_unique<QWidget>();
        ventana_->resize(800, 600);
        ventana_->show();
        montarBackend();
        servicio<ApiClienteService>();
        servicio<ApiVentasService>();
        servicio<ApiCrmService>();
    }
    // Runs after failures too. The banner is closed while its window still exists, and the
    // controller goes before the backend it talks to. Some tests never create a controller or have
    // already removed it, so these removals must also work when there is nothing to remove.
    void cleanup() {
        AppBanner::cerrarActual();
        Registro::instancia().quitar<CrmExpedienteController>(QString(), true);
        Registro::instancia().quitar<FormulariosCrm>(QString(), true);
        ventana_.reset();
        desmontarBackend();
    }

    void idDelArgumento_data() {
        QTest::addColumn<QVariant>("argumento");
        QTest::addColumn<qint64>("id");
        QTest::newRow("entero") << QVariant(15) << qint64(15);
        QTest::newRow("texto") << QVariant(QStringLiteral("15")) << qint64(15);
        QTest::newRow("mapa") << QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}}) << qint64(15);
        // 15.9 must give 15; rounding would give 16 and open another customer's record.
        QTest::newRow("decimal truncado") << QVariant(15.9) << qint64(15);
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << qint64(0);
        // Only the key idCliente counts. A map without it, or with a null under it, gives 0, the
        // same value as unreadable text.
        QTest::newRow("mapa sin la clave") << QVariant(QVariantMap{{QStringLiteral("id"), 15}}) << qint64(0);
        QTest::newRow("mapa con nulo") << QVariant(QVariantMap{{QStringLiteral("idCliente"), QVariant()}})
                                       << qint64(0);
    }
    void idDelArgumento() {
        QFETCH(QVariant, argumento);
        QFETCH(qint64, id);
        QCOMPARE(CrmExpedienteController::idClienteDeArgumento(argumento), id);
    }

    void clienteInvalidoNoPideNada() {
        // Loading on start is off, so the banner and the request count below can only come from
        // the explicit cargarTodo call.
        auto& c = abrir(QVariant(QStringLiteral("abc")), false);
        esperar(c.cargarTodo());
        QCOMPARE(bannerExpediente(), QStringLiteral(u"Cliente inválido"));
        // With no arguments cuantas counts requests to every route, so 0 shows that the id is
        // checked before anything is sent.
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Falla la agenda: cliente, ventas y seguimientos nuevos, las hojas de antes, un aviso, y
    // los abonos y la cinta se leen igual. El abono sin venta no aparece; sin cinta, sin saldo.
    void fallaAMitadYCobranzaAparte() {
        responderTodo();
        auto& c = abrir(QVariant(QVariantMap{{QStringLiteral("idCliente"), 15}}), false);
        CrmServicio vieja;
        vieja.idServicio = 99;
        // Seeds an old sheet before loading. If it is still there afterwards, the failed load
        // neither cleared nor replaced the list.
        c.servicios = QList<CrmServicio>{vieja};
        backend_->responderTexto("GET", "/crm/agenda", 500, QStringLiteral("caida"));
        backend_->responderTexto("GET", "/clientes/15/cuentas-cxc", 503, QStringLiteral("sin cinta"));
        esperar(c.cargarTodo());
        QCOMPARE(c.cliente.value()->nombreCliente, QStringLiteral("TALLER NORTE"));
        QCOMPARE(c.ventas.value().size(), 1);
        QCOMPARE(c.actividades.value().size(), 1);
        QCOMPARE(c.servicios.value().size(), 1);
        QCOMPARE(c.servicios.value().first().idServicio, std::optional<qint64>(99));
        // Services are requested after the agenda, so the 500 stops the sequence before reaching
        // them. That is why sheet 99 survives while the customer, sales and activities are already
        // new.
        QCOMPARE(backend_->cuantas("GET", "/crm/servicios"), 0);
        QVERIFY(bannerExpediente().contains(QStringLiteral("500")));
        QVERIFY(!c.cargando.value());
        QCOMPARE(c.abonos.value().size(), 1);
        QCOMPARE(c.abonos.value().first().folio, QStringLiteral("V-1"));
        // The 503 leaves the balance without a value rather than at 0, so a failed read cannot
        // pass for a settled account.
        QVERIFY(!c.saldoCinta.value().has_value());
        const auto abonos = backend_->peticiones("GET", "/ventas/abonos").first();
        QCOMPARE(abonos.parametro(QStringLiteral("fechaInicio")), QStringLiteral("2000-01-01"));
    }

    void accionesConFormulariosFalsos() {
        responderTodo();
        // Registro owns the fake and returns it as its base type. The cast is valid because the
        // object placed here is a FormulariosCrmFalsos, and the reference lasts until cleanup.
        auto& formularios = static_cast<FormulariosCrmFalsos&>(
            Registro::instancia().poner<FormulariosCrm>(std::make_unique<FormulariosCrmFalsos>()));
        auto& c = abrir(QVariant(15), false);
        esperar(c.cargarTodo());
        // Drops the requests made by the initial load so the zero checked below refers to the
        // follow-up alone.
        backend_->olvidarPeticiones();

        // Un título en blanco no manda nada.
        c.pedirSeguimiento = [](QWidget*, QList<VentaDocumentoResumen>)
            -> QCoro::Task<std::optional<CrmExpedienteController::DatosSeguimiento>> {
            // The dialog returns a value, so it counts as accepted, not cancelled. What stops the
            // save is the title, which is three spaces and so blank once trimmed.
            co_return CrmExpedienteController::DatosSeguimiento{QStringLiteral("   "), {}, QStringLiteral("NOTA"), {}};
        };
        esperar(c.crearActividadRapida());
        QCOMPARE(bannerExpediente(), QStringLiteral(u"El título es obligatorio"));
        QCOMPARE(backend_->cuantas(), 0);

        // Una cita nueva sale con el cliente y llega a los avisos.
        formularios.cita = ResultadoFormularioCitaCrm{citaDe(std::nullopt, "PENDIENTE", QDateTime::currentDateTime()), false};
        backend_->responder("POST", "/crm/agenda", 200, Json{{"idAgenda", 31}, {"idCliente", 15}, {"titulo", "Revisión"}});
        esperar(c.crearCitaRapida());
        // The customer id and name offered to the form come from the record already loaded, which
        // is why cargarTodo runs earlier in this test.
        QCOMPARE(formularios.pedidas.last().idClienteFijo, std::optional<qint64>(15));
        QCOMPARE(formularios.pedidas.last().nombreClienteFijo, std::optional<QString>(QStringLiteral("TALLER NORTE")));
        const Json enviada = backend_->peticiones("POST", "/crm/agenda").first().json();
        // The form result carried no customer, so the 15 in the body was filled in by the
        // controller.
        QCOMPARE(enviada.value("idCliente", Json()).get<qint64>(), 15);
        QCOMPARE(formularios.guardadas.size(), 1);
        QCOMPARE(bannerExpediente(), QStringLiteral("Cita agendada"));

        // Cambió la fecha: "Cita reagendada".
        formularios.cita->cambioFechaHora = true;
        backend_->responder("PUT", "/crm/agenda/31", 200, Json{{"idAgenda", 31}});
        esperar(c.editarCita(citaDe(31, "PENDIENTE", QDateTime::currentDateTime())));
        QCOMPARE(bannerExpediente(), QStringLiteral("Cita reagendada"));

        // Sin idAgenda: ni pregunta ni petición.
        int preguntas = 0;
        // Answers yes and counts the questions. With a yes, the absence of requests below cannot
        // be explained by a refusal. The lambdas in this test capture locals by reference while
        // the controller lives until cleanup, so they must not be called once the test has
        // returned.
        c.confirmar = [&](QString, QString, QString) -> QCoro::Task<bool> {
            ++preguntas;
            co_return true;
        };
        backend_->olvidarPeticiones();
        const auto sinId = citaDe(std::nullopt, "PENDIENTE", QDateTime::currentDateTime());
        esperar(c.completarCita(sinId));
        esperar(c.cancelarCita(sinId));
        esperar(c.eliminarCita(sinId));
        QCOMPARE(preguntas, 0);
        QCOMPARE(backend_->cuantas(), 0);

        // Completar: la falla de los avisos no impide el aviso de éxito.
        backend_->responder("PATCH", "/crm/agenda/31/completar", 200, Json{{"idAgenda", 31}, {"estado", "COMPLETADA"}});
        esperar(c.completarCita(citaDe(31, "PENDIENTE", QDateTime::currentDateTime())));
        // Still 1 after four calls: the three without an id returned before asking, and only this
        // one reached the confirmation.
        QCOMPARE(preguntas, 1);
        // The fake recorded the appointment and then threw, yet the success banner still appears,
        // so the error from the hook does not undo the completion.
        QCOMPARE(formularios.cerradas.size(), 1);
        QCOMPARE(bannerExpediente(), QStringLiteral("Cita completada"));

        // Documentos: la cotización al editor, lo demás al historial.
        QVariantMap editor;
        QString ruta;
        c.abrirEditorVenta = [&](QVariantMap a) -> QCoro::Task<> {
            editor = a;
            co_return;
        };
        c.abrirRuta = [&](QString r, QVariant) { ruta = r; };
        VentaDocumentoResumen cot;
        cot.idVenta = 4;
        cot.tipoDocumento = QStringLiteral("COTIZACION");
        c.abrirDocumento(cot);
        // Polls because abrirDocumento is not awaited, while the editor callback it starts is a
        // coroutine. The route callback further down is checked directly.
        QTRY_COMPARE(editor.value(QStringLiteral("idVenta")).toLongLong(), 4);
        cot.tipoDocumento = QStringLiteral("VENTA");
        c.abrirDocumento(cot);
        QCOMPARE(ruta, QStringLiteral("/historial-ventas"));

        // Una cita en 0, 0 no tiene destino.
        auto enCero = citaDe(31, "PENDIENTE", QDateTime::currentDateTime());
        enCero.latitud = 0;
        enCero.longitud = 0;
        QString url;
        c.abrirUrl = [&](const QString& u) {
            url = u;
            return true;
        };
        // Both coordinates are set, but the pair 0, 0 is treated as having no location, so the
        // controller shows a banner and never calls abrirUrl.
        esperar(c.abrirComoLlegar(enCero));
        QCOMPARE(bannerExpediente(), QStringLiteral(u"Esta cita no tiene ubicación destino"));
        QVERIFY(url.isEmpty());
        enCero.latitud = 19.5;
        enCero.longitud = -99.25;
        esperar(c.abrirComoLlegar(enCero));
        // Latitude goes first, with a decimal point and no padding zeros: 19.5 and -99.25 become
        // 19.5,-99.25.
        QCOMPARE(url, QStringLiteral("https://www.google.com/maps/dir/?api=1&destination=19.5,-99.25"));
    }

    void filasDeCitasYServicios() {
        // A fixed past date keeps the pending case overdue whenever the test runs. Five past
        // midnight also checks the 12-hour clock, 12:05 a. m. and not 0:05, and the day and month
        // without leading zeros.
        const QDateTime pasada(QDate(2025, 3, 3), QTime(0, 5));
        QCOMPARE(subtituloCitaExpediente(citaDe(1, "CANCELADA", pasada)).first(),
                 QStringLiteral(u"3/3/2025 12:05 a. m. · Cancelada"));
        // A completed appointment gets no suffix even though its date has passed; only the pending
        // one below becomes Vencida.
        QCOMPARE(subtituloCitaExpediente(citaDe(1, "COMPLETADA", pasada)).first(),
                 QStringLiteral(u"3/3/2025 12:05 a. m."));
        QCOMPARE(subtituloCitaExpediente(citaDe(1, "PENDIENTE", pasada)).first(),
                 QStringLiteral(u"3/3/2025 12:05 a. m. · Vencida"));
        auto conDestino = citaDe(1, "COMPLETADA", pasada);
        conDestino.latitud = 19.1;
        conDestino.longitud = -98.2;
        QCOMPARE(subtituloCitaExpediente(conDestino).at(1), QStringLiteral("Destino: marcado en mapa"));
        // List equality also fixes the order of the actions. Being completed removes completar and
        // cancelar, and having a destination adds comoLlegar just before eliminar.
        QCOMPARE(accionesCitaExpediente(conDestino),
                 (QList<AccionCitaExpediente>{AccionCitaExpediente::editar, AccionCitaExpediente::comoLlegar,
                                              AccionCitaExpediente::eliminar}));
        QCOMPARE(accionesCitaExpediente(citaDe(1, "PENDIENTE", pasada)),
                 (QList<AccionCitaExpediente>{AccionCitaExpediente::editar, AccionCitaExpediente::completar,
                                              AccionCitaExpediente::cancelar, AccionCitaExpediente::eliminar}));

        // Four sheets for three groups: branch 0 and no branch at all share Sin sucursal, which
        // gives 2 although they are not adjacent, while 7 and 8 get one each.
        QList<CrmServicio> hojas(4);
        hojas[0].idSucursal = 0;
        hojas[1].idSucursal = 7;
        hojas[2].idSucursal = std::nullopt;
        hojas[3].idSucursal = 8;
        QStringList vistas;
        // Keeps only the header rows, written as title=count, so the check covers grouping, counts
        // and group order without depending on the detail rows.
        for (const auto& f : filasServiciosExpediente(hojas))
            if (f.tipo == FilaExpediente::encabezado) vistas << f.titulo + u'=' + f.derecha;
        QCOMPARE(vistas, (QStringList{QStringLiteral("Sin sucursal=2"), QStringLiteral("Sucursal #7=1"),
                                      QStringLiteral("Sucursal #8=1")}));
    }

    // Matching does not depend on one fixed casing, as the mixed, lower and upper case rows show.
    // Empty and unknown types both fall back to Cotizacion.
    void badge_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("instalación") << "Instalacion" << "Camaras CCTV";
        QTest::newRow("vacío") << "" << "Cotizacion";
        QTest::newRow("desconocido") << "OTRO" << "Cotizacion";
        QTest::newRow("servicios prestados") << "servicios prestados" << "Servicios";
        QTest::newRow("software") << "SOFTWARE" << "Software";
    }
    void badge() {
        QFETCH(QString, tipo);
        QFETCH(QString, etiqueta);
        QCOMPARE(estiloBadgeTipoHojaTrabajo(tipo).etiqueta, etiqueta);
    }

    // La acción principal sigue a la pestaña, con clic o con Ctrl+Tab.
    void accionPrincipalSigueLaPestana() {
        responderTodo();
        auto& c = abrir(QVariant(15));
        // Hides the helper window so the screen can become the active one before it receives keys.
        // isVisible also needs the screen shown, since a child of a hidden parent is never
        // visible.
        ventana_->hide();
        CrmExpedientePantalla p;
        p.resize(1000, 700);
        p.show();
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        // abrir waited only for the request to go out, so the customer itself is polled for here.
        QTRY_VERIFY(c.cliente.value().has_value());
        const auto visible = [&](const char* n) {
            return p.findChild<AppBarAccionPrincipal*>(QString::fromLatin1(n))->isVisible();
        };
        // The starting tab has none of the three actions. Tab 2 then shows follow-up, 3
        // appointment, 4 service, and 5 none again.
        QVERIFY(!visible("accionSeguimiento") && !visible("accionCita") && !visible("accionServicio"));
        p.pestanas()->setCurrentIndex(2);
        QVERIFY(visible("accionSeguimiento"));
        // Moves from tab 2 to 3 through the keyboard. The check on c.pestana shows that the
        // controller follows the tab bar and not just the buttons.
        QTest::keyClick(p.pestanas(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(c.pestana.value(), 3);
        QVERIFY(visible("accionCita") && !visible("accionSeguimiento"));
        p.pestanas()->setCurrentIndex(4);
        QVERIFY(visible("accionServicio"));
        p.pestanas()->setCurrentIndex(5);
        QVERIFY(!visible("accionServicio"));
        // Saldo de cinta 0: la tarjeta está, con "$0".
        QLabel* linea = nullptr;
        // The assignment inside the condition is intended: each retry searches again until the
        // card has been built, and linea then holds it for the text check.
        QTRY_VERIFY((linea = p.findChild<QLabel*>(QStringLiteral("tarjetaCintaLinea"))));
        QVERIFY2(linea->text().startsWith(QStringLiteral("Saldo Cinta $0")), qPrintable(linea->text()));
    }

    // Con el expediente abierto, cambiar de empresa lo recarga para el mismo cliente; cerrado, no.
    void cambioDeEmpresaRecarga() {
        responderTodo();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        r.crear<ApiEmpresaService>();
        auto& ctx = r.crear<EmpresaContextoService>();
        backend_->responder("GET", "/capacidades/me", 200, Json{{"rol", "ADMINISTRADOR"}});
        backend_->responder("GET", "/empresa", 200, Json{{"empresa", {{"idEmpresa", 5}}}});
        abrir(QVariant(15));
        // Clears the requests of the first load, so the single customer request expected below can
        // only be the reload.
        backend_->olvidarPeticiones();
        Empresa e;
        e.idEmpresa = 5;
        esperar(ctx.cambiarEmpresa(e));
        QTRY_COMPARE(backend_->cuantas("GET", "/clientes/15"), 1);
        // The reload has to carry the new company in its header; otherwise the record would be
        // read again for the previous one.
        QCOMPARE(backend_->peticiones("GET", "/clientes/15").first().cabecera(QStringLiteral("X-Id-Empresa")),
                 QStringLiteral("5"));
        // Once the controller is gone, changing to company 6 must not request the customer, which
        // shows that no subscription outlives it.
        r.quitar<CrmExpedienteController>(QString(), true);
        backend_->olvidarPeticiones();
        e.idEmpresa = 6;
        esperar(ctx.cambiarEmpresa(e));
        QCOMPARE(backend_->cuantas("GET", "/clientes/15"), 0);
    }

    // Un toque en un renglón de la lista de clientes abre el expediente de ese cliente.
    void desdeLaListaDeClientes() {
        responderTodo();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        backend_->responder("GET", "/clientes", 200,
                            Json{{"items", Json::array({Json{{"idCliente", 15}, {"nombreCliente", "TALLER NORTE"}}})},
                                 {"total", 1},
                                 {"totalPaginas", 1}});
        QMainWindow ventana;
        auto* pila = new QStackedWidget(&ventana);
        ventana.setCentralWidget(pila);
        ventana.resize(1000, 700);
        // Declared after the window, so it is destroyed first, while the stack it refers to still
        // exists.
        Navegador nav(*pila, AppPages::paginas());
        ventana.show();
        QVERIFY(nav.reemplazarTodoCon(QStringLiteral("/listar-clientes")));
        QListView* lista = nullptr;
        // The row arrives with the reply, so this polls. The null check comes first and keeps the
        // row count from being read through a list that does not exist yet.
        QTRY_VERIFY((lista = pila->findChild<QListView*>(QStringLiteral("listaClientes"))) &&
                    lista->model()->rowCount() == 1);
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        // Item views take mouse input on their viewport, and visualRect uses viewport coordinates,
        // so the click is sent there, 60 by 20 pixels inside the row.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.topLeft() + QPoint(60, 20));
        QTRY_COMPARE(nav.nombreActual(), QStringLiteral("/crm-expediente"));
        QTRY_VERIFY(pila->findChild<CrmExpedientePantalla*>());
        // abrir is not used here: the controller comes from opening the route, and its 15 has
        // travelled from the clicked row through the navigation argument.
        QTRY_COMPARE(Registro::instancia().buscar<CrmExpedienteController>().idCliente(), 15);
        // Exactly one request, so opening the record through navigation does not load the customer
        // twice.
        QTRY_COMPARE(backend_->cuantas("GET", "/clientes/15"), 1);
    }
};

// The .moc include below has to stay after the class, because a class with Q_OBJECT declared in a
// .cpp needs its meta-object code included in that same file.
NUVRA_PRUEBA(PruebaCrmExpediente)
#include "prueba_crm_expediente.moc"
