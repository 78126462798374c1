/*
 * Loads and changes everything shown for one client: sales, activities, appointments, services,
 * payments and balance. The client id is fixed at construction from the route argument, and
 * cargarTodo reads the data into the controller's properties. User actions follow one path: ask
 * through a dialog, send to the service, then call cargarTodo again so that the properties reflect
 * the server. Dialogs, navigation and URL opening go through callable members that the constructor
 * fills with defaults. Failures come back as values from intentar, so a coroutine can report them
 * and carry on or stop.
 */
#include "modulos/crm/expediente/crm_expediente_controller.h"

#include "config/api_config.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "modulos/clientes/dialogo_rango_fechas_reporte.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloExpediente = QStringLiteral("CRM");
const QString kOrigenExpediente = QStringLiteral("CrmExpediente");

// Explicit options win over the arguments of the current route. With neither, the empty QVariant
// ends up as client id 0, which cargarTodo refuses.
QVariant argumentoDeRutaExpediente(const OpcionesCrmExpediente& o) {
    if (o.argumentos) return *o.argumentos;
    if (auto* nav = Navegador::actual()) return nav->argumentos();
    return {};
}

// Para la consola: el estado de la petición, o el texto de otra falla.
QString estadoDeFalla(const std::exception_ptr& fallo) {
    if (const auto* e = falloDe<ErrorHttp>(fallo)) return QString::number(e->estadoHttp());
    return textoDeFallo(fallo, QString(), TextoDeFallo::tecnico, true);
}


// Los textos de completar (0), cancelar (1) y eliminar (2) una cita.
struct TextoAccionCita {
    QString titulo, antes, despues, boton, exito, prefijo;
};

// The index must be 0, 1 or 2, since QList::at does no recovery for other values. The list is
// static, so the returned reference stays valid while accionCita_ is suspended.
const TextoAccionCita& textoAccionCita(int cual) {
    static const QList<TextoAccionCita> textos{
        {QStringLiteral("Completar cita"), QStringLiteral(u"¿Marcar “"), QStringLiteral(u"” como completada?"),
         QStringLiteral(u"Sí"), QStringLiteral("Cita completada"), QStringLiteral("No se pudo completar: ")},
        {QStringLiteral("Cancelar cita"), QStringLiteral(u"¿Marcar como cancelada “"),
         QStringLiteral(u"”? Quedará en el historial (no se elimina)."), QStringLiteral(u"Sí, cancelar"),
         QStringLiteral("Cita cancelada"), QStringLiteral("No se pudo cancelar: ")},
        {QStringLiteral("Eliminar cita"), QStringLiteral(u"¿Eliminar “"),
         QStringLiteral(u"”? Se quitará de la agenda, avisos y calendario. Si solo quieres anularla, usa "
                        u"“Cancelar cita”."),
         QStringLiteral("Eliminar"), QStringLiteral("Cita eliminada"), QStringLiteral("No se pudo eliminar: ")},
    };
    return textos.at(cual);
}

} // namespace

// Members are initialised in the order of their declaration, so opciones_ must be declared before
// idCliente_, whose initialiser reads it.
CrmExpedienteController::CrmExpedienteController(OpcionesCrmExpediente opciones)
    : pedirSeguimiento(mostrarDialogoSeguimientoExpediente)
    , confirmar([](QString mensaje, QString boton, QString titulo) {
        // The three parameters share one type, so a swapped call would still compile: the order is
        // message, button, title.
        ConfirmacionDialogo::Opciones op;
        op.textoCancelar = QStringLiteral("No");
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo), op);
    })
    , abrirRutaYEsperar([](QString ruta, QVariant argumentos) -> QCoro::Task<> {
        // Without a navigator the task finishes at once, and a caller that waits on it simply
        // continues.
        if (auto* nav = Navegador::actual()) {
            auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
            co_await std::move(espera);
        }
    })
    , abrirRuta([](QString ruta, QVariant argumentos) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta, argumentos);
    })
    , abrirEditorVenta(VentasShellNavigation::irACrearVentaConArgumentos)
    , abrirUrl([](const QString& url) { return PlataformaArchivos::actual().abrirUrl(QUrl(url)); })
    , contextoDialogos([] { return ventanaParaOverlay(); })
    , clientes_(buscar<ApiClienteService>())
    , ventasApi_(buscar<ApiVentasService>())
    , crm_(buscar<ApiCrmService>())
    , opciones_(std::move(opciones))
    , idCliente_(idClienteDeArgumento(argumentoDeRutaExpediente(opciones_))) {}

CrmExpedienteController::~CrmExpedienteController() = default;

