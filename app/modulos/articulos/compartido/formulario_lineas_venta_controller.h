#pragma once

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/precarga_venta.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "services/api_articulo_service.h"
#include "services/api_precarga_service.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QScopeGuard>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiArticuloService;
class ApiPrecargaService;

// Lo propio de cada formulario de registro de venta con renglones de artículos (kit,
// precarga).
struct DatosFormularioLineasVenta {
    // El origen de las corrutinas que el formulario lanza sin esperar.
    QString origen;
    // La clave del id del registro en los argumentos de la ruta ("idKit").
    QString claveId;
    // El título del aviso de un artículo recién creado y agregado ("Componente").
    QString tituloArticuloAgregado;
    // La hoja que elige la precarga de origen: el aviso si no hay ninguna, su encabezado y
    // su renglón de ayuda.
    QString sinPrecargasOrigen;
    QString encabezadoPrecargasOrigen;
    QString ayudaPrecargasOrigen;
};

// El formulario de un registro de venta hecho de renglones de artículos del catálogo: nuevo,
// edición ({claveId: id}) o copia ({"clonarDe": id}). Lee el catálogo al abrir, busca en él,
// da de alta o edita un artículo desde la búsqueda y toma los artículos de una precarga. Los
// renglones los pone `FormularioLineasVentaController`.
class FormularioLineasVentaBase : public Controlador {
    Q_OBJECT
public:
    explicit FormularioLineasVentaBase(DatosFormularioLineasVenta datos);

    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<bool> importandoPrecarga{false};
    TextoEditable busquedaCtrl;
    QProperty<QList<ArticuloListaItem>> resultadosBusqueda;
    QProperty<QString> consulta;
    QProperty<QList<ArticuloListaItem>> catalogo;
    // El registro que se edita (o, tras guardar una copia, el nuevo).
    std::optional<qint64> idRegistro;
    std::optional<qint64> clonarDe;

    // Los argumentos de la ruta; sin valor se leen del navegador. Las pruebas los ponen.
    std::optional<QVariant> argumentos;
    // Dónde se abren hojas y diálogos.
    std::function<QWidget*()> contextoDialogos;
    // El formulario de alta desde un texto; sin valor, el diálogo del formulario de artículo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString)> crearArticulo;
    // La edición en el catálogo; sin valor, la entrada rápida del catálogo.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(ArticuloListaItem)> editarEnCatalogo;
    // La hoja que elige la precarga de origen; sin valor, la de verdad.
    std::function<QCoro::Task<std::optional<qint64>>(QList<PrecargaVenta>)> elegirPrecargaOrigen;

    void onInit() override;

    QCoro::Task<> iniciar();
    void buscarArticulos(const QString& texto);
    virtual void agregarArticulo(const ArticuloListaItem& articulo) = 0;
    QCoro::Task<> refrescarCatalogo();
    QCoro::Task<std::optional<ArticuloListaItem>> abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo);

    QCoro::Task<> abrirSelectorPrecargaOrigen();
    QCoro::Task<> importarDesdePrecarga(qint64 idPrecarga);

    // "Nombre: 2 nuevo(s), 5 línea(s) aplicadas" o "Nombre: cantidades actualizadas (5
    // línea(s))", tras aplicar `lineas` renglones de una precarga de los que `agregados` son
    // nuevos.
    static QString textoPrecargaAplicada(const QString& nombre, qsizetype agregados, qsizetype lineas);

protected:
    QWidget* contexto_() const;
    // Tras leer el catálogo: el registro que se edita o se copia, si lo hay.
    virtual QCoro::Task<> cargarRegistro_() = 0;
    // Si la precarga se ofrece en la hoja de origen.
    virtual bool admitePrecargaOrigen_(const PrecargaVenta&) const { return true; }
    // Pone en el formulario la precarga leída para importarla.
    virtual void aplicarPrecarga_(const PrecargaVenta& precarga) = 0;
    // El alta desde el texto de la búsqueda: ya agregado (y avisado), el artículo nuevo; nada
    // si no había texto, se canceló o el formulario se cerró.
    QCoro::Task<std::optional<ArticuloListaItem>> crearYAgregarArticulo_();
    // El catálogo y, tras él, el registro: lo que el formulario lee al abrir.
    QCoro::Task<> leerCatalogoYRegistro_();
    // Las precargas que se ofrecen y la que se elige en su hoja (nada si no hay ninguna, avisado,
    // o si se cerró la hoja).
    QCoro::Task<std::optional<qint64>> leerYElegirPrecarga_(QString titulo);
    QCoro::Task<> leerYAplicarPrecarga_(qint64 idPrecarga);

    ApiArticuloService& apiArticulos_;
    ApiPrecargaService& apiPrecargas_;

