#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/categoria_articulo.h"
#include "models/departamento.h"
#include "models/grupo_etiqueta.h"
#include "models/subcategoria_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/etiquetas_articulos/destino_grupo_etiquetas.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiCategoriaArticuloService;
class ApiDepartamentoService;
class ApiGrupoEtiquetaService;
class ApiSubCategoriaArticuloService;
class ApiSubGrupoService;
class EstadoDialogo;

// Si un nodo del árbol está abierto. La vista sigue al controlador: el renglón que se
// vuelve a dibujar toma el estado de aquí, y abrir o cerrar el nodo pasa siempre por aquí.
class ControladorExpansion : public QObject {
    Q_OBJECT
public:
    explicit ControladorExpansion(QObject* padre = nullptr)
        : QObject(padre) {}

    bool expandido() const { return expandido_; }
    void expandir() { poner(true); }
    void contraer() { poner(false); }
    void poner(bool valor);

Q_SIGNALS:
    void expansionCambiada(bool expandido);

private:
    bool expandido_ = false;
};

// Avisa a quien observa la propiedad aunque su valor siga igual.
template <class T> void avisarSinCambiar(QProperty<T>& p) {
    p.bindingData().notifyObservers(&p);
}

// El editor de la jerarquía de etiquetas: toda la clasificación de artículos de la empresa
// activa (departamentos, categorías, subcategorías, grupos con sus etiquetas y subgrupos) y
// el estado de trabajo del árbol (nodos abiertos, lo que se arrastra, cargas y escrituras).
class EtiquetasArticulosController : public Controlador {
    Q_OBJECT
public:
    EtiquetasArticulosController();
    ~EtiquetasArticulosController() override;

    QProperty<bool> cargando{false};
    // Una escritura en curso. Mientras está puesto, las escrituras que lo consultan no hacen
    // nada; se apaga solo cuando terminó la última que corre.
    QProperty<bool> guardando{false};
    QProperty<bool> incluirOcultos{false};
    QProperty<QList<GrupoEtiqueta>> grupos;
    QProperty<QList<Departamento>> departamentos;
    QProperty<QList<CategoriaArticulo>> categorias;
    QProperty<QList<SubCategoriaArticulo>> subCategorias;
    QProperty<QList<SubGrupo>> subGrupos;
    QProperty<qint64> versionArbol{0};
    QProperty<std::optional<qint64>> idDepartamentoPreview;
    QProperty<QSet<QString>> nodosExpandidos;
    QProperty<std::optional<GrupoEtiqueta>> grupoArrastrado;
    QProperty<std::optional<Etiqueta>> etiquetaArrastrada;
    QProperty<std::optional<CategoriaArticulo>> categoriaArrastrada;
    QProperty<std::optional<SubGrupo>> subGrupoArrastrado;

    // Sobre qué ventana se abren los diálogos; sin ella no se abre ninguno.
    std::function<QWidget*()> contextoDialogos;

    void onInit() override;
    void onClose() override;

    // Cargas. Solo la del árbol avisa si falla; las otras vacían su lista sin decir nada.
    QCoro::Task<> cargarGrupos();
    QCoro::Task<> cargarDepartamentos();
    QCoro::Task<> cargarTodasLasCategorias();
    QCoro::Task<> cargarTodasLasSubCategorias();
    QCoro::Task<> cargarTodosLosSubGrupos();
    // Las categorías de un departamento para los combos de los diálogos. No toca
    // `categorias`, de la que sale el árbol; sin departamento no pide nada.
    QCoro::Task<QList<CategoriaArticulo>> cargarCategorias(std::optional<qint64> idDepartamento);
    QCoro::Task<> recargarAlCambiarEmpresa();
    QCoro::Task<> recargarTrasMovimiento(bool recargarCategorias = false, bool recargarDepartamentos = false);
    void notificarArbolLocal();

