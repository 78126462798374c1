/*
 * Supplies what the debts cinta adds to CintaSaldoController: its texts, its API calls and the
 * flows for payments, due dates and sharing. leerRuta_ fills tipo and idTitular, which later calls
 * use to identify the account holder. The cambio methods send nothing themselves; they return a
 * callable with its data captured, like those that the payment and due date methods hand to
 * ejecutar_ with a message. Payment, calendar and WhatsApp steps go through dialogos, so replacing
 * one of its functions changes that step alone.
 */
#include "modulos/deudas/cinta/deudas_cinta_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/network/idempotency_key.h"
#include "core/ui/dialogo_calendario.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/deudas/services/pdf_relacion_cxp_service.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/api_cuentas_cxp_service.h"

#include <cmath>

namespace nuvra {

namespace {

const QString kTituloDeudas = QStringLiteral("Deudas");

std::optional<QDate> diaDeTexto(const std::optional<QString>& texto) {
    if (!texto) return std::nullopt;
    const QString t = texto->trimmed();
    // The first ten characters win, with no time zone shift: "2025-03-14T23:30:00Z" gives 14 March
    // as written. Only text that does not start with a date reaches the full parse, which does
    // convert to local time.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid()) return d;
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (dt.isValid()) return dt.toLocalTime().date();
    return std::nullopt;
}

RasgosCintaSaldo rasgosCintaDeuda() {
    RasgosCintaSaldo r;
    r.titulo = kTituloDeudas;
    r.modulo = QStringLiteral("deudas");
    r.capacidadMutar = QStringLiteral("acc.deudas.mutar");
    r.rutaRegreso = QStringLiteral("/deudas");
    r.pistaSubgrupo = QStringLiteral(u"Ej. Préstamo marzo, Renta local");
    r.ejemploCaptura =
        QStringLiteral(u"Escribe un monto al inicio, por ejemplo: 500 préstamo  o  3*120 cajas");
    r.fallaPdf = QStringLiteral(u"deudas: pdf estado de cuenta falló: ");
    return r;
}

} // namespace

bool esGrupoReservadoCxp(const QString& nombre) {
    // Whole names are compared without regard to case: "Pagos" is reserved, "Pagos marzo" is not.
    const QString n = nombre.toLower();
    return n == QStringLiteral("pagos") || n == QStringLiteral("compras") || n == QStringLiteral("ajustes");
}

DialogosDeudasCinta DialogosDeudasCinta::reales() {
    DialogosDeudasCinta d;
    d.abonar = [](QString nombre, double saldo, QStringList grupos, std::optional<QString> inicial,
                  GuardarAbonoDeuda guardar) {
        return DialogoAbonarDeuda::mostrar(nullptr, std::move(nombre), saldo, std::move(grupos),
                                           std::move(inicial), std::move(guardar));
    };
    d.fecha = [](QWidget* contexto, QDate minimo, QDate maximo, QDate inicial, QString ayuda) {
        return pedirDiaCalendario(contexto, minimo, maximo, inicial, QStringLiteral("fechaPagoSubgrupo"),
                                  std::move(ayuda));
    };
    // The service lives inside the lambda, so it lasts as long as the function that uses it.
    d.pdf = [servicio = PdfRelacionCxpService()](CintaCxp cinta) {
        return servicio.estadoCuentaYAbrir(std::move(cinta));
    };
    d.whatsAppTelefono = [](QString telefono, QString texto) {
        return abrirWhatsAppDesdeTelefonoAlmacenado(std::move(telefono), std::move(texto));
    };
    d.whatsApp = [](QString texto) { return abrirWhatsAppConTexto(std::move(texto)); };
    return d;
}

DeudasCintaController::DeudasCintaController(OpcionesDeudasCinta opciones)
    : CintaSaldoController(rasgosCintaDeuda(), std::move(opciones))
    , dialogos(DialogosDeudasCinta::reales())
    , api_(buscar<ApiCuentasCxpService>()) {}

DeudasCintaController::~DeudasCintaController() = default;

bool DeudasCintaController::leerRuta_(const QVariantMap& argumentos) {
    const QVariant t = argumentos.value(QStringLiteral("tipo"));
    // A missing tipo is passed on as a null Json, not as empty text. Both fields are assigned even
    // when the result is false, which happens for an id of 0 or less.
    tipo = TipoTitularCxpApi::desde(t.isValid() ? Json(t.toString().toStdString()) : Json());
    idTitular = enteroArgumentoCinta(argumentos.value(QStringLiteral("idTitular")));
    return idTitular > 0;
}

// --- Vistas ---

QStringList DeudasCintaController::gruposCaptura() const {
    QStringList nombres;
    for (const GrupoCxp& g : grupos())
        if (!esGrupoReservadoCxp(g.nombreGrupo)) nombres << g.nombreGrupo;
    return nombres;
}

QString DeudasCintaController::grupoDestinoCaptura() const {
    // A reserved group is not accepted as the target. With "Pagos" selected and groups Pagos and
    // Renta, the answer is "Renta"; with no usable group it is "General".
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (sel && !esGrupoReservadoCxp(*sel)) return *sel;
    const QStringList captura = gruposCaptura();
    return captura.isEmpty() ? QStringLiteral("General") : captura.first();
}

// --- Carga y cambios ---

QCoro::Task<CintaCxp> DeudasCintaController::pedirCinta_() {
    return api_.cinta(tipo, idTitular);
}

DeudasCintaController::Cambio DeudasCintaController::cambioCrearGrupo_(const QString& nombre) {
    // The copies fix the holder when the change is created, whatever these fields hold when it
    // runs. api is held by reference and must outlive the callable.
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    return [&api = api_, t, id, nombre] { return api.crearGrupo(t, id, nombre); };
}

DeudasCintaController::Cambio DeudasCintaController::cambioRenombrarGrupo_(const GrupoCxp& grupo,
                                                                           const QString& nombre) {
    const qint64 idCuenta = grupo.idCuentaCxp;
    return [&api = api_, idCuenta, nombre] { return api.actualizarGrupo(idCuenta, nombre); };
}

QCoro::Task<> DeudasCintaController::fijarVencimiento(GrupoCxp grupo, QWidget* contexto) {
    const QDateTime ahora = Reloj::actual().ahora();
    const int anio = ahora.toLocalTime().date().year();
    // In 2025 the range runs from 1 January 2024 to 1 January 2030. Without a readable stored date
    // the calendar starts 604800 seconds ahead, which is seven days.
    const QDate minimo(anio - 1, 1, 1);
    const QDate maximo(anio + 5, 1, 1);
    QDate inicial = diaDeTexto(grupo.fechaVencimiento).value_or(ahora.addSecs(604800).toLocalTime().date());
    // El calendario no abre fuera de su rango: una fecha guardada muy vieja o lejana empieza en la orilla.
    inicial = std::clamp(inicial, minimo, maximo);
    auto espera6 =
        dialogos.fecha(contexto, minimo, maximo, inicial,
                       QStringLiteral(u"Fecha de pago de «") + grupo.nombreGrupo + QStringLiteral(u"»"));
    const std::optional<QDate> dia = co_await std::move(espera6);
    // Closing the calendar without a day sends nothing. The text built below has the yyyy-MM-dd
    // form that diaDeTexto reads back.
    if (!dia) co_return;
    const qint64 idCuenta = grupo.idCuentaCxp;
    const QString texto = dia->toString(QStringLiteral("yyyy-MM-dd"));
    auto espera7 =
        ejecutar_([&api = api_, idCuenta, texto] { return api.actualizarGrupo(idCuenta, std::nullopt, texto); },
                  QStringLiteral("Te recordaremos en Tareas"));
    co_await std::move(espera7);
}

QCoro::Task<> DeudasCintaController::quitarVencimiento(GrupoCxp grupo) {
    const qint64 idCuenta = grupo.idCuentaCxp;
    // The final true asks for the removal. Leaving the date out would not say so, because
    // cambioRenombrarGrupo_ also sends none and just changes the name.
    auto espera8 = ejecutar_(
        [&api = api_, idCuenta] { return api.actualizarGrupo(idCuenta, std::nullopt, std::nullopt, true); },
        QStringLiteral("Fecha quitada"));
    co_await std::move(espera8);
}

DeudasCintaController::Cambio
DeudasCintaController::cambioAgregarRenglon_(const ResultadoCapturaCinta& leido) {
    // The target is resolved here and not inside the lambda, so selecting another group before the
    // change runs does not redirect the line.
    const QString destino = grupoDestinoCaptura();
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    return [&api = api_, t, id, destino, d = leido] {
        return api.agregarRenglon(t, id, destino, d.texto, d.concepto, d.monto);
    };
}

DeudasCintaController::Cambio DeudasCintaController::cambioEditarRenglon_(qint64 idMovimiento,
                                                                          const ResultadoCapturaCinta& leido,
                                                                          const QString&) {
    return [&api = api_, idMov = idMovimiento, l = leido] {
        return api.editarRenglon(idMov, l.texto, l.concepto, l.monto);
    };
}

DeudasCintaController::Cambio DeudasCintaController::cambioQuitarRenglon_(qint64 idMovimiento) {
    return [&api = api_, idMov = idMovimiento] { return api.ocultarRenglon(idMov); };
}

QCoro::Task<> DeudasCintaController::abonar() {
    const std::optional<CintaCxp> c = cinta.value();
    // No loaded cinta and a balance at or below kUmbralSaldoCinta are treated alike: a banner and
    // no dialog.
    if (!c || c->saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloDeudas, QStringLiteral("No hay saldo pendiente"));
        co_return;
    }
    const QStringList captura = gruposCaptura();
    std::optional<QString> inicial = grupoSeleccionado.value();
    // The selected group can be a reserved one, which captura leaves out; the dialog then gets no
    // initial group instead of one missing from its list.
    if (inicial && !captura.contains(*inicial)) inicial.reset();
    GuardarAbonoDeuda guardar = [this](DatosAbonoDeuda d) { return guardarAbono_(std::move(d)); };
    auto espera14 = dialogos.abonar(c->nombre, c->saldo, captura, inicial, std::move(guardar));
    co_await std::move(espera14);
}

