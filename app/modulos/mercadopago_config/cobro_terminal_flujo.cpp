/*
 * Turns an approved terminal charge into a record on a sale, either as an abono linked to the
 * charge or as a direct link to a saved sale, and classifies and words the failures of those
 * requests. The abono path reads the sale's abonos first and registers a new one only when none
 * matches; linking the charge is the last request in both paths. The note, the uuid and the
 * idempotency key are all derived from the charge, which lets a repeated run recognise or replay
 * earlier work. Linking to a sale reports its own failure, while the abono path lets it reach the
 * caller.
 */
#include "modulos/mercadopago_config/cobro_terminal_flujo.h"

#include "core/network/mensajes_error_http.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/zona_sin_cola_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_mercadopago_service.h"
#include "services/api_ventas_service.h"
#include "services/empresa_contexto_service.h"

#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace nuvra {

namespace {

// Espacio de nombres fijo de los uuid de abonos de la terminal.
const QUuid& espacioUuidAbonoTerminal() {
    // This value must stay fixed: another one would change the uuid of every charge, and a retry
    // after a lost answer would no longer repeat the same request.
    static const QUuid u(QStringLiteral("6f1c2a94-58e3-4d7b-9b0e-3c5a7d21f4e8"));
    return u;
}

// An id below 1 counts as no active company; uuidAbonoTerminal then puts 0 in its place.
std::optional<qint64> empresaActivaFlujoMp() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa || empresa->idEmpresaActiva.value() < 1) return std::nullopt;
    return empresa->idEmpresaActiva.value();
}

// El id del abono activo que ya registró este cobro: su nota lleva "MP <folio>" y su
// monto es el del cobro (a menos de un centavo; 150.01 contra 150 ya es un centavo, aunque
// la resta en double dé un pelo menos).
std::optional<qint64> abonoYaRegistradoMp(const QList<VentaAbono>& abonos, const CobroTerminal& cobro) {
    const QString folio = cobro.folio();
    for (const VentaAbono& a : abonos) {
        // An annulled abono with the same note is passed over, so a charge whose abono was
        // annulled can be registered again.
        if (a.estaActivo() && notaEsDeCobroTerminal(a.nota, folio) &&
            std::fabs(a.montoAbono - cobro.monto) < 0.01 - 1e-9)
            return a.idVentaAbono;
    }
    return std::nullopt;
}

// Los abonos anulados de este cobro: cada uno ya gastó una clave.
int abonosAnuladosMp(const QList<VentaAbono>& abonos, const CobroTerminal& cobro) {
    const QString folio = cobro.folio();
    int n = 0;
    for (const VentaAbono& a : abonos) {
        // The amount is not compared here, unlike in abonoYaRegistradoMp: an annulled abono counts
        // by its note alone.
        if (!a.estaActivo() && notaEsDeCobroTerminal(a.nota, folio)) ++n;
    }
    return n;
}

// Looks inside an "error" object first and at the top level second, so {"error":{"codigo":"x"}}
// and {"codigo":"x"} both give "x". A body that is not JSON, or a code that is not a string, gives
// an empty text.
QString codigoErrorMp(const RespuestaHttp& r) {
    if (!r.esJson()) return {};
    const Json& cuerpo = r.json();
    const Json* error = json::campo(cuerpo, "error");
    const Json* codigo = error && error->is_object() ? json::campo(*error, "codigo") : nullptr;
    if (!codigo) codigo = json::campo(cuerpo, "codigo");
    return codigo && codigo->is_string() ? QString::fromStdString(codigo->get<std::string>()) : QString();
}

// Buscar el servicio también puede fallar: va dentro del trabajo que se espera.
QCoro::Task<> ligarCobroTerminal(qint64 idPagoTerminal, qint64 idVenta) {
    auto& mp = buscar<ApiMercadoPagoService>();
    DatosAplicarCobro ligar;
    ligar.idVenta = idVenta;
    auto tarea = mp.aplicarCobro(idPagoTerminal, std::move(ligar));
    co_await std::move(tarea);
}

} // namespace

bool peticionMpEnCurso(std::exception_ptr fallo) {
    const auto* e = falloDe<ErrorHttp>(fallo);
    return e && e->estadoHttp() == 409 && e->respuesta() &&
           codigoErrorMp(*e->respuesta()) == QLatin1String("idempotency_in_progress");
}

bool resultadoDesconocidoMp(std::exception_ptr fallo) {
    if (!fallo) return false;
    const auto* e = falloDe<ErrorHttp>(fallo);
    if (!e) return true;
    const int estado = e->estadoHttp();
    // Statuses below 400 land here too, so only a 4xx can go on to count as a refusal.
    if (estado < 400 || estado >= 500) return true;
    if (estado == 408 || estado == 425 || estado == 429) return true;
    // A 409 is unknown only with the in-progress code. For a 422 this returns false, and the
    // request counts as refused.
    return peticionMpEnCurso(fallo);
}

QCoro::Task<bool> terminalMpDisponible() {
    auto* api = buscarSiExiste<ApiMercadoPagoService>();
    if (!api) co_return false;
    if (auto* red = buscarSiExiste<ConnectivityService>(); red && !red->online.value()) co_return false;
    const std::optional<ConfigMercadoPago> config = co_await api->obtenerConfiguracionCacheada();
    co_return config && config->listoParaCobrar();
}

// notaEsDeCobroTerminal looks for this same "MP " prefix and for the blank after the folio, so
// both functions must change together. Folio "#15" with last4 "1234" gives "MP #15 ****1234".
QString notaAbonoTerminal(const CobroTerminal& cobro) {
    QString nota = QStringLiteral("MP ") + cobro.folio();
    if (cobro.tieneLast4()) nota += QStringLiteral(" ****") + *cobro.last4;
    return nota;
}

