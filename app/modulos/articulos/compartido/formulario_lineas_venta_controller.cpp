/*
 * Runs the asynchronous work of a sales form made of article lines: opening, searching the
 * catalogue, creating or editing an article, and importing a preload. On opening it takes the
 * record ids from the route, reads the catalogue and then hands over to cargarRegistro_; the lines
 * themselves are changed through the virtual agregarArticulo and aplicarPrecarga_. The form can be
 * closed or destroyed during any wait, so the coroutines hold a QPointer to it and check it before
 * touching members again. Opening and importing turn errors into notices, while the catalogue
 * refresh lets them reach its caller.
 */
#include "modulos/articulos/compartido/formulario_lineas_venta_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "services/api_articulo_service.h"
#include "services/api_precarga_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>

namespace nuvra {

// The services are held by reference, so they must outlive the form.
FormularioLineasVentaBase::FormularioLineasVentaBase(DatosFormularioLineasVenta datos)
    : apiArticulos_(buscar<ApiArticuloService>())
    , apiPrecargas_(buscar<ApiPrecargaService>())
    , datos_(std::move(datos)) {}

void FormularioLineasVentaBase::onInit() {
    Controlador::onInit();
    QVariant args;
    // Arguments set by hand win over those of the navigator. Anything other than a QVariantMap is
    // ignored and leaves idRegistro and clonarDe as they were.
    if (argumentos)
        args = *argumentos;
    else if (auto* nav = Navegador::actual())
        args = nav->argumentos();
    if (args.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = args.toMap();
        if (auto id = piezas_kit::idDeArgumento(m, datos_.claveId)) idRegistro = id;
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("clonarDe"))) clonarDe = id;
    }
    // Goes last because a QCoro task starts running as soon as it is called: the ids must already
    // be in place when cargarRegistro_ is reached.
    lanzar(iniciar(), datos_.origen);
}

// Asks contextoDialogos again on each call, and gives null when it is not set.
QWidget* FormularioLineasVentaBase::contexto_() const {
    return contextoDialogos ? contextoDialogos() : nullptr;
}

QCoro::Task<> FormularioLineasVentaBase::iniciar() {
    QPointer<FormularioLineasVentaBase> yo(this);
    cargando = true;
    try {
        auto lectura = apiArticulos_.obtenerArticulos();
        QList<ArticuloListaItem> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        catalogo = std::move(lista);
        // Comes after the catalogue is stored, so the subclass can look up the articles of its
        // lines in it. An exception from here ends in the same notices as a failed catalogue read.
        co_await cargarRegistro_();
    } catch (const ErrorHttp& e) {
        if (yo) AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo)
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo abrir el formulario"));
    }
    if (yo) yo->cargando = false;
}

void FormularioLineasVentaBase::buscarArticulos(const QString& texto) {
    // Normalises before comparing: "  Foco LED " is searched as "foco led". The search runs over
    // the catalogue in memory, with no request, and refrescarCatalogo does not repeat it.
    consulta = texto.trimmed().toLower();
    resultadosBusqueda = piezas_kit::buscarEnCatalogo(catalogo.value(), consulta.value());
}

QCoro::Task<std::optional<ArticuloListaItem>> FormularioLineasVentaBase::crearYAgregarArticulo_() {
    const QString texto = busquedaCtrl.texto().trimmed();
    if (texto.isEmpty()) co_return std::nullopt;
    QPointer<FormularioLineasVentaBase> yo(this);
    std::optional<ArticuloListaItem> nuevo;
    if (crearArticulo) {
        auto alta = crearArticulo(texto);
        nuevo = co_await std::move(alta);
    } else {
        auto alta = AgregarArticuloDialog::mostrar(std::nullopt, texto);
        nuevo = co_await std::move(alta);
    }
    if (!nuevo || !yo || yo->cerrado()) co_return std::nullopt;
    // The catalogue is reloaded before adding, so agregarArticulo already works with the fresh
    // list. If the reload throws, the exception goes to the caller and the line is not added.
    co_await yo->refrescarCatalogo();
    if (!yo || yo->cerrado()) co_return std::nullopt;
    yo->agregarArticulo(*nuevo);
    AppSnackbar::banner(yo->datos_.tituloArticuloAgregado, nuevo->nombre + QStringLiteral(" agregado al kit"),
                        piezas_kit::avisoAbajo(2000));
    co_return nuevo;
}

