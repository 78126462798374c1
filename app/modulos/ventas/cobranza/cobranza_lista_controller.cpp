/*
 * Loads the clients that owe money, keeps a filtered copy for display and runs the actions started
 * from a row. Loading and typing both end in aplicarFiltro, which derives clientesFiltrados from
 * clientes and busqueda. Each load takes a number, and only the newest may store its answer, while
 * a separate counter of pending requests drives cargando. Navigation to the payment and tape
 * routes goes through abrirYRecargar_, which loads again after the route closes. Both PDF actions
 * share generandoPdf, so one excludes the other.
 */
#include "modulos/ventas/cobranza/cobranza_lista_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/selector_cliente.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/clientes/services/pdf_estado_cuenta_cliente_service.h"
#include "modulos/ventas/cobranza/cobranza_lista_deudor.h"
#include "modulos/ventas/cobranza/cobranza_lista_pdf_relacion_deudas.h"
#include "services/api_cliente_service.h"
#include "services/empresa_contexto_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kTituloCobranzaLista = QStringLiteral("Cobranza");
const QString kTituloEstadoCuentaLista = QStringLiteral("Estado de cuenta");
const QString kTituloRelacionDeudas = QStringLiteral(u"Relación de deudas");

// With no current navigator it finishes at once, and abrirYRecargar_ goes straight on to its
// reload.
QCoro::Task<> abrirRutaYEsperarConNavegador(QString ruta, QVariant argumentos) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(std::move(ruta), std::move(argumentos));
        co_await std::move(espera);
    }
}

// Closing the selector without a choice comes back as an empty optional. Quick registration is
// enabled, so the client returned may have just been created.
QCoro::Task<std::optional<Cliente>> elegirClienteParaDeuda(QWidget* contexto) {
    SelectorCliente::Opciones op;
    op.titulo = QStringLiteral("Cliente para deuda");
    op.permitirAltaRapida = true;
    auto dialogo = SelectorCliente::mostrarDialogo(contexto, std::move(op));
    co_return co_await std::move(dialogo);
}

// Un valor del borrador como texto sin blancos alrededor; sin valor o nulo, vacío.
QString textoBorradorCobro(const Json& respuesta, const char* clave) {
    const Json* v = json::campo(respuesta, clave);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return QString::fromStdString(v->get<std::string>()).trimmed();
    // Values that are not strings use their JSON text: a phone sent as the number 5512345678
    // becomes "5512345678".
    return QString::fromStdString(v->dump()).trimmed();
}

// Tells a missing or null field apart from one that is present but blank; textoBorradorCobro
// returns empty text for both.
bool tieneValorBorradorCobro(const Json& respuesta, const char* clave) {
    const Json* v = json::campo(respuesta, clave);
    return v && !v->is_null();
}

QVariantMap argumentosCintaDeudor(qint64 idCliente, const QString& alias, const QString& nombre) {
    // An alias of " Pepe " travels as "Pepe"; one made only of blanks gives way to the name.
    const QString a = alias.trimmed();
    return {{QStringLiteral("idCliente"), idCliente},
            {QStringLiteral("nombreCliente"), a.isEmpty() ? nombre : a}};
}

} // namespace

// The replaceable functions get their working versions here, so a substitute has to be assigned
// after construction and before the action that uses it. apiCliente_ is a reference, so the
// service must outlive the controller.
CobranzaListaController::CobranzaListaController(OpcionesCobranzaLista opciones)
    : abrirRutaYEsperar(abrirRutaYEsperarConNavegador)
    , abrirRuta([](QString ruta) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta);
    })
    , pedirPeriodo(mostrarDialogoRangoFechasReporte)
    , elegirCliente(elegirClienteParaDeuda)
    , contextoDialogos([] { return ventanaParaOverlay(); })
    , apiCliente_(buscar<ApiClienteService>())
    , opciones_(opciones) {}

CobranzaListaController::~CobranzaListaController() = default;

