#include "modulos/almacen/conteos/capturas_conteo_equipo.h"

#include "core/offline/contexto_offline.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/resultado.h"

#include <cmath>

namespace nuvra {

namespace {

std::optional<qint64> idDeClaveCapturaConteo(const std::string& clave) {
    bool ok = false;
    const qint64 n = QString::fromStdString(clave).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

CapturasConteoEquipo::CapturasConteoEquipo(qint64 idUsuario, qint64 idEmpresa)
    : clave_(QStringLiteral("almacen.conteos.capturasEquipo.%1.%2").arg(idUsuario).arg(idEmpresa)) {
    const std::optional<QString> guardado = AlmacenPreferencias::actual().texto(clave_);
    if (!guardado) return;
    const std::optional<Json> j = json::parsear(*guardado);
    if (!j || !j->is_object()) return;
    // Lo que no se entiende se deja fuera: una captura ilegible no debe impedir contar.
    for (auto conteo = j->begin(); conteo != j->end(); ++conteo) {
        const std::optional<qint64> idConteo = idDeClaveCapturaConteo(conteo.key());
        if (!idConteo || !conteo->is_object()) continue;
        QHash<qint64, double> porArticulo;
        for (auto linea = conteo->begin(); linea != conteo->end(); ++linea) {
            const std::optional<qint64> idArticulo = idDeClaveCapturaConteo(linea.key());
            if (!idArticulo || !linea->is_number()) continue;
            const double cantidad = linea->get<double>();
            if (std::isfinite(cantidad) && cantidad >= 0) porArticulo.insert(*idArticulo, cantidad);
        }
        if (!porArticulo.isEmpty()) capturas_.insert(*idConteo, std::move(porArticulo));
    }
}

CapturasConteoEquipo CapturasConteoEquipo::deLaSesion() {
    // El mismo usuario y la misma empresa que llevan lo guardado sin red (y el cierre, que las borra).
    const IdentidadSesion quien = ContextoOffline::duenoActual();
    return CapturasConteoEquipo(quien.idUsuario, quien.idEmpresa);
}

QHash<qint64, double> CapturasConteoEquipo::delConteo(qint64 idConteo) const {
    return capturas_.value(idConteo);
}

Resultado<void> CapturasConteoEquipo::guardar(qint64 idConteo, qint64 idArticulo, double cantidad) {
    const auto antes = capturas_;
    capturas_[idConteo].insert(idArticulo, cantidad);
    auto escrito = intentarAhora([this] { escribir_(); });
    // Lo que no quedó en el equipo tampoco se da por capturado.
    if (!escrito) capturas_ = antes;
    return escrito;
}

Resultado<void> CapturasConteoEquipo::quitar(qint64 idConteo, qint64 idArticulo) {
    auto conteo = capturas_.find(idConteo);
    if (conteo == capturas_.end() || !conteo->remove(idArticulo)) return {};
    if (conteo->isEmpty()) capturas_.erase(conteo);
    return intentarAhora([this] { escribir_(); });
}

Resultado<void> CapturasConteoEquipo::quitarConteo(qint64 idConteo) {
    if (!capturas_.remove(idConteo)) return {};
    return intentarAhora([this] { escribir_(); });
}

void CapturasConteoEquipo::escribir_() {
    auto& almacen = AlmacenPreferencias::actual();
    if (capturas_.isEmpty()) {
        almacen.quitar(clave_);
        return;
    }
    // El texto se arma a mano: con mil capturas guardadas, un objeto JSON ordenado busca cada
    // clave de una en una y cada captura nueva costaría más que la pantalla entera.
    QString texto;
    texto.reserve(32 + capturas_.size() * 16 + 24 * [this] {
        qsizetype n = 0;
        for (const auto& c : capturas_)
            n += c.size();
        return n;
    }());
    texto += u'{';
    bool primerConteo = true;
    for (auto conteo = capturas_.cbegin(); conteo != capturas_.cend(); ++conteo) {
        if (!primerConteo) texto += u',';
        primerConteo = false;
        texto += u'"' + QString::number(conteo.key()) + QStringLiteral("\":{");
        bool primera = true;
        for (auto linea = conteo->cbegin(); linea != conteo->cend(); ++linea) {
            if (!primera) texto += u',';
            primera = false;
            texto += u'"' + QString::number(linea.key()) + QStringLiteral("\":") +
                     QString::number(linea.value(), 'g', 15);
        }
        texto += u'}';
    }
    texto += u'}';
    almacen.ponerTexto(clave_, texto);
}

} // namespace nuvra
