#pragma once

#include "models/venta_documento.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AppButtonPrimary;
class AppButtonSecondary;
class AppTextfieldRedondeado;
class AppTituloAppbar;
class BotonIcono;
class CrearVentaController;
class VentaCarritoTabla;
class VentaCarritoTarjetas;

// La pantalla del editor de ventas y cotizaciones: cliente, buscador, carrito, totales, pie
// de cotización y acciones en una columna. Es una vista de un CrearVentaController (sin
// etiqueta para la ruta y el shell; con la de la hoja en la ventana del CRM) y no guarda
// estado propio. Sin su controlador registrado dibuja una caja vacía.
class CrearVentaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CrearVentaPantalla(bool embebido = false, std::optional<QString> tag = std::nullopt,
                                QWidget* parent = nullptr);

    static inline const QString descripcion =
        QStringLiteral(u"Construye el documento comercial, agrega productos y cierra venta o cotización con "
                       u"control de pagos.");

    // El folio del documento actual (aunque esté vacío), si no el del ticket; "Nueva venta"
    // cuando no queda nada.
    static QString tituloDocumento(const CrearVentaController& c);
    // "Aplicar IVA (16%)" salvo con otra tasa (a 0.05 o más del 16) activa.
    static QString tituloAplicarIva(bool aplicaIva, double ivaPorcentaje);
    // La nota bajo las acciones de una hoja de trabajo; vacía sin hoja.
    static QString notaHojaTrabajo(const CrearVentaController& c);

    bool embebido() const { return embebido_; }
    const std::optional<QString>& tag() const { return tag_; }
    // El controlador, o nada si no está registrado (o la búsqueda falla).
    CrearVentaController* ctrlSafe() const;

private:
    void construir_(CrearVentaController& c);
    QWidget* construirCarrito_(CrearVentaController& c);
    QWidget* construirTotales_(CrearVentaController& c);
    QWidget* construirAcciones_(CrearVentaController& c);
    QWidget* construirCobro_(CrearVentaController& c);
    void refrescarCarrito_();
    void refrescarTotales_();
    void refrescarAcciones_();
    void refrescarColumna_();
    // Una columna (angosta) o dos (escritorio): mueve los bloques a su lugar.
    void acomodar_(bool dosColumnas);
    void vaciar_();

    bool embebido_;
    std::optional<QString> tag_;
    QPointer<CrearVentaController> c_;
    QVBoxLayout* raiz_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    AppTituloAppbar* barra_ = nullptr;
    QStackedWidget* columna_ = nullptr;
    QWidget* pieFijo_ = nullptr;
    QVBoxLayout* contenido_ = nullptr;
    QWidget* derecha_ = nullptr;
    QVBoxLayout* derechaCol_ = nullptr;
    QLabel* tituloLado_ = nullptr;
    bool dosColumnas_ = false;
    QWidget* cliente_ = nullptr;
    QWidget* buscador_ = nullptr;
    QWidget* compatibles_ = nullptr;
    QWidget* resultados_ = nullptr;
    QWidget* carrito_ = nullptr;
    QWidget* pieCotizacion_ = nullptr;
    QWidget* acciones_ = nullptr;
    QList<VentaLinea> lineasMostradas_;

    QLabel* vistaCarrito_ = nullptr;
    BotonIcono* alternarVista_ = nullptr;
    QStackedWidget* pilaCarrito_ = nullptr;
    VentaCarritoTarjetas* tarjetas_ = nullptr;
    VentaCarritoTabla* tabla_ = nullptr;

    QCheckBox* aplicaIva_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QWidget* filaIva_ = nullptr;
    QLabel* tituloIva_ = nullptr;
    QLabel* iva_ = nullptr;
    QLabel* total_ = nullptr;
    AppTextfieldRedondeado* descuento_ = nullptr;
    QLabel* formaPago_ = nullptr;
    QLabel* estadoCobro_ = nullptr;

    QWidget* bloqueCredito_ = nullptr;
    QLabel* textoCredito_ = nullptr;
    AppButtonPrimary* guardarCredito_ = nullptr;
    QWidget* documentoBotones_ = nullptr;
    AppButtonSecondary* cotizacion_ = nullptr;
    AppButtonSecondary* cotizacionPdf_ = nullptr;
    AppButtonSecondary* previo_ = nullptr;
    AppButtonSecondary* cobrarFacturar_ = nullptr;
    AppButtonPrimary* cobrar_ = nullptr;
    QLabel* notaHoja_ = nullptr;
};

} // namespace nuvra