    // Consultas del árbol, sobre las listas cargadas.
    QList<SubCategoriaArticulo> subCategoriasDeCategoria(std::optional<qint64> idCategoriaArticulo) const;
    QList<SubGrupo> subGruposDeGrupo(std::optional<qint64> idGrupoEtiqueta) const;
    QList<CategoriaArticulo> categoriasDeDepartamento(const QString& nombreDepartamento) const;
    std::optional<Departamento> departamentoPorNombre(const QString& nombre) const;
    std::optional<GrupoEtiqueta> grupoGlobalesDeDepartamento(std::optional<qint64> idDepartamento) const;
    std::optional<GrupoEtiqueta> grupoGlobalesDeCategoria(std::optional<qint64> idCategoriaArticulo) const;
    // Las claves de departamento se ordenan por nombre; cada lista por orden y nombre.
    QList<QPair<QString, QList<CategoriaArticulo>>> categoriasAgrupadasPorDepartamento() const;
    QStringList nombresDepartamentoEnJerarquia() const;
    std::optional<qint64> idDepartamentoPorNombre(const QString& nombre) const;
    QList<GrupoEtiqueta> gruposGlobalesVisibles() const;
    QList<QPair<Etiqueta, GrupoEtiqueta>>
    etiquetasGlobalesDeDepartamento(std::optional<qint64> idDepartamento) const;
    QList<GrupoEtiqueta> gruposDeCategoria(std::optional<qint64> idCategoria) const;
    QList<GrupoEtiqueta> gruposDeSubCategoria(std::optional<qint64> idSubCategoria) const;
    QList<Etiqueta> etiquetasGlobalesDeSubGrupo(std::optional<qint64> idGrupo) const;
    QList<Etiqueta> etiquetasDeSubGrupo(std::optional<qint64> idSubGrupo) const;
    void seleccionarDepartamentoParaPreview(std::optional<qint64> idDepartamento, const QString& nombre);

    // El contenedor "Globales" del departamento; se crea si falta. Varias llamadas
    // mientras se crea esperan la misma creación.
    QCoro::Task<std::optional<GrupoEtiqueta>>
    asegurarGrupoGlobalesDeDepartamento(std::optional<qint64> idDepartamento);

    // Claves de los nodos.
    static QString claveDepartamento(const QString& nombre);
    static QString claveRaizDepartamentos();
    static QString claveGlobalesCatalogo();
    static QString claveGlobalesDepartamento(const QString& nombreDepartamento);
    static QString claveCategoria(std::optional<qint64> id);
    static QString claveGlobalesCategoria(std::optional<qint64> id);
    static QString claveGlobalesSubCategoriasDeCategoria(std::optional<qint64> id);
    static QString claveSubCategoria(std::optional<qint64> id);
    static QString claveGlobalesSubCategoria(std::optional<qint64> id);
    static QString claveGrupo(std::optional<qint64> id);
    static QString claveSubGrupo(std::optional<qint64> id);
    static QString claveGlobalesSubGrupoDeGrupo(std::optional<qint64> id);
    static QSet<QString> clavesNodosJerarquia(const QList<CategoriaArticulo>& categorias,
                                              const QList<GrupoEtiqueta>& grupos,
                                              const QStringList& nombresDepartamento);
    QSet<QString> clavesArbolActual() const;

    // Expansión.
    bool estaExpandido(const QString& clave) const;
    void cambiarExpansionNodo(const QString& clave, bool expandido);
    ControladorExpansion* obtenerControladorExpansion(const QString& clave);
    void expandirParaSoltar(const QString& clave);
    bool hayNodosExpandidos() const;
    void expandirTodo();
    void contraerTodo();
    void alternarExpansionArbol();
    void cambiarFiltroOcultos(bool valor);

    // Lo que se arrastra: a lo más uno a la vez.
    void iniciarArrastreEtiqueta(const Etiqueta& etiqueta);
    void iniciarArrastreGrupo(const GrupoEtiqueta& grupo);
    void iniciarArrastreCategoria(const CategoriaArticulo& categoria);
    void iniciarArrastreSubGrupo(const SubGrupo& subGrupo);
    void terminarArrastreEtiqueta();
    void terminarArrastreGrupo();
    void terminarArrastreCategoria();
    void terminarArrastreSubGrupo();
    bool hayArrastreGrupoActivo() const;