bool notaEsDeCobroTerminal(const QString& nota, const QString& folioCobro) {
    // The folio is escaped so that its characters are matched literally, and the start or blank
    // required before "MP" rejects a longer word that merely ends in those letters.
    const QRegularExpression token(QStringLiteral("(^|\\s)MP ") + QRegularExpression::escape(folioCobro) +
                                   QStringLiteral("(\\s|$)"));
    return token.match(nota).hasMatch();
}

// A version 5 uuid depends only on its namespace and name, so equal input gives an equal uuid.
// Charge 42 of company 7 uses the name "mp-abono:7:42"; after one annulled abono it becomes
// "mp-abono:7:42:1".
QString uuidAbonoTerminal(const CobroTerminal& cobro, std::optional<qint64> idEmpresa, int anulados) {
    QString nombre = QStringLiteral("mp-abono:%1:%2").arg(idEmpresa.value_or(0)).arg(cobro.idPagoTerminal);
    if (anulados > 0) nombre += QStringLiteral(":%1").arg(anulados);
    return QUuid::createUuidV5(espacioUuidAbonoTerminal(), nombre).toString(QUuid::WithoutBraces);
}

QCoro::Task<> registrarAbonoPagadoConTerminal(CobroTerminal cobro, QString folio, qint64 idVenta,
                                              std::optional<qint64> idClienteSaldo) {
    auto& mp = buscar<ApiMercadoPagoService>();
    auto& ventas = buscar<ApiVentasService>();
    const QString nota = notaAbonoTerminal(cobro);
    // Fuera de la cola: un abono guardado para después no se vería en la siguiente lectura
    // y una segunda vuelta lo registraría otra vez; y una lectura de la caché tampoco lo ve.
    const ZonaSinColaHttp zona = ZonaSinColaHttp::activa();
    OpcionesEnvio lectura;
    lectura.zona = zona;
    const QList<VentaAbono> abonos = co_await ventas.obtenerAbonosVenta(idVenta, lectura);
    const std::optional<qint64> existente = abonoYaRegistradoMp(abonos, cobro);
    if (existente) {
        DatosAplicarCobro ligar;
        ligar.idVenta = idVenta;
        // The abono came from the list just read, so its id is known and the link uses it; a newly
        // registered abono is linked by uuid further down.
        ligar.idVentaAbono = *existente;
        auto tarea = mp.aplicarCobro(cobro.idPagoTerminal, std::move(ligar));
        co_await std::move(tarea);
        co_return;
    }
    // The annulled count comes from the same reading that found no active abono, so both decisions
    // rest on one state of the sale.
    const QString uuid = uuidAbonoTerminal(cobro, empresaActivaFlujoMp(), abonosAnuladosMp(abonos, cobro));
    DatosAbonoVenta datos;
    datos.idempotencyKey = QStringLiteral("mp-abono-%1-").arg(cobro.idPagoTerminal) + uuid;
    datos.metodoPago = QStringLiteral("TARJETA");
    datos.montoAbono = cobro.monto;
    datos.nota = nota;
    datos.folio = folio;
    datos.idClienteSaldo = idClienteSaldo;
    datos.permitirOffline = false;
    datos.uuid = uuid;
    datos.zona = zona;
    auto tarea = ventas.registrarAbonoVenta(idVenta, std::move(datos));
    co_await std::move(tarea);
    // If this link fails, the abono already exists: the next run finds it by note and amount and
    // only repeats the link.
    DatosAplicarCobro ligar;
    ligar.idVenta = idVenta;
    ligar.uuidAbono = uuid;
    auto tarea2 = mp.aplicarCobro(cobro.idPagoTerminal, std::move(ligar));
    co_await std::move(tarea2);
}

QCoro::Task<bool> aplicarCobroTerminalAVenta(QString folio, qint64 idPagoTerminal, qint64 idVenta) {
    auto tarea = ligarCobroTerminal(idPagoTerminal, idVenta);
    // intentar holds the exception as a result, which is how this method can report a failure and
    // still return normally.
    const auto ligado = co_await intentar(tarea);
    if (ligado) co_return true;
    ComoAvisarFallo como = avisoFalloCobroTerminal(QStringLiteral("Mercado Pago"));
    como.prefijo = QStringLiteral("La venta ") + folio + QStringLiteral(" se guardó, pero el cobro de terminal no se ligó: ");
    como.sufijo = QStringLiteral(u". Revísalo en Conciliación Mercado Pago.");
    avisarFallo(ligado, como);
    co_return false;
}

// Common base for these notices. Callers adjust the copy they receive: aplicarCobroTerminalAVenta
// adds a prefix and suffix, and the configuration controller adds the masking of secrets.
ComoAvisarFallo avisoFalloCobroTerminal(const QString& titulo) {
    return {.titulo = titulo,
            .siNo = QStringLiteral("Error desconocido"),
            .texto = TextoDeFallo::tecnicoDePeticion,
            .textoPropio = true,
            .comoError = true};
}

QString mensajeErrorCobroTerminal(const std::exception& fallo) {
    // ErrorHttp is tried first because the generic branch would show its what() instead of the
    // text mensajeDesdeDio builds.
    if (const auto* http = dynamic_cast<const ErrorHttp*>(&fallo)) return mensajeDesdeDio(*http);
    return QString::fromUtf8(fallo.what());
}

QString mensajeErrorCobroTerminal(std::exception_ptr fallo) {
    if (!fallo) return {};
    if (const auto* e = falloDe<std::exception>(fallo)) return mensajeErrorCobroTerminal(*e);
    // A thrown value that does not derive from std::exception carries no message to read.
    return QStringLiteral("Error desconocido");
}

} // namespace nuvra
