#pragma once

#include "core/push/push_bootstrap.h"
#include "marco/controlador.h"
#include "marco/json/json_fwd.h"
#include "modulos/configuracion/general/dialogo_texto_configuracion.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QProperty>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;
enum class ModoTema;

// El nivel de una línea del diagnóstico push; sin nada, información.
struct NivelLogFcm {
    bool esAviso = false;
    bool esError = false;
};

// "/configuracion": tema, compartir, campos visibles, las entradas a otras herramientas y,
// para administradores, el respaldo SQL y el GPS de este equipo. Los ajustes viven en
// AppSettingsService; aquí solo se leen y se cambian.
class ConfiguracionController : public Controlador {
    Q_OBJECT
public:
    ConfiguracionController();
    ~ConfiguracionController() override;

    void onInit() override;

    AppSettingsService& ajustes;
    QProperty<QString> resumenAprendizaje{QStringLiteral("Cargando...")};
    QProperty<bool> generandoSinonimosIa{false};
    QProperty<bool> esAdministrador{false};
    QProperty<bool> descargandoDatosSql{false};
    QProperty<bool> descargandoEstructuraSql{false};
    QProperty<bool> importandoSql{false};
    QProperty<QString> etiquetaVersion;
    QProperty<bool> enviandoPruebaPush{false};
    QProperty<bool> cargandoAuditoriaFcm{false};
    QProperty<QString> infoTamanoMapas{QStringLiteral("—")};
    QProperty<QString> infoZonaMapa;
    QProperty<bool> descargandoZonaMapa{false};
    QProperty<double> progresoZonaMapa{0.0};
    QProperty<QString> textoProgresoZonaMapa;
    QProperty<bool> descargandoGpsServidor{false};
    QProperty<bool> gpsDesactivadoAdmin{false};
    QProperty<bool> guardandoGpsObligatorio{false};

    bool operacionSqlEnCurso() const;

    // La etiqueta de la versión: el nombre, más "-b" y el build cuando el nombre no lo trae
    // y el build es mayor que 0.
    static QString etiquetaDeVersion(const QString& nombre, qint64 build);

    // --- Ajustes simples ---
    QCoro::Task<> cambiarTema(ModoTema modo);
    QCoro::Task<> cambiarMostrarDescripcion(bool valor);
    QCoro::Task<> cambiarMostrarDisponibilidad(bool valor);
    QCoro::Task<> cambiarAdjuntarImagen(bool valor);
    QCoro::Task<> cambiarVerSkuProveedorArticulos(bool valor);
    QCoro::Task<> cambiarVerNotasInternasArticulos(bool valor);
    QCoro::Task<> cambiarVerUrlWebArticulos(bool valor);
    QCoro::Task<> cambiarVerPrecioCompraArticulos(bool valor);
    QCoro::Task<> cambiarPdfConImagenesProductos(bool valor);

    // --- Entradas ---
    void abrirModuloImpresorasBluetooth();
    void abrirSincronizacion();
    void abrirConsolaSistema();
    void abrirGpsLog();
    void abrirRuta(const QString& ruta);

    // --- Respaldo SQL ---
    QCoro::Task<> descargarRespaldoDatosSql();
    QCoro::Task<> descargarRespaldoEstructuraSql();
    QCoro::Task<> cargarRespaldoSql();

    // --- Mapas y GPS ---
    QCoro::Task<> refrescarInfoMapas();
    QCoro::Task<> descargarZonaMapa(bool actualizarGuardada = false);
    QCoro::Task<> vaciarCacheMapas();
    QCoro::Task<> cambiarGpsObligatorio(bool valor);
    QCoro::Task<> descargarGpsRecorridoTxtServidor();
    // Lo que sigue al calendario: bajar el día y abrirlo.
    QCoro::Task<> descargarGpsDia(QDate dia);

    // --- Sinónimos de búsqueda con IA ---
    // El resumen de lo aprendido; nunca muestra un error: si la lectura falla, da ceros.
    QCoro::Task<> refrescarResumenAprendizajeBusqueda();
    QCoro::Task<> verSinonimosBusquedaIa();
    QCoro::Task<> generarSinonimosBusquedaConIa();

    // --- Diagnóstico de avisos push ---
    // Una línea del diagnóstico: a la salida de depuración y, con la consola, a ella.
    void _logFcm(const QString& texto, NivelLogFcm nivel = {});
    QCoro::Task<> abrirDiagnosticoFcm();
    QCoro::Task<> registrarTokenFcmAhora();
    void probarPushFcm();
    QCoro::Task<> verAuditoriaFcm();

    // Los tres diálogos de texto, armados con lo ya leído.
    static DialogoTextoConfiguracion dialogoSinonimos(const QMap<QString, QSet<QString>>& mapa);
    static DialogoTextoConfiguracion dialogoDiagnosticoFcm(const Json& estado,
                                                           const std::optional<PushRegistroResultado>& ultimo);
    static DialogoTextoConfiguracion dialogoAuditoriaFcm(const QList<Json>& filas);

    // Las piezas de la descarga de un respaldo, que cambian entre datos y estructura.
    struct RespaldoSql {
        QProperty<bool>* bandera = nullptr;
        QString tituloAviso;
        QString textoDialogo;
        std::function<QCoro::Task<QString>()> pedir;
        QString prefijo;
        QString tituloDialogo;
    };

private:
    QCoro::Task<> cargarPermisos_();
    // Las acciones de administrador lo revisan ellas mismas, no basta con esconder su línea:
    // sin el rol avisan «Sin permiso» (no puede `que`) y no piden nada.
    bool permitidoAdministrador_(const QString& que);
    void cargarEtiquetaVersion_();
    QCoro::Task<> descargarRespaldoSql_(RespaldoSql r);
};

} // namespace nuvra
