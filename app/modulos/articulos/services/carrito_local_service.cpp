/*
 * Keeps the local cart in four observable maps sharing article ids, and mirrors them as one JSON
 * text in the preferences. A change runs as an operation on a copy of the whole state, which is
 * then published and saved under the current user and company key. Startup, login and company
 * changes choose that key and restore what it holds; changes made during the startup wait are
 * noted and replayed over the restored cart. A generation counter cancels an initialization whose
 * memory was released while it waited. Summaries, totals and the floating button's position are
 * worked out from the same properties.
 */
#include "modulos/articulos/services/carrito_local_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/formato/formato_cantidad.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/imagen_articulo.h"
#include "models/lectores_modelo.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// The session and company hooks are free functions that look the service up at call time, so they
// hold no pointer to it and do nothing when it is not registered.
QCoro::Task<> carritoTrasNuevoLogin() {
    if (auto* c = buscarSiExiste<CarritoLocalService>()) co_await c->reiniciarTrasNuevoLogin();
}

QCoro::Task<> carritoTrasCierreSesion() {
    if (auto* c = buscarSiExiste<CarritoLocalService>()) co_await c->reiniciarTrasCierreSesion();
}

QCoro::Task<> carritoAlCambiarEmpresa(qint64 idEmpresa) {
    if (auto* c = buscarSiExiste<CarritoLocalService>()) co_await c->cambiarContextoEmpresa(idEmpresa);
}

// Un id o una cantidad guardados: su forma de texto debe ser un entero mayor que 0 (2.0 no
// lo es).
std::optional<int> enteroPositivoDeTexto(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    // The upper bound keeps the cast to int from changing the value; zero, negatives and text that
    // is not a whole number also give nothing.
    if (!ok || n < 1 || n > INT_MAX) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<qint64> idDeClave(const std::string& clave) {
    bool ok = false;
    const qint64 n = QString::fromStdString(clave).toLongLong(&ok);
    if (!ok || n < 1) return std::nullopt;
    return n;
}

// Accepts the shapes a flag may have been stored in: true, the number 1 and the text "true" in any
// case, with spaces around it allowed. A missing field, the number 2 or the text "1" all read as
// false.
bool banderaGuardada(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1.0;
    if (v->is_string())
        return json::textoDe(*v).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    return false;
}

std::optional<qint64> enteroOpcionalGuardado(const Json& o, std::string_view clave) {
    const Json* v = modelo::valor(o, clave);
    return v ? json::aEntero(*v) : std::nullopt;
}

double cantidadGuardada(const Json& o, std::string_view clave) {
    const Json* v = json::campo(o, clave);
    return v ? leerCantidadStock(*v) : 0.0;
}

// Walks claves() rather than the hash, so the pairs are inserted in the order the articles entered
// the cart.
Json cantidadesAJson(const MapaCarrito<int>& mapa) {
    Json j = Json::object();
    for (qint64 id : mapa.claves())
        j[std::to_string(id)] = mapa.valor(id);
    return j;
}

// A missing section or one that is not an object gives an empty map. Each pair stands alone: with
// "5": 2 and "8": 0, article 5 is kept with 2 pieces and article 8 is skipped, so a count in the
// map is at least 1.
MapaCarrito<int> cantidadesDesdeJson(const Json& guardado, std::string_view clave) {
    MapaCarrito<int> mapa;
    const Json* o = json::campo(guardado, clave);
    if (!o || !o->is_object()) return mapa;
    for (const auto& [k, v] : o->items()) {
        const auto id = enteroPositivoDeTexto(QString::fromStdString(k));
        const auto cantidad = enteroPositivoDeTexto(json::textoDe(v));
        if (id && cantidad) mapa.poner(*id, *cantidad);
    }
    return mapa;
}

// Un renglón de precio y texto; nada cuando no trae ninguno de los dos. Un precio que no es
// número hace ilegible el renglón y lanza: quien llama lo salta sin perder los demás.
std::optional<CarritoItemConfig> configDesdeJson(const Json& v) {
    CarritoItemConfig c;
    c.precioUnitarioPersonalizado = modelo::numeroExigido(v, "precioUnitario");
    if (const Json* t = modelo::valor(v, "texto")) {
        const QString texto = json::textoDe(*t).trimmed();
        if (!texto.isEmpty()) c.textoPersonalizado = texto;
    }
    // An entry with neither value is not worth restoring, because looking up an absent id in the
    // config map already gives an empty configuration.
    if (!c.precioUnitarioPersonalizado && !c.textoPersonalizado) return std::nullopt;
    return c;
}

} // namespace

