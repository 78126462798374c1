/*
 * Presents the label hierarchy (departments, categories, subcategories, groups, subgroups and
 * labels) as a lazy Qt tree model and resolves drag and drop on it. reconstruir asks a builder for
 * the top-level nodes, and each node carries a function that creates its children the first time
 * the view needs them. What is being dragged is kept in the controller, not in the model: the
 * model reads it, climbs from the pointed node to the nearest drop zone that accepts it, and
 * launches the matching controller operation. Indexes and the highlighted zone hold raw node
 * pointers, so nodes may be replaced only inside a model reset.
 */
#include "modulos/articulos/etiquetas_articulos/arbol_jerarquia_modelo.h"

#include "marco/lanzar.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"

#include <QMimeData>

namespace nuvra {

namespace {

const QString kOrigenArbolJerarquia = QStringLiteral("ArbolJerarquiaEtiquetas");
const QString kMimeNodoJerarquia = QStringLiteral("application/x-nuvra-nodo-jerarquia");

using NivelArbol = NivelJerarquiaEtiquetas;
using EstiloArbol = JerarquiaEtiquetasEstilo;
using CtrlArbol = QPointer<EtiquetasArticulosController>;

// An id is usable when it is present and above zero, so both a missing id and a zero count as "not
// saved yet".
bool idValidoArbol(std::optional<qint64> id) {
    return id && *id > 0;
}

// Only "S", in either case, hides an item; an empty or different value leaves it visible.
bool ocultoArbol(const QString& eliminado) {
    return eliminado.toUpper() == QStringLiteral("S");
}

QColor colorNivelArbol(NivelArbol nivel, bool oculto) {
    return EstiloArbol::colorIcono(nivel, oculto);
}

// Corre la operación del controlador si sigue vivo, sin esperarla.
template <class F> std::function<void()> accionArbol(CtrlArbol c, F f) {
    // The operation is stored by value and runs long after the builder's arguments are gone, so
    // the lambdas passed in must capture copies of the ids and models they use, not references.
    return [c, f = std::move(f)] {
        if (c) lanzar(f(*c), kOrigenArbolJerarquia);
    };
}

BotonNodoJerarquia botonNodoArbol(const char* nombre, const char* icono, QColor color, QString tooltip,
                                  std::function<void()> accion) {
    return {QString::fromLatin1(nombre), QString::fromLatin1(icono), std::move(color), std::move(tooltip),
            std::move(accion)};
}

// hijosHechos starts as true because this row is a leaf: hacerHijos_ then returns at once and does
// not look for a child-building function.
std::unique_ptr<NodoJerarquia> nodoAgregarArbol(QString texto, QColor color, std::function<void()> accion,
                                                const char* icono = "add") {
    auto n = std::make_unique<NodoJerarquia>();
    n->tipo = TipoNodoJerarquia::agregar;
    n->titulo = std::move(texto);
    n->color = std::move(color);
    n->icono = QString::fromLatin1(icono);
    n->alTocar = std::move(accion);
    n->hijosHechos = true;
    return n;
}

// Also a leaf, with no action, key or zones. reconstruir uses it with an empty text as blank space
// at the end of the tree.
std::unique_ptr<NodoJerarquia> nodoAvisoArbol(QString texto) {
    auto n = std::make_unique<NodoJerarquia>();
    n->tipo = TipoNodoJerarquia::aviso;
    n->titulo = std::move(texto);
    n->hijosHechos = true;
    return n;
}

// The key names the node that pasarEncima asks the controller to expand while something hovers
// over the zone; an empty key means nothing is expanded.
ZonaJerarquia zonaGrupoArbol(DestinoGrupoEtiquetas destino, NivelArbol nivel, QString clave) {
    ZonaJerarquia z;
    z.tipo = ZonaJerarquia::Tipo::grupo;
    z.destino = std::move(destino);
    z.nivel = nivel;
    z.claveAbrir = std::move(clave);
    return z;
}

// The zone targets a whole group unless the caller also fills subGrupoDestino, as subGrupo does.
ZonaJerarquia zonaEtiquetaArbol(GrupoEtiqueta grupo, QString clave) {
    ZonaJerarquia z;
    z.tipo = ZonaJerarquia::Tipo::etiqueta;
    z.grupoDestino = std::move(grupo);
    z.claveAbrir = std::move(clave);
    return z;
}

// Turns controller data into nodes. Its methods fill in one node each and leave the children to a
// closure. Those closures capture a copy of the builder, "yo", instead of this: the builder in
// reconstruir is a local that is gone by the time a branch is expanded. The copy is cheap, since
// its only state is a guarded pointer to the controller.
class ConstructorArbolJerarquia {
public:
    explicit ConstructorArbolJerarquia(EtiquetasArticulosController& c)
        : c_(&c) {}

    // The "all departments" block is a sibling of the department blocks, not their parent: its own
    // children are the row for adding a department and the container of catalogue-wide groups.
    std::unique_ptr<NodoJerarquia> raiz() const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::bloqueDepartamento;
        n->nivel = NivelArbol::departamento;
        n->esRaiz = true;
        n->titulo = QStringLiteral("Todos los departamentos");
        n->clave = EtiquetasArticulosController::claveRaizDepartamentos();
        n->icono = QStringLiteral("language");
        n->color = colorNivelArbol(NivelArbol::departamento, false);
        n->estiloTitulo = EstiloArbol::tituloDepartamento(false);
        // Read once and shared by the legend and the child closure, so the count shown and the
        // rows built later come from the same list even if the controller's data changes before
        // the next rebuild.
        const QList<GrupoEtiqueta> globales = c_->gruposGlobalesVisibles();
        n->leyenda = EstiloArbol::leyendaDepartamentoRaiz(globales.size());
        // The colour and the key must already be set at this point, because the second button and
        // the zone below copy them from the node.
        n->botones = {
            botonNodoArbol(
                "nuevoGrupoGlobalCatalogo", "inventory_2", colorNivelArbol(NivelArbol::grupo, false),
                QStringLiteral("Nuevo grupo global del catálogo"),
                accionArbol(c_, [](auto& c) { return c.abrirDialogoCrearGrupoEnGlobalesCatalogo(); })),
            botonNodoArbol("nuevoDepartamentoRaiz", "add", n->color, QStringLiteral("Nuevo departamento"),
                           accionArbol(c_, [](auto& c) { return c.abrirDialogoCrearDepartamento(); })),
        };
        n->zonas = {zonaGrupoArbol(EtiquetasArticulosController::destinoGlobal(), NivelArbol::departamento,
                                   n->clave)};
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, globales](NodoJerarquia& p) {
            p.hijos.push_back(nodoAgregarArbol(
                QStringLiteral("Nuevo departamento"), colorNivelArbol(NivelArbol::departamento, false),
                accionArbol(yo.c_, [](auto& c) { return c.abrirDialogoCrearDepartamento(); })));
            p.hijos.push_back(yo.contenedorGrupos(
                QStringLiteral("Globales de departamentos"),
                EtiquetasArticulosController::claveGlobalesCatalogo(),
                EtiquetasArticulosController::destinoGlobal(), globales, QStringLiteral("public"),
                NivelArbol::departamento,
                accionArbol(yo.c_, [](auto& c) { return c.abrirDialogoCrearGrupoEnGlobalesCatalogo(); })));
        };
        return n;
    }

