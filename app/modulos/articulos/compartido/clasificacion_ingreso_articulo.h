#pragma once

#include "models/grupo_etiqueta.h"
#include "models/subcategoria_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/compartido/filtro_ingreso_articulo_util.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class ComboJerarquia;
class SelectorEtiquetasArticulo;

// Lo que recibe el bloque de clasificación: el estado del formulario y sus acciones.
struct EntradasClasificacionIngreso {
    bool hayCategoria = false;
    QList<SubCategoriaArticulo> subCategorias;
    std::optional<qint64> idSubCategoria;
    std::function<void(std::optional<qint64>)> onSubCategoria;
    QList<GrupoEtiqueta> gruposFiltro;
    std::optional<qint64> idGrupoFiltro;
    std::function<void(std::optional<qint64>)> onGrupoFiltro;
    QList<SubGrupo> subGrupos;
    std::optional<qint64> idSubGrupoFiltro;
    std::function<void(std::optional<qint64>)> onSubGrupoFiltro;
    NivelAsignacionArticulo nivelAsignacion = NivelAsignacionArticulo::etiqueta;
    std::function<void(NivelAsignacionArticulo)> onNivelAsignacion;
    QList<GrupoEtiqueta> gruposVisibles;
    std::function<bool(qint64)> estaSeleccionada;
    std::function<void(const GrupoEtiqueta& grupo, qint64 idEtiqueta)> onAlternarEtiqueta;
    std::function<void(const GrupoEtiqueta& grupo)> onAlternarGrupo;
    std::function<void(const GrupoEtiqueta& grupo, std::optional<qint64> idSubGrupo)> onAgregarEtiquetaEnGrupo;
    std::function<void()> onAgregarEtiquetaEnDirectorio;
    std::function<void()> onAgregarSubCategoria;
    std::function<void()> onAgregarGrupo;
    std::function<void(const GrupoEtiqueta& grupo)> onAgregarSubGrupo;
    bool incluirChipsGlobalesSerie = false;
    std::function<void(bool)> onIncluirChipsGlobalesSerie;
    bool incluirChipsGlobalesSubGrupo = false;
    std::function<void(bool)> onIncluirChipsGlobalesSubGrupo;
    bool mostrarArbol = true;
    bool mostrarAsignacion = true;
    QString textoSinCategoria =
        QStringLiteral(u"Elige una categoría para ver sus grupos y los globales (ej. 110v / 220v).");
    QString textoSinGrupos =
        QStringLiteral(u"No hay grupos/etiquetas con este filtro. Crea un grupo o una etiqueta.");
};

// Los valores elegidos que cuentan: los que están en su lista (el subgrupo, además, solo con
// un grupo que cuente).
struct ElegidosClasificacionIngreso {
    std::optional<qint64> idSubCategoria;
    std::optional<qint64> idGrupo;
    std::optional<qint64> idSubGrupo;
};
ElegidosClasificacionIngreso elegidosQueCuentan(const EntradasClasificacionIngreso& e);
// El grupo sobre el que actúan "Nuevo subgrupo" y los botones de grupo del selector.
std::optional<GrupoEtiqueta> grupoParaAccionesIngreso(const EntradasClasificacionIngreso& e);

// El bloque de clasificación de los formularios de artículo: la cascada subcategoría › grupo ›
// subgrupo y el bloque de asignación (por grupo o por etiqueta). No guarda estado: quien lo usa
// le pasa el suyo con `actualizar`. Cada combo se crea de nuevo cuando cambia su identidad
// (valor elegido y número de opciones); sin nada que mostrar no ocupa lugar.
class ClasificacionIngresoArticulo : public QWidget {
    Q_OBJECT
public:
    explicit ClasificacionIngresoArticulo(EntradasClasificacionIngreso entradas, QWidget* parent = nullptr);

    void actualizar(EntradasClasificacionIngreso entradas);
    const EntradasClasificacionIngreso& entradas() const { return entradas_; }

    ComboJerarquia* comboSubCategoria() const;
    ComboJerarquia* comboGrupo() const;
    ComboJerarquia* comboSubGrupo() const;
    SelectorEtiquetasArticulo* selector() const { return selector_; }

private:
    void construirCascada_();
    void construirAsignacion_();
    QWidget* nivelGrupo_(const ElegidosClasificacionIngreso& elegidos);
    QWidget* nivelSubGrupo_(const ElegidosClasificacionIngreso& elegidos);
    QWidget* checkGlobales_(bool valor, const QString& tooltip, const QString& nombre,
                            std::function<void(bool)> accion);

    EntradasClasificacionIngreso entradas_;
    QVBoxLayout* columna_ = nullptr;
    QString firmaCascada_;
    QPointer<QWidget> cascada_;
    QPointer<ComboJerarquia> comboSubCategoria_;
    QPointer<ComboJerarquia> comboGrupo_;
    QPointer<ComboJerarquia> comboSubGrupo_;
    QPointer<QWidget> asignacion_;
    QWidget* separacion_ = nullptr;
    QPushButton* segmentoGrupo_ = nullptr;
    QPushButton* segmentoEtiqueta_ = nullptr;
    QLabel* pista_ = nullptr;
    QLabel* tituloLista_ = nullptr;
    SelectorEtiquetasArticulo* selector_ = nullptr;
    QWidget* chipsGrupos_ = nullptr;
};

} // namespace nuvra
