/*
 * Loads one page of clients from the server, publishes it through observable properties and starts
 * what a row asks for. Search text, page and page size take effect through listarClientes, which
 * reads those properties when it is called, so they must be set first. onInit hooks up the search
 * field and the company change, and onClose undoes both. Navigation and dialogs go through
 * replaceable functions. The three PDF methods share iniciarDocumento_ for their checks and
 * generandoPdf as the busy flag.
 */
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"

#include "core/contact/abrir_llamada.h"
#include "core/contact/abrir_whatsapp.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/control_dialogo_progreso.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/crm/services/pdf_historial_hojas_cliente_service.h"
#include "modulos/ventas/cobranza/cinta/cinta_historial_archivado.h"
#include "modulos/ventas/cobranza/cinta/pdf_historial_cinta_archivada_service.h"
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenListarClientes = QStringLiteral("ListarClientes");
const QString kTituloErrorListarClientes = QStringLiteral("Error");

// With no current navigator this finishes at once, so a caller that reloads after the wait simply
// reloads straight away.
QCoro::Task<> abrirYEsperarListaClientes(QString ruta, QVariant argumentos) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
        co_await std::move(espera);
    }
}

} // namespace

// The client service is kept as a reference and must already be registered. The other two are
// looked up with buscarSiExiste and kept as pointers, so the list can be built without them.
ListarClientesController::ListarClientesController(OpcionesListarClientes opciones)
    : abrirRutaYEsperar(abrirYEsperarListaClientes)
    , abrirRuta([](QString ruta, QVariant argumentos) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta, argumentos);
    })
    , pedirPeriodo(mostrarDialogoRangoFechasReporte)
    , pedirFiltroHojas(mostrarDialogoHistorialHojasCliente)
    , contextoDialogos([] { return ventanaParaOverlay(); })
    , api_(buscar<ApiClienteService>())
    , apiCrm_(buscarSiExiste<ApiCrmService>())
    , apiVentas_(buscarSiExiste<ApiVentasService>())
    , opciones_(opciones)
    , temporizadorBusqueda_(new QTimer(this)) {
    // One shot per pause: start() on a running timer begins the wait again. With keystrokes at 0,
    // 150 and 300 ms and a wait of 400 ms, a single search goes out at 700 ms.
    temporizadorBusqueda_->setSingleShot(true);
    temporizadorBusqueda_->setInterval(kEsperaBusquedaMs);
    connect(temporizadorBusqueda_, &QTimer::timeout, this, [this] {
        // A new search starts from page 1, since the page being viewed may not exist in the
        // narrower result.
        pagina = 1;
        recargar_();
    });
}

ListarClientesController::~ListarClientesController() = default;

void ListarClientesController::onInit() {
    Controlador::onInit();
    connect(&busquedaController, &TextoEditable::textoCambiado, this, [this] { alCambiarTextoBusqueda_(); });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The company service keeps this callback, so it holds a QPointer rather than a bare this.
        // If the controller has been destroyed, the callback returns a task that does nothing
        // instead of touching freed memory.
        QPointer<ListarClientesController> yo(this);
        // La página, el tamaño y la búsqueda se quedan: solo cambia de quién son los clientes.
        empresa->ponerPaso(PasoEmpresa::listarClientes, [yo](qint64) {
            return yo ? yo->listarClientes() : []() -> QCoro::Task<> { co_return; }();
        });
    }
    if (opciones_.cargarAlIniciar) recargar_();
}

void ListarClientesController::onClose() {
    // A search still waiting for its turn is dropped here, so the timer cannot start a load after
    // closing.
    temporizadorBusqueda_->stop();
    busquedaController.disconnect(this);
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::listarClientes);
}

bool ListarClientesController::busquedaPendiente() const {
    return temporizadorBusqueda_->isActive();
}

void ListarClientesController::recargar_() {
    lanzar(listarClientes(), kOrigenListarClientes);
}