    // A department is identified here by its name, and the record and id are looked up from it.
    // Either may be missing: the menu needs the record, while the creation button, the drop zones,
    // the preview and the globals branch need a valid id. A block without them still lists its
    // categories.
    std::unique_ptr<NodoJerarquia> departamento(const QString& nombre,
                                                QList<CategoriaArticulo> categorias) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::bloqueDepartamento;
        n->nivel = NivelArbol::departamento;
        n->titulo = nombre;
        n->clave = EtiquetasArticulosController::claveDepartamento(nombre);
        n->icono = QStringLiteral("apartment");
        n->departamento = c_->departamentoPorNombre(nombre);
        n->idDepartamento = c_->idDepartamentoPorNombre(nombre);
        n->oculto = n->departamento && ocultoArbol(n->departamento->eliminado);
        n->color = colorNivelArbol(NivelArbol::departamento, n->oculto);
        n->estiloTitulo = EstiloArbol::tituloDepartamento(n->oculto);
        const std::optional<qint64> id = n->idDepartamento;
        const bool conId = idValidoArbol(id);
        QList<QPair<Etiqueta, GrupoEtiqueta>> globales;
        if (id) globales = c_->etiquetasGlobalesDeDepartamento(id);
        n->leyenda = EstiloArbol::leyendaNivel(categorias.size(), QStringLiteral("categorías"),
                                               QStringLiteral("categoría")) +
                     QStringLiteral(" · ") +
                     EstiloArbol::leyendaNivel(globales.size(), QStringLiteral("etiquetas globales"),
                                               QStringLiteral("etiqueta global"));
        // Testing conId first means a department without an id is not marked as the previewed one.
        n->preview = conId && c_->idDepartamentoPreview.value() == id;
        if (conId)
            n->botones.push_back(botonNodoArbol(
                "nuevaCategoriaDepartamento", "category", colorNivelArbol(NivelArbol::categoria, false),
                QStringLiteral("Nueva categoria en este departamento"),
                accionArbol(c_, [id](auto& c) { return c.abrirDialogoCrearCategoriaEnDepartamento(id); })));
        if (n->departamento) n->menu = NodoJerarquia::Menu::departamento;
        // Two zones share the block. The first takes a dragged group, making it shared by the
        // department's categories; the second takes a dragged category and moves it to this
        // department. They answer to different kinds of drag, so they do not compete.
        if (conId) {
            n->zonas.push_back(zonaGrupoArbol(
                DestinoGrupoEtiquetas::compartido(id, QStringLiteral("Globales de categorías · ") + nombre),
                NivelArbol::departamento, n->clave));
            ZonaJerarquia zc;
            zc.tipo = ZonaJerarquia::Tipo::categoria;
            zc.idDepartamento = *id;
            zc.nombreDepartamento = nombre;
            zc.claveAbrir = n->clave;
            n->zonas.push_back(std::move(zc));
            CtrlArbol c = c_;
            // The closure holds a guarded pointer of its own, because it calls the controller
            // directly and does not go through accionArbol.
            n->alAbrir = [c, id, nombre] {
                if (c) c->seleccionarDepartamentoParaPreview(id, nombre);
            };
        }
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, categorias, globales, id, conId, nombre](NodoJerarquia& p) {
            const bool arrastreCategoria = yo.c_->categoriaArrastrada.value().has_value();
            // Categories come first, then the add row and the globals branch. The last two need a
            // valid department id, since their actions pass it to the controller.
            for (const CategoriaArticulo& cat : categorias)
                p.hijos.push_back(yo.categoria(cat, arrastreCategoria));
            if (conId) {
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nueva categoria"),
                                                   colorNivelArbol(NivelArbol::categoria, false),
                                                   accionArbol(yo.c_, [id](auto& c) {
                                                       return c.abrirDialogoCrearCategoriaEnDepartamento(id);
                                                   })));
                p.hijos.push_back(yo.globalesDepartamento(globales, id, nombre));
            }
        };
        return n;
    }

    // Shows the labels that apply to all categories of a department. They live in a container
    // group that may not exist yet, which decides whether the node can take a drop.
    std::unique_ptr<NodoJerarquia> globalesDepartamento(const QList<QPair<Etiqueta, GrupoEtiqueta>>& globales,
                                                        std::optional<qint64> id,
                                                        const QString& nombre) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::globalesDepartamento;
        n->nivel = NivelArbol::categoria;
        n->clave = EtiquetasArticulosController::claveGlobalesDepartamento(nombre);
        n->titulo = QStringLiteral("Globales de categorías · ") + nombre;
        n->leyenda = EstiloArbol::leyendaGlobalesEtiquetas(globales.size());
        n->textoBadge = QStringLiteral("Globales");
        n->icono = QStringLiteral("public");
        n->color = colorNivelArbol(NivelArbol::categoria, false);
        n->estiloTitulo = EstiloArbol::tituloGlobales(NivelArbol::categoria);
        // One action serves both the button on the node and the last child row, so the two ways of
        // creating a label cannot drift apart.
        auto crear =
            accionArbol(c_, [id](auto& c) { return c.abrirDialogoCrearEtiquetaEnGlobalesDeCategorias(id); });
        n->botones = {botonNodoArbol("nuevaEtiquetaGlobalesDepartamento", "bookmark_border", n->color,
                                     QStringLiteral("Nueva etiqueta en Globales de categorías · ") + nombre,
                                     crear)};
        // With a container, a label can be dropped here. Without one there is no group to receive
        // it, so no zone is added and opening the node asks the controller to create the container
        // instead. The new zone appears when the tree is next rebuilt.
        const std::optional<GrupoEtiqueta> contenedor = c_->grupoGlobalesDeDepartamento(id);
        if (contenedor)
            n->zonas.push_back(zonaEtiquetaArbol(*contenedor, n->clave));
        else
            n->alAbrir = accionArbol(c_, [id](auto& c) { return c.asegurarGrupoGlobalesDeDepartamento(id); });
        const ConstructorArbolJerarquia yo = *this;
        // The hint for an empty list takes the place of the labels, but the creation row is added
        // in both cases, so the branch has at least one child.
        n->construirHijos = [yo, globales, crear](NodoJerarquia& p) {
            if (globales.isEmpty())
                p.hijos.push_back(
                    nodoAvisoArbol(QStringLiteral("Crea una etiqueta global o arrastra una de un grupo")));
            for (const auto& par : globales)
                p.hijos.push_back(yo.etiqueta(par.first));
            p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nueva etiqueta"),
                                               colorNivelArbol(NivelArbol::categoria, false), crear,
                                               "bookmark_border"));
        };
        return n;
    }

    // Shared by the catalogue-wide groups under the root and by the groups of a category that has
    // subcategories. The destination decides what a dropped group becomes, and "crear" what the
    // button and the last row do. The title is copied into the node and not moved, because the
    // button's tooltip uses it afterwards.
    std::unique_ptr<NodoJerarquia> contenedorGrupos(QString titulo, QString clave,
                                                    DestinoGrupoEtiquetas destino,
                                                    QList<GrupoEtiqueta> grupos, QString icono,
                                                    NivelArbol nivel, std::function<void()> crear) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::contenedorGrupos;
        n->nivel = nivel;
        n->clave = std::move(clave);
        n->titulo = titulo;
        n->leyenda = EstiloArbol::leyendaGlobales(grupos.size());
        n->textoBadge = QStringLiteral("Globales");
        n->icono = std::move(icono);
        n->color = colorNivelArbol(nivel, false);
        n->estiloTitulo = EstiloArbol::tituloGlobales(nivel);
        n->botones = {botonNodoArbol("nuevoGrupoContenedor", "inventory_2",
                                     colorNivelArbol(NivelArbol::grupo, false),
                                     QStringLiteral("Nuevo grupo en ") + titulo, crear)};
        // Only this flag is needed later to choose the hint text, so the closure keeps a bool and
        // not the whole destination.
        const bool esGlobal = destino.tipo() == TipoDestinoGrupoEtiquetas::global;
        n->zonas = {zonaGrupoArbol(destino, nivel, n->clave)};
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, grupos, crear, esGlobal](NodoJerarquia& p) {
            if (grupos.isEmpty())
                p.hijos.push_back(nodoAvisoArbol(
                    esGlobal ? QStringLiteral("Crea un grupo o arrástralo aquí para hacerlo "
                                              "global del catálogo")
                             : QStringLiteral("Crea un grupo o arrastra uno de otra sección")));
            // False means these groups do not ignore the pointer by themselves during a category
            // drag. Inside a category they are still ignored, because ignoraPuntero also checks
            // the ancestors and finds the flag on the category node.
            for (const GrupoEtiqueta& g : grupos)
                p.hijos.push_back(yo.grupo(g, false));
            p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nuevo grupo"),
                                               colorNivelArbol(NivelArbol::grupo, false), crear,
                                               "inventory_2"));
        };
        return n;
    }

    // The shape of a category depends on its subcategories. Its groups hang directly from it when
    // there are none, and move into a separate container when there is at least one. Hidden
    // categories keep their content but lose the creation buttons and rows.
    std::unique_ptr<NodoJerarquia> categoria(const CategoriaArticulo& cat, bool arrastreCategoria) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::categoria;
        n->nivel = NivelArbol::categoria;
        n->categoria = cat;
        n->oculto = ocultoArbol(cat.eliminado);
        n->clave = EtiquetasArticulosController::claveCategoria(cat.idCategoriaArticulo);
        n->titulo = cat.nombreCategoria;
        n->asa = ArrastreJerarquia::categoria;
        n->color = colorNivelArbol(NivelArbol::categoria, n->oculto);
        n->estiloTitulo = EstiloArbol::tituloCategoria(n->oculto);
        n->menu = NodoJerarquia::Menu::categoria;
        n->ignoraEnArrastreCategoria = true;
        // Both lists are read when the node is built because the legend needs their sizes; the
        // closure receives the same copies.
        const QList<GrupoEtiqueta> grupos = c_->gruposDeCategoria(cat.idCategoriaArticulo);
        const QList<SubCategoriaArticulo> subs = c_->subCategoriasDeCategoria(cat.idCategoriaArticulo);
        n->leyenda = EstiloArbol::leyendaCategoria(grupos.size() + subs.size(), n->oculto);
        auto crearSub = accionArbol(c_, [cat](auto& c) { return c.abrirDialogoCrearSubCategoria(cat); });
        auto crearGrupo =
            accionArbol(c_, [cat](auto& c) { return c.abrirDialogoCrearGrupoEnCategoria(cat); });
        if (!n->oculto)
            n->botones = {botonNodoArbol("nuevaSubCategoria", "account_tree",
                                         colorNivelArbol(NivelArbol::subCategoria, false),
                                         QStringLiteral("Nueva subcategoria"), crearSub),
                          botonNodoArbol("nuevoGrupoCategoria", "inventory_2",
                                         colorNivelArbol(NivelArbol::grupo, false),
                                         QStringLiteral("Nuevo grupo"), crearGrupo)};
        // The destination needs both a category id and a real department id. With either missing,
        // the category is still shown but takes no groups.
        if (cat.idCategoriaArticulo && cat.idDepartamento > 0)
            n->zonas.push_back(zonaGrupoArbol(
                DestinoGrupoEtiquetas::categoria(cat.idCategoriaArticulo, cat.idDepartamento,
                                                 QStringLiteral("Categoria · ") + cat.nombreCategoria),
                NivelArbol::categoria, n->clave));
        (void)arrastreCategoria;
        const ConstructorArbolJerarquia yo = *this;
        const bool oculto = n->oculto;
        n->construirHijos = [yo, cat, grupos, subs, oculto, crearSub, crearGrupo](NodoJerarquia& p) {
            for (const SubCategoriaArticulo& s : subs)
                p.hijos.push_back(yo.subCategoria(s));
            // With subcategories, the groups that belong to the category itself go into a
            // container, so they are not mixed with the subcategories' own groups. One subcategory
            // and two groups give the subcategory and then a container holding both groups; with
            // no subcategory the two groups are added here one by one.
            if (!subs.isEmpty()) {
                const QString titulo = QStringLiteral("Globales de subcategorías · ") + cat.nombreCategoria;
                p.hijos.push_back(yo.contenedorGrupos(
                    titulo,
                    EtiquetasArticulosController::claveGlobalesSubCategoriasDeCategoria(
                        cat.idCategoriaArticulo),
                    DestinoGrupoEtiquetas::compartidoCategoria(cat.idCategoriaArticulo, cat.idDepartamento,
                                                               titulo),
                    grupos, QStringLiteral("account_tree"), NivelArbol::subCategoria, crearGrupo));
            } else {
                for (const GrupoEtiqueta& g : grupos)
                    p.hijos.push_back(yo.grupo(g, true));
            }
            // The branch of category-wide labels is added in both layouts and for hidden
            // categories too; the flag passed on removes its creation options.
            p.hijos.push_back(yo.globalesCategoria(cat, oculto));
            if (!oculto) {
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nueva subcategoria"),
                                                   colorNivelArbol(NivelArbol::subCategoria, false), crearSub,
                                                   "account_tree"));
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nuevo grupo"),
                                                   colorNivelArbol(NivelArbol::grupo, false), crearGrupo,
                                                   "inventory_2"));
            }
        };
        return n;
    }

    // Same pattern as the department globals, with the labels taken from the container group
    // itself. Without a container the list is empty, not an error.
    std::unique_ptr<NodoJerarquia> globalesCategoria(const CategoriaArticulo& cat, bool oculta) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::globalesCategoria;
        n->nivel = NivelArbol::categoria;
        n->oculto = oculta;
        n->categoria = cat;
        n->clave = EtiquetasArticulosController::claveGlobalesCategoria(cat.idCategoriaArticulo);
        n->titulo = QStringLiteral("Globales de la categoría · ") + cat.nombreCategoria;
        const std::optional<GrupoEtiqueta> contenedor = c_->grupoGlobalesDeCategoria(cat.idCategoriaArticulo);
        const QList<Etiqueta> etiquetas = contenedor ? contenedor->etiquetas : QList<Etiqueta>{};
        n->leyenda = EstiloArbol::leyendaGlobalesEtiquetas(etiquetas.size());
        n->textoBadge = QStringLiteral("Globales");
        n->icono = QStringLiteral("public");
        n->color = colorNivelArbol(NivelArbol::categoria, oculta);
        n->estiloTitulo = EstiloArbol::tituloGlobales(NivelArbol::categoria, oculta);
        auto crear =
            accionArbol(c_, [cat](auto& c) { return c.abrirDialogoCrearEtiquetaEnGlobalesDeGrupos(cat); });
        if (!oculta)
            n->botones = {botonNodoArbol(
                "nuevaEtiquetaGlobalesCategoria", "bookmark_border", n->color,
                QStringLiteral("Nueva etiqueta en Globales de ") + cat.nombreCategoria, crear)};
        // An existing container keeps its drop zone even in a hidden category. A missing one is
        // requested on opening only while the category is visible, so browsing a hidden category
        // does not create anything.
        if (contenedor)
            n->zonas.push_back(zonaEtiquetaArbol(*contenedor, n->clave));
        else if (!oculta)
            n->alAbrir = accionArbol(c_, [cat](auto& c) { return c.asegurarGrupoGlobalesDeCategoria(cat); });
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, etiquetas, oculta, crear](NodoJerarquia& p) {
            if (etiquetas.isEmpty())
                p.hijos.push_back(nodoAvisoArbol(
                    QStringLiteral("Etiquetas de esta categoría sin subcategoría/grupo concreto")));
            for (const Etiqueta& e : etiquetas)
                p.hijos.push_back(yo.etiqueta(e));
            if (!oculta)
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nueva etiqueta"),
                                                   colorNivelArbol(NivelArbol::categoria, false), crear,
                                                   "bookmark_border"));
        };
        return n;
    }

    // Represents a subcategory with its groups directly below. The subcategory record is copied
    // into the node and into the closures, so menus and actions do not depend on the list it was
    // read from.
    std::unique_ptr<NodoJerarquia> subCategoria(const SubCategoriaArticulo& s) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::subCategoria;
        n->nivel = NivelArbol::subCategoria;
        n->subCategoria = s;
        n->oculto = ocultoArbol(s.eliminado);
        // The key must tell siblings apart, since buscarClave returns the first match. Without an
        // id the name stands in: a subcategory "Domo" without id gets "subcategoria-Domo".
        n->clave = s.idSubCategoriaArticulo
                       ? EtiquetasArticulosController::claveSubCategoria(s.idSubCategoriaArticulo)
                       : QStringLiteral("subcategoria-") + s.nombreSubCategoria;
        n->titulo = s.nombreSubCategoria;
        n->icono = QStringLiteral("account_tree");
        n->color = colorNivelArbol(NivelArbol::subCategoria, n->oculto);
        n->estiloTitulo = EstiloArbol::tituloSubCategoria(n->oculto);
        n->menu = NodoJerarquia::Menu::subCategoria;
        n->ignoraEnArrastreCategoria = true;
        const QList<GrupoEtiqueta> grupos = c_->gruposDeSubCategoria(s.idSubCategoriaArticulo);
        n->leyenda = EstiloArbol::leyendaSubCategoria(grupos.size(), n->oculto);
        auto crear = accionArbol(c_, [s](auto& c) { return c.abrirDialogoCrearGrupoEnSubCategoria(s); });
        if (!n->oculto)
            n->botones = {botonNodoArbol("nuevoGrupoSubCategoria", "inventory_2",
                                         colorNivelArbol(NivelArbol::grupo, false),
                                         QStringLiteral("Nuevo grupo en subcategoria"), crear)};
        // A drop here assigns the group to the category, department and subcategory together;
        // without the subcategory id there would be no destination to name.
        if (s.idSubCategoriaArticulo)
            n->zonas.push_back(zonaGrupoArbol(
                DestinoGrupoEtiquetas::subCategoria(s.idCategoriaArticulo, s.idDepartamento,
                                                    s.idSubCategoriaArticulo,
                                                    QStringLiteral("SubCategoria · ") + s.nombreSubCategoria),
                NivelArbol::subCategoria, n->clave));
        const ConstructorArbolJerarquia yo = *this;
        const bool oculto = n->oculto;
        n->construirHijos = [yo, s, grupos, oculto, crear](NodoJerarquia& p) {
            for (const GrupoEtiqueta& g : grupos)
                p.hijos.push_back(yo.grupo(g, true));
            // The branch for labels without a specific group appears only once the subcategory has
            // a group. An empty visible subcategory therefore opens to a single row, the one that
            // creates a group.
            if (!grupos.isEmpty()) p.hijos.push_back(yo.globalesSubCategoria(s, oculto));
            if (!oculto)
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nuevo grupo"),
                                                   colorNivelArbol(NivelArbol::grupo, false), crear,
                                                   "inventory_2"));
        };
        return n;
    }

    // Holds the labels of a subcategory that belong to no specific group. It follows the same rule
    // as the category version: an existing container gives a drop zone, and a missing one is
    // requested on opening unless the branch is hidden.
    std::unique_ptr<NodoJerarquia> globalesSubCategoria(const SubCategoriaArticulo& s, bool oculta) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::globalesSubCategoria;
        n->nivel = NivelArbol::subCategoria;
        n->oculto = oculta;
        n->subCategoria = s;
        n->clave = EtiquetasArticulosController::claveGlobalesSubCategoria(s.idSubCategoriaArticulo);
        n->titulo = QStringLiteral("Globales de la subcategoría · ") + s.nombreSubCategoria;
        const std::optional<GrupoEtiqueta> contenedor =
            c_->grupoGlobalesDeSubCategoriaNodo(s.idSubCategoriaArticulo);
        const QList<Etiqueta> etiquetas = contenedor ? contenedor->etiquetas : QList<Etiqueta>{};
        n->leyenda = EstiloArbol::leyendaGlobalesEtiquetas(etiquetas.size());
        n->textoBadge = QStringLiteral("Globales");
        n->icono = QStringLiteral("public");
        n->color = colorNivelArbol(NivelArbol::subCategoria, oculta);
        n->estiloTitulo = EstiloArbol::tituloGlobales(NivelArbol::subCategoria, oculta);
        auto crear =
            accionArbol(c_, [s](auto& c) { return c.abrirDialogoCrearEtiquetaEnGlobalSubCategoria(s); });
        if (!oculta)
            n->botones = {botonNodoArbol(
                "nuevaEtiquetaGlobalesSubCategoria", "bookmark_border", n->color,
                QStringLiteral("Nueva etiqueta en Globales de ") + s.nombreSubCategoria, crear)};
        if (contenedor)
            n->zonas.push_back(zonaEtiquetaArbol(*contenedor, n->clave));
        else if (!oculta)
            n->alAbrir = accionArbol(c_, [s](auto& c) { return c.asegurarGrupoGlobalesDeSubCategoria(s); });
        // The closure takes the colour as a plain value, so the creation row matches the node
        // without reading it back.
        const ConstructorArbolJerarquia yo = *this;
        const QColor color = n->color;
        n->construirHijos = [yo, etiquetas, oculta, crear, color](NodoJerarquia& p) {
            if (etiquetas.isEmpty())
                p.hijos.push_back(
                    nodoAvisoArbol(QStringLiteral("Etiquetas de esta subcategoría sin grupo concreto")));
            for (const Etiqueta& e : etiquetas)
                p.hijos.push_back(yo.etiqueta(e));
            if (!oculta)
                p.hijos.push_back(
                    nodoAgregarArbol(QStringLiteral("Nueva etiqueta"), color, crear, "bookmark_border"));
        };
        return n;
    }

    // A group can be dragged and is also a target twice over: for labels, and for conversions
    // between group and subgroup. The flag received is true for groups hanging directly from a
    // category or subcategory, and it makes them ignore the pointer during a category drag.
    std::unique_ptr<NodoJerarquia> grupo(const GrupoEtiqueta& g, bool ignoraEnArrastreCategoria) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::grupo;
        n->nivel = NivelArbol::grupo;
        n->grupo = g;
        n->oculto = ocultoArbol(g.eliminado);
        n->clave = EtiquetasArticulosController::claveGrupo(g.idGrupoEtiqueta);
        n->titulo = g.nombreGrupo;
        n->asa = ArrastreJerarquia::grupo;
        n->color = colorNivelArbol(NivelArbol::grupo, n->oculto);
        n->estiloTitulo = EstiloArbol::tituloGrupo(n->oculto);
        n->menu = NodoJerarquia::Menu::grupo;
        n->ignoraEnArrastreCategoria = ignoraEnArrastreCategoria;
        n->nombreDepartamentoGrupo = g.nombreDepartamento.value_or(QString()).trimmed();
        n->leyenda =
            EstiloArbol::leyendaGrupo(g.etiquetas.size(), n->oculto, g.orden, g.permiteVariasEtiquetas());
        auto crearEtiqueta = accionArbol(c_, [g](auto& c) { return c.abrirDialogoCrearEtiqueta(g); });
        n->botones = {botonNodoArbol("nuevaEtiquetaGrupo", "bookmark_border",
                                     colorNivelArbol(NivelArbol::etiqueta, false),
                                     QStringLiteral("Nueva etiqueta"), crearEtiqueta)};
        n->zonas.push_back(zonaEtiquetaArbol(g, n->clave));
        // A group dropped here becomes a subgroup of this one, and a subgroup dropped here becomes
        // a group. Which of the two applies is decided from the controller's drag state, so a
        // single zone covers both. Without a group id the key stays empty and hovering does not
        // expand the node.
        ZonaJerarquia conv;
        conv.tipo = ZonaJerarquia::Tipo::conversion;
        conv.grupoDestino = g;
        if (g.idGrupoEtiqueta) conv.claveAbrir = n->clave;
        n->zonas.push_back(std::move(conv));
        const ConstructorArbolJerarquia yo = *this;
        const bool oculto = n->oculto;
        n->construirHijos = [yo, g, oculto, crearEtiqueta](NodoJerarquia& p) {
            // Unlike the lists of the higher levels, the subgroups are asked for on the first
            // expansion. The controller can be used directly here because hacerHijos_ checks that
            // it is alive before running this closure.
            const QList<SubGrupo> subs = yo.c_->subGruposDeGrupo(g.idGrupoEtiqueta);
            if (subs.isEmpty() && g.etiquetas.isEmpty())
                p.hijos.push_back(nodoAvisoArbol(QStringLiteral("Sin etiquetas en este grupo")));
            for (const SubGrupo& s : subs)
                p.hijos.push_back(yo.subGrupo(g, s, oculto));
            // Once a group has subgroups, the labels outside them are gathered in their own
            // branch, which is shown even when empty. With no subgroups the labels hang directly
            // from the group: three labels give three rows, followed by the creation rows if the
            // group is visible.
            if (!subs.isEmpty())
                p.hijos.push_back(
                    yo.globalesSubGrupos(g, yo.c_->etiquetasGlobalesDeSubGrupo(g.idGrupoEtiqueta), oculto));
            else
                for (const Etiqueta& e : g.etiquetas)
                    p.hijos.push_back(yo.etiqueta(e));
            if (!oculto) {
                p.hijos.push_back(nodoAgregarArbol(
                    QStringLiteral("Nuevo subgrupo"), colorNivelArbol(NivelArbol::subGrupo, false),
                    accionArbol(yo.c_, [g](auto& c) { return c.abrirDialogoCrearSubGrupo(g); }),
                    "folder_open"));
                p.hijos.push_back(nodoAgregarArbol(QStringLiteral("Nueva etiqueta"),
                                                   colorNivelArbol(NivelArbol::etiqueta, false),
                                                   crearEtiqueta, "bookmark_border"));
            }
        };
        return n;
    }

    // The group travels with the subgroup because creating a label needs both. A subgroup has no
    // hidden state of its own here: it takes that of its group for the colour, the title, the
    // legend and the creation button.
    std::unique_ptr<NodoJerarquia> subGrupo(const GrupoEtiqueta& g, const SubGrupo& s,
                                            bool grupoOculto) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::subGrupo;
        n->nivel = NivelArbol::subGrupo;
        n->grupo = g;
        n->subGrupo = s;
        n->grupoOculto = grupoOculto;
        n->oculto = grupoOculto;
        // As with subcategories, the name replaces a missing id, under a prefix that keeps a
        // subgroup from sharing a key with a subcategory of the same name.
        n->clave = s.idSubGrupo ? EtiquetasArticulosController::claveSubGrupo(s.idSubGrupo)
                                : QStringLiteral("subgrupo-") + s.nombreSubGrupo;
        n->titulo = s.nombreSubGrupo;
        n->asa = ArrastreJerarquia::subGrupo;
        n->color = colorNivelArbol(NivelArbol::subGrupo, grupoOculto);
        n->estiloTitulo = EstiloArbol::tituloSubGrupo(grupoOculto);
        n->menu = NodoJerarquia::Menu::subGrupo;
        const QList<Etiqueta> etiquetas = c_->etiquetasDeSubGrupo(s.idSubGrupo);
        n->leyenda = EstiloArbol::leyendaSubGrupo(etiquetas.size(), grupoOculto, s.orden);
        if (!grupoOculto)
            n->botones = {botonNodoArbol(
                "nuevaEtiquetaSubGrupo", "bookmark_border", colorNivelArbol(NivelArbol::etiqueta, false),
                QStringLiteral("Nueva etiqueta en subgrupo"),
                accionArbol(c_, [g, s](auto& c) { return c.abrirDialogoCrearEtiquetaEnSubGrupo(g, s); }))};
        // Filling the subgroup narrows the zone. acepta_ and correr_ check that field before the
        // group, so the label ends in the subgroup and not merely in its group.
        ZonaJerarquia z = zonaEtiquetaArbol(g, n->clave);
        z.subGrupoDestino = s;
        n->zonas.push_back(std::move(z));
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, etiquetas](NodoJerarquia& p) {
            if (etiquetas.isEmpty())
                p.hijos.push_back(nodoAvisoArbol(QStringLiteral("Sin etiquetas en este subgrupo")));
            for (const Etiqueta& e : etiquetas)
                p.hijos.push_back(yo.etiqueta(e));
        };
        return n;
    }

    // Gathers the labels of a group that belong to none of its subgroups. The list comes from the
    // caller, and the zone names the group without a subgroup.
    std::unique_ptr<NodoJerarquia> globalesSubGrupos(const GrupoEtiqueta& g, const QList<Etiqueta>& etiquetas,
                                                     bool grupoOculto) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::globalesSubGrupos;
        n->nivel = NivelArbol::subGrupo;
        n->grupo = g;
        n->oculto = grupoOculto;
        n->clave = EtiquetasArticulosController::claveGlobalesSubGrupoDeGrupo(g.idGrupoEtiqueta);
        n->titulo = QStringLiteral("Globales de subgrupos");
        n->leyenda = EstiloArbol::leyendaGlobalesEtiquetas(etiquetas.size());
        n->textoBadge = QStringLiteral("Globales");
        n->icono = QStringLiteral("public");
        n->color = colorNivelArbol(NivelArbol::subGrupo, grupoOculto);
        n->estiloTitulo = EstiloArbol::tituloGlobales(NivelArbol::subGrupo, grupoOculto);
        if (!grupoOculto)
            n->botones = {
                botonNodoArbol("nuevaEtiquetaSinSubGrupo", "bookmark_border", n->color,
                               QStringLiteral("Nueva etiqueta sin subgrupo"),
                               accionArbol(c_, [g](auto& c) { return c.abrirDialogoCrearEtiqueta(g); }))};
        n->zonas.push_back(zonaEtiquetaArbol(g, n->clave));
        const ConstructorArbolJerarquia yo = *this;
        n->construirHijos = [yo, etiquetas](NodoJerarquia& p) {
            if (etiquetas.isEmpty())
                p.hijos.push_back(nodoAvisoArbol(
                    QStringLiteral("Crea una etiqueta o arrastra una fuera de sus subgrupos")));
            for (const Etiqueta& e : etiquetas)
                p.hijos.push_back(yo.etiqueta(e));
        };
        return n;
    }

    // A label is a leaf: touching it opens its editor and it has no children to build. It has no
    // zones either, so while dragging, the search for a target passes through it to its parent. It
    // gets no key, which means buscarClave cannot be used to locate a particular label.
    std::unique_ptr<NodoJerarquia> etiqueta(const Etiqueta& e) const {
        auto n = std::make_unique<NodoJerarquia>();
        n->tipo = TipoNodoJerarquia::etiqueta;
        n->nivel = NivelArbol::etiqueta;
        n->etiqueta = e;
        n->oculto = ocultoArbol(e.eliminado);
        n->titulo = e.nombreEtiqueta;
        n->leyenda = n->oculto ? QStringLiteral("Oculta") : QString();
        n->asa = ArrastreJerarquia::etiqueta;
        n->color = colorNivelArbol(NivelArbol::etiqueta, n->oculto);
        n->estiloTitulo = EstiloArbol::tituloEtiqueta(n->oculto);
        n->menu = NodoJerarquia::Menu::etiqueta;
        n->alTocar = accionArbol(c_, [e](auto& c) { return c.abrirDialogoEditarEtiqueta(e); });
        n->hijosHechos = true;
        return n;
    }

    // Guarded because closures copied from this builder stay in the nodes and may outlast the
    // controller.
    CtrlArbol c_;
};

} // namespace

