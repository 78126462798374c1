#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

#include "core/offline/offline_venta_repository.h"
#include "core/ui/app_snackbar.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"
#include "services/api_ventas_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace nuvra {

HistorialVentasController::HistorialVentasController(OpcionesHistorialVentas opciones)
    : embebido(opciones.embebido) {
    // La pantalla y los pasos de timbrado también toman `cargando`; al soltarse, corre la
    // recarga que quedó pendiente.
    vigiaCargando_ = cargando.addNotifier([this] {
        if (!cargando.value()) alSoltarCarga_();
    });
}

HistorialVentasController::~HistorialVentasController() = default;

void HistorialVentasController::onInit() {
    if (embebido) return;
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<HistorialVentasController> yo(this);
        empresa->ponerPaso(PasoEmpresa::historialVentas, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarHistorial();
        });
    }
}

void HistorialVentasController::onClose() {
    cerrando = true;
    recargaPendiente_ = false;
    if (!embebido)
        if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::historialVentas);
}

void HistorialVentasController::alSoltarCarga_() {
    if (!recargaPendiente_ || cerrando) return;
    recargaPendiente_ = false;
    // Fuera del aviso del cambio: la carga vuelve a escribir `cargando`.
    QTimer::singleShot(0, this, [this] { lanzar(cargarHistorial(), QStringLiteral("HistorialVentas")); });
}

QCoro::Task<> HistorialVentasController::cargarHistorial() {
    if (embebido || cerrando) co_return;
    if (cargando.value()) {
        recargaPendiente_ = true;
        co_return;
    }
    cargando = true;
    QPointer<HistorialVentasController> yo(this);
    const std::optional<Cliente> cliente = clienteFiltro.value();
    const FiltroLocalHistorial c{filtroTipo.value(),
                                   filtroEstado.value(),
                                   filtroCreditoPendiente.value(),
                                   filtroFacturado.value(),
                                   cliente ? cliente->idCliente : std::nullopt,
                                   textoBusqueda.value(),
                                   ordenarPorFolio.value()};
    try {
        FiltrosHistorialVentas f;
        f.tipoDocumento = c.tipo;
        f.estadoDocumento = c.estado;
        if (c.creditoPendiente) {
            f.formaPago = QStringLiteral("CREDITO");
            f.estadoCobro = QStringLiteral("PENDIENTE");
            f.soloConSaldo = true;
        }
        f.buscar = c.texto;
        f.idCliente = c.idCliente.value_or(0);
        f.ordenarPorFolio = c.porFolio;
        f.soloFacturadas = c.facturado;
        QList<VentaDocumentoResumen> servidor;
        try {
            auto peticion = buscar<ApiVentasService>().obtenerHistorial(f);
            servidor = co_await std::move(peticion);
        } catch (const ErrorHttp&) {
            // Sin servidor la lista sigue con los documentos del equipo, sin aviso.
            servidor.clear();
        }
        if (!yo) co_return;
        if (c.facturado) servidor.removeIf([](const VentaDocumentoResumen& r) { return !r.tieneFacturaTimbrada(); });

        QList<VentaDocumentoResumen> lista;
        if (auto* offline = buscarSiExiste<OfflineVentaRepository>()) {
            auto lectura = offline->listarPendientesComoResumen();
            const QList<Json> pendientes = co_await std::move(lectura);
            if (!yo) co_return;
            QList<VentaDocumentoResumen> locales;
            for (const Json& j : pendientes) {
                // El lector del servidor no conoce las marcas locales: todos estos son del equipo.
                VentaDocumentoResumen r = VentaDocumentoResumen::fromJson(j);
                r.esLocal = true;
                r.localId = json::leerTextoOpcional(j, "localId");
                if (pasaFiltroLocalHistorial(r, c)) locales.push_back(std::move(r));
            }
            lista = mezclarLocalesHistorial(locales, servidor);
        } else {
            lista = std::move(servidor);
        }
        historial = ordenarHistorial(lista, c.porFolio);
        podarSeleccionUnirTrasCarga_();
        if (pagina.value() > totalPaginas()) pagina = totalPaginas();
    } catch (const ErrorHttp& e) {
        if (yo) AppSnackbar::error(e.mensaje().isEmpty() ? QStringLiteral("No se pudo cargar historial") : e.mensaje());
    } catch (const std::exception&) {
        if (yo) AppSnackbar::error(QStringLiteral("No se pudo cargar historial"));
    }
    if (yo) cargando = false;
}

QCoro::Task<> HistorialVentasController::recargarAlEntrarRuta() {
    QPointer<HistorialVentasController> yo(this);
    auto consulta = esAdministrador_();
    const bool admin = co_await std::move(consulta);
    if (!yo) co_return;
    esAdministrador = admin;
    pagina = 1;
    co_await cargarHistorial();
}

