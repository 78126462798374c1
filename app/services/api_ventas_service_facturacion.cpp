#include "core/offline/diario_escrituras.h"
#include "core/offline/zona_sin_cola_http.h"
#include "core/network/api_respuestas.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/sesion_usuario.h"
#include "marco/texto_xml.h"
#include "services/api_ventas_service.h"
#include "services/api_ventas_service_comun.h"

namespace nuvra {

using namespace ventas_http;

namespace {

// Las opciones del timbrado: se revisa si están en blanco ya recortadas, pero viajan como
// las dio quien llama.
Json datosTimbrado(const DatosTimbrarVenta& d) {
    Json j{{"formaPagoSat", d.formaPagoSat}};
    const auto siHay = [&j](const char* clave, const QString& valor) {
        if (!valor.trimmed().isEmpty()) j[clave] = valor;
    };
    siHay("metodoPagoSat", d.metodoPagoSat);
    siHay("usoCfdi", d.usoCfdi);
    siHay("modoIva", d.modoIva);
    if (d.idClienteReceptor) j["idClienteReceptor"] = *d.idClienteReceptor;
    return j;
}

Json cuerpoCancelacion(const DatosCancelarFactura& d) {
    Json j{{"motivo", d.motivo}};
    if (d.folioSustitucion) ponerRecortado(j, "folioSustitucion", *d.folioSustitucion);
    return j;
}

VentaFacturaResultado facturaDe(const RespuestaHttp& r) {
    return json::leerRegistro<VentaFacturaResultado>(api::objetoDe(r));
}

// Un timbrado sale anotado en el diario como la petición que es: si el programa se cierra o
// se mata mientras espera, o se corta la conexión, queda en duda y la siguiente
// sincronización lo pide otra vez con la misma clave; el servidor que ya timbró contesta con
// el mismo CFDI. No queda copia para después: quien factura sabe en el momento que falló.
QCoro::Task<RespuestaHttp> enviarTimbrado(ClienteHttp& dio, PeticionHttp p, const QString& descripcion) {
    const bool conClave = !p.cabeceras.valor(QStringLiteral("Idempotency-Key")).trimmed().isEmpty();
    const Json nota = conClave ? DiarioEscrituras::notaPeticion(p, descripcion) : Json::object();
    const QString clave = conClave ? DiarioEscrituras::clavePeticion(json::leerTexto(nota, "uuid")) : QString();
    // Sin respuesta no se sabe si se timbró: queda en duda y se pide otra vez con la misma clave.
    DiarioEscrituras::SinRespuesta sinRespuesta{OperacionGuardadaOffline::mensajePendiente(descripcion), false};
    return DiarioEscrituras::enviarAnotada<RespuestaHttp>(
        DiarioEscrituras::tipoPeticion, clave, nota, std::move(sinRespuesta),
        [&dio, p = std::move(p)]() mutable { return dio.enviar(std::move(p)); });
}

QCoro::Task<Json> timbrarComplemento(ClienteHttp& dio, PeticionHttp p) {
    auto tarea = enviarTimbrado(dio, std::move(p), QStringLiteral("Complemento de pago"));
    co_return api::objetoDe(co_await std::move(tarea));
}

} // namespace

// El timbrado, el complemento de pago y las claves SAT de una línea no se guardan para
// después: quien factura debe saber en ese momento si el SAT timbró, y la revisión necesita
// las líneas que devuelve el servidor. Sin red fallan como cualquier petición.
QCoro::Task<VentaFacturaResultado> ApiVentasService::timbrarVenta(DatosTimbrarVenta d) {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(
        PeticionHttp::post(QStringLiteral("/ventas/%1/facturar").arg(d.idVenta), datosTimbrado(d)));
    ponerIdempotencyKey(p, d.idempotencyKey);
    const qint64 idVenta = d.idVenta;
    auto tarea = enviarTimbrado(dio(), std::move(p), QStringLiteral("Timbrado de venta"));
    VentaFacturaResultado r = facturaDe(co_await std::move(tarea));
    ticketsTrasTimbrado_.insert(idVenta);
    co_return r;
}

QCoro::Task<Json> ApiVentasService::previsualizarStampFactura(DatosTimbrarVenta d) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1/facturar/preview-stamp").arg(d.idVenta);
    const Json consulta = datosTimbrado(d);
    auto tarea = dio().get(rutaPeticion, consulta);
    const auto r = co_await std::move(tarea);
    co_return api::objetoDe(r);
}

QCoro::Task<Json> ApiVentasService::verificarEfosAntesFacturar(qint64 idVenta,
                                                               std::optional<qint64> idClienteReceptor) {
    Json consulta = Json::object();
    if (idClienteReceptor) consulta["idClienteReceptor"] = *idClienteReceptor;
    const QString rutaPeticion = QStringLiteral("/ventas/%1/facturar/check-efos").arg(idVenta);
    auto tarea = dio().get(rutaPeticion, std::move(consulta));
    const auto r = co_await std::move(tarea);
    co_return api::objetoDe(r);
}

QCoro::Task<VentaFacturaResultado> ApiVentasService::consultarFacturaVenta(qint64 idVenta) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1/factura").arg(idVenta);
    auto tarea = dio().get(rutaPeticion);
    co_return facturaDe(co_await std::move(tarea));
}