ModeloArbolJerarquia::ModeloArbolJerarquia(EtiquetasArticulosController& c, QObject* padre)
    : QAbstractItemModel(padre)
    , c_(&c) {}

ModeloArbolJerarquia::~ModeloArbolJerarquia() = default;

// Discards the whole tree and builds the top level again. The indexes handed out before and the
// node pointers inside them become invalid, which is why all of it happens between the begin and
// end of a model reset. If the controller is gone, the model is left empty.
void ModeloArbolJerarquia::reconstruir() {
    beginResetModel();
    raices_.clear();
    // The highlighted zone points to a node that was just destroyed, so it has to be cleared
    // together with the tree.
    encima_ = {};
    if (c_) {
        const ConstructorArbolJerarquia hacer(*c_);
        raices_.push_back(hacer.raiz());
        const auto agrupadas = c_->categoriasAgrupadasPorDepartamento();
        for (const QString& nombre : c_->nombresDepartamentoEnJerarquia()) {
            QList<CategoriaArticulo> cats;
            // The order of the blocks comes from the list of names, and the categories are looked
            // up by name. A department with no entry in the grouping keeps an empty list and is
            // still shown.
            for (const auto& par : agrupadas)
                if (par.first == nombre) {
                    cats = par.second;
                    break;
                }
            raices_.push_back(hacer.departamento(nombre, cats));
        }
        // Espacio libre tras el último bloque.
        raices_.push_back(nodoAvisoArbol(QString()));
        // indiceDe takes the row from the node, so each one must know its position. The top-level
        // nodes are left without a parent, and parent() reads that as the root of the model.
        for (int i = 0; i < int(raices_.size()); ++i)
            raices_[i]->fila = i;
    }
    endResetModel();
}

