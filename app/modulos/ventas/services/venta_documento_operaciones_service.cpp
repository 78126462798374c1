#include "modulos/ventas/services/venta_documento_operaciones_service.h"

#include "core/diagnostics/app_console_service.h"
#include "core/ids/uuid.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "marco/errores_globales.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/sesion_usuario.h"
#include "services/api_cliente_base.h"
#include "services/api_ventas_service.h"

#include <exception>

namespace nuvra {

namespace {

const QString kRutaVentasOffline = QStringLiteral("/ventas/offline");

using Escritura = Resultado<VentaDocumento>;

// Las fallas propias del servicio: se muestran como cualquier petición fallida.
// El UUID que dio quien llama, si es uno; si no, uno nuevo.
QString uuidDelAlta(const std::optional<QString>& dado) {
    if (dado && esUuidValido(*dado)) return dado->trimmed().toLower();
    return nuevoUuid();
}

ErrorHttp errorOperacionVenta(const QString& mensaje, const QString& ruta = kRutaVentasOffline) {
    return ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp::post(ruta), mensaje);
}

Escritura escrituraFallida(const ErrorHttp& error) {
    return Escritura::conFallo(std::make_exception_ptr(error));
}

// La base local registrada y abierta (la pregunta que se hace tras una falla de red).
bool operacionesOfflineDisponibles() {
    auto* repo = buscarSiExiste<OfflineOperacionesRepository>();
    return repo && repo->disponible();
}

// Ni el servidor ni el equipo: el documento no quedó en ningún lado. Con la falla de red que
// llevó al equipo (siempre una petición), el error sigue siendo de red (la clave de la
// escritura queda en duda, el servidor pudo haberla recibido), con el porqué del equipo como
// texto en lugar del aviso de red.
Escritura sinGuardarOffline(const std::exception_ptr& red, std::exception_ptr local) {
    const auto* peticion = falloDe<ErrorHttp>(red);
    return escrituraFallida(
        errorGuardadoOfflineFallido(peticion ? *peticion : errorOperacionVenta(QString()), local));
}

// Tras una falla de red: ¿se cuenta que la capa sin conexión existe pero no puede guardar?
// Sin base local registrada (sin capa offline) queda el error de red tal cual.
bool baseOfflineInservible() {
    return registrado<OfflineDb>() && !operacionesOfflineDisponibles();
}

// Espera lo que se guarda en el equipo; si falla, dice por qué (ver sinGuardarOffline).
// Un ErrorHttp (una regla del documento) pasa tal cual.
QCoro::Task<Escritura> guardadoOfflineConCausa(QCoro::Task<VentaDocumento> guardado, std::exception_ptr red) {
    auto local = co_await intentar(guardado);
    if (local || local.guardado() || local.falloDe<ErrorHttp>()) co_return local;
    co_return sinGuardarOffline(red, local.fallo());
}

OfflineVentaRepository& ventasOffline() {
    auto* repo = buscarSiExiste<OfflineVentaRepository>();
    if (!repo) throw ErrorEstadoOffline(ErrorEstadoOffline::sinModoOffline());
    return *repo;
}

QList<Json> lineasComoJson(const QList<VentaLinea>& items) {
    QList<Json> lista;
    for (const VentaLinea& l : items)
        lista << l.toJson();
    return lista;
}

// El documento del servidor en la forma que guarda la base local para confirmarlo después.
Json documentoParaConfirmarOffline(const VentaDocumento& d) {
    Json items = Json::array();
    for (const VentaLinea& l : d.items)
        items.push_back(l.toJson());
    Json j = Json::object();
    j["idVenta"] = d.idVenta;
    j["folio"] = d.folio;
    j["tipoDocumento"] = d.tipoDocumento;
    j["estadoDocumento"] = d.estadoDocumento;
    j["formaPago"] = d.formaPago;
    j["estadoCobro"] = d.estadoCobro;
    j["nombreCliente"] = d.nombreCliente;
    j["descripcion"] = d.descripcion;
    j["subtotal"] = d.subtotal;
    j["ivaPorcentaje"] = d.ivaPorcentaje;
    j["ivaMonto"] = d.ivaMonto;
    j["descuentoMonto"] = d.descuentoMonto;
    j["total"] = d.total;
    j["saldoPendiente"] = d.saldoPendiente;
    if (d.fechaDocumento) j["fechaDocumento"] = d.fechaDocumento->toString(Qt::ISODateWithMs);
    j["items"] = std::move(items);
    return j;
}

// El cobro de una venta, como lo guarda la confirmación en el equipo.
using CobroOfflineVenta = ConfirmacionOfflineVenta;

template <class Datos> CobroOfflineVenta cobroDe(const Datos& d) {
    return CobroOfflineVenta{.folioPago = d.folioPago,
                             .formaPago = d.formaPago,
                             .formaPagoSat = d.formaPagoSat,
                             .terminacionTarjeta = d.terminacionTarjeta,
                             .tipoCobro = d.tipoCobro};
}

// Lo que deja la respuesta del alta de una venta de una vez al llegar: la cotización y la clave
// de su confirmación.
struct PasoAConfirmar {
    std::optional<VentaDocumento> cotizacion;
    QString claveConfirmacion;
};

// `clave` es la de la confirmación en línea que quedó sin respuesta, si la hubo; `dueno`, quien
// la comprometió.
QCoro::Task<VentaDocumento> encolarConfirmacionOffline(VentaDocumento documento, CobroOfflineVenta cobro,
                                                       std::optional<QString> clave, IdentidadSesion dueno) {
    auto& repo = ventasOffline();
    const Json cuerpo = documentoParaConfirmarOffline(documento);
    cobro.idempotencyKey = std::move(clave);
    cobro.dueno = std::move(dueno);
    auto tarea = repo.guardarPendienteConfirmarDesdeServidor(cuerpo, std::move(cobro));
    const Json guardado = co_await std::move(tarea);
    co_return VentaDocumento::fromJson(guardado);
}

// Lo que la cotización y la venta guardan igual en el equipo, de quien la comprometió.
template <class Datos>
DatosVentaOffline datosVentaOfflineDe(const Datos& d, const QString& uuid, bool confirmada,
                                      const IdentidadSesion& dueno) {
    DatosVentaOffline o;
    o.dueno = dueno;
    o.descripcion = d.descripcion;
    o.esVentaConfirmada = confirmada;
    o.formaPago = d.formaPago;
    o.idCliente = d.idCliente;
    o.descuentoMonto = d.descuentoMonto;
    o.ivaPorcentaje = d.ivaPorcentaje;
    o.items = lineasComoJson(d.items);
    o.nombreCliente = d.nombreCliente;
    o.notas = d.notas;
    o.uuid = uuid;
    // Si el alta en línea salió con su clave y no contestó, la copia del equipo sube con
    // esa misma: el servidor que sí la creó reconoce la venta y no hace otra.
    if (d.idempotencyKeyCrear && !d.idempotencyKeyCrear->trimmed().isEmpty())
        o.idempotencyKey = d.idempotencyKeyCrear;
    return o;
}

// Lo que se anota antes de mandar una confirmación: con eso la cola la termina si no llega la
// respuesta.
Json notaConfirmacion(const VentaDocumento& documento, const CobroOfflineVenta& cobro, const QString& clave) {
    Json j = Json::object();
    j["documento"] = documentoParaConfirmarOffline(documento);
    j["folioPago"] = cobro.folioPago;
    j["formaPago"] = cobro.formaPago;
    j["formaPagoSat"] = cobro.formaPagoSat;
    j["terminacionTarjeta"] = cobro.terminacionTarjeta;
    j["tipoCobro"] = cobro.tipoCobro;
    j["claveConfirmar"] = clave;
    return j;
}

// El diario no detiene la venta: sin él, la venta sale como antes (y se anota por qué).
void sinDetenerLaVenta(const Resultado<void>& anotada, const QString& queNoSeAnoto) {
    if (anotada) return;
    if (auto* consola = buscarSiExiste<AppConsoleService>())
        consola->registrarWarning(queNoSeAnoto + textoDeExcepcion(anotada.fallo(), QString()),
                                  QStringLiteral("Ventas"));
}

void anotarEnDiario(const QString& tipo, const QString& clave, const Json& cuerpo) {
    sinDetenerLaVenta(intentarAhora([&] { DiarioEscrituras::anotar(tipo, clave, cuerpo); }),
                      QStringLiteral("No se anotó la venta antes de mandarla: "));
}

void cerrarEnDiario(const QString& clave) {
    ignorarFallo(intentarAhora([&] { DiarioEscrituras::cerrar(clave); }),
                 "si no se cierra, queda en duda: la cola la repone con la misma clave y el servidor no "
                 "repite nada");
}

QCoro::Task<VentaDocumento> guardarDocumentoOffline(DatosVentaOffline datos) {
    auto& repo = ventasOffline();
    auto tarea = repo.guardarCotizacionOVentaOffline(std::move(datos));
    const Json guardado = co_await std::move(tarea);
    co_return VentaDocumento::fromJson(guardado);
}

} // namespace

