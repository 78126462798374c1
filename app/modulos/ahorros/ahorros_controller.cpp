/*
 * Loads the savings summary, filters it by the search text and runs the changes offered from the
 * list: a new account and a deposit. Each change opens a dialog that receives a closure; on
 * accepting, the closure sends the data and its bool says whether the dialog is done. Both sends
 * share `ocupado`, so one that starts while the other waits is turned away. Search text flows from
 * `busquedaCtrl` to `filtro`, and the total and the PDF are worked out from `filtrados()`.
 */
#include "modulos/ahorros/ahorros_controller.h"

#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"
#include "services/api_ahorros_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPointer>
#include <memory>

namespace nuvra {

namespace {

const QString kTituloListaAhorros = QStringLiteral("Ahorros");

// Una petición fallida con su frase para el usuario; cualquier otra falla, con su texto.
ComoAvisarFallo comoAvisarFalloAhorros() {
    return {.titulo = kTituloListaAhorros, .texto = TextoDeFallo::usuario, .textoPropio = true};
}

} // namespace

// The same normal form serves `filtrados()` and the list's proxy model, so total and rows agree: "
// Viaje " gives "viaje".
QString consultaBusquedaAhorro(const QString& filtro) {
    return filtro.trimmed().toLower();
}

// Expects a query already passed through `consultaBusquedaAhorro`: the fields are lowered here but
// the query isn't, so "Viaje" with its capital would match nothing. An empty query matches every
// account.
bool coincideBusquedaAhorro(const CuentaAhorro& cuenta, const QString& consultaMinusculas) {
    if (consultaMinusculas.isEmpty()) return true;
    return cuenta.nombre.toLower().contains(consultaMinusculas) ||
           cuenta.notas.toLower().contains(consultaMinusculas);
}

DialogosAhorros DialogosAhorros::reales() {
    DialogosAhorros d;
    d.nuevaCuenta = [](DialogoCuentaAhorro::Guardar guardar) {
        return DialogoCuentaAhorro::mostrar(nullptr, std::nullopt, std::move(guardar));
    };
    d.deposito = [](DialogoOperacionAhorro::Datos datos, DialogoOperacionAhorro::Guardar guardar) {
        return DialogoOperacionAhorro::mostrar(nullptr, std::move(datos), std::move(guardar));
    };
    d.pdf = [servicio = PdfEstadoAhorroService()](QList<CuentaAhorro> cuentas) {
        return servicio.relacionYAbrir(std::move(cuentas));
    };
    return d;
}

AhorrosController::AhorrosController(bool cargarAlIniciar)
    : dialogos(DialogosAhorros::reales())
    , cargarAlIniciar_(cargarAlIniciar)
    , api_(buscar<ApiAhorrosService>()) {}

AhorrosController::~AhorrosController() = default;

void AhorrosController::onInit() {
    Controlador::onInit();
    connect(&busquedaCtrl, &TextoEditable::textoCambiado, this, [this](const QString& t) { filtro = t; });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step captures nothing and looks the controller up when it runs, so it holds no
        // pointer to one already gone; with none registered it ends without loading.
        empresa->ponerPaso(PasoEmpresa::ahorros, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<AhorrosController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    if (cargarAlIniciar_) lanzar(cargar(), kTituloListaAhorros);
}

void AhorrosController::onClose() {
    // Disconnected before clearing, so that emptying the text of a closing screen doesn't reach
    // `filtro` through the connection made in `onInit`.
    busquedaCtrl.disconnect(this);
    busquedaCtrl.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::ahorros);
}

// Worked out anew at each call, in the order of the summary. Before the first load there is no
// summary and the result is empty, which makes `totalFiltrado()` 0 and stops `pdfRelacion()` with
// a notice.
QList<CuentaAhorro> AhorrosController::filtrados() const {
    const std::optional<ResumenAhorro> r = resumen.value();
    if (!r) return {};
    const QString consulta = consultaBusquedaAhorro(filtro.value());
    QList<CuentaAhorro> salida;
    for (const CuentaAhorro& c : r->cuentas)
        if (coincideBusquedaAhorro(c, consulta)) salida << c;
    return salida;
}

double AhorrosController::totalFiltrado() const {
    double total = 0.0;
    for (const CuentaAhorro& c : filtrados())
        total += c.saldo;
    return total;
}

bool AhorrosController::puedeMutar() {
    return CapacidadesService::permite(QStringLiteral("acc.ahorros.mutar"));
}

QCoro::Task<> AhorrosController::cargar() {
    cargando = true;
    // El historial solo se recarga si ya se creó (al mostrar su pestaña).
    if (auto* historial = AhorrosHistorialController::creado()) lanzar(historial->cargar(), QStringLiteral("Historial"));
    // `intentar` turns a failure into a result, so `cargando` goes back to false on both paths. On
    // failure `resumen` isn't touched and the list keeps what it showed.
    auto leido = co_await intentar(api_.resumen());
    if (leido)
        resumen = std::move(leido).valor();
    else
        avisarFallo(leido, comoAvisarFalloAhorros());
    cargando = false;
}

// `creada` is shared with the closure given to the dialog: `guardarCuentaNueva_` writes the id
// there and this coroutine reads it once the dialog ends. If the account was cancelled, failed or
// kept for later, it stays empty and no cinta opens.
QCoro::Task<> AhorrosController::nuevaCuenta() {
    // El alta se manda con el formulario abierto; la cinta nueva se abre ya cerrado.
    auto creada = std::make_shared<std::optional<qint64>>();
    DialogoCuentaAhorro::Guardar guardar = [this, creada](Json datos) {
        return guardarCuentaNueva_(creada, std::move(datos));
    };
    auto pregunta = dialogos.nuevaCuenta(std::move(guardar));
    co_await std::move(pregunta);
    if (!*creada || ocupado.value()) co_return;
    // Mientras la cinta nueva está abierta, otro alta o depósito no pasa.
    BanderaOcupado ocupadoAhora(ocupado);
    co_await abrirCinta(**creada);
}

QCoro::Task<bool> AhorrosController::guardarCuentaNueva_(std::shared_ptr<std::optional<qint64>> creada,
                                                         Json datos) {
    // a mano: el diálogo puede aceptar con la pantalla ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    BanderaOcupado ocupadoAhora(ocupado);
    // El alta es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto aviso = avisoComprometido<CintaAhorro>(
        [](const CintaAhorro& c) {
            avisarHechoComprometido(kTituloListaAhorros, QStringLiteral(u"Ahorro «") + c.cuenta.nombre +
                                                             QStringLiteral(u"» creado"));
        },
        kTituloListaAhorros);
    // The closure holds the service itself and a copy of the data, not `this`, because the send
    // may go on after the controller is gone.
    auto envio = SesionUsuario::actual()->comprometer<CintaAhorro>(
        QStringLiteral("Ahorros.nuevaCuenta"), [&api = api_, datos] { return api.crearCuenta(datos); },
        std::move(aviso));
    const auto cinta = co_await intentar(envio);
    // Three outcomes, tested in this order: kept on the device, failed, created. Only the last has
    // an id to leave in `creada`, and the first must return before `cinta->cuenta` is read.
    if (const auto* g = cinta.guardado()) {
        // Se da de alta al volver la conexión: el formulario terminó, sin cinta que abrir aún.
        AppSnackbar::banner(kTituloListaAhorros, g->mensaje());
        co_return true;
    }
    if (!cinta) {
        avisarFallo(cinta, comoAvisarFalloAhorros());
        co_return false;
    }
    *creada = cinta->cuenta.idAhorro;
    AppSnackbar::banner(kTituloListaAhorros,
                        QStringLiteral(u"Ahorro «") + cinta->cuenta.nombre + QStringLiteral(u"» creado"));
    co_return true;
}

