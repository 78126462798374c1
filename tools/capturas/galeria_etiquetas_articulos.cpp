// El editor de etiquetas de artículos: cargando, vacío, un árbol con nodos ocultos y un grupo
// arrastrado sobre otro.
#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/etiquetas_articulos/arbol_jerarquia_modelo.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTimer>

using namespace nuvra;

namespace {

// Captures the article label editor in four states that share one controller kept in the registry.
// Each capture has two stages: the first empties the controller and builds the screen, and the
// second, once the window exists, puts in the data for the state asked for. The tree and the drag
// use the same sample; the drag then sends mouse events to the view by timer. The order of the
// stages matters because loads started by the screen may still fail after it is built.
enum class EstadoEditorEtiquetas { cargando, vacio, arbol, arrastre };

// Registers whichever services are absent before the controller is created. A controller already
// present is reused with whatever it held, which is why callers reset or refill its fields.
EtiquetasArticulosController& controladorMuestraEtiquetas() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiGrupoEtiquetaService>()) r.crear<ApiGrupoEtiquetaService>();
    if (!r.registrado<ApiDepartamentoService>()) r.crear<ApiDepartamentoService>();
    if (!r.registrado<ApiCategoriaArticuloService>()) r.crear<ApiCategoriaArticuloService>();
    if (!r.registrado<ApiSubCategoriaArticuloService>()) r.crear<ApiSubCategoriaArticuloService>();
    if (!r.registrado<ApiSubGrupoService>()) r.crear<ApiSubGrupoService>();
    auto* existente = r.buscarSiExiste<EtiquetasArticulosController>();
    return existente ? *existente : r.poner(std::make_unique<EtiquetasArticulosController>());
}

// By default a label has no subgroup and is not deleted; the names go through fromUtf8 so that
// accents in the literals survive.
Etiqueta etiquetaMuestra(qint64 id, const char* nombre, qint64 grupo,
                         std::optional<qint64> sub = std::nullopt, const char* eliminado = "N") {
    Etiqueta e;
    e.idEtiqueta = id;
    e.nombreEtiqueta = QString::fromUtf8(nombre);
    e.idGrupoEtiqueta = grupo;
    e.idSubGrupo = sub;
    e.eliminado = QString::fromUtf8(eliminado);
    return e;
}

// The three optional ids place the group in the tree: with none it is global, and each one given
// takes it a level deeper, from department to category to subcategory.
GrupoEtiqueta grupoMuestraEditor(qint64 id, const char* nombre, std::optional<qint64> depto,
                                 std::optional<qint64> cat, std::optional<qint64> sub,
                                 QList<Etiqueta> etiquetas, const char* eliminado = "N") {
    GrupoEtiqueta g;
    g.idGrupoEtiqueta = id;
    g.nombreGrupo = QString::fromUtf8(nombre);
    g.idDepartamento = depto;
    // An empty optional never equals 1, so global groups get no department name.
    if (depto == 1) g.nombreDepartamento = QStringLiteral("SEGURIDAD");
    g.idCategoriaArticulo = cat;
    g.idSubCategoriaArticulo = sub;
    g.orden = id;
    // Only group 2, "Resolución", allows several labels at once.
    g.permiteMultiples = id == 2 ? QStringLiteral("S") : QStringLiteral("N");
    g.eliminado = QString::fromUtf8(eliminado);
    g.etiquetas = std::move(etiquetas);
    return g;
}

