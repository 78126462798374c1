#pragma once

#include "core/ui/dialogo_kit.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"
#include "modulos/ventas/services/venta_facturacion_validacion_service.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <any>
#include <functional>
#include <initializer_list>
#include <optional>
#include <qcoro/qcorotask.h>

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

// Captura las claves de un renglón, las guarda y revisa otra vez el documento; nada si
// el usuario canceló.
using CapturarConceptoRevision =
    std::function<QCoro::Task<std::optional<ResultadoValidacionFactura>>(ConceptoRevisionFactura)>;

// Las piezas con que las revisiones arman sus partes.

// Un icono del tema, cuadrado de `px`.
QLabel* iconoRevisionFactura(const QString& nombre, const QColor& color, int px, QWidget* padre = nullptr);
// Un texto llano que se parte en renglones, con su estilo de texto si lo hay.
QLabel* textoRevisionFactura(const QString& texto, const char* estilo = nullptr, QWidget* padre = nullptr);
// La raya que separa dos partes.
QFrame* divisorRevisionFactura(QWidget* padre);
// Un botón del tipo dado ("texto", "contorno" o "lleno"), con el icono en el color de ese tipo.
QPushButton* botonRevisionFactura(const QString& objeto, const QString& texto, const QString& icono,
                                  const char* tipo, QWidget* padre);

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

    // Abre la revisión sobre la ventana de `contexto` y espera la elección; nada si el usuario
    // cancela o cierra, o si no hay ventana.
    template <class Ventana, class Entrada>
    static QCoro::Task<std::optional<SeleccionTimbradoCfdi>> mostrarYEsperar(Entrada entrada,
                                                                             QWidget* contexto) {
        QWidget* ventana = ventanaParaOverlay(contexto);
        if (!ventana) co_return std::nullopt;
        auto* dialogo = new Ventana(ventana, std::move(entrada));
        const std::any r = co_await DialogoKit::abrirYEsperar(dialogo);
        if (const auto* s = std::any_cast<SeleccionTimbradoCfdi>(&r)) co_return *s;
        co_return std::nullopt;
    }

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

    // El encabezado: el cuadro con el icono, la columna que `llenar` arma con el espaciado dado
    // y, en pantalla compacta, el botón de cerrar.
    QWidget*
    encabezadoRevision_(const QString& objeto, const QString& icono, int espaciado,
                        const std::function<void(QWidget* encabezado, QVBoxLayout* columna)>& llenar);
    // El pie con su columna (márgenes y espaciado de cada revisión) y la raya de arriba.
    struct PieRevision {
        QWidget* pie;
        QVBoxLayout* columna;
    };
    static PieRevision pieRevision_(const QString& objeto, const QMargins& margenes, int espaciado);
    // "Cancelar" cierra la revisión sin elección.
    QPushButton* botonCancelar_(QWidget* pie);
    // "Previa" hace lo que pide cada revisión.
    QPushButton* botonPrevia_(QWidget* pie, std::function<void()> alPulsar);
    // La fila de los botones del pie, alineada a la derecha.
    static QWidget* filaBotones_(const QString& objeto, const QMargins& margenes,
                                 std::initializer_list<QWidget*> botones, QWidget* pie);

    // Cambia el contenido por uno nuevo; el viejo se borra después, porque quien pidió el
    // dibujo puede ser uno de sus campos. Las clases hijas lo llaman al final de su constructor.
    void redibujar_();

    // Captura un concepto y toma la validación que vuelve; mientras dura, `capturando` está
    // puesto. Una falla sigue su camino, pero la revisión no se queda bloqueada.
    QCoro::Task<> capturar_(CapturarConceptoRevision accion, ConceptoRevisionFactura concepto);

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