    // Diálogos de grupo y etiqueta y sus escrituras.
    QCoro::Task<> abrirDialogoGrupo(std::optional<GrupoEtiqueta> grupoExistente = std::nullopt,
                                    std::optional<qint64> idDepartamentoInicial = std::nullopt,
                                    std::optional<qint64> idCategoriaArticuloInicial = std::nullopt,
                                    std::optional<qint64> idSubCategoriaArticuloInicial = std::nullopt);
    QCoro::Task<> crearGrupoDesdeFormulario(std::optional<qint64> idCategoria,
                                            std::optional<qint64> idDepartamento,
                                            std::optional<qint64> idSubCategoria, QString nombre,
                                            QString orden, bool varias);
    QCoro::Task<> actualizarGrupoDesdeFormulario(GrupoEtiqueta grupo, std::optional<qint64> idCategoria,
                                                 std::optional<qint64> idDepartamento,
                                                 std::optional<qint64> idSubCategoria, QString nombre,
                                                 QString orden, bool varias);
    QCoro::Task<> abrirDialogoEtiqueta(qint64 idGrupoEtiqueta, QString nombreGrupo,
                                       std::optional<Etiqueta> etiquetaExistente = std::nullopt,
                                       std::optional<qint64> idSubGrupoInicial = std::nullopt);
    QCoro::Task<> crearEtiquetaDesdeTexto(qint64 idGrupoEtiqueta, std::optional<qint64> idSubGrupo,
                                          QString nombre);
    QCoro::Task<> actualizarEtiquetaDesdeFormulario(Etiqueta etiqueta, qint64 idGrupoEtiqueta,
                                                    std::optional<qint64> idSubGrupo, QString nombre);
    QCoro::Task<> abrirDialogoCrearEtiqueta(GrupoEtiqueta grupo);
    QCoro::Task<> abrirDialogoEditarEtiqueta(Etiqueta etiqueta);
    QCoro::Task<> abrirDialogoCrearEtiquetaEnGlobalesDeCategorias(std::optional<qint64> idDepartamento);
    QCoro::Task<> ocultarEtiqueta(Etiqueta etiqueta);
    QCoro::Task<> eliminarEtiquetaPermanente(Etiqueta etiqueta);
    // Sí o no, en un diálogo que un toque fuera no cierra.
    QCoro::Task<bool> confirmarAccion(QString textoConfirmar, QString mensaje, QString titulo);

    // Diálogos de departamento, categoría, subcategoría y subgrupo, y sus entradas.
    QCoro::Task<> abrirDialogoCrearDepartamento();
    QCoro::Task<> abrirDialogoEditarDepartamento(Departamento departamento);
    QCoro::Task<> abrirDialogoCrearCategoria();
    QCoro::Task<> abrirDialogoCrearCategoriaEnDepartamento(std::optional<qint64> idDepartamento);
    QCoro::Task<> abrirDialogoEditarCategoria(CategoriaArticulo categoria);
    QCoro::Task<> abrirDialogoCrearSubCategoria(std::optional<CategoriaArticulo> categoria = std::nullopt);
    QCoro::Task<> abrirDialogoEditarSubCategoria(SubCategoriaArticulo subCategoria);
    QCoro::Task<> abrirDialogoCrearSubGrupo(std::optional<GrupoEtiqueta> grupo = std::nullopt);
    QCoro::Task<> abrirDialogoEditarSubGrupo(SubGrupo subGrupo);
    QCoro::Task<> abrirDialogoCrearGrupo();
    QCoro::Task<> abrirDialogoCrearGrupoEnGlobalesCatalogo();
    QCoro::Task<> abrirDialogoCrearGrupoEnCategoria(CategoriaArticulo categoria);
    QCoro::Task<> abrirDialogoCrearGrupoEnSubCategoria(SubCategoriaArticulo subCategoria);
    QCoro::Task<> abrirDialogoEditarGrupo(GrupoEtiqueta grupo);
    QCoro::Task<> abrirDialogoCrearEtiquetaEnSubGrupo(GrupoEtiqueta grupo, SubGrupo subGrupo);

