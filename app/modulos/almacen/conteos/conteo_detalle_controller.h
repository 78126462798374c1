#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "models/almacen_models.h"
#include "modulos/almacen/conteos/capturas_conteo_equipo.h"
#include "modulos/almacen/models/reporte_tabular.h"

#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiAlmacenService;
class DialogoTarjeta;

enum class FiltroLineasConteo { todas, pendientes, diferencias };

// Un conteo abierto: lo contado se captura línea por línea (tocando la línea o escaneando)
// y al cerrar las diferencias se vuelven ajustes. Sin red, lo capturado se queda en el
// equipo y el cierre manda el conteo completo por la cola de operaciones.
class ConteoDetalleController : public Controlador {
    Q_OBJECT
public:
    struct Opciones {
        // Sin valor: el argumento de la ruta.
        std::optional<qint64> idConteo;
        // La galería arma el controlador con datos de muestra, sin cargar.
        bool cargarAlIniciar = true;
    };

    ConteoDetalleController();
    explicit ConteoDetalleController(Opciones opciones);
    ~ConteoDetalleController() override;

    void onInit() override;

    qint64 idConteo() const { return idConteo_; }
    QProperty<std::optional<ConteoResumen>> conteo;
    QProperty<QList<ConteoLinea>> lineas;
    QProperty<bool> cargando{false};
    QProperty<bool> cerrando{false};
    QProperty<FiltroLineasConteo> filtro{FiltroLineasConteo::todas};
    QProperty<QString> busqueda;
    QProperty<bool> escaneoSumaUno{false};
    // Los artículos cuya última captura solo está en este equipo.
    QProperty<QSet<qint64>> pendientesOffline;

    qint64 contados() const;
    qint64 conDiferencia() const;
    bool abierto() const;
    QList<ConteoLinea> visibles() const;

    QCoro::Task<> cargar();
    QCoro::Task<> capturar(QWidget* context, ConteoLinea linea);
    QCoro::Task<> guardarLinea(ConteoLinea linea, double cantidad);
    QCoro::Task<> escanear(QWidget* context);
    std::optional<ConteoLinea> lineaPorCodigo(const QString& codigo) const;
    bool offlineDisponible() const;

    QCoro::Task<> cerrar(QWidget* context);
    ReporteTabular hoja() const;
    ReporteTabular reporteDiferencias() const;
    QCoro::Task<> pdfHoja();
    QCoro::Task<> pdfDiferencias();
    QCoro::Task<> csvDiferencias();
    void regresar();

    // Los diálogos; las pruebas y la galería los cambian.
    std::function<QCoro::Task<std::optional<double>>(QWidget*, ConteoLinea)> preguntarCantidad;
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QString)> leerCodigo;
    std::function<QCoro::Task<bool>(QWidget*, QString)> confirmarCierre;

private:
    QCoro::Task<ReporteTabular> armarDocumento_(bool diferencias) const;
    QCoro::Task<> abrirPdf_(bool diferencias);
    QCoro::Task<> armarYAbrirPdf_(bool diferencias);
    // La ruta donde quedó el CSV de diferencias; vacía si no se guardó.
    QCoro::Task<QString> armarYExportarCsv_();
    void ponerLinea_(qint64 idArticulo, double cantidad, std::optional<double> diferencia);
    void reaplicarCapturasEquipo_();

    ApiAlmacenService& api_;
    // Las claves de los cierres cuyo envío quedó sin respuesta: cerrar otra vez (también tras
    // salir de la pantalla, de la sesión o del programa) lleva la misma y el servidor no aplica
    // los ajustes dos veces.
    ClavesEnDuda claves_ = ClavesEnDuda::deSesion(QStringLiteral("conteo-cerrar"));
    Opciones opciones_;
    qint64 idConteo_ = 0;
    quint64 carga_ = 0;
    std::optional<CapturasConteoEquipo> equipo_;
};

// Si la línea pasa el filtro y la búsqueda (recortada y en mayúsculas; vacía deja pasar).
bool lineaConteoVisible(const ConteoLinea& linea, FiltroLineasConteo filtro, const QString& busquedaNormalizada);
QString normalizarBusquedaConteo(const QString& busqueda);
// Lo que "Guardar" acepta del campo "¿Cuántos hay?"; nada si no se lee, es negativo o no es
// entero para un artículo sin decimales.
std::optional<double> leerCantidadConteo(const QString& texto, bool permiteDecimales);
// Contado menos sistema, a tres decimales con los medios lejos del cero.
double diferenciaLocalConteo(double contado, double sistema);
QString textoCierreConteo(qint64 conDiferencia, qint64 sinContar);
// "Conteo #12 · Redes"; solo "Conteo #12" mientras no se ha cargado.
QString tituloDetalleConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo);
// La marca de una línea contada: "OK", "+2" o "-5"; vacía sin contar.
QString marcaDiferenciaConteo(const ConteoLinea& linea);
ReporteTabular hojaConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo,
                          const QList<ConteoLinea>& lineas);
ReporteTabular reporteDiferenciasConteo(qint64 idConteo, const std::optional<ConteoResumen>& conteo,
                                        const QList<ConteoLinea>& lineas);

// El diálogo de captura de una línea: nada si se cancela o se toca fuera.
QCoro::Task<std::optional<double>> preguntarCantidadConteo(QWidget* context, ConteoLinea linea);
DialogoTarjeta* crearDialogoCapturaConteo(QWidget* ventana, const ConteoLinea& linea);

} // namespace nuvra
