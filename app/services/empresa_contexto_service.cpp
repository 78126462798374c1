#include "services/empresa_contexto_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/empresa/empresa_activa.h"
#include "core/network/interceptor_sesion.h"
#include "core/offline/contexto_offline.h"
#include "core/settings/app_settings_service.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "services/api_empresa_service.h"
#include "services/capacidades_service.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

qint64 idActivo() {
    auto* s = buscarSiExiste<EmpresaContextoService>();
    return s ? s->idEmpresaActiva.value() : 0;
}

QCoro::Task<> cargarEmpresasParaSesion(bool forzar) {
    if (auto* s = buscarSiExiste<EmpresaContextoService>()) co_await s->cargarEmpresas(forzar);
}

// El lugar en el orden de los pasos de los almacenes del núcleo.
PasoEmpresa pasoDe(PasoEmpresaNucleo paso) {
    return paso == PasoEmpresaNucleo::tareasPendientes ? PasoEmpresa::tareasPendientes
                                                       : PasoEmpresa::offlineCachePull;
}

void ponerPasoNucleo(PasoEmpresaNucleo paso, EmpresaContextoService::Paso funcion) {
    auto* s = buscarSiExiste<EmpresaContextoService>();
    if (!s) return;
    if (paso == PasoEmpresaNucleo::tareasPendientes)
        s->ponerPaso(PasoEmpresa::tareasPendientes, std::move(funcion));
    else
        s->ponerPaso(PasoEmpresa::offlineCachePull, std::move(funcion));
}

void quitarPasoNucleo(PasoEmpresaNucleo paso) {
    if (auto* s = buscarSiExiste<EmpresaContextoService>()) s->quitarPaso(pasoDe(paso));
}

} // namespace

// Mientras vive, nadie más aplica una empresa. Al soltarse avisa en la siguiente vuelta
// del ciclo de eventos a quien espera.
class EmpresaContextoService::Turno {
public:
    Turno(EmpresaContextoService* s, std::optional<quint64> generacion)
        : s_(s)
        , generacion_(generacion) {
        s_->enCurso_ = true;
    }
    ~Turno() {
        s_->enCurso_ = false;
        if (generacion_ && *generacion_ == s_->generacion_) s_->objetivo_.reset();
        QMetaObject::invokeMethod(
            s_,
            [p = QPointer<EmpresaContextoService>(s_)] {
                if (p) Q_EMIT p->turnoLibre();
            },
            Qt::QueuedConnection);
    }
    Turno(const Turno&) = delete;
    Turno& operator=(const Turno&) = delete;

private:
    EmpresaContextoService* s_;
    std::optional<quint64> generacion_;
};

EmpresaContextoService::EmpresaContextoService()
    : api_(buscar<ApiEmpresaService>())
    , ajustes_(buscar<AppSettingsService>()) {}

void EmpresaContextoService::onInit() {
    ponerProveedorEmpresaActiva(&idActivo);
    ContextoOffline::ponerConsultaEmpresa(&idActivo);
    auto& nucleo = EmpresaActiva::ganchos();
    nucleo.idActiva = &idActivo;
    nucleo.ponerPaso = &ponerPasoNucleo;
    nucleo.quitarPaso = &quitarPasoNucleo;
    GanchosSesion::actuales().cargarEmpresas = &cargarEmpresasParaSesion;
    lanzar(cargarIdPersistido_(), QStringLiteral("Empresa"));
}

QString EmpresaContextoService::nombreEmpresaActiva() const {
    const auto& activa = empresaActiva.value();
    const QString nombre = activa ? activa->nombreEmpresa.trimmed() : QString();
    return nombre.isEmpty() ? ajustes_.empresaNombre.value() : nombre;
}

void EmpresaContextoService::ponerPaso(PasoEmpresa paso, Paso funcion) {
    pasos_[paso] = std::move(funcion);
}

void EmpresaContextoService::quitarPaso(PasoEmpresa paso) {
    pasos_.erase(paso);
}

QCoro::Task<> EmpresaContextoService::cargarIdPersistido_() {
    const qint64 id = AlmacenPreferencias::actual().entero(claveIdActiva).value_or(0);
    if (id > 0) idEmpresaActiva = id;
    co_return;
}

QCoro::Task<> EmpresaContextoService::persistirId_(qint64 id) {
    AlmacenPreferencias::actual().ponerEntero(claveIdActiva, id);
    co_return;
}

QCoro::Task<> EmpresaContextoService::esperarTurno_() {
    while (enCurso_)
        co_await qCoro(this, &EmpresaContextoService::turnoLibre);
}

