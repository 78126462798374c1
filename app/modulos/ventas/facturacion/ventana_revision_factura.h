#pragma once

#include "core/ui/dialogo_kit.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QFrame;
class QVBoxLayout;

namespace nuvra {

// Captura las claves de un renglón, las guarda y revisa otra vez el documento; nada si
// el usuario canceló.
using CapturarConceptoRevision =
    std::function<QCoro::Task<std::optional<ResultadoValidacionFactura>>(ConceptoRevisionFactura)>;

// El marco de las revisiones antes de facturar: en una ventana angosta (decidido al abrir)
// la tarjeta cubre la ventana; si no, va centrada sobre un velo, de 520 de ancho a lo más y
// con la altura que piden sus partes hasta un máximo. Adentro, encabezado, cuerpo con
// desplazamiento y pie, que cada revisión arma y vuelve a armar con redibujar_().
class VentanaRevisionFactura : public DialogoKit {
    Q_OBJECT
public:
    static constexpr int kAnchoCompacto = 600;

    bool pantallaCompacta() const { return compacta_; }
    bool capturando() const { return capturando_; }
    const ResultadoValidacionFactura& validacion() const { return validacion_; }
    QFrame* tarjeta() const { return tarjeta_; }

protected:
    // Nombres de la tarjeta, del contenido y del área desplazable (los buscan las pruebas).
    struct Nombres {
        QString tarjeta;
        QString contenido;
        QString cuerpo;
    };
    VentanaRevisionFactura(QWidget* ventana, Nombres nombres, int altoMaximo, ResultadoValidacionFactura validacion);

    virtual QWidget* encabezado_() = 0;
    virtual QWidget* cuerpo_() = 0;
    virtual QWidget* pie_() = 0;

    // Cambia el contenido por uno nuevo; el viejo se borra después, porque quien pidió el
    // dibujo puede ser uno de sus campos. Las clases hijas lo llaman al final de su constructor.
    void redibujar_();

    // Captura un concepto y toma la validación que vuelve; mientras dura, `capturando` está
    // puesto. Una falla sigue su camino, pero la revisión no se queda bloqueada.
    static QCoro::Task<> capturar_(QPointer<VentanaRevisionFactura> yo, CapturarConceptoRevision accion,
                                   ConceptoRevisionFactura concepto);

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* evento) override;

    ResultadoValidacionFactura validacion_;
    bool capturando_ = false;

private:
    void acomodar_();

    Nombres nombres_;
    int altoMaximo_ = 0;
    bool compacta_ = false;
    QFrame* tarjeta_ = nullptr;
    QVBoxLayout* columna_ = nullptr;
    QWidget* contenido_ = nullptr;
    QPointer<QWidget> encabezado_actual_;
    QPointer<QWidget> cuerpo_actual_;
    QPointer<QWidget> pie_actual_;
};

} // namespace nuvra
