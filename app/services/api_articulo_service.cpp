/*
 * Translates the article catalogue operations into HTTP calls: listing, saving, checking codes,
 * photos, relations and suggestions. Article data leaves through one body builder shared by
 * creation and update, and comes back through a few readers that differ in how strict they are
 * with incomplete replies. Creation can pass through a write journal before it is sent, and the
 * whole catalogue is decoded and read away from the calling thread. Synonym generation starts a
 * job on the server and then polls it until it ends or the attempts run out.
 */
#include "services/api_articulo_service.h"
#include "marco/entero_acotado.h"

#include "core/formato/formato_cantidad.h"
#include "core/network/idempotency_key.h"
#include "core/offline/diario_escrituras.h"
#include "core/services/enlace_servicio.h"
#include "marco/segundo_plano.h"
#include "models/lectores_modelo.h"
#include "services/api_catalogo_comun.h"
#include "services/api_operaciones_comun.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaArticulo(qint64 id) {
    return QStringLiteral("/articulos/%1").arg(id);
}

ArticuloListaItem articuloDe(const RespuestaHttp& r) {
    return json::leerRegistro<ArticuloListaItem>(api::objetoDe(r));
}

// Accepts a JSON true and nothing else, so a missing key, 1 or "true" counts as false.
bool esTrue(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// La clave del que llama solo viaja tal cual cuando ya tiene la forma segura.
std::optional<QString> idempotencyHeaderValue(const std::optional<QString>& clave) {
    const QString k = clave.value_or(QString()).trimmed();
    // A blank key gives no value, and crearArticulo then sends no header and skips the journal.
    if (k.isEmpty()) return std::nullopt;
    // The length limits count after trimming: "alta-00123" has 10 allowed characters and passes
    // unchanged, while "alta 1" is too short and contains a space, so it goes through
    // crearIdempotencyKeySeguro.
    static const QRegularExpression segura(QStringLiteral("^[A-Za-z0-9._:-]{8,128}$"));
    if (segura.match(k).hasMatch()) return k;
    return crearIdempotencyKeySeguro(k);
}

// Shared by creation, which may give a uuid, and update, which gives aplicarStock. Optional fields
// tested with `if` are left out when unset, whereas those passed through opcionalJson keep their
// key in the body. Moving a field from one group to the other changes what the server receives
// when there is no value.
Json cuerpoArticulo(const DatosArticulo& d, const std::optional<QString>& uuid,
                    std::optional<bool> aplicarStock) {
    Json j = Json::object();
    if (uuid) j["uuid"] = *uuid;
    j["nombreArticulo"] = d.nombreArticulo;
    j["descripcion"] = modelo::opcionalJson(d.descripcion);
    // A flag decides here, not the value, so a note without content can still be sent on purpose.
    // The supplier SKU and the purchase price follow the same rule.
    if (d.enviarNotasInternas) j["notasInternas"] = modelo::opcionalJson(d.notasInternas);
    if (d.urlWeb) j["urlWeb"] = *d.urlWeb;
    j["sku"] = d.sku;
    if (d.enviarSkuProveedor) j["skuProveedor"] = d.skuProveedor;
    if (d.codigoBarras) j["codigoBarras"] = *d.codigoBarras;
    j["claveProdServ"] = d.claveProdServ;
    j["claveUnidad"] = d.claveUnidad;
    j["objetoImp"] = d.objetoImp;
    j["precioVenta"] = d.precioVenta;
    if (d.enviarPrecioCompra) j["precioCompra"] = d.precioCompra;
    j["stock"] = cantidadParaJson(d.stock);
    j["stockMinimo"] = cantidadParaJson(d.stockMinimo);
    if (d.unidadMedida) j["unidadMedida"] = *d.unidadMedida;
    if (d.permiteDecimales) j["permiteDecimales"] = *d.permiteDecimales;
    j["separarGananciaInventario"] = d.separarGananciaInventario;
    j["esServicio"] = d.esServicio;
    j["excluirMasVendidos"] = d.excluirMasVendidos;
    if (d.ubicacion) j["ubicacion"] = *d.ubicacion;
    if (d.controlaSerie) j["controlaSerie"] = *d.controlaSerie;
    j["idProveedorPreferido"] = modelo::opcionalJson(d.idProveedorPreferido);
    if (aplicarStock) j["aplicarStock"] = *aplicarStock;
    j["idDepartamento"] = modelo::opcionalJson(d.idDepartamento);
    j["idCategoriaArticulo"] = modelo::opcionalJson(d.idCategoriaArticulo);
    j["idRecursoImagen"] = modelo::opcionalJson(d.idRecursoImagen);
    j["imagenUrl"] = modelo::opcionalJson(d.imagenUrl);
    j["idRecursoImagen2"] = modelo::opcionalJson(d.idRecursoImagen2);
    j["imagenUrl2"] = modelo::opcionalJson(d.imagenUrl2);
    j["idRecursoImagen3"] = modelo::opcionalJson(d.idRecursoImagen3);
    j["imagenUrl3"] = modelo::opcionalJson(d.imagenUrl3);
    if (d.imagenes) j["imagenes"] = imagenesExtraAJson(*d.imagenes);
    // Starts as an explicit array so that an article without tags sends [] and not null, which is
    // what a default Json would give.
    Json etiquetas = Json::array();
    for (const qint64 id : d.idEtiquetas)
        etiquetas.push_back(id);
    j["idEtiquetas"] = std::move(etiquetas);
    return j;
}

// Lo que se mandó al crear un artículo en la forma de una fila del catálogo del equipo, la
// que guarda el alta sin red y repite el motor.
Json filaDelCatalogo(Json cuerpo) {
    // The name has to be copied before its old key is erased. For example, {"nombreArticulo":
    // "Clavo", "uuid": "u1"} becomes {"nombre": "Clavo", "categoria": "General"}. The parameter is
    // a copy, so the body of the request is not altered.
    cuerpo["nombre"] = cuerpo.value("nombreArticulo", Json(""));
    cuerpo.erase("nombreArticulo");
    cuerpo.erase("uuid");
    cuerpo["categoria"] = "General";
    return cuerpo;
}

// Entero, número truncado o texto de un entero; si no, 0.
qint64 enteroFlexible(const Json& j, std::string_view clave) {
    const Json* v = modelo::valor(j, clave);
    if (!v) return 0;
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // The finite check comes first because an infinite or NaN value has no integer part to
        // keep. Truncation goes towards zero: 3.9 gives 3 and -3.9 gives -3.
        return std::isfinite(d) ? enteroAcotado<qint64>(std::trunc(d)) : 0;
    }
    return modelo::enteroEstricto(v).value_or(0);
}