// The dialog opened by abonar calls this and receives the bool. A closed or busy controller gives
// false before any request is made.
QCoro::Task<bool> DeudasCintaController::guardarAbono_(DatosAbonoDeuda d) {
    // a mano: el diálogo puede aceptar con la pantalla ya cerrada; creada así, no se liga.
    if (cerrado() || ocupadoDice_()) co_return false;
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    const QString semilla = TipoTitularCxpApi::ruta(t) + QString::number(id);
    // The third argument sums up the payment: 150.5 for id 7 puts "7|150.50|" in it, followed by
    // method, source and group, with a missing group as empty text. nota and comprobante are not
    // part of it, so changing just those leaves it the same.
    const QString llave =
        llavesAbono_.clave(QStringLiteral("cxp-abono"), semilla,
                           semilla + u'|' + QString::number(d.monto, 'f', 2) + u'|' + d.metodoPago + u'|' +
                               d.fuente + u'|' + d.nombreGrupo.value_or(QString()));
    // The key is computed before the callable exists and captured in it, so the request and
    // llaves.esperar share one value however often the callable runs.
    auto envio = ejecutar_(
        [&api = api_, llaves = llavesAbono_, t, id, d, llave] {
            return llaves.esperar(llave, api.abonar(t, id, d.monto, d.metodoPago, d.fuente, d.nota,
                                                           d.nombreGrupo, d.comprobante, llave));
        },
        QStringLiteral("Abono registrado"));
    co_return co_await std::move(envio);
}

