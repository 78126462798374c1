#pragma once

#include "modulos/articulos/listar_articulos/models/etiquetas_filtro_seleccion_util.h"

#include <QRect>
#include <QTreeView>
#include <functional>
#include <optional>
#include <utility>

class QStandardItemModel;

namespace nuvra {

// El bloque de un grupo en el árbol: renglón con casilla, nombre y botón de agregar, y
// debajo los chips (primero el de «Nueva», luego uno por etiqueta con id). Se pinta en el
// renglón del árbol; aquí están sus medidas, que usan también los toques.
struct BloqueGrupoEtiquetasFiltro {
    QRect casilla, nombre, agregar, chipAgregar;
    QList<std::pair<qint64, QRect>> chips;
    int alto = 0;

    static BloqueGrupoEtiquetasFiltro disponer(const GrupoEtiqueta& grupo, int ancho, int sangria, bool compacto);
};

// El árbol del filtro por etiquetas: departamentos y categorías que se despliegan, con su
// casilla de tres estados, y el bloque de chips de cada grupo. Un renglón por nivel en un
// modelo, así un catálogo con cientos de grupos no crea un widget por chip.
class ArbolEtiquetasFiltroLista : public QTreeView {
    Q_OBJECT
public:
    struct Config {
        ArbolEtiquetasFiltro arbol;
        std::function<void(const GrupoEtiqueta& grupo, qint64 idEtiqueta)> alAlternarEtiqueta;
        std::function<EstadoSeleccionEtiquetasFiltro(const RamaDepartamentoEtiquetasFiltro&)> estadoDepartamento;
        std::function<EstadoSeleccionEtiquetasFiltro(const RamaCategoriaEtiquetasFiltro&)> estadoCategoria;
        std::function<EstadoSeleccionEtiquetasFiltro(const GrupoEtiqueta&)> estadoGrupo;
        std::function<void(const RamaDepartamentoEtiquetasFiltro&)> alAlternarDepartamento;
        std::function<void(const RamaCategoriaEtiquetasFiltro&)> alAlternarCategoria;
        std::function<void(const GrupoEtiqueta&)> alAlternarGrupo;
        std::function<bool(qint64)> etiquetaPerteneceArticulo;
        ConjuntoIdsEtiquetas seleccion;
        bool compacto = false;
        bool busquedaActiva = false;
        QString busqueda;
        QString filtroDepartamento;
        std::function<void(const GrupoEtiqueta&)> alAgregarEtiqueta;
    };

    explicit ArbolEtiquetasFiltroLista(QWidget* parent = nullptr);

    // Un cambio de clave (selección o búsqueda) rehace el árbol y sus despliegues iniciales;
    // con la misma clave se queda lo desplegado a mano.
    void setConfig(Config config);
    const Config& config() const { return config_; }
    // Las ids de lo elegido unidas con «-», «|» y la búsqueda recortada.
    static QString claveSeleccion(const ConjuntoIdsEtiquetas& seleccion, const QString& busqueda);

    // Para quien toca el árbol desde fuera (pruebas, accesos de teclado).
    QModelIndex indiceGrupo(qint64 idGrupoEtiqueta) const;
    QModelIndex indiceDepartamento(const QString& nombre) const;
    QModelIndex indiceCategoria(const QString& nombre) const;
    QRect rectCasilla(const QModelIndex& indice) const;
    QRect rectChipEtiqueta(const QModelIndex& indiceGrupo, qint64 idEtiqueta) const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class DelegadoArbolEtiquetas;
    bool deptoDebeEstarExpandido_(const RamaDepartamentoEtiquetasFiltro& rama) const;
    bool nivelContieneEtiquetaActiva_(const ConjuntoIdsEtiquetas& ids) const;
    void reconstruir_(bool despliegueInicial);

    Config config_;
    QString clave_;
    bool primera_ = true;
    QStandardItemModel* modelo_ = nullptr;
};

} // namespace nuvra
