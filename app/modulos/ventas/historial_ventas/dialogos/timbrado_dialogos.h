#pragma once

#include "core/ui/dialogo_kit.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QVBoxLayout;

namespace nuvra {

// Los diálogos del timbrado desde el historial: a quién se factura, lo que falta corregir,
// el bloqueo por las listas del SAT, el cobro tras la factura, el estado del CFDI y el
// cuerpo del timbrado en crudo. Solo preguntan y muestran; el flujo decide qué hacer.

// Las opciones de receptor que viajan entre los diálogos y el flujo.
inline const QString opcionReceptorPublico = QStringLiteral("publico");
inline const QString opcionReceptorCatalogo = QStringLiteral("catalogo");

// La hoja inferior "¿A quién se factura la venta …?": "publico", "catalogo" o nada.
class HojaReceptorFactura : public DialogoKit {
    Q_OBJECT
public:
    HojaReceptorFactura(QWidget* ventana, const QString& folio);
    QFrame* hoja() const { return hoja_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QFrame* hoja_ = nullptr;
};

QCoro::Task<std::optional<QString>> elegirOpcionReceptorFactura(QString folio, QWidget* context = nullptr);

using AccionPreviaFaltantes = std::function<QCoro::Task<>()>;

// El bloque para cambiar el receptor dentro de lo que falta corregir; cada botón avisa su
// opción.
QWidget* bloqueCambiarReceptor(QWidget* parent, bool mostrarPublico,
                               std::function<void(const QString&)> alElegir);

// Lo que falta corregir antes de timbrar. Pantalla completa en ventanas angostas; "Previa"
// no la cierra.
class FaltantesFacturaDialogo : public DialogoKit {
    Q_OBJECT
public:
    FaltantesFacturaDialogo(QWidget* ventana, QString folio, bool mostrarPublico,
                            AccionPreviaFaltantes onPrevia, bool puedeCambiarReceptor,
                            ResultadoValidacionFactura validacion);

    static constexpr int kAnchoCompacto = 600;
    static constexpr int kAnchoCuerpo = 480;
    bool pantallaCompacta() const { return compacta_; }
    QFrame* tarjeta() const { return tarjeta_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void acomodar_();
    QWidget* cuerpo_();
    QWidget* acciones_();

    QString folio_;
    bool mostrarPublico_;
    AccionPreviaFaltantes onPrevia_;
    bool puedeCambiarReceptor_;
    ResultadoValidacionFactura validacion_;
    bool compacta_ = false;
    QFrame* tarjeta_ = nullptr;
};

QCoro::Task<std::optional<QString>> mostrarFaltantesFactura(QString folio, bool mostrarPublico,
                                                            AccionPreviaFaltantes onPrevia,
                                                            bool puedeCambiarReceptor,
                                                            ResultadoValidacionFactura validacion,
                                                            QWidget* context = nullptr);

// Los datos del bloqueo por las listas del SAT.
struct DatosBloqueoEfos {
    QString folio;
    QString mensaje;
    QStringList alertas{};
    QList<QPair<QString, QString>> oficios{};
    QString rfcEmisor{};
    QString rfcReceptor{};
};

// "Facturación bloqueada": solo su botón (o Esc) la cierra.
class BloqueoEfosDialogo : public DialogoKit {
    Q_OBJECT
public:
    BloqueoEfosDialogo(QWidget* ventana, const DatosBloqueoEfos& datos);
    // Las líneas del contenido, en su orden.
    static QStringList lineas(const DatosBloqueoEfos& datos);

protected:
    void paintEvent(QPaintEvent*) override;
};

QCoro::Task<> mostrarBloqueoEfos(DatosBloqueoEfos datos, QWidget* context = nullptr);

// La oferta de cobrar lo facturado justo después de timbrar.
struct DatosLiquidarTrasFactura {
    QString formaPagoSat;
    QString metodoPagoSat;
    QString folio;
    double yaAbonado = 0;
    double montoFactura = 0;
    double aLiquidar = 0;
};

class LiquidarTrasFacturaDialogo : public DialogoKit {
    Q_OBJECT
public:
    LiquidarTrasFacturaDialogo(QWidget* ventana, const DatosLiquidarTrasFactura& datos);

    static constexpr int kAnchoMaximo = 480;
    // El método con el que empieza la lista.
    static QString metodoInicial(const QString& formaPagoSat, const QString& metodoPagoSat);
    // El método de cobro elegido, o nada si se deja para después.
    static QCoro::Task<std::optional<QString>> mostrar(DatosLiquidarTrasFactura datos,
                                                       QWidget* context = nullptr);

    QString metodoActual() const { return metodo_; }
    QFrame* tarjeta() const { return tarjeta_; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    static QWidget* renglonMonto_(QWidget* parent, const QString& etiqueta, double monto,
                                  bool resaltar = false);

    QString metodo_;
    QFrame* tarjeta_ = nullptr;
};

// Un diálogo de líneas de texto con un solo botón "Cerrar" (el estado del CFDI).
QCoro::Task<> mostrarLineasFactura(QString titulo, QStringList lineas, QWidget* context = nullptr);
DialogoKit* crearDialogoLineasFactura(QWidget* ventana, const QString& titulo, const QStringList& lineas);

// "Body stamp (JSON)": el texto seleccionable, "Copiar" y "Cerrar".
DialogoKit* crearDialogoJsonStamp(QWidget* ventana, const QString& texto);
QCoro::Task<> mostrarJsonStamp(QString texto, QWidget* context = nullptr);

} // namespace nuvra
