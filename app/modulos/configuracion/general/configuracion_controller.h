#pragma once

#include "marco/controlador.h"

#include <QDate>
#include <QProperty>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;
enum class ModoTema;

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
    void cargarEtiquetaVersion_();
    QCoro::Task<> descargarRespaldoSql_(RespaldoSql r);

    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

} // namespace nuvra
