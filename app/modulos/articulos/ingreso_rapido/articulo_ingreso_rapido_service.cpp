/*
 * Turns a confirmed quick stock form into up to four steps, in this order: article data, related
 * products, stock correction and goods receipt. guardarConfirmacion is the way in that turns
 * failures into a message; the methods under it throw. A step stored on the device for lack of
 * network lets the next ones run, while any other failure stops the chain with the earlier steps
 * already done. Suppliers and departments are cached in the service and dropped when the company
 * changes or the session closes. The keys of unanswered sends live apart from those caches, for
 * the whole process.
 */
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/formato/formato_cantidad.h"
#include "core/network/claves_en_duda.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/error_red_offline.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "marco/operacion_guardada_offline.h"
#include "core/services/descripcion_html_service.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_pantalla.h"
#include "services/api_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/api_proveedor_service.h"
#include "services/api_reinversion_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDateTime>
#include <QHash>
#include <cmath>
#include <stdexcept>

namespace nuvra {

namespace {

// Anota el primer aviso de un paso que quedó guardado en el equipo; cualquier otro fallo
// sigue hacia quien llama.
template <class T> void anotarSinConexion(const Resultado<T>& hecho, std::optional<QString>& aviso) {
    // Call it only with a failed result: when there is no stored notice it rethrows hecho.fallo(),
    // and rethrowing a null exception_ptr is undefined behaviour.
    if (const auto* g = hecho.guardado()) {
        if (!aviso) aviso = g->mensaje();
        return;
    }
    // a mano: registrarIngresoConFormulario falla como toda tarea de servicio, lanzando; el
    // fallo de un paso corta los que siguen y llega tal cual a quien espera.
    std::rethrow_exception(hecho.fallo());
}

// La clave va en una cabecera y el SKU lo escribe el usuario: solo caracteres seguros.
QString parteSegura(const QString& texto) {
    // Each character outside the list becomes a hyphen, accented letters included, so "AB 1/2"
    // gives "AB-1-2". Different SKUs can end up equal ("A/1" and "A 1"), so the result does not
    // identify an article by itself.
    QString salida;
    for (const QChar c : texto) {
        const bool segura = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                            c == QLatin1Char('_') || c == QLatin1Char('-');
        salida.append(segura ? c : QLatin1Char('-'));
    }
    return salida;
}

// Milliseconds since the epoch, digits without hyphens: registrarIngresoRapido relies on that to
// cut the time back out of a key.
qint64 msAhora() {
    return Reloj::actual().ahora().toMSecsSinceEpoch();
}

// Las claves de los ajustes e ingresos rápidos cuyo envío quedó sin respuesta: el mismo
// movimiento del mismo artículo otra vez lleva la misma y el stock no se mueve dos veces.
ClavesEnDuda& clavesRapidas() {
    // One instance for the whole process, created on first use and shared by adjustments and
    // receipts; the "ajuste|" and "ingreso|" prefixes keep their signatures apart.
    static ClavesEnDuda claves;
    return claves;
}

using ParGrupos = std::pair<std::optional<qint64>, std::optional<qint64>>;

// Keyed by article so that two lists compare equal whatever their order. Only the two groups are
// compared, and if an article appears twice the last entry wins.
QHash<qint64, ParGrupos> mapaRelaciones(const QList<ArticuloRelacionAgrupada>& lista) {
    QHash<qint64, ParGrupos> m;
    for (const auto& r : lista)
        m.insert(r.idArticulo, {r.idGrupoCompatibilidad, r.idGrupoCompatibilidadInverso});
    return m;
}

} // namespace

// The hooks look the service up each time they run instead of capturing this, so a call that
// arrives when the service is no longer registered does nothing.
void ArticuloIngresoRapidoService::onInit() {
    GanchosSesion::actuales().invalidarCachesIngresoRapido = [] {
        if (auto* s = buscarSiExiste<ArticuloIngresoRapidoService>()) s->invalidarCachesTrasCierreSesion();
    };
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->ponerPaso(PasoEmpresa::ingresoRapido, [](qint64) -> QCoro::Task<> {
            if (auto* s = buscarSiExiste<ArticuloIngresoRapidoService>()) {
                s->invalidarCacheProveedores();
                s->invalidarCacheDepartamentos();
            }
            // Nothing is awaited here; the co_return is what makes the lambda a coroutine, as its
            // Task return type needs.
            co_return;
        });
    }
}