QCoro::Task<> EmpresaContextoService::cargarEmpresas(bool forzar) {
    if (cargando.value() && !forzar) co_return;
    cargando = true;
    try {
        const QList<Empresa> lista = co_await api_.listarEmpresas();
        empresas = lista;
        if (!lista.isEmpty()) {
            co_await esperarTurno_();
            Turno turno(this, std::nullopt);
            // Se elige con el turno tomado: un cambio que terminó mientras se esperaba ya
            // dejó su empresa como activa y es la que se vuelve a aplicar.
            const qint64 actual = idEmpresaActiva.value();
            Empresa elegida = lista.front();
            for (const Empresa& e : lista) {
                if (e.idEmpresa && *e.idEmpresa == actual) {
                    elegida = e;
                    break;
                }
            }
            auto tarea = aplicarEmpresaActiva_(std::move(elegida), false, std::nullopt);
            co_await std::move(tarea);
        }
    } catch (...) {
        // Sin lista nueva quedan la lista y la empresa que había.
    }
    cargando = false;
}

QCoro::Task<> EmpresaContextoService::cambiarEmpresa(Empresa empresa) {
    const qint64 id = empresa.idEmpresa.value_or(0);
    if (id <= 0 || id == objetivo_.value_or(idEmpresaActiva.value())) co_return;
    const quint64 generacion = ++generacion_;
    objetivo_ = id;
    try {
        if (!co_await correr_(PasoEmpresa::prepararListaArticulos, id, generacion)) co_return;
        const QString ruta = GanchosSesion::rutaVisible();
        if (ruta == QStringLiteral("/detalle-articulo") || ruta == QStringLiteral("/agregar-articulo")) {
            if (!co_await correr_(PasoEmpresa::cerrarPantallasArticulo, id, generacion)) co_return;
        }
        co_await esperarTurno_();
    } catch (...) {
        if (generacion == generacion_) objetivo_.reset();
        throw;
    }
    if (generacion != generacion_) co_return;
    Turno turno(this, generacion);
    auto tarea = aplicarEmpresaActiva_(std::move(empresa), true, generacion);
    co_await std::move(tarea);
}

QCoro::Task<bool> EmpresaContextoService::correr_(PasoEmpresa paso, qint64 id,
                                                  std::optional<quint64> generacion) {
    if (!vigente_(generacion)) co_return false;
    const auto it = pasos_.find(paso);
    if (it == pasos_.end() || !it->second) co_return true;
    // Copia: el paso puede quitarse (su pantalla se cierra) mientras corre.
    const Paso funcion = it->second;
    co_await funcion(id);
    co_return vigente_(generacion);
}

QCoro::Task<> EmpresaContextoService::aplicarEmpresaActiva_(Empresa empresa, bool recargar,
                                                            std::optional<quint64> generacion) {
    const qint64 id = empresa.idEmpresa.value_or(0);
    idEmpresaActiva = id;
    empresaActiva = empresa;
    co_await persistirId_(id);
    ajustes_.guardarDatosEmpresa({
        .nombre = empresa.nombreEmpresa,
        .direccion = empresa.direccionEmpresa,
        .telefono = empresa.telefonoEmpresa,
        .email = empresa.emailEmpresa,
        .web = empresa.webEmpresa,
        .logoUrl = empresa.logoUrl,
        .bancoNormal = empresa.bancoNormal,
        .titularNormal = empresa.titularNormal,
        .clabeNormal = empresa.clabeNormal,
        .cuentaNormal = empresa.cuentaNormal,
        .rfcNormal = empresa.rfcNormal,
        .bancoFiscal = empresa.bancoFiscal,
        .titularFiscal = empresa.titularFiscal,
        .clabeFiscal = empresa.clabeFiscal,
        .cuentaFiscal = empresa.cuentaFiscal,
        .rfcFiscal = empresa.rfcFiscal,
    });
    if (id >= 1) {
        for (PasoEmpresa p :
             {PasoEmpresa::busquedaArticulos, PasoEmpresa::carritoLocal, PasoEmpresa::ventaBorrador,
              PasoEmpresa::tareasPendientes, PasoEmpresa::offlineCachePull}) {
            if (!co_await correr_(p, id, generacion)) co_return;
        }
    }
    if (!recargar) co_return;
    if (auto* capacidades = buscarSiExiste<CapacidadesService>()) {
        auto carga = capacidades->cargarMisCapacidades();
        co_await std::move(carga);
        if (!vigente_(generacion)) co_return;
    }
    for (int p = static_cast<int>(PasoEmpresa::ventaLineas); p <= static_cast<int>(PasoEmpresa::home); ++p) {
        if (!co_await correr_(static_cast<PasoEmpresa>(p), id, generacion)) co_return;
    }
    co_await recargarModulosNegocio_(generacion.value_or(generacion_));
}

QCoro::Task<> EmpresaContextoService::recargarModulosNegocio_(quint64 generacion) {
    const qint64 id = idEmpresaActiva.value();
    for (int p = static_cast<int>(PasoEmpresa::listarClientes); p <= static_cast<int>(PasoEmpresa::iaConfig);
         ++p) {
        if (!co_await correr_(static_cast<PasoEmpresa>(p), id, generacion)) co_return;
    }
}

} // namespace nuvra