QString textoRecortado(const Json& j, std::string_view clave) {
    return modelo::texto(j, clave).trimmed();
}

// One element that is not an object rejects the whole list, with an error that names the field.
// Relations whose article id is zero or negative are dropped without an error.
QList<ArticuloRelacionAgrupada> relacionesDe(const Json& lista) {
    for (const Json& e : lista)
        if (!e.is_object()) throw ErrorFormato("Se esperaba un objeto en \"relaciones\"");
    QList<ArticuloRelacionAgrupada> salida = api::leerLista<ArticuloRelacionAgrupada>(
        lista, &ArticuloRelacionAgrupada::fromJson, api::ElementoNoObjeto::fallar);
    salida.removeIf([](const ArticuloRelacionAgrupada& r) { return r.idArticulo <= 0; });
    return salida;
}

// Used for a job that finished at once and for one that was polled. The message in the reply wins,
// and the caller's default fills in when there is none.
ResultadoGenerarSinonimosIa resultadoIa(const Json& j, const QString& mensajePorOmision) {
    ResultadoGenerarSinonimosIa r;
    r.motor = textoRecortado(j, "motor");
    r.nombreMotor = textoRecortado(j, "nombreMotor");
    r.guardados = enteroFlexible(j, "guardados");
    r.mensaje = modelo::texto(j, "mensaje", mensajePorOmision).trimmed();
    return r;
}

// Serves both as the address that starts the generation and as the prefix of the address that
// reports on a job.
const QString kRutaIa = QStringLiteral("/articulos/aprendizaje-busqueda/generar-ia");

} // namespace

ApiArticuloService::ApiArticuloService()
    : ApiClienteBase(15s, 15s) {
    // Building the service also connects ConsultaDuenoCodigoBarras to it, so code that needs the
    // owner of a barcode can depend on that link instead of on this class.
    EnlaceServicio<ConsultaDuenoCodigoBarras>::ponerDelRegistro<ApiArticuloService>();
}