QCoro::Task<> FormularioLineasVentaBase::refrescarCatalogo() {
    QPointer<FormularioLineasVentaBase> yo(this);
    auto lectura = apiArticulos_.obtenerArticulos();
    QList<ArticuloListaItem> lista = co_await std::move(lectura);
    // The list is replaced only once the read has succeeded; on failure the previous catalogue
    // remains.
    if (yo && !yo->cerrado()) yo->catalogo = std::move(lista);
}

QCoro::Task<std::optional<ArticuloListaItem>>
FormularioLineasVentaBase::abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo) {
    QPointer<FormularioLineasVentaBase> yo(this);
    // Captures the QPointer instead of this, because the edition may finish after the form has
    // gone; the refresh then does nothing.
    std::function<QCoro::Task<>()> refrescar = [yo]() -> QCoro::Task<> {
        if (yo && !yo->cerrado()) co_await yo->refrescarCatalogo();
    };
    auto edicion = piezas_kit::editarArticuloEnCatalogo(std::move(articulo), contexto_(), editarEnCatalogo,
                                                        std::move(refrescar));
    co_return co_await std::move(edicion);
}

QCoro::Task<> FormularioLineasVentaBase::abrirSelectorPrecargaOrigen() {
    if (importandoPrecarga.value()) co_return;
    QPointer<FormularioLineasVentaBase> yo(this);
    // A local of the coroutine, so the error notices below can use it without touching a form that
    // may no longer exist.
    const QString titulo = QStringLiteral("Precargas");
    std::optional<qint64> elegida;
    try {
        auto lectura = apiPrecargas_.listar(false);
        const QList<PrecargaVenta> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        QList<PrecargaVenta> ofrecidas;
        // The filter runs before the sheet opens, so a list whose preloads are all rejected by
        // admitePrecargaOrigen_ gives the same notice as an empty one.
        for (const PrecargaVenta& p : lista)
            if (yo->admitePrecargaOrigen_(p)) ofrecidas << p;
        if (ofrecidas.isEmpty()) {
            AppSnackbar::banner(titulo, yo->datos_.sinPrecargasOrigen, piezas_kit::avisoAbajo());
            co_return;
        }
        if (yo->elegirPrecargaOrigen) {
            auto hoja = yo->elegirPrecargaOrigen(ofrecidas);
            elegida = co_await std::move(hoja);
        } else {
            auto hoja = piezas_kit::elegirPrecarga(ofrecidas, yo->datos_.encabezadoPrecargasOrigen,
                                                   yo->datos_.ayudaPrecargasOrigen, yo->contexto_());
            elegida = co_await std::move(hoja);
        }
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(titulo, mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
        co_return;
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudieron cargar las precargas"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    if (!elegida || !yo || yo->cerrado()) co_return;
    // Stays outside the try because the import reports its own failures, with its own title and
    // text.
    co_await yo->importarDesdePrecarga(*elegida);
}

QCoro::Task<> FormularioLineasVentaBase::importarDesdePrecarga(qint64 idPrecarga) {
    QPointer<FormularioLineasVentaBase> yo(this);
    importandoPrecarga = true;
    // Lowers the flag on every way out, early return and exception included; otherwise
    // abrirSelectorPrecargaOrigen would keep returning at once. It checks the QPointer because the
    // form may be destroyed before the guard runs.
    const auto apagar = qScopeGuard([yo] {
        if (yo) yo->importandoPrecarga = false;
    });
    const QString titulo = QStringLiteral("Precarga");
    try {
        auto lectura = apiPrecargas_.obtenerPorId(idPrecarga);
        const PrecargaVenta p = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        // Inside the try, so a failure while applying the preload is also reported as a failed
        // import.
        aplicarPrecarga_(p);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(titulo, mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo importar la precarga"),
                            piezas_kit::avisoAbajo());
    }
}

QString FormularioLineasVentaBase::textoPrecargaAplicada(const QString& nombre, qsizetype agregados,
                                                         qsizetype lineas) {
    const QString n = QString::number(lineas);
    // With no new lines the second wording is used: "Baño", 0 and 3 give "Baño: cantidades
    // actualizadas (3 línea(s))".
    return agregados > 0 ? nombre + QStringLiteral(": ") + QString::number(agregados) +
                               QStringLiteral(" nuevo(s), ") + n + QStringLiteral(" línea(s) aplicadas")
                         : nombre + QStringLiteral(": cantidades actualizadas (") + n +
                               QStringLiteral(" línea(s))");
}

} // namespace nuvra