VentaDocumentoOperacionesService::VentaDocumentoOperacionesService()
    : VentaDocumentoOperacionesService(buscar<ApiVentasService>()) {}

VentaDocumentoOperacionesService::VentaDocumentoOperacionesService(ApiVentasService& ventas, QObject* parent)
    : Controlador(parent)
    , ventas_(ventas) {}

bool VentaDocumentoOperacionesService::usarOffline_() {
    auto* conectividad = buscarSiExiste<ConnectivityService>();
    auto* db = buscarSiExiste<OfflineDb>();
    return conectividad && db && !conectividad->online.value() && db->abierta();
}

QCoro::Task<std::optional<QString>>
VentaDocumentoOperacionesService::clienteLocalIdSiAplica_(std::optional<qint64> idCliente) {
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!idCliente || *idCliente >= 0 || !cache) co_return std::nullopt;
    const qint64 id = *idCliente;
    co_return co_await cache->localIdClientePorServerOTemp(id);
}

QCoro::Task<Resultado<VentaDocumento>>
VentaDocumentoOperacionesService::crearOActualizarCotizacion(DatosCrearOActualizarCotizacion d) {
    // El mismo UUID viaja en el alta y, si cae a la base local, es el del documento offline:
    // así el servidor reconoce el documento cuando la cola lo sube.
    const QString uuid = uuidDelAlta(d.uuid);
    const bool esActualizacion = d.esEdicion && d.idCotizacion.has_value();
    // La copia sin red es de quien la pidió, aunque se guarde cuando llegue la falla.
    const IdentidadSesion dueno = ContextoOffline::duenoActual();

    const auto guardarOffline = [&d, uuid, dueno]() -> QCoro::Task<VentaDocumento> {
        DatosVentaOffline o = datosVentaOfflineDe(d, uuid, false, dueno);
        o.clienteLocalId = co_await clienteLocalIdSiAplica_(d.idCliente);
        auto tarea = guardarDocumentoOffline(std::move(o));
        co_return co_await std::move(tarea);
    };

    if (usarOffline_()) {
        if (esActualizacion) {
            co_return escrituraFallida(
                errorOperacionVenta(QStringLiteral(u"No se puede editar una cotización del servidor sin "
                                                   u"internet. Crea una nueva cotización offline.")));
        }
        auto tarea = guardadoOfflineConCausa(guardarOffline(), nullptr);
        co_return co_await std::move(tarea);
    }

    if (esActualizacion) {
        DatosActualizarCotizacion a;
        a.descripcion = d.descripcion;
        a.formaPago = d.formaPago;
        a.idCliente = d.idCliente;
        a.idVenta = *d.idCotizacion;
        a.items = d.items;
        a.descuentoMonto = d.descuentoMonto;
        a.ivaPorcentaje = d.ivaPorcentaje;
        a.nombreCliente = d.nombreCliente;
        a.notas = d.notas;
        // Un cambio nunca se guarda en el equipo: tampoco en la cola genérica.
        OpcionesEnvio envio;
        envio.zona = ZonaSinColaHttp::activa();
        auto tarea = ventas_.actualizarCotizacion(std::move(a), envio);
        auto cambio = co_await intentar(tarea);
        const auto* e = cambio.falloDe<ErrorHttp>();
        if (!e || !esErrorDeRedOffline(*e) || !operacionesOfflineDisponibles()) co_return cambio;
        co_return escrituraFallida(ErrorHttp(
            e->tipo(), e->peticion(),
            QStringLiteral(u"Sin red al actualizar cotización. Reintenta cuando haya internet; "
                           u"no se creó un documento offline duplicado."),
            e->respuesta() ? std::optional<RespuestaHttp>(*e->respuesta()) : std::nullopt, e->causa()));
    }

    DatosCotizacion c;
    c.descripcion = d.descripcion;
    c.formaPago = d.formaPago;
    c.idCliente = d.idCliente;
    c.idempotencyKey = d.idempotencyKeyCrear.value_or(QString());
    c.items = d.items;
    c.descuentoMonto = d.descuentoMonto;
    c.ivaPorcentaje = d.ivaPorcentaje;
    c.nombreCliente = d.nombreCliente;
    c.notas = d.notas;
    c.uuid = uuid;
    c.idCotizacionOrigen = d.idCotizacionOrigen;
    auto alta = ventas_.crearCotizacion(std::move(c));
    auto creada = co_await intentar(alta);
    const std::exception_ptr fallo = creada.fallo();
    if (creada || !esErrorDeRedOffline(fallo)) co_return creada;
    if (baseOfflineInservible()) co_return sinGuardarOffline(fallo, nullptr);
    if (!operacionesOfflineDisponibles()) co_return creada;
    auto tarea = guardadoOfflineConCausa(guardarOffline(), fallo);
    co_return co_await std::move(tarea);
}

