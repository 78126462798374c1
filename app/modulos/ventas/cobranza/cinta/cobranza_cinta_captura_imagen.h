#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QToolButton;

namespace nuvra {

class CobranzaCintaController;

// La cinta como imagen: lo que se ve (resumen, venta o subgrupo) dibujado en renglones que
// nunca se parten, con el ancho del renglón más largo (320 px al menos) y letra de tamaño
// fijo, así la imagen no cambia con el tamaño de texto que eligió el usuario.
class CintaImagenContenido : public QWidget {
    Q_OBJECT
public:
    static constexpr int anchoMinimo = 320;

    explicit CintaImagenContenido(const CobranzaCintaController& c, QWidget* parent = nullptr);

    // Los textos de los renglones, de arriba abajo (los ven las pruebas).
    QStringList textos() const;
    // La columna de montos, igual en todos los renglones: la del monto más ancho.
    int anchoMonto() const { return anchoMonto_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Un renglón de la imagen.
    struct Pieza {
        enum class Tipo { encabezado, titulo, monto, nota, separador, espacio, etiqueta };
        Tipo tipo = Tipo::monto;
        QString texto;
        // El total del encabezado.
        QString textoDerecho;
        double monto = 0;
        bool negrita = false;
        bool lineaSuperior = false;
        bool subrayar = false;
        std::optional<QColor> color;
    };

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<Pieza> piezas_;
    int anchoMonto_ = 0;
};

// La imagen en PNG a 2.5 px por px de la vista; nada sin un contexto a la vista o si no se
// pudo codificar.
QCoro::Task<std::optional<QByteArray>> capturarCintaPng(QWidget* contexto, const CobranzaCintaController& c);

// Copia la imagen al portapapeles; si el portapapeles no la acepta, la ofrece a la hoja de
// compartir como "cinta_<id>_<ms>.png".
QCoro::Task<> copiarImagenCintaAlPortapapeles(QWidget* contexto, const CobranzaCintaController& c);

// Los botones «Copiar texto», «Copiar imagen al portapapeles» y «Compartir por WhatsApp» de
// la barra de la cinta, en ese orden.
QList<QToolButton*> crearAccionesCompartirCinta(CobranzaCintaController& c, QWidget* pantalla);

} // namespace nuvra