// Clears the highlight when the drag changes, since the zone under the pointer was accepted for
// whatever was being dragged before.
void ModeloArbolJerarquia::arrastreCambiado() {
    encima_ = {};
}

// Builds the children of a node on demand, at most once until the next reconstruir. Both index and
// rowCount call it, because a view or a caller may reach a branch through either.
void ModeloArbolJerarquia::hacerHijos_(NodoJerarquia& n) const {
    if (n.hijosHechos) return;
    // Marked before building, so a nested request for the same node cannot add the children twice.
    // If the controller is gone the node stays marked and childless.
    n.hijosHechos = true;
    if (!c_ || !n.construirHijos) return;
    n.construirHijos(n);
    // The builder closures only append nodes; parent and row are set here in one place. Without
    // them parent() and indiceDe would give wrong positions. The parent address stays valid
    // because each node is owned through a unique_ptr and does not move.
    for (int i = 0; i < int(n.hijos.size()); ++i) {
        n.hijos[i]->padre = &n;
        n.hijos[i]->fila = i;
    }
}

NodoJerarquia* ModeloArbolJerarquia::nodo(const QModelIndex& i) const {
    return i.isValid() ? static_cast<NodoJerarquia*>(i.internalPointer()) : nullptr;
}

// The index carries the node's address, which nodo() recovers later. The const_cast is needed
// because that address is handed back as a node that can be modified, for example to build its
// children.
QModelIndex ModeloArbolJerarquia::indiceDe(const NodoJerarquia* n) const {
    return n ? createIndex(n->fila, 0, const_cast<NodoJerarquia*>(n)) : QModelIndex();
}