bool AhorrosController::ocupadoDice_() {
    if (!ocupado.value()) return false;
    AppSnackbar::banner(kTituloListaAhorros, QStringLiteral("Espera a que termine el cambio en curso"));
    return true;
}

QCoro::Task<> AhorrosController::abrirCinta(qint64 idAhorro) {
    std::function<QCoro::Task<>()> recargar = [this] { return cargar(); };
    auto apertura = abrirCintaYRecargar(*this, QStringLiteral("/ahorros/cinta"), {{QStringLiteral("idAhorro"), idAhorro}},
                                 std::move(recargar));
    co_await std::move(apertura);
}

// `cuenta` comes by value because the coroutine is suspended while the dialog is open, and the
// list may be reloaded meanwhile. The closure keeps its own copy too.
QCoro::Task<> AhorrosController::depositar(CuentaAhorro cuenta) {
    DialogoOperacionAhorro::Datos datos;
    auto bolsa = co_await intentar(api_.bolsaPersonal());
    // Lo disponible en la bolsa personal es una referencia del diálogo: sin ella el depósito
    // se captura igual (y sin red queda en el equipo).
    ignorarFallo(bolsa, "sin la bolsa personal el diálogo solo no la muestra");
    datos.disponiblePersonal = std::move(bolsa).valorO(std::nullopt);
    datos.retiro = false;
    datos.nombre = cuenta.nombre;
    datos.saldo = cuenta.saldo;
    DialogoOperacionAhorro::Guardar guardar = [this, cuenta](DatosOperacionAhorro r) {
        return enviarDeposito_(cuenta, std::move(r));
    };
    auto pregunta = dialogos.deposito(std::move(datos), std::move(guardar));
    co_await std::move(pregunta);
}

