#pragma once

#include "models/etiqueta_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace nuvra {

// El paso de un aspecto de chip al siguiente en 200 ms: mientras dura, el chip se pinta con
// la mezcla de los colores de antes y los nuevos. Corre con el bucle de eventos, sin esperas.
class TransicionAspectoChip {
public:
    static constexpr int kDuracionMs = 200;
    explicit TransicionAspectoChip(QWidget* chip);
    // Empieza desde lo que se ve ahora (también a media transición).
    void iniciar(const pintura_etiquetas::ColoresChipEtiqueta& visibles);
    // Lo que toca pintar ahora, yendo hacia `destino`.
    pintura_etiquetas::ColoresChipEtiqueta colores(const pintura_etiquetas::ColoresChipEtiqueta& destino) const;
    QVariantAnimation* animacion() const { return animacion_; }

private:
    QVariantAnimation* animacion_;
    std::optional<pintura_etiquetas::ColoresChipEtiqueta> desde_;
};

// Un chip de etiqueta (o de grupo) que se elige; elegido, ámbar.
class ChipEtiquetaFiltro : public QAbstractButton {
    Q_OBJECT
public:
    ChipEtiquetaFiltro(const QString& texto, pintura_etiquetas::OpcionesChipFiltro opciones,
                       std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool seleccionada() const { return opciones_.seleccionada; }
    // Otro aspecto (elegida, atenuada…): el cambio se anima.
    void setOpciones(const pintura_etiquetas::OpcionesChipFiltro& opciones);
    pintura_etiquetas::ColoresChipEtiqueta coloresVisibles() const;
    const TransicionAspectoChip& transicion() const { return transicion_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    pintura_etiquetas::OpcionesChipFiltro opciones_;
    TransicionAspectoChip transicion_;
};

// El chip «Nueva» que empieza a crear una etiqueta donde está.
class ChipAgregarEtiquetaFiltro : public QAbstractButton {
    Q_OBJECT
public:
    ChipAgregarEtiquetaFiltro(std::function<void()> onTap, std::optional<double> tamanoFuente, bool compacta,
                              const QString& tooltip, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<double> tamanoFuente_;
    bool compacta_ = false;
};

// Las etiquetas propias de un artículo: las del filtro activo en los colores primarios, las
// demás en ámbar. Sin etiquetas con nombre e id no ocupa lugar.
class ChipsEtiquetasArticulo : public QWidget {
    Q_OBJECT
public:
    ChipsEtiquetasArticulo(const QList<EtiquetaArticulo>& etiquetas, bool compacto,
                           std::function<void(const EtiquetaArticulo&)> onTap,
                           std::function<bool(qint64)> estaSeleccionada, QWidget* parent = nullptr);
    // Las que se muestran, en su orden.
    static QList<EtiquetaArticulo> visibles(const QList<EtiquetaArticulo>& etiquetas);
    // Vuelve a preguntar cuáles están en el filtro; los chips que cambian se animan.
    void actualizarSeleccion();

private:
    std::function<bool(qint64)> estaSeleccionada_;
};

} // namespace nuvra
