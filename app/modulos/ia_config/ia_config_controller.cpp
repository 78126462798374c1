/*
 * Holds the editable copy of the AI provider settings and moves it between the service and the
 * screen. cargar and guardar both put the server's answer in through aplicar_, which replaces the
 * whole provider list with new objects, while probar and the quota calls write into the objects
 * already there. The fields inside a provider are plain members, so refrescar raises a counter to
 * make the screen redraw. Texts from tests, quotas and failed saves pass through sinLlaves_ before
 * they are shown.
 */
#include "modulos/ia_config/ia_config_controller.h"

#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto.h"
#include "services/api_sistema_service.h"
#include "services/empresa_contexto_service.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenIaConfig = QStringLiteral("IaConfigController");

} // namespace

// The member proveedor is declared first and so is filled first; activo and the model text read
// that member because p has already been moved from.
ProveedorIaEdicion::ProveedorIaEdicion(ConfigIaProveedor p)
    : proveedor(std::move(p))
    , activo(proveedor.activo)
    , modeloCtrl(modeloInicial(proveedor)) {}

// A text made only of spaces counts as blank and falls through to the next source.
QString ProveedorIaEdicion::modeloInicial(const ConfigIaProveedor& p) {
    if (const QString m = p.modelo.trimmed(); !m.isEmpty()) return m;
    if (const QString m = p.modeloPorDefecto.trimmed(); !m.isEmpty()) return m;
    if (const auto r = p.recomendado()) return r->id;
    return {};
}

void IaConfigController::onInit() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up each time instead of capturing this, so a change of
        // company that arrives when it is no longer registered ends at once.
        empresa->ponerPaso(PasoEmpresa::iaConfig, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<IaConfigController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    // Started without waiting: onInit returns while cargando is still true, and the screen shows
    // its spinner meanwhile.
    lanzar(cargar(), kOrigenIaConfig);
}

void IaConfigController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::iaConfig);
    // Dropping the list frees the provider objects with their typed keys, except one that a
    // running probar or consultarCuotaDe still holds.
    proveedores = ProveedoresIa{};
}

int IaConfigController::segundosDe(int timeoutMs) {
    // For example, 22500 ms gives 22.5 and rounds to 23, while 0 gives 0 and is raised to 5.
    const double s = std::round(double(timeoutMs) / 1000.0);
    return std::clamp(static_cast<int>(s), 5, 90);
}

// Since each provider object is new, typed keys, deletion marks, test results and quotas from
// before are lost; whoever needs them must read them first.
void IaConfigController::aplicar_(const ConfigIa& c) {
    ProveedoresIa lista;
    for (const auto& p : c.proveedores)
        lista.append(std::make_shared<ProveedorIaEdicion>(p));
    proveedores = std::move(lista);
    cifradoDisponible = c.cifradoDisponible;
    ocrLocalActivo = c.ocrLocalActivo;
    ocrLocalDisponible = c.ocrLocalDisponible;
    timeoutSegundos = segundosDe(c.timeoutMs);
}

QCoro::Task<> IaConfigController::cargar() {
    cargando = true;
    mensaje = QString();
    auto pedido = buscar<ApiSistemaService>().obtenerConfigIa();
    const auto leida = co_await intentar(pedido);
    // Only a 403 gets its own sentence; other failures go through textoDeFallo with a general
    // fallback.
    const auto* http = leida.falloDe<ErrorHttp>();
    if (leida)
        aplicar_(*leida);
    else if (http && http->estadoHttp() == 403)
        mensaje = QStringLiteral("Solo un administrador puede ver esta configuración.");
    else
        mensaje = textoDeFallo(leida.fallo(), QStringLiteral("No se pudo cargar la configuración"), TextoDeFallo::usuario);
    cargando = false;
}

QList<ConfigIaProveedorCambio> IaConfigController::armarCambiosParaGuardar(bool cifrado) const {
    QList<ConfigIaProveedorCambio> r;
    int orden = 1;
    for (const auto& p : proveedores.value()) {
        ConfigIaProveedorCambio c;
        c.proveedor = p->proveedor.proveedor;
        c.modelo = p->modeloCtrl.texto().trimmed();
        c.activo = p->activo;
        // The order sent is the position in the list, counted from 1, so dragging a card from
        // third to first place sends it as 1.
        c.orden = orden++;
        // Without encryption on the server the two key fields keep their defaults, and the rest of
        // the change still goes out.
        if (cifrado) {
            c.borrarLlave = p->borrarLlave;
            // A deletion mark wins over a typed key, so both are never sent together.
            c.apiKey = p->borrarLlave ? QString() : p->llaveCtrl.texto().trimmed();
        }
        r.append(c);
    }
    return r;
}

QCoro::Task<> IaConfigController::guardar() {
    // A second press while a save is running does nothing.
    if (guardando.value()) co_return;
    // Lo que se está escribiendo en un campo entra antes de armar los cambios.
    if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
    // Read once, so the check for omitted keys and the changes that are sent agree. The check must
    // come before aplicar_, which replaces the typed texts.
    const bool cifrado = cifradoDisponible.value();
    bool llavesOmitidas = false;
    if (!cifrado)
        for (const auto& p : proveedores.value())
            if (!p->llaveCtrl.texto().trimmed().isEmpty()) llavesOmitidas = true;
    guardando = true;
    mensaje = QString();
    auto tarea = buscar<ApiSistemaService>().guardarConfigIa(armarCambiosParaGuardar(cifrado), ocrLocalActivo.value(),
                                                             timeoutSegundos.value() * 1000);
    const auto guardada = co_await intentar(tarea);
    if (guardada) {
        aplicar_(*guardada);
        const QString texto =
            llavesOmitidas
                ? QStringLiteral("Guardado (llaves omitidas: falta CONFIG_CIFRADO_KEY en el servidor).")
                : QStringLiteral("Configuración guardada");
        mensaje = texto;
        AppSnackbar::banner(QStringLiteral("Inteligencia artificial"), texto);
        // aplicar_ has just dropped the quotas, so they are read again. Passing true sends a
        // failure to a separate notice and leaves the saved message in place.
        co_await consultarCuotas(true);
    } else {
        mensaje = sinLlaves_(textoDeFallo(guardada.fallo(), QStringLiteral("No se pudo guardar"), TextoDeFallo::usuario));
    }
    guardando = false;
}

