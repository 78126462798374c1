// Los bloques compartidos de los formularios de artículo con datos de muestra: la cascada de
// clasificación, la asignación con el árbol de etiquetas, las claves SAT y los relacionados.

#include "galeria.h"
#include "core/ui/app_info_card.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"
#include "modulos/articulos/compartido/clasificacion_ingreso_articulo.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/compartido/selector_productos_relacionados.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds one scrollable widget that stacks form blocks over values kept in memory, and registers
// it as a capture. Tag groups come from a small helper and are gathered into one input struct.
// That struct is then copied twice, so one copy feeds the tree nested in the combo cascade and the
// other feeds the assignment block. Both copies read the same list of chosen tag ids through a
// shared pointer. The ids in the sample structs refer to one another, so changing one means
// changing its partners.
GrupoEtiqueta grupoMuestra(qint64 id, const QString& nombre, std::optional<qint64> categoria,
                           std::optional<qint64> subCategoria, const QList<std::tuple<qint64, QString, qint64>>& etiquetas,
                           const QString& nombreSub = {}) {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    g.nombreGrupo = nombre;
    g.idDepartamento = 3;
    g.idCategoriaArticulo = categoria;
    g.idSubCategoriaArticulo = subCategoria;
    g.nombreSubCategoriaArticulo = nombreSub;
    for (const auto& [idEtiqueta, nombreEtiqueta, subGrupo] : etiquetas) {
        Etiqueta e;
        e.idEtiqueta = idEtiqueta;
        e.nombreEtiqueta = nombreEtiqueta;
        e.idGrupoEtiqueta = id;
        // Zero stands for a tag with no subgroup, and idSubGrupo is then left untouched. In the
        // Marca group, tags 11 and 12 get subgroup 9 while tag 13 gets none.
        if (subGrupo > 0) e.idSubGrupo = subGrupo;
        g.etiquetas.push_back(e);
    }
    return g;
}