QCoro::Task<> ListarClientesController::listarClientes() {
    // Each call takes the next number. If load 4 is still running when load 5 starts, the answer
    // to 4 finds cargaVigente_ at 5 and is discarded, whether it succeeded or failed and whichever
    // arrives first.
    const quint64 carga = ++cargaVigente_;
    ++ocupados_;
    cargando = true;
    auto lectura = api_.obtenerClientesPaginado(ConsultaClientesPaginado{
        .pagina = pagina.value(), .limite = porPagina.value(), .q = busqueda.value()});
    auto leido = co_await intentar(lectura);
    // The count goes down before the check for superseded loads, because those must be discounted
    // too. With two loads running, the first answer leaves ocupados_ at 1 and cargando true; the
    // second brings it to 0 and turns cargando off.
    cargando = --ocupados_ > 0;
    // Las cargas pueden cruzarse (una búsqueda que dispara mientras corre un refresco): la
    // respuesta de una carga ya superada no pisa lo que pidió la más nueva.
    if (carga != cargaVigente_) co_return;
    // On failure clientes, total and totalPaginas are left as they were, so the rows from the last
    // good load stay on screen.
    if (!leido) {
        // Una petición fallida con lo que contestó el servidor.
        avisarFallo(leido, {.titulo = kTituloErrorListarClientes,
                            .siNo = QStringLiteral("Error de Red"),
                            .siNoEsPeticion = QStringLiteral("No se pudo cargar la lista de clientes")});
        co_return;
    }
    clientes = std::move(leido->items);
    total = leido->total;
    totalPaginas = leido->totalPaginas;
    // Keeps the page number within range: page 5 with 3 pages becomes 3, and with 0 pages the
    // result is 1, never 0.
    if (pagina.value() > leido->totalPaginas) pagina = int(std::max<qint64>(1, leido->totalPaginas));
}

void ListarClientesController::alCambiarTextoBusqueda_() {
    const QString texto = busquedaController.texto();
    // Stops signals that bring no new text. limpiarBusqueda depends on this: it empties busqueda
    // before the field, so the field's signal finds both equal and leaves the timer alone.
    if (texto == busqueda.value()) return;
    busqueda = texto;
    temporizadorBusqueda_->start();
}

void ListarClientesController::limpiarBusqueda() {
    temporizadorBusqueda_->stop();
    // Vaciar el campo no debe programar otra búsqueda: el texto ya coincide.
    busqueda = QString();
    busquedaController.ponerTexto(QString());
    pagina = 1;
    recargar_();
}

void ListarClientesController::cambiarPorPagina(int n) {
    // Choosing the current size again causes no request. Otherwise it goes back to page 1, because
    // the same page number covers other rows: page 3 starts at row 81 with 40 per page, but at row
    // 201 with 100.
    if (n == porPagina.value()) return;
    porPagina = n;
    pagina = 1;
    recargar_();
}

void ListarClientesController::paginaSiguiente() {
    // The limit is the totalPaginas of the last applied load. The page number moves before the
    // answer arrives, so two quick clicks from page 1 ask for 2 and then 3, and only the answer
    // for 3 is applied.
    if (pagina.value() >= totalPaginas.value()) return;
    pagina = pagina.value() + 1;
    recargar_();
}

void ListarClientesController::paginaAnterior() {
    if (pagina.value() <= 1) return;
    pagina = pagina.value() - 1;
    recargar_();
}

QCoro::Task<> ListarClientesController::irAAgregarCliente() {
    auto apertura = abrirRutaYEsperar(QStringLiteral("/agregar-cliente"), QVariant());
    // The reload waits until the form's route has finished, so a client just added can appear.
    // Page and search stay as they were.
    co_await std::move(apertura);
    co_await listarClientes();
}

void ListarClientesController::irAExpedienteCrm(const Cliente& cliente) {
    if (!cliente.idCliente || *cliente.idCliente < 1) {
        AppSnackbar::banner(QStringLiteral("CRM"), QStringLiteral("Cliente sin id"));
        return;
    }
    abrirRuta(QStringLiteral("/crm-expediente"),
              QVariantMap{{QStringLiteral("idCliente"), *cliente.idCliente}});
}