QCoro::Task<Resultado<VentaDocumento>>
VentaDocumentoOperacionesService::confirmarCotizacion(DatosConfirmarCotizacion d) {
    const bool puedeEncolar = d.documento && d.documento->idVenta == d.idVenta && d.idVenta > 0 &&
                              operacionesOfflineDisponibles() && registrado<OfflineVentaRepository>();
    const CobroOfflineVenta cobro = cobroDe(d);
    const IdentidadSesion dueno = ContextoOffline::duenoActual();

    if (usarOffline_()) {
        if (!puedeEncolar)
            co_return escrituraFallida(
                errorOperacionVenta(QStringLiteral(u"Confirmar cotización requiere internet")));
        auto tarea =
            guardadoOfflineConCausa(encolarConfirmacionOffline(*d.documento, cobro, std::nullopt, dueno), nullptr);
        co_return co_await std::move(tarea);
    }

    DatosConfirmarVenta c;
    c.formaPago = d.formaPago;
    c.formaPagoSat = d.formaPagoSat;
    c.terminacionTarjeta = d.terminacionTarjeta;
    c.folioPago = d.folioPago;
    c.tipoCobro = d.tipoCobro;
    c.idempotencyKey = d.idempotencyKey;
    c.idCliente = d.idCliente;
    c.nombreCliente = d.nombreCliente;
    // Antes de mandarla: si no llega la respuesta (ni a esta corrida), la cola la termina.
    const QString clave = puedeEncolar ? d.idempotencyKey.trimmed() : QString();
    if (!clave.isEmpty()) anotarEnDiario(DiarioEscrituras::tipoVentaConfirmar, clave, notaConfirmacion(*d.documento, cobro, clave));
    auto envio = ventas_.confirmarVenta(d.idVenta, std::move(c));
    // Cortada por el cierre sigue en duda: la cancelación sale de aquí sin cerrar el diario.
    auto hecha = co_await intentar(envio);
    const std::exception_ptr fallo = hecha.fallo();
    if (hecha || !esErrorDeRedOffline(fallo)) {
        // Contestó el servidor: ya no está en duda.
        cerrarEnDiario(clave);
        co_return hecha;
    }
    if (baseOfflineInservible()) co_return sinGuardarOffline(fallo, nullptr);
    if (!puedeEncolar) co_return hecha;
    auto tarea =
        guardadoOfflineConCausa(encolarConfirmacionOffline(*d.documento, cobro, d.idempotencyKey, dueno), fallo);
    auto encolada = co_await std::move(tarea);
    if (encolada) cerrarEnDiario(clave);
    co_return encolada;
}