ArticuloListaItem ApiArticuloService::mapearArticuloJson(const Json& objeto) {
    return ArticuloListaItem::fromJson(objeto);
}

QCoro::Task<QList<ArticuloListaItem>> ApiArticuloService::obtenerArticulos(std::optional<QString> q) {
    Json consulta = Json::object();
    // Blank text counts as no search, so a query of just spaces asks for the complete catalogue.
    const QString t = q.value_or(QString()).trimmed();
    if (!t.isEmpty()) consulta["q"] = t;
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/articulos"), std::move(consulta));
    // Sin «q» el servidor manda el catálogo entero en una sola respuesta, sin páginas: un
    // distribuidor con 200 000 artículos pasa de sobra el límite de una respuesta JSON común.
    // Este pedido acepta el de un catálogo así (unos pocos KiB por artículo).
    p.limiteRespuesta = kLimiteRespuestaCatalogoCompleto;
    // Decodificar el catálogo entero y leer sus renglones crece con él (cientos de ms a
    // 200 000 artículos): la red aparte lo decodifica en su hilo y los renglones se leen en el
    // grupo de hilos, donde también se suelta el documento. La ventana solo recibe la lista.
    p.redAparte = true;
    auto tarea = dio().enviar(std::move(p));
    RespuestaHttp r = co_await std::move(tarea);
    // The reply is moved into the closure, which becomes its owner and releases it where the
    // closure is destroyed. The closure must not capture `this` or references to this coroutine,
    // because it runs on another thread. A row that is not an object makes the whole reading fail.
    auto leer = [r = std::move(r)] {
        return api::leerLista<ArticuloListaItem>(api::listaDe(r), &ArticuloListaItem::filaDeCatalogo,
                                                 api::ElementoNoObjeto::fallar);
    };
    auto lectura = enSegundoPlano(std::move(leer));
    co_return co_await std::move(lectura);
}

// Adds typed reading to obtenerArticulosPaginadoJson, so both versions send the same query for the
// same filters.
QCoro::Task<ArticulosListadoPaginado>
ApiArticuloService::obtenerArticulosPaginado(FiltrosArticulosPaginado f, OpcionesEnvio envio) {
    auto tarea = obtenerArticulosPaginadoJson(std::move(f), envio);
    const Json pagina = co_await std::move(tarea);
    co_return ArticulosListadoPaginado::fromJson(pagina, &ArticuloListaItem::filaDeCatalogo);
}

// Returns the page as the server sent it, for callers that want the JSON itself. Numbers travel as
// text because they are query parameters.
QCoro::Task<Json> ApiArticuloService::obtenerArticulosPaginadoJson(FiltrosArticulosPaginado f, OpcionesEnvio envio) {
    Json consulta = Json::object();
    consulta["pagina"] = QString::number(f.pagina);
    consulta["limite"] = QString::number(f.limite);
    consulta["estado"] = f.estado;
    consulta["depto"] = f.depto;
    consulta["precio"] = f.precio;
    consulta["orden"] = f.orden;
    // Tags 3 and 8 are sent as "3,8". Without tags the parameter is left out, not sent empty.
    if (!f.idEtiquetasFiltro.isEmpty()) {
        QStringList ids;
        for (const qint64 id : f.idEtiquetasFiltro)
            ids.push_back(QString::number(id));
        consulta["etiquetas"] = ids.join(QLatin1Char(','));
    }
    const QString q = f.q.value_or(QString()).trimmed();
    if (!q.isEmpty()) consulta["q"] = q;
    // The server sees "1" or no parameter at all; there is no "0" form.
    if (f.buscarEnDescripcion) consulta["buscarDescripcion"] = "1";
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/articulos"), std::move(consulta));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<ArticuloListaItem> ApiArticuloService::obtenerArticuloPorId(qint64 idArticulo, OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::get(rutaArticulo(idArticulo));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return articuloDe(co_await std::move(tarea));
}