// Takes back both registrations of onInit, the session hook and the company step.
void ArticuloIngresoRapidoService::onClose() {
    GanchosSesion::actuales().invalidarCachesIngresoRapido = {};
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::ingresoRapido);
}

// The cached list came from the previous source, so it is dropped and the next read uses the new
// loader. An empty loader goes back to ApiProveedorService.
void ArticuloIngresoRapidoService::fijarCargadorProveedores(CargadorProveedoresIngreso cargador) {
    cargadorProveedores_ = std::move(cargador);
    proveedores_.reset();
}

bool ArticuloIngresoRapidoService::puedeListarProveedores() {
    auto* capacidades = buscarSiExiste<CapacidadesService>();
    // Without the capabilities service the answer is no, and suppliers are not requested.
    return capacidades && capacidades->capacidades.value().puedeListarProveedores();
}

QCoro::Task<QList<ProveedorIngreso>> ArticuloIngresoRapidoService::obtenerProveedoresActivos() {
    // The permission is checked before the cache, so losing it hides a list that was already
    // loaded. The empty list returned here is not cached: once the permission is back, the next
    // call loads normally.
    if (!puedeListarProveedores()) co_return QList<ProveedorIngreso>{};
    if (proveedores_) {
        // A copy leaves the method, so what the caller does with the list does not reach the
        // cached one.
        auto copia = *proveedores_;
        co_return copia;
    }
    QList<ProveedorIngreso> lista;
    if (cargadorProveedores_) {
        // The local copy keeps the function and its captures alive while it runs, even if
        // fijarCargadorProveedores replaces the member during the wait.
        auto cargador = cargadorProveedores_;
        lista = co_await cargador();
    } else {
        // Los proveedores visibles del cliente de proveedores (sin los ocultos).
        auto tarea = buscar<ApiProveedorService>().obtenerProveedores();
        const QList<Proveedor> proveedores = co_await std::move(tarea);
        for (const Proveedor& p : proveedores) {
            // A supplier without an id is left out, since the receipt refers to suppliers by id.
            if (p.idProveedor) lista.push_back({*p.idProveedor, p.nombreProveedor});
        }
    }
    // Reached only when the load succeeded: a failure throws before this line and the next call
    // tries again. An empty list is cached too, because the optional tells "loaded and empty" from
    // "not loaded".
    proveedores_ = lista;
    co_return lista;
}

QCoro::Task<QList<Departamento>> ArticuloIngresoRapidoService::obtenerDepartamentosActivos() {
    // Same cache rules as for suppliers, but with no permission check in front.
    if (departamentos_) {
        auto copia = *departamentos_;
        co_return copia;
    }
    auto tarea = buscar<ApiDepartamentoService>().obtenerDepartamentos(false);
    QList<Departamento> lista = co_await std::move(tarea);
    departamentos_ = lista;
    co_return lista;
}

QCoro::Task<IngresoStockRapidoDatosDialogo>
ArticuloIngresoRapidoService::cargarDatosDialogo(ArticuloListaItem fila) {
    IngresoStockRapidoDatosDialogo datos;
    // Sin proveedores o sin departamentos el diálogo abre igual, con la lista vacía.
    auto proveedores = obtenerProveedoresActivos();
    auto leidos = co_await intentar(proveedores);
    datos.proveedores = std::move(leidos).valorO({});
    auto departamentos = obtenerDepartamentosActivos();
    auto leidas = co_await intentar(departamentos);
    datos.departamentos = std::move(leidas).valorO({});
    // Only the id of the row is used; the dialog gets the article as the server has it now. Unlike
    // the two lists, this read is not wrapped in intentar, so its failure reaches the caller.
    auto tarea = buscar<ApiArticuloService>().obtenerArticuloPorId(fila.idArticulo);
    datos.articulo = co_await std::move(tarea);
    co_return datos;
}