private:
    const DatosFormularioLineasVenta datos_;
};

// El formulario con sus renglones de tipo `Linea` (con `cantidad`).
template <typename Linea> class FormularioLineasVentaController : public FormularioLineasVentaBase {
public:
    using FormularioLineasVentaBase::FormularioLineasVentaBase;

    QProperty<QList<Linea>> lineas;

    void actualizarCantidad(int indice, double cantidad);
    void incrementarCantidad(int indice);
    void decrementarCantidad(int indice);
    void eliminarLinea(int indice);

protected:
    bool indiceValido_(int indice) const { return indice >= 0 && indice < lineas.value().size(); }
    void reemplazarLinea_(int indice, const Linea& linea);
};

template <typename Linea>
void FormularioLineasVentaController<Linea>::reemplazarLinea_(int indice, const Linea& linea) {
    QList<Linea> l = lineas.value();
    l[indice] = linea;
    lineas = l;
}

template <typename Linea>
void FormularioLineasVentaController<Linea>::actualizarCantidad(int indice, double cantidad) {
    if (!indiceValido_(indice)) return;
    if (cantidad <= 0) return eliminarLinea(indice);
    Linea l = lineas.value().at(indice);
    l.cantidad = cantidad;
    reemplazarLinea_(indice, l);
}

template <typename Linea> void FormularioLineasVentaController<Linea>::incrementarCantidad(int indice) {
    if (!indiceValido_(indice)) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad + 1);
}

template <typename Linea> void FormularioLineasVentaController<Linea>::decrementarCantidad(int indice) {
    if (!indiceValido_(indice)) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad - 1);
}

template <typename Linea> void FormularioLineasVentaController<Linea>::eliminarLinea(int indice) {
    if (!indiceValido_(indice)) return;
    QList<Linea> l = lineas.value();
    l.removeAt(indice);
    lineas = l;
}

inline FormularioLineasVentaBase::FormularioLineasVentaBase(DatosFormularioLineasVenta datos)
    : apiArticulos_(buscar<ApiArticuloService>())
    , apiPrecargas_(buscar<ApiPrecargaService>())
    , datos_(std::move(datos)) {}

inline void FormularioLineasVentaBase::onInit() {
    Controlador::onInit();
    QVariant args;
    if (argumentos)
        args = *argumentos;
    else if (auto* nav = Navegador::actual())
        args = nav->argumentos();
    if (args.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = args.toMap();
        if (auto id = piezas_kit::idDeArgumento(m, datos_.claveId)) idRegistro = id;
        if (auto id = piezas_kit::idDeArgumento(m, QStringLiteral("clonarDe"))) clonarDe = id;
    }
    lanzar(iniciar(), datos_.origen);
}

inline QWidget* FormularioLineasVentaBase::contexto_() const {
    return contextoDialogos ? contextoDialogos() : nullptr;
}

inline QCoro::Task<> FormularioLineasVentaBase::iniciar() {
    cargando = true;
    auto lectura = leerCatalogoYRegistro_();
    auto leido = co_await intentar(lectura);
    if (!leido)
        avisarFallo(leido, {.siNo = QStringLiteral("No se pudo abrir el formulario"),
                            .texto = TextoDeFallo::usuario});
    cargando = false;
}

inline QCoro::Task<> FormularioLineasVentaBase::leerCatalogoYRegistro_() {
    co_await refrescarCatalogo();
    co_await cargarRegistro_();
}

inline void FormularioLineasVentaBase::buscarArticulos(const QString& texto) {
    consulta = texto.trimmed().toLower();
    resultadosBusqueda = piezas_kit::buscarEnCatalogo(catalogo.value(), consulta.value());
}

inline QCoro::Task<std::optional<ArticuloListaItem>> FormularioLineasVentaBase::crearYAgregarArticulo_() {
    const QString texto = busquedaCtrl.texto().trimmed();
    if (texto.isEmpty()) co_return std::nullopt;
    std::optional<ArticuloListaItem> nuevo;
    if (crearArticulo) {
        auto alta = crearArticulo(texto);
        nuevo = co_await std::move(alta);
    } else {
        auto alta = AgregarArticuloDialog::mostrar(std::nullopt, texto);
        nuevo = co_await std::move(alta);
    }
    if (!nuevo) co_return std::nullopt;
    co_await refrescarCatalogo();
    agregarArticulo(*nuevo);
    AppSnackbar::banner(datos_.tituloArticuloAgregado, nuevo->nombre + QStringLiteral(" agregado al kit"),
                        piezas_kit::avisoAbajo(2000));
    co_return nuevo;
}