void CobranzaListaController::onInit() {
    Controlador::onInit();
    connect(&busquedaCtrl, &TextoEditable::textoCambiado, this, [this] { alCambiarBusqueda_(); });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step can stay registered longer than the controller lives. QPointer turns null when
        // the controller is destroyed, and the step then does nothing.
        QPointer<CobranzaListaController> yo(this);
        empresa->ponerPaso(PasoEmpresa::cobranzaLista, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarResumenCxc();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargarResumenCxc(), kTituloCobranzaLista);
}

void CobranzaListaController::onClose() {
    // Disconnecting comes first so that clearing the text does not run the filter again during
    // shutdown. The busqueda property therefore keeps its last value.
    busquedaCtrl.disconnect(this);
    busquedaCtrl.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::cobranzaLista);
}

void CobranzaListaController::alCambiarBusqueda_() {
    // The copy has to precede the filter, which reads busqueda and not the text field.
    busqueda = busquedaCtrl.texto();
    aplicarFiltro();
}

QCoro::Task<> CobranzaListaController::cargarResumenCxc() {
    // The number is taken before the wait. If load 1 is pending when the mode changes, load 2
    // raises cargaVigente_ to 2; when load 1 returns, 1 no longer matches and it leaves without
    // touching the list or showing a warning.
    const quint64 carga = ++cargaVigente_;
    ++ocupados_;
    cargando = true;
    auto leidos = co_await intentar(modoRanking.value() ? apiCliente_.obtenerRankingCxc()
                                                        : apiCliente_.obtenerResumenCxc());
    // The count goes down before the check below, so a superseded load also releases its place.
    // With two requests pending, the first to finish leaves 1 and cargando stays true.
    cargando = --ocupados_ > 0;
    // Una carga ya superada (otro modo, otra empresa) no pisa a la más nueva.
    if (carga != cargaVigente_) co_return;
    if (leidos) {
        // A failed load skips this, so the previous list stays on screen under the warning.
        clientes = std::move(leidos).valor();
        aplicarFiltro();
    } else {
        avisarFallo(leidos, {.titulo = kTituloCobranzaLista,
                             .siNo = QStringLiteral("No se pudo cargar la cartera"),
                             .texto = TextoDeFallo::tecnico});
    }
}

void CobranzaListaController::aplicarFiltro() {
    const QString q = busqueda.value().trimmed().toLower();
    const QList<ClienteCxcResumen> todos = clientes.value();
    // A blank search shows the whole list; matching starts only with a visible character.
    if (q.isEmpty()) {
        clientesFiltrados = todos;
        return;
    }
    QList<ClienteCxcResumen> r;
    for (const auto& c : todos) {
        // Name and alias ignore case, and the id matches on any run of its digits: "12" finds
        // clients 12, 112 and 125. Matches keep their order in clientes.
        if (c.nombreCliente.toLower().contains(q) || c.aliasCliente.toLower().contains(q) ||
            QString::number(c.idCliente).contains(q))
            r.append(c);
    }
    clientesFiltrados = r;
}

QCoro::Task<> CobranzaListaController::alternarModoRanking() {
    // The mode flips before loading because cargarResumenCxc reads it to pick the request. It
    // stays flipped if that load fails.
    modoRanking = !modoRanking.value();
    auto carga = cargarResumenCxc();
    co_await std::move(carga);
}

double CobranzaListaController::deudaTotalCartera() const {
    double total = 0;
    // Adds up the filtered rows, so the total follows the search. A row with 300 pending and
    // another with 0 pending but a debt of 50 give 350.
    for (const auto& c : clientesFiltrados.value())
        total += saldoFilaDeudor(c);
    return total;
}

// The reload runs after each return, whether or not anything was changed on the other screen,
// because the route reports no result.
QCoro::Task<> CobranzaListaController::abrirYRecargar_(QString ruta, QVariant argumentos) {
    auto espera = abrirRutaYEsperar(std::move(ruta), std::move(argumentos));
    co_await std::move(espera);
    auto recarga = cargarResumenCxc();
    co_await std::move(recarga);
}