// Returns 0 for whatever cannot be read as an id. The number 42, the text " 42 " and a map with
// idCliente 42 all give 42; "abc", "42.9" and a map lacking the key give 0. Negative numbers pass
// through, so callers must test for values above zero.
qint64 CrmExpedienteController::idClienteDeArgumento(const QVariant& argumento) {
    QVariant v = argumento;
    if (v.typeId() == QMetaType::QVariantMap) v = v.toMap().value(QStringLiteral("idCliente"));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // NaN and infinity have no integer form and casting them is undefined behaviour, hence the
        // check first. A value of 42.9 is cut to 42, not rounded.
        const double d = v.toDouble();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    default:
        break;
    }
    if (!v.canConvert<QString>()) return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

void CrmExpedienteController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is held by the company service and may run after this controller is gone; the
        // QPointer is null by then and the step does nothing. The id passed to the step is
        // ignored, because the reload keeps the same client.
        QPointer<CrmExpedienteController> yo(this);
        empresa->ponerPaso(PasoEmpresa::crmExpediente, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarTodo();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargarTodo(), kOrigenExpediente);
}

void CrmExpedienteController::onClose() {
    // Undoes the registration made in onInit under the same key.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::crmExpediente);
}

// Runs the main reading first and the collection data second, even when the first one failed. The
// cargando flag covers only the first part, so abonos and saldoCinta may change after it has
// dropped.
QCoro::Task<> CrmExpedienteController::cargarTodo() {
    const qint64 id = idCliente_;
    if (id <= 0) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"Cliente inválido"));
        co_return;
    }
    cargando = true;
    // Lo leído antes de la falla se queda; lo demás sigue como estaba.
    const auto leido = co_await intentar(leerExpediente_(id));
    if (!leido) avisarFallo(leido, comoAvisarFalloCrm(kTituloExpediente));
    cargando = false;
    co_await cargarCobranza_(id);
}

// Requests go one after another and each property is assigned as soon as its answer arrives. If
// listarAgenda fails, for example, the client, sales and activities are already new while agenda
// and servicios keep their previous values.
QCoro::Task<> CrmExpedienteController::leerExpediente_(qint64 id) {
    cliente = co_await clientes_.obtenerClientePorId(id);
    FiltrosHistorialVentas filtros;
    filtros.idCliente = id;
    ventas = co_await ventasApi_.obtenerHistorial(filtros);
    actividades = co_await crm_.listarActividades(id);
    FiltrosAgendaCrm fa;
    fa.idCliente = id;
    // Sorted in a local list, so agenda is assigned once and already in order.
    QList<CrmAgendaItem> citas = co_await crm_.listarAgenda(fa);
    // Latest start first; the stable sort leaves appointments with the same start in the order the
    // service gave them.
    std::stable_sort(citas.begin(), citas.end(), [](const CrmAgendaItem& x, const CrmAgendaItem& y) {
        return x.fechaHoraInicio > y.fechaHoraInicio;
    });
    agenda = std::move(citas);
    FiltrosServiciosCrm fs;
    fs.idCliente = id;
    servicios = co_await crm_.listarServicios(fs);
}

// Two independent readings: a failure in the first does not prevent the second. Both failures go
// to the console without a banner, and the property concerned is reset, so no figures from an
// earlier load remain.
QCoro::Task<> CrmExpedienteController::cargarCobranza_(qint64 id) {
    // La cobranza es un extra del expediente: sin ella, la consola dice por qué.
    auto lectura = ventasApi_.listarAbonosPeriodo(
        FiltrosAbonosPeriodo{.fechaInicio = QStringLiteral("2000-01-01"),
                             .fechaFin = formatearFechaIsoReporte(ahora().toLocalTime().date()),
                             .idCliente = id});
    auto leidos = co_await intentar(lectura);
    if (leidos) {
        // Filtered before being published: a payment with idVenta 12 stays, one with 0 or less is
        // dropped.
        QList<VentaAbonoHistorial> todos = std::move(leidos).valor();
        // Los pagos que no son de una venta están en la cinta.
        todos.erase(std::remove_if(todos.begin(), todos.end(),
                                   [](const VentaAbonoHistorial& a) { return a.abono.idVenta <= 0; }),
                    todos.end());
        abonos = std::move(todos);
    } else {
        qDebug().noquote() << QStringLiteral("Expediente: abonos no disponibles ") + estadoDeFalla(leidos.fallo());
        abonos = QList<VentaAbonoHistorial>{};
    }
    const auto cinta = co_await intentar(clientes_.obtenerCintaCxc(id));
    if (cinta) {
        saldoCinta = cinta->totalCliente;
    } else {
        qDebug().noquote() << QStringLiteral("Expediente: Cinta no disponible ") + estadoDeFalla(cinta.fallo());
        // Empty rather than zero, so an unknown balance can be told apart from a client who owes
        // nothing.
        saldoCinta = std::nullopt;
    }
}