void ArticuloIngresoRapidoService::invalidarCachesTrasCierreSesion() {
    invalidarCacheProveedores();
    invalidarCacheDepartamentos();
}

void ArticuloIngresoRapidoService::invalidarCacheDepartamentos() {
    departamentos_.reset();
}

void ArticuloIngresoRapidoService::invalidarCacheProveedores() {
    proveedores_.reset();
}

QCoro::Task<ArticuloListaItem>
ArticuloIngresoRapidoService::actualizarArticuloDesdeFormulario(IngresoStockRapidoFormulario f,
                                                                ArticuloListaItem a, bool aplicarStock) {
    // What the form edits comes from f; what it does not edit (unit of measure, decimals, series
    // control, preferred supplier and the like) is copied from a, so that the update sends the
    // current values.
    DatosArticulo d;
    d.nombreArticulo = f.nombre;
    d.descripcion = f.descripcionHtml;
    if (!f.notasInternas.trimmed().isEmpty()) d.notasInternas = f.notasInternas;
    d.urlWeb = f.urlWeb;
    d.sku = f.sku;
    d.skuProveedor = f.skuProveedor;
    d.codigoBarras = f.codigoBarras;
    d.claveProdServ = f.claveProdServ;
    // A blank value, spaces included, falls back to "H87", and objetoImp to "02"; anything else
    // goes as written, untrimmed. guardarArticuloSinConexion_ repeats both defaults, so the two
    // must change together.
    d.claveUnidad = f.claveUnidad.trimmed().isEmpty() ? QStringLiteral("H87") : f.claveUnidad;
    d.objetoImp = f.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : f.objetoImp;
    d.precioVenta = f.precioVenta;
    d.precioCompra = f.precioCompra;
    // The stock of the row, not the form's target: quantities move through
    // registrarAjusteCorreccion and registrarIngresoRapido.
    d.stock = a.stock;
    d.stockMinimo = f.stockMinimo;
    d.unidadMedida = a.unidadMedida;
    d.permiteDecimales = a.permiteDecimales;
    d.separarGananciaInventario = a.separarGananciaInventario;
    d.esServicio = a.esServicio;
    d.excluirMasVendidos = f.excluirMasVendidos;
    // Normalised only when the form brings a location: " a-3 " is sent as "A-3".
    if (f.ubicacion) d.ubicacion = f.ubicacion->trimmed().toUpper();
    d.controlaSerie = a.controlaSerie;
    d.idProveedorPreferido = a.idProveedorPreferido;
    d.idDepartamento = f.idDepartamento;
    d.idCategoriaArticulo = f.idCategoriaArticulo;
    d.idRecursoImagen = f.idRecursoImagen;
    d.imagenUrl = f.imagenUrl;
    d.idRecursoImagen2 = f.idRecursoImagen2;
    d.imagenUrl2 = f.imagenUrl2;
    d.idRecursoImagen3 = f.idRecursoImagen3;
    d.imagenUrl3 = f.imagenUrl3;
    d.imagenes = f.imagenes;
    d.idEtiquetas = f.idsEtiquetas;
    auto tarea = buscar<ApiArticuloService>().actualizarArticulo(a.idArticulo, d, aplicarStock);
    co_return co_await std::move(tarea);
}