QCoro::Task<bool> AhorrosController::enviarDeposito_(CuentaAhorro cuenta, DatosOperacionAhorro r) {
    // a mano: el diálogo puede aceptar con la pantalla ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    BanderaOcupado ocupadoAhora(ocupado);
    auto envio = registrarDeposito_(std::move(cuenta), std::move(r));
    // `registrarDeposito_` returns no value and lets its failures out as exceptions; `intentar`
    // turns them into the result examined here.
    const auto registrado = co_await intentar(envio);
    if (const auto* g = registrado.guardado()) {
        // Quedó en el equipo con su llave y sube al volver la conexión: cuenta como hecho.
        AppSnackbar::banner(kTituloListaAhorros, g->mensaje());
        co_return true;
    }
    if (!registrado) {
        avisarFallo(registrado, comoAvisarFalloAhorros());
        co_return false;
    }
    // Still under `ocupado`, so no other deposit or new account is sent until the reload ends. A
    // failed reload gives its own notice inside `cargar()`, and the deposit still counts as done.
    co_await cargar();
    co_return true;
}

QCoro::Task<> AhorrosController::registrarDeposito_(CuentaAhorro cuenta, DatosOperacionAhorro r) {
    // The last argument describes the deposit, with the amount at two decimals: account 7, 150.5,
    // method M and source F give "ahorro-dep|7|150.50|M|F|". Only the fixed prefix goes through
    // `arg`, so a percent sign in the method or source stays as written.
    const QString llave =
        llaves_.clave(QStringLiteral("ahorro-dep"), QString::number(cuenta.idAhorro),
                      QStringLiteral("ahorro-dep|%1|").arg(cuenta.idAhorro) +
                          QString::number(r.monto, 'f', 2) + u'|' + r.metodoPago + u'|' + r.fuente + u'|');
    auto espera =
        llaves_.esperar(llave, api_.operacion(cuenta.idAhorro, false, r.monto, r.metodoPago, r.fuente, r.nota,
                                              std::nullopt, r.comprobante, llave));
    const CintaAhorro cinta = co_await espera;
    // A notice from the server takes the place of the usual phrase; one made only of blanks counts
    // as none.
    AppSnackbar::banner(kTituloListaAhorros, cinta.aviso && !cinta.aviso->trimmed().isEmpty()
                                                 ? *cinta.aviso
                                                 : QStringLiteral(u"Depósito registrado"));
}

QCoro::Task<> AhorrosController::pdfRelacion() {
    // A copy of the accounts that pass the search, so the PDF covers what the list shows and not
    // the whole summary.
    const QList<CuentaAhorro> cuentas = filtrados();
    if (cuentas.isEmpty()) {
        AppSnackbar::banner(kTituloListaAhorros, QStringLiteral("No hay ahorros para el PDF"));
        co_return;
    }
    const auto hecho = co_await intentar(dialogos.pdf(cuentas));
    if (!hecho) avisarFallaPdfSaldos(hecho.fallo(), kTituloListaAhorros, QStringLiteral(u"ahorros: pdf relación falló: "));
}

void AhorrosController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
