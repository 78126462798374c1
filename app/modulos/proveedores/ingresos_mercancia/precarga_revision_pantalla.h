#pragma once

#include "modulos/proveedores/ingresos_mercancia/precarga_revision_controller.h"

#include <QListView>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class PaginaModal;
class ModeloLineasRevision;
class DelegadoLineaRevision;

// Las líneas de la revisión: cada una pintada como su tarjeta, y la de la línea actual con
// sus botones y campos de verdad. Crece con la página en lugar de desplazarse sola.
class VistaLineasRevision : public QListView {
    Q_OBJECT
public:
    explicit VistaLineasRevision(PrecargaRevisionController& c, QWidget* parent = nullptr);

    ModeloLineasRevision* modelo() const { return modelo_; }
    void ponerTarjeta(std::function<QWidget*(const LineaRevisionPrecarga&, QWidget*)> crear);
    // La lista nueva; la línea actual sigue siéndolo si sigue en ella.
    void recargar(const QList<LineaRevisionPrecarga>& lineas);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    ModeloLineasRevision* modelo_ = nullptr;
    DelegadoLineaRevision* delegado_ = nullptr;
};

// Los colores con significado de la revisión.
inline const QColor kRojoPrecarga{0xD3, 0x2F, 0x2F};
inline const QColor kAmbarPrecarga{0xFF, 0x8F, 0x00};
inline const QColor kVerdePrecarga{0x38, 0x8E, 0x3C};

// "Sin fecha" o dd/MM/aaaa.
QString fechaCortaPrecarga(const std::optional<QDateTime>& fecha);
// El texto de piezas y costo de una línea, o el aviso de piezas con decimales.
QString textoConversionPrecarga(const PrecargaRevisionController& c, const LineaRevisionPrecarga& l);

// La página "Revisar precarga": el documento, el encabezado, las opciones y una tarjeta
// por línea, con la barra de abajo que aplica. Lee su controlador del registro.
class PrecargaRevisionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit PrecargaRevisionPantalla(QWidget* parent = nullptr);

private:
    QString firma_() const;
    void actualizarNumeros_();
    static QString textoDiferencia_(double diferencia);
    void construir_();
    QWidget* tarjetaDocumento_();
    QWidget* encabezado_();
    QWidget* opciones_();
    QWidget* tarjetaLinea_(const LineaRevisionPrecarga& l);
    void pie_();

    QPointer<PrecargaRevisionController> c_;
    QVBoxLayout* lista_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* estado_ = nullptr;
    QPushButton* aplicar_ = nullptr;
    QString firmaConstruida_;
};

// Registra un controlador para la página mientras vive, la muestra encima de la captura y
// espera: el resultado al aplicar, nada al volver o descartar.
QCoro::Task<std::optional<ResultadoRevisionPrecarga>> abrirRevisionPrecargaPagina(PrecargaRevisionArgs args);

// "Precarga sin terminar": sí con «Continuar», no con «Descartar», nada si se cierra de
// otra forma. Un toque fuera no la cierra.
QCoro::Task<std::optional<bool>> preguntarContinuarPrecarga(QString texto);

} // namespace nuvra
