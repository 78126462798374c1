#include "modulos/articulos/precargas/precarga_formulario_controller.h"

#include "core/navigation/app_nav.h"
#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/precarga_aplicar.h"
#include "services/api_articulo_service.h"
#include "services/api_precarga_service.h"

#include <QPointer>
#include <QScopeGuard>
#include <QUuid>
#include <QVariantMap>

namespace nuvra {

namespace {

const QString kOrigenPrecargaFormulario = QStringLiteral("PrecargaFormularioController");

} // namespace

PrecargaFormularioController::PrecargaFormularioController()
    : apiPrecargas_(buscar<ApiPrecargaService>())
    , apiArticulos_(buscar<ApiArticuloService>()) {}

void PrecargaFormularioController::onInit() {
    Controlador::onInit();
    QVariant args;
    if (argumentos)
        args = *argumentos;
    else if (auto* nav = Navegador::actual())
        args = nav->argumentos();
    if (args.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = args.toMap();
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("idPrecarga"))) idPrecarga = id;
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("clonarDe"))) clonarDe = id;
    }
    lanzar(iniciar(), kOrigenPrecargaFormulario);
}

QWidget* PrecargaFormularioController::contexto_() const {
    return contextoDialogos ? contextoDialogos() : nullptr;
}

QCoro::Task<> PrecargaFormularioController::iniciar() {
    QPointer<PrecargaFormularioController> yo(this);
    cargando = true;
    try {
        auto lectura = apiArticulos_.obtenerArticulos();
        QList<ArticuloListaItem> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        catalogo = std::move(lista);
        if (idPrecarga) {
            auto detalle = apiPrecargas_.obtenerPorId(*idPrecarga);
            const PrecargaVenta p = co_await std::move(detalle);
            if (!yo || yo->cerrado()) co_return;
            nombreCtrl.ponerTexto(p.nombrePrecarga);
            notasCtrl.ponerTexto(p.notas);
            lineas = p.items;
        } else if (clonarDe) {
            auto detalle = apiPrecargas_.obtenerPorId(*clonarDe);
            const PrecargaVenta p = co_await std::move(detalle);
            if (!yo || yo->cerrado()) co_return;
            nombreCtrl.ponerTexto(QStringLiteral("Copia de ") + p.nombrePrecarga);
            notasCtrl.ponerTexto(p.notas);
            QList<PrecargaItem> copia;
            qint64 orden = 1;
            for (PrecargaItem i : p.items) {
                i.orden = orden++;
                copia << i;
            }
            lineas = copia;
        }
    } catch (const ErrorHttp& e) {
        if (yo) AppSnackbar::banner(QStringLiteral("Error"), mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo)
            AppSnackbar::banner(QStringLiteral("Error"), QStringLiteral("No se pudo abrir el formulario"));
    }
    if (yo) yo->cargando = false;
}

void PrecargaFormularioController::agregarArticulo(const ArticuloListaItem& articulo) {
    QList<PrecargaItem> l = lineas.value();
    const int i = indiceDeArticulo(articulo.idArticulo);
    if (i >= 0) {
        l[i].cantidad += 1;
    } else {
        PrecargaItem n;
        n.idArticulo = articulo.idArticulo;
        n.cantidad = 1;
        n.precioUnitario = articulo.precioVenta;
        n.nombreLinea = articulo.nombre;
        n.orden = l.size() + 1;
        l << n;
    }
    lineas = l;
    busquedaCtrl.ponerTexto(QString());
    consulta = QString();
    resultadosBusqueda = QList<ArticuloListaItem>();
}

int PrecargaFormularioController::indiceDeArticulo(qint64 idArticulo) const {
    const auto& l = lineas.value();
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).idArticulo == idArticulo) return i;
    return -1;
}

QCoro::Task<std::optional<int>> PrecargaFormularioController::crearArticuloDesdeBusqueda() {
    const QString texto = busquedaCtrl.texto().trimmed();
    if (texto.isEmpty()) co_return std::nullopt;
    QPointer<PrecargaFormularioController> yo(this);
    std::optional<ArticuloListaItem> nuevo;
    if (crearArticulo) {
        auto alta = crearArticulo(texto);
        nuevo = co_await std::move(alta);
    } else {
        auto alta = AgregarArticuloDialog::mostrar(std::nullopt, texto);
        nuevo = co_await std::move(alta);
    }
    if (!nuevo || !yo || yo->cerrado()) co_return std::nullopt;
    co_await yo->refrescarCatalogo();
    if (!yo || yo->cerrado()) co_return std::nullopt;
    yo->agregarArticulo(*nuevo);
    AppSnackbar::banner(QStringLiteral("Artículo"), nuevo->nombre + QStringLiteral(" agregado al kit"),
                        piezas_kit::avisoAbajo(2000));
    const int i = yo->indiceDeArticulo(nuevo->idArticulo);
    if (i < 0) co_return std::nullopt;
    co_return i;
}

