#pragma once

#include "models/articulo_lista_item.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace nuvra {

// Las medidas de la miniatura y de la sugerencia compacta de cada formulario: el de kits y
// el de precargas las dibujan igual con números distintos.
struct PresetFormularioArticulo {
    int radio = 6;
    // Un círculo de progreso mientras llega la foto.
    bool indicadorCarga = true;
    int tamanoSugerencia = 44;
    int hueco = 10;
    int fuenteNombre = 13;
    int lineasNombre = 2;
    int espacioNombre = 2;
    int fuenteDetalle = 12;
    int icono = 22;

    static PresetFormularioArticulo kit();
    static PresetFormularioArticulo precarga();
};

// La dirección con que se pide la foto: absoluta en el servidor y por el proxy de imágenes;
// vacía sin foto.
QString direccionMiniFoto(const std::optional<QString>& url);

// Pinta la miniatura cuadrada en `caja`: la foto que cubre el cuadro, el círculo mientras
// llega (si el preset lo lleva), la imagen rota si falló o la caja de inventario sin foto.
// `repintar` se llama cuando la foto llega, mientras `guardia` viva.
void pintarMiniFoto(QPainter* p, const QRect& caja, const std::optional<QString>& url,
                    const PresetFormularioArticulo& preset, QObject* guardia, std::function<void()> repintar);

// La miniatura como widget, de tamaño fijo.
class MiniFoto : public QWidget {
    Q_OBJECT
public:
    MiniFoto(std::optional<QString> url, int tamano, PresetFormularioArticulo preset,
             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    std::optional<QString> url_;
    PresetFormularioArticulo preset_;
};

// El renglón de detalle de una sugerencia: SKU (aunque esté vacío), el del proveedor si lo
// tiene y el precio de venta, unidos con " · ".
QString detalleSugerencia(const ArticuloListaItem& articulo);

// Un renglón del panel de sugerencias: foto, nombre, detalle y el botón de agregar; todo el
// renglón se toca.
class SugerenciaCompacta : public QAbstractButton {
    Q_OBJECT
public:
    SugerenciaCompacta(const ArticuloListaItem& articulo, PresetFormularioArticulo preset,
                       std::function<void()> alTocar, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // El nombre puede ocupar dos renglones: el alto sigue al ancho.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
};

} // namespace nuvra

namespace nuvra {

// La cabecera de la hoja que edita un renglón: la foto de 52, el título (dos líneas), el
// renglón de SKU y, si hay clave SAT, su insignia; debajo, la descripción del artículo en
// una caja de 120 px que se desplaza, si la tiene.
QWidget* crearEncabezadoEditorLinea(const std::optional<QString>& url, const QString& titulo,
                                    const QString& detalle, const QString& claveProdServ,
                                    const QString& claveUnidad, const std::optional<QString>& descripcion,
                                    PresetFormularioArticulo preset);

} // namespace nuvra
