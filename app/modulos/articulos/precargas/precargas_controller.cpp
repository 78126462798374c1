#include "modulos/articulos/precargas/precargas_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "services/api_precarga_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenPrecargas = QStringLiteral("PrecargasController");
const QString kRutaPrecargaFormulario = QStringLiteral("/precarga-formulario");

} // namespace

PrecargasController::PrecargasController()
    : api_(buscar<ApiPrecargaService>()) {}

void PrecargasController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<PrecargasController> yo(this);
        empresa->ponerPaso(PasoEmpresa::precargas, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->cargar();
        });
    }
    lanzar(cargar(), kOrigenPrecargas);
}

void PrecargasController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::precargas);
    Controlador::onClose();
}

QString PrecargasController::subtitulo(const PrecargaVenta& p) {
    const QString items = QString::number(p.totalItems) + QStringLiteral(" ítem(s)");
    return p.estaOculta() ? QStringLiteral("Oculta · ") + items : items;
}

QCoro::Task<> PrecargasController::cargar() {
    QPointer<PrecargasController> yo(this);
    const quint64 esta = ++cargaVigente_;
    cargando = true;
    const auto apagar = qScopeGuard([yo, esta] {
        if (yo && yo->cargaVigente_ == esta) yo->cargando = false;
    });
    try {
        auto lectura = api_.listar(mostrarOcultos.value());
        QList<PrecargaVenta> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado() || yo->cargaVigente_ != esta) co_return;
        yo->precargas = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (yo && yo->cargaVigente_ == esta)
            AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo && yo->cargaVigente_ == esta)
            AppSnackbar::banner(QStringLiteral("Error"),
                                QStringLiteral("No se pudieron cargar las precargas"));
    }
}

void PrecargasController::cambiarFiltroOcultos(bool valor) {
    mostrarOcultos = valor;
    lanzar(cargar(), kOrigenPrecargas);
}

QCoro::Task<> PrecargasController::abrirFormulario_(QVariant argumentos) {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QPointer<PrecargasController> yo(this);
    auto espera = nav->irAYEsperar(kRutaPrecargaFormulario, std::move(argumentos));
    const QVariant resultado = co_await std::move(espera);
    if (!yo || yo->cerrado()) co_return;
    auto aviso = yo->trasGuardar(resultado);
    co_await std::move(aviso);
}

QCoro::Task<> PrecargasController::abrirNueva() {
    auto formulario = abrirFormulario_(QVariant());
    co_await std::move(formulario);
}

QCoro::Task<> PrecargasController::abrirEditar(PrecargaVenta precarga) {
    if (!precarga.idPrecarga) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("idPrecarga"), QVariant::fromValue(*precarga.idPrecarga));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

QCoro::Task<> PrecargasController::abrirDuplicar(PrecargaVenta precarga) {
    if (!precarga.idPrecarga) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("clonarDe"), QVariant::fromValue(*precarga.idPrecarga));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

QCoro::Task<> PrecargasController::trasGuardar(QVariant resultado) {
    const QString r = resultado.typeId() == QMetaType::QString ? resultado.toString() : QString();
    if (r == u"creada")
        AppSnackbar::banner(QStringLiteral("Precargas"), QStringLiteral("Precarga guardada correctamente"),
                            piezas_kit::avisoAbajo());
    else if (r == u"actualizada")
        AppSnackbar::banner(QStringLiteral("Precargas"), QStringLiteral("Precarga actualizada correctamente"),
                            piezas_kit::avisoAbajo());
    else
        co_return;
    co_await cargar();
}

QCoro::Task<> PrecargasController::quitar(PrecargaVenta precarga) {
    if (!precarga.idPrecarga) co_return;
    QPointer<PrecargasController> yo(this);
    bool si = false;
    if (confirmarQuitar) {
        auto pregunta = confirmarQuitar(precarga);
        si = co_await std::move(pregunta);
    } else {
        auto pregunta =
            piezas_kit::confirmarQuitar(QStringLiteral("Quitar precarga"), precarga.nombrePrecarga,
                                        contextoDialogos ? contextoDialogos() : nullptr);
        si = co_await std::move(pregunta);
    }
    if (!si || !yo || yo->cerrado()) co_return;
    try {
        auto peticion = api_.ocultar(*precarga.idPrecarga);
        co_await std::move(peticion);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Precargas"), QStringLiteral("Precarga quitada"),
                        piezas_kit::avisoAbajo());
    if (yo && !yo->cerrado()) co_await yo->cargar();
}

} // namespace nuvra