QCoro::Task<Resultado<VentaDocumento>>
VentaDocumentoOperacionesService::crearVentaConfirmada(DatosVentaConfirmada d) {
    const QString uuid = uuidDelAlta(d.uuid);
    const CobroOfflineVenta cobro = cobroDe(d);
    // La venta es de quien cobra ahora: su copia sin red (que se guarda al llegar la falla) y su
    // nota llevan su usuario y su empresa, aunque para entonces la sesión sea de otro.
    const IdentidadSesion dueno = ContextoOffline::duenoActual();

    const auto guardarVentaOffline = [&d, uuid, dueno]() -> QCoro::Task<VentaDocumento> {
        DatosVentaOffline o = datosVentaOfflineDe(d, uuid, true, dueno);
        o.clienteLocalId = co_await clienteLocalIdSiAplica_(d.idCliente);
        o.formaPagoSat = d.formaPagoSat;
        o.terminacionTarjeta = d.terminacionTarjeta;
        o.folioPago = d.folioPago;
        o.tipoCobro = d.tipoCobro;
        auto tarea = guardarDocumentoOffline(std::move(o));
        co_return co_await std::move(tarea);
    };

    if (usarOffline_()) {
        auto tarea = guardadoOfflineConCausa(guardarVentaOffline(), nullptr);
        co_return co_await std::move(tarea);
    }

    DatosCotizacion c;
    c.descripcion = d.descripcion;
    c.formaPago = d.formaPago;
    c.idCliente = d.idCliente;
    c.idempotencyKey = d.idempotencyKeyCrear.value_or(QString());
    c.items = d.items;
    c.descuentoMonto = d.descuentoMonto;
    c.ivaPorcentaje = d.ivaPorcentaje;
    c.nombreCliente = d.nombreCliente;
    c.notas = d.notas;
    c.uuid = uuid;
    c.idCotizacionOrigen = d.idCotizacionOrigen;

    // Antes de mandarla: lo que el equipo guardaría sin red, con la clave del alta. Si la
    // respuesta no llega (ni a esta corrida del programa), la cola la sube con esa clave.
    const QString claveAlta = d.idempotencyKeyCrear.value_or(QString()).trimmed();
    bool anotada = false;
    if (!claveAlta.isEmpty() && operacionesOfflineDisponibles()) {
        DatosVentaOffline o = datosVentaOfflineDe(d, uuid, true, dueno);
        o.clienteLocalId = co_await clienteLocalIdSiAplica_(d.idCliente);
        o.formaPagoSat = d.formaPagoSat;
        o.terminacionTarjeta = d.terminacionTarjeta;
        o.folioPago = d.folioPago;
        o.tipoCobro = d.tipoCobro;
        anotarEnDiario(DiarioEscrituras::tipoVentaAlta, claveAlta, DiarioEscrituras::ventaOfflineComoJson(o));
        anotada = true;
    }
    const QString claveDiario = anotada ? claveAlta : QString();

    // En el mismo paso en que llega la cotización (antes de que corra nada más), lo que queda en
    // duda pasa a ser su confirmación, con su clave: un corte desde ahí repone solo la
    // confirmación, nunca otra alta de la venta.
    auto paso = std::make_shared<PasoAConfirmar>();
    OpcionesEnvio envio;
    envio.idEmpresa = ContextoOffline::empresaDe(dueno);
    envio.alTomarRespuesta = [paso, claveDiario, items = d.items, cobro, claveConfirmar = d.claveConfirmar](
                                 const RespuestaHttp& r) {
        paso->cotizacion = json::leerRegistro<VentaDocumento>(api::objetoDe(r));
        paso->claveConfirmacion = claveConfirmar ? claveConfirmar(paso->cotizacion->idVenta) : QString();
        if (claveDiario.isEmpty()) return;
        VentaDocumento creada = *paso->cotizacion;
        if (creada.items.isEmpty()) creada.items = items;
        sinDetenerLaVenta(intentarAhora([&] {
                              DiarioEscrituras::cambiar(
                                  claveDiario, DiarioEscrituras::tipoVentaConfirmar,
                                  notaConfirmacion(creada, cobro, paso->claveConfirmacion));
                          }),
                          QStringLiteral("No se anotó la confirmación de la venta: "));
    };

    std::optional<VentaDocumento> cotizacion;
    // Lo que no salió en línea: el alta o su confirmación; nada si la confirmación no se mandó.
    std::optional<Escritura> noSalio;
    // Cortada por el cierre sigue en duda: la cancelación sale de aquí sin cerrar el diario.
    auto alta = ventas_.crearCotizacion(std::move(c), std::move(envio));
    auto respuestaAlta = co_await intentar(alta);
    if (!respuestaAlta) {
        noSalio.emplace(std::move(respuestaAlta));
    } else {
        cotizacion = std::move(respuestaAlta).valor();
        // Quien cobró ya no tiene la sesión (salió y entró otro): su confirmación no sale con la
        // sesión de otro; queda en la cola, suya, y sube cuando él vuelva.
        if (SesionUsuario::esDe(dueno) || !operacionesOfflineDisponibles()) {
            auto confirmacion = confirmarCotizacionCreada_(d, *cotizacion, paso->claveConfirmacion, dueno);
            auto hecha = co_await intentar(confirmacion);
            if (hecha) {
                cerrarEnDiario(claveDiario);
                co_return hecha;
            }
            noSalio.emplace(std::move(hecha));
        }
    }
    const std::exception_ptr fallo = noSalio ? noSalio->fallo() : nullptr;
    if (noSalio && !esErrorDeRedOffline(fallo)) {
        // Contestó el servidor: ya no está en duda.
        cerrarEnDiario(claveDiario);
        co_return std::move(*noSalio);
    }
    if (noSalio && baseOfflineInservible()) co_return sinGuardarOffline(fallo, nullptr);
    if (noSalio && !operacionesOfflineDisponibles()) co_return std::move(*noSalio);
    if (!cotizacion) {
        auto tarea = guardadoOfflineConCausa(guardarVentaOffline(), fallo);
        auto guardada = co_await std::move(tarea);
        if (guardada) cerrarEnDiario(claveDiario);
        co_return guardada;
    }
    // La cotización ya está en el servidor: solo falta confirmarla. Guardar la venta entera
    // dejaría dos documentos de la misma venta.
    VentaDocumento creada = std::move(*cotizacion);
    // Las salidas de almacén de la confirmación salen de los renglones: si el servidor
    // contestó sin ellos, valen los que se mandaron.
    if (creada.items.isEmpty()) creada.items = d.items;
    const QString claveConfirmacion = paso->claveConfirmacion;
    auto tarea = guardadoOfflineConCausa(
        encolarConfirmacionOffline(std::move(creada), cobro,
                                   claveConfirmacion.isEmpty() ? std::nullopt
                                                               : std::optional<QString>(claveConfirmacion),
                                   dueno),
        fallo);
    auto encolada = co_await std::move(tarea);
    if (encolada) cerrarEnDiario(claveDiario);
    co_return encolada;
}