// Una empresa de seguridad y redes con un departamento, una categoría y un grupo ocultos.
void llenarMuestraEtiquetas(EtiquetasArticulosController& c) {
    // Needed for the entries marked "S" below to appear in the tree.
    c.incluirOcultos = true;
    const auto depto = [](qint64 id, const char* nombre, const char* eliminado = "N") {
        Departamento d;
        d.idDepartamento = id;
        d.nombreDepartamento = QString::fromUtf8(nombre);
        d.eliminado = QString::fromUtf8(eliminado);
        return d;
    };
    c.departamentos = {depto(1, "SEGURIDAD"), depto(2, "REDES"), depto(3, "LIMPIEZA", "S")};
    // The department is given by id and by name, and both must agree with the departments above.
    const auto categoria = [](qint64 id, qint64 d, const char* nombre, const char* nombreDepto,
                              const char* eliminado = "N") {
        CategoriaArticulo k;
        k.idCategoriaArticulo = id;
        k.idDepartamento = d;
        k.nombreCategoria = QString::fromUtf8(nombre);
        k.nombreDepartamento = QString::fromUtf8(nombreDepto);
        k.eliminado = QString::fromUtf8(eliminado);
        return k;
    };
    c.categorias = {categoria(10, 1, "CÁMARAS", "SEGURIDAD"), categoria(11, 1, "ALARMAS", "SEGURIDAD", "S"),
                    categoria(20, 2, "CABLEADO", "REDES")};
    // Its category 10 and department 1 must match, since category 10 belongs to department 1.
    SubCategoriaArticulo domo;
    domo.idSubCategoriaArticulo = 100;
    domo.idCategoriaArticulo = 10;
    domo.idDepartamento = 1;
    domo.nombreSubCategoria = QStringLiteral("DOMO");
    c.subCategorias = {domo};
    // Covers each placement: 1 and 6 in category 10, 2 in subcategory 100, 3 global, 4 in the
    // hidden category 11 and 5 directly in a department. Groups 4 and 6 are hidden and empty, and
    // "Axis" is a hidden label inside a visible group.
    c.grupos = {
        grupoMuestraEditor(1, "Marca", 1, 10, std::nullopt,
                           {etiquetaMuestra(11, "Hikvision", 1, 31), etiquetaMuestra(12, "Dahua", 1),
                            etiquetaMuestra(13, "Axis", 1, std::nullopt, "S")}),
        grupoMuestraEditor(2, "Resolución", 1, 10, 100,
                           {etiquetaMuestra(21, "2 MP", 2), etiquetaMuestra(22, "4 MP", 2)}),
        grupoMuestraEditor(3, "Color", std::nullopt, std::nullopt, std::nullopt,
                           {etiquetaMuestra(31, "Blanco", 3)}),
        grupoMuestraEditor(4, "Sirena", 1, 11, std::nullopt, {}, "S"),
        grupoMuestraEditor(5, "Zona", 1, std::nullopt, std::nullopt, {etiquetaMuestra(51, "Interior", 5)}),
        grupoMuestraEditor(6, "Uso rudo", 1, 10, std::nullopt, {}, "S"),
    };
    // Label 11, "Hikvision", points to this subgroup through id 31. Label "Blanco" also has id 31,
    // but label and subgroup ids are separate.
    SubGrupo ip;
    ip.idSubGrupo = 31;
    ip.idGrupoEtiqueta = 1;
    ip.nombreSubGrupo = QStringLiteral("IP");
    ip.orden = 1;
    c.subGrupos = {ip};
    // These keys must be spelled as the tree spells them, or the node stays closed. The department
    // is identified by its name in lower case, while categories, subcategories and groups use
    // their id.
    c.nodosExpandidos = QSet<QString>{EtiquetasArticulosController::claveRaizDepartamentos(),
                                      QStringLiteral("global-catalogo"),
                                      QStringLiteral("depto-seguridad"),
                                      QStringLiteral("categoria-10"),
                                      QStringLiteral("subcategoria-100"),
                                      QStringLiteral("globales-subcategoria-categoria-10"),
                                      QStringLiteral("grupo-1"),
                                      QStringLiteral("grupo-6")};
    c.cargando = false;
    // Comes last, so the tree is told of the change when all lists and expanded keys are in place.
    c.notificarArbolLocal();
}

// Clears what an earlier capture may have left in the shared controller before the new screen
// reads it. Only the loading state starts with the flag on.
QWidget* editorEtiquetasCaptura(EstadoEditorEtiquetas estado) {
    auto& c = controladorMuestraEtiquetas();
    c.incluirOcultos = false;
    c.grupos = QList<GrupoEtiqueta>();
    c.categorias = QList<CategoriaArticulo>();
    c.departamentos = QList<Departamento>();
    c.nodosExpandidos = QSet<QString>();
    c.cargando = estado == EstadoEditorEtiquetas::cargando;
    return new EtiquetasArticulosPantalla;
}