// The client is taken by value because the coroutine suspends: a reload during the wait can
// replace the rows, and a reference to one of them would dangle. The other coroutines that receive
// a client do the same.
QCoro::Task<> ListarClientesController::irAActualizarClienteView(Cliente cliente) {
    if (!cliente.idCliente) {
        AppSnackbar::banner(QStringLiteral("Cliente"), QStringLiteral("Este registro no tiene un id"));
        co_return;
    }
    // The form is opened with a record read again by id, not with the row, which may have gone
    // stale since the page was loaded. If that read fails, the form is not opened.
    const auto fresco = co_await intentar(api_.obtenerClientePorId(*cliente.idCliente));
    if (!fresco) {
        // Una petición fallida con lo que contestó el servidor; cualquier otra, con su texto.
        avisarFallo(fresco, {.titulo = kTituloErrorListarClientes,
                             .siNo = QStringLiteral("Error de RED"),
                             .textoPropio = true});
        co_return;
    }
    auto apertura = abrirRutaYEsperar(QStringLiteral("/actualizar-cliente"), QVariant::fromValue(*fresco));
    co_await std::move(apertura);
    co_await listarClientes();
}

QCoro::Task<> ListarClientesController::abrirWhatsAppCliente(Cliente cliente) {
    co_await abrirWhatsAppConTelefono(cliente.telefonoCliente);
}

QCoro::Task<> ListarClientesController::abrirLlamadaCliente(Cliente cliente) {
    co_await abrirLlamadaConTelefono(cliente.telefonoCliente);
}

void ListarClientesController::irACobranzaAbonos(const Cliente& cliente) {
    if (!cliente.idCliente || *cliente.idCliente < 1) {
        AppSnackbar::banner(QStringLiteral("Cobranza"), QStringLiteral("Cliente sin id"));
        return;
    }
    // Zero and negative balances both stop here with a banner; only a client who owes something
    // reaches the payment screen.
    if (cliente.deudaCliente <= 0) {
        AppSnackbar::banner(QStringLiteral("Cobranza"), QStringLiteral("Este cliente no tiene deuda"));
        return;
    }
    abrirRuta(QStringLiteral("/cobranza/abonar"),
              QVariantMap{{QStringLiteral("idCliente"), *cliente.idCliente}});
}

// Runs the checks in order: a client id of at least 1, no document under way, the PDF service
// registered, and a window for the dialogs. A null result means stop. The busy case returns
// without a banner, and so does a missing window. After a non-null result, callers can dereference
// idCliente without checking it again.
QWidget* ListarClientesController::iniciarDocumento_(const Cliente& cliente, const QString& titulo,
                                                     bool hayServicio) {
    if (!cliente.idCliente || *cliente.idCliente < 1) {
        AppSnackbar::banner(titulo, QStringLiteral("Cliente sin id"));
        return nullptr;
    }
    if (generandoPdf.value()) return nullptr;
    if (!hayServicio) {
        AppSnackbar::banner(titulo, QStringLiteral("Servicio de PDF no disponible"));
        return nullptr;
    }
    return contextoDialogos ? contextoDialogos() : nullptr;
}

QCoro::Task<> ListarClientesController::generarEstadoCuentaPdf(Cliente cliente) {
    const QString titulo = QStringLiteral("Estado de cuenta");
    QWidget* contexto = iniciarDocumento_(cliente, titulo, registrado<PdfEstadoCuentaClienteService>());
    if (!contexto) co_return;
    auto pregunta = pedirPeriodo(contexto, QStringLiteral(u"Estado de cuenta · periodo"));
    const auto rango = co_await std::move(pregunta);
    // An empty range means no period was chosen; it ends here before generandoPdf is raised, so
    // there is nothing to undo.
    if (!rango) co_return;
    generandoPdf = true;
    const RangoFechasReporte r = *rango;
    auto generacion = generarEstadoCuentaConProgreso(
        buscar<PdfEstadoCuentaClienteService>(), cliente, r.desdeIso(), r.desde(), r.hasta(), r.hastaIso());
    // A failure comes back as a value in hecho, so execution still reaches the end and
    // generandoPdf is lowered in both cases. Leaving earlier would keep every later document
    // blocked.
    const auto hecho = co_await intentar(generacion);
    // Una petición fallida con su texto técnico.
    if (!hecho)
        avisarFallo(hecho, {.titulo = titulo,
                            .siNo = QStringLiteral("No se pudo generar el PDF"),
                            .texto = TextoDeFallo::tecnico});
    generandoPdf = false;
}