// Closing the dialog without data ends the action silently, while a title made only of spaces gets
// a warning and nothing is sent. The success message waits until the reload has finished.
QCoro::Task<> CrmExpedienteController::crearActividadRapida() {
    const auto datos = co_await pedirSeguimiento(contextoDialogos(), ventas.value());
    if (!datos) co_return;
    if (datos->titulo.trimmed().isEmpty()) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"El título es obligatorio"));
        co_return;
    }
    CrmActividad a;
    a.idCliente = idCliente_;
    a.idVenta = datos->idVenta;
    a.tipo = datos->tipo;
    a.titulo = datos->titulo.trimmed();
    a.detalle = datos->detalle.trimmed();
    a.proximaAccion = QString();
    a.estado = QStringLiteral("ABIERTA");
    const auto creada = co_await intentar(crm_.crearActividad(a));
    if (!creada) {
        avisarFallo(creada, comoAvisarFalloCrm(kTituloExpediente));
        co_return;
    }
    co_await cargarTodo();
    AppSnackbar::banner(kTituloExpediente, QStringLiteral("Seguimiento guardado"));
}

QCoro::Task<> CrmExpedienteController::crearCitaRapida() {
    co_await citaDelFormulario_(std::nullopt);
}

QCoro::Task<> CrmExpedienteController::editarCita(CrmAgendaItem cita) {
    auto espera = citaDelFormulario_(std::move(cita));
    co_await std::move(espera);
}

// Shared by creation and editing: nullopt creates, a value updates that appointment. The client's
// name comes from the loaded record, or from the appointment itself when that record is not there.
QCoro::Task<> CrmExpedienteController::citaDelFormulario_(std::optional<CrmAgendaItem> editando) {
    OpcionesFormularioCitaCrm op;
    op.editar = editando;
    op.idClienteFijo = idCliente_;
    if (const auto& c = cliente.value())
        op.nombreClienteFijo = c->nombreCliente;
    else if (editando)
        op.nombreClienteFijo = editando->nombreCliente;
    const auto r = co_await mostrarFormularioCitaCrm(contextoDialogos(), op);
    // Besides a cancelled form, this stops an edit without idAgenda, which is dereferenced when
    // the update is sent.
    if (!r || (editando && !editando->idAgenda)) co_return;
    // The client is set again from this controller, so the appointment goes out under this client
    // whatever the form returned.
    const CrmAgendaItem cita = r->cita.copyWith(std::nullopt, idCliente_);
    auto envio = editando ? crm_.actualizarAgenda(*editando->idAgenda, cita) : crm_.crearAgenda(cita);
    const auto guardada =
        co_await intentar(envio);
    if (!guardada) {
        avisarFallo(guardada, comoAvisarFalloCrm(kTituloExpediente));
        co_return;
    }
    // Los avisos y el calendario son lo de menos: su falla no deshace la cita.
    const auto avisos = co_await intentar(agendaTrasGuardar(*guardada));
    ignorarFallo(avisos, "la cita ya está en el servidor; la agenda concilia sus avisos con él al cargarse");
    co_await cargarTodo();
    // A change of date or time matters only when editing; a new appointment gets the first text in
    // either case.
    const QString aviso = !editando          ? QStringLiteral("Cita agendada")
                          : r->cambioFechaHora ? QStringLiteral("Cita reagendada")
                                               : QStringLiteral("Cita actualizada");
    AppSnackbar::banner(kTituloExpediente, aviso);
}

QCoro::Task<> CrmExpedienteController::completarCita(CrmAgendaItem cita) {
    auto espera = accionCita_(std::move(cita), 0);
    co_await std::move(espera);
}

QCoro::Task<> CrmExpedienteController::cancelarCita(CrmAgendaItem cita) {
    auto espera = accionCita_(std::move(cita), 1);
    co_await std::move(espera);
}

QCoro::Task<> CrmExpedienteController::eliminarCita(CrmAgendaItem cita) {
    auto espera = accionCita_(std::move(cita), 2);
    co_await std::move(espera);
}