QCoro::Task<> ArticuloIngresoRapidoService::guardarArticuloSinConexion_(IngresoStockRapidoFormulario f,
                                                                        ArticuloListaItem a) {
    DatosArticuloOffline d;
    d.claveProdServ = f.claveProdServ;
    d.claveUnidad = f.claveUnidad.trimmed().isEmpty() ? QStringLiteral("H87") : f.claveUnidad;
    d.codigoBarras = f.codigoBarras;
    d.descripcion = f.descripcionHtml;
    d.idCategoriaArticulo = f.idCategoriaArticulo;
    d.idDepartamento = f.idDepartamento;
    d.precioCompra = f.precioCompra;
    d.precioVenta = f.precioVenta;
    d.idEtiquetas = f.idsEtiquetas;
    d.nombre = f.nombre;
    d.notasInternas = f.notasInternas;
    d.objetoImp = f.objetoImp.trimmed().isEmpty() ? QStringLiteral("02") : f.objetoImp;
    d.sku = f.sku;
    d.skuProveedor = f.skuProveedor;
    d.urlWeb = f.urlWeb;
    // Las existencias no se tocan aquí (la corrección y el ingreso van aparte): se manda lo
    // que el equipo ya cree que hay, con lo pendiente de subir.
    double enEquipo = a.stock;
    if (auto* cache = buscarSiExiste<OfflineCacheRepository>()) {
        // An article may already have a local id of its own; only when none is found is it built
        // from the server id.
        const auto localId = (co_await cache->localIdArticuloPorServerOTemp(a.idArticulo))
                                 .value_or(OfflineCacheRepository::localIdArticuloServidor(a.idArticulo));
        auto tarea = cache->leerArticuloRaw(localId);
        const auto fila = co_await std::move(tarea);
        if (fila && json::campo(*fila, "stock")) {
            enEquipo = leerCantidadStock(*json::campo(*fila, "stock"));
            // Pending movements are added to the cached figure: 10 in the cache and -2 waiting to
            // upload give 8. An article with nothing pending adds 0.
            if (auto* ops = buscarSiExiste<OfflineOperacionesRepository>())
                enEquipo += (co_await ops->deltasStockPendientes()).value(a.idArticulo, 0.0);
        }
    }
    // Sin redondear: 12.5 redondeado a 13 encolaría un ajuste de +0.5 que nadie pidió.
    d.stock = enEquipo;
    auto tarea = buscar<OfflineArticuloRepository>().actualizarArticuloOffline(a.idArticulo, d);
    co_await std::move(tarea);
}

QCoro::Task<> ArticuloIngresoRapidoService::guardarRelacionados(IngresoStockRapidoFormulario f,
                                                                ArticuloListaItem a) {
    QList<ArticuloRelacionAgrupada> enviadas = f.relaciones;
    // The plain ids are used only when both grouped lists are empty. If there were original
    // relations and the current list is empty, the user removed them all, and the empty list must
    // be sent as it is.
    if (f.relaciones.isEmpty() && f.relacionesOriginales.isEmpty()) {
        enviadas.clear();
        for (qint64 id : f.idsRelacionados)
            enviadas.push_back(ArticuloRelacionAgrupada{id, {}, {}, {}});
    }
    auto& api = buscar<ApiArticuloService>();
    auto tarea = api.guardarRelacionesAgrupadas(a.idArticulo, enviadas);
    const auto respuesta = co_await std::move(tarea);
    // Saving is not taken as proof: the relations are read again, and what was sent, what was
    // answered and what was read must match. Sending articles 7 and 9 and reading back only 7
    // throws, which also stops the stock steps that follow in registrarIngresoConFormulario.
    const auto leidas = co_await api.obtenerRelacionesAgrupadas(a.idArticulo);
    const auto mapaLeidas = mapaRelaciones(leidas);
    if (mapaLeidas != mapaRelaciones(respuesta) || mapaLeidas != mapaRelaciones(enviadas))
        throw std::runtime_error("El servidor no confirmó los productos relacionados guardados");
}

QCoro::Task<> ArticuloIngresoRapidoService::registrarAjusteCorreccion(IngresoStockRapidoFormulario f,
                                                                      ArticuloListaItem a) {
    // Without a target the current stock stands in for it, so the note would show the same figure
    // on both sides.
    const double objetivo = f.stockObjetivo.value_or(a.stock);
    DatosAjusteInventario d;
    d.idArticulo = a.idArticulo;
    d.nota = QStringLiteral(u"Ajuste desde ingreso rápido: ") + formatoCantidadStock(a.stock) +
             QStringLiteral(u" → ") + formatoCantidadStock(objetivo);
    d.delta = f.deltaAjusteCorreccion(a.stock);
    // The note is part of the signature, so it has to be built first. With stock 10, repeating 10
    // → 8 for the same article is the same movement, while 10 → 7 is another one with its own key.
    d.idempotencyKey = clavesRapidas().clave(QStringLiteral("ajuste|%1|").arg(a.idArticulo) + d.nota, [&] {
        return QStringLiteral("AJ-RAPIDO-%1-%2").arg(a.idArticulo).arg(msAhora());
    });
    // esperar receives the same key that travels in d, which ties the outcome of this request to
    // that movement.
    auto ajuste =
        clavesRapidas().esperar(d.idempotencyKey, buscar<ApiReinversionService>().ajustarInventario(d));
    co_await ajuste;
}