QCoro::Task<> CobranzaListaController::irAAbonar(std::optional<qint64> idCliente) {
    QVariant argumentos;
    // Without an id, or with one below 1, the route opens with an invalid QVariant instead of a
    // map.
    if (idCliente && *idCliente >= 1) argumentos = QVariantMap{{QStringLiteral("idCliente"), *idCliente}};
    auto t = abrirYRecargar_(QStringLiteral("/cobranza/abonar"), argumentos);
    co_await std::move(t);
}

// The row is taken by value: it lives in the coroutine frame, while the reload on return replaces
// the list it came from.
QCoro::Task<> CobranzaListaController::irACinta(ClienteCxcResumen fila) {
    if (fila.idCliente <= 0) {
        AppSnackbar::banner(QStringLiteral("Cinta"), QStringLiteral("Cliente sin id"));
        co_return;
    }
    auto t = abrirYRecargar_(QStringLiteral("/cobranza/cinta"),
                             argumentosCintaDeudor(fila.idCliente, fila.aliasCliente, fila.nombreCliente));
    co_await std::move(t);
}

QCoro::Task<> CobranzaListaController::abrirAgregarDeuda(QWidget* context) {
    auto eleccion = elegirCliente(context);
    const std::optional<Cliente> cliente = co_await std::move(eleccion);
    if (!cliente) co_return;
    // The id is optional in Cliente, so a missing one is ruled out before its value is read.
    if (!cliente->idCliente || *cliente->idCliente <= 0) {
        AppSnackbar::banner(kTituloCobranzaLista, QStringLiteral("Cliente sin id"));
        co_return;
    }
    // Adding a debt opens the same route as irACinta, with the same arguments, and reloads on
    // return.
    auto t = abrirYRecargar_(
        QStringLiteral("/cobranza/cinta"),
        argumentosCintaDeudor(*cliente->idCliente, cliente->aliasCliente, cliente->nombreCliente));
    co_await std::move(t);
}

void CobranzaListaController::abrirCargosAuto() {
    if (abrirRuta) abrirRuta(QStringLiteral("/cobranza/cargos-auto"));
}

QCoro::Task<> CobranzaListaController::abrirBorradorWhatsApp(ClienteCxcResumen fila) {
    const QString titulo = QStringLiteral("Cobro");
    if (fila.idCliente <= 0) {
        AppSnackbar::banner(titulo, QStringLiteral("Cliente sin id"));
        co_return;
    }
    // Shares the counter with the list load, so cargando goes off only when both kinds of request
    // have finished.
    ++ocupados_;
    cargando = true;
    const auto respuesta = co_await intentar(apiCliente_.borradorCobroCxc(fila.idCliente));
    cargando = --ocupados_ > 0;
    // De una petición, su texto técnico; de otra falla con texto, ese texto.
    const ComoAvisarFallo aviso{.titulo = titulo,
                                .siNo = QStringLiteral("No se pudo generar el texto de cobro"),
                                .texto = TextoDeFallo::tecnico,
                                .textoPropio = true};
    if (!respuesta) {
        avisarFallo(respuesta, aviso);
        co_return;
    }
    // Reading the answer can fail too, for example in the JSON conversion; wrapping it leads to
    // the same warning as a failed request.
    const auto borrador = intentarAhora([&] {
        const QString texto = textoBorradorCobro(*respuesta, "texto");
        // The phone in the answer wins whenever the field has a value, even a blank one; the row's
        // phone serves only when the field is missing or null.
        const QString tel = tieneValorBorradorCobro(*respuesta, "telefonoCliente")
                                ? textoBorradorCobro(*respuesta, "telefonoCliente")
                                : fila.telefonoCliente.trimmed();
        return std::pair{texto, tel};
    });
    if (!borrador) {
        avisarFallo(borrador, aviso);
        co_return;
    }
    const auto& [mensaje, telefono] = *borrador;
    // Checked before the phone, so an empty text reaches neither the clipboard nor the chat.
    if (mensaje.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral(u"No se generó texto de cobro."));
        co_return;
    }
    if (telefono.isEmpty()) {
        // El aviso pide copiar el texto a mano: queda ya en el portapapeles.
        if (QClipboard* portapapeles = QGuiApplication::clipboard()) portapapeles->setText(mensaje);
        AppSnackbar::banner(titulo,
                            QStringLiteral(u"El cliente no tiene teléfono. Copia el texto manualmente."));
        co_return;
    }
    auto chat = abrirWhatsAppConTelefonoPais(PaisTelefonoCliente::mexico, telefono, mensaje);
    co_await std::move(chat);
}