// Builds one body, sends it directly or through the journal, and accepts the reply if it carries a
// valid article id. The journal needs a key, since that key is what lets a repeated send be
// recognised as the same creation; without one the request goes out directly.
QCoro::Task<ArticuloListaItem> ApiArticuloService::crearArticulo(DatosArticulo datos,
                                                                 std::optional<QString> idempotencyKey,
                                                                 std::optional<QString> uuid,
                                                                 OpcionesEnvio envio) {
    // The body is kept in a constant because it is used twice: copied into the request and turned
    // into the catalogue row for the journal. No aplicarStock is passed, so that key does not
    // appear in a creation.
    const Json cuerpo = cuerpoArticulo(datos, uuid, std::nullopt);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/articulos"), cuerpo);
    const auto clave = idempotencyHeaderValue(idempotencyKey);
    // The header must be in place before either branch below, as both move the request away.
    if (clave) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), *clave);
    envio.aplicar(p);
    RespuestaHttp r;
    // La repetición de una fila de la cola ya tiene su copia: solo el alta en línea se anota,
    // antes de salir. Si la conexión se corta o el programa se cierra mientras espera, queda
    // como el alta sin red con esta misma clave y el servidor no hace un segundo artículo.
    if (clave && !envio.zona.estaActiva()) {
        // The request moves into the closure, which is `mutable` so it can move it out again when
        // sending. The closure can therefore send it once; a second call would find an emptied
        // request.
        auto tarea = DiarioEscrituras::enviarAnotada<RespuestaHttp>(
            DiarioEscrituras::tipoArticuloAlta, *clave, Json{{"articulo", filaDelCatalogo(cuerpo)}},
            DiarioEscrituras::SinRespuesta{QStringLiteral("Producto ") + datos.nombreArticulo +
                                               QStringLiteral(" guardado localmente. Se subirá al tener internet."),
                                           true},
            [this, p = std::move(p)]() mutable { return dio().enviar(std::move(p)); });
        r = co_await std::move(tarea);
    } else {
        auto tarea = dio().enviar(std::move(p));
        r = co_await std::move(tarea);
    }
    const Json respuesta = api::objetoDe(r);
    ArticuloListaItem a = ArticuloListaItem::fromJson(respuesta);
    // A successful status is not enough: without a positive id later calls could not refer to the
    // article. The error includes the reply so the cause can be traced.
    if (a.idArticulo <= 0) {
        throw std::logic_error("POST /articulos respondió sin un idArticulo válido: " +
                               json::aTexto(respuesta).toStdString());
    }
    co_return a;
}

// Sends the article without a uuid, as the id in the path identifies it, and states through
// aplicarStock whether the stock in the body is to be applied.
QCoro::Task<ArticuloListaItem> ApiArticuloService::actualizarArticulo(qint64 idArticulo, DatosArticulo datos,
                                                                      bool aplicarStock, OpcionesEnvio envio) {
    PeticionHttp p =
        PeticionHttp::put(rutaArticulo(idArticulo), cuerpoArticulo(datos, std::nullopt, aplicarStock));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    // The same `envio` is used for the second read below, so both requests run under the same
    // sending options.
    ArticuloListaItem a = articuloDe(co_await std::move(tarea));
    // Un servidor que contesta sin el artículo guardado: se lee de nuevo.
    if (a.idArticulo < 1) a = co_await obtenerArticuloPorId(idArticulo, envio);
    co_return a;
}

QCoro::Task<ArticuloListaItem> ApiArticuloService::ocultarArticulo(qint64 idArticulo) {
    auto tarea = dio().patch(rutaArticulo(idArticulo) + QStringLiteral("/ocultar"));
    co_return articuloDe(co_await std::move(tarea));
}

