#include "geovia/src/capture/background_gps_uploader.h"

#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/capture/fuente_ubicacion_gps.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/maps/origen_cliente.h"
#include "marco/errores_globales.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QTimeZone>
#include <cmath>

namespace nuvra {

namespace {

using namespace std::chrono_literals;

bool esRazonManejadaGps(const std::optional<QString>& omitido) {
    return omitido && (*omitido == u"throttle" || *omitido == u"dedupe" || *omitido == u"t_invalido");
}

std::optional<QString> textoRecortadoFondo(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    const QString s = json::textoDe(*v).trimmed();
    if (s.isEmpty()) return std::nullopt;
    return s;
}

QString estadoTrasAck(const std::optional<QString>& omitido) {
    return omitido && *omitido == u"t_invalido" ? QStringLiteral("descartado") : QStringLiteral("enviado");
}

QString iaDe(const Json& punto) {
    const Json* ia = json::campo(punto, "ia");
    return ia && !ia->is_null() ? json::textoDe(*ia).trimmed() : QString();
}

std::function<bool()>& sondeoRedFondoGps() {
    static std::function<bool()> f;
    return f;
}

// Sin red: el sistema no ve más interfaz que "ninguna". Una falla de la consulta, o nadie que
// sepa decirlo, cuenta como con red.
bool sinRedFondoGps() {
    return intentarAhora([] { return sondeoRedFondoGps() && !sondeoRedFondoGps()(); }).valorO(false);
}

// Un punto que el servidor contesta 400 o 422 no entrará nunca: no debe frenar a los demás.
bool rechazoDefinitivoGps(int estado) {
    return estado == 400 || estado == 422;
}

struct EnvioDetalladoGps {
    std::optional<EnvioColaGps> envio;
    int estadoHttp = 0;
};

Json puntoParaServidor(const Json& punto) {
    Json p = Json::object();
    if (const Json* v = json::campo(punto, "lat")) p["lat"] = *v;
    if (const Json* v = json::campo(punto, "lng")) p["lng"] = *v;
    if (const Json* v = json::campo(punto, "acc"); v && !v->is_null()) p["acc"] = *v;
    if (const Json* v = json::campo(punto, "vel"); v && !v->is_null()) p["velocidadKmh"] = *v;
    return p;
}

bool trDe(const Json& punto) {
    const Json* tr = json::campo(punto, "tr");
    return tr && tr->is_boolean() && tr->get<bool>();
}

QCoro::Task<> logFondo(QString detalle, QString evento, std::optional<double> lat = std::nullopt,
                       std::optional<double> lng = std::nullopt, std::optional<double> acc = std::nullopt,
                       std::optional<double> vel = std::nullopt, std::optional<qint64> tMs = std::nullopt,
                       std::optional<QString> enBd = std::nullopt) {
    std::optional<QDateTime> en;
    if (tMs) en = QDateTime::fromMSecsSinceEpoch(*tMs, QTimeZone::utc());
    auto registro = GpsCaptureLogService::registrarEstatico(detalle, evento, acc, en, enBd, lat, lng, vel);
    co_await std::move(registro);
}

} // namespace

bool EnvioColaGps::ackCola() const {
    return historialInsertado || esRazonManejadaGps(omitido) || reportadoEn.has_value();
}

ClienteFondoGps::ClienteFondoGps(const QString& baseUrl, const GpsBackgroundCredentials& c)
    : cliente_(OpcionesClienteHttp{baseUrl, 20s, 30s, {}}) {
    cabeceras_.poner(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + c.token);
    if (c.idEmpresa > 0) cabeceras_.poner(QStringLiteral("X-Id-Empresa"), QString::number(c.idEmpresa));
    cabeceras_.poner(QStringLiteral("X-NUVRA-Client-App"), QStringLiteral("nuvra-mobile"));
    cabeceras_.poner(QStringLiteral("Accept"), QStringLiteral("application/json"));
}

QCoro::Task<RespuestaHttp> ClienteFondoGps::post(const QString& ruta, Json cuerpo) {
    PeticionHttp p = PeticionHttp::post(ruta, CuerpoHttp(std::move(cuerpo)));
    p.cabeceras = cabeceras_;
    auto envio = cliente_.enviar(std::move(p));
    co_return co_await std::move(envio);
}

ClienteFondoGps BackgroundGpsUploader::crearCliente(const QString& baseUrl,
                                                    const GpsBackgroundCredentials& c) {
    return ClienteFondoGps(baseUrl, c);
}

namespace {

QCoro::Task<EnvioDetalladoGps> enviarPuntoDetallado(ClienteFondoGps& cliente, Json punto) {
    EnvioDetalladoGps d;
    Json cuerpo = puntoParaServidor(punto);
    cuerpo["tiempoReal"] = trDe(punto);
    cuerpo["compartiendo"] = "S";
    cuerpo["origenCliente"] = OrigenCliente::detectar().toStdString();
    cuerpo["desdeCola"] = true;
    if (const Json* t = json::campo(punto, "t")) cuerpo["t"] = *t;
    auto envio = cliente.post(QStringLiteral("/monitoreo/ubicacion"), std::move(cuerpo));
    auto enviado = co_await intentar(envio);
    if (!enviado) {
        // Sin envío el punto sigue en la cola; el estado dice si el servidor no lo aceptará nunca.
        if (const auto* e = enviado.falloDe<ErrorHttp>()) d.estadoHttp = e->estadoHttp();
        co_return d;
    }
    const RespuestaHttp& r = *enviado;
    d.estadoHttp = r.estado;
    if (!r.esJson() || !r.json().is_object()) co_return d;
    EnvioColaGps e;
    e.reportadoEn = textoRecortadoFondo(json::campo(r.json(), "reportadoEn"));
    e.historialInsertado = historialInsertadoDe(json::campo(r.json(), "historialInsertado"));
    e.omitido = textoRecortadoFondo(json::campo(r.json(), "omitido"));
    d.envio = e;
    co_return d;
}

} // namespace

void BackgroundGpsUploader::ponerSondeoRed(std::function<bool()> hayRed) {
    sondeoRedFondoGps() = std::move(hayRed);
}

QCoro::Task<std::optional<EnvioColaGps>> BackgroundGpsUploader::enviarPunto(ClienteFondoGps& cliente,
                                                                            Json punto) {
    auto envio = enviarPuntoDetallado(cliente, std::move(punto));
    const EnvioDetalladoGps d = co_await std::move(envio);
    co_return d.envio;
}

namespace {

// Los lotes de 100 de la cola; true si el servidor se hizo cargo de toda. Una falla sale tal cual.
QCoro::Task<bool> subirPorLotes(ClienteFondoGps& cliente, Json puntos) {
    int total = 0;
    const int n = static_cast<int>(puntos.size());
    for (int desde = 0; desde < n; desde += 100) {
        const int hasta = std::min(n, desde + 100);
        Json lote = Json::array();
        for (int i = desde; i < hasta; ++i) {
            const Json& p = puntos[static_cast<size_t>(i)];
            Json q = puntoParaServidor(p);
            if (const Json* t = json::campo(p, "t"); t && !t->is_null()) q["t"] = *t;
            q["tr"] = trDe(p);
            lote.push_back(std::move(q));
        }
        Json cuerpo = Json::object();
        cuerpo["origenCliente"] = OrigenCliente::detectar().toStdString();
        cuerpo["puntos"] = std::move(lote);
        auto envio = cliente.post(QStringLiteral("/monitoreo/ubicacion/lote"), std::move(cuerpo));
        const RespuestaHttp r = co_await std::move(envio);
        const Json& resp = r.esJson() ? r.json() : Json::object();
        const Json* reportados = json::campo(resp, "reportadoEnPorIndice");
        const Json* historial = json::campo(resp, "historialInsertadoPorIndice");
        const Json* omitidos = json::campo(resp, "omitidoPorIndice");
        const bool sinHistorial = !historial || !historial->is_array() || historial->empty();
        auto elemento = [](const Json* lista, int i) -> const Json* {
            if (!lista || !lista->is_array() || i >= static_cast<int>(lista->size())) return nullptr;
            return &(*lista)[static_cast<size_t>(i)];
        };
        int ack = 0;
        if (reportados && reportados->is_array()) {
            for (int i = 0; i < hasta - desde; ++i) {
                const auto omitido = textoRecortadoFondo(elemento(omitidos, i));
                const Json* reportado = elemento(reportados, i);
                const bool ok = historialInsertadoDe(elemento(historial, i)) ||
                                esRazonManejadaGps(omitido) ||
                                (sinHistorial && reportado && !reportado->is_null());
                if (!ok) break;
                // Un punto que el servidor nunca aceptará ("t_invalido") sale como descartado.
                const QString ia = iaDe(puntos[static_cast<size_t>(desde + i)]);
                if (!ia.isEmpty()) {
                    auto marca = GpsDiaArchivoService::marcarEstatico(ia, estadoTrasAck(omitido),
                                                                      textoRecortadoFondo(reportado));
                    co_await std::move(marca);
                }
                ++ack;
            }
        }
        if (ack == 0) co_return false;
        total += ack;
        if (ack < hasta - desde) break;
    }
    auto recorte = GpsColaStore::removerPrefijo(total);
    const auto resto = co_await std::move(recorte);
    co_return resto.has_value();
}

// La cola de uno en uno, hasta el primero que el servidor no reciba. Una falla sale tal cual.
QCoro::Task<> subirUnoPorUno(ClienteFondoGps& cliente) {
    auto lectura = GpsColaStore::leer();
    const auto cola = co_await std::move(lectura);
    if (!cola || cola->empty()) co_return;
    auto lote = BackgroundGpsUploader::vaciarPorLote(cliente, *cola);
    if (co_await std::move(lote)) co_return;
    int ack = 0;
    for (const Json& punto : *cola) {
        auto envio = enviarPuntoDetallado(cliente, punto);
        const EnvioDetalladoGps d = co_await std::move(envio);
        const QString ia = iaDe(punto);
        if (!d.envio && rechazoDefinitivoGps(d.estadoHttp)) {
            // Sale con el prefijo reconocido y la subida sigue con el siguiente.
            if (!ia.isEmpty()) {
                auto marca = GpsDiaArchivoService::marcarEstatico(ia, QStringLiteral("descartado"));
                co_await std::move(marca);
            }
            ++ack;
            continue;
        }
        if (!d.envio || !d.envio->ackCola()) break;
        if (!ia.isEmpty()) {
            auto marca = GpsDiaArchivoService::marcarEstatico(ia, estadoTrasAck(d.envio->omitido),
                                                              d.envio->reportadoEn);
            co_await std::move(marca);
        }
        ++ack;
    }
    if (ack > 0) {
        auto recorte = GpsColaStore::removerPrefijo(ack);
        co_await std::move(recorte);
    }
}

} // namespace

QCoro::Task<bool> BackgroundGpsUploader::vaciarPorLote(ClienteFondoGps& cliente, Json puntos) {
    if (puntos.empty()) co_return true;
    // Un lote que no se pudo subir deja la cola para el envío de uno en uno.
    auto lotes = subirPorLotes(cliente, std::move(puntos));
    auto subida = co_await intentar(lotes);
    co_return std::move(subida).valorO(false);
}

QCoro::Task<> BackgroundGpsUploader::vaciarCola(ClienteFondoGps& cliente) {
    auto subida = co_await intentar(subirUnoPorUno(cliente));
    ignorarFallo(subida, "lo que no subió sigue en la cola para la siguiente vuelta");
}

QCoro::Task<> BackgroundGpsUploader::vaciarCola(QString baseUrl,
                                                std::optional<GpsBackgroundCredentials> creds) {
    if (!creds) co_return;
    ClienteFondoGps cliente = crearCliente(baseUrl, *creds);
    auto subida = BackgroundGpsUploader::vaciarCola(cliente);
    co_await std::move(subida);
}

namespace {

// Una vuelta del despertador: la posición, su archivo, su envío y la subida de la cola. Una
// falla sale tal cual.
QCoro::Task<bool> despertar(QString baseUrl, GpsBackgroundCredentials creds) {
    auto latido = GpsStreamLatido::estaVivo();
    if (co_await std::move(latido)) {
        auto l = logFondo(QStringLiteral("omitido: el GPS de la app ya está capturando"),
                          QStringLiteral("despertador"));
        co_await std::move(l);
        co_return true;
    }
    {
        auto l = logFondo(QStringLiteral("despertador: tarea de fondo del sistema"),
                          QStringLiteral("despertador"));
        co_await std::move(l);
    }
    auto& fuente = FuenteUbicacionGps::actual();
    auto activo = fuente.servicioActivo();
    if (!co_await std::move(activo)) {
        auto l = logFondo(QStringLiteral("despertador: GPS apagado"), QStringLiteral("error"));
        co_await std::move(l);
        co_return true;
    }
    auto consultaPermiso = fuente.permiso();
    const PermisoUbicacionGps permiso = co_await std::move(consultaPermiso);
    if (permiso == PermisoUbicacionGps::denegado || permiso == PermisoUbicacionGps::denegadoParaSiempre) {
        auto l = logFondo(QStringLiteral("despertador: sin permiso"), QStringLiteral("permiso"));
        co_await std::move(l);
        co_return true;
    }
    const bool sinRed = sinRedFondoGps();
    // Sin una posición (ni fresca ni reciente y buena) el despertar solo sube la cola.
    auto toma = co_await intentar(fuente.posicionActual(sinRed ? 45s : 25s));
    std::optional<FixGps> fix = std::move(toma).comoOpcional();
    if (!fix && !sinRed) {
        auto ultima = co_await intentar(fuente.ultimaConocida());
        if (ultima && *ultima) {
            const FixGps& conocida = **ultima;
            const qint64 edadMs = Reloj::actual().ahoraMs() - conocida.tMs;
            if (edadMs > 90000) {
                auto l = logFondo(QStringLiteral("despertador: lastKnown viejo ") +
                                      QString::number(edadMs / 60000) + QStringLiteral("min"),
                                  QStringLiteral("error"));
                co_await std::move(l);
            } else if (std::isfinite(conocida.precisionM) && conocida.precisionM <= 50) {
                fix = conocida;
            }
        }
    }
    if (!fix) {
        auto l = logFondo(sinRed ? QStringLiteral("despertador: sin GPS (sin red; no se usa aproximada)")
                                 : QStringLiteral("despertador: sin coordenadas"),
                          QStringLiteral("error"));
        co_await std::move(l);
        auto subida = BackgroundGpsUploader::vaciarCola(baseUrl, creds);
        co_await std::move(subida);
        co_return true;
    }
    const bool precisionFinita = std::isfinite(fix->precisionM);
    const std::optional<double> acc =
        precisionFinita ? std::optional<double>(fix->precisionM) : std::nullopt;
    if (!precisionFinita || fix->precisionM > (sinRed ? 80.0 : 50.0)) {
        auto l = logFondo(sinRed ? QStringLiteral("despertador sin red: precision insuficiente")
                                 : QStringLiteral("despertador: precision insuficiente (aproximada?)"),
                          QStringLiteral("filtrado"), fix->lat, fix->lng, acc);
        co_await std::move(l);
        auto subida = BackgroundGpsUploader::vaciarCola(baseUrl, creds);
        co_await std::move(subida);
        co_return true;
    }
    const double vel =
        std::isfinite(fix->velocidadMs) && fix->velocidadMs > 0.3 ? fix->velocidadMs * 3.6 : 0.0;
    auto archivo = GpsDiaArchivoService::archivarEstatico(fix->lat, fix->lng, fix->tMs, acc, vel,
                                                          QStringLiteral("despertador"), false);
    const std::optional<QString> idArchivo = co_await std::move(archivo);
    Json punto = Json::object();
    punto["lat"] = fix->lat;
    punto["lng"] = fix->lng;
    punto["acc"] = acc ? Json(*acc) : Json(nullptr);
    punto["vel"] = vel;
    punto["t"] = fix->tMs;
    punto["tr"] = false;
    if (idArchivo && !idArchivo->isEmpty()) punto["ia"] = idArchivo->toStdString();
    {
        auto l = logFondo(QStringLiteral("despertador"), QStringLiteral("capturado"), fix->lat, fix->lng,
                          acc, vel, fix->tMs);
        co_await std::move(l);
    }
    ClienteFondoGps cliente = BackgroundGpsUploader::crearCliente(baseUrl, creds);
    const QString ia = idArchivo.value_or(QString());
    auto envio = BackgroundGpsUploader::enviarPunto(cliente, punto);
    const auto r = co_await std::move(envio);
    if (r && r->ackCola()) {
        const QString estado = estadoTrasAck(r->omitido);
        auto marca = GpsDiaArchivoService::marcarEstatico(ia, estado, r->reportadoEn);
        co_await std::move(marca);
        const QString detalle =
            r->omitido ? QStringLiteral("despertador ") + *r->omitido : QStringLiteral("despertador");
        auto l = logFondo(detalle,
                          estado == u"enviado" ? QStringLiteral("enviado") : QStringLiteral("filtrado"),
                          fix->lat, fix->lng, std::nullopt, std::nullopt, fix->tMs, r->reportadoEn);
        co_await std::move(l);
    } else {
        // Sin acuse del historial el punto queda en la cola y el día lo marca encolado; sin red,
        // la cola llena se anota en la bitácora de captura.
        std::function<void(QString)> alSaturarse;
        if (!r)
            alSaturarse = [](QString texto) {
                GpsCaptureLogService::registrar(texto, QStringLiteral("error"));
            };
        auto enCola = GpsColaStore::encolar(punto, std::move(alSaturarse));
        co_await std::move(enCola);
        auto marca = GpsDiaArchivoService::marcarEstatico(ia, QStringLiteral("encolado"));
        co_await std::move(marca);
        const QString detalle =
            r ? QStringLiteral("despertador sin ACK historial") : QStringLiteral("despertador sin red/error");
        auto l = logFondo(detalle, QStringLiteral("encolado"), fix->lat, fix->lng, std::nullopt, std::nullopt,
                          fix->tMs);
        co_await std::move(l);
    }
    auto subida = BackgroundGpsUploader::vaciarCola(cliente);
    co_await std::move(subida);
    // El cliente no guarda conexiones propias: no hay nada que cerrar.
    co_return true;
}

} // namespace

QCoro::Task<bool> BackgroundGpsUploader::ejecutar(QString baseUrl, GpsBackgroundCredentials creds) {
    auto despierto = despertar(std::move(baseUrl), std::move(creds));
    auto vuelta = co_await intentar(despierto);
    if (vuelta) co_return *vuelta;
    // El despertador no tiene a quién avisar: la falla queda en la bitácora del GPS.
    auto l = logFondo(QStringLiteral("despertador: ") + textoDeExcepcion(vuelta.fallo(), QStringLiteral("error")),
                      QStringLiteral("error"));
    co_await std::move(l);
    co_return false;
}

} // namespace nuvra