QCoro::Task<VentaFacturaResultado> ApiVentasService::cancelarFacturaVenta(DatosCancelarFactura d) {
    PeticionHttp p =
        PeticionHttp::post(QStringLiteral("/ventas/%1/factura/cancelar").arg(d.id), cuerpoCancelacion(d));
    ponerIdempotencyKey(p, d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return facturaDe(co_await std::move(tarea));
}

QCoro::Task<QString> ApiVentasService::descargarXmlFacturaVenta(qint64 idVenta) {
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas/%1/factura/xml").arg(idVenta));
    // Los bytes tal como llegan: el texto de la respuesta ya vendría leído como UTF-8.
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    // El XML dice su codificación: un CFDI en ISO-8859-1 leído como UTF-8 perdía sus acentos.
    co_return r.vacio() ? QString() : textoXmlSegunDeclaracion(r.bytes());
}

QCoro::Task<ResultadoEmailVenta> ApiVentasService::enviarEmailCfdiVenta(qint64 idVenta, QString pdfBase64) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1/factura/enviar-email").arg(idVenta);
    auto tarea = enviarEmail_(rutaPeticion, std::move(pdfBase64), "emailFactura");
    co_return co_await std::move(tarea);
}

// No es corrutina: el trabajo comprometido se liga así al alcance de la pantalla que espera,
// que al cerrarse deja de mirar y el desenlace se avisa por el shell.
QCoro::Task<Json> ApiVentasService::facturarPagoAbono(QString formaPagoSat, qint64 idAbono,
                                                      QString idempotencyKey) {
    const QString clave = clavesComplemento_.clave(QString::number(idAbono), [&] { return idempotencyKey; });
    // El complemento es de la sesión, lo pida la pantalla que lo pida: si se cierra mientras
    // espera, sigue hasta la respuesta y el shell dice cómo terminó.
    auto aviso = avisoComprometido<Json>(
        [](const Json& r) {
            QString uuid = json::leerTexto(r, "uuid").trimmed();
            if (uuid.isEmpty()) uuid = json::leerTexto(r, "uuidCfdiPago").trimmed();
            avisarHechoComprometido(QStringLiteral("CFDI P"), uuid.isEmpty()
                                                                  ? QStringLiteral("Complemento timbrado")
                                                                  : QStringLiteral("UUID: ") + uuid);
        },
        QStringLiteral("CFDI P"));
    // Lo anotado en las claves va dentro del trabajo: vale aunque la pantalla ya no esté.
    return SesionUsuario::actual()->comprometer<Json>(
        QStringLiteral("Ventas.complementoPago"),
        [this, claves = clavesComplemento_, formaPagoSat, idAbono, clave] {
            return claves.esperar(clave, enviarComplementoPago_(formaPagoSat, idAbono, clave));
        },
        std::move(aviso));
}

QCoro::Task<Json> ApiVentasService::enviarComplementoPago_(QString formaPagoSat, qint64 idAbono,
                                                           QString idempotencyKey) {
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::post(
        QStringLiteral("/ventas/abonos/%1/facturar-pago").arg(idAbono), Json{{"formaPagoSat", formaPagoSat}}));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = timbrarComplemento(dio(), std::move(p));
    co_return co_await std::move(tarea);
}

QCoro::Task<Json> ApiVentasService::cancelarComplementoPagoAbono(DatosCancelarFactura d) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/ventas/abonos/%1/factura-pago/cancelar").arg(d.id),
                                        cuerpoCancelacion(d));
    ponerIdempotencyKey(p, d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<VentaDocumento> ApiVentasService::actualizarSatLineaVenta(DatosSatLineaVenta d) {
    Json cuerpo = Json::object();
    if (d.idConcepto) {
        cuerpo["idConcepto"] = *d.idConcepto;
        cuerpo["recordar"] = d.recordar;
    } else {
        cuerpo["claveProdServ"] = d.claveProdServ.trimmed();
        cuerpo["claveUnidad"] = d.claveUnidad.trimmed().toUpper();
        cuerpo["objetoImp"] = d.objetoImp.trimmed();
    }
    const QString ruta = QStringLiteral("/ventas/%1/detalle/%2/sat").arg(d.idVenta).arg(d.idVentaDetalle);
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(PeticionHttp::patch(ruta, std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<VentaDocumento>(api::miembroObjeto(respuesta, "venta"));
}

QCoro::Task<qint64> ApiVentasService::obtenerIdClientePublicoGeneralFactura() {
    auto tarea = dio().get(QStringLiteral("/ventas/cliente-factura/publico-general"));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    const Json* id = json::campo(respuesta, "idCliente");
    if (!id || id->is_null()) co_return 0;
    if (id->is_number()) co_return json::aEntero(*id).value_or(0);
    bool ok = false;
    const qint64 n = json::textoDe(*id).toLongLong(&ok);
    co_return ok ? n : 0;
}

QCoro::Task<QList<ConceptoFacturable>> ApiVentasService::listarConceptosFacturables(QString q,
                                                                                    QString texto) {
    Json consulta = Json::object();
    ponerRecortado(consulta, "texto", texto);
    ponerRecortado(consulta, "q", q);
    consulta["limite"] = 12;
    auto tarea = dio().get(QStringLiteral("/conceptos-facturables"), std::move(consulta));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return api::leerLista<ConceptoFacturable>(
        api::miembroLista(respuesta, "conceptos", api::ElementoNoObjeto::omitir),
        &ConceptoFacturable::fromJson, api::ElementoNoObjeto::omitir);
}

QCoro::Task<ConceptoFacturable> ApiVentasService::crearConceptoFacturable(DatosConceptoFacturable d) {
    Json cuerpo{{"descripcion", d.descripcion.trimmed()},
                {"claveProdServ", d.claveProdServ.trimmed()},
                {"claveUnidad", d.claveUnidad.trimmed().toUpper()},
                {"objetoImp", d.objetoImp.trimmed()}};
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/conceptos-facturables"), std::move(cuerpo));
    ponerIdempotencyKey(p, d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<ConceptoFacturable>(api::miembroObjeto(respuesta, "concepto"));
}

} // namespace nuvra
