#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/precarga_venta.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QVariant>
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

    ApiArticuloService& apiArticulos_;
    ApiPrecargaService& apiPrecargas_;

private:
    const DatosFormularioLineasVenta datos_;
};

// El formulario con sus renglones de tipo `Linea` (con `cantidad`).
template <typename Linea>
class FormularioLineasVentaController : public FormularioLineasVentaBase {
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

template <typename Linea>
void FormularioLineasVentaController<Linea>::incrementarCantidad(int indice) {
    if (!indiceValido_(indice)) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad + 1);
}

template <typename Linea>
void FormularioLineasVentaController<Linea>::decrementarCantidad(int indice) {
    if (!indiceValido_(indice)) return;
    actualizarCantidad(indice, lineas.value().at(indice).cantidad - 1);
}

template <typename Linea>
void FormularioLineasVentaController<Linea>::eliminarLinea(int indice) {
    if (!indiceValido_(indice)) return;
    QList<Linea> l = lineas.value();
    l.removeAt(indice);
    lineas = l;
}

} // namespace nuvra