// Searches depth first, but only through branches already built, so looking for a key does not
// force the whole tree into existence. A node inside a branch that has not been opened is reported
// as an invalid index, and the caller has to expand its ancestors first.
QModelIndex ModeloArbolJerarquia::buscarClave(const QString& clave, const QModelIndex& desde) const {
    const auto& lista = desde.isValid() ? nodo(desde)->hijos : raices_;
    for (const auto& h : lista) {
        if (h->clave == clave) return indiceDe(h.get());
        if (h->hijosHechos) {
            const QModelIndex r = buscarClave(clave, indiceDe(h.get()));
            if (r.isValid()) return r;
        }
    }
    return {};
}

// The model has a single column. Rows outside the range give an invalid index, and the children
// are built here too in case this is called before rowCount.
QModelIndex ModeloArbolJerarquia::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) return row < int(raices_.size()) ? indiceDe(raices_[row].get()) : QModelIndex();
    NodoJerarquia* p = nodo(parent);
    hacerHijos_(*p);
    return row < int(p->hijos.size()) ? indiceDe(p->hijos[row].get()) : QModelIndex();
}

QModelIndex ModeloArbolJerarquia::parent(const QModelIndex& child) const {
    const NodoJerarquia* n = nodo(child);
    return n && n->padre ? indiceDe(n->padre) : QModelIndex();
}

