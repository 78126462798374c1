#pragma once

#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "models/departamento.h"
#include "models/ingreso_mercancia.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_formulario.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Lo que la entrada rápida necesita de un proveedor: a quién va el ingreso y cómo se llama.
struct ProveedorIngreso {
    qint64 idProveedor = 0;
    QString nombreProveedor;

    bool operator==(const ProveedorIngreso&) const = default;
};

// Los proveedores activos (sin los ocultos) tal como los lee el cliente de proveedores.
using CargadorProveedoresIngreso = std::function<QCoro::Task<QList<ProveedorIngreso>>()>;

struct IngresoStockRapidoDatosDialogo {
    ArticuloListaItem articulo;
    QList<ProveedorIngreso> proveedores;
    QList<Departamento> departamentos;
};

// Lo que quedó de guardar una entrada rápida, con la frase para el aviso "Inventario".
struct ResultadoGuardadoIngresoRapido {
    QString mensaje;
    bool guardadoSinConexion = false;
    // Se escribió en el servidor (o quedó en el equipo): la lista vuelve a leer su página.
    bool guardado = false;
    std::optional<IngresoMercanciaDetalle> ingreso;
};

// La entrada rápida de existencias: carga lo que su página ofrece (proveedores y
// departamentos, guardados tras la primera lectura) y guarda lo capturado en este orden:
// datos del artículo, relacionados, corrección de existencias e ingreso de mercancía.
class ArticuloIngresoRapidoService : public Servicio {
    Q_OBJECT
public:
    static inline const QString tituloAviso = QStringLiteral("Inventario");

    // Se engancha al cierre de sesión y al cambio de empresa: las dos listas son de la
    // sesión y de la empresa activa.
    void onInit() override;
    void onClose() override;

    // Sin cargador la lista de proveedores sale vacía, igual que cuando su lectura falla.
    void fijarCargadorProveedores(CargadorProveedoresIngreso cargador);

    QCoro::Task<IngresoStockRapidoDatosDialogo> cargarDatosDialogo(ArticuloListaItem fila);
    QCoro::Task<QList<ProveedorIngreso>> obtenerProveedoresActivos();
    QCoro::Task<QList<Departamento>> obtenerDepartamentosActivos();
    // Sin servicio de capacidades no se concede: nadie comprobó que el usuario pueda verlos.
    static bool puedeListarProveedores();

    void invalidarCachesTrasCierreSesion();
    void invalidarCacheDepartamentos();
    void invalidarCacheProveedores();

    QCoro::Task<ArticuloListaItem> actualizarArticuloDesdeFormulario(IngresoStockRapidoFormulario formulario,
                                                                     ArticuloListaItem articulo,
                                                                     bool aplicarStock = true);
    QCoro::Task<> guardarRelacionados(IngresoStockRapidoFormulario formulario, ArticuloListaItem articulo);
    QCoro::Task<> registrarAjusteCorreccion(IngresoStockRapidoFormulario formulario,
                                            ArticuloListaItem articulo);
    QCoro::Task<IngresoMercanciaDetalle> registrarIngresoRapido(IngresoStockRapidoFormulario formulario,
                                                                ArticuloListaItem articulo, double cantidad);
    // Sin red cada paso que queda guardado en el equipo deja seguir a los demás; al final
    // lanza OperacionGuardadaOffline con el aviso del primero.
    QCoro::Task<std::optional<IngresoMercanciaDetalle>>
    registrarIngresoConFormulario(IngresoStockRapidoFormulario formulario, ArticuloListaItem articulo);

    // Las imágenes pegadas dentro de la descripción se suben y quedan como direcciones.
    static QCoro::Task<IngresoStockRapidoFormulario>
    formularioConDescripcionProcesada(IngresoStockRapidoFormulario formulario);
    // Para los formularios de kits y precargas: abre la entrada rápida, guarda lo confirmado
    // y vuelve a leer el artículo; nada si se canceló. Los fallos llegan a quien llama.
    QCoro::Task<std::optional<ArticuloListaItem>> mostrarDialogoIngresoRapidoYActualizar(ArticuloListaItem articulo,
                                                                                        QWidget* context = nullptr);
    // Procesa la descripción, guarda y arma el aviso. No lanza: un fallo da su frase.
    QCoro::Task<ResultadoGuardadoIngresoRapido>
    guardarConfirmacion(IngresoStockRapidoConfirmacion confirmacion);

private:
    // El guardado de guardarConfirmacion() con su mensaje; la falla la traduce quien llama.
    QCoro::Task<ResultadoGuardadoIngresoRapido>
    registrarConfirmacion_(IngresoStockRapidoConfirmacion confirmacion);
    // La edición de datos guardada en el equipo cuando no hay red.
    QCoro::Task<> guardarArticuloSinConexion_(IngresoStockRapidoFormulario formulario,
                                              ArticuloListaItem articulo);

    CargadorProveedoresIngreso cargadorProveedores_;
    std::optional<QList<ProveedorIngreso>> proveedores_;
    std::optional<QList<Departamento>> departamentos_;
};

} // namespace nuvra
