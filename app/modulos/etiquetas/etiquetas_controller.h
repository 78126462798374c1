#pragma once

#include "core/impresion/cola_impresion_service.h"
#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "models/datos_etiqueta_articulo.h"
#include "modulos/etiquetas/etiquetas_impresion_service.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class QWidget;

namespace nuvra {

// La etiqueta de un artículo del catálogo, con sus copias entre 1 y 500.
DatosEtiquetaArticulo etiquetaDesdeArticulo(const ArticuloListaItem& articulo, int copias = 1);

// La tabla de etiquetas de "/etiquetas": cuántas de cada artículo, la búsqueda y el
// escaneo, y la impresión en la impresora de etiquetas, con el seguimiento del trabajo.
class EtiquetasController : public Controlador {
    Q_OBJECT
public:
    EtiquetasController();
    ~EtiquetasController() override;

    void onInit() override;
    void onClose() override;

    static inline const QString tituloAviso = QStringLiteral("Etiquetas");

    EtiquetasImpresionService servicio;
    QProperty<QList<ArticuloListaItem>> catalogo;
    QProperty<bool> cargando{false};
    QProperty<bool> actualizando{false};
    QProperty<std::optional<QString>> errorCarga;
    QProperty<std::optional<QString>> avisoSinConexion;
    QProperty<QMap<qint64, int>> copias;
    QProperty<QList<DatosEtiquetaArticulo>> extras;
    QProperty<QString> filtro;
    QProperty<bool> soloMarcadas{false};
    QProperty<std::optional<qint64>> seleccionado;
    QProperty<bool> buscando{false};
    QProperty<bool> generando{false};
    QProperty<TrabajoImpresionPtr> trabajo;
    int totalTrabajo = 0;

    // --- Catálogo y argumentos ---
    QCoro::Task<> cargarCatalogo(bool forzar = false);
    void aplicarArgumentos(const QVariant& argumentos);
    // El catálogo que se muestra, sin servicios, con su índice de búsqueda.
    void asignarCatalogo(QList<ArticuloListaItem> lista);
    const ArticuloListaItem* articulo(qint64 id) const;

    // --- Lectura ---
    // Si el artículo se ve con el filtro y el interruptor de marcadas puestos.
    bool esVisible(const ArticuloListaItem& articulo) const;
    QList<ArticuloListaItem> visibles() const;
    int copiasDe(qint64 id) const { return copias.value().value(id, 0); }
    int marcadas() const { return int(copias.value().size()); }
    QList<DatosEtiquetaArticulo> etiquetasAImprimir() const;
    int totalEtiquetas() const;
    ConfigImpresoraEtiquetas config() const { return servicio.config(); }
    QString destino() const { return servicio.descripcionDestino(config()); }
    bool destinoConfigurado() const { return EtiquetasImpresionService::destinoConfigurado(config()); }
    bool destinoEsSistema() const;
    DatosEtiquetaArticulo etiquetaDePrueba() const;

    // --- Edición ---
    void fijarCopias(qint64 id, int n);
    void sumar(qint64 id, int delta) { fijarCopias(id, copiasDe(id) + delta); }
    void seleccionar(qint64 id) { seleccionado = id; }
    void limpiarCantidades();
    void quitarExtras() { extras = QList<DatosEtiquetaArticulo>(); }
    void alternarSoloMarcadas() { soloMarcadas = !soloMarcadas.value(); }
    void aplicarFiltro(const QString& texto) { filtro = texto.trimmed().toLower(); }

    // --- Búsqueda y escaneo ---
    // El campo de búsqueda: cada cambio reinicia la espera de 250 ms del filtro.
    QString textoBusqueda() const { return textoBusqueda_; }
    void cambiarBusqueda(const QString& texto);
    QTimer& temporizadorFiltro() { return *temporizador_; }
    // Enter en la búsqueda; true si sumó una copia.
    bool enterEnBusqueda();
    std::optional<ArticuloListaItem> coincidenciaExacta(const QString& texto) const;
    QCoro::Task<> escanear(QWidget* contexto);
    QCoro::Task<> buscarYSumar(QString codigo);

    // --- Impresión ---
    QCoro::Task<> imprimirTabla();
    QCoro::Task<> imprimirActual();
    QCoro::Task<> imprimirFila(qint64 id);
    QCoro::Task<> imprimirPrueba();
    void cancelarImpresion();
    void seguirTrabajo(TrabajoImpresionPtr trabajo, int total);
    void irAConfigurarImpresora();

    // Pregunta antes de imprimir en varias partes. Se reemplaza en las pruebas.
    std::function<QCoro::Task<bool>(int total, int partes)> confirmarPartes;
    static QCoro::Task<bool> confirmarPartesDialogo(int total, int partes);

    // El catálogo guardado en memoria del proceso, por usuario y empresa.
    static void olvidarCatalogoEnMemoria();

Q_SIGNALS:
    // La búsqueda cambió desde el controlador (se limpió tras un escaneo).
    void busquedaReemplazada(const QString& texto);

private:
    // El catálogo sin servicios con sus tablas por id; se arma en cualquier hilo.
    struct CatalogoPreparado {
        QList<ArticuloListaItem> lista;
        QHash<qint64, ArticuloListaItem> porId;
        QHash<qint64, QString> textos;
    };
    static CatalogoPreparado prepararCatalogo_(QList<ArticuloListaItem> lista);
    void ponerCatalogo_(CatalogoPreparado preparado);
    // asignarCatalogo con las tablas armadas en otro hilo: crecen con el catálogo.
    QCoro::Task<> asignarCatalogoFueraDeLaVentana_(QList<ArticuloListaItem> lista);
    void reconciliarArgumentos_();
    void sumarEscaneado_(const ArticuloListaItem& articulo);
    QCoro::Task<> imprimir_(QList<DatosEtiquetaArticulo> etiquetas, QString titulo);
    void terminarTrabajo_(const TrabajoImpresionPtr& trabajo);

    QHash<qint64, ArticuloListaItem> articuloPorId_;
    QHash<qint64, QString> textoBusquedaPorId_;
    QHash<qint64, DatosEtiquetaArticulo> pendientesArgumentos_;
    QString textoBusqueda_;
    QTimer* temporizador_ = nullptr;
    QPropertyNotifier vigiaTrabajo_;
};

} // namespace nuvra
