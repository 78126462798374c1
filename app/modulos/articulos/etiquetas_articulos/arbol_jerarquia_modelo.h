#pragma once

#include "models/categoria_articulo.h"
#include "models/departamento.h"
#include "models/grupo_etiqueta.h"
#include "models/subcategoria_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"
#include "modulos/articulos/etiquetas_articulos/destino_grupo_etiquetas.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nuvra {

class EtiquetasArticulosController;

enum class TipoNodoJerarquia {
    bloqueDepartamento,
    contenedorGrupos,
    globalesDepartamento,
    categoria,
    globalesCategoria,
    subCategoria,
    globalesSubCategoria,
    grupo,
    subGrupo,
    globalesSubGrupos,
    etiqueta,
    agregar,
    aviso
};

// Lo que se arrastra, por clase.
enum class ArrastreJerarquia { ninguno, etiqueta, grupo, subGrupo, categoria };

// Un botón compacto al final del renglón de un nodo.
struct BotonNodoJerarquia {
    QString nombre; // clave ASCII fija
    QString icono;
    QColor color;
    QString tooltip;
    std::function<void()> accion;
};

// Un lugar donde soltar, alrededor de la tarjeta de un nodo.
struct ZonaJerarquia {
    enum class Tipo { etiqueta, grupo, conversion, categoria };
    Tipo tipo = Tipo::grupo;
    // Etiquetas y conversión: el grupo que nombra el aviso; en un subgrupo, su grupo.
    std::optional<GrupoEtiqueta> grupoDestino;
    std::optional<SubGrupo> subGrupoDestino;
    // Grupos: a dónde va el grupo soltado.
    std::optional<DestinoGrupoEtiquetas> destino;
    NivelJerarquiaEtiquetas nivel = NivelJerarquiaEtiquetas::grupo;
    // Categorías: el departamento al que va.
    qint64 idDepartamento = 0;
    QString nombreDepartamento;
    // El nodo que abre al pasar por encima (vacío: ninguno).
    QString claveAbrir;
};

// El aviso de una zona y su color, listo para pintar.
struct AvisoZonaJerarquia {
    QString texto;
    QColor color;
    bool encima = false;
    bool iconoConvertir = false;
};

// Un nodo del árbol. Los hijos de un nodo cerrado se hacen la primera vez que se abre.
struct NodoJerarquia {
    TipoNodoJerarquia tipo = TipoNodoJerarquia::aviso;
    NivelJerarquiaEtiquetas nivel = NivelJerarquiaEtiquetas::departamento;
    QString clave; // vacía en los renglones que no se abren
    QString titulo;
    QString leyenda;
    QString textoBadge;
    QString icono;
    QColor color;
    JerarquiaEtiquetasEstilo::EstiloTexto estiloTitulo;
    bool oculto = false;
    bool esRaiz = false;
    bool preview = false;
    // Ignora el puntero mientras se arrastra una categoría (salvo la arrastrada).
    bool ignoraEnArrastreCategoria = false;
    ArrastreJerarquia asa = ArrastreJerarquia::ninguno;
    enum class Menu { ninguno, departamento, categoria, subCategoria, grupo, subGrupo, etiqueta };
    Menu menu = Menu::ninguno;
    QList<BotonNodoJerarquia> botones;
    // De adentro hacia afuera.
    QList<ZonaJerarquia> zonas;
    std::function<void()> alTocar;
    // Lo que hace abrir el nodo a mano (crear su contenedor, elegir el departamento).
    std::function<void()> alAbrir;

    std::optional<Departamento> departamento;
    std::optional<qint64> idDepartamento;
    std::optional<CategoriaArticulo> categoria;
    std::optional<SubCategoriaArticulo> subCategoria;
    std::optional<GrupoEtiqueta> grupo;
    std::optional<SubGrupo> subGrupo;
    std::optional<Etiqueta> etiqueta;
    // Del grupo dueño (subgrupos): su estado oculto.
    bool grupoOculto = false;
    QString nombreDepartamentoGrupo;

    NodoJerarquia* padre = nullptr;
    int fila = 0;
    std::function<void(NodoJerarquia&)> construirHijos;
    std::vector<std::unique_ptr<NodoJerarquia>> hijos;
    bool hijosHechos = false;

    bool expandible() const { return !clave.isEmpty(); }
};

// El árbol de la jerarquía sobre el controlador del editor. Se rehace entero cuando cambian
// las listas; durante un arrastre solo cambian sus avisos, zonas y opacidades. Las reglas de
// soltar viven aquí: la zona activa es la primera que acepta, de adentro hacia afuera.
class ModeloArbolJerarquia : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Rol { RolClave = Qt::UserRole + 1, RolTipo };

    explicit ModeloArbolJerarquia(EtiquetasArticulosController& c, QObject* padre = nullptr);
    ~ModeloArbolJerarquia() override;

    void reconstruir();
    // Lo que se arrastra cambió: se olvidan los avisos calculados.
    void arrastreCambiado();

    NodoJerarquia* nodo(const QModelIndex& i) const;
    QModelIndex indiceDe(const NodoJerarquia* n) const;
    // El renglón abierto o visible con esa clave, si ya se hizo.
    QModelIndex buscarClave(const QString& clave, const QModelIndex& desde = {}) const;
    int raices() const { return int(raices_.size()); }

    ArrastreJerarquia arrastreActivo() const;
    QString nombreArrastrado() const;
    // Si el nodo ignora el puntero con el arrastre actual.
    bool ignoraPuntero(const NodoJerarquia* n) const;
    // Si el nodo (o el grupo de su tarjeta) es el que se arrastra.
    bool esArrastrado(const NodoJerarquia* n) const;
    // La zona activa para el nodo bajo el puntero: el nodo dueño y el índice de la zona.
    struct ZonaActiva {
        NodoJerarquia* nodo = nullptr;
        int zona = -1;
    };
    std::optional<ZonaActiva> zonaActivaEn(const QModelIndex& i) const;
    // Pasa por encima: marca la zona activa y abre su nodo. Devuelve si hay zona activa.
    bool pasarEncima(const QModelIndex& i);
    // Suelta lo arrastrado sobre el nodo: limpia el arrastre y corre la acción de la zona
    // activa. Fuera de toda zona solo limpia el arrastre. Devuelve si alguna zona lo tomó.
    bool soltarEn(const QModelIndex& i);
    // Termina el arrastre en curso sin soltar.
    void cancelarArrastre();
    const NodoJerarquia* nodoEncima() const { return encima_.nodo; }
    // El aviso a pintar sobre el nodo, si lo hay.
    std::optional<AvisoZonaJerarquia> aviso(const NodoJerarquia* n) const;
    // Si el nodo está dentro de la zona encendida.
    bool dentroDeZonaEncendida(const NodoJerarquia* n) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indices) const override;
    bool canDropMimeData(const QMimeData* datos, Qt::DropAction accion, int fila, int columna,
                         const QModelIndex& padre) const override;
    bool dropMimeData(const QMimeData* datos, Qt::DropAction accion, int fila, int columna,
                      const QModelIndex& padre) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    void hacerHijos_(NodoJerarquia& n) const;
    bool acepta_(const ZonaJerarquia& z) const;
    void correr_(const ZonaJerarquia& z);

    QPointer<EtiquetasArticulosController> c_;
    std::vector<std::unique_ptr<NodoJerarquia>> raices_;
    ZonaActiva encima_;
};

} // namespace nuvra