QCoro::Task<IngresoMercanciaDetalle>
ArticuloIngresoRapidoService::registrarIngresoRapido(IngresoStockRapidoFormulario f, ArticuloListaItem a,
                                                     double cantidad) {
    const QString sku = f.sku;
    // Article, SKU, quantity and cost identify the receipt: changing the quantity from 5 to 6
    // makes it a different movement with another key.
    const QString firma = QStringLiteral("ingreso|%1|").arg(a.idArticulo) + sku + u'|' +
                          json::numeroComoTexto(cantidad) + u'|' + json::numeroComoTexto(f.precioCompra);
    // SKU "A/1" at 1700000000000 gives the key "ING-RAPIDO-A-1-1700000000000". The time goes last,
    // so taking the piece after the final hyphen finds it even when the SKU has hyphens; the
    // reference then keeps the SKU as typed, "ING-RAPIDO-A/1-1700000000000".
    const QString clave = clavesRapidas().clave(firma, [&] {
        return QStringLiteral("ING-RAPIDO-") + parteSegura(sku) + QLatin1Char('-') +
               QString::number(msAhora());
    });
    // La referencia lleva la misma hora que la clave: un reintento es el mismo ingreso.
    const QString referencia =
        QStringLiteral("ING-RAPIDO-") + sku + QLatin1Char('-') + clave.section(QLatin1Char('-'), -1);
    IngresoMercanciaPayload p;
    p.idProveedor = f.idProveedor;
    p.referencia = referencia;
    p.observaciones = QStringLiteral(u"Ingreso rápido desde buscar productos — SKU ") + sku;
    p.fechaIngreso = Reloj::actual().ahora();
    p.lineas = {IngresoMercanciaLineaPayload{a.idArticulo, cantidad, f.precioCompra,
                                             QStringLiteral(u"Ingreso rápido")}};
    const QString descripcion = QStringLiteral(u"Ingreso rápido ") + sku;
    auto ingreso = clavesRapidas().esperar(
        clave, buscar<ApiIngresoMercanciaService>().crearIngreso(p, descripcion, clave));
    co_return co_await ingreso;
}