QCoro::Task<> CobranzaListaController::generarEstadoCuentaPdf(ClienteCxcResumen fila) {
    if (fila.idCliente <= 0) {
        AppSnackbar::banner(kTituloEstadoCuentaLista, QStringLiteral("Cliente sin id"));
        co_return;
    }
    // This first check avoids asking for a period while another PDF is being made; the one after
    // the dialog decides.
    if (generandoPdf.value()) co_return;
    if (!buscarSiExiste<PdfEstadoCuentaClienteService>()) {
        AppSnackbar::banner(kTituloEstadoCuentaLista, QStringLiteral("Servicio de PDF no disponible"));
        co_return;
    }
    // With no window for the dialog the action ends silently.
    QWidget* contexto = contextoDialogos ? contextoDialogos() : nullptr;
    if (!contexto) co_return;
    auto pregunta = pedirPeriodo(contexto, QStringLiteral(u"Estado de cuenta · periodo"));
    const std::optional<RangoFechasReporte> rango = co_await std::move(pregunta);
    if (!rango) co_return;
    // El diálogo no bloquea: otra acción de PDF pudo empezar mientras estaba abierto.
    if (generandoPdf.value()) co_return;
    // The service is looked up again rather than kept from before the dialog, since the registry
    // may have changed during the wait.
    auto* servicio = buscarSiExiste<PdfEstadoCuentaClienteService>();
    if (!servicio) {
        AppSnackbar::banner(kTituloEstadoCuentaLista, QStringLiteral("Servicio de PDF no disponible"));
        co_return;
    }
    const Cliente cliente = clienteDesdeResumenCxc(fila);
    // Raised only after the last early exit, so none of them can leave the flag on. Nothing
    // suspends between the last check and this line, so another PDF action cannot slip in.
    generandoPdf = true;
    const auto hecho = co_await intentar(generarEstadoCuentaConProgreso(
        *servicio, cliente, rango->desdeIso(), rango->desde(), rango->hasta(), rango->hastaIso()));
    if (!hecho)
        avisarFallo(hecho, {.titulo = kTituloEstadoCuentaLista,
                            .siNo = QStringLiteral("No se pudo generar el PDF"),
                            .texto = TextoDeFallo::tecnico});
    // intentar hands a failure back as a value, so this line is reached on both outcomes and the
    // next PDF can start.
    generandoPdf = false;
}

QCoro::Task<> CobranzaListaController::generarRelacionDeudasPdf() {
    // One check is enough here: no dialog opens, and nothing suspends before the flag is raised.
    if (generandoPdf.value()) co_return;
    // Todos los cargados del modo actual, no solo los que deja ver la búsqueda.
    const QList<ClienteCxcResumen> filas = clientes.value();
    // clientes is also empty before the first load has answered, and the same message appears
    // then.
    if (filas.isEmpty()) {
        AppSnackbar::banner(kTituloRelacionDeudas, QStringLiteral("No hay clientes con deuda"));
        co_return;
    }
    generandoPdf = true;
    const auto hecho = co_await intentar(PdfRelacionDeudasService::asegurar().generarYAbrir(filas));
    if (!hecho)
        avisarFallo(hecho, {.titulo = kTituloRelacionDeudas,
                            .siNo = QStringLiteral("No se pudo generar el PDF"),
                            .texto = TextoDeFallo::fijo});
    generandoPdf = false;
}

} // namespace nuvra