QCoro::Task<VentaDocumento>
VentaDocumentoOperacionesService::confirmarCotizacionCreada_(const DatosVentaConfirmada& d, VentaDocumento cotizacion,
                                                            QString claveConfirmacion, IdentidadSesion dueno) {
    DatosConfirmarVenta confirmar;
    confirmar.formaPago = d.formaPago;
    confirmar.formaPagoSat = d.formaPagoSat;
    confirmar.terminacionTarjeta = d.terminacionTarjeta;
    confirmar.folioPago = d.folioPago;
    confirmar.tipoCobro = d.tipoCobro;
    confirmar.idempotencyKey = claveConfirmacion;
    confirmar.idCliente = d.idCliente;
    confirmar.nombreCliente = d.nombreCliente;
    // Con la empresa de quien cobró, aunque la activa ya sea otra.
    OpcionesEnvio opciones;
    opciones.idEmpresa = ContextoOffline::empresaDe(dueno);
    auto envio = ventas_.confirmarVenta(cotizacion.idVenta, std::move(confirmar), std::move(opciones));
    co_return co_await std::move(envio);
}

QCoro::Task<VentaDocumento> VentaDocumentoOperacionesService::cancelarDocumento(qint64 idVenta) {
    auto* operaciones = buscarSiExiste<OfflineOperacionesRepository>();
    const bool disponible = operaciones && operaciones->disponible();
    if (idVenta < 0 && !disponible)
        throw errorOperacionVenta(QStringLiteral("Documento offline no disponible en este dispositivo"));
    if (idVenta >= 0) {
        auto tarea = ventas_.cancelarDocumento(idVenta, {}, {});
        co_return co_await std::move(tarea);
    }

    // El documento aún no existe en el servidor: la cancelación espera en la cola, detrás de su alta.
    EscrituraEnLinea<VentaDocumento> enLinea = [](ZonaSinColaHttp) -> QCoro::Task<VentaDocumento> {
        throw ErrorHttp(TipoErrorHttp::errorConexion, PeticionHttp::patch(kRutaVentasOffline),
                        QStringLiteral("Documento sin subir al servidor"));
        co_return VentaDocumento{};
    };
    ConstructorPayload payload = [idVenta] { return Json{{"idVenta", idVenta}, {"body", Json::object()}}; };
    // Todo en variables con nombre: g++ 12 destruye dos veces los temporales de una expresión
    // co_await que termina con una excepción.
    const QString descripcion = QStringLiteral("Cancelar venta %1").arg(idVenta);
    const QString opUuid = nuevoUuid();
    const QString tipo = QStringLiteral("venta.cancelar");
    auto tarea2 = operaciones->ejecutarConRespaldoOffline<VentaDocumento>(
        descripcion, std::move(enLinea), opUuid, std::move(payload), tipo, DeltasRespaldoOffline{});
    co_return co_await std::move(tarea2);
}