QCoro::Task<> PrecargaFormularioController::refrescarCatalogo() {
    QPointer<PrecargaFormularioController> yo(this);
    auto lectura = apiArticulos_.obtenerArticulos();
    QList<ArticuloListaItem> lista = co_await std::move(lectura);
    if (yo && !yo->cerrado()) yo->catalogo = std::move(lista);
}

void PrecargaFormularioController::buscarArticulos(const QString& texto) {
    consulta = texto.trimmed().toLower();
    resultadosBusqueda = piezas_kit::buscarEnCatalogo(catalogo.value(), consulta.value());
}

void PrecargaFormularioController::reemplazarLinea_(int indice, const PrecargaItem& linea) {
    QList<PrecargaItem> l = lineas.value();
    l[indice] = linea;
    lineas = l;
}

void PrecargaFormularioController::actualizarCantidad(int indice, double cantidad) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    if (cantidad <= 0) return eliminarLinea(indice);
    PrecargaItem l = lineas.value().at(indice);
    l.cantidad = cantidad;
    reemplazarLinea_(indice, l);
}

void PrecargaFormularioController::actualizarPrecio(int indice, double precio) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    PrecargaItem l = lineas.value().at(indice);
    l.precioUnitario = precio;
    reemplazarLinea_(indice, l);
}

void PrecargaFormularioController::actualizarNombre(int indice, const QString& texto) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    PrecargaItem l = lineas.value().at(indice);
    l.nombreLinea = texto;
    reemplazarLinea_(indice, l);
}

void PrecargaFormularioController::incrementarCantidad(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad + 1);
}

void PrecargaFormularioController::decrementarCantidad(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad - 1);
}

void PrecargaFormularioController::eliminarLinea(int indice) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    QList<PrecargaItem> l = lineas.value();
    l.removeAt(indice);
    lineas = l;
}

void PrecargaFormularioController::reordenarLinea(int desde, int hasta) {
    const int n = int(lineas.value().size());
    if (desde < 0 || desde >= n || hasta < 0) return;
    QList<PrecargaItem> l = lineas.value();
    reordenarListaInPlace(l, desde, std::min(hasta, n - 1));
    lineas = l;
}

std::optional<ArticuloListaItem> PrecargaFormularioController::articuloDeLinea(qint64 idArticulo) const {
    return precarga_aplicar::articuloCatalogoPorId(catalogo.value(), idArticulo);
}

void PrecargaFormularioController::sincronizarLineaConCatalogo(int indice,
                                                               const ArticuloListaItem& articulo) {
    if (indice < 0 || indice >= lineas.value().size()) return;
    PrecargaItem l = lineas.value().at(indice);
    if (l.idArticulo != articulo.idArticulo) return;
    l.nombreLinea = articulo.nombre;
    l.precioUnitario = articulo.precioVenta;
    reemplazarLinea_(indice, l);
}

QCoro::Task<std::optional<ArticuloListaItem>>
PrecargaFormularioController::abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo) {
    QPointer<PrecargaFormularioController> yo(this);
    std::function<QCoro::Task<>()> refrescar = [yo]() -> QCoro::Task<> {
        if (yo && !yo->cerrado()) co_await yo->refrescarCatalogo();
    };
    auto edicion = piezas_kit::editarArticuloEnCatalogo(std::move(articulo), contexto_(), editarEnCatalogo,
                                                        std::move(refrescar));
    co_return co_await std::move(edicion);
}