// Asking for the row count of an expandible node is what creates its children. No insertion
// signals are sent: the view learns about the rows from this very answer.
int ModeloArbolJerarquia::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(raices_.size());
    NodoJerarquia* p = nodo(parent);
    if (!p->expandible()) return 0;
    hacerHijos_(*p);
    return int(p->hijos.size());
}

// Answers without building anything, so the view can draw the expansion arrow of a closed branch
// while its content stays pending. Building here would make the whole model eager.
bool ModeloArbolJerarquia::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return !raices_.empty();
    return nodo(parent)->expandible();
}

QVariant ModeloArbolJerarquia::data(const QModelIndex& i, int rol) const {
    const NodoJerarquia* n = nodo(i);
    if (!n) return {};
    switch (rol) {
    case Qt::DisplayRole:
        return n->titulo;
    case Qt::ToolTipRole:
        return n->leyenda;
    case RolClave:
        return n->clave;
    case RolTipo:
        return int(n->tipo);
    default:
        return {};
    }
}

// Having a drop zone enables drops in general; whether the current drag fits is decided later by
// canDropMimeData. Items are enabled but not selectable.
Qt::ItemFlags ModeloArbolJerarquia::flags(const QModelIndex& i) const {
    const NodoJerarquia* n = nodo(i);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (n->asa != ArrastreJerarquia::ninguno) f |= Qt::ItemIsDragEnabled;
    if (!n->zonas.isEmpty()) f |= Qt::ItemIsDropEnabled;
    return f;
}

