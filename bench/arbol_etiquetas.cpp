// Rendimiento de los árboles de etiquetas. El del selector: 300 grupos, 60 subgrupos y
// 3 000 etiquetas, como al redibujar el selector del formulario de artículo (meta: mediana de
// 5 ms o menos). El del editor de la jerarquía: 40 departamentos, 400 categorías, 1 200
// grupos y 10 000 etiquetas, primero cerrado (meta: primer pintado bajo 300 ms) y luego con
// todo abierto (meta: bajo 1 s).
#include "core/theme/aplicador_tema.h"
#include "marco/registro.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

// The catalog is built before the timed loop, and the fixed seed gives the same tree input in
// every repetition, so the figures measure only construirArbolSelectorEtiquetas and stay
// comparable between runs.
void BM_ArbolSelectorEtiquetas(benchmark::State& estado) {
    QRandomGenerator azar(69);
    QList<GrupoEtiqueta> grupos;
    for (int g = 0; g < 300; ++g) {
        GrupoEtiqueta grupo;
        grupo.idGrupoEtiqueta = g + 1;
        grupo.nombreGrupo = QStringLiteral("Grupo %1").arg(g + 1);
        grupo.idDepartamento = 1;
        // Uno de cada diez es de todo el departamento; el resto, de la categoría o de una de
        // sus ocho subcategorías.
        if (g % 10 != 0) grupo.idCategoriaArticulo = 1;
        // Remainders 1 and 2 stop at the category, while 3 to 9 also get a subcategory: g = 13 has
        // remainder 3 and gets 1 + 13 % 8 = 6.
        if (g % 10 > 2) grupo.idSubCategoriaArticulo = 1 + g % 8;
        grupos.push_back(grupo);
    }
    QList<SubGrupo> subGrupos;
    for (int s = 0; s < 60; ++s) {
        SubGrupo sub;
        sub.idSubGrupo = s + 1;
        // The step of 5 gives every subgroup a different group: s = 0 goes to group 1 and s = 59
        // to group 296, so no group has more than one.
        sub.idGrupoEtiqueta = 1 + (s * 5) % 300;
        sub.nombreSubGrupo = QStringLiteral("Subgrupo %1").arg(s + 1);
        subGrupos.push_back(sub);
    }
    for (int t = 0; t < 3000; ++t) {
        // A reference, so that the label appended below lands in the list's own group and not in a
        // copy.
        GrupoEtiqueta& grupo = grupos[azar.bounded(300)];
        Etiqueta e;
        e.idEtiqueta = t + 1;
        e.nombreEtiqueta = QStringLiteral(u"Valor %1 ñ").arg(azar.bounded(500));
        e.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
        // A random number is drawn only when the group matches, so swapping the two conditions
        // would change the whole generated sequence. About half the labels of a group that has a
        // subgroup end up inside it.
        for (const SubGrupo& s : subGrupos)
            if (s.idGrupoEtiqueta == e.idGrupoEtiqueta && azar.bounded(2) == 0) e.idSubGrupo = s.idSubGrupo;
        grupo.etiquetas.push_back(e);
    }
    for (auto _ : estado) {
        const auto arbol = construirArbolSelectorEtiquetas(grupos, subGrupos);
        benchmark::DoNotOptimize(arbol.size());
    }
}
BENCHMARK(BM_ArbolSelectorEtiquetas)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// El controlador del editor con el catálogo grande ya cargado (sin sus cargas de inicio).
std::unique_ptr<EtiquetasArticulosController>& editorGuardado() {
    // The static outlives main's local objects, which is why main empties it by hand before
    // leaving.
    static std::unique_ptr<EtiquetasArticulosController> c;
    return c;
}