// The flash switches itself off one second after the last start. The timer is a member and this is
// the connection's context, so the callback cannot run on a destroyed service.
CarritoLocalService::CarritoLocalService() {
    destello_.setSingleShot(true);
    destello_.setInterval(1000);
    connect(&destello_, &QTimer::timeout, this, [this] { destelloAppBar = false; });
}

CarritoLocalService::~CarritoLocalService() = default;

// The hooks are in place before the restore is launched, so a login, logout or company change that
// happens while it waits already reaches the cart.
void CarritoLocalService::onInit() {
    auto& g = GanchosSesion::actuales();
    g.reiniciarCarritoTrasNuevoLogin = &carritoTrasNuevoLogin;
    g.reiniciarCarritoTrasCierreSesion = &carritoTrasCierreSesion;
    engancharEmpresa_();
    lanzar(inicializarPersistencia(), QStringLiteral("Carrito"));
}

void CarritoLocalService::onClose() {
    auto& g = GanchosSesion::actuales();
    g.reiniciarCarritoTrasNuevoLogin = {};
    g.reiniciarCarritoTrasCierreSesion = {};
    if (auto* e = buscarSiExiste<EmpresaContextoService>()) e->quitarPaso(PasoEmpresa::carritoLocal);
}

// El servicio de empresa se registra después del carrito: el paso se pone en cuanto existe.
void CarritoLocalService::engancharEmpresa_() {
    if (auto* e = buscarSiExiste<EmpresaContextoService>())
        e->ponerPaso(PasoEmpresa::carritoLocal, &carritoAlCambiarEmpresa);
}

// User 7 with company 3 ends in "7.3"; with company 0 it ends in just "7". Changing this format
// would leave carts already stored under the old keys unreachable.
QString CarritoLocalService::construirClavePersistencia(qint64 idUsuario, qint64 idEmpresa) {
    QString clave = prefijoClave + QString::number(idUsuario);
    if (idEmpresa > 0) clave += u'.' + QString::number(idEmpresa);
    return clave;
}

// Without a session store or a stored user the result is 0, and the key is then built with that 0.
qint64 CarritoLocalService::idUsuarioGuardado_() {
    auto* sesion = buscarSiExiste<AuthSessionStore>();
    if (!sesion) return 0;
    const auto usuario = sesion->datosUsuarioRecord();
    return usuario ? usuario->idUsuario : 0;
}

QCoro::Task<> CarritoLocalService::inicializarPersistencia() {
    // The generation is captured before suspending, so that after the wait it can be compared with
    // the current one. The counter raised next makes cambiar_ note each change made meanwhile.
    const quint64 generacion = generacion_;
    ++restauracionesEnCurso_;
    // Se espera una vuelta del ciclo de eventos: al arrancar, la empresa activa se registra
    // después del carrito y así ya está.
    co_await QCoro::sleepFor(0ms);
    --restauracionesEnCurso_;
    // The memory was released during the wait, so whoever did it decides the key and this run must
    // not set another. The notes are dropped only when no other initialization is waiting, since
    // that one may still need them.
    if (generacion != generacion_) {
        // Lo anotado ya quedó guardado con la clave que puso quien soltó la memoria.
        if (restauracionesEnCurso_ == 0) pendientes_.clear();
        co_return;
    }
    // This second attempt covers a company service that did not exist yet when onInit ran.
    engancharEmpresa_();
    const qint64 usuario = idUsuarioGuardado_();
    qint64 empresa = idEmpresa_;
    // A company already applied to the cart takes precedence; the active company is asked for only
    // while there is none.
    if (empresa <= 0) {
        if (auto* e = buscarSiExiste<EmpresaContextoService>()) empresa = e->idEmpresaActiva.value();
    }
    co_await aplicarClavePersistencia_(empresa, usuario);
}