// ---- Arrastre y zonas ----

ArrastreJerarquia ModeloArbolJerarquia::arrastreActivo() const {
    // The controller keeps one value per kind of drag and the first one set wins, in this order.
    // The rest of the drag code relies on "ninguno" also covering a controller that no longer
    // exists.
    if (!c_) return ArrastreJerarquia::ninguno;
    if (c_->etiquetaArrastrada.value()) return ArrastreJerarquia::etiqueta;
    if (c_->grupoArrastrado.value()) return ArrastreJerarquia::grupo;
    if (c_->subGrupoArrastrado.value()) return ArrastreJerarquia::subGrupo;
    if (c_->categoriaArrastrada.value()) return ArrastreJerarquia::categoria;
    return ArrastreJerarquia::ninguno;
}

QString ModeloArbolJerarquia::nombreArrastrado() const {
    // Each case dereferences its value without checking because arrastreActivo has just found that
    // same value set, and with it a live controller.
    switch (arrastreActivo()) {
    case ArrastreJerarquia::etiqueta:
        return c_->etiquetaArrastrada.value()->nombreEtiqueta;
    case ArrastreJerarquia::grupo:
        return c_->grupoArrastrado.value()->nombreGrupo;
    case ArrastreJerarquia::subGrupo:
        return c_->subGrupoArrastrado.value()->nombreSubGrupo;
    case ArrastreJerarquia::categoria:
        return c_->categoriaArrastrada.value()->nombreCategoria;
    case ArrastreJerarquia::ninguno:
        break;
    }
    return {};
}

// Compares ids and not node addresses, so the item is still recognised after a rebuild has
// replaced its node in the middle of a drag.
bool ModeloArbolJerarquia::esArrastrado(const NodoJerarquia* n) const {
    if (!c_ || !n) return false;
    switch (n->tipo) {
    case TipoNodoJerarquia::etiqueta: {
        const auto& e = c_->etiquetaArrastrada.value();
        return e && n->etiqueta && e->idEtiqueta == n->etiqueta->idEtiqueta;
    }
    case TipoNodoJerarquia::grupo: {
        const auto& g = c_->grupoArrastrado.value();
        return g && n->grupo && g->idGrupoEtiqueta == n->grupo->idGrupoEtiqueta;
    }
    case TipoNodoJerarquia::subGrupo: {
        const auto& s = c_->subGrupoArrastrado.value();
        return s && n->subGrupo && s->idSubGrupo == n->subGrupo->idSubGrupo;
    }
    case TipoNodoJerarquia::categoria: {
        const auto& cat = c_->categoriaArrastrada.value();
        return cat && n->categoria && cat->idCategoriaArticulo == n->categoria->idCategoriaArticulo;
    }
    default:
        return false;
    }
}

// Tells whether a node should let the pointer through during a drag. For a label drag only the
// node itself counts: the other labels are ignored and the dragged one is not. For a category drag
// the ancestors count as well: while dragging category A, a group inside category B is ignored
// because of B's flag, whereas a department block is not.
bool ModeloArbolJerarquia::ignoraPuntero(const NodoJerarquia* n) const {
    if (!c_) return true;
    const ArrastreJerarquia a = arrastreActivo();
    for (const NodoJerarquia* m = n; m; m = m->padre) {
        if (a == ArrastreJerarquia::etiqueta && m == n && m->tipo == TipoNodoJerarquia::etiqueta)
            return !esArrastrado(m);
        if (a == ArrastreJerarquia::categoria && m->ignoraEnArrastreCategoria && !esArrastrado(m))
            return true;
    }
    return false;
}

// Decides whether the current drag may be dropped in a zone, and refuses moves that would leave
// the item where it is. Each zone type looks at its own kind of drag, so with nothing being
// dragged all of them refuse. correr_ relies on these checks and does not repeat them.
bool ModeloArbolJerarquia::acepta_(const ZonaJerarquia& z) const {
    if (!c_) return false;
    switch (z.tipo) {
    case ZonaJerarquia::Tipo::etiqueta: {
        const auto& e = c_->etiquetaArrastrada.value();
        if (!e || !e->idEtiqueta || !z.grupoDestino) return false;
        // Group and subgroup must both match for the label to count as already there. A label in
        // subgroup 2 of group 5 is refused by that subgroup's zone and accepted by that of
        // subgroup 3.
        if (z.subGrupoDestino) {
            const SubGrupo& s = *z.subGrupoDestino;
            return idValidoArbol(s.idSubGrupo) &&
                   !(e->idGrupoEtiqueta == s.idGrupoEtiqueta && e->idSubGrupo == s.idSubGrupo);
        }
        return idValidoArbol(z.grupoDestino->idGrupoEtiqueta) &&
               e->idGrupoEtiqueta != *z.grupoDestino->idGrupoEtiqueta;
    }
    case ZonaJerarquia::Tipo::grupo: {
        const auto& g = c_->grupoArrastrado.value();
        return g && z.destino && puedeMoverGrupoADestino(*g, *z.destino);
    }
    case ZonaJerarquia::Tipo::conversion: {
        if (!z.grupoDestino) return false;
        // One zone serves two conversions, so the controller is asked a different question
        // depending on whether a group or a subgroup is being dragged.
        if (const auto& g = c_->grupoArrastrado.value())
            return c_->puedeConvertirGrupoASubGrupoDe(*z.grupoDestino, *g);
        if (const auto& s = c_->subGrupoArrastrado.value())
            return c_->puedeConvertirSubGrupoAGrupoEnPadre(*z.grupoDestino, *s);
        return false;
    }
    case ZonaJerarquia::Tipo::categoria: {
        const auto& cat = c_->categoriaArrastrada.value();
        // Moving a category to the department it is already in is refused, and so is a category
        // without an id.
        return cat && cat->idCategoriaArticulo && z.idDepartamento > 0 &&
               cat->idDepartamento != z.idDepartamento;
    }
    }
    return false;
}

// Climbs from the pointed node towards the root, so the nearest accepting ancestor wins, and
// within a node the first accepting zone. Dragging a label of group 6 over a label of group 7 ends
// in group 7's zone, since labels have none. The result holds a raw node pointer, valid only until
// the next reconstruir.
std::optional<ModeloArbolJerarquia::ZonaActiva>
ModeloArbolJerarquia::zonaActivaEn(const QModelIndex& i) const {
    if (arrastreActivo() == ArrastreJerarquia::ninguno) return std::nullopt;
    for (NodoJerarquia* n = nodo(i); n; n = n->padre)
        for (int z = 0; z < n->zonas.size(); ++z)
            if (acepta_(n->zonas[z])) return ZonaActiva{n, z};
    return std::nullopt;
}

// Called as the drag moves: it remembers the zone for the highlight and asks the controller to
// open its node, so deeper targets come within reach. Moving to a place with no accepting zone
// clears the highlight.
bool ModeloArbolJerarquia::pasarEncima(const QModelIndex& i) {
    const std::optional<ZonaActiva> z = zonaActivaEn(i);
    encima_ = z.value_or(ZonaActiva{});
    if (!z) return false;
    // The key is copied so that the call below does not depend on the node staying alive while the
    // controller reacts.
    const QString clave = z->nodo->zonas[z->zona].claveAbrir;
    if (c_ && !clave.isEmpty()) c_->expandirParaSoltar(clave);
    return true;
}

