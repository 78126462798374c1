#pragma once

#include "marco/controlador.h"
#include "models/datos_etiqueta_articulo.h"
#include "models/ingreso_mercancia.h"

#include <QList>
#include <QProperty>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiIngresoMercanciaService;

// "/historial-ingresos-mercancia": todos los ingresos de la empresa activa.
class HistorialIngresosMercanciaController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        bool cargarAlIniciar = true;
    };

    HistorialIngresosMercanciaController();
    explicit HistorialIngresosMercanciaController(Opciones opciones);

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<QList<IngresoMercanciaResumenItem>> ingresos;

    QCoro::Task<> cargarHistorial();
    void abrirDetalle(qint64 id);
    void abrirNuevoIngreso();
    void regresar();

private:
    ApiIngresoMercanciaService& api_;
    Opciones opciones_;
    quint64 carga_ = 0;
};

// "/detalle-ingreso-mercancia": un ingreso guardado con sus líneas y documentos.
class DetalleIngresoMercanciaController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        bool cargarAlIniciar = true;
        // El argumento de la ruta; sin valor, el del navegador.
        std::optional<QVariant> argumentos;
    };

    DetalleIngresoMercanciaController();
    explicit DetalleIngresoMercanciaController(Opciones opciones);

    void onInit() override;

    std::optional<qint64> idIngreso;
    QProperty<bool> cargando{false};
    QProperty<std::optional<IngresoMercanciaDetalle>> detalle;
    QProperty<bool> imprimiendoEtiquetas{false};

    // El id de un mapa con "idIngresoMercancia" entero o de un entero solo.
    static std::optional<qint64> idDeArgumento(const QVariant& argumento);

    QCoro::Task<> cargarDetalle();
    QCoro::Task<> reimprimirEtiquetas();
    void abrirHistorial();
    void regresar();
    // Solo http y https llegan al sistema; lo demás avisa que no se pudo abrir.
    static void abrirDocumento(const QString& direccion);

    // La pantalla de etiquetas y su espera; las pruebas la cambian.
    std::function<QCoro::Task<>(QList<DatosEtiquetaArticulo>)> abrirEtiquetas;
    // Abierto encima de otra página (la revisión de una precarga), volver y el historial solo
    // cierran esa página: la ruta de abajo no se toca.
    std::function<void()> alSalir;

private:
    // Las etiquetas de las líneas con piezas, cada una con los datos de su artículo si se leen.
    QCoro::Task<QList<DatosEtiquetaArticulo>> leerEtiquetas_(QList<IngresoMercanciaLineaDetalle> lineas);

    ApiIngresoMercanciaService& api_;
    Opciones opciones_;
};

} // namespace nuvra