// The key has to be set before restoring, because the restore reads with it and also compares it
// with the key of each noted change.
QCoro::Task<> CarritoLocalService::aplicarClavePersistencia_(qint64 idEmpresa, qint64 idUsuario) {
    idEmpresa_ = idEmpresa;
    clavePersistencia_ = construirClavePersistencia(idUsuario, idEmpresa);
    restaurarCarritoPersistente_();
    co_return;
}

QCoro::Task<> CarritoLocalService::cambiarContextoEmpresa(qint64 idEmpresa) {
    if (idEmpresa <= 0) co_return;
    // Releasing first empties the memory and raises the generation, so the previous company's
    // articles do not mix with the new cart and a waiting initialization cannot put its own key
    // back.
    soltarMemoria_();
    co_await aplicarClavePersistencia_(idEmpresa, idUsuarioGuardado_());
}

QCoro::Task<> CarritoLocalService::reiniciarTrasCierreSesion() {
    soltarMemoria_();
    clavePersistencia_.reset();
    posicionFab = QPointF();
    co_return;
}

QCoro::Task<> CarritoLocalService::reiniciarTrasNuevoLogin() {
    // The reset must finish first: it raises the generation, and the initialization that follows
    // captures the new value. In the opposite order the initialization would cancel itself.
    co_await reiniciarTrasCierreSesion();
    co_await inicializarPersistencia();
}

// Publishes the empty state directly instead of through cambiar_, which would save it and
// overwrite the stored cart with nothing.
void CarritoLocalService::soltarMemoria_() {
    ++generacion_;
    pendientes_.clear();
    publicar_(Estado{});
}

// Loads the cart stored under the current key and replays the noted changes on it. With article 4
// stored at 2 pieces and one more added before the key was known, the replay gives 3, which is
// published and saved. When nothing can be restored, the memory stays as it is, since it already
// contains those changes.
void CarritoLocalService::restaurarCarritoPersistente_() {
    std::vector<Pendiente> pendientes;
    // The swap empties the shared list at once, so each note is used by one restore at most.
    pendientes.swap(pendientes_);
    // Lo que se cambió con otra clave (o sin ninguna) no está en lo guardado con esta.
    std::vector<Operacion> porAplicar;
    // A change noted under this same key was already saved with it, so replaying it would count
    // its pieces twice.
    for (auto& p : pendientes)
        if (p.clave != clavePersistencia_) porAplicar.push_back(std::move(p.aplicar));

    std::optional<Estado> restaurado;
    if (clavePersistencia_ && !clavePersistencia_->isEmpty()) {
        // Un almacén que no se deja leer es como no haber guardado nada.
        const std::optional<QString> texto =
            intentarAhora([&] {
                return AlmacenPreferencias::actual().texto(*clavePersistencia_);
            }).valorO(std::nullopt);
        if (texto && !texto->trimmed().isEmpty()) {
            if (const auto guardado = json::parsear(*texto)) restaurado = desdeJson(*guardado);
        }
    }
    if (restaurado) {
        for (const auto& op : porAplicar)
            op(*restaurado);
        publicar_(std::move(*restaurado));
    }
    // Sin esto, lo agregado antes de conocer la clave no quedaría guardado.
    if (!porAplicar.empty()) guardarCarritoPersistente_();
}

// The maps are built on Qt containers with implicit sharing, so this copy is cheap until an
// operation writes to one of them.
CarritoLocalService::Estado CarritoLocalService::estado_() const {
    return Estado{venta.value(), cotizacion.value(), config.value(), articulos.value()};
}

void CarritoLocalService::publicar_(Estado e) {
    venta = std::move(e.venta);
    cotizacion = std::move(e.cotizacion);
    articulos = std::move(e.articulos);
    config = std::move(e.config);
}

// Every edit of the cart's contents goes through here. The operation may run a second time, later
// and on a different state, so it must capture its data by value and depend only on the Estado it
// receives.
void CarritoLocalService::cambiar_(Operacion op) {
    Estado e = estado_();
    op(e);
    publicar_(std::move(e));
    // Noted with the key in force at this moment, possibly none, because that is what tells the
    // restore whether the change is already in the stored text. It comes after op(e) because the
    // operation is moved away here.
    if (restauracionesEnCurso_ > 0) pendientes_.push_back({clavePersistencia_, std::move(op)});
    guardarCarritoPersistente_();
}