QWidget* galeriaBloquesArticulo() {
    auto* raiz = new QWidget;
    auto* c = new QVBoxLayout(raiz);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(16);
    // The list lives on the heap because the callback below is used by widgets that outlive this
    // function; a reference to a local would dangle. Ids 11 and 31 mark Hikvision and 12 V as
    // chosen.
    auto elegidas = std::make_shared<QList<qint64>>(QList<qint64>{11, 31});

    EntradasClasificacionIngreso e;
    e.hayCategoria = true;
    SubCategoriaArticulo domo;
    domo.idSubCategoriaArticulo = 6;
    domo.nombreSubCategoria = QStringLiteral("Domo");
    SubCategoriaArticulo bala;
    bala.idSubCategoriaArticulo = 7;
    bala.nombreSubCategoria = QStringLiteral("Bala");
    e.subCategorias = {domo, bala};
    // Must be the id of an entry in subCategorias; 6 picks Domo. The Marca group below is tied to
    // the same 6, while the other two groups pass no subcategory.
    e.idSubCategoria = 6;
    const auto marca = grupoMuestra(1, QStringLiteral("Marca"), 4, 6,
                                    {{11, QStringLiteral("Hikvision"), 9}, {12, QStringLiteral("Dahua"), 9},
                                     {13, QStringLiteral("Axis"), 0}},
                                    QStringLiteral("Domo"));
    const auto resolucion = grupoMuestra(2, QStringLiteral("Resolución"), 4, std::nullopt,
                                         {{21, QStringLiteral("2 MP"), 0}, {22, QStringLiteral("4 MP"), 0},
                                          {23, QStringLiteral("8 MP"), 0}});
    const auto voltaje = grupoMuestra(3, QStringLiteral("Globales"), 4, std::nullopt,
                                      {{31, QStringLiteral("12 V"), 0}, {32, QStringLiteral("110 V"), 0}});
    // The filter offers two groups, and the visible list below adds voltaje. idGrupoFiltro must
    // name a group in this list; 1 is Marca.
    e.gruposFiltro = {marca, resolucion};
    e.idGrupoFiltro = 1;
    e.gruposVisibles = {voltaje, marca, resolucion};
    // Closes the link opened by tags 11 and 12: subgroup 9 belongs to group 1, the id given to
    // Marca.
    SubGrupo ip;
    ip.idSubGrupo = 9;
    ip.idGrupoEtiqueta = 1;
    ip.nombreSubGrupo = QStringLiteral("IP");
    e.subGrupos = {ip};
    // Captures the pointer by value, so copies of this struct keep the list alive and see the same
    // selection.
    e.estaSeleccionada = [elegidas](qint64 id) { return elegidas->contains(id); };
    // The copies are taken once the struct is complete, since later changes to it would not reach
    // them. Each copy then switches off one half of the block.
    auto arbol = e;
    arbol.mostrarAsignacion = false;
    auto asignacion = e;
    asignacion.mostrarArbol = false;

    const auto combo = [](NivelJerarquiaEtiquetas nivel, const QString& texto) {
        auto* cb = new ComboJerarquia;
        decoracionComboJerarquia(cb, JerarquiaEtiquetasEstilo::colorIcono(nivel));
        cb->addItem(texto);
        return cb;
    };
    const auto nuevo = [](const QString& t) {
        auto* b = new QPushButton(QStringLiteral("+ ") + t);
        b->setProperty("tipo", QStringLiteral("texto"));
        return b;
    };
    // The cascade is built from the inside out: this node already holds the tree and is then
    // passed as the last argument of the department node, so it has to exist first.
    auto* categoria = new NodoComboJerarquia(NivelJerarquiaEtiquetas::categoria,
                                             QStringLiteral("Rama dentro del departamento"),
                                             combo(NivelJerarquiaEtiquetas::categoria, QStringLiteral(u"Cámaras")),
                                             nuevo(QStringLiteral("Nueva")), new ClasificacionIngresoArticulo(arbol));
    c->addWidget(new AppTextTitulo(QStringLiteral(u"Clasificación")));
    c->addWidget(new NodoComboJerarquia(NivelJerarquiaEtiquetas::departamento, QStringLiteral(u"Dónde vive el artículo"),
                                        combo(NivelJerarquiaEtiquetas::departamento, QStringLiteral("SEGURIDAD")),
                                        nuevo(QStringLiteral("Nuevo")), categoria));
    c->addWidget(new ClasificacionIngresoArticulo(asignacion));

    c->addWidget(new AppTextTitulo(QStringLiteral(u"Datos SAT (facturación)")));
    CamposSatFacturacion::Valores sat;
    sat.claveProdServ = QStringLiteral("46171610");
    sat.claveUnidad = QStringLiteral("H87");
    // The keys are text, which keeps the leading zero of 02.
    sat.objetoImp = QStringLiteral("02");
    c->addWidget(new CamposSatFacturacion(sat));

    c->addWidget(new AppTextTitulo(QStringLiteral("Productos relacionados (opcional)")));
    EntradasProductosRelacionados r;
    ArticuloListaItem fuente;
    fuente.idArticulo = 20;
    fuente.nombre = QStringLiteral("Fuente de poder 12 V 2 A");
    fuente.sku = QStringLiteral("FUE-12-2");
    ArticuloListaItem caja;
    caja.idArticulo = 21;
    caja.nombre = QStringLiteral("Caja de conexiones para domo");
    caja.sku = QStringLiteral("CAJ-D1");
    r.catalogo = {fuente, caja};
    // Both selected ids exist in the catalogue above, so each selection has a name and a sku
    // behind it.
    r.idsSeleccionados = {20, 21};
    GrupoCompatibilidad energia;
    energia.idGrupoCompatibilidad = 2;
    energia.nombreGrupoCompatibilidad = QStringLiteral(u"Energía");
    r.grupos = {energia};
    // Maps related article 20 to group 2, Energía. Article 21 has no entry, so the sample covers
    // one article with a group and one without.
    r.grupoPorRelacionado = {{20, 2}};
    c->addWidget(new SelectorProductosRelacionados(r));
    // Takes up the spare height, so the blocks stay together at the top instead of spreading
    // apart.
    c->addStretch(1);

    auto* desplazable = new QScrollArea;
    // Lets the content follow the width of the viewport; otherwise it would keep its own size.
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    // The scroll area becomes the owner of raiz, so the caller has just one widget to manage.
    desplazable->setWidget(raiz);
    return desplazable;
}

} // namespace

NUVRA_CAPTURA(articulosBloquesFormulario,
              {"articulos-bloques-formulario", [] { return galeriaBloquesArticulo(); }, {}, 1500})