QCoro::Task<std::optional<IngresoMercanciaDetalle>>
ArticuloIngresoRapidoService::registrarIngresoConFormulario(IngresoStockRapidoFormulario f,
                                                            ArticuloListaItem a) {
    // The work to do is decided here, against the row as it was when the form was confirmed,
    // before any step changes something. The correction is 0 outside ajustarStock, and a form with
    // nothing to do is rejected before any request.
    const bool datos = f.datosArticuloCambiaron(a);
    const bool relaciones = f.relacionadosCambiaron();
    const double entrada = f.cantidadEntrada(a.stock);
    const bool ajuste = f.modo == ModoInventarioIngresoRapido::ajustarStock;
    const double correccion = ajuste ? f.deltaAjusteCorreccion(a.stock) : 0.0;
    if (!datos && !relaciones && entrada <= 0 && correccion == 0)
        throw std::runtime_error("Indica cantidad a ingresar, ajusta el stock o modifica datos del producto");

    // Cada paso que queda en el equipo por falta de red no detiene a los siguientes: de lo
    // contrario un cambio de datos guardado sin conexión haría perder el ingreso capturado.
    std::optional<QString> sinConexion;
    std::optional<IngresoMercanciaDetalle> ingreso;
    if (datos) {
        // Los datos del artículo no pasan por la cola HTTP: sin red se guardan en el catálogo
        // del equipo y suben como edición del artículo.
        std::exception_ptr sinRed;
        const auto* red = buscarSiExiste<ConnectivityService>();
        // Saving on the device needs both the open database and the registered repository; without
        // them a network failure is treated like that of any other step.
        const bool puedeSinRed = OfflineDb::abiertaEnRegistro() && registrado<OfflineArticuloRepository>();
        if (puedeSinRed && red && red->estaOffline()) {
            // Only a mark that the device path applies: sinRed is tested further down but never
            // rethrown, so this text does not reach the user.
            sinRed = std::make_exception_ptr(std::runtime_error("Sin red"));
        } else {
            // In adjust mode aplicarStock is false, and the stock change is left to the correction
            // or the receipt below.
            auto tarea = actualizarArticuloDesdeFormulario(f, a, !ajuste);
            const auto hecho = co_await intentar(tarea);
            if (!hecho) {
                // The connection can drop although ConnectivityService did not report it, so a
                // network error here leads to the same local save as being offline.
                if (puedeSinRed && esErrorDeRedOffline(hecho.fallo())) {
                    sinRed = hecho.fallo();
                } else {
                    anotarSinConexion(hecho, sinConexion);
                }
            }
        }
        if (sinRed && puedeSinRed) {
            auto tarea = guardarArticuloSinConexion_(f, a);
            // Not wrapped in intentar: if the device cannot save the data either, the failure goes
            // out and the stock steps do not run.
            co_await std::move(tarea);
            if (!sinConexion)
                sinConexion = OperacionGuardadaOffline::mensajeOperacion(QStringLiteral(u"Artículo"));
        }
    }
    if (relaciones) {
        auto tarea = guardarRelacionados(f, a);
        const auto hecho = co_await intentar(tarea);
        if (!hecho) anotarSinConexion(hecho, sinConexion);
    }
    if (correccion != 0) {
        auto tarea = registrarAjusteCorreccion(f, a);
        const auto hecho = co_await intentar(tarea);
        if (!hecho) anotarSinConexion(hecho, sinConexion);
    }
    if (entrada > 0) {
        auto tarea = registrarIngresoRapido(f, a, entrada);
        auto hecho = co_await intentar(tarea);
        if (hecho) {
            // Filled only when the server answered with the receipt; a receipt stored on the
            // device leaves it empty and adds its notice.
            ingreso = std::move(hecho).valor();
        } else {
            anotarSinConexion(hecho, sinConexion);
        }
    }
    // Thrown after all the steps have had their turn, even if some reached the server. If the data
    // stayed on the device and the receipt was confirmed, the caller gets this notice and not the
    // receipt's detail.
    if (sinConexion) throw OperacionGuardadaOffline(*sinConexion);
    co_return ingreso;
}

QCoro::Task<IngresoStockRapidoFormulario>
ArticuloIngresoRapidoService::formularioConDescripcionProcesada(IngresoStockRapidoFormulario f) {
    // Uploads one embedded image and returns its address for the HTML. It captures nothing, so the
    // coroutine it starts does not depend on the life of the lambda.
    SubirImagenDescripcion subir = [](QByteArray bytes, QString nombre) -> QCoro::Task<QString> {
        auto tarea = buscar<ApiArticuloService>().subirImagenArticulo(bytes, nombre);
        const auto r = co_await std::move(tarea);
        co_return r.accessUrl;
    };
    auto tarea = DescripcionHtmlService::procesarImagenesEmbebidas(f.descripcionHtml, subir);
    const QString html = co_await std::move(tarea);
    co_return f.copiarConDescripcion(html.trimmed());
}

QCoro::Task<ResultadoGuardadoIngresoRapido>
ArticuloIngresoRapidoService::guardarConfirmacion(IngresoStockRapidoConfirmacion c) {
    // Three outcomes leave here without an exception: saved, saved on the device, and failed with
    // a message for the user.
    auto registro = registrarConfirmacion_(std::move(c));
    auto hecho = co_await intentar(registro);
    if (hecho) co_return std::move(hecho).valor();
    ResultadoGuardadoIngresoRapido r;
    // Checked before the general failure text because work stored on the device also arrives as an
    // exception, yet it counts as saved.
    if (const auto* g = hecho.guardado()) {
        r.guardadoSinConexion = true;
        r.guardado = true;
        r.mensaje = g->mensaje();
        co_return r;
    }
    // Una petición fallida con su frase para el usuario; cualquier otra falla, la de siempre.
    r.mensaje =
        textoDeFallo(hecho.fallo(), QStringLiteral("No se pudo registrar el ingreso"), TextoDeFallo::usuario);
    co_return r;
}

