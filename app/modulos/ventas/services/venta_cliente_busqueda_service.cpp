/*
 * Supplies customer suggestions while the user types and carries out the quick registration of a
 * customer. A search filters a list that is fetched from the server once and kept in memory, or
 * asks the local cache when there is no connection and the local database is open. Searches are
 * numbered through ultimaBusqueda_ so that an older one can't overwrite the suggestions of a newer
 * one, and those that overlap share one request through cargaEnCurso_, listaCargada_ and the
 * cargaClientesTerminada signal. Customers registered meanwhile are merged into the same list.
 */
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"

#include "core/network/claves_en_duda.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_cliente_service.h"

#include <QPointer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

// Lets phones be compared whatever their punctuation: "(55) 1234-5678" and "55 1234 5678" both
// give "5512345678". A country prefix is kept, so it does make two numbers differ.
QString soloCifrasTelefono(const QString& texto) {
    QString r;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') r += c;
    }
    return r;
}

// Las altas locales primero y, detrás, la lista sin los que ellas ya traen (el mismo id).
QList<Cliente> unirAltasLocales(const QList<Cliente>& altas, const QList<Cliente>& lista) {
    QList<Cliente> r = altas;
    for (const Cliente& c : lista) {
        // A customer without an id is never taken as repeated; without that first check, two empty
        // ids would compare equal and one customer would be lost.
        const bool repetido =
            c.idCliente && std::any_of(altas.cbegin(), altas.cend(),
                                       [&c](const Cliente& a) { return a.idCliente == c.idCliente; });
        if (!repetido) r << c;
    }
    return r;
}

} // namespace

ApiClienteService& VentaClienteBusquedaService::api_() {
    return buscar<ApiClienteService>();
}

// Being offline is not enough: both services must be registered and the database open. In any
// other case the callers go to the server.
bool VentaClienteBusquedaService::sinConexionConBaseLocal() {
    auto* conexion = buscarSiExiste<ConnectivityService>();
    auto* db = buscarSiExiste<OfflineDb>();
    return conexion && db && !conexion->online.value() && db->abierta();
}

QList<Cliente> VentaClienteBusquedaService::filtrarSugerencias(const QList<Cliente>& clientes,
                                                              const QString& consulta) {
    // The query must arrive already in lower case, as buscarClientes passes it, because only the
    // customer's texts are lowered here. The id matches on any part, so "12" finds 12, 112 and
    // 120, and a customer without an id is compared as "0".
    QList<Cliente> r;
    for (const Cliente& c : clientes) {
        const QString id = QString::number(c.idCliente.value_or(0));
        if (c.nombreCliente.toLower().contains(consulta) || c.aliasCliente.toLower().contains(consulta) ||
            id.contains(consulta)) {
            r << c;
        }
    }
    return r;
}

void VentaClienteBusquedaService::limpiarSugerencias() {
    // Raising the number makes the searches still waiting out of date, so a late reply can't bring
    // the suggestions back.
    ++ultimaBusqueda_;
    sugerenciasClientes = QList<Cliente>{};
}

QCoro::Task<> VentaClienteBusquedaService::buscarClientes(QString texto) {
    // Taken before the first wait and even for a blank text, so emptying the box also retires the
    // searches under way.
    const quint64 numero = ++ultimaBusqueda_;
    // Una búsqueda más nueva ya manda.
    const auto vigente = [this, numero] { return ultimaBusqueda_ == numero; };
    const QString consulta = texto.trimmed().toLower();
    if (consulta.isEmpty()) {
        sugerenciasClientes = QList<Cliente>{};
        co_return;
    }

    if (sinConexionConBaseLocal()) {
        // Una copia ilegible no sugiere nada.
        auto encontrados = co_await intentar(sugerenciasDeCache_(consulta));
        if (vigente()) sugerenciasClientes = std::move(encontrados).valorO({});
        co_return;
    }

    // Una sola petición de la lista: las búsquedas que llegan mientras tanto la esperan.
    bool espero = false;
    // The conditions are checked again after each signal, since another load may have started by
    // the time this search resumes.
    while (!listaCargada_ && cargaEnCurso_) {
        espero = true;
        co_await qCoro(this, &VentaClienteBusquedaService::cargaClientesTerminada);
    }
    if (espero && !listaCargada_) {
        // La petición que se esperaba falló: como ella, sin sugerencias.
        if (vigente()) sugerenciasClientes = QList<Cliente>{};
        co_return;
    }
    if (!listaCargada_) {
        // Set before the wait, so a search that starts in the meantime joins this request instead
        // of sending its own.
        cargaEnCurso_ = true;
        cargandoClientesBusqueda = true;
        auto lista = co_await intentar(clientesDelServidor_());
        const bool fallo = !lista;
        // The flags and the list are settled before the signal is emitted, because the searches it
        // wakes read them to tell success from failure.
        cargaEnCurso_ = false;
        cargandoClientesBusqueda = false;
        if (!fallo) {
            // The reply may lack customers registered while it was on its way, so those go first
            // and win over the same id: 9 registered and a reply of 3, 9, 5 give 9, 3, 5. If the
            // load fails they stay noted for the next one.
            clientesCargados = unirAltasLocales(altasDuranteCarga_, *lista);
            altasDuranteCarga_.clear();
            listaCargada_ = true;
        }
        Q_EMIT cargaClientesTerminada();
        if (fallo) {
            // listaCargada_ is still false here, so the next search asks the server again.
            if (vigente()) sugerenciasClientes = QList<Cliente>{};
            co_return;
        }
    }
    // A search that is out of date still leaves the list loaded for the others; only its
    // suggestions are dropped.
    if (!vigente()) co_return;
    sugerenciasClientes = filtrarSugerencias(clientesCargados, consulta).mid(0, kMaxSugerencias);
}

