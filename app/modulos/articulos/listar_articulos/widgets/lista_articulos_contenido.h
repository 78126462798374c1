#pragma once

#include "models/articulo_lista_item.h"
#include "modulos/articulos/listar_articulos/widgets/articulo_list_tile.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las fotos de los renglones de artículos: cada una se pide la primera vez que se dibuja
// (primero la copia guardada en el equipo, luego la red) y avisa cuando llega o falla.
class FotosRenglonesArticulo : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // El lado, en píxeles, al que se leen las fotos de los renglones (el de la más grande que se pinta).
    static constexpr int ladoFoto = 136;
    // La dirección de la foto del renglón: la propia, si no la primera disponible.
    static QString urlDe(const ArticuloListaItem& a);
    QPixmap foto(const ArticuloListaItem& a) const;
    bool fallida(const ArticuloListaItem& a) const { return fallidas_.contains(urlDe(a)); }
    // Lo mismo a partir de la dirección, para otras listas con fotos de artículo.
    QPixmap fotoDeUrl(const QString& url) const;
    bool fallidaUrl(const QString& url) const { return fallidas_.contains(url); }

Q_SIGNALS:
    void cambio(const QString& url);

private:
    QCoro::Task<> cargar_(QString url);

    mutable QHash<QString, QPixmap> fotos_;
    mutable QSet<QString> pedidas_;
    QSet<QString> fallidas_;
};

// Los artículos de la página, con sus fotos.
class ModeloListaArticulos : public QAbstractListModel {
    Q_OBJECT
public:
    // Lo que el delegado dibuja sale por estos roles (Qt::UserRole es el id del artículo):
    // así pinta igual detrás de un modelo intermedio (un filtro, un orden).
    enum Rol {
        RolArticulo = Qt::UserRole + 1, // el renglón entero (ArticuloListaItem)
        RolFoto,                        // QPixmap; nulo mientras no llega
        RolFotoFallida,                 // bool
    };

    explicit ModeloListaArticulos(QObject* parent = nullptr);

    void ponerArticulos(QList<ArticuloListaItem> articulos);
    const ArticuloListaItem& articulo(int fila) const { return articulos_.at(fila); }
    const QList<ArticuloListaItem>& articulos() const { return articulos_; }
    // Avisa que todos los renglones cambiaron (piezas en el carrito, búsqueda).
    void refrescar();

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

    QPixmap foto(const ArticuloListaItem& a) const { return fotos_->foto(a); }
    bool fotoFallida(const ArticuloListaItem& a) const { return fotos_->fallida(a); }

private:
    QList<ArticuloListaItem> articulos_;
    FotosRenglonesArticulo* fotos_;
};

// Lo que los renglones muestran y a quién avisan.
struct OpcionesListaArticulos {
    QString busqueda;
    bool compacto = false;
    bool ocultarCosto = true;
    bool mostrarClaveProveedor = false;
    AccionesTileArticulo acciones;
    std::function<int(qint64 idArticulo)> enCarrito;
    std::function<bool(const ArticuloListaItem&)> mejorCoincidencia;
    std::function<void(AccionTileArticulo, const ArticuloListaItem&)> alAccion;
    std::function<void(const ArticuloListaItem&)> alMantener;
    // Arrastre lateral de una tarjeta completa: hacia la derecha agrega, hacia la izquierda
    // comparte. La tarjeta vuelve siempre a su lugar.
    std::function<void(const ArticuloListaItem&, bool haciaDerecha)> alDeslizar;
};

// Dibuja cada artículo como tarjeta (o renglón compacto) y reparte sus toques: cada botón
// dibujado su acción, la foto la galería, lo demás el toque del renglón; una pulsación
// larga el selector de cantidad; un arrastre lateral en tarjetas completas.
class DelegadoArticuloListTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int umbralDeslizar = 80;
    static constexpr int msPulsacionLarga = 500;

    explicit DelegadoArticuloListTile(QObject* parent = nullptr);

    OpcionesListaArticulos opciones;

    ArticuloListTile tarjeta(const ArticuloListaItem& a) const;
    ArticuloListTileCompacto compacto(const ArticuloListaItem& a) const;
    AcomodoTileArticulo acomodo(const ArticuloListaItem& a, int ancho) const;
    // Qué acción cae en ese punto del renglón (coordenadas del renglón).
    AccionTileArticulo accionEn(const ArticuloListaItem& a, int ancho, QPoint punto) const;
    // Desplazamiento lateral del renglón que se arrastra.
    int desplazamiento(int fila) const { return fila == filaArrastre_ ? arrastreX_ : 0; }

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

private:
    // El artículo del renglón, leído del modelo por su rol (nada si el índice no trae uno).
    static std::optional<ArticuloListaItem> articuloDe(const QModelIndex& indice);

    static constexpr int separacion = 8;
    int filaArrastre_ = -1;
    int arrastreX_ = 0;
    QPoint inicioPulsacion_;
    bool pulsado_ = false;
    bool largaDisparada_ = false;
    QTimer pulsacionLarga_;
    QPersistentModelIndex indicePulsado_;
};

// La vista de la lista (con el gesto de tirar hacia abajo desde arriba para recargar).
class VistaListaArticulos : public QListView {
    Q_OBJECT
public:
    explicit VistaListaArticulos(QWidget* parent = nullptr);
    std::function<void()> alTirarParaRecargar;

protected:
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::optional<QPoint> inicioTiron_;
    bool recargaPedida_ = false;
};

} // namespace nuvra