QCoro::Task<ResultadoGuardadoIngresoRapido>
ArticuloIngresoRapidoService::registrarConfirmacion_(IngresoStockRapidoConfirmacion c) {
    ResultadoGuardadoIngresoRapido r;
    const ArticuloListaItem a = c.articulo;
    IngresoStockRapidoFormulario f = c.formulario;
    // Images are uploaded before anything is registered, so a failed upload leaves the article and
    // its stock untouched.
    if (!f.descripcionHtml.trimmed().isEmpty()) {
        auto tarea = formularioConDescripcionProcesada(f);
        f = co_await std::move(tarea);
    }
    // Compared after the description is processed, on the same form that
    // registrarIngresoConFormulario receives, so the message agrees with what was sent.
    const bool datos = f.datosArticuloCambiaron(a);
    const bool ajuste = f.modo == ModoInventarioIngresoRapido::ajustarStock;
    auto tarea2 = registrarIngresoConFormulario(f, a);
    r.ingreso = co_await std::move(tarea2);
    const QString antes = formatoCantidadStock(a.stock);
    const double objetivo = f.stockObjetivo.value_or(a.stock);
    if (r.ingreso) {
        // With stock 10 and 5 entering, the message goes from 10 to 15 (+5). If the server's first
        // line says 17, because stock moved meanwhile, it shows 17 and still +5: the added
        // quantity comes from the form.
        const double entrada = f.cantidadEntrada(a.stock);
        // Lo que el servidor dice que quedó manda; sin renglones, la cuenta propia.
        const double despues = !r.ingreso->lineas.isEmpty() ? r.ingreso->lineas.first().stockDespues
                               : ajuste                     ? objetivo
                                                            : a.stock + entrada;
        r.mensaje =
            (ajuste ? QStringLiteral("Stock ajustado: ") : QStringLiteral("Ingreso registrado. Stock: ")) +
            antes + QStringLiteral(u" → ") + formatoCantidadStock(despues) + QStringLiteral(" (+") +
            formatoCantidadStock(entrada) + (ajuste ? QStringLiteral(" ingresadas).") : QStringLiteral(")."));
    } else if (ajuste && objetivo != a.stock) {
        r.mensaje = QStringLiteral("Stock ajustado: ") + antes + QStringLiteral(u" → ") +
                    formatoCantidadStock(objetivo) + QLatin1Char('.');
    } else {
        r.mensaje = QStringLiteral("Datos del producto actualizados. Stock sin cambios (") + antes +
                    QStringLiteral(").");
        // Returns before the sentence about updated data is appended, because this message already
        // says it.
        r.guardado = true;
        co_return r;
    }
    if (datos) r.mensaje += QStringLiteral(" Datos del producto actualizados.");
    r.guardado = true;
    co_return r;
}

// Whole path from the dialog to the refreshed row. Failures are not turned into messages as in
// guardarConfirmacion: they reach the caller, including the notice of work stored on the device,
// and in that case the final read does not happen.
QCoro::Task<std::optional<ArticuloListaItem>>
ArticuloIngresoRapidoService::mostrarDialogoIngresoRapidoYActualizar(ArticuloListaItem articulo, QWidget* context) {
    auto dialogo = IngresoStockRapidoDialog::mostrar(articulo, context);
    const auto confirmacion = co_await std::move(dialogo);
    // Cancelling gives nullopt before anything is uploaded or saved.
    if (!confirmacion) co_return std::nullopt;
    auto procesado = formularioConDescripcionProcesada(confirmacion->formulario);
    const IngresoStockRapidoFormulario formulario = co_await std::move(procesado);
    auto registro = registrarIngresoConFormulario(formulario, confirmacion->articulo);
    co_await std::move(registro);
    // Read again after registering, so the returned row carries the stock and data the server
    // holds now.
    auto lectura = buscar<ApiArticuloService>().obtenerArticuloPorId(articulo.idArticulo);
    co_return co_await std::move(lectura);
}

} // namespace nuvra