QCoro::Task<VentaTicket> VentaDocumentoOperacionesService::obtenerTicketHidratado(qint64 idVenta) {
    auto* locales = buscarSiExiste<OfflineVentaRepository>();
    if (idVenta >= 0 || !locales) co_return co_await ventas_.obtenerTicket(idVenta);

    const QList<Json> pendientes = co_await locales->listarPendientesComoResumen();
    for (const Json& fila : pendientes) {
        if (json::leerEntero(fila, "idVenta") != idVenta) continue;
        const QString localId = json::leerTexto(fila, "localId").trimmed();
        if (localId.isEmpty()) continue;
        auto tarea = locales->ticketLocalDesdeLocalId(localId);
        const auto ticket = co_await std::move(tarea);
        if (ticket) co_return VentaTicket::fromJson(*ticket);
    }
    throw errorOperacionVenta(QStringLiteral("Ticket offline no encontrado"));
}

QCoro::Task<VentaDocumento>
VentaDocumentoOperacionesService::actualizarDetalleCredito(qint64 idVenta, QString idempotencyKey,
                                                           QList<VentaLinea> items, QString notas,
                                                           double descuentoMonto, double ivaPorcentaje) {
    if (usarOffline_()) {
        throw errorOperacionVenta(
            QStringLiteral(
                u"Sin internet no se puede editar una venta a crédito. Reintenta cuando haya conexión."),
            QStringLiteral("/ventas/%1/credito-detalle").arg(idVenta));
    }
    DatosDetalleCredito d;
    d.idempotencyKey = std::move(idempotencyKey);
    d.items = std::move(items);
    d.notas = std::move(notas);
    d.descuentoMonto = descuentoMonto;
    d.ivaPorcentaje = ivaPorcentaje;
    // Solo en línea: la cola genérica tampoco debe quedarse con el cambio.
    OpcionesEnvio envio;
    envio.zona = ZonaSinColaHttp::activa();
    auto tarea = ventas_.actualizarDetalleCredito(idVenta, std::move(d), envio);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
