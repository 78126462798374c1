#include "core/tareas_pendientes/tareas_pendientes_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/empresa/empresa_activa.h"
#include "core/tareas_pendientes/tareas_pendientes_rutas.h"
#include "data/auth/auth_session_store.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <QDebug>
#include <algorithm>

namespace nuvra {

TareasPendientesService& TareasPendientesService::asegurarRegistrado() {
    if (auto* s = buscarSiExiste<TareasPendientesService>()) return *s;
    return Registro::instancia().crear<TareasPendientesService>().init();
}

void TareasPendientesService::onInit() {
    auto& g = GanchosSesion::actuales();
    g.limpiarTareasPendientesAlCerrarSesion = []() -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<TareasPendientesService>()) s->limpiarAlCerrarSesion();
        co_return;
    };
    g.quitasDeSesion.insert(QStringLiteral("TareasPendientesService"),
                            [] { Registro::instancia().quitar<TareasPendientesService>(); });
    EmpresaActiva::poner(PasoEmpresaNucleo::tareasPendientes, [](qint64 id) -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<TareasPendientesService>()) co_await s->alCambiarEmpresa(id);
    });
}

void TareasPendientesService::onClose() {
    EmpresaActiva::quitar(PasoEmpresaNucleo::tareasPendientes);
}

TareasPendientesService& TareasPendientesService::init() {
    asegurarClave_();
    lanzar(cargarDesdeDisco(), QStringLiteral("TareasPendientes"));
    return *this;
}

void TareasPendientesService::asegurarClave_() {
    qint64 idUsuario = 0;
    if (const auto* sesion = buscarSiExiste<AuthSessionStore>()) {
        if (const auto datos = sesion->datosUsuarioRecord()) idUsuario = datos->idUsuario;
    }
    const qint64 idEmpresa = EmpresaActiva::id();
    idEmpresaClave_ = idEmpresa;
    clave_ = prefijoClave + QString::number(idUsuario) + u'.' + QString::number(idEmpresa);
}

QCoro::Task<> TareasPendientesService::cargarDesdeDisco() {
    asegurarClave_();
    const auto texto = clave_ ? AlmacenPreferencias::actual().texto(*clave_) : std::nullopt;
    if (!texto || texto->trimmed().isEmpty()) {
        tareas = QList<TareaPendiente>{};
        co_return;
    }
    const auto j = json::parsear(*texto);
    if (!j || !j->is_array()) {
        if (!j)
            qDebug().noquote() << QStringLiteral("TareasPendientesService.cargar: texto guardado ilegible");
        tareas = QList<TareaPendiente>{};
        co_return;
    }
    QList<TareaPendiente> lista;
    for (const auto& e : *j) {
        if (!e.is_object()) continue;
        TareaPendiente t = TareaPendiente::fromJson(e);
        if (t.id.isEmpty() || t.ruta.isEmpty() || TareasPendientesRutas::esTabShell(t.ruta)) continue;
        lista << std::move(t);
    }
    std::stable_sort(lista.begin(), lista.end(), [](const TareaPendiente& a, const TareaPendiente& b) {
        return a.actualizadoEnMs > b.actualizadoEnMs;
    });
    tareas = lista;
}

QCoro::Task<> TareasPendientesService::alCambiarEmpresa(qint64 idEmpresa) {
    if (clave_ && idEmpresa == idEmpresaClave_) co_return;
    co_await cargarDesdeDisco();
}

QCoro::Task<bool> TareasPendientesService::suspender(TareaPendiente t) {
    const QString ruta = TareasPendientesRutas::normalizar(t.ruta);
    if (ruta.isEmpty() || TareasPendientesRutas::esTabShell(ruta)) co_return false;
    if (!TareasPendientesRutas::esSuspendible(ruta) && t.tipo.isEmpty()) co_return false;
    const qint64 ahora = Reloj::actual().ahoraMs();
    QList<TareaPendiente> lista = tareas.value();
    const QString dedup = t.claveDedup();
    const auto previa = std::find_if(lista.begin(), lista.end(),
                                     [&](const TareaPendiente& x) { return x.claveDedup() == dedup; });
    TareaPendiente nueva;
    if (previa == lista.end()) {
        while (lista.size() >= maximo)
            lista.removeLast();
        nueva.id = t.id.isEmpty() ? t.tipo + u'_' + t.claveRecurso + u'_' + QString::number(ahora) : t.id;
        nueva.tipo = t.tipo;
        nueva.titulo = t.titulo;
        nueva.subtitulo = t.subtitulo;
        nueva.claveRecurso = t.claveRecurso;
        nueva.args = t.args;
    } else {
        nueva.id = previa->id;
        nueva.tipo = t.tipo.isEmpty() ? previa->tipo : t.tipo;
        nueva.titulo = t.titulo.isEmpty() ? previa->titulo : t.titulo;
        nueva.subtitulo = t.subtitulo;
        nueva.claveRecurso = t.claveRecurso;
        nueva.args = t.args.isEmpty() ? previa->args : t.args;
        lista.erase(previa);
    }
    nueva.ruta = ruta;
    nueva.actualizadoEnMs = ahora;
    lista.prepend(nueva);
    tareas = lista;
    persistir_();
    co_return true;
}

void TareasPendientesService::descartar(const QString& id) {
    QList<TareaPendiente> lista = tareas.value();
    lista.removeIf([&](const TareaPendiente& t) { return t.id == id; });
    tareas = lista;
    persistir_();
}

void TareasPendientesService::descartarPorTipoRecurso(const QString& tipo, const QString& claveRecurso) {
    QList<TareaPendiente> lista = tareas.value();
    lista.removeIf([&](const TareaPendiente& t) { return t.tipo == tipo && t.claveRecurso == claveRecurso; });
    tareas = lista;
    persistir_();
}

void TareasPendientesService::descartarTodo() {
    tareas = QList<TareaPendiente>{};
    persistir_();
}

void TareasPendientesService::limpiarAlCerrarSesion() {
    tareas = QList<TareaPendiente>{};
    if (clave_) AlmacenPreferencias::actual().quitar(*clave_);
    clave_.reset();
}

void TareasPendientesService::persistir_() {
    asegurarClave_();
    if (!clave_ || clave_->isEmpty()) return;
    Json a = Json::array();
    for (const auto& t : tareas.value())
        a.push_back(t.toJson());
    AlmacenPreferencias::actual().ponerTexto(*clave_, json::aTexto(a));
}

} // namespace nuvra
