/*
 * Builds classification records as JSON and brings up the tag editor for its tests. The builders
 * serve two uses: as answers of the fake backend, or passed through listaDe to obtain model
 * objects directly. The opening helper clears the recorded requests once the initial loads are
 * over, so a test that counts requests starts from zero. The confirmation helper is for a
 * coroutine that was launched and is waiting for an answer.
 */
#pragma once

#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "core/ui/dialogo_kit.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_binding.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <optional>

// Registros de la clasificación tal como los contesta el servidor, para las pruebas del
// editor de etiquetas.
namespace nuvra::pruebas {

inline Json deptoJson(qint64 id, const char* nombre, const char* eliminado = "N") {
    return Json{{"idDepartamento", id}, {"nombreDepartamento", nombre}, {"eliminado", eliminado}};
}

// An absent id or department name leaves its key out of the object, it is not written as null. The
// tests use this to get categories without id or without department name.
inline Json categoriaJson(std::optional<qint64> id, qint64 idDepto, const char* nombre,
                          std::optional<const char*> nombreDepto, qint64 orden = 0) {
    Json c{{"idDepartamento", idDepto}, {"nombreCategoria", nombre}, {"orden", orden}, {"eliminado", "N"}};
    if (id) c["idCategoriaArticulo"] = *id;
    if (nombreDepto) c["nombreDepartamento"] = *nombreDepto;
    return c;
}

inline Json etiquetaJson(qint64 id, const char* nombre, qint64 idGrupo,
                         std::optional<qint64> idSubGrupo = std::nullopt) {
    Json e{{"idEtiqueta", id}, {"nombreEtiqueta", nombre}, {"idGrupoEtiqueta", idGrupo}, {"eliminado", "N"}};
    if (idSubGrupo) e["idSubGrupo"] = *idSubGrupo;
    return e;
}

inline Json grupoJson(qint64 id, const char* nombre, std::optional<qint64> idDepto = std::nullopt,
                      std::optional<qint64> idCat = std::nullopt, Json etiquetas = Json::array()) {
    Json g{{"idGrupoEtiqueta", id},   {"nombreGrupo", nombre}, {"orden", 0},
           {"permiteMultiples", "N"}, {"eliminado", "N"},      {"etiquetas", std::move(etiquetas)}};
    if (idDepto) g["idDepartamento"] = *idDepto;
    if (idCat) g["idCategoriaArticulo"] = *idCat;
    return g;
}

inline Json subGrupoJson(qint64 id, qint64 idGrupo, const char* nombre, const char* eliminado = "N") {
    return Json{{"idSubGrupo", id},
                {"idGrupoEtiqueta", idGrupo},
                {"nombreSubGrupo", nombre},
                {"eliminado", eliminado}};
}

// Needs T::fromJson. It keeps the order of the array, and an empty array gives an empty list;
// tests take first() to get a single model object.
template <class T> QList<T> listaDe(const Json& arreglo) {
    QList<T> r;
    for (const Json& j : arreglo)
        r.push_back(T::fromJson(j));
    return r;
}

inline const QStringList kRutasCargaJerarquia{"/departamentos", "/categorias-articulo",
                                              "/subcategorias-articulo", "/subgrupos", "/grupos-etiquetas"};

// Registra el editor como su ruta, con los diálogos sobre la ventana, y espera a que lleguen
// sus cargas (las cinco y las dos que repite el árbol); nada si no llegaron a tiempo.
inline EtiquetasArticulosController* abrirEditorEtiquetas(BackendFalso& backend, QWidget* ventana) {
    EtiquetasArticulosBinding().dependencies();
    auto& c = Registro::instancia().buscar<EtiquetasArticulosController>();
    // Captures the bare window pointer, so the controller has to be removed before the window is
    // destroyed.
    c.contextoDialogos = [ventana] { return ventana; };
    // Seven is the five routes of kRutasCargaJerarquia plus the two repeated ones. Counting
    // requests is not enough, as their answers may still be on the way, so it also waits for
    // cargando to go off.
    if (!backend.esperarPeticiones(7) || !hastaQue([&] { return !c.cargando.value(); })) return nullptr;
    QTest::qWait(10);
    backend.olvidarPeticiones();
    return &c;
}

// Contesta la confirmación abierta con su botón de confirmar o con "Cancelar".
inline bool contestarConfirmacionEtiquetas(bool si) {
    QPushButton* b = nullptr;
    const bool hay = hastaQue([&] {
        // Looks at the topmost dialog, and only while visible, so one that is closing is not
        // answered by mistake. If no button appears in time nothing is clicked and the result is
        // false.
        if (auto* d = DialogoKit::tope(); d && d->isVisible())
            b = d->findChild<QPushButton*>(si ? QStringLiteral("confirmar") : QStringLiteral("cancelar"));
        return b != nullptr;
    });
    if (hay) QTest::mouseClick(b, Qt::LeftButton);
    return hay;
}

} // namespace nuvra::pruebas