QCoro::Task<SatArticuloGuardado> ApiArticuloService::actualizarSatArticulo(qint64 idArticulo,
                                                                           QString claveProdServ,
                                                                           QString claveUnidad,
                                                                           QString objetoImp) {
    Json cuerpo = Json::object();
    cuerpo["claveProdServ"] = claveProdServ;
    cuerpo["claveUnidad"] = claveUnidad;
    cuerpo["objetoImp"] = objetoImp;
    auto tarea = dio().patch(rutaArticulo(idArticulo) + QStringLiteral("/sat"), std::move(cuerpo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // The server's values win, and the ones just sent fill in for any missing from the reply. The
    // caller thus gets three values even from a reply without them.
    co_return SatArticuloGuardado{modelo::texto(r, "claveProdServ", claveProdServ),
                                  modelo::texto(r, "claveUnidad", claveUnidad),
                                  modelo::texto(r, "objetoImp", objetoImp)};
}

// The result is a list because one scanned code may match several articles, or none. `via` tells
// which route the match came by and is read apart from the list.
QCoro::Task<ResultadoEscaneoArticulo> ApiArticuloService::resolverEscaneo(QString codigoEscaneado) {
    Json consulta = Json::object();
    consulta["codigoEscaneado"] = codigoEscaneado;
    auto tarea = dio().get(QStringLiteral("/articulos/resolver-escaneo"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    ResultadoEscaneoArticulo resultado;
    resultado.articulos =
        api::leerLista<ArticuloListaItem>(api::miembroLista(r, "articulos", api::ElementoNoObjeto::fallar),
                                          &ArticuloListaItem::filaDeCatalogo, api::ElementoNoObjeto::fallar);
    resultado.via = viaEscaneoDesdeTexto(modelo::textoOpcional(r, "via"));
    co_return resultado;
}

// Common part of the SKU checks: the callers supply the route and the name of the query parameter.
// A reply without a true "existe" counts as not existing, while a failed request throws, so an
// outage is not taken for a free code.
QCoro::Task<bool> ApiArticuloService::existe_(QString rutaValidar, QString clave, QString valor,
                                              std::optional<qint64> excluirId) {
    Json consulta = Json::object();
    consulta[clave.toStdString()] = valor;
    // The id to exclude is sent when given, so that an article being edited does not have to clash
    // with its own code.
    if (excluirId) consulta["excluirId"] = QString::number(*excluirId);
    auto tarea = dio().get(rutaValidar, std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return esTrue(r, "existe");
}

QCoro::Task<bool> ApiArticuloService::existeSku(QString sku, std::optional<qint64> excluirId) {
    auto tarea =
        existe_(QStringLiteral("/articulos/validar-sku"), QStringLiteral("sku"), std::move(sku), excluirId);
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> ApiArticuloService::existeSkuProveedor(QString skuProveedor,
                                                         std::optional<qint64> excluirId) {
    auto tarea = existe_(QStringLiteral("/articulos/validar-sku-proveedor"), QStringLiteral("skuProveedor"),
                         std::move(skuProveedor), excluirId);
    co_return co_await std::move(tarea);
}

// Goes further than the SKU checks: besides whether the barcode exists, it brings the name and SKU
// of the article that has it. An empty optional means that the server reported no owner.
QCoro::Task<std::optional<DuenoCodigoBarras>>
ApiArticuloService::buscarDuenoCodigoBarras(QString codigoBarras, std::optional<qint64> excluirId) {
    Json consulta = Json::object();
    consulta["codigoBarras"] = codigoBarras;
    if (excluirId) consulta["excluirId"] = QString::number(*excluirId);
    auto tarea = dio().get(QStringLiteral("/articulos/validar-codigo-barras"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    if (!esTrue(r, "existe")) co_return std::nullopt;
    // The returned number is not used. The call is there for its check that the reply carries a
    // numeric idArticulo before an owner is reported.
    modelo::numeroExigido(r, "idArticulo");
    co_return DuenoCodigoBarras{modelo::texto(r, "nombreArticulo"), modelo::texto(r, "sku")};
}

// Terms and synonyms are trimmed and lowercased, so lookups must use the same form. {" Foco ":
// ["Bombilla", "bombilla "]} becomes "foco" with the single synonym "bombilla", since the set
// absorbs the repeat.
QCoro::Task<SinonimosBusqueda> ApiArticuloService::obtenerAprendizajeBusquedaArticulos() {
    auto tarea = dio().get(QStringLiteral("/articulos/aprendizaje-busqueda"));
    const Json r = api::objetoDe(co_await std::move(tarea));
    SinonimosBusqueda salida;
    const Json* mapa = json::campo(r, "sinonimosPorTermino");
    // Having no map is a valid answer that means nothing has been learned yet, so it gives an
    // empty result and no error.
    if (!mapa || !mapa->is_object()) co_return salida;
    for (auto it = mapa->begin(); it != mapa->end(); ++it) {
        const QString termino = QString::fromStdString(it.key()).trimmed().toLower();
        if (termino.isEmpty() || !it.value().is_array()) continue;
        QSet<QString> sinonimos;
        for (const Json& e : it.value()) {
            const QString s = json::textoDe(e).trimmed().toLower();
            if (!s.isEmpty()) sinonimos.insert(s);
        }
        // Una entrada posterior con el mismo término normalizado reemplaza a la anterior.
        if (sinonimos.isEmpty()) {
            // An entry left without usable synonyms also removes an earlier one with the same
            // normalised term. Otherwise the older synonyms would survive the later, empty entry.
            salida.remove(termino);
        } else {
            salida.insert(termino, sinonimos);
        }
    }
    co_return salida;
}

QCoro::Task<qint64> ApiArticuloService::limpiarAprendizajeInvalidoBusquedaArticulos() {
    auto tarea = dio().post(QStringLiteral("/articulos/aprendizaje-busqueda/limpiar-invalidos"));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* v = json::campo(r, "eliminados");
    // A missing or non-numeric count is reported as 0 deleted. A decimal such as 12.7 is cut to
    // 12.
    if (!v || !v->is_number()) co_return 0;
    if (v->is_number_float()) co_return enteroAcotado<qint64>(std::trunc(v->get<double>()));
    co_return *json::aEntero(*v);
}

// --- Fotos ---

QCoro::Task<ResultadoSubidaImagen>
ApiArticuloService::subirImagenArticulo(QByteArray bytes, QString nombreArchivo, QString rutaArchivo,
                                        OpcionesEnvio envio) {
    const QString rutaSubida = QStringLiteral("/articulos/upload-imagen");
    FormularioMultiparte f;
    // Bytes in memory take precedence, and the path is used just when there are none. With bytes,
    // a blank file name becomes "imagen.jpg" so that the form part has a name.
    if (!bytes.isEmpty()) {
        const QString nombre = nombreArchivo.trimmed();
        f.bytes(QStringLiteral("file"), bytes, nombre.isEmpty() ? QStringLiteral("imagen.jpg") : nombre);
    } else {
        f = api::formularioArchivo(rutaSubida, rutaArchivo);
    }
    PeticionHttp p = PeticionHttp::post(rutaSubida, std::move(f));
    // Photos get 90 seconds for sending and as many for receiving, set on this request alone so
    // other calls keep their own limits.
    p.limiteEnvio = 90s;
    p.limiteRecepcion = 90s;
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // A reply without a strict integer in "idRecurso" gives id 0, so callers should check for a
    // positive id before linking the photo.
    co_return ResultadoSubidaImagen{modelo::enteroEstricto(r, "idRecurso").value_or(0),
                                    modelo::texto(r, "accessUrl")};
}

QCoro::Task<ResultadoBusquedaImagen>
ApiArticuloService::buscarArticulosPorImagen(QByteArray bytes, QString tipoMedio, QString nombreArchivo) {
    // Normalised before checking: " IMAGE/JPEG " becomes "image/jpeg". Text that does not begin
    // with "image/" is cleared and the photo goes without a declared type. Text that does begin
    // that way must be well formed, parameters included, so "image/" alone throws before anything
    // is sent.
    QString tipo = tipoMedio.trimmed().toLower();
    if (tipo.startsWith(QLatin1String("image/"))) {
        static const QRegularExpression medio(QStringLiteral(
            R"(^image/[a-z0-9!#$&^_.+-]+(\s*;\s*[a-z0-9!#$&^_.+-]+=("[^"]*"|[^;\s"]+))*\s*$)"));
        if (!medio.match(tipo).hasMatch())
            throw ErrorFormato("Tipo de imagen no válido: " + tipoMedio.toStdString());
    } else {
        tipo.clear();
    }
    const QString nombre = nombreArchivo.trimmed().isEmpty() ? QStringLiteral("foto.jpg") : nombreArchivo;
    FormularioMultiparte f;
    f.bytes(QStringLiteral("file"), bytes, nombre, tipo);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/articulos/buscar-por-imagen"), std::move(f));
    p.limiteEnvio = 45s;
    p.limiteRecepcion = 45s;
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    ResultadoBusquedaImagen resultado;
    // A reply without a list gives no matches, but the index counters below are still read, so the
    // caller can tell how many photos remain to be processed.
    if (const Json* lista = json::campo(r, "articulos"); lista && lista->is_array()) {
        for (const Json& e : *lista) {
            if (!e.is_object()) continue;
            ArticuloListaItem a;
            // One bad match does not spoil the search: the row is skipped and counted through
            // anotarRegistrosOmitidos. Other exception types still leave the method. Elements that
            // are not objects are skipped earlier, without being counted.
            try {
                a = ArticuloListaItem::filaDeCatalogo(e);
            } catch (const RegistroInvalido&) {
                api::anotarRegistrosOmitidos(1);
                continue;
            }
            const Json* s = modelo::valor(e, "similitud");
            double similitud = 0;
            if (s && s->is_number()) {
                similitud = s->get<double>();
            } else if (s) {
                // The score may also come as text: "0.87" gives 0.87. Text that is not a number
                // gives 0, which keeps the article in the list with the lowest weight instead of
                // dropping it.
                similitud = json::aDoble(Json(json::textoDe(*s))).value_or(0);
            }
            resultado.articulos.push_back({std::move(a), similitud, enteroFlexible(e, "slotCoincidente")});
        }
    }
    resultado.indexados = enteroFlexible(r, "indexados");
    resultado.pendientes = enteroFlexible(r, "pendientes");
    resultado.totalFotos = enteroFlexible(r, "totalFotos");
    co_return resultado;
}

// --- Relaciones y sugerencias ---

QCoro::Task<QList<ArticuloRelacionAgrupada>>
ApiArticuloService::obtenerRelacionesAgrupadas(qint64 idArticulo) {
    auto tarea = dio().get(rutaArticulo(idArticulo) + QStringLiteral("/relacionados"));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // The grouped form wins whenever it is an array, even an empty one, in which case the plain
    // ids are not consulted.
    if (const Json* rel = json::campo(r, "relaciones"); rel && rel->is_array()) co_return relacionesDe(*rel);
    QList<ArticuloRelacionAgrupada> salida;
    if (const Json* ids = json::campo(r, "idsRelacionados"); ids && ids->is_array()) {
        for (const Json& e : *ids) {
            // Plain ids carry no group details, so the other fields stay empty. Entries that are
            // not strict integers, or are not positive, are skipped; [7, 0, -2] leaves just
            // article 7.
            const auto id = modelo::enteroEstricto(&e);
            if (id && *id > 0) salida.push_back(ArticuloRelacionAgrupada{*id, {}, {}, {}});
        }
    }
    co_return salida;
}

QCoro::Task<QList<qint64>> ApiArticuloService::obtenerRelacionados(qint64 idArticulo) {
    QList<qint64> ids;
    // Reduces the grouped relations to ids in the same order. Repeated ids are not merged.
    for (const auto& r : co_await obtenerRelacionesAgrupadas(idArticulo))
        ids.push_back(r.idArticulo);
    co_return ids;
}

// Sends the complete list, so an empty argument sends an empty array. What it returns is the
// server's version and not the argument, and it can differ, for instance in the entries that
// relacionesDe drops.
QCoro::Task<QList<ArticuloRelacionAgrupada>>
ApiArticuloService::guardarRelacionesAgrupadas(qint64 idArticulo,
                                               QList<ArticuloRelacionAgrupada> relaciones) {
    Json lista = Json::array();
    for (const auto& r : relaciones)
        lista.push_back(r.toJson());
    Json cuerpo = Json::object();
    cuerpo["relaciones"] = std::move(lista);
    auto tarea = dio().put(rutaArticulo(idArticulo) + QStringLiteral("/relacionados"), std::move(cuerpo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* rel = json::campo(r, "relaciones");
    // A reply without a list gives an empty result, which looks the same as an article left with
    // no relations.
    if (!rel || !rel->is_array()) co_return QList<ArticuloRelacionAgrupada>{};
    co_return relacionesDe(*rel);
}

QCoro::Task<SugerenciaSkuArticulo> ApiArticuloService::sugerirSku(QString nombre) {
    Json consulta = Json::object();
    consulta["nombre"] = nombre;
    auto tarea = dio().get(QStringLiteral("/articulos/sugerir-sku"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    SugerenciaSkuArticulo s{textoRecortado(r, "sku").toUpper(), textoRecortado(r, "fuente"),
                            textoRecortado(r, "motor"), textoRecortado(r, "nombreMotor")};
    // An empty suggestion is treated as a failure, so callers that get a result can count on a
    // non-empty, uppercase SKU.
    if (s.sku.isEmpty()) throw std::logic_error("El servidor no devolvió un SKU sugerido");
    co_return s;
}

QCoro::Task<SugerenciaClaveSatArticulo> ApiArticuloService::sugerirClaveSat(QString nombre) {
    Json consulta = Json::object();
    consulta["nombre"] = nombre;
    auto tarea = dio().get(QStringLiteral("/articulos/sugerir-clave-sat"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    SugerenciaClaveSatArticulo s{textoRecortado(r, "claveProdServ"),
                                 textoRecortado(r, "etiquetaProdServ"),
                                 textoRecortado(r, "claveUnidad").toUpper(),
                                 textoRecortado(r, "etiquetaUnidad"),
                                 textoRecortado(r, "fuente"),
                                 textoRecortado(r, "motor"),
                                 textoRecortado(r, "nombreMotor")};
    // Both keys are required, since one without the other does not complete the article's tax
    // data. The labels and the engine names may be empty.
    if (s.claveProdServ.isEmpty() || s.claveUnidad.isEmpty())
        throw std::logic_error("El servidor no devolvió claves SAT sugeridas");
    co_return s;
}

// Starts the job, then asks about it at intervals until it reaches a final state. Progress texts
// go to the callback along the way, and the callback may be empty. An exception from a poll
// request ends the wait, as there is no retry here.
QCoro::Task<ResultadoGenerarSinonimosIa>
ApiArticuloService::generarSinonimosBusquedaConIa(std::function<void(const QString&)> progreso) {
    // Captures by reference a parameter that lives in this coroutine's frame, so it stays valid
    // across the waits but must not be stored beyond this method.
    const auto avisar = [&progreso](const QString& m) {
        if (progreso) progreso(m);
    };
    PeticionHttp inicio = PeticionHttp::post(kRutaIa);
    inicio.limiteEnvio = 30s;
    inicio.limiteRecepcion = 30s;
    // Copied rather than moved, because the error thrown below for a missing job id still needs
    // the original request.
    auto tarea = dio().enviar(inicio);
    const Json r = api::objetoDe(co_await std::move(tarea));
    const QString idTrabajo = textoRecortado(r, "idTrabajo");
    if (idTrabajo.isEmpty()) {
        // A reply with "guardados" and no job id means that the work finished within the first
        // request, so there is nothing to poll.
        if (json::tiene(r, "guardados")) co_return resultadoIa(r, QString());
        throw ErrorHttp(TipoErrorHttp::desconocido, inicio,
                        QStringLiteral("El servidor no devolvió idTrabajo"));
    }
    avisar(modelo::texto(r, "mensajeEstado", QStringLiteral("En cola")));
    const QString rutaTrabajo = kRutaIa + u'/' + api::segmento(idTrabajo);
    // Up to 90 polls, with a pause before each one, including the first. If the interval were 2
    // seconds, the wait would last at least 180 seconds plus the time of the requests.
    for (int i = 0; i < 90; ++i) {
        co_await QCoro::sleepFor(intervaloSondeoIa_);
        auto tarea = dio().get(rutaTrabajo);
        const Json e = api::objetoDe(co_await std::move(tarea));
        const QString estado = modelo::texto(e, "estado");
        const QString mensajeEstado = textoRecortado(e, "mensajeEstado");
        // Reported before the state is examined, so the last message reaches the callback even
        // when the job has just finished or failed. A text that the server repeats is reported
        // again.
        if (!mensajeEstado.isEmpty()) avisar(mensajeEstado);
        if (estado == u"listo") co_return resultadoIa(e, mensajeEstado);
        // These two states end the wait with the server's own message when it gives one. A state
        // that is neither these nor "listo", an empty one included, keeps the loop going.
        if (estado == u"error" || estado == u"cancelado") {
            throw ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp::get(rutaTrabajo),
                            modelo::texto(e, "errorMsg", QStringLiteral("No se pudieron generar sinónimos")));
        }
    }
    // Reached when the attempts run out without a final state. Nothing tells the server to stop,
    // so the job may still finish there after this error.
    throw ErrorHttp(TipoErrorHttp::desconocido, PeticionHttp::get(rutaTrabajo),
                    QStringLiteral("Tiempo de espera agotado al generar sinónimos"));
}

} // namespace nuvra
