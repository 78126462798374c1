#pragma once

#include "models/articulo_lista_item.h"
#include "models/articulo_relacion_agrupada.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace nuvra {

// Los compatibles de un artículo en pestañas, cada una una tira de tarjetas con "Agregar".
// Lee por su cuenta las relaciones manuales agrupadas del artículo y recalcula las pestañas
// en cada redibujo.
class ArticulosCompatiblesSeccion : public QWidget {
    Q_OBJECT
public:
    struct Datos {
        ArticuloListaItem articulo;
        QList<ArticuloListaItem> catalogo;
        std::function<void(ArticuloListaItem)> alAgregar;
        QList<qint64> idsRelacionados;
        QSet<qint64> idsExcluidos;
        QString titulo;
        bool compacto = false;
        // Sin ella, tocar una tarjeta abre su detalle.
        std::function<void(ArticuloListaItem)> alAbrirArticulo;
    };
    explicit ArticulosCompatiblesSeccion(Datos datos, QWidget* parent = nullptr);

    // Con otro artículo, otra categoría u otros relacionados vuelve a la primera pestaña y
    // relee las relaciones; si no, nada cambia.
    void ponerDatos(Datos datos);
    static bool mismosIdsRelacionados(const QList<qint64>& anteriores, const QList<qint64>& nuevos);
    static QString mensajeSinCompatibles(const ArticuloListaItem& articulo);
    int pestanaElegida() const { return pestana_; }

private:
    void reconstruir_();
    QCoro::Task<> cargarRelacionesAgrupadas_();

    Datos d_;
    int pestana_ = 0;
    QList<ArticuloRelacionAgrupada> relaciones_;
    QVBoxLayout* col_ = nullptr;
};

// La hoja "Compatibles" de un artículo; termina al cerrarse.
class CompatiblesArticuloBottomSheet {
public:
    static QCoro::Task<> mostrar(ArticuloListaItem articulo,
                                 std::function<QCoro::Task<QList<qint64>>(qint64)> obtenerIdsRelacionados,
                                 QList<ArticuloListaItem> catalogo, std::function<void(ArticuloListaItem)> alAgregar);
};

// Pone la sección y la hoja en los enlaces de la lista de artículos (panel de vista previa,
// menú de la tarjeta y editor de ventas).
void instalarEnlacesCompatiblesArticulo();

} // namespace nuvra