QCoro::Task<> ListarClientesController::generarHistorialPagosCintaPdf(Cliente cliente) {
    const QString titulo = QStringLiteral("Historial pagos");
    QWidget* contexto = iniciarDocumento_(cliente, titulo, registrado<PdfHistorialCintaArchivadaService>());
    if (!contexto) co_return;
    auto pregunta = pedirPeriodo(contexto, QStringLiteral(u"Historial de pagos Cinta · periodo"));
    const auto rango = co_await std::move(pregunta);
    if (!rango) co_return;
    generandoPdf = true;
    const qint64 id = *cliente.idCliente;
    // api_ is a reference, so &api_ is the address of the service and not of a controller member.
    // The remaining captures are copies, and the task uses nothing through this.
    auto tarea = [api = &api_, claves = claves_, cliente, id, r = *rango]() mutable -> QCoro::Task<Resultado<void>> {
        // Archivar lo saldado primero; un 400 (nada que archivar) no detiene el historial, y lo
        // que quedó en el equipo se archiva al volver la conexión: lo saldado sigue en la cinta.
        const QString clave = claves.clave(QStringLiteral("archivar-lista"), QString::number(id));
        const auto archivo = co_await intentar(claves.esperar(clave, api->archivarSaldadosCintaCxc(id, clave)));
        // Three outcomes let the report go on: the archive succeeded, it was stored for later, or
        // the server answered 400. Another HTTP status such as 500, or a failure that is not
        // ErrorHttp, ends the task and reaches the notice below.
        if (!archivo && !archivo.guardado()) {
            const auto* e = archivo.falloDe<ErrorHttp>();
            if (!e || e->estadoHttp() != 400) co_return Resultado<void>::sinValorDe(archivo);
        }
        // Read after the archive request, so that what was just archived is already included.
        // Payments still on the tape are fetched further down and both sets are joined in lineas.
        const auto archivados = co_await intentar(api->listarArchivadosCintaCxc(id, r.desdeIso(), r.hastaIso()));
        if (!archivados) co_return Resultado<void>::sinValorDe(archivados);
        auto lectura = buscar<ApiVentasService>().listarAbonosPeriodo(FiltrosAbonosPeriodo{
            .fechaInicio = r.desdeIso(), .fechaFin = r.hastaIso(), .idCliente = id, .soloActivos = true});
        const auto abonos = co_await intentar(lectura);
        if (!abonos) co_return Resultado<void>::sinValorDe(abonos);
        // Los pagos que siguen en la cinta, página tras página: una sola página de 300
        // dejaría incompleto un periodo largo.
        const auto pagos = co_await intentar(pagosCintaDelPeriodo(*api, id, r.desdeIso(), r.hastaIso()));
        if (!pagos) co_return Resultado<void>::sinValorDe(pagos);
        const QList<MovimientoCintaArchivado> lineas = unirArchivadosYPagosCinta(*archivados, *pagos);
        // Both sources must be empty to skip the PDF; sales payments alone are enough to produce
        // one. Returning an empty success keeps the caller from adding a failure notice to this
        // banner.
        if (lineas.isEmpty() && abonos->isEmpty()) {
            AppSnackbar::banner(QStringLiteral("Historial pagos"),
                                QStringLiteral("Sin movimientos ni abonos en ese periodo"));
            co_return Resultado<void>{};
        }
        OpcionesHistorialCintaPdf op;
        op.abonosVentas = *abonos;
        op.fechaDesde = r.desde();
        op.fechaHasta = r.hasta();
        auto generacion = buscar<PdfHistorialCintaArchivadaService>().generarYAbrir(
            id, lineas, cliente.nombreParaIdentificar(), op);
        co_return co_await intentar(generacion);
    };
    auto generacion2 = conOverlayCargaSimple(tarea, QStringLiteral("Generando historial de pagos..."));
    const auto hecho = co_await std::move(generacion2);
    // Una petición fallida con su texto técnico.
    if (!hecho)
        avisarFallo(hecho, {.titulo = titulo,
                            .siNo = QStringLiteral("No se pudo generar el PDF"),
                            .texto = TextoDeFallo::tecnico});
    generandoPdf = false;
}