inline QCoro::Task<> FormularioLineasVentaBase::refrescarCatalogo() {
    auto lectura = apiArticulos_.obtenerArticulos();
    QList<ArticuloListaItem> lista = co_await std::move(lectura);
    catalogo = std::move(lista);
}

inline QCoro::Task<std::optional<ArticuloListaItem>>
FormularioLineasVentaBase::abrirEdicionArticuloEnCatalogo(ArticuloListaItem articulo) {
    QPointer<FormularioLineasVentaBase> yo(this);
    std::function<QCoro::Task<>()> refrescar = [yo]() -> QCoro::Task<> {
        if (yo && !yo->cerrado()) co_await yo->refrescarCatalogo();
    };
    auto edicion = piezas_kit::editarArticuloEnCatalogo(std::move(articulo), contexto_(), editarEnCatalogo,
                                                        std::move(refrescar));
    co_return co_await std::move(edicion);
}

inline QCoro::Task<> FormularioLineasVentaBase::abrirSelectorPrecargaOrigen() {
    if (importandoPrecarga.value()) co_return;
    const QString titulo = QStringLiteral("Precargas");
    auto eleccion = leerYElegirPrecarga_(titulo);
    const auto elegida = co_await intentar(eleccion);
    if (!elegida) {
        avisarFallo(elegida, {.titulo = titulo,
                              .siNo = QStringLiteral("No se pudieron cargar las precargas"),
                              .texto = TextoDeFallo::usuario,
                              .opciones = piezas_kit::avisoAbajo()});
        co_return;
    }
    if (!*elegida) co_return;
    co_await importarDesdePrecarga(**elegida);
}

inline QCoro::Task<std::optional<qint64>> FormularioLineasVentaBase::leerYElegirPrecarga_(QString titulo) {
    auto lectura = apiPrecargas_.listar(false);
    const QList<PrecargaVenta> lista = co_await std::move(lectura);
    QList<PrecargaVenta> ofrecidas;
    for (const PrecargaVenta& p : lista)
        if (admitePrecargaOrigen_(p)) ofrecidas << p;
    if (ofrecidas.isEmpty()) {
        AppSnackbar::banner(titulo, datos_.sinPrecargasOrigen, piezas_kit::avisoAbajo());
        co_return std::nullopt;
    }
    if (elegirPrecargaOrigen) {
        auto hoja = elegirPrecargaOrigen(ofrecidas);
        co_return co_await std::move(hoja);
    }
    auto hoja = piezas_kit::elegirPrecarga(ofrecidas, datos_.encabezadoPrecargasOrigen,
                                           datos_.ayudaPrecargasOrigen, contexto_());
    co_return co_await std::move(hoja);
}

inline QCoro::Task<> FormularioLineasVentaBase::importarDesdePrecarga(qint64 idPrecarga) {
    BanderaOcupado ocupado(importandoPrecarga);
    const QString titulo = QStringLiteral("Precarga");
    auto importacion = leerYAplicarPrecarga_(idPrecarga);
    const auto importada = co_await intentar(importacion);
    if (!importada)
        avisarFallo(importada, {.titulo = titulo,
                                .siNo = QStringLiteral("No se pudo importar la precarga"),
                                .texto = TextoDeFallo::usuario,
                                .opciones = piezas_kit::avisoAbajo()});
}

inline QCoro::Task<> FormularioLineasVentaBase::leerYAplicarPrecarga_(qint64 idPrecarga) {
    auto lectura = apiPrecargas_.obtenerPorId(idPrecarga);
    const PrecargaVenta p = co_await std::move(lectura);
    aplicarPrecarga_(p);
}

inline QString FormularioLineasVentaBase::textoPrecargaAplicada(const QString& nombre, qsizetype agregados,
                                                                qsizetype lineas) {
    const QString n = QString::number(lineas);
    return agregados > 0
               ? nombre + QStringLiteral(": ") + QString::number(agregados) + QStringLiteral(" nuevo(s), ") +
                     n + QStringLiteral(" línea(s) aplicadas")
               : nombre + QStringLiteral(": cantidades actualizadas (") + n + QStringLiteral(" línea(s))");
}

} // namespace nuvra