void CarritoLocalService::guardarCarritoPersistente_() {
    // Without a key the change lives only in memory until a restore brings one.
    if (!clavePersistencia_ || clavePersistencia_->isEmpty()) return;
    const QString texto = json::aTexto(aJson(estado_()));
    const auto puesto =
        intentarAhora([&] { AlmacenPreferencias::actual().ponerTexto(*clavePersistencia_, texto); });
    ignorarFallo(puesto, "sin disco el carrito sigue en memoria; el siguiente cambio lo vuelve a intentar");
}

// A positive id is taken as it is. Otherwise the SKU is compared, trimmed and in lower case, with
// the copies already in the cart, so " ab-1 " matches "AB-1"; a blank SKU matches nothing. When
// several copies share it, the first one added wins.
std::optional<qint64> CarritoLocalService::resolverIdParaCarrito_(const ArticuloListaItem& articulo) const {
    if (articulo.idArticulo > 0) return articulo.idArticulo;
    const QString sku = articulo.sku.trimmed().toLower();
    if (sku.isEmpty()) return std::nullopt;
    const auto& copias = articulos.value();
    for (qint64 id : copias.claves()) {
        if (copias.buscar(id)->sku.trimmed().toLower() == sku) return id;
    }
    return std::nullopt;
}

bool CarritoLocalService::agregarConCantidad(const ArticuloListaItem& articulo, int cantidad,
                                             DestinoCarrito destino) {
    if (cantidad <= 0) return false;
    const auto id = resolverIdParaCarrito_(articulo);
    if (!id) return false;
    ArticuloListaItem copia = articulo;
    if (*id != articulo.idArticulo) {
        // Reconocido por su SKU: la copia lleva el id del carrito y, de lo demás, solo lo
        // que se muestra y se exporta; lo de inventario queda con los valores de siempre.
        const ArticuloListaItem base;
        copia.idArticulo = *id;
        copia.stockMinimo = base.stockMinimo;
        copia.separarGananciaInventario = base.separarGananciaInventario;
        copia.esServicio = base.esServicio;
        copia.excluirMasVendidos = base.excluirMasVendidos;
        copia.controlaSerie = base.controlaSerie;
        copia.ubicacion = base.ubicacion;
        copia.unidadMedida = base.unidadMedida;
        copia.permiteDecimales = base.permiteDecimales;
        copia.idProveedorPreferido = base.idProveedorPreferido;
    }
    cambiar_([id = *id, copia, cantidad, destino](Estado& e) {
        auto& mapa = destino == DestinoCarrito::venta ? e.venta : e.cotizacion;
        // Adds to what is already there: 2 pieces plus 3 leaves 5, and the article keeps its place
        // in the order.
        mapa.poner(id, mapa.valor(id, 0) + cantidad);
        // The copy is replaced on every addition, so the cart shows the article as it was last
        // added, while an existing configuration is left alone to keep its custom price and text.
        e.articulos.poner(id, copia);
        if (!e.config.contiene(id)) e.config.poner(id, CarritoItemConfig{});
    });
    notificarAnimacionAgregado();
    return true;
}

void CarritoLocalService::notificarAnimacionAgregado() {
    contadorAgregados = contadorAgregados.value() + 1;
}

namespace {

// With 1 piece for sale and 2 to quote, removing the sale piece deletes only the sale entry; the
// copy and configuration stay until the quotation entry goes too. An id with no pieces in that
// destination takes the same path as the last piece.
void quitarPiezaCarrito(CarritoLocalService::Estado& e, DestinoCarrito destino, qint64 idArticulo) {
    auto& mapa = destino == DestinoCarrito::venta ? e.venta : e.cotizacion;
    const int actual = mapa.valor(idArticulo, 0);
    if (actual > 1) {
        mapa.poner(idArticulo, actual - 1);
        return;
    }
    mapa.quitar(idArticulo);
    if (!e.venta.contiene(idArticulo) && !e.cotizacion.contiene(idArticulo)) {
        e.config.quitar(idArticulo);
        e.articulos.quitar(idArticulo);
    }
}

} // namespace

void CarritoLocalService::quitar(DestinoCarrito destino, qint64 idArticulo) {
    cambiar_([destino, idArticulo](Estado& e) { quitarPiezaCarrito(e, destino, idArticulo); });
}