// Builds the controller on the first call and returns that same object afterwards, so its expanded
// nodes carry over from one benchmark to the next and each one has to reset them.
EtiquetasArticulosController& editorGrande() {
    auto& c = editorGuardado();
    if (c) return *c;
    auto& r = Registro::instancia();
    r.crear<ApiGrupoEtiquetaService>();
    r.crear<ApiDepartamentoService>();
    r.crear<ApiCategoriaArticuloService>();
    r.crear<ApiSubCategoriaArticuloService>();
    r.crear<ApiSubGrupoService>();
    c = std::make_unique<EtiquetasArticulosController>();
    QList<Departamento> deptos;
    QList<CategoriaArticulo> cats;
    QList<GrupoEtiqueta> grupos;
    for (int d = 1; d <= 40; ++d) {
        Departamento depto;
        depto.idDepartamento = d;
        depto.nombreDepartamento = QStringLiteral("DEPARTAMENTO %1").arg(d);
        deptos << depto;
    }
    for (int k = 1; k <= 400; ++k) {
        CategoriaArticulo cat;
        cat.idCategoriaArticulo = k;
        // Ten consecutive categories per department: 1 to 10 go to department 1, and 391 to 400 to
        // department 40.
        cat.idDepartamento = 1 + (k - 1) / 10;
        cat.nombreDepartamento = QStringLiteral("DEPARTAMENTO %1").arg(cat.idDepartamento);
        cat.nombreCategoria = QStringLiteral("CATEGORÍA %1").arg(k);
        cats << cat;
    }
    qint64 idEtiqueta = 1;
    for (int g = 1; g <= 1200; ++g) {
        GrupoEtiqueta grupo;
        grupo.idGrupoEtiqueta = g;
        grupo.nombreGrupo = QStringLiteral("Grupo %1").arg(g);
        // Three consecutive groups per category, with the department derived by the same formula
        // as above: g = 1200 gives category 400 and department 40.
        const int k = 1 + (g - 1) / 3;
        grupo.idCategoriaArticulo = k;
        grupo.idDepartamento = 1 + (k - 1) / 10;
        // 400 groups of 9 plus 800 groups of 8 make exactly 10000 labels; the limit in the loop
        // matters only if these amounts change.
        const int cuantas = g <= 400 ? 9 : 8;
        for (int t = 0; t < cuantas && idEtiqueta <= 10000; ++t) {
            Etiqueta e;
            e.idEtiqueta = idEtiqueta;
            // The id advances here, after being stored in the label, so the name and the id carry
            // the same number.
            e.nombreEtiqueta = QStringLiteral(u"Valor %1 ñ").arg(idEtiqueta++);
            e.idGrupoEtiqueta = g;
            grupo.etiquetas << e;
        }
        grupos << grupo;
    }
    c->departamentos = deptos;
    c->categorias = cats;
    c->grupos = grupos;
    return *c;
}

// Rendering into an image forces a full paint without showing the view.
void pintarArbol(VistaArbolJerarquia& v) {
    QImage imagen(v.size(), QImage::Format_ARGB32_Premultiplied);
    v.render(&imagen);
    benchmark::DoNotOptimize(imagen.constBits());
}

// Each iteration times a new view from construction through its first paint, including its
// destruction.
void BM_EditorJerarquiaPrimerPintado(benchmark::State& estado) {
    auto& c = editorGrande();
    c.nodosExpandidos = QSet<QString>();
    for (auto _ : estado) {
        VistaArbolJerarquia v(c);
        v.resize(900, 800);
        v.reconstruir();
        pintarArbol(v);
    }
}
BENCHMARK(BM_EditorJerarquiaPrimerPintado)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Only the step from a closed, already painted tree to a fully open, repainted one is meant to be
// timed, so the preparation and the collapse run with the clock paused. The view is destroyed
// after the clock resumes.
void BM_EditorJerarquiaExpandirTodo(benchmark::State& estado) {
    auto& c = editorGrande();
    for (auto _ : estado) {
        estado.PauseTiming();
        c.nodosExpandidos = QSet<QString>();
        VistaArbolJerarquia v(c);
        v.resize(900, 800);
        v.reconstruir();
        pintarArbol(v);
        estado.ResumeTiming();
        c.expandirTodo();
        v.seguirExpansion();
        // Forces the layout now, so its cost falls inside the measured section instead of being
        // left pending.
        v.doItemsLayout();
        pintarArbol(v);
        estado.PauseTiming();
        c.contraerTodo();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_EditorJerarquiaExpandirTodo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->Iterations(1)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    AplicadorTema tema;
    tema.aplicar(ModoTema::light);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The controller goes before the registry is closed and while the QApplication still exists.
    editorGuardado().reset();
    cerrarRegistroAlSalir();
    return 0;
}