// Ends the four kinds of drag without asking which one is under way, so no value remains set in
// the controller whatever was being dragged.
void ModeloArbolJerarquia::cancelarArrastre() {
    encima_ = {};
    if (!c_) return;
    c_->terminarArrastreEtiqueta();
    c_->terminarArrastreGrupo();
    c_->terminarArrastreSubGrupo();
    c_->terminarArrastreCategoria();
}

// Runs the operation of a zone that acepta_ has just approved; the optionals are dereferenced on
// that assumption, so it must not be called with an unchecked zone. Each case follows the same
// order: copy the dragged item, end the drag, launch the operation. Copying after ending would
// read a value already cleared.
void ModeloArbolJerarquia::correr_(const ZonaJerarquia& z) {
    if (!c_) return;
    EtiquetasArticulosController& c = *c_;
    switch (z.tipo) {
    case ZonaJerarquia::Tipo::etiqueta: {
        const Etiqueta e = *c.etiquetaArrastrada.value();
        c.terminarArrastreEtiqueta();
        if (z.subGrupoDestino)
            lanzar(c.moverEtiquetaASubGrupo(e, *z.subGrupoDestino), kOrigenArbolJerarquia);
        else
            lanzar(c.moverEtiquetaAGrupo(e, *z.grupoDestino), kOrigenArbolJerarquia);
        return;
    }
    case ZonaJerarquia::Tipo::grupo: {
        const GrupoEtiqueta g = *c.grupoArrastrado.value();
        c.terminarArrastreGrupo();
        lanzar(c.moverGrupoADestino(*z.destino, g), kOrigenArbolJerarquia);
        return;
    }
    case ZonaJerarquia::Tipo::conversion: {
        // Taken as a copy and not as a reference, because ending the drag on the next line clears
        // the controller's value. Groups are checked before subgroups, the same order as in
        // acepta_.
        if (const auto g = c.grupoArrastrado.value()) {
            c.terminarArrastreGrupo();
            lanzar(c.convertirGrupoASubGrupo(*g, *z.grupoDestino, false), kOrigenArbolJerarquia);
        } else if (const auto s = c.subGrupoArrastrado.value()) {
            c.terminarArrastreSubGrupo();
            lanzar(c.convertirSubGrupoAGrupo(*s, false), kOrigenArbolJerarquia);
        }
        return;
    }
    case ZonaJerarquia::Tipo::categoria: {
        const CategoriaArticulo cat = *c.categoriaArrastrada.value();
        c.terminarArrastreCategoria();
        lanzar(c.moverCategoriaADepartamento(cat, z.idDepartamento, z.nombreDepartamento),
               kOrigenArbolJerarquia);
        return;
    }
    }
}

// Works out the zone again from the drop position and does not trust the last highlight, which may
// belong to an earlier pointer position. A drop outside any accepting zone still ends the drag,
// and returns false.
bool ModeloArbolJerarquia::soltarEn(const QModelIndex& i) {
    const std::optional<ZonaActiva> z = zonaActivaEn(i);
    if (!z) {
        cancelarArrastre();
        return false;
    }
    // Copied because the launched operation may lead to a rebuild, which would destroy the node
    // that owns the zone.
    const ZonaJerarquia zona = z->nodo->zonas[z->zona];
    encima_ = {};
    correr_(zona);
    // Lo que la zona no limpió (no debería quedar nada) se limpia aquí.
    cancelarArrastre();
    return true;
}

// Gives the text and colour for the first zone of the node that accepts the current drag, or
// nothing. Dragging a label shows "Soltar en Color" on a group called Color, and "Suelta aquí →
// Color" once the pointer is over that zone.
std::optional<AvisoZonaJerarquia> ModeloArbolJerarquia::aviso(const NodoJerarquia* n) const {
    if (!n || n->zonas.isEmpty() || arrastreActivo() == ArrastreJerarquia::ninguno) return std::nullopt;
    for (int iz = 0; iz < n->zonas.size(); ++iz) {
        const ZonaJerarquia& z = n->zonas[iz];
        if (!acepta_(z)) continue;
        // Node and zone number must both match, because a node can have two zones and only the one
        // under the pointer takes the stronger text.
        const bool encima = encima_.nodo == n && encima_.zona == iz;
        AvisoZonaJerarquia a;
        a.encima = encima;
        switch (z.tipo) {
        case ZonaJerarquia::Tipo::etiqueta:
            a.color = EstiloArbol::colorNivel(NivelArbol::grupo);
            a.texto = (encima ? QStringLiteral("Suelta aquí → ") : QStringLiteral("Soltar en ")) +
                      z.grupoDestino->nombreGrupo;
            break;
        case ZonaJerarquia::Tipo::grupo:
            a.color = EstiloArbol::colorNivel(z.nivel);
            a.texto = (encima ? QStringLiteral("Suelta aquí → ") : QStringLiteral("Soltar en ")) +
                      z.destino->titulo();
            break;
        case ZonaJerarquia::Tipo::categoria:
            a.color = EstiloArbol::colorNivel(NivelArbol::departamento);
            a.texto = (encima ? QStringLiteral("Suelta aquí → ") : QStringLiteral("Soltar categoria en ")) +
                      z.nombreDepartamento;
            break;
        case ZonaJerarquia::Tipo::conversion: {
            // acepta_ has already passed, so the controller is alive and the drag is either a
            // group or a subgroup; testing for the group is enough to tell them apart.
            const bool grupo = c_->grupoArrastrado.value().has_value();
            a.color = EstiloArbol::colorNivel(grupo ? NivelArbol::grupo : NivelArbol::subGrupo);
            a.iconoConvertir = !grupo;
            if (encima)
                a.texto = grupo ? QStringLiteral("Suelta aquí → subgrupo de ") + z.grupoDestino->nombreGrupo
                                : QStringLiteral("Suelta aquí → convertir en grupo");
            else
                a.texto = grupo ? QStringLiteral("Soltar para convertir en subgrupo de ") +
                                      z.grupoDestino->nombreGrupo
                                : QStringLiteral("Soltar para convertir en grupo");
            break;
        }
        }
        return a;
    }
    return std::nullopt;
}

// True for the highlighted node and everything below it, so a whole branch can be painted as the
// target. With no highlight the stored pointer is null and the loop, which visits only real nodes,
// returns false.
bool ModeloArbolJerarquia::dentroDeZonaEncendida(const NodoJerarquia* n) const {
    for (const NodoJerarquia* m = n; m; m = m->padre)
        if (m == encima_.nodo) return true;
    return false;
}

QStringList ModeloArbolJerarquia::mimeTypes() const {
    return {kMimeNodoJerarquia};
}

// The key is just a payload for Qt's drag machinery. The drop does not read it, since the dragged
// item is taken from the controller; for a label it is empty.
QMimeData* ModeloArbolJerarquia::mimeData(const QModelIndexList& indices) const {
    auto* d = new QMimeData;
    d->setData(kMimeNodoJerarquia, indices.isEmpty() ? QByteArray() : nodo(indices.first())->clave.toUtf8());
    return d;
}

// Row and column are ignored: a drop between two rows counts as a drop on their parent. Over empty
// space the index is invalid, no zone is found and the drop is refused.
bool ModeloArbolJerarquia::canDropMimeData(const QMimeData*, Qt::DropAction, int, int,
                                           const QModelIndex& padre) const {
    return zonaActivaEn(padre).has_value();
}

// The action and the payload are not used either. The result says whether an operation was
// launched, not whether it succeeded, because soltarEn does not wait for it.
bool ModeloArbolJerarquia::dropMimeData(const QMimeData*, Qt::DropAction, int, int,
                                        const QModelIndex& padre) {
    return soltarEn(padre);
}

} // namespace nuvra