// The pointer is taken by value, so the provider stays alive across the waits even if a save or
// load replaces the list.
QCoro::Task<> IaConfigController::probar(std::shared_ptr<ProveedorIaEdicion> p) {
    if (!p) co_return;
    p->probando = true;
    p->resultadoPrueba.reset();
    refrescar();
    bool leerCuota = false;
    auto tarea = buscar<ApiSistemaService>().probarProveedorIa(p->proveedor.proveedor, p->llaveCtrl.texto(),
                                                               p->modeloCtrl.texto());
    auto probado = co_await intentar(tarea);
    if (probado) {
        ResultadoPruebaIa resultado = std::move(*probado);
        resultado.mensaje = sinLlaves_(resultado.mensaje);
        p->resultadoPrueba = resultado;
        // Set on any answer from the service, even one whose test did not pass; a failed request
        // skips the quota.
        leerCuota = true;
    } else {
        // De una petición, la frase para el usuario; de otra falla, su propio texto.
        p->resultadoPrueba = ResultadoPruebaIa{
            false, sinLlaves_(textoDeFallo(probado.fallo(), QStringLiteral("Error desconocido"), TextoDeFallo::usuario, true))};
    }
    if (leerCuota) {
        auto tarea2 = consultarCuotaDe(p);
        co_await std::move(tarea2);
    }
    p->probando = false;
    refrescar();
}

QCoro::Task<> IaConfigController::consultarCuotaDe(std::shared_ptr<ProveedorIaEdicion> p) {
    if (!p) co_return;
    p->cargandoCuota = true;
    refrescar();
    auto tarea = buscar<ApiSistemaService>().obtenerCuotaProveedorIa(p->proveedor.proveedor, p->llaveCtrl.texto(),
                                                                     p->modeloCtrl.texto());
    auto cuota = co_await intentar(tarea);
    if (cuota) {
        cuota->mensaje = sinLlaves_(cuota->mensaje);
        p->cuota = *cuota;
    } else {
        // A failure is stored as a quota with the state "error", so the card shows it in the same
        // place as a normal answer.
        p->cuota = CuotaProveedorIa{
            p->proveedor.proveedor, QStringLiteral("error"),
            sinLlaves_(textoDeFallo(cuota.fallo(), QStringLiteral("No se pudo consultar la cuota"), TextoDeFallo::usuario)),
            {}, {}};
    }
    p->cargandoCuota = false;
    refrescar();
}

QCoro::Task<> IaConfigController::consultarCuotas(bool silenciarErrorEnMensaje) {
    cargandoCuotas = true;
    auto pedido = buscar<ApiSistemaService>().obtenerCuotasIa();
    const auto cuotas = co_await intentar(pedido);
    if (cuotas) {
        // Indexed by provider id to match the answer to the list in any order; a provider that is
        // not in the answer loses its old quota below.
        QHash<QString, CuotaProveedorIa> porId;
        for (const auto& c : *cuotas)
            porId.insert(c.proveedor, c);
        for (const auto& p : proveedores.value()) {
            const auto it = porId.constFind(p->proveedor.proveedor);
            if (it != porId.constEnd()) {
                p->cuota = *it;
                p->cuota->mensaje = sinLlaves_(p->cuota->mensaje);
            } else
                p->cuota.reset();
        }
        refrescar();
    } else if (silenciarErrorEnMensaje) {
        avisarFallo(cuotas, {.titulo = QStringLiteral("Cuotas free"),
                             .siNo = QStringLiteral("No se pudieron leer las cuotas"),
                             .texto = TextoDeFallo::usuario,
                             .tapar = [this](const QString& t) { return sinLlaves_(t); }});
    } else {
        mensaje = sinLlaves_(
            textoDeFallo(cuotas.fallo(), QStringLiteral("No se pudieron leer las cuotas free"), TextoDeFallo::usuario));
    }
    cargandoCuotas = false;
}

QString IaConfigController::sinLlaves_(QString texto) const {
    QStringList llaves;
    // Gathers the keys of all providers, not just the one being asked, since quota and save texts
    // can concern several.
    for (const auto& p : proveedores.value())
        llaves << p->llaveCtrl.texto().trimmed();
    return taparSecretos(std::move(texto), llaves);
}

void IaConfigController::refrescar() {
    version = version.value() + 1;
}

void IaConfigController::moverProveedor(int viejo, int nuevo) {
    ProveedoresIa lista = proveedores.value();
    const int n = int(lista.size());
    // Gaps viejo and viejo + 1 are the two edges of the card itself, so dropping there changes
    // nothing.
    if (viejo < 0 || viejo >= n || nuevo == viejo || nuevo == viejo + 1) return;
    // Taking the card out shifts later gaps down by one. With A, B, C, moving 0 to gap 2 gives
    // destination 1 and the order B, A, C.
    const int destino = std::clamp(nuevo > viejo ? nuevo - 1 : nuevo, 0, n - 1);
    auto p = lista.takeAt(viejo);
    lista.insert(destino, p);
    proveedores = std::move(lista);
    refrescar();
}

} // namespace nuvra