void CarritoLocalService::quitarPiezas(const QList<QPair<DestinoCarrito, qint64>>& piezas) {
    if (piezas.isEmpty()) return;
    cambiar_([piezas](Estado& e) {
        for (const auto& [destino, id] : piezas)
            quitarPiezaCarrito(e, destino, id);
    });
}

void CarritoLocalService::eliminarArticulo(qint64 idArticulo) {
    cambiar_([idArticulo](Estado& e) {
        e.venta.quitar(idArticulo);
        e.cotizacion.quitar(idArticulo);
        e.config.quitar(idArticulo);
        e.articulos.quitar(idArticulo);
    });
}

void CarritoLocalService::vaciar() {
    // If this is replayed over a restored cart it empties that one as well, and changes noted
    // after it are then applied to the empty cart.
    cambiar_([](Estado& e) { e = Estado{}; });
}

// Passing nullopt for the price leaves it untouched. A blank text is kept in memory, but aJson
// does not write it, so it is absent after a restore.
void CarritoLocalService::actualizarTextoPersonalizado(qint64 idArticulo, const QString& texto) {
    cambiar_([idArticulo, texto](Estado& e) {
        e.config.poner(idArticulo, e.config.valor(idArticulo).copyWith(std::nullopt, texto));
    });
}

void CarritoLocalService::actualizarPrecioPersonalizado(qint64 idArticulo, double precio) {
    cambiar_([idArticulo, precio](Estado& e) {
        e.config.poner(idArticulo, e.config.valor(idArticulo).copyWith(precio, std::nullopt));
    });
}

// For a sale order of 5, 3 and a quotation order of 3, 9 the rows come out as 5, 3, 9, and article
// 3 appears once with both counts. Ids without a copy, a page entry or a catalogue entry produce
// no row, so the summary can have fewer articles than the totals count.
QList<CarritoArticuloResumen>
CarritoLocalService::construirResumen(const QList<ArticuloListaItem>& pagina,
                                      const QList<ArticuloListaItem>& catalogo) const {
    const auto& v = venta.value();
    const auto& c = cotizacion.value();
    QList<qint64> ids = v.claves();
    for (qint64 id : c.claves())
        if (!v.contiene(id)) ids.push_back(id);

    const auto buscarEn = [](const QList<ArticuloListaItem>& lista, qint64 id) -> const ArticuloListaItem* {
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [id](const ArticuloListaItem& a) { return a.idArticulo == id; });
        return it == lista.end() ? nullptr : &*it;
    };
    QList<CarritoArticuloResumen> filas;
    for (qint64 id : ids) {
        if (id <= 0) continue;
        const ArticuloListaItem* a = articulos.value().buscar(id);
        if (!a) a = buscarEn(pagina, id);
        if (!a) a = buscarEn(catalogo, id);
        if (!a) continue;
        const CarritoItemConfig cfg = config.value().valor(id);
        filas.push_back(
            {*a, v.valor(id, 0), c.valor(id, 0), cfg.precioUnitarioPersonalizado, cfg.textoPersonalizado});
    }
    return filas;
}

namespace {
int suma(const MapaCarrito<int>& mapa) {
    int total = 0;
    for (qint64 id : mapa.claves())
        total += mapa.valor(id);
    return total;
}
} // namespace

int CarritoLocalService::totalCarritoVenta() const {
    return suma(venta.value());
}

int CarritoLocalService::totalCarritoCotizacion() const {
    return suma(cotizacion.value());
}

int CarritoLocalService::totalCarrito() const {
    return std::max(0, totalCarritoVenta() + totalCarritoCotizacion());
}

int CarritoLocalService::totalEnCarritoPorArticulo(qint64 idArticulo) const {
    return std::max(0, venta.value().valor(idArticulo, 0) + cotizacion.value().valor(idArticulo, 0));
}

void CarritoLocalService::destellarAppBarAgregado() {
    destelloAppBar = true;
    // Starting a timer that is already running restarts it, so several additions in a row extend
    // one flash instead of cutting it short.
    destello_.start();
}

