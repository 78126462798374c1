/*
 * Loads the list of saved goods receipts and the detail of a single one into observable
 * properties, and handles the ways out of both screens. Each load raises cargando, awaits the
 * service through intentar, then either stores the result or reports the failure and keeps the
 * data already held. The detail side first turns the route argument into an id in onInit, because
 * cargarDetalle asks the service for nothing without one. Reprinting labels starts from the loaded
 * detail, reads the articles line by line and then hands the list to a replaceable function that
 * opens the label screen.
 */
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"

#include "core/navigation/app_nav.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"
#include "services/api_articulo_service.h"
#include "services/api_ingreso_mercancia_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenHistorialIngresos = QStringLiteral("HistorialIngresos");
const QString kRutaHistorial = QStringLiteral("/historial-ingresos-mercancia");
const QString kRutaDetalle = QStringLiteral("/detalle-ingreso-mercancia");

// Default value of abrirEtiquetas. With no current navigator it finishes at once and shows
// nothing.
QCoro::Task<> abrirEtiquetasConNavegador(QList<DatosEtiquetaArticulo> etiquetas) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(QStringLiteral("/etiquetas"),
                                       QVariantMap{{QStringLiteral("etiquetas"), QVariant::fromValue(etiquetas)}});
        co_await std::move(espera);
    }
}

} // namespace

HistorialIngresosMercanciaController::HistorialIngresosMercanciaController()
    : HistorialIngresosMercanciaController(Opciones{}) {}

HistorialIngresosMercanciaController::HistorialIngresosMercanciaController(Opciones opciones)
    : api_(buscar<ApiIngresoMercanciaService>())
    , opciones_(opciones) {}

void HistorialIngresosMercanciaController::onInit() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step is held by the company service, so it captures a QPointer instead of this: if
        // the controller has been destroyed, the step does nothing. onClose withdraws it.
        QPointer<HistorialIngresosMercanciaController> yo(this);
        empresa->ponerPaso(PasoEmpresa::historialIngresosMercancia, [yo](qint64) -> QCoro::Task<> {
            if (yo) co_await yo->cargarHistorial();
        });
    }
    if (opciones_.cargarAlIniciar) lanzar(cargarHistorial(), kOrigenHistorialIngresos);
}

void HistorialIngresosMercanciaController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::historialIngresosMercancia);
}

QCoro::Task<> HistorialIngresosMercanciaController::cargarHistorial() {
    // Numbers this load so that overlapping ones can be told apart. If load 1 is still waiting
    // when load 2 starts, carga_ is 2; load 1 then finds 1 != 2 and leaves without touching the
    // list, the warning or cargando, which load 2 will lower itself.
    const quint64 numero = ++carga_;
    cargando = true;
    auto peticion = api_.listarIngresos();
    auto leidos = co_await intentar(peticion);
    // La carga más nueva es la que decide lo que se ve.
    if (numero != carga_) co_return;
    // A failed load leaves the previous list in place, so the rows stay on screen under the
    // warning.
    if (leidos)
        ingresos = std::move(*leidos);
    else
        avisarFallo(
            leidos.fallo(),
            avisoFallaIngreso(leidos.fallo(), QStringLiteral("No se pudo cargar historial de ingresos")));
    cargando = false;
}

void HistorialIngresosMercanciaController::abrirDetalle(qint64 id) {
    if (auto* nav = Navegador::actual()) nav->irA(kRutaDetalle, QVariantMap{{QStringLiteral("idIngresoMercancia"), id}});
}

void HistorialIngresosMercanciaController::abrirNuevoIngreso() {
    if (auto* nav = Navegador::actual()) nav->irA(QStringLiteral("/ingreso-mercancia"));
}

void HistorialIngresosMercanciaController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-principal-proveedores"), false});
}

DetalleIngresoMercanciaController::DetalleIngresoMercanciaController()
    : DetalleIngresoMercanciaController(Opciones{}) {}

DetalleIngresoMercanciaController::DetalleIngresoMercanciaController(Opciones opciones)
    : abrirEtiquetas(abrirEtiquetasConNavegador)
    , api_(buscar<ApiIngresoMercanciaService>())
    , opciones_(std::move(opciones)) {}

// The type is checked strictly instead of letting QVariant convert: 15 or a map with
// idIngresoMercancia = 15 gives 15, while the text "15", a map without the key or an empty variant
// gives no id.
std::optional<qint64> DetalleIngresoMercanciaController::idDeArgumento(const QVariant& a) {
    const auto entero = [](const QVariant& v) -> std::optional<qint64> {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return v.toLongLong();
        default:
            return std::nullopt;
        }
    };
    if (a.typeId() == QMetaType::QVariantMap) return entero(a.toMap().value(QStringLiteral("idIngresoMercancia")));
    return entero(a);
}