int HistorialVentasController::totalPaginas() const {
    const qsizetype n = historial.value().size();
    const int tam = qMax(1, porPagina.value());
    if (n == 0) return 1;
    return int((n + tam - 1) / tam);
}

QList<VentaDocumentoResumen> HistorialVentasController::historialPagina() const {
    const QList<VentaDocumentoResumen>& todos = historial.value();
    const qsizetype tam = qMax(1, porPagina.value());
    const qsizetype desde = qsizetype(pagina.value() - 1) * tam;
    if (desde < 0 || desde >= todos.size()) return {};
    return todos.mid(desde, qMin(tam, todos.size() - desde));
}

std::optional<QString> HistorialVentasController::tipoDocumentoUnirActivo() const {
    const DocumentosSeleccionUnir& docs = documentosSeleccionUnir.value();
    if (docs.isEmpty()) return std::nullopt;
    return docs.first().second.tipoDocumento.toUpper();
}

bool HistorialVentasController::esVentaCreditoUnible_(const VentaDocumentoResumen& r) {
    return r.esCreditoPendiente() && r.estadoDocumento.toUpper() != u"CANCELADA" && !r.tieneFacturaTimbrada() &&
           r.uuidCfdi.trimmed().isEmpty() && std::abs(r.saldoPendiente - r.total) <= 0.01;
}

bool HistorialVentasController::esCotizacionAbiertaUnible_(const VentaDocumentoResumen& r) {
    return r.tipoDocumento.toUpper() == u"COTIZACION" && r.estadoDocumento.toUpper() == u"ABIERTA" &&
           !r.tieneVentaGenerada();
}

bool HistorialVentasController::elegibleConTipo_(const VentaDocumentoResumen& r,
                                                 const std::optional<QString>& tipoActivo) {
    if (r.esLocal || r.idVenta < 1) return false;
    const QString tipo = r.tipoDocumento.toUpper();
    if (tipoActivo && tipo != *tipoActivo) return false;
    return tipo == u"COTIZACION" ? esCotizacionAbiertaUnible_(r) : esVentaCreditoUnible_(r);
}

bool HistorialVentasController::documentoElegibleParaUnir(const VentaDocumentoResumen& r) const {
    return elegibleConTipo_(r, tipoDocumentoUnirActivo());
}

void HistorialVentasController::podarSeleccionUnirTrasCarga_() {
    const QList<qint64> ids = idsSeleccionUnir.value();
    if (ids.isEmpty()) return;
    QHash<qint64, const VentaDocumentoResumen*> porId;
    const QList<VentaDocumentoResumen>& lista = historial.value();
    for (const auto& r : lista)
        porId.insert(r.idVenta, &r);
    DocumentosSeleccionUnir docs = documentosSeleccionUnir.value();
    QList<qint64> quedan;
    for (const qint64 id : ids) {
        const auto it = porId.constFind(id);
        if (it == porId.constEnd()) {
            quedan.push_back(id);
            continue;
        }
        // La elegibilidad se mide con lo que sigue marcado en ese momento.
        const std::optional<QString> tipoActivo =
            docs.isEmpty() ? std::nullopt : std::optional<QString>(docs.first().second.tipoDocumento.toUpper());
        if (elegibleConTipo_(**it, tipoActivo)) {
            quedan.push_back(id);
            for (auto& d : docs)
                if (d.first == id) d.second = **it;
        } else {
            docs.removeIf([id](const QPair<qint64, VentaDocumentoResumen>& d) { return d.first == id; });
        }
    }
    documentosSeleccionUnir = docs;
    idsSeleccionUnir = quedan;
}

QCoro::Task<bool> HistorialVentasController::esAdministrador_() {
    if (buscarSiExiste<CapacidadesService>()) {
        const AppCapacidades caps = CapacidadesService::deSesion();
        co_return caps.esAdministrador() || caps.esSuperAdmin();
    }
    QString rol;
    if (auto* sesion = buscarSiExiste<AuthSessionStore>()) rol = sesion->leerRolUsuario().value_or(QString());
    if (rol.trimmed().isEmpty()) {
        if (auto* auth = buscarSiExiste<AuthRepository>()) {
            try {
                auto perfil = auth->obtenerPerfil();
                const PerfilUsuario p = co_await std::move(perfil);
                rol = p.rol;
            } catch (const std::exception&) {
                // Sin perfil, sin rol: no es administrador salvo que lo diga el rol guardado.
                rol.clear();
            }
        }
    }
    const QString r = rol.trimmed();
    const AppCapacidades caps =
        CapacidadesService::deSesion(r.isEmpty() ? QStringLiteral("INSTALADOR") : r);
    co_return caps.esAdministrador();
}

} // namespace nuvra
