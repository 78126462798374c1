#include "services/api_cuentas_cxp_service.h"

#include "core/network/api_respuestas.h"
#include "core/network/idempotency_key.h"
#include "core/offline/diario_escrituras.h"
#include "services/api_ahorros_service.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

CintaCxp cintaCxpDe(const RespuestaHttp& r) {
    return json::leerRegistro<CintaCxp>(api::objetoDe(r));
}

QString rutaTitular(TipoTitularCxp tipo, qint64 idTitular) {
    return QStringLiteral("/cuentas-cxp/") + TipoTitularCxpApi::ruta(tipo) + u'/' + api::segmento(idTitular);
}

QString rutaMovimiento(qint64 idMovimiento) {
    return QStringLiteral("/cuentas-cxp/movimientos/") + api::segmento(idMovimiento);
}

} // namespace

ApiCuentasCxpService::ApiCuentasCxpService()
    : ApiClienteBase(15s, 25s) {}

QCoro::Task<ResumenCxp> ApiCuentasCxpService::resumen() {
    auto tarea = dio().get(QStringLiteral("/cuentas-cxp/resumen"));
    co_return json::leerRegistro<ResumenCxp>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::cinta(TipoTitularCxp tipo, qint64 idTitular) {
    auto tarea = dio().get(rutaTitular(tipo, idTitular));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::crearGrupo(TipoTitularCxp tipo, qint64 idTitular,
                                                       QString nombreGrupo) {
    Json cuerpo{{"nombreGrupo", nombreGrupo}};
    auto tarea = dio().post(rutaTitular(tipo, idTitular) + QStringLiteral("/grupos"), std::move(cuerpo));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::actualizarGrupo(qint64 idCuentaCxp,
                                                            std::optional<QString> nombreGrupo,
                                                            std::optional<QString> fechaVencimiento,
                                                            bool quitarFecha) {
    Json cuerpo = Json::object();
    if (nombreGrupo) cuerpo["nombreGrupo"] = *nombreGrupo;
    if (quitarFecha)
        cuerpo["fechaVencimiento"] = nullptr;
    else if (fechaVencimiento)
        cuerpo["fechaVencimiento"] = *fechaVencimiento;
    auto tarea =
        dio().patch(QStringLiteral("/cuentas-cxp/grupos/") + api::segmento(idCuentaCxp), std::move(cuerpo));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::agregarRenglon(TipoTitularCxp tipo, qint64 idTitular,
                                                           QString nombreGrupo, QString textoCaptura,
                                                           QString concepto, double monto) {
    Json cuerpo{{"nombreGrupo", nombreGrupo},
                {"textoCaptura", textoCaptura},
                {"concepto", concepto},
                {"monto", monto}};
    const QString semilla = TipoTitularCxpApi::ruta(tipo) + QString::number(idTitular) + textoCaptura;
    PeticionHttp p =
        PeticionHttp::post(rutaTitular(tipo, idTitular) + QStringLiteral("/movimientos"), std::move(cuerpo));
    const QString clave = claves_.clave(QStringLiteral("cxp-renglon"), semilla);
    ponerIdempotencyKey(p, clave);
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return cintaCxpDe(r);
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::editarRenglon(qint64 idMovimiento, QString textoCaptura,
                                                          QString concepto, double monto) {
    Json cuerpo{{"textoCaptura", textoCaptura}, {"concepto", concepto}, {"monto", monto}};
    auto tarea = dio().patch(rutaMovimiento(idMovimiento), std::move(cuerpo));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::ocultarRenglon(qint64 idMovimiento) {
    auto tarea = dio().patch(rutaMovimiento(idMovimiento) + QStringLiteral("/ocultar"));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::abonar(TipoTitularCxp tipo, qint64 idTitular, double monto,
                                                   QString metodoPago, QString fuente, QString nota,
                                                   std::optional<QString> nombreGrupo,
                                                   std::optional<ComprobanteArchivo> comprobante,
                                                   QString idempotencyKey, OpcionesEnvio envio) {
    FormularioMultiparte f;
    f.campo(QStringLiteral("monto"), lecturaAhorro::montoTexto(monto));
    f.campo(QStringLiteral("metodoPago"), metodoPago);
    f.campo(QStringLiteral("fuente"), fuente);
    f.campo(QStringLiteral("nota"), nota);
    if (nombreGrupo) f.campo(QStringLiteral("nombreGrupo"), *nombreGrupo);
    if (comprobante) api::agregarComprobante(f, *comprobante);
    PeticionHttp p =
        PeticionHttp::post(rutaTitular(tipo, idTitular) + QStringLiteral("/abono"), std::move(f));
    ponerIdempotencyKey(p, idempotencyKey);
    p.limiteEnvio = 60s;
    envio.aplicar(p);
    const QString clave = p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed();
    // La repetición desde la cola ya tiene su copia.
    const bool anotar = !clave.isEmpty() && !envio.zona.estaActiva() &&
                        (!comprobante || comprobante->bytes.size() <= kMaximoComprobanteEnEquipo);
    Json abono = Json::object();
    if (anotar) {
        abono["tipo"] = TipoTitularCxpApi::ruta(tipo);
        abono["idTitular"] = idTitular;
        abono["monto"] = monto;
        abono["metodoPago"] = metodoPago;
        abono["fuente"] = fuente;
        abono["nota"] = nota;
        if (nombreGrupo) abono["nombreGrupo"] = *nombreGrupo;
        if (comprobante)
            abono["comprobante"] = Json{{"nombre", comprobante->nombre}, {"mimeType", comprobante->mimeType}};
    }
    // El comprobante (hasta 8 MB) se pasa a base64 y se escribe en la nota en el hilo de la base.
    auto cuerpo = [fila = DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"), QStringLiteral("abonar"), abono),
                   bytes = anotar && comprobante ? std::optional<QByteArray>(comprobante->bytes)
                                                 : std::optional<QByteArray>()]() mutable {
        if (bytes) fila["payload"]["comprobante"]["base64"] = QString::fromLatin1(bytes->toBase64());
        return std::move(fila);
    };
    auto tarea = DiarioEscrituras::enviarAnotadaEnTrabajador<RespuestaHttp>(
        DiarioEscrituras::tipoFila, anotar ? clave : QString(), std::move(cuerpo),
        DiarioEscrituras::SinRespuesta{OperacionGuardadaOffline::mensajePendiente(QStringLiteral("El abono")), false},
        [this, p = std::move(p)]() mutable { return dio().enviar(std::move(p)); });
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<CintaCxp>(api::miembroObjeto(r, "cinta"));
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::repetirAbono(Json a, OpcionesEnvio envio) {
    const QString clave = json::leerTexto(a, "idempotencyKey").trimmed();
    if (clave.isEmpty()) throw ErrorFormato("Abono sin clave de idempotencia");
    std::optional<ComprobanteArchivo> comprobante;
    if (const Json* c = json::campo(a, "comprobante"); c && c->is_object()) {
        comprobante = ComprobanteArchivo{
            QByteArray::fromBase64(json::leerTexto(*c, "base64").toLatin1()), json::leerTexto(*c, "nombre"),
            json::leerTexto(*c, "mimeType")};
    }
    auto tarea = abonar(TipoTitularCxpApi::desde(Json(json::leerTexto(a, "tipo").toUpper())),
                        json::leerEntero(a, "idTitular"), json::leerDoble(a, "monto"),
                        json::leerTexto(a, "metodoPago"), json::leerTexto(a, "fuente"), json::leerTexto(a, "nota"),
                        json::leerTextoOpcional(a, "nombreGrupo"), std::move(comprobante), clave, envio);
    co_return co_await std::move(tarea);
}

QCoro::Task<CintaCxp> ApiCuentasCxpService::anularPago(qint64 idPago) {
    auto tarea = dio().patch(QStringLiteral("/cuentas-cxp/pagos/") + api::segmento(idPago) +
                             QStringLiteral("/anular"));
    co_return cintaCxpDe(co_await std::move(tarea));
}

QCoro::Task<PaginaHistorialCxp> ApiCuentasCxpService::historial(ClaseHistorialCxp clase, QString busqueda,
                                                                std::optional<qint64> antesDe) {
    Json consulta{{"clase", ClaseHistorialCxpApi::api(clase)}, {"limite", 60}};
    api::ponerTextoSiHay(consulta, "q", busqueda);
    if (antesDe) consulta["antesDe"] = *antesDe;
    auto tarea = dio().get(QStringLiteral("/cuentas-cxp/historial"), std::move(consulta));
    co_return json::leerPagina<PaginaHistorialCxp>(api::objetoDe(co_await std::move(tarea)), {"eventos"});
}

QCoro::Task<QList<AcreedorCxp>> ApiCuentasCxpService::acreedores() {
    auto tarea = dio().get(QStringLiteral("/cuentas-cxp/acreedores"));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return api::leerLista<AcreedorCxp>(api::listaDe(r), &AcreedorCxp::fromJson,
                                          api::ElementoNoObjeto::omitir);
}

QCoro::Task<AcreedorCxp> ApiCuentasCxpService::crearAcreedor(QString nombre, QString notas,
                                                             QString telefono) {
    Json cuerpo{{"nombre", nombre}, {"telefono", telefono}, {"notas", notas}};
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/cuentas-cxp/acreedores"), std::move(cuerpo));
    const QString clave = claves_.clave(QStringLiteral("cxp-acreedor"), nombre);
    ponerIdempotencyKey(p, clave);
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return json::leerRegistro<AcreedorCxp>(api::objetoDe(r));
}

QCoro::Task<> ApiCuentasCxpService::ocultarAcreedor(qint64 idAcreedor) {
    auto tarea = dio().patch(QStringLiteral("/cuentas-cxp/acreedores/") + api::segmento(idAcreedor) +
                             QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

} // namespace nuvra