void DetalleIngresoMercanciaController::onInit() {
    QVariant argumento = opciones_.argumentos.value_or(QVariant());
    // What counts is whether the option was set, not what it holds: an explicit but invalid
    // QVariant still wins over the navigator's arguments.
    if (!opciones_.argumentos) {
        if (auto* nav = Navegador::actual()) argumento = nav->argumentos();
    }
    idIngreso = idDeArgumento(argumento);
    if (opciones_.cargarAlIniciar) lanzar(cargarDetalle(), kOrigenHistorialIngresos);
}

QCoro::Task<> DetalleIngresoMercanciaController::cargarDetalle() {
    if (!idIngreso) {
        AppSnackbar::banner(QStringLiteral("Detalle"), QStringLiteral(u"No se recibió id de ingreso"));
        co_return;
    }
    cargando = true;
    auto peticion = api_.obtenerIngresoPorId(*idIngreso);
    auto leido = co_await intentar(peticion);
    if (leido)
        detalle = std::move(*leido);
    else
        avisarFallo(
            leido.fallo(),
            avisoFallaIngreso(leido.fallo(), QStringLiteral("No se pudo cargar el detalle del ingreso")));
    cargando = false;
}

QCoro::Task<> DetalleIngresoMercanciaController::reimprimirEtiquetas() {
    // Works on a copy of the detail, so a reload that finishes during the wait cannot change the
    // lines being printed.
    const auto d = detalle.value();
    if (!d || d->lineas.isEmpty() || imprimiendoEtiquetas.value()) co_return;
    // Raised before the first co_await, so a second click during the reading meets the guard above
    // and leaves.
    imprimiendoEtiquetas = true;
    // La lectura no falla: sin un artículo, su etiqueta sale con los datos de la línea.
    auto lectura = leerEtiquetas_(d->lineas);
    QList<DatosEtiquetaArticulo> etiquetas = co_await std::move(lectura);
    // Lowered before the label screen opens, so the flag covers only the reading and not the time
    // spent on that screen.
    imprimiendoEtiquetas = false;
    if (etiquetas.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Etiquetas"), QStringLiteral("El ingreso no tiene piezas"));
        co_return;
    }
    auto pantalla = abrirEtiquetas(std::move(etiquetas));
    co_await std::move(pantalla);
}

// Takes the lines by value because the coroutine is suspended between articles and needs its own
// copy. Articles are read one after another, so the labels keep the order of the lines.
QCoro::Task<QList<DatosEtiquetaArticulo>>
DetalleIngresoMercanciaController::leerEtiquetas_(QList<IngresoMercanciaLineaDetalle> lineas) {
    auto* articulosApi = buscarSiExiste<ApiArticuloService>();
    QList<DatosEtiquetaArticulo> etiquetas;
    for (const auto& l : lineas) {
        if (!(l.cantidad > 0)) continue;
        // Rounds up and keeps the copies between 1 and 500: 2.3 pieces give 3 labels, 0.4 gives 1
        // and 1200 gives 500. Clamping before the cast also keeps the value within int.
        const int copias = int(std::clamp(std::ceil(l.cantidad), 1.0, 500.0));
        std::optional<ArticuloListaItem> articulo;
        if (articulosApi) {
            auto lectura = articulosApi->obtenerArticuloPorId(l.idArticulo);
            auto leido = co_await intentar(lectura);
            // Sin el artículo, la etiqueta sale con los datos de la línea.
            articulo = std::move(leido).comoOpcional();
        }
        etiquetas.push_back(etiquetaLineaIngreso(articulo, l.titulo, l.sku, l.idArticulo, copias));
    }
    co_return etiquetas;
}

void DetalleIngresoMercanciaController::abrirHistorial() {
    // When alSalir is set it takes the place of navigation, here and in regresar.
    if (alSalir) {
        alSalir();
        return;
    }
    if (auto* nav = Navegador::actual()) nav->reemplazarCon(kRutaHistorial);
}

void DetalleIngresoMercanciaController::regresar() {
    if (alSalir) {
        alSalir();
        return;
    }
    AppNav::popRouteOrFallback({QVariant(), kRutaHistorial, false});
}

void DetalleIngresoMercanciaController::abrirDocumento(const QString& direccion) {
    const QString d = direccion.trimmed();
    // Blank or malformed addresses are dropped silently; the banner is kept for a valid URL with
    // another scheme or one that abrirUrl reports as not opened.
    if (d.isEmpty()) return;
    const QUrl url(d, QUrl::StrictMode);
    if (!url.isValid()) return;
    const QString esquema = url.scheme().toLower();
    // Un documento del servidor solo se abre por la web; otra dirección (file:, un programa)
    // no se entrega al sistema.
    if ((esquema != u"http" && esquema != u"https") || !PlataformaArchivos::actual().abrirUrl(url))
        AppSnackbar::banner(QStringLiteral("Documento"), QStringLiteral("No se pudo abrir el documento"));
}

} // namespace nuvra
