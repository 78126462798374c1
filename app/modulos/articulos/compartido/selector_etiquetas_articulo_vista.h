#pragma once

#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace nuvra {

class FilaAjustable;
struct TemaApp;
namespace pintura_etiquetas {
struct ColoresChipEtiqueta;
struct OpcionesChipFiltro;
} // namespace pintura_etiquetas

// Lo que recibe el selector de etiquetas; las acciones vuelven siempre a quien lo usa.
struct EntradasSelectorEtiquetas {
    QList<GrupoEtiqueta> grupos;
    QList<SubGrupo> subGrupos;
    std::function<bool(qint64)> estaSeleccionada;
    std::function<void(const GrupoEtiqueta& grupo, qint64 idEtiqueta)> onAlternarEtiqueta;
    QString textoVacio;
    std::function<void(const GrupoEtiqueta& grupo, std::optional<qint64> idSubGrupo)> onAgregarEtiquetaEnGrupo;
    std::function<void()> onAgregarEtiquetaEnDirectorio;
    std::function<void()> onAgregarGrupo;
    std::function<void(const GrupoEtiqueta& grupo)> onAgregarSubGrupo;
    std::optional<GrupoEtiqueta> grupoParaAcciones;
    std::optional<qint64> idSubGrupoFiltro;
};

// La identidad de un renglón: nodo, profundidad, etiquetas elegidas de su rama y, si la rama
// tiene el subgrupo elegido, ese subgrupo. Cuando cambia, el renglón decide de nuevo si abre.
QString claveExpansionSelector(const NodoArbolSelectorEtiquetas& nodo, int profundidad,
                               const std::function<bool(qint64)>& estaSeleccionada,
                               std::optional<qint64> idSubGrupoFiltro);
// Si un renglón nuevo empieza abierto.
bool debeExpandirNodoSelector(const NodoArbolSelectorEtiquetas& nodo, int profundidad,
                              const std::function<bool(qint64)>& estaSeleccionada,
                              std::optional<qint64> idSubGrupoFiltro);

// Los renglones del árbol: uno por nodo y, dentro de cada nodo con etiquetas o grupo, un
// renglón de chips como primer hijo.
class ModeloArbolSelectorEtiquetas : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Rol { RolEsChips = Qt::UserRole + 1, RolIdentidad, RolClave };

    struct Fila {
        const NodoArbolSelectorEtiquetas* nodo = nullptr;
        int padre = -1;
        int filaEnPadre = 0;
        int profundidad = 0;
        bool esChips = false;
        QList<int> hijos;
        QString identidad;
    };

    using QAbstractItemModel::QAbstractItemModel;

    void reemplazar(QList<NodoArbolSelectorEtiquetas> raices, const std::function<bool(qint64)>& estaSeleccionada,
                    std::optional<qint64> idSubGrupoFiltro);
    const Fila* fila(const QModelIndex& indice) const;
    QModelIndex indiceDe(int fila) const;
    int cuantasFilas() const { return int(filas_.size()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

private:
    void agregar_(const NodoArbolSelectorEtiquetas& nodo, int padre, int profundidad,
                  const std::function<bool(qint64)>& estaSeleccionada, std::optional<qint64> idSubGrupoFiltro);

    QList<NodoArbolSelectorEtiquetas> raices_;
    QList<Fila> filas_;
    QList<int> raicesFilas_;
};

class SelectorEtiquetasArticulo;

// Pinta los renglones del árbol (tinte del nivel, icono, título, insignia y leyenda, botones
// de agregar) y los chips, y atiende sus toques.
class DelegadoArbolSelectorEtiquetas : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoArbolSelectorEtiquetas(SelectorEtiquetasArticulo* selector, QTreeView* vista);
    ~DelegadoArbolSelectorEtiquetas() override;

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                     const QModelIndex& indice) override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

    // Los chips de un renglón de chips acomodados en `r`: el de agregar (id 0) y uno por etiqueta.
    struct Chip {
        QRect rect;
        qint64 idEtiqueta = 0; // 0: el chip «Nueva»
        int indiceEtiqueta = -1;
    };
    QList<Chip> acomodarChips(const NodoArbolSelectorEtiquetas& nodo, const QRect& r) const;
    // Los botones del final de un renglón de nodo: agregar etiqueta y, en un grupo, ramificar.
    QRect rectAgregar(const QRect& fila) const;
    QRect rectRamificar(const QRect& fila) const;
    // Las etiquetas cuyo chip está cambiando de aspecto; un solo temporizador repinta el árbol
    // mientras haya alguna.
    QList<qint64> chipsEnTransicion() const;
    QTimer* temporizadorTransiciones() const { return repintar_; }

private:
    struct Transiciones;
    static constexpr int kDuracionTransicionChip = 200;
    int anchoDisponible_(const QModelIndex& indice) const;
    pintura_etiquetas::ColoresChipEtiqueta coloresChipPintado_(qint64 id, bool elegida,
                                                               const pintura_etiquetas::OpcionesChipFiltro& opciones,
                                                               const TemaApp& tema) const;

    SelectorEtiquetasArticulo* selector_;
    QTreeView* vista_;
    QTimer* repintar_ = nullptr;
    std::unique_ptr<Transiciones> transiciones_;
};

// El selector de etiquetas de los formularios de artículo: la barra de acciones y el árbol de
// los grupos que aplican. No guarda estado: se reconstruye con cada `actualizar`; un renglón
// conserva lo que el usuario abrió o cerró mientras su identidad no cambie.
class SelectorEtiquetasArticulo : public QWidget {
    Q_OBJECT
public:
    explicit SelectorEtiquetasArticulo(QWidget* parent = nullptr);
    explicit SelectorEtiquetasArticulo(EntradasSelectorEtiquetas entradas, QWidget* parent = nullptr);

    void actualizar(EntradasSelectorEtiquetas entradas);
    const EntradasSelectorEtiquetas& entradas() const { return entradas_; }

    QTreeView* arbol() const { return arbol_; }
    ModeloArbolSelectorEtiquetas* modelo() const { return modelo_; }
    DelegadoArbolSelectorEtiquetas* delegado() const { return delegado_; }
    // El renglón del nodo con esa clave, o uno inválido.
    QModelIndex indiceNodo(const QString& clave) const;
    // Dónde está, en la vista del árbol, el chip de esa etiqueta (vacío si no se ve).
    QRect rectChipEtiqueta(qint64 idEtiqueta) const;

private:
    void aplicarAperturas_();
    void ajustarAltura_();

    EntradasSelectorEtiquetas entradas_;
    QLabel* vacio_ = nullptr;
    QWidget* barra_ = nullptr;
    FilaAjustable* filaBarra_ = nullptr;
    QTreeView* arbol_ = nullptr;
    ModeloArbolSelectorEtiquetas* modelo_ = nullptr;
    DelegadoArbolSelectorEtiquetas* delegado_ = nullptr;
    QHash<QString, bool> abiertos_;
    bool aplicando_ = false;
};

} // namespace nuvra