// Sends the event straight to the widget without moving the real pointer. A release carries no
// pressed buttons, while a press or a move keeps the left one, which is what makes the move count
// as a drag.
void enviarRatonMuestra(QWidget* w, QEvent::Type tipo, const QPoint& punto) {
    QMouseEvent e(tipo, QPointF(punto), QPointF(w->mapToGlobal(punto)), Qt::LeftButton,
                  tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Las cargas de muestra van a un puerto cerrado y fallan enseguida; los datos se ponen
// después, para que esas fallas no vacíen las listas.
void alMostrarEditor(QMainWindow& ventana, EstadoEditorEtiquetas estado) {
    auto& c = controladorMuestraEtiquetas();
    // Turned on again here because a load that failed in the meantime may have switched it off.
    if (estado == EstadoEditorEtiquetas::cargando) c.cargando = true;
    if (estado == EstadoEditorEtiquetas::arbol || estado == EstadoEditorEtiquetas::arrastre)
        llenarMuestraEtiquetas(c);
    // Removes a banner that the failed loads may have raised, so it does not cover the page.
    AppBanner::cerrarActual();
    if (estado != EstadoEditorEtiquetas::arrastre) return;
    auto* p = ventana.findChild<EtiquetasArticulosPantalla*>();
    if (!p) return;
    // The view is also the context of both timers, so Qt drops them if it is destroyed before they
    // fire.
    QPointer<VistaArbolJerarquia> v = p->arbol();
    // Se levanta "Resolución" por su asa y se lleva sobre la tarjeta de "Color".
    QTimer::singleShot(40, v, [v] {
        // The index is looked up when the timer fires, not kept from before, because the model was
        // just told of new data.
        const QModelIndex origen = v->modelo()->buscarClave(QStringLiteral("grupo-2"));
        enviarRatonMuestra(v->viewport(), QEvent::MouseButtonPress,
                           v->rectRegion(origen, VistaArbolJerarquia::Region::asa).center());
    });
    // Must fire well after the press at 40 ms. No release is ever sent, so the drag is still under
    // way when the picture is taken.
    QTimer::singleShot(300, v, [v] {
        const QModelIndex destino = v->modelo()->buscarClave(QStringLiteral("grupo-3"));
        const QRect r = v->rectRegion(destino, VistaArbolJerarquia::Region::fila);
        // Aims 40 pixels left of the centre and 10 above the lower edge, which is inside the card
        // but near its bottom.
        enviarRatonMuestra(v->viewport(), QEvent::MouseMove, QPoint(r.center().x() - 40, r.bottom() - 10));
    });
}

} // namespace

// In each entry the first lambda builds the page and the second acts on the window; both must name
// the same state.
NUVRA_CAPTURA(etiquetasArticulosCargando,
              {QStringLiteral("etiquetas-articulos-cargando"),
               [] { return editorEtiquetasCaptura(EstadoEditorEtiquetas::cargando); },
               [](QMainWindow& v) { alMostrarEditor(v, EstadoEditorEtiquetas::cargando); }, 700})
NUVRA_CAPTURA(etiquetasArticulosVacio,
              {QStringLiteral("etiquetas-articulos-vacio"),
               [] { return editorEtiquetasCaptura(EstadoEditorEtiquetas::vacio); },
               [](QMainWindow& v) { alMostrarEditor(v, EstadoEditorEtiquetas::vacio); }, 700})
NUVRA_CAPTURA(etiquetasArticulosArbol,
              {QStringLiteral("etiquetas-articulos-arbol"),
               [] { return editorEtiquetasCaptura(EstadoEditorEtiquetas::arbol); },
               [](QMainWindow& v) { alMostrarEditor(v, EstadoEditorEtiquetas::arbol); }, 1400})
NUVRA_CAPTURA(etiquetasArticulosArrastre,
              {QStringLiteral("etiquetas-articulos-arrastre"),
               [] { return editorEtiquetasCaptura(EstadoEditorEtiquetas::arrastre); },
               [](QMainWindow& v) { alMostrarEditor(v, EstadoEditorEtiquetas::arrastre); }, 1100})
