// Las clases de fila que sube el propio núcleo: las operaciones tipadas, que van en lotes al
// servicio de sincronización, y las peticiones HTTP guardadas tal cual.
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "marco/json/json.h"
#include "marco/registro.h"

#include <utility>

namespace nuvra {

namespace {

// El payload guardado de la fila; vacío si no se deja leer (el lote ya la subió).
Json guardadoDe(const OutboxItem& fila) {
    try {
        return fila.payload();
    } catch (...) {
        return Json::object();
    }
}

std::optional<AltaLocalSync> altaDeVenta(const OutboxItem& fila) {
    return AltaLocalSync{QStringLiteral("venta"), fila.localId};
}

// Las altas de artículo y cliente ligan el registro que nombra su "entidadUuid".
std::function<std::optional<AltaLocalSync>(const OutboxItem&)> altaDeEntidad(QString entidad) {
    return [entidad](const OutboxItem& fila) -> std::optional<AltaLocalSync> {
        const QString localId = json::leerTexto(guardadoDe(fila), "entidadUuid");
        if (localId.isEmpty()) return std::nullopt;
        return AltaLocalSync{entidad, localId};
    };
}

QCoro::Task<> ventaSubida(OutboxItem fila, ResultadoOperacionSync resultado) {
    QString folio;
    if (resultado.respuesta) {
        if (const Json* f = json::campo(*resultado.respuesta, "folio"); f && !f->is_null()) folio = json::textoDe(*f);
    }
    auto tarea = buscar<OfflineVentaRepository>().aplicarResultadoSync(
        fila.localId, folio, resultado.idEntidad.value_or(0), resultado.motivoRevision, resultado.requiereRevision);
    co_await std::move(tarea);
}

QCoro::Task<> ventaRechazada(OutboxItem fila, QString mensaje) {
    auto tarea = buscar<OfflineVentaRepository>().marcarEstado(fila.localId, QStringLiteral("error"), mensaje);
    co_await std::move(tarea);
}

// Las altas de artículo y cliente dejan el id del servidor en la caché, en el registro que
// nombra su "entidadUuid".
using MarcarServerId = QCoro::Task<> (OfflineCacheRepository::*)(QString, qint64);
std::function<QCoro::Task<>(OutboxItem, ResultadoOperacionSync)> ligarEnCache(MarcarServerId marcar) {
    return [marcar](OutboxItem fila, ResultadoOperacionSync resultado) -> QCoro::Task<> {
        if (!resultado.idEntidad || *resultado.idEntidad <= 0) co_return;
        const QString entidad = json::leerTexto(guardadoDe(fila), "entidadUuid");
        if (entidad.isEmpty()) co_return;
        auto tarea = (buscar<OfflineCacheRepository>().*marcar)(entidad, *resultado.idEntidad);
        co_await std::move(tarea);
    };
}

QCoro::Task<> articuloActualizado(OutboxItem fila, ResultadoOperacionSync) {
    const Json guardado = guardadoDe(fila);
    Json datos = Json::object();
    if (const Json* p = json::campo(guardado, "payload"); p && p->is_object()) datos = *p;
    const QString articulo = json::leerTexto(datos, "articuloLocalId");
    if (articulo.isEmpty()) co_return;
    auto tarea = buscar<OfflineCacheRepository>().marcarArticuloDirty(articulo, false);
    co_await std::move(tarea);
}

// Una operación tipada: sube en el lote de su empresa, en el orden de su rango, cuando el
// cliente de sincronización está registrado.
TipoFilaSync operacion(QString tipo, int rango) {
    TipoFilaSync t;
    t.entityType = QStringLiteral("sync_op");
    t.op = std::move(tipo);
    t.orden = rango;
    t.puedeSubir = [] { return ServidorSync::actual().disponible(); };
    return t;
}

} // namespace

void registrarTiposSyncNucleo(RegistroTiposSync& registro) {
    // Las de un tipo sin entrada propia van al final del lote.
    registro.registrar(operacion(QString(), 99));

    auto articuloCrear = operacion(QStringLiteral("articulo.crear"), 10);
    articuloCrear.altaLocal = altaDeEntidad(QStringLiteral("articulo"));
    articuloCrear.alSubir = ligarEnCache(&OfflineCacheRepository::marcarArticuloServerId);
    registro.registrar(std::move(articuloCrear));
    auto articuloActualizar = operacion(QStringLiteral("articulo.actualizar"), 11);
    articuloActualizar.alSubir = &articuloActualizado;
    registro.registrar(std::move(articuloActualizar));
    auto clienteCrear = operacion(QStringLiteral("cliente.crear"), 12);
    clienteCrear.altaLocal = altaDeEntidad(QStringLiteral("cliente"));
    clienteCrear.alSubir = ligarEnCache(&OfflineCacheRepository::marcarClienteServerId);
    registro.registrar(std::move(clienteCrear));
    registro.registrar(operacion(QStringLiteral("cliente.actualizar"), 13));

    auto ventaCrear = operacion(QStringLiteral("venta.crear"), 20);
    ventaCrear.altaLocal = &altaDeVenta;
    ventaCrear.alSubir = &ventaSubida;
    ventaCrear.alFallar = &ventaRechazada;
    registro.registrar(std::move(ventaCrear));
    auto ventaConfirmar = operacion(QStringLiteral("venta.confirmar"), 21);
    ventaConfirmar.alSubir = &ventaSubida;
    ventaConfirmar.alFallar = &ventaRechazada;
    registro.registrar(std::move(ventaConfirmar));

    const std::pair<const char*, int> resto[] = {
        {"venta.cancelar", 22},     {"venta.abono", 30},          {"venta.liquidar", 31},
        {"venta.ajustar_saldo", 32}, {"venta.devolver", 33},       {"ingreso.crear", 40},
        {"proveedor.devolucion", 41}, {"inventario.ajuste", 42},   {"inventario.conteo", 43},
        {"caja.movimiento", 50},    {"caja.entrega", 51},         {"caja.corte", 60},
    };
    for (const auto& [tipo, rango] : resto)
        registro.registrar(operacion(QString::fromLatin1(tipo), rango));

    // Las peticiones guardadas suben siempre, en su orden, por su propia pasada. Una que el
    // servidor rechaza va a conflicto enseguida, con su texto, para que el usuario la reintente
    // o la descarte; salvo el 5xx de un servidor que sí contestó y el 409 de una petición igual
    // que aún se está procesando.
    TipoFilaSync http;
    http.entityType = QStringLiteral("http");
    http.decidirFalla = [](const FallaSync& falla, AlcanceFallaSync alcance) {
        const bool rechazo =
            falla.clase == ClaseFallaSync::sinPermiso || falla.clase == ClaseFallaSync::conflicto ||
            (falla.clase == ClaseFallaSync::respuesta && falla.estado < 500 && !falla.enCurso);
        if (!rechazo) return decisionComunSync(falla, alcance);
        DecisionFallaSync d;
        d.fila = DecisionFallaSync::Fila::conflicto;
        return d;
    };
    registro.registrar(std::move(http));
}

} // namespace nuvra