QCoro::Task<> PrecargaFormularioController::guardar() {
    if (guardando.value()) co_return;
    const QString nombre = nombreCtrl.texto().trimmed();
    if (nombre.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precarga"), QStringLiteral("Escribe un nombre"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    if (lineas.value().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Precarga"), QStringLiteral("Agrega al menos un artículo"),
                            piezas_kit::avisoAbajo());
        co_return;
    }
    PrecargaVenta p;
    p.nombrePrecarga = nombre;
    p.notas = notasCtrl.texto().trimmed();
    p.eliminado = QStringLiteral("N");
    p.totalItems = 0;
    qint64 orden = 1;
    for (PrecargaItem l : lineas.value()) {
        l.orden = orden++;
        p.items << l;
    }
    QPointer<PrecargaFormularioController> yo(this);
    guardando = true;
    const auto apagar = qScopeGuard([yo] {
        if (yo) yo->guardando = false;
    });
    AppSnackbar::OpcionesBanner error = piezas_kit::avisoAbajo(4000);
    error.backgroundColor = AppTheme::actual().colores.errorContainer;
    try {
        if (!idPrecarga) {
            auto alta = apiPrecargas_.crear(p, QStringLiteral("precarga-") +
                                                   QUuid::createUuid().toString(QUuid::WithoutBraces));
            co_await std::move(alta);
            if (yo && !yo->cerrado()) AppNav::cerrarTope(QStringLiteral("creada"));
        } else {
            auto cambio = apiPrecargas_.actualizar(*idPrecarga, p);
            co_await std::move(cambio);
            if (yo && !yo->cerrado()) AppNav::cerrarTope(QStringLiteral("actualizada"));
        }
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(QStringLiteral("Error al guardar"), mensajeUsuarioDesdeDio(e), error);
    } catch (...) {
        AppSnackbar::banner(QStringLiteral("Error al guardar"),
                            QStringLiteral("No se pudo guardar la precarga"), error);
    }
}

QCoro::Task<> PrecargaFormularioController::abrirSelectorPrecargaOrigen() {
    if (importandoPrecarga.value()) co_return;
    QPointer<PrecargaFormularioController> yo(this);
    const QString titulo = QStringLiteral("Precargas");
    std::optional<qint64> elegida;
    try {
        auto lectura = apiPrecargas_.listar(false);
        const QList<PrecargaVenta> lista = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        QList<PrecargaVenta> otras;
        for (const PrecargaVenta& p : lista)
            if (p.idPrecarga && p.idPrecarga != yo->idPrecarga) otras << p;
        if (otras.isEmpty()) {
            AppSnackbar::banner(titulo, QStringLiteral("No hay otras precargas para usar de base."),
                                piezas_kit::avisoAbajo());
            co_return;
        }
        if (yo->elegirPrecargaOrigen) {
            auto hoja = yo->elegirPrecargaOrigen(otras);
            elegida = co_await std::move(hoja);
        } else {
            auto hoja = piezas_kit::elegirPrecarga(
                otras, QStringLiteral("Usar precarga como base"),
                QStringLiteral("Se agregan sus artículos a este kit (si ya están, suma cantidades)."),
                yo->contexto_());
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
    co_await yo->importarDesdePrecarga(*elegida);
}

QCoro::Task<> PrecargaFormularioController::importarDesdePrecarga(qint64 idPrecargaOrigen) {
    QPointer<PrecargaFormularioController> yo(this);
    importandoPrecarga = true;
    const auto apagar = qScopeGuard([yo] {
        if (yo) yo->importandoPrecarga = false;
    });
    const QString titulo = QStringLiteral("Precarga");
    try {
        auto lectura = apiPrecargas_.obtenerPorId(idPrecargaOrigen);
        const PrecargaVenta p = co_await std::move(lectura);
        if (!yo || yo->cerrado()) co_return;
        const qsizetype antes = lineas.value().size();
        lineas = fusionarItemsPrecarga(lineas.value(), p.items);
        const qsizetype agregados = lineas.value().size() - antes;
        const QString n = QString::number(p.items.size());
        const QString texto =
            agregados > 0 ? p.nombrePrecarga + QStringLiteral(": ") + QString::number(agregados) +
                                QStringLiteral(" nuevo(s), ") + n + QStringLiteral(" línea(s) aplicadas")
                          : p.nombrePrecarga + QStringLiteral(": cantidades actualizadas (") + n +
                                QStringLiteral(" línea(s))");
        AppSnackbar::banner(titulo, texto, piezas_kit::avisoAbajo(3000));
        if (nombreCtrl.texto().trimmed().isEmpty())
            nombreCtrl.ponerTexto(QStringLiteral("Copia de ") + p.nombrePrecarga);
    } catch (const ErrorHttp& e) {
        AppSnackbar::banner(titulo, mensajeUsuarioDesdeDio(e), piezas_kit::avisoAbajo());
    } catch (...) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo importar la precarga"),
                            piezas_kit::avisoAbajo());
    }
}

} // namespace nuvra