// Works in absolute positions and stores the result as an offset from home. On a 400 by 800 screen
// without margins, x may go from 10 to 334 and y from 10 to 734, with home at (334, 372). From
// there a step of (-50, 400) reaches (284, 734) after clamping, stored as (-50, 362).
void CarritoLocalService::moverFabConDelta(QSizeF tamano, QMarginsF margenes, double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    if (tamano.width() <= 0 || tamano.height() <= 0) return;
    if (tamano.height() - margenes.top() - margenes.bottom() <= diametroFab) return;
    const double izquierda = margenes.left() + margenFab;
    const double derecha = tamano.width() - margenes.right() - margenFab - diametroFab;
    const double arriba = margenes.top() + margenFab;
    const double abajo = tamano.height() - margenes.bottom() - margenFab - diametroFab;
    // std::clamp requires its lower limit not to exceed the upper one, so an area too small for
    // the button and its margins leaves the position unchanged.
    if (derecha < izquierda || abajo < arriba) return;
    // Casa: pegado a la orilla derecha y a media altura del área libre.
    const double casaX = derecha;
    const double casaY = (arriba + abajo) / 2;
    const QPointF actual = posicionFab.value();
    const double x = std::clamp(casaX + actual.x() + dx, izquierda, derecha);
    const double y = std::clamp(casaY + actual.y() + dy, arriba, abajo);
    posicionFab = QPointF(x - casaX, y - casaY);
}

// The snapshot is read back by instantaneaDesdeJson, so both must use the same field names. An
// article field that is not written here returns with its default value after a restart.
Json CarritoLocalService::instantaneaAJson(const ArticuloListaItem& a) {
    Json j = Json::object();
    j["idArticulo"] = a.idArticulo;
    j["nombreArticulo"] = a.nombre;
    j["descripcion"] = modelo::opcionalJson(a.descripcion);
    j["sku"] = a.sku;
    j["skuProveedor"] = a.skuProveedor;
    j["codigoBarras"] = a.codigoBarras;
    j["claveProdServ"] = a.claveProdServ;
    j["claveUnidad"] = a.claveUnidad;
    j["objetoImp"] = a.objetoImp;
    j["precioVenta"] = a.precioVenta;
    j["precioCompra"] = a.precioCompra;
    j["stock"] = cantidadParaJson(a.stock);
    j["stockMinimo"] = cantidadParaJson(a.stockMinimo);
    j["separarGananciaInventario"] = a.separarGananciaInventario;
    j["esServicio"] = a.esServicio;
    j["excluirMasVendidos"] = a.excluirMasVendidos;
    j["idProveedorPreferido"] = modelo::opcionalJson(a.idProveedorPreferido);
    // The category takes the place of a missing department name, and reading derives the category
    // from this same field.
    j["nombreDepartamento"] = a.nombreDepartamento.value_or(a.categoria);
    j["idDepartamento"] = modelo::opcionalJson(a.idDepartamento);
    j["imagenUrl"] = modelo::opcionalJson(a.imagenUrl);
    j["imagenUrl2"] = modelo::opcionalJson(a.imagenUrl2);
    j["imagenUrl3"] = modelo::opcionalJson(a.imagenUrl3);
    j["imagenesExtra"] = imagenesExtraAJson(a.imagenesExtra);
    return j;
}

