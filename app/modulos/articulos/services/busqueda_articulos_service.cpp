#include "modulos/articulos/services/busqueda_articulos_service.h"

#include "core/ui/app_textfield_redondeado.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "services/empresa_contexto_service.h"

namespace nuvra {

BusquedaArticulosService::BusquedaArticulosService(QObject* parent)
    : Servicio(parent) {}

std::shared_ptr<const BusquedaArticulosService> BusquedaArticulosService::copiaParaOtroHilo() const {
    auto copia = std::make_shared<BusquedaArticulosService>();
    copia->sinonimosAprendidos_ = sinonimosAprendidos_;
    copia->idEmpresaActiva_ = idEmpresaActiva_;
    return copia;
}

// ---------------------------------------------------------------------------------------
// Búsquedas recientes

namespace {
constexpr qsizetype maximoBusquedasRecientes = 5;
// Una búsqueda reciente es una frase corta que se vuelve a tocar, no un texto pegado: se
// guarda de una línea y corta, para que las preferencias no carguen con él en cada guardado.
constexpr int largoMaximoBusquedaReciente = 100;

QString busquedaRecienteLimpia(const QString& texto) {
    return textoDeUnaLinea(texto, largoMaximoBusquedaReciente).trimmed();
}
} // namespace

QString BusquedaArticulosService::claveBusquedasRecientes_() const {
    const QString base = QStringLiteral("busquedas_recientes_articulos");
    return idEmpresaActiva_ > 0 ? base + u'_' + QString::number(idEmpresaActiva_) : base;
}

void BusquedaArticulosService::registrarBusquedaReciente(const QString& texto) {
    const QString t = busquedaRecienteLimpia(texto);
    if (t.size() < 2) return;
    QStringList lista = busquedasRecientes.value();
    const QString minusculas = t.toLower();
    lista.removeIf([&](const QString& e) { return e.toLower() == minusculas; });
    lista.prepend(t);
    while (lista.size() > maximoBusquedasRecientes)
        lista.removeLast();
    busquedasRecientes = lista;
    // Si el disco falla, la lista en memoria se queda como quedó y el error va a la consola.
    lanzar(guardarBusquedasRecientes_(),
           QStringLiteral("BusquedaArticulosService.registrarBusquedaReciente"));
}

QCoro::Task<> BusquedaArticulosService::guardarBusquedasRecientes_() {
    const QStringList lista = busquedasRecientes.value();
    AlmacenPreferencias::actual().escribir(claveBusquedasRecientes_(), QVariant(lista));
    co_return;
}

QCoro::Task<> BusquedaArticulosService::cargarBusquedasRecientes() {
    const std::optional<QVariant> guardado = AlmacenPreferencias::actual().leer(claveBusquedasRecientes_());
    // Las guardadas antes de este límite también se leen cortas; el siguiente guardado las deja así.
    QStringList lista;
    for (const QString& e : guardado ? guardado->toStringList() : QStringList()) {
        if (lista.size() >= maximoBusquedasRecientes) break;
        if (const QString t = busquedaRecienteLimpia(e); !t.isEmpty()) lista.append(t);
    }
    busquedasRecientes = lista;
    co_return;
}

QCoro::Task<> BusquedaArticulosService::cambiarContextoEmpresa(int idEmpresa) {
    idEmpresaActiva_ = idEmpresa;
    busquedasRecientes = QStringList();
    co_await cargarBusquedasRecientes();
}

namespace {
QCoro::Task<> busquedaAlCambiarEmpresa(qint64 idEmpresa) {
    if (auto* b = buscarSiExiste<BusquedaArticulosService>())
        co_await b->cambiarContextoEmpresa(int(idEmpresa));
}
} // namespace

void BusquedaArticulosService::onInit() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa) return;
    empresa->ponerPaso(PasoEmpresa::busquedaArticulos, &busquedaAlCambiarEmpresa);
    // Nace después del cambio de empresa (es perezoso): toma la activa de una vez.
    if (const qint64 id = empresa->idEmpresaActiva.value(); id > 0)
        lanzar(cambiarContextoEmpresa(int(id)),
               QStringLiteral("BusquedaArticulosService.cambiarContextoEmpresa"));
}

void BusquedaArticulosService::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::busquedaArticulos);
}

} // namespace nuvra