QCoro::Task<QList<Cliente>> VentaClienteBusquedaService::sugerenciasDeCache_(QString consulta) {
    QList<Cliente> encontrados;
    auto* cache = buscarSiExiste<OfflineCacheRepository>();
    if (!cache) co_return encontrados;
    // The query is handed to the cache and the rows that come back are not filtered again, only
    // cut at kMaxSugerencias.
    auto tarea = cache->listarClientesCache(consulta);
    const QList<Json> filas = co_await std::move(tarea);
    for (const Json& f : filas) {
        if (encontrados.size() >= kMaxSugerencias) break;
        encontrados << Cliente::fromJson(f);
    }
    co_return encontrados;
}

// Reads afresh on each call instead of using clientesCargados, and lets failures through to the
// caller.
QCoro::Task<QList<Cliente>> VentaClienteBusquedaService::obtenerClientesSeleccionables() {
    if (sinConexionConBaseLocal()) {
        QList<Cliente> lista;
        if (auto* cache = buscarSiExiste<OfflineCacheRepository>()) {
            auto lectura = cache->listarClientesCache();
            const QList<Json> filas = co_await std::move(lectura);
            for (const Json& f : filas)
                lista << Cliente::fromJson(f);
        }
        co_return lista;
    }
    auto pedido = api_().obtenerClientes(false);
    co_return co_await std::move(pedido);
}

// Any failure becomes an empty optional, so the caller can't tell an unknown customer from a
// network error.
QCoro::Task<std::optional<Cliente>> VentaClienteBusquedaService::obtenerClientePorIdSilencioso(qint64 idCliente) {
    auto pedido = clientePorIdDelServidor_(idCliente);
    auto leido = co_await intentar(pedido);
    co_return std::move(leido).comoOpcional();
}

QCoro::Task<QList<Cliente>> VentaClienteBusquedaService::clientesDelServidor_() {
    auto pedido = api_().obtenerClientes(false);
    co_return co_await std::move(pedido);
}

QCoro::Task<Cliente> VentaClienteBusquedaService::clientePorIdDelServidor_(qint64 idCliente) {
    auto pedido = api_().obtenerClientePorId(idCliente);
    co_return co_await std::move(pedido);
}

QCoro::Task<Resultado<Cliente>> VentaClienteBusquedaService::crearCliente(Cliente cliente) {
    // El alta no es de este servicio, que se va con la ruta: la lleva la sesión, con una clave
    // que vuelve en el reintento mientras el desenlace del anterior siga incierto.
    auto claves = ClavesEnDuda::deSesion(QStringLiteral("cliente-alta-rapida"));
    const QString nombre = cliente.nombreCliente.trimmed().toUpper();
    // Name and phone are normalised first, so a retry that differs only in case, outer spaces or
    // punctuation asks for the same key: " ana " with "55-12" and "ANA" with "5512" both give
    // "ANA|5512".
    const QString clave = claves.clave(QStringLiteral("cliente-alta"), nombre + u'|' + soloCifrasTelefono(cliente.telefonoCliente));
    // The sending lambda copies the keys and the customer and does not capture this service, so it
    // can go on after the service is gone. The API service is captured by reference and must
    // outlive the sending.
    auto envio = SesionUsuario::actual()->comprometer<Cliente>(
        QStringLiteral("Ventas.altaCliente"),
        [&api = api_(), claves, clave, cliente] { return claves.esperar(clave, api.crearCliente(cliente, clave)); },
        avisoComprometido<Cliente>(QStringLiteral("Cliente"), QStringLiteral("Cliente ") + nombre + QStringLiteral(" registrado"),
                                   QStringLiteral("Offline")));
    auto creado = co_await intentar(envio);
    if (creado.guardado()) {
        // El alta quedó en el equipo como la de sin red.
        Cliente local = cliente;
        // The temporary id is worked out from the key of this sending, which ties the returned
        // copy to it; the other fields stay as they were entered.
        local.idCliente = OfflineCacheRepository::idTemporalDeAltaEnviada(clave);
        co_return local;
    }
    // A success or any other failure is returned as it came, for the caller to examine.
    co_return creado;
}

QCoro::Task<Cliente> VentaClienteBusquedaService::resolverClienteConId(Cliente cliente) {
    // Un id temporal es el de una copia en el equipo: el servidor aún no lo conoce.
    if (cliente.idCliente && *cliente.idCliente != 0) co_return cliente;
    // Reached only with a missing or zero id, so customers that already have one cost no request.
    auto pedido = api_().obtenerClientes(false);
    const QList<Cliente> todos = co_await std::move(pedido);
    const QString nombre = cliente.nombreCliente.trimmed().toUpper();
    const QString telefono = soloCifrasTelefono(cliente.telefonoCliente);
    for (const Cliente& c : todos) {
        // Name and phone must both match, and the first match in the server's order wins. Two
        // phones without digits count as equal, so the name alone decides then. With no match the
        // customer goes back unchanged, still without a usable id, and the caller has to check for
        // that.
        if (c.nombreCliente.trimmed().toUpper() == nombre && soloCifrasTelefono(c.telefonoCliente) == telefono)
            co_return c;
    }
    co_return cliente;
}

void VentaClienteBusquedaService::registrarClienteEnCache(const Cliente& cliente) {
    // Puts the customer first and removes an earlier entry with the same id, so registering it
    // again updates it. One without an id is added each time.
    clientesCargados = unirAltasLocales({cliente}, clientesCargados);
    // The running request will replace clientesCargados when it ends, so the customer is also
    // noted here to be merged into the reply.
    if (cargaEnCurso_) altasDuranteCarga_ = unirAltasLocales({cliente}, altasDuranteCarga_);
}

} // namespace nuvra
