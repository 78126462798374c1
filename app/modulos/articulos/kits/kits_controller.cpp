#include "modulos/articulos/kits/kits_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "services/api_kit_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenKits = QStringLiteral("KitsController");
const QString kRutaKitFormulario = QStringLiteral("/kit-formulario");

} // namespace

KitsController::KitsController()
    : api_(buscar<ApiKitService>()) {}

void KitsController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<KitsController> yo(this);
        empresa->ponerPaso(PasoEmpresa::kits, [yo](qint64) -> QCoro::Task<> {
            if (yo && !yo->cerrado()) co_await yo->cargar();
        });
    }
    lanzar(cargar(), kOrigenKits);
}

void KitsController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::kits);
    Controlador::onClose();
}

QString KitsController::subtitulo(const KitVenta& k) {
    const QString componentes = QString::number(k.totalItems) + QStringLiteral(" componente(s)");
    if (estaOculto(k)) return QStringLiteral("Oculto · SKU ") + k.sku + QStringLiteral(" · ") + componentes;
    return QStringLiteral("SKU ") + k.sku + QStringLiteral(" · ") + componentes + QStringLiteral(" · ") +
           formatoMoneda(k.precioVenta, {.decimales = 0});
}

QCoro::Task<> KitsController::cargar() {
    QPointer<KitsController> yo(this);
    const quint64 esta = ++cargaVigente_;
    cargando = true;
    const auto apagar = qScopeGuard([yo, esta] {
        if (yo && yo->cargaVigente_ == esta) yo->cargando = false;
    });
    try {
        auto lectura = api_.listar(mostrarOcultos.value());
        QList<KitVenta> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado() || yo->cargaVigente_ != esta) co_return;
        yo->kits = std::move(lista);
    } catch (const ErrorHttp& e) {
        if (yo && yo->cargaVigente_ == esta)
            AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo && yo->cargaVigente_ == esta)
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudieron cargar los kits"));
    }
}

void KitsController::cambiarFiltroOcultos(bool valor) {
    mostrarOcultos = valor;
    lanzar(cargar(), kOrigenKits);
}

QCoro::Task<> KitsController::abrirFormulario_(QVariant argumentos) {
    auto* nav = Navegador::actual();
    if (!nav) co_return;
    QPointer<KitsController> yo(this);
    auto espera = nav->irAYEsperar(kRutaKitFormulario, std::move(argumentos));
    const QVariant resultado = co_await std::move(espera);
    if (!yo || yo->cerrado()) co_return;
    auto aviso = yo->trasGuardar(resultado);
    co_await std::move(aviso);
}

QCoro::Task<> KitsController::abrirNuevo() {
    auto formulario = abrirFormulario_(QVariant());
    co_await std::move(formulario);
}

QCoro::Task<> KitsController::abrirEditar(KitVenta kit) {
    if (!kit.idKit) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("idKit"), QVariant::fromValue(*kit.idKit));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

QCoro::Task<> KitsController::abrirDuplicar(KitVenta kit) {
    if (!kit.idKit) co_return;
    QVariantMap argumentos;
    argumentos.insert(QStringLiteral("clonarDe"), QVariant::fromValue(*kit.idKit));
    auto formulario = abrirFormulario_(argumentos);
    co_await std::move(formulario);
}

QCoro::Task<> KitsController::trasGuardar(QVariant resultado) {
    const QString r = resultado.typeId() == QMetaType::QString ? resultado.toString() : QString();
    if (r == u"creado")
        AppSnackbar::banner(QStringLiteral("Kits"), QStringLiteral("Kit guardado correctamente"),
                            piezas_kit::avisoAbajo());
    else if (r == u"actualizado")
        AppSnackbar::banner(QStringLiteral("Kits"), QStringLiteral("Kit actualizado correctamente"),
                            piezas_kit::avisoAbajo());
    else
        co_return;
    co_await cargar();
}

QCoro::Task<> KitsController::quitar(KitVenta kit) {
    if (!kit.idKit) co_return;
    QPointer<KitsController> yo(this);
    bool si = false;
    if (confirmarQuitar) {
        auto pregunta = confirmarQuitar(kit);
        si = co_await std::move(pregunta);
    } else {
        auto pregunta = piezas_kit::confirmarQuitar(QStringLiteral("Quitar kit"), kit.nombreKit,
                                                    contextoDialogos ? contextoDialogos() : nullptr);
        si = co_await std::move(pregunta);
    }
    if (!si || !yo || yo->cerrado()) co_return;
    try {
        auto peticion = api_.ocultar(*kit.idKit);
        co_await std::move(peticion);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("Kits"), QStringLiteral("Kit quitado"), piezas_kit::avisoAbajo());
    if (yo && !yo->cerrado()) co_await yo->cargar();
}

} // namespace nuvra