std::optional<ArticuloListaItem> CarritoLocalService::instantaneaDesdeJson(const Json& o) {
    const Json* idJson = modelo::valor(o, "idArticulo");
    const auto id = idJson ? json::aEntero(*idJson) : std::nullopt;
    // A snapshot without an id of 1 or more cannot be tied to a cart entry, so it is discarded
    // whole.
    if (!id || *id < 1) return std::nullopt;
    ArticuloListaItem a;
    a.idArticulo = *id;
    // The name is looked up under "nombreArticulo" first and under "nombre" only when that field
    // has no value.
    if (const Json* n = modelo::valor(o, "nombreArticulo")) {
        a.nombre = json::textoDe(*n);
    } else {
        a.nombre = modelo::texto(o, "nombre");
    }
    a.descripcion = modelo::textoOpcional(o, "descripcion");
    a.sku = modelo::texto(o, "sku");
    a.skuProveedor = modelo::texto(o, "skuProveedor");
    a.codigoBarras = modelo::texto(o, "codigoBarras");
    a.claveProdServ = modelo::texto(o, "claveProdServ");
    a.claveUnidad = modelo::texto(o, "claveUnidad").trimmed();
    if (a.claveUnidad.isEmpty()) a.claveUnidad = QStringLiteral("H87");
    a.objetoImp = modelo::texto(o, "objetoImp").trimmed();
    if (a.objetoImp.isEmpty()) a.objetoImp = QStringLiteral("02");
    a.precioVenta = json::leerDoble(o, "precioVenta");
    a.precioCompra = json::leerDoble(o, "precioCompra");
    a.stock = cantidadGuardada(o, "stock");
    a.stockMinimo = cantidadGuardada(o, "stockMinimo");
    a.separarGananciaInventario = banderaGuardada(o, "separarGananciaInventario");
    a.esServicio = banderaGuardada(o, "esServicio");
    a.excluirMasVendidos = banderaGuardada(o, "excluirMasVendidos");
    a.idProveedorPreferido = enteroOpcionalGuardado(o, "idProveedorPreferido");
    a.nombreDepartamento = modelo::textoOpcional(o, "nombreDepartamento");
    a.categoria = a.nombreDepartamento.value_or(QStringLiteral("General"));
    a.idDepartamento = enteroOpcionalGuardado(o, "idDepartamento");
    a.imagenUrl = modelo::textoOpcional(o, "imagenUrl");
    a.imagenUrl2 = modelo::textoOpcional(o, "imagenUrl2");
    a.imagenUrl3 = modelo::textoOpcional(o, "imagenUrl3");
    a.imagenesExtra = imagenesExtraDesdeJson(o);
    return a;
}

// A configuration without price or text is written as an empty object, which configDesdeJson turns
// into nothing when it is read.
Json CarritoLocalService::aJson(const Estado& e) {
    Json configJson = Json::object();
    for (qint64 id : e.config.claves()) {
        const CarritoItemConfig c = e.config.valor(id);
        Json entrada = Json::object();
        if (c.precioUnitarioPersonalizado) entrada["precioUnitario"] = *c.precioUnitarioPersonalizado;
        if (c.textoPersonalizado && !c.textoPersonalizado->trimmed().isEmpty())
            entrada["texto"] = *c.textoPersonalizado;
        configJson[std::to_string(id)] = std::move(entrada);
    }
    Json articulosJson = Json::object();
    for (qint64 id : e.articulos.claves())
        articulosJson[std::to_string(id)] = instantaneaAJson(*e.articulos.buscar(id));
    Json j = Json::object();
    j["venta"] = cantidadesAJson(e.venta);
    j["cotizacion"] = cantidadesAJson(e.cotizacion);
    j["config"] = std::move(configJson);
    j["articulos"] = std::move(articulosJson);
    return j;
}

// Sections that are missing stay empty, so an empty object still gives a valid Estado. That
// differs from nullopt: the restore publishes an empty Estado over the memory, but leaves the
// memory alone when it gets nothing.
std::optional<CarritoLocalService::Estado> CarritoLocalService::desdeJson(const Json& guardado) {
    if (!guardado.is_object()) return std::nullopt;
    Estado e;
    e.venta = cantidadesDesdeJson(guardado, "venta");
    e.cotizacion = cantidadesDesdeJson(guardado, "cotizacion");
    // Cada renglón se lee por separado: uno dañado se salta y los demás se quedan.
    if (const Json* c = json::campo(guardado, "config"); c && c->is_object()) {
        for (const auto& [k, v] : c->items()) {
            const auto id = idDeClave(k);
            if (!id || !v.is_object()) continue;
            const auto cfg = intentarAhora([&] { return configDesdeJson(v); });
            // Two checks are needed: the first fails when reading the entry threw, the second when
            // it was readable but had neither price nor text.
            if (cfg && *cfg) e.config.poner(*id, **cfg);
        }
    }
    if (const Json* a = json::campo(guardado, "articulos"); a && a->is_object()) {
        for (const auto& [k, v] : a->items()) {
            if (!v.is_object()) continue;
            const auto articulo = intentarAhora([&] { return instantaneaDesdeJson(v); });
            // The id comes from inside the snapshot, not from its key in the object, so the map's
            // key and the copy's idArticulo agree.
            if (articulo && *articulo) e.articulos.poner((*articulo)->idArticulo, **articulo);
        }
    }
    return e;
}

} // namespace nuvra