QCoro::Task<> DeudasCintaController::anularAbono(RenglonCxp renglon) {
    // Lines without a payment id have nothing to void and end here, with no question asked.
    if (!renglon.idPago) co_return;
    auto espera16 =
        preguntas.confirmar(QStringLiteral("Anular abono"),
                            QStringLiteral("El abono de ") + formatoMoneda(std::fabs(renglon.monto)) +
                                QStringLiteral(u" se revierte y la deuda vuelve a subir. ¿Continuar?"));
    const bool si = co_await std::move(espera16);
    if (!si) co_return;
    const qint64 idPago = *renglon.idPago;
    auto espera17 =
        ejecutar_([&api = api_, idPago] { return api.anularPago(idPago); }, QStringLiteral("Abono anulado"));
    co_await std::move(espera17);
}

QCoro::Task<> DeudasCintaController::compartirWhatsApp() {
    const std::optional<CintaCxp> c = cinta.value();
    if (!c) co_return;
    // Trimming makes a phone of only spaces count as absent, and the text then goes through
    // whatsApp, which takes no number.
    const QString telefono = c->telefono.trimmed();
    const QString texto = c->comoTexto();
    auto espera = telefono.isEmpty() ? dialogos.whatsApp(texto) : dialogos.whatsAppTelefono(telefono, texto);
    co_await std::move(espera);
}

} // namespace nuvra
