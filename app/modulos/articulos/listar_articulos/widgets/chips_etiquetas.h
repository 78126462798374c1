#pragma once

#include "models/etiqueta_articulo.h"
#include "modulos/articulos/listar_articulos/widgets/estilos_sidebar_etiquetas.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>

namespace nuvra {

// Un chip de etiqueta (o de grupo) que se elige; elegido, ámbar.
class ChipEtiquetaFiltro : public QAbstractButton {
    Q_OBJECT
public:
    ChipEtiquetaFiltro(const QString& texto, pintura_etiquetas::OpcionesChipFiltro opciones,
                       std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    bool seleccionada() const { return opciones_.seleccionada; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    pintura_etiquetas::OpcionesChipFiltro opciones_;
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
};

} // namespace nuvra