    // Ocultar y borrar para siempre.
    QCoro::Task<> ocultarDepartamento(Departamento departamento);
    QCoro::Task<> eliminarDepartamentoPermanente(Departamento departamento);
    QCoro::Task<> ocultarCategoria(CategoriaArticulo categoria);
    QCoro::Task<> eliminarCategoriaPermanente(CategoriaArticulo categoria);
    QCoro::Task<> ocultarSubCategoria(SubCategoriaArticulo subCategoria);
    QCoro::Task<> eliminarSubCategoriaPermanente(SubCategoriaArticulo subCategoria);
    QCoro::Task<> ocultarGrupo(GrupoEtiqueta grupo);
    QCoro::Task<> eliminarGrupoPermanente(GrupoEtiqueta grupo);
    QCoro::Task<> ocultarSubGrupo(SubGrupo subGrupo);
    QCoro::Task<> eliminarSubGrupoPermanente(SubGrupo subGrupo);

    // Movimientos de etiquetas y grupos.
    static DestinoGrupoEtiquetas destinoGlobal() { return DestinoGrupoEtiquetas::global(); }
    std::optional<DestinoGrupoEtiquetas> destinoGlobalesDeDepartamento(const QString& nombre) const;
    QCoro::Task<> moverGrupoADestino(DestinoGrupoEtiquetas destino, GrupoEtiqueta grupo);
    QCoro::Task<> moverEtiquetaAGrupo(Etiqueta etiqueta, GrupoEtiqueta grupo);
    // Reescrituras del árbol local, solo tras el sí del servidor.
    void aplicarMovimientoEtiquetaLocal(qint64 idEtiqueta, qint64 idGrupoEtiqueta,
                                        std::optional<qint64> idSubGrupo, std::optional<QString> nombreGrupo,
                                        std::optional<QString> nombreSubGrupo);
    void aplicarMovimientoGrupoLocal(std::optional<qint64> idCategoriaArticulo,
                                     std::optional<qint64> idDepartamento, qint64 idGrupoEtiqueta,
                                     std::optional<qint64> idSubCategoriaArticulo, const QString& titulo);
    QCoro::Task<> moverEtiquetaASubGrupo(Etiqueta etiqueta, SubGrupo subGrupo);
    QCoro::Task<> convertirSubGrupoAGrupo(SubGrupo subGrupo, bool pedirConfirmacion = true);
    bool puedeConvertirSubGrupoAGrupoEnPadre(const GrupoEtiqueta& grupo, const SubGrupo& subGrupo) const;
    QCoro::Task<> convertirGrupoASubGrupo(GrupoEtiqueta grupo,
                                          std::optional<GrupoEtiqueta> destino = std::nullopt,
                                          bool pedirConfirmacion = true);
    bool puedeConvertirGrupoASubGrupoDe(const GrupoEtiqueta& destino, const GrupoEtiqueta& grupo) const;
    bool grupoTieneSubGrupos(std::optional<qint64> idGrupoEtiqueta) const;
    QCoro::Task<> moverGrupoAGlobal(GrupoEtiqueta grupo);
    QCoro::Task<> moverGrupoAGlobalesDeDepartamento(GrupoEtiqueta grupo, QString nombreDepartamento);
    QCoro::Task<> moverGrupoAGlobalesDeCategoria(GrupoEtiqueta grupo, qint64 idCategoriaArticulo);
    QCoro::Task<> moverCategoriaADepartamento(CategoriaArticulo categoria, qint64 idDepartamento,
                                              QString nombreDepartamento);
    std::optional<GrupoEtiqueta> grupoGlobalesDeSubCategoriaNodo(std::optional<qint64> idSubCategoria) const;
    QCoro::Task<std::optional<GrupoEtiqueta>> asegurarGrupoGlobalesDeCategoria(CategoriaArticulo categoria);
    QCoro::Task<std::optional<GrupoEtiqueta>>
    asegurarGrupoGlobalesDeSubCategoria(SubCategoriaArticulo subCategoria);
    QCoro::Task<> abrirDialogoCrearEtiquetaEnGlobalesDeGrupos(CategoriaArticulo categoria);
    QCoro::Task<> abrirDialogoCrearEtiquetaEnGlobalSubCategoria(SubCategoriaArticulo subCategoria);

private:
    // Cuenta una escritura mientras vive.
    class Escritura {
    public:
        explicit Escritura(EtiquetasArticulosController* c)
            : c_(c) {
            ++c->escrituras_;
            c->guardando = true;
        }
        ~Escritura() {
            if (!c_) return;
            --c_->escrituras_;
            c_->guardando = c_->escrituras_ > 0;
        }
        Escritura(const Escritura&) = delete;
        Escritura& operator=(const Escritura&) = delete;