QCoro::Task<> ListarClientesController::generarHistorialHojasPdf(Cliente cliente) {
    const QString titulo = QStringLiteral("Historial hojas");
    // A QPointer, because the window can be destroyed while the branches are being read; it then
    // turns null and historialHojasPdf_ notices.
    QPointer<QWidget> contexto =
        iniciarDocumento_(cliente, titulo, registrado<PdfHistorialHojasClienteService>());
    if (!contexto) co_return;
    const qint64 id = *cliente.idCliente;
    // Mientras se leen las sucursales no hay capa de progreso: el aviso es el propio
    // generandoPdf, que detiene cualquier otro documento.
    generandoPdf = true;
    // historialHojasPdf_ awaits its reads without catching anything, so a failure at any of its
    // steps arrives here. The flag is lowered below whatever state that method left it in.
    const auto hecho = co_await intentar(historialHojasPdf_(cliente, contexto, id));
    // Una petición fallida con su texto técnico.
    if (!hecho)
        avisarFallo(hecho, {.titulo = titulo,
                            .siNo = QStringLiteral("No se pudo generar el resumen"),
                            .texto = TextoDeFallo::tecnico});
    generandoPdf = false;
}

QCoro::Task<> ListarClientesController::historialHojasPdf_(Cliente cliente, QPointer<QWidget> contexto, qint64 id) {
    auto lecturaSucursales = api_.listarSucursales(id);
    const QList<ClienteSucursal> sucursales = co_await std::move(lecturaSucursales);
    // El diálogo sale sobre la ventana que lo pidió, si sigue a la vista.
    if (!contexto || !contexto->isVisible()) {
        generandoPdf = false;
        co_return;
    }
    // The flag is down while the filter dialog is open and goes up again only once a filter is
    // accepted. Cancelling therefore leaves nothing to restore.
    generandoPdf = false;
    auto pregunta = pedirFiltroHojas(
        contexto, sucursales, QStringLiteral(u"Historial de hojas · ") + cliente.nombreParaIdentificar());
    const auto filtro = co_await std::move(pregunta);
    if (!filtro) co_return;
    generandoPdf = true;
    auto tarea = [crm = apiCrm_, cliente, id, f = *filtro]() -> QCoro::Task<> {
        // apiCrm_ is null when the service was not registered at construction time; in that case
        // it is looked up again now.
        ApiCrmService& api = crm ? *crm : buscar<ApiCrmService>();
        FiltrosServiciosCrm filtros;
        filtros.idCliente = id;
        filtros.estado = QStringLiteral("TODAS");
        filtros.fechaDesde = f.desde.startOfDay();
        filtros.fechaHasta = f.hasta.startOfDay();
        filtros.todos = true;
        auto lectura = api.listarServicios(filtros);
        const QList<CrmServicio> listadas = co_await std::move(lectura);
        QList<CrmServicio> hojas;
        // Releer cada hoja trae sus fichas; si una no se deja leer, va como vino en la lista.
        for (const CrmServicio& h : filtrarHojasPorSucursales(listadas, f.idsSucursales, f.todasLasSucursales)) {
            // A sheet with no id, or with one below 1, cannot be requested again, so it goes into
            // the report as listed. The others are read one after another, which keeps the list
            // order and costs one request per sheet.
            if (h.idServicio.value_or(0) < 1) {
                hojas << h;
                continue;
            }
            auto completa = co_await intentar(api.obtenerServicio(*h.idServicio));
            hojas << std::move(completa).valorO(h);
        }
        auto tarea = buscar<PdfHistorialHojasClienteService>().generarYAbrir(
            f.desde.startOfDay(), f.hasta.startOfDay(), hojas, cliente.nombreParaIdentificar(),
            f.etiquetaSucursales);
        co_await std::move(tarea);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando historial PDF…"));
    co_await std::move(conOverlay);
}

} // namespace nuvra
