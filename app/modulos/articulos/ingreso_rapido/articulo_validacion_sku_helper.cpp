/*
 * Checks typed SKU codes against the article service once typing pauses, and keeps the result that
 * decides whether a save is blocked. The SKU and the supplier SKU follow the same path with
 * separate state: programar_ restarts a timer, its timeout starts validar_, and that coroutine
 * asks the service and stores the answer. alCambiar_ reports that the state moved, and
 * motivoBloqueoGuardado reads it at save time. Codes must arrive already passed through
 * normalizarSku, because validar_ compares them with normalized field text.
 */
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"

#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "services/api_articulo_service.h"

#include <QPointer>

namespace nuvra {

ArticuloValidacionSkuHelper::ArticuloValidacionSkuHelper(ApiArticuloService* apiArticulo,
                                                         std::optional<qint64> idArticuloExcluir,
                                                         std::function<void()> alCambiar, QObject* parent)
    : QObject(parent)
    , apiArticulo_(apiArticulo)
    , idArticuloExcluir_(idArticuloExcluir)
    , alCambiar_(std::move(alCambiar)) {
    for (auto* c : {&sku_, &skuProveedor_}) {
        c->temporizador.setSingleShot(true);
        c->temporizador.setInterval(esperaPorOmision);
    }
    // The pending code is read when the timer fires, not when it is connected, so the last text
    // scheduled is the one checked.
    connect(&sku_.temporizador, &QTimer::timeout, this,
            [this] { lanzar(validar_(false, sku_.pendiente), QStringLiteral("SKU")); });
    connect(&skuProveedor_.temporizador, &QTimer::timeout, this,
            [this] { lanzar(validar_(true, skuProveedor_.pendiente), QStringLiteral("SKU")); });
}

ArticuloValidacionSkuHelper::~ArticuloValidacionSkuHelper() = default;

QString ArticuloValidacionSkuHelper::normalizarSku(const QString& texto) {
    return texto.trimmed().toUpper();
}

void ArticuloValidacionSkuHelper::fijarEspera(std::chrono::milliseconds espera) {
    sku_.temporizador.setInterval(espera);
    skuProveedor_.temporizador.setInterval(espera);
}

void ArticuloValidacionSkuHelper::fijarLectores(std::function<QString()> sku,
                                                std::function<QString()> skuProveedor) {
    // The readers run later, before the request and again after its reply, so whatever they
    // capture must still be alive then.
    lectorSku_ = std::move(sku);
    lectorSkuProveedor_ = std::move(skuProveedor);
}

void ArticuloValidacionSkuHelper::programarValidacionSku(const QString& codigo) {
    programar_(sku_, false, codigo);
}

void ArticuloValidacionSkuHelper::programarValidacionSkuProveedor(const QString& codigo) {
    programar_(skuProveedor_, true, codigo);
}

void ArticuloValidacionSkuHelper::programar_(Codigo& c, bool proveedor, const QString& codigo) {
    if (cerrado_) return;
    // Stopping first restarts the pause: with 550 ms, codes scheduled at 0 and 300 ms lead to one
    // check at about 850 ms.
    c.temporizador.stop();
    if (codigo.size() >= 2 && apiArticulo_) {
        c.pendiente = codigo;
        c.temporizador.start();
        return;
    }
    // Un código tan corto nunca se manda; lo que se supiera de otro texto ya no vale.
    (proveedor ? validandoSkuProveedor_ : validandoSku_) = false;
    (proveedor ? skuProveedorDisponible_ : skuDisponible_).reset();
    if (alCambiar_) alCambiar_();
}

// The code is taken by value because pendiente can be replaced while the coroutine is suspended.
QCoro::Task<> ArticuloValidacionSkuHelper::validar_(bool proveedor, QString codigo) {
    const auto& lector = proveedor ? lectorSkuProveedor_ : lectorSku_;
    // Si el usuario siguió escribiendo, ya hay otra espera en curso para el texto nuevo.
    if (lector && normalizarSku(lector()) != codigo) co_return;
    Codigo& c = proveedor ? skuProveedor_ : sku_;
    const quint64 mia = ++c.secuencia;
    (proveedor ? validandoSkuProveedor_ : validandoSku_) = true;
    if (alCambiar_) alCambiar_();
    // The helper can be destroyed during the wait, so vivo must be tested before any member is
    // touched again.
    QPointer<ArticuloValidacionSkuHelper> vivo(this);
    auto tarea = proveedor ? apiArticulo_->existeSkuProveedor(codigo, idArticuloExcluir_)
                           : apiArticulo_->existeSku(codigo, idArticuloExcluir_);
    const auto existe = co_await intentar(tarea);
    // Sin respuesta el código queda sin comprobar y no impide guardar.
    const std::optional<bool> disponible = existe ? std::optional<bool>(!*existe) : std::nullopt;
    if (!vivo || cerrado_) co_return;
    Codigo& actual = proveedor ? skuProveedor_ : sku_;
    // If checks 1 and 2 overlap, the reply to 1 finds secuencia at 2 and leaves; check 2 clears
    // the flag.
    if (actual.secuencia != mia) co_return;
    const auto& lectorFinal = proveedor ? lectorSkuProveedor_ : lectorSku_;
    const bool mismoTexto = !lectorFinal || normalizarSku(lectorFinal()) == codigo;
    if (mismoTexto || !disponible) (proveedor ? skuProveedorDisponible_ : skuDisponible_) = disponible;
    (proveedor ? validandoSkuProveedor_ : validandoSku_) = false;
    if (alCambiar_) alCambiar_();
}

std::optional<QString> ArticuloValidacionSkuHelper::motivoBloqueoGuardado(const QString& sku,
                                                                          const QString& skuProveedor) const {
    if (validandoSku_ || validandoSkuProveedor_)
        return QStringLiteral(u"Espera un momento, aún validamos el SKU");
    // An empty optional is not equal to false, so an unknown answer lets the save through.
    if (normalizarSku(sku).size() >= 2 && skuDisponible_ == false)
        return QStringLiteral(u"El SKU ya existe, usa uno diferente");
    if (!normalizarSku(skuProveedor).isEmpty() && skuProveedorDisponible_ == false)
        return QStringLiteral(u"El SKU proveedor ya existe, usa uno diferente");
    return std::nullopt;
}

void ArticuloValidacionSkuHelper::dispose() {
    // Checks already waiting for a reply see this flag and end without writing a result or calling
    // alCambiar_.
    cerrado_ = true;
    sku_.temporizador.stop();
    skuProveedor_.temporizador.stop();
}

} // namespace nuvra