    private:
        QPointer<EtiquetasArticulosController> c_;
    };
    // Con otra escritura en curso avisa que hay que esperarla y da true: lo confirmado no se
    // pierde sin decir nada.
    bool avisarSiHayEscritura_() const;
    // Las claves de las altas cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda clavesAlta_;
    enum class Lista { departamentos, categorias, subCategorias, subGrupos, grupos };
    struct Quitar;
    struct GuardarNodo;

    QCoro::Task<> recargar_(QList<Lista> listas);
    QCoro::Task<> quitarNodo_(Quitar q);
    QCoro::Task<> guardarNodo_(GuardarNodo g);
    // Alta (sin `existente`) o cambio de un grupo o de una etiqueta desde su formulario.
    QCoro::Task<> guardarGrupo_(std::optional<GrupoEtiqueta> existente, std::optional<qint64> idCategoria,
                                std::optional<qint64> idDepartamento, std::optional<qint64> idSubCategoria,
                                QString nombre, QString orden, bool varias);
    QCoro::Task<> guardarEtiqueta_(std::optional<Etiqueta> existente, qint64 idGrupoEtiqueta,
                                   std::optional<qint64> idSubGrupo, QString nombre);
    QCoro::Task<> abrirDialogoDepartamento_(std::optional<Departamento> existente);
    QCoro::Task<> abrirDialogoCategoria_(std::optional<CategoriaArticulo> existente,
                                         std::optional<qint64> idDepartamentoInicial);
    QCoro::Task<> abrirDialogoSubCategoria_(std::optional<SubCategoriaArticulo> existente,
                                            std::optional<qint64> idDepartamentoInicial,
                                            std::optional<qint64> idCategoriaArticuloInicial);
    QCoro::Task<> abrirDialogoSubGrupo_(std::optional<SubGrupo> existente,
                                        std::optional<qint64> idGrupoInicial);
    // Crea un contenedor "Globales" una sola vez por clave: quien llega mientras se crea
    // espera esa misma creación.
    QCoro::Task<std::optional<GrupoEtiqueta>>
    asegurarUnaVez_(QString clave, std::function<QCoro::Task<std::optional<GrupoEtiqueta>>()> crear);
    // Da de alta el contenedor y, tras recargar el árbol, lo busca con `buscarDeNuevo`.
    QCoro::Task<std::optional<GrupoEtiqueta>>
    crearContenedorGlobales_(GrupoEtiqueta contenedor, QString operacion, qint64 semilla, QString falla,
                             std::function<std::optional<GrupoEtiqueta>()> buscarDeNuevo);
    QCoro::Task<std::optional<GrupoEtiqueta>> elegirGrupoDestinoSubGrupo_(QList<GrupoEtiqueta> candidatos,
                                                                          QString titulo);
    QWidget* contexto_() const;

    ApiGrupoEtiquetaService& apiGrupos_;
    ApiDepartamentoService& apiDepartamentos_;
    ApiCategoriaArticuloService& apiCategorias_;
    ApiSubCategoriaArticuloService& apiSubCategorias_;
    ApiSubGrupoService& apiSubGrupos_;
    std::map<QString, std::unique_ptr<ControladorExpansion>> controladoresExpansion_;
    int escrituras_ = 0;
    quint64 vueltaExpansion_ = 0;
    // Las creaciones de contenedores en curso.
    QHash<QString, std::shared_ptr<EstadoDialogo>> creacionesGlobales_;
};

} // namespace nuvra