// The same index selects the texts and the server call, so both must agree on its meaning. For 0
// and the title "Visita", the question reads ¿Marcar “Visita” como completada?
QCoro::Task<> CrmExpedienteController::accionCita_(CrmAgendaItem cita, int cual) {
    if (!cita.idAgenda) co_return;
    const TextoAccionCita& t = textoAccionCita(cual);
    if (!co_await confirmar(t.antes + cita.titulo + t.despues, t.boton, t.titulo)) co_return;
    // The appointment is moved away here, so the steps below must use the result in pasada and not
    // cita.
    auto envio = aplicarAccionCita_(std::move(cita), cual);
    const auto pasada = co_await intentar(envio);
    if (!pasada) {
        avisarFalloAccionCita(pasada.fallo(), kTituloExpediente, t.prefijo);
        co_return;
    }
    // Los avisos y el calendario son lo de menos: su falla no deshace la cita.
    const auto avisos = co_await intentar(agendaTrasCompletarOCancelar(*pasada));
    ignorarFallo(avisos, "la cita ya cambió en el servidor; la agenda concilia sus avisos con él al cargarse");
    co_await cargarTodo();
    AppSnackbar::banner(kTituloExpediente, t.exito);
}

// Needs an idAgenda, which accionCita_ has checked. Completing and cancelling return the
// appointment given by the service; any other index hides it and returns the one received, so the
// caller always has an item for the follow-up step.
QCoro::Task<CrmAgendaItem> CrmExpedienteController::aplicarAccionCita_(CrmAgendaItem cita, int cual) {
    if (cual == 0) co_return co_await crm_.completarAgenda(*cita.idAgenda);
    if (cual == 1) co_return co_await crm_.cancelarAgenda(*cita.idAgenda);
    co_await crm_.ocultarAgenda(*cita.idAgenda);
    co_return cita;
}

// Twelve significant digits leave nine decimals for a longitude such as -99.1332. QString::number
// writes a point whatever the system locale, so the comma only separates the pair:
// 19.4326,-99.1332.
QString CrmExpedienteController::urlComoLlegar(double latitud, double longitud) {
    QUrl url(ApiConfig::origenMapas() + QStringLiteral("/maps/dir/"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("api"), QStringLiteral("1"));
    q.addQueryItem(QStringLiteral("destination"), QString::number(latitud, 'g', 12) + u',' +
                                                      QString::number(longitud, 'g', 12));
    url.setQuery(q);
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<> CrmExpedienteController::abrirComoLlegar(CrmAgendaItem cita) {
    // Must come before the coordinates are dereferenced below.
    if (!cita.tieneDestino()) {
        AppSnackbar::banner(kTituloExpediente, QStringLiteral(u"Esta cita no tiene ubicación destino"));
        co_return;
    }
    if (!abrirUrl(urlComoLlegar(*cita.latitud, *cita.longitud)))
        AppSnackbar::banner(kTituloExpediente, QStringLiteral("No se pudo abrir Google Maps"));
}

// Reloads as soon as the sheet exists, so it is listed even if it cannot be opened for lack of an
// id. When it is opened, abrirServicio reloads once more on return.
QCoro::Task<> CrmExpedienteController::crearServicioRapido(QString tipo) {
    OpcionesNuevaHojaTrabajo op;
    op.idClienteFijo = idCliente_;
    op.tipoInicial = tipo;
    if (const auto& c = cliente.value()) {
        // An alias made only of spaces counts as missing, and the client's name is used.
        const QString alias = c->aliasCliente.trimmed();
        op.nombreClienteFijo = alias.isEmpty() ? c->nombreCliente : alias;
    }
    const auto hoja = co_await mostrarFormularioNuevaHojaTrabajo(contextoDialogos(), op);
    if (!hoja) co_return;
    co_await cargarTodo();
    if (!hoja->idServicio) co_return;
    co_await abrirServicio(*hoja);
}

QCoro::Task<> CrmExpedienteController::abrirServicio(CrmServicio hoja) {
    if (!hoja.idServicio) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("idServicio"), *hoja.idServicio);
    const QString ruta = QStringLiteral("/crm-servicio-detalle");
    // Waits for the detail route to end before reloading, so changes made there are picked up.
    co_await abrirRutaYEsperar(ruta, argumentos);
    co_await cargarTodo();
}

// The comparison is exact, capitals included. Quotations open in the editor with their idVenta;
// other types go to the sales history with no argument, so that route is not told which document
// was chosen.
void CrmExpedienteController::abrirDocumento(const VentaDocumentoResumen& documento) {
    if (documento.tipoDocumento == u"COTIZACION") {
        // This function is not a coroutine and cannot wait, so the editor task is handed to
        // lanzar.
        lanzar(abrirEditorVenta(QVariantMap{{QStringLiteral("idVenta"), documento.idVenta}}), kOrigenExpediente);
        return;
    }
    abrirRuta(QStringLiteral("/historial-ventas"), QVariant());
}

} // namespace nuvra
