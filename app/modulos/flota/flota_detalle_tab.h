#pragma once

#include "marco/json/json.h"
#include "modulos/flota/flota_cuerpos_tab.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class FlotaController;
class MiniaturasRemotas;

// El chip "Detalle": sin unidad elegida, el resumen de la flotilla con una tarjeta por unidad;
// con una, su expediente (foto, datos, alerta, operador del día, fallos de hoy, acciones,
// bitácora y notas). Todo se lee del controlador en cada cambio.
class DetalleTab : public QWidget {
    Q_OBJECT
public:
    DetalleTab(FlotaController& c, EditarUnidadFlota editar, QWidget* parent = nullptr);
    ~DetalleTab() override;

    // Lo que dicen el resumen y las tarjetas.
    static QString textoCantidadUnidades(int n);
    static QString textoFallosHoy(qint64 n);
    // "2 con fallos", "1 con alerta" o "Sin alertas".
    static QString textoChipResumen(const QList<Json>& unidades);
    static QString subtituloTarjeta(const Json& unidad);
    static bool conFallo(const Json& unidad);
    static QStringList lineasVehiculo(const Json& unidad);
    static QString subtituloServicio(const Json& servicio);
    // Los botones de una tarjeta de la bitácora: editar solo un servicio guardado (id 1 o
    // más), que también se toca entero; documentos si los tiene o está guardado.
    enum class BotonServicio { ninguno, tarjeta, editar, documentos };
    static bool servicioEditable(const Json& servicio);
    static bool servicioConBotonDocumentos(const Json& servicio);
    // Dónde queda cada botón en la fila de la lista (vacío si la tarjeta no lo lleva) y qué
    // se toca en un punto de ella.
    static QRect zonaBotonServicio(const QRect& fila, bool conEditar, bool conDocumentos, BotonServicio cual);
    static BotonServicio botonServicioEn(const QRect& fila, const Json& servicio, QPoint punto);
    // Las notas: las de la bitácora si vienen en lista, si no las de `notas` en lista.
    static QList<Json> notasDe(const Json& unidad);

    QListView* listaUnidades() const { return lista_; }

    // Pide el texto de una nota nueva y la agrega.
    QCoro::Task<> nota(qint64 idUnidad);
    // El formulario de bitácora, nuevo o sobre un servicio guardado; al guardarlo, lo manda.
    QCoro::Task<> servicio(qint64 idUnidad, std::optional<Json> servicioExistente = std::nullopt);
    // La hoja con el detalle de un fallo y el contacto del operador.
    QCoro::Task<> verDetalleFallo(Json fallo, Json unidad);
    // Elige una foto y la pone como la de la unidad en el detalle.
    QCoro::Task<> cambiarFoto();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void armarResumen_();
    void mostrar_();
    void armarExpediente_(const Json& u);
    void abrirFila_(int fila);

    FlotaController& c_;
    EditarUnidadFlota editar_;
    QStackedWidget* caras_ = nullptr;
    QLabel* cantidad_ = nullptr;
    QLabel* chipResumen_ = nullptr;
    QStackedWidget* zonaLista_ = nullptr;
    QListView* lista_ = nullptr;
    QScrollArea* expediente_ = nullptr;
    std::unique_ptr<MiniaturasRemotas> fotos_;
};

} // namespace nuvra
